// The reader of players' messages: header checks, the player look-up, the reader by major and the
// overflow and underflow lines; and the read-whole-then-act rule that every reader follows.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "net/networkprofiler.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "testsupport/messageserver.h"

namespace qdv::test {
namespace {

// Builds raw player messages, hands them to HandleClientMessage and checks the returned value
// together with the exact text added to the log. The fixture admits a player, a game master and an
// administrator, while kNobody stays unknown to the server. A table of cases covers headers,
// senders and majors; separate cases cover the profiler and the server's own receive path. The
// last test needs no server and drives ReadThenAct directly. PlayerMessage is the common source of
// well-formed messages, and malformed headers are written out by hand.
constexpr int32_t kPlayer = 1;
constexpr int32_t kGameMaster = 2;
constexpr int32_t kAdmin = 3;
constexpr int32_t kNobody = 40;

// A player's message: letter, major, minor, then the bytes written into the byte area (3 bytes
// alone when nothing is written).
std::vector<uint8_t> PlayerMessage(uint8_t a_nMajor, uint8_t a_nMinor, std::initializer_list<uint8_t> a_bytes,
                                   uint8_t a_nLetter = 'p')
{
    CQDMessage l_writer;
    // The writer lays out length field and data, so the cases state nothing but the data bytes.
    l_writer.CreateWriteMessage(16, -1);
    for (uint8_t l_nByte : a_bytes) {
        l_writer.WriteByte(l_nByte);
    }
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // Three bytes are the result when the writer has nothing to give, which makes a message of the
    // header alone.
    std::vector<uint8_t> l_message(3);
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    // The header is filled in last, because the assignment above replaces the whole vector.
    l_message[0] = a_nLetter;
    l_message[1] = a_nMajor;
    l_message[2] = a_nMinor;
    return l_message;
}

// Gives the complete log entry with both line ends. An unknown major puts its own number into the
// name, as in "unknown Major (0x60)".
std::string Line(const char* a_pKind, const char* a_pName, const char* a_pMinor)
{
    return std::string("Server message ") + a_pKind + " in " + a_pName + " (" + a_pMinor +
           ")\nFIX this or FLOG the person responsible!\n";
}

// The name also becomes part of the test's name, so it has to be unique and made of letters and
// digits.
struct DispatchCase {
    const char* name;
    int32_t sender;
    std::vector<uint8_t> message;
    int result;
    // What the call adds to the log; empty for nothing.
    std::string logged;
};

// Cases are listed by name.
void PrintTo(const DispatchCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// Each case gets a new server with three clients, whose last three flags mark player, game master
// and administrator in turn.
class QDSMessageDispatch : public ::testing::TestWithParam<DispatchCase> {
protected:
    QDSMessageDispatch()
    {
        m_server.Admit(kPlayer, "Ann", true, false, false);
        m_server.Admit(kGameMaster, "Dora", false, true, false);
        m_server.Admit(kAdmin, "Root", false, false, true);
    }
    MessageServer m_server;
};

TEST_P(QDSMessageDispatch, AnswersAndReports)
{
    const DispatchCase& l_case = GetParam();
    // Taken after the clients were admitted, so whatever their admission logged stays out of the
    // comparison.
    const size_t l_nLogStart = m_server.Log().size();
    const std::vector<uint8_t> l_message = l_case.message;
    EXPECT_EQ(m_server.Message().HandleClientMessage(l_case.sender, l_message.data(),
                                                     static_cast<uint32_t>(l_message.size())),
              l_case.result);
    // The added text is compared as a whole: a second line fails as surely as a missing one, and
    // an empty expectation demands silence.
    EXPECT_EQ(m_server.Log().substr(l_nLogStart), l_case.logged);
}

// The object id takes four bytes. One byte (7) is therefore an overflow, 5 0 0 0x80 is read whole
// without a log line, and a fifth byte is an underflow. All three return 0, so the log alone tells
// them apart. An unknown major without data logs nothing, because nothing is left unread. Chat is
// ignored with result 1 but its leftover bytes are still reported. Bad letters and length fields
// are dropped without a line, and senders who are no connected players get 1 before their data is
// looked at.
INSTANTIATE_TEST_SUITE_P(
    Cases, QDSMessageDispatch,
    ::testing::Values(
        DispatchCase{"UnknownMajor", kPlayer, PlayerMessage(0x60, 1, {1, 2}), 0,
                     Line("UNDERFLOW", "unknown Major (0x60)", "0x01")},
        // The camera is a server-to-player major only.
        DispatchCase{"CameraFromAPlayer", kPlayer, PlayerMessage(16, 5, {9}), 0,
                     Line("UNDERFLOW", "unknown Major (0x10)", "0x05")},
        DispatchCase{"UnknownMajorWithoutData", kPlayer, PlayerMessage(0xFF, 0, {}), 0, ""},
        DispatchCase{"InputObjectIdCutShort", kPlayer, PlayerMessage(6, 2, {7}), 0, Line("OVERFLOW", "Input", "0x02")},
        DispatchCase{"InputFromAGameMaster", kGameMaster, PlayerMessage(6, 2, {7}), 0,
                     Line("OVERFLOW", "Input", "0x02")},
        DispatchCase{"InputHeaderOnly", kPlayer, PlayerMessage(6, 2, {}), 0, Line("OVERFLOW", "Input", "0x02")},
        DispatchCase{"InputReadWhole", kPlayer, PlayerMessage(6, 2, {5, 0, 0, 0x80}), 0, ""},
        DispatchCase{"InputLeftOver", kPlayer, PlayerMessage(6, 2, {5, 0, 0, 0x80, 1}), 0,
                     Line("UNDERFLOW", "Input", "0x02")},
        DispatchCase{"InputWalkCutShort", kPlayer, PlayerMessage(6, 1, {1, 0, 0, 0x80, 0, 0, 0, 0}), 0,
                     Line("OVERFLOW", "Input", "0x01")},
        DispatchCase{"InputMinorWithoutOrder", kPlayer, PlayerMessage(6, 15, {1}), 0,
                     Line("UNDERFLOW", "Input", "0x0F")},
        DispatchCase{"IgnoredChat", kPlayer, PlayerMessage(11, 0, {}), 1, ""},
        DispatchCase{"IgnoredChatWithData", kPlayer, PlayerMessage(11, 3, {1, 2}), 1,
                     Line("UNDERFLOW", "Chat", "0x03")},
        DispatchCase{"LoginLengthCutShort", kPlayer, PlayerMessage(2, 1, {1}), 0, Line("OVERFLOW", "Login", "0x01")},
        DispatchCase{"ServerStatus", kPlayer, PlayerMessage(1, 0, {}), 1, ""},
        DispatchCase{"ServerStatusOtherMinor", kPlayer, PlayerMessage(1, 1, {}), 0, ""},
        DispatchCase{"ServerLetter", kPlayer, PlayerMessage(6, 2, {7}, 'P'), 0, ""},
        DispatchCase{"AdministratorLetter", kAdmin, PlayerMessage(6, 2, {7}, 's'), 0, ""},
        DispatchCase{"LengthFieldBeyondTheMessage", kPlayer, std::vector<uint8_t>{'p', 6, 2, 0xFF, 0, 0, 0, 1}, 0,
                     ""},
        DispatchCase{"LengthFieldCutShort", kPlayer, std::vector<uint8_t>{'p', 6, 2, 9, 0}, 0, ""},
        DispatchCase{"NoRoomForTheHeader", kPlayer, std::vector<uint8_t>{'p', 6}, 0, ""},
        DispatchCase{"NoConnectedPlayer", kNobody, PlayerMessage(47, 0, {}), 1, ""},
        DispatchCase{"NoConnectedPlayerIsNotRead", kNobody, PlayerMessage(6, 2, {7}), 1, ""},
        // Administrators are no players: their 'p' messages are dropped unread.
        DispatchCase{"AdministratorIsNoPlayer", kAdmin, PlayerMessage(6, 2, {7}), 1, ""}),
    [](const ::testing::TestParamInfo<DispatchCase>& a_info) { return std::string(a_info.param.name); });

// GoogleTest doesn't allow TEST_F and TEST_P in one suite, so the plain cases use this empty
// subclass. They have no parameter and must not call GetParam.
class QDSMessageDispatchServer : public QDSMessageDispatch {};

TEST_F(QDSMessageDispatchServer, OnlyMessagesOfConnectedPlayersAreProfiled)
{
    // The profiler is reached through a global accessor and not through the fixture's server, so
    // its state outlives this case.
    CNetworkProfiler& r_profile = GetNetworkProfiler();
    r_profile.ToggleByDebugRequest();
    // The call above toggles. Had profiling been on already, it would now be off and the counts
    // below would mean nothing.
    ASSERT_TRUE(r_profile.IsEnabled());
    const std::vector<uint8_t> l_message = PlayerMessage(6, 2, {5, 0, 0, 0x80});
    const uint32_t l_nLength = static_cast<uint32_t>(l_message.size());
    // Both senders are turned away before the message is counted, although its content is valid.
    m_server.Message().HandleClientMessage(kNobody, l_message.data(), l_nLength);
    m_server.Message().HandleClientMessage(kAdmin, l_message.data(), l_nLength);
    EXPECT_EQ(r_profile.GetCurrentCount(false), 0);
    m_server.Message().HandleClientMessage(kPlayer, l_message.data(), l_nLength);
    EXPECT_EQ(r_profile.GetCurrentCount(false), 1);
    // The count of bytes covers the whole message, letter, major, minor and length field included.
    EXPECT_EQ(r_profile.GetBytesInLastSecond(false), static_cast<int64_t>(l_nLength));
    // A second toggle puts the profiler back as it was found.
    r_profile.ToggleByDebugRequest();
}

// The message is the one from the InputObjectIdCutShort row, sent one level higher. The same log
// line proves that it arrived at the same reader.
TEST_F(QDSMessageDispatchServer, TheServersReceivePathHandsPlayerMessagesToTheReader)
{
    const size_t l_nLogStart = m_server.Log().size();
    const std::vector<uint8_t> l_message = PlayerMessage(6, 2, {7});
    m_server.App().HandleMessage(kPlayer, l_message.data(), static_cast<uint32_t>(l_message.size()), 0);
    EXPECT_EQ(m_server.Log().substr(l_nLogStart), Line("OVERFLOW", "Input", "0x02"));
}

// A reader's fields for the rule's test: one object id.
struct OneObjectId {
    uint32_t id = 0;
    // ReadThenAct calls this before it decides whether to act. The bytes 9 0 0 0x80 form
    // 0x80000009 and are read as id 9, so the top bit belongs to the wire form alone.
    void Read(CQDSMessage& r_message) { id = r_message.ReadObjectId(); }
};

// The action runs after the reader has judged the whole message, so a broken message can't be half
// carried out.
TEST(QDSMessageReadRule, OnlyAMessageReadWholeReachesItsAction)
{
    struct Case {
        const char* name;
        std::initializer_list<uint8_t> bytes;
        QDReadCheck check;
        bool acts;
    };
    // Exact needs the four bytes and no more. NoOverflow forgives the fifth byte, but two bytes
    // fail under either check.
    const Case l_cases[] = {
        {"Whole", {9, 0, 0, 0x80}, QDReadCheck::Exact, true},
        {"CutShort", {9, 0, 0}, QDReadCheck::Exact, false},
        {"LeftOver", {9, 0, 0, 0x80, 4}, QDReadCheck::Exact, false},
        {"LeftOverTolerated", {9, 0, 0, 0x80, 4}, QDReadCheck::NoOverflow, true},
        {"CutShortNeverTolerated", {9, 0}, QDReadCheck::NoOverflow, false},
    };
    for (const Case& l_case : l_cases) {
        const std::vector<uint8_t> l_message = PlayerMessage(6, 2, l_case.bytes);
        CQDSMessage l_reader;
        // The reader starts after letter, major and minor, at the length field.
        l_reader.SetReadMessage(l_message.data() + 3, static_cast<uint32_t>(l_message.size() - 3), -1);
        OneObjectId l_fields;
        uint32_t l_nActedOn = 0;
        // The action's own result, 7, is passed through; when the action isn't run the result is
        // 0.
        const int l_nResult = l_reader.ReadThenAct(
            l_fields,
            [&](const OneObjectId& a_fields) {
                l_nActedOn = a_fields.id;
                return 7;
            },
            l_case.check);
        EXPECT_EQ(l_nResult, l_case.acts ? 7 : 0) << l_case.name;
        // The zero set before the call survives when the action is skipped, so this catches an
        // action that ran although the result says it didn't.
        EXPECT_EQ(l_nActedOn, l_case.acts ? 9u : 0u) << l_case.name;
    }
}

}  // namespace
}  // namespace qdv::test
