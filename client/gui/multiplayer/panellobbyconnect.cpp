/*
 * Connects to the lobby and joins a game room, showing progress in a message box. Update drives it
 * frame by frame through m_nState: 0 asks for the connection, 1 waits for it and requests the
 * room, 2 waits for the join, and 3 means done. A failure clears m_bActive, which halts Update,
 * and opens a retry question; its answer either starts again from state 0 or closes the panel.
 * Closing can delete the object, so code that calls CloseAndDelete must not touch a member
 * afterwards.
 */
#include "clientmultiplayer/panellobbyconnect.h"

#include "clientapp/qdclientapp.h"
#include "clientmultiplayer/panelserverbrowser.h"
#include "guitoolkit/panelmessage.h"
#include "lumarin/safepointer.h"
#include "net/qdonlineservices.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"

namespace panellobbyconnect_cpp {

CQDOnlineServices* Services()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetOnlineServices() : nullptr;
}

CTavString Text(uint32_t a_nStrRef)
{
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(a_nStrRef) : CTavString();
}

}  // namespace panellobbyconnect_cpp

CPanelLobbyConnect::CPanelLobbyConnect(int32_t a_nGroupRoom) : m_nGroupRoom(a_nGroupRoom)
{
    SetLayoutResRef(CResRef(kLayout));
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->SetLobbyConnectPanel(this);
    }
    // From here on Update gets called, and its state 0 starts the connection; the constructor
    // itself contacts nothing.
    StartUpdates();
}

CPanelLobbyConnect::~CPanelLobbyConnect()
{
    // An open retry question would answer into this panel as it is destroyed.
    if (CPanelOkCancel* l_pAsk = m_failurePrompt.get()) {
        l_pAsk->m_done.Clear();
    }
    // The callback was cleared above, so destroying the question can no longer call
    // OnFailureAnswer.
    m_failurePrompt.reset();
    CQDClientApp* l_pApp = GetQDClientApp();
    // The app may already point to a newer panel, which must stay registered.
    if (l_pApp != nullptr && l_pApp->GetLobbyConnectPanel() == this) {
        l_pApp->SetLobbyConnectPanel(nullptr);
    }
}

void CPanelLobbyConnect::OnModelLoaded()
{
    m_messageBox.BindByTag(this, "MessageBox");
    m_messageBox.SetReadOnly(true);
    m_messageBox.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelLobbyConnect::OnCancel);
}

// Closes the panel with a result and deletes it, unless closing has already done so.
void CPanelLobbyConnect::CloseAndDelete(uint32_t a_nResult)
{
    // Cleared first, so that an Update arriving while the panel closes returns at once.
    m_bActive = 0;
    // CloseOnTop can run code that destroys this panel. The safe pointer follows m_life and turns
    // null in that case, which prevents a second delete.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(a_nResult);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

int CPanelLobbyConnect::OnEscape()
{
    OnCancel();
    return 1;
}

void CPanelLobbyConnect::OnCancel()
{
    CloseAndDelete(kResultCancel);
}

// Adds a line below the existing text. The line break goes between lines only, so the box does not
// begin with an empty one.
void CPanelLobbyConnect::Append(const CTavString& a_sLine)
{
    if (m_messageBox.GetText().IsEmpty()) {
        m_messageBox.m_text.SetText(a_sLine);
    } else {
        m_messageBox.m_text.SetText(m_messageBox.GetText() + CTavString("\n") + a_sLine);
    }
    m_messageBox.StartUpdates();
}

void CPanelLobbyConnect::OnStatus(int32_t a_nStatus, const CTavString& a_sText)
{
    using panellobbyconnect_cpp::Text;
    // Indexed directly by status, so entry 0 is just a filler and statuses 1 to 8 are valid;
    // status 3, for example, shows text 58361.
    static constexpr uint32_t kTexts[9] = {0, 58359, 58360, 58361, 58362, 58363, 58364, 58365, 58366};
    if (a_nStatus < 1 || a_nStatus > 8) {
        return;
    }
    // These two statuses carry a detail from the caller, which is put behind the fixed text; for
    // the others a_sText is not shown.
    if (a_nStatus == 2 || a_nStatus == 4) {
        CTavString l_sLine;
        l_sLine.Format("%s %s", Text(kTexts[a_nStatus]).CStr(), a_sText.CStr());
        Append(l_sLine);
        return;
    }
    Append(Text(kTexts[a_nStatus]));
}

// One frame of the connection. It returns 1 to go on and 0 once the panel has closed itself, when
// no member may be read any more.
int32_t CPanelLobbyConnect::Update(float)
{
    if (m_bActive == 0) {
        return 1;
    }
    CQDOnlineServices* l_pServices = panellobbyconnect_cpp::Services();
    if (l_pServices == nullptr) {
        return 1;
    }
    const uint64_t l_nNow = SignInMicroseconds();
    switch (m_nState) {
    case 0: {
        CQDClientApp* l_pApp = GetQDClientApp();
        if (l_pServices->ConnectLobby(l_pApp != nullptr ? l_pApp->GetPlayerName() : CTavString()) == 0) {
            m_bActive = 0;
            ShowFailure(l_pServices->GetLobbyCloseReason());
        }
        // The state moves on after a failed call as well, but m_bActive is then 0, so later frames
        // stop at the top until a retry sets the state back to 0.
        m_nState = 1;
        m_timeout.Start(l_nNow);
        return 1;
    }
    case 1:
    case 2: {
        // A reported close reason is looked at before progress and timeout, so the player gets the
        // real cause and not a general timeout message.
        if (l_pServices->GetLobbyCloseReason() != 0) {
            m_bActive = 0;
            ShowFailure(l_pServices->GetLobbyCloseReason());
            return 1;
        }
        const uint8_t l_nStatus = l_pServices->GetLobbyState();
        // State 5 or higher is needed before a room can be requested. Testing m_nState too makes
        // sure the request goes out once per attempt.
        if (m_nState == 1 && l_nStatus > 4) {
            const int32_t l_nRoom = ChosenRoom();
            if (l_nRoom == 0) {
                m_bActive = 0;
                ShowFailure(kFailureNoRoom);
                return 1;
            }
            l_pServices->JoinGameRoom(l_nRoom);
            m_nState = 2;
            // The second wait gets a full time limit of its own: eight seconds spent on connecting
            // do not shorten the time for joining.
            m_timeout.Start(l_nNow);
        } else if (m_nState == 2 && l_nStatus > 7) {
            m_nState = 3;
            CloseAndDelete(kResultConnected);
            return 0;
        } else if (m_timeout.Check(l_nNow)) {
            m_bActive = 0;
            ShowFailure(kFailureTimeout);
            return 1;
        }
        // The link moves after the checks: what it learns now is read in the next frame, so the
        // panel's own 10 s end the wait before the link's equal wait of its own does. An open
        // browser moves it itself.
        CQDClientApp* l_pApp = GetQDClientApp();
        if (l_pApp == nullptr || l_pApp->GetServerBrowserPanel() == nullptr) {
            l_pServices->StepServerListing();
        }
        return 1;
    }
    default:
        // Reached when m_nState is 3 or higher, which means the join has already succeeded.
        CloseAndDelete(kResultConnected);
        return 0;
    }
}

// The room picked in an open server browser goes before the one given to the constructor. A result
// of 0 means no room, which Update reports as a failure.
int32_t CPanelLobbyConnect::ChosenRoom() const
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CPanelServerBrowser* l_pBrowser = l_pApp != nullptr ? l_pApp->GetServerBrowserPanel() : nullptr;
    return l_pBrowser != nullptr ? l_pBrowser->GetGameRoom() : m_nGroupRoom;
}

// Maps a failure code to the text shown to the player. Several codes share a text, such as 1 and 2
// giving 5365, and a code not listed, such as 3, falls back to 67722.
uint32_t CPanelLobbyConnect::FailureMessage(int32_t a_nCode)
{
    switch (a_nCode) {
    case 1:
    case 2:
        return 5365;
    case 4:
        return 5362;
    case 5:
    case 6:
        return 67723;
    case 7:
        return 57917;
    case kFailureTimeout:
        return 67725;
    default:
        return 67722;
    }
}

// Logs the failure and asks whether to try again. Callers clear m_bActive first, so that Update
// does not carry on behind the open question.
void CPanelLobbyConnect::ShowFailure(int32_t a_nCode)
{
    m_nFailure = a_nCode;
    m_nFailureMessage = FailureMessage(a_nCode);
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        CTavString l_sLine;
        l_sLine.Format("Online Service Connect Failed with Error %d\n", a_nCode);
        g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
    }
    auto* l_pAsk = new CPanelOkCancel();
    l_pAsk->m_pOwner = this;
    l_pAsk->SetDoneCallback(this, &CPanelLobbyConnect::OnFailureAnswer);
    // Stored before it is shown, because OnFailureAnswer gives up this pointer and the destructor
    // uses it to silence a question still open.
    m_failurePrompt.reset(l_pAsk);
    l_pAsk->ShowStrRef(m_nFailureMessage, kRetryCaption, kGiveUpCaption);
}

// Both answers close the lobby link, so a retry starts from a fresh connection. Retrying only
// resets the state, and the next Update makes the call.
void CPanelLobbyConnect::OnFailureAnswer(uint32_t a_nResult)
{
    // The question answers as it closes and goes by itself.
    m_failurePrompt.release();
    CQDOnlineServices* l_pServices = panellobbyconnect_cpp::Services();
    if (a_nResult == CPanelMessageBase::kResultOk) {
        m_messageBox.m_text.SetText(CTavString());
        if (l_pServices != nullptr) {
            l_pServices->CloseLobby();
        }
        m_bActive = 1;
        m_nState = 0;
        return;
    }
    if (l_pServices != nullptr) {
        l_pServices->CloseLobby();
    }
    // Has to come last, since the panel may no longer exist when it returns.
    CloseAndDelete(kResultGaveUp);
}
