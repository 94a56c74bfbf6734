// The third step: the updater, pointed by its server settings at an update server of the test's
// own (HTTP on loopback, serving one folder), finds a newer version in the signed list, downloads
// the patch, checks it against its signed digest and applies it with the patch engine: the game
// program carries the new version and the installation's record reads it. A patch whose digest's
// signature does not verify is refused and leaves the installation as it was.
#include <QTest>

#include "platform/patch.h"
#include "platform/path.h"
#include "qdpatcher/dialog.h"
#include "qdpatcher/filedigest.h"
#include "qdpatcher/launchoptions.h"
#include "qdpatcher/patching.h"
#include "qdpatcher/registryaccess.h"
#include "qdpatcher/updater.h"
#include "qdpatcher/versionquery.h"
#include "suitebyhand_fixture.h"
#include "testsupport/folderhttpserver.h"
#include "testsupport/loopbackservers.h"
#include "testsupport/patchfixtures.h"
#include "testsupport/scriptedprompter.h"

namespace qdv::test::suitebyhand {
namespace {

// The version record every built program carries, and the one of the new version.
const std::string kOldRecord("FileVersion=1.0.0.1\0PrivateBuild=1\0ProductVersion=1.0.0.1\0", 56);
const std::string kNewRecord("FileVersion=1.0.1.0\0PrivateBuild=2\0ProductVersion=1.0.1.0\0", 56);
constexpr const char* kOldVersion = "1.00.1";
constexpr const char* kNewVersion = "1.01.2";
constexpr const char* kArchive = "qdv_pc_english_from1001_to1012.zip";

// The update server's folder and what it serves: the updater's own list, the game's list naming
// the new version and this server as its site, and the patch archive with its signed digest.
class UpdateServer {
public:
    // a_bSignDigestRight false: the digest's signature is made with a key the updater does not know.
    explicit UpdateServer(bool a_bSignDigestRight) : m_server(Suite("server"))
    {
        std::error_code l_error;
        fs::remove_all(Suite("server"), l_error);
        fs::remove_all(Suite("newversion"), l_error);
        fs::create_directories(Suite("server/patch"));
        fs::create_directories(Suite("newversion"));
        // The new game program: the old one with the new version record.
        std::string l_program = ReadFile(Game("qdclient"));
        const size_t l_nAt = l_program.find(kOldRecord);
        EXPECT_NE(l_nAt, std::string::npos) << "the game program carries no version record";
        if (l_nAt == std::string::npos) {
            return;
        }
        l_program.replace(l_nAt, kOldRecord.size(), kNewRecord);
        m_newProgram = l_program;
        EXPECT_TRUE(WriteFile(Suite("newversion/qdclient"), l_program));
        std::vector<std::string> l_onlyNew;
        std::string l_sError;
        EXPECT_TRUE(qdv::patch::MakePatch(Game(), Suite("newversion"), Suite("update.qdpatch"), l_onlyNew, l_sError))
            << l_sError;
        EXPECT_TRUE(qdv::test::WriteZip(Suite(std::string("server/patch/") + kArchive),
                                        {{"update.qdpatch", ReadFile(Suite("update.qdpatch"))}}));
        // The new version's files are in the patch now; a copy of the game program less to keep.
        fs::remove_all(Suite("newversion"), l_error);
        std::string l_sEngine;
        std::string l_sArchive;
        EXPECT_EQ(qdv::patcher::GetFileDigestText(Game("libqdvpatch.so"), l_sEngine), 1);
        EXPECT_EQ(qdv::patcher::GetFileDigestText(Suite(std::string("server/patch/") + kArchive), l_sArchive), 1);
        const std::string l_sSite = m_server.Base() + "/patch/";
        Put("qdv_pc_autopatch.txt", m_signer.Sign("latestautopatcherversion = 1.00\nlateststubversion = 1.00\n"
                                                  "libqdvpatch.so = " +
                                                  l_sEngine + "\n"));
        Put("qdv_pc_english.txt",
            m_signer.Sign(std::string("latestgameversion = ") + kNewVersion + "\nsite = " + l_sSite + "\n"));
        const qdv::test::TestSigner l_stranger(9);
        Put(std::string(kArchive).replace(std::string(kArchive).size() - 3, 3, "md5"),
            (a_bSignDigestRight ? m_signer : l_stranger).Sign(l_sArchive + "\n"));
        // The updater's server settings: this server, no version server (its port is closed), the
        // signer's public key.
        EXPECT_TRUE(WriteFile(Game(qdv::patcher::kServerSettingsFile),
                              "[Server]\nPatchBase=" + l_sSite + "\nVersionHost=127.0.0.1\nVersionPort=" +
                                  std::to_string(qdv::test::ClosedUdpPort()) + "\nPublicKey=" + m_signer.PublicKey() +
                                  "\n"));
    }
    const std::string& NewProgram() const { return m_newProgram; }
    qdv::test::FolderHttpServer& Server() { return m_server; }

private:
    void Put(const std::string& a_sName, const std::string& a_bytes)
    {
        EXPECT_TRUE(WriteFile(Suite("server/patch/" + a_sName), a_bytes));
    }

    qdv::test::FolderHttpServer m_server;
    qdv::test::TestSigner m_signer;
    std::string m_newProgram;
};

// The updater as its program starts it in the installation: its window, the Update button pressed,
// the run followed to its end. Answers the log file.
std::string RunTheUpdater(ScriptedPrompter& r_prompter)
{
    fs::current_path(Game());
    qdv::path::SetInstallFolder(Game());
    qdv::patcher::LaunchOptions l_options;
    qdv::patcher::ReadCommandLine({Game("qdpatcher")}, l_options);
    qdv::patcher::TakeStartupLocks(l_options);
    {
        qdv::patcher::Updater l_updater(l_options);
        l_updater.SetProgramFolder(Game());
        // The player's setting: this machine has a connection.
        l_updater.WriteSetting("Internet Connect", "1");
        std::string l_sVersion;
        EXPECT_TRUE(l_updater.GetGameVersion(l_sVersion));
        EXPECT_EQ(l_sVersion, kOldVersion);
        qdv::patcher::UpdateDialog l_dialog(l_updater);
        l_dialog.OnInitDialog();
        EXPECT_FALSE(l_dialog.IsClosed()) << r_prompter.Texts().join(QStringLiteral(" | ")).toStdString();
        l_dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&l_dialog));
        QTest::mouseClick(l_dialog.UpdateButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return l_dialog.Run() != nullptr && !l_dialog.Run()->Running(); }, 120000));
        // The run's end shows in the buttons before the window is closed.
        QTest::qWait(100);
        QTest::mouseClick(l_dialog.CancelButton(), Qt::LeftButton);
    }
    qdv::patcher::ReleaseLocks(l_options);
    return ReadFile(Game("logs/qdpatcherLog.txt"));
}

void UpdateStep()
{
    ClearStarts();
    UpdateServer l_server(true);
    ASSERT_FALSE(::testing::Test::HasFailure());
    StartWitness l_launcher("qdv", StartWitness::Kind::kRecordOnly);
    ScriptedPrompter l_prompter;
    const std::string l_sLog = RunTheUpdater(l_prompter);
    ASSERT_TRUE(ReadFile(Game("qdclient")) == l_server.NewProgram()) << l_sLog;
    std::string l_sVersion;
    EXPECT_TRUE(qdv::patcher::ReadRegistryString(kInstallKey, "Version", l_sVersion));
    EXPECT_EQ(l_sVersion, "1.01");
    {
        qdv::patcher::LaunchOptions l_options;
        qdv::patcher::Updater l_updater(l_options);
        l_updater.SetProgramFolder(Game());
        EXPECT_TRUE(l_updater.GetGameVersion(l_sVersion));
        EXPECT_EQ(l_sVersion, kNewVersion);
    }
    // Everything came from the test's server.
    const std::vector<std::string> l_requests = l_server.Server().Requests();
    EXPECT_NE(std::find(l_requests.begin(), l_requests.end(), std::string("/patch/") + kArchive + " 200"),
              l_requests.end())
        << l_sLog;
    EXPECT_TRUE(fs::is_empty(Game("temp"))) << l_sLog;
}

const StepRegistration s_update("updated", "configured", UpdateStep);

TEST(SuiteByHand, TheUpdaterFindsTheNewVersionDownloadsVerifiesAndAppliesIt)
{
    RunStep("updated");
}

TEST(SuiteByHand, APatchWhoseSignatureDoesNotVerifyIsRefusedAndChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Reach("configured"));
    UpdateServer l_server(false);
    ASSERT_FALSE(::testing::Test::HasFailure());
    StartWitness l_launcher("qdv", StartWitness::Kind::kRecordOnly);
    // The updater's own log, settings, locks and scratch folder are its to change, and so is the
    // list of patch archives that every run writes afresh.
    const std::vector<std::string> l_own = {"logs", "config", "run", "temp", "qdvpatch.ini"};
    const std::map<std::string, std::string> l_before = TreeContents(Game(), l_own);
    ScriptedPrompter l_prompter;
    const std::string l_sLog = RunTheUpdater(l_prompter);
    const std::map<std::string, std::string> l_after = TreeContents(Game(), l_own);
    for (const auto& [r_sName, r_sSeen] : l_after) {
        const auto l_it = l_before.find(r_sName);
        EXPECT_TRUE(l_it != l_before.end() && l_it->second == r_sSeen) << r_sName << " changed\n" << l_sLog;
    }
    EXPECT_EQ(l_after.size(), l_before.size());
    std::string l_sVersion;
    EXPECT_TRUE(qdv::patcher::ReadRegistryString(kInstallKey, "Version", l_sVersion));
    EXPECT_EQ(l_sVersion, "1.00");
    EXPECT_TRUE(!fs::exists(Game("temp")) || fs::is_empty(Game("temp"))) << l_sLog;
    // The digest was fetched and refused: the archive it would vouch for was never asked for.
    const std::vector<std::string> l_requests = l_server.Server().Requests();
    const std::string l_sDigest = std::string(kArchive).replace(std::string(kArchive).size() - 3, 3, "md5");
    EXPECT_NE(std::find(l_requests.begin(), l_requests.end(), "/patch/" + l_sDigest + " 200"), l_requests.end())
        << l_sLog;
    EXPECT_EQ(std::find(l_requests.begin(), l_requests.end(), std::string("/patch/") + kArchive + " 200"),
              l_requests.end())
        << l_sLog;
}

TEST(SuiteByHand, TheUpdateServerServesOnlyTheFilesOfItsOwnFolder)
{
    std::error_code l_error;
    fs::remove_all(Suite("served"), l_error);
    ASSERT_TRUE(WriteFile(Suite("served/www/patch/list.txt"), "the list\n"));
    ASSERT_TRUE(WriteFile(Suite("served/secret.txt"), "not for the world\n"));
    fs::create_directories(Suite("served/www/sub"));
    fs::create_symlink(Suite("served/secret.txt"), Suite("served/www/patch/link.txt"));
    fs::create_directory_symlink(Suite("served"), Suite("served/www/up"));
    qdv::test::FolderHttpServer l_server(Suite("served/www"));
    std::string l_body;
    EXPECT_EQ(qdv::test::HttpGet(l_server.Port(), "/patch/list.txt", l_body), 200);
    EXPECT_EQ(l_body, "the list\n");
    for (const char* l_pPath : {"/patch/../../secret.txt", "/../secret.txt", "/patch/link.txt", "/up/secret.txt",
                                "/patch/%2e%2e/%2e%2e/secret.txt", "/patch", "/sub", "/patch//list.txt",
                                "/patch/./list.txt", "/patch/list.txt?x=1"}) {
        SCOPED_TRACE(l_pPath);
        l_body.clear();
        EXPECT_EQ(qdv::test::HttpGet(l_server.Port(), l_pPath, l_body), 404);
        EXPECT_FALSE(Contains(l_body, "not for the world"));
    }
}

}  // namespace
}  // namespace qdv::test::suitebyhand
