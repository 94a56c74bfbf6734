/*
 * Tests the word splitter, the dictionary lookup and the Checker against tiny Hunspell
 * dictionaries written into a temporary folder. The fixture TwoWordDictionary goes through
 * FindDictionary and Checker::Open as a caller would, while the last two tests write their own
 * files to cover a missing .dic and a dictionary that is not in UTF-8.
 */
#include "platform/spell.h"

#include <gtest/gtest.h>

#include "testsupport/tempinstall.h"

namespace {

using qdv::spell::Checker;
using qdv::spell::WordSpan;

// A dictionary of two words, "hello" and "world", in the folder's "en_US" files.
struct TwoWordDictionary {
    // The first line of a .dic file is its word count. The TRY letters are those Hunspell tries
    // when it builds suggestions, and they cover both words.
    TwoWordDictionary()
    {
        m_folder.WriteFile("dict/en_US.aff", "SET UTF-8\nTRY ehlowrd\n");
        m_folder.WriteFile("dict/en_US.dic", "2\nhello\nworld\n");
    }
    std::unique_ptr<Checker> Open() const
    {
        std::string l_sAff;
        std::string l_sDic;
        if (!qdv::spell::FindDictionary(m_folder.Path("dict"), "en_US", l_sAff, l_sDic)) {
            return nullptr;
        }
        return Checker::Open(l_sAff, l_sDic);
    }
    qdv::test::TempInstall m_folder;
};

TEST(SpellLayerWords, SplitsTextIntoWordsKeepingInnerApostrophes)
{
    struct Case {
        const char* m_pText;
        std::vector<WordSpan> m_words;
    };
    // Spans are byte offsets and lengths. In "  x2_y" the underscore at 4 ends the first word,
    // giving {2, 2} and {5, 1}; "caf\xc3\xa9" is four letters but five bytes, so "ok" starts at 6.
    const Case l_aCases[] = {
        {"", {}},
        {"Hello, world!", {{0, 5}, {7, 5}}},
        {"don't 'quoted'", {{0, 5}, {7, 6}}},
        {"  x2_y", {{2, 2}, {5, 1}}},
        {"caf\xc3\xa9 ok", {{0, 5}, {6, 2}}},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(qdv::spell::FindWords(l_case.m_pText), l_case.m_words) << l_case.m_pText;
    }
}

TEST(SpellLayerCheck, SilentCheckCountsTheMisspelledWordsOfALine)
{
    TwoWordDictionary l_dict;
    auto l_pChecker = l_dict.Open();
    ASSERT_NE(l_pChecker, nullptr);
    EXPECT_TRUE(l_pChecker->Check("hello"));
    // Hunspell accepts a capitalised form of an entry stored in lower case.
    EXPECT_TRUE(l_pChecker->Check("Hello"));
    EXPECT_FALSE(l_pChecker->Check("helo"));
    // Numbers are never checked.
    EXPECT_TRUE(l_pChecker->Check("x2"));
    std::string l_sCorrected;
    // The three are "wrold", "helo" and "times", which is not in the dictionary; "42" passes as a
    // number. With no change-all entries the text comes back unchanged.
    EXPECT_EQ(l_pChecker->CountMisspelled("hello wrold, helo world 42 times", l_sCorrected), 3);
    EXPECT_EQ(l_sCorrected, "hello wrold, helo world 42 times");
    const auto l_suggestions = l_pChecker->Suggest("helo");
    ASSERT_FALSE(l_suggestions.empty());
    EXPECT_EQ(l_suggestions.front(), "hello");
}

TEST(SpellLayerCheck, WordListsChangeAndIgnoreUntilCleared)
{
    TwoWordDictionary l_dict;
    auto l_pChecker = l_dict.Open();
    ASSERT_NE(l_pChecker, nullptr);
    l_pChecker->AddChangeAll("wrold", "world");
    l_pChecker->AddIgnoreAll("Tam");
    std::string l_sCorrected;
    // Both "wrold" are replaced and so not counted, and "Tam" is ignored, which leaves 0.
    EXPECT_EQ(l_pChecker->CountMisspelled("hello wrold, Tam, wrold", l_sCorrected), 0);
    EXPECT_EQ(l_sCorrected, "hello world, Tam, world");
    EXPECT_EQ(l_pChecker->GetIgnoreAllCount(), 1u);
    EXPECT_EQ(l_pChecker->GetChangeAllCount(), 1u);

    l_pChecker->ClearTemporaryLists();
    EXPECT_EQ(l_pChecker->GetIgnoreAllCount(), 0u);
    EXPECT_EQ(l_pChecker->GetChangeAllCount(), 0u);
    // With the lists empty, the two "wrold" and "Tam" count again.
    EXPECT_EQ(l_pChecker->CountMisspelled("hello wrold, Tam, wrold", l_sCorrected), 3);
    EXPECT_EQ(l_sCorrected, "hello wrold, Tam, wrold");
}

// Only the .aff file exists. FindDictionary refuses the incomplete pair, and Open, given the paths
// directly, gets past the .aff and names the .dic in its error.
TEST(SpellLayerCheck, MissingDictionaryIsRefusedWithItsPath)
{
    qdv::test::TempInstall l_folder;
    l_folder.WriteFile("dict/en_US.aff", "SET UTF-8\n");
    std::string l_sAff;
    std::string l_sDic;
    EXPECT_FALSE(qdv::spell::FindDictionary(l_folder.Path("dict"), "en_US", l_sAff, l_sDic));
    std::string l_sError;
    EXPECT_EQ(Checker::Open(l_folder.Path("dict/en_US.aff"), l_folder.Path("dict/en_US.dic"), &l_sError), nullptr);
    EXPECT_NE(l_sError.find("en_US.dic"), std::string::npos);
}

// The é is the single byte E9 in this dictionary but C3 A9 in the callers' text, so the word has
// to be converted on the way in and the suggestion on the way out.
TEST(SpellLayerCheck, LatinOneDictionaryTakesUtf8Words)
{
    qdv::test::TempInstall l_folder;
    l_folder.WriteFile("d/fr.aff", "SET ISO8859-1\n");
    l_folder.WriteFile("d/fr.dic", "1\ncaf\xe9\n");
    auto l_pChecker = Checker::Open(l_folder.Path("d/fr.aff"), l_folder.Path("d/fr.dic"));
    ASSERT_NE(l_pChecker, nullptr);
    EXPECT_TRUE(l_pChecker->Check("caf\xc3\xa9"));
    EXPECT_FALSE(l_pChecker->Check("cafe"));
    const auto l_suggestions = l_pChecker->Suggest("cafe");
    ASSERT_FALSE(l_suggestions.empty());
    EXPECT_EQ(l_suggestions.front(), "caf\xc3\xa9");
}

}  // namespace
