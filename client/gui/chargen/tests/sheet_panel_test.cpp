// The sheet as a page switcher: its tabs by variant, the real pages they show, the close button of
// the sheet of play, the forwarders to the character page, the summary and the height that follows
// the bar.
#include <gtest/gtest.h>

#include <string>

#include "chargenfixture.h"
#include "clientchargen/sheetcharacter.h"
#include "clientchargen/sheetlists.h"
#include "clientfrontend/characterlist.h"
#include "clientgui/panelcharactersheet.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdrules.h"
#include "tavbase/tlktable.h"

namespace chargen_test {
namespace sheet_panel {

// The main screen is opened for every case because its creature, Main().m_oidCreature, is the one
// the sheets are given.
class SheetPanelTest : public CharGenTest {
protected:
    void SetUp() override
    {
        CharGenTest::SetUp();
        Start();
        OpenMain();
    }
public:
    // Has to be public: the test bodies are classes derived from this one, and C++ does not let
    // them form &SheetPanelTest::OnSheetClosed from a protected member.
    void OnSheetClosed(uint32_t a_nResult) { m_closed.push_back(a_nResult); }

protected:
    // Results are collected in a list, so a callback that runs twice shows up as well as one that
    // does not run.
    std::vector<uint32_t> m_closed;
};

TEST_F(SheetPanelTest, TheTabsOfEachVariantShowTheirRealPages)
{
    // The constructor's 0 gives the embedded sheet with four pages; the 1 used further down gives
    // the sheet of play with three.
    CPanelCharacterSheet l_embedded(0);
    l_embedded.SetObjectId(Main().m_oidCreature);
    l_embedded.Open();
    ASSERT_TRUE(l_embedded.AreControlsBuilt());
    EXPECT_EQ(l_embedded.GetPageCount(), 4);
    EXPECT_EQ(l_embedded.m_aTabs[3].m_nTooltipStrRef, 5215);
    EXPECT_EQ(l_embedded.m_closeButton.GetModel(), nullptr) << "no close button embedded";
    l_embedded.SelectPage(3);
    // GetCurrentPage() returns the base type, so the cast is what proves which page was really
    // created for the tab.
    EXPECT_NE(dynamic_cast<CPanelSheetSpells*>(l_embedded.GetCurrentPage()), nullptr);
    EXPECT_EQ(l_embedded.GetShownPage(), l_embedded.GetCurrentPage());
    // A click on a tab runs the tab group's switch, as the player's click does.
    l_embedded.m_tabs.Select(0);
    // The qualified name binds to the base class's ShowPage() even if the sheet has its own, which
    // is the path that a tab click takes.
    l_embedded.CPanelPages::ShowPage(0);
    EXPECT_NE(dynamic_cast<CPanelSheetCharacter*>(l_embedded.GetCurrentPage()), nullptr);
    // The page reached by that path must also have been given the sheet's creature, not merely
    // have been created.
    EXPECT_EQ(l_embedded.GetCurrentPage()->m_oidShown, Main().m_oidCreature);
    l_embedded.Close(0);

    CPanelCharacterSheet l_play(1);
    // Inside the test body "this" is the generated class; the cast makes the object's type agree
    // with the class of the method pointer.
    l_play.SetDoneCallback(static_cast<SheetPanelTest*>(this), &SheetPanelTest::OnSheetClosed);
    l_play.Open();
    EXPECT_EQ(l_play.GetPageCount(), 3);
    EXPECT_EQ(l_play.m_aTabs[0].m_nTooltipStrRef, 10560);
    // The sheet of play has pages 0 to 2, so index 3 is refused with false.
    EXPECT_FALSE(l_play.ShowPage(3)) << "no spells page in play";
    l_play.SelectPage(2);
    EXPECT_NE(dynamic_cast<CPanelSheetFeats*>(l_play.GetCurrentPage()), nullptr);
    ASSERT_NE(l_play.m_closeButton.GetModel(), nullptr);
    // Runs the button's handler directly, without mouse input; the close must report the result 0
    // exactly once.
    l_play.m_closeButton.m_click();
    EXPECT_EQ(m_closed, (std::vector<uint32_t>{0}));
}

TEST_F(SheetPanelTest, APageShownBeforeTheSheetOpensHangsOnItsTabOnceItOpens)
{
    CPanelCharacterSheet l_sheet(0);
    l_sheet.SetObjectId(Main().m_oidCreature);
    // Before Open() the page is created and filled, but there is no tab to hang it on yet, hence
    // the null shown page below.
    ASSERT_TRUE(l_sheet.ShowPage(1));
    EXPECT_EQ(l_sheet.GetShownPage(), nullptr);
    l_sheet.Open();
    EXPECT_EQ(l_sheet.GetShownPage(), l_sheet.GetPage(1));
    EXPECT_EQ(l_sheet.m_tabs.m_nSelected, 1);
    // The one fill comes from ShowPage(1); Open() has to attach the existing page and select its
    // tab without filling it again.
    EXPECT_EQ(l_sheet.GetPage(1)->m_nFills, 1) << "opening does not refill it";
    l_sheet.Close(0);
}

TEST_F(SheetPanelTest, EffectIconsAndTheLevelUpListReachTheCharacterPageOnlyOnceItExists)
{
    CPanelCharacterSheet l_sheet(1);
    l_sheet.SetObjectId(Main().m_oidCreature);
    // The sheet keeps the icon in its own list while there is no character page to pass it to.
    l_sheet.AddEffectIcon(1, CResRef("ief_one"));
    EXPECT_EQ(l_sheet.GetCharacterPage(), nullptr) << "an icon before the page is made makes no page";
    const int32_t l_nPending = 1;
    // Set while the page does not exist, so the sheet has to remember the list and pass it on when
    // SelectPage(0) creates the page.
    l_sheet.SetLevelUpList(&l_nPending);
    l_sheet.SelectPage(0);
    ASSERT_NE(l_sheet.GetCharacterPage(), nullptr);
    EXPECT_TRUE(l_sheet.GetCharacterPage()->IsLevelUpButtonShown()) << "the page takes the list when shown";
    // A null list takes the button away again on a page that is already there.
    l_sheet.SetLevelUpList(nullptr);
    EXPECT_FALSE(l_sheet.GetCharacterPage()->IsLevelUpButtonShown());
    // Icons are removed by the number they were added with, here 1.
    l_sheet.RemoveEffectIcon(1);
    EXPECT_TRUE(l_sheet.m_aEffectIcons.empty());
}

// The HUD hands its sheet another creature: the icons of the effects on the one before go with it.
TEST_F(SheetPanelTest, TheHudsSheetHandedAnotherCreatureDropsTheEffectIconsOfTheLastOne)
{
    CPanelCharacterSheet l_sheet(1);
    l_sheet.SetCreature(Main().m_oidCreature);
    l_sheet.SelectPage(0);
    ASSERT_NE(l_sheet.GetCharacterPage(), nullptr);
    l_sheet.AddEffectIcon(1, CResRef("ief_one"));
    // Setting the same id again must not count as a change, or the icons would vanish whenever the
    // HUD repeats the creature it already shows.
    l_sheet.SetCreature(Main().m_oidCreature);
    EXPECT_EQ(l_sheet.m_aEffectIcons.size(), 1u) << "the same creature keeps them";
    // The icon is held twice, by the sheet and by its page, and both have to stay in step through
    // the change below.
    EXPECT_EQ(l_sheet.GetCharacterPage()->GetEffectIcons().size(), 1u);
    // Any different id will do; the checks look at the icons and not at what the page shows of the
    // creature.
    l_sheet.SetCreature(Main().m_oidCreature + 1);
    EXPECT_TRUE(l_sheet.m_aEffectIcons.empty());
    EXPECT_TRUE(l_sheet.GetCharacterPage()->GetEffectIcons().empty());
}

TEST_F(SheetPanelTest, TheHudsLevelUpValueShowsTheCharacterPagesButton)
{
    CPanelCharacterSheet l_sheet(1);
    l_sheet.SetObjectId(Main().m_oidCreature);
    l_sheet.SelectPage(0);
    ASSERT_NE(l_sheet.GetCharacterPage(), nullptr);
    EXPECT_FALSE(l_sheet.GetCharacterPage()->IsLevelUpButtonShown());
    // A plain value takes the place of the list used with SetLevelUpList(): 2 shows the button and
    // 0 hides it.
    l_sheet.SetLevelUpValue(2);
    EXPECT_TRUE(l_sheet.GetCharacterPage()->IsLevelUpButtonShown());
    l_sheet.SetLevelUpValue(0);
    EXPECT_FALSE(l_sheet.GetCharacterPage()->IsLevelUpButtonShown());
}

TEST_F(SheetPanelTest, TheSummaryShowsTheEntryOnTheCharacterPage)
{
    CPanelCharacterSheet l_sheet(0);
    l_sheet.Open();
    // Starting from another page makes the summary switch pages itself, and create the character
    // page if need be.
    l_sheet.SelectPage(2);
    CharacterListEntry l_entry(CharacterListEntry::kKindServer, "Hero", CResRef("hero"));
    // One class, id 4 at level 7, which the label shows as the class name followed by " (7)". No
    // object id is set, so the text has to come from the entry.
    l_entry.m_nClassCount = 1;
    l_entry.m_anClasses[0] = 4;
    l_entry.m_anLevels[0] = 7;
    l_sheet.ShowCharacterSummary(l_entry);
    ASSERT_NE(l_sheet.GetCharacterPage(), nullptr);
    EXPECT_EQ(l_sheet.GetCurrentPage(), l_sheet.GetCharacterPage());
    // The class name is read from the rules and the talk table, so the test holds no name of its
    // own.
    const CTavString l_sClass = g_pTlkTable->FetchText(static_cast<uint32_t>(g_pRules->m_lstClasses[4].m_nName));
    EXPECT_EQ(std::string(l_sheet.GetCharacterPage()->GetLabelText(CPanelSheetCharacter::kRaceAlignClass).CStr()),
              std::string(l_sClass.CStr()) + " (7)");
    l_sheet.Close(0);
}

TEST_F(SheetPanelTest, TheHeightFollowsTheBar)
{
    CPanelCharacterSheet l_sheet(0);
    l_sheet.Open();
    const float l_fLayoutHeight = l_sheet.GetHeight();
    EXPECT_GT(l_fLayoutHeight, 0.0f) << "the layout's bar";
    // SetHeight() takes whole hundredths of the unit that GetHeight() returns: 250 becomes 2.5.
    l_sheet.SetHeight(250);
    EXPECT_FLOAT_EQ(l_sheet.GetHeight(), 2.5f);
    l_sheet.Close(0);
}

}  // namespace sheet_panel
}  // namespace chargen_test
