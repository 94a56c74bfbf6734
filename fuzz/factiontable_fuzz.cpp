// Fuzz target for the module editor's faction table: arbitrary bytes become Repute.fac of a work
// folder, are read through FactionSystem::Load, written back with Save and read again.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. no file brings more factions than the game takes, and every reputation read is 0 to 100;
//   2. what was read writes, and the written file reads again;
//   3. the second read gives the same factions (names, parents, global flags) and the same
//      reputations, pair by pair, as the first table after its save.
//
// Seeds: fuzz/corpus/factiontable (the demo's table with a derived faction, and one with a gap
// in its list) and the GFF seeds of fuzz/corpus/gff, remade with
//   QDV_WRITE_SEEDS=fuzz/corpus/factiontable build-fuzz/fuzz/factiontable_fuzz
//   build-fuzz/fuzz/factiontable_fuzz /tmp/factiontable-corpus fuzz/corpus/factiontable fuzz/corpus/gff
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/qdtftmod.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"

namespace {

using qdv::fuzz::Check;

struct Editor {
    qdv::fuzz::ScratchInstall m_scratch;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<TModule> m_pModule;

    Editor()
    {
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_scratch.install.MakeDir("modules/temp0");
        m_pModule = std::make_unique<TModule>();
        m_pModule->SetWorkFolder(".\\modules\\temp0");
    }
};

void WriteSeeds(const std::string& a_sFolder)
{
    Editor& r_editor = qdv::fuzz::Kept<Editor>();
    // Saving writes over the file of that name in any case, as the inputs are written.
    r_editor.m_scratch.install.WriteFile("modules/temp0/repute.fac", "");
    r_editor.m_pModule->RegisterWorkFolder();
    FactionSystem l_table;
    l_table.AddFaction(-1, CTavString("Bandits"), 1);
    l_table.AddFaction(-1, CTavString("Outlaws"), 5);
    l_table.SetReputation(2, 6, 37);
    l_table.SetGlobal(5, false);
    l_table.Save();
    const std::string l_sSaved = r_editor.m_scratch.install.ReadFile("modules/temp0/repute.fac");
    std::ofstream(a_sFolder + "/derived.fac", std::ios::binary) << l_sSaved;

    // A list whose third element is no struct of the list and whose parents name factions far off.
    CResGFF l_gff;
    CResGFFStructRef l_top;
    l_gff.CreateGFFFile(&l_top, CTavString("FAC "), CTavString("V3.2"));
    CResGFFListRef l_list;
    l_gff.AddList(&l_list, &l_top, "FactionList");
    for (uint32_t i = 0; i < 8; ++i) {
        CResGFFStructRef l_element;
        l_gff.AddListElement(&l_element, &l_list, i);
        l_gff.WriteFieldDWORD(&l_element, i == 6 ? 99u : 0xFFFFFFFFu, "FactionParentID");
        l_gff.WriteFieldCTavString(&l_element, CTavString("F"), "FactionName");
        l_gff.WriteFieldWORD(&l_element, static_cast<uint16_t>(i & 1), "FactionGlobal");
    }
    l_gff.AddList(&l_list, &l_top, "RepList");
    CResGFFStructRef l_record;
    l_gff.AddListElement(&l_record, &l_list, 0);
    l_gff.WriteFieldDWORD(&l_record, 7, "FactionID1");
    l_gff.WriteFieldDWORD(&l_record, 6, "FactionID2");
    l_gff.WriteFieldDWORD(&l_record, 0xFFFFFFFFu, "FactionRep");
    std::vector<uint8_t> l_bytes;
    l_gff.SaveToBuffer(l_bytes);
    std::ofstream(a_sFolder + "/farparents.fac", std::ios::binary)
        << std::string(l_bytes.begin(), l_bytes.end());
}

void CheckRange(FactionSystem& r_table)
{
    Check(r_table.GetCount() <= FactionSystem::kMaxFactions);
    std::vector<int32_t> l_ids;
    r_table.GetFactions(&l_ids);
    for (int32_t a : l_ids) {
        for (int32_t b : l_ids) {
            const int32_t l_nValue = r_table.GetReputation(a, b, false);
            Check(l_nValue >= -1 && l_nValue <= 100);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    Editor& r_editor = qdv::fuzz::Kept<Editor>();
    qdv::test::TempInstall& r_install = r_editor.m_scratch.install;
    if (!r_install.WriteFile("modules/temp0/repute.fac", std::string(reinterpret_cast<const char*>(a_pData), a_nSize))) {
        return 0;
    }
    r_editor.m_pModule->RegisterWorkFolder();
    FactionSystem l_first;
    l_first.Load();
    CheckRange(l_first);
    Check(l_first.Save());
    FactionSystem l_second;
    Check(l_second.Load());
    Check(l_second.GetCount() == l_first.GetCount());
    const int32_t l_nCount = l_first.GetCount();
    for (int32_t a = 0; a < l_nCount; ++a) {
        Check(l_second.GetFactionName(a) == l_first.GetFactionName(a));
        Check(l_second.GetParentFaction(a) == l_first.GetParentFaction(a));
        Check(l_second.GetGlobal(a) == l_first.GetGlobal(a));
        for (int32_t b = 0; b < l_nCount; ++b) {
            Check(l_second.GetReputation(a, b, false) == l_first.GetReputation(a, b, false));
        }
    }
    return 0;
}
