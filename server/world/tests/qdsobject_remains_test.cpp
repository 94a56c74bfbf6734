/*
 * Pins what an object leaves behind when it dies, whom it remembers as its last hostile actor, and
 * who receives overload warnings. The cases drive CreateBodyBag, SetLastHostileActor and
 * SendDebugFeedback, then read object fields, the server's event queue or the recorded messages.
 * The remains cases follow one path: loot goes into a placeable bag, a delayed event carries the
 * bag's id, and the area's handler puts the bag into the world. Rows of a table share one fixture,
 * so events left by an earlier row have to be cleared before the next one is judged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "serverarea/qdsarea.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverobject/qdseventrecords.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "worldfixture.h"

namespace qdv::test {
namespace {

// Owns the area and, through m_objects, whatever a case passes to Keep, including bags that
// CreateBodyBag made. A case must not delete a kept object itself.
class RemainsTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        m_pArea = std::make_unique<CQDSArea>(CResRef("rema"), 0, QD_OBJECT_INVALID);
    }
    void TearDown() override
    {
        // Teardown runs from the dependents to what they depend on: queued events, kept objects,
        // the area they were placed in, and last the world of the base fixture.
        m_pMaster->ClearEventQueue();
        for (auto& r_pObject : m_objects) {
            r_pObject.reset();
        }
        m_pArea.reset();
        WorldTest::TearDown();
    }

    // Takes ownership and hands the same pointer back with its own type, so a creation can be
    // wrapped in place. A null pointer simply stays null, which lets a lookup result be kept
    // before it is checked.
    template <class T>
    T* Keep(T* a_pObject)
    {
        m_objects.emplace_back(a_pObject);
        return a_pObject;
    }
    CQDSCreature* Creature(int32_t a_nFaction = 1)
    {
        CQDSCreature* l_pCreature = Keep(NewCreature());
        l_pCreature->m_pStats->m_nFactionId = a_nFaction;
        // Both hit point fields are 10, so the creature counts as living until a case lowers the
        // current value.
        l_pCreature->m_nCurrentHitPoints = 10;
        l_pCreature->m_nBaseMaxHitPoints = 10;
        return l_pCreature;
    }
    void Carry(CQDSCreature* a_pCreature, bool a_bDroppable)
    {
        CQDSItem* l_pItem = NewItem(kTrinket);
        l_pItem->m_bDropable = a_bDroppable ? 1 : 0;
        // A failed ASSERT leaves only this helper, so the calling case goes on and fails at its
        // later counts.
        ASSERT_EQ(a_pCreature->m_pItemRepository->AddItem(l_pItem, 255, 255, 0), 1);
        // The item went straight into the repository, so its possessor is written by hand to match
        // the creature that holds it.
        l_pItem->m_oidPossessor = a_pCreature->m_idSelf;
    }
    // Sets only the object's own area id and position; the object is not entered in the area's
    // object list here.
    void Place(CQDSObject* a_pObject)
    {
        a_pObject->m_oidArea = m_pArea->m_idSelf;
        a_pObject->m_vPosition[0] = 4.0f;
        a_pObject->m_vPosition[1] = 5.0f;
        a_pObject->m_vPosition[2] = 6.0f;
    }
    // The events queued, less the module's item script events.
    std::vector<CServerAIEvent*> Queued()
    {
        // The result points into the live queue, so it holds only until ClearEventQueue.
        std::vector<CServerAIEvent*> l_events;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            if (r_queue.GetAtPos(l_pos)->m_nEventId != QD_AI_EVENT_SCRIPT_EVENT) {
                l_events.push_back(r_queue.GetAtPos(l_pos));
            }
        }
        return l_events;
    }

    std::unique_ptr<CQDSArea> m_pArea;
    std::vector<std::unique_ptr<CQDSObject>> m_objects;
};

// ---- Remains ----

TEST_F(RemainsTest, ADeadCreatureWithDroppableLootLeavesABagThatEntersTheAreaASecondLater)
{
    CQDSCreature* l_pDead = Creature();
    Place(l_pDead);
    // A lootable corpse and its bag name each other, which the id checks further down rely on.
    l_pDead->m_bLootable = 1;
    l_pDead->m_pStats->m_sFirstName.AddString(0, CTavString("Grubb"));
    // One trinket of each kind, so the counts tell moving the droppable one (1 and 1) from moving
    // both (2 and 0) or neither (0 and 2).
    Carry(l_pDead, true);
    Carry(l_pDead, false);
    l_pDead->CreateBodyBag();

    std::vector<CServerAIEvent*> l_events = Queued();
    // Exactly one event: a bag was made, so no destroy event is queued for the corpse although it
    // is lootable.
    ASSERT_EQ(l_events.size(), 1u);
    CServerAIEvent* l_pEvent = l_events[0];
    EXPECT_EQ(l_pEvent->m_nEventId, QD_AI_EVENT_BODY_BAG);
    EXPECT_EQ(l_pEvent->m_oidCaller, l_pDead->m_idSelf);
    EXPECT_EQ(l_pEvent->m_oidObject, m_pArea->m_idSelf);
    EXPECT_EQ(l_pEvent->m_nDay, 3u);
    // The fixture's clock stands at day 3, time 1000, and the bag is due 1000 later, so the event
    // is stamped 2000 on the same day.
    EXPECT_EQ(l_pEvent->m_nTimeOfDay, 1000u + 1000u);
    auto* l_pRecord = static_cast<CQDSBodyBagRecord*>(l_pEvent->m_pEventData);
    // The record carries the bag's id, not a pointer. The bag is in no area yet, so the fixture
    // takes it over here and destroys it in TearDown.
    CQDSPlaceable* l_pBag = Keep(GetServerPlaceable(l_pRecord->m_oidBodyBag));
    ASSERT_NE(l_pBag, nullptr);
    EXPECT_EQ(l_pBag->m_oidArea, QD_OBJECT_INVALID) << "not in the area before the event";
    EXPECT_EQ(l_pBag->m_nCurrentHitPoints, 12);
    EXPECT_EQ(l_pBag->m_nBaseMaxHitPoints, 12);
    EXPECT_EQ(l_pBag->m_bIsBodyBag, 1);
    EXPECT_EQ(l_pBag->m_bDieWhenEmpty, 1);
    EXPECT_EQ(l_pBag->m_bPlot, 1);
    EXPECT_EQ(l_pBag->m_sLocName.m_nStringRef, 40108u);
    CTavString l_sDescription;
    ASSERT_TRUE(l_pBag->m_sDescription.GetString(0, l_sDescription));
    EXPECT_STREQ(l_sDescription.CStr(), "Grubb");
    EXPECT_EQ(l_pBag->m_oidLootCreature, l_pDead->m_idSelf);
    EXPECT_EQ(l_pDead->m_oidBodyBag, l_pBag->m_idSelf);
    // Only the droppable trinket went; the other stays with the corpse.
    EXPECT_EQ(l_pBag->m_pItemRepository->GetItemCount(), 1);
    EXPECT_EQ(l_pDead->m_pItemRepository->GetItemCount(), 1);

    // The corpse moves on before the event: the bag goes where it died.
    l_pDead->m_vPosition[0] = 40.0f;
    // The handler is called directly with the event's own day and time instead of letting the
    // clock run. The place must be the one noted at death: x stays 4.0 although the corpse is now
    // at 40.0.
    m_pArea->EventHandler(QD_AI_EVENT_BODY_BAG, l_pEvent->m_oidCaller, l_pRecord, 3, 2000);
    // The handler was given the record while its event is still queued, so the event lets go of it
    // before TearDown clears the queue.
    l_pEvent->m_pEventData = nullptr;
    EXPECT_EQ(l_pBag->m_oidArea, m_pArea->m_idSelf);
    EXPECT_EQ(m_pArea->m_aGameObjects.Contains(l_pBag->m_idSelf), 1);
    EXPECT_EQ(l_pBag->m_vPosition[0], 4.0f);
    EXPECT_EQ(l_pBag->m_vPosition[1], 5.0f);
    EXPECT_EQ(l_pBag->m_vPosition[2], 6.0f);
}

// In the table a bag needs an area and something to hold: gold or a droppable item for a creature,
// but even an undroppable item for a placeable. A lootable creature that leaves no bag gets a
// destroy event instead; placeables and doors get none.
TEST_F(RemainsTest, WhatIsLeftDependsOnTheLootTheAreaAndTheKindOfObject)
{
    enum Loot { kNone, kUndroppable, kDroppable, kGold };
    struct Case {
        const char* m_pName;
        uint8_t m_nType;  // creature, placeable or door
        Loot m_loot;
        bool m_bInArea;
        int32_t m_bLootable;
        int32_t m_bHasInventory;  // placeables
        bool m_bBag;
        bool m_bDestroyAfterDecay;
    };
    const Case l_aCases[] = {
        {"creature with only undroppable items, lootable", QD_OBJECT_TYPE_CREATURE, kUndroppable, true, 1, 0, false,
         true},
        {"creature with only undroppable items, not lootable", QD_OBJECT_TYPE_CREATURE, kUndroppable, true, 0, 0,
         false, false},
        {"creature with nothing, lootable", QD_OBJECT_TYPE_CREATURE, kNone, true, 1, 0, false, true},
        {"lootable creature with loot outside any area", QD_OBJECT_TYPE_CREATURE, kDroppable, false, 1, 0, false, true},
        {"creature with gold only", QD_OBJECT_TYPE_CREATURE, kGold, true, 1, 0, true, false},
        {"creature with loot, not lootable", QD_OBJECT_TYPE_CREATURE, kDroppable, true, 0, 0, true, false},
        {"placeable with an undroppable item", QD_OBJECT_TYPE_PLACEABLE, kUndroppable, true, 0, 1, true, false},
        {"placeable with an empty inventory", QD_OBJECT_TYPE_PLACEABLE, kNone, true, 0, 1, false, false},
        {"placeable without an inventory", QD_OBJECT_TYPE_PLACEABLE, kNone, true, 0, 0, false, false},
        {"door", QD_OBJECT_TYPE_DOOR, kNone, true, 0, 0, false, false},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        // Events of the previous row would be counted again otherwise, and l_events[0] would
        // belong to the wrong object.
        m_pMaster->ClearEventQueue();
        CQDSObject* l_pDead = nullptr;
        CQDSCreature* l_pCreature = nullptr;
        if (l_case.m_nType == QD_OBJECT_TYPE_CREATURE) {
            l_pCreature = Creature();
            l_pCreature->m_bLootable = l_case.m_bLootable;
            // The destroy event must be delayed by this value, so its stamp works out as 1000 +
            // 7000 = 8000.
            l_pCreature->m_nDecayTime = 7000;
            if (l_case.m_loot == kGold) {
                l_pCreature->m_nGold = 30;
            } else if (l_case.m_loot != kNone) {
                Carry(l_pCreature, l_case.m_loot == kDroppable);
            }
            l_pDead = l_pCreature;
        } else if (l_case.m_nType == QD_OBJECT_TYPE_PLACEABLE) {
            auto* l_pChest = Keep(new CQDSPlaceable(QD_OBJECT_INVALID));
            l_pChest->m_bHasInventory = l_case.m_bHasInventory;
            if (l_case.m_loot != kNone) {
                CQDSItem* l_pItem = NewItem(kTrinket);
                // The flag is off and the item must still go into the bag, whereas the same flag
                // keeps an item with a dead creature.
                l_pItem->m_bDropable = 0;
                ASSERT_EQ(l_pChest->AcquireItem(l_pItem, QD_OBJECT_INVALID, 255, 255, 0), 1);
            }
            l_pDead = l_pChest;
        } else {
            l_pDead = Keep(new CQDSDoor(QD_OBJECT_INVALID));
        }
        // Skipped for the creature outside any area: it has droppable loot, yet only the destroy
        // event is expected.
        if (l_case.m_bInArea) {
            Place(l_pDead);
        }
        l_pDead->CreateBodyBag();

        std::vector<CServerAIEvent*> l_events = Queued();
        // No row sets both flags, so the sum is 0 or 1, and index 0 below is whichever event the
        // row expects. The ASSERT ends the case before that index could be read from an empty
        // list.
        const size_t l_nExpected = (l_case.m_bBag ? 1u : 0u) + (l_case.m_bDestroyAfterDecay ? 1u : 0u);
        ASSERT_EQ(l_events.size(), l_nExpected);
        if (l_case.m_bDestroyAfterDecay) {
            EXPECT_EQ(l_events[0]->m_nEventId, QD_AI_EVENT_DESTROY);
            // Caller and object are both the corpse, unlike the bag event, whose object is the
            // area.
            EXPECT_EQ(l_events[0]->m_oidCaller, l_pDead->m_idSelf);
            EXPECT_EQ(l_events[0]->m_oidObject, l_pDead->m_idSelf);
            EXPECT_EQ(l_events[0]->m_nTimeOfDay, 1000u + 7000u);
            EXPECT_EQ(l_events[0]->m_pEventData, nullptr);
        }
        if (l_case.m_bBag) {
            ASSERT_EQ(l_events[0]->m_nEventId, QD_AI_EVENT_BODY_BAG);
            auto* l_pRecord = static_cast<CQDSBodyBagRecord*>(l_events[0]->m_pEventData);
            CQDSPlaceable* l_pBag = Keep(GetServerPlaceable(l_pRecord->m_oidBodyBag));
            ASSERT_NE(l_pBag, nullptr);
            if (l_pCreature != nullptr) {
                // Only a lootable corpse is tied to its bag.
                const bool l_bTied = l_case.m_bLootable == 1;
                EXPECT_EQ(l_pCreature->m_oidBodyBag, l_bTied ? l_pBag->m_idSelf : QD_OBJECT_INVALID);
                EXPECT_EQ(l_pBag->m_oidLootCreature, l_bTied ? l_pCreature->m_idSelf : QD_OBJECT_INVALID);
            } else {
                EXPECT_EQ(l_pBag->m_pItemRepository->GetItemCount(), 1);
            }
        } else if (l_pCreature != nullptr) {
            // Without a bag the creature must not name one, lootable or not.
            EXPECT_EQ(l_pCreature->m_oidBodyBag, QD_OBJECT_INVALID);
        }
    }
}

// ---- Last hostile actor ----

TEST_F(RemainsTest, TheLastHostileActorIsTheLivingCreatureBehindTheHostileAct)
{
    enum Attacker { kOther, kUnknown, kSelf, kItem, kDoor, kPlaceable, kAreaEffect, kOrphanAreaEffect };
    // One call of SetLastHostileActor and its outcome. "old" means the earlier id was left alone,
    // "none" that it was overwritten with the invalid id.
    struct Case {
        const char* m_pName;
        Attacker m_attacker;
        int32_t m_nForce;
        int32_t m_bPlot;
        int32_t m_nAttackerHitPoints;
        int32_t m_bAttackerIsDM;
        int32_t m_nAttackerFaction;
        uint8_t m_nServerPVP;  // the area follows the server's setting
        const char* m_pExpected;  // "attacker", "creator", "old" or "none"
    };
    // Read the rows against the first, where a living creature of faction 2 strikes a victim of
    // faction 1 and is remembered. Without force, an unknown id or a faction fellow without player
    // fighting leaves the field as it was, while unsuitable attackers such as a door or a dead
    // creature clear it.
    const Case l_aCases[] = {
        {"a creature of another faction", kOther, 0, 0, 10, 0, 2, 0, "attacker"},
        {"force keeps the id as given", kUnknown, 1, 1, 10, 0, 2, 0, "attacker"},
        {"force with the invalid id forgets", kOther, 1, 0, 10, 0, 2, 0, "none"},
        {"a plot object never keeps one", kOther, 0, 1, 10, 0, 2, 0, "none"},
        {"an id that names nothing", kUnknown, 0, 0, 10, 0, 2, 0, "old"},
        {"itself", kSelf, 0, 0, 10, 0, 2, 0, "none"},
        {"an item", kItem, 0, 0, 10, 0, 2, 0, "none"},
        {"a door", kDoor, 0, 0, 10, 0, 2, 0, "none"},
        {"a placeable", kPlaceable, 0, 0, 10, 0, 2, 0, "none"},
        {"an area of effect stands for its creator", kAreaEffect, 0, 0, 10, 0, 2, 0, "creator"},
        {"an area of effect without a creator", kOrphanAreaEffect, 0, 0, 10, 0, 2, 0, "none"},
        {"a dead attacker", kOther, 0, 0, 0, 0, 2, 0, "none"},
        {"a game master", kOther, 0, 0, 10, 1, 2, 0, "none"},
        {"a faction fellow without player fighting", kOther, 0, 0, 10, 0, 1, 0, "old"},
        {"a faction fellow with full player fighting", kOther, 0, 0, 10, 0, 1, 2, "attacker"},
    };
    // The faction fellow rows depend on the server's player fighting setting, so the options must
    // exist before the loop. The area's own value 3 makes it defer to them.
    m_app.GetInternal()->m_pServerOptions = new CQDServerOptions();
    m_pArea->m_nPVPSetting = 3;
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        m_app.GetInternal()->m_pServerOptions->m_nPVPSetting = l_case.m_nServerPVP;
        CQDSCreature* l_pVictim = Creature(1);
        Place(l_pVictim);
        l_pVictim->m_bPlot = l_case.m_bPlot;
        // A recognisable earlier id; starting from the invalid one would make "old" and "none"
        // look the same.
        const uint32_t l_oidOld = 0x1234;
        l_pVictim->m_oidLastHostileActor = l_oidOld;
        // Built in every row, even when something else strikes, because an area of effect may name
        // it as its creator.
        CQDSCreature* l_pCreature = Creature(l_case.m_nAttackerFaction);
        Place(l_pCreature);
        l_pCreature->m_nCurrentHitPoints = l_case.m_nAttackerHitPoints;
        l_pCreature->m_pStats->m_bIsDM = l_case.m_bAttackerIsDM;
        uint32_t l_oidAttacker = l_pCreature->m_idSelf;
        switch (l_case.m_attacker) {
        case kOther: break;
        // Without force this id leaves the old one in place. With force it is stored as given,
        // although the victim is a plot object.
        case kUnknown: l_oidAttacker = 0x7654; break;
        case kSelf: l_oidAttacker = l_pVictim->m_idSelf; break;
        case kItem: l_oidAttacker = Keep(NewItem(kTrinket))->m_idSelf; break;
        case kDoor: l_oidAttacker = Keep(new CQDSDoor(QD_OBJECT_INVALID))->m_idSelf; break;
        case kPlaceable: l_oidAttacker = Keep(new CQDSPlaceable(QD_OBJECT_INVALID))->m_idSelf; break;
        case kAreaEffect:
        case kOrphanAreaEffect: {
            auto* l_pCloud = Keep(new CQDSAreaOfEffectObject(QD_OBJECT_INVALID, 1));
            l_pCloud->m_oidCreator = l_case.m_attacker == kAreaEffect ? l_pCreature->m_idSelf : QD_OBJECT_INVALID;
            l_oidAttacker = l_pCloud->m_idSelf;
            break;
        }
        }
        // Matches only the row in which force forgets: the creature's id is swapped for the
        // invalid one, which force has to store.
        if (l_case.m_nForce == 1 && l_case.m_attacker == kOther) {
            l_oidAttacker = QD_OBJECT_INVALID;
        }
        l_pVictim->SetLastHostileActor(l_oidAttacker, l_case.m_nForce);
        const std::string l_sExpected = l_case.m_pExpected;
        // "attacker" means the id that was passed in, whatever it names, so the forced unknown row
        // expects 0x7654. "creator" means the row's creature and not the cloud.
        const uint32_t l_oidExpected = l_sExpected == "attacker" ? l_oidAttacker
                                       : l_sExpected == "creator" ? l_pCreature->m_idSelf
                                       : l_sExpected == "old"     ? l_oidOld
                                                                  : QD_OBJECT_INVALID;
        EXPECT_EQ(l_pVictim->m_oidLastHostileActor, l_oidExpected);
    }
}

// Both sides are below zero, but only the attacker counts as dead: the victim is a player
// character at -3 and still dying. Its state must not keep the old id from being cleared.
TEST_F(RemainsTest, ADyingPlayerCharacterHitByADeadAttackerForgetsTheOldActor)
{
    CQDSCreature* l_pVictim = Creature(1);
    l_pVictim->m_pStats->m_bIsPC = 1;
    l_pVictim->m_nCurrentHitPoints = -3;
    CQDSCreature* l_pAttacker = Creature(2);
    l_pAttacker->m_nCurrentHitPoints = -1;  // an ordinary creature is dead at 0 or below
    l_pVictim->m_oidLastHostileActor = 0x1234;
    l_pVictim->SetLastHostileActor(l_pAttacker->m_idSelf, 0);
    EXPECT_EQ(l_pVictim->m_oidLastHostileActor, QD_OBJECT_INVALID);
}

// ---- Overload warnings ----

TEST_F(RemainsTest, OverloadWarningsReachOnlyCreaturePlayersAndOnlyInDebugMode)
{
    CQDSCreature* l_pWatcher = Creature();
    AddPlayer(1, l_pWatcher);
    auto* l_pModulePlayer = new CQDSPlayer(2);  // controls the module: no creature
    l_pModulePlayer->m_nGameObjectId = m_pModule->m_idSelf;
    // Added by hand, since the fixture's AddPlayer takes a creature to control and this player has
    // none.
    m_app.GetInternal()->AddPlayerToList(l_pModulePlayer);
    CQDSCreature* l_pBusy = Creature();
    l_pBusy->m_sTag = "BUSY";

    // Only mode 1 enables the warnings; 2 is tried as well as 0, so a mere test for nonzero would
    // fail here.
    for (int32_t l_nDebug : {0, 2}) {
        m_app.GetInternal()->m_nDebugMode = l_nDebug;
        l_pBusy->SendDebugFeedback(161, 80, 75);
    }
    EXPECT_TRUE(m_messages.FeedbackNumbers().empty());

    m_app.GetInternal()->m_nDebugMode = 1;
    l_pBusy->SendDebugFeedback(161, 80, 75);
    const std::vector<SentMessage> l_warnings = m_messages.Of(QD_MAJOR_CLIENT_SIDE_MESSAGE, 11);
    // Two players are listed, so one message, sent to player 1, shows that the player without a
    // creature was passed over.
    ASSERT_EQ(l_warnings.size(), 1u);
    EXPECT_EQ(l_warnings[0].m_nPlayer, 1);
    BodyReader l_warning(l_warnings[0]);
    // The body starts with the feedback number, followed by the id of the overloaded creature, not
    // of the watcher.
    EXPECT_EQ(l_warning.Word(), 161);
    EXPECT_EQ(l_warning.ObjectId(), l_pBusy->m_idSelf);
}

}  // namespace
}  // namespace qdv::test
