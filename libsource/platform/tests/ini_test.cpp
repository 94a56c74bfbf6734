/*
 * Pins down how INI files are read, written, pruned and listed, first through free functions that
 * take a path on each call, then through a Document that gathers changes in memory until Flush.
 * Each test builds its own temporary folder, writes a file with exact bytes and compares returned
 * values or the whole file text, so line ends and blank lines count. The sample in kSettings
 * serves the reading, deleting and listing tests, so a changed line there shifts the expectations
 * of all three. A Document is opened first, then read or changed, and the file shows the changes
 * after a successful Flush.
 */
#include "platform/ini.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os.h"
#include "platform/safewrite.h"
#include "testsupport/tempinstall.h"

namespace {

using qdv::ini::ReadValue;
using qdv::ini::WriteValue;

// Nearly every line stands for one parsing rule. The section "Game Options" occurs twice, in
// different case and with another section between, so lookups must go on past the first block. The
// CRLF ends must not turn up in values.
constexpr const char* kSettings =
    "; game settings\r\n"
    "[Game Options]\r\n"
    "  Max Memory Usage = 512  \r\n"
    "Quoted=\"two words\"\r\n"
    "Single='x'\r\n"
    "Lopsided=\"open\r\n"
    "Inner=a \"b\" c\r\n"
    "Inline=1 ; stays\r\n"
    "Empty=\r\n"
    ";Hidden=1\r\n"
    "  ; Indented=1\r\n"
    "Twice=first\r\n"
    "Twice=second\r\n"
    "no equals sign here\r\n"
    "\r\n"
    "[ Script Options ]\r\n"
    "Enable Logging=1\r\n"
    "[game options]\r\n"
    "Later=3\r\n";

// The table drives lookups against one file; section and key match without regard to case.
TEST(IniReadValue, FollowsThePrivateProfileRules)
{
    qdv::test::TempInstall l_install;
    ASSERT_TRUE(l_install.WriteFile("qdv.ini", kSettings));
    const std::string l_sFile = l_install.Path("qdv.ini");

    // When found is false, value is not compared, since the output string must then keep its
    // earlier text.
    struct Case {
        const char* section;
        const char* key;
        bool found;
        const char* value;
    };
    // One pair of matching quotes is stripped, so "two words" and 'x' lose theirs, while a lone
    // opening quote or quotes inside the text stay. A semicolon starts a comment at the head of a
    // line, even after blanks, but "1 ; stays" is all value. For the repeated key the first line
    // wins, and "Later" is found in the second block of the same section.
    const Case l_aCases[] = {
        {"Game Options", "Max Memory Usage", true, "512"},
        {"GAME OPTIONS", "max memory usage", true, "512"},
        {"Game Options", "Quoted", true, "two words"},
        {"Game Options", "Single", true, "x"},
        {"Game Options", "Lopsided", true, "\"open"},
        {"Game Options", "Inner", true, "a \"b\" c"},
        {"Game Options", "Inline", true, "1 ; stays"},
        {"Game Options", "Empty", true, ""},
        {"Game Options", "Hidden", false, ""},
        {"Game Options", "; Indented", false, ""},
        {"Game Options", "Twice", true, "first"},
        {"Game Options", "Later", true, "3"},
        {"Game Options", "Enable Logging", false, ""},
        {"Script Options", "Enable Logging", true, "1"},
        {"Script Options", "Max Memory Usage", false, ""},
        {"Missing", "Max Memory Usage", false, ""},
    };
    for (const Case& l_case : l_aCases) {
        // A marker that differs from every expected value shows whether a failed lookup wrote to
        // its output.
        std::string l_sValue = "untouched";
        EXPECT_EQ(ReadValue(l_sFile, l_case.section, l_case.key, l_sValue), l_case.found)
            << l_case.section << "/" << l_case.key;
        EXPECT_EQ(l_sValue, l_case.found ? l_case.value : "untouched") << l_case.section << "/" << l_case.key;
    }
}

// Both failures look the same to the caller: a plain false, as for a key that is not there.
TEST(IniReadValue, FailsForAMissingFileOrAFolder)
{
    qdv::test::TempInstall l_install;
    // The name exists here, so a check for mere existence would not be enough to make the read
    // fail.
    ASSERT_TRUE(l_install.MakeDir("folder.ini"));
    std::string l_sValue;
    EXPECT_FALSE(ReadValue(l_install.Path("absent.ini"), "A", "B", l_sValue));
    EXPECT_FALSE(ReadValue(l_install.Path("folder.ini"), "A", "B", l_sValue));
}

TEST(IniWriteValue, ReplacesInPlaceAndKeepsEveryOtherLine)
{
    qdv::test::TempInstall l_install;
    ASSERT_TRUE(l_install.WriteFile("a.ini",
                                    "; keep me\n"
                                    "[One]\n"
                                    "  Key = old ; not a comment\n"
                                    "Other=1\n"
                                    "\n"
                                    "[Two]\n"
                                    "key=untouched\n"));
    // Section and key are given in another case than the file has. The whole old line goes, with
    // its indent and the text after the semicolon, which was part of the value; the new line takes
    // the key as spelled in the call. The like-named key under [Two] must not be touched.
    ASSERT_TRUE(WriteValue(l_install.Path("a.ini"), "one", "KEY", "new"));
    EXPECT_EQ(l_install.ReadFile("a.ini"),
              "; keep me\n"
              "[One]\n"
              "KEY=new\n"
              "Other=1\n"
              "\n"
              "[Two]\n"
              "key=untouched\n");
    // The temporary file was renamed over the original, not left beside it.
    std::vector<qdv::os::DirEntry> l_entries;
    ASSERT_TRUE(qdv::os::ListDirectory(l_install.Root(), l_entries));
    // ListDirectory reports "." and ".." too, so three entries mean that a.ini is alone in the
    // folder.
    EXPECT_EQ(l_entries.size(), 3u);
}

// The sample has a blank line between its sections and no line end after "B=2"; both matter for
// where the new text goes.
TEST(IniWriteValue, AppendsAMissingKeyAtTheEndOfItsSectionAndAMissingSectionAtTheEnd)
{
    qdv::test::TempInstall l_install;
    ASSERT_TRUE(l_install.WriteFile("a.ini",
                                    "[One]\r\n"
                                    "A=1\r\n"
                                    "\r\n"
                                    "[Two]\r\n"
                                    "B=2"));
    const std::string l_sFile = l_install.Path("a.ini");
    // The key lands after "A=1" and ahead of the blank line, so the gap before [Two] survives.
    ASSERT_TRUE(WriteValue(l_sFile, "One", "C", "3"));
    // The unfinished last line must be ended first, or the new text would run on from "B=2". A
    // blank line then sets the new section apart.
    ASSERT_TRUE(WriteValue(l_sFile, "Three", "D", "4"));
    // The file's CRLF line ends are kept for the new lines.
    EXPECT_EQ(l_install.ReadFile("a.ini"),
              "[One]\r\n"
              "A=1\r\n"
              "C=3\r\n"
              "\r\n"
              "[Two]\r\n"
              "B=2\r\n"
              "\r\n"
              "[Three]\r\n"
              "D=4\r\n");
}

// With no earlier text to copy line ends from, plain line feeds are used, and the first section
// gets no blank line before it. The second write must find the section made by the first instead
// of adding another.
TEST(IniWriteValue, CreatesTheFileAndReadsBackWhatItWrote)
{
    qdv::test::TempInstall l_install;
    const std::string l_sFile = l_install.Path("new.ini");
    ASSERT_TRUE(WriteValue(l_sFile, "Script Options", "Enable Profiling", "0"));
    ASSERT_TRUE(WriteValue(l_sFile, "Script Options", "Enable Logging", "0"));
    EXPECT_EQ(l_install.ReadFile("new.ini"), "[Script Options]\nEnable Profiling=0\nEnable Logging=0\n");
    std::string l_sValue;
    EXPECT_TRUE(ReadValue(l_sFile, "script options", "enable logging", l_sValue));
    EXPECT_EQ(l_sValue, "0");
}

TEST(IniWriteValue, ReportsFailureAndLeavesTheFileWhole)
{
    qdv::test::TempInstall l_install;
    ASSERT_TRUE(l_install.WriteFile("plain", "not a folder"));
    ASSERT_TRUE(l_install.WriteFile("a.ini", "[S]\nK=1\n"));
    ASSERT_TRUE(l_install.MakeDir("folder.ini"));

    // The folder of the file cannot exist (its parent is a file): nothing can be written.
    EXPECT_FALSE(WriteValue(l_install.Path("plain/a.ini"), "S", "K", "2"));
    // A folder sits at the target name, so the path is there but cannot be replaced by a file.
    EXPECT_FALSE(WriteValue(l_install.Path("folder.ini"), "S", "K", "2"));
    // Names that would write lines reading back as something else are refused.
    const std::string l_sFile = l_install.Path("a.ini");
    // The line feed would split the entry and start a section [Other].
    EXPECT_FALSE(WriteValue(l_sFile, "S", "K", "2\n[Other]"));
    // Written out, this would give "K=J=2", which reads back as key K with the value "J=2".
    EXPECT_FALSE(WriteValue(l_sFile, "S", "K=J", "2"));
    // The bracket inside the name would close the header early.
    EXPECT_FALSE(WriteValue(l_sFile, "S]x", "K", "2"));
    // Blanks around a key are trimmed on reading, so this one would come back as an empty name.
    EXPECT_FALSE(WriteValue(l_sFile, "S", " ", "2"));
    // Compared once after all the refusals, so a single partial write by one of them would show.
    EXPECT_EQ(l_install.ReadFile("a.ini"), "[S]\nK=1\n");
}

// A section reaches from its header to the next header or the end of the file, and its comments,
// blank lines and lines without an equals sign go with it.
TEST(IniDeleteSection, ErasesTheFirstMatchingSectionAndKeepsEveryOtherLine)
{
    qdv::test::TempInstall l_install;
    ASSERT_TRUE(l_install.WriteFile("qdv.ini", kSettings));
    const std::string l_sFile = l_install.Path("qdv.ini");
    // The name is trimmed and matched without case. The later [game options] block stays, so one
    // call does not clear every block of a repeated name.
    ASSERT_TRUE(qdv::ini::DeleteSection(l_sFile, " GAME options "));
    EXPECT_EQ(l_install.ReadFile("qdv.ini"),
              "; game settings\r\n"
              "[ Script Options ]\r\n"
              "Enable Logging=1\r\n"
              "[game options]\r\n"
              "Later=3\r\n");
    // The last section runs to the end of the file.
    ASSERT_TRUE(qdv::ini::DeleteSection(l_sFile, "game options"));
    EXPECT_EQ(l_install.ReadFile("qdv.ini"), "; game settings\r\n[ Script Options ]\r\nEnable Logging=1\r\n");

    const std::string l_before = l_install.ReadFile("qdv.ini");
    // Nothing to delete counts as success, and the file must stay byte for byte the same.
    EXPECT_TRUE(qdv::ini::DeleteSection(l_sFile, "Absent"));
    EXPECT_EQ(l_install.ReadFile("qdv.ini"), l_before);
    // A missing file is success as well, and must not be created as a side effect.
    EXPECT_TRUE(qdv::ini::DeleteSection(l_install.Path("none.ini"), "MRU"));
    EXPECT_FALSE(l_install.Exists("none.ini"));
    ASSERT_TRUE(l_install.MakeDir("folder.ini"));
    // Being unable to read the target is a failure, unlike finding no section in it.
    EXPECT_FALSE(qdv::ini::DeleteSection(l_install.Path("folder.ini"), "MRU"));
}

TEST(IniListKeys, GivesEveryKeyOfASectionOnceInFileOrder)
{
    qdv::test::TempInstall l_install;
    ASSERT_TRUE(l_install.WriteFile("qdv.ini", kSettings));
    // "Hidden" and "; Indented" are comments and the line without an equals sign has no key, so
    // none of them is listed. "Empty" is, as its value may be blank.
    const std::vector<std::string> l_expected = {"Max Memory Usage", "Quoted", "Single", "Lopsided", "Inner",
                                                 "Inline", "Empty", "Twice", "Later"};
    // Both sections of the name count, as ReadValue reads both; a repeated key is listed once.
    EXPECT_EQ(qdv::ini::ListKeys(l_install.Path("qdv.ini"), " game OPTIONS "), l_expected);
    // An absent section and an absent file both give an empty list, so the caller cannot tell them
    // apart.
    EXPECT_TRUE(qdv::ini::ListKeys(l_install.Path("qdv.ini"), "Absent").empty());
    EXPECT_TRUE(qdv::ini::ListKeys(l_install.Path("none.ini"), "Game Options").empty());
}

}  // namespace

namespace {

TEST(IniDocument, ReadsIntegersTextsAndFlagsByTheProfileRules)
{
    qdv::test::TempInstall l_install;
    // The 3000 letters make the last value longer than Document::kMaxValue, which the final check
    // needs.
    ASSERT_TRUE(l_install.WriteFile("d.ini", std::string("[N]\nDec=-12\nHex=0x1F\nUpper=0XfF\nDollar=$20\nWord=abc\n"
                                                         "Tail=7x\nHuge=4294967296\nAllBits=$FFFFFFFF\nBlank=\n"
                                                         "Long=") +
                                                 std::string(3000, 'a') + "\n"));
    qdv::ini::Document l_ini;
    ASSERT_TRUE(l_ini.Open(l_install.Path("d.ini")));
    // Text that is not wholly a number gives the default of 99, as "7x" does. Decimal 4294967296
    // is one past 32 bits and gives the default too, while $FFFFFFFF fills exactly 32 bits and is
    // taken as a bit pattern, so it reads as -1.
    struct {
        const char* m_pKey;
        int32_t m_nExpected;
    } const l_cases[] = {{"Dec", -12}, {"Hex", 31},   {"Upper", 255},     {"Dollar", 32},  {"Word", 99},
                         {"Tail", 99}, {"Huge", 99}, {"AllBits", -1}, {"Blank", 99}, {"Missing", 99}};
    for (const auto& l_case : l_cases) {
        EXPECT_EQ(l_ini.ReadInteger("N", l_case.m_pKey, 99), l_case.m_nExpected) << l_case.m_pKey;
    }
    // Any doubt about negative numbers is settled here: -12 is not zero, so it counts as true.
    EXPECT_TRUE(l_ini.ReadBool("N", "Dec", false));
    EXPECT_FALSE(l_ini.ReadBool("N", "Missing", false));
    // ReadInteger falls back to its default for this same blank value; ReadString does so just for
    // a missing key.
    EXPECT_EQ(l_ini.ReadString("N", "Blank", "default"), "") << "an empty value stays empty";
    EXPECT_EQ(l_ini.ReadString("n", "missing", "default"), "default");
    // An overlong value is cut to the limit, not refused.
    EXPECT_EQ(l_ini.ReadString("N", "Long", "").size(), qdv::ini::Document::kMaxValue);
}

TEST(IniDocument, ChangesReachTheFileInOneFlushAndAFailedFlushKeepsTheOldFile)
{
    qdv::test::TempInstall l_install;
    ASSERT_TRUE(l_install.WriteFile("d.ini", "[Keep]\nA=1\n\n[Gone]\nB=2\n"));
    const std::string l_sFile = l_install.Path("d.ini");
    qdv::ini::Document l_ini;
    ASSERT_TRUE(l_ini.Open(l_sFile));
    EXPECT_TRUE(l_ini.WriteInteger("Keep", "A", 5));
    EXPECT_TRUE(l_ini.WriteBool("New", "Flag", true));
    l_ini.EraseSection("gone");
    // Refused at the call itself, and the changes already gathered stay valid.
    EXPECT_FALSE(l_ini.WriteString("Keep", "Bad", "two\nlines"));
    EXPECT_EQ(l_install.ReadFile("d.ini"), "[Keep]\nA=1\n\n[Gone]\nB=2\n") << "nothing is written before the flush";
    std::string l_sError;
    {
        // The failure is forced at the rename, the step that would replace the old file, and ends
        // with this block so that the next Flush can succeed.
        qdv::safewrite::ScopedFailure l_failure(qdv::safewrite::FailurePoint::kRename);
        EXPECT_FALSE(l_ini.Flush(&l_sError));
    }
    EXPECT_NE(l_sError.find(l_sFile), std::string::npos) << l_sError;
    EXPECT_EQ(l_install.ReadFile("d.ini"), "[Keep]\nA=1\n\n[Gone]\nB=2\n");
    // No change is repeated before this call, so a failed flush must keep the pending ones.
    EXPECT_TRUE(l_ini.Flush());
    EXPECT_EQ(l_install.ReadFile("d.ini"), "[Keep]\nA=5\n\n[New]\nFlag=1\n");

    // A file that cannot be read is never replaced by what was written since.
    ASSERT_TRUE(l_install.MakeDir("folder.ini"));
    qdv::ini::Document l_folder;
    EXPECT_FALSE(l_folder.Open(l_install.Path("folder.ini")));
    // The change is made so that Flush has something to write; its failure then comes from the
    // failed Open.
    l_folder.WriteInteger("S", "K", 1);
    EXPECT_FALSE(l_folder.Flush());
    // A missing file is created by the flush.
    qdv::ini::Document l_new;
    // A missing file opens as an empty document, in contrast to the folder above, which fails.
    EXPECT_TRUE(l_new.Open(l_install.Path("new.ini")));
    EXPECT_TRUE(l_new.Flush()) << "nothing to write";
    EXPECT_FALSE(l_install.Exists("new.ini"));
    l_new.WriteString("S", "K", "v");
    EXPECT_TRUE(l_new.Flush());
    EXPECT_EQ(l_install.ReadFile("new.ini"), "[S]\nK=v\n");
}

}  // namespace
