// A game master's commands and the cheats: each sender's bytes worked out by hand, written or
// refused by the client's guard as the client's rights say (game master, cheats, neither), and
// the real server's handlers obeying them from a game master and turning them away from a player.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "clientapp/clientgmconsole.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "lumarin/consolefunc.h"
#include "net/networklayer.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverstats/qdscreaturestats.h"
#include "serverarea/qdsarea.h"
#include "testsupport/messageserver.h"

namespace qdv::test::gm_test {

// On the wire this id is 0, 0, 0, 0x7f, low byte first, which is what the
// OwnModeOnWithTheInvalidId case expects: the command still carries an object id even when no
// object is meant.
constexpr uint32_t kInvalid = 0x7f000000u;

// Guard is what a sender demands and Rights is what the client under test holds. Admits is the one
// place that relates the two, so a new value in either needs a branch there, and a new Rights
// value also needs a name in RightsName.
enum class Guard { None, Master, MasterOrCheats };
enum class Rights { GameMaster, Cheats, Neither };

// The returned text becomes the suffix of the generated test names as well as the printed form of
// a value. GoogleTest accepts only letters, digits and underscores there, and two rights with the
// same text would give duplicate test names.
const char* RightsName(Rights a_eRights)
{
    switch (a_eRights) {
    case Rights::GameMaster:
        return "GameMaster";
    case Rights::Cheats:
        return "Cheats";
    case Rights::Neither:
        return "Neither";
    }
    return "";
}

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Rights. Without it a failure would show the raw value of the parameter.
void PrintTo(Rights a_eRights, std::ostream* a_pStream)
{
    *a_pStream << RightsName(a_eRights);
}

// Works out from the table alone whether a sender should write. A client with only cheats passes
// None and MasterOrCheats but fails Master; a client with neither right passes None alone.
bool Admits(Guard a_eGuard, Rights a_eRights)
{
    switch (a_eGuard) {
    case Guard::None:
        return true;
    case Guard::Master:
        return a_eRights == Rights::GameMaster;
    case Guard::MasterOrCheats:
        return a_eRights != Rights::Neither;
    }
    return false;
}

using Bytes = std::vector<uint8_t>;

// Appends the parts in the order given, with no separator or padding between them, so the order of
// the arguments is the order of the fields on the wire.
Bytes Join(std::initializer_list<Bytes> a_parts)
{
    Bytes l_bytes;
    for (const Bytes& r_part : a_parts) {
        l_bytes.insert(l_bytes.end(), r_part.begin(), r_part.end());
    }
    return l_bytes;
}

// A counted string: four length bytes, low byte first, then the characters with no terminating
// zero. "ab" gives 2, 0, 0, 0, 'a', 'b'. Only the lowest length byte is filled in, so the text
// must stay within 255 characters.
Bytes Text(const std::string& a_sText)
{
    Bytes l_bytes = {static_cast<uint8_t>(a_sText.size()), 0, 0, 0};
    for (char l_cChar : a_sText) {
        l_bytes.push_back(static_cast<uint8_t>(l_cChar));
    }
    return l_bytes;
}

// A fixed field of 16 bytes without a length: "gem" gives its three letters and 13 zeros. The
// resize also cuts anything longer than 16 characters without notice.
Bytes Name(const std::string& a_sName)
{
    Bytes l_bytes(a_sName.begin(), a_sName.end());
    l_bytes.resize(16, 0);
    return l_bytes;
}

// A whole message: header, the byte area's length, the byte area and the bit area's one byte.
Bytes Message(uint8_t a_nMajor, uint8_t a_nMinor, const Bytes& a_body, uint8_t a_nBits = 0x60)
{
    // The length covers the three header bytes, the four length bytes and the body, but not the
    // final bit byte. A body of one object id gives 7 + 4 = 11 in a message of 12 bytes.
    const uint32_t l_nLength = 7 + static_cast<uint32_t>(a_body.size());
    // Only the low 16 bits of the length are written, so a body may hold at most 65528 bytes
    // before the expected length would wrap.
    Bytes l_bytes = {'p', a_nMajor, a_nMinor, static_cast<uint8_t>(l_nLength), static_cast<uint8_t>(l_nLength >> 8), 0,
                     0};
    l_bytes.insert(l_bytes.end(), a_body.begin(), a_body.end());
    // The default 0x60 serves the messages that carry no flag of their own. Cases with a flag that
    // is set pass 0x90 instead, and the clear form of such a flag appears as 0x80 in the cheat
    // switch test below.
    l_bytes.push_back(a_nBits);
    return l_bytes;
}

// Object ids travel low byte first, so 0x80000005 becomes 5, 0, 0, 0x80. The senders in the table
// take the number and the expected bytes use these constants; the two must be changed together.
const Bytes kOid5 = {5, 0, 0, 0x80};
const Bytes kOid6 = {6, 0, 0, 0x80};
const Bytes kArea = {1, 0, 0, 0x80};
// Floats are compared as their IEEE 754 single-precision bytes, low byte first: 1.0 is 0x3f800000
// and 2.0 is 0x40000000. Four zero bytes serve both as the float 0.0 and as the integer 0.
const Bytes kOne = {0, 0, 0x80, 0x3f};
const Bytes kTwo = {0, 0, 0, 0x40};
const Bytes kZero = {0, 0, 0, 0};
// The three coordinates differ from one another, so a sender that swapped two of them would not
// match kPointBytes.
const Vector kPoint{1.0f, 2.0f, 0.0f};
// Built at run time from the three constants above. Within one source file such objects are
// initialised in the order they are defined, so this line has to stay below them.
const Bytes kPointBytes = Join({kOne, kTwo, kZero});

// One row of the matrix. The name becomes part of the test name, so it must be unique and made of
// letters, digits or underscores. The send function receives a message bound to a prepared client
// and returns the sender's own result.
struct GuardCase {
    const char* name;
    Guard guard;
    std::function<int(CQDCMessage&)> send;
    // What the sender must leave when the guard admits it. A row of exactly three bytes is treated
    // as a message of header only and is looked up in a different buffer, see SentBytes.
    Bytes bytes;
};

void PrintTo(const GuardCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// The table is built on the first call and the same object is returned afterwards, so the matrix
// and the server test run over identical rows. A row added here is picked up by both.
const std::vector<GuardCase>& Cases()
{
    using V = Vector;
    using M = CQDCMessage;
    // The lambdas that use this list capture it by value, because the static table keeps them long
    // after this local is gone. The two ids are also the ones RightsClient selects, so explicit
    // groups and the current selection produce the same bytes.
    const std::vector<uint32_t> l_pair = {0x80000005u, 0x80000006u};
    static const std::vector<GuardCase> s_cases = {
        // Cheats and the console's object edits: the console commands check the rights themselves.
        {"CheatMoveTo", Guard::None, [](M& m) { return m.SendCheatMoveTo(CTavString("yard"), kPoint); },
         Message(15, 1, Join({Text("yard"), kPointBytes}))},
        {"CheatCastSpellWithoutFlagsWord", Guard::None,
         [](M& m) { return m.SendCheatCastSpell(7, 1, 2, 3, 0x80000005u, V{0, 0, 0}, 0); },
         Message(15, 3, Join({{7, 0, 0, 0, 1, 2, 3, 1}, kOid5}))},
        {"CheatMinor7", Guard::None, [](M& m) { return m.SendCheatMinor7(0x80000005u, 0x80000006u); },
         Message(15, 7, Join({kOid5, kOid6}))},
        {"CheatRunScript", Guard::None, [](M& m) { return m.SendCheatRunScript(CTavString("ab")); },
         Message(15, 8, Text("ab"))},
        {"CheatVisualEffect", Guard::MasterOrCheats,
         [](M& m) { return m.SendCheatVisualEffect(0x80000005u, 3, 2.0f, kPoint); },
         Message(15, 10, Join({kOid5, {3, 0}, kTwo, kPointBytes}))},
        {"CheatHealHasNoBody", Guard::None, [](M& m) { return m.SendCheatCommand(2, -1); }, {'p', 15, 2}},
        {"CheatCombatDebuggingOn", Guard::None, [](M& m) { return m.SendCheatCommand(9, 1); },
         Message(15, 9, {}, 0x90)},
        {"ConsoleSpawnItem", Guard::None,
         [](M& m) { return m.SendConsoleSpawnItem(0x80000001u, kPoint, 4, 5, 6, CResRef("sword")); },
         Message(5, 1, Join({{'A'}, kArea, kPointBytes, {4, 5, 6}, Name("sword")}))},
        {"ConsoleSpawnCreature", Guard::None,
         [](M& m) { return m.SendConsoleSpawnCreature(0x80000001u, kPoint, CTavString("orc")); },
         Message(5, 1, Join({{'C'}, kArea, kPointBytes, Text("orc")}))},
        {"ConsoleSetRace", Guard::None, [](M& m) { return m.SendConsoleSetRace(0x80000005u, 7); },
         Message(5, 1, Join({{'R'}, kOid5, {7, 0}}))},
        // One object or none (major 31).
        {"ListRequest", Guard::MasterOrCheats, [](M& m) { return m.SendDMListRequest(0x80000005u, 3); },
         Message(31, 1, Join({kOid5, {3, 0, 0, 0}}))},
        {"SearchByTagSecondChoice", Guard::MasterOrCheats,
         [](M& m) { return m.SendDMSearchByTag(CTavString("orc"), 1); },
         Message(31, 3, Join({Text("orc"), {13, 0, 0, 0}}))},
        {"SearchByTagOtherChoice", Guard::MasterOrCheats,
         [](M& m) { return m.SendDMSearchByTag(CTavString("orc"), 4); }, Message(31, 3, Join({Text("orc"), kZero}))},
        {"ModuleList", Guard::MasterOrCheats, [l_pair](M& m) { return m.SendDMModuleList(l_pair); },
         Message(31, 8, Join({{2, 0, 0, 0}, kOid5, kOid6}))},
        {"SpawnCreature", Guard::Master,
         [](M& m) { return m.SendDMSpawnCreature(0x80000001u, kPoint, CResRef("orc")); },
         Message(31, 10, Join({kArea, kPointBytes, Name("orc")}))},
        {"SpawnItem", Guard::Master, [](M& m) { return m.SendDMSpawnItem(0x80000001u, kPoint, CResRef("sword")); },
         Message(31, 11, Join({kArea, kPointBytes, Name("sword")}))},
        {"SpawnTrigger", Guard::Master, [](M& m) { return m.SendDMSpawnTrigger(0x80000001u, kPoint, CResRef("t")); },
         Message(31, 12, Join({kArea, kPointBytes, Name("t")}))},
        {"SpawnWaypoint", Guard::Master,
         [](M& m) { return m.SendDMSpawnWaypoint(0x80000001u, kPoint, CTavString("wp")); },
         Message(31, 13, Join({kArea, kPointBytes, Text("wp")}))},
        {"SpawnEncounter", Guard::Master,
         [](M& m) { return m.SendDMSpawnEncounter(0x80000001u, kPoint, CResRef("e")); },
         Message(31, 14, Join({kArea, kPointBytes, Name("e")}))},
        {"SpawnPortal", Guard::Master, [](M& m) { return m.SendDMSpawnPortal(0x80000001u, kPoint, CTavString("p")); },
         Message(31, 15, Join({kArea, kPointBytes, Text("p")}))},
        {"SpawnPlaceableWithoutPlayerCreature", Guard::Master,
         [](M& m) { return m.SendDMSpawnPlaceable(0x80000001u, kPoint, CResRef("chest")); },
         Message(31, 16, Join({kArea, kPointBytes, kZero, kZero, kZero, Name("chest")}))},
        {"SetDifficulty", Guard::Master, [](M& m) { return m.SendDMSetDifficulty(2); }, Message(31, 17, {2, 0, 0, 0})},
        {"InventoryView", Guard::MasterOrCheats, [](M& m) { return m.SendDMObjectValue(18, 1, 0x80000005u); },
         Message(31, 18, Join({{1, 0, 0, 0}, kOid5}))},
        {"PlaceTrap", Guard::Master, [](M& m) { return m.SendDMPlaceTrap(0x80000001u, 0x80000005u, CResRef("trap")); },
         Message(31, 19, Join({kArea, kOid5, Name("trap")}))},
        {"Heal", Guard::MasterOrCheats, [](M& m) { return m.SendDungeonMasterObjectCommand(32, 0x80000005u); },
         Message(31, 32, kOid5)},
        {"OwnModeOnWithTheInvalidId", Guard::MasterOrCheats,
         [](M& m) { return m.SendDungeonMasterObjectCommand(48, kInvalid); }, Message(31, 48, {0, 0, 0, 0x7f})},
        {"OneSelectedGoesAlone", Guard::MasterOrCheats,
         [](M& m) { return m.SendDMCommandOnSelected(33, {0x80000005u}); }, Message(31, 33, kOid5)},
        {"JumpSelf", Guard::Master, [](M& m) { return m.SendDMJumpSelf(0x80000001u, kPoint); },
         Message(31, 80, Join({kArea, kPointBytes}))},
        {"TakeExperience", Guard::MasterOrCheats, [](M& m) { return m.SendDMObjectValue(96, -2, 0x80000005u); },
         Message(31, 96, Join({{0xFE, 0xFF, 0xFF, 0xFF}, kOid5}))},
        {"SetFactionByName", Guard::MasterOrCheats,
         [](M& m) { return m.SendDMSetFactionByName(0x80000005u, CTavString("Hostile")); },
         Message(31, 100, Join({kOid5, Text("Hostile")}))},
        {"GiveItem", Guard::MasterOrCheats, [](M& m) { return m.SendDMGiveItem(128, 0x80000005u, CResRef("gem")); },
         Message(31, 128, Join({kOid5, Name("gem")}))},
        {"JumpObject", Guard::MasterOrCheats, [](M& m) { return m.SendDMJumpObject(0x80000001u, kPoint, 0x80000005u); },
         Message(31, 130, Join({kArea, kPointBytes, kOid5}))},
        {"JumpAllPlayers", Guard::Master, [](M& m) { return m.SendDMJumpAllPlayers(0x80000001u, kPoint); },
         Message(31, 131, Join({kArea, kPointBytes}))},
        {"ModifyStatistic", Guard::MasterOrCheats,
         [](M& m) { return m.SendDMSetStatistic(3, 2.0f, 1, 0x80000005u); },
         Message(31, 132, Join({{3, 0, 0, 0}, kTwo, kOid5}), 0x90)},
        {"GetVariable", Guard::MasterOrCheats,
         [](M& m) { return m.SendDMGetVariable(2, 0x80000005u, CTavString("v")); },
         Message(31, 133, Join({{2}, kOid5, Text("v")}))},
        {"SetVariableInt", Guard::MasterOrCheats,
         [](M& m) { return m.SendDMSetVariableInt(0x80000005u, CTavString("v"), 9); },
         Message(31, 134, Join({{0}, kOid5, Text("v"), {9, 0, 0, 0}}))},
        {"SetVariableFloat", Guard::MasterOrCheats,
         [](M& m) { return m.SendDMSetVariableFloat(0x80000005u, CTavString("v"), 1.0f); },
         Message(31, 134, Join({{1}, kOid5, Text("v"), kOne}))},
        {"SetVariableString", Guard::MasterOrCheats,
         [](M& m) { return m.SendDMSetVariableString(0x80000005u, CTavString("v"), CTavString("xy")); },
         Message(31, 134, Join({{2}, kOid5, Text("v"), Text("xy")}))},
        {"SetVariableObject", Guard::MasterOrCheats,
         [](M& m) { return m.SendDMSetVariableObject(0x80000005u, CTavString("v"), 0x80000006u); },
         Message(31, 134, Join({{3}, kOid5, Text("v"), kOid6}))},
        {"SetVariableVector", Guard::MasterOrCheats,
         [](M& m) { return m.SendDMSetVariableVector(0x80000005u, CTavString("v"), kPoint); },
         Message(31, 134, Join({{4}, kOid5, Text("v"), kPointBytes}))},
        {"SetTime", Guard::MasterOrCheats, [](M& m) { return m.SendDMSetTime(1, 2, 3, 4); },
         Message(31, 135, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0})},
        {"SetFactionReputation", Guard::Master,
         [](M& m) { return m.SendDMSetFactionReputation(CTavString("a"), CTavString("b"), 50); },
         Message(31, 137, Join({Text("a"), Text("b"), {50, 0, 0, 0}}))},
        {"GetFactionReputation", Guard::Master,
         [](M& m) { return m.SendDMGetFactionReputation(CTavString("a"), CTavString("b")); },
         Message(31, 138, Join({Text("a"), Text("b")}))},
        {"DumpAreaLocals", Guard::MasterOrCheats, [](M& m) { return m.SendDMObjectValue(139, 1, 0x80000005u); },
         Message(31, 139, Join({{1, 0, 0, 0}, kOid5}))},
        {"ShiftAlignment", Guard::MasterOrCheats, [](M& m) { return m.SendDMObjectValue(140, 5, 0x80000005u); },
         Message(31, 140, Join({{5, 0, 0, 0}, kOid5}))},
        // Groups (major 39).
        {"GroupKill", Guard::MasterOrCheats, [l_pair](M& m) { return m.SendDMGroupCommand(33, l_pair); },
         Message(39, 33, Join({{2, 0, 0, 0}, kOid5, kOid6}))},
        {"TwoSelectedGoAsAGroup", Guard::MasterOrCheats,
         [l_pair](M& m) { return m.SendDMCommandOnSelected(32, l_pair); },
         Message(39, 32, Join({{2, 0, 0, 0}, kOid5, kOid6}))},
        {"SelectionRest", Guard::MasterOrCheats, [](M& m) { return m.SendDMSelectionCommand(37); },
         Message(39, 37, Join({{2, 0, 0, 0}, kOid5, kOid6}))},
        {"GroupJump", Guard::MasterOrCheats, [l_pair](M& m) { return m.SendDMGroupJump(0x80000001u, kPoint, l_pair); },
         Message(39, 130, Join({kArea, kPointBytes, {2, 0, 0, 0}, kOid5, kOid6}))},
    };
    return s_cases;
}

// The bytes a sender handed to the core sender: the network layer is not started, so nothing
// leaves and the message stays in the write buffer (the header-only buffer for a bare message).
Bytes SentBytes(CQDCMessage& r_message, bool a_bHeaderOnly)
{
    // A first byte of zero means that no header was written, since a written one starts with 'p'.
    // Otherwise the three bytes of the header are the whole message.
    if (a_bHeaderOnly) {
        return r_message.m_aHeaderOnly[0] == 0 ? Bytes() : Bytes(r_message.m_aHeaderOnly, r_message.m_aHeaderOnly + 3);
    }
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // A result of 0 means that there is nothing to send, and it is reported as an empty vector,
    // the same value the tests expect from a refused sender. Otherwise the bytes are copied out,
    // so the result does not depend on the message's buffer.
    if (r_message.GetWriteMessage(&l_pBytes, &l_nSize) == 0) {
        return {};
    }
    return Bytes(l_pBytes, l_pBytes + l_nSize);
}

// A client with the rights asked for: a game-master login of its network layer, or the server's
// cheat switch. Its module holds a game-master selection of two creatures.
class RightsClient {
public:
    // Grants at most one of the two rights, so that a sender that passes shows which right opened
    // it. The module is created first because the selection lives inside it.
    explicit RightsClient(Rights a_eRights)
    {
        m_app.GetInternal()->m_pNetworkLayer = &m_layer;
        // State 1 is a completed game-master login and 0 is none. The value 2, a login still
        // waiting for its answer, is set by hand in the test that needs it.
        m_layer.GetInternal()->m_nGameMasterState = a_eRights == Rights::GameMaster ? 1 : 0;
        m_app.SetCheatsEnabled(a_eRights == Rights::Cheats ? 1 : 0);
        m_app.CreateModule();
        m_app.GetModule()->m_selectionSet.SelectGroup(0, 0);
        // Fills the group chosen on the line before. The SelectionRest row relies on exactly these
        // two ids in this order: its body is the count 2, then kOid5, then kOid6.
        m_app.GetModule()->m_selectionSet.ReplaceCurrent({0x80000005u, 0x80000006u});
    }
    ~RightsClient()
    {
        // Deleting a null pointer does nothing, so a test may delete the module early as long as
        // it also clears the pointer.
        delete m_app.GetInternal()->m_pModule;
        m_app.GetInternal()->m_pModule = nullptr;
        // The layer is a member of this class and only lent to the client. Members are destroyed
        // in reverse order of declaration, so m_app goes before m_layer, and by then it no longer
        // points at the layer or the module.
        m_app.GetInternal()->m_pNetworkLayer = nullptr;
    }

    CNetworkLayer m_layer;
    CQDClientApp m_app;
};

// Each parameter pairs one row of the table with one kind of rights, so every sender is tried
// three times.
class GuardMatrix : public ::testing::TestWithParam<std::tuple<GuardCase, Rights>> {};

TEST_P(GuardMatrix, WritesTheBytesOnlyWithTheRightsTheGuardAsks)
{
    const auto& [l_case, l_eRights] = GetParam();
    RightsClient l_client(l_eRights);
    CQDCMessage l_message(&l_client.m_app);
    // An empty message begun: what a refusing sender leaves is nothing to send.
    l_message.CreateWriteMessage(16, -1);
    EXPECT_EQ(l_case.send(l_message), 0) << "nothing leaves through a network layer that is not started";
    // A refused sender must leave nothing at all, not a partial message. SetDifficulty asks for a
    // game master: with those rights the 12 bytes of its row are expected, with cheats only an
    // empty vector.
    const Bytes l_expected = Admits(l_case.guard, l_eRights) ? l_case.bytes : Bytes();
    // The size of the row, not the sender, decides which buffer is read. CheatHealHasNoBody is the
    // row with three bytes; a row built by Message has at least eight.
    EXPECT_EQ(SentBytes(l_message, l_case.bytes.size() == 3), l_expected);
}

INSTANTIATE_TEST_SUITE_P(Table, GuardMatrix,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::Values(Rights::GameMaster, Rights::Cheats, Rights::Neither)),
                         [](const ::testing::TestParamInfo<std::tuple<GuardCase, Rights>>& a_info) {
                             // Gives names such as SetDifficulty_Cheats, so a failing combination
                             // can be read and filtered by name rather than by its index in the
                             // product.
                             return std::string(std::get<0>(a_info.param).name) + "_" +
                                    RightsName(std::get<1>(a_info.param));
                         });

// A login still waiting for the server's answer is no game-master login.
TEST(GameMasterGuard, NeedsACompletedLogin)
{
    RightsClient l_client(Rights::Neither);
    CQDCMessage l_message(&l_client.m_app);
    l_message.CreateWriteMessage(16, -1);
    // The state changes after the client is built, and the guard must look at it when the command
    // is sent. Anything other than a completed login has to count as no login, so a mere test for
    // non-zero would fail here.
    l_client.m_layer.GetInternal()->m_nGameMasterState = 2;
    EXPECT_EQ(l_message.IsGameMasterLogin(), 0);
    l_message.SendDMSetDifficulty(3);
    EXPECT_TRUE(SentBytes(l_message, false).empty());
    // A message without a client has no rights to consult. Even the looser question, where cheats
    // would be enough, must be answered with 0 and not by following the null pointer.
    CQDCMessage l_alone(nullptr);
    EXPECT_EQ(l_alone.MayUseGameMasterCommand(1), 0);
}

// The client is a full game master, so the guard cannot be the reason for the silence. The three
// steps cover an empty tag, an empty selection and a client without any module.
TEST(GameMasterSenders, SendNothingForAnEmptyTagOrSelection)
{
    RightsClient l_client(Rights::GameMaster);
    CQDCMessage l_message(&l_client.m_app);
    l_message.CreateWriteMessage(16, -1);
    EXPECT_EQ(l_message.SendDMSearchByTag(CTavString(""), 0), 0);
    EXPECT_TRUE(SentBytes(l_message, false).empty());
    l_client.m_app.GetModule()->m_selectionSet.ClearCurrent(0);
    EXPECT_EQ(l_message.SendDMSelectionCommand(32), 0);
    EXPECT_TRUE(SentBytes(l_message, false).empty());
    delete l_client.m_app.GetInternal()->m_pModule;
    // Needed twice: the sender must find no module instead of a deleted one, and the destructor of
    // RightsClient would otherwise delete it a second time.
    l_client.m_app.GetInternal()->m_pModule = nullptr;
    EXPECT_EQ(l_message.SendDMSelectionCommand(32), 0);
    EXPECT_TRUE(SentBytes(l_message, false).empty());
}

// A placeable dropped 3 east and 4 north of the player's creature faces along (0.6, 0.8, 0).
TEST(GameMasterSenders, PlaceableFacesAwayFromThePlayersCreature)
{
    RightsClient l_client(Rights::GameMaster);
    // Declared after the client and therefore destroyed before it. That is why the client's
    // pointer to the array is cleared at the end of the test.
    CQDGameObjectArray l_objects(1);
    l_client.m_app.GetInternal()->m_pGameObjects = &l_objects;
    auto* l_pCreature = new CQDCCreature(0x80000009u);
    ASSERT_EQ(l_client.m_app.AddClientObject(l_pCreature), 0);
    // From (1, 1) to the drop point (4, 5) the offset is (3, 4) with length 5, which gives (0.6,
    // 0.8). The drop point is also 2 higher, yet the expected facing has z = 0 and unchanged x and
    // y, so height must not enter the calculation.
    l_pCreature->m_vPosition = Vector{1.0f, 1.0f, 0.0f};
    l_client.m_app.SetPlayerCreatureId(0x80000009u);
    CQDCMessage l_message(&l_client.m_app);
    l_message.SendDMSpawnPlaceable(0x80000001u, Vector{4.0f, 5.0f, 2.0f}, CResRef("chest"));
    // 0.6 is 0x3f19999a and 0.8 is 0x3f4ccccd, low byte first. The comparison is exact, so a
    // different rounding in the normalisation would show as a changed last byte. Without a
    // player's creature the same field is all zeros, as the table row shows.
    const Bytes l_facing = {0x9a, 0x99, 0x19, 0x3f, 0xcd, 0xcc, 0x4c, 0x3f, 0, 0, 0, 0};
    const Bytes l_point = {0, 0, 0x80, 0x40, 0, 0, 0xa0, 0x40, 0, 0, 0, 0x40};
    EXPECT_EQ(SentBytes(l_message, false), Message(31, 16, Join({kArea, l_point, l_facing, Name("chest")})));
    delete l_pCreature;
    l_client.m_app.GetInternal()->m_pGameObjects = nullptr;
}

// A game master's casts, and those of a client with the cheat-cast switch, go as the cheat form;
// a player's as Input 18 with the spell's flags.
TEST(SpellCast, TakesTheCheatFormForAGameMasterOrTheCheatCastSwitch)
{
    // Both forms begin with the same twelve bytes. The player's form adds the flags as a 16-bit
    // word, here 9, while the cheat form leaves them out, so the lengths written are 21 and 19.
    const Bytes l_plain = Message(6, 18, Join({{7, 0, 0, 0, 1, 2, 3, 1}, kOid5, {9, 0}}));
    const Bytes l_cheat = Message(15, 3, Join({{7, 0, 0, 0, 1, 2, 3, 1}, kOid5}));
    // The second row separates two things that sound alike: cheats enabled by the server do not
    // change the form of a cast, only the message's own m_bCheatCast or a game-master login does.
    const std::vector<std::tuple<const char*, Rights, int32_t, Bytes>> l_cases = {
        {"Player", Rights::Neither, 0, l_plain},
        {"PlayerWithCheatsOnly", Rights::Cheats, 0, l_plain},
        {"PlayerWithTheSwitch", Rights::Neither, 1, l_cheat},
        {"GameMaster", Rights::GameMaster, 0, l_cheat},
    };
    for (const auto& [l_pName, l_eRights, l_bSwitch, l_bytes] : l_cases) {
        SCOPED_TRACE(l_pName);
        RightsClient l_client(l_eRights);
        CQDCMessage l_message(&l_client.m_app);
        l_message.m_bCheatCast = l_bSwitch;
        l_message.SendSpellCast(7, 1, 2, 3, 0x80000005u, Vector{0, 0, 0}, 0, 9);
        EXPECT_EQ(SentBytes(l_message, false), l_bytes);
    }
}

// The server's cheat switch reaches the client's guard.
TEST(CheatSwitch, OpensTheGuardOfTheCheatCommands)
{
    RightsClient l_client(Rights::Neither);
    CQDCMessage l_message(&l_client.m_app);
    // Checked first, so that the 1 expected further down can only come from the server's message.
    ASSERT_EQ(l_message.MayUseGameMasterCommand(1), 0);
    // A server message starts with 'P' where the client's start with 'p'. The length 7 means an
    // empty byte area, and the last byte carries the switch: 0x90 for on, 0x80 for off.
    const Bytes l_on = {'P', 15, 21, 7, 0, 0, 0, 0x90};
    l_message.HandleConnectedServerMessage(l_on.data(), static_cast<uint32_t>(l_on.size()));
    EXPECT_EQ(l_client.m_app.AreCheatsEnabled(), 1);
    EXPECT_EQ(l_message.MayUseGameMasterCommand(1), 1);
    // The argument says whether cheats are enough. With 0 the command is reserved for a game
    // master, so enabling cheats must not open it.
    EXPECT_EQ(l_message.MayUseGameMasterCommand(0), 0);
    const Bytes l_off = {'P', 15, 21, 7, 0, 0, 0, 0x80};
    l_message.HandleConnectedServerMessage(l_off.data(), static_cast<uint32_t>(l_off.size()));
    EXPECT_EQ(l_client.m_app.AreCheatsEnabled(), 0);
}


// ---- On the real server ----

constexpr int32_t kPlayer = 1;
// The fixture uses each player id minus one as an index into its creatures, so the two ids have to
// stay 1 and 2.
constexpr int32_t kGameMaster = 2;

// The server with a plain player (Ann, cheats off) and a game master (Gil), each with a creature
// in one area, and two further creatures for the commands to work on.
class ServerSide : public ::testing::Test {
protected:
    ServerSide()
    {
        m_server.Admit(kPlayer, "Ann", true, false, false);
        m_server.Admit(kGameMaster, "Gil", false, true, false);
        m_server.Module("gmmodule");
        m_pArea = std::make_unique<CQDSArea>(CResRef("gmarea"), 0, QD_OBJECT_INVALID);
        m_pArea->m_nWidth = 4;
        m_pArea->m_nHeight = 3;
        // Creatures 0 and 1 become the players' own and 2 and 3 are the targets. They stand one
        // unit apart, at x = 10 to 13.
        for (int i = 0; i < 4; ++i) {
            m_creatures.push_back(std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1));
            m_creatures.back()->AddToArea(m_pArea.get(), 10.0f + static_cast<float>(i), 10.0f, 0.0f, 0);
        }
        // Ties each player to a creature in both directions the server looks: the creature is
        // marked as a player character, and the player holds its id as game object and as
        // creature.
        for (int32_t l_nPlayer : {kPlayer, kGameMaster}) {
            CQDSCreature& r_own = *m_creatures[static_cast<size_t>(l_nPlayer - 1)];
            r_own.m_pStats->m_bIsPC = 1;
            r_own.m_bPlayerCharacter = 1;
            Player(l_nPlayer)->m_nGameObjectId = r_own.m_idSelf;
            Player(l_nPlayer)->m_nCreatureId = r_own.m_idSelf;
        }
        // Cheats start off, so a player's command is judged by the player's own rights. A test
        // that turns them on has to turn them off again.
        m_server.App().SetCheatsEnabled(0);
    }
    ~ServerSide() override
    {
        // The creatures were added to the area, so they are released before it, and both go while
        // the server member still exists.
        m_creatures.clear();
        m_pArea.reset();
    }

    // There is no check for an unknown id, so this may be called only for the two players admitted
    // in the constructor.
    CQDSPlayer* Player(int32_t a_nPlayerId) { return m_server.App().GetClientObject(a_nPlayerId, 1)->AsPlayer(); }
    // Skips the two players' own creatures, which leaves 0 and 1 as valid indices.
    CQDSCreature& Target(size_t a_nIndex) { return *m_creatures[2 + a_nIndex]; }
    uint32_t TargetId(size_t a_nIndex) { return Target(a_nIndex).m_idSelf; }

    // What the client's sender wrote, as a game master's client writes it, handed to the server
    // from the player given; the server's answer.
    int Deliver(int32_t a_nFrom, const std::function<int(CQDCMessage&)>& a_send)
    {
        // The writing client is a game master whoever the message is said to come from. The
        // client's guard therefore never stops it, and whether it is obeyed is decided by the
        // server from a_nFrom.
        RightsClient l_client(Rights::GameMaster);
        CQDCMessage l_message(&l_client.m_app);
        l_message.CreateWriteMessage(16, -1);
        a_send(l_message);
        Bytes l_bytes = SentBytes(l_message, false);
        // Commands without a body leave the ordinary buffer empty and sit in the header-only one,
        // so that is tried second. SendCheatCommand with -1 is such a command.
        if (l_bytes.empty()) {
            l_bytes = SentBytes(l_message, true);
        }
        return m_server.Message().HandleClientMessage(a_nFrom, l_bytes.data(), static_cast<uint32_t>(l_bytes.size()));
    }

    MessageServer m_server;
    std::unique_ptr<CQDSArea> m_pArea;
    std::vector<std::unique_ptr<CQDSCreature>> m_creatures;
};

// Each command of the matrix is read whole by the server's handlers from a game master.
TEST_F(ServerSide, ReadsEveryCommandWholeFromAGameMaster)
{
    // All rows go to one server in table order, so the effects of earlier commands are still in
    // place for later ones. The bytes come straight from the table, without passing through the
    // client's senders.
    for (const GuardCase& l_case : Cases()) {
        SCOPED_TRACE(l_case.name);
        // Remembers where the log stood, so that a complaint is charged to the command that caused
        // it and not to every later one.
        const size_t l_nLogStart = m_server.Log().size();
        Bytes l_bytes = l_case.bytes;
        m_server.Message().HandleClientMessage(kGameMaster, l_bytes.data(), static_cast<uint32_t>(l_bytes.size()));
        const std::string l_sLog = m_server.Log().substr(l_nLogStart);
        EXPECT_EQ(l_sLog.find("OVERFLOW"), std::string::npos) << l_sLog;
        EXPECT_EQ(l_sLog.find("UNDERFLOW"), std::string::npos) << l_sLog;
    }
}

// The commands with an effect to see: the game master's change them, the player's leave them,
// and with the server's cheats on the player's change them too.
TEST_F(ServerSide, ObeysTheGameMasterAndTurnsThePlayerAway)
{
    // Pairs a command with a number read from the server's state. The number must change every
    // time the command is obeyed, whether it adds, toggles or sets something.
    struct Effect {
        const char* name;
        std::function<int(CQDCMessage&)> send;
        std::function<int64_t()> value;
    };
    // Captured by reference and advanced by each delivery: the refused one asks for 7, the game
    // master's for 8 and the cheating player's for 9. With a fixed value the last delivery would
    // change nothing and look refused.
    uint16_t l_nRace = 7;
    // Where two creatures can change, the value combines both. Group immortality weighs the second
    // by 2, so each combination gives a different number; god mode adds up both players' own
    // creatures, because the command names no target and either sender may be the one affected.
    const std::vector<Effect> l_effects = {
        {"GiveGold", [this](CQDCMessage& m) { return m.SendDMObjectValue(98, 25, TargetId(0)); },
         [this] { return static_cast<int64_t>(Target(0).m_nGold); }},
        {"GiveExperience", [this](CQDCMessage& m) { return m.SendDMObjectValue(96, 100, TargetId(0)); },
         [this] { return static_cast<int64_t>(Target(0).m_pStats->m_nExperience); }},
        {"ToggleInvulnerability", [this](CQDCMessage& m) { return m.SendDungeonMasterObjectCommand(36, TargetId(0)); },
         [this] { return static_cast<int64_t>(Target(0).m_bPlot); }},
        {"GroupImmortality",
         [this](CQDCMessage& m) { return m.SendDMGroupCommand(50, {TargetId(0), TargetId(1)}); },
         [this] { return static_cast<int64_t>(Target(0).m_bImmortal + 2 * Target(1).m_bImmortal); }},
        {"CheatGod", [](CQDCMessage& m) { return m.SendCheatCommand(4, -1); },
         [this] { return static_cast<int64_t>(m_creatures[0]->m_bGodMode + m_creatures[1]->m_bGodMode); }},
        // Each delivery asks for another appearance, so that each one obeyed shows.
        {"ConsoleSetRace",
         [this, &l_nRace](CQDCMessage& m) { return m.SendConsoleSetRace(TargetId(1), l_nRace++); },
         [this] { return static_cast<int64_t>(Target(1).m_cAppearance.m_nAppearanceType); }},
    };
    for (const Effect& l_effect : l_effects) {
        SCOPED_TRACE(l_effect.name);
        const int64_t l_nBefore = l_effect.value();
        // A refusal is not an error to the server: the handler still reports 1, and only the
        // unchanged value on the next line shows that the command was turned away.
        EXPECT_EQ(Deliver(kPlayer, l_effect.send), 1) << "a refused command is consumed";
        EXPECT_EQ(l_effect.value(), l_nBefore) << "obeyed from a player without rights";
        Deliver(kGameMaster, l_effect.send);
        const int64_t l_nByMaster = l_effect.value();
        EXPECT_NE(l_nByMaster, l_nBefore) << "not obeyed from the game master";
        // The switch is on for this single delivery, so the next effect again starts with a player
        // who has no rights.
        m_server.App().SetCheatsEnabled(1);
        Deliver(kPlayer, l_effect.send);
        m_server.App().SetCheatsEnabled(0);
        // Compared with the value after the game master's turn, not with the starting one: a
        // toggle obeyed twice is back where it began and would otherwise look refused.
        EXPECT_NE(l_effect.value(), l_nByMaster) << "not obeyed from a player with cheats";
    }
}

}  // namespace qdv::test::gm_test
