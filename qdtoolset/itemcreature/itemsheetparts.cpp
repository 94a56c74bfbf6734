/*
 * Small helpers for a widget's palette and for a preview panel's camera, which work on the object
 * passed in, keep no state of their own, and give up quietly when the widget or the camera is
 * null.
 */
#include "qdtoolset/itemsheetparts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPalette>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

#include "lumarin/camera.h"
#include "platform/localize.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/twoda.h"

void SetInactiveColour(QWidget* a_pControl)
{
    if (a_pControl == nullptr) {
        return;
    }
    QPalette l_palette = a_pControl->palette();
    l_palette.setColor(QPalette::Base, l_palette.color(QPalette::Window));
    a_pControl->setPalette(l_palette);
}

// The axis may have any length, because dividing the sine by that length normalises it; a zero
// axis gives the identity. A half turn about (0, 2, 0) has sine 1 over length 2 and yields (0, 0,
// 1, 0).
Quaternion AxisRotation(float a_fX, float a_fY, float a_fZ, float a_fRadians)
{
    const float l_fLength = std::sqrt(a_fX * a_fX + a_fY * a_fY + a_fZ * a_fZ);
    if (l_fLength <= 0.0f) {
        return Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    }
    const float l_fSin = std::sin(a_fRadians / 2.0f) / l_fLength;
    return Quaternion{std::cos(a_fRadians / 2.0f), a_fX * l_fSin, a_fY * l_fSin, a_fZ * l_fSin};
}

bool PreviewPlanePoint(TLumarinPanel& r_panel, int a_nX, int a_nY, float& r_fX, float& r_fZ)
{
    Camera* l_pCamera = r_panel.GetCamera();
    if (l_pCamera == nullptr) {
        return false;
    }
    const Vector l_vEye = l_pCamera->GetPosition();
    const Vector l_vDirection = l_pCamera->ScreenToDirection(a_nX, r_panel.height() - a_nY);
    if (std::fabs(l_vDirection.y) < 1e-6f) {
        return false;
    }
    // Solves eye.y + t * direction.y = 0 for the plane y = 0: eye height 2 and direction y -0.5
    // give t = 4.
    const float l_fT = -l_vEye.y / l_vDirection.y;
    r_fX = l_vEye.x + l_fT * l_vDirection.x;
    r_fZ = l_vEye.z + l_fT * l_vDirection.z;
    return true;
}

void PlacePreviewCamera(TLumarinPanel& r_panel)
{
    Camera* l_pCamera = r_panel.GetCamera();
    if (l_pCamera == nullptr) {
        return;
    }
    const float l_fQuarter = static_cast<float>(M_PI / 2.0);
    // The turn is multiplied onto the current orientation, so a second call would add another
    // quarter.
    l_pCamera->SetOrientation(AxisRotation(1.0f, 0.0f, 0.0f, l_fQuarter) * l_pCamera->GetOrientation());
    l_pCamera->SetPosition(0.0f, 2.25f, 0.85f);
}

