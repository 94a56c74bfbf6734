// Maximum hit points of player characters and other creatures, damage through temporary hit
// points and the rules that keep a creature alive, the armour class terms, the armour statistics
// that follow armour and shields, and the effect sweeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qdscreature_itemactions_fixture.h"

namespace qdv::test {
namespace qdscreature_hitpoints_test {

// Extends the equipment fixture with the one table and the two base items the armour tests need:
// 16 is body armour and 14 a shield.
class HitPointTest : public EquipTest {
protected:
    // Row 1 is the one the armour cases select, and its 6 is the armour class they expect.
    void WriteExtraTables() override { WriteTable("parts_chest", "   ACBONUS\n0  0\n1  6\n2  0.4\n"); }
    void SetUp() override
    {
        // Runs first so that the changes below are made to what the base set-up leaves and are not
        // overwritten by it.
        EquipTest::SetUp();
        CQDBaseItem& r_armour = Base(16);
        r_armour.m_nModelType = 3;
        // The slot masks must agree with those the tests pass when they equip these items, 0x2 for
        // armour and 0x20 for the shield.
        r_armour.m_nEquipableSlots = 0x2;
        r_armour.m_nWeaponType = 0;
        CQDBaseItem& r_shield = Base(14);
        r_shield.m_nEquipableSlots = 0x20;
        r_shield.m_nWeaponType = 0;
        r_shield.m_nArcaneSpellFailure = 15;
    }
};

// One row for GetMaxHitPoints. Hit points per level count for player characters and base for other
// creatures, while flag is passed straight to the call. A toughClassLevel of 0 means the creature
// has a single class.
struct MaxCase {
    const char* name;
    bool pc;
    int levels;
    uint8_t hitPointsPerLevel;
    uint8_t constitution;
    std::vector<uint16_t> feats;
    uint8_t toughClassLevel;
    int32_t base;
    int flag;
    int16_t expected;
};

void PrintTo(const MaxCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class MaxHitPointCases : public HitPointTest, public ::testing::WithParamInterface<MaxCase> {};

TEST_P(MaxHitPointCases, FollowTheLevelsOrTheBase)
{
    const MaxCase& c = GetParam();
    HearingCreature* l_pCreature = NewHearing();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_bIsPC = c.pc ? 1 : 0;
    r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilityCON] = c.constitution;
    // Has to follow the change of constitution, because the modifier is derived from the score: 4
    // gives -3, 10 gives 0 and 14 gives +2.
    r_stats.ComputeDerivedValues();
    for (uint16_t l_nFeat : c.feats) {
        r_stats.m_lstFeats.Add(l_nFeat);
    }
    // One class entry of the levels; the toughness class takes the second entry.
    r_stats.m_nNumClasses = c.toughClassLevel != 0 ? 2 : 1;
    r_stats.m_aClasses[0].m_nClass = 4;
    r_stats.m_aClasses[0].m_nLevel = static_cast<uint8_t>(c.levels);
    r_stats.m_aClasses[1].m_nClass = 34;
    r_stats.m_aClasses[1].m_nLevel = c.toughClassLevel;
    // The list holds plain pointers, so the records are deleted before the size is cut to 0.
    // Records left over would add levels the case does not count on.
    for (int32_t i = 0; i < r_stats.m_lstLevelStats.num; ++i) {
        delete r_stats.m_lstLevelStats[i];
    }
    r_stats.m_lstLevelStats.SetSize(0);
    // The condition on pc leaves other creatures without level records. A player gets one for each
    // level of both classes, so 0 and 15 make 15 records.
    for (int i = 0; c.pc && i < c.levels + c.toughClassLevel; ++i) {
        auto* l_pRecord = new CQDSLevelStats;
        l_pRecord->m_nHitDie = c.hitPointsPerLevel;
        r_stats.m_lstLevelStats.Add(l_pRecord);
    }
    l_pCreature->m_nBaseMaxHitPoints = c.base;
    EXPECT_EQ(l_pCreature->GetMaxHitPoints(c.flag), c.expected);
}

// Players: 10 levels of 5 - 3 give 20, and feat 40 adds 10 when the flag is set. In the epic case
// 2 x 6 = 12 and the feats bring 140. Fifteen tough levels give 75 plus 23, four give just their
// 20. Others: 30 + 3 x 2 = 36; a base of 2 with 4 x -3 would be -10 and is raised to one per
// level, 4; feat 40 makes 20 into 24; and feat 891 adds 30 even at tough level 4, where a player
// gets nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, MaxHitPointCases,
    ::testing::Values(
        MaxCase{"PlayerGetsAtLeastOnePerLevel", true, 10, 5, 4, {}, 0, 0, 1, 20},
        MaxCase{"PlayerToughnessAddsOnePerLevel", true, 10, 5, 4, {40}, 0, 0, 1, 30},
        MaxCase{"PlayerToughnessNeedsTheFlag", true, 10, 5, 4, {40}, 0, 0, 0, 20},
        MaxCase{"PlayerEpicToughnessHighestFeatCounts", true, 2, 6, 10, {756, 760}, 0, 0, 1, 152},
        MaxCase{"PlayerOfTheToughClassAtMostTenLevels", true, 0, 5, 10, {891}, 15, 0, 1, 98},
        MaxCase{"PlayerOfTheToughClassBelowFiveGetsNothing", true, 0, 5, 10, {891}, 4, 0, 1, 20},
        MaxCase{"OtherCreatureBaseAndConstitution", false, 3, 0, 14, {}, 0, 30, 1, 36},
        MaxCase{"OtherCreatureLowBaseGetsOnePerLevel", false, 4, 0, 4, {}, 0, 2, 1, 4},
        MaxCase{"OtherCreatureToughnessPerLevel", false, 4, 0, 10, {40}, 0, 20, 1, 24},
        MaxCase{"OtherCreatureOfTheToughClassAtLeastTenLevels", false, 0, 0, 10, {891}, 4, 20, 1, 50}),
    [](const ::testing::TestParamInfo<MaxCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(HitPointTest, TemporaryHitPointsAbsorbDamageInListOrder)
{
    HearingCreature* l_pCreature = NewHearing();
    l_pCreature->m_nCurrentHitPoints = 30;
    CGameEffect* l_pFirst = AddEffect(l_pCreature, 15, {10});
    CGameEffect* l_pSecond = AddEffect(l_pCreature, 15, {10});
    // Set by hand to the sum of the two effects, because the total and the effects are separate
    // records that must agree. ApplyDamage then has to lower both.
    l_pCreature->m_nTemporaryHitPoints = 20;
    // The first effect gives its whole 10 and is removed, and the second gives 5 and keeps 5. The
    // return value is the hit points held before the damage, here and in the survival cases.
    EXPECT_EQ(l_pCreature->ApplyDamage(15), 30);
    EXPECT_EQ(l_pCreature->m_nCurrentHitPoints, 30);
    EXPECT_EQ(l_pCreature->m_nTemporaryHitPoints, 5);
    ASSERT_EQ(l_pCreature->m_lstEffects.num, 1);
    EXPECT_EQ(l_pCreature->m_lstEffects[0], l_pSecond);
    EXPECT_EQ(l_pSecond->GetInteger(0), 5);
    (void)l_pFirst;
    // What the temporary hit points cannot take comes off the hit points.
    EXPECT_EQ(l_pCreature->ApplyDamage(9), 30);
    EXPECT_EQ(l_pCreature->m_nCurrentHitPoints, 26);
    EXPECT_EQ(l_pCreature->m_nTemporaryHitPoints, 0);
    EXPECT_EQ(l_pCreature->m_lstEffects.num, 0);
}

// One row for the survival rules: option is the value of the difficulty setting, and after is the
// hit points that must remain.
struct SurviveCase {
    const char* name;
    bool player;
    bool immortal;
    uint8_t option;
    int32_t current;
    int32_t damage;
    int32_t after;
};

void PrintTo(const SurviveCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class SurviveCases : public HitPointTest, public ::testing::WithParamInterface<SurviveCase> {};

TEST_P(SurviveCases, DamageKeepsOneHitPointOnlyWhereTheRulesSaySo)
{
    const SurviveCase& c = GetParam();
    m_app.GetInternal()->m_pServerOptions->m_nDifficultyLevel = 1;
    // The settings lie in one flat list, a block of kDifficultySettings entries for each level.
    // This is entry 5 of level 1, so the factor 1 must match the level chosen on the line above.
    g_pRules->m_lstDifficultySettings[1 * CQDRules::kDifficultySettings + 5] = c.option;
    HearingCreature* l_pCreature = NewHearing();
    l_pCreature->m_bPlayerCharacter = c.player ? 1 : 0;
    l_pCreature->m_bImmortal = c.immortal ? 1 : 0;
    l_pCreature->m_nCurrentHitPoints = c.current;
    EXPECT_EQ(l_pCreature->ApplyDamage(c.damage), c.current);
    EXPECT_EQ(l_pCreature->m_nCurrentHitPoints, c.after);
}

// 8 - 20 is -12, which stands unless a rule applies. The easy setting protects players only, while
// immortality works with the setting off. A player already at 0 stays at 0 and is not lifted to 1,
// and 30 - 20 = 10 shows that harmless damage is not reduced.
INSTANTIATE_TEST_SUITE_P(
    Table, SurviveCases,
    ::testing::Values(SurviveCase{"PlayerOnAnEasySettingKeepsOne", true, false, 1, 8, 20, 1},
                      SurviveCase{"PlayerOnAnEasySettingAtZeroTakesNothing", true, false, 1, 0, 5, 0},
                      SurviveCase{"PlayerOtherwiseFalls", true, false, 0, 8, 20, -12},
                      SurviveCase{"OtherCreatureOnAnEasySettingFalls", false, false, 1, 8, 20, -12},
                      SurviveCase{"ImmortalKeepsOne", false, true, 0, 8, 20, 1},
                      SurviveCase{"DamageThatLeavesHitPointsIsWhole", true, false, 1, 30, 20, 10}),
    [](const ::testing::TestParamInfo<SurviveCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(HitPointTest, ArmourClassAddsByteWideTermsAndCapsTheFourthKind)
{
    HearingCreature* l_pCreature = NewHearing();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    // Read before the effect totals are filled in, so that the natural bonus of 1 can be counted
    // as a term of its own below.
    const int32_t l_nNatural = r_stats.GetNaturalAC(0);
    r_stats.m_nShieldAC = 2;
    r_stats.m_nArmorAC = 5;
    // Bonus and penalty pairs: armour, deflection, shield, natural, dodge.
    const int8_t l_aTotals[10] = {2, 1, 3, 1, 1, 0, 1, 0, 30, 0};
    std::copy(std::begin(l_aTotals), std::end(l_aTotals), r_stats.m_aEffectACTotals);
    // The terms are the base 10, shield 2 + 1, armour 5 + 2 - 1, deflection 3 - 1, dodge 30 cut to
    // 20, and natural 1.
    EXPECT_EQ(l_pCreature->GetArmorClass(), 10 + 3 + 6 + 2 + 20 + 1 + l_nNatural);
    // A term past a signed byte wraps as the statistics keep it.
    r_stats.m_nArmorAC = 100;
    r_stats.m_aEffectACTotals[0] = 100;
    r_stats.m_aEffectACTotals[1] = 0;
    r_stats.m_aEffectACTotals[8] = 0;
    // 100 + 100 is 200, which a signed byte holds as -56, so the armour term lowers the total.
    // Dodge was set to 0 to leave the wrap as the point under test.
    EXPECT_EQ(l_pCreature->GetArmorClass(), 10 + 3 + static_cast<int8_t>(200) + 2 + 0 + 1 + l_nNatural);
}

// One row for putting on armour: the wearer's classes, each at level 1, the silent argument and
// the exact feedback in order.
struct ArmourCase {
    const char* name;
    std::vector<uint8_t> classes;
    int silent;
    std::vector<HeardFeedback> heard;
};

void PrintTo(const ArmourCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class ArmourCases : public HitPointTest, public ::testing::WithParamInterface<ArmourCase> {};

TEST_P(ArmourCases, PuttingOnArmourSetsItsFiguresAndReports)
{
    const ArmourCase& c = GetParam();
    HearingCreature* l_pCreature = NewHearing();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_nNumClasses = static_cast<uint8_t>(c.classes.size());
    for (size_t i = 0; i < c.classes.size(); ++i) {
        r_stats.m_aClasses[i].m_nClass = c.classes[i];
        r_stats.m_aClasses[i].m_nLevel = 1;
    }
    CQDSItem* l_pArmour = Give(l_pCreature, 16, 0x2);
    // Chest part 1 picks row 1 of parts_chest, which is where the armour class of 6 comes from.
    l_pArmour->m_nArmorPart[1] = 1;
    l_pCreature->UpdateArmorStats(l_pArmour, 1, c.silent);
    // These three hold in the silent case too: silence holds back the messages, not the change of
    // figures.
    EXPECT_EQ(r_stats.m_nArmorAC, 6);
    EXPECT_EQ(r_stats.m_nArcaneSpellFailureArmor, 40);
    EXPECT_EQ(r_stats.m_nArmorCheckPenalty, -7);
    EXPECT_EQ(l_pCreature->m_heard, c.heard);
}

// Feedback 71 carries the arcane spell failure and the check penalty. Classes 5 and 7 bring a
// warning, 77 or 200, and it comes before the figures. In the third case class 7 is the second
// entry, so looking at the first class alone would miss it.
INSTANTIATE_TEST_SUITE_P(
    Table, ArmourCases,
    ::testing::Values(ArmourCase{"Fighter", {4}, 0, {{71, 40, -7}}},
                      ArmourCase{"MonkIsWarned", {5}, 0, {{77, 0, 0}, {71, 40, -7}}},
                      ArmourCase{"SecondWarningClass", {4, 7}, 0, {{200, 0, 0}, {71, 40, -7}}},
                      ArmourCase{"Silent", {5}, 1, {}}),
    [](const ::testing::TestParamInfo<ArmourCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(HitPointTest, TakingOffArmourAndShieldClearsTheirFiguresAndOtherItemsChangeNothing)
{
    HearingCreature* l_pCreature = NewHearing();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    CQDSItem* l_pShield = Give(l_pCreature, 14, 0x20);
    l_pShield->m_nArmorValue = 2;
    l_pCreature->UpdateArmorStats(l_pShield, 1, 0);
    EXPECT_EQ(r_stats.m_nShieldAC, 2);
    EXPECT_EQ(r_stats.m_nArcaneSpellFailureShield, 15);
    // Nothing changes without the update flag, or for an item that is not the one worn.
    CQDSItem* l_pOther = Give(l_pCreature, 14);
    l_pCreature->UpdateArmorStats(l_pOther, 1, 0);
    l_pCreature->UpdateArmorStats(l_pShield, 0, 0);
    // Still the single report from the first update, so neither of the two calls above said
    // anything.
    EXPECT_EQ(l_pCreature->m_heard, (std::vector<HeardFeedback>{{71, 15, 0}}));

    // The update reads what is worn, so the shield must come off first. With the slot empty the
    // figures are cleared; with another shield in it, as above, they were left alone.
    l_pCreature->m_pEquippedItems->UnequipItem(l_pShield);
    l_pCreature->UpdateArmorStats(l_pShield, 1, 0);
    EXPECT_EQ(r_stats.m_nShieldAC, 0);
    EXPECT_EQ(r_stats.m_nArcaneSpellFailureShield, 0);
    CQDSItem* l_pArmour = Give(l_pCreature, 16);
    // Planted figures stand in for armour worn earlier. The armour was never equipped, so the
    // update finds the slot empty and clears them.
    r_stats.m_nArmorAC = 6;
    r_stats.m_nArmorCheckPenalty = -7;
    l_pCreature->UpdateArmorStats(l_pArmour, 1, 0);
    EXPECT_EQ(r_stats.m_nArmorAC, 0);
    EXPECT_EQ(r_stats.m_nArmorCheckPenalty, 0);
    EXPECT_EQ(l_pCreature->m_heard.back(), (HeardFeedback{71, 0, 0}));
}

TEST_F(HitPointTest, SweepsRemoveTheirEffectsOnly)
{
    HearingCreature* l_pCreature = NewHearing();
    // The low bits of the subtype give the duration, 1 temporary, 2 permanent and 3 equipped, and
    // the higher bits give the kind: 0x8 magical, 0x10 supernatural, 0x18 extraordinary.
    auto l_effect = [&](uint16_t a_nType, uint16_t a_nSubType, std::vector<int32_t> a_integers) {
        CGameEffect* l_pEffect = AddEffect(l_pCreature, a_nType, std::move(a_integers));
        l_pEffect->m_nSubType = a_nSubType;
        return l_pEffect;
    };
    // Temporary, permanent magical, permanent supernatural (kept), permanent extraordinary, a
    // temporary effect of a type past 84 (kept) and an equipped one (kept).
    l_effect(10, 0x1, {1});
    l_effect(10, 0x2 | 0x8, {1});
    CGameEffect* l_pSupernatural = l_effect(10, 0x2 | 0x10, {1});
    l_effect(10, 0x2 | 0x18, {1});
    CGameEffect* l_pLate = l_effect(90, 0x1, {1});
    CGameEffect* l_p84 = l_effect(84, 0x3, {1});
    l_pCreature->RemoveTemporaryEffects();
    std::vector<CGameEffect*> l_left;
    for (int32_t i = 0; i < l_pCreature->m_lstEffects.num; ++i) {
        l_left.push_back(l_pCreature->m_lstEffects[i]);
    }
    // The type 90 effect was added before the type 84 one but is listed after it: the list is kept
    // in order of type, not of adding.
    EXPECT_EQ(l_left, (std::vector<CGameEffect*>{l_pSupernatural, l_p84, l_pLate}));
    l_pCreature->RemoveEffectsOfType84();
    // The type 84 effect goes although it is an equipped one, which the first sweep had spared.
    EXPECT_EQ(l_pCreature->m_lstEffects.num, 2);

    // State 9: the ones whose integer 1 is not 1 go; the held one stays with integer 1 cleared.
    CGameEffect* l_pHeld = l_effect(8, 0x2, {9, 1});
    l_effect(8, 0x2, {9, 0});
    CGameEffect* l_pOtherState = l_effect(8, 0x2, {1, 0});
    l_pCreature->ClearStateNineEffects();
    // Two were left and three were added; just the state 9 effect with integer 1 at 0 is removed,
    // giving 4. The state 1 effect also has a 0 there but stays, because its state differs.
    EXPECT_EQ(l_pCreature->m_lstEffects.num, 4);
    EXPECT_EQ(l_pHeld->GetInteger(1), 0);
    EXPECT_EQ(l_pOtherState->GetInteger(1), 0);
}

TEST_F(HitPointTest, StateEffectsOfAFactionGoAndTheirCreatorsRemember)
{
    HearingCreature* l_pCreature = NewHearing();
    HearingCreature* l_pCharmer = NewHearing();
    l_pCharmer->m_pStats->m_nFactionId = 7;
    HearingCreature* l_pStranger = NewHearing();
    l_pStranger->m_pStats->m_nFactionId = 8;
    // The creator matters here: the sweep matches on the faction of the creature that made the
    // effect, not on that of the one bearing it.
    auto l_state = [&](int32_t a_nState, uint32_t a_oidCreator, uint16_t a_nDuration) {
        CGameEffect* l_pEffect = AddEffect(l_pCreature, 8, {a_nState}, -1, a_oidCreator);
        l_pEffect->m_nSubType = a_nDuration;
        return l_pEffect;
    };
    l_state(1, l_pCharmer->m_idSelf, 1);
    l_state(7, l_pCharmer->m_idSelf, 1);
    CGameEffect* l_pPermanent = l_state(1, l_pCharmer->m_idSelf, 2);
    CGameEffect* l_pOtherState = l_state(2, l_pCharmer->m_idSelf, 1);
    CGameEffect* l_pStrangers = l_state(1, l_pStranger->m_idSelf, 1);
    // Of the five, the temporary effects of states 1 and 7 made by faction 7 go. The others each
    // miss one condition: permanent, state 2, or made by faction 8.
    EXPECT_EQ(l_pCreature->RemoveStateEffectsByFaction(7, -20), 1);
    std::vector<CGameEffect*> l_left;
    for (int32_t i = 0; i < l_pCreature->m_lstEffects.num; ++i) {
        l_left.push_back(l_pCreature->m_lstEffects[i]);
    }
    EXPECT_EQ(l_left, (std::vector<CGameEffect*>{l_pPermanent, l_pOtherState, l_pStrangers}));
    // Nothing that matches is left, so the answer is 0: the return value tells whether an effect
    // was removed.
    EXPECT_EQ(l_pCreature->RemoveStateEffectsByFaction(7, 0), 0);
}

}  // namespace qdscreature_hitpoints_test
}  // namespace qdv::test
