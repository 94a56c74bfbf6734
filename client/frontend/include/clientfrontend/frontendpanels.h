// The full-screen panels of the front end that the client's shell opens and closes outside play:
// the logo sequence, the main menu, the saved-game and module panels and the black overlay. Each
// is known by the layout it loads; the panel contents (buttons, lists, the logo movie) are the
// front end's and build over these.
#pragma once

#include <cstdint>
#include <vector>

#include "clientgui/panel.h"
#include "tavbase/tavstring.h"

// A panel of the shell, made from its layout (e.g. "PRE_MAIN").
class CPanelShell : public CPanel {
public:
    explicit CPanelShell(const char* a_pLayout) : m_sLayout(a_pLayout) {}

    CTavString m_sLayout;
};

// The black overlay: a plain panel showing one GUI model ("PNL_PRE_BLACK" during the return to the
// main menu).
class CPanelOverlay final : public CPanelShell {
public:
    explicit CPanelOverlay(const CTavString& a_sModel) : CPanelShell("PNL_OVERLAY"), m_sModel(a_sModel) {}

    CTavString m_sModel;
};

// The stand-in for the logo sequence of a client without a GUI manager (nothing would step the
// sequence there): it opens and closes at once, and its completion opens the main menu.
class CPanelLogo final : public CPanelShell {
public:
    explicit CPanelLogo(int32_t a_nArgument) : CPanelShell("PRE_LOGO"), m_nArgument(a_nArgument) {}

    int32_t m_nArgument;
};

// The selection panel is one of the shell's panels.
#include "clientfrontend/panelplaymodule.h"
