/*
 * Evaluates, builds and moves planes given by a normal n and an offset d, where the value dot(n,
 * p) + d is a true distance only for a unit normal.
 */
#include "math3d/plane.h"

float Plane::Value(const Vector& a_p) const { return n.x * a_p.x + n.y * a_p.y + n.z * a_p.z + d; }

float PlaneDistance(const Vector& a_p, float a_fAmount, const Plane& a_plane)
{
    return a_plane.Value(a_p) - a_fAmount;
}

// With the box maximum as A and the minimum as B this is the largest value over the box; swapped,
// it is the smallest.
float BoxPlaneExtreme(const Vector& a_vA, const Vector& a_vB, const Plane& a_plane)
{
    const Vector& n = a_plane.n;
    return a_plane.d + n.x * (n.x > 0.0f ? a_vA.x : a_vB.x) + n.y * (n.y > 0.0f ? a_vA.y : a_vB.y) +
           n.z * (n.z > 0.0f ? a_vA.z : a_vB.z);
}

// The result points to one shared static plane, which the next call overwrites.
Plane* MakePlane(const Vector& a_vNormal, float a_fD)
{
    static Plane s_plane;
    s_plane.n = a_vNormal;
    s_plane.d = a_fD;
    return &s_plane;
}

void TransformPlaneToLocal(Plane& r_plane, const Vector& a_vPosition, const Quaternion& a_qOrientation)
{
    const Quaternion l_qInverse = a_qOrientation.Inverse();
    const Vector l_vNormal = RotateVectorByQuaternion(l_qInverse, r_plane.n);
    // This point lies on the plane only if the normal has unit length.
    const Vector l_vFoot = r_plane.n * -r_plane.d;
    const Vector l_vLocalFoot = RotateVectorByQuaternion(l_qInverse, l_vFoot - a_vPosition);
    r_plane.n = l_vNormal;
    r_plane.d = -DotProduct(l_vNormal, l_vLocalFoot);
}

Vector TriangleNormal(const Vector& a_p1, const Vector& a_p2, const Vector& a_p3)
{
    const Vector l_vCross = CrossProduct(a_p2 - a_p1, a_p3 - a_p2);
    const float l_fLength = l_vCross.Magnitude();
    if (l_fLength == 0.0f) {
        return {1.0f, 0.0f, 0.0f};
    }
    return {l_vCross.x / l_fLength, l_vCross.y / l_fLength, l_vCross.z / l_fLength};
}
