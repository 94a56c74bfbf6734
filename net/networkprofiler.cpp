/*
 * Measures network traffic in two separate rings, one for messages and one for datagrams, and
 * appends the figures to a text log when measuring is switched off. RecordMessage and
 * RecordDatagram first bring the on/off state in line with m_bWanted, then hand a stamped record
 * to AddRecord, which keeps a sliding window of recent bytes, a running average and a copy of the
 * busiest window. The getters return those figures as AddRecord last left them. The ring buffers
 * exist only while the recorder is on, so m_bOn must be tested before a ring is touched.
 */
#include "net/networkprofiler.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <new>
#include <string>

#include "gamerules/programkind.h"
#include "platform/os.h"
#include "platform/path.h"

namespace {

const char* const kReportFileName = "NetworkProfile.log";

// The local time in the C library's fixed textual form ("Wed Jun 30 21:49:08 1993"), spelt the
// same in every locale.
std::string LocalTimeText()
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t l_now = std::time(nullptr);
    std::tm l_local{};
    // A failed conversion gives an empty text, and the report then goes out without a time.
    if (localtime_r(&l_now, &l_local) == nullptr) {
        return std::string();
    }
    char l_aText[64];
    std::snprintf(l_aText, sizeof(l_aText), "%s %s %2d %02d:%02d:%02d %d", kDays[l_local.tm_wday % 7],
                  kMonths[l_local.tm_mon % 12], l_local.tm_mday, l_local.tm_hour, l_local.tm_min, l_local.tm_sec,
                  l_local.tm_year + 1900);
    return l_aText;
}

}  // namespace

CNetworkProfiler::CNetworkProfiler(qdv::os::Clock* a_pClock)
    : m_pClock(a_pClock), m_bOn(false), m_bWanted(false)
{
}

CNetworkProfiler::~CNetworkProfiler() = default;

uint32_t CNetworkProfiler::Now() const
{
    return m_pClock != nullptr ? m_pClock->TickCount() : qdv::os::GetClock().TickCount();
}

// A readIndex of -1 marks a ring that has had no record yet; AddRecord takes it as the sign to set
// firstTime. The buffers are left alone, since the zero counts already keep readers out of old
// entries.
void CNetworkProfiler::Reset(RingPair& r_pair)
{
    r_pair.writeIndex = 0;
    r_pair.readIndex = -1;
    r_pair.inRing = 0;
    r_pair.busiestStart = -1;
    r_pair.busiestCount = 0;
    r_pair.bytesLastSecond = 0;
    r_pair.total = 0;
    r_pair.records = 0;
    r_pair.firstTime = 0;
    r_pair.average = 0;
    r_pair.busiestBytes = 0;
    r_pair.busiestReported = 0;
}

// Returns 1 when the asked state holds on return and 0 when the buffers could not be allocated, in
// which case the recorder stays off. Each real change clears both pairs, so figures do not carry
// over from one run to the next.
int CNetworkProfiler::SetEnabled(int a_bOn)
{
    bool l_bOn = a_bOn != 0;
    if (l_bOn == m_bOn) {
        return 1;
    }
    if (l_bOn) {
        RingPair* l_apPairs[] = {&m_messages, &m_datagrams};
        for (RingPair* l_pPair : l_apPairs) {
            l_pPair->current.reset(new (std::nothrow) Record[kRingSize]);
            l_pPair->busiest.reset(new (std::nothrow) Record[kRingSize]);
        }
        // All four buffers or none: a partial set is released again, so m_bOn can stand for the
        // presence of all of them.
        if (!m_messages.current || !m_messages.busiest || !m_datagrams.current || !m_datagrams.busiest) {
            for (RingPair* l_pPair : l_apPairs) {
                l_pPair->current.reset();
                l_pPair->busiest.reset();
            }
            return 0;
        }
    } else {
        // The report reads the rings, so it has to be written before they are released.
        WriteReport();
        m_messages.current.reset();
        m_messages.busiest.reset();
        m_datagrams.current.reset();
        m_datagrams.busiest.reset();
    }
    m_bOn = l_bOn;
    Reset(m_messages);
    Reset(m_datagrams);
    return 1;
}

// m_bWanted is copied from the state actually reached. Otherwise the next record would switch the
// recorder back or, after a failed allocation, try the allocation again.
void CNetworkProfiler::ToggleByDebugRequest()
{
    SetEnabled(!m_bOn);
    m_bWanted = m_bOn;
}

void CNetworkProfiler::RecordMessage(char a_cLetter, uint8_t a_nMajor, uint8_t a_nMinor, uint32_t a_nSize)
{
    SetEnabled(m_bWanted);
    if (!m_bOn) {
        return;
    }
    Record l_record;
    l_record.time = Now();
    l_record.major = a_nMajor;
    l_record.minor = a_nMinor;
    l_record.size = a_nSize;
    l_record.letter = a_cLetter;
    AddRecord(m_messages, l_record);
}

void CNetworkProfiler::RecordDatagram(char a_cLetter, uint32_t a_nLength)
{
    SetEnabled(m_bWanted);
    if (!m_bOn) {
        return;
    }
    Record l_record;
    l_record.time = Now();
    // No type comes with a datagram, so both type bytes are filled with 0xFF, which the current
    // frame table prints as ff.
    l_record.major = 0xFF;
    l_record.minor = 0xFF;
    l_record.size = a_nLength + kDatagramOverhead;
    l_record.letter = a_cLetter;
    AddRecord(m_datagrams, l_record);
}

void CNetworkProfiler::AddRecord(RingPair& r_pair, const Record& a_record)
{
    // A full ring drops its oldest record, so the ring always holds the newest 2000.
    if (r_pair.inRing == kRingSize) {
        // In a full ring readIndex equals writeIndex, so the record about to be overwritten must
        // leave the byte sum first. With 2000 slots, index 1999 steps on to 0.
        r_pair.bytesLastSecond -= r_pair.current[r_pair.readIndex].size;
        r_pair.readIndex = (r_pair.readIndex + 1) % kRingSize;
        --r_pair.inRing;
    }
    r_pair.current[r_pair.writeIndex] = a_record;
    r_pair.writeIndex = (r_pair.writeIndex + 1) % kRingSize;
    ++r_pair.inRing;
    r_pair.bytesLastSecond += a_record.size;
    r_pair.total += a_record.size;
    ++r_pair.records;
    uint32_t l_nNow = a_record.time;
    if (r_pair.readIndex < 0) {
        r_pair.firstTime = l_nNow;
        r_pair.readIndex = 0;
    }
    // Tick differences are taken modulo 2^32 so that the wrap of the tick count does not matter.
    while (r_pair.inRing > 1 && l_nNow - r_pair.current[r_pair.readIndex].time > kWindowMs) {
        // A record exactly kWindowMs old still counts, and the newest record always stays. One
        // stamped 0xFFFFFFFB and compared at tick 5 is 10 ms old.
        r_pair.bytesLastSecond -= r_pair.current[r_pair.readIndex].size;
        r_pair.readIndex = (r_pair.readIndex + 1) % kRingSize;
        --r_pair.inRing;
    }
    uint32_t l_nSinceFirst = l_nNow - r_pair.firstTime;
    // No average and no busiest window is formed until a whole window has passed since the first
    // record, which also keeps tiny spans out of the division.
    if (l_nSinceFirst < kWindowMs) {
        return;
    }
    // Bytes per second from a span in milliseconds: 6000 bytes over 3000 ms give 6000 * 1000 /
    // 3000 = 2000.
    r_pair.average = r_pair.total * 1000 / static_cast<int64_t>(l_nSinceFirst);
    if (r_pair.bytesLastSecond > r_pair.busiestBytes) {
        // The window is copied oldest first from slot 0, so the copy stays whole while the live
        // ring moves on.
        for (int i = 0; i < r_pair.inRing; ++i) {
            r_pair.busiest[i] = r_pair.current[(r_pair.readIndex + i) % kRingSize];
        }
        r_pair.busiestStart = 0;
        r_pair.busiestCount = r_pair.inRing;
        r_pair.busiestBytes = r_pair.bytesLastSecond;
        r_pair.busiestReported = r_pair.bytesLastSecond;
    }
}

void CNetworkProfiler::WriteReport()
{
    std::string l_sPath = qdv::path::ToNative(std::string(".\\") + kReportFileName);
    // Append mode keeps earlier reports. If the file cannot be opened, this report is dropped
    // without a sign to the caller.
    std::FILE* l_pFile = std::fopen(l_sPath.c_str(), "ab");
    if (l_pFile == nullptr) {
        return;
    }
    // Read when the report is written: the recorder exists before the program sets its kind.
    const char* l_pRole = ProgramKind == PROGRAM_KIND_CLIENT
                              ? "Client/Server"
                              : (ProgramKind == PROGRAM_KIND_DEDICATED_SERVER ? "Server" : "Client");
    std::fprintf(l_pFile, "\n************************************************\n");
    std::fprintf(l_pFile, "%s", l_pRole);
    std::fprintf(l_pFile, " Report Generated: %s\n", LocalTimeText().c_str());
    std::fprintf(l_pFile, "************************************************\n");
    std::fprintf(l_pFile, "Avg Load  : %" PRId64 "\t\tAvg Frame Load : %" PRId64 "\n", m_messages.average,
                 m_datagrams.average);
    std::fprintf(l_pFile, "Max Load  : %" PRId64 "\t\tMax Frame Load : %" PRId64 "\n", m_messages.busiestReported,
                 m_datagrams.busiestReported);

    std::fprintf(l_pFile, "\nMax Message Profile\n-------------------\n\nS/R\tMajorType\tMinorType\tSize\n");
    for (int i = 0; i < m_messages.busiestCount; ++i) {
        const Record& l_record = m_messages.busiest[(m_messages.busiestStart + i) % kRingSize];
        std::fprintf(l_pFile, " %c\t%x\t%x\t%u\n", l_record.letter, l_record.major, l_record.minor, l_record.size);
    }
    std::fprintf(l_pFile, "\nMax Frame Profile\n-------------------\n\nS/R\tSize\n");
    for (int i = 0; i < m_datagrams.busiestCount; ++i) {
        const Record& l_record = m_datagrams.busiest[(m_datagrams.busiestStart + i) % kRingSize];
        std::fprintf(l_pFile, " %c\t%u\n", l_record.letter, l_record.size);
    }
    const RingPair* l_apCurrent[] = {&m_messages, &m_datagrams};
    const char* l_apTitles[] = {"\nCur Message Profile\n", "\nCur Frame Profile\n"};
    for (int l_nPair = 0; l_nPair < 2; ++l_nPair) {
        const RingPair& l_pair = *l_apCurrent[l_nPair];
        std::fprintf(l_pFile, "%s-------------------\n\nS/R\tMajorType\tMinorType\tSize\n", l_apTitles[l_nPair]);
        for (int i = 0; i < l_pair.inRing; ++i) {
            const Record& l_record = l_pair.current[(l_pair.readIndex + i) % kRingSize];
            std::fprintf(l_pFile, " %c\t%x\t%x\t%u\n", l_record.letter, l_record.major, l_record.minor, l_record.size);
        }
    }
    std::fclose(l_pFile);
}

// The sum moves only when a record is added, so it keeps its last value once traffic stops.
int64_t CNetworkProfiler::GetBytesInLastSecond(bool a_bDatagrams) const
{
    return Pair(a_bDatagrams).bytesLastSecond;
}

int64_t CNetworkProfiler::GetAverage(bool a_bDatagrams) const
{
    return Pair(a_bDatagrams).average;
}

int64_t CNetworkProfiler::GetBusiest(bool a_bDatagrams) const
{
    return Pair(a_bDatagrams).busiestReported;
}

int CNetworkProfiler::GetCurrentCount(bool a_bDatagrams) const
{
    return Pair(a_bDatagrams).inRing;
}

int CNetworkProfiler::GetBusiestCount(bool a_bDatagrams) const
{
    return Pair(a_bDatagrams).busiestCount;
}

CNetworkProfiler& GetNetworkProfiler()
{
    static CNetworkProfiler s_profiler;
    return s_profiler;
}
