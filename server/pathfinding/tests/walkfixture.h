// Shared set-up of the walk tests: a server found through the app manager with an object array,
// the rules' surface materials, a bare area with a grid of generated tiles, and real creatures
// (each with its own path-finding state), real closed doors and placeable boxes placed in it.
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
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverworld/qdsdoor.h"
#include "testsupport/rulestest.h"
#include "testsupport/slabdoor.h"
#include "testsupport/tilegridarea.h"

namespace qdv::test {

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

    // A creature of the area at the point, its own path-finding state of that personal space.
    CQDSCreature* AddCreature(float a_fX, float a_fY, float a_fPersonalSpace = 0.5f)
    {
        auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        CQDSCreature* l_pRaw = l_pCreature.get();
        l_pRaw->m_vPosition[0] = a_fX;
        l_pRaw->m_vPosition[1] = a_fY;
        l_pRaw->m_vPosition[2] = 0.0f;
        CQDSPathfindInfo& r_info = *l_pRaw->m_pPathfindInfo;
        r_info.m_fPersonalSpace = a_fPersonalSpace;
        r_info.m_fCreaturePersonalSpace = a_fPersonalSpace;
        r_info.m_oidOwner = l_pRaw->m_idSelf;
        m_pArea->AddObject(l_pRaw);
        m_objects.push_back(std::move(l_pCreature));
        return l_pRaw;
    }
    CQDSPathfindInfo& InfoOf(CQDSCreature* a_pCreature) { return *a_pCreature->m_pPathfindInfo; }

    // A player whose controlled object is the creature.
    void MakePlayerControlled(CQDSCreature* a_pCreature)
    {
        auto* l_pPlayer = new CQDSPlayer(static_cast<uint32_t>(m_nNextPlayer++));
        l_pPlayer->m_nGameObjectId = a_pCreature->m_idSelf;
        m_app.GetInternal()->AddPlayerToList(l_pPlayer);
    }

    // A closed door whose walk mesh is a slab filling the box of the corners.
    CQDSDoor* AddDoor(float a_fMinX, float a_fMinY, float a_fMaxX, float a_fMaxY)
    {
        CQDSDoor* l_pDoor = PlaceSlabDoor(*m_pArea, a_fMinX, a_fMinY, a_fMaxX, a_fMaxY);
        m_objects.emplace_back(l_pDoor);
        m_nLastDoor = l_pDoor->m_idSelf;
        return l_pDoor;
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
    std::unique_ptr<GeneratedTileRecords> m_pRecords;
    std::unique_ptr<CQDSArea> m_pArea;
    std::vector<std::unique_ptr<CQDSObject>> m_objects;
    // The request of the walking creature (no creature of the area unless a test says so).
    CQDSPathfindInfo m_request;
    uint32_t m_nLastDoor = QD_OBJECT_INVALID;
    int m_nNextPlayer = 1;
};

}  // namespace qdv::test
