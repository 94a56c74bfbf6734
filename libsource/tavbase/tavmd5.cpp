// MD5 as RFC 1321 defines it.
//
//   message | 0x80 | zeros up to 56 mod 64 | bit length (u64, little-endian)
//   each 64-byte block = 16 little-endian u32 words, run through four rounds of 16 steps
//   digest = A B C D, each little-endian
#include "tavbase/tavmd5.h"

#include <cstring>
#include <utility>

namespace {

// Rotation amounts of the four rounds.
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// T[i] = floor(2^32 * |sin(i + 1)|).
constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

uint32_t RotateLeft(uint32_t a_nValue, int a_nBits)
{
    return (a_nValue << a_nBits) | (a_nValue >> (32 - a_nBits));
}

uint32_t ReadWordLE(const uint8_t* a_p)
{
    return uint32_t{a_p[0]} | uint32_t{a_p[1]} << 8 | uint32_t{a_p[2]} << 16 | uint32_t{a_p[3]} << 24;
}

void WriteWordLE(uint8_t* a_p, uint32_t a_nValue)
{
    for (int i = 0; i < 4; ++i) {
        a_p[i] = static_cast<uint8_t>(a_nValue >> (8 * i));
    }
}

}  // namespace

CTavMD5::CTavMD5() { Init(); }

void CTavMD5::Init()
{
    m_aState[0] = 0x67452301;
    m_aState[1] = 0xefcdab89;
    m_aState[2] = 0x98badcfe;
    m_aState[3] = 0x10325476;
    m_nLength = 0;
    std::memset(m_aBuffer, 0, sizeof(m_aBuffer));
}

void CTavMD5::Update(const void* a_pData, size_t a_nSize)
{
    if (a_pData == nullptr || a_nSize == 0) {
        return;
    }
    const uint8_t* l_pData = static_cast<const uint8_t*>(a_pData);
    size_t l_nHeld = static_cast<size_t>(m_nLength % 64);
    m_nLength += a_nSize;

    if (l_nHeld != 0) {
        size_t l_nTake = 64 - l_nHeld < a_nSize ? 64 - l_nHeld : a_nSize;
        std::memcpy(m_aBuffer + l_nHeld, l_pData, l_nTake);
        l_pData += l_nTake;
        a_nSize -= l_nTake;
        if (l_nHeld + l_nTake < 64) {
            return;
        }
        TavMD5Transform(m_aState, m_aBuffer);
    }
    for (; a_nSize >= 64; l_pData += 64, a_nSize -= 64) {
        TavMD5Transform(m_aState, l_pData);
    }
    std::memcpy(m_aBuffer, l_pData, a_nSize);
}

void CTavMD5::Final(uint8_t r_aDigest[TAV_MD5_DIGEST_SIZE])
{
    uint8_t l_aLength[8];
    const uint64_t l_nBits = m_nLength * 8;
    for (int i = 0; i < 8; ++i) {
        l_aLength[i] = static_cast<uint8_t>(l_nBits >> (8 * i));
    }
    // One 0x80 byte, then zeros until 8 bytes short of a block end.
    static const uint8_t s_aPadding[64] = {0x80};
    const size_t l_nHeld = static_cast<size_t>(m_nLength % 64);
    Update(s_aPadding, l_nHeld < 56 ? 56 - l_nHeld : 120 - l_nHeld);
    Update(l_aLength, sizeof(l_aLength));

    for (int i = 0; i < 4; ++i) {
        WriteWordLE(r_aDigest + 4 * i, m_aState[i]);
    }
}

namespace {

// One of the 64 steps, its function, word and rotation fixed at compile time, so that the whole
// transform unrolls into straight code (large patch archives are digested at disk speed).
template <int I>
inline void Step(uint32_t& r_a, uint32_t a_b, uint32_t a_c, uint32_t a_d, const uint32_t* a_pWords)
{
    constexpr int kRound = I / 16;
    constexpr int kWord = kRound == 0 ? I : kRound == 1 ? (5 * I + 1) % 16 : kRound == 2 ? (3 * I + 5) % 16 : (7 * I) % 16;
    uint32_t l_nF;
    if constexpr (kRound == 0) {
        l_nF = (a_b & a_c) | (~a_b & a_d);  // F
    } else if constexpr (kRound == 1) {
        l_nF = (a_b & a_d) | (a_c & ~a_d);  // G
    } else if constexpr (kRound == 2) {
        l_nF = a_b ^ a_c ^ a_d;  // H
    } else {
        l_nF = a_c ^ (a_b | ~a_d);  // I
    }
    r_a = a_b + RotateLeft(r_a + l_nF + kSines[I] + a_pWords[kWord], kShifts[kRound][I % 4]);
}

// Four steps, the registers taking their turns as in RFC 1321's listing.
template <int I>
inline void FourSteps(uint32_t& r_a, uint32_t& r_b, uint32_t& r_c, uint32_t& r_d, const uint32_t* a_pWords)
{
    Step<I>(r_a, r_b, r_c, r_d, a_pWords);
    Step<I + 1>(r_d, r_a, r_b, r_c, a_pWords);
    Step<I + 2>(r_c, r_d, r_a, r_b, a_pWords);
    Step<I + 3>(r_b, r_c, r_d, r_a, a_pWords);
}

template <size_t... N>
inline void AllSteps(uint32_t& r_a, uint32_t& r_b, uint32_t& r_c, uint32_t& r_d, const uint32_t* a_pWords,
                     std::index_sequence<N...>)
{
    (FourSteps<static_cast<int>(4 * N)>(r_a, r_b, r_c, r_d, a_pWords), ...);
}

}  // namespace

void TavMD5Transform(uint32_t r_aState[4], const uint8_t a_aBlock[64])
{
    uint32_t l_aWords[16];
    for (int i = 0; i < 16; ++i) {
        l_aWords[i] = ReadWordLE(a_aBlock + 4 * i);
    }
    uint32_t a = r_aState[0];
    uint32_t b = r_aState[1];
    uint32_t c = r_aState[2];
    uint32_t d = r_aState[3];
    AllSteps(a, b, c, d, l_aWords, std::make_index_sequence<16>());
    r_aState[0] += a;
    r_aState[1] += b;
    r_aState[2] += c;
    r_aState[3] += d;
}

void TavMD5(const void* a_pData, size_t a_nSize, uint8_t r_aDigest[TAV_MD5_DIGEST_SIZE])
{
    CTavMD5 l_md5;
    l_md5.Update(a_pData, a_nSize);
    l_md5.Final(r_aDigest);
}
