// CPanelFloatyText ("pnl_floatytext"): a short text that rises over an object for 1.5 s and fades
// out over its last 0.5 s (damage numbers and other floating feedback). It follows its object while
// the object exists and keeps counting down without it; then the panel deletes itself, so it is
// always made with new.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guitoolkit/guilabel.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

class CPanelFloatyText : public CPanel {
public:
    static constexpr float kLifetime = 1.5f;
    static constexpr float kFadeTime = 0.5f;
    // Rise per second of life, and the height above the object it starts at.
    static constexpr float kRisePerSecond = 0.5f;
    static constexpr float kStartHeight = 2.0f;
    static constexpr float kDepth = -5.1f;
    static constexpr uint32_t kNoObject = 0x7f000000;

    CPanelFloatyText();
    ~CPanelFloatyText() override;
    // Every floating text still shown goes (the HUD's teardown: their objects go with the area).
    static void DeleteAll();
    static size_t CountShown();

    // The labels hang on "Foreground" and (with the shadow) "Background".
    void OnModelLoaded() override;
    void SetObject(uint32_t a_oidObject) { m_oidObject = a_oidObject; }
    void SetFont(const char* a_pFont);
    // Full colour, 1.5 s to live.
    void SetText(const CTavString& a_sText, float a_fRed, float a_fGreen, float a_fBlue);
    void SetShadow(int32_t a_bOn);
    void OpenOnce();
    // One frame: placed over its object (when it and the module's camera are there) with the alpha
    // of the time left; the panel deletes itself once the time is up.
    int32_t Update(float a_fSeconds) override;

    // 1.0 until 0.5 s remain, then the time left x 2.
    static float AlphaFor(float a_fRemaining);

    float m_afColor[3] = {0.0f, 0.0f, 0.0f};
    uint32_t m_oidObject = kNoObject;
    CGuiLabel m_foreground;
    CGuiLabel m_background;
    float m_fTotal = 0.0f;
    float m_fRemaining = 0.0f;
    int32_t m_bShadow = 1;
    // The alpha of the last frame.
    float m_fAlpha = 1.0f;
};
