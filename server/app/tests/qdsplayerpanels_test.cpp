// The panels of a player's client: the open store, the character sheet, the inventories and the
// containers opened from them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "playerworld.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "servermessages/qdslastsent.h"
#include "serverobject/qdscriptevent.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"

namespace qdv::test {
namespace {

// A repository's shape as the page counts read it.
struct Shape {
    // Width times height over the page size is the page count: {6, 10, 20} gives 60 / 20 = 3
    // pages. SetShape narrows width and height to a byte, so a value above 255 in a case would not
    // reach the repository as written.
    uint32_t m_nWidth;
    uint32_t m_nHeight;
    uint32_t m_nPageSize;
};

// Player 1 controls the hero, and the ogre is the creature that player does not control. For the
// sheet tests m_sheet plays the creature's current values: Sheet() copies it into the panel as
// already sent, the test changes it, Changes() compares the two and SyncedSheet() puts it back.
class PlayerPanelsTest : public PlayerWorldTest {
protected:
    void SetUp() override
    {
        // Must run first: Join() below goes through m_pServer, which this class does not set
        // itself.
        PlayerWorldTest::SetUp();
        CQDSArea* l_pHall = MakeArea();
        m_pHero = MakeCreature(l_pHall, 3.0f, 5.0f);
        m_pMonster = MakeCreature(l_pHall, 8.0f, 5.0f, "Ogre");
        // Not a player character, which is what the hit point bit for a game master depends on; a
        // test that needs the other case sets the flag itself.
        m_pMonster->m_pStats->m_bIsPC = 0;
        m_pStoreA = new CQDSStore();
        m_pStoreB = new CQDSStore();
        m_pChest = new CQDSPlaceable();
        m_pPouch = new CQDSItem(QD_OBJECT_INVALID);  // an item container: no pages here
        // Join() reads the hero's id, so the hero has to exist by now.
        m_pPlayer = Join(new CQDSPlayer(1));
        SyncedSheet();
    }
    // Ties the player to the hero before adding it to the server's list. A second player passed in
    // gets the same hero, so a game master and an ordinary player can be compared on the same
    // "own" creature. Returns its argument so that it can wrap a new expression.
    CQDSPlayer* Join(CQDSPlayer* a_pPlayer)
    {
        a_pPlayer->m_nGameObjectId = m_pHero->m_idSelf;
        m_pServer->AddPlayerToList(a_pPlayer);
        return a_pPlayer;
    }
    uint32_t Hero() const { return m_pHero->m_idSelf; }
    uint32_t Monster() const { return m_pMonster->m_idSelf; }
    // The object's repository takes exactly that shape (none for a null shape).
    static void SetShape(std::unique_ptr<CQDSItemRepository>& r_pRepository, uint32_t a_oidOwner, const Shape* a_pShape)
    {
        // Leaves the owner with no repository at all, which is a different case from a repository
        // with a page size of 0.
        if (a_pShape == nullptr) {
            r_pRepository.reset();
            return;
        }
        // The constructor gets minimal dimensions and the fields are then written directly, so the
        // repository carries exactly the numbers of the case, a page size of 0 included. It serves
        // page counting; no test puts items into it.
        r_pRepository = std::make_unique<CQDSItemRepository>(a_oidOwner, 1, 1, 1, 0);
        r_pRepository->m_nWidth = static_cast<uint8_t>(a_pShape->m_nWidth);
        r_pRepository->m_nHeight = static_cast<uint8_t>(a_pShape->m_nHeight);
        r_pRepository->m_nPageSize = a_pShape->m_nPageSize;
    }
    // The store script events queued on the AI master: "type caller object".
    std::vector<std::string> ScriptEvents()
    {
        // Walks the queue without removing anything, so the result grows through a test: clearing
        // the kept messages does not clear it, and expected lists have to include the events of
        // earlier steps.
        std::vector<std::string> l_out;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pServer->m_pAIMaster->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            const CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            // The event id is checked before the cast below, because the data is read as a script
            // event on the strength of that id alone.
            if (l_pEvent->m_nEventId != QD_AI_EVENT_SCRIPT_EVENT) {
                continue;
            }
            // Only the stores' opening (22) and closing (23) events.
            const uint32_t l_nType = static_cast<const CQDScriptEvent*>(l_pEvent->m_pEventData)->m_nType;
            if (l_nType == 22 || l_nType == 23) {
                l_out.push_back(Event(l_nType, l_pEvent->m_oidCaller, l_pEvent->m_oidObject));
            }
        }
        return l_out;
    }
    // Expected and queued events are both written through this function, so they compare as plain
    // strings: type 22, caller 5 and object 9 give "22 5 9".
    static std::string Event(uint32_t a_nType, uint32_t a_oidCaller, uint32_t a_oidObject)
    {
        return std::to_string(a_nType) + " " + std::to_string(a_oidCaller) + " " + std::to_string(a_oidObject);
    }
    // The store messages kept since the last clear: "open <first tab>" or "close".
    std::vector<std::string> StoreMessages()
    {
        std::vector<std::string> l_out;
        for (const SentMessage& r_message : Sent().Of(QD_MAJOR_STORE)) {
            // A store message to any other receiver fails the test here, so callers need to
            // compare only the contents.
            EXPECT_EQ(r_message.player, 1);
            // Minor 4 opens a store and carries the tab as the first byte of its body; minor 6
            // closes it. Other minors are passed over, so a test that needs silence checks the
            // whole list of sent messages instead.
            if (r_message.minor == 4) {
                l_out.push_back("open " + std::to_string(BodyReader(r_message)->ReadByte()));
            } else if (r_message.minor == 6) {
                l_out.push_back("close");
            }
        }
        return l_out;
    }
    // "customer markup markdown" of each of the store's customers.
    static std::vector<std::string> Customers(const CQDSStore* a_pStore)
    {
        std::vector<std::string> l_out;
        for (int32_t i = 0; i < a_pStore->m_lstCustomers.num; ++i) {
            const CQDSStoreCustomer& r_customer = a_pStore->m_lstCustomers[i];
            l_out.push_back(std::to_string(r_customer.m_oidCustomer) + " " + std::to_string(r_customer.m_nMarkUp) +
                            " " + std::to_string(r_customer.m_nMarkDown));
        }
        return l_out;
    }

    // Sheet values every field of which a test may change: the viewed creature's values now.
    void SyncedSheet()
    {
        CQDSPlayerSheetSnapshot& r_sheet = m_sheet;
        // Starts from a default snapshot so that fields not assigned below are restored too, such
        // as the third class entry that one case changes.
        r_sheet = CQDSPlayerSheetSnapshot();
        // The values agree with each other: base 10 and a bonus of 2 make the effective 12.
        for (int i = 0; i < CQDSPlayerSheetSnapshot::kAbilities; ++i) {
            r_sheet.m_aAbilities[i] = 12;
            r_sheet.m_aBaseAbilities[i] = 10;
            r_sheet.m_aAbilityBonuses[i] = 2;
        }
        r_sheet.m_nArmourDexReduction = 0;
        r_sheet.m_nFortitude = r_sheet.m_nWill = r_sheet.m_nReflex = 3;
        // Two entries are in use, so a change to entry 1 has to be reported while one to entry 2
        // must not be.
        r_sheet.m_nClassCount = 2;
        r_sheet.m_aClasses[0] = 4;
        r_sheet.m_aClasses[1] = 9;
        r_sheet.m_nCurrentHitPoints = r_sheet.m_nMaxHitPoints = 20;
        r_sheet.m_nExperience = 1000;
        r_sheet.m_nUnarmedProgression = 0;
        r_sheet.m_nBaseAttackBonus = 2;
        r_sheet.m_nBaseFortitude = r_sheet.m_nBaseWill = r_sheet.m_nBaseReflex = 1;
        r_sheet.m_nArmorClass = 14;
        // Both flags are set because this snapshot stands for a sheet that has already gone out; a
        // panel holding it must report no change.
        r_sheet.m_bCombatInformationSent = true;
        r_sheet.m_bEffectIconsSent = true;
        r_sheet.m_lstEffectIcons = {{7, 0}};
        r_sheet.m_lstFeats = {1, 2, 3};
        r_sheet.m_lstBonusFeats = {40};
        // More than 32 skills, so that a change at index 33 lands beyond the first 32.
        r_sheet.m_lstSkillRanks.assign(40, 4);
    }
    // The sheet panel on the creature and page, with the values as sent.
    CQDSCharacterSheetState& Sheet(uint32_t a_nCreature, int8_t a_nPage, bool a_bSent)
    {
        // There is one such panel per player, so the reference from an earlier call shows the
        // newer creature and page after the next call.
        CQDSCharacterSheetState& r_panel = *m_pPlayer->m_pCharacterSheetState;
        // The creature comes first. A test moves from a synced hero to the monster without a_bSent
        // and expects a fresh sheet, which rests on this call; the snapshot is therefore filled
        // after it.
        r_panel.SetCreature(a_nCreature);
        r_panel.m_nSheetPage = a_nPage;
        if (a_bSent) {
            *r_panel.m_pSheetSnapshot = m_sheet;
            // m_sheet carries no particular creature, so the id is written after the copy, which
            // would otherwise overwrite it.
            r_panel.m_pSheetSnapshot->m_oidCreature = a_nCreature;
        }
        return r_panel;
    }
    // The panel's changes for the sheet values of the test as the creature's values now.
    uint32_t Changes(CQDSCharacterSheetState& r_panel)
    {
        CQDSPlayerSheetSnapshot l_now = m_sheet;
        // Gives the current values the id the panel shows, so that the id itself is no difference
        // and the result comes from the values under test.
        l_now.m_oidCreature = r_panel.m_nSheetCreatureId;
        // Hands the values over directly instead of reading them from the creature as GetChanges()
        // does. The viewer is whoever m_pPlayer points to, which a test may swap.
        return r_panel.CompareWithSent(m_pPlayer, l_now);
    }
    // What the player's own inventory panel remembers as sent. The first argument of Append() and
    // GetCount() picks the list: 0 is emptied with the container, 1 with the inventory page and 3
    // with the store.
    CQDSLastSentInventory& OwnSent() { return *m_pPlayer->m_pInventoryState->m_pLastSentInventory; }

    CQDSCreature* m_pHero = nullptr;
    CQDSCreature* m_pMonster = nullptr;
    CQDSStore* m_pStoreA = nullptr;
    CQDSStore* m_pStoreB = nullptr;
    CQDSPlaceable* m_pChest = nullptr;
    CQDSItem* m_pPouch = nullptr;
    CQDSPlayer* m_pPlayer = nullptr;
    CQDSPlayerSheetSnapshot m_sheet;
};

// ---- Store ----

TEST_F(PlayerPanelsTest, ASecondStoreClosesTheFirstBeforeItOpensAndTheSameStoreDoesNothing)
{
    CQDSStorePanelState& r_store = *m_pPlayer->m_pStoreState;
    const uint32_t l_oidA = m_pStoreA->m_idSelf;
    const uint32_t l_oidB = m_pStoreB->m_idSelf;
    EXPECT_EQ(r_store.m_nTab, 5);
    // Store A's first stocked tab is its fourth.
    auto* l_pStock = new CQDSItem(QD_OBJECT_INVALID);
    l_pStock->m_nBaseItem = 4;
    constexpr uint8_t kAny = CQDSItemRepository::kAnyCell;
    // Index 3 is the fourth tab, hence "open 3" below. The add is asserted because an unstocked
    // store would open on tab 0 and make the later checks meaningless.
    ASSERT_EQ(m_pStoreA->m_aPages[3]->AddItem(l_pStock, kAny, kAny, 0), 1);
    Sent().sent.clear();
    r_store.OpenStore(m_pPlayer, l_oidA, -20, 15);
    EXPECT_EQ(Customers(m_pStoreA), (std::vector<std::string>{std::to_string(Hero()) + " -20 15"}));
    EXPECT_EQ(StoreMessages(), (std::vector<std::string>{"open 3"}));
    EXPECT_EQ(ScriptEvents(), (std::vector<std::string>{Event(22, Hero(), l_oidA)}));
    EXPECT_EQ(r_store.m_nTab, 3);
    EXPECT_EQ(r_store.m_vOpenPosition[0], 3.0f);

    Sent().sent.clear();
    // Moves the hero away first: if opening the same store again were carried out, the remembered
    // position would become 9 instead of staying 3.
    m_pHero->m_vPosition[0] = 9.0f;
    r_store.OpenStore(m_pPlayer, l_oidA, 0, 0);
    EXPECT_TRUE(Sent().sent.empty());
    EXPECT_EQ(ScriptEvents().size(), 1u);
    EXPECT_EQ(Customers(m_pStoreA).size(), 1u);
    EXPECT_EQ(r_store.m_vOpenPosition[0], 3.0f);

    // Seeds the store list, category, page count and tab page with values other than their reset
    // ones, so that the checks after the switch show each being reset.
    OwnSent().Append(3, 0x900, 0, 0, 1, 0);
    OwnSent().m_nStoreCategory = 3;
    OwnSent().m_nStorePageCount = 4;
    r_store.m_nTabPage = 2;
    r_store.OpenStore(m_pPlayer, l_oidB, 0, 0);
    EXPECT_TRUE(Customers(m_pStoreA).empty());
    EXPECT_EQ(Customers(m_pStoreB), (std::vector<std::string>{std::to_string(Hero()) + " 0 0"}));
    // The order matters: the client hears of the close before the new open. Store B has no stock,
    // so it opens on tab 0.
    EXPECT_EQ(StoreMessages(), (std::vector<std::string>{"close", "open 0"}));
    EXPECT_EQ(ScriptEvents(), (std::vector<std::string>{Event(22, Hero(), l_oidA), Event(23, Hero(), l_oidA),
                                                         Event(22, Hero(), l_oidB)}));
    EXPECT_EQ(r_store.m_nTab, 0);
    EXPECT_EQ(r_store.m_nTabPage, 0);
    EXPECT_EQ(OwnSent().GetCount(3), 0);
    EXPECT_EQ(OwnSent().m_nStoreCategory, 255);
    EXPECT_EQ(OwnSent().m_nStorePageCount, 1);

    // An id that names no store closes the open one and is kept, with nothing sent for it.
    Sent().sent.clear();
    r_store.OpenStore(m_pPlayer, 0x7777, 0, 0);
    EXPECT_TRUE(Customers(m_pStoreB).empty());
    EXPECT_EQ(StoreMessages(), (std::vector<std::string>{"close"}));
    EXPECT_EQ(ScriptEvents().back(), Event(23, Hero(), l_oidB));
    EXPECT_EQ(ScriptEvents().size(), 4u);
    EXPECT_EQ(r_store.m_nStoreId, 0x7777u);
}

TEST_F(PlayerPanelsTest, ClosingForgetsTheLastSentStoreItemsEvenWithoutAStore)
{
    CQDSStorePanelState& r_store = *m_pPlayer->m_pStoreState;
    const uint32_t l_oidA = m_pStoreA->m_idSelf;
    r_store.OpenStore(m_pPlayer, l_oidA, 0, 0);
    Sent().sent.clear();
    // With false no close message goes out, but the customer entry is still removed and the
    // closing event still queued.
    r_store.CloseStore(m_pPlayer, false);  // the client closed it itself
    EXPECT_TRUE(StoreMessages().empty());
    EXPECT_TRUE(Customers(m_pStoreA).empty());
    EXPECT_EQ(ScriptEvents().back(), Event(23, Hero(), l_oidA));
    EXPECT_EQ(r_store.m_nStoreId, QD_OBJECT_INVALID);

    // The queue keeps its events, so the count is taken now and compared after a close that must
    // add none.
    const size_t l_nEvents = ScriptEvents().size();
    OwnSent().Append(3, 0x900, 0, 0, 1, 0);
    OwnSent().m_nStoreCategory = 1;
    r_store.CloseStore(m_pPlayer, true);
    EXPECT_TRUE(Sent().sent.empty());
    EXPECT_EQ(ScriptEvents().size(), l_nEvents);
    EXPECT_EQ(OwnSent().GetCount(3), 0);
    EXPECT_EQ(OwnSent().m_nStoreCategory, 255);
}

// ---- Character sheet ----

TEST_F(PlayerPanelsTest, AFreshSheetSendsEverythingItsViewerMaySeeAndAnUpToDateOneNothing)
{
    // The bits a fresh main page sends whichever creature is shown. Left out are 0x80 (skills
    // page), 0x200 (feats of another creature), 0x400 (armour class of another creature), 0x800
    // (hit points for a game master) and 0x1000 (classes), which is added separately because other
    // pages send it too.
    constexpr uint32_t kMainBits = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x100 | 0x2000 | 0x4000 | 0x8000;
    EXPECT_EQ(Changes(Sheet(Hero(), 0, false)), kMainBits | 0x1000);
    EXPECT_EQ(Changes(Sheet(Hero(), 0, true)), 0u);
    // Another creature's sheet shows its armour class too; its hit points only to a game master.
    EXPECT_EQ(Changes(Sheet(Monster(), 0, false)), kMainBits | 0x400 | 0x1000);
    EXPECT_EQ(Changes(Sheet(Hero(), 2, false)), 0x1000u) << "never 0x200 on one's own sheet";
    EXPECT_EQ(Changes(Sheet(Monster(), 2, false)), 0x200u | 0x1000u);
    EXPECT_EQ(Changes(Sheet(Monster(), 2, true)), 0u);
    EXPECT_EQ(Changes(Sheet(Hero(), 5, false)), 0x1000u) << "an unknown page: classes only";
    EXPECT_EQ(Changes(Sheet(0x7654, 0, false)), 0u) << "no such creature";
    EXPECT_EQ(Changes(Sheet(Monster(), -1, false)), 0u) << "no sheet shown";
}

// The values compared are the creature's own, as its statistics fill the sheet.
TEST_F(PlayerPanelsTest, TheSheetComparesTheCreaturesOwnValues)
{
    // Sets a class on the creature itself, since GetChanges() reads the creature and m_sheet plays
    // no part here.
    m_pHero->m_pStats->m_nNumClasses = 1;
    m_pHero->m_pStats->m_aClasses[0].m_nClass = 4;
    m_pHero->m_pStats->m_aClasses[0].m_nLevel = 2;
    CQDSCharacterSheetState& r_panel = Sheet(Hero(), 0, false);
    const uint32_t l_nFresh = r_panel.GetChanges(m_pPlayer);
    EXPECT_NE(l_nFresh & 0x1, 0u) << "abilities";
    EXPECT_NE(l_nFresh & 0x1000, 0u) << "classes";
    EXPECT_EQ(l_nFresh & 0x400, 0u) << "no armour class on one's own sheet";
    EXPECT_EQ(Sheet(0x7654, 0, false).GetChanges(m_pPlayer), 0u) << "no such creature";
    EXPECT_EQ(Sheet(Hero(), -1, false).GetChanges(m_pPlayer), 0u) << "no sheet shown";
}

TEST_F(PlayerPanelsTest, EachChangedValueSetsItsBit)
{
    using Change = std::function<void(CQDSPlayerSheetSnapshot&)>;
    // One change made to m_sheet after the panel was synced, with the exact mask it must give on
    // that page. A mask of 0 means the change must go unreported there.
    struct Case {
        const char* m_pName;
        int8_t m_nPage;
        Change m_change;
        uint32_t m_nMask;
    };
    const Case l_aCases[] = {
        {"effective ability", 0, [](auto& r) { r.m_aAbilities[5] = 13; }, 0x1},
        {"base ability", 0, [](auto& r) { r.m_aBaseAbilities[0] = 11; }, 0x1},
        {"armour's dexterity cap", 0, [](auto& r) { r.m_nArmourDexReduction = -1; }, 0x1},
        {"ability effect bonus", 0, [](auto& r) { r.m_aAbilityBonuses[2] = 0; }, 0x1},
        {"fortitude", 0, [](auto& r) { r.m_nFortitude = 4; }, 0x2},
        {"will", 0, [](auto& r) { r.m_nWill = 4; }, 0x4},
        {"reflex", 0, [](auto& r) { r.m_nReflex = 4; }, 0x8},
        {"experience", 0, [](auto& r) { r.m_nExperience = 1001; }, 0x10},
        {"base attack bonus", 0, [](auto& r) { r.m_nBaseAttackBonus = 3; }, 0x20},
        {"unarmed progression", 0, [](auto& r) { r.m_nUnarmedProgression = 1; }, 0x20},
        {"effect icon value", 0, [](auto& r) { r.m_lstEffectIcons[0].m_nValue = 1; }, 0x100},
        {"effect icon added", 0, [](auto& r) { r.m_lstEffectIcons.push_back({8, 0}); }, 0x100},
        {"base fortitude", 0, [](auto& r) { r.m_nBaseFortitude = 2; }, 0x2000},
        {"base will", 0, [](auto& r) { r.m_nBaseWill = 2; }, 0x4000},
        {"base reflex", 0, [](auto& r) { r.m_nBaseReflex = 2; }, 0x8000},
        {"armour class of one's own creature", 0, [](auto& r) { r.m_nArmorClass = 15; }, 0},
        {"hit points of one's own creature", 0, [](auto& r) { r.m_nCurrentHitPoints = 5; }, 0},
        {"second class entry", 0, [](auto& r) { r.m_aClasses[1] = 10; }, 0x1000},
        {"class of an unused entry", 0, [](auto& r) { r.m_aClasses[2] = 10; }, 0},
        {"skill 33", 1, [](auto& r) { r.m_lstSkillRanks[33] = 5; }, 0x80},
        {"a class on the skills page", 1, [](auto& r) { r.m_aClasses[0] = 1; }, 0x1000},
        {"feats on one's own sheet", 2, [](auto& r) { r.m_lstFeats = {1, 2, 5}; }, 0},
        {"ability on the skills page", 1, [](auto& r) { r.m_aAbilities[0] = 1; }, 0},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        // The sequence is fixed: Sheet() copies the untouched values as sent, then the change is
        // made, then the two are compared. Changing m_sheet first would put the change on both
        // sides and give 0.
        CQDSCharacterSheetState& r_panel = Sheet(Hero(), l_case.m_nPage, true);
        l_case.m_change(m_sheet);
        EXPECT_EQ(Changes(r_panel), l_case.m_nMask);
        // Undoes the change so that the next case starts from equal values; without it the masks
        // would add up.
        SyncedSheet();
    }
    // Skill 33 is bit 1 of the changed-skills mask.
    CQDSCharacterSheetState& r_panel = Sheet(Hero(), 1, true);
    m_sheet.m_lstSkillRanks[33] = 5;
    Changes(r_panel);
    // The comparison also records which skills changed, in the panel's own snapshot. 33 leaves 1
    // after division by 32, and 1 << 1 is 0x2.
    EXPECT_EQ(r_panel.m_pSheetSnapshot->m_nChangedSkills, 0x2u);
}

TEST_F(PlayerPanelsTest, ForeignFeatsAndHitPointsDependOnWhoIsLooking)
{
    CQDSPlayer* l_pOrdinary = m_pPlayer;
    CQDSPlayer* l_pGameMaster = Join(new CQDSDungeonMaster(2));
    struct Case {
        const char* m_pName;
        bool m_bGameMaster;
        bool m_bMonster;
        bool m_bPlayerCharacter;
        uint32_t m_nMask;
    };
    const Case l_aCases[] = {
        {"game master, non-player creature", true, true, false, 0x800},
        {"game master, player character", true, true, true, 0},
        {"game master, own creature", true, false, false, 0},
        {"ordinary player, non-player creature", false, true, false, 0},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        // Swapping m_pPlayer makes Sheet() and Changes() use that viewer and its own panel. The
        // last row leaves the ordinary player in place, and the feat check after the loop relies
        // on that.
        m_pPlayer = l_case.m_bGameMaster ? l_pGameMaster : l_pOrdinary;
        // Both creatures take the flag, so the row holds whichever of them is shown.
        m_pMonster->m_pStats->m_bIsPC = l_case.m_bPlayerCharacter ? 1 : 0;
        m_pHero->m_pStats->m_bIsPC = l_case.m_bPlayerCharacter ? 1 : 0;
        // Two passes, so that each hit point value is tried alone: with +1 the maximum goes from
        // 20 to 21, with 0 the current value does.
        for (auto l_change : {+1, 0}) {
            CQDSCharacterSheetState& r_panel = Sheet(l_case.m_bMonster ? Monster() : Hero(), 0, true);
            m_sheet.m_nMaxHitPoints += l_change;
            m_sheet.m_nCurrentHitPoints += 1 - l_change;
            EXPECT_EQ(Changes(r_panel), l_case.m_nMask);
            SyncedSheet();
        }
    }
    // A feat swapped for another on a creature the player does not control.
    CQDSCharacterSheetState& r_panel = Sheet(Monster(), 2, true);
    // The list keeps its length of one, 40 becoming 41, so comparing lengths alone would miss the
    // change.
    m_sheet.m_lstBonusFeats = {41};
    EXPECT_EQ(Changes(r_panel), 0x200u);
}

// ---- Inventories and containers ----

TEST_F(PlayerPanelsTest, ClosingAnInventoryForgetsWhatWasSentAndItsContainer)
{
    CQDSInventoryPanelState& r_panel = *m_pPlayer->m_pInventoryState;
    // Opened first so that SetOpen(0) below is a real change from open to closed.
    r_panel.SetOpen(1);
    CQDSLastSentInventory& r_sent = *r_panel.m_pLastSentInventory;
    // The slot gets values different from the cleared ones, which are QD_OBJECT_INVALID for the id
    // and -1, not 0, for the word.
    r_sent.m_aEquipmentIds[4] = 0x900;
    r_sent.m_aEquipmentWords[4] = 3;
    r_sent.Append(1, 0x901, 0, 0, 1, 0);
    r_sent.Append(2, 0x902, 0, 0, 1, 0);
    r_sent.Append(0, 0x903, 0, 0, 1, 0);
    r_sent.m_nContainerPageCount = 3;
    r_panel.m_pContainerPanel->SetContainer(m_pPlayer, m_pChest->m_idSelf, 1);
    // Set after SetContainer(), which itself starts at page 0.
    r_panel.m_pContainerPanel->m_nContainerPage = 2;
    r_panel.SetOpen(0);
    EXPECT_EQ(r_panel.m_bIsOpen, 0);
    EXPECT_EQ(r_sent.m_aEquipmentIds[4], QD_OBJECT_INVALID);
    EXPECT_EQ(r_sent.m_aEquipmentWords[4], -1);
    EXPECT_EQ(r_sent.GetCount(1), 0);
    EXPECT_EQ(r_sent.GetCount(2), 0);
    EXPECT_EQ(r_sent.GetCount(0), 0);
    EXPECT_EQ(r_sent.m_nContainerPageCount, 1);
    EXPECT_EQ(r_panel.m_pContainerPanel->m_nContainerId, QD_OBJECT_INVALID);
    EXPECT_EQ(r_panel.m_pContainerPanel->m_bOpenedPanel, 0);
    EXPECT_EQ(r_panel.m_pContainerPanel->m_nContainerPage, 0);
}

TEST_F(PlayerPanelsTest, TheViewedFlagFollowsTheOwnerOnlyWhenItChanges)
{
    CQDSInventoryPanelState& r_other = *m_pPlayer->m_pOtherInventoryState;
    // Two digits, the monster's flag and then the hero's: "10" means that the monster alone is
    // viewed.
    const auto l_viewed = [&] {
        return std::to_string(m_pMonster->m_bInventoryViewed) + std::to_string(m_pHero->m_bInventoryViewed);
    };
    r_other.SetOwner(Monster());
    EXPECT_EQ(l_viewed(), "10");
    // The same owner again changes nothing, even a flag changed meanwhile.
    m_pMonster->m_bInventoryViewed = 0;
    r_other.SetOwner(Monster());
    EXPECT_EQ(l_viewed(), "00");
    // Restores the flag so that the switch to the hero can be seen to clear it.
    m_pMonster->m_bInventoryViewed = 1;
    // Viewed, the hero keeps its carried weight current: its encumbrance is worked out at once.
    m_pHero->m_nEncumbranceState = -1;
    r_other.SetOwner(Hero());
    EXPECT_EQ(l_viewed(), "01");
    EXPECT_NE(m_pHero->m_nEncumbranceState, -1);
    r_other.SetOwner(QD_OBJECT_INVALID);
    EXPECT_EQ(l_viewed(), "00");
    EXPECT_EQ(r_other.m_nOwnerId, QD_OBJECT_INVALID);
}

TEST_F(PlayerPanelsTest, InventoryPagesStayWithinTheOwnCreaturesPageCount)
{
    struct Case {
        const char* m_pName;
        Shape m_shape;
        uint8_t m_nPage;
        bool m_bTaken;
    };
    // Pages count from 0, so three pages allow 0 to 2. The page is a byte, which makes 255 the
    // highest that can be asked for. The last two rows need the count held in more than a byte:
    // 300 would shrink to 44 and 256 to 0, and page 255 would be refused.
    const Case l_aCases[] = {
        {"a page within three", {6, 10, 20}, 2, true},
        {"the page count itself", {6, 10, 20}, 3, false},
        {"the current page", {6, 10, 20}, 1, false},
        {"a page size of 0", {6, 10, 0}, 2, false},
        {"300 pages reach page 255", {30, 100, 10}, 255, true},
        {"256 pages reach page 255", {16, 16, 1}, 255, true},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        SetShape(m_pHero->m_pItemRepository, Hero(), &l_case.m_shape);
        // The monster is the panel's owner below but has no repository, so a count taken from the
        // owner instead of the player's creature could not give the expected pages.
        SetShape(m_pMonster->m_pItemRepository, Monster(), nullptr);
        // The other panel counts the pages of the player's own creature too.
        for (CQDSInventoryPanelState* l_pPanel :
             {m_pPlayer->m_pInventoryState.get(), m_pPlayer->m_pOtherInventoryState.get()}) {
            // Each row starts on page 1 with something in the list, so a refused page shows as
            // both left unchanged.
            l_pPanel->m_nInventoryPage = 1;
            l_pPanel->m_nOwnerId = Monster();
            l_pPanel->m_pLastSentInventory->Append(1, 0x900, 0, 0, 1, 0);
            l_pPanel->SetPage(m_pPlayer, l_case.m_nPage);
            EXPECT_EQ(l_pPanel->m_nInventoryPage, l_case.m_bTaken ? l_case.m_nPage : 1);
            // Taking a page empties the list. Refused rows leave their item behind and the list
            // may hold several, so the check is for empty or not instead of a number.
            EXPECT_EQ(l_pPanel->m_pLastSentInventory->GetCount(1) == 0, l_case.m_bTaken);
        }
    }
}

TEST_F(PlayerPanelsTest, SettingTheSameContainerKeepsWhatWasSentButStartsAtItsFirstPage)
{
    CQDSContainerPanelState& r_container = *m_pPlayer->m_pInventoryState->m_pContainerPanel;
    const uint32_t l_oidChest = m_pChest->m_idSelf;
    // Returns 1 when the container changes and 0 when it is the one already set.
    EXPECT_EQ(r_container.SetContainer(m_pPlayer, l_oidChest, 1), 1);
    OwnSent().Append(0, 0x900, 0, 0, 1, 0);
    OwnSent().m_nContainerPageCount = 4;
    r_container.m_nContainerPage = 3;
    EXPECT_EQ(r_container.SetContainer(m_pPlayer, l_oidChest, 0), 0);
    EXPECT_EQ(OwnSent().GetCount(0), 1);
    // The opened flag is taken from the second call even though the container stayed the same.
    EXPECT_EQ(r_container.m_bOpenedPanel, 0);
    EXPECT_EQ(r_container.m_nContainerPage, 0);

    // Another container forgets the one sent; the other panel's list is left alone.
    CQDSLastSentInventory& r_otherSent = *m_pPlayer->m_pOtherInventoryState->m_pLastSentInventory;
    r_otherSent.Append(0, 0x901, 0, 0, 1, 0);
    r_container.SetContainer(m_pPlayer, m_pPouch->m_idSelf, 0);
    EXPECT_EQ(OwnSent().GetCount(0), 0);
    EXPECT_EQ(OwnSent().m_nContainerPageCount, 1);
    EXPECT_EQ(r_otherSent.GetCount(0), 1);

    // A container of the other panel empties that panel's list.
    CQDSContainerPanelState& r_otherContainer = *m_pPlayer->m_pOtherInventoryState->m_pContainerPanel;
    // Puts a container in place first, so that the invalid id in the next call is a change of
    // container.
    r_otherContainer.SetContainer(nullptr, l_oidChest, 0);
    r_otherContainer.SetContainer(m_pPlayer, QD_OBJECT_INVALID, 0);
    EXPECT_EQ(r_otherSent.GetCount(0), 0);
}

TEST_F(PlayerPanelsTest, PlaceablePagesWrapBothWays)
{
    CQDSContainerPanelState& r_container = *m_pPlayer->m_pInventoryState->m_pContainerPanel;
    const Shape l_three = {10, 6, 20};  // three pages
    SetShape(m_pChest->m_pItemRepository, m_pChest->m_idSelf, &l_three);
    r_container.SetContainer(m_pPlayer, m_pChest->m_idSelf, 0);
    std::vector<int> l_pages;
    for (int i = 0; i < 4; ++i) {
        // Puts an item back before each turn, so each turn is seen to empty the list.
        OwnSent().Append(0, 0x900, 0, 0, 1, 0);
        r_container.NextPage(m_pPlayer);
        EXPECT_EQ(OwnSent().GetCount(0), 0);
        l_pages.push_back(r_container.m_nContainerPage);
    }
    for (int i = 0; i < 4; ++i) {
        r_container.PreviousPage(m_pPlayer);
        l_pages.push_back(r_container.m_nContainerPage);
    }
    // Forward from page 0: 1, 2, wrap to 0, 1. Back from 1: 0, wrap to 2, 1, 0.
    EXPECT_EQ(l_pages, (std::vector<int>{1, 2, 0, 1, 0, 2, 1, 0}));

    // Nothing turns for an item container, a placeable without a repository or one whose page
    // size is 0; a placeable of 300 pages turns back from page 0 to page 255.
    struct Case {
        const char* m_pName;
        bool m_bPouch;
        bool m_bShape;
        Shape m_shape;
        // The page after one step back from page 0. It also tells whether the page turned at all:
        // 0 means it did not, and then the list must be kept.
        int m_nAfterPrevious;
    };
    // The last of 300 pages is 299, which does not fit the byte-sized page; the expected result is
    // the highest byte, 255, and not the 43 that cutting off the upper bits would give.
    const Case l_aCases[] = {
        {"item container", true, true, {10, 6, 20}, 0},
        {"no repository", false, false, {0, 0, 0}, 0},
        {"page size 0", false, true, {10, 6, 0}, 0},
        {"300 pages", false, true, {30, 100, 10}, 255},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        // The pouch stands in for the container; the chest keeps the shape, so a pouch with one
        // would still have no pages.
        SetShape(m_pChest->m_pItemRepository, m_pChest->m_idSelf, l_case.m_bShape ? &l_case.m_shape : nullptr);
        // Also puts the page back to 0 when the same chest is set again, so each row steps back
        // from the first page.
        r_container.SetContainer(m_pPlayer, l_case.m_bPouch ? m_pPouch->m_idSelf : m_pChest->m_idSelf, 0);
        OwnSent().Append(0, 0x900, 0, 0, 1, 0);
        r_container.PreviousPage(m_pPlayer);
        EXPECT_EQ(r_container.m_nContainerPage, l_case.m_nAfterPrevious);
        EXPECT_EQ(OwnSent().GetCount(0) == 0, l_case.m_nAfterPrevious != 0);
    }
}

}  // namespace
}  // namespace qdv::test
