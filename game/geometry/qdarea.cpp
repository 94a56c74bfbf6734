/*
 * Keeps an area's obstacles and tests whether a body can move along a straight corridor between
 * them. Placeable meshes share one vertex array and one index array, and parallel per-entry arrays
 * record which slice belongs to which owner; doors are kept apart as boxes with an owner each.
 * TestCorridor tries the mesh triangles first and then hands over to TestDoorBoxes, which filters
 * by box before asking about the door itself. Both answer 1 for clear and 0 for blocked. Adding,
 * updating and removing meshes must keep the slices contiguous and the stored indices absolute,
 * since the triangle tests read them without checks.
 */
#include "gamegeometry/qdarea.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "gamegeometry/qddoorobstacle.h"
#include "gamerules/qdgameobject.h"

namespace qdarea_geometry {

// The soup's counts stay 32-bit, with room for three floats or indices per element.
constexpr int64_t kMaxSoupElements = std::numeric_limits<int32_t>::max() / 3;

// Radii above the low bound and up to and including the high bound become the one squeezed radius;
// values outside that range pass through unchanged.
float SqueezeRadius(float a_fRadius)
{
    return (a_fRadius > CQDArea::kRadiusSqueezeLow && a_fRadius <= CQDArea::kRadiusSqueezeHigh)
               ? CQDArea::kSqueezedRadius
               : a_fRadius;
}

// The z part of the planar cross product: positive when B points counter-clockwise of A, 0 when
// the two are parallel or either has no length.
float Cross(float a_fAx, float a_fAy, float a_fBx, float a_fBy) { return a_fAx * a_fBy - a_fAy * a_fBx; }

// Winding-independent: placeable meshes are authored either way round, so a point is inside when
// it lies on the same side of all three edges (on an edge counts as inside).
bool PointInTriangle(const float a_vPoint[2], const float* a_pA, const float* a_pB, const float* a_pC)
{
    // Each product tells on which side of one edge the point lies. For A (0, 0), B (4, 0), C (0,
    // 4) and the point (1, 1) they are 4, 8 and 4, so the point is inside; with B and C swapped
    // all three turn negative and the answer is the same.
    const float l_fAB = Cross(a_pB[0] - a_pA[0], a_pB[1] - a_pA[1], a_vPoint[0] - a_pA[0], a_vPoint[1] - a_pA[1]);
    const float l_fBC = Cross(a_pC[0] - a_pB[0], a_pC[1] - a_pB[1], a_vPoint[0] - a_pB[0], a_vPoint[1] - a_pB[1]);
    const float l_fCA = Cross(a_pA[0] - a_pC[0], a_pA[1] - a_pC[1], a_vPoint[0] - a_pC[0], a_vPoint[1] - a_pC[1]);
    return (l_fAB >= 0.0f && l_fBC >= 0.0f && l_fCA >= 0.0f) || (l_fAB <= 0.0f && l_fBC <= 0.0f && l_fCA <= 0.0f);
}

// Takes the ends in either order and counts both as inside.
bool InRange(float a_fValue, float a_fEnd1, float a_fEnd2)
{
    return a_fValue >= std::min(a_fEnd1, a_fEnd2) && a_fValue <= std::max(a_fEnd1, a_fEnd2);
}

// Compares the point with the bounds of the two segments only, so the caller must already know
// that it lies on both lines.
bool OnBothSegments(const float a_vPoint[2], const float a_vP1[2], const float a_vP2[2], const float a_vQ1[2],
                    const float a_vQ2[2])
{
    return InRange(a_vPoint[0], a_vP1[0], a_vP2[0]) && InRange(a_vPoint[1], a_vP1[1], a_vP2[1]) &&
           InRange(a_vPoint[0], a_vQ1[0], a_vQ2[0]) && InRange(a_vPoint[1], a_vQ1[1], a_vQ2[1]);
}

}  // namespace qdarea_geometry

// ---- exclusion list ----

void CQDAreaExclusionList::Add(CQDGameObject* a_pObject)
{
    if (m_aObjects.capacity() == 0) {
        m_aObjects.reserve(kInitialCapacity);
    }
    // Null and repeated pointers are stored as given. Contains reads the id through the pointer
    // later, so an object has to outlive its use in the list.
    m_aObjects.push_back(a_pObject);
}

int CQDAreaExclusionList::Contains(uint32_t a_nObjectId) const
{
    for (const CQDGameObject* l_pObject : m_aObjects) {
        // Matching is by object id and not by pointer, and null entries are skipped.
        if (l_pObject != nullptr && l_pObject->m_idSelf == a_nObjectId) {
            return 1;
        }
    }
    return 0;
}

// ---- construction and the virtual defaults ----

CQDArea::CQDArea()
    : m_nFlags(0),
      m_nFogColor{},
      m_nFogAmount(0),
      m_nWidth(0),
      m_nHeight(0),
      m_nMoonAmbientColor(0),
      m_nMoonDiffuseColor(0),
      m_nMoonFogColor(0),
      m_nMoonFogAmount(0),
      m_bMoonShadows(0),
      m_nSunAmbientColor(0),
      m_nSunDiffuseColor(0),
      m_nSunFogColor(0),
      m_nSunFogAmount(0),
      m_bSunShadows(0),
      m_bDayNightCycle(1),
      m_bIsNight(0),
      m_nSkyBox(0),
      m_nChanceRain(0),
      m_nChanceSnow(0),
      m_nChanceLightning(0),
      m_nWindPower(0),
      m_bNoRest(0),
      m_nShadowOpacity(50),
      m_fFogClipDist(45.0f)
{
}

CQDArea::~CQDArea() = default;

// The default ignores its arguments and reports 1, so objects have no say in a step unless a
// derived area overrides this.
int CQDArea::TestStepObjects(float, float, float, float, CQDSPathfindInfo*) { return 1; }

int CQDArea::PassDoorForSight(float, float, float, float, float, float, float, uint32_t, uint32_t*, int,
                              CQDAreaExclusionList*, int)
{
    // By default sight passes no door: a door that blocks in TestDoorBoxes stays a blocker even
    // when seeing through was asked for.
    return 0;
}

// The default finds nothing, whatever the list holds, so TestCorridor and TestDoorBoxes skip an
// owner only where a derived area overrides this.
int CQDArea::IsObjectInList(uint32_t, const CQDAreaExclusionList*) { return 0; }

int CQDArea::SetFog(uint8_t a_nAmount, uint32_t a_nRed, uint32_t a_nGreen, uint32_t a_nBlue)
{
    m_nFogAmount = a_nAmount;
    m_nFogColor[0] = a_nRed;
    m_nFogColor[1] = a_nGreen;
    m_nFogColor[2] = a_nBlue;
    return 1;
}

int CQDArea::SetIsNight(int32_t a_bIsNight)
{
    m_bIsNight = a_bIsNight;
    return 1;
}

int CQDArea::SetWindPower(uint8_t a_nWindPower)
{
    m_nWindPower = a_nWindPower;
    return 1;
}

// ---- placeable meshes ----

bool CQDArea::PlaceMesh(int32_t a_nFirstVertex, float a_fFacingX, float a_fFacingY, float a_fX, float a_fY, float a_fZ,
                        int32_t a_nVertexCount, const float* a_pVertices, int32_t a_nTriangleCount,
                        const int32_t* a_pIndices, float* r_pVertices, int32_t* r_pIndices) const
{
    // Every index is checked before anything is written, so a refused mesh leaves no trace.
    for (int64_t i = 0; i < int64_t{a_nTriangleCount} * 3; ++i) {
        // Indices are relative to the mesh here, so they are held against its own vertex count and
        // not against the shared array.
        if (a_pIndices[i] < 0 || a_pIndices[i] >= a_nVertexCount) {
            return false;
        }
    }
    for (int32_t i = 0; i < a_nVertexCount; ++i) {
        const float* l_pIn = a_pVertices + int64_t{i} * 3;
        float* l_pOut = r_pVertices + int64_t{i} * 3;
        // The facing is the direction the mesh's own +y axis ends up pointing in. Facing (0, 1)
        // leaves the mesh unturned; facing (1, 0) takes the vertex (0, 2) to (2, 0) before the
        // position is added. The facing is not normalised, so a length other than 1 would scale
        // the mesh in the plane. Height is only shifted.
        l_pOut[0] = a_fFacingY * l_pIn[0] + a_fFacingX * l_pIn[1] + a_fX;
        l_pOut[1] = a_fFacingY * l_pIn[1] - a_fFacingX * l_pIn[0] + a_fY;
        l_pOut[2] = l_pIn[2] + a_fZ;
    }
    for (int64_t i = 0; i < int64_t{a_nTriangleCount} * 3; ++i) {
        // From here on the index is absolute in the shared vertex array: index 2 of a mesh whose
        // first vertex is 10 is stored as 12.
        r_pIndices[i] = a_pIndices[i] + a_nFirstVertex;
    }
    return true;
}

int32_t CQDArea::AddObjectMesh(uint32_t a_nOwnerId, float a_fFacingX, float a_fFacingY, float a_fX, float a_fY,
                               float a_fZ, int32_t a_nVertexCount, const float* a_pVertices, int32_t a_nTriangleCount,
                               const int32_t* a_pIndices)
{
    // A null array is accepted as long as its count is 0, so an empty mesh still gets an entry.
    if (a_nVertexCount < 0 || a_nTriangleCount < 0 || (a_nVertexCount > 0 && a_pVertices == nullptr) ||
        (a_nTriangleCount > 0 && a_pIndices == nullptr)) {
        return -1;
    }
    const int32_t l_nFirstVertex = GetVertexCount();
    const int32_t l_nFirstTriangle = GetTriangleCount();
    // The sums are formed in 64 bits, because two valid 32-bit counts could overflow before the
    // comparison.
    if (int64_t{l_nFirstVertex} + a_nVertexCount > qdarea_geometry::kMaxSoupElements ||
        int64_t{l_nFirstTriangle} + a_nTriangleCount > qdarea_geometry::kMaxSoupElements ||
        GetObjectMeshCount() == std::numeric_limits<int32_t>::max()) {
        return -1;
    }
    // The placed mesh is built in scratch buffers and appended only when PlaceMesh accepts it, so
    // a refusal leaves the shared arrays untouched. The extra element keeps the allocation
    // non-empty for a count of 0.
    std::unique_ptr<float[]> l_pVertices(new float[static_cast<size_t>(a_nVertexCount) * 3 + 1]);
    std::unique_ptr<int32_t[]> l_pIndices(new int32_t[static_cast<size_t>(a_nTriangleCount) * 3 + 1]);
    if (!PlaceMesh(l_nFirstVertex, a_fFacingX, a_fFacingY, a_fX, a_fY, a_fZ, a_nVertexCount, a_pVertices,
                   a_nTriangleCount, a_pIndices, l_pVertices.get(), l_pIndices.get())) {
        return -1;
    }
    m_aVertices.insert(m_aVertices.end(), l_pVertices.get(), l_pVertices.get() + int64_t{a_nVertexCount} * 3);
    m_aIndices.insert(m_aIndices.end(), l_pIndices.get(), l_pIndices.get() + int64_t{a_nTriangleCount} * 3);
    // The five per-entry arrays grow together; one position in each describes the same mesh.
    m_aMeshOwner.push_back(a_nOwnerId);
    m_aMeshFirstTriangle.push_back(l_nFirstTriangle);
    m_aMeshTriangleCount.push_back(a_nTriangleCount);
    m_aMeshFirstVertex.push_back(l_nFirstVertex);
    m_aMeshVertexCount.push_back(a_nVertexCount);
    // The entry number is the handle for UpdateObjectMesh and RemoveObjectMesh. It stays good when
    // other meshes are removed, since removal empties an entry but does not erase it.
    return GetObjectMeshCount() - 1;
}

void CQDArea::UpdateObjectMesh(int32_t a_nEntry, uint32_t a_nOwnerId, float a_fFacingX, float a_fFacingY, float a_fX,
                               float a_fY, float a_fZ, int32_t a_nVertexCount, const float* a_pVertices,
                               int32_t a_nTriangleCount, const int32_t* a_pIndices)
{
    if (a_nEntry < 0 || a_nEntry >= GetObjectMeshCount()) {
        return;
    }
    const size_t l_nEntry = static_cast<size_t>(a_nEntry);
    // An update overwrites the slice in place, so both counts must equal those it was added with;
    // a different shape has to be removed and added anew. The owner check also turns away a handle
    // whose entry has been removed, unless the caller passes the invalid id.
    if (m_aMeshOwner[l_nEntry] != a_nOwnerId || m_aMeshVertexCount[l_nEntry] != a_nVertexCount ||
        m_aMeshTriangleCount[l_nEntry] != a_nTriangleCount) {
        return;
    }
    if ((a_nVertexCount > 0 && a_pVertices == nullptr) || (a_nTriangleCount > 0 && a_pIndices == nullptr)) {
        return;
    }
    std::unique_ptr<float[]> l_pVertices(new float[static_cast<size_t>(a_nVertexCount) * 3 + 1]);
    std::unique_ptr<int32_t[]> l_pIndices(new int32_t[static_cast<size_t>(a_nTriangleCount) * 3 + 1]);
    // Read from the entry on each update, because removing an earlier mesh moves this slice down.
    const int32_t l_nFirstVertex = m_aMeshFirstVertex[l_nEntry];
    if (!PlaceMesh(l_nFirstVertex, a_fFacingX, a_fFacingY, a_fX, a_fY, a_fZ, a_nVertexCount, a_pVertices,
                   a_nTriangleCount, a_pIndices, l_pVertices.get(), l_pIndices.get())) {
        return;
    }
    std::copy(l_pVertices.get(), l_pVertices.get() + int64_t{a_nVertexCount} * 3,
              m_aVertices.begin() + int64_t{l_nFirstVertex} * 3);
    std::copy(l_pIndices.get(), l_pIndices.get() + int64_t{a_nTriangleCount} * 3,
              m_aIndices.begin() + int64_t{m_aMeshFirstTriangle[l_nEntry]} * 3);
}

// Closes the gap in the shared arrays and moves the later slices down. With mesh A of 4 vertices
// and 2 triangles followed by mesh B of 3 vertices and 1 triangle, removing A takes B's first
// vertex from 4 to 0, its first triangle from 2 to 0 and its indices 4, 5, 6 to 0, 1, 2. The cost
// grows with everything stored behind the removed mesh.
void CQDArea::RemoveObjectMesh(int32_t a_nEntry)
{
    if (a_nEntry < 0 || a_nEntry >= GetObjectMeshCount()) {
        return;
    }
    const size_t l_nEntry = static_cast<size_t>(a_nEntry);
    const int32_t l_nFirstVertex = m_aMeshFirstVertex[l_nEntry];
    const int32_t l_nVertices = m_aMeshVertexCount[l_nEntry];
    const int32_t l_nFirstTriangle = m_aMeshFirstTriangle[l_nEntry];
    const int32_t l_nTriangles = m_aMeshTriangleCount[l_nEntry];

    m_aVertices.erase(m_aVertices.begin() + int64_t{l_nFirstVertex} * 3,
                      m_aVertices.begin() + (int64_t{l_nFirstVertex} + l_nVertices) * 3);
    m_aIndices.erase(m_aIndices.begin() + int64_t{l_nFirstTriangle} * 3,
                     m_aIndices.begin() + (int64_t{l_nFirstTriangle} + l_nTriangles) * 3);
    // The triangles that moved down belong to later meshes, whose vertices moved down as well.
    for (size_t i = static_cast<size_t>(l_nFirstTriangle) * 3; i < m_aIndices.size(); ++i) {
        // After the erase, the old first triangle of the removed mesh is where the next mesh
        // begins, so the loop starts there and leaves earlier meshes alone.
        m_aIndices[i] -= l_nVertices;
    }
    for (size_t i = l_nEntry + 1; i < m_aMeshOwner.size(); ++i) {
        m_aMeshFirstVertex[i] -= l_nVertices;
        m_aMeshFirstTriangle[i] -= l_nTriangles;
    }
    // The entry stays as an empty slot so that later entry numbers do not shift. With both counts
    // at 0, the corridor test skips it, and removing it again erases nothing.
    m_aMeshOwner[l_nEntry] = QD_OBJECT_INVALID;
    m_aMeshVertexCount[l_nEntry] = 0;
    m_aMeshTriangleCount[l_nEntry] = 0;
}

// ---- door boxes ----

int CQDArea::AddDoorBox(uint32_t a_nDoorId, const float a_vMin[3], const float a_vMax[3])
{
    // Six floats per door, minimum then maximum, at six times the owner's position; the two arrays
    // must change together.
    m_aDoorBoxes.insert(m_aDoorBoxes.end(), {a_vMin[0], a_vMin[1], a_vMin[2], a_vMax[0], a_vMax[1], a_vMax[2]});
    m_aDoorOwners.push_back(a_nDoorId);
    return 0;
}

int CQDArea::RemoveDoorBox(uint32_t a_nDoorId)
{
    for (size_t i = 0; i < m_aDoorOwners.size(); ++i) {
        // Only the first box of this owner goes; a door added twice needs a second call. Later
        // doors move down one place, so a position in these arrays must not be kept as a handle.
        if (m_aDoorOwners[i] == a_nDoorId) {
            m_aDoorOwners.erase(m_aDoorOwners.begin() + static_cast<int64_t>(i));
            m_aDoorBoxes.erase(m_aDoorBoxes.begin() + static_cast<int64_t>(i) * 6,
                               m_aDoorBoxes.begin() + static_cast<int64_t>(i) * 6 + 6);
            return 1;
        }
    }
    return 0;
}

// ---- corridor tests ----

bool CQDArea::TriangleBlocksRectangle(int32_t a_nTriangle, const float a_vCorners[4][2], const float a_vBoxMin[2],
                                      const float a_vBoxMax[2], float a_fBottom, float a_fTop) const
{
    // The triangle number counts across the whole shared array, not within its mesh, and the
    // stored indices are already absolute.
    const int32_t* l_pIndex = &m_aIndices[static_cast<size_t>(a_nTriangle) * 3];
    const float* l_pV[3];
    for (int k = 0; k < 3; ++k) {
        l_pV[k] = &m_aVertices[static_cast<size_t>(l_pIndex[k]) * 3];
    }
    // A band whose bottom lies above its top is empty, and nothing can block it.
    if (a_fBottom > a_fTop) {
        return false;
    }
    // A triangle is dismissed by height only when all three vertices lie strictly beyond the same
    // side of the band. One that spans the band with no vertex in it goes on to the planar tests,
    // which ignore height.
    if (l_pV[0][2] > a_fTop && l_pV[1][2] > a_fTop && l_pV[2][2] > a_fTop) {
        return false;
    }
    if (l_pV[0][2] < a_fBottom && l_pV[1][2] < a_fBottom && l_pV[2][2] < a_fBottom) {
        return false;
    }
    // A cheap comparison of bounds in the plane that spares most distant triangles the twelve edge
    // tests below; touching bounds are not dismissed.
    for (int l_nAxis = 0; l_nAxis < 2; ++l_nAxis) {
        const float l_fMin = std::min({l_pV[0][l_nAxis], l_pV[1][l_nAxis], l_pV[2][l_nAxis]});
        const float l_fMax = std::max({l_pV[0][l_nAxis], l_pV[1][l_nAxis], l_pV[2][l_nAxis]});
        if (l_fMax < a_vBoxMin[l_nAxis] || l_fMin > a_vBoxMax[l_nAxis]) {
            return false;
        }
    }
    float l_vPoint[2];
    for (int e = 0; e < 4; ++e) {
        const float* l_pR1 = a_vCorners[e];
        // The mask wraps corner 3 back to corner 0, which closes the rectangle.
        const float* l_pR2 = a_vCorners[(e + 1) & 3];
        for (int k = 0; k < 3; ++k) {
            if (IntersectSegments(l_pR1, l_pR2, l_pV[k], l_pV[(k + 1) % 3], l_vPoint)) {
                return true;
            }
        }
    }
    // With no edges crossing, the rectangle may still lie wholly within the triangle, and then its
    // corners are inside. The opposite nesting, a triangle within the rectangle, is not found
    // here; TestCorridor looks for it.
    for (int e = 0; e < 4; ++e) {
        if (qdarea_geometry::PointInTriangle(a_vCorners[e], l_pV[0], l_pV[1], l_pV[2])) {
            return true;
        }
    }
    return false;
}

int CQDArea::TestCorridor(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom, float a_fTop,
                          float a_fRadius, uint32_t a_nExcludedDoor, uint32_t* r_pBlocker, int a_bStrict,
                          CQDAreaExclusionList* a_pList, int a_bSeeThrough)
{
    // The width is settled before anything is built from it, so meshes and doors are tested with
    // the same squeezed radius.
    const float l_fRadius = qdarea_geometry::SqueezeRadius(a_fRadius);
    const float l_fDx = a_fX2 - a_fX1;
    const float l_fDy = a_fY2 - a_fY1;
    const float l_fLength = std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy);
    // A move of no length has no direction to build a corridor from and counts as clear; neither
    // meshes nor doors are looked at.
    if (l_fLength == 0.0f) {
        return 1;
    }
    // The unit direction (ux, uy) has (-uy, ux) as its left-hand normal, and the corners are built
    // from the two. From (0, 0) to (10, 0) with a squeezed radius of 1 they are (0, 1), (11, 1),
    // (11, -1) and (0, -1).
    const float l_fUx = l_fDx / l_fLength;
    const float l_fUy = l_fDy / l_fLength;
    const float l_fB = l_fRadius;
    // Start-left, end-left, end-right, start-right: the end reaches the radius further, the start
    // does not.
    const float l_vCorners[4][2] = {
        {a_fX1 - l_fB * l_fUy, a_fY1 + l_fB * l_fUx},
        {a_fX2 + l_fB * l_fUx - l_fB * l_fUy, a_fY2 + l_fB * l_fUy + l_fB * l_fUx},
        {a_fX2 + l_fB * l_fUx + l_fB * l_fUy, a_fY2 + l_fB * l_fUy - l_fB * l_fUx},
        {a_fX1 + l_fB * l_fUy, a_fY1 - l_fB * l_fUx},
    };
    // Computed once for the whole search, since each triangle is first held against these bounds.
    float l_vBoxMin[2];
    float l_vBoxMax[2];
    for (int l_nAxis = 0; l_nAxis < 2; ++l_nAxis) {
        l_vBoxMin[l_nAxis] = std::min({l_vCorners[0][l_nAxis], l_vCorners[1][l_nAxis], l_vCorners[2][l_nAxis],
                                       l_vCorners[3][l_nAxis]});
        l_vBoxMax[l_nAxis] = std::max({l_vCorners[0][l_nAxis], l_vCorners[1][l_nAxis], l_vCorners[2][l_nAxis],
                                       l_vCorners[3][l_nAxis]});
    }

    for (size_t l_nEntry = 0; l_nEntry < m_aMeshOwner.size(); ++l_nEntry) {
        const int32_t l_nCount = m_aMeshTriangleCount[l_nEntry];
        // Removed meshes and meshes without triangles have nothing to test.
        if (l_nCount == 0) {
            continue;
        }
        if (a_pList != nullptr && IsObjectInList(m_aMeshOwner[l_nEntry], a_pList)) {
            continue;
        }
        const int32_t l_nFirst = m_aMeshFirstTriangle[l_nEntry];
        for (int32_t t = l_nFirst; t < l_nFirst + l_nCount; ++t) {
            if (TriangleBlocksRectangle(t, l_vCorners, l_vBoxMin, l_vBoxMax, a_fBottom, a_fTop)) {
                // A mesh hit ends the search without writing r_pBlocker; only a door is reported
                // there.
                return 0;
            }
            // A triangle small enough to lie wholly inside a wide corridor crosses none of its
            // edges and holds none of its corners, yet stands in the way all the same.
            if (l_fB > 0.0f && a_fBottom <= a_fTop) {
                const int32_t* l_pIndex = &m_aIndices[static_cast<size_t>(t) * 3];
                for (int k = 0; k < 3; ++k) {
                    const float* l_pV = &m_aVertices[static_cast<size_t>(l_pIndex[k]) * 3];
                    // The vertex is expressed in the corridor's own axes: distance along the move
                    // and signed distance to its left. In a corridor from (0, 0) to (10, 0) with
                    // radius 1, the vertex (4, 0.5) gives 4 and 0.5 and blocks, while (11.5, 0)
                    // lies beyond the limit of 11 and does not.
                    const float l_fAlong = (l_pV[0] - a_fX1) * l_fUx + (l_pV[1] - a_fY1) * l_fUy;
                    const float l_fAcross = (l_pV[1] - a_fY1) * l_fUx - (l_pV[0] - a_fX1) * l_fUy;
                    if (l_pV[2] >= a_fBottom && l_pV[2] <= a_fTop && l_fAlong >= 0.0f &&
                        l_fAlong <= l_fLength + l_fB && std::fabs(l_fAcross) <= l_fB) {
                        return 0;
                    }
                }
            }
        }
    }
    // Doors come last, so they decide the answer only when no mesh is in the way.
    return TestDoorBoxes(a_fX1, a_fY1, a_fX2, a_fY2, a_fBottom, a_fTop, l_fRadius, a_nExcludedDoor, r_pBlocker,
                         a_bStrict, a_pList, a_bSeeThrough);
}

int CQDArea::TestDoorBoxes(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom, float a_fTop,
                           float a_fRadius, uint32_t a_nExcludedDoor, uint32_t* r_pBlocker, int a_bStrict,
                           CQDAreaExclusionList* a_pList, int a_bSeeThrough)
{
    const float l_fRadius = qdarea_geometry::SqueezeRadius(a_fRadius);
    if (m_aDoorOwners.empty()) {
        return 1;
    }
    // The search box is the segment's bounds widened by the radius on each side, at the start as
    // well as at the end.
    const float l_fMinX = std::min(a_fX1, a_fX2) - l_fRadius;
    const float l_fMaxX = std::max(a_fX1, a_fX2) + l_fRadius;
    const float l_fMinY = std::min(a_fY1, a_fY2) - l_fRadius;
    const float l_fMaxY = std::max(a_fY1, a_fY2) + l_fRadius;
    // The list may be asked to grow (PassDoorForSight), so the owners are walked by index.
    for (size_t i = 0; i < m_aDoorOwners.size(); ++i) {
        const float* l_pBox = &m_aDoorBoxes[i * 6];
        // This is a coarse filter in all three axes. The comparisons are strict, so a box that
        // merely touches still goes on to the door's own test.
        if (l_pBox[0] > l_fMaxX || l_pBox[3] < l_fMinX || l_pBox[1] > l_fMaxY || l_pBox[4] < l_fMinY ||
            l_pBox[2] > a_fTop || l_pBox[5] < a_fBottom) {
            continue;
        }
        const uint32_t l_nDoor = m_aDoorOwners[i];
        if (IsObjectInList(l_nDoor, a_pList)) {
            continue;
        }
        // A nonzero answer means this door lets the move through, and the search goes on to the
        // next box.
        if (TestDoorObstacle(l_nDoor, a_fX1, a_fY1, a_fX2, a_fY2, a_fBottom, a_fTop, l_fRadius, a_nExcludedDoor,
                             a_bStrict)) {
            continue;
        }
        // Written before the see-through question is settled, so a final answer of 1 can still
        // leave a door id here.
        if (r_pBlocker != nullptr) {
            *r_pBlocker = l_nDoor;
        }
        if (!a_bSeeThrough) {
            return 0;
        }
        // PassDoorForSight needs a list to work with, so one is made when the caller gave none. It
        // is destroyed as this function returns, and an override must not keep the pointer.
        std::unique_ptr<CQDAreaExclusionList> l_pOwnList;
        CQDAreaExclusionList* l_pList = a_pList;
        if (l_pList == nullptr) {
            l_pOwnList = std::make_unique<CQDAreaExclusionList>();
            l_pList = l_pOwnList.get();
        }
        // The exclusion list only grows, so a door that sight passes is not asked twice.
        return PassDoorForSight(a_fX1, a_fY1, a_fX2, a_fY2, a_fBottom, a_fTop, l_fRadius, a_nExcludedDoor,
                                r_pBlocker, a_bStrict, l_pList, 1);
    }
    return 1;
}

int CQDArea::IntersectSegments(const float a_vP1[2], const float a_vP2[2], const float a_vQ1[2], const float a_vQ2[2],
                               float r_vPoint[2])
{
    const float l_fPx = a_vP2[0] - a_vP1[0];
    const float l_fPy = a_vP2[1] - a_vP1[1];
    const float l_fQx = a_vQ2[0] - a_vQ1[0];
    const float l_fQy = a_vQ2[1] - a_vQ1[1];
    const float l_fPLength = std::sqrt(l_fPx * l_fPx + l_fPy * l_fPy);
    const float l_fQLength = std::sqrt(l_fQx * l_fQx + l_fQy * l_fQy);
    // The dot product of the unit directions is exactly 1 when both segments run the same way, and
    // those are turned down before any slope is formed. A segment of no length skips this test,
    // since it cannot be normalised.
    if (l_fPLength > 0.0f && l_fQLength > 0.0f &&
        (l_fPx / l_fPLength) * (l_fQx / l_fQLength) + (l_fPy / l_fPLength) * (l_fQy / l_fQLength) == 1.0f) {
        return 0;
    }
    const bool l_bPVertical = a_vP1[0] == a_vP2[0];
    const bool l_bQVertical = a_vQ1[0] == a_vQ2[0];
    float l_vPoint[2];
    bool l_bParallel = false;
    // Vertical segments are taken apart first, because their slope would divide by zero. A segment
    // of no length also lands here and is handled as a vertical one.
    if (l_bPVertical && l_bQVertical) {
        l_bParallel = true;
    } else if (l_bPVertical) {
        l_vPoint[0] = a_vP1[0];
        l_vPoint[1] = a_vQ1[1] + (l_vPoint[0] - a_vQ1[0]) * (l_fQy / l_fQx);
    } else if (l_bQVertical) {
        l_vPoint[0] = a_vQ1[0];
        l_vPoint[1] = a_vP1[1] + (l_vPoint[0] - a_vP1[0]) * (l_fPy / l_fPx);
    } else {
        const float l_fMp = l_fPy / l_fPx;
        const float l_fMq = l_fQy / l_fQx;
        if (l_fMp == l_fMq) {
            l_bParallel = true;
        } else {
            const float l_fBp = a_vP1[1] - l_fMp * a_vP1[0];
            const float l_fBq = a_vQ1[1] - l_fMq * a_vQ1[0];
            // Setting the two line equations equal gives x. For (0, 0)-(4, 4) and (0, 4)-(4, 0)
            // the slopes are 1 and -1 and the intercepts 0 and 4, so x = (4 - 0) / (1 + 1) = 2,
            // and y is 2 as well.
            l_vPoint[0] = (l_fBq - l_fBp) / (l_fMp - l_fMq);
            // The flatter line gives the height: a horizontal segment keeps its y exactly.
            l_vPoint[1] = std::fabs(l_fMp) <= std::fabs(l_fMq) ? a_vP1[1] + (l_vPoint[0] - a_vP1[0]) * l_fMp
                                                               : a_vQ1[1] + (l_vPoint[0] - a_vQ1[0]) * l_fMq;
        }
    }
    if (l_bParallel) {
        // Same-way segments never meet; opposite ones on one line meet where they overlap.
        if (l_fPx * l_fQx + l_fPy * l_fQy > 0.0f) {
            return 0;
        }
        // Both ends of Q must lie on P's line; a nonzero product means the lines are parallel but
        // apart.
        if (qdarea_geometry::Cross(l_fPx, l_fPy, a_vQ1[0] - a_vP1[0], a_vQ1[1] - a_vP1[1]) != 0.0f ||
            qdarea_geometry::Cross(l_fPx, l_fPy, a_vQ2[0] - a_vP1[0], a_vQ2[1] - a_vP1[1]) != 0.0f) {
            return 0;
        }
        // Where two segments on one line overlap, an end of one lies within the other, so trying
        // the four ends is enough. The first that fits is returned, with Q's ends before P's.
        for (const float* l_pCandidate : {a_vQ1, a_vQ2, a_vP1, a_vP2}) {
            if (qdarea_geometry::OnBothSegments(l_pCandidate, a_vP1, a_vP2, a_vQ1, a_vQ2)) {
                r_vPoint[0] = l_pCandidate[0];
                r_vPoint[1] = l_pCandidate[1];
                return 1;
            }
        }
        return 0;
    }
    // The point so far is where the endless lines cross; it counts only within both segments, ends
    // included. r_vPoint is written only on success.
    if (!qdarea_geometry::OnBothSegments(l_vPoint, a_vP1, a_vP2, a_vQ1, a_vQ2)) {
        return 0;
    }
    r_vPoint[0] = l_vPoint[0];
    r_vPoint[1] = l_vPoint[1];
    return 1;
}

int CQDArea::TestDoorObstacleRule(CQDDoorObstacle* a_pDoor, int a_bIsExcludedDoor, float a_fX1, float a_fY1,
                                  float a_fX2, float a_fY2, float a_fBottom, float a_fTop, float a_fRadius,
                                  int a_bStrict)
{
    // With no door to ask, the answer is blocked.
    if (a_pDoor == nullptr) {
        return 0;
    }
    const int32_t l_nState = a_pDoor->GetOpenState();
    // A closed door lets the move through without a look at its mesh, unless the test is strict or
    // this is the excluded door. Despite its name, that flag does not skip the door: it makes a
    // closed one go through the mesh test below.
    if (l_nState == CQDDoorObstacle::STATE_CLOSED && !a_bIsExcludedDoor && !a_bStrict) {
        return 1;
    }
    // A door that is gone never blocks, not even in a strict test.
    if (l_nState == CQDDoorObstacle::STATE_GONE) {
        return 1;
    }
    // The other states, and closed doors not let through above, are decided by the door's own walk
    // mesh.
    return a_pDoor->TestWalkMeshSegment(a_fX1, a_fY1, a_fX2, a_fY2, a_fBottom, a_fTop, a_fRadius);
}
