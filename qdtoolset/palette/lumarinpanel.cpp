#include "qdtoolset/lumarinpanel.h"

#include "lumarin/camera.h"
#include "lumarin/lightmanager.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"

namespace {

constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 350.0f;

}  // namespace

TLumarinPanel::TLumarinPanel(QWidget* a_pOwner, int32_t a_nWidth, int32_t a_nHeight)
    : TOpenGLPanel(a_pOwner, a_nWidth, a_nHeight)
{
    m_pScene = NewScene("scene");
    m_pCamera = NewCamera("camera");
    m_pCamera->SetNearFar(kNearPlane, kFarPlane);
    if (!MakeCurrent()) {
        return;
    }
    PlaceCameraInScene();
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glViewport(0, 0, a_nWidth, a_nHeight);
    m_pCamera->SetViewport(0, 0, a_nWidth, a_nHeight);
    SetDefaultLight(EnableDefaultLighting);
    l_gl.glClearColor(BGRed, BGGreen, BGBlue, 0.0f);
    l_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

TLumarinPanel::~TLumarinPanel()
{
    if (m_pCamera != nullptr) {
        m_pCamera->SetScene(nullptr);
        delete m_pCamera;
    }
    delete m_pScene;
}

void TLumarinPanel::PlaceCameraInScene()
{
    m_pCamera->SetScene(m_pScene);
    m_pCamera->SetPosition(0.0f, 0.0f, 0.0f);
    // Storage order w, x, y, z: a half turn about Y.
    m_pCamera->SetOrientation(Quaternion{0.0f, 0.0f, 1.0f, 0.0f});
}

void TLumarinPanel::ResetScene()
{
    m_pCamera->SetScene(nullptr);
    delete m_pScene;
    m_pScene = NewScene("scene");
    if (m_pScene != nullptr) {
        PlaceCameraInScene();
    }
}

void TLumarinPanel::SetDefaultLight(bool a_bOn)
{
    EnableDefaultLighting = a_bOn;
    if (!MakeCurrent()) {
        return;
    }
    DisableLight0();
    if (a_bOn) {
        EnableLight0();
        SetHeadlightProperties(DefaultLightRed, DefaultLightGreen, DefaultLightBlue, DefaultAmbientRed,
                               DefaultAmbientGreen, DefaultAmbientBlue);
    }
}

void TLumarinPanel::LumarinAnimate(float a_fSeconds)
{
    if (!MakeCurrent()) {
        return;
    }
    const bool l_bLightWasOn = GetHeadlightState() == 1;
    if (m_bRendering) {
        return;
    }
    m_bRendering = true;
    EnableLight0();
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (m_pCamera != nullptr) {
        // A panel of no size keeps its last viewport.
        if (width() > 0 && height() > 0) {
            l_gl.glViewport(0, 0, width(), height());
            m_pCamera->SetViewport(0, 0, width(), height());
        }
        if (m_pScene != nullptr) {
            m_pScene->UpdateObjects(a_fSeconds);
        }
        EnableCull ? l_gl.glEnable(GL_CULL_FACE) : l_gl.glDisable(GL_CULL_FACE);
        EnableTextures ? l_gl.glEnable(GL_TEXTURE_2D) : l_gl.glDisable(GL_TEXTURE_2D);
        EnableLighting ? l_gl.glEnable(GL_LIGHTING) : l_gl.glDisable(GL_LIGHTING);
        l_gl.glPolygonMode(GL_FRONT_AND_BACK, EnableFill ? GL_FILL : GL_LINE);
        l_gl.glEnable(GL_DEPTH_TEST);
        l_gl.glClearColor(BGRed, BGGreen, BGBlue, 0.0f);
        l_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        l_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        l_gl.glLoadIdentity();
        m_pCamera->Render();
        if (AutoSwapBuffers) {
            SwapBuffers();
        }
    }
    m_bRendering = false;
    if (!l_bLightWasOn) {
        DisableLight0();
    }
}
