// CPanelSignIn ("SERVER_CONNECT"): the conversation with the master server for the login panel
// (login mode) or the new-account panel (new-account mode), shown as progress texts.
//
//   login:        0 send → 1 login reply → 4 latest build → closed 23
//   new account:  0 send → 1 name reply → 2 create → 3 creation reply → 4 latest build → closed 23
//
// Each wait lasts at most 10 s of the process's microsecond clock (the clock is read in every
// update, never the frame's time). A failure stops the machine and shows a message; its OK
// closes the panel with 24 (the service did not answer: the player goes on without it) or 25 (a
// refusal: back to the entry panel). Cancel and Escape close with 2. The panel deletes itself.
#pragma once

#include <cstdint>

#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"

class CPanelMultiLogin;
class CPanelMultiNewAccount;

// The 10-second wait of the progress panels: the remaining time shrinks by what the clock moved
// since the last check, so a clock that stands still never runs it out.
class CSignInTimeout {
public:
    static constexpr uint64_t kMicroseconds = 10000000;

    void Start(uint64_t a_nNow)
    {
        m_nRemaining = kMicroseconds;
        m_nLast = a_nNow;
    }
    // True once the time has run out.
    bool Check(uint64_t a_nNow)
    {
        const uint64_t l_nElapsed = a_nNow - m_nLast;
        if (l_nElapsed >= m_nRemaining) {
            return true;
        }
        m_nRemaining -= l_nElapsed;
        m_nLast = a_nNow;
        return false;
    }

    uint64_t m_nRemaining = 0;
    uint64_t m_nLast = 0;
};

// The microsecond clock of the base library (the process clock behind it).
uint64_t SignInMicroseconds();

class CPanelSignIn : public CPanelCentered {
public:
    static constexpr const char* kLayout = "SERVER_CONNECT";
    static constexpr uint32_t kResultCancel = 2;
    static constexpr uint32_t kResultSignedIn = 23;
    static constexpr uint32_t kResultOffline = 24;
    static constexpr uint32_t kResultRefused = 25;
    // Progress texts.
    static constexpr uint32_t kTextFailedToSend = 58354;
    static constexpr uint32_t kTextSent = 58353;
    static constexpr uint32_t kTextAccepted = 58355;
    static constexpr uint32_t kTextRefused = 58356;
    static constexpr uint32_t kTextCreated = 58357;
    static constexpr uint32_t kTextCreateRefused = 58358;
    static constexpr uint32_t kTextCheckingVersion = 67511;
    // The version answer's bit of the service's flags.
    static constexpr uint32_t kFlagVersion = 0x200;
    // The client socket without a port: the service could never have answered.
    static constexpr uint32_t kTextNoPort = 110686;

    enum class EMode { kLogin, kNewAccount };

    explicit CPanelSignIn(CPanelMultiLogin* a_pOwner);
    explicit CPanelSignIn(CPanelMultiNewAccount* a_pOwner);

    void OnModelLoaded() override;
    int32_t Update(float a_fSeconds) override;
    int OnEscape() override;
    void OnCancel();

    // The failure of a reply code in state 1 or 3.
    static int32_t FailureForReply(int32_t a_nCode, int32_t a_nState);
    // The close code and message of a failure in a mode (a_bNoPort: the client socket has none).
    static uint32_t CloseCodeOf(int32_t a_nFailure);
    static uint32_t MessageOf(int32_t a_nFailure, EMode a_mode, bool a_bNoPort);
    void ShowFailure(int32_t a_nFailure);
    void OnFailureSeen(uint32_t a_nResult);

    EMode m_mode;
    CPanelMultiLogin* m_pLogin = nullptr;
    CPanelMultiNewAccount* m_pNewAccount = nullptr;
    int32_t m_bActive = 1;
    int32_t m_nState = 0;
    uint32_t m_nCloseCode = kResultRefused;
    // The failure shown last (0 none); the message it showed.
    int32_t m_nFailure = 0;
    uint32_t m_nFailureMessage = 0;
    // The text that last replaced the box's text.
    uint32_t m_nText = 0;
    CSignInTimeout m_timeout;
    CGuiScrollEdit m_messageBox;
    CGuiLayoutTextButton m_cancelButton;

private:
    void SetText(uint32_t a_nStrRef);
    void AppendText(uint32_t a_nStrRef);
    int SendFirst();
    int32_t PollReply();
    void Fail(uint32_t a_nText, int32_t a_nFailure);
    void CloseAndDelete(uint32_t a_nResult);
};
