// The configuration program's main window and its two warning dialogs.
//
// TfrmMain does the whole start-up in its constructor: the resource system and talk table of the
// installation, the captions, the command line ("-log", "-qdv" <program> ["-dmc"]), the
// installation record and the two settings files, then the crashed-scan and first-run decisions.
// Accept starts the program it was asked to prepare, closing the window the program to return to
// (the launcher); only the first of the two starts anything, and the "quarrydeep" lock is let go
// just before. A bare "qdclient" starts behind the splash program "qdboot".
#pragma once

#include <QDialog>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/instance.h"
#include "qdsetup/gltest.h"

class CTavBase;
class CTavResMan;
class CTlkTable;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qdv::setup {
class TfrmOptions;
class TfrmScan;
}

namespace qdv::launcher {
class CSystem;
}

namespace qdv::setup {

// The support page that Community opens: the system's own address.
constexpr const char* kSupportAddress = "https://support.quarrydeep.example/";

struct SetupStart {
    // The program's own file: its folder is the installation.
    std::string sProgramPath;
    // The command line, the program first.
    QStringList arguments;
    // The "quarrydeep" lock the entry holds (not owned); closed before a program starts.
    qdv::instance::FileLock* pLock = nullptr;
    // The folders the scan searches for OpenGL drivers; empty: the system's.
    std::vector<std::string> openGLFolders;
    bool bSystemOpenGLFolders = true;
    // The display modes the options dialog lists and its test switches; null: the primary
    // display's (the window layer's source).
    DisplayModeSource* pDisplayModes = nullptr;
    // The window of the OpenGL test; empty: the default one.
    GLTestSurfaceFactory glTestSurface;
};

// The warnings a finished scan found, under a fixed explanation.
class TfrmWarning2 : public QDialog {
public:
    explicit TfrmWarning2(QWidget* a_pOwner);
    // Shows the lines modally.
    void ShowWarnings(const QStringList& a_lines);
    QPlainTextEdit* Warnings() const { return m_pmWarnings; }

private:
    QPlainTextEdit* m_pmLable = nullptr;
    QPlainTextEdit* m_pmWarnings = nullptr;
};

// The previous scan did not finish: Continue 1, Quit 2, Community 3, ReadMe 6. Escape is
// Continue; there is no close button, and a close request from the window manager is ignored.
class TfrmWarning : public QDialog {
public:
    static constexpr int kContinue = 1;
    static constexpr int kQuit = 2;
    static constexpr int kCommunity = 3;
    static constexpr int kReadMe = 6;

    explicit TfrmWarning(QWidget* a_pOwner);
    QPushButton* Button(int a_nResult) const;

protected:
    void keyPressEvent(QKeyEvent* a_pEvent) override;
    void closeEvent(QCloseEvent* a_pEvent) override;

private:
    QPlainTextEdit* m_pmError = nullptr;
    std::array<QPushButton*, 4> m_aButtons{};
};

class TfrmMain : public QWidget {
public:
    explicit TfrmMain(SetupStart a_start);
    ~TfrmMain() override;

    void ApplyCaptions();
    void Refresh();
    void SaveSettings();
    void RunScan();
    void ShowReport();
    void Launch();
    void actAcceptExecute();
    void actChangeExecute();

    bool IsTerminateRequested() const { return m_bTerminateRequested; }
    bool IsLaunched() const { return m_bLaunched; }
    const std::string& GetProgram(int a_nIndex) const { return m_aPrograms[static_cast<size_t>(a_nIndex)]; }
    const std::string& GetExtraArgument() const { return m_sExtraArgument; }
    bool IsLogOn() const { return m_bLogOn; }
    const std::string& GetInstallFolder() const { return m_sFolder; }
    QLineEdit* Resolution() const { return m_peResolution; }
    QLineEdit* VideoQuality() const { return m_peVideoQuality; }
    QPushButton* AcceptButton() const { return m_pbAccept; }
    QPushButton* ChangeButton() const { return m_pbChange; }
    qdv::launcher::CSystem& System() const { return *m_pSystem; }
    // The scan window of the last scan; null before the first.
    TfrmScan* ScanWindow() const { return m_pScan; }
    // The options dialog while the change flow runs; null otherwise.
    TfrmOptions* OptionsDialog() const { return m_pOptions; }

protected:
    void closeEvent(QCloseEvent* a_pEvent) override;

private:
    void BuildControls();
    void ReadCommandLine();
    void CheckCrashedScan(bool& r_bContinued);
    void FirstRunPrompt();
    void RequestTerminate();

    SetupStart m_start;
    std::string m_sFolder;
    std::array<std::string, 2> m_aPrograms;
    int m_nProgramIndex = 0;
    bool m_bLaunched = false;
    bool m_bTerminateRequested = false;
    bool m_bLogOn = false;
    std::string m_sExtraArgument;

    QLineEdit* m_peResolution = nullptr;
    QPlainTextEdit* m_pmResolution = nullptr;
    QLineEdit* m_peVideoQuality = nullptr;
    QPlainTextEdit* m_pmVideoQuality = nullptr;
    QPushButton* m_pbAccept = nullptr;
    QPushButton* m_pbChange = nullptr;
    TfrmScan* m_pScan = nullptr;
    TfrmOptions* m_pOptions = nullptr;

    std::unique_ptr<qdv::launcher::CSystem> m_pSystem;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CTlkTable> m_pTlkTable;
};

}  // namespace qdv::setup
