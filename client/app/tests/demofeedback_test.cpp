// The demo installation's talk table gives the combat and feedback lines their words: messages as
// the server writes them, read by the client's own message reader, come out as filled lines, and
// every numbered feedback row that shows a chat line finds its text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientgui/chatwindow.h"
#include "clientgui/guisound.h"
#include "clienthud/qdguiingame.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "gamerules/gametalktable.h"
#include "gamerules/programkind.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"
#include "testsupport/hostrun.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
// Named, not anonymous: the unity build puts this file beside the other feedback tests.
namespace demofeedback {

// Shows that the demo's talk table supplies the words for server messages and feedback rows. The
// table is built once by running qddemobuild, and each test writes it into a fresh installation
// and opens it for the client. One test feeds hand-written server messages to CQDCMessage and
// compares the chat line that results; the other passes feedback records straight to the client
// app for a whole range of ids. Both read their results from the chat window, which the fixture
// connects to the app together with the two creatures.
constexpr uint32_t kPlayer = 0x80000001;
constexpr uint32_t kGoblin = 0x80000002;

// The line without its colour tokens ("<c" three bytes ">" and "</c>").
std::string Uncoloured(const std::string& a_sLine)
{
    std::string l_sText;
    for (size_t i = 0; i < a_sLine.size();) {
        // The closing '>' is looked for at a fixed distance because the three colour bytes can
        // have any value; the token is 2 + 3 + 1 = 6 bytes long. A '<' that begins neither token
        // is kept, which lets the test of all rows find tokens left unfilled.
        if (a_sLine.compare(i, 2, "<c") == 0 && i + 5 < a_sLine.size() && a_sLine[i + 5] == '>') {
            i += 6;
        } else if (a_sLine.compare(i, 4, "</c>") == 0) {
            i += 4;
        } else {
            l_sText += a_sLine[i++];
        }
    }
    return l_sText;
}

// The demo's dialog.tlk as qddemobuild writes it, built once for the suite.
const std::string& DemoTalkTable()
{
    // The static is filled on the first call and kept for the whole run, so the tool runs once.
    // Any failure gives an empty string, which SetUp turns into a test failure.
    static const std::string s_bytes = [] {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char l_aDir[] = "/tmp/qdv-demofeedback-XXXXXX";
        if (mkdtemp(l_aDir) == nullptr) {
            return std::string();
        }
        const std::filesystem::path l_root(l_aDir);
        const std::string l_sSource(QDV_SOURCE_DIR);
        std::string l_sBytes;
        if (RunTool({QDV_QDDEMOBUILD_PATH, (l_root / "demo").string(), l_sSource + "/data/demo",
                     l_sSource + "/data/rules", l_sSource + "/data/host/dialog.txt"})) {
            std::ifstream l_in(l_root / "demo" / "dialog.tlk", std::ios::binary);
            l_sBytes.assign(std::istreambuf_iterator<char>(l_in), std::istreambuf_iterator<char>());
        }
        std::error_code l_error;
        // The error-code form does not throw, so a folder that cannot be removed does not cost the
        // test its table.
        std::filesystem::remove_all(l_root, l_error);
        return l_sBytes;
    }();
    return s_bytes;
}

// The player's creature "Hero" and a goblin in the client's world, the demo's talk table open.
class DemoFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This check comes before anything is created; if it fails, TearDown still runs and finds
        // the pointers null.
        ASSERT_FALSE(DemoTalkTable().empty()) << "qddemobuild made no talk table";
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        // The manager takes ownership of the client app. The message reader and Internal() both
        // get the app through GetQDClientApp(), so they can be used only after this line.
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pMessage = std::make_unique<CQDCMessage>(GetQDClientApp());
        // The app receives plain pointers to the fixture's window, objects and options; the
        // fixture keeps ownership and takes them back in TearDown.
        Internal().m_pGuiInGame = &m_gui;
        m_gui.Build();
        // The file has to be in place before OpenMainTable looks for it two lines further down.
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", DemoTalkTable()));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = m_pTalk.get();
        // Two globals refer to the same table, and both must be set and cleared together.
        GameTalkTable = m_pTalk.get();
        m_pObjects = std::make_unique<CQDGameObjectArray>();
        AddCreature(kPlayer, "Hero");
        AddCreature(kGoblin, "Goblin");
        Internal().m_pGameObjects = m_pObjects.get();
        Internal().m_pOptions = &m_options;
        GetQDClientApp()->SetPlayerCreatureId(kPlayer);
        ClearGuiSoundRequests();
    }
    void TearDown() override
    {
        ClearGuiSoundRequests();
        // Without a manager there is no app to detach from, as when SetUp stopped at its first
        // check.
        if (m_pManager != nullptr) {
            // The app's borrowed pointers are cleared before the objects behind them are destroyed
            // and before the app itself goes with the manager.
            Internal().m_pOptions = nullptr;
            Internal().m_pGameObjects = nullptr;
            Internal().m_pGuiInGame = nullptr;
        }
        m_pObjects.reset();
        GameTalkTable = nullptr;
        g_pTlkTable = nullptr;
        m_pTalk.reset();
        m_pMessage.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    static CQDClientAppInternal& Internal() { return *GetQDClientApp()->GetInternal(); }
    void AddCreature(uint32_t a_nId, const char* a_pName)
    {
        auto* l_pCreature = new CQDCCreature(a_nId);
        l_pCreature->m_pStats->m_sFirstName = a_pName;
        // A result of 0 means the creature was stored under exactly this id, which the messages
        // then use to name it. The fixture never deletes the creature itself.
        EXPECT_EQ(m_pObjects->AddObjectAtPos(a_nId, l_pCreature), 0);
    }
    int Handle(const std::vector<uint8_t>& a_message)
    {
        return m_pMessage->HandleConnectedServerMessage(a_message.data(), static_cast<uint32_t>(a_message.size()));
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> l_lines;
        for (const CGuiChatLine& r_line : m_gui.GetChatWindow().GetLines()) {
            l_lines.push_back(r_line.m_sText.CStr());
        }
        return l_lines;
    }

    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDCMessage> m_pMessage;
    std::unique_ptr<CTlkTable> m_pTalk;
    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    CQDClientOptions m_options;
    CQDGuiInGame m_gui;
};

// A server message: letter, major 18 (the client-side messages), the minor and its payload.
std::vector<uint8_t> ClientSide(uint8_t a_nMinor, const std::function<void(CQDMessage&)>& a_write)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(16, -1);
    a_write(l_writer);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // Three bytes are reserved at the start, so the header can be written even when the writer
    // returns nothing.
    std::vector<uint8_t> l_message(3);
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    // The writer's output already begins with three bytes for the header, which are overwritten
    // here; the payload from a_write follows them.
    l_message[0] = 'P';
    l_message[1] = 18;
    l_message[2] = a_nMinor;
    return l_message;
}

// A numbered feedback line carried by minor 11: the id, then its fields.
std::vector<uint8_t> Feedback(uint16_t a_nId, const std::function<void(CQDMessage&)>& a_fields)
{
    // The id and the field writer are captured by value, and the id goes first because it decides
    // how the fields after it are read.
    return ClientSide(11, [=](CQDMessage& r) {
        r.WriteWord(a_nId, 16);
        a_fields(r);
    });
}

void WriteAmounts(CQDMessage& r_message, const std::map<int, uint16_t>& a_amounts)
{
    // There are 13 damage slots, each a presence bit followed by 14 bits of amount if the bit is
    // set. With {0, 4} and {8, 2} slots 0 and 8 carry values and the other eleven only a zero bit;
    // the line then shows the sum, 6 (4 Physical 2 Fire).
    for (int i = 0; i < 13; ++i) {
        const auto l_found = a_amounts.find(i);
        r_message.WriteBool(l_found != a_amounts.end());
        if (l_found != a_amounts.end()) {
            r_message.WriteWord(l_found->second, 14);
        }
    }
}

// Writes an attack with its optional parts switched off except the threat roll. The order and bit
// widths are a contract with the client's reader. In the cases below result 1 reads as a hit, 3 as
// a critical hit and 4 as a miss.
void WriteAttack(CQDMessage& r, uint32_t a_oidAttacker, uint32_t a_oidTarget, int8_t a_nModifier, uint8_t a_nRoll,
                 uint8_t a_nResult, int a_nThreatRoll)
{
    r.WriteObjectId(a_oidAttacker);
    r.WriteObjectId(a_oidTarget);
    r.WriteChar(a_nModifier, 8);
    r.WriteByte(a_nRoll, 5);
    r.WriteByte(a_nResult, 4);
    r.WriteByte(0, 4);
    for (int i = 0; i < 5; ++i) {
        r.WriteBool(0);
    }
    // A threat roll of 0 stands for none: only the false bit is sent. With 17 the roll follows in
    // 5 bits, and the client adds the attack modifier itself, 17 + 2 = 19.
    r.WriteBool(a_nThreatRoll > 0);
    if (a_nThreatRoll > 0) {
        r.WriteByte(static_cast<uint8_t>(a_nThreatRoll), 5);
    }
    r.WriteBool(0);
}

struct ServerLineCase {
    const char* name;
    // The bytes are built when GoogleTest registers the cases, before any SetUp, so the writers
    // cannot rely on the fixture's world or talk table.
    std::vector<uint8_t> message;
    std::string line;
};

void PrintTo(const ServerLineCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class DemoServerLines : public DemoFeedbackTest, public ::testing::WithParamInterface<ServerLineCase> {};

TEST_P(DemoServerLines, ShowFilledLines)
{
    const ServerLineCase& r_case = GetParam();
    // The reader must accept the message, and exactly one line may appear; the count is asserted
    // before the first line is accessed.
    ASSERT_EQ(Handle(r_case.message), 1);
    const std::vector<std::string> l_lines = Lines();
    ASSERT_EQ(l_lines.size(), 1u);
    EXPECT_EQ(Uncoloured(l_lines[0]), r_case.line);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DemoServerLines,
    ::testing::Values(
        ServerLineCase{"AttackRollHit",
                       ClientSide(5, [](CQDMessage& r) { WriteAttack(r, kGoblin, kPlayer, 3, 12, 1, 0); }),
                       "Goblin attacks Hero : *hit* : (12 + 3 = 15)"},
        ServerLineCase{"AttackRollMiss",
                       ClientSide(5, [](CQDMessage& r) { WriteAttack(r, kPlayer, kGoblin, -2, 4, 4, 0); }),
                       "Hero attacks Goblin : *miss* : (4 - 2 = 2)"},
        ServerLineCase{"AttackRollCriticalWithThreat",
                       ClientSide(5, [](CQDMessage& r) { WriteAttack(r, kPlayer, kGoblin, 2, 19, 3, 17); }),
                       "Hero attacks Goblin : *critical hit* : (19 + 2 = 21; threat roll: 17 + 2 = 19)"},
        ServerLineCase{"DamageWithSource", ClientSide(3, [](CQDMessage& r) {
                           r.WriteObjectId(kGoblin);
                           r.WriteObjectId(kPlayer);
                           // Only the amounts are sent; the total of 6 in the expected line is
                           // worked out by the client.
                           WriteAmounts(r, {{0, 4}, {8, 2}});
                           r.WriteBool(0);
                       }),
                       "Goblin damages Hero: 6 (4 Physical 2 Fire)"},
        ServerLineCase{"DamageReport", ClientSide(2, [](CQDMessage& r) {
                           r.WriteObjectId(kGoblin);
                           WriteAmounts(r, {{5, 3}});
                       }),
                       "Goblin damaged: 3 (3 Cold)"},
        ServerLineCase{"Killed", ClientSide(4, [](CQDMessage& r) {
                           r.WriteObjectId(kPlayer);
                           r.WriteObjectId(kGoblin);
                       }),
                       "Hero killed Goblin"},
        ServerLineCase{"SavingThrowVersusPoison", ClientSide(7, [](CQDMessage& r) {
                           r.WriteObjectId(kPlayer);
                           // Here the difficulty of 14 comes before the modifier and the roll,
                           // unlike in the skill check below, where it comes after them. Success
                           // follows from 15 + 2 = 17 against 14.
                           r.WriteByte(14, 7);
                           r.WriteChar(2, 8);
                           r.WriteByte(15, 5);
                           r.WriteByte(1, 8);
                           r.WriteByte(2, 8);
                           r.WriteBool(0);
                       }),
                       "Hero : Fortitude Save vs. Poison : *success* : (15 + 2 = 17 vs. DC: 14)"},
        ServerLineCase{"SkillCheckFailed", ClientSide(9, [](CQDMessage& r) {
                           r.WriteObjectId(kPlayer);
                           r.WriteDword(64602);
                           r.WriteByte(8, 5);
                           // A negative modifier has to print as a subtraction, "8 - 1 = 7", and
                           // not as "8 + -1".
                           r.WriteChar(-1, 8);
                           r.WriteByte(10, 7);
                           r.WriteBool(0);
                           r.WriteByte(0, 8);
                       }),
                       "Hero : Animal Empathy : *failure* : (8 - 1 = 7 vs. DC: 10)"},
        ServerLineCase{"SingleRoll", ClientSide(14, [](CQDMessage& r) {
                           r.WriteObjectId(kPlayer);
                           r.WriteByte(12, 5);
                           r.WriteChar(2, 8);
                       }),
                       "Hero : Initiative Roll : 14 : (12 + 2 = 14)"},
        ServerLineCase{"GoldGained", Feedback(148, [](CQDMessage& r) { r.WriteInt(25, 32); }),
                       "You gained 25 gold."},
        ServerLineCase{"ExperienceGained", Feedback(182, [](CQDMessage& r) { r.WriteInt(3000, 32); }),
                       "Experience gained: 3000"},
        ServerLineCase{"ItemGained", Feedback(4, [](CQDMessage& r) {
                           r.WriteObjectId(kPlayer);
                           r.WriteBool(1);
                           r.WriteBool(0);
                           // The item's name travels as text in the message, so the line needs no
                           // item object in the client's world.
                           r.WriteString("Rusty Dagger", 32);
                       }),
                       "Hero acquired Rusty Dagger."},
        ServerLineCase{"DoorLocked", Feedback(13, [](CQDMessage& r) { r.WriteObjectId(kGoblin); }), "It is locked."},
        ServerLineCase{"PartyJoined", Feedback(38, [](CQDMessage& r) { r.WriteObjectId(kGoblin); }),
                       "Goblin has joined the party."},
        // The damage-type word takes the absorbed amount, not the creature's name.
        ServerLineCase{"DamageImmunity", Feedback(62, [](CQDMessage& r) {
                           r.WriteObjectId(kGoblin);
                           r.WriteInt(5, 32);
                           // 256 is 1 << 8, the bit for slot 8, which is also the Fire slot in
                           // WriteAmounts.
                           r.WriteInt(256, 32);
                       }),
                       "Goblin : Damage Immunity absorbs 5 Fire"},
        ServerLineCase{"ArmourTotals", Feedback(71, [](CQDMessage& r) {
                           r.WriteInt(20, 32);
                           r.WriteInt(3, 32);
                       }),
                       "Arcane spell failure: 20%, armour check penalty: 3"}),
    [](const ::testing::TestParamInfo<ServerLineCase>& a_info) { return std::string(a_info.param.name); });

// Rows that show no chat line by design: floating words only, the unused id, and the class rows,
// which need the rules' class table that this fixture does not load.
const std::set<uint16_t>& RowsWithoutChatLine()
{
    // These ids are not skipped: the test requires them to show nothing. A row that gains a chat
    // line has to be taken out of this set.
    static const std::set<uint16_t> s_rows = {83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  95,  110, 112,
                                              115, 116, 166, 167, 168, 169, 227, 228, 229, 230, 231, 232, 237,
                                              238, 252, 253};
    return s_rows;
}

TEST_F(DemoFeedbackTest, EveryNumberedFeedbackLineHasItsWordsAndNoRawToken)
{
    for (uint16_t l_nId = 0; l_nId <= 260; ++l_nId) {
        // The window is emptied for each id, so the lines counted below belong to this row alone.
        m_gui.GetChatWindow().Clear();
        // Integer 0 doubles as a talk-table reference for the rows that show one (93, 242).
        auto* l_pRecord = new CQDFeedbackMessage;
        // Each record gets the same integers, object and strings whatever its id, so a row finds a
        // value for the fields it uses; this goblin and dagger are only filler.
        l_pRecord->SetInteger(0, 8296);
        l_pRecord->SetInteger(1, 3);
        l_pRecord->SetObjectID(0, kGoblin);
        l_pRecord->SetString(0, CTavString("Rusty Dagger"));
        l_pRecord->SetString(1, CTavString("goblin_tag"));
        // A new record is made for each id and handed over here; the test does not touch it again.
        GetQDClientApp()->AddFeedbackMessage(l_nId, l_pRecord, CTavString());
        const std::vector<std::string> l_lines = Lines();
        if (RowsWithoutChatLine().count(l_nId) != 0) {
            EXPECT_TRUE(l_lines.empty()) << "id " << l_nId;
            continue;
        }
        // This assertion ends the whole loop at the first id without exactly one line, because the
        // checks below read that line.
        ASSERT_EQ(l_lines.size(), 1u) << "id " << l_nId;
        const std::string l_sText = Uncoloured(l_lines[0]);
        EXPECT_FALSE(l_sText.empty()) << "id " << l_nId;
        // A token left in, filled or not, starts with '<'; the debugging rows' "(a > b)" is no token.
        EXPECT_EQ(l_sText.find('<'), std::string::npos) << "id " << l_nId << ": " << l_sText;
        EXPECT_NE(l_sText.front(), ' ') << "id " << l_nId << ": " << l_sText;
    }
}

}  // namespace demofeedback
}  // namespace qdv::test
