// The game master's commands that create objects: creatures, items, waypoints, encounters,
// portals and placeables from blueprints, trap triggers at a point, traps on doors and
// placeables, and items given to a creature or a placeable.
//
// Every minor here takes its whole message (no data left over) before anything is built, and a
// blueprint name must be a plain resource name (letters, digits, '_' and '-'): nothing else is
// looked up. An object built before a failure is deleted again.
#include <cmath>
#include <cstdio>
#include <vector>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdsmessage_gmspawn {

// Resource types for BlueprintExists: the same name can be asked for as an item or as a trigger.
constexpr uint16_t kItemBlueprint = 2025;
constexpr uint16_t kTriggerBlueprint = 2032;
// How far from the requested point a creature may be placed. Only SpawnCreature searches; the
// other objects go to the x and y they were sent.
constexpr float kSpawnSearch = 20.0f;
constexpr float kTrapHalfSide = 2.0f;
// The level PlayerLevel reports when no player's creature can be counted.
constexpr float kDefaultEncounterLevel = 10.0f;
constexpr uint32_t kEncounterSpawned = 10513;
constexpr uint8_t kRefusalMinor = 15;
// Given both to trap triggers and to doors and placeables that ArmTrap changes.
constexpr int32_t kTrapFaction = 1;
const char* const kPortalBlueprint = "QD_DEFPORTAL";

// An empty name is refused, and so is any character outside the plain set: "trap_01" passes,
// "trap.01" and "a/b" do not. The ranges are written out, so the answer does not depend on the
// locale.
bool IsPlainName(const CResRef& a_cName)
{
    const int l_nLength = a_cName.GetLength();
    if (l_nLength == 0) {
        return false;
    }
    const char* l_pText = a_cName.GetResRef();
    for (int i = 0; i < l_nLength; ++i) {
        const char c = l_pText[i];
        const bool l_bPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                              c == '-';
        if (!l_bPlain) {
            return false;
        }
    }
    return true;
}

// The name is tested first, so one that is not plain never reaches the resource manager. Without a
// resource manager no blueprint exists.
bool BlueprintExists(const CResRef& a_cName, uint16_t a_nType)
{
    return IsPlainName(a_cName) && g_pTavResMan != nullptr && g_pTavResMan->Exists(a_cName, a_nType, nullptr) != 0;
}

// The traps-table row a name spells in decimal; false for any other name.
bool ReadTrapRow(const CResRef& a_cName, int32_t& r_nRow)
{
    if (!IsPlainName(a_cName)) {
        return false;
    }
    const CTavString l_sName = a_cName.GetResRefStr();
    // Catches anything after the number. "12" converts one item and gives row 12; "12a" converts
    // two and "abc" none, so both are false. For "12a" r_nRow has already been written, so use it
    // only when the result is true.
    char l_cExtra = 0;
    return std::sscanf(l_sName.CStr(), "%d%c", &r_nRow, &l_cExtra) == 1;
}

// One row of the traps table. The initial values are what callers get when the table cannot be
// read.
struct TrapRow {
    int32_t detectDC = 0;
    int32_t disarmDC = 0;
    int32_t name = -1;
    CTavString script;
};

// A row the table does not hold gives the empty values.
TrapRow ReadTrapTable(int32_t a_nRow)
{
    TrapRow l_row;
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTraps = l_pTables != nullptr ? l_pTables->m_pTraps.get() : nullptr;
    // Without the rules or the table the defaults go back unchanged, and callers carry on with
    // them: ReadTrapTable has no way to report failure.
    if (l_pTraps != nullptr) {
        l_pTraps->GetINTEntry(a_nRow, CTavString("DetectDCMod"), l_row.detectDC);
        l_pTraps->GetINTEntry(a_nRow, CTavString("DisarmDCMod"), l_row.disarmDC);
        l_pTraps->GetINTEntry(a_nRow, CTavString("TrapName"), l_row.name);
        l_pTraps->GetCTavStringEntry(a_nRow, CTavString("TrapScript"), l_row.script);
    }
    return l_row;
}

// The fields every spawning minor starts with.
struct SpawnPoint {
    uint32_t area = QD_OBJECT_INVALID;
    float point[3] = {0.0f, 0.0f, 0.0f};

    // Reads in message order and checks nothing. The caller reads its remaining fields first, then
    // tests for overflow, underflow and IsFinite together.
    void Read(CQDSMessage& r_message)
    {
        area = r_message.ReadObjectId();
        point[0] = r_message.ReadFloat();
        point[1] = r_message.ReadFloat();
        point[2] = r_message.ReadFloat();
    }
    // Keeps NaN and infinity out of the height and placement calls, where comparisons with NaN
    // would all be false.
    bool IsFinite() const { return std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]); }
};

// The module's area, or null without a module or such an area.
CQDSArea* ModuleArea(uint32_t a_oidArea)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr || l_pApp->GetModule() == nullptr) {
        return nullptr;
    }
    return l_pApp->GetAreaById(a_oidArea);
}

// The average total level of the players' creatures (game masters left out); 10.0 without any.
float PlayerLevel()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return kDefaultEncounterLevel;
    }
    int32_t l_nSum = 0;
    int32_t l_nCount = 0;
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    // The position advances in the loop header, so the continue below still moves on to the next
    // player.
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        if (l_pPlayer == nullptr || l_pPlayer->AsDungeonMaster() != nullptr) {
            continue;
        }
        CQDGameObject* l_pObject = l_pPlayer->GetGameObject();
        CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
        // A player without a creature or stats adds to neither the sum nor the count, and so does
        // not pull the average down.
        if (l_pCreature != nullptr && l_pCreature->m_pStats != nullptr) {
            l_nSum += l_pCreature->m_pStats->GetLevel(0);
            ++l_nCount;
        }
    }
    // Both sides are converted before dividing, which keeps the fraction: levels 5 and 8 give 13 /
    // 2 = 6.5, not 6. The test for zero also prevents a division by zero.
    return l_nCount == 0 ? kDefaultEncounterLevel : static_cast<float>(l_nSum) / static_cast<float>(l_nCount);
}

// Builds the trap trigger of minor 12 in the area; 0 when nothing could be built.
int SpawnTrapTrigger(CQDSArea* a_pArea, const float* a_vPoint, const CResRef& a_cName)
{
    // The name is tried as a trigger blueprint first and as a table row second, so a blueprint
    // named "12" wins over row 12.
    auto* l_pTrigger = new CQDSTrigger;
    // Whether the trigger goes on the area's trap list. It stays true for a table row, which
    // always makes a trap; a blueprint decides by its own trap flag, and one without the flag is
    // placed but not listed.
    bool l_bListed = true;
    if (BlueprintExists(a_cName, kTriggerBlueprint)) {
        if (l_pTrigger->LoadFromTemplate(a_cName.GetResRefStr()) == 0) {
            delete l_pTrigger;
            return 0;
        }
        l_bListed = l_pTrigger->m_bTrapFlag == 1;
    } else {
        // Neither a blueprint nor a number: the trigger made above is deleted before returning.
        int32_t l_nRow = 0;
        if (!ReadTrapRow(a_cName, l_nRow)) {
            delete l_pTrigger;
            return 0;
        }
        const TrapRow l_row = ReadTrapTable(l_nRow);
        l_pTrigger->m_nTrapType = static_cast<uint8_t>(l_nRow);
        // The table supplies the script, the two DCs and the name; the flags below are fixed, so a
        // trap made from a row can always be detected and disarmed.
        l_pTrigger->m_sScripts[CQDSTrigger::SCRIPT_TRAP_TRIGGERED] = l_row.script;
        l_pTrigger->m_nTrapDetectDC = static_cast<uint8_t>(l_row.detectDC);
        l_pTrigger->m_nDisarmDC = static_cast<uint8_t>(l_row.disarmDC);
        l_pTrigger->m_bTrapFlag = 1;
        l_pTrigger->m_bTrapDetectable = 1;
        l_pTrigger->m_bTrapDisarmable = 1;
        l_pTrigger->m_sLocName.m_nStringRef = l_row.name;
    }
    l_pTrigger->m_oidCreator = QD_OBJECT_INVALID;
    l_pTrigger->m_nFaction = kTrapFaction;
    // SetSquareGeometry is given only a size and the area, so the position has to be stored before
    // it is called.
    l_pTrigger->m_vPosition[0] = a_vPoint[0];
    l_pTrigger->m_vPosition[1] = a_vPoint[1];
    l_pTrigger->m_vPosition[2] = a_vPoint[2];
    l_pTrigger->SetSquareGeometry(kTrapHalfSide, a_pArea);
    l_pTrigger->AddToArea(a_pArea, a_vPoint[0], a_vPoint[1], a_vPoint[2], 1);
    if (l_bListed) {
        // The list holds object ids, not pointers.
        a_pArea->m_aTrapObjects.Add(l_pTrigger->m_idSelf);
    }
    return 1;
}

// The trap fields of a door or placeable, written by minor 19.
template <class TTrapped>
void ArmTrap(TTrapped* a_pTarget, int a_nScriptSlot, uint8_t a_nType, const CTavString& a_sScript, int32_t a_nDetectDC,
             int32_t a_nDisarmDC, int32_t a_bDetectable, int32_t a_bDisarmable, int32_t a_bOneShot)
{
    // Doors and placeables use the same member names, which lets one template serve both. The
    // script slot is a parameter because each class has its own constant for it.
    a_pTarget->m_nTrapType = a_nType;
    a_pTarget->m_sScripts[a_nScriptSlot] = a_sScript;
    a_pTarget->m_nTrapDetectDC = static_cast<uint8_t>(a_nDetectDC);
    a_pTarget->m_nDisarmDC = static_cast<uint8_t>(a_nDisarmDC);
    a_pTarget->m_bTrapDetectable = a_bDetectable;
    a_pTarget->m_bTrapDisarmable = a_bDisarmable;
    a_pTarget->m_bTrapOneShot = a_bOneShot;
    a_pTarget->m_oidTrapCreator = QD_OBJECT_INVALID;
    // TrapDoorOrPlaceable tests this flag, so a target armed once is refused a second trap while
    // it stays set.
    a_pTarget->m_bTrapped = 1;
    a_pTarget->m_nFactionId = kTrapFaction;
}

// Resolves the name in the same order as SpawnTrapTrigger, but refuses a blueprint without the
// trap flag, since it holds no trap to copy. Every failure returns before ArmTrap, so a refused
// target is left unchanged.
template <class TTrapped>
int TrapObject(TTrapped* a_pTarget, int a_nScriptSlot, const CResRef& a_cName)
{
    if (BlueprintExists(a_cName, kTriggerBlueprint)) {
        // A local object used only as a source of values: it is never added to an area and is
        // destroyed at the end of this block, after ArmTrap has assigned its script to the target.
        CQDSTrigger l_blueprint;
        if (l_blueprint.LoadFromTemplate(a_cName.GetResRefStr()) == 0 || l_blueprint.m_bTrapFlag == 0) {
            return 0;
        }
        ArmTrap(a_pTarget, a_nScriptSlot, l_blueprint.m_nTrapType,
                l_blueprint.m_sScripts[CQDSTrigger::SCRIPT_TRAP_TRIGGERED], l_blueprint.m_nTrapDetectDC,
                l_blueprint.m_nDisarmDC, l_blueprint.m_bTrapDetectable, l_blueprint.m_bTrapDisarmable,
                l_blueprint.m_bTrapOneShot);
    } else {
        int32_t l_nRow = 0;
        if (!ReadTrapRow(a_cName, l_nRow)) {
            return 0;
        }
        const TrapRow l_row = ReadTrapTable(l_nRow);
        // The last three arguments make a trap from a row detectable, disarmable and one-shot; a
        // blueprint brings its own three flags.
        ArmTrap(a_pTarget, a_nScriptSlot, static_cast<uint8_t>(l_nRow), l_row.script, l_row.detectDC, l_row.disarmDC, 1,
                1, 1);
    }
    // A target that is in no area is still armed, just not listed.
    if (CQDSArea* l_pArea = a_pTarget->GetArea()) {
        l_pArea->m_aTrapObjects.Add(a_pTarget->m_idSelf);
    }
    return 1;
}

// An id is tried as a placeable first and as a door only if that finds nothing. A target that is
// already trapped gives 0 and keeps the trap it has.
int TrapDoorOrPlaceable(uint32_t a_oidTarget, const CResRef& a_cName)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSPlaceable* l_pPlaceable = l_pApp != nullptr ? l_pApp->GetPlaceableById(a_oidTarget) : nullptr;
    if (l_pPlaceable != nullptr) {
        return l_pPlaceable->m_bTrapped == 0 ? TrapObject(l_pPlaceable, CQDSPlaceable::SCRIPT_TRAP_TRIGGERED, a_cName)
                                             : 0;
    }
    CQDSDoor* l_pDoor = l_pApp != nullptr ? l_pApp->GetDoorById(a_oidTarget) : nullptr;
    if (l_pDoor != nullptr && l_pDoor->m_bTrapped == 0) {
        return TrapObject(l_pDoor, CQDSDoor::SCRIPT_TRAP_TRIGGERED, a_cName);
    }
    return 0;
}

// The template is loaded before the area is looked at, so a_pArea may be null here. A name that is
// not plain or does not load gives 1; a missing area or no walkable point gives 0.
int SpawnCreature(CQDSArea* a_pArea, const float* a_vPoint, const CResRef& a_cName)
{
    auto* l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
    if (!IsPlainName(a_cName) || l_pCreature->LoadFromTemplate(a_cName, CTavString()) == 0) {
        delete l_pCreature;
        return 1;
    }
    float l_vFound[3] = {a_vPoint[0], a_vPoint[1], a_vPoint[2]};
    // The search takes the creature's own pathfinding data, so it can only run once the creature
    // is loaded. The null test must stay first, as the call goes through the area.
    if (a_pArea == nullptr ||
        a_pArea->FindNearestWalkablePoint(a_vPoint[0], a_vPoint[1], a_vPoint[2], kSpawnSearch,
                                          l_pCreature->m_pPathfindInfo.get(), 1, l_vFound) == 0) {
        delete l_pCreature;
        return 0;
    }
    // The height is taken at the point that was found, which may lie some way from the one
    // requested.
    l_vFound[2] = a_pArea->ComputeHeight(l_vFound[0], l_vFound[1], l_vFound[2]);
    // From here on the creature is in the area and is no longer deleted by this function.
    l_pCreature->AddToArea(a_pArea, l_vFound[0], l_vFound[1], l_vFound[2], 0);
    return 1;
}

// Needs a valid area, which the handler has checked. Unlike SpawnCreature, a blueprint that is
// missing or does not load gives 0.
int SpawnItem(CQDSArea* a_pArea, const float* a_vPoint, const CResRef& a_cName)
{
    if (!BlueprintExists(a_cName, kItemBlueprint)) {
        return 0;
    }
    auto* l_pItem = new CQDSItem;
    if (l_pItem->LoadFromTemplate(a_cName.GetResRefStr(), CTavString()) == 0) {
        delete l_pItem;
        return 0;
    }
    // The ground height is used only for AddToArea, while m_vPosition first takes the point as
    // sent. With z 5.0 over ground at 1.5, the member is set to 5.0 and AddToArea receives 1.5.
    // Placeables, encounters and waypoints are placed the same way.
    const float l_fZ = a_pArea->ComputeHeight(a_vPoint[0], a_vPoint[1], a_vPoint[2]);
    l_pItem->m_vPosition[0] = a_vPoint[0];
    l_pItem->m_vPosition[1] = a_vPoint[1];
    l_pItem->m_vPosition[2] = a_vPoint[2];
    l_pItem->AddToArea(a_pArea, a_vPoint[0], a_vPoint[1], l_fZ, 1);
    return 1;
}

// A placeable of the blueprint at the point, with its facing and, for a portal, its destination.
int SpawnPlaceable(CQDSArea* a_pArea, const float* a_vPoint, const CTavString& a_sBlueprint, const float* a_vFacing,
                   const CTavString* a_pPortal)
{
    // A null facing or portal means that the step is left out: minor 16 passes only a facing,
    // minor 15 only a portal. The blueprint name is not checked here, so a name from a message
    // must pass IsPlainName beforehand.
    auto* l_pPlaceable = new CQDSPlaceable;
    if (l_pPlaceable->LoadFromTemplate(a_sBlueprint, CTavString()) == 0) {
        delete l_pPlaceable;
        return 0;
    }
    l_pPlaceable->m_vPosition[0] = a_vPoint[0];
    l_pPlaceable->m_vPosition[1] = a_vPoint[1];
    l_pPlaceable->m_vPosition[2] = a_vPoint[2];
    if (a_vFacing != nullptr) {
        l_pPlaceable->SetOrientation(a_vFacing[0], a_vFacing[1], a_vFacing[2]);
    }
    // Facing and destination are set before AddToArea, so the placeable is complete when it enters
    // the area.
    if (a_pPortal != nullptr) {
        l_pPlaceable->SetPortal(*a_pPortal);
    }
    const float l_fZ = a_pArea->ComputeHeight(a_vPoint[0], a_vPoint[1], a_vPoint[2]);
    l_pPlaceable->AddToArea(a_pArea, a_vPoint[0], a_vPoint[1], l_fZ, 1);
    return 1;
}

// Needs a valid player as well as an area, because the closing chat line is sent to that player.
int SpawnEncounter(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, CQDSArea* a_pArea, const float* a_vPoint,
                   const CResRef& a_cName)
{
    if (!IsPlainName(a_cName)) {
        return 0;
    }
    auto* l_pEncounter = new CQDSEncounter;
    // This load takes the point as well as the name, and the position is stored again once it has
    // succeeded.
    if (l_pEncounter->LoadFromTemplate(a_cName, a_vPoint) == 0) {
        delete l_pEncounter;
        return 0;
    }
    l_pEncounter->m_vPosition[0] = a_vPoint[0];
    l_pEncounter->m_vPosition[1] = a_vPoint[1];
    l_pEncounter->m_vPosition[2] = a_vPoint[2];
    const float l_fZ = a_pArea->ComputeHeight(a_vPoint[0], a_vPoint[1], a_vPoint[2]);
    l_pEncounter->AddToArea(a_pArea, a_vPoint[0], a_vPoint[1], l_fZ, 1);
    // Runs after AddToArea, so the encounter is already in its area when it spawns. The result is
    // not looked at: the chat line goes out and 1 is returned either way.
    l_pEncounter->TrySpawn(QD_OBJECT_INVALID, PlayerLevel());
    r_message.SendChatStrRef(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), QD_INVALID_OBJECT_ID, kRefusalMinor,
                             kEncounterSpawned);
    return 1;
}

// Reports nothing back: the handler answers 1 for minor 128 whether or not the item found an
// owner.
void GiveItem(uint32_t a_oidTarget, const CResRef& a_cName)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetObjectArray() : nullptr;
    CQDGameObject* l_pObject = nullptr;
    if (l_pArray == nullptr || !BlueprintExists(a_cName, kItemBlueprint)) {
        return;
    }
    // l_pObject is filled by reference and began as null, so null afterwards means there is no
    // such object.
    l_pArray->GetGameObject(a_oidTarget, l_pObject);
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    CQDSPlaceable* l_pPlaceable = l_pObject != nullptr ? l_pObject->AsServerPlaceable() : nullptr;
    // The receiver is settled before the item is built, so an id of any other kind costs no load.
    if (l_pCreature == nullptr && l_pPlaceable == nullptr) {
        return;
    }
    auto* l_pItem = new CQDSItem;
    if (l_pItem->LoadFromTemplate(a_cName.GetResRefStr(), CTavString()) == 0) {
        delete l_pItem;
        return;
    }
    // Passed for both cell coordinates, so no particular place in the inventory is asked for.
    constexpr uint8_t kAnyCell = CQDSItemRepository::kAnyCell;
    int l_bTaken = 0;
    if (l_pCreature != nullptr) {
        l_bTaken = l_pCreature->AcquireItem(l_pItem, QD_OBJECT_INVALID, kAnyCell, kAnyCell, 1);
    } else if (l_pPlaceable != nullptr) {
        l_bTaken = l_pPlaceable->AcquireItem(l_pItem, QD_OBJECT_INVALID, kAnyCell, kAnyCell, 1);
    }
    // An item nobody took would be lost.
    if (l_bTaken == 0) {
        delete l_pItem;
    }
}

}  // namespace qdsmessage_gmspawn

// Returns 1 when the command was carried out, 0 when it was refused or failed, and -1 for a minor
// that is not handled here. SpawnCreature is an exception, giving 1 for a blueprint it could not
// load. The helpers rely on the checks made in each case.
int CQDSMessage::HandleDMSpawnMinor(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_gmspawn;
    switch (a_nMinor) {
    // These four share one layout, the spawn point followed by a blueprint name, and are told
    // apart only after the whole message has been read and checked.
    case 10:
    case 11:
    case 12:
    case 14: {
        SpawnPoint l_at;
        l_at.Read(*this);
        const CResRef l_cName = ReadResRef();
        if (IsReadOverflow() || IsReadUnderflow() || !l_at.IsFinite()) {
            return 0;
        }
        if (a_nMinor == 10) {
            // The blueprint is tried before the module and the area are needed.
            return SpawnCreature(ModuleArea(l_at.area), l_at.point, l_cName);
        }
        // Minors 11, 12 and 14 use the area without testing it, so a null one has to stop here.
        CQDSArea* l_pArea = ModuleArea(l_at.area);
        if (l_pArea == nullptr) {
            return 0;
        }
        if (a_nMinor == 11) {
            return SpawnItem(l_pArea, l_at.point, l_cName);
        }
        if (a_nMinor == 12) {
            return SpawnTrapTrigger(l_pArea, l_at.point, l_cName);
        }
        return SpawnEncounter(*this, a_pPlayer, l_pArea, l_at.point, l_cName);
    }
    // Same start as above, but ending in free text: the tag of a waypoint for 13, the destination
    // of a portal for 15.
    case 13:
    case 15: {
        SpawnPoint l_at;
        l_at.Read(*this);
        const CTavString l_sText = ReadString();
        if (IsReadOverflow() || IsReadUnderflow() || !l_at.IsFinite()) {
            return 0;
        }
        CQDSArea* l_pArea = ModuleArea(l_at.area);
        if (l_pArea == nullptr) {
            return 0;
        }
        if (a_nMinor == 15) {
            // The blueprint is a fixed name, so the client's text never serves as a resource name
            // here.
            return SpawnPlaceable(l_pArea, l_at.point, CTavString(kPortalBlueprint), nullptr, &l_sText);
        }
        // A waypoint is built without a blueprint, so no load can fail and there is no path that
        // deletes it.
        auto* l_pWaypoint = new CQDSWaypoint;
        // Scripts find the waypoint by its tag, which keeps only what a tag may hold.
        l_pWaypoint->SetTag(l_sText);
        l_pWaypoint->m_vPosition[0] = l_at.point[0];
        l_pWaypoint->m_vPosition[1] = l_at.point[1];
        l_pWaypoint->m_vPosition[2] = l_at.point[2];
        const float l_fZ = l_pArea->ComputeHeight(l_at.point[0], l_at.point[1], l_at.point[2]);
        l_pWaypoint->AddToArea(l_pArea, l_at.point[0], l_at.point[1], l_fZ, 1);
        return 1;
    }
    case 16: {
        SpawnPoint l_at;
        l_at.Read(*this);
        float l_vFacing[3];
        l_vFacing[0] = ReadFloat();
        l_vFacing[1] = ReadFloat();
        l_vFacing[2] = ReadFloat();
        const CResRef l_cName = ReadResRef();
        // The facing is checked like the point, since SetOrientation receives it directly.
        if (IsReadOverflow() || IsReadUnderflow() || !l_at.IsFinite() || !std::isfinite(l_vFacing[0]) ||
            !std::isfinite(l_vFacing[1]) || !std::isfinite(l_vFacing[2])) {
            return 0;
        }
        CQDSArea* l_pArea = ModuleArea(l_at.area);
        // SpawnPlaceable loads whatever name it is given, so the name is checked here.
        if (l_pArea == nullptr || !IsPlainName(l_cName)) {
            return 0;
        }
        return SpawnPlaceable(l_pArea, l_at.point, l_cName.GetResRefStr(), l_vFacing, nullptr);
    }
    case 19: {
        const uint32_t l_oidArea = ReadObjectId();
        const uint32_t l_oidTarget = ReadObjectId();
        const CResRef l_cName = ReadResRef();
        // The area only has to exist; the trap itself is listed in the area the target reports as
        // its own.
        if (IsReadOverflow() || IsReadUnderflow() || ModuleArea(l_oidArea) == nullptr) {
            return 0;
        }
        return TrapDoorOrPlaceable(l_oidTarget, l_cName);
    }
    // No area or point is sent: the item goes straight into the inventory of the creature or
    // placeable named by the id.
    case 128: {
        const uint32_t l_oidTarget = ReadObjectId();
        const CResRef l_cName = ReadResRef();
        if (IsReadOverflow()) {
            return 0;
        }
        GiveItem(l_oidTarget, l_cName);
        return 1;
    }
    default:
        // Nothing has been read from the message at this point, so the caller can still pass it to
        // another handler.
        return -1;
    }
}
