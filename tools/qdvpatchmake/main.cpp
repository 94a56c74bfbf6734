// qdvpatchmake <old folder> <new folder> <patch file>
// Writes a patch for every file of the new folder that also lies in the old one and differs, and
// lists the files only the new folder holds: they travel in the patch archive beside the patch.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/patch.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: qdvpatchmake <old folder> <new folder> <patch file>\n");
        return 2;
    }
    std::vector<std::string> l_onlyNew;
    std::string l_sError;
    if (!qdv::patch::MakePatch(argv[1], argv[2], argv[3], l_onlyNew, l_sError)) {
        std::fprintf(stderr, "qdvpatchmake: %s\n", l_sError.c_str());
        return 1;
    }
    for (const std::string& l_sName : l_onlyNew) {
        std::printf("new file (not in the patch): %s\n", l_sName.c_str());
    }
    return 0;
}
