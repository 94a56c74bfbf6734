// The whole game end to end: the real dedicated server runs as its own process on a module of the
// test's own making, and scripted players join it over loopback UDP and play. Every wait is bounded
// and says what did not arrive.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"
#include "testsupport/chestroutine.h"
#include "testsupport/childprocess.h"
#include "testsupport/crossdoor.h"
#include "testsupport/hostrun.h"
#include "testsupport/scopedenvironment.h"
#include "testsupport/scriptedclient.h"
#include "testsupport/tempinstall.h"

namespace qdv::test::e2e {

namespace fs = std::filesystem;

constexpr const char* kPassword = "letmein";
constexpr int kJoinMs = 10000;
constexpr int kStepMs = 10000;

CTavLocString Text(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

// The test's character: strong, with gold to buy with.
std::vector<uint8_t> CharacterFile(const char* a_pName)
{
    return CharacterFileBytes({a_pName, "Tester", 30, 20, 500});
}

class EndToEndGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_rules.Load(std::string(QDV_SOURCE_DIR) + "/data/rules")) << "the rules tables of data/rules";
        m_sGame = m_install.Path("game");
        ASSERT_TRUE(CopyDemoInstallation(QDV_QDDEMOBUILD_PATH, QDV_SOURCE_DIR, m_sGame))
            << "qddemobuild made no demo installation";
    }
    void TearDown() override
    {
        m_clients.clear();
        m_server.Stop();
        if (HasFailure()) {
            // The server's log is complete once it has stopped.
            std::cerr << ServerLog() << "\n";
        }
    }

    // Starts the server on the module (or the given other arguments) and waits until it runs.
    void StartServer(const std::vector<std::string>& a_start = {"-module", "demo"})
    {
        std::string l_sError;
        std::vector<std::string> l_arguments{"-playerpassword", kPassword, "-elc", "0", "-publicserver", "0"};
        l_arguments.insert(l_arguments.end(), a_start.begin(), a_start.end());
        ASSERT_TRUE(m_server.StartServing(QDV_QDHOST_PATH, m_sGame, l_arguments, kJoinMs, m_nPort, l_sError))
            << "qdhost did not run the module: " << l_sError;
    }

    ScriptedClient& NewClient()
    {
        m_clients.push_back(std::make_unique<ScriptedClient>(&m_rules));
        return *m_clients.back();
    }

    // Joins, uploads the test's character and enters the module's entry area; the client then
    // knows its own creature and where it stands.
    void Enter(ScriptedClient& r_client, const char* a_pName) { EnterWith(r_client, a_pName, CharacterFile(a_pName), false); }

    // The id of the creature the client was told about under that name; 0 when none.
    static uint32_t CreatureNamed(const ScriptedClient& a_client, const std::string& a_sName)
    {
        for (const auto& r_entry : a_client.Objects()) {
            if (r_entry.second.type == 5 && r_entry.second.name == a_sName) {
                return r_entry.first;
            }
        }
        return 0;
    }

    // The item of that shown name in the grids of the panel; 0 when none.
    static uint32_t GridItemNamed(const ScriptedClient& a_client, char a_nPanel, const std::string& a_sName)
    {
        for (const GridItem& r_item : a_client.Grid(a_nPanel)) {
            if (r_item.name == a_sName) {
                return r_item.id;
            }
        }
        return 0;
    }

    // Talks to the creature and picks the reply of that text; the conversation must show it.
    void TalkAndReply(ScriptedClient& r_client, uint32_t a_nCreature, const std::string& a_sReply)
    {
        const int l_nEntries = r_client.Dialog().entries;
        ASSERT_TRUE(r_client.Talk(a_nCreature));
        ASSERT_TRUE(r_client.WaitFor(
            [&] { return r_client.Dialog().entries > l_nEntries && !r_client.Dialog().replies.empty(); }, kStepMs))
            << "no conversation entry with replies arrived; messages: " << Received(r_client);
        int32_t l_nReply = -1;
        for (const auto& r_reply : r_client.Dialog().replies) {
            if (r_reply.first == a_sReply) {
                l_nReply = r_reply.second;
            }
        }
        ASSERT_NE(l_nReply, -1) << "the reply \"" << a_sReply << "\" was not offered";
        ASSERT_TRUE(r_client.ChooseReply(l_nReply));
    }

    // The server's console and its log, for the failure messages.
    std::string ServerLog() const
    {
        std::string l_sText = "console:\n" + m_server.Output();
        std::error_code l_error;
        for (const auto& r_entry : fs::recursive_directory_iterator(m_sGame, l_error)) {
            if (r_entry.path().extension() == ".txt" && r_entry.path().parent_path().filename().string().rfind("logs", 0) == 0) {
                std::ifstream l_in(r_entry.path());
                std::stringstream l_log;
                l_log << l_in.rdbuf();
                std::string l_sLog = l_log.str();
                if (l_sLog.size() > 6000) {
                    l_sLog = "..." + l_sLog.substr(l_sLog.size() - 6000);
                }
                l_sText += "log " + r_entry.path().filename().string() + ":\n" + l_sLog;
            }
        }
        return l_sText;
    }

    static std::string Feedback(const ScriptedClient& a_client)
    {
        std::string l_sText;
        for (uint16_t l_nId : a_client.Feedback()) {
            l_sText += std::to_string(l_nId) + " ";
        }
        return l_sText;
    }

    // The test character carrying the demo's lucky charm in its inventory, at the grid's first cell.
    static std::vector<uint8_t> CharacterWithCharm(const char* a_pName)
    {
        const std::vector<uint8_t> l_plain = CharacterFile(a_pName);
        CResGFF l_gff;
        CResGFFStructRef l_top;
        if (!l_gff.LoadFromMemory(l_plain.data(), static_cast<uint32_t>(l_plain.size())) || !l_gff.GetTopLevelStruct(&l_top)) {
            return l_plain;
        }
        CResGFFListRef l_items;
        CResGFFStructRef l_charm;
        l_gff.AddList(&l_items, &l_top, "ItemList");
        l_gff.AddListElement(&l_charm, &l_items, 0);
        l_gff.WriteFieldCTavString(&l_charm, CTavString("demo_charm"), "Tag");
        l_gff.WriteFieldCResRef(&l_charm, CResRef("demo_charm"), "TemplateResRef");
        l_gff.WriteFieldCTavLocString(&l_charm, Text("Lucky Charm"), "LocalizedName");
        l_gff.WriteFieldINT(&l_charm, 4, "BaseItem");
        l_gff.WriteFieldWORD(&l_charm, 1, "StackSize");
        l_gff.WriteFieldBYTE(&l_charm, 1, "Identified");
        l_gff.WriteFieldDWORD(&l_charm, 10, "Cost");
        l_gff.WriteFieldWORD(&l_charm, 0, "Repos_PosX");
        l_gff.WriteFieldWORD(&l_charm, 0, "Repos_Posy");
        std::vector<uint8_t> l_bytes;
        l_gff.SaveToBuffer(l_bytes);
        return l_bytes;
    }

    // Joins with the character file and enters; with a_bAnswerSaved the server must offer the
    // saved character, which is taken. The client then knows its own creature and where it stands.
    void EnterWith(ScriptedClient& r_client, const char* a_pName, const std::vector<uint8_t>& a_character, bool a_bAnswerSaved)
    {
        ASSERT_TRUE(r_client.Connect(m_nPort, a_pName, kPassword, kJoinMs)) << r_client.Error();
        ASSERT_TRUE(r_client.UploadCharacter(a_character));
        ASSERT_TRUE(r_client.WaitFor(
            [&] { return r_client.ReceivedMessage(2, 5) || r_client.CharacterRefusal() != 0 || r_client.SavedCharacterQuestion(); },
            kStepMs))
            << "no answer to the character upload";
        ASSERT_EQ(r_client.CharacterRefusal(), 0u) << "the character was refused";
        if (a_bAnswerSaved) {
            ASSERT_TRUE(r_client.SavedCharacterQuestion()) << "the saved character was not offered; messages: " << Received(r_client);
            ASSERT_TRUE(r_client.AnswerSavedCharacter(true));
            ASSERT_TRUE(r_client.WaitFor([&] { return r_client.ReceivedMessage(2, 5); }, kStepMs))
                << "the saved character did not enter";
        }
        ASSERT_TRUE(r_client.ReportModuleReady());
        ASSERT_TRUE(r_client.WaitFor([&] { return r_client.AreaMessages() > 0; }, kStepMs)) << "no area to load";
        ASSERT_TRUE(r_client.ReportAreaLoaded());
        ASSERT_TRUE(r_client.WaitFor(
            [&] {
                const SeenObject* l_pOwn = r_client.Object(r_client.OwnCreature());
                return l_pOwn != nullptr && l_pOwn->present && r_client.Area() != ScriptedClient::kInvalidId;
            },
            kStepMs))
            << "the own creature never arrived in an object update; messages: " << Received(r_client) << "\n"
            << Unread(r_client) << ServerLog();
    }

    // Saves into slot 2 "e2e", stops the server and starts it again from that save.
    void SaveAndRestart(ScriptedClient& r_player)
    {
        ASSERT_TRUE(m_server.Command("save 2 e2e"));
        const std::string l_sModule = m_sGame + "/saves/000002 - e2e";
        const auto l_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
        bool l_bEnded = false;
        while (std::chrono::steady_clock::now() < l_end && !l_bEnded) {
            r_player.Pump();
            l_bEnded = r_player.ReceivedMessage(44, 3);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(l_bEnded && fs::exists(l_sModule)) << "the save did not end; messages: " << Received(r_player);
        r_player.Disconnect();
        ASSERT_TRUE(m_server.Stop()) << "the server did not stop cleanly";
        ASSERT_NO_FATAL_FAILURE(StartServer({"-load", "2"}));
    }

    // Waits until the server's log holds the text; false when it never does.
    bool WaitForServerLog(const std::string& a_sText)
    {
        const auto l_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
        while (std::chrono::steady_clock::now() < l_end) {
            if (ServerLog().find(a_sText) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Opens the chest near (12, 4) with the inventory panel showing and takes its gem into the own
    // inventory's first cell; then moves it onto the grid's second page, where the panel follows
    // it, and back. Answers the gem's id.
    void TakeTheGemFromTheChest(ScriptedClient& r_player, uint32_t& r_nGem)
    {
        const uint32_t l_nChest = ObjectNear(r_player, 9, 12.0f, 4.0f);
        ASSERT_NE(l_nChest, 0u) << "the chest was never sent; " << Unread(r_player);
        uint32_t l_nGem = 0;
        std::string l_sError;
        ASSERT_TRUE(TakeFromContainer(r_player, l_nChest, "Green Gem", 0, 0, kStepMs, l_nGem, l_sError))
            << l_sError << "; " << Unread(r_player) << "messages: " << Received(r_player)
            << "feedback: " << Feedback(r_player);
        r_nGem = l_nGem;
        EXPECT_TRUE(r_player.ReceivedMessage(12, 9)) << "no reply that the move was done; messages: " << Received(r_player);
        EXPECT_FALSE(r_player.ReceivedMessage(12, 10)) << "the move was refused";

        auto l_gemRow = [&] {
            for (const GridItem& r_item : r_player.Grid('R')) {
                if (r_item.id == l_nGem) {
                    return static_cast<int>(r_item.y);
                }
            }
            return -1;
        };
        for (const uint8_t l_nRow : {uint8_t{6}, uint8_t{0}}) {
            ASSERT_TRUE(r_player.TakeItem(l_nGem, 0, l_nRow));
            ASSERT_TRUE(r_player.WaitFor([&] { return r_player.InventoryPage() == l_nRow / 6 && l_gemRow() == l_nRow; }, kStepMs))
                << "the panel did not follow the gem to row " << static_cast<int>(l_nRow) << "; page "
                << static_cast<int>(r_player.InventoryPage()) << ", row " << l_gemRow() << "; " << Unread(r_player)
                << "messages: " << Received(r_player);
        }
        EXPECT_EQ(r_player.ItemsRemoved().count(l_nGem), 0u) << "the client was told the gem is gone";
    }

    // In the cellar: the merchant's reply opens her store, whose charm is bought for its price.
    void BuyTheCharm(ScriptedClient& r_player)
    {
        ASSERT_TRUE(r_player.WaitFor([&] { return CreatureNamed(r_player, "Mira") != 0; }, kStepMs))
            << "the merchant was never sent; " << Unread(r_player);
        ASSERT_TRUE(r_player.WaitFor([&] { return r_player.HasGold(); }, kStepMs)) << "the gold was never sent";
        const int32_t l_nGold = r_player.Gold();
        ASSERT_NO_FATAL_FAILURE(TalkAndReply(r_player, CreatureNamed(r_player, "Mira"), "Show me your wares."));
        ASSERT_TRUE(r_player.WaitFor([&] { return r_player.StoreOpen() && GridItemNamed(r_player, 'M', "Lucky Charm") != 0; }, kStepMs))
            << "the store did not open with its charm; " << Unread(r_player) << "messages: " << Received(r_player);
        ASSERT_TRUE(r_player.OpenInventory(true));
        ASSERT_TRUE(r_player.Buy(GridItemNamed(r_player, 'M', "Lucky Charm"), 1, 0));
        ASSERT_TRUE(r_player.WaitFor([&] { return GridItemNamed(r_player, 'R', "Lucky Charm") != 0; }, kStepMs))
            << "the charm never arrived in the own inventory; " << Unread(r_player) << "messages: " << Received(r_player)
            << "feedback: " << Feedback(r_player);
        // A trinket is worth one gold piece, asked at the store's full mark-up.
        r_player.WaitFor([&] { return r_player.Gold() != l_nGold; }, kStepMs);
        EXPECT_EQ(r_player.Gold(), l_nGold - 1) << "the charm was not paid once at its price";
    }

    TempInstall m_install;
    std::string m_sGame;
    RulesTables m_rules;
    ServerProcess m_server;
    uint16_t m_nPort = 0;
    std::vector<std::unique_ptr<ScriptedClient>> m_clients;
};

// An operator's typo ends the server at once with a line that names it: before, every option
// after it was dropped and the server ran on the default port with no module, without a word.
TEST(QdhostCommandLine, AnUnknownOptionOrAMissingValueStopsTheServerNamingIt)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* named;
    };
    const Case l_cases[] = {
        {{"--headless", "-port", "5187", "-module", "demo"}, "unknown option '--headless'"},
        {{"-headless", "-prot", "5187", "-module", "demo"}, "unknown option '-prot'"},
        {{"-headless", "-module", "demo", "-port"}, "the option '-port' needs a value"},
    };
    for (const Case& l_case : l_cases) {
        TempInstall l_folder;
        ChildProcess l_host(QDV_QDHOST_PATH, l_folder.Root(), l_case.arguments, {"QT_QPA_PLATFORM=offscreen"});
        ASSERT_TRUE(l_host.Started());
        EXPECT_EQ(l_host.Wait(20000), 2) << l_host.Output();
        EXPECT_NE(l_host.Output().find(std::string("qdhost: ") + l_case.named + "\n"), std::string::npos) << l_host.Output();
        EXPECT_NE(l_host.Output().find("usage: qdhost"), std::string::npos) << l_host.Output();
        // Nothing started: no instance was numbered and no log was opened.
        EXPECT_FALSE(fs::exists(l_folder.Path("qdvpid"))) << l_case.named;
        EXPECT_FALSE(fs::exists(l_folder.Path("logs.0"))) << l_case.named;
    }
}

// On a one-party server (the default) each player who enters gathers every other player into its
// party. Each player already in hears of the newcomer once (a party message and the pair's
// relation), and the newcomer gets the party once: what an entry sends grows with the number of
// players, not with its square, and every party bar ends up holding all the others.
TEST_F(EndToEndGame, PartyJoinTellsEachPlayerOnceOfTheNewcomer)
{
    ASSERT_NO_FATAL_FAILURE(StartServer({"-maxclients", "10", "-module", "demo"}));
    const char* const l_aNames[] = {"Ada", "Bob", "Cyd", "Dee", "Eve", "Fay", "Gus", "Hal"};
    std::vector<ScriptedClient*> l_players;
    double l_fPartyBytesPerPlayerIn = 0.0;  // what the first player in heard of the second
    for (const char* l_pName : l_aNames) {
        ReceivedBytes l_entry;
        ReceivedBytes l_heardIn;  // what the players already in received
        for (ScriptedClient* l_pIn : l_players) {
            l_pIn->CountBytesInto(&l_heardIn);
        }
        ScriptedClient& r_new = NewClient();
        r_new.CountBytesInto(&l_entry);
        ASSERT_NO_FATAL_FAILURE(Enter(r_new, l_pName));
        const uint32_t l_nNew = r_new.OwnCreature();
        const size_t l_nIn = l_players.size();
        EXPECT_TRUE(r_new.WaitFor(
            [&] {
                bool l_bAll = r_new.PartyMembers().size() == l_nIn;
                for (ScriptedClient* l_pIn : l_players) {
                    l_pIn->Pump();
                    l_bAll = l_bAll && l_pIn->PartyMembers().count(l_nNew) == 1;
                }
                return l_bAll;
            },
            kStepMs))
            << l_pName << ": a party bar does not show the party; the newcomer's holds " << r_new.PartyMembers().size()
            << " of " << l_nIn;
        l_players.push_back(&r_new);
        for (ScriptedClient* l_pIn : l_players) {
            l_pIn->CountBytesInto(nullptr);
        }
        uint64_t l_nPartyMessages = 0;
        uint64_t l_nPartyBytesIn = 0;
        std::string l_sKinds;
        for (const ReceivedBytes* l_pHeard : {&l_entry, &l_heardIn}) {
            for (const auto& [l_sKind, r_count] : l_pHeard->kinds) {
                if (l_sKind.rfind("message 14.", 0) == 0 || l_sKind == "message 41.3") {
                    l_nPartyMessages += r_count.count;
                    l_sKinds += " " + l_sKind + " x" + std::to_string(r_count.count);
                }
                if (l_pHeard == &l_heardIn && l_sKind.rfind("message 14.", 0) == 0) {
                    l_nPartyBytesIn += r_count.bytes;
                }
            }
        }
        // Per player in: one party message and the two halves of the pair's relation; the
        // newcomer: its party list.
        EXPECT_LE(l_nPartyMessages, 3 * l_nIn + 1) << l_pName << " entered beside " << l_nIn << " players:" << l_sKinds;
        // And a player in hears no more of the eighth newcomer than of the second: the party is
        // not listed to it again.
        if (l_nIn == 1) {
            l_fPartyBytesPerPlayerIn = static_cast<double>(l_nPartyBytesIn);
        } else if (l_nIn > 1) {
            EXPECT_LE(static_cast<double>(l_nPartyBytesIn), static_cast<double>(l_nIn) * l_fPartyBytesPerPlayerIn)
                << l_pName << " entered beside " << l_nIn << " players:" << l_sKinds;
        }
    }
    for (ScriptedClient* l_pPlayer : l_players) {
        EXPECT_EQ(l_pPlayer->PartyMembers().size(), l_players.size() - 1);
    }
}

TEST_F(EndToEndGame, APlayerJoinsEntersAndIsToldAboutItsCreature)
{
    StartServer();
    ScriptedClient& r_player = NewClient();
    ASSERT_NO_FATAL_FAILURE(Enter(r_player, "Ada"));
    const SeenObject* l_pOwn = r_player.Object(r_player.OwnCreature());
    ASSERT_NE(l_pOwn, nullptr);
    EXPECT_EQ(l_pOwn->type, 5);
    EXPECT_NEAR(l_pOwn->position[0], 5.0f, 0.5f);
    EXPECT_NEAR(l_pOwn->position[1], 5.0f, 0.5f);
    EXPECT_TRUE(r_player.UnreadUpdates().empty()) << Unread(r_player);

    ScriptedClient& r_intruder = NewClient();
    EXPECT_FALSE(r_intruder.Connect(m_nPort, "Eve", "wrong", kJoinMs)) << "a wrong player password was let in";
}

// A server whose game port another program holds keeps running without it: the tests' start must
// not take it for serving, or its players would join whoever holds the port.
TEST_F(EndToEndGame, AServerWithoutItsGamePortIsNotTakenForServing)
{
    const int l_nHolder = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(l_nHolder, 0);
    sockaddr_in l_address{};
    l_address.sin_family = AF_INET;
    l_address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t l_nLength = sizeof(l_address);
    ASSERT_EQ(bind(l_nHolder, reinterpret_cast<sockaddr*>(&l_address), sizeof(l_address)), 0);
    ASSERT_EQ(getsockname(l_nHolder, reinterpret_cast<sockaddr*>(&l_address), &l_nLength), 0);
    const uint16_t l_nHeld = ntohs(l_address.sin_port);

    std::string l_sError;
    ASSERT_TRUE(m_server.Start(QDV_QDHOST_PATH, m_sGame,
                               {"-port", std::to_string(l_nHeld), "-publicserver", "0", "-module", "demo"}, l_sError))
        << l_sError;
    EXPECT_FALSE(m_server.WaitUntilServing(kJoinMs)) << m_server.Output();
    EXPECT_NE(m_server.Output().find("port may be in use"), std::string::npos) << m_server.Output();
    EXPECT_TRUE(m_server.Running()) << "the server keeps running without a port";
    m_server.Stop();

    // The start that finds its own port serves on one nobody else holds.
    StartServer();
    EXPECT_NE(m_nPort, l_nHeld);
    ScriptedClient& r_player = NewClient();
    EXPECT_TRUE(r_player.Connect(m_nPort, "Ada", kPassword, kJoinMs)) << r_player.Error();
    close(l_nHolder);
}

// The demo's ready character, as the installation's local vault holds it, enters a server that
// checks legal characters as a dedicated server does unless told otherwise.
TEST_F(EndToEndGame, TheDemosReadyCharacterEntersAServerThatChecksLegalCharacters)
{
    StartServer({"-module", "demo", "-elc", "1"});
    std::ifstream l_in(m_sGame + "/localvault/demo_hero.bic", std::ios::binary);
    ASSERT_TRUE(l_in) << "no ready character in the demo's local vault";
    const std::vector<uint8_t> l_character((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
    // The check is on: the tests' own strong character is turned away.
    ScriptedClient& r_strong = NewClient();
    ASSERT_TRUE(r_strong.Connect(m_nPort, "Bob", kPassword, kJoinMs)) << r_strong.Error();
    ASSERT_TRUE(r_strong.UploadCharacter(CharacterFile("Bob")));
    ASSERT_TRUE(r_strong.WaitFor([&] { return r_strong.CharacterRefusal() != 0 || r_strong.ReceivedMessage(2, 5); }, kStepMs))
        << "no answer to the character upload";
    EXPECT_NE(r_strong.CharacterRefusal(), 0u) << "a character with strength 30 was let in";

    ScriptedClient& r_player = NewClient();
    ASSERT_NO_FATAL_FAILURE(EnterWith(r_player, "Ada", l_character, false));
}

// The demo played by one player: the route, the fight, the chest's loot, the elder's conversation,
// the door to the cellar and the merchant's store; then the saved game outlives the server: the
// goblin stays dead and what the player bought and took is still held.
TEST_F(EndToEndGame, APlayerPlaysTheDemoAndTheSavedGameKeepsWhatHappened)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ScriptedClient& r_player = NewClient();
    ASSERT_NO_FATAL_FAILURE(Enter(r_player, "Ada"));

    // The route: the gate waypoint of the yard.
    ASSERT_NO_FATAL_FAILURE(WalkTo(r_player, 25.0f, 5.0f));

    // The goblin: seen on the way, fought until it dies.
    ASSERT_TRUE(r_player.WaitFor([&] { return CreatureNamed(r_player, "Grub") != 0; }, kStepMs))
        << "the goblin was never sent; " << Unread(r_player);
    const uint32_t l_nGoblin = CreatureNamed(r_player, "Grub");
    // One order: the attack lasts while the goblin lives, the player standing where the walk
    // left it. Its death is told as a death notice, not only read off its hit points.
    ASSERT_TRUE(r_player.Attack(l_nGoblin));
    const bool l_bDied = r_player.WaitFor([&] { return r_player.Deaths().count(l_nGoblin) != 0; }, 2 * kStepMs);
    const SeenObject* l_pGoblin = r_player.Object(l_nGoblin);
    ASSERT_TRUE(l_bDied) << "no death notice for the goblin: hit points "
                         << (l_pGoblin != nullptr ? l_pGoblin->currentHitPoints : -999) << ", band "
                         << (l_pGoblin != nullptr ? static_cast<int>(l_pGoblin->healthBand) : -1) << "; "
                         << Unread(r_player) << "messages: " << Received(r_player) << "feedback: " << Feedback(r_player);
    const std::vector<uint16_t>& r_feedback = r_player.Feedback();
    EXPECT_EQ(std::count(r_feedback.begin(), r_feedback.end(), 218), 0)
        << "the player was told it had no clear line to the goblin; feedback: " << Feedback(r_player);
    ASSERT_TRUE(r_player.WaitFor([&] { return r_player.ExperienceGained() > 0; }, kStepMs))
        << "no experience arrived for the kill";

    // The chest: opened with the inventory panel showing, its gem taken into the own inventory.
    uint32_t l_nGem = 0;
    ASSERT_NO_FATAL_FAILURE(TakeTheGemFromTheChest(r_player, l_nGem));

    // The elder: greeted, and the thanks picked as the reply.
    ASSERT_NO_FATAL_FAILURE(WalkTo(r_player, 9.0f, 8.0f));
    ASSERT_TRUE(r_player.WaitFor([&] { return CreatureNamed(r_player, "Old Tam") != 0; }, kStepMs))
        << "the elder was never sent";
    ASSERT_NO_FATAL_FAILURE(TalkAndReply(r_player, CreatureNamed(r_player, "Old Tam"), "Thank you, I will."));
    ASSERT_TRUE(r_player.WaitFor([&] { return r_player.Dialog().ended > 0; }, kStepMs))
        << "the conversation did not end after the reply; messages: " << Received(r_player);

    // Down through the yard's door into the cellar, where the merchant sells her charm.
    ASSERT_NO_FATAL_FAILURE(CrossDoor(r_player, 29.0f, 15.0f, 26.0f, "demo_cellar", 3.0f, 10.0f));
    ASSERT_NO_FATAL_FAILURE(BuyTheCharm(r_player));
    const int32_t l_nGold = r_player.Gold();
    EXPECT_TRUE(r_player.UnreadUpdates().empty()) << Unread(r_player);

    // The saved game: written, the server stopped and started again from it. The returning player
    // takes its saved character, which stands in the cellar with the gem, the charm and its gold.
    ASSERT_NO_FATAL_FAILURE(SaveAndRestart(r_player));
    ScriptedClient& r_again = NewClient();
    ASSERT_NO_FATAL_FAILURE(EnterWith(r_again, "Ada", CharacterFile("Ada"), true));
    EXPECT_EQ(r_again.AreaName(), "demo_cellar");
    ASSERT_TRUE(r_again.OpenInventory(true));
    EXPECT_TRUE(r_again.WaitFor(
        [&] { return GridItemNamed(r_again, 'R', "Green Gem") != 0 && GridItemNamed(r_again, 'R', "Lucky Charm") != 0; }, kStepMs))
        << "the gem and the charm are not both held after the restart; " << Unread(r_again);
    // The module's enter script gives a character its 100 gold once: the returning one has what
    // was saved.
    EXPECT_TRUE(r_again.WaitFor([&] { return r_again.HasGold() && r_again.Gold() == l_nGold; }, kStepMs))
        << "the gold held is not what was saved: " << (r_again.HasGold() ? std::to_string(r_again.Gold()) : "none sent") << " against "
        << l_nGold;

    // Up the stairs: where the goblin stood and fell nothing living of it is left.
    ASSERT_NO_FATAL_FAILURE(CrossDoor(r_again, 1.0f, 10.0f, 3.0f, "demo_yard", 26.0f, 15.0f));
    ASSERT_NO_FATAL_FAILURE(WalkTo(r_again, 20.0f, 12.0f));
    r_again.WaitFor([] { return false; }, 1500);
    const uint32_t l_nGrub = CreatureNamed(r_again, "Grub");
    const SeenObject* l_pGrub = l_nGrub != 0 ? r_again.Object(l_nGrub) : nullptr;
    EXPECT_TRUE(l_pGrub == nullptr || !l_pGrub->present || (l_pGrub->hasHealthBand && l_pGrub->healthBand == 5))
        << "the goblin is alive again after the restart";

    EXPECT_TRUE(r_again.UnreadUpdates().empty()) << Unread(r_again);
}

// Messages that no handler may take: each must be refused without harm to anyone else.
std::vector<std::vector<uint8_t>> MalformedMessages()
{
    return {
        {'p'},                                          // a letter alone
        {'p', 6},                                       // no minor
        {'p', 6, 1, 0xff, 0xff, 0xff, 0x7f},            // a byte area that ends far past the message
        {'p', 6, 1, 8, 0, 0, 0, 1, 0x00},               // a walk cut short
        {'p', 2, 1, 12, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 0x00},  // an upload claiming two gigabytes
        {'p', 0x7e, 3, 8, 0, 0, 0, 1, 0x00},            // a major without a handler
        {'p', 9, 1, 11, 0, 0, 0, 0xf0, 0, 0, 0, 0x00},  // a chat line longer than its message
        {'x', 6, 2, 11, 0, 0, 0, 1, 0, 0, 0x80, 0x00},  // not a player's letter
    };
}

// Several players at once: a second one joining in the middle of the game sees the first one
// move; a third one that sends only garbage changes nothing for the other two.
TEST_F(EndToEndGame, PlayersJoiningMidGameSeeEachOtherAndGarbageHarmsNoOne)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ScriptedClient& r_first = NewClient();
    ASSERT_NO_FATAL_FAILURE(Enter(r_first, "Ada"));
    ASSERT_NO_FATAL_FAILURE(WalkTo(r_first, 10.0f, 6.0f));

    ScriptedClient& r_second = NewClient();
    ASSERT_NO_FATAL_FAILURE(Enter(r_second, "Bob"));
    const uint32_t l_nFirst = r_first.OwnCreature();
    ASSERT_TRUE(r_second.WaitFor(
        [&] {
            const SeenObject* l_pFirst = r_second.Object(l_nFirst);
            return l_pFirst != nullptr && l_pFirst->present && std::hypot(l_pFirst->position[0] - 10.0f, l_pFirst->position[1] - 6.0f) < 1.5f;
        },
        kStepMs))
        << "the second player does not see the first; " << Unread(r_second);
    ASSERT_TRUE(r_first.WalkTo(5.0f, 12.0f, 0.0f));
    ASSERT_TRUE(r_second.WaitFor(
        [&] {
            r_first.Pump();
            const SeenObject* l_pFirst = r_second.Object(l_nFirst);
            return l_pFirst != nullptr && std::hypot(l_pFirst->position[0] - 5.0f, l_pFirst->position[1] - 12.0f) < 1.5f;
        },
        kStepMs))
        << "the second player did not see the first one move; " << Unread(r_second);

    ScriptedClient& r_third = NewClient();
    ASSERT_TRUE(r_third.Connect(m_nPort, "Mallory", kPassword, kJoinMs)) << r_third.Error();
    for (const std::vector<uint8_t>& r_message : MalformedMessages()) {
        EXPECT_TRUE(r_third.SendRaw(r_message));
    }
    // Valid messages of the wrong moment: orders before any character, a reply to no conversation.
    EXPECT_TRUE(r_third.Attack(r_first.OwnCreature()));
    EXPECT_TRUE(r_third.ReportAreaLoaded());
    r_third.WaitFor([] { return false; }, 500);
    EXPECT_FALSE(r_third.ReceivedMessage(5, 2)) << "the garbage gave the third client a creature";

    // The other two play on: the second walks, the first sees it.
    const uint32_t l_nSecond = r_second.OwnCreature();
    ASSERT_NO_FATAL_FAILURE(WalkTo(r_second, 12.0f, 10.0f));
    ASSERT_TRUE(r_first.WaitFor(
        [&] {
            r_second.Pump();
            r_third.Pump();
            const SeenObject* l_pSecond = r_first.Object(l_nSecond);
            return l_pSecond != nullptr && std::hypot(l_pSecond->position[0] - 12.0f, l_pSecond->position[1] - 10.0f) < 1.5f;
        },
        kStepMs))
        << "the first player lost sight of the second after the garbage; " << Unread(r_first);
    EXPECT_TRUE(m_server.Running()) << "the server ended";
    EXPECT_TRUE(r_first.IsConnected() && r_second.IsConnected());
    EXPECT_TRUE(r_first.UnreadUpdates().empty()) << Unread(r_first);
    EXPECT_TRUE(r_second.UnreadUpdates().empty()) << Unread(r_second);
}

// A returning player is offered the character the save kept for it and plays on with it: what it
// carried and where it stood.
TEST_F(EndToEndGame, AReturningPlayerTakesItsSavedCharacterWithItsItemsAndPlace)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ScriptedClient& r_player = NewClient();
    ASSERT_NO_FATAL_FAILURE(EnterWith(r_player, "Ada", CharacterWithCharm("Ada"), false));
    // Away from the entry, out of the goblin's sight.
    ASSERT_NO_FATAL_FAILURE(WalkTo(r_player, 3.0f, 12.0f, 0.5f));
    r_player.WaitFor([] { return false; }, 500);
    const std::array<float, 3> l_saved = r_player.Object(r_player.OwnCreature())->position;
    ASSERT_NO_FATAL_FAILURE(SaveAndRestart(r_player));

    // The same character comes back without the charm in its file: only the saved one holds it.
    ScriptedClient& r_again = NewClient();
    ASSERT_NO_FATAL_FAILURE(EnterWith(r_again, "Ada", CharacterFile("Ada"), true));
    EXPECT_EQ(r_again.SavedCharacter().classes, (std::vector<std::pair<int32_t, uint8_t>>{{4, 1}}))
        << "the offer does not describe the saved fighter of the first level";
    EXPECT_EQ(r_again.SavedCharacter().experience, 0u);
    const SeenObject* l_pOwn = r_again.Object(r_again.OwnCreature());
    ASSERT_NE(l_pOwn, nullptr);
    EXPECT_NEAR(l_pOwn->position[0], l_saved[0], 0.2f) << "the saved character does not stand where it was saved";
    EXPECT_NEAR(l_pOwn->position[1], l_saved[1], 0.2f) << "the saved character does not stand where it was saved";
    ASSERT_TRUE(r_again.OpenInventory(true));
    EXPECT_TRUE(r_again.WaitFor([&] { return GridItemNamed(r_again, 'R', "Lucky Charm") != 0; }, kStepMs))
        << "the charm is not in the own inventory; " << Unread(r_again);
    EXPECT_TRUE(r_again.UnreadUpdates().empty()) << Unread(r_again);
}

// A player who leaves the running game and joins again under its name with the same character is
// put back where it stood, without being asked, as the creature the others knew; what it carries
// comes from the character it brings.
TEST_F(EndToEndGame, APlayerWhoLeftTheRunningGameComesBackWhereItStood)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ScriptedClient& r_player = NewClient();
    ASSERT_NO_FATAL_FAILURE(EnterWith(r_player, "Ada", CharacterFile("Ada"), false));
    // Away from the entry, out of the goblin's sight.
    ASSERT_NO_FATAL_FAILURE(WalkTo(r_player, 3.0f, 12.0f, 0.5f));
    r_player.WaitFor([] { return false; }, 500);
    const uint32_t l_nCreature = r_player.OwnCreature();
    const std::array<float, 3> l_left = r_player.Object(l_nCreature)->position;
    r_player.Disconnect();
    ASSERT_TRUE(WaitForServerLog("Ada Left as a Player")) << "the server did not see the player leave; " << ServerLog();

    ScriptedClient& r_again = NewClient();
    ASSERT_NO_FATAL_FAILURE(EnterWith(r_again, "Ada", CharacterWithCharm("Ada"), false));
    EXPECT_FALSE(r_again.SavedCharacterQuestion()) << "a running game asked about a saved character";
    EXPECT_EQ(r_again.OwnCreature(), l_nCreature) << "the returning character is not the creature the world knew";
    const SeenObject* l_pOwn = r_again.Object(r_again.OwnCreature());
    ASSERT_NE(l_pOwn, nullptr);
    EXPECT_NEAR(l_pOwn->position[0], l_left[0], 0.2f) << "the character does not stand where it left";
    EXPECT_NEAR(l_pOwn->position[1], l_left[1], 0.2f) << "the character does not stand where it left";
    ASSERT_TRUE(r_again.OpenInventory(true));
    EXPECT_TRUE(r_again.WaitFor([&] { return GridItemNamed(r_again, 'R', "Lucky Charm") != 0; }, kStepMs))
        << "the charm of the character file is not in the own inventory; " << Unread(r_again);
    EXPECT_TRUE(r_again.UnreadUpdates().empty()) << Unread(r_again);
}
// The operator of a headless server under a UTF-8 locale reads a player's western name in UTF-8,
// and "status" tells the settings the server was started with.
TEST_F(EndToEndGame, AnOperatorUnderAUtf8LocaleReadsAWesternPlayerName)
{
    {
        // The server inherits the locale; this process keeps its own afterwards.
        ScopedEnvironment l_locale("LC_ALL", "C.UTF-8");
        StartServer();
    }
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(m_server.Command("status"));
    ScriptedClient& r_player = NewClient();
    ASSERT_TRUE(r_player.Connect(m_nPort, "Zo\xEB", kPassword, kJoinMs)) << "the player was not let in";
    const auto l_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
    bool l_bListed = false;
    while (std::chrono::steady_clock::now() < l_end && !l_bListed) {
        ASSERT_TRUE(m_server.Command("players"));
        r_player.WaitFor([] { return false; }, 300);
        l_bListed = m_server.Output().find("\n  Zoë\n") != std::string::npos;
    }
    EXPECT_TRUE(l_bListed) << "the console did not list the player in UTF-8; it said:\n" << m_server.Output();
    EXPECT_NE(m_server.Output().find("passwords: player ********, dm (none), admin (none)"), std::string::npos)
        << m_server.Output();
}

}  // namespace qdv::test::e2e
