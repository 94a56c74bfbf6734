// qddemobuild <installation folder> <demo sources> <rules folder> [talk-table texts...]
//
// Builds the demo installation from its text sources (data/demo; the notation is described in
// data/demo/README.md): the rules tables and talk table, the tileset as KEY/BIF base data and the
// module "modules/demo.mod". Every reference is checked and every script compiled first; a fault
// is printed as "<file>:<line>: <message>" and leaves no installation behind (an earlier one
// stays as it was). "--compiler <program>" names the script compiler (default: the qdscriptc
// built beside this program), "--viewer <program>" the model viewer that renders the portraits
// and item icons (default: the lumview built with it). "--portal <host:port>" makes the flagstones send whoever steps on them
// to that server; with "--portal-panel" the move shows the portal panel instead of asking straight
// away.
#include <iostream>
#include <string>
#include <vector>

#include "qddemobuild/demobuild.h"

#ifndef QDV_SCRIPT_COMPILER
#define QDV_SCRIPT_COMPILER "qdscriptc"
#endif
#ifndef QDV_LUMVIEW
#define QDV_LUMVIEW "lumview"
#endif

int main(int argc, char** argv)
{
    qdv::demobuild::DemoBuildOptions l_options;
    l_options.compiler = QDV_SCRIPT_COMPILER;
    l_options.viewer = QDV_LUMVIEW;
    std::vector<std::string> l_args;
    for (int i = 1; i < argc; ++i) {
        const std::string l_sArg = argv[i];
        if (l_sArg == "--compiler" && i + 1 < argc) {
            l_options.compiler = argv[++i];
        } else if (l_sArg == "--viewer" && i + 1 < argc) {
            l_options.viewer = argv[++i];
        } else if (l_sArg == "--module" && i + 1 < argc) {
            l_options.moduleName = argv[++i];
        } else if (l_sArg == "--portal" && i + 1 < argc) {
            l_options.portalAddress = argv[++i];
        } else if (l_sArg == "--portal-panel") {
            l_options.portalDirect = false;
        } else {
            l_args.push_back(l_sArg);
        }
    }
    if (l_args.size() < 3) {
        std::cerr << "usage: qddemobuild [--compiler <qdscriptc>] [--viewer <lumview>] [--module <name>] [--portal <host:port> [--portal-panel]] "
                     "<installation folder> "
                     "<demo sources> <rules folder> [talk-table texts...]\n";
        return 2;
    }
    l_options.target = l_args[0];
    l_options.demo = l_args[1];
    l_options.rules = l_args[2];
    for (size_t i = 3; i < l_args.size(); ++i) {
        l_options.texts.emplace_back(l_args[i]);
    }
    std::vector<std::string> l_errors;
    std::string l_sSummary;
    if (!qdv::demobuild::BuildDemoInstallation(l_options, l_errors, l_sSummary)) {
        for (const std::string& l_sError : l_errors) {
            std::cerr << l_sError << "\n";
        }
        std::cerr << "qddemobuild: no installation built\n";
        return 1;
    }
    std::cout << "qddemobuild: " << l_sSummary << " in " << l_options.target.string() << "\n";
    return 0;
}
