// The inventory answers (major 12) and the inventory panel requests (major 13): messages of the
// server's own senders read whole, the per-minor pending and queued-equip handling, the icon put
// back after a refusal, and the panel choice for another creature.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientgui/panelinventory.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/inventorymessagewriter.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace inventory {

using V = InventoryMessageValues;
// The top bit is set on the ids the messages are written with, because the client objects in these
// tests are registered under ids that carry it. A lookup by the bare value would ask for a
// different id.
constexpr uint32_t kItem = V::kItem | 0x80000000u;
constexpr uint32_t kPlayer = 0x80000010u;
constexpr uint32_t kOther = V::kCreature | 0x80000000u;
// The id that stands for no object: an empty equipment slot reports it, and an equip request
// carries it as its second id.
constexpr uint32_t kNone = 0x7f000000u;

// Runs a real client message handler without a network layer, around a player, a second creature
// and one item. The tests feed it byte vectors and look at the objects and panels afterwards. The
// fixture keeps the creatures and the item as raw pointers and does not delete them itself; the
// one test that takes the item out of the array deletes it by hand.
class InventoryTest : public ::testing::Test {
public:
    // The messages are written once per suite, before the first fixture is constructed, and then
    // only read. QueuedEquipTest inherits this pair, so its suite writes and frees its own set;
    // suites run one after another, so the shared pointer is free again by then.
    static void SetUpTestSuite() { s_pWritten = new FixtureInventoryMessages(WriteFixtureInventoryMessages()); }
    static void TearDownTestSuite()
    {
        delete s_pWritten;
        s_pWritten = nullptr;
    }

protected:
    InventoryTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        // The global is set before anything else is built, and the destructor clears it just
        // before the base itself goes.
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        // The name given here is what Log() relies on: it reads the file back as
        // logs/testLog1.txt.
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pObjects = std::make_unique<CQDGameObjectArray>(1);
        // The app only borrows the array and the GUI. The fixture owns both, so the destructor has
        // to take these pointers back before the app is torn down.
        App().GetInternal()->m_pGameObjects = m_pObjects.get();
        App().GetInternal()->m_pGuiInGame = &m_gui;
        m_pMessage = std::make_unique<CQDCMessage>(&App());
        m_pPlayer = new CQDCCreature(kPlayer);
        // Objects can be registered only after the array has been handed to the app above. The
        // checks are EXPECT and not ASSERT because a fatal assertion returns from its function,
        // which a constructor does not permit.
        EXPECT_EQ(App().AddClientObject(m_pPlayer), 0);
        m_pOther = new CQDCCreature(kOther);
        EXPECT_EQ(App().AddClientObject(m_pOther), 0);
        App().SetPlayerCreatureId(kPlayer);
        m_pItem = new CQDCItem(kItem, 1);
        EXPECT_EQ(App().AddClientObject(m_pItem), 0);
        m_pItem->SetPossessor(kPlayer);
        // Each test starts as if a request for the item had been sent and its answer were still
        // due. An answer that ends the wait sets this back to 0.
        m_pItem->m_bPending = 1;
    }
    // Teardown runs against the order of construction: the message handler first, as it holds a
    // pointer to the app, then the borrowed pointers, the objects and the manager with the app.
    // The base with its log goes last.
    ~InventoryTest() override
    {
        m_pMessage.reset();
        App().GetInternal()->m_pGuiInGame = nullptr;
        App().GetInternal()->m_pGameObjects = nullptr;
        m_pObjects.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    CPanelInventory& Panel() { return *App().GetInventoryPanel(); }
    std::string Log()
    {
        // Lines still held in memory would be missing from the file, so the log is flushed before
        // it is read.
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    // Handles the message; the result, and no overflow or underflow line.
    int Handle(const std::vector<uint8_t>& a_message)
    {
        // The length before the call marks where this message's own lines begin. With 300
        // characters logged so far, substr(300) leaves only what the handler adds, so lines of an
        // earlier message cannot fail this one.
        const size_t l_nStart = Log().size();
        const int l_nResult =
            m_pMessage->HandleConnectedServerMessage(a_message.data(), static_cast<uint32_t>(a_message.size()));
        const std::string l_sAdded = Log().substr(l_nStart);
        // One search covers both OVERFLOW and UNDERFLOW, so a body read too far and a body not
        // read to its end both fail here. The added lines are printed with the failure.
        EXPECT_EQ(l_sAdded.find("FLOW"), std::string::npos) << l_sAdded;
        return l_nResult;
    }
    // The lookup uses at(), so a minor that was not written throws instead of yielding an empty
    // message.
    static const std::vector<uint8_t>& Answer(uint8_t a_nMinor) { return s_pWritten->inventory.at(a_nMinor); }
    // The bytes of the last message the client wrote (the core sender refuses without a network
    // layer and leaves them in the write buffer).
    std::vector<uint8_t> Sent()
    {
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        if (m_pMessage->GetWriteMessage(&l_pBytes, &l_nSize) == 0) {
            return {};
        }
        // The bytes are copied because the pointer leads into the handler's own write buffer,
        // which the next message it writes will use again.
        return std::vector<uint8_t>(l_pBytes, l_pBytes + l_nSize);
    }
    // Spells out the request the client is expected to send: the item, no second object, and the
    // slot. The result is compared byte for byte with Sent(), so the order of the writes matters
    // as much as the values.
    static std::vector<uint8_t> EquipRequest(uint32_t a_nSlot)
    {
        CQDMessage l_writer;
        l_writer.CreateWriteMessage(12, -1);
        l_writer.WriteObjectId(kItem);
        l_writer.WriteObjectId(kNone);
        l_writer.WriteDword(a_nSlot);
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        l_writer.GetWriteMessage(&l_pBytes, &l_nSize);
        std::vector<uint8_t> l_bytes(l_pBytes, l_pBytes + l_nSize);
        // The header is filled in by hand: direction, major, minor. A client request starts with a
        // small p, while the server messages built in these tests start with a capital P.
        l_bytes[0] = 'p';
        l_bytes[1] = 12;
        l_bytes[2] = 1;
        return l_bytes;
    }

    static FixtureInventoryMessages* s_pWritten;
    // A member, so it exists before the constructor's body opens the logs in it, and it outlives
    // the destructor's body, which closes them.
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    std::unique_ptr<CQDCMessage> m_pMessage;
    CQDGuiInGame m_gui;
    CQDCCreature* m_pPlayer = nullptr;
    CQDCCreature* m_pOther = nullptr;
    CQDCItem* m_pItem = nullptr;
};

FixtureInventoryMessages* InventoryTest::s_pWritten = nullptr;

TEST_F(InventoryTest, EveryAnswerOfTheServerReadsWholeAndClearsThePendingMark)
{
    for (const auto& r_entry : s_pWritten->inventory) {
        SCOPED_TRACE(static_cast<int>(r_entry.first));
        // The mark is set again for each message, since the one before has normally cleared it and
        // the check below would then pass without the handler doing anything.
        m_pItem->m_bPending = 1;
        EXPECT_EQ(Handle(r_entry.second), 1);
        // Minor 15 must be read whole like the others, but nothing is demanded of the pending mark
        // after it.
        if (r_entry.first != 15) {
            EXPECT_EQ(m_pItem->m_bPending, 0);
        }
    }
    // A confirmed drop, place, unequip or pick-up plays the item's sound.
    EXPECT_EQ(m_pItem->m_nInventorySounds, 6);
}

TEST_F(InventoryTest, ARefusedEquipClearsTheDimmedBoxAndShowsTheIconInItsCell)
{
    Panel().GetOwnBoxes().AddItemAt(kItem, 2, 1, 0);
    CGuiEquipmentBox& r_boots = *Panel().GetEquipmentBox(V::kRefusedSlot);
    // The state between request and answer: the boots box already shows the item although the
    // server has not agreed. The refusal has to undo this and leave the icon in grid cell (2, 1).
    r_boots.SetItem(kItem, 1);
    EXPECT_EQ(Handle(Answer(2)), 1);
    EXPECT_EQ(r_boots.GetItem(), CGuiEquipmentBox::kNoItem);
    EXPECT_EQ(Panel().GetOwnBoxes().GetItemAt(2, 1), kItem);
    EXPECT_EQ(m_pItem->m_bPending, 0);
}

TEST_F(InventoryTest, AConfirmedEquipPutsTheItemIntoTheCreaturesSlotButNotTheHelmets)
{
    EXPECT_EQ(Handle(Answer(1)), 1);
    // The item belongs to the player since the fixture set its possessor, so the player's slot is
    // the one looked at.
    EXPECT_EQ(m_pPlayer->GetItemInSlot(V::kEquipSlot), kItem);
    CQDCItem* l_pHelmet = new CQDCItem(kItem + 1, 1);
    ASSERT_EQ(App().AddClientObject(l_pHelmet), 0);
    l_pHelmet->m_bPending = 1;
    // Any value other than -1 means an equip is queued. It is set so that the check for -1 below
    // shows the confirmation dropping it.
    l_pHelmet->m_nQueuedEquipSlot5 = 4;
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(12, -1);
    l_writer.WriteObjectId(kItem + 1);
    l_writer.WriteBool(0);
    // The body is the item, a bool and the slot, here slot 0x1. The written set has a single equip
    // answer for another slot, so this one is put together by hand.
    l_writer.WriteDword(0x1);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    l_writer.GetWriteMessage(&l_pBytes, &l_nSize);
    std::vector<uint8_t> l_message(l_pBytes, l_pBytes + l_nSize);
    l_message[0] = 'P';
    l_message[1] = 12;
    l_message[2] = 1;
    EXPECT_EQ(Handle(l_message), 1);
    EXPECT_EQ(l_pHelmet->m_bPending, 0);
    EXPECT_EQ(l_pHelmet->m_nQueuedEquipSlot5, -1);
    // The confirmation is handled and both waiting marks are gone, yet the creature's slot 0x1
    // still reports no item.
    EXPECT_EQ(m_pPlayer->GetItemInSlot(0x1), kNone);
}

// A confirmed place with an equip queued behind it sends the equip and keeps the item pending.
struct QueuedCase {
    const char* name;
    uint8_t minor;
    // A pointer to the member that holds the queued slot. Minors 5 and 9 each have a field of
    // their own, and this lets one test body set and check either.
    int32_t CQDCItem::*queued;
};

// googletest finds this overload by the type's namespace and prints the case name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const QueuedCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class QueuedEquipTest : public InventoryTest, public ::testing::WithParamInterface<QueuedCase> {};

TEST_P(QueuedEquipTest, SendsTheQueuedEquipOnceAndStaysPending)
{
    m_pItem->*GetParam().queued = 0x20;
    EXPECT_EQ(Handle(Answer(GetParam().minor)), 1);
    EXPECT_EQ(Sent(), EquipRequest(0x20));
    // The mark now stands for the equip just sent, whose answer is still due, so the place
    // confirmation must not clear it.
    EXPECT_EQ(m_pItem->m_bPending, 1);
    // Back to -1, so the same confirmation arriving again finds nothing to send and ends the wait.
    EXPECT_EQ(m_pItem->*GetParam().queued, -1);
    // Nothing queued any more: the next confirmation ends the wait.
    EXPECT_EQ(Handle(Answer(GetParam().minor)), 1);
    EXPECT_EQ(m_pItem->m_bPending, 0);
}

INSTANTIATE_TEST_SUITE_P(Minors, QueuedEquipTest,
                         ::testing::Values(QueuedCase{"Given", 5, &CQDCItem::m_nQueuedEquipSlot5},
                                           QueuedCase{"PickedUp", 9, &CQDCItem::m_nQueuedEquipSlot9}),
                         [](const ::testing::TestParamInfo<QueuedCase>& a_info) {
                             // The case name becomes the last part of the test name, so it may
                             // hold only letters, digits and underscores and must differ from case
                             // to case.
                             return std::string(a_info.param.name);
                         });

TEST_F(InventoryTest, ARefusedPickUpPutsTheIconBackWhereItStood)
{
    CGuiItemGrid& r_own = Panel().GetOwnBoxes();
    m_pItem->m_nGridColumn = 3;
    m_pItem->m_nGridRow = 2;
    // The requested cell is the stored one: only the placement comes back.
    m_pItem->m_nRequestedColumn = 3;
    m_pItem->m_nRequestedRow = 2;
    EXPECT_EQ(Handle(Answer(10)), 1);
    EXPECT_EQ(r_own.GetItemAt(3, 2), kItem);
    // Another requested cell is emptied first.
    m_pItem->m_bPending = 1;
    // The item now stands in cell (5, 0) where it was requested, while its stored cell is still
    // (3, 2). The refusal must clear the first and fill the second.
    m_pItem->m_nRequestedColumn = 5;
    m_pItem->m_nRequestedRow = 0;
    r_own.AddItemAt(kItem, 5, 0, 0);
    EXPECT_EQ(Handle(Answer(10)), 1);
    EXPECT_EQ(r_own.GetItemAt(5, 0), CGuiItemGrid::kNoItem);
    EXPECT_EQ(r_own.GetItemAt(3, 2), kItem);
    EXPECT_EQ(m_pItem->m_bPending, 0);
}

TEST_F(InventoryTest, ARefusedDropRestoresTheEquipmentBoxAtFullStrength)
{
    // The box to restore is the one for the slot the item remembers, so 0x10 is set here and the
    // box for 0x10 is examined below.
    m_pItem->m_nEquipmentSlot = 0x10;
    EXPECT_EQ(Handle(Answer(4)), 1);
    CGuiEquipmentBox& r_box = *Panel().GetEquipmentBox(0x10);
    EXPECT_EQ(r_box.GetItem(), kItem);
    EXPECT_EQ(r_box.GetAlpha(), 1.0f);
    // A drop that was not pending leaves the boxes alone.
    r_box.ClearItem();
    // The same bytes again: the first refusal has ended the wait, so now the item is found without
    // its pending mark and the cleared box stays empty.
    EXPECT_EQ(Handle(Answer(4)), 1);
    EXPECT_EQ(r_box.GetItem(), CGuiEquipmentBox::kNoItem);
}

TEST_F(InventoryTest, AnAnswerForAnUnknownItemIsReadAndChangesNothing)
{
    CQDGameObject* l_pRemoved = nullptr;
    // Delete takes the item out of the array and hands it back, after which the test has to free
    // it. ASSERT stops the test if that fails, because freeing an item the array still held would
    // leave it a dead pointer.
    ASSERT_EQ(App().GetGameObjectArray()->Delete(kItem, l_pRemoved), CQDGameObjectArray::RESULT_OK);
    delete m_pItem;
    m_pItem = nullptr;
    // The result is still 1, and Handle checks that the body was read to its end even though there
    // is no item to apply it to.
    EXPECT_EQ(Handle(Answer(2)), 1);
    EXPECT_EQ(Panel().GetEquipmentBox(V::kRefusedSlot)->GetItem(), CGuiEquipmentBox::kNoItem);
}

TEST_F(InventoryTest, ThePanelOfADestroyedCreatureIsReportedClosed)
{
    // The creature stays registered and is only marked destroyed, so the handler finds it and has
    // to look at the mark.
    m_pOther->m_bDestroyed = 1;
    EXPECT_EQ(Handle(s_pWritten->panelOpen), 1);
    std::vector<uint8_t> l_closed = Sent();
    // Guards the reads of bytes 1 and 2, the major and minor of the reply, against an empty or cut
    // buffer.
    ASSERT_GE(l_closed.size(), 3u);
    EXPECT_EQ(l_closed[1], 13);
    EXPECT_EQ(l_closed[2], 1);
    EXPECT_FALSE(App().GetOtherInventoryPanel()->IsOpen());
    // A creature that is still there gets the second panel.
    m_pOther->m_bDestroyed = 0;
    EXPECT_EQ(Handle(s_pWritten->panelOpen), 1);
    EXPECT_TRUE(App().GetOtherInventoryPanel()->IsOpen());
    EXPECT_EQ(App().GetOtherInventoryPanel()->GetCreature(), kOther);
    // The open message named the other creature, so the player's own panel must not have reacted
    // to it.
    EXPECT_FALSE(Panel().IsOpen());
}

TEST_F(InventoryTest, ThePanelTurnsToAPageItHas)
{
    EXPECT_EQ(Handle(s_pWritten->panelPage), 1);
    EXPECT_EQ(Panel().GetPage(), V::kPage);
    // Page 7 is not one of the six: handled, nothing changes.
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(1, -1);
    l_writer.WriteByte(7);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    l_writer.GetWriteMessage(&l_pBytes, &l_nSize);
    std::vector<uint8_t> l_message(l_pBytes, l_pBytes + l_nSize);
    l_message[0] = 'P';
    l_message[1] = 13;
    l_message[2] = 2;
    EXPECT_EQ(Handle(l_message), 1);
    // The page set by the first message is still there, so page 7 was neither taken over nor
    // clamped to the nearest valid page.
    EXPECT_EQ(Panel().GetPage(), V::kPage);
}

}  // namespace inventory
}  // namespace qdv::test
