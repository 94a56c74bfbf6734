// CPanelTimedEvent: the bar the server starts for an action that takes a while (a lock picked, a
// trap set): model "PNL_PLRTIMEDEVNT" in the HUD's "InGame" layer, a caption, a progress bar that
// fills over the duration, and a cancel button that asks the server to stop the action. The bar
// fills from the frames' elapsed seconds; once full it leaves the update list and stays full until
// the HUD removes it.
//
// Ownership: the HUD's timedEvent member owns the panel; the controls are embedded.
#pragma once

#include <cstdint>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiprogressbar.h"
#include "guitoolkit/panel.h"

class CPanelTimedEvent : public CPanel {
public:
    // The shortest duration the bar fills over, in seconds.
    static constexpr float kShortestSeconds = 1.0f;

    CPanelTimedEvent();
    ~CPanelTimedEvent() override;

    // The cancel button on "CancelButton", the bar on "Status", the caption between "text0" and
    // "text1", centred.
    void OnModelLoaded() override;
    // Elapsed seconds of the frame; kUpdateStop once the duration is over.
    int32_t Update(float a_fSeconds) override;
    // At the centre of the screen, in front (depth -1).
    void Reposition() override;

    // The caption's talk-table text.
    void SetCaption(int32_t a_nStrRef);
    // Sends the cancel order (Input 34); nothing without a connection.
    void OnCancel();

    CGuiButton m_cancelButton;
    CGuiProgressBar m_progressBar;
    CGuiLabel m_caption;
    float m_fTotal = 0.0f;
    float m_fElapsed = 0.0f;
    int32_t m_nCaptionStrRef = -1;
};
