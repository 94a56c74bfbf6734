/*
 * Tests sound set resources, whose entries pair a sound name with a reference into the talk table.
 * Ssf builds an image in memory, and the fixture stores it as a file and loads it, with a small
 * talk table opened on request. Some tests read well-formed entries together with the talk table;
 * others overwrite offsets and counts in the image to probe the bounds checks. A bad header
 * refuses the whole resource, but a bad entry offset only makes that entry read as absent.
 */
#include "tavbase/resssf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/resloadfixture.h"
#include "testsupport/bytes.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace {

// An entry that is not present still takes a slot in the offset table, with offset 0, but adds no
// entry bytes. Later entries therefore keep their index.
struct SsfEntry {
    bool m_bPresent = true;
    std::string m_sSound;
    uint32_t m_nStrRef = TLK_STRREF_NONE;
};

// Header with the entry table right after it (at 40, past 24 bytes of padding), then the entries.
std::string Ssf(const std::vector<SsfEntry>& a_entries)
{
    std::string l_bytes = "SSF V1.0";
    AppendU32(l_bytes, static_cast<uint32_t>(a_entries.size()));
    AppendU32(l_bytes, 40);
    l_bytes.append(24, '\0');
    // Entries start behind the table: with two of them the first lies at 40 + 8 = 48 and the
    // second at 68, as an entry is a 16-byte name and a 4-byte reference. kEntrySize has to agree
    // with what the second loop writes.
    uint32_t l_nOffset = 40 + 4 * static_cast<uint32_t>(a_entries.size());
    for (const SsfEntry& l_entry : a_entries) {
        AppendU32(l_bytes, l_entry.m_bPresent ? l_nOffset : 0);
        if (l_entry.m_bPresent) {
            l_nOffset += CResSSF::kEntrySize;
        }
    }
    for (const SsfEntry& l_entry : a_entries) {
        if (l_entry.m_bPresent) {
            AppendFixed(l_bytes, l_entry.m_sSound, 16);
            AppendU32(l_bytes, l_entry.m_nStrRef);
        }
    }
    return l_bytes;
}

class SsfTest : public ResLoadFixture {
protected:
    CResSSF* LoadSsf(const std::string& a_sName, const std::string& a_bytes)
    {
        Put(a_sName + ".ssf", a_bytes);
        return Load<CResSSF, TAV_RESTYPE_SSF>(a_sName.c_str());
    }
    // A talk table whose entry 0 names a sound of its own and entry 1 has text only.
    void OpenTalkTable()
    {
        TlkWriter l_writer;
        l_writer.Add({0x3, "Attack!", "tlk_attack", 0.0f});
        l_writer.AddText("Help me");
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", l_writer.Build()));
        // Kept in the fixture because tests go on passing the table to ReadEntry after this method
        // returns.
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
    }
    std::unique_ptr<CTlkTable> m_pTalk;
};

TEST_F(SsfTest, EntriesGiveTheSoundSetsSoundAndTheTalkTableText)
{
    OpenTalkTable();
    CResSSF* l_pSet = LoadSsf("voice", Ssf({{true, "vs_attack", 0}, {false, "", 0}, {true, "vs_help", 1},
                                             {true, "vs_silent", TLK_STRREF_NONE}}));
    ASSERT_NE(l_pSet, nullptr);
    EXPECT_EQ(l_pSet->GetEntryCount(), 4u);

    CTlkFetchResult l_result;
    m_pTalk->m_nGender = 1;
    ASSERT_EQ(l_pSet->ReadEntry(0, m_pTalk.get(), l_result), 1);
    EXPECT_EQ(l_result.m_sText, "Attack!");
    EXPECT_EQ(l_result.m_cSound, "vs_attack");  // not the talk table's own sound
    // The gender was set to 1 before the read, so this shows that ReadEntry puts it back to 0.
    EXPECT_EQ(m_pTalk->m_nGender, 0);

    ASSERT_EQ(l_pSet->ReadEntry(2, m_pTalk.get(), l_result), 1);
    EXPECT_EQ(l_result.m_sText, "Help me");
    EXPECT_EQ(l_result.m_cSound, "vs_help");

    l_result.m_sText = "kept";
    ASSERT_EQ(l_pSet->ReadEntry(3, m_pTalk.get(), l_result), 1);
    // With no text reference the sound is filled in but the text is left as the caller had it, so
    // a result object that is reused can carry old text.
    EXPECT_EQ(l_result.m_sText, "kept");
    EXPECT_EQ(l_result.m_cSound, "vs_silent");

    // No entry: an index at the count, and one whose offset is 0.
    l_result.m_sText = "unchanged";
    EXPECT_EQ(l_pSet->ReadEntry(4, m_pTalk.get(), l_result), 0);
    EXPECT_EQ(l_pSet->ReadEntry(1, m_pTalk.get(), l_result), 0);
    // Four times this index plus 40 would wrap to 36 in 32 bits, a place inside the header, so the
    // index has to be held against the count first.
    EXPECT_EQ(l_pSet->ReadEntry(0xFFFFFFFF, m_pTalk.get(), l_result), 0);
    EXPECT_EQ(l_result.m_sText, "unchanged");
}

TEST_F(SsfTest, EntriesThatDoNotFitReadAsNoEntry)
{
    std::string l_bytes = Ssf({{true, "first", 1}, {true, "second", 2}});
    // The image is 40 + 8 + 2 * 20 = 88 bytes long. Offset 68 is the last that fits and is where
    // the second entry lies, so slot 0 now reads "second"; offset 69 would end at 89.
    const uint32_t l_nSize = static_cast<uint32_t>(l_bytes.size());
    PutU32(l_bytes, 40, l_nSize - CResSSF::kEntrySize);      // the last entry that fits
    PutU32(l_bytes, 44, l_nSize - CResSSF::kEntrySize + 1);  // one byte past
    CResSSF* l_pSet = LoadSsf("edge", l_bytes);
    ASSERT_NE(l_pSet, nullptr);
    CResRef l_cSound;
    uint32_t l_nStrRef = 0;
    ASSERT_EQ(l_pSet->GetEntry(0, l_cSound, l_nStrRef), 1);
    EXPECT_EQ(l_cSound, "second");
    EXPECT_EQ(l_nStrRef, 2u);
    EXPECT_EQ(l_pSet->GetEntry(1, l_cSound, l_nStrRef), 0);
}

TEST_F(SsfTest, HeadersWhoseEntryTableDoesNotFitAreRefused)
{
    std::string l_hugeCount = Ssf({{true, "a", 1}});
    PutU32(l_hugeCount, 8, 0x40000001);  // times 4 wraps to 4 in 32 bits
    std::string l_tableOffset = Ssf({{true, "a", 1}});
    // Adding the 4-byte table to this offset would wrap to 2 in 32 bits and look as if it fitted.
    PutU32(l_tableOffset, 12, 0xFFFFFFFE);
    const std::pair<const char*, std::string> l_cases[] = {
        {"shorter than the header", std::string("SSF V1.0\x01\x00\x00", 11)},
        {"entry count beyond the data", l_hugeCount},
        {"table offset beyond the data", l_tableOffset},
    };
    for (const auto& [l_pWhat, l_bytes] : l_cases) {
        Put("bad.ssf", l_bytes);
        // Attach leaves the demand to the test, so the refusal itself can be checked.
        CResSSF* l_pSet = Attach<CResSSF, TAV_RESTYPE_SSF>("bad");
        ASSERT_NE(l_pSet, nullptr);
        EXPECT_EQ(l_pSet->Demand(), nullptr) << l_pWhat;
        EXPECT_EQ(l_pSet->GetEntryCount(), 0u) << l_pWhat;
    }
    // Type and version are not looked at.
    std::string l_other = Ssf({{true, "any", 1}});
    l_other.replace(0, 8, "XXXXV9.9");
    ASSERT_NE(LoadSsf("other", l_other), nullptr);
}

}  // namespace
}  // namespace qdv::test
