// The control window's state and commands against a recording server, and the console that
// presents them on a terminal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "fakehostserver.h"
#include "hostshell/hostconsole.h"
#include "hostshell/hostpanel.h"
#include "platform/os.h"
#include "tavbase/tavbase.h"

namespace qdv::test {
namespace {

// A clock that moves only when a test changes ticks. The counter runs at 1000 per second, so
// counter values and tick counts are both milliseconds and agree.
class TickClock : public qdv::os::Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = 1000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = ticks;
        return true;
    }
    uint32_t TickCount() override { return ticks; }
    uint32_t ticks = 100000;
};

// The panel is declared last because it is built on the server and the prompter, and so it is also
// destroyed before them.
class HostPanelTest : public ::testing::Test {
protected:
    HostPanelTest() : m_panel(m_server, m_prompter) { qdv::os::SetClock(&m_clock); }
    ~HostPanelTest() override
    {
        // The clock is a member of this fixture and must be taken out before it is destroyed. The
        // quit request is cleared as well, since it would otherwise still stand in the next test.
        qdv::os::SetClock(nullptr);
        TavClearQuitRequest();
    }

    // Lists and fields are filled by the first tick, so most tests need both calls before they
    // look at the panel.
    void Start()
    {
        m_panel.Create();
        m_panel.OnTimer();
    }

    void AddPlayers()
    {
        // The second player's name is the digit of its own id, which lets tests tell a match by
        // name from a match by number. Boss is an administrator and appears in neither the player
        // list nor the count.
        m_server.players = {{0, "Aria", "10.1.1.1"}, {2, "2", "10.1.1.2"}, {5, "Boss", "10.1.1.5", true}};
    }

    TickClock m_clock;
    FakeHostServer m_server;
    FakePrompter m_prompter;
    CHostPanel m_panel;
};

TEST_F(HostPanelTest, FirstTickFillsListsFieldsAndTitle)
{
    m_server.modules = {"Keep", "Vale"};
    // "notes" has no slot number and must not be listed. "000004 - Day" has no save file, so its
    // entry ends after the dash.
    m_server.folders = {"000004 - Day", "000003 - Night", "notes"};
    m_server.saveFiles = {{"000003 - Night", "night.sav"}};
    m_server.rooms = {900, 901};
    m_server.options.m_nGameType = 1;
    m_server.options.m_nInterval = 5;
    m_server.playerPassword = "secret";
    m_server.language = 131;
    m_server.gamePort = 5122;
    m_panel.Create();
    // 3723000 ms are 3600 + 120 + 3 seconds, the 1:02:03 at the end of the title.
    m_clock.ticks += 3723000;
    m_panel.OnTimer();

    EXPECT_EQ(m_panel.m_lstModules,
              (std::vector<CTavString>{"Keep", "Vale", CHostPanel::kSeparator, "<5185>: Night - night", "<5185>: Day - "}));
    // The separator counts too: entries 0 and 1 are modules, 2 is the separator, and saved games
    // start at 3. Entry 3 therefore belongs to m_lstSavedNumbers[0].
    EXPECT_EQ(m_panel.m_nModuleCount, 3);
    EXPECT_EQ(m_panel.m_lstSavedNumbers, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(m_panel.m_lstGameTypes, (std::vector<CTavString>{"<900>", "<901>"}));
    // The game type is an index into the rooms, so 1 selects "<901>".
    EXPECT_EQ(m_panel.m_nGameTypeSelection, 1);
    EXPECT_EQ(m_panel.m_sAddress, "10.0.0.5:5122");
    EXPECT_EQ(m_panel.m_sAutoSaveInterval, "5");
    EXPECT_EQ(m_server.options.m_bAtIntervals, 1);
    EXPECT_EQ(m_panel.m_sMinLevel, "1");
    EXPECT_EQ(m_panel.m_sMaxLevel, "20");
    EXPECT_EQ(m_panel.m_sLevelArrow, "");
    EXPECT_EQ(m_panel.m_sPlayerPassword, "secret");
    EXPECT_EQ(m_panel.m_nPvpSelection, 1);
    EXPECT_EQ(m_panel.m_sDifficultyName, "<66788>");
    EXPECT_EQ(m_panel.m_sStatus, "<53065>: QDV  v1.0.7    <53066>");
    EXPECT_TRUE(m_panel.m_bModuleListEnabled);
    // Start stays off because nothing has been selected yet.
    EXPECT_FALSE(m_panel.m_bStartEnabled);
    EXPECT_EQ(m_panel.m_sTitle, "QDHost - Keep - 0/8    1:02:03");
}

TEST_F(HostPanelTest, RefreshFollowsTheGameStateAndTheLoadedModule)
{
    m_server.modules = {"Keep", "Vale"};
    Start();
    // With state 1 the module is loaded but cannot be saved yet; only state 2 turns saving on.
    m_server.gameState = 1;
    m_server.moduleName = "Vale";
    m_panel.OnTimer();
    EXPECT_NE(m_panel.m_sStatus.Find(CTavString("LOADED")), -1);
    EXPECT_FALSE(m_panel.m_bSaveEnabled);
    // The selection is found through the loaded module's name, not through an earlier click.
    EXPECT_EQ(m_panel.m_nModuleSelection, 1);
    EXPECT_FALSE(m_panel.m_bModuleListEnabled);
    m_server.gameState = 2;
    m_panel.OnTimer();
    EXPECT_TRUE(m_panel.m_bSaveEnabled);
    EXPECT_NE(m_panel.m_sStatus.Find(CTavString("<53068>")), -1);
}

TEST_F(HostPanelTest, StartLoadsAModuleOrASavedGameAndNotTheSeparator)
{
    m_server.modules = {"Keep"};
    m_server.folders = {"000003 - Night"};
    m_server.saveFiles = {{"000003 - Night", "night.sav"}};
    Start();
    // With one module the separator is entry 1 and the saved game entry 2. Starting the separator
    // asks the server nothing and leaves Start usable.
    m_panel.SelectModule(1);
    m_panel.Start();
    EXPECT_TRUE(m_server.Calls("Load").empty());
    EXPECT_TRUE(m_panel.m_bStartEnabled);

    m_panel.SelectModule(2);
    m_panel.Start();
    // The number and the name come from the folder "000003 - Night", and the file name is passed
    // without its extension.
    EXPECT_EQ(m_server.Calls("Load"), std::vector<std::string>{"LoadSavedGame 3 Night night"});
    EXPECT_FALSE(m_panel.m_bModuleListEnabled);
    EXPECT_FALSE(m_panel.m_bStartOptionsEnabled);

    // A load that does not start gives the controls back.
    m_server.loadResult = 0;
    m_panel.SelectModule(0);
    m_panel.Start();
    // The longer prefix keeps the saved game loaded above out of the result.
    EXPECT_EQ(m_server.Calls("LoadModule"), std::vector<std::string>{"LoadModule Keep"});
    EXPECT_TRUE(m_panel.m_bModuleListEnabled);
    EXPECT_TRUE(m_panel.m_bStartOptionsEnabled);
}

TEST_F(HostPanelTest, StartWithoutSavedGamesTakesEveryEntryAsAModule)
{
    m_server.modules = {"Keep", "Vale"};
    Start();
    // No saved games means no separator, so entry 1 is a module here.
    m_panel.SelectModule(1);
    m_panel.Start();
    EXPECT_EQ(m_server.Calls("Load"), std::vector<std::string>{"LoadModule Vale"});
}

TEST_F(HostPanelTest, PlayerListHoldsDistinctPlayerNamesAndKeepsTheSelection)
{
    AddPlayers();
    m_server.players.push_back({7, "aria", "10.1.1.7"});
    m_server.players.push_back({8, "Aria", "10.1.1.8"});
    Start();
    // Names are compared exactly for the list: "aria" is an entry of its own, while the second
    // "Aria" is not shown again. The count below still covers all four players.
    EXPECT_EQ(m_panel.m_lstPlayers, (std::vector<CTavString>{"Aria", "2", "aria"}));
    EXPECT_EQ(m_panel.m_sPlayerCount, "4/8");
    m_panel.m_nPlayerSelection = 1;
    // The first "Aria" goes, so "2" moves from entry 1 to entry 0. The selection has to follow the
    // name; the old index would now mean another player.
    m_server.players.erase(m_server.players.begin());
    m_panel.OnTimer();
    EXPECT_EQ(m_panel.m_lstPlayers[static_cast<size_t>(m_panel.m_nPlayerSelection)], "2");
}

TEST_F(HostPanelTest, PlayerCommandsMatchByNameOnly)
{
    AddPlayers();
    Start();
    // "2" is the name of player 0's neighbour, id 2; id 2 is never read out of the text itself.
    m_server.players[1].id = 4;
    m_panel.RemovePlayer("2");
    m_panel.RemovePlayer("aria");
    // 5 is the id of Boss but nobody's name, so no call follows.
    m_panel.RemovePlayer("5");
    m_panel.RemovePlayer("nobody");
    EXPECT_EQ(m_server.Calls("Disconnect"), (std::vector<std::string>{"Disconnect 4 63227", "Disconnect 0 63227"}));

    // Matching ignores case, and the ban is recorded with the name as typed. Administrators can be
    // named too.
    m_panel.BanPlayerName("boss");
    m_panel.BanPlayerName("nobody");
    m_panel.BanPlayerAddress("Aria");
    m_panel.BanPlayerAddress("nobody");
    EXPECT_EQ(m_server.Calls("Ban"), (std::vector<std::string>{"BanName boss", "BanAddress 10.1.1.1"}));

    // Without a known address nothing is banned: an empty entry would match everyone.
    m_server.players[0].address.clear();
    m_panel.BanPlayerAddress("Aria");
    // The one entry left is the ban from before the address was cleared.
    EXPECT_EQ(m_server.Calls("BanAddress").size(), 1u);
}

TEST_F(HostPanelTest, MessagesGoToAdministratorsThenPlayers)
{
    AddPlayers();
    Start();
    // An empty text is refused and reaches nobody.
    EXPECT_FALSE(m_panel.SendMessage(""));
    EXPECT_TRUE(m_panel.SendMessage("Restart soon"));
    // The server lists its administrator last, so the order seen here is made by the panel.
    EXPECT_EQ(m_server.Calls("Message"), (std::vector<std::string>{"Message 5 Restart soon", "Message 0 Restart soon",
                                                                   "Message 2 Restart soon"}));
}

TEST_F(HostPanelTest, ShutDownAsksWhilePlayersAreConnected)
{
    Start();
    EXPECT_TRUE(m_panel.ShutDown());
    EXPECT_TRUE(m_prompter.asked.empty());
    EXPECT_TRUE(TavIsQuitRequested());
    // Cleared so that the check after the declined question cannot see the request from the first
    // shutdown.
    TavClearQuitRequest();

    // No tick follows, so the question shows that the panel asks the server for its players
    // instead of using its last list.
    AddPlayers();
    m_prompter.answer = false;
    EXPECT_FALSE(m_panel.ShutDown());
    EXPECT_EQ(m_prompter.asked, std::vector<std::string>{"Confirmation: <53250>"});
    EXPECT_FALSE(TavIsQuitRequested());
    m_prompter.answer = true;
    EXPECT_TRUE(m_panel.ShutDown());
    EXPECT_TRUE(TavIsQuitRequested());
}

TEST_F(HostPanelTest, SaveRefusesBadNumbersNamesAndStates)
{
    Start();
    struct Case {
        const char* number;
        const char* name;
        uint16_t state;
        int32_t load;
        const char* text;
    };
    // The first three rows fail on the number or the name; "!!!" has nothing left after cleaning.
    // The fourth has the wrong game state, and the fifth has the right one but a load still
    // running.
    const Case l_cases[] = {
        {"1", "Night", 2, HOST_LOAD_NONE, "<53065>: <40149>"},
        {"3", "", 2, HOST_LOAD_NONE, "<53065>: <40149>"},
        {"3", "!!!", 2, HOST_LOAD_NONE, "<53065>: <40149>"},
        {"3", "Night", 1, HOST_LOAD_NONE, "<53065>: <40150>"},
        {"3", "Night", 2, HOST_LOAD_MODULE, "<53065>: <40152>"},
    };
    for (const Case& l_case : l_cases) {
        m_server.gameState = l_case.state;
        m_server.loadState = l_case.load;
        // Save takes the name first and the number second, the reverse of the table.
        m_panel.Save(l_case.name, l_case.number);
        EXPECT_EQ(m_panel.m_sStatus, l_case.text) << l_case.number << " " << l_case.name;
    }
    EXPECT_TRUE(m_server.Calls("SaveGame").empty());
    EXPECT_TRUE(m_server.folders.empty());

    // The message stays for the next tick, then the status line comes back.
    m_panel.OnTimer();
    EXPECT_EQ(m_panel.m_sStatus, "<53065>: <40152>");
    // One tick has kept the message; two more are enough for the normal status line to return.
    m_panel.OnTimer();
    m_panel.OnTimer();
    EXPECT_NE(m_panel.m_sStatus.Find(CTavString("QDV")), -1);
}

TEST_F(HostPanelTest, SaveCleansTheNameAndHandsTheSlotsFolderToTheServer)
{
    Start();
    m_server.gameState = 2;
    m_server.moduleName = "Keep";
    // The slot is known by its number, so a save named Night in slot 3 has to ask about the folder
    // of Day.
    m_server.folders = {"000003 - Day"};
    m_prompter.answer = true;
    m_panel.Save("Night!", "3");
    EXPECT_EQ(m_panel.m_sSaveName, "Night");
    EXPECT_EQ(m_prompter.asked, std::vector<std::string>{"Confirmation: <68484>\n000003 - Day"});
    EXPECT_EQ(m_server.Calls("SaveGame"), std::vector<std::string>{"SaveGame 3 Night Keep [000003 - Day]"});
    // The test runs no frame itself. The folders have changed because Save runs server frames
    // until the save is over, three with the default saveFrames.
    EXPECT_EQ(m_server.folders, (std::set<std::string>{"000003 - Night"}));
    EXPECT_EQ(m_panel.m_sStatus, "<53065>: <63260>");

    // Declined: nothing happens.
    m_prompter.answer = false;
    m_panel.Save("My Save", "3");
    // Declining gets a status text of its own and leaves the folder untouched.
    EXPECT_EQ(m_panel.m_sStatus, "<53065>: <40151>");
    EXPECT_EQ(m_server.folders, (std::set<std::string>{"000003 - Night"}));
}

// The slot's folder is replaced by the server alone, once the new save stands: a failed or
// unfinished save leaves it where it was, and the panel moves or removes nothing itself.
TEST_F(HostPanelTest, SaveOverTheSameSlotLeavesTheFoldersToTheServer)
{
    Start();
    m_server.gameState = 2;
    m_server.folders = {"000003 - Night"};
    m_prompter.answer = true;

    m_server.saveSucceeds = false;
    m_panel.Save("Night", "3");
    // The save ran to its end but failed, so the pending folder was never put in place and the old
    // one still stands.
    EXPECT_EQ(m_panel.m_sStatus, "<53065>: <40148>");
    EXPECT_EQ(m_server.folders, (std::set<std::string>{"000003 - Night"}));

    // A save that never finishes is waited for a bounded time.
    m_server.saveSucceeds = true;
    // The save would end only after two million frames and the test's clock stands still, so the
    // panel has to give up by itself well before that.
    m_server.saveFrames = 2000000;
    m_panel.Save("Night", "3");
    EXPECT_EQ(m_panel.m_sStatus, "<53065>: <40148>");
    EXPECT_NE(m_server.log.find("The save of 000003 - Night did not finish in time"), std::string::npos);
    EXPECT_EQ(m_server.folders, (std::set<std::string>{"000003 - Night"}));

    // The abandoned save left the state at HOST_LOAD_SAVING. It is set back by hand so that the
    // third save starts from an idle server.
    m_server.loadState = HOST_LOAD_NONE;
    m_server.saveFrames = 3;
    m_panel.Save("Night", "3");
    EXPECT_EQ(m_panel.m_sStatus, "<53065>: <63260>");
    EXPECT_EQ(m_server.folders, (std::set<std::string>{"000003 - Night"}));
    // Three lines mean one request per Save call, with no second try after a failure. The double
    // space is the empty module name.
    EXPECT_EQ(m_server.Calls("SaveGame"), std::vector<std::string>(3, "SaveGame 3 Night  [000003 - Night]"));
}

TEST_F(HostPanelTest, SpinsStayInTheirRanges)
{
    Start();
    m_server.options.m_nMaxPlayers = 64;
    m_panel.SpinMaxPlayers(1);
    EXPECT_EQ(m_server.options.m_nMaxPlayers, 64);
    // The limit reaches the server even when the spin could not move: it had 8 before.
    EXPECT_EQ(m_server.maxConnections, 64);
    m_server.options.m_nMaxPlayers = 1;
    m_panel.SpinMaxPlayers(-1);
    EXPECT_EQ(m_server.options.m_nMaxPlayers, 1);
    // The count text changes at once, without a tick.
    EXPECT_EQ(m_panel.m_sPlayerCount, "0/1");

    // The level limits push each other: raising the minimum from 20 to 21 takes the maximum along,
    // and lowering the maximum from 10 to 9 below takes the minimum down.
    m_server.options.m_nMinLevel = 20;
    m_panel.SpinMinLevel(1);
    EXPECT_EQ(m_server.options.m_nMaxLevel, 21);
    EXPECT_EQ(m_panel.m_sMaxLevel, "21");
    m_server.options.m_nMinLevel = 10;
    m_server.options.m_nMaxLevel = 10;
    m_panel.SpinMaxLevel(-1);
    EXPECT_EQ(m_server.options.m_nMinLevel, 9);
    m_server.options.m_nMaxLevel = 40;
    m_panel.SpinMaxLevel(1);
    EXPECT_EQ(m_server.options.m_nMaxLevel, 40);

    m_server.options.m_nInterval = 1;
    m_server.options.m_bAtIntervals = 1;
    m_panel.SpinAutoSave(-1);
    // The second step finds the interval at 0 and must not go below it. At 0 the at-intervals flag
    // is off, and the first step up turns it on again.
    m_panel.SpinAutoSave(-1);
    EXPECT_EQ(m_server.options.m_nInterval, 0);
    EXPECT_EQ(m_server.options.m_bAtIntervals, 0);
    m_panel.SpinAutoSave(1);
    EXPECT_EQ(m_server.options.m_bAtIntervals, 1);

    m_server.options.SetDifficultyLevel(1, 0);
    m_panel.SpinDifficulty(-1);
    // The level is already 0 after the first step, so this one changes nothing.
    m_panel.SpinDifficulty(-1);
    EXPECT_EQ(m_server.options.m_nDifficultyLevel, 0);
    // The spin shows a built-in name, and the next tick replaces it with the talk table's text.
    EXPECT_EQ(m_panel.m_sDifficultyName, "Very Easy");
    m_panel.OnTimer();
    EXPECT_EQ(m_panel.m_sDifficultyName, "<5543>");
}

TEST_F(HostPanelTest, TogglesAndListsChangeTheOptions)
{
    Start();
    m_panel.TogglePlayerPausing();
    m_panel.ToggleLocalVault();
    m_panel.ToggleReloadWhenEmpty();
    // Pausing and local characters both start switched on, so one toggle turns each off.
    EXPECT_EQ(m_server.options.m_bPauseAndPlay, 0);
    EXPECT_EQ(m_server.options.m_bAllowLocalChars, 0);
    EXPECT_TRUE(m_server.reloadWhenEmpty);
    m_panel.SelectPvp(2);
    // 3 is outside the list and leaves the earlier choice of 2 in place.
    m_panel.SelectPvp(3);
    EXPECT_EQ(m_server.options.m_nPVPSetting, 2);
    m_panel.SelectGameType(4);
    EXPECT_EQ(m_server.options.m_nGameType, 4);
    m_panel.CommitServerName("Night Keep");
    m_panel.CommitPlayerPassword("pw");
    EXPECT_EQ(m_server.sessionName, "Night Keep");
    EXPECT_EQ(m_server.playerPassword, "pw");
}

// The console over a pipe: commands reach the panel; passwords never show.
TEST_F(HostPanelTest, ConsoleRunsTheCommands)
{
    AddPlayers();
    int l_aIn[2];
    ASSERT_EQ(::pipe(l_aIn), 0);
    std::FILE* l_pOut = std::tmpfile();
    ASSERT_NE(l_pOut, nullptr);
    CHostConsole l_console(l_aIn[0], l_pOut);
    // The console itself answers this panel's questions, so the fixture's panel with its fake
    // prompter cannot be used. The console is built first, given to the panel as prompter, and
    // then told about the panel.
    CHostPanel l_panel(m_server, l_console);
    l_console.Attach(&l_panel);
    l_panel.Create();
    l_panel.OnTimer();
    // The "n" after "shutdown" answers the question that command asks, because players are
    // connected; it is not a command of its own. "bogus" then shows that commands are read again
    // afterwards.
    const std::string l_sInput =
        "remove aria\nbanname 2\nbanaddress Aria\nplayerpassword hidden\nmaxplayers up\nsay hello all\nstatus\n"
        "shutdown\nn\nbogus\n";
    // The few bytes fit into the pipe, so this write does not wait for a reader, which would hang
    // a test with one thread.
    ASSERT_EQ(::write(l_aIn[1], l_sInput.data(), l_sInput.size()), static_cast<ssize_t>(l_sInput.size()));
    ::close(l_aIn[1]);
    // One call works through all the lines, the answer to the question included.
    EXPECT_TRUE(l_console.Poll());

    EXPECT_EQ(m_server.Calls("Disconnect"), std::vector<std::string>{"Disconnect 0 63227"});
    EXPECT_EQ(m_server.Calls("Ban"), (std::vector<std::string>{"BanName 2", "BanAddress 10.1.1.1"}));
    EXPECT_EQ(m_server.playerPassword, "hidden");
    // The step up does not start from the server's limit of 8, or 9 would be expected here.
    EXPECT_EQ(m_server.maxConnections, 1);
    // One message for the administrator and one for each of the two players.
    EXPECT_EQ(m_server.Calls("Message").size(), 3u);
    EXPECT_FALSE(TavIsQuitRequested());

    // The file was open for writing until now, and a C stream needs a repositioning before it is
    // read.
    std::rewind(l_pOut);
    std::string l_sOutput;
    char l_aBuffer[512];
    while (std::fgets(l_aBuffer, sizeof(l_aBuffer), l_pOut) != nullptr) {
        l_sOutput += l_aBuffer;
    }
    std::fclose(l_pOut);
    ::close(l_aIn[0]);
    EXPECT_NE(l_sOutput.find("QDHost - Keep - 2/8"), std::string::npos) << l_sOutput;
    EXPECT_NE(l_sOutput.find("player ********"), std::string::npos);
    // The whole output is searched, so the password may appear neither in the status nor in a
    // reply to the command that set it.
    EXPECT_EQ(l_sOutput.find("hidden"), std::string::npos);
    EXPECT_NE(l_sOutput.find("Confirmation: <53250> [y/N]"), std::string::npos);
    EXPECT_NE(l_sOutput.find("not understood: bogus"), std::string::npos);
}

}  // namespace
}  // namespace qdv::test

namespace qdv::test {
namespace {

// The environment's locale for the console made while it lives.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* a_pLocale)
    {
        const char* l_pPrevious = std::getenv("LC_ALL");
        // Kept apart from the text because a variable set to an empty value is not the same as an
        // unset one.
        m_bHadPrevious = l_pPrevious != nullptr;
        // The text is copied before setenv runs, as the pointer from getenv may not survive a
        // change of the variable.
        m_sPrevious = m_bHadPrevious ? l_pPrevious : "";
        ::setenv("LC_ALL", a_pLocale, 1);
    }
    ~ScopedLocale()
    {
        if (m_bHadPrevious) {
            ::setenv("LC_ALL", m_sPrevious.c_str(), 1);
        } else {
            ::unsetenv("LC_ALL");
        }
    }

private:
    bool m_bHadPrevious = false;
    std::string m_sPrevious;
};

// A console over a pipe and a temporary file, made under the given locale.
class ConsoleRun {
public:
    // m_locale is the first member, so the environment is already changed when the console is
    // made, and it is put back only after everything else is gone.
    ConsoleRun(CHostServer& r_server, const char* a_pLocale) : m_locale(a_pLocale)
    {
        if (::pipe(m_aIn) != 0) {
            // Without a pipe both ends are -1; the write in Run then fails and its text shows up
            // in the test's comparison.
            m_aIn[0] = m_aIn[1] = -1;
        }
        m_pOut = std::tmpfile();
        m_pConsole = std::make_unique<CHostConsole>(m_aIn[0], m_pOut);
        m_pPanel = std::make_unique<CHostPanel>(r_server, *m_pConsole);
        m_pConsole->Attach(m_pPanel.get());
        m_pPanel->Create();
    }
    ~ConsoleRun()
    {
        // The panel goes before the console it refers to, and both go before the file and the pipe
        // that the console uses.
        m_pPanel.reset();
        m_pConsole.reset();
        std::fclose(m_pOut);
        ::close(m_aIn[0]);
        ::close(m_aIn[1]);
    }
    // The console's output of these input lines.
    std::string Run(const std::string& a_sLines)
    {
        // Earlier output stays in the file. The position taken here lets Run return only what
        // these lines produce.
        const long l_nBefore = std::ftell(m_pOut);
        if (::write(m_aIn[1], a_sLines.data(), a_sLines.size()) != static_cast<ssize_t>(a_sLines.size())) {
            return "(input not written)";
        }
        // The write end stays open between runs, so Poll has to come back once the waiting lines
        // are used up.
        m_pConsole->Poll();
        std::fseek(m_pOut, l_nBefore, SEEK_SET);
        std::string l_sOutput;
        char l_aBuffer[512];
        size_t l_nRead = 0;
        // Reading on to the end also leaves the position there, so the next output is appended and
        // the next ftell is right.
        while ((l_nRead = std::fread(l_aBuffer, 1, sizeof(l_aBuffer), m_pOut)) > 0) {
            l_sOutput.append(l_aBuffer, l_nRead);
        }
        return l_sOutput;
    }
    CHostPanel& Panel() { return *m_pPanel; }

private:
    ScopedLocale m_locale;
    int m_aIn[2] = {-1, -1};
    std::FILE* m_pOut = nullptr;
    std::unique_ptr<CHostConsole> m_pConsole;
    std::unique_ptr<CHostPanel> m_pPanel;
};

// The typed texts are the bytes a terminal of that locale sends. listed is what the console must
// print, and sent is what the server must receive in its own character set.
struct ConsoleCharsetCase {
    const char* name;
    const char* locale;
    std::string typedName;
    std::string typedMessage;
    const char* listed;
    const char* sent;
    // Whether the typed name names the player.
    bool removes;
};

// Without this the test framework would print the parameter as raw bytes.
void PrintTo(const ConsoleCharsetCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class ConsoleCharsetTest : public HostPanelTest, public ::testing::WithParamInterface<ConsoleCharsetCase> {};

TEST_P(ConsoleCharsetTest, ListsAndTakesTextInTheTerminalsCharacterSet)
{
    const ConsoleCharsetCase& r_case = GetParam();
    // 0xEB is the single Windows-1252 byte for the last letter of the name, which in UTF-8 takes
    // two bytes.
    m_server.players = {{0, "Zo\xEB", "10.1.1.1"}};
    ConsoleRun l_run(m_server, r_case.locale);
    l_run.Panel().OnTimer();
    EXPECT_EQ(l_run.Run("players\n"), std::string("players 1/8\n  ") + r_case.listed + "\n");
    l_run.Run("say " + r_case.typedMessage + "\n");
    // Only the user's text is converted. On the ASCII terminal the euro sign's three bytes are
    // dropped and "5" alone arrives.
    EXPECT_EQ(m_server.Calls("Message"), std::vector<std::string>{std::string("Message 0 ") + r_case.sent});
    l_run.Run("remove " + r_case.typedName + "\n");
    // Upper and lower case still match after the conversion. The ASCII console cannot turn the
    // typed bytes into the name, so it must remove nobody.
    EXPECT_EQ(m_server.Calls("Disconnect").size(), r_case.removes ? 1u : 0u);
}

// The literals are split after "\x80", the euro sign in Windows-1252, because a following 5 would
// be read as one more hex digit.
INSTANTIATE_TEST_SUITE_P(
    Locales, ConsoleCharsetTest,
    ::testing::Values(ConsoleCharsetCase{"Utf8", "C.UTF-8", "Zoë", "€5 Zoë", "Zoë", "\x80" "5 Zo\xEB", true},
                      ConsoleCharsetCase{"Utf8NameInOtherCase", "C.UTF-8", "zoë", "€5", "Zoë", "\x80" "5", true},
                      ConsoleCharsetCase{"AsciiTerminal", "C", "Zo\xC3\xAB", "\xE2\x82\xAC" "5", "Zo?", "5", false}),
    [](const ::testing::TestParamInfo<ConsoleCharsetCase>& a_info) { return std::string(a_info.param.name); });

// "status" answers from the server at once: before the first tick and before the server exists.
TEST_F(HostPanelTest, ConsoleStatusReadsTheServerBeforeTheFirstTick)
{
    m_server.playerPassword = "secret";
    m_server.options.m_nGameType = 3;
    ConsoleRun l_run(m_server, "C.UTF-8");
    // Only Create has run, so these values cannot come from fields that a tick fills.
    const std::string l_sStatus = l_run.Run("status\n");
    EXPECT_NE(l_sStatus.find("address 10.0.0.5:5121, players 0/8, levels 1-20, difficulty <66788>, auto save 0\n"),
              std::string::npos)
        << l_sStatus;
    // Game type 3 has no entry while the room list is empty, which is shown as "none".
    EXPECT_NE(l_sStatus.find("pvp 1, game type none, pausing on,"), std::string::npos) << l_sStatus;
    EXPECT_NE(l_sStatus.find("passwords: player ********, dm (none), admin (none)\n"), std::string::npos) << l_sStatus;

    m_server.rooms = {900, 901, 902, 903};
    // Room index 3 is now strref 903. Its byte 0x96 is a dash in Windows-1252 and must come out as
    // the UTF-8 dash.
    m_server.texts = {{903, "Roleplay \x96 Light"}};
    EXPECT_NE(l_run.Run("status\n").find("game type Roleplay – Light,"), std::string::npos);

    // GetOptions answers null from here on, so each value is shown as "starting" instead of being
    // read.
    m_server.hasServer = false;
    const std::string l_sStarting = l_run.Run("status\n");
    EXPECT_NE(l_sStarting.find("address starting, players starting, levels starting"), std::string::npos)
        << l_sStarting;
    EXPECT_NE(l_sStarting.find("passwords: player starting,"), std::string::npos) << l_sStarting;
    // No placeholder number may show through in place of a value.
    EXPECT_EQ(l_sStarting.find("-1"), std::string::npos) << l_sStarting;
}

// Save numbers and names that no loader could use are refused with their reason, on the console
// and in the log, before the server is asked.
TEST_F(HostPanelTest, ConsoleSaveRefusesNumbersAndNamesNoLoaderCouldUseAndSaysWhy)
{
    m_server.gameState = 2;
    m_server.moduleName = "Keep";
    int l_aIn[2];
    ASSERT_EQ(::pipe(l_aIn), 0);
    std::FILE* l_pOut = std::tmpfile();
    ASSERT_NE(l_pOut, nullptr);
    CHostConsole l_console(l_aIn[0], l_pOut);
    CHostPanel l_panel(m_server, l_console);
    l_console.Attach(&l_panel);
    l_panel.Create();
    l_panel.OnTimer();
    // Folder names carry six digits, which sets the upper limit of 999999. 2147483648 is one more
    // than a signed 32-bit number holds, so it must be refused rather than wrapped.
    const struct {
        const char* line;
        const char* why;
    } kCases[] = {
        {"save 99999999 big", "save numbers run from 0 to 999999"},
        {"save 2147483648 huge", "save numbers run from 0 to 999999"},
        {"save 3 ../../etc/x", "a save name may not contain a path"},
        {"save 9 ..", "a save name may not contain a path"},
    };
    for (const auto& l_case : kCases) {
        SCOPED_TRACE(l_case.line);
        const std::string l_sLine = std::string(l_case.line) + "\n";
        ASSERT_EQ(::write(l_aIn[1], l_sLine.data(), l_sLine.size()), static_cast<ssize_t>(l_sLine.size()));
        // Emptied for each case, so that a reason logged by an earlier line cannot satisfy the
        // check below.
        m_server.log.clear();
        const long l_nBefore = std::ftell(l_pOut);
        EXPECT_TRUE(l_console.Poll());
        std::fseek(l_pOut, l_nBefore, SEEK_SET);
        char l_aBuffer[512] = {};
        ASSERT_NE(std::fgets(l_aBuffer, sizeof(l_aBuffer), l_pOut), nullptr);
        // The reason has to be the first line printed after the command.
        EXPECT_EQ(std::string(l_aBuffer), std::string("<53065>: ") + l_case.why + "\n");
        EXPECT_NE(m_server.log.find(l_case.why), std::string::npos) << m_server.log;
    }
    // Checked once after the loop, since a single request from any of the four lines would show
    // here.
    EXPECT_TRUE(m_server.Calls("SaveGame").empty());
    EXPECT_TRUE(m_server.folders.empty());
    std::fclose(l_pOut);
    ::close(l_aIn[0]);
    ::close(l_aIn[1]);
}

}  // namespace
}  // namespace qdv::test
