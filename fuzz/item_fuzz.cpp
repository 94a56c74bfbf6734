// Fuzz target for item and store structs (item blueprints, item list entries of creatures,
// containers and areas, store blueprints and the area's store list): arbitrary bytes are loaded as
// a GFF and its root is read as an item and as a store.
//
// For every input that loads as a GFF:
//   1. a new item reads the root as a list entry (containers allowed, so its "ItemList" is read
//      too); a read item keeps its promises: a container holds at most its 35 cells of items, each
//      inside the grid, held by the container and no container itself; the item is saved, and a
//      second item reads that save back and keeps the same promises;
//   2. a new store reads the root; every good sits on its own page, held by the store; the store is
//      saved and read back by a second store.
// The rules are the data set with base items of the harness's own (a one-cell trinket, a layered
// cloak, a three-part sword, armour, a bag, arrows that stack, gold). Each input runs in a fresh
// object array, so nothing of one input reaches the next. Any broken promise aborts, so the fuzzer
// reports it like a crash.
//
// Seeds: fuzz/corpus/item (a bag with contents and properties, a store with goods on two pages)
// and the GFF seeds of fuzz/corpus/gff; give a fresh folder first:
//   mkdir -p build-fuzz/corpus-item
//   build-fuzz/fuzz/item_fuzz -max_total_time=300 build-fuzz/corpus-item fuzz/corpus/item fuzz/corpus/gff
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "gamerules/gametalktable.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsstore.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/fuzzserverworld.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

const char* const kBaseItems =
    "2DA V2.0\n\n"
    "   label  InvSlotWidth  InvSlotHeight  EquipableSlots  ModelType  Container  WeaponType  Category  BaseCost  "
    "Stacking  ItemMultiplier  StorePanel  StorePanelSort  TenthLBS  ILRStackSize\n"
    "0  Trinket  1  1  0x0   0  0  0  0  5   1     1  4  50  10  1\n"
    "1  Cloak    1  1  0x40  1  0  0  0  8   1     1  3  40  20  1\n"
    "2  Sword    1  3  0x30  2  0  3  1  10  1     2  1  10  40  1\n"
    "3  Armour   2  3  0x2   3  0  0  4  0   1     1  2  20  0   1\n"
    "4  Bag      2  2  0x0   0  1  0  0  3   1     1  4  60  5   1\n"
    "5  Arrow    1  1  0x800 0  0  0  0  0   99    1  1  30  1   99\n"
    "6  Gold     1  1  0x0   0  0  0  0  1   9999  1  4  0   0   1\n";

// A held item keeps its place: inside its holder's grid and held by it.
void CheckContents(CQDSItem& a_item)
{
    CQDSItemRepository* l_pGrid = a_item.m_pItemRepository.get();
    if (l_pGrid == nullptr) {
        return;
    }
    Check(l_pGrid->GetItemCount() <= 35);
    for (int32_t i = 0; i < l_pGrid->GetItemCount(); ++i) {
        CQDSItem* l_pInside = l_pGrid->GetItemAtPos(i);
        Check(l_pInside != nullptr && l_pInside->m_pItemRepository == nullptr);
        Check(l_pInside->m_nRepositoryPosX < 7 && l_pInside->m_nRepositoryPosY < 5);
        Check(l_pInside->m_oidPossessor == a_item.m_idSelf);
    }
}

void CheckGoods(CQDSStore& a_store)
{
    for (int32_t l_nPage = 0; l_nPage < CQDSStore::kPages; ++l_nPage) {
        CQDSItemRepository& r_page = *a_store.m_aPages[l_nPage];
        Check(r_page.GetItemCount() <= 2500);
        for (int32_t i = 0; i < r_page.GetItemCount(); ++i) {
            CQDSItem* l_pGood = r_page.GetItemAtPos(i);
            Check(l_pGood != nullptr && CQDSStore::GetItemPage(l_pGood) == l_nPage);
            Check(l_pGood->m_oidPossessor == a_store.m_idSelf);
        }
    }
}

struct Harness : qdv::test::FuzzServerWorld {
    Harness()
        : FuzzServerWorld([](qdv::test::TempInstall& r_install) {
              r_install.WriteFile("override/baseitems.2da", kBaseItems);
          })
    {
    }

    void Run(const uint8_t* a_pData, size_t a_nSize)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        if (!qdv::fuzz::LoadInputGff(l_gff, l_root, a_pData, a_nSize)) {
            return;
        }
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);

        auto* l_pItem = new CQDSItem;
        if (l_pItem->LoadFromListEntry(&l_gff, &l_root, 0) == 1) {
            CheckContents(*l_pItem);
            CResGFF l_saved;
            CResGFFStructRef l_savedRoot;
            Check(l_saved.CreateGFFFile(&l_savedRoot, "UTI ", "V3.2") == 1);
            Check(l_pItem->SaveItem(&l_saved, &l_savedRoot, 0) == 1);
            // The contents leave with the first item, so their ids are free for the copy.
            delete l_pItem;
            l_pItem = new CQDSItem;
            Check(l_pItem->LoadFromListEntry(&l_saved, &l_savedRoot, 0) == 1);
            CheckContents(*l_pItem);
        }
        delete l_pItem;

        auto* l_pStore = new CQDSStore;
        Check(l_pStore->LoadStore(&l_gff, &l_root, CTavString()) == 1);
        CheckGoods(*l_pStore);
        CResGFF l_saved;
        CResGFFStructRef l_savedRoot;
        Check(l_saved.CreateGFFFile(&l_savedRoot, "UTM ", "V3.2") == 1);
        Check(l_pStore->SaveStore(&l_saved, &l_savedRoot) == 1);
        delete l_pStore;
        l_pStore = new CQDSStore;
        Check(l_pStore->LoadStore(&l_saved, &l_savedRoot, CTavString()) == 1);
        CheckGoods(*l_pStore);
        delete l_pStore;
        m_pMaster->ClearEventQueue();

        DropObjects();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Harness s_harness;
    s_harness.Run(a_pData, a_nSize);
    return 0;
}
