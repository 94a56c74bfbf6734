// qdscriptc: the script compiler on the command line. Tests and the demo content use it to turn
// script sources into byte code.
//
//   qdscriptc [-s spec.nss] [-i folder]... [-o folder] [-c] [-l] [-g] [-t talk.tlk] script.nss...
//
//   -s  the identifier specification (default: "qdscript" found in the source folders)
//   -i  a folder searched for included files (several may be given; the first one wins)
//   -o  the folder that receives <name>.ncs and <name>.ndb (default: the working directory)
//   -c  compile conditional scripts (StartingConditional instead of main)
//   -l  write the text listing instead of byte code
//   -g  write no debug information
//   -t  a talk table that holds the texts of the error messages
//
// Sources are found through the resource manager like every other resource: each folder becomes a
// directory table, a script's own folder before the include folders before the identifier specification's.
// Error lines go to the standard error stream; the exit code is 0 when every script compiled, 1
// when one failed, 2 for a wrong command line.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptcompilererrors.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

namespace {

constexpr const char* kOutputAlias = "QDSCRIPTC_OUT";

struct Options {
    std::string m_sSpecification;
    std::vector<std::string> m_includes;
    std::string m_sOutput = ".";
    bool m_bConditional = false;
    bool m_bListing = false;
    bool m_bDebugInfo = true;
    std::string m_sTalkTable;
    std::vector<std::string> m_scripts;
};

void PrintUsage()
{
    std::fprintf(stderr,
                 "usage: qdscriptc [-s spec.nss] [-i folder]... [-o folder] [-c] [-l] [-g] [-t talk.tlk] script.nss...\n");
}

bool ParseArguments(int argc, char** argv, Options& r_options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string l_sArgument = argv[i];
        auto l_value = [&](std::string& r_sValue) {
            if (i + 1 >= argc) {
                return false;
            }
            r_sValue = argv[++i];
            return true;
        };
        std::string l_sValue;
        if (l_sArgument == "-s") {
            if (!l_value(r_options.m_sSpecification)) return false;
        } else if (l_sArgument == "-i") {
            if (!l_value(l_sValue)) return false;
            r_options.m_includes.push_back(l_sValue);
        } else if (l_sArgument == "-o") {
            if (!l_value(r_options.m_sOutput)) return false;
        } else if (l_sArgument == "-t") {
            if (!l_value(r_options.m_sTalkTable)) return false;
        } else if (l_sArgument == "-c") {
            r_options.m_bConditional = true;
        } else if (l_sArgument == "-l") {
            r_options.m_bListing = true;
        } else if (l_sArgument == "-g") {
            r_options.m_bDebugInfo = false;
        } else if (!l_sArgument.empty() && l_sArgument[0] == '-') {
            return false;
        } else {
            r_options.m_scripts.push_back(l_sArgument);
        }
    }
    return !r_options.m_scripts.empty();
}

// Folders by their alias; each is added to the resource manager once.
class SourceFolders {
public:
    explicit SourceFolders(CTavBase& a_base) : m_base(a_base) {}

    // The alias of a folder ("QDSCRIPTC_SRC3"), entered as a directory table on first use.
    bool Add(const std::string& a_sFolder)
    {
        std::error_code l_error;
        std::string l_sPath = std::filesystem::absolute(a_sFolder.empty() ? "." : a_sFolder, l_error).string();
        if (l_error) {
            return false;
        }
        if (m_aliases.count(l_sPath) != 0) {
            return true;
        }
        const std::string l_sAlias = "QDSCRIPTC_SRC" + std::to_string(m_aliases.size());
        m_base.m_pAliases->Add(l_sAlias.c_str(), l_sPath.c_str());
        m_aliases[l_sPath] = l_sAlias;
        return g_pTavResMan->AddResourceDirectory((l_sAlias + ":").c_str()) == 1;
    }

private:
    CTavBase& m_base;
    std::map<std::string, std::string> m_aliases;
};

std::string BaseName(const std::string& a_sPath)
{
    std::filesystem::path l_path(a_sPath);
    std::string l_sName = l_path.stem().string();
    return l_sName;
}

std::string Folder(const std::string& a_sPath)
{
    const std::string l_sFolder = std::filesystem::path(a_sPath).parent_path().string();
    return l_sFolder.empty() ? "." : l_sFolder;
}

}  // namespace

int main(int argc, char** argv)
{
    Options l_options;
    if (!ParseArguments(argc, argv, l_options)) {
        PrintUsage();
        return 2;
    }

    CTavBase l_base;
    g_pTavBase = &l_base;
    CTavResMan l_resMan;
    g_pTavResMan = &l_resMan;
    std::unique_ptr<CTlkTable> l_pTalkTable;

    int l_nExit = 0;
    {
        std::error_code l_error;
        std::filesystem::create_directories(l_options.m_sOutput, l_error);
        const std::string l_sOutput = std::filesystem::absolute(l_options.m_sOutput, l_error).string();
        l_base.m_pAliases->Add(kOutputAlias, l_sOutput.c_str());

        if (!l_options.m_sTalkTable.empty()) {
            l_base.m_pAliases->Add("QDSCRIPTC_TLK", std::filesystem::absolute(Folder(l_options.m_sTalkTable), l_error).string().c_str());
            l_pTalkTable = std::make_unique<CTlkTable>();
            if (!l_pTalkTable->OpenMainTable(("QDSCRIPTC_TLK:" + BaseName(l_options.m_sTalkTable)).c_str())) {
                std::fprintf(stderr, "qdscriptc: cannot open the talk table %s\n", l_options.m_sTalkTable.c_str());
            }
        }

        // Later tables rank higher: the identifier specification's folder, the include folders (the first
        // one given last), then each script's own folder.
        SourceFolders l_folders(l_base);
        std::string l_sSpecification = "qdscript";
        if (!l_options.m_sSpecification.empty()) {
            l_sSpecification = BaseName(l_options.m_sSpecification);
            l_folders.Add(Folder(l_options.m_sSpecification));
        }
        for (auto l_it = l_options.m_includes.rbegin(); l_it != l_options.m_includes.rend(); ++l_it) {
            if (!l_folders.Add(*l_it)) {
                std::fprintf(stderr, "qdscriptc: cannot search the folder %s\n", l_it->c_str());
            }
        }

        CScriptCompiler l_compiler;
        l_compiler.SetOutputAlias(kOutputAlias);
        l_compiler.SetCompileConditionalFile(l_options.m_bConditional ? 1 : 0);
        l_compiler.SetOutputListing(l_options.m_bListing ? 1 : 0);
        l_compiler.SetGenerateDebuggerOutput(l_options.m_bDebugInfo ? 1 : 0);

        bool l_bSpecificationSet = false;
        for (const std::string& l_sScript : l_options.m_scripts) {
            l_folders.Add(Folder(l_sScript));
            if (!l_bSpecificationSet) {
                l_compiler.SetIdentifierSpecification(l_sSpecification.c_str());
                l_bSpecificationSet = true;
            }
            const std::string l_sName = BaseName(l_sScript);
            const int32_t l_nResult = l_compiler.CompileFile(l_sName.c_str());
            if (l_nResult == 0) {
                continue;
            }
            l_nExit = 1;
            if (l_nResult == SCRIPT_ERROR_FILE_NOT_FOUND) {
                std::fprintf(stderr, "%s: not found\n", l_sScript.c_str());
            } else if (l_nResult == SCRIPT_ERROR_WRITE_FAILED) {
                std::fprintf(stderr, "%s: cannot write the output into %s\n", l_sScript.c_str(), l_sOutput.c_str());
            } else {
                std::fputs(l_compiler.GetLastError().CStr(), stderr);
            }
        }
    }

    l_pTalkTable.reset();
    g_pTavResMan = nullptr;
    g_pTavBase = nullptr;
    return l_nExit;
}
