// CPanelBarter: the barter panel ("INGAME_BARTER"): the player's offer ("PlayerItems", 'Bart') and
// the other party's ("BarterItems", a display-only 'InvM' grid), 3 x 10 cells each, the two sides'
// accept and lock boxes, the portraits, the gold and examine buttons. There is at most one: the
// server's barter start makes it (GetOrCreateBarter), the server's end destroys it (CloseBarter);
// the in-game GUI holds it meanwhile and GetBarter names it.
//
// State bits: 1 own lock sent and not yet confirmed, 2 own accept sent and not yet confirmed, 4 own
// side unlocked, 8 other side unlocked. The own accept box is enabled only while none of them is
// set, so accepting is possible only with both sides locked and no own request pending.
#pragma once

#include <cstdint>

#include "clientcontrol/guitargetpicker.h"
#include "clientgui/guiitemgrid.h"
#include "clientgui/panel.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guilabel.h"

class CPanelBarter : public CPanel {
public:
    static constexpr uint8_t kColumns = 3;
    static constexpr uint8_t kRows = 10;
    static constexpr uint32_t kLockPending = 0x1;
    static constexpr uint32_t kAcceptPending = 0x2;
    static constexpr uint32_t kOwnUnlocked = 0x4;
    static constexpr uint32_t kOtherUnlocked = 0x8;
    static constexpr uint32_t kAllBits = 0xF;
    static constexpr uint32_t kNoObject = 0x7f000000;
    static constexpr uint16_t kFeedbackCancelled = 185;
    static constexpr uint32_t kTitleStrRef = 6836;

    CPanelBarter();
    ~CPanelBarter() override;

    // ---- The one panel ----
    // The panel the in-game GUI holds (null without one).
    static CPanelBarter* GetBarter();
    // The panel, made when there is none; one that exists with its layout is reset (own accept
    // disabled and greyed, the four boxes unchecked, both grids cleared). Then both sides are
    // unlocked and the trade active. Null without an in-game GUI.
    static CPanelBarter* GetOrCreateBarter();
    // The server's start: the player is the initiator when the first id is the player's creature;
    // the other id is the other party; the panel opens.
    void StartTrade(uint32_t a_oidInitiator, uint32_t a_oidOther);
    // The server ended the trade: an open panel is marked inactive and closed (feedback 185 unless
    // silent), then destroyed.
    static void CloseBarter(int32_t a_bSilent);

    CGuiItemGrid& GetPlayerItems() { return m_playerItems; }
    CGuiItemGrid& GetBarterItems() { return m_barterItems; }

    // ---- The layout and the panel's slots ----
    void OnModelLoaded() override;
    void OnOpened() override;
    void OnClose(uint32_t a_nResult) override;
    float GetHeight() override { return 4.7f; }
    int OnClickOutside() override { return 1; }
    int OnRightClickOutside() override { return 1; }
    int32_t IsBound() const { return m_bBound; }

    // ---- Controls ----
    void OnOwnAcceptToggled(int32_t a_bChecked);
    void OnOwnLockToggled(int32_t a_bChecked);
    void OnCancelClicked();
    void OnCloseClicked() { Close(0); }
    void OnExamineClicked();
    void OnExaminePicked(uint32_t a_oidObject);
    void OnGoldClicked();
    void OnGoldAmount(int32_t a_nAmount);

    // ---- The trade ----
    void SetOtherParty(uint32_t a_oidCreature);
    // Side as the server names it: equal to the initiator flag means the player's side.
    void SetAccept(int32_t a_bAccepted, int32_t a_nSide);
    void SetLock(int32_t a_bLocked, int32_t a_nSide);
    // Flag bits 1 initiator locked, 2 initiator accepted, 4 responder locked, 8 responder accepted.
    void SetAllStates(uint32_t a_nFlags);
    void SetStateBits(uint32_t a_nBits);
    void ClearStateBits(uint32_t a_nBits);
    // Empties both offers and the four boxes.
    void ClearTrade();
    // A new trade (also a second start while the panel exists): boxes unchecked, grids cleared, own
    // accept disabled, both sides unlocked, the trade active.
    void ResetTrade();
    // The own boxes pressed: the request is pending until the server confirms it.
    void OnOwnLockPressed() { SetStateBits(kLockPending); }
    void OnOwnAcceptPressed() { SetStateBits(kAcceptPending); }

    int32_t m_bInitiator = 0;
    uint32_t m_oidOtherParty = kNoObject;
    int32_t m_bShowingTrade = 0;
    // The four boxes' states (index 0 the player's side, 1 the other party's), kept also while no
    // layout is bound.
    int32_t m_abAccept[2] = {0, 0};
    int32_t m_abDecline[2] = {0, 0};
    // How often the server's state report set every box.
    int32_t m_nControlsEnabled = 0;
    uint32_t m_nStateBits = kOwnUnlocked | kOtherUnlocked;
    int32_t m_bOwnAcceptEnabled = 0;
    int32_t m_bOwnLockEnabled = 1;
    int32_t m_bTradeActive = 1;
    int32_t m_bPlayerPortraitDone = 0;
    uint32_t m_oidPortraitDone = kNoObject;
    CTavString m_sTitle;

    CGuiTargetPicker m_picker;
    CGuiLabel m_titleLabel{1};
    CGuiTextCheckBox m_ownAccept;
    CGuiTextCheckBox m_otherAccept;
    CGuiTextCheckBox m_ownLock;
    CGuiTextCheckBox m_otherLock;
    CGuiButton m_cancelButton;
    CGuiButton m_playerPortrait;
    CGuiButton m_otherPortrait;
    CGuiButton m_closeButton;
    CGuiButton m_examineButton;
    CGuiButton m_goldButton;

private:
    // Enabled boxes show the normal caption colour, disabled ones grey.
    static void SetBoxEnabled(CGuiTextCheckBox& r_box, int32_t a_bEnabled);
    void ApplyBoxes();
    void ShowPortraits();

    CGuiBarterGrid m_playerItems;
    CGuiItemGrid m_barterItems;
    int32_t m_bBound = 0;
};
