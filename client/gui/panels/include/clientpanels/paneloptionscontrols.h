// CPanelOptionsControls ("OPTIONS_CONTROLS"): the camera mode, the zoom into conversations, the
// turn and zoom speeds and screen-edge turning, acting on the client options at once; OK writes
// [Control Options] of ".\qdvplayer.ini", Cancel puts the speeds back and reads the rest from the
// file again. Its key button opens the key mapping panel.
//
// Ownership: the panel deletes itself when it closes; the key mapping panel it opened deletes
// itself too and is only looked at while alive.
#pragma once

#include <cstdint>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guislider.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "guitoolkit/panelmessage.h"

class CPanelOptionsKeys;

class CPanelOptionsControls : public CPanelCentered {
public:
    static constexpr const char* kLayout = "OPTIONS_CONTROLS";
    static constexpr int32_t kSpeedSteps = 9;

    CPanelOptionsControls();
    ~CPanelOptionsControls() override;

    void OnModelLoaded() override { BindControls(); }
    void Refresh() override;
    int OnEscape() override { return OnHotKey(); }

    void BindControls();
    void SaveSettings();
    void RevertSettings();
    void OnOk();
    void OnCancel();
    int OnHotKey();
    int OnCameraModeSelected(int32_t a_nIndex);
    void OnDialogZoomToggled(int32_t a_bChecked);
    void OnZoomSpeedChanged(int32_t a_nPosition);
    void OnTurnSpeedChanged(int32_t a_nPosition);
    void OnScreenEdgeToggled(int32_t a_bChecked);
    void OnKeysClicked();
    void OnKeysClosed(uint32_t a_nResult);

    CPanelOptionsKeys* GetKeysPanel() const { return m_keys.get(); }

    CGuiLayoutTextButton m_okButton;
    CGuiButton m_xButton;
    CGuiLayoutTextButton m_cancelButton;
    CGuiLayoutTextButton m_keysButton;
    CGuiCheckBox m_aCameraBoxes[3];
    CGuiTabGroup m_cameraTabs;
    CGuiCheckBox m_dialogZoomBox;
    CGuiSlider m_zoomSpeedSlider;
    CGuiSlider m_turnSpeedSlider;
    CGuiCheckBox m_screenEdgeBox;
    // The speeds found at the last refresh, whole numbers.
    int32_t m_nKeptTurnSpeed = 1;
    int32_t m_nKeptZoomSpeed = 1;

private:
    int32_t m_bBound = 0;
    CPanelHandle<CPanelOptionsKeys> m_keys;
};
