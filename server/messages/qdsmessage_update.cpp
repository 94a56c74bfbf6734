// The per-player object update (5.1): one message per due player holding the records of what
// changed around the player's object since its client was last told, written in a fixed order of
// importance and nearness until the byte budget is used up. Whatever did not fit stays different
// from the last-sent state and goes out in a later update.
#include <algorithm>
#include <cmath>

#include "qdslastsentindex.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"

namespace qdsmessage_update {

// SendObjectUpdate drives everything here. It drops the records of objects that left the viewer's
// surroundings, then walks numbered stages that write the player's own object, the panels, the
// party and the nearby objects by category. BuildNearbyObjectList fixes the order,
// IsObjectVisibleToPlayer decides between a record and a delete, and the byte budget is tested
// between steps. The state shared across calls is the player's list of last-sent entries: an entry
// is forgotten by the index before it is taken off the list and deleted.
constexpr uint8_t kMinorObjectUpdate = 1;
constexpr uint32_t kBudgetMultiplayer = 400;
constexpr uint32_t kBudgetSingle = 2000;
constexpr float kNearby = 45.0f;
// The square of 45, compared with squared distances so that no root is needed. The visibility test
// includes a distance of exactly 45, while the nearby list uses a strict "less than".
constexpr float kVisibleSquared = 2025.0f;
// One past the last working stage, 13. The stage counter reaches it only when no stage ran out of
// budget.
constexpr uint8_t kStageComplete = 14;
constexpr int32_t kReputationFriend = 90;

CServerTavApp* UpdateApp()
{
    return GetServerTavApp();
}

// Turns an id into a live server object, or null. Ids are resolved again at each use here, because
// a list or a record may name an object that no longer exists.
CQDSObject* ServerObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = UpdateApp();
    CQDGameObject* l_pObject = l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID
                                   ? l_pApp->GetGameObject(a_oidObject)
                                   : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// The place the player's object is seen from: its own position and area, or, for a creature
// between areas, the place it is going to.
struct Viewpoint {
    CQDSArea* m_pArea = nullptr;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
};

// A creature that is in no area takes its desired position and area. Other objects use their own,
// and if such an object has no area the result depends on the look-up of the invalid id. Callers
// must test m_pArea for null.
Viewpoint ViewpointOf(CQDSObject& r_object)
{
    Viewpoint l_view;
    CServerTavApp* l_pApp = UpdateApp();
    CQDSCreature* l_pCreature = r_object.AsServerCreature();
    if (r_object.m_oidArea == QD_OBJECT_INVALID && l_pCreature != nullptr) {
        l_view.m_fX = l_pCreature->m_vDesiredAreaPosition[0];
        l_view.m_fY = l_pCreature->m_vDesiredAreaPosition[1];
        l_view.m_fZ = l_pCreature->m_vDesiredAreaPosition[2];
        l_view.m_pArea = l_pApp != nullptr ? l_pApp->GetAreaById(l_pCreature->m_oidDesiredArea) : nullptr;
        return l_view;
    }
    l_view.m_fX = r_object.m_vPosition[0];
    l_view.m_fY = r_object.m_vPosition[1];
    l_view.m_fZ = r_object.m_vPosition[2];
    l_view.m_pArea = l_pApp != nullptr ? l_pApp->GetAreaById(r_object.m_oidArea) : nullptr;
    return l_view;
}

bool IsGameMasterCreature(CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr && a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->m_bIsDM != 0;
}

// The first entry for the object decides. Being seen or being heard is enough; an object without
// an entry is not perceived.
bool Perceives(CQDSCreature& r_viewer, uint32_t a_oidObject)
{
    const CTavArrayList<CQDSPerceptionEntry>& r_list = r_viewer.m_lstPerception;
    for (int32_t i = 0; i < r_list.num; ++i) {
        if (r_list[i].m_oidObject == a_oidObject) {
            return (r_list[i].m_nFlags & (CQDSPerceptionEntry::kSeen | CQDSPerceptionEntry::kHeard)) != 0;
        }
    }
    return false;
}

// A game master, or anyone while cheats are on, sees every trigger in range, also while the
// game master possesses a creature that is not his own.
bool SeesAllTriggers(CQDSObject& r_viewer)
{
    CServerTavApp* l_pApp = UpdateApp();
    if (l_pApp == nullptr) {
        return false;
    }
    if (l_pApp->GetCheatsEnabled() != 0) {
        return true;
    }
    CQDSPlayer* l_pPlayer = l_pApp->GetPlayerByObjectId(r_viewer.m_idSelf);
    return l_pPlayer != nullptr && l_pPlayer->AsDungeonMaster() != nullptr;
}

// Runs from the broadest right to the narrowest: seeing all triggers, then for traps a flag,
// shared faction, friendly reputation and at last the viewer's own find. The first that holds ends
// the search.
bool TrapSeenBy(CQDSTrigger& r_trigger, CQDSObject& r_viewer)
{
    CQDSCreature* l_pViewer = r_viewer.AsServerCreature();
    if (SeesAllTriggers(r_viewer)) {
        return true;
    }
    // A trigger that is no trap is shown only if the player can do something with it: it leads to
    // another area or has a cursor.
    if (!r_trigger.IsTrap()) {
        return r_trigger.IsAreaTransition() || r_trigger.m_nCursor != 0;
    }
    if (r_trigger.m_bTrapFlagged != 0) {
        return true;
    }
    // The faction test needs a viewer with stats; any other viewer falls through to reputation and
    // the list of finders.
    if (l_pViewer != nullptr && l_pViewer->m_pStats != nullptr && r_trigger.m_nFaction == l_pViewer->m_pStats->m_nFactionId) {
        return true;
    }
    // The trigger's reputation toward the viewer counts from 90 upward, so 89 is not enough.
    if (r_trigger.GetReputation(r_viewer.m_idSelf) >= kReputationFriend) {
        return true;
    }
    for (int32_t i = 0; i < r_trigger.m_lstTrapFinders.num; ++i) {
        if (r_trigger.m_lstTrapFinders[i] == r_viewer.m_idSelf) {
            return true;
        }
    }
    return false;
}

// Whether the record's object still belongs with the player's object: same area (both may be
// none), or in the area a creature between areas is going to.
bool StaysKnown(CQDSObject* a_pViewer, uint32_t a_oidObject)
{
    if (a_pViewer == nullptr) {
        return false;
    }
    // The player's own object stays known even when it has no area, so its entry survives a change
    // of area.
    if (a_oidObject == a_pViewer->m_idSelf) {
        return true;
    }
    CQDSObject* l_pObject = ServerObject(a_oidObject);
    if (l_pObject == nullptr) {
        return false;
    }
    // Also true when both have the invalid area.
    if (l_pObject->m_oidArea == a_pViewer->m_oidArea) {
        return true;
    }
    CQDSCreature* l_pCreature = a_pViewer->AsServerCreature();
    return l_pObject->m_oidArea != QD_OBJECT_INVALID && a_pViewer->m_oidArea == QD_OBJECT_INVALID &&
           l_pCreature != nullptr && l_pCreature->m_oidDesiredArea == l_pObject->m_oidArea;
}

// The types whose delete record carries one more flag. Both writers of delete records ask this
// function, so that they agree on the length.
bool HasGoneBit(uint8_t a_nType)
{
    return a_nType == QD_OBJECT_TYPE_CREATURE || a_nType == QD_OBJECT_TYPE_ITEM || a_nType == QD_OBJECT_TYPE_PLACEABLE;
}

}  // namespace qdsmessage_update

using namespace qdsmessage_update;

// The number is both the sort key of the nearby list and the stage selector in SendObjectUpdate:
// lower values are written earlier. Kinds that get kCategoryNone never enter the list.
uint8_t CQDSMessage::GetObjectCategory(CQDSObject* a_pObject, CQDSObject* a_pViewer)
{
    if (a_pObject == nullptr) {
        return kCategoryNone;
    }
    // The viewer gets 0, which no category stage asks for, because its own record is written
    // separately in stage 1.
    if (a_pObject == a_pViewer) {
        return 0;
    }
    switch (a_pObject->m_nObjectType) {
    case QD_OBJECT_TYPE_CREATURE: {
        CQDSCreature* l_pCreature = a_pObject->AsServerCreature();
        // Player characters are 1 and go ahead of the panels' second group. Other creatures,
        // including those without stats, are 4.
        return l_pCreature != nullptr && l_pCreature->m_pStats != nullptr && l_pCreature->m_pStats->m_bIsPC != 0 ? 1
                                                                                                             : 4;
    }
    case QD_OBJECT_TYPE_TRIGGER:
        return 5;
    case QD_OBJECT_TYPE_DOOR:
        return 6;
    case QD_OBJECT_TYPE_ITEM:
        return 7;
    case QD_OBJECT_TYPE_PLACEABLE: {
        CQDSPlaceable* l_pPlaceable = a_pObject->AsServerPlaceable();
        // Static placeables are left out of updates altogether.
        return l_pPlaceable != nullptr && l_pPlaceable->m_bStatic == 0 ? 8 : kCategoryNone;
    }
    case QD_OBJECT_TYPE_AREA_OF_EFFECT:
        return 9;
    default:
        return kCategoryNone;
    }
}

// Fills the list with ids, distances and categories from the viewer's area, sorted by category and
// then by distance. The list is emptied first, so a missing viewer or area leaves it empty and not
// stale.
void CQDSMessage::BuildNearbyObjectList(CQDSPlayer* a_pPlayer, CQDSObject* a_pViewer,
                                        std::vector<CQDSNearbyObject>& r_lstNearby)
{
    r_lstNearby.clear();
    if (a_pViewer == nullptr) {
        return;
    }
    const Viewpoint l_view = ViewpointOf(*a_pViewer);
    if (l_view.m_pArea == nullptr) {
        return;
    }
    // Past 45 units only what the client already knows is listed, so that it gets its delete record.
    const bool l_bKnowsViewer = FindLastSentRecord(a_pPlayer, a_pViewer->m_idSelf) != nullptr;
    const CTavArrayList<uint32_t>& r_objects = l_view.m_pArea->m_aGameObjects;
    r_lstNearby.reserve(static_cast<size_t>(std::max(r_objects.num, 0)));
    for (int32_t i = 0; i < r_objects.num; ++i) {
        CQDSObject* l_pObject = ServerObject(r_objects[i]);
        // Type values up to and including the area type are not objects that can be shown in an
        // area.
        if (l_pObject == nullptr || l_pObject->m_nObjectType <= QD_OBJECT_TYPE_AREA) {
            continue;
        }
        const float l_fDx = l_pObject->m_vPosition[0] - l_view.m_fX;
        const float l_fDy = l_pObject->m_vPosition[1] - l_view.m_fY;
        // Distance is measured on the ground plane; height is ignored.
        const float l_fDistance = std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy);
        if (!(l_fDistance < kNearby) && !l_bKnowsViewer) {
            continue;
        }
        const uint8_t l_nCategory = GetObjectCategory(l_pObject, a_pViewer);
        if (l_nCategory == kCategoryNone) {
            continue;
        }
        r_lstNearby.push_back(CQDSNearbyObject{l_pObject->m_idSelf, l_fDistance, l_nCategory});
    }
    // A stable sort keeps entries of equal category and distance in the order the area lists
    // them, as inserting each after its equals would, without moving the list at every insert.
    std::stable_sort(r_lstNearby.begin(), r_lstNearby.end(),
                     [](const CQDSNearbyObject& a_first, const CQDSNearbyObject& a_second) {
                         // Category outranks distance: a player character 40 units away comes
                         // before a door at 2, and of two doors the nearer comes first.
                         return a_first.m_nCategory != a_second.m_nCategory
                                    ? a_first.m_nCategory < a_second.m_nCategory
                                    : a_first.m_fDistance < a_second.m_fDistance;
                     });
}

// Gives 1 only if the viewer's client may have the object now. Creatures are judged by perception,
// or by sight while the viewer is between areas; other objects by range, and triggers also by
// TrapSeenBy.
int CQDSMessage::IsObjectVisibleToPlayer(CQDSObject* a_pObject, CQDSObject* a_pViewer)
{
    if (a_pObject == nullptr || a_pViewer == nullptr) {
        return 0;
    }
    CQDSCreature* l_pViewerCreature = a_pViewer->AsServerCreature();
    float l_fX = a_pViewer->m_vPosition[0];
    float l_fY = a_pViewer->m_vPosition[1];
    // A creature between areas is measured from the place it is going to, as in ViewpointOf.
    if (a_pViewer->m_oidArea == QD_OBJECT_INVALID && l_pViewerCreature != nullptr) {
        l_fX = l_pViewerCreature->m_vDesiredAreaPosition[0];
        l_fY = l_pViewerCreature->m_vDesiredAreaPosition[1];
    }
    const float l_fDx = a_pObject->m_vPosition[0] - l_fX;
    const float l_fDy = a_pObject->m_vPosition[1] - l_fY;
    const bool l_bInRange = l_fDx * l_fDx + l_fDy * l_fDy <= kVisibleSquared;
    // These kinds have no appearance to send and are refused at any distance.
    switch (a_pObject->m_nObjectType) {
    case QD_OBJECT_TYPE_WAYPOINT:
    case QD_OBJECT_TYPE_ENCOUNTER:
    case QD_OBJECT_TYPE_STORE:
    case QD_OBJECT_TYPE_SOUND:
        return 0;
    default:
        break;
    }
    if (CQDSCreature* l_pCreature = a_pObject->AsServerCreature()) {
        // A viewer that is not a creature sees no creatures.
        if (l_pViewerCreature == nullptr) {
            return 0;
        }
        if (l_pCreature == l_pViewerCreature) {
            return 1;
        }
        const bool l_bViewerMaster = IsGameMasterCreature(l_pViewerCreature);
        // A hidden game master is kept from ordinary viewers before any perception is asked. A
        // viewer who is a game master passes this line.
        if (!l_bViewerMaster && IsGameMasterCreature(l_pCreature) && l_pCreature->m_bShownToPlayers == 0) {
            return 0;
        }
        // For a game master range alone decides; perception, invisibility and walls are not asked.
        if (l_bViewerMaster) {
            return l_bInRange ? 1 : 0;
        }
        // The usual case: the perception list has the last word and range is not tested. The
        // checks below are for a viewer without an area looking at a creature that has one.
        if (a_pViewer->m_oidArea != QD_OBJECT_INVALID || a_pObject->m_oidArea == QD_OBJECT_INVALID) {
            return Perceives(*l_pViewerCreature, a_pObject->m_idSelf) ? 1 : 0;
        }
        if (!l_bInRange || l_pCreature->GetIsInvisibleTo(l_pViewerCreature) != 0) {
            return 0;
        }
        CServerTavApp* l_pApp = UpdateApp();
        CQDSArea* l_pArea = l_pApp != nullptr ? l_pApp->GetAreaById(a_pObject->m_oidArea) : nullptr;
        if (l_pArea == nullptr) {
            return 0;
        }
        // The line runs between points one unit above the ground at the destination and one unit
        // above the creature's position, so that the floor itself does not block it.
        const float l_fEyeZ = l_pArea->ComputeHeight(l_fX, l_fY, l_pViewerCreature->m_vDesiredAreaPosition[2]) + 1.0f;
        float l_vHit[3] = {0.0f, 0.0f, 0.0f};
        uint32_t l_oidDoor = QD_OBJECT_INVALID;
        return l_pArea->TestLineOfSight(l_fX, l_fY, l_fEyeZ, a_pObject->m_vPosition[0], a_pObject->m_vPosition[1],
                                        a_pObject->m_vPosition[2] + 1.0f, l_vHit, &l_oidDoor, a_pViewer->m_idSelf,
                                        a_pObject->m_idSelf, 0) == 1
                   ? 1
                   : 0;
    }
    // From here on the object is not a creature, and 45 units is a hard limit.
    if (!l_bInRange) {
        return 0;
    }
    if (a_pObject->m_nObjectType == QD_OBJECT_TYPE_TRIGGER) {
        CQDSTrigger* l_pTrigger = a_pObject->AsServerTrigger();
        return l_pTrigger != nullptr && TrapSeenBy(*l_pTrigger, *a_pViewer) ? 1 : 0;
    }
    return 1;
}

// Writes the letter, type and id, and for three types a flag. The type comes from the record and
// not from the object, which may no longer exist.
void CQDSMessage::WriteDeleteRecord(const CQDSLastSentObject& a_record, CQDSObject* a_pViewer)
{
    WriteChar('D');
    WriteByte(a_record.m_nObjectType);
    WriteObjectId(a_record.m_nObjectId);
    if (HasGoneBit(a_record.m_nObjectType)) {
        CQDSObject* l_pObject = ServerObject(a_record.m_nObjectId);
        // The flag is 0 if the object is still in the viewer's area and merely out of sight, and 1
        // if it has left or no longer exists.
        const bool l_bStays = l_pObject != nullptr && a_pViewer != nullptr && l_pObject->m_oidArea == a_pViewer->m_oidArea;
        WriteBool(l_bStays ? 0 : 1);
    }
}

// Runs before everything else in an update and without a budget test, so the client is told of all
// departures at once. If the player has no object, nothing stays known and the whole list is
// emptied.
void CQDSMessage::WriteVanishedObjects(CQDSPlayer* a_pPlayer)
{
    if (a_pPlayer == nullptr) {
        return;
    }
    CQDSObject* l_pViewer = ServerObject(a_pPlayer->GetGameObjectId());
    CTavLinkedList<CQDSLastUpdateObject>& r_list = a_pPlayer->m_lstLastUpdateObjects;
    TavListPos l_pos = r_list.GetHeadPos();
    while (l_pos != nullptr) {
        TavListPos l_pThis = l_pos;
        CQDSLastUpdateObject* l_pEntry = r_list.GetAtPos(l_pos);
        // Moves on before the entry is handled, since the position kept in l_pThis is no longer
        // usable after Remove.
        r_list.GetNext(l_pos);
        if (l_pEntry == nullptr || StaysKnown(l_pViewer, l_pEntry->m_nObjectId)) {
            continue;
        }
        // Only last-sent object records were announced to the client as objects. Other kinds of
        // entry are dropped without a message.
        if (const CQDSLastSentObject* l_pRecord = dynamic_cast<const CQDSLastSentObject*>(l_pEntry)) {
            WriteChar('D');
            WriteByte(l_pRecord->m_nObjectType);
            WriteObjectId(l_pRecord->m_nObjectId);
            if (HasGoneBit(l_pRecord->m_nObjectType)) {
                // Always 1 here, since an object in the viewer's own area passes StaysKnown and
                // never gets this far.
                WriteBool(1);
            }
        }
        // Forget needs the entry while it still exists, so it comes first, then the removal from
        // the list, then the delete.
        CQDSLastSentIndex::Forget(a_pPlayer, l_pEntry);
        r_list.Remove(l_pThis);
        delete l_pEntry;
    }
}

// Withdraws one object that the client knows but may no longer see. Without an entry for it
// nothing is written, so an object is not deleted twice.
void CQDSMessage::WriteObjectDelete(CQDSPlayer* a_pPlayer, uint32_t a_oidObject)
{
    if (a_pPlayer == nullptr) {
        return;
    }
    const uint32_t l_oidOwn = a_pPlayer->GetGameObjectId();
    // The player's own object is never withdrawn by this route.
    if (a_oidObject == l_oidOwn) {
        return;
    }
    CTavLinkedList<CQDSLastUpdateObject>& r_list = a_pPlayer->m_lstLastUpdateObjects;
    for (TavListPos l_pos = r_list.GetHeadPos(); l_pos != nullptr; r_list.GetNext(l_pos)) {
        CQDSLastUpdateObject* l_pEntry = r_list.GetAtPos(l_pos);
        if (l_pEntry == nullptr || l_pEntry->m_nObjectId != a_oidObject) {
            continue;
        }
        if (const CQDSLastSentObject* l_pRecord = dynamic_cast<const CQDSLastSentObject*>(l_pEntry)) {
            WriteDeleteRecord(*l_pRecord, ServerObject(l_oidOwn));
        }
        CQDSLastSentIndex::Forget(a_pPlayer, l_pEntry);
        r_list.Remove(l_pos);
        delete l_pEntry;
        // Leaving at once keeps the loop from advancing a position that has just been removed.
        return;
    }
}

// Chooses between deleting and updating. An object that does not exist writes nothing here; its
// old entry is cleared by WriteVanishedObjects.
void CQDSMessage::WriteObjectDiff(CQDSPlayer* a_pPlayer, CQDSObject* a_pViewer, uint32_t a_oidObject)
{
    CQDSObject* l_pObject = ServerObject(a_oidObject);
    if (l_pObject == nullptr) {
        return;
    }
    if (IsObjectVisibleToPlayer(l_pObject, a_pViewer) != 1) {
        WriteObjectDelete(a_pPlayer, a_oidObject);
        return;
    }
    WriteObjectRecords(a_pPlayer, l_pObject);
}

// Writes one category out of the sorted list, nearest first. Returns 1 if the budget was used up
// and 0 if the category was finished.
int CQDSMessage::WriteCategoryObjects(CQDSPlayer* a_pPlayer, CQDSObject* a_pViewer,
                                      const std::vector<CQDSNearbyObject>& a_lstNearby, uint8_t a_nCategory,
                                      uint32_t a_nBudget)
{
    if (a_pViewer == nullptr || ViewpointOf(*a_pViewer).m_pArea == nullptr) {
        return 0;
    }
    for (const CQDSNearbyObject& r_entry : a_lstNearby) {
        if (r_entry.m_nCategory != a_nCategory || ServerObject(r_entry.m_oidObject) == nullptr) {
            continue;
        }
        WriteObjectDiff(a_pPlayer, a_pViewer, r_entry.m_oidObject);
        // Tested after each object, so records are never cut but the budget can be passed by the
        // last one: at 390 of 400 bytes a record of 25 is still written, and the loop stops at
        // 415. The result is also 1 if that object was the last in the category.
        if (GetWriteMessageSize() >= a_nBudget) {
            return 1;
        }
    }
    return 0;
}

// Composes and sends one update. l_nStage records how far it got: 0 for departures, 1 the own
// object, 2 the first panels, 3 to 13 the loop, 14 for complete.
int CQDSMessage::SendObjectUpdate(CQDSPlayer* a_pPlayer)
{
    CServerTavApp* l_pApp = UpdateApp();
    if (a_pPlayer == nullptr || l_pApp == nullptr || l_pApp->GetObjectArray() == nullptr) {
        return 0;
    }
    CQDSObject* l_pViewer = ServerObject(a_pPlayer->GetGameObjectId());
    const bool l_bInArea = l_pViewer != nullptr && l_pViewer->m_oidArea != QD_OBJECT_INVALID;
    const CQDAppManager* l_pManager = g_pAppManager;
    // Without an app manager the larger single-player budget applies.
    const uint32_t l_nBudget = l_pManager != nullptr && l_pManager->m_bMultiplayer ? kBudgetMultiplayer : kBudgetSingle;
    // Reads the current size of the message at each call, so it has to be asked again after every
    // step.
    auto l_spent = [&] { return GetWriteMessageSize() >= l_nBudget; };

    CreateWriteMessage(1024, a_pPlayer->m_nPlayerId);
    WriteVanishedObjects(a_pPlayer);
    // Every nearby object asks for its record below.
    const CQDSLastSentIndex l_lastSent(*a_pPlayer);
    uint8_t l_nStage = 0;
    bool l_bOut = l_spent();
    if (!l_bOut) {
        l_nStage = 1;
        // A player's object that is between areas is not written, but the stage still counts as
        // done.
        if (l_bInArea) {
            WriteObjectDiff(a_pPlayer, l_pViewer, l_pViewer->m_idSelf);
        }
        l_bOut = l_spent();
        if (!l_bOut) {
            l_nStage = 2;
            WriteOwnPanelsFirstGroup(a_pPlayer);
            l_bOut = l_spent();
        }
    }
    std::vector<CQDSNearbyObject> l_lstNearby;
    BuildNearbyObjectList(a_pPlayer, l_pViewer, l_lstNearby);
    if (!l_bOut) {
        // The counter is also the order of importance. Stages 9 to 13 cover categories 5 to 9,
        // from triggers to areas of effect.
        for (l_nStage = 3; l_nStage < kStageComplete && !l_bOut; ++l_nStage) {
            switch (l_nStage) {
            case 3:
                l_bOut = WriteCategoryObjects(a_pPlayer, l_pViewer, l_lstNearby, 1, l_nBudget) != 0;
                break;
            case 4:
                WriteOwnPanelsSecondGroup(a_pPlayer);
                l_bOut = l_spent();
                break;
            case 5:
            case 6:
            case 7:
                // Stages 5 and 6 stand for categories 2 and 3, which no object is given.
                l_bOut = WriteCategoryObjects(a_pPlayer, l_pViewer, l_lstNearby, static_cast<uint8_t>(l_nStage - 3),
                                              l_nBudget) != 0;
                break;
            case 8:
                WritePartyRecords(a_pPlayer);
                l_bOut = l_spent();
                break;
            default:
                // The offset is 4 from here on, because the party took stage 8: stage 9 writes
                // category 5.
                l_bOut = WriteCategoryObjects(a_pPlayer, l_pViewer, l_lstNearby, static_cast<uint8_t>(l_nStage - 4),
                                              l_nBudget) != 0;
                break;
            }
            // Leaves before the loop adds one, so l_nStage names the stage that used up the
            // budget. An update cut in stage 13 would otherwise look complete.
            if (l_bOut) {
                break;
            }
        }
    }
    CQDSCreature* l_pCreature = l_pViewer != nullptr ? l_pViewer->AsServerCreature() : nullptr;
    if (l_pCreature != nullptr) {
        const bool l_bReached = l_pCreature->m_bCompleteUpdateReached == 1;
        // Until a complete update has been reached, every update ends with this progress record.
        // Afterwards it is written only when the object has no area and the update was cut short.
        if (!(l_bInArea && l_bReached) && !(l_nStage == kStageComplete && l_bReached)) {
            WriteChar('W');
            WriteByte(l_nStage);
            WriteByte(kStageComplete);
            // Set after the record with 14 of 14 has been written, so the client receives the
            // completing record once before the progress stops.
            if (l_nStage == kStageComplete) {
                l_pCreature->m_bCompleteUpdateReached = 1;
            }
        }
    }
    uint8_t* l_pBuffer = nullptr;
    uint32_t l_nSize = 0;
    // An update with nothing to say is not sent.
    if (GetWriteMessage(&l_pBuffer, &l_nSize) == 0) {
        // No buffer means that nothing was written and counts as success. A buffer together with a
        // result of 0 is reported as failure.
        return l_pBuffer == nullptr ? 1 : 0;
    }
    return SendServerToPlayerMessage(a_pPlayer->m_nPlayerId, QD_MAJOR_GAME_OBJ_UPDATE, kMinorObjectUpdate, l_pBuffer,
                                     l_nSize);
}
