/*
 * Finds where lines and segments meet planes, spheres, axis-aligned boxes and convex polygons, and
 * which point of a line or segment lies nearest to a given point. Positions are worked out with a
 * parameter t that is 0 at p0 and 1 at p1; the line functions let t leave that range, the segment
 * functions do not. Output pointers may be null and are written only when a crossing is found.
 */
#include "math3d/intersect.h"

// The plane is the set of points with dot(n, p) + d = 0. A line parallel to it returns p0. With
// normal (0, 0, 1), d = -2 and a line from z = 0 to z = 4, t is 2 / 4 = 0.5.
Vector IntersectLinePlane(const Vector& a_vNormal, float a_fD, const Vector& a_p0, const Vector& a_p1)
{
    const Vector l_vU = a_p1 - a_p0;
    const float l_fNU = DotProduct(a_vNormal, l_vU);
    float l_fT = 0.0f;
    if (l_fNU != 0.0f) {
        l_fT = -(DotProduct(a_vNormal, a_p0) + a_fD) / l_fNU;
    }
    return a_p0 + l_vU * l_fT;
}

namespace {

// The parameter of the point of the line nearest to q; 0 for a line of zero length.
float ClosestParameter(const Vector& a_p0, const Vector& a_vU, const Vector& a_q)
{
    const float l_fUU = DotProduct(a_vU, a_vU);
    return l_fUU != 0.0f ? DotProduct(a_vU, a_q - a_p0) / l_fUU : 0.0f;
}

float Clamp01(float a_f) { return a_f < 0.0f ? 0.0f : (a_f > 1.0f ? 1.0f : a_f); }

}  // namespace

Vector ClosestPointOnLine(const Vector& a_p0, const Vector& a_p1, const Vector& a_q)
{
    const Vector l_vU = a_p1 - a_p0;
    return a_p0 + l_vU * ClosestParameter(a_p0, l_vU, a_q);
}

Vector ClosestPointOnSegment(const Vector& a_p0, const Vector& a_p1, const Vector& a_q)
{
    if (a_p0 == a_p1) {
        return a_p0;
    }
    const Vector l_vU = a_p1 - a_p0;
    return a_p0 + l_vU * Clamp01(ClosestParameter(a_p0, l_vU, a_q));
}

bool SegmentSphereTest(const Vector& a_p0, const Vector& a_p1, const Vector& a_vCentre, float a_fRadius)
{
    const Vector l_vU = a_p1 - a_p0;
    const float l_fUU = DotProduct(l_vU, l_vU);
    // A segment this short reports a miss wherever it lies; the limit also keeps the division
    // below away from zero.
    if (l_fUU < 1e-9f) {
        return false;
    }
    const float l_fT = Clamp01(DotProduct(l_vU, a_vCentre - a_p0) / l_fUU);
    const Vector l_vOff = a_p0 + l_vU * l_fT - a_vCentre;
    // Squares are compared to spare a root. Exact contact is a miss: 1 > 1 is false.
    return a_fRadius * a_fRadius > DotProduct(l_vOff, l_vOff);
}

namespace {

enum : int {
    kBelowX = 32,
    kAboveX = 16,
    kBelowY = 8,
    kAboveY = 4,
    kBelowZ = 2,
    kAboveZ = 1,
};

int OutCode(const Vector& a_p, const Vector& a_vMin, const Vector& a_vMax)
{
    int l_nCode = 0;
    if (a_p.x < a_vMin.x) {
        l_nCode |= kBelowX;
    } else if (a_p.x > a_vMax.x) {
        l_nCode |= kAboveX;
    }
    if (a_p.y < a_vMin.y) {
        l_nCode |= kBelowY;
    } else if (a_p.y > a_vMax.y) {
        l_nCode |= kAboveY;
    }
    if (a_p.z < a_vMin.z) {
        l_nCode |= kBelowZ;
    } else if (a_p.z > a_vMax.z) {
        l_nCode |= kAboveZ;
    }
    return l_nCode;
}

float Component(const Vector& a_v, int a_nAxis) { return a_nAxis == 0 ? a_v.x : (a_nAxis == 1 ? a_v.y : a_v.z); }

void SetComponent(Vector& r_v, int a_nAxis, float a_f)
{
    (a_nAxis == 0 ? r_v.x : (a_nAxis == 1 ? r_v.y : r_v.z)) = a_f;
}

}  // namespace

// Returns -1 when p0 is in the box or on its surface, 0 for a miss, else the face entered: 1 and 2
// for low and high x, 3 and 4 for y, 5 and 6 for z.
int SegmentBoxEntry(const Vector& a_p0, const Vector& a_p1, const Vector& a_vMin, const Vector& a_vMax, Vector* r_pEntry)
{
    const int l_nCode0 = OutCode(a_p0, a_vMin, a_vMax);
    if (l_nCode0 == 0) {
        return -1;
    }
    // A shared bit means that both ends lie beyond the same face, so the segment cannot reach the
    // box.
    if (l_nCode0 & OutCode(a_p1, a_vMin, a_vMax)) {
        return 0;
    }
    // The faces in the order x, y, z; for each the face that p0 lies outside of, if any.
    static const int s_aBelowBits[3] = {kBelowX, kBelowY, kBelowZ};
    static const int s_aAboveBits[3] = {kAboveX, kAboveY, kAboveZ};
    for (int l_nAxis = 0; l_nAxis < 3; ++l_nAxis) {
        float l_fFace;
        int l_nAnswer;
        if (l_nCode0 & s_aBelowBits[l_nAxis]) {
            l_fFace = Component(a_vMin, l_nAxis);
            l_nAnswer = 2 * l_nAxis + 1;
        } else if (l_nCode0 & s_aAboveBits[l_nAxis]) {
            l_fFace = Component(a_vMax, l_nAxis);
            l_nAnswer = 2 * l_nAxis + 2;
        } else {
            continue;
        }
        const float l_fStart = Component(a_p0, l_nAxis);
        // The divisor is not zero: p0 is strictly beyond this face and p1, after the test above,
        // is not. From x = -2 to 2 with the face at -1, t = 1 / 4.
        const float l_fT = (l_fFace - l_fStart) / (Component(a_p1, l_nAxis) - l_fStart);
        const float l_fS = 1.0f - l_fT;
        Vector l_vAt = {a_p0.x * l_fS + a_p1.x * l_fT, a_p0.y * l_fS + a_p1.y * l_fT, a_p0.z * l_fS + a_p1.z * l_fT};
        // Rounding in the blend can leave the point slightly off the face, so this coordinate is
        // set exactly.
        SetComponent(l_vAt, l_nAxis, l_fFace);
        bool l_bInside = true;
        for (int l_nOther = 0; l_nOther < 3; ++l_nOther) {
            if (l_nOther != l_nAxis) {
                const float l_f = Component(l_vAt, l_nOther);
                l_bInside = l_bInside && Component(a_vMin, l_nOther) <= l_f && l_f <= Component(a_vMax, l_nOther);
            }
        }
        if (l_bInside) {
            if (r_pEntry != nullptr) {
                *r_pEntry = l_vAt;
            }
            return l_nAnswer;
        }
    }
    return 0;
}

int SegmentBoxEntryFace(const Vector& a_p0, const Vector& a_p1, const Vector& a_vMin, const Vector& a_vMax)
{
    return SegmentBoxEntry(a_p0, a_p1, a_vMin, a_vMax, nullptr);
}

bool SegmentPolygonIntersection(const Vector* a_pVertices, int a_nCount, const Vector& a_vNormal, float a_fD,
                                const Vector& a_p0, const Vector& a_p1, Vector* r_pHit)
{
    const float l_fA = DotProduct(a_vNormal, a_p0) + a_fD;
    const float l_fB = DotProduct(a_vNormal, a_p1) + a_fD;
    // Accepts only a crossing from front to back; one end may lie on the plane, but not both. This
    // keeps the divisor below positive, and the negated form also rejects NaN.
    if (!(l_fA >= 0.0f && l_fB <= 0.0f && l_fA != l_fB)) {
        return false;
    }
    if (a_nCount > 0 && a_pVertices == nullptr) {
        return false;
    }
    const float l_fT = l_fA / (l_fA - l_fB);
    const float l_fS = 1.0f - l_fT;
    const Vector l_vHit = {a_p0.x * l_fS + a_p1.x * l_fT, a_p0.y * l_fS + a_p1.y * l_fT, a_p0.z * l_fS + a_p1.z * l_fT};
    for (int i = 0; i < a_nCount; ++i) {
        const Vector& l_vFrom = a_pVertices[i];
        const Vector& l_vTo = a_pVertices[(i + 1) % a_nCount];
        // The hit must be on the inner side of each edge or on the edge itself, which suits a
        // convex polygon wound counter-clockwise as seen from the side the normal points to.
        if (!(DotProduct(a_vNormal, CrossProduct(l_vTo - l_vFrom, l_vHit - l_vFrom)) >= 0.0f)) {
            return false;
        }
    }
    if (r_pHit != nullptr) {
        *r_pHit = l_vHit;
    }
    return true;
}

// The winding of the vertices decides which side is the front, so reversing their order reverses
// the direction in which a segment can hit.
bool SegmentPolygonIntersectionAutoPlane(const Vector* a_pVertices, int a_nCount, const Vector& a_p0,
                                         const Vector& a_p1, Vector* r_pHit, Vector* r_pNormal)
{
    if (a_pVertices == nullptr || a_nCount < 3) {
        return false;
    }
    Vector l_vNormal = {0.0f, 0.0f, 0.0f};
    // Adds one cross product per corner, count - 2 in all, so a single collinear corner does not
    // spoil the normal. A unit square sums two vectors of length 1.
    for (int i = 0; i <= a_nCount - 3; ++i) {
        const Vector& l_v0 = a_pVertices[i];
        const Vector& l_v1 = a_pVertices[(i + 1) % a_nCount];
        const Vector& l_v2 = a_pVertices[(i + 2) % a_nCount];
        l_vNormal += CrossProduct(l_v1 - l_v0, l_v2 - l_v1);
    }
    const float l_fLength = l_vNormal.Magnitude();
    if (l_fLength < 1e-8f) {
        return false;
    }
    l_vNormal = {l_vNormal.x / l_fLength, l_vNormal.y / l_fLength, l_vNormal.z / l_fLength};
    const float l_fD = -DotProduct(l_vNormal, a_pVertices[0]);
    if (!SegmentPolygonIntersection(a_pVertices, a_nCount, l_vNormal, l_fD, a_p0, a_p1, r_pHit)) {
        return false;
    }
    if (r_pNormal != nullptr) {
        *r_pNormal = l_vNormal;
    }
    return true;
}
