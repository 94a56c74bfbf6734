// The configuration program's main window over a fixture installation: the command line and what
// Accept and closing start, the first-run prompt and the crashed-scan dialog, and the two warning
// dialogs driven through their own keys and buttons.
#include <QCloseEvent>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "qdsetup/hardwareoptions.h"
#include "qdsetup/qdvoptions.h"
#include "qdsetup/scan.h"
#include "qdvlauncher/debug.h"
#include "qdvlauncher/system.h"
#include "recordedprobes.h"
#include "setupfixture.h"

namespace {

using qdsetup_test::SetupWindowTest;
using qdsetup_test::WhenModal;
using qdv::setup::TfrmMain;
using qdv::setup::TfrmWarning;
using qdv::setup::TfrmWarning2;

// The suites of the single cases.
class QdsetupCommandLineSwitches : public SetupWindowTest {};
class QdsetupStartupFirstRun : public SetupWindowTest {};
class WarningDialogs : public SetupWindowTest {};

// How the user leaves the main window. The third way checks that closing after Accept does not
// start the programs a second time.
enum class Ending { kAccept, kClose, kAcceptThenClose };

// One command line, the way the window is left, and the programs that must have been started, in
// order.
struct CommandLineCase {
    const char* pName;
    std::vector<const char*> arguments;
    Ending ending;
    // Paths relative to the installation, each with its arguments.
    std::vector<std::string> starts;
};

// Keeps GoogleTest's failure output to the case's name instead of a dump of the structure.
void PrintTo(const CommandLineCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.pName;
}

class QdsetupCommandLine : public SetupWindowTest, public testing::WithParamInterface<CommandLineCase> {};

TEST_P(QdsetupCommandLine, StartsThePreparedProgramOnce)
{
    // No first-run prompt is wanted here: it would come up inside Open and could end the program
    // before the window is used.
    m_pInstall->WriteGameSettings(false);
    QStringList l_arguments;
    for (const char* l_pArgument : GetParam().arguments) {
        l_arguments << QString::fromLatin1(l_pArgument);
    }
    TfrmMain& r_form = Open(l_arguments);
    ASSERT_FALSE(r_form.IsTerminateRequested());
    r_form.show();
    // The click below needs a window that is really on the screen, so the case stops if it does
    // not appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r_form));
    // Two separate tests rather than if and else, because kAcceptThenClose must go through both.
    if (GetParam().ending != Ending::kClose) {
        QTest::mouseClick(r_form.AcceptButton(), Qt::LeftButton);
    }
    if (GetParam().ending != Ending::kAccept) {
        r_form.close();
    }
    EXPECT_TRUE(r_form.IsTerminateRequested());
    // Holds also for the cases with no starts: the launch step counts as done even when no program
    // was named.
    EXPECT_TRUE(r_form.IsLaunched());
    std::vector<std::string> l_expected;
    for (const std::string& l_sStart : GetParam().starts) {
        l_expected.push_back(At("") + l_sStart);
    }
    // The whole list is compared, so the order and the arguments count as well as the programs.
    EXPECT_EQ(m_pInstall->Starts(l_expected.size()), l_expected);
    // A program was started only when the lock was let go for it.
    EXPECT_EQ(m_lock.IsOpen(), l_expected.empty());
}

// The table fixes the rules: a plain "qdclient" is preceded by "qdboot", while "bin/qdclient"
// starts alone; "-qdv" with nothing or an empty string after it starts "qdv"; closing instead of
// accepting starts "qdv", with "-dmc" handed on. Switches are known in upper case too, yet "-DMC"
// is not passed to the client.
INSTANTIATE_TEST_SUITE_P(
    Cases, QdsetupCommandLine,
    testing::Values(CommandLineCase{"NoneAccept", {}, Ending::kAccept, {}},
                    CommandLineCase{"NoneClose", {}, Ending::kClose, {}},
                    CommandLineCase{"QdvLastAccept", {"-qdv"}, Ending::kAccept, {"qdv"}},
                    CommandLineCase{"DmClientAccept", {"-qdv", "qdclient", "-dmc"}, Ending::kAccept,
                                    {"qdboot", "qdclient -dmc"}},
                    CommandLineCase{"DmClientClose", {"-qdv", "qdclient", "-dmc"}, Ending::kClose, {"qdv -dmc"}},
                    CommandLineCase{"UpperCaseSwitches", {"-LOG", "-QDV", "qdclient", "-DMC"}, Ending::kAccept,
                                    {"qdboot", "qdclient"}},
                    CommandLineCase{"QdvThenEmpty", {"-qdv", ""}, Ending::kAccept, {"qdv"}},
                    CommandLineCase{"FolderBeforeClient", {"-qdv", "bin/qdclient"}, Ending::kAccept,
                                    {"bin/qdclient"}},
                    CommandLineCase{"AcceptThenClose", {"-qdv", "qdclient"}, Ending::kAcceptThenClose,
                                    {"qdboot", "qdclient"}}),
    [](const testing::TestParamInfo<CommandLineCase>& a_info) { return std::string(a_info.param.pName); });

TEST_F(QdsetupCommandLineSwitches, LogSwitchAndSummary)
{
    m_pInstall->WriteGameSettings(false);
    // The switch is given in upper case on purpose. It must reach both the form's flag and the
    // debug object of its system.
    TfrmMain& r_form = Open({"-LOG"});
    EXPECT_TRUE(r_form.IsLogOn());
    EXPECT_TRUE(r_form.System().GetDebug().m_bEnabled);
    // Without "-qdv" no program is prepared, so the first entry is empty.
    EXPECT_EQ(r_form.GetProgram(0), "");
    EXPECT_EQ(r_form.Resolution()->text(), QStringLiteral("800 x 600 - 60 Hz"));
    EXPECT_EQ(r_form.size(), QSize(435, 293));
    // The captions come from the talk table.
    EXPECT_EQ(r_form.AcceptButton()->text(), QStringLiteral("Accept"));
    EXPECT_EQ(r_form.windowTitle(), QStringLiteral("Quarrydeep Vigil Configuration"));
}

// ---- First run and the crashed scan ----------------------------------------------------------

TEST_F(QdsetupStartupFirstRun, OkScansAndSavesTheFlag)
{
    // Must be in place before Open, because answering the prompt with OK runs the whole scan
    // inside that call.
    qdsetup_test::RecordedProbes l_probes;
    m_prompter.Answer(qdv::forms::Answer::kOk);
    // The scan's problems (no OpenGL driver, no memory figures from the probes) come up at its end.
    QString l_sWarnings;
    // Also arranged ahead of Open, which cannot return while this dialog waits. The text is copied
    // out before the click closes it.
    WhenModal<TfrmWarning2>([&l_sWarnings](TfrmWarning2& r_dialog) {
        l_sWarnings = r_dialog.Warnings()->toPlainText();
        // The button is looked up by its object name, so a new name in the dialog has to be
        // followed here.
        QTest::mouseClick(r_dialog.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    TfrmMain& r_form = Open({"-qdv"});
    ASSERT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("Scan your hardware now?")});
    EXPECT_FALSE(r_form.IsTerminateRequested());
    // Checked with ASSERT because the next line dereferences it. The scan window stays in
    // existence after the scan, only hidden.
    ASSERT_NE(r_form.ScanWindow(), nullptr);
    EXPECT_FALSE(r_form.ScanWindow()->isVisible());
    EXPECT_TRUE(l_sWarnings.contains(QStringLiteral("#60057"))) << l_sWarnings.toStdString();
    // Fresh option objects are loaded from the files, which proves that the values were saved and
    // not merely changed in the form's memory.
    qdv::launcher::CHardwareOptions l_hardware;
    l_hardware.FileName = At("qdsetup.ini");
    l_hardware.Load();
    // A flag left set would bring up the crashed-scan dialog at the next start.
    EXPECT_FALSE(l_hardware.Scanning);
    EXPECT_GT(l_hardware.LastRun, 0.0);
    qdv::launcher::CQDVOptions l_options;
    l_options.FileName = At("qdv.ini");
    l_options.Load();
    EXPECT_FALSE(l_options.FirstRun);
    EXPECT_EQ(m_pInstall->Starts(), std::vector<std::string>{});
}

TEST_F(QdsetupStartupFirstRun, CancelStartsTheLauncher)
{
    m_prompter.Answer(qdv::forms::Answer::kCancel);
    // Although "qdclient" is named, refusing the scan starts "qdv" alone, and the form asks to
    // terminate while still opening.
    TfrmMain& r_form = Open({"-qdv", "qdclient"});
    EXPECT_TRUE(r_form.IsTerminateRequested());
    EXPECT_EQ(m_pInstall->Starts(1), std::vector<std::string>{At("qdv")});
}

// One way of ending the crashed-scan dialog and everything that must follow from it.
struct CrashedScanCase {
    const char* pName;
    // The dialog's result number; where a button belongs to it, the button is clicked.
    int nResult;
    // Whether docs/readme.txt exists, which decides between opening it and reporting it missing.
    bool bReadme;
    // The first-run prompt follows.
    bool bPrompt;
    // Whether the form asks to terminate during startup instead of going on to its window.
    bool bTerminates;
    std::vector<std::string> starts;  // "@" stands for the installation folder
    // Message texts expected before the first-run prompt, which is added from bPrompt.
    std::vector<std::string> boxes;
};

void PrintTo(const CrashedScanCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.pName;
}

class QdsetupStartup : public SetupWindowTest, public testing::WithParamInterface<CrashedScanCase> {};

TEST_P(QdsetupStartup, CrashedScanDialogDecides)
{
    const CrashedScanCase& r_case = GetParam();
    // The opposite of the other cases: the first run is still pending, so when the prompt stays
    // away it is the dialog's result that suppressed it.
    m_pInstall->WriteGameSettings(true);
    // Stands for a scan that never finished: the flag is still set in the file when the program
    // starts.
    ASSERT_TRUE(m_pInstall->Install().WriteFile("qdsetup.ini", "[Misc]\nScanning=1\n"));
    if (r_case.bReadme) {
        ASSERT_TRUE(m_pInstall->Install().WriteFile("docs/readme.txt", "Read me.\n"));
    }
    if (r_case.bPrompt) {
        m_prompter.Answer(qdv::forms::Answer::kOk);
        // The scan begun by OK ends in its own warnings dialog, which must be accepted or Open
        // would not return.
        WhenModal<TfrmWarning2>([](TfrmWarning2& r_dialog) { r_dialog.accept(); });
    }
    // Shows that the dialog really came up; without it a case expecting no starts and no boxes
    // could pass with the dialog never opened.
    bool l_bShown = false;
    const int l_nResult = r_case.nResult;
    WhenModal<TfrmWarning>([&l_bShown, l_nResult](TfrmWarning& r_dialog) {
        l_bShown = true;
        // Button gives null for a result without a button, and the dialog is then ended with the
        // bare number.
        if (QPushButton* l_pButton = r_dialog.Button(l_nResult)) {
            QTest::mouseClick(l_pButton, Qt::LeftButton);
        } else {
            r_dialog.done(l_nResult);
        }
    });
    TfrmMain& r_form = Open({"-qdv", "qdclient"});
    EXPECT_TRUE(l_bShown);
    EXPECT_EQ(r_form.IsTerminateRequested(), r_case.bTerminates);
    std::vector<std::string> l_expected;
    // Taken by value, because the placeholder is replaced in the string itself and the case's
    // table must stay as it is.
    for (std::string l_sStart : r_case.starts) {
        // A loop, since one entry can hold several placeholders: "@path/xdg-open @docs/readme.txt"
        // has the folder put in twice.
        for (size_t l_nAt = l_sStart.find('@'); l_nAt != std::string::npos; l_nAt = l_sStart.find('@')) {
            l_sStart.replace(l_nAt, 1, At(""));
        }
        l_expected.push_back(l_sStart);
    }
    std::vector<std::string> l_boxes = r_case.boxes;
    if (r_case.bPrompt) {
        // Added last because the prompt can only follow once the crashed-scan dialog has been
        // answered.
        l_boxes.push_back("Scan your hardware now?");
    }
    QStringList l_expectedBoxes;
    for (const std::string& l_sBox : l_boxes) {
        l_expectedBoxes << QString::fromStdString(l_sBox);
    }
    EXPECT_EQ(m_prompter.Texts(), l_expectedBoxes);
    EXPECT_EQ(m_pInstall->Starts(l_expected.size()), l_expected);
}

// Result 1 goes on to the window without a prompt, and 0 goes on to the prompt. The others
// terminate: 2 starts the launcher, 3 opens the support page, and 6 opens the readme or, if it is
// missing, only reports that and starts nothing.
INSTANTIATE_TEST_SUITE_P(
    Results, QdsetupStartup,
    testing::Values(
        CrashedScanCase{"ContinueSkipsThePrompt", 1, false, false, false, {}, {}},
        CrashedScanCase{"QuitStartsTheLauncher", 2, false, false, true, {"@qdv"}, {}},
        CrashedScanCase{"CommunityOpensTheSupportPage", 3, false, false, true,
                        {"@path/xdg-open https://support.quarrydeep.example/"}, {}},
        CrashedScanCase{"ReadMeOpensTheReadme", 6, true, false, true, {"@path/xdg-open @docs/readme.txt"}, {}},
        CrashedScanCase{"ReadMeMissing", 6, false, false, true, {}, {"The file docs/readme.txt is missing."}},
        CrashedScanCase{"OtherResultGoesOnToThePrompt", 0, false, true, false, {}, {}}),
    [](const testing::TestParamInfo<CrashedScanCase>& a_info) { return std::string(a_info.param.pName); });

// ---- The warning dialogs ------------------------------------------------------------------------

TEST_F(WarningDialogs, ListTheProblems)
{
    m_pInstall->WriteGameSettings(false);
    TfrmMain& r_form = Open({});
    TfrmWarning2 l_dialog(&r_form);
    // Return alone must accept the dialog. The key press is arranged first because ShowWarnings
    // blocks until the dialog closes.
    WhenModal<TfrmWarning2>([](TfrmWarning2& r_dialog) {
        QTest::keyClick(&r_dialog, Qt::Key_Return);
    });
    l_dialog.ShowWarnings({QStringLiteral("Too little memory."), QString(), QStringLiteral("No OpenGL."), QString()});
    // Empty entries are kept as blank lines: four entries joined by line breaks give four blocks,
    // and the empty last one leaves the text ending in a break.
    EXPECT_EQ(l_dialog.Warnings()->blockCount(), 4);
    EXPECT_EQ(l_dialog.Warnings()->toPlainText(), QStringLiteral("Too little memory.\n\nNo OpenGL.\n"));
    EXPECT_EQ(l_dialog.result(), QDialog::Accepted);
}

TEST_F(WarningDialogs, EscapeContinuesAndCloseIsIgnored)
{
    m_pInstall->WriteGameSettings(false);
    TfrmMain& r_form = Open({});
    TfrmWarning l_dialog(&r_form);
    // Neither hint may be set, so that the title bar offers no way round the dialog's buttons.
    EXPECT_FALSE(l_dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(l_dialog.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_EQ(l_dialog.windowTitle(), QStringLiteral("Scan interrupted"));
    EXPECT_EQ(l_dialog.Button(TfrmWarning::kQuit)->text(), QStringLiteral("Quit"));
    EXPECT_EQ(l_dialog.Button(TfrmWarning::kContinue)->text(), QStringLiteral("Continue"));
    // Set inside the handler and checked after exec, because only while the dialog is running can
    // the refusal be seen.
    bool l_bStayedOpen = false;
    WhenModal<TfrmWarning>([&l_bStayedOpen](TfrmWarning& r_dialog) {
        // The window manager's close request first: it is refused.
        l_bStayedOpen = !r_dialog.close() && r_dialog.isVisible();
        QTest::keyClick(&r_dialog, Qt::Key_Escape);
    });
    // QDialog would by itself answer Escape with Rejected; here the key must count as the Continue
    // button.
    EXPECT_EQ(l_dialog.exec(), TfrmWarning::kContinue);
    EXPECT_TRUE(l_bStayedOpen);
}

}  // namespace

namespace {

// Pictures of the windows for a person to look at, when QDV_SCREENSHOT_DIR names a folder.
class QdsetupPictures : public SetupWindowTest {};

TEST_F(QdsetupPictures, WindowsDrawTheirControls)
{
    // Needed before RunScan below, so that the scan works on recorded answers.
    qdsetup_test::RecordedProbes l_probes;
    m_pInstall->WriteGameSettings(false);
    TfrmMain& r_form = Open({"-qdv", "qdclient"});
    r_form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r_form));
    const char* l_pFolder = std::getenv("QDV_SCREENSHOT_DIR");
    // Without the variable the folder is empty: the windows are still drawn and checked, and only
    // the saving is left out.
    const QString l_sFolder = l_pFolder != nullptr ? QString::fromLocal8Bit(l_pFolder) : QString();
    const auto l_save = [&l_sFolder](QWidget& r_window, const char* a_pName) {
        // grab renders the widget into a picture of its own, so other windows lying over it do not
        // matter.
        const QImage l_picture = r_window.grab().toImage();
        EXPECT_FALSE(l_picture.isNull()) << a_pName;
        if (!l_sFolder.isEmpty()) {
            l_picture.save(l_sFolder + QLatin1Char('/') + QString::fromLatin1(a_pName) + QStringLiteral(".png"));
        }
    };
    l_save(r_form, "main");
    TfrmWarning l_warning(&r_form);
    // Shown without exec, so the call returns at once and no handler is needed to close the
    // dialog.
    l_warning.show();
    l_save(l_warning, "warning");
    TfrmWarning2 l_warnings(&r_form);
    l_warnings.Warnings()->setPlainText(QStringLiteral("Too little memory.\n\nNo OpenGL.\n"));
    l_warnings.show();
    l_save(l_warnings, "warnings");
    // The scan's own warnings come up when it ends.
    QImage l_scanPicture;
    WhenModal<TfrmWarning2>([this, &l_scanPicture](TfrmWarning2& r_dialog) {
        // Taken from inside the warnings dialog, while the scan window still shows its results;
        // accepting afterwards lets RunScan return.
        l_scanPicture = m_pForm->ScanWindow()->grab().toImage();
        r_dialog.accept();
    });
    m_pForm->RunScan();
    // Still null if the warnings dialog never came up, so this also checks that the handler ran.
    EXPECT_FALSE(l_scanPicture.isNull());
    if (!l_sFolder.isEmpty()) {
        l_scanPicture.save(l_sFolder + QStringLiteral("/scan.png"));
    }
    // A finished scan must leave its progress bar full.
    EXPECT_EQ(m_pForm->ScanWindow()->Gauge()->value(), m_pForm->ScanWindow()->Gauge()->maximum());
}

}  // namespace
