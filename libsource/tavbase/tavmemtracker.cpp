#include "tavbase/tavmemtracker.h"

#include <cstdio>
#include <ctime>
#include <string>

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
    for (int32_t i = 0; i < kSlots; ++i) {
        m_pSlots[i] = Slot{0, -1, 0, 0, 0, "-"};
        // Slot 0 ends up on top of the stack.
        m_pFreeSlots[i] = kSlots - 1 - i;
    }
}

void CTavMemTracker::WriteTypeReport()
{
    // The current folder, not the installation folder: whoever asked for the report finds it
    // where the process runs.
    std::FILE* l_pFile = std::fopen("MemTypeTracking.txt", "a");
    if (l_pFile == nullptr) {
        return;
    }
    const std::string l_sStars(69, '*');
    const std::time_t l_now = std::time(nullptr);
    std::tm l_local{};
    char l_aTime[64] = "";
    if (localtime_r(&l_now, &l_local) == nullptr || asctime_r(&l_local, l_aTime) == nullptr) {
        l_aTime[0] = '\0';
    }
    std::fprintf(l_pFile, "\n%s\n", l_sStars.c_str());
    std::fprintf(l_pFile, "Tavmem Type Tracking Log File, Started on %s\n", l_aTime);
    std::fprintf(l_pFile, "%s\n\n", l_sStars.c_str());
    std::fprintf(l_pFile, "Type ID\tSize\n");
    for (int32_t l_nType = 0; l_nType < kTypes; ++l_nType) {
        if (m_aTypeBytes[l_nType] != 0) {
            std::fprintf(l_pFile, "%d\t%d\n", static_cast<int>(l_nType), static_cast<int>(m_aTypeBytes[l_nType]));
        }
    }
    std::fclose(l_pFile);
}
