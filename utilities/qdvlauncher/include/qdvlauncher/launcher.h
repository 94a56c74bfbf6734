// The launcher's one window: a frameless, skinned 600 x 560 picture with seven image buttons
// (Main, Toolset, DM Client, Readme, Options, Update, Exit), the version, the two expansion
// captions and the partner logo. It checks at start-up that it stands in an installation, records
// the installation in the registry, reads its command line, and starts the game behind the splash
// program, the game-master client, the module editor, the configuration program or the updater,
// or opens the readme files. Every program starts from the installation folder with an argument
// vector; the launcher lets go of the "quarrydeep" lock first and ends after the start.
//
// Buttons under the mouse: a move over a button shows its hover picture; a press inside shows the
// pressed picture, moves its label one pixel down and plays the click sound; dragging out and back
// in toggles that; a release inside runs the button's action after a pause of 250 ms in which the
// window takes no clicks.
#pragma once

#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/instance.h"
#include "qdvlauncher/launchersound.h"

namespace qdv::sound {
class CSoundDevice;
}

namespace qdv::launcher {

class CResources;
class CSystem;
class CTlkTable;

struct LauncherSetup {
    // The launcher's own file: its folder is the installation, its log lies beside it.
    std::string sProgramPath;
    // The command line, the program first.
    QStringList arguments;
    // The "quarrydeep" lock the program's entry holds (not owned); closed before a program starts.
    qdv::instance::FileLock* pLock = nullptr;
    // Where the two sounds play; null: nowhere.
    std::unique_ptr<qdv::sound::CSoundDevice> pSoundDevice;
};

class TfrmQDVLauncher : public QWidget {
public:
    static constexpr int kButtonCount = 7;
    // The exit status of a folder that is no installation.
    static constexpr int kNotInstalledExitCode = 255;

    // Runs the whole start-up; a folder that is no installation ends the process with status 255
    // after its message.
    explicit TfrmQDVLauncher(LauncherSetup a_setup);
    ~TfrmQDVLauncher() override;

    // The form's events.
    void FormShow();
    void FormKeyDown(int a_nKey);
    void ButtonMouseDown(QObject* a_pSender, Qt::MouseButtons a_buttons, int a_nX, int a_nY);
    void ButtonMouseOver(QObject* a_pSender, Qt::MouseButtons a_buttons, int a_nX, int a_nY);
    void ButtonMouseUp(QObject* a_pSender, int a_nX, int a_nY);
    void imgAutorunMouseMove();
    void iEyeClick();

    // Lets go of the pictures, the lists, the system helper (which writes the log) and the talk
    // table; only the first call does anything.
    void ReleaseResources();
    void PlayClickSound();

    // The installation check and record.
    bool CheckInstallation();
    bool UpdateInstallRegistry();
    bool HasRequiredServicePack() const;
    // The buttons' actions.
    void StartProgram();
    void PlayGame();
    void StartDMClient();
    void StartToolset();
    void StartOptions();
    void StartUpdate();
    void OpenReadme();
    void ExitLauncher();
    void HandleCommandLine();

    // State the window shows.
    int GetCurrentButton() const { return m_nCurrentButton; }
    bool IsHovering(int a_nButton) const { return m_aHover[static_cast<size_t>(a_nButton)]; }
    bool IsPressed() const { return m_bPressed; }
    bool IsPausing() const { return m_pauseTimer.isActive(); }
    bool IsReleased() const { return m_bReleased; }
    bool IsTerminateRequested() const { return m_bTerminateRequested; }
    const std::string& GetInstallFolder() const { return m_sInstallFolder; }
    const std::string& GetProgramEntry(int a_nButton) const { return m_aProgramEntries[static_cast<size_t>(a_nButton)]; }
    QLabel* GetImage(int a_nButton) const { return m_aImages[static_cast<size_t>(a_nButton)]; }
    QLabel* GetLabel(int a_nButton) const { return m_aLabels[static_cast<size_t>(a_nButton)]; }
    const CLauncherSound& GetSound() const { return m_sound; }
    // The log helper; null once the resources are released.
    CSystem* GetSystem() const { return m_pSystem.get(); }

    // The fixed GUID of the installation record.
    static const char* InstallationGuid();

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;
    void keyPressEvent(QKeyEvent* a_pEvent) override;
    void showEvent(QShowEvent* a_pEvent) override;

private:
    using Action = void (TfrmQDVLauncher::*)();

    void BuildControls();
    QLabel* MakeLabel(const char* a_pName, int a_nLeft, int a_nTop, int a_nWidth, int a_nHeight, int a_nTag);
    void LoadPictures();
    void LocalizeForm();
    void SelectButton(QObject* a_pSender);
    void ShowPicture(int a_nButton, const QImage& a_picture);
    void RemovePicture(int a_nButton);
    void MoveLabel(int a_nButton, int a_nDy);
    void RunPendingAction();
    // Lets go of the lock and the resources, starts the programs in order and asks the launcher to
    // end; a program that does not start ends nothing.
    bool StartPrograms(const std::vector<std::vector<std::string>>& a_programs);
    void ShowMissingFile(const std::string& a_sName);
    void ShowPlainMessage(const QString& a_sText);
    bool IsFirstRun() const;
    bool InstallFileExists(const std::string& a_sName) const;
    std::string InstallPath(const std::string& a_sName) const;
    void RequestTerminate();
    void CloseLock();

    LauncherSetup m_setup;
    std::string m_sInstallFolder;

    QLabel* m_pimgBackground = nullptr;
    QLabel* m_pimgKestrune = nullptr;
    QLabel* m_plVersion = nullptr;
    QLabel* m_piEye = nullptr;
    QLabel* m_plXP1Caption = nullptr;
    QLabel* m_plXP2Caption = nullptr;
    // The image list and the label list, in button order (null once released).
    std::array<QLabel*, kButtonCount> m_aImages{};
    std::array<QLabel*, kButtonCount> m_aLabels{};
    std::array<QImage, kButtonCount> m_aPressed;
    std::array<QImage, kButtonCount> m_aHoverPictures;
    std::array<Action, kButtonCount> m_aActions{};
    std::array<std::string, kButtonCount> m_aProgramEntries;

    QString m_sVersionText;
    int m_nCurrentButton = -1;
    int m_nPreviousButton = -1;
    QLabel* m_pCurrentImage = nullptr;
    QLabel* m_pPreviousImage = nullptr;
    QLabel* m_pCurrentLabel = nullptr;
    std::array<bool, kButtonCount> m_aHover{};
    bool m_bPressed = false;
    bool m_bLeftButtonHeld = true;
    bool m_bXP1Installed = false;
    bool m_bXP2Installed = false;
    bool m_bXP1Available = true;
    bool m_bXP2Available = true;
    bool m_bDisableSound = false;
    bool m_bReleased = false;
    bool m_bTerminateRequested = false;
    bool m_bEyePressed = false;

    // The pause between a release and its action; the action then runs for this button.
    QTimer m_pauseTimer;
    int m_nPendingButton = -1;

    std::unique_ptr<CSystem> m_pSystem;
    std::unique_ptr<CTlkTable> m_pTlkTable;
    std::unique_ptr<CResources> m_pResources;
    CLauncherSound m_sound;
};

}  // namespace qdv::launcher
