// Lens flares: size and colour against the flare radius, facing, the slide of the elements along
// the line through the screen centre, the fade of a blocked flare over frames and the intensity of
// a light without elements, recorded; and two elements drawn offscreen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../models/tests/gobfixture.h"
#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/mdlnode.h"
#include "lumarin/nodedata.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "lumarin/tiledata.h"
#include "math3d/bsp.h"
#include "platform/gldispatch.h"
#include "testsupport/glrecorder.h"
#include "testsupport/imagewriters.h"
#include "testsupport/offscreengl.h"

namespace lensflares_test {

using qdv::test::GLCall;
using qdv::test::GLRecorder;

struct Element {
    float m_fSize;
    float m_fPosition;
    Vector m_vShift;
};

class LensFlareTest : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        // Frames of 0.1 s: the intensity moves by 0.3 a frame.
        ResetEngineClock();
        m_camera.reset(NewCamera("eye"));
        SetCurrentCamera(m_camera.get());
        m_scene = std::make_unique<Scene>();
    }
    void TearDown() override
    {
        SetCurrentCamera(nullptr);
        m_objects.clear();
        m_scene.reset();
        m_camera.reset();
        m_lights.clear();
        for (MdlNode* l_pNode : m_nodes) {
            MdlNode::Delete(l_pNode);
        }
        ReleaseLensFlareVertices();
        GobTest::TearDown();
    }

    // A white light at a world position, offered to the scene for this frame, whose node carries
    // the flare radius and the elements (each with a texture of its own).
    PartLight* MakeFlareLight(const Vector& a_vPosition, float a_fRadius, const std::vector<Element>& a_elements,
                              float a_fIntensity = 0.0f)
    {
        MdlNode* l_pNode = NewMdlNodeOfKind(kMdlNodeLight, "lamp");
        m_nodes.push_back(l_pNode);
        MdlNodeLight* l_pLightNode = l_pNode->AsLight();
        l_pLightNode->m_fFlareRadius = a_fRadius;
        for (size_t i = 0; i < a_elements.size(); ++i) {
            const std::string l_sTexture = "flare" + std::to_string(i);
            EXPECT_TRUE(l_pLightNode->AddFlareTextureName(l_sTexture.c_str()));
            l_pLightNode->m_flareSizes.Add(a_elements[i].m_fSize);
            l_pLightNode->m_flarePositions.Add(a_elements[i].m_fPosition);
            l_pLightNode->m_flareColorShifts.Add(a_elements[i].m_vShift);
        }
        EXPECT_TRUE(l_pLightNode->MakeFlareTextures());
        m_lights.push_back(std::make_unique<PartLight>(l_pLightNode, nullptr));
        PartLight* l_pLight = m_lights.back().get();
        l_pLight->m_worldPosition = a_vPosition;
        l_pLight->m_colour = Vector{1.0f, 1.0f, 1.0f};
        l_pLight->m_fFlareIntensity = a_fIntensity;
        m_scene->GetLightManager()->AddFrameLight(l_pLight);
        return l_pLight;
    }
    // A unit cube in the scene with its lowest corner at the position.
    Gob* Blocker(const Vector& a_vCorner)
    {
        Install(testsupport::MakeCubeModel("blocker"));
        m_objects.emplace_back(NewGob("blocker", nullptr, nullptr));
        Gob* l_pObject = m_objects.back().get();
        EXPECT_NE(l_pObject->m_pRoot, nullptr);
        l_pObject->SetPosition(a_vCorner.x, a_vCorner.y, a_vCorner.z);
        l_pObject->SetScene(m_scene.get());
        return l_pObject;
    }
    static size_t CountQuads(const GLRecorder& a_recorder) { return a_recorder.CallsOf("glBegin").size(); }

    std::unique_ptr<Camera> m_camera;
    std::unique_ptr<Scene> m_scene;
    std::vector<MdlNode*> m_nodes;
    std::vector<std::unique_ptr<PartLight>> m_lights;
    std::vector<std::unique_ptr<Gob>> m_objects;
};

TEST_F(LensFlareTest, AFlareAtItsRadiusHasNoSizeNorColourAndOneBeyondIsLeftAlone)
{
    PartLight* l_pAtRadius = MakeFlareLight(Vector{0, 0, -5}, 5.0f, {{2.0f, 1.0f, {0, 0, 0}}});
    PartLight* l_pBeyond = MakeFlareLight(Vector{0, 0, -5.5f}, 5.0f, {{2.0f, 1.0f, {0, 0, 0}}}, 0.5f);
    GLRecorder l_recorder;
    m_scene->DrawLensFlares();
    ASSERT_EQ(CountQuads(l_recorder), 1u);
    for (const GLCall& r_vertex : l_recorder.CallsOf("glVertex3f")) {
        EXPECT_EQ(r_vertex.m_args, (std::vector<double>{0, 0, 0}));
    }
    for (const GLCall& r_colour : l_recorder.CallsOf("glColor4ub")) {
        EXPECT_EQ(r_colour.m_args, (std::vector<double>{0, 0, 0, 255}));
    }
    EXPECT_FLOAT_EQ(l_pAtRadius->m_fFlareIntensity, 0.3f);
    EXPECT_FLOAT_EQ(l_pBeyond->m_fFlareIntensity, 0.5f);
}

TEST_F(LensFlareTest, ElementsSlideThroughTheCentreAndALightBehindTheCameraAddsNothing)
{
    // Straight ahead, at half the radius: half the colour, half the size.
    MakeFlareLight(Vector{0, 0, -5}, 10.0f, {{2.0f, 1.0f, {0, 0, 0}}}, 1.0f);
    // Off the axis: the light meets the plane z = -2 at x = 0.4; the elements sit at 1 and -0.5 of it.
    MakeFlareLight(Vector{1, 0, -5}, 100.0f, {{1.0f, 1.0f, {0, 0, 0}}, {1.0f, -0.5f, {0, 0, 0}}}, 1.0f);
    MakeFlareLight(Vector{0, 0, 5}, 10.0f, {{2.0f, 1.0f, {0.5f, 0.5f, 0.5f}}}, 1.0f);
    GLRecorder l_recorder;
    m_scene->DrawLensFlares();
    ASSERT_EQ(CountQuads(l_recorder), 4u);
    const std::vector<GLCall> l_colours = l_recorder.CallsOf("glColor4ub");
    ASSERT_EQ(l_colours.size(), 16u);
    EXPECT_EQ(l_colours[0].m_args, (std::vector<double>{127, 127, 127, 255}));
    EXPECT_EQ(l_colours[12].m_args, (std::vector<double>{0, 0, 0, 255}));
    const std::vector<GLCall> l_vertices = l_recorder.CallsOf("glVertex3f");
    EXPECT_NEAR(l_vertices[0].m_args[0], -0.1, 1e-6);
    EXPECT_NEAR(l_vertices[2].m_args[1], 0.1, 1e-6);
    // The first translation puts the flare plane 2 in front of the eye; then one per element.
    const std::vector<GLCall> l_moves = l_recorder.CallsOf("glTranslatef");
    ASSERT_EQ(l_moves.size(), 5u);
    EXPECT_EQ(l_moves[0].m_args, (std::vector<double>{0, 0, -2}));
    EXPECT_NEAR(l_moves[2].m_args[0], 0.4, 1e-6);
    EXPECT_NEAR(l_moves[3].m_args[0], -0.2, 1e-6);
    EXPECT_NEAR(l_moves[3].m_args[1], 0.0, 1e-6);

    // Added light without depth test, and the usual blending and depth test afterwards.
    const std::string l_sText = l_recorder.Text();
    const size_t l_nBegin = l_sText.find("glBegin");
    EXPECT_LT(l_sText.find("glBlendFunc(1, 1)"), l_nBegin);
    EXPECT_LT(l_sText.find("glDisable(" + std::to_string(GL_DEPTH_TEST) + ")"), l_nBegin);
    EXPECT_GT(l_sText.rfind("glEnable(" + std::to_string(GL_DEPTH_TEST) + ")"), l_sText.rfind("glEnd"));
    EXPECT_GT(l_sText.rfind("glBlendFunc(" + std::to_string(GL_SRC_ALPHA) + ", " +
                            std::to_string(GL_ONE_MINUS_SRC_ALPHA) + ")"),
              l_sText.rfind("glEnd"));
    EXPECT_EQ(l_recorder.CallsOf("glPushMatrix").size(), l_recorder.CallsOf("glPopMatrix").size());
}

TEST_F(LensFlareTest, ABlockedFlareFadesOverFramesAndComesBackWhenFreed)
{
    PartLight* l_pLight = MakeFlareLight(Vector{0, 0, -5}, 10.0f, {{2.0f, 1.0f, {0, 0, 0}}}, 1.0f);
    Gob* l_pWall = Blocker(Vector{-0.5f, -0.5f, -3.0f});
    const float l_aExpected[4] = {0.7f, 0.4f, 0.1f, 0.0f};
    for (int l_nFrame = 0; l_nFrame < 4; ++l_nFrame) {
        GLRecorder l_recorder;
        m_scene->DrawLensFlares();
        EXPECT_NEAR(l_pLight->m_fFlareIntensity, l_aExpected[l_nFrame], 1e-5f) << l_nFrame;
        // Drawn while it fades; gone once it reached 0.
        EXPECT_EQ(CountQuads(l_recorder), l_nFrame < 3 ? 1u : 0u) << l_nFrame;
    }
    l_pWall->SetScene(nullptr);
    GLRecorder l_recorder;
    m_scene->DrawLensFlares();
    EXPECT_FLOAT_EQ(l_pLight->m_fFlareIntensity, 0.3f);
    EXPECT_EQ(CountQuads(l_recorder), 1u);
}

TEST_F(LensFlareTest, ALightWithoutElementsStillUpdatesItsIntensity)
{
    PartLight* l_pBare = MakeFlareLight(Vector{0, 0, -5}, 10.0f, {});
    // A colour shift makes it a flare light; it has no textures, sizes or positions.
    l_pBare->GetLightNode()->m_flareColorShifts.Add(Vector{0, 0, 0});
    // Lists of unequal length draw as many elements as the shortest holds.
    PartLight* l_pUneven = MakeFlareLight(Vector{0, 0, -5}, 10.0f, {{2.0f, 1.0f, {0, 0, 0}}, {1.0f, 0.5f, {0, 0, 0}}});
    l_pUneven->GetLightNode()->m_flareSizes.RemoveAt(1);
    {
        GLRecorder l_recorder;
        m_scene->DrawLensFlares();
        EXPECT_EQ(CountQuads(l_recorder), 1u);
    }
    EXPECT_FLOAT_EQ(l_pBare->m_fFlareIntensity, 0.3f);
    EXPECT_FLOAT_EQ(l_pUneven->m_fFlareIntensity, 0.3f);

    // Without a camera there is nowhere to look from: nothing changes.
    SetCurrentCamera(nullptr);
    GLRecorder l_recorder;
    m_scene->DrawLensFlares();
    EXPECT_TRUE(l_recorder.Calls().empty()) << l_recorder.Text();
    EXPECT_FLOAT_EQ(l_pBare->m_fFlareIntensity, 0.3f);
}

TEST_F(LensFlareTest, ALightInAHiddenTileShowsNoFlareAndKeepsItsIntensity)
{
    // Four tiles of 10 units; the light stands in the first.
    m_scene->BuildPartition(2, 2, 0, 0, 10.0f);
    ASSERT_NE(m_scene->GetPartitionRoot(), nullptr);
    const Vector l_vLight{5.0f, 5.0f, 0.0f};
    BSPNode* l_pLeaf = BSPNode::FindSphereNode(m_scene->GetPartitionRoot(), l_vLight, 0.0f);
    ASSERT_NE(l_pLeaf, nullptr);
    auto* l_pRecord = static_cast<nodedata*>(l_pLeaf->m_pUserData);
    ASSERT_NE(l_pRecord, nullptr);
    l_pRecord->m_pTile = new TileData();
    l_pRecord->m_pTile->m_nHidden = 1;
    m_camera->SetPosition(5.0f, 5.0f, 5.0f);
    PartLight* l_pLight = MakeFlareLight(l_vLight, 10.0f, {{2.0f, 1.0f, {0, 0, 0}}}, 0.5f);
    {
        GLRecorder l_recorder;
        m_scene->DrawLensFlares();
        EXPECT_EQ(CountQuads(l_recorder), 0u);
        EXPECT_FLOAT_EQ(l_pLight->m_fFlareIntensity, 0.5f);
    }
    l_pRecord->m_pTile->m_nHidden = 0;
    GLRecorder l_recorder;
    m_scene->DrawLensFlares();
    EXPECT_EQ(CountQuads(l_recorder), 1u);
    EXPECT_FLOAT_EQ(l_pLight->m_fFlareIntensity, 0.8f);
}

// Two elements of a light off the axis, drawn by the driver after the flare has faded in fully:
// the frustum shows 2 x 2 units at distance 1, so the flare plane (distance 2) is 4 units wide.
TEST_F(LensFlareTest, OffscreenTwoElementsLightTheirSquaresAndNothingElse)
{
    constexpr int kSize = 64;
    qdv::test::OffscreenGL l_context(kSize, kSize);
    ASSERT_TRUE(l_context.IsReady()) << l_context.Error();
    for (const char* l_pName : {"flare0", "flare1"}) {
        ASSERT_TRUE(m_install.WriteFile(std::string(l_pName) + ".tga",
                                        qdv::test::TargaImage(2, 2, 4, std::vector<uint8_t>(16, 255))));
        ASSERT_TRUE(m_install.WriteFile(std::string(l_pName) + ".txi", "mipmap 0\nfilter 0\n"));
    }
    // The light meets the flare plane at x = 0.4; the first element (size 10) sits there, the
    // second (size 5, reddened) at x = -0.4.
    const Vector l_vLight{1.0f, 0.0f, -5.0f};
    const float l_fRadius = 10.0f;
    MakeFlareLight(l_vLight, l_fRadius, {{10.0f, 1.0f, {0, 0, 0}}, {5.0f, -1.0f, {0.2f, -0.5f, -0.5f}}});
    LoadPendingTextures();

    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glViewport(0, 0, kSize, kSize);
    l_gl.glEnable(GL_TEXTURE_2D);
    l_gl.glMatrixMode(GL_PROJECTION);
    l_gl.glLoadIdentity();
    l_gl.glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 100.0);
    l_gl.glMatrixMode(GL_MODELVIEW);
    l_gl.glLoadIdentity();
    for (int l_nFrame = 0; l_nFrame < 4; ++l_nFrame) {
        l_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        l_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_scene->DrawLensFlares();
    }

    const float l_fDistance = l_vLight.Magnitude();
    const float l_fFacing = 25.0f / 26.0f;
    const float l_fNearness = (l_fRadius - l_fDistance) / l_fRadius;
    const float l_fPixelsPerUnit = kSize / 4.0f;
    struct Square {
        float m_fCentreX;
        float m_fHalf;
        Vector m_vColour;
    };
    // Half a side is (radius - distance) x size / radius x 0.1 units.
    const float l_fHalfPerSize = (l_fRadius - l_fDistance) / l_fRadius * 0.1f * l_fPixelsPerUnit;
    const Square l_aSquares[2] = {{kSize * 0.5f + 0.4f * l_fPixelsPerUnit, 10.0f * l_fHalfPerSize,
                                   Vector{1.0f, 1.0f, 1.0f} * (l_fFacing * l_fNearness)},
                                  {kSize * 0.5f - 0.4f * l_fPixelsPerUnit, 5.0f * l_fHalfPerSize,
                                   Vector{1.2f, 0.5f, 0.5f} * (l_fFacing * l_fNearness)}};
    int l_nLit = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float l_fX = x + 0.5f;
            const float l_fY = y + 0.5f;
            const Square* l_pInside = nullptr;
            bool l_bNearAnEdge = false;
            for (const Square& r_square : l_aSquares) {
                const float l_fDx = std::abs(l_fX - r_square.m_fCentreX);
                const float l_fDy = std::abs(l_fY - kSize * 0.5f);
                if (l_fDx < r_square.m_fHalf - 1.0f && l_fDy < r_square.m_fHalf - 1.0f) {
                    l_pInside = &r_square;
                }
                else if (l_fDx < r_square.m_fHalf + 1.0f && l_fDy < r_square.m_fHalf + 1.0f) {
                    l_bNearAnEdge = true;
                }
            }
            if (l_bNearAnEdge) {
                continue;
            }
            const uint32_t l_nPixel = l_context.Pixel(x, kSize - 1 - y);
            const int r = static_cast<int>(l_nPixel >> 24);
            const int g = static_cast<int>((l_nPixel >> 16) & 0xFF);
            const int b = static_cast<int>((l_nPixel >> 8) & 0xFF);
            if (l_pInside == nullptr) {
                EXPECT_EQ(r + g + b, 0) << x << "," << y;
                continue;
            }
            ++l_nLit;
            EXPECT_NEAR(r, std::min(1.0f, l_pInside->m_vColour.x) * 255.0f, 3.0f) << x << "," << y;
            EXPECT_NEAR(g, l_pInside->m_vColour.y * 255.0f, 3.0f) << x << "," << y;
            EXPECT_NEAR(b, l_pInside->m_vColour.z * 255.0f, 3.0f) << x << "," << y;
        }
    }
    EXPECT_GT(l_nLit, 150);
}

}  // namespace lensflares_test
