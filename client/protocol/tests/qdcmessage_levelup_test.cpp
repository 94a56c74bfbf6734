// Level-up, the quick bar's slots, the game master's messages and the module's time of day, pause
// and server notices: what each reads, what it changes and what a short message leaves alone.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientpanels/panelquickbar.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "servermessagebytes.h"

namespace qdv::test {
// A namespace of its own: the unity build puts this file beside the other message tests.
namespace levelup_test {

using Writer = std::function<void(CQDMessage&)>;

constexpr uint32_t kHero = 0x80000001u;
constexpr uint32_t kArea = 0x80000010u;

// A text in its written-out form: false, then the string. A reader that meets true expects a talk
// table number instead.
void WriteLoc(CQDMessage& r_message, const char* a_pText)
{
    r_message.WriteBool(0);
    r_message.WriteString(CTavString(a_pText));
}

// Sets up a client with a resource manager, a talk table, a built GUI and an empty module. It has
// no player creature until a test calls AddHero, and several tests depend on that absence. Objects
// reached through In() are created and deleted by the fixture.
class LevelUpTest : public ::testing::Test {
protected:
    LevelUpTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
        g_pTavResMan = m_pResMan.get();
        // The directory has to exist before it is registered as a resource directory. The palette
        // test later finds its files there, under tempclient in the install.
        m_pResMan->CreateDirectory(CTavString("TEMPCLIENT:"));
        m_pResMan->AddResourceDirectory(CTavString("TEMPCLIENT:"));
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pMessage = std::make_unique<CQDCMessage>(GetQDClientApp());
        // Only the numbers the handlers look up are given a text. The bracketed words are the
        // status marks of the chooser test, and "Paused" is what the server notice test expects in
        // the chat.
        EXPECT_TRUE(m_install.WriteFile("dialog.tlk", BuildNumberedTalkTable(90000, {{6682, "[plot]"},
                                                                                      {86680, "[immortal]"},
                                                                                      {6837, "[PC]"},
                                                                                      {6838, "[DM]"},
                                                                                      {6839, "[possessed]"},
                                                                                      {6840, "[AI off]"},
                                                                                      {63259, "Paused"},
                                                                                      {63260, "Running"}})));
        m_pTalk = std::make_unique<CTlkTable>();
        EXPECT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        // The handlers take their texts from this global. It is cleared in the destructor before
        // the table is freed.
        g_pTlkTable = m_pTalk.get();
        In().m_pGameObjects = new CQDGameObjectArray(1);
        In().m_pGuiInGame = new CQDGuiInGame();
        // The built HUD has its quick bar.
        In().m_pGuiInGame->Build();
        In().m_pModule = new CQDCModule();
    }
    // The module, the GUI and the objects are deleted while the app still exists, because In()
    // reaches them through it. Their pointers are then set to null so that the app goes down
    // without seeing freed objects.
    ~LevelUpTest() override
    {
        delete In().m_pModule;
        delete In().m_pGuiInGame;
        delete In().m_pGameObjects;
        In().m_pModule = nullptr;
        In().m_pGuiInGame = nullptr;
        In().m_pGameObjects = nullptr;
        g_pTlkTable = nullptr;
        m_pTalk.reset();
        m_pMessage.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    static CQDClientAppInternal& In() { return *GetQDClientApp()->GetInternal(); }
    // Unlike a check on the log, this returns only the handler's result. Tests that also care
    // about unread bytes note the log's length themselves before calling it.
    int Handle(uint8_t a_nMajor, uint8_t a_nMinor, const Writer& a_write)
    {
        const std::vector<uint8_t> l_message = ServerMessage(a_nMajor, a_nMinor, a_write);
        return m_pMessage->HandleConnectedServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size()));
    }
    std::string Log()
    {
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    CPanelQuickBar& Bar() { return *In().m_pGuiInGame->m_pQuickBar; }
    CQDGuiInGame& Gui() { return *In().m_pGuiInGame; }
    // Registers the player's creature and makes it the player. The test gets a plain pointer and
    // does not delete it.
    CQDCCreature* AddHero()
    {
        auto* l_pHero = new CQDCCreature(kHero);
        In().m_pGameObjects->AddObjectAtPos(kHero, l_pHero);
        GetQDClientApp()->SetPlayerCreatureId(kHero);
        return l_pHero;
    }

    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDCMessage> m_pMessage;
    std::unique_ptr<CTlkTable> m_pTalk;
};

// ---- Level-up ----

TEST_F(LevelUpTest, TheFlagsTableIsReplacedAndTheProcessStartsAndEnds)
{
    CQDCCreatureStats& r_stats = *AddHero()->GetStats();
    // Starts with a table of five, so that a result of three entries shows the old table being
    // replaced and not overwritten in part.
    r_stats.ResetLevelUpFlags(5);
    ASSERT_EQ(Handle(29, 4,
                     [](CQDMessage& r_m) {
                         // A count, followed by that many bools.
                         r_m.WriteByte(3);
                         r_m.WriteBool(1);
                         r_m.WriteBool(0);
                         r_m.WriteBool(1);
                     }),
              1);
    EXPECT_EQ(r_stats.m_aLevelUpFlags, (std::vector<int32_t>{1, 0, 1}));
    ASSERT_NE(GetQDClientApp()->GetLevelUp(), nullptr);
    // No flags at all leave no table, and the process still starts.
    ASSERT_EQ(Handle(29, 4, [](CQDMessage& r_m) { r_m.WriteByte(0); }), 1);
    EXPECT_TRUE(r_stats.m_aLevelUpFlags.empty());
    ASSERT_NE(GetQDClientApp()->GetLevelUp(), nullptr);
    EXPECT_NE(GetQDClientApp()->GetLevelUp()->GetTemporaryCreature(), nullptr) << "the copy to level up is made";
    // Sets the GUI's mark so that the two messages below can be told apart: minor 2 ends the
    // process and leaves the mark at 1, and only minor 1 sets it to 0.
    Gui().SetLevelUpAvailable(1);
    ASSERT_EQ(Handle(29, 2, nullptr), 1);
    EXPECT_EQ(GetQDClientApp()->GetLevelUp(), nullptr);
    EXPECT_EQ(Gui().m_nLevelUpAvailable, 1);
    ASSERT_EQ(Handle(29, 1, nullptr), 1);
    EXPECT_EQ(Gui().m_nLevelUpAvailable, 0);
    // Fewer flags than counted: refused.
    EXPECT_EQ(Handle(29, 4, [](CQDMessage& r_m) { r_m.WriteByte(9); }), 0);
}

// ---- Quick bar: the fields of each kind ----

struct KindCase {
    const char* name;
    uint8_t kind;
    // Empty for kinds that carry no fields; the test checks for that before calling it.
    Writer fields;
    std::function<void(const CGuiQuickBarSlot&)> check;
};

void PrintTo(const KindCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class QuickbarKinds : public LevelUpTest, public ::testing::WithParamInterface<KindCase> {};

// Slot 7 holds a god-mode command before each record.
TEST_P(QuickbarKinds, ReadTheirFieldsIntoTheSlot)
{
    const KindCase& l_case = GetParam();
    // Gives slot 7 kind 19 beforehand, which makes three outcomes visible: 19 means the record
    // left the slot alone, 0 means it was emptied, and anything else means it was filled.
    Bar().SetDmCommandSlot(7, 19);
    const size_t l_nLogStart = Log().size();
    ASSERT_EQ(Handle(30, 2,
                     [&](CQDMessage& r_m) {
                         r_m.WriteByte(7);
                         r_m.WriteByte(l_case.kind);
                         // Calling an empty std::function throws, and the kinds without fields
                         // have none.
                         if (l_case.fields) {
                             l_case.fields(r_m);
                         }
                     }),
              1);
    // Read exactly to the end: no line of bytes left over.
    EXPECT_EQ(Log().find("FLOW", l_nLogStart), std::string::npos) << Log().substr(l_nLogStart);
    l_case.check(Bar().m_aSlots[7]);
    // The neighbouring slot shows that the record went to slot 7 only.
    EXPECT_EQ(Bar().m_aSlots[6].m_nKind, 0);
    // A restore must leave sending switched on, or the player's later changes to the bar would not
    // reach the server.
    EXPECT_EQ(Bar().m_bSendEnabled, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuickbarKinds,
    ::testing::Values(
        KindCase{"EmptyClears", 0, nullptr, [](const auto& r_e) { EXPECT_EQ(r_e.m_nKind, 0); }},
        // Without its item the record changes nothing.
        KindCase{"ItemWithoutItems", 1,
                 [](CQDMessage& r_m) {
                     // Two false bools: neither the item nor a second one follows, so slot 7 keeps
                     // its kind 19.
                     r_m.WriteBool(0);
                     r_m.WriteBool(0);
                 },
                 [](const auto& r_e) { EXPECT_EQ(r_e.m_nKind, 19); }},
        KindCase{"LawShift", 47, [](CQDMessage& r_m) { r_m.WriteInt(300); },
                 [](const auto& r_e) {
                     EXPECT_EQ(r_e.m_nKind, 47);
                     EXPECT_EQ(r_e.m_nParam, 300);
                 }},
        KindCase{"LawShiftTurnedAround", 47, [](CQDMessage& r_m) { r_m.WriteInt(-300); },
                 [](const auto& r_e) {
                     // The sign picks the kind. An amount of 300 stays kind 47, while -300 becomes
                     // kind 48 and is stored as 300, so the parameter is positive in both cases.
                     EXPECT_EQ(r_e.m_nKind, 48);
                     EXPECT_EQ(r_e.m_nParam, 300);
                 }},
        KindCase{"Heal", 22, nullptr, [](const auto& r_e) { EXPECT_EQ(r_e.m_nKind, 22); }},
        KindCase{"Creator", 13,
                 [](CQDMessage& r_m) {
                     r_m.WriteResRef(CResRef("nw_goblin"));
                     r_m.WriteString(CTavString("Goblins"));
                 },
                 [](const auto& r_e) {
                     EXPECT_EQ(r_e.m_nKind, 13);
                     EXPECT_STREQ(r_e.m_cBlueprintResRef.GetResRefStr().CStr(), "nw_goblin");
                     EXPECT_STREQ(r_e.m_sTooltipText.CStr(), "Goblins");
                 }},
        KindCase{"Talk", 6, nullptr, [](const auto& r_e) { EXPECT_EQ(r_e.m_nKind, 6); }},
        KindCase{"TwoTexts", 18,
                 [](CQDMessage& r_m) {
                     // The first text becomes the slot's label and the second its text, so
                     // swapping the two writes would fail the checks.
                     r_m.WriteString(CTavString("Go"));
                     r_m.WriteString(CTavString("run"));
                 },
                 [](const auto& r_e) {
                     EXPECT_EQ(r_e.m_nKind, 18);
                     EXPECT_STREQ(r_e.m_sLabel.CStr(), "Go");
                     EXPECT_STREQ(r_e.m_sText.CStr(), "run");
                 }},
        KindCase{"NumberPairAndObject", 39,
                 [](CQDMessage& r_m) {
                     r_m.WriteInt(-19);
                     r_m.WriteWord(1);
                     r_m.WriteObjectId(kHero);
                 },
                 [](const auto& r_e) {
                     EXPECT_EQ(r_e.m_nKind, 39);
                     // Two numbers share one parameter: the first in the upper 16 bits, the second
                     // in the lower. -19 is 0xFFFFFFED, shifted it is 0xFFED0000, and with the 1
                     // added it is 0xFFED0001. The cast to unsigned comes first because shifting a
                     // negative number left was undefined before C++20.
                     EXPECT_EQ(r_e.m_nParam, static_cast<int32_t>((static_cast<uint32_t>(-19) << 16) | 1u));
                     EXPECT_EQ(r_e.m_oidAssociate, kHero);
                 }},
        // Without the player's creature a mode is not taken; its number is read all the same.
        KindCase{"ModeWithoutThePlayersCreature", 10, [](CQDMessage& r_m) { r_m.WriteInt(-9); },
                 [](const auto& r_e) { EXPECT_EQ(r_e.m_nKind, 19); }},
        // A special ability without the player's creature empties the slot; both fields are read.
        KindCase{"SpecialAbilityWithoutThePlayersCreature", 44,
                 [](CQDMessage& r_m) {
                     // Both fields are sent although the ability cannot be placed. If the reader
                     // gave up early, the leftover bytes would show in the log.
                     r_m.WriteDword(301);
                     r_m.WriteByte(9);
                 },
                 [](const auto& r_e) { EXPECT_EQ(r_e.m_nKind, 0); }},
        KindCase{"TakeItem", 30, [](CQDMessage& r_m) { r_m.WriteResRef(CResRef("it_torch")); },
                 [](const auto& r_e) {
                     EXPECT_EQ(r_e.m_nKind, 30);
                     EXPECT_STREQ(r_e.m_cBlueprintResRef.GetResRefStr().CStr(), "it_torch");
                 }},
        // Kinds without a reader take no fields and leave the slot as it was.
        KindCase{"KindTwentySixReadsNothing", 26, nullptr, [](const auto& r_e) { EXPECT_EQ(r_e.m_nKind, 19); }},
        KindCase{"KindNineReadsNothing", 9, nullptr, [](const auto& r_e) { EXPECT_EQ(r_e.m_nKind, 19); }},
        KindCase{"KindFortyNineReadsNothing", 49, nullptr, [](const auto& r_e) { EXPECT_EQ(r_e.m_nKind, 19); }}),
    [](const ::testing::TestParamInfo<KindCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(LevelUpTest, AKindWithoutFieldsHandsTheNextByteToTheNextSlot)
{
    // Slot 0 kind 26, then the byte 22 is slot 1's kind.
    ASSERT_EQ(Handle(30, 1,
                     [](CQDMessage& r_m) {
                         // Kind 26 has no reader, so it takes up this one byte and no more.
                         r_m.WriteByte(26);
                         r_m.WriteByte(22);
                         // Slots 2 to 35 are empty, one byte each. With the two bytes above that
                         // makes 36, one for each slot of the bar.
                         for (int i = 2; i < 36; ++i) {
                             r_m.WriteByte(0);
                         }
                     }),
              1);
    EXPECT_EQ(Bar().m_aSlots[0].m_nKind, 0);
    EXPECT_EQ(Bar().m_aSlots[1].m_nKind, 22);
}

TEST_F(LevelUpTest, ASlotPastTheBarIsReadThroughAndChangesNothing)
{
    // The last slot is filled so that it can betray a wrong write: if slot 40 were clamped to 35,
    // its parameter would turn into 77.
    Bar().SetDmGoldSlot(35, 1);
    const size_t l_nLogStart = Log().size();
    ASSERT_EQ(Handle(30, 2,
                     [](CQDMessage& r_m) {
                         // The bar has slots 0 to 35, so 40 is past its end. The kind and the
                         // amount behind it must still be consumed.
                         r_m.WriteByte(40);
                         r_m.WriteByte(27);
                         r_m.WriteInt(77);
                     }),
              1);
    EXPECT_EQ(Log().find("FLOW", l_nLogStart), std::string::npos);
    for (uint8_t i = 0; i < 36; ++i) {
        // The cast makes a failure print the slot as a number; a uint8_t would be printed as a
        // character.
        EXPECT_NE(Bar().m_aSlots[i].m_nParam, 77) << int(i);
    }
}

// The restore stops where the message ends; sending comes back and the pending refreshes are
// served all the same.
TEST_F(LevelUpTest, AShortMessageTurnsTheSendSwitchBackOnAndServesThePendingRefreshes)
{
    // The bit for the modes. The refresh it asks for has to happen even though the message below
    // fails.
    m_pMessage->m_nPendingQuickbarRefresh = 0x8;
    // Slot 0 takes an amount, slot 1 is cut short.
    EXPECT_EQ(Handle(30, 1,
                     [](CQDMessage& r_m) {
                         r_m.WriteByte(27);
                         r_m.WriteInt(5);
                         // Kind 2 needs fields and the message ends right here, so the restore
                         // breaks off at slot 1.
                         r_m.WriteByte(2);
                     }),
              0);
    EXPECT_EQ(Bar().m_bSendEnabled, 1);
    // Slots are applied one by one as they are read. Slot 0 keeps its amount of 5, and the failure
    // afterwards does not take it back.
    EXPECT_EQ(Bar().m_aSlots[0].m_nParam, 5);
    EXPECT_EQ(m_pMessage->m_nPendingQuickbarRefresh, 0u);
    EXPECT_EQ(Bar().m_refreshCounts.m_nModes, 1);
    EXPECT_EQ(Bar().m_refreshCounts.m_nFamiliar, 1);
}

TEST_F(LevelUpTest, ThePendingRefreshMaskIsAppliedAndCleared)
{
    AddHero();
    // Several refreshes are asked for at once, so that one message has to serve them all and then
    // leave the mask at 0.
    m_pMessage->m_nPendingQuickbarRefresh = 0x8 | 0x40 | 0x4 | 0x4000 | 0x1;
    ASSERT_EQ(Handle(30, 2,
                     [](CQDMessage& r_m) {
                         // Slot 0 with kind 0 is the shortest record there is; it is sent only
                         // because a finished restore is what triggers the refreshes.
                         r_m.WriteByte(0);
                         r_m.WriteByte(0);
                     }),
              1);
    const CPanelQuickBar::CRefreshCounts& r_counts = Bar().m_refreshCounts;
    EXPECT_EQ(r_counts.m_nModes, 1);
    EXPECT_EQ(r_counts.m_nPolymorph, 1);
    EXPECT_EQ(r_counts.m_nSpellCounts, 1);
    EXPECT_EQ(r_counts.m_anSpontaneous[0], 1);
    EXPECT_EQ(r_counts.m_anSpontaneous[2], 1);
    EXPECT_EQ(r_counts.m_nFeats, 1);
    EXPECT_EQ(r_counts.m_nAbilityCounts, 1);
    EXPECT_EQ(m_pMessage->m_nPendingQuickbarRefresh, 0u);
    // The familiar's entries follow on every restore.
    EXPECT_EQ(r_counts.m_nFamiliar, 1);
    ASSERT_EQ(Handle(30, 2,
                     [](CQDMessage& r_m) {
                         r_m.WriteByte(0);
                         r_m.WriteByte(0);
                     }),
              1);
    // The reference still shows the bar's live counters. The familiar's goes from 1 to 2, while
    // the modes stay at 1 because the mask was used up by the first message.
    EXPECT_EQ(r_counts.m_nFamiliar, 2);
    EXPECT_EQ(r_counts.m_nModes, 1);
}

TEST_F(LevelUpTest, WithoutTheQuickBarNothingIsRead)
{
    delete Gui().m_pQuickBar;
    // Set to null at once, so that neither the handler nor the deletion of the GUI in the
    // destructor meets the freed bar.
    Gui().m_pQuickBar = nullptr;
    const size_t l_nLogStart = Log().size();
    EXPECT_EQ(Handle(30, 1, [](CQDMessage& r_m) { r_m.WriteByte(0); }), 0);
    // With no bar the body is not read, and the byte left over produces this log line. The result
    // is 0.
    EXPECT_NE(Log().find("UNDERFLOW in GuiQuickbar", l_nLogStart), std::string::npos);
}

// ---- Game master ----

Writer ChooserNode(int32_t a_nCategory, const std::vector<std::array<int, 6>>& a_flags)
{
    // The lambda captures by value because it runs after this function has returned and its
    // parameters are gone.
    return [=](CQDMessage& r_m) {
        r_m.WriteObjectId(kArea);
        r_m.WriteInt(a_nCategory);
        r_m.WriteInt(static_cast<int32_t>(a_flags.size()));
        for (const std::array<int, 6>& r_flags : a_flags) {
            r_m.WriteObjectId(kHero);
            WriteLoc(r_m, "Ann");
            // Only category 5 carries more than the first name: a last name, the two numbers shown
            // as (4/9), and six flags. Any other category must stop after the name, or the next
            // entry would be read from the wrong place.
            if (a_nCategory == 5) {
                WriteLoc(r_m, "Lee");
                r_m.WriteShort(4);
                r_m.WriteShort(9);
                for (int l_bFlag : r_flags) {
                    r_m.WriteBool(l_bFlag);
                }
            }
        }
    };
}

TEST_F(LevelUpTest, WithoutGameMasterRightsOrCheatsTheMessageIsConsumedAndIgnored)
{
    Gui().m_pDMChooser = new CPanelDMChooser();
    const size_t l_nLogStart = Log().size();
    // Cheats have not been switched on here, which the next test does before sending the same kind
    // of message. The entry itself is well formed, so only the missing rights can refuse it.
    EXPECT_EQ(Handle(31, 2, ChooserNode(5, {{0, 0, 0, 0, 0, 1}})), 0);
    EXPECT_TRUE(Gui().m_pDMChooser->m_aNodeEntries.empty());
    // Read to its end: refused, but no line of bytes left over.
    EXPECT_EQ(Log().find("UNDERFLOW", l_nLogStart), std::string::npos);
}

TEST_F(LevelUpTest, ChooserEntriesOfCreaturesCarryTheirStatus)
{
    GetQDClientApp()->SetCheatsEnabled(1);
    Gui().m_pDMChooser = new CPanelDMChooser();
    // An older entry under the same area and category. Four entries at the end, and not five, show
    // that the message replaces what was there.
    Gui().m_pDMChooser->AddNodeEntry(kArea, 5, 0x80000099u, CTavString("old"), CTavString());
    // The flags stand for plot, immortal, player character, game master, possessed and AI running,
    // in that order. The last works the other way round: a 0 produces the [AI off] mark, a 1
    // produces nothing.
    ASSERT_EQ(Handle(31, 2,
                     ChooserNode(5, {{1, 0, 0, 1, 0, 0}, {1, 1, 0, 0, 1, 1}, {0, 0, 1, 0, 1, 0}, {0, 0, 0, 0, 0, 1}})),
              1);
    const std::vector<CPanelDMChooser::CNodeEntry>& r_entries = Gui().m_pDMChooser->m_aNodeEntries;
    ASSERT_EQ(r_entries.size(), 4u);
    // First and last name are joined by a single space.
    EXPECT_STREQ(r_entries[0].m_sLabel.CStr(), "Ann Lee");
    // A game master's creature shows only that, and the AI mark when its AI is off.
    EXPECT_STREQ(r_entries[0].m_sStatus.CStr(), " (4/9) [DM][AI off]");
    // Flags 1, 1, 0, 0, 1, 1 give three marks, and no AI mark because the last flag is 1.
    EXPECT_STREQ(r_entries[1].m_sStatus.CStr(), " (4/9) [plot][immortal][possessed]");
    // Flags 0, 0, 1, 0, 1, 0: the possessed flag is set but not shown, since the creature is a
    // player's.
    EXPECT_STREQ(r_entries[2].m_sStatus.CStr(), " (4/9) [PC][AI off]");
    EXPECT_STREQ(r_entries[3].m_sStatus.CStr(), " (4/9) ");
    EXPECT_EQ(Gui().m_pDMChooser->m_nFinishedCategory, 5);
    // Other categories carry the name alone.
    ASSERT_EQ(Handle(31, 2, ChooserNode(9, {{}})), 1);
    EXPECT_STREQ(r_entries.back().m_sLabel.CStr(), "Ann");
    EXPECT_STREQ(r_entries.back().m_sStatus.CStr(), "");
}

TEST_F(LevelUpTest, PalettesAreWrittenUnderTheirFixedNamesInOrder)
{
    GetQDClientApp()->SetCheatsEnabled(1);
    // A leftover file from before. It has to be gone afterwards, which the count of files shows.
    ASSERT_TRUE(m_install.WriteFile("tempclient/stale.itp", "old"));
    const char* const l_apNames[7] = {"CREATUREPALCUS", "ITEMPALCUS",   "ENCOUNTERPALCUS", "WAYPOINTPALCUS",
                                      "TRIGGERPALCUS",  "PORTALPALCUS", "PLACEABLEPALCUS"};
    ASSERT_EQ(Handle(31, 6,
                     [](CQDMessage& r_m) {
                         r_m.WriteByte(3);
                         for (int i = 0; i < 7; ++i) {
                             // Palette i consists of i copies of its own letter: the first is
                             // empty, the second is "b", the third "cc", the last "gggggg". Since
                             // length and letter differ each time, a wrong order or a wrongly read
                             // length shows up in the file it lands in.
                             const std::string l_sBytes(static_cast<size_t>(i), static_cast<char>('a' + i));
                             r_m.WriteDword(static_cast<uint32_t>(l_sBytes.size()));
                             r_m.WriteBytes(reinterpret_cast<const uint8_t*>(l_sBytes.data()),
                                            static_cast<uint32_t>(l_sBytes.size()));
                         }
                     }),
              1);
    // The byte in front of the palettes ends up in the connection's flags.
    EXPECT_EQ(GetQDClientApp()->GetServerConnectionInfo()->m_nFlags, 3);
    std::vector<std::string> l_files;
    for (const auto& r_entry : std::filesystem::directory_iterator(m_install.Path("tempclient"))) {
        l_files.push_back(r_entry.path().filename().string());
    }
    // Seven palettes and no stale file. The count also proves that the first palette was written,
    // as its contents are empty and would say little.
    EXPECT_EQ(l_files.size(), 7u) << "the folder is emptied first";

    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(m_install.ReadFile(std::string("tempclient/") + l_apNames[i] + ".itp"),
                  std::string(static_cast<size_t>(i), static_cast<char>('a' + i)))
            << l_apNames[i];
    }
    // A length beyond the message stops it.
    EXPECT_EQ(Handle(31, 6,
                     [](CQDMessage& r_m) {
                         r_m.WriteByte(3);
                         // The length promises almost four gigabytes and no bytes follow, so the
                         // handler must refuse it instead of reading on.
                         r_m.WriteDword(0xFFFFFFF0u);
                     }),
              0);
}

TEST_F(LevelUpTest, TheModuleListIsRebuiltAndAnsweredAndTheTaskBarSliderClamped)
{
    GetQDClientApp()->SetCheatsEnabled(1);
    In().m_pModule->ResizeDMList(1);
    // One old entry, so that a count of 2 after the message shows a rebuilt list; an extended one
    // would hold three.
    In().m_pModule->InsertDMListEntry(1, CTavString("old"), CTavString("old"));
    ASSERT_EQ(Handle(31, 7,
                     [](CQDMessage& r_m) {
                         r_m.WriteInt(2);
                         for (uint32_t l_oid : {kArea, kArea + 1}) {
                             // Each entry is an id, a text in the WriteLoc form and a plain
                             // string.
                             r_m.WriteObjectId(l_oid);
                             WriteLoc(r_m, "Yard");
                             r_m.WriteString(CTavString("yard"));
                         }
                     }),
              1);
    ASSERT_EQ(In().m_pModule->m_nDMListCount, 2);
    EXPECT_EQ(In().m_pModule->m_aDMList[1].m_oidObject, kArea + 1);
    // The answer: minor 8 with the count and the ids (no network layer takes it here).
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // The answer is taken from the handler's write buffer. Both this check and the next are fatal,
    // because the lines after them read through the pointer.
    ASSERT_NE(m_pMessage->GetWriteMessage(&l_pBytes, &l_nSize), 0);
    ASSERT_GE(l_nSize, 3u);
    EXPECT_EQ(l_pBytes[1], 31);
    EXPECT_EQ(l_pBytes[2], 8);
    // A count the bytes cannot hold reads what is there and is refused.
    EXPECT_EQ(Handle(31, 7, [](CQDMessage& r_m) { r_m.WriteInt(0x7fffffff); }), 0);

    Gui().m_pDMTaskBar = std::make_unique<CPanelDMTaskBar>();
    // The value 9 must come out as the slider's own maximum, and the message still counts as
    // handled.
    ASSERT_EQ(Handle(31, 17, [](CQDMessage& r_m) { r_m.WriteInt(9); }), 1);
    EXPECT_EQ(Gui().m_pDMTaskBar->m_nSliderValue, Gui().m_pDMTaskBar->m_nSliderMaximum);
}

// ---- Module notices ----

TEST_F(LevelUpTest, TimeOfDayAppliesOnlyWhatItsFlagsName)
{
    CQDCModule& r_module = *In().m_pModule;
    // A known starting value, so that the first message can be shown to leave the time of day
    // alone.
    r_module.m_nTimeOfDay = 3;
    r_module.SetCurrentArea(new CQDCArea());
    // Flag 0x10 brings a single dword and nothing else. The time stays 3 and no change is counted.
    ASSERT_EQ(Handle(3, 3, [](CQDMessage& r_m) { r_m.WriteByte(0x10); r_m.WriteDword(4242); }), 1);
    EXPECT_EQ(r_module.m_nTimeOfDayWord, 4242u);
    EXPECT_EQ(r_module.m_nTimeOfDay, 3);
    EXPECT_EQ(r_module.m_nTimeOfDayChanges, 0);
    // From dawn to day the sky switches first; a dawn carries its duration.
    ASSERT_EQ(Handle(3, 3, [](CQDMessage& r_m) { r_m.WriteByte(0x1 | 0x4); r_m.WriteByte(1); r_m.WriteByte(7); }), 1);
    EXPECT_EQ(r_module.GetCurrentArea()->m_nSelectedSky, 1);
    EXPECT_EQ(r_module.m_nTimeOfDay, 1);
    EXPECT_EQ(r_module.m_anTimeOfDayValues[1], 7);
    ASSERT_EQ(Handle(3, 3, [](CQDMessage& r_m) { r_m.WriteByte(0x1); r_m.WriteByte(4); r_m.WriteDword(1500); }), 1);
    // The duration travels in milliseconds and is kept in seconds: 1500 becomes 1.5.
    EXPECT_FLOAT_EQ(r_module.m_fTimeOfDayTransition, 1.5f);
    // Time 3 is one that needs a duration, and the message ends without it.
    EXPECT_EQ(Handle(3, 3, [](CQDMessage& r_m) { r_m.WriteByte(0x1); r_m.WriteByte(3); }), 0);
}

TEST_F(LevelUpTest, PauseAndServerTextNotices)
{
    ASSERT_EQ(Handle(3, 9,
                     [](CQDMessage& r_m) {
                         r_m.WriteByte(1, 2);
                         r_m.WriteBool(1);
                         // The number of ids that follow; those objects are left out of the pause.
                         r_m.WriteWord(1);
                         r_m.WriteObjectId(kHero);
                     }),
              1);
    EXPECT_EQ(In().TestPauseFlags(1), 1);
    // Fatal, because the next line reads through the pointer.
    ASSERT_NE(In().m_pPauseExempt, nullptr);
    EXPECT_EQ(*In().m_pPauseExempt, std::vector<uint32_t>{kHero});
    EXPECT_EQ(Handle(3, 9,
                     [](CQDMessage& r_m) {
                         r_m.WriteByte(1, 2);
                         r_m.WriteBool(0);
                         // Five hundred ids are announced and none are sent. The false bool before
                         // it would have lifted the pause, so a pause still in force shows that
                         // nothing is applied until the whole list has been read.
                         r_m.WriteWord(500);
                     }),
              0);
    EXPECT_EQ(In().TestPauseFlags(1), 1) << "a short message changes no pause";

    for (uint8_t l_nKind : {0, 2}) {
        ASSERT_EQ(Handle(3, 13, [=](CQDMessage& r_m) { r_m.WriteByte(l_nKind); }), 1);
    }
    const std::vector<CGuiChatLine>& r_lines = Gui().GetChatWindow().GetLines();
    ASSERT_EQ(r_lines.size(), 2u);
    // The text is wrapped in a colour tag whose three raw bytes are red, green and blue: 32, 255
    // and 32, a bright green. Kind 0 takes its words from talk table entry 63259.
    EXPECT_EQ(std::string(r_lines[0].m_sText.CStr()), "<c\x20\xFF\x20>Paused</c>");
    // Kind 2 finds no text here, yet it still adds a line with an empty tag, which is why two
    // lines are expected.
    EXPECT_EQ(std::string(r_lines[1].m_sText.CStr()), "<c\x20\xFF\x20></c>");
    EXPECT_EQ(r_lines[1].m_nType, 128u);
}

}  // namespace levelup_test
}  // namespace qdv::test
