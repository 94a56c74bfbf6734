// The launcher's starts, seen in the fake programs' records; the installation check; the debug log.
#include <fcntl.h>

#include <filesystem>

#include "launcherfixture.h"
#include "platform/registry.h"

namespace qdv::test {
namespace launcherstart_test {

// Each test starts the launcher form inside the test process on an installation of fake programs.
// Those programs append their own path and arguments to starts.txt, and the tests compare that
// record with the expected starts. Message boxes go to a prompter that keeps their text, so a
// missing file or an unwanted warning shows up as a prompt. The lock, the qdv.ini first-run
// setting and the debug log are shared between the form and the test, so a test sets them before
// Start and destroys the form before it reads the log.
constexpr const char* kKey = "SOFTWARE\\Ambervale\\QDV\\Quarrydeep";

class LauncherStart : public LauncherTest {
protected:
    void SetUp() override
    {
        // Without a version on record the first version's warning would add a prompt, and the
        // tests that expect no prompts would fail.
        LauncherTest::SetUp();
        ASSERT_TRUE(qdv::registry::WriteValue(kKey, "Version", "1.69"));
    }
    // The fake programs record their full path, so expected starts are built from the
    // installation's root and not from bare names.
    std::string At(const std::string& a_sName) const { return m_pInstall->Root() + "/" + a_sName; }
};

TEST_F(LauncherStart, TheSwitchesStartTheirProgramsInOrderAndTheLauncherEnds)
{
    struct Case {
        const char* name;
        QStringList arguments;
        int firstRun;  // -1: no qdv.ini
        std::vector<std::string> starts;
    };
    const std::string l_sRoot = m_pInstall->Root();
    // A first run and a missing qdv.ini lead to the same start: qdsetup, told by -qdv which
    // program comes next and with which switch. So -dmclient with firstRun 1 gives "qdsetup -qdv
    // qdclient -dmc", while with 0 it gives qdboot and then "qdclient -dmc". The -update row has
    // firstRun 1 and still goes straight to qdpatcher. "-MAIN" shows that the case of a switch
    // does not matter.
    const Case l_aCases[] = {
        {"main", {"-MAIN"}, 0, {At("qdboot"), At("qdclient")}},
        {"main first run", {"-main"}, 1, {At("qdsetup") + " -qdv qdclient"}},
        {"main without settings", {"-main"}, -1, {At("qdsetup") + " -qdv qdclient"}},
        {"dm client", {"-dmclient"}, 0, {At("qdboot"), At("qdclient") + " -dmc"}},
        {"dm client first run", {"-dmclient"}, 1, {At("qdsetup") + " -qdv qdclient -dmc"}},
        {"toolset first run", {"-toolset"}, -1, {At("qdsetup") + " -qdv qdforge"}},
        {"update", {"-update"}, 1, {At("qdpatcher") + " -launch"}},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.name);
        // The form of the previous row goes first, then the lock is closed, so that no row finds
        // the lock held by the one before it.
        m_pForm.reset();
        m_lock.Close();
        // Emptied for each row, otherwise the starts of earlier rows would be compared too.
        m_pInstall->Install().WriteFile("starts.txt", "");
        ::unlink(m_pInstall->Install().Path("qdv.ini").c_str());
        // With -1 nothing is written, and the file removed just above stays absent.
        if (l_case.firstRun >= 0) {
            m_pInstall->SetFirstRun(l_case.firstRun == 1);
        }
        launcher::TfrmQDVLauncher& l_form = Start(l_case.arguments);
        // A start that worked asks the launcher to end and gives up the lock; the started program
        // can then take it.
        EXPECT_TRUE(l_form.IsTerminateRequested());
        EXPECT_TRUE(l_form.IsReleased());
        EXPECT_TRUE(LockIsFree());
        EXPECT_EQ(m_pInstall->Starts(l_case.starts.size()), l_case.starts);
        EXPECT_TRUE(m_prompter.Prompts().empty());
    }
}

TEST_F(LauncherStart, MainAndToolsetStartTheGameThenTheEditorAndLogOneShutdown)
{
    m_pInstall->SetFirstRun(false);
    launcher::TfrmQDVLauncher& l_form = Start({"-log", "-main", "-toolset"});
    EXPECT_TRUE(l_form.IsTerminateRequested());
    EXPECT_EQ(m_pInstall->Starts(3), (std::vector<std::string>{At("qdboot"), At("qdclient"), At("qdforge")}));
    // The form is destroyed before the log is read, so that anything it writes while ending is
    // counted.
    m_pForm.reset();
    const std::string l_sLog = m_pInstall->Install().ReadFile("qdv.log");
    size_t l_nShutdowns = 0;
    // Searching on from one character past the last hit counts every occurrence. A launcher that
    // logged its end once for each started program would give 2 or more here.
    for (size_t l_nAt = l_sLog.find("shutting down."); l_nAt != std::string::npos;
         l_nAt = l_sLog.find("shutting down.", l_nAt + 1)) {
        ++l_nShutdowns;
    }
    EXPECT_EQ(l_nShutdowns, 1u) << l_sLog;
}

TEST_F(LauncherStart, AMissingProgramShowsItsNameAndTheLauncherStays)
{
    m_pInstall->Remove("qdpatcher");
    launcher::TfrmQDVLauncher& l_form = Start({"-update"});
    // The update looks for its program before it lets go of anything: the form is not released and
    // the lock is still held.
    EXPECT_FALSE(l_form.IsTerminateRequested());
    EXPECT_FALSE(l_form.IsReleased());
    EXPECT_FALSE(LockIsFree());
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, "The file qdpatcher is missing.");
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, "Missing file");
    EXPECT_EQ(m_prompter.Prompts()[0].icon, forms::Icon::kError);
    // The editor missing: the launcher stays, though it let go of the lock before it looked.
    m_prompter.Clear();
    // With a first run pending, the toolset start would go to qdsetup, and the missing qdforge
    // would not be noticed.
    m_pInstall->SetFirstRun(false);
    m_pInstall->Remove("qdforge");
    l_form.StartToolset();
    EXPECT_FALSE(l_form.IsTerminateRequested());
    // The list was cleared above, so this one text belongs to the editor's start alone.
    ASSERT_EQ(m_prompter.Texts(), QStringList{"The file qdforge is missing."});
    EXPECT_TRUE(LockIsFree());
}

TEST_F(LauncherStart, TheReadmesOpenFromTheDocsFolderOnly)
{
    ASSERT_TRUE(m_pInstall->Install().MakeDir("bin"));
    // A fake xdg-open, put first in PATH below, records the call in place of the desktop's own
    // opener.
    m_pInstall->AddFakeProgram("bin/xdg-open");
    const char* l_pPath = std::getenv("PATH");
    // The old PATH is copied into the new text before the variable changes, since getenv's pointer
    // may not outlive the change. A PATH that is not set counts as empty.
    ScopedEnvironment l_path("PATH", m_pInstall->Install().Path("bin") + ":" + (l_pPath != nullptr ? l_pPath : ""));
    ASSERT_TRUE(m_pInstall->Install().WriteFile("xp1.key", m_pInstall->Install().ReadFile("chitin.key")));
    ASSERT_TRUE(m_pInstall->Install().WriteFile("docs/readme.txt", "read me"));
    // A readme that leads out of the docs folder is not handed over.
    ASSERT_TRUE(m_pInstall->Install().WriteFile("secret.txt", "not a readme"));
    // The link has the right name and lies in docs, but its target lies outside. Only a check of
    // where the path really leads can refuse it.
    ASSERT_EQ(::symlink(m_pInstall->Install().Path("secret.txt").c_str(),
                        m_pInstall->Install().Path("docs/GmrReadme.txt").c_str()),
              0);
    launcher::TfrmQDVLauncher& l_form = Start();
    // Prompts from the start itself are dropped, so the list below holds what OpenReadme showed.
    m_prompter.Clear();
    l_form.OpenReadme();
    EXPECT_EQ(m_pInstall->Starts(1), std::vector<std::string>{m_pInstall->Install().Path("bin/xdg-open") + " " +
                                                              m_pInstall->Install().Path("docs/readme.txt")});
    // The refused link is reported in the same words as a file that is not there, and the other
    // readme still opens.
    EXPECT_EQ(m_prompter.Texts(), QStringList{"The file GmrReadme.txt is missing."});
    // Unlike the starts of the game's programs, opening a readme neither ends the launcher nor
    // frees the lock.
    EXPECT_FALSE(l_form.IsTerminateRequested());
    EXPECT_FALSE(LockIsFree());
}

TEST_F(LauncherStart, AnEastEuropeanInstallationOpensItsOneReadmeAndTheEyeShowsItsCredit)
{
    ASSERT_TRUE(m_pInstall->Install().MakeDir("bin"));
    m_pInstall->AddFakeProgram("bin/xdg-open");
    const char* l_pPath = std::getenv("PATH");
    ScopedEnvironment l_path("PATH", m_pInstall->Install().Path("bin") + ":" + (l_pPath != nullptr ? l_pPath : ""));
    std::string l_sTable = LauncherTalkTable();
    // Byte 8 is the low byte of the talk table's language number. The 5 put here must come back as
    // the registry's Language value below.
    l_sTable[8] = 5;
    ASSERT_TRUE(m_pInstall->Install().WriteFile("dialog.tlk", l_sTable));
    ASSERT_TRUE(m_pInstall->Install().WriteFile("docs/czytajto.txt", "przeczytaj"));
    // The usual readme exists as well, so opening czytajto.txt is a choice by language and not a
    // fallback.
    ASSERT_TRUE(m_pInstall->Install().WriteFile("docs/readme.txt", "read me"));
    launcher::TfrmQDVLauncher& l_form = Start();
    // Entry 3 holds the readme's path relative to the installation; OpenReadme hands over the full
    // path.
    EXPECT_EQ(l_form.GetProgramEntry(3), "docs/czytajto.txt");
    int32_t l_nLanguage = 0;
    ASSERT_TRUE(qdv::registry::ReadNumber(kKey, "Language", l_nLanguage));
    EXPECT_EQ(l_nLanguage, 5);
    l_form.OpenReadme();
    EXPECT_EQ(m_pInstall->Starts(1), std::vector<std::string>{m_pInstall->Install().Path("bin/xdg-open") + " " +
                                                              m_pInstall->Install().Path("docs/czytajto.txt")});
    EXPECT_TRUE(m_prompter.Prompts().empty());
    // The hidden credit: its own title while the box shows, the launcher's again afterwards.
    l_form.iEyeClick();
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, "Contact Ambervale in sector 8675309 of planet Earth...");
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, "For the best Game developers...");
    EXPECT_EQ(launcher::ApplicationTitle(), "Quarrydeep Vigil Launcher");
}

// A folder that is no installation: the message, then the process ends with status 255 at once.
class StandardErrorPrompter final : public forms::CPrompter {
public:
    forms::Answer Show(QWidget*, const QString& a_sText, const QString&, forms::Icon, forms::Buttons,
                       forms::Answer a_default) override
    {
        // A death test runs in a child process and matches its standard error. Prompts kept in
        // memory would be lost with the child, so the text is printed.
        std::fprintf(stderr, "%s\n", a_sText.toUtf8().constData());
        // Answering at once with the default keeps the child from waiting for a click.
        return a_default;
    }
};

using LauncherInstallCheck = LauncherTest;

TEST_F(LauncherInstallCheck, EndsWithStatus255WithoutAPartOfTheInstallation)
{
    // This style runs the child as a fresh start of the test program. A plain fork would carry
    // over only the calling thread, which is risky once a library has started others.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* l_aMissing[] = {"override", "data", "chitin.key", "dialog.tlk", "qdclient"};
    for (const char* l_pMissing : l_aMissing) {
        SCOPED_TRACE(l_pMissing);
        // Each round needs a whole installation, as the one before lost a part; otherwise the
        // message could come from the earlier loss.
        m_pInstall = std::make_unique<LauncherInstall>();
        // remove_all takes files and folders alike and returns how many it removed. A count of 0
        // would mean the part was never there and the round proved nothing.
        ASSERT_GT(std::filesystem::remove_all(m_pInstall->Install().Path(l_pMissing)), 0u);
        StandardErrorPrompter l_prompter;
        forms::ScopedPrompter l_inForce(l_prompter);
        EXPECT_EXIT(Start(), testing::ExitedWithCode(255), "it doesn't look like I'm in the Quarrydeep Vigil install");
    }
    // The other client program alone will do.
    m_pInstall = std::make_unique<LauncherInstall>();
    // Removing qdclient alone ended the process in the loop above, so it is qdgame that satisfies
    // the check here.
    m_pInstall->Remove("qdclient");
    m_pInstall->AddFakeProgram("qdgame");
    EXPECT_FALSE(Start().IsTerminateRequested());
}

using ToolDebugLog = LauncherTest;

TEST_F(ToolDebugLog, TheLogSwitchWritesTheStartAndShutdownLinesEachEndedByCrLf)
{
    launcher::TfrmQDVLauncher& l_form = Start({"-log"});
    l_form.FormKeyDown(27);
    m_pForm.reset();
    const std::string l_sLog = m_pInstall->Install().ReadFile("qdv.log");
    // The message brings its own line feeds, and the log adds CR LF after them.
    const std::string l_sStart = "\nQDV started by " + launcher::GetSystemUserName(nullptr) + ".\n\n\r\n";
    const std::string l_sEnd = "\nQuarrydeep Vigil Launcher shutting down.\n\n\r\n";
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    ASSERT_EQ(l_sLog.rfind("MESSAGE LOGGED: ", 0), 0u) << l_sLog;
    const size_t l_nStart = l_sLog.find(l_sStart);
    ASSERT_NE(l_nStart, std::string::npos) << l_sLog;
    // Each entry: the fixed date and time, the message, an empty line, then CR LF.
    EXPECT_EQ(l_nStart, std::string("MESSAGE LOGGED: 2027-01-01 05:00:00").size()) << l_sLog;
    // The first entry takes 35 characters of heading and time, then l_sStart. The second must
    // begin right there, and 16 is the length of "MESSAGE LOGGED: ".
    const size_t l_nSecond = l_nStart + l_sStart.size();
    EXPECT_EQ(l_sLog.compare(l_nSecond, 16, "MESSAGE LOGGED: "), 0) << l_sLog;
    // The exact size leaves no room for a third entry or stray bytes between the two.
    EXPECT_EQ(l_sLog.size(), l_nSecond + std::string("MESSAGE LOGGED: 2027-01-01 05:00:00").size() + l_sEnd.size())
        << l_sLog;
    EXPECT_EQ(l_sLog.substr(l_sLog.size() - l_sEnd.size()), l_sEnd);
}

TEST_F(ToolDebugLog, WithoutTheSwitchAnOldLogStaysAsItWas)
{
    // The bytes 01 and FF are not plain text, so reading the log as text and writing it back would
    // be likely to show.
    const std::string l_sOld = "an old log\r\n\x01\xff";
    ASSERT_TRUE(m_pInstall->Install().WriteFile("qdv.log", l_sOld));
    Start().FormKeyDown(27);
    m_pForm.reset();
    EXPECT_EQ(m_pInstall->Install().ReadFile("qdv.log"), l_sOld);
}

}  // namespace launcherstart_test
}  // namespace qdv::test
