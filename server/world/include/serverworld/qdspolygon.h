// CQDSPolygon: the ground outline of a trigger or an encounter. Corners in area coordinates (z
// holds the ground height of each corner and plays no part in the tests) and the edge order: edge
// i runs from corner m_aOrder[i] to corner m_aOrder[(i + 1) mod m], the last closing onto the
// first. Every outline the server builds itself has the identity order; files may give another.
//
// The point test counts crossings of a ray toward increasing y with rules of its own at corners
// and along edges: it is exact at the borders (in single precision) and cheap enough to run for
// every moving creature. A bounding rectangle is cached: it is recomputed only while it is still a
// single point (as at construction), so an outline changed after the first look-up keeps its old
// rectangle until its owner clears it.
//
// Outlines read from files are checked first (SetOutline): too many corners, a coordinate that is
// not finite or far outside any area, or an edge index naming no corner leave no outline at all,
// and an outline of fewer than three edges is degenerate and contains nothing (both logged).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CQDSArea;

class CQDSPolygon {
public:
    using Point = std::array<float, 3>;
    // More corners than any outline a module needs; coordinates beyond the limit lie far outside
    // the largest area.
    static constexpr uint32_t kMaxCorners = 1024;
    static constexpr float kMaxCoordinate = 100000.0f;

    // Replaces the outline after checking it (see above); false when it was refused, the outline
    // then being empty. a_pWhat names the owner in the log line.
    bool SetOutline(std::vector<Point> a_aCorners, std::vector<uint32_t> a_aOrder, const char* a_pWhat);
    // Drops corners and edges (the cached rectangle stays).
    void Clear();
    bool IsEmpty() const { return m_aOrder.empty(); }

    // 1 inside, 0 outside; an outline of fewer than three edges contains nothing.
    int IsPointInside(float a_fX, float a_fY) const;
    // The cached rectangle, recomputed from every corner while it is a single point.
    void GetBoundingBox(float& r_fMinX, float& r_fMinY, float& r_fMaxX, float& r_fMaxY);
    // Recomputes the rectangle from the corners now (encounters do so whenever they read theirs).
    void RecomputeBoundingBox();
    // The middle of the rectangle on the area's ground (z 0 without an area).
    void GetCenter(CQDSArea* a_pArea, float* r_vPoint);
    // The point of the boundary nearest to the point in three dimensions ((0, 0, 0) without
    // edges); always 1. The earliest edge wins a tie.
    int FindNearestPointOnEdge(const float* a_vPoint, float* r_vPoint) const;
    // The best of a 6 x 6 grid over the rectangle that lies inside (z 0): 1 when one was found.
    int FindNearestPointInside(const float* a_vPoint, float* r_vPoint);
    // 1 when the segment meets an edge in the ground plane.
    int IntersectsSegment(float a_fX1, float a_fY1, float a_fX2, float a_fY2) const;
    // The axis-aligned square of half size s around (x, y): corners (x - s, y + s), (x - s, y - s),
    // (x + s, y - s), (x + s, y + s) on the area's ground. Without an area the outline is emptied.
    void SetSquare(float a_fX, float a_fY, float a_fZ, float a_fHalfSize, CQDSArea* a_pArea);
    // The square of half size s centred on the point whose sides run along and across the facing
    // (a facing without length counts as (1, 0, 0)). Without an area the outline is emptied.
    void SetFacingSquare(float a_fHalfSize, const float* a_vCentre, const float* a_vFacing, CQDSArea* a_pArea);

    std::vector<Point> m_aCorners;
    std::vector<uint32_t> m_aOrder;
    float m_fMinX = 0.0f;
    float m_fMaxX = 0.0f;
    float m_fMinY = 0.0f;
    float m_fMaxY = 0.0f;
};
