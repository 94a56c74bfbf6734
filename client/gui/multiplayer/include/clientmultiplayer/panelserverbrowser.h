// CPanelServerBrowser ("SERVERLIST_PANEL"): the signed-in player's road to a game server. A page
// panel with five tabs: the internet listing, the lobby chat, the history, the favourites and the
// buddies. The panel owns the pages, wires their buttons to its actions, keeps the network layer's
// direct-query browse of the history, favourites and buddy servers running (browse records 32-63,
// 64-95 and 96-127), feeds the answers into the pages every frame and leads a chosen server into
// the front end's connect panel.
//
// Settings of the player's file: [Profile] "Current Page", "Group Room" and the three quick filters
// written when the panel goes; "ServerList Show All Versions" and [Server Options] "Game Region"
// read when the lobby connection succeeds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientmultiplayer/browserpages.h"
#include "clientmultiplayer/guibrowsertab.h"
// ---- buddies ----
#include "clientmultiplayer/panelbuddypage.h"
#include "guitoolkit/panelmessage.h"
// ---- end buddies ----
#include "clientmultiplayer/serverlist.h"
#include "guitoolkit/panelpages.h"
#include "lumarin/safepointer.h"
#include "tavbase/tavstring.h"

class CNetworkServerEntry;
class CPanelDirectConnect;
class CPanelLobbyChat;
class CPanelPlayerPassword;
class CPanelServerDetails;

class CPanelServerBrowser : public CPanelPages {
public:
    enum EPage : int32_t { kPageInternet = 0, kPageChat = 1, kPageHistory = 2, kPageFavorites = 3, kPageBuddies = 4 };
    static constexpr int32_t kTabs = 5;
    static constexpr int32_t kRecordsPerGroup = 32;
    static constexpr int32_t kHistoryFirst = 32;
    static constexpr int32_t kFavoritesFirst = 64;
    static constexpr int32_t kBuddiesFirst = 96;
    static constexpr float kStalenessSeconds = 10.0f;
    static constexpr uint32_t kNoReplyMs = 25000;
    static constexpr uint32_t kPvpTexts[3] = {53185, 53184, 53183};
    // PvP setting 3 has no text of the talk table.
    static constexpr const char* kPvpThree = "Custom";
    static constexpr uint32_t kLanguageWithoutBuddies = 128;
    static constexpr uint32_t kResultLobbyConnected = 5;
    static constexpr uint32_t kResultDirectJoined = 4;
    static constexpr float kBuddySeconds = 60.0f;
    static constexpr uint32_t kTextMotdTitle = 12323;
    static constexpr const char* kNotConnected = "Not Connected.";

    CPanelServerBrowser();
    ~CPanelServerBrowser() override;

    void OnModelLoaded() override;
    int32_t Update(float a_fSeconds) override;

    // The page factory of the tabs.
    CGuiObject* GetPage(int32_t a_nIndex);
    void StartBrowse();
    void RestartBrowse();

    void Connect();
    void OnPasswordDone(uint32_t a_nResult);
    void ConnectNow();
    void OnConnectDone(uint32_t a_nResult);
    void OnAddFavorite();
    void OnRemoveFavorite();
    void OnBuddyNameEntered(const CTavString& a_sText);
    // ---- buddies ----
    static constexpr uint32_t kTextBuddyPrompt = 3003;
    // Asks for a buddy's name; the next buddy list shows the answer's message.
    void OnAddBuddy();
    CPanelBuddyPage* BuddyPage() const { return m_pBuddies.get(); }
    // The name prompt while it is open.
    CPanelEditPopup* BuddyPrompt() const { return m_buddyPrompt.get(); }
    // ---- end buddies ----
    void OnCancel();
    void OnLobbyConnected(uint32_t a_nResult);
    void OnServerDetails();
    void OnDetailsClosed(uint32_t a_nResult);
    void OnDirectConnect();
    void OnDirectConnectDone(uint32_t a_nResult);

    void AddGameRoom(int32_t a_nRoomId, uint32_t a_nNameStrRef);
    // Selects the room's line in the internet page's room list.
    void SelectRoomLine(int32_t a_nRoomId);
    int32_t GetGameRoom();
    static CTavString GetPvpText(int32_t a_nValue);

    void ApplyVersionFilter();
    void ApplyRegion();
    void ReadGroupRoom();
    void WriteGroupRoom();
    void WriteVaultFilters();
    // Closes with 0 and deletes the panel (a join through the details panel ends it too).
    void CloseAndDelete();

    // The current list page; null before the first page was made.
    // ---- buddies ---- (the buddy page is a server page of seven columns, not a list page)
    CPanelServerPage* CurrentPage() const { return m_pCurrentPage; }
    // ---- end buddies ----
    CPanelInternetPage* InternetPage() const { return m_pInternet.get(); }
    CPanelHistoryPage* HistoryPage() const { return m_pHistory.get(); }
    CPanelFavoritesPage* FavoritesPage() const { return m_pFavorites.get(); }
    CPanelPlayerPassword* PasswordPrompt() const { return m_promptLife.Get() != nullptr ? m_pPrompt : nullptr; }
    CPanelLobbyChat* LobbyChat() const { return m_pLobbyChat.get(); }
    CPanelServerDetails* Details() const { return m_details.get(); }
    CPanelDirectConnect* DirectConnect() const { return m_direct.get(); }
    // The lobby connect panel this browser opened, while it is open.
    CPanel* LobbyConnect() const { return m_lobbyConnectLife.Get() != nullptr ? m_pLobbyConnect : nullptr; }

    CGuiBrowserTab m_aTabs[kTabs];
    int32_t m_nCurrentPage = kPageInternet;
    int32_t m_bLaidOut = 0;
    int32_t m_bBrowseStarted = 0;
    int32_t m_bRestarted = 1;
    int32_t m_bShowBuddyMessages = 0;
    float m_fStaleness = kStalenessSeconds;
    float m_fBuddyCountdown = 0.0f;
    CTavString m_sServerPassword;
    CTavString m_sPlayerName;
    int32_t m_nGameRoom = 0;
    // (room id, name STRREF) in the order of arrival.
    std::vector<std::pair<int32_t, uint32_t>> m_rooms;
    int32_t m_nJoinRecord = -1;
    CTavString m_sJoinHost;
    int32_t m_nJoinPort = 0;

private:
    static CGuiObject* PageThunk(void* a_pData, int32_t a_nIndex);
    // The browse record of the index, only within the group that starts at a_nFirst.
    static CNetworkServerEntry* GroupRecord(int32_t a_nFirst, int32_t a_nIndex);
    // Marks the group's records that have not answered for too long.
    void CheckStale(uint32_t a_nNow);
    // The changed records of a group into the page's rows.
    void TakeRecords(CPanelBrowseListPage& r_page, int32_t a_nFirst, bool a_bSort);
    // The details panel follows the browse record of the current page's selected row.
    void FeedDetails();
    // The room's line of the internet page's room list.
    void AddRoomLine(int32_t a_nRoomId, uint32_t a_nNameStrRef);
    // The lobby connection of the internet listing, once per listing.
    void StartLobbyConnection();
    void Joined();

    std::unique_ptr<CPanelInternetPage> m_pInternet;
    std::unique_ptr<CPanelHistoryPage> m_pHistory;
    std::unique_ptr<CPanelFavoritesPage> m_pFavorites;
    // ---- buddies ----
    std::unique_ptr<CPanelBuddyPage> m_pBuddies;
    CPanelHandle<CPanelEditPopup> m_buddyPrompt;
    // The buddy list's arrival and the buddy group's changed records into the buddy page.
    void TakeBuddyRecords();
    CPanelServerPage* m_pCurrentPage = nullptr;
    // ---- end buddies ----
    CPanelPlayerPassword* m_pPrompt = nullptr;
    SafePointer<CGuiObjectLife> m_promptLife;
    std::unique_ptr<CPanelLobbyChat> m_pLobbyChat;
    // Both delete themselves when they close; the browser deletes the direct-connect panel.
    CPanelHandle<CPanelServerDetails> m_details;
    CPanelHandle<CPanelDirectConnect> m_direct;
    CPanel* m_pLobbyConnect = nullptr;
    SafePointer<CGuiObjectLife> m_lobbyConnectLife;
    CServerConnectWatch m_connect;
};
