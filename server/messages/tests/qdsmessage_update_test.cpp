// The per-player object update: the nearby list, the visibility range and rules, the delete
// records of what the client knows, and the progress record after an area change.
#include <gtest/gtest.h>

#include <vector>

#include "updatefixture.h"

namespace qdv::test {
namespace {

// Adds shortcuts for known objects and for placeables to UpdateTest. The player's creature stands
// at (10, 10), so an object at x 55 and y 10 is exactly 45 away.
class ObjectUpdateTest : public UpdateTest {
public:
    // Marks the object as known to the player's client.
    CQDSLastSentObject* Know(CQDSObject* a_pObject)
    {
        // Only id and type are filled in; the other fields keep what the constructor gave them.
        // The list takes the raw pointer, and nothing here frees it.
        auto* l_pRecord = new CQDSLastSentObject();
        l_pRecord->m_nObjectId = a_pObject->m_idSelf;
        l_pRecord->m_nObjectType = a_pObject->m_nObjectType;
        Player()->m_lstLastUpdateObjects.AddTail(l_pRecord);
        return l_pRecord;
    }
    // The position is set before the area receives the object, so the area never holds it at
    // another place. The caller gets a plain pointer and must not delete it.
    CQDSPlaceable* PlaceableAt(float a_fX, float a_fY)
    {
        CQDSPlaceable* l_pPlaceable = Place<CQDSPlaceable>();
        l_pPlaceable->m_vPosition[0] = a_fX;
        l_pPlaceable->m_vPosition[1] = a_fY;
        Area().AddObject(l_pPlaceable);
        return l_pPlaceable;
    }
};

TEST_F(ObjectUpdateTest, NearbyListIsSortedByCategoryThenDistanceAndSkipsStaticPlaceables)
{
    // The far one is created first, so a list left in creation order would fail the comparison
    // below.
    CQDSPlaceable* l_pFar = PlaceableAt(40.0f, 10.0f);
    CQDSPlaceable* l_pNear = PlaceableAt(12.0f, 10.0f);
    CQDSPlaceable* l_pStatic = PlaceableAt(11.0f, 10.0f);
    // At distance 1 this would be the first of the placeables if the flag did not keep it out. The
    // flag is set after the object joined the area, so it has to be read when the list is built.
    l_pStatic->m_bStatic = 1;
    CQDSCreature* l_pOther = NewCreature();
    std::vector<CQDSMessage::CQDSNearbyObject> l_lstNearby;
    m_server.Message().BuildNearbyObjectList(Player(), &Creature(), l_lstNearby);
    std::vector<uint32_t> l_lstIds;
    for (const auto& r_entry : l_lstNearby) {
        l_lstIds.push_back(r_entry.m_oidObject);
    }
    // The player's own creature leads, then the other creature in category 1, then the placeables
    // of category 8 at distances 2 and 30.
    EXPECT_EQ(l_lstIds, (std::vector<uint32_t>{Creature().m_idSelf, l_pOther->m_idSelf, l_pNear->m_idSelf,
                                               l_pFar->m_idSelf}));
    EXPECT_EQ(l_lstNearby[1].m_nCategory, 1);
    EXPECT_EQ(l_lstNearby[2].m_nCategory, 8);
}

TEST_F(ObjectUpdateTest, RangeIsInclusiveAtFortyFiveAndAKnownObjectBeyondGetsADelete)
{
    struct Case {
        const char* name;
        float x;
        int visible;
    };
    const Case l_cases[] = {{"exactly 45", 55.0f, 1}, {"45.01", 55.01f, 0}};
    for (const Case& r_case : l_cases) {
        SCOPED_TRACE(r_case.name);
        CQDSPlaceable* l_pPlaceable = PlaceableAt(r_case.x, 10.0f);
        EXPECT_EQ(CQDSMessage::IsObjectVisibleToPlayer(l_pPlaceable, &Creature()), r_case.visible);
    }
    CQDSPlaceable* l_pGone = PlaceableAt(55.01f, 10.0f);
    // The client has to know the object before there is anything to delete on its side.
    Know(l_pGone);
    WireDecoder l_wire = Written([&](CQDSMessage& r_message) {
        r_message.WriteObjectDiff(Player(), &Creature(), l_pGone->m_idSelf);
    });
    EXPECT_EQ(l_wire.Char(), 'D');
    EXPECT_EQ(l_wire.Byte(), QD_OBJECT_TYPE_PLACEABLE);
    EXPECT_EQ(l_wire.ObjectId(), l_pGone->m_idSelf);
    EXPECT_FALSE(l_wire.Bit());  // still in the area: merely out of sight
    EXPECT_TRUE(l_wire.Finished());
    // The record leaves the list together with the delete, so the client is not told a second
    // time.
    EXPECT_EQ(CQDSMessage::FindLastSentRecord(Player(), l_pGone->m_idSelf), nullptr);
}

TEST_F(ObjectUpdateTest, CreaturesAreSeenThroughPerceptionAndWaypointsNever)
{
    CQDSCreature* l_pOther = NewCreature();
    // The creature is in range, but the perception list has no entry for it yet.
    EXPECT_EQ(CQDSMessage::IsObjectVisibleToPlayer(l_pOther, &Creature()), 0);
    // Being heard is enough; the entry does not need to say that the creature was seen.
    Creature().m_lstPerception.Add({l_pOther->m_idSelf, CQDSPerceptionEntry::kHeard});
    EXPECT_EQ(CQDSMessage::IsObjectVisibleToPlayer(l_pOther, &Creature()), 1);
    // A game master's creature sees every creature in range instead.
    Creature().m_lstPerception.SetSize(0);
    // The perception list has just been emptied, so this flag alone must make the creature
    // visible.
    Creature().m_pStats->m_bIsDM = 1;
    EXPECT_EQ(CQDSMessage::IsObjectVisibleToPlayer(l_pOther, &Creature()), 1);
    CQDSObject* l_pWaypoint = AddObject(QD_OBJECT_TYPE_WAYPOINT, 10.0f, 10.0f);
    // The waypoint stands on the creature's own spot and the game master flag is still set, yet
    // neither makes it visible.
    EXPECT_EQ(CQDSMessage::IsObjectVisibleToPlayer(l_pWaypoint, &Creature()), 0);
}

TEST_F(ObjectUpdateTest, HiddenTrapsInRangeAreSeenByGameMastersAndWhileCheatsAreOn)
{
    CQDSTrigger* l_pTrap = Place<CQDSTrigger>();
    l_pTrap->m_bTrapFlag = 1;
    l_pTrap->m_nFaction = kHostileFaction;
    l_pTrap->m_vPosition[0] = 12.0f;
    l_pTrap->m_vPosition[1] = 10.0f;
    Area().AddObject(l_pTrap);
    EXPECT_EQ(CQDSMessage::IsObjectVisibleToPlayer(l_pTrap, &Creature()), 0) << "an undetected hostile trap";

    m_server.App().SetCheatsEnabled(1);
    EXPECT_EQ(CQDSMessage::IsObjectVisibleToPlayer(l_pTrap, &Creature()), 1) << "cheats on";
    // Cheats go off again, or the last check would pass without any game master.
    m_server.App().SetCheatsEnabled(0);

    // A game master possessing an ordinary creature: the creature is no game master's, its
    // controller is.
    constexpr int32_t kGameMaster = 2;
    m_server.Admit(kGameMaster, "Dora", false, true, false);
    CQDSPlayer* l_pMaster = m_server.App().GetClientObject(kGameMaster, 1)->AsPlayer();
    ASSERT_NE(l_pMaster->AsDungeonMaster(), nullptr);
    // The player lets go of the creature before the game master takes it, so that it has a single
    // controller.
    Player()->m_nGameObjectId = QD_OBJECT_INVALID;
    l_pMaster->m_nGameObjectId = Creature().m_idSelf;
    // Makes sure that the creature's own flag cannot explain the result; only the one who controls
    // it is left.
    ASSERT_EQ(Creature().m_pStats->m_bIsDM, 0);
    EXPECT_EQ(CQDSMessage::IsObjectVisibleToPlayer(l_pTrap, &Creature()), 1) << "controlled by a game master";
    l_pMaster->m_nGameObjectId = QD_OBJECT_INVALID;
}

TEST_F(ObjectUpdateTest, ObjectsLeftBehindInAnotherAreaAreGone)
{
    CQDSPlaceable* l_pHere = PlaceableAt(12.0f, 10.0f);
    CQDSPlaceable* l_pThere = PlaceableAt(12.0f, 10.0f);
    // Both placeables share one position, so the area id is the only thing that sets them apart
    // and distance plays no part.
    l_pThere->m_oidArea = Area().m_idSelf + 1;
    Know(&Creature());
    Know(l_pHere);
    Know(l_pThere);
    WireDecoder l_wire = Written([&](CQDSMessage& r_message) { r_message.WriteVanishedObjects(Player()); });
    EXPECT_EQ(l_wire.Char(), 'D');
    EXPECT_EQ(l_wire.Byte(), QD_OBJECT_TYPE_PLACEABLE);
    EXPECT_EQ(l_wire.ObjectId(), l_pThere->m_idSelf);
    // True means gone from the area, unlike the false of an object that is merely out of sight.
    EXPECT_TRUE(l_wire.Bit());
    EXPECT_TRUE(l_wire.Finished());
    // Three were known and one was deleted, which leaves the creature and the placeable that is
    // here.
    EXPECT_EQ(Player()->m_lstLastUpdateObjects.Count(), 2);
}

TEST_F(ObjectUpdateTest, TheFirstCompleteUpdateOfAnAreaIsRemembered)
{
    Know(&Creature());
    EXPECT_EQ(Creature().m_bCompleteUpdateReached, 0);
    // There is so little to tell that one update gets through all of it, and that sets the flag.
    EXPECT_EQ(m_server.Message().SendObjectUpdate(Player()), 1);
    EXPECT_EQ(Creature().m_bCompleteUpdateReached, 1);
    // Entering an area again brings the progress record back.
    Creature().AddToArea(&Area(), 10.0f, 10.0f, 0.0f, 1);
    EXPECT_EQ(Creature().m_bCompleteUpdateReached, 0);
}

TEST_F(ObjectUpdateTest, AnUpdateStopsAtItsBudgetAndTheNextResumes)
{
    std::vector<CQDSPlaceable*> l_lstPlaceables;
    // The row runs from x 10.0 to 21.9, about 2 to 12 away from the creature. All 120 are well
    // inside the range of 45, so only the budget can hold one back.
    for (int i = 0; i < 120; ++i) {
        l_lstPlaceables.push_back(PlaceableAt(10.0f + 0.1f * static_cast<float>(i), 12.0f));
    }
    // Counts the placeables that have a last-sent record, which shows how far the updates have
    // come.
    auto l_known = [&] {
        int l_nKnown = 0;
        for (CQDSPlaceable* l_pPlaceable : l_lstPlaceables) {
            l_nKnown += CQDSMessage::FindLastSentRecord(Player(), l_pPlaceable->m_idSelf) != nullptr ? 1 : 0;
        }
        return l_nKnown;
    };
    EXPECT_EQ(m_server.Message().SendObjectUpdate(Player()), 1);
    const int l_nFirst = l_known();
    // Some but not all: the update made progress and was then cut short.
    EXPECT_GT(l_nFirst, 0);
    EXPECT_LT(l_nFirst, 120);
    // Nearer first: the placeables the first update reached are the first of the row.
    for (int i = 0; i < l_nFirst; ++i) {
        EXPECT_NE(CQDSMessage::FindLastSentRecord(Player(), l_lstPlaceables[static_cast<size_t>(i)]->m_idSelf), nullptr);
    }
    EXPECT_EQ(Creature().m_bCompleteUpdateReached, 0);
    // The limit of 20 rounds turns an update that never resumes into a failed count instead of an
    // endless loop.
    for (int l_nRound = 0; l_nRound < 20 && l_known() < 120; ++l_nRound) {
        m_server.Message().SendObjectUpdate(Player());
    }
    EXPECT_EQ(l_known(), 120);
    // The round that sent the last placeable may have used up its budget there, so one more update
    // is made to reach the end and set the flag.
    m_server.Message().SendObjectUpdate(Player());
    EXPECT_EQ(Creature().m_bCompleteUpdateReached, 1);
}

}  // namespace
}  // namespace qdv::test
