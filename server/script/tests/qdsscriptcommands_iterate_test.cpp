/*
 * Checks the commands that look for objects around a place: the walk through a shape, the search
 * for the nearest trap, and the surrender that reaches nearby creatures. Each test puts objects at
 * chosen coordinates in one shared area and compares which of them the command reaches, mostly
 * with some just inside and some just outside the limit. The walk keeps its position between
 * calls, so 262 has to start it before 263 can go on, and the order of calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scriptcallhelpers.h"
#include "scriptcommandsfixture.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"

namespace qdv::test {
namespace {

class IterateCommandsTest : public ScriptCommandsTest {
protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        m_pArea = NewArea(0x900);
    }

    template <class T>
    T* Place(T* a_pObject, float a_fX, float a_fY = 15.0f)
    {
        a_pObject->m_vPosition[0] = a_fX;
        a_pObject->m_vPosition[1] = a_fY;
        a_pObject->m_oidArea = m_pArea->m_idSelf;
        m_pArea->AddObject(a_pObject);
        return a_pObject;
    }
    // A creature that is no player character (its death is at 0 hit points).
    CQDSCreature* Monster(float a_fX, float a_fY = 15.0f)
    {
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_pStats->m_bIsPC = 0;
        l_pCreature->m_nCurrentHitPoints = 10;
        return Place(l_pCreature, a_fX, a_fY);
    }

    // Runs one step of a walk. The arguments go in last one first, and the zone defaults to 0, the
    // object's own shape.
    uint32_t Walk(int32_t a_nCommand, uint32_t a_oidShape, int32_t a_nMask, int32_t a_nZone = 0)
    {
        m_vm.PushInteger(a_nZone);
        m_vm.PushInteger(a_nMask);
        m_vm.PushObject(a_oidShape);
        EXPECT_EQ(Run(a_nCommand, 3), 0);
        uint32_t l_oid = 0;
        EXPECT_EQ(m_vm.PopObject(l_oid), 1);
        return l_oid;
    }
    // Everything 262 and then 263 answer, until the invalid object.
    std::vector<uint32_t> All(uint32_t a_oidShape, int32_t a_nMask)
    {
        std::vector<uint32_t> l_found;
        // The limit of 20 ends the loop if a walk never reaches the invalid object, so a fault
        // shows as a wrong list and not as a hang.
        for (uint32_t l_oid = Walk(262, a_oidShape, a_nMask); l_oid != kInvalid && l_found.size() < 20;
             l_oid = Walk(263, a_oidShape, a_nMask)) {
            l_found.push_back(l_oid);
        }
        return l_found;
    }
    uint32_t NearestTrap(uint32_t a_oid, int32_t a_bDetected)
    {
        m_vm.PushInteger(a_bDetected);
        m_vm.PushObject(a_oid);
        EXPECT_EQ(Run(488, 2), 0);
        uint32_t l_oid = 0;
        EXPECT_EQ(m_vm.PopObject(l_oid), 1);
        return l_oid;
    }

    CQDSArea* m_pArea = nullptr;
};

TEST_F(IterateCommandsTest, TriggerAndEncounterWalksByMaskInXOrder)
{
    // Both shapes cover x and y from 10 to 20.
    auto* l_pTrigger = new CQDSTrigger();
    l_pTrigger->m_vPosition[0] = 15.0f;
    l_pTrigger->m_vPosition[1] = 15.0f;
    l_pTrigger->m_oidArea = m_pArea->m_idSelf;
    // The 5 is half the side: 15 - 5 = 10 and 15 + 5 = 20. The encounter gets the same square
    // through its polygon, whose bounding box has to be recomputed after the change.
    l_pTrigger->SetSquareGeometry(5.0f, m_pArea);
    auto* l_pEncounter = new CQDSEncounter();
    l_pEncounter->m_vPosition[0] = 15.0f;
    l_pEncounter->m_vPosition[1] = 15.0f;
    l_pEncounter->m_oidArea = m_pArea->m_idSelf;
    l_pEncounter->m_cPolygon.SetSquare(15.0f, 15.0f, 0.0f, 5.0f, m_pArea);
    l_pEncounter->m_cPolygon.RecomputeBoundingBox();

    CQDSCreature* l_pMaster = Monster(12.0f);
    // A dungeon master is left out under mask 1 but answered under 32767, so the two walks over
    // the trigger differ in their first entry.
    l_pMaster->m_pStats->m_bIsDM = 1;
    auto* l_pChest = Place(new CQDSPlaceable(), 13.0f);
    CQDSCreature* l_pMonster = Monster(14.0f);
    CQDSCreature* l_pDead = Monster(16.0f);
    // At 0 hit points this creature is dead. The trigger passes over it with either mask, while
    // the encounter answers it.
    l_pDead->m_nCurrentHitPoints = 0;
    Monster(16.5f, 30.0f);  // beside the shape in y
    Monster(25.0f);         // beyond it in x
    const uint32_t l_oidTrigger = l_pTrigger->m_idSelf;

    EXPECT_EQ(All(l_oidTrigger, 1), (std::vector<uint32_t>{l_pMonster->m_idSelf}));
    EXPECT_EQ(All(l_oidTrigger, 32767),
              (std::vector<uint32_t>{l_pMaster->m_idSelf, l_pChest->m_idSelf, l_pMonster->m_idSelf}));
    // Mask 64 picks out the placeable, which mask 1 skipped.
    EXPECT_EQ(All(l_oidTrigger, 64), (std::vector<uint32_t>{l_pChest->m_idSelf}));
    // An encounter does not pass over the dead.
    EXPECT_EQ(All(l_pEncounter->m_idSelf, 1), (std::vector<uint32_t>{l_pMonster->m_idSelf, l_pDead->m_idSelf}));

    // Past the end the walk stays finished until it starts again.
    EXPECT_EQ(Walk(263, l_oidTrigger, 1), kInvalid);
    EXPECT_EQ(Walk(263, l_oidTrigger, 1), kInvalid);
    // The next walk resumes after the object last answered, whatever its mask.
    EXPECT_EQ(Walk(262, l_oidTrigger, 64), l_pChest->m_idSelf);
    EXPECT_EQ(Walk(263, l_oidTrigger, 32767), l_pMonster->m_idSelf);
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(IterateCommandsTest, OnlyPersistentObjectsAndTheirOwnZoneAreWalked)
{
    auto* l_pCloud = Place(new CQDSAreaOfEffectObject(), 15.0f);
    // With the cloud at x 15 and a radius of 3, the creature at 16 is 1 away and inside, while the
    // one at 19 is 4 away and outside.
    l_pCloud->m_fRadius = 3.0f;
    CQDSCreature* l_pInside = Monster(16.0f);
    Monster(19.0f);
    EXPECT_EQ(All(l_pCloud->m_idSelf, 1), (std::vector<uint32_t>{l_pInside->m_idSelf}));
    // Cleared so that the list below holds only what the next three calls write. The unknown id
    // 0x4444 adds no line of its own.
    m_traces.clear();
    EXPECT_EQ(Walk(262, l_pCloud->m_idSelf, 1, 1), kInvalid);
    auto* l_pWaypoint = Place(new CQDSWaypoint(), 15.0f);
    EXPECT_EQ(Walk(262, l_pWaypoint->m_idSelf, 1), kInvalid);
    EXPECT_EQ(Walk(262, 0x4444, 1), kInvalid);
    EXPECT_EQ(m_traces, (std::vector<std::string>{"Area of Effect object has no follow zone\n",
                                                  "Unrecognised persistent object type\n"}));
}

TEST_F(IterateCommandsTest, NearestTrapWithinAHundredUnits)
{
    CQDSCreature* l_pSeeker = Monster(0.0f, 0.0f);
    EXPECT_EQ(NearestTrap(l_pSeeker->m_idSelf, 0), kInvalid);
    struct Trap {
        float m_fX;
        bool m_bFound;  // by the seeker
    };
    std::vector<uint32_t> l_traps;
    // All traps lie on the x axis with the seeker at the origin, so x is the distance. The two at
    // 60 differ only in whether the seeker has found them.
    for (const Trap& l_trap : {Trap{100.0f, true}, Trap{60.0f, false}, Trap{80.0f, true}, Trap{60.0f, true}}) {
        auto* l_pTrigger = Place(new CQDSTrigger(), l_trap.m_fX, 0.0f);
        if (l_trap.m_bFound) {
            l_pTrigger->m_lstTrapFinders.Add(l_pSeeker->m_idSelf);
        }
        l_traps.push_back(l_pTrigger->m_idSelf);
    }
    // A trap exactly 100 away is out of reach; on equal distances the earlier entry stays.
    m_pArea->m_aTrapObjects.Add(l_traps[0]);
    EXPECT_EQ(NearestTrap(l_pSeeker->m_idSelf, 0), kInvalid);
    for (size_t i = 1; i < l_traps.size(); ++i) {
        m_pArea->m_aTrapObjects.Add(l_traps[i]);
    }
    // Without the flag both traps at 60 count, and the one listed first is kept. With the flag the
    // unfound one drops out, so the later one at 60 wins over the found one at 80.
    EXPECT_EQ(NearestTrap(l_pSeeker->m_idSelf, 0), l_traps[1]);
    EXPECT_EQ(NearestTrap(l_pSeeker->m_idSelf, 1), l_traps[3]);
    // Only a creature that found it counts with the flag; a waypoint in the list is no trap.
    CQDSCreature* l_pStranger = Monster(0.0f, 1.0f);
    auto* l_pWaypoint = Place(new CQDSWaypoint(), 1.0f, 1.0f);
    m_pArea->m_aTrapObjects.Add(l_pWaypoint->m_idSelf);
    EXPECT_EQ(NearestTrap(l_pStranger->m_idSelf, 1), kInvalid);
    EXPECT_EQ(NearestTrap(0x4444, 0), kInvalid);
}

TEST_F(IterateCommandsTest, SurrenderBefriendsEveryCreatureWithinFortyFive)
{
    CQDSCreature* l_pCoward = Monster(100.0f, 100.0f);
    l_pCoward->m_bInCombat = 1;
    // Creatures of one faction keep no personal standing towards each other.
    l_pCoward->m_pStats->m_nFactionId = 3;
    // Exactly 45 away, which still counts; the next creature at 45.1 does not.
    CQDSCreature* l_pNear = Monster(145.0f, 100.0f);
    CQDSCreature* l_pFar = Monster(100.0f, 145.1f);
    CQDSCreature* l_pPet = Monster(60.0f, 100.0f);
    l_pPet->m_oidMaster = l_pNear->m_idSelf;
    // The link is set from both sides, master on the pet and pet in the master's list, since
    // either one may be followed.
    l_pNear->m_lstAssociates.Add(l_pPet->m_idSelf);

    // A player character does not surrender, nor does a script without an object.
    l_pCoward->m_pStats->m_bIsPC = 1;
    RunAs(l_pCoward->m_idSelf);
    ASSERT_EQ(Run(476, 0), 0);
    RunAs(l_pCoward->m_idSelf, 0);
    ASSERT_EQ(Run(476, 0), 0);
    EXPECT_EQ(l_pCoward->GetPersonalReputationAdjustment(l_pNear->m_idSelf), 0);
    EXPECT_EQ(l_pCoward->m_bInCombat, 1);

    l_pCoward->m_pStats->m_bIsPC = 0;
    RunAs(l_pCoward->m_idSelf);
    ASSERT_EQ(Run(476, 0), 0);
    EXPECT_EQ(l_pCoward->m_bInCombat, 0);
    // The adjustment is given in both directions, so neither side keeps a personal grudge against
    // the other.
    EXPECT_EQ(l_pCoward->GetPersonalReputationAdjustment(l_pNear->m_idSelf), 79);
    EXPECT_EQ(l_pNear->GetPersonalReputationAdjustment(l_pCoward->m_idSelf), 79);
    EXPECT_EQ(l_pCoward->GetPersonalReputationAdjustment(l_pFar->m_idSelf), 0);
    EXPECT_EQ(l_pFar->GetPersonalReputationAdjustment(l_pCoward->m_idSelf), 0);
    // The associate stands 40 away and has a master: it is forgiven, not befriended.
    EXPECT_EQ(l_pPet->GetPersonalReputationAdjustment(l_pCoward->m_idSelf), 0);
}

// Giving up to a player's creature is giving up to the whole party, however far the others stand.
TEST_F(IterateCommandsTest, SurrenderToAPlayerReachesTheWholeParty)
{
    // Parties need a faction manager, and it has to be in place before the hero's faction is made
    // from it.
    auto* l_pManager = new CQDSFactionManager;
    l_pManager->CreateDefaultFactions();
    m_app.GetInternal()->m_pFactionManager = l_pManager;
    auto* l_pCoward = Place(new RegardingCreature, 100.0f, 100.0f);
    l_pCoward->m_pStats->m_bIsPC = 0;
    CQDSCreature* l_pHero = Monster(110.0f, 100.0f);
    l_pHero->m_bPlayerCharacter = 1;
    AddPlayer(4, l_pHero->m_idSelf);
    auto* l_pParty = new CQDSFaction(l_pManager, l_pHero->m_idSelf);
    // The friend and the stranger both stand about 300 away, far beyond 45, so distance alone
    // would reach neither. Only the friend belongs to the hero's party.
    CQDSCreature* l_pFriend = Monster(400.0f, 100.0f);
    l_pParty->AddMember(l_pFriend->m_idSelf, 1);
    CQDSCreature* l_pStranger = Monster(400.0f, 110.0f);
    for (CQDSCreature* l_pOther : {l_pHero, l_pFriend, l_pStranger}) {
        // The same 5 is entered for all three, so party membership and not this number decides
        // between the friend and the stranger.
        l_pCoward->m_reputations[l_pOther->m_idSelf] = 5;
    }

    RunAs(l_pCoward->m_idSelf);
    ASSERT_EQ(Run(476, 0), 0);
    EXPECT_EQ(l_pCoward->GetPersonalReputationAdjustment(l_pFriend->m_idSelf), 79);
    EXPECT_EQ(l_pFriend->GetPersonalReputationAdjustment(l_pCoward->m_idSelf), 79);
    EXPECT_EQ(l_pStranger->GetPersonalReputationAdjustment(l_pCoward->m_idSelf), 0);

    // The server's pointer is cleared before the manager is deleted, so it never points at freed
    // memory while the rest is taken down.
    m_app.GetInternal()->m_pFactionManager = nullptr;
    delete l_pManager;
}

}  // namespace
}  // namespace qdv::test
