#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "democensus_fixture.h"

namespace qdv::demobuild {
namespace democensus_demo_test {

// Every name the client loads by name is in the demo installation (with the item icons and
// portraits it names from the module's data), and every resource named in its code is listed in a
// `.needs` file, so that the demo build itself stops when one goes missing. The list
// of what is missing is also written to /tmp/census/missing.txt.
TEST(DemoInstallation, EveryResourceTheClientLoadsByNameIsThere)
{
    const BuiltDemo l_demo;
    ASSERT_TRUE(l_demo.Built()) << l_demo.FirstError();
    const std::vector<CensusName> l_census = ScanClientSources(QDV_SOURCE_DIR);
    ASSERT_FALSE(l_census.empty());
    // The names the module's items and creatures make from the rules tables are looked up too.
    const std::filesystem::path l_data = std::filesystem::path(QDV_SOURCE_DIR) / "data";
    const std::vector<CensusName> l_fromTables = ScanModuleTableNames(l_data / "demo" / "module", l_data / "rules");
    ASSERT_FALSE(l_fromTables.empty());
    std::vector<CensusName> l_everything = l_census;
    l_everything.insert(l_everything.end(), l_fromTables.begin(), l_fromTables.end());
    const std::vector<CensusName> l_missing = MissingFromInstallation(l_everything, l_demo.Installation());
    const std::vector<CensusName> l_unlisted =
        MissingFromNeeds(l_census, std::filesystem::path(QDV_SOURCE_DIR) / "data" / "demo" / "gui");
    std::error_code l_error;
    std::filesystem::create_directories("/tmp/census", l_error);
    std::ofstream l_out("/tmp/census/missing.txt", std::ios::trunc);
    l_out << CensusReport(l_missing);
    EXPECT_TRUE(l_missing.empty()) << l_missing.size() << " of " << l_everything.size()
                                   << " names the client loads are not in the demo installation:\n"
                                   << CensusReport(l_missing);
    EXPECT_TRUE(l_unlisted.empty()) << l_unlisted.size() << " resources the client loads are in no .needs list:\n"
                                    << CensusReport(l_unlisted);
}

// No number the client code asks the talk table for is one the rules data gives to a rules text
// (a name or description a 2DA cell names): the client would show that text instead of its own.
TEST(DemoInstallation, NoTextNumberOfTheClientIsARulesText)
{
    const std::filesystem::path l_source = QDV_SOURCE_DIR;
    const std::vector<CensusName> l_uses = ScanClientTextUses(l_source);
    ASSERT_FALSE(l_uses.empty());
    ASSERT_FALSE(RulesTextCells(l_source / "data" / "rules").empty());
    const std::vector<TextClash> l_clashes = ClientRulesTextClashes(l_uses, l_source / "data" / "rules");
    // The uses are written to /tmp/census/text-uses.txt for whoever moves a text.
    std::error_code l_error;
    std::filesystem::create_directories("/tmp/census", l_error);
    std::ofstream l_out("/tmp/census/text-uses.txt", std::ios::trunc);
    l_out << CensusReport(l_uses);
    std::string l_sReport;
    for (const TextClash& r_clash : l_clashes) {
        l_sReport += ClashLine(r_clash) + "\n";
    }
    EXPECT_TRUE(l_clashes.empty()) << l_clashes.size() << " uses of client texts are rules texts:\n" << l_sReport;
}

}  // namespace democensus_demo_test
}  // namespace qdv::demobuild
