// The item grids of the object update: differences against the last-sent copy for the page the
// client shows, the equipment slots, the opened container and the store page, read back with the
// independent decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serverapp/qdsplayerpanels.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsstore.h"
#include "updatefixture.h"

namespace qdv::test {
namespace {

// The tests change a grid or panel, let the server write the difference and compare the decoded
// records with the ones expected. m_copy and the panels' own copies remember what was sent, so
// each write depends on the writes before it in the same test.
class GridTest : public UpdateTest {
public:
    GridTest()
    {
        // With all base items one cell in size, the coordinates given to Put are exactly the cells
        // taken, and neighbours cannot overlap.
        for (int i = 0; i < m_pRules->m_pBaseItemArray->m_nNumBaseItems; ++i) {
            m_pRules->m_pBaseItemArray->m_pBaseItems[i].m_nInvSlotWidth = 1;
            m_pRules->m_pBaseItemArray->m_pBaseItems[i].m_nInvSlotHeight = 1;
        }
        // Two pages of 4 x 2 cells.
        m_pGrid = std::make_unique<CQDSItemRepository>(QD_OBJECT_INVALID, 4, 4, 8, 0);
    }
    // The grid is released with the items it holds while the base fixture is still intact.
    ~GridTest() override { m_pGrid.reset(); }

    CQDSItem* Put(uint8_t a_nX, uint8_t a_nY, CQDSItemRepository* a_pGrid = nullptr)
    {
        // The grid owns what it holds.
        CQDSItem* l_pItem = new CQDSItem();
        l_pItem->m_nBaseItem = kSimple;
        // AddItem gets a pointer of its own, so the one returned is the item made here, whatever
        // the call does with its argument.
        CQDSItem* l_pPlaced = l_pItem;
        // A null a_pGrid selects the fixture's grid.
        EXPECT_EQ((a_pGrid != nullptr ? a_pGrid : m_pGrid.get())->AddItem(l_pPlaced, a_nX, a_nY, 0), 1);
        return l_pItem;
    }

    // The records of a grid diff as "letter id" strings (A and M carry the position first).
    std::vector<std::string> Records(int a_nList, uint8_t a_nPage, char a_cPanel = 'R')
    {
        WireDecoder l_wire = Written([&](CQDSMessage& r_message) {
            // m_copy is compared and brought up to date by the same call, so asking twice without
            // a change gives an empty result the second time.
            r_message.WriteGridDiff(m_pGrid.get(), &m_copy, a_nList, a_cPanel, a_nPage, &Creature());
        });
        return Decode(l_wire, a_cPanel);
    }
    static std::vector<std::string> Decode(WireDecoder& r_wire, char a_cPanel)
    {
        std::vector<std::string> l_records;
        // Nothing written leaves no message to decode.
        if (r_wire.Failed()) {
            return l_records;
        }
        while (!r_wire.Failed() && r_wire.BytesLeft() > 0) {
            // Each record starts with 'G', the panel letter and an operation letter. The operation
            // decides how many bytes follow.
            EXPECT_EQ(r_wire.Char(), 'G');
            EXPECT_EQ(r_wire.Char(), a_cPanel);
            const char l_cOperation = r_wire.Char();
            std::string l_sRecord(1, l_cOperation);
            switch (l_cOperation) {
            // One byte follows here, the page count. The store's 'P' record carries a second one,
            // so its test reads that record by hand before calling this function.
            case 'P':
                l_sRecord += " " + std::to_string(r_wire.Byte());
                break;
            case 'A': {
                const int l_nX = r_wire.Byte();
                const int l_nY = r_wire.Byte();
                // The position comes before the id on the wire and is read first. The text puts
                // the id first to make all records look alike.
                l_sRecord += " " + std::to_string(r_wire.ObjectId()) + " " + std::to_string(l_nX) + "," +
                             std::to_string(l_nY);
                // Appearance and description are decoded to reach the next record, and their
                // contents do not enter the text.
                DecodeItemAppearance(r_wire, 0);
                DecodeItemDescription(r_wire, false);
                break;
            }
            case 'U': {
                l_sRecord += " " + std::to_string(r_wire.ObjectId());
                // The first number is the stack size, and the second is read just to step over it.
                const uint32_t l_nStack = r_wire.Dword();
                r_wire.Dword();
                l_sRecord += " x" + std::to_string(l_nStack);
                break;
            }
            case 'M': {
                const int l_nX = r_wire.Byte();
                const int l_nY = r_wire.Byte();
                l_sRecord += " " + std::to_string(r_wire.ObjectId()) + " " + std::to_string(l_nX) + "," +
                             std::to_string(l_nY);
                break;
            }
            case 'D':
                l_sRecord += " " + std::to_string(r_wire.ObjectId());
                break;
            default:
                ADD_FAILURE() << "operation " << l_cOperation;
                // The length of an unknown record cannot be told, so decoding stops instead of
                // misreading what follows.
                return l_records;
            }
            l_records.push_back(l_sRecord);
        }
        // The message must end exactly after the last record. This is also what shows that no
        // records of another kind were added.
        EXPECT_TRUE(r_wire.Finished());
        return l_records;
    }
    static std::string Id(const CQDSItem* a_pItem) { return std::to_string(a_pItem->m_idSelf); }

    std::unique_ptr<CQDSItemRepository> m_pGrid;
    CQDSLastSentInventory m_copy;
};

TEST_F(GridTest, OnlyThePageShownIsSentAndTurningThePageSwapsItsItems)
{
    CQDSItem* l_pFront = Put(0, 0);
    // The cell is 2 * 4 + 1 = 9, and with 8 cells to a page that is page 9 / 8 = 1, counted from
    // 0.
    CQDSItem* l_pBack = Put(1, 2);  // cell 9: the second page
    // List 0 also tells the page count, once.
    EXPECT_EQ(Records(CQDSLastSentInventory::LIST_CONTAINER, 0),
              (std::vector<std::string>{"P 2", "A " + Id(l_pFront) + " 0,0"}));
    EXPECT_TRUE(Records(CQDSLastSentInventory::LIST_CONTAINER, 0).empty());
    // The old page's item is deleted before the new one is added. The position stays that of the
    // whole grid, 1,2 and not 1,0, and the page count is not repeated.
    EXPECT_EQ(Records(CQDSLastSentInventory::LIST_CONTAINER, 1),
              (std::vector<std::string>{"D " + Id(l_pFront), "A " + Id(l_pBack) + " 1,2"}));
}

TEST_F(GridTest, AStackChangeOutranksAMoveWhichFollowsLater)
{
    CQDSItem* l_pItem = Put(0, 0);
    // This first write sends the item as new and fills the copy, so that later writes show just
    // the changes.
    Records(CQDSLastSentInventory::LIST_INVENTORY, 0);
    ASSERT_EQ(m_pGrid->MoveItem(l_pItem, 2, 1), 1);
    EXPECT_EQ(Records(CQDSLastSentInventory::LIST_INVENTORY, 0), (std::vector<std::string>{"M " + Id(l_pItem) + " 2,1"}));
    ASSERT_EQ(m_pGrid->MoveItem(l_pItem, 3, 1), 1);
    // Move and stack change now wait together. One write gives a single record for the item, the
    // stack, and the copy keeps the old position 2,1, so the next write still finds the move to
    // 3,1.
    l_pItem->m_nStackSize = 5;
    EXPECT_EQ(Records(CQDSLastSentInventory::LIST_INVENTORY, 0), (std::vector<std::string>{"U " + Id(l_pItem) + " x5"}));
    EXPECT_EQ(Records(CQDSLastSentInventory::LIST_INVENTORY, 0), (std::vector<std::string>{"M " + Id(l_pItem) + " 3,1"}));
    EXPECT_TRUE(Records(CQDSLastSentInventory::LIST_INVENTORY, 0).empty());
}

TEST_F(GridTest, TakingOneItemOutOfTheMiddleCostsOneDelete)
{
    Put(0, 0);
    CQDSItem* l_pMiddle = Put(1, 0);
    Put(2, 0);
    // Three adds and nothing else: unlike the container list, this one sends no page count.
    EXPECT_EQ(Records(CQDSLastSentInventory::LIST_INVENTORY, 0).size(), 3u);
    ASSERT_EQ(m_pGrid->RemoveItem(l_pMiddle), 1);
    // The item at 2,0 behind the gap is not sent again, so items are matched by what they are and
    // not by their place in the sequence.
    EXPECT_EQ(Records(CQDSLastSentInventory::LIST_INVENTORY, 0), (std::vector<std::string>{"D " + Id(l_pMiddle)}));
    // A reset copy (panel closed and opened again) sends every item again.
    m_copy.ClearInventoryList();
    // Both remaining items come back as adds, because the cleared copy no longer knows them.
    EXPECT_EQ(Records(CQDSLastSentInventory::LIST_INVENTORY, 0).size(), 2u);
}

TEST_F(GridTest, AnOpenedContainerSuppressesTheEquipmentRecords)
{
    CQDSInventoryPanelState& r_panel = *Player()->m_pInventoryState;
    r_panel.SetOpen(1);
    CQDSItem* l_pHelmet = Equip(Creature(), 0);
    // Without a container: the equipment slot is added.
    WireDecoder l_first = Written([&](CQDSMessage& r_message) { r_message.WriteInventoryPanel(Player(), &r_panel); });
    EXPECT_EQ(l_first.Char(), 'G');
    EXPECT_EQ(l_first.Char(), 'I');
    EXPECT_EQ(l_first.Char(), 'A');
    EXPECT_EQ(l_first.Dword(), 1u);
    EXPECT_EQ(l_first.ObjectId(), l_pHelmet->m_idSelf);

    // Unequipped while a container is open: only the container grid is written, the slot waits.
    CQDSPlaceable* l_pChest = Place<CQDSPlaceable>();
    l_pChest->m_pItemRepository = std::make_unique<CQDSItemRepository>(l_pChest->m_idSelf, 4, 4, 8, 0);
    CQDSItem* l_pCoin = Put(0, 0, l_pChest->m_pItemRepository.get());
    r_panel.m_pContainerPanel->m_nContainerId = l_pChest->m_idSelf;
    // The slot changes while the container is open. The panel's copy still holds the helmet, which
    // is what lets the removal be noticed later.
    Creature().m_pEquippedItems->UnequipItem(l_pHelmet);
    WireDecoder l_open = Written([&](CQDSMessage& r_message) { r_message.WriteInventoryPanel(Player(), &r_panel); });
    // Decode expects the letter 'C' in each record and a fully read message, so an equipment
    // record with 'I' would fail here.
    EXPECT_EQ(Decode(l_open, 'C'), (std::vector<std::string>{"P 2", "A " + Id(l_pCoin) + " 0,0"}));

    // An invalid id closes the container, and the next write returns to the equipment and sends
    // the removal that was held back.
    r_panel.m_pContainerPanel->m_nContainerId = QD_OBJECT_INVALID;
    WireDecoder l_closed = Written([&](CQDSMessage& r_message) { r_message.WriteInventoryPanel(Player(), &r_panel); });
    EXPECT_EQ(l_closed.Char(), 'G');
    EXPECT_EQ(l_closed.Char(), 'I');
    EXPECT_EQ(l_closed.Char(), 'D');
    EXPECT_EQ(l_closed.Dword(), 1u);
}

TEST_F(GridTest, AContainerOfAnotherCreaturesPanelDescribesItsItemsForThatCreature)
{
    // The examined creature may use the item, the player's own (polymorphed) creature may not.
    CQDSCreature* l_pOther = NewCreature();
    // The two creatures are set up to give opposite answers about using the item, so the flag read
    // at the end shows whose view was taken.
    l_pOther->m_pStats->m_bIsDM = 1;
    Creature().m_bPolymorphed = 1;
    CQDSPlaceable* l_pChest = Place<CQDSPlaceable>();
    l_pChest->m_pItemRepository = std::make_unique<CQDSItemRepository>(l_pChest->m_idSelf, 4, 4, 8, 0);
    Put(0, 0, l_pChest->m_pItemRepository.get());
    CQDSInventoryPanelState& r_panel = *Player()->m_pOtherInventoryState;
    // The owner id makes this the panel of the other creature. Its container records carry a small
    // 'c' where the player's own have 'C'.
    r_panel.m_nOwnerId = l_pOther->m_idSelf;
    r_panel.m_pContainerPanel->m_nContainerId = l_pChest->m_idSelf;
    WireDecoder l_wire = Written([&](CQDSMessage& r_message) { r_message.WriteInventoryPanel(Player(), &r_panel); });
    EXPECT_EQ(l_wire.Char(), 'G');
    EXPECT_EQ(l_wire.Char(), 'c');
    EXPECT_EQ(l_wire.Char(), 'P');
    l_wire.Byte();
    EXPECT_EQ(l_wire.Char(), 'G');
    EXPECT_EQ(l_wire.Char(), 'c');
    EXPECT_EQ(l_wire.Char(), 'A');
    l_wire.Byte();
    l_wire.Byte();
    l_wire.ObjectId();
    DecodeItemAppearance(l_wire, 0);
    // The records are read by hand because Decode throws the description away, and the usable flag
    // in it is the point of the test.
    EXPECT_TRUE(DecodeItemDescription(l_wire, false).usable);
}

TEST_F(GridTest, AStorePageChangeResendsThePageCountAndCategory)
{
    CQDSStore* l_pStore = Place<CQDSStore>();
    // Each store page gets a grid, so the tab chosen later exists and is simply empty.
    for (auto& r_page : l_pStore->m_aPages) {
        r_page = std::make_unique<CQDSItemRepository>(l_pStore->m_idSelf, 4, 4, 8, 0);
    }
    CQDSItem* l_pSword = Put(0, 0, l_pStore->m_aPages[2].get());
    CQDSStorePanelState& r_panel = *Player()->m_pStoreState;
    r_panel.m_nTab = 2;
    r_panel.m_nTabPage = 0;
    WireDecoder l_first = Written([&](CQDSMessage& r_message) { r_message.WriteStoreGrid(Player(), l_pStore); });
    EXPECT_EQ(l_first.Char(), 'G');
    EXPECT_EQ(l_first.Char(), 'M');
    EXPECT_EQ(l_first.Char(), 'P');
    EXPECT_EQ(l_first.Byte(), 2);
    // The first byte is the page count, 8 rows by 4 columns not being needed here, and this second
    // one is the tab. Decode then reads the rest of the same message.
    EXPECT_EQ(l_first.Byte(), 2);
    EXPECT_EQ(Decode(l_first, 'M'), (std::vector<std::string>{"A " + Id(l_pSword) + " 0,0"}));

    r_panel.m_nTab = 3;
    WireDecoder l_other = Written([&](CQDSMessage& r_message) { r_message.WriteStoreGrid(Player(), l_pStore); });
    EXPECT_EQ(l_other.Char(), 'G');
    EXPECT_EQ(l_other.Char(), 'M');
    EXPECT_EQ(l_other.Char(), 'P');
    EXPECT_EQ(l_other.Byte(), 2);
    EXPECT_EQ(l_other.Byte(), 3);
    // Tab 3 holds nothing, so after the repeated header the sword from tab 2 is deleted and no add
    // follows.
    EXPECT_EQ(Decode(l_other, 'M'), (std::vector<std::string>{"D " + Id(l_pSword)}));
}

}  // namespace
}  // namespace qdv::test
