// The server browser's history and favourites pages: server lists whose rows come from the
// network layer's direct-query browse. Each keeps its servers as "host:port" texts, oldest first,
// in the player's settings file (loaded at construction, saved at destruction); until a server
// answers, its row waits in grey with its address.
//
// The history holds the servers joined last (at most 19) in the order joined, so its sort buttons
// are off. The favourites hold the servers the player marked (at most 31).
#pragma once

#include <cstdint>

#include "clientmultiplayer/serverlist.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guilistbox.h"
#include "guitoolkit/guiscrolledit.h"
#include "tavbase/tavarraylist.h"

class CQDOnlineServices;

// "SERVERLIST_PAGE1": the servers of the online listing, the game rooms of the lobby, the quick
// filters (passwords and the two vault kinds, at most one of those on) and the list of the filters
// in force.
class CPanelInternetPage : public CPanelServerListPage {
public:
    static constexpr uint32_t kHidePasswords = 0x1;
    static constexpr uint32_t kHideServerVault = 0x2;
    static constexpr uint32_t kHideLocalVault = 0x4;

    CPanelInternetPage();
    ~CPanelInternetPage() override;

    void OnModelLoaded() override;

    CTavString GetSelectedAddress() override;
    int32_t GetSelectedPort() override;
    int32_t GetSelectedRecordIndex() override { return -1; }
    void RequestDetails() override {}
    void SelectRow(int32_t a_nRow) override;

    void OnHideLocal(int32_t a_bChecked);
    void OnHideServer(int32_t a_bChecked);
    void OnHidePasswords(int32_t a_bChecked);
    void OnFiltersButton();
    // Asks the running online listing for its servers again.
    void RefreshList();
    // A room of "GameTypeList" chosen: the lobby goes there when it can.
    void OnGameRoomSelected(int32_t a_nLine);
    // Rewrites "FilterList" from the online services' filter.
    void ShowFilters();
    // The text "FilterList" shows for a filter word and module name.
    static CTavString FilterText(uint32_t a_nFlags, const CTavString& a_sModule);

    CGuiLayoutTextButton m_favoriteButton;
    CGuiListBox m_roomList;
    CGuiScrollEdit m_filterList;
    CGuiCheckBox m_hideLocal;
    CGuiCheckBox m_hideServer;
    CGuiCheckBox m_hidePasswords;
    CGuiLayoutTextButton m_filtersButton;
    // The online listing should run for this page; the lobby connection for it has started.
    int32_t m_bListingActive = 1;
    int32_t m_bLobbyStarted = 0;
    CQDOnlineServices* m_pServices = nullptr;

private:
    void OnFiltersDone(uint32_t a_nResult);
    // Hands the word back with the module name unchanged.
    void ChangeFilter(uint32_t a_nSet, uint32_t a_nClear);
};

// The server list pages of the direct-query browse: selection by their browse record.
class CPanelBrowseListPage : public CPanelServerListPage {
public:
    static constexpr const char* kQueryHighlight = "CTL_SRV_HILIT3";

    CTavString GetSelectedAddress() override;
    int32_t GetSelectedPort() override;
    int32_t GetSelectedRecordIndex() override;
    uint16_t GetRowCount() override { return static_cast<uint16_t>(m_aServers.num); }

    // The servers, "host:port" each, oldest first.
    const CTavArrayList<CTavString>& Servers() const { return m_aServers; }
    int32_t GetServerCount() const { return m_aServers.num; }
    // One waiting row per server, in list order.
    void FillRows();
    // The host text before the first colon and the port after it; no colon: empty and 0.
    static void SplitAddress(const CTavString& a_sText, CTavString& r_sHost, int32_t& r_nPort);

    CGuiLayoutTextButton m_favoriteButton;

protected:
    // Binds the columns and the buttons every page of the browser has, and the page's own one.
    void BindPageControls(const char* a_pOwnButton);
    int32_t IndexOf(const CTavString& a_sText) const;
    // Every value found under "Server0" to the last key of the section.
    void LoadKeys(const char* a_pSection, int32_t a_nKeys);

    CTavArrayList<CTavString> m_aServers;
};

// "SERVERLIST_PAGE3": the servers joined last.
class CPanelHistoryPage : public CPanelBrowseListPage {
public:
    static constexpr int32_t kMaxServers = 19;
    // The keys the history has ever used: a save writes them all.
    static constexpr int32_t kKeys = 20;
    static constexpr const char* kSection = "History Page";

    CPanelHistoryPage();
    ~CPanelHistoryPage() override;

    void OnModelLoaded() override;

    void Load();
    void Save();
    // A complete "host:port" text; a text already there changes nothing.
    void AddLoaded(const CTavString& a_sText);
    // A server joined: it moves to (or arrives at) the end, the oldest goes past 19.
    void AddServer(const CTavString& a_sHost, int32_t a_nPort);
};

// "SERVERLIST_PAGE4": the servers the player marked.
class CPanelFavoritesPage : public CPanelBrowseListPage {
public:
    static constexpr int32_t kMaxServers = 31;
    static constexpr int32_t kKeys = 32;
    static constexpr const char* kSection = "Favorites Page";

    CPanelFavoritesPage();
    ~CPanelFavoritesPage() override;

    void OnModelLoaded() override;

    void Load();
    void Save();
    void AddLoaded(const CTavString& a_sText);
    // A server already there changes nothing; a 32nd drops the oldest.
    void AddServer(const CTavString& a_sHost, int32_t a_nPort);
    // Forgets the favourite of the selected row and removes its line.
    void RemoveSelected();

    CGuiLayoutTextButton m_removeButton;
    // Set when a favourite was added; the browser rebuilds the page and clears it.
    int32_t m_bChanged = 0;
};
