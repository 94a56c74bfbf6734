/*
 * Runs the feedback options panel: names on mouseover, speech bubbles, targeting feedback,
 * floating text and tooltip delay. m_bLive decides whether mouseover names and bubbles are read
 * from and applied to the running client or just pass through the player ini; the other settings
 * take effect in both cases. OK saves the controls and Cancel restores by reading the ini again,
 * so edits must not reach the ini before OK. The tooltip delay lives in CGuiMan in microseconds,
 * and PositionDelay and DelayPosition convert between it and the slider.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientpanels/optionsini.h"
#include "clientpanels/paneloptionsgame.h"
#include "clientpanels/panelspeechbubble.h"
#include "guitoolkit/guiman.h"
#include "tavbase/tlktable.h"

namespace paneloptionsfeedback_cpp {

constexpr const char* kSection = "Game Options";
// Tag order fixes the stored value: BubblesOff is 0, BubblesTextOnly 1, BubblesFull 2. The
// targeting tags below work the same way.
constexpr const char* kBubbleTags[3] = {"BubblesOff", "BubblesTextOnly", "BubblesFull"};
constexpr const char* kTargetingTags[3] = {"FeedbackNever", "FeedbackPause", "FeedbackAlways"};

using options_ini::Options;

// A 0..2 setting of the file: its value, or the default when missing or out of range.
int32_t ReadMode(const char* a_pKey, int32_t a_nDefault)
{
    int32_t l_nValue = 0;
    if (options_ini::ReadInt(options_ini::kPlayerIni, kSection, a_pKey, l_nValue) == 0 || l_nValue < 0 || l_nValue > 2) {
        return a_nDefault;
    }
    return l_nValue;
}

int32_t ReadFlag(const char* a_pKey)
{
    int32_t l_nValue = 0;
    // The || binds tighter than the ?:, so the whole test picks the result: a missing key or any
    // nonzero number gives 1, a stored 0 gives 0.
    return options_ini::ReadInt(options_ini::kPlayerIni, kSection, a_pKey, l_nValue) == 0 || l_nValue != 0 ? 1 : 0;
}

}  // namespace paneloptionsfeedback_cpp

CPanelOptionsFeedback::CPanelOptionsFeedback(int32_t a_bLive) : m_bLive(a_bLive)
{
    SetLayoutResRef(CResRef(kLayout));
    SetDeleteOnClose();
}

int32_t CPanelOptionsFeedback::PositionDelay(int32_t a_nPosition)
{
    // One step is 0.3 seconds: position 1 gives 300000 microseconds, position 2 gives 600000.
    // Position 0 stands for the default delay, and positions past the end count as the last one.
    return a_nPosition <= 0 ? kDefaultTooltipDelay : 3 * std::min(a_nPosition, kTooltipSteps - 1) * 100000;
}

int32_t CPanelOptionsFeedback::DelayPosition(int32_t a_nDelay)
{
    if (a_nDelay <= 0) {
        return 0;
    }
    // Rounds to the nearest step: 400000 / 3 is 133333, times 0.00001 is about 1.33, which gives
    // position 1.
    return static_cast<int32_t>(std::lround(static_cast<double>(a_nDelay / 3) * 0.00001));
}

void CPanelOptionsFeedback::BindControls()
{
    using namespace paneloptionsfeedback_cpp;
    // Set so that Refresh does not bind twice, which would add the boxes to both tab groups again.
    m_bBound = 1;
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelOptionsFeedback::OnOk);
    m_xButton.BindByTag(this, "XButton");
    m_xButton.SetClickCallback(this, &CPanelOptionsFeedback::OnCancel);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelOptionsFeedback::OnCancel);
    m_mouseoverBox.BindByTag(this, "MouseoverBox");
    m_mouseoverBox.SetToggledCallback(this, &CPanelOptionsFeedback::OnMouseoverToggled);
    for (int32_t i = 0; i < 3; ++i) {
        m_aBubbleBoxes[i].BindByTag(this, kBubbleTags[i]);
        m_bubbleTabs.Add(&m_aBubbleBoxes[i]);
        m_aTargetingBoxes[i].BindByTag(this, kTargetingTags[i]);
        m_targetingTabs.Add(&m_aTargetingBoxes[i]);
    }
    m_bubbleTabs.SetSelectionCallback(this, &CPanelOptionsFeedback::OnBubblesChanged);
    m_targetingTabs.SetSelectionCallback(this, &CPanelOptionsFeedback::OnTargetingChanged);
    m_floatyTextBox.BindByTag(this, "FloatyText");
    m_floatyTextBox.SetToggledCallback(this, &CPanelOptionsFeedback::OnFloatyTextToggled);
    m_tooltipSlider.BindByTag(this, "TooltipSlider");
    m_tooltipSlider.SetRange(kTooltipSteps);
    m_tooltipSlider.SetPositionCallback(this, &CPanelOptionsFeedback::OnTooltipSliderChanged);
    m_tooltipSlider.SetDraggingCallback(this, &CPanelOptionsFeedback::OnTooltipSliderChanged);
    m_tooltipLabel.BindByTag(this, "ToolTipValue");
}

void CPanelOptionsFeedback::Refresh()
{
    using namespace paneloptionsfeedback_cpp;
    CPanelCentered::Refresh();
    if (m_bBound == 0) {
        BindControls();
    }
    // Read from the ini whether live or not. The default of 2 has to match the one in
    // RevertSettings, or Cancel would set a mode the panel had not shown.
    m_targetingTabs.Select(ReadMode("TargetingFeedbackMode", 2));
    if (m_bLive != 0) {
        const CQDClientApp* l_pApp = GetQDClientApp();
        // With no client app the box is checked, as ReadFlag does for a missing key.
        m_mouseoverBox.SetChecked(l_pApp != nullptr ? l_pApp->GetShowNamesOnSelection() : 1);
        m_bubbleTabs.Select(CPanelSpeechBubble::GetMode());
    } else {
        m_mouseoverBox.SetChecked(ReadFlag("MouseoverFeedback"));
        m_bubbleTabs.Select(ReadMode("TextBubbleMode", 1));
    }
    const CGuiMan* l_pGui = GetGuiMan();
    m_tooltipSlider.SetPosition(DelayPosition(l_pGui != nullptr ? l_pGui->m_nTooltipDelay : kDefaultTooltipDelay), 0);
    // The label shows the actual delay and not the slider's step: 400000 sits at position 1 but
    // reads 0.4.
    UpdateTooltipLabel();
    const CQDClientOptions* l_pOptions = Options();
    m_floatyTextBox.SetChecked(l_pOptions != nullptr ? l_pOptions->m_bFloatingTextFeedback : 1);
}

void CPanelOptionsFeedback::SetTooltipDelay(int32_t a_nDelay)
{
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->m_nTooltipDelay = a_nDelay;
        // The countdown is set too, so that it does not go on with a value from the old delay.
        l_pGui->m_nTooltipCountdown = a_nDelay;
    }
}

void CPanelOptionsFeedback::UpdateTooltipLabel()
{
    const CGuiMan* l_pGui = GetGuiMan();
    const double l_dSeconds = (l_pGui != nullptr ? l_pGui->m_nTooltipDelay : kDefaultTooltipDelay) * 0.000001;
    // Without a text table the unit is empty and the number stands alone.
    CTavString l_sUnit = g_pTlkTable != nullptr ? g_pTlkTable->FetchText(kSecondsText) : CTavString("");
    const std::string l_sText = std::string(options_ini::FormatFixed(l_dSeconds, 1).CStr()) + " " +
                                (l_sUnit.CStr() != nullptr ? l_sUnit.CStr() : "");
    m_tooltipLabel.m_text.SetText(CTavString(l_sText.c_str()));
}

void CPanelOptionsFeedback::SaveSettings()
{
    using namespace options_ini;
    using paneloptionsfeedback_cpp::kSection;
    WriteInt(kPlayerIni, kSection, "MouseoverFeedback", m_mouseoverBox.IsChecked());
    WriteInt(kPlayerIni, kSection, "TextBubbleMode", m_bubbleTabs.m_nSelected);
    WriteInt(kPlayerIni, kSection, "TargetingFeedbackMode", m_targetingTabs.m_nSelected);
    // Taken from the slider, so a delay between two steps is saved as the nearest one: 400000
    // becomes 300000.
    WriteInt(kPlayerIni, kSection, "TooltipDelay uSec", PositionDelay(m_tooltipSlider.m_nPosition));
    WriteInt(kPlayerIni, kSection, "Enable FloatyTextFeedback", m_floatyTextBox.IsChecked());
}

void CPanelOptionsFeedback::RevertSettings()
{
    using namespace options_ini;
    using namespace paneloptionsfeedback_cpp;
    CQDClientOptions* l_pOptions = Options();
    if (l_pOptions != nullptr) {
        l_pOptions->SetTargetingFeedbackMode(static_cast<uint8_t>(ReadMode("TargetingFeedbackMode", 2)));
    }
    // Mirrors the handlers: if not live, they changed nothing outside the panel, so there is
    // nothing to undo.
    if (m_bLive != 0) {
        if (CQDClientApp* l_pApp = GetQDClientApp()) {
            l_pApp->SetShowNamesOnSelection(ReadFlag("MouseoverFeedback"));
        }
        CPanelSpeechBubble::SetMode(ReadMode("TextBubbleMode", 1));
    }
    int32_t l_nDelay = 0;
    // A missing key gets the default, which is also written to the ini. A stored delay of zero or
    // less becomes 1 microsecond in memory while the ini is left alone.
    if (ReadInt(kPlayerIni, kSection, "TooltipDelay uSec", l_nDelay) == 0) {
        l_nDelay = kDefaultTooltipDelay;
        WriteInt(kPlayerIni, kSection, "TooltipDelay uSec", kDefaultTooltipDelay);
    } else if (l_nDelay <= 0) {
        l_nDelay = 1;
    }
    SetTooltipDelay(l_nDelay);
    UpdateTooltipLabel();
    if (l_pOptions != nullptr) {
        l_pOptions->m_bFloatingTextFeedback = ReadFlag("Enable FloatyTextFeedback");
    }
}

void CPanelOptionsFeedback::OnOk()
{
    SaveSettings();
    CloseOnTop(0);
}

void CPanelOptionsFeedback::OnCancel()
{
    RevertSettings();
    CloseOnTop(0);
}

int CPanelOptionsFeedback::OnHotKey()
{
    OnCancel();
    return 1;
}

void CPanelOptionsFeedback::OnMouseoverToggled(int32_t a_bChecked)
{
    // Without a live client the click changes just the box, and the choice reaches the ini on OK.
    if (m_bLive == 0) {
        return;
    }
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->SetShowNamesOnSelection(a_bChecked != 0 ? 1 : 0);
    }
}

int CPanelOptionsFeedback::OnBubblesChanged(int32_t a_nIndex)
{
    if (m_bLive != 0 && a_nIndex >= 0 && a_nIndex <= 2) {
        CPanelSpeechBubble::SetMode(a_nIndex);
    }
    return 1;
}

int CPanelOptionsFeedback::OnTargetingChanged(int32_t a_nIndex)
{
    CQDClientOptions* l_pOptions = paneloptionsfeedback_cpp::Options();
    // Not tied to m_bLive: the options are updated whenever they exist. The range check keeps -1
    // from becoming 255 in the cast.
    if (l_pOptions != nullptr && a_nIndex >= 0 && a_nIndex <= 2) {
        l_pOptions->SetTargetingFeedbackMode(static_cast<uint8_t>(a_nIndex));
    }
    return 1;
}

void CPanelOptionsFeedback::OnFloatyTextToggled(int32_t a_bChecked)
{
    if (CQDClientOptions* l_pOptions = paneloptionsfeedback_cpp::Options()) {
        l_pOptions->m_bFloatingTextFeedback = a_bChecked != 0 ? 1 : 0;
    }
}

void CPanelOptionsFeedback::OnTooltipSliderChanged(int32_t a_nPosition)
{
    SetTooltipDelay(PositionDelay(a_nPosition));
    // Has to follow SetTooltipDelay, because the label reads the delay back from CGuiMan.
    UpdateTooltipLabel();
}
