// Fuzz target for the faction file ("Repute": "FactionList", "RepList") and the departed-player
// record struct ("TURD_" fields with their map data): arbitrary bytes are loaded as a GFF and its
// root is read both ways.
//
// For every input that loads as a GFF:
//   1. a faction manager reads the factions (the defaults when they cannot be used) and the
//      reputations; the matrix always has N (N + 1) cells of 0..100 and at most the allowed number
//      of standing factions; saved and read back by a second manager it is the same matrix;
//   2. a departed-player record reads the root against one area of the harness; a record that
//      loads has one 128-byte block per explored area; saved and read back by a second record it
//      has the same lists and map data.
// Each input runs in a fresh object array. Any broken promise aborts, so the fuzzer reports it
// like a crash.
//
// Seeds: fuzz/corpus/repute (four factions with reputations, and a record with both lists and
// one explored map that names the harness's area, id 0) and the GFF seeds of fuzz/corpus/gff;
// give a fresh folder first:
//   mkdir -p /tmp/corpus-repute
//   build-fuzz/fuzz/repute_fuzz -max_total_time=300 /tmp/corpus-repute fuzz/corpus/repute fuzz/corpus/gff
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplayerturd.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

void CheckMatrix(const CQDSFactionManager& a_manager)
{
    const int32_t l_nStanding = a_manager.GetNumStanding();
    Check(l_nStanding >= 1 && l_nStanding <= CQDSFactionManager::kMaxStandingFactions);
    const CTavArrayList<int32_t>& r_cells = a_manager.GetMatrix();
    Check(r_cells.num == l_nStanding * (l_nStanding + 1));
    for (int32_t i = 0; i < r_cells.num; ++i) {
        Check(r_cells[i] >= 0 && r_cells[i] <= 100);
    }
}

bool SameMatrix(const CQDSFactionManager& a_one, const CQDSFactionManager& a_other)
{
    const CTavArrayList<int32_t>& r_one = a_one.GetMatrix();
    const CTavArrayList<int32_t>& r_other = a_other.GetMatrix();
    if (r_one.num != r_other.num) {
        return false;
    }
    for (int32_t i = 0; i < r_one.num; ++i) {
        if (r_one[i] != r_other[i]) {
            return false;
        }
    }
    return true;
}

void CheckRecord(const CQDSPlayerTurd& a_turd)
{
    Check(a_turd.m_aMapAreas.size() == a_turd.m_aMapBlocks.size());
}

struct Harness {
    Harness()
    {
        g_pTavBase = &m_base;
        g_pAppManager = &m_manager;
        m_manager.SetServerApp(&m_app);
    }
    ~Harness()
    {
        m_manager.SetServerApp(nullptr);
        g_pAppManager = nullptr;
    }

    void Factions(CResGFF& a_gff, CResGFFStructRef& a_root)
    {
        CQDSFactionManager l_manager;
        if (l_manager.ReadFactions(&a_gff, &a_root) != 0) {
            l_manager.ReadReputations(&a_gff, &a_root);
        } else {
            l_manager.CreateDefaultFactions();
        }
        CheckMatrix(l_manager);
        CResGFF l_saved;
        CResGFFStructRef l_savedRoot;
        Check(l_saved.CreateGFFFile(&l_savedRoot, "FAC ", "V2.0") == 1);
        Check(l_manager.SaveFactions(&l_saved, &l_savedRoot) == 1);
        Check(l_manager.SaveReputations(&l_saved, &l_savedRoot) == 1);
        CQDSFactionManager l_again;
        Check(l_again.ReadFactions(&l_saved, &l_savedRoot) == 1);
        l_again.ReadReputations(&l_saved, &l_savedRoot);
        Check(l_again.GetNumStanding() == l_manager.GetNumStanding());
        Check(SameMatrix(l_manager, l_again));
    }

    void Record(CResGFF& a_gff, CResGFFStructRef& a_root)
    {
        auto l_pTurd = std::make_unique<CQDSPlayerTurd>(QD_OBJECT_INVALID);
        if (l_pTurd->LoadTurd(&a_gff, &a_root) == 0) {
            CheckRecord(*l_pTurd);
            return;
        }
        CheckRecord(*l_pTurd);
        CResGFF l_saved;
        CResGFFStructRef l_savedRoot;
        Check(l_saved.CreateGFFFile(&l_savedRoot, "IFO ", "V3.2") == 1);
        Check(l_pTurd->SaveTurd(&l_saved, &l_savedRoot) == 1);
        auto l_pAgain = std::make_unique<CQDSPlayerTurd>(QD_OBJECT_INVALID);
        Check(l_pAgain->LoadTurd(&l_saved, &l_savedRoot) == 1);
        Check(l_pAgain->m_aMapAreas == l_pTurd->m_aMapAreas);
        Check(l_pAgain->m_aMapBlocks == l_pTurd->m_aMapBlocks);
        Check((l_pAgain->GetReputationList() == nullptr) == (l_pTurd->GetReputationList() == nullptr));
        if (l_pTurd->GetReputationList() != nullptr) {
            Check(l_pAgain->GetReputationList()->num == l_pTurd->GetReputationList()->num);
        }
        Check(l_pAgain->GetPersonalReputationList() != nullptr);
        const int32_t l_nPersonal =
            l_pTurd->GetPersonalReputationList() != nullptr ? l_pTurd->GetPersonalReputationList()->num : 0;
        Check(l_pAgain->GetPersonalReputationList()->num == l_nPersonal);
    }

    void Run(const uint8_t* a_pData, size_t a_nSize)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        if (!qdv::fuzz::LoadInputGff(l_gff, l_root, a_pData, a_nSize)) {
            return;
        }
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        // The one area a record can name; the array owns it.
        new CQDSArea(CResRef("fuzzarea"), 0, QD_OBJECT_INVALID);

        Factions(l_gff, l_root);
        Record(l_gff, l_root);

        CQDGameObjectArray* l_pArray = m_app.GetInternal()->m_pGameObjects;
        m_app.GetInternal()->m_pGameObjects = nullptr;
        delete l_pArray;
    }

    CTavBase m_base;
    CQDAppManager m_manager;
    CServerTavApp m_app;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Harness s_harness;
    s_harness.Run(a_pData, a_nSize);
    return 0;
}
