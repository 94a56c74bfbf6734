/*
 * Keeps the server lists of the browser's pages and moves them between the settings file, memory
 * and the rows on screen. History and favourites load their texts when built, change them in
 * m_aServers while running, and write them back when destroyed; FillRows turns that list into
 * rows, and selection reads the row records. The internet page keeps no filter state of its own:
 * each change reads the filter word from the online services, hands back an altered one, and then
 * redraws the text from what the services hold.
 */
#include "clientmultiplayer/browserpages.h"

#include "clientapp/qdclientapp.h"
#include "clientmultiplayer/panellobbychat.h"
#include "clientmultiplayer/panelserverbrowser.h"
#include "clientmultiplayer/panelserverfilter.h"
#include "clientpanels/optionsini.h"
#include "net/qdonlineservices.h"
#include "tavbase/tlktable.h"

namespace browserpages_cpp {

// Load and Save both build their keys here, so a text is found again under the number it was
// written with; index 3 gives "Server3".
CTavString KeyName(int32_t a_nIndex)
{
    CTavString l_sKey;
    l_sKey.Format("Server%d", a_nIndex);
    return l_sKey;
}

// This is the exact form in which servers are stored and compared, so lookups by host and port
// must build their text here; SplitAddress takes it apart again.
CTavString AddressText(const CTavString& a_sHost, int32_t a_nPort)
{
    CTavString l_sText;
    l_sText.Format("%s:%d", a_sHost.CStr(), a_nPort);
    return l_sText;
}

}  // namespace browserpages_cpp

namespace bpc = browserpages_cpp;

// ---- The pages of the direct-query browse ----

CTavString CPanelBrowseListPage::GetSelectedAddress()
{
    const CServerListEntry* l_pRow = GetRow(GetSelectedRow());
    return l_pRow != nullptr ? l_pRow->m_sHost : CTavString();
}

// With no record for the selected row the port is -1, which differs from the 0 that SplitAddress
// stores for a text without a colon.
int32_t CPanelBrowseListPage::GetSelectedPort()
{
    const CServerListEntry* l_pRow = GetRow(GetSelectedRow());
    return l_pRow != nullptr ? l_pRow->m_nPort : -1;
}

// Also -1 for a row that FillRows has just made, since no browse record belongs to it yet.
int32_t CPanelBrowseListPage::GetSelectedRecordIndex()
{
    const CServerListEntry* l_pRow = GetRow(GetSelectedRow());
    return l_pRow != nullptr ? l_pRow->m_nRecordIndex : -1;
}

// For "myhost:5000" the colon is at 6, so the host is the first 6 characters and the port is read
// from position 7 on. Both outputs are written on either path, so a caller needs no defaults.
void CPanelBrowseListPage::SplitAddress(const CTavString& a_sText, CTavString& r_sHost, int32_t& r_nPort)
{
    const int l_nColon = a_sText.Find(':');
    if (l_nColon < 0) {
        r_sHost = CTavString();
        r_nPort = 0;
        return;
    }
    r_sHost = a_sText.Left(l_nColon);
    r_nPort = a_sText.SubString(l_nColon + 1).AsINT();
}

// Rebuilds from nothing, so what earlier answers put in the rows is lost and each server waits
// again. Without a talk table the rows still appear, with an empty module column.
void CPanelBrowseListPage::FillRows()
{
    ClearRows();
    CTavString l_sWaiting;
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->m_nGender = 0;
        l_sWaiting = g_pTlkTable->FetchText(kTextNoReply);
    }
    for (int32_t i = 0; i < m_aServers.num; ++i) {
        const CTavString& r_sText = m_aServers.element[i];
        CTavString l_aTexts[kColumns];
        l_aTexts[kName] = r_sText;
        l_aTexts[kModule] = l_sWaiting;
        CServerListEntry l_entry;
        l_entry.m_nRecordIndex = -1;
        SplitAddress(r_sText, l_entry.m_sHost, l_entry.m_nPort);
        // The record goes in before the texts: if it cannot be added, the fill stops with records
        // and lines still equal in number, and GetRow keeps matching the line on screen.
        if (m_rows.Add(l_entry) == 0) {
            return;
        }
        AppendRowTexts(l_aTexts);
        // The line just appended is the last one, hence the count less one.
        SetRowKind(GetLineCount() - 1, kKindWaiting);
    }
}

// The own button differs by page but lands in the same member: m_favoriteButton is
// "FavoritesButton" on the history page and "RmFavoriteButton" on the favourites page.
void CPanelBrowseListPage::BindPageControls(const char* a_pOwnButton)
{
    BindControls();
    m_detailsButton.BindByTag(this, "SrvDetailsButton");
    m_directConnectButton.BindByTag(this, "DirConnectButton");
    m_connectButton.BindByTag(this, "ConnectButton");
    m_cancelButton.BindByTag(this, "CancelButton");
    m_favoriteButton.BindByTag(this, a_pOwnButton);
    m_aColumns[kName].SetSelectionMarker(kQueryHighlight);
}

// Compares the whole text, so one host on two ports counts as two servers. The result is an index
// into m_aServers, not a row number.
int32_t CPanelBrowseListPage::IndexOf(const CTavString& a_sText) const
{
    for (int32_t i = 0; i < m_aServers.num; ++i) {
        if (m_aServers.element[i] == a_sText) {
            return i;
        }
    }
    return -1;
}

// ---- History ----

CPanelHistoryPage::CPanelHistoryPage()
{
    SetLayoutName("SERVERLIST_PAGE3");
    Load();
}

CPanelHistoryPage::~CPanelHistoryPage()
{
    Save();
}

void CPanelHistoryPage::OnModelLoaded()
{
    BindPageControls("FavoritesButton");
    // The rows keep the order the servers were joined in.
    for (CGuiSelectButton& r_button : m_aSortButtons) {
        r_button.SetEnabled(0);
    }
}

// Reads keys in rising order, which restores the oldest-first order Save wrote. Missing and empty
// keys are skipped, so gaps close up.
void CPanelHistoryPage::Load()
{
    for (int32_t i = 0; i < kKeys; ++i) {
        CTavString l_sValue;
        if (options_ini::Read(options_ini::kPlayerIni, kSection, bpc::KeyName(i).CStr(), l_sValue) != 0 &&
            !l_sValue.IsEmpty()) {
            AddLoaded(l_sValue);
        }
    }
}

void CPanelHistoryPage::AddLoaded(const CTavString& a_sText)
{
    if (IndexOf(a_sText) >= 0) {
        return;
    }
    m_aServers.Add(a_sText);
    // There is one key more than the list may hold: if all 20 keys carry different texts, the last
    // one makes 20 entries and the one from "Server0" is dropped.
    if (m_aServers.num > kMaxServers) {
        m_aServers.RemoveAt(0);
    }
}

void CPanelHistoryPage::AddServer(const CTavString& a_sHost, int32_t a_nPort)
{
    const CTavString l_sText = bpc::AddressText(a_sHost, a_nPort);
    const int32_t l_nFound = IndexOf(l_sText);
    // Taking the old entry out first keeps the list free of duplicates and makes the join the
    // newest: A, B, C becomes B, C, A when A is joined again, and nothing ages out.
    if (l_nFound >= 0) {
        m_aServers.RemoveAt(l_nFound);
    }
    m_aServers.Add(l_sText);
    if (m_aServers.num > kMaxServers) {
        m_aServers.RemoveAt(0);
    }
}

void CPanelHistoryPage::Save()
{
    // Every key the history has ever used is written, the unused ones empty: an entry that aged
    // out of the list never comes back from a key left behind.
    for (int32_t i = 0; i < kKeys; ++i) {
        // With 3 servers, "Server0" to "Server2" get their texts and "Server3" to "Server19" are
        // emptied; Load passes over the empty ones.
        options_ini::Write(options_ini::kPlayerIni, kSection, bpc::KeyName(i).CStr(),
                           i < m_aServers.num ? m_aServers.element[i] : CTavString());
    }
}

// ---- Favourites ----

CPanelFavoritesPage::CPanelFavoritesPage()
{
    SetLayoutName("SERVERLIST_PAGE4");
    Load();
}

CPanelFavoritesPage::~CPanelFavoritesPage()
{
    Save();
}

void CPanelFavoritesPage::OnModelLoaded()
{
    BindPageControls("RmFavoriteButton");
}

void CPanelFavoritesPage::Load()
{
    for (int32_t i = 0; i < kKeys; ++i) {
        CTavString l_sValue;
        if (options_ini::Read(options_ini::kPlayerIni, kSection, bpc::KeyName(i).CStr(), l_sValue) != 0 &&
            !l_sValue.IsEmpty()) {
            AddLoaded(l_sValue);
        }
    }
}

// The duplicate test comes before the limit, so a server already marked never pushes out another
// one, even when the list is full.
void CPanelFavoritesPage::AddLoaded(const CTavString& a_sText)
{
    if (IndexOf(a_sText) >= 0) {
        return;
    }
    m_aServers.Add(a_sText);
    if (m_aServers.num > kMaxServers) {
        m_aServers.RemoveAt(0);
    }
}

// Unlike the history, a known server keeps its place here instead of moving to the end.
void CPanelFavoritesPage::AddServer(const CTavString& a_sHost, int32_t a_nPort)
{
    AddLoaded(bpc::AddressText(a_sHost, a_nPort));
}

// Takes the server out of the stored list and out of the row on screen; the settings file follows
// at the next Save.
void CPanelFavoritesPage::RemoveSelected()
{
    const int32_t l_nRow = GetSelectedRow();
    const CServerListEntry* l_pRow = GetRow(l_nRow);
    if (l_pRow == nullptr) {
        return;
    }
    // The server is looked up by its text because the row number need not be its index in
    // m_aServers. This must happen before m_rows loses the record, as l_pRow points at it.
    const int32_t l_nFound = IndexOf(bpc::AddressText(l_pRow->m_sHost, l_pRow->m_nPort));
    if (l_nFound >= 0) {
        m_aServers.RemoveAt(l_nFound);
    }
    // The line, its record and its kind go together under the same row number; leaving one behind
    // would shift the later rows against each other.
    m_aColumns[kName].RemoveRow(l_nRow);
    m_rows.RemoveAt(l_nRow);
    RemoveKind(l_nRow);
}

// The list holds at most 31 servers, so the 32nd key, "Server31", is written empty.
void CPanelFavoritesPage::Save()
{
    for (int32_t i = 0; i < kKeys; ++i) {
        options_ini::Write(options_ini::kPlayerIni, kSection, bpc::KeyName(i).CStr(),
                           i < m_aServers.num ? m_aServers.element[i] : CTavString());
    }
}

// ---- Internet ----

CPanelInternetPage::CPanelInternetPage()
{
    // The page registers itself with the application so that others can reach it. Without an
    // application m_pServices stays null, and the methods below test for that.
    SetLayoutName("SERVERLIST_PAGE1");
    CQDClientApp* l_pApp = GetQDClientApp();
    m_pServices = l_pApp != nullptr ? l_pApp->GetOnlineServices() : nullptr;
    if (l_pApp != nullptr) {
        l_pApp->SetInternetListPage(this);
    }
}

CPanelInternetPage::~CPanelInternetPage()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    // Only its own registration is withdrawn: if another page has registered since, that one must
    // stay.
    if (l_pApp != nullptr && l_pApp->GetInternetListPage() == this) {
        l_pApp->SetInternetListPage(nullptr);
    }
    // The listing fed this page only.
    if (m_pServices != nullptr) {
        m_pServices->StopServerListing();
    }
}

void CPanelInternetPage::OnModelLoaded()
{
    BindControls();
    m_detailsButton.BindByTag(this, "SrvDetailsButton");
    m_directConnectButton.BindByTag(this, "DirConnectButton");
    m_favoriteButton.BindByTag(this, "FavoritesButton");
    m_connectButton.BindByTag(this, "ConnectButton");
    m_cancelButton.BindByTag(this, "CancelButton");
    m_roomList.BindByTag(this, "GameTypeList");
    m_roomList.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_roomList.m_rowSelected.Set(this, &CPanelInternetPage::OnGameRoomSelected);

    // The boxes start from the filter in force: a word of 0x5 ticks passwords (0x1) and local
    // vault (0x4) and leaves server vault (0x2) clear. Each box gets its state before its
    // callback, so setting it up cannot change the filter.
    const uint32_t l_nFlags = m_pServices != nullptr ? m_pServices->GetServerFilter(nullptr) : 0;
    m_hideLocal.BindByTag(this, "HideLocal");
    m_hideLocal.SetChecked((l_nFlags & kHideLocalVault) != 0 ? 1 : 0);
    m_hideLocal.SetToggledCallback(this, &CPanelInternetPage::OnHideLocal);
    m_hideServer.BindByTag(this, "HideServer");
    m_hideServer.SetChecked((l_nFlags & kHideServerVault) != 0 ? 1 : 0);
    m_hideServer.SetToggledCallback(this, &CPanelInternetPage::OnHideServer);
    m_hidePasswords.BindByTag(this, "HidePasswords");
    m_hidePasswords.SetChecked((l_nFlags & kHidePasswords) != 0 ? 1 : 0);
    m_hidePasswords.SetToggledCallback(this, &CPanelInternetPage::OnHidePasswords);

    m_filtersButton.BindByTag(this, "FiltersButton");
    m_filtersButton.SetClickCallback(this, &CPanelInternetPage::OnFiltersButton);
    m_filterList.BindByTag(this, "FilterList");
    m_filterList.SetReadOnly(true);
    m_filterList.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_bListingActive = 1;
    m_bLobbyStarted = 0;
    // Comes last because it writes into m_filterList, which must be bound by then.
    ShowFilters();
}

void CPanelInternetPage::RefreshList()
{
    if (m_pServices != nullptr) {
        m_pServices->RefreshServerList();
    }
}

void CPanelInternetPage::OnGameRoomSelected(int32_t a_nLine)
{
    if (a_nLine < 0 || a_nLine >= m_roomList.m_rowValues.num) {
        return;
    }
    // The line carries the room's number as its row value; the line's position is not the room.
    const int32_t l_nRoom = m_roomList.m_rowValues.element[a_nLine];
    CQDClientApp* l_pApp = GetQDClientApp();
    CPanelServerBrowser* l_pBrowser = l_pApp != nullptr ? l_pApp->GetServerBrowserPanel() : nullptr;
    // The join is tried last, only when browser and services both exist. If it returns 0, the
    // browser's room, its selected line and the chat stay as they were.
    if (l_pBrowser == nullptr || m_pServices == nullptr || m_pServices->JoinGameRoom(l_nRoom) == 0) {
        return;
    }
    l_pBrowser->m_nGameRoom = l_nRoom;
    l_pBrowser->SelectRoomLine(l_nRoom);
    if (CPanelLobbyChat* l_pChat = l_pBrowser->LobbyChat()) {
        l_pChat->SelectRoom(l_nRoom);
        l_pChat->ClearRoom();
    }
}

CTavString CPanelInternetPage::GetSelectedAddress()
{
    const CServerListEntry* l_pRow = GetRow(GetSelectedRow());
    return l_pRow != nullptr ? l_pRow->m_sHost : CTavString();
}

int32_t CPanelInternetPage::GetSelectedPort()
{
    const CServerListEntry* l_pRow = GetRow(GetSelectedRow());
    return l_pRow != nullptr ? l_pRow->m_nPort : -1;
}

// A row outside the list is ignored and the present selection stays.
void CPanelInternetPage::SelectRow(int32_t a_nRow)
{
    if (a_nRow >= 0 && a_nRow < GetLineCount()) {
        SelectLine(a_nRow);
    }
}

// Clears first and then sets, so a bit in both arguments ends up set. From 0x5, ticking the server
// vault box sets 0x2 and clears 0x4, giving 0x3: the password bit survives. Without services
// nothing is stored and the filter text goes empty.
void CPanelInternetPage::ChangeFilter(uint32_t a_nSet, uint32_t a_nClear)
{
    if (m_pServices != nullptr) {
        CTavString l_sModule;
        const uint32_t l_nFlags = m_pServices->GetServerFilter(&l_sModule);
        m_pServices->SetServerFilter((l_nFlags & ~a_nClear) | a_nSet, &l_sModule);
    }
    ShowFilters();
}

void CPanelInternetPage::OnHideLocal(int32_t a_bChecked)
{
    if (a_bChecked == 0) {
        ChangeFilter(0, kHideLocalVault);
        return;
    }
    // The two vault filters together would hide every server.
    if (m_hideServer.IsChecked() != 0) {
        m_hideServer.SetChecked(0);
    }
    // One call sets this bit and clears the other, so the services are not handed a word with both
    // vault bits on the way.
    ChangeFilter(kHideLocalVault, kHideServerVault);
}

// Mirror image of OnHideLocal; a change to how the two boxes exclude each other has to be made in
// both.
void CPanelInternetPage::OnHideServer(int32_t a_bChecked)
{
    if (a_bChecked == 0) {
        ChangeFilter(0, kHideServerVault);
        return;
    }
    if (m_hideLocal.IsChecked() != 0) {
        m_hideLocal.SetChecked(0);
    }
    ChangeFilter(kHideServerVault, kHideLocalVault);
}

void CPanelInternetPage::OnHidePasswords(int32_t a_bChecked)
{
    if (a_bChecked != 0) {
        ChangeFilter(kHidePasswords, 0);
    } else {
        ChangeFilter(0, kHidePasswords);
    }
}

// The page keeps no pointer to the panel; it hears from it through OnFiltersDone.
void CPanelInternetPage::OnFiltersButton()
{
    auto* l_pFilter = new CPanelServerFilter();
    l_pFilter->SetDoneCallback(this, &CPanelInternetPage::OnFiltersDone);
    l_pFilter->OpenOnTop();
}

// The result is ignored: the text is read anew from the services, which is right whether or not
// the panel changed the filter.
void CPanelInternetPage::OnFiltersDone(uint32_t /*a_nResult*/)
{
    ShowFilters();
}

// Builds one line per active filter in a fixed order, whatever order they were switched on in. A
// word of 0x5 gives text 68517, a line break, then 68515; a word of 0 gives an empty text.
CTavString CPanelInternetPage::FilterText(uint32_t a_nFlags, const CTavString& a_sModule)
{
    CTavString l_sText;
    auto l_add = [&l_sText](const CTavString& a_sLine) {
        // The break goes between lines only, so the text does not begin with an empty line.
        l_sText = l_sText.IsEmpty() ? a_sLine : l_sText + CTavString("\n") + a_sLine;
    };
    auto l_tlk = [](uint32_t a_nStrRef) {
        if (g_pTlkTable == nullptr) {
            return CTavString();
        }
        g_pTlkTable->m_nGender = 0;
        return g_pTlkTable->FetchText(a_nStrRef);
    };
    const struct {
        uint32_t m_nBit;
        uint32_t m_nStrRef;
    } l_simple[] = {{0x1, 68517}, {0x2, 68516}, {0x4, 68515}, {0x8, 2743}, {0x10, 2744}};
    for (const auto& r_item : l_simple) {
        if ((a_nFlags & r_item.m_nBit) != 0) {
            l_add(l_tlk(r_item.m_nStrRef));
        }
    }
    // The limit bits count only while kPingOn is set; without it they may stay in the word and
    // show nothing.
    if ((a_nFlags & CPanelServerFilter::kPingOn) != 0) {
        // One limit only, the smallest first.
        static constexpr uint32_t kPingTexts[CPanelServerFilter::kPingChoices] = {2738, 2739, 2740, 2741};
        for (int32_t i = 0; i < CPanelServerFilter::kPingChoices; ++i) {
            if ((a_nFlags & CPanelServerFilter::kPingBits[i]) != 0) {
                l_add(l_tlk(kPingTexts[i]));
                break;
            }
        }
    }
    // The bit decides, not the name: a stored module name stays out of the text while its filter
    // is off.
    if ((a_nFlags & CPanelServerFilter::kModuleName) != 0) {
        l_add(l_tlk(2745) + CleanServerText(a_sModule));
    }
    return l_sText;
}

void CPanelInternetPage::ShowFilters()
{
    CTavString l_sModule;
    const uint32_t l_nFlags = m_pServices != nullptr ? m_pServices->GetServerFilter(&l_sModule) : 0;
    m_filterList.m_text.SetText(FilterText(l_nFlags, l_sModule));
}
