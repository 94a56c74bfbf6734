// CMD5Algorithm: the MD5 message digest of RFC 1321 behind the crypto interface. Encrypt digests
// its input; the chaining words are not reset afterwards, so one object computes one digest.
//
// State, 16 bytes: the chaining words A, B, C, D, each little-endian. The digest is the same 16
// bytes after the last block.
#pragma once

#include <cstdint>

#include "net/cryptoalgorithm.h"

class CMD5Algorithm final : public CCryptoAlgorithm {
public:
    static constexpr uint32_t kDigestSize = 16;

    // Chaining words at their RFC 1321 initial values.
    CMD5Algorithm();
    ~CMD5Algorithm() = default;
    CMD5Algorithm(const CMD5Algorithm&) = delete;
    CMD5Algorithm& operator=(const CMD5Algorithm&) = delete;

    // The same as SetState: 16 bytes replace the chaining words.
    bool SetKey(const uint8_t* a_pKey, uint32_t a_nLength, uint8_t& r_nError) override;
    bool SetState(const uint8_t* a_pState, uint32_t a_nSize) override;
    bool GetStateSize(uint32_t& r_nSize) override;
    bool GetState(uint8_t* r_pState) override;
    // Digests a_nLength bytes into the 16 bytes at r_pDigest; r_nDone receives the input length.
    bool Encrypt(const uint8_t* a_pData, uint32_t a_nLength, uint8_t* r_pDigest, uint32_t& r_nDone,
                 uint8_t& r_nError) override;
    // A digest cannot be undone nor computed in place: these answer false.
    bool EncryptInPlace(uint8_t* a_pData, uint32_t a_nLength, uint32_t& r_nDone, uint8_t& r_nError) override;
    bool DecryptInPlace(uint8_t* a_pData, uint32_t a_nLength, uint32_t& r_nDone, uint8_t& r_nError) override;
    bool Decrypt(const uint8_t* a_pSource, uint32_t a_nLength, uint8_t* r_pDestination, uint32_t& r_nDone,
                 uint8_t& r_nError) override;
    // Always 16.
    bool GetOutputSize(uint32_t a_nLength, uint32_t& r_nSize) override;
    // False with size 0: any length can be digested.
    bool GetInputSize(uint32_t a_nLength, uint32_t& r_nSize) override;

private:
    void Transform(const uint8_t* a_pBlock);

    uint32_t m_aState[4];
};
