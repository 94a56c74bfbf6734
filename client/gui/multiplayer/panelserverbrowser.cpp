/*
 * Runs the multiplayer server browser: it keeps the list pages, the lobby chat and the panels
 * opened from them, and takes the player from a selected row to a joined game. GetPage makes the
 * pages on demand and starts the network browse, whose changed records Update copies into the
 * history, favourites and buddy rows. Connect, an optional password prompt, ConnectNow and
 * OnConnectDone form the join path and work on m_pCurrentPage. A change to the favourites or
 * buddies ends in RestartBrowse, which queries the new addresses. The browser deletes itself on
 * closing, so the order of steps around a close matters.
 */
#include "clientmultiplayer/panelserverbrowser.h"

// ---- buddies ----
#include <algorithm>

#include "net/masterserverclient.h"
// ---- end buddies ----

#include "clientapp/qdclientapp.h"
#include "clientfrontend/panelmultiplayermenu.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientfrontend/panelserverconnect.h"
#include "clientmultiplayer/paneldirectconnect.h"
#include "clientmultiplayer/panellobbychat.h"
#include "clientmultiplayer/panellobbyconnect.h"
#include "clientmultiplayer/panelnotices.h"
#include "clientmultiplayer/panelplayerpassword.h"
#include "clientmultiplayer/panelserverdetails.h"
#include "clientmultiplayer/panelserverfilter.h"
#include "clientpanels/optionsini.h"
#include "net/networklayer.h"
#include "net/qdonlineservices.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavtimers.h"
#include "tavbase/tlktable.h"

namespace panelserverbrowser_cpp {

constexpr const char* kProfile = "Profile";

CQDOnlineServices* Services()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetOnlineServices() : nullptr;
}

CNetworkLayer* Net()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
}

bool Found(const char* a_pSection, const char* a_pKey, CTavString& r_sValue)
{
    // An entry that exists but is empty counts as not found, so callers fall back to their default
    // for both.
    return options_ini::Read(options_ini::kPlayerIni, a_pSection, a_pKey, r_sValue) != 0 && !r_sValue.IsEmpty();
}

// A check box state as the settings file keeps it: anything but 0 and 1 is written as 1.
void WriteBox(const char* a_pKey, const char* a_pWarning, int32_t a_nValue)
{
    // The warning text must hold one %d for the value. A state of 7, for example, is logged and
    // then stored as 1.
    if (a_nValue != 0 && a_nValue != 1) {
        CTavString l_sLine;
        l_sLine.Format(a_pWarning, a_nValue);
        if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
            g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
        }
        a_nValue = 1;
    }
    options_ini::WriteInt(options_ini::kPlayerIni, kProfile, a_pKey, a_nValue);
}

}  // namespace panelserverbrowser_cpp

namespace psb = panelserverbrowser_cpp;

CPanelServerBrowser::CPanelServerBrowser()
{
    SetLayoutName("SERVERLIST_PANEL");
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr) {
        // Registers this browser with the application; the destructor takes the entry back.
        l_pApp->SetServerBrowserPanel(this);
        m_sPlayerName = l_pApp->GetPlayerName();
    }
    if (CQDOnlineServices* l_pServices = psb::Services()) {
        l_pServices->LoadGameRooms();
        CPanelServerFilter::ReadFilters(*l_pServices);
        l_pServices->SetNickName(m_sPlayerName);
    }
    ReadGroupRoom();
}

CPanelServerBrowser::~CPanelServerBrowser()
{
    // The page number is the last list page shown, as GetPage leaves it unchanged for the chat.
    options_ini::WriteInt(options_ini::kPlayerIni, psb::kProfile, "Current Page", m_nCurrentPage);
    // This reads the check boxes of the Internet page, so it has to run before that page is
    // destroyed below.
    WriteVaultFilters();
    if (CPanelPlayerPassword* l_pPrompt = PasswordPrompt()) {
        delete l_pPrompt;
    }
    // Child panels that would answer into this browser go with it, their answers unheard.
    if (CPanelServerDetails* l_pDetails = Details()) {
        l_pDetails->m_done.Clear();
        delete l_pDetails;
    }
    if (CPanelDirectConnect* l_pDirect = DirectConnect()) {
        l_pDirect->m_done.Clear();
        delete l_pDirect;
    }
    if (CPanel* l_pLobby = LobbyConnect()) {
        l_pLobby->m_done.Clear();
        delete l_pLobby;
    }
    // The page shown is one of ours: the base lets go of it before it goes.
    if (m_pShownPage != nullptr) {
        // Taking the model out of its scene and clearing the parent leaves the base no link to a
        // page that the resets below destroy.
        if (Gob* l_pModel = m_pShownPage->GetModel()) {
            l_pModel->SetAttachBehavior(nullptr);
            l_pModel->SetScene(nullptr);
        }
        m_pShownPage->m_pParent = nullptr;
        m_pShownPage = nullptr;
    }
    // This is a plain pointer to one of the pages destroyed next, so it is cleared first.
    m_pCurrentPage = nullptr;
    m_pInternet.reset();
    m_pHistory.reset();
    m_pFavorites.reset();
    // ---- buddies ----
    m_buddyPrompt.reset();
    m_pBuddies.reset();
    // ---- end buddies ----
    CQDClientApp* l_pApp = GetQDClientApp();
    // The entry is cleared only while it still names this browser; if another browser has
    // registered since, its entry stays.
    if (l_pApp != nullptr && l_pApp->GetServerBrowserPanel() == this) {
        l_pApp->SetServerBrowserPanel(nullptr);
    }
    m_pLobbyChat.reset();
    WriteGroupRoom();
}

namespace panelserverbrowser_cpp {

// A page is laid out once, when it is made.
template <class T>
void LayOut(T& r_page)
{
    r_page.LoadLayoutFile();
    r_page.OnModelLoaded();
    r_page.BuildFromLayout();
    r_page.StartUpdates();
}

}  // namespace panelserverbrowser_cpp

// The tab control knows plain functions only, so a_pData carries the browser that OnModelLoaded
// passed to AddPageUnchained.
CGuiObject* CPanelServerBrowser::PageThunk(void* a_pData, int32_t a_nIndex)
{
    return static_cast<CPanelServerBrowser*>(a_pData)->GetPage(a_nIndex);
}

void CPanelServerBrowser::OnModelLoaded()
{
    m_bLaidOut = 1;
    for (int32_t i = 0; i < kTabs; ++i) {
        CTavString l_sTag;
        l_sTag.Format("tab%d", i);
        m_aTabs[i].BindByTag(this, l_sTag.CStr());
        // Tabs are bound by the tags "tab0", "tab1" and so on, so a tab's number is also the page
        // index that reaches GetPage.
        AddPageUnchained(this, &CPanelServerBrowser::PageThunk, &m_aTabs[i]);
    }
    if (g_pTlkTable != nullptr && static_cast<uint32_t>(g_pTlkTable->GetLanguage()) == kLanguageWithoutBuddies) {
        m_aTabs[kPageBuddies].Disable();
    }
    SelectPage(kPageInternet);
    // The chat is made once, even if the model is loaded again. Until then GetPage returns null
    // for the chat tab.
    if (m_pLobbyChat == nullptr) {
        m_pLobbyChat = std::make_unique<CPanelLobbyChat>();
        m_pLobbyChat->m_cancelButton.SetClickCallback(this, &CPanelServerBrowser::OnCancel);
        m_pLobbyChat->m_directConnectButton.SetClickCallback(this, &CPanelServerBrowser::OnDirectConnect);
        // Nothing can be said before the lobby connection stands.
        m_pLobbyChat->m_chatBox.SetReadOnly(true);
        // Rooms that arrived before the chat existed are added here; later ones come through
        // AddGameRoom, so a room is entered once.
        for (const auto& r_room : m_rooms) {
            m_pLobbyChat->AddRoomByStrRef(r_room.first, r_room.second, r_room.first == m_nGameRoom);
        }
    }
    // A direct connection asked for on the command line opens its panel without a click.
    if (CPanelDirectConnect::CommandLineRequest() != 0 && DirectConnect() == nullptr) {
        OnDirectConnect();
    }
    StartUpdates();
}

namespace panelserverbrowser_cpp {

// The buttons every list page shares.
template <class T>
void WireCommon(CPanelServerBrowser* a_pBrowser, T& r_page)
{
    // One set of handlers can serve several pages because the handlers look up m_pCurrentPage when
    // they run, instead of being told which page the click came from.
    r_page.m_detailsButton.SetClickCallback(a_pBrowser, &CPanelServerBrowser::OnServerDetails);
    r_page.m_directConnectButton.SetClickCallback(a_pBrowser, &CPanelServerBrowser::OnDirectConnect);
    r_page.m_connectButton.SetClickCallback(a_pBrowser, &CPanelServerBrowser::Connect);
    r_page.m_cancelButton.SetClickCallback(a_pBrowser, &CPanelServerBrowser::OnCancel);
}

}  // namespace panelserverbrowser_cpp

CGuiObject* CPanelServerBrowser::GetPage(int32_t a_nIndex)
{
    // History, favourites and buddies are made on the first call, whichever page is asked for,
    // because StartBrowse needs their address lists. The Internet page can wait until it is
    // selected.
    if (m_pHistory == nullptr) {
        m_pHistory = std::make_unique<CPanelHistoryPage>();
        psb::LayOut(*m_pHistory);
        psb::WireCommon(this, *m_pHistory);
        m_pHistory->m_favoriteButton.SetClickCallback(this, &CPanelServerBrowser::OnAddFavorite);
    }
    if (m_pFavorites == nullptr) {
        m_pFavorites = std::make_unique<CPanelFavoritesPage>();
        psb::LayOut(*m_pFavorites);
        psb::WireCommon(this, *m_pFavorites);
        m_pFavorites->m_favoriteButton.SetClickCallback(this, &CPanelServerBrowser::OnRemoveFavorite);
    }
    // ---- buddies ----
    if (m_pBuddies == nullptr) {
        m_pBuddies = std::make_unique<CPanelBuddyPage>();
        psb::LayOut(*m_pBuddies);
        m_pBuddies->m_connectButton.SetClickCallback(this, &CPanelServerBrowser::Connect);
        m_pBuddies->m_cancelButton.SetClickCallback(this, &CPanelServerBrowser::OnCancel);
        m_pBuddies->m_favoriteButton.SetClickCallback(this, &CPanelServerBrowser::OnAddFavorite);
        m_pBuddies->m_addButton.SetClickCallback(this, &CPanelServerBrowser::OnAddBuddy);
    }
    // ---- end buddies ----
    if (m_pBuddies != nullptr) {
        // The buddy page's details and direct connection lead where every page's do.
        m_pBuddies->m_detailsButton.SetClickCallback(this, &CPanelServerBrowser::OnServerDetails);
        m_pBuddies->m_directConnectButton.SetClickCallback(this, &CPanelServerBrowser::OnDirectConnect);
    }
    // RestartBrowse clears this flag and calls GetPage again, so this is the one place from which
    // a browse is started. The three pages above must exist by now.
    if (m_bBrowseStarted == 0) {
        StartBrowse();
        m_bBrowseStarted = 1;
    }
    switch (a_nIndex) {
    case kPageInternet:
        if (m_pInternet == nullptr) {
            m_pInternet = std::make_unique<CPanelInternetPage>();
            psb::LayOut(*m_pInternet);
            psb::WireCommon(this, *m_pInternet);
            m_pInternet->m_favoriteButton.SetClickCallback(this, &CPanelServerBrowser::OnAddFavorite);
            // AddRoomLine does nothing while there is no Internet page, so the rooms collected so
            // far get their lines here. The page pointer is already set at this point, which
            // AddRoomLine depends on.
            for (const auto& r_room : m_rooms) {
                AddRoomLine(r_room.first, r_room.second);
            }
        }
        m_pCurrentPage = m_pInternet.get();
        m_nCurrentPage = kPageInternet;
        return m_pInternet.get();
    case kPageChat:
        // The chat shows over the list page, which stays the current one.
        return m_pLobbyChat.get();
    case kPageHistory:
        m_pCurrentPage = m_pHistory.get();
        m_nCurrentPage = kPageHistory;
        return m_pHistory.get();
    case kPageFavorites:
        m_pCurrentPage = m_pFavorites.get();
        m_nCurrentPage = kPageFavorites;
        if (m_pFavorites->m_bChanged != 0) {
            // The flag has to be cleared before the restart: RestartBrowse calls GetPage for this
            // same page, and a flag still set would make the two call each other without end.
            m_pFavorites->m_bChanged = 0;
            RestartBrowse();
        }
        return m_pFavorites.get();
    // ---- buddies ----
    case kPageBuddies:
        m_pCurrentPage = m_pBuddies.get();
        m_nCurrentPage = kPageBuddies;
        return m_pBuddies.get();
    // ---- end buddies ----
    default:
        return nullptr;
    }
}

void CPanelServerBrowser::StartBrowse()
{
    // Both pages are used unchecked, as GetPage has made them before it calls this. The rows are
    // filled even when there is no network layer to query.
    m_pHistory->FillRows();
    m_pFavorites->FillRows();
    CNetworkLayer* l_pNet = psb::Net();
    if (l_pNet == nullptr) {
        return;
    }
    const CTavArrayList<CTavString>& r_favorites = m_pFavorites->Servers();
    const CTavArrayList<CTavString>& r_history = m_pHistory->Servers();
    // ---- buddies ----
    // The browse reads the addresses where they are, until it is started again.
    const CTavArrayList<CTavString>* l_pBuddies = m_pBuddies != nullptr ? &m_pBuddies->Addresses() : nullptr;
    // The buddy count is capped at the size of a record group. With two buddies more than
    // kRecordsPerGroup, the last two addresses are not queried.
    const auto l_nBuddies = static_cast<uint16_t>(
        l_pBuddies != nullptr ? std::min<int32_t>(l_pBuddies->num, kRecordsPerGroup) : 0);
    const CTavString* l_pBuddyTexts = l_nBuddies != 0 ? l_pBuddies->element : nullptr;
    // ---- end buddies ----
    l_pNet->StartServerListing(kRecordsPerGroup, false, nullptr, 0, static_cast<uint16_t>(r_favorites.num),
                               r_favorites.element, static_cast<uint16_t>(r_history.num), r_history.element,
                               l_nBuddies, l_pBuddyTexts);
}

void CPanelServerBrowser::RestartBrowse()
{
    // The stored join target belongs to the old listing, so it is dropped. Code that still needs
    // it, such as the history entry in OnConnectDone, must read it before a restart.
    if (m_pCurrentPage != nullptr) {
        m_pCurrentPage->m_sTargetHost = CTavString();
        m_pCurrentPage->m_nTargetPort = 0;
    }
    if (m_pHistory != nullptr) {
        m_pHistory->ClearRows();
    }
    if (m_pFavorites != nullptr) {
        m_pFavorites->ClearRows();
    }
    if (CNetworkLayer* l_pNet = psb::Net()) {
        l_pNet->StopServerListing();
    }
    // With the flag down, GetPage starts a new browse with the current address lists. It is given
    // the current page, so the selection of pages does not change.
    m_bBrowseStarted = 0;
    GetPage(m_nCurrentPage);
    // Tells Update to pass over its next staleness check, so that servers just queried again are
    // not marked as silent before they had time to answer.
    m_bRestarted = 1;
}

CNetworkServerEntry* CPanelServerBrowser::GroupRecord(int32_t a_nFirst, int32_t a_nIndex)
{
    CNetworkLayer* l_pNet = psb::Net();
    // A group covers a_nFirst up to, but not including, a_nFirst + kRecordsPerGroup. An index
    // outside it, a free record and a missing network layer all give null, so callers need a
    // single check.
    if (l_pNet == nullptr || a_nIndex < a_nFirst || a_nIndex >= a_nFirst + kRecordsPerGroup) {
        return nullptr;
    }
    CNetworkServerEntry* l_pRecord = l_pNet->GetServerEntry(static_cast<uint32_t>(a_nIndex));
    return l_pRecord != nullptr && !l_pRecord->IsFree() ? l_pRecord : nullptr;
}

void CPanelServerBrowser::CheckStale(uint32_t a_nNow)
{
    CPanelServerListPage* l_apPages[2] = {m_pHistory.get(), m_pFavorites.get()};
    const int32_t l_anFirst[2] = {kHistoryFirst, kFavoritesFirst};
    for (int32_t l_nGroup = 0; l_nGroup < 2; ++l_nGroup) {
        if (l_apPages[l_nGroup] == nullptr) {
            continue;
        }
        for (int32_t i = l_anFirst[l_nGroup]; i < l_anFirst[l_nGroup] + kRecordsPerGroup; ++i) {
            const CNetworkServerEntry* l_pRecord = GroupRecord(l_anFirst[l_nGroup], i);
            // Unsigned 32-bit difference: the tick count's wrap gives the right age.
            if (l_pRecord != nullptr && a_nNow - l_pRecord->m_nLastSeen > kNoReplyMs) {
                l_apPages[l_nGroup]->MarkNoReply(i);
            }
        }
    }
    // ---- buddies ----
    if (m_pBuddies != nullptr) {
        for (int32_t i = kBuddiesFirst; i < kBuddiesFirst + kRecordsPerGroup; ++i) {
            const CNetworkServerEntry* l_pRecord = GroupRecord(kBuddiesFirst, i);
            if (l_pRecord != nullptr && a_nNow - l_pRecord->m_nLastSeen > kNoReplyMs) {
                m_pBuddies->MarkNoReply(i);
            }
        }
    }
    // ---- end buddies ----
}

void CPanelServerBrowser::TakeRecords(CPanelBrowseListPage& r_page, int32_t a_nFirst, bool a_bSort)
{
    CNetworkLayer* l_pNet = psb::Net();
    for (int32_t i = a_nFirst; i < a_nFirst + kRecordsPerGroup; ++i) {
        CNetworkServerEntry* l_pRecord = GroupRecord(a_nFirst, i);
        // m_bChanged marks news since the last pass. Records without it are skipped, which keeps
        // this cheap enough to run on each Update.
        if (l_pRecord == nullptr || !l_pRecord->m_bChanged) {
            continue;
        }
        // Stands in for details that have not arrived, so the row can be filled with default
        // values without a null check for each field.
        const CNetworkServerDetails l_none;
        const CNetworkServerDetails& r_info = l_pRecord->m_pDetails != nullptr ? *l_pRecord->m_pDetails : l_none;
        // The ping is the mean of the samples in whole numbers: a sum of 250 over 3 samples gives
        // 83. With no sample it is -1, which also avoids a division by zero.
        const int32_t l_nPing = l_pRecord->m_nPingSamples == 0
                                    ? -1
                                    : static_cast<int32_t>(l_pRecord->m_nPingSum / l_pRecord->m_nPingSamples);
        const CTavString l_sPvp = GetPvpText(r_info.m_nPVPSetting);
        bool l_bFound = false;
        // Rows are found by record index and not by position, since sorting moves them. A record
        // that has a row is updated; otherwise it gets a new one.
        for (int32_t l_nRow = 0; l_nRow < r_page.m_rows.Num(); ++l_nRow) {
            if (r_page.GetRow(l_nRow)->m_nRecordIndex == i) {
                l_bFound = true;
                break;
            }
        }
        if (l_bFound) {
            r_page.UpdateQueryRow(i, l_pRecord->m_sServerName, r_info.m_sModuleName, r_info.m_nPlayers,
                                  r_info.m_nMaxPlayers, r_info.m_nMinLevel, r_info.m_nMaxLevel, l_sPvp, l_nPing,
                                  r_info.m_bPasswordRequired, r_info.m_bOnePartyOnly, r_info.m_bPauseAndPlay,
                                  CTavString(), CTavString(), r_info.m_nGameType, r_info.m_bEnforceLegalCharacters,
                                  r_info.m_bItemLevelRestrictions, r_info.m_bLocalCharacters,
                                  r_info.m_nRequiredExpansions);
        } else {
            r_page.AddQueryRow(i, l_pRecord->m_sServerName, l_pRecord->m_sAddressText, r_info.m_sModuleName,
                               r_info.m_nPlayers, r_info.m_nMaxPlayers, r_info.m_nMinLevel, r_info.m_nMaxLevel, l_sPvp,
                               l_nPing, r_info.m_bPasswordRequired, l_pRecord->m_nPort, r_info.m_bOnePartyOnly,
                               r_info.m_bPauseAndPlay, CTavString(), CTavString(), r_info.m_nGameType,
                               r_info.m_bEnforceLegalCharacters, r_info.m_bItemLevelRestrictions,
                               r_info.m_bLocalCharacters, r_info.m_nRequiredExpansions);
        }
        r_page.UpdateRowKind(i);
        // An empty module name is taken to mean that the details are still to come, so they are
        // requested for this record.
        if (r_info.m_sModuleName.IsEmpty() && l_pNet != nullptr) {
            l_pNet->RequestServerInfo(static_cast<uint32_t>(i), true, true);
        }
        // Cleared after the row has been written, so the next pass leaves this record alone until
        // the network layer marks it again.
        l_pRecord->m_bChanged = false;
        if (a_bSort) {
            r_page.Sort();
        }
    }
}

void CPanelServerBrowser::StartLobbyConnection()
{
    auto* l_pConnect = new CPanelLobbyConnect();
    // The panel deletes itself, so the browser keeps a plain pointer together with a watch on the
    // panel's life instead of owning it.
    m_pLobbyConnect = l_pConnect;
    m_lobbyConnectLife.Assign(&l_pConnect->m_life);
    l_pConnect->SetDoneCallback(this, &CPanelServerBrowser::OnLobbyConnected);
    // Set before the panel opens, so Update does not start a second connection. Nothing of the
    // browser is touched after OpenOnTop, as Update allows for the browser being gone by then.
    m_pInternet->m_bLobbyStarted = 1;
    l_pConnect->OpenOnTop();
}

void CPanelServerBrowser::FeedDetails()
{
    CPanelServerDetails* l_pDetails = Details();
    if (l_pDetails == nullptr || m_pCurrentPage == nullptr) {
        return;
    }
    const int32_t l_nIndex = m_pCurrentPage->GetSelectedRecordIndex();
    CNetworkLayer* l_pNet = psb::Net();
    CNetworkServerEntry* l_pRecord =
        l_pNet != nullptr && l_nIndex >= 0 ? l_pNet->GetServerEntry(static_cast<uint32_t>(l_nIndex)) : nullptr;
    // A freed record counts as no record, so details of a server that has dropped out are not
    // shown.
    if (l_pRecord != nullptr && l_pRecord->IsFree()) {
        l_pRecord = nullptr;
    }
    if (l_pRecord == nullptr) {
        // A row of the online listing has no record; a row whose record went has nothing to show.
        if (l_nIndex >= 0) {
            // The holder lets go first, so that it does not delete the panel as well; from here on
            // this branch is responsible for the delete.
            m_details.release();
            SafePointer<CGuiObjectLife> l_still(&l_pDetails->m_life);
            l_pDetails->CloseOnTop(0);
            if (l_still.Get() != nullptr) {
                delete l_pDetails;
            }
        }
        return;
    }
    // The flag is taken down as the details are passed on, so the same description is not written
    // to the panel again on later updates.
    if (l_pRecord->m_bDetailsReceived) {
        l_pRecord->m_bDetailsReceived = false;
        if (l_pRecord->m_pDetails != nullptr) {
            const CNetworkServerDetails& r_info = *l_pRecord->m_pDetails;
            l_pDetails->ShowDescription(r_info.m_sServerDescription, r_info.m_sModuleDescription, r_info.m_nGameType,
                                        r_info.m_sBuildText);
        }
    }
}

int32_t CPanelServerBrowser::Update(float a_fSeconds)
{
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CQDOnlineServices* l_pServices = psb::Services();
    // The online listing advances by one step for each Update while it is active, so it comes in
    // piece by piece without holding up the interface.
    if (m_pInternet != nullptr && m_pInternet->m_bListingActive != 0 && l_pServices != nullptr) {
        l_pServices->StepServerListing();
    }
    // The lobby is contacted once the Internet tab is showing with an active listing.
    // m_bLobbyStarted stays set afterwards, so a failed attempt is not repeated until
    // OnConnectDone clears it.
    if (m_bLaidOut != 0 && m_tabs.m_nSelected == kPageInternet && m_pInternet != nullptr &&
        m_pInternet->m_bListingActive != 0 && m_pInternet->m_bLobbyStarted == 0 && LobbyConnect() == nullptr) {
        StartLobbyConnection();
        // Opening the panel can end in the browser being deleted. Members must not be read in that
        // case, hence the early return.
        if (l_alive.Get() == nullptr) {
            return 0;
        }
    }
    m_fStaleness -= a_fSeconds;
    m_fBuddyCountdown -= a_fSeconds;
    if (m_fStaleness < 0.0f) {
        if (m_bRestarted == 0 && g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr) {
            CheckStale(g_pTavBase->m_pTimers->GetTickCount());
        }
        // The countdown begins again from its full length instead of adding to the remainder, so
        // after one long frame a single check runs and not several in a row.
        m_fStaleness = kStalenessSeconds;
        m_bRestarted = 0;
    }
    if (m_fBuddyCountdown < 0.0f) {
        if (l_pServices != nullptr) {
            // The reply is not handled here: it shows up as kMasterFlagBuddy, which
            // TakeBuddyRecords looks for on each Update.
            l_pServices->SendGetBuddyListRequest(m_sPlayerName);
        }
        m_fBuddyCountdown = kBuddySeconds;
    }
    FeedDetails();
    if (m_pHistory != nullptr) {
        TakeRecords(*m_pHistory, kHistoryFirst, false);
    }
    if (m_pFavorites != nullptr) {
        // Favourites are sorted as changes come in, while the history keeps its own order.
        TakeRecords(*m_pFavorites, kFavoritesFirst, true);
    }
    // ---- buddies ----
    TakeBuddyRecords();
    // ---- end buddies ----
    return 1;
}

// ---- buddies ----
void CPanelServerBrowser::TakeBuddyRecords()
{
    CQDOnlineServices* l_pServices = psb::Services();
    if (m_pBuddies != nullptr && l_pServices != nullptr &&
        (l_pServices->GetFlags() & kMasterFlagBuddy) != 0) {
        // The flag is cleared before the list is read, so one reply fills the page once. The
        // restart that follows is needed because the set of addresses to query may have changed.
        l_pServices->ClearFlags(kMasterFlagBuddy);
        m_pBuddies->FillFromBuddyList(m_bShowBuddyMessages);
        // OnAddBuddy raises this flag, so messages accompany one refill after adding a buddy, and
        // the regular refreshes stay quiet.
        m_bShowBuddyMessages = 0;
        RestartBrowse();
    }
    if (m_pBuddies == nullptr || m_pBuddies->GetRowCount() == 0) {
        return;
    }
    CNetworkLayer* l_pNet = psb::Net();
    // The scan stops at the number of rows: with 3 buddies it visits kBuddiesFirst to
    // kBuddiesFirst + 2.
    const int32_t l_nEnd = kBuddiesFirst + std::min<int32_t>(m_pBuddies->GetRowCount(), kRecordsPerGroup);
    bool l_bChanged = false;
    for (int32_t i = kBuddiesFirst; i < l_nEnd; ++i) {
        CNetworkServerEntry* l_pRecord = GroupRecord(kBuddiesFirst, i);
        if (l_pRecord == nullptr || !l_pRecord->m_bChanged) {
            continue;
        }
        const CNetworkServerDetails l_none;
        const CNetworkServerDetails& r_info = l_pRecord->m_pDetails != nullptr ? *l_pRecord->m_pDetails : l_none;
        const int32_t l_nPing = l_pRecord->m_nPingSamples == 0
                                    ? -1
                                    : static_cast<int32_t>(l_pRecord->m_nPingSum / l_pRecord->m_nPingSamples);
        m_pBuddies->UpdateRow(i, l_pRecord->m_sServerName, l_pRecord->m_sAddressText, r_info.m_sModuleName,
                              r_info.m_nPlayers, r_info.m_nMaxPlayers, r_info.m_nMinLevel, r_info.m_nMaxLevel,
                              GetPvpText(r_info.m_nPVPSetting), l_nPing, r_info.m_bPasswordRequired,
                              l_pRecord->m_nPort, r_info.m_bOnePartyOnly, r_info.m_bPauseAndPlay, CTavString(),
                              CTavString(), r_info.m_nGameType, r_info.m_bEnforceLegalCharacters,
                              r_info.m_bItemLevelRestrictions, r_info.m_bLocalCharacters,
                              r_info.m_nRequiredExpansions);
        m_pBuddies->UpdateRowKind(i);
        if (r_info.m_sModuleName.IsEmpty() && l_pNet != nullptr) {
            l_pNet->RequestServerInfo(static_cast<uint32_t>(i), true, true);
        }
        l_pRecord->m_bChanged = false;
        l_bChanged = true;
    }
    // Sorting waits until the records are done, so several changes in one pass cost one sort.
    if (l_bChanged) {
        m_pBuddies->Sort();
    }
}
// ---- end buddies ----

// ---- Joining ----

void CPanelServerBrowser::Connect()
{
    // A second click is ignored while a password prompt or a connect panel is open, so there is
    // one join attempt at a time.
    if (m_pCurrentPage == nullptr || PasswordPrompt() != nullptr || m_connect.Get() != nullptr) {
        return;
    }
    const CServerListEntry* l_pRow = m_pCurrentPage->GetRow(m_pCurrentPage->GetSelectedRow());
    if (l_pRow == nullptr) {
        return;
    }
    // What an earlier attempt left behind is cleared before any of the returns below, so an
    // unusable row cannot leave an old target in place.
    m_nJoinRecord = -1;
    m_sJoinHost = CTavString();
    m_nJoinPort = 0;
    // Without an online handle and without a browse record the row stands for no server, as with a
    // buddy who is not playing.
    if (l_pRow->m_nServerHandle == 0 && l_pRow->m_nRecordIndex < 0) {
        return;
    }
    if (!CPanelServerListPage::IsJoinable(*l_pRow)) {
        return;
    }
    if (l_pRow->m_nServerHandle == 0) {
        m_nJoinRecord = l_pRow->m_nRecordIndex;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    const bool l_bGameMaster = l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0;
    // A player on an open server goes straight on. A game master client gets the prompt even if
    // the row shows no password.
    if (l_pRow->m_bPassword == 0 && !l_bGameMaster) {
        ConnectNow();
        return;
    }
    if (l_pRow->m_nServerHandle != 0) {
        m_sJoinHost = l_pRow->m_sHost;
        m_nJoinPort = l_pRow->m_nPort;
    }
    auto* l_pPrompt = new CPanelPlayerPassword();
    // The browser keeps a pointer and a life watch, which PasswordPrompt relies on: the prompt
    // deletes itself on cancel, and OnPasswordDone deletes it on OK.
    m_pPrompt = l_pPrompt;
    m_promptLife.Assign(&l_pPrompt->m_life);
    l_pPrompt->SetDoneCallback(this, &CPanelServerBrowser::OnPasswordDone);
    l_pPrompt->OpenOnTop();
}

void CPanelServerBrowser::OnPasswordDone(uint32_t a_nResult)
{
    // The pointer is fetched before the watch is dropped; afterwards it could no longer be
    // reached. Dropping the watch first also lets a new attempt pass the check in Connect.
    CPanelPlayerPassword* l_pPrompt = PasswordPrompt();
    m_pPrompt = nullptr;
    m_promptLife.Assign(nullptr);
    if (a_nResult == CPanelPlayerPassword::kResultOk) {
        // The password is copied out before the prompt is deleted, and ConnectNow then hands it to
        // the connect panel.
        m_sServerPassword = l_pPrompt != nullptr ? l_pPrompt->GetPassword() : CTavString();
        delete l_pPrompt;
        ConnectNow();
    } else if (a_nResult == CPanelPlayerPassword::kResultCancel) {
        m_nJoinRecord = -1;
        m_sJoinHost = CTavString();
        m_nJoinPort = 0;
        // On cancel the prompt is not deleted here, since it does that itself after its close
        // returns.
        m_sServerPassword = CTavString();
    }
}

void CPanelServerBrowser::ConnectNow()
{
    if (m_pCurrentPage == nullptr) {
        return;
    }
    // The target is stored on the page because OnConnectDone needs it later for the history, when
    // the selection may have moved.
    m_pCurrentPage->m_sTargetHost = m_pCurrentPage->GetSelectedAddress();
    m_pCurrentPage->m_nTargetPort = static_cast<uint16_t>(m_pCurrentPage->GetSelectedPort());
    if (CQDOnlineServices* l_pServices = psb::Services()) {
        // The online listing is stopped for the time of the join; OnConnectDone makes it active
        // again if the join fails.
        l_pServices->StopServerListing();
    }
    // The front end's connect panel joins by address: a browse record gives the address it
    // answered from, an online row its own.
    auto* l_pConnect = new CPanelServerConnect(m_pCurrentPage->m_sTargetHost, m_pCurrentPage->m_nTargetPort, 0, 0,
                                               m_sServerPassword);
    l_pConnect->SetDoneCallback(this, &CPanelServerBrowser::OnConnectDone);
    // Watched before it opens, so that Connect refuses another attempt from the moment the panel
    // is up.
    m_connect.Watch(l_pConnect);
    l_pConnect->OpenOnTop();
}

void CPanelServerBrowser::OnConnectDone(uint32_t a_nResult)
{
    m_connect.Forget();
    if (a_nResult == CPanelServerConnect::kResultConnected) {
        // A server joined from the history is there already, in its place.
        if (m_nCurrentPage != kPageHistory && m_pCurrentPage != nullptr && m_pHistory != nullptr) {
            // The target saved by ConnectNow is still valid here because RestartBrowse, which
            // clears it, runs on the failure path below.
            m_pHistory->AddServer(m_pCurrentPage->m_sTargetHost, m_pCurrentPage->m_nTargetPort);
        }
        Joined();
        return;
    }
    RestartBrowse();
    if (m_pInternet != nullptr) {
        // Clearing this flag lets Update open a new lobby connection, and the active listing gives
        // it the reason to do so. Without both, the Internet page would stay idle after a failed
        // join.
        m_pInternet->m_bLobbyStarted = 0;
        m_pInternet->m_bListingActive = 1;
    }
}

void CPanelServerBrowser::Joined()
{
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        // The play module is opened while the browser still exists; after CloseAndDelete nothing
        // more may be done from here.
        CPanelPlayModule::Open(*l_pApp, CPanelPlayModule::kOriginServerList);
    }
    CloseAndDelete();
}

void CPanelServerBrowser::CloseAndDelete()
{
    // The close may destroy the browser, so the delete depends on the life watch. Callers must use
    // nothing but local variables once this returns.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(0);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

void CPanelServerBrowser::OnCancel()
{
    if (CNetworkLayer* l_pNet = psb::Net()) {
        l_pNet->StopServerListing();
    }
    // The menu is made first and held in a local variable, so it can be opened after the browser
    // has been deleted.
    auto* l_pMenu = new CPanelMultiplayerMenu();
    CloseAndDelete();
    l_pMenu->OpenOnTop();
}

// ---- Details and direct connection ----

void CPanelServerBrowser::OnServerDetails()
{
    // Nothing opens without a selected row, or while a details panel is already up. Update then
    // supplies the open panel through FeedDetails.
    if (m_pCurrentPage == nullptr || Details() != nullptr || m_pCurrentPage->GetRowCount() == 0 ||
        m_pCurrentPage->GetRow(m_pCurrentPage->GetSelectedRow()) == nullptr) {
        return;
    }
    auto* l_pDetails = new CPanelServerDetails(m_pCurrentPage, CPanelServerDetails::kModeBrowser);
    m_details.reset(l_pDetails);
    l_pDetails->SetDoneCallback(this, &CPanelServerBrowser::OnDetailsClosed);
    l_pDetails->OpenOnTop();
}

void CPanelServerBrowser::OnDetailsClosed(uint32_t /*a_nResult*/)
{
    // The details panel deletes itself.
    m_details.release();
}

void CPanelServerBrowser::OnDirectConnect()
{
    if (DirectConnect() != nullptr) {
        return;
    }
    auto* l_pDirect = new CPanelDirectConnect();
    m_direct.reset(l_pDirect);
    l_pDirect->SetDoneCallback(this, &CPanelServerBrowser::OnDirectConnectDone);
    l_pDirect->OpenOnTop();
}

void CPanelServerBrowser::OnDirectConnectDone(uint32_t a_nResult)
{
    if (CPanelDirectConnect* l_pDirect = DirectConnect()) {
        // Ownership is given up before the delete, so the holder does not delete the same panel
        // again. Unlike the details panel, this one is deleted by the browser.
        m_direct.release();
        delete l_pDirect;
    }
    // During a shutdown no new browse is started and no game is opened.
    if (a_nResult == CPanel::kResultShutdown) {
        return;
    }
    if (a_nResult == kResultDirectJoined) {
        Joined();
        return;
    }
    RestartBrowse();
}

// ---- Favourites and buddies ----

void CPanelServerBrowser::OnAddFavorite()
{
    if (m_pCurrentPage == nullptr || m_pFavorites == nullptr) {
        return;
    }
    const CServerListEntry* l_pRow = m_pCurrentPage->GetRow(m_pCurrentPage->GetSelectedRow());
    if (l_pRow == nullptr) {
        return;
    }
    // ---- buddies ----
    // A buddy on no server has no address to keep.
    if (m_nCurrentPage == kPageBuddies && l_pRow->m_nRecordIndex < 0) {
        return;
    }
    // ---- end buddies ----
    m_pFavorites->AddServer(m_pCurrentPage->GetSelectedAddress(), m_pCurrentPage->GetSelectedPort());
    // Makes GetPage restart the browse when the favourites page is next shown, in addition to the
    // restart done here.
    m_pFavorites->m_bChanged = 1;
    RestartBrowse();
}

void CPanelServerBrowser::OnRemoveFavorite()
{
    if (m_pFavorites == nullptr) {
        return;
    }
    m_pFavorites->RemoveSelected();
    RestartBrowse();
}

void CPanelServerBrowser::OnBuddyNameEntered(const CTavString& a_sText)
{
    // Players cannot add themselves; the entry is dropped without a message.
    if (a_sText == m_sPlayerName) {
        return;
    }
    if (CQDOnlineServices* l_pServices = psb::Services()) {
        l_pServices->SendAddBuddyRequest(m_sPlayerName, a_sText);
    }
}

// ---- buddies ----
void CPanelServerBrowser::OnAddBuddy()
{
    auto* l_pPrompt = new CPanelEditPopup(kTextBuddyPrompt, 66, 67);
    // The browser takes an open prompt along when it goes, so the answer never reaches it gone.
    m_buddyPrompt.reset(l_pPrompt);
    l_pPrompt->m_textCallback.Set(this, &CPanelServerBrowser::OnBuddyNameEntered);
    l_pPrompt->OpenOnTop();
    // The next refill of the buddy page will show its messages, so the player learns how the
    // request went.
    m_bShowBuddyMessages = 1;
}
// ---- end buddies ----

// ---- The lobby ----

void CPanelServerBrowser::OnLobbyConnected(uint32_t a_nResult)
{
    // The panel deletes itself after this call.
    m_pLobbyConnect = nullptr;
    m_lobbyConnectLife.Assign(nullptr);
    if (a_nResult == kResultLobbyConnected) {
        // Version and region filters are set as soon as the lobby stands, before the message of
        // the day is looked at, because an empty message ends this path early.
        ApplyVersionFilter();
        ApplyRegion();
        CQDOnlineServices* l_pServices = psb::Services();
        CTavString l_sMessage;
        if (l_pServices != nullptr) {
            l_sMessage = l_pServices->TakeMessageOfTheDay();
        }
        if (m_pLobbyChat != nullptr) {
            m_pLobbyChat->m_chatBox.SetText(CTavString());
            m_pLobbyChat->m_chatBox.SetReadOnly(false);
            m_pLobbyChat->m_chatBox.TakeFocus();
        }
        if (l_sMessage.IsEmpty()) {
            return;
        }
        if (m_pLobbyChat != nullptr) {
            m_pLobbyChat->AppendText(l_sMessage);
        }
        // The message is already in the chat by now. The popup is extra and stays away once the
        // player has stored 0 for it.
        if (CPanelNotice::IsWanted(CPanelMotdNotice::kKey)) {
            CTavString l_sText;
            if (g_pTlkTable != nullptr) {
                g_pTlkTable->m_nGender = 0;
                l_sText.Format("%s\n\n%s", g_pTlkTable->FetchText(kTextMotdTitle).CStr(), l_sMessage.CStr());
            } else {
                l_sText = l_sMessage;
            }
            auto* l_pNotice = new CPanelMotdNotice();
            l_pNotice->m_pOwner = this;
            l_pNotice->OpenOnTop();
            l_pNotice->SetMessage(l_sText);
        }
        return;
    }
    if (m_pLobbyChat != nullptr) {
        m_pLobbyChat->ShowStatus(CTavString(kNotConnected));
    }
    // The history page is selected before the tabs are disabled, so the player is not left on a
    // tab that no longer works. History and favourites use the network browse and do not need the
    // lobby.
    SelectPage(kPageHistory);
    for (int32_t l_nTab : {kPageInternet, kPageChat}) {
        m_aTabs[l_nTab].Disable();
    }
}

void CPanelServerBrowser::ApplyVersionFilter()
{
    CTavString l_sValue;
    CTavString l_sBuild;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr) {
        l_sBuild.Format("%u", l_pApp->GetBuildNumber());
    }
    // A missing or empty setting is written back as 0, which filters by the own build. With build
    // 1234, a setting of 0 gives the filter "1234", and 1 clears the text.
    if (!psb::Found(psb::kProfile, "ServerList Show All Versions", l_sValue)) {
        options_ini::Write(options_ini::kPlayerIni, psb::kProfile, "ServerList Show All Versions", CTavString("0"));
    } else if (l_sValue.AsINT() != 0) {
        l_sBuild = CTavString();
    }
    if (CQDOnlineServices* l_pServices = psb::Services()) {
        l_pServices->SetVersionFilter(l_sBuild);
    }
}

void CPanelServerBrowser::ApplyRegion()
{
    CTavString l_sValue;
    // If no region is stored, no call is made and the services keep the region filter they have.
    if (psb::Found("Server Options", "Game Region", l_sValue)) {
        if (CQDOnlineServices* l_pServices = psb::Services()) {
            l_pServices->SetRegionFilter(l_sValue.AsINT());
        }
    }
}

void CPanelServerBrowser::AddGameRoom(int32_t a_nRoomId, uint32_t a_nNameStrRef)
{
    // Every lobby connection lists the rooms again; a room is listed once.
    for (const auto& r_room : m_rooms) {
        if (r_room.first == a_nRoomId) {
            return;
        }
    }
    m_rooms.emplace_back(a_nRoomId, a_nNameStrRef);
    // The room is stored first and shown second. Whatever exists of the page and the chat is
    // updated now, and what does not exist yet reads m_rooms when it is made.
    AddRoomLine(a_nRoomId, a_nNameStrRef);
    if (m_pLobbyChat != nullptr) {
        m_pLobbyChat->AddRoomByStrRef(a_nRoomId, a_nNameStrRef, a_nRoomId == m_nGameRoom);
    }
}

void CPanelServerBrowser::AddRoomLine(int32_t a_nRoomId, uint32_t a_nNameStrRef)
{
    if (m_pInternet == nullptr) {
        return;
    }
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->m_nGender = 0;
    }
    const int32_t l_nLine = m_pInternet->m_roomList.AddLineByStrRef(a_nNameStrRef);
    // The line carries the room id as its value, since the row number says nothing about the id.
    m_pInternet->m_roomList.SetRowValue(l_nLine, a_nRoomId);
    if (a_nRoomId == m_nGameRoom) {
        m_pInternet->m_roomList.SelectRow(l_nLine);
    }
}

void CPanelServerBrowser::SelectRoomLine(int32_t a_nRoomId)
{
    if (m_pInternet == nullptr) {
        return;
    }
    for (size_t i = 0; i < m_rooms.size(); ++i) {
        if (m_rooms[i].first == a_nRoomId) {
            // Lines are added in the order of m_rooms, so the index there serves as the row
            // number. Sorting the room list or removing a line would break this.
            m_pInternet->m_roomList.SelectRow(static_cast<int32_t>(i));
            return;
        }
    }
}

int32_t CPanelServerBrowser::GetGameRoom()
{
    if (m_rooms.empty()) {
        return 0;
    }
    for (const auto& r_room : m_rooms) {
        if (r_room.first == m_nGameRoom) {
            return m_nGameRoom;
        }
    }
    // A saved room that is not listed is replaced by the first one. With rooms 5 and 9 and a saved
    // 7, the result is 5, and the destructor then saves 5 too.
    m_nGameRoom = m_rooms.front().first;
    return m_nGameRoom;
}

CTavString CPanelServerBrowser::GetPvpText(int32_t a_nValue)
{
    // Values 0 to 2 index kPvpTexts, 3 has a fixed text outside the string table, and other values
    // give an empty text, so a value sent by a server cannot read past the array.
    if (a_nValue >= 0 && a_nValue < 3) {
        if (g_pTlkTable == nullptr) {
            return CTavString();
        }
        g_pTlkTable->m_nGender = 0;
        return g_pTlkTable->FetchText(kPvpTexts[a_nValue]);
    }
    return a_nValue == 3 ? CTavString(kPvpThree) : CTavString();
}

// ---- Settings ----

void CPanelServerBrowser::ReadGroupRoom()
{
    CTavString l_sValue;
    // Without a stored room m_nGameRoom keeps its value, and GetGameRoom later settles on a listed
    // room.
    if (psb::Found(psb::kProfile, "Group Room", l_sValue)) {
        m_nGameRoom = l_sValue.AsINT();
    }
}

void CPanelServerBrowser::WriteGroupRoom()
{
    options_ini::WriteInt(options_ini::kPlayerIni, psb::kProfile, "Group Room", m_nGameRoom);
}

void CPanelServerBrowser::WriteVaultFilters()
{
    // If the Internet page was never shown there are no boxes to read, and the stored filter
    // settings remain as they are.
    if (m_pInternet == nullptr) {
        return;
    }
    psb::WriteBox("ServerList Hide Passworded", "WARNING: PasswordProtectedFilter=%d. Correcting Value.\n",
                  m_pInternet->m_hidePasswords.IsChecked());
    psb::WriteBox("ServerList Hide Local Vault", "WARNING: LocalVaultFilter=%d. Correcting Value.\n",
                  m_pInternet->m_hideLocal.IsChecked());
    psb::WriteBox("ServerList Hide Server Vault", "WARNING: ServerVaultFilter=%d. Correcting Value.\n",
                  m_pInternet->m_hideServer.IsChecked());
}
