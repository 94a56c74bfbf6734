// CQDSArea: one area of the loaded module on the server: a rectangle of at most 32 x 32 tiles with
// its static settings (the ARE resource), its placed objects (the GIT resource), its scripts and
// local variables, its weather, music and ambient sound, and the geometry queries that creatures
// ask of it.
//
// The objects that stand in the area are listed by id in m_aGameObjects, sorted by x: that list is the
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
class CQDSCreature;
class CQDSPlayer;
class CQDAreaTile;
class CTavArchiveWriter;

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
    // ---- saving (the instance file of a saved game) ----
    // Writes the area's instance file into the archive under its resource name (type 2023) and
    // appends the ids of the player characters and game masters' creatures standing in it to the
    // list (they are saved with the players). 1 written; 0 when a write failed or the archive
    // refused the file.
    int SaveGIT(CTavArchiveWriter* a_pWriter, CTavArrayList<uint32_t>* r_pPlayers);
    // One list each, written also when empty; 1, or 0 when a write failed.
    int SaveCreatures(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds);
    int SaveItems(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds);
    int SaveDoors(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds);
    int SaveTriggers(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds);
    int SaveEncounters(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds);
    int SaveWaypoints(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds);
    int SaveSounds(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds);
    int SavePlaceables(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds);
    int SaveStores(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds);
    int SaveAreaEffects(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds);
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
    // ---- straight walks and creature collision ----
    // Answers of TestDirectLine.
    static constexpr int kLineClear = 1;
    static constexpr int kLineOffGrid = 0;
    static constexpr int kLineWalkMesh = -1;
    static constexpr int kLineObject = -2;
    static constexpr int kLineCreature = -3;
    // Whether a creature of the radius and height can walk straight from (x1, y1) to (x2, y2):
    // kLineClear, or which test refused: a tile off the grid or without a record, the walk mesh
    // (also when the end lies less than a radius from a tile border without ground beyond it),
    // a placeable or door, or a creature. The creature test needs the current request and a
    // radius above 0; without them the answer is kLineCreature. With a_bLenient closed doors
    // other than the request's excluded door do not block, and creatures that the mover may push
    // aside do not either.
    int TestDirectLine(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fRadius, float a_fHeight,
                       int32_t a_bLenient);
    // 1 when the tiles' walk meshes alone let the segment be walked, else 0.
    int TestWalkMeshLine(float a_fX1, float a_fY1, float a_fX2, float a_fY2);
    // 1 when no creature of the area blocks the request's owner on the segment; 0 with the
    // blocker's id in *r_pBlocker (when given). *r_pBlocker is the invalid id when nothing blocks.
    // a_bIgnoreStartOverlap: creatures the mover overlaps at the start do not block; a_bBump:
    // creatures the mover may push aside do not block; a_bIgnoreNearTarget: creatures that touch
    // the request's target creature do not block.
    int NoCreatureOnLine(float a_fX1, float a_fY1, float a_fX2, float a_fY2, CQDSPathfindInfo* a_pRequest,
                         int32_t a_bIgnoreStartOverlap, int32_t a_bBump, uint32_t* r_pBlocker,
                         int32_t a_bIgnoreNearTarget);
    // Whether a creature found on the mover's line (at a_vPosition, combined radius a_fRadius with
    // the mover) may be ignored; when not, its id goes to *r_pBlocker (when given).
    int CanIgnoreBlockingCreature(CQDSPathfindInfo* a_pRequest, const float a_vPosition[3], uint32_t a_oidCreature,
                                  float a_fX1, float a_fY1, float a_fRadius, int32_t a_bIgnoreStartOverlap,
                                  int32_t a_bIgnoreNearTarget, uint32_t* r_pBlocker);

    // ---- path straightening ----
    // Builds the current request's final waypoints from its raw ones (a plain copy when the
    // request asks for the raw path): densified, pulled tight where straight walks pass, corners
    // cut. Always 1.
    int SmoothPath();
    // One pass over a list of (x, y) pairs into a new list: with a_bDensify gaps of 1.1 or more
    // are filled with points one unit apart; with a_bPull each step goes to the farthest later
    // point that a straight walk reaches.
    void StraightenPathPass(const std::vector<float>& a_aPoints, std::vector<float>& r_aOut, int32_t a_bDensify,
                            int32_t a_bPull);
    // Replaces the corners of a list of (x, y) pairs by short chords where straight walks pass.
    void CutPathCorners(const std::vector<float>& a_aPoints, std::vector<float>& r_aOut);
    // 1 with the longest chord p-q found that cuts the corner a-b-c (p on b-a, q on b-c) and passes
    // the straight-walk test; 0 for a corner too flat or a leg too short, or when no chord passes.
    int FindCornerShortcut(float a_fAX, float a_fAY, float a_fBX, float a_fBY, float a_fCX, float a_fCY,
                           float a_fRadius, float a_fHeight, float* r_pPX, float* r_pPY, float* r_pQX, float* r_pQY);

    // ---- standing points ----
    // Every search takes the creature's size from the request and makes it the current request;
    // without a request the area's own (a creature of the default size) stands in.
    // The ground height under the point; -6.0 off the grid or without a walk mesh. The hint is
    // for walk meshes with several floors.
    float ComputeHeight(float a_fX, float a_fY, float a_fZ);
    // 1 when a creature of the request's size can stand at the point. Virtual, like the
    // default-size nearest-point search below, so that a test area can stand in for the walk mesh.
    virtual int TestStandingPoint(float a_fX, float a_fY, float a_fZ, CQDSPathfindInfo* a_pRequest);
    // 1 with the standing point nearest to the given one (square rings out to the distance) in
    // r_pPoint; with a_bReachable the point must also be reachable by a straight walk. 0 when
    // none, r_pPoint unchanged.
    int FindNearestWalkablePoint(float a_fX, float a_fY, float a_fZ, float a_fDistance, CQDSPathfindInfo* a_pRequest,
                                 int32_t a_bReachable, float* r_pPoint);
    // The same for a creature of the default size (the area's own request), reachability not
    // asked.
    virtual int FindNearestWalkablePoint(const float* a_vFrom, float a_fDistance, float* r_vPoint);
    // 1 with a standing point at or near the point plus the offset, scanning the half-plane in
    // the offset's direction; else FindNearestWalkablePoint's answer for the point itself.
    int FindStandingPointNear(float a_fX, float a_fY, float a_fZ, const float a_vOffset[3], float a_fDistance,
                              CQDSPathfindInfo* a_pRequest, int32_t a_bReachable, float* r_pPoint);
    // 1 with a standing point within 20 units that no player's creature can see; 0 otherwise,
    // with r_pPoint the least seen point found or (-1, -1, -1).
    int FindHiddenPoint(float a_fX, float a_fY, float a_fZ, CQDSPathfindInfo* a_pRequest, int32_t a_bReachable,
                        float* r_pPoint);
    // The number of player-controlled creatures of the area within 30 units that see the point,
    // counting no further than the limit.
    int32_t CountPlayersSeeingPoint(float a_fX, float a_fY, float a_fZ, int32_t a_nLimit);
    // A point about the distance away from B, reachable from A by a straight walk, preferring the
    // direction straight away from B; A itself when none works or without a request.
    void FindPointAwayFrom(const float a_vFrom[3], const float a_vAwayFrom[3], float a_fDistance,
                           CQDSPathfindInfo* a_pRequest, float* r_pPoint);

    // ---- path searches and object queries (server/pathfinding) ----
    // Answers of the path searches: still searching (call again on a later frame), found, failed.
    static constexpr int kSearchGoingOn = 1;
    static constexpr int kSearchFound = 2;
    static constexpr int kSearchFailed = 3;
    // The goal instead of an exit in the tile route's exit pairs.
    static constexpr int32_t kRouteGoal = 12;

    // One successor of a grid node: step cost, then the node (side, forward, vertical).
    struct CGridSuccessor {
        int32_t m_nCost = 0;
        int32_t m_nSide = 0;
        int32_t m_nForward = 0;
        int32_t m_nVertical = 0;
    };
    // One successor of a tile-route node: the next tile and the region entered there, the exit
    // point (tile coordinates) through which the route leaves this tile, and how well it heads for
    // the goal.
    struct CTileRouteSuccessor {
        int32_t m_nColumn = 0;
        int32_t m_nRow = 0;
        int32_t m_nRegion = 0;
        float m_fExitX = 0.0f;
        float m_fExitY = 0.0f;
        float m_fScore = 0.0f;
    };

    // The grid search, run or resumed for the request within the budget (microseconds): 1, 2 (the
    // request's raw and final waypoints hold the path) or 3.
    int PlotGridPath(CQDSPathfindInfo* a_pRequest, uint64_t a_nBudget);
    // One node of the depth-first pass; 1 when the goal was reached below it.
    int GridSearchNode(int32_t a_nDepth, int32_t a_nCost, int32_t a_nBound, int32_t a_nSide, int32_t a_nForward,
                       int32_t a_nVertical);
    // The node's successors, best first; their number.
    int32_t GridSuccessors(int32_t a_nCost, int32_t a_nBound, int32_t a_nSide, int32_t a_nForward, int32_t a_nVertical,
                           std::vector<CGridSuccessor>& r_list);
    // 1 with the stored cost and remaining bound of the node; 0 (both 0) when it is not stored.
    int FindGridNode(int32_t a_nSide, int32_t a_nForward, int32_t* r_pCost, int32_t* r_pRemaining);
    void StoreGridNode(int32_t a_nSide, int32_t a_nForward, int32_t a_nCost, int32_t a_nRemaining);

    // The tile-route search, run or resumed for the request within the budget: 1, 2 (the final
    // waypoints are built) or 3 (the route is cleared).
    int PlotTileRoutePath(CQDSPathfindInfo* a_pRequest, uint64_t a_nBudget);
    // 1 when a route over tiles from the start tile and region to the goal was found (the
    // request's route lists hold it); the bound keeps the last value tried.
    int PlanTileRoute(int32_t& r_nBound, int32_t a_nColumn, int32_t a_nRow, int32_t a_nRegion);
    int SearchTileRoute(int32_t a_nDepth, int32_t a_nBound, int32_t a_nColumn, int32_t a_nRow, int32_t a_nRegion);
    // The successors at the depth, best first; their number.
    int32_t TileRouteSuccessors(int32_t a_nDepth, int32_t a_nColumn, int32_t a_nRow, int32_t a_nRegion);
    // 1 when ending the route in this tile is blocked for the exit the route entered it by.
    int IsPassageBlocked(int32_t a_nDepth, int32_t a_nColumn, int32_t a_nRow);
    // Appends one blocked passage to the current request; 1.
    int AddBlockedPassage(int32_t a_nColumn, int32_t a_nRow, int32_t a_nEntryExit, int32_t a_nLeavingExit);

    // Triggers, areas of effect and encounters whose shape the segment meets (or that contain the
    // point), appended to the list unless listed already; 1 when at least one was added.
    int CollectObjectsOnSegment(const float a_vStart[3], const float a_vEnd[3], CTavArrayList<uint32_t>* r_pList);
    int CollectObjectsAtPoint(const float a_vPoint[3], CTavArrayList<uint32_t>* r_pList);
    // The area's transition triggers and linked doors that lead to areas not marked visited and
    // are not excluded; their number. With a list, their ids are appended and their target areas
    // marked visited; without one nothing is marked.
    int32_t GetTransitionsToUnvisitedAreas(std::vector<uint32_t>* r_pIds, int32_t a_nExcludeCount,
                                           const uint32_t* a_pExcludeIds);

    // ---- tile-region flood (server/pathfinding) ----
    // Floods from the tile, entered at the point (tile coordinates), marking each tile reached with
    // the depth left; a mark at least as deep stops the flood.
    void ExploreFromTile(std::vector<uint8_t>& r_marks, int32_t a_nDepth, int32_t a_nColumn, int32_t a_nRow,
                         float a_fEntryX, float a_fEntryY);
    // 1 when the area is in the creature's explored-area list (its bits were updated), else 0.
    int ExploreAreaForCreature(CQDSCreature* a_pCreature, int32_t a_nColumn, int32_t a_nRow, int32_t a_nDepth);
    // In an area whose flags ask for region exploration, each player-controlled creature in it
    // explores again (a door was opened or destroyed).
    void RefreshExplorationForPlayers();
    // 1 when the request's goal can be reached from its start within 5 tiles of joined regions.
    int IsGoalReachableByRegions(CQDSPathfindInfo* a_pRequest);
    int SearchRegionReach(std::vector<uint8_t>& r_marks, int32_t a_nDepth, int32_t a_nColumn, int32_t a_nRow,
                          int32_t a_nRegion);
    // 1 when a closed door of the tile stands within 0.5 of the border the step crosses at the
    // exit (tile coordinates) and faces over it.
    int IsFloodStoppedByDoor(int32_t a_nColumn, int32_t a_nRow, float a_fExitX, float a_fExitY, bool a_bBetweenRows);

    // Grid search state while a call runs: the node table (512 entries of side, forward, cost,
    // remaining bound; two ways of 256 buckets), this pass's expansions and its stop flag.
    std::vector<int32_t> m_aNodeTable;
    int32_t m_nGridExpansions = 0;
    int32_t m_bGridStop = 0;
    // Tile-route search data, valid during a call.
    int32_t m_nRouteGoalColumn = 0;
    int32_t m_nRouteGoalRow = 0;
    int32_t m_nRouteGoalRegion = 0;
    float m_fRouteGoalX = 0.0f;
    float m_fRouteGoalY = 0.0f;
    std::vector<int32_t> m_aRouteRegions;
    std::vector<uint8_t> m_aRouteVisited;
    // Room for every exit of a tile at each depth, so that building one depth's list never
    // touches another's.
    std::vector<CTileRouteSuccessor> m_aRouteSuccessors;
    std::vector<uint8_t> m_aRouteExitMask;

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
    // The same facing east, for callers whose effects have no facing of their own.
    void ApplyEffectAtLocation(CGameEffect* a_pEffect, float a_fX, float a_fY, float a_fZ)
    {
        ApplyEffectAtLocation(a_pEffect, a_fX, a_fY, a_fZ, 1.0f, 0.0f, 0.0f);
    }
    // The visual effect at the point, to every player whose object stands within the effect's
    // radius + 45.
    void BroadcastVisualEffect(uint16_t a_nVisualEffect, float a_fX, float a_fY, float a_fZ);

    // ---- the area message to a client ----
    // The most map pins read from a creature's variables, whatever its "QD_TOTAL_MAP_PINS" says.
    static constexpr int32_t kMaxMapPins = 1024;
    // Bits of a tile record's settings mask: the byte of each setting follows only when its bit is
    // set; the two source lights are always written.
    enum : uint16_t {
        kTileMainLight1 = 0x01,
        kTileMainLight2 = 0x02,
        kTileSourceLight1 = 0x04,
        kTileSourceLight2 = 0x08,
        kTileReplaceTexture = 0x10,
        kTileAnimLoop1 = 0x20,
        kTileAnimLoop2 = 0x40,
        kTileAnimLoop3 = 0x80,
    };
    // Writes into the server's open message everything a client needs to build the area for the
    // player: identity, lighting, weather, the module's calendar, tiles, map notes, the player's
    // map pins of this area, sounds, and the light-source and static placeables. The entry point
    // is the module's, already truncated. 1 written, 0 (nothing written) without a message object.
    int PackAreaIntoMessage(int32_t a_nEntryX, int32_t a_nEntryY, int32_t a_nEntryZ, CQDSPlayer* a_pPlayer);
    // The settings mask of one tile record.
    static uint16_t GetTileSettingsMask(const CQDAreaTile& a_tile);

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
    CTavArrayList<uint32_t> m_aGameObjects;
    int32_t m_nObjectIterator = 0;
    // Triggers, encounters and areas of effect of the area.
    CTavArrayList<uint32_t> m_aFootprintObjects;
    // The path request being served by the path search.
    CQDSPathfindInfo* m_pCurrentRequest = nullptr;
    // The most (microseconds) the next grid or tile-route search call may run, below its budget:
    // the module's path planner sets it from the frame's share of search time. The budget itself
    // still sets how the search judges a long pass.
    uint64_t m_nSearchSlice = UINT64_MAX;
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
