/*
 * Runs the control options panel: camera mode, dialog zoom, zoom and turn speed, and camera
 * turning at the screen edge. The handlers write changes into the live CQDClientOptions at once,
 * so OK has just the player ini left to write. Cancel works by two routes: the speeds come from
 * the values Refresh kept, the rest is read again from the ini, which still holds the state before
 * the edits. The key panel opens as a sub-panel held in m_keys, and this panel hides until its
 * done callback arrives.
 */
#include "clientpanels/paneloptionscontrols.h"

#include <cmath>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientpanels/optionsini.h"
#include "clientpanels/paneloptionskeys.h"

namespace paneloptionscontrols_cpp {

constexpr const char* kSection = "Control Options";
// In the order of the camera modes: the index of a tag is the value given to SetCameraMode and
// stored in the ini.
constexpr const char* kCameraTags[3] = {"ChaseCheckBox", "BGCheckBox", "StiffCheckBox"};

using options_ini::Options;

// A speed of the options as the whole number the panel keeps (1..9).
int32_t WholeSpeed(float a_fSpeed)
{
    // Written as a negated comparison so that NaN also gives 1; converting NaN to an integer would
    // be undefined.
    if (!(a_fSpeed >= 1.0f)) {
        return 1;
    }
    // The fraction is dropped: 3.7 gives 3 and 8.9 gives 8. Testing the upper limit first keeps
    // huge values away from the cast.
    return a_fSpeed >= 9.0f ? 9 : static_cast<int32_t>(a_fSpeed);
}

}  // namespace paneloptionscontrols_cpp

CPanelOptionsControls::CPanelOptionsControls()
{
    SetLayoutResRef(CResRef(kLayout));
    SetDeleteOnClose();
}

// The key panel reports back through m_done. Clearing it here, before the members are destroyed,
// keeps OnKeysClosed from running on a panel that is going away.
CPanelOptionsControls::~CPanelOptionsControls()
{
    if (CPanelOptionsKeys* l_pKeys = m_keys.get()) {
        l_pKeys->m_done.Clear();
    }
}

void CPanelOptionsControls::BindControls()
{
    using namespace paneloptionscontrols_cpp;
    // Refresh tests this flag so that binding happens once; a second pass would add the camera
    // boxes to m_cameraTabs again.
    m_bBound = 1;
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelOptionsControls::OnOk);
    m_xButton.BindByTag(this, "XButton");
    m_xButton.SetClickCallback(this, &CPanelOptionsControls::OnCancel);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelOptionsControls::OnCancel);
    m_keysButton.BindByTag(this, "KeyButton");
    m_keysButton.SetClickCallback(this, &CPanelOptionsControls::OnKeysClicked);
    for (int32_t i = 0; i < 3; ++i) {
        m_aCameraBoxes[i].BindByTag(this, kCameraTags[i]);
        m_cameraTabs.Add(&m_aCameraBoxes[i]);
    }
    m_cameraTabs.SetSelectionCallback(this, &CPanelOptionsControls::OnCameraModeSelected);
    m_dialogZoomBox.BindByTag(this, "DialogZoomBox");
    m_dialogZoomBox.SetToggledCallback(this, &CPanelOptionsControls::OnDialogZoomToggled);
    m_zoomSpeedSlider.BindByTag(this, "ZoomSpeed");
    m_zoomSpeedSlider.SetRange(kSpeedSteps);
    m_zoomSpeedSlider.SetPositionCallback(this, &CPanelOptionsControls::OnZoomSpeedChanged);
    m_zoomSpeedSlider.SetDraggingCallback(this, &CPanelOptionsControls::OnZoomSpeedChanged);
    m_turnSpeedSlider.BindByTag(this, "TurnSpeed");
    m_turnSpeedSlider.SetRange(kSpeedSteps);
    m_turnSpeedSlider.SetPositionCallback(this, &CPanelOptionsControls::OnTurnSpeedChanged);
    m_turnSpeedSlider.SetDraggingCallback(this, &CPanelOptionsControls::OnTurnSpeedChanged);
    m_screenEdgeBox.BindByTag(this, "ScreenEdgeCam");
    m_screenEdgeBox.SetToggledCallback(this, &CPanelOptionsControls::OnScreenEdgeToggled);
}

void CPanelOptionsControls::Refresh()
{
    using namespace options_ini;
    using namespace paneloptionscontrols_cpp;
    CPanelCentered::Refresh();
    if (m_bBound == 0) {
        BindControls();
    }
    CQDClientOptions* l_pOptions = Options();
    // The controls are bound by now, but without options there is nothing to show and the kept
    // speeds stay as they are.
    if (l_pOptions == nullptr) {
        return;
    }
    m_cameraTabs.Select(l_pOptions->m_nCameraMode);
    int32_t l_nZoom = 0;
    // Dialog zoom is taken from the ini and the live option is brought into line with it; a
    // missing key means on.
    if (ReadInt(kPlayerIni, kSection, "EnableDialogZoom", l_nZoom) != 0) {
        l_pOptions->m_bDialogZoom = l_nZoom != 0 ? 1 : 0;
    } else {
        l_pOptions->m_bDialogZoom = 1;
    }
    m_dialogZoomBox.SetChecked(l_pOptions->m_bDialogZoom);
    // Kept as whole numbers to match the slider's steps: a speed of 3.7 is kept as 3, and Cancel
    // then sets 3.0.
    m_nKeptTurnSpeed = WholeSpeed(l_pOptions->m_fCameraTurnSpeed);
    m_nKeptZoomSpeed = WholeSpeed(l_pOptions->m_fZoomSpeed);
    // Speed 4 sits at position 3; the handlers and SaveSettings add the one back.
    m_turnSpeedSlider.SetPosition(m_nKeptTurnSpeed - 1, 0);
    m_zoomSpeedSlider.SetPosition(m_nKeptZoomSpeed - 1, 0);
    m_screenEdgeBox.SetChecked(l_pOptions->m_bScreenEdgeCameraTurn != 0 ? 1 : 0);
}

void CPanelOptionsControls::SaveSettings()
{
    using namespace options_ini;
    using paneloptionscontrols_cpp::kSection;
    // With no box selected the index is negative and mode 1 is stored, the same fallback
    // RevertSettings uses.
    WriteInt(kPlayerIni, kSection, "CameraMode", m_cameraTabs.m_nSelected >= 0 ? m_cameraTabs.m_nSelected : 1);
    WriteInt(kPlayerIni, kSection, "EnableDialogZoom", m_dialogZoomBox.IsChecked());
    WriteFixed(kPlayerIni, kSection, "CameraTurnSpeed", m_turnSpeedSlider.m_nPosition + 1.0, 6);
    WriteFixed(kPlayerIni, kSection, "Zoom Speed", m_zoomSpeedSlider.m_nPosition + 1.0, 6);
    WriteInt(kPlayerIni, kSection, "Enable ScreenEdgeCameraTurn", m_screenEdgeBox.IsChecked());
}

void CPanelOptionsControls::RevertSettings()
{
    using namespace options_ini;
    using paneloptionscontrols_cpp::kSection;
    CQDClientOptions* l_pOptions = paneloptionscontrols_cpp::Options();
    if (l_pOptions == nullptr) {
        return;
    }
    l_pOptions->m_fCameraTurnSpeed = static_cast<float>(m_nKeptTurnSpeed);
    l_pOptions->m_fZoomSpeed = static_cast<float>(m_nKeptZoomSpeed);
    int32_t l_nValue = 0;
    // The value counts only if ReadInt succeeded. A missing or out-of-range mode, such as 7,
    // becomes 1 and is also written back, so the ini ends up with a valid one.
    if (ReadInt(kPlayerIni, kSection, "CameraMode", l_nValue) != 0 && l_nValue >= 0 && l_nValue <= 2) {
        l_pOptions->SetCameraMode(static_cast<uint8_t>(l_nValue));
    } else {
        l_pOptions->SetCameraMode(1);
        WriteInt(kPlayerIni, kSection, "CameraMode", 1);
    }
    if (ReadInt(kPlayerIni, kSection, "EnableDialogZoom", l_nValue) != 0) {
        l_pOptions->m_bDialogZoom = l_nValue != 0 ? 1 : 0;
        m_dialogZoomBox.SetChecked(l_pOptions->m_bDialogZoom);
    } else {
        l_pOptions->m_bDialogZoom = 1;
    }
    if (ReadInt(kPlayerIni, kSection, "Enable ScreenEdgeCameraTurn", l_nValue) != 0) {
        l_pOptions->m_bScreenEdgeCameraTurn = l_nValue != 0 ? 1 : 0;
    } else {
        l_pOptions->m_bScreenEdgeCameraTurn = 1;
        WriteInt(kPlayerIni, kSection, "Enable ScreenEdgeCameraTurn", 1);
    }
}

void CPanelOptionsControls::OnOk()
{
    SaveSettings();
    CloseOnTop(0);
}

void CPanelOptionsControls::OnCancel()
{
    RevertSettings();
    CloseOnTop(0);
}

int CPanelOptionsControls::OnHotKey()
{
    OnCancel();
    return 1;
}

int CPanelOptionsControls::OnCameraModeSelected(int32_t a_nIndex)
{
    CQDClientOptions* l_pOptions = paneloptionscontrols_cpp::Options();
    // The range check has to come before the cast, since -1 would turn into 255.
    if (l_pOptions != nullptr && a_nIndex >= 0 && a_nIndex <= 2) {
        l_pOptions->SetCameraMode(static_cast<uint8_t>(a_nIndex));
    }
    return 1;
}

void CPanelOptionsControls::OnDialogZoomToggled(int32_t a_bChecked)
{
    if (CQDClientOptions* l_pOptions = paneloptionscontrols_cpp::Options()) {
        l_pOptions->m_bDialogZoom = a_bChecked != 0 ? 1 : 0;
    }
}

void CPanelOptionsControls::OnZoomSpeedChanged(int32_t a_nPosition)
{
    if (CQDClientOptions* l_pOptions = paneloptionscontrols_cpp::Options()) {
        l_pOptions->m_fZoomSpeed = static_cast<float>(a_nPosition) + 1.0f;
    }
}

void CPanelOptionsControls::OnTurnSpeedChanged(int32_t a_nPosition)
{
    if (CQDClientOptions* l_pOptions = paneloptionscontrols_cpp::Options()) {
        l_pOptions->m_fCameraTurnSpeed = static_cast<float>(a_nPosition) + 1.0f;
    }
}

void CPanelOptionsControls::OnScreenEdgeToggled(int32_t a_bChecked)
{
    if (CQDClientOptions* l_pOptions = paneloptionscontrols_cpp::Options()) {
        l_pOptions->m_bScreenEdgeCameraTurn = a_bChecked != 0 ? 1 : 0;
    }
}

void CPanelOptionsControls::OnKeysClicked()
{
    // While a key panel is held, further clicks do nothing; a second panel would push the first
    // out of m_keys.
    if (m_keys.get() != nullptr) {
        return;
    }
    auto* l_pKeys = new CPanelOptionsKeys();
    m_keys.reset(l_pKeys);
    l_pKeys->Open();
    l_pKeys->SetDoneCallback(this, &CPanelOptionsControls::OnKeysClosed);
    // The done callback is registered before hiding, because OnKeysClosed is what brings this
    // panel back.
    Hide();
}

void CPanelOptionsControls::OnKeysClosed(uint32_t a_nResult)
{
    // On shutdown the panel stays hidden instead of returning to the screen.
    if (a_nResult != kResultShutdown) {
        Unhide();
    }
}
