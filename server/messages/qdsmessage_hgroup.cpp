// The group orders of a game master: walk and attack orders for a list of creatures, and the
// Input orders for the creature it controls. The list is read whole before any creature acts, so
// a message cut short moves nobody.
#include <vector>

#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsinputfields.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsactionnode.h"
#include "serverstats/qdscombatround.h"
#include "serverworld/qdsitem.h"

namespace qdsmessage_hgroup {

// Only these three minors have a case of their own in HandleGroupInputMessage; the others must
// pass IsMirroredMinor or are answered with 0.
constexpr uint8_t kGroupWalk = 1;
constexpr uint8_t kGroupAttack = 2;
constexpr uint8_t kGroupDebugDescription = 21;

// Null covers the invalid id, an absent application and an id that is no creature, so callers can
// take ids straight from a message.
CQDSCreature* CreatureById(uint32_t a_oidCreature)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && a_oidCreature != QD_OBJECT_INVALID ? l_pApp->GetCreatureById(a_oidCreature) : nullptr;
}

// The Input minors a game master may give its controlled creature.
bool IsMirroredMinor(uint8_t a_nMinor)
{
    // The two ranges leave a gap: 14 and 16 pass while 15 does not, and 24 to 26 are refused
    // although 27 passes.
    return (a_nMinor >= 3 && a_nMinor <= 14) || (a_nMinor >= 16 && a_nMinor <= 23) || a_nMinor == 27 ||
           a_nMinor == 35;
}

// The list of ids after its count; false when it ends early. The ids are only read here: the
// count is the client's word and no more is kept than the message holds.
bool ReadIdList(CQDSMessage& r_message, std::vector<uint32_t>& r_ids)
{
    const uint32_t l_nCount = r_message.ReadDword();
    // The overflow test ends the loop as soon as the message runs out. With a count of 1000 and
    // bytes for three ids, three are stored, the fourth read overflows and the function returns
    // false.
    for (uint32_t i = 0; i < l_nCount && !r_message.IsReadOverflow(); ++i) {
        const uint32_t l_oidId = r_message.ReadObjectId();
        // The read that overflows yields no id of the message, so its value is not stored.
        if (!r_message.IsReadOverflow()) {
            r_ids.push_back(l_oidId);
        }
    }
    // A count of zero gives true and an empty list. An overflow from the caller's earlier reads
    // gives false as well, which is why the walk and attack cases do not test their own fields
    // before calling this.
    return !r_message.IsReadOverflow();
}

// These are the minors that ControlledCreatureOrder carries out itself. Each must also pass
// IsMirroredMinor, or HandleGroupInputMessage turns it away before it gets there.
enum : uint8_t {
    kOpenClose = 3,
    kUseFeat = 6,
    kTalk = 8,
    kMode = 10,
    kUsePlaceable = 11,
    kRest = 13,
    kMergeStacks = 22,
    kSplitStack = 23,
    kCommandAssociate = 27,
};
// This word in an open/close order means open; with another value the order closes the target.
constexpr uint16_t kOpenKind = 21;
constexpr int32_t kClearForObjectUse = 2;
constexpr int32_t kClearForMove = 8;
constexpr uint32_t kActionStartConversation = 24;
constexpr uint32_t kActionUsePlaceable = 40;
constexpr uint16_t kFeedbackCannotRest = 213;
constexpr int32_t kCommandReleaseFamiliar = -13;

// Null also stands for an object that is found but is no server object, so the helpers built on
// this one test only once.
CQDSObject* ObjectById(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidObject)
                                                                                      : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// To ask for a single type, pass it twice, as the use-placeable order does.
CQDSObject* ObjectOfType(uint32_t a_oidObject, uint16_t a_nFirstType, uint16_t a_nSecondType)
{
    CQDSObject* l_pObject = ObjectById(a_oidObject);
    return l_pObject != nullptr &&
                   (l_pObject->m_nObjectType == a_nFirstType || l_pObject->m_nObjectType == a_nSecondType)
               ? l_pObject
               : nullptr;
}

CQDSItem* ItemById(uint32_t a_oidItem)
{
    CQDSObject* l_pObject = ObjectById(a_oidItem);
    return l_pObject != nullptr ? l_pObject->AsServerItem() : nullptr;
}

// Whether the creature carries the item, directly or in a container item it carries.
bool CarriesItem(const CQDSCreature* a_pCreature, const CQDSItem* a_pItem)
{
    // The loop climbs from the item to its holder. For a gem in a bag that the creature carries,
    // the first pass finds the bag as possessor and steps up to it, and the second finds the
    // creature and returns true. The limit of eight steps ends the climb even if the possessor ids
    // formed a ring.
    for (int l_nDepth = 0; a_pItem != nullptr && l_nDepth < 8; ++l_nDepth) {
        if (a_pItem->m_oidPossessor == a_pCreature->m_idSelf) {
            return true;
        }
        // A possessor that is no item, such as another creature, gives null here and ends the
        // search with false. A null item passed in also gives false, so callers may hand over a
        // failed lookup.
        a_pItem = ItemById(a_pItem->m_oidPossessor);
    }
    return false;
}

// The orders in which a game master's controlled creature acts otherwise than a player's: no
// reaction or permission tests, fewer fields, and no panel handling. -1 for the minors that act
// exactly as in Input.
int ControlledCreatureOrder(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, uint8_t a_nMinor, CQDSCreature* a_pCreature)
{
    // The checks run when the lambda is called, not here, so each case must call it after its own
    // last read.
    const auto l_whole = [&r_message]() { return !r_message.IsReadOverflow() && !r_message.IsReadUnderflow(); };
    // This is false for a null creature too, so the cases that test it need no separate null test.
    const bool l_bCommandable = a_pCreature != nullptr && a_pCreature->m_bCommandable != 0;
    switch (a_nMinor) {
        case kOpenClose: {
            const uint32_t l_oidTarget = r_message.ReadObjectId();
            const uint16_t l_nKind = r_message.ReadWord();
            if (!l_whole() || a_pCreature == nullptr) {
                return 0;
            }
            // The target is checked before the creature's present actions are cleared: an id that
            // is no door or placeable leaves them as they were and still returns 1.
            if (ObjectOfType(l_oidTarget, QD_OBJECT_TYPE_DOOR, QD_OBJECT_TYPE_PLACEABLE) != nullptr) {
                a_pCreature->ClearActionsForPlayerInput(kClearForObjectUse);
                if (l_nKind == kOpenKind) {
                    a_pCreature->AddOpenAction(l_oidTarget, 0);
                } else {
                    a_pCreature->AddCloseAction(l_oidTarget, 0);
                }
            }
            return 1;
        }
        case kUseFeat: {
            const uint16_t l_nFeat = r_message.ReadWord();
            const uint16_t l_nSubFeat = r_message.ReadWord();
            const uint32_t l_oidTarget = r_message.ReadObjectId();
            // A creature that is in no area does not use the feat. The result is 0 whether the
            // feat was used or not, so it says nothing about success.
            if (l_whole() && a_pCreature != nullptr && a_pCreature->GetArea() != nullptr) {
                // The order has no field for a position, so UseFeat gets the zero point beside the
                // target's id.
                const float l_vNoPoint[3] = {0.0f, 0.0f, 0.0f};
                a_pCreature->UseFeat(l_nFeat, l_nSubFeat, l_oidTarget, l_vNoPoint);
            }
            return 0;
        }
        case kTalk: {
            const uint32_t l_oidTarget = r_message.ReadObjectId();
            if (!l_whole() || !l_bCommandable) {
                return 0;
            }
            CQDSObject* l_pTarget = ObjectById(l_oidTarget);
            // This compares the order of the type numbers, not equality: creatures pass, and so
            // does a type with a higher number.
            if (l_pTarget != nullptr && l_pTarget->m_nObjectType >= QD_OBJECT_TYPE_CREATURE) {
                a_pCreature->ClearActionsForPlayerInput(kClearForMove);
                // Only level 0 is changed; a creature at another level keeps the one it has.
                if (a_pCreature->m_nAILevel == 0) {
                    a_pCreature->SetCreatureAILevel(1);
                }
                // AddAction takes its parameters by address, so each value needs a variable that
                // lives through the call, and the const target id is copied into one that can be
                // changed.
                uint32_t l_oidPartner = l_oidTarget;
                CTavString l_sConversation;
                int32_t l_nZero = 0;
                int32_t l_nOne = 1;
                int32_t l_nNone = -1;
                a_pCreature->AddAction(kActionStartConversation, CQDSObject::kNewGroup,
                                       {{CQDSActionNode::PARAM_OBJECT, &l_oidPartner},
                                        {CQDSActionNode::PARAM_STRING, &l_sConversation},
                                        {CQDSActionNode::PARAM_INTEGER, &l_nZero},
                                        {CQDSActionNode::PARAM_INTEGER, &l_nOne},
                                        {CQDSActionNode::PARAM_INTEGER, &l_nNone}});
            }
            return 1;
        }
        case kMode: {
            const uint8_t l_nMode = r_message.ReadByte();
            if (l_whole() && l_bCommandable) {
                a_pCreature->ToggleActionMode(l_nMode);
            }
            return 0;
        }
        case kUsePlaceable: {
            const uint32_t l_oidPlaceable = r_message.ReadObjectId();
            const int l_bOpenContainer = r_message.ReadBool();
            if (!l_whole() || a_pCreature == nullptr) {
                return 0;
            }
            if (ObjectOfType(l_oidPlaceable, QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_TYPE_PLACEABLE) != nullptr) {
                if (l_bOpenContainer != 0) {
                    // The panel belongs to the game master's player, not to the creature, and it
                    // is marked before the use is queued.
                    a_pPlayer->m_pInventoryState->m_pContainerPanel->m_bOpenedPanel = 1;
                }
                a_pCreature->ClearActionsForPlayerInput(kClearForObjectUse);
                if (l_bCommandable) {
                    uint32_t l_oidTarget = l_oidPlaceable;
                    int32_t l_nZero = 0;
                    a_pCreature->AddAction(kActionUsePlaceable, CQDSObject::kNewGroup,
                                           {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                                            {CQDSActionNode::PARAM_INTEGER, &l_nZero},
                                            {CQDSActionNode::PARAM_INTEGER, &l_nZero}});
                }
            }
            return 1;
        }
        case kRest:
            // A rest order has no fields, so the message can be checked at once.
            if (!l_whole() || a_pCreature == nullptr) {
                return 0;
            }
            if (l_bCommandable) {
                a_pCreature->Rest(0, 1);
            } else {
                a_pCreature->SendFeedbackMessage(kFeedbackCannotRest, nullptr, a_pPlayer);
            }
            return 0;
        case kMergeStacks: {
            // The stack's id comes first in the message, then the item's. The two reads must stay
            // separate statements: C++ does not fix the order in which the arguments of one call
            // are evaluated, and swapped ids would destroy the wrong item.
            CQDSItem* l_pStack = ItemById(r_message.ReadObjectId());
            CQDSItem* l_pItem = ItemById(r_message.ReadObjectId());
            // The merged item is destroyed: it must be the controlled creature's own, not one that
            // lies in the world or in another's inventory.
            if (l_whole() && l_bCommandable && CarriesItem(a_pCreature, l_pStack) && CarriesItem(a_pCreature, l_pItem)) {
                a_pCreature->MergeItemIntoStack(l_pStack, l_pItem);
            }
            return 0;
        }
        case kSplitStack: {
            CQDSItem* l_pItem = ItemById(r_message.ReadObjectId());
            const uint16_t l_nCount = r_message.ReadWord();
            if (!r_message.IsReadOverflow() && l_bCommandable) {
                a_pCreature->SplitItemStack(l_pItem, l_nCount);
            }
            return 0;
        }
        case kCommandAssociate: {
            const uint32_t l_oidAssociate = r_message.ReadObjectId();
            const int32_t l_nCommand = r_message.ReadInt();
            CQDSObject* l_pObject = ObjectById(l_oidAssociate);
            CQDSCreature* l_pTarget = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
            // The target must have the controlled creature as its master. The one exception is
            // command -13, which the controlled creature may also be given itself; another command
            // aimed at itself fails unless the master test holds.
            if (l_whole() && a_pCreature != nullptr && l_pTarget != nullptr &&
                (l_pTarget->m_oidMaster == a_pCreature->m_idSelf ||
                 (l_pTarget == a_pCreature && l_nCommand == kCommandReleaseFamiliar))) {
                l_pTarget->ReceiveAssociateCommand(l_nCommand);
            }
            return 0;
        }
        default:
            // Nothing has been read at this point, so HandleInputMessage can read the order's
            // fields from their start. The other cases return only 0 or 1, which keeps -1 free for
            // this meaning.
            return -1;
    }
}

}  // namespace qdsmessage_hgroup

int CQDSMessage::HandleGroupInputMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hgroup;
    // For a player who is no game master the order is ignored with 1, before a single field is
    // read.
    if (a_pPlayer->AsDungeonMaster() == nullptr) {
        return 1;
    }
    CQDGameObject* l_pControlledObject = a_pPlayer->GetGameObject();
    CQDSCreature* l_pControlled = l_pControlledObject != nullptr ? l_pControlledObject->AsServerCreature() : nullptr;
    // A controlled creature with a portal state other than 0 blocks every minor, the group orders
    // too. Having no controlled creature is allowed here, because walk and attack name their own.
    if (IsReadOverflow() || (l_pControlled != nullptr && l_pControlled->m_nPortalState != 0)) {
        return 0;
    }
    switch (a_nMinor) {
        case kGroupWalk: {
            CQDSInputWalk l_order;
            l_order.Read(*this);
            // A game master's group walk is never one its player started by hand.
            l_order.m_nStartByte = 0;
            std::vector<uint32_t> l_ids;
            if (!ReadIdList(*this, l_ids)) {
                return 0;
            }
            // Each creature walks as if it were the one the game master controls; the controlled
            // id is put back before anything else runs.
            const uint32_t l_oidControlled = a_pPlayer->m_nGameObjectId;
            // This is the answer when the list is empty or none of its ids is a creature.
            int l_nResult = 1;
            for (uint32_t l_oidCreature : l_ids) {
                // An id that no longer names a creature is skipped, so one missing creature does
                // not stop the rest of the group.
                if (CreatureById(l_oidCreature) == nullptr) {
                    continue;
                }
                a_pPlayer->m_nGameObjectId = l_oidCreature;
                l_nResult = HandleInputWalkMessage(a_pPlayer, l_order);
                a_pPlayer->m_nGameObjectId = l_oidControlled;
                // The first walk refused with 0 ends the order. If the second of three creatures
                // is refused, the first keeps its walk, the third is never asked and the result is
                // 0.
                if (l_nResult == 0) {
                    break;
                }
            }
            return l_nResult;
        }
        case kGroupAttack: {
            const uint32_t l_oidTarget = ReadObjectId();
            std::vector<uint32_t> l_ids;
            if (!ReadIdList(*this, l_ids)) {
                return 0;
            }
            // The value is not used, but this field closes the message: the read lets the checks
            // see whether it was there.
            ReadBool();
            if (IsReadOverflow()) {
                return 0;
            }
            CServerTavApp* l_pApp = GetServerTavApp();
            CQDGameObject* l_pTarget = l_pApp != nullptr && l_oidTarget != QD_OBJECT_INVALID
                                           ? l_pApp->GetGameObject(l_oidTarget)
                                           : nullptr;
            // The target is looked up once for the whole group. If it is not found, no creature
            // gets an attack and the order is passed over without an error.
            if (l_pTarget != nullptr && l_pTarget->AsServerObject() != nullptr) {
                for (uint32_t l_oidCreature : l_ids) {
                    if (CQDSCreature* l_pCreature = CreatureById(l_oidCreature)) {
                        l_pCreature->AddAttackActions(l_oidTarget, 0, 0, 1);
                        // Not every creature need have a combat round. Its special attacks are
                        // cleared after the new attack has been added, so that order must be kept.
                        if (l_pCreature->m_pCombatRound != nullptr) {
                            l_pCreature->m_pCombatRound->ClearSpecialAttacks();
                        }
                    }
                }
            }
            // This check decides the result alone; the attacks have been added by now.
            return IsReadUnderflow() ? 0 : 1;
        }
        case kGroupDebugDescription: {
            // The sender is a game master: no permission to test; areas are not described here.
            const uint32_t l_oidObject = ReadObjectId();
            if (IsReadOverflow() || IsReadUnderflow()) {
                return 0;
            }
            SendDebugDescription(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), l_oidObject, 0);
            // The result is 0 although the description was sent.
            return 0;
        }
        default: {
            if (!IsMirroredMinor(a_nMinor)) {
                return 0;
            }
            const int l_nResult = ControlledCreatureOrder(*this, a_pPlayer, a_nMinor, l_pControlled);
            // Minor 27 is carried out by ControlledCreatureOrder and its result returned. Minor 4
            // comes back as -1 and goes to HandleInputMessage, which treats it like a player's own
            // order. Minor 15 never gets this far.
            return l_nResult >= 0 ? l_nResult : HandleInputMessage(a_pPlayer, a_nMinor);
        }
    }
}
