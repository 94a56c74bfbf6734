// CPanelLobbyChat ("SERVERLIST_CHAT"): the chat page of the server browser. Players signed in to
// the online service talk in the group rooms of its lobby: the page shows the room's history, the
// players in the room (sorted by name without regard to case) and the rooms; it sends room and
// private messages ("<name>text"), keeps the client's ignore list ("/ignore name",
// "/unignore name", the Ignore button), adds buddies and answers "/help".
//
// Every name and text from the service loses its colour tokens and passes the client's word
// filter before it is shown, so a name holding "</c>" cannot change the next line's look. While
// the page exists it is the client's receiver of the lobby's chat events.
//
// Event types: 0 entered, 1 left, 2 renamed (name → text), 3 room message, 4 private message,
// 127 ignored, 128 no longer ignored; any other type shows its text as the line.
#pragma once

#include <cstdint>
#include <vector>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guilistbox.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

class CPanelLobbyChat : public CPanel {
public:
    static constexpr const char* kLayout = "SERVERLIST_CHAT";
    static constexpr int32_t kRowHeight = 17;
    // The longest name a private message can go to: the lobby's nicknames are no longer.
    static constexpr int32_t kMaxNicknameLength = 64;
    enum : int32_t {
        kEventEntered = 0,
        kEventLeft = 1,
        kEventRenamed = 2,
        kEventRoomMessage = 3,
        kEventPrivateMessage = 4,
        kEventIgnored = 127,
        kEventUnignored = 128,
    };
    static constexpr uint32_t kTextPrivate = 52913;
    static constexpr uint32_t kTextIgnored = 2381;
    static constexpr uint32_t kTextUnignored = 2382;
    static constexpr uint32_t kTextSentTo = 67441;
    static constexpr uint32_t kTextHelp = 12323;
    static constexpr uint32_t kTextHelpMore = 67702;
    static constexpr uint32_t kTextBuddyNote = 3002;
    static constexpr uint32_t kTextBuddyTitle = 63840;

    // Loads its layout at once and registers with the client.
    CPanelLobbyChat();
    ~CPanelLobbyChat() override;

    void OnChatEvent(int32_t a_nType, const CTavString& a_sName, const CTavString& a_sText);
    void Send();
    void AddPlayer(const CTavString& a_sName);
    void OnPlayerSelected(int32_t a_nRow);
    void OnRoomSelected(int32_t a_nRow);
    void OnIgnore();
    void OnBuddy();
    // A room of the lobby's room table in "ChatRoom" (its row's value is the room id).
    void AddRoom(int32_t a_nRoomId, const CTavString& a_sName);
    // ---- server browser page ----
    // A room named by its talk-table text; selected when a_bCurrent.
    void AddRoomByStrRef(int32_t a_nRoomId, uint32_t a_nNameStrRef, bool a_bCurrent);
    // Selects the room's row; nothing when the room is not listed.
    void SelectRoom(int32_t a_nRoomId);
    // A line of the browser's own (the message of the day), shown as it is.
    void AppendText(const CTavString& a_sText);
    // Empties the room's players and history, as a change of room does.
    void ClearRoom();
    // The words the input line shows while nothing can be typed.
    void ShowStatus(const CTavString& a_sText);
    // ---- end server browser page ----

    // The line an event shows; empty when none.
    static CTavString FormatLine(int32_t a_nType, const CTavString& a_sName, const CTavString& a_sText);
    // The names of "PlayerList" in order.
    const std::vector<CTavString>& GetPlayers() const { return m_players; }
    // The lines of "HistoryBox" in order.
    const std::vector<CTavString>& GetHistory() const { return m_history; }

    CGuiEditBox m_chatBox{1};
    CGuiScrollEdit m_historyBox;
    CGuiListBox m_playerList;
    CGuiListBox m_roomList;
    CGuiLayoutTextButton m_cancelButton;
    CGuiLayoutTextButton m_directConnectButton;
    CGuiLayoutTextButton m_ignoreButton;
    CGuiLayoutTextButton m_buddyButton;
    CTavString m_sOwnName;

private:
    void BindControls();
    void AppendLine(const CTavString& a_sLine);
    int32_t FindPlayer(const CTavString& a_sName) const;
    // The client's colour-token strip and word filter.
    static CTavString Clean(const CTavString& a_sText);

    std::vector<CTavString> m_players;
    std::vector<CTavString> m_history;
    std::vector<int32_t> m_rooms;
};
