#include "clientworld/qdcarea.h"

#include <algorithm>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcobject.h"
#include "gamerules/qdgameobjectarray.h"

namespace qdcarea_load {

// The fewest bytes each record of the description takes in the byte area (Bools travel in the bit
// area): a count that could not fit in what is left is refused before anything is read for it.
constexpr uint32_t kTileBytes = 4 + 4 + 4 + 2 + 2;
constexpr uint32_t kMapNoteBytes = 4 + 12 + 4;
constexpr uint32_t kMapPinBytes = 4 + 4 + 12;
constexpr uint32_t kSoundBytes = 4 + 3 + 4 + 4 + 1 + 4 + 4 + 4 + 4 + 8 + 12 + 2;
constexpr uint32_t kSoundNameBytes = 16;
constexpr uint32_t kLightPlaceableBytes = 4 + 2 + 12;
constexpr uint32_t kStaticPlaceableBytes = 4 + 2 + 24;
constexpr uint16_t kTileMainLight1 = 0x01;
constexpr uint16_t kTileMainLight2 = 0x02;
constexpr uint16_t kTileReplaceTexture = 0x10;
constexpr uint16_t kTileAnimLoop1 = 0x20;

bool Fits(CQDCMessage& a_message, int64_t a_nCount, uint32_t a_nBytesEach)
{
    return a_nCount >= 0 && a_nCount * a_nBytesEach <= a_message.GetUnreadByteCount() && !a_message.IsReadOverflow();
}

void ReadPosition(CQDCMessage& a_message, float r_afPosition[3])
{
    for (int i = 0; i < 3; ++i) {
        r_afPosition[i] = a_message.ReadFloat(1.0f, 32);
    }
}

void ReadTile(CQDCMessage& a_message, CQDCTile& r_tile)
{
    r_tile.m_nTileId = a_message.ReadInt(32);
    r_tile.m_nOrientation = a_message.ReadInt(32);
    r_tile.m_nHeight = a_message.ReadInt(32);
    r_tile.m_nSettingsMask = a_message.ReadWord(16);
    const uint16_t l_nMask = r_tile.m_nSettingsMask;
    r_tile.m_anMainLights[0] = (l_nMask & kTileMainLight1) != 0 ? a_message.ReadByte(8) : 0;
    r_tile.m_anMainLights[1] = (l_nMask & kTileMainLight2) != 0 ? a_message.ReadByte(8) : 0;
    // The source lights always follow.
    r_tile.m_anSourceLights[0] = a_message.ReadByte(8);
    r_tile.m_anSourceLights[1] = a_message.ReadByte(8);
    r_tile.m_nReplaceTexture = (l_nMask & kTileReplaceTexture) != 0 ? a_message.ReadByte(8) : 0;
    for (int i = 0; i < 3; ++i) {
        r_tile.m_anAnimLoops[i] = (l_nMask & (kTileAnimLoop1 << i)) != 0 ? a_message.ReadByte(8) : 0;
    }
}

bool ReadSound(CQDCMessage& a_message, CQDCAreaSound& r_sound)
{
    r_sound.m_oidSound = a_message.ReadObjectId();
    r_sound.m_bActive = a_message.ReadBool();
    r_sound.m_bPositional = a_message.ReadBool();
    r_sound.m_bLooping = a_message.ReadBool();
    r_sound.m_nVolume = a_message.ReadByte(8);
    r_sound.m_nVolumeVariation = a_message.ReadByte(8);
    r_sound.m_nTimes = a_message.ReadByte(8);
    r_sound.m_fPitchVariation = a_message.ReadFloat(1.0f, 32);
    r_sound.m_nHours = a_message.ReadDword(32);
    r_sound.m_nGeneratedType = a_message.ReadByte(8);
    r_sound.m_nInterval = a_message.ReadDword(32);
    r_sound.m_nIntervalVariation = a_message.ReadDword(32);
    r_sound.m_fMinDistance = a_message.ReadFloat(1.0f, 32);
    r_sound.m_fMaxDistance = a_message.ReadFloat(1.0f, 32);
    r_sound.m_bContinuous = a_message.ReadBool();
    r_sound.m_bRandom = a_message.ReadBool();
    r_sound.m_bRandomPosition = a_message.ReadBool();
    r_sound.m_fRandomRangeX = a_message.ReadFloat(1.0f, 32);
    r_sound.m_fRandomRangeY = a_message.ReadFloat(1.0f, 32);
    ReadPosition(a_message, r_sound.m_afPosition);
    const uint16_t l_nNames = a_message.ReadWord(16);
    if (!Fits(a_message, l_nNames, kSoundNameBytes)) {
        return false;
    }
    r_sound.m_aSounds.reserve(l_nNames);
    for (uint16_t i = 0; i < l_nNames; ++i) {
        r_sound.m_aSounds.push_back(a_message.ReadResRef(16));
    }
    return !a_message.IsReadOverflow();
}

bool ReadPlaceables(CQDCMessage& a_message, bool a_bStatic, std::vector<CQDCAreaPlaceable>& r_list)
{
    const uint16_t l_nCount = a_message.ReadWord(16);
    if (!Fits(a_message, l_nCount, a_bStatic ? kStaticPlaceableBytes : kLightPlaceableBytes)) {
        return false;
    }
    r_list.resize(l_nCount);
    for (CQDCAreaPlaceable& r_placeable : r_list) {
        r_placeable.m_oidPlaceable = a_message.ReadObjectId();
        r_placeable.m_nAppearance = a_message.ReadWord(16);
        ReadPosition(a_message, r_placeable.m_afPosition);
        if (a_bStatic) {
            ReadPosition(a_message, r_placeable.m_afFacing);
        }
    }
    return !a_message.IsReadOverflow();
}

// The array holds the stand-ins; it hands each back to be deleted. The first a_nCount of the ids go.
void DeleteDummies(std::vector<uint32_t>& r_ids, size_t a_nCount)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetGameObjectArray() : nullptr;
    CQDClientAIList* l_pAIList = l_pApp != nullptr ? l_pApp->GetAIList() : nullptr;
    for (size_t i = 0; i < a_nCount && i < r_ids.size(); ++i) {
        CQDGameObject* l_pObject = nullptr;
        if (l_pArray != nullptr && l_pArray->Delete(r_ids[i], l_pObject) == CQDGameObjectArray::RESULT_OK &&
            l_pObject != nullptr) {
            if (CQDCObject* l_pDummy = l_pObject->AsClientObject()) {
                if (l_pAIList != nullptr) {
                    l_pAIList->RemoveObject(l_pDummy);
                }
                l_pDummy->Unregistered();
            }
            delete l_pObject;
        }
    }
    r_ids.erase(r_ids.begin(), r_ids.begin() + static_cast<std::ptrdiff_t>(std::min(a_nCount, r_ids.size())));
}

}  // namespace qdcarea_load

void CQDCArea::AddDummy(uint32_t a_oidDummy, uint64_t a_nFadeEnd, uint64_t a_nNow)
{
    m_aDummyEnds.resize(m_aDummyIds.size(), 0);
    std::vector<uint32_t> l_over;
    std::vector<uint32_t> l_kept;
    std::vector<uint64_t> l_keptEnds;
    for (size_t i = 0; i < m_aDummyIds.size(); ++i) {
        if (m_aDummyEnds[i] <= a_nNow) {
            l_over.push_back(m_aDummyIds[i]);
        } else {
            l_kept.push_back(m_aDummyIds[i]);
            l_keptEnds.push_back(m_aDummyEnds[i]);
        }
    }
    qdcarea_load::DeleteDummies(l_over, l_over.size());
    if (l_kept.size() >= kMaxDummies) {
        const size_t l_nOldest = l_kept.size() - kMaxDummies + 1;
        qdcarea_load::DeleteDummies(l_kept, l_nOldest);
        l_keptEnds.erase(l_keptEnds.begin(), l_keptEnds.begin() + static_cast<std::ptrdiff_t>(l_nOldest));
    }
    l_kept.push_back(a_oidDummy);
    l_keptEnds.push_back(a_nFadeEnd);
    m_aDummyIds = std::move(l_kept);
    m_aDummyEnds = std::move(l_keptEnds);
}

int CQDCArea::LoadArea(CQDCMessage& a_message, CQDCCameraControl* a_pCamera, CPanel* a_pLoadScreen)
{
    using namespace qdcarea_load;
    m_oidSelf = a_message.ReadObjectId();
    m_cResRef = a_message.ReadResRef(16);
    CResRef l_cSound;
    a_message.ReadStrRefOrString(m_sName, l_cSound);
    for (int32_t& r_nEntry : m_anEntryPosition) {
        r_nEntry = a_message.ReadInt(32);
    }
    m_nFlags = a_message.ReadDword(32);
    m_nMoonAmbientColor = a_message.ReadDword(32);
    m_nMoonDiffuseColor = a_message.ReadDword(32);
    m_nMoonFogColor = a_message.ReadDword(32);
    m_nMoonFogAmount = a_message.ReadByte(8);
    m_bMoonShadows = a_message.ReadBool();
    m_nSunAmbientColor = a_message.ReadDword(32);
    m_nSunDiffuseColor = a_message.ReadDword(32);
    m_nSunFogColor = a_message.ReadDword(32);
    m_nSunFogAmount = a_message.ReadByte(8);
    m_bSunShadows = a_message.ReadBool();
    m_bDayNightCycle = a_message.ReadBool();
    m_bIsNight = a_message.ReadBool();
    m_nPVPSetting = a_message.ReadByte(8);
    m_bNoRest = a_message.ReadBool();
    m_nShadowOpacity = a_message.ReadByte(8);
    m_fFogClipDistance = a_message.ReadFloat(1.0f, 32);
    m_nEnvironmentAudio = a_message.ReadInt(32);

    CQDCAreaSoundSettings& r_sounds = m_soundSettings;
    r_sounds.m_bMusicOn = a_message.ReadBool();
    r_sounds.m_bBattleMusicOn = a_message.ReadBool();
    r_sounds.m_bAmbientOn = a_message.ReadBool();
    r_sounds.m_nMusicDelay = a_message.ReadInt(32);
    r_sounds.m_nMusicDay = a_message.ReadInt(32);
    r_sounds.m_nMusicNight = a_message.ReadInt(32);
    r_sounds.m_nMusicBattle = a_message.ReadInt(32);
    r_sounds.m_nAmbientDay = a_message.ReadInt(32);
    r_sounds.m_nAmbientNight = a_message.ReadInt(32);
    r_sounds.m_nAmbientDayVolume = a_message.ReadByte(8);
    r_sounds.m_nAmbientNightVolume = a_message.ReadByte(8);

    m_calendar.m_nDayPhase = a_message.ReadByte(8);
    m_calendar.m_nTransitionTime = a_message.ReadDword(32);
    m_calendar.m_nHour = a_message.ReadByte(8);
    m_calendar.m_nDay = a_message.ReadByte(8);
    m_calendar.m_nMonth = a_message.ReadByte(8);
    m_calendar.m_nYear = a_message.ReadDword(32);
    m_calendar.m_nDawnHour = a_message.ReadByte(8);
    m_calendar.m_nDuskHour = a_message.ReadByte(8);
    m_nSkyBox = a_message.ReadByte(8);
    m_nChanceLightning = a_message.ReadByte(8);
    m_nWindPower = a_message.ReadByte(8);
    m_nLoadedWeather = a_message.ReadByte(8);
    m_bWeatherOn = a_message.ReadBool();

    // The grid is at most kMaxTiles on each side, and every tile record must fit in what is left.
    const int32_t l_nWidth = a_message.ReadInt(32);
    const int32_t l_nHeight = a_message.ReadInt(32);
    m_cTileset = a_message.ReadResRef(16);
    if (a_message.IsReadOverflow() || l_nWidth < 0 || l_nHeight < 0 || l_nWidth > kMaxTiles ||
        l_nHeight > kMaxTiles || !Fits(a_message, static_cast<int64_t>(l_nWidth) * l_nHeight, kTileBytes)) {
        return 0;
    }
    SetGridSize(l_nWidth, l_nHeight);
    for (CQDCTile& r_tile : m_aTiles) {
        ReadTile(a_message, r_tile);
    }

    const int32_t l_nNotes = a_message.ReadInt(32);
    if (!Fits(a_message, l_nNotes, kMapNoteBytes)) {
        return 0;
    }
    m_aMapNotes.assign(static_cast<size_t>(l_nNotes), CQDCMapNote());
    for (CQDCMapNote& r_note : m_aMapNotes) {
        r_note.m_oidWaypoint = a_message.ReadObjectId();
        ReadPosition(a_message, r_note.m_afPosition);
        r_note.m_bEnabled = a_message.ReadBool();
        a_message.ReadStrRefOrString(r_note.m_sText, l_cSound);
        if (a_message.IsReadOverflow()) {
            return 0;
        }
    }

    const int32_t l_nPins = a_message.ReadInt(32);
    if (!Fits(a_message, l_nPins, kMapPinBytes)) {
        return 0;
    }
    m_aMapPins.clear();
    for (int32_t i = 0; i < l_nPins; ++i) {
        auto l_pPin = std::make_unique<CQDCMapPin>();
        l_pPin->m_nNumber = a_message.ReadInt(32);
        l_pPin->m_sText = a_message.ReadString(32);
        float l_afPosition[3];
        ReadPosition(a_message, l_afPosition);
        if (a_message.IsReadOverflow()) {
            return 0;
        }
        l_pPin->SetPosition(Vector{l_afPosition[0], l_afPosition[1], l_afPosition[2]});
        l_pPin->m_bOwn = 1;
        AddMapPin(std::move(l_pPin));
    }

    const uint16_t l_nSounds = a_message.ReadWord(16);
    if (!Fits(a_message, l_nSounds, kSoundBytes)) {
        return 0;
    }
    m_aSounds.assign(l_nSounds, CQDCAreaSound());
    for (CQDCAreaSound& r_sound : m_aSounds) {
        if (!ReadSound(a_message, r_sound)) {
            return 0;
        }
    }
    if (!ReadPlaceables(a_message, false, m_aLightPlaceables) ||
        !ReadPlaceables(a_message, true, m_aStaticPlaceables)) {
        return 0;
    }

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
    ReleaseProjectiles();
    // The stand-ins of effect ends go with the content.
    qdcarea_load::DeleteDummies(m_aDummyIds, m_aDummyIds.size());
    m_aDummyEnds.clear();
    m_aMapNotes.clear();
    m_aMapPins.clear();
    m_aSounds.clear();
    m_aLightPlaceables.clear();
    m_aStaticPlaceables.clear();
    m_aTiles.clear();
    m_aEffects.clear();
    m_nWidth = 0;
    m_nHeight = 0;
    m_nWeather = 0;
    m_bHasScene = 0;
}

int CQDCArea::AddMapPin(std::unique_ptr<CQDCMapPin> a_pPin)
{
    if (a_pPin == nullptr || m_aMapPins.size() >= kMaxMapPins) {
        return 0;
    }
    m_aMapPins.push_back(std::move(a_pPin));
    return 1;
}

CQDCMapPin* CQDCArea::FindMapPin(int32_t a_nNumber) const
{
    for (const std::unique_ptr<CQDCMapPin>& r_pPin : m_aMapPins) {
        if (r_pPin->m_nNumber == a_nNumber) {
            return r_pPin.get();
        }
    }
    return nullptr;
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
