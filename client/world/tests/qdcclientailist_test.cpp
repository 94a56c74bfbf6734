// The client AI list: its rotating walk, removal at the cursor (also by an object that deletes
// itself in its own update), the camera step after the objects, and the path check.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworldfixture.h"

namespace qdv::test {
namespace ailist_test {

// Objects that log their ids are put on the client AI list, and the log and the list's cursor show
// how each frame walks it. A frame first steps the cursor on and then goes once round from there,
// so the starting object changes from frame to frame; the camera is updated last. Objects can
// leave the list between frames or in the middle of their own update, and the cursor must then
// stand on a listed object or on none. The path check runs over the same list and measures the
// distance of other creatures from a mover's step.
constexpr uint32_t kA = 0x80000010u;
constexpr uint32_t kB = 0x80000011u;
constexpr uint32_t kC = 0x80000012u;

class AIListTest : public ClientWorldTest {
protected:
    // The object writes its id into m_order when it is updated, so the log gives both the order
    // and the number of updates. The fixture owns the object, and clearing m_objects destroys it.
    TestObject* AddListed(uint32_t a_nId)
    {
        TestObject* l_pObject = Make<TestObject>(QD_OBJECT_TYPE_PLACEABLE, a_nId, &m_order);
        EXPECT_EQ(AIList().AddObject(l_pObject), 1);
        return l_pObject;
    }
    uint32_t CursorId() const
    {
        const TavListPos l_pCursor = GetQDClientApp()->GetAIList()->m_pCursor;
        // A node holds the id itself in its data pointer and not the address of an object, so it
        // is converted back and never followed. 0 stands for no cursor, which no id used here
        // equals.
        return l_pCursor != nullptr ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(l_pCursor->m_pData)) : 0;
    }
    std::vector<uint32_t> m_order;
};

TEST_F(AIListTest, EachFrameStartsOneObjectFurtherAndThenMovesTheCamera)
{
    AddListed(kA);
    AddListed(kB);
    AddListed(kC);
    EXPECT_EQ(CursorId(), kA) << "the first object added becomes the cursor";
    In().m_pTimeStopTimer->m_nPreviousTime = 0;
    // 33000 microseconds between the two times reach the camera as 0.033 seconds.
    In().m_pTimeStopTimer->m_nCurrentTime = 33000;
    AIList().UpdateObjects();
    // The cursor stood on A, so the frame steps to B and goes round through C and A until it is
    // back at B. The next frame steps to C, which gives C, A, B.
    EXPECT_EQ(m_order, (std::vector<uint32_t>{kB, kC, kA}));
    EXPECT_EQ(CursorId(), kB);
    EXPECT_EQ(App().GetModule()->m_nCameraUpdates, 1);
    EXPECT_FLOAT_EQ(App().GetModule()->m_fLastCameraUpdate, 0.033f);
    m_order.clear();
    AIList().UpdateObjects();
    EXPECT_EQ(m_order, (std::vector<uint32_t>{kC, kA, kB}));
    // GetNextObject moves the same cursor as the frames do: from C it wraps round to A.
    EXPECT_EQ(AIList().GetNextObject()->m_idSelf, kA);
}

TEST_F(AIListTest, AnEmptyListUpdatesNothingButTheCamera)
{
    AIList().UpdateObjects();
    EXPECT_EQ(App().GetModule()->m_nCameraUpdates, 1);
    EXPECT_EQ(AIList().GetNextObject(), nullptr);
    // With nobody on the list nothing can block, even though the mover's id belongs to no object.
    EXPECT_EQ(AIList().IsPathClear(0.0f, 0.0f, 5.0f, 5.0f, kA, 0.5f), 1);
}

TEST_F(AIListTest, AnObjectIsListedOnceAndRemovedOnce)
{
    TestObject* l_pA = AddListed(kA);
    EXPECT_EQ(AIList().AddObject(l_pA), 0);
    EXPECT_EQ(AIList().GetObjectIds(), std::vector<uint32_t>{kA});
    // The results run in opposite senses: adding answers 1 when it worked, while removing answers
    // 0 when it worked and 1 when the object was not listed.
    EXPECT_EQ(AIList().RemoveObject(l_pA), 0);
    EXPECT_EQ(l_pA->m_pAIListPosition, nullptr);
    EXPECT_EQ(AIList().RemoveObject(l_pA), 1);
    EXPECT_EQ(AIList().GetCount(), 0);
    // A listed object leaves the list when it goes.
    AddListed(kB);
    m_objects.clear();
    EXPECT_EQ(AIList().GetCount(), 0);
    EXPECT_EQ(CursorId(), 0u);
}

// The indices count the objects in the order they were added, which is also their order on the
// list.
struct CursorCase {
    const char* m_pName;
    int m_nObjects;
    // Index of the object the cursor stands on, and of the one removed.
    int m_nCursor;
    int m_nRemoved;
    // Index of the cursor's object afterwards; -1 for no cursor.
    int m_nCursorAfter;
};

void PrintTo(const CursorCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class CursorRemoval : public AIListTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorRemoval, MovesTheCursorOnlyWhenItsNodeGoes)
{
    const CursorCase& r_case = GetParam();
    const uint32_t l_anIds[] = {kA, kB, kC};
    std::vector<TestObject*> l_objects;
    for (int i = 0; i < r_case.m_nObjects; ++i) {
        l_objects.push_back(AddListed(l_anIds[i]));
    }
    // The first object added is already the cursor, so each call steps one further and m_nCursor
    // calls reach the wanted index.
    for (int i = 0; i < r_case.m_nCursor; ++i) {
        AIList().GetNextObject();
    }
    ASSERT_EQ(CursorId(), l_anIds[r_case.m_nCursor]);
    EXPECT_EQ(AIList().RemoveObject(l_objects[r_case.m_nRemoved]), 0);
    EXPECT_EQ(CursorId(), r_case.m_nCursorAfter < 0 ? 0u : l_anIds[r_case.m_nCursorAfter]);
}

// With the cursor on B, removing B moves it to C, and removing A leaves it on B. With the cursor
// on the last object, C, there is no next one and it wraps to A. Removing the only object leaves
// no cursor.
INSTANTIATE_TEST_SUITE_P(Cases, CursorRemoval,
                         ::testing::Values(CursorCase{"MiddleGoesToNext", 3, 1, 1, 2},
                                           CursorCase{"TailWrapsToHead", 3, 2, 2, 0},
                                           CursorCase{"OnlyNodeLeavesNone", 1, 0, 0, -1},
                                           CursorCase{"OtherNodeKeepsCursor", 3, 1, 0, 1}),
                         [](const ::testing::TestParamInfo<CursorCase>& a_info) { return a_info.param.m_pName; });

TEST_F(AIListTest, AnObjectThatDeletesItselfInItsUpdateLeavesNoDanglingCursor)
{
    AddListed(kA);
    // Made with new and registered by hand, since an object that deletes itself must not also be
    // owned by the fixture. After the update the pointer is dead and only ids are compared.
    auto* l_pDoomed = new TestObject(QD_OBJECT_TYPE_PROJECTILE, kB, &m_order);
    ASSERT_EQ(l_pDoomed->Register(In().m_pGameObjects), CQDGameObjectArray::RESULT_OK);
    ASSERT_EQ(AIList().AddObject(l_pDoomed), 1);
    l_pDoomed->m_bDeleteInUpdate = true;
    // Added after B, so that there is a node behind B for the cursor to move on to.
    AddListed(kC);
    // The cursor stands on A: B is updated first and goes, the cursor moves on to C.
    AIList().UpdateObjects();
    EXPECT_EQ(AIList().GetObjectIds(), (std::vector<uint32_t>{kA, kC}));
    EXPECT_EQ(m_order.front(), kB);
    m_order.clear();
    AIList().UpdateObjects();
    AIList().UpdateObjects();
    // Two frames over the two objects left make four updates: none is skipped or repeated after
    // the removal.
    EXPECT_EQ(m_order.size(), 4u);

    // The only object going in its update leaves the list empty and the walk ends.
    m_objects.clear();
    // Here the node the walk started from disappears and no other is left, so the walk has no
    // starting point to come back to and must stop by itself.
    auto* l_pAlone = new TestObject(QD_OBJECT_TYPE_PROJECTILE, kB, &m_order);
    ASSERT_EQ(l_pAlone->Register(In().m_pGameObjects), CQDGameObjectArray::RESULT_OK);
    ASSERT_EQ(AIList().AddObject(l_pAlone), 1);
    l_pAlone->m_bDeleteInUpdate = true;
    AIList().UpdateObjects();
    EXPECT_EQ(AIList().GetCount(), 0);
    EXPECT_EQ(CursorId(), 0u);
}

TEST_F(AIListTest, IdsThatNoLongerResolveAreSkipped)
{
    AddListed(kA);
    TestObject* l_pB = AddListed(kB);
    CQDGameObject* l_pOut = nullptr;
    // This takes the id out of the game objects but leaves the object alive and in the fixture's
    // hands, so the list still holds an id that resolves to nothing.
    ASSERT_EQ(In().m_pGameObjects->Delete(kB, l_pOut), CQDGameObjectArray::RESULT_OK);
    l_pB->Unregistered();
    // The frame that starts at the unresolved id updates nothing; the next starts at A.
    AIList().UpdateObjects();
    // The cursor went from A to B, and with B unresolved the whole frame is dropped, A's update
    // included.
    EXPECT_TRUE(m_order.empty());
    AIList().UpdateObjects();
    EXPECT_EQ(m_order, std::vector<uint32_t>{kA});
    EXPECT_EQ(AIList().GetCount(), 2) << "the id stays until its object goes";
}

// ---- The path check ----

struct PathCase {
    const char* m_pName;
    // The step's start x and y, followed by its end x and y.
    float m_afStep[4];
    // Where the other creature stands.
    float m_afCreature[2];
    // 1 when the step is free, 0 when the creature blocks it.
    int m_bClear;
};

void PrintTo(const PathCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class PathCheck : public AIListTest, public ::testing::WithParamInterface<PathCase> {};

// R = 0.6 (the creature's personal space) + 0.4 (the mover's radius) = 1.0.
constexpr float kMoverRadius = 0.4f;

TEST_P(PathCheck, BlocksWithinTheRadiusOfTheStepOrItsEnd)
{
    const PathCase& r_case = GetParam();
    CQDCCreature* l_pMover = Make<CQDCCreature>(kA);
    CQDCCreature* l_pOther = Make<CQDCCreature>(kB);
    ASSERT_EQ(AIList().AddObject(l_pMover), 1);
    ASSERT_EQ(AIList().AddObject(l_pOther), 1);
    // The mover stands at the start of its own step and is on the list too. It must be left out by
    // its id, or it would stand in its own way.
    l_pMover->SetPosition(r_case.m_afStep[0], r_case.m_afStep[1], 0.0f);
    l_pOther->SetPosition(r_case.m_afCreature[0], r_case.m_afCreature[1], 0.0f);
    EXPECT_EQ(AIList().IsPathClear(r_case.m_afStep[0], r_case.m_afStep[1], r_case.m_afStep[2], r_case.m_afStep[3], kA,
                                   kMoverRadius),
              r_case.m_bClear);
}

// The distance counts from the step and from its end, but not from behind its start: 0.9 behind is
// clear although it is less than 1, so a mover can walk away from a neighbour. Past the top, (0.6,
// 10.7) lies about 0.92 from the end and blocks. Beside the diagonal, 0.7142 on both axes makes
// 1.01 and is clear. A step of no length is clear even with a creature on the spot.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathCheck,
    ::testing::Values(PathCase{"OnTheEndPoint", {0.0f, 0.0f, 10.0f, 0.0f}, {10.0f, 0.0f}, 0},
                      PathCase{"BesideTheMiddleWithinR", {0.0f, 0.0f, 10.0f, 0.0f}, {5.0f, 0.99f}, 0},
                      PathCase{"BesideTheMiddleAtRPlus001", {0.0f, 0.0f, 10.0f, 0.0f}, {5.0f, 1.01f}, 1},
                      PathCase{"DiagonalWithinR", {0.0f, 0.0f, 10.0f, 10.0f}, {5.0f, 5.5f}, 0},
                      PathCase{"DiagonalAtRPlus001", {0.0f, 0.0f, 10.0f, 10.0f}, {5.0f + 0.7142f, 5.0f - 0.7142f}, 1},
                      PathCase{"BeyondTheEndAtRPlus001", {0.0f, 0.0f, 10.0f, 0.0f}, {11.01f, 0.0f}, 1},
                      PathCase{"BehindTheStartIsClear", {0.0f, 0.0f, 10.0f, 0.0f}, {-0.9f, 0.0f}, 1},
                      PathCase{"VerticalBesideWithinR", {0.0f, 0.0f, 0.0f, 10.0f}, {0.9f, 4.0f}, 0},
                      PathCase{"VerticalBesideAtRPlus001", {0.0f, 0.0f, 0.0f, 10.0f}, {1.01f, 4.0f}, 1},
                      PathCase{"VerticalPastTheTopWithinR", {0.0f, 0.0f, 0.0f, 10.0f}, {0.6f, 10.7f}, 0},
                      PathCase{"VerticalBelowTheBottomWithinR", {0.0f, 10.0f, 0.0f, 0.0f}, {0.0f, -0.99f}, 0},
                      PathCase{"NoStepAtAll", {3.0f, 3.0f, 3.0f, 3.0f}, {3.0f, 3.0f}, 1}),
    [](const ::testing::TestParamInfo<PathCase>& a_info) { return a_info.param.m_pName; });

TEST_F(AIListTest, ThePathCheckLooksOnlyAtOtherCreatures)
{
    CQDCCreature* l_pMover = Make<CQDCCreature>(kA);
    CQDCDoor* l_pDoor = Make<CQDCDoor>(kB);
    ASSERT_EQ(AIList().AddObject(l_pMover), 1);
    ASSERT_EQ(AIList().AddObject(l_pDoor), 1);
    // Mover and door both stand in the middle of the step, so a clear path shows that the mover is
    // left out and that a door does not count.
    l_pMover->SetPosition(5.0f, 0.0f, 0.0f);
    l_pDoor->SetPosition(5.0f, 0.0f, 0.0f);
    EXPECT_EQ(AIList().IsPathClear(0.0f, 0.0f, 10.0f, 0.0f, kA, kMoverRadius), 1);
    // The player's own creature walks through everything in a cutscene.
    CQDCCreature* l_pOther = Make<CQDCCreature>(kC);
    ASSERT_EQ(AIList().AddObject(l_pOther), 1);
    l_pOther->SetPosition(5.0f, 0.0f, 0.0f);
    // A creature at the same spot does block, so the clear answer before came from the kinds of
    // object and not from the place.
    EXPECT_EQ(AIList().IsPathClear(0.0f, 0.0f, 10.0f, 0.0f, kA, kMoverRadius), 0);
    // A mover with every skill usable and no feats passes through; one feat, and it is blocked.
    l_pMover->GetStats()->m_bAllSkillsUsable = 1;
    EXPECT_EQ(AIList().IsPathClear(0.0f, 0.0f, 10.0f, 0.0f, kA, kMoverRadius), 1);
    // The feat stays for the rest of the test. It keeps the exception for movers without feats
    // from applying, so the last clear answer can only come from the cutscene.
    l_pMover->GetStats()->m_aFeats.push_back(3);
    EXPECT_EQ(AIList().IsPathClear(0.0f, 0.0f, 10.0f, 0.0f, kA, kMoverRadius), 0);
    App().SetPlayerCreatureId(kA);
    App().SetCutsceneMode(1, 0);
    EXPECT_EQ(AIList().IsPathClear(0.0f, 0.0f, 10.0f, 0.0f, kA, kMoverRadius), 1);
}

}  // namespace ailist_test
}  // namespace qdv::test
