// CResRef: the name of a resource, exactly 16 bytes, zero-padded, no terminator when all 16 are
// used. Together with a 16-bit type number it names one resource.
//
//   byte  0 ............................. 15
//        [ n a m e   l o w e r - c a s e 0 0 ]
//
// Every way of setting it from text lower-cases it, except the constructor from a pointer and a
// count, which copies the bytes as they are. Two names compare byte-wise over all 16 bytes; a name
// and a text compare ignoring ASCII case.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CResRef {
public:
    static constexpr int kLength = 16;

    CResRef();
    CResRef(const CTavString& a_sText);
    CResRef(const char* a_pText);
    CResRef(const CResRef& a_other);
    // The first a_nCount bytes (at most 16) as they are, not lower-cased.
    CResRef(const char* a_pBytes, int a_nCount);

    CResRef operator=(const CResRef& a_other);
    CResRef operator=(const CTavString& a_sText);
    CResRef operator=(const char* a_pText);

    // A copy of another name with all 16 bytes lower-cased (bytes after a zero included).
    void AssignLowerCase(const CResRef& a_other);

    CTavString GetResRefStr() const;
    // Copies the name into a 17-byte buffer with a terminator.
    void CopyToString(char* r_pBuffer) const;
    const char* GetResRef() const { return m_resRef; }
    int GetLength() const;
    bool IsValid() const { return m_resRef[0] != 0; }
    bool IsEmpty() const { return m_resRef[0] == 0; }

    // The name with a terminator in one shared 17-byte buffer, overwritten by the next call (main
    // thread only).
    const char* GetTextStatic() const;
    // Byte-wise equality of the 16 bytes.
    bool IsEqual(const CResRef& a_other) const;
    bool IsNotEqual(const CResRef& a_other) const;
    // The name followed by the text, lower-cased and cut to 16 characters, becomes the name.
    CResRef Append(const CTavString& a_sText);

    bool operator==(const CResRef& a_other) const;
    bool operator!=(const CResRef& a_other) const;
    // Character by character, both sides lower-cased, up to the first terminator or 16 characters.
    bool operator==(const char* a_pText) const;
    bool operator!=(const char* a_pText) const;

private:
    void SetLowered(const char* a_pText, int a_nMax);

    char m_resRef[kLength];
};
