/*
 * Adds to the base tile a note of whether its lights changed, a list of triggers and a path search
 * inside the tile. PlotTilePath turns the start, the reference point and the goal or passages into
 * the frame of the walk mesh and lets the mesh search. Then it puts the caller's values back and
 * turns the newly added path points into the area's frame.
 */
#include "gamegeometry/qdstile.h"

#include "gamegeometry/qdspathfindinfo.h"
#include "gamegeometry/qdwalkmesh.h"

CQDSTile::CQDSTile()
    : m_nExtra1(0),
      m_nExtra2(0),
      m_bMainLightsChanged(0),
      m_bSourceLightsChanged(0),
      m_nExtra3(0),
      m_nExtra4(0)
{
}

CQDSTile::~CQDSTile() = default;

void CQDSTile::SetMainLights(uint8_t a_nLight1, uint8_t a_nLight2)
{
    // The old values must be compared before the base setter takes the new ones. The flag tells of
    // the last call only: setting the same lights again puts it back to 0.
    m_bMainLightsChanged = (a_nLight1 != m_nMainLight1 || a_nLight2 != m_nMainLight2) ? 1 : 0;
    CQDAreaTile::SetMainLights(a_nLight1, a_nLight2);
}

void CQDSTile::SetSourceLights(uint8_t a_nLight1, uint8_t a_nLight2)
{
    m_bSourceLightsChanged = (a_nLight1 != m_nSourceLight1 || a_nLight2 != m_nSourceLight2) ? 1 : 0;
    CQDAreaTile::SetSourceLights(a_nLight1, a_nLight2);
}

void CQDSTile::AddTrigger(uint32_t a_nTriggerId)
{
    // Capacity is zero only before the first trigger, so the reserve happens once and a tile
    // without triggers holds no memory for them.
    if (m_aTriggers.capacity() == 0) {
        m_aTriggers.reserve(kInitialTriggerCapacity);
    }
    m_aTriggers.push_back(a_nTriggerId);
}

int CQDSTile::PlotTilePath(CQDArea* a_pArea, CQDSPathfindInfo* a_pState, float a_fStartX, float a_fStartY,
                           float a_fReferenceX, float a_fReferenceY, uint32_t a_nTimeBudget)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr || a_pState == nullptr) {
        return 0;
    }
    float l_fStartX = 0, l_fStartY = 0, l_fReferenceX = 0, l_fReferenceY = 0;
    ToMesh(a_fStartX, a_fStartY, &l_fStartX, &l_fStartY);
    ToMesh(a_fReferenceX, a_fReferenceY, &l_fReferenceX, &l_fReferenceY);

    // The search reads its goal in the mesh frame; the caller's values are put back afterwards
    // as they were rather than turned back, which could round them.
    const float l_vGoal[2] = {a_pState->m_vGoal[0], a_pState->m_vGoal[1]};
    const std::vector<float> l_passages = a_pState->m_aTilePassages;
    // On a route of one tile at most the goal lies in this tile but in area coordinates, so the
    // corner is taken off first: x 23 with a corner at 20 becomes 3. On a longer route the
    // passages are turned instead, and no corner is subtracted from them.
    if (a_pState->GetTileRouteCount() <= 1) {
        ToMesh(l_vGoal[0] - GetCornerX(), l_vGoal[1] - GetCornerY(), &a_pState->m_vGoal[0], &a_pState->m_vGoal[1]);
    } else {
        for (size_t l_n = 0; l_n + 1 < a_pState->m_aTilePassages.size(); l_n += 2) {
            ToMesh(l_passages[l_n], l_passages[l_n + 1], &a_pState->m_aTilePassages[l_n],
                   &a_pState->m_aTilePassages[l_n + 1]);
        }
    }
    // Points are pairs of floats. Clearing the lowest bit starts at a whole pair, so a path of 7
    // floats starts at 6.
    const size_t l_nFirstNew = a_pState->m_aRawPath.size() & ~static_cast<size_t>(1);
    const int l_nAnswer = l_pMesh->PlotTilePath(*this, a_pArea, a_pState, l_fStartX, l_fStartY, l_fReferenceX,
                                                l_fReferenceY, a_nTimeBudget, 0);
    a_pState->m_vGoal[0] = l_vGoal[0];
    a_pState->m_vGoal[1] = l_vGoal[1];
    a_pState->m_aTilePassages = l_passages;
    if (GetOrientation() != 0) {
        std::vector<float>& l_raw = a_pState->m_aRawPath;
        // Starts at the first new pair, because points from before this call must not be turned
        // again.
        for (size_t l_n = l_nFirstNew; l_n + 1 < l_raw.size(); l_n += 2) {
            MeshToArea(l_raw[l_n], l_raw[l_n + 1], &l_raw[l_n], &l_raw[l_n + 1]);
        }
    }
    return l_nAnswer;
}
