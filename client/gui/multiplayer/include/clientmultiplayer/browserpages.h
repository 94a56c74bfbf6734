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
#include "tavbase/tavarraylist.h"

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
