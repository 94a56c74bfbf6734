// TLumarinPanel: an engine panel of the editor's forms. It owns one engine scene ("scene") and one
// camera ("camera") and renders them into its own target whenever its form asks
// (LumarinAnimate from the form's paint handler); the form puts models into Scene and moves
// Camera. The engine interface is shared by every panel and the area view (one reference each);
// scene, camera and target live as long as the panel, ResetScene replaces only the scene.
// The switches and colours are public settings with their creation values; the background is
// read at every render, the light colours reach the engine only through SetDefaultLight.
#pragma once

#include "qdtoolset/openglpanel.h"

#include <string>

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
    // Runs one engine console line; its answer, empty when it gives none.
    std::string ConsoleCommand(const std::string& a_sLine);

    Scene* GetScene() const { return m_pScene; }
    Camera* GetCamera() const { return m_pCamera; }
    // The engine interface, the scene and the camera belong to the panel for its whole life: these
    // change nothing and say so in an error box ("LumarinPanelError").
    void SetLumarin(CLumarin* a_pLumarin);
    void SetScene(Scene* a_pScene);
    void SetCamera(Camera* a_pCamera);

    bool EnableCull = true;
    bool EnableTextures = true;
    bool EnableLighting = true;
    bool EnableDefaultLighting = true;
    bool EnableFill = true;
    // The scene gets its static partition (32 x 32 cells of 10 units) when it is made.
    bool InitBSP = true;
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
    void MakeScene();

    Scene* m_pScene = nullptr;
    Camera* m_pCamera = nullptr;
    bool m_bRendering = false;
};
