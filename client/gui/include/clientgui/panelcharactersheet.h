// CPanelCharacterSheet: the sheet of one creature's statistics. This holds what the protocol calls:
// the creature it shows, its current page and the rebuilds the updates ask for.
#pragma once

#include <cstdint>

#include "clientgui/panel.h"
#include "gamerules/qdgameobject.h"

class CPanelCharacterSheet : public CPanel {
public:
    // Pages by their number in the sheet's page order.
    static constexpr int32_t kPageStatistics = 2;
    static constexpr int32_t kPageSpells = 5;

    void ShowCreature(uint32_t a_oidCreature)
    {
        m_oidCreature = a_oidCreature;
        ++m_nRebuilds;
    }
    // Rebuilds only while that page is the current one.
    void RefreshOnPage2(uint32_t a_oidCreature)
    {
        if (m_nCurrentPage == kPageStatistics) {
            ShowCreature(a_oidCreature);
        }
    }
    void RefreshOnPage5(uint32_t a_oidCreature)
    {
        if (m_nCurrentPage == kPageSpells) {
            ShowCreature(a_oidCreature);
        }
    }
    uint32_t GetCreature() const { return m_oidCreature; }

    uint32_t m_oidCreature = QD_OBJECT_INVALID;
    int32_t m_nCurrentPage = 1;
    int32_t m_nRebuilds = 0;
};
