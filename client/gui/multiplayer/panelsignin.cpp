/*
 * Runs a sign-in, or the creation of an account, as a small state machine that Update advances
 * while a panel shows the progress. The owner panel does the sending and polling; m_mode decides
 * which of the two owner types is asked. Login goes through states 0, 1 and 4, a new account
 * through 0, 1, 2, 3 and 4. Any failure stops the machine, shows a message and closes the panel
 * with a stored result once the player has seen it.
 */
#include "clientmultiplayer/panelsignin.h"

#include <chrono>
#include <thread>

#include "clientapp/qdclientapp.h"
#include "clientmultiplayer/panelmultilogin.h"
#include "clientmultiplayer/panelmultinewaccount.h"
#include "guitoolkit/panelmessage.h"
#include "lumarin/safepointer.h"
#include "net/networklayer.h"
#include "net/qdonlineservices.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"
#include "tavbase/tlktable.h"

namespace panelsignin_cpp {

CQDOnlineServices* Services()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetOnlineServices() : nullptr;
}

// The wait between the message-of-the-day request and the latest-build request.
constexpr auto kRequestGap = std::chrono::milliseconds(100);

}  // namespace panelsignin_cpp

uint64_t SignInMicroseconds()
{
    return g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr ? g_pTavBase->m_pTimers->GetMicroseconds() : 0;
}

CPanelSignIn::CPanelSignIn(CPanelMultiLogin* a_pOwner) : m_mode(EMode::kLogin), m_pLogin(a_pOwner)
{
    m_pOwner = a_pOwner;
    SetLayoutResRef(CResRef(kLayout));
    StartUpdates();
}

CPanelSignIn::CPanelSignIn(CPanelMultiNewAccount* a_pOwner) : m_mode(EMode::kNewAccount), m_pNewAccount(a_pOwner)
{
    m_pOwner = a_pOwner;
    SetLayoutResRef(CResRef(kLayout));
    StartUpdates();
}

void CPanelSignIn::OnModelLoaded()
{
    m_messageBox.BindByTag(this, "MessageBox");
    m_messageBox.SetReadOnly(true);
    m_messageBox.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelSignIn::OnCancel);
}

void CPanelSignIn::CloseAndDelete(uint32_t a_nResult)
{
    // Cleared before closing, so that an Update arriving while CloseOnTop works returns at once
    // instead of advancing the sign-in.
    m_bActive = 0;
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(a_nResult);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

int CPanelSignIn::OnEscape()
{
    OnCancel();
    return 1;
}

void CPanelSignIn::OnCancel()
{
    CloseAndDelete(kResultCancel);
}

void CPanelSignIn::SetText(uint32_t a_nStrRef)
{
    // m_nText remembers the last text set here; lines added by AppendText do not change it.
    m_nText = a_nStrRef;
    m_messageBox.m_text.SetTextByStrRef(a_nStrRef);
    m_messageBox.StartUpdates();
}

void CPanelSignIn::AppendText(uint32_t a_nStrRef)
{
    m_messageBox.m_text.AppendLineByStrRef(a_nStrRef);
    m_messageBox.StartUpdates();
}

// A missing owner counts as a failed send, which state 0 turns into failure 8. PollReply instead
// reports kNoReply for a missing owner, so there the timeout ends the wait.
int CPanelSignIn::SendFirst()
{
    return m_mode == EMode::kLogin ? (m_pLogin != nullptr ? m_pLogin->SendLoginRequest() : 0)
                                   : (m_pNewAccount != nullptr ? m_pNewAccount->SendNameCheck() : 0);
}

int32_t CPanelSignIn::PollReply()
{
    return m_mode == EMode::kLogin
               ? (m_pLogin != nullptr ? m_pLogin->PollLoginReply() : multiplayer_signin::kNoReply)
               : (m_pNewAccount != nullptr ? m_pNewAccount->PollReply() : multiplayer_signin::kNoReply);
}

// The panel stays open beneath the failure message but is inactive, so Update does nothing until
// OnFailureSeen closes it.
void CPanelSignIn::Fail(uint32_t a_nText, int32_t a_nFailure)
{
    SetText(a_nText);
    m_bActive = 0;
    ShowFailure(a_nFailure);
}

int32_t CPanelSignIn::Update(float)
{
    if (m_bActive == 0) {
        return 1;
    }
    using multiplayer_signin::kNoReply;
    CQDOnlineServices* l_pServices = panelsignin_cpp::Services();
    const uint64_t l_nNow = SignInMicroseconds();
    switch (m_nState) {
    case 0: {
        const uint16_t l_nLanguage = static_cast<uint16_t>(g_pTlkTable != nullptr ? g_pTlkTable->GetLanguage() : 0);
        if (l_pServices != nullptr) {
            l_pServices->SendMOTDRequest(l_nLanguage);
            // This blocks the calling thread for at least 100 ms, once per sign-in, because state
            // 0 is left or the panel made inactive in the same call.
            std::this_thread::sleep_for(panelsignin_cpp::kRequestGap);
            l_pServices->SendVersionRequest(l_nLanguage);
        }
        if (SendFirst() == 0) {
            Fail(kTextFailedToSend, 8);
            return 1;
        }
        SetText(kTextSent);
        m_nState = 1;
        // The clock is read again because l_nNow was taken before the pause above. Starting from
        // it would shorten the wait by at least 100,000 microseconds.
        m_timeout.Start(SignInMicroseconds());
        return 1;
    }
    case 1: {
        const int32_t l_nCode = PollReply();
        if (l_nCode == kNoReply) {
            if (m_timeout.Check(l_nNow)) {
                Fail(kTextFailedToSend, 8);
            }
        } else if (l_nCode == 0) {
            SetText(kTextAccepted);
            if (m_mode == EMode::kLogin) {
                m_nState = 4;
                AppendText(kTextCheckingVersion);
            } else {
                m_nState = 2;
            }
            // For a new account this start also covers state 3: state 2 sends the creation request
            // without restarting the timer.
            m_timeout.Start(l_nNow);
        } else {
            Fail(kTextRefused, FailureForReply(l_nCode, 1));
        }
        return 1;
    }
    case 2:
        if (m_pNewAccount == nullptr || m_pNewAccount->SendCreateAccount() == 0) {
            Fail(kTextFailedToSend, 8);
            return 1;
        }
        m_nState = 3;
        return 1;
    case 3: {
        const int32_t l_nCode = PollReply();
        if (l_nCode == 0) {
            AppendText(kTextCreated);
            m_nState = 4;
            AppendText(kTextCheckingVersion);
            m_timeout.Start(l_nNow);
        } else if (l_nCode == kNoReply) {
            if (m_timeout.Check(l_nNow)) {
                Fail(kTextFailedToSend, 8);
            }
        } else {
            Fail(kTextCreateRefused, FailureForReply(l_nCode, 3));
        }
        return 1;
    }
    case 4:
        // The version reply is waited for but not required. When the time runs out, the sign-in
        // still ends with kResultSignedIn.
        if ((l_pServices != nullptr && (l_pServices->GetFlags() & kFlagVersion) != 0) || m_timeout.Check(l_nNow)) {
            CloseAndDelete(kResultSignedIn);
            // The panel may be gone by now, so this returns without touching a member.
            return 0;
        }
        return 1;
    default:
        return 1;
    }
}

// Maps a nonzero reply code to the failure number that MessageOf and CloseCodeOf understand. For
// example, code 128 gives failure 13, which shows text 63457 and closes with kResultRefused. An
// unlisted code gives 14 while creating the account and 4 otherwise, and 4 falls to MessageOf's
// default text.
int32_t CPanelSignIn::FailureForReply(int32_t a_nCode, int32_t a_nState)
{
    switch (a_nCode) {
    case 1:
        return 9;
    case 2:
        return 10;
    case 3:
    case 4:
    case 5:
        return 7;
    case 6:
        return 11;
    case 7:
    case 130:
        return 12;
    case 128:
        return 13;
    case 129:
        return 14;
    case 131:
        return 15;
    default:
        return a_nState == 3 ? 14 : 4;
    }
}

uint32_t CPanelSignIn::CloseCodeOf(int32_t a_nFailure)
{
    return a_nFailure == 8 ? kResultOffline : kResultRefused;
}

// a_bNoPort matters for failure 8 alone, and the mode for 9 and 12; the other failures read the
// same for both modes.
uint32_t CPanelSignIn::MessageOf(int32_t a_nFailure, EMode a_mode, bool a_bNoPort)
{
    const bool l_bAccount = a_mode == EMode::kNewAccount;
    switch (a_nFailure) {
    case 7:
        return 57917;
    case 8:
        return a_bNoPort ? kTextNoPort : 63290;
    case 9:
        return l_bAccount ? 63453 : 66784;
    case 10:
        return 63454;
    case 11:
        return 63455;
    case 12:
        return l_bAccount ? 67440 : 63456;
    case 13:
        return 63457;
    case 14:
        return 63458;
    case 15:
        return 63768;
    default:
        return 67535;
    }
}

void CPanelSignIn::ShowFailure(int32_t a_nFailure)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    // Without a network layer the port is unknown, and the general text for failure 8 is used.
    const bool l_bNoPort = l_pLayer != nullptr && l_pLayer->GetLocalPort() <= 0;
    m_nFailure = a_nFailure;
    // Stored now because the panel closes later, from the message's callback, which is not told
    // the failure.
    m_nCloseCode = CloseCodeOf(a_nFailure);
    m_nFailureMessage = MessageOf(a_nFailure, m_mode, l_bNoPort);
    auto* l_pMessage = new CPanelOk(m_nFailureMessage);
    l_pMessage->m_pOwner = this;
    l_pMessage->SetDoneCallback(this, &CPanelSignIn::OnFailureSeen);
    l_pMessage->OpenOnTop();
}

void CPanelSignIn::OnFailureSeen(uint32_t)
{
    CloseAndDelete(m_nCloseCode);
}
