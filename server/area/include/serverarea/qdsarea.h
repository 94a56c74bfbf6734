// CQDSArea: one area of the loaded module on the server: a rectangle of at most 32 x 32 tiles with
// its static settings (the ARE resource), its placed objects (the GIT resource), its scripts and
// local variables, its weather, music and ambient sound, and the geometry queries that creatures
// ask of it.
//
// The objects that stand in the area are listed by id in m_lstObjects, sorted by x: that list is the
// area's spatial index (range queries binary-search the first x of interest and scan forward).
// Every kind of object enters and leaves through AddObjectToArea and RemoveObjectFromArea, which
// also count the players in the area and raise or lower the AI level of its objects when the first
// player arrives and the last one leaves.
//
// Bases: the area base shared with the client (geometry and environment settings), the holder of
// the ARE resource (m_cResRef is the area's resource name, which its GIT shares), and the game
// object of type 4. The area owns its tiles, its ambient sound object and its path-finding state;
// it owns none of the objects it lists.
#pragma once

#include <cstdint>

#include "gamegeometry/qdarea.h"
#include "gamerules/qdgameobject.h"
#include "serverobject/qdsvartable.h"
#include "tavbase/res.h"
#include "tavbase/resgff.h"
#include "tavbase/resref.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavlist.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CQDSObject;
class CGameEffect;
class CQDSTile;
class CQDTileSet;
class CQDSAmbientSound;
class CQDSPathfindInfo;

constexpr uint16_t TAV_RESTYPE_ARE = 2012;
constexpr uint16_t TAV_RESTYPE_GIT = 2023;

// The area's static description as a resource: a GFF whose file type is "ARE ".
class CResARE : public CResGFF {
public:
    CResARE() { SetExpectedFileType("ARE "); }
    ~CResARE() override = default;
};

class CQDSArea : public CQDArea, public CResHelper<CResARE, TAV_RESTYPE_ARE>, public CQDGameObject {
public:
    static constexpr uint32_t kInvalidObject = 0x7f000000;
    static constexpr int32_t kMaxTiles = 32;
    static constexpr uint32_t kFlagInterior = 0x1;
    // Weather values; kWeatherOwn in a request means the area's own weather.
    static constexpr uint8_t kWeatherNone = 0;
    static constexpr uint8_t kWeatherRain = 1;
    static constexpr uint8_t kWeatherSnow = 2;
    static constexpr uint8_t kWeatherOwn = 255;
    static constexpr uint32_t kWeatherRollInterval = 300000;
    static constexpr uint32_t kHeartbeatInterval = 6000;
    // Script slots of m_sScripts.
    enum : int32_t { SCRIPT_ON_HEARTBEAT = 0, SCRIPT_ON_USER_DEFINED = 1, SCRIPT_ON_ENTER = 2, SCRIPT_ON_EXIT = 3 };

    // One expansion that the area requires.
    struct CExpansion {
        CTavLocString m_lsName;
        int32_t m_nId = 0;
    };
    // ARE "ID", "Creator_ID" and "Version".
    struct CAreaId {
        int32_t m_nId = 0;
        int32_t m_nCreatorId = 0;
        uint32_t m_nVersion = 0;
    };

    // The area of that resource name (the ARE resource bound, demanded when the flag is set),
    // entered into the server's object array under the id, or under a new id for the invalid id.
    CQDSArea(const CResRef& a_cResRef, int32_t a_bDemand, uint32_t a_nId);
    // A bare area that keeps the id and is entered into no object array (stand-ins of tests).
    explicit CQDSArea(uint32_t a_nId);
    ~CQDSArea() override;
    CQDSArea(const CQDSArea&) = delete;
    CQDSArea& operator=(const CQDSArea&) = delete;

    CQDSArea* AsServerArea() override { return this; }

    // ---- loading (ARE and GIT) ----
    // 1 loaded, 0 failed (the module then discards the area).
    int LoadArea(int32_t a_bRestoring);
    int LoadAreaHeader(CResGFF* a_pARE, CResGFFStructRef* a_pTop);
    int LoadTiles(CResGFF* a_pARE, CResGFFStructRef* a_pTop);
    // 1 read, 0 when the area has no GIT or it cannot be read.
    int LoadGIT(int32_t a_bRestoring);
    int LoadDoors(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring);
    int LoadPlaceables(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring);
    int LoadCreatures(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring);
    int LoadItems(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring);
    int LoadTriggers(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring);
    int LoadEncounters(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring);
    int LoadWaypoints(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring);
    int LoadSounds(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring);
    int LoadStores(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring);
    int LoadAreaEffects(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring);
    // 1 read, 0 when the top-level structure has no "AreaProperties".
    int LoadProperties(CResGFF* a_pGIT, CResGFFStructRef* a_pTop);
    // Index 0..3 (SCRIPT_*); other indices are ignored.
    void SetScriptName(int32_t a_nIndex, const CTavString& a_sName);
    // Frees the tiles, the tileset, the expansions and the id record and takes the tag out of the
    // module's tag table.
    void Unload();

    // ---- object list ----
    // 1 added, 0 when the id names no object. An object already listed is removed first; a
    // creature counts its player in and, with the flag, gets its OnEnter event.
    int AddObjectToArea(uint32_t a_oidObject, int32_t a_bRunEnterEvent);
    // Always 1; a live creature counts its player out and gets its OnExit event.
    int RemoveObjectFromArea(uint32_t a_oidObject);
    // An object of this area moved to its new position: it takes its place in the sorted list.
    virtual void UpdateObjectPosition(CQDSObject* a_pObject);
    // Adds the object to the list at its place by x (nothing when it is there); no events, no
    // player count.
    void AddObject(CQDSObject* a_pObject);
    void RemoveObject(uint32_t a_oidObject);
    // Binary search: the first index whose object has x at least a_fX. False when there is none,
    // or when an object of the list no longer exists.
    bool FindObjectIndex(float a_fX, int32_t& r_nIndex) const;
    // One iteration position per area.
    int GetFirstObjectInArea(uint32_t& r_oidObject);
    int GetNextObjectInArea(uint32_t& r_oidObject);

    // ---- players and AI levels ----
    void IncrementPlayersInArea();
    void DecrementPlayersInArea();
    void RaiseAILevels();
    void LowerAILevels();

    // ---- queries ----
    // The tile under the point; null outside the grid or without tiles.
    CQDSTile* GetTile(float a_fX, float a_fY);
    // The tile of a column and row; null outside the grid or without tiles.
    CQDSTile* GetTileAt(int32_t a_nColumn, int32_t a_nRow);
    int GetSurfaceWalkable(float a_fX, float a_fY, float a_fZ);
    // 0 none, 1 party, 2 full.
    uint8_t GetPVPSetting();
    // The door whose box the segment meets and whose plane separates its ends; the invalid id when
    // none.
    uint32_t GetDoorOnSegment(float a_fX1, float a_fY1, float a_fZ1, float a_fX2, float a_fY2, float a_fZ2);
    void MoveCreaturesOutOfBox(const float a_vCentre[3], const float a_vMin[3], const float a_vMax[3],
                               uint32_t a_oidBlocker, int32_t a_bUseObjectPoint);
    // The walkable point nearest to the given one within the distance; 0 when none.
    virtual int FindNearestWalkablePoint(const float* /*a_vFrom*/, float /*a_fDistance*/, float* /*r_vPoint*/)
    {
        return 0;
    }
    virtual float ComputeHeight(float /*a_fX*/, float /*a_fY*/, float a_fZ) { return a_fZ; }
    // 1 when a creature of the request's size can stand at the point.
    virtual int TestStandingPoint(float /*a_fX*/, float /*a_fY*/, float /*a_fZ*/, CQDSPathfindInfo* /*a_pRequest*/)
    {
        return 1;
    }

    // ---- line of sight ----
    // 1 clear, 0 blocked. r_pHit is (0, 0, 0) at entry and, on a block, where sight ended;
    // *r_pDoor is the door that blocked, else the invalid id. The source and target (doors or
    // placeables) never block their own line; with a_bSeeThrough doors whose type does not block
    // sight are looked through.
    int TestLineOfSight(float a_fStartX, float a_fStartY, float a_fStartZ, float a_fEndX, float a_fEndY,
                        float a_fEndZ, float* r_pHit, uint32_t* r_pDoor, uint32_t a_oidSource, uint32_t a_oidTarget,
                        int32_t a_bSeeThrough);
    int PassDoorForSight(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom, float a_fTop,
                         float a_fRadius, uint32_t a_nExcludedDoor, uint32_t* r_pBlocker, int a_bStrict,
                         CQDAreaExclusionList* a_pList, int a_bSeeThrough) override;
    int IsObjectInList(uint32_t a_nObjectId, const CQDAreaExclusionList* a_pList) override;
    int TestDoorObstacle(uint32_t a_nDoorId, float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom,
                         float a_fTop, float a_fRadius, uint32_t a_nExcludedDoor, int a_bStrict) override;

    // ---- heartbeat, weather, events and effects ----
    // The area's turn in the module's update: the weather roll and the heartbeat. 1 when the
    // heartbeat script ran.
    virtual int AIUpdate();
    // A queued event for the area; takes over the data.
    virtual void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                              uint32_t a_nTimeOfDay);
    // Weather a_nWeather (kWeatherOwn: the area's own) on or off, told to the area's players.
    void SetWeather(uint8_t a_nWeather, int32_t a_bOn);
    // Plays or places the effect at a point of the area; takes it over.
    virtual void ApplyEffectAtLocation(CGameEffect* a_pEffect, float a_fX, float a_fY, float a_fZ, float a_fFacingX,
                                       float a_fFacingY, float a_fFacingZ);
    void ApplyEffectAtLocation(CGameEffect* a_pEffect, float a_fX, float a_fY, float a_fZ)
    {
        ApplyEffectAtLocation(a_pEffect, a_fX, a_fY, a_fZ, 1.0f, 0.0f, 0.0f);
    }
    // The visual effect at the point, to every player whose object stands within the effect's
    // radius + 45.
    void BroadcastVisualEffect(uint16_t a_nVisualEffect, float a_fX, float a_fY, float a_fZ);

    // ---- the area's own members ----
    int32_t m_nPlayersInArea = 0;
    // Trapped doors, trapped placeables and trap triggers.
    CTavArrayList<uint32_t> m_aTrapObjects;
    uint32_t m_nLastHeartbeatDay = 0;
    uint32_t m_nLastHeartbeatTime = 0;
    CTavLinkedList<CExpansion> m_lstExpansions;
    CTavString m_sComments;
    CTavLocString m_lsName;
    // Registered in the module's tag table after loading.
    CTavString m_sTag;
    CResRef m_cTileset;
    // Held from the tileset cache while the area lives.
    CQDTileSet* m_pTileSet = nullptr;
    // m_nWidth x m_nHeight tiles, row-major; null for an area without a tile list.
    CQDSTile* m_pTiles = nullptr;
    CAreaId* m_pAreaId = nullptr;
    CTavString m_sScripts[4];
    int32_t m_nChanceFog = 0;
    int32_t m_nModSpotCheck = 0;
    int32_t m_nModListenCheck = 0;
    // Object ids sorted by x.
    CTavArrayList<uint32_t> m_lstObjects;
    int32_t m_nObjectIterator = 0;
    // Triggers, encounters and areas of effect of the area.
    CTavArrayList<uint32_t> m_aFootprintObjects;
    // The path request being served by the path search.
    CQDSPathfindInfo* m_pCurrentRequest = nullptr;
    // The area's own path-finding record.
    CQDSPathfindInfo* m_pPathState = nullptr;
    uint32_t m_oidLastEntered = kInvalidObject;
    uint32_t m_oidLastLeft = kInvalidObject;
    int32_t m_nLastUserDefinedEvent = 0;
    int32_t m_bLinkVisited = 0;
    CQDSVarTable m_cVarTable;
    CQDSAmbientSound* m_pAmbientSound = nullptr;
    uint8_t m_nCurrentWeather = kWeatherNone;
    int32_t m_bWeatherStarted = 0;
    uint32_t m_nWeatherTimer = 0;
    uint32_t m_nLastWeatherDay = 0;
    uint32_t m_nLastWeatherTime = 0;
    uint8_t m_nForcedWeather = kWeatherOwn;
    uint8_t m_nShownWeather = kWeatherNone;
    uint8_t m_nLightingScheme = 0;
    // 0 none, 1 party, 2 full, 3 the server's setting.
    uint8_t m_nPVPSetting = 1;
    // Bytes of one player's explored-tile bit map of this area (one bit per tile).
    uint8_t m_nExploreBytes = 0;
    int32_t m_nEnvAudio = 0;
    uint16_t m_nLoadScreenId = 0;

private:
    void ConstructCommon();
    // The player-versus-player notice to the player of a creature that entered.
    void SendPVPNotice(uint32_t a_oidEntered);

    // The area entered itself into the server's object array; it demanded its ARE at construction.
    int32_t m_bInObjectArray = 0;
    int32_t m_bAreaDemanded = 0;
    // The element loop of every instance list: skips elements of another struct id and elements
    // whose ObjectId is already taken.
    template <class F>
    void ForEachInstance(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const char* a_pList, uint32_t a_nStructId,
                         F&& a_fnLoad);
};
