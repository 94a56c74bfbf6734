// Fade panels: full-screen models whose opacity runs from one value to another over a time.
// CPanelFade fades any model (splash and legal screens, credits, a lightning flash) and reports the
// end; CPanelScreenFade is the in-game fade to and from black that the server orders, on the model
// "pnl_loadscreen" with five fixed speeds.
//
// A fade of no length, or a frame of no time at the end of one, ends the fade at its last value:
// nothing divides by the fade's length once none is left.
#pragma once

#include <cstdint>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/panel.h"

class CPanelFade : public CPanel {
public:
    // The panel shows the named GUI model (none for null), drawn in the GUI manager's Overlay.
    explicit CPanelFade(const char* a_pModelName = nullptr);

    // Starts (or restarts) a fade: the model takes the first opacity at once, the panel opens, and
    // the pointer is put back over the fade.
    void Start(float a_fFrom, float a_fTo, float a_fSeconds);
    bool IsOver() const { return m_fRemaining < 0.0f; }
    void SetDeleteWhenDone() { m_bDeleteWhenDone = 1; }
    template <class T>
    void SetFadeDoneCallback(T* a_pTarget, void (T::*a_pFunction)())
    {
        m_fadeDone.Set(a_pTarget, a_pFunction);
    }

    // One step of the running fade: 1 while it ran this frame, 0 when nothing ran (or the panel
    // deleted itself at the end). The panel stays in the update list.
    int32_t Update(float a_fSeconds) override;

    CGuiCallback<void()> m_fadeDone;
    // Update calls skipped before the fade starts to run.
    int32_t m_nSkipFrames = 0;
    float m_fFromAlpha = 0.0f;
    float m_fToAlpha = 0.0f;
    float m_fDuration = 0.0f;
    // Below 0: no fade runs.
    float m_fRemaining = -1.0f;
    int32_t m_bDeleteWhenDone = 0;
    float m_fAlpha = 1.0f;

private:
    void ApplyAlpha(float a_fAlpha);
};

class CPanelScreenFade : public CPanel {
public:
    // The speeds the server sends and the seconds they stand for; the speeds are compared exactly.
    static float SecondsOfSpeed(float a_fSpeed);

    // Closed, no fade, the model "pnl_loadscreen".
    CPanelScreenFade();

    // The length of the next fade (and the time left of it).
    void SetSpeed(float a_fSpeed);
    // A fade-out runs from black to clear and closes the panel at its end; a fade-in runs to black
    // and leaves the panel open and black. Set the speed first: a fade with no time left set does
    // not run.
    void StartFade(int a_bFadeOut);
    // Black at once, without a fade.
    void ShowBlack();
    void StopFade();

    // Always 0: the panel stays in the update list while it is open.
    int32_t Update(float a_fSeconds) override;
    // Centred on the screen.
    void Reposition() override;

    int32_t m_bFadeOut = 0;
    int32_t m_bFading = 0;
    float m_fBlackness = 0.0f;
    float m_fRemaining = -1.0f;
    float m_fDuration = 0.0f;

private:
    void ApplyBlackness();
};
