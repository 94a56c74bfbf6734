#include "testsupport/rulesfixture.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tavbase/twoda.h"
#include "testsupport/keybifwriter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kType2da = 2017;

std::string Lower(std::string_view a_sText)
{
    std::string l_sLower(a_sText);
    std::transform(l_sLower.begin(), l_sLower.end(), l_sLower.begin(),
                   [](unsigned char a_c) { return static_cast<char>(std::tolower(a_c)); });
    return l_sLower;
}

bool Skipped(const std::string& a_sFile, const std::vector<std::string>& a_skip)
{
    const std::string l_sStem = Lower(fs::path(a_sFile).stem().string());
    return std::any_of(a_skip.begin(), a_skip.end(), [&](const std::string& a_s) { return Lower(a_s) == l_sStem; });
}

}  // namespace

std::string RulesDataFolder()
{
    return (fs::path(QDV_SOURCE_DIR) / "data" / "rules").string();
}

std::vector<std::string> RulesDataTableFiles()
{
    std::vector<std::string> l_files;
    std::error_code l_error;
    for (const fs::directory_entry& l_entry : fs::directory_iterator(RulesDataFolder(), l_error)) {
        if (l_entry.is_regular_file() && Lower(l_entry.path().extension().string()) == ".2da") {
            l_files.push_back(l_entry.path().filename().string());
        }
    }
    std::sort(l_files.begin(), l_files.end());
    return l_files;
}

std::string RulesDataText(std::string_view a_sFile)
{
    std::ifstream l_in(fs::path(RulesDataFolder()) / std::string(a_sFile), std::ios::binary);
    if (!l_in) {
        return std::string();
    }
    std::ostringstream l_text;
    l_text << l_in.rdbuf();
    return l_text.str();
}

std::unique_ptr<C2DA> RulesDataTable(std::string_view a_sFile)
{
    const std::string l_sText = RulesDataText(a_sFile);
    if (l_sText.size() <= CRes2DA::kHeaderSize) {
        return nullptr;
    }
    auto l_pTable = std::make_unique<C2DA>();
    if (l_pTable->Load2DArrayFromText(l_sText.data() + CRes2DA::kHeaderSize,
                                      static_cast<uint32_t>(l_sText.size() - CRes2DA::kHeaderSize)) == 0) {
        return nullptr;
    }
    return l_pTable;
}

std::string RulesTalkTableBytes()
{
    std::map<uint32_t, std::string> l_entries;
    std::istringstream l_lines(RulesDataText("dialog.txt"));
    std::string l_sLine;
    while (std::getline(l_lines, l_sLine)) {
        if (!l_sLine.empty() && l_sLine.back() == '\r') {
            l_sLine.pop_back();
        }
        if (l_sLine.empty() || l_sLine[0] == '#') {
            continue;
        }
        uint32_t l_nStrRef = 0;
        const auto l_result = std::from_chars(l_sLine.data(), l_sLine.data() + l_sLine.size(), l_nStrRef);
        if (l_result.ec != std::errc() || l_nStrRef > 0xFFFF) {
            continue;
        }
        const size_t l_nText = static_cast<size_t>(l_result.ptr - l_sLine.data()) + 1;
        l_entries[l_nStrRef] = l_nText < l_sLine.size() ? l_sLine.substr(l_nText) : std::string();
    }
    TlkWriter l_writer;
    const uint32_t l_nCount = l_entries.empty() ? 0 : l_entries.rbegin()->first + 1;
    for (uint32_t i = 0; i < l_nCount; ++i) {
        auto l_it = l_entries.find(i);
        if (l_it == l_entries.end()) {
            l_writer.Add(TlkEntry{0x0, "", "", 0.0f});
        } else {
            l_writer.AddText(l_it->second);
        }
    }
    return l_writer.Build();
}

bool InstallRulesData(const TempInstall& a_install, const std::vector<std::string>& a_skip, std::string_view a_sFolder)
{
    const std::vector<std::string> l_files = RulesDataTableFiles();
    if (l_files.empty()) {
        return false;
    }
    for (const std::string& l_sFile : l_files) {
        if (Skipped(l_sFile, a_skip)) {
            continue;
        }
        const std::string l_sPath = a_sFolder.empty() ? l_sFile : std::string(a_sFolder) + "/" + l_sFile;
        if (!a_install.WriteFile(l_sPath, RulesDataText(l_sFile))) {
            return false;
        }
    }
    return true;
}

bool InstallRulesDataKeyBif(const TempInstall& a_install, std::string_view a_sKey, std::string_view a_sBif,
                            const std::vector<std::string>& a_skip)
{
    const std::vector<std::string> l_files = RulesDataTableFiles();
    if (l_files.empty()) {
        return false;
    }
    BifWriter l_bif;
    std::vector<std::pair<std::string, uint32_t>> l_keys;
    for (const std::string& l_sFile : l_files) {
        if (!Skipped(l_sFile, a_skip)) {
            l_keys.emplace_back(Lower(fs::path(l_sFile).stem().string()), l_bif.Add(kType2da, RulesDataText(l_sFile)));
        }
    }
    const std::string l_bifBytes = l_bif.Build();
    KeyWriter l_key;
    const uint32_t l_nBif =
        l_key.AddBif("data\\" + std::string(a_sBif) + ".bif", static_cast<uint32_t>(l_bifBytes.size()));
    for (const auto& [l_sName, l_nIndex] : l_keys) {
        l_key.AddKey(l_sName, kType2da, l_nBif, l_nIndex);
    }
    return a_install.WriteFile("data/" + std::string(a_sBif) + ".bif", l_bifBytes) &&
           a_install.WriteFile(std::string(a_sKey) + ".key", l_key.Build());
}

bool InstallRulesTalkTable(const TempInstall& a_install, std::string_view a_sPath)
{
    return a_install.WriteFile(a_sPath, RulesTalkTableBytes());
}

}  // namespace qdv::test
