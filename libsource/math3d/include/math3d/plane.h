// Plane: normal n and distance d, four 32-bit floats. The plane value of a point p is n.p + d:
// positive in front, negative behind.
#pragma once

#include "math3d/quaternion.h"
#include "math3d/vector.h"

struct Plane {
    Vector n;
    float d;

    // n.p + d.
    float Value(const Vector& a_p) const;
};

// n.p + d - amount.
float PlaneDistance(const Vector& a_p, float a_fAmount, const Plane& a_plane);
// d + sum over the axes of n_i * (n_i > 0 ? A_i : B_i): with A the minimum and B the maximum
// corner of a box the smallest plane value over the box, with the corners exchanged the largest.
float BoxPlaneExtreme(const Vector& a_vA, const Vector& a_vB, const Plane& a_plane);
// Stores the plane in one shared record and returns it; valid until the next call (main thread).
Plane* MakePlane(const Vector& a_vNormal, float a_fD);
// Replaces the plane by the same plane seen from an object at the position with the orientation.
void TransformPlaneToLocal(Plane& r_plane, const Vector& a_vPosition, const Quaternion& a_qOrientation);
// (p2 - p1) x (p3 - p2), normalised; (1, 0, 0) when its length is exactly 0.
Vector TriangleNormal(const Vector& a_p1, const Vector& a_p2, const Vector& a_p3);
