// The client's reading of server messages: the drop rules, the answer of every major, the inline
// handlers, the overflow and underflow lines, and the shared object-id and text reads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "gamerules/programkind.h"
#include "lumarin/consolefunc.h"
#include "net/networkprofiler.h"
#include "net/qdmessagemajors.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace {

// A server message: letter, major, minor and what a_write puts into it (3 bytes alone when it
// writes nothing).
std::vector<uint8_t> ServerMessage(uint8_t a_nMajor, uint8_t a_nMinor,
                                   const std::function<void(CQDMessage&)>& a_write = nullptr, uint8_t a_nLetter = 'P')
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(16, -1);
    if (a_write) {
        a_write(l_writer);
    }
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // Three zero bytes to start with. They remain the whole message when GetWriteMessage answers
    // 0, and they keep the header writes below within the vector in that case too.
    std::vector<uint8_t> l_message(3);
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        // The copy lets the message outlive the local writer. It replaces the whole vector, so the
        // header has to be filled in afterwards.
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    l_message[0] = a_nLetter;
    l_message[1] = a_nMajor;
    l_message[2] = a_nMinor;
    return l_message;
}

std::function<void(CQDMessage&)> Bytes(std::vector<uint8_t> a_bytes)
{
    // Captured by value, because the returned function runs later, inside ServerMessage, and must
    // not depend on the caller's argument still being there.
    return [a_bytes](CQDMessage& r_message) {
        for (uint8_t l_nByte : a_bytes) {
            r_message.WriteByte(l_nByte);
        }
    };
}

std::function<void(CQDMessage&)> Bools(std::vector<int> a_bits)
{
    // Flags go through WriteBool, the counterpart of how the handlers take them: Bools({1, 0}) is
    // consumed completely by the Barter decline case, which logs no UNDERFLOW line.
    return [a_bits](CQDMessage& r_message) {
        for (int l_nBit : a_bits) {
            r_message.WriteBool(l_nBit);
        }
    };
}

std::string Line(const char* a_pKind, const char* a_pName, const char* a_pMinor)
{
    // The tests compare this text for equality, so it must match the logged report character for
    // character. The minor is passed as two upper-case hex digits: 10 is "0x0A", 21 is "0x15" and
    // 99 is "0x63". For a major without a name, the name argument is itself "unknown Major (0x08)"
    // or the like.
    return std::string("Client message ") + a_pKind + " in " + a_pName + " (" + a_pMinor +
           ")\nFIX this or FLOG the person responsible!\n";
}

// Builds a client with its own install folder, log, application manager and message reader for
// each test, without a network layer. Tests therefore feed messages in through Handle and judge
// them by the answer, the text added to the log and the state of the client.
class ClientMessageTest : public ::testing::Test {
protected:
    ClientMessageTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        // The globals are set as soon as their object exists, since later steps go through them
        // rather than through the members.
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        // The "test" given here is what makes Log() look for logs/testLog1.txt; the two have to
        // change together.
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        // The reader is given the client application that the manager has just taken over, so this
        // has to come after TakeClientApp.
        m_pMessage = std::make_unique<CQDCMessage>(GetQDClientApp());
        // Posted strings are kept outside the fixture. Clearing them here and again in the
        // destructor keeps one test's strings out of the next one's count.
        ClearPostedStrings();
    }
    ~ClientMessageTest() override
    {
        ClearPostedStrings();
        // The reader goes first because it was built on the client application, which belongs to
        // the manager destroyed next.
        m_pMessage.reset();
        m_pManager.reset();
        // This global still points at the manager while the manager is being destroyed and is
        // cleared afterwards, whereas g_pTavBase is cleared before its object goes.
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    std::string Log()
    {
        // Without the flush, lines still held in memory would be absent from the file and a test
        // could take them for never logged.
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    int Handle(const std::vector<uint8_t>& a_message)
    {
        // Enters below HandleServerMessage, which answers 0 here for want of a connection. The
        // bytes are lent for the call, so a temporary vector is fine as the argument.
        return m_pMessage->HandleConnectedServerMessage(a_message.data(), static_cast<uint32_t>(a_message.size()));
    }

    // Declared first, so the install folder exists before the constructor body opens files and is
    // removed after everything else has been torn down.
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDCMessage> m_pMessage;
};

// One message with its expected answer and log text. The name becomes part of the test's name, so
// it has to be unique in the table and made of letters, digits or underscores.
struct RoutingCase {
    const char* name;
    std::vector<uint8_t> message;
    int result;
    // What the call adds to the log; empty for nothing.
    std::string logged;
};

// GoogleTest finds this function by argument-dependent lookup and prints the case's name in a
// failure instead of a dump of the struct's bytes.
void PrintTo(const RoutingCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class ClientMessageRouting : public ClientMessageTest, public ::testing::WithParamInterface<RoutingCase> {};

// Answer and log are checked separately because one does not follow from the other. Every
// UNDERFLOW line in the table comes with 0, even for Sound minor 2, which answers 1 without the
// extra byte. An OVERFLOW line comes with 1 for a cut-short Combat_Round but with 0 for a
// cut-short Chat.
TEST_P(ClientMessageRouting, AnswersAndReports)
{
    const RoutingCase& l_case = GetParam();
    // Setting up the fixture may already have logged something, so only the text past this point
    // is compared.
    const size_t l_nLogStart = Log().size();
    EXPECT_EQ(Handle(l_case.message), l_case.result);
    EXPECT_EQ(Log().substr(l_nLogStart), l_case.logged);
}

// Multi-byte values are little-endian: {1, 0, 0, 0x80} is object id 0x80000001 and {0x10, 0x27, 0,
// 0} is a delay of 10000. Object updates are a stream of letters. In {'Z', 'D', 6} the unknown 'Z'
// stops the reading with two bytes left, hence an UNDERFLOW line. In {'P', 6, 0x7A} the skipped
// item appearance takes two bytes and the unknown letter is the last one, so nothing is left over
// and only the sub-message line is logged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientMessageRouting,
    ::testing::Values(
        // Majors with no handler in this direction read nothing: the data they carry is left over.
        RoutingCase{"MajorZero", ServerMessage(0, 1, Bytes({1})), 0, Line("UNDERFLOW", "unknown Major (0x00)", "0x01")},
        RoutingCase{"InputMajor", ServerMessage(6, 2, Bytes({1, 2, 3, 4})), 0,
                    Line("UNDERFLOW", "unknown Major (0x06)", "0x02")},
        RoutingCase{"GoldMajor", ServerMessage(8, 0, Bytes({1})), 0, Line("UNDERFLOW", "unknown Major (0x08)", "0x00")},
        RoutingCase{"SecondChatMajor", ServerMessage(11, 0), 0, ""},
        RoutingCase{"DeathMajor", ServerMessage(37, 0, Bytes({1})), 0,
                    Line("UNDERFLOW", "unknown Major (0x25)", "0x00")},
        RoutingCase{"GroupInputMajor", ServerMessage(38, 0), 0, ""},
        RoutingCase{"DungeonMasterGroupMajor", ServerMessage(39, 0), 0, ""},
        RoutingCase{"MajorAboveTheTable", ServerMessage(52, 0, Bytes({1})), 0,
                    Line("UNDERFLOW", "unknown Major (0x34)", "0x00")},
        RoutingCase{"PlayerLetter", ServerMessage(19, 1, Bytes({1}), 'p'), 0, ""},
        RoutingCase{"AdministratorLetter", ServerMessage(19, 1, Bytes({1}), 'S'), 0, ""},
        // Refused unread, but named: the areas do not fit the message.
        RoutingCase{"LengthFieldBeyondTheMessage", std::vector<uint8_t>{'P', 19, 1, 0xFF, 0, 0, 0, 1}, 0,
                    Line("OVERFLOW", "Combat_Round", "0x01")},
        RoutingCase{"NoRoomForTheHeader", std::vector<uint8_t>{'P', 19}, 0, ""},
        // A minor its handler does not know answers 0 and the bytes after what it read show as unread.
        RoutingCase{"UnknownMinorOfAHandledMajor",
                    ServerMessage(10, 9,
                                  [](CQDMessage& r_message) {
                                      r_message.WriteBool(1);
                                      r_message.WriteByte(1);
                                  }),
                    0, Line("UNDERFLOW", "PlayerList", "0x09")},
        RoutingCase{"ChatSpeakerCutShort", ServerMessage(9, 1, Bytes({1})), 0, Line("OVERFLOW", "Chat", "0x01")},
        RoutingCase{"QuickChatEntryMissing", ServerMessage(22, 0, Bytes({1, 0, 0, 0x80})), 0,
                    Line("OVERFLOW", "QuickChat", "0x00")},
        RoutingCase{"CheatOtherMinor", ServerMessage(15, 3), 0, ""},
        RoutingCase{"CheatWithoutItsBit", ServerMessage(15, 21), 0, Line("OVERFLOW", "Cheat", "0x15")},
        RoutingCase{"CombatRoundOtherMinorReadsNothing", ServerMessage(19, 2), 1, ""},
        RoutingCase{"CombatRoundCutShort", ServerMessage(19, 1), 1, Line("OVERFLOW", "Combat_Round", "0x01")},
        RoutingCase{"SoundForAnUnknownObject", ServerMessage(23, 2, Bytes({1, 0, 0, 0x80})), 1, ""},
        RoutingCase{"SoundStopIdCutShort", ServerMessage(23, 3, Bytes({1, 0})), 0, Line("OVERFLOW", "Sound", "0x03")},
        RoutingCase{"SoundLeftOver", ServerMessage(23, 2, Bytes({1, 0, 0, 0x80, 9})), 0,
                    Line("UNDERFLOW", "Sound", "0x02")},
        RoutingCase{"SoundOtherMinor", ServerMessage(23, 7), 0, ""},
        RoutingCase{"VoiceChatUnknownCreature", ServerMessage(26, 1, Bytes({1, 0, 0, 0x80, 4})), 1, ""},
        RoutingCase{"VoiceChatOtherMinorReadsNothing", ServerMessage(26, 3), 1, ""},
        RoutingCase{"VoiceChatEntryMissing", ServerMessage(26, 1, Bytes({1, 0, 0, 0x80})), 0,
                    Line("OVERFLOW", "VoiceChat", "0x01")},
        RoutingCase{"JournalAddEntry", ServerMessage(28, 2, Bytes(std::vector<uint8_t>(16, 1))), 1, ""},
        RoutingCase{"JournalAddEntryCutShort", ServerMessage(28, 2, Bytes(std::vector<uint8_t>(15, 1))), 0,
                    Line("OVERFLOW", "Journal", "0x02")},
        RoutingCase{"JournalRemoveEntries", ServerMessage(28, 3, Bytes({7, 0, 0, 0})), 1, ""},
        RoutingCase{"JournalRemoveLeftOver", ServerMessage(28, 3, Bytes({7, 0, 0, 0, 1})), 0,
                    Line("UNDERFLOW", "Journal", "0x03")},
        RoutingCase{"JournalMinorTen", ServerMessage(28, 10), 0, ""},
        RoutingCase{"JournalMinorEleven", ServerMessage(28, 11), 0, ""},
        RoutingCase{"BarterClose", ServerMessage(35, 4, Bools({1})), 1, ""},
        RoutingCase{"BarterCloseWithoutItsBit", ServerMessage(35, 4), 0, Line("OVERFLOW", "Barter", "0x04")},
        RoutingCase{"BarterDecline", ServerMessage(35, 8, Bools({1, 0})), 1, ""},
        RoutingCase{"BarterAcceptWithoutItsBits", ServerMessage(35, 10), 0,
                    Line("OVERFLOW", "Barter", "0x0A")},
        RoutingCase{"BarterOtherMinor", ServerMessage(35, 5), 0, ""},
        RoutingCase{"AmbientMusicPlay", ServerMessage(40, 1, Bools({1})), 1, ""},
        RoutingCase{"AmbientMusicDelay", ServerMessage(40, 2, Bytes({0x10, 0x27, 0, 0})), 1, ""},
        RoutingCase{"AmbientMusicDelayCutShort", ServerMessage(40, 2, Bytes({0x10})), 0,
                    Line("OVERFLOW", "Ambient", "0x02")},
        RoutingCase{"AmbientBattleMusic", ServerMessage(40, 4, Bools({0})), 1, ""},
        RoutingCase{"AmbientMusicWithoutItsFields", ServerMessage(40, 3), 0, Line("OVERFLOW", "Ambient", "0x03")},
        RoutingCase{"SecondLevelUpMinorTwoEmpty", ServerMessage(48, 2), 1, ""},
        RoutingCase{"SecondLevelUpLeftOver", ServerMessage(48, 2, Bytes({1})), 0, Line("UNDERFLOW", "LevelUp", "0x02")},
        RoutingCase{"QuickbarSlotWithoutRecord", ServerMessage(30, 2, Bytes({5})), 0, ""},
        RoutingCase{"ObjectUpdateEmptyStream", ServerMessage(5, 1), 1, ""},
        RoutingCase{"ObjectUpdateMinorFour", ServerMessage(5, 4), 0, ""},
        RoutingCase{"ObjectUpdateMinorNine", ServerMessage(5, 9), 0, ""},
        RoutingCase{"ObjectUpdateUnknownLetterStops", ServerMessage(5, 1, Bytes({'Z', 'D', 6})), 0,
                    "Unknown Update sub-message\n" + Line("UNDERFLOW", "GameObjUpdate", "0x01")},
        RoutingCase{"ObjectUpdateItemAppearanceSkipped", ServerMessage(5, 1, Bytes({'P', 6, 'P', 9})), 1, ""},
        RoutingCase{"ObjectUpdateAppearanceTypeMissing", ServerMessage(5, 1, Bytes({'P'})), 1,
                    Line("OVERFLOW", "GameObjUpdate", "0x01")},
        RoutingCase{"ObjectUpdateSkipThenUnknown", ServerMessage(5, 1, Bytes({'P', 6, 0x7A})), 0,
                    "Unknown Update sub-message\n"},
        RoutingCase{"ObjectUpdateHeaderCutShort", ServerMessage(5, 1, Bytes({'U', 5, 1})), 1,
                    Line("OVERFLOW", "GameObjUpdate", "0x01")},
        RoutingCase{"ObjectUpdateCreatureAppearanceCutShort", ServerMessage(5, 1, Bytes({'P', 5, 1})), 1,
                    Line("OVERFLOW", "GameObjUpdate", "0x01")},
        RoutingCase{"ObjectUpdateHandsOfAnUnknownCreature",
                    ServerMessage(5, 6,
                                  [](CQDMessage& r_message) {
                                      // The fixture creates no object with this id. The handler
                                      // still takes the id and both flags, so the answer is 0 but
                                      // no UNDERFLOW line appears.
                                      r_message.WriteObjectId(0x80000001u);
                                      r_message.WriteBool(1);
                                      r_message.WriteBool(0);
                                  }),
                    0, ""},
        RoutingCase{"ObjectUpdateHandsCutShort", ServerMessage(5, 6, Bytes({1, 0})), 0,
                    Line("OVERFLOW", "GameObjUpdate", "0x06")},
        RoutingCase{"ObjectUpdateValueLeftOver", ServerMessage(5, 2, Bytes({1, 0, 0, 0, 1, 0, 0, 0x80, 9})), 0,
                    Line("UNDERFLOW", "GameObjUpdate", "0x02")},
        RoutingCase{"QuickbarSlotMissing", ServerMessage(30, 2), 0, Line("OVERFLOW", "GuiQuickbar", "0x02")}),
    [](const ::testing::TestParamInfo<RoutingCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(ClientMessageTest, WithoutAConnectionNothingIsRead)
{
    // The client has made no network layer, so it has no server to hear from.
    const std::vector<uint8_t> l_message = ServerMessage(15, 21, Bools({1}));
    // The message is a valid one that would switch cheats on if it were read, so the unchanged
    // mode below shows that it was turned away.
    EXPECT_EQ(m_pMessage->HandleServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size())), 0);
    EXPECT_EQ(GetQDClientApp()->AreCheatsEnabled(), 0);
    // Still 0 rather than 15: the major was not even noted.
    EXPECT_EQ(m_pMessage->m_nLastMajor, 0);
}

// The answer is 0 both when the message is dropped and when its minor is unknown, so the log has
// to tell the two apart: no text before acceptance, an UNDERFLOW line after it.
TEST_F(ClientMessageTest, ModuleMessagesAreDroppedUnreadUntilTheConnectionIsAccepted)
{
    // A minor the module handler does not know leaves its byte unread, which the log tells.
    const std::vector<uint8_t> l_module = ServerMessage(3, 99, Bytes({1}));
    // Combat round minor 2 reads nothing and answers 1, which makes it a plain probe that the gate
    // does not hold back this major.
    const std::vector<uint8_t> l_combat = ServerMessage(19, 2);
    EXPECT_EQ(m_pMessage->IsConnectionAccepted(), 1) << "a client that never asked is accepted";
    m_pMessage->SetConnectionAccepted(0);
    size_t l_nLogStart = Log().size();
    EXPECT_EQ(Handle(l_module), 0);
    EXPECT_EQ(Log().substr(l_nLogStart), "") << "dropped before it is read";
    EXPECT_EQ(Handle(l_combat), 1) << "other majors are read meanwhile";

    m_pMessage->SetConnectionAccepted(1);
    // Measured again so that the comparison covers this one call and nothing logged since the
    // first measurement.
    l_nLogStart = Log().size();
    EXPECT_EQ(Handle(l_module), 0);
    EXPECT_EQ(Log().substr(l_nLogStart), Line("UNDERFLOW", "Module", "0x63"));
}

TEST_F(ClientMessageTest, CheatModeFollowsTheServer)
{
    EXPECT_EQ(Handle(ServerMessage(15, 21, Bools({1}))), 1);
    EXPECT_EQ(GetQDClientApp()->AreCheatsEnabled(), 1);
    EXPECT_EQ(Handle(ServerMessage(15, 21, Bools({0}))), 1);
    EXPECT_EQ(GetQDClientApp()->AreCheatsEnabled(), 0);
    // A cut-short message leaves the mode as it was.
    EXPECT_EQ(Handle(ServerMessage(15, 21, Bools({1}))), 1);
    // The mode was switched on just before, so a handler that took the missing flag as 0 would be
    // caught by the next check.
    EXPECT_EQ(Handle(ServerMessage(15, 21)), 0);
    EXPECT_EQ(GetQDClientApp()->AreCheatsEnabled(), 1);
}

TEST_F(ClientMessageTest, CombatRoundPostsItsTextOnlyWhenStarted)
{
    // A zero byte is a complete message, answered with 1 like the other; it just posts nothing.
    EXPECT_EQ(Handle(ServerMessage(19, 1, Bytes({0}))), 1);
    EXPECT_EQ(GetPostedStrings().Num(), 0);
    EXPECT_EQ(Handle(ServerMessage(19, 1, Bytes({1}))), 1);
    // An assertion rather than an expectation, because the next line takes element 0 and must not
    // run on an empty list.
    ASSERT_EQ(GetPostedStrings().Num(), 1);
    const PostedString* l_pPosted = GetPostedStrings()[0];
    EXPECT_STREQ(l_pPosted->m_aText, "Combat Round Started...");
    EXPECT_EQ(l_pPosted->m_nColumn, 0);
    EXPECT_EQ(l_pPosted->m_nRow, 3);
    EXPECT_FLOAT_EQ(l_pPosted->m_fLifetime, 1.0f);
}

TEST_F(ClientMessageTest, HandledMessagesAreProfiledAsReceived)
{
    CNetworkProfiler& r_profile = GetNetworkProfiler();
    // The profiler is shared beyond this test and can only be toggled here, so a toggle while it
    // is already on would switch it off.
    if (!r_profile.IsEnabled()) {
        r_profile.ToggleByDebugRequest();
    }
    ASSERT_TRUE(r_profile.IsEnabled());
    // Earlier messages may have been counted already, so the checks compare with this value rather
    // than with 0.
    const int l_nBefore = r_profile.GetCurrentCount(false);
    // The wrong letter gets the message dropped, and a dropped message must not be counted. The
    // next one has the right letter and raises the count by exactly one.
    Handle(ServerMessage(19, 1, Bytes({1}), 'p'));
    EXPECT_EQ(r_profile.GetCurrentCount(false), l_nBefore);
    Handle(ServerMessage(19, 1, Bytes({0})));
    EXPECT_EQ(r_profile.GetCurrentCount(false), l_nBefore + 1);
    // Leaves the profiler off for later tests, whatever state it was found in.
    r_profile.ToggleByDebugRequest();
}

TEST(ClientObjectIds, ReadAsWrittenAndShortOnesReadZero)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(16, -1);
    l_writer.WriteObjectId(0x80000123u);
    l_writer.WriteObjectId(0x7f000000u);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    ASSERT_EQ(l_writer.GetWriteMessage(&l_pBytes, &l_nSize), 1);
    // Offset 7 is the 3 header bytes plus the 4-byte length field. Two ids of 4 bytes follow, up
    // to offset 15, each with its lowest byte first: 0x80000123 becomes 23 01 00 80.
    EXPECT_EQ(std::vector<uint8_t>(l_pBytes + 7, l_pBytes + 15),
              (std::vector<uint8_t>{0x23, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x7f}));

    CQDMessage l_reader;
    // Reading starts after the 3 header bytes but includes the length field. The bytes come from
    // l_writer, which stays in scope until both readers are done.
    l_reader.SetReadMessage(l_pBytes + 3, l_nSize - 3, -1);
    EXPECT_EQ(l_reader.ReadObjectId(), 0x80000123u);
    EXPECT_EQ(l_reader.ReadObjectId(), 0x7f000000u);
    EXPECT_FALSE(l_reader.IsReadOverflow());
    // Reading exactly to the end is no overflow; it takes this third read, with no id left, to
    // raise the flag.
    EXPECT_EQ(l_reader.ReadObjectId(), 0u);
    EXPECT_TRUE(l_reader.IsReadOverflow());

    // Three bytes of an id: the id reads 0 and the message overflows.
    CQDMessage l_short;
    l_short.SetReadMessage(l_pBytes + 3, l_nSize - 3 - 5, -1);
    l_short.ReadObjectId();
    EXPECT_EQ(l_short.ReadObjectId(), 0u);
    EXPECT_TRUE(l_short.IsReadOverflow());
}

TEST_F(ClientMessageTest, TextGivenInFullHasNoSound)
{
    const std::vector<uint8_t> l_message = ServerMessage(1, 1, [](CQDMessage& r_message) {
        // The leading flag chooses the form: 0 is followed by the text itself, 1 by a small field
        // and the number of a text to look up. The two forms are written back to back so that the
        // second read also proves the first stopped in the right place.
        r_message.WriteBool(0);
        r_message.WriteString(CTavString("Hello"));
        r_message.WriteBool(1);
        r_message.WriteByte(1, 1);
        r_message.WriteDword(12345);
    });
    // The read position is set up directly, past the header, because the helper is called without
    // a handler around it.
    m_pMessage->SetReadMessage(l_message.data() + 3, static_cast<uint32_t>(l_message.size() - 3), -1);
    // Stale values on purpose: they show that the read resets the sound and the length instead of
    // leaving them alone.
    CTavString l_sText("old");
    CResRef l_cSound("oldsound");
    float l_fLength = 5.0f;
    EXPECT_STREQ(m_pMessage->ReadStrRefOrString(l_sText, l_cSound, &l_fLength).CStr(), "Hello");
    EXPECT_STREQ(l_sText.CStr(), "Hello");
    EXPECT_EQ(l_cSound, CResRef());
    EXPECT_EQ(l_fLength, 0.0f);
    // A reference with no talk table to look it up in gives an empty text.
    EXPECT_STREQ(m_pMessage->ReadStrRefOrString(l_sText, l_cSound, nullptr).CStr(), "");
    // Neither flag is set after both reads, so the reference was consumed in full although its
    // lookup gave nothing.
    EXPECT_FALSE(m_pMessage->IsReadOverflow());
    EXPECT_FALSE(m_pMessage->IsReadUnderflow());
}

TEST(ClientMajorNames, BothDirectionsShareOneTable)
{
    EXPECT_STREQ(GetServerToPlayerMajorName(QD_MAJOR_GAME_OBJ_UPDATE), "GameObjUpdate");
    EXPECT_STREQ(GetServerToPlayerMajorName(QD_MAJOR_LEVEL_UP_SECOND), "LevelUp");
    // A major can be named in one direction only. The missing name here is why the InputMajor case
    // is logged as an unknown major.
    EXPECT_EQ(GetServerToPlayerMajorName(QD_MAJOR_INPUT), nullptr);
    EXPECT_STREQ(GetPlayerToServerMajorName(QD_MAJOR_INPUT), "Input");
    // A number above the table gives null rather than a read past its end.
    EXPECT_EQ(GetServerToPlayerMajorName(52), nullptr);
}

}  // namespace
}  // namespace qdv::test
