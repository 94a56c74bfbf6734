#include <gtest/gtest.h>

#include <vector>

#include "pathfixture.h"

namespace qdv::test {
namespace tileroute_test {

class TileRouteTest : public PathAreaTest {
public:
    int Search(uint64_t a_nBudget, int& r_nCalls)
    {
        int l_nResult = CQDSArea::kSearchGoingOn;
        for (r_nCalls = 0; r_nCalls < 200 && l_nResult == CQDSArea::kSearchGoingOn; ++r_nCalls) {
            l_nResult = m_pArea->PlotTileRoutePath(&m_request, a_nBudget);
        }
        return l_nResult;
    }
    void Dump(int r, int calls) {
        printf("result %d calls %d raw %zu final %zu blocked %d route %d\n", r, calls, m_request.m_aRawPath.size(), m_request.m_aFinalPath.size(), m_request.GetBlockedPassageCount(), m_request.GetTileRouteCount());
        for (size_t i = 0; i + 1 < m_request.m_aFinalPath.size(); i += 2) printf("(%g,%g) ", m_request.m_aFinalPath[i], m_request.m_aFinalPath[i+1]);
        printf("\n");
    }
};

TEST_F(TileRouteTest, ExploreWall)
{
    Tiles(3, 3, {{kGeneratedFloor}, {kGeneratedWall}, {kGeneratedFloor}, {kGeneratedFloor}, {kGeneratedWall}, {kGeneratedFloor}});
    Request(5, 5, 25, 5);
    m_pArea->m_pCurrentRequest = &m_request;
    printf("line %d wm %d  a %d b %d c %d\n", Line(5,5,25,5), m_pArea->TestWalkMeshLine(16.142782211303711f, 20.18635368347168f, 17.114225387573242f, 19.94908332824707f),
      Line(16.142782211303711f, 20.18635368347168f, 17.114225387573242f, 19.94908332824707f),
      Line(16.142782211303711f, 20.18635368347168f, 17.114225387573242f, 19.94908332824707f, 1, 0.05f),
      Line(17.114225387573242f, 19.94908332824707f, 16.142782211303711f, 20.18635368347168f));
    int c = 0; int r = Search(1000, c); Dump(r, c);
    if (r == 2) ExpectWalkable(m_request.m_aFinalPath);
}

TEST_F(TileRouteTest, ExploreBlocked)
{
    SetPathNode(kGeneratedWall, 'A');
    Tiles(3, 3, {{kGeneratedFloor}, {kGeneratedFloor}, {kGeneratedFloor}, {kGeneratedFloor}, {kGeneratedWall}, {kGeneratedFloor}});
    Request(5, 15, 25, 15);
    int c = 0; int r = Search(1000, c); Dump(r, c);
    if (r == 2) ExpectWalkable(m_request.m_aFinalPath);
}

TEST_F(TileRouteTest, ExploreU)
{
    Tiles(3, 3);
    // U of boxes open to the left around (15, 15)
    for (float x = 12; x <= 18; x += 1) { AddPlaceableBox(x, 12, 0.5f); AddPlaceableBox(x, 18, 0.5f); }
    for (float y = 13; y <= 17; y += 1) AddPlaceableBox(18, y, 0.5f);
    Request(15, 15, 25, 15);
    printf("line %d\n", Line(15,15,25,15));
    int c = 0; int r = Search(1000, c); Dump(r, c);
    if (r == 2) ExpectWalkable(m_request.m_aFinalPath);
}

}  // namespace tileroute_test
}  // namespace qdv::test
