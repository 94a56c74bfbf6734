// CPanelBarter: the barter panel ("INGAME_BARTER"): the player's offer ("PlayerItems") and the
// other party's ("BarterItems"), 3 x 10 cells each. It exists only while a barter has made it.
#pragma once

#include <cstdint>

#include "clientgui/guiitemgrid.h"
#include "clientgui/panel.h"

class CPanelBarter : public CPanel {
public:
    static constexpr uint8_t kColumns = 3;
    static constexpr uint8_t kRows = 10;

    CPanelBarter() : m_playerItems(kColumns, kRows), m_barterItems(kColumns, kRows) {}

    CGuiItemGrid& GetPlayerItems() { return m_playerItems; }
    CGuiItemGrid& GetBarterItems() { return m_barterItems; }

    // ---- The trade: who started it, the other party and the two sides' accept and decline ----
    // Index 0 the player's side, 1 the other party's.
    int32_t m_bInitiator = 0;
    uint32_t m_oidOtherParty = 0x7f000000;
    int32_t m_bShowingTrade = 0;
    int32_t m_abAccept[2] = {0, 0};
    int32_t m_abDecline[2] = {0, 0};
    int32_t m_nControlsEnabled = 0;
    // Empties both offers and the four boxes.
    void ClearTrade()
    {
        m_playerItems = CGuiItemGrid(kColumns, kRows);
        m_barterItems = CGuiItemGrid(kColumns, kRows);
        m_abAccept[0] = m_abAccept[1] = 0;
        m_abDecline[0] = m_abDecline[1] = 0;
        m_bShowingTrade = 0;
    }

private:
    CGuiItemGrid m_playerItems;
    CGuiItemGrid m_barterItems;
};
