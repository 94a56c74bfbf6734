/*
 * Checks reads served by a background worker, and the critical section. A request goes in through
 * CTavFileThread::StartRead or CTavFile::ReadAsync, the test polls until it is reported done, and
 * only then looks at the byte count and the buffer. The buffer and the stream must stay valid
 * until that moment, because the worker uses them on its own thread. The fixture supplies the
 * alias root that CTavFile needs; the last two tests do without it.
 */
#include "tavbase/tavfilethread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavcriticalsection.h"
#include "tavbase/tavfile.h"
#include "testsupport/tempinstall.h"

namespace {

// Polls as the resource manager does, but gives up after a few seconds instead of hanging.
template <class Done>
bool WaitFor(Done a_done)
{
    // The steady clock does not jump when the system time is set. On a timeout the caller gets
    // false, so its ASSERT can report the failure.
    auto l_until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!a_done()) {
        if (std::chrono::steady_clock::now() > l_until) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

std::string Pattern(size_t a_nSize)
{
    std::string l_sBytes(a_nSize, '\0');
    for (size_t i = 0; i < a_nSize; ++i) {
        // Since i * 7 alone repeats every 256 bytes, i / 251 is added to shift the later blocks:
        // byte 0 is 0 but byte 256 is 1793 & 0xFF, which is 1. A block that lands at the wrong
        // offset is therefore noticed.
        l_sBytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return l_sBytes;
}

class TavFileThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.m_pAliases->Add("HD0", ".\\");
    }
    void TearDown() override { g_pTavBase = nullptr; }

    // The caller owns the returned stream and must close it; it is null if the file could not be
    // opened.
    std::FILE* OpenNative(const char* a_pRelative, const std::string& a_sContent)
    {
        m_install.WriteFile(a_pRelative, a_sContent);
        return std::fopen(m_install.Path(a_pRelative).c_str(), "rb");
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
};

TEST_F(TavFileThreadTest, ABackgroundReadOf64KibArrivesWhole)
{
    // 65536 is one more than 16 bits can hold, so a byte count kept in 16 bits would come back as
    // 0.
    const std::string l_sBytes = Pattern(65536);
    m_install.WriteFile("big.bin", l_sBytes);
    CTavFile l_file("HD0:big.bin", 0xFFFF, "rb");
    ASSERT_TRUE(l_file.IsOpen());

    std::vector<char> l_buffer(65536);
    l_file.ReadAsync(l_buffer.data(), 1, 65536);
    ASSERT_TRUE(WaitFor([&] { return l_file.IsAsyncReadDone(); }));
    EXPECT_EQ(l_file.GetAsyncBytesRead(), 65536);
    EXPECT_EQ(std::string(l_buffer.data(), l_buffer.size()), l_sBytes);
}

// Each request is issued the moment the previous one reports done, which is when a wake-up given
// while the worker finishes up would be lost.
TEST_F(TavFileThreadTest, RequestsIssuedRightAfterDoneAreAllServed)
{
    const std::string l_sBytes = Pattern(4096);
    std::FILE* l_pStream = OpenNative("many.bin", l_sBytes);
    ASSERT_NE(l_pStream, nullptr);
    CTavFileThread l_thread;
    char l_aBuffer[8];
    for (int i = 0; i < 3000; ++i) {
        // Walks through the 4096 bytes in steps of 8 and starts over after 512 requests: request
        // 513 reads at offset 8.
        size_t l_nAt = static_cast<size_t>(i % 512) * 8;
        // Moving the shared stream is allowed only because the previous request has been waited
        // for; otherwise the worker could be reading from it.
        std::fseek(l_pStream, static_cast<long>(l_nAt), SEEK_SET);
        l_thread.StartRead(l_aBuffer, 4, 2, l_pStream);
        ASSERT_TRUE(WaitFor([&] { return l_thread.IsDone(); })) << "request " << i << " was never served";
        ASSERT_EQ(l_thread.GetBytesRead(), 8);
        ASSERT_EQ(std::string(l_aBuffer, 8), l_sBytes.substr(l_nAt, 8)) << i;
    }
    std::fclose(l_pStream);
}

TEST_F(TavFileThreadTest, ShortAndEmptyRequestsCompleteWithWhatArrived)
{
    std::FILE* l_pStream = OpenNative("ten.bin", "0123456789");
    ASSERT_NE(l_pStream, nullptr);
    CTavFileThread l_thread;
    EXPECT_FALSE(l_thread.IsDone());  // nothing served yet

    char l_aBuffer[16] = {};
    l_thread.StartRead(l_aBuffer, 4, 3, l_pStream);
    ASSERT_TRUE(WaitFor([&] { return l_thread.IsDone(); }));
    EXPECT_EQ(l_thread.GetBytesRead(), 8);

    struct Case {
        void* buffer;
        int32_t size;
        int32_t count;
        std::FILE* stream;
    };
    const Case l_cases[] = {
        {l_aBuffer, 1, 4, nullptr},         // no stream
        {l_aBuffer, -1, 4, l_pStream},      // negative size
        {l_aBuffer, 0x10000, 0x10000, l_pStream},  // product beyond 2 GiB
        {nullptr, 1, 4, l_pStream},         // no buffer
    };
    for (const Case& l_case : l_cases) {
        // A request that cannot be served must still be reported as done, or a caller that polls
        // would wait forever. Its count must be 0, not the 8 left by the read before.
        l_thread.StartRead(l_case.buffer, l_case.size, l_case.count, l_case.stream);
        ASSERT_TRUE(WaitFor([&] { return l_thread.IsDone(); }));
        EXPECT_EQ(l_thread.GetBytesRead(), 0);
    }
    std::fclose(l_pStream);
}

TEST_F(TavFileThreadTest, AFileThatDidNotOpenStillCompletesItsBackgroundRead)
{
    CTavFile l_file("HD0:absent", 0xFFFF, "rb");
    ASSERT_FALSE(l_file.IsOpen());
    char l_aBuffer[4];
    l_file.ReadAsync(l_aBuffer, 1, 4);
    ASSERT_TRUE(WaitFor([&] { return l_file.IsAsyncReadDone(); }));
    EXPECT_EQ(l_file.GetAsyncBytesRead(), 0);
}

// Closing a file with its read still pending must not leave the worker reading a closed stream.
TEST_F(TavFileThreadTest, ClosingAFileWithAReadPendingIsSafe)
{
    const std::string l_sBytes = Pattern(1024);
    m_install.WriteFile("close.bin", l_sBytes);
    std::vector<char> l_buffer(1024);
    for (int i = 0; i < 200; ++i) {
        {
            CTavFile l_file("HD0:close.bin", 0xFFFF, "rb");
            ASSERT_TRUE(l_file.IsOpen());
            // The scope ends straight after the request, so the file closes while the read may be
            // waiting, running or finished. The 200 rounds give these timings a chance to occur.
            l_file.ReadAsync(l_buffer.data(), 1, 1024);
        }
        // The file object is gone, so the shared worker is asked instead. The buffer is declared
        // outside the loop and outlives the request.
        ASSERT_TRUE(WaitFor([] { return TavGetFileThread().IsDone(); }));
        int32_t l_nRead = TavGetFileThread().GetBytesRead();
        // Either the close came first and nothing was read, or the read ran to its end; a partial
        // count would mean the two overlapped.
        EXPECT_TRUE(l_nRead == 0 || l_nRead == 1024) << l_nRead;
    }
}

TEST(TavFileThread, DestructionStopsTheWorkerEvenWithARequestPending)
{
    char l_aBuffer[4];
    for (int i = 0; i < 100; ++i) {
        CTavFileThread l_thread;
        if (i % 2 == 0) {
            // The null stream means the worker has nothing to read even if it picks the request up
            // before the destructor stops it.
            l_thread.StartRead(l_aBuffer, 1, 4, nullptr);
        }
    }
    SUCCEED();
}

TEST(TavCriticalSection, IsReentrantForItsHolderAndExcludesOthers)
{
    CTavCriticalSection l_lock;
    // Makes sure the other thread is running and about to enter before the first Leave is tried.
    std::latch l_bWaiting(1);
    std::atomic<bool> l_bReleased{false};
    bool l_bReleasedWhenEntered = false;
    l_lock.Enter();
    // A lock that is not reentrant would block its own holder here.
    l_lock.Enter();
    std::thread l_other([&] {
        l_bWaiting.count_down();
        l_lock.Enter();
        // Read inside the lock: false here would mean that the first Leave had already let this
        // thread in. The plain bool is looked at only after the join.
        l_bReleasedWhenEntered = l_bReleased;
        l_lock.Leave();
    });
    l_bWaiting.wait();
    l_lock.Leave();
    // Still held once: the other thread cannot get in before the last Leave below.
    l_bReleased = true;
    l_lock.Leave();
    l_other.join();
    EXPECT_TRUE(l_bReleasedWhenEntered);
}

}  // namespace
