/*
 * Checks which panels the HUD's dock holds, in which slots, and which one leaves when a panel too
 * many arrives. The tests press the HUD's buttons or dock panels by hand, then read slots, flags
 * and panel pointers. The fixture's width of 1024 leaves room for two panels, and tests that need
 * three widen the screen first. Slots shift when a panel leaves, so the order of the button
 * presses decides the numbers expected.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "hudfixture.h"

namespace hud_test {
namespace {

// A panel docked by hand as a conversation would be; the dock closes it with 2.
class ClosingPanel : public CPanel {
public:
    // Keeps each result in order, so a test can tell that a panel was closed, how often and with
    // which value.
    void OnClose(uint32_t a_nResult) override { m_aResults.push_back(a_nResult); }
    std::vector<uint32_t> m_aResults;
};

// The cast lets a slot be compared with unsigned literals. A negative index would become a huge
// number and match no slot.
uint32_t SlotOf(const CQDGuiInGame& a_hud, const CPanel* a_pPanel)
{
    return static_cast<uint32_t>(a_hud.DockIndexOf(a_pPanel));
}

class DockTest : public HudTest {
public:
    // The HUD is built at 1024 by 768. A later SetScreen still counts, because the dock goes by
    // the width at the time a panel is docked.
    void SetUp() override { ASSERT_EQ(Hud().Build(), 1); }
    CPanel* Inventory() { return Hud().m_pInventoryPanel.get(); }
};

TEST_F(DockTest, TheSpellbookClosesTheFirstOrdinaryPanelOnANarrowScreen)
{
    Hud().OnJournalButton();
    Hud().OnPvpButton();
    ASSERT_EQ(Hud().GetDockedCount(), 2);
    // Before this the journal is in slot 0 and the PvP panel in slot 1, with no third place.
    Hud().OnSpellbookButton();
    EXPECT_EQ(Hud().m_pJournalPanel, nullptr) << "the journal was closed (result 2) and deleted";
    ASSERT_NE(Hud().m_pPvpPanel, nullptr);
    // The journal's leaving moved the PvP panel down into the first slot; the spellbook takes the
    // one that is free then.
    EXPECT_EQ(SlotOf(Hud(), Hud().m_pPvpPanel.get()), 0u);
    EXPECT_EQ(SlotOf(Hud(), Hud().m_pSpellBook.get()), 1u);
    EXPECT_EQ(Hud().GetDockedCount(), 2);
}

TEST_F(DockTest, AWideScreenTakesThreeAndClosingTheFirstMovesTheLastIntoItsSlot)
{
    SetScreen(1280, 1024);
    Hud().OnInventoryButton();
    Hud().OnJournalButton();
    Hud().OnSpellbookButton();
    ASSERT_EQ(Hud().GetDockedCount(), 3);
    ASSERT_EQ(SlotOf(Hud(), Inventory()), 0u);
    ASSERT_EQ(SlotOf(Hud(), Hud().m_pSpellBook.get()), 2u);

    // A second press closes the inventory, which leaves slot 0 free. The spellbook jumps there
    // from slot 2, and the journal stays in slot 1, so slot order is not opening order. The
    // inventory panel is only closed, not deleted, so it can still be asked.
    Hud().OnInventoryButton();
    EXPECT_FALSE(Inventory()->IsOpen());
    EXPECT_EQ(Hud().GetDockedCount(), 2);
    EXPECT_EQ(SlotOf(Hud(), Hud().m_pSpellBook.get()), 0u);
    EXPECT_EQ(SlotOf(Hud(), Hud().m_pJournalPanel.get()), 1u);
}

TEST_F(DockTest, TheMemorizePanelPinsTheSpellbookAndIsEvictedFirstItself)
{
    Hud().OnJournalButton();
    Hud().OnSpellbookButton();
    ASSERT_EQ(Hud().GetDockedCount(), 2);
    // The spellbook starts in slot 1. Docking the memorize panel evicts the journal from slot 0,
    // the spellbook moves down, and the hook returns that new slot.
    ASSERT_EQ(Hud().m_pSpellBook->m_openMemorize(), 0) << "the hook answers the spellbook's slot";
    EXPECT_EQ(Hud().m_pJournalPanel, nullptr) << "the journal made room, not the spellbook";
    ASSERT_NE(Hud().m_pSpellBook, nullptr);
    ASSERT_NE(Hud().GetMemorizePanel(), nullptr);
    EXPECT_EQ(Hud().GetDockFlags(0) & CQDGuiInGame::kDockPinned, 0u) << "the pin holds only while docking";

    Hud().OnPvpButton();
    EXPECT_EQ(Hud().GetMemorizePanel(), nullptr) << "the memorize panel ranks lowest";
    EXPECT_NE(Hud().m_pSpellBook, nullptr);
    EXPECT_NE(Hud().m_pPvpPanel, nullptr);
}

TEST_F(DockTest, TheAreaMapComesBackOnlyWhenTheDockClosedIt)
{
    Hud().ToggleAreaMap();
    CPanelAreaMap* l_pMap = Hud().m_pAreaMap.get();
    ASSERT_NE(l_pMap, nullptr);
    EXPECT_TRUE(l_pMap->IsOpen());
    // The map is closed but not deleted, which keeps l_pMap usable through the rest of the test.
    Hud().OnJournalButton();
    EXPECT_FALSE(l_pMap->IsOpen()) << "the map makes room for any other panel";
    Hud().OnJournalButton();
    // The one panel docked is the map itself, which came back as the journal left.
    EXPECT_EQ(Hud().GetDockedCount(), 1);
    EXPECT_TRUE(l_pMap->IsOpen()) << "closed by the dock (2), the map reopens when the dock empties";

    // This time the player closes the map, so the emptying dock must not bring it back.
    Hud().ToggleAreaMap();
    EXPECT_FALSE(l_pMap->IsOpen());
    Hud().OnJournalButton();
    Hud().OnJournalButton();
    EXPECT_FALSE(l_pMap->IsOpen()) << "closed by the player, the map stays closed";
}

TEST_F(DockTest, TheAreaMapAloneInTheFirstSlotIsNotClosedByTheKey)
{
    Hud().ToggleAreaMap();
    // The answer is false because nothing was closed, even though a panel is docked.
    EXPECT_FALSE(Hud().CloseLastDockedPanel(false));
    EXPECT_TRUE(Hud().m_pAreaMap->IsOpen());
    EXPECT_EQ(Hud().GetDockedCount(), 1);
}

TEST_F(DockTest, AConversationIsEvictedOnlyWhenOnlyConversationsAreDocked)
{
    ClosingPanel l_first;
    ClosingPanel l_second;
    ClosingPanel l_third;
    for (ClosingPanel* l_pPanel : {&l_first, &l_second, &l_third}) {
        // Docking by hand does not go through a HUD button, so the panels are opened here first.
        l_pPanel->Open();
    }
    Hud().DockPanel(&l_first, CQDGuiInGame::kDockConversation);
    Hud().OnJournalButton();
    Hud().OnPvpButton();
    EXPECT_EQ(Hud().m_pJournalPanel, nullptr) << "the ordinary panel goes before the conversation";
    EXPECT_TRUE(l_first.m_aResults.empty());

    // A second press closes the PvP panel, leaving the first conversation alone. The second fills
    // slot 1, and the third finds only conversations docked, so the one in slot 0 leaves and the
    // second moves down.
    Hud().OnPvpButton();
    Hud().DockPanel(&l_second, CQDGuiInGame::kDockConversation);
    Hud().DockPanel(&l_third, CQDGuiInGame::kDockConversation);
    EXPECT_EQ(l_first.m_aResults, std::vector<uint32_t>{2}) << "the oldest conversation makes room";
    EXPECT_EQ(Hud().GetDocked(0), &l_second);
    EXPECT_EQ(Hud().GetDocked(1), &l_third);
    // The panels live on this function's stack and the HUD outlives them, so the dock must let go
    // of them before they are destroyed.
    Hud().UndockPanel(&l_second);
    Hud().UndockPanel(&l_third);
}

TEST_F(DockTest, DockedPanelsStandAlongTheTopBySlot)
{
    SetScreen(1280, 1024);
    Hud().OnJournalButton();
    Hud().OnPvpButton();
    Hud().OnSpellbookButton();
    Hud().LayoutDockedPanels();
    // Without models nothing moves; the slots decide the places the models would take.
    EXPECT_EQ(SlotOf(Hud(), Hud().m_pJournalPanel.get()), 0u);
    EXPECT_EQ(SlotOf(Hud(), Hud().m_pPvpPanel.get()), 1u);
    EXPECT_EQ(SlotOf(Hud(), Hud().m_pSpellBook.get()), 2u);
    EXPECT_FALSE(Hud().m_pActionQueue->IsOpen()) << "docked panels close the action queue";
    EXPECT_FALSE(Hud().m_pEffectIcons->IsOpen());
    // Empties the whole dock at once, which is what reopens the two panels checked below.
    Hud().CloseGamePanels();
    EXPECT_EQ(Hud().GetDockedCount(), 0);
    EXPECT_TRUE(Hud().m_pActionQueue->IsOpen()) << "an empty dock gives them back";
    EXPECT_TRUE(Hud().m_pEffectIcons->IsOpen());
}

TEST_F(DockTest, TheCharacterSheetTogglesForThePlayersCreature)
{
    Hud().ToggleCharacterSheet();
    ASSERT_NE(Hud().m_pCharacterSheet, nullptr);
    EXPECT_EQ(Hud().m_pCharacterSheet->GetCreature(), kPlayer);
    EXPECT_EQ(SlotOf(Hud(), Hud().m_pCharacterSheet.get()), 0u);
    Hud().m_nLevelUpAvailable = 4;
    // Showing the sheet again refreshes the one already open: the level-up value set just before
    // now appears on it.
    Hud().ShowCharacterSheet(kPlayer);
    EXPECT_EQ(Hud().m_pCharacterSheet->m_nLevelUpValue, 4);
    Hud().ShowCharacterSheet(0x202);
    EXPECT_EQ(Hud().m_pCharacterSheet->GetCreature(), 0x202u);
    EXPECT_EQ(Hud().m_pCharacterSheet->m_nLevelUpValue, 0) << "another creature's sheet shows no level-up";
    // The sheet is open but shows creature 0x202, so the toggle switches it to the player. Only
    // the next toggle, with the player's own sheet showing, closes and deletes it.
    Hud().ToggleCharacterSheet();
    ASSERT_NE(Hud().m_pCharacterSheet, nullptr) << "the portrait shows the player's own sheet";
    EXPECT_EQ(Hud().m_pCharacterSheet->GetCreature(), kPlayer);
    Hud().ToggleCharacterSheet();
    EXPECT_EQ(Hud().m_pCharacterSheet, nullptr);
    EXPECT_EQ(Hud().GetDockedCount(), 0);
}

}  // namespace
}  // namespace hud_test
