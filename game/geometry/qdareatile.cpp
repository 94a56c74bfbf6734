#include "gamegeometry/qdareatile.h"

CQDAreaTile::CQDAreaTile()
    : m_vPosition{},
      m_nTileId(0),
      m_nHeight(0),
      m_nColumn(0),
      m_nRow(0),
      m_nOrientation(0),
      m_nMainLight1(0),
      m_nMainLight2(0),
      m_nSourceLight1(0),
      m_nSourceLight2(0),
      m_nReplaceTexture(0),
      m_nAnimLoop1(0),
      m_nAnimLoop2(0),
      m_nAnimLoop3(0)
{
}

CQDAreaTile::~CQDAreaTile() = default;

void CQDAreaTile::SetMainLights(uint8_t a_nLight1, uint8_t a_nLight2)
{
    m_nMainLight1 = a_nLight1;
    m_nMainLight2 = a_nLight2;
}

void CQDAreaTile::SetSourceLights(uint8_t a_nLight1, uint8_t a_nLight2)
{
    m_nSourceLight1 = a_nLight1;
    m_nSourceLight2 = a_nLight2;
}

void CQDAreaTile::SetReplaceTexture(uint8_t a_nIndex) { m_nReplaceTexture = a_nIndex; }

void CQDAreaTile::SetAnimLoops(uint8_t a_nLoop1, uint8_t a_nLoop2, uint8_t a_nLoop3)
{
    m_nAnimLoop1 = a_nLoop1;
    m_nAnimLoop2 = a_nLoop2;
    m_nAnimLoop3 = a_nLoop3;
}

void CQDAreaTile::SetPosition(int32_t a_nColumn, int32_t a_nRow, int32_t a_nHeightLevel, float a_fHeightStep)
{
    m_nColumn = a_nColumn;
    m_nRow = a_nRow;
    m_nHeight = a_nHeightLevel;
    m_vPosition[0] = kTileSize * static_cast<float>(a_nColumn) + kTileSize * 0.5f;
    m_vPosition[1] = kTileSize * static_cast<float>(a_nRow) + kTileSize * 0.5f;
    m_vPosition[2] = static_cast<float>(a_nHeightLevel) * a_fHeightStep;
}

void CQDAreaTile::GetGridPosition(int32_t* r_pColumn, int32_t* r_pRow) const
{
    if (r_pColumn == nullptr || r_pRow == nullptr) {
        return;
    }
    *r_pColumn = m_nColumn;
    *r_pRow = m_nRow;
}

void CQDAreaTile::GetMainLights(uint8_t* r_pLight1, uint8_t* r_pLight2) const
{
    *r_pLight1 = m_nMainLight1;
    *r_pLight2 = m_nMainLight2;
}

void CQDAreaTile::GetSourceLights(uint8_t* r_pLight1, uint8_t* r_pLight2) const
{
    *r_pLight1 = m_nSourceLight1;
    *r_pLight2 = m_nSourceLight2;
}

void CQDAreaTile::GetAnimLoops(uint8_t* r_pLoop1, uint8_t* r_pLoop2, uint8_t* r_pLoop3) const
{
    *r_pLoop1 = m_nAnimLoop1;
    *r_pLoop2 = m_nAnimLoop2;
    *r_pLoop3 = m_nAnimLoop3;
}

void CQDAreaTile::MeshToAreaOffset(float a_fU, float a_fV, float* r_pP, float* r_pQ) const
{
    float l_fP = a_fU;
    float l_fQ = a_fV;
    switch (m_nOrientation) {
    case 1:
        l_fP = kTileSize - a_fV;
        l_fQ = a_fU;
        break;
    case 2:
        l_fP = kTileSize - a_fU;
        l_fQ = kTileSize - a_fV;
        break;
    case 3:
        l_fP = a_fV;
        l_fQ = kTileSize - a_fU;
        break;
    default:
        break;
    }
    *r_pP = l_fP;
    *r_pQ = l_fQ;
}

void CQDAreaTile::AreaOffsetToMesh(float a_fP, float a_fQ, float* r_pU, float* r_pV) const
{
    float l_fU = a_fP;
    float l_fV = a_fQ;
    switch (m_nOrientation) {
    case 1:
        l_fU = a_fQ;
        l_fV = kTileSize - a_fP;
        break;
    case 2:
        l_fU = kTileSize - a_fP;
        l_fV = kTileSize - a_fQ;
        break;
    case 3:
        l_fU = kTileSize - a_fQ;
        l_fV = a_fP;
        break;
    default:
        break;
    }
    *r_pU = l_fU;
    *r_pV = l_fV;
}

void CQDAreaTile::MeshToArea(float a_fX, float a_fY, float* r_pX, float* r_pY) const
{
    const float l_fCornerX = GetCornerX();
    const float l_fCornerY = GetCornerY();
    float l_fP = 0.0f;
    float l_fQ = 0.0f;
    MeshToAreaOffset(a_fX - l_fCornerX, a_fY - l_fCornerY, &l_fP, &l_fQ);
    *r_pX = l_fP + l_fCornerX;
    *r_pY = l_fQ + l_fCornerY;
}

void CQDAreaTile::AreaToMesh(float a_fX, float a_fY, float* r_pX, float* r_pY) const
{
    const float l_fCornerX = GetCornerX();
    const float l_fCornerY = GetCornerY();
    float l_fU = 0.0f;
    float l_fV = 0.0f;
    AreaOffsetToMesh(a_fX - l_fCornerX, a_fY - l_fCornerY, &l_fU, &l_fV);
    *r_pX = l_fU + l_fCornerX;
    *r_pY = l_fV + l_fCornerY;
}
