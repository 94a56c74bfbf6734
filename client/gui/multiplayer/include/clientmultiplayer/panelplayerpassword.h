// CPanelPlayerPassword ("PLAYERPASSWORD"): asks for a server's password before a connection.
//
// Results: 2 OK (the panel stays so that the opener reads "PasswordEditBox" and then deletes it),
// 3 Cancel (the panel deletes itself).
#pragma once

#include <cstdint>

#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

class CPanelPlayerPassword : public CPanelCentered {
public:
    static constexpr uint32_t kResultOk = 2;
    static constexpr uint32_t kResultCancel = 3;
    // The prompt of a game master's client.
    static constexpr uint32_t kTextGameMasterPrompt = 68719;

    CPanelPlayerPassword();

    void OnModelLoaded() override;
    // Cancel.
    int OnEscape() override;

    void OnOk();
    void OnCancel();
    CTavString GetPassword() const { return m_passwordBox.GetText(); }

    CGuiEditBox m_passwordBox;
    CGuiLabel m_promptLabel;
    CGuiLayoutTextButton m_okButton;
    CGuiLayoutTextButton m_cancelButton;
};

// A password box of the multiplayer panels: "*" for every character in the language's
// "fnt_galahad14", single-byte keys only, empty.
void SetUpPasswordBox(CGuiEditBox& r_box);
