// The group orders of a game master: walk and attack orders for a list of creatures, and the
// Input orders for the creature it controls. The list is read whole before any creature acts, so
// a message cut short moves nobody.
#include <vector>

#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/serverappservices.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsitem.h"
#include "servermessages/qdsinputfields.h"
#include "servermessages/qdsmessage.h"

namespace qdsmessage_hgroup {

constexpr uint8_t kGroupWalk = 1;
constexpr uint8_t kGroupAttack = 2;
constexpr uint8_t kGroupDebugDescription = 21;
constexpr uint8_t kGroupMergeStacks = 22;
constexpr uint8_t kGroupSplitStack = 23;

CQDSCreature* CreatureById(uint32_t a_oidCreature)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && a_oidCreature != QD_OBJECT_INVALID ? l_pApp->GetCreatureById(a_oidCreature) : nullptr;
}

// The item when the creature carries it (also inside a bag it carries) or wears it; null otherwise.
CQDSItem* CarriedItem(CQDSCreature* a_pCreature, uint32_t a_oidItem)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSItem* l_pItem = l_pApp != nullptr && a_oidItem != QD_OBJECT_INVALID ? l_pApp->GetItemById(a_oidItem) : nullptr;
    CQDSItem* l_pHeld = l_pItem;
    for (int l_nDepth = 0; l_pHeld != nullptr && l_nDepth < 8; ++l_nDepth) {
        if (l_pHeld->m_oidPossessor == a_pCreature->m_idSelf) {
            return l_pItem;
        }
        l_pHeld = l_pApp->GetItemById(l_pHeld->m_oidPossessor);
    }
    return nullptr;
}

// The Input minors a game master may give its controlled creature.
bool IsMirroredMinor(uint8_t a_nMinor)
{
    return (a_nMinor >= 3 && a_nMinor <= 14) || (a_nMinor >= 16 && a_nMinor <= 23) || a_nMinor == 27 ||
           a_nMinor == 35;
}

// The list of ids after its count; false when it ends early. The ids are only read here: the
// count is the client's word and no more is kept than the message holds.
bool ReadIdList(CQDSMessage& r_message, std::vector<uint32_t>& r_ids)
{
    const uint32_t l_nCount = r_message.ReadDword();
    for (uint32_t i = 0; i < l_nCount && !r_message.IsReadOverflow(); ++i) {
        const uint32_t l_oidId = r_message.ReadObjectId();
        if (!r_message.IsReadOverflow()) {
            r_ids.push_back(l_oidId);
        }
    }
    return !r_message.IsReadOverflow();
}

}  // namespace qdsmessage_hgroup

int CQDSMessage::HandleGroupInputMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hgroup;
    if (a_pPlayer->AsDungeonMaster() == nullptr) {
        return 1;
    }
    CQDGameObject* l_pControlledObject = a_pPlayer->GetGameObject();
    CQDSCreature* l_pControlled = l_pControlledObject != nullptr ? l_pControlledObject->AsServerCreature() : nullptr;
    if (IsReadOverflow() || (l_pControlled != nullptr && l_pControlled->m_nPortalState != 0)) {
        return 0;
    }
    switch (a_nMinor) {
        case kGroupWalk: {
            CQDSInputWalk l_order;
            l_order.Read(*this);
            std::vector<uint32_t> l_ids;
            if (!ReadIdList(*this, l_ids)) {
                return 0;
            }
            // Each creature walks as if it were the one the game master controls; the controlled
            // id is put back before anything else runs.
            const uint32_t l_oidControlled = a_pPlayer->m_nGameObjectId;
            int l_nResult = 1;
            for (uint32_t l_oidCreature : l_ids) {
                if (CreatureById(l_oidCreature) == nullptr) {
                    continue;
                }
                a_pPlayer->m_nGameObjectId = l_oidCreature;
                l_nResult = HandleInputWalkMessage(a_pPlayer, l_order);
                a_pPlayer->m_nGameObjectId = l_oidControlled;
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
            ReadBool();
            if (IsReadOverflow()) {
                return 0;
            }
            CServerTavApp* l_pApp = GetServerTavApp();
            CQDGameObject* l_pTarget = l_pApp != nullptr && l_oidTarget != QD_OBJECT_INVALID
                                           ? l_pApp->GetGameObject(l_oidTarget)
                                           : nullptr;
            if (l_pTarget != nullptr && l_pTarget->AsServerObject() != nullptr) {
                for (uint32_t l_oidCreature : l_ids) {
                    if (CQDSCreature* l_pCreature = CreatureById(l_oidCreature)) {
                        l_pCreature->AddAttackActions(l_oidTarget, 0, 0, 1);
                        GetServerAppServices().DropQueuedAttacks(l_pCreature);
                    }
                }
            }
            return IsReadUnderflow() ? 0 : 1;
        }
        case kGroupMergeStacks: {
            // By id only: no container or other-creature panel takes part.
            const uint32_t l_oidStack = ReadObjectId();
            const uint32_t l_oidItem = ReadObjectId();
            if (IsReadOverflow() || IsReadUnderflow()) {
                return 0;
            }
            if (l_pControlled != nullptr && l_pControlled->m_bCommandable != 0 && l_oidStack != l_oidItem) {
                CQDSItem* l_pStack = CarriedItem(l_pControlled, l_oidStack);
                CQDSItem* l_pItem = CarriedItem(l_pControlled, l_oidItem);
                if (l_pStack != nullptr && l_pItem != nullptr) {
                    l_pControlled->MergeItemIntoStack(l_pStack, l_pItem);
                }
            }
            return 0;
        }
        case kGroupSplitStack: {
            const uint32_t l_oidItem = ReadObjectId();
            const uint16_t l_nCount = ReadWord();
            if (IsReadOverflow()) {
                return 0;
            }
            if (l_pControlled != nullptr && l_pControlled->m_bCommandable != 0) {
                if (CQDSItem* l_pItem = CarriedItem(l_pControlled, l_oidItem)) {
                    l_pControlled->SplitItemStack(l_pItem, l_nCount);
                }
            }
            return 0;
        }
        case kGroupDebugDescription: {
            // The sender is a game master: no permission to test; areas are not described here.
            const uint32_t l_oidObject = ReadObjectId();
            if (IsReadOverflow() || IsReadUnderflow()) {
                return 0;
            }
            SendDebugDescription(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), l_oidObject, 0);
            return 0;
        }
        default:
            return IsMirroredMinor(a_nMinor) ? HandleInputMessage(a_pPlayer, a_nMinor) : 0;
    }
}
