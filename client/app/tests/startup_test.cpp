// Start-up and shut-down in a temporary installation: the settings it reads (and writes back),
// the services it makes, the title, and the in-process server it hands frames to.
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "clientfixture.h"
#include "guitoolkit/guifont.h"
#include "tavbase/tlktable.h"
#include "clientprotocol/qdcmessage.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdrules.h"
#include "lumarin/lumarin.h"
#include "net/networklayer.h"
#include "serverapp/servertavapp.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "tavinput/tavinput.h"
#include "testsupport/rulesfixture.h"

namespace qdv::test {
namespace {

// One row of the settings table: the text of both ini files, put in place before the client
// starts, and a check of the state that the start left behind. A new setting needs just a new row
// in kIniCases, not a new test body.
struct IniCase {
    // Doubles as the test's name through the generator at the instantiation, so it has to be
    // unique in the table and made of characters GoogleTest accepts in a name: letters and digits,
    // no spaces.
    const char* m_pLabel;
    const char* m_pGameIni;
    const char* m_pPlayerIni;
    // A server named on the command line.
    bool m_bConnect;
    // Gets the running fixture. The lambdas in the table are not members of it, so they can use
    // just the public part of ClientTest. A failed ASSERT in such a lambda leaves the lambda
    // alone; that is enough here because Check() is the last statement of the test.
    std::function<void(ClientTest&)> m_check;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label when a case
// fails; without it the message would show the raw bytes of the struct.
void PrintTo(const IniCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pLabel;
}

class StartupIniTest : public ClientTest, public ::testing::WithParamInterface<IniCase> {
public:
    // Passes the fixture to the row's check as a plain ClientTest, the type the lambdas take.
    void Check() { GetParam().m_check(*this); }
};

TEST_P(StartupIniTest, ReadsTheSetting)
{
    const IniCase& l_case = GetParam();
    // Both files are written before StartClient, also when the row's text is empty, because the
    // settings are read during the start. Text written afterwards would not show in the checks.
    ASSERT_TRUE(WriteIni("qdv.ini", l_case.m_pGameIni));
    ASSERT_TRUE(WriteIni("qdvplayer.ini", l_case.m_pPlayerIni));
    if (l_case.m_bConnect) {
        // Set ahead of the start as well: ConnectDisablesIntroMovies expects the start itself to
        // turn the intro movies off although its ini asks for them.
        App().GetConnectTarget()->SetAddress(CTavString("10.0.0.1"));
    }
    ASSERT_TRUE(StartClient());
    Check();
}

// Asks a new resource manager, one that has seen no ini, for its budget. The row for a setting of
// 15 can then state "no limit applied" without repeating the default as a number.
int64_t DefaultBudget()
{
    CTavResMan l_fresh;
    return l_fresh.GetMemoryBudget();
}

// The memory setting counts megabytes from 16 up: 16 * 1048576 = 16777216, while 15 leaves the
// default alone. The timeout is given in seconds and kept in milliseconds with a floor of 60000:
// 30 gives 30000 and is raised, 90 gives 90000 and stays. A TexturePack of 4 lies above the
// highest quality, 3, and comes out as 0.
const IniCase kIniCases[] = {
    {"MemoryOf15SetsNoLimit", "", "[Game Options]\nMax Memory Usage=15\n", false,
     [](ClientTest&) { EXPECT_EQ(g_pTavResMan->GetMemoryBudget(), DefaultBudget()); }},
    {"MemoryOf16SetsSixteenMegabytes", "", "[Game Options]\nMax Memory Usage=16\n", false,
     [](ClientTest&) { EXPECT_EQ(g_pTavResMan->GetMemoryBudget(), 16777216); }},
    {"TimeoutOf30IsRaisedTo60000", "", "[Server Options]\nPlayer Connection Timeout=30\n", false,
     [](ClientTest& r_test) { EXPECT_EQ(r_test.m_pManager->m_nConnectionTimeout, 60000u); }},
    {"TimeoutOf90Is90000", "", "[Server Options]\nPlayer Connection Timeout=90\n", false,
     [](ClientTest& r_test) { EXPECT_EQ(r_test.m_pManager->m_nConnectionTimeout, 90000u); }},
    {"TexturePack4IsQuality0", "[Display Options]\nTexturePack=4\n", "", false,
     [](ClientTest& r_test) { EXPECT_EQ(r_test.App().GetTexturePack(), 0); }},
    {"TexturePack2IsQuality2", "[Display Options]\nTexturePack=2\n", "", false,
     [](ClientTest& r_test) { EXPECT_EQ(r_test.App().GetTexturePack(), 2); }},
    {"MissingFullScreenIsWrittenAndUsed", "", "", false,
     [](ClientTest& r_test) {
         // The row's ini is empty, so a "1" read back from the file can only have been put there
         // by the start.
         EXPECT_EQ(r_test.IniValue("qdv.ini", "Display Options", "FullScreen"), "1");
         EXPECT_EQ(r_test.App().GetOptions()->m_bFullScreen, 1);
         // Leaves the lambda before the next line would follow a null pointer.
         ASSERT_NE(r_test.Program().m_pLumarin, nullptr);
         EXPECT_EQ(r_test.Program().m_pLumarin->IsFullScreen(), 1);
         EXPECT_TRUE(r_test.App().IsFullScreen());
         // Full screen, no debug-server program starts, configured or not.
         r_test.m_pManager->SetDebuggerProgram("/bin/true");
         EXPECT_EQ(r_test.m_pManager->StartDebuggerProgram(), 0);
     }},
    {"WindowedFromTheIni", "[Display Options]\nFullScreen=0\nAllowWindowedMode=1\n", "", false,
     [](ClientTest& r_test) {
         EXPECT_EQ(r_test.Program().m_pLumarin->IsFullScreen(), 0);
         ASSERT_NE(r_test.Program().m_pRenderWindow, nullptr);
         // The row gives no width, so 800 is what the start falls back on.
         // NoLargeFontWithoutAWidth depends on the same absence of a width.
         EXPECT_EQ(r_test.Program().m_pRenderWindow->GetClientWidth(), 800);
     }},
    {"IntroMoviesFromTheIni", "[Display Options]\nDisable Intro Movies=0\nDisable Movies=1\n", "", false,
     [](ClientTest& r_test) {
         // The two keys hold opposite values, so reading one in place of the other would show.
         EXPECT_EQ(r_test.App().AreIntroMoviesDisabled(), 0);
         EXPECT_EQ(r_test.App().AreMoviesDisabled(), 1);
     }},
    {"ConnectDisablesIntroMovies", "[Display Options]\nDisable Intro Movies=0\n", "", true,
     [](ClientTest& r_test) { EXPECT_EQ(r_test.App().AreIntroMoviesDisabled(), 1); }},
    {"LargeFontAt1024By768", "[Display Options]\nUseLargeFont=1\nWidth=1024\nHeight=768\n", "", false,
     [](ClientTest& r_test) {
         EXPECT_EQ(r_test.Internal().m_bLargeDialogFont, 1);
         // At this size the wish for a large font is granted and stays in the file; the two rows
         // below show it written back as 0.
         EXPECT_EQ(r_test.IniValue("qdv.ini", "Display Options", "UseLargeFont"), "1");
         // Every dialog text of the GUI takes the large font from here on.
         EXPECT_STREQ(GuiDialogFont(), "fnt_dialog_big16");
         // The switch is set through a static function and does not belong to this test's client,
         // so it is put back for the tests that run later in the same process.
         CTlkTable::SetLargeDialogFont(0);
     }},
    {"NoLargeFontAt800By600", "[Display Options]\nUseLargeFont=1\nWidth=800\nHeight=600\n", "", false,
     [](ClientTest& r_test) {
         // The ini asks for the large font, but 800 by 600 is too small for it: the flag stays 0,
         // the dialog font is the small one, and the file is corrected to match.
         EXPECT_EQ(r_test.Internal().m_bLargeDialogFont, 0);
         EXPECT_STREQ(GuiDialogFont(), "fnt_dialog16x16");
         EXPECT_EQ(r_test.IniValue("qdv.ini", "Display Options", "UseLargeFont"), "0");
     }},
    {"NoLargeFontWithoutAWidth", "[Display Options]\nUseLargeFont=1\n", "", false,
     [](ClientTest& r_test) {
         // A missing width has the same effect as a small one, even though the wish is set.
         EXPECT_EQ(r_test.Internal().m_bLargeDialogFont, 0);
         EXPECT_EQ(r_test.IniValue("qdv.ini", "Display Options", "UseLargeFont"), "0");
     }},
};

// Makes one test per row. The generator turns the label into the test's name, so a failing setting
// can be run alone with a filter.
INSTANTIATE_TEST_SUITE_P(Settings, StartupIniTest, ::testing::ValuesIn(kIniCases),
                         [](const ::testing::TestParamInfo<IniCase>& a_info) {
                             return std::string(a_info.param.m_pLabel);
                         });

// Calls the conversions directly, with values that would be awkward to reach through a start. 4096
// MB is 4294967296 bytes, exactly 2 to the power 32, which would wrap to 0 in 32 bits. For the
// timeout the wrap is expected: 4294968 * 1000 = 4294968000, less 4294967296 leaves 704, which is
// below the floor and becomes 60000.
TEST(ClientSettingTest, MemoryLimitsAreCountedIn64Bits)
{
    EXPECT_EQ(ClientMemoryLimitFromSetting(15), 0);
    // A negative setting gives 0, the same answer as one below 16, and not a negative limit.
    EXPECT_EQ(ClientMemoryLimitFromSetting(-16), 0);
    EXPECT_EQ(ClientMemoryLimitFromSetting(16), 16777216);
    // The braces make the first factor 64 bits wide, so the expected product does not overflow as
    // an int.
    EXPECT_EQ(ClientMemoryLimitFromSetting(4096), int64_t{4096} * 1048576);
    // The seconds multiply as 32-bit numbers; a wrap below the floor is raised to it.
    EXPECT_EQ(ClientConnectionTimeoutFromSetting(4294968), 60000u);
    // Qualities run from 0 to 3. A value below the range becomes 0, and 3 is the highest that
    // passes unchanged.
    EXPECT_EQ(ClientTextureQualityFromSetting(-1), 0);
    EXPECT_EQ(ClientTextureQualityFromSetting(3), 3);
}

class ClientStartupTest : public ClientTest {};

// Follows one client from start to end: what the start made, what Shutdown frees, what
// Uninitialize frees, and the order of the recorded steps.
TEST_F(ClientStartupTest, MakesItsServicesAndFreesThemInOrder)
{
    ASSERT_TRUE(WriteIni("qdvplayer.ini", "[Profile]\nPlayer Name=Ilsa\n"));
    ASSERT_TRUE(StartClient());
    // This reference is read again after Shutdown and Uninitialize, so the object has to outlive
    // both calls; what goes away is what its pointers refer to.
    CQDClientAppInternal& r_in = Internal();
    EXPECT_NE(r_in.m_pOptions, nullptr);
    EXPECT_NE(r_in.m_pNetworkLayer, nullptr);
    EXPECT_NE(r_in.m_pClientMessage, nullptr);
    EXPECT_NE(r_in.m_pModule, nullptr);
    // An ASSERT and not an EXPECT, since the next line reads through this pointer.
    ASSERT_NE(r_in.m_pGuiInGame, nullptr);
    EXPECT_NE(r_in.m_pGuiInGame->m_pQuickBar, nullptr) << "the server's quick bar of the joining character lands in it";
    ASSERT_NE(r_in.m_pAIList, nullptr);
    EXPECT_EQ(r_in.m_pAIList->m_pOwner, &r_in);
    // The globals are plain pointers to objects that the program's smart pointers own. They have
    // to be cleared when the owners let go, which the checks after Uninitialize confirm.
    EXPECT_EQ(g_pTavResMan, Program().m_pResMan.get());
    EXPECT_EQ(g_pTlkTable, Program().m_pTalkTable.get());
    // The rules' names and the in-process server's texts read the same table.
    EXPECT_EQ(GameTalkTable, Program().m_pTalkTable.get());
    EXPECT_NE(g_pRules, nullptr);
    EXPECT_EQ(App().IsPostInitialized(), 1);
    EXPECT_STREQ(App().GetPlayerName().CStr(), "Ilsa");
    EXPECT_NE(Program().m_pGuiMan->GetOverlay(), nullptr) << "the GUI's own layer is made";
    // The system pointer; the hardware-mouse option, loaded last, puts it at the stored position
    // (counted from the bottom).
    EXPECT_EQ(Program().m_pInput->GetMouseMode(), 0);
    EXPECT_EQ(Program().m_pInput->GetPlacedPointerX(), r_in.m_nMouseX);
    // The stored position counts rows from the bottom, the input's from the top. With a height of
    // 600 a stored 100 is row 600 - 100 - 1 = 499, and a stored 0 is the last row, 599.
    EXPECT_EQ(Program().m_pInput->GetPlacedPointerY(), Program().m_pGuiMan->m_nScreenHeight - r_in.m_nMouseY - 1);
    // The vaults and the client's temporary folder exist.
    EXPECT_TRUE(m_install.Exists("localvault"));
    EXPECT_TRUE(m_install.Exists("dmvault"));
    EXPECT_TRUE(m_install.Exists("tempclient"));

    // What play left behind goes with the state of play, before the services it uses.
    ASSERT_NE(App().CreateConnectionStateMachine(), nullptr);
    // The connection and this panel are made on purpose, so that Shutdown has something of a
    // played game to free.
    ASSERT_NE(App().ShowInGameOptions(), nullptr);
    // Shutdown ends the state of play and Uninitialize then frees the services. The two checks in
    // between must stay there: after Uninitialize they could no longer tell which of the two calls
    // did the work.
    App().Shutdown();
    EXPECT_EQ(r_in.m_pConnection, nullptr);
    EXPECT_EQ(r_in.m_pInGameOptions.get(), nullptr);
    App().Uninitialize();
    // The client has been taken down by hand, so the fixture's record of a started client is
    // cleared too.
    m_bStarted = false;
    EXPECT_EQ(g_pTavResMan, nullptr);
    EXPECT_EQ(g_pTlkTable, nullptr);
    EXPECT_EQ(GameTalkTable, nullptr);
    EXPECT_EQ(g_pRules, nullptr);
    EXPECT_EQ(r_in.m_pNetworkLayer, nullptr);
    EXPECT_EQ(r_in.m_pOptions, nullptr);
    EXPECT_EQ(Program().m_pLumarin, nullptr);
    EXPECT_EQ(GetInternalGL(), nullptr);
    // Compared as a whole list, so an added, lost or swapped step fails. The order matters: the
    // GUI goes before the renderer, and the renderer before the resources.
    const std::vector<std::string> l_expected = {
        "initialized",          "post-initialized",         "shutdown",
        "uninitialize: disconnected", "uninitialize: gui",  "uninitialize: network",
        "uninitialize: renderer", "uninitialize: resources", "uninitialized"};
    EXPECT_EQ(Program().m_aSteps, l_expected);
}

TEST_F(ClientStartupTest, GoingLiveRunsTheStartupBatchBeforeTheShellOpens)
{
    // The batch has a line that is no command ahead of the command, so the check below also shows
    // that such a line does not stop it.
    ASSERT_TRUE(m_install.WriteFile("startup.txt", "# the view of this installation\nrendertilepathnodes 1\n"));
    ASSERT_TRUE(StartClient());
    // Has to come before EnterShell, which runs the batch: the command in it must be known by
    // then.
    RegisterClientConsoleCommands();
    App().CreateModule()->SetCurrentArea(new CQDCArea());
    EnterShell(&App());
    EXPECT_EQ(App().GetRenderTilePathNodes(), 1);
    EXPECT_NE(App().GetLogoSequence(), nullptr) << "the shell opened after it";
    // Undoes the registration made above, so that the commands do not stay behind for other tests.
    UnregisterClientConsoleCommands();
}

TEST_F(ClientStartupTest, TheTitleShowsTheInstalledVersionAndComesBackWhenTheServerGoes)
{
    // Points the lookup of the version file at the temporary installation. The variable has to be
    // set while ReadVersionInfo runs and is removed right after it, so later tests do not read
    // from this folder.
    setenv("XDG_CONFIG_HOME", m_install.Root().c_str(), 1);
    ASSERT_TRUE(m_install.WriteFile("qdv/registry.ini", "[SOFTWARE\\Ambervale\\QDV\\Quarrydeep]\nVersion=1.69\n"));
    m_pBase->ReadVersionInfo();
    unsetenv("XDG_CONFIG_HOME");
    UpdateMainWindowTitle();
    // Name, four spaces, "v", the version from the file, a dot and the build number. No client is
    // started here; the title depends on the version data and the globals alone.
    const std::string l_sTitle = std::string(g_sInternalName.CStr()) + "    v1.69." + g_sBuildNumber.CStr();
    EXPECT_EQ(std::string(Program().m_sMainWindowTitle.CStr()), l_sTitle);

    // Without a server the manager still has the client refresh its title.
    Program().m_sMainWindowTitle = CTavString("stale");
    // Makes sure the next call takes the path without a server. The "stale" title set before it
    // shows whether that path refreshes the title.
    ASSERT_EQ(m_pManager->GetServerApp(), nullptr);
    m_pManager->DestroyServerApp();
    EXPECT_EQ(std::string(Program().m_sMainWindowTitle.CStr()), l_sTitle);
}

TEST_F(ClientStartupTest, InitializeAfterAFailedNetworkStartSkipsTheNetworkSteps)
{
    ASSERT_TRUE(StartClient());
    // Imitates a network that did not start by removing the layer from a started client. The
    // pointer has to be nulled as well, or the shut-down would work on freed memory.
    delete Internal().m_pNetworkLayer;
    Internal().m_pNetworkLayer = nullptr;
    App().Shutdown();
    App().Uninitialize();
    m_bStarted = false;
    // Searches by part of the text: a full shut-down records "uninitialize: disconnected" and
    // "uninitialize: network", and neither may turn up here.
    for (const std::string& r_sStep : Program().m_aSteps) {
        EXPECT_EQ(r_sStep.find("disconnected"), std::string::npos);
        EXPECT_EQ(r_sStep.find("network"), std::string::npos);
    }
}

// ---- The in-process server ----

class InProcessServerTest : public ClientTest {
protected:
    // The rules tables, the talk table and both ini files must be in the installation before
    // StartClient, because the word filter and the surface mask tested below are built from them.
    // A fatal failure here keeps GoogleTest from running the test body.
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(InstallRulesData(m_install));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        ASSERT_TRUE(WriteIni("qdv.ini", "[Display Options]\nFullScreen=0\n"));
        ASSERT_TRUE(WriteIni("qdvplayer.ini", "[Server Options]\nGame Port=0\n"));
        ASSERT_TRUE(StartClient());
    }
    // Joins the two logs, so a test can look for a line without knowing which of them received it.
    std::string Logs()
    {
        std::string l_sText;
        for (const char* l_pFile : {"logs/qdhostLog1.txt", "logs/qdgameLog1.txt"}) {
            l_sText += m_install.ReadFile(l_pFile);
        }
        return l_sText;
    }
};

// Bit n stands for row n of the table. Row 1 and rows 3 to 6 give 0x7a, rows 9 to 14 give 0x7e00,
// rows 18 to 20 give 0x1c0000; together 0x1c7e7a.
TEST_F(InProcessServerTest, TheWalkableSurfaceMaskHasABitPerWalkableRow)
{
    // surfacemat.2da: rows 1, 3-6, 9-14 and 18-20 are walkable.
    EXPECT_EQ(App().GetWalkableSurfaceMask(), 0x1c7e7au);
}

TEST_F(InProcessServerTest, TheChatWordFilterIsBuiltFromTheRules)
{
    // swearfilter.2da: three words, the last one allowed in a longer word of another row.
    ASSERT_EQ(Internal().m_aWordFilter.size(), 3u);
    EXPECT_EQ(Internal().m_aWordFilter[0].m_sWord, "grob");
    ASSERT_EQ(Internal().m_aWordFilter[2].m_aExceptions.size(), 1u);
    EXPECT_EQ(Internal().m_aWordFilter[2].m_aExceptions[0], "besmirched");
}

TEST_F(InProcessServerTest, ASecondServerShutsTheFirstDown)
{
    CServerTavApp* l_pFirst = m_pManager->CreateServerApp();
    ASSERT_NE(l_pFirst, nullptr);
    // The line is absent before the second server is made, so finding it afterwards shows that
    // making the second one shut the first down.
    EXPECT_EQ(Logs().find("Server Shutting Down"), std::string::npos);
    CServerTavApp* l_pSecond = m_pManager->CreateServerApp();
    EXPECT_NE(l_pSecond, nullptr);
    // The manager has to hand out the new server. l_pFirst is not used again once the second
    // exists.
    EXPECT_EQ(m_pManager->GetServerApp(), l_pSecond);
    EXPECT_NE(Logs().find("Server Shutting Down"), std::string::npos);
}

TEST_F(InProcessServerTest, AdmitsTheClientThroughTheHandOverWhileFramesAlternate)
{
    CServerTavApp* l_pServer = m_pManager->CreateServerApp();
    ASSERT_NE(l_pServer, nullptr);
    CNetworkLayer* l_pLayer = App().GetNetworkLayer();
    ASSERT_NE(l_pLayer, nullptr);
    // Both sides claim the program's one build number.
    EXPECT_EQ(App().GetBuildNumber(), l_pServer->GetBuildNumber());
    // This begins the connection but does not complete it: the client is admitted during the main
    // loop passes below, in which both sides get their turns.
    ASSERT_TRUE(l_pLayer->ConnectToServerAt(-3, -3, CTavString("Solo"), 0, App().GetBuildNumber(), CTavString(""),
                                            10, kNetRolePlayer));
    int64_t l_nExitCode = 0;
    // Ends as soon as the server lists a player, with 100 passes as the limit, so a lost hand-over
    // fails the test and does not hang it. Time moves only through the test's clock, 5000 units a
    // pass, and no real waiting is needed.
    for (int i = 0; i < 100 && l_pServer->GetPlayerList().Count() == 0; ++i) {
        ASSERT_TRUE(RunMainLoopPass(l_nExitCode));
        m_clock.m_nValue += 5000;
    }
    ASSERT_EQ(l_pServer->GetPlayerList().Count(), 1);

    // A game message of the server reaches the client's dispatcher through the same hand-over.
    const uint32_t l_nBefore = Internal().m_nServerMessages;
    // The second and third bytes, 7 and 3, are what the dispatcher has to report as major and
    // minor at the end.
    const uint8_t l_aMessage[] = {'P', 7, 3, 11, 0, 0, 0, 1, 2, 3, 4};
    ASSERT_TRUE(l_pServer->GetNetworkLayer()->SendMessageToPlayer(0, l_aMessage, sizeof(l_aMessage), 0));
    // Waits for the counter to change from its value before the send, not for a fixed count,
    // because the admission may already have brought messages.
    for (int i = 0; i < 100 && Internal().m_nServerMessages == l_nBefore; ++i) {
        ASSERT_TRUE(RunMainLoopPass(l_nExitCode));
        m_clock.m_nValue += 5000;
    }
    EXPECT_GT(Internal().m_nServerMessages, l_nBefore);
    ASSERT_NE(Internal().m_pClientMessage, nullptr);
    EXPECT_EQ(Internal().m_pClientMessage->m_nLastMajor, 7);
    EXPECT_EQ(Internal().m_pClientMessage->m_nLastMinor, 3);
}

}  // namespace
}  // namespace qdv::test
