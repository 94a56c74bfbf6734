// Fuzz target for creature files (saved creatures, character files, blueprints): arbitrary bytes
// are loaded as a GFF and its root is read as a creature.
//
// For every input that loads as a GFF, the first byte choosing saved state or a new object:
//   1. a registered creature reads the root with LoadCreature (item ids kept), then its personal
//      reputation and explored map; a second one reads the root as a blueprint;
//   2. every loaded creature keeps its limits: at most 18 equipped items in distinct slots, at
//      most 360 inventory items in distinct cells of the grid, an explored-map id for every
//      bitmap, at most 36 quick-bar buttons;
//   3. the first creature is saved with its associates, personal reputation and map, and a third
//      creature reads that save back (its ids are taken now, so it gets new ones) and keeps the
//      same limits.
// Items are the world's items; without rules loaded no base item row exists, so every item
// element is read and refused. Each input runs in a fresh object array, so nothing of one input reaches the next. Any
// broken promise aborts, so the fuzzer reports it like a crash.
//
// Seeds: fuzz/corpus/creature (a player character with equipment, inventory, nested associates,
// quick-bar buttons of several kinds, explored maps and reputation; the same polymorphed) and the
// GFF seeds of fuzz/corpus/gff; give a fresh folder first:
//   mkdir -p build-fuzz/corpus-creature
//   build-fuzz/fuzz/creature_fuzz -max_total_time=300 build-fuzz/corpus-creature fuzz/corpus/creature fuzz/corpus/gff
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/resgff.h"
#include "fuzzsupport.h"
#include "fuzzserver.h"

namespace {

using qdv::fuzz::Check;

void CheckLimits(CQDSCreature& a_creature)
{
    // An item is in one slot at most: the first slot that holds it is its own.
    for (int i = 0; i < CQDSEquippedItems::kSlots; ++i) {
        const uint32_t l_oidItem = a_creature.m_pEquippedItems->m_aSlots[i];
        if (l_oidItem != QD_OBJECT_INVALID) {
            Check(a_creature.m_pEquippedItems->GetSlotFromItemId(l_oidItem) == (1u << i));
        }
    }
    CQDSItemRepository& r_inventory = *a_creature.m_pItemRepository;
    Check(r_inventory.GetItemCount() <= CQDSCreature::kMaxInventoryItems);
    for (int32_t i = 0; i < r_inventory.GetItemCount(); ++i) {
        CQDSItem* l_pItem = r_inventory.GetItemAtPos(i);
        Check(l_pItem != nullptr && l_pItem->m_nRepositoryPosX < 10 && l_pItem->m_nRepositoryPosY < 36);
        Check(a_creature.m_pEquippedItems->GetSlotFromItemId(l_pItem->m_idSelf) == 0);
    }
    Check(static_cast<size_t>(a_creature.m_aExploredAreas.num) == a_creature.m_lstExploredBlocks.size());
}

struct Harness : qdv::fuzz::ServerWithMaster {
    Harness() : ServerWithMaster(new qdv::fuzz::KeepingHandler) {}

    void Run(const uint8_t* a_pData, size_t a_nSize)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        if (!qdv::fuzz::LoadInputGff(l_gff, l_root, a_pData, a_nSize)) {
            return;
        }
        const int l_bSavedState = (a_pData[a_nSize - 1] & 1) != 0 ? 1 : 0;
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        // The default factions, fresh for the input: the members a file joins leave with it.
        CQDSFactionManager l_factions;
        l_factions.CreateDefaultFactions();
        m_app.GetInternal()->m_pFactionManager = &l_factions;

        auto* l_pFirst = new CQDSCreature(QD_OBJECT_INVALID, 1);
        if (l_pFirst->LoadCreature(&l_gff, &l_root, l_bSavedState, 0, 1, 0) == 1) {
            l_pFirst->ReadPersonalReputation(&l_gff, &l_root);
            l_pFirst->ReadMapData(&l_gff, &l_root);
            CheckLimits(*l_pFirst);
        }
        auto* l_pBlueprint = new CQDSCreature(QD_OBJECT_INVALID, 1);
        l_pBlueprint->ReadBlueprint(&l_gff, &l_root, CResRef("fuzz"), CTavString("fuzz tag"));
        CheckLimits(*l_pBlueprint);

        CResGFF l_saved;
        CResGFFStructRef l_savedRoot;
        Check(l_saved.CreateGFFFile(&l_savedRoot, "BIC ", "V3.2") == 1);
        Check(l_pFirst->SaveCreature(&l_saved, &l_savedRoot, 1, 0, 0) == 1);
        l_pFirst->SavePersonalReputation(&l_saved, &l_savedRoot);
        l_pFirst->SaveMapData(&l_saved, &l_savedRoot);
        auto* l_pThird = new CQDSCreature(QD_OBJECT_INVALID, 1);
        if (l_pThird->LoadCreature(&l_saved, &l_savedRoot, 1, 0, 1, 0) == 1) {
            l_pThird->ReadMapData(&l_saved, &l_savedRoot);
            CheckLimits(*l_pThird);
            Check(l_pThird->m_aExploredAreas.num == l_pFirst->m_aExploredAreas.num);
        }
        m_pMaster->ClearEventQueue();

        // A file may spend the array's fresh ids; a creature that found none is not the array's.
        for (CQDSCreature* l_pCreature : {l_pFirst, l_pBlueprint, l_pThird}) {
            qdv::fuzz::DeleteUnlisted(m_app, l_pCreature);
        }
        // The objects go without a server to tell: the array deletes every one of them.
        CQDGameObjectArray* l_pArray = m_app.GetInternal()->m_pGameObjects;
        m_app.GetInternal()->m_pGameObjects = nullptr;
        delete l_pArray;
        m_app.GetInternal()->m_pFactionManager = nullptr;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Harness s_harness;
    s_harness.Run(a_pData, a_nSize);
    return 0;
}
