// Feeds arbitrary instance files to the dedicated server's slot reader: no crash, never more slots
// than an index can number, and what it writes back reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hostshell/hostinstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    const std::string l_sText(reinterpret_cast<const char*>(a_pData), a_nSize);
    const std::vector<int32_t> l_slots = CHostInstance::ParseSlots(l_sText);
    if (l_slots.size() > CHostInstance::kMaxSlots) {
        std::abort();
    }
    if (CHostInstance::ParseSlots(CHostInstance::FormatSlots(l_slots)) != l_slots) {
        std::abort();
    }
    return 0;
}
