// The player objects: colour tokens, expansions, selection, control, the departed-player records,
// the game master's creature and possession.
#include <algorithm>
#include <ostream>

#include "net/networklayer.h"
#include "playerworld.h"
#include "serverobject/gameeffect.h"
#include "servermessages/qdslastsent.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"

namespace qdv::test {
namespace {

struct StripCase {
    const char* name;
    const char* in;
    const char* out;
    bool changed;
};

void PrintTo(const StripCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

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

class QDSPlayerTest : public PlayerWorldTest {
protected:
    // The receivers of the party-control messages kept since the last clear, with the player and
    // the object each names.
    std::vector<std::string> PartyChanges()
    {
        std::vector<std::string> l_out;
        for (const SentMessage& r_message : Sent().Of(QD_MAJOR_PARTY, 14)) {
            BodyReader l_body(r_message);
            const uint32_t l_nPlayer = l_body->ReadDword();
            const uint32_t l_oidObject = l_body->ReadDword() & 0x7fffffffu;
            l_out.push_back(std::to_string(r_message.player) + " " + std::to_string(l_nPlayer) + " " +
                            std::to_string(l_oidObject));
        }
        return l_out;
    }
    static std::string Change(int32_t a_nTarget, int32_t a_nPlayer, uint32_t a_oidObject)
    {
        return std::to_string(a_nTarget) + " " + std::to_string(a_nPlayer) + " " + std::to_string(a_oidObject);
    }
    // A player in the player list, with a network record of that name.
    template <class T = CQDSPlayer>
    T* Join(int32_t a_nId, const char* a_pName = "Ann")
    {
        Admit(a_nId, a_pName, true, false, false);
        auto* l_pPlayer = new T(a_nId);
        m_pServer->AddPlayerToList(l_pPlayer);
        return l_pPlayer;
    }
};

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
    l_player.m_nGameObjectId = MakeArea()->m_idSelf;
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
    CQDSArea* l_pHall = MakeArea();
    CQDSArea* l_pYard = MakeArea();
    CQDSCreature* l_pOwn = MakeCreature(l_pHall);
    CQDSCreature* l_pPet = MakeCreature(l_pYard, 5.0f, 5.0f, "Pet");
    CQDSCreature* l_pStranger = MakeCreature(l_pYard, 6.0f, 5.0f, "Stranger");
    CQDSCreature* l_pFriend = MakeCreature(l_pYard, 7.0f, 5.0f, "Friend");
    for (CQDSCreature* l_p : {l_pOwn, l_pPet, l_pFriend}) {
        l_p->m_pStats->m_nFactionId = 1;
    }
    l_pStranger->m_pStats->m_nFactionId = 9;
    l_pPet->m_oidMaster = l_pOwn->m_idSelf;
    CQDSPlayer* l_pPlayer = Join(1);
    CQDSPlayer* l_pFriendPlayer = Join(2);
    CQDSPlayer* l_pStrangerPlayer = Join(3);
    auto* l_pDM = Join<CQDSDungeonMaster>(4);
    l_pFriendPlayer->SetGameObject(l_pFriend);
    l_pStrangerPlayer->SetGameObject(l_pStranger);
    l_pPlayer->SetGameObject(l_pOwn);
    EXPECT_EQ(l_pHall->m_nPlayersInArea, 1);
    EXPECT_EQ(l_pYard->m_nPlayersInArea, 2);

    EXPECT_EQ(l_pPlayer->CanControlCreature(l_pOwn->m_idSelf), 1);
    EXPECT_EQ(l_pPlayer->CanControlCreature(l_pPet->m_idSelf), 1);
    EXPECT_EQ(l_pPlayer->CanControlCreature(l_pStranger->m_idSelf), 0);
    EXPECT_EQ(l_pPlayer->CanControlCreature(0x999), 0);
    EXPECT_EQ(l_pDM->CanControlCreature(l_pStranger->m_idSelf), 1);

    // Taking over the pet: the game master and the same faction hear of it; the counts move.
    Sent().sent.clear();
    l_pPlayer->SetGameObject(l_pPet);
    const uint32_t l_oidPet = l_pPet->m_idSelf;
    EXPECT_EQ(PartyChanges(), (std::vector<std::string>{Change(4, 1, l_oidPet), Change(2, 1, l_oidPet),
                                                        Change(1, 1, l_oidPet)}));
    EXPECT_EQ(l_pHall->m_nPlayersInArea, 0);
    EXPECT_EQ(l_pYard->m_nPlayersInArea, 3);
    l_pPlayer->SetGameObject(nullptr);
    EXPECT_EQ(l_pPlayer->m_nGameObjectId, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pYard->m_nPlayersInArea, 2);
}

TEST_F(QDSPlayerTest, RecordsAreDroppedForTheMasterAndRemovedWhenTheyMatch)
{
    CQDSArea* l_pArea = MakeArea();
    CQDSCreature* l_pMaster = MakeCreature(nullptr);
    CQDSCreature* l_pFamiliar = MakeCreature(l_pArea, 5.0f, 5.0f, "Cat");
    l_pFamiliar->m_oidMaster = l_pMaster->m_idSelf;
    l_pFamiliar->m_nAssociateType = CQDSCreature::ASSOCIATE_FAMILIAR;
    l_pMaster->m_oidRememberedArea = l_pArea->m_idSelf;
    l_pMaster->m_vRememberedPosition[0] = 4.0f;
    CQDSPlayer* l_pPlayer = Join(1);
    l_pPlayer->SetGameObject(l_pFamiliar);

    // The master is in no area: its remembered area and position hold the record. A second
    // record of the same player and character takes the first one's place in the module.
    l_pPlayer->DropTurd();
    l_pPlayer->DropTurd();
    ASSERT_EQ(Turds().size(), 1u);
    CQDSPlayerTurd* l_pTurd = Turds()[0];
    EXPECT_EQ(l_pTurd->m_oidPlayer, l_pMaster->m_idSelf);
    EXPECT_EQ(l_pTurd->m_sCommunityName, "Ann");
    EXPECT_EQ(l_pTurd->m_oidArea, l_pArea->m_idSelf);
    EXPECT_EQ(l_pArea->m_aGameObjects.Contains(l_pTurd->m_idSelf), 1);
    EXPECT_FLOAT_EQ(l_pTurd->m_vPosition[0], 4.0f);

    // Without any area the record is not kept.
    l_pMaster->m_oidRememberedArea = QD_OBJECT_INVALID;
    l_pPlayer->DropTurd();
    EXPECT_EQ(Turds().size(), 1u);

    // The records match the player's creature: the master's, whose name the record carries.
    l_pPlayer->SetGameObject(l_pMaster);
    const uint32_t l_oidTurd = l_pTurd->m_idSelf;
    l_pPlayer->RemoveTurds();
    EXPECT_TRUE(Turds().empty());
    EXPECT_EQ(m_pServer->GetGameObject(l_oidTurd), nullptr) << "deleted";
    EXPECT_EQ(l_pArea->m_aGameObjects.Contains(l_oidTurd), 0);
}

TEST_F(QDSPlayerTest, RestoreFromTurdTakesTheRecordsIdAndItsLastingEffects)
{
    CQDSArea* l_pArea = MakeArea();
    CQDSCreature* l_pCreature = MakeCreature(l_pArea);
    CQDSPlayer* l_pPlayer = Join(1);
    l_pPlayer->SetGameObject(l_pCreature);
    const uint32_t l_oidOld = l_pCreature->m_idSelf;
    l_pPlayer->m_nCreatureId = l_oidOld;
    ASSERT_EQ(m_pServer->m_pAIMaster->SetAILevel(l_pCreature, 3), 1);

    // The departed character: its record has its old id, four effects and a remembered place.
    auto* l_pTurd = new CQDSPlayerTurd(QD_OBJECT_INVALID);
    l_pTurd->m_sCommunityName = "Ann";
    l_pTurd->m_sFirstName = l_pCreature->GetFirstName();
    l_pTurd->m_sLastName = l_pCreature->GetLastName();
    l_pTurd->m_oidPlayer = 0x7e;
    l_pTurd->m_vPosition[0] = 8.0f;
    struct Made {
        uint16_t type;
        uint16_t durationType;
        bool notReapplied;
    };
    // Plain kept effects (type 78), told apart by their integer 0.
    for (const Made& l_made : {Made{11, 2, false}, Made{12, 3, false}, Made{13, 2, true}, Made{14, 4, false}}) {
        auto* l_pEffect = new CGameEffect(1);
        l_pEffect->m_nType = 78;
        l_pEffect->SetNumIntegers(CGameEffect::kDefaultIntegers);
        l_pEffect->SetInteger(0, l_made.type);
        l_pEffect->SetDurationType(l_made.durationType);
        l_pEffect->m_bSkipOnLoad = l_made.notReapplied ? 1 : 0;
        l_pTurd->m_lstEffects.Add(l_pEffect);
    }
    l_pTurd->AddToArea(l_pArea, 0);
    m_pModule->AddTURD(l_pTurd);
    CQDSFactionManager& r_factions = *m_pServer->m_pFactionManager;
    const int32_t l_nFaction = 5;
    ASSERT_NE(r_factions.AddFaction(l_nFaction, 0), nullptr);
    l_pCreature->m_pStats->m_nFactionId = l_nFaction;
    r_factions.GetFaction(l_nFaction)->AddMember(l_oidOld, 1);

    // An item the character carries, and an action it was about to do.
    auto* l_pItem = new CQDSItem(QD_OBJECT_INVALID);
    l_pItem->m_nBaseItem = 4;  // a trinket of one cell
    l_pItem->m_oidPossessor = l_oidOld;
    CQDSItem* l_pCarried = l_pItem;
    ASSERT_EQ(l_pCreature->m_pItemRepository->AddItem(l_pCarried, 0, 0, 0), 1);
    l_pCreature->AddAction(5, CQDSObject::kNewGroup);

    Sent().sent.clear();
    l_pPlayer->RestoreFromTurd(l_pTurd);
    EXPECT_EQ(l_pCreature->m_idSelf, 0x7eu);
    EXPECT_EQ(l_pItem->m_oidPossessor, 0x7eu);
    EXPECT_EQ(l_pCreature->GetActionQueue().Count(), 0);
    EXPECT_EQ(m_pServer->GetGameObject(0x7e), l_pCreature);
    EXPECT_EQ(m_pServer->GetGameObject(l_oidOld), nullptr);
    EXPECT_EQ(l_pPlayer->m_nGameObjectId, 0x7eu);
    EXPECT_EQ(l_pPlayer->m_nCreatureId, 0x7eu);
    EXPECT_EQ(l_pPlayer->m_bRestoredFromTurd, 1);
    // The AI master keeps the creature at its level under the new id; the faction knows the id.
    EXPECT_EQ(l_pCreature->m_nAILevel, 3);
    EXPECT_EQ(r_factions.GetFaction(l_nFaction)->GetMembers().Contains(0x7e), 1);
    EXPECT_EQ(r_factions.GetFaction(l_nFaction)->GetMembers().Contains(l_oidOld), 0);
    // The record's place is where the character is remembered to stand.
    EXPECT_EQ(l_pCreature->m_oidRememberedArea, l_pArea->m_idSelf);
    EXPECT_FLOAT_EQ(l_pCreature->m_vRememberedPosition[0], 8.0f);
    // Duration type 3 and the effects marked so are not applied again.
    std::vector<int32_t> l_applied;
    for (int32_t i = 0; i < l_pCreature->m_lstEffects.num; ++i) {
        l_applied.push_back(l_pCreature->m_lstEffects[i]->GetInteger(0));
    }
    std::sort(l_applied.begin(), l_applied.end());
    EXPECT_EQ(l_applied, (std::vector<int32_t>{11, 14}));
    EXPECT_EQ(l_pArea->m_nPlayersInArea, 1);
    EXPECT_EQ(PartyChanges(), (std::vector<std::string>{Change(1, 1, 0x7e)}));
    EXPECT_TRUE(Turds().empty());
}

// The game master's feats are numbers up to 1115: the feat table names them all.
class QDSPlayerGameMasterTest : public QDSPlayerTest {
protected:
    QDSPlayerGameMasterTest()
    {
        std::string l_sTable = "   LABEL  FEAT  DESCRIPTION  USESPERDAY\n";
        for (int i = 0; i <= 1115; ++i) {
            l_sTable += std::to_string(i) + "  F" + std::to_string(i) + "  100  1  ****\n";
        }
        m_ownTables.emplace_back("feat", l_sTable);
    }
};

TEST_F(QDSPlayerGameMasterTest, GameMasterCreatureKeepsRunningInPausesAndGetsItsFeats)
{
    CQDSCreature* l_pCreature = MakeCreature(nullptr);
    l_pCreature->m_nCurrentHitPoints = 8;
    CQDSDungeonMaster l_dm(1);
    l_dm.PrepareDMCreature(l_pCreature);
    const uint32_t l_oid = l_pCreature->m_idSelf;
    EXPECT_EQ(m_pServer->m_lstFirstPauseExempt.Contains(l_oid), 1);
    EXPECT_EQ(m_pServer->m_lstSecondPauseExempt.Contains(l_oid), 1);
    EXPECT_EQ(l_pCreature->m_pStats->m_bIsDM, 1);
    EXPECT_EQ(l_pCreature->m_bCommandable, 1);
    const CTavArrayList<uint16_t>& r_feats = l_pCreature->m_pStats->m_lstFeats;
    ASSERT_EQ(r_feats.num, 109);
    EXPECT_EQ(r_feats[0], 1);
    EXPECT_EQ(r_feats[57], 472);
    EXPECT_EQ(r_feats[108], 1089);
    // The game master effect (a preset visual, integer 0 = 2), made by the creature itself.
    const CGameEffect* l_pEffect = nullptr;
    for (int32_t i = 0; i < l_pCreature->m_lstEffects.num; ++i) {
        if (l_pCreature->m_lstEffects[i]->m_nType == 69) {
            l_pEffect = l_pCreature->m_lstEffects[i];
        }
    }
    ASSERT_NE(l_pEffect, nullptr);
    EXPECT_EQ(l_pEffect->GetDurationType(), 4);
    EXPECT_EQ(l_pEffect->GetInteger(0), 2);
    EXPECT_EQ(l_pEffect->m_oidCreator, l_oid);
    // None of this raises the maximum: the current hit points stay.
    EXPECT_EQ(l_pCreature->m_nCurrentHitPoints, 8);
}

// The loading pictures a test names exist.
class QDSPlayerPossessionTest : public QDSPlayerTest {
protected:
    QDSPlayerPossessionTest()
    {
        std::string l_sTable = "   Label\n";
        for (int i = 0; i < 10; ++i) {
            l_sTable += std::to_string(i) + "  Picture" + std::to_string(i) + "\n";
        }
        m_ownTables.emplace_back("loadscreens", l_sTable);
    }
};

TEST_F(QDSPlayerPossessionTest, PossessionRoundTrip)
{
    CQDSArea* l_pHall = MakeArea();
    CQDSArea* l_pYard = MakeArea(3, 3, 7);
    CQDSCreature* l_pOwn = MakeCreature(l_pHall);
    CQDSCreature* l_pTroll = MakeCreature(l_pYard, 10.0f, 5.0f, "Troll");
    CQDSCreature* l_pNowhere = MakeCreature(nullptr, 0.0f, 0.0f, "Nowhere");
    const uint32_t l_oidOwn = l_pOwn->m_idSelf;
    m_pServer->m_nServerState = QD_SERVER_STATE_MODULE_RUNNING;
    auto* l_pDM = Join<CQDSDungeonMaster>(1, "Dora");
    l_pDM->SetGameObject(l_pOwn);

    // Nothing possessed: a release changes nothing; a target in no area is ignored.
    l_pDM->PossessCreature(QD_OBJECT_INVALID, 0);
    l_pDM->PossessCreature(l_pNowhere->m_idSelf, 7);
    l_pDM->PossessCreature(0x999, 7);
    EXPECT_EQ(l_pDM->m_nPossessionMode, 0);
    EXPECT_EQ(l_pDM->GetGameObject(), l_pOwn);
    EXPECT_EQ(l_pNowhere->GetArea(), nullptr);

    Sent().sent.clear();
    l_pDM->PossessCreature(l_pTroll->m_idSelf, 7);
    EXPECT_EQ(l_pDM->m_nPossessionMode, CQDSDungeonMaster::POSSESSION_FULL);
    EXPECT_EQ(l_pDM->m_nDMOwnCreatureId, l_oidOwn);
    EXPECT_EQ(l_pDM->GetGameObject(), l_pTroll);
    EXPECT_EQ(l_pOwn->GetArea(), nullptr);
    EXPECT_EQ(m_pModule->IsObjectInLimbo(l_oidOwn), 1);
    EXPECT_EQ(l_pTroll->m_oidRememberedArea, l_pYard->m_idSelf);
    // The area load names the yard's loading picture.
    const std::vector<SentMessage> l_loads = Sent().Of(QD_MAJOR_AREA, 1);
    ASSERT_EQ(l_loads.size(), 1u);
    EXPECT_EQ(l_loads[0].player, 1);
    EXPECT_EQ(BodyReader(l_loads[0])->ReadInt(), 7);

    // Giving the troll back: the own creature goes next to it, with a move action there. Its
    // player loads the yard first, so it enters the yard once the player reports it loaded.
    Sent().sent.clear();
    l_pDM->PossessCreature(l_oidOwn, 0);
    EXPECT_EQ(l_pDM->m_nPossessionMode, 0);
    EXPECT_EQ(l_pDM->m_nDMOwnCreatureId, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pDM->GetGameObject(), l_pOwn);
    EXPECT_EQ(m_pModule->IsObjectInLimbo(l_oidOwn), 0);
    EXPECT_EQ(l_pOwn->m_oidDesiredArea, l_pYard->m_idSelf);
    EXPECT_NEAR(l_pOwn->m_vDesiredAreaPosition[0], 10.0f, 2.0f);
    EXPECT_NEAR(l_pOwn->m_vDesiredAreaPosition[1], 5.0f, 2.0f);
    EXPECT_EQ(l_pOwn->m_oidRememberedArea, l_pYard->m_idSelf);
    EXPECT_EQ(Sent().Of(QD_MAJOR_AREA, 1).size(), 1u);
    const std::vector<SentMessage> l_flags = Sent().Of(QD_MAJOR_AREA, 10);
    ASSERT_EQ(l_flags.size(), 1u);
    EXPECT_EQ(BodyReader(l_flags[0])->ReadBool(), 0);
    ASSERT_EQ(l_pOwn->GetActionQueue().Count(), 1);
    EXPECT_EQ(l_pOwn->GetActionQueue().GetAtPos(l_pOwn->GetActionQueue().GetHeadPos())->m_nActionId, 5u);
}

}  // namespace
}  // namespace qdv::test
