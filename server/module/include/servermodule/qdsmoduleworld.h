// CQDSModuleWorld: the module's contents made by kind: areas, the creatures that stand in no area,
// departed-player records and the factions. The module makes them itself (CQDSModule's load and
// save) and no longer asks this table; it stays, with its bodies, only for the programs and tests
// that still install or ask it.
#pragma once

#include <cstdint>

#include "tavbase/resref.h"
#include "tavbase/tavarraylist.h"

class CQDGameObject;
class CQDSArea;
class CQDSModule;
class CTavArchiveWriter;
class CTavString;
class CQDSPlayerTurd;
class CResGFF;
struct CResGFFStructRef;

class CQDSModuleWorld {
public:
    virtual ~CQDSModuleWorld() = default;

    // ---- Areas ----
    // A new area of that resource name, registered in the server's object array under the id
    // (under a new id for the invalid one); null when it cannot be made.
    virtual CQDSArea* CreateArea(const CResRef& a_cResRef, uint32_t a_oidArea);
    // Loads the area's files (its ARE, tiles and GIT); 1 on success.
    virtual int32_t LoadArea(CQDSArea* a_pArea, int32_t a_bSavedGame);
    // Unregisters the area from the object array and deletes it.
    virtual void DeleteArea(CQDSArea* a_pArea);

    // ---- Creatures in no area ----
    // A creature under the id, read from the structure (its object state too in a saved game);
    // null when it could not be read (nothing is left behind then).
    virtual CQDGameObject* LoadLimboCreature(CResGFF* /*a_pGFF*/, CResGFFStructRef* /*a_pStruct*/,
                                             uint32_t /*a_oidCreature*/, int32_t /*a_bSavedGame*/)
    {
        return nullptr;
    }

    // ---- Departed-player records ----
    // A record read from the structure; null (nothing left behind) when it could not be read.
    virtual CQDSPlayerTurd* LoadTurd(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // The record's stored area id (the invalid id for none) and its re-attachment to an area
    // (null: none).
    virtual uint32_t GetTurdAreaId(CQDSPlayerTurd* a_pTurd);
    virtual void SetTurdArea(CQDSPlayerTurd* a_pTurd, CQDSArea* a_pArea);

    // ---- Factions (the server's faction manager; nothing happens without one) ----
    // Reads "FactionList" of the structure into the server's faction manager; true on success.
    virtual bool LoadFactions(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // Reads "RepList" of the structure.
    virtual void LoadReputations(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    virtual void CreateDefaultFactions();

    // ---- Saved games ----
    // The player entries and departed-player records of a save into module.ifo, then module.ifo
    // into the archive as "Module" (CQDSModule::SavePlayersAndTURDs); 1, or 0 when it could not
    // be added.
    virtual int32_t SavePlayersAndTURDs(CQDSModule* a_pModule, CResGFF* a_pGFF, CResGFFStructRef* a_pStruct,
                                        CTavArchiveWriter* a_pWriter, const CTavString& a_sSaveFolder,
                                        CTavArrayList<uint32_t>* a_pPlayerIds);

    // ---- Players ----
    // Explored-map storage for every module area, for each player-controlled creature standing
    // in a loaded area (the creature subsystem knows its map).
    virtual void PrepareExploredMaps(const uint32_t* /*a_pAreaIds*/, int32_t /*a_nAreas*/) {}
};

// The table in use; the bodies above until another is installed. Not owned; null restores them.
CQDSModuleWorld& GetModuleWorld();
void SetModuleWorld(CQDSModuleWorld* a_pWorld);
