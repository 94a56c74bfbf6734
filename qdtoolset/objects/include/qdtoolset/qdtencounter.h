// Encounters: regions (TQDPolygon) that spawn creatures from a list when players walk in.
//
// Encounter data fields, written in this order: "Tag", "LocalizedName", "TemplateResRef",
// "Active" BYTE, "Difficulty", "DifficultyIndex" INT, "Faction" DWORD, "MaxCreatures" INT,
// "PlayerOnly" BYTE, "RecCreatures" INT, "Reset" BYTE, "ResetTime", "Respawns", "SpawnOption" INT,
// "OnEntered", "OnExit", "OnExhausted", "OnHeartbeat", "OnUserDefined" RESREF, "VarTable", then
// "CreatureList" (struct id 0: "Appearance" INT, "CR" FLOAT, "ResRef" RESREF, "SingleSpawn" BYTE).
// A placed encounter adds "XPosition".."ZPosition", "Geometry" (struct id 1: "X", "Y", "Z") and
// "SpawnPointList" (struct id 2: "X", "Y", "Z", "Orientation" in radians).
//
// A creature entry whose blueprint cannot be found when the list is read (a hak pak missing this
// time) keeps what the file stored of it and is written back so: a save never drops a creature
// the designer put in. RemoveUnresolvedCreatures is the one way to remove such entries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qdtoolset/qdttrigger.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class TQDEncounterInstance;

inline constexpr int32_t kEncounterResType = 2040;
inline constexpr int32_t kEncounterOldResType = 2039;

class TQDEncounterCreature;
using TQDEncounterCreatureList = std::vector<std::unique_ptr<TQDEncounterCreature>>;

class TQDEncounterCreature {
public:
    TQDEncounterCreature() = default;
    // From the creature blueprint of that name; a_bRecompute refreshes its derived statistics
    // (challenge rating) first. An entry whose blueprint is missing is left unresolved.
    TQDEncounterCreature(const CResRef& a_cResRef, bool a_bRecompute);

    void CopyFrom(const TQDEncounterCreature& a_other);
    bool IsEqual(const TQDEncounterCreature& a_other) const;
    // Where the entry belongs in a list sorted by CR, name and resource name (both without regard
    // to case); true when an equal entry is already there (r_nPosition is its index).
    bool FindInsertPosition(const TQDEncounterCreatureList& a_list, size_t& r_nPosition) const;

    uint32_t Appearance = 0;
    float CR = 0.0f;
    CResRef ResRef;
    CTavString m_sName;
    CTavString m_sTag;
    uint8_t SingleSpawn = 0;
    uint8_t m_bResolved = 0;
};

// Inserts the entry at its sorted place; false (the entry stays with the caller) when an equal
// one is in the list.
bool InsertEncounterCreature(std::unique_ptr<TQDEncounterCreature>& r_pEntry, TQDEncounterCreatureList& r_list);

class TQDEncounter : public TQDObject {
public:
    TQDEncounter();
    ~TQDEncounter();

    void Reset();
    void CopyFrom(const TQDEncounter& a_other);
    bool IsEqual(const TQDEncounter& a_other) const;
    void ReadFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    // False when a creature blueprint was missing.
    bool ReadCreatureList(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const;
    // The number of entries removed.
    int32_t RemoveUnresolvedCreatures();

    uint32_t Faction = 1;
    uint32_t Active = 1;
    // "Reset": whether the encounter resets (the name Reset is the operation's).
    uint32_t m_bReset = 0;
    int32_t ResetTime = 60;
    int32_t Difficulty = 0;
    int32_t DifficultyIndex = 1;
    int32_t MaxCreatures = 4;
    int32_t RecCreatures = 2;
    int32_t Respawns = 0;
    int32_t SpawnOption = 1;
    CResRef OnEntered;
    CResRef OnExhausted;
    CResRef OnExit;
    CResRef OnHeartbeat;
    CResRef OnUserDefined;
    std::unique_ptr<TQDEncounterCreatureList> m_lCreatures;
    uint8_t m_bAllResolved = 1;
    uint32_t PlayerOnly = 0;
};

class TQDEncounterTemplate : public TQDTemplate, public TQDEncounter {
public:
    TQDEncounterTemplate();
    ~TQDEncounterTemplate() override;

    int Load(const CTavString& a_sResName, int32_t a_nResType) override;
    void ReadGFF(CResGFF* a_pGFF) override;
    int Save(const CTavString& a_sPath) override;
    void SetResType(int32_t a_nResType) override { m_nResType = a_nResType; }
};

bool ReadEncounterPaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName);

// A point where an encounter's creatures appear; owned by its encounter, owning its model.
class TQDEncounterSpawnPoint : public TQDBase {
public:
    TQDEncounterSpawnPoint(TQDEncounterInstance* a_pEncounter, float a_fPosX, float a_fPosY, float a_fPosZ, float a_fW,
                           float a_fX, float a_fY, float a_fZ, Scene* a_pScene);
    ~TQDEncounterSpawnPoint() override;

    // The model again, without new bounds.
    void RecreateModel() override;
    // The "SpawnPoint" model, not yet in the scene (ShowModel puts it there).
    CLumObject* CreateModel(const TQDNameList& a_models, const TQDNameList& a_others) override;
    void SetTemplate(TQDTemplate*) override {}
    // A spawn point has no blueprint of its own.
    bool MatchesTemplate(TQDTemplate*) const { return false; }

    TQDEncounterInstance* m_pEncounter;
};

using TQDSpawnPointList = std::vector<std::unique_ptr<TQDEncounterSpawnPoint>>;

class TQDEncounterInstance : public TQDPolygon, public TQDEncounter {
public:
    TQDEncounterInstance();
    TQDEncounterInstance(Scene* a_pScene, TQDTemplate* a_pTemplate);
    TQDEncounterInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                         float a_fPosX, float a_fPosY, float a_fPosZ);
    ~TQDEncounterInstance() override;

    void SetTemplate(TQDTemplate* a_pNewTemplate) override;
    void WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                        CResGFF* a_pGIC) override;
    void ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                       CResGFF* a_pGIC) override;
    // Stores the flag and hides every spawn point: the view shows them on their own.
    void ShowModel(bool a_bShow) override;
    virtual bool MatchesTemplate(TQDTemplate* a_pTemplate);

    void AddSpawnPoint(float a_fW, float a_fX, float a_fY, float a_fZ, float a_fPosX, float a_fPosY, float a_fPosZ);
    void ShowSpawnPoints(bool a_bShow);
    void DeleteSpawnPoints();
    // The encounter data and the outline; not the spawn points.
    void CopyFrom(const TQDEncounterInstance& a_other);
    void CopySettingsAndSpawnPoints(const TQDEncounterInstance& a_other);

    TQDSpawnPointList m_lSpawnPoints;
    int32_t m_nSpawnSpare = 0;
};
