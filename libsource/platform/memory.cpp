#include "platform/memory.h"

#include <sys/sysinfo.h>

namespace qdv::os {

uint64_t TotalPhysicalMemory()
{
    struct sysinfo l_info {};
    if (::sysinfo(&l_info) != 0) {
        return 0;
    }
    // totalram counts units of mem_unit bytes; multiply in 64 bits so large machines do not wrap.
    return static_cast<uint64_t>(l_info.totalram) * static_cast<uint64_t>(l_info.mem_unit);
}

}  // namespace qdv::os
