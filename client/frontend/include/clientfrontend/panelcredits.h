// The credits of the two expansions: full-screen picture pages, each faded in (0.6 s), held (5 s)
// and faded out (1.6 s), pages 0, 1, 2, ... until the first whose front picture
// ("xp1Credits_f_<n>" or "xp2Credits_f_<n>", a TGA) does not exist. A click or a key skips the
// rest of a page; Escape ends the credits after the current fade.
//
//   0 next page (or 5 when its picture is missing) -> 1 fade in -> 2 hold -> 3 fade out -> 4
//   -> 0 with the next page, or 5 after Escape -> 5 gone once no movie plays
//
// Ownership: CPanelCredits owns its page and deletes itself at the end (or in Abort); the client
// application only knows it while it is open.
#pragma once

#include <cstdint>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guiskipcatcher.h"
#include "guitoolkit/panel.h"
#include "guitoolkit/panelfade.h"
#include "tavbase/tavstring.h"

class CPanelCreditPage : public CPanelFade {
public:
    static constexpr float kSkippedRemainder = 0.00001f;

    // On "credit_splash" (campaign 1) or "credit_splashxp2" (campaign 2).
    explicit CPanelCreditPage(int32_t a_nCampaign);

    // The skip: what is left of the running fade is cut short.
    void OnLeftButtonDown() override;
    int32_t IsEscaped() const { return m_bEscaped; }
    // Skips, and ends the credits after this page.
    void Escape();

    static const char* ModelOfCampaign(int32_t a_nCampaign);

    int32_t m_bSkipped = 0;
    int32_t m_bEscaped = 0;
    CGuiSkipEscapeCatcher m_catcher;

private:
    void CutFadeShort();
};

class CPanelCredits : public CPanelTop {
public:
    enum EState : int32_t { kNextPage = 0, kFadeIn, kHold, kFadeOut, kPageDone, kEnd };
    static constexpr float kFadeInSeconds = 0.6f;
    static constexpr float kHoldSeconds = 5.0f;
    static constexpr float kFadeOutSeconds = 1.6f;
    static constexpr float kSkippedFadeOutSeconds = 0.01f;
    static constexpr int32_t kFadeSkipFrames = 2;
    static constexpr uint16_t kPictureType = 3;

    // Campaign 1 or 2: the model "credit_back", on the update list, told to the client application.
    explicit CPanelCredits(int32_t a_nCampaign);
    // Deletes a page still up, runs the finish action, shows the pointer, and the application
    // forgets the panel.
    ~CPanelCredits() override;

    int32_t Update(float a_fSeconds) override;
    // Leaves the update list and deletes the page and the panel.
    void Abort();

    template <class T>
    void SetFinishAction(T* a_pTarget, void (T::*a_pFunction)())
    {
        m_finish.Set(a_pTarget, a_pFunction);
    }

    // The page's front and side pictures: "xp1Credits_f_<n>" / "xp1Credits_s_<n>" (campaign 1) or
    // the "xp2" pair.
    static CTavString FrontPicture(int32_t a_nCampaign, int32_t a_nPage);
    static CTavString SidePicture(int32_t a_nCampaign, int32_t a_nPage);

    CGuiCallback<void()> m_finish;
    int32_t m_nState = kNextPage;
    CPanelCreditPage* m_pPage = nullptr;
    int32_t m_nPage = 0;
    int32_t m_nCampaign = 1;

private:
    void DeletePage();
};
