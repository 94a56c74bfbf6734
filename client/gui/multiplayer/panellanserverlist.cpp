/*
 * Lists the servers found on the local network and leads from a chosen row to a joined game.
 * Refresh starts the listing, Update turns changed records of the network layer into rows, and a
 * countdown runs Sweep, which drops rows whose record stayed silent and asks the rest again.
 * Joining runs from OnConnect, through a password prompt where needed, to ConnectNow and
 * OnConnectDone. Success and cancelling both delete the list, so after Joined, OnCancel or
 * CloseAndDelete no member may be used.
 */
#include "clientmultiplayer/panellanserverlist.h"

#include "clientapp/qdclientapp.h"
#include "clientfrontend/panelmultiplayermenu.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientfrontend/panelserverconnect.h"
#include "clientmultiplayer/paneldirectconnect.h"
#include "clientmultiplayer/panelplayerpassword.h"
#include "clientmultiplayer/panelserverdetails.h"
#include "net/networklayer.h"
#include "net/tavapp.h"
#include "tavbase/tlktable.h"

namespace panellanserverlist_cpp {

CTavString TlkText(uint32_t a_nStrRef)
{
    if (g_pTlkTable == nullptr) {
        return CTavString();
    }
    // Set before each fetch, because the table is shared and another user may have left a
    // different gender in it.
    g_pTlkTable->m_nGender = 0;
    return g_pTlkTable->FetchText(a_nStrRef);
}

// Without an application the answer is no, so OnConnect then asks for a password only if the row
// requires one.
bool IsGameMaster()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0;
}

}  // namespace panellanserverlist_cpp

namespace plsc = panellanserverlist_cpp;

CPanelLanServerList::CPanelLanServerList()
{
    SetLayoutName("SERVERLIST_LAN");
    m_aColumns[kName].SetSelectionMarker(kRowHighlight);
}

CPanelLanServerList::~CPanelLanServerList()
{
    // Panels this list opened and still holds go with it; the connect panel deletes itself.
    if (CPanelPlayerPassword* l_pPrompt = PasswordPrompt()) {
        delete l_pPrompt;
    }
    if (CPanelServerDetails* l_pDetails = Details()) {
        delete l_pDetails;
    }
    if (CPanelDirectConnect* l_pDirect = DirectConnect()) {
        delete l_pDirect;
    }
}

CNetworkLayer* CPanelLanServerList::NetworkLayer()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
}

bool CPanelLanServerList::IsBrowseRunning()
{
    CNetworkLayer* l_pNet = NetworkLayer();
    // Tested from left to right: the listing flag sits in the layer's internal part, which may be
    // read only once both pointers are known to exist.
    return l_pNet != nullptr && l_pNet->GetInternal() != nullptr && l_pNet->GetInternal()->m_bListingActive;
}

CNetworkServerEntry* CPanelLanServerList::LanRecord(int32_t a_nIndex)
{
    CNetworkLayer* l_pNet = NetworkLayer();
    // The range is tested before the cast, since -1 as an unsigned index would become 4294967295.
    // Rows without a record can therefore pass their index straight in and get null.
    if (l_pNet == nullptr || a_nIndex < 0 || a_nIndex >= kRecords) {
        return nullptr;
    }
    return l_pNet->GetServerEntry(static_cast<uint32_t>(a_nIndex));
}

// Values 0 to 2 take their text from the talk table, 3 has a fixed text, and any other value
// leaves the cell empty.
CTavString CPanelLanServerList::GetPvpText(int32_t a_nValue)
{
    if (a_nValue >= 0 && a_nValue < 3) {
        return plsc::TlkText(kPvpTexts[a_nValue]);
    }
    return a_nValue == 3 ? CTavString(kPvpThree) : CTavString();
}

void CPanelLanServerList::OnModelLoaded()
{
    BindControls();
    m_detailsButton.BindByTag(this, "SrvDetailsButton");
    m_detailsButton.SetClickCallback(this, &CPanelLanServerList::OnDetails);
    m_directConnectButton.BindByTag(this, "DirConnectButton");
    m_directConnectButton.SetClickCallback(this, &CPanelLanServerList::OnDirectConnect);
    m_connectButton.BindByTag(this, "ConnectButton");
    m_connectButton.SetClickCallback(this, &CPanelLanServerList::OnConnect);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelLanServerList::OnCancel);
    m_refreshButton.BindByTag(this, "RefreshButton");
    m_refreshButton.SetClickCallback(this, &CPanelLanServerList::Refresh);
    m_aColumns[kName].SetSelectionMarker(kRowHighlight);
    // Comes after the binding, because it clears the rows and starts the search whose results the
    // updates then bring in.
    Refresh();
    StartUpdates();
}

int CPanelLanServerList::OnEscape()
{
    // This deletes the list, so only the constant may be returned after it.
    OnCancel();
    return 1;
}

void CPanelLanServerList::Refresh()
{
    ClearRows();
    // Record indexes belong to one listing, so the record chosen for a join is forgotten before a
    // new listing fills them again.
    m_nChosenRecord = -1;
    if (CNetworkLayer* l_pNet = NetworkLayer()) {
        l_pNet->StopServerListing();
        l_pNet->StartServerListing(kRecords, false, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr);
    }
    // Tells the next Sweep to keep the rows. The countdown is not reset here, so that sweep may
    // come too soon for the new servers to have answered.
    m_bRestarted = 1;
}

// ---- The page's operations ----

CTavString CPanelLanServerList::GetSelectedAddress()
{
    const CServerListEntry* l_pRow = SelectedEntry();
    if (l_pRow == nullptr) {
        return CTavString();
    }
    // The live record is preferred, as it holds the address the server has now; the row's own copy
    // serves when its index leads to no record.
    const CNetworkServerEntry* l_pRecord = LanRecord(l_pRow->m_nRecordIndex);
    return l_pRecord != nullptr ? l_pRecord->m_sAddressText : l_pRow->m_sHost;
}

int32_t CPanelLanServerList::GetSelectedPort()
{
    const CServerListEntry* l_pRow = SelectedEntry();
    if (l_pRow == nullptr) {
        // No selection gives port 0 here, together with the empty address of GetSelectedAddress.
        return 0;
    }
    const CNetworkServerEntry* l_pRecord = LanRecord(l_pRow->m_nRecordIndex);
    return l_pRecord != nullptr ? l_pRecord->m_nPort : l_pRow->m_nPort;
}

int32_t CPanelLanServerList::GetSelectedRecordIndex()
{
    // The record fixed by OnConnect goes before the selection and stays until Refresh resets it,
    // so a selection that changes while the password prompt is open does not change this index.
    if (m_nChosenRecord >= 0) {
        return m_nChosenRecord;
    }
    const CServerListEntry* l_pRow = SelectedEntry();
    return l_pRow != nullptr ? l_pRow->m_nRecordIndex : -1;
}

void CPanelLanServerList::RequestDetails()
{
    const CServerListEntry* l_pRow = SelectedEntry();
    CNetworkLayer* l_pNet = NetworkLayer();
    // LanRecord checks both the range and the existence of the record, which the cast in the next
    // call depends on.
    if (l_pRow != nullptr && l_pNet != nullptr && LanRecord(l_pRow->m_nRecordIndex) != nullptr) {
        l_pNet->RequestServerDetails(static_cast<uint32_t>(l_pRow->m_nRecordIndex));
    }
}

void CPanelLanServerList::SelectRow(int32_t a_nRow)
{
    // A row outside the list leaves the current selection alone; -1 does not clear it.
    if (a_nRow < 0 || a_nRow >= GetLineCount()) {
        return;
    }
    SelectLine(a_nRow);
    RequestRowInfo(a_nRow);
}

void CPanelLanServerList::OnRowSelected(int32_t /*a_nRow*/)
{
    const CServerListEntry* l_pRow = SelectedEntry();
    if (l_pRow == nullptr) {
        m_connectButton.SetEncouraged(0);
        m_detailsButton.SetEncouraged(0);
        return;
    }
    const bool l_bJoinable = IsJoinable(*l_pRow);
    if (l_bJoinable) {
        m_connectButton.SetEnabled(1);
        m_connectButton.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        m_connectButton.SetEncouraged(1);
    } else {
        m_connectButton.SetEncouraged(0);
        // A server that cannot be joined greys the button out, yet its details can still be
        // viewed, so the details button is encouraged in both cases.
        m_connectButton.SetEnabled(0);
        m_connectButton.m_text.SetColor(0.5f, 0.5f, 0.5f, 1.0f);
    }
    m_detailsButton.SetEncouraged(1);
    const int32_t l_nRow = GetSelectedRow();
    if (l_bJoinable && WasDoubleClick()) {
        // Connecting can end with this list deleted. The pointer follows the list's life object
        // and turns null with it, and then the method leaves without touching a member.
        SafePointer<CGuiObjectLife> l_alive(&m_life);
        OnConnect();
        if (l_alive.Get() == nullptr) {
            return;
        }
    }
    RequestRowInfo(l_nRow);
}

// ---- The search ----

void CPanelLanServerList::Sweep()
{
    CNetworkLayer* l_pNet = NetworkLayer();
    // Right after a restart the answer marks do not cover a whole period, so this sweep removes
    // nothing and only asks again.
    if (m_bRestarted == 0) {
        // Runs from the last row up, so a removal shifts only rows already checked: taking out row
        // 3 of 5 moves row 4 to its place, and row 2 comes next.
        for (int32_t l_nRow = GetLineCount() - 1; l_nRow >= 0; --l_nRow) {
            const CServerListEntry* l_pRow = GetRow(l_nRow);
            const int32_t l_nRecord = l_pRow != nullptr ? l_pRow->m_nRecordIndex : -1;
            if (l_nRecord < 0 || l_nRecord >= kRecords || m_abAnswered[l_nRecord] == 0) {
                // Line, entry and kind are removed at the same index; leaving one out would pair
                // the later rows with the wrong servers.
                m_aColumns[kName].RemoveRow(l_nRow);
                m_rows.RemoveAt(l_nRow);
                RemoveKind(l_nRow);
            }
        }
    }
    for (int32_t l_nRow = 0; l_nRow < GetLineCount() && l_pNet != nullptr; ++l_nRow) {
        const CServerListEntry* l_pRow = GetRow(l_nRow);
        if (l_pRow != nullptr && LanRecord(l_pRow->m_nRecordIndex) != nullptr) {
            l_pNet->RequestServerInfo(static_cast<uint32_t>(l_pRow->m_nRecordIndex), false, true);
        }
    }
    // Cleared only after the removal above has read them. TakeRecord sets a mark again, so to stay
    // listed a server has to show a change between two sweeps.
    for (uint8_t& r_bAnswered : m_abAnswered) {
        r_bAnswered = 0;
    }
    m_fCountdown = kSweepSeconds;
    m_bRestarted = 0;
}

void CPanelLanServerList::TakeRecord(int32_t a_nIndex, CNetworkServerEntry& r_entry)
{
    // The index is used unchecked, so it must lie between 0 and kRecords - 1, as it does in the
    // loop of Update.
    m_abAnswered[a_nIndex] = 1;
    // Stands in when the record has no details yet, so that the reads below need no null test. The
    // reference may point to it, so it has to live until the end of the method.
    const CNetworkServerDetails l_none;
    const CNetworkServerDetails& r_info = r_entry.m_pDetails != nullptr ? *r_entry.m_pDetails : l_none;
    CTavString l_sName = r_entry.m_sServerName;
    if (r_entry.m_nProtocol == 2) {
        l_sName.Format("%s %s", r_entry.m_sServerName.CStr(), plsc::TlkText(kTextIpx).CStr());
    }
    // The ping is the average of the samples: a sum of 90 over 4 samples gives 22. Without samples
    // it is -1, which also avoids a division by zero.
    const int32_t l_nPing =
        r_entry.m_nPingSamples == 0 ? -1 : static_cast<int32_t>(r_entry.m_nPingSum / r_entry.m_nPingSamples);
    const CTavString l_sPvp = GetPvpText(r_info.m_nPVPSetting);
    // The record index decides between changing a row and adding one, so repeated answers from a
    // server do not make a second row.
    if (FindRecordRow(a_nIndex) >= 0) {
        UpdateQueryRow(a_nIndex, l_sName, r_info.m_sModuleName, r_info.m_nPlayers, r_info.m_nMaxPlayers,
                       r_info.m_nMinLevel, r_info.m_nMaxLevel, l_sPvp, l_nPing, r_info.m_bPasswordRequired,
                       r_info.m_bOnePartyOnly, r_info.m_bPauseAndPlay, CTavString(), CTavString(), r_info.m_nGameType,
                       r_info.m_bEnforceLegalCharacters, r_info.m_bItemLevelRestrictions, r_info.m_bLocalCharacters,
                       r_info.m_nRequiredExpansions);
        UpdateRowKind(a_nIndex);
    } else {
        AddQueryRow(a_nIndex, l_sName, r_entry.m_sAddressText, r_info.m_sModuleName, r_info.m_nPlayers,
                    r_info.m_nMaxPlayers, r_info.m_nMinLevel, r_info.m_nMaxLevel, l_sPvp, l_nPing,
                    r_info.m_bPasswordRequired, r_entry.m_nPort, r_info.m_bOnePartyOnly, r_info.m_bPauseAndPlay,
                    CTavString(), CTavString(), r_info.m_nGameType, r_info.m_bEnforceLegalCharacters,
                    r_info.m_bItemLevelRestrictions, r_info.m_bLocalCharacters, r_info.m_nRequiredExpansions);
    }
    // No module name means the fuller information is still lacking. It is asked for with the first
    // flag set, which the regular request of Sweep leaves off.
    if (r_info.m_sModuleName.IsEmpty()) {
        if (CNetworkLayer* l_pNet = NetworkLayer()) {
            l_pNet->RequestServerInfo(static_cast<uint32_t>(a_nIndex), true, true);
        }
    }
    // Update takes only changed records, so without this the same record would be processed and
    // sorted again on every update.
    r_entry.m_bChanged = false;
    Sort();
}

int32_t CPanelLanServerList::Update(float a_fSeconds)
{
    m_fCountdown -= a_fSeconds;
    // The countdown runs even while no listing is active; Sweep itself sets it back to
    // kSweepSeconds.
    if (m_fCountdown < 0.0f) {
        Sweep();
    }
    if (!IsBrowseRunning()) {
        return 1;
    }
    if (CPanelServerDetails* l_pDetails = Details()) {
        CNetworkServerEntry* l_pRecord = LanRecord(GetSelectedRecordIndex());
        if (l_pRecord == nullptr) {
            l_pDetails->CloseOnTop(0);
            // Closing may already have got rid of the panel through its done callback, so it is
            // looked up again and deleted only if it is still there.
            if (CPanelServerDetails* l_pStill = Details()) {
                delete l_pStill;
            }
        } else if (l_pRecord->m_bDetailsReceived) {
            // Cleared when taken, so that the description is shown once for each answer and not on
            // every update.
            l_pRecord->m_bDetailsReceived = false;
            if (l_pRecord->m_pDetails != nullptr) {
                const CNetworkServerDetails& r_info = *l_pRecord->m_pDetails;
                l_pDetails->ShowDescription(r_info.m_sServerDescription, r_info.m_sModuleDescription,
                                            r_info.m_nGameType, r_info.m_sBuildText);
            }
        }
    }
    // Counted before the records are taken: the first row is selected only when the list goes from
    // empty to filled, so later servers do not move the player's selection.
    const int32_t l_nRowsBefore = GetLineCount();
    for (int32_t i = 0; i < kRecords; ++i) {
        CNetworkServerEntry* l_pRecord = LanRecord(i);
        if (l_pRecord != nullptr && l_pRecord->m_bChanged) {
            TakeRecord(i, *l_pRecord);
        }
    }
    if (l_nRowsBefore == 0 && GetLineCount() > 0) {
        SelectRow(0);
    }
    return 1;
}

// ---- Buttons ----

void CPanelLanServerList::OnDetails()
{
    // Needs at least one row to describe, and keeps a second click from opening another panel over
    // the first.
    if (GetLineCount() < 1 || Details() != nullptr) {
        return;
    }
    auto* l_pDetails = new CPanelServerDetails(this, CPanelServerDetails::kModeLan);
    m_details.reset(l_pDetails);
    l_pDetails->SetDoneCallback(this, &CPanelLanServerList::OnDetailsDone);
    l_pDetails->OpenOnTop();
}

// The holder only lets go of the pointer here; a reset would delete the panel a second time.
void CPanelLanServerList::OnDetailsDone(uint32_t /*a_nResult*/)
{
    // The details panel deletes itself.
    m_details.release();
}

void CPanelLanServerList::OnDirectConnect()
{
    if (DirectConnect() != nullptr) {
        return;
    }
    auto* l_pDirect = new CPanelDirectConnect();
    m_direct.reset(l_pDirect);
    l_pDirect->SetDoneCallback(this, &CPanelLanServerList::OnDirectConnectDone);
    l_pDirect->OpenOnTop();
}

void CPanelLanServerList::OnDirectConnectDone(uint32_t a_nResult)
{
    if (CPanelDirectConnect* l_pDirect = DirectConnect()) {
        // Released before the delete, or the holder would later delete the same panel again.
        m_direct.release();
        delete l_pDirect;
    }
    // On shutdown neither a search nor another panel is started.
    if (a_nResult == CPanel::kResultShutdown) {
        return;
    }
    if (a_nResult == CPanelDirectConnect::kResultConnected) {
        // Deletes this list, so the return must follow directly.
        Joined();
        return;
    }
    Refresh();
}

void CPanelLanServerList::OnConnect()
{
    const CServerListEntry* l_pRow = SelectedEntry();
    // One attempt at a time: an open prompt or a running connect panel blocks another, which also
    // covers a double click followed by the button.
    if (l_pRow == nullptr || PasswordPrompt() != nullptr || m_connect.Get() != nullptr) {
        return;
    }
    m_nChosenRecord = l_pRow->m_nRecordIndex;
    // A game master client is asked for a password even when the server's row does not call for
    // one.
    if (l_pRow->m_bPassword != 0 || plsc::IsGameMaster()) {
        auto* l_pPrompt = new CPanelPlayerPassword();
        // The plain pointer and the life reference belong together: both are set here before the
        // prompt opens, and OnPasswordDone clears both.
        m_pPrompt = l_pPrompt;
        m_promptLife.Assign(&l_pPrompt->m_life);
        l_pPrompt->SetDoneCallback(this, &CPanelLanServerList::OnPasswordDone);
        l_pPrompt->OpenOnTop();
        return;
    }
    ConnectNow();
}

void CPanelLanServerList::OnPasswordDone(uint32_t a_nResult)
{
    // Taken before the members are cleared, as the password still has to be read from the prompt,
    // and that in turn before the prompt is deleted.
    CPanelPlayerPassword* l_pPrompt = PasswordPrompt();
    m_pPrompt = nullptr;
    m_promptLife.Assign(nullptr);
    if (a_nResult == CPanelPlayerPassword::kResultOk) {
        m_sPassword = l_pPrompt != nullptr ? l_pPrompt->GetPassword() : CTavString();
        delete l_pPrompt;
        ConnectNow();
    } else if (a_nResult == CPanelPlayerPassword::kResultCancel) {
        // A cancelled prompt also drops a password typed earlier, so it cannot go along with a
        // later join.
        m_sPassword = CTavString();
    }
}

void CPanelLanServerList::ConnectNow()
{
    const int32_t l_nRecord = GetSelectedRecordIndex();
    // Only a record of the LAN group is joined by its index.
    if (l_nRecord < 0 || l_nRecord >= kRecords) {
        return;
    }
    // The front end's connect panel joins by address: its existing-slot mode is for a slot that
    // holds an open link, which a browse record is not. The record gives the address it answered
    // from.
    auto* l_pConnect = new CPanelServerConnect(GetSelectedAddress(), static_cast<uint16_t>(GetSelectedPort()), 0, 0,
                                               m_sPassword);
    l_pConnect->SetDoneCallback(this, &CPanelLanServerList::OnConnectDone);
    // Watched before it opens, so that OnConnect finds the attempt and refuses a second one.
    m_connect.Watch(l_pConnect);
    l_pConnect->OpenOnTop();
}

void CPanelLanServerList::OnConnectDone(uint32_t a_nResult)
{
    // Forgotten first, so that after a failure OnConnect is free to start another attempt.
    m_connect.Forget();
    if (a_nResult == CPanelServerConnect::kResultConnected) {
        Joined();
        return;
    }
    Refresh();
}

void CPanelLanServerList::Joined()
{
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        // The application is reached through the global getter and the next panel is opened while
        // the list still exists; closing comes last because it deletes the list.
        CPanelPlayModule::Open(*l_pApp, CPanelPlayModule::kOriginLanList);
    }
    CloseAndDelete();
}

void CPanelLanServerList::CloseAndDelete()
{
    // Closing may run code that deletes the list. The delete below happens only if the life object
    // is still there, so the list is not destroyed twice.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(0);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

void CPanelLanServerList::OnCancel()
{
    if (CNetworkLayer* l_pNet = NetworkLayer()) {
        l_pNet->StopServerListing();
    }
    // Created before the list goes and opened after it. The pointer is a local variable, so it can
    // still be used once the list is deleted.
    auto* l_pMenu = new CPanelMultiplayerMenu();
    CloseAndDelete();
    l_pMenu->OpenOnTop();
}
