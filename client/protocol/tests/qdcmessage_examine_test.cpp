// The examine pop-ups (major 27), the cheat models (major 15) and the object removals (major 5):
// messages of the server's own senders read whole into the examine panels, and the edge cases of
// each pop-up written out from the wire form.
#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientgui/panelexamine.h"
#include "clientgui/panelinventory.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverapp/qdappmanager.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "testsupport/examinemessagewriter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "servermessagebytes.h"

namespace qdv::test {
namespace examine_test {

using V = ExamineMessageValues;
constexpr uint32_t kPlayer = 0x80000010u;
// The id for no object: emptied grid cells and equipment boxes report it in the removal test.
constexpr uint32_t kNone = 0x7f000000u;
// Entry 100 is left unfilled in the talk table, so looking it up gives an empty text.
constexpr uint32_t kEmptyStrRef = 100;
// This reference and the next two also stand as plain digits in the rule tables of the fixture's
// constructor: 101 in the traps, 102 in the damage levels, 103 in the effect icons. Change both
// places together.
constexpr uint32_t kTrapNameStrRef = 101;
constexpr uint32_t kHealthStrRef = 102;
constexpr uint32_t kIconStrRef = 103;

// Built once and shared by the tests. A text's index is its string reference, so the texts must be
// added without gaps.
const std::string& ExamineTalkTable()
{
    static const std::string s_sBytes = [] {
        // One more than 67643, the highest reference filled in below.
        std::vector<std::string> l_texts(67644);
        l_texts[kTrapNameStrRef] = "Spike Trap";
        l_texts[kHealthStrRef] = "Wounded";
        l_texts[kIconStrRef] = "Blessed";
        l_texts[314] = "Experience";
        // This text brings its own colon and "Experience" does not, yet both lines of the game
        // master's description show exactly one.
        l_texts[6407] = "Gold:";
        l_texts[6423] = "Hostile";
        l_texts[6424] = "Friendly";
        l_texts[6425] = "Neutral";
        l_texts[6792] = "Nothing special.";
        l_texts[53139] = "Disarming looks <CUSTOM0>.";
        // The words run from hardest to easiest while the difficulty in the message runs the other
        // way: difficulty 0 gives 53144 "easy", difficulty 4 gives 53140 "impossible". The chosen
        // word replaces <CUSTOM0> in 53139.
        l_texts[53140] = "impossible";
        l_texts[53141] = "very hard";
        l_texts[53142] = "hard";
        l_texts[53143] = "fair";
        l_texts[53144] = "easy";
        l_texts[67643] = "An unnamed trap.";
        TlkWriter l_tlk;
        for (const std::string& r_sText : l_texts) {
            l_tlk.AddText(r_sText);
        }
        return l_tlk.Build();
    }();
    return s_sBytes;
}

// A failed load is reported but does not stop the test, so the table comes back in either case.
std::unique_ptr<C2DA> Table(const std::string& a_sText)
{
    auto l_pTable = std::make_unique<C2DA>();
    EXPECT_EQ(l_pTable->Load2DArrayFromText(a_sText.data(), static_cast<uint32_t>(a_sText.size())), 1);
    return l_pTable;
}

// A table whose rows before a_nRow hold a_pFirst (row 0) or the blank cells.
std::unique_ptr<C2DA> TableWithRow(const char* a_pColumns, int a_nRow, const char* a_pCells, const char* a_pFirst)
{
    // The two line breaks put the column names on the third line, as in the damage table written
    // out in the constructor.
    std::string l_sText = std::string("\n\n   ") + a_pColumns + "\n";
    // Fills up the rows below a_nRow so that the wanted row's label equals its position. With
    // a_nRow 12 the portraits get "hu_m_01_" in row 0, blanks in rows 1 to 11 and "el_f_02_" in
    // row 12. With a_nRow 0, a_pFirst would not be used.
    for (int i = 0; i < a_nRow; ++i) {
        std::string l_sBlank = a_pFirst;
        if (i > 0) {
            // A space in a_pFirst is the sign of a two-column table; tables with more columns
            // would get too few blank cells.
            l_sBlank = std::string(a_pFirst).find(' ') != std::string::npos ? "**** ****" : "****";
        }
        l_sText += std::to_string(i) + "  " + l_sBlank + "\n";
    }
    return Table(l_sText + std::to_string(a_nRow) + "  " + a_pCells + "\n");
}

using Writer = std::function<void(CQDMessage&)>;

// Sets up a client whose GUI, rules and object array belong to the test and are lent to the app by
// pointer. Handle sends a message through the real handler and also watches the log for reads that
// ran past or stopped short of the message's end.
class ExamineTest : public ::testing::Test {
public:
    // Runs once per suite, before the first fixture is constructed. The two parameterized classes
    // below inherit it but are suites of their own, so the messages are written again for them;
    // the shared pointer works because suites run one after another.
    static void SetUpTestSuite() { s_pWritten = new FixtureExamineMessages(WriteFixtureExamineMessages()); }
    static void TearDownTestSuite()
    {
        delete s_pWritten;
        s_pWritten = nullptr;
    }

protected:
    ExamineTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        // One byte is enough, as the tests need these resources to be found by name. They are
        // written before the directory is added. The portrait file ends in a capital M, while the
        // shown name is expected as "po_ownm".
        for (const char* l_pName : {"po_ownM.tga", "c_horse.mdl", "vwp_l_blood_nast.mdl"}) {
            EXPECT_TRUE(m_install.WriteFile(std::string("override/") + l_pName, "x"));
        }
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
        g_pTavResMan = m_pResMan.get();
        // The strike test takes this directory away again to make the blood model unavailable.
        EXPECT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        EXPECT_TRUE(m_install.WriteFile("dialog.tlk", ExamineTalkTable()));
        m_pTalk = std::make_unique<CTlkTable>();
        EXPECT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        m_rules.m_p2DArrays = std::make_unique<CQDTwoDimArrays>();
        CQDTwoDimArrays& r_tables = *m_rules.m_p2DArrays;
        // A row's text gets "po_" in front and the size letter behind: row 12 becomes
        // "po_el_f_02_m" and row 0 "po_hu_m_01_m".
        r_tables.m_pPortraits = TableWithRow("BaseResRef", 12, "el_f_02_", "hu_m_01_");
        // Rows 1 to 5 share one text, so tests that care which health state was chosen compare
        // m_nHealthState and not the words.
        r_tables.m_pDamageLevels = Table("\n\n   STRING_REF\n0  ****\n1  102\n2  102\n3  102\n4  102\n5  102\n");
        // The trap tests send V::kTrapType and expect text 101 and this icon, so the row number
        // has to agree with that constant. The effect icon's row 9 is tied to the server's message
        // in the same way.
        r_tables.m_pTraps = TableWithRow("TrapName IconResRef", 7, "101 it_trap_spike", "**** ****");
        r_tables.m_pEffectIcons = TableWithRow("Icon StrRef", 9, "ief_bless 103", "**** ****");
        // Points at a member of the fixture, so the destructor only clears it.
        g_pRules = &m_rules;
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pObjects = std::make_unique<CQDGameObjectArray>(1);
        // Has to come before the first Add, which registers objects through the app.
        App().GetInternal()->m_pGameObjects = m_pObjects.get();
        App().GetInternal()->m_pGuiInGame = &m_gui;
        m_pMessage = std::make_unique<CQDCMessage>(&App());
        m_pPlayer = Add(new CQDCCreature(kPlayer));
        App().SetPlayerCreatureId(kPlayer);
    }
    // The examine panel goes while the app, the resources and the talk table still exist. The
    // app's pointers to the GUI and the object array are cleared before the manager destroys the
    // app, since both belong to the fixture.
    ~ExamineTest() override
    {
        m_pMessage.reset();
        m_gui.m_pExaminePanel.reset();
        App().GetInternal()->m_pGuiInGame = nullptr;
        App().GetInternal()->m_pGameObjects = nullptr;
        m_pObjects.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pRules = nullptr;
        m_pTalk.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    // Registers an object with the client, where 0 is the expected answer, and returns the same
    // pointer so that a test can set its fields before sending a message.
    template <typename T>
    T* Add(T* a_pObject)
    {
        EXPECT_EQ(App().AddClientObject(a_pObject), 0);
        return a_pObject;
    }
    std::string Log()
    {
        // The log is read back from disk, so buffered lines must be written out first.
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    // The handler's result; a message the handler takes whole leaves no overflow or underflow line.
    int Handle(const std::vector<uint8_t>& a_message, bool a_bWhole = true)
    {
        // Remembers where the log ends now, so that lines from earlier messages in the same test
        // are not counted against this one.
        const size_t l_nStart = Log().size();
        const int l_nResult =
            m_pMessage->HandleConnectedServerMessage(a_message.data(), static_cast<uint32_t>(a_message.size()));
        const std::string l_sAdded = Log().substr(l_nStart);
        if (a_bWhole) {
            // "FLOW" is shared by the words overflow and underflow, so one search covers both.
            // Tests that cut a message short pass false, since a short read is what they are
            // after.
            EXPECT_EQ(l_sAdded.find("FLOW"), std::string::npos) << l_sAdded;
        }
        return l_nResult;
    }
    // at() throws for a name that is not in the map, so a mistyped name fails the test instead of
    // sending an empty message.
    static const std::vector<uint8_t>& Written(const char* a_pName) { return s_pWritten->messages.at(a_pName); }
    CPanelExamine* Panel() const { return m_gui.m_pExaminePanel.get(); }
    // Null both when no panel has been made yet and when the panel does not answer as an item
    // panel.
    CPanelExamineItem* ItemPanel() const { return Panel() != nullptr ? Panel()->AsItemExaminePanel() : nullptr; }

    static FixtureExamineMessages* s_pWritten;
    // Declared first and so destroyed last, after the members that use files in the install.
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CTlkTable> m_pTalk;
    CQDRules m_rules;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    std::unique_ptr<CQDCMessage> m_pMessage;
    CQDGuiInGame m_gui;
    CQDCCreature* m_pPlayer = nullptr;
};

FixtureExamineMessages* ExamineTest::s_pWritten = nullptr;

TEST_F(ExamineTest, AnIdentifiedItemFromTheServerShowsItsDetailsAndPropertiesAndKeepsItsFlags)
{
    // The item is registered before the message arrives, so that the handler has an object on
    // which to set the flags.
    CQDCItem* l_pItem = Add(new CQDCItem(s_pWritten->item, 1));
    EXPECT_EQ(Handle(Written("item")), 1);
    ASSERT_NE(ItemPanel(), nullptr);
    CPanelExamineItem& r_panel = *ItemPanel();
    EXPECT_TRUE(r_panel.IsOpen());
    EXPECT_STREQ(r_panel.m_pLayout, "EXAMINE_ITEM");
    EXPECT_EQ(r_panel.m_oidItem, s_pWritten->item);
    EXPECT_EQ(l_pItem->m_bIdentified, 1);
    EXPECT_STREQ(r_panel.m_sName.CStr(), "Sharp.");
    EXPECT_EQ(r_panel.m_nValueA, V::kCharges);
    EXPECT_EQ(r_panel.m_bValueAShown, 1);
    EXPECT_EQ(r_panel.m_nValueC, -1);
    EXPECT_EQ(r_panel.m_oidSecond, s_pWritten->viewer);
    ASSERT_EQ(r_panel.m_aProperties.size(), 2u);
    EXPECT_EQ(r_panel.m_aProperties[0].m_nProperty, V::kProperty);
    EXPECT_EQ(r_panel.m_aProperties[0].m_nSubtype, V::kSubtype);
    EXPECT_EQ(r_panel.m_aProperties[0].m_nCostValue, V::kCostValue);
    EXPECT_EQ(r_panel.m_aProperties[0].m_nParameter, V::kParameter);
    EXPECT_EQ(r_panel.m_aProperties[0].m_bMarked, 0);
    // The two properties differ in this mark, which shows that it is kept per line and not for the
    // whole list.
    EXPECT_EQ(r_panel.m_aProperties[1].m_bMarked, 1);
    EXPECT_EQ(r_panel.m_nPropertyListsFinished, 1);

    // Unidentified: flag D is not read and keeps the item's value, no property count and no lines;
    // the open item panel is reused.
    l_pItem->m_bUsable = 1;
    EXPECT_EQ(Handle(Written("item_unidentified")), 1);
    // Comparing addresses proves the reuse and keeps r_panel valid for the checks that follow.
    EXPECT_EQ(ItemPanel(), &r_panel);
    EXPECT_EQ(l_pItem->m_bIdentified, 0);
    EXPECT_EQ(l_pItem->m_bUsable, 1);
    EXPECT_EQ(r_panel.m_nPropertyCount, 0);
    EXPECT_EQ(r_panel.m_bValueAShown, 0);
    // The two lines are still those of the first message: the count drops to 0, but the stored
    // list is neither emptied nor finished a second time.
    EXPECT_EQ(r_panel.m_aProperties.size(), 2u);
    EXPECT_EQ(r_panel.m_nPropertyListsFinished, 1);

    // The weight in tenths, also at the ends of its range.
    for (const auto& [l_nTenths, l_pShown] : {std::pair<int32_t, const char*>{-25, "-2.5"}, {INT32_MAX, "214748364.7"},
                                             {INT32_MIN, "-214748364.8"}}) {
        // INT32_MIN is the hard case: its positive value does not fit into 32 bits, so the digits
        // cannot be had by simply negating an int32_t. The expected text still ends in ".8", the
        // last digit of 2147483648.
        r_panel.SetDetails(CTavString("Sharp."), 0, l_nTenths, 0, 0, 0, s_pWritten->viewer);
        EXPECT_STREQ(r_panel.m_sWeight.CStr(), l_pShown);
    }
}

TEST_F(ExamineTest, AnItemThatIsGoneClosesTheItemPanelAndAnswersZero)
{
    // No item is registered in this test, so what the panel shows comes from the message alone.
    EXPECT_EQ(Handle(Written("item")), 1);
    ASSERT_NE(ItemPanel(), nullptr);
    EXPECT_EQ(Handle(Written("item_gone")), 0);
    // The panel object outlives its closing; the next item message opens an item panel again.
    ASSERT_NE(Panel(), nullptr);
    EXPECT_FALSE(Panel()->IsOpen());
    // An unknown item still shows what the message says.
    EXPECT_EQ(Handle(Written("item")), 1);
    EXPECT_TRUE(ItemPanel()->IsOpen());
    EXPECT_STREQ(ItemPanel()->m_sName.CStr(), "Sharp.");
}

TEST_F(ExamineTest, ACreatureHeaderComesFromTheServerOrFromTheClient)
{
    // The creature is not registered with the client here, so the name, portrait and rating have
    // to come from the message.
    EXPECT_EQ(Handle(Written("creature")), 1);
    ASSERT_NE(Panel(), nullptr);
    CPanelExamine& r_panel = *Panel();
    EXPECT_STREQ(r_panel.m_pLayout, "EXAMINE_BASIC");
    EXPECT_EQ(r_panel.m_oidObject, s_pWritten->creature);
    EXPECT_EQ(r_panel.m_bHeaderShown, 1);
    EXPECT_STREQ(r_panel.m_sHeaderName.CStr(), "Ada Stone");
    // The header's portrait is row 12 of the table, "el_f_02_", with "po_" before it and "m" after
    // it.
    EXPECT_STREQ(r_panel.m_cHeaderPortrait.GetResRefStr().CStr(), "po_el_f_02_m");
    EXPECT_EQ(r_panel.m_fChallengeRating, V::kChallengeRating);
    EXPECT_STREQ(r_panel.m_sDescription.CStr(), "A smith.");
    EXPECT_TRUE(r_panel.m_aEffectIcons.empty());

    // A game master sees the effect icons and the two numbers, appended to the description.
    EXPECT_EQ(Handle(Written("creature_gm")), 1);
    EXPECT_EQ(Panel(), &r_panel);
    // The two numbers follow the description after an empty line, each on a line of its own.
    EXPECT_STREQ(r_panel.m_sDescription.CStr(), "A smith.\n\nExperience: 900\nGold: 77");
    ASSERT_EQ(r_panel.m_aEffectIcons.size(), 1u);
    // Both the image and the text come from row 9 of the effect icon table; its reference 103 is
    // "Blessed".
    EXPECT_STREQ(r_panel.m_aEffectIcons[0].m_cImage.GetResRefStr().CStr(), "ief_bless");
    EXPECT_STREQ(r_panel.m_aEffectIcons[0].m_sText.CStr(), "Blessed");
    EXPECT_STREQ(r_panel.m_sReactionText.CStr(), "Friendly");

    // Without the header flag the client's own creature data makes the header.
    CQDCCreature* l_pGoblin = Add(new CQDCCreature(0x80000031u));
    l_pGoblin->m_pStats->m_sFirstName = "Grub";
    l_pGoblin->m_cPortrait = "po_gob";
    // The message carries no health state for this creature, so the client works it out from 3 of
    // 10 hit points; the test expects state 3.
    l_pGoblin->m_pStats->m_nCurrentHitPoints = 3;
    l_pGoblin->m_pStats->m_nMaxHitPoints = 10;
    // The last flag is 0, so no header fields follow and the message ends there.
    EXPECT_EQ(Handle(ServerMessage(27, 3,
                                   [](CQDMessage& r_m) {
                                       r_m.WriteObjectId(0x80000031u);
                                       r_m.WriteBool(1);
                                       r_m.WriteString(CTavString("Small."));
                                       r_m.WriteBool(0);
                                   })),
              1);
    EXPECT_STREQ(r_panel.m_sHeaderName.CStr(), App().GetObjectName(0x80000031u).CStr());
    // The creature's own portrait is taken as it is, without the size letter that portraits from a
    // message get.
    EXPECT_STREQ(r_panel.m_cHeaderPortrait.GetResRefStr().CStr(), "po_gob");
    EXPECT_EQ(r_panel.m_nHealthState, 3);
    // The talk table of this test has no such entry, so the text does not come from there.
    EXPECT_STREQ(r_panel.m_sReactionText.CStr(), "Reaction: Unknown");
    EXPECT_STREQ(r_panel.m_sDescription.CStr(), "Small.");
}

// One way of sending a portrait and the name the panel should show. The field name becomes part of
// the test's name, so it must be unique and made of letters, digits or underscores. The field sent
// matters only for ids from 0xfffe on.
struct PortraitCase {
    const char* name;
    uint16_t id;
    const char* sent;
    const char* shown;
};

// The test library finds this overload by the argument's type and prints the case by name; without
// it a failure would show the struct as raw bytes.
void PrintTo(const PortraitCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

// A suite of its own with the client of ExamineTest, built afresh for each case.
class ExaminePortraitTest : public ExamineTest, public ::testing::WithParamInterface<PortraitCase> {};

TEST_P(ExaminePortraitTest, ThePortraitNameEndsInTheMediumSizeLetter)
{
    const PortraitCase& r_case = GetParam();
    EXPECT_EQ(Handle(ServerMessage(27, 3,
                                   [&](CQDMessage& r_m) {
                                       r_m.WriteObjectId(0x80000031u);
                                       r_m.WriteBool(1);
                                       r_m.WriteString(CTavString("x"));
                                       r_m.WriteBool(1);
                                       r_m.WriteBool(0);
                                       r_m.WriteString(CTavString("Ada"));
                                       r_m.WriteWord(r_case.id);
                                       // A resource name follows only for the ids 0xfffe and
                                       // 0xffff; a lower id is a row of the portrait table.
                                       // Writing the name for a row as well would shift the fields
                                       // after it.
                                       if (r_case.id >= 0xfffe) {
                                           r_m.WriteResRef(CResRef(r_case.sent));
                                       }
                                       // Health state 1 leads through row 1 of the damage table to
                                       // "Wounded". The 7 after it matches none of the reactions
                                       // with a text, hence the expected "Reaction: Unknown".
                                       r_m.WriteByte(1);
                                       r_m.WriteByte(7);
                                       r_m.WriteBool(0);
                                       r_m.WriteBool(0);
                                       r_m.WriteBool(0);
                                   })),
              1);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_STREQ(Panel()->m_cHeaderPortrait.GetResRefStr().CStr(), r_case.shown);
    // The space after the name belongs to the expected text; the comparison is exact.
    EXPECT_STREQ(Panel()->m_sHeaderName.CStr(), "Ada ");
    EXPECT_STREQ(Panel()->m_sHealthText.CStr(), "Wounded");
    EXPECT_STREQ(Panel()->m_sReactionText.CStr(), "Reaction: Unknown");
    EXPECT_EQ(Panel()->m_fChallengeRating, CPanelExamine::kNoChallengeRating);
}

// For a portrait that is not found, the id picks the replacement: 0xfffe falls back to the
// "hu_f_99_" portrait, 0xffff to "hu_m_99_". "po_own" is found, because the constructor wrote its
// medium-size file, and is shown under its own name.
INSTANTIATE_TEST_SUITE_P(Cases, ExaminePortraitTest,
                         ::testing::Values(PortraitCase{"TableRow", 0, "", "po_hu_m_01_m"},
                                           PortraitCase{"NamedAndPresent", 0xfffe, "po_own", "po_ownm"},
                                           PortraitCase{"FemaleMissing", 0xfffe, "po_lost", "po_hu_f_99_m"},
                                           PortraitCase{"MaleMissing", 0xffff, "po_lost", "po_hu_m_99_m"}),
                         [](const ::testing::TestParamInfo<PortraitCase>& a_info) { return a_info.param.name; });

TEST_F(ExamineTest, PlaceablesAndDoorsShowTheirNameAndDescriptionInTheGeneralPanel)
{
    CQDCPlaceable* l_pChest = Add(new CQDCPlaceable(s_pWritten->placeable));
    l_pChest->SetName("Chest");
    l_pChest->m_cPortrait = "po_chest";
    CQDCDoor* l_pDoor = Add(new CQDCDoor(s_pWritten->door));
    l_pDoor->m_sName = "Gate";

    // An open item panel gives way to the general one, closing as a covered panel does.
    EXPECT_EQ(Handle(Written("item")), 1);
    CPanelExamine* l_pItemPanel = Panel();
    // Starts at -1 so that the expected result 0 cannot be mistaken for a callback that never ran.
    int l_nClosed = -1;
    // The lambda captures nothing, so it can serve as a plain callback; the address of l_nClosed
    // travels through the pointer argument instead.
    const auto l_done = [](CPanel*, uint32_t a_nResult, void* a_pOut) { *static_cast<int*>(a_pOut) = a_nResult; };
    l_pItemPanel->SetDoneCallback(l_done, &l_nClosed);
    EXPECT_EQ(Handle(Written("placeable")), 1);
    EXPECT_EQ(l_nClosed, 0);
    ASSERT_NE(Panel(), nullptr);
    ASSERT_NE(Panel()->AsExaminePanel(), nullptr);
    EXPECT_STREQ(Panel()->m_sTitle.CStr(), "Chest");
    EXPECT_STREQ(Panel()->m_cPortrait.GetResRefStr().CStr(), "po_chest");
    EXPECT_STREQ(Panel()->m_sDescription.CStr(), "Old chest.");

    CPanelExamine* l_pGeneral = Panel();
    EXPECT_EQ(Handle(Written("door")), 1);
    // The door takes over the panel the placeable opened, in contrast to the item panel, which had
    // to give way.
    EXPECT_EQ(Panel(), l_pGeneral);
    EXPECT_EQ(Panel()->m_nMode, CPanelExamine::kModeDoor);
    EXPECT_STREQ(Panel()->m_sTitle.CStr(), "Gate");
    EXPECT_STREQ(Panel()->m_sDescription.CStr(), "Barred.");

    // A talk-table description that comes out empty says there is nothing special; an empty text
    // sent in full stays empty.
    const auto l_described = [&](int32_t a_bPlain) {
        // Builds the same message in two forms. With a_bPlain 0 two flags and a string reference
        // follow; otherwise the text itself does. The inner lambda copies a_bPlain, so it does not
        // depend on the outer call's parameter.
        return ServerMessage(27, 4, [=](CQDMessage& r_m) {
            r_m.WriteObjectId(s_pWritten->placeable);
            r_m.WriteBool(a_bPlain);
            if (a_bPlain == 0) {
                r_m.WriteBool(1);
                r_m.WriteBool(0);
                r_m.WriteDword(kEmptyStrRef);
            } else {
                r_m.WriteString(CTavString());
            }
        });
    };
    EXPECT_EQ(Handle(l_described(0)), 1);
    // Reference 100 has an empty text, so the panel falls back to text 6792.
    EXPECT_STREQ(Panel()->m_sDescription.CStr(), "Nothing special.");
    EXPECT_EQ(Handle(l_described(1)), 1);
    EXPECT_STREQ(Panel()->m_sDescription.CStr(), "");
}

// One trap message and the description it should give. An empty trapName means that no name is
// sent, and for a trap that is not known the description is not compared.
struct TrapCase {
    const char* name;
    int32_t known;
    const char* trapName;
    uint8_t difficulty;
    const char* description;
};

void PrintTo(const TrapCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class ExamineTrapTest : public ExamineTest, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(ExamineTrapTest, TheDifficultySentenceFollowsTheDifficulty)
{
    const TrapCase& r_case = GetParam();
    const int l_nResult = Handle(ServerMessage(27, 5, [&](CQDMessage& r_m) {
        r_m.WriteObjectId(0x80000040u);
        r_m.WriteBool(r_case.known);
        // The flag tells the reader whether a name follows, so it and the string below must be
        // written under the same condition.
        r_m.WriteBool(r_case.trapName[0] != 0 ? 1 : 0);
        if (r_case.trapName[0] != 0) {
            r_m.WriteString(CTavString(r_case.trapName));
        }
        r_m.WriteByte(V::kTrapType);
        r_m.WriteByte(r_case.difficulty);
    }));
    if (r_case.known == 0) {
        // Read whole, but nothing opens.
        EXPECT_EQ(l_nResult, 0);
        EXPECT_EQ(Panel(), nullptr);
        return;
    }
    EXPECT_EQ(l_nResult, 1);
    ASSERT_NE(Panel(), nullptr);
    // The title is text 101 from the trap's table row, even when the message sends "Spikes"; the
    // sent name appears in the description.
    EXPECT_STREQ(Panel()->m_sTitle.CStr(), "Spike Trap");
    EXPECT_STREQ(Panel()->m_sDescription.CStr(), r_case.description);
    EXPECT_EQ(Panel()->m_nMode, CPanelExamine::kModeModel);
}

// The description is the sentence, an empty line, then the sent name or text 67643. Difficulty 3
// gives 53141, "very hard". Difficulty 5 lies past the five words, so the whole sentence is
// dropped, but the empty line before "Spikes" stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExamineTrapTest,
    ::testing::Values(TrapCase{"Easy", 1, "", 0, "Disarming looks easy.\n\nAn unnamed trap."},
                      TrapCase{"Fair", 1, "Spikes", 1, "Disarming looks fair.\n\nSpikes"},
                      TrapCase{"Hard", 1, "", 2, "Disarming looks hard.\n\nAn unnamed trap."},
                      TrapCase{"VeryHard", 1, "", 3, "Disarming looks very hard.\n\nAn unnamed trap."},
                      TrapCase{"Impossible", 1, "", 4, "Disarming looks impossible.\n\nAn unnamed trap."},
                      TrapCase{"BeyondTheWords", 1, "Spikes", 5, "\n\nSpikes"},
                      TrapCase{"NotKnown", 0, "Spikes", 1, ""}),
    [](const ::testing::TestParamInfo<TrapCase>& a_info) { return a_info.param.name; });

TEST_F(ExamineTest, ATrapFromTheServerGivesTheTrappedPlaceableItsIconOnce)
{
    CQDCPlaceable* l_pChest = Add(new CQDCPlaceable(s_pWritten->placeable));
    // The model has to exist before its name can be set through GetAnimBase; the panel is then
    // expected to show the same model.
    l_pChest->m_pModel = std::make_unique<CQDCAnimBase>();
    l_pChest->GetAnimBase()->m_cModel = "plc_chest";
    EXPECT_EQ(Handle(Written("trap")), 1);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_STREQ(Panel()->m_sDescription.CStr(), "Disarming looks hard.\n\nAn unnamed trap.");
    EXPECT_STREQ(Panel()->m_cModel.GetResRefStr().CStr(), "plc_chest");
    EXPECT_EQ(Panel()->m_oidObject, s_pWritten->placeable);
    EXPECT_STREQ(l_pChest->m_cTrapIcon.GetResRefStr().CStr(), "it_trap_spike");
    // Kept to compare after the second message: the same pointer then means that the icon was not
    // made anew.
    const CGuiIcon* l_pIcon = l_pChest->GetTrapIcon();
    EXPECT_NE(l_pIcon, nullptr) << "the placeable makes its own icon of the trap";
    // An icon it has already stays.
    l_pChest->m_cTrapIcon = "it_trap_own";
    EXPECT_EQ(Handle(Written("trap")), 1);
    // The second message names the same trap type, so "it_trap_spike" here would mean the icon had
    // been overwritten.
    EXPECT_STREQ(l_pChest->m_cTrapIcon.GetResRefStr().CStr(), "it_trap_own");
    EXPECT_EQ(l_pChest->GetTrapIcon(), l_pIcon);
}

TEST_F(ExamineTest, AShortPopupKeepsWhatWasShownAndAnswersZero)
{
    // The item's name arrives, then the message ends: the panel stays open with what it got.
    const auto l_item = ServerMessage(27, 2, [](CQDMessage& r_m) {
        r_m.WriteObjectId(0x80000070u);
        r_m.WriteObjectId(kNone);
        r_m.WriteBool(0);
        r_m.WriteBool(1);
        r_m.WriteString(CTavString("Cut"));
    });
    // The false turns off the log check, since running out of data is expected here.
    EXPECT_EQ(Handle(l_item, false), 0);
    ASSERT_NE(ItemPanel(), nullptr);
    EXPECT_TRUE(ItemPanel()->IsOpen());
    // The id was stored before the reader ran out, so the panel already belongs to the new item.
    EXPECT_EQ(ItemPanel()->m_oidItem, 0x80000070u);
    // A creature header cut after its name shows no header.
    const auto l_creature = ServerMessage(27, 3, [](CQDMessage& r_m) {
        r_m.WriteObjectId(0x80000071u);
        r_m.WriteBool(1);
        r_m.WriteString(CTavString("Tall."));
        r_m.WriteBool(1);
        r_m.WriteBool(0);
        r_m.WriteString(CTavString("Ada"));
    });
    EXPECT_EQ(Handle(l_creature, false), 0);
    ASSERT_NE(Panel()->AsExaminePanel(), nullptr);
    EXPECT_EQ(Panel()->m_oidObject, 0x80000071u);
    // The object id is set, but the header counts as shown only when it has arrived whole; half a
    // header would mix old and new fields.
    EXPECT_EQ(Panel()->m_bHeaderShown, 0);
}

// ---- Cheat models and object removal ----

TEST_F(ExamineTest, TheCheatPonyTogglesAndTheStrikeLeavesBlood)
{
    CQDCCreature* l_pCreature = Add(new CQDCCreature(s_pWritten->creature));
    l_pCreature->SetPosition(Vector{1.0f, 2.0f, 3.0f});
    l_pCreature->SetOrientation(Vector{0.0f, 1.0f, 0.0f});
    // The pony hangs in the creature's model.
    l_pCreature->m_pModel = std::make_unique<CQDCAnimBase>();
    EXPECT_EQ(Handle(Written("pony")), 1);
    // The same message switches the pony on, off and on again. The flag sits in the creature's
    // model, while the extra model and its sound hang on the creature.
    EXPECT_EQ(l_pCreature->GetAnimBase()->m_bExtraModelOn, 1);
    ASSERT_NE(l_pCreature->m_pExtraModel, nullptr);
    EXPECT_STREQ(l_pCreature->m_pExtraModel->m_sClass.CStr(), "pony");
    EXPECT_STREQ(l_pCreature->m_pExtraModel->m_sParentPart.CStr(), "rhand");
    EXPECT_NE(l_pCreature->m_pExtraSound, nullptr);
    EXPECT_EQ(Handle(Written("pony")), 1);
    EXPECT_EQ(l_pCreature->GetAnimBase()->m_bExtraModelOn, 0);
    EXPECT_EQ(l_pCreature->m_pExtraModel, nullptr);
    EXPECT_EQ(Handle(Written("pony")), 1);
    EXPECT_NE(l_pCreature->m_pExtraModel, nullptr);

    EXPECT_EQ(Handle(Written("strike")), 1);
    ASSERT_NE(l_pCreature->m_pBloodModel, nullptr);
    const CQDCAttachedModel& r_blood = *l_pCreature->m_pBloodModel;
    EXPECT_STREQ(r_blood.m_sClass.CStr(), "blood");
    // An eighth of a full turn, minus pi / 4, in radians.
    EXPECT_FLOAT_EQ(r_blood.m_fRootTurn, -0.7853982f);
    // The creature stands at height 3.0, so the blood sits 0.4 above its position.
    EXPECT_FLOAT_EQ(r_blood.m_vPosition.z, 3.4f);
    // The blood faces against the creature, whose own orientation has y = 1.
    EXPECT_EQ(r_blood.m_vOrientation.y, -1.0f);
    EXPECT_STREQ(r_blood.m_sAnimation.CStr(), "impact");
    EXPECT_EQ(r_blood.m_fAnimationSpeed, 1.0f);

    // Without the blood model the strike fails; a creature the client does not know is handled.
    m_pResMan->RemoveResourceDirectory("OVERRIDE:");
    EXPECT_EQ(Handle(Written("strike")), 0);
    // The failed strike also drops the blood model of the earlier one, so r_blood must not be read
    // after this point.
    EXPECT_EQ(l_pCreature->m_pBloodModel, nullptr);
    // From here on the client no longer finds the creature, and both messages are still answered
    // with 1.
    delete l_pCreature;
    EXPECT_EQ(Handle(Written("strike")), 1);
    EXPECT_EQ(Handle(Written("pony")), 1);
}

TEST_F(ExamineTest, ARemovedItemLeavesTheGridsTheBoxesTheQuickBarAndTheClient)
{
    // Being constexpr, the id can be used in the message's lambda without a capture.
    constexpr uint32_t kItem = 0x80000050u;
    CQDCItem* l_pItem = Add(new CQDCItem(kItem, 1));
    // The item carries the places it lies in, and they must agree with the AddItemAt calls below:
    // column 2, row 1 for the own boxes and the container grid, column 4, row 3 for the second
    // panel's boxes, and slot 0x10 for the equipment.
    l_pItem->m_nGridColumn = 2;
    l_pItem->m_nGridRow = 1;
    l_pItem->m_nRequestedColumn = 4;
    l_pItem->m_nRequestedRow = 3;
    l_pItem->m_nEquipmentSlot = 0x10;
    m_gui.m_pQuickBar = new CPanelQuickBar();
    CGuiQuickBarSlot& r_entry = m_gui.m_pQuickBar->m_aSlots[4];
    r_entry.m_nKind = CGuiQuickBarSlot::KIND_ITEM;
    r_entry.m_oidItem = kItem;
    CPanelInventory& r_own = *App().GetInventoryPanel();
    CPanelInventory& r_other = *App().GetOtherInventoryPanel();
    r_own.GetOwnBoxes().AddItemAt(kItem, 2, 1, 0);
    r_other.GetOwnBoxes().AddItemAt(kItem, 4, 3, 0);
    r_other.GetContainerGrid().AddItemAt(kItem, 2, 1, 0);
    r_other.GetEquipmentBox(0x10)->SetItem(kItem, 0);
    // The first panel's equipment box holds the item too, so that the checks below can tell the
    // two panels apart.
    r_own.GetEquipmentBox(0x10)->SetItem(kItem, 0);
    // Built once and sent twice; the second sending checks the answer for an item that has gone.
    const auto l_removed = ServerMessage(5, 7, [](CQDMessage& r_m) { r_m.WriteObjectId(kItem); });

    EXPECT_EQ(Handle(l_removed), 1);
    EXPECT_EQ(r_own.GetOwnBoxes().GetItemAt(2, 1), kNone);
    EXPECT_EQ(r_other.GetOwnBoxes().GetItemAt(4, 3), kNone);
    EXPECT_EQ(r_other.GetContainerGrid().GetItemAt(2, 1), kNone);
    EXPECT_EQ(r_other.GetEquipmentBox(0x10)->GetItem(), kNone);
    // Only the second panel's box lets go of it.
    EXPECT_EQ(r_own.GetEquipmentBox(0x10)->GetItem(), kItem);
    // The slot is emptied in both respects, its kind as well as its item id.
    EXPECT_EQ(r_entry.m_nKind, 0) << "the quick bar lets go of it";
    EXPECT_EQ(r_entry.m_oidItem, CGuiQuickBarSlot::kNoObject);
    EXPECT_EQ(App().GetClientItem(kItem), nullptr);
    // Gone: a second removal finds nothing.
    EXPECT_EQ(Handle(l_removed), 0);
}

TEST_F(ExamineTest, AnUnpickablePlaceableLeavesThePickObjectsAndComesBack)
{
    CQDCPlaceable* l_pChest = Add(new CQDCPlaceable(0x80000060u));
    // A reference to the app's own list, so later checks see each change without fetching it
    // again.
    std::vector<uint32_t>& r_picks = App().GetInternal()->m_aPickList;
    App().AddPickObject(0x80000060u);
    const auto l_message = [](int32_t a_bUnpickable) {
        return ServerMessage(5, 8, [=](CQDMessage& r_m) {
            r_m.WriteObjectId(0x80000060u);
            r_m.WriteBool(a_bUnpickable);
        });
    };
    EXPECT_EQ(Handle(l_message(1)), 1);
    EXPECT_EQ(l_pChest->m_bUnpickable, 1);
    EXPECT_TRUE(r_picks.empty());
    EXPECT_EQ(Handle(l_message(0)), 1);
    EXPECT_EQ(l_pChest->m_bUnpickable, 0);
    // The id is back exactly once; a second entry would make the vectors differ.
    EXPECT_EQ(r_picks, std::vector<uint32_t>{0x80000060u});
    delete l_pChest;
    EXPECT_EQ(Handle(l_message(1)), 0);
    // Neither deleting the placeable nor the message answered with 0 changes the pick list, so its
    // id is still there.
    EXPECT_EQ(r_picks, std::vector<uint32_t>{0x80000060u});
}

}  // namespace examine_test
}  // namespace qdv::test
