// The options dialog behind the main window's Change button: the display modes of the primary
// display, the texture pack (only the packs whose archives are installed), the video quality level
// with its per-feature preset from the "videoquality" table, the hardware mouse, the connection
// kind and the sound choice, beside the video memory and processor speed of the last scan.
//
// OK copies the choices into the game settings (the main window saves them); Cancel 2, Report 3
// and Scan 4 only close the dialog with their result for the main window to act on. Test runs the
// OpenGL test of the chosen mode and leaves the dialog open.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <string>

#include "qdsetup/gltest.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace qdv::launcher {
class CHardwareOptions;
class CQDVOptions;
}  // namespace qdv::launcher

namespace qdv::setup {

// The provider of the second sound entry.
constexpr const char* kProvider2D = "Fast 2D Positional Audio";

class TfrmOptions : public QDialog {
public:
    static constexpr int kOK = 1;
    static constexpr int kCancel = 2;
    static constexpr int kReport = 3;
    static constexpr int kScan = 4;

    // a_sProgramFolder holds the texture packs. An empty factory gives the test the default window.
    TfrmOptions(QWidget* a_pOwner, qdv::launcher::CQDVOptions& r_game, qdv::launcher::CHardwareOptions& r_hardware,
                std::string a_sProgramFolder, DisplayModeSource& r_modes, GLTestSurfaceFactory a_factory = {});

    void ApplyTexts();
    void LoadSettings();
    void UpdateTexturePackChoices();
    void ApplyVideoQualityPreset();
    void rbnobitClick();
    void rbChoosebitClick();
    void tbQualityChange();
    void actOKExecute();
    void actTestExecute();

    const QString& QualityColumn() const { return m_sQualityColumn; }
    QComboBox* Resolution() const { return m_plbResolution; }
    QComboBox* RefreshRate() const { return m_peRefreshRate; }
    QLabel* RefreshRateLabel() const { return m_plRefreshRate; }
    QCheckBox* HardwareMouse() const { return m_pcbHardwareMouse; }
    QCheckBox* DedicatedInternet() const { return m_pcbDedicatedInternet; }
    QRadioButton* NoPacks() const { return m_prbnobit; }
    QRadioButton* ChoosePack() const { return m_prbChoosebit; }
    // Pack 1, 2 or 3.
    QRadioButton* Pack(int a_nPack) const;
    QWidget* PackPanel() const { return m_ppUseTexturePack; }
    QLineEdit* VideoRam() const { return m_peVRAM; }
    QLineEdit* ProcessorSpeed() const { return m_peCPU; }
    QLineEdit* Quality() const { return m_peQuality; }
    QSlider* QualityBar() const { return m_ptbQuality; }
    QComboBox* Sound() const { return m_pcbSound; }
    QPushButton* OkButton() const { return m_pbOK; }
    QPushButton* CancelButton() const { return m_pbCancel; }
    QPushButton* TestButton() const { return m_pbTest; }
    QPushButton* ScanButton() const { return m_pbScan; }
    QPushButton* ReportButton() const { return m_pbSave; }

    // Escape and the title bar's close give Cancel's result.
    void reject() override;

private:
    void BuildControls();
    void BuildModeList();
    void ClickPack(QRadioButton* a_pButton);
    // Width, height and rate of the selected entry, the rate from the rate box when the entry has
    // none; false without a selection. r_nRate is 0 when neither gives one.
    bool SelectedMode(int32_t& r_nWidth, int32_t& r_nHeight, int32_t& r_nRate) const;

    qdv::launcher::CQDVOptions& m_game;
    qdv::launcher::CHardwareOptions& m_hardware;
    std::string m_sFolder;
    DisplayModeSource& m_modes;
    GLTestSurfaceFactory m_factory;
    QString m_sQualityColumn;

    QComboBox* m_plbResolution = nullptr;
    QLabel* m_plRefreshRate = nullptr;
    QComboBox* m_peRefreshRate = nullptr;
    QCheckBox* m_pcbHardwareMouse = nullptr;
    QRadioButton* m_prbnobit = nullptr;
    QRadioButton* m_prbChoosebit = nullptr;
    QWidget* m_ppUseTexturePack = nullptr;
    QRadioButton* m_prb16bit = nullptr;
    QRadioButton* m_prb32bit = nullptr;
    QRadioButton* m_prb64bit = nullptr;
    QLineEdit* m_peVRAM = nullptr;
    QLineEdit* m_peCPU = nullptr;
    QLineEdit* m_peQuality = nullptr;
    QSlider* m_ptbQuality = nullptr;
    QComboBox* m_pcbSound = nullptr;
    QCheckBox* m_pcbDedicatedInternet = nullptr;
    QPushButton* m_pbScan = nullptr;
    QPushButton* m_pbTest = nullptr;
    QPushButton* m_pbSave = nullptr;
    QPushButton* m_pbOK = nullptr;
    QPushButton* m_pbCancel = nullptr;
};

}  // namespace qdv::setup
