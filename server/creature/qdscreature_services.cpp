// Small services of the creature that other parts call: the cannot-see test, the body bag a corpse
// leaves, the action-queue summary a player's client shows, the queued-cast test, the creature
// dump for the log and the plot flag kept aside during a cutscene; and the remaining orders (pick
// up, drop, move in a repository, equip and unequip, pick pocket, healing kit, sit, traps).
#include <algorithm>

#include "gamerules/qdtwodimarrays.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverworld/qdsequippeditems.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/tavdebug.h"
#include "tavbase/twoda.h"

namespace qdscreature_services {

using qdscreature_internal::App;
using qdscreature_internal::Log;

// Answered for a creature whose m_bLootable is 1, before GetBodyBagAppearance looks at any table.
constexpr int32_t kLootableBodyBag = 157;
// The last resort of GetBodyBagAppearance, used when the rules tables are absent or neither
// bodybag row yields an Appearance.
constexpr int32_t kDefaultBodyBag = 13;
constexpr uint8_t kSkillDisarmTrap = 2;
constexpr uint8_t kSkillHeal = 4;
constexpr uint8_t kSkillPickPocket = 13;
constexpr uint8_t kSkillSetTrap = 15;
// Zero is a real feedback number here, sent by AddHealKitActions; it does not mean that there is
// no message.
constexpr int32_t kFeedbackSkillUnusable = 0;
constexpr int32_t kFeedbackNoArmourChange = 193;
constexpr int32_t kFeedbackNoArmourRemoval = 194;
// This is a slot value as GetItemIdInSlot takes it, in the same form as 0x10 and 0x20.
// kFirstWeightlessSlot below is an index as SlotIndex answers it, so the two forms must not be
// compared with each other.
constexpr int32_t kChestSlot = 2;
// The first slot of the creature weapons and hide, which weigh nothing.
constexpr int kFirstWeightlessSlot = 14;
// The combat modes that depend on what the hands hold, and what lets flurry go on.
constexpr uint8_t kCombatModeFlurry = 5;
constexpr uint8_t kCombatModeRapidShot = 6;
constexpr int32_t kBaseItemKama = 40;
// With this feat flurry goes on with any weapon that is not ranged, whatever its size and whatever
// the other hand holds.
constexpr uint16_t kFeatFlurryAnyWeapon = 899;
constexpr uint16_t kFeatFlurryLargeWeapon = 866;

// The icon of an action in the queue summary; -1 for actions it does not show.
int16_t ActionIcon(uint32_t a_nActionId)
{
    // Icon 0 is valid, so callers must compare with -1 and not test for zero. The numbers follow
    // no formula from action 30 on. Actions 8, 11 and 13, which the equip, unequip and repository
    // orders queue, have no icon and so do not appear in the summary.
    switch (a_nActionId) {
    case 1: return 0;
    case 7: return 1;
    case 9: return 2;
    case 12: return 3;
    case 15: return 4;
    case 20: return 5;
    case 21: return 6;
    case 24: return 7;
    case 25: return 8;
    case 26: return 9;
    case 27: return 10;
    case 28: return 11;
    case 29: return 12;
    case 30: return 36;
    case 38: return 13;
    case 39: return 14;
    case 40: return 15;
    case 41: return 16;
    case 42: return 17;
    case 43: return 18;
    case 45: return 43;
    case 46: return 19;
    case 50: return 31;
    case 54: return 34;
    case 55: return 35;
    case 56: return 33;
    case 57: return 37;
    case 59: return 38;
    default: return -1;
    }
}

// The action a group shows: the last displayable one of the run of nodes from the position.
const CQDSActionNode* ShownAction(CTavLinkedList<CQDSActionNode>& r_queue, TavListPos& r_pos)
{
    // The position must not be null on entry. On return it stands on the first node of the next
    // group, or is null at the end, so callers loop without advancing it themselves. Only
    // neighbouring nodes are joined: the same group number further along, after another group,
    // counts as a new run.
    const int16_t l_nGroup = r_queue.GetAtPos(r_pos)->m_nGroupId;
    const CQDSActionNode* l_pShown = nullptr;
    while (r_pos != nullptr && r_queue.GetAtPos(r_pos)->m_nGroupId == l_nGroup) {
        const CQDSActionNode* l_pNode = r_queue.GetAtPos(r_pos);
        // A later displayable node replaces an earlier one. A group holding action 1 and then
        // action 15 answers the node of action 15, whose icon is 4; a group without any icon
        // answers null.
        if (ActionIcon(l_pNode->m_nActionId) != -1) {
            l_pShown = l_pNode;
        }
        r_queue.GetNext(r_pos);
    }
    return l_pShown;
}

// Every place of the round's special attacks: its attack records, then its queue (at most 50 each).
constexpr int32_t kRoundPlaces = 100;

// Writes the combat round's pending special attacks into the display from its first entry on (at
// most nine, so the attack itself still has a place after them); answers how many were written.
int32_t ShowRoundAttacks(CQDSCombatRound* a_pRound, CQDSCreature::CQDSQueueDisplayEntry* r_aDisplay)
{
    // Without a round nothing is written, and the caller keeps the entry it had reached.
    if (a_pRound == nullptr) {
        return 0;
    }
    // The round counts as pending every place that holds an attack kind (its records from the
    // current attack on, then its queue); empty places are not attacks.
    const int32_t l_nPending = std::min<int32_t>(a_pRound->GetSpecialAttackCount(), 9);
    int32_t l_nWritten = 0;
    // Seen counts the occupied places passed, written counts the entries filled; they part when a
    // kind is skipped. With three pending places of kinds 5, 6 and 7, the loop ends with three
    // seen and two written.
    int32_t l_nSeen = 0;
    for (int32_t l_nPlace = 0; l_nPlace < kRoundPlaces && l_nSeen < l_nPending; ++l_nPlace) {
        // The cast to int16_t makes large kinds negative: 65002 becomes -534 and 65003 becomes
        // -533, which is the form tested below.
        const auto l_nKind = static_cast<int16_t>(a_pRound->GetSpecialAttack(l_nPlace));
        if (l_nKind == 0) {
            continue;
        }
        // Counted before the kinds without an entry are filtered out, because the pending number
        // includes them. Counting after the filter would let the loop search on for attacks that
        // are not there.
        ++l_nSeen;
        if (l_nKind == 6 || l_nKind == -534 || l_nKind == -533) {
            continue;
        }
        // This is the place in the round, not the entry in the display. The id must be read from
        // the same place as the kind, while the entry index runs without gaps.
        const int32_t i = l_nPlace;
        r_aDisplay[l_nWritten].m_nGroupId = static_cast<int16_t>(a_pRound->GetSpecialAttackId(i));
        // Only the group and the combat icon are set here; the other fields keep what
        // UpdateActionQueueDisplay gave them when it cleared the entries.
        r_aDisplay[l_nWritten].m_nCombatIcon = qdscreature_internal::RoundAttackIcon(l_nKind);
        ++l_nWritten;
    }
    return l_nWritten;
}

// Null covers four cases alike: no application, the invalid id, an id that finds nothing, and a
// game object that is not a server object. Callers need a single test.
CQDSObject* FindObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pObject =
        l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// Weaker than FindObject: any game object the application knows is enough, even one that does not
// convert to a server object.
bool ServicesObjectExists(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID && l_pApp->GetGameObject(a_oidObject) != nullptr;
}

// Null means that no player goes with the id. The equip orders then leave out their replies, and
// AddTrapActions leaves the queue alone.
CQDSPlayer* PlayerOf(uint32_t a_oidCreature)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr && a_oidCreature != QD_OBJECT_INVALID ? l_pApp->GetPlayerByObjectId(a_oidCreature)
                                                                    : nullptr;
}

// Whether the combat mode still goes with the weapons in the hands (flurry, rapid shot and the
// melee modes).
bool CombatModeFitsWeapons(CQDSCreature& a_creature)
{
    // The equipped items are used without a null test, so they must exist; ExecuteEquip, which
    // calls this at its end, has tested them at its start. 0x10 and 0x20 are the two hand slots.
    const uint32_t l_oidRight = a_creature.m_pEquippedItems->GetItemIdInSlot(0x10);
    CQDBaseItem* l_pRight = qdscreature_internal::BaseItemOf(l_oidRight);
    // An empty right hand counts as not ranged, so it ends rapid shot but keeps the melee modes
    // below.
    const bool l_bRanged = l_pRight != nullptr && l_pRight->m_nWeaponRanged != 0;
    const bool l_bFeats = a_creature.m_pStats != nullptr;
    switch (a_creature.m_nCombatMode) {
    // The answers come in order: a ranged weapon ends flurry, an empty right hand keeps it, and a
    // kama with nothing in the other hand or the any-weapon feat keeps it. The size is looked at
    // only after these.
    case kCombatModeFlurry: {
        if (l_bRanged) {
            return false;
        }
        if (l_pRight == nullptr) {
            return true;
        }
        const bool l_bKamaAlone = qdscreature_internal::ItemBaseItem(l_oidRight) == kBaseItemKama &&
                                  a_creature.m_pEquippedItems->GetItemIdInSlot(0x20) == QD_OBJECT_INVALID;
        if (l_bKamaAlone || (l_bFeats && a_creature.m_pStats->HasFeat(kFeatFlurryAnyWeapon) != 0)) {
            return true;
        }
        const int32_t l_nSize = static_cast<int32_t>(l_pRight->m_nWeaponSize) - a_creature.m_nCreatureSize;
        if (l_nSize == 0 || l_nSize == 1) {
            return false;
        }
        return l_bFeats && a_creature.m_pStats->HasFeat(kFeatFlurryLargeWeapon) != 0;
    }
    case kCombatModeRapidShot: return l_bRanged;
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
    case 10:
    case 11: return !l_bRanged;
    // Modes not listed, including 0, do not depend on the hands and are kept.
    default: return true;
    }
}

}  // namespace qdscreature_services

// Gives other parts the same icon table that the display is filled from and that
// CancelCombatAction compares with, so an icon number means the same action everywhere it is used.
int16_t qdscreature_internal::QueuedActionIcon(uint32_t a_nActionId)
{
    return qdscreature_services::ActionIcon(a_nActionId);
}

// ---- Sight, body bag, dump, cutscene ----

int CQDSCreature::GetCannotSee()
{
    // Bit 2 or bit 5 settles the answer as 0 whatever else is set. After that bit 4 alone gives 1,
    // while bit 3 gives 1 only without bit 1. So 0x08 answers 1, 0x0a answers 0, 0x1a answers 1
    // because of bit 4, and 0x1c answers 0 because of bit 2.
    const uint8_t l_nFlags = m_nSenseFlags;
    if ((l_nFlags & (1u << 2)) != 0 || (l_nFlags & (1u << 5)) != 0) {
        return 0;
    }
    return (l_nFlags & (1u << 4)) != 0 || ((l_nFlags & (1u << 3)) != 0 && (l_nFlags & (1u << 1)) == 0) ? 1 : 0;
}

// Tries the sources from the most specific to the most general: the lootable flag, the bag row in
// the stats, the bag row named by the creature's appearance, then the default.
int32_t CQDSCreature::GetBodyBagAppearance()
{
    using namespace qdscreature_services;
    if (m_bLootable == 1) {
        return kLootableBodyBag;
    }
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    if (l_pTables == nullptr) {
        return kDefaultBodyBag;
    }
    C2DA* l_pBags = l_pTables->GetCached2DA(CTavString("bodybag"), 0);
    int32_t l_nAppearance = 0;
    // Without stats row 0 of the bodybag table is asked, the same row that a stored bag type of 0
    // selects.
    const int32_t l_nType = m_pStats != nullptr ? m_pStats->m_nBodyBag : 0;
    if (l_pBags != nullptr && l_pBags->GetINTEntry(l_nType, CTavString("Appearance"), l_nAppearance) != 0) {
        return l_nAppearance;
    }
    // The row stays 0 when the appearance table is missing, so the second lookup still has a row
    // to ask for. Body_Bag holds a row of the bodybag table, not an appearance, which is why
    // another lookup follows.
    int32_t l_nRow = 0;
    if (C2DA* l_pAppearance = l_pTables->m_pAppearance.get()) {
        l_pAppearance->GetINTEntry(m_cAppearance.m_nAppearanceType, CTavString("Body_Bag"), l_nRow);
    }
    if (l_pBags != nullptr && l_pBags->GetINTEntry(l_nRow, CTavString("Appearance"), l_nAppearance) != 0) {
        return l_nAppearance;
    }
    return kDefaultBodyBag;
}

void CQDSCreature::DumpToLog()
{
    using qdscreature_internal::Log;
    CTavString l_sLine;
    l_sLine.Format("Dumping Creature : %x\n", m_idSelf);
    Log(l_sLine);
    // Everything after the id comes from the stats, so a creature without them leaves just the
    // first line in the log.
    if (m_pStats == nullptr) {
        return;
    }
    // The name goes in as an argument and not as part of the format, so a percent sign in it is
    // not interpreted. A temporary made by LoggableText lives until the end of the statement, long
    // enough for the pointer from CStr.
    l_sLine.Format("Name: %s\n", CTavDebug::LoggableText(m_pStats->GetFullName()).CStr());
    Log(l_sLine);
    l_sLine.Format("IsPC: %s\n", m_pStats->m_bIsPC != 0 ? "TRUE" : "FALSE");
    Log(l_sLine);
    l_sLine.Format("IsDM: %s\n", m_pStats->m_bIsDM != 0 ? "TRUE" : "FALSE");
    Log(l_sLine);
    l_sLine.Format("STR: %d   INT: %d   WIS: %d   DEX: %d   CON: %d   CHR: %d\n", m_pStats->GetSTRStat(),
                   m_pStats->GetINTStat(), m_pStats->GetWISStat(), m_pStats->GetDEXStat(), m_pStats->GetCONStat(),
                   m_pStats->GetCHAStat());
    Log(l_sLine);
}

// There is one saved value, so a second save before the restore replaces the first with whatever
// the plot flag holds by then.
void CQDSCreature::SaveCutscenePlot()
{
    m_bSavedPlot = m_bPlot;
    m_fCutsceneMovementRate = 1.0f;
}

// Must follow SaveCutscenePlot, since it copies the saved flag back without checking that one was
// stored. The movement rate is not saved: both methods set it to 1.
void CQDSCreature::RestoreCutscenePlot()
{
    m_bPlot = m_bSavedPlot;
    m_fCutsceneMovementRate = 1.0f;
}

// ---- The queue summary ----

int CQDSCreature::CancelCombatAction(uint16_t a_nActionIcon, uint16_t a_nGroupId)
{
    using namespace qdscreature_services;
    // Nodes and icons are signed 16-bit values. Compared without the casts, an unsigned 65535
    // would never equal -1, because both sides are widened to int first.
    const int16_t l_nGroup = static_cast<int16_t>(a_nGroupId);
    const int16_t l_nIcon = static_cast<int16_t>(a_nActionIcon);
    CTavLinkedList<CQDSActionNode>& r_queue = GetActionQueue();
    bool l_bShown = false;
    for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr && !l_bShown; r_queue.GetNext(l_pos)) {
        const CQDSActionNode* l_pNode = r_queue.GetAtPos(l_pos);
        // Any node of the group may match, not just the one the summary shows. For a group of
        // action 1 and then action 15, icon 0 and icon 4 are both accepted.
        l_bShown = l_pNode->m_nGroupId == l_nGroup && ActionIcon(l_pNode->m_nActionId) == l_nIcon;
    }
    // A stale click (the group already finished, or the numbers are made up) changes nothing.
    if (!l_bShown) {
        return 0;
    }
    // The display is rebuilt from the queue, so the group has to be removed before the update or
    // its entry would come back.
    RemoveGroup(a_nGroupId);
    UpdateActionQueueDisplay();
    return 1;
}

// Rebuilds the whole display from the queue, one entry for each group that ShownAction finds
// something to show for. It keeps no state between calls, so code that changes the queue has to
// call it again for the display to follow.
void CQDSCreature::UpdateActionQueueDisplay()
{
    using namespace qdscreature_services;
    // Each case below fills only the fields its action has, so the entries must start out cleared
    // or they would keep targets and icons of earlier actions.
    for (CQDSQueueDisplayEntry& r_entry : m_aQueueDisplay) {
        r_entry = CQDSQueueDisplayEntry();
    }
    CTavLinkedList<CQDSActionNode>& r_queue = GetActionQueue();
    int32_t l_nEntry = 0;
    TavListPos l_pos = r_queue.GetHeadPos();
    // Groups that come after the last entry are left out of the display; they remain in the queue.
    while (l_pos != nullptr && l_nEntry < kQueueDisplayEntries) {
        const CQDSActionNode* l_pShown = ShownAction(r_queue, l_pos);
        // ShownAction has already moved the position past the group, so continuing here cannot
        // loop forever. A group with nothing to show takes up no entry.
        if (l_pShown == nullptr) {
            continue;
        }
        const uint32_t l_nId = l_pShown->m_nActionId;
        int32_t l_nItemSpell = -1;
        // Parameter 0 of this action is the item and parameter 1 selects its property. Both are
        // checked before the entry is written, because the spell shown is read from the item and
        // not from the node.
        if (l_nId == 46) {
            CQDSItem* l_pItem = GetServerItem(l_pShown->GetObjectId(0));
            if (l_pItem == nullptr || l_pItem->GetActiveProperty(l_pShown->GetInteger(1)) == nullptr) {
                // The item or its chosen power is gone: its entry stays cleared.
                ++l_nEntry;
                continue;
            }
            l_nItemSpell = qdscreature_internal::ItemPropertySpell(l_pItem->m_idSelf, l_pShown->GetInteger(1));
        }
        if (l_nId == 12) {
            // The round's own pending attacks come first; the attack itself follows them.
            const int32_t l_nRoundEntries = ShowRoundAttacks(m_pCombatRound.get(), m_aQueueDisplay);
            if (l_nRoundEntries > 0) {
                l_nEntry = l_nRoundEntries;
            }
        }
        CQDSQueueDisplayEntry& r_entry = m_aQueueDisplay[l_nEntry];
        r_entry.m_nGroupId = l_pShown->m_nGroupId;
        r_entry.m_nActionIcon = ActionIcon(l_nId);
        switch (l_nId) {
        case 1:
            // With either bit of 0xc0 set in parameter 5 the position and the target stay cleared,
            // and the entry shows just its group and icon.
            if ((l_pShown->GetInteger(5) & 0xc0) == 0) {
                for (int i = 0; i < 3; ++i) {
                    r_entry.m_vTarget[i] = l_pShown->GetFloat(i);
                }
                r_entry.m_oidTarget = l_pShown->GetObjectId(4);
            }
            break;
        case 9:
            // The index counts all parameters, whatever their kind. AddDropItemActions queues the
            // item as parameter 0 and the point as 1 to 3, so the floats start at 1. A change of
            // order there must be repeated here.
            for (int i = 0; i < 3; ++i) {
                r_entry.m_vTarget[i] = l_pShown->GetFloat(1 + i);
            }
            break;
        case 15:
            r_entry.m_nSpell = l_pShown->GetInteger(0);
            r_entry.m_oidTarget = l_pShown->GetObjectId(5);
            for (int i = 0; i < 3; ++i) {
                r_entry.m_vTarget[i] = l_pShown->GetFloat(6 + i);
            }
            break;
        case 29:
            // Matches the order in AddTrapActions: parameter 0 is the trap item, 1 the object it
            // goes on, 2 to 4 the point.
            r_entry.m_oidTarget = l_pShown->GetObjectId(1);
            for (int i = 0; i < 3; ++i) {
                r_entry.m_vTarget[i] = l_pShown->GetFloat(2 + i);
            }
            break;
        case 46:
            r_entry.m_nSpell = l_nItemSpell;
            r_entry.m_oidTarget = l_pShown->GetObjectId(3);
            for (int i = 0; i < 3; ++i) {
                r_entry.m_vTarget[i] = l_pShown->GetFloat(4 + i);
            }
            break;
        // These actions keep the object to show as parameter 0, among them the orders for picking
        // up (7), picking pockets (54), the healing kit (56) and the traps 25 to 28.
        case 7:
        case 12:
        case 20:
        case 21:
        case 24:
        case 25:
        case 26:
        case 27:
        case 28:
        case 38:
        case 39:
        case 40:
        case 41:
        case 43:
        case 50:
        case 54:
        case 55:
        case 56:
        case 57:
        case 59: r_entry.m_oidTarget = l_pShown->GetObjectId(0); break;
        // Actions 30, 42 and 45 have an icon but no target to show, so they end here with group
        // and icon set.
        default: break;
        }
        ++l_nEntry;
    }
}

int CQDSCreature::GetIsCastingOrUsing()
{
    using namespace qdscreature_services;
    // Judges each group by the action the summary would show for it. A cast followed in its own
    // group by another displayable action therefore does not count. Besides 15 and 46, the healing
    // kit's action 56 counts as use.
    CTavLinkedList<CQDSActionNode>& r_queue = GetActionQueue();
    TavListPos l_pos = r_queue.GetHeadPos();
    while (l_pos != nullptr) {
        const CQDSActionNode* l_pShown = ShownAction(r_queue, l_pos);
        if (l_pShown != nullptr &&
            (l_pShown->m_nActionId == 15 || l_pShown->m_nActionId == 46 || l_pShown->m_nActionId == 56)) {
            return 1;
        }
    }
    // Reached when the queue is empty or no group shows one of the three actions.
    return 0;
}

int32_t CQDSCreature::GetNetEffectAmount()
{
    // Type 77 adds its first integer and type 88 takes it away. Effects of 10 and 5 of the first
    // type and one of 8 of the second give 7; the sum may fall below zero.
    int32_t l_nAmount = 0;
    for (int32_t i = 0; i < m_lstEffects.num; ++i) {
        const CGameEffect* l_pEffect = m_lstEffects[i];
        if (l_pEffect != nullptr && l_pEffect->m_nType == 77) {
            l_nAmount += l_pEffect->GetInteger(0);
        } else if (l_pEffect != nullptr && l_pEffect->m_nType == 88) {
            l_nAmount -= l_pEffect->GetInteger(0);
        }
    }
    return l_nAmount;
}

// ---- Further orders ----

int CQDSCreature::AddPickUpItemActions(uint32_t a_oidItem, uint32_t a_oidDestination, int32_t a_nX, int32_t a_nY)
{
    using namespace qdscreature_services;
    // Only the item is looked up; the destination is passed on unchecked, as a parameter of the
    // action.
    if (!ServicesObjectExists(a_oidItem) || GetArea() == nullptr || m_bCommandable == 0) {
        Log("Pick Up assigning actions failed.\n");
        return 0;
    }
    AddAction(7, kNewGroup,
              {{CQDSActionNode::PARAM_OBJECT, &a_oidItem},
               {CQDSActionNode::PARAM_OBJECT, &a_oidDestination},
               {CQDSActionNode::PARAM_INTEGER, &a_nX},
               {CQDSActionNode::PARAM_INTEGER, &a_nY}});
    Log("Pick Up Item assigned actions successful.\n");
    return 1;
}

int CQDSCreature::AddDropItemActions(uint32_t a_oidItem, float a_fX, float a_fY, float a_fZ, int32_t a_nValue)
{
    using namespace qdscreature_services;
    if (!ServicesObjectExists(a_oidItem) || GetArea() == nullptr) {
        Log("Drop Item assigning actions failed.\n");
        return 0;
    }
    // This test comes before the one for m_bCommandable, so the player is told about the armour
    // even when the creature takes no orders. AddEquipItemActions does it the other way and stays
    // silent in that case.
    if (m_bInCombat != 0 && m_pEquippedItems != nullptr &&
        m_pEquippedItems->GetItemIdInSlot(kChestSlot) == a_oidItem) {
        SendFeedbackMessage(kFeedbackNoArmourRemoval, nullptr, nullptr);
        Log("Drop Item assigning actions failed.\n");
        return 0;
    }
    if (m_bCommandable == 0) {
        Log("Drop Item assigning actions failed.\n");
        return 0;
    }
    AddAction(9, kNewGroup,
              {{CQDSActionNode::PARAM_OBJECT, &a_oidItem},
               {CQDSActionNode::PARAM_FLOAT, &a_fX},
               {CQDSActionNode::PARAM_FLOAT, &a_fY},
               {CQDSActionNode::PARAM_FLOAT, &a_fZ},
               {CQDSActionNode::PARAM_INTEGER, &a_nValue}});
    Log("Drop Item assigned actions successful.\n");
    return 1;
}

int CQDSCreature::AddMoveItemInRepositoryActions(uint32_t a_oidItem, uint32_t a_oidDestination, int32_t a_nX,
                                                 int32_t a_nY)
{
    // Looks up neither the item nor the destination: being commandable is the one condition for
    // queueing.
    if (m_bCommandable == 0) {
        return 0;
    }
    AddAction(13, kNewGroup,
              {{CQDSActionNode::PARAM_OBJECT, &a_oidItem},
               {CQDSActionNode::PARAM_OBJECT, &a_oidDestination},
               {CQDSActionNode::PARAM_INTEGER, &a_nX},
               {CQDSActionNode::PARAM_INTEGER, &a_nY}});
    qdscreature_internal::Log("Move Item in Repository assigned actions successful.\n");
    return 1;
}

void CQDSCreature::QueueInventoryOrder(uint32_t a_nActionId, const CQDSActionParam* a_pParams, int a_nCount,
                                       int a_bToFront)
{
    // The combat round is read only for orders to the front, so a caller that asks for the front
    // must have one.
    if (a_bToFront == 0) {
        AddAction(a_nActionId, kNewGroup, a_pParams, a_nCount);
    } else if (m_pCombatRound->m_bSpellCastRound != 0) {
        // While the round is a spell casting one the order goes behind the current action instead
        // of ahead of it, so the cast is not pushed from its place.
        AddActionAfterCurrent(a_nActionId, kNewGroup, a_pParams, a_nCount);
    } else {
        AddActionToFront(a_nActionId, kNewGroup, a_pParams, a_nCount);
    }
}

// Queues an equip or hands it to the combat round. The answer 1 means the order was accepted, not
// that the item is worn; ExecuteEquip does the work and makes its own tests.
int CQDSCreature::AddEquipItemActions(uint32_t a_oidItem, int32_t a_nSlot, int a_bToFront, int a_bBypassRound,
                                      uint32_t a_oidRequester)
{
    using namespace qdscreature_services;
    // Replies go to whoever asked: the requester's player if one is given, else the creature's
    // own. The flag below tells that client whether the order came through another creature.
    CQDSPlayer* l_pPlayer = PlayerOf(a_oidRequester != QD_OBJECT_INVALID ? a_oidRequester : m_idSelf);
    const int l_bFromAnother = a_oidRequester != QD_OBJECT_INVALID ? 1 : 0;
    const bool l_bArmourInCombat = a_nSlot == kChestSlot && m_bInCombat != 0;
    if (m_bCommandable == 0 || l_bArmourInCombat) {
        Log("Equip Failed.\n");
        if (l_pPlayer != nullptr) {
            qdscreature_internal::SendInventoryReply(l_pPlayer, 2, a_oidItem, l_bFromAnother, static_cast<uint32_t>(a_nSlot));
        }
        // The armour message is left out when the creature is not commandable, since the armour is
        // then not the only reason for the refusal.
        if (l_bArmourInCombat && m_bCommandable != 0) {
            SendFeedbackMessage(kFeedbackNoArmourChange, nullptr, nullptr);
        }
        return 0;
    }
    // RequeueRoundEquips passes the bypass flag because it has just taken the change out of the
    // round; without it a started round would take the same change straight back. The round
    // receives the item and the slot, not the requester.
    if (m_pCombatRound->m_bRoundStarted != 0 && m_pCombatRound->m_bSpellCastRound == 0 && a_bBypassRound == 0) {
        // The combat round takes the change between its attacks.
        m_pCombatRound->AddEquipAction(a_oidItem, static_cast<uint32_t>(a_nSlot));
        return 1;
    }
    const CQDSActionParam l_params[3] = {{CQDSActionNode::PARAM_OBJECT, &a_oidItem},
                                         {CQDSActionNode::PARAM_INTEGER, &a_nSlot},
                                         {CQDSActionNode::PARAM_OBJECT, &a_oidRequester}};
    QueueInventoryOrder(8, l_params, 3, a_bToFront);
    return 1;
}

int CQDSCreature::AddUnequipActions(uint32_t a_oidItem, uint32_t a_oidDestination, int32_t a_nX, int32_t a_nY,
                                    int a_bToFront, int a_bBypassRound, uint32_t a_oidRequester)
{
    using namespace qdscreature_services;
    // Refused without a log line or a reply, unlike the same case in AddEquipItemActions.
    if (m_bCommandable == 0) {
        return 0;
    }
    CQDSPlayer* l_pPlayer = PlayerOf(a_oidRequester != QD_OBJECT_INVALID ? a_oidRequester : m_idSelf);
    // The caller names an item and no slot, so armour is recognised by comparing it with what the
    // chest slot holds.
    if (m_bInCombat != 0 && m_pEquippedItems != nullptr && m_pEquippedItems->GetItemIdInSlot(kChestSlot) == a_oidItem) {
        Log("Unequip Failed.\n");
        if (l_pPlayer != nullptr) {
            qdscreature_internal::SendInventoryReply(l_pPlayer, 8, a_oidItem, a_oidRequester != QD_OBJECT_INVALID ? 1 : 0, 0);
        }
        SendFeedbackMessage(kFeedbackNoArmourRemoval, nullptr, nullptr);
        return 0;
    }
    if (m_pCombatRound->m_bRoundStarted != 0 && m_pCombatRound->m_bSpellCastRound == 0 && a_bBypassRound == 0) {
        // The round takes the cell as single bytes, so a coordinate of -1 arrives there as 255.
        // The queued action below keeps the full integers.
        m_pCombatRound->AddUnequipAction(a_oidItem, a_oidDestination, static_cast<uint8_t>(a_nX),
                                         static_cast<uint8_t>(a_nY));
    } else {
        const CQDSActionParam l_params[5] = {{CQDSActionNode::PARAM_OBJECT, &a_oidItem},
                                             {CQDSActionNode::PARAM_OBJECT, &a_oidDestination},
                                             {CQDSActionNode::PARAM_INTEGER, &a_nX},
                                             {CQDSActionNode::PARAM_INTEGER, &a_nY},
                                             {CQDSActionNode::PARAM_OBJECT, &a_oidRequester}};
        QueueInventoryOrder(11, l_params, 5, a_bToFront);
    }
    Log("Unequip Item assigned actions successful.\n");
    return 1;
}

// Answers 1 when queued, 0 when refused, and 3 when the target is the creature itself or has a
// master. Callers must not take every nonzero answer for success.
int CQDSCreature::AddPickPocketActions(uint32_t a_oidTarget)
{
    using namespace qdscreature_services;
    if (m_pStats == nullptr || m_pStats->CanUseSkill(kSkillPickPocket) == 0) {
        return 0;
    }
    CQDSObject* l_pObject = FindObject(a_oidTarget);
    CQDSCreature* l_pTarget = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    if (l_pTarget == nullptr || (l_pTarget->m_pStats != nullptr && l_pTarget->m_pStats->m_bIsDM != 0)) {
        return 0;
    }
    // Comes before the area and commandable tests, so such a target answers 3 even when the order
    // would have been refused anyway.
    if (l_pTarget == this || l_pTarget->m_oidMaster != QD_OBJECT_INVALID) {
        return 3;
    }
    if (l_pTarget->m_oidArea != m_oidArea || m_bCommandable == 0) {
        return 0;
    }
    // Parameters are handed over by address, so even a constant needs a variable to point at.
    int32_t l_nOne = 1;
    AddAction(54, kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &a_oidTarget}, {CQDSActionNode::PARAM_INTEGER, &l_nOne}});
    return 1;
}

int CQDSCreature::AddHealKitActions(uint32_t a_oidTarget, uint32_t a_oidKit, int32_t a_nValue)
{
    using namespace qdscreature_services;
    // The skill is tested first, so the feedback is also sent to a creature that is not
    // commandable.
    if (m_pStats == nullptr || m_pStats->CanUseSkill(kSkillHeal) == 0) {
        SendFeedbackMessage(kFeedbackSkillUnusable, nullptr, nullptr);
        return 0;
    }
    if (m_bCommandable == 0) {
        return 0;
    }
    CQDSObject* l_pTarget = FindObject(a_oidTarget);
    // Only a creature target has its area compared with this one's; the area of other objects is
    // not looked at.
    if (l_pTarget != nullptr && l_pTarget->AsServerCreature() != nullptr && l_pTarget->m_oidArea != m_oidArea) {
        return 0;
    }
    int32_t l_nOne = 1;
    AddAction(56, kNewGroup,
              {{CQDSActionNode::PARAM_OBJECT, &a_oidTarget},
               {CQDSActionNode::PARAM_OBJECT, &a_oidKit},
               {CQDSActionNode::PARAM_INTEGER, &a_nValue},
               {CQDSActionNode::PARAM_INTEGER, &l_nOne}});
    return 1;
}

int CQDSCreature::AddTrapActions(uint32_t a_oidTarget, uint32_t a_nActionId, uint32_t a_oidSecond, const float* a_vPoint)
{
    using namespace qdscreature_services;
    // Only actions 25 to 29 are accepted; the choices further down rely on that, where anything
    // but 29 counts as the disarm skill.
    if (m_bCommandable == 0 || a_nActionId < 25 || a_nActionId > 29) {
        return 0;
    }
    if (PlayerOf(m_idSelf) != nullptr) {
        // The state must be recomputed before it is read. For a player's creature a state below 10
        // empties the queue so the trap order comes next. This happens before the remaining tests,
        // so an order refused further down has cleared the queue as well.
        RecomputeActionState();
        if (m_nActionState < 10) {
            ClearAllActions();
        }
    }
    if (!ServicesObjectExists(a_oidTarget)) {
        return 0;
    }
    // The second object is optional, but when given it must be a placeable or a door. Only action
    // 29 goes on to store it.
    if (a_oidSecond != QD_OBJECT_INVALID) {
        CQDSObject* l_pSecond = FindObject(a_oidSecond);
        if (l_pSecond == nullptr ||
            (l_pSecond->m_nObjectType != QD_OBJECT_TYPE_PLACEABLE && l_pSecond->m_nObjectType != QD_OBJECT_TYPE_DOOR)) {
            return 0;
        }
    }
    // Actions 25 and 26 need an existing trap as their target; 27 to 29 need only an object that
    // exists.
    if ((a_nActionId == 25 || a_nActionId == 26) && !qdscreature_internal::IsTrapObject(FindObject(a_oidTarget))) {
        return 0;
    }
    const uint8_t l_nSkill = a_nActionId == 29 ? kSkillSetTrap : kSkillDisarmTrap;
    if (m_pStats == nullptr || m_pStats->CanUseSkill(l_nSkill) == 0) {
        return 0;
    }
    if (a_nActionId == 29) {
        // The point is read for action 29 alone. It must then hold three floats, while the other
        // actions may pass null.
        float l_vPoint[3] = {a_vPoint[0], a_vPoint[1], a_vPoint[2]};
        AddAction(29, kNewGroup,
                  {{CQDSActionNode::PARAM_OBJECT, &a_oidTarget},
                   {CQDSActionNode::PARAM_OBJECT, &a_oidSecond},
                   {CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]},
                   {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
                   {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]}});
    } else {
        AddAction(a_nActionId, kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &a_oidTarget}});
    }
    return 1;
}

// ---- Equipping ----

int CQDSCreature::TakeItemForEquip(uint32_t a_oidItem, CQDSPlayer* a_pPlayer)
{
    using namespace qdscreature_services;
    // Answers 1 when the item may be equipped from where it lies. An item in the creature's own
    // inventory or in an allowed bag stays there, and ExecuteEquip takes it out later; only an
    // item held by another creature is moved here.
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    if (m_pItemRepository == nullptr || l_pItem == nullptr) {
        return 0;
    }
    if (m_pItemRepository->ContainsItem(l_pItem) != 0) {
        return 1;
    }
    const uint32_t l_oidHolder = l_pItem->m_oidPossessor;
    // A bag carried by this creature or by the player's own creature.
    if (CQDSItem* l_pBagItem = GetServerItem(l_oidHolder)) {
        CQDSItemRepository* l_pBag = l_pBagItem->m_pItemRepository.get();
        const uint32_t l_oidBagOwner = l_pBagItem->m_oidPossessor;
        // Either the creature equipping or the requesting player's own creature may carry the bag.
        // Bags held by anyone else are refused.
        const bool l_bOwnBag = l_oidBagOwner == m_idSelf ||
                               (a_pPlayer != nullptr && l_oidBagOwner == a_pPlayer->GetGameObjectId());
        return l_bOwnBag && l_pBag != nullptr && l_pBag->ContainsItem(l_pItem) != 0 ? 1 : 0;
    }
    // Another creature's inventory: only when the requesting player commands that creature, or is
    // a game master, and the holder stands within reach; the item then moves over first.
    CQDSObject* l_pObject = FindObject(l_oidHolder);
    CQDSCreature* l_pHolder = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    // Without a player nobody can have command over the other creature, so an order the creature
    // gives itself never takes from someone else's inventory.
    if (l_pHolder == nullptr || l_pHolder == this || a_pPlayer == nullptr || l_pHolder->m_pItemRepository == nullptr ||
        l_pHolder->m_pItemRepository->ContainsItem(l_pItem) == 0) {
        return 0;
    }
    const bool l_bCommands = a_pPlayer->GetGameObjectId() == l_pHolder->m_idSelf || a_pPlayer->AsDungeonMaster() != nullptr;
    if (!l_bCommands || l_pHolder->m_oidArea != m_oidArea || GetIsInUseRange(l_pHolder->m_idSelf, 0.0f, 0) == 0) {
        return 0;
    }
    // No stacking: the item itself must arrive, not merge into a stack here.
    CQDSItem* l_pPlaced = l_pItem;
    if (m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 0) == 0) {
        return 0;
    }
    // Removed from the holder only after the item has found a place here, so a full inventory
    // leaves it where it was.
    l_pHolder->m_pItemRepository->RemoveItem(l_pItem);
    l_pItem->SetPossessor(m_idSelf, 1, 0, l_pItem->m_nStackSize);
    return 1;
}

// Does the equipping: fetches the item, asks CanEquipItem what must give way, clears the slot or
// both hands, then equips and answers the player. Every failure leaves through l_fail, so the
// client always hears the outcome when there is a player.
int CQDSCreature::ExecuteEquip(uint32_t a_oidItem, uint32_t a_nSlot, uint32_t a_oidRequester)
{
    using namespace qdscreature_services;
    CQDSPlayer* l_pPlayer = PlayerOf(a_oidRequester != QD_OBJECT_INVALID ? a_oidRequester : m_idSelf);
    const int l_bFromAnother = a_oidRequester != QD_OBJECT_INVALID ? 1 : 0;
    auto l_fail = [&]() {
        Log("Equip Failed.\n");
        if (l_pPlayer != nullptr) {
            // The failure reply names the slot that was asked for; the success reply at the end
            // names the slot actually used, which CanEquipItem may have changed.
            qdscreature_internal::SendInventoryReply(l_pPlayer, 2, a_oidItem, l_bFromAnother, a_nSlot);
        }
        return 0;
    };
    // The cheap tests stand first because TakeItemForEquip can move an item from another creature,
    // which must not happen for an invalid slot.
    if (m_pEquippedItems == nullptr || CQDSEquippedItems::SlotIndex(a_nSlot) < 0 ||
        TakeItemForEquip(a_oidItem, l_pPlayer) == 0) {
        return l_fail();
    }
    uint32_t l_nSlot = a_nSlot;
    CQDSItem* l_pCandidate = GetServerItem(a_oidItem);
    // The slot goes in by address and may come back different, so its index is checked again. Of
    // the answers, 1 equips, 2 swaps with what the slot holds, 3 empties both hands, and anything
    // else fails.
    const int l_nAnswer = l_pCandidate != nullptr ? CanEquipItem(l_pCandidate, &l_nSlot, 1, 0, 1, nullptr) : 0;
    if (l_nAnswer < 1 || l_nAnswer > 3 || CQDSEquippedItems::SlotIndex(l_nSlot) < 0) {
        return l_fail();
    }
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    // A worn item that must make room goes back into the inventory, or to the ground without room.
    auto l_makeRoom = [&](CQDSItem* a_pWorn) {
        UnequipItem(a_pWorn, 1);
        CQDSItem* l_pPlaced = a_pWorn;
        // Stacking is switched off, so the worn item keeps its own object and its id stays valid
        // for the reply below.
        if (m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 0) == 0) {
            // The possessor is cleared before the item enters the area, so it does not lie on the
            // ground while still belonging to the creature.
            a_pWorn->SetPossessor(QD_OBJECT_INVALID, 1, 0, a_pWorn->m_nStackSize);
            if (CQDSArea* l_pArea = GetArea()) {
                a_pWorn->AddToArea(l_pArea, m_vPosition[0], m_vPosition[1], m_vPosition[2] + 0.2f, 1);
            }
        }
        if (l_pPlayer != nullptr) {
            qdscreature_internal::SendInventoryReply(l_pPlayer, 7, a_pWorn->m_idSelf, l_bFromAnother, 0);
        }
    };
    // An occupied slot always makes room first: an item is never overwritten in its slot.
    if (l_nAnswer == 2 || (l_nAnswer == 1 && m_pEquippedItems->GetItemInSlot(l_nSlot) != nullptr)) {
        CQDSItem* l_pWorn = m_pEquippedItems->GetItemInSlot(l_nSlot);
        // Answer 2 promises a worn item; with an empty slot there is nothing to swap, and the
        // equip is refused.
        if (l_pWorn == nullptr) {
            return l_fail();
        }
        // Arrows onto arrows of the same kind join the worn stack; the equip itself then fails. A
        // merge that would only top the worn stack up is not made: the weights would drift.
        CQDBaseItem* l_pBase = l_pItem->GetBaseItem();
        // Read before the merge, because afterwards the item no longer stands for the amount that
        // was added, and it is deleted soon after.
        const int32_t l_nAddedWeight = l_pItem->GetWeight();
        // MergeItem stands last so that it runs only when the whole stack fits. With a limit of
        // 99, 60 worn and 30 new make 90 and merge; 60 and 50 would make 110, so the worn stack
        // makes room instead.
        if (l_pBase != nullptr && l_pBase->m_nStackSize >= 2 &&
            l_pWorn->m_nStackSize + l_pItem->m_nStackSize <= l_pBase->m_nStackSize && l_pWorn->MergeItem(l_pItem) != 0) {
            // The item must leave the inventory and any bag that holds it before the delete below,
            // or they would keep a pointer to freed memory.
            m_pItemRepository->RemoveItem(l_pItem);
            if (CQDSItem* l_pBagItem = GetServerItem(l_pItem->m_oidPossessor)) {
                if (l_pBagItem->m_pItemRepository != nullptr) {
                    l_pBagItem->m_pItemRepository->RemoveItem(l_pItem);
                }
            }
            // Slots from index 14 on carry no weight, so only lower ones add to the total. The
            // slot value is turned into an index first, because the limit is one.
            if (CQDSEquippedItems::SlotIndex(l_nSlot) < kFirstWeightlessSlot) {
                m_nEquippedWeight += l_nAddedWeight;
            }
            l_pItem->m_oidPossessor = QD_OBJECT_INVALID;
            delete l_pItem;
            // Still works after the delete, since l_fail uses the item's id and not the pointer.
            return l_fail();
        }
        l_makeRoom(l_pWorn);
    } else if (l_nAnswer == 3) {
        // Each hand is emptied on its own, and one that holds nothing is passed over. A player
        // gets a separate reply for each item put away.
        for (uint32_t l_nHand : {0x10u, 0x20u}) {
            if (CQDSItem* l_pWorn = m_pEquippedItems->GetItemInSlot(l_nHand)) {
                l_makeRoom(l_pWorn);
            }
        }
    }
    // The new item leaves its place only now, after the worn ones were put away, so the cells it
    // takes up were not yet free for them. It may lie in the inventory or in a bag, hence both
    // removals.
    m_pItemRepository->RemoveItem(l_pItem);
    if (CQDSItem* l_pBagItem = GetServerItem(l_pItem->m_oidPossessor)) {
        if (l_pBagItem->m_pItemRepository != nullptr) {
            l_pBagItem->m_pItemRepository->RemoveItem(l_pItem);
        }
    }
    EquipItem(l_nSlot, l_pItem, 1, 0);
    if (l_pPlayer != nullptr) {
        qdscreature_internal::SendInventoryReply(l_pPlayer, 1, a_oidItem, l_bFromAnother, l_nSlot);
    }
    // Tested after EquipItem, since it reads what the hands hold now. Putting a bow in the right
    // hand during mode 1, for example, drops the creature back to mode 0.
    if (!qdscreature_services::CombatModeFitsWeapons(*this)) {
        SetCombatMode(0, 1);
    }
    return 1;
}

