// The creature's appearance updates: a new model or new body parts keep the creature's place,
// facing and animation and carry its visual effects over, a waiting change is applied as one whole
// rebuild, and the cloak follows the client's option.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "clientapp/qdclientoptions.h"
#include "clientvisuals/qdcpreload.h"
#include "clientvisuals/qdcvisualeffect.h"
#include "clientworld/qdccreature.h"
#include "effectworldfixture.h"
#include "lumarin/gob.h"
#include "visualeffectfixture.h"

namespace qdv::test {
namespace qdccreature_appearance_test {

// Effect row that SetUp fills with the single impact model fx_ces. Tests pass it as the effect's
// number to ApplyVisualEffect and find the running effect by it again.
constexpr int kPlain = 14;
// These numbers are row indexes into the appearance table built in SetUp, so the order of the rows
// there and the values here have to change together: 0 is fx_body and 1 is fx_body2.
constexpr uint16_t kBody = 0;
constexpr uint16_t kOtherBody = 1;
// A row whose names are short enough for a cloak model's name.
constexpr uint16_t kCaped = 2;

// Fixture with one creature that already wears fx_body when a test starts. Each test changes that
// creature through UpdateAppearance, which acts at once, or through StoreAppearance followed by
// ApplyPendingAppearance, which acts later, and then reads the body's model name, the recorded
// animations and the pending fields to see what happened.
class AppearanceUpdate : public VisualEffectTest {
protected:
    void SetUp() override
    {
        std::map<int, EffectRow> l_rows;
        l_rows[kPlain].m_sImpact = "fx_ces";
        LoadRules(l_rows);
        CQDTwoDimArrays& r_tables = *m_pRules->GetTwoDimArrays();
        // The three rows differ in the RACE column, which is where the body's model name comes
        // from. Comparing BodyName with fx_body or fx_body2 therefore tells which row was applied.
        r_tables.m_pAppearance = MakeTable("Label  MODELTYPE  RACE  perspace  HEIGHT  ENVMAP  SIZECATEGORY",
                                           {"Body  S  fx_body  0.5  1.8  ****  3",
                                            "Other  S  fx_body2  0.5  1.8  ****  3", "Caped  S  h  0.5  1.8  ****  3"});
        // Row 1 is the cape, so a cloak number of 1 selects it and 0 stands for no cloak.
        r_tables.m_pCloakModel = MakeTable("Label  MODEL  TEXTURE  ENVMAP  HIDEWING  HIDETAIL  HIDESHOL  HIDESHOR",
                                           {"None  ****  ****  ****  0  0  0  0", "Cape  1  1  ****  0  0  0  0"});
        r_tables.m_pGENDER = MakeTable("Label  GENDER", {"Male  M"});
        ClearPreloadQueues();
        m_pCreature = MakeCreature(kTarget, kBody, nullptr);
        // The first update gives the creature its body; MakeCreature alone leaves it without one.
        // A fatal failure here keeps the test body from running, so the tests can rely on Body()
        // being there.
        ASSERT_EQ(m_pCreature->UpdateAppearance(Looks(kBody), CQDCCreature::kChangeAppearanceType), 1) << NewLog();
    }

    // Sets only the three fields that every update here needs. A test that wants more, such as a
    // cloak, changes the returned copy before passing it on.
    static CQDCAppearanceData Looks(uint16_t a_nAppearance)
    {
        CQDCAppearanceData l_data;
        l_data.m_nAppearanceType = a_nAppearance;
        l_data.m_nGender = 0;
        l_data.m_nPhenotype = 0;
        return l_data;
    }
    // Asks the animation base and not the creature, because the creature's own GetPartObject can
    // apply a waiting change when its flag is set. Reading the body this way leaves a pending
    // change pending. The animation base must exist, since it is used without a check.
    Gob* Body() { return m_pCreature->GetAnimBase()->GetPartObject(CQDCObject::kWholeModel); }
    // Gives an empty string when there is no body, so a comparison fails with a readable message
    // instead of crashing on a null pointer.
    std::string BodyName()
    {
        Gob* l_pBody = Body();
        return l_pBody != nullptr ? std::string(l_pBody->GetModelName()) : std::string();
    }

    CQDCCreature* m_pCreature = nullptr;
};

// Changes the model twice, first with the type and body bits together and then with the type bit
// alone. The impact model's pointer is taken before the first change and looked up on the new body
// afterwards, which shows that the same object is moved across and not made anew.
TEST_F(AppearanceUpdate, ANewModelKeepsPlaceFacingAndAnimationAndCarriesTheEffectsOver)
{
    ASSERT_EQ(BodyName(), "fx_body");
    ASSERT_EQ(m_pCreature->ApplyVisualEffect(kPlain, 0, QD_OBJECT_INVALID, 0, 0, 0.0f, 0.0f, 0.0f), 1);
    CQDCVisualEffect* l_pEffect = m_pCreature->FindVisualEffect(kPlain);
    Gob* l_pImpact = l_pEffect->GetModel(CQDCVisualEffect::kSlotImpact);
    ASSERT_NE(l_pImpact, nullptr);
    ASSERT_EQ(Body()->m_attached.Contains(l_pImpact), 1);
    // Place and facing get values that are easy to tell from zero, so a rebuild that reset them
    // would show up in the checks below.
    m_pCreature->SetPosition(3.0f, 4.0f, 0.0f);
    m_pCreature->SetOrientation(0.0f, 1.0f, 0.0f);
    m_pCreature->m_vPathPosition = {2.0f, 2.0f, 0.0f};
    // The length is 2 on purpose: after the update the y component must be 1, that is 2 divided by
    // the length 2.
    m_pCreature->m_vStationaryFacing = {0.0f, 2.0f, 0.0f};
    // Drops what was recorded while setting up, so the list holds only what the next update plays.
    m_pCreature->m_aPlayedAnimations.clear();

    // Bits 0x40 and 0x01: one new model, no body-part pass over it.
    ASSERT_EQ(m_pCreature->UpdateAppearance(Looks(kOtherBody),
                                            CQDCCreature::kChangeAppearanceType | CQDCCreature::kChangeBody),
              1);
    EXPECT_EQ(BodyName(), "fx_body2");
    // Copied by value, because the creature's list is cleared and filled again before the two are
    // compared.
    const std::vector<uint16_t> l_aBoth = m_pCreature->m_aPlayedAnimations;
    EXPECT_EQ(Body()->m_attached.Contains(l_pImpact), 1) << "the effect hangs on the new body";
    EXPECT_EQ(l_pEffect->m_bShown, 1);
    EXPECT_FLOAT_EQ(m_pCreature->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(m_pCreature->GetPosition().y, 4.0f);
    EXPECT_FLOAT_EQ(m_pCreature->m_vOrientation.y, 1.0f);
    EXPECT_FLOAT_EQ(m_pCreature->m_vPathPosition.x, 2.0f);
    EXPECT_FLOAT_EQ(m_pCreature->m_vStationaryFacing.y, 1.0f) << "normalised";
    EXPECT_EQ(m_pCreature->m_appearance.m_nAppearanceType, kOtherBody);

    m_pCreature->m_aPlayedAnimations.clear();
    // Going back with the type bit alone must play exactly the list recorded for both bits. An
    // extra body-part pass in the first update would have played more and made the lists differ.
    ASSERT_EQ(m_pCreature->UpdateAppearance(Looks(kBody), CQDCCreature::kChangeAppearanceType), 1);
    EXPECT_EQ(BodyName(), "fx_body");
    EXPECT_EQ(m_pCreature->m_aPlayedAnimations, l_aBoth) << "the same replay as a model change alone";
}

// The shadow option is read when the appearance changes, so each option value is set first and an
// update follows to make it take effect.
TEST_F(AppearanceUpdate, ARebuiltBodyTakesTheShadowOfTheOption)
{
    // The blob's model has to be in the install before the update, which loads it by this name.
    ASSERT_TRUE(m_install.WriteFile("fx_shadow_m.mdl", EffectModelText("fx_shadow_m", {}, {})));
    // Blobs for every creature.
    In().m_pOptions->m_nCreatureShadowDetail = 0;
    ASSERT_EQ(m_pCreature->UpdateAppearance(Looks(kOtherBody), CQDCCreature::kChangeAppearanceType), 1);
    const Gob* l_pBlob = m_pCreature->GetAnimBase()->m_pShadowBlob;
    ASSERT_NE(l_pBlob, nullptr) << "the new body has its blob";
    EXPECT_STREQ(const_cast<Gob*>(l_pBlob)->GetModelName(), "fx_shadow_m");
    // Real shadows: the body loses its blob with the next change.
    In().m_pOptions->m_nCreatureShadowDetail = 2;
    // The appearance row stays the same and only the head bit is set, so the blob is dropped even
    // when the update asks for no new model.
    ASSERT_EQ(m_pCreature->UpdateAppearance(Looks(kOtherBody), CQDCCreature::kChangeHead), 1);
    EXPECT_EQ(m_pCreature->GetAnimBase()->m_pShadowBlob, nullptr);
}

// The failing update must not leave the effect hidden: effects taken off for the rebuild have to
// be shown again on the failure path as well as on success.
TEST_F(AppearanceUpdate, AModelThatDoesNotLoadFailsAndShowsTheEffectsAgain)
{
    ASSERT_EQ(m_pCreature->ApplyVisualEffect(kPlain, 0, QD_OBJECT_INVALID, 0, 0, 0.0f, 0.0f, 0.0f), 1);
    // Row 1 still exists in the new table but names a model that cannot be loaded. The update thus
    // fails at loading and not because the row is missing.
    m_pRules->GetTwoDimArrays()->m_pAppearance =
        MakeTable("Label  MODELTYPE  RACE  perspace  HEIGHT  ENVMAP  SIZECATEGORY",
                  {"Body  S  fx_body  0.5  1.8  ****  3", "Gone  S  fx_gone  0.5  1.8  ****  3"});
    EXPECT_EQ(m_pCreature->UpdateAppearance(Looks(kOtherBody), CQDCCreature::kChangeAppearanceType), 0);
    EXPECT_EQ(m_pCreature->FindVisualEffect(kPlain)->m_bShown, 1);
}

// One reported animation together with the change bits of the update. The pair decides whether the
// pose is taken up, left alone or replaced by the default animation.
struct ReportedCase {
    const char* m_pName;
    uint32_t m_nReported;
    uint32_t m_nFlags;
    // The pose played and queued; 0: the default animation is played again instead.
    uint16_t m_nPose;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const ReportedCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ReportedPose : public AppearanceUpdate, public ::testing::WithParamInterface<ReportedCase> {};

TEST_P(ReportedPose, ARebuiltModelTakesUpTheReportedSittingOrLying)
{
    const ReportedCase& r_case = GetParam();
    // Set before the update, because the rebuild looks at it to choose what to play.
    m_pCreature->m_nReportedAnimation = r_case.m_nReported;
    m_pCreature->m_aPlayedAnimations.clear();
    ASSERT_EQ(m_pCreature->UpdateAppearance(Looks(kOtherBody), r_case.m_nFlags), 1);
    const std::vector<uint16_t>& r_played = m_pCreature->m_aPlayedAnimations;
    // Three outcomes are told apart. Reported 63 with bit 0x40 must play and queue 267; 63 with
    // bit 0x01 must play nothing, since the model was not replaced; 0 with either bit must start
    // with the default animation.
    if (r_case.m_nPose != 0) {
        ASSERT_FALSE(r_played.empty());
        EXPECT_EQ(r_played.front(), r_case.m_nPose);
        ASSERT_GE(m_pCreature->GetQueueCount(), 1);
        EXPECT_EQ(m_pCreature->GetQueueEntry(0).m_nAnimation, r_case.m_nPose);
        EXPECT_EQ(m_pCreature->GetQueueEntry(0).m_pData, nullptr);
    } else if (r_case.m_nFlags == CQDCCreature::kChangeBody && (r_case.m_nReported == 63 || r_case.m_nReported == 95)) {
        EXPECT_TRUE(r_played.empty()) << "a body-part pass leaves the reported pose playing";
    } else {
        ASSERT_FALSE(r_played.empty());
        EXPECT_EQ(r_played.front(), static_cast<uint16_t>(m_pCreature->GetDefaultAnimation()));
    }
}

INSTANTIATE_TEST_SUITE_P(Poses, ReportedPose,
                         ::testing::Values(ReportedCase{"SittingAfterANewModel", 63, 0x40, 267},
                                           ReportedCase{"LyingAfterANewModel", 95, 0x40, 273},
                                           ReportedCase{"NothingReported", 0, 0x40, 0},
                                           ReportedCase{"SittingThroughABodyPartPass", 63, 0x01, 0},
                                           ReportedCase{"NothingReportedBodyParts", 0, 0x01, 0}),
                         [](const ::testing::TestParamInfo<ReportedCase>& a_info) { return a_info.param.m_pName; });

// Uses m_bWeaponDrawn as a witness: it is set to 0 first, and hanging the held items turns it to
// 1. It must stay 0 when the type is unchanged and become 1 when the type is new.
TEST_F(AppearanceUpdate, AWaitingChangeRebuildsTheModelAndHangsTheHandsOnlyForANewType)
{
    // The same type: the model is rebuilt, the held items are not hung again.
    m_pCreature->m_bWeaponDrawn = 0;
    m_pCreature->m_nPendingAppearanceType = kBody;
    m_pCreature->m_nPendingPhenotype = 0;
    m_pCreature->m_nRebuildDelay = 500;
    // The body has the same name before and after, so only the rebuild counter can show that the
    // model was really made again.
    const int32_t l_nRebuilds = m_pCreature->m_nModelRebuilds;
    m_pCreature->ApplyPendingAppearance();
    EXPECT_EQ(m_pCreature->m_nModelRebuilds, l_nRebuilds + 1);
    EXPECT_EQ(m_pCreature->m_nRebuildDelay, 0);
    EXPECT_EQ(m_pCreature->m_bWeaponDrawn, 0);
    EXPECT_EQ(BodyName(), "fx_body");

    // The object update stores a new type and waits: the creature still shows its former type.
    CQDCAppearanceData l_new = Looks(kOtherBody);
    // StoreAppearance writes the new type to the pending field only; the creature's current data
    // and body stay as they were until ApplyPendingAppearance runs.
    ASSERT_EQ(m_pCreature->StoreAppearance(l_new, CQDCCreature::kChangeAppearanceType), 1);
    m_pCreature->m_nRebuildDelay = 500;
    EXPECT_EQ(m_pCreature->m_nPendingAppearanceType, kOtherBody);
    EXPECT_EQ(m_pCreature->m_appearance.m_nAppearanceType, kBody);
    EXPECT_EQ(BodyName(), "fx_body");
    // Asking for a body that is there does not apply it.
    EXPECT_NE(m_pCreature->GetPartObject(CQDCObject::kWholeModel, 1), nullptr);
    EXPECT_EQ(m_pCreature->m_nRebuildDelay, 500);
    // Applies the change directly, without waiting for the 500 to run down.
    m_pCreature->ApplyPendingAppearance();
    EXPECT_EQ(BodyName(), "fx_body2");
    EXPECT_EQ(m_pCreature->m_appearance.m_nAppearanceType, kOtherBody);
    // A separate marker is needed for "nothing waits", because 0 is a valid appearance row, here
    // kBody.
    EXPECT_EQ(m_pCreature->m_nPendingAppearanceType, CQDCCreature::kNoPendingAppearance);
    EXPECT_EQ(m_pCreature->m_bWeaponDrawn, 1) << "the held items hang on the new model";
}

// The counterpart of the request in the test before: there a body was present and the delay stayed
// at 500, here there is none, so asking with the flag set builds it from the pending data.
TEST_F(AppearanceUpdate, AMissingBodyAskedForAppliesTheWaitingChangeAndPointsTheCamera)
{
    // This second creature gets no UpdateAppearance, so it has no body yet.
    CQDCCreature* l_pPlayer = MakeCreature(kOther, kBody, nullptr);
    // The camera checks below expect the module's camera target to become this creature, so it is
    // made the player's own first.
    App().SetPlayerCreatureId(kOther);
    ASSERT_EQ(l_pPlayer->StoreAppearance(Looks(kOtherBody), CQDCCreature::kChangeAppearanceType), 1);
    l_pPlayer->m_nRebuildDelay = 500;
    l_pPlayer->m_bCameraPending = 1;
    l_pPlayer->m_nCameraMode = 1;
    ASSERT_NE(l_pPlayer->GetAnimBase(), nullptr) << "the preload made the model of the kind";
    EXPECT_EQ(l_pPlayer->GetPartObject(CQDCObject::kWholeModel, 0), nullptr) << "without the flag nothing is built";
    // This one call builds the body and also carries out the pending camera request, which is then
    // cleared so that it is not repeated.
    Gob* l_pBody = l_pPlayer->GetPartObject(CQDCObject::kWholeModel, 1);
    ASSERT_NE(l_pBody, nullptr);
    EXPECT_EQ(std::string(l_pBody->GetModelName()), "fx_body2");
    EXPECT_EQ(App().GetModule()->m_oidCameraTarget, kOther);
    EXPECT_EQ(App().GetModule()->m_nCameraPlacement, 1);
    EXPECT_EQ(l_pPlayer->m_bCameraPending, 0);
}

// The option is honoured by UpdateAppearance but not by PreloadAppearance, so the cloak's model is
// queued even while cloaks are hidden.
TEST_F(AppearanceUpdate, WithCloaksHiddenTheCloakBitChangesNothingButIsStillPreloaded)
{
    CQDCAppearanceData l_caped = Looks(kCaped);
    l_caped.m_nCloak = 1;
    In().m_pOptions->m_bVisibleCloaks = 0;
    // The update still reports success; only the record shows that the cloak was left out.
    ASSERT_EQ(m_pCreature->UpdateAppearance(l_caped, CQDCCreature::kChangeCloak), 1);
    EXPECT_EQ(m_pCreature->GetAppearanceRecord()->m_data.m_nCloak, 0);
    // Emptied again so that the count of 1 below comes from this preload and not from earlier
    // updates.
    ClearPreloadQueues();
    ASSERT_EQ(m_pCreature->PreloadAppearance(l_caped, CQDCCreature::kChangeCloak), 1);
    EXPECT_EQ(GetQueuedModelPreloads().size(), 1u);
    In().m_pOptions->m_bVisibleCloaks = 1;
    // The same data and bit now store cloak 1, which shows that the 0 above came from the option
    // and not from the data.
    m_pCreature->UpdateAppearance(l_caped, CQDCCreature::kChangeCloak);
    EXPECT_EQ(m_pCreature->GetAppearanceRecord()->m_data.m_nCloak, 1);
}

}  // namespace qdccreature_appearance_test
}  // namespace qdv::test
