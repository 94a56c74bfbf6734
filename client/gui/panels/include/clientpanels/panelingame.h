// The smaller in-game panels that the HUD opens from the party bar: the journal ("JNL_PANEL") and
// the player-versus-player settings ("INGAME_PVP") as plain layout panels; the in-game options
// ("OPTIONS_MAIN"); and the floating text arrangement's mode.
#pragma once

#include <cstdint>

#include "guitoolkit/panel.h"

class CPanelInGame : public CPanel {
public:
    explicit CPanelInGame(const char* a_pLayout) { SetLayoutName(a_pLayout); }
};

class CPanelOptionsMain : public CPanelTop {
public:
    CPanelOptionsMain() { SetLayoutName("OPTIONS_MAIN"); }
    // The panel and the pages opened from it close (result 0).
    void CloseAll();
    // Leaving the game from the options: the panel closes and the client goes back to the main
    // menu.
    void Quit();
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
