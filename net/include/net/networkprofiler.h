// CNetworkProfiler: the recorder of network traffic, off by default. While on, every game message
// sent or read and every datagram sent or received is kept with its time and size; the recorder
// tracks the bytes of the last second, the average since the first record and the busiest second
// seen, and when it is switched off it appends a report to "NetworkProfile.log" in the
// installation folder.
//
// Four rings of 2000 records exist only while recording: current messages, busiest-second
// messages, current datagrams, busiest-second datagrams. A datagram counts 28 bytes more than its
// length (the IP and UDP headers). The report names the running program (ProgramKind): the game
// client, which carries a server, as "Client/Server", the dedicated server as "Server".
#pragma once

#include <cstdint>
#include <memory>
#include <string>


namespace qdv::os {
class Clock;
}

class CNetworkProfiler {
public:
    static constexpr int kRingSize = 2000;
    static constexpr uint32_t kDatagramOverhead = 28;
    static constexpr uint32_t kWindowMs = 1000;

    // Time comes from a_pClock, or from the process clock when it is null.
    explicit CNetworkProfiler(qdv::os::Clock* a_pClock = nullptr);
    ~CNetworkProfiler();
    CNetworkProfiler(const CNetworkProfiler&) = delete;
    CNetworkProfiler& operator=(const CNetworkProfiler&) = delete;

    // 1, or 0 when switching on failed (recording then stays off). Off to on allocates the rings;
    // on to off writes the report and frees them; either switch starts the statistics afresh.
    int SetEnabled(int a_bOn);
    bool IsEnabled() const { return m_bOn; }
    // The debug request: switches to the other state and makes it the wanted one.
    void ToggleByDebugRequest();

    // a_cLetter is 'S' for sent, 'R' for received.
    void RecordMessage(char a_cLetter, uint8_t a_nMajor, uint8_t a_nMinor, uint32_t a_nSize);
    void RecordDatagram(char a_cLetter, uint32_t a_nLength);

    // Statistics of the message rings (a_bDatagrams false) or the datagram rings (true).
    int64_t GetBytesInLastSecond(bool a_bDatagrams) const;
    int64_t GetAverage(bool a_bDatagrams) const;
    int64_t GetBusiest(bool a_bDatagrams) const;
    int GetCurrentCount(bool a_bDatagrams) const;
    int GetBusiestCount(bool a_bDatagrams) const;

private:
    struct Record {
        uint32_t time = 0;
        uint8_t major = 0;
        uint8_t minor = 0;
        uint32_t size = 0;
        char letter = 0;
    };
    struct RingPair {
        std::unique_ptr<Record[]> current;
        std::unique_ptr<Record[]> busiest;
        int writeIndex = 0;
        int readIndex = -1;
        int inRing = 0;
        int busiestStart = -1;
        int busiestCount = 0;
        int64_t bytesLastSecond = 0;
        int64_t total = 0;
        int64_t records = 0;
        uint32_t firstTime = 0;
        int64_t average = 0;
        int64_t busiestBytes = 0;
        int64_t busiestReported = 0;
    };

    uint32_t Now() const;
    static void Reset(RingPair& r_pair);
    void AddRecord(RingPair& r_pair, const Record& a_record);
    void WriteReport();
    const RingPair& Pair(bool a_bDatagrams) const { return a_bDatagrams ? m_datagrams : m_messages; }

    qdv::os::Clock* m_pClock;
    bool m_bOn;
    bool m_bWanted;
    RingPair m_messages;
    RingPair m_datagrams;
};

// The process's recorder, living as long as the program.
CNetworkProfiler& GetNetworkProfiler();
