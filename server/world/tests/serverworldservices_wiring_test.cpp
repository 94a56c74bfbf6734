// The entries that the server, its objects and conversations reach through the world's table:
// the AI master, the module's outside creatures, a game master's creature, a returning character,
// the remains of the dead and the messages that leave through the server's message object.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "serverapp/qdsplayerrecords.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/qdsdialog.h"
#include "serverworld/qdsplayerturd.h"
#include "worldfixture.h"

namespace serverworldservices_wiring_test {

using qdv::test::WorldTest;
using qdv::test::kCloak;
using qdv::test::kTrinket;

struct WireMessage {
    uint32_t m_nPlayer;
    uint8_t m_nMajor;
    uint8_t m_nMinor;
};

// Every message as it leaves the send core.
class WireRecorder : public CQDSMessage {
public:
    std::vector<WireMessage> m_sent;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        if (a_nLength < 3) {
            ADD_FAILURE() << "a message without its header";
            return false;
        }
        m_sent.push_back({a_nPlayerId, a_pBytes[1], a_pBytes[2]});
        return true;
    }
};

class WorldWiringTest : public WorldTest {
protected:
    void TearDown() override
    {
        m_app.GetInternal()->m_pMessage = nullptr;
        WorldTest::TearDown();
    }
    // A creature standing in the (pretended) area at the point.
    CQDSCreature* Standing(float a_fX, float a_fY)
    {
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_oidArea = kAreaId;
        l_pCreature->m_vPosition[0] = a_fX;
        l_pCreature->m_vPosition[1] = a_fY;
        return l_pCreature;
    }
    static constexpr uint32_t kAreaId = 0x1234;
    WireRecorder m_messages;
};

TEST_F(WorldWiringTest, AIMasterMembershipAndOutsideCreaturesMove)
{
    CServerAppServices& r_services = GetServerAppServices();
    CQDSCreature* l_pCreature = NewCreature();
    r_services.AddToAIMaster(l_pCreature, 2);
    EXPECT_EQ(l_pCreature->m_nAILevel, 2);
    EXPECT_EQ(r_services.GetAILevel(l_pCreature), 2);
    r_services.RemoveFromAIMaster(l_pCreature);
    EXPECT_EQ(r_services.GetAILevel(l_pCreature), -1);

    r_services.AddOutsideCreature(l_pCreature->m_idSelf);
    EXPECT_NE(m_pModule->IsObjectInLimbo(l_pCreature->m_idSelf), 0);
    r_services.RemoveOutsideCreature(l_pCreature->m_idSelf);
    EXPECT_EQ(m_pModule->IsObjectInLimbo(l_pCreature->m_idSelf), 0);
}

TEST_F(WorldWiringTest, AGameMastersCreatureIsMarkedCommandableWithItsFeatsAndEffect)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_bCommandable = 0;
    l_pCreature->m_nCurrentHitPoints = 7;
    CQDSDungeonMaster l_master(5);
    l_master.PrepareDMCreature(l_pCreature);

    EXPECT_EQ(l_pCreature->m_pStats->m_bIsDM, 1);
    EXPECT_EQ(l_pCreature->m_bCommandable, 1);
    // Feats of the rules' small feat table.
    EXPECT_NE(l_pCreature->m_pStats->HasFeat(1), 0);
    EXPECT_NE(l_pCreature->m_pStats->HasFeat(13), 0);
    bool l_bEffect = false;
    for (int32_t i = 0; i < l_pCreature->m_lstEffects.num; ++i) {
        const CGameEffect* l_pEffect = l_pCreature->m_lstEffects[i];
        l_bEffect = l_bEffect || (l_pEffect->m_nType == 69 && l_pEffect->GetDurationType() == 4 &&
                                  l_pEffect->m_oidCreator == l_pCreature->m_idSelf && l_pEffect->GetInteger(0) == 2);
    }
    EXPECT_TRUE(l_bEffect);

    // The hit points follow a raised maximum.
    CServerAppServices& r_services = GetServerAppServices();
    EXPECT_EQ(r_services.GetMaxHitPoints(l_pCreature), l_pCreature->GetMaxHitPoints(1));
    r_services.SetCurrentHitPoints(l_pCreature, 11);
    EXPECT_EQ(r_services.GetCurrentHitPoints(l_pCreature), 11);
}

TEST_F(WorldWiringTest, AReturningCharactersItemsStampAndMoveOrderFollowTheCreature)
{
    CServerAppServices& r_services = GetServerAppServices();
    CQDSCreature* l_pCreature = NewCreature();
    CQDSItem* l_pWorn = NewItem(kCloak);
    CQDSItem* l_pCarried = NewItem(kTrinket);
    l_pCreature->m_pEquippedItems->m_aSlots[6] = l_pWorn->m_idSelf;
    ASSERT_EQ(l_pCreature->m_pItemRepository->AddItem(l_pCarried, 255, 255, 0), 1);
    l_pWorn->m_oidPossessor = 0x4711;
    l_pCarried->m_oidPossessor = 0x4711;
    r_services.SetItemsPossessor(l_pCreature);
    EXPECT_EQ(l_pWorn->m_oidPossessor, l_pCreature->m_idSelf);
    EXPECT_EQ(l_pCarried->m_oidPossessor, l_pCreature->m_idSelf);

    r_services.SetLastUpdateTime(l_pCreature, 9, 4500);
    EXPECT_EQ(l_pCreature->m_nLastUpdateDay, 9u);
    EXPECT_EQ(l_pCreature->m_nLastUpdateTime, 4500u);

    const float l_vPoint[3] = {3.0f, 4.0f, 0.5f};
    r_services.AddMoveAction(l_pCreature, l_vPoint, kAreaId);
    CTavLinkedList<CQDSActionNode>& r_queue = l_pCreature->GetActionQueue();
    ASSERT_EQ(r_queue.Count(), 1);
    CQDSActionNode* l_pNode = r_queue.GetAtPos(r_queue.GetHeadPos());
    EXPECT_EQ(l_pNode->m_nActionId, 5u);
    EXPECT_FLOAT_EQ(l_pNode->GetFloat(0), 3.0f);
    EXPECT_FLOAT_EQ(l_pNode->GetFloat(1), 4.0f);
    EXPECT_FLOAT_EQ(l_pNode->GetFloat(2), 0.5f);
    EXPECT_EQ(l_pNode->GetObjectId(3), kAreaId);
    EXPECT_EQ(l_pNode->GetInteger(4), 0);

    l_pCreature->m_pStats->m_sFirstName.AddString(0, CTavString("Ada"));
    EXPECT_STREQ(r_services.GetCharacterFullName(l_pCreature).CStr(), l_pCreature->m_pStats->GetFullName().CStr());
    EXPECT_EQ(r_services.GetCharacterTotalLevel(l_pCreature), l_pCreature->m_pStats->GetLevel(0));
}

TEST_F(WorldWiringTest, ADepartedPlayersEffectsMarkedToSkipAreNotReapplied)
{
    CQDSPlayerTurd l_turd(QD_OBJECT_INVALID);
    for (int32_t l_bSkip : {0, 1}) {
        auto* l_pEffect = new CGameEffect(1);
        l_pEffect->m_bSkipOnLoad = l_bSkip;
        l_turd.m_lstEffects.Add(l_pEffect);
    }
    CServerAppServices& r_services = GetServerAppServices();
    EXPECT_FALSE(r_services.IsTurdEffectNotReapplied(&l_turd, 0));
    EXPECT_TRUE(r_services.IsTurdEffectNotReapplied(&l_turd, 1));
    EXPECT_FALSE(r_services.IsTurdEffectNotReapplied(&l_turd, 2));
    EXPECT_FALSE(r_services.IsTurdEffectNotReapplied(nullptr, 0));
}

TEST_F(WorldWiringTest, AnAreaOfEffectIsListedOnceAmongItsCreatorsTargets)
{
    CServerAppServices& r_services = GetServerAppServices();
    CQDSCreature* l_pCreator = NewCreature();
    r_services.AddCreatedAreaEffect(l_pCreator, 0x77);
    r_services.AddCreatedAreaEffect(l_pCreator, 0x77);
    r_services.AddCreatedAreaEffect(l_pCreator, QD_OBJECT_INVALID);
    r_services.AddCreatedAreaEffect(nullptr, 0x78);
    ASSERT_EQ(l_pCreator->m_lstEffectTargets.num, 1);
    EXPECT_EQ(l_pCreator->m_lstEffectTargets[0], 0x77u);
}

TEST_F(WorldWiringTest, ACreaturePossessedByAGameMasterReactsToNobody)
{
    CQDSCreature* l_pCreature = NewCreature();
    for (uint8_t l_nType : {0, 1, 7, 8}) {
        SCOPED_TRACE(static_cast<int>(l_nType));
        l_pCreature->m_nAssociateType = l_nType;
        EXPECT_EQ(m_services.IsReactionSuspended(l_pCreature), l_nType == 7 || l_nType == 8);
    }
}

TEST_F(WorldWiringTest, ACreatureThatTurnsToALockLeavesItsCombatModeButKeepsStealth)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_nActivityFlags = CQDSCreature::ACTIVITY_STEALTH | 0x400;
    m_services.CancelCreatureActivities(l_pCreature);
    EXPECT_EQ(l_pCreature->GetActivity(CQDSCreature::ACTIVITY_COMBAT_MODES), 0);
    EXPECT_EQ(l_pCreature->GetActivity(CQDSCreature::ACTIVITY_STEALTH), 1);
}

TEST_F(WorldWiringTest, ADeadCreatureThatIsNotLootableLeavesItsLootInABag)
{
    auto l_pArea = std::make_unique<CQDSArea>(CResRef("wire"), 0, QD_OBJECT_INVALID);
    CQDSCreature* l_pDead = NewCreature();
    l_pDead->m_oidArea = l_pArea->m_idSelf;
    l_pDead->m_bLootable = 0;
    CQDSItem* l_pLoot = NewItem(kTrinket);
    l_pLoot->m_bDropable = 1;
    ASSERT_EQ(l_pDead->m_pItemRepository->AddItem(l_pLoot, 255, 255, 0), 1);
    l_pLoot->m_oidPossessor = l_pDead->m_idSelf;

    GetCreatureServices().ProcessRemains(l_pDead);
    bool l_bBag = false;
    CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
    for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
        l_bBag = l_bBag || r_queue.GetAtPos(l_pos)->m_nEventId == QD_AI_EVENT_BODY_BAG;
    }
    EXPECT_TRUE(l_bBag);
    m_pMaster->ClearEventQueue();
}

TEST_F(WorldWiringTest, ObjectAndItemMessagesLeaveThroughTheMessageObject)
{
    struct Case {
        const char* m_pName;
        std::function<void(CServerWorldServices&, CQDSPlayer*)> m_send;
        int32_t m_nPlayer;
        uint8_t m_nMajor;
        uint8_t m_nMinor;
    };
    const Case l_aCases[] = {
        {"floating text",
         [](CServerWorldServices& r, CQDSPlayer* p) { r.SendFloatingStrRef(nullptr, p, 0x22, 1234); }, 6, 5, 5},
        {"offer changed", [](CServerWorldServices& r, CQDSPlayer* p) { r.SendBarterOfferChanged(p, 0x22, 1); }, 6, 12,
         15},
        {"item stacked", [](CServerWorldServices& r, CQDSPlayer* p) { r.SendItemStacked(p, 0x22); }, 6, 5, 7},
        {"conversation refused", [](CServerWorldServices& r, CQDSPlayer*) { r.SendConversationEvent(6, 0x22, 33); }, 6,
         18, 11},
    };
    CQDSPlayer* l_pPlayer = AddPlayer(6, NewCreature());
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        r_case.m_send(m_services, l_pPlayer);
        EXPECT_TRUE(m_messages.m_sent.empty()) << "no message object, no message";

        m_app.GetInternal()->m_pMessage = &m_messages;
        r_case.m_send(m_services, l_pPlayer);
        ASSERT_EQ(m_messages.m_sent.size(), 1u);
        EXPECT_EQ(m_messages.m_sent[0].m_nPlayer, static_cast<uint32_t>(r_case.m_nPlayer));
        EXPECT_EQ(m_messages.m_sent[0].m_nMajor, r_case.m_nMajor);
        EXPECT_EQ(m_messages.m_sent[0].m_nMinor, r_case.m_nMinor);
        m_messages.m_sent.clear();
        m_app.GetInternal()->m_pMessage = nullptr;
    }
}

TEST_F(WorldWiringTest, SpokenLinesReachTheHearersAsParticipantsOrListeners)
{
    struct Case {
        const char* m_pName;
        bool m_bOneLiner;
        int32_t m_bPrivate;
        std::vector<std::pair<uint32_t, uint8_t>> m_expected;  // player, minor
    };
    const Case l_aCases[] = {
        {"conversation line", false, 0, {{1, 12}, {2, 11}}},
        {"private conversation line", false, 1, {{1, 12}}},
        {"one-liner", true, 0, {{1, 11}, {2, 11}}},
    };
    CQDSCreature* l_pSpeaker = Standing(10.0f, 10.0f);
    AddPlayer(1, Standing(12.0f, 10.0f));
    AddPlayer(2, Standing(10.0f, 25.0f));
    AddPlayer(3, Standing(10.0f, 40.0f));  // too far to hear
    m_app.GetInternal()->m_pMessage = &m_messages;
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        CTavLocString l_sText;
        l_sText.AddString(0, CTavString("Well met."));
        if (r_case.m_bOneLiner) {
            m_services.SendSpokenTalk(l_pSpeaker->m_idSelf, l_sText, CResRef(), 0);
        } else {
            CQDSDialogSpokenLine l_line;
            l_line.m_oidSpeaker = l_pSpeaker->m_idSelf;
            l_line.m_sText = l_sText;
            l_line.m_lstPlayerIds.push_back(1);
            l_line.m_nStarterId = r_case.m_bPrivate;
            m_services.SendDialogSpokenText(l_line);
        }
        std::vector<std::pair<uint32_t, uint8_t>> l_sent;
        for (const WireMessage& r_message : m_messages.m_sent) {
            EXPECT_EQ(r_message.m_nMajor, 9);
            l_sent.emplace_back(r_message.m_nPlayer, r_message.m_nMinor);
        }
        std::sort(l_sent.begin(), l_sent.end());
        EXPECT_EQ(l_sent, r_case.m_expected);
        m_messages.m_sent.clear();
    }
}

TEST_F(WorldWiringTest, TheCorpsesWeaponsAreShownToThePlayersWhoKnowIt)
{
    CQDSCreature* l_pCorpse = NewCreature();
    CQDSPlayer* l_pKnows = AddPlayer(1, NewCreature());
    AddPlayer(2, NewCreature());
    auto* l_pRecord = new CQDSLastUpdateObject;  // the player owns it
    l_pRecord->m_nObjectId = l_pCorpse->m_idSelf;
    l_pKnows->m_lstLastUpdateObjects.AddTail(l_pRecord);
    m_app.GetInternal()->m_pMessage = &m_messages;

    m_services.RefreshCorpseWeapons(l_pCorpse);
    ASSERT_EQ(m_messages.m_sent.size(), 1u);
    EXPECT_EQ(m_messages.m_sent[0].m_nPlayer, 1u);
    EXPECT_EQ(m_messages.m_sent[0].m_nMajor, 5);
    EXPECT_EQ(m_messages.m_sent[0].m_nMinor, 6);
}

}  // namespace serverworldservices_wiring_test
