// The internet page's listing as it arrives: 500 and 5000 servers reported one at a time through
// CPanelServerListPage::AddInternetRow, which sorts the page after every row (the page is not
// opened; its columns keep their lines without a GUI manager). The yardstick is the same rows kept
// in a std::vector and sorted again after every arrival with std::sort and with std::stable_sort
// and the same comparison (name, then module, players, levels, PvP and ping, each ascending; the
// arrival index breaks ties). The rows come from a fixed seed, so runs compare.
//
// Counters of the one benchmark: "page_ms", "vector_sort_ms", "vector_stable_ms" (the whole
// listing arriving) and "ratio_sort", "ratio_stable" (the page's time over each yardstick's).
#include <benchmark/benchmark.h>

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "clientmultiplayer/serverlist.h"

namespace {

struct ListingRow {
    std::string m_sName;
    std::string m_sModule;
    int32_t m_nPlayers;
    int32_t m_nMaxPlayers;
    int32_t m_nMinLevel;
    int32_t m_nMaxLevel;
    std::string m_sPvp;
    int32_t m_nPing;
    // What the vector sorts by, as the page's columns hold it.
    int32_t m_nPlayersKey;
    int32_t m_nLevelKey;
    std::string m_sPingText;
    int32_t m_nArrival;
};

std::vector<ListingRow> MakeListing(int64_t a_nCount)
{
    static const char* const kWords[] = {"Old", "Town", "Keep", "Vale", "Amber", "Hall", "Inn", "Road", "Moor"};
    static const char* const kPvp[] = {"None", "Party", "Full"};
    std::mt19937 l_random(20241230u);
    std::uniform_int_distribution<int> l_word(0, 8);
    std::uniform_int_distribution<int> l_small(0, 64);
    std::uniform_int_distribution<int> l_ping(-1, 400);
    std::vector<ListingRow> l_rows;
    for (int64_t i = 0; i < a_nCount; ++i) {
        ListingRow l_row;
        l_row.m_sName = std::string(kWords[l_word(l_random)]) + " " + kWords[l_word(l_random)] + " " +
                        std::to_string(l_small(l_random));
        l_row.m_sModule = std::string(kWords[l_word(l_random)]) + kWords[l_word(l_random)];
        l_row.m_nMaxPlayers = 1 + l_small(l_random);
        l_row.m_nPlayers = l_small(l_random) % (l_row.m_nMaxPlayers + 1);
        l_row.m_nMinLevel = 1 + l_small(l_random) % 20;
        l_row.m_nMaxLevel = 20 + l_small(l_random) % 21;
        l_row.m_sPvp = kPvp[l_word(l_random) % 3];
        l_row.m_nPing = l_ping(l_random);
        l_row.m_nPlayersKey = l_row.m_nPlayers * 100 + l_row.m_nMaxPlayers;
        l_row.m_nLevelKey = l_row.m_nMinLevel * 100 + l_row.m_nMaxLevel;
        l_row.m_sPingText = std::to_string(l_row.m_nPing);
        l_row.m_nArrival = static_cast<int32_t>(i);
        l_rows.push_back(l_row);
    }
    return l_rows;
}

int CompareNumbers(int32_t a_nA, int32_t a_nB)
{
    return a_nA < a_nB ? -1 : (a_nA > a_nB ? 1 : 0);
}

bool ListingLess(const ListingRow& a_a, const ListingRow& a_b)
{
    int l_nResult = strcasecmp(a_a.m_sName.c_str(), a_b.m_sName.c_str());
    if (l_nResult == 0) {
        l_nResult = strcasecmp(a_a.m_sModule.c_str(), a_b.m_sModule.c_str());
    }
    if (l_nResult == 0) {
        l_nResult = CompareNumbers(a_a.m_nPlayersKey, a_b.m_nPlayersKey);
    }
    if (l_nResult == 0) {
        l_nResult = CompareNumbers(a_a.m_nLevelKey, a_b.m_nLevelKey);
    }
    if (l_nResult == 0) {
        l_nResult = strcasecmp(a_a.m_sPvp.c_str(), a_b.m_sPvp.c_str());
    }
    if (l_nResult == 0) {
        l_nResult = CPanelServerListPage::ComparePing(a_a.m_sPingText.c_str(), a_b.m_sPingText.c_str());
    }
    return l_nResult != 0 ? l_nResult < 0 : a_a.m_nArrival < a_b.m_nArrival;
}

double PageArrivals(const std::vector<ListingRow>& a_rows)
{
    const auto l_start = std::chrono::steady_clock::now();
    CPanelServerListPage l_page;
    uint32_t l_nHandle = 1;
    for (const ListingRow& r_row : a_rows) {
        l_page.AddInternetRow(l_nHandle++, CTavString(r_row.m_sName.c_str()), CTavString(r_row.m_sModule.c_str()),
                              r_row.m_nPlayers, r_row.m_nMaxPlayers, r_row.m_nMinLevel, r_row.m_nMaxLevel,
                              CTavString(r_row.m_sPvp.c_str()), r_row.m_nPing, 0, CTavString("127.0.0.1"), 5121, 0, 0,
                              CTavString(), CTavString(), 0, 0, 0, 1, 0, 0);
    }
    benchmark::DoNotOptimize(l_page.GetLineCount());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - l_start).count();
}

template <class Sort>
double VectorArrivals(const std::vector<ListingRow>& a_rows, Sort a_sort)
{
    const auto l_start = std::chrono::steady_clock::now();
    std::vector<ListingRow> l_kept;
    for (const ListingRow& r_row : a_rows) {
        l_kept.push_back(r_row);
        a_sort(l_kept.begin(), l_kept.end(), ListingLess);
    }
    benchmark::DoNotOptimize(l_kept.data());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - l_start).count();
}

void BM_ListingArrivals(benchmark::State& r_state)
{
    const std::vector<ListingRow> l_rows = MakeListing(r_state.range(0));
    double l_fPage = 0.0;
    double l_fSort = 0.0;
    double l_fStable = 0.0;
    for (auto _ : r_state) {
        l_fPage += PageArrivals(l_rows);
        l_fSort += VectorArrivals(l_rows, [](auto a_first, auto a_last, auto a_less) {
            std::sort(a_first, a_last, a_less);
        });
        l_fStable += VectorArrivals(l_rows, [](auto a_first, auto a_last, auto a_less) {
            std::stable_sort(a_first, a_last, a_less);
        });
    }
    const double l_fRuns = std::max<double>(1.0, static_cast<double>(r_state.iterations()));
    r_state.counters["page_ms"] = l_fPage / l_fRuns;
    r_state.counters["vector_sort_ms"] = l_fSort / l_fRuns;
    r_state.counters["vector_stable_ms"] = l_fStable / l_fRuns;
    r_state.counters["ratio_sort"] = l_fSort > 0.0 ? l_fPage / l_fSort : 0.0;
    r_state.counters["ratio_stable"] = l_fStable > 0.0 ? l_fPage / l_fStable : 0.0;
    std::printf("%lld rows: page %.1f ms, std::sort %.1f ms (ratio %.2f), std::stable_sort %.1f ms (ratio %.2f)\n",
                static_cast<long long>(r_state.range(0)), l_fPage / l_fRuns, l_fSort / l_fRuns,
                l_fSort > 0.0 ? l_fPage / l_fSort : 0.0, l_fStable / l_fRuns,
                l_fStable > 0.0 ? l_fPage / l_fStable : 0.0);
}

}  // namespace

BENCHMARK(BM_ListingArrivals)->Arg(500)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListingArrivals)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);
