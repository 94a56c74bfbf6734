#include "qdtoolset/soundsetfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace soundsetfile_test {

void PutU32(std::vector<uint8_t>& r_bytes, size_t a_nAt, uint32_t a_nValue)
{
    if (r_bytes.size() < a_nAt + 4) {
        r_bytes.resize(a_nAt + 4);
    }
    for (int l_n = 0; l_n < 4; ++l_n) {
        r_bytes[a_nAt + l_n] = static_cast<uint8_t>(a_nValue >> (8 * l_n));
    }
}

// A voice set as the game's tools lay it out: header, table right after it, entries after the
// table, each a resref padded to 16 bytes and a string reference.
std::vector<uint8_t> SoundSet(const std::vector<std::string>& a_resRefs)
{
    std::vector<uint8_t> l_bytes(16);
    std::memcpy(l_bytes.data(), "SSF V1.0", 8);
    PutU32(l_bytes, 8, static_cast<uint32_t>(a_resRefs.size()));
    PutU32(l_bytes, 12, 16);
    const size_t l_nFirst = 16 + 4 * a_resRefs.size();
    l_bytes.resize(l_nFirst + 20 * a_resRefs.size());
    for (size_t l_n = 0; l_n < a_resRefs.size(); ++l_n) {
        const size_t l_nAt = l_nFirst + 20 * l_n;
        PutU32(l_bytes, 16 + 4 * l_n, static_cast<uint32_t>(l_nAt));
        std::memcpy(l_bytes.data() + l_nAt, a_resRefs[l_n].data(), a_resRefs[l_n].size());
        PutU32(l_bytes, l_nAt + 16, 1000 + static_cast<uint32_t>(l_n));
    }
    return l_bytes;
}

std::string ResRefOf(const TSoundSetFile& a_file, int32_t a_nIndex, bool& r_bFound)
{
    uint8_t l_buffer[16];
    std::memset(l_buffer, 0x55, sizeof(l_buffer));
    r_bFound = a_file.GetSoundResRef(a_nIndex, l_buffer);
    return r_bFound ? std::string(reinterpret_cast<const char*>(l_buffer), strnlen(reinterpret_cast<const char*>(l_buffer), 16))
                    : std::string();
}

TEST(SoundSetFileTest, ReadsEveryEntryWholeAndAnsweredOnlyInsideTheCount)
{
    const std::vector<uint8_t> l_bytes = SoundSet({"vs_attack", "vs_sixteen_chars", ""});
    TSoundSetFile l_file;
    ASSERT_TRUE(l_file.Load(l_bytes.data(), l_bytes.size()));
    bool l_bFound = false;
    EXPECT_EQ(ResRefOf(l_file, 0, l_bFound), "vs_attack");
    EXPECT_TRUE(l_bFound);
    // Sixteen characters fill the buffer with no terminator inside it.
    uint8_t l_whole[16];
    ASSERT_TRUE(l_file.GetSoundResRef(1, l_whole));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(l_whole), 16), "vs_sixteen_chars");
    // An empty resref is an entry all the same: the picker goes on to the next one.
    EXPECT_EQ(ResRefOf(l_file, 2, l_bFound), "");
    EXPECT_TRUE(l_bFound);
    for (int32_t l_nIndex : {-1, 3, 1000}) {
        ResRefOf(l_file, l_nIndex, l_bFound);
        EXPECT_FALSE(l_bFound) << l_nIndex;
    }
    EXPECT_EQ(l_file.Entries[1]->StrRef, 1001u);
}

TEST(SoundSetFileTest, AnEmptySetAnswersFalseForEveryIndex)
{
    TSoundSetFile l_file;
    const std::vector<uint8_t> l_bytes = SoundSet({});
    ASSERT_TRUE(l_file.Load(l_bytes.data(), l_bytes.size()));
    bool l_bFound = true;
    ResRefOf(l_file, 0, l_bFound);
    EXPECT_FALSE(l_bFound);
    EXPECT_TRUE(l_file.Entries.empty());
}

// Damaged sets: a load must stay inside the bytes (the sanitizer builds catch a stray read).
struct DamageCase {
    const char* m_pName;
    void (*m_damage)(std::vector<uint8_t>&);
    bool m_bLoads;
    bool m_aFound[2];
};

void PrintTo(const DamageCase& a_case, std::ostream* a_pStream) { *a_pStream << a_case.m_pName; }

class SoundSetFileDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(SoundSetFileDamageTest, ReadsNothingOutsideTheBytes)
{
    std::vector<uint8_t> l_bytes = SoundSet({"first", "second"});
    GetParam().m_damage(l_bytes);
    // Exactly sized copy, so that any read past the end leaves the buffer.
    std::vector<uint8_t> l_exact(l_bytes);
    l_exact.shrink_to_fit();
    TSoundSetFile l_file;
    EXPECT_EQ(l_file.Load(l_exact.data(), l_exact.size()), GetParam().m_bLoads);
    for (int32_t l_n = 0; l_n < 2; ++l_n) {
        bool l_bFound = false;
        ResRefOf(l_file, l_n, l_bFound);
        EXPECT_EQ(l_bFound, GetParam().m_aFound[l_n]) << l_n;
    }
    if (!GetParam().m_bLoads) {
        EXPECT_EQ(l_file.EntryCount, 0u);
        EXPECT_EQ(l_file.TableOffset, 0xFFFFFFFFu);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundSetFileDamageTest,
    ::testing::Values(
        DamageCase{"EntryOffsetPastTheEnd", [](std::vector<uint8_t>& r) { PutU32(r, 20, 0xFFFFFFF0u); }, true, {true, false}},
        // An entry offset of 0 (or any inside the header) names no entry; the header is none.
        DamageCase{"EntryOffsetZero", [](std::vector<uint8_t>& r) { PutU32(r, 16, 0); }, true, {false, true}},
        DamageCase{"EntryOffsetInsideTheHeader", [](std::vector<uint8_t>& r) { PutU32(r, 20, 8); }, true, {true, false}},
        DamageCase{"EntryCutShort", [](std::vector<uint8_t>& r) { r.resize(r.size() - 1); }, true, {true, false}},
        DamageCase{"TableOffsetPastTheEnd", [](std::vector<uint8_t>& r) { PutU32(r, 12, 0xFFFFFFFCu); }, false, {false, false}},
        DamageCase{"CountLargerThanTheData", [](std::vector<uint8_t>& r) { PutU32(r, 8, 0x40000001u); }, false, {false, false}},
        DamageCase{"HeaderCutShort", [](std::vector<uint8_t>& r) { r.resize(12); }, false, {false, false}}),
    [](const ::testing::TestParamInfo<DamageCase>& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace soundsetfile_test
