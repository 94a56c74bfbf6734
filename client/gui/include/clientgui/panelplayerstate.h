// CPanelPlayerState: the HUD's effect icons of the player's creature.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "clientgui/panel.h"

class CPanelPlayerState : public CPanel {
public:
    CPanelPlayerState() { SetLayoutName("PNL_IG_PLR_STATE"); }
    static constexpr uint8_t kLastIcon = 129;

    struct CIcon {
        uint8_t m_nId;
        int32_t m_bFlashing;
    };

    void AddEffectIcon(uint8_t a_nId)
    {
        if (a_nId <= kLastIcon) {
            m_aIcons.push_back({a_nId, 0});
        }
    }
    void RemoveEffectIcon(uint8_t a_nId)
    {
        const auto l_it =
            std::find_if(m_aIcons.begin(), m_aIcons.end(), [&](const CIcon& a_icon) { return a_icon.m_nId == a_nId; });
        if (l_it != m_aIcons.end()) {
            m_aIcons.erase(l_it);
        }
    }
    void ClearEffectIcons() { m_aIcons.clear(); }
    // The newest icon of the id flashes.
    void FlashEffectIcon(uint8_t a_nId)
    {
        for (auto l_it = m_aIcons.rbegin(); l_it != m_aIcons.rend(); ++l_it) {
            if (l_it->m_nId == a_nId) {
                l_it->m_bFlashing = 1;
                return;
            }
        }
    }

    std::vector<CIcon> m_aIcons;
};
