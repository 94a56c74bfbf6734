#include "clientworld/qdcarea.h"

#include <algorithm>

#include "clientprotocol/qdcmessage.h"

int CQDCArea::LoadArea(CQDCMessage& a_message, CQDCCameraControl* a_pCamera, CPanel* a_pLoadScreen)
{
    m_oidSelf = a_message.ReadObjectId();
    m_cResRef = a_message.ReadResRef(16);
    CResRef l_cSound;
    a_message.ReadStrRefOrString(m_sName, l_cSound);
    for (int i = 0; i < 3; ++i) {
        a_message.ReadInt(32);  // the module's entry point, unused by the client
    }
    m_nFlags = a_message.ReadDword(32);
    a_message.ReadDword(32);  // moon ambient colour
    a_message.ReadDword(32);  // moon diffuse colour
    m_nMoonFogColor = a_message.ReadDword(32);
    m_nMoonFogAmount = a_message.ReadByte(8);
    a_message.ReadBool();  // moon shadows
    a_message.ReadDword(32);  // sun ambient colour
    a_message.ReadDword(32);  // sun diffuse colour
    m_nSunFogColor = a_message.ReadDword(32);
    m_nSunFogAmount = a_message.ReadByte(8);
    a_message.ReadBool();  // sun shadows
    m_bDayNightCycle = a_message.ReadBool();
    m_bIsNight = a_message.ReadBool();
    a_message.ReadByte(8);  // player-versus-player setting
    a_message.ReadBool();  // resting forbidden
    a_message.ReadByte(8);  // shadow opacity
    a_message.ReadFloat(1.0f, 32);  // fog clip distance
    a_message.ReadInt(32);  // environment audio
    if (a_message.IsReadOverflow()) {
        return 0;
    }
    // The rest of the description (sounds, calendar, tiles, notes, placeables) is built into the
    // area by the scene's own load; the client takes what it shows of the area from the head above.
    a_message.SkipToEnd();
    m_fFogAmount = static_cast<float>(m_bIsNight != 0 ? m_nMoonFogAmount : m_nSunFogAmount);
    m_pLoadCamera = a_pCamera;
    m_pLoadScreen = a_pLoadScreen;
    m_bHasScene = 1;
    ResetScene(0);
    return 1;
}

void CQDCArea::UnloadArea()
{
    ++m_nUnloads;
    ReleaseStandingObjects();
    m_aTiles.clear();
    m_aEffects.clear();
    m_nWidth = 0;
    m_nHeight = 0;
    m_nWeather = 0;
    m_bHasScene = 0;
}

CQDCTile* CQDCArea::GetTile(int32_t a_nColumn, int32_t a_nRow)
{
    if (a_nColumn < 0 || a_nRow < 0 || a_nColumn >= m_nWidth || a_nRow >= m_nHeight) {
        return nullptr;
    }
    return &m_aTiles[static_cast<size_t>(a_nRow) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(a_nColumn)];
}

void CQDCArea::SetGridSize(int32_t a_nWidth, int32_t a_nHeight)
{
    m_nWidth = std::clamp(a_nWidth, 0, kMaxTiles);
    m_nHeight = std::clamp(a_nHeight, 0, kMaxTiles);
    m_aTiles.assign(static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight), CQDCTile());
}

void CQDCArea::AddVisualEffect(uint16_t a_nEffect, float a_fX, float a_fY, float a_fZ)
{
    m_aEffects.push_back({a_nEffect, a_fX, a_fY, a_fZ});
}

void CQDCArea::SetWeather(uint8_t a_nKind)
{
    m_nWeather = a_nKind;
    m_nWeatherTransitionMs = kWeatherTransitionMs;
}

void CQDCArea::StopWeather()
{
    m_nWeather = 0;
    m_nWeatherTransitionMs = kWeatherTransitionMs;
}

void CQDCArea::StartNight()
{
    m_bIsNight = 1;
    m_bCycleDuringChange = m_bDayNightCycle;
    ++m_nTimedChanges;
    m_fFogAmount = static_cast<float>(m_nMoonFogAmount);
}

void CQDCArea::StartDay()
{
    m_bIsNight = 0;
    m_bCycleDuringChange = m_bDayNightCycle;
    ++m_nTimedChanges;
    m_fFogAmount = static_cast<float>(m_nSunFogAmount);
}

void CQDCArea::SetFogColorCommand(int32_t a_nAmount, float a_fRed, float a_fGreen, float a_fBlue)
{
    m_nFogCommandAmount = a_nAmount;
    m_afFogColor[0] = a_fRed;
    m_afFogColor[1] = a_fGreen;
    m_afFogColor[2] = a_fBlue;
}

void CQDCArea::SetFogAmountCommand(uint8_t a_nAmount)
{
    m_fFogAmount = static_cast<float>(a_nAmount);
}
