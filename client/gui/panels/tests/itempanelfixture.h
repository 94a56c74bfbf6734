// A headless client with a recording message object, the player's creature and a small base item
// table, for the item controls and panels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/programkind.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdworldtimer.h"
#include "guitoolkit/guiicon.h"
#include "platform/os.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavinput/tavinput.h"
#include "testsupport/recordingmessage.h"
#include "testsupport/stillclock.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

// Process-wide globals (the clock, the client program, g_pTavBase, g_pAppManager, g_pRules) point
// into this object while a test runs, so two of these fixtures cannot be alive at once. SetUp
// builds the parts in the order they need each other and TearDown takes them down again; a derived
// fixture that overrides either must call it.
class ItemPanelTest : public ::testing::Test {
public:
    static constexpr uint32_t kPlayer = 0x80000009u;
    static constexpr uint32_t kNone = 0x7f000000u;
    // Base items: 1 misc (1 x 1, no stacking), 2 arrows (stack), 3 a bag (container), 4 a large
    // 3 x 4 shield (left hand), 5 a 2 x 3 armour (armour slot), 6 a ring (both ring slots);
    // 49 a potion; 75 a scroll; 76 gold; 104 a healer's kit.
    static constexpr uint32_t kMisc = 1;
    static constexpr uint32_t kArrows = 2;
    static constexpr uint32_t kBag = 3;
    static constexpr uint32_t kShield = 4;
    static constexpr uint32_t kArmor = 5;
    static constexpr uint32_t kRing = 6;
    static constexpr uint32_t kPotion = 49;
    static constexpr uint32_t kScroll = 75;
    static constexpr uint32_t kGoldPiece = 76;
    static constexpr uint32_t kKit = 104;
    // One more than the highest index is needed: BuildRules indexes the table with the constants
    // above, the largest being 104.
    static constexpr int32_t kBaseItems = 110;

    // The clock is in place from construction to destruction, so SetUp and TearDown also run on
    // it. The destructor's body clears the global before the member m_clock goes.
    ItemPanelTest() { qdv::os::SetClock(&m_clock); }
    ~ItemPanelTest() override { qdv::os::SetClock(nullptr); }

    // App() and In() look the client application up through globals, so the manager and its
    // application must exist before the first line that uses either.
    void SetUp() override
    {
        ResetClientProgram();
        GetClientProgram().m_bHeadless = true;
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pMessage = new RecordingClientMessage(&App());
        In().m_pClientMessage = m_pMessage;
        In().m_pGameObjects = &m_objects;
        // These three are plain allocations held only by the application's internal record;
        // TearDown deletes them through the same fields.
        In().m_pOptions = new CQDClientOptions();
        In().m_pWorldTimer = new CQDWorldTimer();
        In().m_pTimeStopTimer = new CQDWorldTimer();
        GetClientProgram().m_pInput = std::make_unique<CTavInput>();
        m_pCreature = new CQDCCreature(kPlayer);
        // If this assertion fails, SetUp returns without building the rules; the test body is
        // skipped, but TearDown still runs.
        ASSERT_EQ(App().AddClientObject(m_pCreature), 0);
        App().SetPlayerCreatureId(kPlayer);
        BuildRules();
    }

    // The game objects, the message object and the option and timer records go first, while the
    // application still exists. Each borrowed field is set to null before the manager drops the
    // application, so nothing there points at freed memory.
    void TearDown() override
    {
        for (CQDCObject* l_pObject : m_aObjects) {
            delete l_pObject;
        }
        m_aObjects.clear();
        In().m_pClientMessage = nullptr;
        delete m_pMessage;
        delete m_pCreature;
        In().m_pGameObjects = nullptr;
        delete In().m_pOptions;
        delete In().m_pWorldTimer;
        delete In().m_pTimeStopTimer;
        In().m_pOptions = nullptr;
        In().m_pWorldTimer = nullptr;
        In().m_pTimeStopTimer = nullptr;
        // From here on App() and In() must not be used. The global is cleared after the reset, so
        // the application's destructor still runs with it set.
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pRules = nullptr;
        m_pRules.reset();
        ResetClientProgram();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    void BuildRules()
    {
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        auto l_pBaseItems = std::make_unique<CQDBaseItemArray>();
        l_pBaseItems->m_nNumBaseItems = kBaseItems;
        l_pBaseItems->m_pBaseItems = std::make_unique<CQDBaseItem[]>(kBaseItems);
        // Every entry gets plain values first; the potion, scroll, gold and kit keep them, being 1
        // x 1, unstackable and not equipable.
        for (int32_t i = 0; i < kBaseItems; ++i) {
            CQDBaseItem& r_base = l_pBaseItems->m_pBaseItems[i];
            r_base.m_nEquipableSlots = 0;
            r_base.m_bContainer = 0;
            r_base.m_nStackSize = 1;
            r_base.m_nInvSlotWidth = 1;
            r_base.m_nInvSlotHeight = 1;
        }
        l_pBaseItems->m_pBaseItems[kArrows].m_nStackSize = 99;
        l_pBaseItems->m_pBaseItems[kArrows].m_nEquipableSlots = 0x800;
        l_pBaseItems->m_pBaseItems[kBag].m_bContainer = 1;
        l_pBaseItems->m_pBaseItems[kShield].m_nEquipableSlots = 0x20;
        l_pBaseItems->m_pBaseItems[kShield].m_nInvSlotWidth = 3;
        l_pBaseItems->m_pBaseItems[kShield].m_nInvSlotHeight = 4;
        l_pBaseItems->m_pBaseItems[kArmor].m_nEquipableSlots = 0x2;
        l_pBaseItems->m_pBaseItems[kArmor].m_nInvSlotWidth = 2;
        l_pBaseItems->m_pBaseItems[kArmor].m_nInvSlotHeight = 3;
        // Two bits, 0x80 and 0x100, one for each ring slot; the other masks in this table have a
        // single bit.
        l_pBaseItems->m_pBaseItems[kRing].m_nEquipableSlots = 0x180;
        m_pRules->m_pBaseItemArray = std::move(l_pBaseItems);
    }

    // An identified item of the base item; the player holds it unless told otherwise.
    CQDCItem* AddItem(uint32_t a_oid, uint32_t a_nBase, uint32_t a_oidPossessor = kPlayer)
    {
        // The fixture owns the item through m_aObjects, so a test must not delete it. The check is
        // an EXPECT because an ASSERT can only be used in a function returning void.
        auto* l_pItem = new CQDCItem(a_oid, a_nBase);
        l_pItem->m_bIdentified = 1;
        l_pItem->m_bUsable = 1;
        l_pItem->SetPossessor(a_oidPossessor);
        EXPECT_EQ(App().AddClientObject(l_pItem), 0);
        m_aObjects.push_back(l_pItem);
        return l_pItem;
    }
    // Creatures added here are freed with the items; the player's creature is kept apart in
    // m_pCreature and deleted on its own.
    CQDCCreature* AddCreature(uint32_t a_oid)
    {
        auto* l_pCreature = new CQDCCreature(a_oid);
        EXPECT_EQ(App().AddClientObject(l_pCreature), 0);
        m_aObjects.push_back(l_pCreature);
        return l_pCreature;
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    CQDClientAppInternal& In() { return *App().GetInternal(); }

    StillClock m_clock;
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDRules> m_pRules;
    CQDGameObjectArray m_objects{1};
    RecordingClientMessage* m_pMessage = nullptr;
    CQDCCreature* m_pCreature = nullptr;
    std::vector<CQDCObject*> m_aObjects;
};

// The written fields of a message: after 'p', major, minor and the 32-bit length, before the last
// byte, which carries the message's bit fields (booleans).
inline std::vector<uint8_t> Payload(const RecordedMessage& a_message)
{
    // Seven header bytes and the closing byte make 8, so a message of 8 bytes or fewer has no
    // fields. One of 9 bytes gives a single field byte, such as a page number.
    return a_message.m_aBytes.size() < 8
               ? std::vector<uint8_t>()
               : std::vector<uint8_t>(a_message.m_aBytes.begin() + 7, a_message.m_aBytes.end() - 1);
}
// An empty message gives 0 too, which looks the same as a message with all its booleans clear.
inline uint8_t BitFields(const RecordedMessage& a_message)
{
    return a_message.m_aBytes.empty() ? 0 : a_message.m_aBytes.back();
}

}  // namespace qdv::test
