/*
 * Exercises the export and import of single resources and of packages, from the dependency checks
 * to the files that end up on disk. A test writes resources into the work folder or a package,
 * queues the answers for file dialogs and messages, and sets a runner that answers the
 * import/export window. It then makes one call and compares the result lists, the messages shown
 * and the bytes written. The answers must be in place before the call, since the dialogs are
 * answered while it runs. The runner and the talk table are reached through globals, which the
 * fixture sets for a test and clears after it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qdtoolset/forgeresources.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/importexport.h"
#include "qdtoolset/moduleexport.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtexportchecks.h"
#include "qdtoolset/qdtobjectdependencies.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/erffile.h"
#include "tavbase/resgff.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/erfwriter.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace moduleexport_test {

using TFields = std::function<void(CResGFF&, CResGFFStructRef*)>;
using TPairs = std::set<std::pair<std::string, int32_t>>;

// These type numbers are what package keys store; the package tests show them in entry names such
// as "elder.2027".
constexpr int32_t kNss = 2009;
constexpr int32_t kNcs = 2010;
constexpr int32_t kUtc = 2027;
constexpr int32_t kDlg = 2029;
constexpr int32_t kGff = 2037;

// A small stand-alone script specification: the engine structures and PrintInteger, the one engine
// function that the elder's script calls. The export checks compile that script, so its
// declarations have to be found.
constexpr const char* kSpecification =
    "#define ENGINE_NUM_STRUCTURES 5\n#define ENGINE_STRUCTURE_0 effect\n#define ENGINE_STRUCTURE_1 event\n"
    "#define ENGINE_STRUCTURE_2 location\n#define ENGINE_STRUCTURE_3 talent\n"
    "#define ENGINE_STRUCTURE_4 itemproperty\nvoid PrintInteger(int nInteger);\n";

// The file and its top-level struct must be created before the callback runs, because the callback
// writes its fields into that struct. The type is four characters long, padded with a space where
// needed.
std::string BuildGFF(const char* a_pType, const TFields& a_fields)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    l_gff.CreateGFFFile(&l_top, CTavString(a_pType), CTavString("V3.2"));
    a_fields(l_gff, &l_top);
    std::vector<uint8_t> l_bytes;
    l_gff.SaveToBuffer(l_bytes);
    return std::string(l_bytes.begin(), l_bytes.end());
}

std::string Creature(const char* a_pSpawn, const char* a_pDeath, const char* a_pConversation, uint16_t a_nFaction = 1)
{
    // The lambda copies the pointers, not the texts. That is enough because BuildGFF calls it
    // before it returns, while the caller's strings still exist.
    return BuildGFF("UTC ", [=](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        r_gff.WriteFieldCResRef(a_pTop, CResRef(a_pSpawn), "ScriptSpawn");
        r_gff.WriteFieldCResRef(a_pTop, CResRef(a_pDeath), "ScriptDeath");
        r_gff.WriteFieldCResRef(a_pTop, CResRef(a_pConversation), "Conversation");
        r_gff.WriteFieldWORD(a_pTop, a_nFaction, "FactionID");
    });
}

std::string Conversation()
{
    return BuildGFF("DLG ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        CResGFFListRef l_list;
        // The three lists stay empty, so the conversation names no other resource and a dependency
        // walk ends at it.
        for (const char* l_pList : {"EntryList", "ReplyList", "StartingList"}) {
            r_gff.AddList(&l_list, a_pTop, l_pList);
        }
    });
}

// The set drops order and duplicates. Tests that depend on either also check Count() or the flag
// list, which has one element per entry.
TPairs Pairs(const TQDResourceNameList& a_list)
{
    TPairs l_pairs;
    for (const TQDNamedItem& r_item : a_list.m_items) {
        l_pairs.emplace(r_item.m_sText.CStr(), r_item.m_nObject);
    }
    return l_pairs;
}

class ExportFixture : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        ASSERT_TRUE(m_install.WriteFile("override/qdscript.nss", kSpecification));
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        // Every message shows the reference it came from ("#67280").
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(70000)));
        // The table's 70000 strings reach past the highest reference the tests expect, 68799.
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        // The global points at a member of this fixture, so it must be cleared before the fixture
        // is destroyed.
        g_pTlkTable = &m_talk;
        ASSERT_TRUE(m_install.MakeDir("out"));
    }
    void TearDown() override
    {
        // The runner set by AnswerWindow captures this fixture, so it must not outlive the test.
        SetImportExportRunner(nullptr);
        g_pTlkTable = nullptr;
        ToolsetFixture::TearDown();
    }
    // The demo-like creature: a work-folder script, a conversation, a game script.
    void WriteElder(uint16_t a_nFaction = 1)
    {
        // The same script serves two events, so each test using this creature also checks that a
        // resource named twice is listed once.
        ASSERT_TRUE(WriteWorkFile("elder.utc", Creature("elder_spawn", "elder_spawn", "elder_talk", a_nFaction)));
        ASSERT_TRUE(WriteWorkFile("elder_spawn.nss", "void main()\n{\n    PrintInteger(1);\n}\n"));
        ASSERT_TRUE(WriteWorkFile("elder_talk.dlg", Conversation()));
    }
    // The window is answered OK with the named replace candidates ticked.
    void AnswerWindow(std::set<QString> a_tick = {}, bool a_bOk = true)
    {
        // The set of ticks is copied into the lambda, which runs later, after the arguments of
        // this call are gone.
        SetImportExportRunner([this, a_tick, a_bOk](TdlgImportExport& r_window) {
            // A count of 0 afterwards proves that a call was refused before the window opened.
            ++m_nWindows;
            m_lastMissing.clear();
            for (int i = 0; i < r_window.lbMissing->count(); ++i) {
                m_lastMissing << r_window.lbMissing->item(i)->text();
            }
            for (int i = 0; i < r_window.lvReplace->count(); ++i) {
                QListWidgetItem* l_pItem = r_window.lvReplace->item(i);
                // Each candidate is set one way or the other, so the result does not depend on
                // what the window ticks by itself.
                l_pItem->setCheckState(a_tick.count(l_pItem->text()) != 0 ? Qt::Checked : Qt::Unchecked);
            }
            (a_bOk ? r_window.bOk : r_window.bCancel)->click();
            // The click lets the window's own handler run first; the returned value then tells the
            // caller how the window was closed.
            return a_bOk;
        });
    }
    static QString Msg(int32_t a_nStrRef) { return QStringLiteral("#%1").arg(a_nStrRef); }
    std::string Out(const std::string& a_sFile) const { return m_install.Path("out/" + a_sFile); }
    // An import uses a temporary alias and a folder inside the work folder. Both have to be gone
    // afterwards, whether the import succeeded, was cancelled or was refused.
    bool ImportAliasGone() const
    {
        return g_pTavBase->m_pAliases->GetAliasPath(CTavString("IMPORT")).IsEmpty() &&
               !m_install.Exists(std::string(kWorkFolder) + "/import");
    }

    qdv::test::ScriptedPrompter m_prompter;
    CTlkTable m_talk;
    int m_nWindows = 0;
    QStringList m_lastMissing;
};

// ---- the checks ----

using ExportDependencies = ExportFixture;

TEST_F(ExportDependencies, ACreatureIntoAnEmptyFolderThenIntoTheSameFolderAgain)
{
    WriteElder();
    const CTavString l_sTarget(Out("elder.utc").c_str());
    TQDResourceNameList l_found;
    TQDMissingList l_missing;
    std::vector<int32_t> l_flags;
    int32_t l_nCount = -1;
    ASSERT_TRUE(GetExportDependencies(CResRef("elder"), kUtc, l_sTarget, nullptr, nullptr, l_nCount, l_flags,
                                      l_missing, l_found));
    // WriteElder wrote only the script source. The compiled file is in the list because the check
    // compiles the script, and the copy further down finds it in the work folder.
    EXPECT_EQ(Pairs(l_found),
              (TPairs{{"elder", kUtc}, {"elder_spawn", kNss}, {"elder_spawn", kNcs}, {"elder_talk", kDlg}}));
    // The flags run parallel to the found list: 1 where the target folder already holds the file,
    // 0 where it does not. The count is the number of ones.
    EXPECT_EQ(l_flags, std::vector<int32_t>(4, 0));
    EXPECT_EQ(l_nCount, 0);
    EXPECT_TRUE(l_missing.empty());

    ASSERT_TRUE(CopyResourcesToFolder(CTavString(m_install.Path("out").c_str()), l_found));
    EXPECT_EQ(m_install.ReadFile("out/elder_spawn.ncs"), ReadWorkFile("elder_spawn.ncs"));
    TQDResourceNameList l_again;
    ASSERT_TRUE(GetExportDependencies(CResRef("elder"), kUtc, l_sTarget, nullptr, nullptr, l_nCount, l_flags,
                                      l_missing, l_again));
    // The first pass copied the four files, so now each target exists and the same check gives
    // four ones.
    EXPECT_EQ(l_flags, std::vector<int32_t>(4, 1));
    EXPECT_EQ(l_nCount, 4);
    // A path without folder is refused before anything is walked.
    TQDResourceNameList l_untouched;
    EXPECT_FALSE(GetExportDependencies(CResRef("elder"), kUtc, CTavString("elder.utc"), nullptr, nullptr, l_nCount,
                                       l_flags, l_missing, l_untouched));
    EXPECT_EQ(l_untouched.Count(), 0);
}

TEST_F(ExportDependencies, AScriptPresentNowhereIsMissingOnceHoweverOftenNamed)
{
    // Two events name the lost script and the conversation is left empty. One missing entry is
    // expected: the repeat is not added again, and an empty name is not a missing resource.
    ASSERT_TRUE(WriteWorkFile("guard.utc", Creature("lost_script", "lost_script", "")));
    TQDResourceNameList l_found;
    TQDMissingList l_missing;
    std::vector<int32_t> l_flags;
    int32_t l_nCount = 0;
    ASSERT_TRUE(GetExportDependencies(CResRef("guard"), kUtc, CTavString(Out("x").c_str()), nullptr, nullptr,
                                      l_nCount, l_flags, l_missing, l_found));
    EXPECT_EQ(Pairs(l_found), (TPairs{{"guard", kUtc}}));
    ASSERT_EQ(l_missing.size(), 1u);
    EXPECT_STREQ(l_missing[0]->MissingName.CStr(), "lost_script");
    // A script is reported missing as source, not as compiled code.
    EXPECT_EQ(l_missing[0]->MissingType, static_cast<uint32_t>(kNss));
}

// An empty file name stands for the case of a path without a folder.
struct RefusedImport {
    const char* m_pName;
    const char* m_pFile;
};

// Without this, the test framework would print a failing parameter as raw bytes.
void PrintTo(const RefusedImport& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class ExportDependenciesRefusedImport : public ExportFixture, public ::testing::WithParamInterface<RefusedImport> {};

TEST_P(ExportDependenciesRefusedImport, AnswersFalseAndLeavesNoImportAlias)
{
    const std::string l_sPath = GetParam().m_pFile[0] == '\0' ? std::string("guard.utc")
                                                              : m_install.Path(std::string("in/") + GetParam().m_pFile);
    if (GetParam().m_pFile[0] != '\0') {
        // The file really exists, so a refusal comes from its name and not from a failed read. The
        // path without a folder needs no file.
        ASSERT_TRUE(m_install.WriteFile(std::string("in/") + GetParam().m_pFile, Creature("", "", "")));
    }
    TQDResourceNameList l_found;
    std::vector<int32_t> l_flags;
    std::vector<CTavString> l_absent;
    int32_t l_nCount = 0;
    EXPECT_FALSE(GetImportDependencies(kUtc, CTavString(l_sPath.c_str()), l_found, l_nCount, l_flags, l_absent));
    // A refused import must not hand back a partly filled list.
    EXPECT_EQ(l_found.Count(), 0);
    EXPECT_TRUE(ImportAliasGone());
}

// The names from the generator become part of the test names, which may hold only letters, digits
// and underscores; hence names without spaces for the cases.
INSTANTIATE_TEST_SUITE_P(Names, ExportDependenciesRefusedImport,
                         ::testing::Values(RefusedImport{"SeventeenCharacters", "abcdefghijklmnopq.utc"},
                                           RefusedImport{"NoFolder", ""}, RefusedImport{"EmptyName", ".utc"},
                                           RefusedImport{"NotAResourceName", "a-b.utc"}),
                         [](const ::testing::TestParamInfo<RefusedImport>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(ExportDependencies, AFolderLackingModuleFilesListsThemAsAbsent)
{
    ASSERT_TRUE(WriteWorkFile("elder_spawn.nss", "void main() {}\n"));
    ASSERT_TRUE(WriteWorkFile("elder_talk.dlg", Conversation()));
    // The import folder holds the creature and its conversation but not its script, which exists
    // only in the module.
    ASSERT_TRUE(m_install.WriteFile("in/elder.utc", Creature("elder_spawn", "", "elder_talk")));
    ASSERT_TRUE(m_install.WriteFile("in/elder_talk.dlg", Conversation()));
    TQDResourceNameList l_found;
    std::vector<int32_t> l_flags;
    std::vector<CTavString> l_absent;
    int32_t l_nCount = 0;
    ASSERT_TRUE(GetImportDependencies(kUtc, CTavString(m_install.Path("in/elder.utc").c_str()), l_found, l_nCount,
                                      l_flags, l_absent));
    ASSERT_EQ(l_found.Count(), 3);
    // Sorted by name: the object itself (new to the module), its script, its conversation.
    EXPECT_EQ(Pairs(l_found), (TPairs{{"elder", kUtc}, {"elder_spawn", kNss}, {"elder_talk", kDlg}}));
    // The 1 belongs to elder_talk, which is in both places and could be replaced. The elder is new
    // to the module, and elder_spawn has no file in the import folder to replace the module's
    // with.
    EXPECT_EQ(l_flags, (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(l_nCount, 1);
    ASSERT_EQ(l_absent.size(), 1u);
    // The script still counts as a dependency in the found list; this list only adds that the
    // folder lacks it. Its names carry the extension.
    EXPECT_STREQ(l_absent[0].CStr(), "elder_spawn.nss");
    EXPECT_TRUE(ImportAliasGone());
}

TEST_F(ExportDependencies, ImportingOneFileBringsItAndWhatItsFolderHolds)
{
    // The module's versions differ from those in the import folder, so the bytes show afterwards
    // which version was kept.
    ASSERT_TRUE(WriteWorkFile("elder_talk.dlg", "old talk"));
    ASSERT_TRUE(WriteWorkFile("elder_spawn.nss", "old spawn"));
    const std::string l_sElder = Creature("elder_spawn", "", "elder_talk");
    ASSERT_TRUE(m_install.WriteFile("in/elder.utc", l_sElder));
    ASSERT_TRUE(m_install.WriteFile("in/elder_talk.dlg", Conversation()));
    ASSERT_TRUE(m_install.WriteFile("in/elder_spawn.nss", "new spawn"));
    // Replace the conversation, keep the module's script.
    AnswerWindow({QStringLiteral("elder_talk.dlg")});
    ASSERT_TRUE(ImportResource("elder", CTavString(m_install.Path("in/elder.utc").c_str()), kUtc));
    // The elder does not exist in the module yet, so it is written without being ticked. The
    // script is a replace candidate left unticked and keeps its old text.
    EXPECT_EQ(ReadWorkFile("elder.utc"), l_sElder);
    EXPECT_EQ(ReadWorkFile("elder_talk.dlg"), Conversation());
    EXPECT_EQ(ReadWorkFile("elder_spawn.nss"), "old spawn");
    // The folder holds each file the creature names, so the window has no missing file to list.
    EXPECT_TRUE(m_lastMissing.isEmpty());
    EXPECT_TRUE(ImportAliasGone());
}

// ---- packages ----

using ExportPackage = ExportFixture;

TEST_F(ExportPackage, ExportInfoRoundTripRaisesTheVersionAndCarriesTheInstalledExpansions)
{
    // The installed expansions are a global. The old value is put back right after the read,
    // before the checks, so later tests see it unchanged.
    const uint16_t l_nInstalled = InstalledExpansions;
    InstalledExpansions = 2;
    TModuleImportExportInfoFile l_info;
    l_info.MinGameVersion = "1.22";
    l_info.ExpansionMask = 1;
    l_info.Top.Add("Elder", kUtc);
    l_info.Dependencies.Add("elder_spawn", kNss);
    l_info.Dependencies.Add("elder_spawn", kNcs);
    l_info.Missing.Add("lost", kNss);
    l_info.SetComments("for the guild\nsecond line");
    ASSERT_TRUE(l_info.Write(m_install.Path(std::string(kWorkFolder) + "/ExportInfo.gff")));
    // Write takes a path and Read takes a resource name, so the work folder is scanned again to
    // make the new file known by name.
    RescanWorkFolder();
    TModuleImportExportInfoFile l_read;
    l_read.Read("ExportInfo");
    InstalledExpansions = l_nInstalled;
    // The lower version 1.22 was raised to 1.69 on the way.
    EXPECT_STREQ(l_read.GetMinGameVersion().CStr(), "1.69");
    // The file's mask 1 and the installed mask 2 are combined: 1 | 2 = 3.
    EXPECT_EQ(l_read.GetExpansionMask(), 3);
    EXPECT_STREQ(l_read.GetComments().CStr(), "for the guild\nsecond line");
    TQDResourceNameList l_top;
    TQDResourceNameList l_dependencies;
    TQDResourceNameList l_missing;
    // GetLists must replace what its targets hold: the stale entry may not appear among the
    // dependencies below.
    l_dependencies.Add("stale", 1);
    l_read.GetLists(&l_top, &l_dependencies, &l_missing);
    EXPECT_EQ(Pairs(l_top), (TPairs{{"elder", kUtc}})) << "names are written in lower case";
    EXPECT_EQ(Pairs(l_dependencies), (TPairs{{"elder_spawn", kNss}, {"elder_spawn", kNcs}}));
    EXPECT_EQ(Pairs(l_missing), (TPairs{{"lost", kNss}}));
    // A newer version is kept and refused.
    l_read.MinGameVersion = "1.70";
    // Raising never lowers: 1.70 is above the game's 1.69, so it stays, and the file is then
    // reported as unsupported.
    l_read.RaiseGameVersion();
    EXPECT_STREQ(l_read.GetMinGameVersion().CStr(), "1.70");
    EXPECT_FALSE(l_read.IsGameVersionSupported());
}

// The sets are the contents expected after one AddLists call with the flag given here; the lists
// that go in are the same for each case.
struct MergeCase {
    const char* m_pName;
    bool m_bAdd;
    TPairs m_top;
    TPairs m_dependencies;
    TPairs m_missing;
};

void PrintTo(const MergeCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class ExportPackageMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(ExportPackageMerge, AddListsFollowsTheMergeRules)
{
    TModuleImportExportInfoFile l_info;
    // The starting lists overlap with the incoming ones on purpose: the elder is in both top
    // lists, elder_spawn in both dependency lists, and the conversation is missing here but
    // arrives as a dependency.
    l_info.Top.Add("elder", kUtc);
    l_info.Dependencies.Add("elder_spawn", kNss);
    l_info.Missing.Add("talk", kDlg);
    l_info.Missing.Add("lost", kNss);
    TQDResourceNameList l_top;
    l_top.Add("elder", kUtc);
    l_top.Add("guard", kUtc);
    TQDResourceNameList l_dependencies;
    l_dependencies.Add("elder_spawn", kNss);
    l_dependencies.Add("talk", kDlg);
    TQDResourceNameList l_missing;
    // Three kinds of missing name come in: one that is already a dependency, one that is already
    // missing, and one that is new. With the add flag set only "gone" is added.
    l_missing.Add("elder_spawn", kNss);
    l_missing.Add("lost", kNss);
    l_missing.Add("gone", kNss);
    l_info.AddLists(l_top, l_dependencies, GetParam().m_bAdd, l_missing);
    std::vector<std::pair<std::string, int32_t>> l_order;
    EXPECT_EQ(Pairs(l_info.Top), GetParam().m_top);
    EXPECT_EQ(Pairs(l_info.Dependencies), GetParam().m_dependencies);
    EXPECT_EQ(Pairs(l_info.Missing), GetParam().m_missing);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ExportPackageMerge,
    ::testing::Values(
        // Replacing: everything appended as it comes (a set shows no duplicates, the counts do below).
        MergeCase{"Replace", false, {{"elder", kUtc}, {"guard", kUtc}}, {{"elder_spawn", kNss}, {"talk", kDlg}},
                  {{"talk", kDlg}, {"lost", kNss}, {"elder_spawn", kNss}, {"gone", kNss}}},
        // Adding: a dependency now exported leaves Missing; a missing name that is a dependency or
        // already missing is not added again.
        MergeCase{"Add", true, {{"elder", kUtc}, {"guard", kUtc}}, {{"elder_spawn", kNss}, {"talk", kDlg}},
                  {{"lost", kNss}, {"gone", kNss}}}),
    [](const ::testing::TestParamInfo<MergeCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST(ExportPackageMergeCounts, AddingNeverDuplicatesAnEntry)
{
    TModuleImportExportInfoFile l_info;
    TQDResourceNameList l_list;
    l_list.Add("elder", kUtc);
    // One entry is passed as top, dependency and missing at once. As it is a dependency by then,
    // it must not become missing, and the second call must change nothing.
    l_info.AddLists(l_list, l_list, true, l_list);
    l_info.AddLists(l_list, l_list, true, l_list);
    EXPECT_EQ(l_info.Top.Count(), 1);
    EXPECT_EQ(l_info.Dependencies.Count(), 1);
    EXPECT_EQ(l_info.Missing.Count(), 0);
    l_info.AddLists(l_list, l_list, false, l_list);
    EXPECT_EQ(l_info.Top.Count(), 2) << "replacing appends";
    // A lookup has to use the exact spelling; the file itself stores names in lower case.
    EXPECT_EQ(TModuleImportExportInfoFile::IndexOf(l_info.Top, "ELDER", kUtc), -1) << "names compare with case";
}

TEST_F(ExportPackage, ChooseArchiveFileAsksAgainUntilTheNameIsAResourceName)
{
    // The first three names are refused: one is empty, one has 17 characters, one holds a hyphen.
    // Each refusal shows a message of its own and asks again, so one call uses up the four
    // answers.
    for (const char* l_pName : {".erf", "abcdefghijklmnopq.erf", "a-b.erf", "ok.erf"}) {
        m_prompter.AnswerFiles({QString::fromStdString(Out(l_pName))});
    }
    qdv::forms::FileRequest l_save;
    // It starts as true so that the false checked below must have been set by the call.
    bool l_bAdd = true;
    EXPECT_STREQ(ChooseArchiveFile(nullptr, &l_save, &l_bAdd, nullptr).CStr(), "ok");
    EXPECT_EQ(m_prompter.Texts(), (QStringList{Msg(67280), Msg(67283), Msg(67286)}));
    EXPECT_EQ(m_prompter.Prompts()[1].sCaption, Msg(58000));
    EXPECT_FALSE(l_bAdd) << "no package of that name exists";
    EXPECT_EQ(l_save.sFileName, QString::fromStdString(Out("ok.erf")));
    // The scripted files are used up, so this dialog is left without a choice and the result is an
    // empty name. The null request shows that the caller need not pass one.
    EXPECT_STREQ(ChooseArchiveFile(nullptr, nullptr, &l_bAdd, nullptr).CStr(), "");
}

// Exports elder into out/pack.erf, answering the package question with a_answer when it comes.
class ExportPackageExisting : public ExportFixture {
protected:
    bool Export(std::vector<qdv::forms::Answer> a_answers, int a_nFileDialogs = 1)
    {
        // Answers are used in the order queued, so each file choice is followed by the answer to
        // the question about the existing package. With no answers given, only the file is chosen,
        // which fits a package that does not exist yet.
        for (int i = 0; i < a_nFileDialogs; ++i) {
            m_prompter.AnswerFiles({QString::fromStdString(Out("pack.erf"))});
            if (i < static_cast<int>(a_answers.size())) {
                m_prompter.Answer(a_answers[static_cast<size_t>(i)]);
            }
        }
        qdv::forms::FileRequest l_save;
        return ExportResource(CResRef("elder"), kUtc, &l_save, nullptr);
    }
    std::set<std::string> Entries(const std::string& a_sPackage) const
    {
        TERFFile l_archive;
        EXPECT_TRUE(l_archive.ReadFromFile(a_sPackage));
        std::set<std::string> l_names;
        for (int i = 0; i < l_archive.GetCount(); ++i) {
            // Name and type are joined, so the script's source and compiled file stay apart as
            // elder_spawn.2009 and elder_spawn.2010.
            l_names.insert(l_archive.GetKey(i)->GetName() + "." + std::to_string(l_archive.GetKey(i)->m_nType));
        }
        return l_names;
    }
    // The old package holds a resource and an ExportInfo that lists it as a top entry, so a test
    // can tell whether both the data and the list survive. A file already at that path is
    // overwritten.
    void WriteOldPackage(const std::string& a_sVersion, uint16_t a_nExpansions)
    {
        qdv::test::ErfWriter l_old("ERF ", "V1.0");
        l_old.Add("old_sword", 2025, BuildGFF("UTI ", [](CResGFF&, CResGFFStructRef*) {}));
        l_old.Add("ExportInfo", kGff, BuildGFF("GFF ", [&](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
                      r_gff.WriteFieldCTavString(a_pTop, CTavString(a_sVersion.c_str()), "Mod_MinGameVer");
                      r_gff.WriteFieldWORD(a_pTop, a_nExpansions, "Expansion_Pack");
                      CResGFFListRef l_list;
                      r_gff.AddList(&l_list, a_pTop, "Top");
                      CResGFFStructRef l_element;
                      // The element must be added to the list before its fields are written, as
                      // this call binds l_element to it.
                      r_gff.AddListElement(&l_element, &l_list, 0);
                      r_gff.WriteFieldCResRef(&l_element, CResRef("old_sword"), "ResRef");
                      r_gff.WriteFieldINT(&l_element, 2025, "ResType");
                  }));
        ASSERT_TRUE(m_install.WriteFile("out/pack.erf", l_old.Build()));
    }
    TModuleImportExportInfoFile PackageInfo()
    {
        TERFFile l_archive;
        EXPECT_TRUE(l_archive.ReadFromFile(Out("pack.erf")));
        TModuleImportExportInfoFile l_info;
        const int l_nIndex = l_archive.IndexOf("ExportInfo", kGff);
        EXPECT_GE(l_nIndex, 0);
        // A failed EXPECT does not stop the function, so the index is tested again before it is
        // used. Without an ExportInfo the caller gets an empty info.
        if (l_nIndex >= 0) {
            CResGFF l_gff;
            const std::vector<uint8_t>& r_data = l_archive.GetResource(l_nIndex)->m_data;
            EXPECT_TRUE(l_gff.LoadFromMemory(r_data.data(), r_data.size()));
            l_info.ReadGFF(l_gff);
        }
        return l_info;
    }
};

TEST_F(ExportPackageExisting, YesKeepsTheOldResourcesNoReplacesThemCancelAsksAgain)
{
    WriteElder();
    AnswerWindow();
    WriteOldPackage("1.69", 0);
    ASSERT_TRUE(Export({qdv::forms::Answer::kYes}));
    // The old sword stays next to the elder, its script as source and compiled code, its
    // conversation and one ExportInfo. The old and new top lists are joined in the same way.
    EXPECT_EQ(Entries(Out("pack.erf")), (std::set<std::string>{"ExportInfo.2037", "elder.2027", "elder_spawn.2009",
                                                               "elder_spawn.2010", "elder_talk.2029",
                                                               "old_sword.2025"}));
    EXPECT_EQ(Pairs(PackageInfo().Top), (TPairs{{"old_sword", 2025}, {"elder", kUtc}}));
    EXPECT_EQ(m_prompter.Texts().last(), Msg(67288)) << "every chosen file went in";
    EXPECT_EQ(m_prompter.Texts().first(), TavToQString(FormatTlkString(2379, CTavString(Out("pack.erf").c_str()))));

    WriteOldPackage("1.69", 0);
    // Cancel leads back to the file dialog, so the file is chosen twice before No is answered.
    ASSERT_TRUE(Export({qdv::forms::Answer::kCancel, qdv::forms::Answer::kNo}, 2));
    EXPECT_EQ(Entries(Out("pack.erf")), (std::set<std::string>{"ExportInfo.2037", "elder.2027", "elder_spawn.2009",
                                                               "elder_spawn.2010", "elder_talk.2029"}));
    EXPECT_EQ(Pairs(PackageInfo().Top), (TPairs{{"elder", kUtc}}));
    // Both answers were used, so the question did come up a second time.
    EXPECT_EQ(m_prompter.PendingAnswers(), 0u);
    EXPECT_FALSE(m_install.Exists(std::string(kWorkFolder) + "/export0")) << "the export folder goes";
    EXPECT_TRUE(g_pTavBase->m_pAliases->GetAliasPath(CTavString("EXPORT")).IsEmpty());

    // Cancel in the window leaves the package as it was.
    WriteOldPackage("1.69", 0);
    const std::string l_sBefore = m_install.ReadFile("out/pack.erf");
    AnswerWindow({}, false);
    // No only decides that the old package will be replaced. The file itself is not touched until
    // the window has been confirmed.
    EXPECT_FALSE(Export({qdv::forms::Answer::kNo}));
    EXPECT_EQ(m_install.ReadFile("out/pack.erf"), l_sBefore);
    EXPECT_FALSE(m_install.Exists(std::string(kWorkFolder) + "/export0"));
}

// Each case holds what the old package demands and the message expected when it cannot be
// extended.
struct RefusedPackage {
    const char* m_pName;
    const char* m_pVersion;
    uint16_t m_nExpansions;
    int32_t m_nMessage;
};

void PrintTo(const RefusedPackage& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class ExportPackageRefused : public ExportPackageExisting, public ::testing::WithParamInterface<RefusedPackage> {};

TEST_P(ExportPackageRefused, AddingStopsBeforeTheWindow)
{
    WriteElder();
    AnswerWindow();
    const uint16_t l_nInstalled = InstalledExpansions;
    // With only expansion bit 1 installed, a package that needs bit 2 cannot be extended. The old
    // value is restored before the first ASSERT, which could leave the test early.
    InstalledExpansions = 1;
    WriteOldPackage(GetParam().m_pVersion, GetParam().m_nExpansions);
    const std::string l_sBefore = m_install.ReadFile("out/pack.erf");
    EXPECT_FALSE(Export({qdv::forms::Answer::kYes}));
    InstalledExpansions = l_nInstalled;
    EXPECT_EQ(m_nWindows, 0);
    // The first message is the question about the existing package, the second the refusal. Only
    // the start of the refusal is compared, as the text may go on after it.
    ASSERT_EQ(m_prompter.Texts().size(), 2);
    EXPECT_TRUE(m_prompter.Texts()[1].startsWith(Msg(GetParam().m_nMessage)));
    EXPECT_EQ(m_install.ReadFile("out/pack.erf"), l_sBefore);
    EXPECT_FALSE(m_install.Exists(std::string(kWorkFolder) + "/export0"));
}

INSTANTIATE_TEST_SUITE_P(Packages, ExportPackageRefused,
                         ::testing::Values(RefusedPackage{"NewerGame", "1.70", 0, 68799},
                                           RefusedPackage{"MissingExpansion", "1.69", 2, 66725}),
                         [](const ::testing::TestParamInfo<RefusedPackage>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(ExportPackageExisting, TheFactionResetCarriesTheParentIntoThePackageOnly)
{
    // Factions 0-4 are the standard ones; 5 is the module's own, a child of 2.
    ASSERT_TRUE(WriteWorkFile("repute.fac", BuildGFF("FAC ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
                                  CResGFFListRef l_list;
                                  r_gff.AddList(&l_list, a_pTop, "FactionList");
                                  for (uint32_t l_nId = 0; l_nId < 6; ++l_nId) {
                                      CResGFFStructRef l_element;
                                      r_gff.AddListElement(&l_element, &l_list, l_nId);
                                      // Factions 0 to 4 get 0xFFFFFFFF, which stands for no
                                      // parent; faction 5 gets parent 2.
                                      r_gff.WriteFieldDWORD(&l_element, l_nId == 5 ? 2 : 0xFFFFFFFF,
                                                            "FactionParentID");
                                      r_gff.WriteFieldCTavString(&l_element, CTavString("f"), "FactionName");
                                      r_gff.WriteFieldWORD(&l_element, 0, "FactionGlobal");
                                  }
                                  r_gff.AddList(&l_list, a_pTop, "RepList");
                              })));
    WriteElder(5);
    // This test sets its own runner because AnswerWindow does not touch the faction box. The box
    // must be ticked before OK is clicked.
    SetImportExportRunner([](TdlgImportExport& r_window) {
        r_window.xbResetFactions->setChecked(true);
        r_window.bOk->click();
        return true;
    });
    // No pack.erf exists yet, so there is no question to answer.
    ASSERT_TRUE(Export({}));
    TERFFile l_archive;
    ASSERT_TRUE(l_archive.ReadFromFile(Out("pack.erf")));
    const int l_nIndex = l_archive.IndexOf("elder", kUtc);
    ASSERT_GE(l_nIndex, 0);
    CResGFF l_gff;
    const std::vector<uint8_t>& r_data = l_archive.GetResource(l_nIndex)->m_data;
    ASSERT_TRUE(l_gff.LoadFromMemory(r_data.data(), r_data.size()));
    CResGFFStructRef l_top;
    l_gff.GetTopLevelStruct(&l_top);
    int32_t l_bFound = 0;
    // The elder went in with faction 5 and comes out with its parent 2. The default of 0 differs
    // from 2, so a field that is absent fails the check as well.
    EXPECT_EQ(l_gff.ReadFieldWORD(&l_top, "FactionID", &l_bFound, 0), 2);
    // The module's own blueprint is loaded again to show that the reset changed the exported copy
    // and not the source.
    TQDCreatureTemplate l_module;
    ASSERT_EQ(l_module.Load("elder", kUtc), 1);
    EXPECT_EQ(l_module.FactionID, 5) << "the module's blueprint keeps its faction";
}

// ---- importing packages ----

class ExportPackageImport : public ExportFixture {
protected:
    bool Import(const std::string& a_sPackage)
    {
        EXPECT_TRUE(m_install.WriteFile("in/pack.erf", a_sPackage));
        return ImportArchive(CTavString(m_install.Path("in/pack.erf").c_str()));
    }
};

TEST_F(ExportPackageImport, WritesUnknownEntriesAndThoseChosenForReplacing)
{
    // Two of the scripts already exist in the module and become replace candidates; the third is
    // unknown there and is written without being ticked.
    ASSERT_TRUE(WriteWorkFile("keep.nss", "old keep"));
    ASSERT_TRUE(WriteWorkFile("swap.nss", "old swap"));
    qdv::test::ErfWriter l_package("ERF ", "V1.0");
    l_package.Add("keep", kNss, "new keep");
    l_package.Add("swap", kNss, "new swap");
    l_package.Add("fresh", kNss, "new fresh");
    // Only the exact spelling "ExportInfo" marks a package's own information. In lower case it is
    // written to the work folder like other resources.
    l_package.Add("exportinfo", kGff, "an ordinary resource");
    AnswerWindow({QStringLiteral("swap.nss")});
    ASSERT_TRUE(Import(l_package.Build()));
    EXPECT_EQ(ReadWorkFile("keep.nss"), "old keep");
    EXPECT_EQ(ReadWorkFile("swap.nss"), "new swap");
    EXPECT_EQ(ReadWorkFile("fresh.nss"), "new fresh");
    EXPECT_EQ(ReadWorkFile("exportinfo.gff"), "an ordinary resource");
    EXPECT_TRUE(ImportAliasGone());
    // A package without ExportInfo is imported without a message.
    EXPECT_TRUE(m_prompter.Texts().isEmpty());

    // Cancel writes nothing.
    qdv::test::ErfWriter l_other("ERF ", "V1.0");
    l_other.Add("other", kNss, "x");
    AnswerWindow({}, false);
    EXPECT_FALSE(Import(l_other.Build()));
    // This entry is new to the module and would have needed no tick, yet cancelling keeps it out
    // too.
    EXPECT_FALSE(WorkFileExists("other.nss"));
}

TEST_F(ExportPackageImport, EntryNamesLeavingTheWorkFolderWriteNothingAndAreNamed)
{
    qdv::test::ErfWriter l_package("ERF ", "V1.0");
    l_package.Add("../x", kNss, "escape");
    l_package.Add("a/b", kNss, "escape");
    l_package.Add("fine", kNss, "kept");
    AnswerWindow();
    // Refused names do not stop the import: the good entry is written and the call succeeds. The
    // refused ones are reported together in one message, one name per line.
    ASSERT_TRUE(Import(l_package.Build()));
    EXPECT_FALSE(m_install.Exists("modules/x.nss"));
    EXPECT_FALSE(m_install.Exists(std::string(kWorkFolder) + "/a"));
    EXPECT_EQ(ReadWorkFile("fine.nss"), "kept");
    ASSERT_EQ(m_prompter.Texts().size(), 1);
    EXPECT_EQ(m_prompter.Texts()[0], QStringLiteral("../x.nss\na/b.nss"));
}

TEST_F(ExportPackageImport, APackageThatDoesNotFitItsFileIsRefusedBeforeTheWindow)
{
    qdv::test::ErfWriter l_package("ERF ", "V1.0");
    l_package.Add("fine", kNss, "kept");
    std::string l_sBytes = l_package.Build();
    // The last two bytes are cut off, so the package promises more data than its file holds. The
    // whole package is refused, not just the damaged entry.
    l_sBytes.resize(l_sBytes.size() - 2);
    AnswerWindow();
    EXPECT_FALSE(Import(l_sBytes));
    EXPECT_EQ(m_nWindows, 0);
    EXPECT_FALSE(WorkFileExists("fine.nss"));
    EXPECT_TRUE(ImportAliasGone());
}

TEST_F(ExportPackageImport, ANewerPackageStopsBeforeTheWindow)
{
    qdv::test::ErfWriter l_package("ERF ", "V1.0");
    l_package.Add("fine", kNss, "kept");
    l_package.Add("ExportInfo", kGff, BuildGFF("GFF ", [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
                      // The ExportInfo holds nothing but the version, so the refusal depends on
                      // that field alone.
                      r_gff.WriteFieldCTavString(a_pTop, CTavString("1.70"), "Mod_MinGameVer");
                  }));
    AnswerWindow();
    EXPECT_FALSE(Import(l_package.Build()));
    EXPECT_EQ(m_nWindows, 0);
    // The refusal is the only message, and the import ends with its alias and folder removed.
    ASSERT_EQ(m_prompter.Texts().size(), 1);
    EXPECT_TRUE(m_prompter.Texts()[0].startsWith(Msg(68799)));
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, Msg(63840));
    EXPECT_FALSE(WorkFileExists("fine.nss"));
    EXPECT_TRUE(ImportAliasGone());
}

TEST_F(ExportPackageImport, TheFileMenusImportAsksForAPackageAndWritesIt)
{
    TfrmFrame l_frame;
    l_frame.CreateForm();
    // The frame only borrows the module, which the fixture still owns. It is set before the
    // commands are enabled, and the pointer is cleared again before the frame is destroyed.
    l_frame.Module = m_pModule.get();
    l_frame.EnableModuleCommands();
    qdv::test::ErfWriter l_package("ERF ", "V1.0");
    l_package.Add("fresh", kNss, "new fresh");
    ASSERT_TRUE(m_install.WriteFile("erf/pack.erf", l_package.Build()));
    m_prompter.AnswerFiles({QString::fromStdString(m_install.Path("erf/pack.erf"))});
    AnswerWindow();
    // A disabled action ignores trigger(), so the window count below also shows that the import
    // command was enabled.
    l_frame.Action("actFileImport")->trigger();
    l_frame.Module = nullptr;
    EXPECT_EQ(m_nWindows, 1);
    EXPECT_EQ(ReadWorkFile("fresh.nss"), "new fresh");
    // The file dialog is the only prompt: a package that imports without trouble shows no message.
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].request.filters, QStringList{QStringLiteral("(*.erf)")});
}

}  // namespace moduleexport_test
