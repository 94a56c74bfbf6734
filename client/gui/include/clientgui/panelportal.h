// CPanelPortal ("INGAME_PORTAL"): the in-game GUI's portal panel. It shows what the destination
// server told about itself in a read-only box and holds the password the player may change in a
// masked one-line box (the password lives nowhere else, and is never logged); Join asks the
// connection state machine to move, Cancel (and the keyboard cancel) gives the move up and tells
// the current server (42/2 false).
#pragma once

#include <cstdint>

#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

class CQDClientApp;

class CPanelPortal : public CPanelCentered {
public:
    // The character each password character shows as.
    static constexpr char kMaskCharacter = 42;

    explicit CPanelPortal(CQDClientApp* a_pApp);

    void Refresh() override;
    // The keyboard cancel: as Cancel; handled.
    int OnEscape() override;
    void BindControls();

    void SetServerInfo(const CTavString& a_sText);
    void SetJoinCaption(const CTavString& a_sText);
    void SetPassword(const CTavString& a_sText);
    void GetPassword(CTavString& r_sText) const { r_sText = m_passwordEdit.GetText(); }
    // The names the connection state machine uses.
    void SetInformationText(const CTavString& a_sText) { SetServerInfo(a_sText); }
    void SetSecondLabel(const CTavString& a_sText) { SetJoinCaption(a_sText); }
    void SetEditText(const CTavString& a_sText) { SetPassword(a_sText); }
    CTavString GetEditText() const { return m_passwordEdit.GetText(); }
    // What the password field shows: one '*' per character, never the password.
    CTavString GetShownEditText() const;

    void OnJoinClicked() { PressOk(); }
    void OnCancelClicked() { PressCancel(); }
    void PressOk();
    void PressCancel();

    CTavString m_sInformation;
    CTavString m_sSecondLabel;
    CGuiTextButton m_joinButton;
    CGuiTextButton m_cancelButton;
    CGuiEditBox m_passwordEdit{1};
    CGuiEditBox m_serverInfoEdit{-1};

private:
    CQDClientApp* m_pApp;
    int32_t m_bBound = 0;
};
