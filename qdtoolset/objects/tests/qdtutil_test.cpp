#include <gtest/gtest.h>

#include "qdtoolset/qdtutil.h"

namespace {

TEST(ResRefRules, MakeValidResRefDropsOrReplacesAndFallsBackToTheDefault)
{
    struct {
        const char* m_pText;
        char m_cReplacement;
        const char* m_pDefault;
        const char* m_pExpected;
    } const l_cases[] = {
        {"Iron Sword", 0, "item", "ironsword"},                     // spaces are compacted silently
        {"abcdefghijklmnopqrstuvwxyz", 0, "", "abcdefghijklmnop"},  // 16 characters at most
        {"a b c d e f g h i j k l m n o p q", 0, "", "abcdefghijklmnop"},
        {"sword!", 0, "item", "item"},  // bad with a default
        {"sword!", 0, "", "sword"},     // bad without one
        {"", 0, "door", "door"},
        {"   ", 0, "", ""},
        {"\xE9p\xE9\x65", 0, "", "pe"},                           // bytes above 127 are invalid
        {"my sword", '_', "", "my_sword"},                        // replace mode keeps places
        {"abcdefghijklmnopq!", '_', "item", "abcdefghijklmnop"},  // only 16 looked at: not bad
        {"ab!d", '_', "item", "item"},
    };
    for (const auto& l_case : l_cases) {
        EXPECT_STREQ(MakeValidResRef(l_case.m_pText, l_case.m_cReplacement, l_case.m_pDefault).GetTextStatic(),
                     l_case.m_pExpected)
            << l_case.m_pText;
    }
    EXPECT_TRUE(IsValidResRef("Goblin_01"));
    EXPECT_FALSE(IsValidResRef("goblin 01"));
    EXPECT_FALSE(IsValidResRef("abcdefghijklmnopq"));
}

}  // namespace
