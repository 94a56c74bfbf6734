// Shared set-up of the world tests: a server found through the app manager with an object array, a
// module, a world timer standing still, an AI master with the real effect list handler (the item
// property effect registered) and a message object whose network is a list of what it sent; the
// rules data set with small item tables of the tests' own.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "net/qdmessage.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermessages/qdsmessagemajors.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsstore.h"
#include "tavbase/resgff.h"
#include "testsupport/rulestest.h"

namespace qdv::test {

// Base items of the tests (row: footprint, model type, what it is for).
enum : int32_t {
    kTrinket = 0,    // 1 x 1, simple, worth 5
    kCloak = 1,      // 1 x 1, layered
    kSword = 2,      // 1 x 3, composite, slashing
    kArmour = 3,     // 2 x 3, armour (category 4)
    kBag = 4,        // 2 x 2, container
    kArrow = 5,      // 1 x 1, stacks to 99, worth nothing
    kPotion = 6,     // 1 x 1, stacks to 10, store panel 4
    kBoulder = 7,    // 2 x 3, simple
    kGold = 76,      // 1 x 1, stacks
};

// One message as the server's message object handed it to the network: receiver (a player id or
// a group), major, minor and the body after the three header bytes.
struct SentMessage {
    int32_t m_nPlayer = 0;
    uint8_t m_nMajor = 0;
    uint8_t m_nMinor = 0;
    std::vector<uint8_t> m_body;
};

// The server's message object whose network is a list: every message it sends stays there.
class MessageLog : public CQDSMessage {
public:
    std::vector<SentMessage> m_sent;

    std::vector<SentMessage> Take() { return std::exchange(m_sent, {}); }
    // The messages of the major and minor sent so far.
    std::vector<SentMessage> Of(uint8_t a_nMajor, uint8_t a_nMinor) const
    {
        std::vector<SentMessage> l_found;
        for (const SentMessage& r_sent : m_sent) {
            if (r_sent.m_nMajor == a_nMajor && r_sent.m_nMinor == a_nMinor) {
                l_found.push_back(r_sent);
            }
        }
        return l_found;
    }
    // The numbers of the numbered feedback lines (18.11) sent so far, in order.
    std::vector<int32_t> FeedbackNumbers() const;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        if (a_nLength < 3) {
            ADD_FAILURE() << "a message without its header";
            return false;
        }
        m_sent.push_back({static_cast<int32_t>(a_nPlayerId), a_pBytes[1], a_pBytes[2],
                          std::vector<uint8_t>(a_pBytes + 3, a_pBytes + a_nLength)});
        return true;
    }
};

// A reader of a recorded body, in the order its fields were written.
class BodyReader {
public:
    explicit BodyReader(const SentMessage& a_message) : m_body(a_message.m_body)
    {
        m_reader.SetReadMessage(m_body.data(), static_cast<uint32_t>(m_body.size()), 0);
    }
    uint8_t Byte() { return m_reader.ReadByte(); }
    uint16_t Word() { return m_reader.ReadWord(); }
    int32_t Int() { return m_reader.ReadInt(); }
    float Float() { return m_reader.ReadFloat(); }
    bool Bool() { return m_reader.ReadBool() != 0; }
    CTavString String() { return m_reader.ReadString(); }
    // Object ids travel with the top bit set (the invalid id as it is).
    uint32_t ObjectId() { return m_reader.ReadDword() & 0x7fffffffu; }
    bool Overran() const { return m_reader.IsReadOverflow() || m_reader.IsReadUnderflow(); }

private:
    std::vector<uint8_t> m_body;
    CQDMessage m_reader;
};

inline std::vector<int32_t> MessageLog::FeedbackNumbers() const
{
    std::vector<int32_t> l_numbers;
    for (const SentMessage& r_sent : Of(QD_MAJOR_CLIENT_SIDE_MESSAGE, 11)) {
        l_numbers.push_back(BodyReader(r_sent).Word());
    }
    return l_numbers;
}

class WorldTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        ASSERT_TRUE(InstallRulesData(m_install));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        WriteItemTables();
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();

        g_pAppManager = &m_manager;
        CServerTavAppInternal* l_pInternal = m_app.GetInternal();
        l_pInternal->m_pGameObjects = new CQDGameObjectArray(1);
        l_pInternal->m_pWorldTimer = new CQDWorldTimer;
        l_pInternal->m_pWorldTimer->SetWorldTimeByDay(3, 1000, 0);
        m_pMaster = new CServerAIMaster;
        m_pMaster->m_pOwner = l_pInternal;
        l_pInternal->m_pAIMaster = m_pMaster;
        l_pInternal->m_pMessage = &m_messages;
        m_manager.SetServerApp(&m_app);
        // Script events of items go to the module.
        m_pModule = new CQDSModule(CTavString("testmod"), 0);
        l_pInternal->m_nModuleId = m_pModule->m_idSelf;
    }
    void TearDown() override
    {
        m_pMaster->ClearEventQueue();
        // The objects (the module among them) go while the resource manager that holds their
        // resources is still there; the application's end would come after it.
        delete m_app.GetInternal()->m_pGameObjects;
        m_app.GetInternal()->m_pGameObjects = nullptr;
        m_app.GetInternal()->m_pMessage = nullptr;
        m_manager.SetServerApp(nullptr);
        g_pAppManager = nullptr;
        RulesTest::TearDown();
    }

    void WriteItemTables()
    {
        std::string l_sItems =
            "   label  InvSlotWidth  InvSlotHeight  EquipableSlots  ModelType  Container  WeaponType  RangedWeapon  "
            "Category  BaseCost  Stacking  ItemMultiplier  StorePanel  StorePanelSort  TenthLBS  ILRStackSize\n";
        const char* const l_aRows[] = {
            "Trinket  1  1  0x0     0  0  ****  ****  0  5   1    1  4  50  10  1",
            "Cloak    1  1  0x40    1  0  ****  ****  0  8   1    1  3  40  20  1",
            "Sword    1  3  0x30    2  0  3     ****  1  10  1    2  1  10  40  1",
            "Armour   2  3  0x2     3  0  ****  ****  4  0   1    1  2  20  0   1",
            "Bag      2  2  0x0     0  1  ****  ****  0  3   1    1  4  60  5   1",
            "Arrow    1  1  0x800   0  0  ****  ****  0  0   99   1  1  30  1   99",
            "Potion   1  1  0x0     0  0  ****  ****  0  1   10   1  4  50  2   10",
            "Boulder  2  3  0x0     0  0  ****  ****  0  2   1    1  4  70  100 1",
        };
        for (int32_t i = 0; i <= kGold; ++i) {
            const std::string l_sRow = i < 8 ? l_aRows[i]
                                             : (i == kGold ? "Gold  1  1  0x0  0  0  ****  ****  0  1  9999  1  4  0  0  1"
                                                           : "Filler  1  1  0x0  0  0  ****  ****  0  1  1  1  4  50  1  1");
            l_sItems += std::to_string(i) + "  " + l_sRow + "\n";
        }
        WriteTable("baseitems", l_sItems);
        WriteTable("armor", "   ACBONUS  COST  WEIGHT\n0  0  1  50\n1  1  5  100\n2  2  15  150\n3  3  40  250\n");
        WriteTable("parts_chest", "   ACBONUS\n0  0\n1  1.0\n2  2.5\n3  2.4\n");
        WriteTable("iprp_spells", "   Label  Cost\n0  Small  10\n1  Big    20\n");
        WriteTable("iprp_costtable", "   Name             Label\n0  iprp_bonuscost  None\n1  iprp_bonuscost  Bonus\n"
                                     "2  iprp_weightcost  Weight\n3  iprp_chargecost  Charges\n");
        WriteTable("iprp_bonuscost", "   Cost\n0  0\n1  0.5\n2  1.0\n");
        WriteTable("iprp_weightcost", "   Value\n0  1.0\n1  0.5\n2  1.5\n");
        WriteTable("iprp_chargecost", "   Cost\n0  0\n1  1\n2  1\n3  1\n4  1\n5  1\n6  1\n7  1\n8  1\n");
        WriteTable("itempropdef", "   Label  Cost  CostTableResRef\n0  Bonus  1.0  1\n1  Curse  -1.0  1\n"
                                  "2  Broken  1.0  9\n");
        WriteTable("itemvalue", "   LABEL  MAXSINGLEITEMVALUE\n0  L1  10\n1  L2  100\n2  L3  1000\n");
        // Every base item takes every property type in column 0.
        std::string l_sProps = "   Allowed\n";
        for (int32_t i = 0; i < 96; ++i) {
            l_sProps += std::to_string(i) + "  1\n";
        }
        WriteTable("itemprops", l_sProps);
    }

    // A registered item of the base item.
    CQDSItem* NewItem(int32_t a_nBaseItem, uint32_t a_oidItem = QD_OBJECT_INVALID)
    {
        auto* l_pItem = new CQDSItem(a_oidItem);
        l_pItem->m_nBaseItem = a_nBaseItem;
        l_pItem->m_bIdentified = 1;
        if (CQDBaseItem* l_pBase = l_pItem->GetBaseItem(); l_pBase != nullptr && l_pBase->m_bContainer != 0) {
            l_pItem->m_pItemRepository = std::make_unique<CQDSItemRepository>(l_pItem->m_idSelf, 7, 5, 35, 0);
        }
        l_pItem->UpdateWeight();
        return l_pItem;
    }

public:
    // A property given the way the file loader gives it: an item property effect.
    static void GiveProperty(CQDSItem* a_pItem, uint16_t a_nType, uint16_t a_nSubType, uint8_t a_nCostTable,
                             uint16_t a_nCostValue, uint16_t a_nDuration = CGameEffect::DURATION_PERMANENT)
    {
        auto* l_pEffect = new CGameEffect(1);
        l_pEffect->m_nType = 91;
        l_pEffect->SetDurationType(a_nDuration);
        l_pEffect->SetNumIntegersInitToMinusOne(9);
        l_pEffect->SetInteger(0, a_nType);
        l_pEffect->SetInteger(1, a_nSubType);
        l_pEffect->SetInteger(2, a_nCostTable);
        l_pEffect->SetInteger(3, a_nCostValue);
        l_pEffect->SetInteger(8, 1);
        a_pItem->ApplyEffect(l_pEffect, 1, 0);
    }

protected:
    CQDSCreature* NewCreature(uint32_t a_nId = QD_OBJECT_INVALID) { return new CQDSCreature(a_nId, 1); }

    CQDSPlayer* AddPlayer(int32_t a_nPlayerId, CQDSCreature* a_pCreature)
    {
        auto* l_pPlayer = new CQDSPlayer(a_nPlayerId);
        l_pPlayer->m_nGameObjectId = a_pCreature->m_idSelf;
        m_app.GetInternal()->AddPlayerToList(l_pPlayer);
        return l_pPlayer;
    }

    // The script events queued so far, by type.
    std::vector<uint32_t> QueuedScriptEvents()
    {
        std::vector<uint32_t> l_types;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            if (l_pEvent->m_nEventId == QD_AI_EVENT_SCRIPT_EVENT && l_pEvent->m_pEventData != nullptr) {
                l_types.push_back(static_cast<CQDScriptEvent*>(l_pEvent->m_pEventData)->m_nType);
            }
        }
        return l_types;
    }

    std::string LogText()
    {
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    MessageLog m_messages;
    CQDAppManager m_manager;
    CServerTavApp m_app;
    CServerAIMaster* m_pMaster = nullptr;
    CQDSModule* m_pModule = nullptr;
};

// A GFF holding one item struct written by the item, and its bytes.
inline std::string SavedBytes(CQDSItem* a_pItem, const TempInstall& a_install, const char* a_pName = "item.gff")
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    EXPECT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("UTI "), CTavString("V3.2")), 1);
    EXPECT_EQ(a_pItem->SaveItem(&l_gff, &l_root, 0), 1);
    EXPECT_EQ(l_gff.WriteGFFToPath(CTavString(a_install.Path(a_pName).c_str())), 1);
    return a_install.ReadFile(a_pName);
}

}  // namespace qdv::test
