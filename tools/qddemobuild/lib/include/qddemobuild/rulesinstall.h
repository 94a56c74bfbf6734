// The rules part of a small installation, shared by qdmkinstall and qddemobuild: every 2DA table
// of the rules folder, the game's identifier specification ("qdscript.nss", when the folder has
// it) and its include scripts ("qd_i0_*.nss") copied into "override", and "dialog.tlk" built from
// the rules folder's "dialog.txt", its "scripterrors.txt" (the script compiler's messages, "<code>
// <text>" a line, each at minus its code) and any further text sources ("<strref> <text>" a line, "#"
// starts a comment line; a later source wins for a reference both hold). Blueprints of the folder
// ("*.uti" items, "*.utc" creatures, GFF text) go into "override" as binaries, and each names list
// ("<table>.names", one name a line) as the name generator's letter table "<table>.ltr". The
// configuration program's "qdsetup.ini" gets "Skip=1" in its "Graphics Runtime" section.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace qdv::demobuild {

struct RulesInstallCounts {
    int tables = 0;
    size_t texts = 0;
};

// False with r_sError when a folder cannot be read or made, a file cannot be copied or written,
// or the rules folder holds no table. Lines of a text source that carry no reference are skipped
// with a warning in r_warnings.
// ---- letter tables of the rules ----
// Letters a-z only: the names of a list use no other.
constexpr int kLetterTableLetters = 26;
// Names the generator could make: three start letters and an end letter at least, and no longer
// than its name buffer.
constexpr size_t kMinTrainedName = 4;
constexpr size_t kMaxTrainedName = 63;
// The bytes of a letter table whose names follow the given names (lower-case a-z): the start
// tables from their first three letters, the middle and end tables from each later letter after
// the two before it. Names shorter than four letters are left out.
std::string LetterTableOfNames(const std::vector<std::string>& a_names);
// ---- end letter tables of the rules ----

bool LayOutRulesInstallation(const std::filesystem::path& a_target, const std::filesystem::path& a_rules,
                             const std::vector<std::filesystem::path>& a_texts, RulesInstallCounts& r_counts,
                             std::vector<std::string>& r_warnings, std::string& r_sError);

}  // namespace qdv::demobuild
