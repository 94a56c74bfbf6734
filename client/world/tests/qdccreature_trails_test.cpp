// The swing's light: the trail of a three-part weapon switched by the blur events and coloured by
// the special attack, the glow of unarmed special attacks on the striking limb, and the monk eyes by
// race, gender, alignment and level.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "combatfixture.h"

namespace qdv::test::combat {
namespace {

constexpr uint8_t kMonk = 5;
// MakeMonk adds this feat only when asked. The eye cases leave it out and still expect eyes, so
// the eyes do not depend on it.
constexpr uint16_t kUnarmedSpecials = 213;

// Works on real model files: a body whose nodes carry the limb names, and effects that each have
// an "impact" and a "cessation" animation, which Plays looks for to tell a started effect from an
// ending one.
class TrailTest : public CombatTest {
protected:
    TrailTest()
    {
        // Node names and offsets of the limbs a glow can hang from. A name missing here would
        // leave the body without the node that a glow case counts on.
        const std::vector<std::pair<std::string, std::string>> l_limbs = {{"rhand", "0.3 0 1"},
                                                                          {"lhand", "-0.3 0 1"},
                                                                          {"rfoot_g", "0.2 0 0"},
                                                                          {"lfoot_g", "-0.2 0 0"},
                                                                          {"head_g", "0 0 1.8"}};
        EXPECT_TRUE(m_install.WriteFile("cb_fighter.mdl", EffectModelText("cb_fighter", l_limbs, {})));
        for (const char* l_pName :
             {"vcm_monkki", "vcm_monkstun", "vcm_monkquiv", "wswss_mb", "vfx_monkeyes", "vfx_monkeyesof",
              "vfx_monkeyesd01", "vfx_monkeyesaf02", "vfx_monkeyesg02", "vfx_monkeyesg01"}) {
            const std::string l_sText = EffectModelText(l_pName, {}, {{"impact", 1.0f}, {"cessation", 1.0f}});
            EXPECT_TRUE(m_install.WriteFile(std::string(l_pName) + ".mdl", l_sText));
            EXPECT_TRUE(m_install.WriteFile("override/" + std::string(l_pName) + ".mdl", l_sText));
        }
        // Comes after the last file is written, so that the resource manager looks at the override
        // directory when every effect is already in it.
        m_pResMan->UpdateResourceDirectory("OVERRIDE:");
    }
    // A creature with an engine body that has the limbs, facing +x.
    CQDCCreature* MakeFighter()
    {
        CQDCCreature* l_pCreature = MakeCreature(kAttacker, Vector{0.0f, 0.0f, 0.0f});
        // Puts an engine-backed model in place, because the tests ask for real part objects and
        // for what is attached to them.
        l_pCreature->m_pModel = std::make_unique<CQDCAnimBase>();
        // Part 255 is the body. GetPartObject(255) fetches it again later, when a test checks what
        // hangs on it.
        EXPECT_EQ(l_pCreature->m_pModel->LoadModel(CResRef("cb_fighter"), 255), 1);
        l_pCreature->m_pModel->m_nModelType = 1;
        return l_pCreature;
    }
    // Turns the creature into a single-class monk by writing class slot 0. The feat is appended
    // without looking for an earlier one, so a second call with true would list it twice.
    static void MakeMonk(CQDCCreature* a_pCreature, uint8_t a_nLevel, bool a_bUnarmedSpecials)
    {
        CQDCCreatureStatsFull* l_pStats = a_pCreature->GetStats();
        l_pStats->m_nNumClasses = 1;
        l_pStats->SetClassId(0, kMonk);
        l_pStats->SetClassLevelValue(0, a_nLevel);
        if (a_bUnarmedSpecials) {
            l_pStats->m_aFeats.push_back(kUnarmedSpecials);
        }
    }
    // A null object counts as not playing, so a visual that was never made fails the expectation
    // instead of crashing the test.
    static bool Plays(Gob* a_pObject, const char* a_pAnimation)
    {
        return a_pObject != nullptr && a_pObject->GetAnimationTime(a_pAnimation, nullptr, nullptr) != nullptr;
    }
    // A negative index means not attached. Unlike Plays, this dereferences its first argument, so
    // the body has to be loaded before the call.
    static bool HangsOn(Gob* a_pBody, Gob* a_pObject) { return a_pBody->m_attached.IndexOf(a_pObject) >= 0; }
};

// ---- Weapon trails ----

TEST_F(TrailTest, AThreePartWeaponTrailsOnceAndTakesTheSpecialAttacksColour)
{
    CQDCCreature* l_pFighter = MakeFighter();
    CQDCItem* l_pSword = Equip(l_pFighter, CQDCCreature::kSlotRightHand, kSword);
    // Set before the trail starts, because the colour is taken at the start: attack 6 must give
    // the shift 1, 0, 0, which is pure red.
    l_pFighter->m_nSpecialAttack = 6;
    l_pFighter->SetWeaponTrail(1);
    ASSERT_NE(l_pSword->GetAnimBase(), nullptr);
    // The trail piece is loaded as part 251 of the weapon's own model, not of the creature's.
    Gob* l_pTrail = l_pSword->GetAnimBase()->GetPartObject(251);
    ASSERT_NE(l_pTrail, nullptr) << "the trail piece was not loaded";
    EXPECT_EQ(l_pFighter->IsWeaponTrailActive(), 1);
    EXPECT_EQ(l_pFighter->m_bTrailColorSet, 1);
    EXPECT_FLOAT_EQ(l_pTrail->m_aColorShift[0], 1.0f);
    EXPECT_FLOAT_EQ(l_pTrail->m_aColorShift[1], 0.0f);
    EXPECT_FLOAT_EQ(l_pTrail->m_aColorShift[2], 0.0f);

    // A second start changes nothing: the piece taken away stays away.
    l_pSword->UnloadModelPart(251);
    // With the trail already active, this call must return without loading anything. The piece
    // unloaded by hand just before shows it: a repeated load would bring part 251 back.
    l_pFighter->SetWeaponTrail(1);
    EXPECT_EQ(l_pSword->GetAnimBase()->GetPartObject(251), nullptr);

    // Puts the piece back by hand so that the stop has something to unload. Otherwise the null
    // check below would pass even if the stop removed nothing.
    l_pSword->LoadModel(CResRef("wswss_mb"), 251);
    l_pFighter->SetWeaponTrail(0);
    EXPECT_EQ(l_pSword->GetAnimBase()->GetPartObject(251), nullptr);
    EXPECT_EQ(l_pFighter->m_bTrailColorSet, 0);
    // Stopping also clears the special attack, so the next swing does not inherit this one's
    // colour.
    EXPECT_EQ(l_pFighter->m_nSpecialAttack, 0);
    EXPECT_EQ(l_pFighter->IsWeaponTrailActive(), 0);
}

TEST_F(TrailTest, OtherWeaponsNeverTrailAndAnElementalBladeKeepsItsState)
{
    CQDCCreature* l_pFighter = MakeFighter();
    CQDCItem* l_pSpear = Equip(l_pFighter, CQDCCreature::kSlotRightHand, kSpear);
    l_pFighter->SetWeaponTrail(1);
    // The trail state goes active although the spear has no piece to show: state and model are
    // separate results of the same call.
    EXPECT_EQ(l_pFighter->IsWeaponTrailActive(), 1);
    EXPECT_EQ(l_pSpear->GetAnimBase(), nullptr) << "a one-part weapon got a trail model";
    // Ends the spear's trail first. A state left active would make the next start a repeated one,
    // and the check for 0 further down would fail.
    l_pFighter->SetWeaponTrail(0);

    l_pFighter->SetItemInSlot(CQDCCreature::kSlotRightHand, QD_OBJECT_INVALID);
    CQDCItem* l_pSword = Equip(l_pFighter, CQDCCreature::kSlotRightHand, kSword);
    // With effect type 4 on the blade the start is refused altogether: unlike with the spear, even
    // the state stays 0.
    l_pSword->m_nEffectType = 4;
    l_pFighter->SetWeaponTrail(1);
    EXPECT_EQ(l_pFighter->IsWeaponTrailActive(), 0);
    EXPECT_EQ(l_pSword->GetAnimBase(), nullptr);
}

// ---- Unarmed special attacks ----

struct GlowCase {
    // One swing of a creature with empty hands, and the glow it should bring.
    const char* m_pName;
    bool m_bMonk;
    uint16_t m_nSpecialAttack;
    // The animation number playing when the trail starts; it decides which limb carries the glow.
    uint16_t m_nSwing;
    int m_nVisual;  // -1 none
    // Null means the glow still plays but is attached to nothing. The test asks whether the glow
    // hangs on the body, not from which node.
    const char* m_pLimb;
};
// Lets the test framework print the case's name in a failure message instead of the raw bytes of
// the struct.
void PrintTo(const GlowCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class UnarmedGlows : public TrailTest, public ::testing::WithParamInterface<GlowCase> {};

TEST_P(UnarmedGlows, TheStrikingLimbGlowsWhileTheSwingTrails)
{
    const GlowCase& l_case = GetParam();
    CQDCCreature* l_pFighter = MakeFighter();
    if (l_case.m_bMonk) {
        // Level 5 with the feat. The stunning fist case skips this and still expects its glow, so
        // that visual needs neither the class nor the feat.
        MakeMonk(l_pFighter, 5, true);
    }
    // Animation and special attack both have to be in place before SetWeaponTrail(1), which picks
    // the visual and the limb from them.
    l_pFighter->m_nAnimation = l_case.m_nSwing;
    l_pFighter->m_nSpecialAttack = l_case.m_nSpecialAttack;
    l_pFighter->SetWeaponTrail(1);
    EXPECT_EQ(l_pFighter->IsWeaponTrailActive(), 1);
    for (int i = 0; i < CQDCCreature::kSpecialAttackVisuals; ++i) {
        // Visual 0 brings visual 1 along, so a case with 0 wants slots 0 and 1 filled. A case with
        // 2 wants slot 2 alone, and with -1 no index matches, so every slot must be empty.
        const bool l_bWanted = l_case.m_nVisual == i || (l_case.m_nVisual == 0 && i == 1);
        EXPECT_EQ(l_pFighter->m_apSpecialAttackVisuals[i] != nullptr, l_bWanted) << "visual " << i;
    }
    // Leaves before -1 could be used as an array index.
    if (l_case.m_nVisual < 0) {
        return;
    }
    Gob* l_pGlow = l_pFighter->m_apSpecialAttackVisuals[l_case.m_nVisual];
    Gob* l_pBody = l_pFighter->GetPartObject(255);
    EXPECT_TRUE(Plays(l_pGlow, "impact"));
    EXPECT_EQ(HangsOn(l_pBody, l_pGlow), l_case.m_pLimb != nullptr);
    l_pFighter->SetWeaponTrail(0);
    // The stop does not delete the glow at once: the same object plays its ending, so the pointer
    // fetched before the stop is still good here.
    EXPECT_TRUE(Plays(l_pGlow, "cessation"));
    EXPECT_EQ(l_pFighter->m_nSpecialAttack, 0);
}

// Special attack 0 on a monk with the feat gives visual 0, attack 39 gives 2 and attack 296 gives
// 3. Swing 200 points to the right hand and 201 to the left; animation 1 is no known strike and
// leaves the glow unattached.
INSTANTIATE_TEST_SUITE_P(Cases, UnarmedGlows,
                         ::testing::Values(GlowCase{"KiStrikeOfARightSlash", true, 0, 200, 0, "rhand"},
                                           GlowCase{"KiStrikeOfALeftSlash", true, 0, 201, 0, "lhand"},
                                           GlowCase{"KiStrikeOfALeftKick", true, 0, 263, 0, "rfoot_g"},
                                           GlowCase{"KiStrikeOfAReach", true, 0, 205, 0, "lfoot_g"},
                                           GlowCase{"KiStrikeOfAnotherAnimationHangsNowhere", true, 0, 1, 0, nullptr},
                                           GlowCase{"StunningFistOfAnyone", false, 39, 202, 2, "rhand"},
                                           GlowCase{"QuiveringPalm", true, 296, 204, 3, "rfoot_g"},
                                           GlowCase{"NoMonkNoGlow", false, 0, 200, -1, nullptr}),
                         [](const ::testing::TestParamInfo<GlowCase>& a_info) {
                             // The framework builds the test's name from this, so case names must
                             // be unique and made of letters, digits or underscores.
                             return std::string(a_info.param.m_pName);
                         });

// ---- Monk visuals ----

struct EyesCase {
    const char* m_pName;
    uint16_t m_nAppearance;
    uint8_t m_nGender;
    // Higher is better: 70 and 80 pick models ending in 01, while 31 and 50 pick those ending in
    // 02.
    uint8_t m_nGoodEvil;
    uint8_t m_nLevel;
    const char* m_pModel;  // null: no eyes
};
void PrintTo(const EyesCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class MonkEyes : public TrailTest, public ::testing::WithParamInterface<EyesCase> {};

TEST_P(MonkEyes, RaceGenderAndAlignmentChooseTheEyesFromLevelTwenty)
{
    const EyesCase& l_case = GetParam();
    CQDCCreature* l_pMonk = MakeFighter();
    // The level has to be set before UpdateMonkVisuals, as do the appearance, gender and alignment
    // below: one call reads them all.
    MakeMonk(l_pMonk, l_case.m_nLevel, false);
    l_pMonk->m_nAppearanceType = l_case.m_nAppearance;
    l_pMonk->m_appearance.m_nGender = l_case.m_nGender;
    l_pMonk->GetStats()->m_nGoodEvil = l_case.m_nGoodEvil;
    l_pMonk->UpdateMonkVisuals();
    if (l_case.m_pModel == nullptr) {
        EXPECT_EQ(l_pMonk->m_pMonkEyesVisual, nullptr);
        return;
    }
    ASSERT_NE(l_pMonk->m_pMonkEyesVisual, nullptr);
    EXPECT_STREQ(l_pMonk->m_pMonkEyesVisual->GetModelName(), l_case.m_pModel);
    EXPECT_TRUE(HangsOn(l_pMonk->GetPartObject(255), l_pMonk->m_pMonkEyesVisual));
    EXPECT_TRUE(Plays(l_pMonk->m_pMonkEyesVisual, "impact"));
}

// Level 19 gives nothing while 20 and 25 do, which pins the threshold. Appearance 5 changes model
// with gender alone, and appearance 7 gets no eyes even at level 20.
INSTANTIATE_TEST_SUITE_P(Cases, MonkEyes,
                         ::testing::Values(EyesCase{"HalfOrcFemale", 5, 1, 10, 20, "vfx_monkeyesof"},
                                           EyesCase{"HalfOrcMale", 5, 0, 10, 20, "vfx_monkeyes"},
                                           EyesCase{"GoodDwarf", 0, 0, 70, 20, "vfx_monkeyesd01"},
                                           EyesCase{"NeutralHalflingFemale", 3, 1, 31, 25, "vfx_monkeyesaf02"},
                                           EyesCase{"LevelNineteenHasNone", 5, 0, 10, 19, nullptr},
                                           EyesCase{"NoPlayerRaceHasNone", 7, 0, 10, 20, nullptr}),
                         [](const ::testing::TestParamInfo<EyesCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

// Runs eyes and ki strikes through one periodic check: first both are set up by a direct call,
// then alignment and weapon kind change together and the frame has to notice both.
TEST_F(TrailTest, TheSixSecondCheckFollowsAlignmentAndWeaponKind)
{
    CQDCCreature* l_pMonk = MakeFighter();
    MakeMonk(l_pMonk, 20, true);
    l_pMonk->m_nAppearanceType = 2;
    l_pMonk->m_appearance.m_nGender = 0;
    l_pMonk->m_appearance.m_nPhenotype = 2;
    l_pMonk->GetStats()->m_nGoodEvil = 50;
    // The weapon kind is written straight to the model, so the creature counts as unarmed or armed
    // without an item being equipped.
    l_pMonk->m_pModel->m_nWeaponKind = CQDCAnimBase::kWeaponUnarmed;
    l_pMonk->UpdateMonkVisuals();
    ASSERT_NE(l_pMonk->m_pMonkEyesVisual, nullptr);
    EXPECT_STREQ(l_pMonk->m_pMonkEyesVisual->GetModelName(), "vfx_monkeyesg02");
    // Appearance 2 scales a male's helmet by nothing in the fixture: 1.0, and 0.13 more for phenotype 2.
    EXPECT_FLOAT_EQ(l_pMonk->m_pMonkEyesVisual->GetScale(), 1.13f);
    ASSERT_NE(l_pMonk->m_apSpecialAttackVisuals[0], nullptr) << "unarmed, the ki strikes wait on the creature";

    // Turned good: the eyes change at the next check, not before.
    l_pMonk->GetStats()->m_nGoodEvil = 80;
    l_pMonk->m_pModel->m_nWeaponKind = CQDCAnimBase::kWeaponOneHanded;
    // Restarts the countdown and moves the last update to the present, so that the steps below
    // count from here: 5000 ms is one second short of the check, and 1000 more reaches it.
    l_pMonk->m_nMonkCheckCountdown = CQDCCreature::kMonkCheckInterval;
    l_pMonk->SetLastUpdateTime(l_pMonk->m_nWorldDay, l_pMonk->m_nWorldTime);
    Advance(5000);
    l_pMonk->AIUpdate();
    EXPECT_STREQ(l_pMonk->m_pMonkEyesVisual->GetModelName(), "vfx_monkeyesg02");
    Advance(1000);
    l_pMonk->AIUpdate();
    // Checked and read afresh, because the check swaps the eyes for another model and an earlier
    // pointer could be stale.
    ASSERT_NE(l_pMonk->m_pMonkEyesVisual, nullptr);
    EXPECT_STREQ(l_pMonk->m_pMonkEyesVisual->GetModelName(), "vfx_monkeyesg01");
    // The kind flags follow the model shown: entry 1 goes with the 01 eyes and entry 2 with the 02
    // eyes, so the old flag must have been dropped in the swap.
    EXPECT_EQ(l_pMonk->m_abMonkEyesKind[1], 1);
    EXPECT_EQ(l_pMonk->m_abMonkEyesKind[2], 0);
    EXPECT_TRUE(Plays(l_pMonk->m_apSpecialAttackVisuals[0], "cessation")) << "armed, the ki strikes end";

    l_pMonk->RemoveMonkEyes();
    EXPECT_EQ(l_pMonk->m_pMonkEyesVisual, nullptr);
    // The flag has to go with the object, or a later check could take the eyes for still present.
    EXPECT_EQ(l_pMonk->m_abMonkEyesKind[1], 0);
}

}  // namespace
}  // namespace qdv::test::combat
