// The character entries and the loader: number suffixes, class slots bounded by the class count
// (and a server record of more than ten classes clamped), and which vaults a player and a game
// master see, with the pregenerated characters marked and the server's list asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "clientfrontend/characterlist.h"
#include "frontendfixture.h"
#include "playmodulefixture.h"
#include "serverapp/qdappmanager.h"
#include "testsupport/recordingmessage.h"

namespace frontend_test {
namespace {

// Two layers are checked here. Entries are first built by hand, from a file name alone or with a
// server description, and their fields read back. The loader tests then lay out the vault folders,
// start the client, and set the role or server details that BuildCharacterList goes by before
// calling it. The resulting list is compared as sorted text rows, so a test states the whole
// expected content at once.
struct SuffixCase {
    // Ends the generated test's name, so it must be unique in the table and hold no spaces or
    // punctuation.
    const char* m_pName;
    const char* m_pFile;
    int32_t m_nSuffix;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SuffixCase; without it a failure prints the raw bytes of the struct.
void PrintTo(const SuffixCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pFile << " -> " << a_case.m_nSuffix;
}

class NumberSuffix : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(NumberSuffix, IsTheValueOfTheDigitsThatEndTheFileName)
{
    const CharacterListEntry l_entry(CharacterListEntry::kKindLocalVault, "any", CResRef(GetParam().m_pFile));
    EXPECT_EQ(l_entry.m_nNumberSuffix, GetParam().m_nSuffix);
    EXPECT_EQ(l_entry.m_nClassCount, 0);
    EXPECT_EQ(l_entry.m_nPortraitId, 0);
    EXPECT_EQ(l_entry.m_bPregenerated, 0);
}

// Only the digits after the last non-digit count: "a12b3" gives 3, not 123. Leading zeros stay
// decimal, so "042" is 42, and a run too large for int32_t stops at 2147483647 instead of
// wrapping. A suffix of 0 is ambiguous: "mage" and "hero0" both give it.
INSTANTIATE_TEST_SUITE_P(Table, NumberSuffix,
                         ::testing::Values(SuffixCase{"EndsInOne", "hero1", 1}, SuffixCase{"NoDigit", "mage", 0},
                                           SuffixCase{"OnlyTheLastRun", "a12b3", 3}, SuffixCase{"Zero", "hero0", 0},
                                           SuffixCase{"ARunOfDigits", "knight042", 42},
                                           SuffixCase{"TooLongForThirtyTwoBits", "x99999999999999", 2147483647}),
                         [](const ::testing::TestParamInfo<SuffixCase>& a_info) { return a_info.param.m_pName; });

TEST(CharacterListEntries, ClassSlotsAnswer255AtAndBeyondTheClassCount)
{
    CharacterServerDescription l_description;
    l_description.m_nClassCount = 2;
    l_description.m_anClasses[0] = 4;
    l_description.m_anLevels[0] = 3;
    l_description.m_anClasses[1] = 10;
    l_description.m_anLevels[1] = 1;
    const CharacterListEntry l_entry(1, "Ann", CResRef("ann"), l_description);
    EXPECT_EQ(l_entry.GetClass(1), 10);
    EXPECT_EQ(l_entry.GetClassLevel(0), 3);
    // With a count of 2 the valid slots are 0 and 1, so index 2 is the first one refused.
    EXPECT_EQ(l_entry.GetClass(2), 255);
    EXPECT_EQ(l_entry.GetClassLevel(2), 255);
    EXPECT_EQ(l_entry.GetClass(-1), 255);
    EXPECT_EQ(l_entry.m_nNumberSuffix, 0) << "a described entry has no suffix";
    // Without a description the class count is 0, which puts even slot 0 out of range.
    const CharacterListEntry l_file(0, "Bob", CResRef("bob"));
    EXPECT_EQ(l_file.GetClass(0), 255);
}

TEST(CharacterListEntries, ARecordOfElevenClassesKeepsTen)
{
    CharacterServerDescription l_description;
    l_description.m_nClassCount = 11;
    for (int32_t i = 0; i < CharacterServerDescription::kClassSlots; ++i) {
        // The level is kept one above the class, so slot 9 holds class 9 and level 10 and mixing
        // up the two arrays would fail.
        l_description.m_anClasses[i] = static_cast<uint8_t>(i);
        l_description.m_anLevels[i] = static_cast<uint8_t>(i + 1);
    }
    const CharacterListEntry l_entry(1, "Many", CResRef("many"), l_description);
    EXPECT_EQ(l_entry.m_nClassCount, 10);
    EXPECT_EQ(l_entry.GetClass(9), 9);
    EXPECT_EQ(l_entry.GetClassLevel(9), 10);
    // Slot 10 would be valid under the claimed count of 11; 255 shows that the clamped count is
    // the bound.
    EXPECT_EQ(l_entry.GetClass(10), 255);
}

TEST(CharacterListEntries, FreeStringListEmptiesTheList)
{
    CTavArrayList<CTavString> l_list;
    l_list.Add(CTavString("a"));
    l_list.Add(CTavString("b"));
    FreeStringList(l_list);
    EXPECT_EQ(l_list.num, 0);
}

class CharacterLoaderTest : public PlayModuleTest {};

// One row per entry: kind number, file name, then " pregen" if marked, as in "0 demo_hero pregen".
// Sorting keeps the order in which the loader adds entries out of the comparison.
std::vector<std::string> Describe(const CharacterList& a_list)
{
    std::vector<std::string> l_rows;
    for (const auto& r_pEntry : a_list) {
        l_rows.push_back(std::to_string(r_pEntry->m_nKind) + " " + r_pEntry->m_cFileName.GetResRefStr().CStr() +
                         (r_pEntry->m_bPregenerated != 0 ? " pregen" : ""));
    }
    std::sort(l_rows.begin(), l_rows.end());
    return l_rows;
}

TEST_F(CharacterLoaderTest, APlayerSeesTheLocalVaultWithThePregeneratedCharacterMarkedAndAsksTheServer)
{
    WriteCharacter("localvault", "hero2", "Ann");
    // Written only to show that a player's list leaves this vault out.
    WriteCharacter("dmvault", "master", "Dora");
    StartWithRecorder();
    CharacterList l_list;
    BuildCharacterList(l_list);
    EXPECT_EQ(Describe(l_list), (std::vector<std::string>{"0 demo_hero pregen", "0 hero2"}));
    EXPECT_EQ(Recorder().Count(17, 1), 1u);
}

TEST_F(CharacterLoaderTest, AGameMasterSeesOnlyTheGameMasterVault)
{
    WriteCharacter("dmvault", "master", "Dora");
    StartWithRecorder();
    // Must come before BuildCharacterList, which picks the vault by this role.
    App().SetDungeonMasterClient(1);
    CharacterList l_list;
    BuildCharacterList(l_list);
    EXPECT_EQ(Describe(l_list), (std::vector<std::string>{"2 master"}));
}

TEST_F(CharacterLoaderTest, NoLocalCharactersOnTheServerGivesAnEmptyListUntilTheServerAddsItsOwn)
{
    StartWithRecorder();
    // Turns off the local files only; the request to the server is still expected below.
    App().GetJoiningServerDetails()->m_bLocalCharacters = 0;
    CharacterList l_list;
    BuildCharacterList(l_list);
    EXPECT_TRUE(l_list.empty());
    EXPECT_EQ(Recorder().Count(17, 1), 1u);
    AddServerCharacterEntry(l_list, 1, "Server Hero", CResRef("srvhero"), CharacterServerDescription());
    EXPECT_EQ(Describe(l_list), (std::vector<std::string>{"1 srvhero"}));
}

TEST_F(CharacterLoaderTest, AMissingVaultFolderIsCreated)
{
    // Takes every local character with the folder, hence the empty list below.
    std::filesystem::remove_all(m_install.Path("localvault"));
    StartWithRecorder();
    CharacterList l_list;
    BuildCharacterList(l_list);
    EXPECT_TRUE(l_list.empty());
    EXPECT_TRUE(std::filesystem::is_directory(m_install.Path("localvault")));
}

}  // namespace
}  // namespace frontend_test
