/*
 * Opens, hides and closes panels and keeps the layers they are drawn in, a layer being a scene
 * with its own camera. The state of a panel is a set of bits in m_nOpenState, and its model
 * belongs in the layer's scene while that state is exactly kOpen, so the hidden and the suspended
 * bit each keep it out. Open sees to the layout, the layer, the manager's lists and the updates
 * before it sends its notice. Close takes the panel off the list first and then runs notices and
 * the done callback, which may delete the panel; a SafePointer to m_life tells whether they did.
 */
#include "guitoolkit/panel.h"

#include <cmath>
#include <cstdio>

#include "guitoolkit/guiman.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "tavbase/resgff.h"

namespace panel_cpp {

// Layers made by CreateGuiLayer and not yet given to DestroyGuiLayer, listed with the manager or
// not.
int32_t s_nLiveLayers = 0;

// The planes are distances from the camera, so they belong with kLayerCameraZ: moving the camera
// alone would shift the range of model depths that is drawn.
constexpr float kLayerNear = 81.92f;
constexpr float kLayerFar = 757.76f;
constexpr float kLayerCameraZ = 742.4f;

// The notice of a close result.
uint32_t CloseNotice(uint32_t a_nResult)
{
    if (a_nResult == CPanel::kResultDestroyed) {
        return CPanel::kNoticeClosedDestroyed;
    }
    if (a_nResult == CPanel::kResultShutdown) {
        return CPanel::kNoticeClosedShutdown;
    }
    // A caller's own result codes all end here; the code itself reaches the done callback, not the
    // notice.
    return CPanel::kNoticeClosed;
}

}  // namespace panel_cpp

// ---------------------------------------------------------------------------------------------
// Layers

GuiLayer* CreateGuiLayer(const char* a_pName)
{
    char l_aScene[96] = "sceneGUI";
    char l_aCamera[96] = "cameraGUI";
    // Without a name the plain defaults stay. A long name is cut to the buffer: 86 characters fit
    // after "sceneGUI_" and 85 after "cameraGUI_".
    if (a_pName != nullptr && a_pName[0] != '\0') {
        std::snprintf(l_aScene, sizeof(l_aScene), "sceneGUI_%s", a_pName);
        std::snprintf(l_aCamera, sizeof(l_aCamera), "cameraGUI_%s", a_pName);
    }
    auto* l_pLayer = new GuiLayer;
    l_pLayer->m_pScene = new Scene(l_aScene);
    l_pLayer->m_pCamera = NewCamera(l_aCamera);
    l_pLayer->m_pCamera->SetNearFar(panel_cpp::kLayerNear, panel_cpp::kLayerFar);
    l_pLayer->m_pCamera->Gob::SetPosition(0.0f, 0.0f, panel_cpp::kLayerCameraZ);
    // The camera's mode switch 0: an orthographic view, one unit a hundred pixels.
    l_pLayer->m_pCamera->SetFieldOfView(0.0f);
    l_pLayer->m_pCamera->Gob::SetScene(l_pLayer->m_pScene);
    l_pLayer->m_pScene->SetAmbientColor(Vector{1.0f, 1.0f, 1.0f});
    ++panel_cpp::s_nLiveLayers;
    return l_pLayer;
}

// The flag is cleared even when the manager is gone. It can be set on a layer that is not in the
// list, because ListLayer marks the Overlay without adding it, hence the Contains test before
// Remove.
void UnlistGuiLayer(GuiLayer* a_pLayer)
{
    if (a_pLayer == nullptr || a_pLayer->m_bListed == 0) {
        return;
    }
    a_pLayer->m_bListed = 0;
    if (CGuiMan* l_pGui = GetGuiMan()) {
        if (l_pGui->m_layers.Contains(a_pLayer) != 0) {
            l_pGui->m_layers.Remove(a_pLayer);
        }
    }
}

void DestroyGuiLayer(GuiLayer* a_pLayer)
{
    if (a_pLayer == nullptr) {
        return;
    }
    // The manager's list holds plain pointers, so the layer leaves it before anything is deleted.
    // Models of panels must be out of the scene by now; CPanel sees to that for a layer it owns.
    UnlistGuiLayer(a_pLayer);
    delete a_pLayer->m_pScene;
    delete a_pLayer->m_pCamera;
    --panel_cpp::s_nLiveLayers;
    delete a_pLayer;
}

int32_t CountGuiLayers()
{
    return panel_cpp::s_nLiveLayers;
}

// Rounds to the nearest pixel, halves upwards, also below zero: 1.234 gives 123.4 + 1000.5,
// floored to 1123, so 123; -0.016 gives 998.9, floored to 998, so -2.
int32_t GuiUnitsToPixels(float a_fUnits)
{
    return static_cast<int32_t>(std::floor(a_fUnits * 100.0f + 1000.5f)) - 1000;
}

// ---------------------------------------------------------------------------------------------
// Clip region

CGuiClipBehavior::CGuiClipBehavior(Gob* a_pCamera, Gob* a_pModel, const char* a_pNodeA, const char* a_pNodeB,
                                   int a_bFollow)
    : CLumBehavior(a_pCamera), m_bFollow(a_bFollow != 0 ? 1 : 0)
{
    m_model.Assign(a_pModel);
    // The names are copied, so the caller's strings may go; a name longer than the array is cut
    // and would then not match its node.
    std::snprintf(m_aNodeA, sizeof(m_aNodeA), "%s", a_pNodeA);
    std::snprintf(m_aNodeB, sizeof(m_aNodeB), "%s", a_pNodeB);
}

int CGuiClipBehavior::Update(float a_fTimeStep)
{
    if (CLumBehavior::Update(a_fTimeStep) == 0) {
        return 0;
    }
    Gob* l_pModel = GobOf(m_model.Get());
    Camera* l_pCamera = m_pObject->AsCameraObject();
    if (l_pModel == nullptr) {
        // Deletes this behaviour: nothing of it may be read afterwards.
        m_pObject->SetAttachBehavior(nullptr);
        return 0;
    }
    Vector l_vA{0.0f, 0.0f, 0.0f};
    Vector l_vB{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    l_pModel->GetPartWorldTransform(m_aNodeA, &l_vA, &l_orientation);
    l_pModel->GetPartWorldTransform(m_aNodeB, &l_vB, &l_orientation);
    if (l_pCamera != nullptr) {
        // Node A gives the origin and B minus A the size, so B has to lie at the larger x and y.
        // With A at (1, 2) and B at (4, 3.5) the viewport is 100, 200, 300, 150.
        l_pCamera->SetViewport(GuiUnitsToPixels(l_vA.x), GuiUnitsToPixels(l_vA.y), GuiUnitsToPixels(l_vB.x - l_vA.x),
                               GuiUnitsToPixels(l_vB.y - l_vA.y));
    }
    if (m_bFollow != 0) {
        // The camera's z stays, as the near and far planes are measured from it.
        m_pObject->SetPosition(l_vA.x, l_vA.y, m_pObject->GetPosition().z);
    }
    return 1;
}

// Returns 1 when the clip is in place. A missing model or node also takes away the behaviour the
// camera had, so that an earlier clip does not go on steering the viewport.
int SetClipBetweenNodes(Gob* a_pCamera, Gob* a_pModel, const char* a_pNodeA, const char* a_pNodeB, int a_bFollow)
{
    if (a_pCamera == nullptr) {
        return 0;
    }
    const bool l_bFound = a_pModel != nullptr && a_pNodeA != nullptr && a_pNodeB != nullptr &&
                          a_pModel->FindPart(a_pNodeA) != nullptr && a_pModel->FindPart(a_pNodeB) != nullptr;
    if (!l_bFound) {
        a_pCamera->SetAttachBehavior(nullptr);
        return 0;
    }
    a_pCamera->SetAttachBehavior(new CGuiClipBehavior(a_pCamera, a_pModel, a_pNodeA, a_pNodeB, a_bFollow));
    return 1;
}

// ---------------------------------------------------------------------------------------------
// CPanel

CPanel::CPanel()
{
    m_done.SetCall(this, nullptr);
}

// Closing with kResultDestroyed leaves the model in its scene, so the destructor itself takes it
// out of an owned layer before that layer goes.
CPanel::~CPanel()
{
    m_nFlags |= kFlagDying;
    if (IsOpen()) {
        // Close would otherwise delete the panel a second time from inside its own destructor.
        m_bDeleteOnClose = 0;
        Close(kResultDestroyed);
    }
    if (m_bOwnsLayer != 0 && m_pLayer != nullptr) {
        // The model must not stay in a scene that is about to go.
        if (m_pModel != nullptr && m_pModel->m_pScene == m_pLayer->m_pScene) {
            m_pModel->SetScene(nullptr);
        }
        DestroyGuiLayer(m_pLayer);
        m_pLayer = nullptr;
    }
    // The registered objects outlive the list (the panel itself may be one of them).
    for (int32_t i = 0; i < m_notices.num; ++i) {
        CGuiObject* l_pObject = m_notices[i];
        // An object that has since registered with another panel keeps that link.
        if (l_pObject->m_pNoticePanel == this) {
            l_pObject->m_pNoticePanel = nullptr;
            l_pObject->m_noticePanelLife.Assign(nullptr);
        }
    }
    m_notices.SetSize(0);
    FreeLayout();
}

void CPanel::SetDoneCallback(PanelDoneCallback a_pCallback, void* a_pContext)
{
    if (a_pCallback == nullptr) {
        m_done.SetCall(this, nullptr);
        return;
    }
    // The stored call takes just the result; the lambda adds the panel and the context that the
    // plain function expects.
    m_done.SetCall(a_pContext,
                   [this, a_pCallback, a_pContext](uint32_t a_nResult) { a_pCallback(this, a_nResult, a_pContext); });
}

void CPanel::SendNotice(uint32_t a_nNotice)
{
    // By index, and again from the same index when the list shrank under the call.
    for (int32_t i = 0; i < m_notices.num; ++i) {
        CGuiObject* l_pObject = m_notices[i];
        const int32_t l_nBefore = m_notices.num;
        l_pObject->OnParentEvent(a_nNotice);
        if (m_notices.num < l_nBefore) {
            // With i at 3 and two entries gone, i becomes 1 and the loop goes on at 2, so no entry
            // that moved down is missed. The floor of -1 makes the loop restart at 0 when more
            // entries went than lie before i.
            i -= l_nBefore - m_notices.num;
            if (i < -1) {
                i = -1;
            }
        }
    }
}

void CPanel::EnterLayerScene()
{
    if (m_pModel != nullptr && m_pLayer != nullptr) {
        m_pModel->SetScene(m_pLayer->m_pScene);
    }
}

void CPanel::ListLayer()
{
    if (m_pLayer == nullptr || m_pLayer->m_bListed != 0) {
        return;
    }
    CGuiMan* l_pGui = GetGuiMan();
    // The Overlay (the fade panels' layer) is drawn after every listed layer, never among them,
    // even when a close found it nearly empty and unlisted it.
    if (l_pGui != nullptr && m_pLayer != l_pGui->GetOverlay()) {
        l_pGui->m_layers.Add(m_pLayer);
    }
    // Set for the Overlay too, although it was not added; UnlistGuiLayer allows for that.
    m_pLayer->m_bListed = 1;
}

void CPanel::Open()
{
    bool l_bLayoutLoaded = false;
    // The layout is read at the first opening. A panel that already has a model, from an earlier
    // opening or its own constructor, skips both this and BuildFromLayout below.
    if (!m_cLayoutName.IsEmpty() && m_pModel == nullptr) {
        LoadLayoutFile();
        OnModelLoaded();
        l_bLayoutLoaded = true;
    }
    // A panel that was given no layer makes a private one, which its destructor or SetLayer
    // destroys.
    if (m_pLayer == nullptr) {
        m_pLayer = CreateGuiLayer();
        m_bOwnsLayer = 1;
    }
    // Hidden and suspended bits set before the opening survive it: the panel is then listed and
    // updated, but its model stays out of the scene and the notice is kNoticeOpenedHidden.
    m_nOpenState |= kOpen;
    if (m_nOpenState == kOpen) {
        EnterLayerScene();
    }
    ListLayer();
    CGuiMan* l_pGui = GetGuiMan();
    // Opening an open panel again must not list it twice.
    if (l_pGui != nullptr && m_pListPos == nullptr) {
        l_pGui->AddPanel(this);
    }
    StartUpdates();
    Reposition();
    Refresh();
    if (l_bLayoutLoaded) {
        BuildFromLayout();
    }
    OnOpened();
    SendNotice(m_nOpenState == kOpen ? kNoticeOpenedShown : kNoticeOpenedHidden);
    RaiseTopPanel(this);
}

void CPanel::Close(uint32_t a_nResult)
{
    if ((m_nOpenState & kOpen) == 0) {
        return;
    }
    // Cleared before OnClose and the notices, so a Close called from within them returns at once
    // and the result is delivered one time. The hidden and suspended bits stay for the next Open.
    m_nOpenState &= ~kOpen;
    OnClose(a_nResult);
    CGuiMan* l_pGui = GetGuiMan();
    if (a_nResult != kResultDestroyed && a_nResult != kResultShutdown) {
        if (m_pModel != nullptr) {
            m_pModel->SetScene(nullptr);
        }
        if (l_pGui != nullptr) {
            // The cached pick may point into the model that just left the scene.
            l_pGui->m_pCachedPick = nullptr;
        }
        // One object left is the layer's own camera, which CreateGuiLayer put into the scene, so
        // nothing remains to be drawn.
        if (m_pLayer != nullptr && (m_pLayer->m_pScene == nullptr || m_pLayer->m_pScene->GetObjects().Num() <= 1)) {
            UnlistGuiLayer(m_pLayer);
        }
    }
    m_pParent = nullptr;
    if (l_pGui != nullptr) {
        l_pGui->RemovePanel(this);
    }
    StopUpdates();
    // Read now: the notices and the callback may delete the panel.
    const bool l_bDelete = m_bDeleteOnClose != 0;
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    SendNotice(panel_cpp::CloseNotice(a_nResult));
    if (l_alive.Get() == nullptr) {
        return;
    }
    // Run from a copy, because the callback may delete the panel and m_done with it.
    CDoneCallback l_done = m_done;
    {
        CGuiEventSourceScope l_source(this);
        l_done(a_nResult);
    }
    if (l_bDelete && l_alive.Get() != nullptr) {
        delete this;
    }
}

void CPanel::OpenOnTop()
{
    // While the flag is up, RaiseTopPanel leaves the present top panel where it is; otherwise Open
    // would end by listing that one again after this panel.
    m_nFlags |= kFlagNoDepth;
    Open();
    m_nFlags &= ~kFlagNoDepth;
    if (CGuiMan* l_pGui = GetGuiMan()) {
        auto* l_pTop = dynamic_cast<CPanelTop*>(this);
        l_pGui->AddTopPanel(this, l_pTop != nullptr ? l_pTop->m_pOwner : nullptr);
    }
}

void CPanel::CloseOnTop(uint32_t a_nResult)
{
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    Close(a_nResult);
    // A panel that its close deleted has left the stack already; its address may belong to a new
    // panel by now.
    CGuiMan* l_pGui = GetGuiMan();
    if (l_alive.Get() != nullptr && l_pGui != nullptr) {
        l_pGui->RemoveTopPanel(this);
    }
}

// Hiding and suspending are independent. After Hide and Suspend, Unhide leaves open and suspended,
// which is not kOpen, so the model stays out until Resume. On a closed panel the bit is just
// remembered.
void CPanel::Hide()
{
    if (m_nOpenState == kOpen) {
        if (m_pModel != nullptr) {
            m_pModel->SetScene(nullptr);
        }
        if (CGuiMan* l_pGui = GetGuiMan()) {
            l_pGui->m_pCachedPick = nullptr;
        }
    }
    m_nOpenState |= kHidden;
}

void CPanel::Suspend()
{
    if (m_nOpenState == kOpen) {
        if (m_pModel != nullptr) {
            m_pModel->SetScene(nullptr);
        }
        if (CGuiMan* l_pGui = GetGuiMan()) {
            l_pGui->m_pCachedPick = nullptr;
        }
    }
    m_nOpenState |= kSuspended;
}

void CPanel::ShowAgain()
{
    EnterLayerScene();
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    SendNotice(kNoticeShownAgain);
    if (l_alive.Get() != nullptr) {
        RaiseTopPanel(this);
    }
}

void CPanel::Unhide()
{
    const uint32_t l_nOld = m_nOpenState;
    m_nOpenState &= ~kHidden;
    // The old state is compared so that a panel already in view does not send kNoticeShownAgain
    // once more.
    if (m_nOpenState == kOpen && l_nOld != kOpen) {
        ShowAgain();
    }
}

void CPanel::Resume()
{
    const uint32_t l_nOld = m_nOpenState;
    m_nOpenState &= ~kSuspended;
    if (m_nOpenState == kOpen && l_nOld != kOpen) {
        ShowAgain();
    }
}

void CPanel::Show()
{
    if (m_nOpenState == kOpen) {
        return;
    }
    // Clears both reasons for being out of view at once, unlike Unhide and Resume, and opens the
    // panel if it is neither open nor listed.
    m_nOpenState &= ~(kHidden | kSuspended);
    if (m_pListPos == nullptr && !IsOpen()) {
        Open();
        return;
    }
    if (m_nOpenState == kOpen) {
        ShowAgain();
    }
}

void CPanel::MoveToScreen(int32_t a_nX, int32_t a_nY, float a_fZ)
{
    if (m_pModel != nullptr) {
        const Vector l_vGui = CGuiMan::ScreenToGui(GetGuiMan(), a_nX, a_nY, a_fZ);
        m_pModel->SetPosition(l_vGui.x, l_vGui.y, l_vGui.z);
    }
    m_fDepth = 0.0f;
}

void CPanel::SetLayer(GuiLayer* a_pLayer)
{
    if (m_bOwnsLayer != 0 && m_pLayer != nullptr && m_pLayer != a_pLayer) {
        if (m_pModel != nullptr && m_pModel->m_pScene == m_pLayer->m_pScene) {
            m_pModel->SetScene(nullptr);
        }
        DestroyGuiLayer(m_pLayer);
    }
    m_pLayer = a_pLayer;
    // The new layer belongs to the caller, even when it is the one the panel made itself. The
    // model is not moved here: Open or ShowAgain puts it into the new scene.
    m_bOwnsLayer = 0;
}

void CPanel::SendLayerToBack()
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr || m_pLayer == nullptr || l_pGui->m_layers.Contains(m_pLayer) == 0) {
        return;
    }
    l_pGui->m_layers.Remove(m_pLayer);
    // The null entry makes room for the shift. With layers A, B, C and C to go first: A, B, then
    // A, B, null, then A, A, B, and at last C, A, B.
    l_pGui->m_layers.Add(nullptr);
    for (int32_t i = l_pGui->m_layers.num - 1; i > 0; --i) {
        l_pGui->m_layers[i] = l_pGui->m_layers[i - 1];
    }
    l_pGui->m_layers[0] = m_pLayer;
}

void CPanel::UpdateLayerScene(float a_fSeconds)
{
    if (m_pLayer != nullptr && m_pLayer->m_pScene != nullptr) {
        m_pLayer->m_pScene->UpdateObjects(a_fSeconds);
    }
}

// ---------------------------------------------------------------------------------------------
// Top panels

void RaiseTopPanel(CPanel* a_pOpener)
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr) {
        return;
    }
    CPanel* l_pTop = l_pGui->GetTopPanel();
    if (l_pTop == nullptr || l_pTop == a_pOpener || l_pTop->m_pListPos == nullptr) {
        return;
    }
    // An opener with this flag, as set by OpenOnTop, is meant to lie over the present top panel.
    if (a_pOpener != nullptr && (a_pOpener->m_nFlags & CGuiObject::kFlagNoDepth) != 0) {
        return;
    }
    if ((l_pTop->m_nFlags & CGuiObject::kFlagStaysBack) != 0) {
        return;
    }
    l_pGui->RemovePanel(l_pTop);
    l_pGui->AddPanel(l_pTop);
    // The embedded panel is listed anew after its holder, so it keeps its place behind it in the
    // list.
    if (CPanel* l_pEmbedded = l_pTop->m_pEmbedded; l_pEmbedded != nullptr && l_pEmbedded->m_pListPos != nullptr) {
        l_pGui->RemovePanel(l_pEmbedded);
        l_pGui->AddPanel(l_pEmbedded);
    }
}

// Runs before ~CPanel, so the stack has let go of the panel by the time the base destructor closes
// it.
CPanelTop::~CPanelTop()
{
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->RemoveTopPanel(this);
    }
}

void CPanelCentered::Reposition()
{
    CGuiMan* l_pGui = GetGuiMan();
    // Without a manager the centre is that of an 800 by 600 screen: 400, 300.
    const int32_t l_nWidth = l_pGui != nullptr ? l_pGui->m_nScreenWidth : 800;
    const int32_t l_nHeight = l_pGui != nullptr ? l_pGui->m_nScreenHeight : 600;
    SetScreenPosition(l_nWidth / 2, l_nHeight / 2);
}
