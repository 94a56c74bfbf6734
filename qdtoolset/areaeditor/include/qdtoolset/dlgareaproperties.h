// TdlgAreaProperties: the properties of one area (name, tag, resource name, tileset and size,
// scripts, audio, lighting and weather, rules flags, load screen, variables and comments). It
// keeps a working copy of every value between the area and its controls: LoadFromArea fills the
// copy, ShowWorkingValues the controls, ReadControls reads them back and StoreToArea writes the
// copy into the area. Nothing reaches the area before StoreToArea except the environment preview,
// which relights an open area view at once.
//
// The lighting page picks a scheme of the 2DA "environment"; the environment dialog edits its
// values in detail. Colours are Windows colour values (red in the low byte).
#pragma once

#include <cstdint>
#include <memory>

#include "qdtoolset/frmproperties.h"
#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class NumberEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QWidget;
class TArea;
class TdlgEnvironment;
class TGITFile;
class TQDScriptVariableTable;
class TQDTLocEdit;
struct TAreaProperties;

class TdlgAreaProperties : public TfrmProperties {
public:
    // The working copy of the area settings the dialog edits.
    struct TSettings {
        CTavLocString Name;
        CTavString Comments;
        CResRef ResRef;
        CTavString Tag;
        CTavString TileSet;
        uint8_t Length = 2;
        uint8_t Width = 2;
        uint8_t LightingScheme = 0;
        int32_t Interior = 0;
        int32_t Natural = 0;
        int32_t Subterranean = 0;
        int32_t AmbientSndDay = 0;
        int32_t AmbientSndNight = 0;
        int32_t AmbientSndDayVol = 0;
        int32_t AmbientSndNitVol = 0;
        int32_t EnvAudio = 0;
        int32_t MusicBattle = 0;
        int32_t MusicDay = 0;
        int32_t MusicNight = 0;
        // Milliseconds.
        int32_t MusicDelay = 0;
        CResRef OnEnter;
        CResRef OnExit;
        CResRef OnHeartbeat;
        CResRef OnUserDefined;
        uint8_t PlayerVsPlayer = 0;
        int32_t ModListenCheck = 0;
        int32_t ModSpotCheck = 0;
        uint8_t NoRest = 0;
        uint16_t LoadScreenID = 0;
        // The environment.
        uint32_t MoonAmbientColor = 0;
        uint32_t MoonDiffuseColor = 0;
        uint8_t MoonFogAmount = 0;
        uint32_t MoonFogColor = 0;
        uint8_t MoonShadows = 0;
        uint32_t SunAmbientColor = 0;
        uint32_t SunDiffuseColor = 0;
        uint8_t SunFogAmount = 0;
        uint32_t SunFogColor = 0;
        uint8_t SunShadows = 0;
        uint8_t ShadowOpacity = 0;
        float FogClipDist = 45.0f;
        uint8_t SkyBox = 0;
        uint8_t ChanceLightning = 0;
        uint8_t ChanceRain = 0;
        uint8_t ChanceSnow = 0;
        uint8_t WindPower = 0;
        uint8_t DayNightCycle = 0;
        uint32_t IsNight = 0;
    };

    explicit TdlgAreaProperties(QWidget* a_pOwner = nullptr);
    ~TdlgAreaProperties() override;

    // OK's own handler validates first; the caller stores the dialog.
    void ApplyChanges() override;
    // Modal through the prompter in force; the modal result (kResultOk after OK).
    int Run();

    void EnableCreationFields(bool a_bEnabled);
    void LoadFromArea(TArea* a_pArea, TAreaProperties* a_pAudio, TQDScriptVariableTable* a_pVariables);
    void ShowWorkingValues();
    void ReadControls();
    void StoreToArea(TArea* a_pArea, TAreaProperties* a_pAudio, TQDScriptVariableTable* a_pVariables);
    bool ValidateAreaProperties();
    void SetUpNumericEdits();
    void FillAmbientAndMusicLists();
    void FillEnvironmentalAudio();
    void FillPlayerVsPlayer();
    void FillScriptLists();

    // Lighting.
    void FillLightingSchemes();
    void SelectCurrentScheme();
    // A press on the scheme list at the point (list coordinates).
    void lvLightingSchemesMouseDown(const QPoint& a_point);
    void ApplyLightingScheme(int32_t a_nScheme);
    // What the area defaults call after they set the working scheme.
    void ShowLightingScheme(int32_t a_nScheme) { ApplyLightingScheme(a_nScheme); }
    void ShowEnvironment();
    void ReadEnvironment();
    void StoreEnvironmentToArea(TArea* a_pArea) const;
    void bCustomizeClick();
    // The load screen picker over the area's tileset; OK takes its number and name.
    void bBrowseAreaTransitionBitmapClick();
    // The environment dialog's values read; an owning area view takes them into its area and
    // relights its scene (they stay there even when this dialog is cancelled).
    void PreviewEnvironment();
    void rbInteriorClick();
    void m_bLoadDefaultClick();
    void cbTileSetChange();

    void m_bOKClick();
    void bApplyClick();
    void BrowseScript(QComboBox* a_pCombo);
    void EditScript(QComboBox* a_pCombo);
    void bVariablesEditClick();
    void bWorldMapIconClick();
    void FormShow();
    // Asked by the area's instance list while it updates after the properties were applied: true
    // when the user answers No.
    static bool AskAreaWarningQuestion(QWidget* a_pInstanceListWindow);

    TSettings Working;
    TAreaProperties* AudioRecord = nullptr;
    std::unique_ptr<TQDScriptVariableTable> Variables;
    std::unique_ptr<TdlgEnvironment> EnvironmentDialog;
    // Tileset names parallel to cbTileSet.
    QStringList* TilesetResRefs = nullptr;
    bool SchemeChanged = false;
    // The module work folder, where validation looks for an area file of the chosen name.
    CTavString WorkFolder;

    QLabel* m_iImage = nullptr;
    QTabWidget* pcAreaProp = nullptr;
    QWidget* tsAreaPropBasic = nullptr;
    QWidget* tsVisual = nullptr;
    QWidget* tsAudio = nullptr;
    QWidget* tsAreaPropScript = nullptr;
    QWidget* tsAreaPropAdv = nullptr;
    QWidget* tsAreaComments = nullptr;
    QPushButton* m_bSaveDefault = nullptr;
    QPushButton* m_bLoadDefault = nullptr;
    QPushButton* bApply = nullptr;

    QLineEdit* eName = nullptr;
    QPushButton* bAreaName = nullptr;
    QLineEdit* eTag = nullptr;
    QLineEdit* eResRef = nullptr;
    QComboBox* cbTileSet = nullptr;
    QLineEdit* eLength = nullptr;
    QSpinBox* udLength = nullptr;
    QLineEdit* eWidth = nullptr;
    QSpinBox* udWidth = nullptr;
    QListWidget* lvLightingSchemes = nullptr;
    QPushButton* bCustomize = nullptr;
    QComboBox* cbAmbientSoundDay = nullptr;
    QComboBox* cbAmbientSoundNight = nullptr;
    QSlider* tbAmbientSoundDayVolume = nullptr;
    QSlider* tbAmbientSoundNightVolume = nullptr;
    QComboBox* cbEnvironmentalAudio = nullptr;
    QComboBox* cbMusicBattle = nullptr;
    QComboBox* cbMusicDay = nullptr;
    QComboBox* cbMusicNight = nullptr;
    QLineEdit* eMusicDelay = nullptr;
    QSpinBox* udMusicDelay = nullptr;
    QComboBox* cbOnEnter = nullptr;
    QComboBox* cbOnExit = nullptr;
    QComboBox* cbOnHeartbeat = nullptr;
    QComboBox* cbOnUserDefined = nullptr;
    QLineEdit* eModifierListenCheck = nullptr;
    QLineEdit* eModifierSpotCheck = nullptr;
    QComboBox* cbPlayerVsPlayer = nullptr;
    QCheckBox* xbNoRest = nullptr;
    QLineEdit* eLoadScreen = nullptr;
    QPushButton* bBrowseAreaTransitionBitmap = nullptr;
    QPushButton* bVariablesEdit = nullptr;
    QRadioButton* rbInterior = nullptr;
    QRadioButton* rbNotInterior = nullptr;
    QRadioButton* rbSubterranean = nullptr;
    QRadioButton* rbNotSubterranean = nullptr;
    QRadioButton* rbNatural = nullptr;
    QRadioButton* rbNotNatural = nullptr;
    QLineEdit* eWorldMapIcon = nullptr;
    QPushButton* bWorldMapIcon = nullptr;
    QLineEdit* eWorldX = nullptr;
    QLineEdit* eWorldY = nullptr;
    QLineEdit* eTime = nullptr;
    QPlainTextEdit* mComments = nullptr;

    NumberEdit* LengthEdit = nullptr;
    NumberEdit* WidthEdit = nullptr;
    NumberEdit* ListenEdit = nullptr;
    NumberEdit* SpotEdit = nullptr;
    NumberEdit* MusicDelayEdit = nullptr;
    NumberEdit* TimeEdit = nullptr;
    NumberEdit* WorldXEdit = nullptr;
    NumberEdit* WorldYEdit = nullptr;

protected:
    void showEvent(QShowEvent* a_pEvent) override;
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    void BuildControls();

    std::unique_ptr<TQDTLocEdit> m_pNameEditor;
    std::unique_ptr<QStringList> m_pTilesetResRefs;
};
