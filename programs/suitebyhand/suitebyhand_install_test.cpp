// The first step: an author packs the demo's content (its module, its character and a readme of
// the author's) in the package builder's window, and a player with a fresh installation, one
// without any content, runs the package: the stub's unpacking, then the installer's window with
// its bar to the end.
#include <QLineEdit>
#include <QTest>

#include "platform/registry.h"
#include "qdpack/builder.h"
#include "qdpack/installer.h"
#include "qdpack/percentprogress.h"
#include "qdpack/sfx.h"
#include "suitebyhand_fixture.h"
#include "tavbase/erffile.h"
#include "testsupport/scopedenvironment.h"
#include "testsupport/scriptedprompter.h"

namespace qdv::test::suitebyhand {
namespace {

const auto* const s_pEnvironment = ::testing::AddGlobalTestEnvironment(new SuiteEnvironment);

// The content of the demo installation that a package carries, by its place there.
const char* const kContent[] = {"modules/demo.mod", "localvault/demo_hero.bic"};
constexpr const char* kReadme = "The demo module: a yard, a cellar and their people.\r\n";

// The installation without its content, with the programs, as the game's own set-up leaves it.
void MakeFreshInstallation()
{
    std::error_code l_error;
    fs::remove_all(Game(), l_error);
    ASSERT_TRUE(CopyTree(QDV_DEMO_INSTALL, Game()));
    for (const char* l_pContent : kContent) {
        ASSERT_TRUE(fs::remove(Game(l_pContent)));
    }
    for (const InstalledProgram& r_program : Programs()) {
        fs::create_directories(fs::path(Game(r_program.pName)).parent_path());
        if (::link(r_program.pBuilt, Game(r_program.pName).c_str()) != 0) {
            ASSERT_TRUE(fs::copy_file(r_program.pBuilt, Game(r_program.pName)));
        }
    }
    fs::create_directories(Game("logs"));
    fs::create_directories(Game("run"));
    ::chmod(Game("run").c_str(), 0700);
    // What the game's set-up records; the launcher completes it on its first start.
    ASSERT_TRUE(qdv::registry::WriteNumber(kInstallKey, "Language", 0));
    ASSERT_TRUE(qdv::registry::WriteValue(kInstallKey, "Location", Game()));
}

// The author's installation: the demo with its content, the builder's stub and installer in utils.
std::string BuildPackage(ScriptedPrompter& r_prompter)
{
    const std::string l_sAuthor = Suite("author");
    EXPECT_TRUE(CopyTree(QDV_DEMO_INSTALL, l_sAuthor));
    fs::create_directories(l_sAuthor + "/utils");
    for (const char* l_pName : {"utils/qdsfx", "utils/qdunpacker"}) {
        for (const InstalledProgram& r_program : Programs()) {
            if (std::string(r_program.pName) == l_pName) {
                fs::copy_file(r_program.pBuilt, l_sAuthor + "/" + l_pName, fs::copy_options::overwrite_existing);
            }
        }
    }
    EXPECT_TRUE(WriteFile(l_sAuthor + "/docs/demo.txt", kReadme));
    ScopedEnvironment l_registry("XDG_CONFIG_HOME", l_sAuthor + "/config");
    EXPECT_TRUE(qdv::registry::WriteNumber(kInstallKey, "Language", 0));
    EXPECT_TRUE(qdv::registry::WriteValue(kInstallKey, "Location", l_sAuthor));
    const fs::path l_back = fs::current_path();
    fs::current_path(l_sAuthor + "/utils");

    qdv::pack::CBuilderDlg l_builder;
    l_builder.SetSleeper([](std::chrono::milliseconds) {});
    l_builder.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&l_builder));
    QStringList l_files;
    for (const char* l_pContent : kContent) {
        l_files << QString::fromStdString(l_sAuthor + "/" + l_pContent);
    }
    l_files << QString::fromStdString(l_sAuthor + "/docs/demo.txt");
    // Insert opens the file dialog; the author picks the three files.
    r_prompter.AnswerFiles(l_files);
    QTest::keyClick(&l_builder, Qt::Key_Insert);
    EXPECT_EQ(l_builder.Entries().size(), 3) << r_prompter.Texts().join(QStringLiteral(" | ")).toStdString();
    QTest::keyClicks(l_builder.NameBox(), QStringLiteral("demo"));
    // F7 builds the package.
    QTest::keyClick(&l_builder, Qt::Key_F7);
    fs::current_path(l_back);
    const std::string l_sPackage = l_sAuthor + "/utils/demo.run";
    EXPECT_TRUE(fs::exists(l_sPackage)) << r_prompter.Texts().join(QStringLiteral(" | ")).toStdString();
    return l_sPackage;
}

void InstallStep()
{
    ScriptedPrompter l_prompter;
    const std::string l_sPackage = BuildPackage(l_prompter);
    ASSERT_FALSE(::testing::Test::HasFailure());
    ASSERT_NO_FATAL_FAILURE(MakeFreshInstallation());

    // The stub's unpacking into a folder of its own, then its installer's window from there.
    const std::string l_sUnpacked = Suite("unpacked");
    std::error_code l_error;
    fs::remove_all(l_sUnpacked, l_error);
    fs::create_directories(l_sUnpacked);
    ASSERT_EQ(qdv::pack::UnpackPackage(l_sPackage, l_sUnpacked), qdv::pack::UnpackResult::kOk);
    l_prompter.Clear();
    qdv::pack::InstallerSetup l_setup;
    l_setup.sOwnFolder = l_sUnpacked;
    l_setup.sProgramPath = l_sUnpacked + "/" + qdv::pack::kInstallerName;
    qdv::pack::CInstallerDlg l_installer(l_setup);
    l_installer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_installer));
    ASSERT_TRUE(l_installer.Initialise());
    ASSERT_TRUE(QTest::qWaitFor([&] { return l_installer.Finished(); }, 60000));
    int l_nLower = -1;
    int l_nUpper = -1;
    l_installer.Progress()->GetRange(l_nLower, l_nUpper);
    EXPECT_EQ(l_nLower, 0);
    EXPECT_EQ(l_nUpper, 3);
    EXPECT_EQ(l_installer.Progress()->GetPos(), l_nUpper);
    EXPECT_EQ(l_prompter.Texts(), QStringList{QStringLiteral("3 files were successfully installed.")});

    for (const char* l_pContent : kContent) {
        EXPECT_EQ(ReadFile(Game(l_pContent)), ReadFile(std::string(QDV_DEMO_INSTALL) + "/" + l_pContent)) << l_pContent;
    }
    EXPECT_EQ(ReadFile(Game("modules/demo.txt")), kReadme);
    TERFFile l_module;
    EXPECT_TRUE(l_module.ReadFromFile(Game("modules/demo.mod"))) << l_module.GetReadError();
    // The package's files went with the run; the installer itself stays for the stub to remove.
    EXPECT_EQ(std::distance(fs::directory_iterator(l_sUnpacked), fs::directory_iterator()), 1);
}

const StepRegistration s_install("installed", "", InstallStep);

TEST(SuiteByHand, APackageOfTheDemoBuiltInTheBuilderInstallsIntoAFreshFolder)
{
    RunStep("installed");
}

}  // namespace
}  // namespace qdv::test::suitebyhand
