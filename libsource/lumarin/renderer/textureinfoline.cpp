/*
 * Turns texture-info text into typed values, from single words and numbers up to whole lists. A
 * caller matches a line with KeywordValue and hands the returned text to a value reader. Integer
 * readers all go through ReadLong and float readers through ReadFloats, both built on
 * std::from_chars, while flag words go through BoolWord. The ReadList overloads differ only in the
 * parser they pass to ReadAnyList, which pulls further lines or raw bytes from the source and so
 * moves it past the list. The scalar readers keep no state between calls.
 */
#include "textureinfoline.h"

#include <strings.h>

#include <charconv>
#include <climits>
#include <cstring>

#include "lumarin/batchsource.h"
#include "lumarin/lumerrorlog.h"

namespace txi {

namespace {

// Bounds both the count in a header and the growth of an open-ended list. It also keeps the byte
// size of a raw block within int: 65536 floats take 262144 bytes.
constexpr int32_t kMaxListCount = 65536;

// White space as the C locale has it.
bool IsSpace(char a_c) { return a_c == ' ' || a_c == '\t' || a_c == '\r' || a_c == '\n' || a_c == '\v' || a_c == '\f'; }

// The header picks the form: "3" reads three lines, "3 x" takes three raw elements, and no number
// reads up to "endlist". A refused count returns before the list is touched, so the old elements
// stay; past that check the list is emptied first, and a later failure leaves it empty or partly
// filled.
template <class T, class PARSE>
void ReadAnyList(List<T>& r_list, const char* a_pHeader, OpenResource* a_pSource, PARSE a_parse, const char* a_pReader,
                 const char* a_pWhat)
{
    OpenResource* l_pSource = FindBatchSource(a_pSource);
    const char* l_pEnd = nullptr;
    long long l_nCount = 0;
    if (ReadLong(a_pHeader, &l_nCount, &l_pEnd)) {
        if (l_nCount < 0 || l_nCount > kMaxListCount) {
            LumLogError("%s: %s list of %lld elements refused", a_pReader, a_pWhat, l_nCount);
            return;
        }
        l_pEnd = SkipBlanks(l_pEnd);
        // Only the presence of a further word matters, not what it says. Line ends are tested too,
        // as the header may still carry its own.
        const bool l_bRaw = *l_pEnd != '\0' && *l_pEnd != '\r' && *l_pEnd != '\n';
        r_list.SetCount(0);
        if (l_bRaw) {
            const int l_nBytes = static_cast<int>(l_nCount * static_cast<long long>(sizeof(T)));
            // With a count of zero nothing is taken, and the null pointer then leads to a quiet
            // return with an empty list.
            char* l_pBytes = l_pSource != nullptr && l_nBytes > 0 ? TakeBatchBytes(l_nBytes, l_pSource) : nullptr;
            if (l_pBytes == nullptr) {
                if (l_nCount > 0) {
                    LumLogError("%s: raw %s block of %lld elements is larger than its source", a_pReader, a_pWhat,
                                l_nCount);
                }
                return;
            }
            // The elements are copied as they lie in the source, with no conversion of byte order
            // or layout. If the list can't grow the copy is skipped, but the bytes must still be
            // released below.
            if (r_list.SetCount(static_cast<int32_t>(l_nCount))) {
                std::memcpy(static_cast<void*>(r_list.Data()), l_pBytes, static_cast<size_t>(l_nBytes));
            }
            // A file's bytes come as a new array; a host resource's lie inside its block.
            if (l_pSource->m_pFile != nullptr) {
                delete[] l_pBytes;
            }
            return;
        }
        for (long long i = 0; i < l_nCount && l_pSource != nullptr; ++i) {
            const char* l_pLine = NextSourceLine(l_pSource);
            // The element is added before its line is parsed, so a line without a readable value
            // still fills its place and later elements keep their index.
            if (l_pLine == nullptr || r_list.Add(T{}) < 0) {
                return;
            }
            a_parse(SkipBlanks(l_pLine), r_list[r_list.Num() - 1]);
        }
        return;
    }
    r_list.SetCount(0);
    while (l_pSource != nullptr) {
        const char* l_pLine = NextSourceLine(l_pSource);
        if (l_pLine == nullptr) {
            return;
        }
        l_pLine = SkipBlanks(l_pLine);
        // Tested before the limit, so a list of exactly 65536 elements followed by "endlist" is
        // accepted without a log entry.
        if (strncasecmp(l_pLine, "endlist", 7) == 0) {
            return;
        }
        if (r_list.Num() >= kMaxListCount) {
            LumLogError("%s: %s list longer than %d elements", a_pReader, a_pWhat, kMaxListCount);
            return;
        }
        if (r_list.Add(T{}) < 0) {
            return;
        }
        a_parse(l_pLine, r_list[r_list.Num() - 1]);
    }
}

}  // namespace

bool IsWordEnd(char a_c) { return a_c == '\0' || a_c == ' ' || a_c == '\t' || a_c == '\r' || a_c == '\n'; }

const char* SkipBlanks(const char* a_p)
{
    while (*a_p == ' ' || *a_p == '\t') {
        ++a_p;
    }
    return a_p;
}

// The word-end test keeps a keyword from matching a longer word: "cube" does not match "cubemap
// 1". Equal prefixes guarantee that the character at l_nLength can be read. The result still
// starts with the separator, which the value readers skip.
const char* KeywordValue(const char* a_pLine, const char* a_pKeyword)
{
    const size_t l_nLength = std::strlen(a_pKeyword);
    if (strncasecmp(a_pLine, a_pKeyword, l_nLength) != 0 || !IsWordEnd(a_pLine[l_nLength])) {
        return nullptr;
    }
    return a_pLine + l_nLength;
}

// The word points into a_pText and is not terminated, so it must be used with its length and only
// while that text lives.
size_t ValueWord(const char* a_pText, const char** r_pWord)
{
    const char* l_p = SkipBlanks(a_pText);
    size_t l_n = 0;
    while (!IsWordEnd(l_p[l_n])) {
        ++l_n;
    }
    *r_pWord = l_p;
    return l_n;
}

size_t SpacedWord(const char* a_pText, const char** r_pWord)
{
    while (IsSpace(*a_pText)) {
        ++a_pText;
    }
    size_t l_n = 0;
    while (a_pText[l_n] != '\0' && !IsSpace(a_pText[l_n])) {
        ++l_n;
    }
    *r_pWord = a_pText;
    return l_n;
}

// Comparing lengths first rejects mere prefixes, such as "tru" for "true".
bool WordIs(const char* a_pWord, size_t a_nLength, const char* a_pText)
{
    return a_nLength == std::strlen(a_pText) && std::strncmp(a_pWord, a_pText, a_nLength) == 0;
}

bool WordIsAnyCase(const char* a_pWord, size_t a_nLength, const char* a_pText)
{
    return a_nLength == std::strlen(a_pText) && strncasecmp(a_pWord, a_pText, a_nLength) == 0;
}

bool BoolWord(const char* a_pWord, size_t a_nLength, bool* r_pValue)
{
    if (WordIsAnyCase(a_pWord, a_nLength, "true") || WordIs(a_pWord, a_nLength, "1")) {
        *r_pValue = true;
        return true;
    }
    if (WordIsAnyCase(a_pWord, a_nLength, "false") || WordIs(a_pWord, a_nLength, "0")) {
        *r_pValue = false;
        return true;
    }
    return false;
}

bool ReadLong(const char* a_pText, long long* r_pValue, const char** r_pEnd)
{
    const char* l_p = a_pText;
    while (IsSpace(*l_p)) {
        ++l_p;
    }
    const bool l_bNegative = *l_p == '-';
    if (*l_p == '+' || *l_p == '-') {
        ++l_p;
    }
    // The digits alone, unsigned, so that a second sign is no number and the
    // most negative value still fits before the sign is applied.
    unsigned long long l_nMagnitude = 0;
    // from_chars takes no sign for an unsigned type, so "--5" fails here. On overflow it leaves
    // the magnitude unset but still moves past all the digits, so the end pointer stays right.
    const std::from_chars_result l_result = std::from_chars(l_p, l_p + std::strlen(l_p), l_nMagnitude);
    if (l_result.ptr == l_p) {
        if (r_pEnd != nullptr) {
            *r_pEnd = a_pText;
        }
        return false;
    }
    // The negative side reaches one further: 9223372036854775808 fits only with a minus sign. That
    // magnitude can't be negated as a long long, hence the separate LLONG_MIN case below.
    const unsigned long long l_nLimit =
        l_bNegative ? static_cast<unsigned long long>(LLONG_MAX) + 1u : static_cast<unsigned long long>(LLONG_MAX);
    if (l_result.ec == std::errc::result_out_of_range || l_nMagnitude > l_nLimit) {
        l_nMagnitude = l_nLimit;
    }
    if (!l_bNegative) {
        *r_pValue = static_cast<long long>(l_nMagnitude);
    } else if (l_nMagnitude == l_nLimit) {
        *r_pValue = LLONG_MIN;
    } else {
        *r_pValue = -static_cast<long long>(l_nMagnitude);
    }
    if (r_pEnd != nullptr) {
        *r_pEnd = l_result.ptr;
    }
    return true;
}

// Values outside the range wrap instead of clamping: 40000 becomes -25536 and 65537 becomes 1.
void ReadInt16(const char* a_pText, int16_t* r_pValue)
{
    long long l_n = 0;
    if (ReadLong(a_pText, &l_n)) {
        *r_pValue = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(l_n)));
    }
}

void ReadBool(const char* a_pText, bool* r_pValue)
{
    const char* l_pWord = nullptr;
    const size_t l_nLength = ValueWord(a_pText, &l_pWord);
    // The result can be dropped because BoolWord writes nothing for an unknown word.
    BoolWord(l_pWord, l_nLength, r_pValue);
}

// Stops at the first text that is no number or is out of float range. Values read before it stay
// written and the remaining entries are untouched: "1 2 x" with room for three returns 2.
int ReadFloats(const char* a_pText, float* r_pValues, int a_nMax)
{
    int l_nRead = 0;
    const char* l_p = a_pText;
    const char* const l_pEnd = a_pText + std::strlen(a_pText);
    while (l_nRead < a_nMax) {
        while (*l_p == ' ' || *l_p == '\t' || *l_p == '\r' || *l_p == '\n') {
            ++l_p;
        }
        // from_chars accepts a minus sign but no plus, so the plus is stepped over here.
        if (*l_p == '+') {
            ++l_p;
        }
        float l_f = 0.0f;
        const std::from_chars_result l_result = std::from_chars(l_p, l_pEnd, l_f);
        if (l_result.ec != std::errc{} || l_result.ptr == l_p) {
            break;
        }
        r_pValues[l_nRead++] = l_f;
        l_p = l_result.ptr;
    }
    return l_nRead;
}

bool ReadFloat(const char* a_pText, float* r_pValue) { return ReadFloats(a_pText, r_pValue, 1) == 1; }

// A number wins over the words, and text after its digits is ignored: "12.7" gives 12. Large
// values clamp, so 3000000000 gives 2147483647.
bool ReadInt(const char* a_pText, int32_t* r_pValue)
{
    long long l_n = 0;
    if (ReadLong(a_pText, &l_n)) {
        *r_pValue = l_n > INT32_MAX ? INT32_MAX : l_n < INT32_MIN ? INT32_MIN : static_cast<int32_t>(l_n);
        return true;
    }
    const char* l_pWord = nullptr;
    const size_t l_nLength = ValueWord(a_pText, &l_pWord);
    if (WordIsAnyCase(l_pWord, l_nLength, "TRUE")) {
        *r_pValue = 1;
        return true;
    }
    if (WordIsAnyCase(l_pWord, l_nLength, "FALSE")) {
        *r_pValue = 0;
        return true;
    }
    return false;
}

void ReadVector(const char* a_pText, Vector& r_v)
{
    // Seeded with the current components so that a short line keeps the rest: "1 2" sets x and y
    // and leaves z.
    float l_a[3] = {r_v.x, r_v.y, r_v.z};
    ReadFloats(a_pText, l_a, 3);
    r_v = Vector{l_a[0], l_a[1], l_a[2]};
}

void ReadList(List<float>& r_list, const char* a_pHeader, OpenResource* a_pSource, const char* a_pReader,
              const char* a_pWhat)
{
    // The wrapper drops ReadFloat's result, so an unreadable line leaves the new element at its
    // default.
    const auto l_parse = [](const char* a_pLine, float& r_f) { ReadFloat(a_pLine, &r_f); };
    ReadAnyList(r_list, a_pHeader, a_pSource, l_parse, a_pReader, a_pWhat);
}

void ReadList(List<int32_t>& r_list, const char* a_pHeader, OpenResource* a_pSource, const char* a_pReader,
              const char* a_pWhat)
{
    const auto l_parse = [](const char* a_pLine, int32_t& r_n) { ReadInt(a_pLine, &r_n); };
    ReadAnyList(r_list, a_pHeader, a_pSource, l_parse, a_pReader, a_pWhat);
}

void ReadList(List<Vector>& r_list, const char* a_pHeader, OpenResource* a_pSource, const char* a_pReader,
              const char* a_pWhat)
{
    ReadAnyList(r_list, a_pHeader, a_pSource, ReadVector, a_pReader, a_pWhat);
}

}  // namespace txi
