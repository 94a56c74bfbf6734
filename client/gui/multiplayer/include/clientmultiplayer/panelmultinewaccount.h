// CPanelMultiNewAccount ("MULTI_NEWACCT"): a new account in two steps through the sign-in panel:
// the name is checked first (its reply carries the key that protects the password), then the
// account is created with the name, the e-mail address and the password sealed under that key.
// It lives on top of the hidden login panel and closes with 2 (back to the login) or 1 (created,
// or on without the service); the profile is written as the login panel writes it, with the
// e-mail address, and the remember box decides about the password.
#pragma once

#include <cstdint>
#include <memory>

#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "guitoolkit/panelmessage.h"
#include "tavbase/tavstring.h"

class CPanelMultiNewAccount : public CPanelCentered {
public:
    static constexpr const char* kLayout = "MULTI_NEWACCT";
    static constexpr uint32_t kHelpText = 66538;
    static constexpr int32_t kMaxNameLength = 40;
    static constexpr int32_t kMaxEmailLength = 50;
    static constexpr uint32_t kResultCreated = 1;
    static constexpr uint32_t kResultCancel = 2;

    CPanelMultiNewAccount();
    ~CPanelMultiNewAccount() override;

    void OnModelLoaded() override;
    int OnEscape() override;

    // OK: the checks, then the sign-in in new-account mode.
    void CreateAccount();
    // Step 1 (the name) and step 2 (the account); 1 when the request went out.
    int SendNameCheck();
    int SendCreateAccount();
    // The reply code for the name (0xFFFF while none arrived); the reply's key is kept for step 2.
    int32_t PollReply();
    void OnSignInDone(uint32_t a_nResult);
    void OnUpdatePrompt(uint32_t a_nResult);
    void OnCancel();

    CTavString GetPlayerName() const { return m_sName; }

    CPopupEditBox m_nameBox;
    CPopupEditBox m_emailBox;
    CGuiEditBox m_passwordBox{1};
    CGuiEditBox m_verifyBox{1};
    CGuiScrollEdit m_helpBox;
    CGuiLayoutTextButton m_okButton;
    CGuiLayoutTextButton m_cancelButton;
    CGuiCheckBox m_rememberBox;

    CTavString m_sName;
    CTavString m_sEmail;
    // The key blob of the name check's reply (null before it, or when the reply carried none).
    std::unique_ptr<uint8_t[]> m_pKeyBlob;

private:
    void CloseAndDelete(uint32_t a_nResult);
};
