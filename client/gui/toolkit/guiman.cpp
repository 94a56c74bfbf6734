#include "guitoolkit/guiman.h"
#include "guitoolkit/panelinputmethod.h"

#include <iconv.h>

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientgui/guiicon.h"
#include "clientgui/guisound.h"
#include "clientpanels/panelspeechbubble.h"
#include "guitoolkit/paneltextbubble.h"
#include "guitoolkit/timegraph.h"
#include "lumarin/camera.h"
#include "lumarin/engineswitches.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"
#include "platform/numtext.h"
#include "platform/clipboard.h"
#include "platform/windowpump.h"
#include "tavinput/tavinput.h"

namespace guiman_cpp {

CGuiMan* s_pGuiMan = nullptr;
CGuiObject* s_pEventSource = nullptr;

constexpr float kOverlayNear = 81.92f;
constexpr float kOverlayFar = 757.76f;
constexpr float kShadeOffset = 0.16f;
constexpr int32_t kHoverRadiusSquared = 1024;
// The double-byte form of clipboard text fits the buffer an edit box pastes from.
constexpr size_t kClipboardBytes = 255;

// Drawing and picking need the driver's entries: without a context (tools, tests of other parts)
// the GUI updates its objects but draws and hits nothing.
bool HasGL()
{
    const qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    return r_gl.glClear != nullptr && r_gl.glGetIntegerv != nullptr && r_gl.glViewport != nullptr;
}

const char* IconvCodePage(uint32_t a_nCodePage)
{
    switch (a_nCodePage) {
    case 932:
        return "CP932";
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    case 950:
        return "CP950";
    default:
        return nullptr;
    }
}

// What a top panel lets the pointer reach: its own controls, and those of the panel drawn inside
// it (a screen's embedded sheet), which belong to the screen for the player though the sheet is a
// panel of its own.
bool IsWithinTop(const CGuiObject* a_pObject, const CPanel* a_pTop)
{
    return a_pObject->IsWithin(a_pTop) || (a_pTop->m_pEmbedded != nullptr && a_pObject->IsWithin(a_pTop->m_pEmbedded));
}

}  // namespace guiman_cpp

CGuiObject* GuiEventSource()
{
    return guiman_cpp::s_pEventSource;
}

CGuiEventSourceScope::CGuiEventSourceScope(CGuiObject* a_pSource) : m_pPrevious(guiman_cpp::s_pEventSource)
{
    guiman_cpp::s_pEventSource = a_pSource;
}

CGuiEventSourceScope::~CGuiEventSourceScope()
{
    guiman_cpp::s_pEventSource = m_pPrevious;
}

CGuiMan* GetGuiMan()
{
    return guiman_cpp::s_pGuiMan;
}

// Turns UTF-8 clipboard text into the bytes of a double-byte code page, at most a_nLimit of them.
// False when the page is unknown, a character has no form in it or the text does not fit.
bool ConvertClipboardText(const std::string& a_sUtf8, uint32_t a_nCodePage, size_t a_nLimit, std::string& r_sOut)
{
    r_sOut.clear();
    const char* l_pPage = guiman_cpp::IconvCodePage(a_nCodePage);
    if (l_pPage == nullptr) {
        return false;
    }
    iconv_t l_handle = iconv_open(l_pPage, "UTF-8");
    if (l_handle == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    std::string l_sIn = a_sUtf8;
    std::string l_sBuffer(a_nLimit, '\0');
    char* l_pIn = l_sIn.data();
    size_t l_nInLeft = l_sIn.size();
    char* l_pOut = l_sBuffer.data();
    size_t l_nOutLeft = l_sBuffer.size();
    const size_t l_nResult = iconv(l_handle, &l_pIn, &l_nInLeft, &l_pOut, &l_nOutLeft);
    iconv_close(l_handle);
    // A text that did not fit (E2BIG) or held a character the page lacks counts as no text.
    if (l_nResult == static_cast<size_t>(-1) || l_nInLeft != 0) {
        return false;
    }
    r_sOut.assign(l_sBuffer.data(), l_sBuffer.size() - l_nOutLeft);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Construction

CGuiMan::CGuiMan()
{
    m_updateList.Allocate(16);
    m_layers.Allocate(16);
    m_topPanels.Allocate(16);
    // The newest manager is the process's: one that replaces another is made before the old goes.
    guiman_cpp::s_pGuiMan = this;
    // The engine's tile light white and its fog colour black, as the GUI's scenes are drawn.
    SetTileLightColour(1.0f, 1.0f, 1.0f);
    CurrentFogColour() = Vector{0.0f, 0.0f, 0.0f};
}

CGuiMan::~CGuiMan()
{
    // The shared input-method panel goes before the GUI it is drawn in.
    DestroyInputMethodPanel();
    // Front-most first; each close may take further panels out of the list.
    while (m_panels.GetTailPos() != nullptr) {
        TavListPos l_pPos = m_panels.GetTailPos();
        CPanel* l_pPanel = m_panels.GetAtPos(l_pPos);
        SafePointer<CGuiObjectLife> l_alive(&l_pPanel->m_life);
        if (l_pPanel->IsOpen()) {
            l_pPanel->Close(CPanel::kResultShutdown);
        }
        // A panel that its close deleted is gone from the list; one that stayed listed leaves here.
        if (l_alive.Get() != nullptr && l_pPanel->m_pListPos != nullptr) {
            RemovePanel(l_pPanel);
        }
    }
    delete m_pTooltip;
    m_pTooltip = nullptr;
    m_pTooltipObject = nullptr;
    for (Gob*& r_pModel : m_apPreloaded) {
        delete r_pModel;
        r_pModel = nullptr;
    }
    delete m_pShade;
    delete m_pPointer;
    delete m_pPlaceholder;
    m_pShade = m_pPointer = m_pPlaceholder = nullptr;
    if (m_pOverlay != nullptr) {
        m_pOverlay->m_bListed = 0;
        delete m_pOverlay->m_pScene;
        delete m_pOverlay->m_pCamera;
        delete m_pOverlay;
        m_pOverlay = nullptr;
    }
    m_dragTracker.m_pIcon = nullptr;
    delete m_pDragIcon;
    m_pDragIcon = nullptr;
    // The layers still listed belong to panels that outlive the manager: they keep them, unlisted.
    for (int32_t i = 0; i < m_layers.num; ++i) {
        m_layers[i]->m_bListed = 0;
    }
    m_layers.SetSize(0);
    if (guiman_cpp::s_pGuiMan == this) {
        guiman_cpp::s_pGuiMan = nullptr;
    }
}

void CGuiMan::Initialize()
{
    // Made as a layer would be, but never in the render list: it is drawn after all of them.
    m_pOverlay = new GuiLayer;
    m_pOverlay->m_pScene = new Scene("sceneGUI_Overlay");
    m_pOverlay->m_pCamera = NewCamera("cameraGUI_Overlay");
    m_pOverlay->m_pCamera->SetNearFar(guiman_cpp::kOverlayNear, guiman_cpp::kOverlayFar);
    m_pOverlay->m_pCamera->Gob::SetPosition(0.0f, 0.0f, 742.4f);
    m_pOverlay->m_pCamera->SetFieldOfView(0.0f);
    m_pOverlay->m_pCamera->Gob::SetScene(m_pOverlay->m_pScene);
    m_pOverlay->m_pScene->SetAmbientColor(Vector{1.0f, 1.0f, 1.0f});
    m_pOverlay->m_bListed = 1;
    m_fNextDepth = 0.0f;

    m_pPointer = NewGob("GUI_mouse", "", nullptr);
    if (m_pPointer != nullptr) {
        m_pPointer->SetScene(m_pOverlay->m_pScene);
    }
    m_pPlaceholder = NewGob("empty", "", nullptr);
    if (m_pPlaceholder != nullptr) {
        m_pPlaceholder->SetScene(m_pOverlay->m_pScene);
        m_pPlaceholder->SetPosition(0.0f, 5.68f, 0.0f);
    }
    m_pShade = NewGob("GUI_SCREEN", "GUI_SCREEN", nullptr);
    const char* l_apPreload[3] = {"GUI_radialband", "GUI_RA_CLEARRING", "GUI_ICON_1X1S"};
    for (int i = 0; i < 3; ++i) {
        m_apPreloaded[i] = NewGob(l_apPreload[i], "", nullptr);
    }
    OnMouseMove(m_nMouseX, m_nMouseY);
}

void CGuiMan::Update(float a_fSeconds)
{
    if (m_bEnabled == 0) {
        return;
    }
    ++m_nUpdatePass;
    // By index: objects may leave or join the list while it is walked, and each is updated at most
    // once a pass.
    int32_t i = 0;
    while (i < m_updateList.num) {
        CGuiObject* l_pObject = m_updateList[i];
        if (l_pObject->m_nUpdatePass == m_nUpdatePass) {
            ++i;
            continue;
        }
        l_pObject->m_nUpdatePass = m_nUpdatePass;
        SafePointer<CGuiObjectLife> l_alive(&l_pObject->m_life);
        const int32_t l_nAnswer = l_pObject->Update(a_fSeconds);
        if (l_nAnswer == CGuiObject::kUpdateStop && l_alive.Get() != nullptr) {
            l_pObject->StopUpdates();
        }
    }
    // ---- speech bubbles ----
    // The object code has placed its bubbles for this frame: they are pushed apart once.
    CPanelSpeechBubble::ResolveOverlaps();
    // ---- end speech bubbles ----
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && l_pApp->IsMoviePlaying() != 0) {
        return;
    }
    if (!guiman_cpp::HasGL()) {
        m_pCachedPick = nullptr;
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glEnable(GL_LIGHT0);
    r_gl.glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    for (int32_t l = 0; l < m_layers.num; ++l) {
        if (m_layers[l]->m_pScene != nullptr) {
            m_layers[l]->m_pScene->UpdateObjects(a_fSeconds);
        }
    }
    if (m_pOverlay != nullptr && m_pOverlay->m_pScene != nullptr) {
        m_pOverlay->m_pScene->UpdateObjects(a_fSeconds);
    }
    m_pCachedPick = nullptr;
    ProfileMark("GUI scenes updated", 1.0f, 0.5f, 0.0f, 1);
    for (int32_t l = 0; l < m_layers.num; ++l) {
        if (m_layers[l]->m_pCamera != nullptr) {
            m_layers[l]->m_pCamera->Render();
        }
    }
    if (m_pOverlay != nullptr && m_pOverlay->m_pCamera != nullptr) {
        m_pOverlay->m_pCamera->Render();
    }
}

void CGuiMan::OnScreenResize(int32_t a_nWidth, int32_t a_nHeight)
{
    m_nScreenWidth = a_nWidth;
    m_nScreenHeight = a_nHeight;
    // A copy: a callback may register another.
    const std::vector<ResizeCallback> l_callbacks = m_resizeCallbacks;
    for (const ResizeCallback& r_callback : l_callbacks) {
        if (r_callback) {
            r_callback(a_nWidth, a_nHeight);
        }
    }
    TavListPos l_pPos = m_panels.GetHeadPos();
    while (l_pPos != nullptr) {
        CPanel* l_pPanel = m_panels.GetAtPos(l_pPos);
        m_panels.GetNext(l_pPos);
        l_pPanel->Reposition();
    }
}

void CGuiMan::AddResizeCallback(ResizeCallback a_callback, const void* a_pOwner)
{
    m_resizeCallbacks.push_back(std::move(a_callback));
    m_resizeOwners.push_back(a_pOwner);
}

void CGuiMan::RemoveResizeCallback(const void* a_pOwner)
{
    for (size_t i = m_resizeOwners.size(); i-- > 0;) {
        if (m_resizeOwners[i] == a_pOwner) {
            m_resizeOwners.erase(m_resizeOwners.begin() + static_cast<std::ptrdiff_t>(i));
            m_resizeCallbacks.erase(m_resizeCallbacks.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Panels

void CGuiMan::AddPanel(CPanel* a_pPanel)
{
    if (a_pPanel == nullptr || a_pPanel->m_pListPos != nullptr) {
        return;
    }
    a_pPanel->m_pListPos = m_panels.AddTail(a_pPanel);
    Gob* l_pModel = a_pPanel->m_pModel;
    if (l_pModel != nullptr) {
        const Vector l_vPosition = l_pModel->GetPosition();
        if (l_vPosition.z < 0.0f) {
            a_pPanel->m_nFlags |= CGuiObject::kFlagNoDepth;
            return;
        }
        l_pModel->SetPosition(l_vPosition.x, l_vPosition.y, l_vPosition.z + m_fNextDepth - a_pPanel->m_fDepth);
    }
    a_pPanel->m_fDepth = m_fNextDepth;
    m_fNextDepth += kDepthStep;
    if (m_fNextDepth < kDepthLimit) {
        return;
    }
    m_fNextDepth = kDepthStep;
    TavListPos l_pPos = m_panels.GetHeadPos();
    while (l_pPos != nullptr) {
        CPanel* l_pPanel = m_panels.GetAtPos(l_pPos);
        m_panels.GetNext(l_pPos);
        Gob* l_pPanelModel = l_pPanel->m_pModel;
        if (l_pPanelModel == nullptr || l_pPanelModel->GetPosition().z < 0.0f) {
            continue;
        }
        const Vector l_vPanel = l_pPanelModel->GetPosition();
        l_pPanelModel->SetPosition(l_vPanel.x, l_vPanel.y, l_vPanel.z + m_fNextDepth - l_pPanel->m_fDepth);
        l_pPanel->m_fDepth = m_fNextDepth;
        m_fNextDepth += kDepthStep;
    }
    CPanel* l_pTop = GetTopPanel();
    if (l_pTop != nullptr && (l_pTop->m_nFlags & CGuiObject::kFlagModalTop) != 0) {
        PlaceShade(l_pTop);
    }
}

void CGuiMan::RemovePanel(CPanel* a_pPanel)
{
    if (a_pPanel == nullptr || a_pPanel->m_pListPos == nullptr) {
        return;
    }
    m_panels.Remove(a_pPanel->m_pListPos);
    a_pPanel->m_pListPos = nullptr;
}

void CGuiMan::PlaceShade(CPanel* a_pPanel)
{
    if (m_pShade == nullptr || a_pPanel == nullptr) {
        return;
    }
    Gob* l_pModel = a_pPanel->m_pModel;
    if (l_pModel != nullptr) {
        const Vector l_vPosition = l_pModel->GetPosition();
        m_pShade->SetPosition(l_vPosition.x, l_vPosition.y, l_vPosition.z - guiman_cpp::kShadeOffset);
    }
    Scene* l_pScene = a_pPanel->m_pLayer != nullptr ? a_pPanel->m_pLayer->m_pScene : nullptr;
    m_pShade->SetScene(l_pScene);
    if (l_pScene != nullptr && l_pModel != nullptr && a_pPanel->m_nOpenState == CPanel::kOpen) {
        l_pScene->MoveObjectBefore(m_pShade, l_pModel);
    }
}

void CGuiMan::RemoveFirstTopPanel(CPanel* a_pPanel, bool& r_bWasTop)
{
    r_bWasTop = false;
    for (int32_t i = 0; i < m_topPanels.num; ++i) {
        if (m_topPanels[i] == a_pPanel) {
            r_bWasTop = i == m_topPanels.num - 1;
            m_topPanels.RemoveAt(i);
            return;
        }
    }
}

void CGuiMan::AddTopPanel(CPanel* a_pPanel, CPanel* a_pOwner)
{
    if (a_pPanel == nullptr || GetTopPanel() == a_pPanel) {
        return;
    }
    if (CPanel* l_pOld = GetTopPanel()) {
        l_pOld->OnLeaveTop();
    }
    bool l_bWasTop = false;
    RemoveFirstTopPanel(a_pPanel, l_bWasTop);
    m_topPanels.Add(a_pPanel);
    if (a_pOwner == nullptr) {
        a_pPanel->m_nFlags &= ~CGuiObject::kFlagModalTop;
        if (m_pShade != nullptr) {
            m_pShade->SetScene(nullptr);
        }
        return;
    }
    a_pPanel->m_nFlags |= CGuiObject::kFlagModalTop;
    PlaceShade(a_pPanel);
}

void CGuiMan::SinkTopPanel(CPanel* a_pPanel)
{
    const int32_t l_nAt = m_topPanels.IndexOf(a_pPanel);
    if (l_nAt <= 0) {
        return;
    }
    const bool l_bWasTop = l_nAt == m_topPanels.num - 1;
    m_topPanels.RemoveAt(l_nAt);
    m_topPanels.Insert(a_pPanel, 0);
    if (!l_bWasTop) {
        return;
    }
    if ((a_pPanel->m_nFlags & CGuiObject::kFlagModalTop) != 0 && m_pShade != nullptr) {
        m_pShade->SetScene(nullptr);
    }
    CPanel* l_pTop = GetTopPanel();
    if (l_pTop != nullptr && (l_pTop->m_nFlags & CGuiObject::kFlagModalTop) != 0) {
        PlaceShade(l_pTop);
    }
}

void CGuiMan::RemoveTopPanel(CPanel* a_pPanel)
{
    bool l_bWasTop = false;
    RemoveFirstTopPanel(a_pPanel, l_bWasTop);
    if (!l_bWasTop) {
        return;
    }
    if ((a_pPanel->m_nFlags & CGuiObject::kFlagModalTop) != 0 && m_pShade != nullptr) {
        m_pShade->SetScene(nullptr);
    }
    RaiseTopPanel(a_pPanel);
    a_pPanel->OnLeaveTop();
    CPanel* l_pTop = GetTopPanel();
    if (l_pTop != nullptr && (l_pTop->m_nFlags & CGuiObject::kFlagModalTop) != 0) {
        PlaceShade(l_pTop);
    }
}

void CGuiMan::CancelTopPanels()
{
    int32_t i = m_topPanels.num - 1;
    // Escapes that keep opening new popups would walk for ever: the walk gives up after many calls.
    for (int32_t l_nCalls = 0; i >= 0 && l_nCalls < 4096; ++l_nCalls) {
        if (i >= m_topPanels.num) {
            i = m_topPanels.num - 1;
            continue;
        }
        // A panel whose close is under way (its completion callback ended the game) is not
        // cancelled again: its close finishes it.
        if ((m_topPanels[i]->m_nOpenState & CPanel::kOpen) == 0) {
            --i;
            continue;
        }
        const int32_t l_nBefore = m_topPanels.num;
        m_topPanels[i]->OnEscape();
        if (m_topPanels.num != l_nBefore) {
            // The call changed the stack (and maybe deleted panels): start again from the new top.
            i = m_topPanels.num - 1;
            continue;
        }
        --i;
    }
}

int CGuiMan::TopPanelEscape()
{
    CPanel* l_pTop = GetTopPanel();
    return l_pTop != nullptr ? l_pTop->OnEscape() : 0;
}

void CGuiMan::WalkOpenPanels()
{
    // The panels are taken down first, each with a guard of its life: a call may close or delete
    // its own panel and others, so each is looked up again (and skipped once gone) before its call.
    std::vector<SafePointer<CGuiObjectLife>> l_panels;
    TavListPos l_pPos = m_panels.GetTailPos();
    while (l_pPos != nullptr) {
        l_panels.emplace_back(&m_panels.GetAtPos(l_pPos)->m_life);
        m_panels.GetPrevious(l_pPos);
    }
    for (const SafePointer<CGuiObjectLife>& r_life : l_panels) {
        CGuiObjectLife* l_pLife = r_life.Get();
        if (l_pLife == nullptr) {
            continue;
        }
        for (TavListPos l_pFind = m_panels.GetHeadPos(); l_pFind != nullptr;) {
            CPanel* l_pPanel = m_panels.GetAtPos(l_pFind);
            m_panels.GetNext(l_pFind);
            if (&l_pPanel->m_life == l_pLife) {
                l_pPanel->OnEscape();
                break;
            }
        }
    }
}

// ---- front-end helpers ----
void CGuiMan::CancelAllPanels()
{
    // Each panel is called once: a cancel that only hides its panel, or opens another, must not
    // be repeated for ever by the restarts.
    std::vector<CGuiObjectLife*> l_called;
    const auto l_snapshot = [this]() {
        std::vector<CPanel*> l_panels;
        for (TavListPos l_pPos = m_panels.GetTailPos(); l_pPos != nullptr; m_panels.GetPrevious(l_pPos)) {
            l_panels.push_back(m_panels.GetAtPos(l_pPos));
        }
        return l_panels;
    };
    std::vector<CPanel*> l_panels = l_snapshot();
    for (size_t i = 0; i < l_panels.size();) {
        CGuiObjectLife* l_pLife = &l_panels[i]->m_life;
        if (std::find(l_called.begin(), l_called.end(), l_pLife) != l_called.end()) {
            ++i;
            continue;
        }
        l_called.push_back(l_pLife);
        l_panels[i]->OnEscape();
        std::vector<CPanel*> l_after = l_snapshot();
        if (l_after != l_panels) {
            // A panel that died frees its address for a new one: forget the lives of the dead.
            std::erase_if(l_called, [&l_after](CGuiObjectLife* a_pLife) {
                return std::none_of(l_after.begin(), l_after.end(),
                                    [a_pLife](CPanel* a_pPanel) { return &a_pPanel->m_life == a_pLife; });
            });
            l_panels = std::move(l_after);
            i = 0;
            continue;
        }
        ++i;
    }
}
// ---- end front-end helpers ----

// ---------------------------------------------------------------------------------------------
// Keyboard

int CGuiMan::OnChar(int32_t a_nCharacter)
{
    if (m_pFocus == nullptr) {
        return 0;
    }
    m_pFocus->OnChar(a_nCharacter);
    return 1;
}

int CGuiMan::OnKeyDown(int32_t a_nKey, int32_t a_nModifiers)
{
    int l_nAnswer = 0;
    if (m_pFocus != nullptr) {
        l_nAnswer = m_pFocus->OnKeyDown(a_nKey, a_nModifiers);
    }
    // The focus holder's call may have deleted the capture holder: m_pCapture is read afresh.
    if (l_nAnswer == 0 && m_pCapture != nullptr) {
        l_nAnswer = m_pCapture->OnKeyDown(a_nKey, a_nModifiers);
    }
    // A key nothing took goes to what the pointer is over, as the wheel does: a list under the
    // pointer answers its keys before anything was clicked.
    if (l_nAnswer == 0 && m_pFocus == nullptr && m_pCapture == nullptr) {
        CGuiObject* l_pPick = PickObject(m_nMouseX, m_nMouseY, 0);
        CPanel* l_pTop = GetTopPanel();
        if (l_pPick != nullptr && (l_pTop == nullptr || l_pPick->IsWithin(l_pTop))) {
            for (CGuiObject* l_pObject = l_pPick; l_pObject != nullptr && l_nAnswer == 0;
                 l_pObject = l_pObject->m_pParent) {
                l_nAnswer = l_pObject->OnKeyDown(a_nKey, a_nModifiers);
            }
        }
    }
    return l_nAnswer;
}

// ---------------------------------------------------------------------------------------------
// Pointer movement

float CGuiMan::GetPointerDepth() const
{
    const float l_fCameraZ = m_pOverlay != nullptr && m_pOverlay->m_pCamera != nullptr
                                 ? m_pOverlay->m_pCamera->Gob::GetPosition().z
                                 : 742.4f;
    return l_fCameraZ - kPointerDistance;
}

Vector CGuiMan::ScreenToGui(const CGuiMan* a_pGui, int32_t a_nX, int32_t a_nY, float a_fZ)
{
    Vector l_vCamera{0.0f, 0.0f, 0.0f};
    if (a_pGui != nullptr && a_pGui->m_pOverlay != nullptr && a_pGui->m_pOverlay->m_pCamera != nullptr) {
        l_vCamera = a_pGui->m_pOverlay->m_pCamera->Gob::GetPosition();
    }
    return Vector{static_cast<float>(a_nX) * 0.01f + l_vCamera.x,
                  static_cast<float>(a_nY) * 0.01f + l_vCamera.y - 0.0001f, a_fZ};
}

Vector CGuiMan::GuiToScreen(const CGuiMan* a_pGui, const Vector& a_vGui)
{
    Vector l_vCamera{0.0f, 0.0f, 0.0f};
    if (a_pGui != nullptr && a_pGui->m_pOverlay != nullptr && a_pGui->m_pOverlay->m_pCamera != nullptr) {
        l_vCamera = a_pGui->m_pOverlay->m_pCamera->Gob::GetPosition();
    }
    return Vector{(a_vGui.x - l_vCamera.x) * 100.0f, (a_vGui.y - l_vCamera.y) * 100.0f, a_vGui.z};
}

void CGuiMan::OnMouseMove(int32_t a_nX, int32_t a_nY)
{
    // ---- front-end shell ----
    // The frame's cached pick belongs to the old place: a press that follows the move in the same
    // frame must find what lies under the new one.
    if (a_nX != m_nMouseX || a_nY != m_nMouseY) {
        m_pCachedPick = nullptr;
    }
    // ---- end front-end shell ----
    m_nMouseX = a_nX;
    m_nMouseY = a_nY;
    if (m_pPointer != nullptr) {
        m_pPointer->SetPosition(static_cast<float>(a_nX) * 0.01f, static_cast<float>(a_nY) * 0.01f, GetPointerDepth());
    }
    CGuiObject* l_pPick = PickObject(a_nX, a_nY, 0);
    bool l_bChanged = l_pPick != m_pTooltipObject;
    if (!l_bChanged) {
        const int64_t l_nDx = static_cast<int64_t>(a_nX) - m_nTooltipAnchorX;
        const int64_t l_nDy = static_cast<int64_t>(a_nY) - m_nTooltipAnchorY;
        l_bChanged = l_nDx * l_nDx + l_nDy * l_nDy > guiman_cpp::kHoverRadiusSquared;
    }
    if (l_bChanged) {
        m_nTooltipAnchorX = a_nX;
        m_nTooltipAnchorY = a_nY;
        CGuiObject* l_pOld = m_pTooltipObject;
        m_pTooltipObject = nullptr;
        if (l_pOld != nullptr) {
            l_pOld->HideTooltip();
        }
        m_nTooltipCountdown = m_nHoverDelay;
    }
    if (m_pCapture != nullptr) {
        m_pCapture->OnCapturedMouseMove(a_nX, a_nY);
    }
}

int32_t CGuiMan::GetPointerMode() const
{
    return m_pInput != nullptr ? m_pInput->GetMouseMode() : 1;
}

void CGuiMan::SetMousePosition(int32_t a_nX, int32_t a_nY)
{
    m_nMouseX = a_nX;
    m_nMouseY = a_nY;
    if (m_pPointer != nullptr) {
        const Vector l_vGui = ScreenToGui(a_nX, a_nY, GetPointerDepth());
        m_pPointer->SetPosition(l_vGui.x, l_vGui.y, l_vGui.z);
    }
    if (GetPointerMode() == 0) {
        // Window coordinates count from the top.
        if (m_pInput != nullptr) {
            m_pInput->SetMousePosition(a_nX, m_nScreenHeight - a_nY);
        } else {
            qdv::window::WarpPointer(a_nX, m_nScreenHeight - a_nY);
        }
    }
    OnMouseMove(a_nX, a_nY);
}

int CGuiMan::SetMouseOver(CGuiObject* a_pObject)
{
    int l_nAnswer = 0;
    if (a_pObject != m_pHovered && m_pHovered != nullptr) {
        l_nAnswer = m_pHovered->OnMouseExit();
    }
    if (a_pObject != nullptr) {
        CPanel* l_pTop = GetTopPanel();
        if (l_pTop != nullptr && !guiman_cpp::IsWithinTop(a_pObject, l_pTop)) {
            return l_nAnswer;
        }
        l_nAnswer = a_pObject->OnMouseEnter();
    }
    m_pHovered = a_pObject;
    return l_nAnswer;
}

// ---------------------------------------------------------------------------------------------
// Buttons

int CGuiMan::OnLeftButtonDown(int32_t a_bDoubleClick)
{
    m_bDoubleClick = a_bDoubleClick;
    if (m_pCapture != nullptr) {
        m_pCapture->OnLeftButtonDown();
        return 1;
    }
    CGuiObject* l_pPick = PickObject(m_nMouseX, m_nMouseY, 0);
    if (l_pPick != m_pLastClicked) {
        m_bDoubleClick = 0;
    }
    m_pLastClicked = l_pPick;
    // The pick may die in the focus holder's call: a guard tells.
    SafePointer<CGuiObjectLife> l_pick(l_pPick != nullptr ? &l_pPick->m_life : nullptr);
    CPanel* l_pTop = GetTopPanel();
    if (m_pFocus != nullptr) {
        m_pFocus->OnFocusClick(l_pPick);
    }
    if (l_pPick != nullptr && l_pick.Get() == nullptr) {
        return 1;
    }
    l_pTop = GetTopPanel();
    if (l_pTop == nullptr) {
        if (l_pPick == nullptr) {
            return 0;
        }
        l_pPick->OnLeftButtonDown();
        return 1;
    }
    if (l_pPick == nullptr) {
        return l_pTop->OnClickOutside();
    }
    if (!guiman_cpp::IsWithinTop(l_pPick, l_pTop)) {
        if (l_pTop->OnClickOutside() != 0) {
            return 1;
        }
        if (l_pick.Get() == nullptr) {
            return 1;
        }
    }
    l_pPick->OnLeftButtonDown();
    return 1;
}

int CGuiMan::OnRightButtonDown()
{
    if (m_pCapture != nullptr) {
        m_pCapture->OnRightButtonDown();
        return 1;
    }
    CGuiObject* l_pPick = PickObject(m_nMouseX, m_nMouseY, 0);
    CPanel* l_pTop = GetTopPanel();
    if (l_pTop == nullptr) {
        if (l_pPick == nullptr) {
            return 0;
        }
        l_pPick->OnRightButtonDown();
        return 1;
    }
    if (l_pPick == nullptr) {
        return l_pTop->OnRightClickOutside();
    }
    if (!guiman_cpp::IsWithinTop(l_pPick, l_pTop)) {
        SafePointer<CGuiObjectLife> l_pick(&l_pPick->m_life);
        if (l_pTop->OnRightClickOutside() != 0 || l_pick.Get() == nullptr) {
            return 1;
        }
    }
    l_pPick->OnRightButtonDown();
    return 1;
}

int CGuiMan::OnLeftButtonUp()
{
    int l_nAnswer = 0;
    CGuiObject* l_pHolder = m_pCapture;
    if (l_pHolder != nullptr) {
        SafePointer<CGuiObjectLife> l_holderAlive(&l_pHolder->m_life);
        l_pHolder->OnLeftButtonUp();
        l_nAnswer = 1;
        // A holder that died in its call (a click that deleted its panel) was forgotten: only the
        // capture flags are left to reset.
        if (l_holderAlive.Get() == nullptr) {
            m_nCaptureFlags = 0;
        }
        // The holder may have let go of the capture, or died, in its call.
        if (m_pCapture == l_pHolder && l_pHolder->KeepsCapture() == 0 && (m_nCaptureFlags & 0x1) != 0 &&
            m_pCapture == l_pHolder) {
            ReleaseCapture(l_pHolder);
        }
    }
    m_bDoubleClick = 0;
    return l_nAnswer;
}

int CGuiMan::OnRightButtonUp()
{
    int l_nAnswer = 0;
    CGuiObject* l_pHolder = m_pCapture;
    if (l_pHolder != nullptr) {
        SafePointer<CGuiObjectLife> l_holderAlive(&l_pHolder->m_life);
        l_pHolder->OnRightButtonUp();
        l_nAnswer = 1;
        // A holder that died in its call (a click that deleted its panel) was forgotten: only the
        // capture flags are left to reset.
        if (l_holderAlive.Get() == nullptr) {
            m_nCaptureFlags = 0;
        }
        if (m_pCapture == l_pHolder && l_pHolder->KeepsCapture() == 0 && (m_nCaptureFlags & 0x4) != 0 &&
            m_pCapture == l_pHolder) {
            ReleaseCapture(l_pHolder);
        }
    }
    return l_nAnswer;
}

int CGuiMan::OnMouseWheel(int32_t a_nDelta)
{
    if (m_pCapture != nullptr) {
        m_pCapture->OnMouseWheel(a_nDelta);
        return 1;
    }
    CGuiObject* l_pPick = PickObject(m_nMouseX, m_nMouseY, 0);
    if (l_pPick == nullptr) {
        return 0;
    }
    CPanel* l_pTop = GetTopPanel();
    if (l_pTop != nullptr && !guiman_cpp::IsWithinTop(l_pPick, l_pTop)) {
        return 0;
    }
    for (CGuiObject* l_pObject = l_pPick; l_pObject != nullptr; l_pObject = l_pObject->m_pParent) {
        if (l_pObject->OnMouseWheel(a_nDelta) != 0) {
            return 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Focus and capture

int CGuiMan::SetFocus(CGuiObject* a_pObject)
{
    CGuiObject* l_pOld = m_pFocus;
    if (l_pOld != nullptr && l_pOld != a_pObject) {
        // ---- front-end helpers ----
        // A holder that takes the focus back while it hears of the loss (the skip catchers) keeps it.
        const uint32_t l_nTake = ++m_nFocusTakes;
        l_pOld->OnFocusLost();
        if (m_nFocusTakes != l_nTake && m_pFocus == l_pOld) {
            return 0;
        }
        // ---- end front-end helpers ----
    }
    ++m_nFocusTakes;
    m_pFocus = a_pObject;
    return 1;
}

void CGuiMan::ClearFocus(CGuiObject* a_pObject)
{
    if (a_pObject == nullptr || a_pObject != m_pFocus) {
        return;
    }
    m_pFocus = nullptr;
    a_pObject->OnFocusLost();
}

int CGuiMan::SetCapture(CGuiObject* a_pObject, int32_t a_nFlags)
{
    if (CGuiObject* l_pOld = m_pCapture) {
        m_pCapture = nullptr;
        l_pOld->OnCaptureLost();
        // ---- front-end helpers ----
        // A holder that takes the capture back while it hears of the loss (the skip catchers)
        // keeps it.
        if (m_pCapture == l_pOld && l_pOld != a_pObject) {
            return 0;
        }
        // ---- end front-end helpers ----
    }
    m_pCapture = a_pObject;
    m_nCaptureFlags |= a_nFlags;
    return 1;
}

int CGuiMan::ReleaseCapture(CGuiObject* a_pObject)
{
    int l_nAnswer = 0;
    if (a_pObject != nullptr && a_pObject == m_pCapture) {
        m_pCapture = nullptr;
        a_pObject->OnCaptureLost();
        l_nAnswer = 1;
    }
    m_nCaptureFlags = 0;
    return l_nAnswer;
}

void CGuiMan::ForgetObject(CGuiObject* a_pObject)
{
    if (a_pObject == nullptr) {
        return;
    }
    if (m_pFocus == a_pObject) {
        m_pFocus = nullptr;
    }
    if (m_pCapture == a_pObject) {
        m_pCapture = nullptr;
    }
    if (m_pHovered == a_pObject) {
        m_pHovered = nullptr;
    }
    if (m_pDropTarget == a_pObject) {
        m_pDropTarget = nullptr;
    }
    if (m_pCachedPick == a_pObject) {
        m_pCachedPick = nullptr;
    }
    // Press pairing compares addresses only, but a new object may take the address of a dead one.
    if (m_pLastClicked == a_pObject) {
        m_pLastClicked = nullptr;
    }
    if (m_pTooltipObject == a_pObject) {
        m_pTooltipObject = nullptr;
        CPanelTextBubble* l_pTooltip = m_pTooltip;
        m_pTooltip = nullptr;
        delete l_pTooltip;
    }
    // A panel that leaves without closing on top (one made without the top-panel destructor)
    // must not stay on the stack.
    for (int32_t i = m_topPanels.num - 1; i >= 0; --i) {
        if (m_topPanels[i] == a_pObject) {
            m_topPanels.RemoveAt(i);
        }
    }
    if ((a_pObject->m_nFlags & CGuiObject::kFlagUpdating) != 0 && m_updateList.Contains(a_pObject) != 0) {
        m_updateList.Remove(a_pObject);
        a_pObject->m_nFlags &= ~CGuiObject::kFlagUpdating;
    }
}

// ---------------------------------------------------------------------------------------------
// Picking

CGuiObject* CGuiMan::PickObject(int32_t a_nX, int32_t a_nY, int a_bForce)
{
    if (m_pCachedPick != nullptr && a_bForce == 0) {
        return m_pCachedPick;
    }
    m_hit.Reset();
    if (m_pOverlay == nullptr || m_pOverlay->m_pCamera == nullptr || !guiman_cpp::HasGL()) {
        return nullptr;
    }
    auto l_ownerOf = [](CLumObject* a_pHit) -> CGuiObject* {
        Gob* l_pGob = GobOf(a_pHit);
        if (l_pGob == nullptr || reinterpret_cast<uintptr_t>(l_pGob->GetUserData2()) != CGuiObject::kGuiModelTag) {
            return nullptr;
        }
        return static_cast<CGuiObject*>(l_pGob->GetUserData());
    };
    CGuiObject* l_pAnswer = nullptr;
    Camera* l_pOverlayCamera = m_pOverlay->m_pCamera;
    // The pointer model lies 84.48 in front of the camera: a nearer plane beyond it is never hit.
    l_pOverlayCamera->SetNearFar(kPickNear, guiman_cpp::kOverlayFar);
    Vector l_vPoint{0.0f, 0.0f, 0.0f};
    ++m_nHitTests;
    const int l_nOverlay = l_pOverlayCamera->Pick(a_nX, a_nY, &l_vPoint, &m_hit);
    l_pOverlayCamera->SetNearFar(guiman_cpp::kOverlayNear, guiman_cpp::kOverlayFar);
    if (l_nOverlay == CHitInfo::kResultObject) {
        l_pAnswer = l_ownerOf(m_hit.m_hitObject.Get());
    }
    if (l_pAnswer == nullptr) {
        m_hit.Reset();
        float l_fBest = -1000000.0f;
        CHitInfo l_layerHit(0, kHitSurfacesButTriggers, 0);
        for (int32_t i = 0; i < m_layers.num; ++i) {
            Camera* l_pCamera = m_layers[i]->m_pCamera;
            if (l_pCamera == nullptr) {
                continue;
            }
            l_layerHit.Reset();
            Vector l_vHit{0.0f, 0.0f, 0.0f};
            ++m_nHitTests;
            if (l_pCamera->Pick(a_nX, a_nY, &l_vHit, &l_layerHit) != CHitInfo::kResultObject) {
                continue;
            }
            CGuiObject* l_pOwner = l_ownerOf(l_layerHit.m_hitObject.Get());
            if (l_vHit.z > l_fBest && l_pOwner != nullptr) {
                l_fBest = l_vHit.z;
                l_pAnswer = l_pOwner;
                m_hit.m_nResultKind = l_layerHit.m_nResultKind;
                m_hit.m_vHitPoint = l_vHit;
                m_hit.m_hitObject.Assign(l_layerHit.m_hitObject.Get());
                m_hit.m_pPartName = l_layerHit.m_pPartName;
            }
        }
    }
    m_pCachedPick = l_pAnswer;
    return l_pAnswer;
}

// ---------------------------------------------------------------------------------------------
// Tooltips

void CGuiMan::StartTooltipUnderPointer()
{
    m_pTooltipObject = PickObject(m_nMouseX, m_nMouseY, 0);
    CGuiObject* l_pObject = m_pTooltipObject;
    if (l_pObject == nullptr) {
        return;
    }
    CPanel* l_pTop = GetTopPanel();
    if (l_pTop != nullptr && !guiman_cpp::IsWithinTop(l_pObject, l_pTop)) {
        return;
    }
    SafePointer<CGuiObjectLife> l_alive(&l_pObject->m_life);
    l_pObject->ShowTooltip();
    m_nTooltipAnchorX = m_nMouseX;
    m_nTooltipAnchorY = m_nMouseY;
    if (l_alive.Get() != nullptr && (l_pObject->m_nFlags & CGuiObject::kFlagRefreshingTooltip) != 0) {
        m_nTooltipCountdown = kTooltipRepeat;
    }
}

void CGuiMan::UpdateTooltip(int32_t a_nMicroseconds)
{
    if (m_nTooltipCountdown > 0) {
        m_nTooltipCountdown -= a_nMicroseconds;
        if (m_nTooltipCountdown <= 0) {
            StartTooltipUnderPointer();
        }
    }
    if (m_pCapture != nullptr) {
        m_pCapture->OnCaptureTick(a_nMicroseconds);
    }
}

void CGuiMan::ShowTooltip(const CTavString& a_sText, int a_bAbove)
{
    if (m_pTooltip == nullptr) {
        m_pTooltip = new CPanelTextBubble();
    } else if (m_pTooltip->IsOpen()) {
        m_pTooltip->Close(0);
    }
    if (m_pTooltip == nullptr) {
        return;
    }
    m_pTooltip->SetText(a_sText);
    const int32_t l_nBubbleHeight = static_cast<int32_t>(std::lround(m_pTooltip->m_fHeight));
    const int32_t l_nBubbleWidth = static_cast<int32_t>(std::lround(m_pTooltip->m_fWidth));
    int32_t l_nY = m_nMouseY - 40;
    if (static_cast<float>(l_nY) < m_pTooltip->m_fHeight || a_bAbove != 0) {
        l_nY = l_nBubbleHeight + m_nMouseY + 14;
        if (l_nY > m_nScreenHeight) {
            l_nY = m_nScreenHeight;
        }
    }
    int32_t l_nX = m_nMouseX + 12;
    if (m_nScreenWidth - m_pTooltip->m_fWidth < static_cast<float>(l_nX)) {
        l_nX = m_nScreenWidth - l_nBubbleWidth;
    }
    m_pTooltip->SetScreenPosition(l_nX, l_nY);
    m_pTooltip->Open();
}

int CGuiMan::HideTooltip()
{
    if (m_pTooltip == nullptr) {
        return 0;
    }
    CPanelTextBubble* l_pTooltip = m_pTooltip;
    m_pTooltip = nullptr;
    delete l_pTooltip;
    return 1;
}

void CGuiMan::ShowTooltipNow()
{
    if (m_pTooltip != nullptr && m_pTooltip->IsOpen()) {
        return;
    }
    m_nTooltipCountdown = -1;
    StartTooltipUnderPointer();
}

void CGuiMan::SetInstantTooltips(int a_bOn)
{
    m_nHoverDelay = a_bOn != 0 ? 1 : m_nTooltipDelay;
    if (a_bOn != 0) {
        ShowTooltipNow();
    }
}

// ---------------------------------------------------------------------------------------------
// Pointer

void CGuiMan::ShowMousePointer()
{
    const int32_t l_nMode = GetPointerMode();
    Scene* l_pOverlay = m_pOverlay != nullptr ? m_pOverlay->m_pScene : nullptr;
    if (l_nMode == 1 && m_pPointer != nullptr) {
        m_pPointer->SetScene(l_pOverlay);
    } else if (l_nMode == 0 && m_bSystemCursorShown == 0) {
        qdv::window::ShowSystemCursor(true);
        m_bSystemCursorShown = 1;
    }
    if (m_pPlaceholder != nullptr) {
        m_pPlaceholder->SetScene(l_pOverlay);
    }
}

void CGuiMan::HideMousePointer()
{
    const int32_t l_nMode = GetPointerMode();
    if (l_nMode == 1 && m_pPointer != nullptr) {
        m_pPointer->SetScene(nullptr);
    } else if (l_nMode == 0 && m_bSystemCursorShown == 1) {
        qdv::window::ShowSystemCursor(false);
        m_bSystemCursorShown = 0;
    }
    if (m_pPlaceholder != nullptr) {
        // Out and in again: it goes to the end of the Overlay's drawing order.
        m_pPlaceholder->SetScene(nullptr);
        m_pPlaceholder->SetScene(m_pOverlay != nullptr ? m_pOverlay->m_pScene : nullptr);
    }
}

void CGuiMan::SelectPointerModel()
{
    const int32_t l_nMode = GetPointerMode();
    const char* l_pWanted = l_nMode == 1 ? "gui_mouse" : l_nMode == 0 ? "gui_empty" : nullptr;
    if (l_pWanted == nullptr) {
        return;
    }
    if (m_pPointer != nullptr) {
        const char* l_pName = m_pPointer->GetModelName();
        if (l_pName != nullptr && strcasecmp(l_pName, l_pWanted) == 0) {
            return;
        }
    }
    Gob* l_pNew = NewGob(l_pWanted, "", nullptr);
    if (l_pNew == nullptr) {
        return;
    }
    delete m_pPointer;
    m_pPointer = l_pNew;
    m_pPointer->SetScene(m_pOverlay != nullptr ? m_pOverlay->m_pScene : nullptr);
    OnMouseMove(m_nMouseX, m_nMouseY);
}

void CGuiMan::SetPointerTexture(const char* a_pTexture, int a_bCentred)
{
    if (m_pPointer == nullptr) {
        return;
    }
    m_pPointer->ReplaceTexture("", a_pTexture != nullptr ? a_pTexture : "pointer_00_02_01");
    const int32_t l_bCentred = a_bCentred != 0 ? 1 : 0;
    if (l_bCentred == m_bPointerCentred) {
        return;
    }
    m_bPointerCentred = l_bCentred;
    m_pPointer->PlayAnimation(l_bCentred != 0 ? "center" : "default", 1.0f, 0, 0.0f);
    m_pPointer->Update(1.0f);
    m_pPointer->PlayAnimation("", 0.0f, AnimRun::kStop, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Dragging

void CGuiMan::StartDrag(CGuiObject* a_pSource, const CGuiIcon* a_pIcon, const DragCallback& a_callback)
{
    // The tracker lets go of an icon it may still carry before the copy goes.
    m_dragTracker.m_pIcon = nullptr;
    delete m_pDragIcon;
    m_pDragIcon = a_pIcon != nullptr ? a_pIcon->Clone() : nullptr;
    m_dragTracker.SetDragSource(a_pSource != nullptr ? a_pSource->m_pModel : nullptr);
    m_dragTracker.m_pIcon = m_pDragIcon;
    m_dragTracker.m_report.Set(this, &CGuiMan::OnDragReport);
    m_drag = a_callback;
    m_dragTracker.OnLeftButtonDown();
}

int32_t CGuiMan::OnDragReport(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit)
{
    const DragCallback l_drag = m_drag;
    const int32_t l_nAnswer = l_drag(a_nFlags, a_pTracker, a_pHit);
    if ((l_nAnswer & kDragDropIcon) != 0) {
        m_dragTracker.m_pIcon = nullptr;
        delete m_pDragIcon;
        m_pDragIcon = nullptr;
    }
    return l_nAnswer;
}

// ---------------------------------------------------------------------------------------------
// Clipboard, sounds, clear colour

CTavString CGuiMan::GetClipboardText()
{
    std::string l_sUtf8;
    if (!qdv::window::GetClipboard().GetText(l_sUtf8) || l_sUtf8.empty()) {
        return CTavString("");
    }
    if (IsDoubleByteText() != 0) {
        std::string l_sBytes;
        if (!ConvertClipboardText(l_sUtf8, qdv::window::GetTextCodePage(), guiman_cpp::kClipboardBytes, l_sBytes)) {
            return CTavString("");
        }
        return CTavString(l_sBytes.c_str());
    }
    const std::string l_sText =
        qdv::window::CodePageBytes(qdv::window::ConvertToCodePage(l_sUtf8, qdv::window::GetTextCodePage()));
    return CTavString(l_sText.c_str());
}

void CGuiMan::PlayGuiSound(const char* a_pName)
{
    ::PlayGuiSound(CResRef(a_pName != nullptr ? a_pName : ""), 0);
}

void CGuiMan::SetClearColorCommand(const char* a_pText)
{
    float l_afColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Four numbers as "%f %f %f %f" would read them, whatever the process locale says.
    const char* l_pText = a_pText != nullptr ? a_pText : "";
    for (float& r_fValue : l_afColor) {
        while (*l_pText == ' ' || *l_pText == '\t' || *l_pText == '\n' || *l_pText == '\r') {
            ++l_pText;
        }
        const char* l_pEnd = l_pText;
        const double l_dValue = qdv::num::ParseDouble(l_pText, &l_pEnd);
        if (l_pEnd == l_pText) {
            break;
        }
        r_fValue = static_cast<float>(l_dValue);
        l_pText = l_pEnd;
    }
    for (int i = 0; i < 4; ++i) {
        m_afClearColor[i] = l_afColor[i];
    }
    if (qdv::gl::GL().glClearColor != nullptr) {
        qdv::gl::GL().glClearColor(l_afColor[0], l_afColor[1], l_afColor[2], l_afColor[3]);
    }
}
