/*
 * Steers a panel's camera with the mouse, for a view of an area and for a view of one object.
 * TOrbitCamera keeps a target, a distance and angles in degrees; Apply writes them to a camera and
 * TakeFrom reads them back from its position. Both handlers put their own callbacks on the panel,
 * pass events on to the ones they replaced and restore those on destruction. The area handler
 * draws at once, while the object handler asks for a repaint and draws in OnPaint. The callbacks
 * capture this and the destructors use the panel, so the panel must outlive its handler.
 */
#include "qdtoolset/panelhandlers.h"

#include <algorithm>
#include <cmath>

#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/lumobject.h"
#include "math3d/quaternion.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// A drag of 100 pixels turns the view by 50 degrees.
constexpr float kDegreesPerPixel = 0.5f;
constexpr float kGroundUnitsPerPixel = 0.05f;
constexpr float kMinPitch = 1.0f;
// Stays below 90: looking straight down, the look direction has no x or y part from which TakeFrom
// could get the heading.
constexpr float kMaxPitch = 89.0f;
// Above zero, because zooming multiplies the distance and could never leave 0 again.
constexpr float kMinDistance = 0.5f;

float Radians(float a_fDegrees)
{
    return a_fDegrees * kPi / 180.0f;
}

// The camera looks along its local -Z with +Y up: a quarter turn about X less the pitch makes it
// look level along +Y with +Z up, then the heading turns it about Z.
Quaternion OrbitOrientation(float a_fHeading, float a_fPitch)
{
    // A quaternion holds half the angle. Pitch 30 means a tilt of 60 degrees, so 30 goes into the
    // sine and cosine.
    const float l_fTilt = Radians(90.0f - a_fPitch) * 0.5f;
    const float l_fTurn = Radians(a_fHeading) * 0.5f;
    const Quaternion l_tilt{std::cos(l_fTilt), std::sin(l_fTilt), 0.0f, 0.0f};
    const Quaternion l_turn{std::cos(l_fTurn), 0.0f, 0.0f, std::sin(l_fTurn)};
    // The order matters: the tilt is applied first, then the turn about the upright axis. Swapped,
    // the view would lean sideways as the heading changes.
    return NormalizeQuaternion(l_turn * l_tilt);
}

}  // namespace

void TOrbitCamera::Apply(CLumCamera& r_camera) const
{
    const Quaternion l_orientation = OrbitOrientation(m_fHeading, m_fPitch);
    const Vector l_vLook = RotateVectorByQuaternion(l_orientation, Vector{0.0f, 0.0f, -1.0f});
    r_camera.SetOrientation(l_orientation);
    // The camera sits m_fDistance behind the target along the look direction. With heading 0,
    // pitch 30 and distance 10 the look is about (0, 0.87, -0.5), which puts the camera 8.7 back
    // in y and 5 up.
    r_camera.SetPosition(m_vTarget.x - l_vLook.x * m_fDistance, m_vTarget.y - l_vLook.y * m_fDistance,
                         m_vTarget.z - l_vLook.z * m_fDistance);
}

// Uses the camera's position and m_vTarget, which must be set before, and ignores the camera's
// orientation. The next Apply therefore turns the camera towards the target.
void TOrbitCamera::TakeFrom(const CLumCamera& a_camera)
{
    const Vector l_vPosition = a_camera.GetPosition();
    const Vector l_vOffset{l_vPosition.x - m_vTarget.x, l_vPosition.y - m_vTarget.y, l_vPosition.z - m_vTarget.z};
    const float l_fLength = l_vOffset.Magnitude();
    // A camera on the target gives no direction and would cause a division by zero, so the old
    // values stay.
    if (l_fLength < 1e-6f) {
        return;
    }
    m_fDistance = std::max(kMinDistance, l_fLength);
    // The look direction is the way from the camera to the target.
    const Vector l_vLook{-l_vOffset.x / l_fLength, -l_vOffset.y / l_fLength, -l_vOffset.z / l_fLength};
    // The inner clamp keeps a rounding error from pushing asin out of its range into NaN. The
    // outer one lifts a camera that is level with the target or below it to pitch 1.
    m_fPitch = std::clamp(std::asin(std::clamp(-l_vLook.z, -1.0f, 1.0f)) * 180.0f / kPi, kMinPitch, kMaxPitch);
    // At heading h the look has x and y in the ratio -sin h to cos h, hence the minus sign and the
    // order of the arguments.
    m_fHeading = std::atan2(-l_vLook.x, l_vLook.y) * 180.0f / kPi;
}

void TOrbitCamera::Turn(float a_fHeadingDegrees, float a_fPitchDegrees)
{
    // fmod keeps the sign, so the heading lies between -360 and 360: 350 + 20 gives 10, and -350 -
    // 20 gives -10.
    m_fHeading = std::fmod(m_fHeading + a_fHeadingDegrees, 360.0f);
    m_fPitch = std::clamp(m_fPitch + a_fPitchDegrees, kMinPitch, kMaxPitch);
}

void TOrbitCamera::Zoom(int a_nWheelDelta)
{
    const float l_fNotches = static_cast<float>(a_nWheelDelta) / 120.0f;
    // A wheel notch is 120 units. From distance 10, one notch in gives 9 and one out about 11.1,
    // so equal steps in and out cancel unless the minimum cuts in.
    m_fDistance = std::max(kMinDistance, m_fDistance * std::pow(0.9f, l_fNotches));
}

TLumarinPanelEventHandlerForArea::TLumarinPanelEventHandlerForArea(TLumarinPanel* a_pPanel, QWidget* a_pForm,
                                                                   DrawCallback a_draw)
    : m_pPanel(a_pPanel), m_pForm(a_pForm), m_draw(std::move(a_draw))
{
    // Saved before they are replaced below, both to pass events on and to restore them in the
    // destructor.
    m_savedDown = m_pPanel->OnMouseDown;
    m_savedUp = m_pPanel->OnMouseUp;
    m_savedMove = m_pPanel->OnMouseMove;
    m_savedWheel = m_pPanel->OnMouseWheel;
    if (m_pPanel->GetCamera() != nullptr) {
        m_orbit.TakeFrom(*m_pPanel->GetCamera());
    }
    m_pPanel->OnMouseDown = [this](TOpenGLPanel& r_panel, Qt::MouseButton a_button, Qt::KeyboardModifiers a_mods,
                                   int a_nX, int a_nY) {
        // Remembered so that the first move after the press is measured from here.
        m_nLastX = a_nX;
        m_nLastY = a_nY;
        if (m_savedDown) {
            m_savedDown(r_panel, a_button, a_mods, a_nX, a_nY);
        }
    };
    m_pPanel->OnMouseUp = [this](TOpenGLPanel& r_panel, Qt::MouseButton a_button, Qt::KeyboardModifiers a_mods,
                                 int a_nX, int a_nY) {
        if (m_savedUp) {
            m_savedUp(r_panel, a_button, a_mods, a_nX, a_nY);
        }
    };
    m_pPanel->OnMouseMove = [this](TOpenGLPanel& r_panel, Qt::MouseButtons a_buttons, Qt::KeyboardModifiers a_mods,
                                   int a_nX, int a_nY) {
        const int l_nDx = a_nX - m_nLastX;
        const int l_nDy = a_nY - m_nLastY;
        // Updated on every move, with or without a button, so a drag never starts with a stale
        // distance.
        m_nLastX = a_nX;
        m_nLastY = a_nY;
        bool l_bMoved = false;
        if (a_buttons & Qt::LeftButton) {
            // Moving 20 pixels in x and 10 in y changes the heading by -10 degrees and the pitch
            // by +5. With both buttons down, turning wins over dragging the ground.
            m_orbit.Turn(-l_nDx * kDegreesPerPixel, l_nDy * kDegreesPerPixel);
            l_bMoved = true;
        } else if (a_buttons & Qt::RightButton) {
            // Dragging pulls the ground along under the mouse, in the camera's heading.
            const float l_fHeading = Radians(m_orbit.m_fHeading);
            const float l_fRight = -l_nDx * kGroundUnitsPerPixel;
            const float l_fForward = l_nDy * kGroundUnitsPerPixel;
            // Turns the shift by the heading; the target's height stays. Moving 20 pixels in x
            // gives l_fRight = -1, which takes 1 from x at heading 0 and 1 from y at heading 90.
            m_orbit.m_vTarget.x += l_fRight * std::cos(l_fHeading) - l_fForward * std::sin(l_fHeading);
            m_orbit.m_vTarget.y += l_fRight * std::sin(l_fHeading) + l_fForward * std::cos(l_fHeading);
            l_bMoved = true;
        }
        // The replaced handler runs before the draw, so the frame already shows what it changed.
        if (m_savedMove) {
            m_savedMove(r_panel, a_buttons, a_mods, a_nX, a_nY);
        }
        if (l_bMoved && m_pPanel->GetCamera() != nullptr) {
            m_orbit.Apply(*m_pPanel->GetCamera());
            Render();
        }
    };
    m_pPanel->OnMouseWheel = [this](TOpenGLPanel& r_panel, int a_nDelta, int a_nX, int a_nY) {
        m_orbit.Zoom(a_nDelta);
        if (m_savedWheel) {
            m_savedWheel(r_panel, a_nDelta, a_nX, a_nY);
        }
        if (m_pPanel->GetCamera() != nullptr) {
            m_orbit.Apply(*m_pPanel->GetCamera());
            Render();
        }
    };
}

TLumarinPanelEventHandlerForArea::~TLumarinPanelEventHandlerForArea()
{
    // Handlers stacked on one panel must be destroyed in reverse order of creation, otherwise this
    // puts back callbacks of a handler that is gone.
    m_pPanel->OnMouseDown = m_savedDown;
    m_pPanel->OnMouseUp = m_savedUp;
    m_pPanel->OnMouseMove = m_savedMove;
    m_pPanel->OnMouseWheel = m_savedWheel;
}

void TLumarinPanelEventHandlerForArea::Render()
{
    // Must come before GetFrameTime() below, so that the animation advances by the time of this
    // frame.
    UpdateEngineClock();
    const bool l_bAutoSwap = m_pPanel->AutoSwapBuffers;
    // Automatic swapping is off during the animation so that m_draw can add to the finished scene
    // before the single swap at the end. The panel's own setting is put back afterwards.
    m_pPanel->AutoSwapBuffers = false;
    m_pPanel->LumarinAnimate(GetFrameTime());
    m_pPanel->AutoSwapBuffers = l_bAutoSwap;
    if (m_draw && m_pPanel->MakeCurrent()) {
        m_draw();
    }
    // Runs even when nothing extra was drawn, since the animation step didn't swap.
    m_pPanel->SwapBuffers();
}

void TLumarinPanelEventHandlerForArea::LookAt(float a_fX, float a_fY, float a_fZ, float a_fDistance)
{
    m_orbit.m_vTarget = Vector{a_fX, a_fY, a_fZ};
    // Heading and pitch are kept, so the view moves to the new point from the same side. Nothing
    // is drawn here.
    m_orbit.m_fDistance = std::max(kMinDistance, a_fDistance);
    if (m_pPanel->GetCamera() != nullptr) {
        m_orbit.Apply(*m_pPanel->GetCamera());
    }
}

TLumarinPanelEventHandlerForObject::TLumarinPanelEventHandlerForObject(TLumarinPanel* a_pPanel, QWidget* a_pForm)
    : m_pPanel(a_pPanel), m_pForm(a_pForm)
{
    m_savedPaint = m_pPanel->OnPaint;
    m_savedDown = m_pPanel->OnMouseDown;
    m_savedMove = m_pPanel->OnMouseMove;
    m_savedWheel = m_pPanel->OnMouseWheel;
    m_pPanel->OnPaint = [this](TOpenGLPanel& r_panel) {
        // The scene is drawn before the replaced paint handler runs.
        Render();
        if (m_savedPaint) {
            m_savedPaint(r_panel);
        }
    };
    m_pPanel->OnMouseDown = [this](TOpenGLPanel& r_panel, Qt::MouseButton a_button, Qt::KeyboardModifiers a_mods,
                                   int a_nX, int a_nY) {
        m_nLastX = a_nX;
        m_nLastY = a_nY;
        if (m_savedDown) {
            m_savedDown(r_panel, a_button, a_mods, a_nX, a_nY);
        }
    };
    m_pPanel->OnMouseMove = [this](TOpenGLPanel& r_panel, Qt::MouseButtons a_buttons, Qt::KeyboardModifiers a_mods,
                                   int a_nX, int a_nY) {
        const int l_nDx = a_nX - m_nLastX;
        const int l_nDy = a_nY - m_nLastY;
        m_nLastX = a_nX;
        m_nLastY = a_nY;
        if ((a_buttons & Qt::LeftButton) && m_pPanel->GetCamera() != nullptr) {
            m_orbit.Turn(-l_nDx * kDegreesPerPixel, l_nDy * kDegreesPerPixel);
            m_orbit.Apply(*m_pPanel->GetCamera());
            // Requests a repaint instead of drawing here, so Qt can merge several quick moves into
            // one frame.
            m_pPanel->update();
        }
        if (m_savedMove) {
            m_savedMove(r_panel, a_buttons, a_mods, a_nX, a_nY);
        }
    };
    m_pPanel->OnMouseWheel = [this](TOpenGLPanel& r_panel, int a_nDelta, int a_nX, int a_nY) {
        // Without a camera the zoom is dropped here, while the area handler still changes its
        // stored distance.
        if (m_pPanel->GetCamera() != nullptr) {
            m_orbit.Zoom(a_nDelta);
            m_orbit.Apply(*m_pPanel->GetCamera());
            m_pPanel->update();
        }
        if (m_savedWheel) {
            m_savedWheel(r_panel, a_nDelta, a_nX, a_nY);
        }
    };
}

TLumarinPanelEventHandlerForObject::~TLumarinPanelEventHandlerForObject()
{
    m_pPanel->OnPaint = m_savedPaint;
    m_pPanel->OnMouseDown = m_savedDown;
    m_pPanel->OnMouseMove = m_savedMove;
    m_pPanel->OnMouseWheel = m_savedWheel;
}

void TLumarinPanelEventHandlerForObject::SetModel(CLumObject* a_pModel)
{
    m_pModel = a_pModel;
    // Without a model the camera turns about the origin.
    m_orbit.m_vTarget = Vector{0.0f, 0.0f, 0.0f};
    if (a_pModel != nullptr) {
        // The camera turns about the middle of the model, not about its feet.
        Vector l_vCentre{0.0f, 0.0f, 0.0f};
        float l_fRadius = 0.0f;
        a_pModel->UpdateAndGetSphere(l_vCentre, l_fRadius);
        const Vector l_vPosition = a_pModel->GetPosition();
        // The sphere's centre is taken as an offset from the model's position: a model at (10, 0,
        // 0) with centre (0, 0, 1) gives the target (10, 0, 1).
        m_orbit.m_vTarget =
            Vector{l_vPosition.x + l_vCentre.x, l_vPosition.y + l_vCentre.y, l_vPosition.z + l_vCentre.z};
    }
    if (m_pPanel->GetCamera() != nullptr) {
        // The target has moved, so distance and angles are worked out anew from where the camera
        // stands. The camera itself stays put until the next drag or wheel step.
        m_orbit.TakeFrom(*m_pPanel->GetCamera());
    }
}

// To be called after other code has moved the camera; otherwise the next drag would throw it back
// to the old orbit.
void TLumarinPanelEventHandlerForObject::CameraPlaced()
{
    if (m_pPanel->GetCamera() != nullptr) {
        m_orbit.TakeFrom(*m_pPanel->GetCamera());
    }
}

void TLumarinPanelEventHandlerForObject::Render()
{
    UpdateEngineClock();
    const bool l_bAutoSwap = m_pPanel->AutoSwapBuffers;
    // Nothing is drawn on top here, so the animation step may swap by itself, whatever the panel's
    // own setting, which is restored after it.
    m_pPanel->AutoSwapBuffers = true;
    m_pPanel->LumarinAnimate(GetFrameTime());
    m_pPanel->AutoSwapBuffers = l_bAutoSwap;
}
