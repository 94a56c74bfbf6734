// A blow as it lands: the blood row by colour, violence level, damage and criticals; the sprays on
// the struck creature's body with their three slots and their turn along the swing; the parry
// spark; and the weapon sounds of hits, criticals, parries, whistles and misses by the swing, the
// weapon and what it strikes.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "clientworld/qdcdoor.h"
#include "clientworld/qdcplaceable.h"
#include "combatfixture.h"

namespace qdv::test::combat {
namespace {

// The highest effect row the cases expect. The loop that builds the table includes it, so the
// table has rows 0 to 239.
constexpr int32_t kLastEffectRow = 239;

// Replaces the tables that decide on blood and weapon sounds with small ones made up in text, and
// writes three tiny models. The expected rows and sound names in the tests follow from these
// tables, so a changed cell here changes the expectations below.
class ImpactTest : public CombatTest {
protected:
    // The set-up is done in the constructor, where GoogleTest's fatal assertions cannot be used;
    // hence EXPECT for the files.
    ImpactTest()
    {
        // Rows 109 to 117 and 237 to 239 are the sprays: 109 long-lived, 112 over at once and
        // replaced by 237 at the lowest violence level.
        std::string l_sEffects = "   Label  imp_impact_node  LowViolence\n";
        // Every row is written, also those without a model, so that a row's label and its position
        // in the table agree.
        for (int32_t i = 0; i <= kLastEffectRow; ++i) {
            // "****" marks an empty cell, so rows outside the spray ranges name no model.
            std::string l_sModel = "****";
            std::string l_sLow = "****";
            if ((i >= 109 && i <= 117) || i >= 237) {
                l_sModel = i == 112 ? "fx_bloodx" : "fx_blood";
            }
            // Only row 112 names a low violence row. That is why a big red blow at level zero
            // gives 237 while a scratch keeps 109.
            if (i == 112) {
                l_sLow = "237";
            }
            l_sEffects += std::to_string(i) + " Row" + std::to_string(i) + " " + l_sModel + " " + l_sLow + "\n";
        }
        SetTable(&CQDTwoDimArrays::m_pVisualeffects, l_sEffects);
        // A swing picks a column and the cell gives the row of the weapon sounds: for the humanoid
        // a left slash gives row 1, a right one row 2 and reach row 19. The stab's 0 stands for no
        // row of its own, so the held weapon's material row is used. The beast has no MissIndex,
        // which tests the same fallback for misses.
        SetTable(&CQDTwoDimArrays::m_pAppearanceSndSet,
                 "   Label  WeapTypeL  WeapTypeR  WeapTypeS  WeapTypeClsLw  WeapTypeClsH  WeapTypeRch  MissIndex  "
                 "ArmorType  Custom\n"
                 "0 Humanoid 1 2 0 3 3 19 4 **** ****\n"
                 "1 Beast 5 5 5 5 5 5 **** leather ****\n"
                 "2 Golem 1 1 1 1 1 1 4 **** cb_golemhit\n");
        // Every sound of row r in column c is named "r<r><c>".
        const char* const l_apColumns[] = {"miss0",    "miss1",    "critical0", "parry0", "flesh0", "flesh1",
                                           "leather0", "leather1", "wood0",     "wood1",  "stone0", "stone1",
                                           "plate0",   "plate1",   "metal0",    "metal1"};
        std::string l_sSounds = "   Label";
        for (const char* l_pColumn : l_apColumns) {
            l_sSounds += std::string("  ") + l_pColumn;
        }
        l_sSounds += "\n";
        // The rows run to 19 because the humanoid's reach cell points at row 19. With the row and
        // the column in each name, a sound tells exactly which cell was read.
        for (int i = 0; i <= 19; ++i) {
            l_sSounds += std::to_string(i) + " W" + std::to_string(i);
            for (const char* l_pColumn : l_apColumns) {
                l_sSounds += " r" + std::to_string(i) + l_pColumn;
            }
            l_sSounds += "\n";
        }
        SetTable(&CQDTwoDimArrays::m_pWeaponSounds, l_sSounds);
        // The armour type is the first part of a column name in the weapon sounds: "plate" with
        // the draw 0 leads to "plate0".
        SetTable(&CQDTwoDimArrays::m_pDefaultACSounds,
                 "   Label  ArmorType\n0 Cloth flesh\n1 Chain chain\n2 Plate plate\n");
        SetTable(&CQDTwoDimArrays::m_pPlaceableobjsnds,
                 "   Label  ArmorType\n0 None ****\n1 Wood wood\n2 Metal metal\n");
        // Doors and placeables take one step more: their row gives a SoundAppType, which is a row
        // of the placeable sounds, and that row names the material. Iron has 2, row 2 is Metal, so
        // the column is "metal0".
        SetTable(&CQDTwoDimArrays::m_pDoorTypes, "   Label  SoundAppType\n0 Generic 0\n1 Iron 2\n");
        SetTable(&CQDTwoDimArrays::m_pGenericDoors, "   Label  SoundAppType\n0 None 0\n1 Wooden 1\n");
        SetTable(&CQDTwoDimArrays::m_pPlaceables, "   Label  SoundAppType\n0 None 0\n1 Crate 1\n");
        // Row 7 is not used by any swing in the appearance table, so an "r7" name can only have
        // come from the weapon.
        m_pRules->m_pBaseItemArray->m_pBaseItems[kSword].m_nWeaponMaterialType = 7;
        // A body with an "impact" node, a spray whose impact plays ten seconds and one without any.
        EXPECT_TRUE(m_install.WriteFile("cb_body.mdl", EffectModelText("cb_body", {{"impact", "0 0 1"}}, {})));
        EXPECT_TRUE(m_install.WriteFile("fx_blood.mdl", EffectModelText("fx_blood", {}, {{"impact", 10.0f}})));
        EXPECT_TRUE(m_install.WriteFile("fx_bloodx.mdl", EffectModelText("fx_bloodx", {}, {})));
    }
    // The creature gets an engine body of its own.
    void GiveBody(CQDCCreature* a_pCreature)
    {
        // A real animation base is used so that the "impact" node and the sprays' own animations
        // work. The unique_ptr frees the model the creature had before.
        a_pCreature->m_pModel = std::make_unique<CQDCAnimBase>();
        // A failure here only leaves this helper, so the callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_EQ(a_pCreature->m_pModel->LoadModel(CResRef("cb_body"), 255), 1);
    }
};

// ---- Blood rows ----

struct BloodCase {
    const char* m_pName;
    uint16_t m_nAppearance;
    uint8_t m_nViolence;
    uint8_t m_nResult;
    int16_t m_nDamage;
    // An index into m_anImpactState. The flag set there makes the skin count as another material,
    // such as 1 for wood.
    int m_nSkinFlag;  // -1 none
    uint8_t m_nAttackType;
    uint16_t m_nSpecialAttack;
    // Goes into the attack's m_nValue; anything but 0 marks the blow that kills.
    uint32_t m_nKillingBlow;
    // -1 means that no spray is shown.
    int32_t m_nRow;
};
void PrintTo(const BloodCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class BloodRows : public ImpactTest, public ::testing::WithParamInterface<BloodCase> {};

TEST_P(BloodRows, ColourViolenceAndTheSizeOfTheBlowChooseTheRow)
{
    const BloodCase& l_case = GetParam();
    CQDCCreature* l_pStruck = MakeCreature(kTarget, Vector{0.0f, 0.0f, 0.0f}, l_case.m_nAppearance);
    // A blow is big from a tenth of the maximum hit points on. With 20 that limit is 2, so damage
    // 1 is a scratch (row 109) and damage 2 is big (row 112).
    l_pStruck->GetStats()->m_nMaxHitPoints = 20;
    if (l_case.m_nSkinFlag >= 0) {
        l_pStruck->m_anImpactState[l_case.m_nSkinFlag] = 1;
    }
    In().m_pOptions->m_nViolenceLevel = l_case.m_nViolence;
    auto l_pData = Attack(l_case.m_nResult, 14);
    l_pData->m_nDamage = l_case.m_nDamage;
    l_pData->m_nAttackType = l_case.m_nAttackType;
    l_pData->m_nSpecialAttack = l_case.m_nSpecialAttack;
    l_pData->m_nValue = l_case.m_nKillingBlow;
    EXPECT_EQ(l_pStruck->ChooseBloodSprayRow(*l_pData), l_case.m_nRow);
}

// At level two the size gives the first row (scratch 109, big 112, critical 115) and the colour is
// added: a yellow scratch is 109 + 2 = 111, a big green blow 112 + 1 = 113. Stone and wood use
// rows 237 to 239 instead. Results 3 and 10, a killing blow and special attack 868 all count as
// critical, even with damage 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BloodRows,
    ::testing::Values(BloodCase{"RedScratch", kHumanoid, 2, 1, 1, -1, 1, 0, 0, 109},
                      BloodCase{"RedTenthIsBig", kHumanoid, 2, 1, 2, -1, 1, 0, 0, 112},
                      BloodCase{"RedCritical", kHumanoid, 2, 3, 1, -1, 1, 0, 0, 115},
                      BloodCase{"RedCriticalOfTen", kHumanoid, 2, 10, 1, -1, 1, 0, 0, 115},
                      BloodCase{"KillingBlowIsCritical", kHumanoid, 2, 1, 1, -1, 1, 0, 1, 115},
                      BloodCase{"WhirlwindIsCritical", kHumanoid, 2, 1, 1, -1, 1, 868, 0, 115},
                      BloodCase{"YellowScratch", kBeast, 2, 1, 1, -1, 1, 0, 0, 111},
                      BloodCase{"GreenBig", kGreen, 2, 1, 5, -1, 1, 0, 0, 113},
                      BloodCase{"NoBloodWhateverTheBlow", kBloodless, 2, 3, 99, -1, 1, 0, 0, -1},
                      BloodCase{"WhiteIsStone", kStone, 2, 1, 1, -1, 1, 0, 0, 237},
                      BloodCase{"WoodSkinCritical", kHumanoid, 2, 3, 1, 1, 1, 0, 0, 239},
                      BloodCase{"WoodSkinCriticalAtLevelOne", kHumanoid, 1, 3, 1, 1, 1, 0, 0, 238},
                      BloodCase{"LevelOneIgnoresTheDamage", kHumanoid, 1, 1, 19, -1, 1, 0, 0, 109},
                      BloodCase{"LevelZeroTakesTheLowViolenceRow", kHumanoid, 0, 1, 5, -1, 1, 0, 0, 237},
                      BloodCase{"LevelZeroKeepsARowWithoutOne", kHumanoid, 0, 1, 1, -1, 1, 0, 0, 109},
                      BloodCase{"AttackTypeSevenIsLevelZero", kHumanoid, 2, 1, 5, -1, 7, 0, 0, 237}),
    [](const ::testing::TestParamInfo<BloodCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- Sprays ----

TEST_F(ImpactTest, SpraysFillThreeSlotsAndAFourthWaitsForOneToEnd)
{
    CQDCCreature* l_pStruck = MakeCreature(kTarget, Vector{0.0f, 0.0f, 0.0f});
    ASSERT_NO_FATAL_FAILURE(GiveBody(l_pStruck));
    // With 100 hit points a damage of 1 stays below a tenth, so the sprays use row 109, whose
    // impact lasts ten seconds. Row 112 would be over at once and the slots would never fill up.
    l_pStruck->GetStats()->m_nMaxHitPoints = 100;
    auto l_pData = Attack(1, 14);
    l_pData->m_nDamage = 1;
    // The count covers all live objects, the bodies included, so the test compares differences
    // only.
    const int32_t l_nBefore = Gob::CountLive();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l_pStruck->PlayImpactVisual(1, l_pData.get(), Vector{1.0f, 0.0f, 0.0f}, CTavString()), 1);
        ASSERT_NE(l_pStruck->m_apImpactModels[i], nullptr);
        // The spray is not entered in a scene on its own.
        EXPECT_EQ(l_pStruck->m_apImpactModels[i]->GetScene(), nullptr);
    }
    EXPECT_EQ(Gob::CountLive(), l_nBefore + 3);
    // The call still returns 1 although nothing is added, so the return value does not say that a
    // new spray was made.
    EXPECT_EQ(l_pStruck->PlayImpactVisual(1, l_pData.get(), Vector{1.0f, 0.0f, 0.0f}, CTavString()), 1);
    EXPECT_EQ(Gob::CountLive(), l_nBefore + 3) << "no fourth spray while three still play";

    // A spray whose impact is over gives its slot to the next.
    Gob* l_pFirst = l_pStruck->m_apImpactModels[0];
    // Twenty seconds are more than the ten of the impact animation, so the first spray is
    // finished. The next call replaces it and the count stays at three.
    l_pFirst->Update(20.0f);
    EXPECT_EQ(l_pStruck->PlayImpactVisual(1, l_pData.get(), Vector{1.0f, 0.0f, 0.0f}, CTavString()), 1);
    EXPECT_EQ(Gob::CountLive(), l_nBefore + 3);
    // Only a check for null: the old spray may have been deleted, so l_pFirst must not be used any
    // more, and the new spray could even have the same address.
    EXPECT_NE(l_pStruck->m_apImpactModels[0], nullptr);

    // Suppressed impacts and bloodless creatures show nothing.
    l_pStruck->m_anImpactState[5] = 1;
    EXPECT_EQ(l_pStruck->PlayImpactVisual(1, l_pData.get(), Vector{1.0f, 0.0f, 0.0f}, CTavString()), 0);
    CQDCCreature* l_pGhost = MakeCreature(kTarget + 7, Vector{0.0f, 0.0f, 0.0f}, kBloodless);
    EXPECT_EQ(l_pGhost->PlayImpactVisual(1, l_pData.get(), Vector{1.0f, 0.0f, 0.0f}, CTavString()), 0);
}

TEST_F(ImpactTest, TheSprayLeavesTowardsTheAttackerSweptAlongTheSwing)
{
    CQDCCreature* l_pStruck = MakeCreature(kTarget, Vector{0.0f, 0.0f, 0.0f});
    ASSERT_NO_FATAL_FAILURE(GiveBody(l_pStruck));
    l_pStruck->GetStats()->m_nMaxHitPoints = 100;
    Equip(l_pStruck, CQDCCreature::kSlotRightHand, kSword);
    auto l_pData = Attack(1, 14);
    l_pData->m_nDamage = 1;
    struct Turn {
        uint16_t m_nAnimation;
        Vector m_vDirection;
        float m_fZAngle;  // the turn about z before the tilt of a radian about x
    };
    // A quarter of pi, the extra angle by which a sideways swing turns the spray.
    const float l_fQuarter = 0.78539816f;
    // The direction (0, -1, 0) alone gives a turn of -2 quarters. Animation 200 sweeps it one
    // quarter further to -3 and animation 201 one quarter back to -1. Animation 0 adds nothing.
    const Turn l_turns[] = {{0, {1.0f, 0.0f, 0.0f}, 0.0f},
                            {0, {0.0f, -1.0f, 0.0f}, -2.0f * l_fQuarter},
                            {200, {0.0f, -1.0f, 0.0f}, -3.0f * l_fQuarter},
                            {201, {0.0f, -1.0f, 0.0f}, -1.0f * l_fQuarter}};
    for (const Turn& r_turn : l_turns) {
        // All slots are emptied so that the next spray lands in slot 0, which is the one examined.
        // The pointers must be set to null after the delete, or the creature would take the freed
        // sprays for live ones.
        for (Gob*& r_pSpray : l_pStruck->m_apImpactModels) {
            delete r_pSpray;
            r_pSpray = nullptr;
        }
        l_pStruck->m_nAnimation = r_turn.m_nAnimation;
        ASSERT_EQ(l_pStruck->PlayImpactVisual(1, l_pData.get(), r_turn.m_vDirection, CTavString()), 1);
        // A quaternion holds half the angle, so the tilt of one radian appears as 0.5. The turn
        // about z stands on the left of the product and is therefore applied after the tilt.
        const Quaternion l_expected =
            Quaternion{std::cos(r_turn.m_fZAngle / 2.0f), 0.0f, 0.0f, std::sin(r_turn.m_fZAngle / 2.0f)} *
            Quaternion{std::cos(0.5f), std::sin(0.5f), 0.0f, 0.0f};
        const Quaternion l_actual = l_pStruck->m_apImpactModels[0]->GetOrientation();
        // A quaternion and its negative describe the same rotation, so the absolute value of the
        // dot product is compared with 1.
        EXPECT_NEAR(std::fabs(QuaternionDot(l_actual, l_expected)), 1.0f, 1e-4f) << "animation " << r_turn.m_nAnimation;
    }
}

TEST_F(ImpactTest, AParrySparkFliesWhereTheWeaponMeetsTheDefender)
{
    CQDCCreature* l_pAttacker = MakeCreature(kAttacker, Vector{0.0f, 0.0f, 0.0f});
    l_pAttacker->SetArea(Area());
    // Result 0 asks for a parry spark. It needs no attack data and takes the defender from the
    // creature's facing target, so null is passed here.
    EXPECT_EQ(l_pAttacker->PlayImpactVisual(0, nullptr, Vector{}, CTavString()), 0) << "no look-at target";
    CQDCCreature* l_pDefender = MakeCreature(kTarget, Vector{2.0f, 0.0f, 0.0f}, kBeast);
    l_pAttacker->m_oidFacingTarget = kTarget;
    EXPECT_EQ(l_pAttacker->PlayImpactVisual(0, nullptr, Vector{}, CTavString()), 0) << "a model without impact node";
    // The body is given only now, because the call before it had to run with a model that has no
    // impact node.
    ASSERT_NO_FATAL_FAILURE(GiveBody(l_pAttacker));
    // Counted after the refused calls and just before the one that works, so the differences
    // belong to that one spark.
    const size_t l_nEffects = Area()->m_aEffects.size();
    const int32_t l_nObjects = AIList().GetCount();
    EXPECT_EQ(l_pAttacker->PlayImpactVisual(0, nullptr, Vector{}, CTavString()), 1);
    ASSERT_EQ(Area()->m_aEffects.size(), l_nEffects + 1);
    EXPECT_EQ(AIList().GetCount(), l_nObjects + 1) << "one spark object, the area's own";
    // Taken after the spark was added, since a growing vector can move its elements and leave an
    // older reference dangling.
    const CQDCAreaEffect& r_spark = Area()->m_aEffects.back();
    // The beast's personal space of 1.0 in front of it along the attacker's facing, at the node's height.
    EXPECT_EQ(r_spark.m_nEffect, 118);
    // The defender stands at x = 2 and its personal space is 1.0, so the spark is at 2 - 1 = 1.
    // The height 1 is that of the body's impact node, with the attacker standing at 0.
    EXPECT_NEAR(r_spark.m_fX, 1.0f, 1e-5f);
    EXPECT_NEAR(r_spark.m_fY, 0.0f, 1e-5f);
    EXPECT_NEAR(r_spark.m_fZ, 1.0f, 1e-5f);
    (void)l_pDefender;
}

// ---- Sounds ----

struct SoundCase {
    const char* m_pName;
    // The attacker's animation; it decides which column of the appearance's sound set is read.
    uint16_t m_nSwing;
    uint16_t m_nTargetAppearance;
    uint8_t m_nResult;
    // The target's animation. It shows whether the target is really parrying, which the attack's
    // result alone does not settle.
    uint16_t m_nTargetAnimation;
    int m_nSkinFlag;
    uint32_t m_nChestStatus;  // 0: no chest item
    // The numbers that the random source hands out in turn. A draw of 0 or 1 picks the variant at
    // the end of the column name, such as "flesh0" or "flesh1".
    std::vector<int> m_draws;
    // The expected names in the order they are played.
    std::vector<std::string> m_sounds;
};
void PrintTo(const SoundCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class HitSounds : public ImpactTest, public ::testing::WithParamInterface<SoundCase> {};

// The humanoid attacker holds a sword of material row 7 in its right hand.
TEST_P(HitSounds, TheSwingTheWeaponAndTheStruckMaterialNameTheSound)
{
    const SoundCase& l_case = GetParam();
    CQDCCreature* l_pAttacker = MakeCreature(kAttacker, Vector{0.0f, 0.0f, 0.0f});
    Equip(l_pAttacker, CQDCCreature::kSlotRightHand, kSword);
    CQDCCreature* l_pTarget = MakeCreature(kTarget, Vector{1.0f, 0.0f, 0.0f}, l_case.m_nTargetAppearance);
    l_pAttacker->m_nAnimation = l_case.m_nSwing;
    l_pTarget->m_nAnimation = l_case.m_nTargetAnimation;
    if (l_case.m_nSkinFlag >= 0) {
        l_pTarget->m_anImpactState[l_case.m_nSkinFlag] = 1;
    }
    // A status of 0 stands for no chest item at all, so nothing is equipped then.
    if (l_case.m_nChestStatus != 0) {
        Equip(l_pTarget, 2, kChest)->m_nStatus = l_case.m_nChestStatus;
    }
    // The draws are set just before the call under test, so that equipping and creating the
    // creatures cannot use them up.
    m_draws.m_draws.assign(l_case.m_draws.begin(), l_case.m_draws.end());
    EXPECT_EQ(l_pAttacker->PlayCombatSound(*Attack(l_case.m_nResult, 14), 0), 1);
    EXPECT_EQ(TakeSounds(), l_case.m_sounds);
}

// Swing 200 reads the left cell (row 1), 201 the right one (2), 205 reach (19), and 202 finds 0
// and falls back to the sword's row 7. A critical adds its own sound before the strike and has one
// variant only, so the single draw 1 goes to "flesh1". Results 2 and 4 differ here in the target's
// animation: with 206 the blow ends at the parry sound, with 0 it strikes.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitSounds,
    ::testing::Values(SoundCase{"LeftSlashOnCloth", 200, kHumanoid, 1, 0, -1, 0, {0}, {"r1flesh0"}},
                      SoundCase{"RightCritical", 201, kHumanoid, 3, 0, -1, 0, {1}, {"r2critical0", "r2flesh1"}},
                      SoundCase{"ParriedStopsAtTheParry", 200, kHumanoid, 2, 206, -1, 0, {0}, {"r1parry0"}},
                      SoundCase{"DeflectedWithoutParryStrikes", 200, kHumanoid, 4, 0, -1, 0, {0}, {"r1flesh0"}},
                      SoundCase{"StabOfTheWeaponsMaterial", 202, kHumanoid, 1, 0, -1, 0, {0}, {"r7flesh0"}},
                      SoundCase{
                          "ReachWhistlesAndStrikes", 205, kHumanoid, 1, 0, -1, 0, {0, 1}, {"r19miss0", "r19flesh1"}},
                      SoundCase{"OnLeather", 200, kBeast, 1, 0, -1, 0, {0}, {"r1leather0"}},
                      SoundCase{"ACustomSoundForEveryBlow", 200, kStone, 1, 0, -1, 0, {0}, {"cb_golemhit"}},
                      SoundCase{"WoodSkin", 200, kHumanoid, 1, 0, 1, 0, {1}, {"r1wood1"}},
                      SoundCase{"StoneSkin", 200, kHumanoid, 1, 0, 3, 0, {0}, {"r1stone0"}},
                      SoundCase{"PlateByTheChest", 201, kHumanoid, 1, 0, -1, 2, {0}, {"r2plate0"}}),
    [](const ::testing::TestParamInfo<SoundCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ImpactTest, DoorsAndPlaceablesSoundOfTheirOwnMaterial)
{
    CQDCCreature* l_pAttacker = MakeCreature(kAttacker, Vector{0.0f, 0.0f, 0.0f});
    // The left slash again, so every expected name begins with "r1" and the rest depends on the
    // target alone.
    l_pAttacker->m_nAnimation = 200;
    CQDCDoor* l_pIron = Make<CQDCDoor>(kTarget);
    l_pIron->m_nAppearance = 1;
    CQDCDoor* l_pWooden = Make<CQDCDoor>(kTarget + 1);
    // This door is described by its generic type: row 1 of the generic doors has SoundAppType 1,
    // which is wood. The iron door above goes through the door types instead.
    l_pWooden->m_nGenericType = 1;
    CQDCPlaceable* l_pCrate = Make<CQDCPlaceable>(kTarget + 2);
    l_pCrate->m_nAppearance = 1;
    const std::pair<uint32_t, const char*> l_targets[] = {
        {kTarget, "r1metal0"}, {kTarget + 1, "r1wood0"}, {kTarget + 2, "r1wood0"}};
    for (const auto& [l_oidTarget, l_pSound] : l_targets) {
        // Set again for each target, since each sound uses up its draw.
        m_draws.m_draws = {0};
        auto l_pData = Attack(1, 14);
        l_pData->m_oidTarget = l_oidTarget;
        EXPECT_EQ(l_pAttacker->PlayCombatSound(*l_pData, 0), 1);
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{l_pSound});
    }
    // A target that is gone: no decision at all.
    auto l_pGone = Attack(1, 14);
    // No object has this id. The return value 0 sets this apart from a blow that was handled,
    // which returns 1.
    l_pGone->m_oidTarget = 0x80000999u;
    EXPECT_EQ(l_pAttacker->PlayCombatSound(*l_pGone, 0), 0);
    EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(ImpactTest, MissesWhistleOnceARoundAfterADelayWithinTheSwing)
{
    CQDCCreature* l_pAttacker = MakeCreature(kAttacker, Vector{0.0f, 0.0f, 2.0f});
    CQDCCreature* l_pTarget = MakeCreature(kTarget, Vector{1.0f, 0.0f, 0.0f});
    // The round's first attack: a miss whistles after a quarter of its duration and a draw more.
    m_draws.m_draws = {37, 1};
    EXPECT_EQ(l_pAttacker->PlayCombatSound(*Attack(2, 12, 400), 1), 1);
    ASSERT_EQ(GetPlayedClientSounds().size(), 1u);
    const CQDCPlayedSound& r_miss = GetPlayedClientSounds()[0];
    EXPECT_STREQ(r_miss.m_cName.GetResRefStr().CStr(), "r4miss1");
    EXPECT_EQ(r_miss.m_nDelay, 137u);
    EXPECT_EQ(r_miss.m_nGroup, 13);
    // The attacker stands at z = 2, so the whistle comes from 1.5 above its position.
    EXPECT_FLOAT_EQ(r_miss.m_vPosition.z, 3.5f);
    // The reference r_miss points into this list and must not be used after it is cleared.
    ClearPlayedClientSounds();
    // A duration of 3 has no quarter to wait.
    m_draws.m_draws = {0};
    // The division is in whole numbers, so 3 / 4 gives 0 and the whistle has no delay.
    l_pAttacker->PlayCombatSound(*Attack(2, 12, 3), 1);
    ASSERT_EQ(GetPlayedClientSounds().size(), 1u);
    EXPECT_EQ(GetPlayedClientSounds()[0].m_nDelay, 0u);
    EXPECT_STREQ(GetPlayedClientSounds()[0].m_cName.GetResRefStr().CStr(), "r4miss0");
    ClearPlayedClientSounds();
    // Hits, attacks without outcome and misses the target parries are silent at the round's start.
    for (const uint8_t l_nResult : {uint8_t{1}, uint8_t{3}, uint8_t{0}}) {
        // The second argument is 1 at the start of a round and 0 when the blow lands. A hit is
        // heard at its landing, so it makes no sound here.
        l_pAttacker->PlayCombatSound(*Attack(l_nResult, 14), 1);
    }
    // With this animation the target counts as parrying, so the miss that whistled above is now
    // silent.
    l_pTarget->m_nAnimation = 262;
    l_pAttacker->PlayCombatSound(*Attack(2, 12), 1);
    EXPECT_TRUE(TakeSounds().empty());
    // A missile whistles whatever its outcome; without a miss row the weapon's material row does.
    auto l_pArrow = Attack(1, 14, 0);
    // The result is 1, a hit, and the round flag is 0; the whistle that follows therefore comes
    // from this ranged mark.
    l_pArrow->m_bRanged = 1;
    m_draws.m_draws = {0};
    l_pAttacker->PlayCombatSound(*l_pArrow, 0);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"r4miss0"});
    // The beast's row has an empty MissIndex, so the sword equipped below supplies the row: 7, and
    // with the draw 1 "r7miss1".
    l_pAttacker->m_nAppearanceType = kBeast;
    Equip(l_pAttacker, CQDCCreature::kSlotRightHand, kSword);
    m_draws.m_draws = {1};
    l_pAttacker->PlayCombatSound(*l_pArrow, 0);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"r7miss1"});
}

// ---- The hit event ----

TEST_F(ImpactTest, TheHitEventSoundsBleedsAndHandsOnTheRestOfTheRound)
{
    CQDCCreature* l_pAttacker = MakeCreature(kAttacker, Vector{0.0f, 0.0f, 0.0f});
    l_pAttacker->m_nAnimation = 200;
    CQDCCreature* l_pTarget = MakeCreature(kTarget, Vector{1.0f, 0.0f, 0.0f});
    ASSERT_NO_FATAL_FAILURE(GiveBody(l_pTarget));
    // Damage 3 is below a tenth of 100, which gives the long-lived spray of row 109. It is still
    // in its slot when the test looks.
    l_pTarget->GetStats()->m_nMaxHitPoints = 100;
    // A hit on a standing target: its weapon sound, the target's reaction and its blood.
    auto l_pHit = Attack(1, 214);
    l_pHit->m_nDamage = 3;
    m_draws.m_draws = {0, 1};
    l_pAttacker->OnHit(l_pHit.get());
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"r1flesh0"});
    ASSERT_EQ(l_pTarget->GetQueueCount(), 1);
    // The reaction played is the animation number carried by the attack itself.
    EXPECT_EQ(l_pTarget->GetQueueEntry(0).m_nAnimation, 214);
    EXPECT_NE(l_pTarget->m_apImpactModels[0], nullptr);

    // A parried blow with more to come: the parry's sound, and the next attack queued with its
    // whistle, the chain handed on whole.
    l_pTarget->ClearAnimationQueue();
    l_pTarget->m_nAnimation = 207;
    auto l_pParried = Attack(2, 207);
    // Each attack owns the next through a plain pointer, so release() hands it over. Keeping a
    // unique_ptr as well would free it twice.
    l_pParried->m_pNext = Attack(2, 12, 400).release();
    l_pParried->m_pNext->m_pNext = Attack(1, 14).release();
    m_draws.m_draws = {1, 1, 1, 1};
    l_pAttacker->OnHit(l_pParried.get());
    // The rest of the chain now belongs to the queue entry. The link must be cut here, or
    // l_pParried would free attacks that the queue still uses.
    EXPECT_EQ(l_pParried->m_pNext, nullptr);
    const std::vector<std::string> l_sounds = TakeSounds();
    ASSERT_FALSE(l_sounds.empty());
    // Only the first sound is checked; the whistle of the next attack may follow it in the list.
    EXPECT_EQ(l_sounds[0], "r1parry0");
    ASSERT_GE(l_pAttacker->GetQueueCount(), 1);
    const CQDCAnimQueueEntry& r_next = l_pAttacker->GetQueueEntry(0);
    ASSERT_NE(r_next.m_pData, nullptr);
    // The duration 400 was given to the second attack alone, so it identifies which one was
    // queued. The third must still hang behind it.
    EXPECT_EQ(r_next.m_pData->m_nDuration, 400);
    ASSERT_NE(r_next.m_pData->m_pNext, nullptr);

    // An attacker that has left the client: nothing at all.
    auto l_pStray = Attack(1, 214);
    // The event is still called on a creature that exists. It is the attacker's id in the data
    // that finds no object, so that id decides and not the creature receiving the call.
    l_pStray->m_oidAttacker = 0x80000998u;
    l_pTarget->ClearAnimationQueue();
    l_pTarget->m_nAnimation = 0;
    l_pAttacker->OnHit(l_pStray.get());
    EXPECT_TRUE(TakeSounds().empty());
    // The target does exist and its queue was cleared above, so an entry here would mean that it
    // reacted to a blow without an attacker.
    EXPECT_EQ(l_pTarget->GetQueueCount(), 0);
}

}  // namespace
}  // namespace qdv::test::combat
