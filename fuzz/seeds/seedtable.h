// The fuzz targets linked into the seed runner: each target's entry points under names of its own
// (the build renames them per source file), listed in a table the build generates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qdv::fuzz {

struct SeedTarget {
    const char* m_pName;
    int (*m_pTestOneInput)(const uint8_t*, size_t);
    int (*m_pInitialize)(int*, char***); // null where the target has no set-up of its own
};

const std::vector<SeedTarget>& SeedTargets();

} // namespace qdv::fuzz
