/*
 * Reads numbers from text in the same way whatever locale the process has set. Both integer
 * parsers share one routine that limits results to 32 bits, while ParseDouble and the scope class
 * use one shared "C" locale object. The end pointer tells where reading stopped; if it equals the
 * start, no number was found.
 */
#include "platform/numtext.h"

#include <locale.h>
#include <stdlib.h>

namespace qdv::num {

namespace {

// One "C" locale object for the whole process, made on first use.
locale_t CLocale()
{
    static locale_t s_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_locale;
}

bool IsBlank(char a_c)
{
    return a_c == ' ' || a_c == '\t' || a_c == '\n' || a_c == '\v' || a_c == '\f' || a_c == '\r';
}

int DigitValue(char a_c)
{
    if (a_c >= '0' && a_c <= '9') {
        return a_c - '0';
    }
    if (a_c >= 'a' && a_c <= 'z') {
        return a_c - 'a' + 10;
    }
    if (a_c >= 'A' && a_c <= 'Z') {
        return a_c - 'A' + 10;
    }
    // Larger than any base used here, so one comparison with the base also stops at the
    // terminating zero.
    return 99;
}

// strtol with a 32-bit long. a_nBase is 10 or 0 (decimal, "0x" hexadecimal, leading-0 octal).
int32_t Parse(const char* a_pText, int a_nBase, const char** r_pEnd)
{
    if (r_pEnd) {
        *r_pEnd = a_pText;
    }
    if (!a_pText) {
        return 0;
    }
    const char* l_p = a_pText;
    while (IsBlank(*l_p)) {
        ++l_p;
    }
    bool l_bNegative = false;
    if (*l_p == '+' || *l_p == '-') {
        l_bNegative = (*l_p == '-');
        ++l_p;
    }

    int l_nBase = a_nBase;
    if (a_nBase == 0) {
        // Without a hexadecimal digit after it, the prefix does not count: "0x1F" gives 31, but
        // "0xg" gives 0 and stops at the x.
        if (l_p[0] == '0' && (l_p[1] == 'x' || l_p[1] == 'X') && DigitValue(l_p[2]) < 16) {
            l_nBase = 16;
            l_p += 2;
        } else if (l_p[0] == '0') {
            l_nBase = 8;
        } else {
            l_nBase = 10;
        }
    }

    // The magnitude is capped just above the 32-bit range, so it never overflows while digits go on.
    constexpr int64_t kCap = int64_t{1} << 32;
    int64_t l_nMagnitude = 0;
    const char* l_pDigits = l_p;
    while (DigitValue(*l_p) < l_nBase) {
        l_nMagnitude = l_nMagnitude * l_nBase + DigitValue(*l_p);
        if (l_nMagnitude > kCap) {
            l_nMagnitude = kCap;
        }
        ++l_p;
    }
    // For text such as "  -" the end pointer stays at the very start, before the blanks.
    if (l_p == l_pDigits) {
        return 0;
    }
    if (r_pEnd) {
        *r_pEnd = l_p;
    }
    if (l_bNegative) {
        // The magnitude 2147483648 itself is in range here, since its negative is INT32_MIN.
        return l_nMagnitude > int64_t{2147483648} ? INT32_MIN : static_cast<int32_t>(-l_nMagnitude);
    }
    return l_nMagnitude > int64_t{INT32_MAX} ? INT32_MAX : static_cast<int32_t>(l_nMagnitude);
}

}  // namespace

int32_t ParseLong32(const char* a_pText, const char** r_pEnd)
{
    return Parse(a_pText, 10, r_pEnd);
}

int32_t ParseLong32Auto(const char* a_pText, const char** r_pEnd)
{
    return Parse(a_pText, 0, r_pEnd);
}

double ParseDouble(const char* a_pText, const char** r_pEnd)
{
    if (r_pEnd) {
        *r_pEnd = a_pText;
    }
    if (!a_pText) {
        return 0.0;
    }
    char* l_pEnd = nullptr;
    double l_fValue = ::strtod_l(a_pText, &l_pEnd, CLocale());
    if (r_pEnd) {
        *r_pEnd = l_pEnd;
    }
    return l_fValue;
}

// uselocale changes the calling thread only, so a scope has to end on the thread where it began.
CLocaleScope::CLocaleScope() : m_pPrevious(::uselocale(CLocale())) {}

CLocaleScope::~CLocaleScope()
{
    if (m_pPrevious) {
        ::uselocale(static_cast<locale_t>(m_pPrevious));
    }
}

}  // namespace qdv::num
