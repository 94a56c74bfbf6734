// The one worker thread of the game programs: it serves a single file read at a time for the
// resource manager.
//
//   main thread                          worker
//   StartRead(buf, size, count, file) -> (woken) ServeRequest: fread, bytes read, done = 1
//   polls IsDone() once per frame        sleeps until the next request
//
// A wake-up that arrives while the worker is still finishing the previous request is not lost:
// the worker only sleeps when no request is pending.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

class CTavFileThread {
public:
    CTavFileThread();
    // Stops the worker and waits for it.
    ~CTavFileThread();
    CTavFileThread(const CTavFileThread&) = delete;
    CTavFileThread& operator=(const CTavFileThread&) = delete;

    // Caller's side: replaces any pending request and wakes the worker.
    void StartRead(void* a_pBuffer, int32_t a_nElementSize, int32_t a_nCount, std::FILE* a_pStream);
    // Worker's side: reads the pending request (a null stream gives 0 bytes) and marks it done.
    void ServeRequest();

    // Read without waiting for a read in progress, so the main thread can poll once per frame.
    bool IsDone() const;
    int32_t GetBytesRead() const;
    // Drops a pending request on a stream that is about to be closed; it completes with 0 bytes.
    // A read already in progress on it has finished when this returns.
    void CancelRead(std::FILE* a_pStream);

private:
    void Run();

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bPending;
    std::atomic<int32_t> m_bDone;
    int32_t m_bStop;
    std::FILE* m_pStream;
    int32_t m_nElementSize;
    int32_t m_nElementCount;
    int32_t m_nBytesRead;
    void* m_pBuffer;
    std::thread m_thread;
};

// The process-wide file-read thread, started on first use and stopped at exit.
CTavFileThread& TavGetFileThread();

// malloc/free used for the scratch buffer of key-table building.
void* TavMalloc(size_t a_nSize);
void TavFree(void* a_pMemory);
