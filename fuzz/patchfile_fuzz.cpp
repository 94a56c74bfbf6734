// Applies arbitrary patch bytes, and patches built from the input with any names, to a small
// fixture folder. Whatever the bytes say, nothing is written outside the folder, no file appears
// in it, no work file stays, and a file changes only to the bytes its patch promised.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "platform/patch.h"

namespace {

using qdv::fuzz::Check;
namespace fs = std::filesystem;

// The one source of truth for the folder's contents: it is written at setup, offered as old bytes
// to built patches, compared after every run and used for restoring. Being a map, it iterates as
// a.bin, empty, sub/b.bin.
const std::map<std::string, std::string>& Fixture()
{
    static const std::map<std::string, std::string> s_files{
        {"a.bin", "the first file of the fixture, long enough for a copy or two"},
        {"sub/b.bin", "second"},
        {"empty", ""},
    };
    return s_files;
}

// Answers null to the two error messages and a non-null pointer to all others. The static int only
// lends its address, which stays valid after the return.
void* GoOn(uint32_t a_nId, void* a_pParameter)
{
    static int s_nAnswer = 0;
    (void)a_pParameter;
    return a_nId == qdv::patch::kMessageError || a_nId == qdv::patch::kMessageInvalidPatch ? nullptr : &s_nAnswer;
}

// Every entry below the folder, links as links.
std::vector<std::string> Entries(const std::string& a_sFolder)
{
    std::vector<std::string> l_names;
    std::error_code l_error;
    // Directory links are not followed, so the fixture's link to its own parent cannot make the
    // walk endless. An error ends the walk early instead of throwing.
    for (fs::recursive_directory_iterator l_it(a_sFolder, fs::directory_options::none, l_error), l_end;
         !l_error && l_it != l_end; l_it.increment(l_error)) {
        l_names.push_back(fs::relative(l_it->path(), a_sFolder).generic_string() +
                          (l_it->is_symlink() ? "@" : ""));
    }
    // Directory order is unspecified; sorting lets two listings be compared with ==.
    std::sort(l_names.begin(), l_names.end());
    return l_names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static qdv::fuzz::KeptInstall* s_pRoot = new qdv::fuzz::KeptInstall();
    static const std::string s_sGame = s_pRoot->Path("game");
    static std::vector<std::string> s_rootEntries;
    static std::vector<std::string> s_gameEntries;
    // Runs for the first input only, since the listing is never empty afterwards. Both listings
    // must be taken before any patch is applied.
    if (s_rootEntries.empty()) {
        for (const auto& [l_sName, l_bytes] : Fixture()) {
            s_pRoot->WriteFile("game/" + l_sName, l_bytes);
        }
        s_pRoot->WriteFile("outside.bin", "outside");
        // Gives patches a way out through a link: up/outside.bin names a file above the game
        // folder.
        fs::create_symlink("..", s_sGame + "/up");
        s_rootEntries = Entries(s_pRoot->Root());
        s_gameEntries = Entries(s_sGame);
    }
    qdv::fuzz::ByteReader l_reader(a_pData, a_nSize);
    std::string l_patch;
    std::map<std::string, std::string> l_promised;
    if ((l_reader.Byte() & 1) != 0) {
        // A patch of ours with the input's names and bytes: the names are not judged by the maker.
        std::vector<qdv::patch::FileChange> l_changes;
        const int l_nFiles = l_reader.Byte() % 4;
        for (int l_n = 0; l_n < l_nFiles; ++l_n) {
            qdv::patch::FileChange l_change;
            const uint8_t l_nPick = l_reader.Byte();
            // An even pick takes a real file with its true old bytes: 4 gives 4 / 2 % 3 = 2,
            // sub/b.bin. An odd pick takes both from the input.
            if (l_nPick % 2 == 0 && !Fixture().empty()) {
                auto l_it = Fixture().begin();
                std::advance(l_it, static_cast<long>(l_nPick / 2 % Fixture().size()));
                l_change.sName = l_it->first;
                l_change.oldBytes = l_it->second;
            } else {
                l_change.sName = l_reader.Counted(64);
                l_change.oldBytes = l_reader.Counted(64);
            }
            l_change.newBytes = l_reader.Counted();
            l_promised[l_change.sName] = l_change.newBytes;
            l_changes.push_back(l_change);
        }
        l_patch = qdv::patch::BuildPatch(l_changes);
        if ((l_reader.Byte() & 1) != 0 && !l_patch.empty()) {
            // The | 1 keeps the mask non-zero, so the chosen byte really changes.
            l_patch[l_reader.Le16() % l_patch.size()] ^= static_cast<char>(l_reader.Byte() | 1);
        }
    } else {
        // Nothing is promised for raw bytes, so every fixture file must keep its content.
        l_patch = l_reader.Take(a_nSize);
    }
    qdv::patch::ApplyBytes(s_sGame, l_patch, &GoOn);

    // Listings hold names only; contents are compared below.
    Check(Entries(s_pRoot->Root()) == s_rootEntries);
    Check(Entries(s_sGame) == s_gameEntries);
    Check(s_pRoot->ReadFile("outside.bin") == "outside");
    for (const auto& [l_sName, l_bytes] : Fixture()) {
        const std::string l_now = s_pRoot->ReadFile("game/" + l_sName);
        const auto l_it = l_promised.find(l_sName);
        Check(l_now == l_bytes || (l_it != l_promised.end() && l_now == l_it->second));
        if (l_now != l_bytes) {
            // The folder is kept between inputs, so a patched file is put back for the next one.
            s_pRoot->WriteFile("game/" + l_sName, l_bytes);
        }
    }
    return 0;
}
