// CTavString. Buffers of up to 16 bytes sit inside the string; larger ones come from array new and go
// back with array delete. An empty value keeps no buffer, except what Format, Left, Right and
// SubString may leave (a one-byte empty text). The buffer length follows the same rules either way.
#include "tavbase/tavstring.h"

#include <array>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/numtext.h"
#include "tavbase/tavtextsearch.h"

namespace {

// The formatting scratch buffer is shared by every string: it starts at one step on the first
// Format, grows one step at a time and is kept for the life of the process.
constexpr uint32_t c_nScratchStep = 1024;
char* s_pScratch = nullptr;
uint32_t s_nScratchSize = 0;

bool IsUpperAscii(unsigned char a_cByte) { return a_cByte >= 'A' && a_cByte <= 'Z'; }
bool IsLowerAscii(unsigned char a_cByte) { return a_cByte >= 'a' && a_cByte <= 'z'; }

unsigned char FoldAscii(unsigned char a_cByte)
{
    return IsUpperAscii(a_cByte) ? static_cast<unsigned char>(a_cByte - 'A' + 'a') : a_cByte;
}

// In double-byte mode a lead byte and a following non-terminator form one character.
bool StartsDoubleByteChar(const char* a_pAt, bool a_bDoubleByte)
{
    return a_bDoubleByte && IsDoubleByteLeadByte(static_cast<unsigned char>(a_pAt[0])) && a_pAt[1] != '\0';
}

// The characters that names and addresses may hold, as Windows-1252 bytes: the accented letters
// are ß é É è È Ç ç ù Ù ñ Ñ à À Ä ä Ü ü Ö ö.
#define TAV_ACCENTED_LETTERS "\xDF\xE9\xC9\xE8\xC8\xC7\xE7\xF9\xD9\xF1\xD1\xE0\xC0\xC4\xE4\xDC\xFC\xD6\xF6"
const char c_sAllowedLowerCase[] = "abcdefghijklmnopqrstuvwxyz0123456789'" TAV_ACCENTED_LETTERS "_-";
const char c_sAllowedPlain[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const char c_sAllowedAddress[] = "@.";
const char c_sAllowedExtra[] = ".'," TAV_ACCENTED_LETTERS "_- ";
#undef TAV_ACCENTED_LETTERS

void AllowBytes(std::array<bool, 256>& r_aAllowed, const char* a_pBytes)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(a_pBytes); *p != '\0'; ++p) {
        r_aAllowed[*p] = true;
    }
}

// Identifiers keep at most this many characters (a 64-byte buffer with its terminator).
constexpr int c_nMaxIdentifierLength = 63;

}  // namespace

bool IsDoubleByteLeadByte(unsigned char a_cByte) { return a_cByte > 0x7F; }

const char CTavString::s_sEmptyText[1] = {'\0'};

CTavString::CTavString(const char* a_pText) : m_pText(nullptr), m_nBufferLength(0), m_nLength(0)
{
    if (a_pText != nullptr) {
        AssignBytes(a_pText, static_cast<int>(strlen(a_pText)));
    }
}

CTavString::CTavString(const CTavString& a_sOther) : m_pText(nullptr), m_nBufferLength(0), m_nLength(0)
{
    const uint32_t l_nLength = a_sOther.m_nLength;
    if (l_nLength == 0) {
        return;
    }
    m_nBufferLength = l_nLength + 1;
    m_nLength = l_nLength;
    if (m_nBufferLength <= kInlineBytes) {
        // Any text buffer holds at least kInlineBytes bytes (a smaller one is inline), so the
        // whole inline size can be copied at once; what follows the terminator is never read.
        m_pText = m_aInline;
        memcpy(m_aInline, a_sOther.m_pText, kInlineBytes);
    } else {
        m_pText = new char[m_nBufferLength];
        memcpy(m_pText, a_sOther.m_pText, m_nBufferLength);
    }
}

CTavString::CTavString(CTavString&& a_sOther) noexcept : m_pText(nullptr), m_nBufferLength(0), m_nLength(0)
{
    Steal(a_sOther);
}

CTavString::CTavString(const char* a_pText, int a_nCount) : m_pText(nullptr), m_nBufferLength(0), m_nLength(0)
{
    if (a_pText == nullptr || a_nCount < 1) {
        return;
    }
    // strncpy rules: the source may be shorter than the count (the buffer keeps the count's
    // size) and need not be terminated within it.
    size_t l_nLength = strnlen(a_pText, static_cast<size_t>(a_nCount));
    if (l_nLength == 0) {
        return;
    }
    char* l_pText = Allocate(static_cast<uint32_t>(a_nCount) + 1);
    memcpy(l_pText, a_pText, l_nLength);
    l_pText[l_nLength] = '\0';
    m_nLength = static_cast<uint32_t>(l_nLength);
}

CTavString::CTavString(int a_nValue) : m_pText(nullptr), m_nBufferLength(0), m_nLength(0)
{
    char l_sDigits[16];
    auto l_result = std::to_chars(l_sDigits, l_sDigits + sizeof(l_sDigits), a_nValue);
    AssignBytes(l_sDigits, static_cast<int>(l_result.ptr - l_sDigits));
}

CTavString& CTavString::operator=(const CTavString& a_sOther)
{
    if (this == &a_sOther) {
        return *this;
    }
    const uint32_t l_nNeeded = a_sOther.m_nLength + 1;
    if (l_nNeeded > 1 && l_nNeeded <= kInlineBytes && (m_pText == nullptr || IsInline())) {
        // A short text into a string with no buffer or an inline one: the buffer rules of
        // AssignBytes (an existing buffer that is large enough is kept, else one of exactly the
        // size needed) with the whole inline size copied at once, as the copy constructor does.
        if (m_pText == nullptr || m_nBufferLength < l_nNeeded) {
            m_nBufferLength = l_nNeeded;
        }
        m_pText = m_aInline;
        memcpy(m_aInline, a_sOther.m_pText, kInlineBytes);
        m_nLength = l_nNeeded - 1;
        return *this;
    }
    AssignBytes(a_sOther.m_pText, a_sOther.GetLength());
    return *this;
}

CTavString& CTavString::operator=(CTavString&& a_sOther) noexcept
{
    if (this != &a_sOther) {
        Free();
        Steal(a_sOther);
    }
    return *this;
}

CTavString& CTavString::operator=(const char* a_pText)
{
    AssignBytes(a_pText, a_pText == nullptr ? 0 : static_cast<int>(strlen(a_pText)));
    return *this;
}

char* CTavString::Allocate(uint32_t a_nBytes)
{
    m_nBufferLength = a_nBytes;
    m_pText = a_nBytes <= kInlineBytes ? m_aInline : new char[a_nBytes];
    return m_pText;
}

void CTavString::Free()
{
    if (OnHeap()) {
        delete[] m_pText;
    }
    m_pText = nullptr;
    m_nBufferLength = 0;
    m_nLength = 0;
}

void CTavString::Steal(CTavString& a_sOther) noexcept
{
    if (a_sOther.IsInline()) {
        memcpy(m_aInline, a_sOther.m_aInline, kInlineBytes);
        m_pText = m_aInline;
    } else {
        m_pText = a_sOther.m_pText;
    }
    m_nBufferLength = a_sOther.m_nBufferLength;
    m_nLength = a_sOther.m_nLength;
    a_sOther.m_pText = nullptr;
    a_sOther.m_nBufferLength = 0;
    a_sOther.m_nLength = 0;
}

void CTavString::AssignBytes(const char* a_pText, int a_nLength)
{
    if (a_pText == nullptr || a_nLength <= 0) {
        Free();
        return;
    }
    uint32_t l_nNeeded = static_cast<uint32_t>(a_nLength) + 1;
    if (m_pText == nullptr || m_nBufferLength < l_nNeeded) {
        // A source inside our own buffer always fits it, so it is never freed before the copy.
        Free();
        Allocate(l_nNeeded);
    }
    memmove(m_pText, a_pText, static_cast<size_t>(a_nLength));
    m_pText[a_nLength] = '\0';
    m_nLength = static_cast<uint32_t>(a_nLength);
}

char CTavString::operator[](int a_nPosition) const
{
    if (a_nPosition < 0 || a_nPosition >= GetLength()) {
        return '\0';
    }
    return m_pText[a_nPosition];
}

int32_t CTavString::AsINT() const { return IsEmpty() ? 0 : qdv::num::ParseLong32(m_pText); }

double CTavString::AsFLOAT() const { return IsEmpty() ? 0.0 : qdv::num::ParseDouble(m_pText); }

int CTavString::Find(const CTavString& a_sSub, int a_nStart) const
{
    return TavFindInText(CStr(), GetLength(), a_sSub.CStr(), a_nStart);
}

int TavFindInText(const char* a_pText, int a_nLength, const char* a_pSub, int a_nStart)
{
    if (a_nLength <= 0 || a_pSub == nullptr || a_pSub[0] == '\0' || a_nStart < 0 || a_nStart > a_nLength) {
        return -1;
    }
    const bool l_bDoubleByte = TavIsDoubleByteMode();
    for (int l_nCandidate = a_nStart; a_pText[l_nCandidate] != '\0';) {
        int i = 0;
        while (a_pSub[i] != '\0' && a_pText[l_nCandidate + i] == a_pSub[i]) {
            ++i;
        }
        if (a_pSub[i] == '\0') {
            return l_nCandidate;
        }
        if (a_pText[l_nCandidate + i] == '\0') {
            return -1;  // the text ran out: no later candidate can hold the whole substring
        }
        l_nCandidate += StartsDoubleByteChar(a_pText + l_nCandidate, l_bDoubleByte) ? 2 : 1;
    }
    return -1;
}

int CTavString::Find(char a_cByte, int a_nStart) const
{
    if (IsEmpty() || a_nStart < 0 || a_nStart > GetLength()) {
        return -1;
    }
    const bool l_bDoubleByte = TavIsDoubleByteMode();
    for (int i = a_nStart; m_pText[i] != '\0';) {
        if (m_pText[i] == a_cByte) {
            return i;
        }
        // The trail byte of a double-byte character is never a match of its own.
        i += StartsDoubleByteChar(m_pText + i, l_bDoubleByte) ? 2 : 1;
    }
    return -1;
}

int CTavString::FindNot(char a_cByte, int a_nStart) const
{
    if (IsEmpty() || a_nStart < 0 || a_nStart > GetLength()) {
        return -1;
    }
    const bool l_bDoubleByte = TavIsDoubleByteMode();
    for (int i = a_nStart; m_pText[i] != '\0';) {
        if (m_pText[i] != a_cByte) {
            return i;
        }
        i += StartsDoubleByteChar(m_pText + i, l_bDoubleByte) ? 2 : 1;
    }
    return -1;
}

CTavString CTavString::operator+(const CTavString& a_sOther) const
{
    const int l_nLeft = GetLength();
    const int l_nRight = a_sOther.GetLength();
    CTavString l_sResult;
    if (l_nLeft + l_nRight == 0) {
        return l_sResult;
    }
    char* l_pText = l_sResult.Allocate(static_cast<uint32_t>(l_nLeft + l_nRight) + 1);
    memcpy(l_pText, CStr(), static_cast<size_t>(l_nLeft));
    memcpy(l_pText + l_nLeft, a_sOther.CStr(), static_cast<size_t>(l_nRight));
    l_pText[l_nLeft + l_nRight] = '\0';
    l_sResult.m_nLength = static_cast<uint32_t>(l_nLeft + l_nRight);
    return l_sResult;
}

CTavString CTavString::Left(int a_nCount) const
{
    if (a_nCount < 0 || IsEmpty()) {
        return CTavString();
    }
    const int l_nLength = GetLength();
    return CTavString(m_pText, a_nCount < l_nLength ? a_nCount : l_nLength);
}

CTavString CTavString::Right(int a_nCount) const
{
    if (a_nCount < 0 || IsEmpty()) {
        return CTavString();
    }
    const int l_nLength = GetLength();
    const int l_nTake = a_nCount < l_nLength ? a_nCount : l_nLength;
    return CTavString(m_pText + (l_nLength - l_nTake), l_nTake);
}

CTavString CTavString::SubString(int a_nStart, int a_nCount) const
{
    const int l_nTake = TavSubStringCount(GetLength(), a_nStart, a_nCount);
    return l_nTake > 0 ? CTavString(m_pText + a_nStart, l_nTake) : CTavString();
}

int TavSubStringCount(int a_nLength, int a_nStart, int a_nCount)
{
    if (a_nStart < 0 || a_nStart >= a_nLength || a_nCount == 0) {
        return 0;
    }
    const int l_nRest = a_nLength - a_nStart;
    return (a_nCount < 0 || a_nCount > l_nRest) ? l_nRest : a_nCount;
}

CTavString CTavString::LowerCase() const
{
    CTavString l_sResult(*this);
    const bool l_bDoubleByte = TavIsDoubleByteMode();
    for (char* p = l_sResult.m_pText; p != nullptr && *p != '\0';) {
        if (StartsDoubleByteChar(p, l_bDoubleByte)) {
            p += 2;
            continue;
        }
        if (IsUpperAscii(static_cast<unsigned char>(*p))) {
            *p = static_cast<char>(*p - 'A' + 'a');
        }
        ++p;
    }
    return l_sResult;
}

CTavString CTavString::UpperCase() const
{
    CTavString l_sResult(*this);
    const bool l_bDoubleByte = TavIsDoubleByteMode();
    for (char* p = l_sResult.m_pText; p != nullptr && *p != '\0';) {
        if (StartsDoubleByteChar(p, l_bDoubleByte)) {
            p += 2;
            continue;
        }
        if (IsLowerAscii(static_cast<unsigned char>(*p))) {
            *p = static_cast<char>(*p - 'a' + 'A');
        }
        ++p;
    }
    return l_sResult;
}

namespace {

// strcmp's order (unsigned bytes, a prefix first) from known lengths; no text holds a zero byte
// before its end.
int CompareTexts(const char* a_pLeft, uint32_t a_nLeft, const char* a_pRight, uint32_t a_nRight)
{
    const int l_nOrder = memcmp(a_pLeft, a_pRight, a_nLeft < a_nRight ? a_nLeft : a_nRight);
    if (l_nOrder != 0) {
        return l_nOrder;
    }
    return a_nLeft < a_nRight ? -1 : (a_nLeft > a_nRight ? 1 : 0);
}

}  // namespace


bool CTavString::operator==(const char* a_pText) const
{
    return strcmp(CStr(), a_pText != nullptr ? a_pText : s_sEmptyText) == 0;
}

bool CTavString::operator!=(const char* a_pText) const { return !(*this == a_pText); }

// strcmp compares the bytes as unsigned characters, which is the order every caller relies on.
bool CTavString::operator>(const CTavString& a_sOther) const
{
    return CompareTexts(CStr(), m_nLength, a_sOther.CStr(), a_sOther.m_nLength) > 0;
}

bool CTavString::operator>=(const CTavString& a_sOther) const
{
    return CompareTexts(CStr(), m_nLength, a_sOther.CStr(), a_sOther.m_nLength) >= 0;
}

bool CTavString::operator<(const CTavString& a_sOther) const
{
    return CompareTexts(CStr(), m_nLength, a_sOther.CStr(), a_sOther.m_nLength) < 0;
}

bool CTavString::operator>(const char* a_pText) const
{
    return strcmp(CStr(), a_pText != nullptr ? a_pText : s_sEmptyText) > 0;
}

bool CTavString::CompareNoCase(const CTavString& a_sOther) const
{
    if (m_pText == nullptr || a_sOther.m_pText == nullptr) {
        return m_pText == nullptr && a_sOther.m_pText == nullptr;
    }
    const int l_nLength = GetLength();
    if (l_nLength != a_sOther.GetLength()) {
        return false;
    }
    const bool l_bDoubleByte = TavIsDoubleByteMode();
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_pText);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(a_sOther.m_pText);
    for (int i = 0; i < l_nLength; ++i) {
        if (a[i] != b[i]) {
            if (l_bDoubleByte && (IsDoubleByteLeadByte(a[i]) || IsDoubleByteLeadByte(b[i]))) {
                return false;
            }
            if (FoldAscii(a[i]) != FoldAscii(b[i])) {
                return false;
            }
        } else if (l_bDoubleByte && IsDoubleByteLeadByte(a[i])) {
            // The trail byte belongs to the same character and must match exactly.
            ++i;
            if (a[i] != b[i]) {
                return false;
            }
        }
    }
    return true;
}

bool CTavString::ComparePrefixNoCase(const char* a_pText, int a_nCount) const
{
    if (m_pText == nullptr) {
        return false;
    }
    // ASCII folding only, whatever the process locale says; a negative count compares the
    // whole texts, as the unsigned count of strnicmp would.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_pText);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(a_pText != nullptr ? a_pText : s_sEmptyText);
    for (int i = 0; a_nCount < 0 || i < a_nCount; ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
        if (a[i] == '\0') {
            break;
        }
    }
    return true;
}

void CTavString::Insert(const CTavString& a_sText, int a_nPosition)
{
    const int l_nLength = GetLength();
    const int l_nInsert = a_sText.GetLength();
    if (l_nInsert == 0 || a_nPosition < 0 || a_nPosition >= l_nLength) {
        return;
    }
    // Built in a new string first, so inserting a string into itself reads the old text whole.
    CTavString l_sNew;
    char* l_pNew = l_sNew.Allocate(static_cast<uint32_t>(l_nLength + l_nInsert) + 1);
    memcpy(l_pNew, m_pText, static_cast<size_t>(a_nPosition));
    memcpy(l_pNew + a_nPosition, a_sText.m_pText, static_cast<size_t>(l_nInsert));
    memcpy(l_pNew + a_nPosition + l_nInsert, m_pText + a_nPosition, static_cast<size_t>(l_nLength - a_nPosition));
    l_pNew[l_nLength + l_nInsert] = '\0';
    l_sNew.m_nLength = static_cast<uint32_t>(l_nLength + l_nInsert);
    *this = std::move(l_sNew);
}

int CTavString::StripDisallowedCharacters(int a_bLowerCase, int a_bAddress, int a_bExtra)
{
    if (IsEmpty()) {
        return 0;
    }
    std::array<bool, 256> l_aAllowed{};
    AllowBytes(l_aAllowed, a_bLowerCase ? c_sAllowedLowerCase : c_sAllowedPlain);
    if (a_bAddress) {
        AllowBytes(l_aAllowed, c_sAllowedAddress);
    }
    if (a_bExtra) {
        AllowBytes(l_aAllowed, c_sAllowedExtra);
    }

    const bool l_bDoubleByte = TavIsDoubleByteMode();
    int l_nKept = 0;
    int i = 0;
    while (m_pText[i] != '\0') {
        if (StartsDoubleByteChar(m_pText + i, l_bDoubleByte)) {
            m_pText[l_nKept++] = m_pText[i++];
            m_pText[l_nKept++] = m_pText[i++];
            continue;
        }
        unsigned char l_cByte = static_cast<unsigned char>(m_pText[i++]);
        if (a_bLowerCase) {
            l_cByte = FoldAscii(l_cByte);
        }
        if (l_aAllowed[l_cByte]) {
            m_pText[l_nKept++] = static_cast<char>(l_cByte);
        }
    }
    m_pText[l_nKept] = '\0';
    m_nLength = static_cast<uint32_t>(l_nKept);
    return l_nKept < i ? 1 : 0;
}

CTavString CTavString::FilterIdentifier() const
{
    char l_aIdentifier[c_nMaxIdentifierLength + 1];
    int l_nLength = 0;
    for (const char* p = CStr(); *p != '\0' && l_nLength < c_nMaxIdentifierLength; ++p) {
        const unsigned char l_cByte = static_cast<unsigned char>(*p);
        if (IsUpperAscii(l_cByte) || IsLowerAscii(l_cByte) || (l_cByte >= '0' && l_cByte <= '9') || l_cByte == '_') {
            l_aIdentifier[l_nLength++] = *p;
        }
    }
    return CTavString(l_aIdentifier, l_nLength);
}

void CTavString::Format(const char* a_pFormat, ...)
{
    if (s_pScratch == nullptr) {
        s_pScratch = new char[c_nScratchStep];
        s_nScratchSize = c_nScratchStep;
    }

    va_list l_args;
    va_start(l_args, a_pFormat);
    int l_nResult;
    {
        va_list l_pass;
        va_copy(l_pass, l_args);
        qdv::num::CLocaleScope l_locale;
        l_nResult = vsnprintf(s_pScratch, s_nScratchSize, a_pFormat, l_pass);
        va_end(l_pass);
    }
    if (l_nResult >= 0 && static_cast<uint32_t>(l_nResult) >= s_nScratchSize) {
        // vsnprintf told us the length it needs, so the buffer grows step by step to the first
        // size that holds it and the text is formatted once more.
        uint32_t l_nSize = s_nScratchSize;
        while (static_cast<uint32_t>(l_nResult) >= l_nSize) {
            l_nSize += c_nScratchStep;
        }
        delete[] s_pScratch;
        s_pScratch = new char[l_nSize];
        s_nScratchSize = l_nSize;
        va_list l_pass;
        va_copy(l_pass, l_args);
        qdv::num::CLocaleScope l_locale;
        l_nResult = vsnprintf(s_pScratch, s_nScratchSize, a_pFormat, l_pass);
        va_end(l_pass);
    }
    va_end(l_args);
    if (l_nResult < 0) {
        return;  // encoding error: the string keeps its text
    }

    const uint32_t l_nNeeded = static_cast<uint32_t>(l_nResult) + 1;
    if (m_pText == nullptr || m_nBufferLength < l_nNeeded) {
        Free();
        Allocate(l_nNeeded);
    }
    memcpy(m_pText, s_pScratch, static_cast<size_t>(l_nResult));
    m_pText[l_nResult] = '\0';
    // A "%c" of 0 ends the text early, as it always has.
    m_nLength = static_cast<uint32_t>(strnlen(m_pText, static_cast<size_t>(l_nResult)));
}

uint32_t CTavString::GetFormatScratchSize() { return s_nScratchSize; }
