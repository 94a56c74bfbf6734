// Admission and departure of players, game masters and administrators, the departure clean-up,
// the per-frame player update and the player lookups.
#include "fakeworld.h"
#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"

namespace qdv::test {
namespace {

class ServerPlayersTest : public PlayerWorldTest {};

TEST_F(ServerPlayersTest, EachRoleGetsItsObjectAndItsLines)
{
    Admit(1, "Ann", true, false, false);
    Admit(2, "Dora", false, true, false);
    Admit(3, "Root", false, false, true);
    m_pServer->AddPlayer(1, 1, 0);
    m_pServer->AddPlayer(2, 1, 0);
    m_pServer->AddPlayer(3, 1, 0);
    ASSERT_NE(PlayerOf(1), nullptr);
    EXPECT_EQ(PlayerOf(1)->AsDungeonMaster(), nullptr);
    EXPECT_EQ(PlayerOf(1)->m_bIsPrimaryPlayer, 0);
    ASSERT_NE(PlayerOf(2), nullptr);
    EXPECT_NE(PlayerOf(2)->AsDungeonMaster(), nullptr);
    EXPECT_EQ(m_pServer->GetClientObject(3, 1), nullptr);
    ASSERT_NE(m_pServer->GetClientObject(3, 2), nullptr);
    EXPECT_EQ(m_pServer->GetClientObject(3, 2)->AsPlayer(), nullptr);
    const std::string l_sLog = Log();
    EXPECT_NE(l_sLog.find("] Ann (1) Joined as Player 1\n"), std::string::npos);
    EXPECT_NE(l_sLog.find("] Dora (2) Joined as Game Master 2\n"), std::string::npos);
    EXPECT_NE(l_sLog.find("] Root [] (3) Joined as Server Admin 1\n"), std::string::npos);
    // The game master's admission lists the players twice; every admission once.
    EXPECT_EQ(m_world.Calls("SendAdminListing").size(), 4u);

    m_world.calls.clear();
    m_pServer->AddPlayer(2, 0, 0);
    m_pServer->AddPlayer(3, 0, 0);
    m_pServer->AddPlayer(1, 0, 0);
    EXPECT_EQ(m_pServer->m_lstPlayers.Count(), 0);
    EXPECT_EQ(m_pServer->m_lstAdmins.Count(), 0);
    const std::string l_sLeft = Log();
    EXPECT_NE(l_sLeft.find("] Dora Left as a Game Master (1 players left)\n"), std::string::npos);
    EXPECT_NE(l_sLeft.find("] Root Left as a Server Admin (0 SA's left)\n"), std::string::npos);
    EXPECT_NE(l_sLeft.find("] Ann Left as a Player (0 players left)\n"), std::string::npos);
    EXPECT_EQ(m_world.Calls("SendPlayer"),
              (std::vector<std::string>{"SendPlayerLeft -9 show 2", "SendPlayerLeft -10 show 2",
                                        "SendPlayerListRefresh -10", "SendPlayerLeft -9 show 1",
                                        "SendPlayerLeft -10 show 1", "SendPlayerListRefresh -10"}));
    // A departure of a connection that has no object still writes its line.
    m_pServer->AddPlayer(1, 0, 0);
    EXPECT_NE(Log().find("] Ann Left as a Player (0 players left)\n", l_sLeft.size()), std::string::npos);
}

TEST_F(ServerPlayersTest, OneConnectionNeverHasTwoObjectsInOneList)
{
    Admit(4, "Host", true, false, true);
    m_pServer->AddPlayer(4, 1, 1);
    m_pServer->AddPlayer(4, 1, 1);
    EXPECT_EQ(m_pServer->m_lstPlayers.Count(), 1);
    EXPECT_EQ(m_pServer->m_lstAdmins.Count(), 1);
    EXPECT_EQ(PlayerOf(4)->m_bIsPrimaryPlayer, 1);
    EXPECT_EQ(m_pServer->GetPlayerLanguage(4), 0u);
}

TEST_F(ServerPlayersTest, EachKindAnswersItsQueriesAndKeepsTheLanguageItJoinedWith)
{
    struct Kind {
        int32_t id;
        bool player;
        bool gameMaster;
        bool admin;
        uint32_t language;
    };
    const Kind l_kinds[] = {{1, true, false, false, 2}, {2, false, true, false, 4}, {3, false, false, true, 1}};
    for (const Kind& l_kind : l_kinds) {
        Admit(l_kind.id, "K", l_kind.player, l_kind.gameMaster, l_kind.admin)->m_nLanguage = l_kind.language;
        m_pServer->AddPlayer(l_kind.id, 1, 0);
    }
    for (const Kind& l_kind : l_kinds) {
        // A game master is a player too; an administrator is neither and stands in its own list.
        CQDSClient* l_pClient = m_pServer->GetClientObject(l_kind.id, l_kind.admin ? 2 : 1);
        ASSERT_NE(l_pClient, nullptr) << l_kind.id;
        EXPECT_EQ(l_pClient->AsPlayer() == l_pClient, l_kind.player || l_kind.gameMaster) << l_kind.id;
        EXPECT_EQ(l_pClient->AsDungeonMaster() == l_pClient, l_kind.gameMaster) << l_kind.id;
        EXPECT_EQ(l_pClient->AsServerAdmin() == l_pClient, l_kind.admin) << l_kind.id;
        EXPECT_EQ(l_pClient->AsPlayer() == nullptr, l_kind.admin) << l_kind.id;
        EXPECT_EQ(l_pClient->AsDungeonMaster() == nullptr, !l_kind.gameMaster) << l_kind.id;
        EXPECT_EQ(l_pClient->AsServerAdmin() == nullptr, !l_kind.admin) << l_kind.id;
        // The record may change later; the client keeps what the connection reported.
        m_pServer->m_pNetworkLayer->GetPlayerInfo(l_kind.id)->m_nLanguage = 9;
        EXPECT_EQ(l_pClient->m_nLanguage, l_kind.language) << l_kind.id;
    }
}

TEST_F(ServerPlayersTest, DepartureCleansTheCreatureOutInOrderAndLeavesARecord)
{
    FakeArea* l_pArea = m_world.MakeArea(*m_pServer, 0x50);
    m_world.MakeCreature(*m_pServer, 0x100, l_pArea);
    FakeCreature* l_pFamiliar = m_world.MakeCreature(*m_pServer, 0x101, l_pArea);
    l_pFamiliar->master = 0x100;
    l_pFamiliar->familiar = true;
    Admit(1, "Ann", true, false, false);
    Admit(2, "Dora", false, true, false);
    m_pServer->AddPlayer(1, 1, 0);
    m_pServer->AddPlayer(2, 1, 0);
    PlayerOf(2)->m_bWantsCharacterList = 1;
    PlayerOf(1)->SetGameObject(l_pFamiliar);
    EXPECT_EQ(l_pArea->players, 1);

    m_world.calls.clear();
    m_pServer->AddPlayer(1, 0, 0);
    // The character list and the clean-up name the familiar's master.
    std::vector<std::string> l_world;
    for (const std::string& l_sCall : m_world.calls) {
        if (l_sCall.rfind("Send", 0) != 0) {
            l_world.push_back(l_sCall);
        }
    }
    EXPECT_EQ(m_world.Calls("SendCharacterListEntry"), (std::vector<std::string>{"SendCharacterListEntry 2 100 0"}));
    EXPECT_EQ(l_world, (std::vector<std::string>{"EndConversation 101", "ReleaseAssociates 100", "CloseOpenPanels 100 0",
                                                 "WithdrawPendingRequests 100 1", "SetCombatMode 100 0 1",
                                                 "SaveServerCharacter 1", "QueueModuleEvent 15 100 1",
                                                 "RemoveFromArea 100", "LeaveFaction 100", "HandleLostItems 100",
                                                 "QueueModuleEvent 36 7f000000 100"}));
    ASSERT_EQ(m_world.module.size(), 1u);
    EXPECT_EQ(m_world.module[0]->objectId, 0x100u);
    EXPECT_EQ(m_world.module[0]->area, l_pArea);
}

TEST_F(ServerPlayersTest, TheScriptWalkSurvivesTheRemovalOfItsEntry)
{
    FakeArea* l_pArea = m_world.MakeArea(*m_pServer, 0x50);
    for (int32_t l_nId : {1, 2, 3}) {
        Admit(l_nId, "P", true, false, false);
        m_pServer->AddPlayer(l_nId, 1, 0);
        PlayerOf(l_nId)->SetGameObject(m_world.MakeCreature(*m_pServer, 0x100 + static_cast<uint32_t>(l_nId), l_pArea));
    }
    // The list is 3, 2, 1.
    EXPECT_EQ(m_pServer->GetFirstPlayerObjectId(), 0x103u);
    m_pServer->AddPlayer(2, 0, 0);  // the cursor stands on 2
    EXPECT_EQ(m_pServer->GetNextPlayerObjectId(), 0x101u);
    EXPECT_EQ(m_pServer->GetNextPlayerObjectId(), QD_OBJECT_INVALID);
    EXPECT_EQ(m_pServer->GetPlayerIdByObjectId(0x103), 3);
    EXPECT_EQ(m_pServer->GetPlayerIdByObjectId(0x102), -2);
    EXPECT_EQ(m_pServer->GetPlayerIdByObjectId(QD_OBJECT_INVALID), -2);
}

TEST_F(ServerPlayersTest, AwaitedPlayersAndTheReloadOfAnEmptyServer)
{
    Admit(1, "Ann", true, false, false);
    Admit(2, "Root", false, false, true);
    m_pServer->AddPlayer(1, 1, 0);
    m_pServer->AddPlayer(2, 1, 0);
    m_pServer->m_lstShutdownWaiters.Add(1);
    m_pServer->m_nShutdownCountdown = 5000000;
    m_pManager->m_nProgramKind = 2;
    m_pServer->m_bReloadModuleWhenEmpty = true;
    m_pServer->m_sLastModuleName = "Keep";

    m_pServer->AddPlayer(2, 0, 0);  // an administrator leaving reloads nothing
    EXPECT_TRUE(m_world.Calls("LoadModule").empty());
    m_pServer->AddPlayer(1, 0, 0);
    EXPECT_EQ(m_pServer->m_nShutdownCountdown, 1u);
    EXPECT_EQ(m_world.Calls("LoadModule"), (std::vector<std::string>{"LoadModule Keep 0"}));
    m_pManager->m_nProgramKind = 0;
}

TEST_F(ServerPlayersTest, UpdatesGoOutEvery200MillisecondsOr400WhileFramesWait)
{
    FakeArea* l_pArea = m_world.MakeArea(*m_pServer, 0x50);
    FakeCreature* l_pCreature = m_world.MakeCreature(*m_pServer, 0x100, l_pArea);
    auto* l_pPlayer = new CQDSPlayer(1);
    m_pServer->AddPlayerToList(l_pPlayer);
    l_pPlayer->SetGameObject(l_pCreature);

    // Loading without the module description confirmed: not yet.
    l_pPlayer->m_nLoginState = CQDSPlayer::LOGIN_LOADING;
    m_pServer->UpdatePlayer(l_pPlayer, 0, 1000000);
    EXPECT_TRUE(m_world.Calls("Send").empty());
    l_pPlayer->m_bModuleInfoLoaded = 1;
    l_pCreature->desiredArea = 0x50;
    m_pServer->UpdatePlayer(l_pPlayer, 0, 1000000);
    EXPECT_EQ(m_world.Calls("Send"), (std::vector<std::string>{"SendObjectUpdate 1", "SendPlayerArea 1 100",
                                                               "SendQuickBar 1"}));

    l_pPlayer->m_nLoginState = CQDSPlayer::LOGIN_IN_GAME;
    const struct {
        uint64_t now;
        bool busy;
        bool sent;
    } l_aCases[] = {{1199999, false, false}, {1200000, false, true}, {1599999, true, false},
                    {1600000, true, true},   {1799999, false, false}, {1800000, false, true}};
    for (const auto& l_case : l_aCases) {
        SCOPED_TRACE(l_case.now);
        m_world.calls.clear();
        m_pServer->m_pNetworkLayer->GetInternal()->m_bFramesQueued = l_case.busy;
        m_pServer->UpdatePlayer(l_pPlayer, 0, l_case.now);
        EXPECT_EQ(m_world.Calls("SendObjectUpdate").size(), l_case.sent ? 1u : 0u);
    }
    m_pServer->m_pNetworkLayer->GetInternal()->m_bFramesQueued = false;

    // Forced: at once; the id is announced only once.
    m_world.calls.clear();
    m_pServer->UpdatePlayer(l_pPlayer, 1, 1800001);
    EXPECT_EQ(m_world.Calls("Send"), (std::vector<std::string>{"SendObjectUpdate 1"}));

    // Out of every area: the player is told it controls nothing.
    m_world.calls.clear();
    l_pCreature->area = nullptr;
    m_pServer->UpdatePlayer(l_pPlayer, 0, 1800002);
    EXPECT_EQ(m_world.Calls("Send"), (std::vector<std::string>{"SendPlayerArea 1 7f000000", "SendQuickBar 1"}));
    EXPECT_EQ(l_pPlayer->m_nLastUpdateTime, 1800002u);
}

TEST_F(ServerPlayersTest, MoveToAreaPlacesAtTheNearestWalkablePoint)
{
    FakeArea* l_pArea = m_world.MakeArea(*m_pServer, 0x50);
    FakeCreature* l_pCreature = m_world.MakeCreature(*m_pServer, 0x100, nullptr);
    l_pCreature->desiredArea = 0x50;
    auto* l_pPlayer = new CQDSPlayer(1);
    m_pServer->AddPlayerToList(l_pPlayer);
    l_pPlayer->SetGameObject(l_pCreature);
    m_world.calls.clear();
    m_pServer->MovePlayerToArea(l_pPlayer);
    EXPECT_EQ(m_world.calls, (std::vector<std::string>{"SetCreaturePosition 100 50", "AddToArea 100 50",
                                                       "BringAssociatesAlong 100", "UpdatePerception 100",
                                                       "ExploreSurroundings 100"}));
    EXPECT_FLOAT_EQ(l_pCreature->position[0], 1.0f);
    EXPECT_EQ(l_pCreature->area, l_pArea);

    // A missing area still brings the associates and perceives.
    m_world.calls.clear();
    l_pCreature->desiredArea = 0x51;
    l_pCreature->playerCharacter = false;
    m_pServer->MovePlayerToArea(l_pPlayer);
    EXPECT_EQ(m_world.calls, (std::vector<std::string>{"BringAssociatesAlong 100", "UpdatePerception 100"}));
}

TEST_F(ServerPlayersTest, LookupsByNameFactionAndLanguage)
{
    FakeArea* l_pArea = m_world.MakeArea(*m_pServer, 0x50);
    FakeCreature* l_pCreature = m_world.MakeCreature(*m_pServer, 0x100, l_pArea);
    l_pCreature->name = "Sir Ash";
    l_pCreature->faction = 4;
    Admit(7, "Ann", true, false, false)->m_nLanguage = 2;
    m_pServer->AddPlayer(7, 1, 0);
    PlayerOf(7)->SetGameObject(l_pCreature);
    EXPECT_EQ(m_pServer->GetPlayerIdByCharacterName(CTavString("Sir Ash")), 7);
    EXPECT_EQ(m_pServer->GetPlayerIdByCharacterName(CTavString("Sir")), static_cast<int32_t>(QD_OBJECT_INVALID));
    EXPECT_EQ(m_pServer->GetPlayerLanguage(7), 2u);
    EXPECT_EQ(m_pServer->GetPlayerLanguage(8), 0u);
    int32_t l_nFaction = -1;
    EXPECT_TRUE(m_pServer->GetFactionOfObject(0x100, l_nFaction));
    EXPECT_EQ(l_nFaction, 4);
    EXPECT_FALSE(m_pServer->GetFactionOfObject(0x50, l_nFaction));  // an area has none
    EXPECT_FALSE(m_pServer->GetFactionOfObject(0x999, l_nFaction));

    PlayerOf(7)->StoreCameraFacing();
    PlayerOf(7)->RestoreCameraFacing();
    EXPECT_EQ(m_world.Calls("SendCamera"),
              (std::vector<std::string>{"SendCameraFacing 7 3", "SendCameraFacing 7 4"}));
}

TEST_F(ServerPlayersTest, LostAndFoundFolderIsMadeInTheServerVault)
{
    MakeResMan();
    m_pServer->CreateLostAndFoundFolder();
    EXPECT_TRUE(m_install.Exists("servervault/lost+found"));
}

}  // namespace
}  // namespace qdv::test
