// The rules part of an installation: creature blueprints become binaries of their file type, and
// a names list becomes the name generator's letter table, whose names sound like the list.
#include "qddemobuild/rulesinstall.h"

#include <gtest/gtest.h>

#include <set>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/crtrand.h"
#include "tavbase/qdnamegen.h"
#include "tavbase/resgff.h"
#include "tavbase/tlktable.h"
#include "testsupport/resfixture.h"

namespace qdv::demobuild {
namespace {

namespace fs = std::filesystem;

// A rules folder of one table, a talk-table source and what a case adds, laid out into the
// fixture's installation.
class RulesInstallLetters : public qdv::test::ResFixture {
protected:
    void SetUp() override
    {
        ResFixture::SetUp();
        ASSERT_TRUE(m_install.WriteFile("rules/gender.2da", "2DA V2.0\n\n   Label\n0  Male\n"));
        ASSERT_TRUE(m_install.WriteFile("rules/dialog.txt", "1 No description.\n"));
        qdv::CrtSrand(4242);
    }

    bool LayOut()
    {
        m_warnings.clear();
        m_sError.clear();
        RulesInstallCounts l_counts;
        return LayOutRulesInstallation(m_install.Root(), m_install.Path("rules"), {}, l_counts, m_warnings, m_sError);
    }

    // Every name the installed letter table gives in a_nDraws requests.
    std::set<std::string> DrawnNames(const char* a_pTable, int a_nDraws)
    {
        std::set<std::string> l_names;
        if (!m_bPublished) {
            EXPECT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
            m_bPublished = true;
        }
        CQDNameGen l_generator;
        if (l_generator.LoadTable(CTavString(a_pTable)) == 0) {
            ADD_FAILURE() << "no letter table " << a_pTable;
            return l_names;
        }
        for (int i = 0; i < a_nDraws; ++i) {
            l_names.insert(l_generator.GenerateName().CStr());
        }
        return l_names;
    }

    std::vector<std::string> m_warnings;
    std::string m_sError;
    bool m_bPublished = false;
};

TEST_F(RulesInstallLetters, ANamesListGivesOnlyNamesMadeOfItsOwnLetterRuns)
{
    // No two names share a pair of letters, so each generated name is one of the list; the
    // lines the generator could never make are left out with a warning naming them.
    ASSERT_TRUE(m_install.WriteFile("rules/pets.names", "# pets\nAnna\notto\n\nBella\nBo\nO'Neil\r\n"));
    ASSERT_TRUE(LayOut()) << m_sError;
    EXPECT_EQ(m_install.ReadFile("override/pets.ltr").size(), 9u + 12u * (26 + 26 * 26 + 26 * 26 * 26));
    ASSERT_EQ(m_warnings.size(), 2u);
    EXPECT_NE(m_warnings[0].find("pets.names:6: skipped Bo"), std::string::npos) << m_warnings[0];
    EXPECT_NE(m_warnings[1].find("pets.names:7: skipped O'Neil"), std::string::npos) << m_warnings[1];
    EXPECT_EQ(DrawnNames("pets", 60), (std::set<std::string>{"Anna", "Bella", "Otto"}));
}

TEST_F(RulesInstallLetters, TheConfigurationProgramSkipsTheGraphicsRuntimeTest)
{
    ASSERT_TRUE(m_install.WriteFile("qdsetup.ini", "[OS]\nSkip=0\n"));
    ASSERT_TRUE(LayOut()) << m_sError;
    EXPECT_EQ(m_install.ReadFile("qdsetup.ini"), "[OS]\nSkip=0\n\n[Graphics Runtime]\nSkip=1\n");
}

TEST_F(RulesInstallLetters, ANamesListWithoutAUsableNameStopsTheLayout)
{
    ASSERT_TRUE(m_install.WriteFile("rules/pets.names", "Bo\nx-y\n"));
    EXPECT_FALSE(LayOut());
    EXPECT_NE(m_sError.find("pets.names: no name to make a letter table of"), std::string::npos) << m_sError;
}

TEST_F(RulesInstallLetters, EveryNamesListOfTheDataSetGivesVariedNames)
{
    // The rules data set's tables: familiars, and the first and family names of the races.
    std::vector<std::string> l_tables;
    for (const auto& r_entry : fs::directory_iterator(fs::path(QDV_SOURCE_DIR) / "data" / "rules")) {
        if (r_entry.path().extension() == ".names") {
            fs::copy_file(r_entry.path(), m_install.Path("rules") + "/" + r_entry.path().filename().string());
            l_tables.push_back(r_entry.path().stem().string());
        }
    }
    EXPECT_GE(l_tables.size(), 13u) << "familiar, and dwarf, elf, half-orc and human names of both sexes and families";
    ASSERT_TRUE(LayOut()) << m_sError;
    EXPECT_TRUE(m_warnings.empty()) << m_warnings.front();
    for (const std::string& r_sTable : l_tables) {
        const std::set<std::string> l_names = DrawnNames(r_sTable.c_str(), 40);
        EXPECT_EQ(l_names.count(""), 0u) << r_sTable;
        EXPECT_GT(l_names.size(), 10u) << r_sTable << ": the names vary";
    }
}

TEST_F(RulesInstallLetters, ACreatureBlueprintBecomesAUtcBinary)
{
    ASSERT_TRUE(m_install.WriteFile("rules/qd_pet01.utc",
                                    "# a pet\nTag: STRING qd_pet01\nAppearance_Type: WORD 0\n"
                                    "ClassList: LIST\n  - 2\n    Class: INT 4\n"
                                    "    ClassLevel: SHORT 1\n"));
    ASSERT_TRUE(LayOut()) << m_sError;
    const std::string l_bytes = m_install.ReadFile("override/qd_pet01.utc");
    ASSERT_GE(l_bytes.size(), 8u);
    EXPECT_EQ(l_bytes.substr(0, 8), "UTC V3.2");
}

// The compiler's messages join the talk table at minus their codes, where its errors look them up;
// a line that is no negative code is left out with a warning.
TEST_F(RulesInstallLetters, TheCompilersMessagesStandAtMinusTheirCodes)
{
    ASSERT_TRUE(m_install.WriteFile("rules/scripterrors.txt", "# codes\n-3 syntax error\n4 not a code\n-5 \";\" missing\r\n"));
    ASSERT_TRUE(LayOut()) << m_sError;
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_NE(m_warnings[0].find("4 not a code"), std::string::npos) << m_warnings[0];
    CTlkTable l_table;
    ASSERT_EQ(l_table.OpenMainTable(CTavString("HD0:dialog")), 1);
    for (const auto& [r_nStrRef, r_pText] : std::vector<std::pair<uint32_t, const char*>>{
             {1, "No description."}, {3, "syntax error"}, {4, ""}, {5, "\";\" missing"}}) {
        CTlkFetchResult l_result;
        l_table.Fetch(r_nStrRef, l_result, 0);
        EXPECT_STREQ(l_result.m_sText.CStr(), r_pText) << r_nStrRef;
    }
}

}  // namespace
}  // namespace qdv::demobuild
