/*
 * Joins a game server while showing progress in a panel. Each Update runs three steps in order:
 * look the host name up, send the join request, watch for the answer. The flags m_bLookupRunning,
 * m_bResolved, m_bRequestSent and m_bActive decide which step has work, and one m_nDeadline is set
 * anew as the join moves on. The steps reach the network through a CServerConnectNet, by default
 * the adapter over the client's own network layer. Success and cancel close and delete the panel,
 * while a failure leaves it open but inactive, with its reason on screen and noted in the app.
 */
#include "clientfrontend/panelserverconnect.h"

#include <strings.h>

#include <cstdlib>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientfrontend/guilogosequence.h"
#include "clientfrontend/panelmainmenu.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientprotocol/qdcmessage.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "platform/os.h"
#include "platform/sock.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"

namespace panelserverconnect_cpp {

uint32_t Now()
{
    return qdv::os::GetClock().TickCount();
}

// Whether the tick count has reached the deadline, across the 32-bit wrap.
bool Reached(uint32_t a_nDeadline)
{
    // The signed difference holds while deadlines lie less than 2^31 ms away. With now 0xFFFFFFF0
    // and deadline 0x00000010 it is -32, so not reached, where a plain comparison would say it had
    // passed.
    return static_cast<int32_t>(Now() - a_nDeadline) >= 0;
}

// The client's own network layer behind the panel.
class CClientServerConnectNet final : public CServerConnectNet {
public:
    explicit CClientServerConnectNet(CQDClientApp* a_pApp) : m_pApp(a_pApp) {}

    // Returns whether the protocol was started before the call. Clearing m_bStarted makes
    // HasServerLink and IsSlotReady answer 0 and ConnectToServer refuse until StartProtocol runs
    // again.
    int StopProtocol() override
    {
        const int l_bStarted = m_bStarted;
        m_bStarted = 0;
        CNetworkLayer* l_pLayer = Layer();
        // Only an attempt still under way is cancelled: one that has already failed keeps its
        // result, and an established connection is left alone.
        if (l_pLayer != nullptr && l_pLayer->GetConnectResult() == 0 && !l_pLayer->IsConnectedToServer()) {
            l_pLayer->CancelConnect();
        }
        return l_bStarted;
    }
    // A dotted address and "localhost" need no name service.
    int StartNameLookup(const CTavString& a_sHost, uint32_t a_nSeconds) override
    {
        // Drops the previous lookup first, since a leftover m_bResolved would answer the next poll
        // at once.
        EndNameLookup();
        CNetworkLayer* l_pLayer = Layer();
        if (l_pLayer == nullptr) {
            return 0;
        }
        if (strcasecmp(a_sHost.CStr(), "localhost") == 0) {
            // Addresses are kept with the first byte highest, so PollNameLookup splits this value
            // into 127, 0, 0, 1.
            m_nAddress = 0x7F000001u;
            m_bResolved = 1;
            return 1;
        }
        if (qdv::sock::ParseDotted(a_sHost.CStr(), m_nAddress)) {
            m_bResolved = 1;
            return 1;
        }
        m_bLookup = l_pLayer->StartHostLookup(a_sHost, a_nSeconds, 0) ? 1 : 0;
        return m_bLookup;
    }
    // Returns 1 for an address found and 2 for a lookup still running; StepLookup takes anything
    // else as failure, including the 0 given when nothing was started. r_aAddress is written only
    // with 1.
    int PollNameLookup(uint8_t r_aAddress[4]) override
    {
        int l_nState = 0;
        if (m_bResolved != 0) {
            l_nState = 1;
        } else if (m_bLookup != 0 && Layer() != nullptr) {
            l_nState = Layer()->PollHostLookup(m_nAddress);
        }
        if (l_nState == 1) {
            r_aAddress[0] = static_cast<uint8_t>(m_nAddress >> 24);
            r_aAddress[1] = static_cast<uint8_t>(m_nAddress >> 16);
            r_aAddress[2] = static_cast<uint8_t>(m_nAddress >> 8);
            r_aAddress[3] = static_cast<uint8_t>(m_nAddress);
        }
        return l_nState;
    }
    void EndNameLookup() override
    {
        // The layer is told only about a lookup started there. This also runs after such a lookup
        // has answered, because StepLookup calls EndNameLookup for either outcome.
        if (m_bLookup != 0 && Layer() != nullptr) {
            Layer()->CancelHostLookup();
        }
        m_bLookup = 0;
        m_bResolved = 0;
    }
    // Sends nothing: it stores the address and port that ConnectToServer uses later, and succeeds
    // if there is a network layer.
    int StartProtocol(const uint8_t a_aAddress[4], uint16_t a_nPort) override
    {
        // The casts come before the shifts because a byte promotes to signed int, where a first
        // byte of 200 shifted by 24 would not fit. Bytes 1, 2, 3, 4 give 0x01020304.
        m_nServer = (static_cast<uint32_t>(a_aAddress[0]) << 24) | (static_cast<uint32_t>(a_aAddress[1]) << 16) |
                    (static_cast<uint32_t>(a_aAddress[2]) << 8) | a_aAddress[3];
        m_nServerPort = a_nPort;
        m_bStarted = Layer() != nullptr ? 1 : 0;
        return m_bStarted;
    }
    // The client's socket is open while its network layer runs: once the server's address is
    // known the link stands.
    int HasServerLink() override { return m_bStarted; }
    int IsSlotReady(uint32_t) override { return m_bStarted; }
    // The slot number is ignored here; the server is the one StartProtocol stored, so without that
    // call the method returns 0.
    int ConnectToServer(uint32_t, const CTavString& a_sPlayerName, uint32_t a_nLanguage, uint32_t a_nBuild,
                        const CTavString& a_sPassword, uint32_t a_nSeconds, uint32_t a_nKind) override
    {
        CNetworkLayer* l_pLayer = Layer();
        CNetworkLayerInternal* l_pInternal = l_pLayer != nullptr ? l_pLayer->GetInternal() : nullptr;
        if (m_bStarted == 0 || l_pInternal == nullptr || l_pInternal->m_pSocketLayer == nullptr) {
            return 0;
        }
        const int32_t l_nServer = l_pInternal->m_pSocketLayer->FindOrAddAddress(kNetKindIp, m_nServer, nullptr,
                                                                                  m_nServerPort);
        // The negative check comes first, so the layer is never asked to connect to an entry that
        // was not made.
        if (l_nServer < 0 || !l_pLayer->ConnectToServerAt(l_nServer, l_nServer, a_sPlayerName, a_nLanguage, a_nBuild,
                                                          a_sPassword, a_nSeconds, static_cast<uint8_t>(a_nKind))) {
            return 0;
        }
        // Reached only once the attempt has started, so a refused one leaves no joining record.
        m_pApp->StartJoiningServerRecord(l_nServer);
        return 1;
    }
    int CancelConnect() override { return Layer() != nullptr && Layer()->CancelConnect() ? 1 : 0; }
    int IsConnected() override { return Layer() != nullptr && Layer()->IsConnectedToServer() ? 1 : 0; }
    int GetConnectFailure() override { return Layer() != nullptr ? Layer()->GetConnectResult() : 0; }

private:
    // Fetched anew on each call instead of being kept, so callers must check for null every time;
    // the app itself may be null too.
    CNetworkLayer* Layer() { return m_pApp != nullptr ? m_pApp->GetNetworkLayer() : nullptr; }

    CQDClientApp* m_pApp;
    // At most one of m_bLookup and m_bResolved is set: the first for a lookup running in the
    // layer, the second for an address known without one.
    int32_t m_bLookup = 0;
    int32_t m_bResolved = 0;
    uint32_t m_nAddress = 0;
    int32_t m_bStarted = 0;
    uint32_t m_nServer = 0;
    uint16_t m_nServerPort = 0;
};

// "+connect": character selection once connected, the end of the program otherwise, with the
// status of why the join failed (0 when the player cancelled it).
void OnCommandLineConnectDone(CPanel*, uint32_t a_nResult, void*)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (a_nResult == CPanelServerConnect::kResultConnected && l_pApp != nullptr) {
        CPanelPlayModule::Open(*l_pApp, CPanelServerConnect::kCommandLineOrigin);
        return;
    }
    if (l_pApp == nullptr) {
        QuitProgram();
        return;
    }
    // The ending used here is the one NoteFailure left in the app. The panel's constructor cleared
    // older endings, so a plain cancel has none.
    l_pApp->QuitWithEnding();
}

}  // namespace panelserverconnect_cpp

std::unique_ptr<CServerConnectNet> MakeServerConnectNet(CQDClientApp* a_pApp)
{
    return std::make_unique<panelserverconnect_cpp::CClientServerConnectNet>(a_pApp);
}

// Without a colon r_nPort keeps the caller's value; with one it is always overwritten, by 0 if the
// text gives no usable port. "host:5300" gives "host" and 5300, "host:70000" gives "host" and 0.
void CPanelServerConnect::SplitAddress(const CTavString& a_sText, CTavString& r_sHost, uint16_t& r_nPort)
{
    const int l_nColon = a_sText.Find(':');
    if (a_sText.IsEmpty() || l_nColon < 0) {
        r_sHost = a_sText;
        return;
    }
    const CTavString l_sPort = a_sText.SubString(l_nColon + 1);
    r_sHost = a_sText.Left(l_nColon);
    r_nPort = 0;
    if (l_sPort.GetLength() <= 1) {
        return;
    }
    // The port text is read as atoi does (digits after blanks and a sign); anything that is not
    // a port is no port, so that it never wraps into another one.
    const char* l_p = l_sPort.CStr();
    while (*l_p == ' ' || *l_p == '\t') {
        ++l_p;
    }
    if (*l_p == '+') {
        ++l_p;
    }
    uint32_t l_nValue = 0;
    for (; *l_p >= '0' && *l_p <= '9'; ++l_p) {
        l_nValue = l_nValue * 10 + static_cast<uint32_t>(*l_p - '0');
        // Checking after each digit keeps the sum small: it is at most 65535 * 10 + 9 before the
        // test, so a long digit string cannot wrap.
        if (l_nValue > 65535) {
            return;
        }
    }
    r_nPort = static_cast<uint16_t>(l_nValue);
}

uint32_t CPanelServerConnect::FailureText(int32_t a_nCode)
{
    // Codes count from 1 and the table from 0, so code 1 reads entry 0. A code outside the table
    // gives 0, which callers take as no reason to show.
    return a_nCode >= 1 && a_nCode <= kFailureCodes ? kFailureTexts[a_nCode - 1] : 0;
}

CPanelServerConnect::CPanelServerConnect(const CTavString& a_sAddress, uint16_t a_nPort, int32_t a_bExistingSlot,
                                         int32_t a_nSlot, const CTavString& a_sPassword,
                                         std::unique_ptr<CServerConnectNet> a_pNet)
    : m_bExistingSlot(a_bExistingSlot != 0 ? 1 : 0), m_nSlot(a_nSlot), m_sPassword(a_sPassword),
      m_pNet(std::move(a_pNet))
{
    using namespace panelserverconnect_cpp;
    CQDClientApp* l_pApp = GetQDClientApp();
    // The panel owns the network object it is given; passing null selects the client's own layer.
    if (m_pNet == nullptr) {
        m_pNet = MakeServerConnectNet(l_pApp);
    }
    SetLayoutResRef(CResRef("SERVER_CONNECT"));
    SetConnectionAccepted(0);
    // A join begins: how it ends is its own.
    if (l_pApp != nullptr) {
        l_pApp->ForgetEnding();
    }
    // A join over an existing slot needs the running protocol, so only a fresh join stops it.
    if (m_bExistingSlot == 0) {
        m_pNet->StopProtocol();
    }
    uint16_t l_nPort = a_nPort;
    CTavString l_sHost = a_sAddress;
    // A port in the address text wins over a_nPort, which was preset for text without a colon.
    // "host:0" therefore leads to the default below, not to a_nPort.
    SplitAddress(a_sAddress, l_sHost, l_nPort);
    m_sAddress = l_sHost;
    if (l_nPort == 0) {
        l_nPort = kDefaultPort;
        CTavIni* l_pIni = g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
        CTavString l_sValue;
        // The configured game port replaces the default only if this process has a server app.
        // Text without a number reads as 0 and fails the range check, which keeps the default.
        if (g_pAppManager != nullptr && g_pAppManager->GetServerApp() != nullptr && l_pIni != nullptr &&
            l_pIni->ReadIniEntry(l_sValue, CTavString(".\\qdvplayer.ini"), CTavString("Server Options"),
                                 CTavString("Game Port")) != 0) {
            const int l_nGamePort = std::atoi(l_sValue.CStr());
            if (l_nGamePort >= 1 && l_nGamePort <= 65535) {
                l_nPort = static_cast<uint16_t>(l_nGamePort);
            }
        }
    }
    m_nPort = l_nPort;
    m_nKind = l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0 ? kKindGameMaster : kKindPlayer;
    if (m_bExistingSlot != 0) {
        // There is no name to look up, so the join starts as resolved and the wait for the slot is
        // timed from now.
        m_bResolved = 1;
        m_nDeadline = Now() + kExistingSlotMilliseconds;
    } else {
        m_pNet->StartNameLookup(m_sAddress, kLookupSeconds);
        // A lookup that did not start answers "failed" to the first poll.
        m_bLookupRunning = 1;
    }
    m_bActive = 1;
    StartUpdates();
}

CPanelServerConnect::~CPanelServerConnect() = default;

void CPanelServerConnect::SetConnectionAccepted(int32_t a_bAccepted)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SetConnectionAccepted(a_bAccepted);
    }
}

void CPanelServerConnect::OnModelLoaded()
{
    m_messageBox.BindByTag(this, "MessageBox");
    m_messageBox.SetReadOnly(true);
    m_messageBox.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelServerConnect::OnCancel);
}

void CPanelServerConnect::AddLine(uint32_t a_nStrRef)
{
    m_messageBox.m_text.AppendLineByStrRef(a_nStrRef);
    m_messageBox.StartUpdates();
}

// Puts the lead-in and the reason on one line of the message box.
void CPanelServerConnect::AddReason(uint32_t a_nStrRef)
{
    m_messageBox.m_text.AppendLineByStrRef(kTextReason);
    m_messageBox.m_text.AppendToLastLineByStrRef(a_nStrRef);
    m_messageBox.StartUpdates();
}

int CPanelServerConnect::OnEscape()
{
    // OnCancel deletes the panel, so nothing after this call may touch a member.
    OnCancel();
    return 1;
}

void CPanelServerConnect::OnCancel()
{
    if (m_pNet != nullptr) {
        m_pNet->CancelConnect();
    }
    m_bActive = 0;
    m_bResolved = 0;
    m_bRequestSent = 0;
    m_bLookupRunning = 0;
    SetConnectionAccepted(0);
    // The result is handed over while the object still exists. Callers of OnCancel must treat the
    // panel as gone afterwards.
    CloseOnTop(kResultCancelled);
    delete this;
}

// Builds the text the app keeps for its ending, apart from the lines on screen: first text, a
// space, the optional lead-in, second text. If a_nSecondText is 0 the lead-in is dropped as well,
// so it never stands without a reason.
void CPanelServerConnect::NoteFailure(int32_t a_nExitStatus, uint32_t a_nFirstText, uint32_t a_nSecondText,
                                      bool a_bReason)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    CTavString l_sText = a_nFirstText != 0 ? CQDClientApp::EndingText(a_nFirstText) : CTavString();
    if (a_nSecondText != 0) {
        if (!l_sText.IsEmpty()) {
            l_sText = l_sText + CTavString(" ");
        }
        if (a_bReason) {
            l_sText = l_sText + CQDClientApp::EndingText(kTextReason);
        }
        l_sText = l_sText + CQDClientApp::EndingText(a_nSecondText);
    }
    l_pApp->NoteEnding(a_nExitStatus, l_sText);
}

// Ends the attempt but keeps the panel open, so the message can be read until OnCancel closes it.
void CPanelServerConnect::Fail(uint32_t a_nSecondText, int32_t a_nExitStatus)
{
    AddLine(kTextFailed);
    if (a_nSecondText != 0) {
        AddLine(a_nSecondText);
    }
    NoteFailure(a_nExitStatus, kTextFailed, a_nSecondText, false);
    m_pNet->StopProtocol();
    m_bActive = 0;
    m_bResolved = 0;
    m_bRequestSent = 0;
}

void CPanelServerConnect::StepLookup()
{
    using namespace panelserverconnect_cpp;
    if (m_bLookupRunning == 0 || m_bResolved != 0 || m_bExistingSlot != 0) {
        return;
    }
    uint8_t l_aAddress[4] = {0, 0, 0, 0};
    const int l_nState = m_pNet->PollNameLookup(l_aAddress);
    if (l_nState == 2) {
        return;
    }
    if (l_nState == 1) {
        // StepRequest runs right after this step, so the request can go out in the same Update.
        m_bResolved = 1;
        m_pNet->StartProtocol(l_aAddress, m_nPort);
        AddLine(kTextResolved);
        // The request's ten seconds run from the request, which follows at once or once the
        // link stands.
        m_nDeadline = Now() + kRequestMilliseconds;
        // From here m_sAddress holds the numeric address with its port, which is the text the
        // connected action receives.
        m_sAddress.Format("%i.%i.%i.%i:%i", l_aAddress[0], l_aAddress[1], l_aAddress[2], l_aAddress[3],
                          static_cast<int>(m_nPort));
    } else {
        AddReason(kTextNoHost);
        NoteFailure(kClientExitNoAnswer, 0, kTextNoHost, true);
        m_bActive = 0;
        m_bResolved = 0;
    }
    m_pNet->EndNameLookup();
    m_bLookupRunning = 0;
}

// Uses the app without a check because Update has already made sure there is one. A request that
// cannot be sent ends the join through Fail.
int CPanelServerConnect::SendRequest(uint32_t a_nSlot)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    AddLine(kTextRequesting);
    const int l_bSent = m_pNet->ConnectToServer(a_nSlot, l_pApp->GetPlayerName(),
                                                static_cast<uint32_t>(l_pApp->GetLanguage()), l_pApp->GetBuildNumber(),
                                                m_sPassword, kRequestSeconds, m_nKind);
    if (l_bSent == 0) {
        Fail(0, kClientExitRefused);
        return 0;
    }
    m_bRequestSent = 1;
    // Restarts the deadline at the actual send, as waiting for the slot may have used up the
    // earlier one.
    m_nDeadline = panelserverconnect_cpp::Now() + kRequestMilliseconds;
    return 1;
}

void CPanelServerConnect::StepRequest()
{
    using namespace panelserverconnect_cpp;
    if (m_bResolved == 0 || m_bRequestSent != 0) {
        return;
    }
    if (m_bExistingSlot != 0) {
        if (m_pNet->IsSlotReady(static_cast<uint32_t>(m_nSlot)) != 0) {
            SendRequest(static_cast<uint32_t>(m_nSlot));
            // Returns even if the send failed: Fail has already reported that, and the deadline
            // check below could report a second failure.
            return;
        }
    } else if (m_pNet->HasServerLink() != 0) {
        // The link stands; its slot opens shortly, and no deadline applies meanwhile.
        if (m_pNet->IsSlotReady(0) != 0) {
            SendRequest(0);
        }
        return;
    }
    // Reached only while an existing slot is not ready or a new link does not stand yet.
    if (Reached(m_nDeadline)) {
        Fail(kTextNoAnswer, kClientExitNoAnswer);
    }
}

// Returns true only when the panel has deleted itself. Connection and refusal are tested before
// the deadline, so an answer seen in the same update as the deadline still counts.
bool CPanelServerConnect::StepAnswer()
{
    using namespace panelserverconnect_cpp;
    if (m_bRequestSent == 0) {
        return false;
    }
    if (m_pNet->IsConnected() != 0) {
        AddLine(kTextConnected);
        m_bRequestSent = 0;
        m_bActive = 0;
        CQDClientApp* l_pApp = GetQDClientApp();
        if (CQDCMessage* l_pMessage = l_pApp->GetClientMessage()) {
            l_pMessage->SendServerStatusRequest();
        }
        const CTavString l_sAddress = m_sAddress;
        // The action runs before the panel closes, so its owner has noted the connection by the
        // time the completion callback runs.
        if (m_connected.IsSet()) {
            m_connected(l_sAddress);
        }
        CloseOnTop(kResultConnected);
        if (CGuiObject* l_pLogo = l_pApp->GetLogoSequence()) {
            static_cast<CGuiLogoSequence*>(l_pLogo)->Abort();
        }
        delete this;
        return true;
    }
    const int l_nFailure = m_pNet->GetConnectFailure();
    if (l_nFailure != 0) {
        AddLine(kTextFailed);
        const uint32_t l_nReason = FailureText(l_nFailure);
        // A failure code without a text shows just the general failure line, but its exit status
        // is still noted below.
        if (l_nReason != 0) {
            AddReason(l_nReason);
        }
        NoteFailure(ClientExitStatusOfConnectResult(l_nFailure), kTextFailed, l_nReason, true);
        m_bRequestSent = 0;
        m_bActive = 0;
        return false;
    }
    // Ten seconds from the request without an answer: the server is not answering, whatever
    // the network layer still waits for.
    if (Reached(m_nDeadline)) {
        m_pNet->CancelConnect();
        Fail(kTextNoAnswer, kClientExitNoAnswer);
    }
    return false;
}

int32_t CPanelServerConnect::Update(float)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    // After a failure m_bActive is 0, so an open panel does no more work here.
    if (l_pApp == nullptr || l_pApp->GetClientMessage() == nullptr || m_pNet == nullptr || m_bActive == 0) {
        return 1;
    }
    StepLookup();
    StepRequest();
    // Returns 0 only after the panel has been deleted, so no member may be read past StepAnswer.
    return StepAnswer() ? 0 : 1;
}

CPanelServerConnect* CPanelServerConnect::ConnectFromCommandLine(CQDClientConnectTarget& r_target,
                                                                  std::unique_ptr<CServerConnectNet> a_pNet)
{
    // Port 0 leaves the choice to the address text, then to the configured or default port.
    auto* l_pPanel = new CPanelServerConnect(r_target.m_sAddress, 0, 0, 0, r_target.m_sPassword, std::move(a_pNet));
    l_pPanel->SetDoneCallback(&panelserverconnect_cpp::OnCommandLineConnectDone, &r_target);
    l_pPanel->OpenOnTop();
    // The caller gets a pointer it does not own: the panel deletes itself on connection or cancel,
    // and the pointer is invalid from then on.
    return l_pPanel;
}
