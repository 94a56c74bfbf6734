/*
 * Checks the request pool's handle numbering, zeroing, resizing, dirty tracking and placement
 * without a graphics driver. Two fakes stand in for it: one hands out numbered object buffers and
 * records uploads, the other backs vertex memory with an ordinary vector. Most tests allocate from
 * the fixture's own pool, act on the returned handle, then compare the pool's answers with what a
 * fake or the log file recorded. The entry point test works on the shared pool instead, so it
 * counts live requests relative to its start and detaches its fake before ending. A fake has to
 * stay alive as long as a pool or vertex memory may still call it.
 */
#include "lumarin/requestpool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lumarin/vertexmemory.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/tempinstall.h"

namespace {

// Object buffers as numbered byte strings; records every upload.
class FakeObjectBufferGL : public CObjectBufferGL {
public:
    struct Upload {
        uint32_t m_nBuffer;
        int32_t m_nOffset;
        std::string m_bytes;
    };

    // Names start at 1, which leaves 0 free to mean no buffer, and a name is not reused after it
    // is freed. Tests can therefore tell a remade buffer from the old one. The contents are
    // indexed by name, so entry 0 stays empty, and a buffer made without data is filled with '?'
    // to stand out from zeroed bytes.
    uint32_t NewObjectBuffer(int32_t a_nSize, const void* a_pData) override
    {
        const uint32_t l_nBuffer = ++m_nMade;
        m_live.push_back(l_nBuffer);
        m_contents.resize(l_nBuffer + 1);
        m_contents[l_nBuffer] = a_pData != nullptr ? std::string(static_cast<const char*>(a_pData), a_nSize)
                                                   : std::string(static_cast<size_t>(a_nSize), '?');
        return l_nBuffer;
    }
    // Only the upload list changes here; m_contents keeps the bytes the buffer was created with. A
    // test that finds its data in m_contents has thus shown that the data was passed at creation
    // and did not arrive in a later update.
    void UpdateObjectBuffer(uint32_t a_nBuffer, int32_t a_nOffset, int32_t a_nSize, const void* a_pData) override
    {
        m_uploads.push_back({a_nBuffer, a_nOffset, std::string(static_cast<const char*>(a_pData), a_nSize)});
    }
    void FreeObjectBuffer(uint32_t a_nBuffer) override { std::erase(m_live, a_nBuffer); }

    uint32_t m_nMade = 0;
    std::vector<uint32_t> m_live;
    std::vector<std::string> m_contents;
    std::vector<Upload> m_uploads;
};

// Just enough of a driver with the array range for requests placed in vertex memory.
class RangeGL : public CVertexMemoryGL {
public:
    // A second call may move the vector's storage, which invalidates pointers into the earlier
    // block. Tests take their addresses from m_memory after the size has been set.
    void* AllocateMemory(int32_t a_nSize, float, float, float) override
    {
        m_memory.assign(static_cast<size_t>(a_nSize), 0);
        return m_memory.data();
    }
    void FreeMemory(void*) override {}
    void VertexArrayRange(int32_t, void*) override {}
    void SetArrayRangeState(bool a_bEnable) override { m_states.push_back(a_bEnable); }
    uint32_t GenFence() override { return 1; }
    void DeleteFence(uint32_t) override {}
    void SetFence(uint32_t) override {}
    void FinishFence(uint32_t) override {}
    void UnlockArrays() override {}

    std::vector<uint8_t> m_memory;
    std::vector<bool> m_states;
};

// The explicit length keeps embedded zero bytes, which the comparisons with zeroed data depend on.
// The pointer must be valid for a_nSize bytes.
std::string Bytes(const void* a_pData, int32_t a_nSize)
{
    return std::string(static_cast<const char*>(a_pData), a_nSize);
}

class RequestPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
    }
    // The log is closed while the base object is still registered, and the global is then cleared
    // because m_base dies with the fixture.
    void TearDown() override
    {
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }
    // Flushing first brings pending lines into the file. The result is the whole log of the test
    // so far, so a search can also match a line written by an earlier step.
    std::string Log()
    {
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    // A system request holding the text.
    RequestHandle Filled(const std::string& a_text)
    {
        const RequestHandle l_nHandle = m_pool.Allocate(static_cast<int32_t>(a_text.size()), 0);
        std::memcpy(m_pool.GetData(l_nHandle), a_text.data(), a_text.size());
        return l_nHandle;
    }

    // Members are destroyed in reverse order, so the pool goes first, while the vertex memory and
    // the fake buffers it was given still exist.
    qdv::test::TempInstall m_install;
    CTavBase m_base;
    CVertexMemory m_vertexMemory;
    FakeObjectBufferGL m_buffers;
    RequestPoolManager m_pool{m_vertexMemory};
};

TEST_F(RequestPoolTest, SlotsComeFromTheEndOfTheFreeListAndTheSlotsDoubleWhenFull)
{
    std::vector<RequestHandle> l_handles;
    for (int i = 0; i < 103; ++i) {
        l_handles.push_back(m_pool.Allocate(4, 0));
    }
    // The first 100 slots are handed out from 99 down to 0. The 101st request finds none free and
    // the table grows to 200: it takes the first new slot, 100, and the following ones again come
    // from the end, 199 and then 198.
    EXPECT_EQ(l_handles[0], 99u);
    EXPECT_EQ(l_handles[99], 0u);
    EXPECT_EQ(l_handles[100], 100u);
    EXPECT_EQ(l_handles[101], 199u);
    EXPECT_EQ(l_handles[102], 198u);
    EXPECT_EQ(m_pool.LiveRequests(), 103);
    for (RequestHandle l_nHandle : l_handles) {
        EXPECT_EQ(m_pool.GetSize(l_nHandle), 4);
    }

    // Object requests number their slots separately. With 103 system requests live the first
    // object request still gets slot 99, and the extra bit keeps the two handles apart.
    m_pool.SetObjectBuffers(&m_buffers);
    EXPECT_EQ(m_pool.AllocateObject(4), 99u | kObjectRequestBit);
    EXPECT_EQ(m_pool.AllocateObject(4), 98u | kObjectRequestBit);
}

TEST_F(RequestPoolTest, AReleasedSlotIsHandedOutNextWithFreshZeroedData)
{
    for (const bool l_bObject : {false, true}) {
        SCOPED_TRACE(l_bObject ? "object" : "system");
        m_pool.SetObjectBuffers(l_bObject ? &m_buffers : nullptr);
        // Both kinds run the same steps. The second pass starts at slot 99 again even though the
        // system requests of the first pass are still live.
        auto l_allocate = [&] { return l_bObject ? m_pool.AllocateObject(8) : m_pool.Allocate(8, 0); };
        const RequestHandle l_nFirst = l_allocate();
        const RequestHandle l_nSecond = l_allocate();
        // The fill makes the later comparison meaningful: a reused slot that kept its old bytes
        // would show 0x55 instead of zeros.
        std::memset(m_pool.GetData(l_nFirst), 0x55, 8);
        EXPECT_EQ(m_pool.Release(l_nFirst), 1);
        EXPECT_EQ(l_allocate(), l_nFirst);
        EXPECT_EQ(Bytes(m_pool.GetData(l_nFirst), 8), std::string(8, '\0'));
        // Slots 99 and 98 were taken and 99 was released and reused, so the next one down the list
        // is 97, one below the second handle.
        EXPECT_EQ(l_allocate(), l_nSecond - 1);
    }
    // Only the object pass makes buffers: four allocations less one release leave three.
    EXPECT_EQ(m_buffers.m_live.size(), 3u);
}

TEST_F(RequestPoolTest, NoRequestAndEmptySizesAreHarmlessAndSilent)
{
    m_pool.SetObjectBuffers(&m_buffers);
    // Slot 0 is a real handle, as the first test shows, so callers must compare with kNoRequest
    // and not with zero. Unlike a dead handle, kNoRequest writes nothing to the log, which lets
    // callers pass it on without checking.
    EXPECT_EQ(m_pool.Allocate(0, 0), kNoRequest);
    EXPECT_EQ(m_pool.AllocateObject(0), kNoRequest);
    EXPECT_EQ(m_pool.GetData(kNoRequest), nullptr);
    EXPECT_EQ(m_pool.GetDataForAccess(kNoRequest, 0), nullptr);
    EXPECT_EQ(m_pool.GetSize(kNoRequest), 0);
    EXPECT_EQ(m_pool.Resize(kNoRequest, 8), 0);
    EXPECT_EQ(m_pool.Release(kNoRequest), 0);
    m_pool.Flush(kNoRequest);
    m_pool.MakeResident(kNoRequest, 8);
    EXPECT_EQ(m_pool.LiveRequests(), 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(RequestPoolTest, HandlesThatNameNoLiveRequestAreRefusedWithALogLine)
{
    m_pool.SetObjectBuffers(&m_buffers);
    const RequestHandle l_nReleased = m_pool.Allocate(8, 0);
    const RequestHandle l_nReleasedObject = m_pool.AllocateObject(8);
    m_pool.Release(l_nReleased);
    m_pool.Release(l_nReleasedObject);
    const RequestHandle l_nLive = m_pool.Allocate(8, 0);
    // A handle carries no generation count, so the old value becomes valid again as soon as its
    // slot is reused. The request is released once more to make the handle dead for the loop
    // below.
    ASSERT_EQ(l_nLive, l_nReleased);
    m_pool.Release(l_nLive);

    // The list covers released handles, slots inside the tables that were never used (5 and object
    // slot 3), and numbers far past the end of either table.
    for (const RequestHandle l_nHandle :
         {l_nReleased, l_nReleasedObject, RequestHandle{5}, RequestHandle{5000}, 3u | kObjectRequestBit,
          0x7FFFFFFEu | kObjectRequestBit, RequestHandle{0x7FFFFFFF}}) {
        SCOPED_TRACE(l_nHandle);
        EXPECT_EQ(m_pool.Release(l_nHandle), 0);
        EXPECT_EQ(m_pool.GetData(l_nHandle), nullptr);
        EXPECT_EQ(m_pool.GetDataForAccess(l_nHandle, 0), nullptr);
        EXPECT_EQ(m_pool.GetSize(l_nHandle), 0);
        EXPECT_EQ(m_pool.Resize(l_nHandle, 16), 0);
        m_pool.Flush(l_nHandle);
    }
    // Handles are logged as eight hex digits: slot 99 is 0x00000063, the object request in slot 99
    // is 0x80000063, and 5000 is 0x00001388.
    EXPECT_NE(Log().find("Vertex data pool: release refused handle 0x00000063, which names no live request"),
              std::string::npos);
    EXPECT_NE(Log().find("release refused handle 0x80000063"), std::string::npos);
    EXPECT_NE(Log().find("resize refused handle 0x00001388"), std::string::npos);

    // A refused second release did not put the slot on the free list twice: two new requests get
    // two slots.
    const RequestHandle l_nA = m_pool.Allocate(8, 0);
    const RequestHandle l_nB = m_pool.Allocate(8, 0);
    EXPECT_EQ(l_nA, l_nReleased);
    EXPECT_NE(l_nB, l_nA);
    const RequestHandle l_nC = m_pool.AllocateObject(8);
    EXPECT_NE(m_pool.AllocateObject(8), l_nC);
    // The count covers both kinds, here two system and two object requests. Just two buffers are
    // live because the first object request's buffer was freed with it.
    EXPECT_EQ(m_pool.LiveRequests(), 4);
    EXPECT_EQ(m_buffers.m_live.size(), 2u);

    // A negative size is refused with a log line, while a size of zero in Allocate is silent. A
    // refused resize leaves the request as it was, still 8 bytes long.
    EXPECT_EQ(m_pool.Allocate(-1, 0), kNoRequest);
    EXPECT_EQ(m_pool.Resize(l_nA, -1), 0);
    EXPECT_EQ(m_pool.Resize(l_nA, 0), 0);
    EXPECT_EQ(m_pool.GetSize(l_nA), 8);
    m_pool.SetObjectBuffers(nullptr);
    EXPECT_EQ(m_pool.AllocateObject(8), kNoRequest);
    EXPECT_NE(Log().find("a request of -1 bytes refused"), std::string::npos);
    EXPECT_NE(Log().find("an object request of 8 bytes refused"), std::string::npos);
}

TEST_F(RequestPoolTest, ResizeKeepsTheBytesBothSizesReach)
{
    m_pool.SetObjectBuffers(&m_buffers);
    struct Case {
        int32_t m_nNewSize;
        std::string m_expected;
    };
    for (const bool l_bObject : {false, true}) {
        // The explicit length of 10 is needed because the expected text ends in two zero bytes,
        // which a plain literal conversion would cut off. Shrinking to 4 keeps "abcd"; growing to
        // 10 keeps all eight bytes and zeroes the rest.
        for (const Case& l_case : {Case{4, "abcd"}, Case{10, std::string("abcdefgh\0\0", 10)}}) {
            SCOPED_TRACE(testing::Message() << (l_bObject ? "object " : "system ") << l_case.m_nNewSize);
            RequestHandle l_nHandle = kNoRequest;
            if (l_bObject) {
                l_nHandle = m_pool.AllocateObject(8);
                std::memcpy(m_pool.GetDataForAccess(l_nHandle, 0), "abcdefgh", 8);
            } else {
                l_nHandle = Filled("abcdefgh");
            }
            // GetObjectBuffer takes the bare slot number, so the object bit is masked off first.
            // For a system request the value is not used.
            const uint32_t l_nOldBuffer = m_pool.GetObjectBuffer(l_nHandle & ~kObjectRequestBit);
            ASSERT_EQ(m_pool.Resize(l_nHandle, l_case.m_nNewSize), 1);
            EXPECT_EQ(m_pool.GetSize(l_nHandle), l_case.m_nNewSize);
            EXPECT_EQ(Bytes(m_pool.GetData(l_nHandle), l_case.m_nNewSize), l_case.m_expected);
            if (l_bObject) {
                // The old buffer is gone and the new one was made from the copy.
                const uint32_t l_nBuffer = m_pool.GetObjectBuffer(l_nHandle & ~kObjectRequestBit);
                EXPECT_NE(l_nBuffer, l_nOldBuffer);
                EXPECT_EQ(m_buffers.m_live, std::vector<uint32_t>{l_nBuffer});
                EXPECT_EQ(m_buffers.m_contents[l_nBuffer], l_case.m_expected);
            }
            m_pool.Release(l_nHandle);
        }
    }
    EXPECT_TRUE(m_buffers.m_live.empty());
}

TEST_F(RequestPoolTest, ReadAccessLeavesAnObjectRequestCleanAndAFlushUploadsOnlyWhatWasWritten)
{
    m_pool.SetObjectBuffers(&m_buffers);
    const RequestHandle l_nHandle = m_pool.AllocateObject(4);
    const uint32_t l_nBuffer = m_pool.GetObjectBuffer(l_nHandle & ~kObjectRequestBit);

    // Writing through a pointer asked for with read access shows that the access flag decides
    // whether a request is dirty, not a comparison of bytes. Such a write is not uploaded by the
    // next flush.
    std::memcpy(m_pool.GetDataForAccess(l_nHandle, kRequestAccessRead), "read", 4);
    EXPECT_FALSE(m_pool.IsDirty(l_nHandle));
    m_pool.Flush(l_nHandle);
    EXPECT_TRUE(m_buffers.m_uploads.empty());

    // Handing out the pointer without the read flag marks the request dirty. The first flush
    // uploads the whole request from offset 0 and clears the mark, so the second has nothing to
    // send.
    std::memcpy(m_pool.GetDataForAccess(l_nHandle, 0), "wrte", 4);
    EXPECT_TRUE(m_pool.IsDirty(l_nHandle));
    m_pool.Flush(l_nHandle);
    m_pool.Flush(l_nHandle);
    ASSERT_EQ(m_buffers.m_uploads.size(), 1u);
    EXPECT_EQ(m_buffers.m_uploads[0].m_nBuffer, l_nBuffer);
    EXPECT_EQ(m_buffers.m_uploads[0].m_nOffset, 0);
    EXPECT_EQ(m_buffers.m_uploads[0].m_bytes, "wrte");
    EXPECT_FALSE(m_pool.IsDirty(l_nHandle));

    // System requests have nothing to upload.
    const RequestHandle l_nSystem = m_pool.Allocate(4, 0);
    m_pool.GetDataForAccess(l_nSystem, 0);
    m_pool.Flush(l_nSystem);
    EXPECT_EQ(m_buffers.m_uploads.size(), 1u);
}

TEST_F(RequestPoolTest, ObjectBuffersAreMadeAgainFromTheirCopiesAfterAContextChange)
{
    m_pool.SetObjectBuffers(&m_buffers);
    const RequestHandle l_nFirst = m_pool.AllocateObject(3);
    const RequestHandle l_nSecond = m_pool.AllocateObject(2);
    const RequestHandle l_nGone = m_pool.AllocateObject(2);
    m_pool.Release(l_nGone);
    // These bytes are never flushed, so they exist only in the pool's own copies. Finding them in
    // the new buffers shows that recreation starts from the copies.
    std::memcpy(m_pool.GetDataForAccess(l_nFirst, 0), "one", 3);
    std::memcpy(m_pool.GetDataForAccess(l_nSecond, 0), "tw", 2);

    m_pool.DeleteObjectBuffers();
    EXPECT_TRUE(m_buffers.m_live.empty());
    EXPECT_EQ(m_pool.GetObjectBuffer(l_nFirst & ~kObjectRequestBit), 0u);
    EXPECT_EQ(Bytes(m_pool.GetData(l_nFirst), 3), "one");

    m_pool.RecreateObjectBuffers();
    ASSERT_EQ(m_buffers.m_live.size(), 2u);
    EXPECT_EQ(m_buffers.m_contents[m_pool.GetObjectBuffer(l_nFirst & ~kObjectRequestBit)], "one");
    EXPECT_EQ(m_buffers.m_contents[m_pool.GetObjectBuffer(l_nSecond & ~kObjectRequestBit)], "tw");
    // A released slot gets no new buffer, and a slot number past the table also yields 0.
    EXPECT_EQ(m_pool.GetObjectBuffer(l_nGone & ~kObjectRequestBit), 0u);
    EXPECT_EQ(m_pool.GetObjectBuffer(5000), 0u);
}

TEST_F(RequestPoolTest, TheEntryPointsChooseObjectRequestsOnlyWhenObjectBuffersAreOnAndSystemMemoryIsNotAsked)
{
    RequestPoolManager& l_pool = RequestPool();
    const int32_t l_nLive = l_pool.LiveRequests();
    struct Case {
        bool m_bObjectBuffers;
        int m_bUseSystemMemory;
        bool m_bObject;
    };
    // Just the value 1 asks for system memory here: 2 still gives an object request when object
    // buffers are on.
    for (const Case& l_case : {Case{false, 0, false}, Case{true, 1, false}, Case{true, 0, true}, Case{true, 2, true}}) {
        SCOPED_TRACE(testing::Message() << l_case.m_bObjectBuffers << " " << l_case.m_bUseSystemMemory);
        l_pool.SetObjectBuffers(l_case.m_bObjectBuffers ? &m_buffers : nullptr);
        RequestHandle l_nStored = kNoRequest;
        const RequestHandle l_nHandle = RequestPoolAllocate(l_case.m_bUseSystemMemory, 6, 0, 77, l_nStored);
        EXPECT_EQ(l_nStored, l_nHandle);
        EXPECT_EQ((l_nHandle & kObjectRequestBit) != 0, l_case.m_bObject);
        std::memcpy(RequestPoolGetData(l_nHandle, 0), "sample", 6);
        EXPECT_EQ(l_pool.IsDirty(l_nHandle), l_case.m_bObject);
        EXPECT_EQ(Bytes(l_pool.GetData(l_nHandle), 6), "sample");
        RequestPoolFreeChecked(l_nHandle);
        // The second free is refused with a log line and the third is ignored, so the live count
        // returns to its starting value and does not drop below it.
        RequestPoolFreeChecked(l_nHandle);
        RequestPoolFreeChecked(kNoRequest);
        EXPECT_EQ(l_pool.LiveRequests(), l_nLive);
    }
    // The shared pool outlives this fixture, so it must not keep a pointer to m_buffers.
    l_pool.SetObjectBuffers(nullptr);
    EXPECT_NE(Log().find("release refused"), std::string::npos);
}

TEST_F(RequestPoolTest, VertexDataGoesToVertexMemoryOnlyWhenPlacementIsOnAndTheRangeIsActive)
{
    RangeGL l_gl;
    m_vertexMemory.SetGL(&l_gl, 1, 0);
    // Placement on, but no memory yet: ordinary memory.
    m_pool.SetVideoMemoryPlacement(1);
    EXPECT_FALSE(m_pool.IsInVideoMemory(m_pool.Allocate(16, kRequestKindVertexData)));
    ASSERT_EQ(m_vertexMemory.SetVertexMemorySize(1048576), 1);
    // One megabyte is 1024 blocks of 1024 bytes. The pool's partition begins after the first 60 %,
    // 614.4 cut to 614 blocks, so its first request should land exactly here.
    uint8_t* const l_pSecond = l_gl.m_memory.data() + 614 * 1024;

    m_pool.SetVideoMemoryPlacement(0);
    EXPECT_FALSE(m_pool.IsInVideoMemory(m_pool.Allocate(16, kRequestKindVertexData)));
    m_pool.SetVideoMemoryPlacement(1);
    EXPECT_FALSE(m_pool.IsInVideoMemory(m_pool.Allocate(16, 0)));
    const RequestHandle l_nVideo = m_pool.Allocate(16, kRequestKindVertexData);
    EXPECT_TRUE(m_pool.IsInVideoMemory(l_nVideo));
    EXPECT_EQ(m_pool.GetData(l_nVideo), l_pSecond);
    m_vertexMemory.FlushVertexMemory(1);

    // A resident request takes vertex memory first and only then gives its block up (its contents
    // are written again by the caller).
    const RequestHandle l_nResident = Filled("resident");
    // Two megabytes cannot fit in one, so the request stays in ordinary memory with its bytes
    // unharmed.
    m_pool.MakeResident(l_nResident, 2 * 1048576);
    EXPECT_FALSE(m_pool.IsInVideoMemory(l_nResident));
    EXPECT_EQ(Bytes(m_pool.GetData(l_nResident), 8), "resident");
    m_pool.MakeResident(l_nResident, 100);
    EXPECT_TRUE(m_pool.IsInVideoMemory(l_nResident));
    // The earlier 16-byte request used up a whole 1024-byte block, so this one starts a block
    // later.
    EXPECT_EQ(m_pool.GetData(l_nResident), l_pSecond + 1024);
    EXPECT_EQ(m_pool.GetSize(l_nResident), 100);
    std::memcpy(m_pool.GetData(l_nResident), "resident", 8);

    // Resizing brings a request back to ordinary memory with its bytes; releasing one in vertex
    // memory leaves the partition's block alone.
    std::memcpy(m_pool.GetData(l_nVideo), "video", 5);
    ASSERT_EQ(m_pool.Resize(l_nVideo, 5), 1);
    EXPECT_FALSE(m_pool.IsInVideoMemory(l_nVideo));
    EXPECT_NE(m_pool.GetData(l_nVideo), l_pSecond);
    EXPECT_EQ(Bytes(m_pool.GetData(l_nVideo), 5), "video");
    EXPECT_EQ(m_pool.Release(l_nResident), 1);
    EXPECT_EQ(Bytes(l_pSecond + 1024, 8), "resident");

    // An ordinary request switches the enabled range off while the host does not use vertex memory.
    m_vertexMemory.EnableVertexArrayRange();
    m_pool.Allocate(4, 0);
    m_vertexMemory.m_bUseVertexMemory = 0;
    m_pool.Allocate(4, 0);
    // The exact list means the two ordinary requests switch the range off once between them.
    EXPECT_EQ(l_gl.m_states, (std::vector<bool>{true, false}));
    // The fake is local to this test while the vertex memory belongs to the fixture, so it is
    // detached before it goes out of scope.
    m_vertexMemory.SetGL(nullptr, 0, 0);
}

}  // namespace
