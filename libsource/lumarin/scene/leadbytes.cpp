/*
 * Tells whether a byte opens a two-byte character in a code page, from a small table of byte
 * ranges, and turns the language number that TavGetTlkLanguage reports into a code page. A caller
 * passing kCodePageDefault gets the current language's page, and a page without a table row has no
 * lead bytes.
 */
#include "lumarin/leadbytes.h"

#include "tavbase/tlktable.h"

namespace leadbytes_cpp {

struct LeadRange {
    unsigned char m_cFirst;
    unsigned char m_cLast;
};

struct CodePageLeads {
    uint32_t m_nCodePage;
    LeadRange m_aRanges[2];
};

// An empty range has its first byte above its last.
constexpr CodePageLeads kLeadTable[] = {
    {932, {{0x81, 0x9F}, {0xE0, 0xFC}}},
    {936, {{0x81, 0xFE}, {0xFF, 0x00}}},
    {949, {{0x81, 0xFE}, {0xFF, 0x00}}},
    {950, {{0x81, 0xFE}, {0xFF, 0x00}}},
};

}  // namespace leadbytes_cpp

bool IsCodePageLeadByte(uint32_t a_nCodePage, unsigned char a_cByte)
{
    const uint32_t l_nCodePage = a_nCodePage == kCodePageDefault ? GetDefaultCodePage() : a_nCodePage;
    for (const leadbytes_cpp::CodePageLeads& l_page : leadbytes_cpp::kLeadTable) {
        if (l_page.m_nCodePage != l_nCodePage) {
            continue;
        }
        // Both ends count: in 932 the byte 0x9F leads, while 0xA0, between the two ranges, does
        // not.
        for (const leadbytes_cpp::LeadRange& l_range : l_page.m_aRanges) {
            if (a_cByte >= l_range.m_cFirst && a_cByte <= l_range.m_cLast) {
                return true;
            }
        }
        return false;
    }
    return false;
}

uint32_t CodePageOfLanguage(int32_t a_nLanguage)
{
    switch (a_nLanguage) {
    case 128:
        return 949;
    case 129:
        return 950;
    case 130:
        return 936;
    case 131:
        return 932;
    default:
        return kCodePageWestern;
    }
}

uint32_t GetDefaultCodePage() { return CodePageOfLanguage(TavGetTlkLanguage()); }
