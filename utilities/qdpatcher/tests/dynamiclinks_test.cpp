// The dialog's dynamic links: the configuration reader and the links on show.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "patcherfixture.h"
#include "qdpatcher/dialog.h"
#include "qdpatcher/dynamiclinks.h"
#include "qdpatcher/patching.h"

namespace dynamiclinks_test {

using namespace qdv::patcher;

// A configuration of links first..last (complete), each section's lines in link order.
std::string Links(int a_nFirst, int a_nLast, const std::string& a_sExtra = std::string())
{
    std::string l_sText;
    // Sections follow one another, so a link's values stand apart: Links(0, 1) writes link0 and
    // link1 under [Text], then both again under [URL], [Left] and [Top].
    for (const char* l_pSection : {"[Text]", "[URL]", "[Left]", "[Top]"}) {
        l_sText += std::string(l_pSection) + "\n";
        for (int l_n = a_nFirst; l_n <= a_nLast; ++l_n) {
            const std::string l_sN = std::to_string(l_n);
            const std::string l_sSection = l_pSection;
            // Left and Top both get ten times the link's number. Link 1 therefore belongs at (10,
            // 10), which the dialog's test checks as a position.
            const std::string l_sValue = l_sSection == "[Text]"  ? "Text " + l_sN
                                         : l_sSection == "[URL]" ? "https://site.example/" + l_sN
                                                                  : std::to_string(10 * l_n);
            l_sText += "link" + l_sN + " = " + l_sValue + "\n";
        }
    }
    // The extra text lands behind the last [Top] line, so it has to open its own section, as the
    // colour cases do with "[Color]" or "[BGColor]".
    return l_sText + a_sExtra;
}

std::vector<DynamicLink> Parse(const std::string& a_sText)
{
    std::vector<DynamicLink> l_links;
    ParseDynamicLinks(a_sText, l_links);
    return l_links;
}

TEST(DynamicLinks, NumberedFromZeroToTheFirstGap)
{
    // Link 0 is complete, link 1 is missing and link 2 has all four values. Counting ends at the
    // gap, so one link is expected although two are complete.
    std::string l_sGap = Links(0, 0);
    l_sGap += "[TEXT]\nlink2=Two\n[URL]\nlink2=https://two.example\n[LEFT]\nlink2=1\n[TOP]\nlink2=2\n";
    EXPECT_EQ(Parse(l_sGap).size(), 1u);
    // A section line in capitals counts; the value is trimmed.
    const auto l_links = Parse("[TEXT]\r\nlink0 =   Shown   \r\n[url]\nlink0=http://a.example\n[Left]\nlink0=7\n"
                               "[Top]\nlink0=9\n");
    // The size is asserted, not just expected, because the lines below index the vector and must
    // not run on an empty one.
    ASSERT_EQ(l_links.size(), 1u);
    EXPECT_EQ(l_links[0].sText, QStringLiteral("Shown"));
    EXPECT_EQ(l_links[0].nLeft, 7);
    EXPECT_EQ(l_links[0].nTop, 9);
    // Defaults: text RGB(254, 254, 254), background the transparent RGB(255, 255, 255).
    EXPECT_EQ(l_links[0].colour, QColor(254, 254, 254));
    EXPECT_EQ(l_links[0].background, QColor(255, 255, 255));
    EXPECT_TRUE(Parse("").empty());
}

TEST(DynamicLinks, ElevenLinksKeepLinkOnesOwnValues)
{
    // "link1" is also the beginning of "link10". With both in each section, a careless search for
    // link 1 could pick up "Text 10" or a left of 100 in place of "Text 1" and 10.
    const auto l_links = Parse(Links(0, 10));
    ASSERT_EQ(l_links.size(), 11u);
    EXPECT_EQ(l_links[1].sText, QStringLiteral("Text 1"));
    EXPECT_EQ(l_links[1].sAddress, "https://site.example/1");
    EXPECT_EQ(l_links[1].nLeft, 10);
    EXPECT_EQ(l_links[10].sText, QStringLiteral("Text 10"));
}

// One configuration line with both colours it should lead to. A line for one of the two leaves the
// other at its default, so each case also checks that the sections do not mix.
struct ColourCase {
    const char* pName;
    const char* pLine;
    QColor colour;
    QColor background;
};

void PrintTo(const ColourCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class DynamicLinksColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(DynamicLinksColour, Limited)
{
    // Link 0 is complete without the case's line. Whatever the colour line holds, the link itself
    // must survive it.
    const auto l_links = Parse(Links(0, 0, GetParam().pLine));
    ASSERT_EQ(l_links.size(), 1u);
    EXPECT_EQ(l_links[0].colour, GetParam().colour);
    EXPECT_EQ(l_links[0].background, GetParam().background);
}

// A text colour part of 255 is lowered to 254, while -1 becomes 255. The background treats
// -7,300,12 part by part and gives 255, 254, 12; with two numbers in place of three it keeps its
// default.
INSTANTIATE_TEST_SUITE_P(
    DynamicLinks, DynamicLinksColour,
    ::testing::Values(ColourCase{"Red255", "[Color]\nlink0=255,0,0\n", QColor(254, 0, 0), QColor(255, 255, 255)},
                      ColourCase{"RedMinusOne", "[Color]\nlink0=-1,0,0\n", QColor(255, 0, 0), QColor(255, 255, 255)},
                      ColourCase{"BackgroundOneComma", "[BGColor]\nlink0=10,20\n", QColor(254, 254, 254),
                                 QColor(255, 255, 255)},
                      ColourCase{"BackgroundOutOfRange", "[BGColor]\nlink0=-7,300,12\n", QColor(254, 254, 254),
                                 QColor(255, 254, 12)}),
    [](const ::testing::TestParamInfo<ColourCase>& a_info) { return std::string(a_info.param.pName); });

TEST(DynamicLinks, OnlyWebAddressesBecomeLinks)
{
    for (const char* l_pAddress : {"javascript:alert(1)", "file:///etc/passwd"}) {
        SCOPED_TRACE(l_pAddress);
        std::vector<DynamicLink> l_links;
        // A refused address is not a gap: link 0 is counted as skipped and the reader goes on to
        // link 1, which is the one link returned.
        int l_nSkipped = 0;
        ParseDynamicLinks("[Text]\nlink0=Bad\nlink1=Good\n[URL]\nlink0=" + std::string(l_pAddress) +
                              "\nlink1=https://good.example\n[Left]\nlink0=1\nlink1=2\n[Top]\nlink0=1\nlink1=2\n",
                          l_links, &l_nSkipped);
        ASSERT_EQ(l_links.size(), 1u);
        EXPECT_EQ(l_links[0].sText, QStringLiteral("Good"));
        EXPECT_EQ(l_nSkipped, 1);
    }
}

class DynamicLinksOnTheDialog : public qdv::test::PatcherTest {};

TEST_F(DynamicLinksOnTheDialog, RebuiltWhenDueAndKeptWithoutAFile)
{
    MakeInstallation();
    ASSERT_TRUE(m_install.MakeDir("utils"));
    ASSERT_TRUE(m_install.WriteFile(kLinkConfiguration, Links(0, 1)));
    // The flag is what makes CreateDynamicLinks read the file. The call clears it again, so each
    // further rebuild in this test has to set it anew.
    m_pUpdater->m_bLinksDue = true;
    Dialog().CreateDynamicLinks();
    ASSERT_EQ(Dialog().DynamicLinks().size(), 2u);
    // The label is looked at only before the next rebuild, which may put other labels in its
    // place.
    CLinkLabel* l_pFirst = Dialog().DynamicLinks()[0];
    EXPECT_EQ(l_pFirst->text(), QStringLiteral("Text 0"));
    EXPECT_EQ(l_pFirst->Address(), QStringLiteral("https://site.example/0"));
    EXPECT_EQ(Dialog().DynamicLinks()[1]->pos(), QPoint(10, 10));
    EXPECT_FALSE(m_pUpdater->m_bLinksDue);
    // Not due: nothing changes, even with a new file.
    ASSERT_TRUE(m_install.WriteFile(kLinkConfiguration, Links(0, 2)));
    // The file now lists three links, but the flag is clear, so the two from the first reading
    // stay.
    Dialog().CreateDynamicLinks();
    EXPECT_EQ(Dialog().DynamicLinks().size(), 2u);
    // A missing file leaves the links on show.
    ASSERT_EQ(::unlink(m_install.Path(kLinkConfiguration).c_str()), 0);
    m_pUpdater->m_bLinksDue = true;
    Dialog().CreateDynamicLinks();
    EXPECT_EQ(Dialog().DynamicLinks().size(), 2u);
    // A set flag is picked up before the dialog's next event.
    ASSERT_TRUE(m_install.WriteFile(kLinkConfiguration, Links(0, 2)));
    m_pUpdater->m_bLinksDue = true;
    Dialog().update();
    QCoreApplication::sendPostedEvents();
    // No call to CreateDynamicLinks stands here: the dialog has to make it while the wait
    // processes events. The wait ends as soon as the three links of Links(0, 2) are there, or
    // fails after five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Dialog().DynamicLinks().size() == 3u; }, 5000));
}

}  // namespace dynamiclinks_test
