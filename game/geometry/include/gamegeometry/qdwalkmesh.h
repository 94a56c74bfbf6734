// CQDWalkMesh: the walk mesh of one tileset tile, in the tile's own frame (the square (0, 0) to
// (10, 10), heights relative to the tile). It is named after the tile's model and read lazily from
// the "wok" resource by the first query that needs it; client and server share it.
//
//   walkable list      faces whose SURFACEMAT "Walk" entry is non-zero, with edge neighbours:
//                      face index, -2 on the tile's border, -3 at the mesh's open edge
//   non-walkable list  the other faces (walls, obstacles), used by the swept and sight tests
//   tree               bounding boxes over both lists (leaf: face index and list flag)
//   levels 1 and 2     each walkable face split into four, twice, for the tile path search
//
// A tile without a usable mesh (no name, missing resource, no mesh node, any broken count, index
// or record) gets the default mesh: the whole square, flat at 0, walkable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gamegeometry/qdspathfindinfo.h"
#include "gamegeometry/reswalkmesh.h"
#include "tavbase/res.h"
#include "tavbase/resref.h"

class C2DA;
class CQDArea;
class CQDAreaTile;
class CQDPathNodeTemplate;

struct CQDWalkMeshAABB {
    float m_vMin[3];
    float m_vMax[3];
    // -1 for an inner node, else the face's index within the list that m_nList names.
    int32_t m_nFace;
    // Leaves: 0 walkable list, 1 non-walkable list; inner nodes 0.
    int32_t m_nList;
    // Inner nodes: 1 +x, 2 +y, 4 +z, 8 -x, 16 -y, 32 -z, from the left child's centre to the right's.
    int32_t m_nSplit;
    // Children as indices into the tree's node array, -1 when absent.
    int32_t m_nLeft;
    int32_t m_nRight;
};

// One list of faces with its own vertices: three xyz floats per vertex, three indices per face.
struct CQDWalkMeshFaces {
    int32_t m_nVertices = 0;
    int32_t m_nFaces = 0;
    std::vector<float> m_vertices;
    std::vector<int32_t> m_faces;
    std::vector<int32_t> m_materials;
    std::vector<float> m_planeD;
    std::vector<float> m_normals;
};

class CQDWalkMesh : public CResHelper<CResWalkMesh, TAV_RESTYPE_WOK> {
public:
    static constexpr int32_t kBorder = -2;
    static constexpr int32_t kOpenEdge = -3;
    static constexpr int32_t kNoExit = 12;
    static constexpr int32_t kInvalidOrientation = 4;
    static constexpr int32_t kLevels = 3;

    CQDWalkMesh();
    ~CQDWalkMesh() override;
    CQDWalkMesh(const CQDWalkMesh&) = delete;
    CQDWalkMesh& operator=(const CQDWalkMesh&) = delete;

    // --- tile record values (set by the tileset loader) ---
    void SetRequestedResRef(const CResRef& a_cName) { m_cRequested = a_cName; }
    const CResRef& GetRequestedResRef() const { return m_cRequested; }
    void SetPathNode(char a_cLetter) { m_cPathNode = a_cLetter; }
    void SetOrientation(int32_t a_nOrientation) { m_nOrientation = a_nOrientation; }
    void SetVisibilityNode(char a_cLetter) { m_cVisibilityNode = a_cLetter; }
    void SetVisibilityOrientation(int32_t a_nOrientation) { m_nVisibilityOrientation = a_nOrientation; }
    void SetDoorVisibilityNode(char a_cLetter) { m_cDoorVisibilityNode = a_cLetter; }
    void SetDoorVisibilityOrientation(int32_t a_nOrientation) { m_nDoorVisibilityOrientation = a_nOrientation; }
    char GetVisibilityNode() const { return m_cVisibilityNode; }
    int32_t GetVisibilityOrientation() const { return m_nVisibilityOrientation; }
    char GetDoorVisibilityNode() const { return m_cDoorVisibilityNode; }
    int32_t GetDoorVisibilityOrientation() const { return m_nDoorVisibilityOrientation; }
    char GetPathNodeLetter() const { return m_cPathNode; }
    char GetPathNode() const { return m_cPathNode; }
    int32_t GetOrientation() const { return m_nOrientation; }
    int32_t GetPathNodeOrientation() const { return m_nOrientation; }
    // Degrees to quarter turns: 0, 360, -360 -> 0; 90, -270 -> 1; 180, -180 -> 2; 270, -90 -> 3;
    // anything else 4.
    static int32_t OrientationFromDegrees(int32_t a_nDegrees);
    // Makes the path-node, visibility and door-visibility records of the tile exist in the
    // process's tileset cache.
    void RegisterPathNodes() const;

    // --- loading ---
    // Loads once: binds the requested name, demands the resource and reads it; the default mesh
    // when any of that fails.
    void LoadWalkMesh();
    // Reads walk-mesh bytes without the resource system (tools, tests, fuzzing); the same rules and
    // results as LoadWalkMesh. Replaces whatever the mesh held.
    void LoadFromData(const uint8_t* a_pData, size_t a_nSize);
    bool IsLoaded() const { return m_bLoaded != 0; }
    void SetDefaultMesh();
    void BuildAdjacency();
    void BuildSubdivisions();
    void FreeSubdivisions();

    // --- faces and points ---
    // The face of a level containing (x, y), then a_nExtra levels further down through its
    // children; with a parent face of the level above only its children are looked at. -1 when a
    // whole-level search finds nothing or the levels asked for do not exist.
    int32_t FindFace(int32_t a_nLevel, int32_t a_nExtra, float a_fX, float a_fY, int32_t a_nParent);
    void GetFaceVertices(int32_t a_nLevel, int32_t a_nFace, int32_t& r_nA, int32_t& r_nB, int32_t& r_nC) const;
    void GetFaceNeighbours(int32_t a_nLevel, int32_t a_nFace, int32_t& r_nA, int32_t& r_nB, int32_t& r_nC) const;
    void GetSubFaceCentre(int32_t a_nFace, float& r_fX, float& r_fY, float& r_fZ) const;
    float ComputeHeight(float a_fX, float a_fY);
    int32_t GetSurfaceMaterial(float a_fX, float a_fY);

    // --- segment, body and sight tests (9.161) ---
    // The entry and exit points of a segment in the square of the tile at (column, row) of the
    // caller's frame; 1 when both exist.
    static int ClipSegmentToTile(int32_t a_nColumn, int32_t a_nRow, float a_fStartX, float a_fStartY, float a_fEndX,
                                 float a_fEndY, float& r_fEntryX, float& r_fEntryY, float& r_fExitX, float& r_fExitY);
    // 1 when the segment, clipped to the tile, runs over walkable faces to its end or out over the
    // tile's border, with the lowest and highest heights met.
    int WalkSegment(int32_t a_nColumn, int32_t a_nRow, float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY,
                    float& r_fEntryX, float& r_fEntryY, float& r_fExitX, float& r_fExitY, float& r_fLowest,
                    float& r_fHighest);
    // 1 when a body of the width moving from start to end (tile-corner coordinates) touches no
    // non-walkable face within the height band. Widths above 0.1 up to 0.65 are taken as 0.1.
    int TestSweptBox(float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY, float a_fBottom, float a_fTop,
                     float a_fWidth);
    // 1 when no sight-blocking face lies on the segment; 0 with the blocking point nearest the start,
    // or 0 when the mesh has no tree. The direction mask does not change the answer.
    int TestLineOfSight(uint32_t a_nDirections, float a_fStartX, float a_fStartY, float a_fStartZ, float a_fEndX,
                        float a_fEndY, float a_fEndZ, float& r_fHitX, float& r_fHitY, float& r_fHitZ);
    int TestLineOfSightPolygon(uint32_t a_nDirections, float a_fStartX, float a_fStartY, float a_fStartZ,
                               float a_fEndX, float a_fEndY, float a_fEndZ, float& r_fHitX, float& r_fHitY,
                               float& r_fHitZ);

    // --- path-node regions and exits; letter 0 means the mesh's own letter and orientation ---
    int32_t GetRegionAt(int32_t a_nColumn, int32_t a_nRow, float a_fX, float a_fY, char a_cLetter,
                        int32_t a_nOrientation);
    int32_t GetExitCount(char a_cLetter = 0, int32_t a_nOrientation = 0) const;
    int GetExit(int32_t a_nIndex, float& r_fX, float& r_fY, int32_t& r_nRegion, char a_cLetter = 0,
                int32_t a_nOrientation = 0) const;
    int GetRegionPoint(int32_t a_nIndex, float& r_fX, float& r_fY, char a_cLetter, int32_t a_nOrientation) const;
    int32_t FindExitAt(float a_fX, float a_fY) const;
    int32_t GetExitRegion(float a_fX, float a_fY, char a_cLetter, int32_t a_nOrientation) const;

    // --- tile path search ---
    // The search runs over the level-2 faces from the start toward the goal (the state's goal point
    // when its route has one tile, otherwise a point of the side where the route leaves the tile),
    // in the mesh frame relative to the tile's corner. Answers 1 when the time budget ran out (the
    // search is kept in the state; call again to go on), 2 with the path appended to the state's
    // raw waypoint list (plus the tile's corner), 3 when there is no path. Object tests and the
    // finer levels are used only within 10 units of the reference point, and never in coarse mode.
    static constexpr int kSearchInterrupted = 1;
    static constexpr int kSearchFound = 2;
    static constexpr int kSearchFailed = 3;
    int PlotTilePath(const CQDAreaTile& a_tile, CQDArea* a_pArea, CQDSPathfindInfo* a_pState, float a_fStartX,
                     float a_fStartY, float a_fReferenceX, float a_fReferenceY, uint32_t a_nTimeBudget,
                     int a_bCoarse);
    // Chooses the point of the side through which the route leaves the tile that the body can best
    // reach and sets the goal point, box and face to it; 0 when no point of the side will do.
    int ChooseTileExitPoint(const CQDAreaTile& a_tile, CQDArea* a_pArea, CQDSPathfindInfo* a_pState, float a_fStartX,
                            float a_fStartY);
    // The successors of a node at (x, y) in the level-2 face, best first within each level, coarser
    // levels first.
    int32_t GetSuccessors(int a_bCoarse, const CQDAreaTile& a_tile, CQDArea* a_pArea, float a_fX, float a_fY,
                          int32_t a_nFace, CQDSPathfindInfo* a_pState, CQDTileSuccessorList& r_list);
    // 1 when the body can walk the step on the walk mesh and sweep it clear of walls, with the
    // height band used; with a_bExact the walk must also end on the step's end.
    int TestWalkStep(float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY, float& r_fBottom, float& r_fTop,
                     const CQDSPathfindInfo* a_pState, const CQDAreaTile& a_tile, int a_bExact);
    // 1 when the step, in area coordinates, passes the area's placeables, doors and step query.
    // The corridor is as wide as the request's personal space, or a_fRadius when that is given.
    int TestObjectStep(float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY, float a_fBottom, float a_fTop,
                       CQDSPathfindInfo* a_pState, const CQDAreaTile& a_tile, CQDArea* a_pArea,
                       float a_fRadius = -1.0f);

    // The goal of the last search (mesh frame, corner-relative): point, box and level-2 face.
    float GetGoalX() const { return m_fGoalX; }
    float GetGoalY() const { return m_fGoalY; }
    void GetGoalBox(float& r_fMinX, float& r_fMaxX, float& r_fMinY, float& r_fMaxY) const;
    int32_t GetGoalFace() const { return m_nGoalFace; }
    // The path points a search may hold: the level-3 face count.
    int32_t GetPathCapacity() const { return m_nLevelFaces[3]; }
    // The deepest node the last search reached.
    int32_t GetDeepestSearchNode() const { return m_nDeepestNode; }

    // --- shared surface-material data ---
    // Bit m set when SURFACEMAT row m (0..31) has "LineOfSight" 1; built on first use.
    static uint32_t GetLineOfSightMask();
    // Whether a material's "Walk" entry is non-zero.
    static bool IsMaterialWalkable(int32_t a_nMaterial);
    // The table used in place of the rules' SURFACEMAT (tools and tests); null goes back to the
    // rules' table. Either way the line-of-sight mask is built again on next use.
    static void SetSurfaceMaterialTable(const C2DA* a_pTable);

    // --- read access (tests, tools, the path search) ---
    const CQDWalkMeshFaces& GetWalkable() const { return m_walkable; }
    const CQDWalkMeshFaces& GetNonWalkable() const { return m_nonWalkable; }
    const std::vector<CQDWalkMeshAABB>& GetTree() const { return m_tree; }
    int32_t GetTreeRoot() const { return m_nTreeRoot; }
    const std::vector<int32_t>& GetNeighbours(int32_t a_nLevel) const { return m_neighbours[ClampLevel(a_nLevel)]; }
    int32_t GetLevelFaceCount(int32_t a_nLevel) const;
    int32_t GetLevelVertexCount(int32_t a_nLevel) const;
    const std::vector<float>& GetLevelVertices(int32_t a_nLevel) const;
    const std::vector<int32_t>& GetLevelFaces(int32_t a_nLevel) const;

    CResRef m_cRequested;
    char m_cPathNode = 0;
    int32_t m_nOrientation = 0;
    char m_cVisibilityNode = 0;
    int32_t m_nVisibilityOrientation = 0;
    char m_cDoorVisibilityNode = 0;
    int32_t m_nDoorVisibilityOrientation = 0;

private:
    static int32_t ClampLevel(int32_t a_nLevel) { return a_nLevel <= 0 ? 0 : (a_nLevel >= 2 ? 2 : 1); }
    void ClearMesh();
    bool ParseData(const uint8_t* a_pData, size_t a_nSize);
    void FinishCounts();
    bool FaceContains(int32_t a_nLevel, int32_t a_nFace, float a_fX, float a_fY) const;
    int32_t ChildByMiddle(int32_t a_nLevel, int32_t a_nParent, float a_fX, float a_fY) const;
    // The first walkable face (lowest index) that contains the point, through the face grid.
    int32_t FirstWalkableFace(float a_fX, float a_fY);
    void BuildFaceGrid();
    const CQDPathNodeTemplate* GetPathNodeRecord(char a_cLetter, int32_t a_nOrientation) const;

    int SearchNode(const CQDAreaTile& a_tile, CQDArea* a_pArea, CQDSPathfindInfo* a_pState, int32_t a_nDepth,
                   float a_fCost, int32_t a_nFace, float a_fX, float a_fY, float a_fReferenceX, float a_fReferenceY,
                   int a_bCoarse);
    // The node checks before its successors are looked at: 0 when the node is to be expanded,
    // else its answer.
    int EnterSearchNode(CQDSPathfindInfo* a_pState, int32_t a_nDepth, float a_fCost, int32_t a_nFace, float a_fX,
                        float a_fY);
    float DistanceToGoalBox(float a_fX, float a_fY) const;
    bool InGoalBox(float a_fX, float a_fY) const;
    // Ends a search that cannot go on: the state keeps no saved lists and no kept search.
    static void DropSearch(CQDSPathfindInfo* a_pState);
    void SetGoalBox(float a_fMinX, float a_fMaxX, float a_fMinY, float a_fMaxY);
    // Adds a successor record, moved forward past the records of its level or finer with a larger
    // estimate.
    static void InsertSuccessor(CQDTileSuccessorList& r_list, const CQDTileSuccessor& a_record);

    int32_t m_bLoaded = 0;
    CQDWalkMeshFaces m_walkable;
    // The walkable faces by cell of a grid over their extent, built on the first point lookup:
    // a cell lists, lowest index first, the faces whose bounding box (a little wider, against
    // rounding) touches it. Thin faces, whose containment test may answer yes far from them,
    // are listed apart and tried for every point.
    struct FaceGrid {
        bool m_bBuilt = false;
        float m_fMinX = 0.0f;
        float m_fMinY = 0.0f;
        float m_fCellX = 1.0f;
        float m_fCellY = 1.0f;
        int32_t m_nColumns = 0;
        int32_t m_nRows = 0;
        std::vector<int32_t> m_cellStart;  // m_nColumns * m_nRows + 1 offsets into m_cellFaces
        std::vector<int32_t> m_cellFaces;
        std::vector<int32_t> m_thinFaces;
    };
    FaceGrid m_faceGrid;
    CQDWalkMeshFaces m_nonWalkable;
    // Level 0 lives in m_walkable; levels 1 and 2 here (index 0 unused).
    std::vector<float> m_levelVertices[kLevels];
    std::vector<int32_t> m_levelFaces[kLevels];
    std::vector<int32_t> m_neighbours[kLevels];
    int32_t m_nLevelVertices[4] = {};
    int32_t m_nLevelFaces[4] = {};
    std::vector<CQDWalkMeshAABB> m_tree;
    int32_t m_nTreeRoot = -1;

    // Work fields of the tile path search (one search at a time; main thread only).
    float m_fGoalX = 0.0f;
    float m_fGoalY = 0.0f;
    float m_fGoalMinX = 0.0f;
    float m_fGoalMaxX = 0.0f;
    float m_fGoalMinY = 0.0f;
    float m_fGoalMaxY = 0.0f;
    int32_t m_nGoalFace = -1;
    float m_fBound = 0.0f;
    int32_t m_nPathLength = 0;
    // Point 2d is the node at depth d, point 2d + 1 the edge midpoint into depth d + 1; x, y pairs.
    std::vector<float> m_aPathPoints;
    std::vector<int32_t> m_aFaceStack;
    // Counted in microsecond estimates: 12 a node, 300 a successor list.
    int64_t m_nNodeCounter = 0;
    int64_t m_nNodeBudget = 0;
    float m_fSmallestExceeded = 0.0f;
    int32_t m_nDeepestNode = 0;
    std::unique_ptr<CQDTileCostTable> m_pCostTable;
    int32_t m_aEdgeUsed[kLevels][3] = {};
};
