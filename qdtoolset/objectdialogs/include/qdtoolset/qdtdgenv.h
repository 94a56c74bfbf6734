// TdlgEnvironment: an area's day and night mode, sun and moon colours, fog and shadows, fog clip
// distance, sky box and weather. The area properties dialog keeps one hidden, fills its controls
// from its own copy of the area's values, shows it modally and reads the controls back; the dialog
// stores nothing itself. Colours are Windows colour values (red in the low byte).
#pragma once

#include <QDialog>

#include <cstdint>

class NumberEdit;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class TdlgAreaProperties;

class TdlgEnvironment : public QDialog {
public:
    explicit TdlgEnvironment(QWidget* a_pOwner);

    void LocalizeCaptions();
    void SetRanges();
    void FillSkyBoxes();
    void EnableSunControls(bool a_bEnabled);
    void EnableMoonControls(bool a_bEnabled);
    void EnableWeatherControls(bool a_bEnabled);

    // The colour of a panel, and a new one for it.
    static uint32_t PanelColor(const QFrame* a_pPanel);
    static void SetPanelColor(QFrame* a_pPanel, uint32_t a_nColor);
    // The colour dialog for a panel, with the preferences' custom colours.
    void actBrowseColorExecute(QFrame* a_pPanel);
    void rbDayNightCycleClick();
    void rbAlwaysDayClick();
    void rbAlwaysNightClick();
    void bApplyClick();
    // The dialog run modally through the prompter in force; QDialog::Accepted after OK.
    int ShowModal();

    QRadioButton* rbDayNightCycle = nullptr;
    QRadioButton* rbAlwaysDay = nullptr;
    QRadioButton* rbAlwaysNight = nullptr;
    QFrame* pSunAmbientColor = nullptr;
    QFrame* pSunDiffuseColor = nullptr;
    QFrame* pSunFogColor = nullptr;
    QFrame* pMoonAmbientColor = nullptr;
    QFrame* pMoonDiffuseColor = nullptr;
    QFrame* pMoonFogColor = nullptr;
    QLineEdit* eSunFogAmount = nullptr;
    QSpinBox* udSunFogAmount = nullptr;
    QLineEdit* eMoonFogAmount = nullptr;
    QSpinBox* udMoonFogAmount = nullptr;
    QSlider* tbSunFogAmount = nullptr;
    QSlider* tbMoonFogAmount = nullptr;
    QCheckBox* xbSunShadows = nullptr;
    QCheckBox* xbMoonShadows = nullptr;
    QLineEdit* eShadowOpacity = nullptr;
    QSpinBox* udShadowOpacity = nullptr;
    QLineEdit* eFogClipDistance = nullptr;
    QSpinBox* udFogClipDistance = nullptr;
    QComboBox* cbSkyBox = nullptr;
    QSlider* tbWindPower = nullptr;
    QLineEdit* eRain = nullptr;
    QSpinBox* udRain = nullptr;
    QLineEdit* eSnow = nullptr;
    QSpinBox* udSnow = nullptr;
    QLineEdit* eLightning = nullptr;
    QSpinBox* udLightning = nullptr;
    QPushButton* bApply = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

    NumberEdit* SunFogAmount = nullptr;
    NumberEdit* MoonFogAmount = nullptr;
    NumberEdit* ShadowOpacity = nullptr;
    NumberEdit* FogClipDistance = nullptr;
    NumberEdit* Rain = nullptr;
    NumberEdit* Snow = nullptr;
    NumberEdit* Lightning = nullptr;

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    void BuildControls();

    QList<QWidget*> m_sunControls;
    QList<QWidget*> m_moonControls;
    QList<QWidget*> m_weatherControls;
};
