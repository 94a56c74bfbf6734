// A game master's group orders: whole lists act, short lists change nothing, and an ordinary
// player's group order is taken unread.
#include <memory>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "handlerfixture.h"
#include "inputfixture.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "servermessages/qdsinputfields.h"

namespace qdv::test {
namespace {

// Drives group orders through the message handler as a game master and checks the effect on action
// queues, item stacks and replies. One fixture builds walk orders whose stated count may differ
// from the ids written. The other hands the input fixture's creature to a game master and turns
// ordinary input orders into group orders. The tests look at the creatures themselves after each
// send, because the handler's result alone does not tell whether an order was carried out.
class GroupRequests : public HandlerTest {
protected:
    // The count is written as given and never compared with the size of a_ids, which lets a test
    // claim more ids than the message holds.
    std::vector<uint8_t> GroupWalk(uint32_t a_nCount, const std::vector<uint32_t>& a_ids, uint8_t a_nStartByte = 0)
    {
        const uint32_t l_oidArea = m_pArea->m_idSelf;
        return Request(QD_MAJOR_GROUP_INPUT, 1, [=](CQDSMessage& r_message) {
            r_message.WriteObjectId(l_oidArea);
            r_message.WriteFloat(20.0f);
            r_message.WriteFloat(14.0f);
            r_message.WriteFloat(0.0f);
            r_message.WriteByte(3);
            r_message.WriteBool(0);
            r_message.WriteBool(0);
            r_message.WriteByte(a_nStartByte);
            r_message.WriteObjectId(QD_OBJECT_INVALID);
            r_message.WriteDword(a_nCount);
            for (uint32_t l_oid : a_ids) {
                r_message.WriteObjectId(l_oid);
            }
        });
    }
};

TEST_F(GroupRequests, OnlyGameMastersGiveGroupOrdersAndShortListsMoveNobody)
{
    CQDSCreature* l_pFirst = MakeCreature();
    CQDSCreature* l_pSecond = MakeCreature();
    MakeCreature(kMaster);
    const std::vector<uint32_t> l_ids = {l_pFirst->m_idSelf, l_pSecond->m_idSelf};

    // The result 1 says only that the message was accepted. The empty queue is what shows that an
    // ordinary player's order moved nobody.
    EXPECT_EQ(Send(kAnn, GroupWalk(2, l_ids)), 1);
    EXPECT_EQ(l_pFirst->GetActionQueue().Count(), 0);

    // Three ids are claimed and two are present. Both queues must stay empty, so the two readable
    // ids may not be acted on before the whole list has been read.
    EXPECT_EQ(Send(kMaster, GroupWalk(3, l_ids)), 0);
    // The largest count a dword holds: adding one to it gives 0 in 32 bits, so a bounds check must
    // not do arithmetic that can wrap on this number.
    EXPECT_EQ(Send(kMaster, GroupWalk(0xFFFFFFFFu, l_ids)), 0);
    EXPECT_EQ(l_pFirst->GetActionQueue().Count(), 0);
    EXPECT_EQ(l_pSecond->GetActionQueue().Count(), 0);

    // The order moves creatures other than the one the game master controls. The controlled id is
    // noted before and compared after, since a group order must leave control where it was.
    const uint32_t l_oidControlled = Player(kMaster)->m_nGameObjectId;
    EXPECT_EQ(Send(kMaster, GroupWalk(2, l_ids)), 1);
    EXPECT_EQ(l_pFirst->GetActionQueue().Count(), 1);
    EXPECT_EQ(l_pSecond->GetActionQueue().Count(), 1);
    EXPECT_EQ(Player(kMaster)->m_nGameObjectId, l_oidControlled);

    // The byte that marks a player's own walk means nothing in a group walk.
    l_pFirst->ClearAllActions();
    EXPECT_EQ(Send(kMaster, GroupWalk(1, {l_pFirst->m_idSelf}, 1)), 1);
    ASSERT_EQ(l_pFirst->GetActionQueue().Count(), 1);
    CQDSActionNode* l_pMove = l_pFirst->GetActionQueue().GetAtPos(l_pFirst->GetActionQueue().GetHeadPos());
    // Integer 5 of the move action holds flag bits. Only the player path bit is tested, so other
    // bits may be set without failing the test.
    EXPECT_EQ(l_pMove->GetInteger(5) & CQDSCreature::MOVE_PLAYER_PATH, 0);
}

TEST_F(GroupRequests, GroupAttackSkipsWhatIsNoCreature)
{
    // A monster of the hostile faction, which the first creature hates: a player's character
    // attacks no friend.
    Server().m_pFactionManager->CreateDefaultFactions();
    CQDSCreature* l_pFirst = MakeCreature();
    l_pFirst->m_pReputation = std::make_unique<CTavArrayList<int32_t>>();
    l_pFirst->m_pReputation->Add(0);
    CQDSCreature* l_pTarget = MakeCreature();
    l_pTarget->m_pStats->m_bIsPC = 0;
    l_pTarget->m_pStats->m_nFactionId = 1;
    MakeCreature(kMaster);
    const uint32_t l_oidArea = m_pArea->m_idSelf;
    const auto l_attack = Request(QD_MAJOR_GROUP_INPUT, 2, [&](CQDSMessage& r_message) {
        r_message.WriteObjectId(l_pTarget->m_idSelf);
        // The list of two begins with the area, which is no creature. The attacker comes second,
        // so its filled queue proves that the loop skips a wrong id and goes on instead of
        // stopping there.
        r_message.WriteDword(2);
        r_message.WriteObjectId(l_oidArea);
        r_message.WriteObjectId(l_pFirst->m_idSelf);
        r_message.WriteBool(0);
    });
    EXPECT_EQ(Send(kMaster, l_attack), 1);
    EXPECT_GT(l_pFirst->GetActionQueue().Count(), 0);
    EXPECT_EQ(Send(kMaster, Request(QD_MAJOR_GROUP_INPUT, 99)), 0);
}

// The game master's controlled creature: the Input orders, with the differences of a game
// master's hand.
class GroupControlledTest : public InputTest {
protected:
    static constexpr int32_t kGameMaster = 3;
    GroupControlledTest()
    {
        // Admit has to come first, because Master() looks the client up by its id. The creature
        // then passes from the player to the game master, and the player is left without an object
        // so that the two do not share it.
        m_server.Admit(kGameMaster, "Gm", false, true, false);
        Master()->m_nGameObjectId = Creature().m_idSelf;
        Player()->m_nGameObjectId = QD_OBJECT_INVALID;
        m_pDoor = AddObject(QD_OBJECT_TYPE_DOOR, 12.0f, 10.0f);
        m_pPlaceable = AddObject(QD_OBJECT_TYPE_PLACEABLE, 11.0f, 12.0f);
        m_pHostile = AddObject(QD_OBJECT_TYPE_PLACEABLE, 8.0f, 12.0f, kHostileFaction);
    }
    CQDSPlayer* Master() { return m_server.App().GetClientObject(kGameMaster, 1)->AsPlayer(); }
    int SendGroup(uint8_t a_nMinor, const std::function<void(CQDSMessage&)>& a_write)
    {
        std::vector<uint8_t> l_message = Order(a_nMinor, a_write);
        // Byte 1 is the place of the major number. Overwriting it keeps the minor and the fields
        // as the input order has them, so the same body reaches the group handler.
        l_message[1] = QD_MAJOR_GROUP_INPUT;
        return m_server.Message().HandleClientMessage(kGameMaster, l_message.data(),
                                                      static_cast<uint32_t>(l_message.size()));
    }
    CQDSObject* m_pDoor = nullptr;
    CQDSObject* m_pPlaceable = nullptr;
    CQDSObject* m_pHostile = nullptr;
};

TEST_F(GroupControlledTest, TheControlledCreatureObeysWithAGameMastersDifferences)
{
    using Writer = std::function<void(CQDSMessage&)>;
    // The returned writer runs after this call has ended, so it must capture its parameters by
    // value. With a_bKind false only the id is written, which is the whole body of the talk and
    // lock orders.
    const auto l_target = [](uint32_t a_oidTarget, uint16_t a_nKind, bool a_bKind) -> Writer {
        return [=](CQDSMessage& r_message) {
            r_message.WriteObjectId(a_oidTarget);
            if (a_bKind) {
                r_message.WriteWord(a_nKind);
            }
        };
    };
    struct Case {
        const char* name;
        uint8_t minor;
        Writer fields;
        int result;
        std::vector<uint32_t> queued;
    };
    const Case l_cases[] = {
        {"OpenADoor", QD_INPUT_OPEN_CLOSE, l_target(m_pDoor->m_idSelf, 21, true), 1, {20}},
        {"CloseAPlaceable", QD_INPUT_OPEN_CLOSE, l_target(m_pPlaceable->m_idSelf, 3, true), 1, {21}},
        {"TalkEvenToAnEnemy", QD_INPUT_TALK, l_target(m_pHostile->m_idSelf, 0, false), 1, {24}},
        {"UseAPlaceableWithOneBit", QD_INPUT_USE_PLACEABLE,
         [this](CQDSMessage& r) {
             r.WriteObjectId(m_pPlaceable->m_idSelf);
             r.WriteBool(1);
         },
         1, {40}},
        {"UseAPlaceableWithTheInputBits", QD_INPUT_USE_PLACEABLE,
         [this](CQDSMessage& r) {
             // The group form of this order is an id and one bit, as in the case above. The
             // additional bit and byte do not belong to it, so the order is refused and nothing is
             // queued.
             r.WriteObjectId(m_pPlaceable->m_idSelf);
             r.WriteBool(1);
             r.WriteBool(1);
             r.WriteByte(1);
         },
         0, {}},
        {"FollowModeIsOnlyTheMode", QD_INPUT_MODE, [](CQDSMessage& r) { r.WriteByte(5); }, 0, {}},
        {"FollowModeWithAnId", QD_INPUT_MODE,
         [this](CQDSMessage& r) {
             r.WriteByte(5);
             r.WriteObjectId(m_pPlaceable->m_idSelf);
         },
         0, {}},
        {"LockAsInput", QD_INPUT_LOCK, l_target(m_pPlaceable->m_idSelf, 0, false), 1, {39}},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        // QueuedIds lists the whole queue, so an action left over from the case before would
        // appear in this case's list and fail it.
        Creature().ClearAllActions();
        EXPECT_EQ(SendGroup(l_case.minor, l_case.fields), l_case.result);
        EXPECT_EQ(QueuedIds(), l_case.queued);
    }
    // A game master's hand opens and closes with the flag 0, and the use of a placeable posts no
    // used event but marks the game master's container panel.
    Creature().ClearAllActions();
    ASSERT_EQ(SendGroup(QD_INPUT_OPEN_CLOSE, l_target(m_pDoor->m_idSelf, 21, true)), 1);
    EXPECT_EQ(Queued(0)->GetInteger(1), 0);
    // The placeable was used in the table above, and its lasting effects are read here. The panel
    // flag is checked for both clients, as the mark must go to the one who gave the order and not
    // to the player who had the creature before.
    EXPECT_TRUE(ScriptEventsTo(m_pPlaceable->m_idSelf).empty());
    EXPECT_EQ(Master()->m_pInventoryState->m_pContainerPanel->m_bOpenedPanel, 1);
    EXPECT_EQ(Player()->m_pInventoryState->m_pContainerPanel->m_bOpenedPanel, 0);

    // A controlled creature that cannot be commanded is told it cannot rest.
    m_message.sent.clear();
    Creature().ClearAllActions();
    Creature().m_bCommandable = 0;
    EXPECT_EQ(SendGroup(QD_INPUT_REST, [](CQDSMessage&) {}), 0);
    // Exactly one feedback may be there, addressed to the game master's client. The sent list was
    // emptied just before, so replies to the table's orders do not count.
    EXPECT_EQ(m_message.Feedback(), (std::vector<std::pair<int32_t, uint16_t>>{{kGameMaster, 213}}));
    EXPECT_EQ(SendGroup(QD_INPUT_TALK, l_target(m_pPlaceable->m_idSelf, 0, false)), 0);
    EXPECT_TRUE(QueuedIds().empty());
}

// The controlled creature merges and splits its own stacks by id; the chest its game master's
// container panel shows takes no part.
TEST_F(GroupRequests, GroupMergeAndSplitTakeTheControlledCreaturesItemsById)
{
    CQDRules l_rules;
    l_rules.m_pBaseItemArray = std::make_unique<CQDBaseItemArray>();
    l_rules.m_pBaseItemArray->m_pBaseItems = std::make_unique<CQDBaseItem[]>(1);
    l_rules.m_pBaseItemArray->m_nNumBaseItems = 1;
    l_rules.m_pBaseItemArray->m_pBaseItems[0].m_nStackSize = 10;
    l_rules.m_pBaseItemArray->m_pBaseItems[0].m_nInvSlotWidth = 1;
    l_rules.m_pBaseItemArray->m_pBaseItems[0].m_nInvSlotHeight = 1;
    // The global points to a local object, so it must be set back to null before this function
    // ends. An ASSERT in between would return early on failure and leave the pointer dangling; the
    // checks here are therefore EXPECTs.
    g_pRules = &l_rules;
    CQDSCreature* l_pControlled = MakeCreature(kMaster);
    CQDSPlaceable l_chest;
    if (l_chest.m_pItemRepository == nullptr) {
        l_chest.m_pItemRepository = std::make_unique<CQDSItemRepository>(l_chest.m_idSelf, 4, 4, 16, 0);
    }
    // The repositories own what they hold.
    const auto Arrows = [](int32_t a_nCount, uint32_t a_oidHolder, CQDSItemRepository& r_into) {
        CQDSItem* l_pItem = new CQDSItem();
        l_pItem->m_nBaseItem = 0;
        l_pItem->m_nStackSize = a_nCount;
        l_pItem->m_bIdentified = 1;
        l_pItem->m_oidPossessor = a_oidHolder;
        // AddItem is given a second pointer, so l_pItem still names the new item whatever the call
        // does to its argument.
        CQDSItem* l_pPlaced = l_pItem;
        EXPECT_EQ(r_into.AddItem(l_pPlaced, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 0), 1);
        return l_pItem;
    };
    CQDSItem* l_pStack = Arrows(3, l_pControlled->m_idSelf, *l_pControlled->m_pItemRepository);
    CQDSItem* l_pOther = Arrows(4, l_pControlled->m_idSelf, *l_pControlled->m_pItemRepository);
    CQDSItem* l_pInChest = Arrows(2, l_chest.m_idSelf, *l_chest.m_pItemRepository);
    // The panel shows the chest while the merges run. Without this the refusal of the chest's
    // stack would not show that an open container is left out.
    Player(kMaster)->m_pInventoryState->m_pContainerPanel->m_nContainerId = l_chest.m_idSelf;
    const auto Merge = [&](uint32_t a_oidItem) {
        return Send(kMaster, Request(QD_MAJOR_GROUP_INPUT, 22, [&](CQDSMessage& r_message) {
                        r_message.WriteObjectId(l_pStack->m_idSelf);
                        r_message.WriteObjectId(a_oidItem);
                    }));
    };
    EXPECT_EQ(Merge(l_pInChest->m_idSelf), 0);
    EXPECT_EQ(l_pStack->m_nStackSize, 3);
    EXPECT_EQ(l_pInChest->m_oidPossessor, l_chest.m_idSelf);
    // A merge that works returns 0 just like the refused one, so the stack sizes have to tell them
    // apart: 3 + 4 = 7, within the limit of 10.
    EXPECT_EQ(Merge(l_pOther->m_idSelf), 0);
    EXPECT_EQ(l_pStack->m_nStackSize, 7);
    EXPECT_EQ(Send(kMaster, Request(QD_MAJOR_GROUP_INPUT, 23, [&](CQDSMessage& r_message) {
                  r_message.WriteObjectId(l_pStack->m_idSelf);
                  r_message.WriteWord(5);
              })),
              0);
    EXPECT_EQ(l_pStack->m_nStackSize, 2);
    // The merge used up the second stack, leaving one item. Splitting 5 off the 7 leaves 2 and
    // makes a new item, so the count is two again.
    EXPECT_EQ(l_pControlled->m_pItemRepository->GetItemCount(), 2);
    // The chest is a local and dies with this function, while the player lives on in the fixture,
    // so the panel must not keep the chest's id.
    Player(kMaster)->m_pInventoryState->m_pContainerPanel->m_nContainerId = QD_OBJECT_INVALID;
    g_pRules = nullptr;
}

}  // namespace
}  // namespace qdv::test
