// CQDSEffectHandlerSeams: every entry forwards to the server class or effect handler function that
// does the work, so that a caller not yet moved to that home still gets the real behaviour. The
// effect handlers themselves call those homes directly.
#include "serverobject/qdseffecthandlerseams.h"

#include <memory>

#include "gameeffect_handlers.h"
#include "gamerules/qdfeedbackmessage.h"
#include "scriptvm/virtualmachine.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsitem.h"

namespace qdseffecthandlerseams {

// Not owned: nothing here deletes the object it points to. Null is the normal state and means that
// the built-in forwarding object is used.
CQDSEffectHandlerSeams* g_pInstalled = nullptr;

}  // namespace qdseffecthandlerseams

// The pointer is read again on each call, so a change made through SetEffectHandlerSeams shows at
// the next call. A caller that keeps the returned reference goes on using the object it first got,
// even after another one is installed.
CQDSEffectHandlerSeams& GetEffectHandlerSeams()
{
    // Built on the first call, whether or not another object is installed, and kept until the
    // program ends, so the returned default never dangles while the server runs.
    static CQDSEffectHandlerSeams s_forwards;
    return qdseffecthandlerseams::g_pInstalled != nullptr ? *qdseffecthandlerseams::g_pInstalled : s_forwards;
}

// Replaces whatever was installed before. Passing null brings back the default forwards. The
// caller keeps ownership and must leave the object alive until it has been replaced or cleared,
// since later calls dereference it.
void SetEffectHandlerSeams(CQDSEffectHandlerSeams* a_pSeams)
{
    qdseffecthandlerseams::g_pInstalled = a_pSeams;
}

using namespace gameeffect_handlers;

// As in the other creature entries here, the creature pointer is dereferenced without a test, so
// callers must pass a live creature.
void CQDSEffectHandlerSeams::RefreshIdleAnimation(CQDSCreature* a_pCreature) { a_pCreature->SetAnimation(0); }
void CQDSEffectHandlerSeams::CloseOpenPanels(CQDSCreature* a_pCreature) { a_pCreature->CloseDistantInteractions(0); }
void CQDSEffectHandlerSeams::EnterCombat(CQDSCreature* a_pCreature) { a_pCreature->SetCombatState(1); }
void CQDSEffectHandlerSeams::RollInitiative(CQDSCreature* a_pCreature) { a_pCreature->RollInitiative(); }
void CQDSEffectHandlerSeams::BreakConditionsOfFaction(CQDSCreature* a_pCreature, int32_t a_nFactionId,
                                                      int32_t a_nAmount)
{
    a_pCreature->RemoveStateEffectsByFaction(a_nFactionId, a_nAmount);
}
// The caller id is dropped: RunScriptSlot receives only the slot, so passing a different id
// changes nothing.
void CQDSEffectHandlerSeams::RunCreatureScript(CQDSCreature* a_pCreature, int32_t a_nSlot, uint32_t /*a_oidCaller*/)
{
    a_pCreature->RunScriptSlot(a_nSlot);
}
void CQDSEffectHandlerSeams::SendDamageFeedback(CQDSCreature* a_pCreature, CQDFeedbackMessage* a_pRecord,
                                                CQDSCreature* a_pOther)
{
    // The temporary unique_ptr takes over the record and lives until the end of this full
    // expression. The record is therefore valid throughout the send and deleted right after it, so
    // the caller must pass a heap record and not touch it again.
    a_pCreature->SendEffectFeedback(std::unique_ptr<CQDFeedbackMessage>(a_pRecord).get(), a_pOther);
}
void CQDSEffectHandlerSeams::SendDeathFeedback(CQDSCreature* a_pCreature, CQDFeedbackMessage* a_pRecord,
                                               CQDSCreature* a_pKiller)
{
    // Same ownership as in SendDamageFeedback: the record is freed once the call returns, and the
    // caller gives it up.
    a_pCreature->SendTargetedFeedback(std::unique_ptr<CQDFeedbackMessage>(a_pRecord).get(), a_pKiller);
}
void CQDSEffectHandlerSeams::SendCombatFeedback(CQDSCreature* a_pCreature, CQDFeedbackMessage* a_pRecord)
{
    // The raw pointer goes straight on and is not wrapped in a unique_ptr, so this entry does not
    // delete the record itself, unlike the damage and death entries.
    a_pCreature->SendFeedbackToSelfAndMaster(a_pRecord);
}
// The order matters: the death slot is run first, while the associates have not yet been released,
// then the experience is awarded for the killer's id, and the associates are let go last. Moving
// the release up would change what the first two steps find.
void CQDSEffectHandlerSeams::CreatureDies(CQDSCreature* a_pCreature, uint32_t a_oidKiller)
{
    constexpr int32_t kScriptDeathSlot = 10;
    a_pCreature->RunScriptSlot(kScriptDeathSlot);
    a_pCreature->AwardExperience(a_oidKiller);
    a_pCreature->ReleaseDependentAssociates();
}
void CQDSEffectHandlerSeams::CreatureRaised(CQDSCreature* a_pCreature) { a_pCreature->UpdateEncumbranceState(0); }
void CQDSEffectHandlerSeams::RestoreSpell(CQDSCreature* a_pCreature, int32_t a_nSpell, uint8_t a_nClass)
{
    a_pCreature->RestoreSpell(a_nSpell, a_nClass);
}
int32_t CQDSEffectHandlerSeams::GetConcentrationSpellLevel(CQDSCreature* a_pCreature, int32_t& r_nSpell,
                                                           uint8_t& r_nClass, int& r_bHeadAnim)
{
    return ConcentrationSpellLevel(a_pCreature, r_nSpell, r_nClass, r_bHeadAnim);
}
// Returns nonzero only when the creature has a combat round, that round has started and the round
// itself accepts a pause of the given length. The tests short-circuit in that order, so a creature
// without a round answers 0 and the null pointer is never followed.
int CQDSEffectHandlerSeams::CanPauseForReaction(CQDSCreature* a_pCreature, CQDSCreature* a_pDamager,
                                                int32_t a_nMilliseconds)
{
    CQDSCombatRound* l_pRound = a_pCreature->m_pCombatRound.get();
    return l_pRound != nullptr && l_pRound->m_bRoundStarted != 0 &&
           l_pRound->GetActionResponsePossible(a_pDamager != nullptr ? a_pDamager->m_idSelf : kInvalid,
                                               a_nMilliseconds);
}
// No Part gives the round a step of its own for the damage a hit already brought into it.
void CQDSEffectHandlerSeams::OnDamaged(CQDSCreature* /*a_pCreature*/, CQDSCreature* /*a_pDamager*/) {}
int CQDSEffectHandlerSeams::SavingThrow(CQDSCreature* a_pCreature, uint8_t a_nKind, uint16_t a_nDC, uint8_t a_nVersus,
                                        uint32_t a_oidAgainst)
{
    // The last three arguments are fixed here, so callers of this entry can vary only the kind,
    // the DC, the versus type and the opponent.
    return a_pCreature->SavingThrowRoll(a_nKind, a_nDC, a_nVersus, a_oidAgainst, 1, 0xffff, 0);
}
int CQDSEffectHandlerSeams::HasFeat(CQDSCreature* a_pCreature, uint16_t a_nFeat)
{
    // The namespace qualifier is essential. Inside a member function the plain name finds the
    // member first, with the same parameters, so the call would recurse without end. The same
    // holds for the other entries here that share name and parameters with their helper, such as
    // StopTargetingByAll and SetConcealed.
    return gameeffect_handlers::HasFeat(a_pCreature, a_nFeat) ? 1 : 0;
}
int32_t CQDSEffectHandlerSeams::GetAbilityScore(CQDSCreature* a_pCreature, int32_t a_nAbility)
{
    // A creature without stats scores 0 instead of failing. The ability index is narrowed to eight
    // bits, so it must lie within 0 to 255; 256, for example, would be read as ability 0.
    return a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->GetAbilityStat(static_cast<uint8_t>(a_nAbility))
                                            : 0;
}
int32_t CQDSEffectHandlerSeams::GetSkillRank(CQDSCreature* a_pCreature, uint16_t a_nSkill, CQDSCreature* a_pVersus)
{
    return a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->GetSkillRank(a_nSkill, a_pVersus, 0) : 0;
}
int32_t CQDSEffectHandlerSeams::GetTotalLevel(CQDSCreature* a_pCreature, int a_bSubtractDrain)
{
    return TotalLevel(a_pCreature, a_bSubtractDrain);
}
int32_t CQDSEffectHandlerSeams::GetHighestDrainedEntry(CQDSCreature* a_pCreature, int32_t& r_nLevel)
{
    return HighestDrainedEntry(a_pCreature, r_nLevel);
}
void CQDSEffectHandlerSeams::AddDrainedLevels(CQDSCreature* a_pCreature, int32_t a_nEntry, int32_t a_nLevels)
{
    gameeffect_handlers::AddDrainedLevels(a_pCreature, a_nEntry, a_nLevels);
}
char CQDSEffectHandlerSeams::GetBloodColour(CQDSCreature* a_pCreature) { return BloodColour(a_pCreature); }
int CQDSEffectHandlerSeams::GetModelHasPF(CQDSCreature* a_pCreature) { return ModelHasPF(a_pCreature) ? 1 : 0; }
// Folds any nonzero flag value to 1, so callers may compare the result with 1.
int CQDSEffectHandlerSeams::IsLootable(CQDSCreature* a_pCreature) { return a_pCreature->m_bLootable != 0 ? 1 : 0; }
void CQDSEffectHandlerSeams::CreateBodyBag(CQDSCreature* a_pCreature) { a_pCreature->CreateBodyBag(); }
uint32_t CQDSEffectHandlerSeams::GetDecayTime(CQDSCreature* a_pCreature) { return a_pCreature->m_nDecayTime; }
void CQDSEffectHandlerSeams::ReleaseFromMaster(CQDSCreature* a_pCreature)
{
    // A creature whose master id resolves to no creature is left as it is. The removal goes
    // through the master because the master's side holds the associate entry.
    if (CQDSCreature* l_pMaster = CreatureById(a_pCreature->m_oidMaster)) {
        l_pMaster->RemoveAssociate(a_pCreature->m_idSelf);
    }
}
void CQDSEffectHandlerSeams::Dominate(CQDSCreature* a_pCreature, CQDSCreature* a_pMaster, int /*a_bLoading*/)
{
    // The link is made from the master's side, with associate kind 5. The loading flag is ignored,
    // so a load takes the same path as a fresh domination.
    a_pMaster->AddAssociate(a_pCreature->m_idSelf, 5);
}
void CQDSEffectHandlerSeams::LikeTarget(CQDSCreature* a_pCreator, CQDSCreature* a_pTarget)
{
    // The entry is stored on the creator and concerns the target, not the other way round.
    // ForgetLike must get the two creatures in the same order to find it again.
    a_pCreator->SetPersonalReputation(a_pTarget->m_idSelf, 100, 0, 180.0f);
}
void CQDSEffectHandlerSeams::ForgetLike(CQDSCreature* a_pCreator, CQDSCreature* a_pTarget)
{
    a_pCreator->RemovePersonalReputation(a_pTarget->m_idSelf);
}
void CQDSEffectHandlerSeams::RefreshPerceptionOf(CQDSCreature* a_pCreature)
{
    gameeffect_handlers::RefreshPerceptionOf(a_pCreature);
}
void CQDSEffectHandlerSeams::RefreshOwnPerception(CQDSCreature* a_pCreature)
{
    // Clearing comes first so that the update starts from an empty list and no earlier entry
    // carries over. In the reverse order the fresh entries would be thrown away.
    a_pCreature->ClearPerceptionList();
    a_pCreature->UpdatePerceptionList();
}
void CQDSEffectHandlerSeams::PlayLeaveAnimation(CQDSCreature* a_pCreature, int32_t a_nAnimation)
{
    a_pCreature->SetAnimation(a_nAnimation);
}
void CQDSEffectHandlerSeams::PlayArriveAnimation(CQDSCreature* a_pCreature, int32_t a_nAnimation)
{
    a_pCreature->SetAnimation(a_nAnimation);
}
void CQDSEffectHandlerSeams::StopTargetingByAll(CQDSCreature* a_pCreature)
{
    gameeffect_handlers::StopTargetingByAll(a_pCreature);
}
// Only the position changes: the area id is ignored. The point must be non-null and hold at least
// three floats, read as x, y and z.
void CQDSEffectHandlerSeams::Reappear(CQDSObject* a_pObject, uint32_t /*a_oidArea*/, const float* a_vPoint)
{
    a_pObject->SetPosition(a_vPoint[0], a_vPoint[1], a_vPoint[2], 0);
}
void CQDSEffectHandlerSeams::Disarm(CQDSCreature* a_pTarget, CQDSCreature* a_pDisarmer, int a_bTake)
{
    DisarmWeapon(a_pTarget, a_pDisarmer, a_bTake != 0);
}
int CQDSEffectHandlerSeams::Polymorph(CQDSCreature* a_pCreature, int32_t a_nRow, CGameEffect* a_pEffect,
                                      int a_bLoading)
{
    return a_pCreature->ApplyPolymorph(a_nRow, a_pEffect, a_bLoading) ? 1 : 0;
}
void CQDSEffectHandlerSeams::Unpolymorph(CQDSCreature* a_pCreature, CGameEffect* a_pEffect)
{
    a_pCreature->EndPolymorph(a_pEffect);
}
void CQDSEffectHandlerSeams::SendPolymorphMessage(CQDSCreature* a_pCreature, int32_t a_nFirst, int32_t a_nSecond)
{
    gameeffect_handlers::SendPolymorphMessage(a_pCreature, a_nFirst, a_nSecond);
}
uint32_t CQDSEffectHandlerSeams::SummonCreature(CQDSCreature* /*a_pSummoner*/, const CTavString& a_sTemplate,
                                               CQDSArea* a_pArea, const float* a_vAt, float* r_vPlaced)
{
    return gameeffect_handlers::SummonCreature(a_sTemplate, a_pArea, a_vAt, r_vPlaced);
}
void CQDSEffectHandlerSeams::Unsummon(CQDSCreature* a_pCreature)
{
    // The creature is not deleted here; a destroy event is posted with its own id in both places,
    // so the removal goes through event handling.
    Post(a_pCreature->m_idSelf, a_pCreature->m_idSelf, QD_AI_EVENT_DESTROY, nullptr, 0);
}
uint32_t CQDSEffectHandlerSeams::CreateAreaOfEffect(CQDSCreature* a_pCreature, CGameEffect* a_pEffect)
{
    return CQDSEffectListHandler::CreateAreaOfEffect(a_pCreature, a_pEffect);
}
int CQDSEffectHandlerSeams::InDarknessArea(CQDSCreature* a_pCreature)
{
    return gameeffect_handlers::InDarknessArea(a_pCreature) ? 1 : 0;
}
void CQDSEffectHandlerSeams::SetConcealed(CQDSCreature* a_pCreature, int a_bConcealed)
{
    gameeffect_handlers::SetConcealed(a_pCreature, a_bConcealed != 0);
}
void CQDSEffectHandlerSeams::StopTargeting(CQDSCreature* a_pObserver, CQDSCreature* a_pTarget)
{
    // Works in one direction: the observer drops its actions against the target, while the
    // target's own actions stay.
    a_pObserver->RemoveActionsAgainst(a_pTarget->m_idSelf);
}
int CQDSEffectHandlerSeams::RaceHasFeat(int32_t a_nRace, uint16_t a_nFeat)
{
    return gameeffect_handlers::RaceHasFeat(a_nRace, a_nFeat) ? 1 : 0;
}
// A placeable's dying is the death effect's own: its animation, death script event and destruction.
void CQDSEffectHandlerSeams::PlaceableDies(CQDSObject* /*a_pPlaceable*/) {}
// Opens the broken door and returns the door linked to it, leaving that one's state to the caller.
// Null means that there is nothing more to handle: the object is no door, it has no transition
// target, or the target is not a door.
CQDSObject* CQDSEffectHandlerSeams::DoorBreaks(CQDSObject* a_pDoor)
{
    CQDSDoor* l_pDoor = a_pDoor->AsServerDoor();
    if (l_pDoor == nullptr) {
        return nullptr;
    }
    l_pDoor->SetOpenState(3);
    CQDSObject* l_pOther = l_pDoor->GetTransitionTarget();
    CQDSDoor* l_pLinked = l_pOther != nullptr ? l_pOther->AsServerDoor() : nullptr;
    // A door that leads to itself counts as unlinked, so the caller does not handle the same door
    // twice. With door A leading to B the result is B; with A leading to A it is null.
    return l_pLinked != l_pDoor ? l_pLinked : nullptr;
}
// Properties reach an item as item property effects (type 91): applying or removing the effect runs
// the handler that files the property.
int CQDSEffectHandlerSeams::AddItemProperty(CQDSObject* a_pItem, CGameEffect* a_pEffect, int a_bLoading)
{
    // Success is judged by the effect count, since the result of ApplyEffect is not used. An item
    // going from 4 to 5 effects returns 1; one that still has 4 afterwards returns 0. The count
    // must be taken before the effect is applied.
    const int32_t l_nBefore = a_pItem->m_lstEffects.num;
    a_pItem->ApplyEffect(a_pEffect, a_bLoading, 0);
    return a_pItem->m_lstEffects.num > l_nBefore ? 1 : 0;
}
int CQDSEffectHandlerSeams::RemoveItemProperty(CQDSObject* a_pItem, CGameEffect* a_pEffect)
{
    // The match is by effect id, so the effect passed in must carry the id under which the
    // property was applied.
    return a_pItem->RemoveEffectById(a_pEffect->m_nId);
}
// The players see an item's properties in the item records of their object updates.
void CQDSEffectHandlerSeams::ItemChanged(CQDSObject* /*a_pItem*/, int /*a_bChanged*/) {}
int CQDSEffectHandlerSeams::ItemPropertyAllowed(int32_t a_nPropertyType, uint8_t a_nColumn)
{
    return gameeffect_handlers::ItemPropertyAllowed(a_nPropertyType, a_nColumn) ? 1 : 0;
}
void CQDSEffectHandlerSeams::RefreshCombatInformation(CQDSCreature* a_pCreature)
{
    gameeffect_handlers::RefreshCombatInformation(a_pCreature);
}
void CQDSEffectHandlerSeams::SendVisualEffect(CQDSObject* a_pTarget, CGameEffect* a_pEffect, uint32_t a_oidSource,
                                              uint8_t a_nImpactKind, const float* a_vImpact)
{
    gameeffect_handlers::SendVisualEffect(a_pTarget, a_pEffect, a_oidSource, a_nImpactKind, a_vImpact);
}
void CQDSEffectHandlerSeams::SendNotice(CQDSObject* a_pObject, uint32_t a_nStrRef)
{
    // The argument order is reversed here: the string reference goes first, then the object.
    CQDSEffectListHandler::BroadcastFloatingStrRef(a_nStrRef, a_pObject);
}
void CQDSEffectHandlerSeams::WriteDeathLog(CQDSCreature* a_pCreature)
{
    gameeffect_handlers::WriteDeathLog(a_pCreature);
}
char CQDSEffectHandlerSeams::GetVisualType(int32_t a_nVisual)
{
    return CQDSEffectListHandler::GetVisualType(a_nVisual);
}
int CQDSEffectHandlerSeams::GetTableInt(const char* a_pTable, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    return TableInt(a_pTable, a_nRow, a_pColumn, r_nValue);
}
int CQDSEffectHandlerSeams::GetTableString(const char* a_pTable, int32_t a_nRow, const char* a_pColumn,
                                           CTavString& r_sValue)
{
    return TableString(a_pTable, a_nRow, a_pColumn, r_sValue);
}
void CQDSEffectHandlerSeams::RunScript(const CTavString& a_sScript, CQDSObject* a_pObject)
{
    // An empty script name means no script and is skipped quietly, as is any call made while there
    // is no virtual machine.
    if (g_pVirtualMachine != nullptr && !a_sScript.IsEmpty()) {
        g_pVirtualMachine->RunScript(a_sScript, a_pObject->m_idSelf, 1);
    }
}
int CQDSEffectHandlerSeams::GetSpellProjectile(int32_t a_nSpell, int& r_bModel, int32_t& r_nPathType, int& r_bAnnounce,
                                               CTavString& r_sImpactScript)
{
    return CQDSObject::GetSpellProjectile(a_nSpell, r_bModel, r_nPathType, r_bAnnounce, r_sImpactScript);
}
void CQDSEffectHandlerSeams::IdentifySpell(CQDSObject* a_pCaster, int32_t a_nSpell)
{
    a_pCaster->IdentifySpell(a_nSpell);
}
void CQDSEffectHandlerSeams::NotifySpellObservers(CQDSObject* a_pCaster, int32_t a_nSpell, uint32_t a_oidTarget,
                                                  uint32_t a_oidSecond)
{
    a_pCaster->NotifySpellObservers(a_nSpell, a_oidTarget, a_oidSecond);
}
void CQDSEffectHandlerSeams::SendSpellProjectile(CQDSObject* a_pCaster, uint32_t a_oidTarget, const float* a_vStart,
                                                 const float* a_vEnd, int32_t a_nTime, uint8_t a_nKind,
                                                 int32_t a_nSpell)
{
    a_pCaster->SendSpellProjectile(a_oidTarget, a_vStart, a_vEnd, a_nTime, a_nKind, a_nSpell);
}
int CQDSEffectHandlerSeams::IsCarriedBy(CQDSCreature* a_pCreature, uint32_t a_oidItem)
{
    // A missing application object and an unknown item id both end as a null item, which the next
    // line turns into 0.
    CQDSItem* l_pItem = App() != nullptr ? App()->GetItemById(a_oidItem) : nullptr;
    // The possessor test runs only for a found item. The conditional operator binds last, so the
    // whole condition decides between 1 and 0.
    return l_pItem != nullptr && l_pItem->m_oidPossessor == a_pCreature->m_idSelf ? 1 : 0;
}
