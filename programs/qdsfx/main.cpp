// The self-extracting stub at the head of every content package: unpacks the archive that follows
// its own bytes into a private folder, runs the package's installer from there and removes the
// folder again.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/process.h"
#include "qdpack/sfx.h"

int main(int argc, char** argv)
{
    if (const std::string l_sProblem =
            qdv::process::CommandLineProblem(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), {});
        !l_sProblem.empty()) {
        // Named as the user started it: the package's own file name.
        const std::string l_sName = argc > 0 && argv[0][0] != '\0' ? argv[0] : "qdsfx";
        return qdv::process::CommandLineRefused(l_sName.substr(l_sName.rfind('/') + 1), l_sProblem,
                                                "usage: PACKAGE.run (takes no arguments: it installs its content)\n");
    }
    const char* l_pTemp = std::getenv("TMPDIR");
    return qdv::pack::RunPackage("/proc/self/exe", (l_pTemp != nullptr && l_pTemp[0] == '/') ? l_pTemp : "/tmp");
}
