// Bit-exact comparison of float results for the math tests: two floats are equal only when their
// bit patterns are (so 0.0 and -0.0 differ, and a NaN equals the same NaN).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "math3d/quaternion.h"
#include "math3d/vector.h"

namespace math3d_test {

// For example 0.0f gives 0x00000000 and -0.0f gives 0x80000000, although the two compare equal as
// floats.
inline uint32_t Bits(float a_f) { return std::bit_cast<uint32_t>(a_f); }

// Returning an AssertionResult instead of a bool lets EXPECT_TRUE print both values when the check
// fails.
inline ::testing::AssertionResult SameBits(float a_fActual, float a_fExpected)
{
    if (Bits(a_fActual) == Bits(a_fExpected)) {
        return ::testing::AssertionSuccess();
    }
    // Hexadecimal output shows every bit of the value; in rounded decimal two neighbouring floats
    // could look the same.
    return ::testing::AssertionFailure() << std::hexfloat << a_fActual << " is not " << a_fExpected;
}

// Compares each component's bits, since Vector's own == would accept zeros of different sign and
// reject equal NaNs.
inline ::testing::AssertionResult SameBits(const Vector& a_vActual, const Vector& a_vExpected)
{
    if (Bits(a_vActual.x) == Bits(a_vExpected.x) && Bits(a_vActual.y) == Bits(a_vExpected.y) &&
        Bits(a_vActual.z) == Bits(a_vExpected.z)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << std::hexfloat << "(" << a_vActual.x << ", " << a_vActual.y << ", "
                                         << a_vActual.z << ") is not (" << a_vExpected.x << ", " << a_vExpected.y
                                         << ", " << a_vExpected.z << ")";
}

// The scalar part w comes first in the message, in the order the tests write their quaternions. A
// quaternion and its negative describe the same rotation but do not match here.
inline ::testing::AssertionResult SameBits(const Quaternion& a_qActual, const Quaternion& a_qExpected)
{
    if (Bits(a_qActual.w) == Bits(a_qExpected.w) && Bits(a_qActual.x) == Bits(a_qExpected.x) &&
        Bits(a_qActual.y) == Bits(a_qExpected.y) && Bits(a_qActual.z) == Bits(a_qExpected.z)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << std::hexfloat << "(" << a_qActual.w << ", " << a_qActual.x << ", "
                                         << a_qActual.y << ", " << a_qActual.z << ") is not (" << a_qExpected.w
                                         << ", " << a_qExpected.x << ", " << a_qExpected.y << ", " << a_qExpected.z
                                         << ")";
}

}  // namespace math3d_test
