// The string members that only the game programs use: ordering against plain texts, FindNot,
// Insert and the two filters.
#include "tavbase/tavstring.h"

#include <gtest/gtest.h>

#include <string>

#include "tavbase/tlktable.h"

namespace tavstring_additions_test {

// Switches double-byte mode on for one scope. The table member is built before the constructor
// body sets the flag and outlives the destructor body that clears it, so the flag changes while a
// talk table exists.
class DoubleByteMode {
public:
    DoubleByteMode() { TavSetDoubleByteMode(true); }
    ~DoubleByteMode() { TavSetDoubleByteMode(false); }

private:
    CTlkTable m_table;
};

// Bytes count as 0 to 255. \xE9 is 233 and sorts after z at 122; read as a signed char it would be
// -23 and sort before it.
TEST(TavStringAdditions, LessThanAndGreaterThanATextOrderBytesAsUnsigned)
{
    struct Case {
        const char* left;
        const char* right;
        bool less;
        bool greater;
    };
    const Case l_aCases[] = {
        {"", "a", true, false},     {"a", "", false, true},       {"", "", false, false},
        {"a", "a", false, false},   {"a", "b", true, false},      {"B", "a", true, false},
        {"ab", "abc", true, false}, {"\xE9", "z", false, true},   {"z", "\x80", true, false},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(CTavString(l_case.left) < CTavString(l_case.right), l_case.less) << l_case.left << "|" << l_case.right;
        // The right side is a plain text here, which picks the other overload from the line above.
        EXPECT_EQ(CTavString(l_case.left) > l_case.right, l_case.greater) << l_case.left << "|" << l_case.right;
    }
    // A null text orders as an empty one: a is greater than it, and an empty string is not.
    EXPECT_TRUE(CTavString("a") > static_cast<const char*>(nullptr));
    EXPECT_FALSE(CTavString() > static_cast<const char*>(nullptr));
}

// The answer is a position in the whole text, not relative to the start: aab searched from 1 gives
// 2. A start below 0 or at or past the end gives -1.
TEST(TavStringAdditions, FindNotAnswersTheFirstDifferentByteOrMinusOne)
{
    struct Case {
        const char* text;
        char byte;
        int start;
        int expected;
    };
    // The literal is split after \x81 because a and b are hex digits and would be taken into the
    // escape.
    const Case l_aCases[] = {
        {"  x", ' ', 0, 2}, {"   ", ' ', 0, -1}, {"", ' ', 0, -1},   {"xab", 'a', 0, 0}, {"aab", 'a', 1, 2},
        {"abc", 'a', -1, -1}, {"abc", 'a', 3, -1}, {"abc", 'a', 5, -1}, {"\x81" "ab", '\x81', 0, 1},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(CTavString(l_case.text).FindNot(l_case.byte, l_case.start), l_case.expected)
            << l_case.text << " from " << l_case.start;
    }
}

// With the mode off the same text gives 1, because the a after \x81 is then a byte of its own. A
// lead byte that doesn't match stops the search at once, as \x82 does.
TEST(TavStringAdditions, FindNotStepsOverAMatchingLeadByteWithItsFollowerInDoubleByteMode)
{
    DoubleByteMode l_mode;
    EXPECT_EQ(CTavString("\x81" "ab").FindNot('\x81'), 2);   // the pair \x81 a is one character
    EXPECT_EQ(CTavString("\x82" "ab").FindNot('\x81'), 0);
    EXPECT_EQ(CTavString("\x81").FindNot('\x81'), -1);        // a lead byte at the end stands alone
}

TEST(TavStringAdditions, InsertGoesBeforeThePositionAndNeverAtTheEnd)
{
    struct Case {
        const char* text;
        const char* insert;
        int position;
        const char* expected;
    };
    // Position 3 in xyz equals the length and is refused, so Insert can't append. For the same
    // reason an empty text accepts nothing, even at 0.
    const Case l_aCases[] = {
        {"xyz", "ab", 1, "xabyz"}, {"xyz", "ab", 0, "abxyz"}, {"xyz", "ab", 2, "xyabz"}, {"xyz", "ab", 3, "xyz"},
        {"xyz", "ab", -1, "xyz"},  {"xyz", "", 1, "xyz"},     {"", "ab", 0, ""},
    };
    for (const Case& l_case : l_aCases) {
        CTavString l_sText(l_case.text);
        l_sText.Insert(l_case.insert, l_case.position);
        EXPECT_EQ(l_sText, l_case.expected) << l_case.text << " + " << l_case.insert << " at " << l_case.position;
    }

    CTavString l_sText("a much longer text");
    l_sText = "xyz";  // keeps the roomy buffer, which Insert replaces by an exact one
    // The 18 characters of the first text and the terminator make 19. After the insert the size is
    // 5 + 1 = 6.
    ASSERT_EQ(l_sText.GetBufferLength(), 19u);
    l_sText.Insert("ab", 1);
    EXPECT_EQ(l_sText.GetBufferLength(), 6u);

    CTavString l_sSelf("xyz");
    // The inserted text is the string itself, so it must be read before the buffer is replaced: x,
    // then xyz, then yz.
    l_sSelf.Insert(l_sSelf, 1);
    EXPECT_EQ(l_sSelf, "xxyzyz");
}

TEST(TavStringAdditions, StripDisallowedCharactersKeepsOnlyTheAllowedSet)
{
    struct Case {
        const char* text;
        int lowerCase;
        int address;
        int extra;
        const char* expected;
        int removed;
    };
    // The answer is 1 if something was removed and 0 if not, never a count: the first case loses
    // two characters and answers 1. The lower-case flag also widens the allowed set, to the
    // apostrophe, hyphen, underscore and some accented letters. Bytes above 0x7F are kept or
    // dropped but not lower-cased.
    const Case l_aCases[] = {
        {"Ab c!", 1, 0, 0, "abc", 1},
        {"Abc9", 0, 0, 0, "Abc9", 0},
        {"", 1, 1, 1, "", 0},
        {"AB", 1, 0, 0, "ab", 0},  // lower-casing alone removes nothing
        {"O'Brien-Smith_x", 1, 0, 0, "o'brien-smith_x", 0},
        {"O'Brien-Smith_x", 0, 0, 0, "OBrienSmithx", 1},
        {"jo@mail.com", 0, 1, 0, "jo@mail.com", 0},
        {"jo@mail.com", 0, 0, 0, "jomailcom", 1},
        {"jo@mail.com", 0, 0, 1, "jomail.com", 1},  // the extra set has the full stop, not the at sign
        {"Ren\xC9" "e d'Arc, Jr.", 0, 0, 1, "Ren\xC9" "e d'Arc, Jr.", 0},
        {"a\tb", 0, 0, 1, "ab", 1},
        {"Caf\xE9!", 1, 0, 0, "caf\xE9", 1},
        {"Caf\xE9", 0, 0, 0, "Caf", 1},
        {"\xDF\xC7\xF9\xD1\xC0\xC4\xDC\xD6\xF6", 1, 0, 0, "\xDF\xC7\xF9\xD1\xC0\xC4\xDC\xD6\xF6", 0},
        {"\xA9x\xFF", 1, 1, 1, "x", 1},
    };
    for (const Case& l_case : l_aCases) {
        CTavString l_sText(l_case.text);
        EXPECT_EQ(l_sText.StripDisallowedCharacters(l_case.lowerCase, l_case.address, l_case.extra), l_case.removed)
            << l_case.text;
        EXPECT_EQ(l_sText, l_case.expected) << l_case.text;
    }
}

TEST(TavStringAdditions, StripDisallowedCharactersLeavesDoubleBytePairsUntested)
{
    DoubleByteMode l_mode;
    // Alone the exclamation mark would be dropped, but here it is the second half of a pair and
    // passes with its lead byte.
    CTavString l_sPair("\x81!x");
    EXPECT_EQ(l_sPair.StripDisallowedCharacters(0, 0, 0), 0);
    EXPECT_EQ(l_sPair, "\x81!x");

    CTavString l_sLoneLead("a!\x81");  // no follower: tested, and refused
    EXPECT_EQ(l_sLoneLead.StripDisallowedCharacters(0, 0, 0), 1);
    EXPECT_EQ(l_sLoneLead, "a");
}

TEST(TavStringAdditions, FilterIdentifierKeepsLettersDigitsAndUnderscoreUpTo63)
{
    EXPECT_EQ(CTavString("a-b_c d").FilterIdentifier(), "ab_cd");
    // Letters means ASCII letters, so the accented one goes, and the digit may stay.
    EXPECT_EQ(CTavString("\xE9x9$").FilterIdentifier(), "x9");
    EXPECT_TRUE(CTavString("-+").FilterIdentifier().IsEmpty());
    EXPECT_TRUE(CTavString().FilterIdentifier().IsEmpty());

    const std::string l_sLetters(100, 'q');
    EXPECT_EQ(std::string(CTavString(l_sLetters.c_str()).FilterIdentifier().CStr()), std::string(63, 'q'));
    std::string l_sSpaced;
    for (int i = 0; i < 100; ++i) {
        l_sSpaced += "k ";
    }
    // The limit counts the characters kept, not those read: 63 letters come from the first 125
    // bytes of this text.
    EXPECT_EQ(std::string(CTavString(l_sSpaced.c_str()).FilterIdentifier().CStr()), std::string(63, 'k'));
}

}  // namespace tavstring_additions_test
