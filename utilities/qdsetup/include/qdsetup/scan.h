// The hardware scan and its small progress window. The scan measures the machine through the
// installed HardwareProbes, stores every finding in the hardware settings, judges the findings
// against the "qdsetup" table, collects one warning (its text and an empty line) for each that
// does not pass, and writes the recommended texture pack, video quality and display mode into the
// game settings (which the caller saves).
//
// The hardware settings are saved six times, the first five with "Scanning" set, so that a scan
// that breaks off leaves its findings on disk and the next start warns about it.
#pragma once

#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QProgressBar;

namespace qdv::launcher {
class CHardwareOptions;
class CQDVOptions;
}  // namespace qdv::launcher

namespace qdv::setup {

class TfrmScan : public QWidget {
public:
    // a_sProgramFolder holds the texture packs and the programs whose versions are read.
    TfrmScan(QWidget* a_pOwner, qdv::launcher::CHardwareOptions& r_hardware, qdv::launcher::CQDVOptions& r_game,
             std::string a_sProgramFolder);

    // The problem count; -1 without a list, and nothing else happens then.
    int Scan(QStringList* a_pWarnings);

    // The folders searched for OpenGL drivers (the system's by default).
    void SetOpenGLFolders(std::vector<std::string> a_folders) { m_glFolders = std::move(a_folders); }
    QProgressBar* Gauge() const { return m_pcgProgress; }

private:
    void Pause();
    void AddProblem(const std::string& a_sText);
    void ScanOS();
    void ScanOpenGL();
    void ScanProcessor();
    void ScanVideoCard();
    void ScanGraphicsRuntime();
    void ScanRAM();
    void ReadGameVersion();
    void ReadRegistry();
    void Recommend();

    qdv::launcher::CHardwareOptions& m_hardware;
    qdv::launcher::CQDVOptions& m_game;
    std::string m_sFolder;
    std::vector<std::string> m_glFolders;
    QLabel* m_plDetermining = nullptr;
    QProgressBar* m_pcgProgress = nullptr;
    QStringList* m_pWarnings = nullptr;
    int m_nProblems = 0;
    std::string m_sFallback;
};

}  // namespace qdv::setup
