#include "tavbase/tavmd5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tavmd5_test {

std::string Hex(const uint8_t a_aDigest[TAV_MD5_DIGEST_SIZE])
{
    std::string l_sHex;
    char l_aByte[3];
    for (int i = 0; i < TAV_MD5_DIGEST_SIZE; ++i) {
        std::snprintf(l_aByte, sizeof(l_aByte), "%02x", a_aDigest[i]);
        l_sHex += l_aByte;
    }
    return l_sHex;
}

std::string OneShot(const void* a_pData, size_t a_nSize)
{
    uint8_t l_aDigest[TAV_MD5_DIGEST_SIZE];
    TavMD5(a_pData, a_nSize, l_aDigest);
    return Hex(l_aDigest);
}

// Bytes that differ from position to position, so a misplaced block shows.
std::vector<uint8_t> Pattern(size_t a_nSize)
{
    std::vector<uint8_t> l_bytes(a_nSize);
    for (size_t i = 0; i < a_nSize; ++i) {
        l_bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    return l_bytes;
}

TEST(TavMD5, MatchesTheReferenceSuite)
{
    struct Case {
        const char* text;
        const char* digest;
    };
    const Case l_aCases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(OneShot(l_case.text, std::strlen(l_case.text)), l_case.digest) << '"' << l_case.text << '"';
    }
    const uint8_t l_cZero = 0;
    EXPECT_EQ(OneShot(&l_cZero, 1), "93b885adfe0da089cdf634904fd59f71");
    EXPECT_EQ(OneShot(nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
}

// 55 bytes leave room for the length in the last block; 56 to 63 need a second one.
TEST(TavMD5, PadsAroundTheBlockBoundaries)
{
    struct Case {
        size_t size;
        const char* digest;
    };
    const Case l_aCases[] = {
        {55, "52c0e574e1198de5fe3f8f11440dcb1b"}, {56, "46c9907fc908ee68b1e7b8e71286a518"},
        {63, "a62f6d59e837867693f042f5b8f5a236"}, {64, "7160b8fb5e9e4023d549c3971fbaeead"},
        {65, "70bd662e7aefbda85a0f7244167b7897"}, {1000, "10046f077f2082ac19676b8079f1cb1a"},
    };
    for (const Case& l_case : l_aCases) {
        const std::vector<uint8_t> l_bytes = Pattern(l_case.size);
        EXPECT_EQ(OneShot(l_bytes.data(), l_bytes.size()), l_case.digest) << l_case.size;
    }
}

TEST(TavMD5, PiecewiseUpdatesGiveTheOneShotDigest)
{
    const std::vector<uint8_t> l_bytes = Pattern(1000);
    const std::string l_sExpected = "10046f077f2082ac19676b8079f1cb1a";
    CTavMD5 l_md5;
    for (size_t l_nPiece : {1u, 3u, 63u, 64u, 65u, 333u}) {
        l_md5.Init();
        for (size_t l_nAt = 0; l_nAt < l_bytes.size(); l_nAt += l_nPiece) {
            l_md5.Update(l_bytes.data() + l_nAt, std::min(l_nPiece, l_bytes.size() - l_nAt));
        }
        uint8_t l_aDigest[TAV_MD5_DIGEST_SIZE];
        l_md5.Final(l_aDigest);
        EXPECT_EQ(Hex(l_aDigest), l_sExpected) << "pieces of " << l_nPiece;
    }
}

// The compression step on its own: the padded empty message is one block.
TEST(TavMD5, TransformAloneFoldsABlockIntoTheGivenState)
{
    uint32_t l_aState[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    uint8_t l_aBlock[64] = {0x80};
    TavMD5Transform(l_aState, l_aBlock);
    uint8_t l_aDigest[TAV_MD5_DIGEST_SIZE];
    for (int i = 0; i < 16; ++i) {
        l_aDigest[i] = static_cast<uint8_t>(l_aState[i / 4] >> (8 * (i % 4)));
    }
    EXPECT_EQ(Hex(l_aDigest), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace tavmd5_test
