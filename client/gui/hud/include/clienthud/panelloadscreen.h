// CPanelLoadScreen: the full-screen picture with a progress bar, title, description and a random
// hint that the client shows while it saves, loads or enters an area ("LOAD_SCREEN"). It fades
// over the fade panel; while it waits for the player's creature (entering an area) it holds.
// The GUI's update runs the fade; the client's loading frames, which do not update the GUI, step
// the same fade themselves (RunFade). A screen that closes itself (state 2) closes when its fade
// ends.
#pragma once

#include <cstdint>

#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiprogressbar.h"
#include "guitoolkit/panelfade.h"
#include "tavbase/tavstring.h"

class C2DA;

class CPanelLoadScreen : public CPanelFade {
public:
    // The bar, the labels and the layout "LOAD_SCREEN"; the picture is the client's choice.
    CPanelLoadScreen(int32_t a_nKind, const CTavString& a_sPicture);
    ~CPanelLoadScreen() override;

    // The layout's objects: "LoadBar" (its model out of view until the load shows progress),
    // "TitleLabel", "DescLabel" and "TipLabel".
    void OnModelLoaded() override;
    // While the screen waits for the player's creature nothing runs; once it is there the bar goes,
    // the panel lets its model go and the pointer shows. Then the fade, with the labels following
    // its opacity.
    int32_t Update(float a_fSeconds) override;
    // The labels take white at the fade's opacity.
    void OnOpened() override;

    // The panel's picture "gui_replace01" shows the image, filed under "loadscreens".
    void SetPicture(const CTavString& a_sImage);
    // A random hint of the module's campaign (or of every campaign) from "LoadHints" becomes the
    // tip; up to ten tries a row, after which the tip stays as it was.
    void ChooseHint();
    // The same over a given table and campaign.
    void ChooseHintFrom(const C2DA* a_pHints, int32_t a_nCampaign);

    CGuiProgressBar m_loadBar;
    CGuiLabel m_titleLabel;
    CGuiLabel m_descLabel;
    CGuiLabel m_tipLabel;

    // Colour and alpha of the title, description and tip texts.
    void SetTextColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha)
    {
        m_afTextColor[0] = a_fRed;
        m_afTextColor[1] = a_fGreen;
        m_afTextColor[2] = a_fBlue;
        m_afTextColor[3] = a_fAlpha;
        for (CGuiLabel* l_pLabel : {&m_titleLabel, &m_descLabel, &m_tipLabel}) {
            l_pLabel->m_text.SetColor(a_fRed, a_fGreen, a_fBlue, a_fAlpha);
        }
    }

    // Starts the panel's fade; the title, description and tip take white at the fade's first alpha.
    void StartFade(float a_fFrom, float a_fTo, float a_fSeconds)
    {
        Start(a_fFrom, a_fTo, a_fSeconds);
        SetTextColor(1.0f, 1.0f, 1.0f, a_fFrom);
    }
    // The fade step alone, without waiting for the player: what the loading frames run while the
    // GUI does not update. Answers as CPanelFade::Update (0 also when the screen closed).
    int32_t RunFade(float a_fSeconds) { return CPanelFade::Update(a_fSeconds); }
    // Stops a running fade where it stands.
    void StopFade() { m_fRemaining = -1.0f; }
    // The end of the fade: a screen in state 2 that closes when faded closes (result 0).
    void OnFadeDone();

    int32_t m_nKind;
    CTavString m_sPicture;
    CTavString m_sTitle;
    CTavString m_sDescription;
    CTavString m_sTip;
    float m_afTextColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_bStartMovie = 0;
    // 2 once the panel has closed itself after a failed load.
    int32_t m_nState = 0;
    int32_t m_bWaitsForPlayer = 0;
    // The bar of the load's progress, in percent.
    float m_fProgressPercent = 0.0f;
    // Whether the panel closes itself once its fade is over; a save under the load holds it open.
    int32_t m_bClosesWhenFaded = 1;
};
