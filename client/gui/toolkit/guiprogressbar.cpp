/*
 * Shows a percentage or an angle by posing an animation of the bar's model at the value divided by
 * 30.
 */
#include "guitoolkit/guiprogressbar.h"

#include <algorithm>

// A value of 75 poses the animation at 2.5; 250 is cut to 100 and gives about 3.33.
void CGuiProgressBar::SetPercentage(float a_fPercent)
{
    // NaN fails every comparison: it is taken as nothing done.
    m_fPercentage = a_fPercent >= 0.0f ? std::min(a_fPercent, 100.0f) : 0.0f;
    SetAnimationFraction(m_sAnimation.c_str(), m_fPercentage / 30.0f);
}

void CGuiProgressBar::SetPercentageOf(float a_fPercent, const char* a_pAnimation)
{
    m_sAnimation = a_pAnimation != nullptr ? a_pAnimation : kPercentageAnimation;
    SetPercentage(a_fPercent);
}

void CGuiProgressBar::SetAngle(float a_fAngle)
{
    m_fAngle = a_fAngle;
    SetAnimationFraction(kAngleAnimation, a_fAngle / 30.0f);
}
