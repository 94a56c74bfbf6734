// Item requests and item panels: refusals tell the client to put the item back, the weapon pair
// key takes weapons off and puts them on again, and panels turn their pages and show only what
// the player may see.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "handlermessage.h"
#include "inputfixture.h"
#include "senderfixture.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"

namespace qdv::test {
namespace {

// Refused character sheets go through their own virtual call. This override keeps them in
// refusedSheets instead of passing them on, so a sheet test checks that list and not the sent
// record.
class SheetRecordingMessage : public RecordingMessage {
public:
    int SendCharacterSheetRefused(uint32_t a_nPlayerId, uint32_t a_oidCreature) override
    {
        // The id arrives unsigned and is cast so that the stored pairs compare directly with
        // kPlayer, which is int32_t.
        refusedSheets.emplace_back(static_cast<int32_t>(a_nPlayerId), a_oidCreature);
        return true;
    }
    std::vector<std::pair<int32_t, uint32_t>> refusedSheets;
};

// Sets up one admitted player who controls one creature, plus a small rule table of three base
// items. A test builds a client request as bytes, passes it to HandleClientMessage through Send,
// and then looks at three kinds of result: the return value, the recorded replies, and the state
// left behind in the action queue or the panels. Queued actions are inspected but not run, so a
// test that needs their effect sets it by hand.
class InventoryRequestTest : public ::testing::Test {
public:
    static constexpr int32_t kPlayer = 1;
    // Slot values are single-bit flags, so a base item's mask can join several: the sword's 16 |
    // 32 = 48 fits both hands. A request is expected to name exactly one of them.
    static constexpr uint32_t kMainHand = 16;
    static constexpr uint32_t kOffHand = 32;

    InventoryRequestTest() : m_server(&m_message)
    {
        m_server.Admit(kPlayer, "Ann", true, false, false);
        m_pRules = std::make_unique<CQDRules>();
        m_pRules->m_pBaseItemArray = std::make_unique<CQDBaseItemArray>();
        m_pRules->m_pBaseItemArray->m_pBaseItems = std::make_unique<CQDBaseItem[]>(3);
        // The count has to match the array allocated just above. Item() takes an index into this
        // table, so 0 to 2 are the usable base items.
        m_pRules->m_pBaseItemArray->m_nNumBaseItems = 3;
        // 0 a sword for either hand, 1 a shield (off hand only, no weapon), 2 a ring (slot 0x80).
        const uint32_t l_aSlots[] = {kMainHand | kOffHand, kOffHand, 0x80};
        const uint8_t l_aWeaponTypes[] = {1, 0, 0};
        for (int i = 0; i < 3; ++i) {
            m_pRules->m_pBaseItemArray->m_pBaseItems[i].m_nEquipableSlots = l_aSlots[i];
            m_pRules->m_pBaseItemArray->m_pBaseItems[i].m_nWeaponType = l_aWeaponTypes[i];
        }
        // The global only borrows the table that m_pRules owns, so it must be set back to null
        // before the fixture goes away.
        g_pRules = m_pRules.get();
        m_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        // The player character mark is held twice, in the stats and on the creature itself, and
        // the fixture sets both so that they agree.
        m_pCreature->m_pStats->m_bIsPC = 1;
        m_pCreature->m_bPlayerCharacter = 1;
        ThreePages(*m_pCreature->m_pItemRepository);
        // The player reaches the creature by object id. Setting this id to QD_OBJECT_INVALID is
        // enough to leave the player without a creature, though the object still exists.
        Player()->m_nGameObjectId = m_pCreature->m_idSelf;
    }
    // Game objects are released here in the body, while g_pRules still points at a live table. The
    // global is cleared next, and m_pRules itself is freed afterwards with the other members, so
    // nothing is left pointing at freed rules.
    ~InventoryRequestTest() override
    {
        m_items.clear();
        m_others.clear();
        m_pCreature.reset();
        g_pRules = nullptr;
    }

    // Both pointers are followed without a check, so this may be called only after Admit has
    // registered kPlayer, which the constructor does first.
    CQDSPlayer* Player() { return m_server.App().GetClientObject(kPlayer, 1)->AsPlayer(); }
    // An item grid of 7 x 15 in pages of 35: three pages.
    static void ThreePages(CQDSItemRepository& r_repository)
    {
        // 7 * 15 = 105 cells, and 105 / 35 = 3, so the valid page numbers are 0, 1 and 2.
        r_repository.m_nWidth = 7;
        r_repository.m_nHeight = 15;
        r_repository.m_nPageSize = 35;
    }
    // The numbers of the feedback messages sent, taken out of the record.
    std::vector<uint16_t> TakeFeedback()
    {
        std::vector<uint16_t> l_numbers;
        for (auto l_it = m_message.sent.begin(); l_it != m_message.sent.end();) {
            // Byte 1 of a recorded message is the major number and byte 2 the minor. They are read
            // without a length check, so each recorded message needs at least its three header
            // bytes.
            if (l_it->bytes[1] == QD_MAJOR_CLIENT_SIDE_MESSAGE && l_it->bytes[2] == HandlerMessage::kFeedbackByNumber) {
                l_numbers.push_back(HandlerMessage::FirstWord(l_it->bytes));
                // erase returns the iterator of the following message, which is why the iterator
                // is advanced only in the other branch. Advancing here too would skip a message.
                l_it = m_message.sent.erase(l_it);
            } else {
                ++l_it;
            }
        }
        return l_numbers;
    }

    // Sets the possessor id on the item but enters it in no grid or equipment slot; Wear does the
    // latter. The fixture owns the item, and the pointer stays good while m_items grows because
    // the vector holds unique_ptrs.
    CQDSItem* Item(int32_t a_nBaseItem, uint32_t a_oidHolder, bool a_bCursed = false)
    {
        m_items.push_back(std::make_unique<CQDSItem>());
        CQDSItem* l_pItem = m_items.back().get();
        l_pItem->m_nBaseItem = a_nBaseItem;
        l_pItem->m_oidPossessor = a_oidHolder;
        l_pItem->m_bCursed = a_bCursed ? 1 : 0;
        return l_pItem;
    }
    // Makes a further creature that kPlayer does not control. The fixture keeps it alive until the
    // test ends, and tests set its master, associate type or flags as they need.
    CQDSCreature* Other()
    {
        m_others.push_back(std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1));
        return m_others.back().get();
    }
    // Writes the item's id straight into the slot, with no request and no check that the item
    // fits, so the test must pick a slot that makes sense.
    void Wear(CQDSItem* a_pItem, uint32_t a_nSlotFlag)
    {
        m_pCreature->m_pEquippedItems->SetItemIdInSlot(a_nSlotFlag, a_pItem->m_idSelf);
    }

    // Lets a_write fill in the body and then puts the header over the first three bytes of the
    // finished message. a_write may write nothing, for requests made of a header alone.
    static std::vector<uint8_t> Request(uint8_t a_nMajor, uint8_t a_nMinor,
                                        const std::function<void(CQDSMessage&)>& a_write)
    {
        CQDSMessage l_writer;
        l_writer.CreateWriteMessage(64, -1);
        a_write(l_writer);
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        // Starts with three bytes so that the header writes below stay in range even when the
        // writer returns no message.
        std::vector<uint8_t> l_message(3);
        if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
            l_message.assign(l_pBytes, l_pBytes + l_nSize);
        }
        // Requests from the client start with a small 'p', while the server's replies checked in
        // these tests start with a capital 'P'.
        l_message[0] = 'p';
        l_message[1] = a_nMajor;
        l_message[2] = a_nMinor;
        return l_message;
    }
    // Returns the handler's own result. For the item requests here 0 means refused and 1 accepted,
    // but the panel and sheet requests also return 1 when nothing is opened, so those tests must
    // look at the state as well.
    int Send(const std::vector<uint8_t>& a_message)
    {
        return m_message.HandleClientMessage(kPlayer, a_message.data(), static_cast<uint32_t>(a_message.size()));
    }
    // The body is the item, the creature it is taken from and the slot flag, in that order. Tests
    // pass QD_OBJECT_INVALID as a_oidFrom when the item comes from the player's own creature.
    int Equip(const CQDSItem* a_pItem, uint32_t a_oidFrom, uint32_t a_nSlotFlag)
    {
        return Send(Request(QD_MAJOR_INVENTORY, 1, [&](CQDSMessage& r_message) {
            r_message.WriteObjectId(a_pItem->m_idSelf);
            r_message.WriteObjectId(a_oidFrom);
            r_message.WriteDword(a_nSlotFlag);
        }));
    }
    // The second item's id is written only when the bit before it is 1. A null a_pSecond therefore
    // gives a shorter message that names one weapon.
    int Pair(const CQDSItem* a_pFirst, const CQDSItem* a_pSecond)
    {
        return Send(Request(QD_MAJOR_INVENTORY, 11, [&](CQDSMessage& r_message) {
            r_message.WriteObjectId(a_pFirst->m_idSelf);
            r_message.WriteBool(a_pSecond != nullptr ? 1 : 0);
            if (a_pSecond != nullptr) {
                r_message.WriteObjectId(a_pSecond->m_idSelf);
            }
        }));
    }
    // (action, item) of every queued action; the queue is emptied.
    std::vector<std::pair<uint32_t, uint32_t>> TakeQueue()
    {
        std::vector<std::pair<uint32_t, uint32_t>> l_out;
        CTavLinkedList<CQDSActionNode>& r_queue = m_pCreature->GetActionQueue();
        // GetNext moves l_pos on in place, so the loop ends when it becomes null after the last
        // node.
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            CQDSActionNode* l_pNode = r_queue.GetAtPos(l_pos);
            // Object parameter 0 of the node is compared with item ids, so the pairs show which
            // item each action handles and in which order.
            l_out.emplace_back(l_pNode->m_nActionId, l_pNode->GetObjectId(0));
        }
        // Cleared only after the walk, since the nodes are still being read until then. Without it
        // the next call would report the same actions again.
        m_pCreature->ClearAllActions();
        return l_out;
    }
    // (receiver, major, minor) of every message sent; the record is emptied.
    std::vector<std::vector<int>> TakeSent()
    {
        std::vector<std::vector<int>> l_out;
        for (const RecordingMessage::Sent& r_sent : m_message.sent) {
            l_out.push_back({r_sent.player, r_sent.bytes[1], r_sent.bytes[2]});
        }
        m_message.sent.clear();
        return l_out;
    }

    // Declared before m_server, which receives its address. Members are built in this order and
    // destroyed in reverse, so the message object outlives the server that points to it.
    SheetRecordingMessage m_message;
    MessageServer m_server;
    std::unique_ptr<CQDRules> m_pRules;
    std::unique_ptr<CQDSCreature> m_pCreature;
    std::vector<std::unique_ptr<CQDSItem>> m_items;
    std::vector<std::unique_ptr<CQDSCreature>> m_others;
};

// Covers two kinds of refusal for the equip request, minor 1. Both are answered with minor 2 and
// queue nothing, but only the cursed item also brings a feedback number.
TEST_F(InventoryRequestTest, EquipRequestsThatCannotStartAreRefused)
{
    CQDSCreature* l_pHireling = Other();
    Player()->m_pOtherInventoryState->m_nOwnerId = l_pHireling->m_idSelf;
    CQDSItem* l_pCursed = Item(0, m_pCreature->m_idSelf, true);
    CQDSItem* l_pRing = Item(2, m_pCreature->m_idSelf);
    CQDSItem* l_pStrangers = Item(0, Other()->m_idSelf);

    // The cursed sword is in the creature's own possession, but the request names the hireling as
    // its source. The same sword is accepted at the end of the test, where no source is named.
    EXPECT_EQ(Equip(l_pCursed, l_pHireling->m_idSelf, kMainHand), 0);
    EXPECT_EQ(TakeFeedback(), std::vector<uint16_t>{246});
    // Stops the test when the count is wrong, because the lines below index sent[0].
    ASSERT_EQ(m_message.sent.size(), 1u);
    std::vector<uint8_t> l_expected = {'P', QD_MAJOR_INVENTORY, 2};
    // The refusal repeats the item and the slot flag of the request. The whole byte string is
    // compared, so a change in field order or width fails here too.
    const std::vector<uint8_t> l_body = ExpectedWire().Object(l_pCursed->m_idSelf).Bit(false).U32(kMainHand).Bytes();
    l_expected.insert(l_expected.end(), l_body.begin(), l_body.end());
    EXPECT_EQ(m_message.sent[0].bytes, l_expected) << "the item, the bit 0 and the slot flag";
    m_message.sent.clear();

    struct Case {
        const char* name;
        CQDSItem* item;
        uint32_t slot;
    };
    // The ring fits 0x80 alone. 0x80 | 0x40 contains that bit and is still refused, so a simple
    // overlap with the item's mask is not enough. The stranger's sword does fit the main hand,
    // which leaves its possessor as the one thing wrong.
    const Case l_cases[] = {
        {"a slot the item does not fit", l_pRing, kMainHand},
        {"two slots at once", l_pRing, 0x80 | 0x40},
        {"no slot", l_pRing, 0},
        {"another creature's item", l_pStrangers, kMainHand},
    };
    for (const Case& r_case : l_cases) {
        EXPECT_EQ(Equip(r_case.item, QD_OBJECT_INVALID, r_case.slot), 0) << r_case.name;
        // Feedback is taken out first; TakeSent then has to find the refusal alone.
        EXPECT_TRUE(TakeFeedback().empty()) << r_case.name;
        EXPECT_EQ(TakeSent(), (std::vector<std::vector<int>>{{kPlayer, QD_MAJOR_INVENTORY, 2}})) << r_case.name;
    }
    EXPECT_TRUE(TakeQueue().empty());

    // Its own cursed item the creature may put on.
    EXPECT_EQ(Equip(l_pCursed, QD_OBJECT_INVALID, kMainHand), 1);
    // An accepted request sends no reply at this point. Its visible result is the one queued
    // action.
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(TakeQueue().size(), 1u);
}

// A cursed item leaves the creature the other panel shows only when no player steers that creature:
// a player character or a possessed familiar refuses, a familiar on its own or a hireling hands it
// over.
TEST_F(InventoryRequestTest, ACursedItemLeavesOnlyACreatureNoPlayerSteers)
{
    // The two familiar cases differ only in the possessed flag, so they show that possession
    // decides and not the associate type.
    const struct {
        const char* name;
        int32_t playerCharacter;
        uint16_t associateType;
        int32_t possessed;
        bool refused;
    } l_cases[] = {
        {"a familiar on its own", 0, CQDSCreature::ASSOCIATE_FAMILIAR, 0, false},
        {"a hireling", 0, 2, 0, false},
        {"a possessed familiar", 0, CQDSCreature::ASSOCIATE_FAMILIAR, 1, true},
        {"a player character", 1, 0, 0, true},
    };
    for (const auto& r_case : l_cases) {
        SCOPED_TRACE(r_case.name);
        CQDSCreature* l_pShown = Other();
        l_pShown->m_bPlayerCharacter = r_case.playerCharacter;
        l_pShown->m_nAssociateType = r_case.associateType;
        l_pShown->m_bPossessedByPlayer = r_case.possessed;
        // The shown creature is replaced in each round, so the panel has to be pointed at the new
        // one before the request is sent.
        Player()->m_pOtherInventoryState->m_nOwnerId = l_pShown->m_idSelf;
        CQDSItem* l_pCursed = Item(0, l_pShown->m_idSelf, true);

        const int l_nResult = Send(Request(QD_MAJOR_INVENTORY, 7, [&](CQDSMessage& r_message) {
            r_message.WriteObjectId(l_pCursed->m_idSelf);
            r_message.WriteObjectId(m_pCreature->m_idSelf);
            r_message.WriteByte(255);
            r_message.WriteByte(255);
        }));
        EXPECT_EQ(l_nResult, r_case.refused ? 0 : 1);
        EXPECT_EQ(TakeFeedback(), r_case.refused ? std::vector<uint16_t>{246} : std::vector<uint16_t>{});
        // The action is looked for on the creature that gives the item up, not on the player's own
        // creature, which is why TakeQueue is not used here.
        EXPECT_EQ(l_pShown->GetActionQueue().Count(), r_case.refused ? 0 : 1);
        if (r_case.refused) {
            ASSERT_EQ(m_message.sent.size(), 1u);
            std::vector<uint8_t> l_expected = {'P', QD_MAJOR_INVENTORY, 8};
            const std::vector<uint8_t> l_body = ExpectedWire().Object(l_pCursed->m_idSelf).Bit(true).Bytes();
            l_expected.insert(l_expected.end(), l_body.begin(), l_body.end());
            EXPECT_EQ(m_message.sent[0].bytes, l_expected) << "the item, from the other creature's panel";
        }
        // Empties the record for the next case, which expects exactly one message when it is
        // refused.
        m_message.sent.clear();
        l_pShown->ClearAllActions();
    }
}

// A player without a creature acts on no item: each request is answered with its own refusal.
TEST_F(InventoryRequestTest, APlayerWithoutACreatureGetsEveryRefusal)
{
    CQDSItem* l_pSword = Item(0, m_pCreature->m_idSelf);
    // Only the link from player to creature is cut. The creature still exists and still holds the
    // sword, so the ids in the requests stay valid and the refusals come from the missing link.
    Player()->m_nGameObjectId = QD_OBJECT_INVALID;
    // Requests 5, 7 and 9 share this body: the item, a target object and two bytes.
    const auto Place = [&](CQDSMessage& r_message) {
        r_message.WriteObjectId(l_pSword->m_idSelf);
        r_message.WriteObjectId(m_pCreature->m_idSelf);
        r_message.WriteByte(0);
        r_message.WriteByte(0);
    };
    // Each refusal has the minor number of its request plus one, for example 3 is answered with 4.
    const struct {
        uint8_t minor;
        std::function<void(CQDSMessage&)> write;
        uint8_t refusal;
    } l_cases[] = {
        {1,
         [&](CQDSMessage& r_message) {
             r_message.WriteObjectId(l_pSword->m_idSelf);
             r_message.WriteObjectId(QD_OBJECT_INVALID);
             r_message.WriteDword(kMainHand);
         },
         2},
        {3,
         [&](CQDSMessage& r_message) {
             r_message.WriteObjectId(l_pSword->m_idSelf);
             for (int i = 0; i < 3; ++i) {
                 r_message.WriteFloat(1.0f);
             }
         },
         4},
        {5, Place, 6},
        {7, Place, 8},
        {9, Place, 10},
    };
    for (const auto& r_case : l_cases) {
        SCOPED_TRACE(static_cast<int>(r_case.minor));
        EXPECT_EQ(Send(Request(QD_MAJOR_INVENTORY, r_case.minor, r_case.write)), 0);
        // The exact comparison also shows that no feedback message goes with these refusals.
        EXPECT_EQ(TakeSent(), (std::vector<std::vector<int>>{{kPlayer, QD_MAJOR_INVENTORY, r_case.refusal}}));
    }
    EXPECT_TRUE(TakeQueue().empty());
}

// The same request does both jobs, and what the creature wears at that moment decides which. Worn
// weapons are queued to come off in the order given; weapons not worn are queued to go on in
// reverse order.
TEST_F(InventoryRequestTest, TheWeaponPairKeyTakesThePairOffAndPutsItOnAgain)
{
    CQDSItem* l_pSword = Item(0, m_pCreature->m_idSelf);
    CQDSItem* l_pShield = Item(1, m_pCreature->m_idSelf);
    Wear(l_pSword, kMainHand);
    Wear(l_pShield, kOffHand);

    EXPECT_EQ(Pair(l_pSword, l_pShield), 1);
    const std::vector<std::pair<uint32_t, uint32_t>> l_off = TakeQueue();
    ASSERT_EQ(l_off.size(), 2u);
    EXPECT_EQ(l_off[0].second, l_pSword->m_idSelf);
    EXPECT_EQ(l_off[1].second, l_pShield->m_idSelf);
    // Both entries carry the same action number, which is compared later with the one used for
    // putting on.
    EXPECT_EQ(l_off[0].first, l_off[1].first);

    // TakeQueue threw the queued actions away without running them, so the slots are emptied by
    // hand to stand for their result.
    m_pCreature->m_pEquippedItems->SetItemIdInSlot(kMainHand, QD_OBJECT_INVALID);
    m_pCreature->m_pEquippedItems->SetItemIdInSlot(kOffHand, QD_OBJECT_INVALID);
    EXPECT_EQ(Pair(l_pSword, l_pShield), 1);
    const std::vector<std::pair<uint32_t, uint32_t>> l_on = TakeQueue();
    ASSERT_EQ(l_on.size(), 2u);
    EXPECT_EQ(l_on[0].second, l_pShield->m_idSelf) << "the second first";
    EXPECT_EQ(l_on[1].second, l_pSword->m_idSelf);
    EXPECT_NE(l_on[0].first, l_off[0].first) << "put on, not taken off";

    // Someone else's weapon is no pair.
    EXPECT_EQ(Pair(Item(0, Other()->m_idSelf), nullptr), 0);
    EXPECT_TRUE(TakeQueue().empty());
}

// Follows one container panel through opening, paging, a bag the creature does not hold and
// closing, then pages the inventory. The steps build on each other, as each starts from the page
// or container the last one left.
TEST_F(InventoryRequestTest, ContainerAndInventoryPagesWrapAndStayInRange)
{
    auto l_pChest = std::make_unique<CQDSPlaceable>();
    ThreePages(*l_pChest->m_pItemRepository);
    EXPECT_EQ(Send(Request(QD_MAJOR_GUI_CONTAINER, 1,
                           [&](CQDSMessage& r_message) { r_message.WriteObjectId(l_pChest->m_idSelf); })),
              1);
    CQDSContainerPanelState& r_panel = *Player()->m_pInventoryState->m_pContainerPanel;
    EXPECT_EQ(r_panel.m_nContainerId, l_pChest->m_idSelf);
    // Turning a page needs no body: the server keeps the current page in the panel state, so the
    // same bytes can be sent again.
    const std::vector<uint8_t> l_next = Request(QD_MAJOR_GUI_CONTAINER, 2, [](CQDSMessage&) {});
    const std::vector<uint8_t> l_previous = Request(QD_MAJOR_GUI_CONTAINER, 3, [](CQDSMessage&) {});
    std::vector<int> l_pages;
    // Opening leaves page 0. Three steps forward give 1, 2 and then 0, since page 3 would lie past
    // the last one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Send(l_next), 1);
        l_pages.push_back(r_panel.m_nContainerPage);
    }
    EXPECT_EQ(l_pages, (std::vector<int>{1, 2, 0}));
    // Going back from page 0 wraps to 2, the last of the three pages.
    EXPECT_EQ(Send(l_previous), 1);
    EXPECT_EQ(r_panel.m_nContainerPage, 2);

    // An item container opens only when the creature holds it; anything else closes the panel.
    m_items.push_back(std::make_unique<CQDSItem>());
    CQDSItem* l_pBag = m_items.back().get();
    l_pBag->m_oidPossessor = Other()->m_idSelf;
    EXPECT_EQ(Send(Request(QD_MAJOR_GUI_CONTAINER, 1,
                           [&](CQDSMessage& r_message) { r_message.WriteObjectId(l_pBag->m_idSelf); })),
              1);
    // The request returned 1, yet the panel still shows the chest: a bag held by someone else
    // neither opens nor closes anything.
    EXPECT_EQ(r_panel.m_nContainerId, l_pChest->m_idSelf);
    EXPECT_EQ(Send(Request(QD_MAJOR_GUI_CONTAINER, 1,
                           [&](CQDSMessage& r_message) { r_message.WriteObjectId(m_pCreature->m_idSelf); })),
              1);
    // The creature is neither a placeable nor an item, so naming it empties the panel.
    EXPECT_EQ(r_panel.m_nContainerId, QD_OBJECT_INVALID);

    auto Page = [&](uint8_t a_nPage) {
        return Send(Request(QD_MAJOR_GUI_INVENTORY, 2, [&](CQDSMessage& r_message) {
            r_message.WriteByte(a_nPage);
            r_message.WriteBool(1);
        }));
    };
    EXPECT_EQ(Page(2), 1);
    EXPECT_EQ(Player()->m_pInventoryState->m_nInventoryPage, 2);
    // Inventory pages are set by number and do not wrap. With three pages 2 is the highest, so 3
    // leaves the page as it was although the call returns 1.
    EXPECT_EQ(Page(3), 1);
    EXPECT_EQ(Player()->m_pInventoryState->m_nInventoryPage, 2) << "a page equal to the page count";
}

TEST_F(InventoryRequestTest, SheetsAndInventoriesShowOnlyWhatThePlayerMayView)
{
    CQDSCreature* l_pStranger = Other();
    CQDSCreature* l_pFamiliar = Other();
    // The master id is what separates the familiar, whose sheet and inventory may be seen, from
    // the stranger, who has none set here.
    l_pFamiliar->m_oidMaster = m_pCreature->m_idSelf;
    // The kind is a signed byte. 0 and above select a page of the sheet, and -1 closes it.
    auto Sheet = [&](int8_t a_nKind, uint32_t a_oidCreature) {
        return Send(Request(QD_MAJOR_GUI_CHARACTER_SHEET, 1, [&](CQDSMessage& r_message) {
            r_message.WriteChar(a_nKind);
            r_message.WriteObjectId(a_oidCreature);
        }));
    };
    CQDSCharacterSheetState& r_sheet = *Player()->m_pCharacterSheetState;
    EXPECT_EQ(Sheet(1, l_pFamiliar->m_idSelf), 1);
    EXPECT_EQ(r_sheet.m_nSheetCreatureId, l_pFamiliar->m_idSelf);
    EXPECT_EQ(r_sheet.m_nSheetPage, 1);
    // The call returns 1 although the sheet is refused. The refusal shows in refusedSheets and in
    // the sheet state, which drops the familiar and falls back to no creature and no page.
    EXPECT_EQ(Sheet(2, l_pStranger->m_idSelf), 1);
    EXPECT_EQ(m_message.refusedSheets,
              (std::vector<std::pair<int32_t, uint32_t>>{{kPlayer, l_pStranger->m_idSelf}}));
    EXPECT_EQ(r_sheet.m_nSheetCreatureId, QD_OBJECT_INVALID);
    EXPECT_EQ(r_sheet.m_nSheetPage, CQDSCharacterSheetState::kNoPage);
    EXPECT_EQ(Sheet(0, m_pCreature->m_idSelf), 1);
    EXPECT_EQ(r_sheet.m_nSheetCreatureId, m_pCreature->m_idSelf);
    // Each creature counts the sheets that show it: the familiar's went when the stranger was
    // asked for; the player's own creature now has one, kept across a page change, gone on closing.
    EXPECT_EQ(l_pFamiliar->m_nStatsViewerCount, 0);
    EXPECT_EQ(l_pStranger->m_nStatsViewerCount, 0);
    EXPECT_EQ(m_pCreature->m_nStatsViewerCount, 1);
    // Asking again for the creature already shown changes the page but must not add a second
    // viewer, or the count would not return to 0 on closing.
    EXPECT_EQ(Sheet(1, m_pCreature->m_idSelf), 1);
    EXPECT_EQ(m_pCreature->m_nStatsViewerCount, 1);
    EXPECT_EQ(Sheet(-1, m_pCreature->m_idSelf), 1);
    EXPECT_EQ(m_pCreature->m_nStatsViewerCount, 0);
    // A second close finds no sheet open and must leave the count alone.
    EXPECT_EQ(Sheet(-1, m_pCreature->m_idSelf), 1);
    EXPECT_EQ(m_pCreature->m_nStatsViewerCount, 0) << "never below none";

    auto Open = [&](uint32_t a_oidCreature) {
        return Send(Request(QD_MAJOR_GUI_INVENTORY, 1, [&](CQDSMessage& r_message) {
            r_message.WriteBool(1);
            r_message.WriteObjectId(a_oidCreature);
        }));
    };
    CQDSInventoryPanelState& r_other = *Player()->m_pOtherInventoryState;
    EXPECT_EQ(Open(l_pStranger->m_idSelf), 1);
    // The stranger's inventory is not opened although the call returns 1, so the open flag is what
    // tells the outcomes apart.
    EXPECT_EQ(r_other.m_bIsOpen, 0);
    EXPECT_EQ(Open(l_pFamiliar->m_idSelf), 1);
    EXPECT_EQ(r_other.m_bIsOpen, 1);
    EXPECT_EQ(r_other.m_nOwnerId, l_pFamiliar->m_idSelf);
    EXPECT_EQ(Open(m_pCreature->m_idSelf), 1);
    // The same request opens the player's own panel when it names the player's own creature; for
    // the familiar it used the other panel.
    EXPECT_EQ(Player()->m_pInventoryState->m_bIsOpen, 1);
}

// Taking from or putting into a chest goes only through the container panel that shows it: a
// client naming another chest by id is refused; the own grid needs no panel.
TEST_F(InventoryRequestTest, ATransferReachesOnlyTheChestThePanelShows)
{
    auto l_pChest = std::make_unique<CQDSPlaceable>();
    const CQDSItem* l_pGem = Item(2, l_pChest->m_idSelf);
    const CQDSItem* l_pRing = Item(2, m_pCreature->m_idSelf);
    auto l_transfer = [&](const CQDSItem* a_pItem, uint32_t a_oidTarget) {
        return Send(Request(QD_MAJOR_INVENTORY, 9, [&](CQDSMessage& r_message) {
            r_message.WriteObjectId(a_pItem->m_idSelf);
            r_message.WriteObjectId(a_oidTarget);
            r_message.WriteByte(0);
            r_message.WriteByte(0);
        }));
    };
    // A named empty list, since the commas of the pair type would split the arguments if it were
    // written bare inside the macro.
    const std::vector<std::pair<uint32_t, uint32_t>> l_none;
    // The panel shows no container yet, so both directions are refused: the gem out of the chest
    // and the ring into it.
    EXPECT_EQ(l_transfer(l_pGem, m_pCreature->m_idSelf), 0);
    EXPECT_EQ(l_transfer(l_pRing, l_pChest->m_idSelf), 0);
    EXPECT_EQ(TakeQueue(), l_none);
    EXPECT_EQ(TakeSent().size(), 2u) << "each refusal tells the client to put the item back";
    // With QD_OBJECT_INVALID as target the ring moves within the creature's own grid, which works
    // while no container is shown.
    EXPECT_EQ(l_transfer(l_pRing, QD_OBJECT_INVALID), 1);
    EXPECT_EQ(TakeQueue(), (std::vector<std::pair<uint32_t, uint32_t>>{{13, l_pRing->m_idSelf}}));

    // Sets the shown container directly in place of an open request. From here on the two
    // transfers refused above are accepted, with nothing else changed.
    Player()->m_pInventoryState->m_pContainerPanel->m_nContainerId = l_pChest->m_idSelf;
    EXPECT_EQ(l_transfer(l_pGem, m_pCreature->m_idSelf), 1);
    EXPECT_EQ(TakeQueue(), (std::vector<std::pair<uint32_t, uint32_t>>{{13, l_pGem->m_idSelf}}));
    EXPECT_EQ(l_transfer(l_pRing, l_pChest->m_idSelf), 1);
    EXPECT_EQ(TakeQueue(), (std::vector<std::pair<uint32_t, uint32_t>>{{13, l_pRing->m_idSelf}}));
}

}  // namespace
}  // namespace qdv::test
