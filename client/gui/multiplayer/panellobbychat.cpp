/*
 * Runs the lobby chat page: it turns chat events into history lines and a sorted player list, and
 * turns typed text into room messages, private messages or slash commands. Incoming events go
 * through OnChatEvent, which cleans name and text, then either edits the player list or formats a
 * line and hands it to AppendLine. Send feeds its local echoes into that same path. The vectors
 * m_players and m_rooms run parallel to the rows of their list controls, so a row number from a
 * control is an index into its vector. Any change to one side has to be made to the other.
 */
#include "clientmultiplayer/panellobbychat.h"

#include <algorithm>

#include "clientapp/qdclientapp.h"
#include "clientmultiplayer/browserpages.h"
#include "clientmultiplayer/panelnotices.h"
#include "clientmultiplayer/panelserverbrowser.h"
#include "guitoolkit/guiman.h"
#include "lumarin/lumstring.h"
#include "net/qdonlineservices.h"
#include "tavbase/tlktable.h"

namespace panellobbychat_cpp {

// May return null, so callers test the result before they use it.
CQDOnlineServices* Services()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetOnlineServices() : nullptr;
}

CTavString Text(uint32_t a_nStrRef)
{
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(a_nStrRef) : CTavString();
}

// Case-insensitive order of ASCII letters, bytes otherwise.
int CompareNames(const CTavString& a_sLeft, const CTavString& a_sRight)
{
    // The common prefix decides first and the length only breaks a tie: "Bob" and "bob" give 0,
    // while "ann" against "Anna" gives 3 - 4 = -1, so the shorter name sorts first.
    const int l_nLength = std::min(a_sLeft.GetLength(), a_sRight.GetLength());
    for (int i = 0; i < l_nLength; ++i) {
        // Unsigned bytes give characters above 127 the same place after ASCII on platforms where
        // plain char is signed and where it is not.
        unsigned char a = static_cast<unsigned char>(a_sLeft.CStr()[i]);
        unsigned char b = static_cast<unsigned char>(a_sRight.CStr()[i]);
        a = (a >= 'A' && a <= 'Z') ? static_cast<unsigned char>(a + 32) : a;
        b = (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + 32) : b;
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    return a_sLeft.GetLength() - a_sRight.GetLength();
}

// A command word at the start of the text, in any case.
bool StartsWith(const CTavString& a_sText, const char* a_pWord)
{
    // Only the length of the word is compared, so "/help" matches five characters and "/helpme"
    // counts as a match too.
    return a_sText.ComparePrefixNoCase(a_pWord, static_cast<int>(std::char_traits<char>::length(a_pWord)));
}

}  // namespace panellobbychat_cpp

CPanelLobbyChat::CPanelLobbyChat()
{
    SetLayoutResRef(CResRef(kLayout));
    m_playerList.m_nRowHeight = kRowHeight;
    m_roomList.m_nRowHeight = kRowHeight;
    LoadLayoutFile();
    BindControls();
    BuildFromLayout();
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        // The app keeps a plain pointer to this page, which the destructor has to take back.
        l_pApp->SetLobbyChatPage(this);
        // The name is copied once here. OnPlayerSelected and OnBuddy compare against this copy,
        // not against the app's current name.
        m_sOwnName = l_pApp->GetPlayerName();
    }
}

CPanelLobbyChat::~CPanelLobbyChat()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    // Another page may have registered itself in the meantime, and its registration must survive
    // the end of this one.
    if (l_pApp != nullptr && l_pApp->GetLobbyChatPage() == this) {
        l_pApp->SetLobbyChatPage(nullptr);
    }
}

void CPanelLobbyChat::BindControls()
{
    m_chatBox.BindByTag(this, "ChatBox");
    m_chatBox.m_enter.Set(this, &CPanelLobbyChat::Send);
    m_historyBox.BindByTag(this, "HistoryBox");
    m_historyBox.SetReadOnly(true);
    m_historyBox.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_playerList.BindByTag(this, "PlayerList");
    m_playerList.m_rowSelected.Set(this, &CPanelLobbyChat::OnPlayerSelected);
    m_roomList.BindByTag(this, "ChatRoom");
    m_roomList.m_rowSelected.Set(this, &CPanelLobbyChat::OnRoomSelected);
    // Their actions belong to the server browser.
    m_cancelButton.BindByTag(this, "CancelButton");
    m_directConnectButton.BindByTag(this, "DirConnectButton");
    m_ignoreButton.BindByTag(this, "IgnoreButton");
    m_ignoreButton.SetClickCallback(this, &CPanelLobbyChat::OnIgnore);
    m_buddyButton.BindByTag(this, "BuddyButton");
    m_buddyButton.SetClickCallback(this, &CPanelLobbyChat::OnBuddy);
}

CTavString CPanelLobbyChat::Clean(const CTavString& a_sText)
{
    // Works on a copy and leaves the caller's text alone. Without an app object the copy comes
    // back unchanged.
    CTavString l_sText = a_sText;
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        // Tokens go first, because one placed in the middle of a word would split it for the word
        // filter.
        l_pApp->StripColorTokens(l_sText);
        l_pApp->FilterWords(l_sText);
    }
    return l_sText;
}

// Builds the visible line for one event. It expects cleaned name and text, since it adds colour
// tokens of its own that a later cleaning would strip. For the ignore events only the name is
// used, so their callers may pass anything as text.
CTavString CPanelLobbyChat::FormatLine(int32_t a_nType, const CTavString& a_sName, const CTavString& a_sText)
{
    using panellobbychat_cpp::Text;
    CTavString l_sLine;
    switch (a_nType) {
    case kEventRoomMessage:
        l_sLine.Format("<c\x01\xff\x01>%s - </c>%s", a_sName.CStr(), a_sText.CStr());
        break;
    case kEventPrivateMessage:
        l_sLine.Format("<c\x01\xff\xff>%s</c> <c\x01\xff\x01>%s - </c>%s", Text(kTextPrivate).CStr(), a_sName.CStr(),
                       a_sText.CStr());
        break;
    case kEventIgnored:
    case kEventUnignored:
        l_sLine.Format("<c\xff\x01\x01>%s %s</c>",
                       Text(a_nType == kEventIgnored ? kTextIgnored : kTextUnignored).CStr(), a_sName.CStr());
        break;
    default:
        // An event type without a layout of its own shows its bare text, and the name is dropped.
        l_sLine = a_sText;
        break;
    }
    return l_sLine;
}

// Returns the row of a name, or -1. It uses the same comparison that sorts the list, so "BOB"
// finds "Bob". The rows hold cleaned names, so the name looked for should be cleaned as well.
int32_t CPanelLobbyChat::FindPlayer(const CTavString& a_sName) const
{
    for (size_t i = 0; i < m_players.size(); ++i) {
        if (panellobbychat_cpp::CompareNames(m_players[i], a_sName) == 0) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The single entry for chat events, both from outside and from this panel's own actions. Enter,
// leave and rename events change only the player list and print nothing; other types end as a line
// in the history. For a rename, a_sName is the old name and a_sText the new one.
void CPanelLobbyChat::OnChatEvent(int32_t a_nType, const CTavString& a_sName, const CTavString& a_sText)
{
    // Names are cleaned like texts: a name is shown inside a line's colour run.
    const CTavString l_sName = Clean(a_sName);
    const CTavString l_sText = Clean(a_sText);
    CQDClientApp* l_pApp = GetQDClientApp();
    switch (a_nType) {
    case kEventEntered:
        // A player who joins while the room's list is being sent arrives twice (announced and
        // listed): one row a player, so that one leave takes the name away.
        if (FindPlayer(l_sName) < 0) {
            AddPlayer(l_sName);
        }
        return;
    case kEventLeft: {
        const int32_t l_nRow = FindPlayer(l_sName);
        if (l_nRow >= 0) {
            // The vector entry and the list row go together. If only one went, every later row
            // number would point at the wrong player.
            m_players.erase(m_players.begin() + l_nRow);
            m_playerList.RemoveRow(l_nRow);
        }
        return;
    }
    case kEventRenamed: {
        const int32_t l_nRow = FindPlayer(l_sName);
        if (l_nRow >= 0) {
            // The new name takes its sorted place: a row renamed where it stood would leave the
            // list out of order, and every later arrival's place is found by halving.
            m_players.erase(m_players.begin() + l_nRow);
            m_playerList.RemoveRow(l_nRow);
            AddPlayer(l_sText);
        }
        return;
    }
    case kEventRoomMessage:
    case kEventPrivateMessage:
        // Only messages are held back here. The line that reports a new ignore must still appear,
        // although its name was put on the ignore list just before the event was raised.
        if (l_pApp != nullptr && l_pApp->IsNameIgnored(l_sName)) {
            return;
        }
        break;
    default:
        break;
    }
    AppendLine(FormatLine(a_nType, l_sName, l_sText));
}

// Adds one finished line to the history and follows the end of the text only if the player was
// already looking at it, so that reading older lines is not interrupted.
void CPanelLobbyChat::AppendLine(const CTavString& a_sLine)
{
    // Has to be read before the line is added, since afterwards the old position is no longer the
    // end. A box without a text object counts as being at its end.
    const bool l_bAtEnd = m_historyBox.m_text.GetString() == nullptr || m_historyBox.IsShowingEnd();
    m_history.push_back(a_sLine);
    if (StringGob* l_pString = m_historyBox.m_text.GetString()) {
        l_pString->AddLine(a_sLine.CStr());
        if (l_bAtEnd) {
            const LumStringViewState l_view = m_historyBox.m_text.GetView();
            // At least one line counts as visible, even if the view reports none. With 20 lines of
            // which 8 fit, the first line shown becomes 12; with 5 lines the difference is
            // negative and becomes 0.
            const int32_t l_nVisible = std::max(1, l_view.m_nLinesThatFit);
            m_historyBox.m_text.ScrollToLine(std::max(0, l_pString->GetLineCount() - l_nVisible));
        }
    }
    m_historyBox.StartUpdates();
}

// Inserts a name at its sorted place in both vector and list. With rows "Ann" and "cid", a new
// "Bob" goes to row 1. It does not look for duplicates; the enter event does that before it calls.
void CPanelLobbyChat::AddPlayer(const CTavString& a_sName)
{
    // The new row goes before the first row that is not smaller (equal names go first).
    const auto l_it = std::lower_bound(m_players.begin(), m_players.end(), a_sName,
                                       [](const CTavString& a_sRow, const CTavString& a_sNew) {
                                           return panellobbychat_cpp::CompareNames(a_sRow, a_sNew) < 0;
                                       });
    // The row number is taken before the insert, because inserting into the vector invalidates the
    // iterator.
    const int32_t l_nRow = static_cast<int32_t>(l_it - m_players.begin());
    m_players.insert(l_it, a_sName);
    m_playerList.InsertLine(a_sName, l_nRow);
}

// Handles Enter in the chat box. The text is tried first as a private message addressed in angle
// brackets, then as a slash command, and what remains goes to the room. Each kind ends in its own
// return, so one text is never sent two ways.
void CPanelLobbyChat::Send()
{
    using namespace panellobbychat_cpp;
    CTavString l_sText = m_chatBox.GetText();
    // The box is emptied before anything is decided, so each way out of the method leaves it ready
    // for the next line.
    m_chatBox.SetText(CTavString());
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr) {
        // Colour tokens use angle brackets too, so they have to go before the search for an
        // address, or one could be read as a player's name.
        l_pApp->StripColorTokens(l_sText);
    }
    CQDOnlineServices* l_pServices = Services();
    const int l_nOpen = l_sText.Find('<');
    // The closing bracket is searched only behind an opening one. Without a complete pair l_nClose
    // stays -1, and the test below fails because -1 is not greater than any value l_nOpen can
    // have.
    const int l_nClose = l_nOpen >= 0 ? l_sText.Find('>', l_nOpen + 1) : -1;
    if (l_nClose > l_nOpen) {
        // For "<Ann> hi" the brackets stand at 0 and 4, so the name takes 4 - 0 - 1 = 3 characters
        // from position 1, and the message is " hi" from position 5. A longer name is cut at
        // kMaxNicknameLength, but the message still starts behind the bracket.
        const CTavString l_sName = l_sText.SubString(l_nOpen + 1, std::min(l_nClose - l_nOpen - 1, kMaxNicknameLength));
        CTavString l_sMessage = l_sText.SubString(l_nClose + 1);
        if (l_pApp != nullptr) {
            l_pApp->FilterWords(l_sMessage);
        }
        if (l_pServices != nullptr) {
            l_pServices->SendPrivateMessage(l_sName, l_sMessage);
        }
        // The echo puts the "sent to" text in front of the recipient and passes both as the name,
        // so that FormatLine can lay it out like a received private message.
        CTavString l_sShown;
        l_sShown.Format("%s %s", Text(kTextSentTo).CStr(), l_sName.CStr());
        OnChatEvent(kEventPrivateMessage, l_sShown, l_sMessage);
        return;
    }
    if (l_sText.GetLength() > 0 && l_sText.CStr()[0] == '/') {
        if (StartsWith(l_sText, "/help")) {
            auto* l_pHelp = new CPanelMotdNotice();
            l_pHelp->m_pOwner = this;
            l_pHelp->OpenOnTop();
            CTavString l_sHelp;
            l_sHelp.Format("%s\n\n%s", Text(kTextHelp).CStr(), Text(kTextHelpMore).CStr());
            l_pHelp->SetMessage(l_sHelp);
            l_pHelp->RemoveCheckBox();
        } else if (StartsWith(l_sText, "/unignore")) {
            // Ten characters are skipped: the nine of the command and one separator. A line is
            // shown only if the name really was on the ignore list.
            const CTavString l_sName = l_sText.SubString(10);
            if (!l_sName.IsEmpty() && l_pApp != nullptr && l_pApp->RemoveIgnoredName(l_sName)) {
                OnChatEvent(kEventUnignored, l_sName, l_sText);
            }
        } else if (StartsWith(l_sText, "/ignore")) {
            // Here the command has seven characters, so with the separator the name starts at 8.
            const CTavString l_sName = l_sText.SubString(8);
            if (!l_sName.IsEmpty() && l_pApp != nullptr) {
                l_pApp->AddIgnoredName(l_sName);
                OnChatEvent(kEventIgnored, l_sName, l_sText);
            }
        }
        // Anything that starts with a slash stops here, so a mistyped command is not shown to the
        // whole room.
        return;
    }
    if (l_pApp != nullptr) {
        l_pApp->FilterWords(l_sText);
    }
    // Tested after stripping and filtering, since either step could leave nothing to send.
    if (!l_sText.IsEmpty() && l_pServices != nullptr) {
        l_pServices->SendRoomMessage(l_sText);
    }
}

// Starts a private message to the player whose row was double-clicked; a single click only
// selects. The text it puts in the chat box, such as "<Ann> ", is the address form that Send takes
// apart again.
void CPanelLobbyChat::OnPlayerSelected(int32_t a_nRow)
{
    CGuiMan* l_pGui = GetGuiMan();
    // The row comes from the list control, so its range is checked before it is used as an index.
    if (l_pGui == nullptr || l_pGui->m_bDoubleClick == 0 || a_nRow < 0 ||
        a_nRow >= static_cast<int32_t>(m_players.size())) {
        return;
    }
    const CTavString& l_sName = m_players[static_cast<size_t>(a_nRow)];
    // A non-zero result means the names match: players do not address themselves.
    if (l_sName.CompareNoCase(m_sOwnName)) {
        return;
    }
    CTavString l_sText;
    l_sText.Format("<%s> ", l_sName.CStr());
    m_chatBox.SetText(l_sText);
    m_chatBox.TakeFocus();
}

void CPanelLobbyChat::AddRoom(int32_t a_nRoomId, const CTavString& a_sName)
{
    m_rooms.push_back(a_nRoomId);
    m_roomList.AddLine(a_sName);
    // The new row is the last one, so its index is the size minus one: the third room gets row 2.
    // Its value repeats the id held in m_rooms.
    m_roomList.SetRowValue(static_cast<int32_t>(m_rooms.size()) - 1, a_nRoomId);
}

// ---- server browser page ----
void CPanelLobbyChat::AddRoomByStrRef(int32_t a_nRoomId, uint32_t a_nNameStrRef, bool a_bCurrent)
{
    // The gender is set before the fetch, so that the room name does not depend on what an earlier
    // text left there.
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->m_nGender = 0;
    }
    AddRoom(a_nRoomId, panellobbychat_cpp::Text(a_nNameStrRef));
    // The current room starts with no players and no history, so that nothing from a room shown
    // before is left over.
    if (a_bCurrent) {
        SelectRoom(a_nRoomId);
        ClearRoom();
    }
}

// Finds the row by room id. An id that is not listed leaves the selection as it was.
void CPanelLobbyChat::SelectRoom(int32_t a_nRoomId)
{
    const auto l_it = std::find(m_rooms.begin(), m_rooms.end(), a_nRoomId);
    if (l_it != m_rooms.end()) {
        m_roomList.SelectRow(static_cast<int32_t>(l_it - m_rooms.begin()));
    }
}

void CPanelLobbyChat::AppendText(const CTavString& a_sText)
{
    AppendLine(a_sText);
}

void CPanelLobbyChat::ClearRoom()
{
    // Names and rows are emptied together to keep row numbers valid, and m_history is emptied
    // along with the text on screen.
    m_players.clear();
    m_playerList.Clear();
    m_history.clear();
    m_historyBox.m_text.SetText(CTavString());
}

// Uses the input line itself to show the status, so anything the player was typing is replaced and
// the box no longer takes input.
void CPanelLobbyChat::ShowStatus(const CTavString& a_sText)
{
    m_chatBox.SetReadOnly(true);
    m_chatBox.SetText(a_sText);
}
// ---- end server browser page ----

void CPanelLobbyChat::OnRoomSelected(int32_t a_nRow)
{
    if (a_nRow < 0 || a_nRow >= static_cast<int32_t>(m_rooms.size())) {
        return;
    }
    const int32_t l_nRoom = m_rooms[static_cast<size_t>(a_nRow)];
    CQDOnlineServices* l_pServices = panellobbychat_cpp::Services();
    CQDClientApp* l_pApp = GetQDClientApp();
    CPanelServerBrowser* l_pBrowser = l_pApp != nullptr ? l_pApp->GetServerBrowserPanel() : nullptr;
    // The join is asked for last, once browser and services are known to be there. A result of 0
    // means no join, and then the list, the history and the browser all stay as they are.
    if (l_pBrowser == nullptr || l_pServices == nullptr || l_pServices->JoinGameRoom(l_nRoom) == 0) {
        return;
    }
    // The browser's room number, its selected line and this page's selection change together,
    // because CPanelLobbyConnect later asks the browser which room to join.
    l_pBrowser->m_nGameRoom = l_nRoom;
    l_pBrowser->SelectRoomLine(l_nRoom);
    SelectRoom(l_nRoom);
    ClearRoom();
}

// Ignores the selected player. The name comes from m_players and is therefore the cleaned form,
// which is also the form OnChatEvent tests against the ignore list.
void CPanelLobbyChat::OnIgnore()
{
    const int32_t l_nRow = m_playerList.m_nSelectedRow;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_nRow < 0 || l_nRow >= static_cast<int32_t>(m_players.size()) || l_pApp == nullptr) {
        return;
    }
    const CTavString l_sName = m_players[static_cast<size_t>(l_nRow)];
    l_pApp->AddIgnoredName(l_sName);
    OnChatEvent(kEventIgnored, l_sName, l_sName);
}

// Sends a buddy request to the selected player, unless that is the player's own name. The
// explaining notice appears only while it is still wanted, but the browser's flag for buddy
// messages is set either way.
void CPanelLobbyChat::OnBuddy()
{
    const int32_t l_nRow = m_playerList.m_nSelectedRow;
    if (l_nRow < 0 || l_nRow >= static_cast<int32_t>(m_players.size())) {
        return;
    }
    const CTavString l_sName = m_players[static_cast<size_t>(l_nRow)];
    if (l_sName.CompareNoCase(m_sOwnName)) {
        return;
    }
    if (CQDOnlineServices* l_pServices = panellobbychat_cpp::Services()) {
        l_pServices->SendAddBuddyRequest(m_sOwnName, l_sName);
    }
    if (CPanelNotice::IsWanted(CPanelBuddyNotice::kKey)) {
        auto* l_pNotice = new CPanelBuddyNotice();
        l_pNotice->m_pOwner = this;
        l_pNotice->OpenOnTop();
        l_pNotice->SetMessageByStrRef(kTextBuddyNote);
        l_pNotice->SetTitleByStrRef(kTextBuddyTitle);
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CPanelServerBrowser* l_pBrowser = l_pApp != nullptr ? l_pApp->GetServerBrowserPanel() : nullptr) {
        l_pBrowser->m_bShowBuddyMessages = 1;
    }
}
