#include "gamegeometry/qdstile.h"

#include <cmath>

#include "gamegeometry/qdspathfindinfo.h"
#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdwalkmesh.h"

namespace qdstile {

// Where a point of a segment lies along it, 0 at the start and 1 at the end, measured on x (on y
// for a segment of hardly any x extent); 0 for a segment of hardly any extent at all.
float FractionAlong(float a_fX, float a_fY, float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY)
{
    const float l_fDx = a_fEndX - a_fStartX;
    const float l_fDy = a_fEndY - a_fStartY;
    if (std::fabs(l_fDx) >= 0.001f) {
        return (a_fX - a_fStartX) / l_fDx;
    }
    if (std::fabs(l_fDy) >= 0.001f) {
        return (a_fY - a_fStartY) / l_fDy;
    }
    return 0.0f;
}

bool Near(float a_fX1, float a_fY1, float a_fX2, float a_fY2)
{
    return std::fabs(a_fX1 - a_fX2) <= 0.001f && std::fabs(a_fY1 - a_fY2) <= 0.001f;
}

}  // namespace qdstile

CQDSTile::CQDSTile()
    : m_pTileRecord(nullptr),
      m_nExtra1(0),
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
    if (m_aTriggers.capacity() == 0) {
        m_aTriggers.reserve(kInitialTriggerCapacity);
    }
    m_aTriggers.push_back(a_nTriggerId);
}

CQDWalkMesh* CQDSTile::GetWalkMesh() const { return m_pTileRecord != nullptr ? m_pTileRecord->GetWalkMesh() : nullptr; }

int CQDSTile::TestLineOfSight(uint32_t a_nDirections, float a_fStartX, float a_fStartY, float a_fStartZ, float a_fEndX,
                              float a_fEndY, float a_fEndZ, float* r_pHitX, float* r_pHitY, float* r_pHitZ)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr) {
        return 0;
    }
    const float l_fCornerX = GetCornerX();
    const float l_fCornerY = GetCornerY();
    float l_fU1 = 0, l_fV1 = 0, l_fU2 = 0, l_fV2 = 0;
    ToMesh(a_fStartX - l_fCornerX, a_fStartY - l_fCornerY, &l_fU1, &l_fV1);
    ToMesh(a_fEndX - l_fCornerX, a_fEndY - l_fCornerY, &l_fU2, &l_fV2);
    float l_fHitU = 0, l_fHitV = 0, l_fHitZ = 0;
    const int l_nClear = l_pMesh->TestLineOfSight(a_nDirections, l_fU1, l_fV1, a_fStartZ - GetZ(), l_fU2, l_fV2,
                                                  a_fEndZ - GetZ(), l_fHitU, l_fHitV, l_fHitZ);
    if (!l_nClear) {
        float l_fP = 0, l_fQ = 0;
        FromMesh(l_fHitU, l_fHitV, &l_fP, &l_fQ);
        *r_pHitX = l_fP + l_fCornerX;
        *r_pHitY = l_fQ + l_fCornerY;
        *r_pHitZ = l_fHitZ + GetZ();
    }
    return l_nClear;
}

int CQDSTile::WalkSegment(float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY, float* r_pEntryX,
                          float* r_pEntryY, float* r_pExitX, float* r_pExitY, float* r_pLowest, float* r_pHighest)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr) {
        return 0;
    }
    float l_fX1 = 0, l_fY1 = 0, l_fX2 = 0, l_fY2 = 0;
    AreaToMesh(a_fStartX, a_fStartY, &l_fX1, &l_fY1);
    AreaToMesh(a_fEndX, a_fEndY, &l_fX2, &l_fY2);
    float l_fEntryX = 0, l_fEntryY = 0, l_fExitX = 0, l_fExitY = 0, l_fLowest = 0, l_fHighest = 0;
    const int l_nWalked = l_pMesh->WalkSegment(m_nColumn, m_nRow, l_fX1, l_fY1, l_fX2, l_fY2, l_fEntryX, l_fEntryY,
                                               l_fExitX, l_fExitY, l_fLowest, l_fHighest);
    if (l_nWalked) {
        MeshToArea(l_fEntryX, l_fEntryY, r_pEntryX, r_pEntryY);
        MeshToArea(l_fExitX, l_fExitY, r_pExitX, r_pExitY);
        *r_pLowest = l_fLowest + GetZ();
        *r_pHighest = l_fHighest + GetZ();
    }
    return l_nWalked;
}

int CQDSTile::ClipSegment(float a_fStartX, float a_fStartY, float a_fStartZ, float a_fEndX, float a_fEndY,
                          float a_fEndZ, float* r_pEntryX, float* r_pEntryY, float* r_pEntryZ, float* r_pExitX,
                          float* r_pExitY, float* r_pExitZ)
{
    if (GetWalkMesh() == nullptr) {
        return 0;
    }
    float l_fX1 = 0, l_fY1 = 0, l_fX2 = 0, l_fY2 = 0;
    AreaToMesh(a_fStartX, a_fStartY, &l_fX1, &l_fY1);
    AreaToMesh(a_fEndX, a_fEndY, &l_fX2, &l_fY2);
    float l_fEntryX = 0, l_fEntryY = 0, l_fExitX = 0, l_fExitY = 0;
    const int l_nClipped = CQDWalkMesh::ClipSegmentToTile(m_nColumn, m_nRow, l_fX1, l_fY1, l_fX2, l_fY2, l_fEntryX,
                                                          l_fEntryY, l_fExitX, l_fExitY);
    if (!l_nClipped) {
        return 0;
    }
    float l_fAx = 0, l_fAy = 0, l_fBx = 0, l_fBy = 0;
    MeshToArea(l_fEntryX, l_fEntryY, &l_fAx, &l_fAy);
    MeshToArea(l_fExitX, l_fExitY, &l_fBx, &l_fBy);
    const float l_fEntryT = qdstile::Near(l_fAx, l_fAy, a_fStartX, a_fStartY)
                                ? 0.0f
                                : qdstile::FractionAlong(l_fAx, l_fAy, a_fStartX, a_fStartY, a_fEndX, a_fEndY);
    const float l_fExitT = qdstile::Near(l_fBx, l_fBy, a_fEndX, a_fEndY)
                               ? 1.0f
                               : qdstile::FractionAlong(l_fBx, l_fBy, a_fStartX, a_fStartY, a_fEndX, a_fEndY);
    *r_pEntryX = l_fAx;
    *r_pEntryY = l_fAy;
    *r_pEntryZ = a_fStartZ + l_fEntryT * (a_fEndZ - a_fStartZ);
    *r_pExitX = l_fBx;
    *r_pExitY = l_fBy;
    *r_pExitZ = a_fStartZ + l_fExitT * (a_fEndZ - a_fStartZ);
    return l_nClipped;
}

float CQDSTile::ComputeHeight(float a_fX, float a_fY)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr) {
        return kNoHeight;
    }
    float l_fU = 0, l_fV = 0;
    ToMesh(a_fX, a_fY, &l_fU, &l_fV);
    return l_pMesh->ComputeHeight(l_fU, l_fV) + GetZ();
}

int32_t CQDSTile::GetSurfaceMaterial(float a_fX, float a_fY)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr) {
        return 0;
    }
    float l_fU = 0, l_fV = 0;
    ToMesh(a_fX, a_fY, &l_fU, &l_fV);
    return l_pMesh->GetSurfaceMaterial(l_fU, l_fV);
}

int32_t CQDSTile::GetRegionAt(float a_fX, float a_fY, char a_cLetter, int32_t a_nOrientation)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr) {
        return 0;
    }
    float l_fX = 0, l_fY = 0;
    AreaToMesh(a_fX, a_fY, &l_fX, &l_fY);
    return l_pMesh->GetRegionAt(m_nColumn, m_nRow, l_fX, l_fY, a_cLetter, a_nOrientation);
}

int32_t CQDSTile::GetExitCount(char a_cLetter, int32_t a_nOrientation)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    return l_pMesh != nullptr ? l_pMesh->GetExitCount(a_cLetter, a_nOrientation) : 0;
}

int CQDSTile::GetExit(int32_t a_nIndex, float* r_pX, float* r_pY, int32_t* r_pRegion, char a_cLetter,
                      int32_t a_nOrientation)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    float l_fU = 0, l_fV = 0;
    int32_t l_nRegion = 0;
    if (l_pMesh == nullptr || !l_pMesh->GetExit(a_nIndex, l_fU, l_fV, l_nRegion, a_cLetter, a_nOrientation)) {
        return 0;
    }
    FromMesh(l_fU, l_fV, r_pX, r_pY);
    *r_pRegion = l_nRegion;
    return 1;
}

int CQDSTile::GetRegionPoint(int32_t a_nIndex, float* r_pX, float* r_pY)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    float l_fU = 0, l_fV = 0;
    if (l_pMesh == nullptr || !l_pMesh->GetRegionPoint(a_nIndex, l_fU, l_fV, 0, 0)) {
        return 0;
    }
    FromMesh(l_fU, l_fV, r_pX, r_pY);
    return 1;
}

int32_t CQDSTile::FindExitAt(float a_fX, float a_fY)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr) {
        return 0;
    }
    float l_fU = 0, l_fV = 0;
    ToMesh(a_fX, a_fY, &l_fU, &l_fV);
    return l_pMesh->FindExitAt(l_fU, l_fV);
}

int32_t CQDSTile::GetExitRegion(float a_fX, float a_fY, char a_cLetter, int32_t a_nOrientation)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr) {
        return 0;
    }
    float l_fU = 0, l_fV = 0;
    ToMesh(a_fX, a_fY, &l_fU, &l_fV);
    return l_pMesh->GetExitRegion(l_fU, l_fV, a_cLetter, a_nOrientation);
}

int CQDSTile::TestSweptBox(float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY, float a_fBottom, float a_fTop,
                           float a_fWidth)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr) {
        return 0;
    }
    float l_fU1 = 0, l_fV1 = 0, l_fU2 = 0, l_fV2 = 0;
    ToMesh(a_fStartX - GetCornerX(), a_fStartY - GetCornerY(), &l_fU1, &l_fV1);
    ToMesh(a_fEndX - GetCornerX(), a_fEndY - GetCornerY(), &l_fU2, &l_fV2);
    return l_pMesh->TestSweptBox(l_fU1, l_fV1, l_fU2, l_fV2, a_fBottom - GetZ(), a_fTop - GetZ(), a_fWidth);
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
    if (a_pState->GetTileRouteCount() <= 1) {
        ToMesh(l_vGoal[0] - GetCornerX(), l_vGoal[1] - GetCornerY(), &a_pState->m_vGoal[0], &a_pState->m_vGoal[1]);
    } else {
        for (size_t l_n = 0; l_n + 1 < a_pState->m_aTilePassages.size(); l_n += 2) {
            ToMesh(l_passages[l_n], l_passages[l_n + 1], &a_pState->m_aTilePassages[l_n],
                   &a_pState->m_aTilePassages[l_n + 1]);
        }
    }
    const size_t l_nFirstNew = a_pState->m_aRawPath.size() & ~static_cast<size_t>(1);
    const int l_nAnswer = l_pMesh->PlotTilePath(*this, a_pArea, a_pState, l_fStartX, l_fStartY, l_fReferenceX,
                                                l_fReferenceY, a_nTimeBudget, 0);
    a_pState->m_vGoal[0] = l_vGoal[0];
    a_pState->m_vGoal[1] = l_vGoal[1];
    a_pState->m_aTilePassages = l_passages;
    if (GetOrientation() != 0) {
        std::vector<float>& l_raw = a_pState->m_aRawPath;
        for (size_t l_n = l_nFirstNew; l_n + 1 < l_raw.size(); l_n += 2) {
            MeshToArea(l_raw[l_n], l_raw[l_n + 1], &l_raw[l_n], &l_raw[l_n + 1]);
        }
    }
    return l_nAnswer;
}
