// CTavMemTracker: the game programs' memory-use tracker: a process-wide table of allocation
// records and of the bytes in use per allocation type, with a plain-text type report. Nothing
// records allocations into it, so every type counter stays 0 unless a caller sets one; the game
// server writes the report when a player's debug request asks for it.
//
// Report, appended to "MemTypeTracking.txt" in the current folder:
//   "\n" 69 asterisks "\n"
//   "Tavmem Type Tracking Log File, Started on %s\n"   (asctime text of the local time, with its own "\n")
//   69 asterisks "\n\n"
//   "Type ID\tSize\n"
//   "%d\t%d\n" for each type 0-255 whose counter is not 0
#pragma once

#include <cstdint>
#include <memory>

class CTavMemTracker {
public:
    static constexpr int32_t kSlots = 400000;
    static constexpr int32_t kTypes = 256;

    struct Slot {
        int32_t m_nType;
        int32_t m_nID;
        uint32_t m_nSize;
        int32_t m_bWrittenPastEnd;
        int32_t m_bWrittenBeforeStart;
        const char* m_pComment;
    };

    // The one tracker; its tables are made and cleared on the first call only, so a program that
    // never asks for the report never pays for them. Main thread only.
    static CTavMemTracker& Get();

    // Appends the type report; does nothing when the file cannot be opened.
    void WriteTypeReport();

    int32_t m_aCounters[3];
    std::unique_ptr<Slot[]> m_pSlots;
    int32_t m_aTypeBytes[kTypes];
    std::unique_ptr<int32_t[]> m_pFreeSlots;
    int32_t m_nFreeSlotTop;
    int32_t m_bEnabled;

private:
    CTavMemTracker();
};
