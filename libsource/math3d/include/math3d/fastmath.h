// Angles, table-driven sine and cosine, rounding, bit search and cubic Bezier interpolation.
#pragma once

#include <cstdint>

#include "math3d/vector.h"

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.295776f;

// The 32-entry tables of cos(2 pi i / 32) and sin(2 pi i / 32) as the nearest floats, with exact
// zeros at the quarter turns.
extern const float g_aFastCosTable[32];
extern const float g_aFastSinTable[32];

float DegreesToRadians(float a_fDegrees);
// The table entry nearest to the angle (radians): 32 steps per turn, rounded to the nearest step.
// Angles of a full turn or more are first reduced with fmod. A non-finite angle reads entry 0.
float FastCos(float a_fRadians);
float FastSin(float a_fRadians);
// step * floor(value / step + 0.5).
float RoundToMultiple(float a_fValue, float a_fStep);
// Index of the highest set bit by a five-mask binary search; 0 and 1 both give 0.
int HighestBitIndex(uint32_t a_nValue);
// Cubic Bezier value with control values p0, p1, p2, p3 (note the argument order), by repeated
// linear interpolation.
float Bezier(float a_fP0, float a_fP3, float a_fP1, float a_fP2, float a_fT);
Vector BezierVector(const Vector& a_vP0, const Vector& a_vP3, const Vector& a_vP1, const Vector& a_vP2, float a_fT);
