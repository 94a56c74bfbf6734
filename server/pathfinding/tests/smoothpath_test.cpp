#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "walkfixture.h"

namespace qdv::test {
namespace smoothpath_test {

// Floor from x 0 to 10; a pillar tile from 10 to 20 with its pillar at 14.5 to 15.5 in x and in y
// 4.5 to 5.5. The walker has personal space 0.5 and no creatures are about.
class SmoothPathTest : public WalkAreaTest {
public:
    void SetUp() override
    {
        WalkAreaTest::SetUp();
        Tiles(2, 1, {{kGeneratedFloor}, {kGeneratedPillar}});
        m_pArea->m_pCurrentRequest = &m_request;
    }

    void ExpectPoints(const std::vector<float>& a_aActual, const std::vector<float>& a_aExpected)
    {
        ASSERT_EQ(a_aActual.size(), a_aExpected.size());
        for (size_t i = 0; i < a_aActual.size(); ++i) {
            EXPECT_NEAR(a_aActual[i], a_aExpected[i], 1e-4f) << "float " << i;
        }
    }
    // Every leg of the path passes the straight-walk test for the walker.
    void ExpectWalkable(const std::vector<float>& a_aPath)
    {
        for (size_t i = 0; i + 3 < a_aPath.size(); i += 2) {
            EXPECT_EQ(m_pArea->TestDirectLine(a_aPath[i], a_aPath[i + 1], a_aPath[i + 2], a_aPath[i + 3],
                                              m_request.m_fPersonalSpace, m_request.m_fHeight, 1),
                      1)
                << "leg from (" << a_aPath[i] << ", " << a_aPath[i + 1] << ") to (" << a_aPath[i + 2] << ", "
                << a_aPath[i + 3] << ")";
        }
    }
    // The length of the chord that cuts the corner a-b-c, 0 when there is none.
    float Chord(float a_fAX, float a_fAY, float a_fBX, float a_fBY, float a_fCX, float a_fCY)
    {
        float l_f[4] = {};
        if (!m_pArea->FindCornerShortcut(a_fAX, a_fAY, a_fBX, a_fBY, a_fCX, a_fCY, m_request.m_fPersonalSpace,
                                         m_request.m_fHeight, &l_f[0], &l_f[1], &l_f[2], &l_f[3])) {
            return 0.0f;
        }
        EXPECT_EQ(Line(l_f[0], l_f[1], l_f[2], l_f[3]), 1);
        return std::hypot(l_f[2] - l_f[0], l_f[3] - l_f[1]);
    }
};

TEST_F(SmoothPathTest, DensifyingFillsLongLegsOneUnitApartEndingAtTheTarget)
{
    std::vector<float> l_aOut;
    m_pArea->StraightenPathPass({2, 2, 5.5f, 2}, l_aOut, 1, 0);
    ExpectPoints(l_aOut, {2, 2, 2.5f, 2, 3.5f, 2, 4.5f, 2, 5.5f, 2});
    // Below 1.1 nothing is filled in.
    m_pArea->StraightenPathPass({2, 2, 3.05f, 2, 3.05f, 3.1f}, l_aOut, 1, 0);
    ExpectPoints(l_aOut, {2, 2, 3.05f, 2, 3.05f, 3.1f});
}

TEST_F(SmoothPathTest, PullingGoesStraightToTheFarthestPointInSight)
{
    // A staircase across the open floor.
    std::vector<float> l_aStairs;
    for (int i = 0; i < 8; ++i) {
        l_aStairs.insert(l_aStairs.end(), {1.0f + i, 1.0f + i, 2.0f + i, 1.0f + i});
    }
    std::vector<float> l_aOut;
    m_pArea->StraightenPathPass(l_aStairs, l_aOut, 0, 1);
    ExpectPoints(l_aOut, {1, 1, 9, 8});
    // Past the pillar the pull stops where sight of the next points ends.
    m_pArea->StraightenPathPass({12, 5, 13, 5, 14, 3, 16, 3, 17, 5, 18, 5}, l_aOut, 0, 1);
    ASSERT_GE(l_aOut.size(), 6u);
    ExpectWalkable(l_aOut);
    EXPECT_FLOAT_EQ(l_aOut.back(), 5.0f);
    EXPECT_FLOAT_EQ(l_aOut[l_aOut.size() - 2], 18.0f);
}

TEST_F(SmoothPathTest, SmoothPathCopiesOrStraightensTheRawWaypoints)
{
    m_request.m_aFinalPath = {9, 9};
    m_request.m_aRawPath = {};
    EXPECT_EQ(m_pArea->SmoothPath(), 1);
    EXPECT_TRUE(m_request.m_aFinalPath.empty());

    m_request.m_aRawPath = {3, 4};
    m_pArea->SmoothPath();
    ExpectPoints(m_request.m_aFinalPath, {3, 4});

    m_request.m_aRawPath = {2, 2, 2, 3, 2, 4, 6, 4};
    m_request.m_bRawPath = 1;
    m_pArea->SmoothPath();
    ExpectPoints(m_request.m_aFinalPath, m_request.m_aRawPath);
    m_request.m_bRawPath = 0;

    // Around the pillar: a raw path hugging it on a grid becomes legs that each pass the
    // straight-walk test, from the same start to the same end.
    m_request.m_aRawPath = {12, 5, 12, 4, 12, 3, 13, 3, 14, 3, 15, 3, 16, 3, 17, 3, 18, 3, 18, 4, 18, 5};
    m_pArea->SmoothPath();
    const std::vector<float>& r_aFinal = m_request.m_aFinalPath;
    ASSERT_GE(r_aFinal.size(), 6u);
    ExpectPoints({r_aFinal[0], r_aFinal[1], r_aFinal[r_aFinal.size() - 2], r_aFinal.back()}, {12, 5, 18, 5});
    ExpectWalkable(r_aFinal);
}

TEST_F(SmoothPathTest, CornersAreCutByTheLongestChordThatPasses)
{
    // Too flat to cut: the legs turn by about 18 degrees.
    EXPECT_EQ(Chord(1, 1, 5, 1, 9, 2.3f), 0.0f);
    std::vector<float> l_aOut;
    m_pArea->CutPathCorners({1, 1, 5, 1, 9, 2.3f}, l_aOut);
    ExpectPoints(l_aOut, {1, 1, 5, 1, 9, 2.3f});
    EXPECT_EQ(Chord(1, 1, 1, 1, 9, 2.3f), 0.0f);

    // The same right angle on open floor and wrapped round the pillar: the pillar shortens the
    // chord.
    const float l_fOpen = Chord(3, 7, 3, 3, 7, 3);
    const float l_fByPillar = Chord(13, 7, 13, 3, 17, 3);
    EXPECT_GT(l_fOpen, 0.0f);
    EXPECT_GT(l_fByPillar, 0.0f);
    EXPECT_LT(l_fByPillar, l_fOpen);

    // A cut corner is replaced by the chord's ends (and the smaller corners they leave).
    m_pArea->CutPathCorners({3, 7, 3, 3, 7, 3}, l_aOut);
    ASSERT_GE(l_aOut.size(), 8u);
    ExpectPoints({l_aOut[0], l_aOut[1], l_aOut[l_aOut.size() - 2], l_aOut.back()}, {3, 7, 7, 3});
    ExpectWalkable(l_aOut);
}

}  // namespace smoothpath_test
}  // namespace qdv::test
