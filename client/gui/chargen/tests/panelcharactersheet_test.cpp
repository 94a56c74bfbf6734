// The character sheet's pages filled only when the shown creature changed since, its title by
// the sections mask, the tabs of its two variants, its bar, and the preview sheet's creature.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chargenfixture.h"
#include "clientgui/panelcharactersheet.h"

namespace chargen_test {
namespace {

// Gives the tests two creatures to tell apart: the main screen's, renamed Ann Lee, which the
// sheets show, and Ann Tester, stored in a character file for the preview to load. Sheets are
// built on the stack with 0 for the embedded variant or 1 for the one used in play.
class SheetTest : public CharGenTest {
protected:
    void SetUp() override
    {
        CharGenTest::SetUp();
        const std::vector<uint8_t> l_bytes = qdv::test::CharacterFileBytes({"Ann", "Tester", 16, 20, 0});
        const std::string l_sBytes(l_bytes.begin(), l_bytes.end());
        ASSERT_TRUE(m_install.MakeDir("localvault"));
        ASSERT_TRUE(m_install.WriteFile("localvault/annfile.bic", l_sBytes));
        // A character file under a blueprint's name: the wrong file type for a blueprint.
        ASSERT_TRUE(m_install.MakeDir("override"));
        ASSERT_TRUE(m_install.WriteFile("override/notutc.utc", l_sBytes));
        Start();
        OpenMain();
        Stats().m_sFirstName = "Ann";
        Stats().m_sLastName = "Lee";
    }
    static CPanelCharSheetPage* Page(CPanelCharacterSheet& r_sheet, int32_t a_nPage)
    {
        return r_sheet.GetPage(a_nPage);
    }
};

// SetObjectId() moves the sheet's counter on, and a page is filled when its stamp lags behind that
// counter. Page 2 is shown twice after the first call but filled once.
TEST_F(SheetTest, APageIsRefilledOnlyWhenItsStampDiffersFromTheCounter)
{
    CPanelCharacterSheet l_sheet(0);
    l_sheet.SetObjectId(Main().m_oidCreature);
    ASSERT_TRUE(l_sheet.ShowPage(2));
    ASSERT_TRUE(l_sheet.ShowPage(0));
    ASSERT_TRUE(l_sheet.ShowPage(2));
    EXPECT_EQ(Page(l_sheet, 2)->m_nFills, 1) << "filled since the creature was set";
    EXPECT_EQ(Page(l_sheet, 0)->m_nFills, 1);
    // Handing over the same id again still counts as a change. Page 2 is in view and goes to 2
    // fills straight away, while page 0 keeps its 1 until it is shown.
    l_sheet.SetObjectId(Main().m_oidCreature);
    EXPECT_EQ(Page(l_sheet, 2)->m_nFills, 2) << "the current page at once";
    EXPECT_EQ(Page(l_sheet, 0)->m_nFills, 1) << "the others when next shown";
    l_sheet.ShowPage(0);
    EXPECT_EQ(Page(l_sheet, 0)->m_nFills, 2);
    EXPECT_EQ(Page(l_sheet, 0)->m_oidShown, Main().m_oidCreature);
}

TEST_F(SheetTest, TheTitleFollowsTheSectionsAndAnUnknownIdKeepsIt)
{
    CPanelCharacterSheet l_sheet(0);
    // With the name's section off, the title still ends in the separator, a comma and a space.
    l_sheet.SetSections(0);
    l_sheet.SetObjectId(Main().m_oidCreature);
    const std::string l_sWithout = l_sheet.GetTitle().CStr();
    // Guards the subtraction below: on a shorter title size() - 2 would wrap round and substr()
    // would throw.
    ASSERT_GE(l_sWithout.size(), 2u);
    EXPECT_EQ(l_sWithout.substr(l_sWithout.size() - 2), ", ");
    l_sheet.SetSections(1);
    // Set again after the mask changes, so that the title read next is built with the new
    // sections.
    l_sheet.SetObjectId(Main().m_oidCreature);
    const std::string l_sWith = l_sheet.GetTitle().CStr();
    // The nine characters are the comma, the space and the seven of "Ann Lee".
    EXPECT_EQ(l_sWith.substr(l_sWith.size() - 9), ", Ann Lee");
    l_sheet.ShowPage(0);
    const int32_t l_nFills = Page(l_sheet, 0)->m_nFills;
    // No creature has this id. The title keeps its last text, but the page in view is filled once
    // more.
    l_sheet.SetObjectId(0x1234);
    EXPECT_EQ(std::string(l_sheet.GetTitle().CStr()), l_sWith);
    EXPECT_EQ(Page(l_sheet, 0)->m_nFills, l_nFills + 1) << "the page is still asked";
}

// The HUD only hands the sheet its creature and then shows a page: the title names it all the same.
TEST_F(SheetTest, ACreatureHandedOverBeforeAPageIsShownGivesTheTitleItsName)
{
    CPanelCharacterSheet l_sheet(0);
    l_sheet.SetSections(1);
    // Unlike the tests above, this one never calls SetObjectId(), so the name has to reach the
    // title through SetCreature() and ShowPage().
    l_sheet.SetCreature(Main().m_oidCreature);
    ASSERT_TRUE(l_sheet.ShowPage(0));
    const std::string l_sTitle = l_sheet.GetTitle().CStr();
    ASSERT_GE(l_sTitle.size(), 9u);
    EXPECT_EQ(l_sTitle.substr(l_sTitle.size() - 9), ", Ann Lee");
}

TEST_F(SheetTest, ThePlaySheetHasThreeTabsAndAResizingBarTheEmbeddedOneFourAndAFixedBar)
{
    CPanelCharacterSheet l_play(1);
    CPanelCharacterSheet l_embedded(0);
    EXPECT_EQ(l_play.GetTabCount(), 3);
    // Three tabs are pages 0 to 2, so page 3 is refused; only the embedded sheet has it.
    EXPECT_FALSE(l_play.ShowPage(3));
    EXPECT_EQ(l_embedded.GetTabCount(), 4);
    EXPECT_TRUE(l_embedded.ShowPage(3));
    l_embedded.SetHeight(482);
    // Taken after SetHeight(), so that only the drag could change it.
    const float l_fBar = l_embedded.m_fBarY;
    l_embedded.OnResizeBarDragged(-1.0f);
    EXPECT_EQ(l_embedded.m_fBarY, l_fBar);
    l_play.ShowPage(0);
    l_play.SetHeight(300);
    // Heights are in pixels and the bar's place in scene units, a hundred pixels each and negative
    // downwards: 300 gives -3.0. The page ends 0.11 above the bar, at -2.89.
    EXPECT_FLOAT_EQ(l_play.m_fBarY, -3.0f);
    EXPECT_FLOAT_EQ(Page(l_play, 0)->m_fBottomEdge, -3.0f + 0.11f);
    // The drag is an offset, not a position: -1.0 moves the bar from -3.0 to -4.0.
    l_play.OnResizeBarDragged(-1.0f);
    EXPECT_FLOAT_EQ(l_play.m_fBarY, -4.0f);
}

TEST_F(SheetTest, RefreshesForTheCharacterAndSpellsPagesOnlyWhileTheyAreShown)
{
    CPanelCharacterSheet l_sheet(0);
    // Page 1 is neither of the two pages, so both refreshes must leave the counter alone.
    l_sheet.ShowPage(1);
    const uint32_t l_nCounter = l_sheet.m_nChangeCounter;
    l_sheet.RefreshIfCharacterPage(Main().m_oidCreature);
    l_sheet.RefreshIfSpellsPage(Main().m_oidCreature);
    EXPECT_EQ(l_sheet.m_nChangeCounter, l_nCounter);
    // Showing a page does not move the counter, so the spells refresh alone accounts for the one
    // step from the value read earlier.
    l_sheet.ShowPage(3);
    l_sheet.RefreshIfSpellsPage(Main().m_oidCreature);
    EXPECT_EQ(l_sheet.m_nChangeCounter, l_nCounter + 1);
}

// The server sends the values of the page in view only: the hook hears of each page turned to.
TEST_F(SheetTest, EveryPageTurnedToIsToldToTheRequestHookOnce)
{
    struct Requests {
        std::vector<int32_t> m_pages;
        void OnRequest(int32_t a_nPage) { m_pages.push_back(a_nPage); }
    } l_requests;
    // Made after l_requests and therefore destroyed before it, which keeps the hook's pointer to
    // that object good for the sheet's whole life.
    CPanelCharacterSheet l_sheet(1);
    l_sheet.m_request.Set(&l_requests, &Requests::OnRequest);
    l_sheet.SetObjectId(Main().m_oidCreature);
    l_sheet.SelectPage(0);
    l_sheet.ShowPage(1);
    // Showing the page already in view is not a turn and sends no request.
    l_sheet.ShowPage(1);
    l_sheet.ShowPage(2);
    // -1 is no page and is not reported; going on to page 0 afterwards is, which makes it the
    // fourth entry.
    l_sheet.SelectPage(-1);
    l_sheet.SelectPage(0);
    EXPECT_EQ(l_requests.m_pages, (std::vector<int32_t>{0, 1, 2, 0}));
}

TEST_F(SheetTest, ThePreviewOwnsItsCreatureAndAFileOfTheWrongTypeLeavesItAsItWas)
{
    // Lives outside the block so the id can still be looked up once the preview is gone.
    uint32_t l_oidFirst = 0;
    {
        CPanelCharacterPreview l_preview;
        l_oidFirst = l_preview.m_oidTemporary;
        ASSERT_NE(CQDCCreature::GetClientCreatureById(l_oidFirst), nullptr);
        EXPECT_EQ(l_preview.m_oidCreature, l_oidFirst);
        // The file is found under the blueprint's extension but holds a character, so the load
        // fails and the creature made by the constructor must remain, under the same id.
        l_preview.LoadCharacterFile(CResRef("notutc"), CPanelCharacterPreview::kBlueprintType);
        EXPECT_EQ(l_preview.m_oidTemporary, l_oidFirst);
        EXPECT_NE(CQDCCreature::GetClientCreatureById(l_oidFirst), nullptr);
        l_preview.LoadCharacterFile(CResRef("annfile"), 2015);
        // A load that works puts a new creature in place under a new id, and the one it replaces
        // no longer exists.
        EXPECT_NE(l_preview.m_oidTemporary, l_oidFirst);
        EXPECT_EQ(CQDCCreature::GetClientCreatureById(l_oidFirst), nullptr);
        CQDCCreature* l_pLoaded = CQDCCreature::GetClientCreatureById(l_preview.m_oidTemporary);
        ASSERT_NE(l_pLoaded, nullptr);
        EXPECT_STREQ(l_pLoaded->GetStats()->m_sFirstName.CStr(), "Ann");
        // The id shown has to follow the replacement, or the sheet would go on pointing to the
        // creature just destroyed.
        EXPECT_EQ(l_preview.m_oidCreature, l_preview.m_oidTemporary);
        // Remembers the loaded creature, so the check after the block covers the destructor and
        // not the earlier replacement.
        l_oidFirst = l_preview.m_oidTemporary;
    }
    EXPECT_EQ(CQDCCreature::GetClientCreatureById(l_oidFirst), nullptr);
}

}  // namespace
}  // namespace chargen_test
