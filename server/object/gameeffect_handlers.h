// What the effect handler families share: finding objects, derived effects, queued AI events,
// feedback, world time and dice. Private to this library.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

#include "serverobject/gameeffect.h"
#include "serverobject/qdseffectlisthandler.h"

class CQDSObject;
class CQDSCreature;
class CServerTavApp;
class CServerAIMaster;
class CQDSArea;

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
// A table value (the column of the row) of the rules' cached tables; 0 when there is none.
int TableInt(const char* a_pTable, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue);
int TableString(const char* a_pTable, int32_t a_nRow, const char* a_pColumn, CTavString& r_sValue);
// The first letter of the table text, 0 when there is none.
char TableLetter(const char* a_pTable, int32_t a_nRow, const char* a_pColumn);
// Every creature of the creature's area but itself.
template <class Visit>
void ForOtherCreaturesOfArea(CQDSCreature* a_pCreature, Visit a_visit);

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
// The creature's feat (from its statistics) and total level, with or without the drained levels.
bool HasFeat(CQDSCreature* a_pCreature, uint16_t a_nFeat);
int32_t TotalLevel(CQDSCreature* a_pCreature, int a_bSubtractDrain);
// The creature's permission mask, condition and blood visual.
void SetPermissionMask(CQDSCreature* a_pCreature, uint16_t a_nMask);
uint16_t GetPermissionMask(CQDSCreature* a_pCreature);
void ApplyBlood(CQDSCreature* a_pCreature, const CGameEffect* a_pSource, int a_bLoading);
// The fall of a creature: state and animation by whether it faces the other object.
void Fall(CQDSCreature* a_pCreature, CQDSObject* a_pOther, int32_t a_nFacingState, int32_t a_nFacingAnim,
          int32_t a_nOtherState, int32_t a_nOtherAnim);
// Clears the actions while the object takes commands (a_bForce: setting the flag around it).
void ClearActions(CQDSObject* a_pObject, bool a_bForce);

// ---- What the handler families do outside the effect list, by family file ----
// Damage: the level of the spell under way for the concentration check (-1 when the spell asks
// for none; r_nSpell -1 when no spell from the table is under way), the class entry of the cast,
// whether it is conjured with the head; the appearance's "BLOODCOLR" letter; whether its
// "MODELTYPE" holds both "P" and "F"; the death line of the server log.
int32_t ConcentrationSpellLevel(CQDSCreature* a_pCreature, int32_t& r_nSpell, uint8_t& r_nClass, int& r_bHeadAnim);
char BloodColour(CQDSCreature* a_pCreature);
bool ModelHasPF(CQDSCreature* a_pCreature);
void WriteDeathLog(CQDSCreature* a_pCreature);
// Conditions: every other creature of the area perceives the creature anew, or stops acting
// against it; the weapon in the right hand taken (a_bTake, into a free hand) or knocked away.
void RefreshPerceptionOf(CQDSCreature* a_pCreature);
void StopTargetingByAll(CQDSCreature* a_pCreature);
void DisarmWeapon(CQDSCreature* a_pTarget, CQDSCreature* a_pDisarmer, bool a_bTake);
// Visuals: the visual played once for the players within range; a creature made from the
// blueprint with the point where it will stand (the nearest walkable point within 20 units,
// else a_vAt), its id or the invalid id; the module's concealed-creature list (an id listed at
// most once); whether the creature stands in an area of effect of a darkness spell; the shape
// message to the creature's player; the racial sight feats.
void SendVisualEffect(CQDSObject* a_pTarget, CGameEffect* a_pEffect, uint32_t a_oidSource, uint8_t a_nImpactKind,
                      const float* a_vImpact);
uint32_t SummonCreature(const CTavString& a_sTemplate, CQDSArea* a_pArea, const float* a_vAt, float* r_vPlaced);
void SetConcealed(CQDSCreature* a_pCreature, bool a_bConcealed);
bool InDarknessArea(CQDSCreature* a_pCreature);
void SendPolymorphMessage(CQDSCreature* a_pCreature, int32_t a_nChanged, int32_t a_nLocked);
bool RaceHasFeat(int32_t a_nRace, uint16_t a_nFeat);
// Afflictions and items: the class entry with the highest level after drain (the first of
// equal ones) and that level; the drained levels of an entry; whether the "ITEMPROPS" row of the
// property type allows the base item's column; the wearer's combat information.
int32_t HighestDrainedEntry(CQDSCreature* a_pCreature, int32_t& r_nLevel);
void AddDrainedLevels(CQDSCreature* a_pCreature, int32_t a_nEntry, int32_t a_nLevels);
bool ItemPropertyAllowed(int32_t a_nPropertyType, uint8_t a_nColumn);
void RefreshCombatInformation(CQDSCreature* a_pCreature);

}  // namespace gameeffect_handlers

#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"

template <class Visit>
void gameeffect_handlers::ForOtherCreaturesOfArea(CQDSCreature* a_pCreature, Visit a_visit)
{
    CServerTavApp* l_pApp = App();
    CQDSArea* l_pArea = a_pCreature->GetArea();
    if (l_pApp == nullptr || l_pArea == nullptr) {
        return;
    }
    for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
        CQDSCreature* l_pOther = l_pApp->GetCreatureById(l_pArea->m_aGameObjects[i]);
        if (l_pOther != nullptr && l_pOther != a_pCreature) {
            a_visit(l_pOther);
        }
    }
}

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
