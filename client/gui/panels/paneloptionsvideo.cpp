/*
 * Lets the player set gamma, shadows, skyboxes, texture pack and overall quality, and opens the
 * video mode and advanced sub-panels. The first Refresh binds the controls and loads the ini file;
 * OnOpened adds the texture pack. Gamma and shadows take effect at once, a quality level also
 * rewrites the ini file, and texture pack and skyboxes wait for a button. The m_*Found* members
 * hold the starting values that Cancel puts back both live and in the file. One sub-panel at a
 * time may be open, tracked by m_childLife.
 */
#include "clientpanels/paneloptionsvideo.h"

#include <cmath>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientpanels/optionsini.h"
#include "clientpanels/panelvideomodes.h"
#include "lumarin/lumarin.h"
#include "lumarin/shadow.h"
#include "tavbase/twoda.h"

namespace paneloptionsvideo_cpp {

constexpr const char* kVideo = "Video Options";
constexpr const char* kDisplay = "Display Options";
constexpr const char* kQualityTable = "VideoQuality";
// An upper limit for the rows read; a shorter table ends the loop earlier.
constexpr int32_t kQualityRows = 9;

void SetDisplayGamma(float a_fGamma)
{
    if (CLumarin* l_pLumarin = GetClientProgram().m_pLumarin) {
        l_pLumarin->SetGamma(a_fGamma, 0);
    }
}

using options_ini::Options;

void SetShadowDetail(uint8_t a_nDetail)
{
    if (CQDClientOptions* l_pOptions = Options()) {
        l_pOptions->SetCreatureShadowDetail(a_nDetail);
    }
}

uint8_t ActiveTexturePack()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetTexturePack() : 0;
}

}  // namespace paneloptionsvideo_cpp

CPanelOptionsVideo::CPanelOptionsVideo(int32_t a_bInGame) : m_bInGame(a_bInGame)
{
    SetLayoutResRef(CResRef(kLayout));
    // OnOk and OnCancel therefore only close the panel and contain no delete of their own.
    SetDeleteOnClose();
}

CPanelOptionsVideo::~CPanelOptionsVideo() { CloseChild(); }

// The scale runs backwards in steps of 0.1: position 0 is gamma 1.9, position 9 is 1.0 and
// position 16 is 0.3.
float CPanelOptionsVideo::PositionGamma(int32_t a_nPosition)
{
    return static_cast<float>(16 - a_nPosition) * 0.1f + 0.3f;
}

// The inverse of PositionGamma, rounded to the nearest step. For 1.0 it computes 0.7 * 10 + 0.5 =
// 7.5, truncates to 7 and returns 16 - 7 = 9. NaN counts as 1.0. The result may lie outside the
// slider (gamma 10 gives -81), so callers pass it through SetPosition.
int32_t CPanelOptionsVideo::GammaPosition(float a_fGamma)
{
    // Past the slider's ends every gamma gives the same end position; the bounds keep the
    // arithmetic in range for any number the file holds.
    const double l_dGamma = std::isnan(a_fGamma) ? 1.0 : std::fmin(std::fmax(static_cast<double>(a_fGamma), -10.0), 10.0);
    return 16 - static_cast<int32_t>(std::trunc((l_dGamma - 0.3) * 10.0 + 0.5));
}

void CPanelOptionsVideo::Refresh()
{
    CPanelCentered::Refresh();
    // Bound and loaded once: coming back from a sub-panel keeps the live values.
    if (m_bBound == 0) {
        BindControls();
    }
}

void CPanelOptionsVideo::BindControls()
{
    m_bBound = 1;
    m_envShadowBox.BindByTag(this, "EnvShadowBox");
    m_envShadowBox.SetToggledCallback(this, &CPanelOptionsVideo::OnEnvShadowToggled);
    m_skyboxBox.BindByTag(this, "SkyboxBox");
    m_textureSlider.BindByTag(this, "TextureSlider");
    m_textureSlider.SetRange(kTextureSteps);
    // The texture label is normally filled by OnTextureChanged alone, so the slider has to notify
    // even when OnOpened sets the position it already has.
    m_textureSlider.m_bNotifyAlways = 1;
    m_textureSlider.SetPositionCallback(this, &CPanelOptionsVideo::OnTextureChanged);
    m_textureSlider.SetDraggingCallback(this, &CPanelOptionsVideo::OnTextureChanged);
    m_textureLabel.BindByTag(this, "TextureQualDesc");
    m_qualitySlider.BindByTag(this, "VidQualSlider");
    m_qualitySlider.SetRange(kQualitySteps);
    // No dragging callback, unlike the other sliders: OnQualityChanged writes to the ini file and
    // reloads the client's options, which is too much for every step of a drag.
    m_qualitySlider.SetPositionCallback(this, &CPanelOptionsVideo::OnQualityChanged);
    m_qualityLabel.BindByTag(this, "VidQualLabel");
    m_shadowSlider.BindByTag(this, "ShadowSlider");
    m_shadowSlider.SetRange(kShadowSteps);
    m_shadowSlider.SetPositionCallback(this, &CPanelOptionsVideo::OnShadowChanged);
    m_shadowSlider.SetDraggingCallback(this, &CPanelOptionsVideo::OnShadowChanged);
    m_gammaSlider.BindByTag(this, "GammaSlider");
    m_gammaSlider.SetRange(kGammaSteps);
    m_gammaSlider.SetPositionCallback(this, &CPanelOptionsVideo::OnGammaChanged);
    m_gammaSlider.SetDraggingCallback(this, &CPanelOptionsVideo::OnGammaChanged);
    m_applyButton.BindByTag(this, "ApplyButton");
    m_applyButton.SetClickCallback(this, &CPanelOptionsVideo::OnApply);
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelOptionsVideo::OnOk);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelOptionsVideo::OnCancel);
    m_xButton.BindByTag(this, "XButton");
    m_xButton.SetClickCallback(this, &CPanelOptionsVideo::OnCancel);
    m_gammaResetButton.BindByTag(this, "GammaResetButton");
    m_gammaResetButton.SetClickCallback(this, &CPanelOptionsVideo::OnGammaReset);
    m_modesButton.BindByTag(this, "VideoModeButton");
    m_modesButton.SetClickCallback(this, &CPanelOptionsVideo::OnVideoModes);
    m_advancedButton.BindByTag(this, "AdvVideoButton");
    m_advancedButton.SetClickCallback(this, &CPanelOptionsVideo::OnAdvanced);
    // Comes last, because loading needs the controls bound and the slider ranges set.
    LoadSettings();
}

void CPanelOptionsVideo::OnOpened()
{
    // A client that has not chosen a pack yet answers one past the slider: the slider's end stands
    // for it, so that Cancel writes a pack the next start can use.
    m_nFoundTexturePack = static_cast<uint8_t>(m_textureSlider.SetPosition(paneloptionsvideo_cpp::ActiveTexturePack(), 1));
}

void CPanelOptionsVideo::ShowEnvShadows(int32_t a_bOn)
{
    m_envShadowBox.SetChecked(a_bOn);
    // Both sides are reduced to true or false first, so 1 and another non-zero value count as
    // equal and the switch is written only on a real change.
    if ((GetStaticShadowsSwitch() != 0) != (a_bOn != 0)) {
        SetStaticShadowsSwitch(a_bOn != 0 ? 1 : 0);
    }
}

void CPanelOptionsVideo::LoadSettings()
{
    using namespace options_ini;
    using namespace paneloptionsvideo_cpp;
    double l_dGamma = 1.0;
    if (ReadFloat(kGameIni, kVideo, "Gamma", l_dGamma) == 0 || std::isnan(l_dGamma)) {
        l_dGamma = 1.0;
    }
    // Limited while still a double, so that the conversion to float cannot overflow whatever
    // number the file holds.
    const float l_fRead = static_cast<float>(std::fmin(std::fmax(l_dGamma, -1e6), 1e6));
    const int32_t l_nBefore = m_gammaSlider.m_nPosition;
    const int32_t l_nPosition = m_gammaSlider.SetPosition(GammaPosition(l_fRead), 0);
    // Moving the slider also snaps the gamma to a step: 1.04 from the file leads to position 9 and
    // becomes 1.0. If the slider already stood at 9, m_fGamma keeps 1.04.
    if (l_nPosition != l_nBefore) {
        OnGammaChanged(l_nPosition);
    } else {
        // The slider stands there already: the display keeps its gamma and the read value stays.
        m_fGamma = l_fRead;
    }
    // Recorded after the branch above, so Cancel returns to the gamma as loaded, snapped or not.
    m_fFoundGamma = m_fGamma;

    int32_t l_nValue = 0;
    if (ReadInt(kGameIni, kVideo, "EnableEnvironmentShadows", l_nValue) != 0) {
        // A value found in the file only sets the box, while a missing one counts as on and also
        // turns the live switch on.
        m_bFoundEnvShadows = l_nValue != 0 ? 1 : 0;
        m_envShadowBox.SetChecked(m_bFoundEnvShadows);
    } else {
        m_bFoundEnvShadows = 1;
        ShowEnvShadows(1);
    }

    // Missing or outside 0 to 2 becomes the middle level, 1.
    if (ReadInt(kGameIni, kVideo, "CreatureShadowDetail", l_nValue) == 0 || l_nValue < 0 || l_nValue > 2) {
        l_nValue = 1;
    }
    // The handler is called directly with the position the slider really took, which sets both the
    // member and the client's option.
    OnShadowChanged(m_shadowSlider.SetPosition(l_nValue, 0));
    m_nFoundShadowDetail = m_nShadowDetail;

    if (ReadInt(kGameIni, kVideo, "VideoQualitySetting", l_nValue) == 0 || l_nValue < 0 || l_nValue >= kQualitySteps) {
        l_nValue = kDefaultQuality;
        // A missing or invalid level is repaired in the file right away, without waiting for OK.
        WriteInt(kGameIni, kVideo, "VideoQualitySetting", kDefaultQuality);
    }
    // The label is set here and not through OnQualityChanged, which would overwrite the individual
    // settings with those of the level just for opening the panel.
    m_qualitySlider.SetPosition(l_nValue, 0);
    m_qualityLabel.m_text.SetTextByStrRef(kQualityNames[m_qualitySlider.m_nPosition]);

    const CQDClientOptions* l_pOptions = Options();
    // Comes from the running client's options and not from the file; without them the box is
    // unchecked.
    m_skyboxBox.SetChecked(l_pOptions != nullptr && l_pOptions->m_nSkyboxes != 0 ? 1 : 0);
}

void CPanelOptionsVideo::OnTextureChanged(int32_t a_nPosition)
{
    // Only the label follows the slider; the pack itself changes in ApplyTexturePack.
    if (a_nPosition >= 0 && a_nPosition < kTextureSteps) {
        m_textureLabel.m_text.SetTextByStrRef(kTextureNames[a_nPosition]);
    }
}

void CPanelOptionsVideo::ApplyTexturePack()
{
    const uint8_t l_nPack = static_cast<uint8_t>(m_textureSlider.m_nPosition);
    CQDClientApp* l_pApp = GetQDClientApp();
    // A pack that is already active is not set again.
    if (l_pApp != nullptr && l_nPack != l_pApp->GetTexturePack()) {
        l_pApp->SetTexturePack(l_nPack, 1);
    }
}

void CPanelOptionsVideo::OnApply() { ApplyTexturePack(); }

void CPanelOptionsVideo::OnOk()
{
    SaveSettings();
    ApplyTexturePack();
    if (CQDClientOptions* l_pOptions = paneloptionsvideo_cpp::Options()) {
        if ((l_pOptions->m_nSkyboxes != 0) != (m_skyboxBox.IsChecked() != 0)) {
            l_pOptions->SetSkyboxes(m_skyboxBox.IsChecked());
        }
    }
    // Closing comes last, since everything above reads controls that go away with the panel.
    CloseOnTop(0);
}

void CPanelOptionsVideo::OnCancel()
{
    RestoreSettings();
    CloseOnTop(0);
}

int CPanelOptionsVideo::OnHotKey()
{
    OnCancel();
    return 1;
}

void CPanelOptionsVideo::OnGammaChanged(int32_t a_nPosition)
{
    m_fGamma = PositionGamma(a_nPosition);
    paneloptionsvideo_cpp::SetDisplayGamma(m_fGamma);
}

void CPanelOptionsVideo::OnGammaReset()
{
    // Position 9 stands for 0.3 + 7 * 0.1 = 1.0. The assignment below also replaces a value
    // between two steps, such as 1.04, for which the slider already stands at 9.
    m_gammaSlider.SetPosition(9, 1);
    m_fGamma = 1.0f;
}

void CPanelOptionsVideo::OnShadowChanged(int32_t a_nPosition)
{
    // Limited before the cast, as -1 would otherwise turn into 255.
    m_nShadowDetail = static_cast<uint8_t>(a_nPosition < 0 ? 0 : a_nPosition > 2 ? 2 : a_nPosition);
    paneloptionsvideo_cpp::SetShadowDetail(m_nShadowDetail);
}

void CPanelOptionsVideo::OnEnvShadowToggled(int32_t a_bChecked) { SetStaticShadowsSwitch(a_bChecked != 0 ? 1 : 0); }

// Applies a whole quality level: copies its column from the table into the ini file, then reads
// the file back to update the controls and the client. A setting the table does not name keeps its
// value from the file. If the table cannot be loaded, only the label changes.
void CPanelOptionsVideo::OnQualityChanged(int32_t a_nPosition)
{
    using namespace options_ini;
    using namespace paneloptionsvideo_cpp;
    if (a_nPosition < 0 || a_nPosition >= kQualitySteps) {
        return;
    }
    m_qualityLabel.m_text.SetTextByStrRef(kQualityNames[a_nPosition]);
    C2DA l_table{CResRef(kQualityTable)};
    if (l_table.Load2DArray() == 0) {
        return;
    }
    for (int32_t l_nRow = 0; l_nRow < kQualityRows; ++l_nRow) {
        int32_t l_nValue = 0;
        // Column 0 holds the ini key and the levels start at column 1, so position 2 reads column
        // 3. The first row without a number ends the table.
        if (l_table.GetINTEntry(l_nRow, a_nPosition + 1, l_nValue) == 0) {
            break;
        }
        CTavString l_sKey;
        if (l_table.GetCTavStringEntry(l_nRow, 0, l_sKey) == 0 || l_sKey.IsEmpty()) {
            continue;
        }
        WriteInt(kGameIni, kVideo, l_sKey.CStr(), l_nValue);
    }
    int32_t l_nValue = 0;
    // A key still missing after the table was written counts as off here, whereas LoadSettings
    // treats it as on.
    if (ReadInt(kGameIni, kVideo, "EnableEnvironmentShadows", l_nValue) == 0) {
        l_nValue = 0;
    }
    ShowEnvShadows(l_nValue != 0 ? 1 : 0);
    if (ReadInt(kGameIni, kVideo, "CreatureShadowDetail", l_nValue) == 0) {
        l_nValue = 0;
    }
    OnShadowChanged(m_shadowSlider.SetPosition(l_nValue, 0));
    if (ReadInt(kGameIni, kVideo, "EnableSkyboxes", l_nValue) == 0) {
        l_nValue = 0;
    }
    m_skyboxBox.SetChecked(l_nValue != 0 ? 1 : 0);
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        // Has to follow the writes above, so that the client loads the new values.
        l_pApp->LoadOptions();
    }
}

void CPanelOptionsVideo::SaveSettings()
{
    using namespace options_ini;
    using namespace paneloptionsvideo_cpp;
    WriteFixed(kGameIni, kVideo, "Gamma", m_fGamma, 6);
    WriteInt(kGameIni, kDisplay, "TexturePack", m_textureSlider.m_nPosition);
    WriteInt(kGameIni, kVideo, "EnableEnvironmentShadows", m_envShadowBox.IsChecked());
    WriteInt(kGameIni, kVideo, "CreatureShadowDetail", m_nShadowDetail);
    WriteInt(kGameIni, kVideo, "VideoQualitySetting", m_qualitySlider.m_nPosition);
    WriteInt(kGameIni, kVideo, "EnableSkyboxes", m_skyboxBox.IsChecked());
}

// Undoes what was applied live and writes the starting values back to the file as well, because
// OnQualityChanged may have changed it long before OK or Cancel.
void CPanelOptionsVideo::RestoreSettings()
{
    using namespace options_ini;
    using namespace paneloptionsvideo_cpp;
    SetDisplayGamma(m_fFoundGamma);
    // Guards the index into the name table.
    if (m_nFoundTexturePack < kTextureSteps) {
        m_textureLabel.m_text.SetTextByStrRef(kTextureNames[m_nFoundTexturePack]);
    }
    SetStaticShadowsSwitch(m_bFoundEnvShadows);
    SetShadowDetail(m_nFoundShadowDetail);
    WriteFixed(kGameIni, kVideo, "Gamma", m_fFoundGamma, 6);
    WriteInt(kGameIni, kDisplay, "TexturePack", m_nFoundTexturePack);
    WriteInt(kGameIni, kVideo, "EnableEnvironmentShadows", m_bFoundEnvShadows);
    WriteInt(kGameIni, kVideo, "CreatureShadowDetail", m_nFoundShadowDetail);
}

void CPanelOptionsVideo::OnVideoModes()
{
    // The handle is shared by both kinds of sub-panel, so an open one blocks the other too.
    if (m_childLife.Get() != nullptr) {
        return;
    }
    auto* l_pModes = new CPanelVideoModes();
    m_pModes = l_pModes;
    m_childLife = SafePointer<CGuiObjectLife>(&l_pModes->m_life);
    l_pModes->m_pOwner = this;
    l_pModes->SetDoneCallback(this, &CPanelOptionsVideo::OnChildClosed);
    l_pModes->OpenOnTop();
    Hide();
}

void CPanelOptionsVideo::OnAdvanced()
{
    if (m_childLife.Get() != nullptr) {
        return;
    }
    auto* l_pAdvanced = new CPanelOptionsAdvVideo(m_bInGame);
    m_pAdvanced = l_pAdvanced;
    m_childLife = SafePointer<CGuiObjectLife>(&l_pAdvanced->m_life);
    l_pAdvanced->m_pOwner = this;
    l_pAdvanced->SetDoneCallback(this, &CPanelOptionsVideo::OnChildClosed);
    l_pAdvanced->OpenOnTop();
    Hide();
}

void CPanelOptionsVideo::OnChildClosed(uint32_t a_nResult)
{
    // The child deletes itself as its close ends.
    m_pAdvanced = nullptr;
    m_pModes = nullptr;
    m_childLife = SafePointer<CGuiObjectLife>();
    // At shutdown the panel stays hidden, as there is nothing to return to.
    if (a_nResult != kResultShutdown) {
        Unhide();
    }
}

void CPanelOptionsVideo::CloseChild()
{
    // A sub-panel still open must not report to a panel that is gone.
    if (m_childLife.Get() == nullptr) {
        return;
    }
    // OnVideoModes and OnAdvanced let only one of the two pointers be set at a time, so whichever
    // is not null is the open child. It is copied before the members are reset.
    CPanelTop* l_pChild = m_pAdvanced != nullptr ? static_cast<CPanelTop*>(m_pAdvanced) : m_pModes;
    m_childLife = SafePointer<CGuiObjectLife>();
    m_pAdvanced = nullptr;
    m_pModes = nullptr;
    if (l_pChild != nullptr) {
        // Callback and owner go first, so that the close below cannot reach back into this object
        // during its destruction.
        l_pChild->m_done.Clear();
        l_pChild->m_pOwner = nullptr;
        l_pChild->Close(kResultDestroyed);
    }
}
