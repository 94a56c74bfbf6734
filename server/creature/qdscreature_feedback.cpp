// The creature's feedback senders and identity answers: who hears about what the creature does
// (its own player, its master's player, the players nearby), and what it answers as a world
// object about its conversation, names, gender, portrait and script names.
#include <memory>
#include <string>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobject.h"
#include "platform/crtrand.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdseventrecords.h"
#include "serverstats/qdscombatround.h"
#include "serverworld/qdsequippeditems.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/tavlist.h"

namespace qdscreature_feedback {

using qdscreature_internal::App;

// Routes feedback records from a creature to players and answers questions about its identity,
// mostly from its statistics block. A sender chooses the audience and the record kind, and the
// records end in SendFeedbackRecord, which adds attack data where the kind calls for it; voice
// goes straight to the message object. Wider audiences are found by walking the server's player
// list with ForEachPlayerCreature and filtering by faction and distance. Ownership differs:
// SendFeedbackMessage and SendFeedbackToSelfAndMaster free the record they are given, while the
// witness and broadcast senders leave it with the caller.
constexpr float kNearbySquared = CQDSCreature::kNearby * CQDSCreature::kNearby;
constexpr uint8_t kKindSelf = 1;
constexpr uint8_t kKindEffect = 3;
constexpr uint8_t kKindTargeted = 4;
constexpr uint8_t kKindSpecialAttack = 5;
constexpr uint8_t kKindAttack = 6;
constexpr uint8_t kKindSelfAndMaster7 = 7;
constexpr uint8_t kKindSelfAndMaster = 9;
constexpr uint8_t kKindPlain = 11;

// Height counts as much as the other two axes, and no root is taken, so the result must be
// compared with a squared limit: an offset of (3, 4, 0) gives 25, not 5. Both pointers must be
// valid; IsNearby tests them first.
float DistanceSquared(const CQDSObject* a_pA, const CQDSObject* a_pB)
{
    float l_fSum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float l_fDelta = a_pA->m_vPosition[i] - a_pB->m_vPosition[i];
        l_fSum += l_fDelta * l_fDelta;
    }
    return l_fSum;
}

// The other creature stands in the same area within 30 units.
bool IsNearby(const CQDSObject* a_pFrom, const CQDSObject* a_pOther)
{
    // Two objects that are both in no area hold the same invalid id, so that id is ruled out
    // before the areas are compared. The limit is inclusive: a distance of exactly kNearby still
    // counts.
    return a_pFrom != nullptr && a_pOther != nullptr && a_pFrom->m_oidArea != QD_OBJECT_INVALID &&
           a_pFrom->m_oidArea == a_pOther->m_oidArea && DistanceSquared(a_pFrom, a_pOther) <= kNearbySquared;
}

CQDSCreature* PlayerCreature(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetCreature() : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// Calls the visitor for each connected player with the creature it controls.
template <class Visitor>
void ForEachPlayerCreature(Visitor a_visit)
{
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr) {
        return;
    }
    CTavLinkedList<CQDSPlayer>& l_players = l_pApp->GetPlayerList();
    TavListPos l_pos = l_players.GetHeadPos();
    while (l_pos != nullptr) {
        CQDSPlayer* l_pPlayer = l_players.GetAtPos(l_pos);
        // The position moves on before the visitor runs, so the walk no longer needs the current
        // node while feedback is being sent.
        l_players.GetNext(l_pos);
        // A player without a resolvable server creature is skipped, so visitors may use both
        // pointers without testing them.
        if (CQDSCreature* l_pCreature = PlayerCreature(l_pPlayer)) {
            a_visit(l_pPlayer, l_pCreature);
        }
    }
}

}  // namespace qdscreature_feedback

using namespace qdscreature_feedback;

// ---- Senders ----

void CQDSCreature::SendFeedbackRecord(CQDSPlayer* a_pPlayer, uint8_t a_nKind, CQDFeedbackMessage* a_pRecord,
                                      const CQDSAttackData* a_pAttack)
{
    // Tolerating a null player here lets callers pass the result of a player lookup straight
    // through, as SendToSelfAndMaster does.
    CQDSMessage* l_pMessage = qdscreature_internal::Message();
    if (l_pMessage == nullptr || a_pPlayer == nullptr || a_pRecord == nullptr) {
        return;
    }
    // Attack kinds carry the current attack of the attacker, object 0 of the record.
    const CQDSAttackData* l_pAttack = a_pAttack;
    // An attack passed by the caller wins. The lookup runs just for kinds 5 and 6, and when it
    // finds no attacker or no combat round the record is still sent, with a null attack.
    if (l_pAttack == nullptr && (a_nKind == kKindSpecialAttack || a_nKind == kKindAttack)) {
        CQDSCreature* l_pAttacker =
            a_pRecord->m_lstObjects.num > 0 ? qdscreature_internal::CreatureById(a_pRecord->m_lstObjects[0]) : nullptr;
        l_pAttack = l_pAttacker != nullptr && l_pAttacker->m_pCombatRound != nullptr
                        ? l_pAttacker->m_pCombatRound->GetCurrentAttack()
                        : nullptr;
    }
    l_pMessage->SendFeedbackMessage(qdscreature_internal::PlayerNumber(a_pPlayer), a_nKind, a_pRecord, l_pAttack);
}

// No attack is handed on, so an attack kind sent this way takes the attacker's current attack.
void CQDSCreature::SendFeedbackKind(CQDSPlayer* a_pPlayer, uint8_t a_nKind, CQDFeedbackMessage* a_pRecord)
{
    SendFeedbackRecord(a_pPlayer, a_nKind, a_pRecord);
}

// Takes ownership of the record and writes the message number into its integer 9. A null player
// means the player who controls this creature.
void CQDSCreature::SendFeedbackMessage(uint16_t a_nNumber, CQDFeedbackMessage* a_pRecord, CQDSPlayer* a_pPlayer)
{
    // Owned from the first step, so the return for a missing player frees the record too.
    std::unique_ptr<CQDFeedbackMessage> l_pRecord(a_pRecord);
    CServerTavApp* l_pApp = App();
    CQDSPlayer* l_pPlayer = a_pPlayer;
    if (l_pPlayer == nullptr && l_pApp != nullptr) {
        l_pPlayer = l_pApp->GetPlayerByObjectId(m_idSelf);
    }
    if (l_pPlayer == nullptr) {
        return;
    }
    // Messages that consist of a number alone come with no record, as from SetPortalState; a fresh
    // one is made to carry the number.
    if (l_pRecord == nullptr) {
        l_pRecord = std::make_unique<CQDFeedbackMessage>();
    }
    l_pRecord->SetInteger(9, a_nNumber);
    SendFeedbackKind(l_pPlayer, kKindPlain, l_pRecord.get());
}

// The record is borrowed and may go out twice, first to the master's player and then to the
// creature's own. Distance matters for the master alone: one in another area gets nothing, while
// the own player is still told.
void CQDSCreature::SendToSelfAndMaster(CQDFeedbackMessage* a_pRecord, uint8_t a_nKind)
{
    CServerTavApp* l_pApp = App();
    if (a_pRecord == nullptr || l_pApp == nullptr) {
        return;
    }
    if (CQDSCreature* l_pMaster = qdscreature_internal::CreatureById(m_oidMaster)) {
        CQDSPlayer* l_pMasterPlayer = l_pApp->GetPlayerByObjectId(l_pMaster->m_idSelf);
        if (l_pMasterPlayer != nullptr && IsNearby(this, l_pMaster)) {
            SendFeedbackKind(l_pMasterPlayer, a_nKind, a_pRecord);
        }
    }
    SendFeedbackKind(l_pApp->GetPlayerByObjectId(m_idSelf), a_nKind, a_pRecord);
}

// Frees the record after sending, unlike the kind 7 sender below, whose caller keeps it.
// Exchanging one for the other therefore means changing who deletes the record.
void CQDSCreature::SendFeedbackToSelfAndMaster(CQDFeedbackMessage* a_pRecord)
{
    std::unique_ptr<CQDFeedbackMessage> l_pRecord(a_pRecord);
    SendToSelfAndMaster(l_pRecord.get(), kKindSelfAndMaster);
}

void CQDSCreature::SendFeedbackToSelfAndMasterKind7(CQDFeedbackMessage* a_pRecord)
{
    SendToSelfAndMaster(a_pRecord, kKindSelfAndMaster7);
}

void CQDSCreature::SendToWitnesses(CQDFeedbackMessage* a_pRecord, uint8_t a_nKind, CQDSCreature* a_pOther,
                                   const CQDSAttackData* a_pAttack)
{
    if (a_pRecord == nullptr) {
        return;
    }
    // Without a second creature the other faction falls back to this creature's own, so the
    // faction test below simply checks the same value twice.
    const int32_t l_nOwnFaction = GetFactionId();
    const int32_t l_nOtherFaction = a_pOther != nullptr ? a_pOther->GetFactionId() : l_nOwnFaction;
    ForEachPlayerCreature([&](CQDSPlayer* a_pPlayer, CQDSCreature* a_pWitness) {
        const int32_t l_nFaction = a_pWitness->GetFactionId();
        const bool l_bGameMaster = a_pPlayer->AsDungeonMaster() != nullptr ||
                                   (a_pWitness->m_pStats != nullptr && a_pWitness->m_pStats->m_bIsDM != 0);
        const bool l_bConcerned = l_nFaction == l_nOwnFaction || l_nFaction == l_nOtherFaction || l_bGameMaster ||
                                  a_pWitness->m_nAssociateType == 7 || a_pWitness->m_nAssociateType == 8;
        // Being close to either party is enough: a concerned player 50 units from this creature
        // but 10 from the other one gets the record. A null other makes the second test false. The
        // tests are joined in one condition, so nobody gets two copies.
        if (l_bConcerned && (IsNearby(this, a_pWitness) || IsNearby(a_pOther, a_pWitness))) {
            SendFeedbackRecord(a_pPlayer, a_nKind, a_pRecord, a_pAttack);
        }
    });
}

void CQDSCreature::SendAttackFeedback(CQDFeedbackMessage* a_pRecord, const CQDSAttackRecord& a_attack,
                                      CQDSCreature* a_pOther)
{
    // The attacked event arrives after the round moved on to its next attack: the rolls travel
    // with the event's own copy of the attack, not with the round's current slot.
    CQDSAttackData l_attack;
    l_attack.m_nAttackGroup = a_attack.m_nAttackGroup;
    l_attack.m_nToHitRoll = a_attack.m_nToHitRoll;
    l_attack.m_nToHitMod = a_attack.m_nToHitModifier;
    l_attack.m_nAttackResult = a_attack.m_nAttackResult;
    l_attack.m_bCriticalThreat = a_attack.m_bCriticalThreat;
    l_attack.m_nWeaponAttackType = a_attack.m_nWeaponAttackType;
    l_attack.m_nAttackType = a_attack.m_nAttackType;
    l_attack.m_bRangedAttack = a_attack.m_bRangedAttack;
    l_attack.m_nThreatRoll = a_attack.m_nThreatRoll;
    l_attack.m_nAttackMode = a_attack.m_nAttackMode;
    l_attack.m_nConcealment = a_attack.m_nConcealment;
    l_attack.m_bSneakAttack = a_attack.m_bSneakAttack;
    l_attack.m_bDeathAttack = a_attack.m_bDeathAttack;
    l_attack.m_bCoupDeGrace = a_attack.m_bCoupDeGrace;
    // Attack type 1 without a coup de grace goes out as kind 6; type 0, type 65002 or a coup de
    // grace of whatever type goes out as kind 5.
    const bool l_bOrdinary = a_attack.m_nAttackType != 0 && a_attack.m_nAttackType != 65002 &&
                             a_attack.m_bCoupDeGrace == 0;
    SendToWitnesses(a_pRecord, l_bOrdinary ? kKindAttack : kKindSpecialAttack, a_pOther, &l_attack);
}

void CQDSCreature::SendEffectFeedback(CQDFeedbackMessage* a_pRecord, CQDSCreature* a_pOther)
{
    SendToWitnesses(a_pRecord, kKindEffect, a_pOther);
}

// May rewrite the caller's record: when object 0 is missing or the same as object 1, this creature
// becomes object 0, integer 0 becomes 512 and the kind changes from 4 to 1.
void CQDSCreature::SendTargetedFeedback(CQDFeedbackMessage* a_pRecord, CQDSCreature* a_pOther)
{
    if (a_pRecord == nullptr) {
        return;
    }
    // Reads past the end give the invalid id, so an empty object list counts as having no object
    // 0, and a list of one object keeps kind 4.
    const auto l_object = [a_pRecord](int32_t i) {
        return i < a_pRecord->m_lstObjects.num ? a_pRecord->m_lstObjects[i] : QD_OBJECT_INVALID;
    };
    uint8_t l_nKind = kKindTargeted;
    if (l_object(0) == QD_OBJECT_INVALID || l_object(0) == l_object(1)) {
        a_pRecord->SetObjectID(0, m_idSelf);
        a_pRecord->SetInteger(0, 512);
        l_nKind = kKindSelf;
    }
    SendToWitnesses(a_pRecord, l_nKind, a_pOther);
}

// Narrower than SendToWitnesses: the faction must match this creature's, with no exception for
// game masters or associate types, and distance is measured from this creature alone.
void CQDSCreature::BroadcastFeedback(CQDFeedbackMessage* a_pFeedback)
{
    if (a_pFeedback == nullptr) {
        return;
    }
    const int32_t l_nFaction = GetFactionId();
    ForEachPlayerCreature([&](CQDSPlayer* a_pPlayer, CQDSCreature* a_pMember) {
        if (a_pMember->GetFactionId() == l_nFaction && IsNearby(this, a_pMember)) {
            SendFeedbackKind(a_pPlayer, kKindPlain, a_pFeedback);
        }
    });
}

// Faction plays no part here. The speaker is at distance zero from itself, so its own player hears
// the voice too if the creature is player controlled and in a valid area.
void CQDSCreature::SendVoiceToNearby(int32_t a_nValue)
{
    ForEachPlayerCreature([&](CQDSPlayer* a_pPlayer, CQDSCreature* a_pListener) {
        if (a_pListener->GetIsPlayerControlled() && IsNearby(this, a_pListener)) {
            if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
                // Just the low byte of the value travels, so it should stay within 0 to 255; 256
                // would be sent as 0.
                l_pMessage->SendVoiceChat(qdscreature_internal::PlayerNumber(a_pPlayer), m_idSelf,
                                          static_cast<uint8_t>(a_nValue));
            }
        }
    });
}

void CQDSCreature::SendRandomVoiceToNearby()
{
    // The remainder is 0, 1 or 2, so the voice value is 1, 2 or 3.
    SendVoiceToNearby(1 + qdv::CrtRand() % 3);
}

// The attack's list keeps the pointer after the call, so the caller must not free the record once
// it is added. The creature must have a combat round.
void CQDSCreature::AddFeedbackToCurrentAttack(CQDFeedbackMessage* a_pRecord)
{
    if (a_pRecord != nullptr) {
        m_pCombatRound->GetCurrentAttack()->m_lstFeedback.Add(a_pRecord);
    }
}

// ---- Identity answers ----

CResRef CQDSCreature::GetDialogResRef()
{
    return m_pStats != nullptr ? m_pStats->m_cConversation : CResRef();
}

int CQDSCreature::GetInterruptable()
{
    return m_pStats != nullptr ? m_pStats->m_bInterruptable : 0;
}

uint8_t CQDSCreature::GetGender()
{
    return m_pStats != nullptr ? m_pStats->m_nGender : CQDSObject::GetGender();
}

// The result refers to the string inside the statistics, not to a copy: a write through it renames
// the creature, and it must not be held longer than the statistics live.
CTavLocString& CQDSCreature::GetFirstName()
{
    return m_pStats != nullptr ? m_pStats->m_sFirstName : CQDSObject::GetFirstName();
}

CTavLocString& CQDSCreature::GetLastName()
{
    return m_pStats != nullptr ? m_pStats->m_sLastName : CQDSObject::GetLastName();
}

// Falls back to an empty reference when there are no statistics, where the name and gender answers
// ask the base class.
CResRef CQDSCreature::GetPortrait()
{
    return m_pStats != nullptr ? m_pStats->m_cPortrait : CResRef();
}

void CQDSCreature::SetPortrait(const CResRef& a_cPortrait)
{
    if (m_pStats != nullptr) {
        m_pStats->m_cPortrait = a_cPortrait;
    }
}

// ---- Setters ----

void CQDSCreature::SetScript(int32_t a_nIndex, const CTavString& a_sName)
{
    // An index outside 0 to kScripts - 1 is ignored without notice, which protects the fixed array
    // from bad script numbers.
    if (a_nIndex >= 0 && a_nIndex < kScripts) {
        m_sScripts[a_nIndex] = a_sName;
    }
}

void CQDSCreature::SetAnimalCompanionName(const CTavString& a_sName)
{
    if (m_pStats != nullptr) {
        m_pStats->m_sAnimalCompanionName = a_sName;
    }
}

void CQDSCreature::SetFamiliarName(const CTavString& a_sName)
{
    if (m_pStats != nullptr) {
        m_pStats->m_sFamiliarName = a_sName;
    }
}

void CQDSCreature::SetPortalState(int32_t a_nState)
{
    // Repeating the current state sends nothing. The raw values are compared, so going from 1 to 2
    // counts as a change and sends 74 again.
    if (a_nState == m_nPortalState) {
        return;
    }
    m_nPortalState = a_nState;
    SendFeedbackMessage(a_nState != 0 ? 74 : 75, nullptr, nullptr);
}

// Builds a fresh picture of the worn items, compares it with the stored one and returns 1 if
// something visible changed, 0 otherwise.
int CQDSCreature::UpdateVisibleEquipmentCache()
{
    // Starting from a copy keeps the appearance fields that have nothing to do with equipment when
    // the whole structure is stored back. The slots below are named by bit, not by index: 0x10 is
    // bit 4.
    CQDSCreatureAppearance l_now = m_cAppearance;
    l_now.m_oidRightHand = m_pEquippedItems->GetItemIdInSlot(0x10);
    l_now.m_oidLeftHand = m_pEquippedItems->GetItemIdInSlot(0x20);
    l_now.m_oidChest = m_pEquippedItems->GetItemIdInSlot(0x2);
    l_now.m_oidHead = m_pEquippedItems->GetItemIdInSlot(0x1);
    l_now.m_oidCloak = m_pEquippedItems->GetItemIdInSlot(0x40);
    const auto l_visual = [](uint32_t a_oidItem) {
        return a_oidItem != QD_OBJECT_INVALID ? qdscreature_internal::ItemVisual(a_oidItem) : static_cast<uint8_t>(0);
    };
    l_now.m_nRightHandVisual = l_visual(l_now.m_oidRightHand);
    l_now.m_nLeftHandVisual = l_visual(l_now.m_oidLeftHand);
    const CQDSCreatureAppearance& l_was = m_cAppearance;
    // The hand visuals are compared besides the ids, so the same weapon with a changed visual is
    // still reported. The old state is a reference to the stored structure, so the comparison has
    // to finish before the store.
    if (l_now.m_oidRightHand == l_was.m_oidRightHand && l_now.m_oidLeftHand == l_was.m_oidLeftHand &&
        l_now.m_oidChest == l_was.m_oidChest && l_now.m_oidHead == l_was.m_oidHead &&
        l_now.m_oidCloak == l_was.m_oidCloak && l_now.m_nRightHandVisual == l_was.m_nRightHandVisual &&
        l_now.m_nLeftHandVisual == l_was.m_nLeftHandVisual) {
        return 0;
    }
    m_cAppearance = l_now;
    return 1;
}
