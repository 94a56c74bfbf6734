// CTavString: the one text type of every program. Owned, zero-terminated 8-bit text with value
// semantics. The text length is kept beside the text, and a buffer of up to 16 bytes (texts of up
// to 15 characters) lives inside the string itself, so names, tags and numbers cost no allocation.
// Null text and empty text are the same value for every operation except CompareNoCase. In
// double-byte mode (switched by the talk table) a lead byte and the byte after it form one
// character for searches, case mapping and case-insensitive comparison.
#pragma once

#include <cstdint>
#include <cstring>

class CTavString {
public:
    CTavString() : m_pText(nullptr), m_nBufferLength(0), m_nLength(0) {}
    CTavString(const char* a_pText);
    CTavString(const CTavString& a_sOther);
    CTavString(CTavString&& a_sOther) noexcept;
    // The first a_nCount characters, copied as strncpy does (a shorter source gives a shorter text
    // in a buffer of a_nCount + 1 bytes); a count below 1 gives the empty string.
    CTavString(const char* a_pText, int a_nCount);
    // Decimal text of the number ("%i").
    explicit CTavString(int a_nValue);
    ~CTavString()
    {
        if (OnHeap()) {
            delete[] m_pText;
        }
    }

    CTavString& operator=(const CTavString& a_sOther);
    CTavString& operator=(CTavString&& a_sOther) noexcept;
    CTavString& operator=(const char* a_pText);

    // Never null: the empty string gives a shared constant empty text.
    const char* CStr() const { return m_pText != nullptr ? m_pText : s_sEmptyText; }
    int GetLength() const { return static_cast<int>(m_nLength); }
    bool IsEmpty() const { return m_nLength == 0; }
    // Byte at a position; 0 outside the text.
    char operator[](int a_nPosition) const;
    // The text as a decimal integer with the rules of a 32-bit atol; 0 when empty.
    int32_t AsINT() const;
    // The text as a double with strtod rules in the "C" locale; 0.0 when empty.
    double AsFLOAT() const;

    // Position of the first occurrence at or after a_nStart, -1 when absent or out of range.
    int Find(const CTavString& a_sSub, int a_nStart = 0) const;
    int Find(char a_cByte, int a_nStart = 0) const;
    // Position of the first byte at or after a_nStart that differs from a_cByte; -1 when there is
    // none or the start is out of range. In double-byte mode a lead byte equal to a_cByte is
    // stepped over together with the byte after it.
    int FindNot(char a_cByte, int a_nStart = 0) const;

    CTavString operator+(const CTavString& a_sOther) const;
    CTavString Left(int a_nCount) const;
    CTavString Right(int a_nCount) const;
    // a_nCount bytes from a_nStart; a negative count means up to the end.
    CTavString SubString(int a_nStart, int a_nCount = -1) const;
    CTavString LowerCase() const;
    CTavString UpperCase() const;

    // Equal lengths first: most unequal texts differ there.
    bool operator==(const CTavString& a_sOther) const
    {
        return m_nLength == a_sOther.m_nLength && (m_nLength == 0 || memcmp(m_pText, a_sOther.m_pText, m_nLength) == 0);
    }
    bool operator!=(const CTavString& a_sOther) const { return !(*this == a_sOther); }
    bool operator==(const char* a_pText) const;
    bool operator!=(const char* a_pText) const;
    // Byte-wise order with unsigned bytes; the empty string is below every non-empty one.
    bool operator>(const CTavString& a_sOther) const;
    bool operator>=(const CTavString& a_sOther) const;
    bool operator<(const CTavString& a_sOther) const;
    // The same order against a plain text; a null text counts as empty.
    bool operator>(const char* a_pText) const;
    // Same length and every byte equal or differing only in ASCII letter case. Both null: true;
    // exactly one null: false (even when the other is an empty buffer).
    bool CompareNoCase(const CTavString& a_sOther) const;
    // strnicmp rules over the first a_nCount bytes; false when this text is null.
    bool ComparePrefixNoCase(const char* a_pText, int a_nCount) const;

    // Inserts a text before the byte at a_nPosition. Nothing happens for an empty text or a
    // position outside 0 .. length - 1 (so nothing can be inserted at the very end). The string
    // then owns a buffer of exactly the new length plus one.
    void Insert(const CTavString& a_sText, int a_nPosition);
    // Removes, in place, every byte outside the allowed set; 1 when any byte was removed, else 0.
    //   a_bLowerCase: letters are lower-cased first (and stay so); allowed are a-z, 0-9, the
    //                 apostrophe, '_', '-' and the accented letters of the Latin-1 languages;
    //                 without it only A-Z, a-z and 0-9.
    //   a_bAddress:   '@' and '.' are allowed as well.
    //   a_bExtra:     ".',_- ", the blank and the accented letters are allowed as well.
    // In double-byte mode a lead byte and the byte after it stay untested.
    int StripDisallowedCharacters(int a_bLowerCase, int a_bAddress, int a_bExtra);
    // The ASCII letters, digits and '_' of this string in order, at most 63 of them.
    CTavString FilterIdentifier() const;

    // printf-style formatting (in the "C" locale) through the process-wide scratch buffer. An
    // encoding error leaves the string unchanged. Main thread only.
    void Format(const char* a_pFormat, ...) __attribute__((format(printf, 2, 3)));
    // Current size of the process-wide formatting scratch buffer (0 before the first Format);
    // exposed for tests of its growth.
    static uint32_t GetFormatScratchSize();

    // Buffer length in bytes (0 when the text is null); exposed for tests of the buffer rules. It
    // follows the same rules whether the buffer sits inside the string or on the heap.
    uint32_t GetBufferLength() const { return m_nBufferLength; }
    // True when the text pointer is null (as opposed to a one-byte empty buffer).
    bool IsNull() const { return m_pText == nullptr; }

private:
    // Buffers of at most this many bytes are kept inside the string.
    static constexpr uint32_t kInlineBytes = 16;
    // The one empty text that CStr gives for every null string.
    static const char s_sEmptyText[1];

    void AssignBytes(const char* a_pText, int a_nLength);
    // A buffer of exactly a_nBytes (at least 1) for a new text; the old one must be gone already.
    char* Allocate(uint32_t a_nBytes);
    void Free();
    // Takes over the other string's text and leaves it null.
    void Steal(CTavString& a_sOther) noexcept;
    bool IsInline() const { return m_pText == m_aInline; }
    bool OnHeap() const { return m_pText != nullptr && m_pText != m_aInline; }

    // Invariants: m_pText is null (and both counts 0), or points at m_aInline when
    // m_nBufferLength <= kInlineBytes, or at a heap buffer of m_nBufferLength bytes otherwise;
    // m_nLength is the number of bytes before the first terminator.
    char* m_pText;
    uint32_t m_nBufferLength;
    uint32_t m_nLength;
    char m_aInline[kInlineBytes];
};

// Double-byte mode: on while the program's talk table exists and reports a double-byte language.
// The talk table owns the flag; the string functions only read it.
void TavSetDoubleByteMode(bool a_bOn);
bool TavIsDoubleByteMode();
// The lead-byte test of double-byte languages: any byte above 0x7F.
bool IsDoubleByteLeadByte(unsigned char a_cByte);
