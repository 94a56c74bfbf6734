// CTavMemTracker: the game programs' memory-use tracker: a process-wide table of allocation
// records and of the bytes in use per allocation type, with a plain-text type report. Nothing
// records allocations into it, so every type counter stays 0 unless a caller sets one; the game
// server writes the report when a player's debug request asks for it.
//
// Report, written whole to the file the caller names (the game server: "MemTypeTracking.txt" in
// its logs folder), replacing the previous one so that repeated requests never grow a file:
//   "\n" 69 asterisks "\n"
//   "Tavmem Type Tracking Log File, Started on %s\n"   (asctime text of the local time, with its own "\n")
//   69 asterisks "\n\n"
//   "Type ID\tSize\n"
//   "%d\t%d\n" for each type 0-255 whose counter is not 0
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

    // Writes the type report to the file (a native path), replacing it through a temporary file;
    // false, and the old report untouched, when it cannot be written. r_pError (optional) gets a
    // short text of what failed.
    bool WriteTypeReport(const std::string& a_sNativePath, std::string* r_pError = nullptr);

    int32_t m_aCounters[3];
    std::unique_ptr<Slot[]> m_pSlots;
    int32_t m_aTypeBytes[kTypes];
    std::unique_ptr<int32_t[]> m_pFreeSlots;
    int32_t m_nFreeSlotTop;
    int32_t m_bEnabled;

private:
    CTavMemTracker();
};
