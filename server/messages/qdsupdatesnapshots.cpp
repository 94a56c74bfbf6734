// After a part of an object's update was written, the player's copy takes exactly what was sent,
// so that the next comparison sees only what changed since. Also the effect-icon and quick-bar
// differences, which are compared, written and copied with the same walk.
#include <algorithm>

#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"

namespace qdsupdatesnapshots {

// Decides whether the snapshot stores a path end. The list must stay equal to the one the
// comparison uses, since a path end that is compared but not stored would differ again next time.
bool IsPathAnimation(int32_t a_nAnimation)
{
    switch (a_nAnimation) {
    case 2: case 3: case 4: case 78: case 79: case 84: case 85: case 86: case 87:
        return true;
    default:
        return false;
    }
}

// Copies all that LockAndTrapBits compares, for doors and placeables alike. The names differ
// between the two sides: the object's m_bTrapped goes to m_bTrapFlag and its m_bTrapFlagged to
// m_bTrapDetected. An empty finder list clears the recorded one.
template <class TObject>
void CopyLockAndTrap(const TObject& a_object, CQDSLastSentObject& r_record)
{
    r_record.m_bLocked = a_object.m_bLocked;
    r_record.m_bTrapFlag = a_object.m_bTrapped;
    r_record.m_bTrapDetected = a_object.m_bTrapFlagged;
    r_record.m_bLockable = a_object.m_bLockable;
    r_record.m_bTrapRecoverable = a_object.m_bTrapRecoverable;
    r_record.m_nTrapFaction = a_object.m_nTrapFaction;
    r_record.m_lstTrapFinders.assign(a_object.m_lstTrapFinders.element,
                                     a_object.m_lstTrapFinders.element + a_object.m_lstTrapFinders.num);
}

CQDSCreature* PlayerCreature(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// Copies just the groups whose bit is set. A group left out of the mask keeps its old values, so
// its difference is still there for the next comparison. The conversions and fallbacks must be
// those of CreatureMask, or a value just copied would differ at once.
void CopyCreature(CQDSPlayer* a_pPlayer, CQDSCreature& r_creature, CQDSLastSentObject& r_record, uint32_t a_nMask)
{
    CQDSCreature* l_pViewer = PlayerCreature(a_pPlayer);
    CQDSCreatureStats* l_pStats = r_creature.m_pStats;
    if ((a_nMask & 0x40) != 0) {
        r_record.m_nStateWord = r_creature.m_nStateWord;
        r_record.m_nModeByte = r_creature.m_nModeByte;
        r_record.m_nSecondStateWord = r_creature.m_nSecondStateWord;
        r_record.m_oidModeObject = r_creature.m_oidModeObject;
        r_record.m_bPlayerCharacter = l_pStats != nullptr ? l_pStats->m_bIsPC : 0;
        // The fallback of 2 for a missing viewer is the one the comparison uses.
        r_record.m_nReaction = l_pViewer != nullptr ? l_pViewer->GetReactionType(r_creature.m_idSelf) : 2;
    }
    if ((a_nMask & 0x100) != 0) {
        r_record.m_fWalkRate = r_creature.GetWalkRate();
        r_record.m_fRunRate = r_creature.GetRunRate();
    }
    if ((a_nMask & 0x800) != 0) {
        // The status is narrowed to a byte just as in the comparison.
        r_record.m_nHealthBand = static_cast<uint8_t>(r_creature.GetHealthStatus());
    }
    if ((a_nMask & 0x400) != 0) {
        r_record.m_nCurrentHitPoints = r_creature.m_nCurrentHitPoints;
        r_record.m_nBaseHitPoints = r_creature.m_nBaseMaxHitPoints;
        r_record.m_nTemporaryHitPoints = r_creature.m_nTemporaryHitPoints;
        r_record.m_nMaxHitPoints = r_creature.GetMaxHitPoints(1);
    }
    if ((a_nMask & 0x4000) != 0) {
        CServerTavApp* l_pApp = GetServerTavApp();
        CQDSFactionManager* l_pFactions = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
        CQDSFaction* l_pFaction = l_pFactions != nullptr ? l_pFactions->GetFaction(r_creature.GetFactionId()) : nullptr;
        r_record.m_bControlledByPlayer = r_creature.GetIsPlayerControlled() ? 1 : 0;
        r_record.m_bStateBit40 = (r_creature.m_nStateWord & 0x40) != 0 ? 1 : 0;
        // If no faction is found, both party flags are stored as 0.
        r_record.m_bAtMostOnePlayer = l_pFaction != nullptr && l_pFaction->IsSinglePlayerParty() ? 1 : 0;
        r_record.m_bFactionLeader = l_pFaction != nullptr && l_pFaction->GetLeader() == r_creature.m_idSelf ? 1 : 0;
        r_record.m_bInvitationPending = r_creature.m_bInvitationPending;
    }
    // Perception belongs to a viewer, so nothing is recorded without one. For the viewer's own
    // creature the bit stands for the tracked count, and setting it to 0 is what ends that
    // difference.
    if ((a_nMask & 0x8000) != 0 && l_pViewer != nullptr) {
        if (l_pViewer == &r_creature) {
            r_record.m_nTrackedCount = 0;
        } else {
            const CQDSPerceptionEntry* l_pEntry = r_creature.GetPerceptionEntry(l_pViewer->m_idSelf);
            const uint8_t l_nFlags = l_pEntry != nullptr ? l_pEntry->m_nFlags : 0;
            r_record.m_bHeard = (l_nFlags & CQDSPerceptionEntry::kHeard) != 0 ? 1 : 0;
            r_record.m_bSeen = (l_nFlags & CQDSPerceptionEntry::kSeen) != 0 ? 1 : 0;
            r_record.m_bFifthPerceptionFlag = (l_nFlags & 0x10) != 0 ? 1 : 0;
        }
    }
    if ((a_nMask & 0x20000) != 0) {
        r_record.m_nStateFlags16 = CQDSMessage::GetCreatureStateFlags16(&r_creature);
    }
    if ((a_nMask & 0x2000) != 0) {
        r_record.m_oidMaster = r_creature.m_oidMaster;
        r_record.m_nAssociateType = r_creature.m_nAssociateType;
        r_record.m_bMasterFlag1 = r_creature.m_bMasterFlag1;
        r_record.m_bMasterFlag2 = r_creature.m_bMasterFlag2;
    }
    if ((a_nMask & 0x1000) != 0 && l_pStats != nullptr) {
        r_record.m_nRace = l_pStats->m_nRace;
        r_record.m_sSubRace = l_pStats->m_sSubRace;
        r_record.m_sDeity = l_pStats->m_sDeity;
        r_record.m_nGender = l_pStats->m_nGender;
        r_record.m_nGoodEvil = l_pStats->m_nGoodEvil;
        r_record.m_nLawfulChaotic = l_pStats->m_nLawChaos;
        r_record.m_bDeadSelectable = r_creature.m_bDeadSelectable;
        r_record.m_bLootable = r_creature.m_bLootable;
        // Unused entries are written as 0 and not left alone. ClassesDiffer reads a level above 0
        // beyond the live class count as a class that went away, so an old level left here would
        // be reported again and again.
        const uint8_t l_nCount = l_pStats->GetNumClasses();
        for (uint8_t i = 0; i < CQDSLastSentObject::kClassEntries; ++i) {
            const bool l_bUsed = i < l_nCount;
            r_record.m_aClasses[i] = l_bUsed ? l_pStats->GetClass(i) : 0;
            r_record.m_aClassLevels[i] = l_bUsed ? l_pStats->GetClassLevel(i, 0) : 0;
            r_record.m_aSchools[i] = l_bUsed ? l_pStats->m_aClasses[i].m_nSchool : 0;
            r_record.m_aDomain1[i] = l_bUsed ? l_pStats->GetDomain1(i) : 0;
            r_record.m_aDomain2[i] = l_bUsed ? l_pStats->GetDomain2(i) : 0;
        }
    }
}

// The icons the walk looks at: all of them, or only those flagged for sending.
std::vector<const CQDSEffectIcon*> WalkedIcons(CQDSCreature* a_pCreature, int a_bAll)
{
    std::vector<const CQDSEffectIcon*> l_lstIcons;
    if (a_pCreature == nullptr) {
        return l_lstIcons;
    }
    // The pointers refer to entries inside the creature's own list and hold only as long as that
    // list is not changed. The order of the list is kept, which the walks below depend on.
    for (int32_t i = 0; i < a_pCreature->m_lstEffectIcons.num; ++i) {
        const CQDSEffectIcon& r_icon = a_pCreature->m_lstEffectIcons[i];
        if (a_bAll != 0 || r_icon.m_bTimed != 0) {
            l_lstIcons.push_back(&r_icon);
        }
    }
    return l_lstIcons;
}

// Only the low byte of the icon is stored and written as its id, so the comparisons use that byte
// too.
uint8_t IconId(const CQDSEffectIcon& a_icon)
{
    return static_cast<uint8_t>(a_icon.m_nIcon & 0xff);
}

uint32_t IconValue(const CQDSEffectIcon& a_icon)
{
    return static_cast<uint32_t>(a_icon.m_bExpiring);
}

// The uses a quick-bar slot shows for its item: the uses left of a limited property, else the
// stack size. A count the 16-bit field cannot carry is shown as 0 rather than cut down.
uint16_t SlotUses(CQDSItem& r_item, uint32_t a_nPropertyValue)
{
    // The low 16 bits of the slot's value are the index of the item property: 0x20003 asks for
    // property 3.
    const int32_t l_nIndex = static_cast<int32_t>(a_nPropertyValue & 0xffff);
    const CQDItemProperty* l_pProperty = r_item.GetActiveProperty(l_nIndex);
    int32_t l_nUses = r_item.m_nStackSize;
    // The stack size is shown when there is no such property, when its cost value is 1, or when
    // its name is 80 or 55. Otherwise the uses left are asked from the item.
    if (l_pProperty != nullptr && l_pProperty->m_nCostValue != 1 && l_pProperty->m_nPropertyName != 80 &&
        l_pProperty->m_nPropertyName != 55) {
        l_nUses = r_item.GetUsesAvailable(l_nIndex);
    }
    // A count of 300 is passed on as 300, while 70000 or a negative count gives 0.
    return l_nUses >= 0 && l_nUses <= 0xffff ? static_cast<uint16_t>(l_nUses) : 0;
}

// Slots of these two types refer to an item and are the ones whose uses are compared and sent.
bool IsItemSlot(uint8_t a_nType)
{
    return a_nType == 1 || a_nType == 9;
}

// Whether the slot changed, and the uses it shows now; a slot whose item is gone never counts.
bool SlotChanged(const CQDSQuickBarButton& a_button, const CQDSSentQuickbarSlot& a_sent, uint16_t& r_nUses)
{
    // The uses are written only once the item has been found, so callers set them to 0 beforehand.
    // A slot that changed from an item to something else is not counted here.
    if (!IsItemSlot(a_button.m_nType)) {
        return false;
    }
    CQDSItem* l_pItem = GetServerItem(a_button.m_oidItem);
    if (l_pItem == nullptr) {
        return false;
    }
    r_nUses = SlotUses(*l_pItem, static_cast<uint32_t>(a_button.m_nParameter));
    // The uses alone are enough for a change: the same item in the same slot going from 5 uses to
    // 4 counts.
    return a_button.m_nType != a_sent.m_nType || a_button.m_oidItem != a_sent.m_oidItem ||
           static_cast<uint32_t>(a_button.m_nParameter) != a_sent.m_nPropertyValue || r_nUses != a_sent.m_nUses;
}

}  // namespace qdsupdatesnapshots

// Must follow the comparison and the writing, with the mask of what was really sent. Calling it
// earlier would make the differences vanish unsent, and a bit too many would mark a value as known
// to the client that it never got. The object type is stored whatever the mask holds.
void CQDSMessage::TakeObjectSnapshot(CQDSPlayer* a_pPlayer, CQDSObject* a_pObject, CQDSLastSentObject* a_pRecord,
                                     uint32_t a_nMask)
{
    using namespace qdsupdatesnapshots;
    if (a_pObject == nullptr || a_pRecord == nullptr) {
        return;
    }
    CQDSLastSentObject& r_record = *a_pRecord;
    r_record.m_nObjectType = a_pObject->m_nObjectType;
    CQDSCreature* l_pCreature = a_pObject->AsServerCreature();
    if ((a_nMask & 0x4) != 0) {
        r_record.m_nAnimation = a_pObject->m_nAnimation;
        r_record.m_fAnimationSpeed = a_pObject->m_fAnimationSpeed;
        if (l_pCreature != nullptr) {
            // Path state and path end are stored under 0x4, and CreatureMask sets 0x7 when either
            // has changed, so the bit needed here is always among those it reports.
            r_record.m_nPathState = l_pCreature->m_nPathState;
            const std::vector<float>& r_lstPoints = l_pCreature->m_lstPathPoints;
            // The end point is taken from the last two numbers with height 0, in the form
            // CreatureMask compares. Outside a path animation the old end stays in the record.
            if (IsPathAnimation(l_pCreature->m_nAnimation) && r_lstPoints.size() >= 2) {
                r_record.m_vPathEnd[0] = r_lstPoints[r_lstPoints.size() - 2];
                r_record.m_vPathEnd[1] = r_lstPoints.back();
                r_record.m_vPathEnd[2] = 0.0f;
            }
        }
    }
    if ((a_nMask & 0x1) != 0) {
        std::copy(a_pObject->m_vPosition, a_pObject->m_vPosition + 3, r_record.m_vPosition);
        // The area goes with the position, and the comparison includes 0x1 whenever it reports a
        // new area.
        r_record.m_oidArea = a_pObject->m_oidArea;
    }
    if ((a_nMask & 0x2) != 0) {
        std::copy(a_pObject->m_vOrientation, a_pObject->m_vOrientation + 3, r_record.m_vOrientation);
        if (l_pCreature != nullptr) {
            r_record.m_oidFacedObject = l_pCreature->GetLockOrientationToObject();
            // The target is recorded during the attack animation, the one state in which it is
            // compared. An invalid target is recorded too, so that taking up the same target again
            // later counts as a change.
            if (l_pCreature->m_nAnimation == 9) {
                r_record.m_oidAttackTarget = l_pCreature->m_oidAttackTarget;
            }
        }
    }
    if ((a_nMask & 0x20) != 0) {
        r_record.m_nPortraitId = a_pObject->GetPortraitId();
        r_record.m_cPortrait = a_pObject->GetPortrait();
    }
    if ((a_nMask & 0x8) != 0) {
        CopyVisualEffectList(r_record.m_lstVisualEffects, a_pObject->m_lstVisualEffects);
    }
    if ((a_nMask & 0x10) != 0) {
        // The trap faction is copied as it stands on the object; the comparison has already
        // brought it in line with the creator. For a trigger there are no lock values or finders
        // to take, as TriggerMask compares none.
        if (CQDSDoor* l_pDoor = a_pObject->AsServerDoor()) {
            CopyLockAndTrap(*l_pDoor, r_record);
        } else if (CQDSPlaceable* l_pPlaceable = a_pObject->AsServerPlaceable()) {
            CopyLockAndTrap(*l_pPlaceable, r_record);
        } else if (CQDSTrigger* l_pTrigger = a_pObject->AsServerTrigger(); l_pTrigger != nullptr &&
                                                                            l_pTrigger->m_bTrapFlag != 0) {
            r_record.m_bTrapDetected = l_pTrigger->m_bTrapFlagged;
            r_record.m_bTrapRecoverable = l_pTrigger->m_bTrapRecoverable;
            r_record.m_nTrapFaction = l_pTrigger->m_nFaction;
        }
    }
    // This clears a flag on the live object and not in the record. Creatures are left out because
    // their name goes with the appearance update, where TakeAppearanceSnapshot clears the flag.
    if ((a_nMask & 0x80000) != 0 && (a_pObject->AsServerPlaceable() != nullptr || a_pObject->AsServerItem() != nullptr ||
                                     a_pObject->AsServerDoor() != nullptr)) {
        a_pObject->m_bNameChanged = 0;
    }
    if (l_pCreature != nullptr) {
        CopyCreature(a_pPlayer, *l_pCreature, r_record, a_nMask);
    }
}

// The names and the name flag depend on bit 0x400, while the rest is taken over whatever the mask
// says. The caller must therefore have written each appearance difference that the mask reported,
// since none of them will show up again.
void CQDSMessage::TakeAppearanceSnapshot(CQDSObject* a_pObject, CQDSLastSentObject* a_pRecord, uint16_t a_nMask)
{
    CQDSCreature* l_pCreature = a_pObject != nullptr ? a_pObject->AsServerCreature() : nullptr;
    if (l_pCreature == nullptr || a_pRecord == nullptr) {
        return;
    }
    if ((a_nMask & 0x400) != 0) {
        a_pRecord->m_sFirstName = l_pCreature->GetFirstName();
        a_pRecord->m_sLastName = l_pCreature->GetLastName();
        l_pCreature->m_bNameChanged = 0;
    }
    // This is the same routine that builds the live side in GetAppearanceMask, so an unchanged
    // creature compares equal afterwards.
    RefreshVisibleAppearance(l_pCreature, a_pRecord->m_cAppearance);
    a_pRecord->m_nAppearanceValue16 = l_pCreature->m_nAppearanceValue16;
    a_pRecord->m_nAppearanceValue32 = l_pCreature->m_nAppearanceValue32;
}

// Records one slot after it was sent. A null player is accepted, and then the creature can be
// found only through the owner named in the inventory record.
void CQDSMessage::TakeEquipmentSlotSnapshot(CQDSPlayer* a_pPlayer, int a_nSlot, CQDSLastSentInventory* a_pInventory)
{
    if (a_pInventory == nullptr || a_nSlot < 0 || a_nSlot >= CQDSLastSentInventory::kEquipmentSlots) {
        return;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    uint32_t l_oidCreature = a_pInventory->m_oidOwner;
    if (l_oidCreature == QD_OBJECT_INVALID) {
        l_oidCreature = a_pPlayer != nullptr ? a_pPlayer->GetGameObjectId() : QD_OBJECT_INVALID;
    }
    CQDSCreature* l_pCreature = l_pApp != nullptr ? l_pApp->GetCreatureById(l_oidCreature) : nullptr;
    CQDSItem* l_pItem = l_pCreature != nullptr && l_pCreature->m_pEquippedItems != nullptr
                            ? l_pCreature->m_pEquippedItems->GetItemInSlot(1u << a_nSlot)
                            : nullptr;
    // An empty slot is stored as the invalid id with -1 as its stack size. The same happens when
    // the creature or its equipment cannot be found.
    a_pInventory->m_aEquipmentIds[a_nSlot] = l_pItem != nullptr ? l_pItem->m_idSelf : QD_OBJECT_INVALID;
    a_pInventory->m_aEquipmentWords[a_nSlot] = l_pItem != nullptr ? l_pItem->m_nStackSize : -1;
}

// Compares entry by entry in list order, so the same icons in another order count as different.
// The copy must have been made with the same value of a_bAll; otherwise the two lists hold
// different selections of icons.
int CQDSMessage::EffectIconsDiffer(CQDSCreature* a_pCreature, const CTavArrayList<CQDSSheetListEntry>& a_lstCopy,
                                   int a_bAll)
{
    using namespace qdsupdatesnapshots;
    const std::vector<const CQDSEffectIcon*> l_lstIcons = WalkedIcons(a_pCreature, a_bAll);
    if (l_lstIcons.size() != static_cast<size_t>(a_lstCopy.num)) {
        return 1;
    }
    for (size_t i = 0; i < l_lstIcons.size(); ++i) {
        const CQDSSheetListEntry& r_copy = a_lstCopy[static_cast<int32_t>(i)];
        if (r_copy.m_nId != IconId(*l_lstIcons[i]) || r_copy.m_nValue != IconValue(*l_lstIcons[i])) {
            return 1;
        }
    }
    return 0;
}

// Brings the copy in line with the creature's icons in place. For a copy of 1, 2, 3 and live icons
// 1, 3, 4, the 1 stays, the 2 is dropped, the 3 moves up and stays, and the 4 is added at the end.
void CQDSMessage::CopyEffectIcons(CQDSCreature* a_pCreature, CTavArrayList<CQDSSheetListEntry>& r_lstCopy, int a_bAll)
{
    using namespace qdsupdatesnapshots;
    const std::vector<const CQDSEffectIcon*> l_lstIcons = WalkedIcons(a_pCreature, a_bAll);
    int32_t j = 0;
    for (const CQDSEffectIcon* l_pIcon : l_lstIcons) {
        // A copy entry of another id is gone from the creature: drop it and look again.
        while (j < r_lstCopy.num && r_lstCopy[j].m_nId != IconId(*l_pIcon)) {
            r_lstCopy.RemoveAt(j);
        }
        if (j < r_lstCopy.num) {
            r_lstCopy[j].m_nValue = IconValue(*l_pIcon);
        } else {
            r_lstCopy.Add(CQDSSheetListEntry{IconId(*l_pIcon), IconValue(*l_pIcon)});
        }
        ++j;
    }
    // Entries left after the last live icon have no counterpart. They are taken from the end, so
    // nothing has to move. With no creature or no icons, this empties the copy.
    while (r_lstCopy.num > j) {
        r_lstCopy.RemoveAt(r_lstCopy.num - 1);
    }
}

// Writes the ids to remove and then the icons to add, each list led by its count in one byte. It
// reads the copy without changing it, so it has to run before CopyEffectIcons, after which no
// difference would be left to write.
void CQDSMessage::WriteEffectIconDifference(CQDSMessage& r_message, CQDSCreature* a_pCreature,
                                            const CTavArrayList<CQDSSheetListEntry>& a_lstCopy, int a_bAll)
{
    using namespace qdsupdatesnapshots;
    const std::vector<const CQDSEffectIcon*> l_lstIcons = WalkedIcons(a_pCreature, a_bAll);
    std::vector<uint8_t> l_lstRemoved;
    std::vector<const CQDSEffectIcon*> l_lstAdded;
    // The same walk as the copy: a copy entry that no longer matches is removed and the walk
    // compares the next one with the same creature entry.
    int32_t j = 0;
    for (const CQDSEffectIcon* l_pIcon : l_lstIcons) {
        while (j < a_lstCopy.num && a_lstCopy[j].m_nId != IconId(*l_pIcon)) {
            l_lstRemoved.push_back(a_lstCopy[j].m_nId);
            ++j;
        }
        if (j < a_lstCopy.num) {
            // There is no separate entry for a changed value: the icon is put in both lists. With
            // a copy of 1, 2, 3 and live icons 1, 3, 4 where the 3 has a new value, the removed
            // ids are 2, 3 and the added ones 3, 4.
            if (a_lstCopy[j].m_nValue != IconValue(*l_pIcon)) {
                l_lstRemoved.push_back(a_lstCopy[j].m_nId);
                l_lstAdded.push_back(l_pIcon);
            }
            ++j;
        } else {
            l_lstAdded.push_back(l_pIcon);
        }
    }
    // Copy entries beyond the last live icon are gone from the creature and are removed as well.
    for (; j < a_lstCopy.num; ++j) {
        l_lstRemoved.push_back(a_lstCopy[j].m_nId);
    }
    r_message.WriteByte(static_cast<uint8_t>(l_lstRemoved.size()));
    for (uint8_t l_nId : l_lstRemoved) {
        r_message.WriteByte(l_nId);
    }
    r_message.WriteByte(static_cast<uint8_t>(l_lstAdded.size()));
    for (const CQDSEffectIcon* l_pIcon : l_lstAdded) {
        r_message.WriteByte(IconId(*l_pIcon));
        r_message.WriteBool(static_cast<int>(IconValue(*l_pIcon) & 1u));
    }
}

// Tells whether WriteQuickbarUses would have any slot to write, using the same test, and stops at
// the first one. The creature's quick bar must hold at least kQuickbarSlots buttons whenever it is
// not null.
int CQDSMessage::QuickbarUsesChanged(CQDSCreature* a_pCreature, CQDSLastSentObject* a_pRecord)
{
    using namespace qdsupdatesnapshots;
    if (a_pCreature == nullptr || a_pRecord == nullptr || a_pCreature->m_pQuickBar == nullptr) {
        return 0;
    }
    const CQDSSentQuickbarSlot* l_pCopy = a_pRecord->CreateQuickbarCopy();
    for (int i = 0; i < CQDSLastSentObject::kQuickbarSlots; ++i) {
        uint16_t l_nUses = 0;
        if (SlotChanged(a_pCreature->m_pQuickBar[i], l_pCopy[i], l_nUses)) {
            return 1;
        }
    }
    return 0;
}

// Works in two passes because the number of changed slots comes before the slots themselves. The
// first pass compares against the old copy and notes the results; the second writes them and
// updates the copy. No separate snapshot call is needed for the quick bar.
void CQDSMessage::WriteQuickbarUses(CQDSMessage& r_message, CQDSCreature* a_pCreature, CQDSLastSentObject* a_pRecord)
{
    using namespace qdsupdatesnapshots;
    if (a_pCreature == nullptr || a_pRecord == nullptr || a_pCreature->m_pQuickBar == nullptr) {
        return;
    }
    CQDSSentQuickbarSlot* l_pCopy = a_pRecord->CreateQuickbarCopy();
    bool l_aChanged[CQDSLastSentObject::kQuickbarSlots] = {};
    uint16_t l_aUses[CQDSLastSentObject::kQuickbarSlots] = {};
    uint8_t l_nChanged = 0;
    for (int i = 0; i < CQDSLastSentObject::kQuickbarSlots; ++i) {
        // The uses are kept from this pass, so the value written and recorded below is the very
        // one that was compared.
        l_aChanged[i] = SlotChanged(a_pCreature->m_pQuickBar[i], l_pCopy[i], l_aUses[i]);
        l_nChanged = static_cast<uint8_t>(l_nChanged + (l_aChanged[i] ? 1 : 0));
    }
    r_message.WriteChar('G');
    r_message.WriteChar('Q');
    r_message.WriteByte(l_nChanged);
    for (int i = 0; i < CQDSLastSentObject::kQuickbarSlots; ++i) {
        const CQDSQuickBarButton& r_button = a_pCreature->m_pQuickBar[i];
        CQDSSentQuickbarSlot& r_copy = l_pCopy[i];
        // A slot whose item was destroyed keeps its old copy, so that nothing is sent for it.
        if (IsItemSlot(r_button.m_nType) && GetServerItem(r_button.m_oidItem) == nullptr) {
            continue;
        }
        // Type, item and property value are recorded even for slots that are not sent. A slot that
        // no longer holds an item is thus noted without a message, and putting the old item back
        // later counts as a change.
        r_copy.m_nType = r_button.m_nType;
        r_copy.m_oidItem = r_button.m_oidItem;
        r_copy.m_nPropertyValue = static_cast<uint32_t>(r_button.m_nParameter);
        if (!l_aChanged[i]) {
            continue;
        }
        r_copy.m_nUses = l_aUses[i];
        r_message.WriteByte(static_cast<uint8_t>(i));
        r_message.WriteByte(r_button.m_nType);
        r_message.WriteObjectId(r_button.m_oidItem);
        r_message.WriteByte(static_cast<uint8_t>(r_button.m_nParameter & 0xff));
        r_message.WriteWord(l_aUses[i]);
    }
}

// Looks for text in order of preference: the player's language, language 0, the module's language,
// the first string present, and last the string reference. The first lookup that succeeds decides,
// so an empty string found there gives 0 and the later steps are not tried.
int CQDSMessage::HasLocStringText(const CTavLocString& a_sText, uint8_t a_nGender)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    const int32_t l_nLanguage = l_pApp != nullptr ? static_cast<int32_t>(l_pApp->GetPlayerLanguage(GetPlayerId())) : 0;
    const int32_t l_nModule = l_pApp != nullptr ? l_pApp->GetModuleLanguage() : 0;
    CTavString l_sText;
    // Evaluation stops at the first success, which leaves the matching text in l_sText. The extra
    // tests avoid asking for a language twice: with player and module language both 0, there is a
    // single lookup.
    if (a_sText.GetLanguageString(l_nLanguage, l_sText, a_nGender) ||
        (l_nLanguage != 0 && a_sText.GetLanguageString(0, l_sText, a_nGender)) ||
        (l_nModule != l_nLanguage && l_nModule != 0 && a_sText.GetLanguageString(l_nModule, l_sText, a_nGender))) {
        return l_sText.GetLength() != 0 ? 1 : 0;
    }
    // Text in some other language still counts as text, and the first entry stands for all of
    // them.
    if (a_sText.GetStringCount() > 0) {
        int l_nEntryLanguage = 0;
        uint8_t l_nEntryGender = 0;
        a_sText.GetStringByIndex(0, l_nEntryLanguage, l_sText, l_nEntryGender);
        return l_sText.GetLength() != 0 ? 1 : 0;
    }
    // With no strings at all, a reference other than -1 is taken as text without being looked up.
    return a_sText.m_nStringRef != -1 ? 1 : 0;
}
