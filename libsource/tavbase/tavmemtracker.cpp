/*
 * Holds the memory tracking state in one shared object and writes its byte totals per type to a
 * text report. The constructor prepares the slot array and a stack of free slot numbers;
 * WriteTypeReport reads the totals and uses neither.
 */
#include "tavbase/tavmemtracker.h"

#include <ctime>
#include <string>

#include "platform/safewrite.h"

// The object is created on first use and not deleted, so destructors of other static objects can
// still reach it at program exit.
CTavMemTracker& CTavMemTracker::Get()
{
    static CTavMemTracker* s_pTracker = new CTavMemTracker();
    return *s_pTracker;
}

CTavMemTracker::CTavMemTracker()
    : m_aCounters{0, 0, 0},
      m_pSlots(new Slot[kSlots]),
      m_aTypeBytes{},
      m_pFreeSlots(new int32_t[kSlots]),
      m_nFreeSlotTop(kSlots - 1),
      m_bEnabled(0)
{
    // With four slots the array would hold 3, 2, 1, 0, and m_nFreeSlotTop, 3, would index the 0.
    for (int32_t i = 0; i < kSlots; ++i) {
        m_pSlots[i] = Slot{0, -1, 0, 0, 0, "-"};
        // Slot 0 ends up on top of the stack.
        m_pFreeSlots[i] = kSlots - 1 - i;
    }
}

bool CTavMemTracker::WriteTypeReport(const std::string& a_sNativePath, std::string* r_pError)
{
    const std::string l_sStars(69, '*');
    const std::time_t l_now = std::time(nullptr);
    std::tm l_local{};
    char l_aTime[64] = "";
    // asctime_r ends its text with a newline. If either call fails, the date stays blank and the
    // report is still written.
    if (localtime_r(&l_now, &l_local) == nullptr || asctime_r(&l_local, l_aTime) == nullptr) {
        l_aTime[0] = '\0';
    }
    std::string l_sReport = "\n" + l_sStars + "\n";
    l_sReport += std::string("Tavmem Type Tracking Log File, Started on ") + l_aTime + "\n";
    l_sReport += l_sStars + "\n\n";
    l_sReport += "Type ID\tSize\n";
    for (int32_t l_nType = 0; l_nType < kTypes; ++l_nType) {
        if (m_aTypeBytes[l_nType] != 0) {
            l_sReport += std::to_string(l_nType) + "\t" + std::to_string(m_aTypeBytes[l_nType]) + "\n";
        }
    }
    // What a writer killed half-way left beside the report goes first, as with every such writer.
    qdv::safewrite::SweepStaleTemporaryFiles(qdv::safewrite::FolderOfPath(a_sNativePath));
    return qdv::safewrite::WriteFile(a_sNativePath, l_sReport.data(), l_sReport.size(), r_pError);
}
