/*
 * Gives a form a panel that owns one engine scene and one camera and draws them through the GL
 * context. The constructor builds both, ties the camera to the scene and sets light, background
 * and engine options; LumarinAnimate then advances and draws one frame per call. The public
 * settings for colours, lighting, culling and fill are read afresh each frame, so a change shows
 * with the next one. ResetScene swaps the scene while the camera lives on.
 */
#include "qdtoolset/lumarinpanel.h"

#include <QString>

#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/engineswitches.h"
#include "lumarin/lightmanager.h"
#include "lumarin/scene.h"
#include "lumarin/vertexmemory.h"
#include "lumarin/vertexprogram.h"
#include "platform/gldispatch.h"
#include "qdtoolset/toolsetshared.h"

namespace {

constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 350.0f;
// The static partition of a preview scene: 32 x 32 cells of 10 units, no border, with bins.
constexpr int32_t kPartitionCells = 32;
// With 32 cells a side this covers 320 by 320 units.
constexpr float kPartitionCellSize = 10.0f;
constexpr int32_t kVertexMemorySize = 1048576;

void ShowPanelError(const char* a_pText)
{
    AppMessageBoxHidingPreview(QString::fromLatin1(a_pText), QStringLiteral("LumarinPanelError"),
                               qdv::forms::Icon::kError, qdv::forms::Buttons::kOk);
}

}  // namespace

TLumarinPanel::TLumarinPanel(QWidget* a_pOwner, int32_t a_nWidth, int32_t a_nHeight)
    : TOpenGLPanel(a_pOwner, a_nWidth, a_nHeight)
{
    // Scene and camera come first because they need no context: the early returns below still
    // leave a panel whose members can be used.
    MakeScene();
    m_pCamera = NewCamera("camera");
    m_pCamera->SetNearFar(kNearPlane, kFarPlane);
    if (GetLumarin() == nullptr) {
        // The panel keeps its scene and camera; without a context it never renders.
        ShowPanelError("Lumarin Object was NULL");
        return;
    }
    if (!MakeCurrent()) {
        return;
    }
    PlaceCameraInScene();
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glViewport(0, 0, a_nWidth, a_nHeight);
    m_pCamera->SetViewport(0, 0, a_nWidth, a_nHeight);
    // Passes the setting to its own setter, which changes no value here but brings light 0 into
    // line with it.
    SetDefaultLight(EnableDefaultLighting);
    l_gl.glClearColor(BGRed, BGGreen, BGBlue, 0.0f);
    l_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The editor's engine options: a vertex memory of its own size and, where the driver runs
    // vertex programs, their matrices tracked. Acquiring the engine context detected the
    // extensions; this engine draws without a vertex array range or vertex programs of its own.
    SetVertexMemorySize(kVertexMemorySize);
    if (HasNVVertexProgram() != 0) {
        TrackVertexProgramMatrices();
    }
}

// The camera lets go of the scene before either is deleted, so it never points at a scene that is
// gone.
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
    // A half turn has w = cos(90) = 0 and y = sin(90) = 1, which is why only the third number is
    // set.
    m_pCamera->SetPosition(0.0f, 0.0f, 0.0f);
    // Storage order w, x, y, z: a half turn about Y.
    m_pCamera->SetOrientation(Quaternion{0.0f, 0.0f, 1.0f, 0.0f});
}

void TLumarinPanel::MakeScene()
{
    m_pScene = NewScene("scene");
    if (m_pScene != nullptr && InitBSP) {
        m_pScene->BuildPartition(kPartitionCells, kPartitionCells, 0, 1, kPartitionCellSize);
    }
}

// The camera object and its near and far planes stay, but its place and direction go back to the
// starting ones. Callers that had aimed it must do so again. If no new scene can be made, the
// camera is left without one.
void TLumarinPanel::ResetScene()
{
    m_pCamera->SetScene(nullptr);
    delete m_pScene;
    MakeScene();
    if (m_pScene != nullptr) {
        PlaceCameraInScene();
    }
}

std::string TLumarinPanel::ConsoleCommand(const std::string& a_sLine)
{
    // The answer is copied into a string of the caller's own, and a null answer becomes an empty
    // one.
    const char* l_pAnswer = RunConsoleCommand(a_sLine.c_str());
    return l_pAnswer != nullptr ? std::string(l_pAnswer) : std::string();
}

void TLumarinPanel::SetLumarin(CLumarin*)
{
    ShowPanelError("Application tried to reset LumarinPanel->Lumarin\nThis is not currently allowed.");
}

void TLumarinPanel::SetScene(Scene*)
{
    ShowPanelError("Application tried to reset LumarinPanel->Scene\nThis is not currently allowed.");
}

void TLumarinPanel::SetCamera(Camera*)
{
    ShowPanelError("Application tried to reset LumarinPanel->Camera\nThis is not currently allowed.");
}

// The setting is stored before the context is asked for, so it is kept even when GL can't be
// reached. Light 0 is first switched off in either case; only switching on sends the colours.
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
    // Remembered so that the frame can leave light 0 as it found it.
    const bool l_bLightWasOn = GetHeadlightState() == 1;
    // A call that arrives while a frame is being drawn returns here, before it has touched light
    // or scene.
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
        // Set for every frame, since the area views share the context and may have left other
        // values.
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
        // When this is off the finished frame waits in the back buffer, and the caller can draw
        // over it before swapping.
        if (AutoSwapBuffers) {
            SwapBuffers();
        }
    }
    m_bRendering = false;
    if (!l_bLightWasOn) {
        DisableLight0();
    }
}
