/*
 * Compiles listen patterns, matches lines against them and compares the answers and the captured
 * pieces. Two tables drive most of it: one pairs a pattern and a line with the expected pieces,
 * the other a pattern with the code SetPattern must answer. The single tests cover state that
 * lasts between calls and inputs of extreme size. SetPattern has to come before Match, and the
 * pieces live in the pattern object.
 */
#include "serverobject/qdslistenpattern.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace qdslistenpattern_test {

// Copies the pieces into plain strings, so that gtest can compare and print the whole list at
// once. Piece 0 is the full line.
std::vector<std::string> Captured(const CQDSListenPattern& a_pattern)
{
    std::vector<std::string> l_pieces;
    for (int32_t i = 0; i < a_pattern.m_lstCaptured.num; ++i) {
        l_pieces.emplace_back(a_pattern.m_lstCaptured[i].CStr());
    }
    return l_pieces;
}

struct MatchCase {
    const char* m_pName;
    const char* m_pPattern;
    const char* m_pText;
    int32_t m_nMatch;
    std::vector<std::string> m_captured;  // checked on a match
};

// gtest finds this overload through the argument's namespace, so it must stay beside MatchCase;
// otherwise a failing row may be printed as raw bytes.
void PrintTo(const MatchCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class ListenPatternMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ListenPatternMatch, MatchesAndCaptures)
{
    const MatchCase& c = GetParam();
    CQDSListenPattern l_pattern;
    ASSERT_EQ(l_pattern.SetPattern(CTavString(c.m_pPattern)), 0);
    EXPECT_EQ(l_pattern.Match(CTavString(c.m_pText), 1), c.m_nMatch);
    if (c.m_nMatch == 1) {
        EXPECT_EQ(Captured(l_pattern), c.m_captured);
    } else {
        // Holds because the pattern object is new: a failed match does not clear pieces left by an
        // earlier one.
        EXPECT_TRUE(Captured(l_pattern).empty());
    }
    // A second match starts afresh.
    EXPECT_EQ(l_pattern.Match(CTavString(c.m_pText), 0), c.m_nMatch);
}

// "**" gives a piece even when it takes nothing, while an empty group or alternative gives none.
// "**" tries the shortest text first, so "**hello**" cuts "well hello there" into "well ", "hello"
// and " there". The row names become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, ListenPatternMatch,
    ::testing::Values(
        MatchCase{"TrailingAnyWithText", "hello**", "hello there", 1, {"hello there", "hello", " there"}},
        MatchCase{"TrailingAnyEmpty", "hello**", "hello", 1, {"hello", "hello", ""}},
        MatchCase{"AnyMatchesEmpty", "**", "", 1, {"", ""}},
        MatchCase{"AnyMatchesAll", "**", "What now?", 1, {"What now?", "What now?"}},
        MatchCase{"AfterBarTriedFirst", "(yes|no)**", "no thanks", 1, {"no thanks", "no", " thanks"}},
        MatchCase{"BeforeBarOnBacktrack", "(yes|no)**", "Yes Please", 1, {"Yes Please", "Yes", " Please"}},
        MatchCase{"GroupInTheMiddle", "x(a|b)y", "xby", 1, {"xby", "x", "b", "y"}},
        MatchCase{"ThreeAlternatives", "a|b|c", "b", 1, {"b", "b"}},
        MatchCase{"NoAlternativeFits", "a|b|c", "d", 0, {}},
        MatchCase{"EmptyAlternativeAfterBar", "a|", "", 1, {""}},
        MatchCase{"TwoDigits", "*n*n", "42", 1, {"42", "4", "2"}},
        MatchCase{"OneDigitEndsAtOnce", "*n*n", "4", 0, {}},
        MatchCase{"ClassesInARow", "*a*w*p*n", "b !7", 1, {"b !7", "b", " ", "!", "7"}},
        MatchCase{"UpperCaseIsLowered", "*a", "Q", 1, {"Q", "Q"}},
        MatchCase{"AnyInsideText", "**hello**", "well hello there", 1, {"well hello there", "well ", "hello", " there"}},
        MatchCase{"WholeTextOnly", "cat", "cats", 0, {}},
        MatchCase{"EmptyGroup", "()abc", "ABC", 1, {"ABC", "ABC"}},
        MatchCase{"EmptyPatternMatchesEmpty", "", "", 1, {""}},
        MatchCase{"EmptyPatternRefusesText", "", "x", 0, {}}),
    [](const ::testing::TestParamInfo<MatchCase>& a_info) { return std::string(a_info.param.m_pName); });

struct ErrorCase {
    const char* m_pName;
    const char* m_pPattern;
    int32_t m_nResult;
};

void PrintTo(const ErrorCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class ListenPatternCompile : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ListenPatternCompile, AnswersTheCodeAndKeepsNothing)
{
    const ErrorCase& c = GetParam();
    CQDSListenPattern l_pattern;
    // "**" fits the empty line, so if a failed SetPattern left it in place, the Match below would
    // answer 1.
    ASSERT_EQ(l_pattern.SetPattern(CTavString("**")), 0);
    EXPECT_EQ(l_pattern.SetPattern(CTavString(c.m_pPattern)), c.m_nResult);
    if (c.m_nResult < 0) {
        EXPECT_FALSE(l_pattern.IsCompiled());
        EXPECT_STREQ(l_pattern.m_sPattern.CStr(), "");
        EXPECT_EQ(l_pattern.Match(CTavString(""), 1), 0);
        // Nothing stored: the same text is compiled afresh, not taken as unchanged.
        EXPECT_EQ(l_pattern.SetPattern(CTavString(c.m_pPattern)), c.m_nResult);
    }
}

// A bar needs something before it but not after it: "a|" compiles, "|a" and "x(|a)" do not. "***w"
// reads as "**" and then "*w".
INSTANTIATE_TEST_SUITE_P(
    Table, ListenPatternCompile,
    ::testing::Values(ErrorCase{"BarAtEnd", "a|", 0}, ErrorCase{"BarFirst", "|a", -1002},
                      ErrorCase{"BarFirstInGroup", "x(|a)", -1002}, ErrorCase{"OpenGroup", "(a", -1001},
                      ErrorCase{"CloseWithoutOpen", "a)", -1000}, ErrorCase{"StarAtEnd", "a*", -1003},
                      ErrorCase{"UnknownWildcard", "*x", -1004}, ErrorCase{"LoweredBeforeReading", "*W", 0},
                      ErrorCase{"AllWildcards", "***w*p*a*n*A", 0}),
    [](const ::testing::TestParamInfo<ErrorCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST(ListenPattern, SameTextTwiceIsUnchangedAndCaseFlagKeepsLetters)
{
    CQDSListenPattern l_pattern;
    EXPECT_EQ(l_pattern.SetPattern(CTavString("Hello**")), 0);
    // The new text is lowered before it is compared with the stored one, so this counts as
    // unchanged and answers 1.
    EXPECT_EQ(l_pattern.SetPattern(CTavString("hello**")), 1);
    EXPECT_EQ(l_pattern.SetPattern(CTavString("bye")), 0);

    CQDSListenPattern l_exact;
    // Must be set before SetPattern, which lowers the text unless this flag is on.
    l_exact.m_bCaseSensitive = 1;
    ASSERT_EQ(l_exact.SetPattern(CTavString("Hi*a")), 0);
    // "hix" fails at the capital H, "HiX" at "*a", which refuses a capital letter when case
    // counts.
    EXPECT_EQ(l_exact.Match(CTavString("hix"), 0), 0);
    EXPECT_EQ(l_exact.Match(CTavString("HiX"), 0), 0);
    EXPECT_EQ(l_exact.Match(CTavString("Hix"), 0), 1);
    // Only a pattern kept in its case can ask for letters or digits.
    ASSERT_EQ(l_exact.SetPattern(CTavString("*A*A")), 0);
    EXPECT_EQ(l_exact.Match(CTavString("x7"), 0), 1);
    EXPECT_EQ(l_exact.Match(CTavString("X7"), 0), 0);
}

TEST(ListenPattern, FailedMatchKeepsTheLastCaptures)
{
    CQDSListenPattern l_pattern;
    ASSERT_EQ(l_pattern.SetPattern(CTavString("go **")), 0);
    ASSERT_EQ(l_pattern.Match(CTavString("go north"), 1), 1);
    // Answers 0 and leaves the pieces of "go north" standing, so a caller has to check the answer
    // before reading them.
    EXPECT_EQ(l_pattern.Match(CTavString("stay"), 1), 0);
    EXPECT_EQ(Captured(l_pattern), (std::vector<std::string>{"go north", "go ", "north"}));
    EXPECT_STREQ(l_pattern.GetCapturedText(2).CStr(), "north");
    EXPECT_STREQ(l_pattern.GetCapturedText(3).CStr(), "");
    EXPECT_STREQ(l_pattern.GetCapturedText(-1).CStr(), "");
}

TEST(ListenPattern, HostilePatternsAndLinesEndWithoutAMatch)
{
    // Twenty nested shortest-first wildcards need exponentially many tries before they give up.
    std::string l_sPattern;
    for (int i = 0; i < 20; ++i) {
        l_sPattern += "**a";
    }
    l_sPattern += "b";
    CQDSListenPattern l_pattern;
    ASSERT_EQ(l_pattern.SetPattern(CTavString(l_sPattern.c_str())), 0);
    // The line has no "b", so the pattern can't fit, yet there are over 10^41 ways to place its
    // twenty a's among 1000 letters. Match has to give up long before trying them all.
    EXPECT_EQ(l_pattern.Match(CTavString(std::string(1000, 'a').c_str()), 1), 0);
    // The same pattern still works on a line it fits.
    EXPECT_EQ(l_pattern.Match(CTavString((std::string(20, 'a') + "b").c_str()), 1), 1);

    // Deeply nested groups and alternations compile and match without recursion.
    const std::string l_sNested = std::string(5000, '(') + "a|b" + std::string(5000, ')');
    ASSERT_EQ(l_pattern.SetPattern(CTavString(l_sNested.c_str())), 0);
    EXPECT_EQ(l_pattern.Match(CTavString("a"), 1), 1);

    // A line beyond the cap never matches, even a pattern that takes everything.
    ASSERT_EQ(l_pattern.SetPattern(CTavString("**")), 0);
    // The cap itself is allowed: one letter more is refused, and substr(1) drops that letter
    // again.
    const std::string l_sLong(CQDSListenPattern::kMaxTextLength + 1, 'x');
    EXPECT_EQ(l_pattern.Match(CTavString(l_sLong.c_str()), 1), 0);
    EXPECT_EQ(l_pattern.Match(CTavString(l_sLong.substr(1).c_str()), 1), 1);
}

}  // namespace qdslistenpattern_test
