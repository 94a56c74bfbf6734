// The client's text services: the chat word filter and its table, the removal of colour tokens,
// the check of a name's characters and the emote log line.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/qdclientappinternal.h"
#include "platform/walltime.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace {

// A clock that stands still, so the stamp of a log line can be worked out before comparing.
int64_t FixedWallTime()
{
    return 1700000000;
}

// A talk table that holds the texts the filters fetch: the name of nobody (40138) and a few emotes.
std::string FilterTalkTable()
{
    // A text's number is its place in the order of adding. The list therefore has 66858 places,
    // just enough for number 66857, and the places without a text are added as empty ones to keep
    // the numbering right.
    TlkWriter l_tlk;
    std::vector<std::string> l_texts(66858);
    // Has a line break on purpose: the emote test needs a text that would otherwise split a log
    // line.
    l_texts[703] = "waves\nand bows";
    l_texts[1069] = "curtsies";
    l_texts[40138] = "Nameless";
    l_texts[66857] = "bows";
    for (const std::string& r_sText : l_texts) {
        l_tlk.AddText(r_sText);
    }
    return l_tlk.Build();
}

// Shared by the three tables of cases. It works for a case type that has a member called name,
// which must be unique within its table and valid as a GoogleTest name.
template <typename T>
std::string CaseName(const ::testing::TestParamInfo<T>& a_info)
{
    return a_info.param.name;
}

// Runs the text services without starting a client: the internal object is built with a null
// pointer, and a test sets up just what its service reads.
class TextFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pBase = std::make_unique<CTavBase>();
        // The global must be set before a test opens the talk table, whose name "HD0:dialog"
        // starts with an alias that is looked up in the base.
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
    }
    // Kept out of SetUp because the word filter tests fetch no texts. The file has to be written
    // before the table opens it.
    void OpenTalkTable()
    {
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", FilterTalkTable()));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
    }
    void TearDown() override
    {
        // The mode is global, so a case that turned it on must not pass it on to the next test.
        TavSetDoubleByteMode(false);
        // Undone in the reverse order of making: the talk table first, while the base still
        // exists, then the global, and the base last, so that the global does not point at a freed
        // object.
        m_pTalk.reset();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    // Declared first and so destroyed last: the folder is still there while the members below are
    // being freed.
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTlkTable> m_pTalk;
    CQDClientAppInternal m_internal{nullptr};
};

// ---- The word filter ----

struct WordFilterCase {
    const char* name;
    // Put straight into the client's filter, without going through a 2da table.
    std::vector<CQDWordFilterEntry> table;
    std::string text;
    std::string filtered;
    // Tells whether a table word was met, not whether the text changed: "agrobs" and "the Fexling"
    // stay as they are and still give 1, while "hello there" gives 0.
    int result;
};

void PrintTo(const WordFilterCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// Words and exceptions are passed in lower case, the form in which BuildWordFilterFromTable stores
// them, since this helper skips that step. By default there are no exceptions.
CQDWordFilterEntry Entry(const char* a_pWord, const char* a_pReplacement, int32_t a_bWhole,
                         std::vector<CTavString> a_exceptions = {})
{
    return CQDWordFilterEntry{CTavString(a_pWord), CTavString(a_pReplacement), a_bWhole, std::move(a_exceptions)};
}

class WordFilter : public TextFilterTest, public ::testing::WithParamInterface<WordFilterCase> {};

TEST_P(WordFilter, MasksTheTableWords)
{
    const WordFilterCase& l_case = GetParam();
    m_internal.m_aWordFilter = l_case.table;
    // FilterWords changes the string in place, so the text is copied out of the shared case first.
    CTavString l_sText(l_case.text.c_str());
    EXPECT_EQ(m_internal.FilterWords(l_sText), l_case.result);
    EXPECT_EQ(std::string(l_sText.CStr()), l_case.filtered);
}

// With the whole-word flag set, a match counts only when it stands alone, so "grobs" would stay.
const std::vector<CQDWordFilterEntry> kWholeGrob = {Entry("grob", "#!", 1)};
// Without the flag the word may sit inside a longer one, and the whole longer word is replaced:
// "BigFexer" becomes "***", not "Big***er". The words in the last list are left alone.
const std::vector<CQDWordFilterEntry> kContainingFex = {Entry("fex", "***", 0, {"fexling", "zzfexling"})};

// A digit counts as part of a word, so "grob9" stays, but the byte E9 does not, so the word after
// it is masked. Entries run in turn over the result of the earlier ones: "ab" becomes "cd", then
// "ef". After a replacement the search has to go on behind the inserted text; otherwise "zug"
// replaced by "zugzug" would be found again without end.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordFilter,
    ::testing::Values(
        WordFilterCase{"WholeWordBeforePunctuation", kWholeGrob, "a grob.", "a #!.", 1},
        WordFilterCase{"WholeWordAtTheEnds", kWholeGrob, "grob and grob", "#! and #!", 1},
        WordFilterCase{"WholeWordFollowedByADigitStays", kWholeGrob, "grob9 here", "grob9 here", 1},
        WordFilterCase{"WholeWordInsideAWordStays", kWholeGrob, "agrobs", "agrobs", 1},
        WordFilterCase{"LetterCaseKeptOutsideTheMatch", kWholeGrob, "Hello GROB World", "Hello #! World", 1},
        WordFilterCase{"AccentedLetterEndsTheWord", kWholeGrob, "\xE9grob", "\xE9#!", 1},
        WordFilterCase{"ContainingWordReplacedWhole", kContainingFex, "a BigFexer here", "a *** here", 1},
        WordFilterCase{"ExceptionKept", kContainingFex, "the Fexling", "the Fexling", 1},
        // The search goes on from the end of an allowed word, so a match right after it is found.
        WordFilterCase{"MatchAfterAnExceptionStillFiltered", kContainingFex, "zzfexling fex", "zzfexling ***", 1},
        WordFilterCase{"ReplacementHoldingItsWordTerminates", {Entry("zug", "zugzug", 0)}, "zug Zug",
                       "zugzug zugzug", 1},
        WordFilterCase{"WholeReplacementHoldingItsWordTerminates", {Entry("mip", "mip mip", 1)}, "mip!",
                       "mip mip!", 1},
        WordFilterCase{"EntriesInTableOrder", {Entry("ab", "cd", 1), Entry("cd", "ef", 1)}, "ab", "ef", 1},
        WordFilterCase{"NoWordNoChange", kWholeGrob, "hello there", "hello there", 0},
        WordFilterCase{"EmptyTable", {}, "grob", "grob", 0}),
    CaseName<WordFilterCase>);

TEST_F(TextFilterTest, TheTableTakesAllowedWordsFromEveryRow)
{
    // Four rows make three entries, as row 1 has no word of its own. Its exception "BeSmirched"
    // goes to the entry whose word it contains, "smirch" of row 0, while "grobbing" ends up with
    // "grob" of its own row. The mixed case in the table shows that words and exceptions are
    // stored in lower case.
    const std::string l_sTable = "\n\n   Label   Replacement  WholeWords  Exception\n"
                                 "0  Smirch  \"#!\"         0           ****\n"
                                 "1  ****    ****         ****        BeSmirched\n"
                                 "2  grob    \"@@\"         1           grobbing\n"
                                 "3  dud     \"x\"          -1          ****\n";
    C2DA l_table;
    ASSERT_EQ(l_table.Load2DArrayFromText(l_sTable.data(), static_cast<uint32_t>(l_sTable.size())), 1);
    m_internal.BuildWordFilterFromTable(l_table);
    ASSERT_EQ(m_internal.m_aWordFilter.size(), 3u);
    const CQDWordFilterEntry& r_smirch = m_internal.m_aWordFilter[0];
    EXPECT_EQ(r_smirch.m_sWord, "smirch");
    EXPECT_EQ(r_smirch.m_sReplacement, "#!");
    EXPECT_EQ(r_smirch.m_bWholeWords, 0);
    ASSERT_EQ(r_smirch.m_aExceptions.size(), 1u);
    EXPECT_EQ(r_smirch.m_aExceptions[0], "besmirched");
    EXPECT_EQ(m_internal.m_aWordFilter[1].m_bWholeWords, 1);
    EXPECT_EQ(m_internal.m_aWordFilter[1].m_aExceptions.size(), 1u);
    // The -1 in the table is not taken as a yes; the flag comes out as 0.
    EXPECT_EQ(m_internal.m_aWordFilter[2].m_bWholeWords, 0);
    EXPECT_TRUE(m_internal.m_aWordFilter[2].m_aExceptions.empty());

    // Built once: a second table changes nothing.
    m_internal.BuildWordFilterFromTable(l_table);
    // Without the guard against a second build there would be six entries, and the same words
    // would be filtered twice.
    EXPECT_EQ(m_internal.m_aWordFilter.size(), 3u);
}

TEST_F(TextFilterTest, TheShippedTableFilters)
{
    const std::string l_sFile = RulesDataText("swearfilter.2da");
    // Protects the subtraction below: the size is unsigned, so a file shorter than 8 bytes would
    // give a huge length.
    ASSERT_GT(l_sFile.size(), 8u);
    C2DA l_table;
    // Leaves out the file's first 8 bytes, so the parser gets its text from the same point as the
    // handwritten table in the test above.
    ASSERT_EQ(l_table.Load2DArrayFromText(l_sFile.data() + 8, static_cast<uint32_t>(l_sFile.size() - 8)), 1);
    m_internal.BuildWordFilterFromTable(l_table);
    CTavString l_sText("Grob! the fexxling besmirched a fexxer, grobby smirch");
    EXPECT_EQ(m_internal.FilterWords(l_sText), 1);
    // "Grob" is masked and its own exclamation mark stays, which makes two at the end. "fexxling"
    // and "besmirched" are allowed words, "fexxer" is replaced whole, and "grobby" is left as it
    // is.
    EXPECT_EQ(l_sText, "#$@!! the fexxling besmirched a #$@!, grobby #$@!");
}

// ---- Colour tokens ----

struct ColorTokenCase {
    const char* name;
    std::string text;
    std::string stripped;
    int result;
};

void PrintTo(const ColorTokenCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// Needs no fixture: the function under test is static and works on the string alone.
class ColorTokens : public ::testing::TestWithParam<ColorTokenCase> {};

TEST_P(ColorTokens, AreRemoved)
{
    const ColorTokenCase& l_case = GetParam();
    CTavString l_sText(l_case.text.c_str());
    EXPECT_EQ(CQDClientAppInternal::StripColorTokens(l_sText), l_case.result);
    EXPECT_EQ(std::string(l_sText.CStr()), l_case.stripped);
}

// A full opening token is six characters: "<c", three colour bytes and ">". If the ">" is not in
// its place, three characters go: "a<c" with bytes 10 and 20 behind it loses "<c" and the 10, and
// keeps the 20. A token cut off by the end of the text loses what is there. The result is 1 when
// something was removed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorTokens,
    ::testing::Values(ColorTokenCase{"NoTokens", "plain text", "plain text", 0},
                      ColorTokenCase{"OpenAndClose", "<c\xFF\x01\x01>red</c> text", "red text", 1},
                      ColorTokenCase{"NestedTokens", "<c\x01\x01\xFF>a<c\xFF\xFF\xFF>b</c>c</c>", "abc", 1},
                      ColorTokenCase{"CloseAlone", "end</c>", "end", 1},
                      ColorTokenCase{"OpenWithoutItsEndTakesThreeCharacters", "a<c\x10\x20", "a\x20", 1},
                      ColorTokenCase{"OpenCutAtTheEnd", "abc<c", "abc", 1},
                      ColorTokenCase{"CloseWithoutItsEnd", "x</c", "x", 1}),
    CaseName<ColorTokenCase>);

// ---- Name characters ----

struct NameCase {
    const char* name;
    std::string text;
    std::string filtered;
    // Becomes 1 when characters were dropped as not allowed. Shortening a run does not count, and
    // neither does falling back to the name of nobody, so "*!?" gives 0.
    int result;
    // Defaults to false, so a row names it just when it needs the double-byte mode.
    bool doubleByte = false;
};

void PrintTo(const NameCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class NameCharacters : public TextFilterTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameCharacters, AreFiltered)
{
    const NameCase& l_case = GetParam();
    // Needed because an empty result is replaced by text 40138 of the talk table.
    OpenTalkTable();
    // Set before the filter runs, as it decides whether two bytes are taken as one character;
    // TearDown turns it off again.
    TavSetDoubleByteMode(l_case.doubleByte);
    CTavString l_sText(l_case.text.c_str());
    EXPECT_EQ(CQDClientAppInternal::FilterNameCharacters(l_sText), l_case.result);
    EXPECT_EQ(std::string(l_sText.CStr()), l_case.filtered);
}

// Runs are shortened after the removal: "Boo*ob" first becomes "Booob", whose three equal letters
// then shrink to one, giving "Bob". Case matters, so "Aa" is no run. In double-byte mode a
// character repeated three times is kept. Some literals are split in two because a B straight
// after a hexadecimal escape would be read as another digit of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameCharacters,
    ::testing::Values(NameCase{"Unchanged", "Mira O'Dell (2nd) [x]#", "Mira O'Dell (2nd) [x]#", 0},
                      NameCase{"CaseDoesNotMakeARun", "Aaron", "Aaron", 0},
                      NameCase{"RunOfTwoStays", "Hello", "Hello", 0},
                      NameCase{"RunOfThreeBecomesOne", "Heeello", "Hello", 0},
                      NameCase{"RunOfFourBecomesOne", "Hmmmm.", "Hm.", 0},
                      NameCase{"LeadingNonPlainRemoved", "- \xE9" "Bob", "Bob", 1},
                      NameCase{"NonPlainAfterTheFirstLetterStays", "B\xE9-o b", "B\xE9-o b", 0},
                      NameCase{"DisallowedRemoved", "Bo*b!", "Bob", 1},
                      NameCase{"RemovalJoinsARun", "Boo*ob", "Bob", 1},
                      NameCase{"NothingAllowedLeft", "*!?", "Nameless", 0},
                      NameCase{"OnlyLeadingCharacters", "--  ", "Nameless", 0},
                      NameCase{"Empty", "", "Nameless", 0},
                      NameCase{"DoubleByteCharactersKept", "\x88\xA0" "B\x88\xA0\x88\xA0\x88\xA0", "\x88\xA0"
                               "B\x88\xA0\x88\xA0\x88\xA0", 0, true}),
    CaseName<NameCase>);

// ---- Emotes ----

TEST_F(TextFilterTest, EmoteLinesAreStampedAndHoldOneLine)
{
    OpenTalkTable();
    qdv::walltime::SetSource(FixedWallTime);
    // Keeps the first 19 characters. In the layout of the C function ctime these are weekday,
    // month, day and time, without the year and the line break.
    const std::string l_sStamp = qdv::walltime::CTimeText(FixedWallTime()).substr(0, 19);
    // The first number picks the emote, and a second one other than 0 can change it: 29 alone
    // gives "bows", 29 with 34 gives "curtsies". 34 as the first number gives "waves and bows",
    // and 99, which has no text, gives "Unknown".
    m_internal.LogEmote(29, 0);
    m_internal.LogEmote(29, 34);
    m_internal.LogEmote(34, 0);
    m_internal.LogEmote(99, 0);
    // Takes the fixed clock away before the first ASSERT, so a failure below cannot leave it in
    // place for other tests.
    qdv::walltime::SetSource(nullptr);
    const auto& r_lines = m_internal.m_clientLog.GetLines();
    ASSERT_EQ(r_lines.size(), 4u);
    EXPECT_EQ(std::string(r_lines[0].CStr()), "[EMOTE] [" + l_sStamp + "] ** bows **\n");
    EXPECT_EQ(std::string(r_lines[1].CStr()), "[EMOTE] [" + l_sStamp + "] ** curtsies **\n");
    // The line break inside the text has become a space, so an emote takes one line of the log.
    EXPECT_EQ(std::string(r_lines[2].CStr()), "[EMOTE] [" + l_sStamp + "] ** waves and bows **\n");
    EXPECT_EQ(std::string(r_lines[3].CStr()), "[EMOTE] [" + l_sStamp + "] ** Unknown **\n");
}

}  // namespace
}  // namespace qdv::test
