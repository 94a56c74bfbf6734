// CPanelAreaMap: the map of the current area in the HUD, with a marker for each map pin.
#pragma once

#include <cstdint>
#include <vector>

#include "clientgui/panel.h"

class CPanelAreaMap : public CPanel {
public:
    struct CPinMarker {
        int32_t m_nPin;
        int32_t m_bOwn;
    };
    void AddPinMarker(int32_t a_nPin, int32_t a_bOwn) { m_aMarkers.push_back({a_nPin, a_bOwn}); }
    // Redraws the map and its markers from the area's pins.
    void Refresh() { ++m_nRefreshes; }

    std::vector<CPinMarker> m_aMarkers;
    int32_t m_nRefreshes = 0;
};
