// Pieces the item and creature sheets share: the inactive look of read-only fields, the sheets'
// caption tables, the preview's math (rotations about an axis, the plane point under the mouse),
// and the small dialog they open: the colour picker (the one-property editor is
// qdtoolset/itempropedit.h, the inventory editor qdtoolset/qdtinventory.h).
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "math3d/quaternion.h"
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

// TColorPicker: the palette colour picker. It works on the caller's colour rows and reports every
// change at once through the callback (the sheet's SetColor), so the preview follows the choice;
// Cancel (modal result 2) leaves the caller to put its saved colours back.
class TColorPicker : public QDialog {
public:
    using ColorChanged = std::function<void(int32_t a_nIndex, int32_t a_nRow)>;
    TColorPicker(QWidget* a_pOwner, const uint8_t* a_pRows, int a_nCount, ColorChanged a_onChange);
    // Chooses a row for a colour, as a click on the palette does.
    void ChooseColor(int32_t a_nIndex, int32_t a_nRow);
    int32_t ChosenRow(int32_t a_nIndex) const;
    static constexpr int kCancel = 2;

    std::vector<QSpinBox*> Rows;

private:
    ColorChanged m_onChange;
};

