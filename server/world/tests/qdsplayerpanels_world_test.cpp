/*
 * Checks that a player's store, inventory, container and character sheet panels follow what
 * happens to the objects behind them. The cases bring the panel states of one player into a known
 * condition, trigger a change such as destroying a store or removing an associate, and compare the
 * panel fields and the messages sent to the client. Reading messages empties their log, while
 * reading script events leaves them in the queue, so the two kinds of expectation build up
 * differently within a case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "serverapp/qdsplayerpanels.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsplayerpanels_world.h"
#include "worldfixture.h"

namespace qdv::test {
namespace {

// The panel messages sent since the last call, one line each: the store opens on its first tab
// (7.4) and closes (7.6), the inventory panel closes (13.1 with its flag off), the character sheet
// of a creature closes (21.2, whether it is the watched one).
std::vector<std::string> TakePanelLines(MessageLog& r_log, uint32_t a_oidWatched)
{
    // Messages of other forms give no line, so a case can compare the whole vector despite
    // unrelated traffic.
    std::vector<std::string> l_lines;
    for (const SentMessage& r_sent : r_log.Take()) {
        // The conditions below test major and minor before they read, so a value is taken from the
        // body only when the message has the right form.
        BodyReader l_body(r_sent);
        if (r_sent.m_nMajor == QD_MAJOR_STORE && r_sent.m_nMinor == 4) {
            l_lines.push_back("open " + std::to_string(l_body.Byte()));
        } else if (r_sent.m_nMajor == QD_MAJOR_STORE && r_sent.m_nMinor == 6) {
            l_lines.push_back("close");
        } else if (r_sent.m_nMajor == QD_MAJOR_GUI_INVENTORY && r_sent.m_nMinor == 1 && !l_body.Bool()) {
            // Reached only when the flag read in the condition was off; a message that opens the
            // inventory yields no line.
            l_lines.push_back("inventory close");
        } else if (r_sent.m_nMajor == QD_MAJOR_GUI_CHARACTER_SHEET && r_sent.m_nMinor == 2) {
            // The comparison becomes 1 or 0 in the text, so closing the sheet of some other
            // creature shows up as "sheet closed 0".
            l_lines.push_back("sheet closed " + std::to_string(l_body.ObjectId() == a_oidWatched));
        }
    }
    return l_lines;
}

// Holds one player character, the hero, controlled by player 1. Further creatures, stores and
// chests belong to the case that makes them and must be destroyed there.
class PlayerPanelsWorldTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        m_pHero = NewCreature();
        m_pHero->m_pStats->m_bIsPC = 1;
        m_pPlayer = AddPlayer(1, m_pHero);
    }
    void TearDown() override
    {
        // Queued events go first, then the hero, and only then the world that the base fixture
        // takes down.
        m_pMaster->ClearEventQueue();
        delete m_pHero;
        WorldTest::TearDown();
    }

    CQDSCreature* m_pHero = nullptr;
    CQDSPlayer* m_pPlayer = nullptr;
};

TEST_F(PlayerPanelsWorldTest, AStoreOpensOnItsFirstStockedTabAndClosesForItsCustomersWhenDestroyed)
{
    auto* l_pStore = new CQDSStore(QD_OBJECT_INVALID);
    CQDSItem* l_pPotion = NewItem(kPotion);
    // Only page 3 holds anything, so the store has to pass over the empty pages 0 to 2 and open on
    // tab 3.
    ASSERT_EQ(l_pStore->m_aPages[3]->AddItem(l_pPotion, 255, 255, 0), 1);
    // Drops whatever the preparation queued, so the list of script events can be compared whole.
    m_pMaster->ClearEventQueue();
    CQDSStorePanelState& r_panel = *m_pPlayer->m_pStoreState;

    r_panel.OpenStore(m_pPlayer, l_pStore->m_idSelf, -7, 9);
    EXPECT_EQ(r_panel.m_nTab, 3);
    EXPECT_EQ(l_pStore->IsCustomer(m_pHero->m_idSelf), 1);
    EXPECT_EQ(QueuedScriptEvents(), (std::vector<uint32_t>{22}));
    EXPECT_EQ(TakePanelLines(m_messages, QD_OBJECT_INVALID), (std::vector<std::string>{"open 3"}));

    // The panel state belongs to the player, so r_panel can still be read after the store is gone.
    // Destroying the store alone has to close the panel, tell the client and queue the closing
    // event.
    delete l_pStore;
    EXPECT_EQ(r_panel.m_nStoreId, QD_OBJECT_INVALID);
    EXPECT_EQ(TakePanelLines(m_messages, QD_OBJECT_INVALID), (std::vector<std::string>{"close"}));
    // The queue was not emptied in between, so 22 from the opening still stands before 23 from the
    // closing.
    EXPECT_EQ(QueuedScriptEvents(), (std::vector<uint32_t>{22, 23}));
}

TEST_F(PlayerPanelsWorldTest, DeathAndTakingTheFamiliarCloseTheStoreAtOnce)
{
    auto* l_pStore = new CQDSStore(QD_OBJECT_INVALID);
    CQDSStorePanelState& r_store = *m_pPlayer->m_pStoreState;
    CQDSInventoryPanelState& r_own = *m_pPlayer->m_pInventoryState;
    // A dead player's interactions are reset; taking the familiar, as any effect that ends the
    // creature's distant interactions, closes what is too far.
    const std::vector<std::function<void()>> l_cleanUps = {
        [&] {
            m_pPlayer->m_pStoreState->CloseStore(m_pPlayer, true);
            m_pPlayer->m_pInventoryState->SetOpen(0);
        },
        [&] { m_pHero->CloseDistantInteractions(0); },
    };
    for (size_t i = 0; i < l_cleanUps.size(); ++i) {
        SCOPED_TRACE(i);
        // Both clean-ups start alike: log emptied, store and inventory opened again.
        m_messages.Take();
        r_store.OpenStore(m_pPlayer, l_pStore->m_idSelf, 0, 0);
        r_own.SetOpen(1);
        l_cleanUps[i]();
        EXPECT_EQ(r_store.m_nStoreId, QD_OBJECT_INVALID);
        // Closing works on both sides: the panel forgets the store, and the store drops the hero
        // from its customers.
        EXPECT_EQ(l_pStore->IsCustomer(m_pHero->m_idSelf), 0);
        const std::vector<std::string> l_lines = TakePanelLines(m_messages, QD_OBJECT_INVALID);
        ASSERT_FALSE(l_lines.empty());
        // Only the last line is compared, because opening the store may have put its own line in
        // front.
        EXPECT_EQ(l_lines.back(), "close");
        EXPECT_EQ(r_own.m_bIsOpen, i == 0 ? 0 : 1) << "only the familiar closes the inventory";
    }
    delete l_pStore;
}

TEST_F(PlayerPanelsWorldTest, AnAssociateThatLeavesDropsOutOfItsMastersSheetAndInventoryView)
{
    CQDSCreature* l_pHenchman = NewCreature();
    m_pHero->AddAssociate(l_pHenchman->m_idSelf, CQDSCreature::ASSOCIATE_HENCHMAN);
    CQDSInventoryPanelState& r_other = *m_pPlayer->m_pOtherInventoryState;
    r_other.SetOpen(1);
    r_other.SetOwner(l_pHenchman->m_idSelf);
    CQDSCharacterSheetState& r_sheet = *m_pPlayer->m_pCharacterSheetState;
    r_sheet.SetCreature(l_pHenchman->m_idSelf);
    // Drops any messages from opening the panels, leaving only what RemoveAssociate causes.
    m_messages.Take();
    m_pHero->RemoveAssociate(l_pHenchman->m_idSelf);
    // The order counts too: the inventory closes before the sheet. The 1 shows that the sheet
    // message still names the henchman, although the panel state has forgotten the id afterwards.
    EXPECT_EQ(TakePanelLines(m_messages, l_pHenchman->m_idSelf),
              (std::vector<std::string>{"inventory close", "sheet closed 1"}));
    EXPECT_EQ(r_other.m_bIsOpen, 0);
    EXPECT_EQ(r_sheet.m_nSheetCreatureId, QD_OBJECT_INVALID);
    delete l_pHenchman;
}

TEST_F(PlayerPanelsWorldTest, TheSheetComparesTheCreaturesOwnValues)
{
    CQDSCreature* l_pOther = NewCreature();
    l_pOther->m_pStats->m_bIsPC = 0;
    l_pOther->m_pStats->m_lstFeats.Add(uint16_t{7});
    l_pOther->m_bPolymorphed = 1;
    // While m_bPolymorphed is set, the sheet must take its strength from this field, so the 18 is
    // put here and not in the current abilities.
    l_pOther->m_nPrePolySTR = 18;
    CQDSPlayerSheetSnapshot l_values;
    ASSERT_TRUE(ReadPlayerSheetValues(l_pOther, l_values));
    EXPECT_EQ(l_values.m_oidCreature, l_pOther->m_idSelf);
    EXPECT_EQ(l_values.m_aBaseAbilities[0], 18) << "strength from before the polymorph";
    EXPECT_EQ(l_values.m_lstFeats, (std::vector<uint16_t>{7}));
    EXPECT_EQ(l_values.m_lstSkillRanks.size(), size_t{g_pRules->m_nNumSkills});

    CQDSCharacterSheetState& r_sheet = *m_pPlayer->m_pCharacterSheetState;
    r_sheet.SetCreature(l_pOther->m_idSelf);
    r_sheet.m_nSheetPage = 0;
    // Nothing has been written for this creature yet, so its values differ from the snapshot the
    // panel holds.
    EXPECT_NE(r_sheet.GetChanges(m_pPlayer), 0u);
    *r_sheet.m_pSheetSnapshot = l_values;  // as the writer leaves it
    EXPECT_EQ(r_sheet.GetChanges(m_pPlayer), 0u);
    // Only the experience moves, so exactly the one bit 0x10 is expected.
    l_pOther->m_pStats->m_nExperience += 50;
    EXPECT_EQ(r_sheet.GetChanges(m_pPlayer), 0x10u);
    delete l_pOther;
}

TEST_F(PlayerPanelsWorldTest, ViewingAnotherInventoryMarksTheCreatureAndPagesFollowTheOwnInventory)
{
    CQDSCreature* l_pOther = NewCreature();
    CQDSInventoryPanelState& r_other = *m_pPlayer->m_pOtherInventoryState;
    r_other.SetOwner(l_pOther->m_idSelf);
    // The mark sits on the viewed creature, not on the player, so ending the view has to clear it
    // on the former owner.
    EXPECT_EQ(l_pOther->m_bInventoryViewed, 1);
    r_other.SetOwner(QD_OBJECT_INVALID);
    EXPECT_EQ(l_pOther->m_bInventoryViewed, 0);

    // A creature's inventory holds six pages.
    CQDSInventoryPanelState& r_own = *m_pPlayer->m_pInventoryState;
    // Pages count from 0, so 5 is the last of the six and 6 is one too many; asking for it must
    // leave the panel on 5.
    r_own.SetPage(m_pPlayer, 5);
    EXPECT_EQ(r_own.m_nInventoryPage, 5);
    r_own.SetPage(m_pPlayer, 6);
    EXPECT_EQ(r_own.m_nInventoryPage, 5);
    delete l_pOther;
}

TEST_F(PlayerPanelsWorldTest, AContainerThatOpenedTheInventoryClosesItAgain)
{
    // The passes differ in whether the inventory was open before the chest. m_bOpenedPanel
    // remembers this: 1 if the container opened the panel and must close it again, 0 if the panel
    // is to stay.
    for (bool l_bPanelOpen : {false, true}) {
        SCOPED_TRACE(l_bPanelOpen ? "inventory already open" : "inventory closed");
        CQDSPlaceable l_chest(QD_OBJECT_INVALID);
        l_chest.m_bHasInventory = 1;
        l_chest.m_pItemRepository = std::make_unique<CQDSItemRepository>(l_chest.m_idSelf, 10, 6, 20, 0);
        CQDSInventoryPanelState& r_own = *m_pPlayer->m_pInventoryState;
        r_own.SetOpen(l_bPanelOpen ? 1 : 0);
        l_chest.OpenInventory(m_pHero->m_idSelf);
        EXPECT_EQ(r_own.m_bIsOpen, 1);
        EXPECT_EQ(r_own.m_pContainerPanel->m_nContainerId, l_chest.m_idSelf);
        EXPECT_EQ(r_own.m_pContainerPanel->m_bOpenedPanel, l_bPanelOpen ? 0 : 1);
        // The panel starts on page 0, so stepping back wraps round to the last of three pages, 2.
        r_own.m_pContainerPanel->PreviousPage(m_pPlayer);
        EXPECT_EQ(r_own.m_pContainerPanel->m_nContainerPage, 2) << "three pages of the chest";
        m_messages.Take();
        l_chest.CloseInventory(m_pHero->m_idSelf, 1);
        EXPECT_EQ(r_own.m_pContainerPanel->m_nContainerId, QD_OBJECT_INVALID);
        EXPECT_EQ(r_own.m_bIsOpen, l_bPanelOpen ? 1 : 0);
        EXPECT_EQ(TakePanelLines(m_messages, QD_OBJECT_INVALID),
                  l_bPanelOpen ? std::vector<std::string>{} : std::vector<std::string>{"inventory close"});
        // Cleared while the chest still exists, since it is destroyed at the end of the pass.
        m_pMaster->ClearEventQueue();
    }
    // A move of the player's creature closes an open chest at once.
    CQDSPlaceable l_chest(QD_OBJECT_INVALID);
    l_chest.m_bHasInventory = 1;
    CQDSInventoryPanelState& r_own = *m_pPlayer->m_pInventoryState;
    r_own.SetOpen(0);
    l_chest.OpenInventory(m_pHero->m_idSelf);
    // The chest opened the inventory here, so ending its use closes both, and the chest's own open
    // count must return to 0.
    m_pHero->CloseDistantInteractions(1);
    EXPECT_EQ(r_own.m_pContainerPanel->m_nContainerId, QD_OBJECT_INVALID);
    EXPECT_EQ(r_own.m_bIsOpen, 0);
    EXPECT_EQ(l_chest.m_nOpenCount, 0);
}

}  // namespace
}  // namespace qdv::test
