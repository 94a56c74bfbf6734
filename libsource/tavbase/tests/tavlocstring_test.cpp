#include "tavbase/tavlocstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavbase/tlktable.h"

namespace tavlocstring_test {

struct Entry {
    int m_nLanguage;
    uint8_t m_nGender;
    std::string m_sText;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> Entries(const CTavLocString& a_sLoc)
{
    std::vector<Entry> l_lOut;
    for (int i = 0; i < a_sLoc.GetStringCount(); ++i) {
        int l_nLanguage = -1;
        uint8_t l_nGender = 9;
        CTavString l_sText;
        EXPECT_EQ(a_sLoc.GetStringByIndex(i, l_nLanguage, l_sText, l_nGender), 1);
        EXPECT_EQ(a_sLoc.GetStringLength(i), l_sText.GetLength());
        l_lOut.push_back({l_nLanguage, l_nGender, l_sText.CStr()});
    }
    return l_lOut;
}


TEST(TavLocString, NewLocalizedStringHasNoTextsAndNoReference)
{
    const CTavLocString l_sLoc;
    EXPECT_EQ(l_sLoc.GetStringCount(), 0);
    EXPECT_EQ(l_sLoc.m_nStringRef, -1);
    int l_nLanguage = 7;
    uint8_t l_nGender = 1;
    CTavString l_sText("untouched");
    EXPECT_EQ(l_sLoc.GetStringByIndex(0, l_nLanguage, l_sText, l_nGender), 0);
    EXPECT_EQ(l_sLoc.GetStringLength(0), 0);
    EXPECT_EQ(l_sText, "untouched");
}

TEST(TavLocString, EnglishIgnoresGenderAndAddingTheSameKeyReplacesInPlace)
{
    CTavLocString l_sLoc;
    EXPECT_EQ(l_sLoc.AddString(2, CTavString("first"), 1), 1);
    EXPECT_EQ(l_sLoc.AddString(0, CTavString("english"), 1), 1);
    EXPECT_EQ(l_sLoc.AddString(2, CTavString("second"), 1), 1);
    EXPECT_EQ(l_sLoc.AddString(2, CTavString("neutral"), 0), 1);
    EXPECT_EQ(Entries(l_sLoc), (std::vector<Entry>{{2, 1, "second"}, {0, 0, "english"}, {2, 0, "neutral"}}));
    int l_nLanguage;
    uint8_t l_nGender;
    CTavString l_sText;
    EXPECT_EQ(l_sLoc.GetStringByIndex(-1, l_nLanguage, l_sText, l_nGender), 0);
    EXPECT_EQ(l_sLoc.GetStringByIndex(3, l_nLanguage, l_sText, l_nGender), 0);

    for (uint8_t l_nAskGender : {0, 1}) {
        CTavString l_sRead;
        EXPECT_EQ(l_sLoc.GetLanguageString(0, l_sRead, l_nAskGender), 1);
        EXPECT_EQ(l_sRead, "english");
        l_sRead = CTavString();
        EXPECT_EQ(l_sLoc.GetString(0, l_sRead, l_nAskGender, 0), 1);
        EXPECT_EQ(l_sRead, "english");
    }
    CTavString l_sMissing("untouched");
    EXPECT_EQ(l_sLoc.GetLanguageString(3, l_sMissing, 0), 0);
    EXPECT_EQ(l_sMissing, "untouched");
}

TEST(TavLocString, RemovingALanguageRemovesBothGendersOnly)
{
    CTavLocString l_sLoc;
    l_sLoc.m_nStringRef = 12;
    l_sLoc.AddString(1, CTavString("1m"), 0);
    l_sLoc.AddString(2, CTavString("2f"), 1);
    l_sLoc.AddString(1, CTavString("1f"), 1);
    l_sLoc.AddString(0, CTavString("en"));
    l_sLoc.RemoveString(1);
    EXPECT_EQ(Entries(l_sLoc), (std::vector<Entry>{{2, 1, "2f"}, {0, 0, "en"}}));
    l_sLoc.RemoveString(2, 0);
    EXPECT_EQ(l_sLoc.GetStringCount(), 2);
    l_sLoc.RemoveString(2, 1);
    l_sLoc.RemoveString(0, 1);  // English has one key for both genders
    EXPECT_EQ(l_sLoc.GetStringCount(), 0);

    l_sLoc.AddString(4, CTavString("x"));
    l_sLoc.ClearLocStrings();
    EXPECT_EQ(l_sLoc.GetStringCount(), 0);
    EXPECT_EQ(l_sLoc.m_nStringRef, 12);
}

TEST(TavLocString, OtherGenderIsTriedOnlyWithFallback)
{
    ASSERT_EQ(g_pTlkTable, nullptr);
    CTavLocString l_sLoc;
    l_sLoc.AddString(1, CTavString("feminine"), 1);

    CTavString l_sText;
    EXPECT_EQ(l_sLoc.GetString(1, l_sText, 0, 1), 1);
    EXPECT_EQ(l_sText, "feminine");

    // Without fallback the talk table is next; without a talk table nothing is found.
    CTavString l_sUntouched("untouched");
    EXPECT_EQ(l_sLoc.GetString(1, l_sUntouched, 0, 0), 0);
    EXPECT_EQ(l_sUntouched, "untouched");

    CTlkTable l_table;
    l_sLoc.m_nStringRef = 5;  // not held: the fetch fails
    EXPECT_EQ(l_sLoc.GetString(1, l_sUntouched, 0, 0), 0);
    EXPECT_EQ(l_sUntouched, "untouched");
    l_sLoc.m_nStringRef = -1;  // no string: the fetch succeeds with an empty text
    EXPECT_EQ(l_sLoc.GetString(1, l_sUntouched, 0, 0), 1);
    EXPECT_TRUE(l_sUntouched.IsEmpty());
}

TEST(TavLocString, TalkTableGenderIsSetFromTheRequest)
{
    CTlkTable l_table;
    CTavLocString l_sLoc;
    CTavString l_sText;
    l_sLoc.GetString(3, l_sText, 1, 0);
    EXPECT_EQ(l_table.m_nGender, 1);
    l_sLoc.GetString(0, l_sText, 1, 0);  // English always reads gender 0
    EXPECT_EQ(l_table.m_nGender, 0);
}

TEST(TavLocString, EmptyTalkTableTextFallsBackToEnglishThenLanguagesOneToFour)
{
    // The no-string reference fetches successfully with an empty text, which opens the fallback.
    CTlkTable l_table;
    struct Case {
        std::vector<Entry> m_lStored;
        int m_nLanguage;
        uint8_t m_nGender;
        const char* m_pExpected;
    };
    const Case l_aCases[] = {
        {{{3, 0, "three"}, {0, 0, "english"}}, 6, 0, "english"},
        {{{3, 1, "three-f"}, {2, 0, "two-m"}}, 6, 1, "three-f"},  // the asked gender first
        {{{3, 1, "three-f"}, {2, 0, "two-m"}}, 6, 0, "two-m"},
        {{{4, 1, "four-f"}, {5, 0, "five"}}, 6, 0, "four-f"},       // then the other gender
        {{{5, 0, "five"}}, 6, 0, ""},                             // beyond language 4: nothing
        {{}, 0, 0, ""},
    };
    for (size_t i = 0; i < std::size(l_aCases); ++i) {
        CTavLocString l_sLoc;
        for (const Entry& l_entry : l_aCases[i].m_lStored) {
            l_sLoc.AddString(l_entry.m_nLanguage, CTavString(l_entry.m_sText.c_str()), l_entry.m_nGender);
        }
        CTavString l_sText("stale");
        EXPECT_EQ(l_sLoc.GetString(l_aCases[i].m_nLanguage, l_sText, l_aCases[i].m_nGender, 1), 1) << i;
        EXPECT_EQ(l_sText, l_aCases[i].m_pExpected) << i;
    }
}

TEST(TavLocString, EqualityComparesTextsWhateverTheirOrder)
{
    CTavLocString l_sLeft;
    l_sLeft.AddString(0, CTavString("en"));
    l_sLeft.AddString(2, CTavString("de"), 1);
    CTavLocString l_sRight;
    l_sRight.AddString(2, CTavString("de"), 1);
    l_sRight.AddString(0, CTavString("en"));
    EXPECT_TRUE(l_sLeft == l_sRight);
    EXPECT_FALSE(l_sLeft != l_sRight);

    CTavLocString l_sOtherRef(l_sRight);
    l_sOtherRef.m_nStringRef = 4;
    EXPECT_TRUE(l_sLeft != l_sOtherRef);

    CTavLocString l_sOtherText(l_sRight);
    l_sOtherText.AddString(2, CTavString("DE"), 1);
    EXPECT_TRUE(l_sLeft != l_sOtherText);

    CTavLocString l_sMore(l_sRight);
    l_sMore.AddString(3, CTavString("fr"));
    EXPECT_TRUE(l_sLeft != l_sMore);
}

TEST(TavLocString, CopiesKeepEntriesInOrderAndTheReference)
{
    CTavLocString l_sSource;
    l_sSource.m_nStringRef = 0x01000007;
    l_sSource.AddString(3, CTavString("c"), 1);
    l_sSource.AddString(1, CTavString("a"));
    const std::vector<Entry> l_lExpected{{3, 1, "c"}, {1, 0, "a"}};

    CTavLocString l_sCopy(l_sSource);
    EXPECT_EQ(Entries(l_sCopy), l_lExpected);
    EXPECT_EQ(l_sCopy.m_nStringRef, 0x01000007);

    CTavLocString l_sAssigned;
    l_sAssigned.AddString(5, CTavString("gone"));
    l_sAssigned = l_sSource;
    EXPECT_EQ(Entries(l_sAssigned), l_lExpected);
    EXPECT_EQ(l_sAssigned.m_nStringRef, 0x01000007);

    const CTavLocString& l_sSame = l_sAssigned;
    l_sAssigned = l_sSame;
    EXPECT_EQ(Entries(l_sAssigned), l_lExpected);

    l_sSource.AddString(1, CTavString("changed"));
    EXPECT_EQ(Entries(l_sCopy), l_lExpected);
}

TEST(TavLocString, TalkTableWithoutFilesAnswersOnlyTheNoStringReference)
{
    EXPECT_EQ(g_pTlkTable, nullptr);
    {
        CTlkTable l_table;
        EXPECT_EQ(g_pTlkTable, &l_table);
        CTlkFetchResult l_result;
        l_result.m_sText = "stale";
        l_result.m_cSound = CResRef("x");
        l_result.m_fSoundLength = 2.5f;
        EXPECT_EQ(l_table.Fetch(TLK_STRREF_NONE, l_result), 1);
        EXPECT_TRUE(l_result.m_sText.IsEmpty());
        EXPECT_TRUE(l_result.m_cSound.IsEmpty());
        EXPECT_EQ(l_result.m_fSoundLength, 2.5f);

        l_result.m_sText = "stale";
        EXPECT_EQ(l_table.Fetch(0, l_result), 0);
        EXPECT_TRUE(l_result.m_sText.IsEmpty());

        l_table.m_nGender = 2;
        l_result.m_sText = "stale";
        EXPECT_EQ(l_table.Fetch(0, l_result), 1);
        EXPECT_TRUE(l_result.m_sText.IsEmpty());
    }
    EXPECT_EQ(g_pTlkTable, nullptr);
}

// Few texts are searched in place and many through an index: every count around the change keeps
// finding, replacing and removing the right text, in first-added order, in the string and its copy.
TEST(TavLocString, ManyTextsAreFoundReplacedAndRemovedLikeFew)
{
    for (const int l_nCount : {3, 15, 16, 17, 40}) {
        SCOPED_TRACE(l_nCount);
        CTavLocString l_sLoc;
        for (int i = 1; i <= l_nCount; ++i) {
            ASSERT_EQ(l_sLoc.AddString(i, CTavString(("text " + std::to_string(i)).c_str()), 1), 1);
        }
        l_sLoc.AddString(l_nCount, CTavString("replaced"), 1);
        l_sLoc.RemoveString(1);
        const CTavLocString l_sCopy(l_sLoc);
        for (const CTavLocString* l_pLoc : std::vector<const CTavLocString*>{&l_sLoc, &l_sCopy}) {
            const std::vector<Entry> l_lEntries = Entries(*l_pLoc);
            ASSERT_EQ(static_cast<int>(l_lEntries.size()), l_nCount - 1);
            EXPECT_EQ(l_lEntries.front(), (Entry{2, 1, "text 2"}));
            EXPECT_EQ(l_lEntries.back(), (Entry{l_nCount, 1, "replaced"}));
            CTavString l_sText("untouched");
            EXPECT_EQ(l_pLoc->GetLanguageString(1, l_sText, 1), 0);
            EXPECT_STREQ(l_sText.CStr(), "untouched");
            for (int i = 2; i < l_nCount; ++i) {
                ASSERT_EQ(l_pLoc->GetLanguageString(i, l_sText, 1), 1);
                EXPECT_EQ(std::string(l_sText.CStr()), "text " + std::to_string(i));
            }
        }
    }
}

}  // namespace tavlocstring_test
