// Remote administration: request bytes, the reply grammar, replies into the status record, the
// banned list on screen and the console commands.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientadmin.h"
#include "clientfixture.h"
#include "lumarin/consolefunc.h"
#include "net/networklayer.h"

namespace {

// An admin object whose requests land in a list instead of the network layer.
struct RecordingAdmin {
    // The body runs after the members below are set up, so the sender may already use m_sent and
    // m_nAnswer. It captures this, which ties the object to its address: a copy or a move would
    // leave the sender writing into the old object.
    RecordingAdmin()
    {
        // m_nAnswer is read when a request is sent, not when the sender is installed, so a test
        // can switch it between two requests and see the second one refused.
        m_admin.SetSender([this](const uint8_t* a_pBytes, uint32_t a_nLength) {
            // The string is built from the length and not from a terminator, so a zero byte
            // counted into the message would stay in it and fail the comparison with the expected
            // text.
            m_sent.emplace_back(reinterpret_cast<const char*>(a_pBytes), a_nLength);
            return m_nAnswer;
        });
    }
    // Hands over the characters without a terminator, the way the requests go out. The first
    // character is the message letter, so callers write "SServerStatus.Idle" for the text
    // ServerStatus.Idle.
    int Reply(const std::string& a_sText)
    {
        return m_admin.HandleReply(reinterpret_cast<const uint8_t*>(a_sText.data()),
                                   static_cast<uint32_t>(a_sText.size()));
    }

    // Stands before m_admin because the admin object is given its address: members are built in
    // this order and destroyed in reverse, so the record outlives its user.
    CQDServerSettings m_settings;
    CQDClientAdmin m_admin{&m_settings};
    // One entry for each message, in sending order, recorded even when m_nAnswer is 0.
    std::vector<std::string> m_sent;
    // What the sender answers: 1 for a queued message, 0 for one that was not taken.
    int m_nAnswer = 1;
};

// Each call must produce exactly one message and pass the sender's answer back.
TEST(ClientAdminRequestTest, RequestsAreTheTextAfterTheLetterWithoutTerminator)
{
    RecordingAdmin l_rec;
    // Player numbers travel as eight decimal digits with leading zeros, so 42 becomes "00000042"
    // and 7 becomes "00000007".
    EXPECT_EQ(l_rec.m_admin.SendBoot(42), 1);
    EXPECT_EQ(l_rec.m_admin.SendBan(7), 1);
    // An empty name is still a valid request. The point and the blank before the argument stay, so
    // the message ends in "BanName. ".
    EXPECT_EQ(l_rec.m_admin.SendBanName(""), 1);
    EXPECT_EQ(l_rec.m_admin.SendBanIP("10.0.0.9"), 1);
    EXPECT_EQ(l_rec.m_admin.SendUnBanName("bob"), 1);
    EXPECT_EQ(l_rec.m_admin.SendUnBanIP("10.0.0.9"), 1);
    EXPECT_EQ(l_rec.m_admin.SendGetBannedList(), 1);
    // Comparing the whole list checks the order and the count as well as the bytes. The request
    // for the list has no argument and therefore neither the closing point nor the blank that the
    // sControl requests carry.
    EXPECT_EQ(l_rec.m_sent, (std::vector<std::string>{"sControl.Boot. 00000042", "sControl.Ban. 00000007",
                                                       "sControl.BanName. ", "sControl.BanIP. 10.0.0.9",
                                                       "sControl.UnBanName. bob", "sControl.UnBanIP. 10.0.0.9",
                                                       "sServerStatus.GetBannedList"}));
    l_rec.m_nAnswer = 0;
    EXPECT_EQ(l_rec.m_admin.SendBoot(1), 0) << "a message the network layer did not queue is no success";
}

// The bytes given to the sender must hold the password in full, while the copy that the admin
// object keeps of its last request must not.
TEST(ClientAdminRequestTest, PasswordsAreSentButNotKept)
{
    RecordingAdmin l_rec;
    EXPECT_EQ(l_rec.m_admin.SendAdminPassword("hunter2"), 1);
    EXPECT_EQ(l_rec.m_admin.SendGameMasterPassword("swordfish"), 1);
    EXPECT_EQ(l_rec.m_sent, (std::vector<std::string>{"sControl.SAPass. hunter2", "sControl.GMPass. swordfish"}));
    // m_sLastSent is looked at after the second request, so the word to search for is the second
    // password.
    EXPECT_EQ(l_rec.m_admin.m_sLastSent.find("swordfish"), std::string::npos);
}

// One input for SplitAdminText with the result and the three parts it must give.
struct SplitCase {
    const char* m_pName;
    // A std::string and not a plain pointer, so that a case can hold a zero byte in the middle of
    // its text.
    std::string m_sText;
    // The number of parts found: 1 for a lone word, 2 for two words joined by a point, 3 when a
    // blank and a rest follow. 0 means the text does not fit the grammar.
    int m_nResult;
    std::string m_sFirst;
    std::string m_sSecond;
    std::string m_sRest;
};

// GoogleTest finds this overload by the argument's type and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const SplitCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class SplitAdminTextTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitAdminTextTest, GivesThePartsOfTheGrammar)
{
    const SplitCase& r_case = GetParam();
    // The outputs start with a text that no case expects, so a part that the function leaves
    // untouched shows up as a failure. This also proves that a refused text comes back with all
    // three parts empty.
    std::string l_sFirst = "x";
    std::string l_sSecond = "x";
    std::string l_sRest = "x";
    EXPECT_EQ(CQDClientAdmin::SplitAdminText(r_case.m_sText.data(), static_cast<uint32_t>(r_case.m_sText.size()),
                                             l_sFirst, l_sSecond, l_sRest),
              r_case.m_nResult);
    EXPECT_EQ(l_sFirst, r_case.m_sFirst);
    EXPECT_EQ(l_sSecond, r_case.m_sSecond);
    EXPECT_EQ(l_sRest, r_case.m_sRest);
}

// The blank ends the second word, and only a point before it counts as part of the grammar:
// "ServerStatus.Module.Running x" gives 0, while the rest may hold line breaks and zero bytes. An
// empty first word passes (".Idle" gives 2), but an empty second word or a blank with nothing
// after it is refused. "A.B c\0d" needs its explicit length 7, since the string constructor would
// otherwise stop at the zero byte and lose the d.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitAdminTextTest,
    ::testing::Values(SplitCase{"Empty", "", 0, "", "", ""}, SplitCase{"OneWord", "ServerStatus", 1, "ServerStatus", "", ""},
                      SplitCase{"BlankInFirstWord", "Server Status.Idle", 0, "", "", ""},
                      SplitCase{"TwoWords", "ServerStatus.Idle", 2, "ServerStatus", "Idle", ""},
                      SplitCase{"PointAloneAtEnd", "ServerStatus.", 0, "", "", ""},
                      SplitCase{"SecondPoint", "ServerStatus.Module.Running x", 0, "", "", ""},
                      SplitCase{"TrailingBlank", "ServerStatus.ModuleRunning ", 0, "", "", ""},
                      SplitCase{"Rest", "ServerStatus.ModuleLoaded Keep\nmore", 3, "ServerStatus", "ModuleLoaded",
                                "Keep\nmore"},
                      SplitCase{"EmptyFirstWord", ".Idle", 2, "", "Idle", ""},
                      SplitCase{"ZeroByteInRest", std::string("A.B c\0d", 7), 3, "A", "B", std::string("c\0d", 3)}),
    [](const ::testing::TestParamInfo<SplitCase>& a_info) { return a_info.param.m_pName; });

// One status reply, without its leading letter, and the trace it must leave in the settings
// record.
struct StatusCase {
    const char* m_pName;
    const char* m_pReply;
    // The complete value expected in m_nFlags, not just a bit that has to be among others.
    uint32_t m_nFlag;
    // A pointer to member, so that one test body can check whichever text field the reply is meant
    // to fill.
    std::string CQDServerSettings::*m_pText;
    const char* m_pStored;
};

void PrintTo(const StatusCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class StatusReplyTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusReplyTest, StoresTheRestAndSetsItsFlag)
{
    const StatusCase& r_case = GetParam();
    // A new record for each case, so the flag seen below can only come from this reply.
    RecordingAdmin l_rec;
    ::testing::internal::CaptureStdout();
    // The letter S is put in front here because the table holds only the text behind it.
    EXPECT_EQ(l_rec.Reply(std::string("S") + r_case.m_pReply), 1);
    const std::string l_sOut = ::testing::internal::GetCapturedStdout();
    // Equality over the whole word also fails when a reply sets a second flag besides its own.
    EXPECT_EQ(l_rec.m_settings.m_nFlags, r_case.m_nFlag);
    EXPECT_EQ(l_rec.m_settings.*(r_case.m_pText), r_case.m_pStored);
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // test for the prefix of the console line.
    EXPECT_EQ(l_sOut.rfind(":: ", 0), 0u) << l_sOut;
    // The posted strings are shared by the whole program, so rows left by a reply must not reach
    // the next test.
    ClearPostedStrings();
}

// Only the one blank after the second word is taken away: the banned list keeps the line break it
// starts with. Both savegame replies share flag 0x80 and one field, and both module replies share
// 0x1 and the module name. "ServerStatus.SavegameList " with nothing behind the blank is accepted
// as an empty list, although the same ending is refused for ModuleLoaded in the test of malformed
// messages.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusReplyTest,
    ::testing::Values(
        StatusCase{"ModuleList", "ServerStatus.ModuleList 2\nA:MODULES:A", 0x10, &CQDServerSettings::m_sModuleList,
                   "2\nA:MODULES:A"},
        StatusCase{"PlayerList", "ServerStatus.PlayerList Ann", 0x20, &CQDServerSettings::m_sPlayerList, "Ann"},
        StatusCase{"BannedList", "ServerStatus.BannedList \nNames: 1\nbob\n", 0x40, &CQDServerSettings::m_sBannedList,
                   "\nNames: 1\nbob\n"},
        StatusCase{"ModuleSavegameList", "Module.SavegameList 1:SAVES:x", 0x80, &CQDServerSettings::m_sSavegameList,
                   "1:SAVES:x"},
        StatusCase{"ServerSavegameList", "ServerStatus.SavegameList \n000001:SAVES:q", 0x80,
                   &CQDServerSettings::m_sSavegameList, "\n000001:SAVES:q"},
        StatusCase{"VaultList", "ServerStatus.CharactervaultList v", 0x100, &CQDServerSettings::m_sVaultList, "v"},
        StatusCase{"PortalList", "ServerStatus.PortalList Portals: 0", 0x200, &CQDServerSettings::m_sPortalList,
                   "Portals: 0"},
        StatusCase{"ModuleRunningWithoutName", "ServerStatus.ModuleRunning", 0x1, &CQDServerSettings::m_sModuleName, ""},
        StatusCase{"ModuleLoaded", "ServerStatus.ModuleLoaded Keep", 0x1, &CQDServerSettings::m_sModuleName, "Keep"},
        StatusCase{"EmptySavegameList", "ServerStatus.SavegameList ", 0x80, &CQDServerSettings::m_sSavegameList, ""}),
    [](const ::testing::TestParamInfo<StatusCase>& a_info) { return a_info.param.m_pName; });

// The replies go through modes 2, 1 and 0 on one record. Idle comes last, after mode 1, so its 0
// is seen to be written and not merely left from the start.
TEST(ClientAdminReplyTest, ModeRepliesSetTheMode)
{
    RecordingAdmin l_rec;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(l_rec.Reply("SServerStatus.ModuleRunning"), 1);
    EXPECT_EQ(l_rec.m_settings.m_nMode, 2);
    EXPECT_EQ(l_rec.Reply("SServerStatus.ModuleLoaded Keep"), 1);
    EXPECT_EQ(l_rec.m_settings.m_nMode, 1);
    EXPECT_EQ(l_rec.Reply("SServerStatus.Idle"), 1);
    EXPECT_EQ(l_rec.m_settings.m_nMode, 0);
    // The capture runs across all three replies, so this also checks that each one prints exactly
    // one line and in which order.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              ":: Server mode: Module Running.\n:: Server mode: Module Loaded.\n:: Server mode: Idle.\n");
}

// Covers texts that break the grammar, well-formed texts with unknown words, a message with
// another letter and one with nothing after the letter.
TEST(ClientAdminReplyTest, MalformedUnknownAndForeignMessagesChangeNothing)
{
    RecordingAdmin l_rec;
    // Starts in a mode other than idle, so that wrongly accepting one of the Idle messages below
    // would show as a change to 0.
    l_rec.m_settings.m_nMode = 1;
    for (const char* l_pReply :
         {"SServerStatus", "SServer Status.Idle", "SServerStatus.Idle.More words", "SServerStatus.ModuleRunning ",
          "SServerStatus.Unheard of", "SNowhere.Key 1", "PServerStatus.Idle", "S", "SServerStatus.ModuleLoaded ",
          "SServer.PlayerList "}) {
        SCOPED_TRACE(l_pReply);
        EXPECT_EQ(l_rec.Reply(l_pReply), 0);
    }
    EXPECT_EQ(l_rec.m_settings.m_nFlags, 0u);
    EXPECT_EQ(l_rec.m_settings.m_nMode, 1);
    // A null pointer must be turned away even when the length claims four bytes.
    EXPECT_EQ(l_rec.m_admin.HandleReply(nullptr, 4), 0);
}

// The whole list arrives as the rest of a single reply: the first setting follows the words
// ServerStatus.GetSettings on the same line, and every later line is a name, a blank and a value.
TEST(ClientAdminReplyTest, TheServersSettingsListStoresEverySettingItNames)
{
    RecordingAdmin l_rec;
    ::testing::internal::CaptureStdout();
    // "GameType " has an empty value yet must not end the list, since GetPVP and SessionName come
    // after it. "Night Den" shows that a value runs to the end of its line and not to the next
    // blank.
    EXPECT_EQ(l_rec.Reply("SServerStatus.GetSettings AllowLocal 1\nELC 0\nILR 1\nOnePartyOnly 1\nPauseAndPlay 1\n"
                          "ReloadWhenEmpty 1\nPostGameToInternet 0\nDifficulty 3\nAtIntervals 5\nMinLevel 2\n"
                          "MaxLevel 12\nMaxPlayers 6\nGameType \nGetPVP Party\nSessionName Night Den\n"),
              1);
    const std::string l_sOut = ::testing::internal::GetCapturedStdout();
    const CQDServerSettings& r_s = l_rec.m_settings;
    // Fifteen settings still raise just the one flag.
    EXPECT_EQ(r_s.m_nFlags, CQDServerSettings::kFlagSetting);
    // The names on the wire differ from the fields: ELC 0 lands in m_bEnforceLegalCharacters, ILR
    // 1 in m_bItemLevelRestrictions and AtIntervals 5 in m_nAutoSaveInterval.
    EXPECT_EQ((std::vector<int32_t>{r_s.m_bAllowLocal, r_s.m_bEnforceLegalCharacters, r_s.m_bItemLevelRestrictions,
                                    r_s.m_bOnePartyOnly, r_s.m_bPauseAndPlay, r_s.m_bReloadWhenEmpty,
                                    r_s.m_bPostGameToInternet, r_s.m_nDifficulty, r_s.m_nAutoSaveInterval,
                                    r_s.m_nMinLevel, r_s.m_nMaxLevel, r_s.m_nMaxPlayers}),
              (std::vector<int32_t>{1, 0, 1, 1, 1, 1, 0, 3, 5, 2, 12, 6}));
    EXPECT_EQ(std::string(r_s.m_sGameType.CStr()), "") << "a text the server has no words for is empty";
    EXPECT_EQ(std::string(r_s.m_sPVP.CStr()), "Party");
    EXPECT_EQ(std::string(r_s.m_sSessionName.CStr()), "Night Den");
    // The console line names the setting as GetSettings.SessionName, without the ServerStatus of
    // the reply.
    EXPECT_NE(l_sOut.find(":: GetSettings.SessionName Night Den\n"), std::string::npos) << l_sOut;
}

TEST(ClientAdminReplyTest, SettingLinesStopAtTheFirstUnknownOne)
{
    RecordingAdmin l_rec;
    ::testing::internal::CaptureStdout();
    // The answer is 1 because MaxPlayers was stored before the unknown line ended the reading;
    // MinLevel behind that line is never reached.
    EXPECT_EQ(l_rec.Reply("SGetSettings.MaxPlayers 12\nNowhere.Key 1\nGetSettings.MinLevel 3"), 1);
    // Here the unknown line comes first, so nothing is stored and the answer is 0.
    EXPECT_EQ(l_rec.Reply("SNowhere.Key 1\nGetSettings.MaxLevel 9"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), ":: GetSettings.MaxPlayers 12\n");
    EXPECT_EQ(l_rec.m_settings.m_nMaxPlayers, 12);
    EXPECT_EQ(l_rec.m_settings.m_nMinLevel, 0);
    EXPECT_EQ(l_rec.m_settings.m_nMaxLevel, 0);
}

// The result is an index into the settings, where 0 means not found. That is why a real match has
// to be greater than 0.
TEST(ClientAdminSettingsTest, FindSettingMatchesBothWordsExactly)
{
    const CQDServerSettings l_settings;
    EXPECT_GT(l_settings.FindSetting("GetSettings", "MaxPlayers"), 0);
    EXPECT_EQ(l_settings.FindSetting("GetSettings", "maxplayers"), 0);
    EXPECT_EQ(l_settings.FindSetting("Undefined", "UndefinedOption"), 0) << "entry 0 is never found";
    // Two empty words must not match an entry by accident either.
    EXPECT_EQ(l_settings.FindSetting("", ""), 0);
}

// The rows of the posted strings, in posting order.
std::vector<std::pair<int, std::string>> PostedRows()
{
    std::vector<std::pair<int, std::string>> l_rows;
    const List<PostedString*>& r_posted = GetPostedStrings();
    for (int32_t i = 0; i < r_posted.Num(); ++i) {
        // The text is copied into the row, so the result stays usable after the posted strings are
        // cleared.
        l_rows.emplace_back(r_posted[i]->m_nRow, r_posted[i]->m_aText);
    }
    return l_rows;
}

class BannedListTest : public ::testing::Test {
protected:
    // The posted strings are global: clearing them before the test removes what others left, and
    // clearing after it leaves nothing behind.
    void SetUp() override { ClearPostedStrings(); }
    void TearDown() override { ClearPostedStrings(); }
};

// The list area has 27 rows, 3 to 29. Name number i goes to row i + 3, so name26 takes row 29 and
// name27 to name29 are dropped.
TEST_F(BannedListTest, ThirtyNamesFillRowsThreeToTwentyNine)
{
    std::string l_sList;
    for (int i = 0; i < 30; ++i) {
        l_sList += "name" + std::to_string(i) + "\n";
    }
    CQDClientAdmin::PostBannedList(l_sList);
    const auto l_rows = PostedRows();
    ASSERT_EQ(l_rows.size(), 27u);
    EXPECT_EQ(l_rows.front(), std::make_pair(3, std::string("name0")));
    EXPECT_EQ(l_rows.back(), std::make_pair(29, std::string("name26")));
}

TEST_F(BannedListTest, EmptyLinesTakeNoRowAndTheRowsLeftAreCleared)
{
    // Fills a row with a long text first, so the second list has something to wipe out.
    CQDClientAdmin::PostBannedList(std::string(40, 'x') + "\n");
    // The empty line between the names leaves no gap: ann takes row 3 and cid row 4. The 25 rows
    // from 5 to 29 are posted as a single blank, which covers what an earlier list showed there.
    CQDClientAdmin::PostBannedList("ann\n\ncid");
    const auto l_rows = PostedRows();
    ASSERT_EQ(l_rows.size(), 27u) << "the long name of the earlier list is gone";
    EXPECT_EQ(l_rows[0], std::make_pair(3, std::string("ann")));
    EXPECT_EQ(l_rows[1], std::make_pair(4, std::string("cid"))) << "a last line without a break is posted";
    for (size_t i = 2; i < l_rows.size(); ++i) {
        EXPECT_EQ(l_rows[i].first, static_cast<int>(i) + 3);
        EXPECT_EQ(l_rows[i].second, " ");
    }
    // A row with a name stays for 20, a row that only clears stays for 1.
    EXPECT_FLOAT_EQ(GetPostedStrings()[0]->m_fLifetime, 20.0f);
    EXPECT_FLOAT_EQ(GetPostedStrings()[26]->m_fLifetime, 1.0f);
}

// ---- the console commands, through the console as a player types them ----

class AdminConsoleTest : public qdv::test::ClientTest {
protected:
    // The base class goes first because the lines below work on Internal(). The pointers to the
    // admin object and the network layer are in place before the commands are registered.
    void SetUp() override
    {
        ClientTest::SetUp();
        m_rec.m_admin.SetSender([this](const uint8_t* a_pBytes, uint32_t a_nLength) {
            m_rec.m_sent.emplace_back(reinterpret_cast<const char*>(a_pBytes), a_nLength);
            return m_rec.m_nAnswer;
        });
        Internal().m_pClientAdmin = &m_rec.m_admin;
        Internal().m_pNetworkLayer = &m_layer;
        RegisterAdminConsoleCommands();
        // The history is switched on because a password test with no history to look at would
        // prove nothing. The earlier setting is kept for TearDown.
        m_bHistory = SetConsoleHistory(1);
        ClearConsoleHistory();
    }
    // Undoes SetUp before the base class does its own part. The pointers are reset because m_rec
    // and m_layer die with the fixture, while Internal() may still be used by the base.
    void TearDown() override
    {
        ClearConsoleHistory();
        SetConsoleHistory(m_bHistory);
        UnregisterAdminConsoleCommands();
        Internal().m_pClientAdmin = nullptr;
        Internal().m_pNetworkLayer = nullptr;
        ClientTest::TearDown();
    }
    // Sets the role directly in the network layer's state, so no login is needed; 0 would take the
    // role away again.
    void MakeAdministrator(int32_t a_nState) { m_layer.GetInternal()->m_nAdministratorState = a_nState; }

    RecordingAdmin m_rec;
    CNetworkLayer m_layer;
    int m_bHistory = 0;
};

TEST_F(AdminConsoleTest, TextCommandsSendTheirArgumentAndAnswerTheSend)
{
    // Without an argument the command still sends its request, with an empty name.
    EXPECT_STREQ(RunConsoleCommand("banplayername"), "Success");
    EXPECT_STREQ(RunConsoleCommand("banplayerip 10.0.0.9"), "Success");
    EXPECT_STREQ(RunConsoleCommand("unbanplayername bob"), "Success");
    EXPECT_STREQ(RunConsoleCommand("unbanplayerip 10.0.0.9"), "Success");
    // This command has no argument, so the extra word is accepted and must not appear in the
    // message.
    EXPECT_STREQ(RunConsoleCommand("getbannedlist whatever"), "Success");
    EXPECT_EQ(m_rec.m_sent,
              (std::vector<std::string>{"sControl.BanName. ", "sControl.BanIP. 10.0.0.9", "sControl.UnBanName. bob",
                                        "sControl.UnBanIP. 10.0.0.9", "sServerStatus.GetBannedList"}));
    m_rec.m_nAnswer = 0;
    EXPECT_STREQ(RunConsoleCommand("banplayername eve"), "Failure");
    // With no admin object present the command has to answer Failure instead of using the pointer.
    Internal().m_pClientAdmin = nullptr;
    EXPECT_STREQ(RunConsoleCommand("getbannedlist"), "Failure");
}

TEST_F(AdminConsoleTest, PasswordsGoOnlyFromAnAdministratorAndStayOutOfTheHistory)
{
    EXPECT_STREQ(RunConsoleCommand("setserveradminpassword hunter2"), "Failure");
    EXPECT_TRUE(m_rec.m_sent.empty()) << "without the administrator role nothing is sent";
    MakeAdministrator(1);
    EXPECT_STREQ(RunConsoleCommand("setserveradminpassword hunter2"), "Success");
    EXPECT_STREQ(RunConsoleCommand("setgamemasterpassword swordfish"), "Success");
    m_rec.m_nAnswer = 0;
    // The recorder stores the bytes before it answers 0, so this password is in the list below
    // although the command fails.
    EXPECT_STREQ(RunConsoleCommand("setgamemasterpassword other"), "Failure") << "a request not queued fails";
    EXPECT_EQ(m_rec.m_sent,
              (std::vector<std::string>{"sControl.SAPass. hunter2", "sControl.GMPass. swordfish", "sControl.GMPass. other"}));
    const List<char*>& r_history = GetConsoleHistory();
    // Without this check an empty history would let the loop pass without looking at anything.
    ASSERT_GT(r_history.Num(), 0);
    for (int32_t i = 0; i < r_history.Num(); ++i) {
        const std::string l_sLine = r_history[i];
        // This password was typed twice, once refused and once sent, and neither line may show it.
        EXPECT_EQ(l_sLine.find("hunter2"), std::string::npos) << l_sLine;
        EXPECT_EQ(l_sLine.find("swordfish"), std::string::npos) << l_sLine;
        EXPECT_EQ(l_sLine.find("other"), std::string::npos) << l_sLine;
    }
}

}  // namespace
