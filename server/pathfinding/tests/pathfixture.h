// Set-up of the path search and planner tests on top of the walk tests' area: the tiles carry
// path-node letters (floor and pillar 'A', wall and gap 'C') from a tileset cache of the test's
// own, the area is a registered area of a module, a clock moves by a set step at every reading,
// and the triggers, areas of effect, encounters, waypoints and doors placed in the areas are the
// world's real ones (transitions lead to tagged waypoints of their target areas).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdtilesetcache.h"
#include "gamegeometry/qdwalkmesh.h"
#include "platform/os.h"
#include "servermodule/qdsmodule.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"
#include "walkfixture.h"

namespace qdv::test {

// A counter in nanoseconds that moves on, at every reading, by the next step of the schedule and
// once the schedule is used up by m_nStep microseconds (0: time stands still, so no search ever
// runs out of time).
class SteppingClock : public qdv::os::Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = 1000000000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = static_cast<int64_t>(m_nMicroseconds * 1000);
        if (m_nNext < m_schedule.size()) {
            m_nMicroseconds += m_schedule[m_nNext++];
        } else {
            m_nMicroseconds += m_nStep;
        }
        return true;
    }
    uint32_t TickCount() override { return static_cast<uint32_t>(m_nMicroseconds / 1000); }

    void Schedule(std::vector<uint64_t> a_steps)
    {
        m_schedule = std::move(a_steps);
        m_nNext = 0;
    }

    uint64_t m_nMicroseconds = 1000000;
    uint64_t m_nStep = 0;
    std::vector<uint64_t> m_schedule;
    size_t m_nNext = 0;
};

class PathAreaTest : public WalkAreaTest {
public:
    void SetUp() override
    {
        qdv::os::SetClock(&m_clock);
        WalkAreaTest::SetUp();
        // The fixture's app manager owns the process's cache; a test installs its templates
        // there, where the tiles look.
        m_pCache = m_manager.GetTileSetCache();
        SetPathNode(kGeneratedFloor, 'A');
        SetPathNode(kGeneratedPillar, 'A');
        SetPathNode(kGeneratedWall, 'C');
        SetPathNode(kGeneratedWallGap, 'C');
        m_pModule = std::make_unique<CQDSModule>(CTavString("pathtest"), 0);
        // The server's module: transitions find their waypoints through its tag table.
        m_app.GetInternal()->m_nModuleId = m_pModule->m_idSelf;
        // The walk tests' area, registered so that the module and the object array know it.
        m_pArea = std::make_unique<CQDSArea>(CResRef("patha"), 0, QD_OBJECT_INVALID);
        m_pModule->m_aAreaIds.Add(m_pArea->m_idSelf);
        m_request.m_oidStartArea = m_pArea->m_idSelf;
        m_request.m_oidGoalArea = m_pArea->m_idSelf;
        m_request.m_bFinished = 0;
        m_request.m_oidOwner = QD_OBJECT_INVALID;
    }
    void TearDown() override
    {
        // The areas are the test's own: the module lets them be.
        m_pModule->m_aAreaIds.SetSize(0);
        m_app.GetInternal()->m_nModuleId = QD_OBJECT_INVALID;
        m_pModule.reset();
        m_extraAreas.clear();
        WalkAreaTest::TearDown();
        m_pCache = nullptr;
        qdv::os::SetClock(nullptr);
    }

    void SetPathNode(int32_t a_nTile, char a_cLetter)
    {
        m_pRecords->Get(a_nTile)->GetWalkMesh()->SetPathNode(a_cLetter);
    }

    // Another area of the module (no tiles unless a test gives it some).
    CQDSArea* AddArea()
    {
        auto l_pArea = std::make_unique<CQDSArea>(CResRef(("pathx" + std::to_string(m_extraAreas.size())).c_str()), 0,
                                                  QD_OBJECT_INVALID);
        CQDSArea* l_pRaw = l_pArea.get();
        m_pModule->m_aAreaIds.Add(l_pRaw->m_idSelf);
        m_extraAreas.push_back(std::move(l_pArea));
        return l_pRaw;
    }

    // A trigger standing at the point whose outline is the square of that half size around it; not
    // a transition until one is set.
    CQDSTrigger* AddTrigger(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fHalfSize = 1.0f)
    {
        auto* l_pTrigger = new CQDSTrigger(QD_OBJECT_INVALID);
        m_objects.emplace_back(l_pTrigger);
        l_pTrigger->m_vPosition[0] = a_fX;
        l_pTrigger->m_vPosition[1] = a_fY;
        l_pTrigger->SetSquareGeometry(a_fHalfSize, a_pArea);
        l_pTrigger->AddToArea(a_pArea, a_fX, a_fY, 0.0f, 0);
        return l_pTrigger;
    }
    // A circle of the radius at the point.
    CQDSAreaOfEffectObject* AddAreaEffect(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fRadius)
    {
        auto* l_pZone = new CQDSAreaOfEffectObject(QD_OBJECT_INVALID);
        m_objects.emplace_back(l_pZone);
        l_pZone->m_nShape = CQDSAreaOfEffectObject::SHAPE_CIRCLE;
        l_pZone->m_fRadius = a_fRadius;
        l_pZone->AddToArea(a_pArea, a_fX, a_fY, 0.0f, 0);
        return l_pZone;
    }
    // An encounter whose square of half size 7.5 stands around the point.
    CQDSEncounter* AddEncounter(CQDSArea* a_pArea, float a_fX, float a_fY)
    {
        auto* l_pEncounter = new CQDSEncounter(QD_OBJECT_INVALID);
        m_objects.emplace_back(l_pEncounter);
        const float l_vAt[3] = {a_fX, a_fY, 0.0f};
        l_pEncounter->SetDefaultGeometry(l_vAt);
        l_pEncounter->AddToArea(a_pArea, a_fX, a_fY, 0.0f, 0);
        return l_pEncounter;
    }
    // A waypoint of the tag standing in the area, found through the module's tag table.
    CQDSWaypoint* AddWaypoint(CQDSArea* a_pArea, const CTavString& a_sTag)
    {
        auto* l_pWaypoint = new CQDSWaypoint(QD_OBJECT_INVALID);
        m_objects.emplace_back(l_pWaypoint);
        l_pWaypoint->m_sTag = a_sTag;
        l_pWaypoint->AddToArea(a_pArea, 1.0f, 1.0f, 0.0f, 0);
        m_pModule->AddObjectToTagTable(a_sTag, l_pWaypoint->m_idSelf);
        return l_pWaypoint;
    }
    // A tag no object of the module carries.
    CTavString NewTag() { return CTavString(("wp_" + std::to_string(m_nNextTag++)).c_str()); }

    // A transition trigger of the area leading to a waypoint of the target area. Its outline is a
    // square of side 1 just beyond the point as seen from x 5, so that its nearest inside point to
    // a walker coming from there lies at the point's x.
    CQDSTrigger* AddTransitionTrigger(CQDSArea* a_pFrom, CQDSArea* a_pTo, std::array<float, 3> a_vNearest = {5, 5, 0})
    {
        const float l_fSide = a_vNearest[0] >= 5.0f ? 0.5f : -0.5f;
        CQDSTrigger* l_pTrigger = AddTrigger(a_pFrom, a_vNearest[0] + l_fSide, a_vNearest[1], 0.5f);
        l_pTrigger->m_bAreaTransition = 1;
        l_pTrigger->m_sLinkedTo = NewTag();
        AddWaypoint(a_pTo, l_pTrigger->m_sLinkedTo);
        return l_pTrigger;
    }
    // A closed door of the area at the point, facing +x, linked to a waypoint in the target area.
    CQDSDoor* AddLinkedDoor(CQDSArea* a_pFrom, CQDSArea* a_pTo, std::array<float, 3> a_vAt = {5, 5, 0})
    {
        CQDSDoor* l_pDoor = PlaceSimpleDoor(*a_pFrom, a_vAt[0], a_vAt[1], 1.0f, 0.0f);
        m_objects.emplace_back(l_pDoor);
        l_pDoor->m_nLinkedToFlags = 2;
        l_pDoor->m_sLinkedTo = NewTag();
        AddWaypoint(a_pTo, l_pDoor->m_sLinkedTo);
        return l_pDoor;
    }
    void SetDoorState(CQDSDoor* a_pDoor, int32_t a_nAnimation) { a_pDoor->m_nAnimation = a_nAnimation; }

    // The request walks from start to goal in the test's area.
    void Request(float a_fStartX, float a_fStartY, float a_fGoalX, float a_fGoalY, float a_fRange = 0.0f)
    {
        m_request.m_vStart[0] = a_fStartX;
        m_request.m_vStart[1] = a_fStartY;
        m_request.m_vGoal[0] = a_fGoalX;
        m_request.m_vGoal[1] = a_fGoalY;
        m_request.m_fGoalRange = a_fRange;
        m_request.UpdateGoalRadius();
    }

    // Every leg of the final path passes the straight-walk test for the request's size.
    void ExpectWalkable(const std::vector<float>& a_path)
    {
        ASSERT_GE(a_path.size(), 4u);
        ASSERT_EQ(a_path.size() % 2, 0u);
        m_pArea->m_pCurrentRequest = &m_request;
        for (size_t i = 0; i + 3 < a_path.size(); i += 2) {
            if (a_path[i] == a_path[i + 2] && a_path[i + 1] == a_path[i + 3]) {
                continue;
            }
            EXPECT_EQ(m_pArea->TestDirectLine(a_path[i], a_path[i + 1], a_path[i + 2], a_path[i + 3],
                                              m_request.m_fPersonalSpace, m_request.m_fHeight, 1),
                      CQDSArea::kLineClear)
                << "leg " << i / 2 << " (" << a_path[i] << ", " << a_path[i + 1] << ") -> (" << a_path[i + 2] << ", "
                << a_path[i + 3] << ")";
        }
    }

    // Calls the planner until it stops searching (at most a_nCalls times); its last answer.
    int PlanUntilDone(int a_nCalls, uint64_t a_nBudget = 1000)
    {
        int l_nResult = CQDSArea::kSearchGoingOn;
        for (int i = 0; i < a_nCalls && l_nResult == CQDSArea::kSearchGoingOn; ++i) {
            l_nResult = m_pModule->PlotPath(&m_request, a_nBudget);
        }
        return l_nResult;
    }

    SteppingClock m_clock;
    int m_nNextTag = 0;
    CQDTileSetCache* m_pCache = nullptr;
    std::unique_ptr<CQDSModule> m_pModule;
    std::vector<std::unique_ptr<CQDSArea>> m_extraAreas;
};

}  // namespace qdv::test
