/*
 * Gives a panel a layer of its own, with a scene for models and a camera that can be clipped to a
 * part of the panel. The object creates and destroys the layer, while the GUI manager's m_layers
 * holds a plain pointer to it between Show and Hide. Panel notices drive these two calls.
 */
#include "guitoolkit/guiviewport.h"

#include "guitoolkit/guiman.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"

// ---------------------------------------------------------------------------------------------
// Any GUI object's model in a layer of its owner's choosing

void CGuiObject::PutModelInLayer(GuiLayer* a_pLayer)
{
    if (m_pModel != nullptr) {
        // A null layer takes the model out of its scene.
        m_pModel->SetScene(a_pLayer != nullptr ? a_pLayer->m_pScene : nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// CGuiViewport

CGuiViewport::CGuiViewport(const char* a_pName) : m_pLayer(CreateGuiLayer(a_pName)) {}

CGuiViewport::~CGuiViewport()
{
    // The layer leaves the manager's list before it is destroyed; otherwise m_layers would keep a
    // dangling pointer.
    UnregisterFromRoot();
    Hide();
    DestroyGuiLayer(m_pLayer);
    m_pLayer = nullptr;
}

void CGuiViewport::Show()
{
    // m_bListed keeps a repeated Show from adding the layer twice, which is why Hide can stop at
    // the first match.
    if (m_pLayer == nullptr || m_pLayer->m_bListed != 0) {
        return;
    }
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->m_layers.Add(m_pLayer);
    }
    m_pLayer->m_bListed = 1;
}

void CGuiViewport::Hide()
{
    if (m_pLayer == nullptr) {
        return;
    }
    if (CGuiMan* l_pGui = GetGuiMan()) {
        for (int32_t i = l_pGui->m_layers.num - 1; i >= 0; --i) {
            if (l_pGui->m_layers[i] == m_pLayer) {
                l_pGui->m_layers.RemoveAt(i);
                break;
            }
        }
    }
    m_pLayer->m_bListed = 0;
}

void CGuiViewport::OnParentEvent(uint32_t a_nNotice)
{
    if (a_nNotice == CPanel::kNoticeOpenedShown) {
        Show();
    } else if (a_nNotice == CPanel::kNoticeClosed) {
        Hide();
    }
}

void CGuiViewport::AttachToPanel(CGuiObject* a_pPanel)
{
    CPanel* l_pPanel = a_pPanel != nullptr ? a_pPanel->AsPanel() : nullptr;
    // A panel that is already open gave its opening notice before this attachment, so the layer is
    // shown directly.
    if (l_pPanel != nullptr && l_pPanel->m_nOpenState == CPanel::kOpen) {
        Show();
    }
    m_pParent = a_pPanel;
    RegisterWithRoot();
}

void CGuiViewport::SetClip(CGuiObject* a_pParent, const char* a_pNodeA, const char* a_pNodeB, int a_bFollow)
{
    m_pParent = a_pParent;
    RegisterWithRoot();
    if (m_pLayer != nullptr) {
        SetClipBetweenNodes(m_pLayer->m_pCamera, a_pParent != nullptr ? a_pParent->m_pModel : nullptr, a_pNodeA,
                            a_pNodeB, a_bFollow);
    }
}

void CGuiViewport::SetViewportRect(int32_t a_nX, int32_t a_nY, int32_t a_nWidth, int32_t a_nHeight)
{
    if (Camera* l_pCamera = GetCamera()) {
        l_pCamera->SetViewport(a_nX, a_nY, a_nWidth, a_nHeight);
    }
}

void CGuiViewport::AddModel(Gob* a_pModel)
{
    if (a_pModel != nullptr && m_pLayer != nullptr) {
        a_pModel->SetScene(m_pLayer->m_pScene);
    }
}
