// Server settings from the player settings file, the options report and the ban lists.
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>

#include "platform/secret.h"
#include "testsupport/scopedconfighome.h"
#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "platform/walltime.h"
#include "serverfixture.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace {

// Feeds the server settings text through its player settings file and checks what comes out:
// option fields in memory, keys left in that file, log text and ban decisions. ReadOptions serves
// the tests that need only the settings read, while the password and report tests call
// CreateServer because they look at the network layer or the finished log. Two tables of cases
// turn each row into its own test. Reading the options also writes keys back, so a test puts its
// settings text in place before it makes a server. The ban round trip makes several servers over
// one file, each reading what the one before it wrote.
class ServerOptionsTest : public ServerTest {
protected:
    // A server made without start-up, with an options record, reading the settings file.
    CServerTavAppInternal& ReadOptions(bool a_bMultiplayer)
    {
        // The mode must be set before ReadServerOptions runs, because the keys that are read and
        // written back differ between single player and multiplayer.
        m_pManager->m_bMultiplayer = a_bMultiplayer;
        auto* l_pApp = new CServerTavApp();
        // The manager takes the new app, and nothing here deletes it. The tests that call this
        // method more than once stop using the earlier reference as soon as they have the new one.
        m_pManager->AdoptServerApp(l_pApp);
        CServerTavAppInternal& r_internal = *l_pApp->GetInternal();
        r_internal.m_pServerOptions = new CQDServerOptions();
        r_internal.m_nShutdownWarningTime = CServerTavAppInternal::kDefaultShutdownWarning;
        r_internal.ReadServerOptions();
        return r_internal;
    }

    // Collects only the key names and drops their values. The set sorts them, so a comparison does
    // not depend on the order of the keys in the file.
    std::set<std::string> Keys(const std::string& a_sSection) const
    {
        std::set<std::string> l_keys;
        for (const auto& l_entry : IniSection(a_sSection)) {
            l_keys.insert(l_entry.first);
        }
        return l_keys;
    }
};

// ---- Conversions and ranges ----

struct ClampCase {
    // Becomes the test's name through the lambda at the end of the table, so it must be unique and
    // hold only characters GoogleTest accepts in a name.
    const char* name;
    // Whole lines that go straight under the section header, each with its own line end, so that
    // one case can set two keys, as MaxBelowMin does.
    const char* ini;
    // Picks the one field to check. The common int64_t result lets counts, flags and a time share
    // one table.
    std::function<int64_t(const CServerTavAppInternal&)> read;
    int64_t expected;
};

// GoogleTest finds this overload through the namespace of ClampCase and uses it to show the
// parameter. Without it, a failure would print the raw bytes of the struct.
void PrintTo(const ClampCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

int64_t MaxPlayers(const CServerTavAppInternal& a_server) { return a_server.m_pServerOptions->m_nMaxPlayers; }
int64_t DownSeconds(const CServerTavAppInternal& a_server)
{
    // The field counts microseconds, so 180000000 gives 180, the figure the settings file uses.
    // The division drops any part of a second.
    return static_cast<int64_t>(a_server.m_nShutdownWarningTime / 1000000);
}
int64_t PVP(const CServerTavAppInternal& a_server) { return a_server.m_pServerOptions->m_nPVPSetting; }
int64_t MinLevel(const CServerTavAppInternal& a_server) { return a_server.m_pServerOptions->m_nMinLevel; }
int64_t MaxLevel(const CServerTavAppInternal& a_server) { return a_server.m_pServerOptions->m_nMaxLevel; }
// The settings table's "AllowLocal", which the administrator's settings reply shows.
int64_t AllowLocal(const CServerTavAppInternal& a_server) { return a_server.m_pServerOptions->m_bAllowLocal; }

// WithParamInterface adds only GetParam. TestWithParam would bring in a second ::testing::Test
// base beside the one the fixture already has.
class ServerOptionClampTest : public ServerOptionsTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ServerOptionClampTest, ValueIsReadIntoRange)
{
    WritePlayerIni(std::string("[Server Options]\n") + GetParam().ini);
    // Multiplayer mode is needed here, since keys such as PVP Setting and ServerDownTimer belong
    // to that mode.
    EXPECT_EQ(GetParam().read(ReadOptions(true)), GetParam().expected);
}

// Values out of range are not all treated alike. Max Players=200 is cut to the limit 96, but
// ServerDownTimer=301 falls back to 180 instead of the limit 300, and PVP Setting=7 becomes 1. The
// level limits depend on each other: a minimum of 12 with a maximum of 5 raises the maximum to 12.
// The rows at 96 and 300 show that the limits themselves are accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, ServerOptionClampTest,
    ::testing::Values(ClampCase{"MaxPlayers0", "Max Players=0\n", MaxPlayers, 6},
                      ClampCase{"MaxPlayers200", "Max Players=200\n", MaxPlayers, 96},
                      ClampCase{"MaxPlayers96", "Max Players=96\n", MaxPlayers, 96},
                      ClampCase{"MaxPlayersMissing", "", MaxPlayers, 6},
                      ClampCase{"DownTimer0", "ServerDownTimer=0\n", DownSeconds, 180},
                      ClampCase{"DownTimer301", "ServerDownTimer=301\n", DownSeconds, 180},
                      ClampCase{"DownTimer300", "ServerDownTimer=300\n", DownSeconds, 300},
                      ClampCase{"DownTimerNegative", "ServerDownTimer=-20\n", DownSeconds, 180},
                      ClampCase{"DownTimerHuge", "ServerDownTimer=2147483647\n", DownSeconds, 180},
                      ClampCase{"PVP7", "PVP Setting=7\n", PVP, 1},
                      ClampCase{"PVP0", "PVP Setting=0\n", PVP, 0},
                      ClampCase{"PVP2", "PVP Setting=2\n", PVP, 2},
                      ClampCase{"MaxBelowMin", "MinCharLevel=12\nMaxCharLevel=5\n", MaxLevel, 12},
                      ClampCase{"MaxAbove40", "MaxCharLevel=55\n", MaxLevel, 40},
                      ClampCase{"MaxMissingIs40", "", MaxLevel, 40},
                      ClampCase{"Min0", "MinCharLevel=0\n", MinLevel, 1},
                      ClampCase{"Min45", "MinCharLevel=45\n", MinLevel, 40},
                      ClampCase{"AllowLocalFollowsTheVaultSetting", "AllowLocalChars=0\n", AllowLocal, 0},
                      ClampCase{"AllowLocalByDefault", "", AllowLocal, 1}),
    [](const ::testing::TestParamInfo<ClampCase>& a_info) { return std::string(a_info.param.name); });

// Compares whole key sets, so one more or one fewer key written in single player fails the test.
TEST_F(ServerOptionsTest, SinglePlayerReadsAndWritesOnlyItsOwnKeys)
{
    // The description comes from a text file of its own, not from a settings key, and its line
    // break must survive the read.
    ASSERT_TRUE(m_install.WriteFile("ServerDesc.txt", "Welcome to the keep.\nNo griefing."));
    CServerTavAppInternal& r_server = ReadOptions(false);
    EXPECT_EQ(r_server.m_pServerOptions->m_sServerDescription, "Welcome to the keep.\nNo griefing.");
    EXPECT_EQ(Keys("Server Options"),
              (std::set<std::string>{"Max Players", "Server Name", "Online Service Enabled", "Game Type",
                                     "Disable AutoSave", "Suppress Base Servervault", "Disallow Shouting",
                                     "ShowDMJoinedMessage", "Saving Throw Automatic Failure On 1", "BackupSavedChars",
                                     "Validate Spells", "Examine CR On Creatures", "Examine Effects On Creatures",
                                     "Max Hit Points", "Hide Hit Points Gained", "Restore Spell Uses On Login",
                                     "Always Reset Encounter Spawns"}));
    EXPECT_EQ(Keys("Game Options"), (std::set<std::string>{"Difficulty Level", "Single Player ItemLevelRestrictions"}));
    // None of these settings has a key in the sets above, so single player uses fixed values:
    // pausing is on, legal characters are not enforced and the level limit is 40.
    EXPECT_EQ(r_server.m_pServerOptions->m_bPauseAndPlay, 1);
    EXPECT_EQ(r_server.m_pServerOptions->m_bEnforceLegalCharacters, 0);
    EXPECT_EQ(r_server.m_pServerOptions->m_nMaxLevel, 40);
    EXPECT_TRUE(r_server.m_bInternetListing);
    // This test writes no settings of its own, so these are the defaults as the read leaves them
    // in the file.
    EXPECT_EQ(IniValue("Server Options", "Max Players"), "6");
    EXPECT_EQ(IniValue("Server Options", "Server Name"), "Server");
}

TEST_F(ServerOptionsTest, MultiplayerWritesItsDefaultsBackAndNeverThePasswords)
{
    WritePlayerIni("[Server Options]\nPlayerPassword=secret\nDMPassword=master\n");
    CServerTavAppInternal& r_server = ReadOptions(true);
    for (const char* l_pKey : {"PVP Setting", "PauseAndPlay", "Auto Save Interval", "AllowLocalChars", "Game Region",
                               "ServerDownTimer", "One Party Only", "Enforce Legal Characters",
                               "ItemLevelRestrictions"}) {
        // The text "<missing>" stands for an absent key, which keeps it apart from a key that is
        // present with an empty value.
        EXPECT_NE(IniValue("Server Options", l_pKey), "<missing>") << l_pKey;
    }
    EXPECT_EQ(IniValue("Server Options", "ServerDownTimer"), "180");
    // The password from the file stays as it was, and one that was never there must not appear as
    // a new key.
    EXPECT_EQ(IniValue("Server Options", "PlayerPassword"), "secret");
    EXPECT_EQ(IniValue("Server Options", "ServerAdminPassword"), "<missing>");
    // MinCharLevel and MaxCharLevel do take effect when the file has them, as the range table
    // shows, but their defaults are not written back. An administrator therefore sees them only
    // after adding them.
    for (const char* l_pKey : {"MinCharLevel", "MaxCharLevel", "VaultCharsOnly", "SaveCharsInSaveGame",
                               "RotateServerLog"}) {
        EXPECT_EQ(IniValue("Server Options", l_pKey), "<missing>") << l_pKey;
    }
    // The opposite of single player, where pausing is on and legal characters are not enforced.
    EXPECT_EQ(r_server.m_pServerOptions->m_bPauseAndPlay, 0);
    EXPECT_EQ(r_server.m_pServerOptions->m_bEnforceLegalCharacters, 1);
    EXPECT_EQ(r_server.m_pServerOptions->m_bOnePartyOnly, 1);
}

TEST_F(ServerOptionsTest, ProtectedPasswordsReachTheNetworkLayerAsTyped)
{
    // Made before the first Protect call and alive until the test ends, so that protecting the
    // passwords and opening them again happen under the same configuration directory.
    qdv::test::ScopedConfigHome l_home(m_install.Path("config"));
    std::string l_sPlayer;
    std::string l_sAdmin;
    ASSERT_TRUE(qdv::secret::Protect("secret", l_sPlayer));
    ASSERT_TRUE(qdv::secret::Protect("rootkey", l_sAdmin));
    // A protected text of another user's key: it must not open the game to everyone.
    const std::string l_sForeign = "qdvsecret1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    WritePlayerIni("[Server Options]\nPlayerPassword=" + l_sPlayer + "\nServerAdminPassword=" + l_sAdmin +
                   "\nDMPassword=" + l_sForeign + "\n");
    // The full start is needed here, because the passwords are checked in the network layer and
    // not in the options record.
    CreateServer(true);
    CServerTavAppInternal& r_server = Internal();
    ASSERT_NE(r_server.m_pNetworkLayer, nullptr);
    EXPECT_EQ(std::string(r_server.m_pNetworkLayer->GetAdminPassword().CStr()), "rootkey");
    EXPECT_TRUE(r_server.m_pNetworkLayer->IsPlayerPasswordSet());
    // The text that cannot be opened becomes the password itself, unchanged. An empty password in
    // its place would mean that none is set.
    EXPECT_EQ(std::string(r_server.m_pNetworkLayer->GetGameMasterPassword().CStr()), l_sForeign)
        << "a text that does not open keeps the game closed";
    EXPECT_EQ(IniValue("Server Options", "PlayerPassword"), l_sPlayer) << "the server writes no password back";
}

TEST_F(ServerOptionsTest, APlainPasswordFromBeforeIsStillTaken)
{
    qdv::test::ScopedConfigHome l_home(m_install.Path("config"));
    // The value lacks the prefix that marks a protected text, so it has to reach the network layer
    // exactly as written.
    WritePlayerIni("[Server Options]\nServerAdminPassword=plainroot\n");
    CreateServer(true);
    CServerTavAppInternal& r_server = Internal();
    ASSERT_NE(r_server.m_pNetworkLayer, nullptr);
    EXPECT_EQ(std::string(r_server.m_pNetworkLayer->GetAdminPassword().CStr()), "plainroot");
}

// ---- The report ----

int64_t FixedWallTime()
{
    // A constant time makes the stamp in the report predictable. The server and the expected text
    // both take it from here.
    return 1700000000;
}

TEST_F(ServerOptionsTest, ReportListsEverySettingInOrder)
{
    MakeResMan();
    // Rows 1 and 2 share group 300, but row 1 has no name. Game Type=300 must therefore pass over
    // row 1 and take row 2, whose name number 1 is the second text in the talk table, "Roleplay".
    ASSERT_TRUE(m_install.WriteFile("override/onlinerooms.2da",
                                    "2DA V2.0\n\nLabel Name GroupId\n0 Casual 0 100\n1 Broken **** 300\n"
                                    "2 Roleplay 1 300\n"));
    ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    TlkWriter l_tlk;
    // The order counts: the Name column refers to these texts by position, starting from 0.
    l_tlk.AddText("Casual");
    l_tlk.AddText("Roleplay");
    ASSERT_TRUE(m_install.WriteFile("dialog.tlk", l_tlk.Build()));
    CTlkTable l_talk;
    ASSERT_EQ(l_talk.OpenMainTable("HD0:dialog"), 1);
    WritePlayerIni("[Server Options]\nGame Port=0\nMax Players=12\nMinCharLevel=3\nMaxCharLevel=15\n"
                   "PlayerPassword=pw\nDMPassword=dm\nGame Type=300\nPVP Setting=2\nAllowLocalChars=0\n"
                   "ItemLevelRestrictions=1\nAuto Save Interval=30\nVaultCharsOnly=1\n"
                   "[Game Options]\nDifficulty Level=3\n");
    qdv::walltime::SetSource(FixedWallTime);
    CreateServer(true);
    Internal().m_bReloadModuleWhenEmpty = true;
    // Start-up has already written to the log, so only the text after this point is compared.
    const size_t l_nStart = Log().size();
    Internal().WriteServerOptionsReport();
    // The first 19 characters hold weekday, month, day and time of day (3+1+3+1+2+1+8), which
    // leaves out the year.
    const std::string l_sStamp = qdv::walltime::CTimeText(FixedWallTime()).substr(0, 19);
    // The source is shared by the whole process, so it is put back before later tests can read the
    // fixed time.
    qdv::walltime::SetSource(nullptr);
    // The whole block is compared, so wording and order both count. Several lines are derived:
    // AllowLocalChars=0 gives "Vault: SERVER", levels 3 and 15 give "(3-15)", and the absent admin
    // password gives "NO".
    EXPECT_EQ(Log().substr(l_nStart), "[" + l_sStamp +
                                          "]---- Server Options ----\n"
                                          "Max Players: 12\n"
                                          "Char Levels: (3-15)\n"
                                          "Player Password: YES\n"
                                          "DM Login Enabled: YES\n"
                                          "Server Admin Login Enabled: NO\n"
                                          "Post Game To Internet: YES\n"
                                          "Game Type: Roleplay\n"
                                          "Difficulty: 3\n"
                                          "PVP Setting: FULL\n"
                                          "Vault: SERVER\n"
                                          "Only One Party: YES\n"
                                          "Enforce Legal Characters: YES\n"
                                          "Item Level Restrictions: YES\n"
                                          "Player pausing: DISABLED\n"
                                          "Auto Reload When Empty: On\n"
                                          "Auto Save: Enabled\n"
                                          "Auto Save Interval: 30\n"
                                          "Using Vault characters only\n"
                                          "Saving Characters in Saved Game\n"
                                          "---- End Server Options ----\n");
    // Destroys the server while l_talk still exists, since that local table goes away when this
    // body ends.
    m_pManager->DestroyServerApp();
}

// ---- Ban lists ----

struct BanCase {
    const char* name;
    // True puts the entry on the address list and asks IsAddressBanned; false uses the player
    // names for both.
    bool address;
    const char* entry;
    const char* tested;
    bool banned;
};

void PrintTo(const BanCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class BanMatchTest : public ServerOptionsTest, public ::testing::WithParamInterface<BanCase> {};

TEST_P(BanMatchTest, EntryMatches)
{
    // The app is made directly and the entry goes straight onto its list, so no settings file
    // takes part and only the matching is tested.
    CServerTavApp l_app;
    CServerTavAppInternal& r_server = *l_app.GetInternal();
    (GetParam().address ? r_server.m_lstBannedAddresses : r_server.m_lstBannedPlayerNames).Add(GetParam().entry);
    const bool l_bBanned = GetParam().address ? l_app.IsAddressBanned(GetParam().tested)
                                              : l_app.IsPlayerNameBanned(GetParam().tested);
    EXPECT_EQ(l_bBanned, GetParam().banned);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BanMatchTest,
    ::testing::Values(BanCase{"AddressPrefix", true, "192.168.", "192.168.4.7", true},
                      BanCase{"AddressOtherNet", true, "192.168.", "192.169.4.7", false},
                      BanCase{"AddressWholeIsPrefix", true, "10.0.0.1", "10.0.0.12", true},
                      BanCase{"AddressLongerThanAddress", true, "10.0.0.12", "10.0.0.1", false},
                      BanCase{"AddressStarAfterNet", true, "10.*", "10.4.4.4", true},
                      BanCase{"AddressStarOtherNet", true, "10.*", "110.4.4.4", false},
                      BanCase{"AddressStarAlone", true, "*", "8.8.8.8", true},
                      BanCase{"AddressCaseSensitive", true, "abc", "ABC.1", false},
                      BanCase{"NameBetweenStars", false, "*bob*", "Bobby", true},
                      BanCase{"NameBetweenStarsUpper", false, "*bob*", "Big BOB", true},
                      BanCase{"NameBetweenStarsNoMatch", false, "*bob*", "Bo b", false},
                      BanCase{"NameStarAloneBansNobody", false, "*", "Anyone", false},
                      BanCase{"NameTrailingStarAnywhere", false, "bob*", "Jimbob", true},
                      BanCase{"NameExactIgnoresCase", false, "Alice", "ALICE", true},
                      BanCase{"NameExactWhole", false, "Alice", "Alicea", false}),
    [](const ::testing::TestParamInfo<BanCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(ServerOptionsTest, BanListsWrittenThenReadKeepBothLists)
{
    WritePlayerIni("[Server Options]\nMax Players=8\n");
    CServerTavAppInternal& r_first = ReadOptions(true);
    // The network layer's form adds without writing.
    r_first.AddAddressBan(0, CTavString("172.16."), 0);
    EXPECT_EQ(IniValue("Banned Ips", "0"), "<missing>");
    // Empty entries are refused: one would ban every address and, written as an empty key, hide
    // the entries after it from the next reader.
    EXPECT_EQ(r_first.AddAddressBan(0, CTavString(""), 0), 0);
    r_first.AddAddressBan(CTavString(""));
    r_first.AddPlayerNameBan(CTavString(""));
    EXPECT_FALSE(r_first.IsAddressBanned(CTavString("8.8.8.8")));
    // This form writes the whole list, so "172.16.", added earlier without a write, reaches the
    // file now as entry 0.
    r_first.AddAddressBan(CTavString("10.*"));
    r_first.AddPlayerNameBan(CTavString("*bob*"));
    r_first.AddPlayerNameBan(CTavString("Mallory"));
    // The repeated name is not stored again; otherwise key 2 would hold it in the check below.
    r_first.AddPlayerNameBan(CTavString("Mallory"));
    EXPECT_EQ(IniValue("Banned Ips", "0"), "172.16.");
    EXPECT_EQ(IniValue("Banned Ips", "1"), "10.*");
    // An empty value, not a missing key: the writer puts an empty key after the last entry to end
    // the list.
    EXPECT_EQ(IniValue("Banned Players", "2"), "");

    CServerTavAppInternal& r_second = ReadOptions(true);
    // The count is asserted first, because the lines below index into the list.
    ASSERT_EQ(r_second.m_lstBannedAddresses.num, 2);
    EXPECT_EQ(r_second.m_lstBannedAddresses[0], "172.16.");
    EXPECT_EQ(r_second.m_lstBannedAddresses[1], "10.*");
    ASSERT_EQ(r_second.m_lstBannedPlayerNames.num, 2);
    EXPECT_EQ(r_second.m_lstBannedPlayerNames[0], "*bob*");
    EXPECT_EQ(r_second.m_lstBannedPlayerNames[1], "Mallory");

    // A removal rewrites the list; the empty key ends it for the reader, whatever follows.
    r_second.RemoveAddressBan(CTavString("172.16."));
    r_second.RemoveAddressBan(CTavString("not listed"));
    // The remaining entry moves from key 1 to key 0, and the old key 1 is overwritten with the
    // empty end mark. Left alone, it would give the next reader "10.*" twice.
    EXPECT_EQ(IniValue("Banned Ips", "0"), "10.*");
    EXPECT_EQ(IniValue("Banned Ips", "1"), "");
    CServerTavAppInternal& r_third = ReadOptions(true);
    ASSERT_EQ(r_third.m_lstBannedAddresses.num, 1);
    EXPECT_EQ(r_third.m_lstBannedAddresses[0], "10.*");
}

TEST_F(ServerOptionsTest, BanListsAreReadAgainOnlyWhenTheFileTimeChanged)
{
    namespace fs = std::filesystem;
    WritePlayerIni("[Banned Players]\n0=Eve\n");
    CServerTavAppInternal& r_server = ReadOptions(true);
    r_server.WriteBanLists();  // stores the file's time
    const fs::path l_path = m_install.Path("qdvplayer.ini");
    const fs::file_time_type l_time = fs::last_write_time(l_path);
    WritePlayerIni("[Banned Players]\n0=Eve\n1=Trent\n2=\n");
    // Rewriting the file gave it a new time. Putting the old one back leaves changed content under
    // an unchanged time, which the reload must not notice.
    fs::last_write_time(l_path, l_time);
    r_server.ReloadBanListsIfChanged();
    EXPECT_EQ(r_server.m_lstBannedPlayerNames.num, 1);
    fs::last_write_time(l_path, l_time + std::chrono::seconds(1));
    r_server.ReloadBanListsIfChanged();
    // Two entries and not three: the reload replaces the old list instead of adding to it, and the
    // empty key 2 is not taken as a name.
    ASSERT_EQ(r_server.m_lstBannedPlayerNames.num, 2);
    EXPECT_EQ(r_server.m_lstBannedPlayerNames[1], "Trent");
}

}  // namespace
}  // namespace qdv::test
