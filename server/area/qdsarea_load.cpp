/*
 * Builds a server area from its two resource files: the ARE with the header and tile grid, and the
 * GIT with the objects placed in it. LoadArea runs the steps in order, and a failed header or grid
 * fails the whole area, while trouble with the GIT does not. Each object list goes through
 * ForEachInstance, which filters the elements and calls a loader that creates, reads and places
 * one object. A bad element is skipped and the rest still load. Later steps lean on earlier ones:
 * creature placement needs the tiles, and area effects look up creatures already loaded.
 */
#include <cmath>
#include <new>

#include "gamegeometry/qdstile.h"
#include "gamegeometry/qdtileset.h"
#include "gamegeometry/qdtilesetcache.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsambientsound.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdssound.h"
#include "serverworld/qdsstore.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"

// Every value read from the area's files that sizes or indexes something (the grid, the tile
// records, the explored-map bytes) is checked here before use: module content is hostile input.

namespace qdsarea_load {

// Does nothing when the debug log is not available, so loaders can report without checking first.
void Log(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
    }
}

// The facing of a bearing b in radians: (0, 1, 0) turned by b about z. (0, 1, 0) when the vector
// is degenerate (or not a number).
void FacingFromBearing(float a_fBearing, float r_vFacing[3])
{
    // Bearing 0 gives (0, 1, 0) and a quarter turn, pi/2, gives (-1, 0, 0): bearings run
    // counter-clockwise from the positive y axis.
    const float l_vFacing[3] = {-std::sin(a_fBearing), std::cos(a_fBearing), 0.0f};
    const float l_fLength2 = l_vFacing[0] * l_vFacing[0] + l_vFacing[1] * l_vFacing[1];
    // Written as a negated greater-than so that a NaN, for which every comparison is false, also
    // takes the fallback.
    if (!(l_fLength2 > 1e-8f)) {
        r_vFacing[0] = 0.0f;
        r_vFacing[1] = 1.0f;
        r_vFacing[2] = 0.0f;
        return;
    }
    const float l_fLength = std::sqrt(l_fLength2);
    r_vFacing[0] = l_vFacing[0] / l_fLength;
    r_vFacing[1] = l_vFacing[1] / l_fLength;
    r_vFacing[2] = 0.0f;
}

// The three stored values, normalised, with the same (0, 1, 0) fallback.
void NormalisedFacing(float a_fX, float a_fY, float a_fZ, float r_vFacing[3])
{
    const float l_fLength2 = a_fX * a_fX + a_fY * a_fY + a_fZ * a_fZ;
    // For (3, 4, 0) the length is 5 and the result (0.6, 0.8, 0).
    const float l_fLength = std::sqrt(l_fLength2);
    // The finite test catches very large inputs whose squares overflow to infinity. They pass the
    // first test, but dividing by an infinite length would give a zero or NaN vector.
    if (!(l_fLength2 > 1e-8f) || !std::isfinite(l_fLength)) {
        r_vFacing[0] = 0.0f;
        r_vFacing[1] = 1.0f;
        r_vFacing[2] = 0.0f;
        return;
    }
    r_vFacing[0] = a_fX / l_fLength;
    r_vFacing[1] = a_fY / l_fLength;
    r_vFacing[2] = a_fZ / l_fLength;
}

// Reads 0 for a component that is absent and does not report it, so a caller cannot tell a missing
// field from a stored 0.
void ReadVector(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pX, const char* a_pY, const char* a_pZ,
                float r_vValue[3])
{
    int32_t l_bOk = 0;
    r_vValue[0] = a_pGFF->ReadFieldFLOAT(a_pStruct, a_pX, &l_bOk, 0.0f);
    r_vValue[1] = a_pGFF->ReadFieldFLOAT(a_pStruct, a_pY, &l_bOk, 0.0f);
    r_vValue[2] = a_pGFF->ReadFieldFLOAT(a_pStruct, a_pZ, &l_bOk, 0.0f);
}

// The element's position; false (with a log line) when a coordinate is no finite number, which
// would break the x order of the area's object list.
bool ReadPosition(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pX, const char* a_pY, const char* a_pZ,
                  const CResRef& a_cArea, const char* a_pList, float r_vValue[3])
{
    ReadVector(a_pGFF, a_pStruct, a_pX, a_pY, a_pZ, r_vValue);
    // An absent coordinate was read as 0 and passes. Only infinities and NaN are turned away,
    // because a NaN compares false with everything and has no place in a sorted list.
    if (std::isfinite(r_vValue[0]) && std::isfinite(r_vValue[1]) && std::isfinite(r_vValue[2])) {
        return true;
    }
    CTavString l_sLine;
    l_sLine.Format("CQDSArea::LoadGIT(): area \"%s\": %s element has no valid position\n", a_cArea.GetResRefStr().CStr(),
                   a_pList);
    Log(l_sLine);
    return false;
}

// A registered object of the kind under the id (a fresh one for the invalid id); null when the
// object array would not take it.
template <class Kind>
Kind* NewUnderId(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return nullptr;
    }
    // The constructor enters the object in the object array, as the lookup below relies on. Kind
    // therefore needs a constructor taking an id, and an m_idSelf that holds the id it ended up
    // with.
    auto* l_pObject = new Kind(a_oidObject);
    // A different object or none under the id means the array refused this one, so it is deleted
    // before anyone can refer to it.
    if (l_pApp->GetGameObject(l_pObject->m_idSelf) != l_pObject) {
        delete l_pObject;
        return nullptr;
    }
    return l_pObject;
}

// Encounters and sounds are placed where their readers put them: a position that is no finite
// number would break the x order of the area's object list.
bool HasFinitePosition(const CQDSObject* a_pObject, const CResRef& a_cArea, const char* a_pList)
{
    const float* l_vPosition = a_pObject->m_vPosition;
    if (std::isfinite(l_vPosition[0]) && std::isfinite(l_vPosition[1]) && std::isfinite(l_vPosition[2])) {
        return true;
    }
    CTavString l_sLine;
    l_sLine.Format("CQDSArea::LoadGIT(): area \"%s\": %s element has no valid position\n", a_cArea.GetResRefStr().CStr(),
                   a_pList);
    Log(l_sLine);
    return false;
}

}  // namespace qdsarea_load


// ---- the ARE ----

int CQDSArea::LoadArea(int32_t a_bRestoring)
{
    // Demand brings the resource into memory and is paired with the Release below. This early
    // return needs no Release because nothing was obtained.
    if (m_pRes == nullptr || m_pRes->Demand() == nullptr) {
        CTavString l_sLine;
        l_sLine.Format("CQDSArea::LoadArea(): area \"%s\" has no readable ARE\n", m_cResRef.GetResRefStr().CStr());
        qdsarea_load::Log(l_sLine);
        return 0;
    }
    CResARE* l_pARE = m_pRes;
    CResGFFStructRef l_top;
    int l_bHeader = 0;
    int l_bTiles = 0;
    if (l_pARE->m_bLoaded && l_pARE->GetTopLevelStruct(&l_top)) {
        l_bHeader = LoadAreaHeader(l_pARE, &l_top);
        // The grid is read only after a good header, and the objects only after a good grid, since
        // LoadGIT uses the interior flag from the header and places creatures on the tiles.
        l_bTiles = l_bHeader ? LoadTiles(l_pARE, &l_top) : 0;
        if (l_bHeader && l_bTiles) {
            LoadGIT(a_bRestoring);
        }
    }
    // Reached on success and failure alike once Demand has succeeded. The values needed later have
    // been copied into the area by then, so l_pARE must not be read below this line.
    m_pRes->Release();
    if (!l_bHeader || !l_bTiles) {
        return 0;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule != nullptr) {
        // Done only after a successful load, so that a tag lookup does not lead to an area that
        // failed.
        l_pModule->AddObjectToTagTable(m_sTag, m_idSelf);
    }
    // The grid is at most 32 x 32, so the map takes at most 128 bytes.
    m_nExploreBytes = static_cast<uint8_t>((m_nWidth * m_nHeight + 7) / 8);
    return 1;
}

// Returns 0 only when memory for an expansion entry runs out. Absent fields are no error: they
// take the default given in each read.
int CQDSArea::LoadAreaHeader(CResGFF* a_pARE, CResGFFStructRef* a_pTop)
{
    int32_t l_bOk = 0;
    m_pAreaId->m_nId = a_pARE->ReadFieldINT(a_pTop, "ID", &l_bOk, 0);
    m_pAreaId->m_nCreatorId = a_pARE->ReadFieldINT(a_pTop, "Creator_ID", &l_bOk, 0);
    m_pAreaId->m_nVersion = a_pARE->ReadFieldDWORD(a_pTop, "Version", &l_bOk, 0);
    m_sComments = a_pARE->ReadFieldCTavString(a_pTop, "Comments", &l_bOk);

    CResGFFListRef l_list;
    if (a_pARE->GetList(&l_list, a_pTop, "Expansion_List")) {
        const uint32_t l_nCount = a_pARE->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!a_pARE->GetListElement(&l_element, &l_list, i)) {
                // An unreadable element is left out and the others are kept, in the order of the
                // file.
                continue;
            }
            CExpansion* l_pExpansion = new (std::nothrow) CExpansion;
            if (l_pExpansion == nullptr) {
                return 0;
            }
            l_pExpansion->m_lsName = a_pARE->ReadFieldCTavLocString(&l_element, "Expansion_Name", &l_bOk);
            l_pExpansion->m_nId = a_pARE->ReadFieldINT(&l_element, "Expansion_ID", &l_bOk, 0);
            // The list keeps the pointer, so the entry is not freed here. Entries added before a
            // later allocation failure stay in the list as well.
            m_lstExpansions.AddTail(l_pExpansion);
        }
    }

    // The position in this array is the script slot passed to SetScriptName, so the order must
    // match the SCRIPT_ON_ constants by which the event code picks a script.
    static const char* const kScriptFields[4] = {"OnHeartbeat", "OnUserDefined", "OnEnter", "OnExit"};
    for (int32_t i = 0; i < 4; ++i) {
        SetScriptName(i, a_pARE->ReadFieldCResRef(a_pTop, kScriptFields[i], &l_bOk).GetResRefStr());
    }
    m_lsName = a_pARE->ReadFieldCTavLocString(a_pTop, "Name", &l_bOk);
    m_sTag = a_pARE->ReadFieldCTavString(a_pTop, "Tag", &l_bOk).FilterIdentifier();
    m_nFlags = a_pARE->ReadFieldDWORD(a_pTop, "Flags", &l_bOk, 0);
    m_nChanceRain = static_cast<uint8_t>(a_pARE->ReadFieldINT(a_pTop, "ChanceRain", &l_bOk, 0));
    m_nChanceSnow = static_cast<uint8_t>(a_pARE->ReadFieldINT(a_pTop, "ChanceSnow", &l_bOk, 0));
    m_nChanceFog = a_pARE->ReadFieldINT(a_pTop, "ChanceFog", &l_bOk, 0);
    m_nChanceLightning = static_cast<uint8_t>(a_pARE->ReadFieldINT(a_pTop, "ChanceLightning", &l_bOk, 0));
    m_nWindPower = static_cast<uint8_t>(a_pARE->ReadFieldINT(a_pTop, "WindPower", &l_bOk, 0));
    m_nMoonAmbientColor = a_pARE->ReadFieldDWORD(a_pTop, "MoonAmbientColor", &l_bOk, 0);
    m_nMoonDiffuseColor = a_pARE->ReadFieldDWORD(a_pTop, "MoonDiffuseColor", &l_bOk, 0);
    m_nMoonFogColor = a_pARE->ReadFieldDWORD(a_pTop, "MoonFogColor", &l_bOk, 0);
    m_nMoonFogAmount = a_pARE->ReadFieldBYTE(a_pTop, "MoonFogAmount", &l_bOk, 0);
    m_bMoonShadows = a_pARE->ReadFieldBYTE(a_pTop, "MoonShadows", &l_bOk, 0);
    m_nSunAmbientColor = a_pARE->ReadFieldDWORD(a_pTop, "SunAmbientColor", &l_bOk, 0);
    m_nSunDiffuseColor = a_pARE->ReadFieldDWORD(a_pTop, "SunDiffuseColor", &l_bOk, 0);
    m_nSunFogColor = a_pARE->ReadFieldDWORD(a_pTop, "SunFogColor", &l_bOk, 0);
    m_nSunFogAmount = a_pARE->ReadFieldBYTE(a_pTop, "SunFogAmount", &l_bOk, 0);
    m_bSunShadows = a_pARE->ReadFieldBYTE(a_pTop, "SunShadows", &l_bOk, 0);
    // The default is the value the area already holds, so a file without this field leaves it
    // alone. NoRest and ShadowOpacity below work the same way.
    m_nSkyBox = a_pARE->ReadFieldBYTE(a_pTop, "SkyBox", &l_bOk, m_nSkyBox);
    m_bDayNightCycle = a_pARE->ReadFieldBYTE(a_pTop, "DayNightCycle", &l_bOk, 0);
    m_bIsNight = a_pARE->ReadFieldBYTE(a_pTop, "IsNight", &l_bOk, 0);
    m_nPVPSetting = a_pARE->ReadFieldBYTE(a_pTop, "PlayerVsPlayer", &l_bOk, 0);
    m_bNoRest = a_pARE->ReadFieldBYTE(a_pTop, "NoRest", &l_bOk, static_cast<uint8_t>(m_bNoRest));
    m_nShadowOpacity = a_pARE->ReadFieldBYTE(a_pTop, "ShadowOpacity", &l_bOk, m_nShadowOpacity);
    m_nLightingScheme = a_pARE->ReadFieldBYTE(a_pTop, "LightingScheme", &l_bOk, 0);
    m_fFogClipDist = a_pARE->ReadFieldFLOAT(a_pTop, "FogClipDist", &l_bOk, 45.0f);
    m_nModSpotCheck = a_pARE->ReadFieldINT(a_pTop, "ModSpotCheck", &l_bOk, 0);
    m_nModListenCheck = a_pARE->ReadFieldINT(a_pTop, "ModListenCheck", &l_bOk, 0);
    m_nLoadScreenId = a_pARE->ReadFieldWORD(a_pTop, "LoadScreenID", &l_bOk, 0);
    // Has to follow the reads above, as it overrides them: whatever chances the file gives, an
    // interior ends up with no rain, snow, lightning, fog chance or wind.
    if ((m_nFlags & kFlagInterior) != 0) {
        m_nChanceRain = 0;
        m_nChanceSnow = 0;
        m_nChanceLightning = 0;
        m_nChanceFog = 0;
        m_nWindPower = 0;
    }
    return 1;
}

// Checks the grid, builds the new tiles to one side and swaps them in only when every one is good.
// On failure the tiles and tile set the area held before are still in place, and those obtained
// here have been given back.
int CQDSArea::LoadTiles(CResGFF* a_pARE, CResGFFStructRef* a_pTop)
{
    int32_t l_bOk = 0;
    const int32_t l_nWidth = a_pARE->ReadFieldINT(a_pTop, "Width", &l_bOk, 0);
    const int32_t l_nHeight = a_pARE->ReadFieldINT(a_pTop, "Height", &l_bOk, 0);
    m_cTileset = a_pARE->ReadFieldCResRef(a_pTop, "Tileset", &l_bOk);
    CResGFFListRef l_list;
    const bool l_bHasTiles = a_pARE->GetList(&l_list, a_pTop, "Tile_List") != 0;
    // A grid without tiles may be empty; one with tiles has 1..32 columns and rows.
    const int32_t l_nLeast = l_bHasTiles ? 1 : 0;
    // Limits both sides before they are multiplied, so the tile count is at most 32 x 32 = 1024
    // and cannot overflow or be negative.
    if (l_nWidth < l_nLeast || l_nWidth > kMaxTiles || l_nHeight < l_nLeast || l_nHeight > kMaxTiles) {
        CTavString l_sLine;
        l_sLine.Format("CQDSArea::LoadTiles(): area \"%s\" has an invalid size %d x %d\n",
                       m_cResRef.GetResRefStr().CStr(), l_nWidth, l_nHeight);
        qdsarea_load::Log(l_sLine);
        return 0;
    }
    m_nWidth = l_nWidth;
    m_nHeight = l_nHeight;
    // A grid without a tile list is accepted with its size alone, and the tile array and tile set
    // stay as they were.
    if (!l_bHasTiles) {
        return 1;
    }
    const int32_t l_nTiles = l_nWidth * l_nHeight;
    // Surplus elements are tolerated and never read. Too few is an error, because every cell of
    // the grid needs its tile.
    if (a_pARE->GetListCount(&l_list) < static_cast<uint32_t>(l_nTiles)) {
        CTavString l_sLine;
        l_sLine.Format("CQDSArea::LoadTiles(): area \"%s\" lists fewer than %d tiles\n", m_cResRef.GetResRefStr().CStr(),
                       l_nTiles);
        qdsarea_load::Log(l_sLine);
        return 0;
    }
    // The cache hands out a tile set that must be given back with ReleaseTileSet, so every failure
    // from here on has to release it before returning.
    CQDTileSet* l_pTileSet = g_pTileSetCache != nullptr ? g_pTileSetCache->GetTileSet(m_cTileset) : nullptr;
    if (l_pTileSet == nullptr) {
        CTavString l_sLine;
        l_sLine.Format("CQDSArea::LoadTiles(): area \"%s\" cannot get its tileset \"%s\"\n",
                       m_cResRef.GetResRefStr().CStr(), m_cTileset.GetResRefStr().CStr());
        qdsarea_load::Log(l_sLine);
        return 0;
    }
    CQDSTile* l_pTiles = new (std::nothrow) CQDSTile[static_cast<size_t>(l_nTiles)];
    if (l_pTiles == nullptr) {
        g_pTileSetCache->ReleaseTileSet(l_pTileSet);
        return 0;
    }
    const float l_fLevelHeight = l_pTileSet->GetTransitionHeight();
    for (int32_t i = 0; i < l_nTiles; ++i) {
        CResGFFStructRef l_element;
        // An element that cannot be read gets tile id -1 and no record, so it fails the check
        // below and the log line shows the -1.
        const bool l_bElement = a_pARE->GetListElement(&l_element, &l_list, static_cast<uint32_t>(i)) != 0;
        const int32_t l_nTileId = l_bElement ? a_pARE->ReadFieldINT(&l_element, "Tile_ID", &l_bOk, 0) : -1;
        const int32_t l_nOrientation = l_bElement ? a_pARE->ReadFieldINT(&l_element, "Tile_Orientation", &l_bOk, 0) : 0;
        CQDTileRecord* l_pRecord = l_bElement ? l_pTileSet->GetTileData(l_nTileId) : nullptr;
        // One bad tile rejects the whole grid. The record must exist in the tile set, and the
        // orientation must be one of the four quarter turns, 0 to 3.
        if (l_pRecord == nullptr || l_nOrientation < 0 || l_nOrientation > 3) {
            CTavString l_sLine;
            l_sLine.Format("CQDSArea::LoadTiles(): area \"%s\" has an invalid tile %d (id %d, orientation %d)\n",
                           m_cResRef.GetResRefStr().CStr(), i, l_nTileId, l_nOrientation);
            qdsarea_load::Log(l_sLine);
            delete[] l_pTiles;
            g_pTileSetCache->ReleaseTileSet(l_pTileSet);
            return 0;
        }
        CQDSTile& r_tile = l_pTiles[i];
        r_tile.SetTileId(l_nTileId);
        r_tile.SetTileRecord(l_pRecord);
        // Tiles are listed row by row: in a grid 5 wide, element 7 lands in column 7 % 5 = 2 and
        // row 7 / 5 = 1.
        r_tile.SetPosition(i % l_nWidth, i / l_nWidth, a_pARE->ReadFieldINT(&l_element, "Tile_Height", &l_bOk, 0),
                           l_fLevelHeight);
        r_tile.SetOrientation(l_nOrientation);
        const uint8_t l_nMain2 = a_pARE->ReadFieldBYTE(&l_element, "Tile_MainLight2", &l_bOk, 0);
        const uint8_t l_nMain1 = a_pARE->ReadFieldBYTE(&l_element, "Tile_MainLight1", &l_bOk, 0);
        r_tile.SetMainLights(l_nMain1, l_nMain2);
        const uint8_t l_nSource2 = a_pARE->ReadFieldBYTE(&l_element, "Tile_SrcLight2", &l_bOk, 1);
        const uint8_t l_nSource1 = a_pARE->ReadFieldBYTE(&l_element, "Tile_SrcLight1", &l_bOk, 1);
        // The file stores source lights one higher than the tile does, so a stored 1 becomes 0,
        // which is also the result when the field is absent. The replacement texture below is
        // shifted in the same way.
        r_tile.SetSourceLights(static_cast<uint8_t>(l_nSource1 - 1), static_cast<uint8_t>(l_nSource2 - 1));
        r_tile.SetReplaceTexture(static_cast<uint8_t>(a_pARE->ReadFieldBYTE(&l_element, "Tile_ReplaceTex", &l_bOk, 1) - 1));
        const uint8_t l_nLoop3 = a_pARE->ReadFieldBYTE(&l_element, "Tile_AnimLoop3", &l_bOk, 0);
        const uint8_t l_nLoop2 = a_pARE->ReadFieldBYTE(&l_element, "Tile_AnimLoop2", &l_bOk, 0);
        const uint8_t l_nLoop1 = a_pARE->ReadFieldBYTE(&l_element, "Tile_AnimLoop1", &l_bOk, 0);
        r_tile.SetAnimLoops(l_nLoop1, l_nLoop2, l_nLoop3);
        // Clears both change marks last, after the light setters, so that a freshly loaded tile
        // does not count as changed.
        r_tile.m_bMainLightsChanged = 0;
        r_tile.m_bSourceLightsChanged = 0;
    }
    // Nothing can fail from here on, so the old grid may go. The old tiles are deleted before
    // their tile set is released, since their records came from it.
    delete[] m_pTiles;
    if (m_pTileSet != nullptr) {
        // The cache pointer is known to be set at this point, because l_pTileSet could only have
        // come from it.
        g_pTileSetCache->ReleaseTileSet(m_pTileSet);
    }
    m_pTiles = l_pTiles;
    m_pTileSet = l_pTileSet;
    return 1;
}

// ---- the GIT ----

int CQDSArea::LoadGIT(int32_t a_bRestoring)
{
    if (g_pTavResMan == nullptr || !g_pTavResMan->Exists(m_cResRef, TAV_RESTYPE_GIT, nullptr)) {
        return 0;
    }
    CResGFF* l_pGIT = new CResGFF(TAV_RESTYPE_GIT, "GIT ", m_cResRef);
    CResGFFStructRef l_top;
    if (!l_pGIT->m_bLoaded || !l_pGIT->GetTopLevelStruct(&l_top)) {
        CTavString l_sLine;
        l_sLine.Format("CQDSArea::LoadGIT(): area \"%s\" has an unreadable GIT\n", m_cResRef.GetResRefStr().CStr());
        qdsarea_load::Log(l_sLine);
        delete l_pGIT;
        return 0;
    }
    m_cVarTable.LoadVarTable(l_pGIT, &l_top);
    // Only a saved game carries the state of the weather. A new area keeps what it has and lets
    // its update decide.
    if (a_bRestoring) {
        int32_t l_bOk = 0;
        m_nCurrentWeather = l_pGIT->ReadFieldBYTE(&l_top, "CurrentWeather", &l_bOk, 0);
        m_bWeatherStarted = l_pGIT->ReadFieldBYTE(&l_top, "WeatherStarted", &l_bOk, 0);
        // Overrides the values just read, so an interior comes back without weather even if the
        // save names some.
        if ((m_nFlags & kFlagInterior) != 0) {
            m_nCurrentWeather = kWeatherOwn;
            m_bWeatherStarted = 0;
        }
    }
    // The order matters where lists meet. When two elements claim the same object id the one
    // loaded first keeps it, and area effects come after creatures so that the creature they
    // follow can be found.
    LoadDoors(l_pGIT, &l_top, a_bRestoring);
    LoadPlaceables(l_pGIT, &l_top, a_bRestoring);
    LoadCreatures(l_pGIT, &l_top, a_bRestoring);
    LoadItems(l_pGIT, &l_top, a_bRestoring);
    LoadTriggers(l_pGIT, &l_top, a_bRestoring);
    LoadEncounters(l_pGIT, &l_top, a_bRestoring);
    LoadWaypoints(l_pGIT, &l_top, a_bRestoring);
    LoadSounds(l_pGIT, &l_top, a_bRestoring);
    LoadStores(l_pGIT, &l_top, a_bRestoring);
    LoadAreaEffects(l_pGIT, &l_top, a_bRestoring);
    // Comes after the header has been read, so the properties here take precedence over the same
    // fields of the ARE.
    LoadProperties(l_pGIT, &l_top);
    delete l_pGIT;
    return 1;
}

// Calls a_fnLoad for each usable element of one list with the element and its stored object id.
// The id is kInvalidObject when the file gives none, and the loader then creates the object under
// a fresh id. A missing list is no error.
template <class F>
void CQDSArea::ForEachInstance(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const char* a_pList, uint32_t a_nStructId,
                               F&& a_fnLoad)
{
    CResGFFListRef l_list;
    if (!a_pGIT->GetList(&l_list, a_pTop, a_pList)) {
        return;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    const uint32_t l_nCount = a_pGIT->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        // Each list has its own struct id, and an element with another one is taken for something
        // else and skipped without a log line.
        if (!a_pGIT->GetListElement(&l_element, &l_list, i) || a_pGIT->GetStructId(&l_element) != a_nStructId) {
            continue;
        }
        int32_t l_bOk = 0;
        const uint32_t l_oidObject = a_pGIT->ReadFieldDWORD(&l_element, "ObjectId", &l_bOk, kInvalidObject);
        // Guards against two objects under one id, whether the other came from this file or was
        // already in the game. The object that exists stays and the element is dropped. The
        // invalid id is exempt, since any number of elements may lack an id.
        if (l_oidObject != kInvalidObject && l_pApp != nullptr && l_pApp->GetGameObject(l_oidObject) != nullptr) {
            CTavString l_sLine;
            l_sLine.Format("CQDSArea::LoadGIT(): area \"%s\": %s element %u has an ObjectId already in use (0x%08x)\n",
                           m_cResRef.GetResRefStr().CStr(), a_pList, i, l_oidObject);
            qdsarea_load::Log(l_sLine);
            continue;
        }
        a_fnLoad(&l_element, l_oidObject);
    }
}

int CQDSArea::LoadDoors(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring)
{
    ForEachInstance(a_pGIT, a_pTop, "Door List", 8, [&](CResGFFStructRef* a_pElement, uint32_t a_oidObject) {
        int32_t l_bOk = 0;
        float l_vFacing[3];
        qdsarea_load::FacingFromBearing(a_pGIT->ReadFieldFLOAT(a_pElement, "Bearing", &l_bOk, 0.0f), l_vFacing);
        float l_vPosition[3];
        // Checked before the door is created, so a bad position leaves nothing to clean up.
        if (!qdsarea_load::ReadPosition(a_pGIT, a_pElement, "X", "Y", "Z", m_cResRef, "Door List", l_vPosition)) {
            return;
        }
        CQDSDoor* l_pDoor = qdsarea_load::NewUnderId<CQDSDoor>(a_oidObject);
        if (l_pDoor == nullptr) {
            return;
        }
        l_pDoor->SetOrientation(l_vFacing[0], l_vFacing[1], l_vFacing[2]);
        if (l_pDoor->LoadDoor(a_pGIT, a_pElement) == 0) {
            // The door is registered but not yet in the area, so deleting it is enough.
            delete l_pDoor;
            return;
        }
        l_pDoor->LoadObjectState(a_pGIT, a_pElement);
        // The last argument is 1 for an area loaded fresh and 0 for one restored from a saved
        // game. The other loaders below pass the same value, except for creatures.
        l_pDoor->AddToArea(this, l_vPosition[0], l_vPosition[1], l_vPosition[2], !a_bRestoring);
        if (l_pDoor->m_bTrapped != 0) {
            // Trapped doors, placeables and triggers share this list of ids. The id is added only
            // once the object is placed, so no failed element leaves its id behind.
            m_aTrapObjects.Add(l_pDoor->m_idSelf);
        }
    });
    return 1;
}

int CQDSArea::LoadPlaceables(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring)
{
    ForEachInstance(a_pGIT, a_pTop, "Placeable List", 9, [&](CResGFFStructRef* a_pElement, uint32_t a_oidObject) {
        int32_t l_bOk = 0;
        const float l_fBearing = a_pGIT->ReadFieldFLOAT(a_pElement, "Bearing", &l_bOk, 0.0f);
        float l_vFacing[3];
        qdsarea_load::FacingFromBearing(l_fBearing, l_vFacing);
        float l_vPosition[3];
        if (!qdsarea_load::ReadPosition(a_pGIT, a_pElement, "X", "Y", "Z", m_cResRef, "Placeable List", l_vPosition)) {
            return;
        }
        CQDSPlaceable* l_pPlaceable = qdsarea_load::NewUnderId<CQDSPlaceable>(a_oidObject);
        if (l_pPlaceable == nullptr) {
            return;
        }
        // Read from a file: not made at run time, whatever id it came with.
        l_pPlaceable->m_bCreatedAtRunTime = 0;
        // The bearing is kept as read, next to the facing vector derived from it, so both describe
        // the same direction.
        l_pPlaceable->m_fBearing = l_fBearing;
        l_pPlaceable->SetOrientation(l_vFacing[0], l_vFacing[1], l_vFacing[2]);
        if (l_pPlaceable->LoadPlaceable(a_pGIT, a_pElement, CTavString()) == 0) {
            delete l_pPlaceable;
            return;
        }
        l_pPlaceable->LoadObjectState(a_pGIT, a_pElement);
        l_pPlaceable->AddToArea(this, l_vPosition[0], l_vPosition[1], l_vPosition[2], !a_bRestoring);
        if (l_pPlaceable->m_bTrapped != 0) {
            m_aTrapObjects.Add(l_pPlaceable->m_idSelf);
        }
    });
    return 1;
}

int CQDSArea::LoadCreatures(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    ForEachInstance(a_pGIT, a_pTop, "Creature List", 4, [&](CResGFFStructRef* a_pElement, uint32_t a_oidObject) {
        float l_vPosition[3];
        if (!qdsarea_load::ReadPosition(a_pGIT, a_pElement, "XPosition", "YPosition", "ZPosition", m_cResRef,
                                        "Creature List", l_vPosition)) {
            return;
        }
        if (l_pApp == nullptr) {
            return;
        }
        auto* l_pCreature = new CQDSCreature(a_oidObject, 1);
        // The two tests must stay in this order: the creature is read only if the object array
        // took it. Either failure ends in the same delete.
        if (l_pApp->GetGameObject(l_pCreature->m_idSelf) != l_pCreature ||
            l_pCreature->LoadCreature(a_pGIT, a_pElement, a_bRestoring, 0, 1, 0) == 0) {
            delete l_pCreature;
            return;
        }
        l_pCreature->LoadObjectState(a_pGIT, a_pElement);
        // Personal reputation is read only from a saved game. In a fresh area the creature starts
        // without this step.
        if (a_bRestoring != 0) {
            l_pCreature->ReadPersonalReputation(a_pGIT, a_pElement);
        }
        float l_vFacing[3];
        qdsarea_load::ReadVector(a_pGIT, a_pElement, "XOrientation", "YOrientation", "ZOrientation", l_vFacing);
        // The creature's own size decides where it fits, and the spot must be reachable from
        // where the instance file put it, so that it does not land behind a wall.
        float l_vWalkable[3] = {};
        // Has to follow LoadCreature, because the path-finding data passed in belongs to the
        // loaded creature. When no point is found, the stored position is used unchanged.
        if (FindNearestWalkablePoint(l_vPosition[0], l_vPosition[1], l_vPosition[2], 20.0f,
                                     l_pCreature->m_pPathfindInfo.get(), 1, l_vWalkable) != 0) {
            l_vPosition[0] = l_vWalkable[0];
            l_vPosition[1] = l_vWalkable[1];
            l_vPosition[2] = l_vWalkable[2];
        }
        // Placed by the area's instance file: no enter event.
        l_pCreature->AddToArea(this, l_vPosition[0], l_vPosition[1], l_vPosition[2], 1);
        l_pCreature->SetOrientation(l_vFacing[0], l_vFacing[1], l_vFacing[2]);
    });
    return 1;
}

int CQDSArea::LoadItems(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    ForEachInstance(a_pGIT, a_pTop, "List", 0, [&](CResGFFStructRef* a_pElement, uint32_t a_oidObject) {
        float l_vPosition[3];
        if (!qdsarea_load::ReadPosition(a_pGIT, a_pElement, "XPosition", "YPosition", "ZPosition", m_cResRef, "List",
                                        l_vPosition)) {
            return;
        }
        if (l_pApp == nullptr) {
            return;
        }
        // Items have their own way of being created from a stored id, so NewUnderId is not used
        // and the registration check is repeated here by hand.
        CQDSItem* l_pItem = NewItemForStoredId(a_oidObject);
        // The entry is read only if the item was registered under its id. An item that fails
        // either test is deleted before it reaches the area.
        if (l_pApp->GetGameObject(l_pItem->m_idSelf) != l_pItem || l_pItem->LoadFromListEntry(a_pGIT, a_pElement, 0) == 0) {
            delete l_pItem;
            return;
        }
        float l_vFacing[3];
        qdsarea_load::ReadVector(a_pGIT, a_pElement, "XOrientation", "YOrientation", "ZOrientation", l_vFacing);
        l_pItem->AddToArea(this, l_vPosition[0], l_vPosition[1], l_vPosition[2], !a_bRestoring);
        l_pItem->SetOrientation(l_vFacing[0], l_vFacing[1], l_vFacing[2]);
    });
    return 1;
}

int CQDSArea::LoadTriggers(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring)
{
    ForEachInstance(a_pGIT, a_pTop, "TriggerList", 1, [&](CResGFFStructRef* a_pElement, uint32_t a_oidObject) {
        float l_vPosition[3];
        if (!qdsarea_load::ReadPosition(a_pGIT, a_pElement, "XPosition", "YPosition", "ZPosition", m_cResRef,
                                        "TriggerList", l_vPosition)) {
            return;
        }
        CQDSTrigger* l_pTrigger = qdsarea_load::NewUnderId<CQDSTrigger>(a_oidObject);
        if (l_pTrigger == nullptr) {
            return;
        }
        if (l_pTrigger->LoadTrigger(a_pGIT, a_pElement) == 0) {
            delete l_pTrigger;
            return;
        }
        l_pTrigger->LoadObjectState(a_pGIT, a_pElement);
        l_pTrigger->AddToArea(this, l_vPosition[0], l_vPosition[1], l_vPosition[2], !a_bRestoring);
        // A trigger is asked through IsTrap, where doors and placeables have a trapped flag, but
        // its id joins the same list.
        if (l_pTrigger->IsTrap()) {
            m_aTrapObjects.Add(l_pTrigger->m_idSelf);
        }
    });
    return 1;
}

int CQDSArea::LoadEncounters(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring)
{
    ForEachInstance(a_pGIT, a_pTop, "Encounter List", 7, [&](CResGFFStructRef* a_pElement, uint32_t a_oidObject) {
        CQDSEncounter* l_pEncounter = qdsarea_load::NewUnderId<CQDSEncounter>(a_oidObject);
        if (l_pEncounter == nullptr) {
            return;
        }
        // The position is tested only after a successful read, since LoadEncounter is what fills
        // it in. That is also why the check comes after creation here and not before it, as with
        // doors.
        if (l_pEncounter->LoadEncounter(a_pGIT, a_pElement) == 0 ||
            !qdsarea_load::HasFinitePosition(l_pEncounter, m_cResRef, "Encounter List")) {
            delete l_pEncounter;
            return;
        }
        l_pEncounter->LoadObjectState(a_pGIT, a_pElement);
        // Placed where its reader put it.
        const float* l_vPosition = l_pEncounter->m_vPosition;
        l_pEncounter->AddToArea(this, l_vPosition[0], l_vPosition[1], l_vPosition[2], !a_bRestoring);
    });
    return 1;
}

int CQDSArea::LoadWaypoints(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring)
{
    ForEachInstance(a_pGIT, a_pTop, "WaypointList", 5, [&](CResGFFStructRef* a_pElement, uint32_t a_oidObject) {
        float l_vPosition[3];
        if (!qdsarea_load::ReadPosition(a_pGIT, a_pElement, "XPosition", "YPosition", "ZPosition", m_cResRef,
                                        "WaypointList", l_vPosition)) {
            return;
        }
        CQDSWaypoint* l_pWaypoint = qdsarea_load::NewUnderId<CQDSWaypoint>(a_oidObject);
        if (l_pWaypoint == nullptr) {
            return;
        }
        // Waypoints go through the usual steps of position, creation and reading, but have no trap
        // to record.
        if (l_pWaypoint->LoadWaypoint(a_pGIT, a_pElement, CTavString()) == 0) {
            delete l_pWaypoint;
            return;
        }
        // A script's variables on a waypoint travel in the saved game like any object's.
        l_pWaypoint->LoadObjectState(a_pGIT, a_pElement);
        l_pWaypoint->AddToArea(this, l_vPosition[0], l_vPosition[1], l_vPosition[2], !a_bRestoring);
    });
    return 1;
}

int CQDSArea::LoadSounds(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring)
{
    ForEachInstance(a_pGIT, a_pTop, "SoundList", 6, [&](CResGFFStructRef* a_pElement, uint32_t a_oidObject) {
        CQDSSound* l_pSound = qdsarea_load::NewUnderId<CQDSSound>(a_oidObject);
        if (l_pSound == nullptr) {
            return;
        }
        // A sound has no object state in the file; it is placed where its reader put it.
        if (l_pSound->LoadSound(a_pGIT, a_pElement) == 0 ||
            !qdsarea_load::HasFinitePosition(l_pSound, m_cResRef, "SoundList")) {
            delete l_pSound;
            return;
        }
        // This form takes no coordinates: the sound already holds its position, which the check
        // above found finite.
        l_pSound->AddToArea(this, !a_bRestoring);
    });
    return 1;
}

int CQDSArea::LoadStores(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring)
{
    ForEachInstance(a_pGIT, a_pTop, "StoreList", 11, [&](CResGFFStructRef* a_pElement, uint32_t a_oidObject) {
        float l_vStored[3];
        float l_vFacing[3];
        qdsarea_load::ReadVector(a_pGIT, a_pElement, "XOrientation", "YOrientation", "ZOrientation", l_vStored);
        // Store facings are stored as three numbers and not as a bearing. Normalising them makes
        // (0, 2, 0) into (0, 1, 0), and an all-zero facing also becomes (0, 1, 0).
        qdsarea_load::NormalisedFacing(l_vStored[0], l_vStored[1], l_vStored[2], l_vFacing);
        float l_vPosition[3];
        if (!qdsarea_load::ReadPosition(a_pGIT, a_pElement, "XPosition", "YPosition", "ZPosition", m_cResRef,
                                        "StoreList", l_vPosition)) {
            return;
        }
        CQDSStore* l_pStore = qdsarea_load::NewUnderId<CQDSStore>(a_oidObject);
        if (l_pStore == nullptr) {
            return;
        }
        if (l_pStore->LoadStore(a_pGIT, a_pElement, CTavString()) == 0) {
            delete l_pStore;
            return;
        }
        // Set after LoadStore has succeeded, so the normalised facing is the one that stands when
        // the store is placed.
        l_pStore->SetOrientation(l_vFacing[0], l_vFacing[1], l_vFacing[2]);
        l_pStore->LoadObjectState(a_pGIT, a_pElement);
        l_pStore->AddToArea(this, l_vPosition[0], l_vPosition[1], l_vPosition[2], !a_bRestoring);
    });
    return 1;
}

int CQDSArea::LoadAreaEffects(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, int32_t a_bRestoring)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    ForEachInstance(a_pGIT, a_pTop, "AreaEffectList", 13, [&](CResGFFStructRef* a_pElement, uint32_t a_oidObject) {
        float l_vStored[3];
        float l_vFacing[3];
        qdsarea_load::ReadVector(a_pGIT, a_pElement, "OrientationX", "OrientationY", "OrientationZ", l_vStored);
        // Area effects use the same fallback as stores, though their fields have other names:
        // OrientationX here against XOrientation there.
        qdsarea_load::NormalisedFacing(l_vStored[0], l_vStored[1], l_vStored[2], l_vFacing);
        float l_vPosition[3];
        if (!qdsarea_load::ReadPosition(a_pGIT, a_pElement, "PositionX", "PositionY", "PositionZ", m_cResRef,
                                        "AreaEffectList", l_vPosition)) {
            return;
        }
        CQDSAreaOfEffectObject* l_pAreaEffect = qdsarea_load::NewUnderId<CQDSAreaOfEffectObject>(a_oidObject);
        if (l_pAreaEffect == nullptr) {
            return;
        }
        if (l_pAreaEffect->LoadAreaEffect(a_pGIT, a_pElement) == 0) {
            delete l_pAreaEffect;
            return;
        }
        l_pAreaEffect->SetOrientation(l_vFacing[0], l_vFacing[1], l_vFacing[2]);
        l_pAreaEffect->LoadObjectState(a_pGIT, a_pElement);
        int32_t l_bOk = 0;
        const uint32_t l_oidLinked = a_pGIT->ReadFieldDWORD(a_pElement, "LinkedToObject", &l_bOk, kInvalidObject);
        // Finds the creature only if it has been loaded already, which is why LoadGIT leaves this
        // list until after the creatures.
        CQDGameObject* l_pLinked = l_pApp != nullptr ? l_pApp->GetGameObject(l_oidLinked) : nullptr;
        // An area of effect that follows a creature is still placed in the area; it goes back on
        // the creature's list of the areas of effect it carries.
        if (CQDSCreature* l_pCarrier = l_pLinked != nullptr ? l_pLinked->AsServerCreature() : nullptr) {
            l_pAreaEffect->SetLinkedObject(l_pCarrier->m_idSelf);
        }
        l_pAreaEffect->AddToArea(this, l_vPosition[0], l_vPosition[1], l_vPosition[2], !a_bRestoring);
    });
    return 1;
}

// Returns 0 when the file has no such struct, which LoadGIT ignores: the area then keeps the
// values from its header.
int CQDSArea::LoadProperties(CResGFF* a_pGIT, CResGFFStructRef* a_pTop)
{
    CResGFFStructRef l_properties;
    if (!a_pGIT->GetStructFromStruct(&l_properties, a_pTop, "AreaProperties")) {
        return 0;
    }
    int32_t l_bOk = 0;
    // Each read passes the present value as its default, so a field missing from the struct leaves
    // that setting as the ARE gave it.
    m_nEnvAudio = a_pGIT->ReadFieldINT(&l_properties, "EnvAudio", &l_bOk, m_nEnvAudio);
    m_nSkyBox = a_pGIT->ReadFieldBYTE(&l_properties, "SkyBox", &l_bOk, m_nSkyBox);
    m_nMoonFogColor = a_pGIT->ReadFieldDWORD(&l_properties, "MoonFogColor", &l_bOk, m_nMoonFogColor);
    m_nSunFogColor = a_pGIT->ReadFieldDWORD(&l_properties, "SunFogColor", &l_bOk, m_nSunFogColor);
    m_nMoonFogAmount = a_pGIT->ReadFieldBYTE(&l_properties, "MoonFogAmount", &l_bOk, m_nMoonFogAmount);
    m_nSunFogAmount = a_pGIT->ReadFieldBYTE(&l_properties, "SunFogAmount", &l_bOk, m_nSunFogAmount);
    // The ambient sound reads its own fields from the same struct, and is skipped when the area
    // has no such object.
    if (m_pAmbientSound != nullptr) {
        m_pAmbientSound->LoadData(a_pGIT, &l_properties);
    }
    return 1;
}
