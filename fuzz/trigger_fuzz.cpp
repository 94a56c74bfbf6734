// Fuzz target for trigger, area-of-effect and waypoint structs (the area's "TriggerList",
// "AreaEffectList" and "WaypointList", saved games): arbitrary bytes are loaded as a GFF and its
// root is read as each of the three through the area's instance entries, placed in a small area,
// and a creature is walked through them.
//
// For every input that loads as a GFF:
//   1. a trigger reads the root and enters the area; it sits in the area's region list once and in
//      the trigger lists of at most every tile; a creature walked across the area in steps gets
//      answers of 0 or 1 from the point and segment tests, and its enter and exit events are
//      delivered to the trigger; a nearest interior point, when found, lies inside the box; it is
//      saved, read back by a second trigger, and leaving the area takes away its tile entries;
//   2. an area of effect reads the root, follows the creature when it names it, enters the area
//      and is updated while the creature walks; the creature's list of zones it stands in holds
//      this one at most once; the area's object list stays sorted by x; it is saved and read back
//      and the creature no longer lists it as following it once it is gone;
//   3. a waypoint reads the root, enters the area and is saved and read back.
// The rules are the data set with a "VFX_Persistent" of the harness's own (a circle and a
// rectangle). Each input runs in a fresh object array and area. Any broken promise aborts, so the
// fuzzer reports it like a crash.
//
// Seeds: fuzz/corpus/trigger (a saved trap with its outline, a saved aura, a waypoint with a map
// note) and the GFF seeds of fuzz/corpus/gff; give a fresh folder first:
//   mkdir -p /tmp/corpus-trigger
//   build-fuzz/fuzz/trigger_fuzz -max_total_time=300 /tmp/corpus-trigger fuzz/corpus/trigger fuzz/corpus/gff
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "gamegeometry/qdstile.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"
#include "tavbase/resgff.h"
#include "testsupport/fuzzserverworld.h"
#include "testsupport/tilegridarea.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

constexpr int32_t kGrid = 3;

int32_t CountTriggerEntries(CQDSArea& a_area, uint32_t a_oidTrigger)
{
    int32_t l_nCount = 0;
    for (int32_t l_nRow = 0; l_nRow < kGrid; ++l_nRow) {
        for (int32_t l_nColumn = 0; l_nColumn < kGrid; ++l_nColumn) {
            for (uint32_t l_oid : a_area.GetTileAt(l_nColumn, l_nRow)->m_aTriggers) {
                l_nCount += l_oid == a_oidTrigger ? 1 : 0;
            }
        }
    }
    return l_nCount;
}

bool ListSorted(CQDSArea& a_area, CServerTavApp& a_app)
{
    float l_fLast = -1e30f;
    for (int32_t i = 0; i < a_area.m_aGameObjects.num; ++i) {
        CQDGameObject* l_pGame = a_app.GetGameObject(a_area.m_aGameObjects[i]);
        CQDSObject* l_pObject = l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
        if (l_pObject == nullptr) {
            continue;
        }
        if (l_pObject->m_vPosition[0] < l_fLast) {
            return false;
        }
        l_fLast = l_pObject->m_vPosition[0];
    }
    return true;
}

struct Harness : qdv::test::FuzzServerWorld {
    Harness()
        : FuzzServerWorld([](qdv::test::TempInstall& r_install) {
              r_install.WriteFile("override/vfx_persistent.2da",
                                  "2DA V2.0\n\n   LABEL  SHAPE  RADIUS  WIDTH  LENGTH  ONENTER  ONEXIT  HEARTBEAT\n"
                                  "0  FZ_CIRCLE  C  3  ****  ****  in  out  beat\n"
                                  "1  FZ_WALL  R  ****  2  6  in  out  ****\n");
          })
    {
        m_pRecords = std::make_unique<qdv::test::GeneratedTileRecords>();
    }

    // Delivers every queued event to its object, as the AI master would.
    void Deliver()
    {
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        for (int l_nGuard = 0; l_nGuard < 256 && r_queue.GetHeadPos() != nullptr; ++l_nGuard) {
            std::unique_ptr<CServerAIEvent> l_pEvent(r_queue.RemoveHead());
            CQDGameObject* l_pTarget = m_app.GetGameObject(l_pEvent->m_oidObject);
            CQDSObject* l_pObject = l_pTarget != nullptr ? l_pTarget->AsServerObject() : nullptr;
            // Destruction stays with the harness, which checks what leaving the area undoes.
            if (l_pObject != nullptr && l_pEvent->m_nEventId != QD_AI_EVENT_DESTROY) {
                l_pObject->EventHandler(static_cast<uint32_t>(l_pEvent->m_nEventId), l_pEvent->m_oidCaller,
                                        l_pEvent->m_pEventData, 0, 0);
            } else {
                CServerAIMaster::ReleaseEventData(l_pEvent->m_nEventId, l_pEvent->m_pEventData);
            }
        }
        m_pMaster->ClearEventQueue();
    }

    // The creature's walk across the area, in steps, with the enter and exit events of movement.
    void Walk(CQDSArea& r_area, CQDSCreature& r_walker, CQDSAreaOfEffectObject* a_pZone)
    {
        float l_vFrom[3] = {1.0f, 1.0f, 0.0f};
        for (int l_nStep = 1; l_nStep <= 12; ++l_nStep) {
            const float l_vTo[3] = {1.0f + 2.3f * static_cast<float>(l_nStep),
                                    1.0f + 2.1f * static_cast<float>(l_nStep), 0.0f};
            r_walker.SetPosition(l_vTo[0], l_vTo[1], l_vTo[2], 0);
            CTavArrayList<uint32_t> l_passed;
            r_area.CollectObjectsOnSegment(l_vFrom, l_vTo, &l_passed);
            r_walker.UpdateContainingObjects(l_vFrom, l_vTo, 1, &l_passed, 0);
            if (a_pZone != nullptr) {
                a_pZone->AIUpdate();
            }
            Check(ListSorted(r_area, m_app));
            Deliver();
            l_vFrom[0] = l_vTo[0];
            l_vFrom[1] = l_vTo[1];
        }
    }

    static bool Fresh(CResGFF& r_gff, CResGFFStructRef& r_root)
    {
        return r_gff.CreateGFFFile(&r_root, "GIT ", "V3.2") == 1;
    }

    void RunTrigger(CResGFF& a_gff, CResGFFStructRef& a_root, CQDSArea& r_area, CQDSCreature& r_walker)
    {
        CQDSTrigger* l_pTrigger = CQDSTrigger::LoadAreaInstance(&a_gff, &a_root, QD_OBJECT_INVALID);
        Check(l_pTrigger != nullptr);
        l_pTrigger->AddToArea(&r_area, 12.0f, 12.0f, 0.0f, 1);
        const uint32_t l_oidTrigger = l_pTrigger->m_idSelf;
        int32_t l_nListed = 0;
        for (int32_t i = 0; i < r_area.m_aFootprintObjects.num; ++i) {
            l_nListed += r_area.m_aFootprintObjects[i] == l_oidTrigger ? 1 : 0;
        }
        Check(l_nListed == 1);
        Check(CountTriggerEntries(r_area, l_oidTrigger) <= kGrid * kGrid);
        const int l_nInside = l_pTrigger->IsPointInside(12.0f, 12.0f, 0.0f);
        const int l_nCut = l_pTrigger->IntersectsSegment(0.0f, 0.0f, 0.0f, 30.0f, 25.0f, 0.0f);
        Check((l_nInside == 0 || l_nInside == 1) && (l_nCut == 0 || l_nCut == 1));
        float l_vNear[3];
        const float l_vFar[3] = {40.0f, -5.0f, 3.0f};
        if (l_pTrigger->FindNearestPointInside(l_vFar, l_vNear) != 0) {
            float l_fMinX = 0, l_fMinY = 0, l_fMaxX = 0, l_fMaxY = 0;
            l_pTrigger->GetBoundingBox(l_fMinX, l_fMinY, l_fMaxX, l_fMaxY);
            Check(l_vNear[0] >= l_fMinX && l_vNear[0] <= l_fMaxX && l_vNear[1] >= l_fMinY && l_vNear[1] <= l_fMaxY);
        }
        l_pTrigger->FindNearestPointOnEdge(l_vFar, l_vNear);
        Walk(r_area, r_walker, nullptr);
        // The walk may have destroyed a one-shot trap through its queue, which the harness keeps.
        CResGFF l_saved;
        CResGFFStructRef l_savedRoot;
        Check(Fresh(l_saved, l_savedRoot));
        Check(l_pTrigger->SaveTrigger(&l_saved, &l_savedRoot) == 1);
        l_pTrigger->RemoveFromArea();
        Check(CountTriggerEntries(r_area, l_oidTrigger) == 0);
        delete l_pTrigger;
        r_walker.m_aContainingObjects.SetSize(0);
        auto* l_pCopy = new CQDSTrigger;
        Check(l_pCopy->LoadTrigger(&l_saved, &l_savedRoot) == 1);
        delete l_pCopy;
    }

    void RunZone(CResGFF& a_gff, CResGFFStructRef& a_root, CQDSArea& r_area, CQDSCreature& r_walker)
    {
        const float l_vFacing[3] = {0.6f, 0.8f, 0.0f};
        CQDSAreaOfEffectObject* l_pZone = CQDSAreaOfEffectObject::LoadAreaInstance(&a_gff, &a_root, QD_OBJECT_INVALID, l_vFacing);
        Check(l_pZone != nullptr);
        // A zone that names the walker follows it, as the area loader arranges.
        if (l_pZone->m_oidLinkedTo == r_walker.m_idSelf) {
            l_pZone->SetLinkedObject(r_walker.m_idSelf);
        }
        l_pZone->AddToArea(&r_area, 10.0f, 10.0f, 0.0f, 1);
        r_walker.SetPosition(1.0f, 1.0f, 0.0f, 0);
        Walk(r_area, r_walker, l_pZone);
        const uint32_t l_oidZone = l_pZone->m_idSelf;
        int32_t l_nHeld = 0;
        for (int32_t i = 0; i < r_walker.m_aContainingObjects.num; ++i) {
            l_nHeld += r_walker.m_aContainingObjects[i] == l_oidZone ? 1 : 0;
        }
        Check(l_nHeld <= 1);
        CResGFF l_saved;
        CResGFFStructRef l_savedRoot;
        Check(Fresh(l_saved, l_savedRoot));
        Check(l_pZone->SaveAreaEffect(&l_saved, &l_savedRoot) == 1);
        delete l_pZone;
        Check(r_walker.m_aAttachedAreaEffects.Contains(l_oidZone) == 0);
        Deliver();
        auto* l_pCopy = new CQDSAreaOfEffectObject;
        Check(l_pCopy->LoadAreaEffect(&l_saved, &l_savedRoot) == 1);
        delete l_pCopy;
        r_walker.m_aContainingObjects.SetSize(0);
    }

    void RunWaypoint(CResGFF& a_gff, CResGFFStructRef& a_root, CQDSArea& r_area)
    {
        CQDSWaypoint* l_pWaypoint = CQDSWaypoint::LoadAreaInstance(&a_gff, &a_root, QD_OBJECT_INVALID);
        Check(l_pWaypoint != nullptr);
        l_pWaypoint->AddToArea(&r_area, 5.0f, 5.0f, 0.0f, 1);
        CResGFF l_saved;
        CResGFFStructRef l_savedRoot;
        Check(Fresh(l_saved, l_savedRoot));
        Check(l_pWaypoint->SaveWaypoint(&l_saved, &l_savedRoot) == 1);
        delete l_pWaypoint;
        auto* l_pCopy = new CQDSWaypoint;
        Check(l_pCopy->LoadWaypoint(&l_saved, &l_savedRoot, CTavString()) == 1);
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
            auto* l_pWalker = new CQDSCreature(QD_OBJECT_INVALID, 1);
            l_pWalker->SetArea(&l_area);
            l_pWalker->SetPosition(1.0f, 1.0f, 0.0f, 1);
            l_area.AddObject(l_pWalker);
            RunTrigger(l_gff, l_root, l_area, *l_pWalker);
            RunZone(l_gff, l_root, l_area, *l_pWalker);
            RunWaypoint(l_gff, l_root, l_area);
            l_area.RemoveObject(l_pWalker->m_idSelf);
            l_pWalker->SetArea(nullptr);
            m_pMaster->ClearEventQueue();
            delete l_pWalker;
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
