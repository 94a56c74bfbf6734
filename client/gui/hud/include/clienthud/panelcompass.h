// CPanelCompass: the compass in the top right corner of the in-game screen ("pnl_compass"). Its
// needle ("ctl_compass") is drawn in a viewport of its own ("Viewport_Compass"), turns with the
// camera's heading and tilts with its pitch; the tooltip shows the module's month, day and hour
// and is refreshed while it is up.
#pragma once

#include <cstdint>

#include "guitoolkit/guiviewport.h"
#include "guitoolkit/panel.h"

class CQDCModule;
struct Quaternion;

class CPanelCompass : public CPanel {
public:
    // The viewport's rectangle: this far from the right edge, this high, this wide and tall.
    static constexpr int32_t kViewportRight = 80;
    static constexpr int32_t kViewportY = 56;
    static constexpr int32_t kViewportWidth = 80;
    static constexpr int32_t kViewportHeight = 75;
    static constexpr int32_t kMonthStrRef = 68671;
    static constexpr int32_t kDayStrRef = 68672;
    static constexpr int32_t kHourStrRef = 68673;

    CPanelCompass();
    // The needle, then the viewport, then the panel.
    ~CPanelCompass() override;

    int32_t Update(float a_fSeconds) override;
    void Refresh() override;
    void ShowTooltip() override;
    void Reposition() override;

    // The heading (degrees) of a camera orientation, as the needle shows it; 0 when the camera
    // looks straight up or down.
    static float HeadingOf(const Quaternion& a_orientation);
    static float PitchOf(const Quaternion& a_orientation);
    // The tooltip's text for the module's calendar.
    static CTavString CalendarText(const CQDCModule& a_module);

    CGuiViewport m_viewport;
    CGuiObject m_needle;
    float m_afCameraPosition[3] = {0.0f, 0.0f, 0.0f};
};
