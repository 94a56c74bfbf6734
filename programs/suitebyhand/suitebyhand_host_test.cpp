// The last step: the dedicated server of the installation serves its demo on loopback, a first
// player (the scripted one of the end-to-end tests) is in the yard, and the installed game client
// joins as the second, sees the yard and walks in it while the first sees it arrive.
#include "suitebyhand_fixture.h"
#include "suitebyhand_hands.h"
#include "testsupport/childprocess.h"
#include "testsupport/hostrun.h"
#include "testsupport/scriptedclient.h"

namespace qdv::test::suitebyhand {
namespace {

constexpr const char* kPassword = "letmein";
constexpr int kJoinMs = 30000;
constexpr int kPlayMs = 120000;

TEST(SuiteByHand, TheDedicatedServerServesTheInstalledDemoAndASecondClientJoinsIt)
{
    ASSERT_NO_FATAL_FAILURE(Reach("edited"));
    ServerProcess l_server;
    uint16_t l_nPort = 0;
    std::string l_sError;
    ASSERT_TRUE(l_server.StartServing(Game("qdhost"), Game(),
                                      {"-playerpassword", kPassword, "-publicserver", "0", "-module", "demo"}, kJoinMs,
                                      l_nPort, l_sError))
        << "qdhost did not serve the installed demo: " << l_sError;

    // The first player, in the yard before the client comes.
    // It reads the installation's own tables.
    RulesTables l_rules;
    ASSERT_TRUE(l_rules.Load(Game("override")));
    ScriptedClient l_first(&l_rules);
    ASSERT_TRUE(l_first.Connect(l_nPort, "First", kPassword, kJoinMs)) << l_first.Error();
    // The server checks characters against the rules: the first brings the demo's ready one too.
    const std::string l_hero = ReadFile(Game("localvault/demo_hero.bic"));
    ASSERT_TRUE(l_first.UploadCharacter(std::vector<uint8_t>(l_hero.begin(), l_hero.end())));
    ASSERT_TRUE(l_first.WaitFor([&] { return l_first.ReceivedMessage(2, 5) || l_first.CharacterRefusal() != 0; },
                                kJoinMs))
        << "the first was not admitted";
    ASSERT_EQ(l_first.CharacterRefusal(), 0u);
    ASSERT_TRUE(l_first.ReportModuleReady());
    ASSERT_TRUE(l_first.WaitFor([&] { return l_first.AreaMessages() > 0; }, kJoinMs));
    ASSERT_TRUE(l_first.ReportAreaLoaded());
    ASSERT_TRUE(l_first.WaitFor(
        [&] {
            const SeenObject* l_pOwn = l_first.Object(l_first.OwnCreature());
            return l_pOwn != nullptr && l_pOwn->present;
        },
        kJoinMs));
    const size_t l_nSeenBefore = l_first.Objects().size();

    // The second: the installation's client, its password kept out of the process list.
    ASSERT_TRUE(WriteFile(Suite("hands-host.txt"), CommandFile(WalkInTheYard())));
    ChildProcess l_client(Game("qdclient"), Game(),
                          {"+connect", "127.0.0.1:" + std::to_string(l_nPort), "--autoplay", Suite("hands-host.txt")},
                          {std::string("QDCLIENT_PASSWORD=") + kPassword});
    ASSERT_TRUE(l_client.Started());
    bool l_bArrived = false;
    const auto l_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPlayMs);
    int l_nExit = -1000;
    while (std::chrono::steady_clock::now() < l_end) {
        l_first.Pump();
        l_bArrived = l_bArrived || l_first.Objects().size() > l_nSeenBefore;
        l_nExit = l_client.Wait(20);
        if (l_nExit != -1000) {
            break;
        }
    }
    const std::string l_sOutput = l_client.Output();
    EXPECT_EQ(l_nExit, 0) << l_sOutput << "\nserver:\n" << l_server.Output();
    EXPECT_FALSE(Contains(l_sOutput, "autoplay: failed")) << l_sOutput;
    EXPECT_TRUE(Contains(l_sOutput, "autoplay: state area demo_yard")) << l_sOutput;
    EXPECT_TRUE(Contains(l_sOutput, "autoplay: at ")) << l_sOutput;
    EXPECT_TRUE(l_bArrived) << "the first player never saw the second arrive";
    EXPECT_TRUE(l_server.Stop());
}

}  // namespace
}  // namespace qdv::test::suitebyhand
