// CPanelPlayerList ("INGAME_PVP"): the other players on the server, each row with the player's
// own like or dislike of them (a toggle) and their reaction towards the player, the current area's
// player-versus-player setting, and the party commands: invite or kick, hand over leadership,
// leave, a private message and, for a server administrator, boot and ban. While the player has a
// party invitation waiting, invite, transfer and leave answer it instead (accept, ignore, reject).
//
// Ownership: the panel owns its rows (through its scroll list) and its controls.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "clientgui/guiportraitbutton.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolllist.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

class CGuiPlayerListRow;
class CPanelPlayerList;
class CQDCCreature;
class CQDCPlayer;

// The row's like-or-dislike toggle: a press selects its row first, so that the release's toggle
// acts on the player it belongs to.
class CGuiAttitudeToggle : public CGuiTextCheckBox {
public:
    void OnLeftButtonDown() override;

    CGuiPlayerListRow* m_pRow = nullptr;
};

class CGuiPlayerListRow : public CGuiTextCheckBox {
public:
    CGuiPlayerListRow();

    // Their attitude towards the player (1 likes) and the face it shows.
    void SetTheirAttitude(int32_t a_bLikes);

    CGuiAttitudeToggle m_attitudeToggle;
    CGuiLabel m_reactionLabel{1};
    // The panel that lists the row; null while it lists none.
    CPanelPlayerList* m_pPanel = nullptr;
    int32_t m_bTheirAttitude = 0;
    int32_t m_bMember = 0;
    uint32_t m_nPlayerId = 0;
    // The reaction shown: 0, 1, 2, or 3 for "other".
    int32_t m_nReaction = 3;
};

class CPanelPlayerList : public CPanel {
public:
    // The command buttons, by their index in m_aButtons.
    enum EButton : uint8_t { kBoot = 0, kBan, kInvite, kTransfer, kTell, kLeave, kButtons };
    // The role a client connected with to administer the server.
    static constexpr int32_t kConnectionKindServerAdmin = 64;

    CPanelPlayerList();
    ~CPanelPlayerList() override;

    // The panel's refresh (also when it opens): the controls are bound once, then the rows are
    // built again and the label shows the area's setting.
    void Refresh() override;
    int32_t Update(float a_fSeconds) override;
    float GetHeight() override { return 4.61f; }

    void OnLayoutLoaded();
    void RebuildList();
    void RefreshRows();
    void UpdatePvPLabel();
    // The label's text for the area's player-versus-player setting.
    static CTavString PvPLabelText(int32_t a_nSetting);
    void OnAttitudeToggled(int32_t a_bChecked);
    void ShowReaction(const CQDCPlayer* a_pEntry, int32_t a_nReaction);
    void OnInvitationStateChanged();
    int OnRowSelected(int32_t a_nIndex);
    // Selects the row as a click on it would (nothing for a row the list does not hold).
    void SelectRow(const CGuiPlayerListRow* a_pRow);
    // A character on its way out of the world (fading out after the server let it go): its
    // reaction is no longer the server's.
    static bool IsStale(const CQDCCreature* a_pCharacter);
    // The question's text in the grammatical gender of its subject, the character the client
    // knows for the entry (the talk table's own gender when it knows none).
    static CTavString QuestionText(uint32_t a_nStrRef, const CQDCPlayer& a_entry);

    void OnInviteClicked();
    void OnTransferClicked();
    void OnLeaveClicked();
    void OnTellClicked();
    void OnBootClicked();
    void OnBanClicked();
    void OnBootAnswer(uint32_t a_nResult);
    void OnBanAnswer(uint32_t a_nResult);
    void OnCloseClicked() { Close(0); }

    int32_t GetRowCount() const { return m_playerList.GetItemCount(); }
    CGuiPlayerListRow* GetRow(int32_t a_nIndex) const
    {
        return static_cast<CGuiPlayerListRow*>(m_playerList.GetItem(a_nIndex));
    }
    // The boot and ban buttons are on the panel (a server administrator's).
    int32_t HasAdminButtons() const { return m_bAdminButtons; }

    CGuiScrollList m_playerList;
    CGuiButton m_closeButton;
    CGuiFeedbackButton m_aButtons[kButtons];
    CGuiLabel m_pvpLabel{1};
    float m_fCountdown = 0.0f;
    int32_t m_nInviteMode = 1;
    int32_t m_nSelected = -1;
    int32_t m_bInvitationPending = 0;

private:
    static int32_t IsServerAdmin();
    // The player of the selected row, null when none is selected or the client does not know it.
    CQDCPlayer* SelectedPlayer() const;
    void SendPartyCommand(int32_t a_nKind, uint32_t a_oidObject);
    uint32_t InvitingObject() const;
    void AskAboutSelected(uint32_t a_nMessage, void (CPanelPlayerList::*a_pAnswer)(uint32_t));
    void SetButtonLook(EButton a_nButton, const char* a_pIcon, int32_t a_nTooltip);
    // The (player id, creature id) pairs of the client's player list at the last look.
    std::vector<std::pair<uint32_t, uint32_t>> PlayerListSnapshot() const;

    int32_t m_bBound = 0;
    int32_t m_bAdminButtons = 0;
    std::vector<std::pair<uint32_t, uint32_t>> m_lastPlayers;
};
