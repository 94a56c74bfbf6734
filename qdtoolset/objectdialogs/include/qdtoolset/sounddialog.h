// TdlgSoundEdit: the modal "Sound Properties" sheet of sound objects: one placed sound of the open
// area (instance mode), a sound blueprint of the palette (blueprint mode, or a copy of one under a
// new resref) or a new blueprint. It edits the list of waves and how, where and when they play,
// and previews the selected wave through a sound source of its own. A blueprint is written into
// the module's work folder as resref + ".UTS" on OK; a placed sound is changed in memory.
//
// The inner radius is never read from the object: it follows the outer radius (a tenth of it) and
// is written back so. The play option read at load ("once" or not, for one sound and for several)
// decides whether the interval controls stay enabled as sounds are added and removed; the visible
// play-style radios do not change it.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>

#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CTavSoundSource;
class QCheckBox;
class QGroupBox;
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
class TdlgPaletteChooser;
class TGITFile;
class TQDScriptVariableTable;
class TQDSound;
class TQDSoundInstance;
class TQDSoundTemplate;
class TQDTLocEdit;

class TdlgSoundEdit : public QDialog {
public:
    static constexpr uint16_t kResType = 2035;

    // a_pInstance: instance mode; else a non-empty resref opens that blueprint, an empty one makes
    // a new blueprint. a_bCopy makes the blueprint a copy under a new resref.
    TdlgSoundEdit(QWidget* a_pOwner, bool a_bCopy, TQDSoundInstance* a_pInstance, const CResRef& a_cResRef);
    ~TdlgSoundEdit() override;

    void SetAreaFile(TGITFile* a_pFile) { m_pGitFile = a_pFile; }
    void SetPaletteCategory(uint8_t a_nCategory);
    bool InstancesUpdated() const { return m_bInstancesUpdated; }
    // Modal result: QDialog::Accepted or Rejected.
    int ShowModal();

    // After OK: the resref written, the category and the name.
    const CResRef& ResRef() const { return m_cResRef; }
    uint8_t PaletteCategory() const { return m_nPaletteCategory; }
    const CTavLocString& LocalizedName() const;
    float InnerRadius() const { return m_fInnerRadius; }

    void LoadFromSound(const TQDSound& a_sound);
    void SaveToSound(TQDSound& r_sound);
    bool ValidateSounds();
    bool SaveBlueprint(TQDSoundTemplate& r_blueprint);

    // Handlers.
    void bOKClick();
    void bCancelClick();
    void bAddClick();
    void bRemoveSoundClick();
    void bMoveUpClick();
    void bMoveDownClick();
    void bPlayClick();
    void bStopClick();
    void bPaletteCategoryClick();
    void bVariablesClick();
    void bUpdateInstancesInAreaClick();
    void PlayStyleClick();
    void PositioningClick();
    void TimesClick();
    void lbSoundsClick();

    QTabWidget* pcMain = nullptr;
    QWidget* tsBasic = nullptr;
    QWidget* tsPositioning = nullptr;
    QWidget* tsAdvanced = nullptr;
    QWidget* tsComments = nullptr;
    QLabel* lPaletteCategory = nullptr;
    QLineEdit* ePaletteCategory = nullptr;
    QPushButton* bPaletteCategory = nullptr;
    QLineEdit* eLocName = nullptr;
    QPushButton* bLocName = nullptr;
    QLineEdit* eTag = nullptr;
    QSlider* tbVolume = nullptr;
    QPlainTextEdit* mComments = nullptr;
    QListWidget* lbSounds = nullptr;
    QPushButton* bPlay = nullptr;
    QPushButton* bStop = nullptr;
    QPushButton* bAdd = nullptr;
    QPushButton* bRemoveSound = nullptr;
    QPushButton* bMoveUp = nullptr;
    QPushButton* bMoveDown = nullptr;
    QRadioButton* rbOmnipresent = nullptr;
    QRadioButton* rbPositional = nullptr;
    QRadioButton* rbPositionalRandom = nullptr;
    QGroupBox* gbRadii = nullptr;
    QLineEdit* eDistanceMax = nullptr;
    QSpinBox* udDistanceMax = nullptr;
    QLineEdit* eDistanceMin = nullptr;
    QGroupBox* gbRandomRange = nullptr;
    QLineEdit* eRandomRangeX = nullptr;
    QSpinBox* udRandomRangeX = nullptr;
    QLineEdit* eRandomRangeY = nullptr;
    QSpinBox* udRandomRangeY = nullptr;
    QGroupBox* gbHeight = nullptr;
    QLineEdit* eElevation = nullptr;
    QLineEdit* eTemplateResRef = nullptr;
    QPushButton* bUpdateInstancesInArea = nullptr;
    QCheckBox* xbActive = nullptr;
    QRadioButton* rbTimeAlways = nullptr;
    QRadioButton* rbTimeDay = nullptr;
    QRadioButton* rbTimeNight = nullptr;
    QRadioButton* rbTimeSpecific = nullptr;
    // 12 AM, 1 AM ... 11 AM, 12 PM ... 11 PM: box i is bit i of Hours.
    std::array<QCheckBox*, 24> xbHours{};
    QRadioButton* rbLooping = nullptr;
    QRadioButton* rbContinuous = nullptr;
    QRadioButton* rbOnce = nullptr;
    QGroupBox* gbPlayOrder = nullptr;
    QRadioButton* rbSequential = nullptr;
    QRadioButton* rbRandom = nullptr;
    QLineEdit* eInterval = nullptr;
    QSpinBox* udInterval = nullptr;
    QLineEdit* eIntervalVariation = nullptr;
    QSpinBox* udIntervalVariation = nullptr;
    QLineEdit* ePitchVariation = nullptr;
    QSlider* tbPitchVariation = nullptr;
    QSlider* tbVolumeVariation = nullptr;
    QPushButton* bVariables = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

    // The preview source (created by the first Play).
    CTavSoundSource* PreviewSource() const { return m_pPreview.get(); }

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    struct FloatField;

    void BuildControls();
    void SetUpRanges();
    void CountRules();
    void SetIntervalControlsEnabled(bool a_bEnabled);
    void IntervalRuleAfterListChange();
    void SetOuterRadius(float a_fRadius);
    void OuterRadiusExit();
    void ElevationExit();
    void FieldEnter(QLineEdit* a_pEdit);
    void FieldExit(QLineEdit* a_pEdit);
    void Refuse(int32_t a_nText, int32_t a_nCaption, int a_nIcon);
    int32_t CategoryFilter() const;

    TQDSoundInstance* m_pInstance = nullptr;
    std::unique_ptr<TQDSoundTemplate> m_pReference;
    std::unique_ptr<TQDSoundTemplate> m_pWorking;
    bool m_bCopy = false;
    CResRef m_cResRef;
    TGITFile* m_pGitFile = nullptr;
    bool m_bInstancesUpdated = false;
    std::unique_ptr<TQDTLocEdit> m_pNameEditor;
    std::unique_ptr<TQDScriptVariableTable> m_pVarTable;
    uint8_t m_nPaletteCategory = 255;
    std::unique_ptr<TdlgPaletteChooser> m_pPaletteChooser;
    float m_fElevation = 0.0f;
    float m_fOuterRadius = 0.0f;
    float m_fInnerRadius = 0.0f;
    float m_fPitchVariation = 0.0f;
    float m_fRemembered = 0.0f;
    // The play option read at load: "once" for fewer than two sounds, and for two or more.
    bool m_bOnceSingle = false;
    bool m_bOnceSeveral = false;
    std::unique_ptr<CTavSoundSource> m_pPreview;
};
