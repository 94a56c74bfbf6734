// Resource manager throughput: lookups over a KEY table of 100,000 resources, and demand plus
// release of small resources that are already cached.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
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
        }
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::vector<CRes*> m_cached;
    std::vector<CResRef> m_hits;
    std::vector<CResRef> m_misses;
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

}  // namespace
