#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "pathfixture.h"

namespace qdv::test {
namespace objectqueries_test {

// Triggers (one around the point and the segment's start, one away from both), an area of effect
// and an encounter around the point, and a door in the area's trigger-like list (it does not
// belong there and has no footprint), plus an id whose object is gone.
class FootprintTest : public PathAreaTest {
public:
    void SetUp() override
    {
        PathAreaTest::SetUp();
        Tiles(3, 3);
        m_pInside = AddTrigger(m_pArea.get(), 1.0f, 1.0f);
        m_pOutside = AddTrigger(m_pArea.get(), 5.0f, 8.0f);
        m_pEffect = AddAreaEffect(m_pArea.get(), 1.0f, 1.0f, 2.0f);
        m_pEncounter = AddEncounter(m_pArea.get(), 1.0f, 1.0f);
        m_pDoor = AddLinkedDoor(m_pArea.get(), m_pArea.get(), {1.0f, 1.0f, 0.0f});
        m_pArea->m_aFootprintObjects.Add(m_pDoor->m_idSelf);
        m_pArea->m_aFootprintObjects.Add(0x7000);
    }
    CQDSObject* m_pInside = nullptr;
    CQDSObject* m_pOutside = nullptr;
    CQDSObject* m_pEffect = nullptr;
    CQDSObject* m_pEncounter = nullptr;
    CQDSObject* m_pDoor = nullptr;
};

struct FootprintCase {
    const char* name;
    bool onSegment;
};

void PrintTo(const FootprintCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class FootprintCases : public FootprintTest, public ::testing::WithParamInterface<FootprintCase> {};

TEST_P(FootprintCases, EachIdOnceAndOnlyFootprintKindsAsked)
{
    const float l_vA[3] = {1.0f, 1.0f, 0.0f};
    const float l_vB[3] = {9.0f, 1.0f, 0.0f};
    const auto l_fnCollect = [&](CTavArrayList<uint32_t>* r_pList) {
        return GetParam().onSegment ? m_pArea->CollectObjectsOnSegment(l_vA, l_vB, r_pList)
                                    : m_pArea->CollectObjectsAtPoint(l_vA, r_pList);
    };
    // The creature already stands in the first trigger.
    CTavArrayList<uint32_t> l_list;
    l_list.Add(m_pInside->m_idSelf);
    EXPECT_EQ(l_fnCollect(&l_list), 1);
    const std::vector<uint32_t> l_ids(l_list.element, l_list.element + l_list.num);
    // The trigger already listed is not listed again; the one away from the point and the door are
    // not listed at all.
    EXPECT_EQ(l_ids, (std::vector<uint32_t>{m_pInside->m_idSelf, m_pEffect->m_idSelf, m_pEncounter->m_idSelf}));
    // Asked again, nothing new.
    EXPECT_EQ(l_fnCollect(&l_list), 0);
    EXPECT_EQ(l_list.num, 3);
}

INSTANTIATE_TEST_SUITE_P(Table, FootprintCases,
                         ::testing::Values(FootprintCase{"OnSegment", true}, FootprintCase{"AtPoint", false}),
                         [](const ::testing::TestParamInfo<FootprintCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

// The area's transitions: two triggers into B, a linked door (closed) into C, a trigger into the
// visited D, a trigger whose target is gone, a linked door whose target is gone, and an excluded
// trigger into E.
class TransitionTest : public PathAreaTest {
public:
    void SetUp() override
    {
        PathAreaTest::SetUp();
        m_pB = AddArea();
        m_pC = AddArea();
        m_pD = AddArea();
        m_pE = AddArea();
        m_pD->m_bLinkVisited = 1;
        m_pToB1 = AddTransitionTrigger(m_pArea.get(), m_pB);
        m_pToB2 = AddTransitionTrigger(m_pArea.get(), m_pB);
        m_pToC = AddLinkedDoor(m_pArea.get(), m_pC);
        AddTransitionTrigger(m_pArea.get(), m_pD);
        // A transition trigger and a linked door whose tags name no waypoint.
        CQDSTrigger* l_pNowhere = AddTrigger(m_pArea.get(), 1.0f, 1.0f);
        l_pNowhere->m_bAreaTransition = 1;
        l_pNowhere->m_sLinkedTo = NewTag();
        CQDSDoor* l_pLostDoor = PlaceSimpleDoor(*m_pArea, 15.0f, 15.0f, 1.0f, 0.0f);
        m_objects.emplace_back(l_pLostDoor);
        l_pLostDoor->m_nLinkedToFlags = 2;
        l_pLostDoor->m_sLinkedTo = NewTag();
        m_pExcluded = AddTransitionTrigger(m_pArea.get(), m_pE);
        // A plain trigger is no transition.
        AddTrigger(m_pArea.get(), 2.0f, 2.0f);
    }
    int32_t Count(std::vector<uint32_t>* r_pIds)
    {
        const uint32_t l_aExcluded[1] = {m_pExcluded->m_idSelf};
        return m_pArea->GetTransitionsToUnvisitedAreas(r_pIds, 1, l_aExcluded);
    }
    CQDSArea* m_pB = nullptr;
    CQDSArea* m_pC = nullptr;
    CQDSArea* m_pD = nullptr;
    CQDSArea* m_pE = nullptr;
    CQDSObject* m_pToB1 = nullptr;
    CQDSObject* m_pToB2 = nullptr;
    CQDSObject* m_pToC = nullptr;
    CQDSObject* m_pExcluded = nullptr;
};

TEST_F(TransitionTest, WithoutAListOnlyCounts)
{
    EXPECT_EQ(Count(nullptr), 3);
    EXPECT_EQ(Count(nullptr), 3);
    EXPECT_FALSE(m_pB->m_bLinkVisited);
    EXPECT_FALSE(m_pC->m_bLinkVisited);
}

TEST_F(TransitionTest, ListedTransitionsMarkTheirAreas)
{
    std::vector<uint32_t> l_ids;
    // The second trigger into B comes after B was marked by the first.
    ASSERT_EQ(Count(&l_ids), 2);
    ASSERT_EQ(l_ids.size(), 2u);
    const auto l_fnListed = [&l_ids](CQDSObject* a_pObject) {
        return std::count(l_ids.begin(), l_ids.end(), a_pObject->m_idSelf);
    };
    EXPECT_EQ(l_fnListed(m_pToC), 1);
    EXPECT_EQ(l_fnListed(m_pToB1) + l_fnListed(m_pToB2), 1);
    EXPECT_TRUE(m_pB->m_bLinkVisited);
    EXPECT_TRUE(m_pC->m_bLinkVisited);
    EXPECT_FALSE(m_pE->m_bLinkVisited);
    EXPECT_EQ(Count(nullptr), 0);
}

}  // namespace objectqueries_test
}  // namespace qdv::test
