// The feedback table: which ids show a chat line, the texts and tokens of its rows, the colours
// around them, the sounds some rows play and the quiet rule of the AI-overflow report.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcplaceable.h"
#include "client/qdcplayer.h"
#include "clientfixture.h"
#include "clientgui/guisound.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "platform/crtrand.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace {

// Number of entries in the fixture's talk table. It must stay above every reference the checked
// rows read; the highest one expected below is 83606.
constexpr uint32_t kTalkEntries = 110725;
// A colour token is "<c", one raw byte each for red, green and blue, and ">". The lowest byte used
// is 1, because a zero would end the text where it is passed on as a C string.
const std::string kYellow = "<c\xff\xff\x01>";
const std::string kOrange = "<c\xff\x66\x01>";
const std::string kPurple = "<c\xcc\x77\xff>";
const std::string kRed = "<c\xff\x01\x01>";

// Texts for the entries whose wording or tokens the tests look at. The other entries read "#" and
// their own number, so an expected "#8349" tells which reference a row used. Entry 10426 is empty
// on purpose: it is the text of id 12.
std::map<uint32_t, std::string> FixtureTexts()
{
    return {
        {8288, "plain <CUSTOM0>"},
        {8289, "you have <CUSTOM0>"},
        {6455, "<CUSTOM0> is here"},
        {8301, "<CUSTOM0>/<CUSTOM1>"},
        {52961, "<CUSTOM0> hits for <CUSTOM1> <CUSTOM2>"},
        {52971, "<CUSTOM0> casts <CUSTOM1>"},
        {61922, "[<CUSTOM0>]"},
        {61921, "<CUSTOM0>:<CUSTOM1>"},
        {63417, "<CUSTOM0>"},
        {63419, "<CUSTOM0>"},
        {63389, "<CUSTOM0>|<CUSTOM1>"},
        {53307, "learned <CUSTOM0>"},
        {6395, "Journal:"},
        {10422, "<CUSTOM0> got <CUSTOM1>"},
        {7001, "spell seven"},
        {10426, ""},
        {61923, "class <CUSTOM0>"},
        {61937, "<CUSTOM0> <CUSTOM1>"},
        {53235, "I am <CUSTOM0>"},
    };
}

const std::string& FixtureTalkTable()
{
    // Built once and kept for the whole process, since each test of the fixture writes the same
    // 110725 entries to its own install.
    static const std::string s_bytes = BuildNumberedTalkTable(kTalkEntries, FixtureTexts());
    return s_bytes;
}

// Fixture with a started-up HUD, a module and a talk table of known texts. Show sends one feedback
// id through AddFeedbackMessage and returns the chat lines it produced, while sounds and log lines
// are read back separately.
class FeedbackTest : public ClientTest {
public:
    void SetUp() override
    {
        ClientTest::SetUp();
        // The aliases are loaded before the table is opened, because "HD0:" in its name is one of
        // them.
        m_pBase->LoadAliases("qdv.ini");
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", FixtureTalkTable()));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        // Both globals point at the one table that m_pTalk owns, so TearDown clears both before it
        // releases the table.
        g_pTlkTable = m_pTalk.get();
        GameTalkTable = m_pTalk.get();
        Internal().m_pGuiInGame = &m_gui;
        // Feedback that arrives before the HUD is built is dropped, so without this step Show
        // would return nothing for any id.
        m_gui.Build();
        Internal().m_pModule = &m_module;
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        ClearGuiSoundRequests();
    }
    void TearDown() override
    {
        // The app's pointers to the fixture's GUI and module are cleared first, so the base
        // class's TearDown cannot reach those members through them.
        Internal().m_pGuiInGame = nullptr;
        Internal().m_pModule = nullptr;
        GameTalkTable = nullptr;
        g_pTlkTable = nullptr;
        m_pTalk.reset();
        ClearGuiSoundRequests();
        ClientTest::TearDown();
    }

    // The lines the call added to the chat window.
    std::vector<std::string> Show(uint32_t a_nId, CQDFeedbackMessage* a_pParameters = nullptr,
                                  const std::string& a_sColor = "")
    {
        // Clearing the window first makes the result the lines of this call alone. Without a
        // record the tokens stay in the text as they are; without a colour the line comes out
        // yellow.
        m_gui.GetChatWindow().Clear();
        App().AddFeedbackMessage(a_nId, a_pParameters, CTavString(a_sColor.c_str()));
        return Lines();
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> l_lines;
        for (const CGuiChatLine& r_line : m_gui.GetChatWindow().GetLines()) {
            // EXPECT is used because an ASSERT cannot return from a function that has a result.
            EXPECT_EQ(r_line.m_nType, 0x80u);
            l_lines.push_back(r_line.m_sText.CStr());
        }
        return l_lines;
    }
    std::string Log()
    {
        // Flushed before reading, so that lines still held in the log's buffer are in the file.
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    std::unique_ptr<CTlkTable> m_pTalk;
    CQDGuiInGame m_gui;
    CQDCModule m_module;
};

// Builds a feedback record whose values fill the slots from 0 upwards. A value for slot 1
// therefore needs a filler before it, as in {"", "goblin"}. The record is allocated here and
// passed on to AddFeedbackMessage; the tests neither delete it nor use it twice.
CQDFeedbackMessage* Record(std::vector<int32_t> a_integers, std::vector<uint32_t> a_objects = {},
                           std::vector<std::string> a_strings = {})
{
    auto* l_pRecord = new CQDFeedbackMessage;
    for (size_t i = 0; i < a_integers.size(); ++i) {
        l_pRecord->SetInteger(static_cast<int32_t>(i), a_integers[i]);
    }
    for (size_t i = 0; i < a_objects.size(); ++i) {
        l_pRecord->SetObjectID(static_cast<int32_t>(i), a_objects[i]);
    }
    for (size_t i = 0; i < a_strings.size(); ++i) {
        l_pRecord->SetString(static_cast<int32_t>(i), CTavString(a_strings[i].c_str()));
    }
    return l_pRecord;
}

TEST_F(FeedbackTest, EveryIdShowsOneYellowLineExceptTheSilentRows)
{
    // Floating texts alone, rows about the player's own creature (there is none), id 95, and the
    // rows whose text is a string the record does not carry.
    std::set<uint32_t> l_silent = {95, 110, 112, 113, 114, 115, 116, 94, 204};
    for (uint32_t l_nId : {83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 166, 167, 168, 169, 227, 228, 229, 230, 231, 232,
                           237, 238, 252, 253}) {
        l_silent.insert(l_nId);
    }
    // The text of id 12 is empty in the fixture: an empty text adds no line.
    l_silent.insert(12);
    // The table ends at 260, so the run goes two ids further: 261 and 262 must show nothing, just
    // like the silent rows.
    for (uint32_t l_nId = 0; l_nId <= 262; ++l_nId) {
        const std::vector<std::string> l_lines = Show(l_nId);
        if (l_nId > 260 || l_silent.count(l_nId) != 0) {
            EXPECT_TRUE(l_lines.empty()) << "id " << l_nId;
            continue;
        }
        ASSERT_EQ(l_lines.size(), 1u) << "id " << l_nId;
        // rfind with position 0 finds the colour at the very start or not at all. Together with
        // the next two checks this asks for colour, some text, and "</c>".
        EXPECT_EQ(l_lines[0].rfind(kYellow, 0), 0u) << "id " << l_nId;
        EXPECT_GT(l_lines[0].size(), kYellow.size() + 4) << "id " << l_nId;
        EXPECT_EQ(l_lines[0].substr(l_lines[0].size() - 4), "</c>") << "id " << l_nId;
    }
    // Ids 0 to 262 make 263 entries: an id is remembered even when it is silent or lies past the
    // table.
    EXPECT_EQ(Internal().m_aFeedbackShown.size(), 263u);
    // A long game keeps only the latest ids.
    for (uint32_t l_nId = 0; l_nId < CQDClientAppInternal::kRecentFeedback; ++l_nId) {
        Show(95);
    }
    // After as many further ids as the list may hold, the size stops at that limit and the oldest
    // entry is already a 95, so the ids of the first loop have been pushed out.
    EXPECT_EQ(Internal().m_aFeedbackShown.size(), CQDClientAppInternal::kRecentFeedback);
    EXPECT_EQ(Internal().m_aFeedbackShown.front(), 95);
}

TEST_F(FeedbackTest, LinesBeforeTheHudIsReadyAreDropped)
{
    // The id is the same before and after the rebuild, so the difference comes from the HUD alone.
    // The dropped line is not shown later either, since the second call gives exactly one.
    m_gui.Teardown();
    EXPECT_TRUE(Show(0).empty());
    m_gui.Build();
    EXPECT_EQ(Show(0).size(), 1u);
}

// One row and the lines it must show. The parameters are a function, not a record, so that the
// record is made when the test runs; a null function means that no record is passed.
struct FeedbackCase {
    const char* name;
    uint32_t id;
    std::function<CQDFeedbackMessage*()> parameters;
    std::string color;
    // The lines shown; none for an empty list.
    std::vector<std::string> lines;
};

void PrintTo(const FeedbackCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class FeedbackRows : public FeedbackTest, public ::testing::WithParamInterface<FeedbackCase> {};

// Runs each case through Show and compares the complete lines, colour tokens and closing tags
// included.
TEST_P(FeedbackRows, ShowTheirLine)
{
    const FeedbackCase& l_case = GetParam();
    // Expected texts with "#8349" come from objects that cannot be found: it stands in for the
    // name, and the row is still shown.
    EXPECT_EQ(Show(l_case.id, l_case.parameters ? l_case.parameters() : nullptr, l_case.color), l_case.lines);
}

// Damage types in row 62: 24 is 16 and 8 together, yet a single type is shown, "#5593" in purple,
// with a third "</c>" to close that colour. 15 is 1, 2, 4 and 8 and shows "#5594" without a colour
// of its own. 0 and 4096 leave nothing after the amount. In the overflow rows, object ids are
// printed as eight hex digits, so 0xABC becomes 00000abc.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeedbackRows,
    ::testing::Values(
        // Only the low 16 bits name the row.
        FeedbackCase{"HighBitsIgnored", 0x10000, nullptr, "", {kYellow + "plain <CUSTOM0></c>"}},
        FeedbackCase{"MaskedNinetyFiveSilent", 0x10000 + 95, [] { return Record({1}); }, "", {}},
        FeedbackCase{"AboveTheTableSilent", 261, [] { return Record({1}); }, "", {}},
        FeedbackCase{"CallersColour", 1, [] { return Record({42}); }, kRed, {kRed + "you have 42</c>"}},
        FeedbackCase{"UnknownObjectName", 31, [] { return Record({}, {0x80000001}); }, "", {kYellow + "#8349 is here</c>"}},
        FeedbackCase{"ObjectAndString", 4, [] { return Record({}, {7}, {"a sword"}); }, "",
                     {kYellow + "#8349 got a sword</c>"}},
        FeedbackCase{"FortyNineOne", 49, [] { return Record({1}); }, "", {kYellow + "1/#83605</c>"}},
        FeedbackCase{"FortyNineTwo", 49, [] { return Record({2}); }, "", {kYellow + "2/#83606</c>"}},
        // The coloured rows close their own colour and the caller's: two "</c>".
        FeedbackCase{"DamagePurpleFirst", 62, [] { return Record({5, 24}, {1}); }, kOrange,
                     {kOrange + kOrange + "#8349 hits for 5 " + kPurple + "#5593</c></c></c>"}},
        FeedbackCase{"DamageGroupUncoloured", 62, [] { return Record({5, 7 | 8}, {1}); }, kOrange,
                     {kOrange + kOrange + "#8349 hits for 5 #5594</c></c>"}},
        FeedbackCase{"DamageNoType", 62, [] { return Record({5, 0}, {1}); }, kOrange,
                     {kOrange + kOrange + "#8349 hits for 5 </c></c>"}},
        FeedbackCase{"DamageUnlistedBitsOnly", 62, [] { return Record({5, 4096}, {1}); }, "",
                     {kYellow + kOrange + "#8349 hits for 5 </c></c>"}},
        FeedbackCase{"AlignmentNeutral", 109, [] { return Record({1, 1}); }, "", {kYellow + "[#116]</c>"}},
        FeedbackCase{"AlignmentPair", 109, [] { return Record({2, 4}); }, "", {kYellow + "[#268 #265]</c>"}},
        FeedbackCase{"AlignmentUnlisted", 109, [] { return Record({9, 9}); }, "", {kYellow + "[ ]</c>"}},
        FeedbackCase{"AlignmentWord", 108, [] { return Record({5, 3}); }, "", {kYellow + "3:#266</c>"}},
        FeedbackCase{"CountFormat", 182, [] { return Record({7}); }, "", {kYellow + "#8263 7</c>"}},
        FeedbackCase{"JournalFormat", 184, [] { return Record({}, {}, {"Quest"}); }, "",
                     {kYellow + "Journal: Quest</c>"}},
        FeedbackCase{"StrRefFromInteger", 242, [] { return Record({7001}); }, "", {kYellow + "spell seven</c>"}},
        FeedbackCase{"TextFromString", 204, [] { return Record({}, {}, {"server says"}); }, "",
                     {kYellow + "server says</c>"}},
        FeedbackCase{"ObjectIdAndTag", 160, [] { return Record({7001}, {0xABC}, {"first", "tag"}); }, "",
                     {kYellow + "OID: 00000abc, Tag: tag, spell seven|first</c>"}},
        // The strings of the overflow reports stand in slot 1.
        FeedbackCase{"OverflowSlotOne", 161, [] { return Record({12, 10}, {0x80000010}, {"", "goblin"}); }, "",
                     {kYellow + "(12 > 10) OID: 80000010, Tag: goblin</c>"}},
        FeedbackCase{"UnknownSpellBounded", 68, [] { return Record({1 << 30}, {1}); }, "",
                     {kYellow + kPurple + "#8349 casts </c></c>"}}),
    [](const ::testing::TestParamInfo<FeedbackCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(FeedbackTest, KnownSpellNamesItsEntryAndLearningPlaysItsSound)
{
    CQDRules l_rules;
    l_rules.m_pSpellArray = std::make_unique<CQDSpellArray>();
    // Two spells make 1 the last valid number, and entry 1 takes its name from reference 7001,
    // "spell seven".
    l_rules.m_pSpellArray->m_nNumSpells = 2;
    l_rules.m_pSpellArray->m_pSpells = std::make_unique<CQDSpell[]>(2);
    l_rules.m_pSpellArray->m_pSpells[1].m_nName = 7001;
    // The global points at a local, so it must be null again before the test returns. Only EXPECT
    // checks stand in between, so a failure cannot skip the reset.
    g_pRules = &l_rules;
    EXPECT_EQ(Show(68, Record({1}, {1})), (std::vector<std::string>{kYellow + kPurple + "#8349 casts spell seven</c></c>"}));
    EXPECT_EQ(Show(222, Record({1})), (std::vector<std::string>{kYellow + "learned spell seven</c>"}));
    // Spell 2 equals the number of spells and is the first one past the array. The row is still
    // shown, with an empty name.
    EXPECT_EQ(Show(222, Record({2})), (std::vector<std::string>{kYellow + "learned </c>"}));
    g_pRules = nullptr;
    // Two requests for three rows shown: row 222 asks for its sound both times, even for the spell
    // that has no entry.
    ASSERT_EQ(GetGuiSoundRequests().size(), 2u);
    EXPECT_TRUE(GetGuiSoundRequests()[0].m_cName == "gui_learnspell");
}

TEST_F(FeedbackTest, SoundRowsAskForTheirGuiSound)
{
    struct SoundRow {
        uint32_t id;
        const char* sound;
        uint32_t delay;
    };
    // Id 12 has an empty text in the fixture and adds no chat line, but its sound is still
    // expected, with a delay of 107. The sound thus does not depend on a line being shown.
    for (const SoundRow& r_row : {SoundRow{76, "gui_cannotequip", 0}, SoundRow{172, "gui_cannotequip", 0},
                                  SoundRow{78, "gui_failspell", 0}, SoundRow{12, "gui_magbag_full", 107},
                                  SoundRow{212, "gui_magbag_full", 0}, SoundRow{82, "gui_trapsetoff", 0}}) {
        ClearGuiSoundRequests();
        Show(r_row.id);
        ASSERT_EQ(GetGuiSoundRequests().size(), 1u) << r_row.id;
        EXPECT_TRUE(GetGuiSoundRequests()[0].m_cName == r_row.sound) << r_row.id;
        EXPECT_EQ(GetGuiSoundRequests()[0].m_nDelay, r_row.delay) << r_row.id;
    }
    ClearGuiSoundRequests();
    // Counter-check: a row without a sound leaves the list empty.
    Show(0);
    EXPECT_TRUE(GetGuiSoundRequests().empty());
}

TEST_F(FeedbackTest, FloatingOnlyRowsStaySilentWithFloatingTextOff)
{
    CQDClientOptions l_options;
    l_options.m_bFloatingTextFeedback = 0;
    Internal().m_pOptions = &l_options;
    // A sample of the rows that float their text and have no chat half. Turning the option off
    // must not move their text into the chat.
    for (uint32_t l_nId : {83, 92, 166, 253}) {
        EXPECT_TRUE(Show(l_nId, Record({}, {1})).empty()) << l_nId;
    }
    // The chat half of a row that also floats over the player is still shown.
    EXPECT_EQ(Show(11), (std::vector<std::string>{kYellow + "#8302</c>"}));
    // The options are a local of this test, so the app must not keep the pointer.
    Internal().m_pOptions = nullptr;
}

TEST_F(FeedbackTest, AiOverflowReportOfTheQuietModuleGoesToTheLog)
{
    // A lambda, because each Show below needs a fresh record. String slot 0 is a filler, slot 1
    // holds the tag and slot 2 the script; the line shows the script first. The integers give 30 >
    // 20, action 4 and flags 0x1f, printed as 1f.
    auto l_report = [] { return Record({30, 20, 4, 0x1f}, {0x80000005}, {"", "orc", "on_hb"}); };
    const std::string l_sLine =
        kYellow + "(30 > 20) Scripts: (on_hb), Action: 4 [Flags: 1f], OID: 80000005, Tag: orc</c>";

    // Another module shows the report.
    m_module.SetName("Other Module");
    EXPECT_EQ(Show(163, l_report()), (std::vector<std::string>{l_sLine}));

    // From here on the module has the name to which the quiet rule applies; the same report was
    // shown under the other name.
    m_module.SetName("Quarrydeep Vigil - Marrowdeep");
    // The log's length is kept so that only what the next call adds is examined. A find result of
    // 0 means that the report is the first thing added, marked with "***".
    const size_t l_nLogStart = Log().size();
    EXPECT_TRUE(Show(163, l_report()).empty());
    EXPECT_EQ(Log().substr(l_nLogStart).find("*** (30 > 20) Scripts: (on_hb)"), 0u);
    // Asking for the key must not write it to the ini: "<missing>" shows that the file still lacks
    // it. A missing key and the value 0 both keep the report out of the chat, while 1 lets it
    // through.
    EXPECT_EQ(IniValue("qdvplayer.ini", "Game Options", "Enable AI Overflow Feedback"), "<missing>");

    ASSERT_TRUE(WriteIni("qdvplayer.ini", "[Game Options]\nEnable AI Overflow Feedback=0\n"));
    EXPECT_TRUE(Show(163, l_report()).empty());
    ASSERT_TRUE(WriteIni("qdvplayer.ini", "[Game Options]\nEnable AI Overflow Feedback=1\n"));
    EXPECT_EQ(Show(163, l_report()), (std::vector<std::string>{l_sLine}));

    // In the official campaign the key does not matter.
    ASSERT_TRUE(WriteIni("qdvplayer.ini", "[Game Options]\nEnable AI Overflow Feedback=0\n"));
    // The key was just set back to 0 and the module's name is unchanged, so the official flag
    // alone brings the line back.
    m_pManager->m_bOfficialModule = 1;
    EXPECT_EQ(Show(163, l_report()), (std::vector<std::string>{l_sLine}));
}

TEST_F(FeedbackTest, PartyNoticeClosesAnOpenInvitation)
{
    auto* l_pPanel = new CPanel;
    uint32_t l_nResult = 0;
    // The callback captures nothing; it reaches l_nResult through the context pointer given as the
    // second argument.
    l_pPanel->SetDoneCallback([](CPanel*, uint32_t a_nResult, void* a_pContext) {
        *static_cast<uint32_t*>(a_pContext) = a_nResult;
    }, &l_nResult);
    m_gui.m_pPartyInvitation = l_pPanel;
    // The panel has not been opened yet. The notice must show its line all the same and leave the
    // panel closed.
    EXPECT_EQ(Show(43, Record({}, {5})), (std::vector<std::string>{kYellow + "#6468</c>"}));
    EXPECT_FALSE(l_pPanel->IsOpen());
    l_pPanel->Open();
    Show(43, Record({}, {5}));
    EXPECT_FALSE(l_pPanel->IsOpen());
    // l_nResult started at 0, so this value shows that the callback ran and that the notice closed
    // the panel with 0xFFFFFFFF as its result.
    EXPECT_EQ(l_nResult, 0xFFFFFFFFu);
}

TEST_F(FeedbackTest, TimeStopIsToldInRed)
{
    // The lines come from SetPauseState itself, so they are read with Lines() rather than Show,
    // which would clear the window first. Setting the state gives the first line and lifting it
    // the second.
    Internal().SetPauseState(2, 1, nullptr);
    Internal().SetPauseState(2, 0, nullptr);
    EXPECT_EQ(Lines(), (std::vector<std::string>{kRed + "#66770</c>", kRed + "#66773</c>"}));
}

}  // namespace
}  // namespace qdv::test

namespace qdv::test {
namespace {

constexpr uint32_t kPlayer = 0x80000001;
constexpr uint32_t kGoblin = 0x80000002;

// Counts the draws and answers 0 each time.
class CountingRand : public qdv::CrtRandSource {
public:
    int Next() override
    {
        // The count lets a test tell whether a row rolled at all; the fixed answer makes the
        // outcome the same in every run.
        ++m_nDraws;
        return 0;
    }
    int m_nDraws = 0;
};

// The same with the player's creature and a goblin in the client's world.
class FeedbackWorldTest : public FeedbackTest {
public:
    void SetUp() override
    {
        // The base comes first, because it provides the talk table and the HUD that the rows need.
        // The creatures are in the array before the app gets to see it.
        FeedbackTest::SetUp();
        m_pObjects = std::make_unique<CQDGameObjectArray>();
        m_pPlayer = AddCreature(kPlayer, "Hero");
        m_pGoblin = AddCreature(kGoblin, "Goblin");
        Internal().m_pGameObjects = m_pObjects.get();
        App().SetPlayerCreatureId(kPlayer);
        Internal().m_pOptions = &m_options;
        qdv::SetCrtRandSource(&m_rand);
    }
    void TearDown() override
    {
        // The random source, the options and the object array belong to the fixture, so the
        // pointers to them are cleared before the array is released and before the base is torn
        // down.
        qdv::SetCrtRandSource(nullptr);
        Internal().m_pOptions = nullptr;
        Internal().m_pGameObjects = nullptr;
        m_pObjects.reset();
        FeedbackTest::TearDown();
    }
    // Creates a creature with the given first name, the name that rows show for it, and puts it in
    // the world. AddObjectAtPos answers 0 when the object was added. The test keeps a plain
    // pointer and does not delete the creature.
    CQDCCreature* AddCreature(uint32_t a_nId, const char* a_pName)
    {
        auto* l_pCreature = new CQDCCreature(a_nId);
        l_pCreature->m_pStats->m_sFirstName = a_pName;
        EXPECT_EQ(m_pObjects->AddObjectAtPos(a_nId, l_pCreature), 0);
        return l_pCreature;
    }
    // The texts floating over a creature in the order they were added, so back() is the latest.
    static std::vector<std::string> Floats(const CQDCCreature* a_pCreature)
    {
        std::vector<std::string> l_texts;
        for (const CQDCFloatingText& r_text : a_pCreature->m_aFloatingTexts) {
            l_texts.push_back(r_text.m_sText.CStr());
        }
        return l_texts;
    }

    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    CQDCCreature* m_pPlayer = nullptr;
    CQDCCreature* m_pGoblin = nullptr;
    CQDClientOptions m_options;
    CountingRand m_rand;
};

TEST_F(FeedbackWorldTest, FloatingTextsFollowTheOption)
{
    // Floating alone, over creature object 0; the chat half of id 11 and its float over the player.
    EXPECT_TRUE(Show(83, Record({}, {kGoblin})).empty());
    EXPECT_EQ(Show(11), (std::vector<std::string>{kYellow + "#8302</c>"}));
    EXPECT_EQ(Show(117), (std::vector<std::string>{kYellow + "#61939</c>"}));
    // The floated text is a different entry from the chat line: id 11 shows "#8302" and floats
    // "#53242". Asterisks surround the floated text.
    EXPECT_EQ(Floats(m_pGoblin), (std::vector<std::string>{"*#58275*"}));
    EXPECT_EQ(Floats(m_pPlayer), (std::vector<std::string>{"*#53242*", "*#61940*"}));
    // One draw decides whether the player's creature also speaks.
    EXPECT_EQ(m_rand.m_nDraws, 1);

    m_options.m_bFloatingTextFeedback = 0;
    EXPECT_TRUE(Show(83, Record({}, {kGoblin})).empty());
    Show(11);
    Show(117);
    // The counts are the same as before the option was turned off: nothing was added over either
    // creature. The number of draws has not moved either, so the roll is skipped along with the
    // float.
    EXPECT_EQ(Floats(m_pGoblin).size(), 1u);
    EXPECT_EQ(Floats(m_pPlayer).size(), 2u);
    EXPECT_EQ(m_rand.m_nDraws, 1);
    // A creature's spoken line floats whatever the option says, without asterisks.
    EXPECT_EQ(Show(94, Record({}, {kGoblin}, {"Grr"})), (std::vector<std::string>{kYellow + "Grr</c>"}));
    EXPECT_EQ(Floats(m_pGoblin).back(), "Grr");
}

TEST_F(FeedbackWorldTest, RowsAboutThePlayerAndKnownCreatures)
{
    CQDRules l_rules;
    // Five classes make 4 the last valid number. Class 4 alone has a name, reference 7001, so slot
    // 0 leads to "class spell seven".
    l_rules.m_nNumClasses = 5;
    l_rules.m_lstClasses = std::make_unique<CQDClass[]>(5);
    l_rules.m_lstClasses[4].m_nName = 7001;
    g_pRules = &l_rules;
    // Slot 0 holds class 4; slot 1 holds none.
    EXPECT_EQ(Show(110, Record({0})), (std::vector<std::string>{kYellow + "class spell seven</c>"}));
    EXPECT_TRUE(Show(110, Record({1})).empty());
    // Class 9 lies past the five classes, so the row shows nothing instead of reading beyond the
    // array.
    m_pPlayer->m_pStats->m_ClassInfo[0].m_nClass = 9;
    EXPECT_TRUE(Show(110, Record({0})).empty());
    g_pRules = nullptr;

    // The integers of row 113 are character codes. The pair 'd' and '2' selects reference 10502;
    // 'x' selects none, and the line then ends after the name and a space.
    EXPECT_EQ(Show(113, Record({'d', '2'})), (std::vector<std::string>{kYellow + "Hero #10502</c>"}));
    EXPECT_EQ(Show(113, Record({'x', '2'})), (std::vector<std::string>{kYellow + "Hero </c>"}));
    EXPECT_EQ(Show(72), (std::vector<std::string>{kYellow + "I am Hero</c>"}));
    // This row does both: a chat line with the goblin's name in front, and the same text floating
    // over the goblin, as the next check shows.
    EXPECT_EQ(Show(241, Record({}, {kGoblin})), (std::vector<std::string>{kYellow + "Goblin: #53243</c>"}));
    EXPECT_EQ(Floats(m_pGoblin), (std::vector<std::string>{"*#53243*"}));
    EXPECT_EQ(Show(31, Record({}, {kGoblin})), (std::vector<std::string>{kYellow + "Goblin is here</c>"}));
}

// Parses a table from text: two empty lines, the column names, then one line for each row with its
// number in front. "****" marks an empty cell.
std::unique_ptr<C2DA> Table(const std::string& a_sText)
{
    auto l_pTable = std::make_unique<C2DA>();
    EXPECT_EQ(l_pTable->Load2DArrayFromText(a_sText.data(), static_cast<uint32_t>(a_sText.size())), 1);
    return l_pTable;
}

TEST_F(FeedbackWorldTest, ALockSoundsByTheTablesOfItsDoorOrPlaceable)
{
    CQDRules l_rules;
    l_rules.m_p2DArrays = std::make_unique<CQDTwoDimArrays>();
    CQDTwoDimArrays& r_tables = *l_rules.m_p2DArrays;
    // The tables are read in a chain: the object's row gives a SoundAppType, which is the row to
    // read in the Locked column. A door of appearance 1 finds 2 and so as_locked2. Appearance 0
    // means a generic door: generic type 1 finds 3 and so as_locked3. Placeable 0 has no kind, and
    // placeable 2 has kind 0, whose Locked cell is empty.
    r_tables.m_pDoorTypes = Table("\n\n   SoundAppType\n0  1\n1  2\n");
    r_tables.m_pGenericDoors = Table("\n\n   SoundAppType\n0  1\n1  3\n");
    r_tables.m_pPlaceables = Table("\n\n   SoundAppType\n0  ****\n1  1\n2  0\n");
    r_tables.m_pPlaceableobjsnds = Table("\n\n   Locked\n0  ****\n1  as_locked1\n2  as_locked2\n3  as_locked3\n");
    g_pRules = &l_rules;

    // One object with the answer, sound and height expected from GetLockedSound. Doors and
    // placeables answer 1 even without a sound; a creature answers 0. Doors give a height of 1.5,
    // the others 0.
    struct LockCase {
        CQDGameObject* object;
        int answer;
        const char* sound;
        float height;
    };
    auto l_door = [&](uint32_t a_nId, uint32_t a_nAppearance, uint32_t a_nGeneric) {
        auto* l_pDoor = new CQDCDoor(a_nId);
        l_pDoor->m_nAppearance = a_nAppearance;
        l_pDoor->m_nGenericType = a_nGeneric;
        EXPECT_EQ(m_pObjects->AddObjectAtPos(a_nId, l_pDoor), 0);
        return l_pDoor;
    };
    auto l_placeable = [&](uint32_t a_nId, uint16_t a_nAppearance) {
        auto* l_pPlaceable = new CQDCPlaceable(a_nId);
        l_pPlaceable->m_nAppearance = a_nAppearance;
        EXPECT_EQ(m_pObjects->AddObjectAtPos(a_nId, l_pPlaceable), 0);
        return l_pPlaceable;
    };
    const LockCase l_cases[] = {
        // A generic door reads its generic row; a typed door its own row, whatever its generic row.
        {l_door(0x80000010, 0, 1), 1, "as_locked3", 1.5f},
        {l_door(0x80000011, 1, 1), 1, "as_locked2", 1.5f},
        {l_placeable(0x80000012, 1), 1, "as_locked1", 0.0f},
        // No sound kind, and a sound kind without a locked sound.
        {l_placeable(0x80000013, 0), 1, "", 0.0f},
        {l_placeable(0x80000014, 2), 1, "", 0.0f},
        // A row past the table.
        {l_placeable(0x80000015, 9), 1, "", 0.0f},
        {m_pGoblin, 0, "", 0.0f},
    };
    for (const LockCase& r_case : l_cases) {
        // Both outputs start with values that no case expects, so the checks also show that the
        // call resets them when there is no sound to give.
        CResRef l_cSound("x");
        float l_fHeight = -1.0f;
        const uint32_t l_nId = r_case.object->m_idSelf;
        EXPECT_EQ(Internal().GetLockedSound(l_nId, l_cSound, l_fHeight), r_case.answer) << std::hex << l_nId;
        EXPECT_EQ(std::string(l_cSound.GetResRefStr().CStr()), r_case.sound) << std::hex << l_nId;
        EXPECT_FLOAT_EQ(l_fHeight, r_case.height) << std::hex << l_nId;
    }
    CResRef l_cSound;
    float l_fHeight = 0.0f;
    // No object was ever added under this id; the answer is 0, as for a creature.
    EXPECT_EQ(Internal().GetLockedSound(0x80000099, l_cSound, l_fHeight), 0);
    // The line and the float over the player come whatever the object.
    EXPECT_EQ(Show(13, Record({}, {0x80000010})), (std::vector<std::string>{kYellow + "#8296</c>"}));
    EXPECT_EQ(Show(13, Record({}, {kGoblin})), (std::vector<std::string>{kYellow + "#8296</c>"}));
    // One float for each of the two calls: the goblin has no locked sound, yet the player still
    // gets the text.
    EXPECT_EQ(Floats(m_pPlayer), (std::vector<std::string>{"*#8307*", "*#8307*"}));
    g_pRules = nullptr;
}

TEST_F(FeedbackWorldTest, NameTokensFallBackToThePlayerListAndThePlaceablesName)
{
    constexpr uint32_t kFarHero = 0x80000020;
    constexpr uint32_t kCrate = 0x80000021;
    auto l_pFar = std::make_unique<CQDCPlayer>();
    // No object with this id is in the world, so its name has to come from the player list.
    l_pFar->m_nCreatureId = kFarHero;
    l_pFar->m_sPlayerName = "Farplayer";
    Internal().m_aPlayerList.push_back(std::move(l_pFar));
    // A player without a creature does not name the invalid object.
    auto l_pNone = std::make_unique<CQDCPlayer>();
    l_pNone->m_sPlayerName = "Nobody";
    Internal().m_aPlayerList.push_back(std::move(l_pNone));
    auto* l_pCrate = new CQDCPlaceable(kCrate);
    l_pCrate->m_nAppearance = 1;
    ASSERT_EQ(m_pObjects->AddObjectAtPos(kCrate, l_pCrate), 0);

    EXPECT_EQ(Show(31, Record({}, {kFarHero})), (std::vector<std::string>{kYellow + "Farplayer is here</c>"}));
    // The record sets no object, so the row asks for the invalid one. "Nobody" has no creature id
    // either, and the two must not be taken for a match.
    EXPECT_EQ(Show(31, Record({})), (std::vector<std::string>{kYellow + "#8349 is here</c>"}));
    // Without the placeables table the unnamed placeable has no name.
    EXPECT_EQ(Show(31, Record({}, {kCrate})), (std::vector<std::string>{kYellow + "#8349 is here</c>"}));
    CQDRules l_rules;
    l_rules.m_p2DArrays = std::make_unique<CQDTwoDimArrays>();
    // Appearance 1 selects row 1, whose reference 6395 reads "Journal:" in the fixture. That
    // becomes the crate's name as long as it has none of its own.
    l_rules.m_p2DArrays->m_pPlaceables = Table("\n\n   StrRef\n0  ****\n1  6395\n");
    g_pRules = &l_rules;
    EXPECT_EQ(Show(31, Record({}, {kCrate})), (std::vector<std::string>{kYellow + "Journal: is here</c>"}));
    // The placeable's own name goes before the one from the table, which is still loaded here.
    l_pCrate->m_sName = "Crate";
    EXPECT_EQ(Show(31, Record({}, {kCrate})), (std::vector<std::string>{kYellow + "Crate is here</c>"}));
    g_pRules = nullptr;
    // The player list belongs to the app and not to the fixture, so the two players added here are
    // removed by hand.
    Internal().m_aPlayerList.clear();
}

}  // namespace
}  // namespace qdv::test
