#include <sys/stat.h>
#include <sys/wait.h>

#include <QLabel>

#include <cstdlib>
#include <ostream>

#include "builderfixture.h"
#include "platform/zip.h"

namespace {

using namespace qdpack_test;
using qdv::forms::Answer;
namespace fs = std::filesystem;

class InstallerBuilderTest : public BuilderTest {
protected:
    // Unpacks an archive that starts at the offset of a file into a new folder; its file names.
    std::vector<std::string> Members(const std::string& a_sFile, uint64_t a_nOffset, const std::string& a_sFolder)
    {
        m_install.MakeDir(a_sFolder);
        EXPECT_EQ(qdv::zip::UnpackFlatAt(a_sFile, a_nOffset, Path(a_sFolder)), qdv::zip::kOk);
        std::vector<std::string> l_names;
        for (const auto& l_entry : fs::directory_iterator(Path(a_sFolder))) {
            l_names.push_back(l_entry.path().filename().string());
        }
        std::sort(l_names.begin(), l_names.end());
        return l_names;
    }
    bool NothingWritten() const
    {
        return !Exists("utils/manifest.txt") && !Exists("utils/pack.zip") && !Exists("utils/pack.run");
    }
};

struct NameCase {
    const char* pName;
    const char* pText;
    int nMessage;
};
void PrintTo(const NameCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class InstallerBuilderName : public InstallerBuilderTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(InstallerBuilderName, RefusedBeforeAnythingIsWritten)
{
    auto& l_dialog = Make();
    Drop({QString::fromStdString(Put("content/a.mod", "module")), QPath("content/a.txt")});
    l_dialog.NameBox()->setText(QString::fromLatin1(GetParam().pText));
    l_dialog.BuildInstaller();
    EXPECT_EQ(Texts(), QStringList{English(GetParam().nMessage)});
    EXPECT_TRUE(NothingWritten());
}

INSTANTIATE_TEST_SUITE_P(Names, InstallerBuilderName,
                         ::testing::Values(NameCase{"ProgramName", "QDClient", 2078}, NameCase{"Dot", "my.mod", 2054},
                                           NameCase{"Empty", "", 2004}),
                         [](const ::testing::TestParamInfo<NameCase>& a_info) {
                             return std::string(a_info.param.pName);
                         });

TEST_F(InstallerBuilderTest, PackageIsTheStubFollowedByTheArchive)
{
    auto& l_dialog = Make();
    const std::string l_sModule = Put("content/Castle.mod", "module bytes");
    const std::string l_sDigest = Put("content/Castle.md5", "digest");
    Drop({QString::fromStdString(l_sModule), QString::fromStdString(Put("content/Castle.txt", "readme")),
                        QString::fromStdString(l_sDigest)});
    l_dialog.NameBox()->setText(QStringLiteral("pack"));
    l_dialog.BuildInstaller();
    const std::string l_sOutput = Path("utils/pack.run");
    EXPECT_EQ(Texts(), QStringList{English(2057, QString::fromStdString(l_sOutput))});
    EXPECT_EQ(l_dialog.Status()->text(), English(2046));
    // The digest left the list and the package.
    EXPECT_EQ(l_dialog.Entries(), (QStringList{QString::fromStdString(l_sModule), QPath("content/Castle.txt")}));
    struct stat l_stat {};
    ASSERT_EQ(::stat(l_sOutput.c_str(), &l_stat), 0);
    EXPECT_NE(l_stat.st_mode & S_IXUSR, 0u);
    const uint64_t l_nStub = fs::file_size(QDSFX_PROGRAM);
    const std::string l_sBytes = ReadPath(l_sOutput);
    EXPECT_EQ(l_sBytes.substr(0, l_nStub), ReadPath(QDSFX_PROGRAM));
    EXPECT_EQ(Members(l_sOutput, l_nStub, "out"),
              (std::vector<std::string>{"Castle.mod", "Castle.txt", "manifest.txt", "qdunpacker"}));
    EXPECT_EQ(Read("out/manifest.txt"), "Castle.mod\r\nCastle.txt\r\n");
    EXPECT_EQ(Read("out/Castle.mod"), "module bytes");
    // The working files are gone.
    EXPECT_FALSE(Exists("utils/manifest.txt"));
    EXPECT_FALSE(Exists("utils/pack.zip"));
}

TEST_F(InstallerBuilderTest, OutputLiesBesideTheResourceList)
{
    auto& l_dialog = Make();
    Drop({QString::fromStdString(Put("content/a.hak", "hak"))});
    m_install.MakeDir("data");
    m_prompter.AnswerFiles({QPath("data/pack.nrl")});
    l_dialog.SaveListAs();
    l_dialog.NameBox()->setText(QStringLiteral("pack"));
    l_dialog.BuildInstaller();
    EXPECT_TRUE(Exists("data/pack.run"));
    EXPECT_FALSE(Exists("utils/pack.run"));
    EXPECT_FALSE(Exists("data/pack.zip"));
}

TEST_F(InstallerBuilderTest, StubOfOtherBytesStopsBeforeAnythingIsWritten)
{
    Put("utils/qdsfx", "#!/bin/sh\necho another stub\n");
    auto& l_dialog = Make();
    Drop({QString::fromStdString(Put("content/a.mod", "module"))});
    l_dialog.NameBox()->setText(QStringLiteral("pack"));
    l_dialog.BuildInstaller();
    EXPECT_EQ(Texts(), QStringList{English(2099)});
    EXPECT_TRUE(NothingWritten());
}

TEST_F(InstallerBuilderTest, VanishedEntryStopsAfterTheEarlierOnesWerePacked)
{
    auto& l_dialog = Make();
    const std::string l_sGone = Put("content/b.mod", "b");
    Drop({QString::fromStdString(Put("content/a.mod", "a")), QString::fromStdString(l_sGone)});
    fs::remove(l_sGone);
    l_dialog.NameBox()->setText(QStringLiteral("pack"));
    l_dialog.BuildInstaller();
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, English(2038, QString::fromStdString(l_sGone)));
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, English(2008));
    EXPECT_EQ(l_dialog.Status()->text(), English(2043));
    EXPECT_FALSE(Exists("utils/pack.run"));
    // The partial archive stays for the author to look at.
    EXPECT_EQ(Members(Path("utils/pack.zip"), 0, "partial"),
              (std::vector<std::string>{"a.mod", "manifest.txt", "qdunpacker"}));
}

// The builder without its window, as a script runs it: the package of a saved resource list, and
// one line saying what is wrong with a command line it does not understand.
TEST_F(InstallerBuilderTest, CommandLineBuildsTheListsPackageAndNamesWhatIsWrong)
{
    const std::string l_sModule = Put("content/Castle.mod", "module bytes");
    const std::string l_sReadme = Put("content/Castle.txt", "readme");
    const std::string l_sList = Put("lists/castle.nrl", l_sModule + "\r\n" + l_sReadme + "\r\n");
    m_install.MakeDir("out");
    const auto l_run = [&](const std::string& a_sArguments) {
        const std::string l_sCommand = std::string(QDPACKMAKER_PROGRAM) + " " + a_sArguments + " 2>" + Path("err.txt");
        const int l_nStatus = std::system(l_sCommand.c_str());
        return std::pair{WIFEXITED(l_nStatus) ? WEXITSTATUS(l_nStatus) : -1, ReadPath(Path("err.txt"))};
    };
    const auto [l_nBuilt, l_sBuilt] = l_run("--manifest " + l_sList + " --out " + Path("out/castle.run"));
    ASSERT_EQ(l_nBuilt, 0) << l_sBuilt;
    EXPECT_EQ(Members(Path("out/castle.run"), fs::file_size(QDSFX_PROGRAM), "unpacked"),
              (std::vector<std::string>{"Castle.mod", "Castle.txt", "manifest.txt", "qdunpacker"}));
    EXPECT_FALSE(Exists("utils/castle.zip")) << "the working archive stays behind";

    struct Wrong {
        std::string arguments;
        int status;
        std::string line;
    };
    const Wrong l_wrong[] = {
        {"--headless", 2, "qdpackmaker: unknown option '--headless'\n"},
        {"--manifest", 2, "qdpackmaker: the option '--manifest' needs a value\n"},
        {"--out " + Path("out/x.run"), 2, "qdpackmaker: --manifest and --out go together\n"},
        {"--manifest " + l_sList + " --out x.zip", 2, "qdpackmaker: the package 'x.zip' must be named NAME.run\n"},
        {"--manifest " + Path("lists/none.nrl") + " --out " + Path("out/none.run"), 1,
         English(2025, QPath("lists/none.nrl")).toStdString()},
    };
    for (const Wrong& r_wrong : l_wrong) {
        const auto [l_nStatus, l_sErrors] = l_run(r_wrong.arguments);
        EXPECT_EQ(l_nStatus, r_wrong.status) << r_wrong.arguments << ": " << l_sErrors;
        EXPECT_EQ(l_sErrors.rfind(r_wrong.line, 0), 0u) << r_wrong.arguments << ": " << l_sErrors;
        if (r_wrong.status == 2) {
            EXPECT_NE(l_sErrors.find("usage: qdpackmaker"), std::string::npos) << l_sErrors;
        }
    }
    EXPECT_FALSE(Exists("out/none.run"));
}

TEST_F(InstallerBuilderTest, ExistingOutputAndCancelLeaveItUntouched)
{
    Put("utils/pack.run", "old package");
    auto& l_dialog = Make();
    Drop({QString::fromStdString(Put("content/a.mod", "a"))});
    l_dialog.NameBox()->setText(QStringLiteral("pack"));
    m_prompter.Answer(Answer::kCancel);
    l_dialog.BuildInstaller();
    EXPECT_EQ(Texts(), QStringList{English(2058)});
    EXPECT_EQ(Read("utils/pack.run"), "old package");
    m_prompter.Answer(Answer::kOk);
    l_dialog.BuildInstaller();
    EXPECT_NE(Read("utils/pack.run"), "old package");
}

TEST_F(InstallerBuilderTest, TwoEntriesOfTheSameBareNameAreRefused)
{
    auto& l_dialog = Make();
    const QString l_sFirst = QString::fromStdString(Put("a/x.mod", "first"));
    const QString l_sSecond = QString::fromStdString(Put("b/x.mod", "second"));
    Drop({l_sFirst, l_sSecond});
    l_dialog.NameBox()->setText(QStringLiteral("pack"));
    l_dialog.BuildInstaller();
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts()[0].contains(l_sFirst) && Texts()[0].contains(l_sSecond)) << Joined(Texts());
    EXPECT_TRUE(NothingWritten());
}

}  // namespace
