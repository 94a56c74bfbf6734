// CPanelLobbyConnect ("SERVER_CONNECT"): connects the client to the lobby chat service and takes
// it into the player's group room before the server browser shows its chat and internet pages.
//
//   0 connect → 1 connecting (status above 4: join the room) → 2 joining (status above 7)
//     → closed 5
//
// Each wait lasts at most 10 s of the process's microsecond clock. A failure logs its code and
// asks: OK retries from state 0 with an empty message box, Cancel closes with 6; Cancel and
// Escape of the panel itself close with 2. While it exists the panel is the client's receiver of
// the lobby's status reports, which it appends as progress texts.
//
// The room joined is the one the server browser chooses (its current room when the lobby lists it,
// else the first listed room); without a browser, the room the panel was made with. When there is
// no room to join, nothing is joined and the failure of a room listing that gave nothing shows.
//
// The lobby link moves only when its owner lets it think once a frame: the server browser does so
// while it is open; a panel opened without a browser does it itself while it waits.
#pragma once

#include <cstdint>

#include "clientmultiplayer/panelsignin.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "guitoolkit/panelmessage.h"
#include "tavbase/tavstring.h"

class CPanelLobbyConnect : public CPanelCentered {
public:
    static constexpr const char* kLayout = "SERVER_CONNECT";
    static constexpr uint32_t kResultCancel = 2;
    static constexpr uint32_t kResultConnected = 5;
    static constexpr uint32_t kResultGaveUp = 6;
    static constexpr int32_t kFailureTimeout = 16;
    static constexpr int32_t kFailureNoRoom = 5;
    static constexpr uint32_t kRetryCaption = 8132;
    static constexpr uint32_t kGiveUpCaption = 67;

    // a_nGroupRoom: the room to join when no server browser is open.
    explicit CPanelLobbyConnect(int32_t a_nGroupRoom = 0);
    ~CPanelLobbyConnect() override;

    void OnModelLoaded() override;
    int32_t Update(float a_fSeconds) override;
    int OnEscape() override;
    void OnCancel();

    // A status report of the lobby link.
    void OnStatus(int32_t a_nStatus, const CTavString& a_sText);
    // The message of a lobby failure code.
    static uint32_t FailureMessage(int32_t a_nCode);
    void ShowFailure(int32_t a_nCode);
    // The room to join; 0 when there is none.
    int32_t ChosenRoom() const;
    void OnFailureAnswer(uint32_t a_nResult);

    int32_t m_nGroupRoom = 0;
    int32_t m_bActive = 1;
    int32_t m_nState = 0;
    // The failure shown last, its message (0 none).
    int32_t m_nFailure = 0;
    uint32_t m_nFailureMessage = 0;
    CSignInTimeout m_timeout;
    CGuiScrollEdit m_messageBox;
    CGuiLayoutTextButton m_cancelButton;

private:
    void Append(const CTavString& a_sLine);
    void CloseAndDelete(uint32_t a_nResult);

    // The retry question while it is open: it goes with this panel, its answer unheard.
    CPanelHandle<CPanelOkCancel> m_failurePrompt;
};
