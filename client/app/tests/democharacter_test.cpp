// The demo installation's ready character reads through the client's own character-file reader
// as the character the demo's players start with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "tavbase/resgff.h"
#include "testsupport/hostrun.h"
#include "testsupport/rulestest.h"

namespace qdv::test {
namespace {

// Builds a demo installation with the qddemobuild tool, loads the character file from its local
// vault and checks name, class, level, race and hit points after CQDCCreatureStatsFull has read
// it. The rules are set up first, then the file passes from disk to a memory buffer, to CResGFF,
// and by its top-level struct to the stats reader.
class DemoCharacterTest : public RulesTest {};

TEST_F(DemoCharacterTest, TheVaultsCharacterIsAFirstLevelFighterNamedAda)
{
    InstallRules();
    MakeRules();
    ASSERT_TRUE(RunTool({QDV_QDDEMOBUILD_PATH, m_install.Path("demo"), std::string(QDV_SOURCE_DIR) + "/data/demo",
                         std::string(QDV_SOURCE_DIR) + "/data/rules"}))
        << "qddemobuild made no demo installation";
    const std::string l_sFile = m_install.ReadFile("demo/localvault/demo_hero.bic");
    ASSERT_FALSE(l_sFile.empty()) << "no character in the demo's local vault";
    CResGFF l_gff;
    CResGFFStructRef l_top;
    // The buffer stays alive until the test ends, so the structure loaded from it is never used
    // after its bytes are gone.
    ASSERT_EQ(l_gff.LoadFromMemory(l_sFile.data(), static_cast<uint32_t>(l_sFile.size())), 1);
    ASSERT_EQ(l_gff.GetTopLevelStruct(&l_top), 1);
    // The first four bytes name the file type, padded with a space to four characters.
    EXPECT_EQ(std::string(l_sFile, 0, 4), "BIC ");
    CQDCCreatureStatsFull l_stats;
    l_stats.ReadGff(&l_gff, &l_top);
    EXPECT_STREQ(l_stats.GetFullName().CStr(), "Ada Demo");
    EXPECT_EQ(l_stats.GetClass(0), 4);
    EXPECT_EQ(l_stats.GetClassLevel(0), 1);
    EXPECT_EQ(l_stats.m_nRace, 7) << "the module's human";
    EXPECT_EQ(l_stats.m_nBaseHitPoints, 10);
}

}  // namespace
}  // namespace qdv::test
