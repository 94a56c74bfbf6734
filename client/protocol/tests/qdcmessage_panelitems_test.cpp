// The panel item updates ('G'), the character statistics ('G' 'S'), creature appearances ('P') and
// area load progress ('W') inside the object update stream: what each changes in panels, items
// and creatures, that a short record changes nothing where it must not, that the stream goes on
// after every sub-message, and records of the server's own writers read back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clienthud/panelloadscreen.h"
#include "clientpanels/paneldmchooser.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/programkind.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdcombatinformation.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/panelrecordwriter.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace panelitems_test {

// The ids carry the top bit. Tests that use a server writer clear it with & 0x7fffffffu before
// writing, or set it with | 0x80000000u before they add the creature, so both sides mean the same
// object.
constexpr uint32_t kPlayer = 0x80000010u;
constexpr uint32_t kOther = 0x80000011u;
constexpr uint32_t kItem = 0x80000020u;
constexpr uint32_t kSecondItem = 0x80000021u;
constexpr uint32_t kPlaceable = 0x80000040u;
// No test enters an object under this id, so every lookup of it fails.
constexpr uint32_t kUnknown = 0x80000099u;
// Armour has one short more than other items between its base item and its details, and ItemBlock
// writes it for this number alone.
constexpr uint32_t kArmorBaseItem = 16;
constexpr uint32_t kPlainBaseItem = 4;

using Writer = std::function<void(CQDMessage&)>;

// Runs the writers in the given order into one message and returns a copy of its bytes. The
// payload starts at index 3, after the header.
std::vector<uint8_t> Stream(const std::vector<Writer>& a_parts)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(16, -1);
    for (const Writer& r_part : a_parts) {
        r_part(l_writer);
    }
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // Three bytes exist from the start, so the header writes below stay in range even when
    // GetWriteMessage answers 0 and nothing is copied.
    std::vector<uint8_t> l_message(3);
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        // The bytes are copied because the writer is local and the caller reads them after it is
        // gone.
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    // The header goes in last, since the assign above replaces the whole vector. Gui skips these
    // three bytes, while HandleConnectedServerMessage receives them.
    l_message[0] = 'P';
    l_message[1] = 5;
    l_message[2] = 1;
    return l_message;
}

Writer Letters(std::vector<char> a_letters)
{
    // The letters are captured by value: the lambda runs later, inside Stream, when the argument
    // of this call no longer exists.
    return [a_letters](CQDMessage& r_message) {
        for (char l_cLetter : a_letters) {
            r_message.WriteChar(l_cLetter);
        }
    };
}

Writer Raw8(std::vector<uint8_t> a_bytes)
{
    return [a_bytes](CQDMessage& r_message) {
        for (uint8_t l_nByte : a_bytes) {
            r_message.WriteByte(l_nByte);
        }
    };
}

Writer Id(uint32_t a_oidObject)
{
    return [a_oidObject](CQDMessage& r_message) { r_message.WriteObjectId(a_oidObject); };
}

Writer Dwords(std::vector<uint32_t> a_values)
{
    return [a_values](CQDMessage& r_message) {
        for (uint32_t l_nValue : a_values) {
            r_message.WriteDword(l_nValue);
        }
    };
}

// The item an add carries: id, looks (a base item the rules do not know, so nothing follows its
// id) and details with the properties given as (id, cost value) pairs.
Writer ItemBlock(uint32_t a_oidItem, uint32_t a_nBaseItem, uint32_t a_nStack,
                 std::vector<std::pair<uint16_t, uint16_t>> a_properties = {})
{
    // The order of writes is the record's format, so a field moved or left out shifts everything
    // after it, up to the sentinel.
    return [=](CQDMessage& r_message) {
        r_message.WriteObjectId(a_oidItem);
        r_message.WriteDword(a_nBaseItem);
        // The short must stand before the details. For kPlainBaseItem it is absent and the name
        // follows the base item at once.
        if (a_nBaseItem == kArmorBaseItem) {
            r_message.WriteShort(6);
        }
        r_message.WriteBool(0);
        r_message.WriteString(CTavString("Gem"));
        r_message.WriteBool(1);
        r_message.WriteDword(250);
        // This dword becomes the item's m_nStackSize: the first grid test passes 5 and reads 5
        // back.
        r_message.WriteDword(a_nStack);
        r_message.WriteBool(1);
        r_message.WriteBool(0);
        r_message.WriteBool(0);
        // The count is a single byte, so a_properties must hold at most 255 pairs for it to agree
        // with the loop below.
        r_message.WriteByte(static_cast<uint8_t>(a_properties.size()));
        // A property's place in this list is its index, and the 'G' 'Q' entries name properties by
        // that index.
        for (const auto& r_property : a_properties) {
            r_message.WriteWord(r_property.first);
            r_message.WriteWord(0);
            r_message.WriteWord(r_property.second);
            r_message.WriteByte(0);
        }
        // The last byte gives the property at index 0 three uses, which the uses test finds
        // unchanged later. WriteModelItemDetails writes zero for the two bytes before it, and
        // there no uses byte follows.
        r_message.WriteByte(0x01);
        r_message.WriteByte(0x01);
        r_message.WriteByte(3);
    };
}

// A placeable's name update: what follows a sub-message reads only when the stream kept its place.
Writer Sentinel(const char* a_pName)
{
    // The text is captured as a pointer, so a_pName must live until Stream has run the writer; a
    // string literal does.
    return [=](CQDMessage& r_message) {
        r_message.WriteByte('U');
        r_message.WriteByte(QD_OBJECT_TYPE_PLACEABLE);
        r_message.WriteObjectId(kPlaceable);
        // This bit announces the name, so the flag and the string below are the whole body of the
        // update.
        r_message.WriteDword(0x80000);
        r_message.WriteBool(0);
        r_message.WriteString(CTavString(a_pName));
    };
}

// Gives every test a fresh client with a module, an area, the player's creature and a placeable
// for the sentinel. The fixture owns the object array, the in-game GUI and the store, and lends
// them to the app's internals as raw pointers.
class PanelItemsTest : public ::testing::Test {
protected:
    PanelItemsTest()
    {
        // The base is built first and released last, because the log and the global pointer to it
        // serve everything made in between.
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        // App() has nothing to return before the manager holds the client app, so the lines that
        // use it must stay below this one.
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pObjects = std::make_unique<CQDGameObjectArray>(1);
        CQDClientAppInternal& r_in = *App().GetInternal();
        // The internals receive a borrowed pointer here, as they do for the GUI and the store
        // below. The destructor must clear all three before their owners let go.
        r_in.m_pGameObjects = m_pObjects.get();
        m_pGui = std::make_unique<CQDGuiInGame>();
        // The uses test reads the refresh counts of this quick bar, so it is there from the start.
        // The character sheet and the party bar are made by the tests that need them.
        m_pGui->m_pQuickBar = new CPanelQuickBar();
        r_in.m_pGuiInGame = m_pGui.get();
        m_pStore = std::make_unique<CQDCStore>();
        r_in.m_pStore = m_pStore.get();
        m_pMessage = std::make_unique<CQDCMessage>(&App());
        App().CreateModule()->SetCurrentArea(new CQDCArea());
        m_pPlayer = Add<CQDCCreature>(kPlayer);
        // The panels of the player find their creature through this id. The creature is entered on
        // the line before, so the id already resolves.
        App().SetPlayerCreatureId(kPlayer);
        // Sentinel writes its name update for this placeable, and StreamKeepsItsPlace reads the
        // name from it.
        m_pChest = Add<CQDCPlaceable>(kPlaceable);
    }
    // Tears down against the order of construction: the message reader goes first, then the GUI,
    // the store and the object array, then the manager with its app, and the base last.
    ~PanelItemsTest() override
    {
        m_pMessage.reset();
        CQDClientAppInternal& r_in = *App().GetInternal();
        // The app still exists at this point, so its pointers are cleared before the objects
        // behind them are destroyed, and nothing in it can reach a dead panel or store.
        r_in.m_pGuiInGame = nullptr;
        r_in.m_pStore = nullptr;
        m_pGui.reset();
        m_pStore.reset();
        r_in.m_pGameObjects = nullptr;
        m_pObjects.reset();
        m_pManager.reset();
        // The global is cleared after the reset, so code that runs while the manager is destroyed
        // can still find it.
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    // Makes an object and enters it with the app. The returned pointer is for setting and reading
    // fields; neither the tests nor the fixture delete it. A nonzero answer fails the test, yet
    // the pointer is still returned.
    template <class T, class... Args>
    T* Add(Args... a_args)
    {
        T* l_pObject = new T(a_args...);
        EXPECT_EQ(App().AddClientObject(l_pObject), 0);
        return l_pObject;
    }
    std::string Log()
    {
        // Without the flush, lines still held in the log's buffer would be missing from the file
        // read below.
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    // The stream of the parts, then the sentinel: whether the sentinel was read.
    bool StreamKeepsItsPlace(const std::vector<Writer>& a_parts)
    {
        // The parts are copied so that the sentinel can be added without changing the caller's
        // list.
        std::vector<Writer> l_parts = a_parts;
        l_parts.push_back(Sentinel("after"));
        // The name is emptied before each run. Otherwise a second call in the same test would pass
        // on the "after" left by the first.
        m_pChest->m_sName = CTavString();
        const std::vector<uint8_t> l_message = Stream(l_parts);
        // This takes the whole message, header included, through the same entry as a message from
        // the server, so the loop over sub-messages is tested as well.
        m_pMessage->HandleConnectedServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size()));
        return m_pChest->m_sName == "after";
    }
    // One 'G' sub-message read alone: the router's answer, and whether it read the message to its end.
    int Gui(const std::vector<Writer>& a_parts, bool a_bReadsAll = true)
    {
        const std::vector<uint8_t> l_message = Stream(a_parts);
        // Reading starts behind the three header bytes, because the router is called directly and
        // the header is not looked at.
        m_pMessage->SetReadMessage(l_message.data() + 3, static_cast<uint32_t>(l_message.size() - 3), -1);
        // HandleGuiUpdate begins at the second letter, so the 'G' must be consumed here first.
        EXPECT_EQ(m_pMessage->ReadByte(8), 'G');
        const int l_nResult = m_pMessage->HandleGuiUpdate();
        // Overflow means a read beyond the end and underflow means bytes left over. Tests with a
        // record cut short pass false, since running out of bytes is what they provoke.
        if (a_bReadsAll) {
            EXPECT_FALSE(m_pMessage->IsReadOverflow());
            EXPECT_FALSE(m_pMessage->IsReadUnderflow());
        }
        // The buffer is a local vector, so the reader is detached from it before the function
        // returns.
        m_pMessage->SetReadMessage(nullptr, 0, -1);
        return l_nResult;
    }

    // As the first member it is built before the others and destroyed after them, so its directory
    // is there for the whole life of the log files.
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    std::unique_ptr<CQDGuiInGame> m_pGui;
    std::unique_ptr<CQDCStore> m_pStore;
    std::unique_ptr<CQDCMessage> m_pMessage;
    // Borrowed pointers to the two objects the constructor enters through Add.
    CQDCCreature* m_pPlayer = nullptr;
    CQDCPlaceable* m_pChest = nullptr;
};

// ---- Item grids ----

TEST_F(PanelItemsTest, AnAddOnAnotherPageStoresTheCellButShowsNothing)
{
    CPanelInventory* l_pPanel = App().GetInventoryPanel();
    l_pPanel->Show(1, 0, kPlayer);
    // The cell is column 3, row 8. The inventory shows its first page, and row 8 lies beyond it,
    // so the item gets its cell and holder while the boxes stay empty.
    ASSERT_EQ(Gui({Letters({'G', 'R', 'A'}), Raw8({3, 8}), ItemBlock(kItem, kPlainBaseItem, 5)}), 1);
    CQDCItem* l_pItem = App().GetClientItem(kItem);
    ASSERT_NE(l_pItem, nullptr) << "a new item is made and entered";
    EXPECT_EQ(l_pItem->m_nGridColumn, 3);
    EXPECT_EQ(l_pItem->m_nGridRow, 8);
    EXPECT_EQ(l_pItem->m_oidHolder, kPlayer);
    // The inventory's creature possesses it: its menu offers its uses and the drop.
    EXPECT_EQ(l_pItem->m_oidPossessor, kPlayer);
    EXPECT_EQ(l_pItem->m_bInArea, 0);
    EXPECT_EQ(l_pItem->m_nStackSize, 5u);
    EXPECT_EQ(l_pPanel->GetOwnBoxes().GetItemCount(), 0u);

    // Moved onto the page shown, it leaves the boxes that showed it.
    l_pPanel->GetEquipmentBox(0x80)->SetItem(kItem, 0);
    // A move carries a cell and an id but no item block, so it works on an item the client already
    // has. Column 1, row 2 lies on the page shown, so the box is filled now.
    ASSERT_EQ(Gui({Letters({'G', 'R', 'M'}), Raw8({1, 2}), Id(kItem)}), 1);
    EXPECT_EQ(l_pPanel->GetOwnBoxes().GetItemAt(1, 2), kItem);
    EXPECT_EQ(l_pPanel->GetEquipmentBox(0x80)->GetItem(), CGuiEquipmentBox::kNoItem);
    // After the id come the stack size and the cost: 12 becomes the text drawn on the cell and 99
    // goes to m_nCost.
    ASSERT_EQ(Gui({Letters({'G', 'R', 'U'}), Id(kItem), Dwords({12, 99})}), 1);
    EXPECT_EQ(std::string(l_pPanel->GetOwnBoxes().GetStackText(1, 2).CStr()), "12");
    EXPECT_EQ(l_pItem->m_nCost, 99u);
    // The delete empties the box and clears holder and possessor, but the item object stays, which
    // is why l_pItem can still be read below.
    ASSERT_EQ(Gui({Letters({'G', 'R', 'D'}), Id(kItem)}), 1);
    EXPECT_EQ(l_pPanel->GetOwnBoxes().GetItemCount(), 0u);
    EXPECT_EQ(l_pItem->m_oidHolder, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pItem->m_oidPossessor, QD_OBJECT_INVALID);
}

TEST_F(PanelItemsTest, BarterWithoutAPanelStillReadsTheItem)
{
    App().GetInventoryPanel()->Show(1, 0, kPlayer);
    // No barter panel exists yet. The item block must still be consumed, or the sentinel behind it
    // would be read from the middle of the item.
    EXPECT_TRUE(StreamKeepsItsPlace({Letters({'G', 'A', 'A'}), Raw8({0, 1}), ItemBlock(kItem, kPlainBaseItem, 1)}));
    CQDCItem* l_pItem = App().GetClientItem(kItem);
    ASSERT_NE(l_pItem, nullptr);
    // The item is made and given to the player although no grid could show it.
    EXPECT_EQ(l_pItem->m_oidHolder, kPlayer);
    // Operations that need the grid answer 0 without it.
    EXPECT_EQ(Gui({Letters({'G', 'B', 'U'}), Id(kItem), Dwords({2, 3})}), 0);

    CPanelBarter* l_pBarter = App().CreateBarterPanel();
    // The flag is set by hand so that its clearing by the add can be seen.
    l_pItem->m_bPending = 1;
    // The id is already known, so the add updates the same object, and l_pItem stays valid. The
    // letter 'B' fills the player's side of the barter and leaves the other side empty.
    ASSERT_EQ(Gui({Letters({'G', 'B', 'A'}), Raw8({2, 9}), ItemBlock(kItem, kPlainBaseItem, 1)}), 1);
    EXPECT_EQ(l_pBarter->GetPlayerItems().GetItemAt(2, 9), kItem);
    EXPECT_EQ(l_pBarter->GetBarterItems().GetItemCount(), 0u);
    EXPECT_EQ(l_pItem->m_bPending, 0);
}

TEST_F(PanelItemsTest, UnknownLettersAnswerZeroAndTheStreamReadsOnFromTheNextByte)
{
    // The unknown letter is itself consumed: Gui also checks that no byte is left over after the
    // answer of 0.
    EXPECT_EQ(Gui({Letters({'G', 'Z'})}), 0);
    EXPECT_EQ(Gui({Letters({'G', 'R', 'Z'})}), 0);
    // An answer of 0 must not stop the loop in HandleConnectedServerMessage. The sentinel shows
    // that reading resumes at the byte after 'Z'.
    EXPECT_TRUE(StreamKeepsItsPlace({Letters({'G', 'R', 'Z'})}));
    EXPECT_TRUE(StreamKeepsItsPlace({Letters({'G', 'Z'})}));
}

TEST_F(PanelItemsTest, ContainerPagesAnswerZeroButTheStreamGoesOn)
{
    CPanelInventory* l_pOther = App().GetOtherInventoryPanel();
    // The lower-case 'c' addresses the other inventory panel and the capital 'C' the player's own.
    // The page count is applied although the answer is 0, so 0 does not mean that nothing
    // happened.
    EXPECT_EQ(Gui({Letters({'G', 'c', 'P'}), Raw8({4})}), 0);
    EXPECT_EQ(l_pOther->m_nContainerPages, 4);
    EXPECT_EQ(l_pOther->m_bContainerPagesShown, 1);
    EXPECT_TRUE(StreamKeepsItsPlace({Letters({'G', 'c', 'P'}), Raw8({5})}));
    EXPECT_EQ(l_pOther->m_nContainerPages, 5);

    CPanelInventory* l_pOwn = App().GetInventoryPanel();
    l_pOwn->Show(1, 0, kPlayer);
    // The container grid is separate from the inventory's own boxes. Column 6, row 4 is filled
    // there, and the item is marked as lying in a container.
    ASSERT_EQ(Gui({Letters({'G', 'C', 'A'}), Raw8({6, 4}), ItemBlock(kItem, kPlainBaseItem, 1)}), 1);
    EXPECT_EQ(l_pOwn->GetContainerGrid().GetItemAt(6, 4), kItem);
    EXPECT_EQ(App().GetClientItem(kItem)->m_bInContainer, 1);
    // A move of an item the client does not know answers 0.
    EXPECT_EQ(Gui({Letters({'G', 'C', 'M'}), Raw8({0, 0}), Id(kUnknown)}), 0);
    // Unlike the move above, a stack update for an unknown item answers 1, after reading its id
    // and both numbers.
    EXPECT_EQ(Gui({Letters({'G', 'C', 'U'}), Id(kUnknown), Dwords({1, 1})}), 1);
}

// ---- Equipment ----

TEST_F(PanelItemsTest, ADimmedDropIsClearedThenShownEquipped)
{
    // The item exists before the record arrives, with a drop on slot 0x4 still unconfirmed, as the
    // next lines set up by hand.
    CQDCItem* l_pItem = Add<CQDCItem>(kItem, kPlainBaseItem);
    CPanelInventory* l_pPanel = App().GetInventoryPanel();
    l_pItem->m_nPendingEquipmentSlot = 0x4;
    // The second argument dims the box, so the checks below can tell a cleared and refilled box
    // from one left alone.
    l_pPanel->GetEquipmentBox(0x4)->SetItem(kItem, 1);
    // An equip names its slot by a bit in a dword, where the grids use two bytes for column and
    // row.
    ASSERT_EQ(Gui({Letters({'G', 'I', 'A'}), Dwords({0x4}), ItemBlock(kItem, kPlainBaseItem, 1)}), 1);
    CGuiEquipmentBox* l_pBoots = l_pPanel->GetEquipmentBox(0x4);
    EXPECT_EQ(l_pBoots->GetItem(), kItem);
    EXPECT_EQ(l_pBoots->IsDimmed(), 0);
    EXPECT_FLOAT_EQ(l_pBoots->GetAlpha(), 1.0f);
    EXPECT_EQ(l_pItem->m_nEquipmentSlot, 0x4);
    // The value -1 stands for no pending slot; 0x4 was confirmed and moved to m_nEquipmentSlot.
    EXPECT_EQ(l_pItem->m_nPendingEquipmentSlot, -1);
    EXPECT_EQ(l_pItem->m_oidHolder, kPlayer);
    // The equip changes the creature's equipment as well as the panel's box.
    EXPECT_EQ(m_pPlayer->GetItemInSlot(0x4), kItem);
    EXPECT_EQ(l_pItem->m_oidPossessor, kPlayer);
    EXPECT_NE(Log().find("EquipToHand 4"), std::string::npos);

    // Equipped again elsewhere, it leaves the box it was shown in.
    ASSERT_EQ(Gui({Letters({'G', 'I', 'A'}), Dwords({0x80}), ItemBlock(kItem, kPlainBaseItem, 1)}), 1);
    EXPECT_EQ(l_pBoots->GetItem(), CGuiEquipmentBox::kNoItem);
    EXPECT_EQ(l_pPanel->GetEquipmentBox(0x80)->GetItem(), kItem);

    // The unequip names just the slot. The item whose holder is cleared is found through the box,
    // so what the box shows decides which item is affected.
    ASSERT_EQ(Gui({Letters({'G', 'I', 'D'}), Dwords({0x80})}), 1);
    EXPECT_EQ(l_pPanel->GetEquipmentBox(0x80)->GetItem(), CGuiEquipmentBox::kNoItem);
    EXPECT_EQ(l_pItem->m_oidHolder, QD_OBJECT_INVALID);
    EXPECT_EQ(m_pPlayer->GetItemInSlot(0x80), kItem) << "the creature's own equipment stays";
}

TEST_F(PanelItemsTest, AnEmptyBoxDeleteChangesNothing)
{
    // The lower-case 'i' addresses the second inventory panel. Its box is empty, so there is no
    // item to release, and the answer is still 1.
    EXPECT_EQ(Gui({Letters({'G', 'i', 'D'}), Dwords({0x2})}), 1);
    EXPECT_EQ(Gui({Letters({'G', 'i', 'D'}), Dwords({0x8000})}), 1) << "a slot without a box";
}

TEST_F(PanelItemsTest, TheWeightRecordIsAppliedOnlyWhole)
{
    CPanelInventory* l_pOther = App().GetOtherInventoryPanel();
    CQDCCreature* l_pOtherCreature = Add<CQDCCreature>(kOther);
    l_pOther->Show(1, 0, kOther);
    // A value that neither record sends, so any write to the field would show.
    l_pOtherCreature->m_nCarriedWeight = 77;
    // The record needs an int, a short and a byte, seven bytes in all, and five are given. The 120
    // could be read, yet the weight stays 77: nothing is stored until all three fields are in.
    EXPECT_EQ(Gui({Letters({'G', 'i', 'U'}), Dwords({120}), Raw8({5})}, false), 0);
    EXPECT_EQ(l_pOtherCreature->m_nCarriedWeight, 77);
    EXPECT_EQ(l_pOther->m_nGoldAndWeightRefreshes, 0);

    const Writer l_whole = [](CQDMessage& r_message) {
        r_message.WriteInt(120);
        r_message.WriteShort(-3);
        r_message.WriteByte(14);
    };
    // The answer is 0 for the complete record too, so the return value cannot tell success from
    // failure here. The fields below can.
    EXPECT_EQ(Gui({Letters({'G', 'i', 'U'}), l_whole}), 0);
    EXPECT_EQ(l_pOtherCreature->m_nCarriedWeight, 120);
    EXPECT_EQ(l_pOtherCreature->GetStats()->m_nArmorClass, -3);
    EXPECT_EQ(l_pOtherCreature->GetStats()->m_anAbilities[0], 14);
    EXPECT_EQ(l_pOther->m_oidGoldAndWeight, kOther);
}

TEST_F(PanelItemsTest, TheSecondPanelClosesWhenItsCreatureIsGone)
{
    CPanelInventory* l_pOther = App().GetOtherInventoryPanel();
    // The panel can be opened for an id that no object has, and the missing creature is noticed at
    // the next equipment update.
    l_pOther->Show(1, 0, kUnknown);
    ASSERT_TRUE(l_pOther->IsOpen());
    // The slot is read before the panel closes: Gui finds no byte left over, and the answer is 1.
    EXPECT_EQ(Gui({Letters({'G', 'i', 'D'}), Dwords({0x1})}), 1);
    EXPECT_FALSE(l_pOther->IsOpen());
}

// ---- Store ----

TEST_F(PanelItemsTest, AStoreAddWhileClosedOpensTheStoreFirst)
{
    // The store starts without a panel. The add has to create and open it, together with the
    // player's inventory, before it has a grid to put the item in.
    ASSERT_EQ(Gui({Letters({'G', 'M', 'A'}), Raw8({4, 12}), ItemBlock(kItem, kPlainBaseItem, 1)}), 1);
    // This must be an ASSERT, since the lines below go through the pointer.
    ASSERT_NE(m_pStore->GetPanel(), nullptr);
    EXPECT_EQ(m_pStore->m_bOpen, 1);
    EXPECT_TRUE(m_pStore->GetPanel()->IsOpen());
    EXPECT_TRUE(App().GetInventoryPanel()->IsOpen());
    EXPECT_EQ(m_pStore->GetPanel()->GetGrid().GetItemCount(), 0u) << "row 12 lies on the second page";
    EXPECT_EQ(App().GetClientItem(kItem)->m_nGridRow, 12);

    // A short page record sets nothing.
    EXPECT_EQ(Gui({Letters({'G', 'M', 'P'})}, false), 0);
    EXPECT_EQ(m_pStore->GetPanel()->m_nPageCount, 0);
    // The first byte is the number of pages and the second the category: 3 and 2 here.
    ASSERT_EQ(Gui({Letters({'G', 'M', 'P'}), Raw8({3, 2})}), 1);
    EXPECT_EQ(m_pStore->GetPanel()->m_nPageCount, 3);
    EXPECT_EQ(m_pStore->GetPanel()->m_nPage, 2);
    EXPECT_EQ(m_pStore->GetPanel()->m_nTab, 2) << "the category the server names becomes the tab";
    // The tab's name (none without a talk table), the page and the count.
    EXPECT_EQ(std::string(m_pStore->GetPanel()->m_sPageLabel.CStr()), " 1/3");
    // In the store 'U' puts an item into a cell, with the same cell and id that 'M' carries in the
    // inventory grid, and not a stack size and cost. Row 1 is on the page shown, so the item
    // appears.
    ASSERT_EQ(Gui({Letters({'G', 'M', 'U'}), Raw8({1, 1}), Id(kItem)}), 1);
    EXPECT_EQ(m_pStore->GetPanel()->GetGrid().GetItemAt(1, 1), kItem);
    ASSERT_EQ(Gui({Letters({'G', 'M', 'D'}), Id(kItem)}), 1);
    EXPECT_EQ(m_pStore->GetPanel()->GetGrid().GetItemCount(), 0u);
}

// ---- Item uses ----

TEST_F(PanelItemsTest, UsesOfACostValueOneOrStackPropertyAreTheStackSize)
{
    // Three properties get the indexes 0 to 2: id 15 with cost value 1, id 15 with cost value 3,
    // and id 80 with cost value 3. The entries below pick them by index.
    ASSERT_EQ(Gui({Letters({'G', 'R', 'A'}), Raw8({0, 0}),
                   ItemBlock(kItem, kPlainBaseItem, 1, {{15, 1}, {15, 3}, {80, 3}})}),
              1);
    CQDCItem* l_pItem = App().GetClientItem(kItem);
    // Traced in order: index 0 has cost value 1, so 7 goes to the stack size; index 1 takes 2 as
    // its uses; index 2 is the stack property, so 9 goes to the stack size; index 5 has no
    // property, so 11 replaces it.
    const Writer l_entries = [](CQDMessage& r_message) {
        // The count comes first and must match the table below, or the reader stops early or runs
        // on into what follows.
        r_message.WriteByte(4);
        const struct {
            uint8_t m_nIndex;
            uint16_t m_nValue;
        } l_aEntries[] = {{0, 7}, {1, 2}, {2, 9}, {5, 11}};
        for (const auto& r_entry : l_aEntries) {
            r_message.WriteByte(1);
            r_message.WriteByte(2);
            r_message.WriteObjectId(kItem);
            r_message.WriteByte(r_entry.m_nIndex);
            r_message.WriteWord(r_entry.m_nValue);
        }
    };
    ASSERT_EQ(Gui({Letters({'G', 'Q'}), l_entries}), 1);
    EXPECT_EQ(l_pItem->m_anPropertyUses[1], 2) << "cost value 3: the uses";
    EXPECT_EQ(l_pItem->m_anPropertyUses[0], 3) << "cost value 1 keeps the uses the details gave";
    // Entries apply in order: the last of the stack-size entries stands.
    EXPECT_EQ(l_pItem->m_nStackSize, 11u) << "no property 5";
    // The quick bar's item counts are refreshed once per entry, four times in all, including the
    // entries that changed the stack size.
    EXPECT_EQ(m_pGui->m_pQuickBar->m_refreshCounts.m_nItemCounts, 4);
}

TEST_F(PanelItemsTest, AShortUsesEntryKeepsTheEntriesBefore)
{
    // The item has no properties, so the first entry's value 6 is taken as its stack size.
    Add<CQDCItem>(kItem, kPlainBaseItem);
    const Writer l_entries = [](CQDMessage& r_message) {
        // Two entries are announced, but the second breaks off after its first byte.
        r_message.WriteByte(2);
        r_message.WriteByte(0);
        r_message.WriteByte(0);
        r_message.WriteObjectId(kItem);
        r_message.WriteByte(0);
        r_message.WriteWord(6);
        r_message.WriteByte(0);
    };
    // Entries are applied as they are read and not undone: the answer is 0 for the short message,
    // while the 6 from the first entry stays. The weight record behaves the other way.
    EXPECT_EQ(Gui({Letters({'G', 'Q'}), l_entries}, false), 0);
    EXPECT_EQ(App().GetClientItem(kItem)->m_nStackSize, 6u);
}

// ---- Character statistics ----

TEST_F(PanelItemsTest, EachSaveTakesItsOwnBitInOrder)
{
    // The fixture makes no character sheet, and this test needs one to see which creature is shown
    // and how often the sheet is rebuilt.
    App().GetInternal()->m_pGuiInGame->m_pCharacterSheet = std::make_unique<CPanelCharacterSheet>();
    const Writer l_saves = [](CQDMessage& r_message) {
        r_message.WriteChar(5);
        r_message.WriteChar(-2);
    };
    // A new creature's reflex save already follows its dexterity; the section leaves it as it is.
    const int8_t l_nReflex = m_pPlayer->GetStats()->m_nReflexSave;
    // The mask 0x0006 sets two bits, so exactly two chars follow: 5 for fortitude and -2 for will.
    // The reflex save has no bit here and takes no byte.
    EXPECT_TRUE(StreamKeepsItsPlace({Letters({'G', 'S'}), Id(kPlayer), Dwords({0x0006}), l_saves}));
    const CQDCCreatureStats& r_stats = *m_pPlayer->GetStats();
    EXPECT_EQ(r_stats.m_nFortitudeSave, 5);
    EXPECT_EQ(r_stats.m_nWillSave, -2);
    EXPECT_EQ(r_stats.m_nReflexSave, l_nReflex);
    EXPECT_EQ(m_pGui->m_pCharacterSheet->m_oidCreature, kPlayer);
    // Both saves arrive in one record, and the sheet is rebuilt once for the record and not once
    // per section.
    EXPECT_EQ(m_pGui->m_pCharacterSheet->m_nRebuilds, 1);
}

// Every section of the sheet's record, in the writer's order.
Writer SheetSections(std::vector<uint16_t> a_feats, std::vector<uint8_t> a_drains)
{
    // The sections carry no marks of their own. The reader knows from the mask alone what comes
    // next, so this order and kSheetMask have to be changed together.
    return [=](CQDMessage& r_message) {
        // Values that rise with the index show a shifted read at once: the abilities are 10 to 15,
        // the bonuses -2 to 3 and the base abilities 8 to 13.
        for (int i = 0; i < 6; ++i) {
            r_message.WriteByte(static_cast<uint8_t>(10 + i));
        }
        for (int i = 0; i < 6; ++i) {
            r_message.WriteChar(static_cast<int8_t>(i - 2));
        }
        for (int i = 0; i < 6; ++i) {
            r_message.WriteChar(static_cast<int8_t>(8 + i));
        }
        r_message.WriteChar(-1);
        r_message.WriteDword(1500);
        r_message.WriteByte(4);
        r_message.WriteBool(1);
        r_message.WriteShort(17);
        r_message.WriteShort(9);
        r_message.WriteShort(21);
        r_message.WriteByte(1);
        r_message.WriteByte(3);
        r_message.WriteByte(1);
        // This 4 is the one effect icon the sheet holds after the record.
        r_message.WriteByte(4);
        r_message.WriteBool(0);
        // The feats are a word for the count and a word per feat, so the list may be longer than
        // the bytes that are there.
        r_message.WriteWord(static_cast<uint16_t>(a_feats.size()));
        for (uint16_t l_nFeat : a_feats) {
            r_message.WriteWord(l_nFeat);
        }
        r_message.WriteWord(1);
        // The bonus list always has one entry. The test for empty is needed because front() on an
        // empty vector is undefined.
        r_message.WriteWord(a_feats.empty() ? 0 : a_feats.front());
        r_message.WriteByte(static_cast<uint8_t>(a_drains.size()));
        for (uint8_t l_nDrain : a_drains) {
            r_message.WriteByte(l_nDrain);
        }
    };
}
// One bit for each section that SheetSections writes. A bit without its section, or a section
// without its bit, shifts every read that follows.
constexpr uint32_t kSheetMask = 0x0001 | 0x0010 | 0x0020 | 0x0400 | 0x0800 | 0x0100 | 0x0200 | 0x1000;

TEST_F(PanelItemsTest, AllSectionsApplyAndListsBeyondTheirRoomAreReadAndDropped)
{
    App().GetInternal()->m_pGuiInGame->m_pCharacterSheet = std::make_unique<CPanelCharacterSheet>();
    CQDCCreatureStats& r_stats = *m_pPlayer->GetStats();
    // With two classes, the first two of the five drained levels have a place. The other three are
    // read, so that the stream keeps its position, and then dropped.
    r_stats.m_nNumClasses = 2;
    // A bonus feat set beforehand shows that the list is replaced and not added to: afterwards it
    // holds 7 and no 99.
    r_stats.m_aBonusFeats = {99};
    EXPECT_TRUE(StreamKeepsItsPlace(
        {Letters({'G', 'S'}), Id(kPlayer), Dwords({kSheetMask}), SheetSections({7, 7, 12}, {1, 2, 3, 4, 5})}));
    // Index 5 of the abilities was written as 10 + 5.
    EXPECT_EQ(r_stats.m_anAbilities[5], 15);
    EXPECT_EQ(r_stats.m_anAbilityBonuses[0], -2);
    EXPECT_EQ(r_stats.m_anBaseAbilities[1], 9);
    EXPECT_EQ(r_stats.m_nDexterityLimit, -1);
    EXPECT_EQ(r_stats.m_nExperience, 1500u);
    EXPECT_EQ(r_stats.m_nBaseAttackBonus, 4);
    EXPECT_EQ(r_stats.m_bWeaponFlag, 1);
    EXPECT_EQ(r_stats.m_nArmorClass, 17);
    EXPECT_EQ(r_stats.m_nCurrentHitPoints, 9);
    EXPECT_EQ(r_stats.m_nMaxHitPoints, 21);
    EXPECT_EQ(r_stats.m_aFeats, (std::vector<uint16_t>{7, 12})) << "a feat listed twice is kept once";
    EXPECT_EQ(r_stats.m_aBonusFeats, (std::vector<uint16_t>{7}));
    EXPECT_EQ(r_stats.GetClassDrainedLevels(0), 1);
    EXPECT_EQ(r_stats.GetClassDrainedLevels(1), 2);
    EXPECT_EQ(r_stats.GetClassDrainedLevels(2), 0) << "beyond the creature's classes";
    const CPanelCharacterSheet& r_sheet = *m_pGui->m_pCharacterSheet;
    // The size is asserted before the first icon is used.
    ASSERT_EQ(r_sheet.m_aEffectIcons.size(), 1u);
    EXPECT_EQ(r_sheet.m_aEffectIcons[0].m_nIcon, 4);
    EXPECT_EQ(r_sheet.m_nEffectIconRedraws, 1);
}

TEST_F(PanelItemsTest, AnUnknownCreatureIsReadThroughAndNothingIsShown)
{
    App().GetInternal()->m_pGuiInGame->m_pCharacterSheet = std::make_unique<CPanelCharacterSheet>();
    EXPECT_TRUE(StreamKeepsItsPlace(
        {Letters({'G', 'S'}), Id(kUnknown), Dwords({kSheetMask}), SheetSections({7, 8}, {1, 2, 3, 4})}));
    // Without a creature no field is set, no icon is added and the sheet is not rebuilt, although
    // the record is read to its end.
    EXPECT_EQ(m_pGui->m_pCharacterSheet->m_nRebuilds, 0);
    EXPECT_TRUE(m_pGui->m_pCharacterSheet->m_aEffectIcons.empty());
    // A placeable under the id is no creature either.
    EXPECT_TRUE(StreamKeepsItsPlace({Letters({'G', 'S'}), Id(kPlaceable), Dwords({0x0010}), Dwords({5})}));
}

TEST_F(PanelItemsTest, AFeatCountBeyondTheMessageAppliesNoList)
{
    // The feat known beforehand must survive, which shows that the old list is not emptied before
    // the new one has been read.
    m_pPlayer->GetStats()->m_aFeats = {3};
    const Writer l_feats = [](CQDMessage& r_message) {
        // The count promises 5000 feats and one follows, so the list cannot be completed.
        r_message.WriteWord(5000);
        r_message.WriteWord(1);
    };
    // The mask holds the feat section alone. The single feat that could be read is not kept, so
    // the creature has either the old list or a whole new one.
    EXPECT_EQ(Gui({Letters({'G', 'S'}), Id(kPlayer), Dwords({0x0200}), l_feats}, false), 0);
    EXPECT_EQ(m_pPlayer->GetStats()->m_aFeats, (std::vector<uint16_t>{3}));
}

TEST_F(PanelItemsTest, ASkillMaskAsWideAsTheRulesSkillsAndAnUnusableSkillKeepsItsBit)
{
    CQDRules l_rules;
    // The skill mask is as many bits wide as the rules have skills, so the writer below must use 5
    // as well.
    l_rules.m_nNumSkills = 5;
    // The global points at a local object and must be cleared before this function ends.
    g_pRules = &l_rules;
    CQDCCreatureStats& r_stats = *m_pPlayer->GetStats();
    // Skill 1 starts out usable, so the record's flag of 0 for it has something to leave alone.
    r_stats.SetUsableSkillMaskLow(0x2);
    const Writer l_skills = [](CQDMessage& r_message) {
        // 0x12 is binary 10010: skills 1 and 4 follow, each with a rank and a usable flag. Skill 1
        // gets rank 3 with flag 0, and skill 4 rank -1 with flag 1.
        r_message.WriteBits(0x12, 5);
        r_message.WriteChar(3);
        r_message.WriteBool(0);
        r_message.WriteChar(-1);
        r_message.WriteBool(1);
    };
    const bool l_bKept = StreamKeepsItsPlace({Letters({'G', 'S'}), Id(kPlayer), Dwords({0x0080}), l_skills});
    // Cleared before the first ASSERT, because a failed one returns at once and would leave the
    // global pointing at a dead object.
    g_pRules = nullptr;
    EXPECT_TRUE(l_bKept);
    ASSERT_GE(r_stats.m_anSkillRanks.size(), 5u);
    EXPECT_EQ(r_stats.m_anSkillRanks[1], 3);
    EXPECT_EQ(r_stats.m_anSkillRanks[4], -1);
    // The flag of skill 4 adds 0x10, while the flag 0 of skill 1 does not remove 0x2, which makes
    // 0x12.
    EXPECT_EQ(r_stats.GetUsableSkillMaskLow(), 0x12u);
}

// The server's writer of the combat information at the widest values its fields hold.
CQDCombatInformation WidestCombatInformation()
{
    CQDCombatInformation l_info;
    l_info.m_nNumAttacks = 7;
    // The signed fields are filled at both ends of a byte, so a lost sign or a missing bit changes
    // the value read back.
    l_info.m_nOnHandAttackModifier = -128;
    l_info.m_nOnHandDamageModifier = 127;
    l_info.m_nSpellResistance = 32;
    l_info.m_nArcaneSpellFailure = 127;
    l_info.m_nArmorCheckPenalty = 31;
    l_info.m_nUnarmedDamageDice = 30;
    l_info.m_nUnarmedDamageDie = 31;
    // Each weapon gets its own numbers, so a mix-up of weapons shows: the second has 30 dice, die
    // 2 and modifier -5.
    for (int i = 0; i < CQDCombatInformation::kCreatureWeapons; ++i) {
        l_info.m_nCreatureDamageDice[i] = static_cast<uint8_t>(29 + i);
        l_info.m_nCreatureDamageDie[i] = static_cast<uint8_t>(1 + i);
        l_info.m_nCreatureDamageModifier[i] = static_cast<int8_t>(-5 * i);
    }
    l_info.m_nOnHandCriticalRange = 15;
    l_info.m_nOnHandCriticalMultiplier = 7;
    l_info.m_bOffHandWeaponEquipped = 1;
    l_info.m_nOffHandAttackModifier = -3;
    l_info.m_nOffHandDamageModifier = 2;
    l_info.m_nOffHandCriticalRange = 14;
    l_info.m_nOffHandCriticalMultiplier = 6;
    auto* l_pAttack = new CQDCombatModifier();
    l_pAttack->m_nModifier = -7;
    l_pAttack->m_nWeaponWield = 7;
    l_pAttack->m_nVersusRace = 5;
    l_pAttack->m_nVersusLawChaos = 3;
    l_pAttack->m_nVersusGoodEvil = 7;
    l_info.m_lstAttackModifiers.Add(l_pAttack);
    // A modifier left at its defaults follows the filled one, and the test checks that its race
    // still reads back as any race.
    l_info.m_lstAttackModifiers.Add(new CQDCombatModifier());
    auto* l_pDamage = new CQDCombatModifier();
    l_pDamage->m_nModifier = 9;
    l_pDamage->m_nModifierType = 15;
    l_pDamage->m_nWeaponWield = 2;
    l_pDamage->m_nVersusGoodEvil = 4;
    l_info.m_lstDamageModifiers.Add(l_pDamage);
    return l_info;
}

TEST_F(PanelItemsTest, TheServersCombatInformationReadsBackAtItsBitWidths)
{
    const CQDCombatInformation l_info = WidestCombatInformation();
    std::vector<uint8_t> l_message;
    {
        // The server's fixture replaces the process-wide objects while it writes.
        m_pMessage.reset();
        // The client's two globals are kept here and put back after the writer returns. The
        // message reader is dropped before and made again afterwards, so it is created with the
        // client's globals in place.
        CQDAppManager* l_pManager = g_pAppManager;
        CTavBase* l_pBase = g_pTavBase;
        // The server's writer gets the id without the top bit, 0x10, and the client must still
        // find its creature 0x80000010.
        l_message = WriteCombatInformationRecord(kPlayer & 0x7fffffffu, l_info);
        g_pAppManager = l_pManager;
        g_pTavBase = l_pBase;
        m_pMessage = std::make_unique<CQDCMessage>(&App());
    }
    // An empty result would leave nothing to read and the comparisons would say little, so the
    // test stops here.
    ASSERT_FALSE(l_message.empty());
    m_pMessage->HandleConnectedServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size()));
    EXPECT_FALSE(m_pMessage->IsReadOverflow());
    EXPECT_FALSE(m_pMessage->IsReadUnderflow());
    const CQDCombatInformation& r_read = *m_pPlayer->GetStats()->m_pCombatInformation;
    EXPECT_FALSE(r_read != l_info);
    // The length is asserted before the list is indexed.
    ASSERT_EQ(r_read.m_lstAttackModifiers.num, 2);
    EXPECT_EQ(r_read.m_lstAttackModifiers[1]->m_nVersusRace, CQDCombatModifier::kVersusAnyRace);
    EXPECT_EQ(r_read.m_lstDamageModifiers[0]->m_nModifierType, 15);
}

// ---- Appearance ----

TEST_F(PanelItemsTest, AnUnknownCreaturesAppearanceIsReadThrough)
{
    // The bits cover the name, the appearance type, the body parts and the items, and the sections
    // follow in that order. The name comes first although its bit is the highest of the four.
    const Writer l_record = [](CQDMessage& r_message) {
        r_message.WriteWord(0x0400 | 0x0001 | 0x0100 | 0x0200);
        r_message.WriteBool(0);
        r_message.WriteString(CTavString("Mira"));
        r_message.WriteWord(6);
        // Two body parts follow as index and value, then a count of one for the item that is taken
        // off.
        r_message.WriteByte(2);
        r_message.WriteByte(3);
        r_message.WriteByte(1);
        r_message.WriteByte(5);
        r_message.WriteByte(1);
        r_message.WriteByte(1);
        r_message.WriteChar('D');
        r_message.WriteObjectId(QD_OBJECT_INVALID);
        r_message.WriteDword(0x2);
    };
    EXPECT_TRUE(StreamKeepsItsPlace({Letters({'P'}), Raw8({QD_OBJECT_TYPE_CREATURE}), Id(kUnknown), l_record}));
}

TEST_F(PanelItemsTest, BodyPartIndexesBeyondTheBodyAreDropped)
{
    // Part 4 is in no entry of the record, so its value shows whether a dropped index was written
    // somewhere else.
    m_pPlayer->m_appearance.m_anBodyParts[4] = 1;
    const Writer l_record = [](CQDMessage& r_message) {
        r_message.WriteWord(0x0100);
        r_message.WriteByte(3);
        // The parts are numbered 0 to 18, so 19 is the first index past the end, and 255 is the
        // largest a byte can hold. Their values are read and dropped, and the third entry still
        // sets part 2 to 7.
        r_message.WriteByte(19);
        r_message.WriteByte(8);
        r_message.WriteByte(255);
        r_message.WriteByte(8);
        r_message.WriteByte(2);
        r_message.WriteByte(7);
    };
    EXPECT_TRUE(StreamKeepsItsPlace({Letters({'P'}), Raw8({QD_OBJECT_TYPE_CREATURE}), Id(kPlayer), l_record}));
    EXPECT_EQ(m_pPlayer->m_appearance.m_anBodyParts[2], 7);
    EXPECT_EQ(m_pPlayer->m_appearance.m_anBodyParts[4], 1);
    EXPECT_EQ(m_pPlayer->m_nPendingRebuildFlags, CQDCCreature::kChangeColors);
}

// The number of parts changed is the whole input; the expected parts come from the server's
// writer.
struct BodyPartsCase {
    const char* name;
    int changed;
};

// Lets a failing case be printed by its name and not as raw bytes.
void PrintTo(const BodyPartsCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class WrittenBodyPartsTest : public PanelItemsTest, public ::testing::WithParamInterface<BodyPartsCase> {};

TEST_P(WrittenBodyPartsTest, TheServersRecordLeavesThePartsItHas)
{
    const int l_nChanged = GetParam().changed;
    // The reader must not live across the writer's call, which replaces the client's globals, as
    // in the combat information test.
    m_pMessage.reset();
    CQDAppManager* l_pManager = g_pAppManager;
    CTavBase* l_pBase = g_pTavBase;
    const WrittenAppearance l_written = WriteBodyPartsAppearance(l_nChanged);
    g_pAppManager = l_pManager;
    g_pTavBase = l_pBase;
    m_pMessage = std::make_unique<CQDCMessage>(&App());

    // The writer returns the server's id, so the top bit is added to get the id the client uses.
    CQDCCreature* l_pCreature = Add<CQDCCreature>(l_written.creature | 0x80000000u);
    // The creature starts with the parts the server sent before. The record may then leave out
    // unchanged parts, and the loop below still compares all 19.
    std::copy(std::begin(l_written.sent), std::end(l_written.sent), l_pCreature->m_appearance.m_anBodyParts);
    m_pMessage->HandleConnectedServerMessage(l_written.message.data(),
                                             static_cast<uint32_t>(l_written.message.size()));
    EXPECT_FALSE(m_pMessage->IsReadOverflow());
    EXPECT_FALSE(m_pMessage->IsReadUnderflow());
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(l_pCreature->m_appearance.m_anBodyParts[i], l_written.now[i]) << "part " << i;
    }
    // A record without a changed part must not ask for a rebuild at all.
    EXPECT_EQ(l_pCreature->m_nPendingRebuildFlags, l_nChanged == 0 ? 0u : CQDCCreature::kChangeColors);
}

// Nine and ten lie on either side of half of the 19 parts, and 19 changes every part. The names
// become part of the test names, where letters, digits and underscores are allowed.
INSTANTIATE_TEST_SUITE_P(Counts, WrittenBodyPartsTest,
                         ::testing::Values(BodyPartsCase{"NoneChanged", 0}, BodyPartsCase{"OneChanged", 1},
                                           BodyPartsCase{"NineChanged", 9}, BodyPartsCase{"TenChanged", 10},
                                           BodyPartsCase{"AllChanged", 19}),
                         [](const ::testing::TestParamInfo<BodyPartsCase>& a_info) { return a_info.param.name; });

// The first two values after the name set the client's state, and the last two are the delay and
// the number of rebuilds expected from it.
struct RebuildCase {
    const char* name;
    uint8_t pause;
    bool loadScreen;
    int32_t delay;
    int32_t rebuilds;
};

void PrintTo(const RebuildCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class RebuildRuleTest : public PanelItemsTest, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(RebuildRuleTest, ANewAppearanceTypeWaitsOrRebuilds)
{
    const RebuildCase& l_case = GetParam();
    App().SetPauseFlag(l_case.pause, 1);
    if (l_case.loadScreen) {
        App().ShowLoadScreen();
    }
    // The type starts at 4 and the record sends 6, so there is a real change to act on.
    m_pPlayer->m_nAppearanceType = 4;
    const Writer l_record = [](CQDMessage& r_message) {
        r_message.WriteWord(0x0001);
        r_message.WriteWord(6);
    };
    EXPECT_TRUE(StreamKeepsItsPlace({Letters({'P'}), Raw8({QD_OBJECT_TYPE_CREATURE}), Id(kPlayer), l_record}));
    EXPECT_EQ(m_pPlayer->m_nAppearanceType, 6);
    EXPECT_EQ(m_pPlayer->m_nRebuildDelay, l_case.delay);
    EXPECT_EQ(m_pPlayer->m_nModelRebuilds, l_case.rebuilds);
    // A rebuild is pending exactly when there is a delay to wait for.
    EXPECT_EQ(m_pPlayer->m_bRebuildPending, l_case.delay != 0 ? 1 : 0);
    // A rebuild that waits keeps its flags, the changed type included. One done at once leaves the
    // full rebuild as the last flags and puts the creature into the scene again once.
    if (l_case.rebuilds == 0) {
        EXPECT_EQ(m_pPlayer->m_nPendingRebuildFlags, CQDCCreature::kFullRebuild | CQDCCreature::kChangeAppearanceType);
    } else {
        EXPECT_EQ(m_pPlayer->m_nLastRebuildFlags, CQDCCreature::kFullRebuild);
        EXPECT_EQ(m_pPlayer->m_nSceneReadds, 1);
    }
}

// Pause and stopped time give a delay of 1, even under a load screen. A running game waits 500
// without the screen, and with it the model is rebuilt at once, twice and without delay.
INSTANTIATE_TEST_SUITE_P(
    States, RebuildRuleTest,
    ::testing::Values(RebuildCase{"PausedWithoutLoadScreen", 1, false, 1, 0},
                      RebuildCase{"TimeStoppedUnderALoadScreen", 2, true, 1, 0},
                      RebuildCase{"RunningWithoutLoadScreen", 0, false, 500, 0},
                      RebuildCase{"RunningUnderALoadScreen", 0, true, 0, 2}),
    [](const ::testing::TestParamInfo<RebuildCase>& a_info) { return a_info.param.name; });

TEST_F(PanelItemsTest, AHairColourAloneRebuildsNoSkeleton)
{
    const Writer l_record = [](CQDMessage& r_message) {
        // The hair colour is one byte. The pending flags must then hold the colour change and no
        // full rebuild, which a new appearance type would ask for.
        r_message.WriteWord(0x0010);
        r_message.WriteByte(9);
    };
    EXPECT_TRUE(StreamKeepsItsPlace({Letters({'P'}), Raw8({QD_OBJECT_TYPE_CREATURE}), Id(kPlayer), l_record}));
    EXPECT_EQ(m_pPlayer->m_appearance.m_nHairColor, 9);
    EXPECT_EQ(m_pPlayer->m_nPendingRebuildFlags, CQDCCreature::kChangeColors);
}

TEST_F(PanelItemsTest, NamesAndItemsOnTheModel)
{
    // The party bar is made here with the player as a member, because the new name must also reach
    // the picture shown there.
    m_pGui->m_pPartyBar = std::make_unique<CPanelPartyBar>();
    m_pGui->m_pPartyBar->AddPartyMember(kPlayer);
    const Writer l_record = [](CQDMessage& r_message) {
        r_message.WriteWord(0x0400 | 0x0200);
        r_message.WriteBool(0);
        r_message.WriteString(CTavString("Mira"));
        // Three item records follow: 'A' puts an item on, 'D' takes one off and 'U' updates one.
        // They are spread over the two writers.
        r_message.WriteByte(3);
        r_message.WriteChar('A');
        r_message.WriteObjectId(kItem);
        r_message.WriteDword(0x10);
        // No looks follow this base item, since there are no rules here to give it a model type.
        // The next bytes are the details, which l_details writes.
        r_message.WriteDword(kPlainBaseItem);
    };
    // Completes the item of the 'A' record first and then writes the other two records, so it must
    // directly follow l_record.
    const Writer l_details = [](CQDMessage& r_message) {
        r_message.WriteBool(0);
        r_message.WriteString(CTavString("Sword"));
        r_message.WriteBool(1);
        r_message.WriteDword(10);
        r_message.WriteDword(1);
        r_message.WriteBool(1);
        r_message.WriteBool(0);
        r_message.WriteBool(0);
        r_message.WriteByte(0);
        r_message.WriteByte(0);
        r_message.WriteByte(0);
        r_message.WriteChar('D');
        // An item taken off is named by its slot, and the id is the invalid one.
        r_message.WriteObjectId(QD_OBJECT_INVALID);
        r_message.WriteDword(0x2);
        r_message.WriteChar('U');
        r_message.WriteObjectId(kItem);
        r_message.WriteDword(0x10);
        r_message.WriteChar(4);
    };
    // Taking off slot 0x2, where armour is worn, must clear this flag.
    m_pPlayer->m_bHasKeptArmor = 1;
    EXPECT_TRUE(
        StreamKeepsItsPlace({Letters({'P'}), Raw8({QD_OBJECT_TYPE_CREATURE}), Id(kPlayer), l_record, l_details}));
    EXPECT_EQ(std::string(m_pPlayer->GetStats()->m_sFirstName.CStr()), "Mira");
    EXPECT_TRUE(m_pPlayer->GetStats()->m_sLastName.IsEmpty());
    EXPECT_EQ(std::string(m_pGui->m_pPartyBar->FindMember(kPlayer)->m_picture.m_sFullName.CStr()), "Mira");
    CQDCItem* l_pSword = App().GetClientItem(kItem);
    ASSERT_NE(l_pSword, nullptr);
    EXPECT_EQ(std::string(l_pSword->m_sName.CStr()), "Sword");
    EXPECT_EQ(m_pPlayer->GetItemInSlot(0x10), kItem);
    // The 'U' record finds the sword that the 'A' record of the same message made, so the records
    // are applied in order.
    EXPECT_EQ(l_pSword->m_nWeaponEffect, 4);
    EXPECT_EQ(m_pPlayer->m_bHasKeptArmor, 0);
    EXPECT_EQ(m_pPlayer->m_nPendingRebuildFlags, CQDCCreature::kChangeBody);
}

// The item details that follow an item's looks on the model (no properties).
void WriteModelItemDetails(CQDMessage& r_message, bool a_bArmor)
{
    // Same rule as in ItemBlock: the caller passes true for armour, or the short is missing and
    // the flag of the name is read in its place.
    if (a_bArmor) {
        r_message.WriteShort(6);
    }
    r_message.WriteBool(0);
    r_message.WriteString(CTavString("Worn"));
    r_message.WriteBool(1);
    r_message.WriteDword(10);
    r_message.WriteDword(1);
    r_message.WriteBool(1);
    r_message.WriteBool(0);
    r_message.WriteBool(0);
    r_message.WriteByte(0);
    r_message.WriteByte(0);
    r_message.WriteByte(0);
}

TEST_F(PanelItemsTest, WornArmourAndHelmetTakeTheirSlotsAndGoIntoTheWaitingLooks)
{
    constexpr uint32_t kHelmetBaseItem = 25;
    // The rules are needed here because the model type of a base item decides how many bytes of
    // looks follow its number.
    CQDRules l_rules;
    l_rules.m_pBaseItemArray = std::make_unique<CQDBaseItemArray>();
    // Both base items used here, 16 and 25, lie below 30 and so within the array.
    l_rules.m_pBaseItemArray->m_nNumBaseItems = 30;
    l_rules.m_pBaseItemArray->m_pBaseItems = std::make_unique<CQDBaseItem[]>(30);
    // For model type 3 the looks are every armour part and the colours, and for model type 1 a
    // single part and the colours. The loops in the record write these same lengths.
    l_rules.m_pBaseItemArray->m_pBaseItems[kArmorBaseItem].m_nModelType = 3;
    l_rules.m_pBaseItemArray->m_pBaseItems[kHelmetBaseItem].m_nModelType = 1;
    g_pRules = &l_rules;
    const Writer l_record = [](CQDMessage& r_message) {
        r_message.WriteWord(0x0200);
        r_message.WriteByte(2);
        r_message.WriteChar('A');
        r_message.WriteObjectId(kItem);
        r_message.WriteDword(0x2);
        r_message.WriteDword(kArmorBaseItem);
        for (int i = 0; i < CQDCItem::kAppearanceParts + CQDCItem::kColors; ++i) {
            // Every byte has its own value, so a part can be traced to its place: the torso's 8
            // comes from i = 7 and the robe's 19 from i = 18.
            r_message.WriteByte(static_cast<uint8_t>(i + 1));
        }
        WriteModelItemDetails(r_message, true);
        r_message.WriteChar('A');
        r_message.WriteObjectId(kSecondItem);
        r_message.WriteDword(0x1);
        r_message.WriteDword(kHelmetBaseItem);
        for (int i = 0; i < 1 + CQDCItem::kColors; ++i) {
            r_message.WriteByte(2);
        }
        WriteModelItemDetails(r_message, false);
    };
    EXPECT_TRUE(StreamKeepsItsPlace({Letters({'P'}), Raw8({QD_OBJECT_TYPE_CREATURE}), Id(kPlayer), l_record}));
    // The rules are local to this test, so the global is cleared before an ASSERT can return
    // early.
    g_pRules = nullptr;
    EXPECT_EQ(m_pPlayer->GetItemInSlot(0x2), kItem);
    EXPECT_EQ(m_pPlayer->GetItemInSlot(0x1), kSecondItem);
    ASSERT_NE(App().GetClientItem(kItem), nullptr);
    EXPECT_EQ(App().GetClientItem(kItem)->m_oidPossessor, kPlayer);
    EXPECT_EQ(App().GetClientItem(kSecondItem)->m_oidHolder, kPlayer);
    // The rebuild that waits shows the armour's parts and the helmet.
    EXPECT_EQ(m_pPlayer->m_appearance.m_bArmor, 1u);
    EXPECT_EQ(m_pPlayer->m_appearance.m_anArmorParts[CQDCAppearanceData::kPartTorso], 8);
    EXPECT_EQ(m_pPlayer->m_appearance.m_anArmorParts[CQDCAppearanceData::kPartRobe], 19);
    // The helmet is kept in the looks as an item id, where the armour is copied part by part.
    EXPECT_EQ(m_pPlayer->m_appearance.m_oidHelmet, kSecondItem);
    // Armour asks for the body and the helmet for the head, and the flags of both add up in one
    // waiting rebuild.
    EXPECT_EQ(m_pPlayer->m_nPendingRebuildFlags, CQDCCreature::kChangeBody | CQDCCreature::kChangeHead);
}

// ---- Area load progress ----

TEST_F(PanelItemsTest, ThreeOfFourIsNinetyFivePercentAndTheLastPartEndsTheLoad)
{
    App().ShowLoadScreen(2, CTavString("load_a"), 1);
    App().ShowPlayModulePanel(1);
    // The panels are hidden first, so the end of the load can be seen to bring them back.
    m_pGui->HideAll();
    // The share is not shown as it is: 3 of 4 would be 75 percent, and the bar stands at 95.
    EXPECT_TRUE(StreamKeepsItsPlace({Letters({'W'}), Raw8({3, 4})}));
    ASSERT_NE(App().GetLoadScreen(), nullptr);
    EXPECT_FLOAT_EQ(App().GetLoadScreen()->m_fProgressPercent, 95.0f);
    // An unfinished load leaves the panels hidden.
    EXPECT_EQ(m_pGui->ArePanelsShown(), 0);

    EXPECT_TRUE(StreamKeepsItsPlace({Letters({'W'}), Raw8({4, 4})}));
    // The screen fades out and closes itself once the fade is over and the player's creature is there.
    ASSERT_NE(App().GetLoadScreen(), nullptr);
    // State 2 is the fade: the screen object still exists after the last part.
    EXPECT_EQ(App().GetLoadScreen()->m_nState, 2);
    EXPECT_EQ(App().GetLoadScreen()->m_bWaitsForPlayer, 1);
    // The end of the load shows the panels again and removes the play module panel, once.
    EXPECT_EQ(m_pGui->ArePanelsShown(), 1);
    EXPECT_EQ(App().IsPlayModulePanelShown(), 0);
    EXPECT_EQ(m_pGui->m_nPlayModulePanelsDeleted, 1);
}

TEST_F(PanelItemsTest, ATotalOfZeroCountsAsOnePart)
{
    App().ShowLoadScreen(2, CTavString("load_a"), 1);
    // Part 1 of a total of 0 is compared with a total of 1, so it is the last part and the fade
    // begins.
    EXPECT_TRUE(StreamKeepsItsPlace({Letters({'W'}), Raw8({1, 0})}));
    ASSERT_NE(App().GetLoadScreen(), nullptr);
    EXPECT_EQ(App().GetLoadScreen()->m_nState, 2) << "the last part ends the load";
}

}  // namespace panelitems_test
}  // namespace qdv::test
