/*
 * Checks how manifest lines are written, split and turned into destination folders, and how the
 * installer acts on them. The first tests call plain functions without a window. The
 * ContentManifestInstall tests then call ReadManifest() and CopyPackageFiles() directly on a
 * dialog that was never initialised, so everything runs in the test's own thread and can be
 * checked as soon as the call returns.
 */
#include "qdpack/manifest.h"

#include <QTest>

#include <ostream>

#include "packfixture.h"
#include "qdpack/installer.h"

namespace {

using namespace qdpack_test;
using qdv::pack::ResolveDestination;

struct DestinationCase {
    const char* pName;
    const char* pLine;
    // The other lines of the manifest, among which a readme looks for its partner; the test
    // appends pLine itself.
    std::vector<std::string> manifest;
    const char* pFolder;  // empty: not installable
};
void PrintTo(const DestinationCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class ContentManifestDestination : public ::testing::TestWithParam<DestinationCase> {};

TEST_P(ContentManifestDestination, FollowsTheKindTableAndTheReadmeRule)
{
    const DestinationCase& l_case = GetParam();
    std::vector<std::string> l_manifest = l_case.manifest;
    // A line is always part of its own manifest. The case x.mod.txt depends on this: it has no
    // other line and counts as its own partner. Where kThree already holds the line, it is simply
    // there twice.
    l_manifest.emplace_back(l_case.pLine);
    EXPECT_EQ(ResolveDestination(l_case.pLine, l_manifest), l_case.pFolder);
}

// a.txt has a partner in a.mod and b.htm has none, so one manifest covers both outcomes of the
// readme rule.
const std::vector<std::string> kThree = {"a.mod", "a.txt", "b.htm"};

// A kind is recognised without regard to case and even without a dot, so packmod goes to modules.
// Names with a parent folder, a leading slash, a backslash or a drive get no folder, although they
// end in mod.
INSTANTIATE_TEST_SUITE_P(
    Lines, ContentManifestDestination,
    ::testing::Values(DestinationCase{"Module", "a.mod", kThree, "modules"},
                      DestinationCase{"ReadmeOfModule", "a.txt", kThree, "modules"},
                      DestinationCase{"ReadmeWithoutPartner", "b.htm", kThree, ""},
                      DestinationCase{"UpperCaseHak", "ROOM.HAK", {}, "hak"},
                      DestinationCase{"HtmlOfHak", "tiles.htm", {"tiles.hak"}, "hak"},
                      DestinationCase{"ReadmeCaseIgnored", "MyModule.txt", {"mymodule.mod"}, "modules"},
                      DestinationCase{"TextIsItsOwnPartner", "x.mod.txt", {}, "modules"},
                      DestinationCase{"ModWithoutDot", "packmod", {}, "modules"},
                      DestinationCase{"Music", "song.bmu", {}, "music"},
                      DestinationCase{"Character", "hero.bic", {}, "localvault"},
                      DestinationCase{"Digest", "a.md5", {}, "modules"},
                      DestinationCase{"OtherKind", "setup.exe", {}, ""},
                      DestinationCase{"BlankLine", "", {}, ""},
                      DestinationCase{"ParentFolder", "../evil.mod", {}, ""},
                      DestinationCase{"AbsolutePath", "/tmp/x.mod", {}, ""},
                      DestinationCase{"Backslash", "..\\evil.mod", {}, ""},
                      DestinationCase{"Drive", "c:x.mod", {}, ""}),
    [](const ::testing::TestParamInfo<DestinationCase>& a_info) { return std::string(a_info.param.pName); });

TEST(ContentManifest, WritesBareNamesWithCrLfAfterEveryLine)
{
    // Folders are cut off at slashes and backslashes alike, so C:\content\b.htm leaves b.htm.
    EXPECT_EQ(qdv::pack::ManifestText({QStringLiteral("/data/x/a.mod"), QStringLiteral("a.txt"),
                                       QStringLiteral("C:\\content\\b.htm")}),
              "a.mod\r\na.txt\r\nb.htm\r\n");
    // A blank line is kept as an empty entry, and a last line without CR LF still counts.
    EXPECT_EQ(qdv::pack::SplitManifest("a.mod\r\n\r\nb.htm"), (std::vector<std::string>{"a.mod", "", "b.htm"}));
}

TEST(ContentManifest, BuilderLabelsByTheLastFourCharacters)
{
    EXPECT_EQ(qdv::pack::TypeLabelId(QStringLiteral("/x/ROOM.HAK")), 2016);
    // The last four characters are "kmod", not ".mod", so the builder gives the label it also
    // gives to setup.exe, although the installer would accept the name.
    EXPECT_EQ(qdv::pack::TypeLabelId(QStringLiteral("/x/packmod")), 2017);
    EXPECT_EQ(qdv::pack::TypeLabelId(QStringLiteral("/x/tune.bmu")), 2070);
    EXPECT_TRUE(qdv::pack::IsManifestName(QStringLiteral("/x/manifest.txt")));
    // Unlike the type labels, this comparison depends on case.
    EXPECT_FALSE(qdv::pack::IsManifestName(QStringLiteral("/x/Manifest.TXT")));
}

class ContentManifestInstall : public PackTest {
protected:
    qdv::pack::InstallerSetup InstallSetup()
    {
        qdv::pack::InstallerSetup l_setup;
        l_setup.sOwnFolder = Path("unpacked/pkg");
        l_setup.sProgramPath = l_setup.sOwnFolder + "/qdunpacker";
        // Waits are recorded, not slept. The lambda refers to the fixture, so a dialog made from
        // this set-up must end before it.
        l_setup.sleep = [this](std::chrono::milliseconds a_wait) { m_waits.push_back(a_wait.count()); };
        m_install.MakeDir("unpacked/pkg");
        return l_setup;
    }
    std::vector<long> m_waits;
};

TEST_F(ContentManifestInstall, ThreeFilesOneWithoutPartner)
{
    Register(0, Path("game"));
    m_install.MakeDir("game");
    qdv::pack::CInstallerDlg l_dialog(InstallSetup());
    for (const char* l_pName : {"a.mod", "a.txt", "b.htm"}) {
        Put(std::string("unpacked/pkg/") + l_pName, l_pName);
    }
    Put("unpacked/pkg/manifest.txt", "a.mod\r\na.txt\r\nb.htm\r\n");
    // Has to come before CopyPackageFiles(), which works through the lines read here.
    ASSERT_TRUE(l_dialog.ReadManifest(Path("unpacked/pkg")));
    // An invalid line does not make the copy fail: it is counted, reported and its file deleted
    // from the package.
    EXPECT_TRUE(l_dialog.CopyPackageFiles(Path("unpacked/pkg"), Path("game")));
    EXPECT_EQ(Read("game/modules/a.mod"), "a.mod");
    EXPECT_EQ(Read("game/modules/a.txt"), "a.txt");
    EXPECT_FALSE(Exists("unpacked/pkg/b.htm"));
    EXPECT_TRUE(Texts().contains(QStringLiteral("1 invalid file was found and not installed."))) << Joined(Texts());
}

TEST_F(ContentManifestInstall, LinesThatAreNoPlainNamesStayInvalidAndNothingLeavesTheInstallation)
{
    Register(0, Path("game"));
    m_install.MakeDir("game");
    // This is where ../evil.mod leads from unpacked/pkg, so a line followed blindly would find a
    // real file.
    Put("unpacked/evil.mod", "outside");
    Put("x.mod", "outside");
    qdv::pack::CInstallerDlg l_dialog(InstallSetup());
    // A blank line, a parent path and an absolute path make the three invalid files reported
    // below. The final CR LF adds no fourth line.
    Put("unpacked/pkg/manifest.txt", "\r\n../evil.mod\r\n" + Path("x.mod") + "\r\n");
    ASSERT_TRUE(l_dialog.ReadManifest(Path("unpacked/pkg")));
    EXPECT_TRUE(l_dialog.CopyPackageFiles(Path("unpacked/pkg"), Path("game")));
    EXPECT_TRUE(Texts().contains(QStringLiteral("3 invalid files were found that were not installed.")))
        << Joined(Texts());
    EXPECT_FALSE(Exists("game/evil.mod"));
    EXPECT_FALSE(Exists("game/modules/evil.mod"));
    // The files the lines name are neither copied nor deleted.
    EXPECT_EQ(Read("unpacked/evil.mod"), "outside");
    EXPECT_EQ(Read("x.mod"), "outside");
}

TEST_F(ContentManifestInstall, MissingManifestTriesFourTimesThenCancels)
{
    Register(0, Path("game"));
    qdv::pack::CInstallerDlg l_dialog(InstallSetup());
    EXPECT_FALSE(l_dialog.ReadManifest(Path("unpacked/pkg")));
    // Four attempts with a wait of one second between them, and none after the last.
    EXPECT_EQ(m_waits, (std::vector<long>{1000, 1000, 1000}));
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, qdv::pack::InstallerText(16, 0));
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, QStringLiteral("Error"));
    // The failed read also sets the cancel request, besides returning false and showing one error.
    EXPECT_TRUE(l_dialog.CancelRequested());
}

}  // namespace
