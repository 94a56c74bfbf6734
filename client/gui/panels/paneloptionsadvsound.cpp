/*
 * Lets the user choose the 3D sound provider, the level of environment effects and the balance
 * between 2D and 3D sound. BindControls loads the current values into the controls, and each
 * change goes to the sound system at once, so that it can be heard before it is saved. OnOk writes
 * the values to the game ini, while OnCancel puts back the balance kept in m_fKeptBias. The sound
 * system may be absent; the code then works with fixed fallback values.
 */
#include <cmath>
#include <string>

#include "clientpanels/optionsini.h"
#include "clientpanels/paneloptionssound.h"
#include "sound/tavsound.h"
#include "tavbase/twoda.h"

namespace paneloptionsadvsound_cpp {

constexpr const char* kSection = "Sound Options";
constexpr float kLowestBias = 0.1f;
constexpr float kHighestBias = 1.9f;

}  // namespace paneloptionsadvsound_cpp

CPanelOptionsAdvSound::CPanelOptionsAdvSound()
{
    SetLayoutResRef(CResRef(kLayout));
    // The panel goes away with its closing, so CloseOnTop is the last call in OnOk and OnCancel.
    SetDeleteOnClose();
}

// Turns a balance into a slider position: 0.1 gives 0, 1.0 gives 9 and 1.9 gives 18. As a float,
// 0.7 times 10 is slightly under 7 and floor alone would yield 6; the added 0.001 lifts it over,
// so the result is position 6, one less than 7. NaN counts as 1.0, the middle.
int32_t CPanelOptionsAdvSound::BiasPosition(float a_fBias)
{
    using namespace paneloptionsadvsound_cpp;
    // A hand-edited balance outside the slider's range (or no number) is taken at the nearest end.
    const float l_fBias = std::isnan(a_fBias) ? 1.0f : std::fmin(std::fmax(a_fBias, kLowestBias), kHighestBias);
    // The balances the slider itself sets (n / 10) come back to their own position, float
    // rounding notwithstanding.
    return static_cast<int32_t>(std::floor(static_cast<double>(l_fBias) * 10.0 + 0.001)) - 1;
}

void CPanelOptionsAdvSound::BindControls()
{
    m_providerList.BindByTag(this, "ProviderList");
    m_providerList.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_providerList.m_rowSelected.Set(this, &CPanelOptionsAdvSound::OnProviderSelected);
    m_xButton.BindByTag(this, "XButton");
    m_xButton.SetClickCallback(this, &CPanelOptionsAdvSound::OnCancel);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelOptionsAdvSound::OnCancel);
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelOptionsAdvSound::OnOk);
    m_testButton.BindByTag(this, "TestButton");
    m_testButton.SetClickCallback(this, &CPanelOptionsAdvSound::OnTestClicked);
    // Both sliders use one handler for a set position and for dragging, so the sound already
    // changes while the knob is moving.
    m_eaxSlider.BindByTag(this, "EAXSlider");
    m_eaxSlider.SetRange(kEffectsSteps);
    m_eaxSlider.SetPositionCallback(this, &CPanelOptionsAdvSound::OnEAXLevelChanged);
    m_eaxSlider.SetDraggingCallback(this, &CPanelOptionsAdvSound::OnEAXLevelChanged);
    m_eaxLabel.BindByTag(this, "EAXLabel");
    m_eaxTitle.BindByTag(this, "EAXTitle");
    m_biasSlider.BindByTag(this, "2D3DBiasSlider");
    m_biasSlider.SetRange(kBiasSteps);
    m_biasSlider.SetPositionCallback(this, &CPanelOptionsAdvSound::OnBiasChanged);
    m_biasSlider.SetDraggingCallback(this, &CPanelOptionsAdvSound::OnBiasChanged);

    const float l_fLevel = g_pTavSound != nullptr ? g_pTavSound->GetEffectsLevel() : 0.0f;
    // Converts a level from 0 to 1 into tenths, cut down to a whole step: 0.58 becomes 5. Zero,
    // negative and non-finite levels give 0, and levels above 1 give 10.
    const int32_t l_nLevel = std::isfinite(l_fLevel) && l_fLevel > 0.0f
                                 ? static_cast<int32_t>(std::fmin(l_fLevel, 1.0f) * 10.0f + 0.001f)
                                 : 0;
    // The handler is called with the position the slider returns, so the label and the sound
    // system start from the same whole step as the slider.
    OnEAXLevelChanged(m_eaxSlider.SetPosition(l_nLevel, 0));
    EnableEffectsControls(g_pTavSound != nullptr ? g_pTavSound->GetRoomEffectsEnabled() : 0);
    m_fBias = g_pTavSound != nullptr ? g_pTavSound->GetSpatialBalance() : 1.0f;
    // The exact balance is kept before OnBiasChanged replaces m_fBias with the slider's step. A
    // balance of 1.25 lands on position 11, which stands for 1.2, yet cancelling still restores
    // 1.25.
    m_fKeptBias = m_fBias;
    OnBiasChanged(m_biasSlider.SetPosition(BiasPosition(m_fBias), 0));
}

void CPanelOptionsAdvSound::EnableEffectsControls(int a_bEnable)
{
    m_eaxSlider.SetEnabled(a_bEnable);
    m_eaxTitle.SetEnabled(a_bEnable);
    m_eaxLabel.SetEnabled(a_bEnable);
}

// With no sound system or no provider list the list stays empty. Of several rows with the current
// provider's name the first is highlighted; if none matches, the selection is -1, and OnOk then
// saves nothing.
void CPanelOptionsAdvSound::FillProviderList()
{
    m_providerList.Clear();
    const std::vector<CTavString>* l_pNames = g_pTavSound != nullptr ? g_pTavSound->GetProviderList() : nullptr;
    if (l_pNames == nullptr) {
        return;
    }
    const CTavString l_sCurrent = g_pTavSound->Get3DProviderName();
    int32_t l_nCurrent = -1;
    for (const CTavString& r_sName : *l_pNames) {
        const int32_t l_nRow = m_providerList.AddLine(r_sName);
        if (l_nRow >= 0 && l_nCurrent < 0 && r_sName == l_sCurrent) {
            l_nCurrent = l_nRow;
        }
    }
    // Highlighted only: the current provider is not chosen again.
    m_providerList.SelectRow(l_nCurrent);
}

void CPanelOptionsAdvSound::OnProviderSelected(int32_t a_nRow)
{
    using namespace options_ini;
    using paneloptionsadvsound_cpp::kSection;
    int32_t l_n2DVoices = kDefaultVoices;
    int32_t l_n3DVoices = kDefaultVoices;
    ReadInt(kGameIni, kSection, "Number 2D Voices", l_n2DVoices);
    ReadInt(kGameIni, kSection, "Number 3D Voices", l_n3DVoices);
    const CTavString l_sName = m_providerList.GetLine(a_nRow);
    C2DA l_table{CResRef("SoundProvider")};
    // Without the table the method stops here, before Set3DProvider, so the provider in use stays.
    if (l_table.Load2DArray() == 0) {
        return;
    }
    // The first row with the chosen name supplies the preferred balance and effects. A provider
    // that the table does not list skips this and is still set below, with balance and effects as
    // they were.
    for (int32_t l_nRow = 0; l_nRow < l_table.m_nNumRows; ++l_nRow) {
        CTavString l_sProvider;
        if (l_table.GetCTavStringEntry(l_nRow, CTavString("Provider"), l_sProvider) == 0 || !(l_sProvider == l_sName)) {
            continue;
        }
        float l_fBias = 0.0f;
        if (l_table.GetFLOATEntry(l_nRow, CTavString("2D3DBias"), l_fBias) != 0) {
            // Goes through BiasPosition, so a table value outside the slider's range, such as 0.0,
            // ends up at the nearest end, here position 0.
            m_biasSlider.SetPosition(BiasPosition(l_fBias), 1);
        }
        int32_t l_nEffects = 0;
        // A missing entry counts like 0: effects go off and their controls are disabled.
        const int l_bEffects =
            l_table.GetINTEntry(l_nRow, CTavString("PreferredEAX"), l_nEffects) != 0 && l_nEffects != 0 ? 1 : 0;
        if (g_pTavSound != nullptr) {
            g_pTavSound->SetRoomEffectsEnabled(l_bEffects);
        }
        EnableEffectsControls(l_bEffects);
        break;
    }
    if (g_pTavSound != nullptr) {
        g_pTavSound->Set3DProvider(l_sName, l_n2DVoices, l_n3DVoices);
    }
}

// Position 7 shows as 70% and is passed on as a level of about 0.7.
void CPanelOptionsAdvSound::OnEAXLevelChanged(int32_t a_nPosition)
{
    m_eaxLabel.m_text.SetText(CTavString((std::to_string(a_nPosition * 10) + "%").c_str()));
    if (g_pTavSound != nullptr) {
        g_pTavSound->SetEffectsLevel(static_cast<float>(a_nPosition) * 0.1f);
    }
}

void CPanelOptionsAdvSound::OnBiasChanged(int32_t a_nPosition)
{
    // SaveSettings writes this member, so it must follow every move of the slider.
    m_fBias = PositionBias(a_nPosition);
    if (g_pTavSound != nullptr) {
        g_pTavSound->SetSpatialBalance(m_fBias);
    }
}

void CPanelOptionsAdvSound::OnTestClicked()
{
    if (g_pTavSound != nullptr) {
        g_pTavSound->PlayBiasTest();
    }
}

void CPanelOptionsAdvSound::SaveSettings()
{
    using namespace options_ini;
    using paneloptionsadvsound_cpp::kSection;
    const int32_t l_bEffects = g_pTavSound != nullptr ? g_pTavSound->GetRoomEffectsEnabled() : 0;
    // The level is written only while effects are on; with effects off, the level already in the
    // ini is left alone.
    if (l_bEffects != 0) {
        WriteFixed(kGameIni, kSection, "Environment Effects Level", m_eaxSlider.m_nPosition * 0.1, 2);
    }
    WriteInt(kGameIni, kSection, "Environment Effects", l_bEffects);
    Write(kGameIni, kSection, "3D Provider", m_providerList.GetLine(m_providerList.m_nSelectedRow));
    const int32_t l_n2DVoices = g_pTavSound != nullptr ? g_pTavSound->GetNumber2DVoices() : 8;
    const int32_t l_n3DVoices = g_pTavSound != nullptr ? g_pTavSound->GetNumber3DVoices() : 8;
    // Only the low byte is stored: 64 stays 64, while 256 would be written as 0.
    WriteInt(kGameIni, kSection, "Number 2D Voices", l_n2DVoices & 0xFF);
    WriteInt(kGameIni, kSection, "Number 3D Voices", l_n3DVoices & 0xFF);
    WriteFixed(kGameIni, kSection, "2D3D Bias", m_fBias, 2);
}

void CPanelOptionsAdvSound::OnOk()
{
    // With no provider row selected there is no name to write, so the whole save is skipped and
    // the panel just closes. Changes already made stay active in the sound system.
    if (m_providerList.m_nSelectedRow >= 0) {
        SaveSettings();
    }
    CloseOnTop(0);
}

void CPanelOptionsAdvSound::OnCancel()
{
    if (g_pTavSound != nullptr) {
        g_pTavSound->SetSpatialBalance(m_fKeptBias);
    }
    CloseOnTop(0);
}

// Handled exactly like the cancel button, so the earlier balance comes back here too.
int CPanelOptionsAdvSound::OnHotKey()
{
    OnCancel();
    return 1;
}
