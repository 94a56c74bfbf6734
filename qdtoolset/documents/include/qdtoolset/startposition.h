// The marker of the module's start location in the open area: where the player enters and the
// way he faces. The main window keeps one only while the start location lies in the open area and
// moves it only through its start-location setter.
#pragma once

#include "math3d/quaternion.h"
#include "math3d/vector.h"

class TQDStartPositionInstance {
public:
    // Metres.
    Vector Position{0.0f, 0.0f, 0.0f};
    // Scalar part first.
    Quaternion Orientation{1.0f, 0.0f, 0.0f, 0.0f};
};
