/*
 * Shows the saved resolution and video quality and leads from there to the options dialog, the
 * hardware scan, the support report or the next program. The constructor does the whole start in a
 * fixed order: controls, settings objects, aliases, resources, talk table, captions, command line,
 * then the questions about a broken-off scan and a first run. The settings objects held by the
 * system helper are shared with the scan and the options dialog, and the window reads them back
 * from disk through Refresh(). Accept, quitting and closing meet in Launch(), which starts at most
 * one of two programs and ends this one.
 */
#include "qdsetup/mainwindow.h"

#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <sys/stat.h>

#include "platform/localize.h"
#include "platform/process.h"
#include "platform/prompter.h"
#include "platform/tlkformat.h"
#include "platform/window.h"
#include "qdsetup/hardwareoptions.h"
#include "qdsetup/options.h"
#include "qdsetup/qdvoptions.h"
#include "qdsetup/report.h"
#include "qdsetup/scan.h"
#include "qdsetup/setuptests.h"
#include "qdvlauncher/captions.h"
#include "qdvlauncher/system.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

namespace qdv::setup {

namespace mainwindow_cpp {

constexpr int32_t kTitle = 10333;
constexpr int32_t kFirstRunPrompt = 58261;
constexpr int32_t kMissingFileCaption = 63838;
// A format with one argument, the missing file's name, so it is fetched through TalkFormatted()
// and not Talk().
constexpr int32_t kMissingFileText = 67642;
constexpr const char* kReadmeFile = "docs/readme.txt";

QString Talk(int32_t a_nStrRef)
{
    return QString::fromStdString(TalkText(a_nStrRef));
}

// Like Talk(), but fills the placeholders of the text from a_args. The table is called directly
// here, so a missing one must be caught first; the result is then empty.
QString TalkFormatted(int32_t a_nStrRef, const std::vector<qdv::forms::TlkArg>& a_args)
{
    if (g_pTlkTable == nullptr) {
        return {};
    }
    const CTavString l_sText = g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef));
    return QString::fromStdString(qdv::forms::FormatTalkText(l_sText.CStr(), a_args));
}

// The walk of one form's caption table over the program's talk table; the configuration
// program's rules (a Tag of 0 reads row 1, group boxes without the spaces).
void Localize(QWidget* a_pForm, const qdv::forms::LocalizeRow* a_pRows, int a_nRows)
{
    qdv::forms::LocalizeTable l_table;
    // The table carries a bare pointer and a count, so a_nRows must equal the length of the array.
    // A control's Tag is its row number: in TfrmWarning2 the Ok button has Tag 4 and reads row 4,
    // string reference 66.
    l_table.pRows = a_pRows;
    l_table.nRows = a_nRows;
    l_table.rules = qdv::launcher::CaptionRules(qdv::launcher::CaptionProgram::kConfiguration);
    l_table.text = [](int32_t a_nStrRef) { return Talk(a_nStrRef); };
    qdv::forms::LocalizeControls(a_pForm, l_table);
}

// The memo belongs to a_pParent, which frees it. The scroll bar is always shown unless the caller
// changes that, as TfrmWarning2 does for its introduction text.
QPlainTextEdit* MakeMemo(QWidget* a_pParent, const char* a_pName, int a_nTag)
{
    auto* l_pMemo = new QPlainTextEdit(a_pParent);
    l_pMemo->setObjectName(QString::fromLatin1(a_pName));
    l_pMemo->setReadOnly(true);
    l_pMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    qdv::forms::SetTag(l_pMemo, a_nTag);
    return l_pMemo;
}

// a_pCaption is the built-in English text; the form's Localize() call comes after the buttons are
// made, so that the walk finds them.
QPushButton* MakeButton(QWidget* a_pParent, const char* a_pName, const char* a_pCaption, int a_nTag)
{
    auto* l_pButton = new QPushButton(QString::fromLatin1(a_pCaption), a_pParent);
    l_pButton->setObjectName(QString::fromLatin1(a_pName));
    qdv::forms::SetTag(l_pButton, a_nTag);
    return l_pButton;
}

// Changes A to Z only and works on its own copy: "-LOG" gives "-log", while the bytes of accented
// UTF-8 characters stay as they are.
std::string Lower(std::string a_sText)
{
    for (char& l_c : a_sText) {
        if (l_c >= 'A' && l_c <= 'Z') {
            l_c = static_cast<char>(l_c - 'A' + 'a');
        }
    }
    return a_sText;
}

// True for a regular file only, also when reached through a symbolic link. A folder, or a path for
// which stat() fails, gives false.
bool FileExists(const std::string& a_sPath)
{
    struct stat l_info {};
    return ::stat(a_sPath.c_str(), &l_info) == 0 && S_ISREG(l_info.st_mode);
}

}  // namespace mainwindow_cpp

using namespace mainwindow_cpp;

// ---- TfrmWarning2 -------------------------------------------------------------------------------

TfrmWarning2::TfrmWarning2(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName(QStringLiteral("frmWarning2"));
    setWindowTitle(QStringLiteral("Warning..."));
    setFixedSize(413, 351);
    qdv::forms::SetTag(this, 2);
    auto* l_pLayout = new QVBoxLayout(this);
    m_pmLable = MakeMemo(this, "mLable", 3);
    m_pmLable->setFrameShape(QFrame::NoFrame);
    m_pmLable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pmLable->setFixedHeight(158);
    m_pmWarnings = MakeMemo(this, "mWarnings", -1);
    auto* l_pOk = MakeButton(this, "bOk", "Ok", 4);
    l_pOk->setDefault(true);
    connect(l_pOk, &QPushButton::clicked, this, &QDialog::accept);
    l_pLayout->addWidget(m_pmLable);
    l_pLayout->addWidget(m_pmWarnings, 1);
    auto* l_pBottom = new QHBoxLayout;
    l_pBottom->addStretch(1);
    l_pBottom->addWidget(l_pOk);
    l_pLayout->addLayout(l_pBottom);
    static const qdv::forms::LocalizeRow s_aRows[] = {
        {0, 0, 0}, {-1, -1, -1}, {kTitle, -1, -1}, {68643, -1, -1}, {66, -1, -1}};
    Localize(this, s_aRows, 5);
    // Set directly after the caption walk, with the same text as row 3, the row of this memo's
    // Tag.
    m_pmLable->setPlainText(Talk(68643));
}

// Clears the memo first, so a second call does not add to the lines of the first. Each entry
// becomes a paragraph, and the empty entries the scan puts after its warnings become blank lines.
// Returns when the dialog is closed.
void TfrmWarning2::ShowWarnings(const QStringList& a_lines)
{
    m_pmWarnings->clear();
    for (const QString& l_sLine : a_lines) {
        m_pmWarnings->appendPlainText(l_sLine);
    }
    exec();
}

// ---- TfrmWarning --------------------------------------------------------------------------------

TfrmWarning::TfrmWarning(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName(QStringLiteral("frmWarning"));
    setWindowTitle(QStringLiteral("Oops!"));
    // A title without any button of its own: the dialog ends through its four buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(401, 335);
    qdv::forms::SetTag(this, 2);
    auto* l_pLayout = new QVBoxLayout(this);
    m_pmError = MakeMemo(this, "mError", -1);
    m_pmError->setFrameShape(QFrame::NoFrame);
    l_pLayout->addWidget(m_pmError, 1);
    auto* l_pBottom = new QHBoxLayout;
    l_pBottom->addStretch(1);
    struct ButtonRow {
        const char* pName;
        const char* pCaption;
        int nTag;
        int nResult;
    };
    // The order is fixed: Button() maps each result to a position in m_aButtons, and the loop
    // below runs to the size of that array, so the table needs a row for every element.
    static const ButtonRow s_aButtons[] = {{"bContinue", "Continue", -1, kContinue},
                                           {"bCommunity", "Community", 5, kCommunity},
                                           {"bReadme", "ReadMe", 6, kReadMe},
                                           {"bQuit", "Quit", 7, kQuit}};
    for (size_t l_n = 0; l_n < m_aButtons.size(); ++l_n) {
        QPushButton* l_pButton = MakeButton(this, s_aButtons[l_n].pName, s_aButtons[l_n].pCaption, s_aButtons[l_n].nTag);
        l_pButton->setFixedSize(75, 25);
        // Copied so that the click handler keeps this button's own result; exec() then returns it
        // to CheckCrashedScan().
        const int l_nResult = s_aButtons[l_n].nResult;
        connect(l_pButton, &QPushButton::clicked, this, [this, l_nResult] { done(l_nResult); });
        l_pBottom->addWidget(l_pButton);
        m_aButtons[l_n] = l_pButton;
    }
    m_aButtons[0]->setDefault(true);
    l_pLayout->addLayout(l_pBottom);
    static const qdv::forms::LocalizeRow s_aRows[] = {{0, 0, 0},      {-1, -1, -1}, {38, -1, -1}, {36, -1, -1},
                                                      {39, -1, -1},   {40, -1, -1}, {41, -1, -1}, {44, -1, -1}};
    Localize(this, s_aRows, 8);
    m_pmError->setPlainText(Talk(36));
}

// The button that ends the dialog with the given result, or null for a value that is none of the
// four.
QPushButton* TfrmWarning::Button(int a_nResult) const
{
    switch (a_nResult) {
    case kContinue:
        return m_aButtons[0];
    case kCommunity:
        return m_aButtons[1];
    case kReadMe:
        return m_aButtons[2];
    case kQuit:
        return m_aButtons[3];
    default:
        return nullptr;
    }
}

void TfrmWarning::keyPressEvent(QKeyEvent* a_pEvent)
{
    // Continue is the cancel button.
    if (a_pEvent->key() == Qt::Key_Escape) {
        // The base class would end the dialog through reject() with its own fixed result; this way
        // Escape gives the same result as a click on Continue.
        done(kContinue);
        return;
    }
    QDialog::keyPressEvent(a_pEvent);
}

// A close request from the window manager is refused, so it cannot end the dialog without one of
// the four results.
void TfrmWarning::closeEvent(QCloseEvent* a_pEvent)
{
    a_pEvent->ignore();
}

// ---- TfrmMain -----------------------------------------------------------------------------------

TfrmMain::TfrmMain(SetupStart a_start) : m_start(std::move(a_start))
{
    // The Options dialog's display modes start SDL's video; SDL would then take SIGTERM and
    // SIGINT for a quit event of its own that this Qt window never reads.
    qdv::window::LeaveTerminationSignalsAlone();
    // 1. The form.
    m_sFolder = qdv::launcher::GetProgramFolder(m_start.sProgramPath);
    // Must come before ApplyCaptions() and Refresh(), which write into these controls. File names
    // are appended to m_sFolder without a separator, so the folder has to end with a slash.
    BuildControls();
    // 2. The system helper, its log off until "-log" asks for it.
    m_pSystem = std::make_unique<qdv::launcher::CSystem>(this, m_start.sProgramPath);
    // The helper has to exist before ReadCommandLine(), which may turn this log on again.
    m_pSystem->GetDebug().m_bEnabled = false;
    m_pSystem->m_pQDVOptions = std::make_shared<qdv::launcher::CQDVOptions>();
    m_pSystem->m_pQDVOptions->FileName = m_sFolder + "qdv.ini";
    m_pSystem->m_pHardwareOptions = std::make_shared<qdv::launcher::CHardwareOptions>();
    m_pSystem->m_pHardwareOptions->FileName = m_sFolder + "qdsetup.ini";
    // 3-4. The aliases of the installation's "qdv.ini" (read from the working folder), the key
    // files from the second expansion's patch down to the base game, and the override folder.
    if (::chdir(m_sFolder.c_str()) != 0) {
        std::fprintf(stderr, "qdsetup: cannot enter %s\n", m_sFolder.c_str());
    }
    m_pBase = std::make_unique<CTavBase>();
    g_pTavBase = m_pBase.get();
    // A relative name, hence the change of folder above. The key files, the override folder and
    // the talk table below are named through aliases, so this call precedes them.
    m_pBase->LoadAliases("qdv.ini");
    m_pResMan = std::make_unique<CTavResMan>();
    g_pTavResMan = m_pResMan.get();
    m_pResMan->AddKeyTableFile("HD0:XP2PATCH;HD0:XP2;HD0:XP1PATCH;HD0:XP1;HD0:PATCH;HD0:CHITIN");
    m_pResMan->AddResourceDirectory("OVERRIDE:");
    // 5. The talk table, and the code page of its language.
    m_pTlkTable = std::make_unique<CTlkTable>();
    m_pTlkTable->OpenMainTable("HD0:dialog");
    // Needs the opened table for its language, and comes before the first captions are set.
    qdv::forms::SetFontCharsetForLanguage(m_pTlkTable->GetLanguage());
    // 6-8.
    ApplyCaptions();
    ReadCommandLine();
    Refresh();
    // 9-10.
    bool l_bContinued = false;
    // Relies on Refresh() having loaded the settings: both the "Scanning" mark and FirstRun are
    // read from them.
    CheckCrashedScan(l_bContinued);
    // Continue skips the first-run question for this start only, as FirstRun keeps its value. The
    // terminate check covers the dialog's other buttons, after which no further question may
    // appear.
    if (!m_bTerminateRequested && !l_bContinued && m_pSystem->m_pQDVOptions->FirstRun) {
        FirstRunPrompt();
    }
}

TfrmMain::~TfrmMain()
{
    // The log is written as the helper goes; the talk table and resources after it.
    m_pSystem.reset();
    m_pTlkTable.reset();
    // The global is cleared only while it still points to this window's object, and before that
    // object is freed, so it is not left dangling.
    if (g_pTavResMan == m_pResMan.get()) {
        g_pTavResMan = nullptr;
    }
    m_pResMan.reset();
    if (g_pTavBase == m_pBase.get()) {
        g_pTavBase = nullptr;
    }
    m_pBase.reset();
}

void TfrmMain::BuildControls()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quarrydeep Vigil Configuration Utility"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(435, 293);
    qdv::forms::SetTag(this, 2);
    auto* l_pLayout = new QVBoxLayout(this);
    auto* l_pSummary = new QWidget(this);
    l_pSummary->setObjectName(QStringLiteral("pSummary"));
    qdv::forms::SetTag(l_pSummary, -1);
    auto* l_pSummaryLayout = new QVBoxLayout(l_pSummary);
    l_pSummaryLayout->setContentsMargins(0, 0, 0, 0);
    // Builds one group of a one-line field above a memo and hands both back through the reference
    // parameters. The groups share the height equally.
    const auto l_makeGroup = [&](const char* a_pName, const char* a_pCaption, int a_nTag, QLineEdit*& r_pEdit,
                                 int a_nEditTag, QPlainTextEdit*& r_pMemo, const char* a_pEditName,
                                 const char* a_pMemoName, int a_nMemoTag) {
        auto* l_pGroup = new QGroupBox(QString::fromLatin1(a_pCaption), l_pSummary);
        l_pGroup->setObjectName(QString::fromLatin1(a_pName));
        qdv::forms::SetTag(l_pGroup, a_nTag);
        auto* l_pGroupLayout = new QVBoxLayout(l_pGroup);
        r_pEdit = new QLineEdit(l_pGroup);
        r_pEdit->setObjectName(QString::fromLatin1(a_pEditName));
        r_pEdit->setReadOnly(true);
        qdv::forms::SetTag(r_pEdit, a_nEditTag);
        r_pMemo = MakeMemo(l_pGroup, a_pMemoName, a_nMemoTag);
        l_pGroupLayout->addWidget(r_pEdit);
        l_pGroupLayout->addWidget(r_pMemo, 1);
        l_pSummaryLayout->addWidget(l_pGroup, 1);
    };
    // The resolution field has the Tag of its group, 5, while the quality field has -1. Refresh()
    // writes both fields after the captions are applied.
    l_makeGroup("gbResolution", " Resolution ", 5, m_peResolution, 5, m_pmResolution, "eResolution", "mResolution", 7);
    l_makeGroup("gbVideoQuality", " Video Quality ", 6, m_peVideoQuality, -1, m_pmVideoQuality, "eVideoQuality",
                "mVideoQuality", 8);
    l_pLayout->addWidget(l_pSummary, 1);
    auto* l_pButtons = new QWidget(this);
    l_pButtons->setObjectName(QStringLiteral("pButtons"));
    qdv::forms::SetTag(l_pButtons, -1);
    auto* l_pButtonLayout = new QHBoxLayout(l_pButtons);
    l_pButtonLayout->setContentsMargins(0, 0, 0, 0);
    l_pButtonLayout->addStretch(1);
    m_pbAccept = MakeButton(l_pButtons, "bAccept", "Accept", 3);
    m_pbAccept->setDefault(true);
    m_pbChange = MakeButton(l_pButtons, "bChange", "Change", 4);
    l_pButtonLayout->addWidget(m_pbAccept);
    l_pButtonLayout->addWidget(m_pbChange);
    l_pLayout->addWidget(l_pButtons);
    connect(m_pbAccept, &QPushButton::clicked, this, [this] { actAcceptExecute(); });
    connect(m_pbChange, &QPushButton::clicked, this, [this] { actChangeExecute(); });
}

void TfrmMain::ApplyCaptions()
{
    // Rows by Tag: 2 is the window, 3 and 4 are Accept and Change, 5 and 6 the two groups, 7 and 8
    // their memos. A new control with a caption needs its row at the index of its Tag.
    static const qdv::forms::LocalizeRow s_aRows[] = {{0, 0, 0},           {-1, -1, -1},        {kTitle, -1, -1},
                                                      {68641, -1, -1},     {68642, -1, -1},     {68634, -1, -1},
                                                      {68632, -1, -1},     {68637, -1, -1},     {68639, -1, -1}};
    Localize(this, s_aRows, 9);
    // FirstRunPrompt() uses this title as the caption of its question.
    qdv::launcher::SetApplicationTitle(Talk(kTitle));
}

// Option names are compared without regard to case. For example, "-qdv qdclient -dmc" gives the
// programs "qdclient" and "qdv" and the extra argument "-dmc"; unknown arguments are passed over.
void TfrmMain::ReadCommandLine()
{
    const QStringList& l_args = m_start.arguments;
    for (qsizetype l_n = 0; l_n < l_args.size(); ++l_n) {
        const std::string l_sLower = Lower(l_args[l_n].toStdString());
        if (l_sLower == "-log") {
            m_bLogOn = true;
            m_pSystem->GetDebug().m_bEnabled = true;
        } else if (l_sLower == "-qdv") {
            // Entry 0 is started by Accept, entry 1 by quitting or closing. Only entry 0 is
            // replaced by the name that follows; without one, or with an empty one, both stay
            // "qdv".
            m_aPrograms = {"qdv", "qdv"};
            if (l_n + 1 < l_args.size() && !l_args[l_n + 1].isEmpty()) {
                m_aPrograms[0] = l_args[l_n + 1].toStdString();
                // Steps over the program name so that the loop does not read it as an option.
                ++l_n;
                // The game-master client's switch, exactly as the launcher writes it.
                if (l_n + 1 < l_args.size() && l_args[l_n + 1] == QLatin1String("-dmc")) {
                    m_sExtraArgument = "-dmc";
                }
            }
        }
    }
}

// Loads both settings files anew, so changes in memory that were not saved are lost. Callers that
// want to keep them must save first.
void TfrmMain::Refresh()
{
    qdv::launcher::WriteInstallRecord(m_sFolder);
    qdv::launcher::CQDVOptions& r_options = *m_pSystem->m_pQDVOptions;
    r_options.Load();
    m_pSystem->m_pHardwareOptions->Load();
    // With the default settings this reads "800 x 600 - 60 Hz".
    m_peResolution->setText(QString::asprintf("%i x %i - %i Hz", r_options.Width, r_options.Height,
                                              r_options.RefreshRate));
    // A level outside 0 to 3 leaves the field empty.
    m_peVideoQuality->setText(QString::fromStdString(GetVideoQualityText(r_options.VideoQualitySetting)));
}

void TfrmMain::SaveSettings()
{
    m_pSystem->m_pQDVOptions->Save();
    m_pSystem->m_pHardwareOptions->Save();
}

// Leaves the recommended game settings in memory only; saving them is up to the caller. The
// hardware findings are saved by the scan itself.
void TfrmMain::RunScan()
{
    QStringList l_warnings;
    // The window stays the main window's until the program ends.
    m_pScan = new TfrmScan(this, *m_pSystem->m_pHardwareOptions, *m_pSystem->m_pQDVOptions, m_sFolder);
    if (!m_start.bSystemOpenGLFolders) {
        m_pScan->SetOpenGLFolders(m_start.openGLFolders);
    }
    hide();
    m_pScan->show();
    const int l_nProblems = m_pScan->Scan(&l_warnings);
    m_pScan->hide();
    show();
    // A count of 0 shows nothing; otherwise the collected texts are shown once the main window is
    // back.
    if (l_nProblems > 0) {
        TfrmWarning2 l_dialog(this);
        l_dialog.ShowWarnings(l_warnings);
    }
}

// The report is built from the files in the folder, so option changes not yet saved do not appear
// in it.
void TfrmMain::ShowReport()
{
    TfrmReport l_report(this, m_sFolder);
    l_report.ShowTechReport();
}

// Sets r_bContinued only for Continue. Each of the other three buttons ends in RequestTerminate(),
// for Quit by way of Launch().
void TfrmMain::CheckCrashedScan(bool& r_bContinued)
{
    if (!m_pSystem->m_pHardwareOptions->Scanning) {
        return;
    }
    TfrmWarning l_dialog(this);
    const int l_nResult = l_dialog.exec();
    switch (l_nResult) {
    case TfrmWarning::kContinue:
        r_bContinued = true;
        break;
    case TfrmWarning::kQuit:
        m_nProgramIndex = 1;
        Launch();
        break;
    case TfrmWarning::kCommunity:
        qdv::process::OpenWebAddress(kSupportAddress);
        RequestTerminate();
        break;
    case TfrmWarning::kReadMe:
        // The missing-file message has the relative name filled in, and the program ends after it
        // just as it does after opening the file.
        if (!FileExists(m_sFolder + kReadmeFile)) {
            qdv::forms::CPrompter::Current().Show(this, TalkFormatted(kMissingFileText, {std::string(kReadmeFile)}),
                                                  Talk(kMissingFileCaption), qdv::forms::Icon::kError,
                                                  qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
        } else {
            qdv::process::OpenExternal(m_sFolder + kReadmeFile);
        }
        RequestTerminate();
        break;
    default:
        break;
    }
}

void TfrmMain::FirstRunPrompt()
{
    const qdv::forms::Answer l_answer = qdv::forms::CPrompter::Current().Show(
        this, Talk(kFirstRunPrompt), qdv::launcher::ApplicationTitle(), qdv::forms::Icon::kWarning,
        qdv::forms::Buttons::kOkCancel, qdv::forms::Answer::kOk);
    // Any answer but OK starts entry 1 without a scan. FirstRun stays set, so the question comes
    // again at the next start.
    if (l_answer != qdv::forms::Answer::kOk) {
        m_nProgramIndex = 1;
        Launch();
        return;
    }
    RunScan();
    m_pSystem->m_pQDVOptions->FirstRun = false;
    // Stores the cleared flag together with the scan's recommendations. It must run before
    // Refresh(), which would otherwise load the old values over both.
    m_pSystem->m_pQDVOptions->Save();
    Refresh();
}

void TfrmMain::Launch()
{
    // closeEvent() can lead here again after a program was started; the flag, set before anything
    // else happens, keeps it to one start.
    if (m_bLaunched) {
        return;
    }
    m_bLaunched = true;
    const std::string& l_sEntry = m_aPrograms[static_cast<size_t>(m_nProgramIndex)];
    if (!l_sEntry.empty()) {
        // A started process inherits the working folder, so it is set to the installation once
        // more.
        if (::chdir(m_sFolder.c_str()) != 0) {
            std::fprintf(stderr, "qdsetup: cannot enter %s\n", m_sFolder.c_str());
        }
        // The started program takes the lock itself.
        if (m_start.pLock != nullptr) {
            // Released before Start(), as the new program could otherwise find the lock still held
            // by this one.
            m_start.pLock->Close();
        }
        // For the game client, "qdboot" is started first. Case is ignored in this comparison only;
        // the path below uses the entry as it was given.
        if (Lower(l_sEntry) == "qdclient") {
            const std::string l_sSplash = m_sFolder + "qdboot";
            qdv::process::Start(l_sSplash, {l_sSplash});
        }
        // By full path in the installation: an entry is never looked up on the PATH.
        const std::string l_sPath = m_sFolder + l_sEntry;
        // The first argument is the program's own path, by the usual convention; "-dmc", if it was
        // given, follows as the second.
        std::vector<std::string> l_arguments{l_sPath};
        if (!m_sExtraArgument.empty()) {
            l_arguments.push_back(m_sExtraArgument);
        }
        qdv::process::Start(l_sPath, l_arguments);
    }
    // Also reached when the entry is empty: nothing is started then, but this program still ends.
    RequestTerminate();
}

void TfrmMain::actAcceptExecute()
{
    m_nProgramIndex = 0;
    Launch();
}

void TfrmMain::actChangeExecute()
{
    // Report and Scan come back here from inside the flow and find the dialog still made; the
    // innermost run frees it, so the outer ones free nothing.
    if (m_pOptions == nullptr) {
        // A source given at the start takes precedence over the modes of the window system.
        DisplayModeSource& r_modes =
            m_start.pDisplayModes != nullptr ? *m_start.pDisplayModes : qdv::window::GetDisplayModes();
        m_pOptions = new TfrmOptions(this, *m_pSystem->m_pQDVOptions, *m_pSystem->m_pHardwareOptions, m_sFolder,
                                     r_modes, m_start.glTestSurface);
    }
    // Runs on every pass, so after a scan the dialog is filled from the settings the scan has just
    // changed.
    m_pOptions->LoadSettings();
    switch (m_pOptions->exec()) {
    case TfrmOptions::kOK:
        // Has to come before Refresh(), which reads the files back and would undo the dialog's
        // changes.
        SaveSettings();
        Refresh();
        break;
    case TfrmOptions::kCancel:
        // Both files are read again: whatever the dialog changed in memory is dropped.
        Refresh();
        break;
    case TfrmOptions::kReport:
        ShowReport();
        actChangeExecute();
        break;
    case TfrmOptions::kScan:
        // Nothing is saved here: OK in the reopened dialog keeps the recommended game settings,
        // and Cancel drops them.
        RunScan();
        actChangeExecute();
        break;
    default:
        break;
    }
    delete m_pOptions;
    // Needed for the nested runs. After Report and then OK, the inner run frees the dialog and
    // clears the pointer, and the outer run then deletes null, which does nothing. Without the
    // reset it would free the dialog twice.
    m_pOptions = nullptr;
}

// Closing the window counts as quitting and starts entry 1, unless Launch() has already run.
void TfrmMain::closeEvent(QCloseEvent* a_pEvent)
{
    if (!m_bLaunched) {
        m_nProgramIndex = 1;
        Launch();
    }
    QWidget::closeEvent(a_pEvent);
}

void TfrmMain::RequestTerminate()
{
    // quit() has no effect before the event loop runs, and the constructor can already get here
    // through its two questions. The flag keeps the request.
    m_bTerminateRequested = true;
    QCoreApplication::quit();
}

}  // namespace qdv::setup
