// Set-up of the path search and planner tests on top of the walk tests' area: the tiles carry
// path-node letters (floor and pillar 'A', wall and gap 'C') from a tileset cache of the test's
// own, the area is a registered area of a module, a clock moves by a set step at every reading,
// and a services table answers the trigger, door and transition questions as each test sets them.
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

// The walk tests' answers, plus triggers, areas of effect, encounters and doors as tests set them.
class PathServices : public CServerAppServices {
public:
    explicit PathServices(WalkServices& r_walk) : m_walk(r_walk) {}

    CQDSPathfindInfo* GetPathfindInfo(CQDSObject* a_pCreature) override { return m_walk.GetPathfindInfo(a_pCreature); }
    bool GetCanBump(CQDSObject* a_pWalker, CQDSObject* a_pOther) override
    {
        return m_walk.GetCanBump(a_pWalker, a_pOther);
    }
    bool IsExemptFromCreatureCollision(CQDSObject* a_pCreature) override
    {
        return m_walk.IsExemptFromCreatureCollision(a_pCreature);
    }
    CQDDoorObstacle* GetDoorObstacle(CQDSObject* a_pDoor) override { return m_walk.GetDoorObstacle(a_pDoor); }

    bool FootprintMeetsSegment(CQDSObject* a_pObject, const float*, const float*) override
    {
        m_asked.push_back(a_pObject->m_idSelf);
        return m_onSegment.count(a_pObject->m_idSelf) != 0;
    }
    bool FootprintContainsPoint(CQDSObject* a_pObject, const float*) override
    {
        m_asked.push_back(a_pObject->m_idSelf);
        return m_atPoint.count(a_pObject->m_idSelf) != 0;
    }
    bool IsAreaTransitionTrigger(CQDSObject* a_pTrigger) override
    {
        return m_triggerTargets.count(a_pTrigger->m_idSelf) != 0;
    }
    uint32_t GetTriggerTransitionArea(CQDSObject* a_pTrigger) override
    {
        auto l_it = m_triggerTargets.find(a_pTrigger->m_idSelf);
        return l_it != m_triggerTargets.end() ? l_it->second : QD_OBJECT_INVALID;
    }
    bool GetTriggerNearestPoint(CQDSObject* a_pTrigger, const float*, float* r_vPoint) override
    {
        auto l_it = m_nearestPoints.find(a_pTrigger->m_idSelf);
        if (l_it == m_nearestPoints.end()) {
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            r_vPoint[i] = l_it->second[static_cast<size_t>(i)];
        }
        return true;
    }
    bool HasDoorTransitionLink(CQDSObject* a_pDoor) override { return m_doorTargets.count(a_pDoor->m_idSelf) != 0; }
    uint32_t GetDoorTransitionTarget(CQDSObject* a_pDoor) override
    {
        auto l_it = m_doorTargets.find(a_pDoor->m_idSelf);
        return l_it != m_doorTargets.end() ? l_it->second : QD_OBJECT_INVALID;
    }
    void GetDoorApproachPoint(CQDSObject* a_pDoor, const float*, float* r_vPoint) override
    {
        auto l_it = m_approachPoints.find(a_pDoor->m_idSelf);
        if (l_it != m_approachPoints.end()) {
            for (int i = 0; i < 3; ++i) {
                r_vPoint[i] = l_it->second[static_cast<size_t>(i)];
            }
        }
    }

    WalkServices& m_walk;
    std::set<uint32_t> m_onSegment;
    std::set<uint32_t> m_atPoint;
    std::vector<uint32_t> m_asked;
    std::map<uint32_t, uint32_t> m_triggerTargets;
    std::map<uint32_t, std::array<float, 3>> m_nearestPoints;
    std::map<uint32_t, uint32_t> m_doorTargets;
    std::map<uint32_t, std::array<float, 3>> m_approachPoints;
};

// A world object of a kind the area only lists (trigger, area of effect, encounter, waypoint).
class PlainObject : public CQDSObject {
public:
    explicit PlainObject(uint8_t a_nType) : CQDSObject(a_nType, QD_OBJECT_INVALID, 1, 1) {}
    void AIUpdate() override {}
    void EventHandler(uint32_t, uint32_t, void*, uint32_t, uint32_t) override {}
};

class PathAreaTest : public WalkAreaTest {
public:
    void SetUp() override
    {
        qdv::os::SetClock(&m_clock);
        WalkAreaTest::SetUp();
        SetServerAppServices(&m_paths);
        // The fixture's app manager owns the process's cache; a test installs its templates
        // there, where the tiles look.
        m_pCache = m_manager.GetTileSetCache();
        SetPathNode(kGeneratedFloor, 'A');
        SetPathNode(kGeneratedPillar, 'A');
        SetPathNode(kGeneratedWall, 'C');
        SetPathNode(kGeneratedWallGap, 'C');
        m_pModule = std::make_unique<CQDSModule>(CTavString("pathtest"), 0);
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

    // An object of the kind standing in the area (listed by x; triggers, areas of effect and
    // encounters also in its trigger-like list).
    CQDSObject* AddObjectTo(CQDSArea* a_pArea, uint8_t a_nType, float a_fX = 1.0f, float a_fY = 1.0f)
    {
        auto l_pObject = std::make_unique<PlainObject>(a_nType);
        CQDSObject* l_pRaw = l_pObject.get();
        l_pRaw->m_vPosition[0] = a_fX;
        l_pRaw->m_vPosition[1] = a_fY;
        l_pRaw->m_oidArea = a_pArea->m_idSelf;
        a_pArea->AddObject(l_pRaw);
        if (a_nType == QD_OBJECT_TYPE_TRIGGER || a_nType == QD_OBJECT_TYPE_AREA_OF_EFFECT ||
            a_nType == QD_OBJECT_TYPE_ENCOUNTER) {
            a_pArea->m_aFootprintObjects.Add(l_pRaw->m_idSelf);
        }
        m_objects.push_back(std::move(l_pObject));
        return l_pRaw;
    }
    // A transition trigger of the area leading to the target area, whose nearest point is given.
    CQDSObject* AddTransitionTrigger(CQDSArea* a_pFrom, CQDSArea* a_pTo, std::array<float, 3> a_vNearest = {5, 5, 0})
    {
        CQDSObject* l_pTrigger = AddObjectTo(a_pFrom, QD_OBJECT_TYPE_TRIGGER);
        m_paths.m_triggerTargets[l_pTrigger->m_idSelf] = a_pTo->m_idSelf;
        m_paths.m_nearestPoints[l_pTrigger->m_idSelf] = a_vNearest;
        return l_pTrigger;
    }
    // A door of the area linked to a waypoint in the target area; its state is that of its
    // obstacle (closed until a test opens it).
    CQDSObject* AddLinkedDoor(CQDSArea* a_pFrom, CQDSArea* a_pTo, std::array<float, 3> a_vApproach = {5, 5, 0})
    {
        CQDSObject* l_pDoor = AddObjectTo(a_pFrom, QD_OBJECT_TYPE_DOOR);
        CQDSObject* l_pWaypoint = AddObjectTo(a_pTo, QD_OBJECT_TYPE_WAYPOINT);
        m_paths.m_doorTargets[l_pDoor->m_idSelf] = l_pWaypoint->m_idSelf;
        m_paths.m_approachPoints[l_pDoor->m_idSelf] = a_vApproach;
        m_services.m_doors[l_pDoor->m_idSelf] = std::make_unique<BlockingDoor>();
        return l_pDoor;
    }
    void SetDoorState(CQDSObject* a_pDoor, int32_t a_nState)
    {
        m_services.m_doors.at(a_pDoor->m_idSelf)->m_nState = a_nState;
    }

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
    PathServices m_paths{m_services};
    CQDTileSetCache* m_pCache = nullptr;
    std::unique_ptr<CQDSModule> m_pModule;
    std::vector<std::unique_ptr<CQDSArea>> m_extraAreas;
};

}  // namespace qdv::test
