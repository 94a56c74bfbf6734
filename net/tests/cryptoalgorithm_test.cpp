#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/blowfishalgorithm.h"
#include "net/md5algorithm.h"

namespace {

std::vector<uint8_t> FromHex(const std::string& a_sHex)
{
    std::vector<uint8_t> l_bytes;
    for (size_t i = 0; i + 1 < a_sHex.size(); i += 2) {
        l_bytes.push_back(static_cast<uint8_t>(std::stoul(a_sHex.substr(i, 2), nullptr, 16)));
    }
    return l_bytes;
}

std::string ToHex(const uint8_t* a_pBytes, size_t a_nCount)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string l_sText;
    for (size_t i = 0; i < a_nCount; ++i) {
        l_sText += kDigits[a_pBytes[i] >> 4];
        l_sText += kDigits[a_pBytes[i] & 15];
    }
    return l_sText;
}

std::string Md5Hex(const std::string& a_sText)
{
    CMD5Algorithm l_md5;
    uint8_t l_aDigest[16];
    uint32_t l_nDone = 0;
    uint8_t l_nError = 0;
    EXPECT_TRUE(l_md5.Encrypt(reinterpret_cast<const uint8_t*>(a_sText.data()), static_cast<uint32_t>(a_sText.size()),
                              l_aDigest, l_nDone, l_nError));
    EXPECT_EQ(l_nDone, a_sText.size());
    return ToHex(l_aDigest, 16);
}

}  // namespace

TEST(MD5Algorithm, MatchesTheRfc1321TestSuite)
{
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case l_cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& l_case : l_cases) {
        EXPECT_EQ(Md5Hex(l_case.input), l_case.digest) << '"' << l_case.input << '"';
    }
}

TEST(MD5Algorithm, PadsIntoOneOrTwoFinalBlocksAroundFiftySixBytes)
{
    // Digests of runs of 'a' made with the system's md5sum.
    struct Case {
        size_t length;
        const char* digest;
    };
    const Case l_cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},
        {56, "3b0c8ac703f828b04c6c197006d17218"},
        {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},
        {65, "c743a45e0d2e6a95cb859adae0248435"},
    };
    for (const Case& l_case : l_cases) {
        EXPECT_EQ(Md5Hex(std::string(l_case.length, 'a')), l_case.digest) << l_case.length;
    }
}

TEST(MD5Algorithm, StateIsTheChainingWordsAndOnlyDigestingIsSupported)
{
    CMD5Algorithm l_md5;
    uint32_t l_nSize = 0;
    EXPECT_TRUE(l_md5.GetStateSize(l_nSize));
    EXPECT_EQ(l_nSize, 16u);
    uint8_t l_aState[16];
    l_md5.GetState(l_aState);
    EXPECT_EQ(ToHex(l_aState, 16), "0123456789abcdeffedcba9876543210");
    EXPECT_TRUE(l_md5.GetOutputSize(1000, l_nSize));
    EXPECT_EQ(l_nSize, 16u);
    EXPECT_FALSE(l_md5.GetInputSize(64, l_nSize));
    EXPECT_EQ(l_nSize, 0u);

    uint8_t l_aData[16] = {};
    uint32_t l_nDone = 0;
    uint8_t l_nError = 0;
    EXPECT_FALSE(l_md5.EncryptInPlace(l_aData, 16, l_nDone, l_nError));
    EXPECT_FALSE(l_md5.DecryptInPlace(l_aData, 16, l_nDone, l_nError));
    EXPECT_FALSE(l_md5.Decrypt(l_aData, 16, l_aData, l_nDone, l_nError));
    EXPECT_FALSE(l_md5.SetState(l_aData, 15));
    EXPECT_FALSE(l_md5.SetKey(l_aData, 17, l_nError));
    EXPECT_EQ(l_nError, CCryptoAlgorithm::kErrorBadKeyLength);

    // Restoring the initial words through SetKey gives the empty input's digest again.
    CMD5Algorithm l_used;
    uint8_t l_aDigest[16];
    l_used.Encrypt(reinterpret_cast<const uint8_t*>("x"), 1, l_aDigest, l_nDone, l_nError);
    EXPECT_TRUE(l_used.SetKey(l_aState, 16, l_nError));
    l_used.Encrypt(nullptr, 0, l_aDigest, l_nDone, l_nError);
    EXPECT_EQ(ToHex(l_aDigest, 16), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(BlowfishAlgorithm, MatchesPublishedTestVectors)
{
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case l_cases[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
        {"1111111111111111", "1111111111111111", "2466dd878b963c9d"},
        {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
        {"1111111111111111", "0123456789abcdef", "7d0cc630afda1ec7"},
        {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
        {"7ca110454a1a6e57", "01a1d6d039776742", "59c68245eb05282b"},
        // Keys of other lengths: 16 and 24 bytes.
        {"f0e1d2c3b4a5968778695a4b3c2d1e0f", "fedcba9876543210", "93142887ee3be15c"},
        {"f0e1d2c3b4a5968778695a4b3c2d1e0f0011223344556677", "fedcba9876543210", "05044b62fa52d080"},
    };
    for (const Case& l_case : l_cases) {
        CBlowfishAlgorithm l_cipher;
        std::vector<uint8_t> l_key = FromHex(l_case.key);
        uint8_t l_nError = 0;
        ASSERT_TRUE(l_cipher.SetKey(l_key.data(), static_cast<uint32_t>(l_key.size()), l_nError));
        std::vector<uint8_t> l_plain = FromHex(l_case.plain);
        uint8_t l_aOut[8];
        uint32_t l_nDone = 0;
        ASSERT_TRUE(l_cipher.Encrypt(l_plain.data(), 8, l_aOut, l_nDone, l_nError));
        EXPECT_EQ(l_nDone, 8u);
        EXPECT_EQ(ToHex(l_aOut, 8), l_case.cipher) << l_case.key;
        ASSERT_TRUE(l_cipher.DecryptInPlace(l_aOut, 8, l_nDone, l_nError));
        EXPECT_EQ(ToHex(l_aOut, 8), l_case.plain) << l_case.key;
    }
}

TEST(BlowfishAlgorithm, RefusesBadKeyAndDataLengthsWithNothingWritten)
{
    CBlowfishAlgorithm l_cipher;
    uint8_t l_aKey[57];
    std::memset(l_aKey, 0x5A, sizeof(l_aKey));
    uint8_t l_nError = 0;
    EXPECT_FALSE(l_cipher.SetKey(l_aKey, 57, l_nError));
    EXPECT_EQ(l_nError, CCryptoAlgorithm::kErrorBadKeyLength);
    l_nError = 0;
    EXPECT_FALSE(l_cipher.SetKey(l_aKey, 0, l_nError));
    EXPECT_EQ(l_nError, CCryptoAlgorithm::kErrorBadKeyLength);
    // A refused key leaves the state as it was: all zero on a new object.
    std::vector<uint8_t> l_state(CBlowfishAlgorithm::kStateSize, 0xEE);
    l_cipher.GetState(l_state.data());
    EXPECT_EQ(l_state, std::vector<uint8_t>(CBlowfishAlgorithm::kStateSize, 0));

    ASSERT_TRUE(l_cipher.SetKey(l_aKey, 56, l_nError));
    uint8_t l_aSource[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    uint8_t l_aDestination[12];
    std::memset(l_aDestination, 0xCC, sizeof(l_aDestination));
    uint32_t l_nDone = 99;
    l_nError = 0;
    EXPECT_FALSE(l_cipher.Encrypt(l_aSource, 12, l_aDestination, l_nDone, l_nError));
    EXPECT_EQ(l_nError, CCryptoAlgorithm::kErrorBadDataLength);
    EXPECT_EQ(l_nDone, 99u);
    for (uint8_t l_nByte : l_aDestination) {
        EXPECT_EQ(l_nByte, 0xCC);
    }
    l_nError = 0;
    EXPECT_FALSE(l_cipher.DecryptInPlace(l_aSource, 12, l_nDone, l_nError));
    EXPECT_EQ(l_nError, CCryptoAlgorithm::kErrorBadDataLength);
    EXPECT_EQ(l_aSource[0], 1);
    EXPECT_EQ(l_aSource[11], 12);
}

TEST(BlowfishAlgorithm, EncryptsBlocksIndependentlyAndDecryptsBack)
{
    CBlowfishAlgorithm l_cipher;
    const uint8_t l_aKey[] = "a secret key";
    uint8_t l_nError = 0;
    ASSERT_TRUE(l_cipher.SetKey(l_aKey, 12, l_nError));
    uint8_t l_aPlain[16] = {'s', 'a', 'm', 'e', 'b', 'l', 'o', 'k', 's', 'a', 'm', 'e', 'b', 'l', 'o', 'k'};
    uint8_t l_aData[16];
    std::memcpy(l_aData, l_aPlain, 16);
    uint32_t l_nDone = 0;
    ASSERT_TRUE(l_cipher.EncryptInPlace(l_aData, 16, l_nDone, l_nError));
    EXPECT_EQ(l_nDone, 16u);
    EXPECT_NE(std::memcmp(l_aData, l_aPlain, 16), 0);
    EXPECT_EQ(std::memcmp(l_aData, l_aData + 8, 8), 0);  // electronic codebook: no chaining
    uint8_t l_aBack[16];
    ASSERT_TRUE(l_cipher.Decrypt(l_aData, 16, l_aBack, l_nDone, l_nError));
    EXPECT_EQ(std::memcmp(l_aBack, l_aPlain, 16), 0);

    uint32_t l_nSize = 0;
    EXPECT_TRUE(l_cipher.GetOutputSize(13, l_nSize));
    EXPECT_EQ(l_nSize, 16u);
    EXPECT_TRUE(l_cipher.GetInputSize(24, l_nSize));
    EXPECT_EQ(l_nSize, 24u);
    EXPECT_FALSE(l_cipher.GetInputSize(25, l_nSize));
}

TEST(BlowfishAlgorithm, ExportedStateCarriesTheKeySchedule)
{
    CBlowfishAlgorithm l_keyed;
    uint8_t l_nError = 0;
    const uint8_t l_aKey[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    ASSERT_TRUE(l_keyed.SetKey(l_aKey, 8, l_nError));
    uint32_t l_nSize = 0;
    ASSERT_TRUE(l_keyed.GetStateSize(l_nSize));
    ASSERT_EQ(l_nSize, 4184u);
    std::vector<uint8_t> l_state(l_nSize);
    ASSERT_TRUE(l_keyed.GetState(l_state.data()));
    EXPECT_EQ(std::vector<uint8_t>(l_state.begin(), l_state.begin() + 16), std::vector<uint8_t>(16, 0));

    CBlowfishAlgorithm l_copy;
    EXPECT_FALSE(l_copy.SetState(l_state.data(), l_nSize - 1));
    ASSERT_TRUE(l_copy.SetState(l_state.data(), l_nSize));
    std::vector<uint8_t> l_plain = FromHex("1111111111111111");
    uint8_t l_aOut[8];
    uint32_t l_nDone = 0;
    ASSERT_TRUE(l_copy.Encrypt(l_plain.data(), 8, l_aOut, l_nDone, l_nError));
    EXPECT_EQ(ToHex(l_aOut, 8), "61f9c3802281b096");
}
