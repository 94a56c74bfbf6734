// CQDSTile: the server's placed tile. Beside the placed tile's frame and its walk-mesh questions
// (CQDAreaTile) it lists the triggers that overlap the tile, notes which of its lights changed, and
// runs the walk mesh's tile path search in area terms. PlotTilePath's start and reference points
// and the route's passage points are corner offsets (the point minus the tile's corner).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamegeometry/qdareatile.h"

class CQDArea;
class CQDSPathfindInfo;

class CQDSTile : public CQDAreaTile {
public:
    static constexpr int32_t kInitialTriggerCapacity = 8;

    CQDSTile();
    ~CQDSTile() override;
    CQDSTile(const CQDSTile&) = delete;
    CQDSTile& operator=(const CQDSTile&) = delete;

    // Each sets the matching changed flag to 1 when either value differs from the stored one,
    // to 0 otherwise.
    void SetMainLights(uint8_t a_nLight1, uint8_t a_nLight2) override;
    void SetSourceLights(uint8_t a_nLight1, uint8_t a_nLight2) override;

    void AddTrigger(uint32_t a_nTriggerId);
    int32_t GetTriggerCount() const { return static_cast<int32_t>(m_aTriggers.size()); }
    uint32_t GetTrigger(int32_t a_nIndex) const { return m_aTriggers[static_cast<size_t>(a_nIndex)]; }

    // The walk mesh's tile path search for a state whose goal point is in area coordinates;
    // the path found is appended to the state's raw waypoints in area coordinates. The state's
    // goal and passage points are handed back unchanged.
    int PlotTilePath(CQDArea* a_pArea, CQDSPathfindInfo* a_pState, float a_fStartX, float a_fStartY,
                     float a_fReferenceX, float a_fReferenceY, uint32_t a_nTimeBudget);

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
};
