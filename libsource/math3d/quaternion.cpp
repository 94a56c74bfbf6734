/*
 * Builds, combines and blends quaternions held as (w, x, y, z) and turns them into matrices.
 * Vectors are rotated through QuaternionToMatrix, which expects unit length and does not
 * normalise. A quaternion and its negative give the same matrix, which the inverse and the blend
 * both rely on. Heading and elevation are read from where the rotation sends the +y axis.
 */
#include "math3d/quaternion.h"

#include <cmath>

#include "math3d/fastmath.h"

// This is the negated conjugate, the same rotation as (w, -x, -y, -z). For unit input q *
// q.Inverse() is therefore (-1, 0, 0, 0), not (1, 0, 0, 0). It does not divide by the length.
Quaternion Quaternion::Inverse() const { return {-w, x, y, z}; }

Quaternion Quaternion::operator*(float a_f) const { return {w * a_f, x * a_f, y * a_f, z * a_f}; }

Quaternion Quaternion::operator+(const Quaternion& a_q) const { return {w + a_q.w, x + a_q.x, y + a_q.y, z + a_q.z}; }

// The order matters: the product applies a_b first, then a_a.
Quaternion operator*(const Quaternion& a_a, const Quaternion& a_b)
{
    Quaternion l_q;
    l_q.w = a_a.w * a_b.w - a_a.x * a_b.x - a_a.y * a_b.y - a_a.z * a_b.z;
    l_q.x = a_a.w * a_b.x + a_b.w * a_a.x + a_a.y * a_b.z - a_b.y * a_a.z;
    l_q.y = a_a.w * a_b.y - a_a.x * a_b.z + a_b.w * a_a.y + a_b.x * a_a.z;
    l_q.z = a_a.w * a_b.z + a_a.x * a_b.y - a_b.x * a_a.y + a_b.w * a_a.z;
    return l_q;
}

float QuaternionDot(const Quaternion& a_a, const Quaternion& a_b)
{
    return a_a.w * a_b.w + a_a.x * a_b.x + a_a.y * a_b.y + a_a.z * a_b.z;
}

Quaternion NormalizeQuaternion(const Quaternion& a_q)
{
    const float l_fLength = std::sqrt(QuaternionDot(a_q, a_q));
    // A NaN length fails this test too and ends in the identity.
    if (l_fLength >= 1e-9f) {
        return {a_q.w / l_fLength, a_q.x / l_fLength, a_q.y / l_fLength, a_q.z / l_fLength};
    }
    return {1.0f, 0.0f, 0.0f, 0.0f};
}

Matrix QuaternionToMatrix(const Quaternion& a_q)
{
    const float w = a_q.w, x = a_q.x, y = a_q.y, z = a_q.z;
    Matrix l_m;
    // First column.
    l_m.m[0] = 1.0f - 2.0f * (y * y + z * z);
    l_m.m[1] = 2.0f * (x * y + w * z);
    l_m.m[2] = 2.0f * (x * z - w * y);
    // Second column.
    l_m.m[3] = 2.0f * (x * y - w * z);
    l_m.m[4] = 1.0f - 2.0f * (x * x + z * z);
    l_m.m[5] = 2.0f * (y * z + w * x);
    // Third column.
    l_m.m[6] = 2.0f * (x * z + w * y);
    l_m.m[7] = 2.0f * (y * z - w * x);
    l_m.m[8] = 1.0f - 2.0f * (x * x + y * y);
    return l_m;
}

Vector RotateVectorByQuaternion(const Quaternion& a_q, const Vector& a_v)
{
    return MultiplyVectorByMatrix(QuaternionToMatrix(a_q), a_v);
}

// Fills a 4x4 matrix column by column, with the translation in elements 12 to 14.
void RotationTranslationMatrix(const Vector& a_vTranslation, const Quaternion& a_q, float r_aMatrix[16])
{
    const Matrix l_m = QuaternionToMatrix(a_q);
    for (int l_nColumn = 0; l_nColumn < 3; ++l_nColumn) {
        for (int l_nRow = 0; l_nRow < 3; ++l_nRow) {
            r_aMatrix[4 * l_nColumn + l_nRow] = l_m.m[3 * l_nColumn + l_nRow];
        }
        r_aMatrix[4 * l_nColumn + 3] = 0.0f;
    }
    r_aMatrix[12] = a_vTranslation.x;
    r_aMatrix[13] = a_vTranslation.y;
    r_aMatrix[14] = a_vTranslation.z;
    r_aMatrix[15] = 1.0f;
}

namespace {

// Rotation by an angle in radians about an axis (one row of the shared identity).
Quaternion AxisRotation(float a_fRadians, int a_nAxisRow)
{
    // The axis is read from the writable global, so that matrix must still hold the identity.
    const Vector l_vAxis = NormalizeVector(
        {g_mIdentity.m[3 * a_nAxisRow], g_mIdentity.m[3 * a_nAxisRow + 1], g_mIdentity.m[3 * a_nAxisRow + 2]});
    const float l_fHalf = a_fRadians / 2.0f;
    const float l_fSin = std::sin(l_fHalf);
    return {std::cos(l_fHalf), l_fSin * l_vAxis.x, l_fSin * l_vAxis.y, l_fSin * l_vAxis.z};
}

// R (0, 1, 0): the second column of R.
Vector QuaternionForward(const Quaternion& a_q)
{
    const float w = a_q.w, x = a_q.x, y = a_q.y, z = a_q.z;
    return {2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x)};
}

}  // namespace

// Angles are in degrees: A about z, B about x, C about y. The product turns about y first, then x,
// then z, so C leaves the +y axis in place and affects neither heading nor elevation. A = 90 sends
// +y to -x, which reads back as heading 90.
Quaternion EulerToQuaternion(float a_fA, float a_fB, float a_fC)
{
    const Quaternion l_qZ = AxisRotation(a_fA * kDegreesToRadians, 2);
    const Quaternion l_qX = AxisRotation(a_fB * kDegreesToRadians, 0);
    const Quaternion l_qY = AxisRotation(a_fC * kDegreesToRadians, 1);
    return (l_qZ * l_qX) * l_qY;
}

float QuaternionHeadingDegrees(const Quaternion& a_q)
{
    const Vector l_vU = QuaternionForward(a_q);
    // A forward direction straight up or down has no heading, so 0 is returned.
    if (l_vU.x == 0.0f && l_vU.y == 0.0f) {
        return 0.0f;
    }
    return std::atan2(-l_vU.x, l_vU.y) * kRadiansToDegrees;
}

float QuaternionElevationDegrees(const Quaternion& a_q)
{
    const Vector l_vU = QuaternionForward(a_q);
    return std::atan2(l_vU.z, std::sqrt(l_vU.x * l_vU.x + l_vU.y * l_vU.y)) * kRadiansToDegrees;
}

Quaternion QuaternionFromVectors(const Vector& a_vFrom, const Vector& a_vTo)
{
    const Vector l_vFrom = NormalizeVector(a_vFrom);
    const Vector l_vTo = NormalizeVector(a_vTo);
    const Vector l_vC = CrossProduct(l_vFrom, l_vTo);
    const float l_fD = DotProduct(l_vFrom, l_vTo);
    // l_fS is twice the cosine of half the angle, and this test keeps it from being zero as a
    // divisor. At a right angle l_fD = 0 and l_fS = 1.414, so w is 0.707.
    if (l_fD > -1.0f) {
        const float l_fS = std::sqrt(2.0f * (l_fD + 1.0f));
        return {l_fS / 2.0f, l_vC.x / l_fS, l_vC.y / l_fS, l_vC.z / l_fS};
    }
    return {0.0f, 1.0f, 0.0f, 0.0f};
}

Quaternion Slerp(Quaternion a_q0, const Quaternion& a_q1, float a_fT)
{
    const float l_fDot = QuaternionDot(a_q0, a_q1);
    // Negating one end keeps its rotation but makes the blend take the shorter arc.
    if (l_fDot < 0.0f) {
        a_q0 = {-a_q0.w, -a_q0.x, -a_q0.y, -a_q0.z};
    }
    const float l_fCos = std::fabs(l_fDot);
    // Rounding can push the cosine past 1, where acos would give NaN.
    if (l_fCos >= 1.0f) {
        return a_q0;
    }
    const float l_fAngle = std::acos(l_fCos);
    if (l_fAngle == 0.0f) {
        return a_q0;
    }
    const float l_fSin = std::sin(l_fAngle);
    const float l_fAngleT = l_fAngle * a_fT;
    // The weights are sines of the partial angles: at 60 degrees and t = 0.5 both are 0.5 / 0.866
    // = 0.577.
    const Quaternion l_q = a_q1 * (std::sin(l_fAngleT) / l_fSin) + a_q0 * (std::sin(l_fAngle - l_fAngleT) / l_fSin);
    // Unit input cannot give a matrix element of 1.0001 or more; anything else came from a
    // quaternion that was never normalised, and a game must not stop over it.
    if (!(QuaternionToMatrix(l_q).MaxAbsElement() < 1.0001f)) {
        return NormalizeQuaternion(l_q);
    }
    return l_q;
}

void SlerpByPointer(const Quaternion* a_pQ0, const Quaternion* a_pQ1, float a_fT, Quaternion* r_pResult)
{
    // A null pointer leaves the result untouched. The result may be one of the inputs, as it is
    // written after the blend is done.
    if (a_pQ0 == nullptr || a_pQ1 == nullptr || r_pResult == nullptr) {
        return;
    }
    *r_pResult = Slerp(*a_pQ0, *a_pQ1, a_fT);
}
