#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <ostream>

#include "walkfixture.h"

namespace qdv::test {
namespace hostile_test {

// Points reach the walk queries from players' orders: every query must end, quickly, on
// coordinates that are not numbers, infinite or far outside the area, and must find nothing
// there.
struct Hostile {
    const char* name;
    float value;
};

void PrintTo(const Hostile& a_hostile, std::ostream* r_pOut) { *r_pOut << a_hostile.name; }

class HostileCoordinates : public WalkAreaTest, public ::testing::WithParamInterface<Hostile> {
public:
    void SetUp() override
    {
        WalkAreaTest::SetUp();
        Tiles(2, 2);
        m_pArea->m_pCurrentRequest = &m_request;
    }
};

TEST_P(HostileCoordinates, EveryQueryEndsAndFindsNothingThere)
{
    const float v = GetParam().value;
    float l_v[3] = {};
    EXPECT_NE(Line(5, 5, v, 5), 1);
    EXPECT_NE(Line(v, 5, 5, 5), 1);
    EXPECT_NE(Line(5, 5, 5, v), 1);
    EXPECT_EQ(m_pArea->TestWalkMeshLine(v, v, 5, 5), 0);
    EXPECT_EQ(m_pArea->TestWalkMeshLine(5, 5, v, 15), 0);
    EXPECT_EQ(m_pArea->TestStandingPoint(v, 5, 0, &m_request), 0);
    // Heights are not checked against the ground, but must be numbers.
    EXPECT_EQ(m_pArea->TestStandingPoint(5, 5, v, &m_request), std::isfinite(v) ? 1 : 0);
    EXPECT_EQ(m_pArea->ComputeHeight(v, 5, 0), -6.0f);
    EXPECT_EQ(m_pArea->FindNearestWalkablePoint(v, 5, 0, 1.0e30f, &m_request, 1, l_v), 0);
    EXPECT_EQ(m_pArea->FindHiddenPoint(5, v, 0, &m_request, 1, l_v), 0);
    const float l_vOffset[3] = {v, v, 0};
    EXPECT_EQ(m_pArea->FindStandingPointNear(v, 5, 0, l_vOffset, 1.0e30f, &m_request, 1, l_v), 0);

    // Wild distances and offsets around a good point that is taken: the searches still end.
    AddCreature(5, 5);
    m_pArea->FindNearestWalkablePoint(5, 5, 0, v, &m_request, 1, l_v);
    m_pArea->FindStandingPointNear(5, 5, 0, l_vOffset, v, &m_request, 1, l_v);
    const float l_vFrom[3] = {5, 5, 0};
    const float l_vOther[3] = {v, 5, 0};
    m_pArea->FindPointAwayFrom(l_vFrom, l_vOther, 4, &m_request, l_v);
    EXPECT_TRUE(std::isfinite(l_v[0]) && std::isfinite(l_v[1]));
    m_pArea->FindPointAwayFrom(l_vFrom, l_vFrom, v, &m_request, l_v);

    m_request.m_aRawPath = {5, 5, v, 5, 8, 8, 8, v};
    EXPECT_EQ(m_pArea->SmoothPath(), 1);
    EXPECT_LE(m_request.m_aFinalPath.size(), 64u);

    // Sizes come from the module's tables: wild ones end the queries too.
    m_request.m_fPersonalSpace = v;
    m_request.m_fCreaturePersonalSpace = v;
    m_request.m_fHeight = v;
    m_pArea->TestDirectLine(2, 2, 8, 8, v, v, 1);
    m_pArea->TestDirectLine(2, 2, 8, 8, 0.5f, 2.0f, 0);
    m_pArea->FindNearestWalkablePoint(15, 15, 0, 5, &m_request, 1, l_v);
    const float l_vAhead[3] = {1, 0, 0};
    m_pArea->FindStandingPointNear(15, 15, 0, l_vAhead, 5, &m_request, 1, l_v);
    m_pArea->FindHiddenPoint(15, 15, 0, &m_request, 1, l_v);
    m_pArea->FindPointAwayFrom(l_vFrom, l_vOther, 4, &m_request, l_v);
    m_request.m_aRawPath = {2, 2, 8, 8, 8, 18, 18, 18};
    EXPECT_EQ(m_pArea->SmoothPath(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Values, HostileCoordinates,
    ::testing::Values(Hostile{"NotANumber", std::numeric_limits<float>::quiet_NaN()},
                      Hostile{"Infinity", std::numeric_limits<float>::infinity()},
                      Hostile{"MinusInfinity", -std::numeric_limits<float>::infinity()}, Hostile{"Huge", 1.0e10f},
                      Hostile{"MinusHuge", -1.0e10f}, Hostile{"Largest", std::numeric_limits<float>::max()},
                      Hostile{"FarOutside", 2000.0f}),
    [](const ::testing::TestParamInfo<Hostile>& a_info) { return std::string(a_info.param.name); });

}  // namespace hostile_test
}  // namespace qdv::test
