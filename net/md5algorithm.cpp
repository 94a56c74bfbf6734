#include "net/md5algorithm.h"

#include <cstring>

namespace {

// floor(abs(sin(i + 1)) * 2^32) for i = 0 .. 63.
const uint32_t kSineTable[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Rotation amounts of each round's four steps.
const int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

const uint32_t kInitialState[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

uint32_t RotateLeft(uint32_t a_nValue, int a_nBits)
{
    return (a_nValue << a_nBits) | (a_nValue >> (32 - a_nBits));
}

uint32_t ReadWordLE(const uint8_t* a_pBytes)
{
    return static_cast<uint32_t>(a_pBytes[0]) | (static_cast<uint32_t>(a_pBytes[1]) << 8) |
           (static_cast<uint32_t>(a_pBytes[2]) << 16) | (static_cast<uint32_t>(a_pBytes[3]) << 24);
}

void WriteWordLE(uint8_t* r_pBytes, uint32_t a_nValue)
{
    for (int i = 0; i < 4; ++i) {
        r_pBytes[i] = static_cast<uint8_t>(a_nValue >> (8 * i));
    }
}

}  // namespace

CMD5Algorithm::CMD5Algorithm()
{
    std::memcpy(m_aState, kInitialState, sizeof(m_aState));
}

void CMD5Algorithm::Transform(const uint8_t* a_pBlock)
{
    uint32_t l_aWords[16];
    for (int i = 0; i < 16; ++i) {
        l_aWords[i] = ReadWordLE(a_pBlock + 4 * i);
    }
    uint32_t l_nA = m_aState[0];
    uint32_t l_nB = m_aState[1];
    uint32_t l_nC = m_aState[2];
    uint32_t l_nD = m_aState[3];
    for (int l_nStep = 0; l_nStep < 64; ++l_nStep) {
        int l_nRound = l_nStep / 16;
        uint32_t l_nMix = 0;
        int l_nWord = 0;
        switch (l_nRound) {
        case 0:  // F
            l_nMix = (l_nB & l_nC) | (~l_nB & l_nD);
            l_nWord = l_nStep;
            break;
        case 1:  // G
            l_nMix = (l_nB & l_nD) | (l_nC & ~l_nD);
            l_nWord = (5 * l_nStep + 1) % 16;
            break;
        case 2:  // H
            l_nMix = l_nB ^ l_nC ^ l_nD;
            l_nWord = (3 * l_nStep + 5) % 16;
            break;
        default:  // I
            l_nMix = l_nC ^ (l_nB | ~l_nD);
            l_nWord = (7 * l_nStep) % 16;
            break;
        }
        uint32_t l_nSum = l_nA + l_nMix + kSineTable[l_nStep] + l_aWords[l_nWord];
        l_nA = l_nD;
        l_nD = l_nC;
        l_nC = l_nB;
        l_nB = l_nB + RotateLeft(l_nSum, kShifts[l_nRound][l_nStep % 4]);
    }
    m_aState[0] += l_nA;
    m_aState[1] += l_nB;
    m_aState[2] += l_nC;
    m_aState[3] += l_nD;
}

bool CMD5Algorithm::SetKey(const uint8_t* a_pKey, uint32_t a_nLength, uint8_t& r_nError)
{
    if (!SetState(a_pKey, a_nLength)) {
        r_nError = kErrorBadKeyLength;
        return false;
    }
    return true;
}

bool CMD5Algorithm::SetState(const uint8_t* a_pState, uint32_t a_nSize)
{
    if (a_pState == nullptr || a_nSize != kDigestSize) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        m_aState[i] = ReadWordLE(a_pState + 4 * i);
    }
    return true;
}

bool CMD5Algorithm::GetStateSize(uint32_t& r_nSize)
{
    r_nSize = kDigestSize;
    return true;
}

bool CMD5Algorithm::GetState(uint8_t* r_pState)
{
    if (r_pState == nullptr) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        WriteWordLE(r_pState + 4 * i, m_aState[i]);
    }
    return true;
}

bool CMD5Algorithm::Encrypt(const uint8_t* a_pData, uint32_t a_nLength, uint8_t* r_pDigest, uint32_t& r_nDone,
                            uint8_t& /*r_nError*/)
{
    uint32_t l_nOffset = 0;
    while (a_nLength - l_nOffset >= 64) {
        Transform(a_pData + l_nOffset);
        l_nOffset += 64;
    }
    // Padding: 0x80, zeros, then the length in bits as 64 bits little-endian; one final block
    // when the rest leaves room for the 9 bytes, two otherwise.
    uint8_t l_aTail[128] = {};
    uint32_t l_nRest = a_nLength - l_nOffset;
    if (l_nRest > 0) {
        std::memcpy(l_aTail, a_pData + l_nOffset, l_nRest);
    }
    l_aTail[l_nRest] = 0x80;
    uint32_t l_nTailSize = l_nRest < 56 ? 64 : 128;
    uint64_t l_nBits = uint64_t{a_nLength} * 8;
    for (int i = 0; i < 8; ++i) {
        l_aTail[l_nTailSize - 8 + i] = static_cast<uint8_t>(l_nBits >> (8 * i));
    }
    for (uint32_t l_nBlock = 0; l_nBlock < l_nTailSize; l_nBlock += 64) {
        Transform(l_aTail + l_nBlock);
    }
    GetState(r_pDigest);
    r_nDone = a_nLength;
    return true;
}

bool CMD5Algorithm::EncryptInPlace(uint8_t*, uint32_t, uint32_t&, uint8_t&)
{
    return false;
}

bool CMD5Algorithm::DecryptInPlace(uint8_t*, uint32_t, uint32_t&, uint8_t&)
{
    return false;
}

bool CMD5Algorithm::Decrypt(const uint8_t*, uint32_t, uint8_t*, uint32_t&, uint8_t&)
{
    return false;
}

bool CMD5Algorithm::GetOutputSize(uint32_t, uint32_t& r_nSize)
{
    r_nSize = kDigestSize;
    return true;
}

bool CMD5Algorithm::GetInputSize(uint32_t, uint32_t& r_nSize)
{
    r_nSize = 0;
    return false;
}
