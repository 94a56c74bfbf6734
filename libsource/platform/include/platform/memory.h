// The machine's memory, as the resource manager's budget needs it. Sizes are 64-bit byte counts:
// machines with 2 GiB or more are the rule, and a 32-bit count would turn them negative.
#pragma once

#include <cstdint>

namespace qdv::os {

// Total physical memory in bytes; 0 when the system cannot tell.
uint64_t TotalPhysicalMemory();

}  // namespace qdv::os
