// The self-extracting stub at the head of every content package: unpacks the archive that follows
// its own bytes into a private folder, runs the package's installer from there and removes the
// folder again.
#include <cstdlib>
#include <string>

#include "qdpack/sfx.h"

int main()
{
    const char* l_pTemp = std::getenv("TMPDIR");
    return qdv::pack::RunPackage("/proc/self/exe", (l_pTemp != nullptr && l_pTemp[0] == '/') ? l_pTemp : "/tmp");
}
