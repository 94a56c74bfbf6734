// CPanelActionQueue: the left edge of the in-game screen: the action the player's creature performs
// now (on the panel's node "Current") and, in a column below it, the actions waiting in its queue,
// the player's own first in the order queued, then the server's. A click on an action asks the
// server to cancel it; the button stays until the server removes the action.
//
// Ownership: the panel owns every action button.
#pragma once

#include <cstdint>

#include "clientgui/guiactionbutton.h"
#include "clientgui/panel.h"
#include "guitoolkit/guimodelchain.h"
#include "tavbase/resref.h"

class CPanelActionQueue : public CPanel {
public:
    CPanelActionQueue();
    ~CPanelActionQueue() override;

    void Reposition() override;

    // An action the server reports; an empty icon takes the "iconresref" of the "actions" row of
    // the action id ("ir_use" when the row has none).
    void AddAction(uint16_t a_nActionId, uint16_t a_nActionTag, uint32_t a_oidTarget, float a_fX, float a_fY,
                   float a_fZ, const CResRef& a_cIcon);
    // An action the player queued: it goes before the server's own.
    void AddPlayerAction(uint16_t a_nActionId, uint16_t a_nActionTag, uint32_t a_oidTarget);
    // The shown action with both values; nothing for an unknown pair.
    void RemoveAction(uint16_t a_nActionId, uint16_t a_nActionTag);
    void Clear();
    void RefreshTargetMarkers();
    void OnActionClicked();

    // The shown actions: the current one first, then the queue in order.
    int32_t GetShownCount() const { return (m_pCurrent != nullptr ? 1 : 0) + m_queue.GetCount(); }
    CGuiActionButton* GetQueued(int32_t a_nIndex) const
    {
        return static_cast<CGuiActionButton*>(m_queue.GetAt(a_nIndex));
    }

    CGuiModelChain m_queue;
    CGuiActionButton* m_pCurrent = nullptr;
    int32_t m_nPlayerQueued = 0;

private:
    CGuiActionButton* NewButton(uint16_t a_nActionId, uint16_t a_nActionTag, uint32_t a_oidTarget);
    void MakeCurrent(CGuiActionButton* a_pButton);
    void DestroyButton(CGuiActionButton* a_pButton);
};
