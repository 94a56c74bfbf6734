/*
 * Pins down the string class: when it has a buffer, how large that is, and what comes back from
 * comparing, searching, cutting, formatting and number reading. A string is either null, with no
 * buffer, or owns one whose size is reported with the terminator included; the tests watch that
 * size and the text pointer to see reuse and reallocation. Two pieces of state lie outside the
 * strings: a shared scratch buffer for Format, which grows and stays grown, and the double-byte
 * mode, which needs a talk table and a flag. Tests that touch the mode must leave it off for the
 * ones that follow.
 */
#include "tavbase/tavstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <string>

#include "tavbase/tlktable.h"

namespace tavstring_test {

// Turns double-byte mode on for the life of the object (a talk table must exist for it).
class DoubleByteMode {
public:
    // The table member is complete before this body runs. The order matters, because creating a
    // talk table clears the flag.
    DoubleByteMode() { TavSetDoubleByteMode(true); }
    // Runs before the table member is destroyed, so the flag is cleared while the table is still
    // there.
    ~DoubleByteMode() { TavSetDoubleByteMode(false); }

private:
    CTlkTable m_table;
};


TEST(TavString, EmptyAndNullTextsKeepNoBufferAndStillGiveAUsableText)
{
    const CTavString l_sDefault;
    const CTavString l_sFromEmpty("");
    const CTavString l_sFromNull(static_cast<const char*>(nullptr));
    // Three ways to get a null string, expected to be alike. CStr must give a readable empty text
    // even without a buffer, so callers need no test for null.
    for (const CTavString* l_pString : {&l_sDefault, &l_sFromEmpty, &l_sFromNull}) {
        EXPECT_TRUE(l_pString->IsNull());
        EXPECT_EQ(l_pString->GetBufferLength(), 0u);
        ASSERT_NE(l_pString->CStr(), nullptr);
        EXPECT_STREQ(l_pString->CStr(), "");
        EXPECT_EQ(l_pString->GetLength(), 0);
        EXPECT_TRUE(l_pString->IsEmpty());
    }
    EXPECT_TRUE(l_sDefault == l_sFromEmpty);
    EXPECT_FALSE(l_sDefault > l_sFromEmpty);
    EXPECT_TRUE(l_sDefault >= l_sFromEmpty);
    EXPECT_TRUE(l_sDefault == static_cast<const char*>(nullptr));
    EXPECT_TRUE(CTavString(l_sFromEmpty).IsNull());
}

TEST(TavString, CountedConstructorCopiesAsStrncpyIntoACountSizedBuffer)
{
    // A count of zero or less gives a null string, whatever the source holds.
    EXPECT_TRUE(CTavString("xyz", 0).IsNull());
    EXPECT_TRUE(CTavString("xyz", -3).IsNull());

    const CTavString l_sShortSource("xyz", 5);
    EXPECT_EQ(l_sShortSource, "xyz");
    // The size follows the count and not the text: 5 + 1 = 6, although three characters are
    // stored.
    EXPECT_EQ(l_sShortSource.GetBufferLength(), 6u);

    const CTavString l_sCut("abcdef", 3);
    EXPECT_EQ(l_sCut, "abc");
    EXPECT_EQ(l_sCut.GetBufferLength(), 4u);

    // A source without a terminator inside the count is read no further than the count.
    const char l_aRaw[3] = {'p', 'q', 'r'};
    EXPECT_EQ(CTavString(l_aRaw, 3), "pqr");
}

TEST(TavString, IntegerConstructorWritesDecimalText)
{
    EXPECT_EQ(CTavString(0), "0");
    EXPECT_EQ(CTavString(-42), "-42");
    // The lowest int has no positive counterpart, so code that negates first and then writes
    // digits would overflow here.
    EXPECT_EQ(CTavString(INT_MIN), "-2147483648");
}

TEST(TavString, AssignmentReusesABufferThatIsLargeEnoughAndAllocatesExactlyOtherwise)
{
    CTavString l_sText("hello world");
    const char* l_pBuffer = l_sText.CStr();
    l_sText = "hi";
    // The pointer is compared, not just the size, to prove that the shorter text went into the
    // same memory. The size stays 12, from the 11 characters of the first text and the terminator.
    EXPECT_EQ(l_sText.CStr(), l_pBuffer);
    EXPECT_EQ(l_sText.GetBufferLength(), 12u);
    EXPECT_EQ(l_sText, "hi");

    l_sText = CTavString("a text longer than before");
    // 25 characters don't fit in 12 bytes, so a new buffer of exactly 26 is made, with no spare
    // room.
    EXPECT_EQ(l_sText.GetBufferLength(), 26u);
    EXPECT_EQ(l_sText, "a text longer than before");

    // A tail of its own text is copied safely into the same buffer.
    l_sText = l_sText.CStr() + 2;
    EXPECT_EQ(l_sText, "text longer than before");

    const CTavString& l_sSame = l_sText;
    l_sText = l_sSame;
    EXPECT_EQ(l_sText, "text longer than before");

    // Assigning an empty or null text gives the buffer up, and the string is null again. Format
    // differs: an empty result there leaves a one-byte buffer.
    l_sText = "";
    EXPECT_TRUE(l_sText.IsNull());
    l_sText = "x";
    l_sText = static_cast<const char*>(nullptr);
    EXPECT_TRUE(l_sText.IsNull());
    l_sText = "x";
    l_sText = CTavString();
    EXPECT_TRUE(l_sText.IsNull());
}

TEST(TavString, MovingLeavesTheSourceNull)
{
    CTavString l_sSource("moved");
    CTavString l_sTarget(std::move(l_sSource));
    EXPECT_EQ(l_sTarget, "moved");
    // The text and the size both leave the source, which ends as an ordinary null string.
    EXPECT_TRUE(l_sSource.IsNull());
    EXPECT_EQ(l_sSource.GetBufferLength(), 0u);

    CTavString l_sOther("old");
    l_sOther = std::move(l_sTarget);
    EXPECT_EQ(l_sOther, "moved");
    EXPECT_TRUE(l_sTarget.IsNull());
}

// Texts on both sides of the size that is kept inside the string (15 characters and the
// terminator): every way of copying or moving keeps the text, its length and the buffer rules, and
// a copy never shares bytes with its source.
TEST(TavString, CopiesAndMovesKeepTheTextOnBothSidesOfTheInlineSize)
{
    // A text of 15 characters with its terminator fills the 16 inline bytes, and 16 is the first
    // length that needs the heap. 1 and 40 lie well to either side.
    for (const int l_nLength : {1, 14, 15, 16, 17, 40}) {
        // The capital comes last, so lower-casing the copy changes the final byte. A copy that
        // shared bytes, or lost its end, would show it.
        const std::string l_sExpected = std::string(static_cast<size_t>(l_nLength - 1), 'a') + "Z";
        SCOPED_TRACE(l_nLength);
        const CTavString l_sSource(l_sExpected.c_str());
        ASSERT_EQ(l_sSource.GetLength(), l_nLength);
        EXPECT_EQ(l_sSource.GetBufferLength(), static_cast<uint32_t>(l_nLength + 1));

        CTavString l_sCopy(l_sSource);
        l_sCopy.StripDisallowedCharacters(1, 0, 0);  // lower-cases the copy in place
        EXPECT_STREQ(l_sSource.CStr(), l_sExpected.c_str());
        EXPECT_EQ(l_sCopy.GetLength(), l_nLength);
        EXPECT_EQ(l_sCopy.CStr()[l_nLength - 1], 'z');

        CTavString l_sMoved(std::move(l_sCopy));
        EXPECT_TRUE(l_sCopy.IsNull());
        EXPECT_EQ(l_sMoved.GetLength(), l_nLength);
        EXPECT_EQ(l_sMoved.GetBufferLength(), static_cast<uint32_t>(l_nLength + 1));
        EXPECT_TRUE(l_sMoved.CompareNoCase(l_sSource));

        // The three old contents put the target in each starting state: null, inline and on the
        // heap.
        for (const char* l_pOld : {"", "x", "a text well past the inline size"}) {
            CTavString l_sAssigned(l_pOld);
            l_sAssigned = l_sSource;
            EXPECT_EQ(l_sAssigned, l_sSource);
            EXPECT_EQ(l_sAssigned.GetLength(), l_nLength);
            CTavString l_sMoveAssigned(l_pOld);
            CTavString l_sTemporary(l_sSource);
            l_sMoveAssigned = std::move(l_sTemporary);
            EXPECT_EQ(l_sMoveAssigned, l_sSource);
            EXPECT_TRUE(l_sTemporary.IsNull());
        }

        // A string assigned a part of itself reads it before it is overwritten.
        CTavString l_sSelf(l_sSource);
        // Moves the first character to the end. Right and Left make strings of their own before
        // the assignment, so the target can be overwritten. At length 1 Right(0) is empty and the
        // text stays as it was.
        l_sSelf = l_sSelf.Right(l_nLength - 1) + l_sSelf.Left(1);
        EXPECT_EQ(l_sSelf, (l_sExpected.substr(1) + l_sExpected.substr(0, 1)).c_str());
        EXPECT_EQ(l_sSelf.GetLength(), l_nLength);
        CTavString l_sFromOwnText(l_sSource);
        // For length 1 this points at the terminator, so the result is an empty text.
        l_sFromOwnText = l_sFromOwnText.CStr() + 1;
        EXPECT_EQ(l_sFromOwnText, l_sExpected.c_str() + 1);
        EXPECT_EQ(l_sFromOwnText.GetLength(), l_nLength - 1);
    }
}

// Assigning one string to another keeps the target's buffer when it is large enough and gives it
// one of exactly the size needed otherwise, whether the buffers sit inside the strings or not;
// a short text in a large heap buffer (made with a count) copies as any other.
TEST(TavString, CopyAssignmentKeepsTheBufferRulesForEveryTargetAndSource)
{
    struct Target {
        const char* m_pName;
        CTavString m_sText;
    };
    const std::string l_sLong(32, 'L');
    // The sources have 1, 5, 15, 16 and 2 characters. The last has room for 40, which puts a short
    // text in a 41-byte buffer.
    const CTavString l_aSources[] = {CTavString("q"), CTavString("short"), CTavString("fifteen chars.."),
                                     CTavString("sixteen chars..."), CTavString("ab", 40)};
    for (const CTavString& l_sSource : l_aSources) {
        // Built anew for each source, because the assignments below change both the text and the
        // buffer size of a target.
        Target l_aTargets[] = {{"null", CTavString()},
                               {"inline 2", CTavString("ab")},
                               {"inline 14", CTavString("fourteen chars")},
                               {"heap 32", CTavString(l_sLong.c_str())},
                               {"empty buffer", CTavString()}};
        // Format is used because it leaves a real buffer for an empty text, where assigning one
        // would make the string null.
        l_aTargets[4].m_sText.Format("%s", "");  // a one-byte empty text
        ASSERT_EQ(l_aTargets[4].m_sText.GetBufferLength(), 1u);
        for (Target& l_target : l_aTargets) {
            SCOPED_TRACE(std::string(l_sSource.CStr()) + " into " + l_target.m_pName);
            const uint32_t l_nOld = l_target.m_sText.GetBufferLength();
            const char* l_pOld = l_target.m_sText.CStr();
            // The need comes from the length of the text, not from the source's buffer: the
            // 41-byte source needs 3 bytes.
            const uint32_t l_nNeeded = static_cast<uint32_t>(l_sSource.GetLength()) + 1;
            l_target.m_sText = l_sSource;
            EXPECT_EQ(l_target.m_sText, l_sSource);
            EXPECT_EQ(l_target.m_sText.GetLength(), l_sSource.GetLength());
            EXPECT_STREQ(l_target.m_sText.CStr(), l_sSource.CStr());
            // Equal text at another address: the copy has bytes of its own.
            EXPECT_NE(l_target.m_sText.CStr(), l_sSource.CStr());
            // One byte decides. The 15-character source needs 16, so the target with 14
            // characters, holding 15 bytes, gets a new size of 16. The 33-byte target keeps its
            // buffer for all the sources.
            if (l_nOld >= l_nNeeded) {
                EXPECT_EQ(l_target.m_sText.GetBufferLength(), l_nOld);
                EXPECT_EQ(l_target.m_sText.CStr(), l_pOld);
            } else {
                EXPECT_EQ(l_target.m_sText.GetBufferLength(), l_nNeeded);
            }
        }
    }
}

// The stored length follows every change made in place and every text cut short.
TEST(TavString, LengthFollowsTextsChangedInPlaceOrCutShort)
{
    CTavString l_sStripped("A-b C!d");
    l_sStripped.StripDisallowedCharacters(0, 0, 0);
    EXPECT_EQ(l_sStripped, "AbCd");
    EXPECT_EQ(l_sStripped.GetLength(), 4);
    // The index operator answers zero from the length on, so this holds once the length has
    // dropped to 4.
    EXPECT_EQ(l_sStripped[4], '\0');
    // Appending starts at the stored length. If that were still 7, the e would land behind the old
    // terminator and not be seen.
    EXPECT_EQ(l_sStripped + "e", "AbCde");

    CTavString l_sFormatted;
    l_sFormatted.Format("ab%ccd", 0);  // the zero byte ends the text
    EXPECT_EQ(l_sFormatted.GetLength(), 2);
    EXPECT_EQ(l_sFormatted, "ab");

    const CTavString l_sShortSource("abc", 30);
    EXPECT_EQ(l_sShortSource.GetLength(), 3);
    EXPECT_EQ(l_sShortSource.GetBufferLength(), 31u);
    EXPECT_EQ(l_sShortSource, CTavString("abc"));

    CTavString l_sSelf("abcdefgh");
    // The text is its own argument and grows from 8 to 16 characters, past the inline size: abcd,
    // abcdefgh, efgh. The Find below matches across the second seam, with h at 11.
    l_sSelf.Insert(l_sSelf, 4);
    EXPECT_EQ(l_sSelf, "abcdabcdefghefgh");
    EXPECT_EQ(l_sSelf.GetLength(), 16);
    EXPECT_EQ(l_sSelf.Find("hef"), 11);
}

// Equal and ordered by bytes: prefixes, a last byte that differs, bytes above 0x7F.
TEST(TavString, OrderingOfTextsOfKnownLengthMatchesStrcmp)
{
    const char* const l_aTexts[] = {"", "a", "ab", "abc", "abd", "abc\xe9", "aaaaaaaaaaaaaaaa",
                                    "aaaaaaaaaaaaaaab", "aaaaaaaaaaaaaaaaa", "\xff"};
    // Pairs are taken both ways round and with themselves. strcmp serves as the reference because
    // it compares bytes as unsigned and stops at the shorter text.
    for (const char* l_pLeft : l_aTexts) {
        for (const char* l_pRight : l_aTexts) {
            const CTavString l_sLeft(l_pLeft);
            const CTavString l_sRight(l_pRight);
            const int l_nOrder = strcmp(l_pLeft, l_pRight);
            EXPECT_EQ(l_sLeft == l_sRight, l_nOrder == 0) << l_pLeft << " / " << l_pRight;
            EXPECT_EQ(l_sLeft < l_sRight, l_nOrder < 0) << l_pLeft << " / " << l_pRight;
            EXPECT_EQ(l_sLeft > l_sRight, l_nOrder > 0) << l_pLeft << " / " << l_pRight;
            EXPECT_EQ(l_sLeft >= l_sRight, l_nOrder >= 0) << l_pLeft << " / " << l_pRight;
        }
    }
}

TEST(TavString, LeftRightAndSubStringClampToTheText)
{
    const CTavString l_sXyz("xyz");
    struct Case {
        CTavString m_sResult;
        const char* m_pExpected;
    };
    // A count of -1 means the rest for SubString, which is also its default, but nothing for Left
    // and Right. Counts beyond the text are cut to it, while a start outside it gives an empty
    // result.
    const Case l_aCases[] = {
        {l_sXyz.Left(0), ""},          {l_sXyz.Left(2), "xy"},         {l_sXyz.Left(10), "xyz"},
        {l_sXyz.Left(-1), ""},         {CTavString().Left(2), ""},     {l_sXyz.Right(10), "xyz"},
        {l_sXyz.Right(1), "z"},        {l_sXyz.Right(0), ""},          {l_sXyz.Right(-1), ""},
        {CTavString().Right(1), ""},   {l_sXyz.SubString(1, -1), "yz"}, {l_sXyz.SubString(1), "yz"},
        {l_sXyz.SubString(3, 1), ""},  {l_sXyz.SubString(1, 1), "y"},  {l_sXyz.SubString(1, 99), "yz"},
        {l_sXyz.SubString(-1, 2), ""}, {l_sXyz.SubString(0, 0), ""},   {l_sXyz + CTavString("!"), "xyz!"},
        {CTavString() + l_sXyz, "xyz"}, {CTavString() + CTavString(), ""},
    };
    for (size_t i = 0; i < std::size(l_aCases); ++i) {
        EXPECT_STREQ(l_aCases[i].m_sResult.CStr(), l_aCases[i].m_pExpected) << "case " << i;
        // A result with a buffer needs room for the terminator as well; a null one has size 0, and
        // the text it stands for is empty.
        EXPECT_GE(l_aCases[i].m_sResult.GetBufferLength(), strlen(l_aCases[i].m_pExpected) + (l_aCases[i].m_sResult.IsNull() ? 0 : 1));
    }
    EXPECT_EQ(l_sXyz, "xyz");
}

TEST(TavString, IndexOperatorAnswersZeroOutsideTheText)
{
    const CTavString l_sXyz("xyz");
    EXPECT_EQ(l_sXyz[0], 'x');
    EXPECT_EQ(l_sXyz[2], 'z');
    // Both ends are guarded, so loops may look one place past the text without a test of their
    // own.
    EXPECT_EQ(l_sXyz[-1], '\0');
    EXPECT_EQ(l_sXyz[3], '\0');
    EXPECT_EQ(CTavString()[0], '\0');
}

TEST(TavString, FindAnswersThePositionOrMinusOneOutOfRange)
{
    const CTavString l_sText("abcabc");
    EXPECT_EQ(l_sText.Find(CTavString("bc")), 1);
    EXPECT_EQ(l_sText.Find(CTavString("bc"), 2), 4);
    EXPECT_EQ(l_sText.Find(CTavString("abc"), 3), 3);
    EXPECT_EQ(l_sText.Find(CTavString("cab")), 2);
    EXPECT_EQ(l_sText.Find(CTavString("bcd")), -1);
    EXPECT_EQ(l_sText.Find(CTavString("abcabcx")), -1);
    // The match begun at 0 fails on the second a, and the search must go on from 1, not from
    // behind the mismatch.
    EXPECT_EQ(CTavString("aab").Find(CTavString("ab")), 1);
    // An empty search text is not found, unlike strstr, which would answer the start of the text.
    EXPECT_EQ(l_sText.Find(CTavString()), -1);
    EXPECT_EQ(CTavString().Find(CTavString("a")), -1);
    EXPECT_EQ(l_sText.Find(CTavString("a"), -1), -1);

    const CTavString l_sXyz("xyz");
    // A start equal to the length is already out of range and gives -1, the same as one far beyond
    // it.
    EXPECT_EQ(l_sXyz.Find(CTavString("z"), 3), -1);
    EXPECT_EQ(l_sXyz.Find(CTavString("z"), 9), -1);
    EXPECT_EQ(l_sXyz.Find('z'), 2);
    EXPECT_EQ(l_sXyz.Find('z', 2), 2);
    EXPECT_EQ(l_sXyz.Find('x', 1), -1);
    EXPECT_EQ(l_sXyz.Find('z', 5), -1);
    EXPECT_EQ(l_sXyz.Find('z', -1), -1);
    EXPECT_EQ(CTavString().Find('z'), -1);
}

TEST(TavString, CaseMappingChangesOnlyAsciiLetters)
{
    // The marks are the neighbours of the letter ranges: @ and [ around A to Z, the backquote and
    // { around a to z. A range test off by one would change one of them.
    const CTavString l_sMixed("a\xE9Z[{@`");
    EXPECT_EQ(l_sMixed.UpperCase(), "A\xE9Z[{@`");
    EXPECT_EQ(l_sMixed.LowerCase(), "a\xE9z[{@`");
    // Both calls return a new string and leave this one alone.
    EXPECT_EQ(l_sMixed, "a\xE9Z[{@`");
    EXPECT_TRUE(CTavString().UpperCase().IsNull());
}

TEST(TavString, OrderingIsByteWiseWithUnsignedBytes)
{
    // 0x80 is 128 as an unsigned byte, above a at 97. As a signed char it would be negative and
    // the order would turn round.
    EXPECT_TRUE(CTavString("\x80") > CTavString("a"));
    EXPECT_TRUE(CTavString("a") > CTavString("B"));
    EXPECT_TRUE(CTavString("ab") > CTavString("a"));
    EXPECT_FALSE(CTavString("a") > CTavString("a"));
    EXPECT_TRUE(CTavString("a") >= CTavString("a"));
    EXPECT_TRUE(CTavString("a") > CTavString());
    EXPECT_FALSE(CTavString() >= CTavString("a"));
    EXPECT_TRUE(CTavString("a") != CTavString("A"));
    EXPECT_TRUE(CTavString("a") != "b");
}

TEST(TavString, CompareNoCaseFoldsOnlyAsciiLettersAndTellsNullFromAnEmptyBuffer)
{
    CTavString l_sEmptyBuffer;
    // Makes an empty text that still has a buffer. By length it equals a null string, but
    // CompareNoCase tells the two apart, as the cases below show.
    l_sEmptyBuffer.Format("%s", "");
    ASSERT_FALSE(l_sEmptyBuffer.IsNull());

    const CTavString l_sNull;
    const CTavString l_sLabel("Label"), l_sLabelUpper("LABEL"), l_sLabels("Labels");
    const CTavString l_sAcute("a\xE9"), l_sAcuteUpper("a\xC9"), l_sBracket("["), l_sBrace("{"), l_sAt("@"),
        l_sGrave("`");
    struct Case {
        const CTavString* m_pLeft;
        const CTavString* m_pRight;
        bool m_bEqual;
    };
    // Folding by flipping bit 0x20 without testing for a letter would wrongly join [ with { and @
    // with the backquote.
    const Case l_aCases[] = {
        {&l_sLabel, &l_sLabelUpper, true},
        {&l_sLabel, &l_sLabels, false},
        {&l_sAcute, &l_sAcuteUpper, false},  // differ only above 0x7F
        {&l_sBracket, &l_sBrace, false},     // 0x20 apart, but not letters
        {&l_sAt, &l_sGrave, false},
        {&l_sNull, &l_sNull, true},
        {&l_sNull, &l_sEmptyBuffer, false},
        {&l_sEmptyBuffer, &l_sNull, false},
        {&l_sEmptyBuffer, &l_sEmptyBuffer, true},
    };
    for (size_t i = 0; i < std::size(l_aCases); ++i) {
        EXPECT_EQ(l_aCases[i].m_pLeft->CompareNoCase(*l_aCases[i].m_pRight), l_aCases[i].m_bEqual) << "case " << i;
    }
}

TEST(TavString, ComparePrefixNoCaseUsesStrnicmpRules)
{
    const CTavString l_sHello("Hello");
    EXPECT_TRUE(l_sHello.ComparePrefixNoCase("HELP", 3));
    EXPECT_FALSE(l_sHello.ComparePrefixNoCase("HELP", 4));
    // The count passes the end of both texts. Comparing stops at the common terminator, so they
    // are equal; hell fails on the next line because its terminator meets an o.
    EXPECT_TRUE(l_sHello.ComparePrefixNoCase("hello", 10));
    EXPECT_FALSE(l_sHello.ComparePrefixNoCase("hell", 10));
    // With a count of 0 nothing is compared and the answer is true.
    EXPECT_TRUE(l_sHello.ComparePrefixNoCase("xyz", 0));
    EXPECT_FALSE(l_sHello.ComparePrefixNoCase("h\xE9", 2));
    // Here a null string does not match even an empty text, though both have no characters.
    EXPECT_FALSE(CTavString().ComparePrefixNoCase("", 1));
}

TEST(TavString, NumbersAreReadWithThirtyTwoBitAtolAndStrtodRules)
{
    struct Case {
        const char* m_pText;
        int32_t m_nExpected;
    };
    // Leading blanks and a sign are accepted, reading stops at the first other character, and text
    // without digits gives 0. Values out of range stop at the limits and don't wrap: 2147483648 is
    // one too many and gives 2147483647.
    const Case l_aCases[] = {
        {" 42abc", 42},          {"", 0},           {"-7", -7},          {"\t+13", 13},
        {"abc", 0},              {"2147483647", INT32_MAX},              {"2147483648", INT32_MAX},
        {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(CTavString(l_case.m_pText).AsINT(), l_case.m_nExpected) << l_case.m_pText;
    }
    // The exponent is read and the trailing x ignored: 1.5 times 100.
    EXPECT_DOUBLE_EQ(CTavString("1.5e2x").AsFLOAT(), 150.0);
    EXPECT_DOUBLE_EQ(CTavString(" -0.25").AsFLOAT(), -0.25);
    EXPECT_DOUBLE_EQ(CTavString().AsFLOAT(), 0.0);
}

TEST(TavString, FormatReusesTheBufferAndLeavesAOneByteBufferForAnEmptyResult)
{
    CTavString l_sText;
    l_sText.Format("%s-%d-%.2f", "ab", 12, 1.5);
    EXPECT_EQ(l_sText, "ab-12-1.50");
    // Ten characters and the terminator. The next Format needs two bytes and keeps both this size
    // and the address.
    EXPECT_EQ(l_sText.GetBufferLength(), 11u);

    const char* l_pBuffer = l_sText.CStr();
    l_sText.Format("%d", 7);
    EXPECT_EQ(l_sText.CStr(), l_pBuffer);
    EXPECT_EQ(l_sText.GetBufferLength(), 11u);

    // The string's own text may be an argument.
    l_sText.Format("<%s>", l_sText.CStr());
    EXPECT_EQ(l_sText, "<7>");

    CTavString l_sEmpty;
    l_sEmpty.Format("%s", "");
    EXPECT_FALSE(l_sEmpty.IsNull());
    EXPECT_EQ(l_sEmpty.GetBufferLength(), 1u);
    EXPECT_TRUE(l_sEmpty.IsEmpty());
}

TEST(TavString, FormatGrowsTheScratchBufferInSteps)
{
    CTavString l_sWarmUp;
    // Makes sure the scratch buffer exists. Its size depends on what was formatted earlier in the
    // process, so the test measures from here and not from a fixed number.
    l_sWarmUp.Format("x");
    const uint32_t l_nBefore = CTavString::GetFormatScratchSize();
    ASSERT_GE(l_nBefore, 1024u);
    ASSERT_EQ(l_nBefore % 1024, 0u);

    // A text 2500 bytes longer than the scratch buffer needs three more steps.
    const std::string l_sLong(l_nBefore + 2500, 'q');
    CTavString l_sText;
    l_sText.Format("%s!", l_sLong.c_str());
    // The text takes 2500 characters, the exclamation mark and the terminator more than the old
    // size may hold, 2502 bytes. Two steps of 1024 give 2048, too few; three give 3072.
    EXPECT_EQ(CTavString::GetFormatScratchSize(), l_nBefore + 3072);
    EXPECT_EQ(l_sText.GetLength(), static_cast<int>(l_sLong.size()) + 1);
    EXPECT_EQ(std::string(l_sText.CStr()), l_sLong + "!");

    // It never shrinks.
    l_sText.Format("short");
    EXPECT_EQ(CTavString::GetFormatScratchSize(), l_nBefore + 3072);

    // A text that exactly fills the buffer but for its terminator fits without growing.
    const std::string l_sExact(l_nBefore + 3072 - 1, 'e');
    l_sText.Format("%s", l_sExact.c_str());
    EXPECT_EQ(CTavString::GetFormatScratchSize(), l_nBefore + 3072);
    EXPECT_EQ(std::string(l_sText.CStr()), l_sExact);
}

TEST(TavString, FormatWithAnEncodingErrorLeavesTheStringUnchanged)
{
    CTavString l_sText("kept");
    // Formatting runs in the "C" locale, which cannot encode this wide character.
    l_sText.Format("%ls", L"\x4e2d");
    EXPECT_EQ(l_sText, "kept");
}

TEST(TavString, FormatAndNumberReadingIgnoreTheProcessLocale)
{
    const char* l_pComma = nullptr;
    // The same locale has different names on different systems, so several are tried and the first
    // that can be set is used.
    for (const char* l_pName : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
        if (setlocale(LC_ALL, l_pName) != nullptr) {
            l_pComma = l_pName;
            break;
        }
    }
    if (l_pComma == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    CTavString l_sText;
    l_sText.Format("%.1f", 2.5);
    // Read while the comma locale is active. A plain strtod would stop at the full stop and give
    // 2.
    const double l_fRead = CTavString("2.5").AsFLOAT();
    // Put back before the checks, since the locale belongs to the whole process and later tests
    // would inherit it.
    setlocale(LC_ALL, "C");
    EXPECT_EQ(l_sText, "2.5");
    EXPECT_DOUBLE_EQ(l_fRead, 2.5);
}

TEST(TavString, DoubleByteModeNeedsATalkTableAndItsFlag)
{
    // The flag alone isn't enough: without a talk table the mode stays off.
    TavSetDoubleByteMode(true);
    EXPECT_FALSE(TavIsDoubleByteMode());  // no talk table
    {
        CTlkTable l_table;
        EXPECT_FALSE(TavIsDoubleByteMode());  // a new talk table clears the flag
        TavSetDoubleByteMode(true);
        EXPECT_TRUE(TavIsDoubleByteMode());
    }
    // The table went out of scope, and the mode ends with it although nobody cleared the flag.
    EXPECT_FALSE(TavIsDoubleByteMode());
    TavSetDoubleByteMode(false);
    // This looks at the byte alone and works with the mode off. 0x7F and 0x80 are the two sides of
    // its limit.
    EXPECT_TRUE(IsDoubleByteLeadByte(0x80));
    EXPECT_FALSE(IsDoubleByteLeadByte(0x7F));
}

TEST(TavString, DoubleByteModeStepsOverTrailBytes)
{
    // "\x81" 'a' is one character in double-byte mode; its trail byte is never matched alone.
    const CTavString l_sText("\x81" "ab");
    const CTavString l_sLeadAtEnd("x\x81");
    struct Expectations {
        int m_nFindByte;
        int m_nFindSub;
        const char* m_pUpper;
        bool m_bNoCaseAfterLead;
    };
    // The same texts run in both modes with different expectations. The checks with fixed answers,
    // at the end of the lambda, are for behaviour that the mode must not change.
    auto l_check = [&](const Expectations& a_expected) {
        EXPECT_EQ(l_sText.Find('a'), a_expected.m_nFindByte);
        EXPECT_EQ(l_sText.Find(CTavString("ab")), a_expected.m_nFindSub);
        EXPECT_EQ(l_sText.UpperCase(), a_expected.m_pUpper);
        // The second bytes are a and A. Read singly they fold together; as trail bytes they are
        // parts of two different characters.
        EXPECT_EQ(CTavString("\x81" "a").CompareNoCase(CTavString("\x81" "A")), a_expected.m_bNoCaseAfterLead);
        // A lead byte just before the terminator stands alone.
        EXPECT_EQ(l_sLeadAtEnd.Find('\x81'), 1);
        EXPECT_EQ(CTavString("a\x81").UpperCase(), "A\x81");
        EXPECT_TRUE(l_sLeadAtEnd.CompareNoCase(CTavString("X\x81")));
        EXPECT_FALSE(CTavString("\x81").CompareNoCase(CTavString("\x82")));
    };

    l_check({1, 1, "\x81" "AB", true});
    {
        DoubleByteMode l_mode;
        ASSERT_TRUE(TavIsDoubleByteMode());
        // In \x81ab the a belongs to the pair, so neither a nor ab is found, and upper-casing
        // reaches the b alone.
        l_check({-1, -1, "\x81" "aB", false});
        // The first a is a trail byte, and the second, at 2, is a character of its own.
        EXPECT_EQ(CTavString("\x81" "aa").Find('a'), 2);
        // The pair covers 0 and 1 and a single b stands at 2, so the first ab made of whole
        // characters begins at 3.
        EXPECT_EQ(CTavString("\x81" "abab").Find(CTavString("ab")), 3);
        EXPECT_EQ(CTavString("\x81" "a").LowerCase(), "\x81" "a");
        // The A is kept as a trail byte, while the B after it is lower-cased.
        EXPECT_EQ(CTavString("\x81" "A" "B").LowerCase(), "\x81" "Ab");
        EXPECT_FALSE(CTavString("\xE9").CompareNoCase(CTavString("\xC9")));
    }
    // The guard has left its scope, so the mode is off again for the tests that follow.
    EXPECT_FALSE(TavIsDoubleByteMode());
}

}  // namespace tavstring_test
