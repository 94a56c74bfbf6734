// The table-driven tests over fixture tables in the installation's override folder, and the
// program versions over fixture programs with version records.
#include "qdsetup/setuptests.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "testsupport/elfwriter.h"
#include "testsupport/resfixture.h"
#include "testsupport/tlkwriter.h"

namespace {

using qdv::setup::EvaluateTest;
using qdv::setup::GetTestErrorMessage;
using qdv::setup::GetTestMessage;
using qdv::setup::kTestError;
using qdv::setup::kTestFail;
using qdv::setup::kTestPass;
using qdv::setup::kTestWarn;

// Each row is there for one rule. Rows 1 and 2 share a label apart from its case, row 7 has a
// threshold that is no whole number, row 8 has a type that gets no verdict, and row 9 points each
// message at entry 15. The error references 8, 9 and 10 occur once each, so a message shows which
// row it came from.
constexpr const char* kTests =
    "2DA V2.0\n"
    "DEFAULT: 14\n"
    "   label   type     PassVal     WarnVal  FailVal  PassStrRef WarnStrRef FailStrRef ErrorStrRef\n"
    "0  os      csv      Linux       ****     Windows  1          2          3          4\n"
    "1  dup     number   10          5        ****     1          2          3          4\n"
    "2  DUP     number   100         50       ****     5          6          7          8\n"
    "3  vram    NUMBER   128         64       ****     1          2          3          9\n"
    "4  bool    boolean  1           ****     0        1          2          3          4\n"
    "5  gl      version  2.1.0.0     2.0.0.0  ****     1          2          3          4\n"
    "6  vendor  csv      \"AMD,Intel\" ****     Cyrix    1          2          3          4\n"
    "7  badnum  number   12x         64       ****     1          2          3          10\n"
    "8  other   matrix   1           1        1        1          2          3          4\n"
    "9  pct     number   1           0        ****     15         15         15         15\n";

// A test writes its tables with PutTable, calls Publish, and only then asks for results. The talk
// table stays open from SetUp to TearDown, because the messages are looked up in it.
class TableDrivenTests : public qdv::test::ResFixture {
protected:
    void SetUp() override
    {
        ResFixture::SetUp();
        ASSERT_TRUE(m_install.MakeDir("override"));
        // Twenty entries cover the highest reference used, 15. An entry reads as "#" and its
        // number unless a text is given, so an expected "#7" means reference 7.
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(20, {{15, "100%% sure"}})));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
    }
    void TearDown() override
    {
        // The table goes before the base class takes down what it set up. Left to the destructor,
        // it would live until after ResFixture::TearDown.
        m_pTalk.reset();
        ResFixture::TearDown();
    }
    // The override folder's files are listed when it is added: tables first, then Publish.
    void PutTable(const char* a_pName, const std::string& a_sText)
    {
        // A failed ASSERT here ends only this helper; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(m_install.WriteFile(std::string("override/") + a_pName + ".2da", a_sText));
    }
    void Publish() { ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1); }

    std::unique_ptr<CTlkTable> m_pTalk;
};

TEST_F(TableDrivenTests, EvaluatesEachTypeOfRow)
{
    PutTable("qdsetup", kTests);
    Publish();
    struct Case {
        const char* label;
        const char* value;
        int32_t result;
    };
    // Thresholds are lower bounds: with PassVal 128 and WarnVal 64, 128 passes, 100 warns and 32
    // fails. For "dup", 20 would pass row 1 (10) but fails row 2 (50). A csv value matches without
    // regard to case, and part of an entry is enough, so "i" passes through "Intel"; a value in
    // neither list warns. An unreadable version fails, while an unreadable number is an error.
    const Case l_aCases[] = {
        {"OS", "Linux", kTestPass},       {"os", "windows", kTestFail},   {"Os", "BeOS", kTestWarn},
        // The last of two rows with one label counts.
        {"dup", "20", kTestFail},         {"dup", "60", kTestWarn},       {"dup", "100", kTestPass},
        {"vram", "128", kTestPass},       {"vram", "100", kTestWarn},     {"vram", "32", kTestFail},
        {"vram", "-5", kTestFail},
        // A boolean row 1/0 passes or fails, never warns.
        {"bool", "1", kTestPass},         {"bool", " yes ", kTestPass},   {"bool", "0", kTestFail},
        {"bool", "maybe", kTestFail},     {"bool", "", kTestFail},
        {"gl", "2.1.0.0", kTestPass},     {"gl", "3.0.0.0", kTestPass},   {"gl", "2.0.5.0", kTestWarn},
        {"gl", "1.9.0.0", kTestFail},     {"gl", "Unknown", kTestFail},
        {"vendor", "amd", kTestPass},     {"vendor", "INTEL", kTestPass}, {"vendor", "i", kTestPass},
        {"vendor", "cyrix", kTestFail},   {"vendor", "Via", kTestWarn},   {"vendor", "", kTestWarn},
        {"other", "1", kTestWarn},        {"none", "1", kTestWarn},
        // Not whole numbers: the error result, not a conversion error.
        {"badnum", "100", kTestError},    {"vram", "12.5", kTestError},   {"vram", "abc", kTestError},
        {"vram", "", kTestError},         {"vram", "99999999999999999999", kTestError},
    };
    for (const Case& l_case : l_aCases) {
        // EXPECT lets the loop go on after a mismatch, so one run reports each wrong case with its
        // label and value.
        EXPECT_EQ(EvaluateTest(l_case.label, l_case.value), l_case.result) << l_case.label << " " << l_case.value;
    }
}

TEST_F(TableDrivenTests, GivesTheMessageOfEachOutcome)
{
    PutTable("qdsetup", kTests);
    Publish();
    // References 5 to 8 stand in row 2, so messages follow the same rule for repeated labels as
    // the evaluation does.
    EXPECT_EQ(GetTestMessage("dup", kTestFail), "#7");
    EXPECT_EQ(GetTestMessage("dup", kTestWarn), "#6");
    EXPECT_EQ(GetTestMessage("dup", kTestPass), "#5");
    EXPECT_EQ(GetTestMessage("dup", kTestError), "#8");
    // The bare number -1 gets the same text as kTestError.
    EXPECT_EQ(GetTestMessage("dup", -1), "#8");
    // The value 1 is a proper number; it is the row's own PassVal, 12x, that gives the error
    // outcome and so reference 10.
    EXPECT_EQ(GetTestMessage("badnum", EvaluateTest("badnum", "1")), "#10");
    EXPECT_EQ(GetTestErrorMessage("vram"), "#9");
    // A label without a row: no message for an outcome; the error message is the table default's.
    EXPECT_EQ(GetTestMessage("none", kTestWarn), "");
    // 14 comes from the DEFAULT line at the head of the table, which answers for a row that does
    // not exist.
    EXPECT_EQ(GetTestErrorMessage("none"), "#14");
    // The text is a format without arguments.
    EXPECT_EQ(GetTestMessage("pct", kTestPass), "100% sure");
}

TEST_F(TableDrivenTests, AMissingOrShortTableGivesDefaults)
{
    // Nothing is published yet, so there is no table at all: any outcome is a warning, messages
    // are empty and the version list gets no lines.
    EXPECT_EQ(EvaluateTest("OS", "Linux"), kTestWarn);
    EXPECT_EQ(EvaluateTest("RAM", "4096"), kTestWarn);
    EXPECT_EQ(GetTestMessage("OS", kTestPass), "");
    std::vector<std::string> l_list;
    qdv::setup::ReadExeVersions(l_list, m_install.Path("") + "/");
    EXPECT_TRUE(l_list.empty());

    // Columns missing: their cells read as the (empty) default.
    PutTable("qdsetup", "2DA V2.0\n\n   label type\n0  RAM number\n1  OS csv\n");
    Publish();
    // The RAM row is found, but its threshold cells are empty and cannot be read as numbers, hence
    // the error. Empty csv lists merely match nothing, hence the warning for OS below.
    EXPECT_EQ(EvaluateTest("RAM", "4096"), kTestError);
    EXPECT_EQ(EvaluateTest("OS", "Linux"), kTestWarn);
    // Unlike a label without a row, this one has a row; its empty reference reads as 0 and fetches
    // entry 0.
    EXPECT_EQ(GetTestMessage("RAM", kTestPass), "#0");
}

TEST_F(TableDrivenTests, ReadsProgramVersionsFromTheirRecords)
{
    qdv::test::ElfWriter l_program;
    l_program.AddVersionRecord({{"FileVersion", "1.68.0.2"}, {"Private Build", "nightly"}});
    ASSERT_TRUE(m_install.WriteFile("game/qdclient", l_program.Build()));
    // The same program also lies outside the game folder. The empty results for the "outside" and
    // "absolute" rows therefore come from their locations, not from a missing file.
    ASSERT_TRUE(m_install.WriteFile("qdclient", l_program.Build()));
    ASSERT_TRUE(m_install.WriteFile("game/notaprogram", "plain text"));
    // A space ends an unquoted cell, so the key "Private Build" is written with an equals sign and
    // turned back before the lookup. TYPE 1, 2 and 7 are all expected to give the same text for
    // this record.
    PutTable("qdsetup2", std::string("2DA V2.0\n\n"
                                     "   PROGRAM  LOCATION    TYPE BLOCK\n"
                                     "0  client   qdclient    1    FileVersion\n"
                                     "1  client2  qdclient    2    FileVersion\n"
                                     "2  client7  qdclient    7    FileVersion\n"
                                     "3  private  qdclient    1    Private=Build\n"
                                     "4  missing  qdnone      1    FileVersion\n"
                                     "5  text     notaprogram 1    FileVersion\n"
                                     "6  outside  ../qdclient 1    FileVersion\n"
                                     "7  nowhere  ****        1    FileVersion\n"
                                     "8  absolute ") +
                             m_install.Path("qdclient") + " 1 FileVersion\n");
    Publish();
    // The entry already in the list must survive: versions are appended, one line per row, and a
    // row without a usable program still gets its label with nothing after the equals sign.
    std::vector<std::string> l_list = {"kept=1"};
    qdv::setup::ReadExeVersions(l_list, m_install.Path("game") + "/");
    const std::vector<std::string> l_expected = {"kept=1",     "client=1.68.0.2", "client2=1.68.0.2",
                                                 "client7=1.68.0.2", "private=nightly", "missing=",
                                                 "text=",      "outside=",        "nowhere=", "absolute="};
    EXPECT_EQ(l_list, l_expected);
    // Called directly, the function takes the full path that the table row was refused. A key that
    // the record lacks gives an empty text.
    EXPECT_EQ(qdv::setup::GetFileVersionString(m_install.Path("qdclient"), "FileVersion", 4), "1.68.0.2");
    EXPECT_EQ(qdv::setup::GetFileVersionString(m_install.Path("qdclient"), "ProductVersion", 1), "");
}

TEST_F(TableDrivenTests, NamesVideoQualityLevelsAndReplacesCharacters)
{
    // SetUp's table has only 20 entries, too few for the references used here. It is closed before
    // its file is replaced, then opened anew.
    m_pTalk.reset();
    ASSERT_TRUE(m_install.WriteFile(
        "dialog.tlk", qdv::test::BuildNumberedTalkTable(67587, {{67583, "Best"}, {67586, "Fast"}})));
    m_pTalk = std::make_unique<CTlkTable>();
    ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
    // The levels count down from reference 67586: level 0 is 67586 and level 3 is 67583. Numbers
    // outside 0 to 3 give an empty text.
    EXPECT_EQ(qdv::setup::GetVideoQualityText(0), "Fast");
    EXPECT_EQ(qdv::setup::GetVideoQualityText(1), "#67585");
    EXPECT_EQ(qdv::setup::GetVideoQualityText(2), "#67584");
    EXPECT_EQ(qdv::setup::GetVideoQualityText(3), "Best");
    EXPECT_EQ(qdv::setup::GetVideoQualityText(4), "");
    EXPECT_EQ(qdv::setup::GetVideoQualityText(-1), "");
    // Each occurrence is replaced, the one at the very end too.
    EXPECT_EQ(qdv::setup::ReplaceChar("Private=Build=", '=', ' '), "Private Build ");
    EXPECT_TRUE(qdv::setup::HasRequiredServicePack());
}

// The file is read in binary, so its bytes reach the override folder unchanged. A file that cannot
// be opened gives an empty string, and the failure then shows in the test's expectations rather
// than here.
std::string ReadRules(const char* a_pName)
{
    std::ifstream l_in(std::string(QDSETUP_RULES_FOLDER) + "/" + a_pName, std::ios::binary);
    std::ostringstream l_text;
    l_text << l_in.rdbuf();
    return l_text.str();
}

// The installation's own tables judge this kind of machine as they should.
TEST_F(TableDrivenTests, TheRulesTablesJudgeALinuxMachine)
{
    PutTable("qdsetup", ReadRules("qdsetup.2da"));
    PutTable("videoquality", ReadRules("videoquality.2da"));
    PutTable("qdsetup2", ReadRules("qdsetup2.2da"));
    Publish();
    EXPECT_EQ(EvaluateTest("OS", "Linux"), kTestPass);
    EXPECT_EQ(EvaluateTest("OPENGL", "4.5.0.0"), kTestPass);
    EXPECT_EQ(EvaluateTest("OPENGL", "Unknown"), kTestFail);
    EXPECT_EQ(EvaluateTest("CPU", "2400"), kTestPass);
    EXPECT_EQ(EvaluateTest("CPU", "700"), kTestWarn);
    EXPECT_EQ(EvaluateTest("VIDEORAM", "16"), kTestFail);
    // 8193 is what the memory count gives for exactly 8192 MB, since it adds one to the whole
    // megabytes.
    EXPECT_EQ(EvaluateTest("RAM", "8193"), kTestPass);
    EXPECT_EQ(EvaluateTest("GFXRUNTIME", "2.26.5.0"), kTestPass);
    EXPECT_EQ(EvaluateTest("GFXRUNTIME", "2.0.20.0"), kTestFail);
    C2DA l_quality(CResRef("videoquality"));
    ASSERT_EQ(l_quality.Load2DArray(), 1);
    for (const char* l_pColumn : {"INILABEL", "FAST", "LOW", "GOOD", "BEST"}) {
        // A negative index means that the table has no such column.
        EXPECT_GE(l_quality.GetColumnIndex(CTavString(l_pColumn)), 0) << l_pColumn;
    }
    l_quality.Unload2DArray();
    std::vector<std::string> l_list;
    qdv::setup::ReadExeVersions(l_list, m_install.Path("") + "/");
    // This has to be an ASSERT: front() on an empty list is undefined.
    ASSERT_FALSE(l_list.empty());
    // The temporary installation holds no client program, so the first row gives its label without
    // a version.
    EXPECT_EQ(l_list.front(), "qdclient=");
}

}  // namespace
