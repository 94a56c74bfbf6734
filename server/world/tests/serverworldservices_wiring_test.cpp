// What the world objects do for the rest of the server: a returning character's record, a game
// master's creature, a creature that turns to a lock or is possessed, the zones an effect makes, the
// remains of the dead, and the messages of conversations, corpses and items.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "serverapp/qdsplayerrecords.h"
#include "serverarea/qdsarea.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/qdsdialog.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsplayerturd.h"
#include "serverworld/qdsworldcreatures.h"
#include "serverworld/qdsworldmessages.h"
#include "worldfixture.h"

namespace serverworldservices_wiring_test {

using qdv::test::BodyReader;
using qdv::test::kCloak;
using qdv::test::kTrinket;
using qdv::test::SentMessage;
using qdv::test::WorldTest;

// The tests add areas, players and bags to the server that WorldTest sets up, and read the results
// from the AI master's queue and the message log. Creatures and items made with new are not
// deleted by the tests; they go with the object array in TearDown.
class WorldWiringTest : public WorldTest {
protected:
    // A creature standing in the (pretended) area at the point.
    CQDSCreature* Standing(float a_fX, float a_fY)
    {
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_oidArea = kAreaId;
        l_pCreature->m_vPosition[0] = a_fX;
        l_pCreature->m_vPosition[1] = a_fY;
        return l_pCreature;
    }
    // The major and minor of each message sent since the last call, with its receiver.
    std::vector<std::pair<int32_t, std::pair<uint8_t, uint8_t>>> TakeHeaders()
    {
        // Take empties the log, so a second call right after this one returns nothing, and the
        // message bodies are lost to the caller. Use Of when the bodies or the log are still
        // needed.
        std::vector<std::pair<int32_t, std::pair<uint8_t, uint8_t>>> l_headers;
        for (const SentMessage& r_sent : m_messages.Take()) {
            l_headers.push_back({r_sent.m_nPlayer, {r_sent.m_nMajor, r_sent.m_nMinor}});
        }
        return l_headers;
    }
    // No area object is made under this id. It is a shared value that puts creatures in the same
    // place by number.
    static constexpr uint32_t kAreaId = 0x1234;
};

TEST_F(WorldWiringTest, AReturningCharacterTakesItsRecordsIdKeepsItsAILevelAndGetsItsItemsAndEffectsBack)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_nCurrentHitPoints = 10;
    l_pCreature->m_nBaseMaxHitPoints = 10;
    CQDSPlayer* l_pPlayer = AddPlayer(1, l_pCreature);
    // Level 2 is set before the id changes, so the later check shows that the creature was
    // registered again under its new id without losing its level.
    m_pMaster->AddObject(l_pCreature, 2);
    CQDSItem* l_pWorn = NewItem(kCloak);
    CQDSItem* l_pCarried = NewItem(kTrinket);
    // The slot is filled directly with the item's id, without the equip path, so the possessor has
    // to be set by hand below. Slot 6 matches the cloak's EquipableSlots of 0x40, which is bit 6.
    l_pCreature->m_pEquippedItems->m_aSlots[6] = l_pWorn->m_idSelf;
    ASSERT_EQ(l_pCreature->m_pItemRepository->AddItem(l_pCarried, 255, 255, 0), 1);
    // Both items start with a possessor that is neither the old nor the expected id, so the checks
    // pass only if the restore rewrites worn and carried items alike.
    l_pWorn->m_oidPossessor = 0x4711;
    l_pCarried->m_oidPossessor = 0x4711;

    // The record of the character as the world knew it, under an id that nobody holds now; of
    // its two effects (preset looks 1 and 2) the second is one that loading leaves off.
    auto* l_pTurd = new CQDSPlayerTurd(QD_OBJECT_INVALID);
    l_pTurd->m_oidPlayer = l_pCreature->m_idSelf + 0x100;
    for (int32_t l_bSkip : {0, 1}) {
        auto* l_pEffect = new CGameEffect(1);
        l_pEffect->m_nType = 69;
        l_pEffect->SetDurationType(CGameEffect::DURATION_PERMANENT);
        l_pEffect->SetNumIntegers(CGameEffect::kDefaultIntegers);
        // The look follows the flag: the effect that is kept gets 1, the one skipped on load gets
        // 2. The final check tells them apart by this number.
        l_pEffect->SetInteger(0, 1 + l_bSkip);
        l_pEffect->m_bSkipOnLoad = l_bSkip;
        l_pTurd->m_lstEffects.Add(l_pEffect);
    }
    EXPECT_FALSE(l_pTurd->IsEffectSkippedOnLoad(0));
    EXPECT_TRUE(l_pTurd->IsEffectSkippedOnLoad(1));
    // Index 2 lies past the two effects of the record, and the answer there is false rather than a
    // failure.
    EXPECT_FALSE(l_pTurd->IsEffectSkippedOnLoad(2));

    // The id is copied out first, so the checks do not read the record after it has been handed
    // over.
    const uint32_t l_oidReturning = l_pTurd->m_oidPlayer;
    l_pPlayer->RestoreFromTurd(l_pTurd);
    EXPECT_EQ(l_pCreature->m_idSelf, l_oidReturning);
    EXPECT_EQ(l_pPlayer->GetGameObjectId(), l_oidReturning);
    EXPECT_EQ(l_pCreature->m_nAILevel, 2) << "back in the AI master at its level";
    EXPECT_EQ(l_pWorn->m_oidPossessor, l_oidReturning);
    EXPECT_EQ(l_pCarried->m_oidPossessor, l_oidReturning);
    // Other effects on the creature are passed over by type. The list must be exactly {1}: a 2
    // would mean the skipped effect came back, and {1, 1} that the kept one was applied twice.
    std::vector<int32_t> l_restored;
    for (int32_t i = 0; i < l_pCreature->m_lstEffects.num; ++i) {
        if (l_pCreature->m_lstEffects[i]->m_nType == 69) {
            l_restored.push_back(l_pCreature->m_lstEffects[i]->GetInteger(0));
        }
    }
    EXPECT_EQ(l_restored, std::vector<int32_t>{1});
}

TEST_F(WorldWiringTest, AGameMastersCreatureIsMarkedCommandableWithItsFeatsAndEffect)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_bCommandable = 0;
    l_pCreature->m_nCurrentHitPoints = 7;
    // Taken before the preparation, because the feats or the effect may raise the maximum. If it
    // rose by 4, the current hit points would have to go from 7 to 11.
    const int32_t l_nMaxBefore = l_pCreature->GetMaxHitPoints(1);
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
        // The four conditions must hold for one and the same effect, and the or keeps a match once
        // found, whatever effects follow it in the list.
        l_bEffect = l_bEffect || (l_pEffect->m_nType == 69 && l_pEffect->GetDurationType() == 4 &&
                                  l_pEffect->m_oidCreator == l_pCreature->m_idSelf && l_pEffect->GetInteger(0) == 2);
    }
    EXPECT_TRUE(l_bEffect);
    // The hit points follow a raised maximum.
    EXPECT_EQ(l_pCreature->GetCurrentHitPoints(1), 7 + (l_pCreature->GetMaxHitPoints(1) - l_nMaxBefore));
}

TEST_F(WorldWiringTest, AGameMastersCreatureThatComesBackJumpsToItsPlace)
{
    CQDSCreature* l_pCreature = NewCreature();
    const float l_vPoint[3] = {3.0f, 4.0f, 0.5f};
    AddJumpToPointAction(l_pCreature, l_vPoint, kAreaId);
    CTavLinkedList<CQDSActionNode>& r_queue = l_pCreature->GetActionQueue();
    // The assertion ends the test on an empty queue, before the head position is used. The action
    // is only queued here, never run, so the creature's own position is not checked.
    ASSERT_EQ(r_queue.Count(), 1);
    CQDSActionNode* l_pNode = r_queue.GetAtPos(r_queue.GetHeadPos());
    EXPECT_EQ(l_pNode->m_nActionId, 5u);
    EXPECT_FLOAT_EQ(l_pNode->GetFloat(0), 3.0f);
    EXPECT_FLOAT_EQ(l_pNode->GetFloat(1), 4.0f);
    EXPECT_FLOAT_EQ(l_pNode->GetFloat(2), 0.5f);
    EXPECT_EQ(l_pNode->GetObjectId(3), kAreaId);
    EXPECT_EQ(l_pNode->GetInteger(4), 0);
}

TEST_F(WorldWiringTest, AZoneAnEffectMakesIsListedAmongItsCreatorsTargets)
{
    auto l_pArea = std::make_unique<CQDSArea>(CResRef("wire"), 0, QD_OBJECT_INVALID);
    CQDSCreature* l_pCreator = NewCreature();
    // Each call makes a fresh permanent effect at the same point and hands it over to the area.
    // Just the creator and the subtype differ between calls, so they alone decide whether the zone
    // is listed.
    const auto Zone = [&](uint32_t a_oidCreator, uint16_t a_nKind) {
        auto* l_pEffect = new CGameEffect(1);  // the area takes it
        l_pEffect->m_nType = 31;
        l_pEffect->m_nSubType = a_nKind;
        l_pEffect->SetDurationType(CGameEffect::DURATION_PERMANENT);
        l_pEffect->SetCreator(a_oidCreator);
        l_pEffect->SetNumIntegers(1);
        l_pEffect->SetInteger(0, 0);
        l_pArea->ApplyEffectAtLocation(l_pEffect, 5.0f, 5.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    };
    Zone(l_pCreator->m_idSelf, CGameEffect::SUBTYPE_MAGICAL);
    ASSERT_EQ(l_pCreator->m_lstEffectTargets.num, 1);
    // The creator's list holds object ids, not pointers, so the zone is looked up through the
    // application.
    CQDSAreaOfEffectObject* l_pZone = m_app.GetAreaOfEffectObjectById(l_pCreator->m_lstEffectTargets[0]);
    ASSERT_NE(l_pZone, nullptr);
    EXPECT_EQ(l_pZone->GetArea(), l_pArea.get());
    // Neither an extraordinary zone nor one without a creator is the creator's to end.
    Zone(l_pCreator->m_idSelf, CGameEffect::SUBTYPE_EXTRAORDINARY);
    Zone(QD_OBJECT_INVALID, CGameEffect::SUBTYPE_MAGICAL);
    EXPECT_EQ(l_pCreator->m_lstEffectTargets.num, 1);
    // The queue is emptied while the area still exists. TearDown clears it too, but runs after the
    // area has been destroyed at the end of this body.
    m_pMaster->ClearEventQueue();
}

TEST_F(WorldWiringTest, ACreaturePossessedByAGameMasterReactsToNobody)
{
    CQDSFactionManager l_factions;
    l_factions.CreateDefaultFactions();
    m_app.GetInternal()->m_pFactionManager = &l_factions;
    CQDSCreature* l_pCreature = Standing(0.0f, 0.0f);
    CQDSCreature* l_pHostile = Standing(1.0f, 0.0f);
    l_pCreature->m_pStats->m_bIsPC = 0;
    l_pHostile->m_pStats->m_bIsPC = 0;
    l_factions.GetFaction(1)->AddMember(l_pHostile->m_idSelf, 1);
    l_factions.GetFaction(2)->AddMember(l_pCreature->m_idSelf, 1);
    l_factions.SetReputation(1, 2, 0);
    // The pair and the reputation of 0 stay the same through the loop, so the associate type alone
    // makes the difference: types 0 and 1 give reaction 2, types 7 and 8 give 0.
    for (uint8_t l_nType : {0, 1, 7, 8}) {
        SCOPED_TRACE(static_cast<int>(l_nType));
        l_pCreature->m_nAssociateType = l_nType;
        EXPECT_EQ(l_pCreature->GetReactionType(l_pHostile->m_idSelf), l_nType == 7 || l_nType == 8 ? 0 : 2);
    }
    // The faction manager lives on the stack of this test. Its pointer must be taken back here, or
    // TearDown would delete the creatures while the server still held a dangling one.
    m_app.GetInternal()->m_pFactionManager = nullptr;
}

TEST_F(WorldWiringTest, ACreatureThatTurnsToALockLeavesItsCombatModeButKeepsStealth)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_nActivityFlags = CQDSCreature::ACTIVITY_STEALTH | 0x400;
    uint32_t l_oidNothing = QD_OBJECT_INVALID;
    CQDSActionNode l_node(39);
    l_node.SetParameter(0, CQDSActionNode::PARAM_OBJECT, &l_oidNothing);
    // The action fails for want of a target, yet the mode is gone afterwards: leaving it does not
    // depend on the lock being found.
    EXPECT_EQ(l_pCreature->RunLockObjectAction(&l_node), CQDSObject::ACTION_FAILED) << "nothing to lock";
    EXPECT_EQ(l_pCreature->GetActivity(CQDSCreature::ACTIVITY_COMBAT_MODES), 0);
    EXPECT_EQ(l_pCreature->GetActivity(CQDSCreature::ACTIVITY_STEALTH), 1);
}

TEST_F(WorldWiringTest, ADeadCreatureThatIsNotLootableLeavesItsLootInABag)
{
    // A real area is made here instead of using kAreaId, so the dead creature's area id leads to
    // an object.
    auto l_pArea = std::make_unique<CQDSArea>(CResRef("wire"), 0, QD_OBJECT_INVALID);
    CQDSCreature* l_pDead = NewCreature();
    l_pDead->m_oidArea = l_pArea->m_idSelf;
    l_pDead->m_bLootable = 0;
    CQDSItem* l_pLoot = NewItem(kTrinket);
    l_pLoot->m_bDropable = 1;
    ASSERT_EQ(l_pDead->m_pItemRepository->AddItem(l_pLoot, 255, 255, 0), 1);
    l_pLoot->m_oidPossessor = l_pDead->m_idSelf;

    l_pDead->CreateBodyBag();
    bool l_bBag = false;
    CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
    // The bag shows up as a queued event, which this test does not run. It therefore proves that
    // the bag was ordered, not what ends up inside it.
    for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
        l_bBag = l_bBag || r_queue.GetAtPos(l_pos)->m_nEventId == QD_AI_EVENT_BODY_BAG;
    }
    EXPECT_TRUE(l_bBag);
    m_pMaster->ClearEventQueue();
}

TEST_F(WorldWiringTest, ItemAndConversationMessagesLeaveThroughTheMessageObjectOnly)
{
    CQDSCreature* l_pHolder = NewCreature();
    AddPlayer(6, l_pHolder);
    // An arrow that merges into the holder's stack elsewhere in the grid: the item message of the
    // object major (5.7) and the feedback that it stacked (18.11).
    CQDSItem* l_pStack = NewItem(qdv::test::kArrow);
    // With 10 arrows against a limit of 99 the stack has room, so the second item can merge
    // although it is aimed at cell 4, 4 and the stack lies at 0, 0.
    l_pStack->m_nStackSize = 10;
    ASSERT_EQ(l_pHolder->m_pItemRepository->AddItem(l_pStack, 0, 0, 0), 1);
    l_pStack->m_oidPossessor = l_pHolder->m_idSelf;
    CQDSItem* l_pMore = NewItem(qdv::test::kArrow);
    // Kept before the merge, so that the pointer to the merged item need not be used afterwards.
    const uint32_t l_oidMore = l_pMore->m_idSelf;
    m_messages.Take();
    ASSERT_EQ(l_pHolder->m_pItemRepository->AddItem(l_pMore, 4, 4, 1), 1);
    const std::vector<SentMessage> l_stacked = m_messages.Of(QD_MAJOR_GAME_OBJ_UPDATE, 7);
    ASSERT_EQ(l_stacked.size(), 1u);
    EXPECT_EQ(l_stacked[0].m_nPlayer, 6);
    EXPECT_EQ(BodyReader(l_stacked[0]).ObjectId(), l_oidMore);

    // A conversation that cannot start: the numbered line 33 about the object.
    m_messages.Take();
    SendConversationEvent(6, 0x22, 33);
    const std::vector<SentMessage> l_refused = m_messages.Take();
    ASSERT_EQ(l_refused.size(), 1u);
    EXPECT_EQ(l_refused[0].m_nPlayer, 6);
    EXPECT_EQ(l_refused[0].m_nMajor, QD_MAJOR_CLIENT_SIDE_MESSAGE);
    EXPECT_EQ(l_refused[0].m_nMinor, 11);
    // The reader moves forward with each call, so the order matters: first the line number as a
    // word, then the object id.
    BodyReader l_body(l_refused[0]);
    EXPECT_EQ(l_body.Word(), 33);
    EXPECT_EQ(l_body.ObjectId(), 0x22u);

    // Without a message object nothing is sent, and nothing breaks.
    m_app.GetInternal()->m_pMessage = nullptr;
    SendConversationEvent(6, 0x22, 33);
    // The player is a real one found by its creature, so the silence comes from the missing
    // message object and not from a missing receiver.
    SendNumberedFeedback(m_app.GetPlayerByObjectId(l_pHolder->m_idSelf), 50, nullptr);
    m_app.GetInternal()->m_pMessage = &m_messages;
    // The log was drained by the last Take, so anything sent since then would show here.
    EXPECT_TRUE(m_messages.m_sent.empty());
}

TEST_F(WorldWiringTest, SpokenLinesReachTheHearersAsParticipantsOrListeners)
{
    struct Case {
        const char* m_pName;
        bool m_bOneLiner;
        int32_t m_bPrivate;
        std::vector<std::pair<int32_t, uint8_t>> m_expected;  // player, minor
    };
    const Case l_aCases[] = {
        {"conversation line", false, 0, {{1, 12}, {2, 11}}},
        {"private conversation line", false, 1, {{1, 12}}},
        {"one-liner", true, 0, {{1, 11}, {2, 11}}},
    };
    // The players stand 2, 15 and 30 units from the speaker. The first two hear the open lines and
    // the third gets nothing in any case.
    CQDSCreature* l_pSpeaker = Standing(10.0f, 10.0f);
    AddPlayer(1, Standing(12.0f, 10.0f));
    AddPlayer(2, Standing(10.0f, 25.0f));
    AddPlayer(3, Standing(10.0f, 40.0f));  // too far to hear
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        m_messages.Take();
        CTavLocString l_sText;
        l_sText.AddString(0, CTavString("Well met."));
        if (r_case.m_bOneLiner) {
            // A one-liner names no participants, so player 1 gets minor 11 like any other
            // listener, where a conversation line gives it 12.
            SendSpokenTalk(l_pSpeaker->m_idSelf, l_sText, CResRef(), 0);
        } else {
            CQDSDialogSpokenLine l_line;
            l_line.m_oidSpeaker = l_pSpeaker->m_idSelf;
            l_line.m_sText = l_sText;
            l_line.m_lstPlayerIds.push_back(1);
            // The flag doubles as the starter's id: 1 is also the id of player 1, and 0 names
            // nobody. With it set, player 2 is left out although it stands within hearing.
            l_line.m_nStarterId = r_case.m_bPrivate;
            SendDialogSpokenText(l_line);
        }
        std::vector<std::pair<int32_t, uint8_t>> l_sent;
        for (const auto& [l_nPlayer, l_header] : TakeHeaders()) {
            EXPECT_EQ(l_header.first, QD_MAJOR_CHAT);
            l_sent.emplace_back(l_nPlayer, l_header.second);
        }
        // The order in which players are served is not part of the test, so the pairs are sorted
        // by player to match the table.
        std::sort(l_sent.begin(), l_sent.end());
        EXPECT_EQ(l_sent, r_case.m_expected);
    }
}

TEST_F(WorldWiringTest, OpeningACorpsesBagShowsItsWeaponsToThePlayersWhoKnowIt)
{
    CQDSCreature* l_pCorpse = NewCreature();
    CQDSCreature* l_pLooter = NewCreature();
    l_pLooter->m_bPlayerCharacter = 1;
    CQDSPlayer* l_pKnows = AddPlayer(1, l_pLooter);
    AddPlayer(2, NewCreature());
    // This record in the player's list is what makes the player know the corpse. Player 2 gets
    // none, so a message to it would break the count of one below.
    auto* l_pRecord = new CQDSLastUpdateObject;  // the player owns it
    l_pRecord->m_nObjectId = l_pCorpse->m_idSelf;
    l_pKnows->m_lstLastUpdateObjects.AddTail(l_pRecord);
    // The corpse's bag, in no area, holding what can be taken.
    auto* l_pBag = new CQDSPlaceable(QD_OBJECT_INVALID);
    l_pBag->m_bHasInventory = 1;
    l_pBag->m_bUseable = 1;
    // This link leads from the bag to the corpse. The weapons message names the corpse, while the
    // player's container panel holds the bag's id.
    l_pBag->m_oidLootCreature = l_pCorpse->m_idSelf;
    CQDSItem* l_pLoot = NewItem(kTrinket);
    l_pLoot->m_bDropable = 1;
    ASSERT_EQ(l_pBag->AcquireItem(l_pLoot, QD_OBJECT_INVALID, 255, 255, 0), 1);
    m_messages.Take();

    uint32_t l_oidBag = l_pBag->m_idSelf;
    int32_t l_nZero = 0;
    CQDSActionNode l_node(40);
    l_node.SetParameter(0, CQDSActionNode::PARAM_OBJECT, &l_oidBag);
    l_node.SetParameter(1, CQDSActionNode::PARAM_INTEGER, &l_nZero);
    l_node.SetParameter(2, CQDSActionNode::PARAM_INTEGER, &l_nZero);
    l_pLooter->RunOpenInventoryAction(&l_node);
    const std::vector<SentMessage> l_weapons = m_messages.Of(QD_MAJOR_GAME_OBJ_UPDATE, 6);
    ASSERT_EQ(l_weapons.size(), 1u);
    EXPECT_EQ(l_weapons[0].m_nPlayer, 1);
    EXPECT_EQ(BodyReader(l_weapons[0]).ObjectId(), l_pCorpse->m_idSelf);
    EXPECT_EQ(l_pKnows->m_pInventoryState->m_pContainerPanel->m_nContainerId, l_oidBag);
    // Waiting events are dropped before the bag is deleted, so none is left that could refer to
    // it.
    m_pMaster->ClearEventQueue();
    delete l_pBag;
}

}  // namespace serverworldservices_wiring_test
