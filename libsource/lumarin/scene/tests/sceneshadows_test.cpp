// The scene's shadow passes on an offscreen frame buffer with 8 stencil bits: a cube over a grey
// floor under a point light, seen from straight above, darkens exactly the part of the light's disc
// that the cube's shadow covers, as the test computes it; the switches, the distance limit and the
// casting rules decide which volumes count; the directional darkening draws no stale band.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../../models/tests/gobfixture.h"
#include "lumarin/behavior.h"
#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/maxtree.h"
#include "lumarin/nodedata.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "lumarin/shadow.h"
#include "lumarin/tiledata.h"
#include "math3d/bsp.h"
#include "platform/gldispatch.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"

namespace sceneshadows_test {

constexpr int kSize = 128;
// The camera looks straight down from this height through a 90 degree view, so a floor point
// (x, y, 0) lies (x - cx) / kHeight of the half width right of the centre.
constexpr float kHeight = 6.0f;
const Vector kEye{1.5f, 0.5f, kHeight};
const Vector kLight{0.0f, 0.5f, 3.0f};
constexpr float kLightRadius = 20.0f;
constexpr int kFloor = 204;

// A scene whose frame is a floor and then one shadow pass.
class ShadowScene : public Scene {
public:
    void Render() override
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glDisable(GL_TEXTURE_2D);
        r_gl.glDisable(GL_LIGHTING);
        r_gl.glDisable(GL_BLEND);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glDepthMask(GL_TRUE);
        r_gl.glColor4f(0.8f, 0.8f, 0.8f, 1.0f);
        r_gl.glBegin(GL_QUADS);
        r_gl.glVertex3f(-20.0f, -20.0f, 0.0f);
        r_gl.glVertex3f(20.0f, -20.0f, 0.0f);
        r_gl.glVertex3f(20.0f, 20.0f, 0.0f);
        r_gl.glVertex3f(-20.0f, 20.0f, 0.0f);
        r_gl.glEnd();
        // As the scene's own frame leaves it for its passes.
        r_gl.glEnableClientState(GL_VERTEX_ARRAY);
        SetCurrentScene(this);
        if (m_nPass >= 0) {
            m_nAnswer = DrawShadows(m_nPass, 1);
        }
        SetCurrentScene(nullptr);
    }
    // -1: no shadow pass; 0 first, 1 second.
    int m_nPass = 0;
    int m_nAnswer = -1;
};

// The fan's alpha (0 to 1 of the centre's) at a floor point: the triangle of the ten-vertex rim
// that holds it, interpolated as GL does across a triangle parallel to the screen.
float DiscAlpha(float a_fX, float a_fY, float a_fDisc)
{
    const float l_fStep = 0.69813174f;
    const float dx = a_fX - kLight.x;
    const float dy = a_fY - kLight.y;
    float l_fAngle = std::atan2(dy, dx);
    if (l_fAngle < 0.0f) {
        l_fAngle += 6.2831853f;
    }
    const int i = static_cast<int>(l_fAngle / l_fStep);
    const float ax = std::cos(i * l_fStep) * a_fDisc;
    const float ay = std::sin(i * l_fStep) * a_fDisc;
    const float bx = std::cos((i + 1) * l_fStep) * a_fDisc;
    const float by = std::sin((i + 1) * l_fStep) * a_fDisc;
    const float l_fDet = ax * by - ay * bx;
    const float l_fBeta = (dx * by - dy * bx) / l_fDet;
    const float l_fGamma = (ax * dy - ay * dx) / l_fDet;
    return 1.0f - l_fBeta - l_fGamma;
}

// Signed distance from the convex polygon (corners counter-clockwise): negative inside.
float PolygonDistance(const std::vector<Vector>& a_corners, float a_fX, float a_fY)
{
    float l_fDistance = -1e9f;
    for (size_t i = 0; i < a_corners.size(); ++i) {
        const Vector& a = a_corners[i];
        const Vector& b = a_corners[(i + 1) % a_corners.size()];
        const float ex = b.x - a.x;
        const float ey = b.y - a.y;
        const float l_fLength = std::sqrt(ex * ex + ey * ey);
        // Outward normal of a counter-clockwise edge.
        l_fDistance = std::max(l_fDistance, ((a_fX - a.x) * ey - (a_fY - a.y) * ex) / l_fLength);
    }
    return l_fDistance;
}

class SceneShadowTest : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        // Part rendering's scratch vertices live for the whole process once made.
        GetScratchVertexBuffer(16);
        GobTest::SetUp();
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        qdv::gl::GL().glViewport(0, 0, kSize, kSize);
        ResetGLCapabilities();
        ResetEngineSwitches();
        ResetShadowState();
        Install(testsupport::MakeCubeModel("shadowcube"));
        m_camera.SetScene(&m_scene);
        m_camera.SetPosition(kEye.x, kEye.y, kEye.z);
        m_camera.SetNearFar(0.1f, 100.0f);
        m_camera.SetFieldOfView(90.0f);
        m_light.m_fRadius = kLightRadius;
        m_light.m_worldPosition = kLight;
        m_light.m_fShadowFade = 1.0f;
        m_light.m_nShadow = 1;
        m_scene.GetShadowLights().Add(&m_light);
        m_scene.SetFocus(Vector{1.0f, 0.5f, 0.0f});
        GetVisibleObjects().SetEmpty();
    }
    void TearDown() override
    {
        GetVisibleObjects().SetEmpty();
        m_objects.clear();
        m_camera.SetScene(nullptr);
        ResetShadowState();
        ResetEngineSwitches();
        ResetGLCapabilities();
        GobTest::TearDown();
    }

    // The cube object at (1, 0, 0) in the visible list; a character unless told otherwise.
    Gob* Cube(bool a_bCharacter)
    {
        Gob* l_pCube = NewGob("shadowcube", nullptr, nullptr);
        EXPECT_NE(l_pCube, nullptr);
        if (l_pCube == nullptr) {
            return nullptr;
        }
        l_pCube->GetModel()->m_nClassification = a_bCharacter ? Model::kClassCharacter : 0;
        l_pCube->SetPosition(1.0f, 0.0f, 0.0f);
        // What the object's first update finds out: it has a mesh.
        l_pCube->UpdateCache();
        m_objects.emplace_back(l_pCube);
        GetVisibleObjects().Add(l_pCube);
        return l_pCube;
    }
    std::vector<uint8_t> Frame()
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glClearStencil(0);
        r_gl.glDepthMask(GL_TRUE);
        r_gl.glStencilMask(255);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        r_gl.glEnable(GL_CULL_FACE);
        r_gl.glCullFace(GL_BACK);
        r_gl.glFrontFace(GL_CCW);
        m_camera.Render();
        return m_context.ReadPixels();
    }
    // The floor point under the centre of a pixel (x from the left, y from the top).
    static void FloorPoint(int a_nX, int a_nY, float& r_fX, float& r_fY)
    {
        r_fX = kEye.x + ((static_cast<float>(a_nX) + 0.5f) / kSize * 2.0f - 1.0f) * kHeight;
        r_fY = kEye.y - ((static_cast<float>(a_nY) + 0.5f) / kSize * 2.0f - 1.0f) * kHeight;
    }
    static int Red(const std::vector<uint8_t>& a_pixels, int a_nX, int a_nY)
    {
        return a_pixels[(static_cast<size_t>(a_nY) * kSize + static_cast<size_t>(a_nX)) * 4];
    }
    static int CountDarkened(const std::vector<uint8_t>& a_pixels)
    {
        int l_nCount = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                l_nCount += Red(a_pixels, x, y) < kFloor - 4 ? 1 : 0;
            }
        }
        return l_nCount;
    }

    qdv::test::OffscreenGL m_context{kSize, kSize};
    ShadowScene m_scene;
    Camera m_camera{"shadoweye"};
    PartLight m_light{nullptr, nullptr};
    std::vector<std::unique_ptr<Gob>> m_objects;
};

// The cube's size and the light's height over the floor.
struct DiscCase {
    const char* m_pName;
    float m_fScale;
    float m_fLightHeight;
};

void PrintTo(const DiscCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class SceneShadowDisc : public SceneShadowTest, public ::testing::WithParamInterface<DiscCase> {};

TEST_P(SceneShadowDisc, ACubeUnderAPointLightDarkensTheDiscWhereItsShadowFallsAndNothingElse)
{
    const DiscCase& r_case = GetParam();
    Gob* l_pCube = Cube(true);
    ASSERT_NE(l_pCube, nullptr);
    l_pCube->SetScale(r_case.m_fScale, 0);
    ASSERT_EQ(l_pCube->GetScale(), r_case.m_fScale);
    const Vector l_vLight{kLight.x, kLight.y, r_case.m_fLightHeight};
    m_light.m_worldPosition = l_vLight;
    const std::vector<uint8_t> l_pixels = Frame();
    ASSERT_EQ(m_scene.m_nAnswer, 1);
    // The cube's foot (from (1, 0) on, s wide) and its top projected from the light onto the floor.
    const float s = r_case.m_fScale;
    const float t = l_vLight.z / (l_vLight.z - s);
    auto l_onFloor = [&](float a_fX, float a_fY) {
        return Vector{l_vLight.x + (a_fX - l_vLight.x) * t, l_vLight.y + (a_fY - l_vLight.y) * t, 0.0f};
    };
    const Vector l_near = l_onFloor(1.0f, 0.0f);
    const Vector l_far = l_onFloor(1.0f + s, s);
    const std::vector<Vector> l_shadow = {{1.0f, 0.0f, 0.0f},       {l_near.x, l_near.y, 0.0f}, {l_far.x, l_near.y, 0.0f},
                                          {l_far.x, l_far.y, 0.0f}, {l_near.x, l_far.y, 0.0f},  {1.0f, s, 0.0f}};
    // The light's sphere cut at the focus height.
    const float l_fDisc = std::sqrt(kLightRadius * kLightRadius - l_vLight.z * l_vLight.z);
    const float l_fMargin = 2.0f * 2.0f * kHeight / kSize;
    const int l_nCentreAlpha = static_cast<int>(GetShadowOpacity() * m_light.m_fShadowFade * 255.0f);
    int l_nInside = 0;
    int l_nOutside = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float l_fX = 0.0f;
            float l_fY = 0.0f;
            FloorPoint(x, y, l_fX, l_fY);
            const float l_fDistance = PolygonDistance(l_shadow, l_fX, l_fY);
            const int l_nRed = Red(l_pixels, x, y);
            if (l_fDistance < -l_fMargin) {
                const float l_fAlpha = l_nCentreAlpha / 255.0f * DiscAlpha(l_fX, l_fY, l_fDisc);
                EXPECT_NEAR(l_nRed, kFloor * (1.0f - l_fAlpha), 4.0f) << x << ", " << y;
                ++l_nInside;
            }
            else if (l_fDistance > l_fMargin) {
                EXPECT_NEAR(l_nRed, kFloor, 1) << x << ", " << y;
                ++l_nOutside;
            }
        }
    }
    EXPECT_GT(l_nInside, 150);
    EXPECT_GT(l_nOutside, 10000);
}

INSTANTIATE_TEST_SUITE_P(Cubes, SceneShadowDisc,
                         ::testing::Values(DiscCase{"UnitCube", 1.0f, 3.0f}, DiscCase{"CubeScaledTwice", 2.0f, 5.0f}),
                         [](const ::testing::TestParamInfo<DiscCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(SceneShadowTest, WithoutStencilBitsTheFrameIsTheFrameWithoutShadows)
{
    ASSERT_NE(Cube(true), nullptr);
    m_scene.m_nPass = -1;
    const std::vector<uint8_t> l_plain = Frame();
    m_scene.m_nPass = 0;
    qdv::test::GLRecorder l_gl;
    l_gl.SetInteger(GL_STENCIL_BITS, 0);
    ResetGLCapabilities();
    const std::vector<uint8_t> l_without = Frame();
    EXPECT_EQ(m_scene.m_nAnswer, 0);
    EXPECT_TRUE(l_plain == l_without);
    EXPECT_TRUE(l_gl.CallsOf("glStencilOp").empty());
}

TEST_F(SceneShadowTest, AZeroShadowDistanceRemovesObjectShadowsAndKeepsProjectedOnes)
{
    Gob* l_pCube = Cube(true);
    ASSERT_NE(l_pCube, nullptr);
    RunConsoleCommand("maxshadowdist 0");
    EXPECT_EQ(CountDarkened(Frame()), 0);

    // The same cube as static geometry with its projected shadow from the scene's static light.
    Part* l_pCubePart = l_pCube->FindPart("cube");
    ASSERT_NE(l_pCubePart, nullptr);
    PartTriMesh l_static(l_pCubePart->AsTriMesh()->GetTriMeshNode());
    l_static.m_position = Vector{1.0f, 0.0f, 0.0f};
    m_scene.GetLightManager()->AddLight(&m_light);
    ASSERT_EQ(m_scene.GetLightManager()->ChooseShadowLights(2).Num(), 1);
    PartShadow l_shadow(&l_static, &m_light);
    l_shadow.Rebuild();
    ASSERT_GT(l_shadow.m_nEdgeCount, 0);
    GetVisibleShadows().Add(&l_shadow);
    m_scene.GetNearestShadowLights().Add(&m_light);
    m_scene.m_nPass = 1;
    const int l_nProjected = CountDarkened(Frame());
    EXPECT_GT(l_nProjected, 150);

    SetStaticShadowsSwitch(0);
    EXPECT_EQ(CountDarkened(Frame()), 0);
    GetVisibleShadows().SetEmpty();
    m_scene.GetLightManager()->RemoveLight(&m_light, 1);
}

TEST_F(SceneShadowTest, AnUnattachedPropCastsNothingAndTheSamePropHeldByACreatureDoes)
{
    Gob* l_pCube = Cube(false);
    ASSERT_NE(l_pCube, nullptr);
    EXPECT_EQ(CountDarkened(Frame()), 0);

    // A creature without a mesh of its own, so that only what it holds casts.
    Model* l_pHolderModel = MakeTree("holderkind", {{kMdlNodePlain, "hand", ""}});
    l_pHolderModel->m_nClassification = Model::kClassCharacter;
    Gob* l_pHolder = NewGob("holderkind", "holder", nullptr);
    ASSERT_NE(l_pHolder, nullptr);
    l_pHolder->SetPosition(1.0f, 0.0f, 0.0f);
    ASSERT_NE(l_pCube->AttachTo(l_pHolder, "hand", 0), nullptr);
    EXPECT_GT(CountDarkened(Frame()), 150);

    // With a shadow caster set, only it and what hangs below it cast.
    Gob* l_pOther = Cube(true);
    l_pOther->SetPosition(-3.0f, 0.0f, 0.0f);
    m_scene.SetShadowCaster(l_pHolder);
    const int l_nHeld = CountDarkened(Frame());
    m_scene.SetShadowCaster(nullptr);
    EXPECT_GT(CountDarkened(Frame()), l_nHeld);
    GetVisibleObjects().SetEmpty();
    m_objects.clear();
    delete l_pHolder;
}

TEST_F(SceneShadowTest, AnObjectToldToCastNoShadowCastsNoneUntilItIsToldToCastAgain)
{
    Gob* l_pCube = Cube(true);
    ASSERT_NE(l_pCube, nullptr);
    const int l_nCast = CountDarkened(Frame());
    EXPECT_GT(l_nCast, 150);
    l_pCube->SetNoShadow();
    EXPECT_EQ(CountDarkened(Frame()), 0);
    l_pCube->SetCastsShadow();
    EXPECT_EQ(CountDarkened(Frame()), l_nCast);
}

TEST(SceneShadowHorizon, APitchOf55DegreesGivesNoHorizonDarkness)
{
    EXPECT_EQ(ShadowHorizonForPitch(55.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(ShadowHorizonForPitch(0.0f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ShadowHorizonForPitch(27.5f, 0.5f), 0.25f);
}

TEST_F(SceneShadowTest, TheDirectionalGradientDrawsTheBandOnlyInFramesThatWroteIt)
{
    // A sun: its volumes wait for the second pass, which darkens the whole view by the gradient.
    m_light.m_fRadius = 2000.0f;
    m_scene.GetNearestShadowLights().Add(&m_light);
    m_scene.m_nPass = 1;
    qdv::test::GLRecorder l_gl;
    // Looking down: the top edge is below the horizon, so the band above the gradient is dark.
    Frame();
    EXPECT_GT(GetHorizonDarkness(), 0.0f);
    EXPECT_EQ(l_gl.CallsOf("glVertex3f").size() - 4, 12u);
    // Looking level: the top edge is above the horizon; the band's corners of the last frame are
    // not drawn again.
    m_camera.SetOrientation(Quaternion{0.7071068f, 0.7071068f, 0.0f, 0.0f});
    l_gl.Clear();
    Frame();
    EXPECT_EQ(GetHorizonDarkness(), 0.0f);
    const std::vector<qdv::test::GLCall> l_vertices = l_gl.CallsOf("glVertex3f");
    ASSERT_EQ(l_vertices.size() - 4, 8u);
    // After the floor: the gradient's corners f, e, d, c; its top edge was brought down to the
    // minimum angle, the horizon.
    EXPECT_NEAR(l_vertices[6].m_args[2], 0.0, 1e-4);
    EXPECT_NEAR(l_vertices[7].m_args[2], 0.0, 1e-4);
    EXPECT_LT(l_vertices[4].m_args[2], -0.1);
}

// Projected parts filed in the partition, shadows and beams.
void CountProjections(BSPNode* a_pNode, void* a_pCounts)
{
    const nodedata* l_pData = static_cast<const nodedata*>(a_pNode->m_pUserData);
    int* l_pCounts = static_cast<int*>(a_pCounts);
    if (l_pData != nullptr) {
        l_pCounts[0] += l_pData->m_shadows.Num();
        l_pCounts[1] += l_pData->m_beams.Num();
    }
}

TEST_F(SceneShadowTest, TheStaticBakePlacesProjectedPartsOfMeshesAboveTheirTilesFromTheSun)
{
    qdv::test::GLRecorder l_gl;
    Scene l_area;
    l_area.BuildPartition(3, 3, 0, 0, 10.0f);
    ASSERT_NE(l_area.GetPartitionRoot(), nullptr);
    // The cube's mesh as static geometry of the tile (1, 1); the partition owns the part.
    Gob* l_pSource = Cube(true);
    ASSERT_NE(l_pSource, nullptr);
    MdlNodeTriMesh* l_pNode = l_pSource->FindPart("cube")->AsTriMesh()->GetTriMeshNode();
    PartTriMesh* l_pMesh = new PartTriMesh(l_pNode);
    l_pMesh->m_position = Vector{15.0f, 15.0f, 0.0f};
    l_pMesh->m_vWorldBoxMin = l_pMesh->m_position;
    l_pMesh->m_vWorldBoxMax = l_pMesh->m_position + Vector{1.0f, 1.0f, 1.0f};
    ASSERT_EQ(l_area.PlacePart(l_pMesh, l_pSource->GetModel()), 1);
    nodedata* l_pRecord = static_cast<nodedata*>(
        BSPNode::FindSphereNode(l_area.GetPartitionRoot(), Vector{15.0f, 15.0f, 0.0f}, 0.0f)->m_pUserData);
    ASSERT_NE(l_pRecord, nullptr);
    l_pRecord->m_pTile = new TileData();
    l_pMesh->m_pTileData = l_pRecord->m_pTile;
    PartLight l_sun(nullptr, nullptr);
    l_sun.m_fRadius = 2000.0f;
    l_sun.m_position = Vector{15.5f, 15.5f, 500.0f};
    l_sun.m_nShadow = 1;
    l_area.GetLightManager()->AddLight(&l_sun);
    auto l_counts = [&]() {
        l_area.ComputeStaticLighting();
        std::array<int, 2> l_found{0, 0};
        BSPNode::VisitAll(l_area.GetPartitionRoot(), &CountProjections, l_found.data());
        return l_found;
    };

    EXPECT_EQ(l_counts(), (std::array<int, 2>{1, 0}));
    // Baking again replaces the parts instead of adding to them.
    EXPECT_EQ(l_counts(), (std::array<int, 2>{1, 0}));
    l_pNode->m_nBeaming = 1;
    EXPECT_EQ(l_counts(), (std::array<int, 2>{0, 1}));
    l_pNode->m_nBeaming = 0;
    // Wholly at its tile's floor: nothing to cast on.
    l_pRecord->m_pTile->m_position.z = 1.0f;
    EXPECT_EQ(l_counts(), (std::array<int, 2>{0, 0}));
    l_pRecord->m_pTile->m_position.z = 0.0f;
    // An owned tile is left alone, and so is everything while projected shadows are off.
    int l_nOwner = 0;
    l_pRecord->m_pTile->m_pOwner = &l_nOwner;
    EXPECT_EQ(l_counts(), (std::array<int, 2>{0, 0}));
    l_pRecord->m_pTile->m_pOwner = nullptr;
    ShadowsOff();
    EXPECT_EQ(l_counts(), (std::array<int, 2>{0, 0}));
    ShadowsOn();
    // A light short of the sun's reach casts no projected parts.
    l_sun.m_fRadius = 900.0f;
    EXPECT_EQ(l_counts(), (std::array<int, 2>{0, 0}));
    l_area.GetLightManager()->RemoveLight(&l_sun, 1);
}

TEST_F(SceneShadowTest, ThePassSequenceRunsBothShadowPassesOnlyWhileDynamicShadowsAreOn)
{
    Scene l_area;
    l_area.BuildPartition(1, 1, 0, 0, 10.0f);
    m_camera.SetScene(&l_area);
    qdv::test::GLRecorder l_gl;
    // Objects mark their pixels, and each pass opens with the counting state.
    auto l_count = [&](const std::string& a_sText) {
        int l_nFound = 0;
        for (const qdv::test::GLCall& r_call : l_gl.Calls()) {
            l_nFound += r_call.m_sText == a_sText ? 1 : 0;
        }
        return l_nFound;
    };
    Frame();
    EXPECT_EQ(l_count("glStencilOp(7680, 7680, 7681)"), 1) << l_gl.Text();
    EXPECT_EQ(l_count("glStencilFunc(519, 15, 15)"), 2);
    l_gl.Clear();
    ShadowsOff();
    Frame();
    EXPECT_EQ(l_count("glStencilOp(7680, 7680, 7681)"), 0);
    EXPECT_EQ(l_count("glStencilFunc(519, 15, 15)"), 0);
    ShadowsOn();
    m_camera.SetScene(&m_scene);
}

}  // namespace sceneshadows_test
