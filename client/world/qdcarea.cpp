#include "clientworld/qdcarea.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "clientprotocol/qdcmessage.h"
#include "clientapp/qdclientoptions.h"
#include "clientgui/panelareamap.h"
#include "clienthud/panelloadscreen.h"
#include "clientworld/qdcobject.h"
#include "clientworld/qdcsoundobject.h"
#include "gamegeometry/qdplaceablewalkmeshcache.h"
#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdtileset.h"
#include "gamegeometry/qdtilesetcache.h"
#include "gamerules/qdgameobjectarray.h"
#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/gob.h"
#include "lumarin/grass.h"
#include "lumarin/scene.h"
#include "lumarin/texturebudget.h"
#include "net/networklayer.h"
#include "platform/gldispatch.h"
#include "sound/tavsound.h"
#include "tavbase/tlktable.h"

namespace qdcarea_load {

// The fewest bytes each record of the description takes in the byte area (Bools travel in the bit
// area): a count that could not fit in what is left is refused before anything is read for it.
constexpr uint32_t kTileBytes = 4 + 4 + 4 + 2;
constexpr uint32_t kMapNoteBytes = 4 + 12 + 4;
constexpr uint32_t kMapPinBytes = 4 + 4 + 12;
// The terms follow the order of the reads in ReadSound, 54 bytes in all: id, three single bytes,
// pitch variation, hours, generated type, two intervals, two distances, two random ranges,
// position and the name count. A field added there must be added here too.
constexpr uint32_t kSoundBytes = 4 + 3 + 4 + 4 + 1 + 4 + 4 + 4 + 4 + 8 + 12 + 2;
constexpr uint32_t kSoundNameBytes = 16;
constexpr uint32_t kLightPlaceableBytes = 4 + 2 + 12;
constexpr uint32_t kStaticPlaceableBytes = 4 + 2 + 24;
// These bits of a tile's mask tell which optional bytes follow it. The bytes are not part of
// kTileBytes, which counts the three integers and the mask alone.
constexpr uint16_t kTileMainLight1 = 0x01;
constexpr uint16_t kTileMainLight2 = 0x02;
constexpr uint16_t kTileSourceLight1 = 0x04;
constexpr uint16_t kTileSourceLight2 = 0x08;
constexpr uint16_t kTileReplaceTexture = 0x10;
// The first of three neighbouring bits: ReadTileSettings shifts it left by 0, 1 and 2, so 0x20,
// 0x40 and 0x80 are all taken.
constexpr uint16_t kTileAnimLoop1 = 0x20;

// The 64-bit count keeps the product from wrapping for a large 32-bit count, and a negative count
// is refused before it is multiplied. Three map notes of 20 bytes, for example, need at least 60
// unread bytes. Passing is a lower bound only, since texts and optional bytes take more, so
// callers still test for overflow after reading.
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

// Reads one sound record in wire order and returns false as soon as the name count cannot fit or a
// read ran past the end. The record may be partly filled by then, so the caller has to give up the
// whole load.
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
    // Reserving is reasonable only because Fits has already bounded the count by the bytes that
    // are left.
    r_sound.m_aSounds.reserve(l_nNames);
    for (uint16_t i = 0; i < l_nNames; ++i) {
        r_sound.m_aSounds.push_back(a_message.ReadResRef(16));
    }
    return !a_message.IsReadOverflow();
}

// Light-source and static placeables share this layout, except that a static one carries three
// more floats for its facing. The flag has to match the list being read: 18 bytes at least for a
// light-source record, 30 for a static one.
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

// The array holds the stand-ins (and the sound objects); it hands each back to be deleted. The
// first a_nCount of the ids go.
void DeleteDummies(std::vector<uint32_t>& r_ids, size_t a_nCount)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetGameObjectArray() : nullptr;
    CQDClientAIList* l_pAIList = l_pApp != nullptr ? l_pApp->GetAIList() : nullptr;
    for (size_t i = 0; i < a_nCount && i < r_ids.size(); ++i) {
        CQDGameObject* l_pObject = nullptr;
        // Delete takes the object out of the array and hands it back through l_pObject, so from
        // here on this function owns it. An id the array no longer knows is passed over, but still
        // leaves the list below.
        if (l_pArray != nullptr && l_pArray->Delete(r_ids[i], l_pObject) == CQDGameObjectArray::RESULT_OK &&
            l_pObject != nullptr) {
            if (CQDCObject* l_pDummy = l_pObject->AsClientObject()) {
                if (l_pAIList != nullptr) {
                    // The AI list and the object's own Unregistered step come before the delete,
                    // while the pointer is still valid.
                    l_pAIList->RemoveObject(l_pDummy);
                }
                l_pDummy->Unregistered();
            }
            delete l_pObject;
        }
    }
    // The count is clamped to the list's size, so a larger a_nCount empties the list instead of
    // running past its end.
    r_ids.erase(r_ids.begin(), r_ids.begin() + static_cast<std::ptrdiff_t>(std::min(a_nCount, r_ids.size())));
}

}  // namespace qdcarea_load

// Reads the mask, then one byte for each bit that is set, in the order of the code below. A mask
// of 0x22, for example, is followed by two bytes: the second main light, then the first animation
// loop. A main light, texture or loop whose bit is clear becomes 0, while a source light keeps the
// default of CTileSettings.
CQDCArea::CTileSettings CQDCArea::ReadTileSettings(CQDCMessage& a_message)
{
    using namespace qdcarea_load;
    CTileSettings l_settings;
    const uint16_t l_nMask = a_message.ReadWord(16);
    l_settings.m_nMainLight1 = (l_nMask & kTileMainLight1) != 0 ? a_message.ReadByte(8) : 0;
    l_settings.m_nMainLight2 = (l_nMask & kTileMainLight2) != 0 ? a_message.ReadByte(8) : 0;
    // The server sends each source light one less, so that its 0 (no light) travels as 255.
    if ((l_nMask & kTileSourceLight1) != 0) {
        // The cast back to eight bits makes the wrap work: a received 4 becomes 5, and a received
        // 255 becomes 256 and so 0.
        l_settings.m_nSourceLight1 = static_cast<uint8_t>(a_message.ReadByte(8) + 1);
    }
    if ((l_nMask & kTileSourceLight2) != 0) {
        l_settings.m_nSourceLight2 = static_cast<uint8_t>(a_message.ReadByte(8) + 1);
    }
    l_settings.m_nTexture = (l_nMask & kTileReplaceTexture) != 0 ? a_message.ReadByte(8) : 0;
    for (int i = 0; i < 3; ++i) {
        l_settings.m_anLoops[i] = (l_nMask & (kTileAnimLoop1 << i)) != 0 ? a_message.ReadByte(8) : 0;
    }
    return l_settings;
}

void CQDCArea::AddDummy(uint32_t a_oidDummy, uint64_t a_nFadeEnd, uint64_t a_nNow)
{
    // Ids without an end time get 0, which counts as over at any a_nNow, so they are deleted in
    // this call.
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
        // New ids are added at the back, so the oldest stand at the front. Enough of them go to
        // leave one free place: with exactly kMaxDummies kept it is one, and the list is back at
        // the limit after the push below.
        const size_t l_nOldest = l_kept.size() - kMaxDummies + 1;
        qdcarea_load::DeleteDummies(l_kept, l_nOldest);
        // DeleteDummies has already shortened l_kept, so only the end times still need the same
        // cut.
        l_keptEnds.erase(l_keptEnds.begin(), l_keptEnds.begin() + static_cast<std::ptrdiff_t>(l_nOldest));
    }
    l_kept.push_back(a_oidDummy);
    l_keptEnds.push_back(a_nFadeEnd);
    m_aDummyIds = std::move(l_kept);
    m_aDummyEnds = std::move(l_keptEnds);
}

// Reads everything in front of the tiles and returns 0 if the message ran short or the grid is not
// acceptable. Fields read before a failure keep their new values; the grid's sides are stored only
// once they have passed, and LoadArea sets them to 0 on failure.
int CQDCArea::ReadAreaHeader(CQDCMessage& a_message)
{
    m_idSelf = a_message.ReadObjectId();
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
    m_fFogClipDist = a_message.ReadFloat(1.0f, 32);
    m_nEnvironmentAudio = a_message.ReadInt(32);

    // The ambience block goes to the area's player; the settings keep a copy as the server sent them.
    CQDCAmbientSound& r_ambience = *GetAmbientSound();
    // When the ambience block cannot be read, the sound settings keep the values they had.
    if (r_ambience.ReadFromMessage(a_message) != 0) {
        CQDCAreaSoundSettings& r_sounds = m_soundSettings;
        r_sounds.m_bMusicOn = r_ambience.m_bMusicOn;
        r_sounds.m_bBattleMusicOn = r_ambience.m_bBattleMusicOn;
        r_sounds.m_bAmbientOn = r_ambience.m_bAmbientOn;
        r_sounds.m_nMusicDelay = static_cast<int32_t>(r_ambience.m_nTrackDelay);
        r_sounds.m_nMusicDay = r_ambience.m_nMusicDay;
        r_sounds.m_nMusicNight = r_ambience.m_nMusicNight;
        r_sounds.m_nMusicBattle = r_ambience.m_nMusicBattle;
        r_sounds.m_nAmbientDay = r_ambience.m_nAmbientDay;
        r_sounds.m_nAmbientNight = r_ambience.m_nAmbientNight;
        r_sounds.m_nAmbientDayVolume = r_ambience.m_nAmbientDayVolume;
        r_sounds.m_nAmbientNightVolume = r_ambience.m_nAmbientNightVolume;
    }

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
    // The grid's sides are checked before anything is made for them.
    const int32_t l_nWidth = a_message.ReadInt(32);
    const int32_t l_nHeight = a_message.ReadInt(32);
    m_cTileset = a_message.ReadResRef(16);
    // Each side must lie from 1 to kMaxTiles, and the product is formed in 64 bits. A grid of 16
    // by 16 needs at least 256 * 14 = 3584 unread bytes. LoadArea relies on this when it
    // multiplies the sides as 32-bit numbers and allocates the tiles.
    if (a_message.IsReadOverflow() || l_nWidth < 1 || l_nHeight < 1 || l_nWidth > kMaxTiles || l_nHeight > kMaxTiles ||
        !qdcarea_load::Fits(a_message, static_cast<int64_t>(l_nWidth) * l_nHeight, qdcarea_load::kTileBytes)) {
        return 0;
    }
    m_nWidth = l_nWidth;
    m_nHeight = l_nHeight;
    return 1;
}

// Reads the lists behind the tiles: notes, pins, sounds, light-source placeables, static
// placeables. Each count is held against the unread bytes before its list grows. A 0 leaves the
// lists partly filled, and LoadArea then creates no objects from them.
int CQDCArea::ReadAreaTail(CQDCMessage& a_message)
{
    using namespace qdcarea_load;
    const int32_t l_nNotes = a_message.ReadInt(32);
    if (!Fits(a_message, l_nNotes, kMapNoteBytes)) {
        return 0;
    }
    CResRef l_cSound;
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
        // AddMapPin drops a pin beyond kMaxMapPins, but the loop goes on reading, so the sounds
        // behind the pins are still found at the right place.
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
    // The order of the two calls is the wire order, and the second runs only if the first one
    // succeeded.
    return ReadPlaceables(a_message, false, m_aLightPlaceables) && ReadPlaceables(a_message, true, m_aStaticPlaceables)
               ? 1
               : 0;
}

void CQDCArea::OnLoaded()
{
    ++m_nLoadedSteps;
    // The unload faded the sound out; the area shown brings it back with its own background.
    ResumeSounds();
}

void CQDCArea::AddSoundObjects()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    for (const CQDCAreaSound& r_record : m_aSounds) {
        auto* l_pSound = new CQDCSoundObject(r_record.m_oidSound, CResRef());
        l_pSound->Load(r_record);
        // AddToArea returning 0 means the sound was not taken in, so it is still owned here and
        // has to be deleted. One that was taken in belongs to the object array and goes later
        // through ReleaseSoundObjects.
        if (l_pSound->AddToArea(this, l_pApp->GetGameObjectArray()) == 0) {
            delete l_pSound;
        }
    }
}

// Stops each sound while it can still be looked up by id, then deletes them all. DeleteDummies
// also empties the id list.
void CQDCArea::ReleaseSoundObjects()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    for (uint32_t l_oidSound : m_aSoundObjectIds) {
        if (CQDCSoundObject* l_pSound = l_pApp != nullptr ? l_pApp->GetClientSoundObject(l_oidSound) : nullptr) {
            l_pSound->Stop();
        }
    }
    qdcarea_load::DeleteDummies(m_aSoundObjectIds, m_aSoundObjectIds.size());
}

// Replaces a sun that is still there, so calling this again does not leave two in the scene. It
// needs the main scene to exist. If the model cannot be made, the fog command and the shadow
// values are skipped too.
void CQDCArea::CreateSun()
{
    DestroySun();
    m_pSun = NewGob("gidy_sun", "gidy_sun", nullptr);
    if (m_pSun == nullptr) {
        return;
    }
    m_pSun->SetPosition(kSunPosition[0], kSunPosition[1], kSunPosition[2]);
    m_pSun->SetScene(m_pMainScene.get());
    RunConsoleCommand("mainscene.fog 1");
    m_fShadowHighlight = kShadowHighlightDay;
    ApplyShadowValues();
}

void CQDCArea::DestroySun()
{
    if (m_pSun != nullptr) {
        // The sun is taken out of its scene before it is deleted, so this has to run while the
        // scene still exists; UnloadArea therefore calls it ahead of DestroyScene.
        m_pSun->SetScene(nullptr);
        delete m_pSun;
        m_pSun = nullptr;
    }
}

// Undoes the tiles, tileset and scene of a load that cannot go on. The grid's sides keep their
// values, but GetTile and GetTileOfExploreBit test m_pTiles first and answer as for an empty area.
void CQDCArea::FailLoad()
{
    // The tiles point into the tileset's records and hold flames placed in the scene: they go
    // first, then the tileset, then the scene.
    delete[] m_pTiles;
    m_pTiles = nullptr;
    ReleaseTileSet();
    DestroyScene();
}

// Gives the tileset back to the cache it came from rather than deleting it. The pointer is cleared
// even when the cache is gone, so a second call does nothing.
void CQDCArea::ReleaseTileSet()
{
    if (m_pTileSet != nullptr && g_pTileSetCache != nullptr) {
        g_pTileSetCache->ReleaseTileSet(m_pTileSet);
    }
    m_pTileSet = nullptr;
}

void CQDCArea::DestroyScene()
{
    // The list holds plain pointers to the tile models, so it is emptied before the scene goes and
    // does not keep pointers to what went with it.
    m_lstTileObjects.clear();
    m_pMainScene.reset();
    m_bHasScene = 0;
}

// Returns 1 for an area ready to show and 0 for a load that failed. Bad data ends in FailLoad,
// which drops tiles, tileset and scene; a lost connection leaves them standing for UnloadArea. The
// message must stand at the start of the description and is read to its end. Because the tile loop
// runs the main loop, other client code can run while this function is still at work.
int CQDCArea::LoadArea(CQDCMessage& a_message, CQDCCameraControl* a_pCamera, CPanelLoadScreen* a_pLoadScreen)
{
    using namespace qdcarea_load;
    // 1-2. The fields before the tiles; a short header builds nothing.
    if (ReadAreaHeader(a_message) == 0) {
        m_nWidth = 0;
        m_nHeight = 0;
        return 0;
    }
    // 3. The weather the area starts with comes in over the usual blend.
    m_nWeather = m_bWeatherOn != 0 ? m_nLoadedWeather : 0;
    m_nWeatherTransitionMs = kWeatherTransitionMs;
    GetAmbientSound()->SetWeatherState(m_bWeatherOn != 0 && m_nLoadedWeather == 1 ? 1 : 0,
                                       m_nChanceLightning != 0 ? 1 : 0, kWeatherTransitionMs);

    // 4-6. Scene, tileset and tiles.
    m_pMainScene.reset(NewScene("mainscene"));
    if (m_pMainScene == nullptr) {
        return 0;
    }
    m_bHasScene = 1;
    Scene::SetGlobalObject(nullptr);
    m_pTileSet = g_pTileSetCache != nullptr ? g_pTileSetCache->GetTileSet(m_cTileset) : nullptr;
    if (m_pTileSet == nullptr) {
        // No tiles have been made for this load yet, so dropping the scene is enough here.
        DestroyScene();
        return 0;
    }
    const size_t l_nTiles = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight);
    // A grid left by SetGridSize or an earlier load would leak if it were simply overwritten.
    delete[] m_pTiles;
    // With nothrow, a failed allocation gives null and takes the ordinary failure path instead of
    // throwing out of the load.
    m_pTiles = new (std::nothrow) CQDCTile[l_nTiles];
    if (m_pTiles == nullptr) {
        FailLoad();
        return 0;
    }
    m_pMainScene->BuildPartition(m_nWidth, m_nHeight, kBorderTiles, 1, kTileSize);

    // 7. The tileset's grass grows on the walk mesh's grass faces.
    if (m_pTileSet->m_bGrass) {
        const float l_afQuadrants[CLumGrassInfo::kQuadrants] = {0.25f, 0.25f, 0.25f, 0.25f};
        const float* l_pDiffuse = m_pTileSet->m_fGrassDiffuse;
        const float* l_pAmbient = m_pTileSet->m_fGrassAmbient;
        SetGrassType(kGrassMaterial, m_pTileSet->m_sGrassTextureName.CStr(), m_pTileSet->m_fGrassDensity,
                     m_pTileSet->m_fGrassHeight, Vector{l_pDiffuse[0], l_pDiffuse[1], l_pDiffuse[2]},
                     Vector{l_pAmbient[0], l_pAmbient[1], l_pAmbient[2]}, l_afQuadrants);
    }

    // 8. The load screen names the area; textures keep their full size until the load is over,
    // whichever way it ends.
    if (a_pLoadScreen != nullptr) {
        a_pLoadScreen->m_sTitle = m_sName;
        a_pLoadScreen->m_sDescription = g_pTlkTable != nullptr ? g_pTlkTable->FetchText(kLoadingText) : CTavString();
    }
    struct BudgetGuard {
        BudgetGuard() { SetTextureBudgetFrozen(true); }
        ~BudgetGuard() { SetTextureBudgetFrozen(false); }
    } l_budget;
    CPanelAreaMap* l_pAreaMap = AreaMap();
    // ---- area map ----
    if (l_pAreaMap != nullptr) {
        l_pAreaMap->SetArea(this);
    }
    // ---- end area map ----

    // 9. The tiles, one step of the client's loop each, so that the screen and the connection go on.
    CQDClientApp* l_pApp = GetQDClientApp();
    const int32_t l_bHosting = l_pApp != nullptr && l_pApp->IsHostingMultiplayer() ? 1 : 0;
    const float l_fHeightStep = m_pTileSet->GetTransitionHeight();
    const int32_t l_nTileCount = m_nWidth * m_nHeight;
    // Marks the time in which the grid is only partly filled, as the main loop runs in between.
    // Every way out of the tile loop has to clear it again.
    m_bLoadingTiles = 1;
    for (int32_t i = 0; i < l_nTileCount; ++i) {
        // Tiles arrive row by row, the layout GetTile uses: in a grid 8 wide, tile 19 stands in
        // column 3 of row 2.
        const int32_t l_nColumn = i % m_nWidth;
        const int32_t l_nRow = i / m_nWidth;
        if (a_pLoadScreen != nullptr) {
            a_pLoadScreen->m_fProgressPercent =
                static_cast<float>(i + 1) / static_cast<float>(l_nTileCount) * kTileLoadShare;
        }
        // Drawing only every eighth step keeps the load short. With 20 tiles, steps 0, 8, 16 and
        // 19 are drawn; a hosting client draws them all.
        const int32_t l_bDraw = (i % 8 == 0 || i == l_nTileCount - 1 || l_bHosting != 0) ? 1 : 0;
        if (l_pApp != nullptr) {
            l_pApp->RunMainLoopStep(kLoadStepSeconds, l_bDraw);
        }
        // The layer is fetched anew for each tile, because the step just run may have ended the
        // connection. Without a client app there is no layer either, and the load stops at the
        // first tile.
        CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
        if (l_pLayer == nullptr || !l_pLayer->IsConnectedToServer()) {
            // What was built stays for the unload that follows.
            m_bLoadingTiles = 0;
            return 0;
        }
        CQDCTile& r_tile = m_pTiles[i];
        const int32_t l_nTileId = a_message.ReadInt(32);
        const int32_t l_nOrientation = a_message.ReadInt(32);
        const int32_t l_nHeight = a_message.ReadInt(32);
        // Checked before the values reach the tile: after an overflow they mean nothing, and an
        // orientation must lie from 0 to 3.
        if (a_message.IsReadOverflow() || l_nOrientation < 0 || l_nOrientation > 3) {
            m_bLoadingTiles = 0;
            FailLoad();
            return 0;
        }
        r_tile.SetTileId(l_nTileId);
        r_tile.SetTileRecord(m_pTileSet->GetTileData(l_nTileId));
        r_tile.SetOrientation(l_nOrientation);
        r_tile.SetGridPosition(l_nColumn, l_nRow, l_nHeight, l_fHeightStep);
        r_tile.CreateModel(m_pMainScene.get());
        // A tile may end up without a model, and one already in the list is not added twice.
        if (r_tile.m_pModel != nullptr &&
            std::find(m_lstTileObjects.begin(), m_lstTileObjects.end(), r_tile.m_pModel) == m_lstTileObjects.end()) {
            m_lstTileObjects.push_back(r_tile.m_pModel);
        }
        const CTileSettings l_settings = ReadTileSettings(a_message);
        r_tile.SetMainLights(l_settings.m_nMainLight1, l_settings.m_nMainLight2, m_pMainScene.get());
        r_tile.SetReplacementTexture(l_settings.m_nTexture, m_pMainScene.get());
        r_tile.SetSourceLights(l_settings.m_nSourceLight1, l_settings.m_nSourceLight2, m_pMainScene.get());
        r_tile.SetAnimLoops(l_settings.m_anLoops[0], l_settings.m_anLoops[1], l_settings.m_anLoops[2]);
        // An area without a day and night cycle goes by its fixed night flag, or by the calendar's
        // phase if that says night. With the cycle on, only the phase counts: m_bIsNight set
        // during a day phase still plays the day animation.
        const bool l_bNight = (m_bIsNight != 0 && m_bDayNightCycle == 0) || m_calendar.m_nDayPhase == kDayPhaseNight;
        r_tile.PlayAnimation(l_bNight ? kAnimationNight : kAnimationDay, 1.0f, 0.0f, 0);
        r_tile.SetExplored(0, 1);
        // ---- area map ----
        if (l_pAreaMap != nullptr && r_tile.GetTileRecord() != nullptr) {
            l_pAreaMap->CreateTileIcons(l_nColumn, l_nRow, r_tile.GetTileRecord()->GetImageMap());
        }
        // ---- end area map ----
    }
    m_bLoadingTiles = 0;

    // 10. The ring of border tiles, when the player wants it.
    const CQDClientOptions* l_pBorderOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    if (l_pBorderOptions != nullptr && l_pBorderOptions->m_bTileBorder != 0) {
        BuildTileBorder();
    }

    // 11-13. Map notes and pins, sounds, light-source and static placeables.
    const int l_bTail = ReadAreaTail(a_message);
    if (l_bTail != 0) {
        // Objects are made only once the whole tail has been read, so a short message does not
        // leave some of its sounds registered.
        AddSoundObjects();
        BuildPlaceablesOfRecords();
    }
    // 14. The message must have been read exactly.
    if (l_bTail == 0 || a_message.IsReadOverflow() || a_message.IsReadUnderflow()) {
        FailLoad();
        return 0;
    }
    CreateSun();
    FillColourTable();
    m_fFogAmount = static_cast<float>(m_bIsNight != 0 ? m_nMoonFogAmount : m_nSunFogAmount);
    m_bIsNight != 0 ? SetNight() : SetDay();
    // Only an area with a fixed time of day gets its sky state here; for one with a cycle this
    // step is skipped.
    if (m_bDayNightCycle == 0) {
        SetSkyState(m_bIsNight != 0 ? kSkyNight : kSkyDay);
    }
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    if (l_pOptions != nullptr && l_pOptions->m_nSkyboxes != 0 && m_nSkyBox != 0) {
        CreateSkybox();
        LoadSkyBoxes();
    }
    // The static geometry is sorted into its bins, then lit once, before the first frame draws it.
    // The light bake sets its vertex arrays up through the driver: a process without a GL context
    // (headless runs) keeps the geometry unlit.
    m_pMainScene->AddTriangleBinsToPartition();
    if (qdv::gl::GL().glPushClientAttrib != nullptr) {
        m_pMainScene->ComputeStaticLighting();
    }
    m_pLoadCamera = a_pCamera;
    m_pLoadScreen = a_pLoadScreen;
    CQDCModule* l_pCameraModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    // The camera moves over to the new scene only now, when no later step can fail the load any
    // more.
    if (Camera* l_pEngineCamera = l_pCameraModule != nullptr ? l_pCameraModule->GetEngineCamera() : nullptr) {
        l_pEngineCamera->SetScene(m_pMainScene.get());
    }
    SetWindCommand(m_nWindPower);
    // The module's clock takes the day phase and the calendar the description brought.
    if (CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr) {
        l_pModule->SetTimeOfDay(m_calendar.m_nDayPhase, 0, 1);
        l_pModule->m_nYear = m_calendar.m_nYear;
        l_pModule->m_nMonth = m_calendar.m_nMonth;
        l_pModule->m_nDay = m_calendar.m_nDay;
        l_pModule->m_nHour = m_calendar.m_nHour;
        // The description gives milliseconds and the module counts in seconds: 1500 becomes 1.5.
        l_pModule->m_fTransitionElapsed = static_cast<float>(m_calendar.m_nTransitionTime) / 1000.0f;
        l_pModule->m_nDawnHour = m_calendar.m_nDawnHour;
        l_pModule->m_nDuskHour = m_calendar.m_nDuskHour;
        ApplyDayPhase(m_calendar.m_nDayPhase);
    }
    for (uint32_t l_oidSound : m_aSoundObjectIds) {
        if (CQDCSoundObject* l_pSound = l_pApp != nullptr ? l_pApp->GetClientSoundObject(l_oidSound) : nullptr) {
            l_pSound->UpdateAudible();
        }
    }
    GetAmbientSound()->UpdateDayNight();
    if (l_pOptions != nullptr) {
        SetSecondStoryTileMode(l_pOptions->m_nSecondStoryTiles);
    }
    if (m_bTilePathNodes != 0) {
        ShowTilePathNodes();
    }
    RefreshDebugLines();
    Scene::SetDefaultParticleTexture("fxpa_dot02");
    ReapplyPlayerVisualEffects();
    RefreshCreatureAreaIds();
    return 1;
}

// Takes the area's content down and resets its state, whether the load finished or stopped
// halfway. Objects that stand in the scene go before the scene does, and sound objects before the
// records they were made from.
void CQDCArea::UnloadArea()
{
    ++m_nUnloads;
    if (g_pTavSound != nullptr) {
        g_pTavSound->FadeOutAll();
    }
    if (m_pAmbientSound != nullptr) {
        m_pAmbientSound->Stop();
    }
    ClearGrassTypes();
    HideTilePathNodes();
    ReleaseStandingObjects();
    ReleaseProjectiles();
    ReleaseSoundObjects();
    m_aSounds.clear();
    // The stand-ins of effect ends go with the content.
    qdcarea_load::DeleteDummies(m_aDummyIds, m_aDummyIds.size());
    // DeleteDummies has emptied the ids, and the end times must follow to stay parallel to them.
    m_aDummyEnds.clear();
    m_aMapNotes.clear();
    m_aMapPins.clear();
    ReleasePlaceableLights();
    ReleaseStaticPlaceables();
    m_aHoveredDoorIds.clear();
    // The next area may come with other rules tables (its module's haks).
    m_pPlaceableWalkMeshes.reset();
    m_aLightPlaceables.clear();
    m_aStaticPlaceables.clear();
    m_aEffects.clear();
    UnloadSkyBoxes();
    DestroyWeatherObjects();
    m_fLightningCountdown = 0.0f;
    m_fFlashCountdown = 0.0f;
    m_nShownWeather = 0;
    m_nWeather = 0;
    m_nWeatherTransitionMs = 0;
    // Tiles, then the tileset their records belong to, then the scene that held their models.
    DestroySun();
    delete[] m_pTiles;
    m_pTiles = nullptr;
    m_nWidth = 0;
    m_nHeight = 0;
    ReleaseTileSet();
    DestroyScene();
    ReleaseReachability();
}

// Sends the wind of power 0, 1 or 2 to the engine as console commands and remembers it. Any other
// power returns 0, sends nothing and leaves m_nWindPower as it is.
int CQDCArea::SetWindCommand(int32_t a_nPower)
{
    struct Wind {
        float m_fStrength;
        float m_fVariation1;
        float m_fVariation2;
    };
    static constexpr Wind s_aWinds[3] = {{0.0f, 0.0f, 0.0f}, {1.0f, 100.0f, 3.0f}, {2.0f, 150.0f, 5.0f}};
    if (a_nPower < 0 || a_nPower > 2) {
        return 0;
    }
    const Wind& r_wind = s_aWinds[a_nPower];
    // The wind blows along the diagonal, so each axis gets the strength times the root of one
    // half. Power 2 gives about 1.414 on both, which together make a wind of length 2.
    const float l_fAlong = r_wind.m_fStrength * std::sqrt(0.5f);
    char l_aCommand[96];
    std::snprintf(l_aCommand, sizeof(l_aCommand), "setglobalwind %f %f %f", l_fAlong, l_fAlong, 0.0);
    RunConsoleCommand(l_aCommand);
    std::snprintf(l_aCommand, sizeof(l_aCommand), "setglobalwindvariation %f %f", r_wind.m_fVariation1,
                  r_wind.m_fVariation2);
    RunConsoleCommand(l_aCommand);
    m_nWindPower = static_cast<uint8_t>(a_nPower);
    return 1;
}

void CQDCArea::ReapplyPlayerVisualEffects()
{
    // The player's creature keeps its visual effects as records of its own effect list; their models
    // hang again on the nodes of its model in the new scene.
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    if (l_pPlayer != nullptr) {
        l_pPlayer->ReattachVisualEffects(0);
    }
}

void CQDCArea::RefreshCreatureAreaIds()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    for (uint32_t l_oidObject : m_aObjectIds) {
        CQDGameObject* l_pObject = l_pApp->GetGameObject(l_oidObject);
        // Ids that no longer lead to an object, or lead to one that is not a creature, are
        // skipped.
        if (CQDCCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsClientCreature() : nullptr) {
            l_pCreature->UpdateAreaId();
        }
    }
}

int CQDCArea::SetSecondStoryTileMode(int32_t a_nOption)
{
    // The option is kept even without a scene, in which case 0 is returned and nothing fades yet.
    m_nSecondStoryTiles = static_cast<uint8_t>(a_nOption);
    if (m_pMainScene == nullptr) {
        return 0;
    }
    // Options 0, 1 and 2 become the scene's modes 1, 2 and 4; any other number is passed on
    // unchanged.
    const int32_t l_nMode = a_nOption == 0 ? 1 : a_nOption == 1 ? 2 : a_nOption == 2 ? 4 : a_nOption;
    return m_pMainScene->SetFadeMode(l_nMode) ? 1 : 0;
}

// Turns a bit of the exploration data into a grid position, bit 0 of each byte coming first. In a
// grid 10 wide, byte 2 and bit 3 give index 19, so column 9 of row 1. The row is not held against
// the height: spare bits of the last byte give a row below the grid, for which GetTile returns
// null.
int CQDCArea::GetTileOfExploreBit(int32_t a_nByte, int32_t a_nBit, int32_t& r_nColumn, int32_t& r_nRow) const
{
    if (m_nWidth <= 0 || m_pTiles == nullptr || a_nByte < 0 || a_nBit < 0 || a_nBit > 7) {
        return 0;
    }
    const int32_t l_nIndex = a_nByte * 8 + a_nBit;
    r_nColumn = l_nIndex % m_nWidth;
    r_nRow = l_nIndex / m_nWidth;
    return 1;
}

void CQDCArea::FillColourTable()
{
    const uint32_t l_anColours[6] = {m_nMoonAmbientColor, m_nMoonDiffuseColor, m_nMoonFogColor,
                                     m_nSunAmbientColor,  m_nSunDiffuseColor,  m_nSunFogColor};
    for (int i = 0; i < 6; ++i) {
        for (int c = 0; c < 3; ++c) {
            // The lowest byte comes first and the top byte is ignored: 0x00FF8000 becomes 0.0,
            // 0.502 and 1.0. The moon's three colours fill entries 0 to 8 and the sun's 9 to 17.
            m_afColourTable[i * 3 + c] = static_cast<float>((l_anColours[i] >> (8 * c)) & 0xffu) / 255.0f;
        }
    }
}

CPanelAreaMap* CQDCArea::AreaMap()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    return l_pGui != nullptr ? l_pGui->m_pAreaMap.get() : nullptr;
}

// Takes the pin over in every case: one that is refused, because the list is full, is destroyed on
// return. Numbers are not checked for duplicates.
int CQDCArea::AddMapPin(std::unique_ptr<CQDCMapPin> a_pPin)
{
    if (a_pPin == nullptr || m_aMapPins.size() >= kMaxMapPins) {
        return 0;
    }
    m_aMapPins.push_back(std::move(a_pPin));
    return 1;
}

// Returns the first pin with the number, or null. The area keeps ownership; the pointer outlives
// growth of the list but not the removal of the pin.
CQDCMapPin* CQDCArea::FindMapPin(int32_t a_nNumber) const
{
    for (const std::unique_ptr<CQDCMapPin>& r_pPin : m_aMapPins) {
        if (r_pPin->m_nNumber == a_nNumber) {
            return r_pPin.get();
        }
    }
    return nullptr;
}

// Returns null outside the grid or without tiles, so callers need not check first. The pointer
// leads into the tile array and ends with it, at the next load, unload or SetGridSize.
CQDCTile* CQDCArea::GetTile(int32_t a_nColumn, int32_t a_nRow)
{
    if (m_pTiles == nullptr || a_nColumn < 0 || a_nRow < 0 || a_nColumn >= m_nWidth || a_nRow >= m_nHeight) {
        return nullptr;
    }
    return &m_pTiles[static_cast<size_t>(a_nRow) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(a_nColumn)];
}

// Makes a fresh grid without models and loses the tiles there were. The sides are clamped to 0 up
// to kMaxTiles, and if one is 0 both become 0: 5 by 0 is stored as 0 by 0.
void CQDCArea::SetGridSize(int32_t a_nWidth, int32_t a_nHeight)
{
    delete[] m_pTiles;
    m_pTiles = nullptr;
    m_nWidth = std::clamp(a_nWidth, 0, kMaxTiles);
    m_nHeight = std::clamp(a_nHeight, 0, kMaxTiles);
    if (m_nWidth == 0 || m_nHeight == 0) {
        m_nWidth = 0;
        m_nHeight = 0;
        return;
    }
    m_pTiles = new CQDCTile[static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight)];
    // As a load leaves them before the server's exploration data arrives.
    for (int32_t l_nRow = 0; l_nRow < m_nHeight; ++l_nRow) {
        for (int32_t l_nColumn = 0; l_nColumn < m_nWidth; ++l_nColumn) {
            CQDCTile* l_pTile = GetTile(l_nColumn, l_nRow);
            l_pTile->SetGridPosition(l_nColumn, l_nRow, 0, 0.0f);
            l_pTile->SetExplored(0, 1);
        }
    }
}

int CQDCArea::AddVisualEffect(uint16_t a_nEffect, float a_fX, float a_fY, float a_fZ)
{
    // The effect is recorded even if showing it fails; the return value tells only about the
    // showing. UnloadArea clears the records.
    m_aEffects.push_back({a_nEffect, a_fX, a_fY, a_fZ});
    return AddEffectAtLocation(a_nEffect, a_fX, a_fY, a_fZ);
}

void CQDCArea::SetWeather(uint8_t a_nKind)
{
    StartWeather(a_nKind);
}

// The console's switch for bounding boxes. A null argument or one that reads as 0 turns them off,
// any other number turns them on. The answer points to a static buffer, which the caller must not
// free.
char* CQDCArea::RenderAABBCommand(char* a_pArgument)
{
    static char s_aSuccess[] = "Success";
    static char s_aFailure[] = "Failure";
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    // A current area implies that l_pApp is not null, so it can be used here unchecked. Cheats
    // enabled or a dungeon master's connection is enough; one of them is required.
    if (l_pArea == nullptr || l_pApp->GetNetworkLayer() == nullptr ||
        (l_pApp->AreCheatsEnabled() == 0 && IsDungeonMasterConnection(l_pApp) == 0)) {
        return s_aFailure;
    }
    l_pArea->SetDrawBoundingBoxes(a_pArgument != nullptr && CTavString(a_pArgument).AsINT() != 0 ? 1 : 0);
    return s_aSuccess;
}

// Gathers the ids of objects whose name tag is shown or that are talking, once per pass number.
// Further calls with the same number get the stored list, so changes in between show up only with
// a new number; 0 always gathers anew. The reference stays good, but its content changes at the
// next gathering.
const std::vector<uint32_t>& CQDCArea::GetHeadTurnTargets(uint32_t a_nPass)
{
    if (a_nPass != 0 && a_nPass == m_nHeadTurnPass) {
        return m_aHeadTurnTargets;
    }
    m_nHeadTurnPass = a_nPass;
    m_aHeadTurnTargets.clear();
    CQDClientApp* l_pApp = GetQDClientApp();
    for (const uint32_t l_oidObject : m_aObjectIds) {
        CQDGameObject* l_pGameObject =
            l_pApp != nullptr && l_oidObject != QD_OBJECT_INVALID ? l_pApp->GetGameObject(l_oidObject) : nullptr;
        const CQDCObject* l_pObject = l_pGameObject != nullptr ? l_pGameObject->AsClientObject() : nullptr;
        if (l_pObject != nullptr && (l_pObject->m_bNameTagShown != 0 || l_pObject->m_bTalking != 0)) {
            m_aHeadTurnTargets.push_back(l_oidObject);
        }
    }
    return m_aHeadTurnTargets;
}
