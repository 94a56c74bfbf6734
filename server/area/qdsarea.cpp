/*
 * Keeps the server state of one area: its tiles, its door boxes, a count of its players and a list
 * of object ids sorted by x position. AddObjectToArea finds the slot by binary search,
 * UpdateObjectPosition restores the order after a move, and MoveCreaturesOutOfBox relies on that
 * order to start and stop early. The list holds ids, not pointers, so they are resolved through
 * the server app at each use and may turn out null. The first player to enter raises the AI levels
 * of the listed objects, and the last one to leave lowers those of creatures.
 */
#include "serverarea/qdsarea.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "gamegeometry/qdspathfindinfo.h"
#include "gamegeometry/qdstile.h"
#include "gamegeometry/qdtileset.h"
#include "gamegeometry/qdtilesetcache.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsambientsound.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/twoda.h"

namespace qdsarea_detail {

CQDGameObject* GameObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
}

// Null means either that the id is unknown or that the object is not a server object; callers
// treat both alike.
CQDSObject* AreaObject(uint32_t a_oidObject)
{
    CQDGameObject* l_pObject = GameObject(a_oidObject);
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

CServerAIMaster* AIMaster()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerTavAppInternal* l_pServer = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    return l_pServer != nullptr ? l_pServer->m_pAIMaster : nullptr;
}

bool IsPlayerControlled(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && l_pApp->GetPlayerByObjectId(a_oidObject) != nullptr;
}

// A creature taken out of its area and added again (a polymorph) gets no OnExit or OnEnter event.
bool IsReaddingToArea(CQDSObject* a_pObject)
{
    // Objects that are not creatures answer false.
    CQDSCreature* l_pCreature = a_pObject->AsServerCreature();
    return l_pCreature != nullptr && l_pCreature->m_bReaddingToArea != 0;
}

// OnEnter (12) and OnExit (13) of a creature, queued on the AI master without delay.
void QueueAreaScriptEvent(uint32_t a_nType, uint32_t a_oidCaller, uint32_t a_oidArea)
{
    // Tested before the event is allocated, so nothing is left to free when there is no AI master.
    CServerAIMaster* l_pMaster = AIMaster();
    if (l_pMaster == nullptr) {
        return;
    }
    CQDScriptEvent* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nType;
    l_pMaster->AddEventAfterDelay(0, 0, a_oidCaller, a_oidArea, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent);
}

// The column (or row) of a coordinate: the c in 0..31 with 10c <= v < 10(c + 1); -1 for none.
int32_t GridIndex(float a_fValue)
{
    // The comparisons are negated so that NaN, which fails every comparison, also gives -1. With
    // 32 tiles of size 10 the value 320 is already outside.
    if (!(a_fValue >= 0.0f) || !(a_fValue < CQDSArea::kMaxTiles * CQDAreaTile::kTileSize)) {
        return -1;
    }
    int32_t l_nIndex = static_cast<int32_t>(a_fValue / CQDAreaTile::kTileSize);
    // The division may round a value just below a border up to the next column.
    if (l_nIndex > 0 && static_cast<float>(l_nIndex) * CQDAreaTile::kTileSize > a_fValue) {
        // If the quotient for 29.99999 came out as 3, then 3 * 10 = 30 exceeds the value and the
        // index drops to 2.
        --l_nIndex;
    }
    return l_nIndex < CQDSArea::kMaxTiles ? l_nIndex : -1;
}

}  // namespace qdsarea_detail

// ---- lifecycle ----

CQDSArea::CQDSArea(uint32_t a_nId) : CQDGameObject(QD_OBJECT_TYPE_AREA, a_nId)
{
    ConstructCommon();
}

// Loads the resource on demand and enters the area in the object array. ConstructCommon comes last
// because it hands m_idSelf to the ambient sound object, which keeps its own copy, so the id must
// be settled by then.
CQDSArea::CQDSArea(const CResRef& a_cResRef, int32_t a_bDemand, uint32_t a_nId)
    : CQDGameObject(QD_OBJECT_TYPE_AREA, a_nId)
{
    SetResRef(a_cResRef, 0);
    if (a_bDemand && m_pRes != nullptr) {
        m_pRes->Demand();
        // Remembers that this object holds a demand on the resource, which the destructor must
        // give back with Release.
        m_bAreaDemanded = 1;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerTavAppInternal* l_pServer = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    if (l_pServer != nullptr && l_pServer->m_pGameObjects != nullptr) {
        if (a_nId == kInvalidObject) {
            l_pServer->m_pGameObjects->AddGameObject(m_idSelf, this, 0);
        } else {
            l_pServer->m_pGameObjects->AddObjectAtPos(a_nId, this);
        }
        m_bInObjectArray = 1;
    }
    ConstructCommon();
}

// The three objects made here belong to the area: Unload deletes m_pAreaId, the destructor the
// other two.
void CQDSArea::ConstructCommon()
{
    m_pAreaId = new CAreaId;
    m_pPathState = new CQDSPathfindInfo;
    m_pAmbientSound = new CQDSAmbientSound(m_idSelf);
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp != nullptr && l_pApp->GetWorldTimer() != nullptr) {
        // Starts the weather time stamps at the present world time; without a timer they keep
        // their initial values.
        l_pApp->GetWorldTimer()->GetWorldTime(&m_nLastWeatherDay, &m_nLastWeatherTime);
    }
}

CQDSArea::~CQDSArea()
{
    // Runs first, while the tag and the id are still there for the removal from the tag table.
    Unload();
    if (m_bInObjectArray) {
        CServerTavApp* l_pApp = GetServerTavApp();
        CServerTavAppInternal* l_pServer = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
        CQDGameObject* l_pRegistered = nullptr;
        // The entry is deleted only if the id still leads to this very object, so an object that
        // has since been registered under the same id keeps its place.
        if (l_pServer != nullptr && l_pServer->m_pGameObjects != nullptr &&
            l_pServer->m_pGameObjects->GetGameObject(m_idSelf, l_pRegistered) == 0 && l_pRegistered == this) {
            l_pServer->m_pGameObjects->DeleteId(m_idSelf);
        }
    }
    delete m_pPathState;
    m_pPathState = nullptr;
    delete m_pAmbientSound;
    m_pAmbientSound = nullptr;
    if (m_bAreaDemanded && m_pRes != nullptr) {
        m_pRes->Release();
        m_bAreaDemanded = 0;
    }
}

// Each pointer is set to null after its release, so the destructor's call after an earlier Unload
// frees nothing twice. The object list and the player count are left as they are.
void CQDSArea::Unload()
{
    m_aMeshOwner.clear();
    m_aMeshFirstTriangle.clear();
    m_aMeshTriangleCount.clear();
    m_aMeshFirstVertex.clear();
    m_aMeshVertexCount.clear();
    m_aIndices.clear();
    m_aVertices.clear();
    m_aDoorBoxes.clear();
    m_aDoorOwners.clear();
    // The tile set is given back to the shared cache, not deleted here.
    if (m_pTileSet != nullptr) {
        if (g_pTileSetCache != nullptr) {
            g_pTileSetCache->ReleaseTileSet(m_pTileSet);
        }
        m_pTileSet = nullptr;
    }
    delete[] m_pTiles;
    m_pTiles = nullptr;
    while (m_lstExpansions.Count() > 0) {
        delete m_lstExpansions.RemoveHead();
    }
    delete m_pAreaId;
    m_pAreaId = nullptr;
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule != nullptr && !m_sTag.IsEmpty()) {
        l_pModule->RemoveObjectFromTagTable(m_sTag, m_idSelf);
    }
}

void CQDSArea::SetScriptName(int32_t a_nIndex, const CTavString& a_sName)
{
    // There are four script slots, 0 to 3; another index is silently ignored.
    if (a_nIndex >= 0 && a_nIndex < 4) {
        m_sScripts[a_nIndex] = a_sName;
    }
}

// ---- object list ----

int CQDSArea::AddObjectToArea(uint32_t a_oidObject, int32_t a_bRunEnterEvent)
{
    // Returns 0 without changing the area when the id does not lead to a server object, otherwise
    // 1.
    CQDGameObject* l_pGameObject = qdsarea_detail::GameObject(a_oidObject);
    CQDSObject* l_pObject = l_pGameObject != nullptr ? l_pGameObject->AsServerObject() : nullptr;
    if (l_pObject == nullptr) {
        return 0;
    }
    // An object already listed is taken out by the full path first, so it never has two entries
    // and a player is not counted twice.
    if (m_aGameObjects.Contains(a_oidObject) != 0) {
        RemoveObjectFromArea(a_oidObject);
    }
    int32_t l_nIndex = 0;
    // False from the search means that no slot precedes a larger or equal x, or that an id did not
    // resolve; the object then goes to the end.
    if (FindObjectIndex(l_pObject->m_vPosition[0], l_nIndex)) {
        m_aGameObjects.Insert(a_oidObject, l_nIndex);
    } else {
        m_aGameObjects.Add(a_oidObject);
    }
    if (l_pObject->m_nObjectType == QD_OBJECT_TYPE_CREATURE) {
        // The object is in the list by now, so when this is the first player, RaiseAILevels
        // reaches the arriving creature too.
        if (qdsarea_detail::IsPlayerControlled(a_oidObject)) {
            IncrementPlayersInArea();
        }
        if (a_bRunEnterEvent == 1 && !qdsarea_detail::IsReaddingToArea(l_pObject)) {
            qdsarea_detail::QueueAreaScriptEvent(12, a_oidObject, m_idSelf);
        }
    }
    return 1;
}

int CQDSArea::RemoveObjectFromArea(uint32_t a_oidObject)
{
    // The entry goes before the object is looked up, so an id whose object no longer exists is
    // still dropped. It also goes before the player count falls, so LowerAILevels does not touch
    // the leaving creature.
    for (int32_t i = 0; i < m_aGameObjects.num; ++i) {
        if (m_aGameObjects[i] == a_oidObject) {
            m_aGameObjects.RemoveAt(i);
            break;
        }
    }
    CQDSObject* l_pObject = qdsarea_detail::AreaObject(a_oidObject);
    if (l_pObject == nullptr || l_pObject->IsDead()) {
        return 1;
    }
    if (l_pObject->m_nObjectType == QD_OBJECT_TYPE_CREATURE) {
        if (qdsarea_detail::IsPlayerControlled(a_oidObject)) {
            DecrementPlayersInArea();
        }
        if (!qdsarea_detail::IsReaddingToArea(l_pObject)) {
            qdsarea_detail::QueueAreaScriptEvent(13, a_oidObject, m_idSelf);
        }
    }
    return 1;
}

// Moves one entry past its neighbours until the x order holds again, assuming the rest of the list
// is sorted. With x values 1, 4, 6, 9, an object going from 4 to 7 changes places with 6 and stops
// before 9. An object that is not listed is ignored.
void CQDSArea::UpdateObjectPosition(CQDSObject* a_pObject)
{
    if (a_pObject == nullptr) {
        return;
    }
    int32_t l_nIndex = -1;
    for (int32_t i = 0; i < m_aGameObjects.num; ++i) {
        if (m_aGameObjects[i] == a_pObject->m_idSelf) {
            l_nIndex = i;
            break;
        }
    }
    if (l_nIndex < 0) {
        return;
    }
    const float l_fX = a_pObject->m_vPosition[0];
    CQDSObject* l_pNext = l_nIndex + 1 < m_aGameObjects.num ? qdsarea_detail::AreaObject(m_aGameObjects[l_nIndex + 1]) : nullptr;
    // A smaller right neighbour means the object has to move towards the end; otherwise only a
    // move towards the front can be needed.
    if (l_pNext != nullptr && l_pNext->m_vPosition[0] < l_fX) {
        while (l_nIndex + 1 < m_aGameObjects.num) {
            CQDSObject* l_pOther = qdsarea_detail::AreaObject(m_aGameObjects[l_nIndex + 1]);
            // Stops at an equal x, and at an id that does not resolve, since there is no position
            // to compare with.
            if (l_pOther == nullptr || !(l_pOther->m_vPosition[0] < l_fX)) {
                break;
            }
            m_aGameObjects[l_nIndex] = m_aGameObjects[l_nIndex + 1];
            m_aGameObjects[l_nIndex + 1] = a_pObject->m_idSelf;
            ++l_nIndex;
        }
        return;
    }
    while (l_nIndex > 0) {
        CQDSObject* l_pOther = qdsarea_detail::AreaObject(m_aGameObjects[l_nIndex - 1]);
        if (l_pOther == nullptr || !(l_pOther->m_vPosition[0] > l_fX)) {
            break;
        }
        m_aGameObjects[l_nIndex] = m_aGameObjects[l_nIndex - 1];
        m_aGameObjects[l_nIndex - 1] = a_pObject->m_idSelf;
        --l_nIndex;
    }
}

// Only enters the object in the list, with no player count and no script event. The linear scan
// passes over ids that do not resolve and places the object after those of equal x, whereas
// AddObjectToArea places it before them. An id already listed is left where it is.
void CQDSArea::AddObject(CQDSObject* a_pObject)
{
    if (a_pObject == nullptr || m_aGameObjects.Contains(a_pObject->m_idSelf) != 0) {
        return;
    }
    int32_t l_nIndex = 0;
    while (l_nIndex < m_aGameObjects.num) {
        CQDSObject* l_pOther = qdsarea_detail::AreaObject(m_aGameObjects[l_nIndex]);
        if (l_pOther != nullptr && l_pOther->m_vPosition[0] > a_pObject->m_vPosition[0]) {
            break;
        }
        ++l_nIndex;
    }
    m_aGameObjects.Insert(a_pObject->m_idSelf, l_nIndex);
}

// Touches the list alone; RemoveObjectFromArea also handles the player count and the OnExit event.
void CQDSArea::RemoveObject(uint32_t a_oidObject)
{
    for (int32_t i = 0; i < m_aGameObjects.num; ++i) {
        if (m_aGameObjects[i] == a_oidObject) {
            m_aGameObjects.RemoveAt(i);
            return;
        }
    }
}

// Binary search for the first object whose x is not less than a_fX. For x values 2, 5, 9 and a_fX
// 5 the range shrinks from 0..3 to 0..1 to 1..1, giving index 1. Returns false, with r_nIndex
// untouched, when the list is empty, when all x are smaller, or when an id met on the way does not
// resolve. The result is right only while the list is sorted.
bool CQDSArea::FindObjectIndex(float a_fX, int32_t& r_nIndex) const
{
    int32_t l_nLow = 0;
    int32_t l_nHigh = m_aGameObjects.num;
    while (l_nLow < l_nHigh) {
        const int32_t l_nMiddle = l_nLow + (l_nHigh - l_nLow) / 2;
        CQDSObject* l_pObject = qdsarea_detail::AreaObject(m_aGameObjects[l_nMiddle]);
        if (l_pObject == nullptr) {
            return false;
        }
        if (l_pObject->m_vPosition[0] < a_fX) {
            l_nLow = l_nMiddle + 1;
        } else {
            l_nHigh = l_nMiddle;
        }
    }
    if (l_nLow >= m_aGameObjects.num) {
        return false;
    }
    r_nIndex = l_nLow;
    return true;
}

// Restarts the walk that GetNextObjectInArea continues. The area has a single iterator, so a
// second walk started inside the first one disturbs it. On an empty list r_oidObject is not
// written.
int CQDSArea::GetFirstObjectInArea(uint32_t& r_oidObject)
{
    m_nObjectIterator = 0;
    if (m_aGameObjects.num == 0) {
        return 0;
    }
    r_oidObject = m_aGameObjects[0];
    return 1;
}

int CQDSArea::GetNextObjectInArea(uint32_t& r_oidObject)
{
    if (m_nObjectIterator < 0 || m_nObjectIterator + 1 >= m_aGameObjects.num) {
        // Parks the iterator past the end, so another call on an unchanged list returns 0 again.
        m_nObjectIterator = m_aGameObjects.num;
        return 0;
    }
    ++m_nObjectIterator;
    r_oidObject = m_aGameObjects[m_nObjectIterator];
    return 1;
}

// ---- players and AI levels ----

void CQDSArea::IncrementPlayersInArea()
{
    // Only the step from 0 to 1 raises the levels; a second player finds the objects already
    // awake.
    if (m_nPlayersInArea == 0) {
        RaiseAILevels();
    }
    ++m_nPlayersInArea;
}

void CQDSArea::DecrementPlayersInArea()
{
    // Compares the count before the decrement: 1 becomes 0 and lowers the levels, 2 becomes 1 and
    // does not.
    if (m_nPlayersInArea-- == 1) {
        LowerAILevels();
    }
}

// Sets objects at level 0 to level 1 if their type calls for it; those at another level are
// skipped, so a higher level is never reduced here.
void CQDSArea::RaiseAILevels()
{
    CServerAIMaster* l_pMaster = qdsarea_detail::AIMaster();
    for (int32_t i = 0; i < m_aGameObjects.num; ++i) {
        CQDSObject* l_pObject = qdsarea_detail::AreaObject(m_aGameObjects[i]);
        if (l_pObject == nullptr || l_pObject->m_nAILevel != 0) {
            continue;
        }
        bool l_bWake = false;
        switch (l_pObject->m_nObjectType) {
        case QD_OBJECT_TYPE_CREATURE:
        case QD_OBJECT_TYPE_TRIGGER:
        case QD_OBJECT_TYPE_AREA_OF_EFFECT:
            l_bWake = true;
            break;
        case QD_OBJECT_TYPE_DOOR: {
            // A door wakes only for its heartbeat script.
            CQDSDoor* l_pDoor = l_pObject->AsServerDoor();
            l_bWake = l_pDoor != nullptr && !l_pDoor->m_sScripts[CQDSDoor::SCRIPT_HEARTBEAT].IsEmpty();
            break;
        }
        case QD_OBJECT_TYPE_PLACEABLE: {
            CQDSPlaceable* l_pPlaceable = l_pObject->AsServerPlaceable();
            // Static placeables stay at level 0.
            l_bWake = l_pPlaceable == nullptr || l_pPlaceable->m_bStatic == 0;
            break;
        }
        default:
            break;
        }
        if (l_bWake && l_pMaster != nullptr) {
            l_pMaster->SetAILevel(l_pObject, 1);
        }
    }
}

// Only creatures at exactly level 1 go back to 0. Higher levels stay, and so do doors, triggers,
// placeables and areas of effect that RaiseAILevels has woken.
void CQDSArea::LowerAILevels()
{
    CServerAIMaster* l_pMaster = qdsarea_detail::AIMaster();
    for (int32_t i = 0; i < m_aGameObjects.num; ++i) {
        CQDSObject* l_pObject = qdsarea_detail::AreaObject(m_aGameObjects[i]);
        if (l_pObject != nullptr && l_pObject->m_nObjectType == QD_OBJECT_TYPE_CREATURE && l_pObject->m_nAILevel == 1 &&
            l_pMaster != nullptr) {
            l_pMaster->SetAILevel(l_pObject, 0);
        }
    }
}

// ---- queries ----

CQDSTile* CQDSArea::GetTileAt(int32_t a_nColumn, int32_t a_nRow)
{
    // The null test also covers an area whose tiles Unload has deleted.
    if (m_pTiles == nullptr || a_nColumn < 0 || a_nRow < 0 || a_nColumn >= m_nWidth || a_nRow >= m_nHeight) {
        return nullptr;
    }
    // Tiles are stored row by row: with a width of 8, column 3 of row 2 is entry 2 * 8 + 3 = 19.
    return &m_pTiles[a_nRow * m_nWidth + a_nColumn];
}

// Turns a position into a tile: (25, 10) lies in column 2, row 1, as a value on a border belongs
// to the higher tile. Null for a position outside the grid.
CQDSTile* CQDSArea::GetTile(float a_fX, float a_fY)
{
    const int32_t l_nColumn = qdsarea_detail::GridIndex(a_fX);
    const int32_t l_nRow = qdsarea_detail::GridIndex(a_fY);
    if (l_nColumn < 0 || l_nRow < 0) {
        return nullptr;
    }
    return GetTileAt(l_nColumn, l_nRow);
}

int CQDSArea::GetSurfaceWalkable(float a_fX, float a_fY, float /*a_fZ*/)
{
    // A position without a tile keeps material 0, which is then looked up in the table like any
    // other.
    int32_t l_nMaterial = 0;
    if (CQDSTile* l_pTile = GetTile(a_fX, a_fY)) {
        // The tile expects coordinates relative to its own corner.
        l_nMaterial = l_pTile->GetSurfaceMaterial(a_fX - l_pTile->GetCornerX(), a_fY - l_pTile->GetCornerY());
    }
    C2DA* l_pTable = g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr
                         ? g_pRules->GetTwoDimArrays()->m_pSURFACEMAT.get()
                         : nullptr;
    int32_t l_nWalk = 0;
    // A failed lookup counts as not walkable, and so does a missing table.
    if (l_pTable != nullptr && l_pTable->GetINTEntry(l_nMaterial, CTavString("Walk"), l_nWalk) == 0) {
        l_nWalk = 0;
    }
    return l_nWalk != 0 ? 1 : 0;
}

uint8_t CQDSArea::GetPVPSetting()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDPlayOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
    // Missing server options count as 0, which makes the result 0 whatever the area setting is.
    const int32_t l_nServer = l_pOptions != nullptr ? l_pOptions->m_nPVPSetting : 0;
    // Area setting 3 hands through the server value, and 2 does so for server values 0 to 2. Any
    // other area setting stands if the server has 1 or 2 and otherwise becomes 0: area 1 gives 1
    // under server 2, but 0 under server 0.
    switch (m_nPVPSetting) {
    case 3:
        return static_cast<uint8_t>(l_nServer);
    case 2:
        return l_nServer >= 0 && l_nServer <= 2 ? static_cast<uint8_t>(l_nServer) : 0;
    default:
        return l_nServer == 1 || l_nServer == 2 ? m_nPVPSetting : 0;
    }
}

// Returns the first door in stored order, not the nearest one, whose box the segment meets and
// whose two sides hold the segment's ends; kInvalidObject if there is none. Both ends are raised
// by 0.5 in z before the test.
uint32_t CQDSArea::GetDoorOnSegment(float a_fX1, float a_fY1, float a_fZ1, float a_fX2, float a_fY2, float a_fZ2)
{
    const float l_vStart[3] = {a_fX1, a_fY1, a_fZ1 + 0.5f};
    const float l_vEnd[3] = {a_fX2, a_fY2, a_fZ2 + 0.5f};
    for (size_t i = 0; i < m_aDoorOwners.size(); ++i) {
        // Each door owns six floats, the minimum corner followed by the maximum corner, so
        // m_aDoorBoxes must stay in step with m_aDoorOwners.
        const float* l_pBox = &m_aDoorBoxes[i * 6];
        // Slab test of the segment against the box.
        float l_fEnter = 0.0f;
        float l_fLeave = 1.0f;
        bool l_bMeets = true;
        for (int k = 0; k < 3 && l_bMeets; ++k) {
            const float l_fDelta = l_vEnd[k] - l_vStart[k];
            // A segment that does not move along this axis has to lie between the two planes
            // already; handling it here also avoids a division by zero.
            if (l_fDelta == 0.0f) {
                l_bMeets = l_vStart[k] >= l_pBox[k] && l_vStart[k] <= l_pBox[k + 3];
                continue;
            }
            // These are the fractions of the segment at which it crosses the two planes. From x =
            // 2 to 10 against a box from 4 to 5 they are 2 / 8 = 0.25 and 3 / 8 = 0.375.
            float l_fT1 = (l_pBox[k] - l_vStart[k]) / l_fDelta;
            float l_fT2 = (l_pBox[k + 3] - l_vStart[k]) / l_fDelta;
            // A segment running in the negative direction reaches the far plane first, so the two
            // are put in order.
            if (l_fT1 > l_fT2) {
                std::swap(l_fT1, l_fT2);
            }
            l_fEnter = std::max(l_fEnter, l_fT1);
            l_fLeave = std::min(l_fLeave, l_fT2);
            // The box is met while the latest entry is not after the earliest exit; a mere touch
            // counts.
            l_bMeets = l_fEnter <= l_fLeave;
        }
        if (!l_bMeets) {
            continue;
        }
        CQDGameObject* l_pGameObject = qdsarea_detail::GameObject(m_aDoorOwners[i]);
        CQDSObject* l_pDoor = l_pGameObject != nullptr && l_pGameObject->m_nObjectType == QD_OBJECT_TYPE_DOOR
                                  ? l_pGameObject->AsServerObject()
                                  : nullptr;
        if (l_pDoor == nullptr) {
            continue;
        }
        // The sign of the dot product with the door's orientation tells on which side a point
        // lies; a point exactly in the door's plane counts as not in front.
        auto l_fnFacing = [l_pDoor](const float* a_pPoint) {
            float l_fDot = 0.0f;
            for (int k = 0; k < 3; ++k) {
                l_fDot += (a_pPoint[k] - l_pDoor->m_vPosition[k]) * l_pDoor->m_vOrientation[k];
            }
            return l_fDot > 0.0f;
        };
        // Meeting the box is not enough: a segment that enters it and ends on the side it came
        // from does not pass through the door.
        if (l_fnFacing(l_vStart) != l_fnFacing(l_vEnd)) {
            return l_pDoor->m_idSelf;
        }
    }
    return kInvalidObject;
}

// Relocates creatures near a box that can no longer stand where they are. The target is either a
// use point of the blocking object or a point one unit further from the centre, and the nearest
// walkable point to it becomes the new position.
void CQDSArea::MoveCreaturesOutOfBox(const float a_vCentre[3], const float a_vMin[3], const float a_vMax[3],
                                     uint32_t a_oidBlocker, int32_t a_bUseObjectPoint)
{
    constexpr float kMargin = 3.0f;
    int32_t l_nIndex = 0;
    // Skips the objects too far to the left. False here usually means that none lies further
    // right, and then nothing is moved.
    if (!FindObjectIndex(a_vMin[0] - kMargin, l_nIndex)) {
        return;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    for (; l_nIndex < m_aGameObjects.num; ++l_nIndex) {
        CQDSObject* l_pObject = qdsarea_detail::AreaObject(m_aGameObjects[l_nIndex]);
        if (l_pObject == nullptr || l_pObject->m_nObjectType != QD_OBJECT_TYPE_CREATURE) {
            continue;
        }
        const float* l_pPos = l_pObject->m_vPosition;
        // As the list is sorted by x, the objects after this one are no nearer, so the loop can
        // end. For a box from 10 to 12 in x it ends at the first creature with x of 15 or more.
        if (l_pPos[0] >= a_vMax[0] + kMargin) {
            break;
        }
        if (!(a_vMin[0] - kMargin < l_pPos[0] && a_vMin[1] - kMargin < l_pPos[1] && l_pPos[1] < a_vMax[1] + kMargin)) {
            continue;
        }
        CQDSCreature* l_pCreature = l_pObject->AsServerCreature();
        // A creature that can still stand at its place is left alone, even inside the margin.
        if (TestStandingPoint(l_pPos[0], l_pPos[1], l_pPos[2],
                              l_pCreature != nullptr ? l_pCreature->m_pPathfindInfo.get() : nullptr) != 0) {
            continue;
        }
        // Starts as the creature's own position, which remains the target if no blocker is found
        // or the creature stands exactly on the centre.
        float l_vTarget[3] = {l_pPos[0], l_pPos[1], l_pPos[2]};
        if (a_bUseObjectPoint) {
            // The door's approach point or the placeable's use point nearest the creature.
            if (CQDSDoor* l_pDoor = l_pApp != nullptr ? l_pApp->GetDoorById(a_oidBlocker) : nullptr) {
                l_pDoor->GetNearestUsePoint(l_pPos, 0, l_vTarget);
            } else if (CQDSPlaceable* l_pPlaceable = l_pApp != nullptr ? l_pApp->GetPlaceableById(a_oidBlocker) : nullptr) {
                l_pPlaceable->GetNearestUsePoint(l_pPos, l_vTarget);
            }
        } else {
            float l_vAway[3] = {l_pPos[0] - a_vCentre[0], l_pPos[1] - a_vCentre[1], l_pPos[2] - a_vCentre[2]};
            const float l_fLength =
                std::sqrt(l_vAway[0] * l_vAway[0] + l_vAway[1] * l_vAway[1] + l_vAway[2] * l_vAway[2]);
            // Guards the division below. For a centre at (10, 10, 0) and a creature at (13, 10, 0)
            // the length is 3 and the target becomes (14, 10, 0).
            if (l_fLength > 0.0f) {
                for (int k = 0; k < 3; ++k) {
                    l_vTarget[k] += l_vAway[k] / l_fLength;
                }
            }
        }
        // A creature is placed for its own size; an object without a path state for the default one.
        float l_vFound[3] = {};
        CQDSPathfindInfo* l_pSize = l_pCreature != nullptr ? l_pCreature->m_pPathfindInfo.get() : nullptr;
        const int l_bFound = l_pSize != nullptr ? FindNearestWalkablePoint(l_vTarget[0], l_vTarget[1], l_vTarget[2], 10.0f,
                                                                           l_pSize, 0, l_vFound)
                                                : FindNearestWalkablePoint(l_vTarget, 10.0f, l_vFound);
        // Without a walkable point the creature keeps its old position.
        if (l_bFound != 0) {
            l_pObject->SetPosition(l_vFound[0], l_vFound[1], l_vFound[2], 0);
        }
    }
}
