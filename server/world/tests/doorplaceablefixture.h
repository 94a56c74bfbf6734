// The door and placeable tests' world: a module area of generated floor tiles with door and
// placeable walk meshes and tables, a script runner that records the scripts run, a tick clock
// and a generator that draws what a test sets.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamegeometry/qdplaceablewalkmeshcache.h"
#include "platform/crtrand.h"
#include "platform/os.h"
#include "serverarea/qdsarea.h"
#include "serverworld/qdsdoor.h"
#include "testsupport/objectwalkmeshwriter.h"
#include "testsupport/tilegridarea.h"
#include "worldfixture.h"

namespace qdv::test {

constexpr float kLevelStep = 10.0f;

// Records the scripts run, by object and name.
class RecordingRunner : public CQDSModule::CScriptRunner {
public:
    void RunScript(const CTavString& a_sName, uint32_t a_oidObject) override
    {
        if (!a_sName.IsEmpty()) {
            m_runs.emplace_back(a_oidObject, a_sName.CStr());
        }
    }
    int Count(const std::string& a_sName) const
    {
        return static_cast<int>(std::count_if(m_runs.begin(), m_runs.end(),
                                               [&](const auto& r_run) { return r_run.second == a_sName; }));
    }
    std::vector<std::pair<uint32_t, std::string>> m_runs;
};

class FixedClock : public qdv::os::Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = 1000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = m_nTick;
        return true;
    }
    uint32_t TickCount() override { return m_nTick; }
    uint32_t m_nTick = 1000;
};

class SeededDraws : public qdv::CrtRandSource {
public:
    int Next() override { return m_nNext; }
    int m_nNext = 0;
};

// A 4 x 4 grid of floor tiles in an area of the module; tile (1, 0) lies one level (10 units)
// below the others. Placeable appearance 1 has a 1 x 1 box mesh with use points one unit either
// side along x; door types row 1 is a simple door, row 2 one without a visible model.
class DoorPlaceableTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        const float l_vUse1[3] = {1.5f, 0.0f, 0.0f};
        const float l_vUse2[3] = {-1.5f, 0.0f, 0.0f};
        ASSERT_TRUE(m_install.WriteFile("override/plbx.pwk", BoxPlaceableWalkMesh("PLBX", 0.5f, 0.5f, 1.0f, l_vUse1, l_vUse2)));
        ASSERT_TRUE(m_install.WriteFile("override/dr_simple.dwk", SimpleDoorWalkMesh("DR")));
        WriteTable("placeables", "   Label  ModelName  LightColor  BodyBag\n0  None  ****  ****  ****\n"
                                 "1  Box  plbx  ****  0\n2  Lamp  plbx  1  0\n");
        WriteTable("doortypes", "   Label  Model  VisibleModel\n0  None  ****  ****\n1  Simple  dr_simple  1\n"
                                "2  Arch  dr_simple  0\n");
        WriteTable("genericdoors", "   Label  ModelName\n0  Plain  dr_simple\n5  Other  dr_simple\n");
        WriteTable("traps", "   Label  TrapScript\n0  Spike  qd_t1_spike\n1  Fire  qd_t1_fire\n");
        WriteTable("bodybag", "   Label  Appearance\n0  Pouch  1\n");
        // The folder is listed when it is added: list it again with the new files.
        ASSERT_EQ(m_pResMan->RemoveResourceDirectory("OVERRIDE:"), 1);
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        MakeRules();
        m_app.GetInternal()->m_pWalkmeshCache = new CQDPlaceableWalkMeshCache();
        m_pModule->m_pScriptRunner = &m_runner;
        m_pRecords = std::make_unique<GeneratedTileRecords>();
        m_pAreaOwner = std::make_unique<CQDSArea>(CResRef("dooa"), 0, QD_OBJECT_INVALID);
        m_pArea = m_pAreaOwner.get();
        PlaceGeneratedTiles(*m_pArea, *m_pRecords, 4, 4, MakeTiles(), kLevelStep);
        qdv::os::SetClock(&m_clock);
        qdv::SetCrtRandSource(&m_draws);
    }
    void TearDown() override
    {
        qdv::SetCrtRandSource(nullptr);
        qdv::os::SetClock(nullptr);
        m_pModule->m_pScriptRunner = nullptr;
        m_pMaster->ClearEventQueue();
        m_pAreaOwner.reset();
        WorldTest::TearDown();
    }

    static std::vector<GridTile> MakeTiles()
    {
        std::vector<GridTile> l_tiles(16);
        for (GridTile& r_tile : l_tiles) {
            r_tile.m_nHeightLevel = 1;
        }
        l_tiles[1].m_nHeightLevel = 0;
        return l_tiles;
    }

    CQDSDoor* NewDoor(uint32_t a_nAppearance, float a_fX, float a_fY, float a_fFacingX, float a_fFacingY)
    {
        auto* l_pDoor = new CQDSDoor;
        l_pDoor->m_nAppearance = a_nAppearance;
        l_pDoor->LoadWalkMesh();
        l_pDoor->SetOrientation(a_fFacingX, a_fFacingY, 0.0f);
        l_pDoor->AddToArea(m_pArea, a_fX, a_fY, kLevelStep, 0);
        return l_pDoor;
    }

    // Delivers every queued event for the object, in order.
    void Deliver()
    {
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        while (r_queue.GetHeadPos() != nullptr) {
            std::unique_ptr<CServerAIEvent> l_pEvent(r_queue.RemoveHead());
            CQDGameObject* l_pTarget = m_app.GetGameObject(l_pEvent->m_oidObject);
            if (CQDSObject* l_pObject = l_pTarget != nullptr ? l_pTarget->AsServerObject() : nullptr) {
                l_pObject->EventHandler(static_cast<uint32_t>(l_pEvent->m_nEventId), l_pEvent->m_oidCaller,
                                        l_pEvent->m_pEventData, 3, 1000);
            } else {
                CServerAIMaster::ReleaseEventData(l_pEvent->m_nEventId, l_pEvent->m_pEventData);
            }
        }
    }

    RecordingRunner m_runner;
    FixedClock m_clock;
    SeededDraws m_draws;
    std::unique_ptr<GeneratedTileRecords> m_pRecords;
    std::unique_ptr<CQDSArea> m_pAreaOwner;
    CQDSArea* m_pArea = nullptr;
};

}  // namespace qdv::test
