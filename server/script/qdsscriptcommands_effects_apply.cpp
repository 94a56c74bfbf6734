// Commands that read and change effect values, walk the effects an object carries, apply effects
// to objects and locations, and remove them.
#include <memory>

#include "gamerules/qdgameobject.h"
#include "gamerules/qdrules.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdslocation.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdsscriptcommands.h"

namespace qdsscriptcommands_effects_apply {

using Commands = CQDSScriptCommands;
using EffectPtr = std::unique_ptr<CGameEffect>;

// Type number of an effect that holds other effects. SetSubTypeKind and ApplyToObject both give it
// extra steps.
constexpr uint16_t kLinkEffect = 40;
// Only the walk in IterateEffects tests for this type. IsScriptVisible does not, so command 88 can
// still answer 1 for such an effect.
constexpr uint16_t kHiddenFromIteration = 67;

// Moves the effect on top of the stack into r_pEffect, which then owns it and deletes it on every
// return path of the handler. False means the pop itself failed; a null structure is replaced by a
// fresh effect, so after a true result callers dereference without a check.
bool PopEffect(Commands* a_pCommands, EffectPtr& r_pEffect)
{
    void* l_pStructure = nullptr;
    if (!a_pCommands->GetVM()->PopEngineStructure(Commands::STRUCTURE_EFFECT, l_pStructure)) {
        return false;
    }
    r_pEffect.reset(static_cast<CGameEffect*>(l_pStructure));
    if (r_pEffect == nullptr) {
        r_pEffect.reset(new CGameEffect(0));
    }
    return true;
}

// Does not take ownership: callers pass stack locals, entries still in an object's list, and
// effects an EffectPtr is about to delete. The pointer may be dead as soon as the handler returns.
int32_t PushEffect(Commands* a_pCommands, CGameEffect* a_pEffect)
{
    return a_pCommands->GetVM()->PushEngineStructure(Commands::STRUCTURE_EFFECT, a_pEffect) != 0
               ? Commands::kOk
               : Commands::kPushFailed;
}

int32_t PushInt(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) != 0 ? Commands::kOk : Commands::kPushFailed;
}

// All three tests must hold: a nonzero type, the exposed flag set, and a temporary or permanent
// duration. An instant effect is therefore not visible, and clearing m_bExposed is enough to hide
// an entry that is still in a list.
bool IsScriptVisible(const CGameEffect& a_effect)
{
    const uint16_t l_nDuration = a_effect.GetDurationType();
    return a_effect.m_nType != 0 && a_effect.m_bExposed != 0 &&
           (l_nDuration == CGameEffect::DURATION_TEMPORARY || l_nDuration == CGameEffect::DURATION_PERMANENT);
}

// Null covers two cases that callers treat alike: the id resolves to nothing, or it resolves to a
// game object that is not a server object.
CQDSObject* ServerObject(uint32_t a_oidObject)
{
    CQDGameObject* l_pObject = Commands::GetObject(a_oidObject);
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// 85 first, 86 next: the object's own cursor walks its script-visible effects.
int32_t IterateEffects(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = ServerObject(l_oidObject);
    // A missing object is not a script error: the script receives a placeholder effect, just as it
    // does at the end of a walk.
    if (l_pObject == nullptr) {
        CGameEffect l_invalid(0);
        return PushEffect(a_pCommands, &l_invalid);
    }
    // Only 85 rewinds; 86 goes on from the stored index. The cursor belongs to the object, so two
    // walks over the same object share it and a second 85 restarts both.
    if (a_nCommand == 85) {
        l_pObject->m_nEffectCursor = 0;
    }
    // With four entries, where 0 is hidden, 1 visible, 2 of type 67 and 3 visible, 85 returns
    // entry 1 and stores 2. The next 86 starts at 2, skips it, returns entry 3 and stores 4; the
    // one after that finds nothing.
    for (int32_t i = l_pObject->m_nEffectCursor; i < l_pObject->m_lstEffects.num; ++i) {
        CGameEffect* l_pEffect = l_pObject->m_lstEffects[i];
        if (l_pEffect != nullptr && l_pEffect->m_nType != kHiddenFromIteration && IsScriptVisible(*l_pEffect)) {
            l_pObject->m_nEffectCursor = static_cast<uint16_t>(i + 1);
            return PushEffect(a_pCommands, l_pEffect);
        }
    }
    // The end of the walk also rewinds, so a further 86 starts again at the first entry as 85
    // would.
    l_pObject->m_nEffectCursor = 0;
    CGameEffect l_invalid(0);
    return PushEffect(a_pCommands, &l_invalid);
}

// 87: hides every entry with the effect's id now; the AI master removes them when it delivers the
// event, so a running walk of the list is never disturbed.
int32_t RemoveEffect(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    EffectPtr l_pEffect;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject) || !PopEffect(a_pCommands, l_pEffect)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = ServerObject(l_oidObject);
    if (l_pObject == nullptr) {
        return Commands::kOk;
    }
    CGameEffect* l_pLast = nullptr;
    // The loop does not stop at the first match, since several entries can carry the same id. All
    // of them are hidden, and the last one serves as the model for the event's record.
    for (int32_t i = 0; i < l_pObject->m_lstEffects.num; ++i) {
        CGameEffect* l_pEntry = l_pObject->m_lstEffects[i];
        if (l_pEntry != nullptr && l_pEntry->m_nId == l_pEffect->m_nId) {
            // The entry keeps its place, so list indices and a stored m_nEffectCursor stay valid
            // while IterateEffects already passes over it.
            l_pEntry->m_bExposed = 0;
            l_pLast = l_pEntry;
        }
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    if (l_pLast == nullptr || l_pMaster == nullptr) {
        return Commands::kOk;
    }
    // The event carries its own record of the entry: the entry itself may leave the list (expiry,
    // another removal) before the event arrives, and the AI master deletes what it carries.
    auto* l_pRecord = new CGameEffect(*l_pLast, 0);
    l_pRecord->m_nType = l_pLast->m_nType;
    // A zero result means the event was not queued, so the record still belongs to this function
    // and must be deleted here. Otherwise it must not be touched again.
    if (l_pMaster->AddEventAfterDelay(0, 0, a_pCommands->GetCallerId(), l_oidObject, QD_AI_EVENT_REMOVE_EFFECT,
                                      l_pRecord) == 0) {
        delete l_pRecord;
    }
    return Commands::kOk;
}

// 88, 89, 90, 170, 305: facts of an effect value.
int32_t EffectFact(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    EffectPtr l_pEffect;
    if (!PopEffect(a_pCommands, l_pEffect)) {
        return Commands::kPopFailed;
    }
    switch (a_nCommand) {
    case 88: return PushInt(a_pCommands, IsScriptVisible(*l_pEffect) ? 1 : 0);
    case 89: return PushInt(a_pCommands, l_pEffect->GetDurationType());
    case 90: return PushInt(a_pCommands, l_pEffect->GetSubTypeKind());
    case 170: return PushInt(a_pCommands, l_pEffect->GetScriptEffectType());
    default: return PushInt(a_pCommands, l_pEffect->m_nSpellId);
    }
}

// 91: the creator.
int32_t EffectCreator(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    EffectPtr l_pEffect;
    if (!PopEffect(a_pCommands, l_pEffect)) {
        return Commands::kPopFailed;
    }
    return a_pCommands->GetVM()->PushObject(l_pEffect->m_oidCreator) != 0 ? Commands::kOk : Commands::kPushFailed;
}

// 112 magical, 113 supernatural, 114 extraordinary; a link passes the kind to all it holds.
int32_t SetSubTypeKind(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    EffectPtr l_pEffect;
    if (!PopEffect(a_pCommands, l_pEffect)) {
        return Commands::kPopFailed;
    }
    const uint16_t l_nKind = a_nCommand == 112   ? CGameEffect::SUBTYPE_MAGICAL
                             : a_nCommand == 113 ? CGameEffect::SUBTYPE_SUPERNATURAL
                                                 : CGameEffect::SUBTYPE_EXTRAORDINARY;
    // Replaces only the bits under the mask; the other bits of m_nSubType keep their values.
    l_pEffect->m_nSubType = static_cast<uint16_t>((l_pEffect->m_nSubType & ~CGameEffect::kSubTypeMask) | l_nKind);
    // Must follow the assignment above, because the held effects are to receive the new kind, not
    // the previous one.
    if (l_pEffect->m_nType == kLinkEffect) {
        l_pEffect->UpdateLinked();
    }
    return PushEffect(a_pCommands, l_pEffect.get());
}

// 355 versus alignment, 356 versus racial type: the slots depend on the effect's type.
int32_t Versus(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    EffectPtr l_pEffect;
    int32_t l_nFirst = 0;
    int32_t l_nSecond = 0;
    // The second integer is popped for 355 alone. Command 356 is registered with one integer, so
    // popping another would take a value that is not its own.
    if (!PopEffect(a_pCommands, l_pEffect) || !l_pVM->PopInteger(l_nFirst) ||
        (a_nCommand == 355 && !l_pVM->PopInteger(l_nSecond))) {
        return Commands::kPopFailed;
    }
    // The racial type may equal the row count: that value stands for "no racial type".
    const int32_t l_nRaces = g_pRules != nullptr ? g_pRules->m_nNumRaces : 0;
    // With 30 rows, 356 accepts 0 to 30 and rejects 31; without loaded rules only 0 passes. A
    // rejected value is no error: the effect goes back unchanged.
    const bool l_bValid = a_nCommand == 355 ? l_nFirst >= 0 && l_nFirst <= 5 : l_nFirst >= 0 && l_nFirst <= l_nRaces;
    if (l_bValid) {
        // Index of the first of two alignment integers; the racial type sits one slot before it.
        // It stays -1 for types that take no such limit, and these are returned unchanged.
        int32_t l_nSlot = -1;
        switch (l_pEffect->m_nType) {
        case 10: case 11: case 13: case 14: case 48: case 49: case 55: case 56: l_nSlot = 3; break;
        case 22: case 47: case 63: case 76: l_nSlot = 2; break;
        case 26: case 27: l_nSlot = 4; break;
        default: break;
        }
        // For type 10 the slot is 3, so 355 writes integers 3 and 4 and 356 writes integer 2. For
        // type 22 the slot is 2, giving 2 and 3, or 1. For type 26 it is 4, giving 4 and 5, or 3.
        if (l_nSlot >= 0 && a_nCommand == 355) {
            l_pEffect->SetInteger(l_nSlot, l_nFirst);
            l_pEffect->SetInteger(l_nSlot + 1, l_nSecond);
        } else if (l_nSlot >= 0) {
            l_pEffect->SetInteger(l_nSlot - 1, l_nFirst);
        }
    }
    return PushEffect(a_pCommands, l_pEffect.get());
}

// 357: the effect as it came.
int32_t SameEffect(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    EffectPtr l_pEffect;
    if (!PopEffect(a_pCommands, l_pEffect)) {
        return Commands::kPopFailed;
    }
    // No field is altered, but the pop must be answered by a push so that the script gets its
    // result value.
    return PushEffect(a_pCommands, l_pEffect.get());
}

// Instant for 0, temporary with the seconds for 1, permanent for anything else.
void SetApplicationDuration(CGameEffect& r_effect, int32_t a_nDurationType, float a_fSeconds)
{
    // The seconds are stored only for a temporary effect; in the other cases m_fDuration keeps
    // what it held. Negative numbers and anything above 1 end up permanent.
    if (a_nDurationType == 0) {
        r_effect.SetDurationType(CGameEffect::DURATION_INSTANT);
    } else if (a_nDurationType == 1) {
        r_effect.SetDurationType(CGameEffect::DURATION_TEMPORARY);
        r_effect.m_fDuration = a_fSeconds;
    } else {
        r_effect.SetDurationType(CGameEffect::DURATION_PERMANENT);
    }
}

// 216: at a location of an area.
int32_t ApplyAtLocation(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nDurationType = 0;
    EffectPtr l_pEffect;
    void* l_pStructure = nullptr;
    float l_fSeconds = 0.0f;
    if (!l_pVM->PopInteger(l_nDurationType) || !PopEffect(a_pCommands, l_pEffect) ||
        !l_pVM->PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure)) {
        return Commands::kPopFailed;
    }
    // Ownership is taken before the next pop, so a failing PopFloat still frees the location.
    std::unique_ptr<CQDSLocation> l_pLocation(static_cast<CQDSLocation*>(l_pStructure));
    if (!l_pVM->PopFloat(l_fSeconds)) {
        return Commands::kPopFailed;
    }
    SetApplicationDuration(*l_pEffect, l_nDurationType, l_fSeconds);
    CQDGameObject* l_pObject = l_pLocation != nullptr ? Commands::GetObject(l_pLocation->m_oidArea) : nullptr;
    CQDSArea* l_pArea = l_pObject != nullptr ? l_pObject->AsServerArea() : nullptr;
    // If the location is null or its area cannot be found, nothing is applied, the command still
    // succeeds, and the EffectPtr deletes the effect.
    if (l_pArea != nullptr) {
        const float* l_vPosition = l_pLocation->m_vPosition;
        const float* l_vFacing = l_pLocation->m_vOrientation;
        // The area takes the effect over through release. The position and facing pointers lead
        // into the location, which lives until this function returns.
        l_pArea->ApplyEffectAtLocation(l_pEffect.release(), l_vPosition[0], l_vPosition[1], l_vPosition[2],
                                       l_vFacing[0], l_vFacing[1], l_vFacing[2]);
    }
    return Commands::kOk;
}

// 220: on an object, which takes the effect over.
int32_t ApplyToObject(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nDurationType = 0;
    EffectPtr l_pEffect;
    uint32_t l_oidTarget = Commands::kInvalidObject;
    float l_fSeconds = 0.0f;
    if (!l_pVM->PopInteger(l_nDurationType) || !PopEffect(a_pCommands, l_pEffect) ||
        !l_pVM->PopObject(l_oidTarget) || !l_pVM->PopFloat(l_fSeconds)) {
        return Commands::kPopFailed;
    }
    SetApplicationDuration(*l_pEffect, l_nDurationType, l_fSeconds);
    CQDGameObject* l_pTarget = Commands::GetObject(l_oidTarget);
    if (l_pTarget == nullptr) {
        return Commands::kOk;
    }
    CQDSCreature* l_pCreator = Commands::GetCreature(l_pEffect->m_oidCreator);
    // A creator that is a creature with the override set replaces the level the effect came with.
    // This has to happen before ApplyEffect, after which the effect is no longer ours to change.
    if (l_pCreator != nullptr && l_pCreator->m_bCasterLevelOverride != 0) {
        l_pEffect->m_nCasterLevel = l_pCreator->m_nCasterLevelOverride;
    }
    CQDSObject* l_pObject = l_pTarget->AsServerObject();
    if (l_pObject == nullptr) {
        return Commands::kOk;
    }
    // Read now because release below empties l_pEffect, and the type is needed again after the
    // call.
    const bool l_bLink = l_pEffect->m_nType == kLinkEffect;
    if (l_bLink) {
        // Raised only around the ApplyEffect call for a link, so the object can tell during that
        // call that a script is applying one.
        l_pObject->m_bScriptLinkPending = 1;
    }
    l_pObject->ApplyEffect(l_pEffect.release(), 0, 1);
    // The effect may have destroyed the target on its way (a death, a destroying visual).
    if (l_bLink && Commands::GetObject(l_oidTarget) == l_pTarget) {
        // Reached only if the id still resolves to the same pointer. Without that lookup, this
        // write could land in an object already freed.
        l_pObject->m_bScriptLinkPending = 0;
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_effects_apply

// The signature string lists the arguments in the order the handler pops them: o object, i
// integer, f float, 0 effect, 2 location. A change to a handler's pops needs the same change here.
void CQDSScriptCommands::InitializeEffectApplyCommands()
{
    using namespace qdsscriptcommands_effects_apply;
    SetCommand(85, IterateEffects, "o");
    SetCommand(86, IterateEffects, "o");
    SetCommand(87, RemoveEffect, "o0");
    SetCommand(88, EffectFact, "0");
    SetCommand(89, EffectFact, "0");
    SetCommand(90, EffectFact, "0");
    SetCommand(170, EffectFact, "0");
    // EffectFact has no case for 305; its default branch answers with the spell id. Another number
    // registered on this handler would get the spell id too unless it receives its own case.
    SetCommand(305, EffectFact, "0");
    SetCommand(91, EffectCreator, "0");
    SetCommand(112, SetSubTypeKind, "0");
    SetCommand(113, SetSubTypeKind, "0");
    // SetSubTypeKind tests for 112 and 113 only, and 114 is what remains.
    SetCommand(114, SetSubTypeKind, "0");
    SetCommand(355, Versus, "0ii");
    SetCommand(356, Versus, "0i");
    SetCommand(357, SameEffect, "0");
    SetCommand(216, ApplyAtLocation, "i02f");
    SetCommand(220, ApplyToObject, "i0of");
}
