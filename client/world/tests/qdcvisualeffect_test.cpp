// One visual effect record: what it takes from its row (models by quality, violence and size,
// programmatic ids), how its phases and linger run, its sounds, and rows from outside the table.
#include <gtest/gtest.h>

#include <cstring>

#include "clientapp/clientsound.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcplaceable.h"
#include "visualeffectfixture.h"

namespace qdv::test {
namespace qdcvisualeffect_test {

using VisualEffectRecord = VisualEffectTest;

// These are row numbers of the effects table and the keys of the map that Rows() builds. A new row
// needs a number of its own, or it would write into the columns of another. The number of
// kProgOutside also stands as "row 31" in the log texts expected below, so renumbering it means
// changing those strings too.
constexpr int kOnlyM = 20;
constexpr int kMAndL = 21;
constexpr int kAllSizes = 22;
constexpr int kGroundAndProg = 23;
constexpr int kNoImpact = 24;
constexpr int kLowStandIns = 25;
constexpr int kViolent = 26;
constexpr int kGentle = 27;
constexpr int kViolentOutside = 28;
constexpr int kSounds = 29;
constexpr int kLights = 30;
constexpr int kProgOutside = 31;
constexpr int kShortShake = 32;
constexpr int kLongShake = 33;
constexpr int kTintShake = 34;

// Builds the table that the tests here load through LoadRules. Indexing the map creates a row with
// default columns, and the code then sets just the columns a case needs. Several tests share these
// rows, so a column added for one test also changes what the others see; a test that needs
// something special, as for row 999, adds it to its own copy.
std::map<int, EffectRow> Rows()
{
    std::map<int, EffectRow> l_rows;
    l_rows[kOnlyM].m_sRootM = "fx_m";
    for (int l_nRow : {kMAndL, kAllSizes, kGroundAndProg, kLowStandIns}) {
        l_rows[l_nRow].m_sRootM = "fx_m";
    }
    l_rows[kMAndL].m_sRootL = "fx_l";
    l_rows[kAllSizes].m_sRootL = "fx_l";
    l_rows[kAllSizes].m_sRootH = "fx_h";
    // This row has a ground model as well as three programmatic ids, so that the size of the
    // target decides which of the two an effect shows. The ids run on without a gap because the
    // test expects 200 + i in place i.
    l_rows[kGroundAndProg].m_sProgImpact = "200";
    l_rows[kGroundAndProg].m_sProgDuration = "201";
    l_rows[kGroundAndProg].m_sProgCessation = "202";
    l_rows[kNoImpact].m_sImpact = "fx_noimp";
    for (int l_nRow : {kLowStandIns, kViolent, kViolentOutside, kSounds}) {
        l_rows[l_nRow].m_sImpact = "fx_ces";
    }
    l_rows[kLowStandIns].m_sLowQuality = "fx_low";
    // The low-violence column holds a row number as text, not a model name: row 26 points to row
    // 27, whose impact model "fx_h" then stands in for "fx_ces".
    l_rows[kViolent].m_sLowViolence = std::to_string(kGentle);
    l_rows[kGentle].m_sImpact = "fx_h";
    l_rows[kViolentOutside].m_sLowViolence = "5000";
    l_rows[kSounds].m_sSoundImpact = "vs_on";
    l_rows[kSounds].m_sSoundDuration = "vs_loop";
    l_rows[kSounds].m_sSoundCessation = "vs_off";
    l_rows[kLights].m_sProgDuration = "304";
    l_rows[kLights].m_sProgCessation = "305";
    // Both sides of the range are covered: 70000 is above 65535, the largest value 16 bits hold,
    // and -3 is below 0.
    l_rows[kProgOutside].m_sProgImpact = "70000";
    l_rows[kProgOutside].m_sProgDuration = "-3";
    l_rows[kShortShake].m_sShakeType = "1";
    l_rows[kShortShake].m_sShakeDelay = "0.5";
    l_rows[kLongShake].m_sShakeType = "2";
    l_rows[kLongShake].m_sShakeDelay = "0.25";
    l_rows[kLongShake].m_sShakeDuration = "2";
    l_rows[kTintShake].m_sShakeType = "1";
    l_rows[kTintShake].m_sProgDuration = "200";
    return l_rows;
}

// Applies a row with no source object and zero for the remaining arguments. The row is cast to 16
// bits, so a number above 65535 would wrap round to another row; 4000 and 999 pass unchanged. The
// result is 1 when the effect was taken on, also for a row beyond the table.
int Apply(CQDCObject& r_object, int a_nRow, int32_t a_bInstant = 0)
{
    return r_object.ApplyVisualEffect(static_cast<uint16_t>(a_nRow), a_bInstant, QD_OBJECT_INVALID, 0, 0, 0.0f, 0.0f,
                                      0.0f);
}

// Turns an empty slot into an empty string, so that a case can expect "" for no model and needs no
// null check of its own.
std::string ModelName(const CQDCVisualEffect& a_effect, int a_nSlot)
{
    Gob* l_pModel = a_effect.GetModel(a_nSlot);
    return l_pModel != nullptr ? l_pModel->GetModelName() : "";
}

// One row and appearance with the ground model expected from them; an empty m_pModel means that
// the slot must stay empty. m_pName becomes part of the test's name, so it has to be unique in the
// list and hold nothing but letters, digits and underscores.
struct GroundCase {
    const char* m_pName;
    int m_nRow;
    uint16_t m_nAppearance;
    const char* m_pModel;
};

// GoogleTest finds this overload through the namespace of GroundCase and prints the case by its
// name in messages. Without it a failure would show the raw bytes of the struct.
void PrintTo(const GroundCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class GroundModelBySize : public VisualEffectTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundModelBySize, TheTargetsSizeChoosesTheGroundModel)
{
    LoadRules(Rows());
    CQDCCreature& r_creature = *MakeCreature(kTarget, GetParam().m_nAppearance);
    // The assertion stops the test when the effect was not taken on, before the next statement
    // dereferences what FindVisualEffect returns.
    ASSERT_EQ(Apply(r_creature, GetParam().m_nRow), 1);
    EXPECT_EQ(ModelName(*r_creature.FindVisualEffect(GetParam().m_nRow), CQDCVisualEffect::kSlotGround),
              GetParam().m_pModel);
}

// The expected model depends on the size and on what the row offers. Appearance 5 gets "fx_m" from
// row 20, which has nothing larger, but "fx_h" from row 22, which has all three. Appearance 0 gets
// nothing although row 20 has a medium model, while appearances 6 and 900 fall back to medium even
// where larger models exist.
INSTANTIATE_TEST_SUITE_P(
    Rows, GroundModelBySize,
    ::testing::Values(GroundCase{"HugeTakesTheMediumModelWhenAlone", kOnlyM, 5, "fx_m"},
                      GroundCase{"SizeZeroHasNone", kOnlyM, 0, ""},
                      GroundCase{"LargeTakesTheLargeModel", kMAndL, 4, "fx_l"},
                      GroundCase{"MediumTakesTheMediumModel", kMAndL, 3, "fx_m"},
                      GroundCase{"HugeTakesTheHugeModel", kAllSizes, 5, "fx_h"},
                      GroundCase{"AnAbsentSizeCountsAsMedium", kAllSizes, 6, "fx_m"},
                      GroundCase{"AnAppearanceBeyondTheTableCountsAsMedium", kAllSizes, 900, "fx_m"}),
    [](const ::testing::TestParamInfo<GroundCase>& a_info) { return std::string(a_info.param.m_pName); });

struct NodeCase {
    const char* m_pName;
    // The test passes this kind for the source and for the target, so each case checks the naming
    // at both ends.
    uint8_t m_nKind;
    // 5 creature (without model), 9 placeable "plc_box", 10 door "door_a", 0 none, 1 the body model.
    uint8_t m_nSourceType;
    const char* m_pSourceNode;
    const char* m_pTargetNode;
};

void PrintTo(const NodeCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class NodeByKind : public VisualEffectTest, public ::testing::WithParamInterface<NodeCase> {};

// The source's node names the end a beam leaves from, the target's the one the effect sits at;
// the target here is a placeable, so its own nodes carry its model name without its first four
// characters.
TEST_P(NodeByKind, TheNodeKindsNameNodesByTheObjectsKind)
{
    const NodeCase& r_case = GetParam();
    LoadRules(Rows());
    // The tail is set directly and no model is loaded, so the expected target names come from
    // joining "box" with a suffix, such as "box_impact" for kind 0 and "box_ground" for kind 4.
    CQDCPlaceable* l_pTarget = Make<CQDCPlaceable>(kTarget);
    l_pTarget->m_sModelTail = "box";
    uint32_t l_oidSource = QD_OBJECT_INVALID;
    if (r_case.m_nSourceType == 5) {
        l_oidSource = Make<CQDCCreature>(kOther)->m_idSelf;
    } else if (r_case.m_nSourceType == 9) {
        CQDCPlaceable* l_pSource = Make<CQDCPlaceable>(kOther);
        l_pSource->m_sModelTail = "box";
        l_oidSource = l_pSource->m_idSelf;
    } else if (r_case.m_nSourceType == 10) {
        CQDCDoor* l_pSource = Make<CQDCDoor>(kOther);
        l_pSource->m_cModelName = CResRef("door_a");
        l_oidSource = l_pSource->m_idSelf;
    } else if (r_case.m_nSourceType == 1) {
        l_oidSource = MakeCreature(kOther)->m_idSelf;
    }
    // The record is loaded directly and not through an object, since the node names are already
    // set after Load and no Start is needed. No creature owns it, so the test ends it itself.
    CQDCVisualEffect l_effect;
    ASSERT_EQ(l_effect.Load(kSounds, 0, kTarget, l_oidSource, r_case.m_nKind, r_case.m_nKind, Vector{0, 0, 0}), 1);
    EXPECT_STREQ(l_effect.m_sSourceNode.CStr(), r_case.m_pSourceNode);
    EXPECT_STREQ(l_effect.m_sTargetNode.CStr(), r_case.m_pTargetNode);
    l_effect.End();
}

// For a creature the kinds 2 to 11 count up from monster0: kind 2 gives monster0 and kind 11 gives
// 11 - 2 = 9, monster9. From 12 on the name is "root". The last case has a kind inside the monster
// range but a creature with a model that lacks the node, and so it also ends at "root".
INSTANTIATE_TEST_SUITE_P(Kinds, NodeByKind,
                         ::testing::Values(NodeCase{"CreatureHand", 0, 5, "handconjure", "box_impact"},
                                           NodeCase{"CreatureImpact", 1, 5, "impact", "box_impact"},
                                           NodeCase{"FirstMonsterNode", 2, 5, "monster0", "box_ground"},
                                           NodeCase{"LastMonsterNode", 11, 5, "monster9", "box_ground"},
                                           NodeCase{"RootFromTwelve", 12, 5, "root", "box_ground"},
                                           NodeCase{"RootAtTheTop", 255, 5, "root", "box_ground"},
                                           NodeCase{"NoSourceTakesTheHand", 0, 0, "handconjure", "box_impact"},
                                           NodeCase{"PlaceableHand", 0, 9, "box_hand", "box_impact"},
                                           NodeCase{"PlaceableImpact", 1, 9, "box_impact", "box_impact"},
                                           NodeCase{"PlaceableGround", 5, 9, "box_ground", "box_ground"},
                                           NodeCase{"DoorImpact", 0, 10, "door_aimpc", "box_impact"},
                                           NodeCase{"DoorGround", 4, 10, "door_agrnd", "box_ground"},
                                           NodeCase{"AMissingNodeOnTheModelIsItsRoot", 3, 1, "root", "box_ground"}),
                         [](const ::testing::TestParamInfo<NodeCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(VisualEffectRecord, AGroundModelTakesThePlaceOfTheProgrammaticEffects)
{
    LoadRules(Rows());
    // Appearance 3 finds the medium ground model of the row, and appearance 0 has none. The same
    // row therefore gives one effect with a ground model and one without, and just the second
    // keeps its programmatic ids.
    CQDCCreature& r_medium = *MakeCreature(kTarget, 3);
    CQDCCreature& r_tiny = *MakeCreature(kOther, 0);
    Apply(r_medium, kGroundAndProg);
    Apply(r_tiny, kGroundAndProg);
    const CQDCVisualEffect& r_withGround = *r_medium.FindVisualEffect(kGroundAndProg);
    const CQDCVisualEffect& r_without = *r_tiny.FindVisualEffect(kGroundAndProg);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r_withGround.m_anProgFx[i], CQDCVisualEffect::kNoProgFx) << i;
        EXPECT_EQ(r_without.m_anProgFx[i], 200 + i) << i;
    }
    EXPECT_EQ(r_without.m_nProgFxPhase, CQDCVisualEffect::kPhaseImpact);
}

TEST_F(VisualEffectRecord, Row999AlwaysPlaysTheProjectileAtItsImpact)
{
    std::map<int, EffectRow> l_rows = Rows();
    // The row asks for 200 so that the test can tell the fixed projectile id from an id read out
    // of the table.
    l_rows[999].m_sProgImpact = "200";
    LoadRules(l_rows);
    CQDCCreature& r_creature = *MakeCreature();
    Apply(r_creature, 999);
    const CQDCVisualEffect& r_effect = *r_creature.FindVisualEffect(999);
    EXPECT_EQ(r_effect.m_anProgFx[0], CQDCVisualEffect::kProjectileProgFx);
    EXPECT_EQ(r_effect.GetChannel(), CQDCVisualEffect::kChannelProjectile);
}

TEST_F(VisualEffectRecord, AnInstantEffectWithoutImpactWaitsASecondLingersThreeAndFinishes)
{
    LoadRules(Rows());
    CQDCCreature& r_creature = *MakeCreature();
    Apply(r_creature, kNoImpact, 1);
    CQDCVisualEffect& r_effect = *r_creature.FindVisualEffect(kNoImpact);
    EXPECT_EQ(r_effect.m_anModelPhases[CQDCVisualEffect::kSlotImpact], CQDCVisualEffect::kPhaseImpact);
    EXPECT_EQ(r_effect.m_anModelTimers[CQDCVisualEffect::kSlotImpact], 1000u);
    Run(r_creature, 999);
    EXPECT_EQ(r_effect.m_bLingering, 0);
    // The linger counts down from the frame the impact time runs out in, that frame included.
    Run(r_creature, 1);
    EXPECT_EQ(r_effect.m_bLingering, 1);
    EXPECT_EQ(r_effect.m_bFinished, 1);
    // One millisecond of the linger already passed in the frame before, so 1 + 2998 = 2999 leaves
    // the effect in place and the next millisecond completes the 3000. The reference r_effect must
    // not be used after that, as the creature no longer holds the effect.
    Run(r_creature, 2998);
    EXPECT_EQ(r_creature.CountVisualEffects(), 1);
    Run(r_creature, 1);
    EXPECT_EQ(r_creature.CountVisualEffects(), 0);
}

TEST_F(VisualEffectRecord, AStopBeforeTheStartOnlyRecordsTheFinish)
{
    LoadRules(Rows());
    // The creature is not used by name, but it has to exist under kTarget: Load looks the target
    // up and returns 0 when there is no such client object, as the next test shows.
    MakeCreature();
    CQDCVisualEffect l_effect;
    ASSERT_EQ(l_effect.Load(kSounds, 0, kTarget, QD_OBJECT_INVALID, 0, 0, Vector{0.0f, 0.0f, 0.0f}), 1);
    ClearPlayedClientSounds();
    // Nothing has started yet, so there is nothing to fade out: the phase stays at none and no
    // cessation sound plays. The start remains armed, yet the finish recorded here keeps the later
    // Start from doing anything.
    l_effect.Stop(1);
    EXPECT_EQ(l_effect.m_bFinished, 1);
    EXPECT_EQ(l_effect.m_bStartArmed, 1);
    EXPECT_EQ(l_effect.m_anModelPhases[CQDCVisualEffect::kSlotImpact], CQDCVisualEffect::kPhaseNone);
    l_effect.Start();
    EXPECT_EQ(l_effect.m_bStarted, 0) << "a finished record does not start";
    EXPECT_TRUE(GetPlayedClientSounds().empty());
    l_effect.End();
}

TEST_F(VisualEffectRecord, ALoadForAnObjectThatIsNoClientObjectFails)
{
    LoadRules(Rows());
    CQDCVisualEffect l_effect;
    // The row itself is valid and no object was made for kTarget, so the 0 comes from the target
    // alone.
    EXPECT_EQ(l_effect.Load(kSounds, 0, kTarget, QD_OBJECT_INVALID, 0, 0, Vector{0.0f, 0.0f, 0.0f}), 0);
    l_effect.End();
}

TEST_F(VisualEffectRecord, LowQualityAndLowViolenceReplaceOnlyModelsThatArePresent)
{
    LoadRules(Rows());
    In().m_pOptions->m_bHighVisualEffects = 0;
    In().m_pOptions->m_nViolenceLevel = 1;
    CQDCCreature& r_creature = *MakeCreature();
    Apply(r_creature, kLowStandIns);
    Apply(r_creature, kViolent);
    const CQDCVisualEffect& r_low = *r_creature.FindVisualEffect(kLowStandIns);
    EXPECT_EQ(ModelName(r_low, CQDCVisualEffect::kSlotHead), "") << "an empty head slot stays empty";
    EXPECT_EQ(ModelName(r_low, CQDCVisualEffect::kSlotImpact), "fx_low");
    EXPECT_EQ(ModelName(r_low, CQDCVisualEffect::kSlotGround), "fx_low");
    const CQDCVisualEffect& r_gentle = *r_creature.FindVisualEffect(kViolent);
    EXPECT_EQ(ModelName(r_gentle, CQDCVisualEffect::kSlotImpact), "fx_h");
}

TEST_F(VisualEffectRecord, RowsFromOutsideTheTableShowNothingAndAreLogged)
{
    LoadRules(Rows());
    In().m_pOptions->m_nViolenceLevel = 0;
    CQDCCreature& r_creature = *MakeCreature();
    // The text returned here is dropped, so that the next call returns just what applying row 4000
    // has logged.
    NewLog();
    ASSERT_EQ(Apply(r_creature, 4000), 1);
    const CQDCVisualEffect& r_outside = *r_creature.FindVisualEffect(4000);
    for (int i = 0; i < CQDCVisualEffect::kSlots; ++i) {
        EXPECT_EQ(r_outside.GetModel(i), nullptr) << i;
        EXPECT_EQ(r_outside.m_anProgFx[i], CQDCVisualEffect::kNoProgFx) << i;
    }
    std::string l_sLog = NewLog();
    EXPECT_NE(l_sLog.find("row 4000 is beyond the visualeffects table"), std::string::npos) << l_sLog;

    // A low-violence row beyond the table leaves the row's own model.
    Apply(r_creature, kViolentOutside);
    EXPECT_EQ(ModelName(*r_creature.FindVisualEffect(kViolentOutside), CQDCVisualEffect::kSlotImpact), "fx_ces");
    l_sLog = NewLog();
    EXPECT_NE(l_sLog.find("low-violence row 5000 beyond the table"), std::string::npos) << l_sLog;

    // Programmatic ids beyond 16 bits or below 0 play nothing.
    Apply(r_creature, kProgOutside);
    const CQDCVisualEffect& r_prog = *r_creature.FindVisualEffect(kProgOutside);
    EXPECT_EQ(r_prog.m_anProgFx[0], CQDCVisualEffect::kNoProgFx);
    EXPECT_EQ(r_prog.m_anProgFx[1], CQDCVisualEffect::kNoProgFx);
    EXPECT_EQ(r_prog.m_nProgFxPhase, CQDCVisualEffect::kPhaseNone);
    l_sLog = NewLog();
    EXPECT_NE(l_sLog.find("row 31 has ProgFX_Impact 70000"), std::string::npos) << l_sLog;
    EXPECT_NE(l_sLog.find("row 31 has ProgFX_Duration -3"), std::string::npos) << l_sLog;
}

TEST_F(VisualEffectRecord, APhasedEffectPlaysItsSoundsAtTheTargetAndLoopsItsDurationSound)
{
    LoadRules(Rows());
    CQDCCreature& r_creature = *MakeCreature();
    r_creature.SetPosition(4.0f, 5.0f, 1.0f);
    ClearPlayedClientSounds();
    Apply(r_creature, kSounds);
    CQDCVisualEffect& r_effect = *r_creature.FindVisualEffect(kSounds);
    // Applying the effect plays two sounds at once, the impact sound first and the looping one
    // second. The loop does not wait for the impact phase to end, which the model leaves 500
    // milliseconds later.
    ASSERT_EQ(GetPlayedClientSounds().size(), 2u);
    const CQDCPlayedSound& r_impact = GetPlayedClientSounds()[0];
    EXPECT_EQ(r_impact.m_cName, CResRef("vs_on"));
    EXPECT_EQ(r_impact.m_nGroup, CQDCVisualEffect::kSoundGroup);
    // The creature stands at a height of 1, so the sound plays 1.5 above its position.
    EXPECT_FLOAT_EQ(r_impact.m_vPosition.z, 2.5f);
    EXPECT_EQ(GetPlayedClientSounds()[1].m_cName, CResRef("vs_loop"));
    EXPECT_EQ(GetPlayedClientSounds()[1].m_bLooping, 1);
    ASSERT_NE(r_effect.GetDurationSound(), nullptr);

    EXPECT_EQ(r_effect.m_anModelPhases[CQDCVisualEffect::kSlotImpact], CQDCVisualEffect::kPhaseImpact);
    Run(r_creature, 500);
    EXPECT_EQ(r_effect.m_anModelPhases[CQDCVisualEffect::kSlotImpact], CQDCVisualEffect::kPhaseDuration);

    // Removal moves the model straight into its cessation, plays "vs_off" and gives up the looping
    // sound, all without another frame. The record stays with the creature meanwhile, so r_effect
    // can still be read.
    r_creature.RemoveVisualEffect(kSounds);
    EXPECT_EQ(r_effect.m_anModelPhases[CQDCVisualEffect::kSlotImpact], CQDCVisualEffect::kPhaseCessation);
    EXPECT_EQ(GetPlayedClientSounds().back().m_cName, CResRef("vs_off"));
    EXPECT_EQ(r_effect.GetDurationSound(), nullptr);
}

// The shake comes with a start; an effect that its channel interrupted and starts again holds the
// priority its programmatic effect gave it, and does not shake a second time.
TEST_F(VisualEffectRecord, AStartShakesTheCameraAfterItsDelayButARestartedPriorityEffectDoesNot)
{
    LoadRules(Rows());
    CQDCCreature& r_creature = *MakeCreature();
    CQDCModule& r_module = *App().GetModule();
    Apply(r_creature, kShortShake);
    // The table gives shake times in seconds and the module counts milliseconds: a delay of 0.5
    // becomes 500, and for the long shake 0.25 becomes 250 and a duration of 2 becomes 2000. Type
    // 1 fills the bump fields and type 2 the quake fields, so the two do not overwrite each other.
    EXPECT_EQ(r_module.m_nBumpRemaining, 50u);
    EXPECT_EQ(r_module.m_nBumpDelay, 500u);
    Apply(r_creature, kLongShake);
    EXPECT_EQ(r_module.m_nQuakeRemaining, 2000u);
    EXPECT_EQ(r_module.m_nQuakeDelay, 250u);

    // Clearing the counter by hand shows that the next 50 comes from the tint row and is not left
    // over from the first shake.
    r_module.m_nBumpRemaining = 0;
    Apply(r_creature, kTintShake);
    EXPECT_EQ(r_module.m_nBumpRemaining, 50u);
    r_module.m_nBumpRemaining = 0;
    CQDCVisualEffect& r_tint = *r_creature.FindVisualEffect(kTintShake);
    // Stop with 0 interrupts the effect without finishing it, so Start works again; after Stop
    // with 1 it would not. The counter was cleared just before, so its 0 at the end proves that
    // the restart brought no shake.
    r_tint.Stop(0);
    r_tint.Start();
    EXPECT_EQ(r_tint.m_bStarted, 1);
    EXPECT_EQ(r_tint.m_nPriority, 20);
    EXPECT_EQ(r_module.m_nBumpRemaining, 0u);
}

TEST_F(VisualEffectRecord, ALightThatEndsInALightKeepsItsModelThroughTheCessation)
{
    LoadRules(Rows());
    CQDCCreature& r_creature = *MakeCreature();
    Apply(r_creature, kLights);
    CQDCVisualEffect& r_effect = *r_creature.FindVisualEffect(kLights);
    EXPECT_EQ(r_effect.m_nProgFxPhase, CQDCVisualEffect::kPhaseDuration);
    // The pointer is kept to compare identity: the cessation must go on with this very model, and
    // a new one of the same look would fail the test.
    Gob* l_pLight = r_effect.GetProgFxModel();
    ASSERT_NE(l_pLight, nullptr);
    r_creature.RemoveVisualEffect(kLights);
    EXPECT_EQ(r_effect.m_nProgFxPhase, CQDCVisualEffect::kPhaseCessation);
    EXPECT_EQ(r_effect.GetProgFxModel(), l_pLight);
    // The frame in which the removal arrived ran before the cessation began: its time does not
    // count, so even a frame longer than the phase shows it once.
    Run(r_creature, 1000);
    ASSERT_EQ(r_creature.CountVisualEffects(), 1);
    EXPECT_EQ(r_effect.m_nProgFxPhase, CQDCVisualEffect::kPhaseCessation);
    Run(r_creature, 1000);
    EXPECT_EQ(r_creature.CountVisualEffects(), 0);
}

}  // namespace qdcvisualeffect_test
}  // namespace qdv::test
