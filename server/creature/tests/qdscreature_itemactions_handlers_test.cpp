// The item handlers on a tile area: a creature walks to an item, picks it up, equips it and drops
// it again with the player's inventory replies; cursed items stay; gold goes to the picker; using
// an item charges it by its property's uses.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actionfixture.h"
#include "gamerules/qdfeedbackmessage.h"
#include "qdscreature_itemactions_baseitems.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdseventrecords.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"
#include "serverstats/qdscombatround.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdplayoptions.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessagemajors.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/twoda.h"

namespace qdv::test {
namespace qdscreature_itemactions_handlers_test {

// Puts one player-run creature on an area and drives its item actions in two ways. Most tests
// queue work through the Add...Actions methods and let RunUntilIdle pass the world time. The
// use-item tests call HandleUseItemAction on the queued node themselves, so they can check the
// returned status and the state between calls. Outcomes are read from the item and its holder,
// from the messages recorded for the player and from the master's event queue.
class ItemHandlerTest : public ActionTest {
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        // The base set-up has to come first, because this call and the spell table below both
        // write through g_pRules. It replaces the whole base item array, so a test that needs a
        // different row has to change it after this point.
        FillTestBaseItems();
        // Cast-spell property subtype 0 casts spell 3 at caster level 7.
        const char* l_pSpells = "\n\n   Label  SpellIndex  CasterLvl\n0  Light  3  7\n";
        // The table has row 0 only. CarriedWand and the charge test never set a property subtype,
        // so they rely on a new CQDItemProperty having subtype 0, which leads to this row: spell 3
        // at caster level 7.
        g_pRules->GetTwoDimArrays()->m_pIPRP_Spells = std::make_unique<C2DA>();
        ASSERT_EQ(g_pRules->GetTwoDimArrays()->m_pIPRP_Spells->Load2DArrayFromText(
                      l_pSpells, static_cast<uint32_t>(std::strlen(l_pSpells))),
                  1);
        m_pHero = AddCreature(5.0f, 5.0f);
        m_pHero->m_nCreatureSize = 3;
        m_pHero->m_bPlayerCharacter = 1;
        m_pPlayer = AddPlayer(m_pHero);
    }

    // Runs the creature's updates until its queue is empty (at most a minute of world time).
    void RunUntilIdle(CQDSCreature* a_pCreature)
    {
        // The bound is 600 updates of 100 ms, or 60000 ms, and keeps a stuck action from hanging
        // the test. An empty queue does not mean success, since a refused action leaves it too.
        // Callers therefore still have to check what became of the item.
        for (int i = 0; i < 600 && a_pCreature->GetActionQueue().GetHeadPos() != nullptr; ++i) {
            Update(a_pCreature, 100);
        }
        EXPECT_TRUE(a_pCreature->GetActionQueue().GetHeadPos() == nullptr);
    }

    CQDSItem* OnGround(uint32_t a_oidItem, int32_t a_nBaseItem, float a_fX, float a_fY)
    {
        CQDSItem* l_pItem = NewItem(a_oidItem, a_nBaseItem, QD_OBJECT_INVALID);
        // This is EXPECT and not ASSERT because gtest's fatal assertions need a function that
        // returns void. If placing the item fails, the failure is recorded and the test carries on
        // with the item anyway.
        EXPECT_EQ(l_pItem->AddToArea(m_pArea.get(), a_fX, a_fY, 0.0f, 0), 1);
        return l_pItem;
    }

    CQDSItem* Carried(CQDSCreature* a_pCreature, uint32_t a_oidItem, int32_t a_nBaseItem)
    {
        CQDSItem* l_pItem = NewItem(a_oidItem, a_nBaseItem, a_pCreature->m_idSelf);
        // AddItem gets a second pointer, so the helper returns the item it made, whatever the call
        // does to its argument.
        CQDSItem* l_pPlaced = l_pItem;
        EXPECT_EQ(a_pCreature->m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell,
                                                           CQDSItemRepository::kAnyCell, 0),
                  1);
        return l_pItem;
    }

    // The inventory answers the player was sent: minor and item.
    std::vector<std::pair<int, uint32_t>> Replies()
    {
        // The list covers the whole test so far and is not emptied by a call, so a later check has
        // to name the earlier answers as well. The tests below show minor 5 for a pick-up, 1 for
        // an equip, 3 for a drop, 4 for a refused drop and 9 for a move within or between grids.
        std::vector<std::pair<int, uint32_t>> l_replies;
        for (const InventoryReply& r_reply : InventoryReplies()) {
            l_replies.emplace_back(r_reply.m_nMinor, r_reply.m_oidItem);
        }
        return l_replies;
    }
    // The feedback ids the player was sent.
    std::vector<int32_t> FeedbackIds() { return m_messages.FeedbackIds(static_cast<int32_t>(m_pPlayer->m_nPlayerId)); }
    // The spells whose impact the hero's casts queued (AI event 8 from the hero), in order.
    std::vector<int32_t> Impacts()
    {
        std::vector<int32_t> l_spells;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            // The event id is checked before the event data is cast to the spell record. Events
            // are only read here and stay queued, so a second call would return the same spells
            // again. Casts by other creatures are left out, which is why the potion test walks the
            // queue itself.
            if (l_pEvent->m_nEventId == QD_AI_EVENT_SPELL && l_pEvent->m_oidCaller == m_pHero->m_idSelf) {
                l_spells.push_back(static_cast<CQDSSpellScriptData*>(l_pEvent->m_pEventData)->m_nSpellId);
            }
        }
        return l_spells;
    }
    // The inventory pages the player's panel was turned to (major 13, minor 2).
    std::vector<int> Pages()
    {
        // Pages count from 0 and pile up over the test, so turning to the second page and back
        // gives {1, 0}.
        std::vector<int> l_pages;
        for (const SentMessage& r_sent : m_messages.Of(QD_MAJOR_GUI_INVENTORY, 2)) {
            l_pages.push_back(r_sent.Reader().Byte());
        }
        return l_pages;
    }

    // An item of the base item carried by the creature, with one cast-spell property (subtype 0,
    // unlimited uses).
    CQDSItem* CarriedWand(CQDSCreature* a_pCreature, uint32_t a_oidItem, int32_t a_nBaseItem)
    {
        CQDSItem* l_pItem = Carried(a_pCreature, a_oidItem, a_nBaseItem);
        CQDItemProperty l_property;
        l_property.m_nPropertyName = CQDSItem::kPropertyCastSpell;
        // Cost value 13 is the unlimited kind in the charge table at the end: a use leaves stack,
        // charges and property as they were. Tests can therefore call the handler on such an item
        // without it being used up.
        l_property.m_nCostValue = 13;
        l_property.m_nUsesPerDay = 255;
        l_property.m_bUseable = 1;
        l_pItem->AddActiveProperty(l_property);
        return l_pItem;
    }

    // A use-item node (no start time) at the head of the creature's queue.
    CQDSActionNode* QueueUse(CQDSCreature* a_pCreature, uint32_t a_oidItem, int32_t a_nSubIndex,
                             uint32_t a_oidTarget = QD_OBJECT_INVALID)
    {
        int32_t l_nZero = 0;
        float l_vPoint[3] = {7.0f, 6.0f, 0.0f};
        // Parameters are read by position: 0 is the item, 2 the sub-index, 3 the target, 4 to 6
        // the target point and 8 the start time. The last is passed as zero, and the handler's
        // first call writes the world time there, as the charge test checks with GetInteger(8).
        a_pCreature->AddAction(46, 0xFFFF,
                               {{CQDSActionNode::PARAM_OBJECT, &a_oidItem},
                                {CQDSActionNode::PARAM_INTEGER, &l_nZero},
                                {CQDSActionNode::PARAM_INTEGER, &a_nSubIndex},
                                {CQDSActionNode::PARAM_OBJECT, &a_oidTarget},
                                {CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]},
                                {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
                                {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]},
                                {CQDSActionNode::PARAM_INTEGER, &l_nZero},
                                {CQDSActionNode::PARAM_INTEGER, &l_nZero}});
        CTavLinkedList<CQDSActionNode>& r_queue = a_pCreature->GetActionQueue();
        // The head is the new node only if the queue was empty before. A direct call of the
        // handler does not go through the queue's own processing, so tests that queue another use
        // for the same creature call ClearAllActions first.
        return r_queue.GetAtPos(r_queue.GetHeadPos());
    }

    CQDSCreature* m_pHero = nullptr;
    CQDSPlayer* m_pPlayer = nullptr;
};

// The sword lies 7 units along x from the hero, so the pick-up has to include a walk. The hero
// stops within reach and not on the spot, hence the tolerance of 1.2 in the position check.
TEST_F(ItemHandlerTest, CreatureWalksToAnItemPicksItUpEquipsItAndDropsItAgain)
{
    CQDSItem* l_pSword = OnGround(0x900, 30, 12.0f, 5.0f);
    ASSERT_EQ(m_pHero->AddPickUpItemActions(0x900, QD_OBJECT_INVALID, 255, 255), 1);
    RunUntilIdle(m_pHero);
    EXPECT_EQ(l_pSword->m_oidPossessor, m_pHero->m_idSelf);
    EXPECT_EQ(l_pSword->GetArea(), nullptr);
    EXPECT_EQ(m_pHero->m_pItemRepository->ContainsItem(l_pSword), 1);
    EXPECT_LT(std::abs(m_pHero->m_vPosition[0] - 12.0f), 1.2f);

    // Slot 0x10 is one of the bits of the table's equipable slots, 0x1C030 = 0x10 + 0x20 + 0x4000
    // + 0x8000 + 0x10000, so base item 30 needs no change to be equipped there.
    ASSERT_EQ(m_pHero->AddEquipItemActions(0x900, 0x10, 0, 0, QD_OBJECT_INVALID), 1);
    RunUntilIdle(m_pHero);
    EXPECT_EQ(m_pHero->m_pEquippedItems->GetItemIdInSlot(0x10), 0x900u);
    EXPECT_EQ(m_pHero->m_pItemRepository->ContainsItem(l_pSword), 0);

    // The sword is dropped straight from the equipped slot with no unequip queued before it. The
    // player gets a single answer for this, minor 3, so the whole test yields three answers for
    // three requests.
    ASSERT_EQ(m_pHero->AddDropItemActions(0x900, 8.0f, 9.0f, 0.0f, 0), 1);
    RunUntilIdle(m_pHero);
    EXPECT_EQ(m_pHero->m_pEquippedItems->GetItemIdInSlot(0x10), QD_OBJECT_INVALID);
    EXPECT_EQ(l_pSword->m_oidPossessor, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pSword->GetArea(), m_pArea.get());
    EXPECT_FLOAT_EQ(l_pSword->m_vPosition[0], 8.0f);
    EXPECT_FLOAT_EQ(l_pSword->m_vPosition[1], 9.0f);
    EXPECT_EQ(Replies(), (std::vector<std::pair<int, uint32_t>>{{5, 0x900}, {1, 0x900}, {3, 0x900}}));
}

TEST_F(ItemHandlerTest, PlayersCannotDropCursedItems)
{
    CQDSItem* l_pRing = Carried(m_pHero, 0x910, 31);
    l_pRing->m_bCursed = 1;
    // Queuing the drop succeeds even for a cursed item. The refusal comes when the action runs,
    // and it shows as minor 4 in place of 3 together with feedback 245.
    ASSERT_EQ(m_pHero->AddDropItemActions(0x910, 5.5f, 5.0f, 0.0f, 0), 1);
    RunUntilIdle(m_pHero);
    EXPECT_EQ(m_pHero->m_pItemRepository->ContainsItem(l_pRing), 1);
    EXPECT_EQ(Replies(), (std::vector<std::pair<int, uint32_t>>{{4, 0x910}}));
    EXPECT_EQ(FeedbackIds(), (std::vector<int32_t>{245}));
}

TEST_F(ItemHandlerTest, PickedUpGoldGoesToThePickerWhateverTheDestination)
{
    CQDSCreature* l_pFriend = AddCreature(6.0f, 6.0f);
    // No pointer to the gold is kept, because picking it up adds its stack of 40 to the purse and
    // removes the item itself. Afterwards it can only be looked up by id, which must find nothing.
    OnGround(0x920, CQDSItem::kBaseItemGold, 5.5f, 5.0f)->m_nStackSize = 40;
    ASSERT_EQ(m_pHero->AddPickUpItemActions(0x920, l_pFriend->m_idSelf, 255, 255), 1);
    RunUntilIdle(m_pHero);
    EXPECT_EQ(m_pHero->m_nGold, 40);
    EXPECT_EQ(l_pFriend->m_nGold, 0);
    EXPECT_EQ(GetServerItem(0x920), nullptr);
    EXPECT_EQ(Replies(), (std::vector<std::pair<int, uint32_t>>{{5, 0x920}}));

    // Another item does go where it is sent.
    CQDSItem* l_pGem = OnGround(0x921, 32, 5.5f, 5.0f);
    ASSERT_EQ(m_pHero->AddPickUpItemActions(0x921, l_pFriend->m_idSelf, 255, 255), 1);
    RunUntilIdle(m_pHero);
    EXPECT_EQ(l_pFriend->m_pItemRepository->ContainsItem(l_pGem), 1);
    EXPECT_EQ(l_pGem->m_oidPossessor, l_pFriend->m_idSelf);
}

TEST_F(ItemHandlerTest, DroppedGoldIsTakenFromThePurse)
{
    m_pHero->m_nGold = 25;
    // The gold item belongs to nobody and only carries the amount asked for. The drop is limited
    // by the purse: 100 asked with 25 held leaves a stack of 25 on the ground and 0 in the purse.
    CQDSItem* l_pGold = NewItem(0x930, CQDSItem::kBaseItemGold, QD_OBJECT_INVALID);
    l_pGold->m_nStackSize = 100;
    ASSERT_EQ(m_pHero->AddDropItemActions(0x930, 5.5f, 5.0f, 0.0f, 1), 1);
    RunUntilIdle(m_pHero);
    EXPECT_EQ(m_pHero->m_nGold, 0);
    EXPECT_EQ(l_pGold->m_nStackSize, 25);
    EXPECT_EQ(l_pGold->GetArea(), m_pArea.get());
}

TEST_F(ItemHandlerTest, PlotItemsLeaveOneCopyEachWithTheLostItemsStore)
{
    CQDSStore* l_pLost = new CQDSStore;
    // The store is tied to the hero's code by this tag entry alone, so it has to be registered
    // before plot items are saved or dropped.
    m_pModule->AddObjectToTagTable(CTavString("LostItems"), l_pLost->m_idSelf);
    auto l_storeCount = [l_pLost]() {
        int32_t l_nCount = 0;
        for (auto& r_pPage : l_pLost->m_aPages) {
            l_nCount += r_pPage->GetItemCount();
        }
        return l_nCount;
    };
    auto l_plot = [](CQDSItem* a_pItem, const char* a_pTag) {
        a_pItem->m_bPlot = 1;
        a_pItem->SetItemTag(CTavString(a_pTag));
        return a_pItem;
    };
    CQDSItem* l_pWorn = l_plot(NewItem(0x950, 33, m_pHero->m_idSelf), "crown");
    m_pHero->m_pEquippedItems->EquipItem(0x1, l_pWorn);
    l_plot(Carried(m_pHero, 0x951, 33), "crown");
    CQDSItem* l_pLetter = l_plot(Carried(m_pHero, 0x952, 34), "letter");
    Carried(m_pHero, 0x953, 35);
    // Worn and carried items both count, but by tag: the two crowns give one copy, the letter
    // another, and item 0x953 is skipped as it is no plot item, which makes 2. A second call finds
    // both tags in the store and adds nothing. The hero's own items keep their plot flag.
    m_pHero->SaveLostItems();
    EXPECT_EQ(l_storeCount(), 2);
    EXPECT_EQ(l_pWorn->m_bPlot, 1);
    EXPECT_EQ(l_pLetter->m_bPlot, 1);
    m_pHero->SaveLostItems();
    EXPECT_EQ(l_storeCount(), 2);

    // A dropped plot item is copied too, unless the store holds one of its tag.
    CQDSItem* l_pSeal = l_plot(Carried(m_pHero, 0x954, 36), "seal");
    ASSERT_EQ(m_pHero->AddDropItemActions(0x954, 5.5f, 5.0f, 0.0f, 0), 1);
    RunUntilIdle(m_pHero);
    EXPECT_EQ(l_pSeal->GetArea(), m_pArea.get());
    EXPECT_EQ(l_pSeal->m_bPlot, 1);
    EXPECT_EQ(l_storeCount(), 3);
    // The seal brought a new tag and raised the count to 3. The letter's tag has been in the store
    // since SaveLostItems, so dropping the letter leaves the count at 3.
    ASSERT_EQ(m_pHero->AddDropItemActions(0x952, 5.5f, 5.0f, 0.0f, 0), 1);
    RunUntilIdle(m_pHero);
    EXPECT_EQ(l_storeCount(), 3);
}

TEST_F(ItemHandlerTest, ItemsMoveOutOfAPlaceablesGridIntoTheInventoryAndBack)
{
    auto l_pChest = std::make_unique<CQDSPlaceable>();
    CQDSItem* l_pGem = NewItem(0x960, 34, QD_OBJECT_INVALID);
    ASSERT_EQ(l_pChest->AcquireItem(l_pGem, QD_OBJECT_INVALID, 0, 0, 0), 1);

    ASSERT_EQ(m_pHero->AddMoveItemInRepositoryActions(0x960, m_pHero->m_idSelf, 2, 1), 1);
    RunUntilIdle(m_pHero);
    EXPECT_EQ(l_pGem->m_oidPossessor, m_pHero->m_idSelf);
    EXPECT_EQ(m_pHero->m_pItemRepository->GetItemIdAtCell(2, 1), 0x960u);
    EXPECT_EQ(l_pChest->m_pItemRepository->ContainsItem(l_pGem), 0);

    // Back into the chest at any free cell; a stranger's item stays where it is, unanswered.
    CQDSCreature* l_pStranger = AddCreature(6.0f, 5.0f);
    CQDSItem* l_pCoin = Carried(l_pStranger, 0x961, 35);
    ASSERT_EQ(m_pHero->AddMoveItemInRepositoryActions(0x960, l_pChest->m_idSelf, 255, 255), 1);
    // The request is accepted into the queue although the coin is in another creature's inventory.
    // It is turned down only when it runs, so the coin's holder is checked after RunUntilIdle, and
    // the two answers of minor 9 both belong to the gem.
    ASSERT_EQ(m_pHero->AddMoveItemInRepositoryActions(0x961, QD_OBJECT_INVALID, 255, 255), 1);
    RunUntilIdle(m_pHero);
    EXPECT_EQ(l_pGem->m_oidPossessor, l_pChest->m_idSelf);
    EXPECT_EQ(l_pChest->m_pItemRepository->ContainsItem(l_pGem), 1);
    EXPECT_EQ(m_pHero->m_pItemRepository->GetItemCount(), 0);
    EXPECT_EQ(l_pCoin->m_oidPossessor, l_pStranger->m_idSelf);
    EXPECT_EQ(Replies(), (std::vector<std::pair<int, uint32_t>>{{9, 0x960}, {9, 0x960}}));
}

TEST_F(ItemHandlerTest, TheInventoryPanelTurnsToThePageWhereAPickedUpOrMovedItemLands)
{
    // Rows 6 to 11 of the ten-wide grid are its second page. The client was sent an item of the
    // first page.
    CQDSLastSentInventory& r_sent = *m_pPlayer->m_pInventoryState->m_pLastSentInventory;
    // This entry gives the later count check its meaning: without it, a count of 0 would not show
    // that the page change had emptied the list.
    r_sent.Append(CQDSLastSentInventory::LIST_INVENTORY, 0x77, 1, 2, 1, 10);
    OnGround(0x970, 32, 5.5f, 5.0f);
    ASSERT_EQ(m_pHero->AddPickUpItemActions(0x970, QD_OBJECT_INVALID, 0, 6), 1);
    RunUntilIdle(m_pHero);
    EXPECT_EQ(m_pHero->m_pItemRepository->GetItemIdAtCell(0, 6), 0x970u);
    EXPECT_EQ(Pages(), std::vector<int>{1});
    EXPECT_EQ(m_pPlayer->m_pInventoryState->m_nInventoryPage, 1);
    // The client empties its grid on the page message, so no deletes are owed for the old page.
    EXPECT_EQ(r_sent.GetCount(CQDSLastSentInventory::LIST_INVENTORY), 0);

    // The page shown already, and a friend's grid, turn nothing.
    OnGround(0x971, 32, 5.5f, 5.0f);
    // Row 7 is on page 7 / 6 = 1, which is already shown, so no message is due. The friend's cell
    // (0, 0) would be page 0 in the hero's own grid, so a turn there would show up as an extra
    // entry in Pages.
    ASSERT_EQ(m_pHero->AddPickUpItemActions(0x971, QD_OBJECT_INVALID, 3, 7), 1);
    CQDSCreature* l_pFriend = AddCreature(6.0f, 6.0f);
    OnGround(0x972, 32, 5.5f, 5.0f);
    ASSERT_EQ(m_pHero->AddPickUpItemActions(0x972, l_pFriend->m_idSelf, 0, 0), 1);
    RunUntilIdle(m_pHero);
    EXPECT_EQ(l_pFriend->m_pItemRepository->GetItemIdAtCell(0, 0), 0x972u);
    EXPECT_EQ(Pages(), std::vector<int>{1});

    // Moved within the own grid back onto the first page.
    ASSERT_EQ(m_pHero->AddMoveItemInRepositoryActions(0x970, m_pHero->m_idSelf, 2, 0), 1);
    RunUntilIdle(m_pHero);
    EXPECT_EQ(Pages(), (std::vector<int>{1, 0}));
    EXPECT_EQ(m_pPlayer->m_pInventoryState->m_nInventoryPage, 0);
}

TEST_F(ItemHandlerTest, ItemsComeOutOfAPlaceableIntoTheInventory)
{
    auto l_pChest = std::make_unique<CQDSPlaceable>();
    CQDSItem* l_pGem = NewItem(0x965, 34, QD_OBJECT_INVALID);
    ASSERT_EQ(l_pChest->AcquireItem(l_pGem, QD_OBJECT_INVALID, 0, 0, 0), 1);
    // Not the holder named: nothing moves.
    EXPECT_EQ(m_pHero->MoveItemToRepository(l_pGem, m_pHero->m_idSelf, QD_OBJECT_INVALID, 255, 255, 0), 0);
    // The second argument has to name the present holder. The call with the wrong holder comes
    // first and must leave the gem in the chest, or this one could not succeed. Both are called
    // directly, so the result is there at once without any updates.
    EXPECT_EQ(m_pHero->MoveItemToRepository(l_pGem, l_pChest->m_idSelf, QD_OBJECT_INVALID, 255, 255, 0), 1);
    EXPECT_EQ(l_pGem->m_oidPossessor, m_pHero->m_idSelf);
    EXPECT_EQ(m_pHero->m_pItemRepository->ContainsItem(l_pGem), 1);
    EXPECT_EQ(l_pChest->m_pItemRepository->ContainsItem(l_pGem), 0);
}

TEST_F(ItemHandlerTest, AUseWhoseTargetIsGoneDropsTheRoundsSpellAndRequeuesItsEquipment)
{
    CarriedWand(m_pHero, 0x980, 44);
    CQDSItem* l_pSword = Carried(m_pHero, 0x981, 30);
    CQDSCombatRound& r_round = *m_pHero->m_pCombatRound;
    // The round has to be running and hold both entries before the use fails; otherwise the checks
    // for a closed spell entry and an empty round would pass without showing anything. The target
    // id 0x12345 belongs to no object of the test.
    r_round.StartSpellCastRound(6000);
    r_round.AddSpellAction();
    r_round.AddEquipAction(l_pSword->m_idSelf, 0x10);
    ASSERT_EQ(r_round.HasDueSpellAction(), 1);
    CQDSActionNode* l_pNode = QueueUse(m_pHero, 0x980, 0, 0x12345);
    EXPECT_EQ(m_pHero->HandleUseItemAction(l_pNode), 3);
    EXPECT_EQ(r_round.HasDueSpellAction(), 0);
    // The equip went back to the action queue (id 8) and left the round.
    bool l_bEquipQueued = false;
    CTavLinkedList<CQDSActionNode>& r_queue = m_pHero->GetActionQueue();
    for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
        l_bEquipQueued = l_bEquipQueued || r_queue.GetAtPos(l_pos)->m_nActionId == 8;
    }
    EXPECT_TRUE(l_bEquipQueued);
    EXPECT_TRUE(r_round.GetActions().empty());
}

TEST_F(ItemHandlerTest, ASpellWithSubSpellsNeedsAnExistingOneAtTheIndex)
{
    CQDSpell& r_spell = *g_pRules->m_pSpellArray->GetSpell(3);
    r_spell.m_pSubRadialSpell = std::make_unique<int32_t[]>(2);
    r_spell.m_pSubRadialSpell[0] = 4;
    r_spell.m_pSubRadialSpell[1] = 60000;
    r_spell.m_nSubRadialSpellCount = 2;
    CarriedWand(m_pHero, 0x982, 44);
    // Index 0 leads to spell 4 and the use starts (status 1). Index 1 is within the list, but its
    // entry 60000 is no existing spell. Indexes 2 and -1 lie outside the list of two. These last
    // three fail with status 3.
    for (const auto& [l_nIndex, l_nStatus] : std::vector<std::pair<int32_t, int>>{{0, 1}, {1, 3}, {2, 3}, {-1, 3}}) {
        SCOPED_TRACE(l_nIndex);
        m_pHero->ClearAllActions();
        EXPECT_EQ(m_pHero->HandleUseItemAction(QueueUse(m_pHero, 0x982, l_nIndex)), l_nStatus);
    }
}

TEST_F(ItemHandlerTest, DrinkingPausesTheRoundDrawsAttacksAndRecordsTheItemsSpell)
{
    CQDSCreature* l_pOrc = AddCreature(6.0f, 5.0f);
    CQDSItem* l_pPotion = CarriedWand(l_pOrc, 0x983, 49);
    ASSERT_EQ(l_pOrc->m_pCombatRound->m_bRoundStarted, 0);
    // The flag is cleared before each call that is checked, so a 1 afterwards can only come from
    // that call.
    m_pMaster->m_bAttackOfOpportunityMade = 0;
    CQDSActionNode* l_pNode = QueueUse(l_pOrc, 0x983, 0, m_pHero->m_idSelf);
    EXPECT_EQ(l_pOrc->HandleUseItemAction(l_pNode), 1);
    const CQDSCombatRound& r_round = *l_pOrc->m_pCombatRound;
    EXPECT_EQ(r_round.m_bRoundStarted, 1);
    EXPECT_EQ(r_round.m_nRoundLength, 3000);
    EXPECT_EQ(r_round.m_bRoundPaused, 1);
    EXPECT_EQ(r_round.m_nPauseTimer, 1500);
    EXPECT_EQ(m_pMaster->m_bAttackOfOpportunityMade, 1);
    const auto& r_spell = l_pOrc->m_cCurrentSpell;
    EXPECT_EQ(r_spell.m_nSpell, 3);
    EXPECT_EQ(r_spell.m_oidTarget, m_pHero->m_idSelf);
    EXPECT_FLOAT_EQ(r_spell.m_vTarget[0], 7.0f);
    EXPECT_EQ(r_spell.m_oidSourceItem, l_pPotion->m_idSelf);
    EXPECT_EQ(r_spell.m_nFeat, 0xffff);
    EXPECT_EQ(r_spell.m_bFired, 0);
    EXPECT_EQ(r_spell.m_bItemUse, 1);
    EXPECT_EQ(r_spell.m_nCasterLevel, 7);

    // A later call draws no further attacks; at the firing time the spell goes off with the
    // potion named as its source and the round's spell entry is closed.
    m_pMaster->m_bAttackOfOpportunityMade = 0;
    // The spell entry is added after the use has begun, so that it is open when the spell fires.
    // After 800 ms the spell has gone off, yet the handler still returns 1: firing and finishing
    // are separate moments of a use.
    l_pOrc->m_pCombatRound->AddSpellAction();
    Advance(800);
    EXPECT_EQ(l_pOrc->HandleUseItemAction(l_pNode), 1);
    EXPECT_EQ(m_pMaster->m_bAttackOfOpportunityMade, 0);
    EXPECT_EQ(l_pOrc->m_cCurrentSpell.m_bFired, 1);
    EXPECT_EQ(l_pOrc->m_pCombatRound->HasDueSpellAction(), 0);
    uint32_t l_oidSource = QD_OBJECT_INVALID;
    CTavLinkedList<CServerAIEvent>& r_events = m_pMaster->GetEventQueue();
    for (TavListPos l_pos = r_events.GetHeadPos(); l_pos != nullptr; r_events.GetNext(l_pos)) {
        CServerAIEvent* l_pEvent = r_events.GetAtPos(l_pos);
        if (l_pEvent->m_nEventId == QD_AI_EVENT_SPELL && l_pEvent->m_oidCaller == l_pOrc->m_idSelf) {
            l_oidSource = static_cast<CQDSSpellScriptData*>(l_pEvent->m_pEventData)->m_oidItem;
        }
    }
    EXPECT_EQ(l_oidSource, l_pPotion->m_idSelf);
}

TEST_F(ItemHandlerTest, WhoDrawsAttacksByUsingAnItem)
{
    struct Case {
        const char* name;
        int32_t baseItem;
        bool player;
        bool option;
        bool provokes;
    };
    if (m_app.GetInternal()->m_pServerOptions == nullptr) {
        m_app.GetInternal()->m_pServerOptions = new CQDPlayOptions;
    }
    m_app.GetInternal()->m_pServerOptions->m_nDifficultyLevel = 2;
    // The option spares only players: the creature with the scroll draws attacks although the
    // option is on, and the hero's potion does so only while it is off. The wand draws none even
    // with the option off.
    const Case l_cases[] = {
        {"ACreatureReadingAScroll", 54, false, true, true},
        {"APlayerDrinkingWhileTheOptionIsOff", 49, true, false, true},
        {"APlayerDrinkingWhileTheOptionIsOn", 49, true, true, false},
        {"ACreatureUsingAWand", 44, false, false, false},
    };
    uint32_t l_oidItem = 0x990;
    for (const Case& c : l_cases) {
        SCOPED_TRACE(c.name);
        // The settings form one flat list with kDifficultySettings entries for each level. The
        // first 2 is the difficulty level chosen above, and the added 2 is the option's place
        // within that level.
        g_pRules->m_lstDifficultySettings[2 * CQDRules::kDifficultySettings + 2] = c.option ? 1 : 0;
        CQDSCreature* l_pUser = c.player ? m_pHero : AddCreature(6.0f, 5.0f);
        CarriedWand(l_pUser, l_oidItem, c.baseItem);
        l_pUser->ClearAllActions();
        m_pMaster->m_bAttackOfOpportunityMade = 0;
        EXPECT_EQ(l_pUser->HandleUseItemAction(QueueUse(l_pUser, l_oidItem, 0)), 1);
        EXPECT_EQ(m_pMaster->m_bAttackOfOpportunityMade, c.provokes ? 1 : 0);
        // The hero is the user in two cases running. A use still marked as started could keep
        // attacks away by itself, and the case with the option on would then pass for the wrong
        // reason.
        l_pUser->m_bItemUseStarted = 0;
        ++l_oidItem;
    }
}

TEST_F(ItemHandlerTest, AFamiliarDrinkingUnderItsMastersPlayerMovesTheMasterToo)
{
    CQDSCreature* l_pCat = AddCreature(6.0f, 5.0f);
    l_pCat->m_nAssociateType = CQDSCreature::ASSOCIATE_FAMILIAR;
    l_pCat->m_bPossessedByPlayer = 1;
    l_pCat->m_oidMaster = m_pHero->m_idSelf;
    CarriedWand(l_pCat, 0x9a0, 49);
    // 17 is a marker that differs from the animation the potion plays, so any change shows. The
    // master has to follow within the same handler call, since no update runs in between.
    m_pHero->m_nAnimation = 17;
    EXPECT_EQ(l_pCat->HandleUseItemAction(QueueUse(l_pCat, 0x9a0, 0)), 1);
    EXPECT_NE(m_pHero->m_nAnimation, 17);
    EXPECT_EQ(m_pHero->m_nAnimation, l_pCat->m_nAnimation);
    // A wand is the familiar's own business.
    m_pHero->m_nAnimation = 17;
    CarriedWand(l_pCat, 0x9a1, 44);
    l_pCat->ClearAllActions();
    EXPECT_EQ(l_pCat->HandleUseItemAction(QueueUse(l_pCat, 0x9a1, 0)), 1);
    EXPECT_EQ(m_pHero->m_nAnimation, 17);
}

// One row of the charge table: the item's state before the use up to usesPerDay, then what is
// expected after it. In rows with status 3 the test returns early, so their fields after status
// are not compared.
struct ChargeCase {
    const char* name;
    int32_t baseItem;
    // Goes into the property's cost value and selects what a use takes. In the rows below, 1 takes
    // one off the stack, 2 takes five charges (12 becomes 7), 5 takes two (3 becomes 1), 8 and 9
    // count down the uses per day, and 13 takes nothing.
    uint16_t usesType;
    int32_t stack;
    int32_t charges;
    uint8_t usesPerDay;
    // What the handler returns on its last call: 2 when the use is finished, 3 when it fails. The
    // 1 of a use still under way is checked apart from the table.
    int status;
    int32_t stackAfter;
    int32_t chargesAfter;
    // The property goes once what is left cannot pay for another use: 3 charges less 2 leave 1,
    // too few for the next two. A daily property with its last use spent goes as well.
    int32_t propertiesAfter;
    // Means a queued destroy event and not a deleted object, so the item can still be read
    // afterwards. That is why the last one of a stack still shows a stack of 1. When its property
    // ends by the day's last use, the potion is destroyed but the wand is kept.
    bool destroyed;
};

// gtest finds this by argument lookup, so it has to stay in the namespace of ChargeCase. Failure
// messages then show the row's name and not the raw bytes of the struct.
void PrintTo(const ChargeCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class ChargeCases : public ItemHandlerTest, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(ChargeCases, UsingAnItemChargesItByItsUsesType)
{
    const ChargeCase& c = GetParam();
    CQDSItem* l_pItem = Carried(m_pHero, 0x940, c.baseItem);
    l_pItem->m_nStackSize = c.stack;
    l_pItem->m_nCharges = c.charges;
    CQDItemProperty l_property;
    l_property.m_nPropertyName = CQDSItem::kPropertyCastSpell;
    l_property.m_nCostValue = c.usesType;
    l_property.m_nUsesPerDay = c.usesPerDay;
    l_property.m_bUseable = 1;
    l_pItem->AddActiveProperty(l_property);

    uint32_t l_oidItem = 0x940;
    uint32_t l_oidTarget = QD_OBJECT_INVALID;
    int32_t l_nZero = 0;
    float l_fZero = 0.0f;
    m_pHero->AddAction(46, 0xFFFF,
                       {{CQDSActionNode::PARAM_OBJECT, &l_oidItem},
                        {CQDSActionNode::PARAM_INTEGER, &l_nZero},
                        {CQDSActionNode::PARAM_INTEGER, &l_nZero},
                        {CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                        {CQDSActionNode::PARAM_FLOAT, &l_fZero},
                        {CQDSActionNode::PARAM_FLOAT, &l_fZero},
                        {CQDSActionNode::PARAM_FLOAT, &l_fZero},
                        {CQDSActionNode::PARAM_INTEGER, &l_nZero},
                        {CQDSActionNode::PARAM_INTEGER, &l_nZero}});
    CTavLinkedList<CQDSActionNode>& r_queue = m_pHero->GetActionQueue();
    CQDSActionNode* l_pNode = r_queue.GetAtPos(r_queue.GetHeadPos());
    // The first call starts the use at the present world time.
    const int l_nFirst = m_pHero->HandleUseItemAction(l_pNode);
    // Too few uses are noticed on the very first call: 3 charges cannot pay for a use that takes
    // five. The player hears feedback 23, and no start time or spell is looked for.
    if (c.status == 3) {
        EXPECT_EQ(l_nFirst, 3);
        EXPECT_EQ(FeedbackIds(), (std::vector<int32_t>{23}));
        return;
    }
    EXPECT_EQ(l_nFirst, 1);
    EXPECT_EQ(static_cast<uint32_t>(l_pNode->GetInteger(8)), m_nTime);
    EXPECT_TRUE(Impacts().empty());
    // Starting the use cast nothing yet. 20000 ms is long enough that the next single call both
    // fires the spell and finishes the use, which is when the charge is taken.
    Advance(20000);
    EXPECT_EQ(m_pHero->HandleUseItemAction(l_pNode), c.status);
    // The property's spell (3 of the spell table's row 0) goes off.
    EXPECT_EQ(m_pHero->GetCurrentSpellId(), 3);
    EXPECT_EQ(Impacts(), std::vector<int32_t>{3});
    EXPECT_EQ(l_pItem->m_nStackSize, c.stackAfter);
    EXPECT_EQ(l_pItem->m_nCharges, c.chargesAfter);
    EXPECT_EQ(l_pItem->GetActivePropertyCount(), c.propertiesAfter);
    bool l_bDestroyEvent = false;
    for (const PostedEvent& r_event : Events()) {
        l_bDestroyEvent = l_bDestroyEvent || (r_event.m_oidObject == 0x940 && r_event.m_nEventId == QD_AI_EVENT_DESTROY);
    }
    EXPECT_EQ(l_bDestroyEvent, c.destroyed);
}

// Base item 44 is a wand, 49 a potion.
INSTANTIATE_TEST_SUITE_P(
    Table, ChargeCases,
    ::testing::Values(ChargeCase{"SingleUseTakesOneOffTheStack", 44, 1, 3, 0, 255, 2, 2, 0, 1, false},
                      ChargeCase{"SingleUseOfTheLastOneDestroysIt", 44, 1, 1, 0, 255, 2, 1, 0, 0, true},
                      ChargeCase{"FiveChargesAUse", 44, 2, 1, 12, 255, 2, 1, 7, 1, false},
                      ChargeCase{"TwoChargesAUseUntilTooFewAreLeft", 44, 5, 1, 3, 255, 2, 1, 1, 0, true},
                      ChargeCase{"UsesPerDayCountDown", 44, 9, 1, 0, 2, 2, 1, 0, 1, false},
                      ChargeCase{"LastUseOfTheDayEndsThePropertyOnly", 44, 8, 1, 0, 1, 2, 1, 0, 0, false},
                      ChargeCase{"APotionWhosePropertyEndsIsDestroyed", 49, 8, 1, 0, 1, 2, 1, 0, 0, true},
                      ChargeCase{"UnlimitedUsesChargeNothing", 44, 13, 1, 0, 255, 2, 1, 0, 1, false},
                      ChargeCase{"WithoutUsesLeftTheUseFails", 44, 2, 1, 3, 255, 3, 1, 3, 1, false}),
    [](const ::testing::TestParamInfo<ChargeCase>& a_info) { return std::string(a_info.param.name); });

}  // namespace qdscreature_itemactions_handlers_test
}  // namespace qdv::test
