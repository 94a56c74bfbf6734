// The segment, body, sight and region queries of a tile walk mesh, in the mesh's frame.
#include <cmath>
#include <vector>

#include "gamegeometry/qdwalkmesh.h"
#include "gamegeometry/qdtilesetcache.h"
#include "gamegeometry/walkmeshtext.h"
#include "gamerules/qdpathnodetemplate.h"
#include "math3d/intersect.h"

namespace walkmeshquery {

// All four edges count as inside, so a point on a shared border belongs to both tiles: x = 10
// passes for a left edge of 0 and for one of 10.
bool InSquare(float a_fX, float a_fY, float a_fLeft, float a_fBottom)
{
    return a_fX >= a_fLeft && a_fX <= a_fLeft + 10.0f && a_fY >= a_fBottom && a_fY <= a_fBottom + 10.0f;
}

// z of (t - s) x (p - s).
float Turn(const float* a_pS, const float* a_pT, float a_fX, float a_fY)
{
    // Positive when the point lies left of the directed edge s to t, zero on its line, negative to
    // the right. With s (0, 0), t (10, 0) and the point (5, 2) it gives 10 * 2 - 0 * 5 = 20.
    return (a_pT[0] - a_pS[0]) * (a_fY - a_pS[1]) - (a_pT[1] - a_pS[1]) * (a_fX - a_pS[0]);
}

// Solves the face's plane equation, n . p + d = 0, for z. A normal of (0, 0, 1) with d = -2 gives
// z = 2 everywhere.
float Height(const CQDWalkMeshFaces& a_list, int32_t a_nFace, float a_fX, float a_fY)
{
    const float* l_n = &a_list.m_normals[3 * static_cast<size_t>(a_nFace)];
    // A vertical face has no single height over a point, and dividing by its zero normal z must be
    // avoided.
    if (l_n[2] == 0.0f) {
        return 0.0f;
    }
    return -(l_n[0] * a_fX + l_n[1] * a_fY + a_list.m_planeD[static_cast<size_t>(a_nFace)]) / l_n[2];
}

// The plane-side test of a sight line against one face, with the segment taken either way.
bool HitFace(const CQDWalkMeshFaces& a_list, int32_t a_nFace, const Vector& a_p0, const Vector& a_p1, Vector& r_vHit)
{
    const size_t l_nAt = 3 * static_cast<size_t>(a_nFace);
    const Vector l_vN{a_list.m_normals[l_nAt], a_list.m_normals[l_nAt + 1], a_list.m_normals[l_nAt + 2]};
    const float l_fD = a_list.m_planeD[static_cast<size_t>(a_nFace)];
    Vector l_aV[3];
    for (int l_n = 0; l_n < 3; ++l_n) {
        const float* l_p = &a_list.m_vertices[3 * static_cast<size_t>(a_list.m_faces[l_nAt + l_n])];
        l_aV[l_n] = Vector{l_p[0], l_p[1], l_p[2]};
    }
    // The test below accepts only a crossing from the front of the plane to its back. The second
    // pass swaps the ends, so a face stops a line coming from either side.
    for (int l_nWay = 0; l_nWay < 2; ++l_nWay) {
        const Vector& l_vFrom = l_nWay == 0 ? a_p0 : a_p1;
        const Vector& l_vTo = l_nWay == 0 ? a_p1 : a_p0;
        const float l_fS0 = DotProduct(l_vN, l_vFrom) + l_fD;
        const float l_fS1 = DotProduct(l_vN, l_vTo) + l_fD;
        // With both distances zero the line lies in the plane and the division below would be by
        // zero. Written as a negation, the condition also turns away NaN.
        if (!(l_fS0 >= 0.0f && l_fS1 <= 0.0f && l_fS0 != l_fS1)) {
            continue;
        }
        // The signed distances give the share of the way to the plane: 3 in front and 1 behind
        // make 3 / (3 + 1) = 0.75.
        const float l_fT = l_fS0 / (l_fS0 - l_fS1);
        const Vector l_vX = l_vFrom + (l_vTo - l_vFrom) * l_fT;
        bool l_bInside = true;
        for (int l_n = 0; l_n < 3 && l_bInside; ++l_n) {
            const Vector& l_vS = l_aV[l_n];
            const Vector& l_vT = l_aV[(l_n + 1) % 3];
            // The crossing must be on the inner side of each edge, with the vertices wound
            // counter-clockwise about the normal. Zero passes, so a hit exactly on an edge counts
            // and a line cannot slip between two faces there.
            l_bInside = DotProduct(l_vN, CrossProduct(l_vT - l_vS, l_vX - l_vS)) >= 0.0f;
        }
        if (l_bInside) {
            r_vHit = l_vX;
            return true;
        }
    }
    return false;
}

bool HitFacePolygon(const CQDWalkMeshFaces& a_list, int32_t a_nFace, const Vector& a_p0, const Vector& a_p1,
                    Vector& r_vHit)
{
    const size_t l_nAt = 3 * static_cast<size_t>(a_nFace);
    Vector l_aV[3];
    for (int l_n = 0; l_n < 3; ++l_n) {
        const float* l_p = &a_list.m_vertices[3 * static_cast<size_t>(a_list.m_faces[l_nAt + l_n])];
        l_aV[l_n] = Vector{l_p[0], l_p[1], l_p[2]};
    }
    // Tried with the ends as given and then swapped, so a hit found in either order counts, as in
    // HitFace.
    if (SegmentPolygonIntersectionAutoPlane(l_aV, 3, a_p0, a_p1, &r_vHit, nullptr)) {
        return true;
    }
    return SegmentPolygonIntersectionAutoPlane(l_aV, 3, a_p1, a_p0, &r_vHit, nullptr);
}

}  // namespace walkmeshquery

using namespace walkmeshquery;

// Finds where the line through both ends enters and leaves the tile's square, in the same frame as
// the ends. For column 1, row 0, a segment from (5, 5) to (25, 5) gets entry (10, 5) and exit (20,
// 5). Returns 1 only when both points were found; on 0 one of them may still have been written.
int CQDWalkMesh::ClipSegmentToTile(int32_t a_nColumn, int32_t a_nRow, float a_fStartX, float a_fStartY, float a_fEndX,
                                   float a_fEndY, float& r_fEntryX, float& r_fEntryY, float& r_fExitX, float& r_fExitY)
{
    const float l_fLeft = 10.0f * static_cast<float>(a_nColumn);
    const float l_fBottom = 10.0f * static_cast<float>(a_nRow);
    const float l_fRight = l_fLeft + 10.0f;
    const float l_fTop = l_fBottom + 10.0f;
    // The point of the segment at x = a_fX or y = a_fY.
    const auto l_atX = [&](float a_fX) { return a_fStartY + (a_fEndY - a_fStartY) * (a_fX - a_fStartX) / (a_fEndX - a_fStartX); };
    const auto l_atY = [&](float a_fY) { return a_fStartX + (a_fEndX - a_fStartX) * (a_fY - a_fStartY) / (a_fEndY - a_fStartY); };
    bool l_bEntry = false;
    if (InSquare(a_fStartX, a_fStartY, l_fLeft, l_fBottom)) {
        r_fEntryX = a_fStartX;
        r_fEntryY = a_fStartY;
        l_bEntry = true;
    }
    // An outside start enters by the side facing it: the left one when moving right. The guard
    // keeps l_atX from dividing by zero on a vertical segment, which is left to the horizontal
    // sides below.
    if (!l_bEntry && a_fStartX != a_fEndX) {
        const float l_fX = a_fStartX <= a_fEndX ? l_fLeft : l_fRight;
        const float l_fY = l_atX(l_fX);
        if (l_fY >= l_fBottom && l_fY <= l_fTop) {
            r_fEntryX = l_fX;
            r_fEntryY = l_fY;
            l_bEntry = true;
        }
    }
    // Reached only when the vertical side gave no point within the tile's height, so the line may
    // still come in through the bottom or the top.
    if (!l_bEntry && a_fStartY != a_fEndY) {
        const float l_fY = a_fStartY <= a_fEndY ? l_fBottom : l_fTop;
        const float l_fX = l_atY(l_fY);
        if (l_fX >= l_fLeft && l_fX <= l_fRight) {
            r_fEntryX = l_fX;
            r_fEntryY = l_fY;
            l_bEntry = true;
        }
    }
    bool l_bExit = false;
    if (InSquare(a_fEndX, a_fEndY, l_fLeft, l_fBottom)) {
        r_fExitX = a_fEndX;
        r_fExitY = a_fEndY;
        l_bExit = true;
    }
    // The exit mirrors the entry: the side ahead of the movement is taken, so moving right leaves
    // by the right side.
    if (!l_bExit && a_fStartX != a_fEndX) {
        const float l_fX = a_fStartX < a_fEndX ? l_fRight : l_fLeft;
        const float l_fY = l_atX(l_fX);
        if (l_fY >= l_fBottom && l_fY <= l_fTop) {
            r_fExitX = l_fX;
            r_fExitY = l_fY;
            l_bExit = true;
        }
    }
    if (!l_bExit && a_fStartY != a_fEndY) {
        const float l_fY = a_fStartY < a_fEndY ? l_fTop : l_fBottom;
        const float l_fX = l_atY(l_fY);
        if (l_fX >= l_fLeft && l_fX <= l_fRight) {
            r_fExitX = l_fX;
            r_fExitY = l_fY;
            l_bExit = true;
        }
    }
    return l_bEntry && l_bExit ? 1 : 0;
}

// Walks from face to face across shared edges towards the end point, gathering the lowest and
// highest z on the way. Returns 1 when it reaches the end or the mesh border, 0 when it is
// stopped. The heights stay unwritten if no starting face is found; after a later stop they cover
// the part walked.
int CQDWalkMesh::WalkSegment(int32_t a_nColumn, int32_t a_nRow, float a_fStartX, float a_fStartY, float a_fEndX,
                             float a_fEndY, float& r_fEntryX, float& r_fEntryY, float& r_fExitX, float& r_fExitY,
                             float& r_fLowest, float& r_fHighest)
{
    LoadWalkMesh();
    if (!ClipSegmentToTile(a_nColumn, a_nRow, a_fStartX, a_fStartY, a_fEndX, a_fEndY, r_fEntryX, r_fEntryY, r_fExitX,
                           r_fExitY)) {
        return 0;
    }
    const float l_fLeft = 10.0f * static_cast<float>(a_nColumn);
    const float l_fBottom = 10.0f * static_cast<float>(a_nRow);
    // The faces are in tile coordinates, so the tile's corner is subtracted: entry x = 23 in
    // column 2 becomes 3. The end is not the clipped one and may lie outside the mesh, in which
    // case the walk finishes at the border.
    float l_fX = r_fEntryX - l_fLeft;
    float l_fY = r_fEntryY - l_fBottom;
    const float l_fEndX = a_fEndX - l_fLeft;
    const float l_fEndY = a_fEndY - l_fBottom;
    int32_t l_nFace = FindFace(0, 0, l_fX, l_fY, -1);
    if (l_nFace < 0) {
        return 0;
    }
    float l_fZ = Height(m_walkable, l_nFace, l_fX, l_fY);
    bool l_bFirst = true;
    // The first height sets both bounds, so whatever the caller left in them has no influence.
    const auto l_fold = [&](float a_fZ) {
        if (l_bFirst) {
            r_fLowest = a_fZ;
            r_fHighest = a_fZ;
            l_bFirst = false;
        } else {
            r_fLowest = a_fZ < r_fLowest ? a_fZ : r_fLowest;
            r_fHighest = a_fZ > r_fHighest ? a_fZ : r_fHighest;
        }
    };
    const std::vector<float>& l_verts = m_walkable.m_vertices;
    // The step limit makes a walk that keeps circling through neighbour links finish with 0.
    for (int l_nStep = 0; l_nStep < 512; ++l_nStep) {
        l_fold(l_fZ);
        const size_t l_nAt = 3 * static_cast<size_t>(l_nFace);
        const float* l_p[3];
        for (int l_n = 0; l_n < 3; ++l_n) {
            l_p[l_n] = &l_verts[3 * static_cast<size_t>(m_walkable.m_faces[l_nAt + l_n])];
        }
        bool l_aOutside[3];
        int l_nInside = 0;
        for (int l_n = 0; l_n < 3; ++l_n) {
            // An end exactly on an edge gives 0 and counts as inside. This relies on faces being
            // wound counter-clockwise seen from above.
            l_aOutside[l_n] = Turn(l_p[l_n], l_p[(l_n + 1) % 3], l_fEndX, l_fEndY) < 0.0f;
            l_nInside += l_aOutside[l_n] ? 0 : 1;
        }
        // The three turns add up to twice the signed area of the face, so all three being negative
        // means a face wound clockwise, through which no exit edge can be chosen.
        if (l_nInside == 0) {
            return 0;
        }
        if (l_nInside == 3) {
            l_fold(Height(m_walkable, l_nFace, l_fEndX, l_fEndY));
            return 1;
        }
        int l_nEdge = -1;
        float l_fHitX = 0.0f, l_fHitY = 0.0f, l_fHitZ = 0.0f;
        // Only an edge with the end on its outer side can be the way out. Skipping the others
        // keeps the walk from turning back over the edge it has just crossed. If two edges are
        // met, as at a corner, the higher index wins.
        for (int l_n = 2; l_n >= 0 && l_nEdge < 0; --l_n) {
            if (!l_aOutside[l_n]) {
                continue;
            }
            const float* l_pS = l_p[l_n];
            const float* l_pT = l_p[(l_n + 1) % 3];
            if (WalkMeshSegmentsMeet(l_fX, l_fY, l_fEndX, l_fEndY, l_pS[0], l_pS[1], l_pS[2], l_pT[0], l_pT[1], l_pT[2],
                                     l_fHitX, l_fHitY, l_fHitZ)) {
                l_nEdge = l_n;
            }
        }
        if (l_nEdge < 0) {
            return 0;
        }
        // The crossing becomes the new current point; its height is folded at the top of the next
        // pass, or just below at the border.
        l_fX = l_fHitX;
        l_fY = l_fHitY;
        l_fZ = l_fHitZ;
        // Neighbours are stored per face edge in the order of m_faces: edge n runs from vertex n
        // to vertex n + 1. kBorder means the walk got to the rim of the tile and succeeds, while
        // another negative value blocks it.
        const int32_t l_nNext = m_neighbours[0][l_nAt + static_cast<size_t>(l_nEdge)];
        if (l_nNext == kBorder) {
            l_fold(l_fZ);
            return 1;
        }
        if (l_nNext < 0) {
            return 0;
        }
        l_nFace = l_nNext;
    }
    // "ERROR!\n This tile is crapped out.  %s\n ERROR!\n" is a trace this build leaves out.
    return 0;
}

int CQDWalkMesh::TestSweptBox(float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY, float a_fBottom,
                              float a_fTop, float a_fWidth)
{
    LoadWalkMesh();
    // Widths above 0.1 and up to 0.65 are tested as 0.1; others go through unchanged. So 0.5
    // becomes 0.1, while 0.05 and 0.7 stay.
    const float l_fWidth = (a_fWidth > 0.1f && a_fWidth <= 0.65f) ? 0.1f : a_fWidth;
    return WalkMeshSweptBoxClear(a_fStartX, a_fStartY, a_fEndX, a_fEndY, a_fBottom, a_fTop, l_fWidth,
                                 m_nonWalkable.m_vertices.data(), m_nonWalkable.m_faces.data(), m_nonWalkable.m_nFaces);
}

namespace walkmeshquery {

// Searches the box tree with an explicit stack and pulls r_vEnd back to each hit, so later boxes
// and faces are tested against the shortened line and the last hit is the nearest. Returns -1
// without a tree, otherwise how often the line was shortened, which can be fewer than the faces it
// crosses.
template <class HitTest>
int SightSearch(const std::vector<CQDWalkMeshAABB>& a_tree, int32_t a_nRoot, const CQDWalkMeshFaces* const* a_pLists,
                uint32_t a_nMask, const Vector& a_vStart, Vector& r_vEnd, HitTest a_hit)
{
    if (a_nRoot < 0) {
        return -1;
    }
    int l_nHits = 0;
    std::vector<int32_t> l_stack;
    l_stack.push_back(a_nRoot);
    while (!l_stack.empty()) {
        // The reference points into the tree, not the stack, so it stays valid after the pop.
        const CQDWalkMeshAABB& l_node = a_tree[static_cast<size_t>(l_stack.back())];
        l_stack.pop_back();
        const Vector l_vMin{l_node.m_vMin[0], l_node.m_vMin[1], l_node.m_vMin[2]};
        const Vector l_vMax{l_node.m_vMax[0], l_node.m_vMax[1], l_node.m_vMax[2]};
        // A box the remaining line misses drops its whole subtree; the shorter the line has
        // become, the more is dropped.
        if (SegmentBoxEntryFace(a_vStart, r_vEnd, l_vMin, l_vMax) == 0) {
            continue;
        }
        // A negative face index marks an inner node, which only passes its children on.
        if (l_node.m_nFace < 0) {
            // The right subtree first: pushed last, taken first.
            if (l_node.m_nLeft >= 0) {
                l_stack.push_back(l_node.m_nLeft);
            }
            if (l_node.m_nRight >= 0) {
                l_stack.push_back(l_node.m_nRight);
            }
            continue;
        }
        const CQDWalkMeshFaces& l_list = *a_pLists[l_node.m_nList == 1 ? 1 : 0];
        if (l_node.m_nFace >= l_list.m_nFaces) {
            continue;
        }
        // The material picks one bit of the mask. Keeping its low five bits holds the shift within
        // 32 bits, so material 33 is tested as bit 1.
        const uint32_t l_nBit = static_cast<uint32_t>(l_list.m_materials[static_cast<size_t>(l_node.m_nFace)]) & 31u;
        if ((a_nMask & (1u << l_nBit)) == 0) {
            continue;
        }
        Vector l_vHit;
        if (a_hit(l_list, l_node.m_nFace, a_vStart, r_vEnd, l_vHit)) {
            r_vEnd = l_vHit;
            ++l_nHits;
        }
    }
    return l_nHits;
}

// The answer of both sight tests: 1 clear; 0 blocked, with the nearest hit in r_vHit when a face
// stopped the line (a mesh without a tree answers blocked and leaves it).
template <class HitTest>
int SightAnswer(const std::vector<CQDWalkMeshAABB>& a_tree, int32_t a_nRoot, const CQDWalkMeshFaces* const* a_pLists,
                uint32_t a_nMask, const Vector& a_vStart, Vector a_vEnd, HitTest a_hit, float& r_fHitX,
                float& r_fHitY, float& r_fHitZ)
{
    // The end is taken by value, so the search shortens this copy and leaves the nearest hit in
    // it.
    const int l_nHits = SightSearch(a_tree, a_nRoot, a_pLists, a_nMask, a_vStart, a_vEnd, a_hit);
    if (l_nHits == 0) {
        return 1;
    }
    if (l_nHits > 0) {
        r_fHitX = a_vEnd.x;
        r_fHitY = a_vEnd.y;
        r_fHitZ = a_vEnd.z;
    }
    return 0;
}

}  // namespace walkmeshquery

int CQDWalkMesh::TestLineOfSight(uint32_t, float a_fStartX, float a_fStartY, float a_fStartZ, float a_fEndX,
                                 float a_fEndY, float a_fEndZ, float& r_fHitX, float& r_fHitY, float& r_fHitZ)
{
    LoadWalkMesh();
    // The order must match m_nList in the tree nodes, where 1 selects the non-walkable faces.
    const CQDWalkMeshFaces* const l_lists[2] = {&m_walkable, &m_nonWalkable};
    return walkmeshquery::SightAnswer(m_tree, m_nTreeRoot, l_lists, GetLineOfSightMask(),
                                      Vector{a_fStartX, a_fStartY, a_fStartZ}, Vector{a_fEndX, a_fEndY, a_fEndZ},
                                      walkmeshquery::HitFace, r_fHitX, r_fHitY, r_fHitZ);
}

// Differs from TestLineOfSight only in the face test handed to the search; tree, mask and answer
// are the same.
int CQDWalkMesh::TestLineOfSightPolygon(uint32_t, float a_fStartX, float a_fStartY, float a_fStartZ, float a_fEndX,
                                        float a_fEndY, float a_fEndZ, float& r_fHitX, float& r_fHitY, float& r_fHitZ)
{
    LoadWalkMesh();
    const CQDWalkMeshFaces* const l_lists[2] = {&m_walkable, &m_nonWalkable};
    return walkmeshquery::SightAnswer(m_tree, m_nTreeRoot, l_lists, GetLineOfSightMask(),
                                      Vector{a_fStartX, a_fStartY, a_fStartZ}, Vector{a_fEndX, a_fEndY, a_fEndZ},
                                      walkmeshquery::HitFacePolygon, r_fHitX, r_fHitY, r_fHitZ);
}

const CQDPathNodeTemplate* CQDWalkMesh::GetPathNodeRecord(char a_cLetter, int32_t a_nOrientation) const
{
    // Letter 0 asks for the mesh's own record, and the orientation passed with it is then ignored.
    if (a_cLetter == 0) {
        a_cLetter = m_cPathNode;
        a_nOrientation = m_nOrientation;
    }
    // The orientation is checked before it is narrowed to eight bits, since a value such as 256
    // would otherwise wrap to 0.
    if (g_pTileSetCache == nullptr || a_cLetter == 0 || a_nOrientation < 0 || a_nOrientation >= kInvalidOrientation) {
        return nullptr;
    }
    return g_pTileSetCache->GetPathNodeTemplate(a_cLetter, static_cast<uint8_t>(a_nOrientation));
}

// Finds the region by connection first: the first path node whose face is reached from the point's
// face over neighbour links. Only when none is reached does straight distance decide. The answer 0
// is both the first region and the result for a missing record, a record with at most one node, or
// a point off the mesh.
int32_t CQDWalkMesh::GetRegionAt(int32_t a_nColumn, int32_t a_nRow, float a_fX, float a_fY, char a_cLetter,
                                 int32_t a_nOrientation)
{
    const CQDPathNodeTemplate* l_pRecord = GetPathNodeRecord(a_cLetter, a_nOrientation);
    if (l_pRecord == nullptr || l_pRecord->m_nNumNodes <= 1) {
        return 0;
    }
    LoadWalkMesh();
    const int32_t l_nRegions = l_pRecord->m_nNumNodes;
    std::vector<int32_t> l_regionFace(static_cast<size_t>(l_nRegions));
    for (int32_t l_n = 0; l_n < l_nRegions; ++l_n) {
        // Node points are already in the tile's frame, unlike the queried point, which is shifted
        // below. A node that lies on no face gets a negative index and can never match a face in
        // the search.
        l_regionFace[static_cast<size_t>(l_n)] = FindFace(0, 0, l_pRecord->m_pNodes[l_n].x, l_pRecord->m_pNodes[l_n].y, -1);
    }
    const float l_fX = a_fX - 10.0f * static_cast<float>(a_nColumn);
    const float l_fY = a_fY - 10.0f * static_cast<float>(a_nRow);
    const int32_t l_nStart = FindFace(0, 0, l_fX, l_fY, -1);
    if (l_nStart < 0) {
        return 0;
    }
    // Depth-first over the neighbours, edge 0 before 1 before 2, without recursion; a face is
    // looked at when first reached.
    const auto l_regionIn = [&](int32_t a_nFace) {
        // When several nodes share a face, the lowest index wins.
        for (int32_t l_n = 0; l_n < l_nRegions; ++l_n) {
            if (l_regionFace[static_cast<size_t>(l_n)] == a_nFace) {
                return l_n;
            }
        }
        return int32_t{-1};
    };
    std::vector<uint8_t> l_visited(static_cast<size_t>(m_walkable.m_nFaces), 0);
    std::vector<std::pair<int32_t, int>> l_stack;
    l_visited[static_cast<size_t>(l_nStart)] = 1;
    int32_t l_nFound = l_regionIn(l_nStart);
    if (l_nFound >= 0) {
        return l_nFound;
    }
    l_stack.emplace_back(l_nStart, 0);
    while (!l_stack.empty()) {
        auto& l_top = l_stack.back();
        if (l_top.second >= 3) {
            l_stack.pop_back();
            continue;
        }
        const int32_t l_nNext = m_neighbours[0][3 * static_cast<size_t>(l_top.first) + static_cast<size_t>(l_top.second)];
        // The edge counter must move on before the push below, which may reallocate the stack and
        // leave l_top dangling.
        ++l_top.second;
        // Faces are marked when pushed, so each enters the stack at most once even where links
        // form loops. Negative links, border or blocked, are not followed.
        if (l_nNext >= 0 && !l_visited[static_cast<size_t>(l_nNext)]) {
            l_visited[static_cast<size_t>(l_nNext)] = 1;
            l_nFound = l_regionIn(l_nNext);
            if (l_nFound >= 0) {
                return l_nFound;
            }
            l_stack.emplace_back(l_nNext, 0);
        }
    }
    // Squared distances are enough for comparing, and a tie keeps the lower index. From (2, 2), a
    // node at (5, 6) scores 9 + 16 = 25 and loses to one at (2, 5) with 9.
    int32_t l_nBest = 0;
    float l_fBest = 0.0f;
    for (int32_t l_n = 0; l_n < l_nRegions; ++l_n) {
        const float l_fDx = l_pRecord->m_pNodes[l_n].x - l_fX;
        const float l_fDy = l_pRecord->m_pNodes[l_n].y - l_fY;
        const float l_fDist = l_fDx * l_fDx + l_fDy * l_fDy;
        if (l_n == 0 || l_fDist < l_fBest) {
            l_nBest = l_n;
            l_fBest = l_fDist;
        }
    }
    return l_nBest;
}

int32_t CQDWalkMesh::GetExitCount(char a_cLetter, int32_t a_nOrientation) const
{
    const CQDPathNodeTemplate* l_pRecord = GetPathNodeRecord(a_cLetter, a_nOrientation);
    // A missing record counts as no exits, so a caller looping up to this count never asks GetExit
    // for one.
    return l_pRecord != nullptr ? l_pRecord->m_nNumExits : 0;
}

int CQDWalkMesh::GetExit(int32_t a_nIndex, float& r_fX, float& r_fY, int32_t& r_nRegion, char a_cLetter,
                         int32_t a_nOrientation) const
{
    const CQDPathNodeTemplate* l_pRecord = GetPathNodeRecord(a_cLetter, a_nOrientation);
    if (l_pRecord == nullptr || a_nIndex < 0 || a_nIndex >= l_pRecord->m_nNumExits) {
        return 0;
    }
    r_fX = l_pRecord->m_pExits[a_nIndex].x;
    r_fY = l_pRecord->m_pExits[a_nIndex].y;
    // Exits and their links are parallel arrays, so one index serves both. The outputs are written
    // only when the result is 1.
    r_nRegion = l_pRecord->m_pExitLinks[a_nIndex];
    return 1;
}

int CQDWalkMesh::GetRegionPoint(int32_t a_nIndex, float& r_fX, float& r_fY, char a_cLetter,
                                int32_t a_nOrientation) const
{
    const CQDPathNodeTemplate* l_pRecord = GetPathNodeRecord(a_cLetter, a_nOrientation);
    if (l_pRecord == nullptr || a_nIndex < 0 || a_nIndex >= l_pRecord->m_nNumNodes) {
        return 0;
    }
    // The point is given in the tile's frame; a caller working across tiles has to add the tile's
    // corner.
    r_fX = l_pRecord->m_pNodes[a_nIndex].x;
    r_fY = l_pRecord->m_pNodes[a_nIndex].y;
    return 1;
}

int32_t CQDWalkMesh::FindExitAt(float a_fX, float a_fY) const
{
    const CQDPathNodeTemplate* l_pRecord = GetPathNodeRecord(0, 0);
    if (l_pRecord == nullptr) {
        return kNoExit;
    }
    for (int32_t l_n = 0; l_n < l_pRecord->m_nNumExits; ++l_n) {
        const float l_fEx = l_pRecord->m_pExits[l_n].x;
        const float l_fEy = l_pRecord->m_pExits[l_n].y;
        // An exit on the bottom or top edge accepts x as far away as its nearer corner: the exit
        // (3, 0) gets min(3, 7) = 3 and matches x from 0 to 6, with y still within 0.0001. The
        // next line does the same for y on the left and right edges. The first matching exit wins.
        const float l_fTolX = (l_fEy >= 0.0001f && l_fEy <= 9.9999f) ? 0.0001f : std::fmin(l_fEx, 10.0f - l_fEx);
        const float l_fTolY = (l_fEx >= 0.0001f && l_fEx <= 9.9999f) ? 0.0001f : std::fmin(l_fEy, 10.0f - l_fEy);
        if (std::fabs(a_fX - l_fEx) <= l_fTolX && std::fabs(a_fY - l_fEy) <= l_fTolY) {
            return l_n;
        }
    }
    return kNoExit;
}

int32_t CQDWalkMesh::GetExitRegion(float a_fX, float a_fY, char a_cLetter, int32_t a_nOrientation) const
{
    const CQDPathNodeTemplate* l_pRecord = GetPathNodeRecord(a_cLetter, a_nOrientation);
    if (l_pRecord == nullptr) {
        return -1;
    }
    // Unlike FindExitAt, this asks for the exit point itself within 0.0001 on both axes, and
    // answers with the linked region rather than the exit's index.
    for (int32_t l_n = 0; l_n < l_pRecord->m_nNumExits; ++l_n) {
        if (std::fabs(a_fX - l_pRecord->m_pExits[l_n].x) <= 0.0001f &&
            std::fabs(a_fY - l_pRecord->m_pExits[l_n].y) <= 0.0001f) {
            return l_pRecord->m_pExitLinks[l_n];
        }
    }
    return -1;
}
