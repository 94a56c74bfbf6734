// The creature information update ('I'): records of the server's own writer read back field by
// field, the state word's feedback, the quick-bar refreshes held back for another creature, the
// explored tiles in their three forms, the special-ability resize, and short messages that apply
// nothing they did not carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientchargen/sheetcharacter.h"
#include "clientgui/panelcharactersheet.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/programkind.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/characterrecordwriter.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace creatureinfo {

// The constructor registers kPlayer and kOther with the client and puts kPlayer in control.
// kUnknown is not registered, so a message naming it reaches a client that holds no such creature.
constexpr uint32_t kPlayer = 0x80000010u;
constexpr uint32_t kOther = 0x80000011u;
constexpr uint32_t kUnknown = 0x80000099u;
constexpr uint16_t kWizard = 10;

using Writer = std::function<void(CQDMessage&)>;

// A stream message (major 5, minor 1) with one 'I' for the creature; the sections write the rest.
std::vector<uint8_t> InfoMessage(uint32_t a_oidCreature, uint16_t a_nMask, const Writer& a_sections = nullptr,
                                 const Writer& a_after = nullptr)
{
    // The mask is written as given and is not checked against what a_sections writes, so a caller
    // must write exactly the sections its mask names, in the order the client reads them. a_after
    // writes behind the finished sub-message, which lets a test append a second one to the same
    // stream.
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(16, -1);
    l_writer.WriteByte('I');
    l_writer.WriteObjectId(a_oidCreature);
    l_writer.WriteWord(a_nMask);
    if (a_sections) {
        a_sections(l_writer);
    }
    if (a_after) {
        a_after(l_writer);
    }
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // Three zero bytes stand in when the writer yields nothing, so the header assignments below
    // stay within the vector.
    std::vector<uint8_t> l_message(3);
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    // The three header bytes are overwritten in place, so the 'I' written first must sit at index
    // 3. WrittenCharacterTest::AsStream relabels the server's records the same way.
    l_message[0] = 'P';
    l_message[1] = 5;
    l_message[2] = 1;
    return l_message;
}

// Builds a small client around one message handler: log, application, object table, GUI, spell
// rules and two wizards. Tests feed it bytes through Handle or HandleLoggedFault and then inspect
// creatures, panels and counters. Each test gets its own instance, so counters and feedback start
// fresh.
class CreatureInfoTest : public ::testing::Test {
protected:
    CreatureInfoTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        // The name "test" matters: Log() reads logs/testLog1.txt, and HandleLoggedFault draws its
        // verdict from that file.
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        // App() goes through GetQDClientApp() and dereferences the result without a check, so the
        // lines that use it come after the manager has taken the client application.
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pObjects = std::make_unique<CQDGameObjectArray>(1);
        App().GetInternal()->m_pGameObjects = m_pObjects.get();
        App().GetInternal()->m_pGuiInGame = &m_gui;
        // QuickBar() dereferences this pointer and tests read its refresh counters, so the panel
        // exists before the first message is handled.
        m_gui.m_pQuickBar = new CPanelQuickBar();
        m_pMessage = std::make_unique<CQDCMessage>(&App());
        // Spells 0 to 49; spell n is a wizard spell of level n % 10.
        auto l_pSpells = std::make_unique<CQDSpellArray>();
        l_pSpells->m_nNumSpells = CharacterValues::kSpellCount;
        l_pSpells->m_pSpells = std::make_unique<CQDSpell[]>(CharacterValues::kSpellCount);
        // Known spells are checked by level, so these numbers decide the expected list: spell 13
        // belongs in list 3 (13 % 10) and spell 11 in list 1. WrittenCharacterTest replaces the
        // level of the spells its records use.
        for (int32_t i = 0; i < CharacterValues::kSpellCount; ++i) {
            l_pSpells->m_pSpells[i].m_lstSpellLevel[CQDSpell::LEVEL_WIZARD] = static_cast<uint8_t>(i % 10);
            l_pSpells->m_pSpells[i].m_nFeatId = 0;
        }
        m_rules.m_pSpellArray = std::move(l_pSpells);
        g_pRules = &m_rules;
        m_pPlayer = Add(kPlayer);
        m_pOther = Add(kOther);
        // Control is assigned only after both creatures are registered. From here on, updates for
        // kPlayer concern the controlled creature and updates for kOther concern another one.
        App().SetPlayerCreatureId(kPlayer);
    }
    ~CreatureInfoTest() override
    {
        // Teardown runs against the order of construction. The message handler goes while the
        // application it was built with still exists, the application's borrowed pointers are
        // cleared before the object table is freed, and the base library goes last. m_gui and
        // m_rules are members by value and outlive this body, so the pointers to them are cleared
        // here.
        g_pRules = nullptr;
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
    CQDCCreature* Add(uint32_t a_oidCreature)
    {
        // The class is set before registration, because known spells and slots are looked up under
        // class entry 0. A nonzero result from AddClientObject marks the test as failed but still
        // returns the pointer; an ASSERT is not possible in a function that returns a value.
        auto* l_pCreature = new CQDCCreature(a_oidCreature);
        l_pCreature->GetStats()->m_ClassInfo[0].m_nClass = kWizard;
        EXPECT_EQ(App().AddClientObject(l_pCreature), 0);
        return l_pCreature;
    }
    // A module whose current area has a grid of the size.
    CQDCArea& Area(int32_t a_nWidth, int32_t a_nHeight)
    {
        // The area becomes the module's current one before the reference is returned, so a test
        // can prepare tiles directly and then send a message that changes them.
        CQDCModule* l_pModule = App().CreateModule();
        auto* l_pArea = new CQDCArea();
        l_pArea->SetGridSize(a_nWidth, a_nHeight);
        l_pModule->SetCurrentArea(l_pArea);
        return *l_pArea;
    }
    std::string Log()
    {
        // The flush comes first because lines still held in the buffer would be absent from the
        // file, and a fault could go unnoticed.
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    int Handle(const std::vector<uint8_t>& a_message)
    {
        return m_pMessage->HandleConnectedServerMessage(a_message.data(), static_cast<uint32_t>(a_message.size()));
    }
    // Handles the message and answers whether the client logged an overflow or underflow for it.
    bool HandleLoggedFault(const std::vector<uint8_t>& a_message)
    {
        // The log keeps growing during a test, so its length is taken before the message and only
        // the text added afterwards is searched. A fault logged by an earlier message in the same
        // test therefore does not count against this one.
        const size_t l_nStart = Log().size();
        Handle(a_message);
        const std::string l_sAdded = Log().substr(l_nStart);
        return l_sAdded.find("OVERFLOW") != std::string::npos || l_sAdded.find("UNDERFLOW") != std::string::npos;
    }
    // This is the live list, not a copy. A test that wants only the new entries must note the size
    // beforehand and slice from there, as TheNextRecordTakesOutWhatWentAndTurnsTheStateOff does.
    const std::vector<uint16_t>& Feedback() { return App().GetInternal()->m_aFeedbackShown; }
    CPanelQuickBar& QuickBar() { return *m_gui.m_pQuickBar; }

    // Declared first and therefore destroyed last: the log that Log() reads through it belongs to
    // m_pBase, which the destructor body has released by then.
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    std::unique_ptr<CQDCMessage> m_pMessage;
    CQDGuiInGame m_gui;
    CQDRules m_rules;
    // Plain pointers for the tests' convenience; this class does not delete the creatures through
    // them.
    CQDCCreature* m_pPlayer = nullptr;
    CQDCCreature* m_pOther = nullptr;
};

// ---- Records of the server's writer ----

class WrittenCharacterTest : public CreatureInfoTest {
public:
    // Runs once before the first test of the suite is constructed, so the constructor can already
    // rely on Written(). The tests share the records and must not alter them.
    static void SetUpTestSuite() { s_pWritten = new FixtureCharacterRecords(WriteFixtureCharacterRecords()); }
    static void TearDownTestSuite()
    {
        delete s_pWritten;
        s_pWritten = nullptr;
    }

protected:
    WrittenCharacterTest()
    {
        // The fixture's creatures under the ids the server gave them; the client controls it.
        m_pCreature = Add(Written().creature | 0x80000000u);
        m_pSeen = Add(Written().seen | 0x80000000u);
        m_pHeard = Add(Written().heard | 0x80000000u);
        // The base constructor has already put kPlayer in control. This replaces it, so the
        // server's records, which are addressed to m_pCreature, count as updates of the player's
        // own creature.
        App().SetPlayerCreatureId(m_pCreature->m_idSelf);
        // The base class creates neither panel, while the first record has its full mask set and
        // so carries the action queue and effect icon sections that fill them.
        m_gui.m_pActionQueue = std::make_unique<CPanelActionQueue>();
        m_gui.m_pEffectIcons = std::make_unique<CPanelPlayerState>();
        // The levels the server's wizard keeps its known spells at.
        CQDSpell* l_pSpells = m_rules.m_pSpellArray->m_pSpells.get();
        // The base class gives spell n the level n % 10, which need not match the server's wizard.
        // Without these overrides the known spells could land in other level lists than the ones
        // the tests look at.
        for (uint32_t l_nSpell : CharacterValues::kKnownLevel1) {
            l_pSpells[l_nSpell].m_lstSpellLevel[CQDSpell::LEVEL_WIZARD] = 1;
        }
        l_pSpells[CharacterValues::kKnownLevel2].m_lstSpellLevel[CQDSpell::LEVEL_WIZARD] = 2;
    }
    static std::vector<uint8_t> AsStream(const WrittenCharacterRecord& a_record)
    {
        // A copy is patched, so the shared record keeps its own header for the next test.
        std::vector<uint8_t> l_message = a_record.message;
        l_message[0] = 'P';
        l_message[1] = 5;
        l_message[2] = 1;
        return l_message;
    }
    static FixtureCharacterRecords& Written() { return *s_pWritten; }
    bool Perceives(uint32_t a_oidObject) const
    {
        // Looks only for the id; how the creature is perceived, seen or merely heard, is checked
        // separately through its alpha and visual effect.
        const auto& r_list = m_pCreature->m_aVisibility;
        return std::any_of(r_list.begin(), r_list.end(),
                           [&](const CQDCCreature::CVisibilityEntry& a_entry) { return a_entry.m_oidObject == a_oidObject; });
    }

    CQDCCreature* m_pCreature = nullptr;
    CQDCCreature* m_pSeen = nullptr;
    CQDCCreature* m_pHeard = nullptr;
    static FixtureCharacterRecords* s_pWritten;
};

FixtureCharacterRecords* WrittenCharacterTest::s_pWritten = nullptr;

TEST_F(WrittenCharacterTest, TheFirstRecordReadsWholeIntoEverySection)
{
    using V = CharacterValues;
    // With all sixteen bits set, each section takes part in the test. If the writer ever left one
    // out, the checks below would prove less than the test's name says, so the test stops here.
    ASSERT_EQ(Written().first.mask, 0xffff);
    CPanelInventory* l_pInventory = App().GetInventoryPanel();
    // The panel must be open before the message is handled, since the checks on refresh count and
    // gold label concern an open panel.
    l_pInventory->Show(1, 0, m_pCreature->m_idSelf);
    EXPECT_FALSE(HandleLoggedFault(AsStream(Written().first)));
    // The open panel of the player's creature rewrote its gold and weight for it.
    EXPECT_GT(l_pInventory->m_nGoldAndWeightRefreshes, 0);
    EXPECT_EQ(l_pInventory->m_oidGoldAndWeight, m_pCreature->m_idSelf);
    const CQDCCreature& r_creature = *m_pCreature;
    const CQDCCreatureStats& r_stats = *m_pCreature->m_pStats;
    EXPECT_EQ(r_creature.m_nGold, static_cast<uint32_t>(V::kGold));
    // The open panel's gold text shows the new amount at once.
    EXPECT_NE(std::string(l_pInventory->m_sGoldLabel.CStr()).find(std::to_string(V::kGold)), std::string::npos)
        << l_pInventory->m_sGoldLabel.CStr();
    EXPECT_EQ(r_creature.m_nCarriedWeight, V::kWeight);
    // State word: stealth turns invisible, the combat mode its flag, the commandable flag bit 11.
    EXPECT_EQ(r_creature.m_bInvisible, 1);
    EXPECT_EQ(r_creature.m_abStateFlags[3], 1);
    EXPECT_EQ(r_creature.m_abStateFlags[11], 1);
    EXPECT_EQ(r_creature.m_nInvisibilitySounds, 1);
    // Counting exactly one entry also catches repeated feedback. 85 and 89 are the texts for
    // turning on; their counterparts 86 and 90 appear in the next test when the same states end.
    EXPECT_EQ(std::count(Feedback().begin(), Feedback().end(), 85), 1);
    EXPECT_EQ(std::count(Feedback().begin(), Feedback().end(), 89), 1);
    EXPECT_EQ(std::vector<int32_t>(r_creature.m_anLockedModeSpells, r_creature.m_anLockedModeSpells + 3),
              std::vector<int32_t>(V::kLockedSpells, V::kLockedSpells + 3));
    // Spells: known by level for the wizard's class, slots counted, the memorized one set.
    EXPECT_EQ(r_stats.m_ClassInfo[0].m_aKnownSpells[1], std::vector<int32_t>(V::kKnownLevel1, V::kKnownLevel1 + 2));
    EXPECT_EQ(r_stats.m_ClassInfo[0].m_aKnownSpells[2], std::vector<int32_t>{V::kKnownLevel2});
    EXPECT_EQ(r_stats.GetNumMemorizedSpells(0, 1), V::kLevel1Slots);
    const CQDCMemorizedSpell* l_pSlot = r_stats.GetMemorizedSpellRecord(0, 1, 0);
    // The pointer is dereferenced below, so a missing record has to end the test here. The second
    // slot further down shows the other case: an unfilled slot answers null.
    ASSERT_NE(l_pSlot, nullptr);
    EXPECT_EQ(l_pSlot->m_nSpell, V::kMemorized);
    EXPECT_EQ(l_pSlot->m_bReady, 1);
    EXPECT_EQ(l_pSlot->m_nMetaMagic, V::kMetaMagic);
    EXPECT_EQ(r_stats.GetMemorizedSpellRecord(0, 1, 1), nullptr);
    // Feats and their uses.
    EXPECT_EQ(r_stats.m_aFeats, std::vector<uint16_t>(V::kFeats, V::kFeats + 2));
    EXPECT_EQ(r_stats.m_aBonusFeats, std::vector<uint16_t>{V::kBonusFeat});
    ASSERT_EQ(r_stats.m_aFeatUses.size(), 1u);
    EXPECT_EQ(r_stats.m_aFeatUses[0].m_nFeat, V::kFeats[1]);
    // The queue: a walk to its point, then an attack on the seen creature.
    const CPanelActionQueue& r_queue = *m_gui.m_pActionQueue;
    // The shown count covers the current action as well as the waiting ones, so 2 means m_pCurrent
    // plus one queued entry, and GetQueued(0) is the second action. The assertion also protects
    // the dereferences that follow.
    ASSERT_EQ(r_queue.GetShownCount(), 2);
    EXPECT_EQ(r_queue.m_pCurrent->m_nActionId, 0);
    const Vector& r_walk = r_queue.m_pCurrent->m_vTarget;
    EXPECT_EQ((std::vector<float>{r_walk.x, r_walk.y, r_walk.z}), std::vector<float>(V::kWalkTarget, V::kWalkTarget + 3));
    EXPECT_EQ(r_queue.GetQueued(0)->m_nActionId, 12);
    EXPECT_EQ(r_queue.GetQueued(0)->m_oidTarget, m_pSeen->m_idSelf);
    // Visibility: the seen creature normal, the heard one translucent.
    EXPECT_TRUE(Perceives(m_pSeen->m_idSelf));
    EXPECT_TRUE(Perceives(m_pHeard->m_idSelf));
    EXPECT_EQ(m_pSeen->m_bAlphaActive, 0);
    EXPECT_EQ(m_pHeard->m_bAlphaActive, 1);
    EXPECT_EQ(m_pHeard->HasVisualEffect(6), 1) << "the translucency effect";
    EXPECT_EQ(std::vector<uint8_t>(r_stats.m_anBaseAbilities, r_stats.m_anBaseAbilities + 6),
              std::vector<uint8_t>(V::kBaseAbilities, V::kBaseAbilities + 6));
    ASSERT_NE(r_creature.m_pSpecialAbilities, nullptr);
    ASSERT_EQ(r_creature.m_pSpecialAbilities->size(), 2u);
    EXPECT_EQ((*r_creature.m_pSpecialAbilities)[1].m_nSpell, V::kSpecialSpells[1]);
    EXPECT_EQ((*r_creature.m_pSpecialAbilities)[1].m_nCasterLevel, V::kCasterLevel);
    EXPECT_EQ((*r_creature.m_pSpecialAbilities)[1].m_bReady, 1);
    // The controlled creature's quick bar refreshed at once; nothing waits.
    EXPECT_GT(QuickBar().m_refreshCounts.m_nFeats, 0);
    EXPECT_GT(QuickBar().m_refreshCounts.m_nAbilityCounts, 0);
    EXPECT_EQ(m_pMessage->m_nPendingQuickbarRefresh, 0u);
}

TEST_F(WrittenCharacterTest, TheNextRecordTakesOutWhatWentAndTurnsTheStateOff)
{
    using V = CharacterValues;
    // The next record describes changes against the first, so the first has to be applied before
    // it. Removals would otherwise have nothing to act on.
    Handle(AsStream(Written().first));
    const size_t l_nFeedbackBefore = Feedback().size();
    EXPECT_FALSE(HandleLoggedFault(AsStream(Written().next)));
    const CQDCCreatureStats& r_stats = *m_pCreature->m_pStats;
    EXPECT_EQ(r_stats.m_aFeats, std::vector<uint16_t>{V::kFeats[1]});
    EXPECT_EQ(r_stats.m_ClassInfo[0].m_aKnownSpells[1], std::vector<int32_t>{V::kKnownLevel1[1]});
    EXPECT_TRUE(Perceives(m_pSeen->m_idSelf));
    EXPECT_FALSE(Perceives(m_pHeard->m_idSelf));
    ASSERT_NE(m_pCreature->m_pSpecialAbilities, nullptr);
    EXPECT_EQ(m_pCreature->m_pSpecialAbilities->size(), 1u);
    EXPECT_EQ(m_pCreature->m_bInvisible, 0);
    EXPECT_EQ(m_pCreature->m_abStateFlags[3], 0);
    // The off feedback of the two bits that turned off, once each.
    const std::vector<uint16_t> l_added(Feedback().begin() + static_cast<std::ptrdiff_t>(l_nFeedbackBefore),
                                        Feedback().end());
    // The comparison includes the order, so 86 has to come before 90, and any further feedback
    // caused by this record would fail it.
    EXPECT_EQ(l_added, (std::vector<uint16_t>{86, 90}));
}

// ---- Hand-written sub-messages ----

TEST_F(CreatureInfoTest, AnEmptyMaskReadsNothingAndStillHandsOverControl)
{
    Area(2, 2);
    // The message ends right after the zero mask. No section is applied, yet the change of control
    // must still take place, because it depends on the creature named and not on the mask.
    EXPECT_FALSE(HandleLoggedFault(InfoMessage(kOther, 0)));
    EXPECT_EQ(App().GetPlayerCreatureId(), kOther);
    EXPECT_EQ(m_pOther->HasVisualEffect(242), 1);
    // The new creature is rebuilt and taken by the camera as the server's own hand-over does.
    EXPECT_EQ(m_pOther->m_bRebuildPending, 1);
    EXPECT_EQ(m_pOther->m_bCameraPending, 1);
    // The party of the new creature is asked for: Party minor 2 without payload.
    EXPECT_EQ(std::vector<uint8_t>(m_pMessage->m_aHeaderOnly, m_pMessage->m_aHeaderOnly + 3),
              (std::vector<uint8_t>{'p', 14, 2}));
    // The player's own creature keeps control.
    EXPECT_FALSE(HandleLoggedFault(InfoMessage(kOther, 0)));
    EXPECT_EQ(App().GetPlayerCreatureId(), kOther);
}

// Guards the reading order. If the client followed the bit values, it would start with the known
// spells and take the integers 7, 8 and 9 for spell counts, and the checks below would fail.
TEST_F(CreatureInfoTest, SectionsFollowTheTableOrderNotTheBitOrder)
{
    // Locked-mode spells (0x8000) come before the slot counts (0x0080) and the known spells (0x0010).
    const std::vector<uint8_t> l_message = InfoMessage(kPlayer, 0x8000 | 0x0080 | 0x0010, [](CQDMessage& r_out) {
        r_out.WriteInt(7);
        r_out.WriteInt(8);
        r_out.WriteInt(9);
        r_out.WriteByte(1);
        r_out.WriteByte(0);
        // The word is a set of levels: 1 << 3 names level 3 alone, so a single count byte follows,
        // giving that level 4 slots.
        r_out.WriteWord(1u << 3);
        r_out.WriteByte(4);
        // Three class entries are written although the wizard uses only the first. Each has two
        // count words even when it is empty, and leaving them out would shift whatever is read
        // next. The one added spell is 13, which belongs to level 3.
        for (int l_nSlot = 0; l_nSlot < 3; ++l_nSlot) {
            r_out.WriteWord(0);
            r_out.WriteWord(l_nSlot == 0 ? 1 : 0);
            if (l_nSlot == 0) {
                r_out.WriteDword(13);
            }
        }
    });
    EXPECT_FALSE(HandleLoggedFault(l_message));
    EXPECT_EQ(m_pPlayer->m_anLockedModeSpells[2], 9);
    EXPECT_EQ(m_pPlayer->GetStats()->GetNumMemorizedSpells(0, 3), 4);
    EXPECT_EQ(m_pPlayer->GetStats()->m_ClassInfo[0].m_aKnownSpells[3], std::vector<int32_t>{13});
}

// The play sheet turned to its character page shows each armour class the updates bring.
TEST_F(CreatureInfoTest, TheSheetOnItsCharacterPageShowsTheNewArmourClass)
{
    m_gui.m_pCharacterSheet = std::make_unique<CPanelCharacterSheet>(1);
    CPanelCharacterSheet& r_sheet = *m_gui.m_pCharacterSheet;
    // The creature is set before the page is selected, and the page is asserted to exist because
    // l_shown dereferences it on each call.
    r_sheet.SetCreature(kPlayer);
    r_sheet.SelectPage(0);
    ASSERT_NE(r_sheet.GetCharacterPage(), nullptr);
    // The armour class is only the first of four fields in this section. The other three must
    // follow with the right widths, or the read would underrun and be logged as a fault.
    const auto l_armour = [](int16_t a_nArmourClass) {
        return InfoMessage(kPlayer, 0x0001, [a_nArmourClass](CQDMessage& r_out) {
            r_out.WriteShort(a_nArmourClass);
            r_out.WriteDword(10);
            r_out.WriteInt(20);
            r_out.WriteBool(0);
        });
    };
    const auto l_shown = [&r_sheet]() {
        return std::string(r_sheet.GetCharacterPage()->GetLabelText(CPanelSheetCharacter::kArmorClass).CStr());
    };
    EXPECT_FALSE(HandleLoggedFault(l_armour(17)));
    EXPECT_EQ(l_shown(), "17");
    // The second value is lower than the first, so a label that was filled only once, or that kept
    // the highest value, would fail here.
    EXPECT_FALSE(HandleLoggedFault(l_armour(12)));
    EXPECT_EQ(l_shown(), "12");
}

// Feedback follows a change of the bit, not its value. The first word turns bit 0 on and gives 83,
// the identical second word gives nothing, and the zero word gives 84. Bit 15 is sent as well but
// leaves no entry.
TEST_F(CreatureInfoTest, AStateBitShowsItsFeedbackOncePerChange)
{
    auto l_state = [](uint32_t a_nWord) {
        return InfoMessage(kPlayer, 0x0008, [a_nWord](CQDMessage& r_out) { r_out.WriteDword(a_nWord); });
    };
    // Bit 0 twice on, then off; bit 15 needs expansion 1, which this installation lacks.
    Handle(l_state(0x1 | 0x8000));
    Handle(l_state(0x1 | 0x8000));
    Handle(l_state(0));
    EXPECT_EQ(Feedback(), (std::vector<uint16_t>{83, 84}));
    // The equipment lock (bit 10) disables the slot boxes of the player's panel, and frees them again.
    CPanelInventory* l_pPanel = App().GetInventoryPanel();
    Handle(l_state(0x400));
    EXPECT_EQ(m_pPlayer->m_bEquipmentLocked, 1);
    // One box, 0x10, is checked in both directions: a lock that was applied but not lifted by the
    // following zero word would leave it disabled.
    EXPECT_EQ(l_pPanel->GetEquipmentBox(0x10)->IsEnabled(), 0);
    Handle(l_state(0));
    EXPECT_EQ(l_pPanel->GetEquipmentBox(0x10)->IsEnabled(), 1);
    EXPECT_EQ(m_pPlayer->m_abStateFlags[0], 0);
    EXPECT_EQ(m_pPlayer->m_abStateFlags[15], 0);
    // The controlled creature's quick bar shows its modes at once.
    EXPECT_EQ(QuickBar().m_refreshCounts.m_nModes, 5);
    EXPECT_EQ(m_pMessage->m_nPendingQuickbarRefresh, 0u);
}

TEST_F(CreatureInfoTest, AnotherCreatureLeavesTheQuickBarToItsPendingMask)
{
    Area(2, 2);
    // State, memorized spells, casts left, feats and a special ability of the other creature.
    const std::vector<uint8_t> l_message =
        InfoMessage(kOther, 0x0008 | 0x0020 | 0x0040 | 0x0004 | 0x4000, [](CQDMessage& r_out) {
            r_out.WriteDword(0x4);
            for (int l_nSlot = 0; l_nSlot < 3; ++l_nSlot) {
                r_out.WriteWord(0);
                r_out.WriteWord(0);
            }
            r_out.WriteByte(1);
            r_out.WriteByte(0);
            r_out.WriteWord(0x1);
            r_out.WriteByte(3);
            r_out.WriteWord(1);
            r_out.WriteChar('A');
            r_out.WriteWord(5);
            r_out.WriteWord(0);
            r_out.WriteWord(2);
            // The count of 2 covers both entries: 'S' sets the list size to 1, then 'U' fills
            // index 0 with the ready flag, caster level 2 and spell 30. The resize has to come
            // first so that the index exists.
            r_out.WriteByte('S');
            r_out.WriteWord(1);
            r_out.WriteByte('U');
            r_out.WriteWord(0);
            r_out.WriteBool(1);
            r_out.WriteByte(2);
            r_out.WriteWord(30);
        });
    // The quick bar is a panel (not copied): its counters before the message.
    struct Counts {
        int32_t m_nModeHighlights, m_nFeats, m_nSpells, m_nSpecialAbilities;
    };
    // QuickBar() hands out a reference to the live panel, so the numbers must be copied now;
    // comparing the panel with itself afterwards would prove nothing.
    const Counts l_before{QuickBar().m_refreshCounts.m_nModes, QuickBar().m_refreshCounts.m_nFeats,
                          QuickBar().m_refreshCounts.m_nSpellCounts, QuickBar().m_refreshCounts.m_nAbilityCounts};
    EXPECT_FALSE(HandleLoggedFault(l_message));
    // Each deferred refresh is remembered under the bit of the section that caused it, so the
    // pending mask equals the message's own mask, 0x406C. The counters below stay put, while the
    // creature's data is already updated.
    EXPECT_EQ(m_pMessage->m_nPendingQuickbarRefresh, 0x4u | 0x8u | 0x20u | 0x40u | 0x4000u);
    EXPECT_EQ(QuickBar().m_refreshCounts.m_nModes, l_before.m_nModeHighlights);
    EXPECT_EQ(QuickBar().m_refreshCounts.m_nFeats, l_before.m_nFeats);
    EXPECT_EQ(QuickBar().m_refreshCounts.m_nSpellCounts, l_before.m_nSpells);
    EXPECT_EQ(QuickBar().m_refreshCounts.m_nAbilityCounts, l_before.m_nSpecialAbilities);
    EXPECT_EQ(m_pOther->GetStats()->GetSpellsLeft(0, 0), 3);
    EXPECT_EQ(m_pOther->GetStats()->m_aFeats, std::vector<uint16_t>{5});
}

// Explored tiles of a 4 x 3 area, starting from a map where only tile (0, 0) is explored.
struct MapCase {
    const char* name;
    Writer write;
    // One entry per tile, row by row, so tile (column, row) has index row * 4 + column; (3, 2) is
    // entry 11.
    std::vector<int> explored;
};

// GoogleTest finds this overload through the type's namespace, so it must stay beside MapCase.
// Failures then show the case name instead of raw bytes.
void PrintTo(const MapCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class ExploredMapTest : public CreatureInfoTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(ExploredMapTest, SetsTheTilesTheFormNames)
{
    CQDCArea& r_area = Area(4, 3);
    // One tile is explored beforehand so that a form which replaces or clears the map can be told
    // from one that only adds: Packed, ExploredList and ChangeList must all lose this tile.
    r_area.GetTile(0, 0)->SetExplored(1, 1);
    EXPECT_FALSE(HandleLoggedFault(InfoMessage(kPlayer, 0x0200, GetParam().write)));
    std::vector<int> l_explored;
    // Rows form the outer loop so that the collected values line up with the expected lists.
    for (int32_t l_nRow = 0; l_nRow < 3; ++l_nRow) {
        for (int32_t l_nColumn = 0; l_nColumn < 4; ++l_nColumn) {
            l_explored.push_back(r_area.GetTile(l_nColumn, l_nRow)->m_bExplored);
        }
    }
    EXPECT_EQ(l_explored, GetParam().explored);
    // Both low refresh flags must be set; other flags are masked out and may have either value.
    EXPECT_EQ(m_gui.m_nRefreshFlags & 0x3u, 0x3u);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ExploredMapTest,
    ::testing::Values(
        // Packed: tiles 1, 4 and 11 set, everything else cleared; bits past the 12 tiles are ignored.
        MapCase{"Packed",
                [](CQDMessage& r_out) {
                    // The second flag selects the packed form, followed by a byte count and the
                    // bytes, lowest bit first. 0x12 has bits 1 and 4, giving tiles 1 and 4. 0xf8
                    // has bit 3, giving tile 8 + 3 = 11, and its bits 4 to 7 would be tiles 12 to
                    // 15, which a 4 x 3 area lacks.
                    r_out.WriteBool(0);
                    r_out.WriteBool(1);
                    r_out.WriteByte(2);
                    r_out.WriteByte(0x12);
                    r_out.WriteByte(0x08 | 0xf0);
                },
                {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        MapCase{"AllExplored",
                [](CQDMessage& r_out) {
                    // The first flag with a count of 0 means the whole map is explored. The same
                    // flag with a nonzero count is the list form of the next case, so the count
                    // decides between opposite results.
                    r_out.WriteBool(1);
                    r_out.WriteBool(0);
                    r_out.WriteDword(0);
                },
                std::vector<int>(12, 1)},
        // The whole map turns unexplored, then exactly the two tiles; (9, 9) lies outside.
        MapCase{"ExploredList",
                [](CQDMessage& r_out) {
                    r_out.WriteBool(1);
                    r_out.WriteBool(0);
                    r_out.WriteDword(3);
                    // The values are pairs of column and row: (1, 1) is tile 5 and (3, 2) is tile
                    // 11. The pair (9, 9) is still read but changes no tile and raises no fault.
                    for (uint8_t l_nValue : {1, 1, 3, 2, 9, 9}) {
                        r_out.WriteByte(l_nValue);
                    }
                },
                {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
        MapCase{"ChangeList",
                [](CQDMessage& r_out) {
                    // With both flags off, each entry carries its own new value ahead of column
                    // and row. The first entry clears (0, 0), the second sets (2, 1), which is
                    // tile 1 * 4 + 2 = 6, and unnamed tiles keep their state.
                    r_out.WriteBool(0);
                    r_out.WriteBool(0);
                    r_out.WriteDword(2);
                    r_out.WriteBool(0);
                    r_out.WriteByte(0);
                    r_out.WriteByte(0);
                    r_out.WriteBool(1);
                    r_out.WriteByte(2);
                    r_out.WriteByte(1);
                },
                {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<MapCase>& a_info) { return std::string(a_info.param.name); });

// The list form normally clears the map before setting tiles. Here 1000 pairs are announced and
// one arrives, and the map must stay as it was: (0, 0) is still explored, and (1, 1) is not set
// although its coordinates did arrive.
TEST_F(CreatureInfoTest, AListCountBeyondTheMessageForgetsNothing)
{
    CQDCArea& r_area = Area(4, 3);
    r_area.GetTile(0, 0)->SetExplored(1, 1);
    EXPECT_TRUE(HandleLoggedFault(InfoMessage(kPlayer, 0x0200, [](CQDMessage& r_out) {
        r_out.WriteBool(1);
        r_out.WriteBool(0);
        r_out.WriteDword(1000);
        r_out.WriteByte(1);
        r_out.WriteByte(1);
    })));
    EXPECT_EQ(r_area.GetTile(0, 0)->m_bExplored, 1);
    EXPECT_EQ(r_area.GetTile(1, 1)->m_bExplored, 0);
}

TEST_F(CreatureInfoTest, TheSpecialAbilityListResizesKeepingItsFirstEntries)
{
    auto l_resize = [](uint16_t a_nSize, bool a_bFill) {
        return InfoMessage(kPlayer, 0x4000, [=](CQDMessage& r_out) {
            // The count covers the 'S' entry and, when filling, one 'U' entry per ability: 6 for a
            // filled list of five, 1 for a bare resize.
            r_out.WriteWord(static_cast<uint16_t>(1 + (a_bFill ? a_nSize : 0)));
            r_out.WriteByte('S');
            r_out.WriteWord(a_nSize);
            for (uint16_t i = 0; a_bFill && i < a_nSize; ++i) {
                r_out.WriteByte('U');
                r_out.WriteWord(i);
                r_out.WriteBool(1);
                r_out.WriteByte(static_cast<uint8_t>(i + 1));
                r_out.WriteWord(static_cast<uint16_t>(40 + i));
            }
        });
    };
    Handle(l_resize(5, true));
    ASSERT_NE(m_pPlayer->m_pSpecialAbilities, nullptr);
    Handle(l_resize(3, false));
    ASSERT_EQ(m_pPlayer->m_pSpecialAbilities->size(), 3u);
    // Filling gave index i the spell 40 + i and caster level i + 1, so index 2 holds 42 and 3. The
    // shrink to three sent no 'U' entries, so these values can only come from the earlier list.
    EXPECT_EQ((*m_pPlayer->m_pSpecialAbilities)[2].m_nSpell, 42u);
    EXPECT_EQ((*m_pPlayer->m_pSpecialAbilities)[2].m_nCasterLevel, 3);
    Handle(l_resize(0, false));
    // Shrinking to nothing leaves an empty list in place, not a null pointer, so the two states
    // remain distinct for code that tests the pointer.
    ASSERT_NE(m_pPlayer->m_pSpecialAbilities, nullptr);
    EXPECT_TRUE(m_pPlayer->m_pSpecialAbilities->empty());
}

TEST_F(CreatureInfoTest, FeatLettersAddOnceAndRemoveOnlyWhatIsThere)
{
    auto l_feats = [](std::vector<std::pair<char, uint16_t>> a_changes) {
        return InfoMessage(kPlayer, 0x0004, [a_changes](CQDMessage& r_out) {
            r_out.WriteWord(static_cast<uint16_t>(a_changes.size()));
            for (const auto& r_change : a_changes) {
                r_out.WriteChar(r_change.first);
                r_out.WriteWord(r_change.second);
            }
            r_out.WriteWord(0);
        });
    };
    // The counters are noted first because the checks below are about the increase. Five changes
    // in one message must cause a single refresh of each kind, not one per change.
    const int32_t l_nFeatRefreshes = QuickBar().m_refreshCounts.m_nFeats;
    const int32_t l_nModeButtonRefreshes = QuickBar().m_refreshCounts.m_nPolymorph;
    // The second 'A' for feat 3 adds no duplicate, 'B' files feat 9 under the bonus feats, and 'X'
    // for feat 8, which the creature lacks, changes nothing.
    Handle(l_feats({{'A', 3}, {'A', 3}, {'A', 4}, {'B', 9}, {'X', 8}}));
    EXPECT_EQ(m_pPlayer->GetStats()->m_aFeats, (std::vector<uint16_t>{3, 4}));
    // The controlled creature's bar brings its feat entries and its mode buttons up to date.
    EXPECT_EQ(QuickBar().m_refreshCounts.m_nFeats, l_nFeatRefreshes + 1);
    EXPECT_EQ(QuickBar().m_refreshCounts.m_nPolymorph, l_nModeButtonRefreshes + 1);
    EXPECT_EQ(m_pPlayer->GetStats()->m_aBonusFeats, std::vector<uint16_t>{9});
    // Any other letter takes the feat out of the feat list.
    Handle(l_feats({{'D', 3}, {'X', 9}}));
    EXPECT_EQ(m_pPlayer->GetStats()->m_aFeats, std::vector<uint16_t>{4});
    // Feat 9 was held only as a bonus feat, so the 'X' entry empties that list while feat 4 stays
    // in the other.
    EXPECT_TRUE(m_pPlayer->GetStats()->m_aBonusFeats.empty());
}

TEST_F(CreatureInfoTest, QueuedActionsKeepTheTargetAndIconOfEarlierEntries)
{
    m_gui.m_pActionQueue = std::make_unique<CPanelActionQueue>();
    // The icon is set before the message because the queue entry for spell 6 is expected to carry
    // it.
    m_rules.m_pSpellArray->m_pSpells[6].m_cIcon = CResRef("is_six");
    EXPECT_FALSE(HandleLoggedFault(InfoMessage(kPlayer, 0x0100, [](CQDMessage& r_out) {
        // Five entries are announced: four additions and one removal. Each addition has a type, a
        // number and then fields that depend on the type, so a field too many or too few would
        // misplace the following letter.
        r_out.WriteByte(5);
        // An attack (type 12) reads a target and a position.
        r_out.WriteChar('A');
        r_out.WriteWord(12);
        r_out.WriteWord(1);
        r_out.WriteObjectId(kOther);
        for (float l_fValue : {1.0f, 2.0f, 3.0f}) {
            r_out.WriteFloat(l_fValue);
        }
        // A walk (type 2) reads no target and keeps the attack's.
        r_out.WriteChar('A');
        r_out.WriteWord(2);
        r_out.WriteWord(2);
        for (float l_fValue : {4.0f, 5.0f, 6.0f}) {
            r_out.WriteFloat(l_fValue);
        }
        // A cast (type 4) of spell 6 shows its icon; type 19 of a spell the rules lack is dropped.
        r_out.WriteChar('A');
        r_out.WriteWord(4);
        r_out.WriteWord(3);
        r_out.WriteObjectId(kPlayer);
        for (float l_fValue : {0.0f, 0.0f, 0.0f}) {
            r_out.WriteFloat(l_fValue);
        }
        r_out.WriteDword(6);
        r_out.WriteChar('A');
        r_out.WriteWord(19);
        r_out.WriteWord(4);
        r_out.WriteObjectId(kPlayer);
        for (float l_fValue : {0.0f, 0.0f, 0.0f}) {
            r_out.WriteFloat(l_fValue);
        }
        // Spell 999 is far beyond the fixture's 50 spells. The entry is dropped only after it has
        // been read to its end; otherwise the removal behind it would not be found.
        r_out.WriteDword(999);
        // The removal repeats both the type and the number of the attack, 12 and 1, and carries no
        // target or position.
        r_out.WriteChar('D');
        r_out.WriteWord(12);
        r_out.WriteWord(1);
    })));
    // The attack was current; its removal made the walk current with the cast queued after it.
    const CPanelActionQueue& r_queue = *m_gui.m_pActionQueue;
    ASSERT_EQ(r_queue.GetShownCount(), 2);
    EXPECT_EQ(r_queue.m_pCurrent->m_nActionId, 2);
    // The walk came without a target, so kOther can only be carried over from the attack read
    // before it. The position checked next is the walk's own.
    EXPECT_EQ(r_queue.m_pCurrent->m_oidTarget, kOther);
    EXPECT_EQ(r_queue.m_pCurrent->m_vTarget.y, 5.0f);
    EXPECT_EQ(r_queue.GetQueued(0)->m_nActionId, 4);
    EXPECT_EQ(r_queue.GetQueued(0)->m_cIcon, CResRef("is_six"));
}

TEST_F(CreatureInfoTest, EffectIconsTwentyAndTwentyOneMarkThePlayersPortrait)
{
    m_gui.m_pEffectIcons = std::make_unique<CPanelPlayerState>();
    m_gui.m_pPartyBar = std::make_unique<CPanelPartyBar>();
    const CGuiPortraitButton& r_portrait = m_gui.m_pPartyBar->m_playerPortrait;
    EXPECT_FALSE(HandleLoggedFault(InfoMessage(kPlayer, 0x0400, [](CQDMessage& r_out) {
        // The section starts with the number of removals, here 0, then the number of additions,
        // and each added icon has a flag after it. The later message shows the reverse: one
        // removal, icon 20, and no additions.
        r_out.WriteByte(0);
        r_out.WriteByte(2);
        r_out.WriteByte(20);
        r_out.WriteBool(0);
        r_out.WriteByte(21);
        r_out.WriteBool(1);
    })));
    EXPECT_EQ(m_gui.m_pEffectIcons->GetIconCount(), 2);
    EXPECT_EQ(r_portrait.m_bPoisoned, 1);
    EXPECT_EQ(r_portrait.m_bDiseased, 1);
    // The animation depends on both conditions together. Once icon 20 is gone the poison mark is
    // cleared, the remaining icon 21 moves to index 0, and the bar falls back to "disease".
    EXPECT_EQ(r_portrait.m_healthBar.m_sAnimation, "diseasepoison");
    EXPECT_FALSE(HandleLoggedFault(InfoMessage(kPlayer, 0x0400, [](CQDMessage& r_out) {
        r_out.WriteByte(1);
        r_out.WriteByte(20);
        r_out.WriteByte(0);
    })));
    EXPECT_EQ(m_gui.m_pEffectIcons->GetIconCount(), 1);
    EXPECT_EQ(m_gui.m_pEffectIcons->GetIconId(0), 21u);
    EXPECT_EQ(r_portrait.m_bPoisoned, 0);
    EXPECT_EQ(r_portrait.m_healthBar.m_sAnimation, "disease");
}

// A section cut short: nothing of the entry that did not arrive is applied.
struct ShortCase {
    const char* name;
    uint16_t mask;
    Writer write;
    // The checks are written outside the fixture class and cannot reach its protected members, so
    // the test body passes them the creature and the GUI.
    std::function<void(CreatureInfoTest&, CQDCCreature&, CQDGuiInGame&)> check;
};

void PrintTo(const ShortCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class ShortSectionTest : public CreatureInfoTest, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortSectionTest, AppliesOnlyTheEntriesThatArrived)
{
    m_gui.m_pActionQueue = std::make_unique<CPanelActionQueue>();
    m_gui.m_pEffectIcons = std::make_unique<CPanelPlayerState>();
    // A value that no case sends. If a cut-off read stored its 5, or a zero, the sentinel would be
    // gone.
    m_pPlayer->m_anLockedModeSpells[0] = 77;
    // The truncation must also be logged: a section that dropped the data silently would fail here
    // even with the state intact.
    EXPECT_TRUE(HandleLoggedFault(InfoMessage(kPlayer, GetParam().mask, GetParam().write)));
    GetParam().check(*this, *m_pPlayer, m_gui);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, ShortSectionTest,
    ::testing::Values(
        ShortCase{"KnownSpells", 0x0010,
                  [](CQDMessage& r_out) {
                      r_out.WriteWord(0);
                      // Three spells are announced and one arrives. Spell 11 goes to level 1 (11 %
                      // 10). Failed reads stored as spell 0 would turn up in level 0, which is why
                      // that list must be empty.
                      r_out.WriteWord(3);
                      r_out.WriteDword(11);
                  },
                  [](CreatureInfoTest&, CQDCCreature& r_creature, CQDGuiInGame&) {
                      // Spell 11 arrived; no spell 0 for the two that did not.
                      EXPECT_EQ(r_creature.GetStats()->m_ClassInfo[0].m_aKnownSpells[1], std::vector<int32_t>{11});
                      EXPECT_TRUE(r_creature.GetStats()->m_ClassInfo[0].m_aKnownSpells[0].empty());
                  }},
        ShortCase{"EffectIcons", 0x0400,
                  [](CQDMessage& r_out) {
                      r_out.WriteByte(0);
                      // Two icons are announced, but only the first arrives complete. It is kept,
                      // so the cut affects the single entry and not the whole section.
                      r_out.WriteByte(2);
                      r_out.WriteByte(20);
                      r_out.WriteBool(1);
                  },
                  [](CreatureInfoTest&, CQDCCreature&, CQDGuiInGame& r_gui) {
                      ASSERT_EQ(r_gui.m_pEffectIcons->GetIconCount(), 1);
                      EXPECT_EQ(r_gui.m_pEffectIcons->GetIconId(0), 20u);
                  }},
        ShortCase{"LockedModeSpells", 0x8000, [](CQDMessage& r_out) { r_out.WriteInt(5); },
                  [](CreatureInfoTest&, CQDCCreature& r_creature, CQDGuiInGame&) {
                      // Here the three integers stand or fall together: the 5 did arrive, but
                      // since the other two are missing, the old value stays.
                      EXPECT_EQ(r_creature.m_anLockedModeSpells[0], 77);
                  }},
        ShortCase{"QueuedAction", 0x0100,
                  [](CQDMessage& r_out) {
                      r_out.WriteByte(1);
                      r_out.WriteChar('A');
                      r_out.WriteWord(12);
                      // The entry ends after its type and number. Target and position are missing,
                      // so the attack must not appear in the queue at all.
                      r_out.WriteWord(1);
                  },
                  [](CreatureInfoTest&, CQDCCreature&, CQDGuiInGame& r_gui) {
                      EXPECT_EQ(r_gui.m_pActionQueue->GetShownCount(), 0);
                  }}),
    [](const ::testing::TestParamInfo<ShortCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(CreatureInfoTest, AnUnknownCreatureIsReadWholeAndTheStreamGoesOn)
{
    // A visibility section for a creature the client lacks, then a state word for the player's.
    const std::vector<uint8_t> l_message = InfoMessage(
        kUnknown, 0x2000 | 0x0001,
        [](CQDMessage& r_out) {
            // The mask also has 0x0001 set, and that section comes first with its four fields. The
            // visibility section follows: a zero count, then a count of one with an id and three
            // flags.
            r_out.WriteShort(4);
            r_out.WriteDword(50);
            r_out.WriteInt(10);
            r_out.WriteBool(0);
            r_out.WriteDword(0);
            r_out.WriteDword(1);
            r_out.WriteObjectId(kOther);
            r_out.WriteBool(1);
            r_out.WriteBool(0);
            r_out.WriteBool(0);
        },
        [](CQDMessage& r_out) {
            // This second sub-message is recognized only if the first was consumed to its exact
            // last byte, although there was no creature to apply it to.
            r_out.WriteByte('I');
            r_out.WriteObjectId(kPlayer);
            r_out.WriteWord(0x0008);
            r_out.WriteDword(0x1);
        });
    EXPECT_FALSE(HandleLoggedFault(l_message));
    // kOther is named in the unknown creature's visibility list, yet its own appearance must not
    // change.
    EXPECT_EQ(m_pOther->m_bAlphaActive, 0);
    EXPECT_EQ(m_pPlayer->m_abStateFlags[0], 1);
}

// ---- spell radial ----
// The casting-mode menu reads the counterspell mode (bit 9) and defensive casting (bit 15) from the
// state word, each as it comes and goes, without feedback for the first.
TEST_F(CreatureInfoTest, TheStateWordKeepsTheCastingModes)
{
    Handle(InfoMessage(kPlayer, 0x0008, [](CQDMessage& r_out) { r_out.WriteDword(0x200); }));
    EXPECT_EQ(m_pPlayer->m_abStateFlags[9], 1);
    EXPECT_EQ(m_pPlayer->m_abStateFlags[15], 0);
    // Each word is the complete state, not a set of changes: 0x8000 does not mention bit 9, and
    // that alone turns the counterspell mode off again.
    Handle(InfoMessage(kPlayer, 0x0008, [](CQDMessage& r_out) { r_out.WriteDword(0x8000); }));
    EXPECT_EQ(m_pPlayer->m_abStateFlags[9], 0);
}
// ---- end spell radial ----

struct WalkFlagsCase {
    const char* name;
    // Two bits matter here: 0x800 (bit 11) decides clientWalk and 0x80 (bit 7) decides mustWalk,
    // independently of each other.
    uint32_t stateWord;
    int32_t clientWalk;
    int32_t mustWalk;
};

void PrintTo(const WalkFlagsCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class WalkFlagsTest : public CreatureInfoTest, public ::testing::WithParamInterface<WalkFlagsCase> {};

// Whether the player's walk may start on the client, and whether it may run there, follow the
// state word each time it comes, whatever the flags were before.
TEST_P(WalkFlagsTest, TheStateWordDecidesWhetherTheClientWalksAndWhetherItMayRun)
{
    const WalkFlagsCase& l_case = GetParam();
    // Both starting values are tried because a handler that only set the flags, or only cleared
    // them, would pass from one side. With the word 0x0 and flags at 1, both must return to 0.
    for (const int32_t l_bBefore : {0, 1}) {
        m_pPlayer->m_bClientWalk = l_bBefore;
        m_pPlayer->m_bMustWalk = l_bBefore;
        Handle(InfoMessage(kPlayer, 0x0008, [&](CQDMessage& r_out) { r_out.WriteDword(l_case.stateWord); }));
        EXPECT_EQ(m_pPlayer->m_bClientWalk, l_case.clientWalk) << "before " << l_bBefore;
        EXPECT_EQ(m_pPlayer->m_bMustWalk, l_case.mustWalk) << "before " << l_bBefore;
    }
}

// The four combinations of the two bits are covered: 0x880 is 0x800 plus 0x80 and gives 1 and 1.
// 0xFFFFF77F is the complement of 0x880, so with the thirty other bits set neither flag may turn
// on.
INSTANTIATE_TEST_SUITE_P(Cases, WalkFlagsTest,
                         ::testing::Values(WalkFlagsCase{"NotCommandable", 0x0, 0, 0},
                                           WalkFlagsCase{"Commandable", 0x800, 1, 0},
                                           WalkFlagsCase{"CommandableAndEncumbered", 0x880, 1, 1},
                                           WalkFlagsCase{"EncumberedOnly", 0x80, 0, 1},
                                           WalkFlagsCase{"OtherBitsAlone", 0xFFFFF77Fu, 0, 0}),
                         [](const ::testing::TestParamInfo<WalkFlagsCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

}  // namespace creatureinfo
}  // namespace qdv::test
