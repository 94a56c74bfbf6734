// CPanelActionQueue: the HUD's row of the actions the player's creature has queued, in order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "clientgui/panel.h"
#include "gamerules/qdgameobject.h"
#include "tavbase/resref.h"

class CPanelActionQueue : public CPanel {
public:
    CPanelActionQueue() { SetLayoutName("PNL_ACTIONQUEUE"); }
    struct CEntry {
        uint16_t m_nType;
        uint16_t m_nId;
        uint32_t m_oidTarget;
        float m_afPosition[3];
        CResRef m_cIcon;
        // Entries of the combat table show the "iconresref" of their row.
        int32_t m_bTableRow;
    };

    // The row is drawn again from the entries (a pause changes which of them wait).
    void Refresh() { ++m_nRefreshes; }
    int32_t m_nRefreshes = 0;

    void AddAction(uint16_t a_nType, uint16_t a_nId, uint32_t a_oidTarget, float a_fX, float a_fY, float a_fZ,
                   const CResRef& a_cIcon)
    {
        m_aEntries.push_back({a_nType, a_nId, a_oidTarget, {a_fX, a_fY, a_fZ}, a_cIcon, 0});
    }
    void AddTableAction(uint16_t a_nRow, uint16_t a_nId, uint32_t a_oidTarget, float a_fX, float a_fY, float a_fZ)
    {
        m_aEntries.push_back({a_nRow, a_nId, a_oidTarget, {a_fX, a_fY, a_fZ}, CResRef(), 1});
    }
    // The entry of the pair goes; the first one in the row when several match.
    void RemoveAction(uint16_t a_nType, uint16_t a_nId)
    {
        const auto l_it = std::find_if(m_aEntries.begin(), m_aEntries.end(), [&](const CEntry& a_entry) {
            return a_entry.m_nType == a_nType && a_entry.m_nId == a_nId;
        });
        if (l_it != m_aEntries.end()) {
            m_aEntries.erase(l_it);
        }
    }
    void Clear() { m_aEntries.clear(); }

    std::vector<CEntry> m_aEntries;
};
