/*
 * Exercises how items are placed, stacked, split, equipped and handed between creatures, bags and
 * placeables. A repository places items in grid cells, while an item's possessor field names its
 * holder, so many tests call AddItem and then SetPossessor to keep the two in step. AddItem and
 * AcquireItem take the item pointer by reference and may redirect or clear it, which is why tests
 * often pass a second pointer. Events are only queued here, so tests read the queue, clear it
 * between steps, and hand an event to its handler themselves when they want its effect.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "serverworld/qdsplaceable.h"
#include "worldfixture.h"

namespace qdv::test {
namespace {

using RepositoryTest = WorldTest;

struct FitCase {
    const char* m_pName;
    // Column and row of the footprint's top left cell.
    uint8_t m_nX;
    uint8_t m_nY;
    // The result expected from CheckFit, 1 when the whole footprint fits.
    int m_nFits;
};

// The case prints by its name in test listings and failures.
void PrintTo(const FitCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class RepositoryFitTest : public WorldTest, public ::testing::WithParamInterface<FitCase> {};

// A 2 x 3 item on a grid of 10 columns and 12 rows in pages of 6 rows, beside a 1 x 1 item at (5, 0).
TEST_P(RepositoryFitTest, FootprintStaysOnTheGridOnItsPageAndOffOtherItems)
{
    // The fourth argument is the number of cells on a page: 60 cells over 10 columns make pages of
    // 6 rows. The last argument, 0, keeps the grid from growing.
    CQDSItemRepository l_grid(QD_OBJECT_INVALID, 10, 12, 60, 0);
    CQDSItem* l_pSmall = NewItem(kTrinket);
    ASSERT_EQ(l_grid.AddItem(l_pSmall, 5, 0, 0), 1);
    CQDSItem* l_pBoulder = NewItem(kBoulder);
    EXPECT_EQ(l_grid.CheckFit(l_pBoulder, GetParam().m_nX, GetParam().m_nY), GetParam().m_nFits);
    // CheckFit only asks and places nothing, so the boulder still belongs to the test.
    delete l_pBoulder;
}

// The boulder covers columns x to x + 1 and rows y to y + 2. At x = 8 it ends in the last column,
// 9. At y = 3 it ends in row 5, the last of the first page, while y = 4 would reach row 6 on the
// next page. At (4, 0) it covers the trinket's cell (5, 0).
INSTANTIATE_TEST_SUITE_P(Cells, RepositoryFitTest,
                         ::testing::Values(FitCase{"TopLeft", 0, 0, 1}, FitCase{"LastColumnPair", 8, 0, 1},
                                           FitCase{"PastTheRightEdge", 9, 0, 0}, FitCase{"LastRowsOfAPage", 0, 3, 1},
                                           FitCase{"AcrossAPageEdge", 0, 4, 0}, FitCase{"OnTheSecondPage", 0, 6, 1},
                                           FitCase{"OverAnotherItem", 4, 0, 0}, FitCase{"BelowTheGrid", 0, 12, 0}),
                         [](const ::testing::TestParamInfo<FitCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

// With 1 as its last argument AddItem merges stacks and turns gold into the creature's gold. The
// pointer passed in then names whatever holds the units: the same item, an older stack, or
// nothing.
TEST_F(RepositoryTest, StacksFillUpAndTheRestTakesACellOfItsOwn)
{
    CQDSCreature* l_pCreature = NewCreature();
    CQDSItemRepository& r_inventory = *l_pCreature->m_pItemRepository;
    CQDSItem* l_pHeld = NewItem(kArrow);
    l_pHeld->m_nStackSize = 90;
    ASSERT_EQ(r_inventory.AddItem(l_pHeld, 0, 0, 1), 1);
    l_pHeld->SetPossessor(l_pCreature->m_idSelf, 0, 0, 90);
    CQDSItem* l_pNew = NewItem(kArrow);
    l_pNew->m_nStackSize = 40;
    // A second pointer, so that l_pNew still names the original item if AddItem redirects the one
    // it is given.
    CQDSItem* l_pAdded = l_pNew;
    ASSERT_EQ(r_inventory.AddItem(l_pAdded, 255, 255, 1), 1);
    EXPECT_EQ(l_pAdded, l_pNew);
    // 90 + 40 is 130: the held stack fills up to its limit of 99 and the new item keeps 31, so it
    // still needs a cell.
    EXPECT_EQ(l_pHeld->m_nStackSize, 99);
    EXPECT_EQ(l_pNew->m_nStackSize, 31);
    EXPECT_EQ(r_inventory.GetItemCount(), 2);
    // 255, 255 leaves the choice of cell to the repository, which takes the one beside the held
    // stack at (0, 0).
    EXPECT_EQ(r_inventory.GetItemIdAtCell(1, 0), l_pNew->m_idSelf);
    // A held item cannot come in twice.
    CQDSItem* l_pAgain = l_pNew;
    EXPECT_EQ(r_inventory.AddItem(l_pAgain, 255, 255, 0), 0);

    // A stack that fits whole is absorbed: the new item is gone and the reference names the stack.
    CQDSItem* l_pFew = NewItem(kArrow);
    l_pFew->m_nStackSize = 5;
    // The id is kept because the item is deleted during the merge, and only the id can then be
    // looked up.
    const uint32_t l_oidFew = l_pFew->m_idSelf;
    ASSERT_EQ(r_inventory.AddItem(l_pFew, 255, 255, 1), 1);
    EXPECT_EQ(l_pFew, l_pNew);
    // The first stack is already full at 99, so the five arrows go to the second: 31 + 5 = 36.
    EXPECT_EQ(l_pNew->m_nStackSize, 36);
    EXPECT_EQ(GetServerItem(l_oidFew), nullptr);

    // Gold becomes the creature's gold.
    CQDSItem* l_pGold = NewItem(kGold);
    l_pGold->m_nStackSize = 250;
    const uint32_t l_oidGold = l_pGold->m_idSelf;
    ASSERT_EQ(r_inventory.AddItem(l_pGold, 255, 255, 1), 1);
    EXPECT_EQ(l_pGold, nullptr);
    EXPECT_EQ(GetServerItem(l_oidGold), nullptr);
    EXPECT_EQ(l_pCreature->m_nGold, 250);
}

// Growth stops at 25 pages. A page of 10 x 10 holds 100 trinkets, so 2500 fit in 250 rows, and the
// loop tries one more to meet the refusal.
TEST_F(RepositoryTest, ExpandablePageGrowsByWholePagesUpToTwentyFive)
{
    CQDSItemRepository l_page(QD_OBJECT_INVALID, 10, 10, 100, 1);
    int32_t l_nAdded = 0;
    for (int i = 0; i < 2501; ++i) {
        CQDSItem* l_pItem = NewItem(kTrinket);
        if (l_page.AddItem(l_pItem, 255, 255, 0) == 0) {
            // A refused item stays with the caller, which has to delete it.
            delete l_pItem;
            break;
        }
        ++l_nAdded;
    }
    EXPECT_EQ(l_nAdded, 2500);
    EXPECT_EQ(l_page.m_nHeight, 250);

    CQDSItemRepository l_fixed(QD_OBJECT_INVALID, 3, 10, 30, 0);
    CQDSItem* l_pBoulder = NewItem(kBoulder);
    for (int i = 0; i < 5; ++i) {
        CQDSItem* l_pPlaced = NewItem(kBoulder);
        // Boulders are 2 x 3, so a grid 3 wide holds one beside nothing else, and 10 rows hold
        // three of them with one row left over. The fourth and fifth are refused, and the height
        // stays at 10.
        EXPECT_EQ(l_fixed.AddItem(l_pPlaced, 255, 255, 0), i < 3 ? 1 : 0) << i;
        if (i >= 3) {
            delete l_pPlaced;
        }
    }
    EXPECT_EQ(l_fixed.m_nHeight, 10);
    delete l_pBoulder;
}

// The holder that counts is the creature at the end of the chain, even when the item lies in a
// bag. Event 19 is queued when the item reaches a creature and 20 when it leaves.
TEST_F(RepositoryTest, PossessionEventsOnlyWhenTheCreatureHolderChanges)
{
    CQDSCreature* l_pCreature = NewCreature();
    CQDSItem* l_pBagA = NewItem(kBag);
    CQDSItem* l_pBagB = NewItem(kBag);
    l_pBagA->SetPossessor(l_pCreature->m_idSelf, 0, 0, 1);
    l_pBagB->SetPossessor(l_pCreature->m_idSelf, 0, 0, 1);
    CQDSItem* l_pItem = NewItem(kTrinket);
    l_pItem->SetPossessor(l_pBagA->m_idSelf, 1, 0, 1);
    EXPECT_EQ(QueuedScriptEvents(), std::vector<uint32_t>{19});
    // Emptied so that the next check sees only what the following moves queue.
    m_pMaster->ClearEventQueue();
    l_pItem->SetPossessor(l_pBagA->m_idSelf, 1, 0, 1);
    l_pItem->SetPossessor(l_pBagB->m_idSelf, 1, 0, 1);  // another bag of the same creature
    EXPECT_TRUE(QueuedScriptEvents().empty());
    l_pItem->SetPossessor(QD_OBJECT_INVALID, 1, 0, 1);
    EXPECT_EQ(QueuedScriptEvents(), std::vector<uint32_t>{20});

    // A player character's pick-up makes the item droppable and stealable.
    l_pCreature->m_pStats->m_bIsPC = 1;
    l_pItem->m_bDropable = 0;
    l_pItem->m_bPickpocketable = 0;
    // Script events are switched off by the 0 in the second argument, yet both flags are still
    // set.
    l_pItem->SetPossessor(l_pCreature->m_idSelf, 0, 0, 1);
    EXPECT_EQ(l_pItem->m_bDropable, 1);
    EXPECT_EQ(l_pItem->m_bPickpocketable, 1);
}

// A split must leave at least one unit on each side, so 0 and the full 4 give nullptr and change
// nothing. Event 16 uses up one unit.
TEST_F(RepositoryTest, SplittingAndUsingUpUnits)
{
    CQDSItem* l_pStack = NewItem(kPotion);
    l_pStack->m_nStackSize = 4;
    EXPECT_EQ(l_pStack->SplitItem(0), nullptr);
    EXPECT_EQ(l_pStack->SplitItem(4), nullptr);
    CQDSItem* l_pPart = l_pStack->SplitItem(1);
    ASSERT_NE(l_pPart, nullptr);
    EXPECT_NE(l_pPart->m_idSelf, l_pStack->m_idSelf);
    EXPECT_EQ(l_pPart->m_nStackSize, 1);
    EXPECT_EQ(l_pStack->m_nStackSize, 3);

    l_pStack->EventHandler(16, l_pStack->m_idSelf, nullptr, 0, 0);
    EXPECT_EQ(l_pStack->m_nStackSize, 2);
    // The last unit asks for the item's destruction, and destruction takes it away.
    const uint32_t l_oidPart = l_pPart->m_idSelf;
    l_pPart->EventHandler(16, l_oidPart, nullptr, 0, 0);
    // The count stays at 1: using up the last unit only queues the destruction.
    EXPECT_EQ(l_pPart->m_nStackSize, 1);
    CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
    ASSERT_EQ(r_queue.Count(), 1);
    EXPECT_EQ(r_queue.GetAtPos(r_queue.GetHeadPos())->m_nEventId, QD_AI_EVENT_DESTROY);
    EXPECT_EQ(r_queue.GetAtPos(r_queue.GetHeadPos())->m_oidObject, l_oidPart);
    l_pPart->EventHandler(QD_AI_EVENT_DESTROY, l_oidPart, nullptr, 0, 0);
    EXPECT_EQ(GetServerItem(l_oidPart), nullptr);
}

// FindPosition returning 0 has a side effect here: the store registered under the tag "LostItems"
// receives a copy of the item, while the item itself stays with the caller.
TEST_F(RepositoryTest, CreatureWithoutRoomDropsTheItemAndTheLostItemsStoreGetsACopy)
{
    CQDSStore* l_pLost = new CQDSStore;
    m_pModule->AddObjectToTagTable(CTavString("LostItems"), l_pLost->m_idSelf);

    CQDSCreature* l_pCreature = NewCreature();
    CQDSItemRepository& r_inventory = *l_pCreature->m_pItemRepository;
    // 360 items of one cell each fill the creature's whole inventory.
    for (int i = 0; i < 360; ++i) {
        CQDSItem* l_pItem = NewItem(kTrinket);
        l_pItem->m_bDropable = 0;
        ASSERT_EQ(r_inventory.AddItem(l_pItem, 255, 255, 0), 1);
    }
    CQDSItem* l_pNew = NewItem(kTrinket);
    l_pNew->m_bPlot = 1;
    uint8_t l_nX = 0;
    uint8_t l_nY = 0;
    EXPECT_EQ(r_inventory.FindPosition(l_pNew, l_nX, l_nY, 1), 0);
    EXPECT_EQ(r_inventory.GetItemCount(), 360);
    ASSERT_EQ(l_pLost->m_aPages[4]->GetItemCount(), 1);
    // The copy loses the plot flag that the original was given above.
    EXPECT_EQ(l_pLost->m_aPages[4]->GetItemAtPos(0)->m_bPlot, 0);
    delete l_pNew;
}

TEST_F(RepositoryTest, EquipmentSlotsAnswerOnlyToSingleFlags)
{
    CQDSEquippedItems l_slots;
    CQDSItem* l_pFirst = NewItem(kSword);
    CQDSItem* l_pSecond = NewItem(kSword);
    l_slots.EquipItem(0x10, l_pFirst);
    // 3 is 0x1 and 0x2 together, not a single slot, so nothing is stored. Otherwise l_pSecond
    // would already be equipped when it goes to 0x10.
    l_slots.EquipItem(3, l_pSecond);
    EXPECT_EQ(l_slots.GetItemInSlot(3), nullptr);
    EXPECT_EQ(l_slots.GetItemInSlot(0x10), l_pFirst);
    l_slots.EquipItem(0x10, l_pSecond);  // replaces the id, the first item lives on
    EXPECT_EQ(l_slots.GetSlotFromItem(l_pSecond), 0x10u);
    EXPECT_EQ(l_slots.IsItemEquipped(l_pFirst), 0);
    EXPECT_NE(GetServerItem(l_pFirst->m_idSelf), nullptr);
    EXPECT_EQ(l_slots.UnequipItem(l_pSecond), 1);
    EXPECT_EQ(l_slots.IsItemEquipped(l_pSecond), 0);
    // The second attempt returns 0 because the item is in no slot any more.
    EXPECT_EQ(l_slots.UnequipItem(l_pSecond), 0);
}


// A placeable with an inventory (it stays when emptied) beside a creature.
class PlaceableInventoryTest : public WorldTest {
protected:
    // The base SetUp runs first, since the placeable and the creature are created in the world it
    // prepares.
    void SetUp() override
    {
        WorldTest::SetUp();
        m_pChest = new CQDSPlaceable();
        m_pChest->m_bHasInventory = 1;
        m_pCreature = NewCreature();
    }

    // The inventory-disturbed events queued so far: target, caller, removed flag and item.
    struct Disturbance {
        uint32_t m_oidTarget;
        // The other party to the move: whoever gave the item to the placeable or took it away.
        uint32_t m_oidCaller;
        int32_t m_bRemoved;
        uint32_t m_oidItem;
        // Needed so that EXPECT_EQ can compare whole vectors of disturbances.
        bool operator==(const Disturbance&) const = default;
    };
    // Reads the queue without taking anything out, so repeated calls return the same events until
    // the queue is cleared. The order found is the order of queueing, and the tests compare it
    // too.
    std::vector<Disturbance> Disturbances()
    {
        std::vector<Disturbance> l_found;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            auto* l_pData = static_cast<CQDScriptEvent*>(l_pEvent->m_pEventData);
            // The event id is tested before the data is read: the cast above only converts the
            // pointer, and the data is a CQDScriptEvent only for script events. Type 27 is the
            // disturbance.
            if (l_pEvent->m_nEventId == QD_AI_EVENT_SCRIPT_EVENT && l_pData != nullptr && l_pData->m_nType == 27) {
                l_found.push_back({l_pEvent->m_oidObject, l_pEvent->m_oidCaller, l_pData->GetInteger(0),
                                   l_pData->GetObjectID(0)});
            }
        }
        return l_found;
    }

    CQDSPlaceable* m_pChest = nullptr;
    CQDSCreature* m_pCreature = nullptr;
};

// The removed flag is seen from the placeable's side: 1 when the item leaves it, 0 when it comes
// in.
TEST_F(PlaceableInventoryTest, PossessionChangesTellThePlaceableWhatLeftOrEnteredAndFromWhom)
{
    const uint32_t l_oidChest = m_pChest->m_idSelf;
    const uint32_t l_oidCreature = m_pCreature->m_idSelf;
    CQDSItem* l_pItem = NewItem(kTrinket);
    l_pItem->SetPossessor(l_oidChest, 1, 0, 1);  // from nobody: no one to name
    EXPECT_TRUE(Disturbances().empty());
    l_pItem->SetPossessor(l_oidCreature, 1, 0, 1);
    EXPECT_EQ(Disturbances(), (std::vector<Disturbance>{{l_oidChest, l_oidCreature, 1, l_pItem->m_idSelf}}));
    m_pMaster->ClearEventQueue();
    l_pItem->SetPossessor(l_oidChest, 1, 0, 1);
    EXPECT_EQ(Disturbances(), (std::vector<Disturbance>{{l_oidChest, l_oidCreature, 0, l_pItem->m_idSelf}}));
    m_pMaster->ClearEventQueue();

    // Between two placeables the other placeable is named.
    auto* l_pBarrel = new CQDSPlaceable();
    l_pBarrel->m_bHasInventory = 1;
    l_pItem->SetPossessor(l_pBarrel->m_idSelf, 1, 0, 1);
    // One move gives two events, first for the placeable that loses the item and then for the one
    // that gains it, each naming the other.
    EXPECT_EQ(Disturbances(), (std::vector<Disturbance>{{l_oidChest, l_pBarrel->m_idSelf, 1, l_pItem->m_idSelf},
                                                        {l_pBarrel->m_idSelf, l_oidChest, 0, l_pItem->m_idSelf}}));
    m_pMaster->ClearEventQueue();

    // Without script events, or into a placeable that dies when emptied, nothing is told.
    l_pItem->SetPossessor(l_oidCreature, 0, 0, 1);
    m_pChest->m_bDieWhenEmpty = 1;
    l_pItem->SetPossessor(l_oidChest, 1, 0, 1);
    // The queue was not cleared between the last two moves, so this one check covers both.
    EXPECT_TRUE(Disturbances().empty());
    delete l_pBarrel;
}

TEST_F(PlaceableInventoryTest, MergedStacksAndTakenGoldTellThePlaceable)
{
    const uint32_t l_oidChest = m_pChest->m_idSelf;
    const uint32_t l_oidCreature = m_pCreature->m_idSelf;
    CQDSItem* l_pStack = NewItem(kArrow);
    l_pStack->m_nStackSize = 10;
    ASSERT_EQ(m_pChest->m_pItemRepository->AddItem(l_pStack, 0, 0, 1), 1);
    l_pStack->SetPossessor(l_oidChest, 0, 0, 10);
    CQDSItem* l_pArrows = NewItem(kArrow);
    l_pArrows->m_nStackSize = 5;
    l_pArrows->SetPossessor(l_oidCreature, 0, 0, 5);
    CQDSItem* l_pPlaced = l_pArrows;
    ASSERT_EQ(m_pChest->m_pItemRepository->AddItem(l_pPlaced, 255, 255, 1), 1);
    ASSERT_EQ(l_pPlaced, l_pStack);
    // The event names the stack that survives with 10 + 5 arrows, not the absorbed item, and the
    // creature that held the arrows as their source.
    EXPECT_EQ(Disturbances(), (std::vector<Disturbance>{{l_oidChest, l_oidCreature, 0, l_pStack->m_idSelf}}));
    m_pMaster->ClearEventQueue();

    CQDSItem* l_pGold = NewItem(kGold);
    l_pGold->m_nStackSize = 7;
    // With 0 as the last argument the gold stays an item in the chest instead of being converted.
    ASSERT_EQ(m_pChest->m_pItemRepository->AddItem(l_pGold, 255, 255, 0), 1);
    l_pGold->SetPossessor(l_oidChest, 0, 0, 7);
    m_pMaster->ClearEventQueue();
    // RemoveItem frees the cells, and the possessor is left as it was set above, so the gold still
    // counts as coming from the chest when the creature takes it.
    ASSERT_EQ(m_pChest->m_pItemRepository->RemoveItem(l_pGold), 1);
    CQDSItem* l_pTaken = l_pGold;
    ASSERT_EQ(m_pCreature->m_pItemRepository->AddItem(l_pTaken, 255, 255, 1), 1);
    EXPECT_EQ(m_pCreature->m_nGold, 7u);
    // The gold item is used up by the conversion, so the event carries the invalid id in place of
    // an item.
    EXPECT_EQ(Disturbances(), (std::vector<Disturbance>{{l_oidChest, l_oidCreature, 1, QD_OBJECT_INVALID}}));
}

// An item can leave by being destroyed or by going straight into a bag. Both must clear it from
// the chest's repository, or the grid would keep the id of an item that is no longer there.
TEST_F(PlaceableInventoryTest, ItemsLeavingThePlaceableAreTakenOutOfItsInventory)
{
    // Destroyed while the placeable holds it.
    CQDSItem* l_pDoomed = NewItem(kTrinket);
    ASSERT_EQ(m_pChest->m_pItemRepository->AddItem(l_pDoomed, 0, 0, 0), 1);
    l_pDoomed->SetPossessor(m_pChest->m_idSelf, 0, 0, 1);
    const uint32_t l_oidDoomed = l_pDoomed->m_idSelf;
    l_pDoomed->EventHandler(QD_AI_EVENT_DESTROY, l_oidDoomed, nullptr, 0, 0);
    EXPECT_EQ(m_pChest->m_pItemRepository->ContainsItemId(l_oidDoomed), 0);
    EXPECT_EQ(GetServerItem(l_oidDoomed), nullptr);

    // Put into a bag straight from the placeable.
    CQDSItem* l_pBag = NewItem(kBag);
    CQDSItem* l_pItem = NewItem(kTrinket);
    ASSERT_EQ(m_pChest->m_pItemRepository->AddItem(l_pItem, 0, 0, 0), 1);
    l_pItem->SetPossessor(m_pChest->m_idSelf, 0, 0, 1);
    CQDSItem* l_pMoved = l_pItem;
    // The second argument names the old holder, and the item is taken out of that holder's
    // repository as part of the move.
    ASSERT_EQ(l_pBag->AcquireItem(l_pMoved, m_pChest->m_idSelf, 255, 255, 0), 1);
    EXPECT_EQ(m_pChest->m_pItemRepository->GetItemCount(), 0);
    EXPECT_EQ(l_pItem->m_oidPossessor, l_pBag->m_idSelf);
}

TEST_F(PlaceableInventoryTest, OpeningABagClosesAnOpenPlaceableAndClosingItClosesThePanelItOpened)
{
    CQDSPlayer* l_pPlayer = AddPlayer(1, m_pCreature);
    CQDSItem* l_pBag = NewItem(kBag);
    l_pBag->SetPossessor(m_pCreature->m_idSelf, 0, 0, 1);
    ASSERT_EQ(l_pPlayer->m_pInventoryState->m_bIsOpen, 0);
    // Opening a bag also opens the player's inventory panel, which was closed until now.
    l_pBag->OpenInventory(m_pCreature->m_idSelf);
    EXPECT_EQ(l_pPlayer->m_pInventoryState->m_bIsOpen, 1);
    m_pChest->OpenInventory(m_pCreature->m_idSelf);
    ASSERT_EQ(m_pChest->m_nOpenCount, 1);
    l_pBag->OpenInventory(m_pCreature->m_idSelf);
    // The player's panel shows one container at a time, so the bag pushes out the chest and the
    // chest's open count falls back to 0.
    EXPECT_EQ(m_pChest->m_nOpenCount, 0);
    EXPECT_EQ(l_pPlayer->m_pInventoryState->m_pContainerPanel->m_nContainerId, l_pBag->m_idSelf);

    // The container view that opened the panel closes it again.
    l_pPlayer->m_pInventoryState->m_pContainerPanel->m_bOpenedPanel = 1;
    // Drops the messages sent so far, so that the count below sees only those caused by closing.
    m_messages.Take();
    l_pBag->CloseInventory(m_pCreature->m_idSelf, 1);
    EXPECT_EQ(l_pPlayer->m_pInventoryState->m_bIsOpen, 0);
    ASSERT_EQ(m_messages.Of(QD_MAJOR_GUI_INVENTORY, 1).size(), 1u);
    BodyReader l_close(m_messages.Of(QD_MAJOR_GUI_INVENTORY, 1)[0]);
    EXPECT_FALSE(l_close.Bool());
    EXPECT_EQ(l_pPlayer->m_pInventoryState->m_pContainerPanel->m_nContainerId, QD_OBJECT_INVALID);
}

}  // namespace
}  // namespace qdv::test

namespace qdv::test {
namespace {

using ContainerTest = WorldTest;

// Contents are what bars a bag from other bags and from copying. Opening and closing are counted
// per actual change, so a repeated call queues no second event.
TEST_F(ContainerTest, FilledBagsStayOutOfBagsAndCopiesAndOpenAndCloseOnce)
{
    CQDSItem* l_pBag = NewItem(kBag);
    CQDSItem* l_pOther = NewItem(kBag);
    CQDSItem* l_pTrinket = NewItem(kTrinket);
    ASSERT_EQ(l_pBag->AcquireItem(l_pTrinket, QD_OBJECT_INVALID, 255, 255, 0), 1);
    EXPECT_EQ(l_pTrinket->m_oidPossessor, l_pBag->m_idSelf);
    CQDSItem* l_pMoved = l_pBag;
    EXPECT_EQ(l_pOther->AcquireItem(l_pMoved, QD_OBJECT_INVALID, 255, 255, 0), 0);
    CQDSItem* l_pCopy = NewItem(kTrinket);
    EXPECT_EQ(l_pCopy->CopyItem(l_pBag, 0), 0);
    EXPECT_EQ(l_pCopy->CopyItem(l_pOther, 0), 1);  // an empty bag copies, with an empty grid
    // The target was a trinket, so the copy has given it a repository of its own.
    ASSERT_NE(l_pCopy->m_pItemRepository, nullptr);
    EXPECT_EQ(l_pCopy->m_pItemRepository->GetItemCount(), 0);
    // An item that its old holder does not hold is refused.
    CQDSItem* l_pElsewhere = l_pTrinket;
    EXPECT_EQ(l_pOther->AcquireItem(l_pElsewhere, 0x1234, 255, 255, 0), 0);

    CQDSCreature* l_pCreature = NewCreature();
    AddPlayer(1, l_pCreature);
    l_pBag->OpenInventory(l_pCreature->m_idSelf);
    l_pBag->OpenInventory(l_pCreature->m_idSelf);
    EXPECT_EQ(l_pBag->m_nOpenCount, 1);  // the panel already shows it
    // Two calls to open gave a single event 22; closing adds one 23.
    EXPECT_EQ(QueuedScriptEvents(), std::vector<uint32_t>{22});
    l_pBag->CloseItemForAllPlayers();
    EXPECT_EQ(l_pBag->m_nOpenCount, 0);
    EXPECT_EQ(QueuedScriptEvents(), (std::vector<uint32_t>{22, 23}));
    l_pBag->CloseInventory(l_pCreature->m_idSelf, 1);  // nothing left to close
    EXPECT_EQ(QueuedScriptEvents().size(), 2u);
}

}  // namespace
}  // namespace qdv::test
