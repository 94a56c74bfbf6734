// CPanelDirectConnect ("DIRECTCONNECT"): the player types a server address (host or dotted
// address, optionally ":port") and a password, and connects through the front end's server connect
// panel. The address is kept under [Profile] "Direct Connect IP" of ".\qdvplayer.ini", written
// before each attempt so that an address that failed is offered again next time.
//
// Results: 4 connected (the connect panel took the client into the server's character selection),
// 5 closed by the player. The opener deletes the panel in its completion.
#pragma once

#include <cstdint>

#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "clientmultiplayer/serverlist.h"
#include "lumarin/safepointer.h"
#include "tavbase/tavstring.h"

class CPanelServerConnect;

class CPanelDirectConnect : public CPanelCentered {
public:
    static constexpr uint32_t kResultConnected = 4;
    static constexpr uint32_t kResultClosed = 5;
    static constexpr const char* kProfileKey = "Direct Connect IP";
    static constexpr const char* kDefaultAddress = "127.0.0.1:5121";
    // The password label of a game master's client.
    static constexpr uint32_t kTextGameMasterPassword = 5554;

    CPanelDirectConnect();
    ~CPanelDirectConnect() override;

    // Set when the client was started with "+connect": the next panel that opens connects at once
    // (and clears it, so that a failed attempt does not repeat by itself).
    static int32_t& CommandLineRequest();
    // [Profile] "Direct Connect IP", or the default when it is missing or empty.
    static CTavString ReadProfileAddress();

    void OnModelLoaded() override;
    // Closes with 5.
    int OnEscape() override;
    // The connection the "+connect" start asked for.
    int32_t Update(float a_fSeconds) override;

    void Connect();
    void OnClose5();
    // The connect panel's completion: 3 closes this panel with 4.
    void OnConnectDone(uint32_t a_nResult);
    // The connect panel reached the server at that address.
    void OnConnected(const CTavString& a_sAddress);

    CGuiEditBox m_addressBox;
    CGuiEditBox m_passwordBox;
    CGuiLabel m_passwordLabel;
    CGuiLayoutTextButton m_okButton;
    CGuiLayoutTextButton m_cancelButton;
    CGuiLayoutTextButton m_xButton;
    // The connect panel while it runs on top (it deletes itself).
    CServerConnectWatch m_connect;
    int32_t m_bConnectPending = 0;
    // The address the connect panel reached ("a.b.c.d:port"), for the browser's history page.
    CTavString m_sReachedAddress;
};
