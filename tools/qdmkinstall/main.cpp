// qdmkinstall <installation folder> <rules folder> [talk-table texts...]
//
// Makes a small installation that the game programs can start in: every 2DA table of the rules
// folder and the game's identifier specification ("qdscript.nss", when the folder has it) copied
// into "override", and "dialog.tlk" built from the rules folder's "dialog.txt" and
// any further text sources ("<strref> <text>" a line, "#" starts a comment line; a later source
// wins for a reference both hold). Files of the installation that are already there and not named
// above stay as they are.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "testsupport/tlkwriter.h"

namespace fs = std::filesystem;

namespace {

// Talk-table references above this are refused: they would only make the table huge.
constexpr uint32_t kMaxStrRef = 1000000;

bool ReadTexts(const fs::path& a_source, std::map<uint32_t, std::string>& r_entries)
{
    std::ifstream l_in(a_source, std::ios::binary);
    if (!l_in) {
        std::cerr << "qdmkinstall: cannot read " << a_source << "\n";
        return false;
    }
    std::string l_sLine;
    while (std::getline(l_in, l_sLine)) {
        if (!l_sLine.empty() && l_sLine.back() == '\r') {
            l_sLine.pop_back();
        }
        if (l_sLine.empty() || l_sLine[0] == '#') {
            continue;
        }
        uint32_t l_nStrRef = 0;
        const auto l_result = std::from_chars(l_sLine.data(), l_sLine.data() + l_sLine.size(), l_nStrRef);
        if (l_result.ec != std::errc() || l_nStrRef > kMaxStrRef) {
            std::cerr << "qdmkinstall: skipped a line of " << a_source << ": " << l_sLine << "\n";
            continue;
        }
        const size_t l_nText = static_cast<size_t>(l_result.ptr - l_sLine.data()) + 1;
        r_entries[l_nStrRef] = l_nText < l_sLine.size() ? l_sLine.substr(l_nText) : std::string();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: qdmkinstall <installation folder> <rules folder> [talk-table texts...]\n";
        return 2;
    }
    const fs::path l_target(argv[1]);
    const fs::path l_rules(argv[2]);
    std::error_code l_error;
    fs::create_directories(l_target / "override", l_error);
    if (l_error) {
        std::cerr << "qdmkinstall: cannot make " << (l_target / "override") << ": " << l_error.message() << "\n";
        return 1;
    }

    int l_nTables = 0;
    // Walked with error codes throughout: a folder that cannot be read is reported, not thrown.
    std::error_code l_walkError;
    for (fs::directory_iterator l_it(l_rules, l_walkError); !l_walkError && l_it != fs::directory_iterator();
         l_it.increment(l_walkError)) {
        const fs::directory_entry& l_entry = *l_it;
        const bool l_bTable = l_entry.path().extension() == ".2da";
        const bool l_bSpecification = l_entry.path().filename() == "qdscript.nss";
        if (l_entry.is_regular_file(l_error) && (l_bTable || l_bSpecification)) {
            fs::copy_file(l_entry.path(), l_target / "override" / l_entry.path().filename(),
                          fs::copy_options::overwrite_existing, l_error);
            if (l_error) {
                std::cerr << "qdmkinstall: cannot copy " << l_entry.path() << ": " << l_error.message() << "\n";
                return 1;
            }
            if (l_bTable) {
                ++l_nTables;
            }
        }
    }
    if (l_walkError) {
        std::cerr << "qdmkinstall: cannot read " << l_rules << ": " << l_walkError.message() << "\n";
        return 1;
    }
    if (l_nTables == 0) {
        std::cerr << "qdmkinstall: no 2DA tables in " << l_rules << "\n";
        return 1;
    }

    std::map<uint32_t, std::string> l_entries;
    if (!ReadTexts(l_rules / "dialog.txt", l_entries)) {
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        if (!ReadTexts(argv[i], l_entries)) {
            return 1;
        }
    }
    qdv::test::TlkWriter l_writer;
    const uint32_t l_nCount = l_entries.empty() ? 0 : l_entries.rbegin()->first + 1;
    for (uint32_t i = 0; i < l_nCount; ++i) {
        const auto l_it = l_entries.find(i);
        if (l_it == l_entries.end()) {
            l_writer.Add(qdv::test::TlkEntry{0x0, "", "", 0.0f});
        } else {
            l_writer.AddText(l_it->second);
        }
    }
    const std::string l_sBytes = l_writer.Build();
    const fs::path l_tlk = l_target / "dialog.tlk";
    const fs::path l_temporary = l_target / "dialog.tlk.new";
    {
        std::ofstream l_out(l_temporary, std::ios::binary | std::ios::trunc);
        l_out.write(l_sBytes.data(), static_cast<std::streamsize>(l_sBytes.size()));
        l_out.close();
        if (!l_out) {
            std::cerr << "qdmkinstall: cannot write " << l_temporary << "\n";
            return 1;
        }
    }
    fs::rename(l_temporary, l_tlk, l_error);
    if (l_error) {
        std::cerr << "qdmkinstall: cannot write " << l_tlk << ": " << l_error.message() << "\n";
        return 1;
    }
    std::cout << "qdmkinstall: " << l_nTables << " tables and " << l_entries.size() << " texts in " << l_target
              << "\n";
    return 0;
}
