// Paths planned by the module's path planner (CQDSModule::PlotPath, called as the move handler
// calls it, with 1000 microseconds a call until it stops searching) on generated areas of 8 x 8,
// 16 x 16 and 32 x 32 tiles, and how their cost grows with the area.
//
// Every area is built the same way from the generated tileset: a pillar tile now and then, a short
// wall of tiles here and there, a placeable box on every fifth floor tile and 50 creatures on
// random floor points. Start and goal pairs are drawn the same way in every area (5 to 25 units
// apart) and sorted by what blocks their straight line:
//
//   grid cases        a creature is in the way: the planner runs the grid search
//   tile-route cases  a wall or placeable is in the way: the planner runs the tile-route search
//
//   BM_GridPaths/N, BM_TileRoutePaths/N   the cases on the N x N area (counter "paths_per_s" and
//                                         "found_share", the share answered 2)
//   BM_GrowthOver8x8/N                    both kinds on the N x N area and on the 8 x 8 anchor,
//                                         timed side by side in each iteration; counters
//                                         "grid_ratio" and "tile_ratio" = time on N x N / time on
//                                         8 x 8 for the same number of paths
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gamegeometry/qdspathfindinfo.h"
#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdtilesetcache.h"
#include "gamegeometry/qdwalkmesh.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"
#include "tavbase/twoda.h"
#include "testsupport/tilegridarea.h"

namespace {

using qdv::test::GridTile;

// The generated tiles' materials: 3 floor, 2 wall (blocks walking and sight).
constexpr char kSurfaceMat[] = "\n\n   Label Walk LineOfSight\n0 NotDefined 0 0\n1 Dirt 1 0\n2 Obscuring 0 1\n"
                               "3 Grass 1 0\n";
constexpr int kCreatures = 50;
constexpr int kCasesPerKind = 48;
constexpr int kMaxCalls = 100;
constexpr uint64_t kBudget = 1000;

struct Case {
    float x1, y1, x2, y2;
};

// One generated area with its objects and its cases.
class World {
public:
    World(int a_nSize, CQDSModule& r_module, const qdv::test::GeneratedTileRecords& a_records)
        : m_area(CResRef(("bench" + std::to_string(a_nSize)).c_str()), 0, QD_OBJECT_INVALID), m_module(r_module)
    {
        r_module.m_aAreaIds.Add(m_area.m_idSelf);
        std::mt19937 l_random(2000u + static_cast<uint32_t>(a_nSize));
        std::vector<GridTile> l_tiles(static_cast<size_t>(a_nSize * a_nSize));
        for (int r = 0; r < a_nSize; ++r) {
            for (int c = 0; c < a_nSize; ++c) {
                GridTile& r_tile = l_tiles[static_cast<size_t>(r * a_nSize + c)];
                if (c % 4 == 2 && r % 4 == 1) {
                    r_tile.m_nTile = qdv::test::kGeneratedWall;
                } else if (c % 3 == 0 && r % 3 == 2) {
                    r_tile.m_nTile = qdv::test::kGeneratedPillar;
                }
            }
        }
        qdv::test::PlaceGeneratedTiles(m_area, a_records, a_nSize, a_nSize, l_tiles);
        const float l_fSide = 10.0f * static_cast<float>(a_nSize);
        int l_nFloor = 0;
        for (int r = 0; r < a_nSize; ++r) {
            for (int c = 0; c < a_nSize; ++c) {
                if (l_tiles[static_cast<size_t>(r * a_nSize + c)].m_nTile == qdv::test::kGeneratedFloor &&
                    l_nFloor++ % 5 == 0) {
                    AddBox(10.0f * static_cast<float>(c) + 6.5f, 10.0f * static_cast<float>(r) + 3.5f, 0.6f);
                }
            }
        }
        std::uniform_real_distribution<float> l_anywhere(0.5f, l_fSide - 0.5f);
        m_request.m_fPersonalSpace = 0.5f;
        m_request.m_fCreaturePersonalSpace = 0.5f;
        m_request.m_fHeight = 2.0f;
        m_request.m_oidStartArea = m_area.m_idSelf;
        m_request.m_oidGoalArea = m_area.m_idSelf;
        m_area.m_pCurrentRequest = &m_request;
        for (int i = 0; i < kCreatures;) {
            const float l_fX = l_anywhere(l_random);
            const float l_fY = l_anywhere(l_random);
            if (!m_area.TestStandingPoint(l_fX, l_fY, 0.0f, &m_request)) {
                continue;
            }
            auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
            l_pCreature->m_vPosition[0] = l_fX;
            l_pCreature->m_vPosition[1] = l_fY;
            l_pCreature->m_vPosition[2] = 0.0f;
            l_pCreature->m_pPathfindInfo->m_fCreaturePersonalSpace = 0.5f;
            l_pCreature->m_pPathfindInfo->m_oidOwner = l_pCreature->m_idSelf;
            m_area.AddObject(l_pCreature.get());
            m_creatures.push_back(l_pCreature.get());
            m_objects.push_back(std::move(l_pCreature));
            ++i;
        }
        // Pairs whose straight line a creature blocks: a start beside a creature, the goal past it.
        std::uniform_real_distribution<float> l_length(5.0f, 25.0f);
        std::uniform_real_distribution<float> l_angle(0.0f, 6.2831853f);
        for (int l_nTries = 0; static_cast<int>(m_grid.size()) < kCasesPerKind && l_nTries < 100000; ++l_nTries) {
            const CQDSCreature* l_pBlocker = m_creatures[static_cast<size_t>(l_nTries) % m_creatures.size()];
            const float l_fAngle = l_angle(l_random);
            const float l_fLength = l_length(l_random);
            const float l_fDX = std::cos(l_fAngle);
            const float l_fDY = std::sin(l_fAngle);
            const Case l_case = {l_pBlocker->m_vPosition[0] - 2.5f * l_fDX, l_pBlocker->m_vPosition[1] - 2.5f * l_fDY,
                                 l_pBlocker->m_vPosition[0] + (l_fLength - 2.5f) * l_fDX,
                                 l_pBlocker->m_vPosition[1] + (l_fLength - 2.5f) * l_fDY};
            if (Standable(l_case) && Line(l_case) == CQDSArea::kLineCreature) {
                m_grid.push_back(l_case);
            }
        }
        for (int l_nTries = 0; static_cast<int>(m_tile.size()) < kCasesPerKind && l_nTries < 100000; ++l_nTries) {
            const float l_fX = l_anywhere(l_random);
            const float l_fY = l_anywhere(l_random);
            const float l_fAngle = l_angle(l_random);
            const float l_fLength = l_length(l_random);
            const Case l_case = {l_fX, l_fY, l_fX + l_fLength * std::cos(l_fAngle),
                                 l_fY + l_fLength * std::sin(l_fAngle)};
            const int l_nLine = Standable(l_case) ? Line(l_case) : CQDSArea::kLineClear;
            if (l_nLine == CQDSArea::kLineWalkMesh || l_nLine == CQDSArea::kLineObject) {
                m_tile.push_back(l_case);
            }
        }
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World()
    {
        m_area.m_pCurrentRequest = nullptr;
        m_objects.clear();
    }

    // Plans the next a_nCount cases of a kind to the end; the number answered 2.
    int Plan(bool a_bGrid, int a_nCount)
    {
        const std::vector<Case>& r_cases = a_bGrid ? m_grid : m_tile;
        int& r_nNext = a_bGrid ? m_nNextGrid : m_nNextTile;
        int l_nFound = 0;
        for (int i = 0; i < a_nCount && !r_cases.empty(); ++i) {
            const Case& c = r_cases[static_cast<size_t>(r_nNext++) % r_cases.size()];
            m_request.m_vStart[0] = c.x1;
            m_request.m_vStart[1] = c.y1;
            m_request.m_vGoal[0] = c.x2;
            m_request.m_vGoal[1] = c.y2;
            m_request.m_fGoalRange = 0.0f;
            m_request.UpdateGoalRadius();
            m_request.m_bNewRequest = 1;
            int l_nResult = CQDSArea::kSearchGoingOn;
            for (int l_nCall = 0; l_nCall < kMaxCalls && l_nResult == CQDSArea::kSearchGoingOn; ++l_nCall) {
                l_nResult = m_module.PlotPath(&m_request, kBudget);
            }
            l_nFound += l_nResult == CQDSArea::kSearchFound ? 1 : 0;
        }
        return l_nFound;
    }
    bool HasCases() const { return !m_grid.empty() && !m_tile.empty(); }

private:
    bool Standable(const Case& a_case)
    {
        return m_area.TestStandingPoint(a_case.x1, a_case.y1, 0.0f, &m_request) &&
               m_area.TestStandingPoint(a_case.x2, a_case.y2, 0.0f, &m_request);
    }
    int Line(const Case& a_case)
    {
        m_area.m_pCurrentRequest = &m_request;
        return m_area.TestDirectLine(a_case.x1, a_case.y1, a_case.x2, a_case.y2, 0.5f, 2.0f, 1);
    }
    void AddBox(float a_fX, float a_fY, float a_fHalf)
    {
        const float h = a_fHalf;
        const float l_vVertices[] = {-h, -h, 0, h, -h, 0, h, h, 0, -h, h, 0, -h, -h, 2, h, -h, 2, h, h, 2, -h, h, 2};
        const int32_t l_aIndices[] = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7,
                                      2, 7, 6, 3, 0, 4, 3, 4, 7, 4, 5, 6, 4, 6, 7};
        m_area.AddObjectMesh(0x900, 0.0f, 1.0f, a_fX, a_fY, 0.0f, 8, l_vVertices, 10, l_aIndices);
    }

    CQDSArea m_area;
    CQDSModule& m_module;
    std::vector<std::unique_ptr<CQDSObject>> m_objects;
    std::vector<CQDSCreature*> m_creatures;
    std::vector<Case> m_grid;
    std::vector<Case> m_tile;
    CQDSPathfindInfo m_request;
    int m_nNextGrid = 0;
    int m_nNextTile = 0;
};

// The server, the module, the tile records with their path nodes and the three areas, built
// once for every benchmark.
class Bench {
public:
    Bench()
    {
        g_pAppManager = &m_manager;
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        m_manager.SetServerApp(&m_app);
        m_table.Load2DArrayFromText(kSurfaceMat, sizeof(kSurfaceMat) - 1);
        CQDWalkMesh::SetSurfaceMaterialTable(&m_table);
        m_pRecords = std::make_unique<qdv::test::GeneratedTileRecords>();
        m_pRecords->Get(qdv::test::kGeneratedFloor)->GetWalkMesh()->SetPathNode('A');
        m_pRecords->Get(qdv::test::kGeneratedPillar)->GetWalkMesh()->SetPathNode('A');
        m_pRecords->Get(qdv::test::kGeneratedWall)->GetWalkMesh()->SetPathNode('C');
        m_pRecords->Get(qdv::test::kGeneratedWallGap)->GetWalkMesh()->SetPathNode('C');
        m_pModule = std::make_unique<CQDSModule>(CTavString("pathbench"), 0);
        for (int l_nSize : {8, 16, 32}) {
            m_worlds[l_nSize] = std::make_unique<World>(l_nSize, *m_pModule, *m_pRecords);
        }
    }

    ~Bench()
    {
        m_worlds.clear();
        // The areas were the bench's own.
        m_pModule->m_aAreaIds.SetSize(0);
        m_pModule.reset();
        m_pRecords.reset();
        CQDWalkMesh::SetSurfaceMaterialTable(nullptr);
        m_manager.SetServerApp(nullptr);
        g_pAppManager = nullptr;
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    static Bench& Get()
    {
        static Bench s_bench;
        return s_bench;
    }
    World& Area(int a_nSize) { return *m_worlds.at(a_nSize); }

private:
    CQDAppManager m_manager;
    CServerTavApp m_app;
    C2DA m_table;
    std::unique_ptr<qdv::test::GeneratedTileRecords> m_pRecords;
    std::unique_ptr<CQDSModule> m_pModule;
    std::map<int, std::unique_ptr<World>> m_worlds;
};

constexpr int kBatch = 8;

void PlanKind(benchmark::State& a_state, bool a_bGrid)
{
    World& r_world = Bench::Get().Area(static_cast<int>(a_state.range(0)));
    if (!r_world.HasCases()) {
        a_state.SkipWithError("no cases of this kind in the area");
        return;
    }
    int64_t l_nFound = 0;
    for (auto _ : a_state) {
        l_nFound += r_world.Plan(a_bGrid, kBatch);
    }
    const double l_fPaths = static_cast<double>(a_state.iterations()) * kBatch;
    a_state.counters["paths_per_s"] = benchmark::Counter(l_fPaths, benchmark::Counter::kIsRate);
    a_state.counters["found_share"] = l_fPaths > 0.0 ? static_cast<double>(l_nFound) / l_fPaths : 0.0;
}

void BM_GridPaths(benchmark::State& a_state) { PlanKind(a_state, true); }
BENCHMARK(BM_GridPaths)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_TileRoutePaths(benchmark::State& a_state) { PlanKind(a_state, false); }
BENCHMARK(BM_TileRoutePaths)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_GrowthOver8x8(benchmark::State& a_state)
{
    World& r_world = Bench::Get().Area(static_cast<int>(a_state.range(0)));
    World& r_anchor = Bench::Get().Area(8);
    if (!r_world.HasCases() || !r_anchor.HasCases()) {
        a_state.SkipWithError("no cases in an area");
        return;
    }
    using Clock = std::chrono::steady_clock;
    static constexpr const char* kNames[2] = {"grid", "tile"};
    Clock::duration l_ours[2] = {};
    Clock::duration l_anchorTime[2] = {};
    for (auto _ : a_state) {
        for (int k = 0; k < 2; ++k) {
            const bool l_bGrid = k == 0;
            const auto l_start = Clock::now();
            benchmark::DoNotOptimize(r_world.Plan(l_bGrid, kBatch));
            const auto l_middle = Clock::now();
            benchmark::DoNotOptimize(r_anchor.Plan(l_bGrid, kBatch));
            const auto l_end = Clock::now();
            l_ours[k] += l_middle - l_start;
            l_anchorTime[k] += l_end - l_middle;
        }
    }
    const double l_fPaths = static_cast<double>(a_state.iterations()) * kBatch;
    for (int k = 0; k < 2; ++k) {
        const double l_fOurs = std::chrono::duration<double>(l_ours[k]).count();
        const double l_fAnchor = std::chrono::duration<double>(l_anchorTime[k]).count();
        a_state.counters[std::string(kNames[k]) + "_ratio"] = l_fAnchor > 0.0 ? l_fOurs / l_fAnchor : 0.0;
        a_state.counters[std::string(kNames[k]) + "_per_s"] = l_fOurs > 0.0 ? l_fPaths / l_fOurs : 0.0;
    }
}
BENCHMARK(BM_GrowthOver8x8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
