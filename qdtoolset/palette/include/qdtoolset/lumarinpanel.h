// TLumarinPanel: an engine panel of the editor's forms. It owns one engine scene ("scene") and one
// camera ("camera") and renders them into its own target whenever its form asks
// (LumarinAnimate from the form's paint handler); the form puts models into Scene and moves
// Camera. So far it holds the scene, the camera and the render with its switches and colours.
#pragma once

#include "qdtoolset/openglpanel.h"

class Camera;
class Scene;

class TLumarinPanel : public TOpenGLPanel {
public:
    explicit TLumarinPanel(QWidget* a_pOwner, int32_t a_nWidth = 64, int32_t a_nHeight = 64);
    ~TLumarinPanel() override;

    // Advances the scene by the time step and renders it through the camera; ends with
    // SwapBuffers while AutoSwapBuffers is set. A nested call (from an event handled while the
    // panel renders) returns at once.
    void LumarinAnimate(float a_fSeconds);
    // Stores the switch; on: the headlight is switched on anew with the default light and ambient
    // colours; off: it is switched off.
    void SetDefaultLight(bool a_bOn);
    // Replaces the scene by a new empty one, with the camera in it at the origin.
    void ResetScene();
    void CaptureMouse() { grabMouse(); }
    void UncaptureMouse() { releaseMouse(); }

    Scene* GetScene() const { return m_pScene; }
    Camera* GetCamera() const { return m_pCamera; }

    bool EnableCull = true;
    bool EnableTextures = true;
    bool EnableLighting = true;
    bool EnableDefaultLighting = true;
    bool EnableFill = true;
    float DefaultLightRed = 0.7f;
    float DefaultLightGreen = 0.7f;
    float DefaultLightBlue = 0.7f;
    float DefaultAmbientRed = 0.7f;
    float DefaultAmbientGreen = 0.7f;
    float DefaultAmbientBlue = 0.7f;
    float BGRed = 0.0f;
    float BGGreen = 0.0f;
    float BGBlue = 0.0f;
    bool AutoSwapBuffers = true;

private:
    void PlaceCameraInScene();

    Scene* m_pScene = nullptr;
    Camera* m_pCamera = nullptr;
    bool m_bRendering = false;
};
