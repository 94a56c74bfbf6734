// CResRef: a resource name of exactly 16 bytes, lower-case and zero-padded (no terminator when all
// 16 bytes are used; all zero is the empty name). The message base reads and writes these names.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CResRef {
public:
    static constexpr int kLength = 16;

    CResRef();
    // The characters up to the terminator or 16, lower-cased; the rest zero. Null gives the empty name.
    CResRef(const char* a_pText);
    // The first 16 characters of the text, lower-cased; the rest zero.
    CResRef(const CTavString& a_sText);
    // The first a_nCount bytes (at most 16) as they are, not lower-cased; the rest zero.
    CResRef(const char* a_pBytes, int a_nCount);

    const char* GetResRef() const { return m_aName; }
    // The name as text of at most 16 characters.
    CTavString GetResRefStr() const;
    // Characters before the first zero byte, at most 16.
    int GetLength() const;
    bool IsEmpty() const { return m_aName[0] == 0; }
    // All 16 bytes lower-cased, those after a zero byte included.
    void LowerCaseAll();

    bool operator==(const CResRef& a_other) const;
    bool operator!=(const CResRef& a_other) const { return !(*this == a_other); }
    // Character by character, both sides lower-cased, up to the first terminator or 16 characters.
    bool operator==(const char* a_pText) const;
    bool operator!=(const char* a_pText) const { return !(*this == a_pText); }

private:
    char m_aName[kLength];
};
