// CQDArea: the base that the server's and the client's areas share. Beside the area properties
// that both read from the area file, it holds the geometry that placed objects add at run time,
// and answers the corridor question of every walk and sight test: does a rectangle of a given
// half-width, swept along a segment within a height band, meet a placeable's walk mesh or a door?
//
//   placeable meshes  one table entry per mesh: owner, first triangle, triangle count, first vertex,
//                     vertex count; the meshes' vertices (already turned and moved into area
//                     coordinates) and triangles (indices into the whole vertex array) form one
//                     growing soup. A removed mesh keeps its entry with the invalid owner and no
//                     triangles, so that the entry indices the objects hold stay valid.
//   door boxes        one axis-aligned box per door (minimum x, y, z, maximum x, y, z) and its owner.
//
// The door decisions are virtual: the server's area says whether a door blocks (its open state
// and its own walk mesh), which objects a test ignores, and how sight passes doors that do not
// block sight. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CQDGameObject;
class CQDSPathfindInfo;
class CQDDoorObstacle;

// The objects that a corridor test ignores (the source and target of a sight line, doors that
// sight passes), compared by their ids. The list does not own the objects.
class CQDAreaExclusionList {
public:
    static constexpr int32_t kInitialCapacity = 16;

    void Add(CQDGameObject* a_pObject);
    // 1 when an object with the id is listed.
    int Contains(uint32_t a_nObjectId) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_aObjects.size()); }
    CQDGameObject* Get(int32_t a_nIndex) const { return m_aObjects[static_cast<size_t>(a_nIndex)]; }

    std::vector<CQDGameObject*> m_aObjects;
};

class CQDArea {
public:
    // Radii in (kRadiusSqueezeLow, kRadiusSqueezeHigh] are tested as kSqueezedRadius: creatures of
    // ordinary size plan their walks between placeables as if they were thin.
    static constexpr float kRadiusSqueezeLow = 0.1f;
    static constexpr float kRadiusSqueezeHigh = 0.65f;
    static constexpr float kSqueezedRadius = 0.1f;

    CQDArea();
    virtual ~CQDArea();
    CQDArea(const CQDArea&) = delete;
    CQDArea& operator=(const CQDArea&) = delete;

    // ---- virtual operations (the server's area overrides the door ones) ----

    // Whether the objects of the area leave a step of a path search free; the base has none.
    virtual int TestStepObjects(float a_fX1, float a_fY1, float a_fX2, float a_fY2, CQDSPathfindInfo* a_pState);
    // Sight through the door named by *r_pBlocker: the server's area adds a door that does not
    // block sight to the list and tests the corridor again. The base lets no door pass (0).
    virtual int PassDoorForSight(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom, float a_fTop,
                                 float a_fRadius, uint32_t a_nExcludedDoor, uint32_t* r_pBlocker, int a_bStrict,
                                 CQDAreaExclusionList* a_pList, int a_bSeeThrough);
    // 1 when the test ignores the object; the base ignores none.
    virtual int IsObjectInList(uint32_t a_nObjectId, const CQDAreaExclusionList* a_pList);
    // 1 when the door lets the segment pass, 0 when it blocks (see TestDoorObstacleRule).
    virtual int TestDoorObstacle(uint32_t a_nDoorId, float a_fX1, float a_fY1, float a_fX2, float a_fY2,
                                 float a_fBottom, float a_fTop, float a_fRadius, uint32_t a_nExcludedDoor,
                                 int a_bStrict) = 0;
    virtual int SetFog(uint8_t a_nAmount, uint32_t a_nRed, uint32_t a_nGreen, uint32_t a_nBlue);
    virtual int SetIsNight(int32_t a_bIsNight);
    virtual int SetWindPower(uint8_t a_nWindPower);

    // ---- placeable meshes ----

    // Adds a mesh given in its owner's frame: each vertex (vx, vy, vz) is placed at
    // (f.y vx + f.x vy, f.y vy - f.x vx, vz) + position, f the owner's facing. Answers the new
    // entry's index, or -1 when the mesh is refused (a negative count, a triangle index outside
    // the mesh's vertices, or a soup that would outgrow 32-bit counts); nothing is added then.
    int32_t AddObjectMesh(uint32_t a_nOwnerId, float a_fFacingX, float a_fFacingY, float a_fX, float a_fY, float a_fZ,
                          int32_t a_nVertexCount, const float* a_pVertices, int32_t a_nTriangleCount,
                          const int32_t* a_pIndices);
    // Rewrites an entry in place when it holds the same owner and the same counts (and the new
    // indices lie within the mesh); otherwise nothing changes.
    void UpdateObjectMesh(int32_t a_nEntry, uint32_t a_nOwnerId, float a_fFacingX, float a_fFacingY, float a_fX,
                          float a_fY, float a_fZ, int32_t a_nVertexCount, const float* a_pVertices,
                          int32_t a_nTriangleCount, const int32_t* a_pIndices);
    // Takes the entry's vertices and triangles out of the soup; later ones move down. The entry
    // stays with the invalid owner and zero counts. -1 or an index past the table is ignored.
    void RemoveObjectMesh(int32_t a_nEntry);

    int32_t GetObjectMeshCount() const { return static_cast<int32_t>(m_aMeshOwner.size()); }
    int32_t GetTriangleCount() const { return static_cast<int32_t>(m_aIndices.size() / 3); }
    int32_t GetVertexCount() const { return static_cast<int32_t>(m_aVertices.size() / 3); }

    // ---- door boxes ----

    int AddDoorBox(uint32_t a_nDoorId, const float a_vMin[3], const float a_vMax[3]);
    // 1 when the first box of the door was removed.
    int RemoveDoorBox(uint32_t a_nDoorId);
    int32_t GetDoorBoxCount() const { return static_cast<int32_t>(m_aDoorOwners.size()); }

    // ---- corridor tests ----

    // 1 when a rectangle of half-width a_fRadius swept from (x1, y1) to (x2, y2), reaching the
    // radius beyond the end, meets no placeable triangle within [bottom, top] and no door that
    // blocks; 0 when blocked, with *r_pBlocker (when given) the door's id when a door blocked.
    // With a_bStrict closed doors block; otherwise creatures plan their walks through them. With
    // a_bSeeThrough a blocking door is handed to PassDoorForSight.
    int TestCorridor(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom, float a_fTop, float a_fRadius,
                     uint32_t a_nExcludedDoor, uint32_t* r_pBlocker, int a_bStrict = 0,
                     CQDAreaExclusionList* a_pList = nullptr, int a_bSeeThrough = 0);
    // The door half of TestCorridor: 1 when no door box in the way blocks.
    int TestDoorBoxes(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom, float a_fTop,
                      float a_fRadius, uint32_t a_nExcludedDoor, uint32_t* r_pBlocker, int a_bStrict = 0,
                      CQDAreaExclusionList* a_pList = nullptr, int a_bSeeThrough = 0);
    // 1 with the meeting point of the segments p1p2 and q1q2 (ends included). Segments pointing
    // exactly the same way never meet; collinear segments pointing opposite ways meet at a shared
    // end point when they overlap.
    static int IntersectSegments(const float a_vP1[2], const float a_vP2[2], const float a_vQ1[2],
                                 const float a_vQ2[2], float r_vPoint[2]);

    // The server's door test, given the door (null when the id names no door) and whether it is
    // the excluded door: a door that is not closed, the excluded door, or any door in a strict
    // test answers its own walk-mesh test (a destroyed door passes); a closed door in a lenient
    // test passes, because creatures plan their walks through closed doors.
    static int TestDoorObstacleRule(CQDDoorObstacle* a_pDoor, int a_bIsExcludedDoor, float a_fX1, float a_fY1,
                                    float a_fX2, float a_fY2, float a_fBottom, float a_fTop, float a_fRadius,
                                    int a_bStrict);

    // ---- area properties read from the area file (the areas fill them) ----
    uint32_t m_nFlags;
    uint32_t m_nFogColor[3];
    uint8_t m_nFogAmount;
    int32_t m_nWidth;
    int32_t m_nHeight;
    uint32_t m_nMoonAmbientColor;
    uint32_t m_nMoonDiffuseColor;
    uint32_t m_nMoonFogColor;
    uint8_t m_nMoonFogAmount;
    int32_t m_bMoonShadows;
    uint32_t m_nSunAmbientColor;
    uint32_t m_nSunDiffuseColor;
    uint32_t m_nSunFogColor;
    uint8_t m_nSunFogAmount;
    int32_t m_bSunShadows;
    int32_t m_bDayNightCycle;
    int32_t m_bIsNight;
    uint8_t m_nSkyBox;
    uint8_t m_nChanceRain;
    uint8_t m_nChanceSnow;
    uint8_t m_nChanceLightning;
    uint8_t m_nWindPower;
    int32_t m_bNoRest;
    uint8_t m_nShadowOpacity;
    float m_fFogClipDist;

    // ---- placeable mesh table (parallel arrays, one element per entry) ----
    std::vector<uint32_t> m_aMeshOwner;
    std::vector<int32_t> m_aMeshFirstTriangle;
    std::vector<int32_t> m_aMeshTriangleCount;
    std::vector<int32_t> m_aMeshFirstVertex;
    std::vector<int32_t> m_aMeshVertexCount;
    // Three vertex indices per triangle, three floats per vertex.
    std::vector<int32_t> m_aIndices;
    std::vector<float> m_aVertices;

    // ---- door boxes: six floats per box, one owner per box ----
    std::vector<float> m_aDoorBoxes;
    std::vector<uint32_t> m_aDoorOwners;

private:
    bool PlaceMesh(int32_t a_nFirstVertex, float a_fFacingX, float a_fFacingY, float a_fX, float a_fY, float a_fZ,
                   int32_t a_nVertexCount, const float* a_pVertices, int32_t a_nTriangleCount,
                   const int32_t* a_pIndices, float* r_pVertices, int32_t* r_pIndices) const;
    bool TriangleBlocksRectangle(int32_t a_nTriangle, const float a_vCorners[4][2], const float a_vBoxMin[2],
                                 const float a_vBoxMax[2], float a_fBottom, float a_fTop) const;
};
