// What the effect handler families share: finding objects, derived effects, queued AI events,
// feedback, world time and dice. Private to this library.
#pragma once

#include <cstdint>

#include "serverobject/gameeffect.h"
#include "serverobject/qdseffecthandlerseams.h"
#include "serverobject/qdseffectlisthandler.h"

class CQDSObject;
class CQDSCreature;
class CServerTavApp;
class CServerAIMaster;

namespace gameeffect_handlers {

using Handler = CQDSEffectListHandler;

// Effect types the families build or look for.
enum EffectType : uint16_t {
    kHasteSource = 1, kResurrection = 4, kDisease = 5, kSummon = 6, kCondition = 8, kConditionState = 9,
    kAttackDecrease = 11, kTemporaryHitPoints = 15, kDamageImmunityIncrease = 16, kDamageImmunityDecrease = 17,
    kDeath = 19, kPermissionMask = 23, kSpellFailure = 25, kSaveIncrease = 26, kSaveDecrease = 27,
    kSpeedIncrease = 28, kSpeedDecrease = 29, kVisual = 30, kSlowSource = 3, kSpellResistanceIncrease = 33,
    kSpellResistanceDecrease = 34, kPoison = 35, kAbilityIncrease = 36, kAbilityDecrease = 37, kDamage = 38,
    kHeal = 39, kHaste = 41, kSlow = 42, kExtraAttacks = 44, kInvisibility = 47, kACIncrease = 48,
    kACDecrease = 49, kSkillDecrease = 56, kDrift = 57, kStateValue = 58, kStateFlag = 59, kPolymorph = 62,
    kSanctuary = 63, kTimeStop = 64, kIcon = 67, kPresetVisual = 69, kDarkSight = 71, kClearSight = 72,
    kBlindness = 73, kMissChance = 75, kAppear = 81, kPeriodicDamage = 84, kSuspendedBlindness = 89,
    kSchoolSpellFailure = 92, kEnemyAttackBonus = 24, kKeenSight = 70,
};

constexpr uint32_t kInvalid = CGameEffect::kInvalidObject;

CServerTavApp* App();
CServerAIMaster* Master();
CQDSObject* ObjectById(uint32_t a_oid);
CQDSCreature* CreatureById(uint32_t a_oid);
CQDSCreature* AsCreature(CQDSObject* a_pObject);
inline CQDSEffectHandlerSeams& Seams() { return GetEffectHandlerSeams(); }

// A derived effect (same id, duration, expiry, creator, spell) of the type with room for eight
// integers.
CGameEffect* Derived(const CGameEffect* a_pSource, uint16_t a_nType, int a_bCopyIcon = 0);
// A fresh effect with a new id, instant unless told otherwise.
CGameEffect* Fresh(uint16_t a_nType, uint16_t a_nDuration, uint32_t a_oidCreator);
void ApplyTo(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading);
// Queues the event; the data is released when it cannot be queued.
void Post(uint32_t a_oidCaller, uint32_t a_oidObject, int32_t a_nEvent, void* a_pData, uint32_t a_nMilliseconds);
// Event 10 carrying a script event of the type (integer 0 the value).
void PostScriptEvent(uint32_t a_oidCaller, uint32_t a_oidObject, uint32_t a_nType, int32_t a_nValue = 0,
                     bool a_bValue = false);
// Feedback n with object 0 = the target (and the integers) to the creature.
void SendFeedback(CQDSCreature* a_pTo, uint16_t a_nNumber, uint32_t a_oidObject0, int32_t a_nCount = 0,
                  const int32_t* a_pIntegers = nullptr);
// A random 1-20 and 0..n-1 from the game's 15-bit generator.
int32_t D20();
int32_t Random(int32_t a_nBelow);
bool GetNow(uint32_t& r_nDay, uint32_t& r_nTime);
// Now plus the milliseconds, as world day and time.
bool NowPlus(uint64_t a_nMilliseconds, uint32_t& r_nDay, uint32_t& r_nTime);
// The apply/remove conventions as short names.
inline bool Dead(CQDSObject* a_pObject, int a_bLoading) { return Handler::RefusedWhenDead(a_pObject, a_bLoading); }
inline bool Plot(CQDSObject* a_pObject) { return Handler::RefusedForPlot(a_pObject); }
bool Immune(CQDSObject* a_pObject, CGameEffect* a_pEffect, int32_t a_nType, int32_t a_nFeedback);
inline void Icon(CQDSObject* a_pObject, CGameEffect* a_pEffect, int32_t a_nIcon, int a_bLoading)
{
    Handler::ApplyIcon(a_pObject, a_pEffect, a_nIcon, a_bLoading);
}
// Every effect of the object with another id and of the type, in list order.
template <class Visit>
void ForOthers(CQDSObject* a_pObject, const CGameEffect* a_pEffect, uint16_t a_nType, Visit a_visit);
// The creature's permission mask, condition and blood visual.
void SetPermissionMask(CQDSCreature* a_pCreature, uint16_t a_nMask);
uint16_t GetPermissionMask(CQDSCreature* a_pCreature);
void ApplyBlood(CQDSCreature* a_pCreature, const CGameEffect* a_pSource, int a_bLoading);
// The fall of a creature: state and animation by whether it faces the other object.
void Fall(CQDSCreature* a_pCreature, CQDSObject* a_pOther, int32_t a_nFacingState, int32_t a_nFacingAnim,
          int32_t a_nOtherState, int32_t a_nOtherAnim);
// Clears the actions while the object takes commands (a_bForce: setting the flag around it).
void ClearActions(CQDSObject* a_pObject, bool a_bForce);

}  // namespace gameeffect_handlers

#include "serverobject/qdsobject.h"

template <class Visit>
void gameeffect_handlers::ForOthers(CQDSObject* a_pObject, const CGameEffect* a_pEffect, uint16_t a_nType,
                                   Visit a_visit)
{
    for (int32_t i = 0; i < a_pObject->m_lstEffects.num; ++i) {
        CGameEffect* l_pOther = a_pObject->m_lstEffects[i];
        if (l_pOther != nullptr && l_pOther->m_nType == a_nType &&
            (a_pEffect == nullptr || l_pOther->m_nId != a_pEffect->m_nId)) {
            a_visit(l_pOther);
        }
    }
}
