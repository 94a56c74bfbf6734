// Pieces the item and creature sheets share: the inactive look of read-only fields, the sheets'
// caption tables, the preview's math (rotations about an axis, the plane point under the mouse),
// and the sheets' small dialogs, each in a unit of its own (qdtoolset/colorpicker.h,
// qdtoolset/itempropedit.h, qdtoolset/qdtinventory.h).
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "math3d/quaternion.h"
#include "qdtoolset/colorpicker.h"
#include "math3d/vector.h"
#include "qdtoolset/qdtitem.h"
#include "tavbase/resref.h"

namespace itemsheet {
// The caption of the sheets' message boxes and the message of too few properties.
inline constexpr int32_t kCaptionStrRef = 63838;
inline constexpr int32_t kTooFewStrRef = 67105;
}  // namespace itemsheet

class Camera;
class QComboBox;
class QSpinBox;
class QWidget;
class TLumarinPanel;
class TQDContainer;

// The colour of inactive borders behind a field the user cannot type into.
void SetInactiveColour(QWidget* a_pControl);
// The item sheet's captions and hints from the talk table (its caption table by control Tag).
void LocalizeItemSheet(QWidget* a_pSheet);
// The rotation by the angle (radians) about the axis (normalised here).
Quaternion AxisRotation(float a_fX, float a_fY, float a_fZ, float a_fRadians);
// Where the line from the camera through the panel pixel (y from the top) meets the plane
// through the origin with normal (0, 1, 0); false when the line runs parallel to it.
bool PreviewPlanePoint(TLumarinPanel& r_panel, int a_nX, int a_nY, float& r_fX, float& r_fZ);
// The item preview's first camera: turned a quarter about x and standing at (0, 2.25, 0.85).
void PlacePreviewCamera(TLumarinPanel& r_panel);

