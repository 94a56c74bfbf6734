// Resource manager throughput: lookups over a KEY table of 100,000 resources, and demand plus
// release of small resources that are already cached.
//
//   BM_LookupFound / BM_LookupMissing   one lookup per iteration of a name the KEY table holds /
//                                       no table holds
//   BM_DemandReleaseCached              demand and release of a cached resource
//   BM_LookupFoundRatio /               the anchor: a batch of lookups through the resource
//   BM_LookupMissingRatio               manager, then the same names in a std::unordered_map of
//                                       the same 100,000 names and types, timed side by side in
//                                       each iteration; counter "ratio" = the resource manager's
//                                       lookup rate / the map's (1.0: as fast as the map)
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "tavbase/res.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/erfwriter.h"
#include "testsupport/keybifwriter.h"
#include "testsupport/tempinstall.h"

namespace {

constexpr uint16_t kType2da = 2017;
constexpr int kKeyResources = 100000;
constexpr int kCachedResources = 1000;

class BenchRes : public CRes {
};

std::string Name(const char* a_pPrefix, int a_nIndex)
{
    return a_pPrefix + std::to_string(a_nIndex);
}

// One installation for all benchmarks: a KEY set of 100,000 resources spread over BIFs of at
// most 16384 each, and a hak pack of small resources that are demanded once and left cached.
class Installation {
public:
    Installation()
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();

        qdv::test::KeyWriter l_key;
        const int l_nPerBif = 16384;
        for (int l_nBif = 0; l_nBif * l_nPerBif < kKeyResources; ++l_nBif) {
            qdv::test::BifWriter l_bif;
            const int l_nFirst = l_nBif * l_nPerBif;
            const int l_nLast = std::min(kKeyResources, l_nFirst + l_nPerBif);
            for (int i = l_nFirst; i < l_nLast; ++i) {
                l_bif.Add(kType2da, "x");
            }
            const std::string l_sBif = "data/b" + std::to_string(l_nBif) + ".bif";
            const std::string l_bytes = l_bif.Build();
            m_install.WriteFile(l_sBif, l_bytes);
            const uint32_t l_nIndex =
                l_key.AddBif("data\\b" + std::to_string(l_nBif) + ".bif", static_cast<uint32_t>(l_bytes.size()));
            for (int i = l_nFirst; i < l_nLast; ++i) {
                l_key.AddKey(Name("res", i), kType2da, l_nIndex, static_cast<uint32_t>(i - l_nFirst));
            }
        }
        m_install.WriteFile("chitin.key", l_key.Build());
        m_pResMan->AddKeyTableFile("HD0:chitin");

        qdv::test::ErfWriter l_erf("HAK ");
        for (int i = 0; i < kCachedResources; ++i) {
            l_erf.Add(Name("small", i), kType2da, std::string(64, 's'));
        }
        m_install.WriteFile("hak/small.hak", l_erf.Build());
        m_pResMan->AddEncapsulatedResourceFile("HAK:small");
        for (int i = 0; i < kCachedResources; ++i) {
            BenchRes* l_pRes = new BenchRes;
            m_pResMan->SetResObject(CResRef(Name("small", i).c_str()), kType2da, l_pRes);
            l_pRes->Demand();
            l_pRes->Release();
            m_cached.push_back(l_pRes);
        }
        for (int i = 0; i < kKeyResources; ++i) {
            m_hits.emplace_back(Name("res", i).c_str());
            m_misses.emplace_back(Name("none", i).c_str());
            m_anchor.emplace(Name("res", i), kType2da);
            m_anchorHits.push_back(Name("res", i));
            m_anchorMisses.push_back(Name("none", i));
        }
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::vector<CRes*> m_cached;
    std::vector<CResRef> m_hits;
    std::vector<CResRef> m_misses;
    // The anchor: the KEY table's names and types in a standard hash map, asked with the same
    // names, each already made as the resource manager's are.
    std::unordered_map<std::string, uint16_t> m_anchor;
    std::vector<std::string> m_anchorHits;
    std::vector<std::string> m_anchorMisses;
};

Installation& Install()
{
    static Installation s_installation;
    return s_installation;
}

void BM_LookupFound(benchmark::State& a_state)
{
    Installation& l_install = Install();
    size_t i = 0;
    for (auto _ : a_state) {
        benchmark::DoNotOptimize(l_install.m_pResMan->Exists(l_install.m_hits[i], kType2da, nullptr));
        i = (i + 1) % l_install.m_hits.size();
    }
    a_state.SetItemsProcessed(a_state.iterations());
}
BENCHMARK(BM_LookupFound);

// A name no table holds is looked up in every table: the hak, then the KEY table.
void BM_LookupMissing(benchmark::State& a_state)
{
    Installation& l_install = Install();
    size_t i = 0;
    for (auto _ : a_state) {
        benchmark::DoNotOptimize(l_install.m_pResMan->Exists(l_install.m_misses[i], kType2da, nullptr));
        i = (i + 1) % l_install.m_misses.size();
    }
    a_state.SetItemsProcessed(a_state.iterations());
}
BENCHMARK(BM_LookupMissing);

void BM_DemandReleaseCached(benchmark::State& a_state)
{
    Installation& l_install = Install();
    size_t i = 0;
    for (auto _ : a_state) {
        CRes* l_pRes = l_install.m_cached[i];
        benchmark::DoNotOptimize(l_pRes->Demand());
        l_pRes->Release();
        i = (i + 1) % l_install.m_cached.size();
    }
    a_state.SetItemsProcessed(a_state.iterations());
}
BENCHMARK(BM_DemandReleaseCached);

constexpr size_t kRatioBatch = 4096;

// One batch through the resource manager, then the same names through the map; the names move
// on by a batch each iteration so that both walk the whole table.
void LookupRatio(benchmark::State& a_state, const std::vector<CResRef>& a_names,
                 const std::vector<std::string>& a_anchorNames)
{
    Installation& l_install = Install();
    using Clock = std::chrono::steady_clock;
    Clock::duration l_ours{};
    Clock::duration l_anchorTime{};
    size_t l_nFirst = 0;
    int64_t l_nFound = 0;
    int64_t l_nAnchorFound = 0;
    for (auto _ : a_state) {
        const Clock::time_point l_start = Clock::now();
        for (size_t k = 0; k < kRatioBatch; ++k) {
            const size_t i = (l_nFirst + k) % a_names.size();
            l_nFound += l_install.m_pResMan->Exists(a_names[i], kType2da, nullptr) ? 1 : 0;
        }
        const Clock::time_point l_middle = Clock::now();
        for (size_t k = 0; k < kRatioBatch; ++k) {
            const size_t i = (l_nFirst + k) % a_anchorNames.size();
            const auto l_it = l_install.m_anchor.find(a_anchorNames[i]);
            l_nAnchorFound += l_it != l_install.m_anchor.end() && l_it->second == kType2da ? 1 : 0;
        }
        const Clock::time_point l_end = Clock::now();
        benchmark::DoNotOptimize(l_nFound);
        benchmark::DoNotOptimize(l_nAnchorFound);
        l_ours += l_middle - l_start;
        l_anchorTime += l_end - l_middle;
        l_nFirst = (l_nFirst + kRatioBatch) % a_names.size();
    }
    if (l_nFound != l_nAnchorFound) {
        a_state.SkipWithError("the resource manager and the map disagree about which names exist");
        return;
    }
    const double l_fLookups = static_cast<double>(a_state.iterations()) * static_cast<double>(kRatioBatch);
    const double l_fOurs = std::chrono::duration<double>(l_ours).count();
    const double l_fAnchor = std::chrono::duration<double>(l_anchorTime).count();
    a_state.counters["ours_per_s"] = l_fOurs > 0.0 ? l_fLookups / l_fOurs : 0.0;
    a_state.counters["map_per_s"] = l_fAnchor > 0.0 ? l_fLookups / l_fAnchor : 0.0;
    a_state.counters["ratio"] = l_fOurs > 0.0 ? l_fAnchor / l_fOurs : 0.0;
}

void BM_LookupFoundRatio(benchmark::State& a_state)
{
    LookupRatio(a_state, Install().m_hits, Install().m_anchorHits);
}
BENCHMARK(BM_LookupFoundRatio)->Unit(benchmark::kMicrosecond);

void BM_LookupMissingRatio(benchmark::State& a_state)
{
    LookupRatio(a_state, Install().m_misses, Install().m_anchorMisses);
}
BENCHMARK(BM_LookupMissingRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
