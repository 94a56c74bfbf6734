/*
 * Tests conversion between the game's code pages, picked by a language number, and UTF-8 or
 * another named character set. The parameterised suite runs sample letters of several languages in
 * both directions, and the single tests cover what has no equivalent. Reading turns bad bytes into
 * U+FFFD, writing to a code page drops what it cannot hold, and ToCharset puts a question mark
 * instead.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

using qdv::codepage::FromCharset;
using qdv::codepage::FromUtf8;
using qdv::codepage::ToCharset;
using qdv::codepage::ToUtf8;

// The bytes are in the language's code page and the text is the same in UTF-8. The name becomes
// the test's suffix, so it must be unique and made of letters and digits.
struct TextCase {
    const char* name;
    int32_t language;
    std::string bytes;
    std::string text;
};

// GoogleTest finds this through the namespace of TextCase, so it has to stay beside it; without it
// a failing case would be printed as raw object bytes.
void PrintTo(const TextCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class CodePageText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CodePageText, ReadsAndWritesTheTalkTablesLetters)
{
    const TextCase& r_case = GetParam();
    EXPECT_EQ(ToUtf8(r_case.bytes, r_case.language), r_case.text);
    EXPECT_EQ(FromUtf8(r_case.text, r_case.language), r_case.bytes);
}

// The byte E8 is è under language 0 and č under 5, which shows that the number really picks the
// table. The second byte of 本 is 7B, an ASCII brace, so a reader that took each byte below 80 as
// ASCII would break it.
INSTANTIATE_TEST_SUITE_P(
    Languages, CodePageText,
    ::testing::Values(TextCase{"WesternPunctuationAndAccents", 0, "\x80\x85\x92\xE8", "€…’è"},
                      TextCase{"GermanTableIsWesternToo", 2, "Gr\xFC\xDF", "Grüß"},
                      TextCase{"EastEuropean", 5, "\xE8\xA5", "čĄ"},
                      TextCase{"Korean", 128, "\xC7\xD1\xB1\xDB", "한글"},
                      TextCase{"TraditionalChinese", 129, "\xA4\xA4\xA4\xE5", "中文"},
                      TextCase{"TraditionalChineseSecondId", 130, "\xA4\xA4\xA4\xE5", "中文"},
                      TextCase{"Japanese", 131, "\x93\xFA\x96\x7B", "日本"},
                      TextCase{"AsciiStaysAscii", 131, "Keep 5", "Keep 5"}),
    [](const ::testing::TestParamInfo<TextCase>& a_info) { return std::string(a_info.param.name); });

TEST(CodePage, EveryDefinedWesternByteRoundTrips)
{
    // The five bytes the Western code page leaves undefined.
    const std::string kUndefined = "\x81\x8D\x8F\x90\x9D";
    for (int l_nByte = 1; l_nByte < 256; ++l_nByte) {
        const std::string l_sByte(1, static_cast<char>(l_nByte));
        const std::string l_sText = ToUtf8(l_sByte, 0);
        if (kUndefined.find(l_sByte) != std::string::npos) {
            // EF BF BD is U+FFFD, the replacement character, in UTF-8.
            EXPECT_EQ(l_sText, "\xEF\xBF\xBD") << l_nByte;
            continue;
        }
        EXPECT_NE(l_sText, "\xEF\xBF\xBD") << l_nByte;
        EXPECT_EQ(FromUtf8(l_sText, 0), l_sByte) << l_nByte;
    }
}

TEST(CodePage, InvalidSequencesBecomeReplacementCharactersAndTheRestIsRead)
{
    struct Case {
        const char* name;
        int32_t language;
        std::string bytes;
        std::string text;
    };
    // A lead byte without a valid second byte costs one replacement character and nothing more: in
    // "\x93 x" the blank after it is still read. The strings with explicit lengths keep a zero
    // byte, or the exact cut, from depending on the literal's end.
    const Case l_cases[] = {
        {"lone lead byte at the end", 131, "Ab\x93", "Ab\xEF\xBF\xBD"},
        {"lead byte before a blank", 131, "\x93 x", "\xEF\xBF\xBD x"},
        {"double-byte character cut at a field's end", 128, std::string("\xC7\xD1\xC7", 3), "한\xEF\xBF\xBD"},
        {"undefined western byte", 0, "a\x81z", "a\xEF\xBF\xBDz"},
        {"a zero byte is text", 0, std::string("a\0b", 3), std::string("a\0b", 3)},
        {"empty", 128, "", ""},
    };
    for (const Case& l_case : l_cases) {
        EXPECT_EQ(ToUtf8(l_case.bytes, l_case.language), l_case.text) << l_case.name;
    }
}

TEST(CodePage, WritingDropsWhatTheCodePageCannotHoldAndCutsOnlyBetweenCharacters)
{
    // The literal is split because "\x80b" would be read as one longer hex escape.
    EXPECT_EQ(FromUtf8("a€中b", 0), "a\x80" "b");
    EXPECT_EQ(FromUtf8("Zoë", 128), "Zo");
    // Bytes that are not UTF-8 (a stray continuation byte, a cut sequence) go too.
    EXPECT_EQ(FromUtf8("x\x80y\xE2\x82", 0), "xy");
    // The third argument limits the result in bytes. Both letters take 2 bytes each, so a limit of
    // 3 fits one whole letter and leaves the third byte unused, while 4 fits both.
    EXPECT_EQ(FromUtf8("한글", 128, 3), "\xC7\xD1");
    EXPECT_EQ(FromUtf8("한글", 128, 4), "\xC7\xD1\xB1\xDB");
    EXPECT_EQ(FromUtf8("ab", 0, 0), "");
}

TEST(CodePage, OtherCharacterSetsMarkWhatTheyCannotShow)
{
    EXPECT_EQ(ToCharset("Zo\xEB", 0, "UTF-8"), "Zoë");
    EXPECT_EQ(ToCharset("Zo\xEB", 0, "ISO-8859-1"), "Zo\xEB");
    // ANSI_X3.4-1968 is the C library's name for plain ASCII, so both ë and € are marked here.
    EXPECT_EQ(ToCharset("Zo\xEB \x80", 0, "ANSI_X3.4-1968"), "Zo? ?");
    // An unknown character set still gives a result, with one mark for the double-byte letter
    // rather than one per byte.
    EXPECT_EQ(ToCharset("\xC7\xD1", 128, "no such character set"), "?");
    EXPECT_EQ(FromCharset("say €5 中", "UTF-8", 0), "say \x80" "5 ");
    EXPECT_EQ(FromCharset("Zo\xEB", "ISO-8859-1", 0), "Zo\xEB");
    // Coming from a character set, a byte that is invalid in it is dropped, not marked.
    EXPECT_EQ(FromCharset("Zo\xEB", "ANSI_X3.4-1968", 0), "Zo");
}

TEST(CodePage, TerminalCharsetComesFromTheEnvironmentsLocale)
{
    const char* l_pPrevious = std::getenv("LC_ALL");
    // Copied before setenv runs, since that call may invalidate the pointer from getenv.
    const std::string l_sPrevious = l_pPrevious != nullptr ? l_pPrevious : "";
    ::setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(qdv::codepage::TerminalCharset(), "UTF-8");
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(qdv::codepage::TerminalCharset(), "ANSI_X3.4-1968");
    // Puts the environment back for later tests; a variable that was not set is removed again
    // rather than left empty. The checks above are EXPECTs, so a failure still reaches this.
    if (l_pPrevious != nullptr) {
        ::setenv("LC_ALL", l_sPrevious.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
}

}  // namespace
