// The item examine panel's property lines: an item of 15 properties composed as the panel does it
// (every line loads and releases its subtype, cost and parameter tables through the resource
// system) beside the same lines from tables loaded once, and the ratio of the two.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clientgui/panelexamine.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"
#include "testsupport/tempinstall.h"

namespace {

// Composes the same 15 property lines through two implementations of CItemPropertyTables and
// compares their times. Installation sets up the globals, table files and rules once and is shared
// through Shared; its Compose takes the table source as a parameter, so only that differs between
// the runs. TablesLoadedOnce is filled by one untimed Compose before its measured loop, which
// leaves just lookups and text building in the time.
constexpr int kProperties = 15;

// Every table once, kept until the end.
class TablesLoadedOnce : public CItemPropertyTables {
public:
    // A null name is looked up as the empty string. A table that fails to load is not remembered,
    // so the next request for it tries again. The pointer returned stays valid as long as this
    // object, since the map owns the table on the heap and nothing is erased.
    const C2DA* Acquire(const CTavString& a_sName) override
    {
        const std::string l_sName = a_sName.CStr() != nullptr ? a_sName.CStr() : "";
        auto l_it = m_tables.find(l_sName);
        if (l_it != m_tables.end()) {
            return l_it->second.get();
        }
        auto l_pTable = std::make_unique<C2DA>(CResRef(l_sName.c_str()));
        if (l_pTable->Load2DArray() == 0) {
            return nullptr;
        }
        return (m_tables[l_sName] = std::move(l_pTable)).get();
    }
    // Does nothing on purpose: the table stays in the map for the next line that asks for it.
    void Release(const C2DA* /*a_pTable*/) override {}

private:
    std::map<std::string, std::unique_ptr<C2DA>> m_tables;
};

// Each row is its index, a_sCell and a number counted from 1000. a_sCell must end in spaces to
// part the two columns: "s  " gives "0  s  1000", so Label is s and Name is 1000.
std::string Rows(const char* a_pColumns, int a_nRows, const std::string& a_sCell)
{
    std::string l_sText = std::string("2DA V2.0\n\n   ") + a_pColumns + "\n";
    for (int i = 0; i < a_nRows; ++i) {
        l_sText += std::to_string(i) + "  " + a_sCell + std::to_string(1000 + i) + "\n";
    }
    return l_sText;
}

// The installation: the subtype, cost and parameter tables as loose files of the override
// folder, ItemPropDef in the rules; 15 properties that each name a subtype table, a cost table
// and a parameter table.
class Installation {
public:
    Installation()
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        // The int64_t operand keeps the shift in 64 bits; 8 << 30 is 8,589,934,592 and does not
        // fit an int.
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
        m_install.WriteFile("override/iprp_sub.2da", Rows("Label  Name", 20, "s  "));
        // The tables refer to one another by row: a CostTableResRef of 1 points at row 1 here,
        // which names IPRP_BONUS, and a Param1ResRef of 0 points at row 0 of iprp_paramtable,
        // which names IPRP_PARAM.
        m_install.WriteFile("override/iprp_costtable.2da",
                            "2DA V2.0\n\n   Name  Label\n0  ****  none\n1  IPRP_BONUS  bonus\n");
        m_install.WriteFile("override/iprp_bonus.2da", Rows("Label  Name", 20, "b  "));
        m_install.WriteFile("override/iprp_paramtable.2da", "2DA V2.0\n\n   TableResRef\n0  IPRP_PARAM\n");
        m_install.WriteFile("override/iprp_param.2da", Rows("Label  Name", 20, "p  "));
        // Added after the files are written, so the folder is complete when the manager first
        // hears of it.
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        std::string l_sDef = "\n\n   Label  GameStrRef  SubTypeResRef  CostTableResRef  Param1ResRef\n";
        // The properties below start at number 6, so the table needs 6 rows more than there are
        // properties: rows 0 to 20 for the numbers 6 to 20.
        for (int i = 0; i < kProperties + 6; ++i) {
            l_sDef += std::to_string(i) + "  P" + std::to_string(i) + "  " + std::to_string(2000 + i) +
                      "  IPRP_SUB  1  0\n";
        }
        auto l_pDef = std::make_unique<C2DA>();
        l_pDef->Load2DArrayFromText(l_sDef.c_str(), static_cast<uint32_t>(l_sDef.size()));
        m_pRules->GetTwoDimArrays()->m_pItemPropDef = std::move(l_pDef);
        // The remainders stay within the 20 rows that Rows wrote for each table; with 15
        // properties they run from 0 to 14.
        for (int i = 0; i < kProperties; ++i) {
            // Properties past 5: no armour class note.
            m_properties.push_back({static_cast<uint16_t>(6 + i), static_cast<uint16_t>(i % 20),
                                    static_cast<uint16_t>(i % 20), static_cast<uint8_t>(i % 20), i == 3 ? 1 : 0});
        }
    }
    // The rules go before the resource manager, and that before g_pTavBase is cleared, so each is
    // destroyed while what it was built on still exists.
    ~Installation()
    {
        g_pRules = nullptr;
        m_pRules.reset();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        g_pTavBase = nullptr;
    }

    // Adds up what ComposeItemPropertyText answers; the caller compares the sum with kProperties
    // to see that each line was composed.
    int Compose(CItemPropertyTables& r_tables) const
    {
        int l_nLines = 0;
        for (const CItemPropertyLine& r_property : m_properties) {
            CTavString l_sText;
            l_nLines += ComposeItemPropertyText(r_property, nullptr, r_tables, l_sText);
            benchmark::DoNotOptimize(l_sText);
        }
        return l_nLines;
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDRules> m_pRules;
    std::vector<CItemPropertyLine> m_properties;
};

Installation& Shared()
{
    static Installation s_installation;
    return s_installation;
}

void BM_PropertyLinesLoadingEveryTable(benchmark::State& r_state)
{
    Installation& r_install = Shared();
    CItemPropertyTablesPerLine l_perLine;
    for (auto _ : r_state) {
        // Checked in each iteration, so a missing table ends the run with an error and not with a
        // time that is too good.
        if (r_install.Compose(l_perLine) != kProperties) {
            r_state.SkipWithError("a property line was not composed");
            return;
        }
    }
}
BENCHMARK(BM_PropertyLinesLoadingEveryTable);

void BM_PropertyLinesFromTablesLoadedOnce(benchmark::State& r_state)
{
    Installation& r_install = Shared();
    // Local, so its tables are freed at the end of the run while the shared installation and its
    // resource manager still exist.
    TablesLoadedOnce l_once;
    r_install.Compose(l_once);
    for (auto _ : r_state) {
        benchmark::DoNotOptimize(r_install.Compose(l_once));
    }
}
BENCHMARK(BM_PropertyLinesFromTablesLoadedOnce);

// Both ways timed back to back; the counters give each one's microseconds per item and their ratio.
void BM_PropertyLinesRatio(benchmark::State& r_state)
{
    Installation& r_install = Shared();
    CItemPropertyTablesPerLine l_perLine;
    TablesLoadedOnce l_once;
    // Fills the cache ahead of the loop; otherwise the first round would charge the loading to the
    // loaded-once side.
    r_install.Compose(l_once);
    double l_fPerLine = 0.0;
    double l_fOnce = 0.0;
    int64_t l_nRounds = 0;
    for (auto _ : r_state) {
        const auto l_start = std::chrono::steady_clock::now();
        r_install.Compose(l_perLine);
        // One reading ends the first span and starts the second, so no time falls between them.
        const auto l_middle = std::chrono::steady_clock::now();
        r_install.Compose(l_once);
        const auto l_end = std::chrono::steady_clock::now();
        l_fPerLine += std::chrono::duration<double, std::micro>(l_middle - l_start).count();
        l_fOnce += std::chrono::duration<double, std::micro>(l_end - l_middle).count();
        ++l_nRounds;
    }
    if (l_nRounds > 0) {
        r_state.counters["per_line_us"] = l_fPerLine / static_cast<double>(l_nRounds);
        r_state.counters["loaded_once_us"] = l_fOnce / static_cast<double>(l_nRounds);
        // How many times longer the loading way takes: 300 us against 60 us gives 5.0. A zero
        // divisor gives 0.
        r_state.counters["ratio"] = l_fOnce > 0.0 ? l_fPerLine / l_fOnce : 0.0;
    }
}
BENCHMARK(BM_PropertyLinesRatio);

}  // namespace
