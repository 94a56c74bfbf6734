// Fuzz target for encounter and sound object structs (encounter blueprints, the area's "Encounter
// List" and "SoundList", saved games): arbitrary bytes are loaded as a GFF and its root is read as
// an encounter and as a sound object through the area's instance entries, placed in a small area,
// made to spawn from what loaded and saved.
//
// For every input that loads as a GFF:
//   1. an encounter reads the root and enters the area; MaxCreatures is at least 0, RecCreatures
//      at most MaxCreatures, NumberSpawned not negative, and the area list within its capacity. A
//      hostile player character steps in and the encounter tries to spawn from its list as read,
//      then again with every candidate's blueprint the harness's "orc" (its ratings, flags and
//      limits unchanged), so that choosing, splitting, filling and placing run on the input's
//      numbers; no spawn makes more creatures than MaxCreatures. The spawned creatures are counted
//      down (some giving their points back), the encounter beats through its reset, is saved, and
//      a second encounter reads the save back with the same area list;
//   2. a sound object reads the root and enters the area; it packs for a client, changes volume
//      (kept within 0..127) and position, is saved and read back with the same number of sounds.
// The rules are the data set; the module has the default factions (players hostile to the
// encounters' faction 1). Each input runs in a fresh object array and area. Any broken promise
// aborts, so the fuzzer reports it like a crash.
//
// Seeds: fuzz/corpus/encounter (an encounter of four candidates with spawn points, a sound of
// three) and the GFF seeds of fuzz/corpus/gff; give a fresh folder first:
//   mkdir -p /tmp/corpus-encounter
//   build-fuzz/fuzz/encounter_fuzz -max_total_time=300 /tmp/corpus-encounter fuzz/corpus/encounter fuzz/corpus/gff
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "servercreature/qdscreature.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdscriptevent.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdssound.h"
#include "tavbase/resgff.h"
#include "testsupport/fuzzserverworld.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tilegridarea.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

constexpr int32_t kGrid = 3;

void WriteOrc(qdv::test::TempInstall& r_install)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    l_gff.CreateGFFFile(&l_root, CTavString("UTC "), CTavString("V3.2"));
    l_gff.WriteFieldBYTE(&l_root, 0, "IsPC");
    l_gff.WriteFieldWORD(&l_root, 1, "FactionID");
    l_gff.WriteFieldBYTE(&l_root, 3, "Race");
    l_gff.WriteFieldWORD(&l_root, 1, "Appearance_Type");
    l_gff.WriteFieldSHORT(&l_root, 12, "CurrentHitPoints");
    l_gff.WriteFieldFLOAT(&l_root, 2.0f, "ChallengeRating");
    l_gff.WriteGFFToPath(CTavString(r_install.Path("override/orc.utc").c_str()));
}

struct Harness : qdv::test::FuzzServerWorld {
    Harness() : FuzzServerWorld(&WriteOrc)
    {
        m_pRecords = std::make_unique<qdv::test::GeneratedTileRecords>();
        m_pFactions = std::make_unique<CQDSFactionManager>();
        m_pFactions->CreateDefaultFactions();
        m_app.GetInternal()->m_pFactionManager = m_pFactions.get();
    }
    ~Harness() { m_app.GetInternal()->m_pFactionManager = nullptr; }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    static bool NewFile(CResGFF& r_gff, CResGFFStructRef& r_root)
    {
        return r_gff.CreateGFFFile(&r_root, CTavString("GIT "), CTavString("V3.2")) == 1;
    }

    static void CheckLimits(const CQDSEncounter& a_encounter)
    {
        Check(a_encounter.m_nMaxCreatures >= 0);
        Check(a_encounter.m_nRecCreatures <= a_encounter.m_nMaxCreatures);
        Check(a_encounter.m_nNumberSpawned >= 0);
        Check(static_cast<int64_t>(a_encounter.m_aAreaList.size()) <= a_encounter.m_nAreaListMaxSize);
    }

    CQDSCreature* NewHero(CQDSArea& r_area, float a_fX, float a_fY)
    {
        auto* l_pHero = new CQDSCreature(QD_OBJECT_INVALID, 1);
        l_pHero->m_pStats->m_bIsPC = 1;
        l_pHero->m_pStats->m_nFactionId = 0;
        l_pHero->m_pStats->m_aClasses[0].m_nLevel = 8;
        l_pHero->m_pReputation = std::make_unique<CTavArrayList<int32_t>>();
        l_pHero->m_pReputation->Add(0);
        l_pHero->m_nCurrentHitPoints = 10;
        l_pHero->SetArea(&r_area);
        l_pHero->CQDSObject::SetPosition(a_fX, a_fY, 0.0f, 1);
        r_area.AddObject(l_pHero);
        return l_pHero;
    }

    void Spawn(CQDSEncounter& r_encounter, uint32_t a_oidHero)
    {
        const int32_t l_nBefore = r_encounter.m_nNumberSpawned;
        r_encounter.m_bActive = 1;
        r_encounter.m_bStarted = 0;
        auto* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = 12;
        l_pEvent->SetObject(0, a_oidHero);
        r_encounter.EventHandler(QD_AI_EVENT_SCRIPT_EVENT, a_oidHero, l_pEvent, 0, 0);
        CheckLimits(r_encounter);
        Check(r_encounter.m_nNumberSpawned - l_nBefore <= r_encounter.m_nMaxCreatures);
    }

    void RunEncounter(CResGFF& a_gff, CResGFFStructRef& a_root, CQDSArea& r_area)
    {
        CQDSEncounter* l_pEncounter = CQDSEncounter::LoadAreaInstance(&a_gff, &a_root, QD_OBJECT_INVALID);
        if (l_pEncounter == nullptr) {
            return;
        }
        CheckLimits(*l_pEncounter);
        l_pEncounter->AddToArea(&r_area, l_pEncounter->m_vPosition[0], l_pEncounter->m_vPosition[1], l_pEncounter->m_vPosition[2], 1);
        // The hero stands on the outline's first corner when it lies on the floor, else mid-area.
        float l_fX = 15.0f;
        float l_fY = 15.0f;
        if (!l_pEncounter->m_cPolygon.m_aCorners.empty()) {
            const CQDSPolygon::Point& r_corner = l_pEncounter->m_cPolygon.m_aCorners.front();
            if (r_corner[0] >= 0.0f && r_corner[0] <= 30.0f && r_corner[1] >= 0.0f && r_corner[1] <= 30.0f) {
                l_fX = r_corner[0];
                l_fY = r_corner[1];
            }
        }
        CQDSCreature* l_pHero = NewHero(r_area, l_fX, l_fY);
        Spawn(*l_pEncounter, l_pHero->m_idSelf);
        for (CQDSEncounterCreature& r_entry : l_pEncounter->m_aCreatures) {
            r_entry.m_cResRef = CResRef("orc");
        }
        Spawn(*l_pEncounter, l_pHero->m_idSelf);
        for (int32_t i = 0; l_pEncounter->m_nNumberSpawned > 0 && i < 64; ++i) {
            l_pEncounter->RemoveSpawnedCreature(2.0f, i % 3 == 1);
            CheckLimits(*l_pEncounter);
        }
        CQDWorldTimer* l_pTimer = m_app.GetInternal()->m_pWorldTimer;
        for (uint32_t l_nTime : {1000u, 7000u, 70000u, 200000u}) {
            l_pTimer->SetWorldTimeByDay(2, l_nTime, 0);
            l_pEncounter->AIUpdate();
            CheckLimits(*l_pEncounter);
        }
        const int l_nInside = l_pEncounter->IsPointInside(l_fX, l_fY, 0.0f);
        Check(l_nInside == 0 || l_nInside == 1);

        CResGFF l_saved;
        CResGFFStructRef l_savedRoot;
        Check(NewFile(l_saved, l_savedRoot));
        Check(l_pEncounter->SaveEncounter(&l_saved, &l_savedRoot) == 1);
        const size_t l_nListed = l_pEncounter->m_aAreaList.size();
        delete l_pEncounter;
        auto* l_pCopy = new CQDSEncounter;
        if (l_pCopy->LoadEncounter(&l_saved, &l_savedRoot) == 1) {
            Check(l_pCopy->m_aAreaList.size() == l_nListed);
            CheckLimits(*l_pCopy);
        }
        delete l_pCopy;
        m_pMaster->ClearEventQueue();
    }

    void RunSound(CResGFF& a_gff, CResGFFStructRef& a_root, CQDSArea& r_area)
    {
        CQDSSound* l_pSound = CQDSSound::LoadAreaInstance(&a_gff, &a_root, QD_OBJECT_INVALID);
        if (l_pSound == nullptr) {
            return;
        }
        l_pSound->AddToArea(&r_area, 1);
        Check(l_pSound->m_lstSounds.num <= CQDSSound::kMaxSounds);
        CQDSMessage l_message;
        l_message.CreateWriteMessage(64, -1);
        l_pSound->PackIntoMessage(&l_message);
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        Check(l_message.GetWriteMessage(&l_pBytes, &l_nSize) == 1);
        l_pSound->SetVolume(l_pSound->m_nVolume * 3 - 200);
        Check(l_pSound->m_nVolume >= 0 && l_pSound->m_nVolume <= CQDSSound::kMaxVolume);
        const float l_vPoint[3] = {l_pSound->m_vPosition[1], 5.0f, 0.0f};
        l_pSound->SetPosition(l_vPoint);
        CResGFF l_saved;
        CResGFFStructRef l_savedRoot;
        Check(NewFile(l_saved, l_savedRoot));
        Check(l_pSound->SaveSound(&l_saved, &l_savedRoot) == 1);
        const int32_t l_nSounds = l_pSound->m_lstSounds.num;
        delete l_pSound;
        CQDSSound l_copy;
        Check(l_copy.LoadSound(&l_saved, &l_savedRoot) == 1);
        Check(l_copy.m_lstSounds.num == l_nSounds);
    }

    void Run(const uint8_t* a_pData, size_t a_nSize)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        if (!qdv::fuzz::LoadInputGff(l_gff, l_root, a_pData, a_nSize)) {
            return;
        }
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        m_app.GetInternal()->m_pWorldTimer->SetWorldTimeByDay(2, 1000, 0);
        {
            CQDSArea l_area(CResRef("fzarea"), 0, QD_OBJECT_INVALID);
            qdv::test::PlaceGeneratedTiles(l_area, *m_pRecords, kGrid, kGrid);
            RunEncounter(l_gff, l_root, l_area);
            RunSound(l_gff, l_root, l_area);
            m_pMaster->ClearEventQueue();
        }
        DropObjects();
    }

    std::unique_ptr<qdv::test::GeneratedTileRecords> m_pRecords;
    std::unique_ptr<CQDSFactionManager> m_pFactions;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Harness s_harness;
    s_harness.Run(a_pData, a_nSize);
    return 0;
}
