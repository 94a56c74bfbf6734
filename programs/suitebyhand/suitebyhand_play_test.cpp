// The fourth step: the launcher's Play starts the splash program and the updated game client; the
// player goes from the main menu to a new single-player game of the demo with its ready character
// and walks in the yard. Both programs run as processes of their own; the client's input comes from
// its driver's command file, clicks and presses where the screens draw their buttons.
#include <QTest>

#include "platform/ini.h"
#include "suitebyhand_fixture.h"
#include "suitebyhand_hands.h"
#include "suitebyhand_launcher.h"
#include "testsupport/scriptedprompter.h"

namespace qdv::test::suitebyhand {
namespace {

constexpr int kPlayMs = 150000;

std::vector<std::string> FromTheMainMenuIntoTheDemo()
{
    std::vector<std::string> l_lines;
    const auto l_press = [&l_lines](const std::string& a_sPanel, const std::string& a_sButton) {
        l_lines.insert(l_lines.end(), {"wait-panel " + a_sPanel, "wait 300", "press " + a_sPanel + " " + a_sButton});
    };
    l_lines.insert(l_lines.end(), {"wait-panel pre_main", "wait-closed LOAD_LEGAL"});
    l_press("pre_main", "NewButton");
    l_press("pre_campaign", "OtherButton");
    l_press("pre_loadmod", "LoadButton");
    l_press("pre_chartype", "UsePremadeButton");
    l_lines.insert(l_lines.end(), {"wait-panel pre_playmod", "wait-closed LOAD_SCREEN"});
    l_press("pre_playmod", "PlayButton");
    const std::vector<std::string> l_walk = WalkInTheYard();
    l_lines.insert(l_lines.end(), l_walk.begin(), l_walk.end());
    return l_lines;
}

void PlayStep()
{
    ClearStarts();
    fs::current_path(Game());
    // The splash shows for a second.
    ASSERT_TRUE(qdv::ini::WriteValue(Game("qdv.ini"), "Config", "QDBootDisplayTime", "1"));
    ASSERT_TRUE(WriteFile(Suite("hands.txt"), CommandFile(FromTheMainMenuIntoTheDemo())));
    std::error_code l_error;
    fs::remove(Suite("client.txt"), l_error);
    StartWitness l_splash("qdboot", StartWitness::Kind::kRunsTheProgram);
    StartWitness l_client("qdclient", StartWitness::Kind::kRunsTheProgram, "--autoplay '" + Suite("hands.txt") + "'",
                          Suite("client.txt"));
    {
        ScriptedPrompter l_prompter;
        LauncherWindow l_launcher;
        ASSERT_NO_FATAL_FAILURE(l_launcher.Open());
        l_launcher.Click(LauncherWindow::kPlay);
        ASSERT_TRUE(QTest::qWaitFor([&] { return l_launcher.Form().IsTerminateRequested(); }, 10000))
            << l_prompter.Texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(l_prompter.Prompts().empty()) << l_prompter.Texts().join(QStringLiteral(" | ")).toStdString();
    }
    // The splash and the game, each ending by itself.
    const std::vector<std::string> l_starts = Starts(4, kPlayMs);
    const std::string l_sClient = ReadFile(Suite("client.txt"));
    ASSERT_EQ(l_starts.size(), 4u) << l_sClient;
    // Started one after the other, each notes its start as its shell gets to it.
    for (const char* l_pStart : {"qdboot", "qdclient"}) {
        EXPECT_NE(std::find(l_starts.begin(), l_starts.end(), l_pStart), l_starts.end()) << l_pStart;
    }
    EXPECT_NE(std::find(l_starts.begin(), l_starts.end(), "qdboot ended 0"), l_starts.end());
    EXPECT_NE(std::find(l_starts.begin(), l_starts.end(), "qdclient ended 0"), l_starts.end()) << l_sClient;
    EXPECT_FALSE(Contains(l_sClient, "autoplay: failed")) << l_sClient;
    EXPECT_TRUE(Contains(l_sClient, "autoplay: press pre_playmod PlayButton at")) << l_sClient;
    EXPECT_TRUE(Contains(l_sClient, "autoplay: state area demo_yard")) << l_sClient;
    EXPECT_TRUE(Contains(l_sClient, "autoplay: at ")) << l_sClient;
}

const StepRegistration s_play("played", "updated", PlayStep);

TEST(SuiteByHand, TheLauncherStartsTheGameBehindTheSplashAndThePlayerWalksInTheDemo)
{
    RunStep("played");
}

}  // namespace
}  // namespace qdv::test::suitebyhand
