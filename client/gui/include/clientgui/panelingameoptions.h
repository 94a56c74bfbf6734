// CPanelInGameOptions: the in-game options panel (quit, save, options pages), made by the client on
// first use and opened again each time. This holds what opening it needs; the options pages build
// their contents over it.
#pragma once

#include "clientgui/panel.h"

class CPanelInGameOptions final : public CPanel {
public:
    CPanelInGameOptions() = default;
};
