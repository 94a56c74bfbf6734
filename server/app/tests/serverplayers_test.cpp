// Admission and departure of players, game masters and administrators, the departure clean-up,
// the per-frame player update and the player lookups.
#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "net/qdonlineservices.h"
#include "platform/online.h"
#include "playerworld.h"
#include "serverobject/qdscriptevent.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsstore.h"

namespace qdv::test {
namespace {

class ServerPlayersTest : public PlayerWorldTest {
protected:
    // The administrator replies kept since the last clear.
    std::vector<std::string> AdminReplies()
    {
        std::vector<std::string> l_out;
        for (const SentMessage& r_message : Sent().Of('S')) {
            l_out.push_back(std::to_string(r_message.player) + " " + r_message.text);
        }
        return l_out;
    }
    // The script events queued for the module: "type object caller".
    std::vector<std::string> ModuleEvents()
    {
        std::vector<std::string> l_out;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pServer->m_pAIMaster->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            const CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            if (l_pEvent->m_oidObject != m_pModule->m_idSelf || l_pEvent->m_nEventId != QD_AI_EVENT_SCRIPT_EVENT) {
                continue;
            }
            const auto* l_pScript = static_cast<const CQDScriptEvent*>(l_pEvent->m_pEventData);
            l_out.push_back(std::to_string(l_pScript->m_nType) + " " + Hex(l_pScript->GetObjectID(0)) + " " +
                            Hex(l_pEvent->m_oidCaller));
        }
        return l_out;
    }
    static std::string Hex(uint32_t a_nValue)
    {
        char l_aText[16];
        std::snprintf(l_aText, sizeof(l_aText), "%x", a_nValue);
        return l_aText;
    }
};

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
    const std::vector<std::string> l_replies = AdminReplies();
    ASSERT_EQ(l_replies.size(), 4u);
    for (const std::string& l_sReply : l_replies) {
        EXPECT_EQ(l_sReply.rfind("-11 ServerStatus.PlayerList ServerAdmins: ", 0), 0u) << l_sReply;
    }
    EXPECT_NE(l_replies.back().find("Root:[] [ServerAdmin]"), std::string::npos);

    Sent().sent.clear();
    m_pServer->AddPlayer(2, 0, 0);
    m_pServer->AddPlayer(3, 0, 0);
    m_pServer->AddPlayer(1, 0, 0);
    EXPECT_EQ(m_pServer->m_lstPlayers.Count(), 0);
    EXPECT_EQ(m_pServer->m_lstAdmins.Count(), 0);
    const std::string l_sLeft = Log();
    EXPECT_NE(l_sLeft.find("] Dora Left as a Game Master (1 players left)\n"), std::string::npos);
    EXPECT_NE(l_sLeft.find("] Root Left as a Server Admin (0 SA's left)\n"), std::string::npos);
    EXPECT_NE(l_sLeft.find("] Ann Left as a Player (0 players left)\n"), std::string::npos);
    // Each departing player: its removal from the players' and the game masters' lists (shown
    // with the server's setting of showing game masters), and the game masters' party bar again.
    std::vector<std::string> l_left;
    for (const SentMessage& r_message : Sent().sent) {
        std::string l_sLine = SentMessages::Header(r_message);
        if (r_message.major == QD_MAJOR_PLAYER_LIST) {
            BodyReader l_body(r_message);
            const int l_bShow = l_body->ReadBool();
            l_sLine += (l_bShow ? " show " : " quiet ") + std::to_string(l_body->ReadDword());
        }
        l_left.push_back(l_sLine);
    }
    EXPECT_EQ(l_left, (std::vector<std::string>{"-9 10.3 show 2", "-10 10.3 show 2", "-10 31.9", "-9 10.3 show 1",
                                                "-10 10.3 show 1", "-10 31.9"}));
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

TEST_F(ServerPlayersTest, DepartureCleansTheCreatureOutAndLeavesARecord)
{
    CQDSArea* l_pArea = MakeArea();
    CQDSCreature* l_pMaster = MakeCreature(l_pArea, 4.0f, 5.0f);
    CQDSCreature* l_pFamiliar = MakeCreature(l_pArea, 6.0f, 5.0f, "Cat");
    CQDSCreature* l_pListener = MakeCreature(l_pArea, 8.0f, 5.0f, "Bob");
    const uint32_t l_oidMaster = l_pMaster->m_idSelf;
    l_pFamiliar->m_oidMaster = l_oidMaster;
    l_pFamiliar->m_nAssociateType = CQDSCreature::ASSOCIATE_FAMILIAR;
    Admit(1, "Ann", true, false, false);
    Admit(2, "Dora", false, true, false);
    m_pServer->AddPlayer(1, 1, 0);
    m_pServer->AddPlayer(2, 1, 0);
    PlayerOf(2)->m_bWantsCharacterList = 1;
    PlayerOf(1)->m_nCharacterSource = CQDSPlayer::SOURCE_VAULT;
    m_pServer->CreateLostAndFoundFolder();  // the server vault
    PlayerOf(1)->SetGameObject(l_pFamiliar);
    EXPECT_EQ(l_pArea->m_nPlayersInArea, 1);

    // What the departure undoes: the familiar's conversation, the master's invitation, combat
    // mode and faction, and a plot item the master carries, which the lost-items store keeps.
    l_pFamiliar->m_oidDialogPartner = l_pListener->m_idSelf;
    l_pMaster->m_pSentInvitations = std::make_unique<CTavArrayList<CQDSCreature::CQDSTimedEntry>>();
    l_pMaster->m_pSentInvitations->Add({l_pListener->m_idSelf, 0, 0});
    l_pMaster->m_nCombatMode = 1;
    ASSERT_NE(m_pServer->m_pFactionManager->AddFaction(5, 0), nullptr);
    l_pMaster->m_pStats->m_nFactionId = 5;
    m_pServer->m_pFactionManager->GetFaction(5)->AddMember(l_oidMaster, 1);
    m_pServer->m_pFactionManager->GetFaction(5)->AddMember(l_pListener->m_idSelf, 1);
    auto* l_pStore = new CQDSStore();
    m_pModule->AddObjectToTagTable(CTavString("LostItems"), l_pStore->m_idSelf);
    auto* l_pRelic = new CQDSItem(QD_OBJECT_INVALID);
    l_pRelic->m_nBaseItem = 4;
    l_pRelic->m_bPlot = 1;
    l_pRelic->m_sTag = "Relic";
    CQDSItem* l_pCarried = l_pRelic;
    ASSERT_EQ(l_pMaster->m_pItemRepository->AddItem(l_pCarried, 0, 0, 0), 1);

    Sent().sent.clear();
    m_pServer->AddPlayer(1, 0, 0);
    // The character list names the familiar's master, as gone.
    const std::vector<SentMessage> l_entries = Sent().Of(QD_MAJOR_PLAY_MODULE_CHARACTER_LIST);
    ASSERT_EQ(l_entries.size(), 1u);
    EXPECT_EQ(l_entries[0].player, 2);
    BodyReader l_entry(l_entries[0]);
    EXPECT_EQ(l_entry->ReadBool(), 0);
    EXPECT_EQ(l_entry->ReadDword(), l_oidMaster);
    // The clean-up works on the master.
    EXPECT_EQ(l_pFamiliar->m_oidDialogPartner, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pMaster->GetSentInvitationCount(), 0);
    EXPECT_EQ(l_pMaster->m_nCombatMode, 0);
    EXPECT_TRUE(m_install.Exists("servervault/Ann/sirash.bic"));
    EXPECT_EQ(ModuleEvents(),
              (std::vector<std::string>{"15 " + Hex(l_oidMaster) + " 1", "36 7f000000 " + Hex(l_oidMaster)}));
    EXPECT_EQ(l_pMaster->GetArea(), nullptr);
    EXPECT_EQ(m_pServer->m_pFactionManager->GetFaction(5)->GetMembers().Contains(l_oidMaster), 0);
    EXPECT_NE(l_pStore->HasItemWithTag(CTavString("Relic")), 0);
    // The record holds the master where it stood.
    ASSERT_EQ(Turds().size(), 1u);
    EXPECT_EQ(Turds()[0]->m_oidPlayer, l_oidMaster);
    EXPECT_EQ(Turds()[0]->m_oidArea, l_pArea->m_idSelf);
    EXPECT_FLOAT_EQ(Turds()[0]->m_vPosition[0], 4.0f);
}

TEST_F(ServerPlayersTest, TheScriptWalkSurvivesTheRemovalOfItsEntry)
{
    CQDSArea* l_pArea = MakeArea();
    uint32_t l_aCreature[4] = {};
    for (int32_t l_nId : {1, 2, 3}) {
        Admit(l_nId, "P", true, false, false);
        m_pServer->AddPlayer(l_nId, 1, 0);
        CQDSCreature* l_pCreature = MakeCreature(l_pArea, 2.0f * static_cast<float>(l_nId), 5.0f);
        l_aCreature[l_nId] = l_pCreature->m_idSelf;
        PlayerOf(l_nId)->SetGameObject(l_pCreature);
    }
    // The list is 3, 2, 1.
    EXPECT_EQ(m_pServer->GetFirstPlayerObjectId(), l_aCreature[3]);
    m_pServer->AddPlayer(2, 0, 0);  // the cursor stands on 2
    EXPECT_EQ(m_pServer->GetNextPlayerObjectId(), l_aCreature[1]);
    EXPECT_EQ(m_pServer->GetNextPlayerObjectId(), QD_OBJECT_INVALID);
    EXPECT_EQ(m_pServer->GetPlayerIdByObjectId(l_aCreature[3]), 3);
    EXPECT_EQ(m_pServer->GetPlayerIdByObjectId(l_aCreature[2]), -2);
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
    // Only the file's presence counts until the load's first step reads it.
    ASSERT_TRUE(m_install.WriteFile("modules/Keep.mod", "MOD V1.0"));

    m_pServer->AddPlayer(2, 0, 0);  // an administrator leaving reloads nothing
    EXPECT_EQ(Log().find("Loading Module: Keep\n"), std::string::npos);
    m_pServer->AddPlayer(1, 0, 0);
    EXPECT_EQ(m_pServer->m_nShutdownCountdown, 1u);
    EXPECT_NE(Log().find("Loading Module: Keep\n"), std::string::npos);
    CQDLoadSaveRequest* l_pRequest = m_pManager->GetLoadSaveRequest();
    EXPECT_EQ(l_pRequest->m_bPending, 1);
    EXPECT_EQ(l_pRequest->m_nKind, CQDLoadSaveRequest::kLoadModule);
    EXPECT_EQ(l_pRequest->m_sName, "Keep");
    *l_pRequest = CQDLoadSaveRequest();
    m_pManager->m_nProgramKind = 0;
}

TEST_F(ServerPlayersTest, UpdatesGoOutEvery200MillisecondsOr400WhileFramesWait)
{
    CQDSArea* l_pArea = MakeArea();
    CQDSCreature* l_pCreature = MakeCreature(l_pArea);
    const uint32_t l_oidCreature = l_pCreature->m_idSelf;
    auto* l_pPlayer = new CQDSPlayer(1);
    m_pServer->AddPlayerToList(l_pPlayer);
    l_pPlayer->SetGameObject(l_pCreature);
    // What the controlled-object messages named, and the quick bars sent.
    const auto l_announced = [&] {
        std::vector<std::string> l_out;
        for (const SentMessage& r_message : Sent().sent) {
            if (r_message.major == QD_MAJOR_GAME_OBJ_UPDATE && r_message.minor == 2) {
                BodyReader l_body(r_message);
                const uint32_t l_nPlayer = l_body->ReadDword();
                const uint32_t l_oidObject = l_body->ReadDword() & 0x7fffffffu;
                l_out.push_back(std::to_string(l_nPlayer) + " " + Hex(l_oidObject));
            } else if (r_message.major == QD_MAJOR_GUI_QUICKBAR) {
                l_out.push_back(SentMessages::Header(r_message));
            }
        }
        return l_out;
    };

    // Loading without the module description confirmed: not yet.
    l_pPlayer->m_nLoginState = CQDSPlayer::LOGIN_LOADING;
    m_pServer->SendPlayerUpdate(l_pPlayer, 0, 1000000);
    EXPECT_TRUE(Sent().sent.empty());
    l_pPlayer->m_bModuleInfoLoaded = 1;
    l_pCreature->m_oidDesiredArea = l_pArea->m_idSelf;
    m_pServer->SendPlayerUpdate(l_pPlayer, 0, 1000000);
    // The first update describes the player's creature.
    EXPECT_EQ(Sent().Of(QD_MAJOR_GAME_OBJ_UPDATE, 1).size(), 1u);
    EXPECT_EQ(l_pPlayer->m_nLastUpdateTime, 1000000u);
    EXPECT_EQ(l_announced(), (std::vector<std::string>{"1 " + Hex(l_oidCreature), "1 30.1"}));

    l_pPlayer->m_nLoginState = CQDSPlayer::LOGIN_IN_GAME;
    const struct {
        uint64_t now;
        bool busy;
        bool sent;
    } l_aCases[] = {{1199999, false, false}, {1200000, false, true}, {1599999, true, false},
                    {1600000, true, true},   {1799999, false, false}, {1800000, false, true}};
    for (const auto& l_case : l_aCases) {
        SCOPED_TRACE(l_case.now);
        Sent().sent.clear();
        m_pServer->m_pNetworkLayer->GetInternal()->m_bFramesQueued = l_case.busy;
        const uint64_t l_nBefore = l_pPlayer->m_nLastUpdateTime;
        m_pServer->SendPlayerUpdate(l_pPlayer, 0, l_case.now);
        EXPECT_EQ(l_pPlayer->m_nLastUpdateTime, l_case.sent ? l_case.now : l_nBefore);
    }
    m_pServer->m_pNetworkLayer->GetInternal()->m_bFramesQueued = false;

    // Forced: at once; the id is announced only once.
    Sent().sent.clear();
    m_pServer->SendPlayerUpdate(l_pPlayer, 1, 1800001);
    EXPECT_EQ(l_pPlayer->m_nLastUpdateTime, 1800001u);
    EXPECT_TRUE(l_announced().empty());

    // Out of every area: the player is told it controls nothing.
    Sent().sent.clear();
    l_pCreature->RemoveFromArea();
    m_pServer->SendPlayerUpdate(l_pPlayer, 0, 1800002);
    EXPECT_EQ(l_announced(), (std::vector<std::string>{"1 7f000000", "1 30.1"}));
    EXPECT_EQ(l_pPlayer->m_nLastUpdateTime, 1800002u);
}

// A clock that moves on 400 microseconds each time it is read.
uint64_t g_nStepClock = 0;
uint64_t StepClock()
{
    g_nStepClock += 400;
    return g_nStepClock;
}

TEST_F(ServerPlayersTest, AFramesUpdatePassStopsAtItsBudgetAndTheNextFramesReachThePlayersLeft)
{
    CQDSArea* l_pArea = MakeArea();
    for (int32_t l_nId = 1; l_nId <= 5; ++l_nId) {
        auto* l_pPlayer = new CQDSPlayer(l_nId);
        m_pServer->AddPlayerToList(l_pPlayer);
        l_pPlayer->SetGameObject(MakeCreature(l_pArea, 2.0f * static_cast<float>(l_nId), 5.0f));
        l_pPlayer->m_nLoginState = CQDSPlayer::LOGIN_IN_GAME;
    }
    // The players' last update times in the pass's order.
    const auto l_updatedAt = [&] {
        std::vector<uint64_t> l_out;
        for (TavListPos l_pPos = m_pServer->m_lstPlayers.GetHeadPos(); l_pPos != nullptr;) {
            l_out.push_back(m_pServer->m_lstPlayers.GetAtPos(l_pPos)->m_nLastUpdateTime);
            m_pServer->m_lstPlayers.GetNext(l_pPos);
        }
        return l_out;
    };
    // Every player is due. A 1000-microsecond pass looks at the clock after each update sent: at
    // 400 and 800 it goes on, at 1200 it stops, three players updated.
    g_nStepClock = 1000000;
    m_pServer->UpdatePlayers(1000000, 1000, &StepClock);
    EXPECT_EQ(l_updatedAt(), (std::vector<uint64_t>{1000000, 1000000, 1000000, 0, 0}));
    // The next frame passes over the three just updated, at no cost, and reaches the other two.
    g_nStepClock = 1005000;
    m_pServer->UpdatePlayers(1005000, 1000, &StepClock);
    EXPECT_EQ(l_updatedAt(), (std::vector<uint64_t>{1000000, 1000000, 1000000, 1005000, 1005000}));
    // When they are due again, they are due apart; a pass without time still sends one update.
    g_nStepClock = 1200000;
    m_pServer->UpdatePlayers(1200000, 0, &StepClock);
    EXPECT_EQ(l_updatedAt(), (std::vector<uint64_t>{1200000, 1000000, 1000000, 1005000, 1005000}));
    g_nStepClock = 1210000;
    m_pServer->UpdatePlayers(1210000, 1000, &StepClock);
    EXPECT_EQ(l_updatedAt(), (std::vector<uint64_t>{1200000, 1210000, 1210000, 1210000, 1005000}));
    // Under a load that lets each pass send only one update, the pass goes on from where the last
    // one stopped: the first players falling due again do not keep the last one waiting.
    for (uint64_t l_nNow = 2000000; l_nNow <= 2800000; l_nNow += 200000) {
        g_nStepClock = l_nNow;
        m_pServer->UpdatePlayers(l_nNow, 0, &StepClock);
    }
    EXPECT_EQ(l_updatedAt(), (std::vector<uint64_t>{2200000, 2400000, 2600000, 2800000, 2000000}));
}

TEST_F(ServerPlayersTest, MoveToAreaPlacesAtTheNearestWalkablePoint)
{
    CQDSArea* l_pArea = MakeArea();
    CQDSCreature* l_pCreature = MakeCreature(nullptr);
    const uint32_t l_oidArea = l_pArea->m_idSelf;
    l_pCreature->PrepareExploredMaps(&l_oidArea, 1);
    auto* l_pPlayer = new CQDSPlayer(1);
    m_pServer->AddPlayerToList(l_pPlayer);
    l_pPlayer->SetGameObject(l_pCreature);
    const auto l_moveTo = [&](float a_fX, float a_fY, uint32_t a_oidArea) {
        l_pCreature->m_oidDesiredArea = a_oidArea;
        l_pCreature->m_vDesiredAreaPosition[0] = a_fX;
        l_pCreature->m_vDesiredAreaPosition[1] = a_fY;
        m_pServer->MovePlayerToArea(l_pPlayer);
    };

    // A walkable point is taken as it is.
    l_moveTo(12.0f, 17.0f, l_pArea->m_idSelf);
    EXPECT_EQ(l_pCreature->GetArea(), l_pArea);
    EXPECT_FLOAT_EQ(l_pCreature->m_vPosition[0], 12.0f);
    EXPECT_FLOAT_EQ(l_pCreature->m_vPosition[1], 17.0f);
    EXPECT_EQ(l_pCreature->m_oidDesiredArea, QD_OBJECT_INVALID);
    // A player character explores where it stands.
    EXPECT_NE(l_pCreature->GetTileExplored(l_pArea->m_idSelf, 1, 1), 0);

    // Off the tiles: the creature stands on a walkable point near it instead.
    l_moveTo(-3.0f, 5.0f, l_pArea->m_idSelf);
    EXPECT_EQ(l_pCreature->GetArea(), l_pArea);
    const float l_fX = l_pCreature->m_vPosition[0];
    const float l_fY = l_pCreature->m_vPosition[1];
    EXPECT_GE(l_fX, 0.0f);
    EXPECT_GE(l_fY, 0.0f);
    EXPECT_LE((l_fX + 3.0f) * (l_fX + 3.0f) + (l_fY - 5.0f) * (l_fY - 5.0f), 20.0f * 20.0f);

    // A missing area leaves the creature where it is.
    l_moveTo(20.0f, 20.0f, 0x7654);
    EXPECT_EQ(l_pCreature->GetArea(), l_pArea);
    EXPECT_FLOAT_EQ(l_pCreature->m_vPosition[0], l_fX);
}

TEST_F(ServerPlayersTest, LookupsByNameFactionAndLanguage)
{
    CQDSArea* l_pArea = MakeArea();
    CQDSCreature* l_pCreature = MakeCreature(l_pArea);
    l_pCreature->m_pStats->m_nFactionId = 4;
    Admit(7, "Ann", true, false, false)->m_nLanguage = 2;
    m_pServer->AddPlayer(7, 1, 0);
    PlayerOf(7)->SetGameObject(l_pCreature);
    EXPECT_EQ(m_pServer->GetPlayerIdByCharacterName(CTavString("Sir Ash")), 7);
    EXPECT_EQ(m_pServer->GetPlayerIdByCharacterName(CTavString("Sir")), static_cast<int32_t>(QD_OBJECT_INVALID));
    EXPECT_EQ(m_pServer->GetPlayerLanguage(7), 2u);
    EXPECT_EQ(m_pServer->GetPlayerLanguage(8), 0u);
    int32_t l_nFaction = -1;
    EXPECT_TRUE(m_pServer->GetFactionOfObject(l_pCreature->m_idSelf, l_nFaction));
    EXPECT_EQ(l_nFaction, 4);
    EXPECT_FALSE(m_pServer->GetFactionOfObject(l_pArea->m_idSelf, l_nFaction));  // an area has none
    EXPECT_FALSE(m_pServer->GetFactionOfObject(0x999, l_nFaction));

    Sent().sent.clear();
    PlayerOf(7)->StoreCameraFacing();
    PlayerOf(7)->RestoreCameraFacing();
    EXPECT_EQ(Sent().Headers(), (std::vector<std::string>{"7 16.3", "7 16.4"}));
}

// The online service's player keys of a character: the full name and total level of the creature
// the player controls.
TEST_F(ServerPlayersTest, TheCharacterKeysNameThePlayersCreatureAndItsLevel)
{
    CQDSCreature* l_pCreature = MakeCreature(MakeArea());
    l_pCreature->m_pStats->m_nNumClasses = 2;
    l_pCreature->m_pStats->m_aClasses[0].m_nLevel = 3;
    l_pCreature->m_pStats->m_aClasses[1].m_nLevel = 4;
    CNetworkPlayerInfo* l_pInfo = Admit(2, "Ann", true, false, false);
    l_pInfo->m_bInUse = true;
    m_pServer->AddPlayer(2, 1, 0);
    // The keys follow the object the player controls: a game master's possessed creature, not the
    // character it was made from.
    PlayerOf(2)->m_nGameObjectId = l_pCreature->m_idSelf;
    const auto l_key = [&](int a_nKey) {
        qdv::online::KeyBuffer l_buffer;
        m_pServer->AnswerListingQuery(a_nKey, l_buffer, 2);
        if (!l_buffer.IsSet()) {
            return std::string("<none>");
        }
        return l_buffer.Value().isText ? l_buffer.Value().text : "#" + std::to_string(l_buffer.Value().number);
    };
    EXPECT_EQ(l_key(kOnlineKeyCharacterName), "Sir Ash");
    EXPECT_EQ(l_key(kOnlineKeyCharacterLevel), "#7");
    PlayerOf(2)->m_nGameObjectId = m_pModule->m_idSelf;
    PlayerOf(2)->m_nCreatureId = l_pCreature->m_idSelf;
    EXPECT_EQ(l_key(kOnlineKeyCharacterName), "<none>") << "not a creature";
}

// Doors, encounters, placeables and triggers answer the faction they keep themselves.
TEST_F(ServerPlayersTest, WorldObjectsAnswerTheirOwnFaction)
{
    auto* l_pDoor = new CQDSDoor(QD_OBJECT_INVALID);
    l_pDoor->m_nFactionId = 3;
    auto* l_pPlaceable = new CQDSPlaceable(QD_OBJECT_INVALID);
    l_pPlaceable->m_nFactionId = 6;
    auto* l_pTrigger = new CQDSTrigger(QD_OBJECT_INVALID);
    l_pTrigger->m_nFaction = 8;
    auto* l_pEncounter = new CQDSEncounter(QD_OBJECT_INVALID);
    l_pEncounter->m_nFaction = 9;
    auto* l_pStore = new CQDSStore();
    const std::pair<CQDSObject*, int32_t> l_aObjects[] = {{l_pDoor, 3}, {l_pPlaceable, 6}, {l_pTrigger, 8},
                                                          {l_pEncounter, 9}};
    for (const auto& [l_pObject, l_nExpected] : l_aObjects) {
        int32_t l_nFaction = -1;
        EXPECT_TRUE(m_pServer->GetFactionOfObject(l_pObject->m_idSelf, l_nFaction)) << int(l_pObject->m_nObjectType);
        EXPECT_EQ(l_nFaction, l_nExpected);
    }
    int32_t l_nFaction = -1;
    EXPECT_FALSE(m_pServer->GetFactionOfObject(l_pStore->m_idSelf, l_nFaction)) << "a store has none";
}

TEST_F(ServerPlayersTest, LostAndFoundFolderIsMadeInTheServerVault)
{
    MakeResMan();
    m_pServer->CreateLostAndFoundFolder();
    EXPECT_TRUE(m_install.Exists("servervault/lost+found"));
}

}  // namespace
}  // namespace qdv::test
