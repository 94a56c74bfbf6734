// The animated model base over real engine objects: loading and its conjure-node checks, the
// texture and environment-map memory, placing and turning, the engine flags, the tint layers with
// the area scene's highlight list, alpha and the shadow blob.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientvisuals/qdcanimbase.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/behavior.h"
#include "lumarin/gob.h"
#include "lumarin/material.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "lumarin/texture.h"
#include "qdcanimfixture.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "testsupport/imagewriters.h"

namespace qdcanimbase_test {

using qdcanim_test::AnimModelTest;

// The object the blob hangs on, null when it hangs nowhere.
Gob* ParentOf(Gob* a_pChild)
{
    // Both steps may come up empty, either no behaviour at all or one that is no attachment, and
    // both end as null. The blob tests can therefore compare the answer directly with a model or
    // with nullptr. The child itself must exist.
    CLumBehavior* l_pBehavior = a_pChild->GetAttachBehavior(-1);
    CLumBehaviorAttach* l_pAttach = l_pBehavior != nullptr ? l_pBehavior->AsAttach() : nullptr;
    return l_pAttach != nullptr ? l_pAttach->GetParent() : nullptr;
}

// Walks from the part "body" through its mesh and material to the diffuse slot and names the
// texture found there. A null at the part, the mesh, the handle or the texture gives an empty
// string, so a test that expects a name fails in its comparison instead of crashing. A mesh that
// is found must have a material.
std::string DiffuseSource(Gob* a_pModel)
{
    Part* l_pPart = a_pModel->FindPart("body");
    PartTriMesh* l_pMesh = l_pPart != nullptr ? l_pPart->AsTriMesh() : nullptr;
    CLumTexture* l_pHandle = l_pMesh != nullptr ? l_pMesh->m_pMaterial->GetSlot(Material::kDiffuse) : nullptr;
    return l_pHandle != nullptr && l_pHandle->Basic() != nullptr ? l_pHandle->Basic()->GetSourceName() : "";
}

// Takes the same walk as DiffuseSource but returns the texture object, so that a test can read its
// palette count and selection. Null means that a link on the way was absent, so callers check it
// before they use it.
CLumTextureBasic* Diffuse(Gob* a_pModel)
{
    Part* l_pPart = a_pModel->FindPart("body");
    PartTriMesh* l_pMesh = l_pPart != nullptr ? l_pPart->AsTriMesh() : nullptr;
    CLumTexture* l_pHandle = l_pMesh != nullptr ? l_pMesh->m_pMaterial->GetSlot(Material::kDiffuse) : nullptr;
    return l_pHandle != nullptr ? l_pHandle->Basic() : nullptr;
}

class AnimBase : public AnimModelTest {
protected:
    void SetUp() override
    {
        AnimModelTest::SetUp();
        WriteBody("qdc_body", {"pause"});
        // The third argument adds an orientation about the z axis of 1.5708, a quarter turn in
        // radians. It is what the turned-dummy test needs; qdc_body is written without it and has
        // to load without a trace.
        WriteBody("qdc_turned", {}, " orientation 0 0 1 1.5708\n");
        // The counter is static and outlives each test, so a trace left by an earlier test would
        // otherwise be counted in the next one.
        CQDCAnimBase::s_nTraces = 0;
    }

    // Outlives the models, which leave it as they go.
    Scene m_scene{"qdcscene"};
};

TEST_F(AnimBase, LoadingMakesTheBodyObjectOnlyForTheWholeModelAndOnlyForAModelThatLoads)
{
    CQDCAnimBase* l_pAnim = Make();
    // Taken after Make(), so the comparisons below measure just what loading and unloading leave
    // behind: no change after a refused load, one object more after a successful one however often
    // it is repeated, and the old count again after the unload.
    const int32_t l_nBefore = Gob::CountLive();
    // Part id and file are refused independently: an existing model with part 254 and an absent
    // model with the body part both answer 0, and neither leaves an engine object behind.
    EXPECT_EQ(l_pAnim->LoadModel(CResRef("qdc_body"), 254), 0);
    EXPECT_EQ(l_pAnim->LoadModel(CResRef("qdc_absent"), CQDCAnimBase::kBodyPart), 0);
    EXPECT_EQ(l_pAnim->m_pModel, nullptr);
    EXPECT_EQ(Gob::CountLive(), l_nBefore);

    // The name is given in mixed case and comes back in lower case, both from the engine object
    // and as the remembered texture. A fresh load thus remembers the model's own name, with no
    // palette.
    ASSERT_EQ(l_pAnim->LoadModel(CResRef("QDC_Body"), CQDCAnimBase::kBodyPart), 1);
    Gob* l_pModel = l_pAnim->m_pModel;
    ASSERT_NE(l_pModel, nullptr);
    EXPECT_STREQ(l_pModel->GetModelName(), "qdc_body");
    EXPECT_EQ(l_pAnim->GetPartObject(CQDCAnimBase::kBodyPart), l_pModel);
    EXPECT_EQ(l_pAnim->GetPartObject(0), nullptr);
    EXPECT_EQ(l_pAnim->m_cRememberedTexture, "qdc_body");
    EXPECT_EQ(l_pAnim->m_bPaletteRemembered, 0);
    EXPECT_EQ(CQDCAnimBase::s_nTraces, 0) << "conjure dummies without a turn";

    // A second load replaces the model; the first goes with its scene entry.
    l_pAnim->SetScene(&m_scene);
    // The base was put in a scene before this load, yet the new body stands in none. Whoever
    // reloads a model has to call SetScene again to have it in the scene.
    ASSERT_EQ(l_pAnim->LoadModel(CResRef("qdc_body"), CQDCAnimBase::kBodyPart), 1);
    EXPECT_EQ(Gob::CountLive(), l_nBefore + 1);
    EXPECT_EQ(l_pAnim->m_pModel->GetScene(), nullptr);
    // Another part id leaves the body alone; just kBodyPart takes it away.
    l_pAnim->UnloadModelPart(0);
    EXPECT_NE(l_pAnim->m_pModel, nullptr);
    l_pAnim->UnloadModelPart(CQDCAnimBase::kBodyPart);
    EXPECT_EQ(l_pAnim->m_pModel, nullptr);
    EXPECT_EQ(Gob::CountLive(), l_nBefore);
}

TEST_F(AnimBase, ATurnedHandConjureDummyIsTracedWithTheModelNameAndTheModelStillLoads)
{
    CQDCAnimBase* l_pAnim = Make("qdc_turned");
    EXPECT_NE(l_pAnim->m_pModel, nullptr);
    // The trace is written during the load inside Make(), so it is already there when Make()
    // returns. The count is asserted before the text, because the text would mean nothing if no
    // trace had been made.
    ASSERT_EQ(CQDCAnimBase::s_nTraces, 1);
    EXPECT_STREQ(CQDCAnimBase::s_sLastTrace.CStr(),
                 "CQDCAnimBase::LoadModel(): The handconjure dummy has an orientation....It shouldn't!!  The "
                 "qdc_turned model needs to be fixed or else the spell visuals will not be correct.");
}

TEST_F(AnimBase, WithoutAModelEveryOperationAnswersZeroAndChangesNothing)
{
    CQDCAnimBase* l_pAnim = Make();
    const uint16_t l_aEntries[2] = {0x0101, 0x0202};
    EXPECT_EQ(l_pAnim->ReplaceTexture(CResRef("a"), CResRef("b"), 1), 0);
    EXPECT_EQ(l_pAnim->SetTextureColors(CResRef(), CResRef("pal"), 2, l_aEntries, 0, 1), 0);
    EXPECT_EQ(l_pAnim->ReapplyTextures(), 0);
    EXPECT_EQ(l_pAnim->SetEnvironmentMap(1, 1, CResRef("qdc_env")), 0);
    EXPECT_EQ(l_pAnim->RestoreEnvironmentMap(), 0);
    // Quaternion components run w, x, y, z, so this is a half turn about z and not the identity.
    // When GetRotation() below answers w 1 and z 0, that shows the refused turn was not kept
    // anywhere.
    EXPECT_EQ(l_pAnim->SetRotation(Quaternion{0.0f, 0.0f, 0.0f, 1.0f}), 0);
    EXPECT_EQ(l_pAnim->SetOrientation(Vector{1.0f, 0.0f, 0.0f}), 0);
    EXPECT_EQ(l_pAnim->SetPosition(1.0f, 2.0f, 3.0f), 0);
    EXPECT_EQ(l_pAnim->SetEngineFlagOne(), 0);
    EXPECT_EQ(l_pAnim->ClearEngineFlagTwo(), 0);
    EXPECT_EQ(l_pAnim->SetTint(1.0f, 0.0f, 0.0f, 0, 0), 0);
    EXPECT_EQ(l_pAnim->ClearTint(0), 0);
    EXPECT_EQ(l_pAnim->SetAlpha(0.5f, CQDCAnimBase::kBodyPart), 0);
    EXPECT_EQ(l_pAnim->PlayAnimation(0, 1.0f, 0, 0.0f), 0);
    EXPECT_EQ(l_pAnim->HasAnimation(0), 0);
    const Quaternion l_rotation = l_pAnim->GetRotation();
    EXPECT_EQ(l_rotation.w, 1.0f);
    EXPECT_EQ(l_rotation.z, 0.0f);
    // These are the fields that a successful call would have filled. They must keep their
    // defaults, or a refused call would show up later on a model loaded into the same base.
    EXPECT_TRUE(l_pAnim->m_cRememberedTexture.IsEmpty());
    EXPECT_EQ(l_pAnim->m_bEnvironmentMapKept, 0);
    EXPECT_EQ(l_pAnim->m_fAlpha, 1.0f);
    EXPECT_EQ(l_pAnim->m_abTintEnabled[0], 0);
}

TEST_F(AnimBase, APlainReplacementIsUndoneByReapplyingAndAPaletteIsAppliedAgain)
{
    CQDCAnimBase* l_pAnim = Make("qdc_body");
    Gob* l_pModel = l_pAnim->m_pModel;
    // Names are matched after lower-casing, whichever way the caller wrote them.
    ASSERT_EQ(l_pAnim->ReplaceTexture(CResRef("BodyTex"), CResRef("Chrome1"), 1), 1);
    EXPECT_EQ(DiffuseSource(l_pModel), "chrome1");
    EXPECT_EQ(l_pAnim->m_cRememberedTexture, "chrome1");
    // Chrome1 was replaced with the remember argument set and its name stands in
    // m_cRememberedTexture, yet the reapply brings back the model's own bodytex. With
    // m_bPaletteRemembered at 0, the remembered name alone does not put the replacement back.
    ASSERT_EQ(l_pAnim->ReapplyTextures(), 1);
    EXPECT_EQ(DiffuseSource(l_pModel), "bodytex");

    // Ten entries in layer order; three from the third on are applied and remembered.
    const uint16_t l_aEntries[10] = {0x0001, 0x0102, 0x0203, 0x0304, 0x0405, 0x0506, 0x0607, 0x0708, 0x0809, 0x090a};
    // Count 3 and start 2 pick the entries at indices 2, 3 and 4: 0x0203, 0x0304 and 0x0405. They
    // are stored from index 0 on, with the start kept in its own field, so m_anColorEntries[3] is
    // still 0.
    ASSERT_EQ(l_pAnim->SetTextureColors(CResRef(), CResRef("Qdc_Pal"), 3, l_aEntries, 2, 1), 1);
    ASSERT_NE(Diffuse(l_pModel), nullptr);
    EXPECT_EQ(DiffuseSource(l_pModel), "qdc_pal");
    EXPECT_EQ(l_pAnim->m_bPaletteRemembered, 1);
    EXPECT_EQ(l_pAnim->m_nColorEntryCount, 3);
    EXPECT_EQ(l_pAnim->m_nColorEntryStart, 2);
    EXPECT_EQ(l_pAnim->m_anColorEntries[0], 0x0203);
    EXPECT_EQ(l_pAnim->m_anColorEntries[2], 0x0405);
    EXPECT_EQ(l_pAnim->m_anColorEntries[3], 0);

    // A replacement that is not remembered is lost on the reapply; the palette comes back.
    ASSERT_EQ(l_pAnim->ReplaceTexture(CResRef("bodytex"), CResRef("stone"), 0), 1);
    EXPECT_EQ(DiffuseSource(l_pModel), "stone");
    ASSERT_EQ(l_pAnim->ReapplyTextures(), 1);
    CLumTextureBasic* l_pDiffuse = Diffuse(l_pModel);
    ASSERT_NE(l_pDiffuse, nullptr);
    EXPECT_EQ(std::string(l_pDiffuse->GetSourceName()), "qdc_pal");
    // The remembered slice must be applied from its own index 0. Skipping the start of 2 a second
    // time would give 0x0405 followed by zeros, which the three selection checks below would
    // catch. The stored start itself stays 2 after the reapply.
    ASSERT_EQ(l_pDiffuse->m_nPaletteCount, 3);
    EXPECT_EQ(l_pDiffuse->m_pPaletteSelection[0], 0x0203);
    EXPECT_EQ(l_pDiffuse->m_pPaletteSelection[1], 0x0304);
    EXPECT_EQ(l_pDiffuse->m_pPaletteSelection[2], 0x0405);
    EXPECT_EQ(l_pAnim->m_nColorEntryStart, 2);

    // More entries than are kept: only ten are remembered.
    std::vector<uint16_t> l_aMany(14, 0x0303);
    ASSERT_EQ(l_pAnim->SetPartTextureColors(CQDCAnimBase::kBodyPart, CResRef(), CResRef("qdc_pal"), 14, l_aMany.data(),
                                            0, 1),
              1);
    EXPECT_EQ(l_pAnim->m_nColorEntryCount, CQDCAnimBase::kMaxColorEntries);
    // The plain base has no part 0, so both part calls answer 0. The last check shows that neither
    // touched the body, which still wears the palette texture of the call before.
    EXPECT_EQ(l_pAnim->SetPartTextureColors(0, CResRef(), CResRef("qdc_pal"), 1, l_aEntries, 0, 1), 0);
    EXPECT_EQ(l_pAnim->ReplacePartTexture(0, CResRef("bodytex"), CResRef("stone"), 1), 0);
    EXPECT_EQ(DiffuseSource(l_pModel), "qdc_pal");
}

TEST_F(AnimBase, TheRememberedEnvironmentMapIsRestoredAndAForgottenOneIsRemoved)
{
    ASSERT_TRUE(m_install.WriteFile("qdc_env.tga", qdv::test::TargaImage(1, 1, 4, {10, 20, 30, 255})));
    CQDCAnimBase* l_pAnim = Make("qdc_body");
    Gob* l_pModel = l_pAnim->m_pModel;
    // Reads the map from the engine object each time it is called. No map and a map without a name
    // both come out as an empty string, so an empty answer stands for "off". It holds the object's
    // pointer, so the model must not be reloaded while it is in use.
    auto l_map = [l_pModel]() {
        CLumTexture* l_pMap = l_pModel->m_environmentMap.Get();
        return l_pMap != nullptr && l_pMap->GetName() != nullptr ? std::string(l_pMap->GetName()) : std::string();
    };
    // The first argument switches the map on or off, the second says whether that state is what
    // RestoreEnvironmentMap() returns to. The three calls in this test cover on and remembered,
    // off but not remembered, and off and remembered.
    ASSERT_EQ(l_pAnim->SetEnvironmentMap(1, 1, CResRef("QDC_Env")), 1);
    EXPECT_EQ(l_map(), "qdc_env");
    EXPECT_EQ(l_pAnim->m_bEnvironmentMapKept, 1);
    // Taken off for a while without being remembered, then back.
    ASSERT_EQ(l_pAnim->SetEnvironmentMap(0, 0, CResRef("qdc_env")), 1);
    EXPECT_EQ(l_map(), "");
    ASSERT_EQ(l_pAnim->RestoreEnvironmentMap(), 1);
    EXPECT_EQ(l_map(), "qdc_env");
    // Removed and remembered so: the restore keeps it off.
    ASSERT_EQ(l_pAnim->SetEnvironmentMap(0, 1, CResRef("qdc_env")), 1);
    // The answer is 1 although no map appears: restoring a remembered "off" counts as success, so
    // the return value does not tell whether the model now has a map.
    ASSERT_EQ(l_pAnim->RestoreEnvironmentMap(), 1);
    EXPECT_EQ(l_map(), "");
    EXPECT_EQ(l_pAnim->SetPartEnvironmentMap(0, 1, 1, CResRef("qdc_env")), 0);
    EXPECT_EQ(l_map(), "");
}

// A facing and the direction the model's forward axis (0, 1, 0) points in after the turn.
struct FacingCase {
    const char* m_pName;
    Vector m_vFacing;
    // A unit vector in the horizontal plane, unlike m_vFacing, which may have any length and may
    // point up or down.
    Vector m_vForward;
};

// The test library finds this overload through the namespace of FacingCase, so it has to stay
// beside the type. Failure messages then show the case name instead of raw bytes.
void PrintTo(const FacingCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

// WithParamInterface adds just the parameter. AnimBase already brings the test base class, so
// TestWithParam would add it a second time.
class AnimBaseFacing : public AnimBase, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(AnimBaseFacing, TheModelTurnsAboutTheVerticalToFaceTheDirection)
{
    const FacingCase& r_case = GetParam();
    CQDCAnimBase* l_pAnim = Make("qdc_body");
    ASSERT_EQ(l_pAnim->SetOrientation(r_case.m_vFacing), 1);
    const Quaternion l_rotation = l_pAnim->GetRotation();
    // With x and y at 0 the rotation is about z alone, so the model neither leans nor rolls. The
    // direction is then checked by turning the forward axis, not by comparing w and z, because a
    // quaternion and its negative describe the same turn.
    EXPECT_NEAR(l_rotation.x, 0.0f, 1e-6f);
    EXPECT_NEAR(l_rotation.y, 0.0f, 1e-6f);
    const Vector l_vForward = RotateVectorByQuaternion(l_rotation, Vector{0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(l_vForward.x, r_case.m_vForward.x, 1e-5f);
    EXPECT_NEAR(l_vForward.y, r_case.m_vForward.y, 1e-5f);
    EXPECT_NEAR(l_vForward.z, 0.0f, 1e-5f);
}

// Length and height must not matter: (-3, 0, 0) gives (-1, 0, 0), and (2, 2, 5) loses its 5 and
// becomes 2 divided by the root of 8, about 0.7071, on both axes. South is exactly opposite to the
// forward axis, where the cross product of the two directions is zero and gives no axis to turn
// about.
INSTANTIATE_TEST_SUITE_P(Facings, AnimBaseFacing,
                         ::testing::Values(FacingCase{"North", {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
                                           FacingCase{"East", {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
                                           FacingCase{"South", {0.0f, -1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
                                           FacingCase{"LongWest", {-3.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
                                           FacingCase{"NorthEastRising", {2.0f, 2.0f, 5.0f},
                                                      {0.70710678f, 0.70710678f, 0.0f}}),
                         [](const ::testing::TestParamInfo<FacingCase>& a_info) {
                             // The name becomes part of the test's name, so each one has to be
                             // unique and made of letters, digits or underscores.
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(AnimBase, PositionRotationAndTheTwoEngineFlagsReachTheBodyObject)
{
    CQDCAnimBase* l_pAnim = Make("qdc_body");
    Gob* l_pModel = l_pAnim->m_pModel;
    ASSERT_EQ(l_pAnim->SetPosition(4.0f, 5.0f, 6.0f), 1);
    EXPECT_EQ(l_pModel->GetPosition().y, 5.0f);
    const Quaternion l_turn{0.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_EQ(l_pAnim->SetRotation(l_turn), 1);
    EXPECT_EQ(l_pAnim->GetRotation().z, 1.0f);

    // Flag one shows on the engine object as GetAnimateAlways() and flag two as m_nHighlight. The
    // creature tests read the same two values for their sub-objects.
    ASSERT_EQ(l_pAnim->SetEngineFlagOne(), 1);
    EXPECT_EQ(l_pModel->GetAnimateAlways(), 1);
    ASSERT_EQ(l_pAnim->ClearEngineFlagOne(), 1);
    EXPECT_EQ(l_pModel->GetAnimateAlways(), 0);
    ASSERT_EQ(l_pAnim->ClearEngineFlagTwo(), 1);
    EXPECT_EQ(l_pModel->m_nHighlight, 0);
    l_pAnim->SetEngineFlagTwo();
    EXPECT_EQ(l_pModel->m_nHighlight, 1);

    l_pAnim->DisableShadowCasting();
    EXPECT_EQ(l_pModel->CastsShadow(), 0);
    l_pAnim->EnableShadowCasting();
    EXPECT_EQ(l_pModel->CastsShadow(), 1);
}

// The engine object's nodes stand where the body stands and turns; a node it lacks falls back to
// the nodes recorded for a model known by name only, and then to none.
TEST_F(AnimBase, NodePositionsComeFromTheBodyObjectWhereItStands)
{
    CQDCAnimBase* l_pAnim = Make("qdc_body");
    ASSERT_EQ(l_pAnim->SetPosition(10.0f, 20.0f, 1.0f), 1);
    ASSERT_EQ(l_pAnim->SetRotation(Quaternion{0.0f, 0.0f, 0.0f, 1.0f}), 1);
    l_pAnim->SetNode(CTavString("rhand"), Vector{0.5f, 0.0f, 0.0f});
    const Vector l_vObject{3.0f, 4.0f, 0.0f};

    Vector l_vAt{0.0f, 0.0f, 0.0f};
    // The body stands at (10, 20, 1) and the node 2 above its root, which gives (10, 20, 3). The
    // half turn about z does not move a point on that axis, and the object position (3, 4, 0)
    // plays no part in the result.
    ASSERT_EQ(l_pAnim->GetNodeWorldPosition(CTavString("HeadConjure"), l_vObject, l_vAt), 1);
    EXPECT_NEAR(l_vAt.x, 10.0f, 1e-4f);
    EXPECT_NEAR(l_vAt.y, 20.0f, 1e-4f);
    EXPECT_NEAR(l_vAt.z, 3.0f, 1e-4f) << "the node sits 2 above the body's root";
    // A recorded node is placed from the position passed in, not from the body: 3.0 plus 0.5 gives
    // 3.5. The body's half turn is not applied to the offset either, as that would give 2.5.
    ASSERT_EQ(l_pAnim->GetNodeWorldPosition(CTavString("rhand"), l_vObject, l_vAt), 1);
    EXPECT_FLOAT_EQ(l_vAt.x, 3.5f) << "a node the model lacks is the recorded one";
    EXPECT_EQ(l_pAnim->GetNodeWorldPosition(CTavString("lhand"), l_vObject, l_vAt), 0);
    EXPECT_EQ(l_pAnim->GetNodeWorldPosition(CTavString(), l_vObject, l_vAt), 0);
}

// A named animation plays on the body object itself (an item's "default").
TEST_F(AnimBase, ANamedAnimationPlaysOnTheBodyObject)
{
    // The fixture's qdc_body has just "pause", so this test writes its own model. Having two
    // animations lets the checks tell that the named one runs and the other does not.
    WriteBody("qdc_named", {"default", "pause"});
    CQDCAnimBase* l_pAnim = Make("qdc_named");
    l_pAnim->PlayNamedAnimation(CTavString("default"));
    EXPECT_NE(l_pAnim->m_pModel->GetAnimationTime("default", nullptr, nullptr), nullptr);
    EXPECT_EQ(l_pAnim->m_pModel->GetAnimationTime("pause", nullptr, nullptr), nullptr);
    // Without a body object the call does nothing and creates none.
    CQDCAnimBase* l_pEmpty = Make();
    l_pEmpty->PlayNamedAnimation(CTavString("default"));
    EXPECT_EQ(l_pEmpty->m_pModel, nullptr);
}

// Only indices 0 to 3 name a setting; any other index is refused and leaves all four as they were.
TEST(ModelSettings, OnlyTheFourIndicesStoreAValue)
{
    struct Case {
        int32_t m_nIndex;
        int32_t m_nAnswer;
    };
    const Case l_cases[] = {{-1, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {255, 0}};
    for (const Case& r_case : l_cases) {
        // Each case gets a new model, so a value stored by one case cannot hide a failure in the
        // next.
        CQDCAnimBase l_model;
        // Four different values, so that a write to the wrong setting shows up as well as one that
        // should have been refused.
        const float l_afBefore[4] = {1.0f, 2.0f, 3.0f, 4.0f};
        for (int32_t i = 0; i < 4; ++i) {
            ASSERT_EQ(l_model.SetSetting(i, l_afBefore[i]), 1);
        }
        EXPECT_EQ(l_model.SetSetting(r_case.m_nIndex, 9.5f), r_case.m_nAnswer) << r_case.m_nIndex;
        for (int32_t i = 0; i < 4; ++i) {
            // For index 2 the expected settings are 1, 2, 9.5 and 4. For -1, 4 or 255 no i
            // matches, so all four must still be 1, 2, 3 and 4.
            EXPECT_FLOAT_EQ(l_model.m_afSettings[i], i == r_case.m_nIndex ? 9.5f : l_afBefore[i])
                << "index " << r_case.m_nIndex << ", setting " << i;
        }
    }
    // A new model starts with all four at 0.
    const CQDCAnimBase l_new;
    for (const float l_fSetting : l_new.m_afSettings) {
        EXPECT_EQ(l_fSetting, 0.0f);
    }
}

TEST_F(AnimBase, ABlobLoadedBeforeTheModelHangsOnItsRootOnceTheModelLoads)
{
    CQDCAnimBase* l_pAnim = Make();
    EXPECT_EQ(l_pAnim->LoadShadowBlob(CResRef("qdc_absent")), 0);
    ASSERT_EQ(l_pAnim->LoadShadowBlob(CResRef("qdc_blob")), 1);
    Gob* l_pBlob = l_pAnim->m_pShadowBlob;
    ASSERT_NE(l_pBlob, nullptr);
    EXPECT_EQ(l_pBlob->CastsShadow(), 0);
    // Without a body there is nothing to hang on, so the base keeps the blob unattached and
    // outside the model until LoadModel() picks it up.
    EXPECT_EQ(l_pAnim->m_bShadowBlobAttached, 0);
    EXPECT_EQ(ParentOf(l_pBlob), nullptr);

    ASSERT_EQ(l_pAnim->LoadModel(CResRef("qdc_body"), CQDCAnimBase::kBodyPart), 1);
    EXPECT_EQ(l_pAnim->m_bShadowBlobAttached, 1);
    EXPECT_EQ(ParentOf(l_pBlob), l_pAnim->m_pModel);
    // The blob follows the model into its scene.
    l_pAnim->SetScene(&m_scene);
    EXPECT_EQ(l_pBlob->GetScene(), &m_scene);

    // Hiding takes the blob off the model and out of the scene but does not delete it, so l_pBlob
    // stays valid and the next show can hang up the same object.
    l_pAnim->HideShadowBlob();
    EXPECT_EQ(l_pAnim->m_bShadowBlobAttached, 0);
    EXPECT_EQ(ParentOf(l_pBlob), nullptr);
    EXPECT_EQ(l_pBlob->GetScene(), nullptr);
    l_pAnim->ShowShadowBlob(0);
    EXPECT_EQ(ParentOf(l_pBlob), l_pAnim->m_pModel);

    // Shown again without force, an attached blob is left as it hangs; with force it is hung anew.
    CLumBehavior* l_pHanging = l_pBlob->GetAttachBehavior(-1);
    l_pAnim->ShowShadowBlob(0);
    EXPECT_EQ(l_pBlob->GetAttachBehavior(-1), l_pHanging);
    l_pAnim->ShowShadowBlob(1);
    // After a forced show just the presence of a behaviour can be checked, since a newly allocated
    // one may land at the address of the old one.
    EXPECT_NE(l_pBlob->GetAttachBehavior(-1), nullptr);
    EXPECT_EQ(ParentOf(l_pBlob), l_pAnim->m_pModel);
    EXPECT_EQ(l_pAnim->m_bShadowBlobAttached, 1);

    // A model destroyed under the blob lets it go, and the next model takes it again.
    l_pAnim->DestroyModel();
    EXPECT_EQ(l_pAnim->m_bShadowBlobAttached, 0);
    EXPECT_EQ(ParentOf(l_pBlob), nullptr);
    ASSERT_EQ(l_pAnim->LoadModel(CResRef("qdc_body"), CQDCAnimBase::kBodyPart), 1);
    EXPECT_EQ(ParentOf(l_pBlob), l_pAnim->m_pModel);

    // Counted with both body and blob alive, so a difference of exactly one shows that the blob
    // was deleted and the model was not.
    const int32_t l_nLive = Gob::CountLive();
    l_pAnim->DestroyShadowBlob();
    EXPECT_EQ(l_pAnim->m_pShadowBlob, nullptr);
    EXPECT_EQ(l_pAnim->m_bShadowBlobAttached, 0);
    EXPECT_EQ(Gob::CountLive(), l_nLive - 1);
}

TEST_F(AnimBase, OrientingTheBlobTurnsItsRootAndKeepsWhereItStands)
{
    CQDCAnimBase* l_pAnim = Make("qdc_body");
    ASSERT_EQ(l_pAnim->LoadShadowBlob(CResRef("qdc_blob")), 1);
    l_pAnim->SetPosition(3.0f, 4.0f, 0.5f);
    Gob* l_pBlob = l_pAnim->m_pShadowBlob;
    l_pBlob->Update(0.0f);
    Vector l_vBefore{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(l_pBlob->GetPartWorldTransform("root", &l_vBefore, &l_rotation), 1);
    // The numbers are the cosine and sine of 15 degrees, half the angle, in w and x: a tilt of 30
    // degrees about the x axis.
    const Quaternion l_tilt{0.9659258f, 0.2588190f, 0.0f, 0.0f};
    l_pAnim->OrientShadowBlob(l_tilt);
    Vector l_vAfter{0.0f, 0.0f, 0.0f};
    ASSERT_EQ(l_pBlob->GetPartWorldTransform("root", &l_vAfter, &l_rotation), 1);
    EXPECT_NEAR(l_vAfter.x, l_vBefore.x, 1e-5f);
    EXPECT_NEAR(l_vAfter.y, l_vBefore.y, 1e-5f);
    EXPECT_NEAR(l_vAfter.z, l_vBefore.z, 1e-5f);
    // The absolute value is needed because a rotation and its negated quaternion are the same
    // turn. Their dot product is 1 or -1, and both count as equal here.
    EXPECT_NEAR(std::fabs(QuaternionDot(l_rotation, l_tilt)), 1.0f, 1e-5f);
}

TEST_F(AnimBase, DestroyingTheBaseDeletesTheBlobAndTheModelAndLeavesTheScene)
{
    const int32_t l_nBefore = Gob::CountLive();
    {
        // Made on the stack instead of through Make(), so that its destructor runs at the closing
        // brace and the count after it sees the result. The scene is a member of the fixture and
        // still exists at that moment.
        CQDCAnimBase l_anim;
        ASSERT_EQ(l_anim.LoadShadowBlob(CResRef("qdc_blob")), 1);
        ASSERT_EQ(l_anim.LoadModel(CResRef("qdc_body"), CQDCAnimBase::kBodyPart), 1);
        l_anim.SetScene(&m_scene);
        EXPECT_EQ(Gob::CountLive(), l_nBefore + 2);
        // A second blob takes the place of the first.
        ASSERT_EQ(l_anim.LoadShadowBlob(CResRef("qdc_blob")), 1);
        EXPECT_EQ(Gob::CountLive(), l_nBefore + 2);
    }
    EXPECT_EQ(Gob::CountLive(), l_nBefore);
}

// ---- Tints and alpha ----

// A client whose module's current area has its scene, for the scene's highlight list.
class AnimTints : public AnimBase {
protected:
    void SetUp() override
    {
        AnimBase::SetUp();
        // The order matters: the base object and the manager are put in their globals first, then
        // the client application is handed over, and only then is GetQDClientApp() asked for a
        // module. The model is made last, when the area with its scene is already current.
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        CQDCModule* l_pModule = GetQDClientApp()->CreateModule();
        // A plain pointer for the tests' use. The module takes the area over in SetCurrentArea(),
        // so the fixture must not delete it.
        m_pArea = new CQDCArea();
        m_pArea->m_bHasScene = 1;
        l_pModule->SetCurrentArea(m_pArea);
        m_pAnim = Make("qdc_body");
        m_pModel = m_pAnim->m_pModel;
    }
    void TearDown() override
    {
        // The models go first, while the area's scene that they may stand in still exists.
        // Deleting the module below takes that scene away.
        m_models.clear();
        // The application leaves its module to whoever made it; the module takes its area along.
        CQDClientAppInternal* l_pInternal = GetQDClientApp()->GetInternal();
        delete l_pInternal->m_pModule;
        l_pInternal->m_pModule = nullptr;
        // The globals are cleared after the manager is gone, so its destructor still finds them
        // set.
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
        AnimBase::TearDown();
    }
    Scene* AreaScene() { return m_pArea->GetMainScene(); }
    // Looks at the colour shift on the engine object, where tint and alpha meet: the first three
    // components come from the winning tint and the fourth is the alpha. The layers stored in the
    // base are not consulted.
    void ExpectShift(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha)
    {
        EXPECT_FLOAT_EQ(m_pModel->m_aColorShift[0], a_fRed);
        EXPECT_FLOAT_EQ(m_pModel->m_aColorShift[1], a_fGreen);
        EXPECT_FLOAT_EQ(m_pModel->m_aColorShift[2], a_fBlue);
        EXPECT_FLOAT_EQ(m_pModel->m_aColorShift[3], a_fAlpha);
    }
    void ExpectIllumination(float a_fRed, float a_fGreen, float a_fBlue)
    {
        EXPECT_FLOAT_EQ(m_pModel->m_illumination.x, a_fRed);
        EXPECT_FLOAT_EQ(m_pModel->m_illumination.y, a_fGreen);
        EXPECT_FLOAT_EQ(m_pModel->m_illumination.z, a_fBlue);
    }

    CTavBase m_base;
    std::unique_ptr<CQDAppManager> m_pManager;
    CQDCArea* m_pArea = nullptr;
    CQDCAnimBase* m_pAnim = nullptr;
    Gob* m_pModel = nullptr;
};

TEST_F(AnimTints, TheLowestSetLayerWinsAndClearingAllGivesTheNeutralColours)
{
    // The order of the calls does not decide, only the layer number does. Layers 4, 2 and 3 are
    // set in turn and 2 stays visible; clearing 2 uncovers 3, and clearing 3 uncovers 4 with its
    // first colour, so covered layers keep their values.
    ASSERT_EQ(m_pAnim->SetTint(0.2f, 0.4f, 0.6f, 4, 0), 1);
    ASSERT_EQ(m_pAnim->SetTint(0.9f, 0.1f, 0.0f, 2, 0), 1);
    ExpectShift(0.9f, 0.1f, 0.0f, 1.0f);
    ExpectIllumination(0.9f, 0.1f, 0.0f);
    // A later, higher layer does not cover a lower one.
    ASSERT_EQ(m_pAnim->SetTint(0.5f, 0.5f, 0.5f, 3, 0), 1);
    ExpectShift(0.9f, 0.1f, 0.0f, 1.0f);
    ASSERT_EQ(m_pAnim->ClearTint(2), 1);
    ExpectShift(0.5f, 0.5f, 0.5f, 1.0f);
    ASSERT_EQ(m_pAnim->ClearTint(3), 1);
    ExpectShift(0.2f, 0.4f, 0.6f, 1.0f);
    ExpectIllumination(0.2f, 0.4f, 0.6f);
    ASSERT_EQ(m_pAnim->ClearTint(4), 1);
    // With no layer left the shift goes to 1 in every component but the illumination to 0, so the
    // two neutral values differ although a tint writes the same colour to both.
    ExpectShift(1.0f, 1.0f, 1.0f, 1.0f);
    ExpectIllumination(0.0f, 0.0f, 0.0f);

    // Layers run from 0 to 4, so 5 is the first one refused, and the refused call changes no
    // colour.
    EXPECT_EQ(m_pAnim->SetTint(1.0f, 0.0f, 0.0f, 5, 0), 0);
    EXPECT_EQ(m_pAnim->ClearTint(5), 0);
    ExpectShift(1.0f, 1.0f, 1.0f, 1.0f);
}

TEST_F(AnimTints, AlphaGoesThroughTheWinningColourShiftAndOnlyForTheWholeModel)
{
    ASSERT_EQ(m_pAnim->SetAlpha(0.5f, CQDCAnimBase::kBodyPart), 1);
    ExpectShift(1.0f, 1.0f, 1.0f, 0.5f);
    EXPECT_EQ(m_pAnim->SetAlpha(0.25f, 254), 0);
    ExpectShift(1.0f, 1.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(m_pAnim->m_fAlpha, 0.5f);

    // A tint set after the alpha keeps it: the shift is written as 0.3, 0.6, 0.9 with the stored
    // 0.5, not with 1.
    ASSERT_EQ(m_pAnim->SetTint(0.3f, 0.6f, 0.9f, 1, 0), 1);
    ExpectShift(0.3f, 0.6f, 0.9f, 0.5f);
    // The illumination stays as the tint left it.
    m_pModel->SetIllumination(0.7f, 0.7f, 0.7f, 0);
    // The hand-set 0.7 belongs to no tint, so it would turn into 0.3, 0.6 and 0.9 if SetAlpha()
    // rewrote the illumination along with the colour shift.
    ASSERT_EQ(m_pAnim->SetAlpha(0.75f, CQDCAnimBase::kBodyPart), 1);
    ExpectShift(0.3f, 0.6f, 0.9f, 0.75f);
    ExpectIllumination(0.7f, 0.7f, 0.7f);
}

TEST_F(AnimTints, TheAreaSceneHoldsTheModelInItsHighlightListWhileAListedLayerWins)
{
    Scene* l_pScene = AreaScene();
    ASSERT_NE(l_pScene, nullptr);
    // Out of every scene, a listed layer is not entered.
    ASSERT_EQ(m_pAnim->SetTint(0.1f, 0.2f, 0.3f, 3, 1), 1);
    EXPECT_EQ(l_pScene->GetHighlighted().Num(), 0);

    m_pAnim->SetScene(l_pScene);
    // The last argument asks for an entry in the scene's list. Objects and colours are two lists
    // with matching positions, so index 0 in both belongs to this model, and the count is asserted
    // before either is read.
    ASSERT_EQ(m_pAnim->SetTint(0.1f, 0.2f, 0.3f, 3, 1), 1);
    ASSERT_EQ(l_pScene->GetHighlighted().Num(), 1);
    EXPECT_EQ(l_pScene->GetHighlighted()[0], m_pModel);
    EXPECT_FLOAT_EQ(l_pScene->GetHighlightColors()[0].z, 0.3f);
    // A lower layer that is not listed wins and leaves the entry as it was; a lower listed one
    // replaces its colour.
    ASSERT_EQ(m_pAnim->SetTint(1.0f, 1.0f, 0.0f, 2, 0), 1);
    // The winning layer 2 is yellow with a blue of 0, so the 0.3 still found here is the colour of
    // layer 3: an unlisted winner does not touch the entry.
    EXPECT_FLOAT_EQ(l_pScene->GetHighlightColors()[0].z, 0.3f);
    ASSERT_EQ(m_pAnim->SetTint(0.0f, 1.0f, 0.0f, 0, 1), 1);
    // Still one entry: a listed layer that wins over another changes the colour of the existing
    // entry and does not add the model a second time.
    ASSERT_EQ(l_pScene->GetHighlighted().Num(), 1);
    EXPECT_FLOAT_EQ(l_pScene->GetHighlightColors()[0].y, 1.0f);
    EXPECT_FLOAT_EQ(l_pScene->GetHighlightColors()[0].z, 0.0f);

    // Clears layers that were never set, such as 1 and 4, along with the others. Clearing an empty
    // layer also answers 1.
    for (uint8_t l_nLayer = 0; l_nLayer < CQDCAnimBase::kTintLayers; ++l_nLayer) {
        ASSERT_EQ(m_pAnim->ClearTint(l_nLayer), 1);
    }
    EXPECT_EQ(l_pScene->GetHighlighted().Num(), 0);

    // A highlighted model that is destroyed leaves the list with its scene.
    ASSERT_EQ(m_pAnim->SetTint(0.1f, 0.2f, 0.3f, 0, 1), 1);
    ASSERT_EQ(l_pScene->GetHighlighted().Num(), 1);
    // Without this removal the scene would keep a pointer to a deleted object in its list.
    m_pAnim->DestroyModel();
    EXPECT_EQ(l_pScene->GetHighlighted().Num(), 0);
}

}  // namespace qdcanimbase_test
