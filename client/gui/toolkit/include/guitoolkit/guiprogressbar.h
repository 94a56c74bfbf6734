// CGuiProgressBar: a model posed by a percentage (the party bar's hit-point bars, the load screen,
// timed events). The model's animation (by default "percentage") shows p percent frozen at p / 30
// seconds, so 100 % is the pose 3.33; a direction arrow uses the animation "angle" the same way.
#pragma once

#include <string>

#include "guitoolkit/guiobject.h"

class CGuiProgressBar : public CGuiObject {
public:
    static constexpr const char* kPercentageAnimation = "percentage";
    static constexpr const char* kAngleAnimation = "angle";

    // Clamped to 0 .. 100 (a value that is no number shows 0), stored and shown.
    void SetPercentage(float a_fPercent);
    // The same, and the animation (null: "percentage") becomes the bar's from now on.
    void SetPercentageOf(float a_fPercent, const char* a_pAnimation);
    // Stored and shown as the pose a / 30 of "angle".
    void SetAngle(float a_fAngle);

    float m_fPercentage = 0.0f;
    std::string m_sAnimation = kPercentageAnimation;
    float m_fAngle = 0.0f;
};
