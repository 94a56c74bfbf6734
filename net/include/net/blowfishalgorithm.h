// CBlowfishAlgorithm: the Blowfish block cipher in electronic codebook mode (each 8-byte block on
// its own, no chaining, no padding). A block's left half is its first four bytes read big-endian,
// its right half the last four; results are written back the same way.
//
// Exported state, 4184 bytes, every word little-endian:
//   0     8 bytes   reserved, zero
//   8     8 bytes   reserved, zero
//   16    72 bytes  P-array, 18 words
//   88    4096 bytes S-boxes 0 to 3, 256 words each
#pragma once

#include <cstdint>

#include "net/cryptoalgorithm.h"

class CBlowfishAlgorithm final : public CCryptoAlgorithm {
public:
    static constexpr int kRounds = 16;
    static constexpr uint32_t kBlockSize = 8;
    static constexpr uint32_t kMaxKeyLength = 56;
    static constexpr uint32_t kStateSize = 16 + (kRounds + 2) * 4 + 4 * 256 * 4;

    // All state zero until SetKey.
    CBlowfishAlgorithm();
    // Zeroes the key material.
    ~CBlowfishAlgorithm();
    CBlowfishAlgorithm(const CBlowfishAlgorithm&) = delete;
    CBlowfishAlgorithm& operator=(const CBlowfishAlgorithm&) = delete;

    // Keys of 1 to 56 bytes.
    bool SetKey(const uint8_t* a_pKey, uint32_t a_nLength, uint8_t& r_nError) override;
    bool SetState(const uint8_t* a_pState, uint32_t a_nSize) override;
    bool GetStateSize(uint32_t& r_nSize) override;
    bool GetState(uint8_t* r_pState) override;
    bool EncryptInPlace(uint8_t* a_pData, uint32_t a_nLength, uint32_t& r_nDone, uint8_t& r_nError) override;
    bool Encrypt(const uint8_t* a_pSource, uint32_t a_nLength, uint8_t* r_pDestination, uint32_t& r_nDone,
                 uint8_t& r_nError) override;
    bool DecryptInPlace(uint8_t* a_pData, uint32_t a_nLength, uint32_t& r_nDone, uint8_t& r_nError) override;
    bool Decrypt(const uint8_t* a_pSource, uint32_t a_nLength, uint8_t* r_pDestination, uint32_t& r_nDone,
                 uint8_t& r_nError) override;
    // The length rounded up to whole blocks.
    bool GetOutputSize(uint32_t a_nLength, uint32_t& r_nSize) override;
    // The length itself when it is whole blocks; false otherwise.
    bool GetInputSize(uint32_t a_nLength, uint32_t& r_nSize) override;

private:
    static const uint32_t s_aInitialP[kRounds + 2];
    static const uint32_t s_aInitialS[4][256];

    uint32_t F(uint32_t a_nX) const;
    void EncryptBlock(uint32_t& r_nLeft, uint32_t& r_nRight) const;
    void DecryptBlock(uint32_t& r_nLeft, uint32_t& r_nRight) const;
    bool Process(const uint8_t* a_pSource, uint32_t a_nLength, uint8_t* r_pDestination, uint32_t& r_nDone,
                 uint8_t& r_nError, bool a_bEncrypt) const;

    uint64_t m_aReserved[2];
    uint32_t m_aP[kRounds + 2];
    uint32_t m_aS[4][256];
};
