// Matrix: 3x3 as nine floats. A rotation matrix made from a quaternion stores its columns one
// after the other (m[0..2] the first column), so MultiplyVectorByMatrix gives R v.
// 4x4 matrices are plain arrays of sixteen floats with the translation in elements 12 to 14.
#pragma once

#include "math3d/vector.h"

struct Matrix {
    float m[9];

    void Transpose();
    // The largest absolute element.
    float MaxAbsElement() const;
};

// The shared 3x3 identity whose rows serve as the X, Y and Z axes of EulerToQuaternion. It holds
// the identity from program start; InitializeIdentityMatrix fills it again.
extern Matrix g_mIdentity;
void InitializeIdentityMatrix();

// result i = m[i] v.x + m[3 + i] v.y + m[6 + i] v.z.
Vector MultiplyVectorByMatrix(const Matrix& a_m, const Vector& a_v);
