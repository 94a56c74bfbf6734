// The remote administrator's text commands and the replies they get: who may send them, the exact
// keyword forms, the save and load rules, the setting lines, and every refused command answered
// with why and logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "tavbase/tavresman.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "testsupport/messageserver.h"

namespace qdv::test::admin_reader {

// Sends command lines through HandleAdminMessage on a test server with one player, one game master
// and one administrator, and checks what comes of them. Replies, chat and difficulty messages are
// caught by an overriding message class instead of going out; other effects are read from the
// options, the network layer, the server state and the log. Taking the replies also empties them,
// so each check sees only what came since the one before. The last test leaves the server aside
// and splits single setting lines into section, key and value.
constexpr int32_t kPlayer = 1;
constexpr int32_t kMaster = 2;
constexpr int32_t kAdmin = 3;

using Reply = std::pair<int32_t, std::string>;

// Only the three outgoing calls are replaced, so parsing, permission checks and the changes to the
// server run as they are in the base class.
class RecordingAdminMessage : public CQDSMessage {
public:
    int SendAdminReply(int32_t a_nPlayerId, const CTavString& a_sText) override
    {
        // Records the target exactly as it was passed: a group shows as its negative number, not
        // as one reply for each member.
        replies.emplace_back(a_nPlayerId, a_sText.CStr());
        return 1;
    }
    bool SendChatMessage(uint8_t a_nMode, uint32_t a_nSpeakerId, const CTavString& a_sText, uint32_t a_nPlayerId,
                         const CTavString&) override
    {
        // The player id arrives unsigned; cast back to signed, a group reads as -11 and not as
        // 4294967285.
        calls.push_back("chat " + std::to_string(a_nMode) + " " + std::to_string(a_nSpeakerId) + " " +
                        std::to_string(static_cast<int32_t>(a_nPlayerId)) + " " + a_sText.CStr());
        return true;
    }
    int SendDMDifficulty(int32_t a_nDifficulty) override
    {
        calls.push_back("difficulty " + std::to_string(a_nDifficulty));
        return true;
    }
    std::vector<Reply> replies;
    std::vector<std::string> calls;
};

// The resource manager a dedicated server makes for itself, in which module names are looked up;
// held only where a test loads a module, as making it slows the server's start.
struct OwnResourceManager {
    // The manager is reached through a global pointer, so an object of this type must live as long
    // as the loads that need it.
    OwnResourceManager() : resMan(std::make_unique<CTavResMan>()) { g_pTavResMan = resMan.get(); }
    // The body of the destructor runs before the member is destroyed, so the global never points
    // at a dead manager. It is set to null and not to a former value, so two of these must not
    // overlap.
    ~OwnResourceManager() { g_pTavResMan = nullptr; }
    std::unique_ptr<CTavResMan> resMan;
};

class AdminReaderTest : public ::testing::Test {
protected:
    // The flags after each name set the role: player, game master, administrator. The server is
    // handed the recording message and uses it from the start.
    AdminReaderTest() : m_server(&m_message)
    {
        m_server.Admit(kPlayer, "Ann", true, false, false);
        m_server.Admit(kMaster, "Gm", false, true, false);
        m_server.Admit(kAdmin, "Root", false, false, true);
        // Drops whatever was replied while the three were admitted, so that a test starts with an
        // empty list.
        m_message.replies.clear();
    }

    // Puts the leading 's' before the text, without which the handler takes nothing. The length is
    // passed separately, so a text with a zero byte inside arrives whole.
    int Send(int32_t a_nFrom, const std::string& a_sText)
    {
        const std::string l_sMessage = "s" + a_sText;
        return m_message.HandleAdminMessage(a_nFrom, reinterpret_cast<const uint8_t*>(l_sMessage.data()),
                                            static_cast<uint32_t>(l_sMessage.size()));
    }
    // Hands over the recorded replies and leaves an empty list behind, so calling it twice in a
    // row gives nothing the second time.
    std::vector<Reply> Replies() { return std::exchange(m_message.replies, {}); }
    CQDPlayOptions& Options() { return *m_server.App().GetServerOptions(); }
    // The running module's name; an empty name is a module without one.
    void NameModule(const char* a_pName)
    {
        CTavLocString& r_name = m_server.Module(a_pName).m_sName;
        // Names already present are removed first, so that an empty argument really leaves the
        // module with no name.
        r_name.ClearLocStrings();
        if (*a_pName != '\0') {
            r_name.AddString(0, CTavString(a_pName));
        }
    }
    // The module the server last began to load, with " saved" for a saved game; "" when none.
    std::string LastLoad()
    {
        const CServerTavAppInternal& r_server = m_server.Internal();
        return std::string(r_server.m_sLastModuleName.CStr()) + (r_server.m_bLastModuleWasSavedGame ? " saved" : "");
    }

    // Declared before the server because the server is given its address: it is built first and
    // destroyed last.
    RecordingAdminMessage m_message;
    MessageServer m_server;
};

TEST_F(AdminReaderTest, StatusRequestsAnswerOnlyTheExactFormFromAnAdministrator)
{
    struct Case {
        const char* name;
        int32_t from;
        std::string text;
        std::vector<Reply> replies;
    };
    // A wrong sender or a form that is off by one character gets silence, not an error reply. Echo
    // skips one character after its keyword, whatever it is: "Echo hello" gives "hello", and
    // "EchoServerStatus.GetStatus" gives "erverStatus.GetStatus". The status request inside that
    // last line is answered as well, hence two replies.
    const std::vector<Case> l_cases = {
        {"Status", kAdmin, "ServerStatus.GetStatus", {{kAdmin, "ServerStatus.Idle"}}},
        {"FromPlayer", kPlayer, "ServerStatus.GetStatus", {}},
        {"FromGameMaster", kMaster, "ServerStatus.GetStatus", {}},
        {"TrailingSpace", kAdmin, "ServerStatus.GetStatus ", {}},
        {"NoFullStop", kAdmin, "ServerStatusGetStatus", {}},
        {"WrongCase", kAdmin, "serverstatus.getstatus", {}},
        {"NoModules", kAdmin, "ServerStatus.GetModuleList", {{kAdmin, "ServerStatus.ModuleList 0"}}},
        {"NoSaves", kAdmin, "ServerStatus.GetSavegameList", {{kAdmin, "ServerStatus.SavegameList "}}},
        {"Portals", kAdmin, "ServerStatus.GetPortalList", {{kAdmin, "ServerStatus.PortalList Portals: 0"}}},
        {"Echo", kAdmin, "Echo hello", {{kAdmin, "hello"}}},
        {"EchoOfACommand", kAdmin, "EchoServerStatus.GetStatus", {{kAdmin, "erverStatus.GetStatus"},
                                                                  {kAdmin, "ServerStatus.Idle"}}},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        Send(l_case.from, l_case.text);
        EXPECT_EQ(Replies(), l_case.replies);
    }
}

TEST_F(AdminReaderTest, StatusFollowsTheServerStateAndSavedGameStatusCarriesItsNumber)
{
    NameModule("Keep");
    // State 7 has no status line, so nothing at all is sent for it.
    const std::pair<uint16_t, std::vector<Reply>> l_states[] = {
        {QD_SERVER_STATE_MODULE_LOADED, {{kAdmin, "ServerStatus.ModuleLoaded Keep"}}},
        {QD_SERVER_STATE_MODULE_RUNNING, {{kAdmin, "ServerStatus.ModuleRunning Keep"}}},
        {7, {}},
    };
    for (const auto& [l_nState, l_replies] : l_states) {
        m_server.Internal().m_nServerState = l_nState;
        m_message.SendAdminStatus(kAdmin);
        EXPECT_EQ(Replies(), l_replies) << l_nState;
    }
    // A group is accepted as the target just like a single player, and the reply goes out once,
    // addressed to -11.
    m_message.SendAdminSaveGameStatus(QD_PLAYER_GROUP_SERVER_ADMINS, 4);
    m_message.SendAdminSaveGameStatus(kAdmin, 4);
    EXPECT_EQ(Replies(), (std::vector<Reply>{{-11, "ServerStatus.SaveGameStatus 4"},
                                             {kAdmin, "ServerStatus.SaveGameStatus 4"}}));
}

TEST_F(AdminReaderTest, ModuleAndSavedGameListsNameEveryFileUnderItsAlias)
{
    TempInstall& r_install = m_server.Install();
    // One letter is enough as content, since the lists are made from names and folders without
    // opening the files.
    ASSERT_TRUE(r_install.WriteFile("modules/Keep.mod", "x"));
    ASSERT_TRUE(r_install.WriteFile("qdm/Chapter1.qdm", "x"));
    ASSERT_TRUE(r_install.WriteFile("saves/000004 - Quest/Keep.sav", "x"));
    // A saved-game folder with no save file in it must not appear in the list.
    ASSERT_TRUE(r_install.MakeDir("saves/000009 - Empty"));
    Send(kAdmin, "ServerStatus.GetModuleList");
    Send(kAdmin, "ServerStatus.GetSavegameList");
    // Entries read name, alias, name. The module list starts with a count and puts the modules
    // folder before the other one; the saved-game list has no count and names the folder first,
    // then the save file.
    EXPECT_EQ(Replies(), (std::vector<Reply>{
                             {kAdmin, "ServerStatus.ModuleList 2\nKeep:MODULES:Keep\nChapter1:QDMFILES:Chapter1"},
                             {kAdmin, "ServerStatus.SavegameList \n000004 - Quest:SAVES:Keep"},
                         }));
}

TEST_F(AdminReaderTest, SettingsReplyHasFifteenLinesInOrder)
{
    // The values are spread over three owners: most in the play options, the internet listing in
    // the server, and the player limit and session name in the network layer. The reply has to
    // gather them all.
    CQDPlayOptions& r_options = Options();
    r_options.m_bAllowLocal = 1;
    r_options.m_bItemLevelRestrictions = 1;
    r_options.m_nDifficultyLevel = 3;
    r_options.m_nInterval = 15;
    r_options.m_nMinLevel = 2;
    r_options.m_nMaxLevel = 9;
    m_server.Internal().m_bInternetListing = true;
    m_server.Internal().m_pNetworkLayer->SetMaxPlayers(6);
    m_server.Internal().m_pNetworkLayer->SetServerName(CTavString("Den"));
    // The whole answer is one reply with line breaks inside it, not fifteen replies.
    Send(kAdmin, "ServerStatus.GetSettings");
    // Without a talk table the texts of the game type and the player-versus-player value are empty.
    EXPECT_EQ(Replies(), (std::vector<Reply>{{kAdmin, "ServerStatus.GetSettings AllowLocal 1\nELC 0\nILR 1\n"
                                                      "OnePartyOnly 0\nPauseAndPlay 1\nReloadWhenEmpty 0\n"
                                                      "PostGameToInternet 1\nDifficulty 3\nAtIntervals 15\n"
                                                      "MinLevel 2\nMaxLevel 9\nMaxPlayers 6\nGameType \nGetPVP \n"
                                                      "SessionName Den\n"}}));
}

TEST_F(AdminReaderTest, SavingTakesOnlyAFreeNumberFromTwoOnAndAPlainName)
{
    TempInstall& r_install = m_server.Install();
    // Takes number 5; the number is read from the front of the folder name.
    ASSERT_TRUE(r_install.WriteFile("saves/000005 - Old/Keep.sav", "x"));
    // In order: two numbers below 2, a number in use, a missing name, a name with a path, a name
    // with an alias, a number that is not one, and a second blank before the number.
    const char* l_aRefused[] = {"Module.Save 1 First", "Module.Save 0 Zero",   "Module.Save 5 Again",
                                "Module.Save 6",       "Module.Save 6 ../up", "Module.Save 6 SAVES:x",
                                "Module.Save x6 Name", "Module.Save  6 Name"};
    // A module is named before the refused lines are sent, so each refusal is due to the line
    // itself and not to a missing module.
    NameModule("Keep");
    for (const char* l_pText : l_aRefused) {
        EXPECT_EQ(Send(kAdmin, l_pText), 0) << l_pText;
    }
    EXPECT_EQ(m_server.StartedSave(), "");
    // A correct line still starts no save while the module has no name.
    NameModule("");
    Send(kAdmin, "Module.Save 6 Mine");
    EXPECT_EQ(m_server.StartedSave(), "");
    NameModule("Keep");
    EXPECT_EQ(Send(kAdmin, "Module.Save 6 Mine"), 1);
    // The number is padded to six digits to form the folder name, "000006 - Mine", and the
    // module's name becomes the file.
    EXPECT_EQ(m_server.StartedSave(), "SAVES:000006 - Mine Keep");
}

TEST_F(AdminReaderTest, ModulesAndSavedGamesLoadByPlainNameAndNumber)
{
    TempInstall& r_install = m_server.Install();
    ASSERT_TRUE(r_install.WriteFile("saves/000004 - Quest/Keep.sav", "x"));
    ASSERT_TRUE(r_install.WriteFile("modules/Keep.mod", "x"));
    // Needed for the loads below, where the module's name is looked up; it stays alive until the
    // end of the test.
    OwnResourceManager l_resources;
    // A path, an alias, a missing value, an unused number, a number with a letter, and a command
    // that takes no value: none of them may begin a load.
    const char* l_aIgnored[] = {"Module.Load ../Keep", "Module.Load MODULES:Keep", "Module.Load",
                                "Module.LoadSavegame 3", "Module.LoadSavegame x4", "Module.Run now"};
    for (const char* l_pText : l_aIgnored) {
        Send(kAdmin, l_pText);
    }
    EXPECT_EQ(LastLoad(), "");
    Send(kAdmin, "Module.Load Keep");
    EXPECT_EQ(LastLoad(), "Keep");
    // The number alone is given. The server finds the folder that starts with 000004 and takes the
    // save's name from the file inside it.
    Send(kAdmin, "Module.LoadSavegame 4");
    EXPECT_EQ(LastLoad(), "000004 - Quest\\Keep saved");
}

TEST_F(AdminReaderTest, ControlCommandsChangeBansNameAndSpeak)
{
    Send(kAdmin, "Control.BanName.Eve");
    // The value is all that follows the full stop after the keyword, so the full stops in the
    // address belong to it.
    Send(kAdmin, "Control.BanIP.10.0.0.9");
    EXPECT_NE(std::string(m_server.App().GetBanListing().CStr()).find("Eve"), std::string::npos);
    EXPECT_NE(std::string(m_server.App().GetBanListing().CStr()).find("10.0.0.9"), std::string::npos);
    Send(kAdmin, "Control.UnBanName.Eve");
    EXPECT_EQ(std::string(m_server.App().GetBanListing().CStr()).find("Eve"), std::string::npos);
    // Blanks inside the value are kept, so the name arrives as two words.
    Send(kAdmin, "Control.SessionName.Night Den");
    EXPECT_EQ(std::string(m_server.Internal().m_pNetworkLayer->GetServerName().CStr()), "Night Den");
    // One line is spoken twice, first to group -11 and then to group -9, as the recorded calls
    // show further down.
    Send(kAdmin, "Control.Say all hail");
    // 257 characters is one more than a value may have, so no part of this name may reach the ban
    // list.
    Send(kAdmin, "Control.BanName." + std::string(257, 'a'));
    // The client's form puts one blank after the full stop; it is not part of the name.
    Send(kAdmin, "Control.BanName. bob");
    // Looks for the name between line breaks, because a search for "bob" alone would also succeed
    // if the blank had been kept.
    EXPECT_NE(std::string(m_server.App().GetBanListing().CStr()).find("\nbob\n"), std::string::npos);
    EXPECT_EQ(m_message.calls,
              (std::vector<std::string>{"chat 5 2130706432 -11 all hail", "chat 5 2130706432 -9 all hail"}));
    EXPECT_EQ(std::string(m_server.App().GetBanListing().CStr()).find("aaaa"), std::string::npos);
}

TEST_F(AdminReaderTest, PasswordRequestsAreNeitherTakenNorAnsweredNorLogged)
{
    const size_t l_nLogStart = m_server.Log().size();
    EXPECT_EQ(Send(kAdmin, "Control.SAPass. hunter2"), 0);
    EXPECT_EQ(Send(kAdmin, "Control.GMPass. swordfish"), 0);
    EXPECT_TRUE(Replies().empty());
    // Other refused commands are quoted in the log, so this is where a password would show up;
    // only what was logged since the requests is searched.
    const std::string l_sLogged = m_server.Log().substr(l_nLogStart);
    EXPECT_EQ(l_sLogged.find("hunter2"), std::string::npos) << l_sLogged;
    EXPECT_EQ(l_sLogged.find("swordfish"), std::string::npos) << l_sLogged;
    // The returned 0 alone would not show that the password in force was left as it was.
    EXPECT_EQ(std::string(m_server.Internal().m_pNetworkLayer->GetAdminPassword().CStr()).find("hunter2"),
              std::string::npos);
}

TEST_F(AdminReaderTest, DifficultyTakesZeroToFourAndTellsTheGameMasters)
{
    // 5 and -1 lie just outside the range on either side, and the starting value of 2 has to
    // survive both.
    EXPECT_EQ(Send(kAdmin, "Difficulty 5"), 0);
    EXPECT_EQ(Send(kAdmin, "Difficulty -1"), 0);
    EXPECT_EQ(Options().m_nDifficultyLevel, 2);
    EXPECT_EQ(Send(kAdmin, "Difficulty 4"), 1);
    EXPECT_EQ(Options().m_nDifficultyLevel, 4);
    // One entry shows that the refused values sent no message and the accepted one sent exactly
    // one.
    EXPECT_EQ(m_message.calls, (std::vector<std::string>{"difficulty 4"}));
}

TEST_F(AdminReaderTest, ShutDownComesOnlyFromAnAdministratorAndKeepsThePlayersWaiting)
{
    CServerTavAppInternal& r_server = m_server.Internal();
    // A wrong sender, a trailing blank and a different letter case; each must leave the countdown
    // at 0.
    for (const auto& [l_nFrom, l_pText] : {std::pair<int32_t, const char*>{kPlayer, "ServerStatus.ShutDown"},
                                           {kAdmin, "ServerStatus.ShutDown "},
                                           {kAdmin, "ServerStatus.Shutdown"}}) {
        Send(l_nFrom, l_pText);
        EXPECT_EQ(r_server.m_nShutdownCountdown, 0u) << l_pText;
    }
    const size_t l_nLogStart = m_server.Log().size();
    EXPECT_EQ(Send(kAdmin, "ServerStatus.ShutDown"), 1);
    EXPECT_NE(m_server.Log().substr(l_nLogStart).find("Received Admin to Server Shutdown message from ["),
              std::string::npos);
    // The command only starts a countdown: the call returns with the server still up and the
    // players noted in a list.
    EXPECT_NE(r_server.m_nShutdownCountdown, 0u);
    std::vector<int32_t> l_waiting;
    for (int32_t i = 0; i < r_server.m_lstShutdownWaiters.num; ++i) {
        l_waiting.push_back(r_server.m_lstShutdownWaiters[i]);
    }
    // Sorted because the order in which players are noted is not part of what is checked. The
    // administrator who gave the command is not among them.
    std::sort(l_waiting.begin(), l_waiting.end());
    EXPECT_EQ(l_waiting, (std::vector<int32_t>{kPlayer, kMaster})) << "the players are kept, not dropped";
    // Stops the countdown again, so the fixture is not taken down in the middle of a shutdown.
    r_server.m_nShutdownCountdown = 0;
}

TEST_F(AdminReaderTest, SettingLinesAreAppliedAndEchoedToEveryAdministrator)
{
    // One line has to reach two places, the options and the network layer; with only the first,
    // the limit shown and the limit applied would differ.
    EXPECT_EQ(Send(kAdmin, "JoiningRestrictions.MaxPlayers 6"), 1);
    EXPECT_EQ(Options().m_nMaxPlayers, 6);
    EXPECT_EQ(m_server.Internal().m_pNetworkLayer->GetMaxPlayers(), 6);
    EXPECT_EQ(Options().m_nLeadingValues[0] & 2, 2);
    // The echo goes to the administrators' group and not to the sender, so the others learn of the
    // change too.
    EXPECT_EQ(Replies(), (std::vector<Reply>{{-11, "JoiningRestrictions.MaxPlayers 6"}}));

    // Several lines in one message; a flag takes 1 only from a leading '1'; the first line that
    // names no setting ends the message without a reply.
    Send(kAdmin, "PlayOptions.ELC 1\nJoiningRestrictions.AllowLocal 1\nPlayOptions.LoseGold 7\n"
                 "PlayOptions.ReloadWhenEmpty 1\nNowhere.Key 1\nPlayOptions.OnePartyOnly 1");
    // Lines before the unknown one stay applied, and those after it are not read, which leaves
    // OnePartyOnly at 0. AllowLocal sets two options at once. LoseGold 7 counts as a known setting
    // and is echoed as typed, but is stored as 0 because it does not begin with '1'.
    EXPECT_EQ(Options().m_bEnforceLegalCharacters, 1);
    EXPECT_EQ(Options().m_bAllowLocal, 1);
    EXPECT_EQ(Options().m_bAllowLocalChars, 1);
    EXPECT_EQ(Options().m_bLoseGold, 0);
    EXPECT_TRUE(m_server.App().GetReloadModuleWhenEmpty());
    EXPECT_EQ(Options().m_bOnePartyOnly, 0);
    EXPECT_EQ(Replies(), (std::vector<Reply>{{-11, "PlayOptions.ELC 1"},
                                             {-11, "JoiningRestrictions.AllowLocal 1"},
                                             {-11, "PlayOptions.LoseGold 7"},
                                             {-11, "PlayOptions.ReloadWhenEmpty 1"}}));

    // Giving an interval also switches saving at intervals on.
    EXPECT_EQ(Send(kAdmin, "AutoSave.AtIntervals 15"), 1);
    EXPECT_EQ(Options().m_nInterval, 15);
    EXPECT_EQ(Options().m_bAtIntervals, 1);
    // The same line from a plain player is refused, and the limit stays at 6.
    EXPECT_EQ(Send(kPlayer, "JoiningRestrictions.MaxPlayers 2"), 0);
    EXPECT_EQ(Options().m_nMaxPlayers, 6);
}

TEST_F(AdminReaderTest, HostileLinesAreRefusedWithAReplyAndAShortPrintableLogLine)
{
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    // The first text is built with its length, 22 characters plus a zero byte and an 'x'; without
    // the 24 the string would end at the zero and be a valid request. The log quotes it only up to
    // the zero byte, and cuts the long text to 120 characters and three dots.
    const Case l_cases[] = {
        {"Nul", std::string("ServerStatus.GetStatus\0x", 24), "ServerStatus.GetStatus"},
        {"Control", "ServerStatus.GetStatus\x01", "ServerStatus.GetStatus"},
        {"TooLong", std::string(5000, 'A'), std::string(120, 'A') + "..."},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        const size_t l_nLogStart = m_server.Log().size();
        EXPECT_EQ(Send(kAdmin, l_case.text), 0);
        // The size named is that of the command without the leading 's': 24, 23 and 5000 bytes.
        const std::string l_sWhy =
            "the command is not a line of text (" + std::to_string(l_case.text.size()) + " bytes)";
        EXPECT_EQ(Replies(), (std::vector<Reply>{{kAdmin, "ServerStatus.ServerError " + l_sWhy}}));
        const std::string l_sLogged = m_server.Log().substr(l_nLogStart);
        EXPECT_NE(l_sLogged.find("refused: " + l_sWhy + " (\"" + l_case.shown + "\")\n"), std::string::npos)
            << l_sLogged;
        // Exactly one line break, so a refused text cannot spread over several log lines.
        EXPECT_EQ(std::count(l_sLogged.begin(), l_sLogged.end(), '\n'), 1);
    }
    // A message that does not begin with 's', or has no bytes at all, is not a command: it returns
    // 0 and gets no error reply either.
    const uint8_t l_aNotAdmin[] = {'p', 'x'};
    EXPECT_EQ(m_message.HandleAdminMessage(kAdmin, l_aNotAdmin, sizeof(l_aNotAdmin)), 0);
    EXPECT_EQ(m_message.HandleAdminMessage(kAdmin, nullptr, 0), 0);
    EXPECT_TRUE(Replies().empty());
}

TEST_F(AdminReaderTest, EveryRefusedCommandIsAnsweredWithItsReasonAndLogged)
{
    TempInstall& r_install = m_server.Install();
    // Number 5 is in use and number 7 is a folder without a save file, for the cases below that
    // name them.
    ASSERT_TRUE(r_install.WriteFile("saves/000005 - Old/Keep.sav", "x"));
    ASSERT_TRUE(r_install.MakeDir("saves/000007 - Empty"));
    const std::string l_sTooLong(257, 'a');
    struct Case {
        std::string text;
        std::string why;
    };
    // Number and name of a save are judged before the module: no module is loaded here, yet only
    // the faultless "Module.Save 6 Mine" is told so. After a full stop one blank is dropped. So ".
    // 00000042" is still eight digits, a second blank makes the value " 0000042" and spoils it,
    // and "BanName. " is left with an empty value. 99999999999 does not fit in 32 bits and must
    // still be reported as out of range, not wrapped to some smaller number.
    const Case l_cases[] = {
        {"Module.Load nosuchmodule", "no module named nosuchmodule"},
        {"Module.Load ../Keep", "../Keep is not a plain module name"},
        {"Module.Load", "Load needs a space and a value of 1 to 256 characters"},
        {"Module.Load " + l_sTooLong, "Load needs a space and a value of 1 to 256 characters"},
        {"Module.Run", "no module is loaded"},
        {"Module.LoadSavegame x4", "saved games are numbered 0 to 999999"},
        {"Module.LoadSavegame 1000000", "saved games are numbered 0 to 999999"},
        {"Module.LoadSavegame 3", "no saved game numbered 3"},
        {"Module.LoadSavegame 7", "the folder of saved game 7 holds no saved game"},
        {"Module.Save 0 Zero", "an administrator saves to numbers from 2 on"},
        {"Module.Save 99999999999 Big", "save numbers run from 0 to 999999"},
        {"Module.Save 6", "a save needs a name"},
        {"Module.Save 6 ../up", "a save name may not contain a path"},
        {"Module.Save 1 First", "an administrator saves to numbers from 2 on"},
        {"Module.Save 5 Again", "save number 5 is in use"},
        {"Module.Save 6 Mine", "no module is loaded"},
        {"Control.Boot.123", "a connection is named by eight digits, not 123"},
        {"Control.Boot.00000042", "no connection 00000042"},
        {"Control.Boot. 00000042", "no connection 00000042"},
        {"Control.Boot.  0000042", "a connection is named by eight digits, not  0000042"},
        {"Control.BanName. ", "BanName needs a full stop and a value of 1 to 256 characters"},
        {"Control.Ban.00000042", "no connection 00000042"},
        {"Control.Boot 00000001", "Boot needs a full stop and a value of 1 to 256 characters"},
        {"Control.BanName." + l_sTooLong, "BanName needs a full stop and a value of 1 to 256 characters"},
        {"Difficulty 5", "the difficulty is 0 to 4, not 5"},
        {"Difficulty", "Difficulty needs a space and a value of 1 to 256 characters"},
        {"JoiningRestrictions.MaxPlayers", "JoiningRestrictions.MaxPlayers needs a space and a value"},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.text.substr(0, 40));
        const size_t l_nLogStart = m_server.Log().size();
        EXPECT_EQ(Send(kAdmin, l_case.text), 0);
        // Exactly one reply, to the sender alone, unlike an accepted setting, which is echoed to
        // the group.
        EXPECT_EQ(Replies(), (std::vector<Reply>{{kAdmin, "ServerStatus.ServerError " + l_case.why}}));
        const std::string l_sLogged = m_server.Log().substr(l_nLogStart);
        EXPECT_NE(l_sLogged.find("] Admin command from "), std::string::npos) << l_sLogged;
        // The reason in the log is word for word the one in the reply, followed by the quoted
        // command.
        EXPECT_NE(l_sLogged.find(" refused: " + l_case.why + " (\""), std::string::npos) << l_sLogged;
    }
    // Looked at once after all the cases, since a single load, save or shutdown begun by one of
    // them would still show here.
    EXPECT_EQ(LastLoad(), "") << "nothing was loaded";
    EXPECT_EQ(m_server.StartedSave(), "") << "nothing was saved";
    EXPECT_EQ(m_server.Internal().m_nShutdownCountdown, 0u);
}

TEST_F(AdminReaderTest, LinesThatNameNoCommandGetNoReplyAndOnlyTheLogSaysWhy)
{
    // Silence covers known commands given a value they do not take, as well as unknown words.
    // "Module.Run now" gets no reply, whereas plain "Module.Run" is told that no module is loaded.
    const std::pair<std::string, std::string> l_cases[] = {
        {"Hello", "unknown command"},
        {"ServerStatus.Restart", "unknown command"},
        {"Module.Play", "unknown command"},
        {"Control.Kick.00000001", "unknown command"},
        {"Nowhere.Key 1", "no setting Nowhere.Key"},
        {"ServerStatus.GetSettings now", "GetSettings takes no value"},
        {"ServerStatus.GetStatus ", "GetStatus takes no value"},
        {"Module.Run now", "Run takes no value"},
    };
    for (const auto& [l_sText, l_sWhy] : l_cases) {
        SCOPED_TRACE(l_sText);
        const size_t l_nLogStart = m_server.Log().size();
        EXPECT_EQ(Send(kAdmin, l_sText), 0);
        EXPECT_TRUE(Replies().empty());
        EXPECT_NE(m_server.Log().substr(l_nLogStart).find(" refused: " + l_sWhy + " (\""), std::string::npos);
    }
}

TEST_F(AdminReaderTest, LoadingAModuleThatIsNotThereLeavesTheRunningGameAsItWas)
{
    // The demo runs with a player's creature standing in one of its areas.
    CQDSModule& r_demo = m_server.Module("demo");
    auto* l_pArea = new CQDSArea(CResRef("demoarea"), 0, QD_OBJECT_INVALID);
    // The module is told of the area by id, which makes it one of its own areas.
    r_demo.m_aAreaIds.Add(l_pArea->m_idSelf);
    auto* l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
    l_pCreature->AddToArea(l_pArea, 10.0f, 10.0f, 0.0f, 0);
    CQDSPlayer* l_pPlayer = m_server.App().GetClientObject(kPlayer, 1)->AsPlayer();
    // The player is tied to the creature twice, by object and by id, as it would be in a running
    // game.
    l_pPlayer->SetGameObject(l_pCreature);
    l_pPlayer->m_nCreatureId = l_pCreature->m_idSelf;
    m_server.Internal().m_nServerState = QD_SERVER_STATE_MODULE_RUNNING;

    EXPECT_EQ(Send(kAdmin, "Module.Load nosuchmodule"), 0);
    EXPECT_EQ(Replies(), (std::vector<Reply>{{kAdmin, "ServerStatus.ServerError no module named nosuchmodule"}}));
    EXPECT_EQ(m_server.Internal().m_nServerState, QD_SERVER_STATE_MODULE_RUNNING);
    // Compares addresses: a module unloaded and made again under the same name would not pass.
    EXPECT_EQ(m_server.Internal().GetModule(), &r_demo);
    Send(kAdmin, "ServerStatus.GetStatus");
    EXPECT_EQ(Replies(), (std::vector<Reply>{{kAdmin, "ServerStatus.ModuleRunning demo"}}));
    // The creature is fetched again through the player instead of using the pointer from above,
    // which would dangle if the failed load had destroyed it.
    CQDGameObject* l_pControlled = l_pPlayer->GetGameObject();
    CQDSCreature* l_pStill = l_pControlled != nullptr ? l_pControlled->AsServerCreature() : nullptr;
    // An expectation and not an assertion, as an assertion would leave the test before the module
    // is unloaded at the end.
    EXPECT_NE(l_pStill, nullptr) << "the player keeps its creature";
    if (l_pStill != nullptr) {
        EXPECT_EQ(l_pStill->m_oidArea, l_pArea->m_idSelf) << "and its area";
    }
    m_server.Internal().UnloadModule();
}

// The result is the number of parts found, 0 to 3; parts not found are expected to be empty.
struct SplitCase {
    const char* name;
    std::string text;
    int result;
    const char* section;
    const char* key;
    const char* value;
};

// Cases are listed by name.
void PrintTo(const SplitCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class SplitAdminSettingLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitAdminSettingLineTest, SplitsIntoSectionKeyAndValue)
{
    const SplitCase& l_case = GetParam();
    // Filled beforehand, so that a part the function leaves alone shows as "old" and not as the
    // expected empty text.
    CTavString l_sSection("old");
    CTavString l_sKey("old");
    CTavString l_sValue("old");
    EXPECT_EQ(CQDSMessage::SplitAdminSettingLine(l_case.text.data(), static_cast<uint32_t>(l_case.text.size()),
                                                 l_sSection, l_sKey, l_sValue),
              l_case.result);
    EXPECT_STREQ(l_sSection.CStr(), l_case.section);
    EXPECT_STREQ(l_sKey.CStr(), l_case.key);
    EXPECT_STREQ(l_sValue.CStr(), l_case.value);
}

// The value runs to the end of the text, line breaks included, so several lines have to be
// separated before they are split. A malformed line gives 0 and three empty parts, never a partial
// result. A space promises a value: "A.B" gives 2, but "A.B " gives 0.
INSTANTIATE_TEST_SUITE_P(Lines, SplitAdminSettingLineTest,
                         ::testing::Values(SplitCase{"Full", "A.B 1", 3, "A", "B", "1"},
                                           SplitCase{"ValueWithSpacesAndLines", "A.B x y\nC.D 2", 3, "A", "B",
                                                     "x y\nC.D 2"},
                                           SplitCase{"NoValue", "A.B", 2, "A", "B", ""},
                                           SplitCase{"NoFullStop", "Word", 1, "Word", "", ""},
                                           SplitCase{"Empty", "", 0, "", "", ""},
                                           SplitCase{"SpaceBeforeFullStop", "A B.C 1", 0, "", "", ""},
                                           SplitCase{"KeyWithFullStop", "A.B.C 1", 0, "", "", ""},
                                           SplitCase{"EmptyKey", "A. 1", 0, "", "", ""},
                                           SplitCase{"NothingAfterSpace", "A.B ", 0, "", "", ""}),
                         [](const ::testing::TestParamInfo<SplitCase>& a_info) { return a_info.param.name; });

}  // namespace qdv::test::admin_reader
