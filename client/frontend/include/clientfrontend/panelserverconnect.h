// CPanelServerConnect ("SERVER_CONNECT"): connects the client to a game server and shows how far it
// got in a message box.
//
//   lookup (pending) -> resolved (client side started, 10 s to the request) -> request sent
//        -> connected: closes on top with 3      -> refused: stays open with the reason
//   existing slot: starts resolved, 2 s to the request.        Cancel: closes with 1 at any time.
//
// Every deadline is read from the process clock (qdv::os::GetClock), so tests move it. The network
// layer's part stands behind CServerConnectNet: the client's own goes to its network layer, tests
// put a scripted one in its place.
#pragma once

#include <cstdint>
#include <memory>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

class CQDClientApp;
class CQDClientConnectTarget;

// What the connect panel asks of the network layer.
class CServerConnectNet {
public:
    virtual ~CServerConnectNet() = default;
    // Stops a running client or server side; 0 when none ran.
    virtual int StopProtocol() = 0;
    // 1 when the lookup started.
    virtual int StartNameLookup(const CTavString& a_sHost, uint32_t a_nSeconds) = 0;
    // 0 failed (or none), 2 pending, 1 resolved with the four address bytes.
    virtual int PollNameLookup(uint8_t r_aAddress[4]) = 0;
    virtual void EndNameLookup() = 0;
    // The client side towards that address and port.
    virtual int StartProtocol(const uint8_t a_aAddress[4], uint16_t a_nPort) = 0;
    virtual int HasServerLink() = 0;
    // The slot's link is open (its player information is marked ready).
    virtual int IsSlotReady(uint32_t a_nSlot) = 0;
    virtual int ConnectToServer(uint32_t a_nSlot, const CTavString& a_sPlayerName, uint32_t a_nLanguage,
                                uint32_t a_nBuild, const CTavString& a_sPassword, uint32_t a_nSeconds,
                                uint32_t a_nKind) = 0;
    virtual int CancelConnect() = 0;
    virtual int IsConnected() = 0;
    // 0 while pending or connected, else the failure code.
    virtual int GetConnectFailure() = 0;
};

// The client's own, over its network layer (asked afresh each time).
std::unique_ptr<CServerConnectNet> MakeServerConnectNet(CQDClientApp* a_pApp);

class CPanelServerConnect : public CPanelCentered {
public:
    static constexpr uint16_t kDefaultPort = 5121;
    // A name service that has not answered in this time will not.
    static constexpr uint32_t kLookupSeconds = 30;
    static constexpr uint32_t kRequestMilliseconds = 10000;
    static constexpr uint32_t kExistingSlotMilliseconds = 2000;
    static constexpr uint32_t kRequestSeconds = 10;
    static constexpr uint32_t kKindPlayer = 16;
    static constexpr uint32_t kKindGameMaster = 32;
    static constexpr uint32_t kResultCancelled = 1;
    static constexpr uint32_t kResultConnected = 3;
    // The origin character selection is told when "+connect" led there.
    static constexpr int32_t kCommandLineOrigin = 6;

    static constexpr uint32_t kTextResolved = 10276;
    static constexpr uint32_t kTextRequesting = 10280;
    static constexpr uint32_t kTextFailed = 10281;
    static constexpr uint32_t kTextReason = 10282;
    static constexpr uint32_t kTextNoAnswer = 10295;
    static constexpr uint32_t kTextNoHost = 10304;
    static constexpr uint32_t kTextConnected = 10305;
    static constexpr int kFailureCodes = 17;
    // The reason shown for failure codes 1 to 17.
    static constexpr uint32_t kFailureTexts[kFailureCodes] = {10298, 10284, 10283, 10297, 10296, 10289,
                                                              10295, 10294, 63258, 57917, 63814, 66254,
                                                              66789, 66787, 68715, 68722, 110663};

    CPanelServerConnect(const CTavString& a_sAddress, uint16_t a_nPort, int32_t a_bExistingSlot, int32_t a_nSlot,
                        const CTavString& a_sPassword, std::unique_ptr<CServerConnectNet> a_pNet = nullptr);
    ~CPanelServerConnect() override;

    // The host before the first ':' and the port after it; a port text of one character or less
    // gives 0, and so does one that is not a port (above 65535): the default applies then.
    static void SplitAddress(const CTavString& a_sText, CTavString& r_sHost, uint16_t& r_nPort);
    // The STRREF of a failure code's reason; 0 for a code outside 1..17.
    static uint32_t FailureText(int32_t a_nCode);
    // A join ended as the box says: its lines (a_bReason: the second is a reason) become the
    // client's noted ending, with the exit status.
    static void NoteFailure(int32_t a_nExitStatus, uint32_t a_nFirstText, uint32_t a_nSecondText, bool a_bReason);

    // Binds "MessageBox" and "CancelButton" each time the panel opens.
    void OnModelLoaded() override;
    int32_t Update(float a_fSeconds) override;
    // The cancel slot: Cancel.
    int OnEscape() override;
    void OnCancel();

    // Opens a panel on top for the "+connect" record; its completion opens character selection
    // (origin 6) on 3 and quits on anything else.
    static CPanelServerConnect* ConnectFromCommandLine(CQDClientConnectTarget& r_target,
                                                       std::unique_ptr<CServerConnectNet> a_pNet = nullptr);

    template <class T>
    void SetConnectedAction(T* a_pOwner, void (T::*a_pAction)(const CTavString&))
    {
        m_connected.Set(a_pOwner, a_pAction);
    }

    int32_t m_bActive = 0;
    int32_t m_bResolved = 0;
    uint16_t m_nPort = 0;
    uint32_t m_nDeadline = 0;
    int32_t m_bRequestSent = 0;
    int32_t m_bLookupRunning = 0;
    int32_t m_bExistingSlot = 0;
    int32_t m_nSlot = 0;
    CTavString m_sPassword;
    // The host to look up, then "%i.%i.%i.%i:%i" of the resolved address and port.
    CTavString m_sAddress;
    CGuiCallback<void(const CTavString&)> m_connected;
    CGuiLayoutTextButton m_cancelButton;
    CGuiScrollEdit m_messageBox;
    uint32_t m_nKind = kKindPlayer;

private:
    // The client protocol's connection-accepted flag, when the protocol exists.
    static void SetConnectionAccepted(int32_t a_bAccepted);
    void AddLine(uint32_t a_nStrRef);
    void AddReason(uint32_t a_nStrRef);
    void StepLookup();
    void StepRequest();
    // True when the panel closed and deleted itself.
    bool StepAnswer();
    int SendRequest(uint32_t a_nSlot);
    void Fail(uint32_t a_nSecondText, int32_t a_nExitStatus);

    std::unique_ptr<CServerConnectNet> m_pNet;
};
