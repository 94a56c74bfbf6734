/*
 * Shows queued actions as buttons: one current button on its own node and the others in a list
 * behind it. Actions the player queued stand ahead of the rest, and a count that includes the
 * current button marks where they end. Buttons are made in one place, then either become current
 * or enter the list, and are destroyed through one method that keeps the count right. A click only
 * dims the button and sends its id and tag; the button goes when it is removed by those two values
 * or the queue is cleared.
 */
#include "clientgui/panelactionqueue.h"

#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "tavbase/twoda.h"

namespace panelactionqueue_cpp {

// The "iconresref" of the action's row of "actions"; empty without the table or a value.
CResRef TableIcon(uint16_t a_nActionId)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString("actions"), 0) : nullptr;
    CTavString l_sIcon;
    if (l_pTable == nullptr || l_pTable->GetCTavStringEntry(a_nActionId, CTavString("iconresref"), l_sIcon) == 0) {
        return CResRef();
    }
    return CResRef(l_sIcon);
}

}  // namespace panelactionqueue_cpp

CPanelActionQueue::CPanelActionQueue()
{
    LoadModel("PNL_ACTIONQUEUE");
    m_queue.SetParent(this, "Queue", "NextLink");
}

CPanelActionQueue::~CPanelActionQueue()
{
    Clear();
}

// The button is not yet placed anywhere. The caller must make it current or put it in the queue,
// or nothing would delete it.
CGuiActionButton* CPanelActionQueue::NewButton(uint16_t a_nActionId, uint16_t a_nActionTag, uint32_t a_oidTarget)
{
    auto* l_pButton = new CGuiActionButton();
    l_pButton->LoadModel("CTL_ACTIONQUEUE");
    l_pButton->SetClickCallback(this, &CPanelActionQueue::OnActionClicked);
    l_pButton->m_nActionId = a_nActionId;
    l_pButton->m_nActionTag = a_nActionTag;
    l_pButton->m_oidTarget = a_oidTarget;
    return l_pButton;
}

void CPanelActionQueue::MakeCurrent(CGuiActionButton* a_pButton)
{
    // The former current button is neither deleted nor queued here, so a caller must have dealt
    // with it first.
    m_pCurrent = a_pButton;
    if (a_pButton != nullptr) {
        a_pButton->AttachToNode(this, "Current");
    }
}

// The caller takes the button out of m_pCurrent or the queue beforehand, otherwise a dangling
// pointer would stay behind.
void CPanelActionQueue::DestroyButton(CGuiActionButton* a_pButton)
{
    if (a_pButton == nullptr) {
        return;
    }
    if (a_pButton->m_bPlayerQueued != 0 && m_nPlayerQueued > 0) {
        --m_nPlayerQueued;
    }
    delete a_pButton;
}

namespace panelactionqueue_cpp {

void HangIcon(CGuiActionButton* a_pButton, const CResRef& a_cIcon)
{
    if (a_cIcon.IsEmpty()) {
        return;
    }
    a_pButton->m_cIcon = a_cIcon;
    CGuiIcon l_icon(a_cIcon);
    Gob* l_pModel = l_icon.CreateLargeModel();
    if (l_pModel == nullptr) {
        return;
    }
    // The icon object ends with this function while the button goes on using the model, so it lets
    // go of the model before the button takes it.
    l_icon.ReleaseLargeModel();
    a_pButton->m_pIconModel = l_pModel;
    AttachGuiModel(l_pModel, a_pButton->m_pModel, "icon");
}

}  // namespace panelactionqueue_cpp

void CPanelActionQueue::AddAction(uint16_t a_nActionId, uint16_t a_nActionTag, uint32_t a_oidTarget, float a_fX,
                                  float a_fY, float a_fZ, const CResRef& a_cIcon)
{
    CGuiActionButton* l_pButton = NewButton(a_nActionId, a_nActionTag, a_oidTarget);
    l_pButton->m_vTarget = Vector{a_fX, a_fY, a_fZ};
    l_pButton->ShowTargetMarker();
    CResRef l_cIcon = a_cIcon;
    // The icon passed in wins, then the table's, then "ir_use". AddPlayerAction has no such last
    // resort, so its button can stay without an icon.
    if (l_cIcon.IsEmpty()) {
        l_cIcon = panelactionqueue_cpp::TableIcon(a_nActionId);
        if (l_cIcon.IsEmpty()) {
            l_cIcon = CResRef("ir_use");
        }
    }
    panelactionqueue_cpp::HangIcon(l_pButton, l_cIcon);
    if (m_pCurrent != nullptr) {
        m_queue.InsertAt(l_pButton, m_queue.GetCount());
    } else {
        MakeCurrent(l_pButton);
    }
}

void CPanelActionQueue::AddPlayerAction(uint16_t a_nActionId, uint16_t a_nActionTag, uint32_t a_oidTarget)
{
    CGuiActionButton* l_pButton = NewButton(a_nActionId, a_nActionTag, a_oidTarget);
    l_pButton->m_bPlayerQueued = 1;
    panelactionqueue_cpp::HangIcon(l_pButton, panelactionqueue_cpp::TableIcon(a_nActionId));
    const int32_t l_nBefore = m_nPlayerQueued;
    if (l_nBefore > 0) {
        // The count includes the current button. With three player actions, one is current and two
        // hold places 0 and 1, so the new one goes to 3 - 1 = 2, behind them and ahead of the
        // other actions.
        m_queue.InsertAt(l_pButton, l_nBefore - 1);
    } else {
        // The first player action takes over the current place, and the action it displaces
        // becomes the first in the queue.
        if (m_pCurrent != nullptr) {
            m_queue.InsertAt(m_pCurrent, 0);
        }
        MakeCurrent(l_pButton);
    }
    ++m_nPlayerQueued;
}

void CPanelActionQueue::RemoveAction(uint16_t a_nActionId, uint16_t a_nActionTag)
{
    // Id and tag must both match, and at most one button goes. When the current one goes, the
    // front of the queue moves up, which keeps player actions first.
    if (m_pCurrent != nullptr && m_pCurrent->m_nActionId == a_nActionId && m_pCurrent->m_nActionTag == a_nActionTag) {
        CGuiActionButton* l_pGone = m_pCurrent;
        m_pCurrent = nullptr;
        DestroyButton(l_pGone);
        if (m_queue.GetCount() > 0) {
            MakeCurrent(static_cast<CGuiActionButton*>(m_queue.RemoveAt(0)));
        }
        return;
    }
    for (int32_t i = 0; i < m_queue.GetCount(); ++i) {
        CGuiActionButton* l_pButton = GetQueued(i);
        if (l_pButton->m_nActionId == a_nActionId && l_pButton->m_nActionTag == a_nActionTag) {
            m_queue.RemoveAt(i);
            DestroyButton(l_pButton);
            return;
        }
    }
}

void CPanelActionQueue::Clear()
{
    CGuiActionButton* l_pCurrent = m_pCurrent;
    m_pCurrent = nullptr;
    DestroyButton(l_pCurrent);
    while (m_queue.GetCount() > 0) {
        DestroyButton(static_cast<CGuiActionButton*>(m_queue.RemoveAt(m_queue.GetCount() - 1)));
    }
}

void CPanelActionQueue::RefreshTargetMarkers()
{
    if (m_pCurrent != nullptr) {
        m_pCurrent->HideTargetMarker();
        m_pCurrent->ShowTargetMarker();
    }
    for (int32_t i = 0; i < m_queue.GetCount(); ++i) {
        GetQueued(i)->HideTargetMarker();
        GetQueued(i)->ShowTargetMarker();
    }
}

void CPanelActionQueue::OnActionClicked()
{
    // The cast also yields null when there is no event source or it is another kind of object.
    auto* l_pButton = dynamic_cast<CGuiActionButton*>(GuiEventSource());
    if (l_pButton == nullptr) {
        return;
    }
    if (l_pButton->m_pModel != nullptr) {
        l_pButton->m_pModel->SetColorShift(1.0f, 1.0f, 1.0f, 0.5f, 1);
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendActionQueueEntry(l_pButton->m_nActionId, l_pButton->m_nActionTag);
    }
}

void CPanelActionQueue::Reposition()
{
    CGuiMan* l_pGui = GetGuiMan();
    MoveToScreen(0, l_pGui != nullptr ? l_pGui->m_nScreenHeight : 600, m_fDepth);
}
