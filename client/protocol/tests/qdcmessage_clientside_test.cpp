// ClientSideMessage (major 18): the chat lines of damage reports, attack rolls, skill checks and
// notices, the saving-throw rule, the skill sounds and the layouts of the feedback carrier.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientworld/qdccreature.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "gamerules/qdgameobjectarray.h"
#include "clientgui/guisound.h"
#include "clientprotocol/qdcmessage.h"
#include "gamerules/gametalktable.h"
#include "gamerules/programkind.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace {

// Entries without a text of their own read as their number, such as "#86683" in the expected
// lines. The count therefore has to lie above the highest number the cases expect.
constexpr uint32_t kTalkEntries = 90000;
// A colour tag is "<c", three raw colour bytes and ">". No byte is zero, because a std::string
// built from a literal ends at the first zero byte. The ">" also ends the last hex escape; a digit
// or a letter from a to f in its place would be read as part of the escape.
const std::string kYellow = "<c\xff\xff\x01>";
const std::string kOrange = "<c\xff\x66\x01>";
const std::string kViolet = "<c\xcc\x77\xff>";
const std::string kSkyBlue = "<c\x66\xcc\xff>";
const std::string kBlue = "<c\x01\x66\xff>";
const std::string kCyan = "<c\x99\xff\xff>";

// Joins the slots with bars, so Tokens(3) is "<CUSTOM0>|<CUSTOM1>|<CUSTOM2>". An expected line
// then shows what went into which slot, and an empty slot appears as two bars side by side or a
// bar at the end.
std::string Tokens(int a_nCount)
{
    std::string l_sText;
    for (int i = 0; i < a_nCount; ++i) {
        l_sText += (i == 0 ? "" : "|") + std::string("<CUSTOM") + std::to_string(i) + ">";
    }
    return l_sText;
}

// The 90000 entries are built once, on the first call, and kept in a function static; each fixture
// then writes the same bytes into its own install. The listed entries replace the plain number
// with a text that has slots, so the cases can see the values filled in.
const std::string& FixtureTalkTable()
{
    static const std::string s_bytes = BuildNumberedTalkTable(
        kTalkEntries, {
                          {10437, "<CUSTOM0> takes <CUSTOM1>"},
                          {10466, "<CUSTOM0> by <CUSTOM1>: <CUSTOM2>"},
                          {5594, "<CUSTOM0> phys"},
                          {5593, "<CUSTOM0> magic"},
                          {10459, "<CUSTOM0> cold"},
                          {10465, "<CUSTOM0> sonic"},
                          {10474, Tokens(2)},
                          {10470, Tokens(8)},
                          {10471, Tokens(9)},
                          {10473, Tokens(10)},
                          {10484, Tokens(8)},
                          {53174, Tokens(6)},
                          {61953, "threat <CUSTOM0>"},
                          {62337, "conceal <CUSTOM0>"},
                          {10436, "<CUSTOM0>: <CUSTOM1>"},
                          {8342, Tokens(2)},
                          {10482, Tokens(3)},
                          {10483, Tokens(4)},
                          {63265, "from <CUSTOM0>"},
                          {791, "spells of <CUSTOM0>"},
                          {63417, "<CUSTOM0>"},
                          {8289, "you have <CUSTOM0>"},
                          {7001, "Fire Bolt"},
                          {7002, "<CUSTOM0> says <CUSTOM1>"},
                      });
    return s_bytes;
}

// A server message: letter, major 18, the minor and what a_write puts into it.
std::vector<uint8_t> ClientSide(uint8_t a_nMinor, const std::function<void(CQDMessage&)>& a_write)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(16, -1);
    // Cases without fields pass nullptr, which becomes an empty std::function. Calling that would
    // throw, hence the test.
    if (a_write) {
        a_write(l_writer);
    }
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // Starts with three bytes so that the header can be stored below even when the writer returns
    // no message.
    std::vector<uint8_t> l_message(3);
    // The bytes are copied out because the message outlives the local writer.
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    // The header goes over the first three bytes of what the writer returned, so the fields start
    // at the fourth byte. A writer that put field data earlier would lose it here.
    l_message[0] = 'P';
    l_message[1] = 18;
    l_message[2] = a_nMinor;
    return l_message;
}

// The thirteen damage amounts with the types of the map present.
void WriteAmounts(CQDMessage& r_message, const std::map<int, uint16_t>& a_amounts)
{
    // Goes through the types in index order, whatever the order in the map initialiser. {{0, 2},
    // {12, 3}} writes a set flag and 2, eleven clear flags, then a set flag and 3. An absent type
    // costs just its flag, and a key above 12 is never written.
    for (int i = 0; i < 13; ++i) {
        const auto l_found = a_amounts.find(i);
        r_message.WriteBool(l_found != a_amounts.end());
        if (l_found != a_amounts.end()) {
            r_message.WriteWord(l_found->second, 14);
        }
    }
}

// Builds a client with a chat window, a talk table and a message handler, but no game objects and
// no options. Messages go in through Handle, and the effects are read back through Lines, Log and
// the sound requests. The set-up works through program-wide globals, so the destructor has to undo
// every pointer before the next test builds its own.
class ClientSideTest : public ::testing::Test {
protected:
    ClientSideTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        // The aliases come before the talk table is opened, since its name "HD0:dialog" uses one.
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        // The message handler and the GUI pointer below both go through GetQDClientApp, so the
        // manager has to be global and own the client app by then.
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pMessage = std::make_unique<CQDCMessage>(GetQDClientApp());
        // The GUI is a member of the fixture and the client gets a plain pointer to it. The
        // destructor clears that pointer before the manager and its client app are destroyed.
        GetQDClientApp()->GetInternal()->m_pGuiInGame = &m_gui;
        m_gui.Build();
        // The file has to exist before OpenMainTable looks for it. The checks here are EXPECTs
        // because the fatal ASSERT macros of GoogleTest cannot be used in a constructor.
        EXPECT_TRUE(m_install.WriteFile("dialog.tlk", FixtureTalkTable()));
        m_pTalk = std::make_unique<CTlkTable>();
        EXPECT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        // Both globals name the same table, owned by m_pTalk. They are cleared together before the
        // table is destroyed, or one of them would dangle.
        g_pTlkTable = m_pTalk.get();
        GameTalkTable = m_pTalk.get();
        // Sound requests are kept outside the fixture and would carry over from one test to the
        // next, so they are cleared at both ends.
        ClearGuiSoundRequests();
    }
    // Takes things down roughly in reverse: the talk table, then the message handler, which was
    // built with the client app, then the manager owning that app. g_pAppManager is cleared after
    // the manager is gone, so it is still set while the manager's destructor runs. CTavBase goes
    // last, as it was created first.
    ~ClientSideTest() override
    {
        ClearGuiSoundRequests();
        GameTalkTable = nullptr;
        g_pTlkTable = nullptr;
        m_pTalk.reset();
        GetQDClientApp()->GetInternal()->m_pGuiInGame = nullptr;
        m_pMessage.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    // Passes the whole message, header included, and returns the handler's verdict: 1 for a
    // message that was handled, 0 for one that was cut short or refused.
    int Handle(const std::vector<uint8_t>& a_message)
    {
        return m_pMessage->HandleConnectedServerMessage(a_message.data(), static_cast<uint32_t>(a_message.size()));
    }
    // Returns every chat line since the fixture was built, oldest first. Reading does not clear
    // the window, so a second call in the same test includes the earlier lines.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> l_lines;
        for (const CGuiChatLine& r_line : m_gui.GetChatWindow().GetLines()) {
            // Checked here so that each test comparing texts also checks the line type.
            EXPECT_EQ(r_line.m_nType, 0x80u);
            l_lines.push_back(r_line.m_sText.CStr());
        }
        return l_lines;
    }
    std::string Log()
    {
        // Without the flush, text still held in the buffer would be missing from the file, and a
        // check for an unchanged log could pass wrongly.
        m_pBase->m_pDebug->FlushLogFile();
        // Returns the whole log from the start. Callers note its size before handling a message
        // and look at what follows that position.
        return m_install.ReadFile("logs/testLog1.txt");
    }

    // Declared first, so it is built before the constructor body needs the folder and destroyed
    // after the members whose files live in it.
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDCMessage> m_pMessage;
    std::unique_ptr<CTlkTable> m_pTalk;
    CQDGuiInGame m_gui;
};

// One message with the expected verdict and the complete expected chat window. GoogleTest creates
// the cases before any fixture exists, so the message writer has to work without the globals that
// the fixture sets.
struct LineCase {
    const char* name;
    std::vector<uint8_t> message;
    int result;
    std::vector<std::string> lines;
};

// GoogleTest finds this by the namespace of its argument. Without it a failure would print the
// parameter as raw bytes instead of the case name.
void PrintTo(const LineCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// Each case runs on a fixture of its own, so its chat window starts empty and the lines can be
// compared as a whole.
class ClientSideLines : public ClientSideTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ClientSideLines, ShowTheirLines)
{
    const LineCase& l_case = GetParam();
    // Taken before handling, because the set-up may already have written to the log.
    const size_t l_nLogStart = Log().size();
    EXPECT_EQ(Handle(l_case.message), l_case.result);
    EXPECT_EQ(Lines(), l_case.lines);
    // A handled message must leave no trace in the log. For a refused one the log is left
    // unchecked.
    if (l_case.result == 1) {
        EXPECT_EQ(Log().substr(l_nLogStart), "");
    }
}

// The fields of an attack roll up to its flags.
std::function<void(CQDMessage&)> AttackRoll(int8_t a_nModifier, uint8_t a_nRoll, uint8_t a_nResult, uint8_t a_nMode,
                                            std::vector<int> a_flags, std::function<void(CQDMessage&)> a_rest)
{
    // The captures are copies, since the returned function runs after AttackRoll's parameters are
    // gone. The last of the six flags announces a threat roll, and result 8 announces a
    // concealment value; a_rest has to write these when they are due, then the flag for the debug
    // text. Leaving one out shifts everything behind it.
    return [=](CQDMessage& r_message) {
        r_message.WriteObjectId(1);
        r_message.WriteObjectId(2);
        r_message.WriteChar(a_nModifier, 8);
        r_message.WriteByte(a_nRoll, 5);
        r_message.WriteByte(a_nResult, 4);
        r_message.WriteByte(a_nMode, 4);
        for (int l_nFlag : a_flags) {
            r_message.WriteBool(l_nFlag);
        }
        a_rest(r_message);
    };
}

// The talk table text shown for an object the client cannot find. The line cases run without a
// game object array, so their ids all come out as this name.
const std::string kNoName = "#8349";

INSTANTIATE_TEST_SUITE_P(
    Cases, ClientSideLines,
    ::testing::Values(
        LineCase{"DamageNothingPresent", ClientSide(2, [](CQDMessage& r) {
                     r.WriteObjectId(5);
                     // No type is present, so the sum is 0 and the brackets stay empty, but the
                     // line is still shown.
                     WriteAmounts(r, {});
                 }),
                 1, {kOrange + kNoName + " takes 0 ()</c>"}},
        // Types 0, 1, 2 and 12 form one uncoloured group part.
        LineCase{"DamageGroupThenColouredParts", ClientSide(2, [](CQDMessage& r) {
                     r.WriteObjectId(5);
                     // The total is 2 + 3 + 4 + 6 = 15. Types 0 and 12 add up to "5 phys", which
                     // comes first although type 12 is read last. The coloured parts follow in
                     // type order, each after a space.
                     WriteAmounts(r, {{0, 2}, {12, 3}, {3, 4}, {11, 6}});
                 }),
                 1,
                 {kOrange + kNoName + " takes 15 (5 phys " + kViolet + "4 magic</c> <c\xff\x99\x01>6 sonic</c>)</c>"}},
        LineCase{"DamageOnlyGroupType", ClientSide(2, [](CQDMessage& r) {
                     r.WriteObjectId(5);
                     // Type 12 alone is enough to bring up the group part, so the group does not
                     // hang on type 0.
                     WriteAmounts(r, {{12, 9}});
                 }),
                 1, {kOrange + kNoName + " takes 9 (9 phys)</c>"}},
        LineCase{"DamageFirstColouredPartHasNoSpace", ClientSide(2, [](CQDMessage& r) {
                     r.WriteObjectId(5);
                     // The space stands between parts and does not belong to the coloured part, so
                     // a line that opens with one has no space after the bracket.
                     WriteAmounts(r, {{5, 7}});
                 }),
                 1, {kOrange + kNoName + " takes 7 (" + kCyan + "7 cold</c>)</c>"}},
        LineCase{"DamageCutShort", ClientSide(2, [](CQDMessage& r) {
                     r.WriteObjectId(5);
                     // The first type is announced but its amount is missing. Nothing is shown,
                     // because the line is made after all thirteen types have been read.
                     r.WriteBool(1);
                 }),
                 0, {}},
        LineCase{"DamageWithSourceAndDebugText", ClientSide(3, [](CQDMessage& r) {
                     r.WriteObjectId(5);
                     r.WriteObjectId(6);
                     WriteAmounts(r, {{1, 4}});
                     // A set flag after the amounts means a text follows. It becomes a chat line
                     // of its own, without the colour of the damage line.
                     r.WriteBool(1);
                     r.WriteString("dbg: 4");
                 }),
                 1, {kOrange + kNoName + " by " + kNoName + ": 4 (4 phys)</c>", "dbg: 4"}},
        // The first line stays shown when the trailing text is cut short.
        LineCase{"DamageWithSourceTrailingCut", ClientSide(3, [](CQDMessage& r) {
                     r.WriteObjectId(5);
                     r.WriteObjectId(6);
                     WriteAmounts(r, {});
                     r.WriteBool(1);
                 }),
                 0, {kOrange + kNoName + " by " + kNoName + ": 0 ()</c>"}},
        LineCase{"TwoObjectNotice", ClientSide(4, [](CQDMessage& r) {
                     r.WriteObjectId(5);
                     r.WriteObjectId(6);
                 }),
                 1, {kOrange + kNoName + "|" + kNoName + "</c>"}},
        // A negative modifier shows its sign and its absolute value; the total is roll plus modifier.
        LineCase{"AttackNegativeModifier",
                 ClientSide(5, AttackRoll(-3, 10, 1, 0, {0, 0, 0, 0, 0, 0}, [](CQDMessage& r) { r.WriteBool(0); })), 1,
                 {kOrange + kNoName + "|" + kNoName + "|#511|10|-|3|7|</c>"}},
        LineCase{"AttackZeroModifierAndThreat",
                 ClientSide(5, AttackRoll(0, 19, 3, 0, {0, 0, 0, 0, 0, 1}, [](CQDMessage& r) {
                                // The threat flag is set, so a 5-bit roll stands before the debug
                                // flag. It is shown as roll plus modifier, 12 + 0 = 12, in the
                                // last slot. A zero modifier takes the plus sign.
                                r.WriteByte(12, 5);
                                r.WriteBool(0);
                            })),
                 1, {kOrange + kNoName + "|" + kNoName + "|#5224|19|+|0|19|threat 12 + 0 = 12</c>"}},
        // The prefix applied last stands leftmost: ranged, attack type, mode, sneak with the
        // further flag, coup de grace.
        LineCase{"AttackPrefixOrder",
                 ClientSide(5, AttackRoll(2, 5, 8, 2, {1, 1, 1, 1, 1, 0}, [](CQDMessage& r) {
                                // Result 8 brings a 7-bit value along, and the concealment text
                                // with that value, here 50, takes the place of the result text.
                                // The total is still worked out: 5 + 2 = 7.
                                r.WriteByte(50, 7);
                                r.WriteBool(0);
                            })),
                 1,
                 {kOrange + "#1559 : #6626 : #417 : #5225 + #3952 : #61629 : " + kNoName + "|" + kNoName +
                  "|conceal 50|5|+|2|7|</c>"}},
        LineCase{"AttackDebugTextCut",
                 ClientSide(5, AttackRoll(1, 4, 4, 0, {0, 0, 0, 0, 0, 0}, [](CQDMessage& r) { r.WriteBool(1); })), 0,
                 {kOrange + kNoName + "|" + kNoName + "|#514|4|+|1|5|</c>"}},
        LineCase{"SpecialAttackSpecialValue", ClientSide(6, [](CQDMessage& r) {
                     r.WriteObjectId(1);
                     r.WriteObjectId(2);
                     // Unlike minor 5, this layout has a 16-bit attack id between the result and
                     // the mode, and four flags instead of six. The total is 8 - 1 = 7.
                     r.WriteChar(-1, 8);
                     r.WriteByte(8, 5);
                     r.WriteByte(5, 4);
                     // 65001 names its attack by a fixed text, #517, without the feat table.
                     r.WriteWord(65001, 16);
                     r.WriteByte(3, 4);
                     r.WriteBool(0);
                     r.WriteBool(1);
                     r.WriteBool(0);
                     r.WriteBool(0);
                 }),
                 1, {kOrange + "#403 : #5225 : " + kNoName + "|#517|" + kNoName + "|#53241|8|-|1|7|</c>"}},
        // A feat id the rules do not hold gives no attack text.
        LineCase{"SpecialAttackUnknownFeat", ClientSide(6, [](CQDMessage& r) {
                     r.WriteObjectId(1);
                     r.WriteObjectId(2);
                     r.WriteChar(0, 8);
                     r.WriteByte(8, 5);
                     r.WriteByte(7, 4);
                     // The line cases set up no rules, so the lookup has to come back without a
                     // name. The slot stays empty and the rest of the line is kept; result 7
                     // leaves its slot empty as well.
                     r.WriteWord(40000, 16);
                     r.WriteByte(4, 4);
                     r.WriteBool(0);
                     r.WriteBool(0);
                     r.WriteBool(0);
                     r.WriteBool(0);
                 }),
                 1, {kOrange + kNoName + "||" + kNoName + "||8|+|0|8|</c>"}},
        // No player creature: the saving throw is read and shows nothing.
        LineCase{"SavingThrowHiddenWithoutPlayer", ClientSide(7, [](CQDMessage& r) {
                     r.WriteObjectId(1);
                     r.WriteByte(15, 7);
                     r.WriteChar(2, 8);
                     // A roll of 1 is followed by an extra flag that other rolls do not have. The
                     // later fields are read correctly only if the handler knows this, even when
                     // nothing is shown.
                     r.WriteByte(1, 5);
                     r.WriteBool(1);
                     r.WriteByte(1, 8);
                     r.WriteByte(3, 8);
                     r.WriteBool(1);
                     r.WriteWord(9, 16);
                 }),
                 1, {}},
        LineCase{"SkillCheckWithPrefix", ClientSide(9, [](CQDMessage& r) {
                     r.WriteObjectId(1);
                     // The skill travels as the talk table number of its name and not as a row of
                     // a skill table.
                     r.WriteDword(7001);
                     r.WriteByte(12, 5);
                     r.WriteChar(-2, 8);
                     r.WriteByte(15, 7);
                     r.WriteBool(1);
                     // The verdict comes from the message: result 1 gives #5352 although 12 - 2 =
                     // 10 is below the difficulty of 15. The client does not work it out again.
                     r.WriteByte(1, 8);
                 }),
                 1, {kBlue + "#10485 : " + kNoName + "|Fire Bolt|#5352|12|-|2|10|15</c>"}},
        LineCase{"SkillCheckResultFiveIgnoresPrefix", ClientSide(9, [](CQDMessage& r) {
                     r.WriteObjectId(1);
                     r.WriteDword(7001);
                     r.WriteByte(12, 5);
                     r.WriteChar(0, 8);
                     r.WriteByte(15, 7);
                     r.WriteBool(1);
                     // Result 5 has a line form of its own with just the name, the skill and a
                     // fixed text. The roll, modifier, difficulty and prefix are read but not
                     // shown.
                     r.WriteByte(5, 8);
                 }),
                 1, {kBlue + kNoName + " : Fire Bolt : *#40091*</c>"}},
        LineCase{"SecondObjectRoll", ClientSide(13, [](CQDMessage& r) {
                     r.WriteObjectId(1);
                     r.WriteObjectId(2);
                     // The modifier stands before the roll here, and the sum is 9 + 4 = 13. Result
                     // 3 gives the same text, #5224, as it does for an attack.
                     r.WriteChar(4, 8);
                     r.WriteByte(9, 5);
                     r.WriteByte(3, 4);
                     r.WriteBool(1);
                     r.WriteBool(0);
                 }),
                 1, {kViolet + kNoName + "|#53038|" + kNoName + "|#5224|9|+|4|13|</c>"}},
        LineCase{"SingleRoll", ClientSide(14, [](CQDMessage& r) {
                     r.WriteObjectId(1);
                     // The roll stands before the modifier, the other way round from minor 13. The
                     // total 10 - 3 = 7 fills two slots, the second and the last.
                     r.WriteByte(10, 5);
                     r.WriteChar(-3, 8);
                 }),
                 1, {kOrange + kNoName + "|7|10|-|3|7</c>"}},
        LineCase{"ObjectNoticeUnknownObject", ClientSide(1, [](CQDMessage& r) {
                     r.WriteObjectId(1);
                     // The notice is sent as a talk table number and looked up by the client,
                     // which puts it behind the name.
                     r.WriteDword(7001);
                 }),
                 1, {kYellow + kNoName + ": Fire Bolt</c>"}},
        LineCase{"StateNotice", ClientSide(10, [](CQDMessage& r) {
                     r.WriteObjectId(1);
                     r.WriteByte(2, 8);
                 }),
                 1, {kViolet + kNoName + "|#8344</c>"}},
        LineCase{"TwoObjectTextWithoutTexts", ClientSide(12, [](CQDMessage& r) {
                     r.WriteObjectId(1);
                     r.WriteObjectId(2);
                     r.WriteDword(7001);
                     r.WriteDword(7001);
                     // With the flag clear both text slots show #1502, although entry 7001 has a
                     // text and both numbers were sent.
                     r.WriteBool(0);
                 }),
                 1, {kViolet + kNoName + "|#1502|" + kNoName + "|#1502</c>"}},
        LineCase{"SpellListEmpty", ClientSide(15, [](CQDMessage& r) {
                     r.WriteObjectId(1);
                     // An empty list still gives a line with the name and an empty coloured part.
                     r.WriteByte(0, 8);
                 }),
                 1, {kViolet + "spells of " + kNoName + "</c> :  : " + kViolet + "</c>"}},
        LineCase{"SpellListCutShort", ClientSide(15, [](CQDMessage& r) {
                     r.WriteObjectId(1);
                     // Three spells are announced and one follows. The list is shown complete or
                     // not at all, so no line appears.
                     r.WriteByte(3, 8);
                     r.WriteWord(1, 11);
                 }),
                 0, {}},
        LineCase{"PlainTextLine", ClientSide(18, [](CQDMessage& r) { r.WriteString("hello"); }), 1,
                 {kYellow + "hello</c>"}},
        // Minor 8 about a spell the table does not hold adds an empty line.
        LineCase{"SpellCastUnknownSpell", ClientSide(8, [](CQDMessage& r) {
                     r.WriteObjectId(1);
                     r.WriteDword(999999);
                     r.WriteBool(1);
                     r.WriteBool(0);
                     r.WriteBool(1);
                     r.WriteBool(0);
                     // The text is still read although the spell is unknown; the result of 1 and
                     // the unchanged log depend on that.
                     r.WriteString("wand");
                 }),
                 1, {""}},
        LineCase{"LockFlagsUnknownCreature", ClientSide(17, [](CQDMessage& r) {
                     // The flags are stored on the creature. Without one the message is refused,
                     // even though its fields are complete.
                     r.WriteObjectId(1);
                     r.WriteBool(1);
                     r.WriteBool(0);
                 }),
                 0, {}},
        LineCase{"MinorZero", ClientSide(0, nullptr), 0, {}},
        LineCase{"MinorSixteen", ClientSide(16, nullptr), 0, {}},
        LineCase{"MinorNineteen", ClientSide(19, nullptr), 0, {}}),
    [](const ::testing::TestParamInfo<LineCase>& a_info) { return std::string(a_info.param.name); });

// The rule is a static function of plain numbers, so it is tested without the client fixture.
TEST(SavingThrowRule, OnlyTheListedRollsOverrideTheTotal)
{
    struct SaveCase {
        uint8_t roll;
        int32_t total;
        uint8_t difficulty;
        int autoFail;
        int failure;
    };
    // A roll of 20 succeeds even with 15 against 30, while 19 gets no such favour and fails with
    // 29. A total equal to the difficulty succeeds. A roll of 1 fails when the auto-fail flag is
    // set; otherwise it is judged by its total, so 30 against 20 succeeds and 5 against 20 fails.
    for (const SaveCase& r_case : {SaveCase{20, 15, 30, 0, 0}, SaveCase{19, 29, 30, 0, 1}, SaveCase{10, 30, 30, 0, 0},
                                   SaveCase{1, 30, 20, 0, 0}, SaveCase{1, 30, 20, 1, 1}, SaveCase{1, 5, 20, 0, 1}}) {
        EXPECT_EQ(CQDCMessage::IsSavingThrowFailure(r_case.roll, r_case.total, r_case.difficulty, r_case.autoFail),
                  r_case.failure)
            << int(r_case.roll) << " " << r_case.total << " " << int(r_case.difficulty) << " " << r_case.autoFail;
    }
}

// The fixture has no options and no creatures, so the sounds have to work without either.
TEST_F(ClientSideTest, SkillChecksPlayTheirSoundsWithoutFloatingText)
{
    struct SoundCase {
        uint32_t skill;
        uint8_t result;
        const char* sound;
    };
    // The sound depends on the skill's text number together with the result: result 1 plays
    // something for 285 and 1473 but nothing for 300. Skills 271 and 1473 share a sound, and 278
    // has one for failure and another for result 4.
    for (const SoundCase& r_case :
         {SoundCase{278, 0, "gui_picklockfail"}, SoundCase{278, 3, "gui_picklockfail"}, SoundCase{278, 4, "gui_picklockopen"},
          SoundCase{278, 5, nullptr}, SoundCase{285, 1, "gui_traparm"}, SoundCase{285, 0, nullptr},
          SoundCase{271, 4, "gui_trapdisarm"}, SoundCase{1473, 1, "gui_trapdisarm"}, SoundCase{300, 1, nullptr}}) {
        // Requests pile up, so without this the check for exactly one sound would fail from the
        // second sound on.
        ClearGuiSoundRequests();
        EXPECT_EQ(Handle(ClientSide(9,
                                    [&](CQDMessage& r) {
                                        r.WriteObjectId(1);
                                        r.WriteDword(r_case.skill);
                                        r.WriteByte(10, 5);
                                        r.WriteChar(0, 8);
                                        r.WriteByte(10, 7);
                                        r.WriteBool(0);
                                        r.WriteByte(r_case.result, 8);
                                    })),
                  1);
        if (r_case.sound == nullptr) {
            EXPECT_TRUE(GetGuiSoundRequests().empty()) << r_case.skill << " " << int(r_case.result);
        } else {
            // Fatal on purpose, since the next line reads the first request and must not do so on
            // an empty list.
            ASSERT_EQ(GetGuiSoundRequests().size(), 1u) << r_case.skill << " " << int(r_case.result);
            EXPECT_TRUE(GetGuiSoundRequests()[0].m_cName == r_case.sound) << r_case.skill;
        }
    }
}

TEST_F(ClientSideTest, SpellCastNamesTheSpellOrTheTextSent)
{
    CQDRules l_rules;
    l_rules.m_pSpellArray = std::make_unique<CQDSpellArray>();
    // The count is kept apart from the array and has to match the number of rows allocated below.
    // Ids from 3 up count as unknown.
    l_rules.m_pSpellArray->m_nNumSpells = 3;
    l_rules.m_pSpellArray->m_pSpells = std::make_unique<CQDSpell[]>(3);
    l_rules.m_pSpellArray->m_pSpells[1].m_nName = 7001;
    // Spell 2 has no name but an alternative message, a whole sentence with slots of its own that
    // replaces the usual form of the line.
    l_rules.m_pSpellArray->m_pSpells[2].m_nAltMessage = 7002;
    l_rules.m_pBaseItemArray = std::make_unique<CQDBaseItemArray>();
    l_rules.m_pBaseItemArray->m_nNumBaseItems = 1;
    l_rules.m_pBaseItemArray->m_pBaseItems = std::make_unique<CQDBaseItem[]>(1);
    l_rules.m_pBaseItemArray->m_pBaseItems[0].m_nName = 7001;
    // The rules live on this function's stack, so the global has to be cleared before returning.
    // The checks up to that point are EXPECTs, because a failing ASSERT would return early and
    // leave the pointer dangling.
    g_pRules = &l_rules;
    // Writes the fixed part of minor 8: caster, spell and three flags. What may follow depends on
    // the flags, so a_rest has to match them. The inner lambda copies a_rest, which keeps it valid
    // while ClientSide runs.
    auto l_cast = [](uint32_t a_nSpell, int a_bA, int a_bB, int a_bC, std::function<void(CQDMessage&)> a_rest) {
        return ClientSide(8, [=](CQDMessage& r) {
            r.WriteObjectId(1);
            r.WriteDword(a_nSpell);
            r.WriteBool(a_bA);
            r.WriteBool(a_bB);
            r.WriteBool(a_bC);
            if (a_rest) {
                a_rest(r);
            }
        });
    };
    EXPECT_EQ(Handle(l_cast(1, 1, 0, 0, nullptr)), 1);
    // With a and c set and d clear the text is a plain string.
    EXPECT_EQ(Handle(l_cast(1, 1, 0, 1, [](CQDMessage& r) {
                  r.WriteBool(0);
                  r.WriteString("the wand");
              })),
              1);
    // With c set and a clear one byte names a base item; one beyond the table has no name.
    EXPECT_EQ(Handle(l_cast(1, 0, 1, 1, [](CQDMessage& r) { r.WriteByte(0, 8); })), 1);
    // The table has a single row, so 4 lies beyond it. The line stays, with "from " followed by
    // nothing.
    EXPECT_EQ(Handle(l_cast(1, 0, 1, 1, [](CQDMessage& r) { r.WriteByte(4, 8); })), 1);
    // With a and c clear no text follows, and the spell is shown as #1502 although the rules hold
    // its name.
    EXPECT_EQ(Handle(l_cast(1, 0, 1, 0, nullptr)), 1);
    // The alternative message is used as the whole line: the caster fills its first slot and #8127
    // the second, which gives "#8349 says #8127".
    EXPECT_EQ(Handle(l_cast(2, 0, 0, 0, nullptr)), 1);
    // A spell list of a known and an unknown spell.
    EXPECT_EQ(Handle(ClientSide(15,
                                [](CQDMessage& r) {
                                    r.WriteObjectId(1);
                                    r.WriteByte(2, 8);
                                    r.WriteWord(1, 11);
                                    // 2000 fits into 11 bits, whose highest value is 2047, but
                                    // lies beyond the three spells. It is left out without failing
                                    // the message, and the comma after the known spell stays.
                                    r.WriteWord(2000, 11);
                                })),
              1);
    g_pRules = nullptr;
    // Seven messages, seven lines, in the order they were handled.
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           kViolet + kNoName + "|#1501|Fire Bolt</c>",
                           kViolet + kNoName + "|#63264|the wand</c>",
                           kViolet + kNoName + "|#63264|from Fire Bolt</c>",
                           kViolet + kNoName + "|#63264|from </c>",
                           kViolet + kNoName + "|#8127|#1502</c>",
                           kViolet + kNoName + " says #8127</c>",
                           kViolet + "spells of " + kNoName + "</c> :  : " + kViolet + "Fire Bolt, </c>",
                       }));
}

TEST_F(ClientSideTest, FeatIdsAreBoundedByTheFeatTable)
{
    CQDRules l_rules;
    // The bound for feat ids; it has to match the rows allocated on the next line.
    l_rules.m_nNumFeats = 2;
    l_rules.m_lstFeats = std::make_unique<CQDFeat[]>(2);
    l_rules.m_lstFeats[1].m_bValid = 1;
    l_rules.m_lstFeats[1].m_nNameStrref = 7001;
    g_pRules = &l_rules;
    // 2 is the first id past the table. 64000 is far outside, yet below 65000 and 65001, which the
    // other cases use as special attack values, so it has to be treated as a feat id.
    for (uint16_t l_nFeat : {1, 0, 2, 64000}) {
        EXPECT_EQ(Handle(ClientSide(6,
                                    [&](CQDMessage& r) {
                                        r.WriteObjectId(1);
                                        r.WriteObjectId(2);
                                        r.WriteChar(0, 8);
                                        r.WriteByte(8, 5);
                                        r.WriteByte(0, 4);
                                        r.WriteWord(l_nFeat, 16);
                                        r.WriteByte(0, 4);
                                        r.WriteBool(0);
                                        r.WriteBool(0);
                                        r.WriteBool(0);
                                        r.WriteBool(0);
                                    })),
                  1);
    }
    g_pRules = nullptr;
    // Feat 0 is an unused row; 2 and 64000 lie beyond the table.
    const std::string l_sNamed = kOrange + kNoName + "|Fire Bolt|" + kNoName + "||8|+|0|8|</c>";
    const std::string l_sUnnamed = kOrange + kNoName + "||" + kNoName + "||8|+|0|8|</c>";
    EXPECT_EQ(Lines(), (std::vector<std::string>{l_sNamed, l_sUnnamed, l_sUnnamed, l_sUnnamed}));
}

// The feedback id and the fields that follow it. A null function sends the id alone, which suits
// ids that take no data and also tests ids whose data is missing.
struct CarrierCase {
    const char* name;
    uint16_t id;
    std::function<void(CQDMessage&)> fields;
    int result;
    std::vector<std::string> lines;
};

void PrintTo(const CarrierCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class FeedbackCarrier : public ClientSideTest, public ::testing::WithParamInterface<CarrierCase> {};

TEST_P(FeedbackCarrier, ReadsTheLayoutOfItsId)
{
    const CarrierCase& l_case = GetParam();
    const size_t l_nLogStart = Log().size();
    EXPECT_EQ(Handle(ClientSide(11,
                                [&](CQDMessage& r) {
                                    // The id comes first because it decides how the remaining
                                    // bytes are read.
                                    r.WriteWord(l_case.id, 16);
                                    if (l_case.fields) {
                                        l_case.fields(r);
                                    }
                                })),
              l_case.result);
    EXPECT_EQ(Lines(), l_case.lines);
    if (l_case.result == 1) {
        // Every field was read: nothing over, nothing left.
        EXPECT_EQ(Log().substr(l_nLogStart), "");
        // Fatal, since back() on an empty list is undefined behaviour.
        ASSERT_FALSE(GetQDClientApp()->GetInternal()->m_aFeedbackShown.empty());
        EXPECT_EQ(GetQDClientApp()->GetInternal()->m_aFeedbackShown.back(), l_case.id);
    } else {
        // A refused message must not count as shown, so the id may be recorded only once its
        // fields have been read.
        EXPECT_TRUE(GetQDClientApp()->GetInternal()->m_aFeedbackShown.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeedbackCarrier,
    ::testing::Values(
        CarrierCase{"NoRecord", 2, nullptr, 1, {kYellow + "#7939</c>"}},
        CarrierCase{"OneInteger", 1, [](CQDMessage& r) { r.WriteInt(-4); }, 1, {kYellow + "you have -4</c>"}},
        CarrierCase{"IntegerMissing", 1, nullptr, 0, {}},
        CarrierCase{"OneObject", 257, [](CQDMessage& r) { r.WriteObjectId(3); }, 1, {kYellow + "#86683</c>"}},
        CarrierCase{"ObjectMissing", 257, nullptr, 0, {}},
        // The camera-mode id reads nothing after the id.
        CarrierCase{"CameraModeReadsNothing", 258, nullptr, 1, {kYellow + "#85584</c>"}},
        // The coloured rows come in orange, their own colour inside.
        CarrierCase{"OrangeRow", 63, [](CQDMessage& r) {
                        // The row text brings its own orange tag and the line adds another around
                        // it, so the expected text opens and closes the colour twice.
                        r.WriteObjectId(3);
                        r.WriteInt(5);
                    },
                    1, {kOrange + kOrange + "#52962</c></c>"}},
        // The string of the overflow reports goes to slot 1, the integers to slots 0 and 1.
        CarrierCase{"OverflowReportSlots", 161, [](CQDMessage& r) {
                        // The object id is shown as hexadecimal digits without a prefix. The
                        // string is sent before the two numbers but stands behind them in the
                        // text.
                        r.WriteObjectId(0x80000010);
                        r.WriteString("goblin");
                        r.WriteInt(12);
                        r.WriteInt(10);
                    },
                    1, {kYellow + "(12 > 10) OID: 80000010, Tag: goblin</c>"}},
        CarrierCase{"ItemNameText", 50, [](CQDMessage& r) {
                        // With the second flag clear the name follows as a string. Text #10468 has
                        // no slot for it, so the layout is proved by the result and the unchanged
                        // log.
                        r.WriteBool(1);
                        r.WriteBool(0);
                        r.WriteString("a gem");
                    },
                    1, {kYellow + "#10468</c>"}},
        CarrierCase{"ItemNameByReference", 4, [](CQDMessage& r) {
                        // The form by reference ends in a one-bit value and a talk table number
                        // instead of a string. Here too the shown text has no slot, and the test
                        // rests on every field being read.
                        r.WriteObjectId(1);
                        r.WriteBool(1);
                        r.WriteBool(1);
                        r.WriteBool(1);
                        r.WriteByte(0, 1);
                        r.WriteDword(7001);
                    },
                    1, {kYellow + "#10422</c>"}},
        CarrierCase{"ItemNameCutShort", 47, [](CQDMessage& r) {
                        // The flags promise a name as a string but none follows, so the message is
                        // refused and no line appears.
                        r.WriteObjectId(1);
                        r.WriteBool(1);
                        r.WriteBool(0);
                    },
                    0, {}}),
    [](const ::testing::TestParamInfo<CarrierCase>& a_info) { return std::string(a_info.param.name); });

constexpr uint32_t kPlayer = 0x80000001;
constexpr uint32_t kGoblin = 0x80000002;

// The same with the player's creature and a goblin in the client's world, floating texts on.
class ClientSideWorldTest : public ClientSideTest {
protected:
    // Runs after the base constructor, so the client app exists and Internal can be used. The
    // objects are added before the client is given the array, and the player id comes last, when
    // the creature it names can be found.
    ClientSideWorldTest()
    {
        m_pObjects = std::make_unique<CQDGameObjectArray>();
        m_pPlayer = AddCreature(kPlayer, "Hero");
        m_pGoblin = AddCreature(kGoblin, "Goblin");
        Internal().m_pGameObjects = m_pObjects.get();
        Internal().m_pOptions = &m_options;
        GetQDClientApp()->SetPlayerCreatureId(kPlayer);
    }
    // Runs before the base destructor, while the client app still exists. Both pointers are
    // cleared before the array behind them is destroyed.
    ~ClientSideWorldTest() override
    {
        Internal().m_pOptions = nullptr;
        Internal().m_pGameObjects = nullptr;
        m_pObjects.reset();
    }
    static CQDClientAppInternal& Internal() { return *GetQDClientApp()->GetInternal(); }
    // Registers the creature under its id, where the client looks it up, and also returns it.
    // Tests can then read from m_pPlayer and m_pGoblin what a message changed on the same objects.
    CQDCCreature* AddCreature(uint32_t a_nId, const char* a_pName)
    {
        auto* l_pCreature = new CQDCCreature(a_nId);
        l_pCreature->m_pStats->m_sFirstName = a_pName;
        EXPECT_EQ(m_pObjects->AddObjectAtPos(a_nId, l_pCreature), 0);
        return l_pCreature;
    }
    // Returns the texts above a creature in the order they were added. They pile up during a test.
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
    // Used with its default values, in which floating feedback is on. A test that wants it off
    // changes the member directly, since the client holds a pointer to it.
    CQDClientOptions m_options;
};

// A coloured name carries its own closing tag, so it nests inside the colour of the line.
const std::string kHero = kCyan + "Hero</c>";
const std::string kGoblinName = "<c\xcc\x99\xcc>Goblin</c>";

// The first name takes a colour, cyan for the player and another for the goblin, while the second
// stays plain.
TEST_F(ClientSideWorldTest, NamesAreColouredOnceThePlayerHasACreature)
{
    auto l_twoObjects = [](uint32_t a_nFirst, uint32_t a_nSecond) {
        return ClientSide(4, [=](CQDMessage& r) {
            r.WriteObjectId(a_nFirst);
            r.WriteObjectId(a_nSecond);
        });
    };
    EXPECT_EQ(Handle(l_twoObjects(kPlayer, kGoblin)), 1);
    EXPECT_EQ(Handle(l_twoObjects(kGoblin, kPlayer)), 1);
    // An id that is not in the array gets the text for unknown objects, without a colour even in
    // first place.
    EXPECT_EQ(Handle(l_twoObjects(0x80000099, kPlayer)), 1);
    // Without the player's creature names stay plain.
    GetQDClientApp()->SetPlayerCreatureId(0x80000077);
    EXPECT_EQ(Handle(l_twoObjects(kGoblin, kPlayer)), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{kOrange + kHero + "|Goblin</c>", kOrange + kGoblinName + "|Hero</c>",
                                                 kOrange + kNoName + "|Hero</c>", kOrange + "Goblin|Hero</c>"}));
}

TEST_F(ClientSideWorldTest, DamageTotalsFloatAboveTheObject)
{
    EXPECT_EQ(Handle(ClientSide(2,
                                [](CQDMessage& r) {
                                    r.WriteObjectId(kGoblin);
                                    // Zero damage still floats as "0".
                                    WriteAmounts(r, {});
                                })),
              1);
    EXPECT_EQ(Handle(ClientSide(3,
                                [](CQDMessage& r) {
                                    // The number floats above the second id, the goblin, and not
                                    // above the player named first.
                                    r.WriteObjectId(kPlayer);
                                    r.WriteObjectId(kGoblin);
                                    WriteAmounts(r, {{4, 12}});
                                    r.WriteBool(0);
                                })),
              1);
    // Fatal, because the entries are read by index below.
    ASSERT_EQ(m_pGoblin->m_aFloatingTexts.size(), 2u);
    const CQDCFloatingText& r_zero = m_pGoblin->m_aFloatingTexts[0];
    EXPECT_EQ(std::string(r_zero.m_sText.CStr()), "0");
    EXPECT_EQ(r_zero.m_afColor[1], 0.6f);
    EXPECT_EQ(r_zero.m_afColor[2], 0.0f);
    EXPECT_TRUE(r_zero.m_cFont == "fnt_floaty_smal");
    EXPECT_EQ(std::string(m_pGoblin->m_aFloatingTexts[1].m_sText.CStr()), "12");
    // Damage of type 4 gives the text a different colour from the one used when no type is
    // present, where this component is 0.
    EXPECT_EQ(m_pGoblin->m_aFloatingTexts[1].m_afColor[2], 1.0f);

    // With the option off the message is still handled, but the goblin keeps its two texts.
    m_options.m_bFloatingTextFeedback = 0;
    EXPECT_EQ(Handle(ClientSide(2,
                                [](CQDMessage& r) {
                                    r.WriteObjectId(kGoblin);
                                    WriteAmounts(r, {{0, 1}});
                                })),
              1);
    EXPECT_EQ(m_pGoblin->m_aFloatingTexts.size(), 2u);
}

TEST_F(ClientSideWorldTest, AttackWordsFloatAboveTheAttacker)
{
    // The attacker is not in the array, so there is no creature to hold the words; the message
    // still counts as handled.
    EXPECT_EQ(Handle(ClientSide(5, AttackRoll(0, 20, 3, 0, {0, 1, 0, 1, 1, 0}, [](CQDMessage& r) { r.WriteBool(0); }))),
              1);
    // The attacker here is object 1, unknown: the goblin attacks next.
    EXPECT_EQ(Handle(ClientSide(5,
                                [](CQDMessage& r) {
                                    // Written out by hand because AttackRoll has its object ids
                                    // fixed to 1 and 2. The order of the fields is the same.
                                    r.WriteObjectId(kGoblin);
                                    r.WriteObjectId(kPlayer);
                                    r.WriteChar(0, 8);
                                    r.WriteByte(20, 5);
                                    r.WriteByte(10, 4);
                                    r.WriteByte(0, 4);
                                    for (int l_nFlag : {0, 0, 1, 1, 1, 0}) {
                                        r.WriteBool(l_nFlag);
                                    }
                                    r.WriteBool(0);
                                })),
              1);
    EXPECT_EQ(Floats(m_pGoblin), (std::vector<std::string>{"*#3952*", "*#61630*", "*#67595*", "*#1770*"}));
    auto l_special = [](uint16_t a_nType) {
        return ClientSide(6, [=](CQDMessage& r) {
            r.WriteObjectId(kGoblin);
            r.WriteObjectId(kPlayer);
            r.WriteChar(0, 8);
            r.WriteByte(8, 5);
            r.WriteByte(1, 4);
            r.WriteWord(a_nType, 16);
            r.WriteByte(0, 4);
            for (int i = 0; i < 4; ++i) {
                r.WriteBool(0);
            }
        });
    };
    EXPECT_EQ(Handle(l_special(867)), 1);
    EXPECT_EQ(Handle(l_special(65000)), 1);
    // There were four texts before, so the two special attacks added one between them. It joins
    // the attack's name with the text of result 1, #511.
    EXPECT_EQ(Floats(m_pGoblin).size(), 5u);
    EXPECT_EQ(Floats(m_pGoblin).back(), "#518: *#511*");
}

TEST_F(ClientSideWorldTest, SavingThrowsShowForNamedObjects)
{
    auto l_save = [](uint32_t a_nObject, uint8_t a_nRoll, uint8_t a_nVersus, int a_bFeat) {
        return ClientSide(7, [=](CQDMessage& r) {
            r.WriteObjectId(a_nObject);
            r.WriteByte(25, 7);
            r.WriteChar(-2, 8);
            r.WriteByte(a_nRoll, 5);
            // The extra flag exists only for a roll of 1. Writing it for other rolls would shift
            // the fields behind it.
            if (a_nRoll == 1) {
                r.WriteBool(0);
            }
            r.WriteByte(2, 8);
            r.WriteByte(a_nVersus, 8);
            r.WriteBool(a_bFeat);
            // The feat id is sent only when its flag is set.
            if (a_bFeat != 0) {
                r.WriteWord(77, 16);
            }
        });
    };
    EXPECT_EQ(Handle(l_save(kGoblin, 20, 0, 1)), 1);
    EXPECT_EQ(Handle(l_save(kPlayer, 1, 21, 0)), 1);
    // A save by an object without a name is read in full but gives no line, so two lines are
    // expected from three messages.
    EXPECT_EQ(Handle(l_save(0x80000099, 10, 3, 0)), 1);
    // The goblin has 20 - 2 = 18 against 25, and the 20 still gives the success text #5352. The
    // hero has 1 - 2 = -1 with the auto-fail flag clear and fails by the total, #5353. Feat 77 has
    // no name here, which leaves just " : " in the second slot.
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{kSkyBlue + kGoblinName + "| : |#519||#5352|20|-|2|18|25</c>",
                                        kSkyBlue + kHero + "||#519| #7603 |#5353|1|-|2|-1|25</c>"}));
    // The player's statistics may hide them; the report is still handled.
    m_pPlayer->m_pStats->m_bHideSavingThrows = 1;
    // The setting sits on the player's creature, yet it hides the goblin's save too: it is about
    // what the player sees, not about who rolled.
    EXPECT_EQ(Handle(l_save(kGoblin, 20, 0, 1)), 1);
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(ClientSideWorldTest, SkillResultsFloatAndLockFlagsReachTheCreature)
{
    EXPECT_EQ(Handle(ClientSide(9,
                                [](CQDMessage& r) {
                                    r.WriteObjectId(kPlayer);
                                    r.WriteDword(7001);
                                    r.WriteByte(10, 5);
                                    r.WriteChar(1, 8);
                                    r.WriteByte(10, 7);
                                    r.WriteBool(0);
                                    r.WriteByte(2, 8);
                                })),
              1);
    // The floating text has the skill and the text of result 2, without the numbers of the roll.
    EXPECT_EQ(Floats(m_pPlayer), (std::vector<std::string>{"Fire Bolt: *#8100*"}));
    EXPECT_EQ(Handle(ClientSide(17,
                                [](CQDMessage& r) {
                                    r.WriteObjectId(kGoblin);
                                    // The two flags differ so that a handler storing them in the
                                    // wrong order would fail the checks below.
                                    r.WriteBool(1);
                                    r.WriteBool(0);
                                })),
              1);
    EXPECT_EQ(m_pGoblin->m_bEquipmentLocked, 1);
    EXPECT_EQ(m_pGoblin->m_bQuickBarExempt, 0);
}

}  // namespace
}  // namespace qdv::test
