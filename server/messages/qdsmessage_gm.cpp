// The game master's own messages (major 31): object lists, the jump to the next object of a name,
// the custom palettes, the area list, the party bar refresh and the difficulty.
//
//   2  object id source; int type; int count; per object: object id, localized first name, and
//      for creatures (type 5) the localized last name, short current and maximum hit points and
//      six bools: plot, immortal, player character, game master, controlled by another creature,
//      AI running (not suspended by a game master)
//   4  object id area; object id object; int type
//   5  nothing (no further object of that name)
//   6  byte expansion mask; seven times: dword size and the palette file's bytes
//   7  int area count, then per area: object id, localized name, string tag (no fields without
//      areas)
//   9  nothing (the party bar is rebuilt)
//   17 int difficulty
#include <vector>

#include "gamerules/qdgameobjectarray.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/resgff.h"

namespace qdsmessage_gm {

// Each minor goes out as the last argument of a send call after QD_MAJOR_DUNGEON_MASTER and tells
// the client how to read the fields that follow, so a changed value has to change on both sides.
constexpr uint8_t kMinorObjectList = 2;
constexpr uint8_t kMinorJumpTo = 4;
constexpr uint8_t kMinorNotFound = 5;
constexpr uint8_t kMinorPalettes = 6;
constexpr uint8_t kMinorAreaList = 7;
constexpr uint8_t kMinorPartyBar = 9;
constexpr uint8_t kMinorDifficulty = 17;
constexpr uint16_t kPaletteResType = 2030;
// The longest chain of controllers followed; a longer one (a loop) ends where the walk stops.
constexpr int kMaxControllerChain = 16;

// The order is part of minor 6: SendDMPalettes writes the seven blocks by this index and sends no
// names with them, so moving an entry would hand the client one palette in the place of another.
const char* const kPalettes[7] = {"CREATUREPALCUS", "ITEMPALCUS",   "ENCOUNTERPALCUS", "WAYPOINTPALCUS",
                                  "TRIGGERPALCUS",  "PORTALPALCUS", "PLACEABLEPALCUS"};

// Null stands for each way the lookup can fail: no application, no object array, the invalid id,
// an id that names nothing, or an object that is no server object. Callers test one pointer, and a
// stale id in a list simply drops out.
CQDSObject* ServerObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetObjectArray() : nullptr;
    CQDGameObject* l_pObject = nullptr;
    if (l_pArray == nullptr || a_oidObject == QD_OBJECT_INVALID) {
        return nullptr;
    }
    l_pArray->GetGameObject(a_oidObject, l_pObject);
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// Cheats open the lists and the search to a player without game master rights, while the palettes
// and the party bar refresh ask for AsDungeonMaster itself. A null player gives false, so callers
// use the player without a further test once this has passed.
bool MayListObjects(CQDSPlayer* a_pPlayer)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return a_pPlayer != nullptr && (a_pPlayer->AsDungeonMaster() != nullptr ||
                                    (l_pApp != nullptr && l_pApp->GetCheatsEnabled() != 0));
}

// Null is accepted so that the result of ServerObject can be passed straight in. The list and the
// search share this test, which keeps them in step: what the search finds also belongs in the list
// sent before the jump.
bool IsListed(CQDSObject* a_pObject, int32_t a_nObjectType)
{
    return a_pObject != nullptr && a_pObject->m_nObjectType == a_nObjectType && !a_pObject->IsDead();
}

// The creature at the top of the chain of controllers above this one.
CQDSCreature* TopController(CQDSCreature* a_pCreature)
{
    // Each round moves one controller up and stops at the invalid id, at a creature that controls
    // itself, or at an id that names no creature. With A controlled by B and B by C, two rounds
    // reach C and the third ends there. A creature passed in always gives a creature back, which
    // CollectSource relies on when it reads m_idSelf from the result.
    for (int i = 0; i < kMaxControllerChain && a_pCreature != nullptr; ++i) {
        const uint32_t l_oidController = a_pCreature->m_oidController;
        if (l_oidController == QD_OBJECT_INVALID || l_oidController == a_pCreature->m_idSelf) {
            break;
        }
        CQDSObject* l_pController = ServerObject(l_oidController);
        CQDSCreature* l_pNext = l_pController != nullptr ? l_pController->AsServerCreature() : nullptr;
        if (l_pNext == nullptr) {
            break;
        }
        a_pCreature = l_pNext;
    }
    return a_pCreature;
}

// The ids a list source holds; false for a source that is no list.
bool CollectSource(uint32_t a_oidSource, std::vector<uint32_t>& r_ids)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return false;
    }
    // A player is listed by the creature at the top of the chain of controllers, not by the
    // creature being controlled. Two players under one controller put the same id in twice, as
    // nothing here removes duplicates. This branch appends while the others assign, so callers
    // pass an empty vector.
    if (a_oidSource == QD_DM_SOURCE_PLAYERS) {
        CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
        for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
            CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
            CQDGameObject* l_pObject = l_pPlayer != nullptr ? l_pPlayer->GetGameObject() : nullptr;
            if (l_pObject == nullptr) {
                continue;
            }
            CQDSCreature* l_pCreature = l_pObject->AsServerCreature();
            r_ids.push_back(l_pCreature != nullptr ? TopController(l_pCreature)->m_idSelf : l_pObject->m_idSelf);
        }
        return true;
    }
    if (a_oidSource == QD_OBJECT_INVALID) {
        CQDSModule* l_pModule = l_pApp->GetModule();
        if (l_pModule == nullptr) {
            return false;
        }
        // Objects that found an area since they were set aside leave the list first.
        CTavArrayList<uint32_t>& r_limbo = l_pModule->m_aLimboCreatures;
        // The walk runs from the end because a removal shifts the entries behind it, and those
        // have been visited already. An id that names no object stays in the list. Asking for this
        // source therefore changes the module's own list.
        for (int32_t i = r_limbo.num - 1; i >= 0; --i) {
            CQDSObject* l_pObject = ServerObject(r_limbo[i]);
            if (l_pObject != nullptr && l_pObject->m_oidArea != QD_OBJECT_INVALID) {
                r_limbo.RemoveAt(i);
            }
        }
        // The caller gets a copy of the ids, so later changes to the module's list do not disturb
        // its loop.
        r_ids.assign(r_limbo.element, r_limbo.element + r_limbo.num);
        return true;
    }
    CQDSArea* l_pArea = l_pApp->GetAreaById(a_oidSource);
    if (l_pArea == nullptr) {
        return false;
    }
    r_ids.assign(l_pArea->m_aGameObjects.element, l_pArea->m_aGameObjects.element + l_pArea->m_aGameObjects.num);
    return true;
}

// The object's first and last name joined as the player reads them.
CTavString JoinedName(CQDSPlayer* a_pPlayer, CQDSObject* a_pObject)
{
    CTavString l_sName;
    // The call hands back a sound value along with the text; it is dropped here because the search
    // compares text alone.
    float l_fSound = 0.0f;
    CombineLocStringsForPlayer(a_pPlayer->m_nPlayerId, a_pObject->GetFirstName(), a_pObject->GetLastName(), l_sName,
                               l_fSound, 0);
    return l_sName;
}

// The smallest id above a_oidAbove among the list's living objects of the type and name.
uint32_t FindInList(CQDSPlayer* a_pPlayer, const std::vector<uint32_t>& a_ids, const CTavString& a_sName,
                    int32_t a_nObjectType, uint32_t a_oidAbove)
{
    // One pass over an unsorted list finds the smallest match. With matching ids 9, 4, 7 and a
    // lower bound of 4, 9 is taken first, 4 is passed over, and 7 replaces 9. The id tests come
    // before the lookup, so names are joined just for ids that could improve the result. Without a
    // bound the smallest match of the whole list wins.
    uint32_t l_oidFound = QD_OBJECT_INVALID;
    for (uint32_t l_oid : a_ids) {
        if (a_oidAbove != QD_OBJECT_INVALID && l_oid <= a_oidAbove) {
            continue;
        }
        if (l_oidFound != QD_OBJECT_INVALID && l_oid >= l_oidFound) {
            continue;
        }
        CQDSObject* l_pObject = ServerObject(l_oid);
        if (IsListed(l_pObject, a_nObjectType) && JoinedName(a_pPlayer, l_pObject) == a_sName) {
            l_oidFound = l_oid;
        }
    }
    return l_oidFound;
}

}  // namespace qdsmessage_gm

// Returns 0 without sending when the player may not list or the source cannot be read. A source
// with no matching object still sends a message with a count of 0.
int CQDSMessage::SendDMObjectList(CQDSPlayer* a_pPlayer, uint32_t a_oidSource, int32_t a_nObjectType)
{
    using namespace qdsmessage_gm;
    std::vector<uint32_t> l_ids;
    if (!MayListObjects(a_pPlayer) || !CollectSource(a_oidSource, l_ids)) {
        return 0;
    }
    // The count is written before the objects, so the ids have to be resolved and filtered first;
    // counting the raw ids would announce records that never follow.
    std::vector<CQDSObject*> l_listed;
    for (uint32_t l_oid : l_ids) {
        CQDSObject* l_pObject = ServerObject(l_oid);
        if (IsListed(l_pObject, a_nObjectType)) {
            l_listed.push_back(l_pObject);
        }
    }
    const bool l_bCreatures = a_nObjectType == QD_OBJECT_TYPE_CREATURE;
    // The 12 covers source, type and count. Ten creatures give 10 * 28 + 12 = 292 and ten other
    // objects 10 * 4 + 12 = 52. Names vary in length, so this is an estimate and not the exact
    // size.
    const uint32_t l_nHint = static_cast<uint32_t>(l_listed.size()) * (l_bCreatures ? 28u : 4u) + 12u;
    CreateWriteMessage(l_nHint, a_pPlayer->m_nPlayerId);
    WriteObjectId(a_oidSource);
    WriteInt(a_nObjectType);
    WriteInt(static_cast<int32_t>(l_listed.size()));
    for (CQDSObject* l_pObject : l_listed) {
        WriteObjectId(l_pObject->m_idSelf);
        // The pointers may be null even in a creature list. The fields below are then written with
        // fallback values instead of being left out, because the client reads the same layout for
        // each record and would lose its place after a short one.
        CQDSCreature* l_pCreature = l_bCreatures ? l_pObject->AsServerCreature() : nullptr;
        CQDSCreatureStats* l_pStats = l_pCreature != nullptr ? l_pCreature->m_pStats : nullptr;
        const uint8_t l_nGender = l_pStats != nullptr ? l_pStats->m_nGender : 0;
        WriteLocString(l_pObject->GetFirstName(), l_nGender);
        if (!l_bCreatures) {
            continue;
        }
        WriteLocString(l_pObject->GetLastName(), l_nGender);
        WriteShort(l_pObject->GetCurrentHitPoints(0));
        WriteShort(l_pObject->GetMaxHitPoints(1));
        const uint32_t l_oidController = l_pCreature != nullptr ? l_pCreature->m_oidController : QD_OBJECT_INVALID;
        WriteBool(l_pObject->m_bPlot != 0 ? 1 : 0);
        WriteBool(l_pCreature != nullptr && l_pCreature->m_bImmortal != 0 ? 1 : 0);
        WriteBool(l_pStats != nullptr && l_pStats->m_bIsPC != 0 ? 1 : 0);
        WriteBool(l_pStats != nullptr && l_pStats->m_bIsDM != 0 ? 1 : 0);
        // A creature that names itself as its controller counts as uncontrolled, the same rule
        // TopController follows.
        WriteBool(l_oidController != QD_OBJECT_INVALID && l_oidController != l_pObject->m_idSelf ? 1 : 0);
        WriteBool(l_pCreature != nullptr && l_pCreature->IsAISuspended(1) == 0 ? 1 : 0);
    }
    return SendWriteMessage(a_pPlayer->m_nPlayerId, QD_MAJOR_DUNGEON_MASTER, kMinorObjectList);
}

// The object has to be in the list the client is showing, so SendDMFindNext and the handler of
// minor 40 send the object list first and come here if that was sent.
int CQDSMessage::SendDMJumpTo(CQDSPlayer* a_pPlayer, uint32_t a_oidArea, uint32_t a_oidObject, int32_t a_nObjectType)
{
    if (a_pPlayer == nullptr) {
        return 0;
    }
    CreateWriteMessage(12, -1);
    WriteObjectId(a_oidArea);
    WriteObjectId(a_oidObject);
    WriteInt(a_nObjectType);
    return SendWriteMessage(a_pPlayer->m_nPlayerId, QD_MAJOR_DUNGEON_MASTER, qdsmessage_gm::kMinorJumpTo);
}

// Searches source by source and, at the first match, sends that source's object list and then the
// jump. Repeated calls with the last object found step through the objects of one name: first the
// higher ids in the same area, then the later areas, then the objects in no area. The search does
// not wrap round to earlier areas.
int CQDSMessage::SendDMFindNext(CQDSPlayer* a_pPlayer, const CTavString& a_sName, int32_t a_nObjectType,
                                uint32_t a_oidStart)
{
    using namespace qdsmessage_gm;
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (!MayListObjects(a_pPlayer) || l_pModule == nullptr) {
        return 0;
    }
    CTavString l_sName = a_sName;
    int32_t l_nType = a_nObjectType;
    uint32_t l_oidStartArea = QD_OBJECT_INVALID;
    bool l_bStartSeen = true;
    // A start object replaces the name and type passed in with its own, so those arguments count
    // only when the start is the invalid id.
    if (a_oidStart != QD_OBJECT_INVALID) {
        CQDSObject* l_pStart = ServerObject(a_oidStart);
        if (l_pStart == nullptr) {
            return 0;
        }
        l_sName = JoinedName(a_pPlayer, l_pStart);
        l_nType = l_pStart->m_nObjectType;
        l_oidStartArea = l_pStart->m_oidArea;
        l_bStartSeen = false;
    }
    // The areas in module order from the start area on, then the objects in no area.
    std::vector<uint32_t> l_sources;
    // With areas A, B, C and a start in B, A is skipped and B, C are searched. A start object in
    // no area matches none of them, which leaves just the list of objects in no area.
    for (int32_t i = 0; i < l_pModule->m_aAreaIds.num; ++i) {
        if (!l_bStartSeen && l_pModule->m_aAreaIds[i] != l_oidStartArea) {
            continue;
        }
        l_bStartSeen = true;
        l_sources.push_back(l_pModule->m_aAreaIds[i]);
    }
    l_sources.push_back(QD_OBJECT_INVALID);
    for (uint32_t l_oidSource : l_sources) {
        std::vector<uint32_t> l_ids;
        if (!CollectSource(l_oidSource, l_ids)) {
            continue;
        }
        // The lower bound holds for the start's own source; in later sources a smaller id is still
        // a new object. Without a start both ids are invalid, and the bound stays off for the last
        // source too.
        const uint32_t l_oidAbove = l_oidSource == l_oidStartArea ? a_oidStart : QD_OBJECT_INVALID;
        const uint32_t l_oidFound = FindInList(a_pPlayer, l_ids, l_sName, l_nType, l_oidAbove);
        if (l_oidFound == QD_OBJECT_INVALID) {
            continue;
        }
        // A list that could not be sent ends the search, since the jump would point into a list
        // the client does not have.
        if (SendDMObjectList(a_pPlayer, l_oidSource, l_nType) == 0) {
            return 0;
        }
        return SendDMJumpTo(a_pPlayer, l_oidSource, l_oidFound, l_nType);
    }
    return SendServerToPlayerMessage(a_pPlayer->m_nPlayerId, QD_MAJOR_DUNGEON_MASTER, kMinorNotFound, nullptr, 0);
}

int CQDSMessage::SendDMPalettes(CQDSPlayer* a_pPlayer)
{
    using namespace qdsmessage_gm;
    if (a_pPlayer == nullptr || a_pPlayer->AsDungeonMaster() == nullptr) {
        return 0;
    }
    std::vector<uint8_t> l_palettes[7];
    // One byte for the mask and seven sizes of four bytes make 29; the palettes' own bytes are
    // added below.
    uint32_t l_nHint = 29;
    for (int i = 0; i < 7; ++i) {
        // A palette is sent only when it reads as a palette file; its bytes are the file rewritten.
        CResGFF l_palette(kPaletteResType, "ITP ", CResRef(kPalettes[i]));
        // A failed rewrite may leave part of a file in the buffer, so it is cleared and goes out
        // as size 0, just like a palette that did not load.
        if (l_palette.m_bLoaded != 0 && l_palette.SaveToBuffer(l_palettes[i]) == 0) {
            l_palettes[i].clear();
        }
        l_nHint += static_cast<uint32_t>(l_palettes[i].size());
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    CreateWriteMessage(l_nHint, -1);
    WriteByte(static_cast<uint8_t>(l_pLayer != nullptr ? l_pLayer->GetRequiredExpansions() & 0xff : 0));
    // An empty palette still writes its size, because the client tells the seven blocks apart by
    // position alone.
    for (const std::vector<uint8_t>& r_bytes : l_palettes) {
        WriteDword(static_cast<uint32_t>(r_bytes.size()));
        if (!r_bytes.empty()) {
            WriteBytes(r_bytes.data(), static_cast<uint32_t>(r_bytes.size()));
        }
    }
    return SendWriteMessage(a_pPlayer->m_nPlayerId, QD_MAJOR_DUNGEON_MASTER, kMinorPalettes);
}

// Takes a bare player id and makes no check of rights. It returns 0 without sending when there is
// no module.
int CQDSMessage::SendDMAreaList(uint32_t a_nPlayerId)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule == nullptr) {
        return 0;
    }
    // Area ids that resolve to no area are dropped before the count is written, so the count
    // matches the records.
    std::vector<CQDSArea*> l_areas;
    for (int32_t i = 0; i < l_pModule->m_aAreaIds.num; ++i) {
        if (CQDSArea* l_pArea = l_pApp->GetAreaById(l_pModule->m_aAreaIds[i])) {
            l_areas.push_back(l_pArea);
        }
    }
    // An empty list goes out without a body: the client gets no count of 0 but a message with no
    // fields at all.
    if (l_areas.empty()) {
        return SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_DUNGEON_MASTER,
                                         qdsmessage_gm::kMinorAreaList, nullptr, 0);
    }
    CreateWriteMessage(static_cast<uint32_t>(l_areas.size()) * 32u + 4u, static_cast<int32_t>(a_nPlayerId));
    WriteInt(static_cast<int32_t>(l_areas.size()));
    for (CQDSArea* l_pArea : l_areas) {
        WriteObjectId(l_pArea->m_idSelf);
        WriteLocString(l_pArea->m_lsName, 0);
        WriteString(l_pArea->m_sTag);
    }
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_DUNGEON_MASTER, qdsmessage_gm::kMinorAreaList);
}

int CQDSMessage::SendDMPartyBarRefresh(CQDSPlayer* a_pPlayer)
{
    if (a_pPlayer == nullptr || a_pPlayer->AsDungeonMaster() == nullptr) {
        return 0;
    }
    return SendDMPartyBarRefreshTo(a_pPlayer->m_nPlayerId);
}

// Sends to the id without looking at the player's role; SendDMPartyBarRefresh makes that check
// before it comes here.
int CQDSMessage::SendDMPartyBarRefreshTo(int32_t a_nPlayerId)
{
    return SendServerToPlayerMessage(a_nPlayerId, QD_MAJOR_DUNGEON_MASTER, qdsmessage_gm::kMinorPartyBar, nullptr, 0);
}

int CQDSMessage::SendDMDifficultyTo(int32_t a_nPlayerId, int32_t a_nDifficulty)
{
    CreateWriteMessage(4, -1);
    WriteInt(a_nDifficulty);
    return SendWriteMessage(a_nPlayerId, QD_MAJOR_DUNGEON_MASTER, qdsmessage_gm::kMinorDifficulty);
}

int CQDSMessage::SendDMDifficulty(int32_t a_nDifficulty)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return 0;
    }
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    // Starting at 1 makes a server without game masters a success. The first failed send ends the
    // loop with 0, and players further down the list are then not told.
    int l_nResult = 1;
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        if (l_pPlayer == nullptr || l_pPlayer->AsDungeonMaster() == nullptr) {
            continue;
        }
        l_nResult = SendDMDifficultyTo(l_pPlayer->m_nPlayerId, a_nDifficulty);
        if (l_nResult == 0) {
            break;
        }
    }
    return l_nResult;
}
