// The area's geometry queries on generated areas of 8 x 8, 16 x 16 and 32 x 32 tiles, and how
// their cost grows with the area.
//
// Every area is built the same way from the generated tileset: every fourth column of tiles is a
// wall with a gap, every other gap closed by a real door (a slab walk mesh filling the gap); a
// pillar tile now and then; a placeable box
// on every fourth floor tile; 50 creatures on random floor points. The queries are drawn the same
// way in every area (segments of 2 to 15 units, points anywhere), so a bigger area differs only in
// what the tests have to look through: more placeable triangles, more doors, the same creatures.
//
//   BM_DirectLine/N       TestDirectLine (radius 0.5, height 2, lenient doors) of random segments
//   BM_LineOfSight/N      TestLineOfSight of the same segments, one unit above the ground
//   BM_NearestWalkable/N  FindNearestWalkablePoint within 5 units of random points
//                         (counter "calls_per_s" on each)
//   BM_GrowthOver8x8/N    the three query batches on the N x N area and on the 8 x 8 anchor, timed
//                         side by side in each iteration; counters "<query>_ratio" = time on
//                         N x N / time on 8 x 8 for the same number of calls, and "<query>_per_s"
//                         on N x N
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
#include "gamegeometry/qdwalkmesh.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverworld/qdsdoor.h"
#include "tavbase/twoda.h"
#include "testsupport/slabdoor.h"
#include "testsupport/tilegridarea.h"

namespace {

using qdv::test::GridTile;

// The generated tiles' materials: 3 floor, 2 wall (blocks walking and sight).
constexpr char kSurfaceMat[] = "\n\n   Label Walk LineOfSight\n0 NotDefined 0 0\n1 Dirt 1 0\n2 Obscuring 0 1\n"
                               "3 Grass 1 0\n";
constexpr int kCreatures = 50;
constexpr int kQueries = 512;

struct Segment {
    float x1, y1, x2, y2;
};

// One generated area with its objects and its query set.
class World {
public:
    World(int a_nSize, uint32_t a_nAreaId, const qdv::test::GeneratedTileRecords& a_records)
        : m_area(a_nAreaId)
    {
        std::mt19937 l_random(1000u + static_cast<uint32_t>(a_nSize));
        std::vector<GridTile> l_tiles(static_cast<size_t>(a_nSize * a_nSize));
        for (int r = 0; r < a_nSize; ++r) {
            for (int c = 0; c < a_nSize; ++c) {
                GridTile& r_tile = l_tiles[static_cast<size_t>(r * a_nSize + c)];
                if (c % 4 == 2) {
                    r_tile.m_nTile = qdv::test::kGeneratedWallGap;
                } else if (c % 4 == 0 && r % 3 == 1) {
                    r_tile.m_nTile = qdv::test::kGeneratedPillar;
                }
            }
        }
        qdv::test::PlaceGeneratedTiles(m_area, a_records, a_nSize, a_nSize, l_tiles);
        const float l_fSide = 10.0f * static_cast<float>(a_nSize);

        int l_nFloor = 0;
        for (int r = 0; r < a_nSize; ++r) {
            for (int c = 0; c < a_nSize; ++c) {
                const float l_fX = 10.0f * static_cast<float>(c);
                const float l_fY = 10.0f * static_cast<float>(r);
                const int l_nTile = l_tiles[static_cast<size_t>(r * a_nSize + c)].m_nTile;
                if (l_nTile == qdv::test::kGeneratedWallGap && r % 2 == 0) {
                    m_objects.emplace_back(
                        qdv::test::PlaceSlabDoor(m_area, l_fX + 4.4f, l_fY + 4.0f, l_fX + 5.6f, l_fY + 6.0f));
                } else if (l_nTile == qdv::test::kGeneratedFloor && l_nFloor++ % 4 == 0) {
                    AddBox(l_fX + 2.5f, l_fY + 7.5f, 0.4f);
                }
            }
        }
        std::uniform_real_distribution<float> l_anywhere(0.5f, l_fSide - 0.5f);
        for (int i = 0; i < kCreatures;) {
            const float l_fX = l_anywhere(l_random);
            const float l_fY = l_anywhere(l_random);
            if (m_area.ComputeHeight(l_fX, l_fY, 0.0f) != 0.0f || !m_area.GetTile(l_fX, l_fY) ||
                m_area.TestWalkMeshLine(l_fX - 0.5f, l_fY, l_fX + 0.5f, l_fY) == 0) {
                continue;
            }
            auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
            l_pCreature->m_vPosition[0] = l_fX;
            l_pCreature->m_vPosition[1] = l_fY;
            l_pCreature->m_vPosition[2] = 0.0f;
            l_pCreature->m_pPathfindInfo->m_fCreaturePersonalSpace = 0.5f;
            l_pCreature->m_pPathfindInfo->m_oidOwner = l_pCreature->m_idSelf;
            m_area.AddObject(l_pCreature.get());
            m_objects.push_back(std::move(l_pCreature));
            ++i;
        }
        std::uniform_real_distribution<float> l_length(2.0f, 15.0f);
        std::uniform_real_distribution<float> l_angle(0.0f, 6.2831853f);
        for (int i = 0; i < kQueries; ++i) {
            const float l_fX = l_anywhere(l_random);
            const float l_fY = l_anywhere(l_random);
            const float l_fLength = l_length(l_random);
            const float l_fAngle = l_angle(l_random);
            const float l_fX2 = std::fmin(std::fmax(l_fX + l_fLength * std::cos(l_fAngle), 0.5f), l_fSide - 0.5f);
            const float l_fY2 = std::fmin(std::fmax(l_fY + l_fLength * std::sin(l_fAngle), 0.5f), l_fSide - 0.5f);
            m_segments.push_back({l_fX, l_fY, l_fX2, l_fY2});
        }
        m_request.m_fPersonalSpace = 0.5f;
        m_request.m_fCreaturePersonalSpace = 0.5f;
        m_request.m_fHeight = 2.0f;
        m_area.m_pCurrentRequest = &m_request;
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World()
    {
        m_area.m_pCurrentRequest = nullptr;
        m_objects.clear();
    }

    int DirectLines(int a_nCalls)
    {
        int l_nClear = 0;
        m_area.m_pCurrentRequest = &m_request;
        for (int i = 0; i < a_nCalls; ++i) {
            const Segment& s = m_segments[static_cast<size_t>(m_nNext++ % kQueries)];
            l_nClear += m_area.TestDirectLine(s.x1, s.y1, s.x2, s.y2, 0.5f, 2.0f, 1) == 1 ? 1 : 0;
        }
        return l_nClear;
    }
    int SightLines(int a_nCalls)
    {
        int l_nClear = 0;
        for (int i = 0; i < a_nCalls; ++i) {
            const Segment& s = m_segments[static_cast<size_t>(m_nNext++ % kQueries)];
            float l_vHit[3];
            uint32_t l_oidDoor = 0;
            l_nClear += m_area.TestLineOfSight(s.x1, s.y1, 1.0f, s.x2, s.y2, 1.0f, l_vHit, &l_oidDoor,
                                               CQDSArea::kInvalidObject, CQDSArea::kInvalidObject, 0);
        }
        return l_nClear;
    }
    int NearestPoints(int a_nCalls)
    {
        int l_nFound = 0;
        for (int i = 0; i < a_nCalls; ++i) {
            const Segment& s = m_segments[static_cast<size_t>(m_nNext++ % kQueries)];
            float l_vPoint[3];
            l_nFound += m_area.FindNearestWalkablePoint(s.x1, s.y1, 0.0f, 5.0f, &m_request, 0, l_vPoint);
        }
        return l_nFound;
    }

private:
    void AddBox(float a_fX, float a_fY, float a_fHalf)
    {
        const float h = a_fHalf;
        const float l_vVertices[] = {-h, -h, 0, h, -h, 0, h, h, 0, -h, h, 0, -h, -h, 2, h, -h, 2, h, h, 2, -h, h, 2};
        const int32_t l_aIndices[] = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7,
                                      2, 7, 6, 3, 0, 4, 3, 4, 7, 4, 5, 6, 4, 6, 7};
        m_area.AddObjectMesh(0x900, 0.0f, 1.0f, a_fX, a_fY, 0.0f, 8, l_vVertices, 10, l_aIndices);
    }

    CQDSArea m_area;
    std::vector<std::unique_ptr<CQDSObject>> m_objects;
    std::vector<Segment> m_segments;
    CQDSPathfindInfo m_request;
    int m_nNext = 0;
};

// The server, the tile records and the three areas, built once for every benchmark.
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
        uint32_t l_nAreaId = 0x100;
        for (int l_nSize : {8, 16, 32}) {
            m_worlds[l_nSize] = std::make_unique<World>(l_nSize, l_nAreaId++, *m_pRecords);
        }
    }

    ~Bench()
    {
        m_worlds.clear();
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
    std::map<int, std::unique_ptr<World>> m_worlds;
};

constexpr int kBatch = 64;

void BM_DirectLine(benchmark::State& a_state)
{
    World& r_world = Bench::Get().Area(static_cast<int>(a_state.range(0)));
    for (auto _ : a_state) {
        benchmark::DoNotOptimize(r_world.DirectLines(kBatch));
    }
    a_state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(a_state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DirectLine)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_LineOfSight(benchmark::State& a_state)
{
    World& r_world = Bench::Get().Area(static_cast<int>(a_state.range(0)));
    for (auto _ : a_state) {
        benchmark::DoNotOptimize(r_world.SightLines(kBatch));
    }
    a_state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(a_state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LineOfSight)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_NearestWalkable(benchmark::State& a_state)
{
    World& r_world = Bench::Get().Area(static_cast<int>(a_state.range(0)));
    for (auto _ : a_state) {
        benchmark::DoNotOptimize(r_world.NearestPoints(kBatch));
    }
    a_state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(a_state.iterations()) * kBatch, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NearestWalkable)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_GrowthOver8x8(benchmark::State& a_state)
{
    World& r_world = Bench::Get().Area(static_cast<int>(a_state.range(0)));
    World& r_anchor = Bench::Get().Area(8);
    using Clock = std::chrono::steady_clock;
    using Batch = int (World::*)(int);
    static constexpr const char* kNames[3] = {"directline", "sight", "nearest"};
    static constexpr Batch kBatches[3] = {&World::DirectLines, &World::SightLines, &World::NearestPoints};
    Clock::duration l_ours[3] = {};
    Clock::duration l_anchorTime[3] = {};
    for (auto _ : a_state) {
        for (int q = 0; q < 3; ++q) {
            const auto l_start = Clock::now();
            benchmark::DoNotOptimize((r_world.*kBatches[q])(kBatch));
            const auto l_middle = Clock::now();
            benchmark::DoNotOptimize((r_anchor.*kBatches[q])(kBatch));
            const auto l_end = Clock::now();
            l_ours[q] += l_middle - l_start;
            l_anchorTime[q] += l_end - l_middle;
        }
    }
    const double l_fCalls = static_cast<double>(a_state.iterations()) * kBatch;
    for (int q = 0; q < 3; ++q) {
        const double l_fOurs = std::chrono::duration<double>(l_ours[q]).count();
        const double l_fAnchor = std::chrono::duration<double>(l_anchorTime[q]).count();
        a_state.counters[std::string(kNames[q]) + "_ratio"] = l_fAnchor > 0.0 ? l_fOurs / l_fAnchor : 0.0;
        a_state.counters[std::string(kNames[q]) + "_per_s"] = l_fOurs > 0.0 ? l_fCalls / l_fOurs : 0.0;
    }
}
BENCHMARK(BM_GrowthOver8x8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
