// The player objects: colour tokens, expansions, selection, control, the departed-player records,
// the game master's creature and possession.
#include "fakeworld.h"
#include "net/networklayer.h"
#include "servermessages/qdslastsent.h"

namespace qdv::test {
namespace {

struct StripCase {
    const char* name;
    const char* in;
    const char* out;
    bool changed;
};

class StripColourTokensTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripColourTokensTest, RemovesTokensWithoutReadingPastTheEnd)
{
    CTavString l_sText(GetParam().in);
    EXPECT_EQ(CServerTavAppInternal::StripColourTokens(l_sText), GetParam().changed);
    EXPECT_EQ(l_sText, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StripColourTokensTest,
    ::testing::Values(StripCase{"Plain", "Sir Ash", "Sir Ash", false},
                      StripCase{"Wrapped", "<c\xff\x01\x01>Red</c>", "Red", true},
                      StripCase{"CloseOnly", "Red</c> tail", "Red tail", true},
                      StripCase{"Several", "<cA>a</c><cB>b</c>", "ab", true},
                      StripCase{"UnterminatedInside", "x<cAB", "xB", true},
                      StripCase{"UnterminatedAtEnd", "ab<c", "ab", true},
                      StripCase{"UnterminatedCloseAtEnd", "ab</c", "ab", true},
                      StripCase{"OnlyAToken", "<c", "", true},
                      StripCase{"CloseBeforeOpen", "</c><c>z", "z", true}),
    [](const ::testing::TestParamInfo<StripCase>& a_info) { return std::string(a_info.param.name); });

class QDSPlayerTest : public PlayerWorldTest {};

TEST_F(QDSPlayerTest, SmallServices)
{
    CQDSPlayer l_player(5);
    // Expansions: 0 always; without a record nothing else.
    EXPECT_EQ(l_player.HasExpansionPack(0, 0), 1);
    EXPECT_EQ(l_player.HasExpansionPack(1, 1), 0);
    m_pServer->m_pNetworkLayer->GetPlayerInfo(5)->m_nExpansions = 4;
    EXPECT_EQ(l_player.HasExpansionPack(2, 1), 1);
    EXPECT_EQ(l_player.HasExpansionPack(2, 0), 0);
    EXPECT_EQ(l_player.HasExpansionPack(3, 0), 1);
    EXPECT_EQ(l_player.HasExpansionPack(4, 1), 0);

    l_player.SetTransitionPicture(1, CTavString("load_keep"));
    l_player.SetTransitionPicture(2, CTavString("other"));
    EXPECT_EQ(l_player.m_nTransitionPictureKind, 2);
    EXPECT_EQ(l_player.m_sTransitionPictureName, "load_keep");

    l_player.AllocateSelection(0);
    EXPECT_EQ(l_player.AddToSelection(0x10), 0);
    l_player.AllocateSelection(2);
    EXPECT_EQ(l_player.AddToSelection(0x10), 1);
    EXPECT_EQ(l_player.AddToSelection(0x11), 1);
    EXPECT_EQ(l_player.AddToSelection(0x12), 0);
    EXPECT_EQ(l_player.m_pDMSelection[1], 0x11u);

    EXPECT_EQ(l_player.IsPrimaryPlayerOrDM(), 0);
    CQDSDungeonMaster l_dm(6);
    EXPECT_EQ(l_dm.IsPrimaryPlayerOrDM(), 1);

    // An area is no game object of a player.
    FakeArea* l_pArea = m_world.MakeArea(*m_pServer, 0x50);
    l_player.m_nGameObjectId = l_pArea->m_idSelf;
    EXPECT_EQ(l_player.GetGameObject(), nullptr);

    l_player.NewCreatureSnapshot();
    l_player.m_lstLastUpdateObjects.AddHead(new CQDSLastUpdateObject());
    l_player.m_pJournal->m_bResend = 0;
    l_player.ResetClientState();
    EXPECT_EQ(l_player.m_lstLastUpdateObjects.Count(), 0);
    EXPECT_EQ(l_player.m_pJournal->m_bResend, 1);
    EXPECT_EQ(l_player.m_pInventoryState->m_pLastSentInventory->m_nContainerPageCount, 1);
}

TEST_F(QDSPlayerTest, ControlAndTheParty)
{
    FakeArea* l_pHall = m_world.MakeArea(*m_pServer, 0x50);
    FakeArea* l_pYard = m_world.MakeArea(*m_pServer, 0x51);
    FakeCreature* l_pOwn = m_world.MakeCreature(*m_pServer, 0x100, l_pHall);
    FakeCreature* l_pPet = m_world.MakeCreature(*m_pServer, 0x101, l_pYard);
    FakeCreature* l_pStranger = m_world.MakeCreature(*m_pServer, 0x102, l_pYard);
    FakeCreature* l_pFriend = m_world.MakeCreature(*m_pServer, 0x103, l_pYard);
    l_pPet->master = 0x100;
    l_pStranger->faction = 9;
    auto* l_pPlayer = new CQDSPlayer(1);
    auto* l_pFriendPlayer = new CQDSPlayer(2);
    auto* l_pStrangerPlayer = new CQDSPlayer(3);
    auto* l_pDM = new CQDSDungeonMaster(4);
    for (CQDSPlayer* l_p : {l_pPlayer, l_pFriendPlayer, l_pStrangerPlayer, static_cast<CQDSPlayer*>(l_pDM)}) {
        m_pServer->AddPlayerToList(l_p);
    }
    l_pFriendPlayer->SetGameObject(l_pFriend);
    l_pStrangerPlayer->SetGameObject(l_pStranger);
    l_pPlayer->SetGameObject(l_pOwn);
    EXPECT_EQ(l_pHall->players, 1);
    EXPECT_EQ(l_pYard->players, 2);

    EXPECT_EQ(l_pPlayer->CanControlCreature(0x100), 1);
    EXPECT_EQ(l_pPlayer->CanControlCreature(0x101), 1);
    EXPECT_EQ(l_pPlayer->CanControlCreature(0x102), 0);
    EXPECT_EQ(l_pPlayer->CanControlCreature(0x999), 0);
    EXPECT_EQ(l_pDM->CanControlCreature(0x102), 1);

    // Taking over the pet: the game master and the same faction hear of it; the counts move.
    m_world.calls.clear();
    l_pPlayer->SetGameObject(l_pPet);
    EXPECT_EQ(m_world.Calls("SendPartyChange"),
              (std::vector<std::string>{"SendPartyChange 4 1 101", "SendPartyChange 2 1 101",
                                        "SendPartyChange 1 1 101"}));
    EXPECT_EQ(l_pHall->players, 0);
    EXPECT_EQ(l_pYard->players, 3);
    l_pPlayer->SetGameObject(nullptr);
    EXPECT_EQ(l_pPlayer->m_nGameObjectId, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pYard->players, 2);
}

TEST_F(QDSPlayerTest, RecordsAreDroppedForTheMasterAndRemovedWhenTheyMatch)
{
    FakeArea* l_pArea = m_world.MakeArea(*m_pServer, 0x50);
    FakeCreature* l_pMaster = m_world.MakeCreature(*m_pServer, 0x100, nullptr);
    FakeCreature* l_pFamiliar = m_world.MakeCreature(*m_pServer, 0x101, l_pArea);
    l_pFamiliar->master = 0x100;
    l_pFamiliar->familiar = true;
    l_pMaster->lastArea = 0x50;
    l_pMaster->lastPosition[0] = 4.0f;
    auto* l_pPlayer = new CQDSPlayer(1);
    m_pServer->AddPlayerToList(l_pPlayer);
    l_pPlayer->SetGameObject(l_pFamiliar);

    // The master is in no area: its remembered area and position hold the record.
    l_pPlayer->DropTurd();
    l_pPlayer->DropTurd();
    ASSERT_EQ(m_world.module.size(), 2u);
    EXPECT_EQ(m_world.module[0]->objectId, 0x100u);
    EXPECT_EQ(m_world.module[0]->area, l_pArea);
    EXPECT_FLOAT_EQ(m_world.module[0]->position[0], 4.0f);

    // Without any area the record is not kept.
    l_pMaster->lastArea = QD_OBJECT_INVALID;
    l_pPlayer->DropTurd();
    EXPECT_EQ(m_world.liveTurds, 2);

    l_pPlayer->RemoveTurds();
    EXPECT_TRUE(m_world.module.empty());
    EXPECT_EQ(m_world.liveTurds, 0);
}

TEST_F(QDSPlayerTest, RestoreFromTurdTakesTheRecordsIdAndItsLastingEffects)
{
    FakeArea* l_pArea = m_world.MakeArea(*m_pServer, 0x50);
    FakeCreature* l_pCreature = m_world.MakeCreature(*m_pServer, 0x100, l_pArea);
    auto* l_pPlayer = new CQDSPlayer(1);
    m_pServer->AddPlayerToList(l_pPlayer);
    l_pPlayer->SetGameObject(l_pCreature);
    l_pPlayer->m_nCreatureId = 0x100;

    auto* l_pTurd = new CQDSPlayerTurd();
    l_pTurd->objectId = 0x7e;
    l_pTurd->area = l_pArea;
    l_pTurd->effects = {{1, 1, false}, {2, 3, false}, {3, 2, true}, {4, 4, false}};
    auto* l_pOther = new CQDSPlayerTurd();  // another record of the same player and character
    m_world.module = {l_pTurd, l_pOther};
    m_world.liveTurds = 2;

    m_world.calls.clear();
    l_pPlayer->RestoreFromTurd(l_pTurd);
    EXPECT_EQ(l_pCreature->m_idSelf, 0x7eu);
    EXPECT_EQ(m_pServer->GetGameObject(0x7e), l_pCreature);
    EXPECT_EQ(m_pServer->GetGameObject(0x100), nullptr);
    EXPECT_EQ(l_pPlayer->m_nGameObjectId, 0x7eu);
    EXPECT_EQ(l_pPlayer->m_nCreatureId, 0x7eu);
    EXPECT_EQ(l_pPlayer->m_bRestoredFromTurd, 1);
    // Duration type 3 and the effects marked so are not applied again.
    EXPECT_EQ(l_pCreature->appliedEffects, (std::vector<uint64_t>{1, 4}));
    EXPECT_EQ(l_pArea->players, 1);
    EXPECT_EQ(m_world.calls, (std::vector<std::string>{"RemoveFromAIMaster 100", "AddToAIMaster 7e 3",
                                                       "SendPartyChange 1 1 7e", "ChangeFactionMemberId 100 7e", "SetItemsPossessor 7e",
                                                       "RestoreTurdState 7e", "ClearActions 7e"}));
    EXPECT_TRUE(m_world.module.empty());
    EXPECT_EQ(m_world.liveTurds, 0);
}

TEST_F(QDSPlayerTest, GameMasterCreatureKeepsRunningInPausesAndGetsItsFeats)
{
    FakeCreature* l_pCreature = m_world.MakeCreature(*m_pServer, 0x100, nullptr);
    l_pCreature->hitPoints = 8;
    CQDSDungeonMaster l_dm(1);
    l_dm.PrepareDMCreature(l_pCreature);
    EXPECT_EQ(m_pServer->m_lstFirstPauseExempt.Contains(0x100), 1);
    EXPECT_EQ(m_pServer->m_lstSecondPauseExempt.Contains(0x100), 1);
    ASSERT_EQ(l_pCreature->feats.size(), 109u);
    EXPECT_EQ(l_pCreature->feats.front(), 1);
    EXPECT_EQ(l_pCreature->feats[57], 472);
    EXPECT_EQ(l_pCreature->feats.back(), 1089);
    EXPECT_EQ(m_world.Calls("ApplyOwnEffect"), (std::vector<std::string>{"ApplyOwnEffect 100 69 4 2"}));
    EXPECT_EQ(l_pCreature->hitPoints, 13);
}

TEST_F(QDSPlayerTest, PossessionRoundTrip)
{
    FakeArea* l_pHall = m_world.MakeArea(*m_pServer, 0x50);
    FakeArea* l_pYard = m_world.MakeArea(*m_pServer, 0x51);
    FakeCreature* l_pOwn = m_world.MakeCreature(*m_pServer, 0x100, l_pHall);
    FakeCreature* l_pTroll = m_world.MakeCreature(*m_pServer, 0x200, l_pYard);
    FakeCreature* l_pNowhere = m_world.MakeCreature(*m_pServer, 0x300, nullptr);
    l_pTroll->position[0] = 10.0f;
    auto* l_pDM = new CQDSDungeonMaster(1);
    m_pServer->AddPlayerToList(l_pDM);
    l_pDM->SetGameObject(l_pOwn);

    // Nothing possessed: a release changes nothing; a target in no area is ignored.
    l_pDM->PossessCreature(QD_OBJECT_INVALID, 0);
    l_pDM->PossessCreature(0x300, 7);
    l_pDM->PossessCreature(0x999, 7);
    EXPECT_EQ(l_pDM->m_nPossessionMode, 0);
    EXPECT_EQ(l_pDM->GetGameObject(), l_pOwn);
    EXPECT_EQ(l_pNowhere->area, nullptr);

    m_world.calls.clear();
    l_pDM->PossessCreature(0x200, 7);
    EXPECT_EQ(l_pDM->m_nPossessionMode, CQDSDungeonMaster::POSSESSION_FULL);
    EXPECT_EQ(l_pDM->m_nDMOwnCreatureId, 0x100u);
    EXPECT_EQ(l_pDM->GetGameObject(), l_pTroll);
    EXPECT_EQ(l_pOwn->area, nullptr);
    EXPECT_EQ(m_world.outside, (std::vector<uint32_t>{0x100}));
    EXPECT_EQ(l_pTroll->lastArea, 0x51u);
    EXPECT_EQ(l_pDM->m_nTransitionPictureKind, 12);
    EXPECT_EQ(m_world.Calls("SendArea"), (std::vector<std::string>{"SendArea 1 51"}));

    // Giving the troll back: the own creature stands next to it with a move action there.
    m_world.calls.clear();
    l_pDM->PossessCreature(0x100, 0);
    EXPECT_EQ(l_pDM->m_nPossessionMode, 0);
    EXPECT_EQ(l_pDM->m_nDMOwnCreatureId, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pDM->GetGameObject(), l_pOwn);
    EXPECT_TRUE(m_world.outside.empty());
    EXPECT_EQ(l_pOwn->area, l_pYard);
    EXPECT_FLOAT_EQ(l_pOwn->position[0], 11.0f);
    EXPECT_FLOAT_EQ(l_pOwn->position[2], 7.0f);
    EXPECT_EQ(m_world.calls, (std::vector<std::string>{"Unpossess 200", "SendPartyChange 1 1 100", "SendAreaFlag 1 0", "ClearActions 100",
                                                       "AddToArea 100 51", "ClearActions 100",
                                                       "AddMoveAction 100 11,7 51"}));
}

}  // namespace
}  // namespace qdv::test
