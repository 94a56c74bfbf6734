/*
 * Shows the details of the server row selected in a list page and starts a connection to it. Fill
 * pulls the row's fields from the owning page and hands the server's own texts to ShowDescription;
 * Update repeats Fill on a timer in LAN mode and on the page's change flag otherwise. Connecting
 * runs from OnConnect, through a password prompt where needed, to ConnectNow and then
 * OnConnectDone. The panel and its owner can each vanish first, so life pointers are tested before
 * raw ones are used. Several methods may delete the panel; a return of 0 from Fill or
 * ShowDescription tells the caller to stop touching members.
 */
#include "clientmultiplayer/panelserverdetails.h"

#include <charconv>
#include <cstdio>

#include "clientapp/qdclientapp.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientfrontend/panelserverconnect.h"
#include "clientmultiplayer/browserpages.h"
#include "clientmultiplayer/panelplayerpassword.h"
#include "clientmultiplayer/panelserverbrowser.h"
#include "clientmultiplayer/serverlist.h"
#include "lumarin/lumstring.h"
#include "net/qdonlineservices.h"
#include "tavbase/tlktable.h"

namespace panelserverdetails_cpp {

// Reference 0 and a missing table both give an empty text, so callers can pass 0 for "no text", as
// ShowDescription does for an unknown game type. The gender is written to the shared table before
// the fetch and stays that way afterwards.
CTavString TlkText(uint32_t a_nStrRef)
{
    if (g_pTlkTable == nullptr || a_nStrRef == 0) {
        return CTavString();
    }
    g_pTlkTable->m_nGender = 0;
    return g_pTlkTable->FetchText(a_nStrRef);
}

CQDOnlineServices* Online()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetOnlineServices() : nullptr;
}

// False when there is no client app. OnConnect uses it to ask for a password even where the row
// needs none.
bool IsGameMaster()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0;
}

// The text before and after the first separator; without one both keep their text.
bool Split(const CTavString& a_sText, char a_cSeparator, CTavString& r_sBefore, CTavString& r_sAfter)
{
    const int l_nAt = a_sText.Find(a_cSeparator);
    if (l_nAt < 0) {
        return false;
    }
    r_sBefore = a_sText.Left(l_nAt);
    r_sAfter = a_sText.SubString(l_nAt + 1);
    return true;
}

}  // namespace panelserverdetails_cpp

namespace psdc = panelserverdetails_cpp;

// The raw owner pointer is paired with a life pointer on the owner, and Owner() relies on that
// pair. The game rooms are loaded here because ShowDescription later looks up the game type's name
// among them.
CPanelServerDetails::CPanelServerDetails(CPanelServerPage* a_pOwner, int32_t a_nMode)
    : m_title(1), m_passwordLabel(1), m_nMode(a_nMode), m_pOwner(a_pOwner)
{
    SetLayoutName("SRV_SRVDETAILS");
    if (a_pOwner != nullptr) {
        m_ownerLife.Assign(&a_pOwner->m_life);
    }
    if (CQDOnlineServices* l_pOnline = psdc::Online()) {
        l_pOnline->LoadGameRooms();
    }
}

CPanelServerDetails::~CPanelServerDetails()
{
    // A prompt still open goes with the panel that asked.
    if (m_promptLife.Get() != nullptr) {
        // m_pPasswordPrompt is a raw pointer, so the life pointer decides whether there is still
        // something to delete.
        delete m_pPasswordPrompt;
    }
}

// Gives null once the page is gone. Fetch the page through this method instead of m_pOwner, and
// test the result each time, since the page can go away between two calls.
CPanelServerPage* CPanelServerDetails::Owner() const
{
    return m_ownerLife.Get() != nullptr ? m_pOwner : nullptr;
}

void CPanelServerDetails::OnModelLoaded()
{
    if (CPanelServerPage* l_pOwner = Owner()) {
        l_pOwner->RequestDetails();
    }
    m_title.BindByTag(this, "Title");
    m_closeButton.BindByTag(this, "CloseButton");
    m_closeButton.SetClickCallback(this, &CPanelServerDetails::OnClose);
    m_connectButton.BindByTag(this, "ConnectButton");
    m_connectButton.SetClickCallback(this, &CPanelServerDetails::OnConnect);
    m_nextButton.BindByTag(this, "NextButton");
    m_nextButton.SetClickCallback(this, &CPanelServerDetails::OnNext);
    m_prevButton.BindByTag(this, "PrevButton");
    m_prevButton.SetClickCallback(this, &CPanelServerDetails::OnPrevious);
    m_description.BindByTag(this, "DescEditBox");
    m_description.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_description.SetReadOnly(true);
    // The same index picks the field and its tag, and constants such as kVersion index m_aValues
    // too, so kValueTags has to keep the order of those constants. The switches below follow the
    // same rule.
    for (int32_t i = 0; i < kValues; ++i) {
        m_aValues[i].BindByTag(this, kValueTags[i]);
        m_aValues[i].SetReadOnly(true);
    }
    for (int32_t i = 0; i < kSwitches; ++i) {
        m_aSwitches[i].BindByTag(this, kSwitchTags[i]);
        m_aSwitches[i].SetEnabled(0);
    }
    m_aSwitches[kOneParty].SetChecked(0);
    m_passwordLabel.BindByTag(this, "PasswordLabel");
    m_passwordLabel.m_text.SetColor(1.0f, 0.25f, 0.25f, 1.0f);

    CPanelServerPage* l_pOwner = Owner();
    const CServerListEntry* l_pRow = l_pOwner != nullptr ? l_pOwner->GetRow(l_pOwner->GetSelectedRow()) : nullptr;
    if (l_pRow != nullptr && !CPanelServerListPage::IsJoinable(*l_pRow)) {
        m_connectButton.SetEnabled(0);
        m_connectButton.m_text.SetColor(0.5f, 0.5f, 0.5f, 1.0f);
    }
    SetWaitingTexts();
    // This stays last: without a selected row, Fill deletes the panel, and no member may be used
    // after that. It also needs the controls bound above, and it replaces the waiting texts where
    // data is already there.
    Fill();
}

void CPanelServerDetails::SetWaitingTexts()
{
    const CTavString l_sWaiting = psdc::TlkText(kTextWaiting);
    SetValue(kVersion, l_sWaiting);
    SetValue(kGameType, l_sWaiting);
    m_description.SetText(l_sWaiting);
}

// The index is not checked, so it must be one of the value constants below kValues.
void CPanelServerDetails::SetValue(int32_t a_nValue, const CTavString& a_sText)
{
    m_aValues[a_nValue].SetText(a_sText);
}

// Closing may already destroy the panel, so a life pointer held on the stack decides whether the
// delete is still due. Callers must return at once without touching members.
void CPanelServerDetails::CloseAndDelete()
{
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(0);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

void CPanelServerDetails::OnClose()
{
    CloseAndDelete();
}

int CPanelServerDetails::OnEscape()
{
    CloseAndDelete();
    return 1;
}

// Returns 0 when the panel was closed and perhaps deleted, 1 when it is still usable. A non-null
// row implies a non-null owner, which is why the owner is used below without another test.
int CPanelServerDetails::Fill()
{
    CPanelServerPage* l_pOwner = Owner();
    const int32_t l_nRow = l_pOwner != nullptr ? l_pOwner->GetSelectedRow() : -1;
    const CServerListEntry* l_pRow = l_pOwner != nullptr ? l_pOwner->GetRow(l_nRow) : nullptr;
    if (l_pRow == nullptr) {
        CloseAndDelete();
        return 0;
    }
    CTavString l_sAddress;
    l_sAddress.Format("%s:%d", l_pRow->m_sHost.CStr(), l_pRow->m_nPort);
    SetValue(kAddress, l_sAddress);
    // A row counts as answered if it has a server handle or a browse record. With a record alone,
    // the name, players, levels and switches are filled, but the description, game type and
    // version keep what they showed before.
    if (l_pRow->m_nServerHandle != 0 || l_pOwner->GetSelectedRecordIndex() >= 0) {
        SetValue(kServerName, l_pOwner->GetSelectedName());
        SetValue(kModule, l_pOwner->GetSelectedModule());
        SetValue(kPing, l_pOwner->GetSelectedPing());
        SetValue(kPvp, l_pOwner->GetSelectedPvp());
        CTavString l_sFirst;
        CTavString l_sSecond;
        // Players arrive as one text, so "3/8" puts 3 in the current count and 8 in the maximum.
        // Without the slash both fields keep their old text; levels such as "1-20" work the same
        // way.
        if (psdc::Split(l_pOwner->GetSelectedPlayers(), '/', l_sFirst, l_sSecond)) {
            SetValue(kNumPlayers, l_sFirst);
            SetValue(kMaxPlayers, l_sSecond);
        }
        if (psdc::Split(l_pOwner->GetSelectedLevels(), '-', l_sFirst, l_sSecond)) {
            SetValue(kMinLevel, l_sFirst);
            SetValue(kMaxLevel, l_sSecond);
        }
        m_aSwitches[kPassword].SetChecked(l_pRow->m_bPassword == 1 ? 1 : 0);
        m_aSwitches[kPause].SetChecked(l_pRow->m_bPauseAndPlay != 0 ? 1 : 0);
        m_aSwitches[kOneParty].SetChecked(l_pRow->m_bOneParty != 0 ? 1 : 0);
        m_aSwitches[kLegal].SetChecked(l_pRow->m_bLegalCharacters != 0 ? 1 : 0);
        m_aSwitches[kItems].SetChecked(l_pRow->m_bItemRestriction != 0 ? 1 : 0);
        m_aSwitches[kLocalVault].SetChecked(l_pRow->m_bLocalVault != 0 ? 1 : 0);
        if (l_pRow->m_nServerHandle != 0) {
            // ShowDescription takes its texts by reference, so it is given a copy that does not
            // depend on the page's row staying in place during the call.
            const CServerListEntry l_row = *l_pRow;
            if (ShowDescription(CTavString(), l_row.m_sDetails, l_row.m_nGameType, l_row.m_sBuild) == 0) {
                return 0;
            }
        }
        // The countdown that Update runs in LAN mode restarts on this path, after the row has been
        // shown.
        m_fRefresh = kRefreshSeconds;
        return 1;
    }
    SetValue(kServerName, psdc::TlkText(kTextNoReply));
    m_description.SetText(psdc::TlkText(kTextNoReply));
    // The address is left out because it comes from the row itself and was set above, reply or
    // not.
    for (int32_t l_nValue : {kModule, kPing, kPvp, kNumPlayers, kMaxPlayers, kMinLevel, kMaxLevel, kGameType, kVersion}) {
        SetValue(l_nValue, CTavString());
    }
    for (CGuiCheckBox& r_switch : m_aSwitches) {
        r_switch.SetChecked(0);
    }
    return 1;
}

// from_chars accepts neither leading blanks nor a plus sign, so both are skipped first. Parsing
// stops at the first non-digit: " +120b" gives 120. An empty text, one without a number, or one
// too large for 32 bits gives 0.
int64_t CPanelServerDetails::BuildNumber(const CTavString& a_sBuild)
{
    const char* l_pText = a_sBuild.CStr();
    const char* l_pEnd = l_pText + a_sBuild.GetLength();
    while (l_pText < l_pEnd && (*l_pText == ' ' || *l_pText == '\t')) {
        ++l_pText;
    }
    if (l_pText < l_pEnd && *l_pText == '+') {
        ++l_pText;
    }
    int32_t l_nValue = 0;
    const auto l_result = std::from_chars(l_pText, l_pEnd, l_nValue);
    return l_result.ec == std::errc() ? l_nValue : 0;
}

// Each of the low four bits adds one suffix: build "120" with expansions 5 (bits 1 and 4) becomes
// "120 + XP1 + XP3". Higher bits are ignored.
CTavString CPanelServerDetails::VersionText(const CTavString& a_sBuild, uint32_t a_nExpansions)
{
    CTavString l_sText;
    l_sText.Format("%s%s%s%s%s", a_sBuild.CStr(), (a_nExpansions & 1u) != 0 ? " + XP1" : "",
                   (a_nExpansions & 2u) != 0 ? " + XP2" : "", (a_nExpansions & 4u) != 0 ? " + XP3" : "",
                   (a_nExpansions & 8u) != 0 ? " + XP4" : "");
    return l_sText;
}

// The first parameter is the text printed last, under the server heading, and the second is the
// module text printed first. Fill passes an empty server text. Returns 0 under the same rule as
// Fill.
int CPanelServerDetails::ShowDescription(const CTavString& a_sSecond, const CTavString& a_sFirst,
                                         int32_t a_nGameType, const CTavString& a_sBuild)
{
    CPanelServerPage* l_pOwner = Owner();
    const CServerListEntry* l_pRow = l_pOwner != nullptr ? l_pOwner->GetRow(l_pOwner->GetSelectedRow()) : nullptr;
    if (l_pRow == nullptr) {
        CloseAndDelete();
        return 0;
    }
    // An unanswered row has nothing to describe, so the three fields are blanked. Fill calls this
    // method with a non-zero handle and does not take this branch.
    if (l_pRow->m_nServerHandle == 0 && l_pOwner->GetSelectedRecordIndex() < 0) {
        m_description.SetText(CTavString());
        SetValue(kGameType, CTavString());
        SetValue(kVersion, CTavString());
        return 1;
    }
    // Descriptions come from the server: no colour tokens of its own reach the panel.
    CTavString l_sDescription;
    l_sDescription.Format("%s:  \n%s\n\n%s:  %s", psdc::TlkText(kTextModule).CStr(), CleanServerText(a_sFirst).CStr(),
                          psdc::TlkText(kTextServer).CStr(), CleanServerText(a_sSecond).CStr());
    m_description.SetText(l_sDescription);

    uint32_t l_nGameTypeText = 0;
    CQDOnlineServices* l_pOnline = psdc::Online();
    // Only the low 16 bits index the game rooms: 0x10003 becomes 3. The mask also rules out
    // negative values, so the upper bound is the one test needed. An index past the end leaves
    // reference 0 and thus an empty text.
    const int32_t l_nGameType = a_nGameType & 0xFFFF;
    if (l_pOnline != nullptr && l_nGameType < l_pOnline->GetGameRoomCount()) {
        l_nGameTypeText = static_cast<uint32_t>(l_pOnline->GetGameRoomNameStrRef(l_nGameType));
    }
    SetValue(kGameType, psdc::TlkText(l_nGameTypeText));

    SetValue(kVersion, VersionText(a_sBuild, l_pRow->m_nExpansions));
    CQDClientApp* l_pApp = GetQDClientApp();
    const int64_t l_nOwnBuild = l_pApp != nullptr ? static_cast<int64_t>(l_pApp->GetBuildNumber()) : 0;
    if (StringGob* l_pString = m_aValues[kVersion].m_text.GetString()) {
        // The version turns red if the row cannot be joined or its build differs from the
        // client's. The comparison uses the parsed number, not VersionText, so expansion suffixes
        // have no effect on it.
        if (!CPanelServerListPage::IsJoinable(*l_pRow) || BuildNumber(a_sBuild) != l_nOwnBuild) {
            l_pString->SetColor(1.0f, 0.0f, 0.0f, 1.0f);
        }
    }
    return 1;
}

// kUpdateStop is returned whenever the panel may have been deleted, so nothing here may run after
// it.
int32_t CPanelServerDetails::Update(float a_fSeconds)
{
    CPanelServerPage* l_pOwner = Owner();
    if (l_pOwner == nullptr) {
        CloseAndDelete();
        return kUpdateStop;
    }
    if (m_nMode == kModeLan) {
        m_fRefresh -= a_fSeconds;
        if (m_fRefresh < 0.0f && Fill() == 0) {
            return kUpdateStop;
        }
    } else if (l_pOwner->m_bDetailsChanged != 0) {
        // Cleared before Fill, so one change leads to one refill; Fill itself does not reset the
        // flag.
        l_pOwner->m_bDetailsChanged = 0;
        if (Fill() == 0) {
            return kUpdateStop;
        }
    }
    return 1;
}

void CPanelServerDetails::OnNext()
{
    CPanelServerPage* l_pOwner = Owner();
    // Nothing changes unless the page reports a successful move with 1 and a row is selected
    // afterwards.
    if (l_pOwner == nullptr || l_pOwner->SelectNext() != 1 || l_pOwner->GetSelectedRow() < 0) {
        return;
    }
    const CServerListEntry* l_pRow = l_pOwner->GetRow(l_pOwner->GetSelectedRow());
    // A row without a handle has no server texts yet, so they are requested, and the waiting texts
    // replace those of the previous server. Fill comes last because it may delete the panel.
    if (l_pRow != nullptr && l_pRow->m_nServerHandle == 0) {
        SetWaitingTexts();
        l_pOwner->RequestDetails();
    }
    Fill();
}

void CPanelServerDetails::OnPrevious()
{
    CPanelServerPage* l_pOwner = Owner();
    if (l_pOwner == nullptr || l_pOwner->SelectPrevious() != 1 || l_pOwner->GetSelectedRow() < 0) {
        return;
    }
    const CServerListEntry* l_pRow = l_pOwner->GetRow(l_pOwner->GetSelectedRow());
    if (l_pRow != nullptr && l_pRow->m_nServerHandle == 0) {
        SetWaitingTexts();
        l_pOwner->RequestDetails();
    }
    Fill();
}

void CPanelServerDetails::OnConnect()
{
    CPanelServerPage* l_pOwner = Owner();
    const CServerListEntry* l_pRow = l_pOwner != nullptr ? l_pOwner->GetRow(l_pOwner->GetSelectedRow()) : nullptr;
    // Joinability is tested again here because Next and Previous can change the row after
    // OnModelLoaded set the button's state. The last two tests stop a second click from opening
    // another prompt or connection while one is pending.
    if (l_pRow == nullptr || (l_pRow->m_nServerHandle == 0 && l_pOwner->GetSelectedRecordIndex() < 0) ||
        !CPanelServerListPage::IsJoinable(*l_pRow) || m_promptLife.Get() != nullptr || m_connect.Get() != nullptr) {
        return;
    }
    if (l_pRow->m_bPassword != 0 || psdc::IsGameMaster()) {
        auto* l_pPrompt = new CPanelPlayerPassword();
        m_pPasswordPrompt = l_pPrompt;
        m_promptLife.Assign(&l_pPrompt->m_life);
        l_pPrompt->SetDoneCallback(this, &CPanelServerDetails::OnPasswordDone);
        l_pPrompt->OpenOnTop();
        return;
    }
    ConnectNow();
}

void CPanelServerDetails::OnPasswordDone(uint32_t a_nResult)
{
    CPanelPlayerPassword* l_pPrompt = m_promptLife.Get() != nullptr ? m_pPasswordPrompt : nullptr;
    // Both pointers are cleared before the prompt is deleted and ConnectNow runs, so the
    // destructor cannot delete the prompt a second time. The password is read out before that
    // delete.
    m_pPasswordPrompt = nullptr;
    m_promptLife.Assign(nullptr);
    if (a_nResult == CPanelPlayerPassword::kResultOk) {
        m_sPassword = l_pPrompt != nullptr ? l_pPrompt->GetPassword() : CTavString();
        delete l_pPrompt;
        ConnectNow();
    } else if (a_nResult == CPanelPlayerPassword::kResultCancel) {
        m_sPassword = CTavString();
    }
}

void CPanelServerDetails::ConnectNow()
{
    CPanelServerPage* l_pOwner = Owner();
    const int32_t l_nRow = l_pOwner != nullptr ? l_pOwner->GetSelectedRow() : -1;
    // Without an owner the row is -1, so the first test also keeps GetRowCount from being called
    // on null.
    if (l_nRow < 0 || l_nRow >= l_pOwner->GetRowCount()) {
        return;
    }
    const CServerListEntry* l_pRow = l_pOwner->GetRow(l_nRow);
    if (l_pRow == nullptr) {
        return;
    }
    if (CQDOnlineServices* l_pOnline = psdc::Online()) {
        l_pOnline->CloseLobby();
    }
    const CTavString l_sAddress = l_pOwner->GetSelectedAddress();
    const int32_t l_nPort = l_pOwner->GetSelectedPort();
    // Kept on the page because OnConnectDone needs the target later to add the server to the
    // history.
    l_pOwner->m_sTargetHost = l_sAddress;
    l_pOwner->m_nTargetPort = static_cast<uint16_t>(l_nPort);
    CPanelServerConnect* l_pConnect = nullptr;
    if (l_pRow->m_nServerHandle != 0) {
        l_pConnect = new CPanelServerConnect(l_sAddress, static_cast<uint16_t>(l_nPort), 0, 0, m_sPassword);
    } else {
        const int32_t l_nRecord = l_pOwner->GetSelectedRecordIndex();
        if (l_nRecord < 0) {
            return;
        }
        // By the address the browse record answered from: the connect panel's existing-slot mode
        // is for a slot that holds an open link, which a browse record is not.
        l_pConnect = new CPanelServerConnect(l_sAddress, static_cast<uint16_t>(l_nPort), 0, 0, m_sPassword);
    }
    l_pConnect->SetDoneCallback(this, &CPanelServerDetails::OnConnectDone);
    m_connect.Watch(l_pConnect);
    l_pConnect->OpenOnTop();
}

void CPanelServerDetails::OnConnectDone(uint32_t a_nResult)
{
    // Forgotten first, so that after a failed attempt OnConnect no longer sees a pending
    // connection and the player can try again.
    m_connect.Forget();
    CQDClientApp* l_pApp = GetQDClientApp();
    // Non-null only in browser mode with a client app, so a non-null browser also proves l_pApp
    // valid further down.
    CPanelServerBrowser* l_pBrowser =
        m_nMode == kModeBrowser && l_pApp != nullptr ? l_pApp->GetServerBrowserPanel() : nullptr;
    if (a_nResult != CPanelServerConnect::kResultConnected) {
        // The attempt ended the online listing: the internet page asks for its servers again.
        if (l_pBrowser != nullptr && l_pBrowser->InternetPage() != nullptr) {
            l_pBrowser->InternetPage()->RefreshList();
        }
        return;
    }
    CPanelServerPage* l_pOwner = Owner();
    // A server joined from the history is there already, in its place.
    if (l_pBrowser != nullptr && l_pOwner != nullptr && l_pBrowser->HistoryPage() != nullptr &&
        l_pOwner != l_pBrowser->HistoryPage()) {
        l_pBrowser->HistoryPage()->AddServer(l_pOwner->m_sTargetHost, l_pOwner->m_nTargetPort);
    }
    if (l_pApp != nullptr) {
        CPanelPlayModule::Open(*l_pApp, m_nMode == kModeLan ? CPanelPlayModule::kOriginLanList
                                                             : CPanelPlayModule::kOriginServerList);
    }
    // Taken before anything closes, because closing this panel, the list page or the browser may
    // destroy it; the delete at the end runs only if it survived. The history entry and the play
    // module come earlier, as they still need the page's target and m_nMode.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(0);
    if (m_nMode == kModeLan && l_pOwner != nullptr && m_ownerLife.Get() != nullptr) {
        l_pOwner->CloseOnTop(0);
        // Closing the page may already have deleted it, so its life is tested again before the
        // delete.
        if (m_ownerLife.Get() != nullptr) {
            delete l_pOwner;
        }
    }
    // The browser forgot this panel as it closed, so it does not delete it again.
    if (l_pBrowser != nullptr && l_pApp->GetServerBrowserPanel() == l_pBrowser) {
        l_pBrowser->CloseAndDelete();
    }
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}
