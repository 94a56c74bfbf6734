// CPanelSpellBook and CPanelSpellMemorize: the spell book of the player's creature and the panel in
// which it prepares the spells of one class slot.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "clientgui/panel.h"
#include "guitoolkit/guicallback.h"

class CPanelSpellBook : public CPanel {
public:
    CPanelSpellBook() { SetLayoutName("PNL_SPELLBOOK"); }
    // The owner's three operations on the memorize panel: open it (answers the spellbook's dock
    // index), destroy it, get it.
    CGuiCallback<int32_t()> m_openMemorize;
    CGuiCallback<void()> m_destroyMemorize;
    CGuiCallback<CPanel*()> m_getMemorize;
    static constexpr uint32_t kRebuild = 0x1;
    static constexpr uint32_t kHoldRebuild = 0x2;

    // Asks for a rebuild on the next update unless rebuilding is held off; either way the panel
    // goes on the per-frame update list (once).
    void RequestRebuild()
    {
        if ((m_nFlags & kHoldRebuild) == 0) {
            m_nFlags |= kRebuild;
        }
        m_bUpdating = 1;
    }

    uint32_t m_nFlags = 0;
    int32_t m_bUpdating = 0;
};

class CPanelSpellMemorize : public CPanel {
public:
    CPanelSpellMemorize() { SetLayoutName("PNL_SPELLMEMORIZ"); }
    struct CSlot {
        int32_t m_nSpell;
        int32_t m_bReady;
        int32_t m_bDomain;
        uint8_t m_nMetaMagic;
    };

    void SetSlot(uint8_t a_nIndex, uint8_t a_nLevel, int32_t a_nSpell, int32_t a_bReady, int32_t /*a_nUnused*/,
                 int32_t a_bDomain, uint8_t a_nMetaMagic)
    {
        m_slots[{a_nLevel, a_nIndex}] = CSlot{a_nSpell, a_bReady, a_bDomain, a_nMetaMagic};
    }
    void RefreshLevels() { ++m_nLevelRebuilds; }

    // The class slot the panel shows.
    uint8_t m_nClassSlot = 0;
    // The slots drawn, by (level, index).
    std::map<std::pair<uint8_t, uint8_t>, CSlot> m_slots;
    int32_t m_nLevelRebuilds = 0;
};
