// CPanelMultiLogin ("MULTI_LOGIN"): the entry to multiplayer play. The player types a community
// name and a password (or opens the new-account panel); OK checks what was typed and hands the
// sign-in to the progress panel (CPanelSignIn), whose result decides: signed in or on without the
// service → the profile is written, an update prompt may follow, and the panel closes with 1;
// refused → the panel shows again for another try. Cancel, the close box and Escape close with 2.
//
// What the profile ([Profile] of ".\qdvplayer.ini") keeps:
//   "Player Name"        written after every sign-in
//   "Remember Password"  1 or 0, written after every sign-in (other values are corrected to 1)
//   "Password"           the remembered password, only ever in the protected form of the
//                        player's own key; a plain value left by an older client is read once,
//                        then written back protected, or emptied when not remembered
//
// The login request never carries the password: a fresh 32-byte challenge from the system's
// random source and the digest of the password's digest and the challenge go instead, and the
// buffers that held them are cleared once the request is out.
#pragma once

#include <cstdint>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "guitoolkit/panelmessage.h"
#include "tavbase/tavstring.h"

class CPanelMultiNewAccount;
class CPanelSignIn;

// What the two entry panels share: the profile, the character filters, the update check.
namespace multiplayer_signin {

inline constexpr const char* kPlayerIni = ".\\qdvplayer.ini";
inline constexpr const char* kProfile = "Profile";
inline constexpr int32_t kNoReply = 0xFFFF;
// The talk-table texts of the checks.
inline constexpr uint32_t kTextNameRemoved = 66104;
inline constexpr uint32_t kTextEmailRemoved = 66102;
inline constexpr uint32_t kTextNoEmail = 66255;
inline constexpr uint32_t kTextNoName = 66256;
inline constexpr uint32_t kTextNoPassword = 66257;
inline constexpr uint32_t kTextPasswordsDiffer = 5842;
inline constexpr uint32_t kTextUpdatePrompt = 67508;
inline constexpr uint32_t kTextUpdateOk = 8274;
inline constexpr uint32_t kTextUpdateCancel = 8275;

// The name filter (letters, digits, ".',_- " and the accented letters); true when it removed
// anything. The e-mail filter allows "@" and "." as well.
bool FilterName(CTavString& r_sName);
bool FilterEmail(CTavString& r_sEmail);

// The remembered password: read (revealing the protected form), stored protected, emptied.
// r_bWasPlain tells that the stored value was an old plain one.
bool ReadRememberedPassword(CTavString& r_sPassword, bool& r_bWasPlain);
void StoreRememberedPassword(const CTavString& a_sPassword);
void ForgetRememberedPassword();

// The profile written at the end of a sign-in: the name, the password kept or forgotten, the
// remember flag corrected to 0 or 1 (with the warning line) and written; the e-mail address when
// given.
void WriteSignInProfile(const CTavString& a_sName, const CTavString& a_sPassword, int32_t& r_nRemember,
                        const CTavString* a_pEmail);

// The latest build the service reported (taken, so read once) is later than our own.
bool TakeNewerBuildReport();

// The online services' enabled switch (off without services).
bool ServicesEnabled();

// The masked look of a password box and the keyboard rule of the Asian systems.
void MaskPasswordBox(CGuiEditBox& r_box);
void ApplyKeyboardRule(CGuiEditBox& r_box);

// An OK message on top of the panel; it deletes itself.
void ShowMessage(CPanel* a_pOwner, uint32_t a_nStrRef);

}  // namespace multiplayer_signin

class CPanelMultiLogin : public CPanelCentered {
public:
    static constexpr const char* kLayout = "MULTI_LOGIN";
    static constexpr uint32_t kInfoText = 66534;
    static constexpr uint32_t kResultGoOn = 1;
    static constexpr uint32_t kResultCancel = 2;
    static constexpr uint32_t kLoginFlags = 2;
    static constexpr int32_t kChallengeBytes = 32;

    CPanelMultiLogin();
    ~CPanelMultiLogin() override;

    void OnModelLoaded() override;
    // Closes with 2 and deletes the panel.
    int OnEscape() override;

    // OK: the checks, then the sign-in.
    void Login();
    // 1 when the login request went out.
    int SendLoginRequest();
    // The login's reply code (0xFFFF while none arrived); the reply is consumed.
    int32_t PollLoginReply();
    // The sign-in's result: 23 signed in, 24 on without the service, 25 refused, 2 cancelled.
    void OnSignInDone(uint32_t a_nResult);
    void OnUpdatePrompt(uint32_t a_nResult);
    void OnRememberChanged(int32_t a_nValue);
    void OnCreateNew();
    void OnNewAccountDone(uint32_t a_nResult);
    void OnCancel();

    CTavString GetPlayerName() const { return m_sName; }
    CTavString GetPassword() const { return m_passwordBox.GetText(); }
    int32_t GetRememberFlag() const { return m_nRemember; }

    CGuiEditBox m_nameBox{1};
    CGuiEditBox m_passwordBox{1};
    CGuiScrollEdit m_infoBox;
    CGuiLayoutTextButton m_okButton;
    CGuiLayoutTextButton m_cancelButton;
    CGuiLayoutTextButton m_createButton;
    CGuiButton m_closeButton;
    CGuiCheckBox m_rememberBox;

    // The stored name and password, and the remember flag as read (any non-zero value remembers).
    CTavString m_sName;
    CTavString m_sPassword;
    int32_t m_nRemember = 0;

    // The challenge of every login request; a test fixes it to check the response.
    using ChallengeSource = CTavString (*)();
    static ChallengeSource s_pChallengeSource;
    // The response sent for a password and challenge: the lower-case hex MD5 of (the lower-case
    // hex MD5 of the password, then the challenge).
    static CTavString MakeResponse(const CTavString& a_sPassword, const CTavString& a_sChallenge);

private:
    void CloseAndDelete(uint32_t a_nResult);
};
