// CPanelVideoModes ("OPTIONS_VIDMODES"): the display modes the machine offers (32 bits, at least
// 800 x 600, no refresh rate from 2 to 59 Hz) and the switch to the one chosen. A mode switched to
// is written to [Display Options] of ".\qdv.ini" for the next start, by OK or by Cancel after an
// Apply. The video options panel opens it on top; the options menu's close-all calls SaveSettings.
//
// Ownership: the panel deletes itself when it closes.
#pragma once

#include <cstdint>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guilistbox.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

class CPanelVideoModes : public CPanelCentered {
public:
    static constexpr const char* kLayout = "OPTIONS_VIDMODES";

    CPanelVideoModes();

    void OnModelLoaded() override { BindControls(); }
    void OnOpened() override;
    int OnEscape() override { return OnHotKey(); }

    void BindControls();
    void FillModeList();
    void OnRowSelected(int32_t a_nRow);
    void OnApply();
    void OnOk();
    void OnCancel();
    int OnHotKey();
    void SaveSettings();

    CGuiListBox m_modeList;
    CGuiButton m_xButton;
    CGuiTextButton m_applyButton;
    CGuiTextButton m_okButton;
    CGuiTextButton m_cancelButton;
    int32_t m_nCurrentMode = -1;
    int32_t m_nSelectedMode = -1;
    int32_t m_bModeSwitched = 0;

private:
    void SwitchToSelected();
};
