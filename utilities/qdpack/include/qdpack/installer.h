// The installer inside every content package, qdunpacker: started by the stub from the folder the
// package was unpacked into, it reads "manifest.txt" there, copies each listed file into its
// folder of the installation on a worker thread, deletes the package's files and reports what it
// did. It refuses to run from the installation's own "utils" folder, where the builder keeps it.
#pragma once

#include <QDialog>
#include <QFont>
#include <QString>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/prompter.h"
#include "qdpack/manifest.h"

class QLabel;
class QPushButton;

namespace qdv::pack {

class CPercentProgressCtrl;

// The installer's string blocks: English at 0, the other languages at the offsets of its own
// language table; the block at 1400 is English with five texts in Japanese.
QString InstallerText(int a_nNumber, int a_nOffset);
// The offset of a "Language" value in the installer's table (3 -> 600, 4 -> 800, 131 -> 1400).
int InstallerLanguageOffset(uint32_t a_nLanguage);

struct InstallerSetup {
    std::string sProgramPath;  // the running program's full path
    std::string sOwnFolder;    // its folder, without a trailing '/'
    Sleeper sleep = RealSleep; // the waits between attempts
    // Told the run's first failure in one line as it happens (the program passes it to standard
    // error, where it shows while the window still waits for its OK).
    std::function<void(const std::string&)> failureSink;
};

class CInstallerDlg : public QDialog {
public:
    explicit CInstallerDlg(const InstallerSetup& a_setup, QWidget* a_pParent = nullptr);
    ~CInstallerDlg() override;

    // The dialog's set-up: language, font, texts and the direct-start check, then the work. False
    // when the window closed itself (a direct start).
    bool Initialise();

    // OK: starts the worker.
    void StartWork();
    // Cancel: asks the worker to stop, which deletes the package's files; the window closes once
    // the worker has ended. Without a worker the window deletes them itself and closes.
    void CancelWork();

    // What made the run fail, in one line for standard error; empty while nothing has (a cancel
    // is no failure).
    const std::string& Failure() const { return m_sFailure; }

    // --- state the worker and the window share
    bool CancelRequested() const { return m_bCancel.load(); }
    void RequestCancel() { m_bCancel.store(true); }
    int LanguageOffset() const { return m_nLanguageOffset.load(); }
    const std::vector<std::string>& ManifestNames() const { return m_manifest; }
    // The run has ended (the worker stopped, or the window closed).
    bool Finished() const { return m_bFinished; }
    bool WorkerRunning() const { return m_worker.joinable(); }

    CPercentProgressCtrl* Progress() const { return m_pProgress; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }
    QLabel* Caption() const { return m_pCaption; }
    const QString& FontFamily() const { return m_sFontFamily; }

    // --- run by the worker; each does its work on the window's thread
    bool ReadLanguage();
    bool ReadLocation(std::string& r_sFolder);
    bool ReadManifest(const std::string& a_sFolder);
    bool CopyPackageFiles(const std::string& a_sSource, const std::string& a_sInstall);
    void DeletePackageFiles(const std::string& a_sFolder);
    QString Text(int a_nNumber) const { return InstallerText(a_nNumber, m_nLanguageOffset.load()); }

protected:
    void reject() override;

private:
    // Keeps the first failure of the run (any thread).
    void Failed(const std::string& a_sWhy);
    void InstallWorker();
    void OnWorkEnded();
    // Runs a_work on the window's thread and waits for it.
    void OnWindowThread(const std::function<void()>& a_work);
    forms::Answer Ask(const QString& a_sText, const QString& a_sCaption, forms::Icon a_icon, forms::Buttons a_buttons,
                      bool a_bOwned);
    void Summary(int a_nInstalled);

    InstallerSetup m_setup;
    std::atomic<bool> m_bCancel{false};
    std::atomic<int> m_nLanguageOffset{0};
    std::atomic<bool> m_bNoJapaneseFont{false};
    std::vector<std::string> m_manifest;
    std::thread m_worker;
    bool m_bFinished = false;
    std::atomic<bool> m_bRunComplete{false};
    bool m_bClosing = false;
    std::string m_sFailure;  // the window thread's; the worker sets it through Failed
    QString m_sFontFamily;
    CPercentProgressCtrl* m_pProgress = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    QLabel* m_pCaption = nullptr;
};

}  // namespace qdv::pack
