/*
 * Pins down how a resource name of at most 16 characters is built, copied, compared and turned
 * back into text. Names are held as a fixed 16-byte field padded with zeros, so many checks look
 * at the raw bytes and not just the text. The recurring theme is which routes lower-case or cut at
 * a zero and which keep the bytes as given.
 */
#include "tavbase/resref.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Takes the whole field by length, not up to a terminator, so padding and bytes behind a zero take
// part in the comparison.
std::string Bytes(const CResRef& a_cName)
{
    return std::string(a_cName.GetResRef(), CResRef::kLength);
}

TEST(ResRef, EveryWayFromTextLowerCasesButPointerAndCountKeepsTheBytes)
{
    const std::string l_expected = std::string("sometable") + std::string(7, '\0');
    EXPECT_EQ(Bytes(CResRef("SomeTable")), l_expected);
    EXPECT_EQ(Bytes(CResRef(CTavString("SomeTable"))), l_expected);
    CResRef l_cAssigned;
    l_cAssigned = "SomeTable";
    EXPECT_EQ(Bytes(l_cAssigned), l_expected);
    l_cAssigned = CTavString("SomeTable");
    EXPECT_EQ(Bytes(l_cAssigned), l_expected);

    // The pointer-and-count form leaves case alone, which makes it the way to get a name that
    // differs from its lower-case twin.
    const CResRef l_cRaw("SomeTable", 9);
    EXPECT_EQ(l_cRaw.GetResRefStr(), CTavString("SomeTable"));
    EXPECT_NE(l_cRaw, CResRef("sometable"));
    // Copying lower-cases, so the copy equals the lower-case name again.
    EXPECT_EQ(CResRef(l_cRaw), CResRef("sometable"));
}

TEST(ResRef, SixteenCharactersFillTheNameWithoutTerminatorAndLongerTextIsCut)
{
    const CResRef l_cFull("abcdefghijklmnop");
    EXPECT_EQ(l_cFull.GetLength(), 16);
    EXPECT_EQ(Bytes(l_cFull), "abcdefghijklmnop");
    char l_buffer[17];
    // Filling the buffer with 'x' proves that CopyToString writes the terminator at index 16
    // itself; the name has none to copy.
    std::memset(l_buffer, 'x', sizeof(l_buffer));
    l_cFull.CopyToString(l_buffer);
    EXPECT_STREQ(l_buffer, "abcdefghijklmnop");

    EXPECT_EQ(CResRef("abcdefghijklmnopqrst"), l_cFull);
    EXPECT_EQ(CResRef(CTavString("ABCDEFGHIJKLMNOPQRST")), l_cFull);
    EXPECT_EQ(CResRef("abcdefghijklmnopqrst", 20), l_cFull);
}

TEST(ResRef, EmptyAndNullNamesAreEmpty)
{
    EXPECT_TRUE(CResRef().IsEmpty());
    EXPECT_TRUE(CResRef(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(CResRef(nullptr, 5).IsEmpty());
    EXPECT_TRUE(CResRef("").IsEmpty());
    EXPECT_FALSE(CResRef("a").IsEmpty());
    EXPECT_TRUE(CResRef("a").IsValid());
    EXPECT_EQ(CResRef().GetLength(), 0);
}

TEST(ResRef, ComparisonWithTextIgnoresCaseAndStopsAtTheTerminator)
{
    const CResRef l_cName("abc");
    EXPECT_TRUE(l_cName == "ABC");
    EXPECT_TRUE(l_cName == "abc");
    EXPECT_FALSE(l_cName == "abcd");
    EXPECT_FALSE(l_cName == "ab");
    EXPECT_TRUE(l_cName != "abcd");
    EXPECT_TRUE(CResRef() == "");
    // A 16-character name compares over its 16 characters only.
    EXPECT_TRUE(CResRef("abcdefghijklmnop") == "ABCDEFGHIJKLMNOPQ");
}

TEST(ResRef, CopyDropsBytesAfterTheFirstZeroWhileAssignLowerCaseKeepsThem)
{
    const char l_raw[16] = {'A', 'B', 0, 'C', 'D', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const CResRef l_cRaw(l_raw, 16);
    // The copy treats the field as text and ends at the zero in third place, so 'C' and 'D' are
    // lost. AssignLowerCase works through all 16 bytes and keeps them as "cd".
    EXPECT_EQ(Bytes(CResRef(l_cRaw)), std::string("ab") + std::string(14, '\0'));
    CResRef l_cLowered;
    l_cLowered.AssignLowerCase(l_cRaw);
    EXPECT_EQ(Bytes(l_cLowered), std::string("ab\0cd", 5) + std::string(11, '\0'));
}

TEST(ResRef, AppendLowerCasesTheJoinedTextAndCutsItToSixteen)
{
    CResRef l_cName("abcdefghijklmno");  // 15 characters
    const CResRef l_cResult = l_cName.Append("XY");
    // 15 + 2 characters make 17, so the 'x' takes the last place and the 'y' is dropped.
    EXPECT_EQ(Bytes(l_cName), "abcdefghijklmnox");
    EXPECT_TRUE(l_cResult.IsEqual(l_cName));
    CResRef l_cShort("tile");
    l_cShort.Append("_A01");
    EXPECT_STREQ(l_cShort.GetTextStatic(), "tile_a01");
}

TEST(ResRef, IsEqualComparesAllSixteenBytesAndTheStaticTextIsShared)
{
    const char l_raw[16] = {'a', 'b', 0, 'x'};
    EXPECT_TRUE(CResRef("ab").IsNotEqual(CResRef(l_raw, 16)));
    EXPECT_TRUE(CResRef("AB").IsEqual(CResRef("ab")));
    const char* l_pFirst = CResRef("abcdefghijklmnop").GetTextStatic();
    EXPECT_STREQ(l_pFirst, "abcdefghijklmnop");
    const char* l_pSecond = CResRef("other").GetTextStatic();
    // Both calls return the same buffer, so the second replaces the text seen through the first
    // pointer. Text that must last has to be copied before the next call.
    EXPECT_EQ(l_pFirst, l_pSecond);
    EXPECT_STREQ(l_pFirst, "other");
}

}  // namespace
