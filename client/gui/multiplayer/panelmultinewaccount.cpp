/*
 * Runs the account creation form: it checks the typed entries, hides itself while a sign-in panel
 * works, then saves the sign-in profile and closes with a result. CreateAccount leaves the
 * accepted name and e-mail in m_sName and m_sEmail, which SendNameCheck and SendCreateAccount
 * send. The name check has to come first, because its reply, fetched by PollReply, brings the key
 * blob that SendCreateAccount passes on. The panel lives on the heap and deletes itself in
 * CloseAndDelete.
 */
#include "clientmultiplayer/panelmultinewaccount.h"

#include <cstring>

#include "clientapp/clientupdater.h"
#include "clientapp/qdclientapp.h"
#include "clientmultiplayer/panelmultilogin.h"
#include "clientmultiplayer/panelsignin.h"
#include "lumarin/safepointer.h"
#include "net/masterserverclient.h"
#include "net/qdonlineservices.h"

namespace panelmultinewaccount_cpp {

CQDOnlineServices* Services()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetOnlineServices() : nullptr;
}

// The blob must hold at least kKeyBlobSize bytes, as that many are cleared. explicit_bzero is used
// because a compiler may drop a plain memset on memory that is about to be freed.
void WipeKey(std::unique_ptr<uint8_t[]>& r_pKey)
{
    if (r_pKey != nullptr) {
        explicit_bzero(r_pKey.get(), CMasterServerClient::kKeyBlobSize);
        r_pKey.reset();
    }
}

}  // namespace panelmultinewaccount_cpp

CPanelMultiNewAccount::CPanelMultiNewAccount()
{
    SetLayoutResRef(CResRef(kLayout));
    m_nameBox.SetMaxLength(kMaxNameLength);
    m_emailBox.SetMaxLength(kMaxEmailLength);
}

CPanelMultiNewAccount::~CPanelMultiNewAccount()
{
    panelmultinewaccount_cpp::WipeKey(m_pKeyBlob);
}

void CPanelMultiNewAccount::OnModelLoaded()
{
    using namespace multiplayer_signin;
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelMultiNewAccount::CreateAccount);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelMultiNewAccount::OnCancel);
    m_rememberBox.BindByTag(this, "RememberPass");
    m_rememberBox.SetChecked(0);
    m_nameBox.BindByTag(this, "PNameEditBox");
    m_emailBox.BindByTag(this, "EmailEditBox");
    m_passwordBox.BindByTag(this, "PasswordEditBox");
    m_verifyBox.BindByTag(this, "VerifyEditBox");
    CGuiEditBox* l_apBoxes[4] = {&m_nameBox, &m_emailBox, &m_passwordBox, &m_verifyBox};
    for (int32_t i = 0; i < 4; ++i) {
        l_apBoxes[i]->m_enter.Set(this, &CPanelMultiNewAccount::CreateAccount);
        l_apBoxes[i]->m_escape.Set(this, &CPanelMultiNewAccount::OnCancel);
        ApplyKeyboardRule(*l_apBoxes[i]);
        // The tab order is a ring of name, e-mail, password and verify: from index 3, (3 + 1) % 4
        // = 0 leads back to the name.
        l_apBoxes[i]->SetTabNext(l_apBoxes[(i + 1) % 4]);
    }
    MaskPasswordBox(m_passwordBox);
    MaskPasswordBox(m_verifyBox);
    m_helpBox.BindByTag(this, "HelpEditBox");
    m_helpBox.SetReadOnly(true);
    m_helpBox.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_helpBox.m_text.SetTextByStrRef(kHelpText);
    m_nameBox.TakeFocus();
}

void CPanelMultiNewAccount::CloseAndDelete(uint32_t a_nResult)
{
    // Closing may already destroy the panel, so the safe pointer on m_life tells whether the
    // delete is still due. Callers must not touch a member once this returns.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(a_nResult);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

int CPanelMultiNewAccount::OnEscape()
{
    OnCancel();
    return 1;
}

void CPanelMultiNewAccount::OnCancel()
{
    CloseAndDelete(kResultCancel);
}

void CPanelMultiNewAccount::CreateAccount()
{
    using namespace multiplayer_signin;
    // Two empty passwords are equal and pass here; the empty case is caught further down, after
    // the e-mail and the name.
    if (!(m_passwordBox.GetText() == m_verifyBox.GetText())) {
        ShowMessage(this, kTextPasswordsDiffer);
        return;
    }
    CTavString l_sEmail = m_emailBox.GetText();
    if (l_sEmail.IsEmpty() || l_sEmail.Find('@') < 0 || l_sEmail.Find('.') < 0) {
        m_sEmail = CTavString("@.");
        m_emailBox.SetText(m_sEmail);
        ShowMessage(this, kTextNoEmail);
        return;
    }
    // If the filter drops anything, the cleaned text goes back into the box and the attempt stops,
    // so the user sees the changed address before it is used. The name is treated the same way
    // below.
    const bool l_bEmailRemoved = FilterEmail(l_sEmail);
    m_sEmail = l_sEmail;
    m_emailBox.SetText(m_sEmail);
    if (l_bEmailRemoved) {
        ShowMessage(this, kTextEmailRemoved);
        return;
    }
    CTavString l_sName = m_nameBox.GetText();
    if (l_sName.IsEmpty()) {
        m_sName = CTavString();
        ShowMessage(this, kTextNoName);
        return;
    }
    const bool l_bNameRemoved = FilterName(l_sName);
    m_sName = l_sName;
    m_nameBox.SetText(m_sName);
    if (l_bNameRemoved) {
        ShowMessage(this, kTextNameRemoved);
        return;
    }
    if (m_passwordBox.GetText().IsEmpty()) {
        ShowMessage(this, kTextNoPassword);
        return;
    }
    // With the services off no sign-in panel is opened; the offline result goes straight to
    // OnSignInDone, which still saves the profile.
    if (!ServicesEnabled()) {
        OnSignInDone(CPanelSignIn::kResultOffline);
        return;
    }
    Hide();
    auto* l_pSignIn = new CPanelSignIn(this);
    l_pSignIn->SetDoneCallback(this, &CPanelMultiNewAccount::OnSignInDone);
    l_pSignIn->OpenOnTop();
}

int CPanelMultiNewAccount::SendNameCheck()
{
    CQDOnlineServices* l_pServices = panelmultinewaccount_cpp::Services();
    return l_pServices != nullptr ? l_pServices->SendCreateAcct1(m_sName) : 0;
}

int CPanelMultiNewAccount::SendCreateAccount()
{
    CQDOnlineServices* l_pServices = panelmultinewaccount_cpp::Services();
    if (l_pServices == nullptr) {
        return 0;
    }
    CTavString l_sPassword = m_passwordBox.GetText();
    const int l_nSent = l_pServices->SendCreateAcct2(m_sName, m_sEmail, l_sPassword, m_pKeyBlob.get());
    // The wipe has to follow the send, or zeros would go out in place of the password.
    if (l_sPassword.GetLength() > 0) {
        explicit_bzero(const_cast<char*>(l_sPassword.CStr()), static_cast<size_t>(l_sPassword.GetLength()));
    }
    return l_nSent;
}

int32_t CPanelMultiNewAccount::PollReply()
{
    CQDOnlineServices* l_pServices = panelmultinewaccount_cpp::Services();
    if (l_pServices == nullptr) {
        return multiplayer_signin::kNoReply;
    }
    std::unique_ptr<uint8_t[]> l_pKey;
    const int l_nCode = l_pServices->TakeNameResult(m_sName, &l_pKey);
    // A negative code means nothing has arrived, and the key already held is left alone.
    if (l_nCode < 0) {
        return multiplayer_signin::kNoReply;
    }
    // The creation's own reply carries no key: the name check's stays for nothing else.
    panelmultinewaccount_cpp::WipeKey(m_pKeyBlob);
    m_pKeyBlob = std::move(l_pKey);
    // The caller gets the low 16 bits: 0x10005 becomes 5.
    return l_nCode & 0xFFFF;
}

void CPanelMultiNewAccount::OnSignInDone(uint32_t a_nResult)
{
    using namespace multiplayer_signin;
    // Other results bring the form back with its entries still in the boxes, ready for another
    // try.
    if (a_nResult != CPanelSignIn::kResultSignedIn && a_nResult != CPanelSignIn::kResultOffline) {
        Unhide();
        return;
    }
    int32_t l_nRemember = m_rememberBox.IsChecked();
    CTavString l_sPassword = m_passwordBox.GetText();
    WriteSignInProfile(m_sName, l_sPassword, l_nRemember, &m_sEmail);
    if (l_sPassword.GetLength() > 0) {
        explicit_bzero(const_cast<char*>(l_sPassword.CStr()), static_cast<size_t>(l_sPassword.GetLength()));
    }
    if (TakeNewerBuildReport()) {
        // The form must outlive this prompt, which calls back into it; OnUpdatePrompt does the
        // closing.
        auto* l_pPrompt = new CPanelOkCancel();
        l_pPrompt->m_pOwner = this;
        l_pPrompt->SetDoneCallback(this, &CPanelMultiNewAccount::OnUpdatePrompt);
        l_pPrompt->ShowStrRef(kTextUpdatePrompt, kTextUpdateOk, kTextUpdateCancel);
        return;
    }
    CloseAndDelete(kResultCreated);
}

void CPanelMultiNewAccount::OnUpdatePrompt(uint32_t a_nResult)
{
    // Declining the update still reports the account as created, while accepting it starts the
    // updater and reports a cancel.
    if (a_nResult != CPanelMessageBase::kResultOk) {
        CloseAndDelete(kResultCreated);
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    qdv::client::StartUpdater(l_pApp != nullptr ? l_pApp->IsDungeonMasterClient() : 0);
    CloseAndDelete(kResultCancel);
}
