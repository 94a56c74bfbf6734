// The game master's console commands: one table of command lines, each run with a game-master
// login, with cheats enabled and with neither, giving the answer and the bytes written; then the
// argument readers whose edges the table cannot reach through the console.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientapp/clientgmconsole.h"
#include "clientcontrol/dmtargetpicker.h"
#include "clientfixture.h"
#include "clienthud/qdlevelup.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/consolefunc.h"
#include "net/networklayer.h"
#include "platform/crtrand.h"
#include "tavbase/tavresman.h"

namespace qdv::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The three ids recur throughout the expected messages: kArea is the area the player's creature
// stands in, kOwn is that creature, and kOther is the target handed to the picker. SetUp adds no
// object under kOther, so the commands must send a picked id as it is.
constexpr uint32_t kArea = 0x80000001u;
constexpr uint32_t kOwn = 0x80000009u;
constexpr uint32_t kOther = 0x80000005u;
// The closing byte of a message that carries no bits, against the two below for a message with one
// bit. 0x90 and 0x80 differ by 0x10 alone, which is the place of the bit's value.
constexpr uint8_t kNoBits = 0x60;
constexpr uint8_t kBitOne = 0x90;
constexpr uint8_t kBitZero = 0x80;

// Least significant byte first, whatever the byte order of the host: kOwn, 0x80000009, becomes 09
// 00 00 80.
Bytes Le32(uint32_t a_nValue)
{
    return {static_cast<uint8_t>(a_nValue), static_cast<uint8_t>(a_nValue >> 8), static_cast<uint8_t>(a_nValue >> 16),
            static_cast<uint8_t>(a_nValue >> 24)};
}

Bytes F32(float a_fValue)
{
    uint32_t l_nBits = 0;
    // Copies the bit pattern instead of converting the value, so 1.0f is sent as 0x3f800000, the
    // bytes 00 00 80 3f, and not as the integer 1.
    std::memcpy(&l_nBits, &a_fValue, sizeof(l_nBits));
    return Le32(l_nBits);
}

// A four-byte length and then the characters, with no terminating zero: "orc" gives 03 00 00 00
// and three letters, and an empty text gives four zero bytes.
Bytes Str(const std::string& a_sText)
{
    Bytes l_bytes = Le32(static_cast<uint32_t>(a_sText.size()));
    l_bytes.insert(l_bytes.end(), a_sText.begin(), a_sText.end());
    return l_bytes;
}

Bytes Res(const std::string& a_sName)
{
    Bytes l_bytes(a_sName.begin(), a_sName.end());
    // A resource name always fills 16 bytes. "gem" gets 13 zeros after it, while a longer name is
    // cut without a terminator: the 21 letters of "averyveryverylongname" end as
    // "averyveryverylon".
    l_bytes.resize(16, 0);
    return l_bytes;
}

// Concatenates the parts in order without separators. A braced part is a list of byte values, so
// {2} is one byte holding 2 and not two zero bytes, and {5, 0} is a two-byte number with its low
// byte first.
Bytes Join(std::initializer_list<Bytes> a_parts)
{
    Bytes l_bytes;
    for (const Bytes& r_part : a_parts) {
        l_bytes.insert(l_bytes.end(), r_part.begin(), r_part.end());
    }
    return l_bytes;
}

// A player message: 'p', major, minor, the length of the header and the byte area, the byte area,
// the bit area's closing byte.
Bytes Msg(uint8_t a_nMajor, uint8_t a_nMinor, const Bytes& a_payload, uint8_t a_nBits = kNoBits)
{
    Bytes l_bytes{'p', a_nMajor, a_nMinor};
    // The 7 is the three header bytes plus the four bytes of the length itself. The closing bit
    // byte is not counted: a payload of 8 bytes gives a length of 15 in a message of 16 bytes.
    const Bytes l_length = Le32(static_cast<uint32_t>(7 + a_payload.size()));
    l_bytes.insert(l_bytes.end(), l_length.begin(), l_length.end());
    l_bytes.insert(l_bytes.end(), a_payload.begin(), a_payload.end());
    l_bytes.push_back(a_nBits);
    return l_bytes;
}

// A message without any payload is the three header bytes alone, with neither length nor bit byte.
// Msg with an empty payload is something else: it still has both and is 8 bytes long.
Bytes Bare(uint8_t a_nMajor, uint8_t a_nMinor) { return {'p', a_nMajor, a_nMinor}; }

// Which rights a command's message needs on the client: none, the login or cheats, the login.
enum class Gate { kOpen, kAccess, kLogin };

// One row of the table. The fields are filled by position, so a new field belongs at the end with
// a default, as the two for the pick are.
struct CommandCase {
    const char* m_pName;
    const char* m_pLine;
    Gate m_gate;
    // The answer and bytes with the rights, and the answer without them (which sends nothing).
    const char* m_pAnswer;
    Bytes m_bytes;
    // Compared only when the gate refuses a run, so for a kOpen row its content has no effect.
    const char* m_pRefusedAnswer;
    // A pick after the line: its kind (0 none), the object and the spot.
    int32_t m_nPickKind = 0;
    // The default is the same value the ground pick passes. There the expected message names the
    // area's id in place of the picked object.
    uint32_t m_oidPicked = 0x7f000000u;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CommandCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

// Puts a player creature into an area of a module by hand, without StartClient, and registers the
// commands. m_bStarted therefore stays false and the base TearDown skips the client's shut-down,
// which leaves the objects made here for this class to remove.
class GameMasterConsole : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        // The message is allocated here and deleted in TearDown, whereas the network layer and the
        // object array are members of the fixture that the client merely borrows.
        Internal().m_pClientMessage = new CQDCMessage(&App());
        Internal().m_pNetworkLayer = &m_layer;
        Internal().m_pGameObjects = &m_objects;
        m_pCreature = new CQDCCreature(kOwn);
        // The commands reach the creature by its id, so it must be in the object array before
        // SetPlayerCreatureId has something to refer to. The fixture keeps the pointer and deletes
        // the creature itself.
        ASSERT_EQ(App().AddClientObject(m_pCreature), 0);
        m_pCreature->m_oidArea = kArea;
        // This spot is what the spawn commands fall back on, hence the F32(1), F32(2), F32(0) in
        // the rows that give no usable position.
        m_pCreature->m_vPosition = Vector{1.0f, 2.0f, 0.0f};
        App().SetPlayerCreatureId(kOwn);
        Internal().m_pModule = new CQDCModule();
        auto* l_pArea = new CQDCArea();
        // The same id as the creature's m_oidArea, so that the current area and the creature's
        // area agree.
        l_pArea->m_idSelf = kArea;
        Internal().m_pModule->SetCurrentArea(l_pArea);
        // The race table: rows 5 to 7 with labels, row 1 without, unless a case writes its own.
        ASSERT_TRUE(m_install.MakeDir("override"));
        // The aliases come first because WriteRaces adds its directory under the alias
        // "OVERRIDE:". The resource manager must exist by then too.
        m_pBase->LoadAliases("qdv.ini");
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
        g_pTavResMan = m_pResMan.get();
        WriteRaces("Goblin");
        // g_pRules is global and outlives the test, so its former value is kept for TearDown to
        // put back.
        m_pFormerRules = g_pRules;
        g_pRules = &m_rules;
        RegisterGameMasterConsoleCommands();
    }
    void TearDown() override
    {
        // The picker is shared by the whole process. Cancelling keeps a pick that a test left open
        // from reaching into the next one.
        GetDMTargetPicker().Cancel();
        UnregisterGameMasterConsoleCommands();
        // The cached tables are dropped while the resource manager is still there; it goes two
        // steps later.
        m_rules.GetTwoDimArrays()->ClearCached2DAs();
        g_pRules = m_pFormerRules;
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        // A test may have deleted the module already. It then sets the pointer to null, which
        // makes this delete do nothing.
        delete Internal().m_pModule;
        Internal().m_pModule = nullptr;
        delete m_pCreature;
        // The client's borrowed pointers are cleared before the base class resets the manager that
        // took the client, and before the members they point to are destroyed.
        Internal().m_pGameObjects = nullptr;
        Internal().m_pNetworkLayer = nullptr;
        delete Internal().m_pClientMessage;
        Internal().m_pClientMessage = nullptr;
        // Has to come last: Internal() goes through the client application, which belongs to the
        // manager that the base TearDown resets.
        ClientTest::TearDown();
    }

    // Rows 0 to 7; a_sSeventh is the label of row 7.
    void WriteRaces(const std::string& a_sSeventh)
    {
        // Four asterisks are the 2DA notation for an empty cell. Row 1 therefore exists but has no
        // label, and passing "****" as the argument puts row 7 into the same state.
        ASSERT_TRUE(m_install.WriteFile("override/racialtypes.2da",
                                        "2DA V2.0\n\n   LABEL\n0  Dwarf\n1  ****\n2  Gnome\n3  Halfling\n4  HalfElf\n"
                                        "5  HalfOrc\n6  Human\n7  " + a_sSeventh + "\n"));
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        // Without this a second call in the same test would leave the rules reading the table
        // cached from the first one. ARaceRowWithoutALabelSendsNothing depends on it.
        m_rules.GetTwoDimArrays()->ClearCached2DAs();
    }

    // 0 game-master login, 1 cheats, 2 neither.
    void SetRights(int a_nRights)
    {
        // Both rights are set on each call, so nothing is left of the previous choice. Login and
        // cheats are never on together, which lets the table tell a command that accepts either
        // from one that insists on the login.
        m_layer.GetInternal()->m_nGameMasterState = a_nRights == 0 ? 1 : 0;
        App().SetCheatsEnabled(a_nRights == 1 ? 1 : 0);
    }

    void FreshBuffer()
    {
        CQDCMessage& r_message = *App().GetClientMessage();
        r_message.CreateWriteMessage(16, -1);
        // A bare message is kept in m_aHeaderOnly and not in the write buffer, so a new buffer
        // does not remove it. Zeroing its first byte marks it as empty; otherwise Written would
        // report the header of an earlier command.
        r_message.m_aHeaderOnly[0] = 0;
    }

    // Looks for a full message first, then for a bare header, and returns no bytes when there is
    // neither. The result is a copy, so it stays valid when the next FreshBuffer starts a new
    // message.
    Bytes Written()
    {
        CQDCMessage& r_message = *App().GetClientMessage();
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        if (r_message.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
            return Bytes(l_pBytes, l_pBytes + l_nSize);
        }
        // The first byte of a written header is 'p' and never zero, so zero can stand for "nothing
        // written".
        if (r_message.m_aHeaderOnly[0] != 0) {
            return Bytes(r_message.m_aHeaderOnly, r_message.m_aHeaderOnly + 3);
        }
        return {};
    }

    // Runs the line on a fresh write buffer; the answer and what was written.
    std::pair<std::string, Bytes> Run(const char* a_pLine)
    {
        FreshBuffer();
        const std::string l_sAnswer = RunConsoleCommand(a_pLine);
        return {l_sAnswer, Written()};
    }

    CNetworkLayer m_layer;
    CQDGameObjectArray m_objects{1};
    // Owned by the fixture: made in SetUp, deleted in TearDown.
    CQDCCreature* m_pCreature = nullptr;
    // g_pTavResMan points to this object while a test runs and is set to null once it is gone.
    std::unique_ptr<CTavResMan> m_pResMan;
    CQDRules m_rules;
    CQDRules* m_pFormerRules = nullptr;
};

class GameMasterCommandTable : public GameMasterConsole, public ::testing::WithParamInterface<CommandCase> {};

// Runs each row three times, once per setting of SetRights. A refused run must give the refused
// answer and no bytes; an allowed one must match the row byte for byte.
TEST_P(GameMasterCommandTable, AnswersAndSendsByTheRights)
{
    const CommandCase& r_case = GetParam();
    for (int l_nRights = 0; l_nRights < 3; ++l_nRights) {
        SCOPED_TRACE(l_nRights == 0 ? "game-master login" : (l_nRights == 1 ? "cheats" : "neither"));
        SetRights(l_nRights);
        // An open gate passes all three runs, kAccess passes runs 0 and 1, and kLogin passes run 0
        // alone.
        const bool l_bAllowed = r_case.m_gate == Gate::kOpen || (r_case.m_gate == Gate::kAccess && l_nRights < 2) ||
                                (r_case.m_gate == Gate::kLogin && l_nRights == 0);
        std::pair<std::string, Bytes> l_result = Run(r_case.m_pLine);
        // Commands with a target enter target mode even without the rights, so the pick is made,
        // and must be accepted, in all three runs. The rights show only in whether the pick then
        // sends something.
        if (r_case.m_nPickKind != 0) {
            EXPECT_EQ(l_result.second, Bytes()) << "nothing before the pick";
            // A second fresh buffer, so that the bytes read afterwards come from the pick and not
            // from the command line.
            FreshBuffer();
            EXPECT_EQ(GetDMTargetPicker().ChooseTarget(r_case.m_nPickKind, r_case.m_oidPicked, Vector{7.0f, 8.0f, 9.0f}),
                      1);
            l_result.second = Written();
        }
        EXPECT_EQ(l_result.first, l_bAllowed ? r_case.m_pAnswer : r_case.m_pRefusedAnswer);
        EXPECT_EQ(l_result.second, l_bAllowed ? r_case.m_bytes : Bytes());
    }
}

// The bytes that open the payload of each item row: 'A' and the area's id, 41 01 00 00 80. The
// position follows them.
const Bytes kSpawnAt = Join({{'A'}, Le32(kArea)});

// Each m_pName becomes part of a test name, so it must be unique and made of letters, digits or
// underscores. To read a row, take "dm_givegold 250": after the pick it sends 'p', 31, 98, the
// length 15, 250 as fa 00 00 00, the id of kOther and the byte 0x60. Rows whose two answers are
// equal, such as SetReputation, show a refusal through the missing bytes alone.
INSTANTIATE_TEST_SUITE_P(
    Commands, GameMasterCommandTable,
    ::testing::Values(
        CommandCase{"SpawnItemAtThreeNumbers", "dm_spawnitem gem 10 20 3", Gate::kAccess, "Success",
                    Msg(5, 1, Join({kSpawnAt, F32(10), F32(20), F32(3), {0, 0, 0}, Res("gem")})), "Failure"},
        // The console drops trailing blanks, so two numbers read as x alone.
        CommandCase{"SpawnItemAtTwoNumbersTakesXAlone", "dm_spawnitem gem 10 20", Gate::kAccess, "Success",
                    Msg(5, 1, Join({kSpawnAt, F32(10), F32(2), F32(0), {0, 0, 0}, Res("gem")})), "Failure"},
        CommandCase{"SpawnItemAtOneNumberChangesNothing", "dm_spawnitem gem 10", Gate::kAccess, "Success",
                    Msg(5, 1, Join({kSpawnAt, F32(1), F32(2), F32(0), {0, 0, 0}, Res("gem")})), "Failure"},
        // Nothing under the pointer here: the creature's own spot at its height.
        CommandCase{"SpawnItemByNameAlone", "dm_spawnitem averyveryverylongname", Gate::kAccess, "Success",
                    Msg(5, 1, Join({kSpawnAt, F32(1), F32(2), F32(0), {0, 0, 0}, Res("averyveryverylon")})),
                    "Failure"},
        CommandCase{"JumpWithTag", "dm_jumptopoint 12 34 Town", Gate::kAccess, "Success",
                    Msg(15, 1, Join({Str("Town"), F32(12), F32(34), F32(0)})), ""},
        CommandCase{"JumpWithoutABlankReadsNothing", "dm_jumptopoint 12", Gate::kAccess, "Success",
                    Msg(15, 1, Join({Str(""), F32(5), F32(5), F32(0)})), ""},
        CommandCase{"MoveToArea", "dm_movetoarea yard", Gate::kAccess, "Success",
                    Msg(15, 1, Join({Str("yard"), F32(5), F32(5), F32(0)})), ""},
        CommandCase{"RunScript", "dm_runscript go now", Gate::kAccess, "Success", Msg(15, 8, Str("go now")), ""},
        CommandCase{"SpawnCreature", "dm_spawncreature orc", Gate::kAccess, "Success",
                    Msg(5, 1, Join({{'C'}, Le32(kArea), F32(1), F32(2), F32(0), Str("orc")})), ""},
        CommandCase{"HealHasNoClientCheck", "dm_heal", Gate::kOpen, "Success", Bare(15, 2), ""},
        CommandCase{"LevelUpAnswersOk", "dm_levelup", Gate::kOpen, "Ok", Bare(15, 18), ""},
        CommandCase{"CombatDebuggingTakesTheLowBit", "dm_enablecombatdebugging 2", Gate::kOpen, "Success",
                    Msg(15, 9, {}, kBitZero), ""},
        CommandCase{"DebugModeOdd", "DebugMode 3", Gate::kOpen, "Success", Msg(15, 21, {}, kBitOne), ""},
        CommandCase{"PonyAlwaysOne", "dm_summonpony", Gate::kOpen, "Success", Msg(15, 12, {}, kBitOne), ""},
        CommandCase{"RaceWord", "dm_setrace HalfOrc", Gate::kOpen, "Success",
                    Msg(5, 1, Join({{'R'}, Le32(kOwn), {5, 0}})), ""},
        CommandCase{"RaceNumberWithALabel", "SetAppearance 7", Gate::kOpen, "Success",
                    Msg(5, 1, Join({{'R'}, Le32(kOwn), {7, 0}})), ""},
        CommandCase{"RaceWithoutALabel", "dm_setrace elf", Gate::kOpen, "Failure", {}, ""},
        CommandCase{"SetTime", "dm_settime 6 30 0 0", Gate::kAccess, "Success",
                    Msg(31, 135, Join({Le32(6), Le32(30), Le32(0), Le32(0)})), "Success"},
        CommandCase{"SetTimeShortFails", "dm_settime 1 2 3", Gate::kOpen, "Failure", {}, ""},
        CommandCase{"SetReputation", "dm_setfactionreputation a b -5", Gate::kLogin, "",
                    Msg(31, 137, Join({Str("a"), Str("b"), Le32(static_cast<uint32_t>(-5))})), ""},
        CommandCase{"SetReputationShortFails", "dm_setfactionreputation a b", Gate::kOpen, "Failure", {}, ""},
        CommandCase{"GetReputation", "dm_getfactionreputation a b", Gate::kLogin, "",
                    Msg(31, 138, Join({Str("a"), Str("b")})), ""},
        CommandCase{"DumpModuleLocals", "dm_dumpmodulelocals", Gate::kAccess, "", Msg(31, 139, Join({Le32(2), Le32(kOwn)})),
                    ""},
        CommandCase{"StrRefsBackwardsShowTheFirst", "displaystrref 10 5 0", Gate::kOpen, "10 5 0", {}, ""},
        CommandCase{"StrRefsWithoutGender", "displaystrref 10 12", Gate::kOpen, "", {}, ""},
        CommandCase{"StrRefsWholeRangeIsBounded", "displaystrref 0 4294967295 0", Gate::kOpen, "0 4294967295 0", {},
                    ""},
        // Target mode: the answer at once, the message on the pick.
        CommandCase{"SetStrength", "SetSTR 18", Gate::kAccess, "Entered Target Mode.",
                    Msg(31, 132, Join({Le32(5), F32(18), Le32(kOther)}), kBitOne), "Entered Target Mode.", 5, kOther},
        CommandCase{"ModifyStrength", "ModSTR -2", Gate::kAccess, "Entered Target Mode.",
                    Msg(31, 132, Join({Le32(5), F32(-2), Le32(kOther)}), kBitZero), "Entered Target Mode.", 5,
                    kOther},
        CommandCase{"SetStringTakesOneWord", "dm_setvarstring greeting hello world", Gate::kAccess,
                    "Entered Target Mode.", Msg(31, 134, Join({{2}, Le32(kOther), Str("greeting"), Str("hello")})),
                    "Entered Target Mode.", 5, kOther},
        CommandCase{"GetIntOnTheGroundAsksTheArea", "dm_getvarint Counter", Gate::kAccess, "Entered Target Mode.",
                    Msg(31, 133, Join({{0}, Le32(kArea), Str("Counter")})), "Entered Target Mode.", 2, 0x7f000000u},
        CommandCase{"DefenderIgnoresItsArgument", "dm_setfactiondefender 9", Gate::kAccess, "Entered Target Mode.",
                    Msg(31, 99, Join({Le32(4), Le32(kOther)})), "Entered Target Mode.", 5, kOther},
        CommandCase{"GiveGold", "dm_givegold 250", Gate::kAccess, "Entered Target Mode.",
                    Msg(31, 98, Join({Le32(250), Le32(kOther)})), "Entered Target Mode.", 5, kOther},
        // The door was hit at (7, 8, 9), but an object pick reports no spot.
        CommandCase{"VisualEffectOnADoor", "dm_visualeffect 42", Gate::kAccess, "Entered Target Mode.",
                    Msg(15, 10, Join({Le32(kOther), {42, 0}, F32(0), F32(0), F32(0), F32(0)})), "Entered Target Mode.",
                    10, kOther},
        CommandCase{"ModuleIntAtOnce", "GetVarModInt Counter", Gate::kAccess, "",
                    Msg(31, 133, Join({{0}, Le32(0x80000000u), Str("Counter")})), ""},
        CommandCase{"ModuleVectorAtOnce", "SetVarModVector Home 1 2 3", Gate::kAccess, "",
                    Msg(31, 134, Join({{4}, Le32(0x80000000u), Str("Home"), F32(1), F32(2), F32(3)})), ""},
        // What a command needs is missing: "Failure" and nothing sent, whatever the rights.
        CommandCase{"StatisticWithoutANumberFails", "SetSTR abc", Gate::kOpen, "Failure", {}, ""},
        CommandCase{"SetIntWithoutAValueFails", "SetVarInt name", Gate::kOpen, "Failure", {}, ""},
        CommandCase{"ModuleSetWithoutAValueFails", "SetVarModInt name", Gate::kOpen, "Failure", {}, ""}),
    [](const ::testing::TestParamInfo<CommandCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(GameMasterConsole, RunScriptOutOfTheWorldFails)
{
    // With the login granted, a missing right cannot be the cause of the failures below.
    SetRights(0);
    // No object was added under this id, so the player has an id but no creature in the world.
    App().SetPlayerCreatureId(0x80000002u);
    EXPECT_EQ(Run("dm_runscript go"), std::make_pair(std::string("Failure"), Bytes()));
    EXPECT_EQ(Run("dm_spawnitem gem"), std::make_pair(std::string("Failure"), Bytes()));
    EXPECT_EQ(Run("dm_setrace human"), std::make_pair(std::string("Failure"), Bytes()));
}

TEST_F(GameMasterConsole, ARaceRowWithoutALabelSendsNothing)
{
    // The number 7 still reads as a race; what stops the command is the missing label in the
    // table. Row 6 keeps its label and shows that the rewritten table was really loaded.
    WriteRaces("****");
    EXPECT_EQ(Run("dm_setrace 7"), std::make_pair(std::string("Failure"), Bytes()));
    EXPECT_EQ(Run("dm_setrace 6").first, "Success");
}

// The expected sum comes from the same generator, started from the same seed, so no total is
// written into the test.
TEST_F(GameMasterConsole, DiceRollOneToTheCapAndReportTheWholeSum)
{
    struct Case {
        const char* m_pLine;
        int m_nCount;
        int m_nSides;
    };
    // A count that is zero, negative, missing or not a number rolls one die. 300 is held at 255;
    // cutting it to a byte would have given 44.
    for (const Case& r_case : {Case{"d6 0", 1, 6}, Case{"d6 -2", 1, 6}, Case{"d6 abc", 1, 6}, Case{"d6", 1, 6},
                               Case{"d100 2", 2, 100}, Case{"d6 300", 255, 6}, Case{"d20 3", 3, 20}}) {
        SCOPED_TRACE(r_case.m_pLine);
        qdv::CrtSrand(11);
        const unsigned l_nSum = CQDRules::RollDice(static_cast<uint8_t>(r_case.m_nCount),
                                                   static_cast<uint8_t>(r_case.m_nSides));
        // The seed is set again so that the command draws the same numbers as the roll above. This
        // works as long as the command draws nothing else before its dice.
        qdv::CrtSrand(11);
        const std::string l_sExpected = "Roll Dice " + std::to_string(r_case.m_nCount) + "d" +
                                        std::to_string(r_case.m_nSides) + ": " + std::to_string(l_nSum);
        // 255 six-sided dice add up to between 255 and 1530, so the answer has to show a sum wider
        // than one byte. A roll is answered locally and sends nothing.
        EXPECT_EQ(Run(r_case.m_pLine), std::make_pair(l_sExpected, Bytes()));
    }
}

TEST_F(GameMasterConsole, HitDieDebuggingKeepsItsNumberForTheLevelUp)
{
    // The client keeps the whole number while the message carries its lowest bit: 2 is kept as 2
    // but sent as a zero bit. The case "x" follows 2 on purpose of order: it must replace the kept
    // 2 with 0, not leave it standing.
    for (const auto& [l_pLine, l_nKept, l_nBits] :
         {std::tuple{"dm_enablehitdiedebugging 1", 1, kBitOne}, std::tuple{"dm_enablehitdiedebugging 2", 2, kBitZero},
          std::tuple{"dm_enablehitdiedebugging x", 0, kBitZero}}) {
        SCOPED_TRACE(l_pLine);
        EXPECT_EQ(Run(l_pLine), std::make_pair(std::string("Success"), Msg(15, 28, {}, l_nBits)));
        EXPECT_EQ(CQDLevelUp::HitDieDebugging(), l_nKept);
    }
}

TEST_F(GameMasterConsole, CombatDebuggingKeepsItsNumberForTheStatistics)
{
    // The same rule for the other switch. The order matters here as well, since "x" has to
    // overwrite the 2 before it. The bit that is sent for 2 is checked in the command table.
    for (const auto& [l_pLine, l_nKept] :
         {std::pair{"dm_enablecombatdebugging 1", 1}, std::pair{"dm_enablecombatdebugging 2", 2},
          std::pair{"dm_enablecombatdebugging x", 0}}) {
        SCOPED_TRACE(l_pLine);
        EXPECT_EQ(Run(l_pLine).first, "Success");
        EXPECT_EQ(CQDCCreatureStats::CombatDebugging(), l_nKept);
    }
}

TEST_F(GameMasterConsole, ShowAreaNeedsAccess)
{
    // Unlike most refusals in the table this one answers "Failure", and cheats without a login are
    // enough to lift it.
    SetRights(2);
    EXPECT_EQ(Run("dm_showarea").first, "Failure");
    SetRights(1);
    EXPECT_EQ(Run("dm_showarea").first, "Success");
    delete Internal().m_pModule;
    // The null tells the command that there is no module, and it keeps TearDown from deleting the
    // module twice.
    Internal().m_pModule = nullptr;
    SetRights(1);
    EXPECT_EQ(Run("dm_showarea").first, "Success") << "no area changes nothing";
}

TEST_F(GameMasterConsole, GetTimePostsTheCalendar)
{
    // The list of posted strings is shared, so lines from earlier work are removed before the
    // command adds its own.
    ClearPostedStrings();
    Internal().m_pModule->m_nYear = 1372;
    // A state the command has no name for, which makes it post the fallback text expected below.
    Internal().m_pModule->m_nTimeOfDay = 7;
    EXPECT_EQ(Run("dm_gettime").first, "Success");
    std::vector<std::string> l_texts;
    for (int l_nIndex = 0; l_nIndex < GetPostedStrings().Num(); ++l_nIndex) {
        // Copied into strings so that the search compares contents and not pointers. It looks for
        // two lines anywhere in the list and leaves their order and the other lines open.
        l_texts.emplace_back(GetPostedStrings()[l_nIndex]->m_aText);
    }
    EXPECT_NE(std::find(l_texts.begin(), l_texts.end(), "Year: 1372"), l_texts.end());
    EXPECT_NE(std::find(l_texts.begin(), l_texts.end(), "TimeOfDayState: Uh oh..."), l_texts.end());
    ClearPostedStrings();
    delete Internal().m_pModule;
    Internal().m_pModule = nullptr;
    EXPECT_EQ(Run("dm_gettime").first, "Failure");
}

// Calls the reader directly because the console drops trailing blanks, and so could never deliver
// the rest "10 20 ".
TEST(ConsoleSpawnItemPosition, ReadsPiecesFollowedByABlank)
{
    const Vector l_vDefault{1.0f, 2.0f, 0.5f};
    struct Case {
        const char* m_pRest;
        Vector m_vExpected;
    };
    // A number counts for x or y only when a blank follows it. In "10 20" the 20 has none, so y
    // and z keep their defaults 2 and 0.5. With the closing blank y becomes 20 and z is 0.2, not
    // the default. Words that are no numbers read as 0 instead of keeping the default.
    const std::vector<Case> l_cases = {{"10 20 3", {10, 20, 3}}, {"10 20 ", {10, 20, 0.2f}}, {"10 20", {10, 2, 0.5f}},
                                       {"10", {1, 2, 0.5f}},     {"", {1, 2, 0.5f}},         {"a b c", {0, 0, 0}}};
    for (const Case& r_case : l_cases) {
        SCOPED_TRACE(r_case.m_pRest);
        const Vector l_vPoint = ConsoleSpawnItemPosition(r_case.m_pRest, l_vDefault);
        EXPECT_FLOAT_EQ(l_vPoint.x, r_case.m_vExpected.x);
        EXPECT_FLOAT_EQ(l_vPoint.y, r_case.m_vExpected.y);
        EXPECT_FLOAT_EQ(l_vPoint.z, r_case.m_vExpected.z);
    }
}

TEST(ConsoleRaceNumber, WordsInAnyCaseOrNumbers)
{
    // The words stand for rows 0 to 6, and a number may go up to 65535, the largest that fits the
    // two bytes of the race message. 65536 and -1 give -1 and do not wrap round. "orc" is no match
    // for "halforc". A word may be valid here and still fail as a command, as "elf" does when row
    // 1 has no label.
    const std::vector<std::pair<const char*, int32_t>> l_cases = {
        {"dwarf", 0}, {"Elf", 1}, {"GNOME", 2}, {"halfling", 3}, {"HalfElf", 4}, {"halforc", 5}, {"human", 6},
        {"42", 42}, {"65535", 65535}, {"65536", -1}, {"-1", -1}, {"", -1}, {"orc", -1},
    };
    for (const auto& [l_pWord, l_nRace] : l_cases) {
        EXPECT_EQ(ConsoleRaceNumber(l_pWord), l_nRace) << l_pWord;
    }
}

}  // namespace
}  // namespace qdv::test
