/*
 * Enciphers and deciphers whole 8-byte blocks with tables that are filled either from a key or
 * from a saved state. SetKey and SetState write the P-array and S-boxes; the four public cipher
 * calls all go through Process, which takes each block apart into two words, runs EncryptBlock or
 * DecryptBlock and writes the words back. One of the two setters has to succeed before data is
 * processed, since Process does not check for it. Block data and key bytes are taken big-endian,
 * while the exported state is little-endian, hence the two pairs of byte helpers.
 */
#include "net/blowfishalgorithm.h"

#include <cstring>

namespace {

uint32_t ReadBE32(const uint8_t* a_pBytes)
{
    // Widening before the shift matters: a uint8_t promotes to signed int, where a top byte of
    // 0x80 or more would reach the sign bit.
    return (static_cast<uint32_t>(a_pBytes[0]) << 24) | (static_cast<uint32_t>(a_pBytes[1]) << 16) |
           (static_cast<uint32_t>(a_pBytes[2]) << 8) | static_cast<uint32_t>(a_pBytes[3]);
}

void WriteBE32(uint8_t* r_pBytes, uint32_t a_nValue)
{
    r_pBytes[0] = static_cast<uint8_t>(a_nValue >> 24);
    r_pBytes[1] = static_cast<uint8_t>(a_nValue >> 16);
    r_pBytes[2] = static_cast<uint8_t>(a_nValue >> 8);
    r_pBytes[3] = static_cast<uint8_t>(a_nValue);
}

uint32_t ReadLE32(const uint8_t* a_pBytes)
{
    // Bytes 01 02 03 04 give 0x04030201 here, but 0x01020304 in ReadBE32.
    return static_cast<uint32_t>(a_pBytes[0]) | (static_cast<uint32_t>(a_pBytes[1]) << 8) |
           (static_cast<uint32_t>(a_pBytes[2]) << 16) | (static_cast<uint32_t>(a_pBytes[3]) << 24);
}

void WriteLE32(uint8_t* r_pBytes, uint32_t a_nValue)
{
    for (int i = 0; i < 4; ++i) {
        r_pBytes[i] = static_cast<uint8_t>(a_nValue >> (8 * i));
    }
}

}  // namespace

CBlowfishAlgorithm::CBlowfishAlgorithm()
{
    // With zeroed tables F yields 0 and the rounds merely exchange a block's halves, so ciphering
    // is meaningful only once a key or state is loaded.
    std::memset(m_aReserved, 0, sizeof(m_aReserved));
    std::memset(m_aP, 0, sizeof(m_aP));
    std::memset(m_aS, 0, sizeof(m_aS));
}

CBlowfishAlgorithm::~CBlowfishAlgorithm()
{
    // Key material should not outlive the object; volatile keeps the stores.
    volatile uint32_t* l_pP = m_aP;
    for (int i = 0; i < kRounds + 2; ++i) {
        l_pP[i] = 0;
    }
    volatile uint32_t* l_pS = &m_aS[0][0];
    for (int i = 0; i < 4 * 256; ++i) {
        l_pS[i] = 0;
    }
}

uint32_t CBlowfishAlgorithm::F(uint32_t a_nX) const
{
    // Each byte of the input picks an entry from its own box, top byte first: 0x01020304 uses
    // entry 1 of box 0, 2 of box 1, 3 of box 2 and 4 of box 3. The sums wrap modulo 2^32, and the
    // add, xor, add order is part of the cipher.
    return ((m_aS[0][a_nX >> 24] + m_aS[1][(a_nX >> 16) & 0xFF]) ^ m_aS[2][(a_nX >> 8) & 0xFF]) + m_aS[3][a_nX & 0xFF];
}

void CBlowfishAlgorithm::EncryptBlock(uint32_t& r_nLeft, uint32_t& r_nRight) const
{
    uint32_t l_nLeft = r_nLeft;
    uint32_t l_nRight = r_nRight;
    for (int i = 0; i < kRounds; ++i) {
        // P-words 0 to 15 are used here, one a round; the last two are applied after the loop.
        l_nLeft ^= m_aP[i];
        l_nRight ^= F(l_nLeft);
        uint32_t l_nSwap = l_nLeft;
        l_nLeft = l_nRight;
        l_nRight = l_nSwap;
    }
    // Undo the last swap.
    uint32_t l_nSwap = l_nLeft;
    l_nLeft = l_nRight;
    l_nRight = l_nSwap;
    l_nRight ^= m_aP[kRounds];
    l_nLeft ^= m_aP[kRounds + 1];
    r_nLeft = l_nLeft;
    r_nRight = l_nRight;
}

void CBlowfishAlgorithm::DecryptBlock(uint32_t& r_nLeft, uint32_t& r_nRight) const
{
    uint32_t l_nLeft = r_nLeft;
    uint32_t l_nRight = r_nRight;
    // The same rounds with the P-words taken backwards, 17 down to 2, then 1 and 0 below. F needs
    // no inverse, because xoring the same value again cancels it.
    for (int i = kRounds + 1; i > 1; --i) {
        l_nLeft ^= m_aP[i];
        l_nRight ^= F(l_nLeft);
        uint32_t l_nSwap = l_nLeft;
        l_nLeft = l_nRight;
        l_nRight = l_nSwap;
    }
    uint32_t l_nSwap = l_nLeft;
    l_nLeft = l_nRight;
    l_nRight = l_nSwap;
    l_nRight ^= m_aP[1];
    l_nLeft ^= m_aP[0];
    r_nLeft = l_nLeft;
    r_nRight = l_nRight;
}

bool CBlowfishAlgorithm::SetKey(const uint8_t* a_pKey, uint32_t a_nLength, uint8_t& r_nError)
{
    // Checked before anything is written, so a refused key leaves the previous tables working.
    // r_nError is set only on refusal.
    if (a_pKey == nullptr || a_nLength == 0 || a_nLength > kMaxKeyLength) {
        r_nError = kErrorBadKeyLength;
        return false;
    }
    // The boxes must hold their initial values before the first EncryptBlock below, which reads
    // them through F. Copying them afresh also keeps an earlier key from influencing this one.
    std::memcpy(m_aS, s_aInitialS, sizeof(m_aS));
    uint32_t l_nKeyPos = 0;
    for (int i = 0; i < kRounds + 2; ++i) {
        uint32_t l_nWord = 0;
        for (int j = 0; j < 4; ++j) {
            l_nWord = (l_nWord << 8) | a_pKey[l_nKeyPos];
            // The key repeats until 72 bytes are used: a 3-byte key k0 k1 k2 gives the words
            // k0k1k2k0, k1k2k0k1 and so on.
            l_nKeyPos = (l_nKeyPos + 1) % a_nLength;
        }
        m_aP[i] = s_aInitialP[i] ^ l_nWord;
    }
    uint32_t l_nLeft = 0;
    uint32_t l_nRight = 0;
    for (int i = 0; i < kRounds + 2; i += 2) {
        // The halves are carried over from call to call, and each call already uses the entries
        // replaced so far. The sequence, 9 blocks for the P-array and then 128 for each box,
        // therefore cannot be reordered or split up.
        EncryptBlock(l_nLeft, l_nRight);
        m_aP[i] = l_nLeft;
        m_aP[i + 1] = l_nRight;
    }
    for (int l_nBox = 0; l_nBox < 4; ++l_nBox) {
        for (int i = 0; i < 256; i += 2) {
            EncryptBlock(l_nLeft, l_nRight);
            m_aS[l_nBox][i] = l_nLeft;
            m_aS[l_nBox][i + 1] = l_nRight;
        }
    }
    return true;
}

bool CBlowfishAlgorithm::SetState(const uint8_t* a_pState, uint32_t a_nSize)
{
    // Only the pointer and the exact size are tested; the contents are taken as they come.
    if (a_pState == nullptr || a_nSize != kStateSize) {
        return false;
    }
    const uint8_t* l_pRead = a_pState;
    for (uint64_t& l_nReserved : m_aReserved) {
        // The reserved words play no part in ciphering and SetKey leaves them alone; they are kept
        // so that GetState returns what was loaded.
        l_nReserved = static_cast<uint64_t>(ReadLE32(l_pRead)) | (static_cast<uint64_t>(ReadLE32(l_pRead + 4)) << 32);
        l_pRead += 8;
    }
    for (uint32_t& l_nWord : m_aP) {
        l_nWord = ReadLE32(l_pRead);
        l_pRead += 4;
    }
    for (auto& l_box : m_aS) {
        for (uint32_t& l_nWord : l_box) {
            l_nWord = ReadLE32(l_pRead);
            l_pRead += 4;
        }
    }
    return true;
}

bool CBlowfishAlgorithm::GetStateSize(uint32_t& r_nSize)
{
    r_nSize = kStateSize;
    return true;
}

bool CBlowfishAlgorithm::GetState(uint8_t* r_pState)
{
    // No size is passed in, so the caller must provide kStateSize bytes. The fields are written in
    // the order SetState reads them.
    if (r_pState == nullptr) {
        return false;
    }
    uint8_t* l_pWrite = r_pState;
    for (uint64_t l_nReserved : m_aReserved) {
        WriteLE32(l_pWrite, static_cast<uint32_t>(l_nReserved));
        WriteLE32(l_pWrite + 4, static_cast<uint32_t>(l_nReserved >> 32));
        l_pWrite += 8;
    }
    for (uint32_t l_nWord : m_aP) {
        WriteLE32(l_pWrite, l_nWord);
        l_pWrite += 4;
    }
    for (const auto& l_box : m_aS) {
        for (uint32_t l_nWord : l_box) {
            WriteLE32(l_pWrite, l_nWord);
            l_pWrite += 4;
        }
    }
    return true;
}

bool CBlowfishAlgorithm::Process(const uint8_t* a_pSource, uint32_t a_nLength, uint8_t* r_pDestination,
                                 uint32_t& r_nDone, uint8_t& r_nError, bool a_bEncrypt) const
{
    // A refused length leaves both the destination and r_nDone untouched. Length 0 passes, touches
    // neither buffer and reports 0 bytes done.
    if (a_nLength % kBlockSize != 0) {
        r_nError = kErrorBadDataLength;
        return false;
    }
    for (uint32_t l_nOffset = 0; l_nOffset < a_nLength; l_nOffset += kBlockSize) {
        // Both halves are read before either is written, which is what lets the in-place calls
        // pass one buffer as source and destination.
        uint32_t l_nLeft = ReadBE32(a_pSource + l_nOffset);
        uint32_t l_nRight = ReadBE32(a_pSource + l_nOffset + 4);
        if (a_bEncrypt) {
            EncryptBlock(l_nLeft, l_nRight);
        } else {
            DecryptBlock(l_nLeft, l_nRight);
        }
        WriteBE32(r_pDestination + l_nOffset, l_nLeft);
        WriteBE32(r_pDestination + l_nOffset + 4, l_nRight);
    }
    r_nDone = a_nLength;
    return true;
}

bool CBlowfishAlgorithm::EncryptInPlace(uint8_t* a_pData, uint32_t a_nLength, uint32_t& r_nDone, uint8_t& r_nError)
{
    return Process(a_pData, a_nLength, a_pData, r_nDone, r_nError, true);
}

bool CBlowfishAlgorithm::Encrypt(const uint8_t* a_pSource, uint32_t a_nLength, uint8_t* r_pDestination,
                                 uint32_t& r_nDone, uint8_t& r_nError)
{
    return Process(a_pSource, a_nLength, r_pDestination, r_nDone, r_nError, true);
}

bool CBlowfishAlgorithm::DecryptInPlace(uint8_t* a_pData, uint32_t a_nLength, uint32_t& r_nDone, uint8_t& r_nError)
{
    return Process(a_pData, a_nLength, a_pData, r_nDone, r_nError, false);
}

bool CBlowfishAlgorithm::Decrypt(const uint8_t* a_pSource, uint32_t a_nLength, uint8_t* r_pDestination,
                                 uint32_t& r_nDone, uint8_t& r_nError)
{
    return Process(a_pSource, a_nLength, r_pDestination, r_nDone, r_nError, false);
}

bool CBlowfishAlgorithm::GetOutputSize(uint32_t a_nLength, uint32_t& r_nSize)
{
    // Rounds up to the next multiple of 8: 13 gives 20 / 8 = 2 blocks, so 16, while 16 stays 16
    // and 0 stays 0.
    r_nSize = static_cast<uint32_t>((uint64_t{a_nLength} + kBlockSize - 1) / kBlockSize * kBlockSize);
    return true;
}

bool CBlowfishAlgorithm::GetInputSize(uint32_t a_nLength, uint32_t& r_nSize)
{
    // On false r_nSize keeps its old value, so callers must look at the result first.
    if (a_nLength % kBlockSize != 0) {
        return false;
    }
    r_nSize = a_nLength;
    return true;
}
