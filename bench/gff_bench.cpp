// Reading and writing a GFF of about 10,000 fields, in MB/s of the file.
//
// The file is shaped like a character with its inventory: a root of 40 fields and a list of 300
// items of 32 fields each (one of them a nested struct of 2 fields), mixing every field type.
// Reads go field by field through the label lookups that the game's loaders use.
//
//   BM_GffBuildAndWrite   CreateGFFFile ... WriteGFFToFile into an open file (no sync)
//   BM_GffReadMapped      parse step over resource bytes, then every field read in place
//   BM_GffReadOwned       LoadFromMemory (checks and copies), then every field read
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tavbase/resgff.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavfile.h"
#include "testsupport/tempinstall.h"

namespace {

// Builds one GFF in memory, writes it out and reads its fields back, timing each direction by
// itself. The position of a field, modulo 4 in the root and modulo 8 in an item, decides its type;
// ReadAll repeats the arithmetic of Build, so the two must change together. GetFixture runs Build
// once ahead of the timed loops and keeps the written bytes, which both read benchmarks parse and
// all three take as the size for their throughput. The write benchmark needs the fixture too,
// since the alias it writes through is added there.
constexpr int kRootFields = 40;
constexpr int kItems = 300;
constexpr uint16_t kTypeBIC = 2015;

// A label's index, not its meaning, picks the field type: Cost is index 3 and becomes a FLOAT,
// Stolen is index 6 and becomes a localized string. With 31 labels, remainders 0 to 6 occur four
// times per item and remainder 7 three times (7, 15, 23).
const char* const kItemLabels[] = {"BaseItem", "StackSize", "Charges", "Cost", "AddCost", "Identified", "Stolen",
                                   "Plot", "Cursed", "ModelPart1", "ModelPart2", "ModelPart3", "Cloth1Color",
                                   "Cloth2Color", "Leather1Color", "Leather2Color", "Metal1Color", "Metal2Color",
                                   "Weight", "Repos_PosX", "Repos_Posy", "ObjectId", "Tag", "Comment",
                                   "TemplateResRef", "InventoryRes", "LocalizedName", "Description", "DescIdentified",
                                   "Unique", "Dropable"};
constexpr int kItemLabelCount = sizeof(kItemLabels) / sizeof(kItemLabels[0]);

// The item number goes into the text, so the 300 names differ, and the same text is stored under
// the ids 0 and 2. A string ref of -1 is how a GFF says that no talk table entry stands behind the
// name.
CTavLocString ItemName(int a_nItem)
{
    CTavLocString l_sName;
    l_sName.m_nStringRef = -1;
    CTavString l_sText;
    l_sText.Format("Longsword of the %d winters", a_nItem);
    l_sName.AddString(0, l_sText, 0);
    l_sName.AddString(2, l_sText, 0);
    return l_sName;
}

// Each write goes through a reference that an earlier call filled: CreateGFFFile gives the root,
// AddList the list, AddListElement the item and AddStruct the nested struct, so the calls cannot
// be reordered across those levels.
void Build(CResGFF& r_gff)
{
    CResGFFStructRef l_root;
    r_gff.CreateGFFFile(&l_root, "BIC ", "V3.2");
    // A GFF label has at most 16 characters; the 17th byte is for the terminating zero.
    char l_szLabel[17];
    for (int i = 0; i < kRootFields; ++i) {
        std::snprintf(l_szLabel, sizeof(l_szLabel), "Root%02d", i);
        switch (i % 4) {
        case 0: r_gff.WriteFieldINT(&l_root, i * 7, l_szLabel); break;
        case 1: r_gff.WriteFieldFLOAT(&l_root, i * 0.5f, l_szLabel); break;
        case 2: r_gff.WriteFieldCTavString(&l_root, "Aribeth de Tylmarande", l_szLabel); break;
        default: r_gff.WriteFieldBYTE(&l_root, static_cast<uint8_t>(i), l_szLabel); break;
        }
    }
    CResGFFListRef l_list;
    r_gff.AddList(&l_list, &l_root, "ItemList");
    for (int n = 0; n < kItems; ++n) {
        CResGFFStructRef l_item;
        r_gff.AddListElement(&l_item, &l_list, static_cast<uint32_t>(n));
        for (int k = 0; k < kItemLabelCount; ++k) {
            const char* l_pLabel = kItemLabels[k];
            switch (k % 8) {
            case 0: r_gff.WriteFieldDWORD(&l_item, static_cast<uint32_t>(n * k), l_pLabel); break;
            case 1: r_gff.WriteFieldWORD(&l_item, static_cast<uint16_t>(k), l_pLabel); break;
            // The cast keeps the low 8 bits, so the stored number starts again at 0 with item 256;
            // item 299 stores 43.
            case 2: r_gff.WriteFieldBYTE(&l_item, static_cast<uint8_t>(n), l_pLabel); break;
            case 3: r_gff.WriteFieldFLOAT(&l_item, n * 0.25f, l_pLabel); break;
            case 4: r_gff.WriteFieldCResRef(&l_item, CResRef("nw_wswls001"), l_pLabel); break;
            case 5: r_gff.WriteFieldCTavString(&l_item, "A blade forged in the north", l_pLabel); break;
            case 6: r_gff.WriteFieldCTavLocString(&l_item, ItemName(n), l_pLabel); break;
            // The ull factor makes the arithmetic 64 bits wide. From item 1 on the value needs
            // more than 32 bits: n = 2, k = 7 gives 8589934599.
            default: r_gff.WriteFieldDWORD64(&l_item, 0x100000000ull * n + k, l_pLabel); break;
            }
        }
        CResGFFStructRef l_props;
        r_gff.AddStruct(&l_props, &l_item, "Props", 7);
        r_gff.WriteFieldCHAR(&l_props, -3, "Shift");
        r_gff.WriteFieldSHORT(&l_props, -300, "Bonus");
    }
}

// Reads every field back by label; answers a checksum so nothing is optimised away.
uint64_t ReadAll(const CResGFF& a_gff)
{
    uint64_t l_nSum = 0;
    int32_t l_bOk = 0;
    // The top-level struct of a GFF is struct 0, so the reference can be set by hand here, where
    // Build got its own from CreateGFFFile.
    CResGFFStructRef l_root{0};
    char l_szLabel[17];
    for (int i = 0; i < kRootFields; ++i) {
        std::snprintf(l_szLabel, sizeof(l_szLabel), "Root%02d", i);
        switch (i % 4) {
        case 0: l_nSum += static_cast<uint32_t>(a_gff.ReadFieldINT(&l_root, l_szLabel, &l_bOk)); break;
        // The cast drops the fraction: Root05 was written as 2.5 and adds 2. Build writes no
        // negative floats, which matters because converting one to an unsigned type is undefined.
        case 1: l_nSum += static_cast<uint64_t>(a_gff.ReadFieldFLOAT(&l_root, l_szLabel, &l_bOk)); break;
        case 2: l_nSum += a_gff.ReadFieldCTavString(&l_root, l_szLabel, &l_bOk).GetLength(); break;
        default: l_nSum += a_gff.ReadFieldBYTE(&l_root, l_szLabel, &l_bOk); break;
        }
    }
    CResGFFListRef l_list;
    a_gff.GetList(&l_list, &l_root, "ItemList");
    // The count comes from the parsed file and not from kItems, so the loop follows the data.
    const uint32_t l_nCount = a_gff.GetListCount(&l_list);
    for (uint32_t n = 0; n < l_nCount; ++n) {
        CResGFFStructRef l_item;
        a_gff.GetListElement(&l_item, &l_list, n);
        for (int k = 0; k < kItemLabelCount; ++k) {
            const char* l_pLabel = kItemLabels[k];
            switch (k % 8) {
            case 0: l_nSum += a_gff.ReadFieldDWORD(&l_item, l_pLabel, &l_bOk); break;
            case 1: l_nSum += a_gff.ReadFieldWORD(&l_item, l_pLabel, &l_bOk); break;
            case 2: l_nSum += a_gff.ReadFieldBYTE(&l_item, l_pLabel, &l_bOk); break;
            case 3: l_nSum += static_cast<uint64_t>(a_gff.ReadFieldFLOAT(&l_item, l_pLabel, &l_bOk)); break;
            case 4: l_nSum += a_gff.ReadFieldCResRef(&l_item, l_pLabel, &l_bOk).GetLength(); break;
            case 5: l_nSum += a_gff.ReadFieldCTavString(&l_item, l_pLabel, &l_bOk).GetLength(); break;
            case 6: l_nSum += a_gff.ReadFieldCTavLocString(&l_item, l_pLabel, &l_bOk).GetStringCount(); break;
            default: l_nSum += a_gff.ReadFieldDWORD64(&l_item, l_pLabel, &l_bOk); break;
            }
        }
        CResGFFStructRef l_props;
        a_gff.GetStructFromStruct(&l_props, &l_item, "Props");
        // Negative values wrap when widened to uint64_t and the sum wraps with them, so -3 here
        // and -300 below take 303 per item off the checksum.
        l_nSum += static_cast<uint64_t>(a_gff.ReadFieldCHAR(&l_props, "Shift", &l_bOk));
        l_nSum += static_cast<uint64_t>(a_gff.ReadFieldSHORT(&l_props, "Bonus", &l_bOk));
    }
    return l_nSum;
}

// A temporary folder behind the alias BENCH:, and the bytes of the built file.
struct Fixture {
    // The global is set before the alias and the GFF are touched. The file is written to disk once
    // and read back into m_sFile, so the read benchmarks work from memory.
    Fixture()
    {
        g_pTavBase = &m_base;
        m_base.m_pAliases->Add("BENCH", ".\\");
        CResGFF l_gff;
        Build(l_gff);
        l_gff.WriteGFFToPath(m_install.Path("creature.bic").c_str());
        m_sFile = m_install.ReadFile("creature.bic");
    }
    // This body runs before the members are destroyed, so the global is cleared while m_base still
    // exists.
    ~Fixture() { g_pTavBase = nullptr; }
    // Declared first and so destroyed last: the folder outlives m_base.
    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::string m_sFile;
};

// Built on the first call and then shared. Each benchmark calls it ahead of its loop, which keeps
// the building out of the measured time.
Fixture& GetFixture()
{
    static Fixture s_fixture;
    return s_fixture;
}

void BM_GffBuildAndWrite(benchmark::State& a_state)
{
    Fixture& l_fixture = GetFixture();
    for (auto _ : a_state) {
        CResGFF l_gff;
        Build(l_gff);
        // Opened inside the loop, so opening counts towards the time; "wb" truncates, so the file
        // does not grow from one iteration to the next.
        CTavFile l_file("BENCH:out", kTypeBIC, "wb");
        l_gff.CompactIndices(0, 0);
        if (!l_gff.WriteGFFToFile(&l_file)) {
            a_state.SkipWithError("write failed");
            // SkipWithError marks the run as failed but does not leave a range-for loop; the break
            // does.
            break;
        }
    }
    a_state.SetBytesProcessed(static_cast<int64_t>(a_state.iterations() * l_fixture.m_sFile.size()));
    // 40 + 300 * (31 + 3) + 1 = 10,241 fields: the 3 are Props, Shift and Bonus, the 1 is
    // ItemList.
    a_state.counters["fields"] = kRootFields + kItems * (kItemLabelCount + 3) + 1;
}

void BM_GffReadMapped(benchmark::State& a_state)
{
    Fixture& l_fixture = GetFixture();
    uint64_t l_nSum = 0;
    for (auto _ : a_state) {
        CResGFF l_gff(kTypeBIC, "BIC ", CResRef("bench"));
        // Only a pointer is handed over, so the string must not change or move while l_gff reads
        // from it; the fixture keeps it for the rest of the program.
        l_gff.m_pResource = l_fixture.m_sFile.data();
        l_gff.m_nSize = static_cast<uint32_t>(l_fixture.m_sFile.size());
        if (!l_gff.OnResourceParse()) {
            a_state.SkipWithError("parse failed");
            break;
        }
        l_nSum += ReadAll(l_gff);
        l_gff.OnResourceRelease();
        l_gff.m_pResource = nullptr;  // the bytes are the fixture's
    }
    benchmark::DoNotOptimize(l_nSum);
    a_state.SetBytesProcessed(static_cast<int64_t>(a_state.iterations() * l_fixture.m_sFile.size()));
}

void BM_GffReadOwned(benchmark::State& a_state)
{
    Fixture& l_fixture = GetFixture();
    uint64_t l_nSum = 0;
    for (auto _ : a_state) {
        CResGFF l_gff;
        // Loading sits inside the loop, so its cost is part of each iteration, as the parse step
        // is in the mapped benchmark.
        if (!l_gff.LoadFromMemory(l_fixture.m_sFile.data(), static_cast<uint32_t>(l_fixture.m_sFile.size()))) {
            a_state.SkipWithError("load failed");
            break;
        }
        l_nSum += ReadAll(l_gff);
    }
    benchmark::DoNotOptimize(l_nSum);
    a_state.SetBytesProcessed(static_cast<int64_t>(a_state.iterations() * l_fixture.m_sFile.size()));
}

}  // namespace

// No benchmark here depends on another having run, since the input of each comes from the fixture;
// a filter may pick one alone.
BENCHMARK(BM_GffBuildAndWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GffReadMapped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GffReadOwned)->Unit(benchmark::kMicrosecond);
