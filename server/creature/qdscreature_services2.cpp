// The remaining small creature services (the master check, cancelling a queued action,
// disappearing and reappearing, an immediate jump, the record of a cut path, the journal and the
// familiar test).
#include <algorithm>

#include "gamerules/qdworldtimer.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscombatround.h"
#include "serverobject/gameeffect.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsbarter.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsjournal.h"

namespace qdscreature_services2 {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;

constexpr uint32_t kAppear = 52;
constexpr uint32_t kDisappear = 53;
// The two jump kinds take different parameter layouts: JumpImmediately fills seven parameters for
// a point and two for an object, so a node's kind and its parameters must be changed together.
constexpr uint32_t kJumpToPoint = 5;
constexpr uint32_t kJumpToObject = 48;
constexpr uint32_t kDisappearDelay = 2000;
// The value event 4 carries when a creature leaves the scene.
constexpr uint8_t kLeaveScene = 1;
// A henchman is freed once its master has been missing this long.
constexpr uint32_t kHenchmanGrace = 300000;

// The repository of the creature's inventory, or of a container item in it, that holds the item.
CQDSItemRepository* RepositoryIn(CQDSCreature* a_pCreature, CQDSItem* a_pItem)
{
    // The pointer returned stays owned by the creature or the bag. The creature's own inventory is
    // asked first, and only then the item repositories of the things lying directly in it.
    CQDSItemRepository* l_pOwn = a_pCreature->m_pItemRepository.get();
    if (l_pOwn->ContainsItem(a_pItem, 0) != 0) {
        return l_pOwn;
    }
    for (int32_t i = 0; i < l_pOwn->GetItemCount(); ++i) {
        CQDSItem* l_pBag = GetServerItem(l_pOwn->GetItemIdAt(i));
        // Most carried items are not containers and have no repository of their own, and an id may
        // no longer resolve to an item, so both pointers are tested before the bag is asked.
        if (l_pBag != nullptr && l_pBag->m_pItemRepository != nullptr &&
            l_pBag->m_pItemRepository->ContainsItem(a_pItem, 0) != 0) {
            return l_pBag->m_pItemRepository.get();
        }
    }
    return nullptr;
}

// The repository that holds the item: a creature's inventory (or a container item in it), or a
// container item's own.
CQDSItemRepository* HoldingRepository(CQDSItem* a_pItem)
{
    // The possessor id can name a creature or a container item, so it is tried as a creature
    // first. Null comes back when it resolves to neither, and also when the creature is found but
    // neither its inventory nor its bags hold the item.
    if (CQDSCreature* l_pCreature = CreatureById(a_pItem->m_oidPossessor)) {
        return RepositoryIn(l_pCreature, a_pItem);
    }
    CQDSItem* l_pBag = GetServerItem(a_pItem->m_oidPossessor);
    return l_pBag != nullptr ? l_pBag->m_pItemRepository.get() : nullptr;
}

// The icon a queued special attack of the combat round shows in the player's action queue (the
// attack kinds are the round's codes read as signed 16-bit values); -1 for kinds not shown.
int16_t CombatIcon(int16_t a_nKind)
{
    // Several codes can share one icon: 204, 866 and 899 all give 27, so an icon alone does not
    // identify an attack. The negative cases are codes above 32767 seen through the signed cast:
    // 65000 arrives as -536 and gives 29, 65001 arrives as -535 and gives 30.
    switch (a_nKind) {
    case 9: return 20;
    case 16: return 21;
    case 17: return 23;
    case 23: return 22;
    case 30: return 24;
    case 31: return 25;
    case 39: return 26;
    case 204:
    case 866:
    case 899: return 27;
    case 296: return 28;
    case 301: return 32;
    case 425: return 39;
    case 472: return 40;
    case 882: return 41;
    case 947: return 42;
    case -536: return 29;
    case -535: return 30;
    default: return -1;
    }
}

}  // namespace qdscreature_services2

int16_t qdscreature_internal::RoundAttackIcon(int16_t a_nKind)
{
    return qdscreature_services2::CombatIcon(a_nKind);
}

namespace qdscreature_services2 {

// Every place of the round's special attacks: its attack records, then its queue (at most 50 each).
constexpr int32_t kRoundAttackPlaces = 100;

}  // namespace qdscreature_services2

// ---- The small services ----

void CQDSCreature::CheckMasterPresence(uint32_t a_nDay, uint32_t a_nTime)
{
    using namespace qdscreature_services2;
    if (m_bNoMasterCheck == 1) {
        return;
    }
    // Finding the master again resets the missing flag, so a later absence starts a fresh grace
    // period instead of continuing the old one.
    if (CreatureById(m_oidMaster) != nullptr) {
        m_bMasterMissing = 0;
        return;
    }
    // From here on the master cannot be found, and the associate type decides what follows. Type 1
    // gets a grace period, 7 and 8 are released at once, 2 to 4 are destroyed, and 5 and 6 go
    // through EndDomination.
    switch (m_nAssociateType) {
    case 1: {
        // The first call that misses the master only records the day and time. Later calls measure
        // from that stored moment, so the release can happen on the second such call at the
        // earliest.
        if (m_bMasterMissing == 0) {
            m_bMasterMissing = 1;
            m_nMasterMissingDay = a_nDay;
            m_nMasterMissingTime = a_nTime;
            return;
        }
        CServerTavApp* l_pApp = App();
        CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
        uint32_t l_nDays = 0;
        uint32_t l_nMilliseconds = 0;
        // Without a timer, or when the difference cannot be computed, nothing changes and the next
        // call tries again.
        if (l_pTimer == nullptr || l_pTimer->GetTimeDifference(a_nDay, a_nTime, m_nMasterMissingDay,
                                                               m_nMasterMissingTime, &l_nDays, &l_nMilliseconds) != 0) {
            return;
        }
        // Whole days count as long enough too: the grace is far below a day.
        if (l_nDays == 0 && l_nMilliseconds < kHenchmanGrace) {
            return;
        }
        m_nAssociateType = 0;
        m_oidMaster = QD_OBJECT_INVALID;
        m_bMasterMissing = 0;
        return;
    }
    case 7:
    case 8:
        m_nAssociateType = 0;
        m_oidMaster = QD_OBJECT_INVALID;
        return;
    case 2:
    case 3:
    case 4: {
        ClearAllActions();
        CServerTavApp* l_pApp = App();
        if (CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr) {
            // Destruction is posted as an event with no delay rather than done here, so this
            // object is not deleted by its own method while the caller may still be using it.
            l_pMaster->AddEventAfterDelay(0, 0, m_idSelf, m_idSelf, QD_AI_EVENT_DESTROY, nullptr);
        }
        return;
    }
    case 5:
    case 6: EndDomination(); return;
    default: return;
    }
}

// Removes the first special attack of the combat round whose icon and id both match, and returns 1
// if there was one. The player's queue shows icons, so a_nKind is compared with CombatIcon's
// result and not with the attack code.
int CQDSCreature::RemoveRoundAction(uint32_t a_nKind, uint16_t a_nGroup)
{
    using namespace qdscreature_services2;
    if (m_pCombatRound == nullptr) {
        return 0;
    }
    for (int32_t l_nPlace = 0; l_nPlace < kRoundAttackPlaces; ++l_nPlace) {
        const uint16_t l_nCode = m_pCombatRound->GetSpecialAttack(l_nPlace);
        // Code 0 marks a place without an attack and is given the same -1 as a kind that is not
        // shown.
        const int16_t l_nIcon = l_nCode != 0 ? CombatIcon(static_cast<int16_t>(l_nCode)) : -1;
        // The test for -1 must stay ahead of the cast: as an unsigned value -1 becomes 4294967295,
        // and a request carrying that kind would otherwise match places that show no icon.
        if (l_nIcon != -1 && static_cast<uint32_t>(l_nIcon) == a_nKind &&
            m_pCombatRound->GetSpecialAttackId(l_nPlace) == a_nGroup) {
            m_pCombatRound->RemoveSpecialAttack(l_nPlace);
            return 1;
        }
    }
    return 0;
}

// Tries the combat round first and stops there on a match, leaving the action queue untouched. In
// the queue a_nKind plays no part: every node of the group is offered to ClearAction, so one call
// can remove several nodes.
int CQDSCreature::CancelAction(uint32_t a_nKind, uint16_t a_nGroup)
{
    if (RemoveRoundAction(a_nKind, a_nGroup) != 0) {
        return 1;
    }
    CTavLinkedList<CQDSActionNode>& r_queue = GetActionQueue();
    // The head is noted once, before anything is removed. ClearAction is therefore told "head"
    // only for the node that was at the front when the call began, not for one that moves up
    // during the loop.
    const TavListPos l_head = r_queue.GetHeadPos();
    int l_bRemoved = 0;
    TavListPos l_pos = l_head;
    while (l_pos != nullptr) {
        const TavListPos l_here = l_pos;
        CQDSActionNode* l_pNode = r_queue.GetAtPos(l_here);
        // The position moves on before the node can be removed, because l_here is no longer usable
        // for stepping once Remove has run.
        r_queue.GetNext(l_pos);
        // The cast makes a group stored as a negative number comparable: -5536 matches 60000. A
        // node for which ClearAction returns 0 stays in the queue and does not count as removed.
        if (static_cast<uint16_t>(l_pNode->m_nGroupId) != a_nGroup || ClearAction(l_pNode, l_here == l_head) == 0) {
            continue;
        }
        r_queue.Remove(l_here);
        delete l_pNode;
        l_bRemoved = 1;
    }
    return l_bRemoved;
}

// Queues the disappear action and schedules what follows it. With a location the creature leaves
// the scene and can be brought back; with null it is destroyed.
int CQDSCreature::AddDisappearActions(const CQDSLocation* a_pLocation, int32_t a_nAnimation)
{
    if (m_bCommandable == 0) {
        return 0;
    }
    int32_t l_nAnimation = a_nAnimation;
    AddAction(qdscreature_services2::kDisappear, kNewGroup, {{CQDSActionNode::PARAM_INTEGER, &l_nAnimation}});
    RecomputeActionState();
    CServerTavApp* l_pApp = qdscreature_internal::App();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    // The action is already queued by now, so the result is 1 even though no follow-up event is
    // posted.
    if (l_pMaster == nullptr) {
        return 1;
    }
    if (a_pLocation != nullptr) {
        // The place is copied into the creature's own record, so the caller's location need not
        // outlive this call.
        m_cAwayRecord.CopyFrom(a_pLocation);
        // The event's data pointer carries the number kLeaveScene itself, not an address. Whoever
        // handles it must convert it back to an integer and never dereference or free it.
        l_pMaster->AddEventAfterDelay(0, qdscreature_services2::kDisappearDelay, m_idSelf, m_idSelf,
                                      QD_AI_EVENT_REACTION,
                                      reinterpret_cast<void*>(uintptr_t{qdscreature_services2::kLeaveScene}));
    } else {
        l_pMaster->AddEventAfterDelay(0, qdscreature_services2::kDisappearDelay, m_idSelf, m_idSelf,
                                      QD_AI_EVENT_DESTROY, nullptr);
    }
    return 1;
}

void CQDSCreature::LeaveScene()
{
    // A creature already outside any area is left alone, so calling this twice is harmless.
    if (GetArea() != nullptr) {
        RemoveFromArea();
    }
}

int CQDSCreature::AddAppearActions(int32_t a_nAnimation)
{
    if (m_bCommandable == 0) {
        return 0;
    }
    int32_t l_nAnimation = a_nAnimation;
    AddAction(qdscreature_services2::kAppear, kNewGroup, {{CQDSActionNode::PARAM_INTEGER, &l_nAnimation}});
    RecomputeActionState();
    return 1;
}

// Builds the jump node on the stack and hands it straight to HandleAction, so it never waits
// behind queued actions. A valid target wins and a_location is then ignored; the location counts
// only when the target is QD_OBJECT_INVALID.
void CQDSCreature::JumpImmediately(const CQDSLocation& a_location, uint32_t a_oidTarget, uint16_t a_nGroup)
{
    using namespace qdscreature_services2;
    int32_t l_nOne = 1;
    if (a_oidTarget == QD_OBJECT_INVALID) {
        CQDSActionNode l_node(kJumpToPoint);
        float l_vPoint[3] = {a_location.m_vPosition[0], a_location.m_vPosition[1], a_location.m_vPosition[2]};
        uint32_t l_oidArea = a_location.m_oidArea;
        float l_fOne = 1.0f;
        float l_fZero = 0.0f;
        // Parameters are set by index: the point in 0 to 2, the area in 3, then three fixed
        // values. Only the position and area of a_location reach the action.
        l_node.SetParameter(0, CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]);
        l_node.SetParameter(1, CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]);
        l_node.SetParameter(2, CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]);
        l_node.SetParameter(3, CQDSActionNode::PARAM_OBJECT, &l_oidArea);
        l_node.SetParameter(4, CQDSActionNode::PARAM_INTEGER, &l_nOne);
        l_node.SetParameter(5, CQDSActionNode::PARAM_FLOAT, &l_fOne);
        l_node.SetParameter(6, CQDSActionNode::PARAM_FLOAT, &l_fZero);
        // The group is stored signed but keeps its bits: 60000 becomes -5536, which CancelAction
        // casts back before comparing.
        l_node.m_nGroupId = static_cast<int16_t>(a_nGroup);
        HandleAction(&l_node);
        return;
    }
    CQDSActionNode l_node(kJumpToObject);
    uint32_t l_oidTarget = a_oidTarget;
    l_node.SetParameter(0, CQDSActionNode::PARAM_OBJECT, &l_oidTarget);
    l_node.SetParameter(1, CQDSActionNode::PARAM_INTEGER, &l_nOne);
    l_node.m_nGroupId = static_cast<int16_t>(a_nGroup);
    HandleAction(&l_node);
}

void CQDSCreature::MarkPathCut()
{
    CQDSPathfindInfo& r_info = *m_pPathfindInfo;
    r_info.m_bWalkCut = 1;
    // The counter is kept to 8 bits and wraps from 255 to 0, so it can show that another cut
    // happened but not the total.
    r_info.m_nWalkCutCounter = static_cast<uint8_t>(r_info.m_nWalkCutCounter + 1);
    CTavString l_sLine;
    l_sLine.Format("Walked Path Cut TRUE %d\n", static_cast<int>(r_info.m_nWalkCutCounter));
    qdscreature_internal::Log(l_sLine);
    r_info.m_nWalkCutValue = 0;
    // Both counts are halved, then their difference is halved again, rounding toward zero each
    // time. With a final path count of 20 and a progress of 8, planned is 10, walked is 4 and 3 is
    // stored. A negative progress counts as nothing walked.
    const int32_t l_nPlanned = r_info.GetFinalPathCount() / 2;
    const int32_t l_nWalked = r_info.m_nWalkProgress > 0 ? r_info.m_nWalkProgress / 2 : 0;
    r_info.m_nWalkCutPointsLeft = (l_nPlanned - l_nWalked) / 2;
    // Position and facing are copied as they are at the moment of the cut, since the creature's
    // own values may change afterwards.
    for (int i = 0; i < 3; ++i) {
        r_info.m_vWalkCutPosition[i] = m_vPosition[i];
        r_info.m_vWalkCutFacing[i] = m_vOrientation[i];
    }
}

CQDSJournal* CQDSCreature::GetJournal()
{
    // The journal is made on first request and then kept, so callers never get null. The creature
    // owns it, and the pointer must not be deleted or held beyond the creature's life.
    if (m_pJournal == nullptr) {
        m_pJournal = std::make_unique<CQDSJournal>(m_idSelf);
    }
    return m_pJournal.get();
}

bool CQDSCreature::HasFamiliar()
{
    for (int32_t i = 0; i < m_lstAssociates.num; ++i) {
        CQDSCreature* l_pAssociate = qdscreature_internal::CreatureById(m_lstAssociates[i]);
        // The list holds ids, and one may belong to a creature that no longer exists; such entries
        // are skipped.
        if (l_pAssociate != nullptr && l_pAssociate->m_nAssociateType == ASSOCIATE_FAMILIAR) {
            return true;
        }
    }
    return false;
}

// ---- Items moving without the equipment rules (copies, forms, theft, used-up kits) ----

int CQDSCreature::TakeItemIntoInventory(CQDSItem* a_pItem)
{
    if (a_pItem == nullptr || m_pItemRepository == nullptr) {
        return 0;
    }
    // A null source means no repository holds the item, and it is then added directly. If a source
    // exists but refuses the removal, the call ends before anything has changed.
    CQDSItemRepository* l_pFrom = qdscreature_services2::HoldingRepository(a_pItem);
    if (l_pFrom != nullptr && l_pFrom->RemoveItem(a_pItem) == 0) {
        return 0;
    }
    // The old holder is saved before the field is cleared, because the restore after a failed
    // AddItem needs it.
    const uint32_t l_oidOldHolder = a_pItem->m_oidPossessor;
    a_pItem->m_oidPossessor = QD_OBJECT_INVALID;
    // AddItem works on a copy of the pointer, so a_pItem still names the item if it has to go
    // back.
    CQDSItem* l_pGiven = a_pItem;
    if (m_pItemRepository->AddItem(l_pGiven, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 1) != 0) {
        return 1;
    }
    // No room: the item goes back where it was.
    a_pItem->m_oidPossessor = l_oidOldHolder;
    if (l_pFrom != nullptr) {
        CQDSItem* l_pBack = a_pItem;
        l_pFrom->AddItem(l_pBack, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 0);
    }
    return 0;
}

// Detaches an item from the creature, whether worn or carried. On success no repository or slot
// here holds it any more, so the caller must place it elsewhere or delete it.
int CQDSCreature::GiveUpCarriedItem(CQDSItem* a_pItem)
{
    // RepositoryIn uses the inventory pointer without testing it, so this check has to come first.
    if (a_pItem == nullptr || m_pItemRepository == nullptr) {
        return 0;
    }
    if (m_pEquippedItems != nullptr && m_pEquippedItems->IsItemEquipped(a_pItem) != 0) {
        return TakeItemOutOfSlot(a_pItem);
    }
    CQDSItemRepository* l_pFrom = qdscreature_services2::RepositoryIn(this, a_pItem);
    if (l_pFrom == nullptr || l_pFrom->RemoveItem(a_pItem) == 0) {
        return 0;
    }
    a_pItem->m_oidPossessor = QD_OBJECT_INVALID;
    return 1;
}

int CQDSCreature::PutItemInSlot(CQDSItem* a_pItem, uint32_t a_nSlotFlag)
{
    // A negative index means the flag names no slot, and it is refused before the item is touched.
    if (a_pItem == nullptr || m_pEquippedItems == nullptr || CQDSEquippedItems::SlotIndex(a_nSlotFlag) < 0) {
        return 0;
    }
    // The item is not taken out of an earlier repository here, so a carried item must be detached
    // first, or two places would hold it.
    m_pEquippedItems->EquipItem(a_nSlotFlag, a_pItem);
    a_pItem->m_oidPossessor = m_idSelf;
    m_bUpdateStats = 1;
    return 1;
}

int CQDSCreature::TakeItemOutOfSlot(CQDSItem* a_pItem)
{
    if (a_pItem == nullptr || m_pEquippedItems == nullptr) {
        return 0;
    }
    // The flag requests a stats update because worn items can affect them. It is set before the
    // result is known, so a failed removal costs only a needless update.
    m_bUpdateStats = 1;
    return m_pEquippedItems->UnequipItem(a_pItem);
}
