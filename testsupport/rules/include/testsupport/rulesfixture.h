// The minimal rules data set (data/rules in the source tree) installed into a temporary
// installation: every 2DA table the rules object loads, the per-class and per-race tables they
// name, and a small talk table (dialog.txt, one "<strref> <text>" a line) with their names.
//
// The tables are written as loose files into a folder of the installation (an override folder)
// or as a KEY/BIF pair; adding that folder or KEY file to the resource manager is the caller's
// step, so that a test decides the order of its sources.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class C2DA;

namespace qdv::test {

class TempInstall;

// The data set's folder in the source tree.
std::string RulesDataFolder();
// The file names of the data set's tables ("feat.2da"), sorted.
std::vector<std::string> RulesDataTableFiles();
// The text of one file of the data set; empty when there is no such file.
std::string RulesDataText(std::string_view a_sFile);
// One table of the data set read as the game reads it ("traps.2da"); null when it is missing or
// does not read.
std::unique_ptr<C2DA> RulesDataTable(std::string_view a_sFile);
// The talk table built from dialog.txt ("V3.0", language 0); entries it does not list are empty.
std::string RulesTalkTableBytes();

// Writes every table into <folder>/ of the installation, leaving out the tables named in a_skip
// (names without extension, any case); false when the data set cannot be read or a write fails.
bool InstallRulesData(const TempInstall& a_install, const std::vector<std::string>& a_skip = {},
                      std::string_view a_sFolder = "override");
// Writes the tables as <key>.key and data/<bif>.bif (KEY file listing "data\<bif>.bif").
bool InstallRulesDataKeyBif(const TempInstall& a_install, std::string_view a_sKey = "chitin",
                            std::string_view a_sBif = "rules", const std::vector<std::string>& a_skip = {});
// Writes the talk table under the name given ("dialog.tlk" at the root by default).
bool InstallRulesTalkTable(const TempInstall& a_install, std::string_view a_sPath = "dialog.tlk");

}  // namespace qdv::test
