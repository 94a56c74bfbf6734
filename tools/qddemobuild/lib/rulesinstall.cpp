#include "qddemobuild/rulesinstall.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "qddemobuild/gfftext.h"
#include "tavbase/resgff.h"
#include "testsupport/tlkwriter.h"

namespace qdv::demobuild {

namespace rulesinstall {

namespace fs = std::filesystem;

// Talk-table references above this are refused: they would only make the table huge.
constexpr uint32_t kMaxStrRef = 1000000;

bool ReadTexts(const fs::path& a_source, std::map<uint32_t, std::string>& r_entries, std::vector<std::string>& r_warnings,
               std::string& r_sError)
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
        const auto l_result = std::from_chars(l_sLine.data(), l_sLine.data() + l_sLine.size(), l_nStrRef);
        if (l_result.ec != std::errc() || l_nStrRef > kMaxStrRef) {
            r_warnings.push_back("skipped a line of " + a_source.string() + ": " + l_sLine);
            continue;
        }
        const size_t l_nText = static_cast<size_t>(l_result.ptr - l_sLine.data()) + 1;
        r_entries[l_nStrRef] = l_nText < l_sLine.size() ? l_sLine.substr(l_nText) : std::string();
    }
    return true;
}

// ---- item blueprints of the rules ----
// An item blueprint of the rules folder ("<name>.uti", GFF text) written as a binary "UTI " into
// "override", where the game's own blueprints (the clothes of a new character) are found.
bool WriteItemBlueprint(const fs::path& a_source, const fs::path& a_target, std::string& r_sError)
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
    if (!WriteGffTree(l_root, "UTI ", l_gff, r_sError) || l_gff.SaveToBuffer(l_bytes) == 0) {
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

}  // namespace rulesinstall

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
        // where the game's and the editor's compiles look for "qdscript" and includes.
        const std::string l_sName = l_entry.path().filename().string();
        const bool l_bScript = l_entry.path().extension() == ".nss" &&
                               (l_sName == "qdscript.nss" || l_sName.rfind("qd_i0_", 0) == 0);
        // ---- item blueprints of the rules ----
        if (l_entry.path().extension() == ".uti" && l_entry.is_regular_file(l_error)) {
            if (!rulesinstall::WriteItemBlueprint(l_entry.path(), a_target / "override" / l_entry.path().filename(),
                                                  r_sError)) {
                return false;
            }
            continue;
        }
        // ---- end item blueprints of the rules ----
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
    return true;
}

}  // namespace qdv::demobuild
