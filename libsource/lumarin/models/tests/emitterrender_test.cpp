// Drawing particles: the quads every routine writes, read back from the recorded immediate-mode
// calls, and a seeded fountain drawn offscreen against the reference rasterizer.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gobfixture.h"
#include "lumarin/camera.h"
#include "lumarin/emitter.h"
#include "lumarin/tiledata.h"
#include "platform/crtrand.h"
#include "platform/gldispatch.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"
#include "testsupport/refraster.h"

namespace emitterrender_test {

struct DrawnVertex {
    float m_fU = 0.0f;
    float m_fV = 0.0f;
    std::array<int, 4> m_aColour{};
    Vector m_position;
};
using DrawnQuad = std::array<DrawnVertex, 4>;

class ParticleDrawing : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        qdv::CrtSrand(4321);
        m_nLiveParticles = Particle::CountLive();
        m_pCamera = std::make_unique<Camera>("cam");
        SetCurrentCamera(m_pCamera.get());
    }
    void TearDown() override
    {
        SetCurrentCamera(nullptr);
        SetCurrentScene(nullptr);
        m_pCamera.reset();
        m_objects.clear();
        ReleaseParticleVertices();
        EXPECT_EQ(Particle::CountLive(), m_nLiveParticles);
        GobTest::TearDown();
    }

    // An emitter "e" below the root of a new object, with the node lines.
    PartEmitter* MakeEmitter(const std::string& a_sLines)
    {
        const std::string l_sName = "fx" + std::to_string(m_objects.size());
        const std::string l_sText = "newmodel " + l_sName + "\nbeginmodelgeom " + l_sName + "\nnode dummy " +
                                    l_sName + "\n parent NULL\nendnode\nnode emitter e\n parent " + l_sName + "\n" +
                                    a_sLines + "endnode\nendmodelgeom " + l_sName + "\ndonemodel " + l_sName + "\n";
        EXPECT_TRUE(m_install.WriteFile(l_sName + ".mdl", l_sText));
        Gob* l_pObject = NewGob(l_sName.c_str(), nullptr, nullptr);
        EXPECT_NE(l_pObject, nullptr);
        m_objects.emplace_back(l_pObject);
        Part* l_pPart = l_pObject != nullptr ? FindPart(l_pObject->m_pRoot, "e") : nullptr;
        PartEmitter* l_pEmitter = l_pPart != nullptr ? l_pPart->AsEmitter() : nullptr;
        EXPECT_NE(l_pEmitter, nullptr);
        return l_pEmitter;
    }
    // A live particle of the emitter at the place and age.
    static Particle* AddParticle(PartEmitter* a_pEmitter, const Vector& a_position, float a_fAge)
    {
        Particle* l_pParticle = new Particle(a_pEmitter, 0.0f);
        l_pParticle->m_position = a_position;
        l_pParticle->m_previousPosition = a_position;
        l_pParticle->m_fAge = a_fAge;
        l_pParticle->m_fFrameTime = a_fAge;
        a_pEmitter->m_activeParticles.Add(l_pParticle);
        return l_pParticle;
    }
    // The quads the routine sent, in drawing order.
    std::vector<DrawnQuad> Draw(PartEmitter* a_pEmitter)
    {
        m_gl.Clear();
        a_pEmitter->RenderParticles();
        std::vector<DrawnVertex> l_vertices;
        DrawnVertex l_current;
        for (const qdv::test::GLCall& r_call : m_gl.Calls()) {
            if (r_call.m_sName == "glColor4ub") {
                for (int i = 0; i < 4; ++i) {
                    l_current.m_aColour[i] = static_cast<int>(r_call.m_args[i]);
                }
            }
            else if (r_call.m_sName == "glTexCoord2f") {
                l_current.m_fU = static_cast<float>(r_call.m_args[0]);
                l_current.m_fV = static_cast<float>(r_call.m_args[1]);
            }
            else if (r_call.m_sName == "glVertex3f") {
                l_current.m_position = Vector{static_cast<float>(r_call.m_args[0]),
                                              static_cast<float>(r_call.m_args[1]),
                                              static_cast<float>(r_call.m_args[2])};
                l_vertices.push_back(l_current);
            }
        }
        EXPECT_EQ(l_vertices.size() % 4, 0u);
        std::vector<DrawnQuad> l_quads(l_vertices.size() / 4);
        for (size_t i = 0; i < l_vertices.size(); ++i) {
            l_quads[i / 4][i % 4] = l_vertices[i];
        }
        return l_quads;
    }
    int CountCalls(const std::string& a_sName, double a_fFirst) const
    {
        int l_nCount = 0;
        for (const qdv::test::GLCall& r_call : m_gl.CallsOf(a_sName)) {
            l_nCount += !r_call.m_args.empty() && r_call.m_args[0] == a_fFirst ? 1 : 0;
        }
        return l_nCount;
    }

    qdv::test::GLRecorder m_gl;
    std::unique_ptr<Camera> m_pCamera;
    std::vector<std::unique_ptr<Gob>> m_objects;
    int32_t m_nLiveParticles = 0;
};

// One particle drawn flat ("Billboard_to_World_Z", no spin): its quad spans 2 half sizes along x
// and 2 half heights along y, so the drawn corners give the stage values back.
struct StageCase {
    const char* m_pName;
    std::string m_sLines;
    float m_fLife;
    float m_fAge;
    std::array<int, 4> m_aColour;
    float m_fHalfSize;
    float m_fHalfHeight;
};

void PrintTo(const StageCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class StageValues : public ParticleDrawing, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageValues, ColourAlphaAndSizeFollowTheLife)
{
    const StageCase& r_case = GetParam();
    PartEmitter* l_pEmitter = MakeEmitter(" update Fountain\n render Billboard_to_World_Z\n");
    ASSERT_NE(l_pEmitter, nullptr);
    l_pEmitter->m_fLifeExp = r_case.m_fLife;
    l_pEmitter->m_colorStart = Vector{1.0f, 0.0f, 0.0f};
    l_pEmitter->m_colorMid = Vector{0.0f, 1.0f, 0.0f};
    l_pEmitter->m_colorEnd = Vector{0.0f, 0.0f, 1.0f};
    l_pEmitter->m_fAlphaStart = 1.0f;
    l_pEmitter->m_fAlphaMid = 0.5f;
    l_pEmitter->m_fAlphaEnd = 0.0f;
    l_pEmitter->m_fSizeStart = 1.0f;
    l_pEmitter->m_fSizeMid = 2.0f;
    l_pEmitter->m_fSizeEnd = 3.0f;
    if (r_case.m_sLines.find("3stages") != std::string::npos) {
        l_pEmitter->m_nPercentStart = 20;
        l_pEmitter->m_nPercentMid = 50;
        l_pEmitter->m_nPercentEnd = 80;
    }
    if (r_case.m_sLines.find("heights") != std::string::npos) {
        l_pEmitter->m_fSizeStartY = 4.0f;
        l_pEmitter->m_fSizeEndY = 8.0f;
    }
    if (r_case.m_sLines.find("alpha2") != std::string::npos) {
        l_pEmitter->m_fAlphaStart = 2.0f;
        l_pEmitter->m_fAlphaEnd = 2.0f;
    }
    AddParticle(l_pEmitter, Vector{1.0f, 2.0f, 3.0f}, r_case.m_fAge);
    const std::vector<DrawnQuad> l_quads = Draw(l_pEmitter);
    ASSERT_EQ(l_quads.size(), 1u);
    const DrawnQuad& q = l_quads[0];
    EXPECT_EQ(q[0].m_aColour, r_case.m_aColour);
    EXPECT_NEAR((q[1].m_position.x - q[0].m_position.x) * 0.5f, r_case.m_fHalfSize, 1e-5f);
    EXPECT_NEAR((q[2].m_position.y - q[1].m_position.y) * 0.5f, r_case.m_fHalfHeight, 1e-5f);
    // Flat, facing up, around the particle.
    EXPECT_FLOAT_EQ(q[0].m_position.z, 3.0f);
    EXPECT_FLOAT_EQ(q[2].m_position.z, 3.0f);
    EXPECT_NEAR((q[0].m_position.x + q[2].m_position.x) * 0.5f, 1.0f, 1e-5f);
    EXPECT_NEAR((q[0].m_position.y + q[2].m_position.y) * 0.5f, 2.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Lives, StageValues,
    ::testing::Values(
        // Halfway from red to blue: (0.5, 0, 0.5) packs as 127, 0, 127.
        StageCase{"TwoStagesHalfway", "", 2.0f, 1.0f, {127, 0, 127, 127}, 1.0f, 1.0f},
        StageCase{"TwoStagesWithHeights", "heights", 2.0f, 1.0f, {127, 0, 127, 127}, 1.0f, 3.0f},
        // Before percentStart the start values, sizes not halved.
        StageCase{"ThreeStagesStart", "3stages", 1.0f, 0.1f, {255, 0, 0, 255}, 1.0f, 1.0f},
        // Start to middle by the whole-life fraction 0.3: lerp(1, 2, 0.3) / 2.
        StageCase{"ThreeStagesFirstHalf", "3stages", 1.0f, 0.3f, {178, 76, 0, 216}, 0.65f, 0.65f},
        // Middle to end by 0.6: lerp(2, 3, 0.6) / 2.
        // (0, 0.4, 0.6) and alpha 0.2 in float32 fall just short of 102 and 51.
        StageCase{"ThreeStagesSecondHalf", "3stages", 1.0f, 0.6f, {0, 101, 153, 50}, 1.3f, 1.3f},
        // From percentEnd the end values, not halved.
        StageCase{"ThreeStagesEnd", "3stages", 1.0f, 0.9f, {0, 0, 255, 0}, 3.0f, 3.0f},
        // Past the end the lerp runs on and is clamped: blue and no alpha.
        StageCase{"TwoStagesPastTheEnd", "", 1.0f, 1.5f, {0, 0, 255, 0}, 2.0f, 2.0f},
        StageCase{"FiniteAlphaIsClamped", "alpha2", 2.0f, 1.0f, {127, 0, 127, 255}, 1.0f, 1.0f},
        // Endless particles keep their start values, halved and unclamped (packed as 255).
        StageCase{"EndlessKeepsTheStart", "alpha2 heights", -1.0f, 5.0f, {255, 0, 0, 255}, 0.5f, 2.0f}),
    [](const ::testing::TestParamInfo<StageCase>& a_info) { return std::string(a_info.param.m_pName); });

struct CellCase {
    const char* m_pName;
    int32_t m_nXGrid;
    int32_t m_nYGrid;
    int32_t m_nFrame;
    float m_fLeft;
    float m_fRight;
    float m_fBottom;
    float m_fTop;
};

void PrintTo(const CellCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class TextureCells : public ParticleDrawing, public ::testing::WithParamInterface<CellCase> {};

TEST_P(TextureCells, TheFrameNamesItsCellOfTheGrid)
{
    const CellCase& r_case = GetParam();
    PartEmitter* l_pEmitter =
        MakeEmitter(" update Fountain\n xgrid " + std::to_string(r_case.m_nXGrid) + "\n ygrid " +
                    std::to_string(r_case.m_nYGrid) + "\n");
    ASSERT_NE(l_pEmitter, nullptr);
    l_pEmitter->m_fLifeExp = 1.0f;
    AddParticle(l_pEmitter, Vector{0.0f, 0.0f, 0.0f}, 0.0f)->m_nFrame = r_case.m_nFrame;
    const std::vector<DrawnQuad> l_quads = Draw(l_pEmitter);
    ASSERT_EQ(l_quads.size(), 1u);
    const DrawnQuad& q = l_quads[0];
    // Corners from the lower left, anticlockwise.
    EXPECT_FLOAT_EQ(q[0].m_fU, r_case.m_fLeft);
    EXPECT_FLOAT_EQ(q[0].m_fV, r_case.m_fBottom);
    EXPECT_FLOAT_EQ(q[1].m_fU, r_case.m_fRight);
    EXPECT_FLOAT_EQ(q[2].m_fV, r_case.m_fTop);
    EXPECT_FLOAT_EQ(q[3].m_fU, r_case.m_fLeft);
    EXPECT_FLOAT_EQ(q[3].m_fV, r_case.m_fTop);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, TextureCells,
    ::testing::Values(CellCase{"Frame5Of4x4", 4, 4, 5, 0.25f, 0.5f, 0.5f, 0.75f},
                      CellCase{"Frame0Of4x4IsTheTopLeft", 4, 4, 0, 0.0f, 0.25f, 0.75f, 1.0f},
                      CellCase{"NoGridIsTheWholeTexture", 0, 0, 0, 0.0f, 1.0f, 0.0f, 1.0f},
                      // A negative side from the file counts as 1, like 0: no division by it.
                      CellCase{"NegativeColumnsCountAsOne", -3, 2, 1, 0.0f, 1.0f, 0.0f, 0.5f}),
    [](const ::testing::TestParamInfo<CellCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ParticleDrawing, FramesStepByWholePeriodsAndWrapToTheFirst)
{
    PartEmitter* l_pEmitter = MakeEmitter(" update Fountain\n");
    ASSERT_NE(l_pEmitter, nullptr);
    l_pEmitter->m_fLifeExp = 5.0f;
    l_pEmitter->m_fFrameStart = 0.0f;
    l_pEmitter->m_fFrameEnd = 3.0f;
    Particle* l_pFromZero = AddParticle(l_pEmitter, Vector{}, 0.35f);
    Particle* l_pFromOne = AddParticle(l_pEmitter, Vector{}, 0.35f);
    Particle* l_pEarly = AddParticle(l_pEmitter, Vector{}, 0.35f);
    l_pFromZero->m_fFrameTime = 0.0f;
    l_pFromOne->m_fFrameTime = 0.0f;
    l_pFromOne->m_nFrame = 1;
    l_pEarly->m_fFrameTime = 0.3f;
    // fps 10: 0.35 seconds are 3 whole periods.
    l_pEmitter->AdvanceFrames(0.1f);
    EXPECT_EQ(l_pFromZero->m_nFrame, 3);
    EXPECT_FLOAT_EQ(l_pFromZero->m_fFrameTime, 0.35f);
    // 1 + 3 runs past the last frame and starts again at the first, not at the overflow.
    EXPECT_EQ(l_pFromOne->m_nFrame, 0);
    // Less than a period since its last step: no step.
    EXPECT_EQ(l_pEarly->m_nFrame, 0);
    EXPECT_FLOAT_EQ(l_pEarly->m_fFrameTime, 0.3f);

    // Backwards frames count down and wrap to the first as well; an endless particle starts its
    // age anew at every step.
    l_pEmitter->m_fLifeExp = -1.0f;
    l_pEmitter->m_fFrameStart = 3.0f;
    l_pEmitter->m_fFrameEnd = 0.0f;
    l_pFromZero->m_fAge = 0.25f;
    l_pFromZero->m_fFrameTime = 0.0f;
    l_pEmitter->AdvanceFrames(0.1f);
    EXPECT_EQ(l_pFromZero->m_nFrame, 1);
    EXPECT_EQ(l_pFromZero->m_fAge, 0.0f);
    EXPECT_EQ(l_pFromZero->m_fFrameTime, 0.0f);
    l_pFromZero->m_fAge = 0.2f;
    l_pEmitter->AdvanceFrames(0.1f);
    EXPECT_EQ(l_pFromZero->m_nFrame, 3);

    // A tiny period after a long life wraps instead of overflowing the frame.
    l_pEmitter->m_fLifeExp = 5.0f;
    l_pEmitter->m_fFrameStart = 0.0f;
    l_pEmitter->m_fFrameEnd = 3.0f;
    l_pFromOne->m_nFrame = 2;
    l_pFromOne->m_fAge = 4.0f;
    l_pFromOne->m_fFrameTime = 0.0f;
    l_pEmitter->AdvanceFrames(1e-20f);
    EXPECT_EQ(l_pFromOne->m_nFrame, 0);
}

TEST_F(ParticleDrawing, QuadsFaceByStyleNewestFirst)
{
    // The camera looks along -y from the front, upright: its X axis is world x, its Y world z.
    const float l_fHalf = std::sqrt(0.5f);
    m_pCamera->SetOrientation(Quaternion{l_fHalf, l_fHalf, 0.0f, 0.0f});
    PartEmitter* l_pEmitter = MakeEmitter(" update Fountain\n render Normal\n");
    ASSERT_NE(l_pEmitter, nullptr);
    l_pEmitter->m_fLifeExp = 1.0f;
    l_pEmitter->m_fSizeStart = 2.0f;
    l_pEmitter->m_fSizeEnd = 2.0f;
    AddParticle(l_pEmitter, Vector{0.0f, 0.0f, 0.0f}, 0.0f);
    AddParticle(l_pEmitter, Vector{5.0f, 0.0f, 0.0f}, 0.0f);
    std::vector<DrawnQuad> l_quads = Draw(l_pEmitter);
    ASSERT_EQ(l_quads.size(), 2u);
    // The newest particle (the last of the list) is drawn first.
    EXPECT_NEAR(l_quads[0][0].m_position.x, 4.0f, 1e-5f);
    EXPECT_NEAR(l_quads[1][0].m_position.x, -1.0f, 1e-5f);
    // Facing the camera: lower left at (-1, 0, -1), upper right at (1, 0, 1).
    EXPECT_NEAR(l_quads[1][0].m_position.z, -1.0f, 1e-5f);
    EXPECT_NEAR(l_quads[1][2].m_position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(l_quads[1][2].m_position.y, 0.0f, 1e-5f);
    EXPECT_NEAR(l_quads[1][2].m_position.z, 1.0f, 1e-5f);

    // Upright quads of a camera turned upside down (its Y axis is world -z) keep the height along
    // world z, pointing down.
    m_pCamera->SetOrientation(Quaternion{l_fHalf, -l_fHalf, 0.0f, 0.0f});
    PartEmitter* l_pUpright = MakeEmitter(" update Fountain\n render Aligned_to_World_Z\n");
    ASSERT_NE(l_pUpright, nullptr);
    l_pUpright->m_fLifeExp = 1.0f;
    l_pUpright->m_fSizeStart = 2.0f;
    l_pUpright->m_fSizeEnd = 2.0f;
    AddParticle(l_pUpright, Vector{0.0f, 0.0f, 0.0f}, 0.0f);
    l_quads = Draw(l_pUpright);
    ASSERT_EQ(l_quads.size(), 1u);
    EXPECT_NEAR(l_quads[0][0].m_position.z, 1.0f, 1e-5f);
    EXPECT_NEAR(l_quads[0][3].m_position.z, -1.0f, 1e-5f);
}

// The quad's right and up half vectors by render style, seen by a camera that looks down -z; the
// emitter and the particle are turned a quarter about x (their Z axis is world -y, their Y axis
// world z) and the quad is 2 wide and 4 high at birth (6 and 8 at the end of its life).
struct FacingCase {
    const char* m_pName;
    const char* m_pLines;
    bool m_bLanded;
    Vector m_right;
    Vector m_up;
};

void PrintTo(const FacingCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class QuadFacing : public ParticleDrawing, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(QuadFacing, RightAndUpFollowTheStyle)
{
    const FacingCase& r_case = GetParam();
    PartEmitter* l_pEmitter = MakeEmitter(std::string(" update Fountain\n") + r_case.m_pLines);
    ASSERT_NE(l_pEmitter, nullptr);
    const float l_fHalf = std::sqrt(0.5f);
    const Quaternion l_quarter{l_fHalf, l_fHalf, 0.0f, 0.0f};
    l_pEmitter->m_worldOrientation = l_quarter;
    l_pEmitter->m_worldZ = Vector{0.0f, -1.0f, 0.0f};
    l_pEmitter->m_fLifeExp = 1.0f;
    l_pEmitter->m_fSizeStart = 2.0f;
    l_pEmitter->m_fSizeEnd = 6.0f;
    l_pEmitter->m_fSizeStartY = 4.0f;
    l_pEmitter->m_fSizeEndY = 8.0f;
    Particle* l_pParticle = AddParticle(l_pEmitter, Vector{0.0f, 0.0f, 0.0f}, 0.0f);
    l_pParticle->m_orientation = l_quarter;
    // Flying towards -y, or landed on a wall that faces -y.
    l_pParticle->m_direction = Vector{0.0f, -1.0f, 0.0f};
    l_pParticle->m_nLanded = r_case.m_bLanded ? 1 : 0;
    const std::vector<DrawnQuad> l_quads = Draw(l_pEmitter);
    ASSERT_EQ(l_quads.size(), 1u);
    const DrawnQuad& q = l_quads[0];
    const Vector l_right = (q[1].m_position - q[0].m_position) * 0.5f;
    const Vector l_up = (q[3].m_position - q[0].m_position) * 0.5f;
    EXPECT_NEAR((l_right - r_case.m_right).Magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR((l_up - r_case.m_up).Magnitude(), 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, QuadFacing,
    ::testing::Values(
        FacingCase{"NormalFacesTheCamera", " render Normal\n", false, {1, 0, 0}, {0, 2, 0}},
        FacingCase{"UnknownStyleDrawsLikeNormal", " render normal\n", false, {1, 0, 0}, {0, 2, 0}},
        FacingCase{"LocalZLiesInTheEmittersPlane", " render Billboard_to_Local_Z\n", false, {1, 0, 0}, {0, 0, 2}},
        FacingCase{"WorldZLiesFlat", " render Billboard_to_World_Z\n", false, {1, 0, 0}, {0, 2, 0}},
        FacingCase{"AlignedToWorldZStandsUp", " render Aligned_to_World_Z\n", false, {1, 0, 0}, {0, 0, 2}},
        // Along the particle's own Z axis, one unit whatever the height.
        FacingCase{"AlignedToParticleDir", " render Aligned_to_Particle_Dir\n", false, {1, 0, 0}, {0, -1, 0}},
        // Splat sizes are full sizes, the start's before landing and the end's after it; the up
        // vector lies across the direction (the surface normal once landed).
        FacingCase{"SplatInFlight", " render Normal\n splat 1\n", false, {2, 0, 0}, {0, 0, 4}},
        FacingCase{"SplatLanded", " render Normal\n splat 1\n", true, {6, 0, 0}, {0, 0, 8}}),
    [](const ::testing::TestParamInfo<FacingCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ParticleDrawing, LinkedDrawsAQuadBetweenEachPairOfParticles)
{
    ResetParticlesDrawn();
    PartEmitter* l_pEmitter = MakeEmitter(" update Fountain\n render Linked\n");
    ASSERT_NE(l_pEmitter, nullptr);
    l_pEmitter->m_fLifeExp = 1.0f;
    l_pEmitter->m_fSizeStart = 0.5f;
    l_pEmitter->m_fSizeEnd = 0.5f;
    AddParticle(l_pEmitter, Vector{0.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_TRUE(Draw(l_pEmitter).empty());
    for (int i = 1; i < 5; ++i) {
        AddParticle(l_pEmitter, Vector{0.0f, static_cast<float>(i), 0.0f}, 0.0f);
    }
    const std::vector<DrawnQuad> l_quads = Draw(l_pEmitter);
    ASSERT_EQ(l_quads.size(), 4u);
    // Along the screen's y the ribbon runs from particle i to i + 1, a full size wide.
    for (size_t i = 0; i < l_quads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(l_quads[i][0].m_position.y, static_cast<float>(i) - 0.125f, 1e-5f);
        EXPECT_NEAR(l_quads[i][1].m_position.y, static_cast<float>(i + 1) + 0.125f, 1e-5f);
        EXPECT_NEAR(l_quads[i][0].m_position.x - l_quads[i][3].m_position.x, 1.0f, 1e-5f);
    }
    EXPECT_EQ(GetParticlesDrawn(), 6);
    ResetParticlesDrawn();
}

TEST_F(ParticleDrawing, ABoltIsColouredAlongItsPointsNotByAge)
{
    PartEmitter* l_pEmitter = MakeEmitter(" update Lightning\n render Linked\n");
    ASSERT_NE(l_pEmitter, nullptr);
    ASSERT_NE(l_pEmitter->AsLightning(), nullptr);
    l_pEmitter->m_colorStart = Vector{1.0f, 0.0f, 0.0f};
    l_pEmitter->m_colorEnd = Vector{0.0f, 0.0f, 1.0f};
    l_pEmitter->m_fAlphaStart = 1.0f;
    l_pEmitter->m_fAlphaEnd = 1.0f;
    for (int i = 0; i < 4; ++i) {
        // Ages that would give other colours.
        AddParticle(l_pEmitter, Vector{0.0f, static_cast<float>(i), 0.0f}, 0.9f);
    }
    const std::vector<DrawnQuad> l_quads = Draw(l_pEmitter);
    ASSERT_EQ(l_quads.size(), 3u);
    EXPECT_EQ(l_quads[0][0].m_aColour, (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(l_quads[1][0].m_aColour, (std::array<int, 4>{191, 0, 63, 255}));
    EXPECT_EQ(l_quads[2][0].m_aColour, (std::array<int, 4>{127, 0, 127, 255}));
}

TEST_F(ParticleDrawing, ChunksArePlacedAndTurnedWithoutDrawing)
{
    ASSERT_TRUE(m_install.WriteFile("rock.mdl", "newmodel rock\nbeginmodelgeom rock\nnode dummy rock\n parent "
                                                "NULL\nendnode\nendmodelgeom rock\ndonemodel rock\n"));
    PartEmitter* l_pEmitter = MakeEmitter(" update Fountain\n render Normal\n chunkName rock\n");
    ASSERT_NE(l_pEmitter, nullptr);
    ASSERT_EQ(l_pEmitter->m_eRender, PartEmitter::RenderRoutine::kChunks);
    l_pEmitter->m_fLifeExp = 1.0f;
    l_pEmitter->m_fParticleRot = 1.0f;
    ChunkyParticle* l_pFlying = new ChunkyParticle(l_pEmitter, 0.0f);
    ChunkyParticle* l_pLanded = new ChunkyParticle(l_pEmitter, 0.0f);
    l_pEmitter->m_activeParticles.Add(l_pFlying);
    l_pEmitter->m_activeParticles.Add(l_pLanded);
    ASSERT_NE(l_pFlying->m_pChunk, nullptr);
    ASSERT_NE(l_pLanded->m_pChunk, nullptr);
    l_pFlying->m_position = Vector{1.0f, 2.0f, 3.0f};
    l_pFlying->m_direction = Vector{0.0f, 0.0f, 2.0f};
    l_pFlying->m_fSpin = 3.14159265f;
    l_pLanded->m_position = Vector{4.0f, 5.0f, 6.0f};
    l_pLanded->m_nLanded = 1;
    l_pLanded->m_fSpin = 1.0f;
    EXPECT_TRUE(Draw(l_pEmitter).empty());
    EXPECT_TRUE(m_gl.Calls().empty()) << m_gl.Text();
    EXPECT_EQ(l_pFlying->m_pChunk->GetPosition(), (Vector{1.0f, 2.0f, 3.0f}));
    // Half a turn about the (normalised) direction.
    const Quaternion l_turn = l_pFlying->m_pChunk->GetOrientation();
    EXPECT_NEAR(l_turn.w, 0.0f, 1e-6f);
    EXPECT_NEAR(l_turn.z, 1.0f, 1e-6f);
    // A landed chunk lies where it came to rest without turning on.
    EXPECT_EQ(l_pLanded->m_pChunk->GetPosition(), (Vector{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(l_pLanded->m_pChunk->GetOrientation().w, 1.0f);
}

TEST_F(ParticleDrawing, AStillMotionBlurParticleFacesTheCameraUnfaded)
{
    PartEmitter* l_pEmitter = MakeEmitter(" update Fountain\n render Motion_Blur\n");
    ASSERT_NE(l_pEmitter, nullptr);
    l_pEmitter->m_fLifeExp = 1.0f;
    l_pEmitter->m_fSizeStart = 1.0f;
    l_pEmitter->m_fSizeEnd = 1.0f;
    l_pEmitter->m_fAlphaStart = 1.0f;
    l_pEmitter->m_fAlphaEnd = 1.0f;
    AddParticle(l_pEmitter, Vector{0.0f, 0.0f, 0.0f}, 0.0f);
    // A long trail thins towards its tail: 2 × 0.5 / 4 of the head's alpha.
    Particle* l_pMoving = AddParticle(l_pEmitter, Vector{10.0f, 0.0f, 0.0f}, 0.0f);
    l_pMoving->m_previousPosition = Vector{6.0f, 0.0f, 0.0f};
    const std::vector<DrawnQuad> l_quads = Draw(l_pEmitter);
    ASSERT_EQ(l_quads.size(), 2u);
    const DrawnQuad& r_still = l_quads[0];
    EXPECT_EQ(r_still[0].m_aColour[3], 255);
    EXPECT_EQ(r_still[2].m_aColour[3], 255);
    EXPECT_NEAR(r_still[0].m_position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(r_still[0].m_position.y, 0.25f, 1e-5f);
    EXPECT_NEAR(r_still[2].m_position.x, -1.0f, 1e-5f);
    EXPECT_NEAR(r_still[2].m_position.y, -0.25f, 1e-5f);
    const DrawnQuad& r_moving = l_quads[1];
    EXPECT_EQ(r_moving[0].m_aColour[3], 255);
    EXPECT_EQ(r_moving[2].m_aColour[3], 63);
    EXPECT_NEAR(r_moving[0].m_position.x, 10.25f, 1e-5f);
    EXPECT_NEAR(r_moving[2].m_position.x, 5.75f, 1e-5f);
}

TEST_F(ParticleDrawing, TheSharedStoreGrowsToTwiceTheNeedAndNeverShrinks)
{
    PartEmitter* l_pEmitter = MakeEmitter(" update Fountain\n");
    ASSERT_NE(l_pEmitter, nullptr);
    l_pEmitter->m_fLifeExp = 1.0f;
    AddParticle(l_pEmitter, Vector{}, 0.0f);
    Draw(l_pEmitter);
    EXPECT_EQ(GetParticleVertexCapacity(), 1000);
    for (int i = 0; i < 299; ++i) {
        AddParticle(l_pEmitter, Vector{}, 0.0f);
    }
    EXPECT_EQ(Draw(l_pEmitter).size(), 300u);
    EXPECT_EQ(GetParticleVertexCapacity(), 2400);
    PartEmitter* l_pSmall = MakeEmitter(" update Fountain\n");
    ASSERT_NE(l_pSmall, nullptr);
    l_pSmall->m_fLifeExp = 1.0f;
    AddParticle(l_pSmall, Vector{}, 0.0f);
    EXPECT_EQ(Draw(l_pSmall).size(), 1u);
    EXPECT_EQ(GetParticleVertexCapacity(), 2400);
    ResetParticlesDrawn();
}

TEST_F(ParticleDrawing, AFadingTileOrNoParticleDrawsNothingAndLeavesTheState)
{
    PartEmitter* l_pEmitter = MakeEmitter(" update Fountain\n render Linked\n blend Punch-Through\n");
    ASSERT_NE(l_pEmitter, nullptr);
    EXPECT_TRUE(Draw(l_pEmitter).empty());
    EXPECT_TRUE(m_gl.Calls().empty()) << m_gl.Text();
    AddParticle(l_pEmitter, Vector{}, 0.0f);
    AddParticle(l_pEmitter, Vector{0.0f, 1.0f, 0.0f}, 0.0f);
    TileData l_tile;
    l_tile.m_fFadeValue = 0.5f;
    l_pEmitter->m_pTileData = &l_tile;
    EXPECT_TRUE(Draw(l_pEmitter).empty());
    EXPECT_TRUE(m_gl.Calls().empty()) << m_gl.Text();
    l_pEmitter->m_pTileData = nullptr;
    EXPECT_EQ(Draw(l_pEmitter).size(), 1u);
    // Punch-through: the quads are alpha-tested, not blended, and the pass leaves it so.
    EXPECT_EQ(CountCalls("glDisable", GL_BLEND), 1);
    EXPECT_EQ(CountCalls("glEnable", GL_ALPHA_TEST), 1);
    EXPECT_EQ(CountCalls("glEnable", GL_BLEND), 1);
    EXPECT_EQ(m_gl.CallsOf("glDepthMask").size(), 2u);
}

// A seeded fountain advanced through its frames and drawn offscreen by the emitter pass, compared
// with the reference rasterizer's drawing of the quads the particles' own state calls for.
class FountainImage : public ParticleDrawing {
protected:
    static constexpr int kSize = 64;
    static constexpr float kHalfView = 1.25f;

    void SetUp() override
    {
        ParticleDrawing::SetUp();
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kSize, kSize);
        r_gl.glDisable(GL_DITHER);
        r_gl.glDisable(GL_TEXTURE_2D);
        r_gl.glDisable(GL_CULL_FACE);
        r_gl.glDisable(GL_DEPTH_TEST);
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        r_gl.glMatrixMode(GL_PROJECTION);
        r_gl.glLoadIdentity();
        r_gl.glOrtho(-kHalfView, kHalfView, -kHalfView, kHalfView, -10.0, 10.0);
        r_gl.glMatrixMode(GL_MODELVIEW);
        r_gl.glLoadIdentity();
        // The camera looks down -z from in front: camera-facing quads lie in the x-y plane.
        m_pCamera->SetPosition(0.0f, 0.0f, 5.0f);
        m_pScene.reset(NewScene("fountainscene"));
        ASSERT_NE(m_pScene, nullptr);
    }
    void TearDown() override
    {
        GetVisibleEmitters().SetEmpty();
        m_pScene.reset();
        ParticleDrawing::TearDown();
    }
    static float Clamp01(float a_f) { return a_f < 0.0f ? 0.0f : (a_f > 1.0f ? 1.0f : a_f); }

    qdv::test::OffscreenGL m_context{kSize, kSize};
    std::unique_ptr<Scene> m_pScene;
};

TEST_F(FountainImage, ASeededFountainLooksAsItsParticlesCallFor)
{
    PartEmitter* l_pEmitter = MakeEmitter(" update Fountain\n render Normal\n blend Normal\n");
    ASSERT_NE(l_pEmitter, nullptr);
    Gob* l_pObject = l_pEmitter->m_pObject;
    // Up the screen from below its middle: the emitter's Z axis turned onto world y.
    const float l_fHalf = std::sqrt(0.5f);
    l_pObject->SetPosition(0.0f, -1.0f, 0.0f);
    l_pObject->SetOrientation(Quaternion{l_fHalf, -l_fHalf, 0.0f, 0.0f});
    l_pEmitter->m_fBirthrate = 4.0f;
    l_pEmitter->m_fVelocity = 1.0f;
    l_pEmitter->m_fLifeExp = 2.0f;
    l_pEmitter->m_fSizeStart = 0.15f;
    l_pEmitter->m_fSizeEnd = 0.15f;
    l_pEmitter->m_colorStart = Vector{1.0f, 0.2f, 0.0f};
    l_pEmitter->m_colorEnd = Vector{0.0f, 0.2f, 1.0f};
    l_pEmitter->m_fAlphaStart = 1.0f;
    l_pEmitter->m_fAlphaEnd = 1.0f;
    // The emission rectangle spreads the particles by the seeded generator, up to 0.1 across.
    l_pEmitter->m_fXSize = 20.0f;
    for (int i = 0; i < 30; ++i) {
        l_pEmitter->Advance(0.05f);
    }
    ASSERT_GE(l_pEmitter->m_activeParticles.Num(), 5);

    // Drawn by the pass without advancing: the scene does not animate.
    m_pScene->DisableAnimation();
    GetVisibleEmitters().Add(l_pEmitter);
    m_pScene->DrawEmitters();

    qdv::test::RefRasterizer l_reference(kSize, kSize);
    l_reference.Clear(qdv::test::Rgba{0, 0, 0, 255});
    const auto l_vertex = [&](const Vector& a_p, const float a_aColour[3]) {
        qdv::test::RefVertex l_v;
        l_v.m_aPosition[0] = a_p.x / kHalfView;
        l_v.m_aPosition[1] = a_p.y / kHalfView;
        l_v.m_aPosition[2] = -a_p.z / 10.0f;
        for (int c = 0; c < 3; ++c) {
            l_v.m_aColour[c] = a_aColour[c];
        }
        return l_v;
    };
    for (int32_t i = 0; i < l_pEmitter->m_activeParticles.Num(); ++i) {
        const Particle& r_particle = *l_pEmitter->m_activeParticles[i];
        // Colours go to GL as bytes, trunc(c × 255) of the life's fraction.
        const float f = r_particle.m_fAge / 2.0f;
        const float l_aColour[3] = {std::floor(Clamp01(1.0f - f) * 255.0f) / 255.0f, std::floor(0.2f * 255.0f) / 255.0f,
                                    std::floor(Clamp01(f) * 255.0f) / 255.0f};
        const Vector& P = r_particle.m_position;
        const Vector R{0.075f, 0.0f, 0.0f};
        const Vector U{0.0f, 0.075f, 0.0f};
        const qdv::test::RefVertex a = l_vertex(P - R - U, l_aColour);
        const qdv::test::RefVertex b = l_vertex(P + R - U, l_aColour);
        const qdv::test::RefVertex c = l_vertex(P + R + U, l_aColour);
        const qdv::test::RefVertex d = l_vertex(P - R + U, l_aColour);
        ASSERT_TRUE(l_reference.DrawTriangle(a, b, c));
        ASSERT_TRUE(l_reference.DrawTriangle(a, c, d));
    }
    std::vector<uint8_t> l_pixels(kSize * kSize * 4);
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    r_gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels.data());
    const qdv::test::RgbaImage l_actual =
        qdv::test::RgbaImage::FromBytes(kSize, kSize, l_pixels.data(), l_pixels.size());
    int l_nLit = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            l_nLit += l_reference.Image().Get(x, y).m_nR + l_reference.Image().Get(x, y).m_nB > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(l_nLit, 5 * 9);
    const qdv::test::ImageCompareOptions l_options{.m_nTolerance = 2, .m_pForgiven = &l_reference.EdgeMask()};
    const qdv::test::ImageCompareResult l_result =
        qdv::test::CompareImages(l_reference.Image(), l_actual, l_options);
    EXPECT_TRUE(l_result.m_bMatch) << l_result.m_sMessage;
    // The pass leaves depth writes on and the scene's blending.
    GLint l_nDepthWrites = 0;
    r_gl.glGetIntegerv(GL_DEPTH_WRITEMASK, &l_nDepthWrites);
    EXPECT_EQ(l_nDepthWrites, GL_TRUE);
    EXPECT_EQ(r_gl.glIsEnabled(GL_NORMAL_ARRAY), GL_TRUE);
}

TEST_F(FountainImage, PunchThroughLeavesBlendingOffAndAlphaTestingOn)
{
    PartEmitter* l_pEmitter = MakeEmitter(" update Fountain\n render Normal\n blend Punch-Through\n");
    ASSERT_NE(l_pEmitter, nullptr);
    l_pEmitter->m_fLifeExp = 1.0f;
    l_pEmitter->m_fSizeStart = 0.5f;
    l_pEmitter->m_fSizeEnd = 0.5f;
    AddParticle(l_pEmitter, Vector{}, 0.0f);
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glEnable(GL_BLEND);
    r_gl.glDisable(GL_ALPHA_TEST);
    l_pEmitter->RenderParticles();
    EXPECT_EQ(r_gl.glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_EQ(r_gl.glIsEnabled(GL_ALPHA_TEST), GL_TRUE);
}

}  // namespace emitterrender_test
