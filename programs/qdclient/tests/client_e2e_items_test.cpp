// The game client end to end with the demo's items: the gem taken from the yard's chest and the
// charm bought at the cellar's store become client items of the player's inventory, with the names
// the server sent and an inventory icon (the base item's default icon while the demo has none).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "client_e2e_fixture.h"
#include "clientgui/guiitemgrid.h"
#include "clientgui/panelbarter.h"
#include "clientgui/panelinventory.h"
#include "clientgui/panelstore.h"
#include "clientpanels/panelbuysellconfirm.h"
#include "guitoolkit/guiman.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcstore.h"
#include "gamerules/qdbaseitem.h"

namespace qdv::test::client_e2e {
namespace {

// Drives a game client against a server and checks what items do to the client's grids, gold and
// panels. The fixture's helpers find areas, creatures, objects and grid items by name or position,
// walk and talk through the client's messages, and return null while something has not arrived.
// The tests send a request or call a panel's handler, then Play until the client's own state shows
// the result. They keep object ids across such waits and look the objects up again. Each test
// starts server and client, joins as Ada, opens the inventory and fetches the gem, since the later
// steps build on these.
class ClientItemsEndToEnd : public ClientEndToEnd {
protected:
    // Null while there is no module or no current area, which the callers test for because they
    // also run in the middle of an area change.
    CQDCArea* Area()
    {
        CQDCModule* l_pModule = App().GetModule();
        return l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    }

    std::string AreaName()
    {
        // Without an area the result is an empty string, so a wait for a given area name simply
        // stays unfulfilled instead of touching a null area.
        CQDCArea* l_pArea = Area();
        return l_pArea != nullptr ? std::string(l_pArea->m_cResRef.GetResRefStr().CStr()) : std::string();
    }

    // Goes through the AI list and returns the first creature whose full name is the given name or
    // begins with it plus a space. "Bob" therefore finds "Bob" and "Bob Smith", but not "Bobby".
    // Null when none matches, so it can serve as a wait condition.
    CQDCCreature* CreatureNamed(const char* a_pName)
    {
        for (uint32_t l_oidObject : App().GetAIList()->GetObjectIds()) {
            CQDCCreature* l_pCreature = App().GetClientCreature(l_oidObject);
            // Both checks are needed: an id in the list may not resolve to a client creature, and
            // a creature's name can be read only through its stats.
            if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
                continue;
            }
            const std::string l_sName = l_pCreature->m_pStats->GetFullName().CStr();
            // rfind with start position 0 can match only at the beginning of the string, which
            // makes it a prefix test without a search through the rest of the name.
            if (l_sName == a_pName || l_sName.rfind(std::string(a_pName) + " ", 0) == 0) {
                return l_pCreature;
            }
        }
        return nullptr;
    }

    // The member function passed in picks the kind of object and T with it: GetClientPlaceable
    // finds the chest, GetClientDoor the door. The result is the first hit in the order of the
    // area's id list; distances of several hits are not compared, so the point must have just one
    // object of that kind around it.
    template <class T>
    T* NearestOfKind(float a_fX, float a_fY, T* (CQDClientApp::*a_pLookup)(uint32_t) const)
    {
        CQDCArea* l_pArea = Area();
        // The conditional yields a temporary list that lives as long as the loop, and an empty one
        // when there is no area, so the loop body then never runs.
        for (uint32_t l_oidObject : l_pArea != nullptr ? l_pArea->m_aObjectIds : std::vector<uint32_t>()) {
            T* l_pObject = (App().*a_pLookup)(l_oidObject);
            // The limit is strict and ignores height. Around (12, 4) an object at (13, 5) is about
            // 1.41 away and matches, while one at (15, 4) is exactly 3.0 away and does not.
            if (l_pObject != nullptr &&
                std::hypot(l_pObject->m_vPosition.x - a_fX, l_pObject->m_vPosition.y - a_fY) < 3.0f) {
                return l_pObject;
            }
        }
        return nullptr;
    }

    // Distance in the ground plane from the player's creature to a point, taking the nearer of the
    // drawn position and the last one received. A wait on it ends as soon as either has arrived.
    float DistanceTo(float a_fX, float a_fY)
    {
        CQDCCreature* l_pOwn = App().GetPlayerCreature();
        if (l_pOwn == nullptr) {
            // Far larger than the 1.5 the callers compare with, so a missing creature counts as
            // not arrived and the wait goes on.
            return 1e9f;
        }
        const Vector& r_vShown = l_pOwn->m_vPosition;
        const Vector& r_vStopped = l_pOwn->m_vLastReceivedPosition;
        return std::min(std::hypot(r_vShown.x - a_fX, r_vShown.y - a_fY),
                        std::hypot(r_vStopped.x - a_fX, r_vStopped.y - a_fY));
    }

    // Sends the move and, without a target object, waits until the creature is within 1.5 of the
    // point. The ASSERT macros leave only this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void WalkTo(float a_fX, float a_fY, uint32_t a_oidTarget = kInvalidId)
    {
        CQDCArea* l_pArea = Area();
        ASSERT_NE(l_pArea, nullptr);
        ASSERT_TRUE(Message().SendMoveToPoint(l_pArea->m_idSelf, Vector{a_fX, a_fY, 0.0f}, 0, 1, 0, 1, a_oidTarget));
        // With a target object, here a door that leads to another area, the creature may never be
        // seen at the point. The function returns right after the send, and the caller has to wait
        // for its own sign of arrival.
        if (a_oidTarget == kInvalidId) {
            ASSERT_TRUE(Play([&] { return DistanceTo(a_fX, a_fY) < 1.5f; }))
                << "the client's creature did not arrive at (" << a_fX << ", " << a_fY << "); received "
                << ReceivedKeys();
        }
    }

    // Talks to the creature and picks the reply of that text (the first one when null).
    void Converse(const char* a_pCreature, const char* a_pReply)
    {
        // The creature is awaited first because the talk request below dereferences the lookup's
        // result for its id.
        ASSERT_TRUE(Play([&] { return CreatureNamed(a_pCreature) != nullptr; })) << a_pCreature << " was never sent";
        CQDGuiInGame* l_pGui = App().GetGuiInGame();
        // Remembers how often an already open panel was refreshed, so that its old replies are not
        // taken for the answer to this talk. From a count of 3 the wait needs at least 4; with no
        // panel it starts from 0 and needs at least 1.
        const int32_t l_nRefreshes = l_pGui->GetDialogPanel() != nullptr ? l_pGui->GetDialogPanel()->m_nRefreshes : 0;
        ASSERT_TRUE(Message().SendTalkTo(CreatureNamed(a_pCreature)->m_idSelf));
        ASSERT_TRUE(Play([&] {
            const CPanelConversation* l_pPanel = l_pGui->GetDialogPanel();
            return l_pPanel != nullptr && l_pPanel->m_nRefreshes > l_nRefreshes && !l_pPanel->m_aReplyIds.empty();
        })) << "no replies from "
            << a_pCreature << "; received " << ReceivedKeys();
        // Read again after the wait, since the panel may have been created during it; the wait has
        // just proved that it exists and has replies.
        const CPanelConversation* l_pPanel = l_pGui->GetDialogPanel();
        size_t l_nIndex = 0;
        // A null reply stops the loop at once and leaves index 0, the first reply. A text that
        // matches nothing runs the index up to the number of replies, which the range check below
        // then reports as a missing reply.
        while (a_pReply != nullptr && l_nIndex < l_pPanel->m_aReplies.size() &&
               !(l_pPanel->m_aReplies[l_nIndex] == CTavString(a_pReply))) {
            ++l_nIndex;
        }
        ASSERT_LT(l_nIndex, l_pPanel->m_aReplyIds.size()) << "no reply \"" << a_pReply << "\"";
        // The texts and the ids are parallel lists: the index found among the texts selects the id
        // to send. The conversation's object and number come from the same panel, so the answer
        // belongs to the talk it shows.
        ASSERT_TRUE(Message().SendDialogMessage(l_pPanel->m_oidConversation, l_pPanel->m_aReplyIds[l_nIndex], 0,
                                                l_pPanel->m_nConversation));
    }

    // The client item of that name the grid shows; null when none.
    CQDCItem* GridItemNamed(CGuiItemGrid& r_grid, const char* a_pName)
    {
        // Rows count on through the pages, so the search covers just the page the grid is showing.
        // With 5 rows, page 2 starts at row 10 and the loop visits rows 10 to 14. An item on
        // another page is not found.
        const uint32_t l_nFirstRow = r_grid.GetPage() * r_grid.GetRows();
        for (uint8_t l_nColumn = 0; l_nColumn < r_grid.GetColumns(); ++l_nColumn) {
            for (uint32_t l_nRow = l_nFirstRow; l_nRow < l_nFirstRow + r_grid.GetRows(); ++l_nRow) {
                const uint32_t l_oidItem = r_grid.GetItemAt(l_nColumn, l_nRow);
                // A cell may be empty, and an id in a cell may have no client item yet; both cases
                // are passed over, so callers can poll while items are still coming in.
                CQDCItem* l_pItem = l_oidItem != CGuiItemGrid::kNoItem ? App().GetClientItem(l_oidItem) : nullptr;
                if (l_pItem != nullptr && l_pItem->m_sName == CTavString(a_pName)) {
                    return l_pItem;
                }
            }
        }
        return nullptr;
    }

    // Searches the shown page of the player's own boxes. The panel is dereferenced unchecked, so a
    // test must have asserted that it exists before calling this.
    CQDCItem* InventoryItemNamed(const char* a_pName)
    {
        return GridItemNamed(App().GetInventoryPanel()->GetOwnBoxes(), a_pName);
    }

    // The item is the player's, named as the server named it, with its own icon, which the demo
    // installation holds.
    void ExpectInventoryItem(const char* a_pName, uint32_t a_nBaseItem)
    {
        // The pointers that later lines dereference are checked with ASSERT, which ends the
        // function; the plain comparisons use EXPECT, so one run reports all the properties that
        // differ.
        CQDCItem* l_pItem = InventoryItemNamed(a_pName);
        ASSERT_NE(l_pItem, nullptr);
        EXPECT_EQ(l_pItem->m_nObjectType, QD_OBJECT_TYPE_ITEM);
        EXPECT_EQ(l_pItem->AsClientItem(), l_pItem);
        EXPECT_EQ(l_pItem->m_nBaseItem, a_nBaseItem);
        EXPECT_STREQ(l_pItem->GetDisplayName(0).CStr(), a_pName);
        const CQDBaseItem* l_pBase = l_pItem->GetBaseItem();
        ASSERT_NE(l_pBase, nullptr);
        ASSERT_NE(l_pItem->GetIcon(), nullptr) << a_pName << " has no icon";
        EXPECT_EQ(l_pItem->GetIcon()->m_nKind, CGuiIcon::KIND_PLAIN);
        // The demo's trinkets carry no model part: their icon is the class's part 0.
        EXPECT_EQ(l_pItem->GetIcon()->m_acTextures[0], CResRef("iit_midmisc_000"))
            << "not the item's own icon: " << l_pItem->GetIcon()->m_acTextures[0].GetTextStatic();
        // The icon has to cover as many cells as the base item says the item takes up in the
        // inventory.
        EXPECT_EQ(l_pItem->GetIcon()->m_nCellsX, l_pBase->m_nInvSlotWidth);
        EXPECT_EQ(l_pItem->GetIcon()->m_nCellsY, l_pBase->m_nInvSlotHeight);
    }
};

// The demo's chest and store, as the player meets them: the yard's chest first, then the elder,
// the cellar door and the merchant.
TEST_F(ClientItemsEndToEnd, TheChestsGemAndTheBoughtCharmBecomeInventoryItemsWithNamesAndIcons)
{
    // The base item number that both the gem and the charm are expected to have.
    constexpr uint32_t kTrinket = 4;
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));

    CPanelInventory* l_pInventory = App().GetInventoryPanel();
    ASSERT_NE(l_pInventory, nullptr);
    // Show is called only when the panel is closed, so the test does not depend on how the panel
    // stands after joining.
    if (!l_pInventory->IsOpen()) {
        l_pInventory->Show(1, 1, kInvalidId);
    }
    // Joining does not guarantee that the yard's objects have arrived, so the chest is awaited
    // before its id is read through the pointer.
    ASSERT_TRUE(Play([&] { return NearestOfKind(12.0f, 4.0f, &CQDClientApp::GetClientPlaceable) != nullptr; }))
        << "the chest was never sent";
    // The id is kept rather than the pointer; it is compared with the panel's open container below
    // and stays meaningful whatever happens to the client object during the waits.
    const uint32_t l_oidChest = NearestOfKind(12.0f, 4.0f, &CQDClientApp::GetClientPlaceable)->m_idSelf;
    ASSERT_TRUE(Message().SendInputMinor11(l_oidChest, 1, 0));
    ASSERT_TRUE(Play([&] { return l_pInventory->m_oidOpenContainer == l_oidChest && l_pInventory->m_bContainerShown; }))
        << "the chest's container view did not open; received " << ReceivedKeys();
    ASSERT_TRUE(Message().SendContainerOpen(l_oidChest));
    ASSERT_TRUE(Play([&] { return GridItemNamed(l_pInventory->GetContainerGrid(), "Green Gem") != nullptr; }))
        << "the chest's gem was never shown; received " << ReceivedKeys();
    // Kept so that the check after the move can tell that the very same object arrived, not just
    // another item of that name.
    const uint32_t l_oidGem = GridItemNamed(l_pInventory->GetContainerGrid(), "Green Gem")->m_idSelf;
    ASSERT_TRUE(Message().SendInventoryPlace9(l_oidGem, App().GetPlayerCreatureId(), 0, 0));
    ASSERT_TRUE(Play([&] {
        const CQDCItem* l_pGem = InventoryItemNamed("Green Gem");
        return l_pGem != nullptr && l_pGem->m_idSelf == l_oidGem;
    })) << "the gem did not move into the inventory; received "
        << ReceivedKeys();
    ASSERT_NO_FATAL_FAILURE(ExpectInventoryItem("Green Gem", kTrinket));

    ASSERT_NO_FATAL_FAILURE(WalkTo(9.0f, 8.0f));
    ASSERT_NO_FATAL_FAILURE(Converse("Old Tam", nullptr));
    // The chosen reply has to end the talk: the dialog panel must be gone before the walk to the
    // door begins.
    ASSERT_TRUE(Play([&] { return App().GetGuiInGame()->GetDialogPanel() == nullptr; }));
    ASSERT_NO_FATAL_FAILURE(WalkTo(26.0f, 15.0f));
    // Looked up only after the walk, from a point 3 units away from the door's expected place.
    CQDCDoor* l_pDoor = NearestOfKind(29.0f, 15.0f, &CQDClientApp::GetClientDoor);
    ASSERT_NE(l_pDoor, nullptr) << "the cellar door was never sent";
    const uint32_t l_oidDoor = l_pDoor->m_idSelf;
    // Fetches the door by id on each call, because the condition is polled while updates come in.
    // Open states 1 and 2 both count as open, and a door that is no longer known counts as not
    // open.
    auto l_open = [&] {
        CQDCDoor* l_pShown = App().GetClientDoor(l_oidDoor);
        return l_pShown != nullptr && (l_pShown->m_nOpenState == 1 || l_pShown->m_nOpenState == 2);
    };
    // The request is sent only when the door is not open yet, so a door already standing open is
    // left as it is.
    if (!l_open()) {
        ASSERT_TRUE(Message().SendOpenCloseObject(l_oidDoor, 21));
        ASSERT_TRUE(Play(l_open)) << "the door did not open; received " << ReceivedKeys();
    }
    ASSERT_NO_FATAL_FAILURE(WalkTo(30.0f, 15.0f, l_oidDoor));
    // All three are needed: the area's name changes, the creature has to stand near its arrival
    // point (3, 10), and the load screen has to be gone before the next step talks to the
    // merchant.
    ASSERT_TRUE(Play([&] {
        return AreaName() == "demo_cellar" && DistanceTo(3.0f, 10.0f) < 1.5f && App().GetLoadScreen() == nullptr;
    })) << "the client did not arrive in the cellar; area "
        << AreaName();

    // Fetched after the area change, so the pointer belongs to the creature the client has in the
    // cellar.
    CQDCCreature* l_pOwn = App().GetPlayerCreature();
    ASSERT_NE(l_pOwn, nullptr);
    ASSERT_NO_FATAL_FAILURE(Converse("Mira", "Show me your wares."));
    CQDCStore* l_pStore = App().GetStore();
    // An open flag alone is not enough: the panel may still be missing or its grid unfilled. The
    // order of the conditions matters too, since the grid is reached through the panel.
    ASSERT_TRUE(Play([&] {
        return l_pStore->m_bOpen != 0 && l_pStore->GetPanel() != nullptr &&
               GridItemNamed(l_pStore->GetPanel()->GetGrid(), "Lucky Charm") != nullptr;
    })) << "the store did not open with its charm; received "
        << ReceivedKeys();
    ASSERT_TRUE(Message().SendInventoryPanelOpen(1, l_pOwn->m_idSelf));
    const uint32_t l_oidCharm = GridItemNamed(l_pStore->GetPanel()->GetGrid(), "Lucky Charm")->m_idSelf;
    ASSERT_TRUE(Message().SendStoreBuy(l_oidCharm, 0, 0, l_pOwn->m_idSelf));
    ASSERT_TRUE(Play([&] { return InventoryItemNamed("Lucky Charm") != nullptr; }))
        << "the charm never arrived in the inventory; received " << ReceivedKeys();
    ASSERT_NO_FATAL_FAILURE(ExpectInventoryItem("Lucky Charm", kTrinket));
    // The gem is checked once more to show that it came through the area change and the purchase
    // with its name and icon intact.
    ASSERT_NO_FATAL_FAILURE(ExpectInventoryItem("Green Gem", kTrinket));
}

// The same trades through the panels' own controls: the gem taken by a double click in the chest's
// grid, the charm bought by a click and the confirmation's OK at the price its hover showed, and
// sold by a drop on the stock grid at the price the inventory hover showed.
TEST_F(ClientItemsEndToEnd, ThePanelsMoveTheGemAndBuyAndSellTheCharmAtThePricesTheirHoversShow)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));

    CPanelInventory* l_pInventory = App().GetInventoryPanel();
    ASSERT_NE(l_pInventory, nullptr);
    // Toggle would close a panel that is already open, hence the test before it and the check
    // after it.
    if (!l_pInventory->IsOpen()) {
        l_pInventory->Toggle();
    }
    ASSERT_TRUE(l_pInventory->IsOpen());
    EXPECT_TRUE(l_pInventory->IsBound()) << "the inventory's layout was not bound";
    ASSERT_TRUE(Play([&] { return NearestOfKind(12.0f, 4.0f, &CQDClientApp::GetClientPlaceable) != nullptr; }));
    const uint32_t l_oidChest = NearestOfKind(12.0f, 4.0f, &CQDClientApp::GetClientPlaceable)->m_idSelf;
    ASSERT_TRUE(Message().SendInputMinor11(l_oidChest, 1, 0));
    ASSERT_TRUE(Play([&] { return GridItemNamed(l_pInventory->GetContainerGrid(), "Green Gem") != nullptr; }))
        << "the chest's gem was never shown; received " << ReceivedKeys();
    const uint32_t l_oidGem = GridItemNamed(l_pInventory->GetContainerGrid(), "Green Gem")->m_idSelf;
    // The double click's entry point of the container grid.
    l_pInventory->GetContainerGrid().OnItemActivate(l_oidGem);
    // Besides the id, the pending mark has to be clear, so the wait does not end while the move is
    // still marked as under way.
    ASSERT_TRUE(Play([&] {
        const CQDCItem* l_pGem = InventoryItemNamed("Green Gem");
        return l_pGem != nullptr && l_pGem->m_idSelf == l_oidGem && l_pGem->m_bPending == 0;
    })) << "the gem did not move into the inventory grid; received "
        << ReceivedKeys();
    // The gem must have left the chest's grid, which tells a move from an item shown in both
    // places.
    EXPECT_EQ(GridItemNamed(l_pInventory->GetContainerGrid(), "Green Gem"), nullptr);

    ASSERT_NO_FATAL_FAILURE(WalkTo(9.0f, 8.0f));
    ASSERT_NO_FATAL_FAILURE(Converse("Old Tam", nullptr));
    ASSERT_TRUE(Play([&] { return App().GetGuiInGame()->GetDialogPanel() == nullptr; }));
    ASSERT_NO_FATAL_FAILURE(WalkTo(26.0f, 15.0f));
    CQDCDoor* l_pDoor = NearestOfKind(29.0f, 15.0f, &CQDClientApp::GetClientDoor);
    ASSERT_NE(l_pDoor, nullptr);
    const uint32_t l_oidDoor = l_pDoor->m_idSelf;
    auto l_open = [&] {
        CQDCDoor* l_pShown = App().GetClientDoor(l_oidDoor);
        return l_pShown != nullptr && (l_pShown->m_nOpenState == 1 || l_pShown->m_nOpenState == 2);
    };
    if (!l_open()) {
        ASSERT_TRUE(Message().SendOpenCloseObject(l_oidDoor, 21));
        ASSERT_TRUE(Play(l_open));
    }
    ASSERT_NO_FATAL_FAILURE(WalkTo(30.0f, 15.0f, l_oidDoor));
    ASSERT_TRUE(Play([&] {
        return AreaName() == "demo_cellar" && DistanceTo(3.0f, 10.0f) < 1.5f && App().GetLoadScreen() == nullptr;
    }));
    ASSERT_NO_FATAL_FAILURE(Converse("Mira", "Show me your wares."));
    CQDCStore* l_pStore = App().GetStore();
    ASSERT_TRUE(Play([&] {
        return l_pStore->m_bOpen != 0 && l_pStore->GetPanel() != nullptr &&
               GridItemNamed(l_pStore->GetPanel()->GetGrid(), "Lucky Charm") != nullptr;
    })) << "the store did not open with its charm; received "
        << ReceivedKeys();
    CPanelStore* l_pPanel = l_pStore->GetPanel();
    EXPECT_TRUE(l_pPanel->IsBound()) << "the store's layout was not bound";
    EXPECT_EQ(CPanelStore::GetOpenStore(), l_pPanel);
    CQDCItem* l_pCharm = GridItemNamed(l_pPanel->GetGrid(), "Lucky Charm");
    const uint32_t l_oidCharm = l_pCharm->m_idSelf;

    // The hover shows the price; the click and OK buy the charm for it.
    l_pPanel->ShowBuyPrice(l_oidCharm);
    // Computed from the store and the item's cost apart from the hover text, then used three
    // times: to check that text, to check that Ada can pay, and to check the gold afterwards.
    const uint32_t l_nBuyPrice = CPanelStore::BuyPrice(l_pStore, l_pCharm->m_nCost);
    const std::string l_sBuyText = l_pPanel->m_sItemInfo.CStr();
    // The colon and space before the number matter: for a price of 30 the text must hold ": 30
    // gold", and "130 gold" would not pass.
    EXPECT_NE(l_sBuyText.find(": " + std::to_string(l_nBuyPrice) + " gold"), std::string::npos) << l_sBuyText;
    CQDCCreature* l_pOwn = App().GetPlayerCreature();
    ASSERT_NE(l_pOwn, nullptr);
    // Read before the click, as the purchase is judged by the difference and not by a fixed
    // amount.
    const int64_t l_nGoldBefore = l_pOwn->m_nGold;
    ASSERT_GE(l_nGoldBefore, static_cast<int64_t>(l_nBuyPrice)) << "Ada cannot pay for the charm";
    EXPECT_NE(l_pPanel->GetGrid().OnItemClick(l_oidCharm), 0);
    // The confirmation is taken from the top of the GUI's panels. The cast gives null if another
    // kind of panel is there, so the assertion also covers a click that opened nothing.
    auto* l_pConfirm = dynamic_cast<CPanelBuySellConfirm*>(GetGuiMan()->GetTopPanel());
    ASSERT_NE(l_pConfirm, nullptr) << "no buy confirmation opened";
    EXPECT_EQ(l_pConfirm->m_oidItem, l_oidCharm);
    l_pConfirm->OnOk();
    // Item and gold are awaited together, since one may show before the other. With 100 gold and a
    // price of 30, the wait ends when the charm is in the inventory and the gold is exactly 70.
    ASSERT_TRUE(Play([&] {
        const CQDCItem* l_pBought = InventoryItemNamed("Lucky Charm");
        return l_pBought != nullptr &&
               App().GetPlayerCreature()->m_nGold == l_nGoldBefore - static_cast<int64_t>(l_nBuyPrice);
    })) << "the charm was not bought for " << l_nBuyPrice << " from " << l_nGoldBefore << "; gold "
        << App().GetPlayerCreature()->m_nGold << "; the charm's possessor "
        << (App().GetClientItem(l_oidCharm) != nullptr ? App().GetClientItem(l_oidCharm)->m_oidPossessor : 0u)
        << " at " << (App().GetClientItem(l_oidCharm) != nullptr ? int(App().GetClientItem(l_oidCharm)->m_nGridColumn) : -1)
        << "," << (App().GetClientItem(l_oidCharm) != nullptr ? int(App().GetClientItem(l_oidCharm)->m_nGridRow) : -1)
        << " pending " << (App().GetClientItem(l_oidCharm) != nullptr ? App().GetClientItem(l_oidCharm)->m_bPending : -1)
        << "; page " << l_pInventory->GetOwnBoxes().GetPage() << " items " << l_pInventory->GetOwnBoxes().GetItemCount()
        << "; received " << ReceivedKeys();

    // The inventory hover shows what the store pays; a drop on the stock grid sells the charm.
    CQDCItem* l_pOwned = InventoryItemNamed("Lucky Charm");
    // Writes into the same info text that held the buying price, so the text is read after this
    // call.
    l_pPanel->ShowSellPrice(l_pOwned->m_idSelf);
    const CStoreSellOffer l_offer = CPanelStore::SellOffer(*l_pStore, *l_pOwned);
    // The offer carries a text number as well as a price. It must be the one for a sale before the
    // price means anything, so a mismatch ends the test here.
    ASSERT_EQ(l_offer.m_nStrRef, CPanelStore::kSellStrRef);
    const std::string l_sSellText = l_pPanel->m_sItemInfo.CStr();
    EXPECT_NE(l_sSellText.find("pays " + std::to_string(l_offer.m_nPrice) + " gold"), std::string::npos)
        << l_sSellText;
    // A new starting amount, because the purchase has already lowered the gold.
    const int64_t l_nGoldBeforeSale = App().GetPlayerCreature()->m_nGold;
    // Filled by hand to stand for a drag out of the player's own boxes: the kind of source, the
    // item and the grid that holds it.
    CItemDragSource l_source;
    l_source.m_nKind = itemkind::kInventory;
    l_source.m_oidItem = l_pOwned->m_idSelf;
    l_source.m_pHolder = &l_pInventory->GetOwnBoxes();
    const int32_t l_nAnswer = l_pPanel->GetGrid().NegotiateDrop(itemkind::kDropped, l_source, 0.5f, 0.5f);
    // The answer is a set of bits; only the accepted bit is looked at, so other bits may be set as
    // well.
    EXPECT_NE(l_nAnswer & itemkind::kAccepted, 0);
    // The sale is complete when the charm has left the inventory and the gold has risen by exactly
    // the offer: from 70 with an offer of 10, to 80.
    ASSERT_TRUE(Play([&] {
        return InventoryItemNamed("Lucky Charm") == nullptr &&
               App().GetPlayerCreature()->m_nGold == l_nGoldBeforeSale + static_cast<int64_t>(l_offer.m_nPrice);
    })) << "the charm was not sold for " << l_offer.m_nPrice << "; gold " << App().GetPlayerCreature()->m_nGold
        << "; received " << ReceivedKeys();
}

// Two players trade: Ada, in the game client, drags the chest's gem onto Bob, which starts the
// trade with the gem offered, and works her barter panel's lock and accept boxes; Bob, a scripted
// client, offers 10 gold, locks and accepts. Each ends with what the other offered: Bob with the
// gem, Ada with his gold.
TEST_F(ClientItemsEndToEnd, TwoPlayersBarterTheGemThroughOfferLockAndAccept)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));
    // Has to come before the next line, which dereferences the watcher it provides.
    ASSERT_NO_FATAL_FAILURE(EnterWatcher("Bob"));
    ScriptedClient& r_bob = *m_watcher;
    // Bob's inventory panel is open, so the server shows him what he gets.
    ASSERT_TRUE(r_bob.OpenInventory(true));

    CPanelInventory* l_pInventory = App().GetInventoryPanel();
    ASSERT_NE(l_pInventory, nullptr);
    if (!l_pInventory->IsOpen()) {
        l_pInventory->Toggle();
    }
    ASSERT_TRUE(Play([&] { return NearestOfKind(12.0f, 4.0f, &CQDClientApp::GetClientPlaceable) != nullptr; }));
    const uint32_t l_oidChest = NearestOfKind(12.0f, 4.0f, &CQDClientApp::GetClientPlaceable)->m_idSelf;
    ASSERT_TRUE(Message().SendInputMinor11(l_oidChest, 1, 0));
    ASSERT_TRUE(Play([&] { return GridItemNamed(l_pInventory->GetContainerGrid(), "Green Gem") != nullptr; }))
        << "the chest's gem was never shown; received " << ReceivedKeys();
    const uint32_t l_oidGem = GridItemNamed(l_pInventory->GetContainerGrid(), "Green Gem")->m_idSelf;
    l_pInventory->GetContainerGrid().OnItemActivate(l_oidGem);
    ASSERT_TRUE(Play([&] {
        const CQDCItem* l_pGem = InventoryItemNamed("Green Gem");
        return l_pGem != nullptr && l_pGem->m_bPending == 0;
    })) << "the gem did not move into the inventory; received "
        << ReceivedKeys();

    // Bob comes over to Ada; both have their 100 gold of the module's welcome by now.
    CQDCCreature* l_pAda = App().GetPlayerCreature();
    ASSERT_NE(l_pAda, nullptr);
    // A copy, so the place Bob walks to and is measured against stays fixed while the client goes
    // on updating Ada's creature.
    const Vector l_vAda = l_pAda->m_vLastReceivedPosition;
    ASSERT_TRUE(r_bob.WalkTo(l_vAda.x + 1.0f, l_vAda.y, l_vAda.z));
    // Bob heads for a point 1 unit beside Ada, so the limit of 2 leaves room for stopping a little
    // off. His gold is part of the wait because the amount is read right after it as the starting
    // value.
    ASSERT_TRUE(Play([&] {
        CQDCCreature* l_pBob = CreatureNamed("Bob");
        return l_pBob != nullptr &&
               std::hypot(l_pBob->m_vLastReceivedPosition.x - l_vAda.x, l_pBob->m_vLastReceivedPosition.y - l_vAda.y) <
                   2.0f &&
               r_bob.HasGold();
    })) << "Bob did not come to Ada";
    const uint32_t l_oidBob = CreatureNamed("Bob")->m_idSelf;
    // Both amounts are taken before the trade starts, so the final check can compare differences
    // of exactly 10.
    const int64_t l_nAdaGold = App().GetPlayerCreature()->m_nGold;
    const int32_t l_nBobGold = r_bob.Gold();

    // The gem dropped on Bob in the scene: the trade starts with it on Ada's side.
    CItemDragEnd l_onBob;
    l_onBob.m_nTarget = CItemDragEnd::TARGET_CREATURE;
    l_onBob.m_oidCreature = l_oidBob;
    EndItemDrag(&App(), itemkind::kDropped, itemkind::kInventory, l_oidGem, 0, l_onBob);
    // Waits for both ends: Ada's panel is open with Bob as the other party and one item on her
    // side, and Bob's client has received its start message. Bob's later messages rely on the
    // trade existing for him too.
    ASSERT_TRUE(Play([&] {
        CPanelBarter* l_pBarter = CPanelBarter::GetBarter();
        return l_pBarter != nullptr && l_pBarter->IsOpen() && l_pBarter->m_oidOtherParty == l_oidBob &&
               l_pBarter->GetPlayerItems().GetItemCount() == 1 && r_bob.ReceivedMessage(35, 2);
    })) << "the trade did not start with the gem offered; panel "
        << (CPanelBarter::GetBarter() != nullptr ? CPanelBarter::GetBarter()->GetPlayerItems().GetItemCount() : 99u)
        << " items, Bob got the start " << r_bob.ReceivedMessage(35, 2) << "; received " << ReceivedKeys();
    // Valid for the steps up to the acceptance; the final wait expects the barter panel to be gone
    // and therefore asks GetBarter again instead of using this pointer.
    CPanelBarter* l_pBarter = CPanelBarter::GetBarter();
    EXPECT_EQ(l_pBarter->m_bInitiator, 1);

    // Bob drops 10 gold on his own side of the trade; Ada's panel shows the pile in his offer.
    const uint32_t l_oidAda = App().GetPlayerCreature()->m_idSelf;
    // The writes form the message's content in order: Ada's object id, the amount of 10, a flag
    // and two bytes. Changing their order or types would change what the server reads.
    ASSERT_TRUE(r_bob.Send(8, 1, [&](CQDMessage& r_message) {
        ScriptedClient::WriteObjectId(r_message, l_oidAda);
        r_message.WriteInt(10);
        r_message.WriteBool(1);
        r_message.WriteByte(0);
        r_message.WriteByte(0);
    }));
    ASSERT_TRUE(Play([&] { return l_pBarter->GetBarterItems().GetItemCount() == 1; }))
        << "Bob's gold never showed in his offer; received " << ReceivedKeys();

    // Both lock; the accept boxes open only then. Both accept.
    l_pBarter->OnOwnLockToggled(1);
    ASSERT_TRUE(r_bob.Send(35, 7, [](CQDMessage& r_message) { r_message.WriteBool(1); }));
    // Ada's own lock and Bob's travel separately, so the test waits until her panel shows the
    // other side's entry set and her accept box enabled before it toggles that box.
    ASSERT_TRUE(Play([&] { return l_pBarter->m_abDecline[1] != 0 && l_pBarter->m_bOwnAcceptEnabled != 0; }))
        << "Ada's panel never showed both sides locked; received " << ReceivedKeys();
    l_pBarter->OnOwnAcceptToggled(1);
    ASSERT_TRUE(r_bob.Send(35, 9, [](CQDMessage& r_message) { r_message.WriteBool(1); }));

    // The panel has closed, the gem has left Ada and the gold has moved on both sides. If each
    // began with 100, Ada must have 110 and Bob 90; any other split keeps the wait from ending.
    ASSERT_TRUE(Play([&] {
        return CPanelBarter::GetBarter() == nullptr && InventoryItemNamed("Green Gem") == nullptr &&
               App().GetPlayerCreature()->m_nGold == l_nAdaGold + 10 && r_bob.Gold() == l_nBobGold - 10;
    })) << "the trade did not end with the gem gone from Ada and Bob's 10 gold with her; Ada's gold "
        << App().GetPlayerCreature()->m_nGold << " (was " << l_nAdaGold << "), Bob's " << r_bob.Gold() << " (was "
        << l_nBobGold << "); received " << ReceivedKeys();
    // Waited for separately, because Bob's list is filled by his own connection and may lag behind
    // what Ada's client shows.
    ASSERT_TRUE(Play([&] {
        for (const GridItem& r_item : r_bob.Grid('R')) {
            // The top bit is set on both ids before comparing, so ids that differ only there are
            // equal: 0x00000012 and 0x80000012 both become 0x80000012. The name is accepted as an
            // alternative.
            if ((r_item.id | 0x80000000u) == (l_oidGem | 0x80000000u) || r_item.name == "Green Gem") {
                return true;
            }
        }
        return false;
    })) << "the gem never showed in Bob's inventory";
}

}  // namespace
}  // namespace qdv::test::client_e2e
