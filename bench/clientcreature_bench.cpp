// The client creature's per-frame update of 200 creatures with models on a 16 x 16 area of the
// generated tiles: the creatures walking their paths against the same creatures standing.
//
// Every creature has a loaded body model (a small text model with walk, run and pause animations
// written into a temporary installation) and stands on a random floor point; a walking one follows
// a loop of four floor points and is handed its loop again whenever it arrives. Each iteration is
// one frame of 33 ms of world time for every creature.
//
//   BM_StandingFrame  the frame of the creatures standing
//   BM_WalkingFrame   the frame of the same creatures walking; counters "walked_units" (ground
//                     covered a frame, to show that they walk) and "ratio" (its frame time over the
//                     standing frame's, measured just before)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientvisuals/qdcanimbase.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamegeometry/qdwalkmesh.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/twoda.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tilegridarea.h"

namespace {

using qdv::test::GridTile;

constexpr char kSurfaceMat[] =
    "\n\n   Label Walk LineOfSight\n0 NotDefined 0 0\n1 Dirt 1 0\n2 Obscuring 0 1\n"
    "3 Grass 1 0\n";
constexpr int kCreatures = 200;
constexpr int kAreaSize = 16;
constexpr uint32_t kFrameMs = 33;
constexpr uint32_t kFirstId = 0x80001000u;

std::string BodyModel(const std::string& a_sName)
{
    std::string l_s = "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
                      "\n parent NULL\nendnode\nnode trimesh body\n parent " + a_sName +
                      "\n verts 4\n  -1 -1 0\n  1 -1 0\n  1 1 0\n  -1 1 0\n faces 2\n  0 1 2 1 0 0 0 0\n"
                      "  0 2 3 1 0 0 0 0\nendnode\nendmodelgeom " +
                      a_sName + "\n";
    for (const char* l_pAnimation : {"walk", "run", "pause1", "cpause1", "cwalk", "crun"}) {
        l_s += std::string("newanim ") + l_pAnimation + " " + a_sName + "\n length 1\n node dummy " + a_sName +
               "\n  parent NULL\n endnode\ndoneanim " + l_pAnimation + " " + a_sName + "\n";
    }
    return l_s + "donemodel " + a_sName + "\n";
}

// The client with its object array, AI list, clocks and a module whose area is a 16 x 16 grid of
// generated tiles (a pillar on every seventh tile), and the creatures.
class World {
public:
    World()
    {
        m_table.Load2DArrayFromText(kSurfaceMat, sizeof(kSurfaceMat) - 1);
        CQDWalkMesh::SetSurfaceMaterialTable(&m_table);
        m_pRecords = std::make_unique<qdv::test::GeneratedTileRecords>();
        m_install.WriteFile("qdc_walker.mdl", BodyModel("qdc_walker"));
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        r_in.m_pGameObjects = new CQDGameObjectArray(1);
        r_in.m_pAIList = new CQDClientAIList(&r_in);
        r_in.m_pWorldTimer = new CQDWorldTimer();
        r_in.m_pTimeStopTimer = new CQDWorldTimer();
        r_in.m_pWorldTimer->m_nCurrentTime = 1000000;
        r_in.m_pWorldTimer->m_nPreviousTime = 1000000;
        CQDCModule* l_pModule = GetQDClientApp()->CreateModule();
        l_pModule->SetCurrentArea(new CQDCArea());
        m_pArea = l_pModule->GetCurrentArea();
        m_pArea->m_idSelf = 0x80000001u;
        m_pArea->m_nWidth = kAreaSize;
        m_pArea->m_nHeight = kAreaSize;
        m_pArea->m_pTiles = new CQDCTile[kAreaSize * kAreaSize];
        for (int32_t l_nIndex = 0; l_nIndex < kAreaSize * kAreaSize; ++l_nIndex) {
            const int32_t l_nTile = l_nIndex % 7 == 3 ? qdv::test::kGeneratedPillar : qdv::test::kGeneratedFloor;
            CQDCTile* l_pTile = m_pArea->GetTile(l_nIndex % kAreaSize, l_nIndex / kAreaSize);
            l_pTile->SetTileId(l_nTile);
            l_pTile->SetGridPosition(l_nIndex % kAreaSize, l_nIndex / kAreaSize, 0, 1.0f);
            l_pTile->SetTileRecord(m_pRecords->Get(l_nTile));
        }
        std::mt19937 l_random(110);
        std::uniform_real_distribution<float> l_cell(0.0f, static_cast<float>(kAreaSize));
        for (int l_n = 0; l_n < kCreatures; ++l_n) {
            auto l_pCreature = std::make_unique<CQDCCreature>(kFirstId + static_cast<uint32_t>(l_n));
            l_pCreature->Register(r_in.m_pGameObjects);
            l_pCreature->LoadModel(CResRef("qdc_walker"), CQDCAnimBase::kBodyPart);
            l_pCreature->SetArea(m_pArea);
            // The floor around a tile's centre is free of the pillar's block (4.5 to 5.5).
            const float l_fX = std::floor(l_cell(l_random)) * 10.0f + 2.0f;
            const float l_fY = std::floor(l_cell(l_random)) * 10.0f + 2.0f;
            l_pCreature->SetPosition(Vector{l_fX, l_fY, 0.0f});
            l_pCreature->m_vPathPosition = l_pCreature->m_vPosition;
            l_pCreature->m_fWalkSpeed = 2000.0f;
            l_pCreature->m_fRunSpeed = 4000.0f;
            m_loops.push_back({Vector{l_fX, l_fY, 0.0f}, Vector{l_fX + 6.0f, l_fY, 0.0f},
                               Vector{l_fX + 6.0f, l_fY + 6.0f, 0.0f}, Vector{l_fX, l_fY + 6.0f, 0.0f},
                               Vector{l_fX, l_fY, 0.0f}});
            m_creatures.push_back(std::move(l_pCreature));
        }
    }
    ~World()
    {
        m_creatures.clear();
        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        delete r_in.m_pModule;
        r_in.m_pModule = nullptr;
        delete r_in.m_pAIList;
        r_in.m_pAIList = nullptr;
        delete r_in.m_pGameObjects;
        r_in.m_pGameObjects = nullptr;
        delete r_in.m_pWorldTimer;
        r_in.m_pWorldTimer = nullptr;
        delete r_in.m_pTimeStopTimer;
        r_in.m_pTimeStopTimer = nullptr;
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
        m_pBase.reset();
        CQDWalkMesh::SetSurfaceMaterialTable(nullptr);
    }

    // Every creature walks its loop (a walking one that arrived is sent round again), or stands.
    void SetWalking(bool a_bWalking)
    {
        for (size_t l_n = 0; l_n < m_creatures.size(); ++l_n) {
            CQDCCreature& r_creature = *m_creatures[l_n];
            if (a_bWalking) {
                r_creature.SetPath(static_cast<uint16_t>(m_loops[l_n].size()), m_loops[l_n].data());
                r_creature.PlayAnimation(2);
            } else {
                r_creature.SetPath(0, nullptr);
                r_creature.PlayAnimation(0);
            }
        }
        m_bWalking = a_bWalking;
    }

    // One frame of world time for every creature; the ground they covered.
    float Frame()
    {
        CQDWorldTimer* l_pTimer = GetQDClientApp()->GetWorldTimer();
        l_pTimer->m_nPreviousTime = l_pTimer->m_nCurrentTime;
        l_pTimer->m_nCurrentTime += static_cast<uint64_t>(kFrameMs) * 1000;
        float l_fWalked = 0.0f;
        for (size_t l_n = 0; l_n < m_creatures.size(); ++l_n) {
            CQDCCreature& r_creature = *m_creatures[l_n];
            const Vector l_vBefore = r_creature.m_vPosition;
            r_creature.AIUpdate();
            l_fWalked += std::hypot(r_creature.m_vPosition.x - l_vBefore.x, r_creature.m_vPosition.y - l_vBefore.y);
            if (m_bWalking && CQDCObject::IsStationaryAnimation(r_creature.GetAnimation()) != 0) {
                r_creature.SetPath(static_cast<uint16_t>(m_loops[l_n].size()), m_loops[l_n].data());
                r_creature.PlayAnimation(2);
            }
        }
        return l_fWalked;
    }

private:
    qdv::test::TempInstall m_install;
    C2DA m_table;
    std::unique_ptr<qdv::test::GeneratedTileRecords> m_pRecords;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    CQDCArea* m_pArea = nullptr;
    std::vector<std::unique_ptr<CQDCCreature>> m_creatures;
    std::vector<std::vector<Vector>> m_loops;
    bool m_bWalking = false;

public:
    // How many creatures have their engine model.
    int ModelsLoaded() const
    {
        int l_nLoaded = 0;
        for (const auto& r_pCreature : m_creatures) {
            l_nLoaded +=
                r_pCreature->GetAnimBase() != nullptr && r_pCreature->GetAnimBase()->m_pModel != nullptr ? 1 : 0;
        }
        return l_nLoaded;
    }
};

// The standing frame's time, for the walking frame's ratio: the standing benchmark runs first.
double g_fStandingSecondsPerFrame = 0.0;

void BM_StandingFrame(benchmark::State& a_state)
{
    World l_world;
    l_world.SetWalking(false);
    const auto l_start = std::chrono::steady_clock::now();
    for (auto _ : a_state) {
        benchmark::DoNotOptimize(l_world.Frame());
    }
    const double l_fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - l_start).count();
    g_fStandingSecondsPerFrame =
        a_state.iterations() > 0 ? l_fSeconds / static_cast<double>(a_state.iterations()) : 0.0;
}
BENCHMARK(BM_StandingFrame)->Unit(benchmark::kMicrosecond);

void BM_WalkingFrame(benchmark::State& a_state)
{
    World l_world;
    l_world.SetWalking(true);
    double l_fWalked = 0.0;
    const auto l_start = std::chrono::steady_clock::now();
    for (auto _ : a_state) {
        l_fWalked += l_world.Frame();
    }
    const double l_fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - l_start).count();
    const double l_fFrames = static_cast<double>(a_state.iterations());
    a_state.counters["walked_units"] = l_fFrames > 0.0 ? l_fWalked / l_fFrames : 0.0;
    a_state.counters["models"] = l_world.ModelsLoaded();
    // Walking frame time over standing frame time for the same creatures.
    a_state.counters["ratio"] =
        l_fFrames > 0.0 && g_fStandingSecondsPerFrame > 0.0 ? l_fSeconds / l_fFrames / g_fStandingSecondsPerFrame : 0.0;
}
BENCHMARK(BM_WalkingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
