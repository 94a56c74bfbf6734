// qdmkinstall <installation folder> <rules folder> [talk-table texts...]
//
// Makes a small installation that the game programs can start in: every 2DA table of the rules
// folder and the game's identifier specification ("qdscript.nss", when the folder has it) copied
// into "override", and "dialog.tlk" built from the rules folder's "dialog.txt" and
// any further text sources ("<strref> <text>" a line, "#" starts a comment line; a later source
// wins for a reference both hold). Files of the installation that are already there and not named
// above stay as they are.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "qddemobuild/rulesinstall.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: qdmkinstall <installation folder> <rules folder> [talk-table texts...]\n";
        return 2;
    }
    const std::filesystem::path l_target(argv[1]);
    std::vector<std::filesystem::path> l_texts;
    for (int i = 3; i < argc; ++i) {
        l_texts.emplace_back(argv[i]);
    }
    qdv::demobuild::RulesInstallCounts l_counts;
    std::vector<std::string> l_warnings;
    std::string l_sError;
    const bool l_bDone =
        qdv::demobuild::LayOutRulesInstallation(l_target, argv[2], l_texts, l_counts, l_warnings, l_sError);
    for (const std::string& l_sWarning : l_warnings) {
        std::cerr << "qdmkinstall: " << l_sWarning << "\n";
    }
    if (!l_bDone) {
        std::cerr << "qdmkinstall: " << l_sError << "\n";
        return 1;
    }
    std::cout << "qdmkinstall: " << l_counts.tables << " tables and " << l_counts.texts << " texts in " << l_target
              << "\n";
    return 0;
}
