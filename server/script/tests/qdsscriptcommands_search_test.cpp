/*
 * Runs the nearest-object commands 38 and 226 to 229 on objects placed in one area and checks
 * which object comes back. Each test fills the area through the fixture's helpers, passes the
 * arguments in script order and compares the returned id, with kInvalid standing for no find.
 * Command 38 measures from an object and 226 from a location, both taking criteria as pairs of
 * type and value; 227 and 228 do the same with a mask of kinds, and 229 takes a tag. Most
 * expectations are worked out from small layouts along x, and the last test compares random
 * layouts with a full sort.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "scriptcallhelpers.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdswaypoint.h"

namespace qdv::test {
namespace {

// The area's id, also used in the objects' m_oidArea and in the locations passed to commands. All
// three must agree for a search to see the objects.
constexpr uint32_t kSearchArea = 0x10;

class SearchTest : public ScriptCallTest {
protected:
    void SetUp() override
    {
        // The base has to be set up before an area can be made, and the area has to exist before
        // Place is called, which uses m_pArea unchecked.
        ScriptCallTest::SetUp();
        m_pArea = NewArea(kSearchArea);
    }
    // Hands back the pointer in its own type, so a test can create, place and then adjust an
    // object's particular fields in one go.
    template <class T>
    T* Place(T* a_pObject, float a_fX, float a_fY = 0.0f, float a_fZ = 0.0f)
    {
        // Area and position are set before the object joins, so the area finds both in place when
        // it takes the object in.
        a_pObject->m_oidArea = kSearchArea;
        a_pObject->SetPosition(a_fX, a_fY, a_fZ, 1);
        m_pArea->AddObjectToArea(a_pObject->m_idSelf, 0);
        return a_pObject;
    }
    // The default of 10 hit points matters: command 38 passes over the dead unless they are asked
    // for, so a creature without hit points would drop out of most tests.
    RegardingCreature* Creature(float a_fX, float a_fY = 0.0f, int16_t a_nHitPoints = 10)
    {
        auto* l_pCreature = Place(new RegardingCreature, a_fX, a_fY);
        l_pCreature->m_nCurrentHitPoints = a_nHitPoints;
        // Cleared so that the player character criterion matches just the creatures a test marks
        // itself.
        l_pCreature->m_pStats->m_bIsPC = 0;
        return l_pCreature;
    }
    CQDSWaypoint* Waypoint(float a_fX, float a_fY = 0.0f) { return Place(new CQDSWaypoint, a_fX, a_fY); }

    // 38 with one criterion around an object.
    uint32_t NearestCreature(uint32_t a_oidReference, int32_t a_nNth, int32_t a_nType, int32_t a_nValue)
    {
        return ObjectOf(38, {I(a_nType), I(a_nValue), O(a_oidReference), I(a_nNth)});
    }

    CQDSArea* m_pArea = nullptr;
};

TEST_F(SearchTest, WalkOrderDecidesTiesAndNCountsFromOne)
{
    // x: C 6, B 8, reference 10, waypoint 11, A 14. B is nearest; C and A tie, and the walk
    // (+1, -1, -2, +2) reaches C first.
    CQDSCreature* l_pC = Creature(6.0f);
    // The objects are made in rising x, so the order of creation and the order along x agree and
    // the list positions in the comment hold either way.
    CQDSCreature* l_pB = Creature(8.0f);
    CQDSCreature* l_pReference = Creature(10.0f);
    // At distance 1 this is the nearest object of all, yet not a creature, so command 38 has to
    // pass over it without counting it.
    Waypoint(11.0f);
    CQDSCreature* l_pA = Creature(14.0f);
    struct Case {
        int32_t m_nNth;
        uint32_t m_oidExpected;
    };
    // From x = 10 the distances are B 2, C 4 and A 4. Numbers below 1 act as 1, and 4 finds
    // nothing because the reference itself doesn't count.
    for (const Case& l_case : {Case{0, l_pB->m_idSelf}, Case{-4, l_pB->m_idSelf}, Case{1, l_pB->m_idSelf},
                               Case{2, l_pC->m_idSelf}, Case{3, l_pA->m_idSelf}, Case{4, kInvalid}}) {
        SCOPED_TRACE(l_case.m_nNth);
        EXPECT_EQ(NearestCreature(l_pReference->m_idSelf, l_case.m_nNth, 0, 28), l_case.m_oidExpected);
    }
    // Index 3 is the waypoint, fourth in the list; it is the only object of kind 0x20.
    EXPECT_EQ(ObjectOf(227, {I(0x20), O(l_pReference->m_idSelf), I(1)}), m_pArea->m_aGameObjects[3]);
    // Two at the same distance on both sides: the one at +1 comes first.
    CQDSCreature* l_pLeft = Creature(30.0f);
    // The three stand far from the first group, whose closest member is 17 away from the middle
    // one, so ranks 1 and 2 can only go to the neighbours.
    CQDSCreature* l_pMiddle = Creature(31.0f);
    CQDSCreature* l_pRight = Creature(32.0f);
    EXPECT_EQ(NearestCreature(l_pMiddle->m_idSelf, 1, 0, 28), l_pRight->m_idSelf);
    EXPECT_EQ(NearestCreature(l_pMiddle->m_idSelf, 2, 0, 28), l_pLeft->m_idSelf);
}

TEST_F(SearchTest, CriteriaAllHoldAndAtLeastOneIsInUse)
{
    // The near creature wins whenever a criterion lets both pass. An answer of the far one
    // therefore proves that the near one was turned down.
    RegardingCreature* l_pReference = Creature(0.0f);
    RegardingCreature* l_pNear = Creature(1.0f);
    RegardingCreature* l_pFar = Creature(2.0f);
    l_pFar->m_pStats->m_nRace = 3;
    l_pFar->m_pStats->m_bIsPC = 1;
    l_pFar->m_pStats->m_nNumClasses = 2;
    // The class sits in the second entry, with the count at 2, so a look at the first entry alone
    // would miss it.
    l_pFar->m_pStats->m_aClasses[1].m_nClass = 9;
    // The regard is stored on the candidates and keyed by the reference. 5 makes the near one
    // hostile and 95 makes the far one friendly, which leaves nobody neutral.
    l_pNear->m_reputations[l_pReference->m_idSelf] = 5;
    l_pFar->m_reputations[l_pReference->m_idSelf] = 95;
    CQDSPerceptionEntry l_entry;
    l_pReference->m_pStats->m_nRace = 6;
    const uint32_t l_oidNear = l_pNear->m_idSelf;
    const uint32_t l_oidFar = l_pFar->m_idSelf;
    struct Case {
        const char* m_pName;
        std::vector<int32_t> m_criteria;
        uint32_t m_oidExpected;
    };
    // Each row holds pairs of type and value. A pair with -1 in either half is not in use, and a
    // row without a pair in use finds nothing. When several are in use all must hold: the player
    // character is the far creature and the hostile one the near, so asking for both finds
    // neither.
    const Case l_cases[] = {
        {"race", {0, 3}, l_oidFar},
        {"any race", {0, 28}, l_oidNear},
        {"player character", {1, 1}, l_oidFar},
        {"class of the second entry", {2, 9}, l_oidFar},
        {"friendly", {3, 0}, l_oidFar},
        {"hostile", {3, 1}, l_oidNear},
        {"neutral", {3, 2}, kInvalid},
        {"alive", {4, 1}, l_oidNear},
        {"no spell effect", {6, 77}, l_oidNear},
        {"spell effect", {5, 77}, kInvalid},
        {"unknown criterion", {12, 0}, kInvalid},
        {"type unused", {-1, 3}, kInvalid},
        {"value unused", {0, -1}, kInvalid},
        {"second criterion narrows", {0, 28, 1, 1, -1, -1}, l_oidFar},
        {"third criterion narrows", {0, 28, -1, -1, 3, 1}, l_oidNear},
        {"only later criteria", {-1, -1, 2, 9, -1, -1}, l_oidFar},
        {"criteria disagree", {1, 1, 3, 1, -1, -1}, kInvalid},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        // The first pair stands before the reference and the rank, the others after them. A row of
        // two values gives four arguments and leaves out the optional ones; a row of six gives
        // eight.
        std::vector<Arg> l_args = {I(l_case.m_criteria[0]), I(l_case.m_criteria[1]), O(l_pReference->m_idSelf), I(1)};
        for (size_t i = 2; i < l_case.m_criteria.size(); ++i) {
            l_args.push_back(I(l_case.m_criteria[i]));
        }
        EXPECT_EQ(ObjectOf(38, l_args), l_case.m_oidExpected);
    }
}

TEST_F(SearchTest, PerceptionCriterionReadsTheReferencesEntry)
{
    CQDSCreature* l_pReference = Creature(0.0f);
    CQDSCreature* l_pSeen = Creature(1.0f);
    CQDSCreature* l_pHeard = Creature(2.0f);
    CQDSCreature* l_pUnnoticed = Creature(3.0f);
    // The entries belong to the reference, the one who perceives. The third creature gets none,
    // which counts as neither seen nor heard.
    l_pReference->SetPerceptionEntry(l_pSeen->m_idSelf, CQDSPerceptionEntry::kSeen);
    l_pReference->SetPerceptionEntry(l_pHeard->m_idSelf, CQDSPerceptionEntry::kHeard);
    struct Case {
        int32_t m_nValue;
        uint32_t m_oidExpected;
    };
    // Value 0 wants both seen and heard, which no creature here is. Value 1 wants neither, so it
    // passes over the two nearer creatures and ends at x = 3.
    for (const Case& l_case : {Case{0, kInvalid}, Case{1, l_pUnnoticed->m_idSelf}, Case{2, l_pHeard->m_idSelf},
                               Case{3, l_pSeen->m_idSelf}, Case{4, l_pSeen->m_idSelf}, Case{5, l_pHeard->m_idSelf},
                               Case{6, l_pHeard->m_idSelf}, Case{7, l_pSeen->m_idSelf}, Case{9, l_pSeen->m_idSelf}}) {
        SCOPED_TRACE(l_case.m_nValue);
        EXPECT_EQ(NearestCreature(l_pReference->m_idSelf, 1, 7, l_case.m_nValue), l_case.m_oidExpected);
    }
}

TEST_F(SearchTest, TheDeadAreFoundOnlyWhenAskedFor)
{
    CQDSCreature* l_pReference = Creature(0.0f);
    // The dead creature is the nearer one, so the first search below has to pass over it to reach
    // the living one at 2.
    CQDSCreature* l_pDead = Creature(1.0f, 0.0f, -20);
    CQDSCreature* l_pAlive = Creature(2.0f);
    EXPECT_EQ(NearestCreature(l_pReference->m_idSelf, 1, 0, 28), l_pAlive->m_idSelf);
    EXPECT_EQ(NearestCreature(l_pReference->m_idSelf, 1, 4, 0), l_pDead->m_idSelf);
    // The living creature is not counted as a second match, so asking for the dead excludes the
    // living.
    EXPECT_EQ(NearestCreature(l_pReference->m_idSelf, 2, 4, 0), kInvalid);
    // Once "dead" was asked for, "alive" reads as dead as well.
    EXPECT_EQ(ObjectOf(38, {I(4), I(0), O(l_pReference->m_idSelf), I(1), I(4), I(1), I(-1), I(-1)}), l_pDead->m_idSelf);
}

TEST_F(SearchTest, KindMaskAndTheTemporaryCharacter)
{
    CQDSWaypoint* l_pReference = Waypoint(0.0f);
    CQDSCreature* l_pTemporary = Creature(1.0f);
    l_pTemporary->m_pStats->m_bTemporaryCharacter = 1;
    CQDSWaypoint* l_pWaypoint = Waypoint(2.0f);
    CQDSCreature* l_pCreature = Creature(3.0f);
    struct Case {
        int32_t m_nMask;
        uint32_t m_oidExpected;
    };
    // The temporary character at 1 is found under 0x7FFF and 0xFFFF, but 0x1 passes over it to the
    // creature at 3. 0x21 takes creatures and waypoints and stops at the waypoint at 2, which is
    // nearer than that creature.
    for (const Case& l_case : {Case{0x7FFF, l_pTemporary->m_idSelf}, Case{0xFFFF, l_pTemporary->m_idSelf},
                               Case{0x1, l_pCreature->m_idSelf}, Case{0x20, l_pWaypoint->m_idSelf},
                               Case{0x21, l_pWaypoint->m_idSelf}, Case{0x40, kInvalid}, Case{0x10000, kInvalid}}) {
        SCOPED_TRACE(l_case.m_nMask);
        EXPECT_EQ(ObjectOf(227, {I(l_case.m_nMask), O(l_pReference->m_idSelf), I(1)}), l_case.m_oidExpected);
    }
    // Command 38 passes over the temporary character even though any race would do.
    EXPECT_EQ(NearestCreature(l_pReference->m_idSelf, 1, 0, 28), l_pCreature->m_idSelf);
}

TEST_F(SearchTest, TagIsComparedWithoutForbiddenCharacters)
{
    CQDSWaypoint* l_pReference = Waypoint(0.0f);
    CQDSWaypoint* l_pPost = Waypoint(5.0f);
    l_pPost->m_sTag = "guardpost1";
    // The reference carries the same tag at distance 0, which shows that it is never its own
    // answer.
    l_pReference->m_sTag = "guardpost1";
    EXPECT_EQ(ObjectOf(229, {S("guard-post1"), O(l_pReference->m_idSelf), I(1)}), l_pPost->m_idSelf);
    // Even without the space, "guardpost" is only the beginning of the tag. The whole tag has to
    // match.
    EXPECT_EQ(ObjectOf(229, {S("guard post"), O(l_pReference->m_idSelf), I(1)}), kInvalid);
}

TEST_F(SearchTest, UnusableReferencesFindNothing)
{
    CQDSCreature* l_pCreature = Creature(1.0f);
    // This one exists but was never placed, so it has no area to search, unlike the unknown id in
    // the next line.
    auto* l_pOutside = new CQDSWaypoint;
    EXPECT_EQ(NearestCreature(0x4444, 1, 0, 28), kInvalid);
    EXPECT_EQ(NearestCreature(l_pOutside->m_idSelf, 1, 0, 28), kInvalid);
    EXPECT_EQ(NearestCreature(kSearchArea, 1, 0, 28), kInvalid);
    EXPECT_EQ(ObjectOf(228, {I(0x7FFF), L(0x999, 1.0f, 0.0f, 0.0f), I(1)}), kInvalid);
    // A location counts the object standing at its start.
    EXPECT_EQ(ObjectOf(228, {I(0x7FFF), L(kSearchArea, 1.0f, 0.0f, 0.0f), I(1)}), l_pCreature->m_idSelf);
    // The creature is 49 away and still found, so the search is not limited to the surroundings of
    // the location.
    EXPECT_EQ(ObjectOf(226, {I(0), I(28), L(kSearchArea, 50.0f, 0.0f, 0.0f), I(1)}), l_pCreature->m_idSelf);
    // The creature stands right on the location, but regard is held towards a creature, and a
    // location has none to offer.
    EXPECT_EQ(ObjectOf(226, {I(3), I(2), L(kSearchArea, 1.0f, 0.0f, 0.0f), I(1)}), kInvalid);
    // A mistyped optional criterion fails as a pop.
    m_vm.PushString(CTavString("x"));
    // Arguments are pushed last first. In script order these are 0, 28, the creature, 1 and then a
    // string where the second criterion's type, an integer, belongs.
    m_vm.PushInteger(1);
    m_vm.PushObject(l_pCreature->m_idSelf);
    m_vm.PushInteger(28);
    m_vm.PushInteger(0);
    EXPECT_EQ(Run(38, 5), CQDSScriptCommands::kPopFailed);
}

// The early stop must never change the answer: compare with every object sorted by distance.
TEST_F(SearchTest, EarlyStopAgreesWithAFullSort)
{
    // A fixed seed repeats the same layout from run to run, so a failing trial can be looked into.
    std::mt19937 l_random(11);
    std::uniform_real_distribution<float> l_coordinate(0.0f, 100.0f);
    std::vector<CQDSObject*> l_objects;
    for (int i = 0; i < 300; ++i) {
        // Every third object is a waypoint, which gives 100 waypoints among 200 creatures and
        // makes the creature search pass over many objects.
        if (i % 3 == 0) {
            l_objects.push_back(Waypoint(l_coordinate(l_random), l_coordinate(l_random)));
        } else {
            l_objects.push_back(Creature(l_coordinate(l_random), l_coordinate(l_random)));
        }
    }
    // The reference answer: it looks at every object, with no use of the area's list. Squared
    // distances sort the same as real ones, and z can be left out because all objects and points
    // lie at 0.
    auto l_expected = [&](const float* a_pPoint, uint32_t a_oidSkip, bool a_bCreaturesOnly, int a_nNth) {
        std::vector<std::pair<float, uint32_t>> l_sorted;
        for (CQDSObject* l_pObject : l_objects) {
            if (l_pObject->m_idSelf == a_oidSkip || (a_bCreaturesOnly && l_pObject->AsServerCreature() == nullptr)) {
                continue;
            }
            const float l_fX = l_pObject->m_vPosition[0] - a_pPoint[0];
            const float l_fY = l_pObject->m_vPosition[1] - a_pPoint[1];
            l_sorted.emplace_back(l_fX * l_fX + l_fY * l_fY, l_pObject->m_idSelf);
        }
        std::stable_sort(l_sorted.begin(), l_sorted.end(),
                         [](const auto& a_a, const auto& a_b) { return a_a.first < a_b.first; });
        // Ranks count from 1. At most 5 is asked for and some 200 candidates remain, so the index
        // stays in range.
        return l_sorted[a_nNth - 1].second;
    };
    for (int l_nTrial = 0; l_nTrial < 20; ++l_nTrial) {
        // The highest index is 19 * 7 = 133, within the 300 objects. Both kinds serve as
        // reference: trial 0 takes a waypoint, trial 1 the creature at index 7.
        CQDSObject* l_pReference = l_objects[l_nTrial * 7];
        const int l_nNth = 1 + l_nTrial % 5;
        SCOPED_TRACE(l_nTrial);
        EXPECT_EQ(ObjectOf(38, {I(0), I(28), O(l_pReference->m_idSelf), I(l_nNth)}),
                  l_expected(l_pReference->m_vPosition, l_pReference->m_idSelf, true, l_nNth));
        EXPECT_EQ(ObjectOf(227, {I(0x7FFF), O(l_pReference->m_idSelf), I(l_nNth)}),
                  l_expected(l_pReference->m_vPosition, l_pReference->m_idSelf, false, l_nNth));
        // A location is not an object, so kInvalid is passed as the id to skip and every object
        // takes part.
        const float l_aPoint[3] = {l_coordinate(l_random), l_coordinate(l_random), 0.0f};
        EXPECT_EQ(ObjectOf(228, {I(0x7FFF), L(kSearchArea, l_aPoint[0], l_aPoint[1], 0.0f), I(l_nNth)}),
                  l_expected(l_aPoint, kInvalid, false, l_nNth));
    }
}

}  // namespace
}  // namespace qdv::test
