// qdscriptc: the script compiler on the command line. Tests and the demo content use it to turn
// script sources into byte code. The options and the identifier specification are explained by
// "qdscriptc --help" (kHelp below).
//
// Sources are found through the resource manager like every other resource: each folder becomes a
// directory table, a script's own folder before the include folders before the identifier specification's.
// Error lines go to the standard error stream; the exit code is 0 when every script compiled, 1
// when one failed or the identifier specification has an error, 2 for a wrong command line.
// "--list-commands" prints the engine commands of the identifier specification instead.
//
// Without a talk table (or for codes it has no text for) the error texts come from our own table,
// scripterrors.txt in the rules data folder: "<code> <text>" a line.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "commandlist.h"
#include "platform/os.h"
#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptcompilererrors.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

namespace {

constexpr const char* kOutputAlias = "QDSCRIPTC_OUT";
constexpr const char* kListingAlias = "QDSCRIPTC_LST";

#ifndef QDV_RULES_DATA_DIR
#define QDV_RULES_DATA_DIR "data/rules"
#endif
constexpr const char* kErrorTextsFile = QDV_RULES_DATA_DIR "/scripterrors.txt";

const char* const kHelp =
    "usage: qdscriptc [options] script.nss...\n"
    "       qdscriptc [-s names.nss] [-i folder]... --list-commands\n"
    "\n"
    "Compiles each script into <name>.ncs (byte code) and <name>.ndb (debug information).\n"
    "\n"
    "options:\n"
    "  -s names.nss   the identifier specification (default: \"qdscript\", looked for in the\n"
    "                 script's own folder, the include folders and then the game's rules data)\n"
    "  -i folder      a folder searched for included files; may be given several times, the\n"
    "                 first one given wins; a script's own folder is searched before them all\n"
    "  -o folder      the folder that receives the output (default: the working directory;\n"
    "                 made when missing)\n"
    "  -c             compile conditional scripts: the entry function is\n"
    "                 \"int StartingConditional()\" instead of \"void main()\"\n"
    "  -l             also write the text listing of the byte code, as <name>.lst beside it\n"
    "  -g             write no debug information (.ndb)\n"
    "  -t talk.tlk    a talk table that holds the texts of the error messages (string reference\n"
    "                 = minus the error code); codes it has no text for use our own short texts\n"
    "  --list-commands  compile nothing; print every engine command that the -s file declares,\n"
    "                 one a line: its number, its declaration and the comment\n"
    "                 that describes it (after the number comment on its line, or else the\n"
    "                 comment lines right above it)\n"
    "  -h, --help     this text\n"
    "\n"
    "The identifier specification is a script source that declares, in script syntax, what the\n"
    "game offers every script: the engine commands, numbered in the order they are declared\n"
    "(their parameters may have defaults), named constants, and up to ten engine structure\n"
    "types. Scripts are compiled against it and the byte code calls commands by number, so it\n"
    "must be the same declarations the game runs with. For example:\n"
    "\n"
    "    #define ENGINE_NUM_STRUCTURES 1\n"
    "    #define ENGINE_STRUCTURE_0 effect\n"
    "    int    TRUE = 1;\n"
    "    float  HALF = 0.5;\n"
    "    void   PrintString(string sText);             // command 0\n"
    "    object GetNearest(object o = OBJECT_SELF);    // command 1\n"
    "    effect EffectHeal(int nAmount = 1);           // command 2\n"
    "\n"
    "An error in the identifier specification is reported as such and no script is compiled.\n"
    "\n"
    "Error lines read <file>.nss(<line>): <message>. Exit code: 0 when every script compiled,\n"
    "1 when one failed or the identifier specification has an error, 2 for a wrong command line.\n";

struct Options {
    std::string m_sSpecification;
    std::vector<std::string> m_includes;
    std::string m_sOutput = ".";
    bool m_bConditional = false;
    bool m_bListing = false;
    bool m_bDebugInfo = true;
    std::string m_sTalkTable;
    std::vector<std::string> m_scripts;
    bool m_bHelp = false;
    bool m_bListCommands = false;
};

void PrintUsage()
{
    std::fprintf(stderr,
                 "usage: qdscriptc [-s names.nss] [-i folder]... [-o folder] [-c] [-l] [-g] [-t talk.tlk] script.nss...\n"
                 "       qdscriptc [-s names.nss] [-i folder]... --list-commands\n"
                 "       qdscriptc --help\n");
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
        } else if (l_sArgument == "--list-commands") {
            r_options.m_bListCommands = true;
        } else if (l_sArgument == "-h" || l_sArgument == "--help") {
            r_options.m_bHelp = true;
            return true;
        } else if (!l_sArgument.empty() && l_sArgument[0] == '-') {
            return false;
        } else {
            r_options.m_scripts.push_back(l_sArgument);
        }
    }
    return r_options.m_bListCommands == r_options.m_scripts.empty();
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

// Our own error texts: "<code> <text>" a line; blank lines and lines starting with "#" are skipped.
std::unordered_map<int32_t, CTavString> ReadErrorTexts(const char* a_pPath)
{
    std::unordered_map<int32_t, CTavString> l_texts;
    std::ifstream l_file(a_pPath);
    std::string l_sLine;
    while (std::getline(l_file, l_sLine)) {
        if (!l_sLine.empty() && l_sLine.back() == '\r') {
            l_sLine.pop_back();
        }
        if (l_sLine.empty() || l_sLine[0] == '#') {
            continue;
        }
        char* l_pEnd = nullptr;
        const long l_nCode = std::strtol(l_sLine.c_str(), &l_pEnd, 10);
        if (l_pEnd == l_sLine.c_str() || *l_pEnd != ' ' || l_nCode >= 0 || l_nCode < INT32_MIN) {
            continue;
        }
        l_texts[static_cast<int32_t>(l_nCode)] = CTavString(l_pEnd + 1);
    }
    return l_texts;
}

// The listing is compiled into a folder of its own, since the compiler names it like the byte
// code; it then moves beside the byte code as <name>.lst.
bool MoveListing(const std::filesystem::path& a_listingFolder, const std::string& a_sOutput)
{
    std::error_code l_error;
    std::error_code l_walkError;
    bool l_bMoved = false;
    // Walked with error codes: a folder that fails mid-walk ends the move instead of throwing.
    for (std::filesystem::directory_iterator l_it(a_listingFolder, l_walkError);
         !l_walkError && l_it != std::filesystem::directory_iterator(); l_it.increment(l_walkError)) {
        const std::filesystem::directory_entry& l_entry = *l_it;
        if (!l_entry.is_regular_file(l_error) || l_entry.path().extension() != ".ncs") {
            continue;
        }
        std::filesystem::path l_target = std::filesystem::path(a_sOutput) / l_entry.path().filename();
        l_target.replace_extension(".lst");
        std::filesystem::copy_file(l_entry.path(), l_target, std::filesystem::copy_options::overwrite_existing, l_error);
        l_bMoved = !l_error;
        std::filesystem::remove(l_entry.path(), l_error);
    }
    return l_bMoved;
}

// The declarations file is read once by the compiler, which numbers the commands, and once as text for
// their declarations and comments; the two must agree on every command, or the list would put a
// comment or a signature at the wrong number.
int ListCommands(CScriptCompiler& a_compiler, const std::string& a_sName, const std::string& a_sShown)
{
    a_compiler.SetIdentifierSpecification(a_sName.c_str());
    if (a_compiler.GetErrorLineCount() > 0) {
        std::fprintf(stderr, "qdscriptc: error in the identifier specification %s:\n%s", a_sShown.c_str(),
                     a_compiler.GetLastError().CStr());
        return 1;
    }
    std::vector<std::string> l_names;
    for (int32_t i = 0; i < a_compiler.m_nPredefinedIdentifiers; ++i) {
        const CScriptCompilerIdListEntry& l_entry = a_compiler.GetIdentifier(i);
        if (l_entry.m_nIdentifierType != SCRIPT_IDENTIFIER_FUNCTION || l_entry.m_nIdIdentifier < 0) {
            continue;
        }
        const size_t l_nNumber = static_cast<size_t>(l_entry.m_nIdIdentifier);
        if (l_names.size() <= l_nNumber) {
            l_names.resize(l_nNumber + 1);
        }
        l_names[l_nNumber] = l_entry.m_sIdentifier.CStr();
    }
    CScriptSourceLoader* l_pLoader = a_compiler.GetSourceLoader();
    const char* l_pText = nullptr;
    uint32_t l_nSize = 0;
    if (l_pLoader == nullptr || !l_pLoader->DemandSource(CTavString(a_sName.c_str()), l_pText, l_nSize)) {
        std::fprintf(stderr, "qdscriptc: cannot read the identifier specification %s\n", a_sShown.c_str());
        return 1;
    }
    const std::vector<qdscriptc::DeclaredCommand> l_commands =
        qdscriptc::ScanDeclaredCommands(std::string(l_pText, l_nSize));
    l_pLoader->ReleaseSource(CTavString(a_sName.c_str()));
    for (size_t i = 0; i < std::max(l_names.size(), l_commands.size()); ++i) {
        if (i >= l_names.size() || i >= l_commands.size() || l_names[i] != l_commands[i].m_sName) {
            std::fprintf(stderr,
                         "qdscriptc: cannot list the commands of %s: command %zu is %s to the compiler but %s in "
                         "the text\n",
                         a_sShown.c_str(), i, i < l_names.size() ? l_names[i].c_str() : "missing",
                         i < l_commands.size() ? l_commands[i].m_sName.c_str() : "missing");
            return 1;
        }
    }
    for (size_t i = 0; i < l_commands.size(); ++i) {
        const qdscriptc::DeclaredCommand& l_command = l_commands[i];
        std::printf("%zu %s%s%s\n", i, l_command.m_sSignature.c_str(), l_command.m_sComment.empty() ? "" : "  // ",
                    l_command.m_sComment.c_str());
    }
    return 0;
}

// A compile touches megabytes once and then the process ends. The heap is grown in one step,
// advised for huge pages and never trimmed, so that it is not faulted in page by page; large
// buffers stay in it instead of getting mappings of their own. A stretch of the heap is backed by
// a huge page only when nothing in it was touched before the advice, and the heap's start lies
// anywhere within a huge page: the advice starts at the first boundary past every byte written so
// far, and the stretch below it is taken by a block that is never touched nor given back, so that
// the compile's allocations begin on that boundary instead of being faulted in 4 KB at a time.
// The block below the boundary, kept where the optimiser cannot prove it unused (a block nobody
// reads would not be made at all).
void* volatile g_pBelowHeapBoundary = nullptr;

// The heap holds about 40 bytes per byte of source (the parse tree of the whole file, the code and
// the debug information): reserved for the scripts' size, so that a large script does not outgrow
// the advised stretch and have the rest faulted in 4 KB at a time.
size_t HeapBytesFor(const std::vector<std::string>& a_scripts)
{
    constexpr size_t kLeastBytes = size_t{64} << 20;
    constexpr size_t kMostBytes = size_t{512} << 20;
    constexpr size_t kBytesPerSourceByte = 48;
    size_t l_nSource = 0;
    for (const std::string& l_sScript : a_scripts) {
        std::error_code l_error;
        const uintmax_t l_nSize = std::filesystem::file_size(l_sScript, l_error);
        if (!l_error) {
            l_nSource += static_cast<size_t>(std::min<uintmax_t>(l_nSize, kMostBytes));
        }
    }
    const size_t l_nBytes = std::min(kMostBytes, std::max(kLeastBytes, l_nSource * kBytesPerSourceByte));
    return (l_nBytes + (size_t{2} << 20) - 1) & ~((size_t{2} << 20) - 1);
}

bool PrepareHeap(size_t a_nHeapBytes)
{
    const size_t kHeapBytes = a_nHeapBytes;
    constexpr size_t kFirstBytes = size_t{1} << 20;
    constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
    constexpr uintptr_t kChunkHeader = 2 * sizeof(size_t);
    // The allocator takes no mapping threshold above 32 MB.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(std::min(kHeapBytes / 2, size_t{32} << 20)));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapBytes * 2));
    mallopt(M_TOP_PAD, static_cast<int>(kHeapBytes));
    // Grows the heap by the pad at once; the allocator writes at its start and just past its end.
    void* l_pFirst = std::malloc(kFirstBytes);
    if (l_pFirst == nullptr) {
        return false;
    }
    const uintptr_t l_nFirst = reinterpret_cast<uintptr_t>(l_pFirst);
    const uintptr_t l_nStart = (l_nFirst + kFirstBytes + kChunkHeader + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t l_nEnd = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
    std::free(l_pFirst);
    if (l_nEnd <= l_nStart || madvise(reinterpret_cast<void*>(l_nStart), l_nEnd - l_nStart, MADV_HUGEPAGE) != 0) {
        return false;  // the compile runs on whatever pages the system gives
    }
    // The freed block went back to the top of the heap, where the next block starts.
    g_pBelowHeapBoundary = std::malloc(l_nStart - l_nFirst - kChunkHeader);
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    // Output files are written through the safe writers: past a file-size limit they must fail
    // and keep the old file instead of the process being killed.
    qdv::os::IgnoreFileSizeSignal();
    Options l_options;
    if (!ParseArguments(argc, argv, l_options)) {
        PrintUsage();
        return 2;
    }
    if (l_options.m_bHelp) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    CScriptParseTreeNodeBlock::TakeBlocksFromHeap(PrepareHeap(HeapBytesFor(l_options.m_scripts)));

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
        } else {
            // The game's own declarations, unless an include folder or the script's folder has one.
            l_folders.Add(QDV_RULES_DATA_DIR);
        }
        for (auto l_it = l_options.m_includes.rbegin(); l_it != l_options.m_includes.rend(); ++l_it) {
            if (!l_folders.Add(*l_it)) {
                std::fprintf(stderr, "qdscriptc: cannot search the folder %s\n", l_it->c_str());
            }
        }

        std::filesystem::path l_listingFolder;
        if (l_options.m_bListing) {
            // A fresh folder of our own (mkdtemp): a predictable name in the shared temporary
            // folder could already exist, belong to someone else or be a link elsewhere.
            std::string l_sTemplate =
                (std::filesystem::temp_directory_path(l_error) / "qdscriptcXXXXXX").string();
            if (l_error || mkdtemp(l_sTemplate.data()) == nullptr) {
                std::fprintf(stderr, "qdscriptc: cannot make a temporary folder for the listing\n");
                l_nExit = 1;
                l_options.m_scripts.clear();
            } else {
                l_listingFolder = l_sTemplate;
                l_base.m_pAliases->Add(kListingAlias, l_listingFolder.string().c_str());
            }
        }

        CScriptCompiler l_compiler;
        l_compiler.SetOwnErrorTexts(ReadErrorTexts(kErrorTextsFile));
        if (l_options.m_bListCommands) {
            l_nExit = ListCommands(l_compiler, l_sSpecification,
                                   l_options.m_sSpecification.empty() ? l_sSpecification : l_options.m_sSpecification);
        }
        l_compiler.SetCompileConditionalFile(l_options.m_bConditional ? 1 : 0);
        l_compiler.SetGenerateDebuggerOutput(l_options.m_bDebugInfo ? 1 : 0);

        bool l_bSpecificationSet = false;
        for (const std::string& l_sScript : l_options.m_scripts) {
            l_folders.Add(Folder(l_sScript));
            if (!l_bSpecificationSet) {
                l_compiler.SetIdentifierSpecification(l_sSpecification.c_str());
                l_bSpecificationSet = true;
                // Every script would fail against broken declarations, or worse, compile
                // against half of them: stop here, naming the file that holds them.
                if (l_compiler.GetErrorLineCount() > 0) {
                    std::fprintf(stderr, "qdscriptc: error in the identifier specification %s:\n%s",
                                 l_options.m_sSpecification.empty() ? l_sSpecification.c_str()
                                                                    : l_options.m_sSpecification.c_str(),
                                 l_compiler.GetLastError().CStr());
                    l_nExit = 1;
                    break;
                }
            }
            const std::string l_sName = BaseName(l_sScript);
            l_compiler.SetOutputAlias(kOutputAlias);
            l_compiler.SetOutputListing(0);
            int32_t l_nResult = l_compiler.CompileFile(l_sName.c_str());
            if (l_nResult == 0 && l_options.m_bListing) {
                // Same options, so the listing shows the line traces of the debug information.
                l_compiler.SetOutputAlias(kListingAlias);
                l_compiler.SetOutputListing(1);
                l_nResult = l_compiler.CompileFile(l_sName.c_str());
                if (l_nResult == 0 && !MoveListing(l_listingFolder, l_sOutput)) {
                    l_nResult = SCRIPT_ERROR_WRITE_FAILED;
                }
            }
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
        if (!l_listingFolder.empty()) {
            std::filesystem::remove_all(l_listingFolder, l_error);
        }
    }

    l_pTalkTable.reset();
    g_pTavResMan = nullptr;
    g_pTavBase = nullptr;
    return l_nExit;
}
