// The module editor's tile matching on a large tileset: a generated tileset of 1,000 tiles over
// four terrains and two crossers, asked by FindCandidates for 1,024 different wanted patterns
// (each differing from the last, so that the cached pattern never answers), measured side by side
// with a plain memcmp sweep over the same 4,000 turned patterns (every tile in its four rotations)
// per query.
//
//   BM_FindCandidatesRatio   counter "ratio" = FindCandidates time / memcmp sweep time
// The aim: a ratio of at most 2. The tileset lives in a temporary installation removed at exit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/tileset.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tilesetwriter.h"

namespace {

constexpr int kTiles = 1000;
constexpr int kQueries = 1024;

const char* const kTerrains[4] = {"Grass", "Water", "Rock", "Sand"};
const char* const kCrossers[3] = {"", "Road", "Stream"};

struct Fixture {
    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    TTileSet m_tileSet;
    std::vector<TTilePattern> m_queries;
    // Every tile's four turned patterns, as the plain sweep compares them.
    std::vector<TTilePattern> m_turned;

    Fixture()
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_install.MakeDir("override");
        qdv::test::TileSetWriter l_writer;
        l_writer.Terrains({kTerrains[0], kTerrains[1], kTerrains[2], kTerrains[3]})
            .Crossers({kCrossers[1], kCrossers[2]});
        uint32_t l_nSeed = 12345;
        const auto l_next = [&]() {
            l_nSeed = l_nSeed * 1103515245u + 12345u;
            return (l_nSeed >> 16) & 0x7FFF;
        };
        for (int i = 0; i < kTiles; ++i) {
            qdv::test::TileSetTileSpec l_tile;
            l_tile.m_sModel = "tb_" + std::to_string(i);
            for (int c = 0; c < 4; ++c) {
                l_tile.m_corners[c] = kTerrains[l_next() % 4];
                l_tile.m_heights[c] = static_cast<int>(l_next() % 2);
                l_tile.m_edges[c] = kCrossers[l_next() % 3];
            }
            l_writer.Tile(l_tile);
        }
        m_install.WriteFile("override/tbench.set", l_writer.Build());
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        m_tileSet.SetResRef(CResRef("tbench"));
        m_tileSet.Load();
        for (const auto& l_pTile : m_tileSet.Tiles) {
            for (int r = 0; r < 4; ++r) {
                m_turned.push_back(l_pTile->Offered.Turned(r));
            }
        }
        // Patterns of tiles in some rotation (they find candidates) and random ones (most do not).
        for (int q = 0; q < kQueries; ++q) {
            if (q % 2 == 0) {
                m_queries.push_back(m_turned[static_cast<size_t>(l_next()) % m_turned.size()]);
            } else {
                int16_t l_ring[8];
                int16_t l_heights[4];
                for (int k = 0; k < 8; ++k) {
                    l_ring[k] = static_cast<int16_t>(k % 2 == 0 ? l_next() % 4 : static_cast<int>(l_next() % 3) - 1);
                }
                for (int c = 0; c < 4; ++c) {
                    l_heights[c] = static_cast<int16_t>(l_next() % 2);
                }
                TTilePattern l_pattern;
                l_pattern.SetRingAndHeights(l_ring, l_heights);
                m_queries.push_back(l_pattern);
            }
        }
    }
};

Fixture& Shared()
{
    static Fixture s_fixture;
    return s_fixture;
}

void BM_FindCandidatesRatio(benchmark::State& r_state)
{
    Fixture& r_fixture = Shared();
    double l_fMatching = 0.0;
    double l_fSweep = 0.0;
    size_t l_nFound = 0;
    for (auto _ : r_state) {
        auto l_start = std::chrono::steady_clock::now();
        for (const TTilePattern& l_query : r_fixture.m_queries) {
            r_fixture.m_tileSet.FindCandidates(l_query);
            l_nFound += r_fixture.m_tileSet.CandidateTiles.size();
        }
        auto l_end = std::chrono::steady_clock::now();
        l_fMatching += std::chrono::duration<double>(l_end - l_start).count();
        // The cache would answer the next round's first query: start each round afresh.
        r_fixture.m_tileSet.FindCandidates(TTilePattern());

        std::vector<const TTilePattern*> l_hits;
        l_hits.reserve(64);
        l_start = std::chrono::steady_clock::now();
        for (const TTilePattern& l_query : r_fixture.m_queries) {
            l_hits.clear();
            for (const TTilePattern& l_turned : r_fixture.m_turned) {
                if (std::memcmp(&l_query, &l_turned, sizeof(TTilePattern)) == 0) {
                    l_hits.push_back(&l_turned);
                }
            }
            benchmark::DoNotOptimize(l_hits.data());
            l_nFound += l_hits.size();
        }
        l_end = std::chrono::steady_clock::now();
        l_fSweep += std::chrono::duration<double>(l_end - l_start).count();
    }
    benchmark::DoNotOptimize(l_nFound);
    r_state.counters["ratio"] = l_fSweep > 0.0 ? l_fMatching / l_fSweep : 0.0;
    r_state.counters["tiles"] = static_cast<double>(r_fixture.m_tileSet.Tiles.size());
}
BENCHMARK(BM_FindCandidatesRatio)->Unit(benchmark::kMillisecond);

}  // namespace
