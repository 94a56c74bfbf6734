// The file-read thread: one pending request at a time, handed over under m_lock.
//
// The worker sleeps only while no request is pending (the wait checks m_bPending, not a wake-up
// count), so a request made between serving the previous one and going back to sleep is served.
// The read itself runs under the lock: a caller that replaces a request therefore waits until the
// read in progress has finished with its buffer. The done flag is atomic so that the main thread
// can poll it without waiting for that read.
#include "tavbase/tavfilethread.h"

#include <climits>
#include <cstdlib>

CTavFileThread::CTavFileThread()
    : m_bPending(false),
      m_bDone(0),
      m_bStop(0),
      m_pStream(nullptr),
      m_nElementSize(0),
      m_nElementCount(0),
      m_nBytesRead(0),
      m_pBuffer(nullptr)
{
    m_thread = std::thread(&CTavFileThread::Run, this);
}

CTavFileThread::~CTavFileThread()
{
    {
        std::lock_guard<std::mutex> l_guard(m_lock);
        m_bStop = 1;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void CTavFileThread::StartRead(void* a_pBuffer, int32_t a_nElementSize, int32_t a_nCount, std::FILE* a_pStream)
{
    {
        std::lock_guard<std::mutex> l_guard(m_lock);
        m_bDone.store(0, std::memory_order_release);
        m_pBuffer = a_pBuffer;
        m_pStream = a_pStream;
        m_nElementSize = a_nElementSize;
        m_nElementCount = a_nCount;
        m_bPending = true;
    }
    m_wake.notify_one();
}

void CTavFileThread::ServeRequest()
{
    std::lock_guard<std::mutex> l_guard(m_lock);
    m_nBytesRead = 0;
    // A size or count that is negative, or whose product would not fit the byte count, reads
    // nothing rather than handing fread a huge unsigned length.
    bool l_bSane = m_nElementSize > 0 && m_nElementCount > 0 &&
                   static_cast<int64_t>(m_nElementSize) * m_nElementCount <= INT32_MAX;
    if (m_pStream != nullptr && m_pBuffer != nullptr && l_bSane) {
        size_t l_nRead = std::fread(m_pBuffer, static_cast<size_t>(m_nElementSize),
                                    static_cast<size_t>(m_nElementCount), m_pStream);
        m_nBytesRead = m_nElementSize * static_cast<int32_t>(l_nRead);
    }
    m_bPending = false;
    m_pStream = nullptr;
    m_nElementSize = 0;
    m_nElementCount = 0;
    m_pBuffer = nullptr;
    m_bDone.store(1, std::memory_order_release);
}

bool CTavFileThread::IsDone() const
{
    return m_bDone.load(std::memory_order_acquire) != 0;
}

int32_t CTavFileThread::GetBytesRead() const
{
    std::lock_guard<std::mutex> l_guard(m_lock);
    return m_nBytesRead;
}

void CTavFileThread::CancelRead(std::FILE* a_pStream)
{
    std::lock_guard<std::mutex> l_guard(m_lock);
    if (m_bPending && m_pStream == a_pStream) {
        m_pStream = nullptr;
    }
}

void CTavFileThread::Run()
{
    std::unique_lock<std::mutex> l_lock(m_lock);
    for (;;) {
        m_wake.wait(l_lock, [this] { return m_bPending || m_bStop != 0; });
        if (m_bStop != 0) {
            break;
        }
        l_lock.unlock();
        ServeRequest();
        l_lock.lock();
    }
}

CTavFileThread& TavGetFileThread()
{
    static CTavFileThread s_thread;
    return s_thread;
}

void* TavMalloc(size_t a_nSize)
{
    return std::malloc(a_nSize);
}

void TavFree(void* a_pMemory)
{
    std::free(a_pMemory);
}
