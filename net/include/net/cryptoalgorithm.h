// CCryptoAlgorithm: the small interface of the block cipher and the digest.
//
// Operations report success as a boolean and, where they have one, an error byte:
//   2 = bad key length, 3 = data length not a multiple of the block size.
// On a refused call the output is left untouched. The interface has no destructor slot: the
// concrete classes are destroyed through their own type.
#pragma once

#include <cstdint>

class CCryptoAlgorithm {
public:
    static constexpr uint8_t kErrorBadKeyLength = 2;
    static constexpr uint8_t kErrorBadDataLength = 3;

    // ORDER: the slot order of the interface.
    virtual bool SetKey(const uint8_t* a_pKey, uint32_t a_nLength, uint8_t& r_nError) = 0;
    virtual bool SetState(const uint8_t* a_pState, uint32_t a_nSize) = 0;
    virtual bool GetStateSize(uint32_t& r_nSize) = 0;
    // Copies GetStateSize bytes out.
    virtual bool GetState(uint8_t* r_pState) = 0;
    virtual bool EncryptInPlace(uint8_t* a_pData, uint32_t a_nLength, uint32_t& r_nDone, uint8_t& r_nError) = 0;
    virtual bool Encrypt(const uint8_t* a_pSource, uint32_t a_nLength, uint8_t* r_pDestination, uint32_t& r_nDone,
                         uint8_t& r_nError) = 0;
    virtual bool DecryptInPlace(uint8_t* a_pData, uint32_t a_nLength, uint32_t& r_nDone, uint8_t& r_nError) = 0;
    virtual bool Decrypt(const uint8_t* a_pSource, uint32_t a_nLength, uint8_t* r_pDestination, uint32_t& r_nDone,
                         uint8_t& r_nError) = 0;
    virtual bool GetOutputSize(uint32_t a_nLength, uint32_t& r_nSize) = 0;
    virtual bool GetInputSize(uint32_t a_nLength, uint32_t& r_nSize) = 0;

protected:
    ~CCryptoAlgorithm() = default;
};
