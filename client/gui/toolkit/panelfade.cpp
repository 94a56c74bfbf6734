/*
 * Two fades driven by Update: one moves the opacity of a model between two values, the other moves
 * a full-screen picture to or from black. Both count m_fRemaining down and derive the value from
 * its share of m_fDuration, with a negative m_fRemaining meaning that no fade runs. CPanelFade is
 * started by a single call and reports its end through a callback; CPanelScreenFade takes its time
 * from SetSpeed and its direction from StartFade.
 */
#include "guitoolkit/panelfade.h"

#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/safepointer.h"

// ---------------------------------------------------------------------------------------------
// CPanelFade

CPanelFade::CPanelFade(const char* a_pModelName)
{
    if (a_pModelName != nullptr) {
        LoadModel(a_pModelName);
    }
    // The Overlay belongs to the manager, so the panel does not own its layer.
    if (CGuiMan* l_pGui = GetGuiMan()) {
        SetLayer(l_pGui->GetOverlay());
    }
}

void CPanelFade::ApplyAlpha(float a_fAlpha)
{
    if (m_pModel != nullptr) {
        m_pModel->SetColorShift(1.0f, 1.0f, 1.0f, a_fAlpha, 1);
    }
    m_fAlpha = a_fAlpha;
}

void CPanelFade::Start(float a_fFrom, float a_fTo, float a_fSeconds)
{
    m_fFromAlpha = a_fFrom;
    m_fToAlpha = a_fTo;
    m_fDuration = a_fSeconds;
    m_fRemaining = a_fSeconds;
    // Set before Open, so that the panel does not come into view with the opacity of an earlier
    // fade.
    ApplyAlpha(a_fFrom);
    if (!IsOpen()) {
        Open();
    }
    // Out of the Overlay and in again: the pointer is drawn after the fade's model.
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->HideMousePointer();
        l_pGui->ShowMousePointer();
    }
}

int32_t CPanelFade::Update(float a_fSeconds)
{
    if (m_fRemaining < 0.0f) {
        return 0;
    }
    // Skipped frames use up none of the fade's time.
    if (m_nSkipFrames > 0) {
        --m_nSkipFrames;
        return 0;
    }
    m_fRemaining -= a_fSeconds;
    // Reaching the end exactly ends the fade too: a fade of no length (or one that frames of no
    // time hold at 0) would otherwise divide 0 by 0 or never end.
    if (m_fRemaining > 0.0f && m_fDuration > 0.0f) {
        // The share falls from 1 to 0: from 0 to 1 over 2 s with 0.5 s left gives 1 + 0.25 * (0 -
        // 1) = 0.75.
        ApplyAlpha(m_fToAlpha + m_fRemaining / m_fDuration * (m_fFromAlpha - m_fToAlpha));
        return 1;
    }
    // Marks the fade as over before the callback runs, so the end is reported once and a Start
    // made by the callback keeps its new time.
    if (m_fRemaining >= 0.0f) {
        m_fRemaining = -1.0f;
    }
    ApplyAlpha(m_fToAlpha);
    const bool l_bDelete = m_bDeleteWhenDone != 0;
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    // A copy, since the callback may delete the panel that holds the original.
    const CGuiCallback<void()> l_done = m_fadeDone;
    l_done();
    if (l_alive.Get() == nullptr) {
        return 0;
    }
    if (l_bDelete) {
        delete this;
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// CPanelScreenFade

float CPanelScreenFade::SecondsOfSpeed(float a_fSpeed)
{
    // Exact comparisons: a speed must be the same float literal to match, and any other value
    // takes 1 second.
    if (a_fSpeed == 0.003f) {
        return 3.0f;
    }
    if (a_fSpeed == 0.005f) {
        return 2.0f;
    }
    if (a_fSpeed == 0.01f) {
        return 1.5f;
    }
    if (a_fSpeed == 0.017f) {
        return 1.0f;
    }
    if (a_fSpeed == 0.25f) {
        return 0.5f;
    }
    return 1.0f;
}

CPanelScreenFade::CPanelScreenFade()
{
    LoadModel("pnl_loadscreen");
}

void CPanelScreenFade::SetSpeed(float a_fSpeed)
{
    m_fDuration = SecondsOfSpeed(a_fSpeed);
    // StartFade does not set the time, and a finished or stopped fade leaves -1 here, so SetSpeed
    // has to come before each new fade.
    m_fRemaining = m_fDuration;
}

void CPanelScreenFade::ApplyBlackness()
{
    if (m_pModel != nullptr) {
        m_pModel->SetColorShift(0.0f, 0.0f, 0.0f, m_fBlackness, 1);
    }
}

void CPanelScreenFade::StartFade(int a_bFadeOut)
{
    m_bFadeOut = a_bFadeOut != 0 ? 1 : 0;
    m_bFading = 1;
    // Fading out means that the black goes: it starts at 1 and falls to 0. The other direction
    // starts clear and ends black.
    m_fBlackness = m_bFadeOut != 0 ? 1.0f : 0.0f;
    ApplyBlackness();
    if (!IsOpen()) {
        Open();
    }
}

void CPanelScreenFade::ShowBlack()
{
    m_fBlackness = 1.0f;
    ApplyBlackness();
    if (!IsOpen()) {
        Open();
    }
}

void CPanelScreenFade::StopFade()
{
    m_bFading = 0;
    m_fRemaining = -1.0f;
    Close(0);
}

int32_t CPanelScreenFade::Update(float a_fSeconds)
{
    if (m_bFading == 0 || m_fRemaining < 0.0f) {
        return 0;
    }
    m_fRemaining -= a_fSeconds;
    const bool l_bRunning = m_fRemaining > 0.0f && m_fDuration > 0.0f;
    if (m_bFadeOut != 0) {
        if (l_bRunning) {
            // With a duration of 1.5 s and 0.6 s left this gives 0.4; the other direction gives
            // 0.6.
            m_fBlackness = m_fRemaining / m_fDuration;
        } else {
            m_bFading = 0;
            m_fRemaining = -1.0f;
            m_fBlackness = 0.0f;
            ApplyBlackness();
            // The close may delete the panel, so nothing of it is touched afterwards.
            Close(0);
            return 0;
        }
    } else if (l_bRunning) {
        m_fBlackness = 1.0f - m_fRemaining / m_fDuration;
    } else {
        m_bFading = 0;
        m_fRemaining = -1.0f;
        // The panel stays open and black here, until StopFade or a fade out takes it away.
        m_fBlackness = 1.0f;
    }
    ApplyBlackness();
    return 0;
}

void CPanelScreenFade::Reposition()
{
    CGuiMan* l_pGui = GetGuiMan();
    const int32_t l_nWidth = l_pGui != nullptr ? l_pGui->m_nScreenWidth : 800;
    const int32_t l_nHeight = l_pGui != nullptr ? l_pGui->m_nScreenHeight : 600;
    SetScreenPosition(l_nWidth / 2, l_nHeight / 2);
}
