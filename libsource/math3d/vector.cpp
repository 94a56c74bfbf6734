/*
 * Implements the vector arithmetic and the conversions from a direction to angles. The operators
 * and helpers work component by component, and normalization and the angle functions handle
 * directions that are too short or vertical explicitly. Nothing here keeps state between calls.
 */
#include "math3d/vector.h"

#include <cmath>

#include "math3d/fastmath.h"

float Vector::Magnitude() const { return std::sqrt(x * x + y * y + z * z); }

void Vector::Normalize() { *this = NormalizeVector(*this); }

Vector& Vector::operator+=(const Vector& a_v)
{
    x += a_v.x;
    y += a_v.y;
    z += a_v.z;
    return *this;
}

Vector& Vector::operator-=(const Vector& a_v)
{
    x -= a_v.x;
    y -= a_v.y;
    z -= a_v.z;
    return *this;
}

// The factor is taken by value, so v *= v.x scales all three components by the original x.
Vector& Vector::operator*=(float a_f)
{
    x *= a_f;
    y *= a_f;
    z *= a_f;
    return *this;
}

// Exact comparison without tolerance: 0.0 equals -0.0, and a vector holding a NaN is not even
// equal to itself.
bool Vector::operator==(const Vector& a_v) const { return x == a_v.x && y == a_v.y && z == a_v.z; }

Vector operator+(const Vector& a_a, const Vector& a_b) { return {a_a.x + a_b.x, a_a.y + a_b.y, a_a.z + a_b.z}; }

Vector operator-(const Vector& a_a, const Vector& a_b) { return {a_a.x - a_b.x, a_a.y - a_b.y, a_a.z - a_b.z}; }

Vector operator*(const Vector& a_v, float a_f) { return {a_v.x * a_f, a_v.y * a_f, a_v.z * a_f}; }

float DotProduct(const Vector& a_a, const Vector& a_b) { return a_a.x * a_b.x + a_a.y * a_b.y + a_a.z * a_b.z; }

Vector CrossProduct(const Vector& a_a, const Vector& a_b)
{
    return {a_a.y * a_b.z - a_a.z * a_b.y, a_a.z * a_b.x - a_a.x * a_b.z, a_a.x * a_b.y - a_a.y * a_b.x};
}

Vector MultiplyComponents(const Vector& a_a, const Vector& a_b) { return {a_a.x * a_b.x, a_a.y * a_b.y, a_a.z * a_b.z}; }

Vector NormalizeVector(const Vector& a_v)
{
    const float l_fLength = a_v.Magnitude();
    // Keeps the division away from zero. A NaN length fails the comparison too and ends at the X
    // axis, so callers get a unit vector there instead of NaNs.
    if (l_fLength >= 1e-9f) {
        return {a_v.x / l_fLength, a_v.y / l_fLength, a_v.z / l_fLength};
    }
    return {1.0f, 0.0f, 0.0f};
}

Vector VectorMin(const Vector& a_a, const Vector& a_b)
{
    // The strict comparison gives the second operand on a tie, and also when either component is
    // NaN.
    return {a_a.x < a_b.x ? a_a.x : a_b.x, a_a.y < a_b.y ? a_a.y : a_b.y, a_a.z < a_b.z ? a_a.z : a_b.z};
}

Vector VectorMax(const Vector& a_a, const Vector& a_b)
{
    return {a_a.x > a_b.x ? a_a.x : a_b.x, a_a.y > a_b.y ? a_a.y : a_b.y, a_a.z > a_b.z ? a_a.z : a_b.z};
}

float MaxAbsComponent(const Vector& a_v)
{
    float l_fMax = std::fabs(a_v.x);
    if (std::fabs(a_v.y) > l_fMax) {
        l_fMax = std::fabs(a_v.y);
    }
    if (std::fabs(a_v.z) > l_fMax) {
        l_fMax = std::fabs(a_v.z);
    }
    return l_fMax;
}

// The factor is not clamped, so a_t = 1.5 extrapolates: from 2 to 10 it gives -0.5 * 2 + 1.5 * 10
// = 14.
float Lerp(float a_a, float a_b, float a_t) { return (1.0f - a_t) * a_a + a_t * a_b; }

Vector LerpVector(const Vector& a_a, const Vector& a_b, float a_t)
{
    return {Lerp(a_a.x, a_b.x, a_t), Lerp(a_a.y, a_b.y, a_t), Lerp(a_a.z, a_b.z, a_t)};
}

float VectorHeadingDegrees(const Vector& a_v)
{
    // Without this, atan2 would get two zeros and answer by their signs, which can be 180 degrees
    // as well as 0.
    if (a_v.x == 0.0f && a_v.y == 0.0f) {
        return 0.0f;
    }
    // Zero is +Y and angles grow counter-clockwise, so -X is 90 and +X is -90.
    return std::atan2(-a_v.x, a_v.y) * kRadiansToDegrees;
}

float VectorElevationDegrees(const Vector& a_v)
{
    // The horizontal length is not negative, which keeps the result between -90 and 90; a zero
    // vector gives 0.
    return std::atan2(a_v.z, std::sqrt(a_v.x * a_v.x + a_v.y * a_v.y)) * kRadiansToDegrees;
}
