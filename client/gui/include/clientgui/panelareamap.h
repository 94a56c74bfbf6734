// CPanelAreaMap: the map of the current area in the HUD, with a marker for each map pin.
#pragma once

#include <cstdint>
#include <vector>

#include "clientgui/panel.h"
#include "tavbase/resref.h"

class CPanelAreaMap : public CPanel {
public:
    struct CPinMarker {
        int32_t m_nPin;
        int32_t m_bOwn;
    };
    void AddPinMarker(int32_t a_nPin, int32_t a_bOwn) { m_aMarkers.push_back({a_nPin, a_bOwn}); }
    // Redraws the map and its markers from the area's pins.
    void Refresh() { ++m_nRefreshes; }

    // The marks go (the client leaves the game).
    void ClearMarks() { m_aMarkers.clear(); }
    // The map shows the area from its default view again.
    void ResetView() { ++m_nViewResets; }

    std::vector<CPinMarker> m_aMarkers;
    int32_t m_nRefreshes = 0;
    int32_t m_nViewResets = 0;

    // ---- The area shown and its tiles' minimap images ----
    // Another area drops the images of the one shown before.
    void SetShownArea(uint32_t a_oidArea)
    {
        if (a_oidArea != m_oidShownArea) {
            m_aTileImages.clear();
        }
        m_oidShownArea = a_oidArea;
    }
    void SetTileImage(int32_t a_nColumn, int32_t a_nRow, const CResRef& a_cImage)
    {
        m_aTileImages.push_back({a_nColumn, a_nRow, a_cImage});
    }
    struct CTileImage {
        int32_t m_nColumn;
        int32_t m_nRow;
        CResRef m_cImage;
    };
    uint32_t m_oidShownArea = 0x7f000000;
    std::vector<CTileImage> m_aTileImages;
};
