// CPanelBarter: the barter panel ("INGAME_BARTER"): the player's offer ("PlayerItems", 'Bart') and
// the other party's ("BarterItems", a display-only 'InvM' grid), 3 x 10 cells each. It exists only
// while a barter has made it.
//
// State bits: 1 own lock sent and not yet confirmed, 2 own accept sent and not yet confirmed, 4 own
// side unlocked, 8 other side unlocked. The own accept box is enabled only while none of them is
// set, so accepting is possible only with both sides locked and no own request pending.
#pragma once

#include <cstdint>

#include "clientgui/guiitemgrid.h"
#include "clientgui/panel.h"

class CPanelBarter : public CPanel {
public:
    static constexpr uint8_t kColumns = 3;
    static constexpr uint8_t kRows = 10;
    static constexpr uint32_t kLockPending = 0x1;
    static constexpr uint32_t kAcceptPending = 0x2;
    static constexpr uint32_t kOwnUnlocked = 0x4;
    static constexpr uint32_t kOtherUnlocked = 0x8;
    static constexpr uint32_t kAllBits = 0xF;

    CPanelBarter() : m_playerItems(kColumns, kRows), m_barterItems(kColumns, kRows)
    {
        m_barterItems.SetEnabled(0);
    }

    CGuiItemGrid& GetPlayerItems() { return m_playerItems; }
    CGuiItemGrid& GetBarterItems() { return m_barterItems; }

    // ---- The trade: who started it, the other party and the two sides' accept and decline ----
    // Index 0 the player's side, 1 the other party's.
    int32_t m_bInitiator = 0;
    uint32_t m_oidOtherParty = 0x7f000000;
    int32_t m_bShowingTrade = 0;
    int32_t m_abAccept[2] = {0, 0};
    int32_t m_abDecline[2] = {0, 0};
    int32_t m_nControlsEnabled = 0;
    // Empties both offers and the four boxes.
    void ClearTrade()
    {
        m_playerItems.Clear();
        m_barterItems.Clear();
        m_abAccept[0] = m_abAccept[1] = 0;
        m_abDecline[0] = m_abDecline[1] = 0;
        m_bShowingTrade = 0;
    }

    // ---- The state bits and the boxes they enable ----
    // A new trade (also a second start while the panel exists): boxes unchecked, grids cleared, own
    // accept disabled, both sides unlocked, the trade active.
    void ResetTrade()
    {
        ClearTrade();
        m_bOwnAcceptEnabled = 0;
        m_bOwnLockEnabled = 1;
        m_playerItems.SetEnabled(1);
        m_nStateBits = kOwnUnlocked | kOtherUnlocked;
        m_bTradeActive = 1;
    }
    void SetStateBits(uint32_t a_nBits)
    {
        if ((a_nBits & kLockPending) != 0) {
            m_bOwnLockEnabled = 0;
            m_playerItems.SetEnabled(0);
        }
        m_nStateBits |= a_nBits;
        if ((m_nStateBits & kAllBits) != 0) {
            m_bOwnAcceptEnabled = 0;
        }
    }
    void ClearStateBits(uint32_t a_nBits)
    {
        if ((a_nBits & kLockPending) != 0) {
            m_bOwnLockEnabled = 1;
            if ((m_nStateBits & kOwnUnlocked) != 0) {
                m_playerItems.SetEnabled(1);
            }
        }
        m_nStateBits &= ~a_nBits;
        if ((m_nStateBits & kAllBits) == 0) {
            m_bOwnAcceptEnabled = 1;
        }
    }
    // Side as the server names it: equal to the initiator flag means the player's side.
    void SetAccept(int32_t a_bAccepted, int32_t a_nSide)
    {
        if ((a_nSide != 0 ? 1 : 0) == m_bInitiator) {
            m_abAccept[0] = a_bAccepted != 0 ? 1 : 0;
            m_nStateBits &= ~kAcceptPending;
            if ((m_nStateBits & (kLockPending | kOwnUnlocked | kOtherUnlocked)) == 0) {
                m_bOwnAcceptEnabled = 1;
            }
        } else {
            m_abAccept[1] = a_bAccepted != 0 ? 1 : 0;
        }
    }
    void SetLock(int32_t a_bLocked, int32_t a_nSide)
    {
        if ((a_nSide != 0 ? 1 : 0) != m_bInitiator) {
            m_abDecline[1] = a_bLocked != 0 ? 1 : 0;
            if (a_bLocked != 0) {
                ClearStateBits(kOtherUnlocked);
            } else {
                SetStateBits(kOtherUnlocked);
            }
            return;
        }
        m_abDecline[0] = a_bLocked != 0 ? 1 : 0;
        m_nStateBits = a_bLocked != 0 ? (m_nStateBits & ~kOwnUnlocked) : (m_nStateBits | kOwnUnlocked);
        m_bOwnLockEnabled = 1;
        m_playerItems.SetEnabled((m_nStateBits & kOwnUnlocked) != 0 ? 1 : 0);
        m_nStateBits &= ~kLockPending;
        if ((m_nStateBits & (kAcceptPending | kOwnUnlocked | kOtherUnlocked)) == 0) {
            m_bOwnAcceptEnabled = 1;
        }
    }
    // Flag bits 1 initiator locked, 2 initiator accepted, 4 responder locked, 8 responder accepted.
    void SetAllStates(uint32_t a_nFlags)
    {
        const int l_nInitiatorSide = m_bInitiator != 0 ? 0 : 1;
        const int l_nResponderSide = 1 - l_nInitiatorSide;
        m_abDecline[l_nInitiatorSide] = (a_nFlags & 0x1) != 0 ? 1 : 0;
        m_abAccept[l_nInitiatorSide] = (a_nFlags & 0x2) != 0 ? 1 : 0;
        m_abDecline[l_nResponderSide] = (a_nFlags & 0x4) != 0 ? 1 : 0;
        m_abAccept[l_nResponderSide] = (a_nFlags & 0x8) != 0 ? 1 : 0;
        m_nStateBits = (m_nStateBits & ~(kOwnUnlocked | kOtherUnlocked)) |
                       (m_abDecline[0] != 0 ? 0u : kOwnUnlocked) | (m_abDecline[1] != 0 ? 0u : kOtherUnlocked);
        m_bOwnLockEnabled = 1;
        m_playerItems.SetEnabled((m_nStateBits & kOwnUnlocked) != 0 ? 1 : 0);
        m_nStateBits &= ~(kLockPending | kAcceptPending);
        m_bOwnAcceptEnabled = (m_nStateBits & (kOwnUnlocked | kOtherUnlocked)) == 0 ? 1 : 0;
    }
    // The own boxes pressed: the request is pending until the server confirms it.
    void OnOwnLockPressed() { SetStateBits(kLockPending); }
    void OnOwnAcceptPressed() { SetStateBits(kAcceptPending); }

    uint32_t m_nStateBits = kOwnUnlocked | kOtherUnlocked;
    int32_t m_bOwnAcceptEnabled = 0;
    int32_t m_bOwnLockEnabled = 1;
    int32_t m_bTradeActive = 1;

private:
    CGuiBarterGrid m_playerItems;
    CGuiItemGrid m_barterItems;
};
