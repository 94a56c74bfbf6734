#include "qddemobuild/rulesinstall.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "platform/ini.h"
#include "qddemobuild/gfftext.h"
#include "tavbase/resgff.h"
#include "testsupport/tlkwriter.h"

namespace qdv::demobuild {

namespace rulesinstall {

namespace fs = std::filesystem;

// Talk-table references above this are refused: they would only make the table huge.
constexpr uint32_t kMaxStrRef = 1000000;

// A text source, "<strref> <text>" a line; with a_bCodes the compiler's message table, whose
// numbers are its negative error codes, each text going to minus its code.
bool ReadTexts(const fs::path& a_source, std::map<uint32_t, std::string>& r_entries, std::vector<std::string>& r_warnings,
               std::string& r_sError, bool a_bCodes = false)
{
    std::ifstream l_in(a_source, std::ios::binary);
    if (!l_in) {
        r_sError = "cannot read " + a_source.string();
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
        const size_t l_nSign = a_bCodes ? 1 : 0;
        const auto l_result = std::from_chars(l_sLine.data() + l_nSign, l_sLine.data() + l_sLine.size(), l_nStrRef);
        if (l_result.ec != std::errc() || l_nStrRef > kMaxStrRef ||
            (a_bCodes && (l_sLine[0] != '-' || l_nStrRef == 0 || l_result.ptr == l_sLine.data() + l_sLine.size()))) {
            r_warnings.push_back("skipped a line of " + a_source.string() + ": " + l_sLine);
            continue;
        }
        const size_t l_nText = static_cast<size_t>(l_result.ptr - l_sLine.data()) + 1;
        r_entries[l_nStrRef] = l_nText < l_sLine.size() ? l_sLine.substr(l_nText) : std::string();
    }
    return true;
}

// ---- item blueprints of the rules ----
// A blueprint of the rules folder (GFF text: "<name>.uti" an item, "<name>.utc" a creature)
// written as a binary of its file type into "override", where the game's own blueprints are found
// (the clothes of a new character; the familiars and animal companions by level).
bool WriteItemBlueprint(const fs::path& a_source, const fs::path& a_target, const char* a_pFileType,
                        std::string& r_sError)
{
    std::ifstream l_in(a_source, std::ios::binary);
    if (!l_in) {
        r_sError = "cannot read " + a_source.string();
        return false;
    }
    const std::string l_sText((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
    GffTextNode l_root;
    const GffIncludeReader l_noIncludes = [](const std::string&, std::string&, std::string&) { return false; };
    if (!ParseGffText(l_sText, a_source.string(), l_noIncludes, l_root, r_sError)) {
        return false;
    }
    CResGFF l_gff;
    std::vector<uint8_t> l_bytes;
    if (!WriteGffTree(l_root, a_pFileType, l_gff, r_sError) || l_gff.SaveToBuffer(l_bytes) == 0) {
        if (r_sError.empty()) {
            r_sError = "cannot write " + a_source.string();
        }
        return false;
    }
    std::ofstream l_out(a_target, std::ios::binary | std::ios::trunc);
    l_out.write(reinterpret_cast<const char*>(l_bytes.data()), static_cast<std::streamsize>(l_bytes.size()));
    l_out.close();
    if (!l_out) {
        r_sError = "cannot write " + a_target.string();
        return false;
    }
    return true;
}
// ---- end item blueprints of the rules ----

// ---- letter tables of the rules ----
// The random name generator's letter table of a names list ("<table>.names", one name a line):
// written into "override" as "<table>.ltr", so the generator makes names that sound like the list.
bool WriteLetterTable(const fs::path& a_source, const fs::path& a_target, std::vector<std::string>& r_warnings,
                      std::string& r_sError)
{
    std::ifstream l_in(a_source, std::ios::binary);
    if (!l_in) {
        r_sError = "cannot read " + a_source.string();
        return false;
    }
    std::vector<std::string> l_names;
    std::string l_sLine;
    for (int l_nLine = 1; std::getline(l_in, l_sLine); ++l_nLine) {
        if (!l_sLine.empty() && l_sLine.back() == '\r') {
            l_sLine.pop_back();
        }
        if (l_sLine.empty() || l_sLine[0] == '#') {
            continue;
        }
        std::string l_sName;
        bool l_bLetters = true;
        for (const char l_c : l_sLine) {
            if (l_c >= 'A' && l_c <= 'Z') {
                l_sName.push_back(static_cast<char>(l_c - 'A' + 'a'));
            } else if (l_c >= 'a' && l_c <= 'z') {
                l_sName.push_back(l_c);
            } else {
                l_bLetters = false;
            }
        }
        if (!l_bLetters || l_sName.size() < kMinTrainedName || l_sName.size() > kMaxTrainedName) {
            r_warnings.push_back(a_source.string() + ":" + std::to_string(l_nLine) + ": skipped " + l_sLine +
                                 ": a name is " + std::to_string(kMinTrainedName) + " to " +
                                 std::to_string(kMaxTrainedName) + " letters a-z");
            continue;
        }
        l_names.push_back(l_sName);
    }
    if (l_names.empty()) {
        r_sError = a_source.string() + ": no name to make a letter table of";
        return false;
    }
    const std::string l_bytes = LetterTableOfNames(l_names);
    std::ofstream l_out(a_target, std::ios::binary | std::ios::trunc);
    l_out.write(l_bytes.data(), static_cast<std::streamsize>(l_bytes.size()));
    l_out.close();
    if (!l_out) {
        r_sError = "cannot write " + a_target.string();
        return false;
    }
    return true;
}
// ---- end letter tables of the rules ----

}  // namespace rulesinstall

// ---- letter tables of the rules ----
std::string LetterTableOfNames(const std::vector<std::string>& a_names)
{
    constexpr int N = kLetterTableLetters;
    // Counts per table, in the file's order: singles, then per first letter, then per pair; each
    // table start, middle, end of N letters.
    std::vector<uint32_t> l_single(3 * N, 0);
    std::vector<uint32_t> l_double(static_cast<size_t>(N) * 3 * N, 0);
    std::vector<uint32_t> l_triple(static_cast<size_t>(N) * N * 3 * N, 0);
    const auto l_count = [&](int a_nPart, int a_nLetter, int a_nFirst, int a_nSecond) {
        if (a_nFirst < 0) {
            ++l_single[static_cast<size_t>(a_nPart * N + a_nLetter)];
        } else if (a_nSecond < 0) {
            ++l_double[static_cast<size_t>((a_nFirst * 3 + a_nPart) * N + a_nLetter)];
        } else {
            ++l_triple[static_cast<size_t>(((a_nFirst * N + a_nSecond) * 3 + a_nPart) * N + a_nLetter)];
        }
    };
    enum { kStart = 0, kMiddle = 1, kEnd = 2 };
    for (const std::string& r_sName : a_names) {
        std::vector<int> l_letters;
        for (const char l_c : r_sName) {
            if (l_c >= 'a' && l_c <= 'z') {
                l_letters.push_back(l_c - 'a');
            }
        }
        const int l_nLength = static_cast<int>(l_letters.size());
        if (l_nLength < static_cast<int>(kMinTrainedName)) {
            continue;
        }
        // The generator starts with three letters, each chosen after the ones before, goes on with
        // a letter after the last two and ends with a letter after the last two.
        l_count(kStart, l_letters[0], -1, -1);
        l_count(kStart, l_letters[1], l_letters[0], -1);
        l_count(kStart, l_letters[2], l_letters[0], l_letters[1]);
        for (int i = 3; i < l_nLength; ++i) {
            const int l_nPart = i + 1 == l_nLength ? kEnd : kMiddle;
            l_count(l_nPart, l_letters[i], l_letters[i - 2], l_letters[i - 1]);
            l_count(l_nPart, l_letters[i], l_letters[i - 1], -1);
            l_count(l_nPart, l_letters[i], -1, -1);
        }
    }
    std::string l_bytes = "LTR V1.0";
    l_bytes.push_back(static_cast<char>(N));
    // Each table as cumulative shares of its counts; a table without counts stays all zeros, so
    // the generator finds no letter there.
    const auto l_append = [&](const std::vector<uint32_t>& a_counts) {
        for (size_t l_nTable = 0; l_nTable < a_counts.size(); l_nTable += N) {
            uint64_t l_nSum = 0;
            for (int k = 0; k < N; ++k) {
                l_nSum += a_counts[l_nTable + static_cast<size_t>(k)];
            }
            uint64_t l_nRunning = 0;
            for (int k = 0; k < N; ++k) {
                l_nRunning += a_counts[l_nTable + static_cast<size_t>(k)];
                const float l_fShare =
                    l_nSum == 0 ? 0.0f
                                : static_cast<float>(static_cast<double>(l_nRunning) / static_cast<double>(l_nSum));
                const uint32_t l_nBits = std::bit_cast<uint32_t>(l_fShare);
                for (int b = 0; b < 4; ++b) {
                    l_bytes.push_back(static_cast<char>((l_nBits >> (8 * b)) & 0xff));
                }
            }
        }
    };
    l_append(l_single);
    l_append(l_double);
    l_append(l_triple);
    return l_bytes;
}
// ---- end letter tables of the rules ----

bool LayOutRulesInstallation(const std::filesystem::path& a_target, const std::filesystem::path& a_rules,
                             const std::vector<std::filesystem::path>& a_texts, RulesInstallCounts& r_counts,
                             std::vector<std::string>& r_warnings, std::string& r_sError)
{
    namespace fs = std::filesystem;
    std::error_code l_error;
    fs::create_directories(a_target / "override", l_error);
    if (l_error) {
        r_sError = "cannot make " + (a_target / "override").string() + ": " + l_error.message();
        return false;
    }
    r_counts = RulesInstallCounts{};
    // Walked with error codes throughout: a folder that cannot be read is reported, not thrown.
    std::error_code l_walkError;
    for (fs::directory_iterator l_it(a_rules, l_walkError); !l_walkError && l_it != fs::directory_iterator();
         l_it.increment(l_walkError)) {
        const fs::directory_entry& l_entry = *l_it;
        const bool l_bTable = l_entry.path().extension() == ".2da";
        // The identifier specification and the include scripts of the game's script library go
        // where the game's and the editor's compiles look for "qdscript" and includes; so do the
        // default module event handlers that a new module names and the game's default scripts.
        const std::string l_sName = l_entry.path().filename().string();
        const bool l_bScript = l_entry.path().extension() == ".nss" &&
                               (l_sName == "qdscript.nss" || l_sName.rfind("qd_i0_", 0) == 0 ||
                                l_sName.rfind("qd_mod_def_", 0) == 0 || l_sName.rfind("qd_o0_", 0) == 0 ||
                                l_sName.rfind("qd_g0_", 0) == 0 || l_sName == "qd_walk_wp.nss");
        // ---- item blueprints of the rules ----
        const char* l_pBlueprintType = l_entry.path().extension() == ".uti"   ? "UTI "
                                       : l_entry.path().extension() == ".utc" ? "UTC "
                                                                              : nullptr;
        if (l_pBlueprintType != nullptr && l_entry.is_regular_file(l_error)) {
            if (!rulesinstall::WriteItemBlueprint(l_entry.path(), a_target / "override" / l_entry.path().filename(),
                                                  l_pBlueprintType, r_sError)) {
                return false;
            }
            continue;
        }
        // ---- end item blueprints of the rules ----
        // ---- letter tables of the rules ----
        if (l_entry.path().extension() == ".names" && l_entry.is_regular_file(l_error)) {
            fs::path l_table = a_target / "override" / l_entry.path().filename();
            l_table.replace_extension(".ltr");
            if (!rulesinstall::WriteLetterTable(l_entry.path(), l_table, r_warnings, r_sError)) {
                return false;
            }
            continue;
        }
        // ---- end letter tables of the rules ----
        if (l_entry.is_regular_file(l_error) && (l_bTable || l_bScript)) {
            fs::copy_file(l_entry.path(), a_target / "override" / l_entry.path().filename(),
                          fs::copy_options::overwrite_existing, l_error);
            if (l_error) {
                r_sError = "cannot copy " + l_entry.path().string() + ": " + l_error.message();
                return false;
            }
            if (l_bTable) {
                ++r_counts.tables;
            }
        }
    }
    if (l_walkError) {
        r_sError = "cannot read " + a_rules.string() + ": " + l_walkError.message();
        return false;
    }
    if (r_counts.tables == 0) {
        r_sError = "no 2DA tables in " + a_rules.string();
        return false;
    }

    std::map<uint32_t, std::string> l_entries;
    if (!rulesinstall::ReadTexts(a_rules / "dialog.txt", l_entries, r_warnings, r_sError)) {
        return false;
    }
    // The script compiler's messages: each error reads the talk table at minus its code.
    if (fs::is_regular_file(a_rules / "scripterrors.txt", l_error) &&
        !rulesinstall::ReadTexts(a_rules / "scripterrors.txt", l_entries, r_warnings, r_sError, true)) {
        return false;
    }
    for (const fs::path& l_text : a_texts) {
        if (!rulesinstall::ReadTexts(l_text, l_entries, r_warnings, r_sError)) {
            return false;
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
    const fs::path l_tlk = a_target / "dialog.tlk";
    const fs::path l_temporary = a_target / "dialog.tlk.new";
    {
        std::ofstream l_out(l_temporary, std::ios::binary | std::ios::trunc);
        l_out.write(l_sBytes.data(), static_cast<std::streamsize>(l_sBytes.size()));
        l_out.close();
        if (!l_out) {
            r_sError = "cannot write " + l_temporary.string();
            return false;
        }
    }
    fs::rename(l_temporary, l_tlk, l_error);
    if (l_error) {
        r_sError = "cannot write " + l_tlk.string() + ": " + l_error.message();
        return false;
    }
    r_counts.texts = l_entries.size();
    // The configuration program's hardware settings: the graphics runtime test has no Linux
    // counterpart, so the installation skips it (the program itself never sets a Skip flag).
    const fs::path l_setup = a_target / "qdsetup.ini";
    if (!qdv::ini::WriteValue(l_setup.string(), "Graphics Runtime", "Skip", "1")) {
        r_sError = "cannot write " + l_setup.string();
        return false;
    }
    return true;
}

}  // namespace qdv::demobuild
