// The game client's switch for the environment maps of creature models: off, creatures draw
// without their reflection and take a flat tint instead (the options pass 0.6 grey). On at start.
#pragma once

#include <cstdint>

#include "math3d/vector.h"

void SetCreatureEnvironmentMapping(int32_t a_bOn, float a_fRed = 1.0f, float a_fGreen = 1.0f, float a_fBlue = 1.0f);
int32_t GetCreatureEnvironmentMapping();
// The tint creatures take while the switch is off.
Vector GetCreatureEnvironmentTint();
