// The entries through which the server, its objects and conversations reach the creature, its
// statistics, the module, the AI master and the message object, and the world objects' own entries
// that reach creatures and messages.
#include "gamerules/qdfeedbackmessage.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/qdsdialog.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplayerturd.h"
#include "serverworld/qdsworldcreatures.h"
#include "serverworld/qdsworldmessages.h"
#include "serverworld/serverworldservices.h"

namespace serverworldservices_wiring {

// A creature possessed by a game master takes no side.
constexpr uint8_t kWiringGameMasterPossessed = 7;
// IsReactionSuspended treats this type just like 7; a change to one of the two has to consider the
// other.
constexpr uint8_t kWiringGameMasterPossessedOther = 8;

// Null without an application or without its message object, so callers test the result before
// they send.
CQDSMessage* WiringWriter()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
}

// Reads through the pointer without a test; the senders below check the player first.
uint32_t WiringPlayerId(const CQDSPlayer* a_pPlayer)
{
    return static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
}

// Folds two cases into one: a null object and an object that is no server object both come back as
// null, so the entries need only one test.
CQDSObject* WiringServerObject(CQDGameObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerObject() : nullptr;
}

// Works as WiringServerObject does, but for creatures. Entries that need statistics use this one,
// while those content with any server object use the other.
CQDSCreature* WiringCreature(CQDGameObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerCreature() : nullptr;
}

// Null while there is no application or it has no AI master.
CServerAIMaster* WiringAIMaster()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
}

}  // namespace serverworldservices_wiring

// ---- Objects, the AI master and the module ----

void CServerWorldServices::SetLastUpdateTime(CQDGameObject* a_pObject, uint32_t a_nDay, uint32_t a_nTime)
{
    // An object that is no server object is passed over silently; the caller gets no sign of it.
    if (CQDSObject* l_pObject = serverworldservices_wiring::WiringServerObject(a_pObject)) {
        l_pObject->SetLastUpdateTime(a_nDay, a_nTime);
    }
}

int32_t CServerWorldServices::GetAILevel(CQDGameObject* a_pObject)
{
    CQDSObject* l_pObject = serverworldservices_wiring::WiringServerObject(a_pObject);
    // The 0 for a missing object cannot be told from a real level 0.
    return l_pObject != nullptr ? l_pObject->m_nAILevel : 0;
}

void CServerWorldServices::RemoveFromAIMaster(CQDGameObject* a_pObject)
{
    CQDSObject* l_pObject = serverworldservices_wiring::WiringServerObject(a_pObject);
    CServerAIMaster* l_pMaster = serverworldservices_wiring::WiringAIMaster();
    // Both the object and the AI master must be there; if either is missing nothing is removed and
    // nothing is reported.
    if (l_pObject != nullptr && l_pMaster != nullptr) {
        l_pMaster->RemoveObject(l_pObject);
    }
}

// The level is handed on without a range check. Without an AI master the object is simply not
// added, and the caller does not learn of it.
void CServerWorldServices::AddToAIMaster(CQDGameObject* a_pObject, int32_t a_nLevel)
{
    CQDSObject* l_pObject = serverworldservices_wiring::WiringServerObject(a_pObject);
    CServerAIMaster* l_pMaster = serverworldservices_wiring::WiringAIMaster();
    if (l_pObject != nullptr && l_pMaster != nullptr) {
        l_pMaster->AddObject(l_pObject, a_nLevel);
    }
}

// The creature is given by id alone, so it is not checked here that the id still names one.
// Without a module the call has no effect.
void CServerWorldServices::AddOutsideCreature(uint32_t a_nCreatureId)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr) {
        l_pModule->AddObjectToLimbo(a_nCreatureId);
    }
}

void CServerWorldServices::RemoveOutsideCreature(uint32_t a_nCreatureId)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    // The conditional gives null when there is no application, so the one test covers a missing
    // application and a missing module.
    if (CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr) {
        l_pModule->RemoveObjectFromLimbo(a_nCreatureId);
    }
}

// ---- A game master's creature and a returning character ----

void CServerWorldServices::AddMoveAction(CQDGameObject* a_pCreature, const float* a_pPoint, uint32_t a_nAreaId)
{
    // The move is queued as a jump to the point. A null creature is not stopped here but handed
    // on, and the point goes on as a bare pointer.
    AddJumpToPointAction(serverworldservices_wiring::WiringCreature(a_pCreature), a_pPoint, a_nAreaId);
}

void CServerWorldServices::SetItemsPossessor(CQDGameObject* a_pCreature)
{
    // As with AddMoveAction, an object that is no creature arrives in ClaimCarriedItems as null.
    ClaimCarriedItems(serverworldservices_wiring::WiringCreature(a_pCreature));
}

// The mark lives in the statistics, so a creature without them stays unmarked. It has effects
// beyond this entry: a creature with m_bIsDM set is listed among the players when its area is
// saved. This entry only sets the mark and cannot clear it.
void CServerWorldServices::MarkGameMaster(CQDGameObject* a_pCreature)
{
    CQDSCreature* l_pCreature = serverworldservices_wiring::WiringCreature(a_pCreature);
    if (l_pCreature != nullptr && l_pCreature->m_pStats != nullptr) {
        l_pCreature->m_pStats->m_bIsDM = 1;
    }
}

// Only switches the flag on; no counterpart here takes it away.
void CServerWorldServices::SetCommandable(CQDGameObject* a_pCreature)
{
    if (CQDSObject* l_pObject = serverworldservices_wiring::WiringServerObject(a_pCreature)) {
        l_pObject->m_bCommandable = 1;
    }
}

// Any server object will do, not only a creature. 0 is the answer for a missing object.
int32_t CServerWorldServices::GetMaxHitPoints(CQDGameObject* a_pCreature)
{
    CQDSObject* l_pObject = serverworldservices_wiring::WiringServerObject(a_pCreature);
    return l_pObject != nullptr ? l_pObject->GetMaxHitPoints(1) : 0;
}

int32_t CServerWorldServices::GetCurrentHitPoints(CQDGameObject* a_pCreature)
{
    // Without the temporary points, which the setter below does not touch either.
    CQDSObject* l_pObject = serverworldservices_wiring::WiringServerObject(a_pCreature);
    return l_pObject != nullptr ? l_pObject->GetCurrentHitPoints(1) : 0;
}

// The value is stored as given, with no bound against GetMaxHitPoints: 50 stays 50 even where the
// maximum is 40. Callers pass a value already in range.
void CServerWorldServices::SetCurrentHitPoints(CQDGameObject* a_pCreature, int32_t a_nHitPoints)
{
    if (CQDSObject* l_pObject = serverworldservices_wiring::WiringServerObject(a_pCreature)) {
        l_pObject->m_nCurrentHitPoints = a_nHitPoints;
    }
}

// Feats belong to the statistics, so a creature without them is left as it is.
void CServerWorldServices::AddFeat(CQDGameObject* a_pCreature, uint16_t a_nFeat)
{
    CQDSCreature* l_pCreature = serverworldservices_wiring::WiringCreature(a_pCreature);
    if (l_pCreature != nullptr && l_pCreature->m_pStats != nullptr) {
        l_pCreature->m_pStats->AddFeat(a_nFeat);
    }
}

// The leading colons in the call matter: without them the name would find this member again and
// the call would recurse without end.
void CServerWorldServices::ApplyOwnEffect(CQDGameObject* a_pCreature, uint16_t a_nType, uint8_t a_nDurationType,
                                          int32_t a_nInteger0)
{
    ::ApplyOwnEffect(serverworldservices_wiring::WiringServerObject(a_pCreature), a_nType, a_nDurationType,
                     a_nInteger0);
}

// A missing turd answers false, which reads as an effect that is to be reapplied. The index is
// handed on unchecked.
bool CServerWorldServices::IsTurdEffectNotReapplied(CQDSPlayerTurd* a_pTurd, int32_t a_nIndex)
{
    return a_pTurd != nullptr && a_pTurd->IsEffectSkippedOnLoad(a_nIndex);
}

CTavString CServerWorldServices::GetCharacterFullName(CQDGameObject* a_pCreature)
{
    CQDSCreature* l_pCreature = serverworldservices_wiring::WiringCreature(a_pCreature);
    // A missing creature or missing statistics give an empty string, so callers can use the result
    // without a test.
    return l_pCreature != nullptr && l_pCreature->m_pStats != nullptr ? l_pCreature->m_pStats->GetFullName()
                                                                       : CTavString();
}

int32_t CServerWorldServices::GetCharacterTotalLevel(CQDGameObject* a_pCreature)
{
    CQDSCreature* l_pCreature = serverworldservices_wiring::WiringCreature(a_pCreature);
    // The 0 also stands for a missing creature or missing statistics.
    return l_pCreature != nullptr && l_pCreature->m_pStats != nullptr ? l_pCreature->m_pStats->GetLevel(0) : 0;
}

// ---- Messages of objects and conversations ----

void CServerWorldServices::SendFloatingStrRef(CServerTavAppInternal* /*a_pServer*/, CQDSPlayer* a_pPlayer,
                                              uint32_t a_oidObject, uint32_t a_nStrRef)
{
    // The text travels as a reference number inside an object event, not as a string. The server
    // argument is not used.
    CQDSMessage* l_pMessage = serverworldservices_wiring::WiringWriter();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        l_pMessage->SendObjectEvent(serverworldservices_wiring::WiringPlayerId(a_pPlayer), a_oidObject, a_nStrRef);
    }
}

// Calls the free function of the same name; the leading colons keep the member from calling
// itself. The same holds for the next two entries.
void CServerWorldServices::SendDialogSpokenText(const CQDSDialogSpokenLine& a_line)
{
    ::SendDialogSpokenText(a_line);
}

void CServerWorldServices::SendConversationEvent(int32_t a_nPlayerId, uint32_t a_oidObject, int32_t a_nCode)
{
    ::SendConversationEvent(a_nPlayerId, a_oidObject, a_nCode);
}

void CServerWorldServices::SendSpokenTalk(uint32_t a_oidSpeaker, const CTavLocString& a_sText, const CResRef& a_cSound,
                                          uint8_t a_nGender)
{
    ::SendSpokenTalk(a_oidSpeaker, a_sText, a_cSound, a_nGender);
}

// ---- The world objects' entries ----

void CServerWorldServices::CancelCreatureActivities(CQDSCreature* a_pCreature)
{
    // As any action that is not a combat one: the combat modes end.
    if (a_pCreature != nullptr) {
        a_pCreature->ResetActivitiesForAction(0);
    }
}

void CServerWorldServices::AddCreatedAreaEffect(CQDSObject* a_pCreator, uint32_t a_oidAreaEffect)
{
    // Keeps the list free of the invalid id and of duplicates: adding the same area effect twice
    // leaves one entry. The creator is tested first because the last condition reads its list.
    if (a_pCreator != nullptr && a_oidAreaEffect != QD_OBJECT_INVALID &&
        a_pCreator->m_lstEffectTargets.Contains(a_oidAreaEffect) == 0) {
        a_pCreator->m_lstEffectTargets.Add(a_oidAreaEffect);
    }
}

// A missing creature counts as not suspended. For the others the associate type alone decides.
bool CServerWorldServices::IsReactionSuspended(CQDSCreature* a_pCreature)
{
    using namespace serverworldservices_wiring;
    return a_pCreature != nullptr && (a_pCreature->m_nAssociateType == kWiringGameMasterPossessed ||
                                      a_pCreature->m_nAssociateType == kWiringGameMasterPossessedOther);
}

// The message takes no player here, only the corpse's id and its two flags.
void CServerWorldServices::RefreshCorpseWeapons(CQDSCreature* a_pCorpse)
{
    CQDSMessage* l_pMessage = serverworldservices_wiring::WiringWriter();
    if (l_pMessage == nullptr || a_pCorpse == nullptr) {
        return;
    }
    int32_t l_bSlot5Free = 0;
    int32_t l_bSlot4Free = 0;
    // Fills both flags through references, slot 5 before slot 4, and SendLootFlags takes them in
    // the same order. They have the same type, so a swap would compile and silently exchange the
    // slots.
    CQDSMessage::GetLootFlags(a_pCorpse, l_bSlot5Free, l_bSlot4Free);
    l_pMessage->SendLootFlags(a_pCorpse->m_idSelf, l_bSlot5Free, l_bSlot4Free);
}

void CServerWorldServices::SendBarterOfferChanged(CQDSPlayer* a_pPlayer, uint32_t a_oidItem, int a_bFlag)
{
    // The inventory message of the offer (minor 15).
    CQDSMessage* l_pMessage = serverworldservices_wiring::WiringWriter();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        // The flag is brought down to 0 or 1 before it is sent, so a caller's 4 still goes out as
        // 1. An item put into an offer is announced with 1.
        l_pMessage->SendInventoryItem(serverworldservices_wiring::WiringPlayerId(a_pPlayer), 15, a_oidItem,
                                      a_bFlag != 0 ? 1 : 0);
    }
}

void CServerWorldServices::SendItemStacked(CQDSPlayer* a_pPlayer, uint32_t a_oidItem)
{
    // The stacked item travels as the item message of the object major.
    CQDSMessage* l_pMessage = serverworldservices_wiring::WiringWriter();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        // Only the item's id is passed here; the new stack size is not an argument.
        l_pMessage->SendItemAcquired(serverworldservices_wiring::WiringPlayerId(a_pPlayer), a_oidItem);
    }
}
