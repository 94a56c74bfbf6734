// CQDSTile: the server's placed tile. Beside the placed tile's frame it links the tileset's tile
// record (and through it the tile's walk mesh), lists the triggers that overlap the tile, notes
// which of its lights changed, and asks the walk mesh in area terms: points are turned into the
// mesh's frame, heights made relative to the tile, and answers turned back.
//
// Argument frames, as the area's callers hold them:
//   area points        TestLineOfSight, WalkSegment, ClipSegment, TestSweptBox, GetRegionAt
//   corner offsets     ComputeHeight, GetSurfaceMaterial, the exit and region-point queries and
//                      PlotTilePath's start and reference points and the route's passage
//                      points (the point minus the tile's corner (10 column, 10 row))
// A tile without a record, or a record without a walk mesh, answers 0 to everything (-6.0 to
// ComputeHeight).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamegeometry/qdareatile.h"

class CQDArea;
class CQDSPathfindInfo;
class CQDTileRecord;
class CQDWalkMesh;

class CQDSTile : public CQDAreaTile {
public:
    static constexpr float kNoHeight = -6.0f;
    static constexpr int32_t kInitialTriggerCapacity = 8;

    CQDSTile();
    ~CQDSTile() override;
    CQDSTile(const CQDSTile&) = delete;
    CQDSTile& operator=(const CQDSTile&) = delete;

    // Each sets the matching changed flag to 1 when either value differs from the stored one,
    // to 0 otherwise.
    void SetMainLights(uint8_t a_nLight1, uint8_t a_nLight2) override;
    void SetSourceLights(uint8_t a_nLight1, uint8_t a_nLight2) override;

    // The tileset's record of the tile id (not owned; null when the id has none).
    void SetTileRecord(CQDTileRecord* a_pRecord) { m_pTileRecord = a_pRecord; }
    CQDTileRecord* GetTileRecord() const { return m_pTileRecord; }

    void AddTrigger(uint32_t a_nTriggerId);
    int32_t GetTriggerCount() const { return static_cast<int32_t>(m_aTriggers.size()); }
    uint32_t GetTrigger(int32_t a_nIndex) const { return m_aTriggers[static_cast<size_t>(a_nIndex)]; }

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
    // The walk mesh's tile path search for a state whose goal point is in area coordinates;
    // the path found is appended to the state's raw waypoints in area coordinates. The state's
    // goal and passage points are handed back unchanged.
    int PlotTilePath(CQDArea* a_pArea, CQDSPathfindInfo* a_pState, float a_fStartX, float a_fStartY,
                     float a_fReferenceX, float a_fReferenceY, uint32_t a_nTimeBudget);

    CQDTileRecord* m_pTileRecord;
    std::vector<uint32_t> m_aTriggers;
    // The doors standing within half a unit of the tile, and whether a placeable's walk mesh lies
    // on it.
    std::vector<uint32_t> m_aDoors;
    int32_t m_bPlaceableMesh = 0;
    // Kept for the tile's other users; cleared here and freed with the tile.
    std::unique_ptr<uint8_t[]> m_pExtraBuffer;
    int32_t m_nExtra1;
    int32_t m_nExtra2;
    int32_t m_bMainLightsChanged;
    int32_t m_bSourceLightsChanged;
    int32_t m_nExtra3;
    int32_t m_nExtra4;

private:
    CQDWalkMesh* GetWalkMesh() const;
    // Corner offsets to the mesh frame and back.
    void ToMesh(float a_fP, float a_fQ, float* r_pU, float* r_pV) const { AreaOffsetToMesh(a_fP, a_fQ, r_pU, r_pV); }
    void FromMesh(float a_fU, float a_fV, float* r_pP, float* r_pQ) const { MeshToAreaOffset(a_fU, a_fV, r_pP, r_pQ); }
};
