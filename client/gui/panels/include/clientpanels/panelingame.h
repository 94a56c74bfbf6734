// The smaller in-game panels that the HUD opens from the party bar: the journal ("JNL_PANEL") and
// the player-versus-player settings ("INGAME_PVP") as plain layout panels; and the floating text
// arrangement's mode. The in-game options menu is CPanelOptionsMain (paneloptionsmain.h).
#pragma once

#include <cstdint>

#include "guitoolkit/panel.h"

class CPanelInGame : public CPanel {
public:
    explicit CPanelInGame(const char* a_pLayout) { SetLayoutName(a_pLayout); }
};

// How the floating texts over creatures are arranged each frame; the player settings choose the
// mode ("TextBubbleMode").
class FloatingTextLayout {
public:
    static void SetMode(int32_t a_nMode) { s_nMode = a_nMode; }
    static int32_t GetMode() { return s_nMode; }

private:
    static inline int32_t s_nMode = 1;
};
