// On-hit item properties: which item is asked, the chance, the saving throw and the effect chains
// they leave in the attack record, the spells that cast-spell properties set off, the timed state
// chain, and the hit visuals of the damage kinds.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "combatfixture.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdseventrecords.h"
#include "tavbase/twoda.h"

namespace qdv::test {
namespace qdscreature_onhit_test {

// Exercises what a landed hit leaves behind when items carry on-hit properties. The fixture builds
// small rule tables in memory, arms an attacker and stands a target beside it; a test then adds
// properties, queues dice numbers, calls one resolve method and reads the attacker's attack
// record. The record gathers effects and spell scripts as raw pointers that the fixture deletes,
// so a test that resolves again and wants only the new results must empty the record first.
// Expected ids and rounds come from the tables written here, so a change to a row shifts the
// numbers in the tests.
void FillTable(std::unique_ptr<C2DA>& r_table, const std::string& a_sText)
{
    r_table = std::make_unique<C2DA>();
    // A fatal assertion returns from this helper only: the failure is recorded, but the calling
    // set-up goes on to its next line.
    ASSERT_EQ(r_table->Load2DArrayFromText(a_sText.c_str(), static_cast<uint32_t>(a_sText.size())), 1);
}

// Rows 0-25 of the on-hit table are timed where the rules make them so, except row 2, which this
// data set marks as not timed. Duration rows: 0 always for 2 rounds, 1 never, 2 half the time for
// 3 rounds. Cost table 24: row 0 DC 14, row 1 DC 30. The on-hit cast property (82) has its subtype
// table named in "ItemPropDef": row 0 casts nothing, row 1 spell 94, row 2 spell 500, which the
// rules do not know.
class OnHitTest : public CombatTest {
protected:
    static constexpr uint16_t kOnHitCast = 82;

    // The constructor runs before SetUp, so these two tables are already listed when the base
    // fixture sets itself up. The tables filled in SetUp go the other way: they replace members of
    // the rules once the base has run.
    OnHitTest()
    {
        std::string l_sDefinitions = "   Label  SubTypeResRef\n";
        // Rows are found by number, so every row up to and including 82 has to be there for the
        // cast property to sit at its own index. Row 81 reads "81  P81  ****", with no subtype
        // table, and row 82 ends in the table name.
        for (int i = 0; i <= kOnHitCast; ++i) {
            l_sDefinitions += std::to_string(i) + "  P" + std::to_string(i) + "  " +
                              (i == kOnHitCast ? "IPRP_OnHitCast" : "****") + "\n";
        }
        m_ownTables.emplace_back("itempropdef", l_sDefinitions);
        m_ownTables.emplace_back("iprp_onhitcast", "   Label  SpellIndex\n0  Nothing  ****\n1  Daze  94\n2  Unknown  500\n");
    }

    void SetUp() override
    {
        CombatTest::SetUp();
        CQDTwoDimArrays& r_tables = *g_pRules->GetTwoDimArrays();
        std::string l_sOnHit = "\n   Label  Param1ResRef\n";
        for (int i = 0; i < 26; ++i) {
            // This leaves 0, 1, 3, 5, 6, 7, 9, 14, 15 and 16 as timed rows. The gap from 10 to 13
            // holds kinds that set off spells, and row 4 is the empty kind.
            const bool l_bTimed = i <= 16 && i != 2 && i != 4 && i != 8 && (i < 10 || i > 13);
            l_sOnHit += std::to_string(i) + "  K" + std::to_string(i) + "  " + (l_bTimed ? "1" : "****") + "\n";
        }
        FillTable(r_tables.m_pIPRP_ONHIT, l_sOnHit);
        FillTable(r_tables.m_pIPRP_ONHITDUR,
                  "\n   Label  EffectChance  DurationRounds\n0  Sure  100  2\n1  Never  0  5\n2  Half  50  3\n");
        std::string l_sVisuals = "\n   Label  VisualEffectID  RangedEffectID\n";
        // The ids carry their row and column, so a failed test shows where a number came from: 105
        // is row 5 of the melee column and 205 is the same row of the ranged one.
        for (int i = 0; i < 13; ++i) {
            l_sVisuals += std::to_string(i) + "  V" + std::to_string(i) + "  " + std::to_string(100 + i) + "  " +
                          std::to_string(200 + i) + "\n";
        }
        FillTable(r_tables.m_pDamageHitVisual, l_sVisuals);
        // Index 24 needs an array of at least 25 entries. A unique_ptr array cannot grow in place,
        // so a larger one is made and the tables already loaded are moved across. The count is
        // raised only after the loop, which still needs the old one as its limit; slots between
        // the old end and 24 stay null.
        if (r_tables.m_nNumIPRPCostTables <= 24) {
            auto l_pTables = std::make_unique<std::unique_ptr<C2DA>[]>(25);
            for (uint8_t i = 0; i < r_tables.m_nNumIPRPCostTables; ++i) {
                l_pTables[i] = std::move(r_tables.m_pIPRPCostTables[i]);
            }
            r_tables.m_pIPRPCostTables = std::move(l_pTables);
            r_tables.m_nNumIPRPCostTables = 25;
        }
        FillTable(r_tables.m_pIPRPCostTables[24], "\n   Label  Value\n0  DC14  14\n1  DC30  30\n");

        m_pAttacker.reset(NewFighter());
        m_pTarget.reset(NewFighter());
        m_oidWeapon = Equip(m_pAttacker.get(), kSlotRight, 0);
        // Clears the record last, so that a test starts from an attack untouched by the equipping
        // above.
        Attack(m_pAttacker.get()).Reset();
    }
    void TearDown() override
    {
        // The record is reached through the attacker, so it has to be emptied while that creature
        // still exists. Both creatures then go before the base fixture takes its own state down.
        FreeRecord();
        m_pAttacker.reset();
        m_pTarget.reset();
        CombatTest::TearDown();
    }
    // The lists hold bare pointers, and each is cast back to its real type so that the right
    // destructor runs. Setting the sizes to 0 matters as much as the deletes: tests call this half
    // way through and TearDown calls it again, which would otherwise delete the same objects
    // twice. Damage numbers and the ranged flag in the record are left as they are.
    void FreeRecord()
    {
        CQDSAttackData& r_attack = Attack(m_pAttacker.get());
        for (int32_t i = 0; i < r_attack.m_lstOnHitEffects.num; ++i) {
            delete static_cast<CGameEffect*>(r_attack.m_lstOnHitEffects[i]);
        }
        for (CTavArrayList<void*>* l_pList :
             {&r_attack.m_lstOnHitSpellScripts, &r_attack.m_lstOnHitSpellScriptsOther}) {
            for (int32_t i = 0; i < l_pList->num; ++i) {
                delete static_cast<CQDSSpellScriptData*>((*l_pList)[i]);
            }
            l_pList->SetSize(0);
        }
        r_attack.m_lstOnHitEffects.SetSize(0);
    }
    // What the last two numbers mean depends on the property. For 48 the cost value is the row of
    // cost table 24 that gives the DC, and the parameter is the duration row for timed kinds but,
    // for instance, a race for kind 21. For 67 the cost value is the wounding amount.
    static void AddFullProperty(uint32_t a_oidItem, uint16_t a_nType, uint16_t a_nSubType, uint16_t a_nCostValue,
                                uint8_t a_nParam1Value)
    {
        CQDItemProperty l_property;
        l_property.m_nPropertyName = a_nType;
        l_property.m_nSubType = a_nSubType;
        l_property.m_nCostValue = a_nCostValue;
        l_property.m_nParam1Value = a_nParam1Value;
        GetServerItem(a_oidItem)->AddPassiveProperty(l_property);
    }
    // A copy of the pointers in the order they were added. The record keeps ownership, so the
    // result must not be used after FreeRecord.
    std::vector<CGameEffect*> Effects()
    {
        std::vector<CGameEffect*> l_effects;
        CQDSAttackData& r_attack = Attack(m_pAttacker.get());
        for (int32_t i = 0; i < r_attack.m_lstOnHitEffects.num; ++i) {
            l_effects.push_back(static_cast<CGameEffect*>(r_attack.m_lstOnHitEffects[i]));
        }
        return l_effects;
    }
    std::vector<uint16_t> Types()
    {
        std::vector<uint16_t> l_types;
        for (const CGameEffect* l_pEffect : Effects()) {
            l_types.push_back(l_pEffect->m_nType);
        }
        return l_types;
    }
    // The last effect of the record: the outermost link of a chain.
    CGameEffect& Chain()
    {
        // The record must not be empty, or the index would be -1. The tests assert on Types()
        // before they call this.
        CQDSAttackData& r_attack = Attack(m_pAttacker.get());
        return *static_cast<CGameEffect*>(r_attack.m_lstOnHitEffects[r_attack.m_lstOnHitEffects.num - 1]);
    }
    // The effect types inside a chain, innermost first, without the links.
    static void Members(const CGameEffect* a_pEffect, std::vector<uint16_t>& r_types)
    {
        if (a_pEffect == nullptr) {
            return;
        }
        // Type 40 is a link that only joins two branches. Going left before right turns
        // link(link(8, 30), 30) into 8, 30, 30, and a missing branch adds nothing.
        if (a_pEffect->m_nType != 40) {
            r_types.push_back(a_pEffect->m_nType);
            return;
        }
        Members(a_pEffect->m_pLinkLeft, r_types);
        Members(a_pEffect->m_pLinkRight, r_types);
    }

    static constexpr uint32_t kSlotRight = 0x10;
    std::unique_ptr<CombatCreature> m_pAttacker;
    std::unique_ptr<CombatCreature> m_pTarget;
    // Only the id is kept; the item itself is looked up through GetServerItem when a property is
    // added.
    uint32_t m_oidWeapon = QD_OBJECT_INVALID;
};

// One row of the table test: the property to put on the weapon, the dice it will meet, and what
// must come out.
struct OnHitCase {
    const char* m_pName;
    uint16_t m_nType;
    uint16_t m_nSubType;
    uint16_t m_nCostValue;
    uint8_t m_nParam1Value;
    // Raw numbers handed out in order, before the code under test takes its modulus. The first is
    // the chance where the kind has one, otherwise the saving throw.
    std::vector<int> m_draws;
    std::vector<uint16_t> m_types;
    // How many numbers must have been asked for. It separates cases that end with the same empty
    // record: a chance that missed costs one draw, a passed save two, and a kind that is never
    // tried none.
    int m_nDraws;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OnHitCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const OnHitCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// The parameter interface is mixed in here rather than in OnHitTest, because the plain TEST_F
// cases share that fixture and have no parameter.
class OnHitTableTest : public OnHitTest, public ::testing::WithParamInterface<OnHitCase> {};

// Draws: the chance (mod 100) comes before the saving throw (mod 20; 0 is a natural 1, 19 a 20).
TEST_P(OnHitTableTest, ChanceAndSaveDecideWhatTheRecordGets)
{
    const OnHitCase& a_case = GetParam();
    AddFullProperty(m_oidWeapon, a_case.m_nType, a_case.m_nSubType, a_case.m_nCostValue, a_case.m_nParam1Value);
    m_dice.m_draws.assign(a_case.m_draws.begin(), a_case.m_draws.end());
    // Reset right before the call, so that numbers drawn during set-up are not counted.
    m_dice.m_nDraws = 0;
    m_pAttacker->ResolveOnHitEffect(m_pTarget.get(), 0);
    EXPECT_EQ(Types(), a_case.m_types);
    EXPECT_EQ(m_dice.m_nDraws, a_case.m_nDraws);
}

// Reading a few rows: duration row 2 has a chance of 50, so a draw of 50 misses and 0 to 49 would
// fire, while a chance of 0 ends the matter without a draw. Slaying by race draws its chance
// first, then compares races, and rolls the save only on a match, hence one draw for race 3 and
// two for race 6. Property 72 skips the chance, so its single draw is the save.
const OnHitCase kOnHitCases[] = {
    {"SleepChainWhenTheSaveFails", 48, 0, 0, 0, {0, 0}, {30, 40}, 2},
    {"NothingWhenTheSaveSucceeds", 48, 0, 0, 0, {0, 19}, {}, 2},
    {"NothingWhenTheDurationRowNeverFires", 48, 0, 0, 1, {}, {}, 0},
    {"NothingWhenTheChanceRollMisses", 48, 5, 0, 2, {50}, {}, 1},
    {"NothingWhenTheOnHitRowIsNotTimed", 48, 2, 0, 0, {}, {}, 0},
    {"NothingForTheEmptyKind", 48, 4, 0, 0, {}, {}, 0},
    {"NothingForAnUnknownKind", 48, 26, 0, 0, {}, {}, 0},
    {"PenaltyChainAfterItsVisual", 48, 6, 0, 0, {0, 0}, {30, 40}, 2},
    {"DiseaseRollsOnlyTheChance", 48, 20, 0, 4, {10}, {5}, 1},
    {"PoisonMissesTheChance", 48, 19, 0, 4, {60}, {}, 1},
    {"AbilityDecreaseAfterItsVisual", 48, 18, 0, 3, {10, 0}, {30, 37}, 2},
    {"SlayByRaceSkipsTheSaveForAnotherRace", 48, 21, 0, 3, {10}, {}, 1},
    {"SlayByRaceOfTheTargetsRace", 48, 21, 0, 6, {10, 0}, {30, 19}, 2},
    {"CriticalOnlyKindDoesNothingOnAPlainHit", 48, 24, 0, 0, {}, {}, 0},
    {"CreatureFormAbilityDecreaseRollsNoChance", 72, 0, 0, 2, {0}, {30, 37}, 1},
    {"CreatureFormPoisonHasNeitherChanceNorSave", 72, 6, 0, 2, {}, {35}, 0},
    {"CreatureFormUnknownKind", 72, 10, 0, 2, {}, {}, 0},
    {"WeaponSkillPropertyRollsItsChance", 36, 0, 0, 0, {10}, {51}, 1},
    {"WeaponSkillPropertyWithSubtypeEightAlwaysFires", 36, 8, 0, 0, {}, {51}, 0},
    {"WoundingOnACreature", 67, 0, 3, 0, {10}, {86}, 1},
};

INSTANTIATE_TEST_SUITE_P(Kinds, OnHitTableTest, ::testing::ValuesIn(kOnHitCases),
                         [](const ::testing::TestParamInfo<OnHitCase>& a_info) {
                             // The name becomes part of the test's name, so it has to be unique in
                             // the table and made of letters and digits without spaces.
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(OnHitTest, TimedChainLinksItsVisualsAndLastsItsRounds)
{
    AddFullProperty(m_oidWeapon, 48, 0, 0, 0);
    // The first 0 passes the chance of 100; the second is a natural 1 and fails against DC 14.
    m_dice.m_draws = {0, 0};
    m_pAttacker->ResolveOnHitEffect(m_pTarget.get(), 0);
    ASSERT_EQ(Types(), (std::vector<uint16_t>{30, 40}));
    EXPECT_EQ(Effects()[0]->GetInteger(0), 94);
    // The opening visual stands outside the chain as an instant effect of its own, while the chain
    // carries the duration.
    EXPECT_EQ(Effects()[0]->GetDurationType(), CGameEffect::DURATION_INSTANT);
    CGameEffect& r_chain = Chain();
    EXPECT_EQ(r_chain.GetDurationType(), CGameEffect::DURATION_TEMPORARY);
    // Duration row 0 gives 2 rounds, and a round is 6 seconds.
    EXPECT_FLOAT_EQ(r_chain.m_fDuration, 12.0f);
    EXPECT_EQ(r_chain.GetSubTypeKind(), CGameEffect::SUBTYPE_MAGICAL);
    EXPECT_EQ(r_chain.m_oidCreator, m_pAttacker->m_idSelf);
    std::vector<uint16_t> l_members;
    Members(&r_chain, l_members);
    EXPECT_EQ(l_members, (std::vector<uint16_t>{8, 30, 30}));
    // The state, its visual 7 and the closing visual 207 share the chain's id.
    const CGameEffect* l_pInner = r_chain.m_pLinkLeft;
    // The tree is link(link(state, visual 7), visual 207). The assertions stop the test before a
    // null branch is followed.
    ASSERT_NE(l_pInner, nullptr);
    ASSERT_NE(l_pInner->m_pLinkLeft, nullptr);
    EXPECT_EQ(l_pInner->m_pLinkLeft->GetInteger(0), 9);
    EXPECT_EQ(l_pInner->m_pLinkRight->GetInteger(0), 7);
    EXPECT_EQ(r_chain.m_pLinkRight->GetInteger(0), 207);
    EXPECT_EQ(l_pInner->m_pLinkLeft->m_nId, r_chain.m_nId);
    EXPECT_EQ(r_chain.m_pLinkRight->m_nId, r_chain.m_nId);
}

TEST_F(OnHitTest, PenaltyChainLowersAttackDamageSkillsAndSavesByTwo)
{
    AddFullProperty(m_oidWeapon, 48, 6, 0, 0);
    m_dice.m_draws = {0, 0};
    m_pAttacker->ResolveOnHitEffect(m_pTarget.get(), 0);
    ASSERT_EQ(Types(), (std::vector<uint16_t>{30, 40}));
    EXPECT_EQ(Effects()[0]->GetInteger(0), 57);
    std::vector<uint16_t> l_members;
    Members(&Chain(), l_members);
    EXPECT_EQ(l_members, (std::vector<uint16_t>{11, 14, 56, 27, 30}));
    // Links nest to the left, so the outer right branch is the closing visual and the right branch
    // of the link below it is the member added just before, here the saving throw penalty.
    const CGameEffect* l_pSave = Chain().m_pLinkLeft->m_pLinkRight;
    EXPECT_EQ(l_pSave->m_nType, 27);
    EXPECT_EQ(l_pSave->GetInteger(0), 2);
    EXPECT_EQ(l_pSave->GetInteger(3), 28);
}

TEST_F(OnHitTest, CreatureFormTimedChainLastsAQuarterOfTheLevelAndAtLeastOneRound)
{
    // Level 3 is under one full quarter and still gives one round of 6 seconds. Level 14 gives
    // four rounds, 24 seconds and not 18, so the part left over from 14 / 4 is not dropped.
    for (const auto& [l_nLevel, l_fSeconds] : {std::pair<uint8_t, float>{3, 6.0f}, {14, 24.0f}}) {
        SetClasses(*m_pAttacker->m_pStats, {{4, l_nLevel}});
        // The weapon is shared by both passes; without this the second pass would fire two
        // properties.
        ClearProperties(m_oidWeapon);
        AddFullProperty(m_oidWeapon, 72, 1, 0, 0);
        m_dice.m_draws = {0};
        m_pAttacker->ResolveOnHitEffect(m_pTarget.get(), 0);
        ASSERT_EQ(Types(), (std::vector<uint16_t>{40})) << int{l_nLevel};
        EXPECT_FLOAT_EQ(Chain().m_fDuration, l_fSeconds) << int{l_nLevel};
        // The next pass expects exactly one chain in the record.
        FreeRecord();
    }
}

TEST_F(OnHitTest, InstantDeathOnlyOnCriticalHitsAndAgainstAReflexSave)
{
    AddFullProperty(m_oidWeapon, 48, 24, 0, 0);
    // A natural 11 with +50 to reflex saves beats DC 14; the same bonus to fortitude does not.
    m_pTarget->SetSaveBonus(2, 50);
    m_dice.m_draws = {10};
    // The last argument marks a critical hit. With 0 this kind leaves at once, as the table case
    // for kind 24 shows.
    m_pAttacker->ResolveOnHitEffect(m_pTarget.get(), 1);
    EXPECT_TRUE(Types().empty());
    // The save is reported with the attack: a reflex save that names no feat.
    const auto& r_reports = m_pAttacker->m_pCombatRound->GetCurrentAttack()->m_lstFeedback;
    ASSERT_EQ(r_reports.num, 1);
    EXPECT_EQ(r_reports[0]->m_lstIntegers[3], 2);
    EXPECT_EQ(r_reports[0]->m_lstIntegers[5], 0);
    // The reflex bonus has to go first, or it would decide the second roll as well. The same
    // natural 11 now falls short of DC 14, since the fortitude bonus has no part in a reflex save.
    m_pTarget->m_bonuses.clear();
    m_pTarget->SetSaveBonus(1, 50);
    m_dice.m_draws = {10};
    m_pAttacker->ResolveOnHitEffect(m_pTarget.get(), 1);
    ASSERT_EQ(Types(), (std::vector<uint16_t>{19}));
    EXPECT_EQ(Effects()[0]->GetInteger(1), 1);
}

TEST_F(OnHitTest, ALauncherFiresItsAmmunitionsPropertiesNotItsOwn)
{
    ClearProperties(m_oidWeapon);
    GetServerItem(m_oidWeapon)->m_nBaseItem = 8;
    // This property stays on the launcher through all three calls, so the two empty records and
    // the single poison effect at the end show that it is passed over.
    AddFullProperty(m_oidWeapon, 72, 2, 0, 4);
    m_pAttacker->ResolveOnHitEffect(m_pTarget.get(), 0);
    EXPECT_TRUE(Types().empty()) << "no arrows";
    const uint32_t l_oidArrows = Equip(m_pAttacker.get(), 0x800, 20);
    m_pAttacker->ResolveOnHitEffect(m_pTarget.get(), 0);
    EXPECT_TRUE(Types().empty()) << "arrows without properties";
    // Kind 6 of property 72 needs neither chance nor save, so no dice are queued. Its parameter 4
    // comes back as the first integer of the effect.
    AddFullProperty(l_oidArrows, 72, 6, 0, 4);
    m_pAttacker->ResolveOnHitEffect(m_pTarget.get(), 0);
    ASSERT_EQ(Types(), (std::vector<uint16_t>{35}));
    EXPECT_EQ(Effects()[0]->GetInteger(0), 4);
}

TEST_F(OnHitTest, WoundingNeedsACreatureAndCarriesTheAttacksTotalDamage)
{
    AddFullProperty(m_oidWeapon, 67, 8, 3, 0);
    CQDSItem l_notACreature(0x7a0);
    m_pAttacker->ResolveOnHitEffect(&l_notACreature, 0);
    EXPECT_TRUE(Types().empty());
    // The damage must be in the record before the hit is resolved, because the effect takes over
    // the total at that moment: 3 is the property's cost value and 7 the damage added here.
    Attack(m_pAttacker.get()).AddDamage(12, 7);
    m_pAttacker->ResolveOnHitEffect(m_pTarget.get(), 0);
    ASSERT_EQ(Types(), (std::vector<uint16_t>{86}));
    EXPECT_EQ(Effects()[0]->GetInteger(0), 3);
    EXPECT_EQ(Effects()[0]->GetInteger(1), 7);
}

TEST_F(OnHitTest, SpellKindsLeaveAnImpactRecordForSpellsTheRulesKnow)
{
    CQDSpellArray& r_spells = *g_pRules->m_pSpellArray;
    r_spells.m_pSpells = std::make_unique<CQDSpell[]>(95);
    // The count has to match the array above. With 95 entries the valid spell ids are 0 to 94,
    // which makes 94 the last spell the rules know.
    r_spells.m_nNumSpells = 95;
    r_spells.m_pSpells[94].SetImpactScript(CTavString("qd_s_impact"));
    m_pTarget->m_vPosition[0] = 4.0f;
    AddFullProperty(m_oidWeapon, 48, 10, 0, 0);
    AddFullProperty(m_oidWeapon, 48, 13, 0, 0);  // spell 122 is beyond this table
    m_dice.m_draws = {10, 10};
    m_pAttacker->ResolveOnHitEffect(m_pTarget.get(), 0);
    CQDSAttackData& r_attack = Attack(m_pAttacker.get());
    ASSERT_EQ(r_attack.m_lstOnHitSpellScripts.num, 1);
    const auto* l_pImpact = static_cast<CQDSSpellScriptData*>(r_attack.m_lstOnHitSpellScripts[0]);
    EXPECT_EQ(l_pImpact->m_nSpellId, 94);
    EXPECT_EQ(l_pImpact->m_oidCaster, m_pAttacker->m_idSelf);
    EXPECT_EQ(l_pImpact->m_oidTarget, m_pTarget->m_idSelf);
    EXPECT_EQ(l_pImpact->m_oidItem, m_oidWeapon);
    EXPECT_EQ(l_pImpact->m_sScript, CTavString("qd_s_impact"));
    EXPECT_FLOAT_EQ(l_pImpact->m_vTargetPosition[0], 4.0f);
}

TEST_F(OnHitTest, CastSpellPropertiesOfTheWeaponAndTheDefendersArmourSetOffTheirSpells)
{
    CQDSpellArray& r_spells = *g_pRules->m_pSpellArray;
    r_spells.m_pSpells = std::make_unique<CQDSpell[]>(95);
    r_spells.m_nNumSpells = 95;
    r_spells.m_pSpells[94].SetImpactScript(CTavString("qd_s_daze"));
    // The two creatures stand at different places so that the stored position tells which of them
    // a spell was aimed at: 4 for the target, 2 for the attacker.
    m_pAttacker->m_vPosition[0] = 2.0f;
    m_pTarget->m_vPosition[0] = 4.0f;
    AddFullProperty(m_oidWeapon, kOnHitCast, 1, 3, 0);
    const uint32_t l_oidArmour = Equip(m_pTarget.get(), 0x2, 16);
    AddFullProperty(l_oidArmour, kOnHitCast, 1, 0, 0);
    m_pAttacker->ResolveOnHitCastSpells(m_pTarget.get());

    // The weapon's spell strikes the target, cast by the attacker.
    CQDSAttackData& r_attack = Attack(m_pAttacker.get());
    ASSERT_EQ(r_attack.m_lstOnHitSpellScripts.num, 1);
    const auto* l_pOwn = static_cast<CQDSSpellScriptData*>(r_attack.m_lstOnHitSpellScripts[0]);
    EXPECT_EQ(l_pOwn->m_nSpellId, 94);
    EXPECT_EQ(l_pOwn->m_sScript, CTavString("qd_s_daze"));
    EXPECT_EQ(l_pOwn->m_oidCaster, m_pAttacker->m_idSelf);
    EXPECT_EQ(l_pOwn->m_oidTarget, m_pTarget->m_idSelf);
    EXPECT_EQ(l_pOwn->m_oidItem, m_oidWeapon);
    EXPECT_FLOAT_EQ(l_pOwn->m_vTargetPosition[0], 4.0f);
    // The armour answers the blow: its wearer casts at the attacker.
    ASSERT_EQ(r_attack.m_lstOnHitSpellScriptsOther.num, 1);
    const auto* l_pOther = static_cast<CQDSSpellScriptData*>(r_attack.m_lstOnHitSpellScriptsOther[0]);
    EXPECT_EQ(l_pOther->m_nSpellId, 94);
    EXPECT_EQ(l_pOther->m_oidCaster, m_pTarget->m_idSelf);
    EXPECT_EQ(l_pOther->m_oidTarget, m_pAttacker->m_idSelf);
    EXPECT_EQ(l_pOther->m_oidItem, l_oidArmour);
    EXPECT_FLOAT_EQ(l_pOther->m_vTargetPosition[0], 2.0f);

    // A subtype row without a spell, or with one the rules do not know, sets nothing off.
    for (uint16_t l_nSubtype : {0, 2}) {
        // The results of the previous call are removed and both items stripped, so only the new
        // weapon property could set anything off. Row 0 names no spell; row 2 names 500, past the
        // 95 loaded above.
        FreeRecord();
        ClearProperties(m_oidWeapon);
        ClearProperties(l_oidArmour);
        AddFullProperty(m_oidWeapon, kOnHitCast, l_nSubtype, 3, 0);
        m_pAttacker->ResolveOnHitCastSpells(m_pTarget.get());
        EXPECT_EQ(r_attack.m_lstOnHitSpellScripts.num, 0) << l_nSubtype;
    }
}

TEST_F(OnHitTest, TimedStateEffectIsASupernaturalStateEightChain)
{
    m_pAttacker->AddTimedStateEffect(m_pTarget.get(), 5);
    ASSERT_EQ(Types(), (std::vector<uint16_t>{40}));
    // The second argument counts rounds: 5 rounds of 6 seconds.
    EXPECT_FLOAT_EQ(Chain().m_fDuration, 30.0f);
    EXPECT_EQ(Chain().GetSubTypeKind(), CGameEffect::SUBTYPE_SUPERNATURAL);
    std::vector<uint16_t> l_members;
    Members(&Chain(), l_members);
    EXPECT_EQ(l_members, (std::vector<uint16_t>{8, 30, 30, 30}));
}

TEST_F(OnHitTest, HitVisualsFollowTheElementalKindsDealtAndTheAttackKind)
{
    // Damage is written straight into the slots by kind. Slot 1 shows that a table row alone is
    // not enough, as row 1 has a visual of its own (101) that must not appear; slots 5 and 11 give
    // 105 and 111.
    CQDSAttackData& r_attack = Attack(m_pAttacker.get());
    r_attack.m_aDamage[1] = 6;   // physical: no visual
    r_attack.m_aDamage[5] = 3;
    r_attack.m_aDamage[8] = 0;   // dealt nothing
    r_attack.m_aDamage[11] = 2;
    m_pAttacker->ResolveOnHitVisualEffects(m_pTarget.get());
    std::vector<int32_t> l_visuals;
    for (const CGameEffect* l_pEffect : Effects()) {
        l_visuals.push_back(l_pEffect->GetInteger(0));
    }
    EXPECT_EQ(l_visuals, (std::vector<int32_t>{105, 111}));
    // Only the lists are emptied. The damage slots keep their values, so the second call sees the
    // same hit and differs in the attack kind alone.
    FreeRecord();
    r_attack.m_bRangedAttack = 1;
    m_pAttacker->ResolveOnHitVisualEffects(m_pTarget.get());
    ASSERT_EQ(Effects().size(), 2u);
    EXPECT_EQ(Effects()[0]->GetInteger(0), 205);
}

TEST_F(OnHitTest, SpecificAlignmentIsJudgedByBothBands)
{
    CQDItemProperty l_property;
    m_pTarget->m_pStats->m_nLawChaos = 80;
    m_pTarget->m_pStats->m_nGoodEvil = 10;
    // With 80 for law and 10 for good the target fits value 2, but not 0 or 8. Value 9 is accepted
    // as well.
    for (const auto& [l_nWanted, l_nAnswer] : {std::pair<uint8_t, int>{2, 1}, {0, 0}, {8, 0}, {9, 1}}) {
        l_property.m_nParam1Value = l_nWanted;
        EXPECT_EQ(m_pAttacker->TargetHasSpecificAlignment(m_pTarget.get(), l_property), l_nAnswer) << int{l_nWanted};
    }
    CQDSItem l_item(0x7a1);
    // The property still holds 9 from the last pass, a value a creature was just accepted with, so
    // the 0 here comes from the object not being a creature.
    EXPECT_EQ(m_pAttacker->TargetHasSpecificAlignment(&l_item, l_property), 0);
}

}  // namespace qdscreature_onhit_test
}  // namespace qdv::test
