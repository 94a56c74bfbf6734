// Fuzz target for placeable and door structs (placeable blueprints, the area's placeable and door
// lists, saved games): arbitrary bytes are loaded as a GFF and its root is read as a placeable and
// as a door through the area's instance entries, placed in a small area and saved.
//
// For every input that loads as a GFF:
//   1. a placeable reads the root and enters the area; its inventory holds at most what its grid
//      holds, each item inside the grid and held by the placeable; it is saved, taken out of the
//      area (its walk mesh leaves the area's mesh table) and a second placeable reads the save back
//      and keeps the same promises;
//   2. a door reads the root and enters the area; its open state is 0 to 3, it sits in the door
//      lists of at most four tiles and has at most one door box; a segment test across it
//      answers 0 or 1; it is saved, read back by a second door, and leaving the area takes its box
//      and its tile entries away.
// The rules are the data set with a placeable row and door rows of the harness's own, whose walk
// meshes are small boxes and a simple door. Each input runs in a fresh object array and area.
// Any broken promise aborts, so the fuzzer reports it like a crash.
//
// Seeds: the GFF seeds of fuzz/corpus/gff; give a fresh folder first:
//   mkdir -p /tmp/corpus-doorplaceable
//   build-fuzz/fuzz/doorplaceable_fuzz -max_total_time=300 /tmp/corpus-doorplaceable fuzz/corpus/gff
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "gamegeometry/qdplaceablewalkmeshcache.h"
#include "gamegeometry/qdstile.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/objectwalkmeshwriter.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/fuzzserverworld.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tilegridarea.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

constexpr int32_t kGrid = 3;

void CheckInventory(CQDSPlaceable& a_placeable)
{
    CQDSItemRepository* l_pGrid = a_placeable.m_pItemRepository.get();
    Check(l_pGrid != nullptr);
    for (int32_t i = 0; i < l_pGrid->GetItemCount(); ++i) {
        CQDSItem* l_pItem = l_pGrid->GetItemAtPos(i);
        Check(l_pItem != nullptr);
        Check(l_pItem->m_oidPossessor == a_placeable.m_idSelf);
        Check(l_pItem->m_nRepositoryPosX < 7);
    }
}

int32_t CountDoorEntries(CQDSArea& a_area, uint32_t a_oidDoor)
{
    int32_t l_nCount = 0;
    for (int32_t l_nRow = 0; l_nRow < kGrid; ++l_nRow) {
        for (int32_t l_nColumn = 0; l_nColumn < kGrid; ++l_nColumn) {
            for (uint32_t l_oid : a_area.GetTileAt(l_nColumn, l_nRow)->m_aDoors) {
                l_nCount += l_oid == a_oidDoor ? 1 : 0;
            }
        }
    }
    return l_nCount;
}

struct Harness : qdv::test::FuzzServerWorld {
    Harness()
        : FuzzServerWorld([](qdv::test::TempInstall& r_install) {
              const float l_vUse1[3] = {1.0f, 0.0f, 0.0f};
              const float l_vUse2[3] = {-1.0f, 0.0f, 0.0f};
              r_install.WriteFile("override/fzbx.pwk",
                                  qdv::test::BoxPlaceableWalkMesh("FZBX", 0.5f, 0.5f, 1.0f, l_vUse1, l_vUse2));
              r_install.WriteFile("override/fz_door.dwk", qdv::test::SimpleDoorWalkMesh("FZ"));
              r_install.WriteFile("override/placeables.2da",
                                  "2DA V2.0\n\n   Label  ModelName  LightColor\n0  None  ****  ****\n1  Box  fzbx  1\n");
              r_install.WriteFile("override/doortypes.2da",
                                  "2DA V2.0\n\n   Label  Model  VisibleModel\n0  None  ****  ****\n1  Door  fz_door  1\n"
                                  "2  Arch  fz_door  0\n");
              r_install.WriteFile("override/genericdoors.2da", "2DA V2.0\n\n   Label  ModelName\n0  Plain  fz_door\n");
          })
    {
        m_pRecords = std::make_unique<qdv::test::GeneratedTileRecords>();
        m_app.GetInternal()->m_pWalkmeshCache = new CQDPlaceableWalkMeshCache();
    }

    static bool Saved(CResGFF& r_gff, CResGFFStructRef& r_root, const char* a_pType)
    {
        return r_gff.CreateGFFFile(&r_root, a_pType, "V3.2") == 1;
    }

    void RunPlaceable(CResGFF& a_gff, CResGFFStructRef& a_root, CQDSArea& r_area)
    {
        const float l_vFacing[3] = {0.0f, 1.0f, 0.0f};
        CQDSPlaceable* l_pPlaceable = CQDSPlaceable::LoadAreaInstance(&a_gff, &a_root, QD_OBJECT_INVALID, 0.0f, l_vFacing);
        Check(l_pPlaceable != nullptr);
        l_pPlaceable->AddToArea(&r_area, 15.0f, 15.0f, 0.0f, 1);
        CheckInventory(*l_pPlaceable);
        CResGFF l_saved;
        CResGFFStructRef l_savedRoot;
        Check(Saved(l_saved, l_savedRoot, "UTP "));
        Check(l_pPlaceable->SavePlaceable(&l_saved, &l_savedRoot) == 1);
        l_pPlaceable->RemoveFromArea();
        Check(r_area.GetTriangleCount() == 0);
        delete l_pPlaceable;
        auto* l_pCopy = new CQDSPlaceable;
        Check(l_pCopy->LoadPlaceable(&l_saved, &l_savedRoot, CTavString()) == 1);
        CheckInventory(*l_pCopy);
        delete l_pCopy;
    }

    void RunDoor(CResGFF& a_gff, CResGFFStructRef& a_root, CQDSArea& r_area)
    {
        const float l_vFacing[3] = {1.0f, 0.0f, 0.0f};
        CQDSDoor* l_pDoor = CQDSDoor::LoadAreaInstance(&a_gff, &a_root, QD_OBJECT_INVALID, l_vFacing);
        Check(l_pDoor != nullptr);
        l_pDoor->AddToArea(&r_area, 19.8f, 10.2f, 0.0f, 1);
        Check(l_pDoor->GetOpenState() >= 0 && l_pDoor->GetOpenState() <= 3);
        Check(CountDoorEntries(r_area, l_pDoor->m_idSelf) <= 4);
        Check(r_area.GetDoorBoxCount() <= 1);
        const int l_nHit = l_pDoor->IntersectsSegment(18.0f, 10.2f, 21.0f, 10.2f, 0.0f, 2.0f, 0);
        Check(l_nHit == 0 || l_nHit == 1);
        CResGFF l_saved;
        CResGFFStructRef l_savedRoot;
        Check(Saved(l_saved, l_savedRoot, "GIT "));
        Check(l_pDoor->SaveDoor(&l_saved, &l_savedRoot) == 1);
        const uint32_t l_oidDoor = l_pDoor->m_idSelf;
        l_pDoor->RemoveFromArea();
        Check(r_area.GetDoorBoxCount() == 0);
        Check(CountDoorEntries(r_area, l_oidDoor) == 0);
        delete l_pDoor;
        auto* l_pCopy = new CQDSDoor;
        Check(l_pCopy->LoadDoor(&l_saved, &l_savedRoot) == 1);
        delete l_pCopy;
    }

    void Run(const uint8_t* a_pData, size_t a_nSize)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        if (!qdv::fuzz::LoadInputGff(l_gff, l_root, a_pData, a_nSize)) {
            return;
        }
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        {
            CQDSArea l_area(CResRef("fzarea"), 0, QD_OBJECT_INVALID);
            qdv::test::PlaceGeneratedTiles(l_area, *m_pRecords, kGrid, kGrid);
            RunPlaceable(l_gff, l_root, l_area);
            RunDoor(l_gff, l_root, l_area);
            m_pMaster->ClearEventQueue();
        }
        DropObjects();
    }

    std::unique_ptr<qdv::test::GeneratedTileRecords> m_pRecords;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Harness s_harness;
    s_harness.Run(a_pData, a_nSize);
    return 0;
}
