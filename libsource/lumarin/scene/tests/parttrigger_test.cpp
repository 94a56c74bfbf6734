// The trigger part: outlines cut into triangles, laid on the ground, walled, hit only by requests
// that ask for trigger parts, and drawn by llvmpipe.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../../models/tests/gobfixture.h"
#include "lumarin/hitinfo.h"
#include "lumarin/parttrigger.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"
#include "testsupport/glrecorder.h"
#include "testsupport/modelwriter.h"
#include "testsupport/offscreengl.h"

namespace parttrigger_test {

struct TriggerDeleter {
    void operator()(PartTrigger* a_pPart) const { DeleteTriggerPart(a_pPart); }
};
using TriggerPtr = std::unique_ptr<PartTrigger, TriggerDeleter>;

const float kNoColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
int g_nOwner = 0;

TriggerPtr MakeTrigger(const std::vector<Vector>& a_points, Scene* a_pScene = nullptr, int32_t a_nKeepHeights = 1,
                       const float* a_pColour = kNoColour)
{
    return TriggerPtr(CreateTriggerPart(a_pScene, a_points.data(), static_cast<int32_t>(a_points.size()),
                                        a_nKeepHeights, a_pColour, &g_nOwner));
}

// Twice the signed area in the xy plane, counter-clockwise positive.
float TwiceArea(const Vector* a_pPoints, int32_t a_nCount)
{
    float l_fSum = 0.0f;
    for (int32_t i = 0; i < a_nCount; ++i) {
        const Vector& r_a = a_pPoints[i];
        const Vector& r_b = a_pPoints[(i + 1) % a_nCount];
        l_fSum += r_a.x * r_b.y - r_b.x * r_a.y;
    }
    return l_fSum;
}

std::vector<Vector> Square(float a_fX, float a_fY, float a_fSide, float a_fZ, bool a_bClockwise)
{
    std::vector<Vector> l_points = {{a_fX, a_fY, a_fZ},
                                    {a_fX + a_fSide, a_fY, a_fZ},
                                    {a_fX + a_fSide, a_fY + a_fSide, a_fZ},
                                    {a_fX, a_fY + a_fSide, a_fZ}};
    if (a_bClockwise) {
        std::swap(l_points[1], l_points[3]);
    }
    return l_points;
}

// An L of three unit cells, counter-clockwise: its inner corner (1, 1) lies on the diagonal of the
// first corner cut.
std::vector<Vector> Ell(float a_fScale, float a_fOffset)
{
    std::vector<Vector> l_points;
    for (const Vector& r_v : {Vector{0, 0, 0}, Vector{2, 0, 0}, Vector{2, 1, 0}, Vector{1, 1, 0}, Vector{1, 2, 0},
                              Vector{0, 2, 0}}) {
        l_points.push_back(Vector{r_v.x * a_fScale + a_fOffset, r_v.y * a_fScale + a_fOffset, 0.0f});
    }
    return l_points;
}

struct CutCase {
    const char* m_pName;
    std::vector<Vector> m_points;
    // The first triangle's corners, as outline indices; -1: no triangle expected.
    int m_aFirst[3];
};

void PrintTo(const CutCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

// Test names from the cases' own names.
template <class T>
std::string CaseName(const ::testing::TestParamInfo<T>& a_info)
{
    return a_info.param.m_pName;
}

class TriggerCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(TriggerCut, TheTrianglesTileTheOutlineFacingAsItRuns)
{
    const CutCase& r_case = GetParam();
    TriggerPtr l_pPart = MakeTrigger(r_case.m_points);
    ASSERT_NE(l_pPart, nullptr);
    const int32_t l_nCount = static_cast<int32_t>(r_case.m_points.size());
    ASSERT_EQ(l_pPart->m_outline.Num(), l_nCount);
    const int32_t l_nTriangles = l_nCount > 2 ? l_nCount - 2 : 0;
    ASSERT_EQ(l_pPart->m_triangles.Num(), 3 * l_nTriangles);
    if (l_nTriangles == 0) {
        return;
    }
    // Every triangle turns the way the outline does, and together they are as large as the outline:
    // no triangle lies outside it or over another.
    const float l_fOutline = TwiceArea(r_case.m_points.data(), l_nCount);
    float l_fSum = 0.0f;
    for (int32_t i = 0; i < l_nTriangles; ++i) {
        const float l_fArea = TwiceArea(l_pPart->m_triangles.Data() + 3 * i, 3);
        EXPECT_GT(l_fArea * l_fOutline, 0.0f) << "triangle " << i;
        l_fSum += l_fArea;
    }
    EXPECT_NEAR(l_fSum, l_fOutline, 1e-3f);
    for (int i = 0; i < 3; ++i) {
        const Vector& r_expected = r_case.m_points[static_cast<size_t>(r_case.m_aFirst[i])];
        EXPECT_EQ(l_pPart->m_triangles[i].x, r_expected.x) << "corner " << i;
        EXPECT_EQ(l_pPart->m_triangles[i].y, r_expected.y) << "corner " << i;
        EXPECT_EQ(l_pPart->m_triangles[i].z, r_expected.z) << "corner " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, TriggerCut,
    ::testing::Values(
        // The corner at the smallest x goes first: prev, cur, next.
        CutCase{"SquareCounterClockwise", Square(0, 0, 1, 0, false), {3, 0, 1}},
        CutCase{"SquareClockwiseFacesDown", Square(0, 0, 1, 0, true), {3, 0, 1}},
        // The inner corner is inside the first corner's triangle (on its far edge): the cut goes to it.
        CutCase{"EllCounterClockwise", Ell(1.0f, 0.0f), {3, 0, 1}},
        // Three vertices lie inside the first corner's triangle; the one of smallest x, 3, is taken.
        CutCase{"NotchOfThreeInsideVertices",
                {{0, 0, 0}, {10, -10, 0}, {5, -1, 0}, {3, 0, 0}, {5, 1, 0}, {10, 10, 0}},
                {3, 0, 1}},
        // Heights stay with the points.
        CutCase{"SlopedTriangle", {{0, 0, 1}, {4, 0, 2}, {0, 4, 3}}, {2, 0, 1}},
        CutCase{"TwoPoints", {{0, 0, 0}, {1, 0, 0}}, {-1, -1, -1}},
        CutCase{"NoPoints", {}, {-1, -1, -1}}),
    CaseName<CutCase>);

// Outlines from a message need not be sound polygons: whatever they are, the cut ends with one
// triangle fewer than two per point.
TEST(TriggerPartCreation, AnyOutlineEndsWithTwoTrianglesFewerThanItsPoints)
{
    std::vector<std::vector<Vector>> l_outlines;
    l_outlines.push_back(std::vector<Vector>(7, Vector{3.0f, 3.0f, 0.0f}));
    l_outlines.push_back({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1.5f, 0, 0}});
    // A bow tie, and a star whose points cross each other.
    l_outlines.push_back({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}});
    std::vector<Vector> l_star;
    for (int i = 0; i < 25; ++i) {
        const float l_fAngle = static_cast<float>(i) * 12.0f * 6.2831855f / 25.0f;
        l_star.push_back(Vector{std::cos(l_fAngle), std::sin(l_fAngle), 0.0f});
    }
    l_outlines.push_back(l_star);
    for (const std::vector<Vector>& r_outline : l_outlines) {
        TriggerPtr l_pPart = MakeTrigger(r_outline);
        EXPECT_EQ(l_pPart->m_triangles.Num(), 3 * (static_cast<int32_t>(r_outline.size()) - 2)) << r_outline.size();
    }
    // A comb of 1000 points, counter-clockwise, where many cuts split a tooth off: a sound polygon,
    // whose triangles all face up and tile it.
    std::vector<Vector> l_comb = {{0, 0, 0}};
    for (int i = 1; i < 500; ++i) {
        l_comb.push_back(Vector{static_cast<float>(i), 0.0f, 0.0f});
    }
    for (int i = 499; i > 0; --i) {
        l_comb.push_back(Vector{static_cast<float>(i), (i % 2) != 0 ? 10.0f : 1.0f, 0.0f});
    }
    TriggerPtr l_pComb = MakeTrigger(l_comb);
    ASSERT_EQ(l_pComb->m_triangles.Num(), 3 * (static_cast<int32_t>(l_comb.size()) - 2));
    float l_fSum = 0.0f;
    int l_nDown = 0;
    for (int32_t i = 0; i + 2 < l_pComb->m_triangles.Num(); i += 3) {
        const float l_fArea = TwiceArea(l_pComb->m_triangles.Data() + i, 3);
        l_nDown += l_fArea <= 0.0f ? 1 : 0;
        l_fSum += l_fArea;
    }
    EXPECT_EQ(l_nDown, 0);
    EXPECT_NEAR(l_fSum, TwiceArea(l_comb.data(), static_cast<int32_t>(l_comb.size())), 1.0f);
}

TEST(TriggerPartCreation, AnEmptyOrRefusedOutlineGivesAnEmptyPart)
{
    for (const int32_t l_nCount : {0, -3}) {
        TriggerPtr l_pPart(CreateTriggerPart(nullptr, nullptr, l_nCount, 0, nullptr, &g_nOwner));
        ASSERT_NE(l_pPart, nullptr) << l_nCount;
        EXPECT_EQ(l_pPart->m_outline.Num(), 0);
        EXPECT_EQ(l_pPart->m_triangles.Num(), 0);
        EXPECT_EQ(l_pPart->m_aColour[3], 0.0f);
        EXPECT_EQ(l_pPart->m_pOwner, &g_nOwner);
        EXPECT_STREQ(l_pPart->GetName(), "trigger");
        EXPECT_EQ(static_cast<Part*>(l_pPart.get())->AsTriggerPart(), l_pPart.get());
        // The box is empty: no segment meets it.
        EXPECT_GT(l_pPart->m_vBoxMin.x, l_pPart->m_vBoxMax.x);
    }
    Part l_plain(nullptr);
    EXPECT_EQ(l_plain.AsTriggerPart(), nullptr);
}

struct WallCase {
    const char* m_pName;
    float m_fHalfHeight;
};

void PrintTo(const WallCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class TriggerWalls : public ::testing::TestWithParam<WallCase> {};

TEST_P(TriggerWalls, TheBandRunsTheHalfHeightAboveAndBelowTheOutline)
{
    TriggerPtr l_pPart = MakeTrigger(Square(1, 2, 3, 5, false));
    ASSERT_EQ(BuildTriggerPartWalls(l_pPart.get(), 1, GetParam().m_fHalfHeight, 1), 1);
    EXPECT_EQ(l_pPart->m_fHalfHeight, 2.0f);
    EXPECT_EQ(l_pPart->m_nVolume, 1);
    EXPECT_EQ(l_pPart->m_nPassKind, 1);
    EXPECT_EQ(l_pPart->m_vBoxMin.x, 1.0f);
    EXPECT_EQ(l_pPart->m_vBoxMin.y, 2.0f);
    EXPECT_EQ(l_pPart->m_vBoxMin.z, 3.0f);
    EXPECT_EQ(l_pPart->m_vBoxMax.x, 4.0f);
    EXPECT_EQ(l_pPart->m_vBoxMax.y, 5.0f);
    EXPECT_EQ(l_pPart->m_vBoxMax.z, 7.0f);
    // Top and bottom of every point, then the first two again to close the strip.
    ASSERT_EQ(l_pPart->m_wallStrip.Num(), 10);
    ASSERT_EQ(l_pPart->m_topRing.Num(), 4);
    ASSERT_EQ(l_pPart->m_bottomRing.Num(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        const Vector& r_point = l_pPart->m_outline[i];
        EXPECT_EQ(l_pPart->m_wallStrip[2 * i].z, 7.0f);
        EXPECT_EQ(l_pPart->m_wallStrip[2 * i + 1].z, 3.0f);
        EXPECT_EQ(l_pPart->m_wallStrip[2 * i].x, r_point.x);
        EXPECT_EQ(l_pPart->m_topRing[i].y, r_point.y);
        EXPECT_EQ(l_pPart->m_topRing[i].z, 7.0f);
        // The bottom runs backwards, so that it faces down like the top faces up.
        EXPECT_EQ(l_pPart->m_bottomRing[3 - i].x, r_point.x);
        EXPECT_EQ(l_pPart->m_bottomRing[3 - i].y, r_point.y);
        EXPECT_EQ(l_pPart->m_bottomRing[3 - i].z, 3.0f);
    }
    EXPECT_EQ(l_pPart->m_wallStrip[8].z, l_pPart->m_wallStrip[0].z);
    EXPECT_EQ(l_pPart->m_wallStrip[9].z, l_pPart->m_wallStrip[1].z);

    // Show 0 keeps the band and the box; only the values change.
    ASSERT_EQ(BuildTriggerPartWalls(l_pPart.get(), 0, -9.0f, 0), 0);
    EXPECT_EQ(l_pPart->m_fHalfHeight, 9.0f);
    EXPECT_EQ(l_pPart->m_nVolume, 0);
    EXPECT_EQ(l_pPart->m_nPassKind, 0);
    EXPECT_EQ(l_pPart->m_wallStrip.Num(), 10);
    EXPECT_EQ(l_pPart->m_vBoxMax.z, 7.0f);
}

INSTANTIATE_TEST_SUITE_P(HalfHeights, TriggerWalls,
                         ::testing::Values(WallCase{"Positive", 2.0f}, WallCase{"NegativeTakesItsSize", -2.0f}),
                         CaseName<WallCase>);

TEST(TriggerWallsRefused, OnePointOrNoPartBuildsNoBand)
{
    TriggerPtr l_pPart = MakeTrigger({{1, 1, 5}});
    EXPECT_EQ(BuildTriggerPartWalls(l_pPart.get(), 1, 2.0f, 1), 0);
    EXPECT_EQ(l_pPart->m_wallStrip.Num(), 0);
    EXPECT_EQ(l_pPart->m_nVolume, 1);
    EXPECT_EQ(l_pPart->m_vBoxMax.z, 5.0f);
    EXPECT_EQ(BuildTriggerPartWalls(nullptr, 1, 2.0f, 1), 0);
    SetTriggerPartStyle(nullptr, nullptr, 0.25f, 1, 2.0f);
    DeleteTriggerPart(nullptr);
    RemoveTriggerPart(nullptr, l_pPart.get());
}

// A scene with an area partition (0 to 20 each way), optionally a unit quad object lying at z 2
// over (10, 10) to (11, 11).
class TriggerInScene : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        m_pScene = std::make_unique<Scene>();
        m_pScene->BuildPartition(2, 2, 0, 0, 10.0f);
    }
    void TearDown() override
    {
        if (m_pGround != nullptr) {
            m_pGround->SetScene(nullptr);
        }
        m_pGround.reset();
        m_pScene.reset();
        GobTest::TearDown();
    }
    void AddGround()
    {
        Install(testsupport::MakeQuadModel("groundquad"));
        m_pGround.reset(NewGob("groundquad", nullptr, nullptr));
        ASSERT_NE(m_pGround, nullptr);
        m_pGround->SetPosition(10.0f, 10.0f, 1.0f);
        m_pGround->SetScene(m_pScene.get());
    }
    // Straight down through (x, y).
    int CastDown(float a_fX, float a_fY, CHitInfo& r_request, Vector& r_point)
    {
        return m_pScene->HitCheck(Vector{a_fX, a_fY, 25.0f}, Vector{a_fX, a_fY, -25.0f}, &r_point, &r_request);
    }

    std::unique_ptr<Scene> m_pScene;
    std::unique_ptr<Gob> m_pGround;
};

struct HitCase {
    const char* m_pName;
    bool m_bClockwise;
    uint32_t m_nMask;
    float m_fX;
    float m_fY;
    bool m_bFromBelow;
    bool m_bHit;
};

void PrintTo(const HitCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class TriggerHit : public TriggerInScene, public ::testing::WithParamInterface<HitCase> {};

TEST_P(TriggerHit, OnlyARequestForTriggerPartsMeetsTheUpperSideOfTheTriangles)
{
    const HitCase& r_case = GetParam();
    TriggerPtr l_pPart = MakeTrigger(Square(5, 5, 1, 1, r_case.m_bClockwise), m_pScene.get());
    const Vector l_start{r_case.m_fX, r_case.m_fY, r_case.m_bFromBelow ? -25.0f : 25.0f};
    const Vector l_end{r_case.m_fX, r_case.m_fY, r_case.m_bFromBelow ? 25.0f : -25.0f};

    // Through the scene's ray test, which files the part by its box.
    CHitInfo l_request(0, r_case.m_nMask, 0);
    Vector l_point{-99.0f, -99.0f, -99.0f};
    const int l_nKind = m_pScene->HitCheck(l_start, l_end, &l_point, &l_request);
    EXPECT_EQ(l_nKind != CHitInfo::kResultNothing, r_case.m_bHit);
    EXPECT_EQ(l_request.m_pTriggerOwner, r_case.m_bHit ? &g_nOwner : nullptr);
    EXPECT_EQ(l_point.z, r_case.m_bHit ? 1.0f : -99.0f);

    // The part's own test: the end moves to the crossing, and the request names the trigger kind.
    l_request.Reset();
    Vector l_end2 = l_end;
    const int l_nHit = l_pPart->HitTest(l_start, l_end2, nullptr, &l_request, 1.0f);
    EXPECT_EQ(l_nHit != 0, r_case.m_bHit);
    if (r_case.m_bHit) {
        EXPECT_EQ(l_end2.z, 1.0f);
        EXPECT_EQ(l_request.m_nResultKind, static_cast<int32_t>(kHitTriggerParts));
        EXPECT_EQ(l_request.m_pTriggerOwner, &g_nOwner);
        EXPECT_EQ(std::fabs(l_request.m_vHitNormal.z), 1.0f);
    } else {
        EXPECT_EQ(l_end2.z, l_end.z);
        EXPECT_EQ(l_request.m_nResultKind, CHitInfo::kResultNothing);
    }
    RemoveTriggerPart(m_pScene.get(), l_pPart.get());
}

INSTANTIATE_TEST_SUITE_P(
    Rays, TriggerHit,
    ::testing::Values(HitCase{"CounterClockwiseFromAbove", false, 0xFFFFFFFFu, 5.5f, 5.5f, false, true},
                      HitCase{"TriggerBitAloneFromAbove", false, kHitTriggerParts, 5.25f, 5.75f, false, true},
                      HitCase{"ClockwiseFromAboveNever", true, 0xFFFFFFFFu, 5.5f, 5.5f, false, false},
                      HitCase{"ClockwiseFacesDown", true, 0xFFFFFFFFu, 5.5f, 5.5f, true, true},
                      HitCase{"CounterClockwiseFromBelowNever", false, 0xFFFFFFFFu, 5.5f, 5.5f, true, false},
                      HitCase{"MaskWithoutBit30Never", false, kHitSurfacesButTriggers, 5.5f, 5.5f, false, false},
                      HitCase{"BesideTheSquare", false, 0xFFFFFFFFu, 6.5f, 5.5f, false, false}),
    CaseName<HitCase>);

TEST_F(TriggerInScene, ARemovedPartIsNoLongerHitAndADeadOneLeavesTheRenderLists)
{
    TriggerPtr l_pPart = MakeTrigger(Square(5, 5, 1, 1, false), m_pScene.get());
    TriggerPtr l_pEmpty = MakeTrigger({}, m_pScene.get());
    CHitInfo l_request(0, 0xFFFFFFFFu, 0);
    Vector l_point;
    EXPECT_NE(CastDown(5.5f, 5.5f, l_request, l_point), CHitInfo::kResultNothing);
    RemoveTriggerPart(m_pScene.get(), l_pPart.get());
    l_request.Reset();
    EXPECT_EQ(CastDown(5.5f, 5.5f, l_request, l_point), CHitInfo::kResultNothing);
    RemoveTriggerPart(m_pScene.get(), l_pEmpty.get());

    GetVisibleTriggers().Add(l_pPart.get());
    l_pPart.reset();
    EXPECT_EQ(GetVisibleTriggers().Num(), 0);
}

struct ProbeCase {
    const char* m_pName;
    Vector m_point;
    int32_t m_nKeepHeights;
    Vector m_expected;
};

void PrintTo(const ProbeCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class TriggerProbe : public TriggerInScene, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(TriggerProbe, EachPointTakesTheGroundBelowItAndNotOtherTriggers)
{
    AddGround();
    // A trigger hanging over the ground must not catch the probes.
    TriggerPtr l_pOver = MakeTrigger(Square(9, 9, 3, 6, false), m_pScene.get());
    const ProbeCase& r_case = GetParam();
    TriggerPtr l_pPart = MakeTrigger({r_case.m_point}, m_pScene.get(), r_case.m_nKeepHeights);
    ASSERT_EQ(l_pPart->m_outline.Num(), 1);
    // The probe's crossing is interpolated over its 1000 units: float32 keeps about 1e-5 of it.
    EXPECT_NEAR(l_pPart->m_outline[0].x, r_case.m_expected.x, 1e-4f);
    EXPECT_NEAR(l_pPart->m_outline[0].y, r_case.m_expected.y, 1e-4f);
    EXPECT_NEAR(l_pPart->m_outline[0].z, r_case.m_expected.z, 1e-4f);
    EXPECT_EQ(l_pPart->m_vBoxMin.z, l_pPart->m_outline[0].z);
    EXPECT_EQ(l_pPart->m_vBoxMax.z, l_pPart->m_outline[0].z);
    RemoveTriggerPart(m_pScene.get(), l_pPart.get());
    RemoveTriggerPart(m_pScene.get(), l_pOver.get());
}

INSTANTIATE_TEST_SUITE_P(
    Points, TriggerProbe,
    ::testing::Values(ProbeCase{"OverGround", {10.5f, 10.5f, 7.0f}, 0, {10.5f, 10.5f, 2.01f}},
                      ProbeCase{"OverEmptySpace", {5.0f, 5.0f, 7.0f}, 0, {5.0f, 5.0f, 7.01f}},
                      // The first probe misses the quad's edge; the one a step aside lands on it.
                      ProbeCase{"JustOffTheEdge", {9.995f, 10.5f, 7.0f}, 0, {10.005f, 10.51f, 2.01f}},
                      ProbeCase{"HeightsKept", {10.5f, 10.5f, 7.0f}, 1, {10.5f, 10.5f, 7.0f}}),
    CaseName<ProbeCase>);

// Drawing by llvmpipe into a 64 x 64 frame, one pixel a unit, looking straight down.
class TriggerDrawing : public gob_test::GobTest {
protected:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        GobTest::SetUp();
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kSize, kSize);
        r_gl.glMatrixMode(GL_PROJECTION);
        r_gl.glLoadIdentity();
        r_gl.glOrtho(0.0, kSize, 0.0, kSize, -10.0, 10.0);
        r_gl.glMatrixMode(GL_MODELVIEW);
        r_gl.glLoadIdentity();
        r_gl.glDisable(GL_DEPTH_TEST);
        r_gl.glDisable(GL_CULL_FACE);
        r_gl.glDisable(GL_DITHER);
    }
    void Clear(float a_fR, float a_fG, float a_fB)
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glClearColor(a_fR, a_fG, a_fB, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    // Red, green and blue of pixel (x, y), y up as the frame's units are.
    uint32_t Rgb(int a_nX, int a_nY) const { return m_context.Pixel(a_nX, kSize - 1 - a_nY) >> 8; }

    qdv::test::OffscreenGL m_context{kSize, kSize};
};

TEST_F(TriggerDrawing, AConcaveEllIsCoveredOnceEverywhere)
{
    // 16 pixels a cell: the L covers 3 x 256 pixels exactly.
    TriggerPtr l_pPart = MakeTrigger(Ell(16.0f, 8.0f));
    Clear(0.0f, 0.0f, 0.0f);
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glEnable(GL_BLEND);
    r_gl.glBlendFunc(GL_ONE, GL_ONE);
    r_gl.glColor4f(0.25f, 0.25f, 0.25f, 1.0f);
    r_gl.glBegin(GL_TRIANGLES);
    for (int32_t i = 0; i < l_pPart->m_triangles.Num(); ++i) {
        r_gl.glVertex3f(l_pPart->m_triangles[i].x, l_pPart->m_triangles[i].y, l_pPart->m_triangles[i].z);
    }
    r_gl.glEnd();
    r_gl.glDisable(GL_BLEND);
    r_gl.glFinish();
    int l_nOnce = 0;
    int l_nMore = 0;
    int l_nOutside = 0;
    for (int l_nY = 0; l_nY < kSize; ++l_nY) {
        for (int l_nX = 0; l_nX < kSize; ++l_nX) {
            const int l_nRed = static_cast<int>(Rgb(l_nX, l_nY) >> 16);
            const bool l_bInEll = l_nX >= 8 && l_nY >= 8 && l_nX < 40 && l_nY < 40 && (l_nX < 24 || l_nY < 24);
            l_nOnce += l_nRed >= 62 && l_nRed <= 66 ? 1 : 0;
            l_nMore += l_nRed > 66 ? 1 : 0;
            l_nOutside += l_nRed != 0 && !l_bInEll ? 1 : 0;
        }
    }
    EXPECT_EQ(l_nOnce, 3 * 256);
    EXPECT_EQ(l_nMore, 0);
    EXPECT_EQ(l_nOutside, 0);
}

TEST_F(TriggerDrawing, RenderBlendsTheFillOverTheGroundInsideAnOpaqueOutline)
{
    const float l_aColour[4] = {1.0f, 0.0f, 0.0f, 0.5f};
    TriggerPtr l_pPart = MakeTrigger(Square(16, 16, 32, 0, false), nullptr, 1, l_aColour);
    Clear(0.0f, 1.0f, 0.0f);
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glEnable(GL_LIGHTING);
    r_gl.glEnable(GL_TEXTURE_2D);
    l_pPart->Render();
    r_gl.glFinish();
    // The texture and lighting state comes back as it was.
    EXPECT_TRUE(r_gl.glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(r_gl.glIsEnabled(GL_TEXTURE_2D));
    r_gl.glDisable(GL_LIGHTING);
    r_gl.glDisable(GL_TEXTURE_2D);
    r_gl.glDisable(GL_BLEND);
    for (const int l_nAt : {20, 32, 44}) {
        const uint32_t l_nInside = Rgb(l_nAt, 64 - l_nAt);
        EXPECT_NEAR(static_cast<int>(l_nInside >> 16), 128, 2) << l_nAt;
        EXPECT_NEAR(static_cast<int>((l_nInside >> 8) & 0xFF), 128, 2) << l_nAt;
    }
    for (const int l_nAt : {4, 12, 52, 60}) {
        EXPECT_EQ(Rgb(l_nAt, l_nAt), 0x00FF00u) << l_nAt;
        EXPECT_EQ(Rgb(l_nAt, 32), 0x00FF00u) << l_nAt;
    }
    // The outline is drawn unblended, full red, on the square's lower edge.
    int l_nOutline = 0;
    for (int l_nY = 14; l_nY <= 17; ++l_nY) {
        l_nOutline += Rgb(32, l_nY) == 0xFF0000u ? 1 : 0;
    }
    EXPECT_GE(l_nOutline, 1);
}

TEST_F(TriggerDrawing, APartOfZeroAlphaAsTheClientMakesThemDrawsNothing)
{
    TriggerPtr l_pPart = MakeTrigger(Square(16, 16, 32, 0, false));
    qdv::test::GLRecorder l_recorder;
    l_pPart->Render();
    EXPECT_TRUE(l_recorder.Calls().empty()) << l_recorder.Text();
}

}  // namespace parttrigger_test
