/*
 * Supplies table-driven trigonometry, rounding, a bit search and cubic curves, with no mutable
 * state. FastCos and FastSin share one index helper that ignores the angle's sign: cosine is even
 * and needs nothing more, while FastSin puts the sign back after the lookup.
 */
#include "math3d/fastmath.h"

#include <cmath>

const float g_aFastCosTable[32] = {
    1.0f,         0.98078525f,  0.9238795f,   0.8314696f,   0.70710677f,  0.55557024f,  0.38268343f,  0.19509032f,
    0.0f,         -0.19509032f, -0.38268343f, -0.55557024f, -0.70710677f, -0.8314696f,  -0.9238795f,  -0.98078525f,
    -1.0f,        -0.98078525f, -0.9238795f,  -0.8314696f,  -0.70710677f, -0.55557024f, -0.38268343f, -0.19509032f,
    0.0f,         0.19509032f,  0.38268343f,  0.55557024f,  0.70710677f,  0.8314696f,   0.9238795f,   0.98078525f,
};

// Entry i equals cosine entry (i + 24) % 32, so the two tables must keep the same step layout.
const float g_aFastSinTable[32] = {
    0.0f,         0.19509032f,  0.38268343f,  0.55557024f,  0.70710677f,  0.8314696f,   0.9238795f,   0.98078525f,
    1.0f,         0.98078525f,  0.9238795f,   0.8314696f,   0.70710677f,  0.55557024f,  0.38268343f,  0.19509032f,
    0.0f,         -0.19509032f, -0.38268343f, -0.55557024f, -0.70710677f, -0.8314696f,  -0.9238795f,  -0.98078525f,
    -1.0f,        -0.98078525f, -0.9238795f,  -0.8314696f,  -0.70710677f, -0.55557024f, -0.38268343f, -0.19509032f,
};

namespace {

// Index of the nearest of 32 steps per turn; a full turn (index 32) is the same as 0. Angles of a
// turn or more are reduced in place first.
int FastTableIndex(float& r_fRadians)
{
    if (r_fRadians >= 6.2831855f || r_fRadians <= -6.2831855f) {
        r_fRadians = static_cast<float>(std::fmod(static_cast<double>(r_fRadians), 6.2831854820251465));
    }
    // Adding one half before truncation rounds to the nearest step: 1.0 rad gives about 5.59,
    // hence entry 5.
    const float l_fSteps = std::fabs(r_fRadians) * 5.0929580f + 0.5f;
    // A NaN or an infinity would make the conversion undefined; such an angle reads entry 0.
    if (!(l_fSteps >= 0.0f && l_fSteps < 33.0f)) {
        return 0;
    }
    const int l_nIndex = static_cast<int>(l_fSteps);
    // Angles just short of a full turn round up past the last entry: 6.2 rad gives about 32.08.
    return l_nIndex >= 32 ? 0 : l_nIndex;
}

}  // namespace

float DegreesToRadians(float a_fDegrees) { return a_fDegrees * kDegreesToRadians; }

float FastCos(float a_fRadians) { return g_aFastCosTable[FastTableIndex(a_fRadians)]; }

float FastSin(float a_fRadians)
{
    // The sign is that of the reduced angle, so a whole number of turns backwards gives +0.
    const float l_fValue = g_aFastSinTable[FastTableIndex(a_fRadians)];
    // Must follow the lookup, which reduces a_fRadians through its reference parameter.
    return a_fRadians < 0.0f ? -l_fValue : l_fValue;
}

// Halves round upwards, also below zero: with step 1, 2.5 gives 3 and -2.5 gives -2.
float RoundToMultiple(float a_fValue, float a_fStep) { return a_fStep * std::floor(a_fValue / a_fStep + 0.5f); }

int HighestBitIndex(uint32_t a_nValue)
{
    static const uint32_t s_aMasks[5] = {0xFFFF0000u, 0xFF00FF00u, 0xF0F0F0F0u, 0xCCCCCCCCu, 0xAAAAAAAAu};
    static const int s_aSteps[5] = {16, 8, 4, 2, 1};
    int l_nIndex = 0;
    for (int i = 0; i < 5; ++i) {
        if (a_nValue & s_aMasks[i]) {
            l_nIndex += s_aSteps[i];
            // Drops the lower-half bits, which could match a later mask: without this, 0x12 would
            // give 5 instead of 4.
            a_nValue &= s_aMasks[i];
        }
    }
    return l_nIndex;
}

// The curve starts at p0 for t = 0 and ends at p3 for t = 1; t is not clamped.
float Bezier(float a_fP0, float a_fP3, float a_fP1, float a_fP2, float a_fT)
{
    const float l_fS = 1.0f - a_fT;
    const float l_fA = l_fS * a_fP0 + a_fT * a_fP1;
    const float l_fB = l_fS * a_fP1 + a_fT * a_fP2;
    const float l_fC = l_fS * a_fP2 + a_fT * a_fP3;
    return l_fS * (l_fS * l_fA + a_fT * l_fB) + a_fT * (l_fS * l_fB + a_fT * l_fC);
}

Vector BezierVector(const Vector& a_vP0, const Vector& a_vP3, const Vector& a_vP1, const Vector& a_vP2, float a_fT)
{
    const Vector l_vA = LerpVector(a_vP0, a_vP1, a_fT);
    const Vector l_vB = LerpVector(a_vP1, a_vP2, a_fT);
    const Vector l_vC = LerpVector(a_vP2, a_vP3, a_fT);
    return LerpVector(LerpVector(l_vA, l_vB, a_fT), LerpVector(l_vB, l_vC, a_fT), a_fT);
}
