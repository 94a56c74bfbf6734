// CQDSEncounter: a region of an area bounded by a polygon on the ground (object type 13) that
// spawns creatures when a creature it regards as hostile walks in. It holds candidate creature
// blueprints with their challenge ratings, optional spawn points, a difficulty, limits on how many
// creatures a spawn makes, and the rules for re-arming once its creatures are dead.
//
// Spawn strength is measured in points: challenge rating r is worth about 1.5^r. The players near
// the creature that woke the encounter are summed in points, the encounter level follows from that
// sum and the Difficulty, and a pool of points is spent on creatures from the list, strongest
// first, aiming at RecCreatures and never above MaxCreatures. Each spawned creature carries the
// encounter's id; when the last one is gone without giving its points back the spawn is exhausted,
// the encounter switches off and, with Reset, re-arms ResetTime seconds of world time later.
// Random draws come from the server's shared generator (qdv::CrtRand).
//
// File form (blueprint "UTE " and the area's "Encounter List"), read over the current values:
//   "Active", "Reset" BYTE; "ResetTime", "Respawns", "SpawnOption", "MaxCreatures",
//   "RecCreatures" INT; "PlayerOnly" BYTE; "Faction" DWORD; "DifficultyIndex", "Difficulty" INT
//   (with the rules table "EncDifficulty" present the index's "VALUE" replaces "Difficulty");
//   "XPosition", "YPosition", "ZPosition" FLOAT; "LocalizedName" CTavLocString; "Tag" CTavString;
//   "OnEntered", "OnExit", "OnHeartbeat", "OnExhausted", "OnUserDefined" ResRef;
//   "Geometry" List of { "X", "Y", "Z" FLOAT relative to the position };
//   "CreatureList" List of { "ResRef" ResRef, "CR" FLOAT, "SingleSpawn" BYTE };
//   "SpawnPointList" List of { "X", "Y", "Z", "Orientation" FLOAT };
//   "NumberSpawned" INT; "HeartbeatDay", "HeartbeatTime", "LastSpawnDay", "LastSpawnTime",
//   "LastEntered", "LastLeft" DWORD; "Started", "Exhausted" BYTE; "CurrentSpawns",
//   "CustomScriptId", "AreaListMaxSize" INT; "SpawnPoolActive", "AreaPoints" FLOAT;
//   "AreaListSize" INT (written only); "AreaList" List of 3 { "AreaObject" DWORD }.
// Content is hostile: MaxCreatures lies within 0..100 and RecCreatures at most MaxCreatures, spawn
// counts are not negative, a rating or spawn point value that is no number counts as 0, the area list
// keeps every saved id (its capacity is at least its length, "AreaListMaxSize" and 16), and the
// outline is checked as every outline is (CQDSPolygon::SetOutline).
//
// The encounter owns its polygon, creature list, spawn points and area list.
#pragma once

#include <cstdint>
#include <vector>

#include "serverobject/qdsobject.h"
#include "serverworld/qdspolygon.h"
#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CQDSArea;
class CResGFF;
struct CResGFFStructRef;

// One candidate of the creature list (and of a spawn's chosen list).
struct CQDSEncounterCreature {
    CResRef m_cResRef;
    float m_fCR = 0.0f;
    float m_fPoints = 0.0f;
    int32_t m_bUsed = 0;
    int32_t m_bPicked = 0;
    int32_t m_bSingleSpawn = 0;
};

struct CQDSEncounterSpawnPoint {
    float m_vPosition[3] = {};
    float m_fOrientation = 0.0f;
};

class CQDSEncounter : public CQDSObject {
public:
    enum Script : int32_t {
        SCRIPT_ON_ENTERED = 0,
        SCRIPT_ON_EXIT = 1,
        SCRIPT_ON_HEARTBEAT = 2,
        SCRIPT_ON_EXHAUSTED = 3,
        SCRIPT_ON_USER_DEFINED = 4,
        kScripts = 5,
    };
    static constexpr int32_t kPointTableSize = 51;
    static constexpr int32_t kAreaListGrowth = 16;
    static constexpr float kDefaultHalfSize = 7.5f;
    static constexpr uint32_t kHeartbeatInterval = 6000;
    // No spawn makes more creatures than this, whatever a file asks for.
    static constexpr int32_t kMaxCreaturesLimit = 100;

    explicit CQDSEncounter(uint32_t a_nId = QD_OBJECT_INVALID);
    ~CQDSEncounter() override;

    CQDSEncounter* AsServerEncounter() override { return this; }
    void AIUpdate() override;
    // Only event 10 (a script event) is handled; everything else is ignored, so an encounter is
    // never destroyed through the queue. The data is released either way.
    void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                      uint32_t a_nTimeOfDay) override;
    CTavLocString& GetFirstName() override { return m_sLocalizedName; }

    // ---- Area and shape ----
    void AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bRunScripts);
    void RemoveFromArea();
    int IsPointInside(float a_fX, float a_fY, float a_fZ) const;
    int IntersectsSegment(float a_fStartX, float a_fStartY, float a_fStartZ, float a_fEndX, float a_fEndY,
                          float a_fEndZ) const;
    // The square of half size 7.5 around the position, at its height, with the rectangle to match.
    void SetDefaultGeometry(const float* a_vPosition);

    // ---- Scripts and switches ----
    void SetScript(int32_t a_nSlot, const CTavString& a_sName);
    void SetActive(int32_t a_bActive);
    // The row's "VALUE" of "EncDifficulty" as the Difficulty (0 without the table), which is the
    // answer; a row outside the table changes nothing and answers the row count.
    int32_t SetDifficultyIndex(int32_t a_nRow);

    // ---- Spawning ----
    static float ChallengeRatingToPoints(float a_fRating, const std::vector<float>* a_pThresholds);
    float ChallengeRatingToPoints(float a_fRating) const;
    // The spawn attempt for the entering creature (the invalid id: none) at the level (-1: from the
    // players near the entering creature); only while Active and not Started.
    void TrySpawn(uint32_t a_oidEntering, float a_fLevel);
    void UpdateAreaList(uint32_t a_oidKey);
    void ComputeAreaPoints();
    void ComputeSpawnBudget(float a_fLevel);
    void SpawnCreatures();
    void ChooseCreatures(std::vector<CQDSEncounterCreature>& r_chosen);
    void SplitChosenCreature(std::vector<CQDSEncounterCreature>& r_chosen, int32_t a_nIndex,
                             CQDSEncounterCreature a_entry);
    void FillToRecommended(std::vector<CQDSEncounterCreature>& r_chosen);
    // A spawned creature of that rating died or left; with a_bReturnPoints it gives its points
    // back to the pool instead of counting towards exhaustion.
    void RemoveSpawnedCreature(float a_fRating, int a_bReturnPoints);

    // ---- File ----
    // 1, or 0 when the geometry list is empty (scripts and sort are then not read).
    int LoadEncounter(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // An encounter of an area's instance list (or a saved game's): registered under the element's
    // id (a fresh one for the invalid id), read and given its object state. Null when the id is
    // taken, the element does not read or its position is no number (it would break the area's
    // x order; logged).
    static CQDSEncounter* LoadAreaInstance(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, uint32_t a_oidObject);
    // From the blueprint; a missing one is logged and leaves the encounter as it was. With a
    // position the encounter stands there (and takes the default square when the blueprint has no
    // geometry).
    int LoadFromTemplate(const CResRef& a_cResRef, const float* a_pPosition);
    int ReadEncounterFields(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bPositionGiven,
                            const float* a_pPosition);
    void ReadEncounterScripts(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // 1, or 0 when a write failed.
    int SaveEncounter(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);

    // ---- Members ----
    int32_t m_nFaction = 1;
    CTavLocString m_sLocalizedName;
    int32_t m_bActive = 1;
    int32_t m_bReset = 0;
    int32_t m_nResetTime = 60;
    int32_t m_nSpawnOption = 0;
    int32_t m_nDifficulty = 0;
    int32_t m_nDifficultyIndex = -1;
    int32_t m_nRecCreatures = 2;
    int32_t m_nMaxCreatures = 8;
    int32_t m_nNumberSpawned = 0;
    uint32_t m_nHeartbeatDay = 0;
    uint32_t m_nHeartbeatTime = 0;
    uint32_t m_nLastSpawnDay = 0;
    uint32_t m_nLastSpawnTime = 0;
    int32_t m_bStarted = 0;
    int32_t m_bExhausted = 0;
    // Hostile creatures standing inside; m_nAreaListMaxSize is its capacity.
    std::vector<uint32_t> m_aAreaList;
    int32_t m_nAreaListMaxSize = kAreaListGrowth;
    int32_t m_bSpawnWanted = 0;
    // The outline in area coordinates; its rectangle is set whenever the outline is read.
    CQDSPolygon m_cPolygon;
    std::vector<CQDSEncounterCreature> m_aCreatures;
    std::vector<CQDSEncounterSpawnPoint> m_aSpawnPoints;
    int32_t m_nEncounterLevel = 0;
    int32_t m_nRespawns = 0;
    int32_t m_nCurrentSpawns = 0;
    float m_fMinCreaturePoints = 0.0f;
    float m_fAreaPoints = 0.0f;
    float m_fSpawnPool = 0.0f;
    float m_fSpawnPoolActive = 0.0f;
    uint32_t m_oidLastEntered = QD_OBJECT_INVALID;
    uint32_t m_oidLastLeft = QD_OBJECT_INVALID;
    CTavString m_sScripts[kScripts];
    // Column "Min" of rows 0-4 of "FractionalCR"; empty without the table.
    std::vector<float> m_aFractionalThresholds;
    int32_t m_nCustomScriptId = 0;
    int32_t m_bPlayerOnly = 0;

private:
    void RunScript(int32_t a_nSlot);
    void HandleScriptEvent(CQDScriptEvent* a_pEvent);
    void ResetCheck(uint32_t a_nDay, uint32_t a_nTime);
    void QueueOwnScriptEvent(uint32_t a_nType);
    void AddToAreaList(uint32_t a_oid);
    int32_t ChosenCapacity() const;
    bool AppendChosen(std::vector<CQDSEncounterCreature>& r_chosen, const CQDSEncounterCreature& a_entry) const;
    bool PlaceCreature(const CQDSEncounterCreature& a_entry, const CQDSEncounterSpawnPoint* a_pSpawnPoint,
                       const float* a_vFacing);
};
