// A game master's group orders: whole lists act, short lists change nothing, and an ordinary
// player's group order is taken unread.
#include <memory>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "handlerfixture.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "servermessages/qdsinputfields.h"

namespace qdv::test {
namespace {

class GroupRequests : public HandlerTest {
protected:
    std::vector<uint8_t> GroupWalk(uint32_t a_nCount, const std::vector<uint32_t>& a_ids)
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
            r_message.WriteByte(0);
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

    EXPECT_EQ(Send(kAnn, GroupWalk(2, l_ids)), 1);
    EXPECT_EQ(l_pFirst->GetActionQueue().Count(), 0);

    EXPECT_EQ(Send(kMaster, GroupWalk(3, l_ids)), 0);
    EXPECT_EQ(Send(kMaster, GroupWalk(0xFFFFFFFFu, l_ids)), 0);
    EXPECT_EQ(l_pFirst->GetActionQueue().Count(), 0);
    EXPECT_EQ(l_pSecond->GetActionQueue().Count(), 0);

    const uint32_t l_oidControlled = Player(kMaster)->m_nGameObjectId;
    EXPECT_EQ(Send(kMaster, GroupWalk(2, l_ids)), 1);
    EXPECT_EQ(l_pFirst->GetActionQueue().Count(), 1);
    EXPECT_EQ(l_pSecond->GetActionQueue().Count(), 1);
    EXPECT_EQ(Player(kMaster)->m_nGameObjectId, l_oidControlled);
}

TEST_F(GroupRequests, GroupAttackSkipsWhatIsNoCreature)
{
    CQDSCreature* l_pFirst = MakeCreature();
    CQDSCreature* l_pTarget = MakeCreature();
    MakeCreature(kMaster);
    const uint32_t l_oidArea = m_pArea->m_idSelf;
    const auto l_attack = Request(QD_MAJOR_GROUP_INPUT, 2, [&](CQDSMessage& r_message) {
        r_message.WriteObjectId(l_pTarget->m_idSelf);
        r_message.WriteDword(2);
        r_message.WriteObjectId(l_oidArea);
        r_message.WriteObjectId(l_pFirst->m_idSelf);
        r_message.WriteBool(0);
    });
    EXPECT_EQ(Send(kMaster, l_attack), 1);
    EXPECT_GT(l_pFirst->GetActionQueue().Count(), 0);
    EXPECT_EQ(Send(kMaster, Request(QD_MAJOR_GROUP_INPUT, 99)), 0);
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
        CQDSItem* l_pPlaced = l_pItem;
        EXPECT_EQ(r_into.AddItem(l_pPlaced, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 0), 1);
        return l_pItem;
    };
    CQDSItem* l_pStack = Arrows(3, l_pControlled->m_idSelf, *l_pControlled->m_pItemRepository);
    CQDSItem* l_pOther = Arrows(4, l_pControlled->m_idSelf, *l_pControlled->m_pItemRepository);
    CQDSItem* l_pInChest = Arrows(2, l_chest.m_idSelf, *l_chest.m_pItemRepository);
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
    EXPECT_EQ(Merge(l_pOther->m_idSelf), 0);
    EXPECT_EQ(l_pStack->m_nStackSize, 7);
    EXPECT_EQ(Send(kMaster, Request(QD_MAJOR_GROUP_INPUT, 23, [&](CQDSMessage& r_message) {
                  r_message.WriteObjectId(l_pStack->m_idSelf);
                  r_message.WriteWord(5);
              })),
              0);
    EXPECT_EQ(l_pStack->m_nStackSize, 2);
    EXPECT_EQ(l_pControlled->m_pItemRepository->GetItemCount(), 2);
    Player(kMaster)->m_pInventoryState->m_pContainerPanel->m_nContainerId = QD_OBJECT_INVALID;
    g_pRules = nullptr;
}

}  // namespace
}  // namespace qdv::test
