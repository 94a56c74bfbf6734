// Vector: three 32-bit floats (x, y, z, in this order), the point and direction type of the
// engine and the module editor, with the vector helpers that geometry code shares.
//
// Every product and sum is rounded to a 32-bit float before it is used further (the build keeps
// the compiler from contracting a*b+c into one step), so results are bit-exact across machines.
#pragma once

struct Vector {
    float x;
    float y;
    float z;

    // sqrt(x^2 + y^2 + z^2).
    float Magnitude() const;
    // Divides by the length when it is at least 1e-9; otherwise becomes (1, 0, 0).
    void Normalize();

    Vector& operator+=(const Vector& a_v);
    Vector& operator-=(const Vector& a_v);
    Vector& operator*=(float a_f);
    // All three components exactly equal.
    bool operator==(const Vector& a_v) const;
    bool operator!=(const Vector& a_v) const { return !(*this == a_v); }
};

Vector operator+(const Vector& a_a, const Vector& a_b);
Vector operator-(const Vector& a_a, const Vector& a_b);
Vector operator*(const Vector& a_v, float a_f);

// x*x' + y*y' + z*z'.
float DotProduct(const Vector& a_a, const Vector& a_b);
// a x b = (a.y*b.z - a.z*b.y, a.z*b.x - a.x*b.z, a.x*b.y - a.y*b.x).
Vector CrossProduct(const Vector& a_a, const Vector& a_b);
Vector MultiplyComponents(const Vector& a_a, const Vector& a_b);
// A normalised copy, with the rule of Vector::Normalize.
Vector NormalizeVector(const Vector& a_v);
// Component-wise minimum and maximum; on a tie the second operand's component.
Vector VectorMin(const Vector& a_a, const Vector& a_b);
Vector VectorMax(const Vector& a_a, const Vector& a_b);
// max(|x|, |y|, |z|).
float MaxAbsComponent(const Vector& a_v);
// (1 - t) a + t b, per component for vectors.
float Lerp(float a_a, float a_b, float a_t);
Vector LerpVector(const Vector& a_a, const Vector& a_b, float a_t);
// atan2(-x, y) in degrees: 0 along +y, 90 along -x; 0 when x and y are both 0.
float VectorHeadingDegrees(const Vector& a_v);
// atan2(z, sqrt(x^2 + y^2)) in degrees.
float VectorElevationDegrees(const Vector& a_v);
