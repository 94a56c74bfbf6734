/*
 * Gathers the program's ini files into one text, shows it in a read-only window and saves it on
 * request. BuildTechReport makes the lines, masking passwords as it goes, and FillReport puts them
 * into the text box. Saving takes the text from that box and not from the files, so the saved file
 * matches what is on the screen. ShowTechReport is the entry that fills and then runs the window.
 */
#include "qdsetup/report.h"

#include <sys/stat.h>

#include <QFont>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <fstream>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "platform/safewrite.h"
#include "qdsetup/setuptests.h"
#include "qdvlauncher/captions.h"

namespace qdv::setup {

namespace report_cpp {

constexpr const char* kMissing = "Could not locate file";

// Appends the lines of a file to r_lines without clearing it. An empty file gives true and no
// lines, which the report shows as an empty section and not as a missing file.
bool ReadLines(const std::string& a_sPath, QStringList& r_lines)
{
    struct stat l_info {};
    // On Linux a directory can be opened as a stream, so opening alone would not show that the
    // path is a regular file.
    if (::stat(a_sPath.c_str(), &l_info) != 0 || !S_ISREG(l_info.st_mode)) {
        return false;
    }
    std::ifstream l_in(a_sPath, std::ios::binary);
    if (!l_in) {
        return false;
    }
    std::string l_sLine;
    while (std::getline(l_in, l_sLine)) {
        // Binary mode and getline leave the carriage return of a Windows line end in place; it is
        // dropped here.
        if (!l_sLine.empty() && l_sLine.back() == '\r') {
            l_sLine.pop_back();
        }
        r_lines << QString::fromStdString(l_sLine);
    }
    return true;
}

// "key=value" with a key that names a password and a value: the value is masked.
QString Masked(const QString& a_sLine)
{
    const qsizetype l_nEquals = a_sLine.indexOf(QLatin1Char('='));
    // Lines without "=" and lines with nothing after it are returned as they are, so "Password="
    // still shows that no value is set.
    if (l_nEquals < 0 || l_nEquals + 1 >= a_sLine.size()) {
        return a_sLine;
    }
    // Just the part before the first "=" is searched: "AdminPassword=abc" is masked and
    // "Hint=password" is not.
    if (!a_sLine.left(l_nEquals).contains(QLatin1String("password"), Qt::CaseInsensitive)) {
        return a_sLine;
    }
    // The mask has eight stars whatever the value, so it does not give away its length.
    return a_sLine.left(l_nEquals + 1) + QStringLiteral("********");
}

}  // namespace report_cpp

// Makes a box of three lines around a section name. The rule has 41 dashes, which leaves 39 places
// between the two bars.
QStringList ReportHeader(const QString& a_sName)
{
    const QString l_sRule = QString(5, QLatin1Char(' ')) + QString(41, QLatin1Char('-'));
    // A name of 8 characters leaves 31 places: 15 go to the right and 16 to the left, so the odd
    // one falls on the left. A name longer than 39 leaves 0, and its row becomes wider than the
    // rule.
    const qsizetype l_nSpare = std::max<qsizetype>(0, 39 - a_sName.size());
    const qsizetype l_nRight = l_nSpare / 2;
    const qsizetype l_nLeft = l_nSpare - l_nRight;
    const QString l_sName = QString(5, QLatin1Char(' ')) + QLatin1Char('|') + QString(l_nLeft, QLatin1Char(' ')) +
                            a_sName + QString(l_nRight, QLatin1Char(' ')) + QLatin1Char('|');
    return {l_sRule, l_sName, l_sRule};
}

// Puts the sections one after another, with a blank line between them and one below each header.
// The folder has to end with its separator, because the file name is added to it directly.
QStringList BuildTechReport(const std::string& a_sProgramFolder)
{
    struct Section {
        const char* pName;
        bool bInFolder;
    };
    // The design's two start-up files have no Linux counterpart: their sections always say so.
    static const Section s_aSections[] = {{"qdsetup.ini", true},      {"qdv.ini", true},    {"qdvplayer.ini", true},
                                          {"c:\\autoexec.bat", false}, {"c:\\config.sys", false}};
    QStringList l_report;
    bool l_bFirst = true;
    for (const Section& l_section : s_aSections) {
        if (!l_bFirst) {
            l_report << QString();
        }
        l_bFirst = false;
        l_report << ReportHeader(QString::fromLatin1(l_section.pName));
        l_report << QString();
        QStringList l_lines;
        // For sections outside the folder the first test already fails, so their paths are not
        // looked up on the disk.
        if (l_section.bInFolder && report_cpp::ReadLines(a_sProgramFolder + l_section.pName, l_lines)) {
            for (const QString& l_sLine : l_lines) {
                l_report << report_cpp::Masked(l_sLine);
            }
        } else {
            l_report << QString::fromLatin1(report_cpp::kMissing);
        }
    }
    return l_report;
}

// Builds the window but leaves the text box empty until FillReport runs.
TfrmReport::TfrmReport(QWidget* a_pOwner, std::string a_sProgramFolder)
    : QDialog(a_pOwner), m_sFolder(std::move(a_sProgramFolder))
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("Report"));
    qdv::forms::SetTag(this, -1);
    resize(454, 345);
    auto* l_pLayout = new QVBoxLayout(this);
    m_pmTechReport = new QPlainTextEdit(this);
    m_pmTechReport->setObjectName(QStringLiteral("mTechReport"));
    m_pmTechReport->setReadOnly(true);
    // Wrapping would break the header boxes and split long ini lines over several rows.
    m_pmTechReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pmTechReport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont l_font(QStringLiteral("Courier"));
    l_font.setStyleHint(QFont::TypeWriter);
    l_font.setPixelSize(11);
    m_pmTechReport->setFont(l_font);
    qdv::forms::SetTag(m_pmTechReport, -1);
    l_pLayout->addWidget(m_pmTechReport, 1);
    auto* l_pBottom = new QHBoxLayout;
    l_pBottom->addStretch(1);
    m_pbSave = new QPushButton(QStringLiteral("Save"), this);
    m_pbSave->setObjectName(QStringLiteral("bSave"));
    qdv::forms::SetTag(m_pbSave, 3);
    m_pbClose = new QPushButton(QStringLiteral("Close"), this);
    m_pbClose->setObjectName(QStringLiteral("bClose"));
    m_pbClose->setDefault(true);
    qdv::forms::SetTag(m_pbClose, 4);
    l_pBottom->addWidget(m_pbSave);
    l_pBottom->addWidget(m_pbClose);
    l_pLayout->addLayout(l_pBottom);
    connect(m_pbSave, &QPushButton::clicked, this, [this] { actSaveExecute(); });
    connect(m_pbClose, &QPushButton::clicked, this, [this] { actCloseExecute(); });
    // The tags of the controls are indexes into these rows: 3, the Save button, takes 5185 and 4,
    // the Close button, takes 71. nRows below has to match their number.
    static const qdv::forms::LocalizeRow s_aRows[] = {{0, 0, 0}, {-1, -1, -1}, {10406, -1, -1}, {5185, -1, -1},
                                                      {71, -1, -1}};
    qdv::forms::LocalizeTable l_table;
    l_table.pRows = s_aRows;
    l_table.nRows = 5;
    l_table.rules = qdv::launcher::CaptionRules(qdv::launcher::CaptionProgram::kConfiguration);
    l_table.text = [](int32_t a_nStrRef) { return QString::fromStdString(TalkText(a_nStrRef)); };
    qdv::forms::LocalizeControls(this, l_table);
}

// Reads the files again at each call, so the window shows their present state.
void TfrmReport::FillReport()
{
    m_pmTechReport->clear();
    m_pmTechReport->setPlainText(BuildTechReport(m_sFolder).join(QLatin1Char('\n')));
}

// Fills before exec, because exec returns when the window has been closed.
void TfrmReport::ShowTechReport()
{
    FillReport();
    exec();
}

void TfrmReport::actSaveExecute()
{
    qdv::forms::FileRequest l_request;
    l_request.sCaption = windowTitle();
    l_request.sFileName = QStringLiteral("TechReport.txt");
    l_request.filters = QStringList{QStringLiteral("Text Files (*.txt)")};
    l_request.sDefaultSuffix = QStringLiteral("txt");
    const qdv::forms::FileAnswer l_answer = qdv::forms::CPrompter::Current().SaveFile(this, l_request);
    // No path means that the file dialog was cancelled.
    if (l_answer.paths.isEmpty()) {
        return;
    }
    const std::string l_sPath = l_answer.paths.front().toStdString();
    struct stat l_info {};
    // An existing file needs a yes, with No passed as the default answer; a new name is written
    // without a question.
    if (::stat(l_sPath.c_str(), &l_info) == 0 &&
        !qdv::forms::CPrompter::Current().YesNo(
            this, l_answer.paths.front() + QStringLiteral(" already exists.\nDo you want to replace it?"),
            windowTitle(), qdv::forms::Icon::kWarning, qdv::forms::Answer::kNo)) {
        return;
    }
    std::string l_sText;
    // Undoes the join of FillReport and ends every line with a line feed, the last one included.
    for (const QString& l_sLine : m_pmTechReport->toPlainText().split(QLatin1Char('\n'))) {
        l_sText += l_sLine.toStdString() + "\n";
    }
    // Written whole or not at all; a failure is shown and the window stays open.
    std::string l_sError;
    if (!qdv::safewrite::WriteFile(l_sPath, l_sText.data(), l_sText.size(), &l_sError)) {
        qdv::forms::CPrompter::Current().Error(
            this, QStringLiteral("Could not save %1: %2").arg(l_answer.paths.front(), QString::fromStdString(l_sError)),
            windowTitle());
    }
}

void TfrmReport::actCloseExecute()
{
    done(QDialog::Accepted);
}

}  // namespace qdv::setup
