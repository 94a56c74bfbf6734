// CQDAreaTile: one placed tile of an area, shared by the client's and the server's areas. An area
// is a grid of square tiles of 10 units; tile (column c, row r) covers [10c, 10c + 10] x
// [10r, 10r + 10] and its position is its centre, at the height of its level.
//
// The tile's walk mesh is authored in its own frame, the square (0, 0)..(10, 10), and placed at
// the tile's corner (10c, 10r) turned by the tile's orientation o (quarter turns counter-clockwise
// about the tile's centre). A mesh point (u, v) lies at the area offset R_o(u, v) from the corner:
//
//   o   R_o(u, v)             mesh point of the area offset (p, q)
//   0   (u, v)                (p, q)
//   1   (10 - v, u)           (q, 10 - p)
//   2   (10 - u, 10 - v)      (10 - p, 10 - q)
//   3   (v, 10 - u)           (10 - q, p)
//
// Heights in the mesh frame are relative to the tile's z.
//
// The tile links the tileset's tile record (and through it the tile's walk mesh) and asks the walk
// mesh in area terms, so that the client's and the server's tiles give the same answers: points
// are turned into the mesh's frame, heights made relative to the tile, and answers turned back.
// Argument frames, as the areas' callers hold them:
//   area points        TestLineOfSight, WalkSegment, ClipSegment, TestSweptBox, GetRegionAt
//   corner offsets     ComputeHeight, GetSurfaceMaterial, the exit and region-point queries
//                      (the point minus the tile's corner (10 column, 10 row))
// A tile without a record, or a record without a walk mesh, answers 0 to everything (kNoHeight to
// ComputeHeight).
#pragma once

#include <cstdint>

class CQDTileRecord;
class CQDWalkMesh;

class CQDAreaTile {
public:
    static constexpr float kTileSize = 10.0f;
    static constexpr float kNoHeight = -6.0f;

    CQDAreaTile();
    virtual ~CQDAreaTile();

    virtual void SetMainLights(uint8_t a_nLight1, uint8_t a_nLight2);
    virtual void SetSourceLights(uint8_t a_nLight1, uint8_t a_nLight2);
    virtual void SetReplaceTexture(uint8_t a_nIndex);
    virtual void SetAnimLoops(uint8_t a_nLoop1, uint8_t a_nLoop2, uint8_t a_nLoop3);

    void SetTileId(int32_t a_nTileId) { m_nTileId = a_nTileId; }
    int32_t GetTileId() const { return m_nTileId; }
    // Quarter turns 0 to 3; the conversions treat any other value as 0.
    void SetOrientation(int32_t a_nOrientation) { m_nOrientation = a_nOrientation; }
    int32_t GetOrientation() const { return m_nOrientation; }
    // Places the tile in the grid: its centre (10c + 5, 10r + 5) at the height level x the step.
    void SetPosition(int32_t a_nColumn, int32_t a_nRow, int32_t a_nHeightLevel, float a_fHeightStep);
    // Both outputs are written only when both are given.
    void GetGridPosition(int32_t* r_pColumn, int32_t* r_pRow) const;
    int32_t GetHeightLevel() const { return m_nHeight; }
    float GetZ() const { return m_vPosition[2]; }

    void GetMainLights(uint8_t* r_pLight1, uint8_t* r_pLight2) const;
    void GetSourceLights(uint8_t* r_pLight1, uint8_t* r_pLight2) const;
    uint8_t GetReplaceTexture() const { return m_nReplaceTexture; }
    void GetAnimLoops(uint8_t* r_pLoop1, uint8_t* r_pLoop2, uint8_t* r_pLoop3) const;

    // Absolute points: the mesh point (u, v) is written as corner + (u, v).
    void MeshToArea(float a_fX, float a_fY, float* r_pX, float* r_pY) const;
    void AreaToMesh(float a_fX, float a_fY, float* r_pX, float* r_pY) const;
    // Offsets from the corner: mesh point (u, v) and area offset (p, q) of the table above.
    void MeshToAreaOffset(float a_fU, float a_fV, float* r_pP, float* r_pQ) const;
    void AreaOffsetToMesh(float a_fP, float a_fQ, float* r_pU, float* r_pV) const;
    // The tile's corner (10c, 10r).
    float GetCornerX() const { return kTileSize * static_cast<float>(m_nColumn); }
    float GetCornerY() const { return kTileSize * static_cast<float>(m_nRow); }

    // The tileset's record of the tile id (not owned; null when the id has none).
    void SetTileRecord(CQDTileRecord* a_pRecord) { m_pTileRecord = a_pRecord; }
    CQDTileRecord* GetTileRecord() const { return m_pTileRecord; }
    // The record's walk mesh; null without record.
    CQDWalkMesh* GetWalkMesh() const;

    // ---- walk-mesh questions in area terms ----
    int TestLineOfSight(uint32_t a_nDirections, float a_fStartX, float a_fStartY, float a_fStartZ, float a_fEndX,
                        float a_fEndY, float a_fEndZ, float* r_pHitX, float* r_pHitY, float* r_pHitZ);
    int WalkSegment(float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY, float* r_pEntryX,
                    float* r_pEntryY, float* r_pExitX, float* r_pExitY, float* r_pLowest, float* r_pHighest);
    // The segment's entry and exit in the tile, with heights interpolated along the segment.
    int ClipSegment(float a_fStartX, float a_fStartY, float a_fStartZ, float a_fEndX, float a_fEndY, float a_fEndZ,
                    float* r_pEntryX, float* r_pEntryY, float* r_pEntryZ, float* r_pExitX, float* r_pExitY,
                    float* r_pExitZ);
    float ComputeHeight(float a_fX, float a_fY);
    int32_t GetSurfaceMaterial(float a_fX, float a_fY);
    // The path-node queries take another node of the tile (a letter and orientation of its record)
    // in place of its own path node when given a letter; 0 means the tile's own.
    int32_t GetRegionAt(float a_fX, float a_fY, char a_cLetter = 0, int32_t a_nOrientation = 0);
    int32_t GetExitCount(char a_cLetter = 0, int32_t a_nOrientation = 0);
    int GetExit(int32_t a_nIndex, float* r_pX, float* r_pY, int32_t* r_pRegion, char a_cLetter = 0,
                int32_t a_nOrientation = 0);
    int GetRegionPoint(int32_t a_nIndex, float* r_pX, float* r_pY);
    int32_t FindExitAt(float a_fX, float a_fY);
    int32_t GetExitRegion(float a_fX, float a_fY, char a_cLetter = 0, int32_t a_nOrientation = 0);
    int TestSweptBox(float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY, float a_fBottom, float a_fTop,
                     float a_fWidth);

    float m_vPosition[3];
    int32_t m_nTileId;
    int32_t m_nHeight;
    int32_t m_nColumn;
    int32_t m_nRow;
    int32_t m_nOrientation;
    uint8_t m_nMainLight1;
    uint8_t m_nMainLight2;
    uint8_t m_nSourceLight1;
    uint8_t m_nSourceLight2;
    uint8_t m_nReplaceTexture;
    uint8_t m_nAnimLoop1;
    uint8_t m_nAnimLoop2;
    uint8_t m_nAnimLoop3;
    CQDTileRecord* m_pTileRecord;

protected:
    // Corner offsets to the mesh frame and back.
    void ToMesh(float a_fP, float a_fQ, float* r_pU, float* r_pV) const { AreaOffsetToMesh(a_fP, a_fQ, r_pU, r_pV); }
    void FromMesh(float a_fU, float a_fV, float* r_pP, float* r_pQ) const { MeshToAreaOffset(a_fU, a_fV, r_pP, r_pQ); }
};
