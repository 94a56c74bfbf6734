// The store messages (major 7), the item property messages (major 24) and the container view
// (major 25): records of the server's own senders read back whole into the store, the items and the
// inventory panels; cut or oversized messages change nothing; the store panel's closing tells the
// server only when the player closed it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientgui/panelinventory.h"
#include "clientgui/panelstore.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcplaceable.h"
#include "clientworld/qdcstore.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/storemessagewriter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace store_test {

using V = StoreMessageValues;
// The server sends its object ids with the top bit set.
constexpr uint32_t kSentBit = 0x80000000u;
// The client objects are registered under the ids with the bit added. An object added under the
// bare V::kItem would not match the id in the server's records.
constexpr uint32_t kItem = V::kItem | kSentBit;
constexpr uint32_t kContainer = V::kContainer | kSentBit;
constexpr uint32_t kPlayer = 0x80000010u;
constexpr uint32_t kLinked = 0x80000077u;
// As the player's creature id this value means there is no creature, and as the id in a container
// message it closes the view.
constexpr uint32_t kNone = 0x7f000000u;

// Written once, on the first call, and kept for the whole run, so references into the records stay
// valid across tests. The first call has to come before a fixture sets its own globals.
const FixtureStoreMessages& Server()
{
    static const FixtureStoreMessages s_messages = WriteFixtureStoreMessages();
    return s_messages;
}

using Writer = std::function<void(CQDMessage&)>;

// A message of the major and minor with the body the writer puts down.
std::vector<uint8_t> Message(uint8_t a_nMajor, uint8_t a_nMinor, const Writer& a_write)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(16, -1);
    a_write(l_writer);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // The vector starts with three bytes so that the header writes below stay in bounds even when
    // GetWriteMessage returns 0 and nothing is assigned.
    std::vector<uint8_t> l_message(3);
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    // Handle picks the handler by byte 1, passes byte 2 on as the minor and gives the handler only
    // what follows these three bytes.
    l_message[0] = 'P';
    l_message[1] = a_nMajor;
    l_message[2] = a_nMinor;
    return l_message;
}

// The open store's fields in wire order, up to and with the list count; the entries follow.
Writer StoreTerms(int32_t a_nGold, bool a_bWillNotBuy, int32_t a_nCount)
{
    // Captures by value because the returned writer runs after StoreTerms has returned. The count
    // is only a claim: no entries are written here, so a caller can announce 3 and add 2. The
    // second bool picks the list, with true for the will-not-buy list.
    return [=](CQDMessage& r_message) {
        r_message.WriteByte(1);
        r_message.WriteShort(120);
        r_message.WriteByte(5);
        r_message.WriteByte(7);
        r_message.WriteInt(20);
        r_message.WriteInt(900);
        r_message.WriteInt(a_nGold);
        r_message.WriteBool(0);
        r_message.WriteBool(a_bWillNotBuy ? 1 : 0);
        r_message.WriteInt(a_nCount);
    };
}

// Builds a client without a server connection. The fixture owns the parts and lends plain pointers
// to the globals and the app's internals. Tests pass message bytes to Handle and then read the
// fields of the store, the items and the panels directly.
class StoreMessageTest : public ::testing::Test {
protected:
    StoreMessageTest()
    {
        // The server's records are written first: their server takes the process-wide pointers
        // while it runs.
        Server();
        m_pBase = std::make_unique<CTavBase>();
        // The globals are set step by step as the parts come up: the base and its aliases first,
        // then the resource manager, then the talk table that is opened through the HD0 alias.
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
        g_pTavResMan = m_pResMan.get();
        // The file must exist before OpenMainTable runs. The entry at kNameStrRef holds "Lucky
        // Charm", the text the name test expects when the server sends only a string number.
        EXPECT_TRUE(m_install.WriteFile("dialog.tlk", BuildNumberedTalkTable(400, {{V::kNameStrRef, "Lucky Charm"}})));
        m_pTalk = std::make_unique<CTlkTable>();
        EXPECT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = m_pTalk.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pObjects = std::make_unique<CQDGameObjectArray>(1);
        CQDClientAppInternal& r_in = *App().GetInternal();
        r_in.m_pGameObjects = m_pObjects.get();
        m_pGui = std::make_unique<CQDGuiInGame>();
        // The container tests read m_bContainerIsItem from this bar through App().GetQuickBar().
        m_pGui->m_pQuickBar = new CPanelQuickBar();
        r_in.m_pGuiInGame = m_pGui.get();
        m_pStore = std::make_unique<CQDCStore>();
        r_in.m_pStore = m_pStore.get();
        m_pMessage = std::make_unique<CQDCMessage>(&App());
        r_in.m_pClientMessage = m_pMessage.get();
        App().CreateModule()->SetCurrentArea(new CQDCArea());
        Add(new CQDCCreature(kPlayer));
        // The store handler refuses every message with 0 while the player has no creature, so the
        // creature is added and named before any test starts.
        App().SetPlayerCreatureId(kPlayer);
    }
    ~StoreMessageTest() override
    {
        CQDClientAppInternal& r_in = *App().GetInternal();
        // The store goes first, while the GUI, the message object and the game objects still
        // exist. Each of the app's internal pointers is cleared before the manager goes, because
        // r_in belongs to the app and dangles after that.
        m_pStore.reset();
        r_in.m_pStore = nullptr;
        r_in.m_pClientMessage = nullptr;
        m_pMessage.reset();
        r_in.m_pGuiInGame = nullptr;
        m_pGui.reset();
        r_in.m_pGameObjects = nullptr;
        m_pObjects.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        // The talk table, the resource manager and the base go in the reverse order of their
        // creation, each global being cleared before its object is freed.
        g_pTlkTable = nullptr;
        m_pTalk.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    CQDCStore& Store() { return *m_pStore; }
    // Hands the same pointer back after registering the object, so a test can keep it and look at
    // the fields a message changed.
    template <class T>
    T* Add(T* a_pObject)
    {
        EXPECT_EQ(App().AddClientObject(a_pObject), 0);
        return a_pObject;
    }
    CQDCItem* AddItem(uint32_t a_oidItem)
    {
        CQDCItem* l_pItem = Add(new CQDCItem(a_oidItem, 4));
        return l_pItem;
    }

    // The handler's answer; with a_bWhole also that nothing was left unread or read past the end.
    int Handle(const std::vector<uint8_t>& a_message, bool a_bWhole = true)
    {
        // Skips the three header bytes, so a message must have at least that many or the size
        // wraps around. Message always gives three or more.
        m_pMessage->SetReadMessage(a_message.data() + 3, static_cast<uint32_t>(a_message.size() - 3), -1);
        int l_nResult = 0;
        switch (a_message[1]) {
        case 7:
            l_nResult = m_pMessage->HandleStoreMessage(a_message[2]);
            break;
        case 24:
            l_nResult = m_pMessage->HandleItemPropertyMessage(a_message[2]);
            break;
        // Each major other than 7 and 24 lands here; the tests use 25.
        default:
            l_nResult = m_pMessage->HandleGuiContainerMessage(a_message[2]);
            break;
        }
        // Both flags are looked at before the buffer is let go below. Tests of cut, oversized or
        // refused messages pass false, since those may end early or leave bytes unread.
        if (a_bWhole) {
            EXPECT_FALSE(m_pMessage->IsReadOverflow());
            EXPECT_FALSE(m_pMessage->IsReadUnderflow());
        }
        // Lets go of the caller's bytes, so the message object keeps no pointer into a vector that
        // may be a temporary.
        m_pMessage->SetReadMessage(nullptr, 0, -1);
        return l_nResult;
    }

    // Whether the client told the server that its store closed since the last call.
    bool StoreCloseSent()
    {
        // The client's header-only messages start with a small 'p', where the server's start with
        // 'P'. Major 7 with minor 6 is the notice that the store closed.
        const bool l_bSent = m_pMessage->m_aHeaderOnly[0] == 'p' && m_pMessage->m_aHeaderOnly[1] == 7 &&
                             m_pMessage->m_aHeaderOnly[2] == 6;
        // Wipes the marker so that each notice is counted once: after one close by the player the
        // first call gives true and the next one false, unless another notice was sent in between.
        m_pMessage->m_aHeaderOnly[0] = 0;
        return l_bSent;
    }

    // Declared first and so destroyed last: the temporary files outlive the resource manager and
    // the talk table, which the destructor body has released by then.
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CTlkTable> m_pTalk;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    std::unique_ptr<CQDGuiInGame> m_pGui;
    std::unique_ptr<CQDCStore> m_pStore;
    std::unique_ptr<CQDCMessage> m_pMessage;
};

// ---- Store ----

TEST_F(StoreMessageTest, TheServersOpeningFillsTheStoreAndAnotherOpeningWhileOpenChangesNothing)
{
    // Nothing has refreshed the GUI yet, so the 2 expected below comes from the opening alone.
    EXPECT_EQ(m_pGui->m_nRefreshes, 0);
    ASSERT_EQ(Handle(Server().openOnlyBuy), 1);
    EXPECT_EQ(Store().m_bOpen, 1);
    EXPECT_EQ(Store().m_nCustomerMarkUp, V::kMarkUp);
    EXPECT_EQ(Store().m_nCustomerMarkDown, V::kMarkDown);
    EXPECT_EQ(Store().m_nBlackMarketMarkDown, V::kBlackMarketMarkDown);
    EXPECT_EQ(Store().m_nIdentifyPrice, V::kIdentifyPrice);
    EXPECT_EQ(Store().m_nMaxBuyPrice, V::kMaxBuyPrice);
    EXPECT_EQ(Store().m_nStoreGold, V::kStoreGold);
    EXPECT_EQ(Store().m_bBlackMarket, 1);
    EXPECT_EQ(m_pGui->m_nRefreshes, 2) << "the opening refreshes the store's part of the GUI twice";
    EXPECT_EQ(m_pGui->m_nRefreshFlags & CQDCStore::kRefreshStore, CQDCStore::kRefreshStore);
    EXPECT_EQ(Store().m_aWillOnlyBuy, (std::vector<int32_t>{16, 17, 24})) << "list kind 0 is the only-buy list";
    EXPECT_TRUE(Store().m_aWillNotBuy.empty());
    ASSERT_NE(Store().GetPanel(), nullptr);
    EXPECT_TRUE(Store().GetPanel()->IsOpen());
    EXPECT_EQ(Store().GetPanel()->m_nPage, V::kFirstPage);
    EXPECT_TRUE(App().GetInventoryPanel()->IsOpen()) << "the player's inventory opens beside the store";

    // The second opening is read whole and dropped.
    ASSERT_EQ(Handle(Server().openNotBuy), 1);
    // The second record would have filled the will-not-buy list. Finding that list empty and the
    // first one unchanged proves the message was dropped, although the handler answered 1.
    EXPECT_EQ(Store().m_aWillOnlyBuy, (std::vector<int32_t>{16, 17, 24}));
    EXPECT_TRUE(Store().m_aWillNotBuy.empty());
    EXPECT_FALSE(StoreCloseSent());
}

TEST_F(StoreMessageTest, TheServersCloseIsNotEchoedAndAReopeningEmptiesTheOtherList)
{
    ASSERT_EQ(Handle(Server().openOnlyBuy), 1);
    ASSERT_EQ(Handle(Server().close), 1);
    EXPECT_EQ(Store().m_bOpen, 0);
    EXPECT_EQ(Store().GetPanel(), nullptr) << "the panel goes when it closes";
    // A close sent by the server must not produce the client's own notice, or the two sides would
    // answer each other.
    EXPECT_FALSE(StoreCloseSent()) << "the server's close came back to it";
    // Closed already: nothing to do.
    EXPECT_EQ(Handle(Server().close), 1);
    EXPECT_FALSE(StoreCloseSent());
    // The lists keep their entries until the next opening.
    EXPECT_EQ(Store().m_aWillOnlyBuy.size(), 3u);

    // The store is closed now, so this record is applied, unlike a second opening while the store
    // is open. It fills one list and has to empty the other, or a reopened store would keep the
    // 16, 17 and 24 of the opening before.
    ASSERT_EQ(Handle(Server().openNotBuy), 1);
    EXPECT_EQ(Store().m_aWillNotBuy, (std::vector<int32_t>{V::kNotBuy}));
    EXPECT_TRUE(Store().m_aWillOnlyBuy.empty());
    ASSERT_NE(Store().GetPanel(), nullptr);
    EXPECT_TRUE(Store().GetPanel()->IsOpen());
}

TEST_F(StoreMessageTest, ThePlayerClosingThePanelTellsTheServerOnce)
{
    ASSERT_EQ(Handle(Server().openOnlyBuy), 1);
    // Closes through the panel, as the player does, and not through a server message. This is the
    // path that has to send the notice.
    Store().GetPanel()->Close(0);
    EXPECT_TRUE(StoreCloseSent());
    EXPECT_EQ(Store().m_bOpen, 0);
    EXPECT_EQ(Store().GetPanel(), nullptr);
    // The server's answering close finds the store closed.
    EXPECT_EQ(Handle(Server().close), 1);
    EXPECT_FALSE(StoreCloseSent());
}

TEST_F(StoreMessageTest, TheSaleCompletedEndsTheItemsWaitAndSetsTheStoresGold)
{
    CQDCItem* l_pItem = AddItem(kItem);
    // Set by hand, as if the client were waiting for the sale. The message must bring it back to 0
    // and play one inventory sound.
    l_pItem->m_bPending = 1;
    ASSERT_EQ(Handle(Server().saleCompleted), 1);
    EXPECT_EQ(l_pItem->m_bPending, 0);
    EXPECT_EQ(l_pItem->m_nInventorySounds, 1);
    EXPECT_EQ(Store().m_nStoreGold, V::kSaleGold);

    // An item the client does not hold: the gold still counts.
    Store().m_nStoreGold = 0;
    const std::vector<uint8_t> l_other = Message(7, 3, [](CQDMessage& r_message) {
        r_message.WriteObjectId(0x80000999u);
        r_message.WriteInt(321);
    });
    ASSERT_EQ(Handle(l_other), 1);
    EXPECT_EQ(Store().m_nStoreGold, 321);
}

TEST_F(StoreMessageTest, OtherMinorsReadNothingAndNoCreatureRefusesEveryMinor)
{
    // The body is empty, so a handler that tried to read a field for minor 5 would run past the
    // end and fail the check in Handle.
    EXPECT_EQ(Handle(Message(7, 5, [](CQDMessage&) {})), 1);
    App().SetPlayerCreatureId(kNone);
    EXPECT_EQ(Handle(Server().openOnlyBuy, false), 0);
    EXPECT_EQ(Store().m_bOpen, 0);
    EXPECT_EQ(Store().GetPanel(), nullptr);
    EXPECT_EQ(Handle(Server().saleCompleted, false), 0);
    // -1 is the value a new store starts with. The refused sale must not have replaced it with its
    // own gold.
    EXPECT_EQ(Store().m_nStoreGold, -1) << "the store keeps its unlimited gold";
}

// A store message that is cut short or claims more entries than it holds, and what the store held
// before it.
struct CutStoreCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters and
    // digits only.
    const char* name;
    std::vector<uint8_t> message;
    // Whether the store is open when the message arrives. It must be in the same state afterwards.
    bool storeOpen;
};

// GoogleTest finds this overload by the type's namespace and prints the short name on a failure
// instead of the message bytes.
void PrintTo(const CutStoreCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// Each message must be refused with 0. The opening sent to an open store matters because a whole
// one would be dropped with 1: it claims two entries and holds none, so the length has to be
// checked even when the content would not be used.
std::vector<CutStoreCase> CutStoreCases()
{
    // Well-formed messages that end before their last fields.
    const std::vector<uint8_t> l_cutTerms = Message(7, 4, [](CQDMessage& r_message) {
        // Five of the ten fields that StoreTerms writes. The second price, the gold, both flags
        // and the count are missing.
        r_message.WriteByte(1);
        r_message.WriteShort(120);
        r_message.WriteByte(5);
        r_message.WriteByte(7);
        r_message.WriteInt(20);
    });
    const std::vector<uint8_t> l_cutSale = Message(7, 3, [](CQDMessage& r_message) { r_message.WriteObjectId(kItem); });
    return {
        {"OpenCutInItsTerms", l_cutTerms, false},
        {"OpenWithOneEntryMoreThanItHolds",
         Message(7, 4,
                 [](CQDMessage& r_message) {
                     // Claims three entries and holds two, so the shortage only shows at the last
                     // one, after the terms and two good entries.
                     StoreTerms(40, true, 3)(r_message);
                     r_message.WriteInt(16);
                     r_message.WriteInt(17);
                 }),
         false},
        {"OpenWithAnEntryCountOfTwoBillion",
         Message(7, 4,
                 [](CQDMessage& r_message) {
                     // The count is 2147483647 with a single entry behind it. Making room for that
                     // many int32_t values before checking the count against the remaining bytes
                     // would ask for about 8 GB.
                     StoreTerms(40, false, 0x7fffffff)(r_message);
                     r_message.WriteInt(16);
                 }),
         false},
        {"OpenWhileOpenWithTooManyEntries", Message(7, 4, StoreTerms(40, true, 2)), true},
        {"SaleWithoutItsGold", l_cutSale, true},
    };
}

// The parameter comes from WithParamInterface because StoreMessageTest already derives from
// ::testing::Test; TestWithParam would bring in a second copy of that base.
class CutStoreMessageTest : public StoreMessageTest, public ::testing::WithParamInterface<CutStoreCase> {};

TEST_P(CutStoreMessageTest, LeavesTheStoreAsItWas)
{
    // The store is opened in every case and closed again where the case wants it closed. Either
    // way it holds the server's real values, so a change shows against those and not against
    // defaults.
    ASSERT_EQ(Handle(Server().openOnlyBuy), 1);
    if (!GetParam().storeOpen) {
        ASSERT_EQ(Handle(Server().close), 1);
    }
    CQDCItem* l_pItem = AddItem(kItem);
    l_pItem->m_bPending = 1;
    // A reference to the live store, not a snapshot. The values to compare are therefore copied
    // out below, before the message is handled.
    const CQDCStore& r_before = Store();
    const int32_t l_nGold = r_before.m_nStoreGold;
    const int16_t l_nMarkUp = r_before.m_nCustomerMarkUp;
    const std::vector<int32_t> l_onlyBuy = r_before.m_aWillOnlyBuy;

    EXPECT_EQ(Handle(GetParam().message, false), 0);
    EXPECT_EQ(Store().m_bOpen, GetParam().storeOpen ? 1 : 0);
    EXPECT_EQ(Store().m_nStoreGold, l_nGold);
    EXPECT_EQ(Store().m_nCustomerMarkUp, l_nMarkUp);
    EXPECT_EQ(Store().m_aWillOnlyBuy, l_onlyBuy);
    // Three of the cases announce a will-not-buy list. An entry here would mean that a list was
    // filled before the whole message had been checked.
    EXPECT_TRUE(Store().m_aWillNotBuy.empty());
    EXPECT_EQ(Store().GetPanel() != nullptr, GetParam().storeOpen);
    // The cut sale names this very item and lacks only the gold. A handler that acted on the id
    // before reading the gold would end the wait and play the sound.
    EXPECT_EQ(l_pItem->m_bPending, 1) << "the item's wait ended on a cut message";
    EXPECT_EQ(l_pItem->m_nInventorySounds, 0);
}

// GoogleTest builds the cases when it registers the tests, before any fixture exists.
// CutStoreCases must therefore do without the globals the fixture sets, and it uses nothing but
// the message writer.
INSTANTIATE_TEST_SUITE_P(Cases, CutStoreMessageTest, ::testing::ValuesIn(CutStoreCases()),
                         [](const ::testing::TestParamInfo<CutStoreCase>& a_info) { return a_info.param.name; });

// ---- Item properties ----

TEST_F(StoreMessageTest, TheServersPropertyListUsesAndNameReachTheItem)
{
    CQDCItem* l_pItem = AddItem(kItem);
    // Starts with five properties so that the three expected below prove the list replaces the old
    // one and is not added to it.
    l_pItem->SetPropertyCount(5);
    ASSERT_EQ(Handle(Server().propertyList), 1);
    ASSERT_EQ(l_pItem->m_aProperties.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const CQDCItemProperty& r_property = l_pItem->m_aProperties[i];
        EXPECT_EQ(r_property.m_nPropertyId, V::kProperties[i][0]) << i;
        EXPECT_EQ(r_property.m_nSubtype, V::kProperties[i][1]) << i;
        EXPECT_EQ(r_property.m_nCostValue, V::kProperties[i][2]) << i;
        // Bit i of the mask belongs to property i. For example, a mask of 5 would make properties
        // 0 and 2 active and leave property 1 inactive.
        EXPECT_EQ(r_property.m_bActive, (V::kUsableMask >> i) & 1) << i;
        EXPECT_EQ(l_pItem->m_anPropertyUses[i], V::kUses[i]) << i;
    }

    // The current property runs out: the next cast-spell property with uses left takes over.
    l_pItem->m_nCurrentProperty = 0;
    ASSERT_EQ(Handle(Server().usesChanged), 1);
    EXPECT_EQ(l_pItem->m_anPropertyUses[0], 0);
    EXPECT_EQ(l_pItem->m_aProperties[0].m_bActive, 0);
    // The choice goes from 0 straight to 2, so the client does not simply take the next index:
    // property 1 is passed over, and property 2 still has the one use checked below.
    EXPECT_EQ(l_pItem->m_nCurrentProperty, 2);
    EXPECT_EQ(l_pItem->m_anPropertyUses[2], 1) << "a slot outside the changed mask keeps its uses";

    // The name arrives in two forms, first as plain text and then as a number looked up in the
    // talk table. Each one replaces the name before it.
    ASSERT_EQ(Handle(Server().nameText), 1);
    EXPECT_EQ(std::string(l_pItem->m_sName.CStr()), V::kName);
    ASSERT_EQ(Handle(Server().nameStrRef), 1);
    EXPECT_EQ(std::string(l_pItem->m_sName.CStr()), "Lucky Charm");
}

TEST_F(StoreMessageTest, ThePropertyMessagesOfAnUnknownItemAreReadThrough)
{
    // No item was added, so there is nothing to change. Handle still checks that each body is read
    // exactly to its end, which a handler that returned as soon as the lookup failed would not
    // pass.
    for (const std::vector<uint8_t>* l_pMessage :
         {&Server().propertyList, &Server().usesChanged, &Server().nameText, &Server().nameStrRef}) {
        EXPECT_EQ(Handle(*l_pMessage), 1);
    }
}

// A uses block of the active bits, the mask and one value per set bit of the mask.
Writer Uses(uint8_t a_nActive, uint8_t a_nMask, std::vector<uint8_t> a_values)
{
    // The values are given apart from the mask so that the two can disagree: a mask of 0x03 with
    // one value announces two uses and holds one. The lambda keeps its own copies, since it runs
    // after Uses has returned.
    return [=](CQDMessage& r_message) {
        r_message.WriteObjectId(kItem);
        r_message.WriteByte(a_nActive);
        r_message.WriteByte(a_nMask);
        for (uint8_t l_nValue : a_values) {
            r_message.WriteByte(l_nValue);
        }
    };
}

TEST_F(StoreMessageTest, TheUsesBlockSetsActiveFlagsAndOnlyTheMaskedUses)
{
    CQDCItem* l_pItem = AddItem(kItem);
    // Ten properties are two more than the bits of the active byte, which brings in the records
    // that no bit can reach.
    l_pItem->SetPropertyCount(10);
    // Uses of 9 and active flags of 1 are values the messages below do not send for untouched
    // slots, so a slot that was wrongly written or wrongly skipped stands out.
    for (uint16_t& r_nUses : l_pItem->m_anPropertyUses) {
        r_nUses = 9;
    }
    for (CQDCItemProperty& r_property : l_pItem->m_aProperties) {
        r_property.m_bActive = 1;
    }
    // Mask 0: the id and the two bytes, and only the active flags change; records past the eighth
    // are never active.
    ASSERT_EQ(Handle(Message(24, 1, Uses(0x81, 0, {}))), 1);
    // 0x81 has bits 0 and 7 set. Properties 8 and 9 lose the flag they were given above, because
    // they have no bit.
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(l_pItem->m_aProperties[i].m_bActive, i == 0 || i == 7 ? 1 : 0) << i;
    }
    EXPECT_EQ(l_pItem->m_anPropertyUses[0], 9);

    // Minor 7 reads as minor 1; the values go to the set bits in order.
    ASSERT_EQ(Handle(Message(24, 7, Uses(0xff, 0x12, {4, 6}))), 1);
    // 0x12 has bits 1 and 4 set, so the first value, 4, goes to slot 1 and the second, 6, to slot
    // 4. The values are packed: unset bits take no byte in the message.
    EXPECT_EQ(l_pItem->m_anPropertyUses[1], 4);
    EXPECT_EQ(l_pItem->m_anPropertyUses[4], 6);
    EXPECT_EQ(l_pItem->m_anPropertyUses[0], 9);

    // A value missing: nothing of the block applies.
    EXPECT_EQ(Handle(Message(24, 1, Uses(0x00, 0x03, {1})), false), 0);
    EXPECT_EQ(l_pItem->m_anPropertyUses[0], 9);
    // The active byte was 0x00 and came before the missing value. The flag still being 1 from the
    // earlier 0xff shows that flags and uses are applied only after the whole block has been read.
    EXPECT_EQ(l_pItem->m_aProperties[1].m_bActive, 1);

    // A list of no properties empties the item's and then reads the uses block.
    ASSERT_EQ(Handle(Message(24, 2,
                             [](CQDMessage& r_message) {
                                 // After the id come the property count 0, the active bits 0, the
                                 // mask 0x01 and the one value, 2, for slot 0.
                                 r_message.WriteObjectId(kItem);
                                 r_message.WriteByte(0);
                                 r_message.WriteByte(0);
                                 r_message.WriteByte(0x01);
                                 r_message.WriteByte(2);
                             })),
              1);
    EXPECT_TRUE(l_pItem->m_aProperties.empty());
    // Slot 0 takes its value although the item has no properties left, so the uses are not limited
    // by the length of the property list.
    EXPECT_EQ(l_pItem->m_anPropertyUses[0], 2);
}

// ---- Container view ----

struct ContainerPagesCase {
    const char* name;
    uint8_t containerSize;
    // One page for every five of the size, rounded down: 12 gives 2, and 4 gives none.
    uint8_t pages;
};

void PrintTo(const ContainerPagesCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class ContainerPagesTest : public StoreMessageTest, public ::testing::WithParamInterface<ContainerPagesCase> {};

// For a placeable the page count comes from its size and the pages are shown. With no link set,
// the container that is open is also the one whose contents are listed.
TEST_P(ContainerPagesTest, APlaceablesSizeGivesItsPages)
{
    CQDCPlaceable* l_pChest = Add(new CQDCPlaceable(kContainer));
    l_pChest->m_nContainerSize = GetParam().containerSize;
    ASSERT_EQ(Handle(Server().containerOpen), 1);
    CPanelInventory* l_pPanel = App().GetInventoryPanel();
    EXPECT_EQ(l_pPanel->m_nContainerPages, GetParam().pages);
    EXPECT_EQ(l_pPanel->m_bContainerPagesShown, 1);
    EXPECT_EQ(l_pPanel->m_oidOpenContainer, kContainer);
    EXPECT_EQ(l_pPanel->m_bContainerShown, 1);
    EXPECT_EQ(l_pPanel->m_oidListedContainer, kContainer);
    EXPECT_EQ(l_pPanel->m_bItemContainer, 0);
}

// 12 and 4 test the rounding, 35 divides evenly, and 255 is the largest size the byte can hold.
INSTANTIATE_TEST_SUITE_P(Sizes, ContainerPagesTest,
                         ::testing::Values(ContainerPagesCase{"Size12", 12, 2}, ContainerPagesCase{"Size4", 4, 0},
                                           ContainerPagesCase{"Size35", 35, 7}, ContainerPagesCase{"Size255", 255, 51}),
                         [](const ::testing::TestParamInfo<ContainerPagesCase>& a_info) { return a_info.param.name; });

TEST_F(StoreMessageTest, TheContainerViewOpensForABagAndClosesByTheInvalidId)
{
    // The same id as in the placeable tests, but held by an item. The server's record does not
    // differ, so the client must tell a bag from a chest by the object it finds.
    AddItem(kContainer);
    CPanelInventory* l_pPanel = App().GetInventoryPanel();
    ASSERT_EQ(Handle(Server().containerOpen), 1);
    EXPECT_TRUE(l_pPanel->IsOpen());
    EXPECT_EQ(l_pPanel->GetCreature(), kPlayer);
    // A bag has one page and hides the page controls, whatever a placeable's size would have
    // given.
    EXPECT_EQ(l_pPanel->m_nContainerPages, 1);
    EXPECT_EQ(l_pPanel->m_bContainerPagesShown, 0);
    EXPECT_EQ(l_pPanel->m_bItemContainer, 1);
    EXPECT_EQ(App().GetQuickBar()->m_bContainerIsItem, 1);

    // The close names the second panel; the first keeps its view.
    ASSERT_EQ(Handle(Server().containerClose), 1);
    EXPECT_EQ(l_pPanel->m_bContainerShown, 1);
    CPanelInventory* l_pOther = App().GetOtherInventoryPanel();
    EXPECT_EQ(l_pOther->m_bContainerShown, 0);
    EXPECT_EQ(l_pOther->m_oidOpenContainer, kNone);
    // The quick bar's flag follows the last container message of either panel: it drops to 0 here
    // although the first panel still shows the bag.
    EXPECT_EQ(App().GetQuickBar()->m_bContainerIsItem, 0);

    const std::vector<uint8_t> l_closeOwn = Message(25, 1, [](CQDMessage& r_message) {
        r_message.WriteObjectId(kNone);
        // The flag 1 picks the player's own panel. Together with the invalid id it closes that
        // view and resets both the open and the listed container.
        r_message.WriteBool(1);
    });
    ASSERT_EQ(Handle(l_closeOwn), 1);
    EXPECT_EQ(l_pPanel->m_bContainerShown, 0);
    EXPECT_EQ(l_pPanel->m_oidOpenContainer, kNone);
    EXPECT_EQ(l_pPanel->m_oidListedContainer, kNone);
}

TEST_F(StoreMessageTest, ALinkedPlaceableListsItsLinkAndAnUnknownIdIsNoBag)
{
    CQDCPlaceable* l_pChest = Add(new CQDCPlaceable(kContainer));
    // With a link set, the panel keeps the chest as the open container but lists the contents of
    // the linked object. The two ids may therefore differ, and code that uses one must not assume
    // the other.
    l_pChest->m_bHasLink = 1;
    l_pChest->m_oidLinked = kLinked;
    ASSERT_EQ(Handle(Server().containerOpen), 1);
    CPanelInventory* l_pPanel = App().GetInventoryPanel();
    EXPECT_EQ(l_pPanel->m_oidOpenContainer, kContainer);
    EXPECT_EQ(l_pPanel->m_oidListedContainer, kLinked);

    const std::vector<uint8_t> l_unknown = Message(25, 1, [](CQDMessage& r_message) {
        r_message.WriteObjectId(0x80000888u);
        r_message.WriteBool(1);
    });
    // Set to 1 beforehand so that the 0 expected below is the message's doing and not the starting
    // value.
    App().GetQuickBar()->m_bContainerIsItem = 1;
    ASSERT_EQ(Handle(l_unknown), 1);
    // The view still opens on an id the client does not know. The id itself is listed, and since
    // no item was found, it is not treated as a bag.
    EXPECT_EQ(l_pPanel->m_oidListedContainer, 0x80000888u);
    EXPECT_EQ(l_pPanel->m_bItemContainer, 0);
    EXPECT_EQ(App().GetQuickBar()->m_bContainerIsItem, 0);
}

TEST_F(StoreMessageTest, AContainerViewWithAnExtraByteChangesNothing)
{
    // The bag exists and the message is otherwise complete, so the one byte too many is the only
    // ground for refusing it.
    AddItem(kContainer);
    std::vector<uint8_t> l_extra = Message(25, 1, [](CQDMessage& r_message) {
        r_message.WriteObjectId(kContainer);
        r_message.WriteBool(1);
        r_message.WriteByte(0);
    });
    // The leftover has to be noticed before anything is applied: the panel stays shut, its
    // container ids stay invalid and the quick bar's flag stays 0.
    EXPECT_EQ(Handle(l_extra, false), 0);
    CPanelInventory* l_pPanel = App().GetInventoryPanel();
    EXPECT_FALSE(l_pPanel->IsOpen());
    EXPECT_EQ(l_pPanel->m_oidOpenContainer, kNone);
    EXPECT_EQ(l_pPanel->m_bContainerShown, 0);
    EXPECT_EQ(App().GetQuickBar()->m_bContainerIsItem, 0);
    // Only minor 1 does anything; the others read nothing.
    EXPECT_EQ(Handle(Message(25, 2, [](CQDMessage&) {})), 1);
}

}  // namespace store_test
}  // namespace qdv::test
