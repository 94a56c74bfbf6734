// The area view's camera: the mouse drag, the numeric pad, the wheel and the camera pane's held
// buttons, one step per painted frame; and the display switches of the Scene menu.
#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lumarin/camera.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lightmanager.h"
#include "lumarin/scene.h"
#include "lumarin/shadow.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "platform/gldispatch.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"

namespace areacamera_cpp {

constexpr int kKeySpace = 32;
constexpr float kMinDistance = 3.0f;
constexpr float kMaxDistance = 450.0f;

// Fade modes of the scene's tile geometry.
constexpr int32_t kFadeNever = 2;
constexpr int32_t kFadeAlways = 4;

// The pane's buttons and the value each holds while pressed.
struct PaneButton {
    const char* m_pName;
    uint8_t m_nValue;
};
constexpr PaneButton kPaneButtons[] = {
    {"bPanLeft", 1},        {"bPanRight", 2},     {"bPanForward", 3},
    {"bPanBackwards", 4},   {"bRotateClockwise", 5}, {"bRotateCounterClockwise", 6},
    {"bPitchUp", 7},        {"bPitchDown", 8},    {"bZoomIn", 9},
    {"bZoomOut", 10},       {"bGobRotateClockwise", 11}, {"bGobRotateCounter", 12},
};

Vector Axis(const Quaternion& a_q, float x, float y, float z)
{
    return RotateVectorByQuaternion(a_q, Vector{x, y, z});
}

TQDTOptions* Options(TQDTOptions* a_pPreferences)
{
    return a_pPreferences != nullptr ? a_pPreferences : g_pQDTOptions;
}

void Tick(TfrmFrame* a_pFrame, const char* a_pName, bool a_bOn)
{
    if (a_pFrame == nullptr) {
        return;
    }
    if (QAction* l_pItem = a_pFrame->Action(a_pName)) {
        l_pItem->setChecked(a_bOn);
    }
}

void Press(TfrmFrame* a_pFrame, const char* a_pName, bool a_bDown)
{
    if (a_pFrame == nullptr) {
        return;
    }
    if (auto* l_pButton = qobject_cast<QToolButton*>(a_pFrame->Control(a_pName))) {
        l_pButton->setChecked(a_bDown);
    }
}

// The view's own Scene menu item of a caption.
void TickOwn(QMenu* a_pMenu, const QString& a_sCaption, bool a_bOn)
{
    if (a_pMenu == nullptr) {
        return;
    }
    for (QAction* l_pItem : a_pMenu->findChildren<QAction*>()) {
        if (l_pItem->text() == a_sCaption) {
            l_pItem->setChecked(a_bOn);
        }
    }
}

// Delivers the pane buttons' keys and mouse buttons, their loss of focus and the pane's hiding,
// and the panel's wheel, to the view.
class CameraPaneFilter : public QObject {
public:
    explicit CameraPaneFilter(TfrmViewerArea* a_pView) : QObject(a_pView), m_pView(a_pView)
    {
        // The view deletes its filter by this name first thing when it closes.
        setObjectName(QStringLiteral("qdvCameraPaneFilter"));
    }

    bool eventFilter(QObject* a_pObject, QEvent* a_pEvent) override
    {
        const QVariant l_value = a_pObject->property("qdvCameraButton");
        const uint8_t l_nButton = l_value.isValid() ? static_cast<uint8_t>(l_value.toInt()) : 0;
        switch (a_pEvent->type()) {
        case QEvent::KeyPress:
            if (l_nButton != 0) {
                auto* l_pKey = static_cast<QKeyEvent*>(a_pEvent);
                if (!l_pKey->isAutoRepeat()) {
                    m_pView->CameraButtonKeyDown(l_nButton, l_pKey->key() == Qt::Key_Space ? kKeySpace : l_pKey->key());
                }
                return l_pKey->key() == Qt::Key_Space;
            }
            break;
        case QEvent::KeyRelease:
            if (l_nButton != 0) {
                auto* l_pKey = static_cast<QKeyEvent*>(a_pEvent);
                if (!l_pKey->isAutoRepeat()) {
                    m_pView->bKeyUp(l_pKey->key() == Qt::Key_Space ? kKeySpace : l_pKey->key());
                }
                return l_pKey->key() == Qt::Key_Space;
            }
            break;
        case QEvent::MouseButtonPress:
            if (l_nButton != 0) {
                m_pView->CameraButtonMouseDown(l_nButton, static_cast<QMouseEvent*>(a_pEvent)->button());
            }
            break;
        case QEvent::MouseButtonRelease:
            // A release ends the hold wherever the pointer is: the button keeps the mouse grab of
            // its press, so a release off it arrives here too.
            if (l_nButton != 0) {
                m_pView->bMouseUp(static_cast<QMouseEvent*>(a_pEvent)->button());
            }
            break;
        case QEvent::FocusOut:
        case QEvent::Hide:
            if (l_nButton != 0 || a_pObject == m_pView || a_pObject == m_pView->pCameraControls) {
                if (l_nButton == 0 || m_pView->HeldCameraButton == l_nButton) {
                    m_pView->HeldCameraButton = 0;
                }
            }
            break;
        case QEvent::Wheel:
            if (a_pObject == m_pView->GLPanel) {
                auto* l_pWheel = static_cast<QWheelEvent*>(a_pEvent);
                bool l_bHandled = false;
                const QPoint l_pos = l_pWheel->position().toPoint();
                if (l_pWheel->angleDelta().y() > 0) {
                    m_pView->ViewWheelUp(m_pView, l_pWheel->modifiers(), l_bHandled, l_pos);
                } else if (l_pWheel->angleDelta().y() < 0) {
                    m_pView->ViewWheelDown(m_pView, l_pWheel->modifiers(), l_bHandled, l_pos);
                }
                return l_bHandled;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    TfrmViewerArea* m_pView;
};

}  // namespace areacamera_cpp

bool TfrmViewerArea::IsObjectMode(uint8_t a_nMode)
{
    return a_nMode == SelectObjects || a_nMode == SelectObjectsDrag || a_nMode == MoveObjects ||
           a_nMode == PlaceObject || a_nMode == PasteObjects;
}

void TfrmViewerArea::InstallCameraPane()
{
    using namespace areacamera_cpp;
    auto* l_pFilter = new CameraPaneFilter(this);
    for (const PaneButton& r_button : kPaneButtons) {
        if (QWidget* l_pButton = pCameraControls->findChild<QWidget*>(QString::fromLatin1(r_button.m_pName))) {
            l_pButton->setProperty("qdvCameraButton", static_cast<int>(r_button.m_nValue));
            l_pButton->setFocusPolicy(Qt::StrongFocus);
            l_pButton->installEventFilter(l_pFilter);
        }
    }
    if (auto* l_pRandom = pCameraControls->findChild<QToolButton*>(QStringLiteral("bGobRotateRandom"))) {
        QObject::connect(l_pRandom, &QToolButton::clicked, this, [this] { bGobRotateRandomClick(); });
    }
    pCameraControls->installEventFilter(l_pFilter);
    installEventFilter(l_pFilter);
    GLPanel->installEventFilter(l_pFilter);
}

void TfrmViewerArea::CameraDragMove(int a_nX, int a_nY)
{
    CursorPoint = GroundPlanePoint(a_nX, a_nY);
    const int l_nHeight = GLPanel != nullptr ? GLPanel->height() : 0;
    if (LeftDown) {
        DragPan(a_nX, l_nHeight - a_nY, CursorPoint.x, CursorPoint.y);
    } else if (RightDown || MiddleDown) {
        DragOrbit(a_nX, a_nY);
    }
}

void TfrmViewerArea::DragPan(int /*a_nX*/, int /*a_nFlippedY*/, float a_fGroundX, float a_fGroundY)
{
    if (ViewCamera == nullptr) {
        return;
    }
    // The ground that lay under the previous mouse position comes under the current one.
    const Vector l_vPrevious = GroundPlanePoint(LastMouseX, LastMouseY);
    const Vector l_vShift{l_vPrevious.x - a_fGroundX, l_vPrevious.y - a_fGroundY, 0.0f};
    CameraTarget += l_vShift;
    const Vector l_vPosition = ViewCamera->GetPosition() + l_vShift;
    ViewCamera->SetPosition(l_vPosition.x, l_vPosition.y, l_vPosition.z);
}

void TfrmViewerArea::DragOrbit(int a_nX, int a_nY)
{
    if (a_nX > LastMouseX) {
        CameraTurn(0, -1);
    } else if (a_nX < LastMouseX) {
        CameraTurn(0, 1);
    }
    if (a_nY < LastMouseY) {
        CameraTurn(1, 0);
    } else if (a_nY > LastMouseY) {
        CameraTurn(-1, 0);
    }
}

void TfrmViewerArea::CameraTurn(int a_nPitchSteps, int a_nYawSteps)
{
    CameraYaw += static_cast<float>(a_nYawSteps) * RotateSpeed;
    CameraPitch += static_cast<float>(a_nPitchSteps) * RotateSpeed;
    if (CameraYaw < -360.0f) {
        CameraYaw += 360.0f;
    } else if (CameraYaw > 360.0f) {
        CameraYaw -= 360.0f;
    }
    CameraPitch = std::clamp(CameraPitch, 0.0f, 90.0f);
    if (ViewCamera == nullptr) {
        return;
    }
    ViewCamera->SetOrientation(EulerToQuaternion(CameraYaw, CameraPitch, 0.0f));
    const Vector l_vBack = areacamera_cpp::Axis(ViewCamera->GetOrientation(), 0.0f, 0.0f, 1.0f);
    const Vector l_vPosition = CameraTarget + l_vBack * CameraDistance;
    ViewCamera->SetPosition(l_vPosition.x, l_vPosition.y, l_vPosition.z);
}

void TfrmViewerArea::PanForward(bool a_bBackward)
{
    if (ViewCamera == nullptr) {
        return;
    }
    const Quaternion l_q = ViewCamera->GetOrientation();
    const Vector A = areacamera_cpp::Axis(l_q, 0.0f, 1.0f, 0.0f);
    const Vector B = areacamera_cpp::Axis(l_q, 0.0f, 0.0f, -1.0f);
    // Looking down, the camera's up axis points forward over the ground; looking level, its view
    // axis does: whichever leans further that way.
    const Vector l_vDirection{std::fabs(B.x) < std::fabs(A.x) ? A.x : B.x, std::fabs(B.y) < std::fabs(A.y) ? A.y : B.y,
                              0.0f};
    Vector l_vShift = l_vDirection * (MoveSpeed * CameraDistance * 0.1f);
    if (a_bBackward) {
        l_vShift = l_vShift * -1.0f;
    }
    CameraTarget += l_vShift;
    const Vector l_vPosition = ViewCamera->GetPosition() + l_vShift;
    ViewCamera->SetPosition(l_vPosition.x, l_vPosition.y, l_vPosition.z);
}

void TfrmViewerArea::PanSideways(bool a_bRight)
{
    if (ViewCamera == nullptr) {
        return;
    }
    const Vector l_vX = areacamera_cpp::Axis(ViewCamera->GetOrientation(), 1.0f, 0.0f, 0.0f);
    Vector l_vShift = Vector{-l_vX.x, -l_vX.y, 0.0f} * (MoveSpeed * CameraDistance * 0.1f);
    if (a_bRight) {
        l_vShift = l_vShift * -1.0f;
    }
    CameraTarget += l_vShift;
    const Vector l_vPosition = ViewCamera->GetPosition() + l_vShift;
    ViewCamera->SetPosition(l_vPosition.x, l_vPosition.y, l_vPosition.z);
}

void TfrmViewerArea::ZoomStep(bool a_bIn)
{
    if (ViewCamera == nullptr) {
        return;
    }
    const Vector P = ViewCamera->GetPosition();
    Vector T{0.0f, 0.0f, 0.0f};
    int l_nAnswer = CHitInfo::kResultNothing;
    if (HitInfo) {
        HitInfo->Set(0, kHitSurfacesButTriggers, 0);
    }
    if (GLPanel != nullptr) {
        l_nAnswer = ViewCamera->Pick(GLPanel->width() / 2, GLPanel->height() / 2, &T, HitInfo.get());
    }
    if (l_nAnswer == CHitInfo::kResultNothing) {
        // Where the view axis meets the ground plane; the eye itself when it runs level.
        const Vector l_vForward = areacamera_cpp::Axis(ViewCamera->GetOrientation(), 0.0f, 0.0f, -1.0f);
        const float l_fT = l_vForward.z != 0.0f ? -P.z / l_vForward.z : 0.0f;
        T = P + l_vForward * l_fT;
    }
    const Vector l_vToGround = T - P;
    ZoomSpeed = std::sqrt(l_vToGround.x * l_vToGround.x + l_vToGround.y * l_vToGround.y +
                          l_vToGround.z * l_vToGround.z) *
                0.05f;
    CameraDistance += a_bIn ? -ZoomSpeed : ZoomSpeed;
    // Whatever the step, the camera stays in front of its target and within the far range.
    CameraDistance = std::clamp(CameraDistance, areacamera_cpp::kMinDistance, areacamera_cpp::kMaxDistance);
    const Vector l_vBack = areacamera_cpp::Axis(ViewCamera->GetOrientation(), 0.0f, 0.0f, 1.0f);
    const Vector l_vPosition = CameraTarget + l_vBack * CameraDistance;
    ViewCamera->SetPosition(l_vPosition.x, l_vPosition.y, l_vPosition.z);
}

void TfrmViewerArea::RecentreCamera()
{
    if (ViewCamera == nullptr) {
        return;
    }
    Vector l_vHit{0.0f, 0.0f, 0.0f};
    if (HitInfo) {
        HitInfo->Set(0, kHitSurfacesButTriggers, 0);
    }
    const int l_nAnswer = GLPanel != nullptr
                              ? ViewCamera->Pick(GLPanel->width() / 2, GLPanel->height() / 2, &l_vHit, HitInfo.get())
                              : CHitInfo::kResultNothing;
    CameraTarget = l_nAnswer != CHitInfo::kResultNothing ? l_vHit : Vector{0.0f, 0.0f, 0.0f};
    CameraDistance = 50.0f;
    ViewCamera->SetOrientation(EulerToQuaternion(0.0f, 0.0f, 0.0f));
    CameraYaw = CameraPitch = 0.0f;
    const Vector l_vBack = areacamera_cpp::Axis(ViewCamera->GetOrientation(), 0.0f, 0.0f, 1.0f);
    const Vector l_vPosition = CameraTarget + l_vBack * 50.0f;
    ViewCamera->SetPosition(l_vPosition.x, l_vPosition.y, l_vPosition.z);
}

bool TfrmViewerArea::CameraKey(int a_nKey)
{
    switch (a_nKey) {
    case 100:
        PanSideways(false);
        return true;
    case 102:
        PanSideways(true);
        return true;
    case 104:
        PanForward(false);
        return true;
    case 98:
        PanForward(true);
        return true;
    case 103:
        CameraTurn(0, 1);
        return true;
    case 105:
        CameraTurn(0, -1);
        return true;
    case 97:
        CameraTurn(-1, 0);
        return true;
    case 99:
        CameraTurn(1, 0);
        return true;
    case 101:
        RecentreCamera();
        return true;
    case 107:
        ZoomStep(true);
        return true;
    case 109:
        ZoomStep(false);
        return true;
    default:
        return false;
    }
}

void TfrmViewerArea::ViewWheelDown(QObject*, Qt::KeyboardModifiers, bool& r_bHandled, QPoint)
{
    ZoomStep(false);
    r_bHandled = true;
}

void TfrmViewerArea::ViewWheelUp(QObject*, Qt::KeyboardModifiers, bool& r_bHandled, QPoint)
{
    ZoomStep(true);
    r_bHandled = true;
}

void TfrmViewerArea::CameraButtonKeyDown(uint8_t a_nButton, int a_nKey)
{
    if (a_nKey != areacamera_cpp::kKeySpace) {
        return;
    }
    if ((a_nButton == 11 || a_nButton == 12) && EditMode != SelectObjects) {
        return;
    }
    HeldCameraButton = a_nButton;
}

void TfrmViewerArea::CameraButtonMouseDown(uint8_t a_nButton, Qt::MouseButton a_button)
{
    if (a_button != Qt::LeftButton) {
        return;
    }
    if ((a_nButton == 11 || a_nButton == 12) && EditMode != SelectObjects) {
        return;
    }
    HeldCameraButton = a_nButton;
}

void TfrmViewerArea::bKeyUp(int a_nKey)
{
    if (a_nKey == areacamera_cpp::kKeySpace) {
        HeldCameraButton = 0;
    }
}

void TfrmViewerArea::bMouseUp(Qt::MouseButton a_button)
{
    if (a_button == Qt::LeftButton) {
        HeldCameraButton = 0;
    }
}

void TfrmViewerArea::StepHeldCameraButton()
{
    switch (HeldCameraButton) {
    case 1:
        PanSideways(false);
        break;
    case 2:
        PanSideways(true);
        break;
    case 3:
        PanForward(false);
        break;
    case 4:
        PanForward(true);
        break;
    case 5:
        CameraTurn(0, 1);
        break;
    case 6:
        CameraTurn(0, -1);
        break;
    case 7:
        CameraTurn(-1, 0);
        break;
    case 8:
        CameraTurn(1, 0);
        break;
    case 9:
        ZoomStep(true);
        break;
    case 10:
        ZoomStep(false);
        break;
    case 11:
    case 12:
        // The selection turns only while it can be chosen.
        if (EditMode == SelectObjects) {
            RotateSelection(HeldCameraButton == 12 ? 1 : 0, 128);
        }
        break;
    default:
        break;
    }
}

void TfrmViewerArea::miFadeGeometryNeverClick()
{
    if (MainScene == nullptr) {
        return;
    }
    MainScene->SetFadeMode(areacamera_cpp::kFadeNever);
    areacamera_cpp::Tick(Frame, "miFadeGeometryNever", true);
    areacamera_cpp::Tick(Frame, "miFadeGeometryObjectModeOnly", false);
    areacamera_cpp::Tick(Frame, "miFadeGeometryAlways", false);
    if (TQDTOptions* l_pOptions = areacamera_cpp::Options(Preferences)) {
        l_pOptions->FadeGeometry = 0;
    }
}

void TfrmViewerArea::miFadeGeometryObjectModeOnlyClick()
{
    if (MainScene == nullptr) {
        return;
    }
    MainScene->SetFadeMode(IsObjectMode(EditMode) ? areacamera_cpp::kFadeAlways : areacamera_cpp::kFadeNever);
    areacamera_cpp::Tick(Frame, "miFadeGeometryNever", false);
    areacamera_cpp::Tick(Frame, "miFadeGeometryObjectModeOnly", true);
    areacamera_cpp::Tick(Frame, "miFadeGeometryAlways", false);
    if (TQDTOptions* l_pOptions = areacamera_cpp::Options(Preferences)) {
        l_pOptions->FadeGeometry = 1;
    }
}

void TfrmViewerArea::miFadeGeometryAlwaysClick()
{
    if (MainScene == nullptr) {
        return;
    }
    MainScene->SetFadeMode(areacamera_cpp::kFadeAlways);
    areacamera_cpp::Tick(Frame, "miFadeGeometryNever", false);
    areacamera_cpp::Tick(Frame, "miFadeGeometryObjectModeOnly", false);
    areacamera_cpp::Tick(Frame, "miFadeGeometryAlways", true);
    if (TQDTOptions* l_pOptions = areacamera_cpp::Options(Preferences)) {
        l_pOptions->FadeGeometry = 2;
    }
}

void TfrmViewerArea::miDisplayGridClick()
{
    TQDTOptions* l_pOptions = areacamera_cpp::Options(Preferences);
    const bool l_bOn = !(l_pOptions != nullptr && l_pOptions->DisplayGrid != 0);
    areacamera_cpp::Tick(Frame, "miDisplayGrid", l_bOn);
    areacamera_cpp::TickOwn(miScene, QStringLiteral("Display Grid"), l_bOn);
    if (l_pOptions != nullptr) {
        l_pOptions->DisplayGrid = l_bOn ? 1 : 0;
    }
}

void TfrmViewerArea::SetShadowsShown(bool a_bOn)
{
    areacamera_cpp::Tick(Frame, "miDisplayShadows", a_bOn);
    areacamera_cpp::Press(Frame, "tbDisplayShadows", a_bOn);
    areacamera_cpp::TickOwn(miScene, QStringLiteral("Display &Shadows"), a_bOn);
    if (TQDTOptions* l_pOptions = areacamera_cpp::Options(Preferences)) {
        l_pOptions->DisplayShadows = a_bOn ? 1 : 0;
    }
}

void TfrmViewerArea::miDisplayShadowsClick()
{
    const TQDTOptions* l_pOptions = areacamera_cpp::Options(Preferences);
    if (l_pOptions != nullptr && l_pOptions->DisplayShadows != 0) {
        SetShadowsShown(false);
        ShadowsOff();
        return;
    }
    SetShadowsShown(true);
    ShadowsOn();
    // The static lighting holds the projected shadows: it is built once, by the first switch-on or
    // by Refresh.
    if (!ShadowsPrepared) {
        if (MainScene != nullptr) {
            MainScene->RebuildStaticLighting();
        }
        ShadowsPrepared = true;
    }
}

void TfrmViewerArea::miUseAreaLightingClick()
{
    TQDTOptions* l_pOptions = areacamera_cpp::Options(Preferences);
    const bool l_bOn = !(l_pOptions != nullptr && l_pOptions->UseAreaLighting != 0);
    areacamera_cpp::Tick(Frame, "miUseAreaLighting", l_bOn);
    areacamera_cpp::Press(Frame, "tbUseAreaLighting", l_bOn);
    areacamera_cpp::TickOwn(miScene, QStringLiteral("Use Area &Lighting"), l_bOn);
    if (l_pOptions != nullptr) {
        l_pOptions->UseAreaLighting = l_bOn ? 1 : 0;
    }
    // Light 0 is the head light: the state lives in the panel's context.
    if (GLView != nullptr) {
        GLView->MakeCurrent();
    }
    l_bOn ? DisableLight0() : EnableLight0();
}

void TfrmViewerArea::GLPanelResize()
{
    if (ViewCamera == nullptr || GLPanel == nullptr) {
        return;
    }
    const int l_nWidth = GLPanel->width();
    const int l_nHeight = GLPanel->height();
    if (GLView != nullptr && GLView->MakeCurrent()) {
        qdv::gl::GL().glViewport(0, 0, l_nWidth, l_nHeight);
    }
    ViewCamera->SetViewport(0, 0, l_nWidth, l_nHeight);
}
