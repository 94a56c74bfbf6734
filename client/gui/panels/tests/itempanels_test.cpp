/*
 * Drives the item panels by calling their handlers directly, then compares their state and the
 * bytes kept by the recording message object. Messages are told apart by their major and minor
 * numbers, and their fields are compared byte by byte through Payload and Id. The record grows
 * over a whole test, so a test that indexes or counts messages clears it first if earlier steps
 * may have sent some. The page, amount, price and barter rules run as tables of named cases; the
 * price and barter tables need no client and use a plain test class.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientgui/panelbarter.h"
#include "clientgui/panelinventory.h"
#include "clientgui/panelstacksplit.h"
#include "clientgui/panelstore.h"
#include "clientworld/qdcstore.h"
#include "itempanelfixture.h"

namespace itempanels_test {

using qdv::test::ItemPanelTest;
using qdv::test::Payload;

// No object is made for kChest: the container tests only hand its id to the panel and look for it
// in the message.
constexpr uint32_t kItem = 0x80000100u;
constexpr uint32_t kChest = 0x80000200u;

// The id as a message carries it, lowest byte first: 0x80000100 becomes 00 01 00 80.
std::vector<uint8_t> Id(uint32_t a_oid)
{
    return {static_cast<uint8_t>(a_oid), static_cast<uint8_t>(a_oid >> 8), static_cast<uint8_t>(a_oid >> 16),
            static_cast<uint8_t>(a_oid >> 24)};
}

// ---- Inventory ----

class InventoryTest : public ItemPanelTest {};

// Pages run from 0 to 5. Page 6 is ignored and nothing is sent, while Next from 5 gives 0 and
// Previous from 0 gives 5.
TEST_F(InventoryTest, PagesWrapAndOutOfRangePagesChangeNothing)
{
    CPanelInventory l_panel(&App(), 1);
    l_panel.SelectPage(3, 1);
    EXPECT_EQ(l_panel.GetPage(), 3u);
    EXPECT_EQ(l_panel.GetOwnBoxes().GetPage(), 3u);
    // Drops what the first SelectPage sent, so that the counts and the index below cover only the
    // later steps.
    m_pMessage->Clear();
    l_panel.SelectPage(6, 1);
    EXPECT_EQ(l_panel.GetPage(), 3u);
    EXPECT_EQ(m_pMessage->m_aSent.size(), 0u);
    l_panel.SelectPage(5, 1);
    l_panel.NextPage();
    EXPECT_EQ(l_panel.GetPage(), 0u);
    l_panel.PreviousPage();
    EXPECT_EQ(l_panel.GetPage(), 5u);
    ASSERT_EQ(m_pMessage->Count(13, 2), 3u);
    // The three messages are the selection of 5, the step on to 0 and the step back to 5; the last
    // one carries the zero-based page.
    EXPECT_EQ(Payload(m_pMessage->m_aSent[2]), std::vector<uint8_t>{5});
    // Without send only the tab changes: the grid keeps its page.
    l_panel.SelectPage(1, 0);
    EXPECT_EQ(l_panel.GetOwnBoxes().GetPage(), 5u);
    EXPECT_EQ(m_pMessage->Count(13, 2), 3u);
}

// m_nPage is the grid's page before the count arrives and m_nPageAfter the one expected
// afterwards. Both are zero-based, while the label counts from one.
struct ContainerPagesCase {
    const char* m_pName;
    uint32_t m_nPage;
    uint8_t m_nCount;
    uint32_t m_nPageAfter;
    const char* m_pLabel;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in a
// failure instead of the struct's raw bytes.
void PrintTo(const ContainerPagesCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class ContainerPagesTable : public InventoryTest, public ::testing::WithParamInterface<ContainerPagesCase> {};

// Page 4 with a count of 3 falls back to the last page, index 2, shown as "03/03". A count of 0
// gives page 0 and is shown as "01/01", as if there were one page.
TEST_P(ContainerPagesTable, PageStaysWithinTheCount)
{
    const ContainerPagesCase& r_case = GetParam();
    CPanelInventory l_panel(&App(), 1);
    // The page is set before the count, so that SetContainerPages meets a page that may be out of
    // range.
    l_panel.GetContainerGrid().SetPage(r_case.m_nPage);
    l_panel.SetContainerPages(1, r_case.m_nCount);
    EXPECT_EQ(l_panel.GetContainerGrid().GetPage(), r_case.m_nPageAfter);
    EXPECT_STREQ(l_panel.m_sContainerPageLabel.CStr(), r_case.m_pLabel);
    // The page buttons wrap within the count, never by zero.
    l_panel.NextContainerPage();
    // One step forward and one back must end where they began: with 3 pages, 2 goes to 0 and back
    // to 2; with none, the page stays 0.
    l_panel.PreviousContainerPage();
    EXPECT_EQ(l_panel.GetContainerGrid().GetPage(), r_case.m_nPageAfter);
}

INSTANTIATE_TEST_SUITE_P(Counts, ContainerPagesTable,
                         ::testing::Values(ContainerPagesCase{"PastTheLastPage", 4, 3, 2, "03/03"},
                                           ContainerPagesCase{"NoPages", 4, 0, 0, "01/01"},
                                           ContainerPagesCase{"WithinTheCount", 1, 3, 1, "02/03"}),
                         [](const ::testing::TestParamInfo<ContainerPagesCase>& a_info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and hold only letters, digits and underscores.
                             return std::string(a_info.param.m_pName);
                         });

// Previous from page 0 of 3 wraps to 2 and sends minor 3; Next wraps back to 0 and sends minor 2.
// The grid's page changes at once, without waiting for an answer.
TEST_F(InventoryTest, ContainerPageButtonsWrapAndAskTheServer)
{
    CPanelInventory l_panel(&App(), 1);
    l_panel.SetContainerPages(1, 3);
    l_panel.PreviousContainerPage();
    EXPECT_EQ(l_panel.GetContainerGrid().GetPage(), 2u);
    EXPECT_STREQ(l_panel.m_sContainerPageLabel.CStr(), "03/03");
    l_panel.NextContainerPage();
    EXPECT_EQ(l_panel.GetContainerGrid().GetPage(), 0u);
    EXPECT_EQ(m_pMessage->Count(25, 3), 1u);
    EXPECT_EQ(m_pMessage->Count(25, 2), 1u);
}

// Close with a container showing hides the container and sends one message, 6/11 with the
// container's id. The panel's own state message, 13/1, must not go out.
TEST_F(InventoryTest, ClosingThroughTheGuiClosesTheContainerOnly)
{
    CPanelInventory l_panel(&App(), 1);
    l_panel.SetOpen(1, 0, kNone);
    ASSERT_TRUE(l_panel.IsOpen());
    // Opened with kNone as the creature, the panel takes the player's.
    EXPECT_EQ(l_panel.GetCreature(), kPlayer);
    // The open container is set by hand, since no server message arrives here to name it.
    l_panel.m_oidOpenContainer = kChest;
    l_panel.ShowContainer(1, 0, 0, kNone);
    m_pMessage->Clear();
    l_panel.Close(0);
    ASSERT_EQ(m_pMessage->m_aSent.size(), 1u);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_nMajor, 6);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_nMinor, 11);
    EXPECT_EQ(Payload(m_pMessage->m_aSent[0]), Id(kChest));
    EXPECT_EQ(m_pMessage->Count(13, 1), 0u);
    EXPECT_EQ(l_panel.m_bContainerShown, 0);
}

// Unlike Close, SetOpen sends no 6/11. The container's state goes first as 25/1, with the empty id
// in place of the chest's, and the panel's state follows as 13/1.
TEST_F(InventoryTest, ClosingThroughSetOpenSendsTheContainerStateThenThePanelState)
{
    CPanelInventory l_panel(&App(), 1);
    l_panel.SetOpen(1, 0, kNone);
    l_panel.m_oidOpenContainer = kChest;
    l_panel.ShowContainer(1, 0, 0, kNone);
    m_pMessage->Clear();
    l_panel.SetOpen(0, 1, kNone);
    EXPECT_FALSE(l_panel.IsOpen());
    ASSERT_EQ(m_pMessage->m_aSent.size(), 2u);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_nMajor, 25);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_nMinor, 1);
    EXPECT_EQ(Payload(m_pMessage->m_aSent[0]), Id(kNone));
    EXPECT_EQ(m_pMessage->m_aSent[1].m_nMajor, 13);
    EXPECT_EQ(m_pMessage->m_aSent[1].m_nMinor, 1);
    EXPECT_EQ(m_pMessage->Count(6, 11), 0u);
    // Closing again does nothing.
    l_panel.SetOpen(0, 1, kNone);
    // The count is still 2: closing a panel that is already closed must not repeat either message.
    EXPECT_EQ(m_pMessage->m_aSent.size(), 2u);
}

// While the creature's associate type is 3, Toggle leaves the panel closed, counts the attempt in
// m_nBlockedOpens and sends nothing. With type 1 the same call opens it and sends a single 13/1.
TEST_F(InventoryTest, AnAssociateOfKindThreeKeepsItClosed)
{
    CPanelInventory l_panel(&App(), 1);
    m_pCreature->m_nAssociateType = 3;
    l_panel.Toggle();
    EXPECT_FALSE(l_panel.IsOpen());
    EXPECT_EQ(l_panel.m_nBlockedOpens, 1);
    EXPECT_EQ(m_pMessage->m_aSent.size(), 0u);
    m_pCreature->m_nAssociateType = 1;
    l_panel.Toggle();
    EXPECT_TRUE(l_panel.IsOpen());
    EXPECT_EQ(m_pMessage->Count(13, 1), 1u);
    l_panel.Toggle();
    EXPECT_FALSE(l_panel.IsOpen());
}

// A panel made with 0 and opened for a creature other than the player leaves own mode, and its
// boxes, container grid and equipment slots change to the kOther kinds. The player's own panel,
// opened with kNone, keeps the plain ones.
TEST_F(InventoryTest, TheSecondPanelSwitchesItsHoldersForAnotherCreature)
{
    constexpr uint32_t kFamiliar = 0x80000400u;
    AddCreature(kFamiliar);
    CPanelInventory l_panel(&App(), 0);
    l_panel.SetOpen(1, 0, kFamiliar);
    EXPECT_EQ(l_panel.m_bOwnMode, 0);
    EXPECT_EQ(l_panel.GetOwnBoxes().GetKind(), itemkind::kOtherInventory);
    EXPECT_EQ(l_panel.GetContainerGrid().GetKind(), itemkind::kOtherContainer);
    EXPECT_EQ(l_panel.GetEquipBox(0x1)->GetKind(), itemkind::kOtherEquip);
    CPanelInventory l_own(&App(), 1);
    l_own.SetOpen(1, 0, kNone);
    EXPECT_EQ(l_own.m_bOwnMode, 1);
    EXPECT_EQ(l_own.GetOwnBoxes().GetKind(), itemkind::kInventory);
}

// ---- The amount dialog ----

struct AmountCase {
    const char* m_pName;
    int32_t m_nMaximum;
    // The text as it stands in the edit field before any button, so it may be empty, negative or
    // above the maximum.
    const char* m_pField;
    // 'o' OK, 'u' Up then OK, 'd' Down then OK, 'a' All then OK.
    char m_cButton;
    int32_t m_nAmount;
};

void PrintTo(const AmountCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// The fixture is also the callback's target. GoogleTest makes a new object for each case, so
// m_aAmounts starts empty.
class AmountTable : public ItemPanelTest, public ::testing::WithParamInterface<AmountCase> {
public:
    void OnAmount(int32_t a_nAmount) { m_aAmounts.push_back(a_nAmount); }
    std::vector<int32_t> m_aAmounts;
};

// The bounds hold for typed text as well as for the buttons: "70" of 50 gives 50, and "-3" gives
// 0.
TEST_P(AmountTable, TheCompletionGetsAnAmountWithinZeroAndTheMaximum)
{
    const AmountCase& r_case = GetParam();
    CPanelStackSplit l_panel(r_case.m_nMaximum);
    // Inside TEST_P, this has the type of a generated subclass, while OnAmount belongs to
    // AmountTable; the cast makes both arguments name the same class.
    l_panel.SetAmountCallback(static_cast<AmountTable*>(this), &AmountTable::OnAmount);
    // Sets the field directly, without key input, so the dialog's own bounds are what is tested.
    l_panel.m_numEdit.m_text.SetText(CTavString(r_case.m_pField));
    if (r_case.m_cButton == 'u') {
        l_panel.OnUp();
    } else if (r_case.m_cButton == 'd') {
        l_panel.OnDown();
    } else if (r_case.m_cButton == 'a') {
        l_panel.OnAll();
    }
    l_panel.OnOk();
    // OK must report exactly once; the assertion also guards the index below.
    ASSERT_EQ(m_aAmounts.size(), 1u);
    EXPECT_EQ(m_aAmounts[0], r_case.m_nAmount);
}

// An empty field counts as 0, so Up gives 1, and Down at 0 stays at 0. Up at 2147483647 would
// overflow a signed 32-bit amount if it added one before comparing with the maximum. All ignores
// the typed "2" and gives the full 35.
INSTANTIATE_TEST_SUITE_P(Fields, AmountTable,
                         ::testing::Values(AmountCase{"AboveTheMaximum", 50, "70", 'o', 50},
                                           AmountCase{"EmptyAndUp", 50, "", 'u', 1},
                                           AmountCase{"OneAndDown", 50, "1", 'd', 0},
                                           AmountCase{"ZeroAndDown", 50, "0", 'd', 0},
                                           AmountCase{"NegativeTyped", 50, "-3", 'o', 0},
                                           AmountCase{"UpAtTheLargestMaximum", 2147483647, "2147483647", 'u',
                                                      2147483647},
                                           AmountCase{"All", 35, "2", 'a', 35}),
                         [](const ::testing::TestParamInfo<AmountCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

// ---- Store prices ----

struct PriceCase {
    const char* m_pName;
    uint32_t m_nValue;
    // In percent: 100 leaves the value unchanged.
    int32_t m_nPercentage;
    uint32_t m_nPrice;
};

void PrintTo(const PriceCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class PriceTable : public ::testing::TestWithParam<PriceCase> {};

// 99 at 150 percent is 148.5 and gives 148. 1 at 50 percent would truncate to 0 but is raised to
// 1, as is 500 at 0 percent; only an item with no value costs nothing.
TEST_P(PriceTable, PriceIsTruncatedAndAnItemWithAValueCostsAtLeastOne)
{
    EXPECT_EQ(CPanelStore::PriceAt(GetParam().m_nValue, GetParam().m_nPercentage), GetParam().m_nPrice);
}

// In the last case 4000000000 doubled is 8000000000, more than 32 bits hold, so the price stops at
// the largest unsigned value instead of wrapping to a small one.
INSTANTIATE_TEST_SUITE_P(Values, PriceTable,
                         ::testing::Values(PriceCase{"OneAtHalf", 1, 50, 1}, PriceCase{"ZeroValue", 0, 150, 0},
                                           PriceCase{"Truncated", 99, 150, 148}, PriceCase{"NoPercentage", 500, 0, 1},
                                           PriceCase{"Large", 4000000000u, 200, 0xFFFFFFFFu}),
                         [](const ::testing::TestParamInfo<PriceCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

// A name of 40 is cut to 30 characters and three dots, 33 in all. A name of exactly 33 stays
// whole, since cutting it would save nothing.
TEST(CPanelStore, LongNamesAreCutToThirtyCharacters)
{
    const std::string l_sLong(40, 'n');
    EXPECT_EQ(std::string(CPanelStore::ShortName(CTavString(l_sLong.c_str())).CStr()), std::string(30, 'n') + "...");
    const std::string l_sEdge(33, 'e');
    EXPECT_EQ(std::string(CPanelStore::ShortName(CTavString(l_sEdge.c_str())).CStr()), l_sEdge);
    // The colour is written as three raw bytes inside the tag. The last is 1 and not 0, because a
    // zero byte would end the C string there.
    EXPECT_EQ(std::string(CPanelStore::Yellow(CTavString("x")).CStr()), "<c\xFF\xFF\x01>x</c>");
    // 250 at 1 percent is 2.5, truncated to 2.
    EXPECT_EQ(CPanelStore::BuyPrice(nullptr, 250), 2u) << "without a store the percentage is 1";
}

class StoreTest : public ItemPanelTest {};

// Each step adds a stronger reason to refuse while the earlier ones still hold, which fixes the
// order: a stolen item first, then the base item, then the store's gold. The price is worked out
// even for a refused item.
TEST_F(StoreTest, SellOfferIsCappedAndRefusalsComeInOrder)
{
    CQDCItem* l_pItem = AddItem(kItem, kMisc);
    l_pItem->m_nCost = 500;
    CQDCStore l_store;
    l_store.m_nCustomerMarkDown = 50;
    l_store.m_nBlackMarketMarkDown = 20;
    l_store.m_nMaxBuyPrice = 100;
    CStoreSellOffer l_offer = CPanelStore::SellOffer(l_store, *l_pItem);
    // Half of 500 is 250, which the store's highest buying price brings down to 100.
    EXPECT_EQ(l_offer.m_nPrice, 100u);
    EXPECT_EQ(l_offer.m_nStrRef, CPanelStore::kSellStrRef);
    // The store's 80 gold is less than the 100 it would have to pay.
    l_store.m_nStoreGold = 80;
    EXPECT_EQ(CPanelStore::SellOffer(l_store, *l_pItem).m_nStrRef, CPanelStore::kNoGoldStrRef);
    // The item is of kMisc, which this list lacks, so the base item is refused before the gold is
    // considered.
    l_store.m_aWillOnlyBuy = {static_cast<int32_t>(kArrows)};
    EXPECT_EQ(CPanelStore::SellOffer(l_store, *l_pItem).m_nStrRef, CPanelStore::kBaseItemRefusedStrRef);
    l_pItem->m_bStolen = 1;
    l_offer = CPanelStore::SellOffer(l_store, *l_pItem);
    EXPECT_EQ(l_offer.m_nStrRef, CPanelStore::kStolenRefusedStrRef);
    EXPECT_EQ(l_offer.m_nPrice, 100u) << "the stolen-goods percentage, then the cap";
    // A black market takes the stolen item, and a list of unwanted base items refuses only those
    // it names. With -1 for gold and highest price neither limit applies.
    l_store.m_bBlackMarket = 1;
    l_store.m_aWillOnlyBuy.clear();
    l_store.m_aWillNotBuy = {static_cast<int32_t>(kArrows)};
    l_store.m_nStoreGold = -1;
    l_store.m_nMaxBuyPrice = -1;
    l_offer = CPanelStore::SellOffer(l_store, *l_pItem);
    EXPECT_EQ(l_offer.m_nStrRef, CPanelStore::kSellStrRef);
    // With no cap left, 100 can only be 20 percent of 500; the ordinary percentage would give 250.
    EXPECT_EQ(l_offer.m_nPrice, 100u);
}

// Up from page 0 of 3 wraps to 2 and Down returns to 0, each asking for the new page with 7/5.
// Tabs run from 0 to 4, so 5 leaves the tab unchanged.
TEST_F(StoreTest, PageButtonsWrapAndAskForThePage)
{
    CPanelStore l_panel(&App());
    l_panel.SetPages(1, 3);
    l_panel.ScrollUp();
    EXPECT_EQ(l_panel.m_nStorePage, 2u);
    l_panel.ScrollDown();
    EXPECT_EQ(l_panel.m_nStorePage, 0u);
    ASSERT_EQ(m_pMessage->Count(7, 5), 2u);
    EXPECT_EQ(Payload(m_pMessage->m_aSent[0]), std::vector<uint8_t>{2});
    l_panel.SelectTab(5);
    EXPECT_EQ(l_panel.m_nTab, 0);
    l_panel.SelectTab(4);
    EXPECT_EQ(l_panel.m_nTab, 4);
}

// ---- Barter states ----

struct BarterCase {
    const char* m_pName;
    int32_t m_bInitiator;
    // Steps: 'L' own lock pressed, 'l' own lock confirmed, 'o' other side locked, 'u' other side
    // unlocked, 'A' own accept pressed, 'a' own accept confirmed.
    const char* m_pSteps;
    // The two expectations are separate: the accept button needs both locks, while the offer grid
    // is closed by the player's own lock alone.
    int32_t m_bAcceptEnabled;
    int32_t m_bGridEnabled;
};

void PrintTo(const BarterCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class BarterTable : public ::testing::TestWithParam<BarterCase> {};

// The steps are played one character at a time, mixing the player's presses with the states that
// would come from the server. A press only leaves a pending state; the confirmation settles it.
TEST_P(BarterTable, AcceptOnlyWithBothSidesLockedAndNothingPending)
{
    const BarterCase& r_case = GetParam();
    CPanelBarter l_panel;
    l_panel.m_bInitiator = r_case.m_bInitiator;
    l_panel.ResetTrade();
    // Sides are numbered by role: 1 is the initiator and 0 the responder. The player's side
    // therefore equals m_bInitiator, and the other side is 1 minus it.
    const int32_t l_nOwnSide = r_case.m_bInitiator;
    for (const char* l_pStep = r_case.m_pSteps; *l_pStep != '\0'; ++l_pStep) {
        switch (*l_pStep) {
        case 'L': l_panel.OnOwnLockPressed(); break;
        case 'l': l_panel.SetLock(1, l_nOwnSide); break;
        case 'o': l_panel.SetLock(1, 1 - l_nOwnSide); break;
        case 'u': l_panel.SetLock(0, 1 - l_nOwnSide); break;
        case 'A': l_panel.OnOwnAcceptPressed(); break;
        case 'a': l_panel.SetAccept(1, l_nOwnSide); break;
        default: break;
        }
    }
    EXPECT_EQ(l_panel.m_bOwnAcceptEnabled, r_case.m_bAcceptEnabled);
    EXPECT_EQ(l_panel.GetPlayerItems().IsEnabled(), r_case.m_bGridEnabled);
}

// "L" disables the grid before the lock is confirmed. "Llo" enables accept for either role, "A"
// disables it while the answer is awaited and "a" enables it again. In "Llou" the other side's
// unlocking takes accept away, but the grid stays disabled because the player's own lock remains.
INSTANTIATE_TEST_SUITE_P(
    Steps, BarterTable,
    ::testing::Values(BarterCase{"Fresh", 1, "", 0, 1}, BarterCase{"OwnLockPending", 1, "L", 0, 0},
                      BarterCase{"OwnLocked", 1, "Ll", 0, 0}, BarterCase{"BothLocked", 1, "Llo", 1, 0},
                      BarterCase{"BothLockedResponder", 0, "Llo", 1, 0}, BarterCase{"OtherUnlocksAgain", 1, "Llou", 0, 0},
                      BarterCase{"AcceptPending", 1, "LloA", 0, 0}, BarterCase{"AcceptConfirmed", 1, "LloAa", 1, 0}),
    [](const ::testing::TestParamInfo<BarterCase>& a_info) { return std::string(a_info.param.m_pName); });

// The state bits are given by role and must be mapped to own and other. For the responder, bit 1
// is the other side's lock; with bit 4 as well both sides are locked, so accept is enabled and the
// offer grid disabled.
TEST(CPanelBarter, AllStatesMapTheInitiatorAndASecondStartResets)
{
    CPanelBarter l_panel;
    l_panel.m_bInitiator = 0;
    l_panel.ResetTrade();
    l_panel.SetAllStates(1);
    EXPECT_EQ(l_panel.m_abDecline[1], 1) << "the responder sees the initiator's lock on the other box";
    EXPECT_EQ(l_panel.m_abDecline[0], 0);
    l_panel.SetAllStates(1 | 4);
    EXPECT_EQ(l_panel.m_bOwnAcceptEnabled, 1);
    EXPECT_EQ(l_panel.GetPlayerItems().IsEnabled(), 0);
    // Puts an item into the offer so that the empty grid after the second ResetTrade proves it was
    // cleared.
    l_panel.GetPlayerItems().AddItemAt(0x80000100u, 0, 0, 0);
    l_panel.ResetTrade();
    EXPECT_EQ(l_panel.m_nStateBits, CPanelBarter::kOwnUnlocked | CPanelBarter::kOtherUnlocked);
    EXPECT_EQ(l_panel.m_abDecline[1], 0);
    EXPECT_EQ(l_panel.GetPlayerItems().GetItemCount(), 0u);
    EXPECT_EQ(l_panel.m_bOwnAcceptEnabled, 0);
    EXPECT_EQ(l_panel.GetPlayerItems().IsEnabled(), 1);
}

}  // namespace itempanels_test

#include "clientpanels/panelbuysellconfirm.h"

namespace itempanels_test {

class TradeGridTest : public ItemPanelTest {};

// The same grid handles both drops, and the drag source decides which message goes out: an item
// from the inventory is offered with minor 5, one already in this grid is moved with minor 13.
TEST_F(TradeGridTest, TheOfferGridOffersFromTheInventoryAndMovesWithinItself)
{
    CQDCItem* l_pItem = AddItem(kItem, kMisc);
    CPanelBarter l_panel;
    CGuiItemGrid& r_offer = l_panel.GetPlayerItems();
    CItemDragSource l_source;
    l_source.m_nKind = itemkind::kInventory;
    l_source.m_oidItem = kItem;
    // The drop point is a fraction of the grid: 0.16 falls in cell 0, 0.49 in cell 1 and 0.82 in
    // cell 2. This drop lands in column 0, row 1, and the next in column 2, row 0.
    EXPECT_EQ(r_offer.NegotiateDrop(itemkind::kDropped, l_source, 0.16f, 0.49f), itemkind::kDropped | 0x88);
    EXPECT_EQ(r_offer.GetItemIdAt(0, 1), kItem);
    // No server answers in this test, so the pending mark is cleared by hand before the item is
    // dragged again.
    l_pItem->m_bPending = 0;
    l_source.m_nKind = itemkind::kBarter;
    // Naming the grid itself as the holder makes the second drop a move within the offer.
    l_source.m_pHolder = &r_offer;
    EXPECT_EQ(r_offer.NegotiateDrop(itemkind::kDropped, l_source, 0.82f, 0.16f), itemkind::kDropped | 0x88);
    ASSERT_EQ(m_pMessage->m_aSent.size(), 2u);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_nMajor, 35);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_nMinor, 5);
    EXPECT_EQ(m_pMessage->m_aSent[1].m_nMinor, 13);
    // The move carries the item's id, then its new column and row, one byte each.
    std::vector<uint8_t> l_expected = Id(kItem);
    l_expected.insert(l_expected.end(), {2, 0});
    EXPECT_EQ(Payload(m_pMessage->m_aSent[1]), l_expected);
}

// Dropping an equipped item on the store's stock sends the sale, 7/2, while an item dragged out of
// a trade is refused. Buying sends nothing until the confirmation's OK, which sends 7/1.
TEST_F(TradeGridTest, TheStockGridSellsWhatIsDroppedAndAsksToConfirmAPurchase)
{
    AddItem(kItem, kMisc)->m_nCost = 40;
    CPanelStore l_store(&App());
    CGuiItemGrid& r_stock = l_store.GetGrid();
    CItemDragSource l_source;
    l_source.m_nKind = itemkind::kEquip;
    l_source.m_oidItem = kItem;
    EXPECT_EQ(r_stock.NegotiateDrop(itemkind::kDropped, l_source, 0.16f, 0.16f), itemkind::kDropped | 8);
    ASSERT_EQ(m_pMessage->Count(7, 2), 1u);
    l_source.m_nKind = itemkind::kBarter;
    EXPECT_NE(r_stock.NegotiateDrop(itemkind::kDropped, l_source, 0.16f, 0.16f) & itemkind::kRefused, 0);

    m_pMessage->Clear();
    EXPECT_EQ(r_stock.OnItemClick(0x80000999u), 0) << "an unknown item";
    // Receives the dialog's result through the callback's pointer, so it must outlive the dialog,
    // which cannot be asked once OnOk has deleted it.
    uint32_t l_nResult = 0;
    CPanelBuySellConfirm* l_pConfirm = l_store.OpenBuyConfirmation(kItem);
    ASSERT_TRUE(l_pConfirm->IsOpen());
    EXPECT_EQ(l_pConfirm->m_oidCreature, kNone);
    // The lambda captures nothing; the address passed beside it tells it where to store the
    // result.
    l_pConfirm->SetDoneCallback([](CPanel*, uint32_t a_nResult, void* a_pResult) {
        *static_cast<uint32_t*>(a_pResult) = a_nResult;
    }, &l_nResult);
    l_pConfirm->OnOk();  // closes and deletes itself
    EXPECT_EQ(l_nResult, CPanelBuySellConfirm::kResultOkay);
    ASSERT_EQ(m_pMessage->Count(7, 1), 1u);
    // Ten bytes: the item's id, two bytes of 255 and the creature's id, here kNone because the
    // store panel has no creature set.
    std::vector<uint8_t> l_expected = Id(kItem);
    l_expected.insert(l_expected.end(), {255, 255});
    const std::vector<uint8_t> l_creature = Id(kNone);
    l_expected.insert(l_expected.end(), l_creature.begin(), l_creature.end());
    EXPECT_EQ(Payload(m_pMessage->m_aSent[0]), l_expected);
}

}  // namespace itempanels_test

#include "gamerules/qdtwodimarrays.h"
#include "tavbase/twoda.h"

namespace itempanels_test {

// The labels are filled when the panel opens, so the table, gold, weight and statistics must all
// be set before SetOpen.
TEST_F(InventoryTest, LabelsShowGoldWeightsAndArmourClass)
{
    const std::string l_sTable = "\n\n   Label  Normal  Heavy\n";
    std::string l_sRows = l_sTable;
    // Row i holds 100 * i + 5 as the normal load. The rows run up to 12 because the creature's
    // strength picks row 12, which gives 1205.
    for (int i = 0; i <= 12; ++i) {
        l_sRows += std::to_string(i) + "  S" + std::to_string(i) + "  " + std::to_string(100 * i + 5) + "  0\n";
    }
    auto l_pEncumbrance = std::make_unique<C2DA>();
    ASSERT_EQ(l_pEncumbrance->Load2DArrayFromText(l_sRows.c_str(), static_cast<uint32_t>(l_sRows.size())), 1);
    m_pRules->GetTwoDimArrays()->m_pEncumbrance = std::move(l_pEncumbrance);
    m_pCreature->m_nGold = 77;
    // Weights are in tenths: 254 is 25.4 and shows as 25, while the limit of 1205 is 120.5 and
    // shows as 121. The two labels round in opposite directions.
    m_pCreature->m_nCarriedWeight = 254;
    ASSERT_NE(m_pCreature->m_pStats, nullptr);
    m_pCreature->m_pStats->m_anAbilities[CQDCCreatureStats::kStrength] = 12;
    m_pCreature->m_pStats->m_nArmorClass = 14;
    CPanelInventory l_panel(&App(), 1);
    l_panel.SetOpen(1, 0, kNone);
    EXPECT_STREQ(l_panel.m_sGoldLabel.CStr(), " 77");
    EXPECT_STREQ(l_panel.m_sWeightLabel.CStr(), "25") << "25.4 rounds down";
    EXPECT_STREQ(l_panel.m_sMaxWeightLabel.CStr(), "121") << "120.5 rounds up";
    EXPECT_STREQ(l_panel.m_sArmorClassLabel.CStr(), ": 14");
}

}  // namespace itempanels_test
