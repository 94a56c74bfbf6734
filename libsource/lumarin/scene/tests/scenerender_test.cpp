// Scene rendering: the drawing order of visible objects (a strict ordering that keeps ties in list
// order), the texture buckets, the object pass and the pass sequence with its GL state, recorded.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../../models/tests/gobfixture.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/material.h"
#include "lumarin/maxtree.h"
#include "lumarin/part.h"
#include "lumarin/texture.h"
#include "lumarin/scene.h"
#include "lumarin/vertexarrays.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"

namespace scenerender_test {

using qdv::test::GLCall;
using qdv::test::GLRecorder;

// Draws through Scene with small quad objects, then reads the order back from the shared render
// lists and the GL calls back from a GLRecorder. The fixture installs one model for each kind of
// object, and its helper makes objects that the fixture owns. The render lists are reached through
// free functions and hold bare pointers, so they must be emptied before the objects in them die.
// The order tests need only the comparator or one object pass; the later tests run the sky or
// whole pass sequence and compare positions in the recording. The bucket and list tests need no
// fixture.
class SceneRenderTest : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        Install(testsupport::MakeQuadModel("plainquad"));
        // Only the first entry spells out the pair type; the bare braces after it take the element
        // type deduced from it. The classification is set before each model is installed, so it is
        // in place for the first object made from it.
        for (const auto& r_kind : {std::pair<const char*, uint8_t>{"doorquad", Model::kClassDoor},
                                   {"effectquad", Model::kClassEffect},
                                   {"charactereffectquad", Model::kClassEffect},
                                   {"flaggedquad", 0},
                                   {"characterquad", Model::kClassCharacter}}) {
            Model* l_pMade = testsupport::MakeQuadModel(r_kind.first);
            l_pMade->m_nClassification = r_kind.second;
            Install(l_pMade);
        }
        GetVisibleObjects().SetEmpty();
    }
    void TearDown() override
    {
        // The list lets go of its pointers before the objects are deleted, and the objects go
        // before the base fixture's teardown because they refer to the models installed through
        // it.
        GetVisibleObjects().SetEmpty();
        m_objects.clear();
        GobTest::TearDown();
    }

    // Makes an object of an installed model at a given camera distance. The distance is written
    // directly, so no camera is needed. The fixture keeps ownership until teardown, and the caller
    // must add the object to the visible list itself. Failure is recorded without ending the test
    // and gives null, so callers that go on to use the object assert first.
    Gob* Make(const char* a_pModel, float a_fDistance)
    {
        Gob* l_pObject = NewGob(a_pModel, nullptr, nullptr);
        EXPECT_NE(l_pObject, nullptr) << a_pModel;
        if (l_pObject == nullptr) {
            return nullptr;
        }
        // Both are characters by the second renderer flag, not by their classification.
        if (std::string(a_pModel) == "charactereffectquad" || std::string(a_pModel) == "flaggedquad") {
            l_pObject->GetModel()->m_nRendererFlagB = 1;
        }
        l_pObject->m_fCameraDistance = a_fDistance;
        m_objects.emplace_back(l_pObject);
        return l_pObject;
    }

    std::vector<std::unique_ptr<Gob>> m_objects;
};

// One pair of objects and the expected answer each way round: m_bABefore for (A, B), m_bBBefore
// for (B, A). Both false means a tie; both true can't occur in a strict ordering.
struct OrderCase {
    const char* m_pName;
    const char* m_pModelA;
    float m_fDistanceA;
    const char* m_pModelB;
    float m_fDistanceB;
    bool m_bABefore;
    bool m_bBBefore;
};

// googletest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const OrderCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class SceneObjectOrder : public SceneRenderTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SceneObjectOrder, AnswersEachWayAsTheKeysSay)
{
    const OrderCase& r_case = GetParam();
    Gob* l_pA = Make(r_case.m_pModelA, r_case.m_fDistanceA);
    Gob* l_pB = Make(r_case.m_pModelB, r_case.m_fDistanceB);
    ASSERT_NE(l_pA, nullptr);
    ASSERT_NE(l_pB, nullptr);
    EXPECT_EQ(SceneObjectDrawsBefore(l_pA, l_pB), r_case.m_bABefore);
    EXPECT_EQ(SceneObjectDrawsBefore(l_pB, l_pA), r_case.m_bBBefore);
    // An object never comes before itself; sorting with a comparator that breaks this rule is
    // undefined behaviour.
    EXPECT_FALSE(SceneObjectDrawsBefore(l_pA, l_pA));
}

// Where a character or plain object is paired with another kind, it stands at 1 and the other at
// 9, so distance alone would give the opposite answer and the kind must outweigh it. The effect
// and door row expects the door at 9 ahead of the effect at 1, which is the order by distance. The
// lambda turns each name into the test's suffix, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Keys, SceneObjectOrder,
    ::testing::Values(OrderCase{"CharacterBeforeAFartherPlainObject", "characterquad", 1, "plainquad", 9, true, false},
                      OrderCase{"RendererFlagMakesACharacter", "flaggedquad", 1, "plainquad", 9, true, false},
                      OrderCase{"CharacterEffectBeforePlain", "charactereffectquad", 1, "plainquad", 9, true, false},
                      OrderCase{"PlainBeforeAFartherEffect", "plainquad", 1, "effectquad", 9, true, false},
                      OrderCase{"EffectBeforeAFartherDoor", "effectquad", 1, "doorquad", 9, false, true},
                      OrderCase{"PlainBeforeAFartherDoor", "plainquad", 1, "doorquad", 9, true, false},
                      OrderCase{"FartherFirst", "plainquad", 9, "plainquad", 1, true, false},
                      OrderCase{"EqualKeysTie", "plainquad", 5, "plainquad", 5, false, false},
                      OrderCase{"EqualEffectsTie", "effectquad", 5, "effectquad", 5, false, false}),
    [](const ::testing::TestParamInfo<OrderCase>& a_info) { return std::string(a_info.param.m_pName); });

// Sorts 302 objects: 300 ties at distance 4, a plain one at 50 and a character at 1. The character
// must reach index 0, the far object index 1, and tie number i index i + 2.
TEST_F(SceneRenderTest, SortingManyEqualObjectsKeepsTheirOrderAndRanksTheOthers)
{
    Scene l_scene;
    // Far more ties than a sort's small-range threshold, so a comparator that answers true for
    // ties would run off the list.
    std::vector<std::unique_ptr<Gob>> l_plain;
    for (int i = 0; i < 300; ++i) {
        l_plain.push_back(std::make_unique<Gob>(("plain" + std::to_string(i)).c_str()));
        l_plain.back()->m_fCameraDistance = 4.0f;
        GetVisibleObjects().Add(l_plain.back().get());
    }
    Gob* l_pCharacter = Make("characterquad", 1.0f);
    Gob* l_pFar = Make("plainquad", 50.0f);
    // Placed amid the ties, the far object has to move past 150 equal ones without disturbing
    // their order.
    GetVisibleObjects().Insert(l_pFar, 150);
    GetVisibleObjects().Add(l_pCharacter);
    GLRecorder l_recorder;
    // The pass sorts the shared list in place, so the result is read from that same list
    // afterwards.
    l_scene.DrawVisibleObjects();
    const List<Gob*>& r_sorted = GetVisibleObjects();
    ASSERT_EQ(r_sorted.Num(), 302);
    EXPECT_EQ(r_sorted[0], l_pCharacter);
    EXPECT_EQ(r_sorted[1], l_pFar);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(r_sorted[i + 2], l_plain[i].get()) << i;
    }
    // The ties belong to a local vector that dies when this body ends, before TearDown empties the
    // list.
    GetVisibleObjects().SetEmpty();
}

// The quad's mesh of an object made from a quad model.
PartTriMesh* QuadOf(Gob* a_pObject)
{
    // Looks only at the root's direct children and returns the first triangle mesh. An object
    // without a root, or without such a child, gives null.
    Part* l_pRoot = a_pObject->m_pRoot;
    for (int32_t i = 0; l_pRoot != nullptr && i < l_pRoot->GetChildren().Num(); ++i) {
        if (PartTriMesh* l_pMesh = l_pRoot->GetChildren()[i]->AsTriMesh()) {
            return l_pMesh;
        }
    }
    return nullptr;
}

TEST_F(SceneRenderTest, OpaqueObjectsDrawByTextureBetweenTheBlendedOnesThatKeepTheirPlace)
{
    Scene l_scene;
    struct Look {
        const char* m_pModel;
        float m_fDistance;
        int32_t m_nTexture;
        float m_fAlphaMean;  // below 1: some texels blend with what lies behind
    };
    // By kind and distance the order is 6, 7, then 0 to 5, then 8. Texture order turns the
    // characters (9, 4) into 7, 6 and the opaque run 0, 1, 2 (7, 3, 7) into 1, 0, 2. Objects 3 and
    // 4 blend and split the plain ones, so 5 can't move ahead of them despite its texture 2. The
    // door stays last although its texture, 0, is the lowest.
    const Look l_aLooks[] = {{"plainquad", 9, 7, 1.0f},    {"plainquad", 8, 3, 1.0f},   {"plainquad", 7, 7, 1.0f},
                             {"plainquad", 6, 1, 0.5f},    {"plainquad", 5, 5, 1.0f},   {"plainquad", 4, 2, 1.0f},
                             {"characterquad", 3, 9, 1.0f}, {"characterquad", 2, 4, 1.0f}, {"doorquad", 1, 0, 1.0f}};
    std::vector<Gob*> l_objects;
    for (const Look& r_look : l_aLooks) {
        Gob* l_pObject = Make(r_look.m_pModel, r_look.m_fDistance);
        ASSERT_NE(l_pObject, nullptr);
        PartTriMesh* l_pQuad = QuadOf(l_pObject);
        ASSERT_NE(l_pQuad, nullptr);
        ASSERT_NE(l_pQuad->m_pMaterial, nullptr);
        const std::string l_sName = "look" + std::to_string(l_objects.size());
        // A name for each object keeps the looks apart, since the GL name and alpha mean below are
        // written into the texture itself.
        l_pQuad->m_pMaterial->SetTextures(l_sName.c_str(), nullptr, nullptr, nullptr);
        CLumTextureBasic* l_pBasic = l_pQuad->m_pMaterial->GetSlot(Material::kDiffuse)->Basic();
        ASSERT_NE(l_pBasic, nullptr);
        l_pBasic->m_nCurrentGLName = r_look.m_nTexture;
        l_pBasic->m_fAlphaMean = r_look.m_fAlphaMean;
        l_objects.push_back(l_pObject);
    }
    // The fifth object fades: it keeps its place too.
    l_objects[4]->m_nColorShiftSet = 1;
    // This object's texture keeps an alpha mean of 1, so the colour shift alone must mark it as
    // blended.
    l_objects[4]->m_aColorShift[3] = 0.5f;
    for (Gob* l_pObject : l_objects) {
        GetVisibleObjects().Add(l_pObject);
    }
    qdv::test::OffscreenGL l_context(4, 4);
    ASSERT_TRUE(l_context.IsReady()) << l_context.Error();
    // Both switches are thrown before the recorder exists, so they stay out of the recording; the
    // replay below starts with blending on to match.
    qdv::gl::GL().glEnable(GL_LIGHTING);
    qdv::gl::GL().glEnable(GL_BLEND);
    GLRecorder l_recorder;
    l_scene.DrawVisibleObjects();
    // Characters first, each run of opaque objects by texture (ties farther first), the blended
    // object and the fading one where the distance order put them, the door last.
    const std::vector<int> l_expected = {7, 6, 1, 0, 2, 3, 4, 5, 8};
    const List<Gob*>& r_sorted = GetVisibleObjects();
    ASSERT_EQ(r_sorted.Num(), static_cast<int32_t>(l_expected.size()));
    for (size_t i = 0; i < l_expected.size(); ++i) {
        EXPECT_EQ(r_sorted[static_cast<int32_t>(i)], l_objects[static_cast<size_t>(l_expected[i])]) << i;
    }
    // Lit opaque objects draw without blending and alpha test (their source alpha is 1: the same
    // pixels), the others with both, which are on again after the pass.
    std::string l_sBlending;
    std::string l_sAlphaTest;
    bool l_bBlending = true;
    bool l_bAlphaTest = true;
    // Replays the switches in call order and adds one letter for each draw call. Each quad takes
    // one draw, so a letter's position is also the object's position in the sorted list.
    for (const GLCall& r_call : l_recorder.Calls()) {
        const bool l_bSwitch = r_call.m_sName == "glEnable" || r_call.m_sName == "glDisable";
        // The switch test comes first, so an argument is read only from calls known to have one.
        if (l_bSwitch && r_call.m_args[0] == GL_BLEND) {
            l_bBlending = r_call.m_sName == "glEnable";
        } else if (l_bSwitch && r_call.m_args[0] == GL_ALPHA_TEST) {
            l_bAlphaTest = r_call.m_sName == "glEnable";
        } else if (r_call.m_sName == "glDrawElements" || r_call.m_sName == "glDrawArrays") {
            l_sBlending += l_bBlending ? "B" : "-";
            l_sAlphaTest += l_bAlphaTest ? "A" : "-";
        }
    }
    // Objects 7, 6, 1, 0, 2 draw unblended, 3 and 4 blended, 5 unblended again, and the door
    // blended even though its texture is opaque.
    EXPECT_EQ(l_sBlending, "-----BB-B");
    EXPECT_EQ(l_sAlphaTest, "-----AA-A");
    EXPECT_TRUE(l_bBlending);
    EXPECT_TRUE(l_bAlphaTest);
    GetVisibleObjects().SetEmpty();
}

// The index of the first call at or after a_nFrom whose text is a_sText; -1 when none.
int FindCall(const GLRecorder& a_recorder, const std::string& a_sText, int a_nFrom = 0)
{
    const std::vector<GLCall>& r_calls = a_recorder.Calls();
    for (int i = a_nFrom; i < static_cast<int>(r_calls.size()); ++i) {
        if (r_calls[i].m_sText == a_sText) {
            return i;
        }
    }
    return -1;
}

// Scans backwards for the last exact match. The answer -1 sorts before every real index, which
// lets callers compare positions even when a call is absent.
int FindLastCall(const GLRecorder& a_recorder, const std::string& a_sText)
{
    const std::vector<GLCall>& r_calls = a_recorder.Calls();
    for (int i = static_cast<int>(r_calls.size()) - 1; i >= 0; --i) {
        if (r_calls[i].m_sText == a_sText) {
            return i;
        }
    }
    return -1;
}

// Finds the next array or element draw at or after a_nFrom. Immediate-mode drawing isn't matched,
// so debug lines and quads have to be looked up by their glBegin.
int FindDraw(const GLRecorder& a_recorder, int a_nFrom)
{
    const std::vector<GLCall>& r_calls = a_recorder.Calls();
    for (int i = a_nFrom; i < static_cast<int>(r_calls.size()); ++i) {
        if (r_calls[i].m_sName == "glDrawElements" || r_calls[i].m_sName == "glDrawArrays" ||
            r_calls[i].m_sName == "glDrawRangeElements") {
            return i;
        }
    }
    return -1;
}

// Spells a one-argument call as the recorder does, with the enum in decimal: GL_ALPHA_TEST under
// glDisable gives "glDisable(3008)".
std::string Call(const char* a_pName, GLenum a_nValue) { return std::string(a_pName) + "(" + std::to_string(a_nValue) + ")"; }

TEST_F(SceneRenderTest, ACharacterEffectLeadsAndAlphaTestingStaysOffFromItOn)
{
    Scene l_scene;
    // Fog must be on for the scene, or the pass would have no fog to bring back at its end.
    l_scene.FogOn();
    Gob* l_pPlain = Make("plainquad", 9.0f);
    Gob* l_pEffect = Make("charactereffectquad", 1.0f);
    GetVisibleObjects().Add(l_pPlain);
    GetVisibleObjects().Add(l_pEffect);
    GLRecorder l_recorder;
    l_scene.DrawVisibleObjects();
    EXPECT_EQ(GetVisibleObjects()[0], l_pEffect);
    const int l_nOff = FindCall(l_recorder, Call("glDisable", GL_ALPHA_TEST));
    const int l_nFirstDraw = FindDraw(l_recorder, 0);
    const int l_nOn = FindLastCall(l_recorder, Call("glEnable", GL_ALPHA_TEST));
    ASSERT_GE(l_nOff, 0);
    ASSERT_GE(l_nFirstDraw, 0);
    EXPECT_LT(l_nOff, l_nFirstDraw);
    // Both objects drew before alpha testing came back, and fog came back after it.
    const int l_nSecondDraw = FindDraw(l_recorder, l_nFirstDraw + 1);
    ASSERT_GE(l_nSecondDraw, 0);
    EXPECT_LT(l_nSecondDraw, l_nOn);
    // The first switch-on after the switch-off lies beyond the second draw, which rules out a
    // brief return between the two objects; the check on the last switch-on alone would miss that.
    EXPECT_GT(FindCall(l_recorder, Call("glEnable", GL_ALPHA_TEST), l_nOff), l_nSecondDraw);
    EXPECT_GT(FindLastCall(l_recorder, Call("glEnable", GL_FOG)), l_nOn);
    GetVisibleObjects().SetEmpty();
}

TEST(SceneTextureBuckets, BucketsGrowPastAnyNameAndClearingKeepsThem)
{
    TextureBuckets l_buckets;
    // Made-up addresses are enough because the buckets only store the pointers; nothing here may
    // dereference them.
    auto* l_pMeshA = reinterpret_cast<PartTriMesh*>(0x10);
    auto* l_pMeshB = reinterpret_cast<PartTriMesh*>(0x20);
    // A negative name is refused and creates nothing, so even bucket 0 is still missing
    // afterwards.
    EXPECT_FALSE(l_buckets.Add(-1, l_pMeshA));
    EXPECT_EQ(l_buckets.Find(0), nullptr);
    ASSERT_TRUE(l_buckets.Add(7001, l_pMeshA));
    ASSERT_TRUE(l_buckets.Add(7001, l_pMeshB));
    ASSERT_TRUE(l_buckets.Add(0, l_pMeshB));
    // Buckets are indexed by texture name, so name 7001 needs 0 to 7001, which is 7002 buckets.
    // Adding name 0 later falls into an existing one.
    EXPECT_EQ(l_buckets.CountBuckets(), 7002);
    ASSERT_NE(l_buckets.Find(7001), nullptr);
    EXPECT_EQ(l_buckets.Find(7001)->Num(), 2);
    EXPECT_EQ((*l_buckets.Find(7001))[1], l_pMeshB);
    EXPECT_EQ(l_buckets.Find(0)->Num(), 1);
    EXPECT_EQ(l_buckets.Find(7002), nullptr);
    l_buckets.Clear();
    EXPECT_EQ(l_buckets.CountBuckets(), 7002);
    EXPECT_EQ(l_buckets.Find(7001)->Num(), 0);
    // Clearing empties the lists but keeps their storage, so refilling to the same size needs no
    // new allocation.
    EXPECT_GE(l_buckets.Find(7001)->Capacity(), 2);
    EXPECT_EQ(l_buckets.Find(0)->Num(), 0);
}

TEST_F(SceneRenderTest, ThePassesRunSkyLinesObjectsQuadsAndLeaveAKnownState)
{
    Scene l_scene;
    l_scene.FogOn();
    Camera l_camera;
    // The far distance of 80 differs from the sky's 1000 on purpose: the check below can then tell
    // which one the sky's projection used.
    l_camera.SetNearFar(0.5f, 80.0f);
    Gob* l_pSky = Make("plainquad", 0.0f);
    l_scene.SetSkyObjects(l_pSky, nullptr, nullptr, nullptr);
    l_scene.SetSkyBlend(1.0f, 0);
    List<Vector> l_points;
    l_points.Add(Vector{0.0f, 0.0f, 0.0f});
    l_points.Add(Vector{1.0f, 0.0f, 0.0f});
    // One entry for each point: point 0 leads to point 1, and -1 ends the chain there, which gives
    // a single line strip.
    List<int> l_links;
    l_links.Add(1);
    l_links.Add(-1);
    l_scene.AddDebugLines(l_points, l_links);
    const Vector l_aCorners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The quad is registered outside the scene and would outlive it, so the handle is kept to
    // remove it after the frame.
    const RequestHandle l_nQuad = AddDebugQuad(l_aCorners, 0xFFFFFFFFu);
    Gob* l_pObject = Make("plainquad", 3.0f);
    GetVisibleObjects().Add(l_pObject);

    GLRecorder l_recorder;
    SetCurrentCamera(&l_camera);
    l_scene.RenderPartitioned();
    // The current camera is a bare pointer to a local, so it is reset before the camera goes out
    // of scope.
    SetCurrentCamera(nullptr);
    RemoveDebugQuad(l_nQuad);
    GetVisibleObjects().SetEmpty();

    // The sky draws under its own projection, reaching 1000 units from the camera's near distance.
    const std::vector<GLCall> l_frustum = l_recorder.CallsOf("glFrustum");
    ASSERT_EQ(l_frustum.size(), 1u);
    // glFrustum takes left, right, bottom, top, near, far, so arguments 4 and 5 are the near and
    // far distances.
    EXPECT_FLOAT_EQ(static_cast<float>(l_frustum[0].m_args[4]), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(l_frustum[0].m_args[5]), 1000.0f);
    const int l_nFog = FindCall(l_recorder, Call("glEnable", GL_FOG));
    const int l_nSkyDraw = FindDraw(l_recorder, 0);
    const int l_nPop = FindCall(l_recorder, "glPopMatrix()");
    const int l_nLines = FindCall(l_recorder, Call("glBegin", GL_LINE_STRIP));
    // Starting at the lines skips the sky's draw, which would otherwise be found again.
    const int l_nObjectDraw = FindDraw(l_recorder, l_nLines);
    const int l_nQuads = FindCall(l_recorder, Call("glBegin", GL_LINE_LOOP));
    ASSERT_GE(l_nFog, 0);
    ASSERT_GE(l_nSkyDraw, 0);
    ASSERT_GE(l_nLines, 0);
    ASSERT_GE(l_nObjectDraw, 0);
    EXPECT_LT(l_nFog, l_nSkyDraw);
    EXPECT_LT(l_nSkyDraw, l_nPop);
    EXPECT_LT(l_nPop, l_nLines);
    EXPECT_LT(l_nLines, l_nObjectDraw);
    EXPECT_LT(l_nObjectDraw, l_nQuads);
    // Exactly one strip and one loop: no other pass used immediate mode.
    EXPECT_EQ(l_recorder.CallsOf("glBegin").size(), 2u);

    // The state left behind, by the last switch of each.
    struct Expected {
        GLenum m_nCap;
        bool m_bOn;
        bool m_bClientState;
    };
    for (const Expected& r_expected : {Expected{GL_LIGHTING, false, false}, Expected{GL_ALPHA_TEST, true, false},
                                       Expected{GL_DEPTH_TEST, true, false}, Expected{GL_BLEND, true, false},
                                       Expected{GL_FOG, false, false}, Expected{GL_COLOR_MATERIAL, false, false},
                                       Expected{GL_NORMAL_ARRAY, false, true}, Expected{GL_VERTEX_ARRAY, false, true},
                                       Expected{GL_TEXTURE_COORD_ARRAY, false, true},
                                       Expected{GL_COLOR_ARRAY, false, true}}) {
        const char* l_pOn = r_expected.m_bClientState ? "glEnableClientState" : "glEnable";
        const char* l_pOff = r_expected.m_bClientState ? "glDisableClientState" : "glDisable";
        const int l_nLastOn = FindLastCall(l_recorder, Call(l_pOn, r_expected.m_nCap));
        const int l_nLastOff = FindLastCall(l_recorder, Call(l_pOff, r_expected.m_nCap));
        // A capability that was never switched gives -1 on both sides and so counts as off. One
        // expected on must have been switched on during the frame, after its last switch-off.
        EXPECT_EQ(r_expected.m_bOn, l_nLastOn > l_nLastOff) << r_expected.m_nCap;
    }
}

TEST_F(SceneRenderTest, TheSkyIsSkippedWhenDisabledOrWithoutACamera)
{
    Scene l_scene;
    Camera l_camera;
    l_scene.SetSkyObjects(Make("plainquad", 0.0f), nullptr, nullptr, nullptr);
    l_scene.SetSkyBlend(1.0f, 0);
    GLRecorder l_recorder;
    // No camera is current yet, so the sky must make no GL call at all, not even a matrix push.
    l_scene.DrawSky();
    EXPECT_TRUE(l_recorder.Calls().empty());
    SetCurrentCamera(&l_camera);
    l_scene.DisableSky();
    l_scene.DrawSky();
    EXPECT_TRUE(l_recorder.Calls().empty());
    l_scene.EnableSky();
    l_scene.DrawSky();
    SetCurrentCamera(nullptr);
    // The recorder is never cleared, so the single projection must come from the third call, the
    // only one with both a camera and an enabled sky.
    EXPECT_EQ(l_recorder.CallsOf("glFrustum").size(), 1u);
    EXPECT_EQ(l_recorder.CallsOf("glPushMatrix").size(), l_recorder.CallsOf("glPopMatrix").size());
}

TEST(SceneRenderLists, ClearingEmptiesEveryListAndTheBucketsFilled)
{
    Scene l_scene;
    Gob l_object("listed");
    GetVisibleObjects().Add(&l_object);
    GetVisibleEmitters().Add(reinterpret_cast<PartEmitter*>(0x10));
    GetPlainTileMeshes().Add(reinterpret_cast<PartTriMesh*>(0x10));
    // Asserted because the lookup after clearing is dereferenced, and a name without a bucket
    // would give null there.
    ASSERT_TRUE(GetStaticMeshBuckets().Add(12, reinterpret_cast<PartTriMesh*>(0x10)));
    ASSERT_TRUE(GetFadingMeshBuckets().Add(5, reinterpret_cast<PartTriMesh*>(0x10)));
    // One call has to empty lists that no scene owns. It also drops the pointer to the local
    // object before that object dies.
    l_scene.ClearRenderLists();
    EXPECT_EQ(GetVisibleObjects().Num(), 0);
    EXPECT_EQ(GetVisibleEmitters().Num(), 0);
    EXPECT_EQ(GetPlainTileMeshes().Num(), 0);
    // The bucket itself survives clearing, so the lookup still finds it, now with nothing in it.
    EXPECT_EQ(GetStaticMeshBuckets().Find(12)->Num(), 0);
    EXPECT_EQ(GetFadingMeshBuckets().Find(5)->Num(), 0);
}

}  // namespace scenerender_test
