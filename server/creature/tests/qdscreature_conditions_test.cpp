#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "restfixture.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"

namespace qdv::test {
namespace {

class ConditionTest : public RestTest {
protected:
    // The first integer of each effect of the type the creature keeps.
    static std::vector<int32_t> Kept(CQDSCreature* a_pCreature, uint16_t a_nType)
    {
        std::vector<int32_t> l_values;
        for (int32_t i = 0; i < a_pCreature->m_lstEffects.num; ++i) {
            if (a_pCreature->m_lstEffects[i]->m_nType == a_nType) {
                l_values.push_back(a_pCreature->m_lstEffects[i]->GetInteger(0));
            }
        }
        return l_values;
    }
    CGameEffect* Disease(CQDSCreature* a_pCreature)
    {
        auto* l_pDisease = new CGameEffect(1);
        l_pDisease->m_nType = 5;
        l_pDisease->SetDurationType(CGameEffect::DURATION_PERMANENT);
        l_pDisease->SetNumIntegers(8);
        a_pCreature->ApplyEffect(l_pDisease, 0, 0);
        return l_pDisease;
    }
    int32_t StrRefOf(const SentFeedback* a_pRecord) { return a_pRecord != nullptr ? a_pRecord->m_integers[0] : -1; }
    // The difficulty classes of the saving throws reported to the players (feedback minor 7, the
    // saving throw), in order.
    std::vector<int32_t> SaveDCs() const
    {
        std::vector<int32_t> l_dcs;
        for (const SentFeedback& r_sent : m_messages.Feedback()) {
            if (r_sent.m_nKind == 7) {
                l_dcs.push_back(r_sent.m_integers[0]);
            }
        }
        return l_dcs;
    }
};

// ---- Movement penalties and encumbrance ----

struct PenaltyCase {
    const char* m_pName;
    uint8_t m_nDetect;
    bool m_bSearchFeat;
    uint8_t m_nStealth;
    int32_t m_nEncumbrance;
    std::vector<int32_t> m_forceWalk;
    std::vector<int32_t> m_slow;
};

void PrintTo(const PenaltyCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class Penalties : public ConditionTest, public ::testing::WithParamInterface<PenaltyCase> {};

TEST_P(Penalties, SearchingSneakingAndLoadAddUpToForceWalkAndASlowdown)
{
    const PenaltyCase& r_case = GetParam();
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    // Penalties from before are replaced, not stacked.
    l_pCreature->m_nEncumbranceState = 2;
    l_pCreature->UpdateMovementPenalties();
    l_pCreature->m_nDetectMode = r_case.m_nDetect;
    l_pCreature->m_nStealthMode = r_case.m_nStealth;
    l_pCreature->m_nEncumbranceState = r_case.m_nEncumbrance;
    if (r_case.m_bSearchFeat) {
        l_pCreature->m_pStats->m_lstFeats.Add(240);
    }
    l_pCreature->UpdateMovementPenalties();
    EXPECT_EQ(Kept(l_pCreature, 59), r_case.m_forceWalk);
    EXPECT_EQ(Kept(l_pCreature, 29), r_case.m_slow);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Penalties,
    ::testing::Values(PenaltyCase{"Nothing", 0, false, 0, 0, {}, {}},
                      PenaltyCase{"Searching", 1, false, 0, 0, {1}, {}},
                      PenaltyCase{"SearchingWithTheFeat", 1, true, 0, 0, {}, {}},
                      PenaltyCase{"SneakingEncumbered", 0, false, 1, 1, {1}, {50}},
                      PenaltyCase{"ThreeOfThem", 1, false, 1, 1, {1}, {75}},
                      PenaltyCase{"AllFour", 1, false, 1, 2, {1}, {88}}),
    [](const ::testing::TestParamInfo<PenaltyCase>& a_info) { return a_info.param.m_pName; });

TEST_F(ConditionTest, TheNormalLimitItselfIsNotEncumberedAndEachStepIsReported)
{
    std::string l_sLimits = "   Normal  Heavy\n";
    for (int i = 0; i <= 60; ++i) {
        l_sLimits += std::to_string(i) + "  100  200\n";
    }
    FillTable(&CQDTwoDimArrays::m_pEncumbrance, l_sLimits);
    CQDSCreature* l_pCreature = AddPlayerCreature(5.0f, 5.0f);
    const auto l_carry = [&](int32_t a_nWeight) {
        m_messages.Clear();
        l_pCreature->m_nEquippedWeight = a_nWeight;
        l_pCreature->UpdateEncumbranceState(1);
        return NumbersTo(l_pCreature->m_idSelf);
    };
    EXPECT_EQ(l_carry(100), std::vector<int32_t>{});
    EXPECT_EQ(l_pCreature->m_nEncumbranceState, 0);
    EXPECT_EQ(l_carry(101), std::vector<int32_t>{8});
    EXPECT_EQ(l_pCreature->m_nEncumbranceState, 1);
    EXPECT_EQ(Kept(l_pCreature, 59), std::vector<int32_t>{1});
    EXPECT_EQ(l_carry(201), std::vector<int32_t>{9});
    EXPECT_EQ(l_carry(150), std::vector<int32_t>{8});
    EXPECT_EQ(l_carry(50), std::vector<int32_t>{});
    EXPECT_EQ(l_pCreature->m_nCarriedWeight, 50);
    EXPECT_EQ(Kept(l_pCreature, 59), std::vector<int32_t>{});
    EXPECT_EQ(l_carry(300), (std::vector<int32_t>{8, 9}));
}

TEST_F(ConditionTest, AStrengthLossWeighsTheLoadAgain)
{
    std::string l_sLimits = "   Normal  Heavy\n";
    for (int i = 0; i <= 60; ++i) {
        l_sLimits += std::to_string(i) + "  " + std::to_string(i * 10) + "  " + std::to_string(i * 20) + "\n";
    }
    FillTable(&CQDTwoDimArrays::m_pEncumbrance, l_sLimits);
    CQDSCreature* l_pCreature = AddPlayerCreature(5.0f, 5.0f);
    l_pCreature->m_pStats->SetSTRBase(10);
    // Exactly the load its strength carries unencumbered.
    l_pCreature->m_nEquippedWeight = l_pCreature->m_pStats->GetSTRStat() * 10;
    l_pCreature->UpdateEncumbranceState(0);
    ASSERT_EQ(l_pCreature->m_nEncumbranceState, 0);
    m_messages.Clear();
    auto* l_pWeaker = new CGameEffect(1);
    l_pWeaker->m_nType = 37;
    l_pWeaker->SetDurationType(CGameEffect::DURATION_PERMANENT);
    l_pWeaker->SetNumIntegers(2);
    l_pWeaker->SetInteger(0, 0);
    l_pWeaker->SetInteger(1, 2);
    l_pCreature->ApplyEffect(l_pWeaker, 0, 0);
    EXPECT_EQ(l_pCreature->m_nEncumbranceState, 1);
    EXPECT_EQ(NumbersTo(l_pCreature->m_idSelf), std::vector<int32_t>{8});
}

// ---- Diseases and poisons ----

TEST_F(ConditionTest, TwoSavesCureADiseaseAndTheFirstEndsTheIncubation)
{
    FillTable(&CQDTwoDimArrays::m_pDisease, "   Subs_Save  Dice_1  Dam_1  Type_1\n0  14  4  1  2\n");
    CQDSCreature* l_pCreature = AddPlayerCreature(5.0f, 5.0f);
    CGameEffect* l_pDisease = Disease(l_pCreature);
    // Two natural 20s.
    m_dice.D20(20);
    EXPECT_EQ(l_pCreature->DoDiseaseCheck(l_pDisease, m_nDay, m_nTime), 0);
    EXPECT_EQ(SaveDCs(), std::vector<int32_t>{14});
    EXPECT_EQ(StrRefOf(Last(93)), 66536);
    EXPECT_EQ(l_pDisease->GetInteger(1), 1);
    EXPECT_EQ(l_pDisease->GetInteger(2), 1);
    EXPECT_EQ(l_pDisease->GetInteger(3), static_cast<int32_t>(m_nDay + 1));
    EXPECT_EQ(l_pDisease->GetInteger(4), static_cast<int32_t>(m_nTime));
    EXPECT_TRUE(EventsOf(l_pCreature->m_idSelf, QD_AI_EVENT_REMOVE_EFFECT).empty());

    m_dice.D20(20);
    EXPECT_EQ(l_pCreature->DoDiseaseCheck(l_pDisease, m_nDay + 1, m_nTime), 0);
    EXPECT_EQ(StrRefOf(Last(93)), 66537);
    EXPECT_EQ(EventsOf(l_pCreature->m_idSelf, QD_AI_EVENT_REMOVE_EFFECT).size(), 1u);
}

TEST_F(ConditionTest, AFailedDiseaseCheckDrainsTheCompleteTriplesAndRunsTheScriptsInTurn)
{
    FillTable(&CQDTwoDimArrays::m_pDisease,
              "   Subs_Save  Dice_1  Dam_1  Type_1  Dice_2  Dam_2  Type_2  End_Incu_Script  24_Hour_Script\n"
              "0  30         4       1      2       6       ****   1       incubated        daily\n");
    DefineScripts({"incubated", "daily"});
    CQDSCreature* l_pCreature = AddPlayerCreature(5.0f, 5.0f);
    // The saves roll 1s against DC 30.
    CGameEffect* l_pDisease = Disease(l_pCreature);
    EXPECT_EQ(l_pCreature->DoDiseaseCheck(l_pDisease, m_nDay, m_nTime), 1);
    EXPECT_EQ(SaveDCs(), std::vector<int32_t>{30});
    EXPECT_EQ(EventsOf(l_pCreature->m_idSelf, QD_AI_EVENT_APPLY_EFFECT).size(), 1u);
    EXPECT_EQ(Applied(l_pCreature->m_idSelf, 30), std::vector<int32_t>{84});
    EXPECT_EQ(StrRefOf(Last(93)), 66535);
    EXPECT_EQ(l_pDisease->GetInteger(2), 1);
    l_pCreature->DoDiseaseCheck(l_pDisease, m_nDay + 1, m_nTime);
    EXPECT_EQ(RunCount("incubated"), 1);
    EXPECT_EQ(RunCount("daily"), 1);
}

TEST_F(ConditionTest, APoisonTakesHoldOnlyOnAFailedSave)
{
    DefineScripts({"poisoned"});
    CQDSCreature* l_pCreature = AddPlayerCreature(5.0f, 5.0f);
    CGameEffect l_poison(1);
    l_poison.m_nType = 35;
    l_poison.SetNumIntegers(8);
    l_poison.SetInteger(1, 2);
    l_poison.SetInteger(2, 3);
    l_poison.SetInteger(3, 12);
    l_poison.SetString(0, CTavString("poisoned"));
    m_dice.D20(20);
    EXPECT_EQ(l_pCreature->DoPoisonCheck(&l_poison), 0);
    EXPECT_EQ(l_poison.GetInteger(6), 1);
    EXPECT_TRUE(EventsOf(l_pCreature->m_idSelf, QD_AI_EVENT_APPLY_EFFECT).empty());
    EXPECT_EQ(l_pCreature->DoPoisonCheck(&l_poison), 1);
    EXPECT_EQ(SaveDCs(), (std::vector<int32_t>{12, 12}));
    EXPECT_EQ(StrRefOf(Last(93)), 66947);
    EXPECT_EQ(EventsOf(l_pCreature->m_idSelf, QD_AI_EVENT_APPLY_EFFECT).size(), 1u);
    EXPECT_EQ(RunCount("poisoned"), 1);
    CGameEffect l_notPoison(1);
    EXPECT_EQ(l_pCreature->DoPoisonCheck(&l_notPoison), 0);
}

// ---- Blood ----

struct BloodCase {
    const char* m_pName;
    int32_t m_nAppearance;
    uint8_t m_nEffectState;
    int32_t m_nVisual;
};

void PrintTo(const BloodCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class BloodColours : public ConditionTest, public ::testing::WithParamInterface<BloodCase> {};

TEST_P(BloodColours, TheSplashFollowsTheAppearanceRow)
{
    FillTable(&CQDTwoDimArrays::m_pAppearance,
              "   LABEL  BLOODCOLR\n0  Ghost  W\n1  Man  R\n2  Slime  G\n3  Bug  Y\n4  Golem  N\n");
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    l_pCreature->m_cAppearance.m_nAppearanceType = static_cast<uint16_t>(GetParam().m_nAppearance);
    l_pCreature->m_nEffectState = GetParam().m_nEffectState;
    CGameEffect l_request(1);
    l_request.SetNumIntegers(2);
    l_request.SetInteger(0, 7);
    l_request.m_oidCreator = 0x4321;
    l_pCreature->ApplyBloodDamage(&l_request);
    EXPECT_EQ(Applied(l_pCreature->m_idSelf, 30), std::vector<int32_t>{GetParam().m_nVisual});
    const std::vector<CServerAIEvent> l_damage = EventsOf(l_pCreature->m_idSelf, QD_AI_EVENT_APPLY_EFFECT);
    ASSERT_EQ(l_damage.size(), 1u);
    EXPECT_EQ(l_damage[0].m_oidCaller, 0x4321u);
    const auto* l_pDamage = static_cast<const CGameEffect*>(l_damage[0].m_pEventData);
    EXPECT_EQ(l_pDamage->GetInteger(CQDRules::GetFlagIndex(4103)), 7);
    EXPECT_EQ(l_pDamage->GetInteger(15), 4103);
}

INSTANTIATE_TEST_SUITE_P(Cases, BloodColours,
                         ::testing::Values(BloodCase{"White", 0, 0, 238}, BloodCase{"Red", 1, 0, 109},
                                           BloodCase{"Green", 2, 0, 110}, BloodCase{"Yellow", 3, 0, 111},
                                           BloodCase{"Other", 4, 0, 0}, BloodCase{"StateFifteen", 1, 15, 238}),
                         [](const ::testing::TestParamInfo<BloodCase>& a_info) { return a_info.param.m_pName; });

// ---- Appearance and polymorph ----

struct SpaceCase {
    const char* m_pName;
    int32_t m_nRow;
    float m_fPersonal;
    float m_fCreature;
    float m_fHit;
    float m_fHeight;
};

void PrintTo(const SpaceCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class AppearanceSpace : public ConditionTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(AppearanceSpace, MissingCellsTakeTheirDefaults)
{
    FillTable(&CQDTwoDimArrays::m_pAppearance,
              "   LABEL  PERSPACE  creperspace  hitdist  HEIGHT\n"
              "0  Full   0.4       0.7          0.3      2.0\n"
              "1  NoHit  0.4       0.7          ****     2.0\n"
              "2  NoCre  0.9       ****         0.3      2.0\n"
              "3  Bare   ****      ****         ****     ****\n");
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    l_pCreature->m_cAppearance.m_nAppearanceType = static_cast<uint16_t>(GetParam().m_nRow);
    l_pCreature->LoadAppearanceSpace();
    EXPECT_FLOAT_EQ(l_pCreature->GetPersonalSpace(), GetParam().m_fPersonal);
    EXPECT_FLOAT_EQ(l_pCreature->GetCreaturePersonalSpace(), GetParam().m_fCreature);
    EXPECT_FLOAT_EQ(l_pCreature->GetHitDistance(), GetParam().m_fHit);
    EXPECT_FLOAT_EQ(l_pCreature->m_pPathfindInfo->m_fHeight, GetParam().m_fHeight);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppearanceSpace,
                         ::testing::Values(SpaceCase{"Full", 0, 0.4f, 0.7f, 0.3f, 2.0f},
                                           SpaceCase{"NoHitDistance", 1, 0.4f, 0.7f, 0.5f, 2.0f},
                                           SpaceCase{"NoCreatureSpace", 2, 0.9f, 0.9f, 0.3f, 2.0f},
                                           SpaceCase{"Bare", 3, 0.6f, 0.6f, 0.5f, 1.0f}),
                         [](const ::testing::TestParamInfo<SpaceCase>& a_info) { return a_info.param.m_pName; });

class PolymorphTest : public ConditionTest {
protected:
    void SetUp() override
    {
        ConditionTest::SetUp();
        FillTable(&CQDTwoDimArrays::m_pPolymorph,
                  "   LABEL   AppearanceType  RacialType  PortraitId  Portrait  STR   CON   DEX   NATURALACBONUS  "
                  "HPBONUS  Equipped  CreatureWeapon1  CreatureWeapon2  CreatureWeapon3  HideItem  Spell1\n"
                  "0  Wolf    1               8           ****        wolf      18    16    14    2               "
                  "10       ****      qd_claw          qd_bite          ****             qd_hide   77\n"
                  "1  Knight  1               ****        ****        ****      ****  ****  ****  ****            "
                  "****     qd_sword  qd_claw          ****             ****             qd_hide   ****\n"
                  "2  Broken  ****            8           ****        ****      ****  ****  ****  ****            "
                  "****     ****      ****             ****             ****             ****      ****\n");
        m_pCreature = AddCreature(5.0f, 5.0f);
        for (int i = 0; i < CQDSCreatureStats::kAbilities; ++i) {
            m_pCreature->m_pStats->m_aAbilityScores[i] = 10;
        }
        m_pCreature->m_pStats->m_nRace = 6;
        m_pCreature->SetPortrait(CResRef("po_hero_"));
        m_pHelmet = Wear(0x1);
        m_pSword = Wear(0x10);
    }
    CQDSItem* Wear(uint32_t a_nSlot)
    {
        CQDSItem* l_pItem = NewItem(QD_OBJECT_INVALID, 4, m_pCreature->m_idSelf);
        m_pCreature->m_pEquippedItems->EquipItem(a_nSlot, l_pItem);
        return l_pItem;
    }
    std::string TagIn(uint32_t a_nSlot)
    {
        CQDSItem* l_pItem = m_pCreature->m_pEquippedItems->GetItemInSlot(a_nSlot);
        return l_pItem == nullptr ? "" : (l_pItem == m_pSword ? "own sword" : l_pItem->m_sTag.CStr());
    }
    CQDSCreature* m_pCreature = nullptr;
    CQDSItem* m_pHelmet = nullptr;
    CQDSItem* m_pSword = nullptr;
};

TEST_F(PolymorphTest, TheFormReplacesBodyAndEquipmentAndEndingItRestoresThem)
{
    ASSERT_TRUE(m_pCreature->ApplyPolymorph(0, nullptr, 0));
    EXPECT_FALSE(m_pCreature->ApplyPolymorph(0, nullptr, 0));
    EXPECT_EQ(std::string(m_pCreature->GetPortrait().GetResRefStr().CStr()), "po_wolf_");
    EXPECT_EQ(m_pCreature->m_pStats->m_nRace, 8);
    EXPECT_EQ(m_pCreature->m_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilitySTR], 18);
    EXPECT_EQ(m_pCreature->m_bHadPolymorphFeat, 0);
    EXPECT_EQ(m_pCreature->m_nPolySpell1, 77);
    EXPECT_EQ(Kept(m_pCreature, 48).size(), 1u);
    EXPECT_EQ(Kept(m_pCreature, 15), std::vector<int32_t>{10});
    EXPECT_EQ(Kept(m_pCreature, 68), std::vector<int32_t>{8});
    for (int i = 0; i < CQDSCreature::kPolymorphItems; ++i) {
        const uint32_t l_oidExpected = i == 0 ? m_pHelmet->m_idSelf : (i == 4 ? m_pSword->m_idSelf : QD_OBJECT_INVALID);
        EXPECT_EQ(m_pCreature->m_aPrePolyItems[i], l_oidExpected) << i;
    }
    EXPECT_EQ(TagIn(0x1), "");
    EXPECT_EQ(TagIn(0x10), "");
    EXPECT_EQ(TagIn(0x4000), "qd_claw");
    EXPECT_EQ(TagIn(0x8000), "qd_bite");
    EXPECT_EQ(TagIn(0x10000), "");
    EXPECT_EQ(TagIn(0x20000), "qd_hide");

    m_pCreature->m_nCurrentHitPoints = 1;
    m_pCreature->EndPolymorph(nullptr);
    EXPECT_EQ(m_pCreature->m_bPolymorphed, 0);
    EXPECT_GE(m_pCreature->m_nCurrentHitPoints, 1);
    EXPECT_EQ(std::string(m_pCreature->GetPortrait().GetResRefStr().CStr()), "po_hero_");
    EXPECT_EQ(m_pCreature->m_pStats->m_nRace, 6);
    EXPECT_EQ(m_pCreature->m_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilitySTR], 10);
    EXPECT_EQ(m_pCreature->m_pStats->HasFeat(289), 0);
    EXPECT_EQ(Kept(m_pCreature, 15), std::vector<int32_t>{});
    EXPECT_EQ(Kept(m_pCreature, 68), std::vector<int32_t>{6});
    EXPECT_EQ(m_pCreature->m_pEquippedItems->GetItemInSlot(0x1), m_pHelmet);
    EXPECT_EQ(TagIn(0x10), "own sword");
    EXPECT_EQ(TagIn(0x4000), "");
    EXPECT_EQ(TagIn(0x20000), "");
}

TEST_F(PolymorphTest, AWeaponOfTheFormOverridesTheCreatureWeaponsAndBrokenRowsAreRefused)
{
    EXPECT_FALSE(m_pCreature->ApplyPolymorph(2, nullptr, 0));
    EXPECT_FALSE(m_pCreature->ApplyPolymorph(3, nullptr, 0));
    EXPECT_EQ(m_pCreature->m_bPolymorphed, 0);
    m_pCreature->m_pStats->m_lstFeats.Add(289);
    ASSERT_TRUE(m_pCreature->ApplyPolymorph(1, nullptr, 0));
    EXPECT_EQ(m_pCreature->m_bHadPolymorphFeat, 1);
    EXPECT_EQ(TagIn(0x10), "qd_sword");
    EXPECT_EQ(TagIn(0x4000), "");
    EXPECT_EQ(TagIn(0x20000), "qd_hide");
    // Without a portrait in the row the creature's own stays.
    EXPECT_EQ(std::string(m_pCreature->GetPortrait().GetResRefStr().CStr()), "po_hero_");
    // A feat the creature had before stays after the form ends.
    m_pCreature->EndPolymorph(nullptr);
    EXPECT_EQ(m_pCreature->m_pStats->HasFeat(289), 1);
}

}  // namespace
}  // namespace qdv::test
