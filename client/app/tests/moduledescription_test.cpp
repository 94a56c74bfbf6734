// The module description read from a module archive: the reference short-cut, the language choice,
// the official module fallback and the archives whose string table is broken.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientmoduledescription.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/erfwriter.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace moduledescription_test {

// Builds small module archives as byte strings, writes them into a temporary install and compares
// what GetModuleDescription answers with the expected result, reference and text. Module() lets
// ErfWriter lay out the archive and then sets a header word with PutLe32, which later tests also
// use to bend offsets, counts and sizes. The fixture creates the engine base before a test runs,
// and Describe() gathers the three outputs so that a test can see which ones were left alone.
void PutLe32(std::string& r_bytes, size_t a_nOffset, uint32_t a_nValue)
{
    // The low byte goes first: 0x7FFFFFF0 written at 164 becomes F0 FF FF 7F. The four bytes must
    // already exist, since indexing does not grow the string.
    for (int i = 0; i < 4; ++i) {
        r_bytes[a_nOffset + i] = static_cast<char>((a_nValue >> (8 * i)) & 0xFF);
    }
}

// A module archive with the given description reference and texts (language id, text).
std::string Module(uint32_t a_nStrRef, const std::vector<std::pair<uint32_t, std::string>>& a_texts)
{
    ErfWriter l_writer("MOD ");
    for (const auto& r_text : a_texts) {
        l_writer.AddDescription(r_text.first, r_text.second);
    }
    l_writer.Add("module", 2014, "ifo");
    std::string l_bytes = l_writer.Build();
    // The reference word sits at offset 40 of the finished header, so it is overwritten in place
    // after Build() and no other offset shifts.
    PutLe32(l_bytes, 40, a_nStrRef);
    return l_bytes;
}

class ModuleDescriptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pBase = std::make_unique<CTavBase>();
        // The global is set before the aliases are read and the log is opened, so code that
        // reaches the base through it finds this test's object.
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
    }
    void TearDown() override
    {
        // The log closes while the base still exists, and the global is cleared before the base is
        // destroyed, so it is not left pointing at a dead object.
        m_pBase->m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }
    // Answer, reference and text of the module "MODULES:a_pName" for the language.
    struct Answer {
        int m_nResult;
        int32_t m_nStrRef;
        std::string m_sText;
    };
    Answer Describe(const char* a_pName, int32_t a_nLanguage)
    {
        CTavString l_sName;
        l_sName.Format("MODULES:%s", a_pName);
        Answer l_answer{-7, -7, ""};
        // If this marker comes back, the call wrote no text. An empty string could not show that,
        // because it could also be an answer.
        CTavString l_sText("untouched");
        l_answer.m_nResult = GetModuleDescription(l_sName, a_nLanguage, l_answer.m_nStrRef, l_sText);
        l_answer.m_sText = l_sText.CStr();
        return l_answer;
    }
    std::string Log()
    {
        // Lines still held in the buffer would be missing from the file read below.
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
};

TEST_F(ModuleDescriptionTest, AReferenceIsAnsweredWithoutTheStringTable)
{
    // A string table whose first entry is empty would be refused if it were read.
    ASSERT_TRUE(m_install.WriteFile("modules/ref.mod", Module(12345, {{0, ""}})));
    const Answer l_answer = Describe("ref", 0);
    EXPECT_EQ(l_answer.m_nResult, 1);
    EXPECT_EQ(l_answer.m_nStrRef, 12345);
    EXPECT_EQ(l_answer.m_sText, "untouched");
}

struct LanguageCase {
    const char* name;
    // The order is the order in the archive, which matters when the first text is the fallback.
    // The id is not the language number: language 1 is found under id 2, twice its value.
    std::vector<std::pair<uint32_t, std::string>> texts;
    int32_t language;
    std::string expected;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const LanguageCase& a_case, std::ostream* a_pStream) { *a_pStream << a_case.name; }

class LanguageChoiceTest : public ModuleDescriptionTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageChoiceTest, ChoosesTheTextOfTheLanguage)
{
    // 0xFFFFFFFF means no reference, so the string table is read; in the signed output the same
    // bits are -1.
    ASSERT_TRUE(m_install.WriteFile("modules/texts.mod", Module(0xFFFFFFFFu, GetParam().texts)));
    const Answer l_answer = Describe("texts", GetParam().language);
    EXPECT_EQ(l_answer.m_nResult, 1);
    EXPECT_EQ(l_answer.m_nStrRef, -1);
    EXPECT_EQ(l_answer.m_sText, GetParam().expected);
}

// A language is looked up as twice its number, then as id 0, then as the first entry. Language 4
// looks for id 8, so "Deutsch" under id 4 is no match and id 0 wins; language 1 does not accept id
// 3.
INSTANTIATE_TEST_SUITE_P(
    Texts, LanguageChoiceTest,
    ::testing::Values(LanguageCase{"ExactLanguage", {{0, "English"}, {2, "Francais"}}, 1, "Francais"},
                      LanguageCase{"MissingLanguageTakesIdZero", {{4, "Deutsch"}, {0, "English"}}, 4, "English"},
                      LanguageCase{"NeitherTakesTheFirst", {{4, "Deutsch"}, {6, "Italiano"}}, 1, "Deutsch"},
                      LanguageCase{"TheOnlyTextWhateverItsLanguage", {{6, "Italiano"}}, 0, "Italiano"},
                      LanguageCase{"FeminineIdIsNotTheLanguage", {{3, "Francaise"}, {0, "English"}}, 1, "English"},
                      LanguageCase{"PercentSignsStayText", {{0, "100% done"}}, 0, "100% done"}),
    [](const ::testing::TestParamInfo<LanguageCase>& a_info) { return std::string(a_info.param.name); });

// An archive without texts is still a good one: the result is 1, and only the reference says that
// there is nothing to show.
TEST_F(ModuleDescriptionTest, NoLanguagesMeansNothingToShow)
{
    ASSERT_TRUE(m_install.WriteFile("modules/bare.mod", Module(0, {})));
    const Answer l_answer = Describe("bare", 0);
    EXPECT_EQ(l_answer.m_nResult, 1);
    EXPECT_EQ(l_answer.m_nStrRef, QD_MODULE_DESCRIPTION_NONE);
}

TEST_F(ModuleDescriptionTest, AnOfficialModuleFileIsFoundWhenTheModuleIsNot)
{
    ASSERT_TRUE(m_install.WriteFile("qdm/official.qdm", Module(0, {{0, "Shipped"}})));
    const Answer l_answer = Describe("official", 0);
    EXPECT_EQ(l_answer.m_nResult, 1);
    EXPECT_EQ(l_answer.m_sText, "Shipped");
}

// The result and reference are the same as for a broken archive, so a caller cannot tell the two
// apart by them.
TEST_F(ModuleDescriptionTest, NoArchiveAtAllAnswersZero)
{
    const Answer l_answer = Describe("nowhere", 0);
    EXPECT_EQ(l_answer.m_nResult, 0);
    EXPECT_EQ(l_answer.m_nStrRef, QD_MODULE_DESCRIPTION_NONE);
}

struct BrokenCase {
    const char* name;
    // Changes the bytes of a good archive with two texts, "English" (id 0) and "Francais" (id 2).
    void (*damage)(std::string& r_bytes);
    // False for the two entries of size zero, which are refused without a log line naming the
    // module.
    bool logged;
};

void PrintTo(const BrokenCase& a_case, std::ostream* a_pStream) { *a_pStream << a_case.name; }

class BrokenArchiveTest : public ModuleDescriptionTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenArchiveTest, IsRefusedWithNothingToShow)
{
    // Language 1 asks for the second text, so a damaged second entry must refuse the archive
    // although the first text could serve as a fallback.
    std::string l_bytes = Module(0, {{0, "English"}, {2, "Francais"}});
    GetParam().damage(l_bytes);
    ASSERT_TRUE(m_install.WriteFile("modules/broken.mod", l_bytes));
    const Answer l_answer = Describe("broken", 1);
    EXPECT_EQ(l_answer.m_nResult, 0);
    EXPECT_EQ(l_answer.m_nStrRef, QD_MODULE_DESCRIPTION_NONE);
    EXPECT_EQ(l_answer.m_sText, "untouched");
    // Compared in both directions: a log line that should not be there fails the case just as a
    // missing one does.
    EXPECT_EQ(Log().find("GetModuleDescription: MODULES:broken") != std::string::npos, GetParam().logged);
}

// The first entry starts at 160: id (4), size (4), 7 bytes; the second at 175.
INSTANTIATE_TEST_SUITE_P(
    Archives, BrokenArchiveTest,
    ::testing::Values(BrokenCase{"ZeroSizedEntry", [](std::string& r_b) { PutLe32(r_b, 164, 0); }, false},
                      BrokenCase{"ZeroSizedSecondEntry", [](std::string& r_b) { PutLe32(r_b, 179, 0); }, false},
                      BrokenCase{"HeaderCutShort", [](std::string& r_b) { r_b.resize(100); }, true},
                      BrokenCase{"EntryCutShort", [](std::string& r_b) { r_b.resize(170); }, true},
                      BrokenCase{"EntrySizePastTheEnd", [](std::string& r_b) { PutLe32(r_b, 164, 0x7FFFFFF0u); },
                                 true},
                      BrokenCase{"CountPastTheEnd", [](std::string& r_b) { PutLe32(r_b, 8, 0xFFFFFFFFu); }, true},
                      BrokenCase{"TableOffsetInsideTheHeader", [](std::string& r_b) { PutLe32(r_b, 20, 8); }, true},
                      BrokenCase{"TableOffsetPastTheEnd", [](std::string& r_b) { PutLe32(r_b, 20, 0x10000000u); },
                                 true}),
    [](const ::testing::TestParamInfo<BrokenCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(ModuleDescriptionTest, TheStringTableIsReadAtTheOffsetTheHeaderGives)
{
    // The table moved behind 8 filler bytes: the header's offset finds it.
    std::string l_bytes = Module(0, {{0, "Moved"}});
    l_bytes.insert(160, 8, '\0');
    // The insertion pushes the table from 160 to 168, and only its own offset follows. The other
    // header offsets keep their old values, which reading the description does not need.
    PutLe32(l_bytes, 20, 168);
    ASSERT_TRUE(m_install.WriteFile("modules/moved.mod", l_bytes));
    const Answer l_answer = Describe("moved", 0);
    EXPECT_EQ(l_answer.m_nResult, 1);
    EXPECT_EQ(l_answer.m_sText, "Moved");
}

}  // namespace moduledescription_test
}  // namespace qdv::test
