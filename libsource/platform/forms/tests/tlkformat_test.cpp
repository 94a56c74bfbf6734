/*
 * Runs FormatTalkText over a table of formats, both ones it must convert and ones it must leave
 * exactly as written.
 */
#include "platform/tlkformat.h"

#include <gtest/gtest.h>

namespace {

using qdv::forms::FormatTalkText;
using qdv::forms::TlkArg;

TEST(ForgeTlkFormat, ConvertsOnlyWhatMatchesItsArgument)
{
    struct Case {
        const char* pFormat;
        std::vector<TlkArg> args;
        const char* pExpected;
    };
    // Arguments are used up only by conversions that match: in "%n%s" the "%n" stands and "text"
    // goes to "%s". The value 2.25 lies exactly between 2.2 and 2.3, and the tie goes to the even
    // digit.
    const Case l_cases[] = {
        {"%d items", {3}, "3 items"},
        {"%s and %d", {"a", 2}, "a and 2"},
        {"%s", {7}, "%s"},
        {"%n%s", {"text"}, "%ntext"},
        {"100%%", {}, "100%"},
        {"no conversions", {1, "x"}, "no conversions"},
        {"%s left %s", {"one"}, "one left %s"},
        {"[%-4d|%04i|%+d|%5.1f|%.2s|%x|%u]", {7, 42, 3, 2.25, "abc", 255, 9u}, "[7   |0042|+3|  2.2|ab|ff|9]"},
        {"%ld %p %*d %", {1, 2, 3}, "%ld %p %*d %"},
        {"%99999d", {1}, "%99999d"},
        {"%0s|%#d", {"t", 5}, "t|5"},
        {"trailing %", {}, "trailing %"},
    };
    for (const Case& l_case : l_cases) {
        EXPECT_EQ(FormatTalkText(l_case.pFormat, l_case.args), l_case.pExpected) << l_case.pFormat;
    }
}

}  // namespace
