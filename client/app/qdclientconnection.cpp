/*
 * Connects the client to game servers in two ways: a direct join to a numeric address, and a
 * transfer that moves a player from the current server to another one. The transfer is a state
 * machine: StartTransfer begins a host lookup, Update polls the states that wait on the network or
 * the clock, and panel callbacks carry it past the states that wait on the player. Its portal
 * route shows the destination in a HUD panel, while its direct route asks one question and then
 * queries the destination itself. Both routes fetch the character file from the current server
 * before leaving it, and FinishTransfer then clears the game and has the front end join. Fail ends
 * a move early. Network work goes through CQDClientConnectionNet, implemented here over the app's
 * network layer.
 */
#include "clientapp/qdclientconnection.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

#include "client/qdccreaturestats.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientfrontend/qdfrontend.h"
#include "clientgui/panelokcancel.h"
#include "clientgui/panelportal.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdworldtimer.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "platform/sock.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tlktable.h"

namespace qdclientconnection {

// The constants from here to kSaveCancelCaption are string references: their text is fetched
// through L or by the panels they are passed to.
constexpr uint32_t kInfoHeading = 8131;
constexpr uint32_t kLabelWaiting = 8132;
constexpr uint32_t kLabelReady = 8133;
constexpr uint32_t kServerName = 8134;
constexpr uint32_t kModuleName = 8135;
constexpr uint32_t kPlayers = 8136;
constexpr uint32_t kLevels = 8137;
constexpr uint32_t kPassword = 8138;
constexpr uint32_t kAddress = 8139;
constexpr uint32_t kPing = 8140;
constexpr uint32_t kYes = 8141;
constexpr uint32_t kNo = 8142;
constexpr uint32_t kVault = 57998;
constexpr uint32_t kSaveQuestion = 8276;
constexpr uint32_t kSaveOk = 8274;
constexpr uint32_t kSaveCancel = 8275;
constexpr uint32_t kSaveName = 8273;
constexpr uint32_t kSaveOkCaption = 66;
constexpr uint32_t kSaveCancelCaption = 67;
constexpr uint32_t kLookupSeconds = 10;
constexpr uint32_t kQueryEntries = 32;
// The colour token of what keeps a destination out of reach.
const char kRed[] = "<c\xFF\x01\x01>";
// Ends the stretch that kRed begins, so that just the offending number or word is coloured and the
// rest of the line stays plain.
const char kEnd[] = "</c>";

// Gives an empty text when the table is absent or the fetch fails, so callers can format the
// result without checking it.
CTavString L(uint32_t a_nStrRef)
{
    CTlkFetchResult l_result;
    if (g_pTlkTable == nullptr || g_pTlkTable->Fetch(a_nStrRef, l_result) == 0) {
        return CTavString();
    }
    return l_result.m_sText;
}

CTavString Dotted(uint32_t a_nAddress)
{
    CTavString l_sText;
    l_sText.Format("%u.%u.%u.%u", a_nAddress >> 24, (a_nAddress >> 16) & 0xFF, (a_nAddress >> 8) & 0xFF,
                   a_nAddress & 0xFF);
    return l_sText;
}

// The client's own network layer behind the transfer's operations.
class CClientConnectionNet final : public CQDClientConnectionNet {
public:
    explicit CClientConnectionNet(CQDClientApp* a_pApp) : m_pApp(a_pApp) {}

    // A dotted address needs no name service. A name waits for the network layer's one lookup while
    // the master server's address is still being looked up, then takes it.
    int StartHostLookup(const CTavString& a_sHost) override
    {
        // Cancels a lookup still running and clears the three flags, so that what is left of an
        // earlier host cannot answer for the new one.
        EndHostLookup();
        m_sHost = a_sHost;
        m_bResolved = qdv::sock::ParseDotted(a_sHost.CStr(), m_nAddress) ? 1 : 0;
        m_bWaiting = m_bResolved == 0 ? 1 : 0;
        // Returns 1 for a name even though its lookup has not begun yet; a failure to begin it
        // shows up later, in GetHostLookupState.
        return Layer() != nullptr ? 1 : 0;
    }
    // Returns 1 with the address filled in, 2 while the caller should ask again, and 0 on failure.
    // StepResolving keeps waiting on 2 alone.
    int GetHostLookupState(uint32_t& r_nAddress) override
    {
        CNetworkLayer* l_pLayer = Layer();
        if (m_bResolved != 0) {
            r_nAddress = m_nAddress;
            return 1;
        }
        if (l_pLayer == nullptr) {
            return 0;
        }
        if (m_bWaiting != 0) {
            if (m_pApp->GetInternal()->m_nMasterServerLookup != 0) {
                return 2;
            }
            // Cleared before the start is tried, so a start that fails is not tried again: the
            // next poll finds neither m_bWaiting nor m_bStarted set and returns 0.
            m_bWaiting = 0;
            if (!l_pLayer->StartHostLookup(m_sHost, kLookupSeconds, 0)) {
                return 0;
            }
            m_bStarted = 1;
        }
        return m_bStarted != 0 ? l_pLayer->PollHostLookup(r_nAddress) : 0;
    }
    void EndHostLookup() override
    {
        CNetworkLayer* l_pLayer = Layer();
        // Cancels only a lookup this object started itself. Without the test, a name still waiting
        // its turn would cancel the master server's lookup that holds the layer at that moment.
        if (m_bStarted != 0 && l_pLayer != nullptr) {
            l_pLayer->CancelHostLookup();
        }
        m_bStarted = 0;
        m_bWaiting = 0;
        m_bResolved = 0;
    }
    void EndServerQueries() override
    {
        if (CNetworkLayer* l_pLayer = Layer()) {
            l_pLayer->StopServerListing();
        }
    }
    int StartServerQuery(uint32_t a_nAddress, uint16_t a_nPort) override
    {
        CNetworkLayer* l_pLayer = Layer();
        // The layer takes the address as four bytes, highest first: 0x7F000001 becomes {127, 0, 0,
        // 1}.
        const uint8_t l_aAddress[4] = {static_cast<uint8_t>(a_nAddress >> 24), static_cast<uint8_t>(a_nAddress >> 16),
                                       static_cast<uint8_t>(a_nAddress >> 8), static_cast<uint8_t>(a_nAddress)};
        return l_pLayer != nullptr && l_pLayer->StartServerListing(kQueryEntries, true, l_aAddress, a_nPort, 0,
                                                                   nullptr, 0, nullptr, 0, nullptr)
                   ? 1
                   : 0;
    }
    int IsQueryConnectionReady() override
    {
        CNetworkLayer* l_pLayer = Layer();
        return l_pLayer != nullptr && l_pLayer->GetInternal() != nullptr && l_pLayer->GetInternal()->m_bListingActive
                   ? 1
                   : 0;
    }
    // Returns 0 and leaves r_info untouched while the listing has no entry. An entry may exist
    // before its details have come, so callers also ask HasServerInfoArrived.
    int GetServerQueryEntry(CQDServerQueryInfo& r_info) override
    {
        CNetworkServerEntry* l_pEntry = Entry();
        if (l_pEntry == nullptr) {
            return 0;
        }
        const CNetworkServerDetails& l_details = *l_pEntry->m_pDetails;
        r_info.m_sFirstText = l_pEntry->m_sServerName;
        r_info.m_sSecondText = l_pEntry->m_sAddressText;
        r_info.m_sThirdText = l_details.m_sModuleName;
        r_info.m_nPingSum = l_pEntry->m_nPingSum;
        r_info.m_nPingCount = l_pEntry->m_nPingSamples;
        r_info.m_nPasswordValue = static_cast<uint32_t>(l_details.m_bPasswordRequired);
        r_info.m_nLowestLevel = l_details.m_nMinLevel;
        r_info.m_nHighestLevel = l_details.m_nMaxLevel;
        r_info.m_nPlayers = l_details.m_nPlayers;
        r_info.m_nPlayerLimit = l_details.m_nMaxPlayers;
        r_info.m_nComparedValue = static_cast<uint32_t>(l_details.m_bLocalCharacters);
        return 1;
    }
    int HasServerInfoArrived() override
    {
        CNetworkServerEntry* l_pEntry = Entry();
        return l_pEntry != nullptr && l_pEntry->m_bInfoArrived ? 1 : 0;
    }
    // Lowers the arrival flag, so that the next HasServerInfoArrived that returns 1 stands for a
    // newer reply and not for the one already taken.
    void ClearServerInfoArrived() override
    {
        if (CNetworkServerEntry* l_pEntry = Entry()) {
            l_pEntry->m_bInfoArrived = false;
            l_pEntry->m_bChanged = false;
        }
    }
    void RequestServerInfo() override
    {
        if (CNetworkLayer* l_pLayer = Layer()) {
            l_pLayer->RequestServerInfo(0, true, true);
        }
    }
    void DisconnectFromServer() override
    {
        if (CNetworkLayer* l_pLayer = Layer()) {
            l_pLayer->DisconnectFromServer();
        }
    }

private:
    // A layer that is not null also proves that m_pApp is set; GetHostLookupState relies on this
    // when it reads the master server's lookup.
    CNetworkLayer* Layer() const { return m_pApp != nullptr ? m_pApp->GetNetworkLayer() : nullptr; }
    // The query is aimed at a single server, so its answer is looked for in entry 0, the same
    // index RequestServerInfo uses.
    CNetworkServerEntry* Entry() const
    {
        CNetworkLayer* l_pLayer = Layer();
        return l_pLayer != nullptr ? l_pLayer->GetServerEntry(0) : nullptr;
    }

    CQDClientApp* m_pApp;
    CTavString m_sHost;
    uint32_t m_nAddress = 0;
    // After StartHostLookup exactly one of m_bResolved and m_bWaiting is set. m_bStarted takes
    // over from m_bWaiting once the layer has accepted the name.
    int32_t m_bResolved = 0;
    int32_t m_bWaiting = 0;
    int32_t m_bStarted = 0;
};

// The panels report through a plain function pointer and a context, so this function and the two
// below turn the context back into the connection. The context given to SetDoneCallback must
// therefore be the CQDClientConnection itself.
void OnDirectQuestionDone(CPanel* /*a_pPanel*/, uint32_t a_nResult, void* a_pContext)
{
    static_cast<CQDClientConnection*>(a_pContext)->OnDirectQuestionAnswer(a_nResult);
}

void OnSaveQuestionDone(CPanel* /*a_pPanel*/, uint32_t a_nResult, void* a_pContext)
{
    static_cast<CQDClientConnection*>(a_pContext)->OnSaveQuestionAnswer(a_nResult);
}

void OnSaveNamePopupDone(CPanel* /*a_pPanel*/, uint32_t /*a_nResult*/, void* a_pContext)
{
    static_cast<CQDClientConnection*>(a_pContext)->OnSaveNamePopupEnd();
}

}  // namespace qdclientconnection

// Callers see just the interface; the class behind it stays private to this source file.
std::unique_ptr<CQDClientConnectionNet> MakeClientConnectionNet(CQDClientApp* a_pApp)
{
    return std::make_unique<qdclientconnection::CClientConnectionNet>(a_pApp);
}

// ---- The join ---------------------------------------------------------------------------------

int CQDClientConnection::SplitAddress(const CTavString& a_sText, CTavString& r_sHost, uint16_t& r_nPort)
{
    // Splits at the first colon. "host" gives kDefaultPort and 1, "host:5000" gives 5000 and 1,
    // while "host:" and "host:70000" give port 0 and return 0. The host is filled in on failure
    // too.
    const std::string l_sText(a_sText.CStr());
    const size_t l_nColon = l_sText.find(':');
    // Without a colon l_nColon is npos, and substr then takes the whole text.
    r_sHost = CTavString(l_sText.substr(0, l_nColon).c_str());
    r_nPort = kDefaultPort;
    if (l_nColon == std::string::npos) {
        return 1;
    }
    r_nPort = 0;
    const std::string l_sPort = l_sText.substr(l_nColon + 1);
    // The digit test refuses signs, blanks and a second colon, some of which strtoul would accept.
    // The limit of five characters keeps the number at 99999 or less, so strtoul cannot overflow
    // before the range test below.
    if (l_sPort.empty() || l_sPort.size() > 5 || l_sPort.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    const unsigned long l_nPort = std::strtoul(l_sPort.c_str(), nullptr, 10);
    if (l_nPort == 0 || l_nPort > 65535) {
        return 0;
    }
    r_nPort = static_cast<uint16_t>(l_nPort);
    return 1;
}

// Accepts "localhost" or a dotted address and no other name, so it never waits on a name service.
// The two results are written only on success.
int CQDClientConnection::ParseTarget(const CTavString& a_sText, uint32_t& r_nAddress, uint16_t& r_nPort)
{
    CTavString l_sHost;
    uint16_t l_nPort = 0;
    if (SplitAddress(a_sText, l_sHost, l_nPort) == 0) {
        return 0;
    }
    uint32_t l_nAddress = 0;
    if (strcasecmp(l_sHost.CStr(), "localhost") == 0) {
        // The loopback address, in the same highest-byte-first order that Dotted prints.
        l_nAddress = 0x7F000001u;
    } else if (l_sHost.IsEmpty() || !qdv::sock::ParseDotted(l_sHost.CStr(), l_nAddress)) {
        return 0;
    }
    r_nAddress = l_nAddress;
    r_nPort = l_nPort;
    return 1;
}

// Starts a join that Step then follows. The layer is kept as a plain pointer, so it must stay
// alive for as long as Step runs in kJoinConnecting.
int CQDClientConnection::StartDirect(CNetworkLayer* a_pLayer, const CTavString& a_sAddress,
                                     const CTavString& a_sPlayerName, const CTavString& a_sPassword, uint32_t a_nBuild)
{
    m_pLayer = a_pLayer;
    // Failure is assumed first, so that each early return below leaves the right state behind;
    // kJoinConnecting is set once the layer has taken the request.
    m_eJoinState = kJoinFailed;
    m_nConnectResult = 0;
    uint32_t l_nAddress = 0;
    uint16_t l_nPort = 0;
    CNetworkLayerInternal* l_pInternal = a_pLayer != nullptr ? a_pLayer->GetInternal() : nullptr;
    if (l_pInternal == nullptr || l_pInternal->m_pSocketLayer == nullptr ||
        ParseTarget(a_sAddress, l_nAddress, l_nPort) == 0) {
        return 0;
    }
    // The socket layer turns address and port into an index, and the connect call takes that index
    // rather than the address. A negative index means there is none.
    const int32_t l_nServer =
        l_pInternal->m_pSocketLayer->FindOrAddAddress(kNetKindIp, l_nAddress, nullptr, l_nPort);
    if (l_nServer < 0 || !a_pLayer->ConnectToServerAt(l_nServer, l_nServer, a_sPlayerName, 0, a_nBuild, a_sPassword,
                                                      kConnectSeconds,
                                                      static_cast<uint8_t>(GetClientConnectionKind()))) {
        return 0;
    }
    if (m_pApp != nullptr) {
        m_pApp->StartJoiningServerRecord(l_nServer);
    }
    m_eJoinState = kJoinConnecting;
    return 1;
}

// Follows a join begun by StartDirect and does nothing in any other join state, so Update can call
// it on each pass.
void CQDClientConnection::Step()
{
    if (m_eJoinState != kJoinConnecting || m_pLayer == nullptr) {
        return;
    }
    if (m_pLayer->IsConnectedToServer()) {
        m_eJoinState = kJoinConnected;
        return;
    }
    // Only a result above zero ends the join as failed; zero or less means no verdict yet, and the
    // next Step asks again.
    m_nConnectResult = m_pLayer->GetConnectResult();
    if (m_nConnectResult > 0) {
        m_eJoinState = kJoinFailed;
    }
}

// ---- The transfer -----------------------------------------------------------------------------

CQDClientConnection::CQDClientConnection() : CQDClientConnection(nullptr) {}

// a_pNet may be null: Net then makes the usual implementation on first use. An object passed in
// here is used in its place.
CQDClientConnection::CQDClientConnection(CQDClientApp* a_pApp, std::unique_ptr<CQDClientConnectionNet> a_pNet)
    : m_pApp(a_pApp), m_pNet(std::move(a_pNet))
{
    ClearServerInfo();
    TakeLastTime();
}

CQDClientConnection::~CQDClientConnection()
{
    // The panels still up would report their end to this object while it goes.
    if (m_pQuestion != nullptr) {
        m_pQuestion->SetDoneCallback(nullptr, nullptr);
    }
    // The name popup reports along two paths, its end and the entered text, and both point at this
    // object, so both are cut.
    if (m_pSaveNamePopup != nullptr) {
        m_pSaveNamePopup->SetDoneCallback(nullptr, nullptr);
        m_pSaveNamePopup->m_textCallback.Clear();
    }
}

// Gives null only when there is neither a network object nor an app to make one from.
// StartTransfer checks for that and fails, which is why the later steps use the result unchecked:
// they run only in states reached after that check.
CQDClientConnectionNet* CQDClientConnection::Net()
{
    if (m_pNet == nullptr && m_pApp != nullptr) {
        m_pNet = MakeClientConnectionNet(m_pApp);
    }
    return m_pNet.get();
}

// Restarts the span that TakeElapsed measures. The day goes into the first element, the
// milliseconds within it into the second.
void CQDClientConnection::TakeLastTime()
{
    CQDWorldTimer* l_pTimer = m_pApp != nullptr ? m_pApp->GetWorldTimer() : nullptr;
    if (l_pTimer != nullptr) {
        l_pTimer->GetWorldTime(&m_anLastTime[0], &m_anLastTime[1]);
    }
}

// Returns the milliseconds since the mark and moves the mark to now, so a second call in the same
// step would get next to nothing; a step with two timers must share one result. Without a world
// timer it returns 0 and the timeouts stand still.
uint32_t CQDClientConnection::TakeElapsed()
{
    CQDWorldTimer* l_pTimer = m_pApp != nullptr ? m_pApp->GetWorldTimer() : nullptr;
    if (l_pTimer == nullptr) {
        return 0;
    }
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
    uint32_t l_nDays = 0;
    uint32_t l_nMilliseconds = 0;
    if (l_pTimer->GetTimeDifference(l_nDay, l_nTime, m_anLastTime[0], m_anLastTime[1], &l_nDays, &l_nMilliseconds) !=
        0) {
        // The clock went back (a new module's time): no time passed for the machine.
        l_nDays = 0;
        l_nMilliseconds = 0;
    }
    m_anLastTime[0] = l_nDay;
    m_anLastTime[1] = l_nTime;
    // The product is made in 64 bits because 32 can overflow: at 86400000 milliseconds a day, 50
    // days are 4320000000, above the limit of 4294967295. Such a span is held at the limit instead
    // of wrapping to a small number.
    const uint64_t l_nElapsed = uint64_t{l_nDays} * l_pTimer->GetMillisecondsPerDay() + l_nMilliseconds;
    return l_nElapsed > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(l_nElapsed);
}

// Does nothing outside multiplayer, for an empty address or while another move is under way; in
// these cases no portal answer is sent either.
void CQDClientConnection::StartTransfer(const CTavString& a_sAddress, const CTavString& a_sPassword,
                                        const CTavString& a_sTarget, int32_t a_bDirect)
{
    if (g_pAppManager == nullptr || !g_pAppManager->m_bMultiplayer || a_sAddress.IsEmpty() || m_nState != kIdle) {
        return;
    }
    m_sPassword = a_sPassword;
    m_sTarget = a_sTarget;
    m_bDirect = a_bDirect != 0 ? 1 : 0;
    uint16_t l_nPort = 0;
    const int l_bPortValid = SplitAddress(a_sAddress, m_sHost, l_nPort);
    m_nPort = l_nPort;
    // Set before anything can fail: ResetKeepingTarget, reached through Fail, ends the server
    // queries only when the state is not kIdle.
    m_nState = kResolving;
    // A port that cannot be one fails the lookup's way, before any name leaves the machine.
    if (l_bPortValid == 0 || m_sHost.IsEmpty() || Net() == nullptr || Net()->StartHostLookup(m_sHost) == 0) {
        m_nPort = 0;
        Fail(kFeedbackRefused);
    }
}

// The question and name popup states have no case here because the panels' callbacks advance them.
// Step runs on each pass, whatever the transfer does, so a join begun by StartDirect moves on as
// well.
void CQDClientConnection::Update()
{
    switch (m_nState) {
    case kResolving:
        StepResolving();
        break;
    case kPortalPanel:
        StepPortalPanel();
        break;
    case kDirectWait:
        StepDirectWait();
        break;
    case kWaitCharacter:
        StepWaitCharacter();
        break;
    default:
        break;
    }
    Step();
}

// Starts asking the destination afresh. The arrival flag is cleared after the new query has
// started, so an old reply is not taken for the new server's, and the clock is marked so that time
// spent on the lookup or the question does not count against the wait.
void CQDClientConnection::StartQuery()
{
    CQDClientConnectionNet* l_pNet = Net();
    l_pNet->EndServerQueries();
    l_pNet->StartServerQuery(m_nDestinationAddress, static_cast<uint16_t>(m_nPort));
    l_pNet->ClearServerInfoArrived();
    TakeLastTime();
    m_nRefreshTimer = 0;
    m_nInformationTimer = 0;
}

void CQDClientConnection::StepResolving()
{
    CQDClientConnectionNet* l_pNet = Net();
    uint32_t l_nAddress = 0;
    const int l_nLookup = l_pNet->GetHostLookupState(l_nAddress);
    if (l_nLookup == 2) {
        return;
    }
    if (l_nLookup != 1) {
        l_pNet->EndHostLookup();
        Fail(kFeedbackRefused);
        return;
    }
    m_nDestinationAddress = l_nAddress;
    // Ends the lookup on success too, which clears its flags and gives the layer's one lookup
    // back.
    l_pNet->EndHostLookup();
    if (m_bDirect != 0) {
        // No panel shows the destination on a direct move: the player is asked once, by its host.
        CTavString l_sText;
        l_sText.Format("%s\n%s", qdclientconnection::L(qdclientconnection::kInfoHeading).CStr(), m_sHost.CStr());
        OpenQuestion(l_sText, &qdclientconnection::OnDirectQuestionDone);
        m_nState = kDirectQuestion;
        return;
    }
    CQDGuiInGame* l_pGui = m_pApp != nullptr ? m_pApp->GetGuiInGame() : nullptr;
    if (l_pGui == nullptr) {
        Fail(kFeedbackRefused);
        return;
    }
    // The HUD makes the panel on top and deletes it when it closes; every path that closes it
    // forgets it here first or at once after.
    m_pPortalPanel = l_pGui->GetPortalPanel();
    if (m_pPortalPanel == nullptr) {
        Fail(kFeedbackRefused);
        return;
    }
    // The password that came with the portal is only a proposal: the player can edit it, and
    // AcceptTransfer reads it back.
    m_pPortalPanel->SetEditText(m_sPassword);
    // Must follow the assignment of m_pPortalPanel, since it also writes the heading, the host and
    // the waiting label into the panel.
    ClearServerInfo();
    m_nState = kPortalPanel;
    StartQuery();
}

void CQDClientConnection::OnDirectQuestionAnswer(uint32_t a_nAnswer)
{
    // Drops an answer that comes after the move has ended or gone on to another state.
    if (m_nState != kDirectQuestion) {
        return;
    }
    if (a_nAnswer != CPanelOkCancel::kResultOk) {
        // Zero keeps the feedback line away, as the player declined by choice; the server is still
        // told that the portal was refused.
        Fail(0);
        return;
    }
    m_nState = kDirectWait;
    StartQuery();
}

// Keeps the panel's information current until the player decides. No timeout ends this state,
// unlike StepDirectWait.
void CQDClientConnection::StepPortalPanel()
{
    CQDClientConnectionNet* l_pNet = Net();
    // Taken once and added to both timers, because each call to TakeElapsed uses up the time it
    // returns.
    const uint32_t l_nElapsed = TakeElapsed();
    if (l_pNet->IsQueryConnectionReady() != 0) {
        m_nInformationTimer += l_nElapsed;
        CQDServerQueryInfo l_info;
        if (l_pNet->GetServerQueryEntry(l_info) != 0 && l_pNet->HasServerInfoArrived() != 0) {
            l_pNet->ClearServerInfoArrived();
            TakeServerInfo(l_info);
            m_nInformationTimer = 0;
        }
    }
    m_nRefreshTimer += l_nElapsed;
    if (m_nRefreshTimer > kRefreshMilliseconds) {
        // A repeat request goes out only after a first reply; before that the timers merely start
        // again and the query from StartQuery goes on.
        if (m_bInformationReceived != 0) {
            l_pNet->RequestServerInfo();
        }
        m_nRefreshTimer = 0;
        m_nInformationTimer = 0;
    }
}

// Waits for one reply from the destination. The reply is looked at before the timeout, so one that
// arrives in the very step in which the time runs out still counts.
void CQDClientConnection::StepDirectWait()
{
    CQDClientConnectionNet* l_pNet = Net();
    m_nInformationTimer += TakeElapsed();
    CQDServerQueryInfo l_info;
    if (l_pNet->GetServerQueryEntry(l_info) != 0 && l_pNet->HasServerInfoArrived() != 0) {
        l_pNet->ClearServerInfoArrived();
        TakeServerInfo(l_info);
        m_nInformationTimer = 0;
        // Must come after TakeServerInfo, as IsEligible judges the stored information and not
        // l_info.
        if (IsEligible() == 0) {
            Fail(kFeedbackRefused);
            return;
        }
        AskCharacterFile();
        return;
    }
    if (m_nInformationTimer > kInformationTimeout) {
        Fail(kFeedbackNoAnswer);
    }
}

// Both routes meet here. The pending data is cleared before the request is sent because
// StepWaitCharacter takes any length other than zero as the file's arrival; old data would end the
// wait at once.
void CQDClientConnection::AskCharacterFile()
{
    CQDClientAppInternal* l_pInternal = m_pApp->GetInternal();
    l_pInternal->ClearPendingData();
    if (m_pApp->GetClientMessage() != nullptr) {
        m_pApp->GetClientMessage()->SendCharacterDownload();
    }
    m_nCharacterTimer = 0;
    TakeLastTime();
    m_nState = kWaitCharacter;
}

void CQDClientConnection::StepWaitCharacter()
{
    CQDClientAppInternal* l_pInternal = m_pApp->GetInternal();
    if (l_pInternal->m_nPendingDataLength == 0) {
        m_nCharacterTimer += TakeElapsed();
        if (m_nCharacterTimer > kCharacterFileTimeout) {
            Fail(kFeedbackNoAnswer);
        }
        return;
    }
    // The connection to the current server is given up only now, as the character file came over
    // it. The data stays pending and OnConnectPanelEnd sends it to the new server.
    Net()->DisconnectFromServer();
    // Only a portal move with more than 16 bytes offers to save the character: 17 bytes bring up
    // the question, while 16 go straight on to FinishTransfer.
    if (l_pInternal->m_nPendingDataLength > 16 && m_bDirect == 0) {
        m_pQuestion.reset(new CPanelOkCancel());
        m_pQuestion->SetDoneCallback(&qdclientconnection::OnSaveQuestionDone, this);
        m_pQuestion->ShowStrRef(qdclientconnection::kSaveQuestion, qdclientconnection::kSaveOk,
                                qdclientconnection::kSaveCancel);
        // The bare kSaveQuestion is the state; the one qualified with qdclientconnection above is
        // a string reference. The two kSaveName names differ in the same way.
        m_nState = kSaveQuestion;
        return;
    }
    FinishTransfer();
}

void CQDClientConnection::OpenQuestion(const CTavString& a_sText, void (*a_pDone)(CPanel*, uint32_t, void*))
{
    // Replacing the panel destroys the old one. Its callback is cut first, so that its end cannot
    // be taken for the answer to the new question.
    if (m_pQuestion != nullptr) {
        m_pQuestion->SetDoneCallback(nullptr, nullptr);
    }
    m_pQuestion.reset(new CPanelOkCancel());
    m_pQuestion->SetDoneCallback(a_pDone, this);
    m_pQuestion->ShowTextStrRefs(a_sText, qdclientconnection::kSaveOk, qdclientconnection::kSaveCancel);
}

void CQDClientConnection::OnSaveQuestionAnswer(uint32_t a_nAnswer)
{
    if (m_nState != kSaveQuestion) {
        return;
    }
    // Declining gives up only the local copy; the move itself goes on.
    if (a_nAnswer != CPanelOkCancel::kResultOk) {
        FinishTransfer();
        return;
    }
    if (m_pSaveNamePopup != nullptr) {
        m_pSaveNamePopup->SetDoneCallback(nullptr, nullptr);
    }
    m_pSaveNamePopup.reset(new CPanelEditPopup(qdclientconnection::kSaveName, qdclientconnection::kSaveOkCaption,
                                               qdclientconnection::kSaveCancelCaption));
    m_pSaveNamePopup->m_textCallback.Set(this, &CQDClientConnection::OnSaveNameEntered);
    m_pSaveNamePopup->SetDoneCallback(&qdclientconnection::OnSaveNamePopupDone, this);
    m_pSaveNamePopup->OpenOnTop();
    m_pSaveNamePopup->SetText(m_pApp->GetInternal()->m_sCharacterResRef);
    m_nState = kSaveName;
}

// Only saves the file. The move goes on in OnSaveNamePopupEnd, when the popup closes, so
// cancelling the name leads to the new server as well.
void CQDClientConnection::OnSaveNameEntered(const CTavString& a_sName)
{
    CQDClientAppInternal* l_pInternal = m_pApp->GetInternal();
    m_pApp->SaveVaultCharacter(a_sName, l_pInternal->m_pPendingData.get(), l_pInternal->m_nPendingDataLength, 1);
}

void CQDClientConnection::OnSaveNamePopupEnd()
{
    if (m_nState == kSaveName) {
        FinishTransfer();
    }
}

// Forgets what is known of the destination and, if a panel is held, puts it back to its waiting
// text. m_pPortalPanel must be null or point to a live panel here.
void CQDClientConnection::ClearServerInfo()
{
    m_bInformationReceived = 0;
    m_info = CQDServerQueryInfo();
    m_nAveragePing = 0;
    if (m_pPortalPanel != nullptr) {
        CTavString l_sText;
        l_sText.Format("%s\n%s", qdclientconnection::L(qdclientconnection::kInfoHeading).CStr(), m_sHost.CStr());
        m_pPortalPanel->SetInformationText(l_sText);
        m_pPortalPanel->SetSecondLabel(qdclientconnection::L(qdclientconnection::kLabelWaiting));
    }
    m_bInformationShown = 0;
}

// Returns -1 when there is no creature or it has no stats, which sets that case apart from a real
// level: IsEligible refuses it, while TakeServerInfo counts it as 0 for display.
int32_t CQDClientConnection::PlayerLevel() const
{
    CQDCCreature* l_pCreature = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
    if (l_pCreature == nullptr || l_pCreature->GetStats() == nullptr) {
        return -1;
    }
    return static_cast<uint8_t>(l_pCreature->GetStats()->GetTotalLevel());
}

void CQDClientConnection::TakeServerInfo(const CQDServerQueryInfo& a_info)
{
    using namespace qdclientconnection;
    m_bInformationReceived = 1;
    m_info = a_info;
    // A sum of 300 over 4 samples gives 75. With no samples the average is -1, which also avoids
    // dividing by zero.
    m_nAveragePing = a_info.m_nPingCount != 0 ? static_cast<int32_t>(a_info.m_nPingSum / a_info.m_nPingCount) : -1;
    // A direct move has no panel, so it stops here with the information stored for IsEligible.
    if (m_pPortalPanel == nullptr) {
        return;
    }
    CTavString l_sText;
    CTavString l_sPart;
    l_sPart.Format("%s: %s\n%s: %s\n", L(kServerName).CStr(), m_info.m_sFirstText.CStr(), L(kModuleName).CStr(),
                   m_info.m_sThirdText.CStr());
    l_sText = l_sText + l_sPart;
    if (m_info.m_nPlayers == m_info.m_nPlayerLimit) {
        l_sPart.Format("%s: (%s%i/%i%s) ", L(kPlayers).CStr(), kRed, m_info.m_nPlayers, m_info.m_nPlayerLimit, kEnd);
    } else {
        l_sPart.Format("%s: (%i/%i) ", L(kPlayers).CStr(), m_info.m_nPlayers, m_info.m_nPlayerLimit);
    }
    l_sText = l_sText + l_sPart;
    const int32_t l_nLevel = PlayerLevel() < 0 ? 0 : PlayerLevel();
    // Colours only the bound the player misses: for a range of 8 to 12, level 5 turns the 8 red,
    // level 15 turns the 12 red and level 10 neither.
    if (l_nLevel < m_info.m_nLowestLevel) {
        l_sPart.Format("%s: %s%i%s - %i\n", L(kLevels).CStr(), kRed, m_info.m_nLowestLevel, kEnd,
                       m_info.m_nHighestLevel);
    } else if (l_nLevel > m_info.m_nHighestLevel) {
        l_sPart.Format("%s: %i - %s%i%s\n", L(kLevels).CStr(), m_info.m_nLowestLevel, kRed, m_info.m_nHighestLevel,
                       kEnd);
    } else {
        l_sPart.Format("%s: %i - %i\n", L(kLevels).CStr(), m_info.m_nLowestLevel, m_info.m_nHighestLevel);
    }
    l_sText = l_sText + l_sPart;
    l_sPart.Format("%s: %s\n", L(kPassword).CStr(), L(m_info.m_nPasswordValue != 0 ? kYes : kNo).CStr());
    l_sText = l_sText + l_sPart;
    const CNetworkServerDetails* l_pOwn = m_pApp != nullptr ? m_pApp->GetJoiningServerDetails() : nullptr;
    const uint32_t l_nOwn = l_pOwn != nullptr ? static_cast<uint32_t>(l_pOwn->m_bLocalCharacters) : 0;
    const CTavString l_sValue = L(m_info.m_nComparedValue != 0 ? kYes : kNo);
    // Compared with the server being played on, or with 0 when its details are not known. A
    // difference is only shown in red; IsEligible does not test it.
    if (m_info.m_nComparedValue == l_nOwn) {
        l_sPart.Format("%s: %s\n", L(kVault).CStr(), l_sValue.CStr());
    } else {
        l_sPart.Format("%s: %s%s%s\n", L(kVault).CStr(), kRed, l_sValue.CStr(), kEnd);
    }
    l_sText = l_sText + l_sPart;
    l_sPart.Format("%s: %s %s: %i", L(kAddress).CStr(), m_info.m_sSecondText.CStr(), L(kPing).CStr(), m_nAveragePing);
    l_sText = l_sText + l_sPart;
    m_pPortalPanel->SetInformationText(l_sText);
    m_pPortalPanel->SetSecondLabel(L(kLabelReady));
    // Lets OnPortalPanelOk accept the move, now that the panel shows what the player would agree
    // to.
    m_bInformationShown = 1;
}

// Decides from the last stored information whether the player may go. Both level bounds are
// inclusive: for 8 to 12, levels 8 and 12 pass while 7 and 13 do not.
int CQDClientConnection::IsEligible() const
{
    if (m_bInformationReceived == 0 || m_info.m_nPlayers >= m_info.m_nPlayerLimit) {
        return 0;
    }
    const int32_t l_nLevel = PlayerLevel();
    if (l_nLevel < 0 || l_nLevel < m_info.m_nLowestLevel || l_nLevel > m_info.m_nHighestLevel) {
        return 0;
    }
    // m_pApp needs no test here, because PlayerLevel returns -1 without it and the function has
    // then already returned.
    const CNetworkServerDetails* l_pOwn = m_pApp->GetJoiningServerDetails();
    if (m_bDirect != 0 && l_pOwn != nullptr && l_pOwn->m_bPasswordRequired != 0 && m_sPassword.IsEmpty()) {
        return 0;
    }
    return 1;
}

void CQDClientConnection::OnPortalPanelOk()
{
    if (m_nState != kPortalPanel) {
        return;
    }
    // Pressing OK while nothing is shown yet or the player does not qualify is no refusal: the
    // panel stays up and, after a first reply, newer information is requested, as a place may have
    // come free.
    if (m_bInformationShown != 0 && IsEligible() != 0) {
        AcceptTransfer();
        return;
    }
    if (m_bInformationReceived != 0) {
        Net()->RequestServerInfo();
    }
    m_nRefreshTimer = 0;
    m_nInformationTimer = 0;
}

void CQDClientConnection::AcceptTransfer()
{
    if (m_bInformationReceived == 0) {
        return;
    }
    if (m_bDirect == 0 && m_pPortalPanel != nullptr) {
        // Read here because FinishTransfer closes the panel before it passes the password on.
        m_sPassword = m_pPortalPanel->GetEditText();
    }
    AskCharacterFile();
}

// Leaves the old game and starts the join. The order matters: the panel goes first, address and
// password are copied before the teardown, and the target is settled before the reset clears
// m_bDirect.
void CQDClientConnection::FinishTransfer()
{
    if (m_bDirect == 0 && m_pPortalPanel != nullptr) {
        if (m_pPortalPanel->IsOpen()) {
            m_pPortalPanel->Close(0);
        }
        m_pPortalPanel = nullptr;
    }
    const CTavString l_sAddress = [this] {
        CTavString l_sText;
        l_sText.Format("%s:%i", qdclientconnection::Dotted(m_nDestinationAddress).CStr(), m_nPort);
        return l_sText;
    }();
    const CTavString l_sPassword = m_sPassword;
    CQDCModule* l_pModule = m_pApp->GetModule();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pArea != nullptr) {
        CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame();
        if (l_pGui != nullptr && l_pGui->GetDMChooser() != nullptr) {
            l_pGui->GetDMChooser()->RemoveEntry(l_pArea->m_idSelf);
        }
        if (l_pGui != nullptr) {
            l_pGui->CloseGamePanels();
        }
    }
    if (l_pModule != nullptr) {
        m_pApp->ClearGame();
    }
    // OnConnectPanelEnd sends the pending character only when the target is not empty, so a direct
    // move that names none gets a placeholder. A portal move without a target stays empty and
    // leads to the play panel.
    if (m_bDirect != 0 && m_sTarget.IsEmpty()) {
        m_sTarget = CTavString(kTargetPlaceholder);
    }
    // Returns the machine to idle but leaves m_sTarget, which OnConnectPanelEnd still needs.
    ResetKeepingTarget();
    if (g_pAppManager != nullptr) {
        g_pAppManager->DestroyServerApp();
    }
    // Set before the join is requested, because OnConnectPanelEnd ignores any result while it is
    // 0.
    m_bAwaitingConnect = 1;
    CQDFrontEnd* l_pFrontEnd = m_pApp->GetFrontEnd();
    if (l_pFrontEnd == nullptr || l_pFrontEnd->JoinTransferServer(l_sAddress, l_sPassword) == 0) {
        // A join that could not begin is handled like a failed connect: result 0 clears the flag
        // and forgets the target.
        OnConnectPanelEnd(0);
    }
}

// Takes the result of the connect panel, and returns 1 only when the pending character was sent on
// to the new server. Panels that were not opened for a transfer are ignored through
// m_bAwaitingConnect.
int CQDClientConnection::OnConnectPanelEnd(uint32_t a_nResult)
{
    if (m_bAwaitingConnect == 0) {
        return 0;
    }
    m_bAwaitingConnect = 0;
    if (m_pApp->GetGuiInGame() != nullptr) {
        m_pApp->GetGuiInGame()->ResetAreaMap();
    }
    // Only result 3 goes on to the character; with any other the target is dropped, so it cannot
    // affect a later join.
    if (a_nResult != 3) {
        m_sTarget = CTavString();
        return 0;
    }
    CQDClientAppInternal* l_pInternal = m_pApp->GetInternal();
    if (!m_sTarget.IsEmpty() && l_pInternal->m_nPendingDataLength > 0) {
        // The destination text names a place, never a password: the server text stays the one the
        // join was made with.
        m_sTarget = CTavString();
        return m_pApp->GetClientMessage() != nullptr && m_pApp->GetClientMessage()->SendPendingCharacter() != 0 ? 1
                                                                                                                : 0;
    }
    m_pApp->ShowPlayModulePanel(2);
    return 0;
}

void CQDClientConnection::SendPortalAnswer(int32_t a_bAccept)
{
    if (m_pApp != nullptr && m_pApp->GetClientMessage() != nullptr) {
        m_pApp->GetClientMessage()->SendPortalMessage(a_bAccept);
    }
}

// Ends a move that will not happen. The server is told so, and the player gets a message unless
// a_nFeedback is 0.
void CQDClientConnection::Fail(uint16_t a_nFeedback)
{
    SendPortalAnswer(0);
    if (a_nFeedback != 0 && m_pApp != nullptr) {
        m_pApp->AddFeedbackMessage(a_nFeedback, nullptr, CTavString());
    }
    // Must come before the reset, which forgets the pointer and would leave the panel on screen.
    if (m_pPortalPanel != nullptr && m_pPortalPanel->IsOpen()) {
        m_pPortalPanel->Close(0);
    }
    m_sTarget = CTavString();
    ResetKeepingTarget();
}

// Unlike Fail, this sends no portal answer, shows no message and leaves m_sTarget as it is.
void CQDClientConnection::Reset()
{
    ResetKeepingTarget();
}

void CQDClientConnection::ResetKeepingTarget()
{
    // The destination is asked nothing more once the move is over, taken or not.
    if (m_pNet != nullptr && m_nState != kIdle) {
        // Uses m_pNet directly, since Net would create a network object just to have it end
        // nothing.
        m_pNet->EndServerQueries();
    }
    m_bDirect = 0;
    m_sHost = CTavString();
    // Only forgotten, not deleted, as the HUD owns the panel. It must happen before
    // ClearServerInfo, which would otherwise write into a panel that may already be gone.
    m_pPortalPanel = nullptr;
    m_bInformationShown = 0;
    m_nState = kIdle;
    m_nCharacterTimer = 0;
    ClearServerInfo();
}
