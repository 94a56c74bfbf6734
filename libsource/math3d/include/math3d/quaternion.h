// Quaternion: w, x, y, z as 32-bit floats, the scalar first. A unit quaternion stands for a
// rotation; (1, 0, 0, 0) is the identity.
//
// Rotation matrix R of q = (w, x, y, z), by rows:
//   (1 - 2(y^2 + z^2),  2(xy - wz),         2(xz + wy))
//   (2(xy + wz),        1 - 2(x^2 + z^2),   2(yz - wx))
//   (2(xz - wy),        2(yz + wx),         1 - 2(x^2 + y^2))
#pragma once

#include "math3d/matrix.h"
#include "math3d/vector.h"

struct Quaternion {
    float w;
    float x;
    float y;
    float z;

    // (-w, x, y, z): the same rotation as the conjugate.
    Quaternion Inverse() const;
    Quaternion operator*(float a_f) const;
    Quaternion operator+(const Quaternion& a_q) const;
};

// The Hamilton product a b.
Quaternion operator*(const Quaternion& a_a, const Quaternion& a_b);
float QuaternionDot(const Quaternion& a_a, const Quaternion& a_b);
// Divides by the four-component length when it is at least 1e-9; otherwise the identity.
Quaternion NormalizeQuaternion(const Quaternion& a_q);
// R with its columns one after the other.
Matrix QuaternionToMatrix(const Quaternion& a_q);
// R v.
Vector RotateVectorByQuaternion(const Quaternion& a_q, const Vector& a_v);
// The 4x4 matrix with the columns of R in elements 0-2, 4-6, 8-10, zeros in 3, 7, 11, the
// translation in 12-14 and 1 in 15.
void RotationTranslationMatrix(const Vector& a_vTranslation, const Quaternion& a_q, float r_aMatrix[16]);
// Angles in degrees: (rotation by a about Z * rotation by b about X) * rotation by c about Y.
Quaternion EulerToQuaternion(float a_fA, float a_fB, float a_fC);
// Heading and elevation (degrees) of R (0, 1, 0), as VectorHeadingDegrees and
// VectorElevationDegrees.
float QuaternionHeadingDegrees(const Quaternion& a_q);
float QuaternionElevationDegrees(const Quaternion& a_q);
// The rotation that turns one direction into another; (0, 1, 0, 0) for opposite directions.
Quaternion QuaternionFromVectors(const Vector& a_vFrom, const Vector& a_vTo);
// Spherical interpolation from q0 (t = 0) to q1 (t = 1) along the shorter arc; q0 is negated when
// the two lie in opposite half-spaces. Unit input gives a unit result, which is not normalised
// again. Input far from unit length would give a result that is no rotation at all; such a result
// is normalised instead of being handed on.
Quaternion Slerp(Quaternion a_q0, const Quaternion& a_q1, float a_fT);
void SlerpByPointer(const Quaternion* a_pQ0, const Quaternion* a_pQ1, float a_fT, Quaternion* r_pResult);
