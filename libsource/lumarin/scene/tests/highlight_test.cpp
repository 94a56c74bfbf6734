// Object highlight: the highlighted list and texture, the quads cut through each mesh part's box
// (facing, enlargement, skins, placement down the tree), the pass with its colours, attached
// objects and bounded buffer, recorded, and one glow drawn offscreen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../../models/tests/gobfixture.h"
#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"
#include "testsupport/glrecorder.h"
#include "testsupport/imagewriters.h"
#include "testsupport/offscreengl.h"

namespace highlight_test {

using qdv::test::GLCall;
using qdv::test::GLRecorder;

// The buffer holds 24576 bytes, which is 1024 vertex records of 24 bytes, or 256 quads of four
// vertices. The crowd test below counts on exactly this capacity.
constexpr int32_t kBufferSize = 0x6000;

// One vertex as the quad builder writes it: U at byte 0, V at 4, four colour bytes at 8 and the
// position at 12, 24 bytes in all. Alpha is the fourth colour byte.
struct Record {
    float m_fU;
    float m_fV;
    uint8_t m_aColour[4];
    Vector m_vPosition;
};

// Base of the tests here. It puts a camera 10 units above the origin, makes it the current one and
// installs a unit cube model. Each test gets a freshly reset engine clock, since the glow pulses
// with time.
class HighlightTest : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        ResetEngineClock();
        m_camera.reset(NewCamera("eye"));
        m_camera->SetPosition(0.0f, 0.0f, 10.0f);
        SetCurrentCamera(m_camera.get());
        Install(testsupport::MakeCubeModel("glowcube"));
    }
    void TearDown() override
    {
        // The current camera is cleared before the camera object is destroyed, so that no pointer
        // to a dead camera is left behind. The base class is torn down last because the camera and
        // the buffer were set up on top of it.
        SetCurrentCamera(nullptr);
        m_camera.reset();
        if (m_nBuffer != kNoRequest) {
            RequestPoolFreeChecked(m_nBuffer);
        }
        GobTest::TearDown();
    }

    // The handle is kept in m_nBuffer, which TearDown frees, so a test must not free it itself. A
    // smaller size lets a test run out of room on purpose.
    RequestHandle Buffer(int32_t a_nSize = kBufferSize)
    {
        RequestPoolAllocate(1, a_nSize, 0, 0, m_nBuffer);
        return m_nBuffer;
    }
    // The index counts vertices, not quads: corner c of quad q is q * 4 + c. Nothing checks the
    // index against the buffer size, so callers stay below the vertex count that the builder
    // reported.
    static Record ReadRecord(RequestHandle a_nBuffer, int32_t a_nIndex)
    {
        const auto* l_pData = static_cast<const uint8_t*>(RequestPool().GetData(a_nBuffer)) + a_nIndex * 24;
        Record l_record{};
        // Copying field by field at fixed offsets keeps the read independent of how the compiler
        // aligns or pads Record.
        std::memcpy(&l_record.m_fU, l_pData, 4);
        std::memcpy(&l_record.m_fV, l_pData + 4, 4);
        std::memcpy(l_record.m_aColour, l_pData + 8, 4);
        std::memcpy(&l_record.m_vPosition, l_pData + 12, 12);
        return l_record;
    }
    std::unique_ptr<Gob> Cube(const char* a_pModel = "glowcube")
    {
        std::unique_ptr<Gob> l_object(NewGob(a_pModel, nullptr, nullptr));
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns one.
        EXPECT_NE(l_object, nullptr);
        EXPECT_NE(l_object->m_pRoot, nullptr);
        return l_object;
    }
    // The colours of the first vertex of every quad batch drawn.
    static std::vector<std::vector<double>> BatchColours(const GLRecorder& a_recorder)
    {
        std::vector<std::vector<double>> l_colours;
        bool l_bOpen = false;
        for (const GLCall& r_call : a_recorder.Calls()) {
            if (r_call.m_sName == "glBegin") {
                // The flag is set by glBegin and cleared by the first colour after it, so a batch
                // of 12 vertices yields one entry. The size of the result is therefore the number
                // of batches that set a colour.
                l_bOpen = true;
            }
            else if (r_call.m_sName == "glColor4ub" && l_bOpen) {
                l_colours.push_back(r_call.m_args);
                l_bOpen = false;
            }
        }
        return l_colours;
    }

    std::unique_ptr<Camera> m_camera;
    RequestHandle m_nBuffer = kNoRequest;
};

TEST_F(HighlightTest, HighlightingTwiceKeepsOneEntryAndTheTextureIsReplaced)
{
    Scene l_scene;
    std::unique_ptr<Gob> l_first = Cube();
    std::unique_ptr<Gob> l_second = Cube();
    l_scene.SetHighlight(l_first.get(), Vector{1, 0, 0});
    l_scene.SetHighlight(l_second.get(), Vector{0, 1, 0});
    // Highlighting the first object again only changes its colour: it keeps index 0 and the list
    // stays at two entries.
    l_scene.SetHighlight(l_first.get(), Vector{0, 0, 1});
    ASSERT_EQ(l_scene.GetHighlighted().Num(), 2);
    EXPECT_EQ(l_scene.GetHighlighted()[0], l_first.get());
    EXPECT_EQ(l_scene.GetHighlightColors()[0], (Vector{0, 0, 1}));
    EXPECT_EQ(l_scene.GetHighlightColors()[1], (Vector{0, 1, 0}));
    // The result tells whether an entry was removed: 1 the first time, 0 once the object is no
    // longer listed. The second object then moves down to index 0.
    EXPECT_EQ(l_scene.RemoveHighlight(l_first.get()), 1);
    EXPECT_EQ(l_scene.RemoveHighlight(l_first.get()), 0);
    EXPECT_EQ(l_scene.GetHighlighted()[0], l_second.get());

    l_scene.SetHighlightTexture("glow_a");
    ASSERT_NE(l_scene.GetHighlightTexture(), nullptr);
    l_scene.SetHighlightTexture("glow_b");
    EXPECT_STREQ(l_scene.GetHighlightTexture()->GetName(), "glow_b");
    // The scene held the only handle on the first texture, so it is gone.
    EXPECT_EQ(FindTexture("glow_a", nullptr), nullptr);
    l_scene.SetHighlightTexture(nullptr);
    EXPECT_EQ(l_scene.GetHighlightTexture(), nullptr);
    EXPECT_EQ(FindTexture("glow_b", nullptr), nullptr);
}

struct FacingCase {
    const char* m_pName;
    // The facing is measured from the part's origin, not from the centre of its box. From (0, 0,
    // 10) that gives the z quad exactly 255; measured from the centre (0.5, 0.5, 0.5) it would
    // come to 255 x 90.25 / 90.75, cut to 253.
    Vector m_vCamera;
    // Alpha bytes of the quads across x, y and z.
    uint8_t m_aAlpha[3];
};

void PrintTo(const FacingCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class HighlightFacing : public HighlightTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(HighlightFacing, EachQuadIsAsStrongAsItFacesTheCamera)
{
    const FacingCase& r_case = GetParam();
    m_camera->SetPosition(r_case.m_vCamera.x, r_case.m_vCamera.y, r_case.m_vCamera.z);
    std::unique_ptr<Gob> l_object = Cube();
    const RequestHandle l_nBuffer = Buffer();
    int32_t l_nVertices = 0;
    // The return value is the number of quads that did not fit, and the last argument is the
    // running vertex count, which the builder reads as well as advances. Identity placement and an
    // enlargement of 2 keep the expected corners easy to work out.
    EXPECT_EQ(Scene::BuildHighlightQuads(l_object->m_pRoot, Vector{0, 0, 0}, Quaternion{1, 0, 0, 0},
                                         Vector{1.0f, 0.5f, 0.25f}, 2.0f, l_nBuffer, l_nVertices),
              0);
    // Only the cube is a mesh: three quads.
    ASSERT_EQ(l_nVertices, 12);
    for (int q = 0; q < 3; ++q) {
        for (int c = 0; c < 4; ++c) {
            const Record l_record = ReadRecord(l_nBuffer, q * 4 + c);
            // Colour parts are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and is stored
            // as 127, 0.25 gives 63.75 and is stored as 63. The strength of the quad goes into
            // alpha alone, so the colour is the same on all three.
            EXPECT_EQ(l_record.m_aColour[0], 255);
            EXPECT_EQ(l_record.m_aColour[1], 127);
            EXPECT_EQ(l_record.m_aColour[2], 63);
            EXPECT_EQ(l_record.m_aColour[3], r_case.m_aAlpha[q]) << "quad " << q;
        }
    }
    // The unit box doubled about its centre reaches from -0.5 to 1.5; the z cut lies through the
    // centre, a hair behind it as the camera sees it.
    const Record l_corner = ReadRecord(l_nBuffer, 8);
    // The quads come in the order x, y, z, so the z quad takes vertices 8 to 11. Its third vertex
    // lies diagonally opposite its first and carries the texture corner (1, 1).
    const Record l_opposite = ReadRecord(l_nBuffer, 10);
    EXPECT_NEAR(l_corner.m_vPosition.x, -0.5f, 1e-5f);
    EXPECT_NEAR(l_corner.m_vPosition.y, -0.5f, 1e-5f);
    EXPECT_NEAR(l_corner.m_vPosition.z, 0.5f, 0.0011f);
    EXPECT_NEAR(l_opposite.m_vPosition.x, 1.5f, 1e-5f);
    EXPECT_NEAR(l_opposite.m_vPosition.y, 1.5f, 1e-5f);
    EXPECT_EQ(l_opposite.m_fU, 1.0f);
    EXPECT_EQ(l_opposite.m_fV, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, HighlightFacing,
    ::testing::Values(FacingCase{"FromAbove", {0, 0, 10}, {0, 0, 255}},
                      FacingCase{"FromTheSide", {10, 0, 0}, {255, 0, 0}},
                      FacingCase{"FromBehindAlongY", {0, -10, 0}, {0, 255, 0}},
                      // Half way between z and x: each of the two quads gets (cos 45)^2.
                      FacingCase{"Diagonal", {10, 0, 10}, {127, 0, 127}}),
    [](const ::testing::TestParamInfo<FacingCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(HighlightTest, SkinPartsAddNoQuadsButTheirChildrenDoInTheirPlace)
{
    MdlNode* l_pSkinNode = NewMdlNodeOfKind(kMdlNodeSkin, "skin");
    MdlNode* l_pMeshNode = NewMdlNodeOfKind(kMdlNodeTriMesh, "below");
    for (MdlNode* l_pNode : {l_pSkinNode, l_pMeshNode}) {
        // Both parts get real bounds, so a skin that was wrongly cut into quads would show up as
        // 24 vertices instead of 12.
        l_pNode->AsTriMesh()->m_vBoundsMin = Vector{-1, -1, -1};
        l_pNode->AsTriMesh()->m_vBoundsMax = Vector{1, 1, 1};
    }
    auto* l_pSkin = new PartSkin(l_pSkinNode->AsSkin());
    auto* l_pMesh = new PartTriMesh(l_pMeshNode->AsTriMesh());
    ASSERT_TRUE(l_pSkin->AddChild(l_pMesh));
    l_pSkin->m_position = Vector{0, 0, 1};
    l_pMesh->m_position = Vector{2, 0, 0};
    const RequestHandle l_nBuffer = Buffer();
    int32_t l_nVertices = 0;
    // A quarter turn about z carries the child's offset onto y.
    const Quaternion l_quarter{0.70710678f, 0.0f, 0.0f, 0.70710678f};
    // Each part's position is turned by the rotation gathered so far and added to the place of its
    // parent. The skin lands at (5, 0, 1), and the child's offset (2, 0, 0) turns to (0, 2, 0).
    // The enlargement of 1 leaves the box as it is.
    Scene::BuildHighlightQuads(l_pSkin, Vector{5, 0, 0}, l_quarter, Vector{1, 1, 1}, 1.0f, l_nBuffer, l_nVertices);
    ASSERT_EQ(l_nVertices, 12);
    // The child sits at (5, 2, 1); its z cut's first corner (-1, -1) turns to (1, -1).
    const Record l_corner = ReadRecord(l_nBuffer, 8);
    // The turned corner (1, -1) is added to the child's place: 5 + 1 = 6 in x and 2 - 1 = 1 in y.
    EXPECT_NEAR(l_corner.m_vPosition.x, 6.0f, 1e-5f);
    EXPECT_NEAR(l_corner.m_vPosition.y, 1.0f, 1e-5f);
    EXPECT_NEAR(l_corner.m_vPosition.z, 1.0f, 0.0011f);
    // The parts were built from the nodes, so they go first and the nodes after them.
    delete l_pSkin;
    MdlNode::Delete(l_pSkinNode);
    MdlNode::Delete(l_pMeshNode);
}

TEST_F(HighlightTest, QuadsPastTheEndOfTheBufferAreLeftOut)
{
    std::unique_ptr<Gob> l_object = Cube();
    // Room for one quad and a half.
    const RequestHandle l_nBuffer = Buffer(24 * 6);
    int32_t l_nVertices = 0;
    // The buffer has 144 bytes and a quad takes 96, so the second would end at 192 and is dropped
    // whole. The count stays at 4, a multiple of four, and the two quads left out are returned.
    EXPECT_EQ(Scene::BuildHighlightQuads(l_object->m_pRoot, Vector{0, 0, 0}, Quaternion{1, 0, 0, 0}, Vector{1, 1, 1},
                                         2.0f, l_nBuffer, l_nVertices),
              2);
    EXPECT_EQ(l_nVertices, 4);
    // A negative start count must not lead to writes before the buffer: all three quads are
    // refused and counted as left out.
    l_nVertices = -4;
    EXPECT_EQ(Scene::BuildHighlightQuads(l_object->m_pRoot, Vector{0, 0, 0}, Quaternion{1, 0, 0, 0}, Vector{1, 1, 1},
                                         2.0f, l_nBuffer, l_nVertices),
              3);
}

struct DimmingCase {
    const char* m_pName;
    float m_fAlpha;
    uint8_t m_aColour[3];
};

void PrintTo(const DimmingCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class HighlightDimming : public HighlightTest, public ::testing::WithParamInterface<DimmingCase> {};

// Below an alpha of 0.4 the glow colour is scaled down. At 0.2, half the threshold, the blue part
// 0.25 becomes 0.125, and 0.125 x 255 = 31.875 is cut to 31. From the threshold upwards the colour
// stays full.
TEST_P(HighlightDimming, FadedObjectsGlowDimmer)
{
    const DimmingCase& r_case = GetParam();
    Scene l_scene;
    l_scene.SetHighlightTexture("glow");
    std::unique_ptr<Gob> l_object = Cube();
    // The fourth entry of the colour shift is the object's alpha.
    l_object->m_aColorShift[3] = r_case.m_fAlpha;
    l_scene.SetHighlight(l_object.get(), Vector{1.0f, 0.5f, 0.25f});
    GLRecorder l_recorder;
    l_scene.DrawHighlights();
    const std::vector<std::vector<double>> l_colours = BatchColours(l_recorder);
    ASSERT_EQ(l_colours.size(), 1u);
    EXPECT_EQ(l_colours[0][0], r_case.m_aColour[0]);
    EXPECT_EQ(l_colours[0][1], r_case.m_aColour[1]);
    EXPECT_EQ(l_colours[0][2], r_case.m_aColour[2]);
}

INSTANTIATE_TEST_SUITE_P(
    Alphas, HighlightDimming,
    ::testing::Values(DimmingCase{"AlphaPointTwoHalvesTheColour", 0.2f, {127, 63, 31}},
                      DimmingCase{"AlphaPointFiveKeepsTheColour", 0.5f, {255, 127, 63}},
                      DimmingCase{"AlphaAtTheThresholdKeepsTheColour", 0.4f, {255, 127, 63}}),
    [](const ::testing::TestParamInfo<DimmingCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(HighlightTest, ThePassDrawsAdditivelyWithoutDepthWritesAndRestoresTheState)
{
    Scene l_scene;
    l_scene.SetHighlightTexture("glow");
    std::unique_ptr<Gob> l_object = Cube();
    l_scene.SetHighlight(l_object.get(), Vector{1, 1, 1});
    GLRecorder l_recorder;
    l_scene.DrawHighlights();
    const std::string l_sText = l_recorder.Text();
    const size_t l_nBegin = l_sText.find("glBegin");
    ASSERT_NE(l_nBegin, std::string::npos) << l_sText;
    const std::string l_sAdditive = "glBlendFunc(" + std::to_string(GL_SRC_ALPHA) + ", 1)";
    const std::string l_sNoDepthWrites = "glDepthMask(0)";
    // A missing call fails these checks too, because find then returns npos, the largest size_t,
    // which is never less than the position of glBegin.
    EXPECT_LT(l_sText.find(l_sAdditive), l_nBegin);
    EXPECT_LT(l_sText.find(l_sNoDepthWrites), l_nBegin);
    EXPECT_LT(l_sText.find("glDisable(" + std::to_string(GL_LIGHTING) + ")"), l_nBegin);
    EXPECT_GT(l_sText.find("glDepthMask(1)"), l_nBegin);
    EXPECT_GT(l_sText.rfind("glBlendFunc(" + std::to_string(GL_SRC_ALPHA) + ", " +
                            std::to_string(GL_ONE_MINUS_SRC_ALPHA) + ")"),
              l_nBegin);
    EXPECT_GT(l_sText.rfind("glEnableClientState(" + std::to_string(GL_NORMAL_ARRAY) + ")"), l_nBegin);
    ASSERT_FALSE(l_recorder.CallsOf("glColor4f").empty());
    // The pass ends by setting the current colour to opaque black, whatever it drew before.
    EXPECT_EQ(l_recorder.CallsOf("glColor4f").back().m_args, (std::vector<double>{0, 0, 0, 1}));
    EXPECT_EQ(l_recorder.CallsOf("glVertex3f").size(), 12u);
    // The buffer is still held after the pass, so later passes can use it again.
    EXPECT_NE(l_scene.GetHighlightBuffer(), kNoRequest);
}

TEST_F(HighlightTest, NothingIsDrawnWithoutATextureOrACamera)
{
    Scene l_scene;
    std::unique_ptr<Gob> l_object = Cube();
    l_scene.SetHighlight(l_object.get(), Vector{1, 1, 1});
    {
        // The recorder lives only inside these braces, so its text holds the calls of this one
        // pass. Even a pass that draws nothing still resets the current colour.
        GLRecorder l_recorder;
        l_scene.DrawHighlights();
        EXPECT_EQ(l_recorder.Text(), "glColor4f(0, 0, 0, 1)\n");
    }
    l_scene.SetHighlightTexture("glow");
    SetCurrentCamera(nullptr);
    GLRecorder l_recorder;
    l_scene.DrawHighlights();
    EXPECT_EQ(l_recorder.Text(), "glColor4f(0, 0, 0, 1)\n");
    // Both passes gave up before they allocated the vertex buffer, so a scene that never shows a
    // glow takes no memory for it.
    EXPECT_EQ(l_scene.GetHighlightBuffer(), kNoRequest);
}

TEST_F(HighlightTest, AttachedObjectsGlowInTheSameColourUnlessEffectsOrOptedOut)
{
    Model* l_pEffect = testsupport::MakeCubeModel("effectcube");
    // The classification is set before an object is made from the model, as it is what keeps the
    // spell's cube out of the glow.
    l_pEffect->m_nClassification = Model::kClassEffect;
    Install(l_pEffect);
    Scene l_scene;
    l_scene.SetHighlightTexture("glow");
    std::unique_ptr<Gob> l_holder = Cube();
    std::unique_ptr<Gob> l_held = Cube();
    std::unique_ptr<Gob> l_below = Cube();
    std::unique_ptr<Gob> l_spell = Cube("effectcube");
    std::unique_ptr<Gob> l_optedOut = Cube();
    l_optedOut->SetHighlightFlag(0);
    l_holder->AttachChild(l_held.get());
    // The chain is two levels deep to show that the glow goes down through attached objects and
    // not just to the direct children.
    l_held->AttachChild(l_below.get());
    l_holder->AttachChild(l_spell.get());
    l_holder->AttachChild(l_optedOut.get());
    l_held->m_position = Vector{3, 0, 0};
    // Only the holder is faded. The attached objects keep their own alpha, so finding 127 on all
    // three batches shows that the dimmed colour is handed down.
    l_holder->m_aColorShift[3] = 0.2f;
    l_scene.SetHighlight(l_holder.get(), Vector{1, 1, 1});
    GLRecorder l_recorder;
    l_scene.DrawHighlights();
    const std::vector<std::vector<double>> l_colours = BatchColours(l_recorder);
    // The holder, the held object and the one below it, all in the holder's dimmed colour.
    ASSERT_EQ(l_colours.size(), 3u);
    for (const std::vector<double>& r_colour : l_colours) {
        EXPECT_EQ(r_colour[0], 127);
    }
    // The held object's quads stand where it stands.
    const std::vector<GLCall> l_vertices = l_recorder.CallsOf("glVertex3f");
    ASSERT_EQ(l_vertices.size(), 36u);
    // Its box, grown by 1.75 to 2.1875 about x = 0.5, starts 0.375 to 0.594 left of that.
    EXPECT_GT(l_vertices[12 + 8].m_args[0], 3.0f - 0.6f);
    EXPECT_LT(l_vertices[12 + 8].m_args[0], 3.0f - 0.37f);
    // The objects are detached before the unique pointers destroy them, so that none dies while it
    // is still attached to another.
    l_holder->DetachChild(l_held.get());
    l_held->DetachChild(l_below.get());
    l_holder->DetachChild(l_spell.get());
    l_holder->DetachChild(l_optedOut.get());
}

TEST_F(HighlightTest, AMeshWithMoreQuadsThanTheBufferIsCutAtTheBuffer)
{
    // 90 meshes of three quads each: 270 quads for a buffer of 256.
    std::string l_sText = "newmodel crowd\nbeginmodelgeom crowd\nnode dummy crowd\n  parent NULL\nendnode\n";
    for (int i = 0; i < 90; ++i) {
        // The three vertices span the unit box on all axes, so each piece has a box with volume to
        // cut. The dummy node at the top adds no quads.
        l_sText += "node trimesh piece" + std::to_string(i) +
                   "\n  parent crowd\n  bitmap NULL\n  verts 3\n    0 0 0\n    1 0 0\n    0 1 1\n"
                   "  faces 1\n    0 1 2 1 0 0 0 0\nendnode\n";
    }
    l_sText += "endmodelgeom crowd\ndonemodel crowd\n";
    ASSERT_TRUE(m_install.WriteFile("crowd.mdl", l_sText));
    Scene l_scene;
    l_scene.SetHighlightTexture("glow");
    std::unique_ptr<Gob> l_object = Cube("crowd");
    l_scene.SetHighlight(l_object.get(), Vector{1, 1, 1});
    GLRecorder l_recorder;
    // Two passes are drawn on purpose: each must stop at 1024 vertices without growing the buffer,
    // and the second must not repeat the log line.
    l_scene.DrawHighlights();
    l_scene.DrawHighlights();
    EXPECT_EQ(l_recorder.CallsOf("glVertex3f").size(), 2u * 1024u);
    EXPECT_EQ(RequestPool().GetSize(l_scene.GetHighlightBuffer()), kBufferSize);
    const std::string l_sLog = LogText();
    const std::string l_sLine = "Highlight: object crowd needs 14 more quads";
    // The 14 are the 270 quads needed less the 256 that fit.
    ASSERT_NE(l_sLog.find(l_sLine), std::string::npos) << l_sLog;
    // Once, not every frame.
    EXPECT_EQ(l_sLog.find(l_sLine, l_sLog.find(l_sLine) + 1), std::string::npos);
}

// One glow drawn by the driver: a unit cube seen straight from above through a frustum that shows
// 2 x 2 units at distance 1. The cut across z faces the camera fully and adds the colour; the
// cuts across x and y are seen edge-on and add nothing. The box grows by 1.75 at the pulse's low
// and by 2.1875 at its high.
TEST_F(HighlightTest, OffscreenTheGlowFillsTheEnlargedBoxAndNothingAroundIt)
{
    constexpr int kSize = 64;
    // The context has to exist before the texture is loaded and before any of the GL calls below.
    qdv::test::OffscreenGL l_context(kSize, kSize);
    ASSERT_TRUE(l_context.IsReady()) << l_context.Error();
    ASSERT_TRUE(m_install.WriteFile("glowtex.tga", qdv::test::TargaImage(2, 2, 4, std::vector<uint8_t>(16, 255))));
    ASSERT_TRUE(m_install.WriteFile("glowtex.txi", "mipmap 0\nfilter 0\n"));
    Scene l_scene;
    l_scene.SetHighlightTexture("glowtex");
    // Naming the texture leaves its image pending; it has to be loaded here or the pass would have
    // no white texels to draw with.
    LoadPendingTextures();
    std::unique_ptr<Gob> l_object = Cube();
    l_scene.SetHighlight(l_object.get(), Vector{1.0f, 0.5f, 0.25f});
    m_camera->SetPosition(0.0f, 0.0f, 3.0f);

    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glViewport(0, 0, kSize, kSize);
    l_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    l_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    l_gl.glEnable(GL_DEPTH_TEST);
    l_gl.glEnable(GL_BLEND);
    l_gl.glEnable(GL_TEXTURE_2D);
    l_gl.glMatrixMode(GL_PROJECTION);
    l_gl.glLoadIdentity();
    l_gl.glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 100.0);
    l_gl.glMatrixMode(GL_MODELVIEW);
    l_gl.glLoadIdentity();
    // The facing is computed from the camera object while the picture is drawn with these
    // matrices. Both must put the eye at z = 3, or the alpha would not match the view.
    l_gl.glTranslatef(0.0f, 0.0f, -3.0f);
    l_scene.DrawHighlights();
    const float l_fPhase = l_scene.GetHighlightPhase();
    EXPECT_GT(l_fPhase, 0.0f);

    // The cut lies at z = 0.5, 2.5 from the eye: 12.8 pixels a unit, the box centre 0.5 off the
    // axis in x and y.
    const float l_fPixelsPerUnit = kSize * 0.5f / 2.5f;
    const float l_fCentre = kSize * 0.5f + 0.5f * l_fPixelsPerUnit;
    // The pulse can stand anywhere between its low and high, so only pixels certain at both ends
    // are tested: 11.2 is cut and reduced to 10 for the inside, and 14 is raised to 16 for the
    // outside. The extra pixels absorb rounding at the edges.
    const int l_nInside = static_cast<int>(0.5f * 1.75f * l_fPixelsPerUnit) - 1;
    const int l_nOutside = static_cast<int>(0.5f * 2.1875f * l_fPixelsPerUnit) + 2;
    int l_nChecked = 0;
    for (int dy = -l_nOutside - 2; dy <= l_nOutside + 2; ++dy) {
        for (int dx = -l_nOutside - 2; dx <= l_nOutside + 2; ++dx) {
            const int x = static_cast<int>(l_fCentre) + dx;
            const int y = static_cast<int>(l_fCentre) + dy;
            if (x < 0 || y < 0 || x >= kSize || y >= kSize) {
                continue;
            }
            const bool l_bInside = std::abs(dx) <= l_nInside && std::abs(dy) <= l_nInside;
            const bool l_bOutside = std::abs(dx) >= l_nOutside || std::abs(dy) >= l_nOutside;
            // In the band between the two limits the colour depends on the phase of the pulse, so
            // nothing can be expected there.
            if (!l_bInside && !l_bOutside) {
                continue;
            }
            // Rows of the read-back run from the top.
            const uint32_t l_nPixel = l_context.Pixel(x, kSize - 1 - y);
            // A pixel is packed with red in the top byte, then green, then blue.
            const int r = static_cast<int>(l_nPixel >> 24);
            const int g = static_cast<int>((l_nPixel >> 16) & 0xFF);
            const int b = static_cast<int>((l_nPixel >> 8) & 0xFF);
            if (l_bInside) {
                EXPECT_NEAR(r, 255, 3) << x << "," << y;
                EXPECT_NEAR(g, 128, 3) << x << "," << y;
                EXPECT_NEAR(b, 64, 3) << x << "," << y;
            }
            else {
                EXPECT_EQ(r + g + b, 0) << x << "," << y;
            }
            ++l_nChecked;
        }
    }
    // The inner square has 21 x 21 = 441 pixels and the outer ring 37 x 37 - 31 x 31 = 408.
    // Neither alone passes 500, so this proves that both were looked at.
    EXPECT_GT(l_nChecked, 500);
    // The pass leaves depth writes on for what follows.
    GLint l_nDepthWrites = 0;
    l_gl.glGetIntegerv(GL_DEPTH_WRITEMASK, &l_nDepthWrites);
    EXPECT_EQ(l_nDepthWrites, GL_TRUE);
    // The pulse keeps its phase within one turn.
    for (int i = 0; i < 20; ++i) {
        l_scene.DrawHighlights();
    }
    EXPECT_GE(l_scene.GetHighlightPhase(), 0.0f);
    // The limit is two pi as a float, the length of one turn.
    EXPECT_LE(l_scene.GetHighlightPhase(), 6.2831855f);
}

}  // namespace highlight_test
