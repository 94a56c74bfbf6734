/*
 * Checks how INI text is parsed and looked up, by writing small files into a test install and
 * reading them back through the resource system. Most tests call Install once with their texts,
 * then Parsed for each name; a null from Parsed means the text was refused or could not be loaded.
 * Lookups pass a default that cannot occur in the file, so a returned default shows that nothing
 * was found. The last test uses scoped CResHelperINI objects instead, because there the lifetime
 * of the holder is what is being tested.
 */
#include "tavbase/resiniform.h"

#include <gtest/gtest.h>

#include "testsupport/resfixture.h"
#include "tavbase/resini.h"

namespace qdv::test {
namespace ini_form_test {

class IniFormTest : public ResFixture {
protected:
    // Each text as override/<name>.ini, then the folder added.
    void Install(const std::vector<std::pair<std::string, std::string>>& a_texts)
    {
        for (const auto& [l_sName, l_sText] : a_texts) {
            // ASSERT_TRUE works only in a function returning void, which is why Parsed signals
            // failure with nullptr instead.
            ASSERT_TRUE(m_install.WriteFile("override/" + l_sName + ".ini", l_sText));
        }
        ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    }

    // The parsed text of a name, demanded through a holder that lives until the end of the test.
    CResINI* Parsed(const char* a_pName)
    {
        auto l_pHolder = std::make_shared<CResHelper<CResINI, TAV_RESTYPE_INI>>();
        l_pHolder->SetResRef(CResRef(a_pName));
        m_holders.push_back(l_pHolder);
        CResINI* l_pRes = l_pHolder->m_pRes;
        if (l_pRes == nullptr || l_pRes->Demand() == nullptr) {
            return nullptr;
        }
        // Recorded only after a successful Demand, so TearDown makes exactly one Release per
        // Demand, even if a name is parsed twice.
        m_demanded.push_back(l_pRes);
        return l_pRes;
    }

    void TearDown() override
    {
        // These are raw pointers obtained from the holders, so they are released before the base
        // class tears down its own state.
        for (CResINI* l_pRes : m_demanded) {
            l_pRes->Release();
        }
        ResFixture::TearDown();
    }

    std::vector<CResINI*> m_demanded;
};

TEST_F(IniFormTest, EveryLineOfASectionMustHoldAnEqualsSign)
{
    struct Case {
        const char* m_pName;
        const char* m_pText;
        bool m_bValid;
    };
    // A line of spaces and tabs is not blank here: it lacks '=' and fails the text. Lines before
    // the first section are not checked, an empty key or value is accepted, and one bad line in
    // [B] rejects the whole text, the good [A] included.
    const Case l_cases[] = {
        {"plain", "[A]\nx=1\n", true},
        {"comment", "[A]\nx=1\n; a comment\n", false},
        {"blanks", "[A]\nx=1\n \t \ny=2\n", false},
        {"preamble", "; anything before\nno equals here\n[A]\nx=1\n", true},
        {"emptyvalue", "[A]\nx=\n=y\n", true},
        {"nosections", "just text\n", true},
        {"latefault", "[A]\nx=1\n[B]\nbroken\n", false},
    };
    std::vector<std::pair<std::string, std::string>> l_texts;
    for (const Case& l_case : l_cases) {
        l_texts.emplace_back(l_case.m_pName, l_case.m_pText);
    }
    Install(l_texts);
    for (const Case& l_case : l_cases) {
        CResINI* l_pRes = Parsed(l_case.m_pName);
        // A non-fatal check, so one wrong case does not hide the results of those after it.
        EXPECT_EQ(l_pRes != nullptr, l_case.m_bValid) << l_case.m_pName;
        if (l_pRes != nullptr) {
            EXPECT_EQ(l_pRes->IsParsed(), 1);
        }
    }
}

TEST_F(IniFormTest, KeysAndValuesAreTrimmedAndLineEndsAndBlankLinesDoNotMatter)
{
    Install({{"crlf", "\r\n\r\n[Main]\r\n  Name =  Stone  \r\n\r\n\tCount\t=\t7\r\n"},
             {"lf", "\n\n[Main]\n  Name =  Stone  \n\n\tCount\t=\t7\n"}});
    for (const char* l_pName : {"crlf", "lf"}) {
        CResINI* l_pRes = Parsed(l_pName);
        ASSERT_NE(l_pRes, nullptr) << l_pName;
        ASSERT_EQ(l_pRes->GetSectionCount(), 1u);
        EXPECT_EQ(l_pRes->GetStringValue("Main", "Name", "?"), "Stone");
        EXPECT_EQ(l_pRes->GetIntValue("Main", "Count", -1), 7);
    }
}

TEST_F(IniFormTest, NamesMatchExactlyAndTheFirstOfTwoWins)
{
    Install({{"dup", "[S]\nk=first\nk=second\n[S]\nk=third\nother=x\n[s]\nk=lower\n"}});
    CResINI* l_pRes = Parsed("dup");
    ASSERT_NE(l_pRes, nullptr);
    // Sections are counted as written, not merged: [S], [S] and [s] make three.
    EXPECT_EQ(l_pRes->GetSectionCount(), 3u);
    EXPECT_EQ(l_pRes->GetStringValue("S", "k", "?"), "first");
    EXPECT_EQ(l_pRes->GetStringValue("s", "k", "?"), "lower");
    EXPECT_EQ(l_pRes->GetStringValue("S", "K", "?"), "?");
    // Only the first section of a name is searched.
    EXPECT_EQ(l_pRes->GetStringValue("S", "other", "?"), "?");
}

TEST_F(IniFormTest, ALineThatOnlyOpensABracketEndsTheSectionAndWhatFollowsIsIgnored)
{
    // "[not a section" closes [A] without opening a section, so "no equals" belongs to none and
    // cannot fail the parse. Only [A] and [B] count.
    Install({{"bracket", "[A]\nx=1\n[not a section\nno equals\n[B]\ny=2\n"}});
    CResINI* l_pRes = Parsed("bracket");
    ASSERT_NE(l_pRes, nullptr);
    EXPECT_EQ(l_pRes->GetSectionCount(), 2u);
    EXPECT_EQ(l_pRes->GetStringValue("B", "y", "?"), "2");
}

TEST_F(IniFormTest, LinesAreCutAt255CharactersAndAZeroByteEndsTheText)
{
    const std::string l_sLong = "[A]\nk=" + std::string(300, 'v') + "\n";
    std::string l_sZero = "[A]\nk=1\n";
    // Appended as a single char, since a zero inside a string literal would end the std::string
    // built from it.
    l_sZero += '\0';
    l_sZero += "garbage without equals\n";
    Install({{"long", l_sLong}, {"zero", l_sZero}});
    CResINI* l_pLong = Parsed("long");
    ASSERT_NE(l_pLong, nullptr);
    // The line holds 302 characters; the cut leaves 255, and "k=" takes two of them, so 253 of the
    // 300 'v' remain.
    EXPECT_EQ(l_pLong->GetStringValue("A", "k", "").GetLength(), 253);
    CResINI* l_pZero = Parsed("zero");
    ASSERT_NE(l_pZero, nullptr);
    EXPECT_EQ(l_pZero->GetIntValue("A", "k", 0), 1);
}

TEST_F(IniFormTest, IntegerValuesFallBackToTheDefaultWhenMissingOrEmpty)
{
    Install({{"ints", "[N]\nempty=\nneg=-12\nword=abc\n"}});
    CResINI* l_pRes = Parsed("ints");
    ASSERT_NE(l_pRes, nullptr);
    EXPECT_EQ(l_pRes->GetIntValue("N", "empty", 5), 5);
    EXPECT_EQ(l_pRes->GetIntValue("N", "missing", 5), 5);
    EXPECT_EQ(l_pRes->GetIntValue("X", "neg", 5), 5);
    EXPECT_EQ(l_pRes->GetIntValue("N", "neg", 5), -12);
    // The default depends on whether there is text, not on whether it is a number: "abc" is
    // present, so it gives 0 rather than 5.
    EXPECT_EQ(l_pRes->GetIntValue("N", "word", 5), 0);
}

TEST_F(IniFormTest, TheHolderReadsTheFileAfreshAndLetsItGo)
{
    Install({{"settings", "[Game]\nLevel=1\n"}});
    {
        CResHelperINI l_helper(CResRef("settings"));
        EXPECT_EQ(l_helper.m_bDemanded, 1);
        EXPECT_EQ(l_helper.GetIntValue("Game", "Level", 0), 1);
    }
    ASSERT_TRUE(m_install.WriteFile("override/settings.ini", "[Game]\nLevel=22\n"));
    {
        CResHelperINI l_helper(CResRef("settings"));
        EXPECT_EQ(l_helper.GetIntValue("Game", "Level", 0), 22);
        // While demanded elsewhere the held text stays as it was read.
        ASSERT_TRUE(m_install.WriteFile("override/settings.ini", "[Game]\nLevel=3\n"));
        // l_helper is still alive, so both share the text already read and the answer is 22, not
        // the 3 now on disk.
        CResHelperINI l_second(CResRef("settings"));
        EXPECT_EQ(l_second.GetIntValue("Game", "Level", 0), 22);
    }
    // A name with no file leaves the helper undemanded, yet its getters can still be called and
    // return the given default.
    CResHelperINI l_missing(CResRef("nothing"));
    EXPECT_EQ(l_missing.m_bDemanded, 0);
    EXPECT_EQ(l_missing.GetStringValue("Game", "Level", "dflt"), "dflt");
    EXPECT_EQ(l_missing.GetIntValue("Game", "Level", 9), 9);
}

}  // namespace ini_form_test
}  // namespace qdv::test
