// The video options: CPanelOptionsVideo ("OPTIONS_VIDEO") sets gamma, the texture pack, creature
// and environment shadows, skyboxes and a quality preset, and opens the mode list and
// CPanelOptionsAdvVideo ("OPTIONS_ADV_VID"), which holds the detailed switches. Controls act at
// once; OK writes [Video Options] and [Display Options] of ".\qdv.ini"; Cancel puts back what the
// panel found (the video panel: gamma, texture label, shadows; the advanced one: every switch).
//
// Ownership: both panels delete themselves when they close; the video panel keeps its open
// sub-panel (mode list or advanced) until that one reports its close.
#pragma once

#include <cstdint>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guislider.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "lumarin/safepointer.h"

class CPanelOptionsAdvVideo;
class CPanelVideoModes;

class CPanelOptionsVideo : public CPanelCentered {
public:
    static constexpr const char* kLayout = "OPTIONS_VIDEO";
    static constexpr int32_t kTextureSteps = 4;
    static constexpr int32_t kQualitySteps = 4;
    static constexpr int32_t kShadowSteps = 3;
    static constexpr int32_t kGammaSteps = 16;
    static constexpr int32_t kDefaultQuality = 2;
    static constexpr uint32_t kQualityNames[kQualitySteps] = {67586, 67585, 67584, 67583};
    static constexpr uint32_t kTextureNames[kTextureSteps] = {7031, 7032, 7033, 7034};

    explicit CPanelOptionsVideo(int32_t a_bInGame);
    ~CPanelOptionsVideo() override;

    void Refresh() override;
    void OnOpened() override;
    int OnEscape() override { return OnHotKey(); }

    void BindControls();
    void LoadSettings();
    void SaveSettings();
    void RestoreSettings();
    void OnTextureChanged(int32_t a_nPosition);
    void OnApply();
    void OnOk();
    void OnCancel();
    int OnHotKey();
    void OnGammaChanged(int32_t a_nPosition);
    void OnGammaReset();
    void OnShadowChanged(int32_t a_nPosition);
    void OnEnvShadowToggled(int32_t a_bChecked);
    void OnQualityChanged(int32_t a_nPosition);
    void OnVideoModes();
    void OnAdvanced();
    void OnChildClosed(uint32_t a_nResult);

    // Gamma of a slider position, (16 - p) x 0.1 + 0.3: 1.9 at 0, 0.4 at 15; and the position of a
    // gamma (a hand-edited value past the ends, or no number, taken at the nearest end).
    static float PositionGamma(int32_t a_nPosition);
    static int32_t GammaPosition(float a_fGamma);

    CPanelOptionsAdvVideo* GetAdvancedPanel() const { return m_pAdvanced; }
    CPanelVideoModes* GetModesPanel() const { return m_pModes; }

    CGuiCheckBox m_envShadowBox;
    CGuiCheckBox m_skyboxBox;
    CGuiSlider m_textureSlider;
    CGuiLabel m_textureLabel{1};
    CGuiSlider m_qualitySlider;
    CGuiLabel m_qualityLabel{1};
    CGuiSlider m_shadowSlider;
    CGuiSlider m_gammaSlider;
    CGuiLayoutTextButton m_applyButton;
    CGuiLayoutTextButton m_okButton;
    CGuiLayoutTextButton m_cancelButton;
    CGuiButton m_xButton;
    CGuiButton m_gammaResetButton;
    CGuiLayoutTextButton m_modesButton;
    CGuiLayoutTextButton m_advancedButton;

    int32_t m_bInGame = 0;
    float m_fGamma = 1.0f;
    uint8_t m_nShadowDetail = 1;
    // What the panel found when it opened, for Cancel.
    float m_fFoundGamma = 1.0f;
    uint8_t m_nFoundTexturePack = 0;
    int32_t m_bFoundEnvShadows = 1;
    uint8_t m_nFoundShadowDetail = 1;

private:
    void ApplyTexturePack();
    void ShowEnvShadows(int32_t a_bOn);
    void CloseChild();

    int32_t m_bBound = 0;
    CPanelOptionsAdvVideo* m_pAdvanced = nullptr;
    CPanelVideoModes* m_pModes = nullptr;
    SafePointer<CGuiObjectLife> m_childLife;
};

class CPanelOptionsAdvVideo : public CPanelCentered {
public:
    static constexpr const char* kLayout = "OPTIONS_ADV_VID";
    static constexpr int32_t kAntiAliasSteps = 5;
    static constexpr int32_t kShadowLightSteps = 3;
    static constexpr int32_t kWindSteps = 3;
    static constexpr int32_t kGrassSteps = 3;
    static constexpr int32_t kLightSteps = 6;
    static constexpr int32_t kFewestLights = 3;
    static constexpr int32_t kDefaultLights = 5;
    // The grey creatures take without their environment maps.
    static constexpr float kUnmappedTint = 0.6f;
    static constexpr uint32_t kAntiAliasNames[kAntiAliasSteps] = {67539, 67540, 67541, 67542, 67543};
    static constexpr uint32_t kWindNames[kWindSteps] = {67547, 67548, 67549};
    static constexpr uint32_t kGrassNames[kGrassSteps] = {10495, 67562, 67563};

    explicit CPanelOptionsAdvVideo(int32_t a_bInGame);

    // Binds and loads on every refresh.
    void Refresh() override;
    int OnEscape() override { return OnHotKey(); }

    void BindControls();
    void LoadSettings();
    void SaveSettings();
    void RevertSettings();
    void OnOk();
    void OnCancel();
    int OnHotKey();
    void OnTexAnimToggled(int32_t a_bChecked);
    void OnEnvMappingToggled(int32_t a_bChecked);
    void OnVsyncToggled(int32_t a_bChecked);
    void OnShinyWaterToggled(int32_t a_bChecked);
    void OnVisEffectsToggled(int32_t a_bChecked);
    void OnAntiAliasChanged(int32_t a_nPosition);
    void OnShadowLightsChanged(int32_t a_nPosition);
    void OnWindChanged(int32_t a_nPosition);
    void OnGrassChanged(int32_t a_nPosition);
    void OnLightsChanged(int32_t a_nPosition);
    void OnLargeFontToggled(int32_t a_bChecked);

    CGuiLayoutTextButton m_okButton;
    CGuiButton m_xButton;
    CGuiLayoutTextButton m_cancelButton;
    CGuiCheckBox m_texAnimBox;
    CGuiCheckBox m_envMappingBox;
    CGuiCheckBox m_vsyncBox;
    CGuiSlider m_antiAliasSlider;
    CGuiLabel m_antiAliasLabel{1};
    CGuiCheckBox m_shinyWaterBox;
    CGuiCheckBox m_visEffectsBox;
    CGuiSlider m_shadowLightsSlider;
    CGuiSlider m_windSlider;
    CGuiLabel m_windLabel{1};
    CGuiSlider m_grassSlider;
    CGuiLabel m_grassLabel{1};
    CGuiSlider m_lightSlider;
    CGuiCheckBox m_largeFontBox;
    CGuiLabel m_largeFontLabel{1};

    int32_t m_bInGame = 0;
    // 0 off, 1 fast, 2 full.
    int32_t m_nGrassMode = 0;
    int32_t m_nLights = kDefaultLights;

    // What LoadSettings found, for Cancel.
    int32_t m_nKeptLights = kDefaultLights;
    int32_t m_bKeptGrass = 0;
    int32_t m_bKeptFastGrass = 0;
    int32_t m_bKeptEnvMapping = 1;
    int32_t m_bKeptShinyWater = 0;
    int32_t m_nKeptAntiAlias = 0;
    int32_t m_bKeptVisEffects = 0;
    int32_t m_bKeptTexAnim = 1;
    int32_t m_nKeptShadowLights = 1;
    int32_t m_nKeptWind = 0;
    int32_t m_bKeptVsync = 0;
};
