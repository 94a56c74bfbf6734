// CQDClientConnection: the client's connection state machine. It joins a server named by an address
// text (the command line's "+connect" and the end of a transfer: the handshake over UDP with the
// player's name and password), and it carries the player to another server when the current one
// sends it through a portal: the destination is looked up and asked for its information, the player
// agrees to the move, the current server hands back the character file, and the front end joins
// the destination, which then gets the character.
//
// A server picks the destination, so nothing leaves for it without the player's word: the portal
// panel asks for an ordinary move, a question naming the host asks for a direct one. The portal
// password is shown masked and never written to a log, and the destination text goes nowhere as a
// password.
#pragma once

#include <cstdint>
#include <memory>

#include "guitoolkit/panelmessage.h"
#include "tavbase/tavstring.h"

class CNetworkLayer;
class CQDClientApp;
class CPanel;
class CPanelPortal;

// What the transfer takes from the destination's entry of the server query.
struct CQDServerQueryInfo {
    CTavString m_sFirstText;
    CTavString m_sSecondText;
    CTavString m_sThirdText;
    uint32_t m_nPingSum = 0;
    uint32_t m_nPingCount = 0;
    uint32_t m_nPasswordValue = 0;
    uint8_t m_nLowestLevel = 0;
    uint8_t m_nHighestLevel = 0;
    uint8_t m_nPlayers = 0;
    uint8_t m_nPlayerLimit = 0;
    uint32_t m_nComparedValue = 0;
};

// The network layer's host lookup and server query as the transfer uses them. The outside world
// (name service, the destination's answers) stands behind it, so tests put a scripted one in its
// place; the client's own one goes to its network layer.
class CQDClientConnectionNet {
public:
    virtual ~CQDClientConnectionNet() = default;
    virtual int StartHostLookup(const CTavString& a_sHost) = 0;
    // 2 still running, 1 resolved (r_nAddress written, a.b.c.d as 0xaabbccdd), 0 failed.
    virtual int GetHostLookupState(uint32_t& r_nAddress) = 0;
    virtual void EndHostLookup() = 0;
    virtual void EndServerQueries() = 0;
    virtual int StartServerQuery(uint32_t a_nAddress, uint16_t a_nPort) = 0;
    virtual int IsQueryConnectionReady() = 0;
    // Entry 0 of the query: 0 while it does not exist.
    virtual int GetServerQueryEntry(CQDServerQueryInfo& r_info) = 0;
    virtual int HasServerInfoArrived() = 0;
    virtual void ClearServerInfoArrived() = 0;
    virtual void RequestServerInfo() = 0;
    virtual void DisconnectFromServer() = 0;
};

// The client's own: its network layer, asked afresh each time (it may be made after the machine).
std::unique_ptr<CQDClientConnectionNet> MakeClientConnectionNet(CQDClientApp* a_pApp);

class CQDClientConnection {
public:
    // ---- The join of a server by its address ----
    enum EJoinState : int32_t { kJoinIdle = 0, kJoinConnecting = 1, kJoinConnected = 2, kJoinFailed = 3 };
    static constexpr uint16_t kDefaultPort = 5121;
    static constexpr uint32_t kConnectSeconds = 10;

    // "host:port", or "host" for port 5121. The host is a dotted IPv4 address or "localhost"; the
    // port 1 to 65535. 0 when the text names no address (empty host, ":" alone, a bad port).
    static int ParseTarget(const CTavString& a_sText, uint32_t& r_nAddress, uint16_t& r_nPort);
    // The host before the first ":" (the whole text without one) and the port after it, 5121
    // without one; 0 for a port that is not a number from 1 to 65535 (":" alone among them).
    static int SplitAddress(const CTavString& a_sText, CTavString& r_sHost, uint16_t& r_nPort);

    // Starts the handshake; 0 (and the failed state) when the address cannot be read or the
    // network layer refuses to start it.
    int StartDirect(CNetworkLayer* a_pLayer, const CTavString& a_sAddress, const CTavString& a_sPlayerName,
                    const CTavString& a_sPassword, uint32_t a_nBuild);
    // Follows the handshake: connected, or failed with the network layer's result.
    void Step();
    EJoinState GetJoinState() const { return m_eJoinState; }
    int32_t GetConnectResult() const { return m_nConnectResult; }

    // ---- The transfer through a portal ----
    enum EState : int32_t {
        kIdle = 0,
        kResolving = 1,
        kPortalPanel = 2,
        kDirectWait = 3,
        kWaitCharacter = 4,
        // A direct move waits for the player's word on the named host.
        kDirectQuestion = 5,
        kSaveQuestion = 6,
        kSaveName = 7,
    };
    static constexpr uint16_t kPortalDefaultPort = 5121;
    static constexpr uint32_t kRefreshMilliseconds = 10000;
    static constexpr uint32_t kInformationTimeout = 5000;
    // The current server may never send the character file: the wait ends as a silent destination's.
    static constexpr uint32_t kCharacterFileTimeout = 30000;
    static constexpr uint16_t kFeedbackNoAnswer = 104;
    static constexpr uint16_t kFeedbackRefused = 105;
    // Stands in for an empty destination text of a direct move, so the character follows the join.
    static constexpr const char* kTargetPlaceholder = "#transfer#";

    CQDClientConnection();
    explicit CQDClientConnection(CQDClientApp* a_pApp, std::unique_ptr<CQDClientConnectionNet> a_pNet = nullptr);
    ~CQDClientConnection();
    CQDClientConnection(const CQDClientConnection&) = delete;
    CQDClientConnection& operator=(const CQDClientConnection&) = delete;

    void StartTransfer(const CTavString& a_sAddress, const CTavString& a_sPassword, const CTavString& a_sTarget,
                       int32_t a_bDirect);
    // Once a frame: the transfer's state, then the join's.
    void Update();
    void OnPortalPanelOk();
    void Reset();
    // The direct move's question: 1 agrees.
    void OnDirectQuestionAnswer(uint32_t a_nAnswer);
    void OnSaveQuestionAnswer(uint32_t a_nAnswer);
    void OnSaveNameEntered(const CTavString& a_sName);
    void OnSaveNamePopupEnd();
    // The join of the destination ended (3 connected). 1 when the character went to the new server.
    int OnConnectPanelEnd(uint32_t a_nResult);
    // A join that the transfer started and that has not ended yet.
    int32_t IsAwaitingConnect() const { return m_bAwaitingConnect; }
    // The game stays put while a panel of the transfer waits for the player after the old server was left.
    int32_t IsHoldingGame() const { return m_nState == kSaveQuestion || m_nState == kSaveName ? 1 : 0; }

    int32_t GetState() const { return m_nState; }
    int32_t IsDirect() const { return m_bDirect; }
    const CTavString& GetHost() const { return m_sHost; }
    int32_t GetPort() const { return m_nPort; }
    const CTavString& GetTargetText() const { return m_sTarget; }
    const CTavString& GetPassword() const { return m_sPassword; }
    int32_t IsInformationReceived() const { return m_bInformationReceived; }
    int32_t IsInformationShown() const { return m_bInformationShown; }
    const CQDServerQueryInfo& GetInformation() const { return m_info; }
    int32_t GetAveragePing() const { return m_nAveragePing; }
    uint32_t GetInformationTimer() const { return m_nInformationTimer; }
    uint32_t GetRefreshTimer() const { return m_nRefreshTimer; }
    CPanelPortal* GetPortalPanel() const { return m_pPortalPanel; }
    CPanelOkCancel* GetQuestion() const { return m_pQuestion.get(); }
    CPanelEditPopup* GetSaveNamePopup() const { return m_pSaveNamePopup.get(); }

    void AcceptTransfer();
    void FinishTransfer();
    void ClearServerInfo();
    void TakeServerInfo(const CQDServerQueryInfo& a_info);
    int IsEligible() const;

private:
    CQDClientConnectionNet* Net();
    // World-time milliseconds since the last step; the last time becomes now.
    uint32_t TakeElapsed();
    void TakeLastTime();
    void StepResolving();
    void StepPortalPanel();
    void StepDirectWait();
    void StepWaitCharacter();
    void StartQuery();
    // Tells the current server the portal was not taken, shows the reason and forgets the move.
    void Fail(uint16_t a_nFeedback);
    void ResetKeepingTarget();
    void SendPortalAnswer(int32_t a_bAccept);
    void AskCharacterFile();
    int32_t PlayerLevel() const;
    void OpenQuestion(const CTavString& a_sText, void (*a_pDone)(CPanel*, uint32_t, void*));

    // The join.
    CNetworkLayer* m_pLayer = nullptr;
    EJoinState m_eJoinState = kJoinIdle;
    int32_t m_nConnectResult = 0;

    // The transfer.
    CQDClientApp* m_pApp = nullptr;
    std::unique_ptr<CQDClientConnectionNet> m_pNet;
    int32_t m_nState = kIdle;
    int32_t m_bDirect = 0;
    CTavString m_sHost;
    uint32_t m_nDestinationAddress = 0;
    int32_t m_nPort = 0;
    uint32_t m_nRefreshTimer = 0;
    CTavString m_sPassword;
    CTavString m_sTarget;
    CPanelPortal* m_pPortalPanel = nullptr;
    int32_t m_bInformationShown = 0;
    int32_t m_bInformationReceived = 0;
    CQDServerQueryInfo m_info;
    int32_t m_nAveragePing = -1;
    uint32_t m_nInformationTimer = 0;
    uint32_t m_nCharacterTimer = 0;
    uint32_t m_anLastTime[2] = {0, 0};
    // Both delete themselves when answered.
    CPanelHandle<CPanelOkCancel> m_pQuestion;
    CPanelHandle<CPanelEditPopup> m_pSaveNamePopup;
    int32_t m_bAwaitingConnect = 0;
};
