// End to end: a game-master client (the client library joined with the server's game-master
// password) and a plain player (the scripted witness, cheats off) send the same game-master and
// cheat commands; the server carries out the game master's and turns the player's away.
#include "client_e2e_fixture.h"

#include "clientapp/clientgmconsole.h"
#include "lumarin/consolefunc.h"

namespace qdv::test::client_e2e {
namespace {

TEST_F(ClientEndToEnd, GameMasterJoinsWithItsOwnPassword)
{
    StartServer();
    StartClient();
    JoinAsGameMaster("Overseer");
    EXPECT_NE(ServerLog().find("Joined as Game Master"), std::string::npos);
    EXPECT_EQ(Message().IsGameMasterLogin(), 1);
}

// The number of items the witness sees.
int ItemsSeen(const ScriptedClient& a_client)
{
    int l_nItems = 0;
    for (const auto& r_entry : a_client.Objects()) {
        l_nItems += r_entry.second.type == 6 && r_entry.second.present ? 1 : 0;
    }
    return l_nItems;
}

TEST_F(ClientEndToEnd, GameMasterCommandsAreObeyedAndAPlayersRefused)
{
    StartServer();
    EnterWatcher("Ann");
    StartClient();
    JoinAsGameMaster("Overseer");
    ScriptedClient& r_ann = *m_watcher;
    const uint32_t l_nAnn = r_ann.OwnCreature();
    const SeenObject* l_pAnn = r_ann.Object(l_nAnn);
    ASSERT_NE(l_pAnn, nullptr);
    const Vector l_vAnn{l_pAnn->position[0], l_pAnn->position[1], l_pAnn->position[2]};
    const int32_t l_nGold = r_ann.Gold();
    const int l_nItems = ItemsSeen(r_ann);

    // The player's own tries first, each after a server status request whose answer shows that
    // the server has read everything sent before it.
    const auto l_settled = [&] {
        const size_t l_nAnswers = std::count_if(r_ann.Received().begin(), r_ann.Received().end(),
                                                [](const std::string& a_sKey) { return a_sKey.rfind("1.", 0) == 0; });
        EXPECT_TRUE(r_ann.Send(1, 0));
        return Play([&] {
            return static_cast<size_t>(std::count_if(r_ann.Received().begin(), r_ann.Received().end(),
                                                     [](const std::string& a_sKey) {
                                                         return a_sKey.rfind("1.", 0) == 0;
                                                     })) > l_nAnswers;
        });
    };
    ASSERT_TRUE(r_ann.Send(31, 98, [&](CQDMessage& m) {
        m.WriteInt(50);
        ScriptedClient::WriteObjectId(m, l_nAnn);
    }));
    ASSERT_TRUE(r_ann.Send(5, 1, [&](CQDMessage& m) {
        m.WriteChar('A');
        ScriptedClient::WriteObjectId(m, r_ann.Area());
        for (float l_fValue : {l_vAnn.x, l_vAnn.y, l_vAnn.z}) {
            m.WriteFloat(l_fValue);
        }
        for (int i = 0; i < 3; ++i) {
            m.WriteByte(0);
        }
        m.WriteResRef(CResRef("demo_gem"));
    }));
    ASSERT_TRUE(r_ann.Send(31, 33, [&](CQDMessage& m) { ScriptedClient::WriteObjectId(m, l_nAnn); }));
    ASSERT_TRUE(l_settled()) << "no server status answer";
    // A second round trip: whatever the refused commands would have sent has arrived by now.
    ASSERT_TRUE(l_settled()) << "no second server status answer";
    EXPECT_EQ(r_ann.Gold(), l_nGold) << "the player gave itself gold";
    EXPECT_EQ(ItemsSeen(r_ann), l_nItems) << "the player spawned an item";
    EXPECT_EQ(r_ann.Deaths().count(l_nAnn), 0u) << "the player killed itself";
    EXPECT_TRUE(!r_ann.Object(l_nAnn)->hasHitPoints || r_ann.Object(l_nAnn)->currentHitPoints > 0);

    // The game master's, through the client's own senders and console.
    const uint32_t l_oidAnn = l_nAnn | kSentIdBit;
    ASSERT_EQ(Message().SendDMObjectValue(98, 50, l_oidAnn), 1);
    // Exactly the game master's 50: the player's own 50 never came.
    EXPECT_TRUE(Play([&] { return r_ann.Gold() == l_nGold + 50; })) << "gold " << r_ann.Gold();
    // The console's spawn: the gem lands where the game master's creature stands, in the yard.
    RegisterGameMasterConsoleCommands();
    EXPECT_STREQ(RunConsoleCommand("dm_spawnitem demo_gem"), "Success");
    UnregisterGameMasterConsoleCommands();
    EXPECT_TRUE(Play([&] { return ItemsSeen(r_ann) == l_nItems + 1; })) << "not the one gem of the game master";
    ASSERT_EQ(Message().SendDungeonMasterObjectCommand(33, l_oidAnn), 1);
    EXPECT_TRUE(Play([&] { return r_ann.Deaths().count(l_nAnn) == 1; })) << "the player was not killed";
    // The group form brings her back.
    ASSERT_EQ(Message().SendDMGroupCommand(32, {l_oidAnn}), 1);
    EXPECT_TRUE(Play([&] {
        const SeenObject* l_pSeen = r_ann.Object(l_nAnn);
        return l_pSeen != nullptr && l_pSeen->currentHitPoints > 0 &&
               l_pSeen->currentHitPoints == l_pSeen->maximumHitPoints;
    })) << "the group heal did not revive the player";
}

}  // namespace
}  // namespace qdv::test::client_e2e
