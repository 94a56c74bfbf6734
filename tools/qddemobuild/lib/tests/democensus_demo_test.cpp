#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "democensus_fixture.h"

namespace qdv::demobuild {
namespace democensus_demo_test {

// Every name the client loads by name is in the demo installation, and every resource among them
// is listed in a `.needs` file, so that the demo build itself stops when one goes missing. The list
// of what is missing is also written to /tmp/census/missing.txt.
TEST(DemoInstallation, EveryResourceTheClientLoadsByNameIsThere)
{
    const BuiltDemo l_demo;
    ASSERT_TRUE(l_demo.Built()) << l_demo.FirstError();
    const std::vector<CensusName> l_census = ScanClientSources(QDV_SOURCE_DIR);
    ASSERT_FALSE(l_census.empty());
    const std::vector<CensusName> l_missing = MissingFromInstallation(l_census, l_demo.Installation());
    const std::vector<CensusName> l_unlisted =
        MissingFromNeeds(l_census, std::filesystem::path(QDV_SOURCE_DIR) / "data" / "demo" / "gui");
    std::error_code l_error;
    std::filesystem::create_directories("/tmp/census", l_error);
    std::ofstream l_out("/tmp/census/missing.txt", std::ios::trunc);
    l_out << CensusReport(l_missing);
    EXPECT_TRUE(l_missing.empty()) << l_missing.size() << " of " << l_census.size()
                                   << " names the client loads are not in the demo installation:\n"
                                   << CensusReport(l_missing);
    EXPECT_TRUE(l_unlisted.empty()) << l_unlisted.size() << " resources the client loads are in no .needs list:\n"
                                    << CensusReport(l_unlisted);
}

}  // namespace democensus_demo_test
}  // namespace qdv::demobuild
