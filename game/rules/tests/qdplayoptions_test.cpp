/*
 * Checks the table of play options, whose entries tie a section and key to a field of the same
 * object, and the setter for the difficulty level. One test looks entries up by name, one follows
 * their pointers to the fields, and one passes levels inside and outside the range. Index 0 is the
 * answer for a name that matches nothing, so real options start at 1.
 */
#include "gamerules/qdplayoptions.h"

#include <gtest/gtest.h>

#include <set>

namespace qdplayoptions_test {

TEST(PlayOptions, OptionsAreFoundBySectionAndKeyExactly)
{
    const CQDPlayOptions l_options;
    struct Case {
        const char* m_pSection;
        const char* m_pKey;
        int32_t m_nIndex;
    };
    // Both strings have to match in letter case, and the key has to belong to the section:
    // MaxLevel is option 28 under JoiningRestrictions but gives 0 under AutoSave.
    const Case l_cases[] = {
        {"JoiningRestrictions", "AllowLocal", 1},    {"JoiningRestrictions", "AllowHalfElf", 22},
        {"JoiningRestrictions", "MaxPlayers", 23},   {"JoiningRestrictions", "MaxLevel", 28},
        {"PlayOptions", "AllKillable", 29},          {"PlayOptions", "LoseItemsNum", 38},
        {"ResetOption", "OnPartyDeath", 43},         {"AutoSave", "Interval", 47},
        {"PlayOptions", "GetPVP", 48},               {"PlayOptions", "PauseAndPlay", 49},
        {"Undefined", "UndefinedOption", 0},         {"playoptions", "GetPVP", 0},
        {"PlayOptions", "getpvp", 0},                {"AutoSave", "MaxLevel", 0},
    };
    for (const Case& l_case : l_cases) {
        EXPECT_EQ(l_options.FindOption(l_case.m_pSection, l_case.m_pKey), l_case.m_nIndex)
            << l_case.m_pSection << "/" << l_case.m_pKey;
    }
}

TEST(PlayOptions, EachEntryPointsAtItsOwnFieldWithItsKind)
{
    CQDPlayOptions l_options;
    int l_anKinds[3] = {};
    // A set drops repeated pointers, so two entries sharing one field would leave fewer than 49.
    std::set<int32_t*> l_fields;
    for (const CQDPlayOption& l_option : l_options.m_lstOptions) {
        ++l_anKinds[l_option.m_nKind];
        if (l_option.m_pValue != nullptr) {
            l_fields.insert(l_option.m_pValue);
        }
    }
    // 1 + 38 + 11 makes 50 entries, one more than the number of distinct fields.
    EXPECT_EQ(l_anKinds[0], 1);
    EXPECT_EQ(l_anKinds[1], 38);
    EXPECT_EQ(l_anKinds[2], 11);
    EXPECT_EQ(l_fields.size(), 49u);

    EXPECT_EQ(*l_options.m_lstOptions[27].m_pValue, 1);   // MinLevel
    EXPECT_EQ(*l_options.m_lstOptions[28].m_pValue, 20);  // MaxLevel
    EXPECT_EQ(*l_options.m_lstOptions[48].m_pValue, 1);   // party player-versus-player
    EXPECT_EQ(*l_options.m_lstOptions[49].m_pValue, 1);   // pause and play
    *l_options.m_lstOptions[47].m_pValue = 30;
    *l_options.m_lstOptions[21].m_pValue = 1;
    // The values written through entries 47 and 21 must show up here, which proves that the
    // pointers lead into this very object.
    EXPECT_EQ(l_options.m_nInterval, 30);
    EXPECT_EQ(l_options.m_bAllowHalfOrc, 1);
    EXPECT_EQ(l_options.m_nDifficultyLevel, 2);
    EXPECT_EQ(l_options.m_bSaveCharsInSaveGame, 1);
    EXPECT_EQ(l_options.m_bAllowLocalChars, 1);
}

TEST(PlayOptions, DifficultyIsClampedAndCanDecidePlayerVersusPlayer)
{
    struct Case {
        int32_t m_nLevel;
        int32_t m_bSetPVP;
        int32_t m_nStored;
        int32_t m_nPVP;
    };
    // The level is limited to 0 to 4, so 7 is stored as 4 and -3 as 0. With the flag at 1, stored
    // levels 0 and 2 give setting 0, and 3 and 4 give 2. A flag of 0 or 2 leaves the setting at 1.
    const Case l_cases[] = {{7, 1, 4, 2}, {-3, 1, 0, 0}, {3, 0, 3, 1}, {2, 1, 2, 0}, {3, 1, 3, 2}, {1, 2, 1, 1}};
    for (const Case& l_case : l_cases) {
        // Each case needs a new object, or the setting of the case before would remain where the
        // flag is not 1.
        CQDPlayOptions l_options;
        EXPECT_EQ(l_options.SetDifficultyLevel(l_case.m_nLevel, l_case.m_bSetPVP), l_case.m_nStored);
        EXPECT_EQ(l_options.m_nDifficultyLevel, l_case.m_nStored);
        EXPECT_EQ(l_options.m_nPVPSetting, l_case.m_nPVP) << l_case.m_nLevel << "," << l_case.m_bSetPVP;
    }
}

}  // namespace qdplayoptions_test
