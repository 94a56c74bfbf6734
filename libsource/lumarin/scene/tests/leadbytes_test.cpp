/*
 * Checks which byte values open a two-byte character in each code page, and which code page a
 * language number selects. Both tests call plain functions and need no fixture, but they rely on
 * no talk table being loaded, since the default code page is then the Western one.
 */
#include "lumarin/leadbytes.h"

#include <gtest/gtest.h>

namespace leadbytes_test {

struct LeadCase {
    uint32_t m_nCodePage;
    unsigned char m_cByte;
    bool m_bLead;
};

// The first and last byte of every range and the bytes just outside them.
TEST(LeadBytes, RangesOfTheDoubleByteCodePages)
{
    // Code page 932 has two ranges, 0x81 to 0x9F and 0xE0 to 0xFC, so the gap between them is
    // tested at both ends.
    const LeadCase l_aCases[] = {
        {932, 0x80, false}, {932, 0x81, true},  {932, 0x9F, true},  {932, 0xA0, false}, {932, 0xDF, false},
        {932, 0xE0, true},  {932, 0xFC, true},  {932, 0xFD, false}, {936, 0x80, false}, {936, 0x81, true},
        {936, 0xFE, true},  {936, 0xFF, false}, {949, 0x80, false}, {949, 0x81, true},  {949, 0xFE, true},
        {949, 0xFF, false}, {950, 0x80, false}, {950, 0x81, true},  {950, 0xFE, true},  {950, 0xFF, false},
        {1252, 0x81, false}, {437, 0xB0, false}, {932, 'a', false}, {950, 0x00, false},
        // Without a talk table the default code page is the Western one.
        {kCodePageDefault, 0x81, false}};
    for (const LeadCase& l_case : l_aCases) {
        EXPECT_EQ(IsCodePageLeadByte(l_case.m_nCodePage, l_case.m_cByte), l_case.m_bLead)
            << l_case.m_nCodePage << " " << int(l_case.m_cByte);
    }
}

TEST(LeadBytes, TheLanguageChoosesTheDefaultCodePage)
{
    EXPECT_EQ(CodePageOfLanguage(128), 949u);
    EXPECT_EQ(CodePageOfLanguage(129), 950u);
    EXPECT_EQ(CodePageOfLanguage(130), 936u);
    EXPECT_EQ(CodePageOfLanguage(131), 932u);
    EXPECT_EQ(CodePageOfLanguage(0), kCodePageWestern);
    // A negative language number falls back to the Western page.
    EXPECT_EQ(CodePageOfLanguage(-1), kCodePageWestern);
    EXPECT_EQ(GetDefaultCodePage(), kCodePageWestern);
}

}  // namespace leadbytes_test
