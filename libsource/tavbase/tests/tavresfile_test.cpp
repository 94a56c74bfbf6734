/*
 * Writes small BIF files into the fixture's install folder and checks how CTavResFile loads their
 * tables, reads their resources and shares its readers between users. The order of calls matters:
 * LoadResourceTable fills the record table but leaves the file closed, so OpenSync has to come
 * before ReadResource. The last test goes through ResMan instead, with a KEY file that points at a
 * damaged BIF.
 */
#include "tavbase/tavresfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testsupport/resfixture.h"
#include "testsupport/bytes.h"

namespace qdv::test {
namespace {

class ResFileTest : public ResFixture {
protected:
    // The tests rely on this order and these sizes: index 0 is 10 bytes long, index 1 is 3 bytes,
    // and index 2 is the first one outside the table.
    std::string TwoResources()
    {
        BifWriter l_bif;
        l_bif.Add(kType2da, "0123456789");
        l_bif.Add(kTypeTxt, "abc");
        return l_bif.Build();
    }
};

TEST_F(ResFileTest, ReadsAtMostTheResourcesSizeAndNothingOutsideTheTable)
{
    m_install.WriteFile("data/base.bif", TwoResources());
    CTavResFile l_bif;
    l_bif.m_sName = "HD0:data\\base";
    ASSERT_EQ(l_bif.LoadResourceTable(0), 1);
    EXPECT_EQ(l_bif.GetResourceCount(), 2u);
    EXPECT_EQ(l_bif.GetResourceSize(0), 10u);
    EXPECT_EQ(l_bif.GetResourceSize(2), 0u);

    char l_buffer[32] = {};
    EXPECT_EQ(l_bif.ReadResource(0, l_buffer, sizeof(l_buffer)), 0u) << "reader not open";
    ASSERT_EQ(l_bif.OpenSync(), 1);
    EXPECT_EQ(l_bif.ReadResource(0, l_buffer, sizeof(l_buffer)), 10u);
    EXPECT_EQ(std::string(l_buffer, 10), "0123456789");
    // The smaller of buffer and resource decides: 2 of the 3 bytes of "abc" are copied, while the
    // 32-byte buffer above got just the 10 bytes that exist.
    EXPECT_EQ(l_bif.ReadResource(1, l_buffer, 2), 2u);
    EXPECT_EQ(std::string(l_buffer, 2), "ab");
    EXPECT_EQ(l_bif.ReadResource(2, l_buffer, sizeof(l_buffer)), 0u);
    // Bits above 13 do not select a record.
    EXPECT_EQ(l_bif.ReadResource(0x00F00001, l_buffer, sizeof(l_buffer)), 3u);
    l_bif.ReleaseSync();
    EXPECT_EQ(l_bif.m_bSyncOpen, 0);
}

TEST_F(ResFileTest, ReadersOpenForTheFirstUserAndCloseWithTheLast)
{
    m_install.WriteFile("data/base.bif", TwoResources());
    CTavResFile l_bif;
    l_bif.m_sName = "HD0:data\\base";
    ASSERT_EQ(l_bif.LoadResourceTable(0), 1);
    EXPECT_EQ(l_bif.m_bSyncOpen, 0) << "loading the table leaves no file open";
    l_bif.OpenSync();
    l_bif.OpenSync();
    l_bif.OpenAsync();
    // Two OpenSync calls make two users; the OpenAsync call is counted apart, so releasing both
    // sync users below leaves the async reader open.
    EXPECT_EQ(l_bif.m_nSyncUsers, 2);
    l_bif.ReleaseSync();
    EXPECT_EQ(l_bif.m_bSyncOpen, 1);
    l_bif.ReleaseSync();
    EXPECT_EQ(l_bif.m_bSyncOpen, 0);
    EXPECT_EQ(l_bif.m_bAsyncOpen, 1);
    l_bif.ReleaseAsync();
    EXPECT_EQ(l_bif.m_bAsyncOpen, 0);
}

TEST_F(ResFileTest, LyingOrTruncatedBifTablesAreRefusedWithALogLine)
{
    const std::string l_good = TwoResources();
    struct Case {
        const char* m_pWhat;
        std::function<void(std::string&)> m_lie;
        const char* m_pLine;
    };
    // Offset 8 of the header holds the resource count and offset 16 the position of the table. The
    // values near 0xFFFFFFFF would wrap in 32-bit arithmetic, so a bounds check has to be done in
    // a wider type to refuse them.
    const Case l_cases[] = {
        {"truncated header", [](std::string& b) { b.resize(19); }, "shorter than its 20-byte header"},
        {"wrong file type", [](std::string& b) { b[0] = 'X'; }, "not a BIFF V1 file"},
        {"wrong version", [](std::string& b) { b[5] = '2'; }, "not a BIFF V1 file"},
        {"no resources", [](std::string& b) { PutU32(b, 8, 0); }, "it holds no resources"},
        {"count past the end", [](std::string& b) { PutU32(b, 8, 3); }, "lies outside the file"},
        {"huge count", [](std::string& b) { PutU32(b, 8, 0xFFFFFFFF); }, "lies outside the file"},
        {"table past the end", [](std::string& b) { PutU32(b, 16, 0xFFFFFFF0); }, "lies outside the file"},
        {"table cut off", [](std::string& b) { b.resize(40); }, "lies outside the file"},
    };
    for (const Case& l_case : l_cases) {
        // Each case damages its own copy of the intact file, so one lie is tested at a time.
        std::string l_bytes = l_good;
        l_case.m_lie(l_bytes);
        m_install.WriteFile("data/base.bif", l_bytes);
        CTavResFile l_bif;
        l_bif.m_sName = "HD0:data\\base";
        EXPECT_EQ(l_bif.LoadResourceTable(0), 0) << l_case.m_pWhat;
        EXPECT_EQ(l_bif.GetResourceCount(), 0u) << l_case.m_pWhat;
        EXPECT_NE(Log().find(l_case.m_pLine), std::string::npos) << l_case.m_pWhat;
    }
}

// A record whose bytes lie beyond the end of the file is refused before anything is allocated;
// the other records of the same BIF stay readable.
TEST_F(ResFileTest, ARecordPointingPastTheFileIsRefusedBeforeAllocation)
{
    BifWriter l_bif;
    l_bif.Add(kType2da, "good");
    l_bif.Add(kType2da, "bad");
    std::string l_bytes = l_bif.Build();
    PutU32(l_bytes, BifWriter::RecordOffset(1) + 8, 0x7FFFFFF0);  // size
    // The KEY gets the BIF's real length, so the record's size is the one thing that does not fit.
    const uint32_t l_nBifSize = static_cast<uint32_t>(l_bytes.size());
    m_install.WriteFile("data/base.bif", l_bytes);
    KeyWriter l_key;
    l_key.AddBif("data\\base.bif", l_nBifSize);
    l_key.AddKey("good", kType2da, 0, 0);
    l_key.AddKey("bad", kType2da, 0, 1);
    m_install.WriteFile("chitin.key", l_key.Build());
    ASSERT_EQ(ResMan().AddKeyTableFile("HD0:chitin"), 1);

    // The bad record claims almost 2 GiB. Had that been charged and not given back, the figure
    // after the failed demand would be lower than this one.
    const int64_t l_nAvailable = ResMan().GetAvailableMemory();
    EXPECT_EQ(Demanded(Hold("bad")), "<null>");
    EXPECT_EQ(ResMan().GetAvailableMemory(), l_nAvailable);
    EXPECT_NE(Log().find("Resource bad (type 2017): no readable record in HD0:data\\base"), std::string::npos);
    EXPECT_EQ(Demanded(Hold("good")), "good");
}

}  // namespace
}  // namespace qdv::test
