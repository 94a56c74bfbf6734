// Shared set-up of the walk tests: a server found through the app manager with an object array,
// the rules' surface materials, a bare area with a grid of generated tiles, and creatures, doors
// and placeable boxes placed in it. A services table gives each creature its path-finding state
// and answers the creature and door questions of the walk tests as each test sets them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "gamegeometry/qddoorobstacle.h"
#include "gamegeometry/qdspathfindinfo.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/serverappservices.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "testsupport/rulestest.h"
#include "testsupport/tilegridarea.h"

namespace qdv::test {

// A door that, whenever its own walk mesh is asked, blocks.
class BlockingDoor : public CQDDoorObstacle {
public:
    int32_t GetOpenState() override { return m_nState; }
    int TestWalkMeshSegment(float, float, float, float, float, float, float) override
    {
        ++m_nAsked;
        return 0;
    }
    int32_t m_nState = STATE_CLOSED;
    int m_nAsked = 0;
};

class DoorObject : public CQDSObject {
public:
    DoorObject() : CQDSObject(QD_OBJECT_TYPE_DOOR, QD_OBJECT_INVALID, 1, 1) {}
    void AIUpdate() override {}
    void EventHandler(uint32_t, uint32_t, void*, uint32_t, uint32_t) override {}
};

class WalkServices : public CServerAppServices {
public:
    CQDSPathfindInfo* GetPathfindInfo(CQDSObject* a_pCreature) override
    {
        auto l_it = m_infos.find(a_pCreature->m_idSelf);
        return l_it != m_infos.end() ? l_it->second.get() : nullptr;
    }
    bool GetCanBump(CQDSObject* a_pWalker, CQDSObject* a_pOther) override
    {
        return a_pWalker != nullptr && m_bumps.count({a_pWalker->m_idSelf, a_pOther->m_idSelf}) != 0;
    }
    bool IsExemptFromCreatureCollision(CQDSObject* a_pCreature) override
    {
        return m_exempt.count(a_pCreature->m_idSelf) != 0;
    }
    CQDDoorObstacle* GetDoorObstacle(CQDSObject* a_pDoor) override
    {
        auto l_it = m_doors.find(a_pDoor->m_idSelf);
        return l_it != m_doors.end() ? l_it->second.get() : nullptr;
    }

    std::map<uint32_t, std::unique_ptr<CQDSPathfindInfo>> m_infos;
    std::set<std::pair<uint32_t, uint32_t>> m_bumps;
    std::set<uint32_t> m_exempt;
    std::map<uint32_t, std::unique_ptr<BlockingDoor>> m_doors;
};

// Members are public so that tables of cases can arrange the area through them.
class WalkAreaTest : public RulesTest {
public:
    static constexpr uint32_t kAreaId = 0x10;

    void SetUp() override
    {
        RulesTest::SetUp();
        InstallRules();
        MakeRules();
        // The walk meshes sort their faces by the surface materials as they load.
        m_pRecords = std::make_unique<GeneratedTileRecords>();
        g_pAppManager = &m_manager;
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        m_manager.SetServerApp(&m_app);
        SetServerAppServices(&m_services);
        m_pArea = std::make_unique<CQDSArea>(kAreaId);
        m_request.m_fPersonalSpace = 0.5f;
        m_request.m_fCreaturePersonalSpace = 0.5f;
        m_request.m_fHeight = 2.0f;
    }
    void TearDown() override
    {
        m_pArea.reset();
        m_objects.clear();
        m_pRecords.reset();
        SetServerAppServices(nullptr);
        m_manager.SetServerApp(nullptr);
        g_pAppManager = nullptr;
        RulesTest::TearDown();
    }

    // The area's grid: width x height tiles, row-major, floor where the list ends. A tile id of -1
    // has no record.
    void Tiles(int32_t a_nWidth, int32_t a_nHeight, const std::vector<GridTile>& a_tiles = {})
    {
        PlaceGeneratedTiles(*m_pArea, *m_pRecords, a_nWidth, a_nHeight, a_tiles);
    }

    // A creature of the area at the point with its own path-finding state.
    CQDSCreature* AddCreature(float a_fX, float a_fY, float a_fPersonalSpace = 0.5f)
    {
        auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        CQDSCreature* l_pRaw = l_pCreature.get();
        l_pRaw->m_vPosition[0] = a_fX;
        l_pRaw->m_vPosition[1] = a_fY;
        l_pRaw->m_vPosition[2] = 0.0f;
        auto l_pInfo = std::make_unique<CQDSPathfindInfo>();
        l_pInfo->m_fPersonalSpace = a_fPersonalSpace;
        l_pInfo->m_fCreaturePersonalSpace = a_fPersonalSpace;
        l_pInfo->m_oidOwner = l_pRaw->m_idSelf;
        m_services.m_infos[l_pRaw->m_idSelf] = std::move(l_pInfo);
        m_pArea->AddObject(l_pRaw);
        m_objects.push_back(std::move(l_pCreature));
        return l_pRaw;
    }
    CQDSPathfindInfo& InfoOf(CQDSObject* a_pCreature) { return *m_services.m_infos.at(a_pCreature->m_idSelf); }

    // A player whose controlled object is the creature.
    void MakePlayerControlled(CQDSCreature* a_pCreature)
    {
        auto* l_pPlayer = new CQDSPlayer(static_cast<uint32_t>(m_nNextPlayer++));
        l_pPlayer->m_nGameObjectId = a_pCreature->m_idSelf;
        m_app.GetInternal()->AddPlayerToList(l_pPlayer);
    }

    // A closed door whose box spans the corners; its own walk mesh blocks whenever asked.
    BlockingDoor* AddDoor(float a_fMinX, float a_fMinY, float a_fMaxX, float a_fMaxY)
    {
        auto l_pDoor = std::make_unique<DoorObject>();
        const uint32_t l_oidDoor = l_pDoor->m_idSelf;
        const float l_vMin[3] = {a_fMinX, a_fMinY, -1.0f};
        const float l_vMax[3] = {a_fMaxX, a_fMaxY, 4.0f};
        m_pArea->AddDoorBox(l_oidDoor, l_vMin, l_vMax);
        m_services.m_doors[l_oidDoor] = std::make_unique<BlockingDoor>();
        m_objects.push_back(std::move(l_pDoor));
        m_nLastDoor = l_oidDoor;
        return m_services.m_doors[l_oidDoor].get();
    }

    // A placeable's box mesh, half-size a_fHalf about the point, 2 units high.
    void AddPlaceableBox(float a_fX, float a_fY, float a_fHalf)
    {
        const float h = a_fHalf;
        const float l_vVertices[] = {-h, -h, 0, h, -h, 0, h, h, 0, -h, h, 0, -h, -h, 2, h, -h, 2, h, h, 2, -h, h, 2};
        const int32_t l_aIndices[] = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7,
                                      2, 7, 6, 3, 0, 4, 3, 4, 7, 4, 5, 6, 4, 6, 7};
        ASSERT_GE(m_pArea->AddObjectMesh(0x900, 0.0f, 1.0f, a_fX, a_fY, 0.0f, 8, l_vVertices, 10, l_aIndices), 0);
    }

    int Line(float a_fX1, float a_fY1, float a_fX2, float a_fY2, int32_t a_bLenient = 1, float a_fRadius = 0.5f)
    {
        return m_pArea->TestDirectLine(a_fX1, a_fY1, a_fX2, a_fY2, a_fRadius, m_request.m_fHeight, a_bLenient);
    }

    CQDAppManager m_manager;
    CServerTavApp m_app;
    WalkServices m_services;
    std::unique_ptr<GeneratedTileRecords> m_pRecords;
    std::unique_ptr<CQDSArea> m_pArea;
    std::vector<std::unique_ptr<CQDSObject>> m_objects;
    // The request of the walking creature (no creature of the area unless a test says so).
    CQDSPathfindInfo m_request;
    uint32_t m_nLastDoor = QD_OBJECT_INVALID;
    int m_nNextPlayer = 1;
};

}  // namespace qdv::test
