/*
 * Runs the login panel and holds the profile, message and input helpers that the entry panels
 * share. OnModelLoaded fills the boxes from the stored profile, and Login checks them and opens a
 * CPanelSignIn over the hidden panel. SendLoginRequest sends a digest over the password and a
 * fresh challenge instead of the password, and PollLoginReply fetches the answer. OnSignInDone
 * then stores the profile and closes, or first offers an update. Local copies of the password are
 * wiped after use, and code that calls CloseAndDelete must not touch the panel afterwards.
 */
#include "clientmultiplayer/panelmultilogin.h"

#include <sys/random.h>

#include <cstring>

#include "clientapp/clientime.h"
#include "clientapp/clientupdater.h"
#include "clientapp/qdclientapp.h"
#include "clientmultiplayer/panelmultinewaccount.h"
#include "clientmultiplayer/panelsignin.h"
#include "clientpanels/optionsini.h"
#include "lumarin/lumstring.h"
#include "lumarin/safepointer.h"
#include "net/qdonlineservices.h"
#include "platform/numtext.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavini.h"
#include "tavbase/tlktable.h"

namespace panelmultilogin_cpp {

using namespace multiplayer_signin;

// Zeroes a text's bytes before it goes, so that no copy of a secret stays in freed memory.
void Wipe(CTavString& r_sText)
{
    if (r_sText.GetLength() > 0) {
        // An ordinary memset just before the text is released could be dropped by the optimizer as
        // a useless write; explicit_bzero is guaranteed to stay.
        explicit_bzero(const_cast<char*>(r_sText.CStr()), static_cast<size_t>(r_sText.GetLength()));
    }
    r_sText = CTavString();
}

// 32 bytes of the system's random source, none of them zero (a zero would end the text).
CTavString SystemChallenge()
{
    // The extra byte stays zero and ends the text when it is turned into a string.
    char l_aBytes[CPanelMultiLogin::kChallengeBytes + 1] = {};
    int32_t l_nFilled = 0;
    while (l_nFilled < CPanelMultiLogin::kChallengeBytes) {
        unsigned char l_aDraw[CPanelMultiLogin::kChallengeBytes];
        // The call may return fewer bytes than asked for, and zeros are discarded, so one draw may
        // not be enough. If two of 32 bytes are zero, 30 are kept and a second draw supplies the
        // last two.
        const ssize_t l_nGot = ::getrandom(l_aDraw, sizeof(l_aDraw), 0);
        if (l_nGot <= 0) {
            explicit_bzero(l_aBytes, sizeof(l_aBytes));
            // An empty text signals failure, and SendLoginRequest then sends nothing; a weaker
            // source is never used in its place.
            return CTavString();
        }
        for (ssize_t i = 0; i < l_nGot && l_nFilled < CPanelMultiLogin::kChallengeBytes; ++i) {
            if (l_aDraw[i] != 0) {
                l_aBytes[l_nFilled++] = static_cast<char>(l_aDraw[i]);
            }
        }
        explicit_bzero(l_aDraw, sizeof(l_aDraw));
    }
    CTavString l_sChallenge(l_aBytes);
    explicit_bzero(l_aBytes, sizeof(l_aBytes));
    return l_sChallenge;
}

CTavIni* Ini()
{
    return g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
}

void Log(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
    }
}

}  // namespace panelmultilogin_cpp

// ---- shared by the entry panels ----

namespace multiplayer_signin {

// Strips disallowed characters in place and returns true if any were removed, so the caller can
// tell the player that the name has changed.
bool FilterName(CTavString& r_sName)
{
    return r_sName.StripDisallowedCharacters(0, 0, 1) != 0;
}

bool FilterEmail(CTavString& r_sEmail)
{
    return r_sEmail.StripDisallowedCharacters(0, 1, 1) != 0;
}

// Reads the stored password and reports through r_bWasPlain whether it was kept unprotected. The
// flag is cleared first, so it is defined even when the read fails.
bool ReadRememberedPassword(CTavString& r_sPassword, bool& r_bWasPlain)
{
    CTavIni* l_pIni = panelmultilogin_cpp::Ini();
    int l_bPlain = 0;
    r_bWasPlain = false;
    if (l_pIni == nullptr || l_pIni->ReadProtectedEntry(r_sPassword, CTavString(kPlayerIni), CTavString(kProfile),
                                                        CTavString("Password"), &l_bPlain) == 0) {
        return false;
    }
    r_bWasPlain = l_bPlain != 0;
    return true;
}

void StoreRememberedPassword(const CTavString& a_sPassword)
{
    CTavIni* l_pIni = panelmultilogin_cpp::Ini();
    if (l_pIni == nullptr || l_pIni->WriteProtectedValue(a_sPassword, CTavString(kPlayerIni), CTavString(kProfile),
                                                         CTavString("Password")) == 0) {
        // Nothing plain is left behind when the protected form cannot be made.
        ForgetRememberedPassword();
    }
}

void ForgetRememberedPassword()
{
    CTavString l_sStored;
    CTavIni* l_pIni = panelmultilogin_cpp::Ini();
    // Only an entry that already exists is overwritten, so forgetting does not add a Password
    // entry to a profile that never had one.
    if (l_pIni != nullptr &&
        l_pIni->ReadIniEntry(l_sStored, CTavString(kPlayerIni), CTavString(kProfile), CTavString("Password")) != 0) {
        l_pIni->WriteValue(CTavString(""), CTavString(kPlayerIni), CTavString(kProfile), CTavString("Password"));
    }
    panelmultilogin_cpp::Wipe(l_sStored);
}

// Saves what the player entered. A null a_pEmail leaves the stored address untouched. r_nRemember
// works both ways: a value other than 0 or 1 is corrected in the caller's variable too.
void WriteSignInProfile(const CTavString& a_sName, const CTavString& a_sPassword, int32_t& r_nRemember,
                        const CTavString* a_pEmail)
{
    options_ini::Write(kPlayerIni, kProfile, "Player Name", a_sName);
    if (a_pEmail != nullptr) {
        options_ini::Write(kPlayerIni, kProfile, "Email Address", *a_pEmail);
    }
    if (r_nRemember != 0) {
        StoreRememberedPassword(a_sPassword);
    } else {
        ForgetRememberedPassword();
    }
    // Any value but 0 has already counted as "remember" above. A 5, for instance, stores the
    // password, logs the warning, and is then written and handed back as 1.
    if (r_nRemember != 0 && r_nRemember != 1) {
        CTavString l_sLine;
        l_sLine.Format("WARNING: qdvplayer.ini file setting Remember Password=%d. Correcting Value.\n", r_nRemember);
        panelmultilogin_cpp::Log(l_sLine);
        r_nRemember = 1;
    }
    options_ini::WriteInt(kPlayerIni, kProfile, "Remember Password", r_nRemember);
}

// Compares the version text from the online services with this build's number. Without services
// there is nothing to compare, and the answer is false.
bool TakeNewerBuildReport()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDOnlineServices* l_pServices = l_pApp != nullptr ? l_pApp->GetOnlineServices() : nullptr;
    if (l_pServices == nullptr) {
        return false;
    }
    return qdv::client::IsNewerBuild(l_pServices->TakeVersionText(), g_sBuildNumber);
}

bool ServicesEnabled()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDOnlineServices* l_pServices = l_pApp != nullptr ? l_pApp->GetOnlineServices() : nullptr;
    return l_pServices != nullptr && l_pServices->IsEnabled() != 0;
}

void MaskPasswordBox(CGuiEditBox& r_box)
{
    const char* l_pFont = g_pTlkTable != nullptr ? g_pTlkTable->GetFontForLanguage("fnt_galahad14") : "fnt_galahad14";
    // The mask is set on the box's string object; a box that has none is left as it is.
    if (StringGob* l_pString = r_box.m_text.GetString()) {
        l_pString->SetMaskedFont(l_pFont, '*');
    }
}

void ApplyKeyboardRule(CGuiEditBox& r_box)
{
    // Without a text table the language counts as 0, so on a system set to an Asian country the
    // restriction then applies.
    const int32_t l_nLanguage = g_pTlkTable != nullptr ? g_pTlkTable->GetLanguage() : 0;
    if (IsAsianSystemCountry() != 0 && l_nLanguage != 128) {
        r_box.m_bFullEditing = 0;
    }
}

void ShowMessage(CPanel* a_pOwner, uint32_t a_nStrRef)
{
    auto* l_pMessage = new CPanelOk(a_nStrRef);
    l_pMessage->m_pOwner = a_pOwner;
    l_pMessage->OpenOnTop();
}

}  // namespace multiplayer_signin

// ---- the login panel ----

CPanelMultiLogin::ChallengeSource CPanelMultiLogin::s_pChallengeSource = &panelmultilogin_cpp::SystemChallenge;

// Builds the login response: the hex digest of the password, followed by the challenge, is
// digested once more. The password itself therefore never leaves this function, and a new
// challenge gives a new response for the same password. The result is empty when g_pTavBase is
// missing.
CTavString CPanelMultiLogin::MakeResponse(const CTavString& a_sPassword, const CTavString& a_sChallenge)
{
    if (g_pTavBase == nullptr) {
        return CTavString();
    }
    CTavString l_sInner = g_pTavBase->GetDigestHex(a_sPassword);
    CTavString l_sJoined = l_sInner + a_sChallenge;
    CTavString l_sResponse = g_pTavBase->GetDigestHex(l_sJoined);
    // The inner digest could stand in for the password when a response is built, so it is wiped
    // just like a secret.
    panelmultilogin_cpp::Wipe(l_sInner);
    panelmultilogin_cpp::Wipe(l_sJoined);
    return l_sResponse;
}

CPanelMultiLogin::CPanelMultiLogin()
{
    SetLayoutResRef(CResRef(kLayout));
}

CPanelMultiLogin::~CPanelMultiLogin()
{
    panelmultilogin_cpp::Wipe(m_sPassword);
}

void CPanelMultiLogin::OnModelLoaded()
{
    using namespace multiplayer_signin;
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelMultiLogin::Login);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelMultiLogin::OnCancel);
    m_createButton.BindByTag(this, "CreateNewButton");
    m_createButton.SetClickCallback(this, &CPanelMultiLogin::OnCreateNew);
    m_closeButton.BindByTag(this, "XButton");
    m_closeButton.SetClickCallback(this, &CPanelMultiLogin::OnCancel);
    m_rememberBox.BindByTag(this, "PasswordCheck");
    m_rememberBox.SetToggledCallback(this, &CPanelMultiLogin::OnRememberChanged);
    m_nameBox.BindByTag(this, "PNameEditBox");
    m_passwordBox.BindByTag(this, "PasswordEditBox");
    for (CGuiEditBox* l_pBox : {&m_nameBox, &m_passwordBox}) {
        l_pBox->m_enter.Set(this, &CPanelMultiLogin::Login);
        l_pBox->m_escape.Set(this, &CPanelMultiLogin::OnCancel);
        ApplyKeyboardRule(*l_pBox);
    }
    MaskPasswordBox(m_passwordBox);
    m_infoBox.BindByTag(this, "LoginInfoBox");
    m_infoBox.SetReadOnly(true);
    m_infoBox.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_infoBox.m_text.SetTextByStrRef(kInfoText);
    // The two boxes point at each other, so Tab moves back and forth between name and password.
    m_nameBox.SetTabNext(&m_passwordBox);
    m_passwordBox.SetTabNext(&m_nameBox);

    // The profile.
    int32_t l_nRemember = 0;
    // A missing entry counts as "do not remember".
    m_nRemember = options_ini::ReadInt(kPlayerIni, kProfile, "Remember Password", l_nRemember) != 0 ? l_nRemember : 0;
    CTavString l_sName;
    const bool l_bNameFound = options_ini::Read(kPlayerIni, kProfile, "Player Name", l_sName) != 0;
    panelmultilogin_cpp::Wipe(m_sPassword);
    bool l_bWasPlain = false;
    CTavString l_sStored;
    // Read even when remembering is off, because a plain value left in the file must then be
    // removed.
    if (ReadRememberedPassword(l_sStored, l_bWasPlain)) {
        if (m_nRemember != 0) {
            m_sPassword = l_sStored;
        }
        // An older client's plain value is used this once: from now on it is kept protected,
        // or not at all.
        if (l_bWasPlain) {
            if (m_nRemember != 0) {
                StoreRememberedPassword(l_sStored);
            } else {
                ForgetRememberedPassword();
            }
        }
    }
    panelmultilogin_cpp::Wipe(l_sStored);
    // The password is filled in only along with a name. Without a stored name it is dropped again,
    // and the player is pointed to the button for a new account.
    if (l_bNameFound) {
        FilterName(l_sName);
        m_sName = l_sName;
        m_nameBox.SetText(m_sName);
        m_passwordBox.SetText(m_sPassword);
    } else {
        m_sName = CTavString();
        panelmultilogin_cpp::Wipe(m_sPassword);
        m_createButton.SetEncouraged(1);
    }
    // The profile may hold any number, but the check box is given only 0 or 1.
    m_rememberBox.SetChecked(m_nRemember != 0 ? 1 : 0);
    m_nameBox.TakeFocus();
}

void CPanelMultiLogin::OnRememberChanged(int32_t a_nValue)
{
    // A check box value such as 3 is logged and treated as 1, so m_nRemember takes only 0 or 1
    // from here.
    if (a_nValue != 0 && a_nValue != 1) {
        CTavString l_sLine;
        l_sLine.Format("WARNING: PasswordCheckBox=%d. Correcting Value.\n", a_nValue);
        panelmultilogin_cpp::Log(l_sLine);
        a_nValue = 1;
    }
    m_nRemember = a_nValue;
}

void CPanelMultiLogin::CloseAndDelete(uint32_t a_nResult)
{
    // Closing may run a callback that destroys this panel; the safe pointer then becomes null, and
    // the object is not deleted twice.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(a_nResult);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

int CPanelMultiLogin::OnEscape()
{
    OnCancel();
    return 1;
}

void CPanelMultiLogin::OnCancel()
{
    CloseAndDelete(kResultCancel);
}

// Checks the input and starts the sign-in. Each failed check shows one message and leaves the
// panel open for another try.
void CPanelMultiLogin::Login()
{
    using namespace multiplayer_signin;
    m_createButton.SetEncouraged(0);
    CTavString l_sName = m_nameBox.GetText();
    if (l_sName.IsEmpty()) {
        m_sName = CTavString();
        ShowMessage(this, kTextNoName);
        return;
    }
    const bool l_bRemoved = FilterName(l_sName);
    m_sName = l_sName;
    // The filtered name goes back into the box, so the player sees the name that will be used. If
    // characters were removed the login stops here, and pressing OK again accepts the shortened
    // name.
    m_nameBox.SetText(m_sName);
    if (l_bRemoved) {
        ShowMessage(this, kTextNameRemoved);
        return;
    }
    if (m_passwordBox.GetText().IsEmpty()) {
        ShowMessage(this, kTextNoPassword);
        return;
    }
    if (!ServicesEnabled()) {
        // With the services switched off there is no sign-in step. The offline result goes through
        // the same handler, so the profile is still saved and the panel closes as usual. It may be
        // deleted by then, hence the immediate return.
        OnSignInDone(CPanelSignIn::kResultOffline);
        return;
    }
    // Hidden, not closed: the sign-in panel is given this panel, and OnSignInDone shows it again
    // if the login fails.
    Hide();
    auto* l_pSignIn = new CPanelSignIn(this);
    l_pSignIn->SetDoneCallback(this, &CPanelMultiLogin::OnSignInDone);
    l_pSignIn->OpenOnTop();
}

// Sends one login request with a new challenge and returns 0 if nothing was sent. It reads the
// password from the box each time, so the box must keep its text while the sign-in runs.
int CPanelMultiLogin::SendLoginRequest()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDOnlineServices* l_pServices = l_pApp != nullptr ? l_pApp->GetOnlineServices() : nullptr;
    if (l_pServices == nullptr || s_pChallengeSource == nullptr) {
        return 0;
    }
    CTavString l_sChallenge = s_pChallengeSource();
    CTavString l_sPassword = m_passwordBox.GetText();
    CTavString l_sResponse = MakeResponse(l_sPassword, l_sChallenge);
    // A Dungeon Master client is marked by adding 1 to the fixed flags.
    const uint8_t l_nFlags = static_cast<uint8_t>(kLoginFlags + (l_pApp->IsDungeonMasterClient() != 0 ? 1 : 0));
    const uint16_t l_nLanguage = static_cast<uint16_t>(g_pTlkTable != nullptr ? g_pTlkTable->GetLanguage() : 0);
    // An empty challenge means the random source failed, and an empty response that no digest
    // could be made. Neither may be sent.
    const int l_nSent = l_sChallenge.IsEmpty() || l_sResponse.IsEmpty()
                            ? 0
                            : l_pServices->SendNameAuth(m_sName, l_sChallenge, l_sResponse, l_nLanguage, l_nFlags);
    // Wiped on both paths, whether or not the request went out.
    panelmultilogin_cpp::Wipe(l_sChallenge);
    panelmultilogin_cpp::Wipe(l_sPassword);
    panelmultilogin_cpp::Wipe(l_sResponse);
    return l_nSent;
}

// Asks for the reply to the request made under m_sName, without waiting. A negative code means
// nothing has arrived yet.
int32_t CPanelMultiLogin::PollLoginReply()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDOnlineServices* l_pServices = l_pApp != nullptr ? l_pApp->GetOnlineServices() : nullptr;
    if (l_pServices == nullptr) {
        return multiplayer_signin::kNoReply;
    }
    const int l_nCode = l_pServices->TakeNameResult(m_sName, nullptr);
    // Only the low 16 bits are the reply code: 0x10005 gives 5.
    return l_nCode < 0 ? multiplayer_signin::kNoReply : (l_nCode & 0xFFFF);
}

// Ends the sign-in step. Signed in and offline both count as success; any other result brings the
// panel back with its boxes still filled.
void CPanelMultiLogin::OnSignInDone(uint32_t a_nResult)
{
    using namespace multiplayer_signin;
    if (a_nResult != CPanelSignIn::kResultSignedIn && a_nResult != CPanelSignIn::kResultOffline) {
        Unhide();
        return;
    }
    CTavString l_sPassword = m_passwordBox.GetText();
    WriteSignInProfile(m_sName, l_sPassword, m_nRemember, nullptr);
    panelmultilogin_cpp::Wipe(l_sPassword);
    if (TakeNewerBuildReport()) {
        auto* l_pPrompt = new CPanelOkCancel();
        l_pPrompt->m_pOwner = this;
        l_pPrompt->SetDoneCallback(this, &CPanelMultiLogin::OnUpdatePrompt);
        l_pPrompt->ShowStrRef(kTextUpdatePrompt, kTextUpdateOk, kTextUpdateCancel);
        // The panel stays alive as the owner of the question, and OnUpdatePrompt closes it later.
        return;
    }
    CloseAndDelete(kResultGoOn);
}

// Declining the update goes on with the game as after a normal login. Accepting starts the updater
// and closes with the cancel result, so that the login does not continue alongside it.
void CPanelMultiLogin::OnUpdatePrompt(uint32_t a_nResult)
{
    if (a_nResult != CPanelMessageBase::kResultOk) {
        CloseAndDelete(kResultGoOn);
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    qdv::client::StartUpdater(l_pApp != nullptr ? l_pApp->IsDungeonMasterClient() : 0);
    CloseAndDelete(kResultCancel);
}

// Hides this panel while the account panel is open; OnNewAccountDone either shows it again or
// closes it.
void CPanelMultiLogin::OnCreateNew()
{
    Hide();
    auto* l_pAccount = new CPanelMultiNewAccount();
    l_pAccount->m_pOwner = this;
    l_pAccount->SetDoneCallback(this, &CPanelMultiLogin::OnNewAccountDone);
    l_pAccount->OpenOnTop();
}

void CPanelMultiLogin::OnNewAccountDone(uint32_t a_nResult)
{
    if (a_nResult == CPanelMultiNewAccount::kResultCancel) {
        Unhide();
        return;
    }
    // Any result but cancel counts as a finished login, so the player does not have to enter the
    // new account here again.
    CloseAndDelete(kResultGoOn);
}
