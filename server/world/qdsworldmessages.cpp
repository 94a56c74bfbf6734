/*
 * Builds and sends the messages that world code needs: numbered feedback, projectile notices for
 * ranged attacks and spoken conversation lines. Each sender fetches the server's message object
 * and returns without sending when there is none. Feedback travels as a record whose integer 9
 * holds the line number, while spoken lines are gathered in a CQDSConversationLine before a single
 * send. The ranged attack is the one case that picks its recipients here, by walking the player
 * list.
 */
#include "serverworld/qdsworldmessages.h"

#include "gamerules/qdfeedbackmessage.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsdialog.h"
#include "serverobject/qdsobject.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsworldmessages {

// The numbered feedback line (its number travels as integer 9).
constexpr uint32_t kFeedbackById = 11;
// This is 45 squared, compared with squared distances so that no square root is needed. An offset
// of (27, 36, 0) gives 729 + 1296 = 2025 and still counts as in range, because the test uses <=.
constexpr float kProjectileRangeSquared = 2025.0f;
constexpr uint32_t kRightHandSlot = 16;

uint32_t IdOf(const CQDSPlayer* a_pPlayer)
{
    return static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
}

float SquaredDistance(const float* a_vFrom, const float* a_vTo)
{
    const float l_fDx = a_vFrom[0] - a_vTo[0];
    const float l_fDy = a_vFrom[1] - a_vTo[1];
    const float l_fDz = a_vFrom[2] - a_vTo[2];
    return l_fDx * l_fDx + l_fDy * l_fDy + l_fDz * l_fDz;
}

}  // namespace qdsworldmessages

using namespace qdsworldmessages;

void SendNumberedFeedback(CQDSPlayer* a_pPlayer, uint16_t a_nNumber, const CQDFeedbackMessage* a_pRecord)
{
    CQDSMessage* l_pMessage = Message();
    if (l_pMessage == nullptr || a_pPlayer == nullptr) {
        return;
    }
    // The number is written into a local copy, so the caller's record stays unchanged. Without a
    // record the message carries the number alone.
    CQDFeedbackMessage l_record;
    if (a_pRecord != nullptr) {
        a_pRecord->CopyTo(&l_record);
    }
    // This has to follow the copy, or an integer 9 in the caller's record could replace the
    // number.
    l_record.SetInteger(9, a_nNumber);
    l_pMessage->SendFeedbackMessage(IdOf(a_pPlayer), kFeedbackById, &l_record, nullptr);
}

void BroadcastRangedAttack(CQDSCreature* a_pAttacker, uint32_t a_oidTarget, const float* a_vTarget, int32_t a_nLook,
                           int32_t a_nSecond, uint8_t a_nResult, uint32_t a_nDelay)
{
    CServerTavApp* l_pApp = App();
    CQDSMessage* l_pMessage = Message();
    if (l_pApp == nullptr || l_pMessage == nullptr || a_pAttacker == nullptr || a_vTarget == nullptr ||
        a_pAttacker->m_oidArea == QD_OBJECT_INVALID) {
        return;
    }
    // 255 is what goes out when the attacker has no equipment object or nothing in the right hand
    // slot.
    uint8_t l_nBaseItem = 255;
    if (a_pAttacker->m_pEquippedItems != nullptr) {
        if (CQDSItem* l_pRight = a_pAttacker->m_pEquippedItems->GetItemInSlot(kRightHandSlot)) {
            l_nBaseItem = static_cast<uint8_t>(l_pRight->m_nBaseItem);
        }
    }
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        CQDGameObject* l_pObject = l_pPlayer != nullptr ? l_pPlayer->GetGameObject() : nullptr;
        CQDSCreature* l_pViewer = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
        // Players without a creature are skipped, and so are viewers in another area, whose
        // coordinates cannot be compared with the attacker's.
        if (l_pViewer == nullptr || l_pViewer->m_oidArea != a_pAttacker->m_oidArea) {
            continue;
        }
        // Being near either end is enough: a viewer 100 units from the attacker but 40 from the
        // target still gets the projectile.
        if (SquaredDistance(l_pViewer->m_vPosition, a_pAttacker->m_vPosition) <= kProjectileRangeSquared ||
            SquaredDistance(l_pViewer->m_vPosition, a_vTarget) <= kProjectileRangeSquared) {
            l_pMessage->SendProjectile(IdOf(l_pPlayer), a_pAttacker->m_idSelf, a_oidTarget, a_pAttacker->m_vPosition,
                                       a_vTarget, a_nDelay, static_cast<uint8_t>(a_nLook), 0, l_nBaseItem, a_nResult,
                                       static_cast<uint8_t>(a_nSecond));
        }
    }
}

void SendDialogSpokenText(const CQDSDialogSpokenLine& a_line)
{
    CQDSMessage* l_pMessage = Message();
    if (l_pMessage == nullptr) {
        return;
    }
    CQDSConversationLine l_line;
    l_line.m_oidSpeaker = a_line.m_oidSpeaker;
    l_line.m_sLine = a_line.m_sText;
    l_line.m_oidSecond = a_line.m_oidPartner;
    l_line.m_nGender = a_line.m_nPartnerGender;
    // The line borrows the id array from a_line, which outlives the send below. An empty list is
    // passed as null with a count of 0.
    l_line.m_pPlayerIds = a_line.m_lstPlayerIds.empty() ? nullptr : a_line.m_lstPlayerIds.data();
    l_line.m_nPlayerCount = static_cast<int32_t>(a_line.m_lstPlayerIds.size());
    // Any starter id other than 0 marks the line as meant for the listed players.
    l_line.m_bOnlyListed = a_line.m_nStarterId != 0 ? 1 : 0;
    l_line.m_cSound = a_line.m_cSound;
    l_line.m_bFlag = a_line.m_nValue;
    l_line.m_oidThird = a_line.m_oidOther;
    l_pMessage->SendConversationLine(l_line);
}

void SendConversationEvent(int32_t a_nPlayerId, uint32_t a_oidObject, int32_t a_nCode)
{
    CQDSMessage* l_pMessage = Message();
    if (l_pMessage == nullptr) {
        return;
    }
    CQDFeedbackMessage l_record;
    l_record.SetObjectID(0, a_oidObject);
    l_record.SetInteger(9, a_nCode);
    l_pMessage->SendFeedbackMessage(static_cast<uint32_t>(a_nPlayerId), kFeedbackById, &l_record, nullptr);
}

// Sets speaker, text, gender and sound; the other fields, among them the player list, keep the
// defaults of CQDSConversationLine.
void SendSpokenTalk(uint32_t a_oidSpeaker, const CTavLocString& a_sText, const CResRef& a_cSound, uint8_t a_nGender)
{
    CQDSMessage* l_pMessage = Message();
    if (l_pMessage == nullptr) {
        return;
    }
    CQDSConversationLine l_line;
    l_line.m_oidSpeaker = a_oidSpeaker;
    l_line.m_sLine = a_sText;
    l_line.m_nGender = a_nGender;
    l_line.m_cSound = a_cSound;
    l_pMessage->SendConversationLine(l_line);
}
