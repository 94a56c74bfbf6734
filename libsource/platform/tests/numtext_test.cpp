/*
 * Checks that number parsing gives 32-bit results on every platform and does not depend on the
 * process locale. Tables compare both the value and the count of characters used, taken from the
 * end pointer. The last test switches the global numeric locale, so it saves the old one first and
 * puts it back at the end.
 */
#include "platform/numtext.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

namespace {

using qdv::num::ParseDouble;
using qdv::num::ParseLong32;
using qdv::num::ParseLong32Auto;

// One text is parsed twice: as decimal, and with the base chosen from its prefix.
struct LongCase {
    const char* text;
    int32_t decimal;
    int decimalUsed;  // characters taken by the decimal parse
    int32_t automatic;
};

TEST(NumText, ParsesLongsAsA32BitLongWould)
{
    // Values out of range stop at the nearest limit, so 0xFFFFFFFF gives INT32_MAX and not -1. The
    // decimal parse takes just the "0" of "0x1F", one character. "017" is 17 in decimal but octal
    // 15 by prefix, and "09" gives 0 there because 9 is no octal digit.
    const LongCase l_aCases[] = {
        {"42", 42, 2, 42},
        {" \t42abc", 42, 4, 42},
        {"+7", 7, 2, 7},
        {"-15", -15, 3, -15},
        {"2147483647", 2147483647, 10, 2147483647},
        {"2147483648", INT32_MAX, 10, INT32_MAX},
        {"99999999999999999999", INT32_MAX, 20, INT32_MAX},
        {"-2147483648", INT32_MIN, 11, INT32_MIN},
        {"-2147483649", INT32_MIN, 11, INT32_MIN},
        {"0x1F", 0, 1, 31},
        {"0XfF", 0, 1, 255},
        {"0xFFFFFFFF", 0, 1, INT32_MAX},
        {"-0x80000000", 0, 2, INT32_MIN},
        {"017", 17, 3, 15},
        {"09", 9, 2, 0},
        {"0x", 0, 1, 0},
        {"abc", 0, 0, 0},
        {"-", 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const LongCase& l_case : l_aCases) {
        const char* l_pEnd = nullptr;
        EXPECT_EQ(ParseLong32(l_case.text, &l_pEnd), l_case.decimal) << l_case.text;
        // When no digits are found the end pointer goes back to the very start, even past a sign
        // or blanks, so the count is 0.
        EXPECT_EQ(l_pEnd - l_case.text, l_case.decimalUsed) << l_case.text;
        EXPECT_EQ(ParseLong32Auto(l_case.text), l_case.automatic) << l_case.text;
    }
    // Starting from a non-null pointer proves that the call itself stores null.
    const char* l_pEnd = "set";
    EXPECT_EQ(ParseLong32(nullptr, &l_pEnd), 0);
    EXPECT_EQ(l_pEnd, nullptr);
    EXPECT_EQ(ParseLong32Auto(nullptr), 0);
}

TEST(NumText, ParsesDoublesWithStrtodRules)
{
    struct Case {
        const char* text;
        double value;
        int used;
    };
    // "1,5" stops at the comma after one character, whatever the locale says.
    const Case l_aCases[] = {
        {"1.5", 1.5, 3}, {"  -2.25e2x", -225.0, 9}, {"1,5", 1.0, 1}, {".5", 0.5, 2}, {"abc", 0.0, 0}, {"", 0.0, 0},
    };
    for (const Case& l_case : l_aCases) {
        const char* l_pEnd = nullptr;
        EXPECT_EQ(ParseDouble(l_case.text, &l_pEnd), l_case.value) << l_case.text;
        EXPECT_EQ(l_pEnd - l_case.text, l_case.used) << l_case.text;
    }
    EXPECT_TRUE(std::isinf(ParseDouble("inf")));
    EXPECT_TRUE(std::isnan(ParseDouble("nan")));
    EXPECT_EQ(ParseDouble(nullptr), 0.0);
}

// A decimal-comma locale set for the process must change neither parsing nor formatting inside
// a CLocaleScope.
TEST(NumText, IgnoresADecimalCommaLocale)
{
    const char* l_pNames[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "fr_FR"};
    const char* l_pPrevious = std::setlocale(LC_NUMERIC, nullptr);
    // A copy is needed because later setlocale calls may overwrite the returned text.
    std::string l_sPrevious = l_pPrevious ? l_pPrevious : "C";
    bool l_bSet = false;
    // Locale names differ between systems, so the first one installed is used.
    for (const char* l_pName : l_pNames) {
        if (std::setlocale(LC_NUMERIC, l_pName)) {
            l_bSet = true;
            break;
        }
    }
    if (!l_bSet) {
        GTEST_SKIP() << "no decimal-comma locale installed";
    }
    ASSERT_EQ(std::strtod("1,5", nullptr), 1.5);  // the locale is really in effect

    EXPECT_EQ(ParseDouble("1.5"), 1.5);
    char l_aText[32];
    {
        qdv::num::CLocaleScope l_scope;
        std::snprintf(l_aText, sizeof(l_aText), "%.2f", 2.5);
    }
    EXPECT_STREQ(l_aText, "2.50");
    std::snprintf(l_aText, sizeof(l_aText), "%.1f", 2.5);
    EXPECT_STREQ(l_aText, "2,5");  // the scope ended: the process locale is back

    std::setlocale(LC_NUMERIC, l_sPrevious.c_str());
}

}  // namespace
