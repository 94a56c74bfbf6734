// Numbers in text, independent of the process locale (Qt and other libraries may change it), and
// with the 32-bit 'long' of the platform the data was written for.
#pragma once

#include <cstdint>

namespace qdv::num {

// atol/strtol(…, 10) rules with a 32-bit long: leading blanks, optional sign, decimal digits,
// stops at the first other character; out-of-range values saturate at INT32_MIN/INT32_MAX.
// Null or no digits give 0. r_pEnd (optional) receives the first character not used.
int32_t ParseLong32(const char* a_pText, const char** r_pEnd = nullptr);

// strtol(…, 0) rules with a 32-bit long: as above, plus "0x"/"0X" hexadecimal and leading-0 octal.
int32_t ParseLong32Auto(const char* a_pText, const char** r_pEnd = nullptr);

// strtod rules in the "C" locale: leading blanks, sign, decimal or exponent form, "inf", "nan".
// Null or no number gives 0.0 and r_pEnd == a_pText.
double ParseDouble(const char* a_pText, const char** r_pEnd = nullptr);

// Makes printf-family calls of the current thread use the "C" locale while it lives.
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    void* m_pPrevious;
};

}  // namespace qdv::num
