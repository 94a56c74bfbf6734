/*
 * Runs the content installer against a package folder and a made-up game folder. Package() writes
 * the files and their manifest, Make() builds the dialog on that folder, and Run() calls
 * Initialise(), waits for the worker and checks that it has stopped. Answers to prompts must be
 * queued before Run(), because the questions come up while it waits. Afterwards the tests compare
 * the installed files, the prompts in their order and what is left of the package.
 */
#include "qdpack/installer.h"

#include <sys/stat.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <ostream>

#include "packfixture.h"
#include "qdpack/percentprogress.h"
#include "qdpatcher/updater.h"

namespace {

using namespace qdpack_test;
using qdv::forms::Answer;
using qdv::pack::CInstallerDlg;

// Answers for the fonts of a machine.
class FixedFonts : public qdv::patcher::FontFinder {
public:
    // Takes the place of the current font finder and keeps the one it replaced, which the
    // destructor puts back. Objects of this kind must therefore end in the reverse order of their
    // creation.
    explicit FixedFonts(QString a_sFamily) : m_sFamily(std::move(a_sFamily)), m_pOld(Install(this)) {}
    ~FixedFonts() override { Install(m_pOld); }
    // Gives the same answer for every writing system; an empty family stands for a machine without
    // a fitting font.
    QString FindFamily(QFontDatabase::WritingSystem) override { return m_sFamily; }

private:
    QString m_sFamily;
    // Not owned, only kept to be installed again.
    FontFinder* m_pOld;
};

class ContentInstallerTest : public PackTest {
protected:
    // Relative to the root of the test installation, like the other names passed to Put() and
    // MakeDir().
    static constexpr const char* kPackage = "unpacked/pkg";

    std::unique_ptr<CInstallerDlg> Make(const std::string& a_sOwn = kPackage)
    {
        m_install.MakeDir(a_sOwn);
        qdv::pack::InstallerSetup l_setup;
        l_setup.sOwnFolder = Path(a_sOwn);
        l_setup.sProgramPath = l_setup.sOwnFolder + "/qdunpacker";
        // Records the waits and returns at once, so tests with retries take no time. The lambda
        // holds the fixture, so the dialog must not outlive it.
        l_setup.sleep = [this](std::chrono::milliseconds a_wait) { m_waits.push_back(a_wait.count()); };
        return std::make_unique<CInstallerDlg>(l_setup);
    }
    // A package folder holding the files and a manifest naming them in order.
    void Package(const std::vector<std::string>& a_names, const std::string& a_sOwn = kPackage)
    {
        std::string l_sManifest;
        for (const std::string& l_sName : a_names) {
            // The content starts with "new ", which tells a copied file from an "old" one already
            // at the destination.
            Put(a_sOwn + "/" + l_sName, "new " + l_sName);
            l_sManifest += l_sName + "\r\n";
        }
        // With no names the manifest is still written, but empty.
        Put(a_sOwn + "/manifest.txt", l_sManifest);
    }
    // The whole run, as the program does it: set-up, worker, end.
    void Run(CInstallerDlg& a_dialog)
    {
        // A failing ASSERT leaves only this helper, not the test that called it, so the checks
        // after Run() are still carried out.
        ASSERT_TRUE(a_dialog.Initialise());
        // qWaitFor() keeps processing events while it waits, so the dialog can go on reacting to
        // its worker.
        ASSERT_TRUE(QTest::qWaitFor([&a_dialog] { return a_dialog.Finished(); }, 20000));
        EXPECT_FALSE(a_dialog.WorkerRunning());
    }
    // True only when the manifest is gone as well. The folder itself has to exist, since
    // is_empty() throws for a missing one.
    bool PackageEmpty() const
    {
        return std::filesystem::is_empty(Path(kPackage));
    }
    // In milliseconds, in the order the dialog asked for them.
    std::vector<long> m_waits;
};

// Only the game folder exists beforehand, so modules has to be created by the copy. The readme
// follows its module although Castle and castle differ in case.
TEST_F(ContentInstallerTest, ModuleAndReadmeGoIntoTheCreatedModulesFolder)
{
    Register(0, Path("game"));
    m_install.MakeDir("game");
    Package({"Castle.mod", "castle.txt"});
    auto l_pDialog = Make();
    Run(*l_pDialog);
    EXPECT_EQ(Read("game/modules/Castle.mod"), "new Castle.mod");
    EXPECT_EQ(Read("game/modules/castle.txt"), "new castle.txt");
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("2 files were successfully installed.")});
    EXPECT_EQ(m_prompter.Prompts().back().sCaption, QStringLiteral("Confirmation"));
    EXPECT_TRUE(PackageEmpty());
    // The bar counts files, here the two of the manifest.
    EXPECT_EQ(l_pDialog->Progress()->GetPos(), 2);
    EXPECT_TRUE(l_pDialog->OkButton()->isHidden());
}

struct OverwriteCase {
    const char* pName;
    Answer answer;
    // What the destination holds after the run.
    const char* pContent;
};
void PrintTo(const OverwriteCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class ContentInstallerOverwrite : public ContentInstallerTest, public ::testing::WithParamInterface<OverwriteCase> {};

// Yes replaces the file although its mode is 0444, and No leaves the old content.
TEST_P(ContentInstallerOverwrite, ReadOnlyDestinationFollowsTheAnswer)
{
    Register(0, Path("game"));
    Put("game/modules/a.mod", "old");
    ::chmod(Path("game/modules/a.mod").c_str(), 0444);
    Package({"a.mod"});
    auto l_pDialog = Make();
    m_prompter.Answer(GetParam().answer);
    Run(*l_pDialog);
    EXPECT_EQ(Read("game/modules/a.mod"), GetParam().pContent);
    EXPECT_TRUE(m_prompter.Texts().front().endsWith(QString::fromStdString(Path("game/modules/a.mod"))));
    // The file counts as handled under either answer, and the package is emptied in both cases.
    EXPECT_EQ(l_pDialog->Progress()->GetPos(), 1);
    EXPECT_TRUE(PackageEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, ContentInstallerOverwrite,
                         ::testing::Values(OverwriteCase{"Yes", Answer::kYes, "new a.mod"},
                                           OverwriteCase{"No", Answer::kNo, "old"}),
                         [](const ::testing::TestParamInfo<OverwriteCase>& a_info) {
                             return std::string(a_info.param.pName);
                         });

// a.mod is copied without a question, b.hak exists already and raises one, and Cancel there ends
// the run before c.mod. The summary therefore reports one file, and the package folder is emptied
// with c.mod in it.
TEST_F(ContentInstallerTest, CancelAtTheQuestionShowsTheCountSoFar)
{
    Register(0, Path("game"));
    Put("game/hak/b.hak", "old");
    Package({"a.mod", "b.hak", "c.mod"});
    auto l_pDialog = Make();
    m_prompter.Answer(Answer::kCancel);
    Run(*l_pDialog);
    EXPECT_EQ(Texts().back(), QStringLiteral("1 file was successfully installed."));
    EXPECT_FALSE(Exists("game/modules/c.mod"));
    EXPECT_EQ(Read("game/hak/b.hak"), "old");
    EXPECT_TRUE(PackageEmpty());
}

struct CountCase {
    const char* pName;
    std::vector<std::string> names;
    // All prompts of the run in order. A run with invalid files reports those first and then the
    // installed count, even when that is none.
    QStringList texts;
};
void PrintTo(const CountCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class ContentInstallerCounts : public ContentInstallerTest, public ::testing::WithParamInterface<CountCase> {};

// In the first case c.txt and d.htm are invalid too: they could only be readmes, and no line of
// the manifest is a partner for them.
TEST_P(ContentInstallerCounts, SummaryNamesTheCounts)
{
    Register(0, Path("game"));
    m_install.MakeDir("game");
    Package(GetParam().names);
    auto l_pDialog = Make();
    Run(*l_pDialog);
    EXPECT_EQ(Texts(), GetParam().texts);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ContentInstallerCounts,
    ::testing::Values(CountCase{"FiveInvalid",
                                {"a.exe", "b.doc", "c.txt", "d.htm", "e"},
                                {QStringLiteral("5 invalid files were found that were not installed."),
                                 QStringLiteral("No files were installed.")}},
                      CountCase{"OneInstalled", {"a.erf"}, {QStringLiteral("1 file was successfully installed.")}},
                      CountCase{"NoneInstalled", {}, {QStringLiteral("No files were installed.")}}),
    [](const ::testing::TestParamInfo<CountCase>& a_info) { return std::string(a_info.param.pName); });

TEST_F(ContentInstallerTest, StartedFromTheInstallationsUtilsCopiesNothing)
{
    // The registered location ends in a separator, and the installer must still recognise its own
    // folder as the utils below it.
    Register(0, Root() + "/");
    Package({"a.mod"}, "utils");
    auto l_pDialog = Make("utils");
    // Initialise() refuses before any worker exists, so the result can be checked without waiting.
    EXPECT_FALSE(l_pDialog->Initialise());
    EXPECT_FALSE(l_pDialog->WorkerRunning());
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, qdv::pack::InstallerText(15, 0));
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, QStringLiteral("Quarrydeep Vigil Content Installer"));
    EXPECT_FALSE(Exists("modules/a.mod"));
}

struct InstallerLanguageCase {
    const char* pName;
    int nLanguage;
    const char* pFontFamily;
    // The installer has its own offsets: language 3 gives 600 here, while the builder's window
    // expects 800 for it.
    int nOffset;
    QString sCancel;
};
void PrintTo(const InstallerLanguageCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class ContentInstallerLanguage : public ContentInstallerTest, public ::testing::WithParamInterface<InstallerLanguageCase> {};

// Language 131 gets its block at 1400 only when a font is found. Without one, the dialog falls
// back to offset 0 and its Cancel text, as it does for the unknown language 7.
TEST_P(ContentInstallerLanguage, ChoosesItsBlockAndFont)
{
    const InstallerLanguageCase& l_case = GetParam();
    Register(l_case.nLanguage, Path("game"));
    // Declared before the dialog and so destroyed after it, which keeps this finder installed for
    // the dialog's whole life.
    FixedFonts l_fonts(QString::fromLatin1(l_case.pFontFamily));
    // An empty manifest is enough, since only the language and the font matter here.
    Package({});
    auto l_pDialog = Make();
    Run(*l_pDialog);
    EXPECT_EQ(l_pDialog->LanguageOffset(), l_case.nOffset);
    EXPECT_EQ(l_pDialog->CancelButton()->text(), l_case.sCancel);
    EXPECT_EQ(l_pDialog->FontFamily(), QString::fromLatin1(l_case.pFontFamily));
}

INSTANTIATE_TEST_SUITE_P(
    Values, ContentInstallerLanguage,
    ::testing::Values(InstallerLanguageCase{"Unknown7", 7, "", 0, QStringLiteral("Cancel")},
                      InstallerLanguageCase{"SpanishIs600", 3, "", 600, QStringLiteral("Cancel")},
                      InstallerLanguageCase{"JapaneseWithoutFont", 131, "", 0, QStringLiteral("Cancel")},
                      InstallerLanguageCase{"JapaneseWithFont", 131, "Noto Sans CJK JP", 1400,
                                   QString::fromUtf8("キャンセル")}),
    [](const ::testing::TestParamInfo<InstallerLanguageCase>& a_info) { return std::string(a_info.param.pName); });

TEST_F(ContentInstallerTest, LocationWithTrailingSeparatorGivesOneSeparator)
{
    Register(0, Path("game") + "/");
    Put("game/modules/a.mod", "old");
    Package({"a.mod"});
    auto l_pDialog = Make();
    m_prompter.Answer(Answer::kYes);
    Run(*l_pDialog);
    // The existing file is there to raise this question, which shows the joined path: one
    // separator, although the location brought its own.
    EXPECT_EQ(Texts().front(), QStringLiteral("Overwrite existing file: ") + QPath("game/modules/a.mod"));
    EXPECT_EQ(Read("game/modules/a.mod"), "new a.mod");
}

TEST_F(ContentInstallerTest, CopyThatFailsThreeTimesShowsTheSavedError)
{
    Register(0, Path("game"));
    // As root a read-only folder still takes files; a file where the folder belongs fails for
    // everyone.
    int l_nExpected = ENOTDIR;
    // The two ways of making the copy fail give different error numbers, so the expected one is
    // chosen along with the set-up.
    if (::geteuid() == 0) {
        Put("game/modules", "not a folder");
    } else {
        m_install.MakeDir("game/modules");
        ::chmod(Path("game/modules").c_str(), 0555);
        l_nExpected = EACCES;
    }
    Package({"a.mod"});
    auto l_pDialog = Make();
    Run(*l_pDialog);
    ::chmod(Path("game/modules").c_str(), 0755);
    // Three attempts have two waits of 500 ms between them and none after the last.
    EXPECT_EQ(m_waits, (std::vector<long>{500, 500}));
    // The list is compared whole, so no summary of installed files may follow the error.
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("Unable to copy file."), QStringLiteral("Error: %1").arg(l_nExpected)}));
    EXPECT_TRUE(PackageEmpty());
}

// Without a registered language Initialise() still returns true, but it starts no worker and the
// manifest is removed. The dialog then stays unfinished until Cancel is clicked, which is why
// Run() can't be used here.
TEST_F(ContentInstallerTest, MissingLanguageStallsUntilCancel)
{
    Register(std::nullopt, Path("game"));
    Package({"a.mod"});
    auto l_pDialog = Make();
    EXPECT_TRUE(l_pDialog->Initialise());
    EXPECT_FALSE(l_pDialog->WorkerRunning());
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, qdv::pack::InstallerText(1, 0));
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, QStringLiteral("Error"));
    EXPECT_FALSE(Exists(std::string(kPackage) + "/manifest.txt"));
    EXPECT_FALSE(l_pDialog->Finished());
    QTest::mouseClick(l_pDialog->CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(l_pDialog->Finished());
    EXPECT_FALSE(Exists("game/modules/a.mod"));
}

// The cancel comes right after the start, and how many files the worker has copied by then depends
// on timing. The test therefore checks only that the dialog finishes with the worker stopped and
// the package emptied.
TEST_F(ContentInstallerTest, CancelDuringTheRunClosesOnceTheWorkerStopped)
{
    Register(0, Path("game"));
    m_install.MakeDir("game");
    Package({"a.mod", "b.mod", "c.mod"});
    auto l_pDialog = Make();
    ASSERT_TRUE(l_pDialog->Initialise());
    l_pDialog->CancelWork();
    ASSERT_TRUE(QTest::qWaitFor([&] { return l_pDialog->Finished(); }, 20000));
    EXPECT_FALSE(l_pDialog->WorkerRunning());
    EXPECT_TRUE(PackageEmpty());
}

}  // namespace
