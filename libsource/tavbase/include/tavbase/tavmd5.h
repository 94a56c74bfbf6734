// The MD5 message digest (RFC 1321): 16 bytes from any number of input bytes.
//
//   CTavMD5 l_md5;                         // or Init() to start over
//   l_md5.Update(data, size);              // as often as needed
//   l_md5.Final(digest);                   // pads, appends the bit length, yields the digest
//
// MD5 is kept for the texts that peers and stored data expect (password answers, digests in
// hexadecimal); it is no protection for secrets of its own.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int TAV_MD5_DIGEST_SIZE = 16;

class CTavMD5 {
public:
    CTavMD5();

    // Back to the standard initial state with nothing hashed.
    void Init();
    void Update(const void* a_pData, size_t a_nSize);
    // Writes the digest; the object must be given Init() before it hashes anything else.
    void Final(uint8_t r_aDigest[TAV_MD5_DIGEST_SIZE]);

private:
    uint32_t m_aState[4];
    uint64_t m_nLength;  // bytes hashed so far
    uint8_t m_aBuffer[64];
};

// The compression step alone: folds one 64-byte block into the chaining words A, B, C, D. For
// digest objects that keep (and let callers set) their own chaining state.
void TavMD5Transform(uint32_t r_aState[4], const uint8_t a_aBlock[64]);

// One-shot digest of a block of bytes.
void TavMD5(const void* a_pData, size_t a_nSize, uint8_t r_aDigest[TAV_MD5_DIGEST_SIZE]);
