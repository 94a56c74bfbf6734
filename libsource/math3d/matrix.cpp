/*
 * Works on 3x3 matrices stored column by column, so m[3] to m[5] are the second column. The
 * identity is a writable global that other code reads.
 */
#include "math3d/matrix.h"

#include <cmath>

Matrix g_mIdentity = {{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}};

void InitializeIdentityMatrix()
{
    for (int i = 0; i < 9; ++i) {
        g_mIdentity.m[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    }
}

// Swaps the pairs across the diagonal in place; elements 0, 4 and 8 stay. For a pure rotation this
// gives the inverse.
void Matrix::Transpose()
{
    float l_f = m[1];
    m[1] = m[3];
    m[3] = l_f;
    l_f = m[2];
    m[2] = m[6];
    m[6] = l_f;
    l_f = m[5];
    m[5] = m[7];
    m[7] = l_f;
}

float Matrix::MaxAbsElement() const
{
    float l_fMax = std::fabs(m[0]);
    for (int i = 1; i < 9; ++i) {
        if (std::fabs(m[i]) > l_fMax) {
            l_fMax = std::fabs(m[i]);
        }
    }
    return l_fMax;
}

Vector MultiplyVectorByMatrix(const Matrix& a_m, const Vector& a_v)
{
    Vector l_v;
    l_v.x = a_m.m[0] * a_v.x + a_m.m[3] * a_v.y + a_m.m[6] * a_v.z;
    l_v.y = a_m.m[1] * a_v.x + a_m.m[4] * a_v.y + a_m.m[7] * a_v.z;
    l_v.z = a_m.m[2] * a_v.x + a_m.m[5] * a_v.y + a_m.m[8] * a_v.z;
    return l_v;
}
