// Camera steering for engine panels. A handler takes over a panel's mouse events while it lives,
// passes each on to the form's own handler it replaced, and gives them back when destroyed.
//
// Both steer an orbit camera: it looks at a target point from a distance, turned by a heading
// about the world's up axis (+Z) and tilted down by a pitch (0 level, 90 straight down).
//   left drag   heading and pitch      wheel   distance (a tenth a notch)
//   right drag  target along the ground (area handler only)
#pragma once

#include <functional>

#include "math3d/vector.h"
#include "qdtoolset/lumarinpanel.h"

class CLumCamera;
class CLumObject;

struct TOrbitCamera {
    Vector m_vTarget{0.0f, 0.0f, 0.0f};
    float m_fHeading = 0.0f;    // degrees
    float m_fPitch = 45.0f;     // degrees, kept within 1 and 89
    float m_fDistance = 10.0f;  // at least 0.5

    // Puts the camera at its place on the orbit, looking at the target.
    void Apply(CLumCamera& r_camera) const;
    // Takes heading, pitch and distance from where the camera stands now, about the target.
    void TakeFrom(const CLumCamera& a_camera);
    void Turn(float a_fHeadingDegrees, float a_fPitchDegrees);
    void Zoom(int a_nWheelDelta);
};

class TLumarinPanelEventHandlerForArea {
public:
    using DrawCallback = std::function<void()>;

    TLumarinPanelEventHandlerForArea(TLumarinPanel* a_pPanel, QWidget* a_pForm, DrawCallback a_draw);
    ~TLumarinPanelEventHandlerForArea();
    TLumarinPanelEventHandlerForArea(const TLumarinPanelEventHandlerForArea&) = delete;
    TLumarinPanelEventHandlerForArea& operator=(const TLumarinPanelEventHandlerForArea&) = delete;

    // Advances the engine clock, renders the panel's scene, calls the draw callback and swaps.
    void Render();
    // Aims the camera at the point from the distance, keeping heading and pitch.
    void LookAt(float a_fX, float a_fY, float a_fZ, float a_fDistance);
    const TOrbitCamera& GetOrbit() const { return m_orbit; }

private:
    TLumarinPanel* m_pPanel;
    QWidget* m_pForm;
    DrawCallback m_draw;
    TOrbitCamera m_orbit;
    TOpenGLPanel::MouseButtonEvent m_savedDown;
    TOpenGLPanel::MouseButtonEvent m_savedUp;
    TOpenGLPanel::MouseMoveEvent m_savedMove;
    TOpenGLPanel::MouseWheelEvent m_savedWheel;
    int m_nLastX = 0;
    int m_nLastY = 0;
};

class TLumarinPanelEventHandlerForObject {
public:
    TLumarinPanelEventHandlerForObject(TLumarinPanel* a_pPanel, QWidget* a_pForm);
    ~TLumarinPanelEventHandlerForObject();
    TLumarinPanelEventHandlerForObject(const TLumarinPanelEventHandlerForObject&) = delete;
    TLumarinPanelEventHandlerForObject& operator=(const TLumarinPanelEventHandlerForObject&) = delete;

    // The model previewed: the camera turns about the middle of its bounding sphere. Null: about the
    // origin.
    void SetModel(CLumObject* a_pModel);
    // After the form placed the camera itself: the orbit continues from there.
    void CameraPlaced();
    // What a paint does: the clock advances and the panel animates, renders and swaps.
    void Render();
    const TOrbitCamera& GetOrbit() const { return m_orbit; }

private:
    TLumarinPanel* m_pPanel;
    QWidget* m_pForm;
    CLumObject* m_pModel = nullptr;
    TOrbitCamera m_orbit;
    TOpenGLPanel::PanelEvent m_savedPaint;
    TOpenGLPanel::MouseButtonEvent m_savedDown;
    TOpenGLPanel::MouseMoveEvent m_savedMove;
    TOpenGLPanel::MouseWheelEvent m_savedWheel;
    int m_nLastX = 0;
    int m_nLastY = 0;
};
