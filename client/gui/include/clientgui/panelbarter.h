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

private:
    CGuiItemGrid m_playerItems;
    CGuiItemGrid m_barterItems;
};
