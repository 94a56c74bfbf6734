// Shared pieces of the text model reader: the refusal state of the run and the
// lexical helpers the tree and node line readers use.
#pragma once

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "math3d/quaternion.h"

struct MaxTree;

namespace asciimodel {

// Logs the reason and marks the running text as failed: nothing more is read
// from it.
void Refuse(const char* a_pFormat, ...) __attribute__((format(printf, 1, 2)));
bool Failed();
// Reads one "node" block into the tree (a_pRest: the line after "node").
void ReadNodeBlock(MaxTree* a_pTree, const char* a_pRest);

inline bool IsBlank(char a_c) { return a_c == ' ' || a_c == '\t'; }
inline bool EndsWord(char a_c) { return a_c == '\0' || a_c == ' ' || a_c == '\t' || a_c == '\n' || a_c == '\r'; }

inline char* SkipBlanks(char* a_pText)
{
    while (IsBlank(*a_pText)) {
        ++a_pText;
    }
    return a_pText;
}
inline const char* SkipBlanks(const char* a_pText)
{
    while (IsBlank(*a_pText)) {
        ++a_pText;
    }
    return a_pText;
}

// Whether the line's first word is the keyword (without regard to case); the
// value text is the line after the keyword.
inline bool Keyword(const char* a_pLine, const char* a_pKeyword, const char** r_pRest)
{
    const size_t l_nLength = std::strlen(a_pKeyword);
    if (strncasecmp(a_pLine, a_pKeyword, l_nLength) != 0 || !EndsWord(a_pLine[l_nLength])) {
        return false;
    }
    *r_pRest = a_pLine + l_nLength;
    return true;
}

// Exact-case prefix test.
inline bool Prefix(const char* a_pLine, const char* a_pPrefix, const char** r_pRest)
{
    const size_t l_nLength = std::strlen(a_pPrefix);
    if (std::strncmp(a_pLine, a_pPrefix, l_nLength) != 0) {
        return false;
    }
    *r_pRest = a_pLine + l_nLength;
    return true;
}

// The next word after blanks (any white space ends it): its start and length; 0
// when none.
inline size_t NextWord(const char* a_pText, const char** r_pWord)
{
    const char* l_p = a_pText;
    while (IsBlank(*l_p) || *l_p == '\n' || *l_p == '\r') {
        ++l_p;
    }
    *r_pWord = l_p;
    size_t l_n = 0;
    while (!EndsWord(l_p[l_n])) {
        ++l_n;
    }
    return l_n;
}

// Copies the first word into a field of a_nSize bytes. An empty text leaves the
// field; a word that does not fit is refused (false).
inline bool ReadWord(const char* a_pText, char* r_pField, size_t a_nSize, const char* a_pWhat)
{
    const char* l_pWord = nullptr;
    const size_t l_nLength = NextWord(a_pText, &l_pWord);
    if (l_nLength == 0) {
        return true;
    }
    if (l_nLength >= a_nSize) {
        Refuse("Text model: %s of %zu characters is too long (at most %zu)", a_pWhat, l_nLength, a_nSize - 1);
        return false;
    }
    std::memcpy(r_pField, l_pWord, l_nLength);
    r_pField[l_nLength] = '\0';
    return true;
}

// One number as strtof reads it in the "C" locale, whatever locale the host
// set: leading white space, a sign, the digits. r_pEnd is a_pText when there is
// none.
float TextToFloat(const char* a_pText, char** r_pEnd);

// Up to a_nMax numbers in a row ("%f" after blanks); answers how many were
// read.
inline int ReadFloats(const char* a_pText, float* r_pValues, int a_nMax)
{
    int l_nRead = 0;
    const char* l_p = a_pText;
    while (l_nRead < a_nMax) {
        char* l_pEnd = nullptr;
        const float l_f = TextToFloat(l_p, &l_pEnd);
        if (l_pEnd == l_p) {
            break;
        }
        r_pValues[l_nRead++] = l_f;
        l_p = l_pEnd;
    }
    return l_nRead;
}

// One "%d" (clamped to 32 bits); false when no number is there. Answers where
// reading stopped.
inline bool ReadInt(const char* a_pText, int32_t* r_pValue, const char** r_pEnd = nullptr)
{
    char* l_pEnd = nullptr;
    errno = 0;
    const long long l_n = std::strtoll(a_pText, &l_pEnd, 10);
    if (r_pEnd != nullptr) {
        *r_pEnd = l_pEnd;
    }
    if (l_pEnd == a_pText) {
        return false;
    }
    *r_pValue = l_n > INT32_MAX ? INT32_MAX : l_n < INT32_MIN ? INT32_MIN : static_cast<int32_t>(l_n);
    return true;
}

// An integer value: a number, or the word TRUE (1) or FALSE (0); false leaves
// the value.
inline bool ReadIntValue(const char* a_pText, int32_t* r_pValue)
{
    if (ReadInt(a_pText, r_pValue)) {
        return true;
    }
    const char* l_pWord = nullptr;
    const size_t l_nLength = NextWord(a_pText, &l_pWord);
    if (l_nLength == 4 && strncasecmp(l_pWord, "TRUE", 4) == 0) {
        *r_pValue = 1;
        return true;
    }
    if (l_nLength == 5 && strncasecmp(l_pWord, "FALSE", 5) == 0) {
        *r_pValue = 0;
        return true;
    }
    return false;
}

// A flag word: "true" or "1", "false" or "0"; -1 for anything else.
inline int ReadFlagWord(const char* a_pText)
{
    const char* l_pWord = nullptr;
    const size_t l_nLength = NextWord(a_pText, &l_pWord);
    if ((l_nLength == 4 && strncasecmp(l_pWord, "true", 4) == 0) || (l_nLength == 1 && *l_pWord == '1')) {
        return 1;
    }
    if ((l_nLength == 5 && strncasecmp(l_pWord, "false", 5) == 0) || (l_nLength == 1 && *l_pWord == '0')) {
        return 0;
    }
    return -1;
}

// An axis and an angle in radians as a quaternion. A zero axis gives the
// identity, or with a_bZeroIsX (controllers) an axis shorter than 1e-9 turns
// about x.
Quaternion AxisAngle(float a_fX, float a_fY, float a_fZ, float a_fAngle, bool a_bZeroIsX);

}  // namespace asciimodel
