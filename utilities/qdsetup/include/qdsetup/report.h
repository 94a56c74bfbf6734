// The technical report for support: the hardware settings, the game's two settings files and the
// two start-up files of the design's platform, each under a header box, in one read-only window
// from which it can be saved as a text file. The value of every key whose name contains
// "password" (any case, any file) is masked.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <string>

class QPlainTextEdit;
class QPushButton;

namespace qdv::setup {

// The three header lines of a section: the rule, the name centred in 39 columns (the odd blank on
// the left) between bars, the rule.
QStringList ReportHeader(const QString& a_sName);
// The whole report text of the files in a_sProgramFolder, one line per entry.
QStringList BuildTechReport(const std::string& a_sProgramFolder);

class TfrmReport : public QDialog {
public:
    TfrmReport(QWidget* a_pOwner, std::string a_sProgramFolder);
    // Fills the memo and shows the window modally.
    void ShowTechReport();
    // Fills the memo only.
    void FillReport();
    void actSaveExecute();
    void actCloseExecute();
    QPlainTextEdit* Report() const { return m_pmTechReport; }

private:
    std::string m_sFolder;
    QPlainTextEdit* m_pmTechReport = nullptr;
    QPushButton* m_pbSave = nullptr;
    QPushButton* m_pbClose = nullptr;
};

}  // namespace qdv::setup
