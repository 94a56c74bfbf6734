/*
 * Runs the advanced video options panel: changes go to the engine and the client options as the
 * player makes them, OK writes them to the game ini, and Cancel takes them back. Refresh binds the
 * controls, then LoadSettings fills them from the ini and the live CQDClientOptions and records
 * the starting values in the m_bKept and m_nKept members. The handlers push changes out at once,
 * except the font choice, which waits for OnOk. SaveSettings reads the controls plus m_nGrassMode
 * and m_nLights, while RevertSettings puts the kept values back.
 */
#include <algorithm>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/optionsini.h"
#include "clientpanels/paneloptionsvideo.h"
#include "guitoolkit/guifont.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumarin.h"
#include "lumarin/engineswitches.h"
#include "lumarin/texture.h"

namespace paneloptionsadvvideo_cpp {

// Section names as they stand in the ini; with a changed spelling ReadInt would miss the player's
// stored settings.
constexpr const char* kVideo = "Video Options";
constexpr const char* kDisplay = "Display Options";

using options_ini::Options;

void SetTextureAnimations(int32_t a_bOn)
{
    if (a_bOn != 0) {
        EnableTextureAnimation();
    } else {
        DisableTextureAnimation();
    }
}

void SetEnvironmentMapping(int32_t a_bOn)
{
    using T = CPanelOptionsAdvVideo;
    // With mapping on the tint is full white (1, 1, 1). With it off the three channels share
    // kUnmappedTint, so the colour balance stays neutral and just the strength differs.
    SetObjectEnvironmentMapping(a_bOn, a_bOn != 0 ? Vector{1.0f, 1.0f, 1.0f}
                                                  : Vector{T::kUnmappedTint, T::kUnmappedTint, T::kUnmappedTint});
}

// Both bounds are inclusive and a_nLow must not exceed a_nHigh, since std::clamp is undefined
// otherwise. Returning by value matters too: std::clamp returns a reference, which here would
// point at a parameter.
int32_t Clamp(int32_t a_nValue, int32_t a_nLow, int32_t a_nHigh) { return std::clamp(a_nValue, a_nLow, a_nHigh); }

}  // namespace paneloptionsadvvideo_cpp

CPanelOptionsAdvVideo::CPanelOptionsAdvVideo(int32_t a_bInGame) : m_bInGame(a_bInGame)
{
    SetLayoutResRef(CResRef(kLayout));
    // From here on a close ends the panel's life, so the methods below call CloseOnTop as their
    // last statement.
    SetDeleteOnClose();
}

// Rebinds and reloads on every call, with no once-only guard, so the values Cancel restores are
// those of the latest refresh.
void CPanelOptionsAdvVideo::Refresh()
{
    CPanelCentered::Refresh();
    BindControls();
}

// Labels, sliders and callbacks are bound first, because LoadSettings moves the sliders and calls
// handlers that write to the labels.
void CPanelOptionsAdvVideo::BindControls()
{
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelOptionsAdvVideo::OnOk);
    m_xButton.BindByTag(this, "XButton");
    m_xButton.SetClickCallback(this, &CPanelOptionsAdvVideo::OnCancel);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelOptionsAdvVideo::OnCancel);
    m_texAnimBox.BindByTag(this, "TexAnimButton");
    m_texAnimBox.SetToggledCallback(this, &CPanelOptionsAdvVideo::OnTexAnimToggled);
    m_envMappingBox.BindByTag(this, "EnvMappingButton");
    m_envMappingBox.SetToggledCallback(this, &CPanelOptionsAdvVideo::OnEnvMappingToggled);
    m_vsyncBox.BindByTag(this, "VsyncBox");
    m_vsyncBox.SetToggledCallback(this, &CPanelOptionsAdvVideo::OnVsyncToggled);
    m_shinyWaterBox.BindByTag(this, "ShinyWaterBox");
    m_shinyWaterBox.SetToggledCallback(this, &CPanelOptionsAdvVideo::OnShinyWaterToggled);
    m_visEffectsBox.BindByTag(this, "VisEffectsBox");
    m_visEffectsBox.SetToggledCallback(this, &CPanelOptionsAdvVideo::OnVisEffectsToggled);
    m_largeFontBox.BindByTag(this, "UseLargeFont");
    m_largeFontBox.SetToggledCallback(this, &CPanelOptionsAdvVideo::OnLargeFontToggled);
    m_largeFontLabel.BindByTag(this, "UseLargeFontLabel");
    m_antiAliasLabel.BindByTag(this, "AntialiasLabel");
    m_windLabel.BindByTag(this, "WindLabel");
    m_grassLabel.BindByTag(this, "GrassLabel");
    using Handler = void (CPanelOptionsAdvVideo::*)(int32_t);
    // One row per slider keeps tag, range and handler together. The rows refer to the panel's own
    // sliders, and the table is needed no longer than the loop below.
    const struct {
        CGuiSlider& r_slider;
        const char* m_pTag;
        // A count of positions, so the highest position is m_nSteps - 1.
        int32_t m_nSteps;
        Handler m_pHandler;
    } l_aSliders[] = {{m_antiAliasSlider, "AntiAliasSlider", kAntiAliasSteps, &CPanelOptionsAdvVideo::OnAntiAliasChanged},
                      {m_shadowLightsSlider, "ShadowLights", kShadowLightSteps, &CPanelOptionsAdvVideo::OnShadowLightsChanged},
                      {m_windSlider, "CreatureWind", kWindSteps, &CPanelOptionsAdvVideo::OnWindChanged},
                      {m_grassSlider, "GrassSlider", kGrassSteps, &CPanelOptionsAdvVideo::OnGrassChanged},
                      {m_lightSlider, "LightSlider", kLightSteps, &CPanelOptionsAdvVideo::OnLightsChanged}};
    for (const auto& r_slider : l_aSliders) {
        r_slider.r_slider.BindByTag(this, r_slider.m_pTag);
        r_slider.r_slider.SetRange(r_slider.m_nSteps);
        r_slider.r_slider.SetPositionCallback(this, r_slider.m_pHandler);
        // Dragging shares the position handler, so the setting and its label follow the slider
        // before it is let go.
        r_slider.r_slider.SetDraggingCallback(this, r_slider.m_pHandler);
    }
    LoadSettings();
    // LoadSettings leaves grass and lights in m_nGrassMode and m_nLights without moving their
    // sliders. These two lines place them and run the handlers, which push the values out and fill
    // the grass label.
    OnGrassChanged(m_grassSlider.SetPosition(m_nGrassMode, 0));
    // Position 0 stands for kFewestLights, so the offset is taken off here and added back in
    // OnLightsChanged.
    OnLightsChanged(m_lightSlider.SetPosition(m_nLights - kFewestLights, 0));
    const CQDClientProgram& r_program = GetClientProgram();
    // Both limits must hold: 800x600 loses the large font, 1024x600 keeps it. The check follows
    // LoadSettings so that it overrides a stored choice.
    if (r_program.m_nWidth <= 800 && r_program.m_nHeight <= 600) {
        m_largeFontBox.SetChecked(0);
        m_largeFontBox.SetEnabled(0);
    }
}

// Values come from two places: texture animation, grass, environment mapping, light count and font
// from the ini, the others from the live options.
void CPanelOptionsAdvVideo::LoadSettings()
{
    using namespace options_ini;
    using namespace paneloptionsadvvideo_cpp;
    int32_t l_nValue = 0;
    // A missing key counts as on, and any stored number other than 0 becomes 1: no key gives 1, 0
    // gives 0, 5 gives 1. RevertSettings compares with exactly 1, so the flag has to be
    // normalised.
    m_bKeptTexAnim = ReadInt(kGameIni, kVideo, "Enable TextureAnimations", l_nValue) != 0 ? (l_nValue != 0 ? 1 : 0) : 1;
    m_texAnimBox.SetChecked(m_bKeptTexAnim);
    // The engine is touched only when its state differs from the setting.
    if (IsTextureAnimationOn() != (m_bKeptTexAnim != 0)) {
        SetTextureAnimations(m_bKeptTexAnim);
    }

    int32_t l_bGrass = 0;
    // Two ini flags fold into one mode, which is also the slider position: EnableGrass 0 or
    // missing gives 0, EnableGrass 1 with EnableFastGrass 1 gives 1, and EnableGrass 1 with
    // EnableFastGrass 0 gives 2.
    if (ReadInt(kGameIni, kVideo, "EnableGrass", l_bGrass) == 0 || l_bGrass == 0) {
        m_nGrassMode = 0;
        m_bKeptGrass = 0;
    } else {
        m_bKeptGrass = 1;
        int32_t l_bFast = 0;
        // Without the fast-grass key the mode stays as it was.
        if (ReadInt(kGameIni, kVideo, "EnableFastGrass", l_bFast) != 0) {
            m_nGrassMode = l_bFast != 0 ? 1 : 2;
        }
    }
    // Mode 0 counts as fast too, matching what OnGrassChanged and SaveSettings derive from the
    // mode.
    m_bKeptFastGrass = m_nGrassMode != 2 ? 1 : 0;

    m_bKeptEnvMapping =
        ReadInt(kGameIni, kVideo, "Enable CreatureEnvironmentMapping", l_nValue) != 0 ? (l_nValue != 0 ? 1 : 0) : 1;
    m_envMappingBox.SetChecked(m_bKeptEnvMapping);

    // The slider can show kLightSteps values from kFewestLights up; the clamp makes sure that
    // m_nLights - kFewestLights is one of its positions.
    m_nKeptLights = ReadInt(kGameIni, kVideo, "NumDynamicLights", l_nValue) != 0
                        ? Clamp(l_nValue, kFewestLights, kFewestLights + kLightSteps - 1)
                        : kDefaultLights;
    m_nLights = m_nKeptLights;

    // Options may be null. A default-constructed set then stands in, declared in the same scope as
    // the reference so that it outlives it, and the reads below need no further null checks.
    const CQDClientOptions* l_pOptions = Options();
    const CQDClientOptions l_defaults;
    const CQDClientOptions& r_options = l_pOptions != nullptr ? *l_pOptions : l_defaults;
    if (r_options.IsShinyWaterSupported() != 0) {
        m_bKeptShinyWater = r_options.m_bShinyWater != 0 ? 1 : 0;
        m_shinyWaterBox.SetChecked(m_bKeptShinyWater);
    } else {
        // Without support the kept value is 0 whatever the option says, so Cancel switches shiny
        // water off as well.
        m_bKeptShinyWater = 0;
        m_shinyWaterBox.SetChecked(0);
        m_shinyWaterBox.SetEnabled(0);
    }
    m_bKeptVsync = r_options.m_bVSync != 0 ? 1 : 0;
    m_vsyncBox.SetChecked(m_bKeptVsync);
    // Clamped to a real slider position, because OnOk compares the slider with this value; a mode
    // beyond the range would look like a change the player made.
    m_nKeptAntiAlias = Clamp(r_options.m_nAntiAliasingMode, 0, kAntiAliasSteps - 1);
    // The handler is called by hand with the position SetPosition returns, so that label, options
    // and slider agree from the start.
    OnAntiAliasChanged(m_antiAliasSlider.SetPosition(m_nKeptAntiAlias, 0));
    // Shadow lights count from 1 and the slider from 0: 2 lights sit at position 1, and
    // OnShadowLightsChanged turns 1 back into 2.
    m_nKeptShadowLights = Clamp(r_options.m_nShadowCastingLights, 1, kShadowLightSteps);
    OnShadowLightsChanged(m_shadowLightsSlider.SetPosition(m_nKeptShadowLights - 1, 0));
    m_nKeptWind = Clamp(r_options.m_nCreatureWind, 0, kWindSteps - 1);
    OnWindChanged(m_windSlider.SetPosition(m_nKeptWind, 0));
    m_bKeptVisEffects = r_options.m_bHighVisualEffects != 0 ? 1 : 0;
    m_visEffectsBox.SetChecked(m_bKeptVisEffects);
    // With no key the box keeps the state it already has.
    if (ReadInt(kGameIni, kDisplay, "UseLargeFont", l_nValue) != 0) {
        m_largeFontBox.SetChecked(l_nValue != 0 ? 1 : 0);
    }
}

void CPanelOptionsAdvVideo::OnTexAnimToggled(int32_t a_bChecked) { paneloptionsadvvideo_cpp::SetTextureAnimations(a_bChecked); }

void CPanelOptionsAdvVideo::OnEnvMappingToggled(int32_t a_bChecked)
{
    paneloptionsadvvideo_cpp::SetEnvironmentMapping(a_bChecked);
}

void CPanelOptionsAdvVideo::OnVsyncToggled(int32_t a_bChecked)
{
    // Without options the click changes just the box, and OK still saves it.
    if (CQDClientOptions* l_pOptions = paneloptionsadvvideo_cpp::Options()) {
        l_pOptions->SetVSync(a_bChecked);
    }
}

void CPanelOptionsAdvVideo::OnShinyWaterToggled(int32_t a_bChecked)
{
    if (CQDClientOptions* l_pOptions = paneloptionsadvvideo_cpp::Options()) {
        l_pOptions->SetShinyWater(a_bChecked != 0 ? 1 : 0);
    }
}

void CPanelOptionsAdvVideo::OnVisEffectsToggled(int32_t a_bChecked)
{
    if (CQDClientOptions* l_pOptions = paneloptionsadvvideo_cpp::Options()) {
        l_pOptions->m_bHighVisualEffects = a_bChecked != 0 ? 1 : 0;
    }
}

void CPanelOptionsAdvVideo::OnAntiAliasChanged(int32_t a_nPosition)
{
    // The mode indexes kAntiAliasNames, so a position outside the range is cut back first: -1
    // becomes 0.
    const int32_t l_nMode = paneloptionsadvvideo_cpp::Clamp(a_nPosition, 0, kAntiAliasSteps - 1);
    if (CQDClientOptions* l_pOptions = paneloptionsadvvideo_cpp::Options()) {
        l_pOptions->SetAntiAliasingMode(l_nMode);
    }
    m_antiAliasLabel.m_text.SetTextByStrRef(kAntiAliasNames[l_nMode]);
}

void CPanelOptionsAdvVideo::OnShadowLightsChanged(int32_t a_nPosition)
{
    if (CQDClientOptions* l_pOptions = paneloptionsadvvideo_cpp::Options()) {
        // Position 0 means one light, and the sum has to fit in eight bits.
        l_pOptions->SetShadowCastingLights(static_cast<uint8_t>(a_nPosition + 1));
    }
}

void CPanelOptionsAdvVideo::OnWindChanged(int32_t a_nPosition)
{
    const int32_t l_nWind = paneloptionsadvvideo_cpp::Clamp(a_nPosition, 0, kWindSteps - 1);
    if (CQDClientOptions* l_pOptions = paneloptionsadvvideo_cpp::Options()) {
        l_pOptions->SetCreatureWind(static_cast<uint8_t>(l_nWind));
    }
    m_windLabel.m_text.SetTextByStrRef(kWindNames[l_nWind]);
}

void CPanelOptionsAdvVideo::OnGrassChanged(int32_t a_nPosition)
{
    // The mode splits into two option flags: 0 gives grass off and fast on, 1 gives both on, 2
    // gives grass on and fast off. The member must be kept current because SaveSettings reads it
    // and not the slider.
    m_nGrassMode = paneloptionsadvvideo_cpp::Clamp(a_nPosition, 0, kGrassSteps - 1);
    if (CQDClientOptions* l_pOptions = paneloptionsadvvideo_cpp::Options()) {
        l_pOptions->SetGrass(m_nGrassMode != 0 ? 1 : 0);
        l_pOptions->SetFastGrass(m_nGrassMode != 2 ? 1 : 0);
    }
    m_grassLabel.m_text.SetTextByStrRef(kGrassNames[m_nGrassMode]);
}

void CPanelOptionsAdvVideo::OnLightsChanged(int32_t a_nPosition)
{
    // Holds the real count, not the position, because SaveSettings writes it as it stands.
    m_nLights = a_nPosition + kFewestLights;
    SetMaxLights(m_nLights);
}

void CPanelOptionsAdvVideo::OnLargeFontToggled(int32_t a_bChecked)
{
    // The label shows the font the choice would give; the interface changes only on OK.
    const int32_t l_bBefore = GetGuiLargeFont();
    // The large-font flag is shared by the interface, so it is switched just long enough for
    // GuiDialogFont to pick a font and is then put back. Left switched, it would also make OnOk
    // see no change and skip ApplyFont.
    SetGuiLargeFont(a_bChecked);
    m_largeFontLabel.m_text.SetFont(GuiDialogFont());
    SetGuiLargeFont(l_bBefore);
}

// Writes what the panel holds, not what the options hold, so it works without a CQDClientOptions.
void CPanelOptionsAdvVideo::SaveSettings()
{
    using namespace options_ini;
    using namespace paneloptionsadvvideo_cpp;
    WriteInt(kGameIni, kVideo, "Enable TextureAnimations", m_texAnimBox.IsChecked());
    WriteInt(kGameIni, kVideo, "Enable CreatureEnvironmentMapping", m_envMappingBox.IsChecked());
    WriteInt(kGameIni, kVideo, "NumDynamicLights", m_nLights);
    // Mode 1 is stored as EnableGrass 1 and EnableFastGrass 1, mode 2 as 1 and 0; LoadSettings
    // folds them back.
    WriteInt(kGameIni, kVideo, "EnableGrass", m_nGrassMode != 0 ? 1 : 0);
    WriteInt(kGameIni, kVideo, "EnableFastGrass", m_nGrassMode != 2 ? 1 : 0);
    WriteInt(kGameIni, kVideo, "ShinyWater", m_shinyWaterBox.IsChecked());
    WriteInt(kGameIni, kVideo, "Enable VSync", m_vsyncBox.IsChecked());
    WriteInt(kGameIni, kVideo, "AntiAliasing Mode", m_antiAliasSlider.m_nPosition);
    WriteInt(kGameIni, kVideo, "NumShadowCastingLights", m_shadowLightsSlider.m_nPosition + 1);
    WriteInt(kGameIni, kVideo, "CreatureWindSetting", m_windSlider.m_nPosition);
    WriteInt(kGameIni, kVideo, "EnableVisualEffectsHigh", m_visEffectsBox.IsChecked());
    WriteInt(kGameIni, kDisplay, "UseLargeFont", m_largeFontBox.IsChecked());
}

void CPanelOptionsAdvVideo::OnOk()
{
    SaveSettings();
    CQDClientProgram& r_program = GetClientProgram();
    // A new anti-aliasing mode is left as a display request for the main loop instead of being
    // carried out inside this click. If the slider is back where it was loaded, no request is
    // made.
    if (m_antiAliasSlider.m_nPosition != m_nKeptAntiAlias) {
        // One request, however often OK runs before the main loop takes it.
        const bool l_bFullScreen = r_program.m_pLumarin != nullptr && r_program.m_pLumarin->IsFullScreen() != 0;
        r_program.m_nDisplayModeRequest = l_bFullScreen ? kDisplayRequestFullScreen : kDisplayRequestWindowed;
    }
    const int32_t l_bLarge = m_largeFontBox.IsChecked() != 0 ? 1 : 0;
    // Has to be compared before SetGuiLargeFont, or the two would be equal and the in-game
    // interface would keep its old font.
    const bool l_bChanged = GetGuiLargeFont() != l_bLarge;
    SetGuiLargeFont(l_bLarge);
    CQDGuiInGame* l_pHud = GetQDClientApp() != nullptr ? GetQDClientApp()->GetGuiInGame() : nullptr;
    if (l_bChanged && l_pHud != nullptr && l_pHud->IsBuilt() != 0) {
        l_pHud->ApplyFont();
    }
    // Comes last, because the panel is set to be deleted on closing.
    CloseOnTop(0);
}

// The ini needs no repair here, since edits reach it only through SaveSettings.
void CPanelOptionsAdvVideo::RevertSettings()
{
    using namespace paneloptionsadvvideo_cpp;
    // Anti-aliasing and wind go back through their handlers, which restore option and label
    // together and cope with missing options.
    OnAntiAliasChanged(m_nKeptAntiAlias);
    OnWindChanged(m_nKeptWind);
    if (CQDClientOptions* l_pOptions = Options()) {
        // If grass was off at load, the fast flag is left alone and SetGrass below turns grass
        // off.
        if (m_bKeptGrass != 0) {
            l_pOptions->SetFastGrass(m_bKeptFastGrass);
        }
        l_pOptions->SetGrass(m_bKeptGrass);
        l_pOptions->SetShinyWater(m_bKeptShinyWater);
        l_pOptions->SetVSync(m_bKeptVsync);
        l_pOptions->SetShadowCastingLights(static_cast<uint8_t>(m_nKeptShadowLights));
        l_pOptions->m_bHighVisualEffects = m_bKeptVisEffects;
    }
    SetTextureAnimations(m_bKeptTexAnim == 1 ? 1 : 0);
    SetEnvironmentMapping(m_bKeptEnvMapping);
    SetMaxLights(m_nKeptLights);
}

void CPanelOptionsAdvVideo::OnCancel()
{
    RevertSettings();
    CloseOnTop(0);
}

int CPanelOptionsAdvVideo::OnHotKey()
{
    // Leaving by hot key reverts just as the X and Cancel buttons do.
    OnCancel();
    return 1;
}
