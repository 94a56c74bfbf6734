// CPanelPortal: the in-game GUI's portal panel. It shows what the destination server told about
// itself and holds the password the player may change; OK asks the connection state machine to
// move, cancel (and close) gives the move up and tells the current server.
#pragma once

#include <cstdint>

#include "clientgui/panel.h"
#include "tavbase/tavstring.h"

class CQDClientApp;
class CQDClientConnection;

class CPanelPortal : public CPanelTop {
public:
    explicit CPanelPortal(CQDClientApp* a_pApp) : m_pApp(a_pApp) { SetLayoutName("INGAME_PORTAL"); }

    void SetInformationText(const CTavString& a_sText) { m_sInformation = a_sText; }
    void SetSecondLabel(const CTavString& a_sText) { m_sSecondLabel = a_sText; }
    void SetEditText(const CTavString& a_sText) { m_sEditText = a_sText; }
    const CTavString& GetEditText() const { return m_sEditText; }
    // What the password field shows: one '*' per character, never the password.
    CTavString GetShownEditText() const;

    void PressOk();
    void PressCancel();

    CTavString m_sInformation;
    CTavString m_sSecondLabel;

private:
    CQDClientApp* m_pApp;
    CTavString m_sEditText;
};
