#include "net/md5algorithm.h"

#include <cstring>

#include "tavbase/tavmd5.h"

namespace {

const uint32_t kInitialState[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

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
    TavMD5Transform(m_aState, a_pBlock);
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
