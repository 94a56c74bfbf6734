// The shell outside play: the panel slots, the load screen over the server's load record with the
// texts of its end-of-load codes, the return to the main menu (its guard, the quit of a client
// started for one server) and a quit that waits for the character download.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientfixture.h"
#include "clientfrontend/frontendpanels.h"
#include "clientfrontend/panelserverconnect.h"
#include "clientfrontend/qdfrontend.h"
#include "clienthud/panelloadscreen.h"
#include "clienthud/qdguiingame.h"
#include "clientgui/panelinventory.h"
#include "clientgui/panelok.h"
#include "clientpanels/panelloadgame.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "lumarin/safepointer.h"
#include "net/networklayer.h"
#include "sound/tavsoundsource.h"
#include "serverapp/qdappmanager.h"
#include "tavinput/tavinput.h"

namespace qdv::test {
namespace {

// Checks the client outside play by calling the app's own entry points and reading the outcome
// from its internals, its panels, the load record and the window messages. The end-of-load texts
// form a plain table that is checked without a client. Each remaining test starts its own client
// and steers it through the manager's load record, which UpdateLoadScreen reads and clears,
// through the fixture's clock, or through the connect target, whose address decides whether a
// return ends in the main menu or in a quit message. Several tests set up leftovers of a game, run
// ReturnToMainMenu and then check what is gone.
struct EndCodeCase {
    const char* name;
    int32_t code;
    uint32_t strref;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EndCodeCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const EndCodeCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// Derives from the plain parameterised fixture and not from ClientTest: GetEndOfLoadStrRef is
// static, so the table needs no running client.
class EndOfLoadCode : public ::testing::TestWithParam<EndCodeCase> {};

TEST_P(EndOfLoadCode, NamesItsText)
{
    EXPECT_EQ(CQDClientApp::GetEndOfLoadStrRef(GetParam().code), GetParam().strref);
}

// The two ends of the table matter most: code 0 means no end code and 15 lies past the last text,
// and both answer 0. Codes 6, 10, 11 and 12 share the text 68799. The names are spelled out in
// letters because GoogleTest accepts only letters, digits and underscores in a parameter name, and
// each must be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, EndOfLoadCode,
    ::testing::Values(EndCodeCase{"None", 0, 0}, EndCodeCase{"One", 1, 68800}, EndCodeCase{"Two", 2, 8975},
                      EndCodeCase{"Three", 3, 68543}, EndCodeCase{"Four", 4, 68541}, EndCodeCase{"Five", 5, 68660},
                      EndCodeCase{"Six", 6, 68799}, EndCodeCase{"Seven", 7, 84551}, EndCodeCase{"Eight", 8, 84552},
                      EndCodeCase{"Nine", 9, 84554}, EndCodeCase{"Ten", 10, 68799}, EndCodeCase{"Eleven", 11, 68799},
                      EndCodeCase{"Twelve", 12, 68799}, EndCodeCase{"Thirteen", 13, 110539},
                      EndCodeCase{"Fourteen", 14, 110631}, EndCodeCase{"FifteenHasNone", 15, 0}),
    [](const ::testing::TestParamInfo<EndCodeCase>& a_info) { return std::string(a_info.param.name); });

class ShellTest : public ClientTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, and the ini has to be in place before StartClient for the
        // client to start windowed. A failed ASSERT here makes GoogleTest skip the test body, so
        // no test runs on a client that did not start.
        ClientTest::SetUp();
        ASSERT_TRUE(WriteIni("qdv.ini", "[Display Options]\nFullScreen=0\n"));
        ASSERT_TRUE(StartClient());
    }
    CTavInput& Input() { return *Program().m_pInput; }
    // A reference to the manager's own request, not a copy: what a test writes here is what
    // UpdateLoadScreen reads, and what that call clears can be read back here.
    CQDLoadSaveRequest& Record() { return *m_pManager->GetLoadSaveRequest(); }
    // The server's load record as its module loading leaves it at the end.
    void FinishLoad(int32_t a_nKind)
    {
        // m_bStarted is left alone, so this does not ask for a new screen. The tests that use it
        // put the screen up with ShowLoadScreen first.
        Record().m_bPending = 1;
        Record().m_nKind = a_nKind;
        Record().m_bFinished = 1;
    }
    // Empties the whole queue and drops every message that is not a quit, so a second call counts
    // only the quits posted since the first.
    std::vector<uint32_t> QuitMessages()
    {
        std::vector<uint32_t> l_messages;
        CQDClientWindowMessage l_message;
        while (Program().TakeMessage(l_message)) {
            if (l_message.m_nMessage == kClientMessageQuit) {
                l_messages.push_back(l_message.m_nMessage);
            }
        }
        return l_messages;
    }
};

TEST_F(ShellTest, TheMainMenuIsMadeOnceAndTakesTheOverlayAway)
{
    CPanel* l_pOverlay = App().ShowOverlayPanel(CTavString("PNL_PRE_BLACK"));
    ASSERT_NE(l_pOverlay, nullptr);
    // The second request names another layout and still gets the first panel: while an overlay is
    // up, the name asked for is ignored.
    EXPECT_EQ(App().ShowOverlayPanel(CTavString("other")), l_pOverlay) << "an existing overlay is answered";
    CPanel* l_pMenu = App().ShowMainMenu();
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_STREQ(static_cast<CPanelShell*>(l_pMenu)->m_sLayout.CStr(), "PRE_MAIN");
    EXPECT_EQ(Internal().m_pOverlayPanel, nullptr);
    EXPECT_EQ(App().IsShellUp(), 1);
    EXPECT_EQ(App().ShowMainMenu(), l_pMenu);

    // A networked game loads from the front end through the panel with the server options.
    m_pManager->m_bMultiplayer = true;
    // The argument says whether a game is in play. With 0 the networked flag picks PRE_LOADGAMEM;
    // the later call with 1 gets PRE_LOADGAME although the flag is still set.
    CPanel* l_pLoad = App().ShowLoadGamePanel(0);
    ASSERT_NE(dynamic_cast<CPanelLoadGame*>(l_pLoad), nullptr);
    EXPECT_TRUE(l_pLoad->m_cLayoutName == CResRef("PRE_LOADGAMEM"));
    uint32_t l_nResult = 0;
    // The lambda captures nothing, so the result travels through the user pointer. l_nResult
    // starts at 0, a value the close does not report, so reading 2 proves that the callback ran.
    l_pLoad->SetDoneCallback(
        [](CPanel*, uint32_t a_nResult, void* a_pOut) { *static_cast<uint32_t*>(a_pOut) = a_nResult; }, &l_nResult);
    CPanel* l_pAgain = App().ShowLoadGamePanel(1);
    EXPECT_EQ(l_nResult, 2u) << "the open load-game panel closes with 2 before the new one";
    EXPECT_TRUE(l_pAgain->m_cLayoutName == CResRef("PRE_LOADGAME")) << "during play the plain panel";
    m_pManager->m_bMultiplayer = false;
    // The result outlives the panel: the pointer is already null when GetLoadGamePanelResult still
    // answers the 1 given here.
    App().CloseLoadGamePanel(1);
    EXPECT_EQ(Internal().m_pLoadGamePanel, nullptr);
    EXPECT_EQ(App().GetLoadGamePanelResult(), 1u);
}

TEST_F(ShellTest, ALoadScreenOfTheRecordShowsItsKindAndProgress)
{
    Record().m_bPending = 1;
    Record().m_nKind = 2;
    // The started flag is a one-time request: UpdateLoadScreen opens the screen for it and sets it
    // back to 0, so later calls update the open screen instead of making another.
    Record().m_bStarted = 1;
    App().UpdateLoadScreen();
    CPanelLoadScreen* l_pScreen = App().GetLoadScreen();
    ASSERT_NE(l_pScreen, nullptr);
    EXPECT_STREQ(l_pScreen->m_sPicture.CStr(), "ls_save");
    EXPECT_EQ(App().GetLoadScreenKind(), 2);
    EXPECT_EQ(Record().m_bStarted, 0);
    EXPECT_EQ(Input().IsActive(), 0) << "no input reaches the game behind the load screen";

    // The same screen object carries on when the record's kind changes from 2 to 1. Progress is
    // steps done over step count as a percentage: 3 of 4 gives 75.
    Record().m_nKind = 1;
    Record().m_nStepsDone = 3;
    Record().m_nStepCount = 4;
    App().UpdateLoadScreen();
    EXPECT_FLOAT_EQ(l_pScreen->m_fProgressPercent, 75.0f);

    // Finishing closes the screen, clears the record for the next load and gives the input back.
    // No end code was set, so no return to the main menu follows.
    Record().m_bFinished = 1;
    App().UpdateLoadScreen();
    EXPECT_EQ(App().GetLoadScreen(), nullptr);
    EXPECT_EQ(App().GetLoadScreenKind(), 0);
    EXPECT_EQ(Record().m_bPending, 0);
    EXPECT_EQ(Record().m_nKind, 0);
    EXPECT_EQ(Input().IsActive(), 1);
    EXPECT_EQ(Internal().m_nReturnsToMainMenu, 0) << "a load without an end code keeps the game";
}

TEST_F(ShellTest, AFadingLoadScreenEndsOnceThePlayersCreatureIsInAndTheHudIsReady)
{
    CPanelLoadScreen* l_pScreen = App().ShowLoadScreen(2, CTavString("ls_yard"), 1);
    ASSERT_NE(l_pScreen, nullptr);
    EXPECT_STREQ(l_pScreen->m_sPicture.CStr(), "ls_yard");
    EXPECT_EQ(App().GetGuiInGame()->ArePanelsShown(), 0);
    // Fades from 1 to 0 over half a second, but the wait flag set below holds the screen until the
    // player's creature exists.
    l_pScreen->StartFade(1.0f, 0.0f, 0.5f);
    l_pScreen->m_nState = 2;
    l_pScreen->m_bWaitsForPlayer = 1;
    // The clock counts microseconds, so ten steps of 100000 make one second, twice the length of
    // the fade. A fade that did not wait for the player would have closed the screen by now.
    for (int i = 0; i < 10; ++i) {
        m_clock.m_nValue += 100000;
        App().MainLoop();
    }
    ASSERT_NE(App().GetLoadScreen(), nullptr) << "the screen waits for the player's creature";
    EXPECT_EQ(App().GetGuiInGame()->IsBuilt(), 0);

    // The app takes the creature over and the test never deletes it. Adding the object is not
    // enough: the screen waits for the player's creature, so its id has to be set as well.
    auto* l_pCreature = new CQDCCreature(0x80000042u);
    ASSERT_EQ(App().AddClientObject(l_pCreature), 0);
    App().SetPlayerCreatureId(0x80000042u);
    // The fade runs once the player is in: half a second of frames, then the screen closes.
    for (int i = 0; i < 5; ++i) {
        m_clock.m_nValue += 100000;
        App().MainLoop();
    }
    // Pins the frame on which the screen closes: it is still up after five frames of 0.1 s with
    // the creature in, and gone after the sixth, when the HUD is built and shown.
    EXPECT_NE(App().GetLoadScreen(), nullptr) << "the fade has not yet run its half second";
    m_clock.m_nValue += 100000;
    App().MainLoop();
    EXPECT_EQ(App().GetLoadScreen(), nullptr);
    EXPECT_EQ(App().GetLoadScreenKind(), 0);
    EXPECT_EQ(App().GetGuiInGame()->IsBuilt(), 1);
    EXPECT_EQ(App().GetGuiInGame()->ArePanelsShown(), 1);
    EXPECT_EQ(Input().IsActive(), 1);
    EXPECT_EQ(Program().m_pGuiMan->GetTopPanel(), nullptr) << "the screen left the top stack";
}

TEST_F(ShellTest, AJoinScreenStaysUpWhenTheGameIsNotNetworked)
{
    for (const bool l_bNetworked : {false, true}) {
        SCOPED_TRACE(l_bNetworked ? "networked" : "in this process");
        m_pManager->m_bMultiplayer = l_bNetworked;
        App().ShowLoadScreen(3, CTavString(), 0);
        FinishLoad(3);
        App().UpdateLoadScreen();
        // Kind 3 is a join. In a networked game the finished record closes the screen, otherwise
        // the screen stays, yet the record is cleared in both cases.
        EXPECT_EQ(App().GetLoadScreen() != nullptr, !l_bNetworked);
        EXPECT_EQ(Record().m_bPending, 0);
        // The first pass leaves its screen up, so it is hidden by hand to give the networked pass
        // a fresh one.
        App().HideLoadScreen();
    }
}

TEST_F(ShellTest, AnEndOfLoadCodeReturnsToTheMainMenuWithItsText)
{
    // Leftovers of a test module, set so that the checks below can show the return clearing them.
    // Code 3 is the one the table maps to 68543, the text expected in the message panel.
    App().SetNewModuleName(CTavString("demo"));
    App().SetTestModule(1);
    App().SetEndOfLoadCode(3);
    App().ShowLoadScreen(1, CTavString(), 0);
    FinishLoad(1);
    // ReturnToMainMenu is not called here: the finished record together with the end code makes
    // UpdateLoadScreen start the return itself.
    App().UpdateLoadScreen();
    EXPECT_EQ(Internal().m_nReturnsToMainMenu, 1);
    EXPECT_EQ(App().GetEndOfLoadCode(), 0);
    EXPECT_TRUE(App().GetNewModuleName().IsEmpty());
    EXPECT_EQ(App().IsTestModule(), 0);
    ASSERT_NE(Internal().m_pShellMessagePanel, nullptr);
    EXPECT_EQ(static_cast<CPanelOk*>(Internal().m_pShellMessagePanel.get())->m_nStrRef, 68543u);
    EXPECT_TRUE(Internal().m_pShellMessagePanel->IsOpen());
    EXPECT_NE(Internal().m_pMainMenu, nullptr);
    EXPECT_EQ(Internal().m_pOverlayPanel, nullptr) << "the overlay lives only during the return";
    EXPECT_EQ(Internal().m_bGameEndGuard, 0);
    EXPECT_EQ(Internal().m_bPlayMainTheme, 0) << "the main theme was asked for and started";
}

TEST_F(ShellTest, TheReturnRunsOnceAtATimeAndAClientStartedForOneServerQuits)
{
    // Stands for a return already under way. The nested call has to leave before it counts itself
    // or puts up the overlay, so both are checked as untouched.
    Internal().m_bGameEndGuard = 1;
    App().ReturnToMainMenu();
    EXPECT_EQ(Internal().m_nReturnsToMainMenu, 0);
    EXPECT_EQ(Internal().m_pOverlayPanel, nullptr);
    Internal().m_bGameEndGuard = 0;

    // An address in the connect target is what marks a client started for one server; the return
    // then posts a quit instead of making the main menu.
    App().GetConnectTarget()->SetAddress(CTavString("127.0.0.1:5121"));
    ASSERT_EQ(App().AddClientObject(new CQDCCreature(0x80000042u)), 0);
    App().SetPlayerCreatureId(0x80000042u);
    // The pause and the built HUD, like the creature above, are there to be removed; without them
    // the checks after the return would hold trivially.
    App().SetPauseFlag(1, 1);
    App().GetGuiInGame()->Build();
    App().ReturnToMainMenu();
    EXPECT_EQ(App().GetClientCreature(0x80000042u), nullptr) << "the game's objects went with it";
    EXPECT_EQ(App().GetPauseState(), 0);
    EXPECT_EQ(App().GetGuiInGame()->IsBuilt(), 0) << "the game's HUD is torn down";
    EXPECT_EQ(QuitMessages().size(), 1u);
    EXPECT_EQ(Internal().m_pMainMenu, nullptr) << "no main menu for a client started for one server";
    EXPECT_EQ(App().GetModule(), nullptr) << "the game was cleared";
    EXPECT_EQ(Internal().m_nPlayerCreatureId, CQDClientAppInternal::kInvalidObjectId);
    EXPECT_NE(App().GetGameObjectArray(), nullptr) << "an empty object array for the next game";
}

// The game's question on top goes with the game: the return cancels the top panels as the
// disconnect or the player's leave changes the game's state.
TEST_F(ShellTest, TheReturnCancelsTheGamesPanelsOnTop)
{
    // The message deletes itself when it is cancelled.
    auto* l_pQuestion = new CPanelOk(68543u);
    l_pQuestion->OpenOnTop();
    ASSERT_TRUE(l_pQuestion->IsOpen());
    // The raw pointer dangles once the panel deletes itself. The safe pointer on its life member
    // turns null instead, so the test can ask whether the panel is gone without touching freed
    // memory.
    SafePointer<CGuiObjectLife> l_alive(&l_pQuestion->m_life);
    App().ReturnToMainMenu();
    EXPECT_EQ(l_alive.Get(), nullptr) << "the question was not cancelled";
    EXPECT_NE(Internal().m_pMainMenu, nullptr);
}

// A client started for one server ends with the status of why its game ended, after logging the
// text of it: the server fell silent for the connection time-out (the client's own window to it
// timed out), the server ended the connection with its reason, or the player left.
TEST_F(ShellTest, AClientStartedForOneServerEndsWithTheStatusOfWhyItsGameEnded)
{
    struct Case {
        const char* name;
        int32_t status;
        uint32_t text;
    };
    // Set once for all three cases, so every return in the loop ends in a quit.
    App().GetConnectTarget()->SetAddress(CTavString("127.0.0.1:5121"));
    CNetworkLayer* l_pLayer = App().GetNetworkLayer();
    ASSERT_NE(l_pLayer, nullptr);
    for (const Case& r_case :
         {Case{"the server fell silent", kClientExitConnectionLost, kNetTextConnectionLost},
          Case{"the server ended it", kClientExitServerEnded, 53244}, Case{"the player left", kClientExitQuit, 0}}) {
        SCOPED_TRACE(r_case.name);
        // All cases run on one client, so the ending recorded by the case before has to be dropped
        // or it would decide this one's status.
        App().ForgetEnding();
        if (r_case.status == kClientExitConnectionLost) {
            // A networked game's connection that hears nothing for the time-out.
            m_pManager->m_bMultiplayer = true;
            CNetworkLayerInternal& r_net = *l_pLayer->GetInternal();
            r_net.m_nCurrentServerWindow = r_net.OpenConnectionWindow(1, 2);
            ASSERT_GE(r_net.m_nCurrentServerWindow, 0);
            // Moves the clock one millisecond past the time-out: a time-out of 1000 ms would add
            // 1001000 microseconds. Widening to 64 bits first keeps the product from overflowing
            // an int.
            m_clock.m_nValue += (int64_t{App().GetConnectionTimeout()} + 1) * 1000;
            l_pLayer->UpdateTimers(kNetSideClient);
            m_pManager->m_bMultiplayer = false;
            EXPECT_EQ(Internal().m_bServerConnectionLost, 1);
            EXPECT_EQ(r_net.m_nCurrentServerWindow, -1);
        } else {
            // The player's own leave has text 0, which is the same as no reason given by the
            // server.
            l_pLayer->SetDisconnectText(static_cast<int32_t>(r_case.text));
        }
        // The step log keeps growing over the cases, so only entries from this index on belong to
        // the current one.
        const size_t l_nSteps = Program().m_aSteps.size();
        App().ReturnToMainMenu();
        // QuitMessages drops the parameter that carries the exit status, so the queue is read here
        // directly. Comparing whole vectors also fails on a second quit.
        std::vector<int64_t> l_statuses;
        CQDClientWindowMessage l_message;
        while (Program().TakeMessage(l_message)) {
            if (l_message.m_nMessage == kClientMessageQuit) {
                l_statuses.push_back(l_message.m_nWParam);
            }
        }
        EXPECT_EQ(l_statuses, std::vector<int64_t>{r_case.status});
        std::string l_sEnded;
        for (size_t i = l_nSteps; i < Program().m_aSteps.size(); ++i) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. Matches are joined, so an ending logged twice fails the comparison below.
            if (Program().m_aSteps[i].rfind("ended: ", 0) == 0) {
                l_sEnded += Program().m_aSteps[i];
            }
        }
        if (r_case.text == 0) {
            EXPECT_EQ(l_sEnded, "");
        } else {
            EXPECT_EQ(l_sEnded, std::string("ended: ") + CQDClientApp::EndingText(r_case.text).CStr() +
                                    " (exit status " + std::to_string(r_case.status) + ")");
        }
        EXPECT_EQ(Internal().m_bServerConnectionLost, 0);
        l_pLayer->SetDisconnectText(0);
    }
}

// The options menu's Exit Game ends the game with the menu still open; the menu goes with the HUD,
// and the next game's keys reach its HUD again.
TEST_F(ShellTest, AGameLeftFromItsOptionsMenuLeavesTheKeysToTheNextGame)
{
    // The reference stays good across the return: the HUD object is kept and only its panels are
    // torn down, so the same object is built again for the next game.
    CQDGuiInGame& r_hud = *App().GetGuiInGame();
    r_hud.Build();
    Internal().HandleInputAction(70, 1, 0);
    ASSERT_NE(Internal().m_bOptionsMenuOpen, 0) << "the options key opened the menu";
    App().ReturnToMainMenu();
    EXPECT_EQ(Internal().m_bOptionsMenuOpen, 0);

    // The next game, begun from the main menu, which goes as the game takes the screen.
    App().CloseMainMenu();
    r_hud.Build();
    // Action 63 must reach the HUD. An options menu still marked open from the first game would
    // keep the inventory shut.
    Internal().HandleInputAction(63, 1, 0);
    EXPECT_TRUE(r_hud.m_pInventoryPanel != nullptr && r_hud.m_pInventoryPanel->IsOpen())
        << "the inventory key opens the inventory";
}

TEST_F(ShellTest, TheReasonTheServerGaveForTheDisconnectIsShownOnceAtTheMainMenu)
{
    ASSERT_NE(App().GetNetworkLayer(), nullptr);
    App().GetNetworkLayer()->SetDisconnectText(5876);
    // A join screen is left up on purpose, so that the return has to close it and give the input
    // back.
    App().ShowLoadScreen(3, CTavString(), 0);
    App().ReturnToMainMenu();
    ASSERT_NE(Internal().m_pShellMessagePanel, nullptr);
    EXPECT_EQ(static_cast<CPanelOk*>(Internal().m_pShellMessagePanel.get())->m_nStrRef, 5876u);
    // The text is set back to 0 once shown, so the next return does not repeat it.
    EXPECT_EQ(App().GetNetworkLayer()->GetDisconnectText(), 0);
    EXPECT_EQ(App().GetLoadScreen(), nullptr) << "a load screen still up goes with the game";
    EXPECT_EQ(Input().IsActive(), 1);
    EXPECT_NE(Internal().m_pMainMenu, nullptr);
}

TEST_F(ShellTest, APlayerWhoChoseToQuitGetsNoMainMenu)
{
    App().SetQuitConfirmed(1);
    App().ReturnToMainMenu();
    // The confirmed quit is passed on as a flag for the frame to act on, and no main menu is built
    // for a program about to end.
    EXPECT_EQ(Internal().m_abQuitFlags[0], 1) << "the frame ends the program";
    EXPECT_EQ(Internal().m_pMainMenu, nullptr);
}

TEST_F(ShellTest, TheMainThemePlaysOnlyWhenAskedForAndFollowsTheSecondExpansion)
{
    EXPECT_EQ(App().PlayMainTheme(), 0);
    EXPECT_EQ(Internal().m_pMainThemeStream, nullptr) << "no music without the flag, even with none playing";
    m_pBase->m_nContentFlags = 3;
    App().SetPlayMainTheme(1);
    App().PlayMainTheme();
    // The flag is used up by starting the music, so each request starts the theme once.
    EXPECT_EQ(Internal().m_bPlayMainTheme, 0);
    ASSERT_NE(Internal().m_pMainThemeStream, nullptr);
    EXPECT_STREQ(Internal().m_pMainThemeStream->GetResRef().GetResRefStr().CStr(), "mus_x2theme");
}

TEST_F(ShellTest, TheShellOpensTheConnectPanelForTheCommandLinesServer)
{
    // An address that names no server: the connect panel shows why and waits for the player,
    // whose Cancel ends the program.
    App().GetConnectTarget()->SetAddress(CTavString(":"));
    App().StartShell();
    EXPECT_TRUE(m_pManager->m_bMultiplayer);
    EXPECT_EQ(App().IsShellUp(), 0) << "no main menu before the game";
    EXPECT_EQ(App().GetFrontEnd()->GetJoinState(), CQDFrontEnd::kConnecting);
    Program().m_pGuiMan->Update(0.05f);
    // The bad address alone must not end the program. This call also empties the queue, so the
    // single quit counted at the end comes from the Cancel.
    EXPECT_TRUE(QuitMessages().empty());
    auto* l_pPanel = dynamic_cast<CPanelServerConnect*>(Program().m_pGuiMan->GetTopPanel());
    ASSERT_NE(l_pPanel, nullptr) << "the connect panel is on top";
    l_pPanel->OnCancel();
    EXPECT_EQ(QuitMessages().size(), 1u);
}

TEST_F(ShellTest, WithoutAServerTheLogoSequenceLeadsToTheMainMenu)
{
    App().StartShell();
    ASSERT_NE(App().GetLogoSequence(), nullptr);
    EXPECT_EQ(App().IsShellUp(), 0) << "the logo movies and the legal screen come first";
    // The GUI's frames, 50 ms apart; the installation has no movies, so each ends at once.
    for (int i = 0; i < 400 && App().GetLogoSequence() != nullptr; ++i) {
        App().UpdateMovie();
        Program().m_pGuiMan->Update(0.05f);
    }
    EXPECT_EQ(App().GetLogoSequence(), nullptr) << "the sequence's end clears its link";
    EXPECT_EQ(App().IsShellUp(), 1);
    EXPECT_FALSE(m_pManager->m_bMultiplayer);
}

}  // namespace
}  // namespace qdv::test
