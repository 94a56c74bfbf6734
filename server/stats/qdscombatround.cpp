// The combat round: attack records and weapons, the attack count and schedule, the round's clock,
// its scheduled actions and special attacks; also the item reader of the combat rules and the
// combat debugging switch.
#include "serverstats/qdscombatround.h"

#include <algorithm>
#include <cmath>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "platform/crtrand.h"
#include "qdscombatinternal.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscombatitems.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

using namespace qdscombat;

namespace qdscombatround_impl {

// A combat step takes this time off the round through DecrementRoundLength, while the reposition
// in ScheduleAttacks just carries it as its animation time.
constexpr int32_t kStepAnimationTime = 500;
constexpr int32_t kEquipAnimationTime = 1500;
constexpr uint16_t kAttackAnimation = 9;
// The cleave, circle kick and whirlwind numbers double as attack codes: AddSingleAttack queues
// them, and they end up in m_nAttackType of an attack record.
constexpr uint16_t kFeatCleave = 6;
constexpr uint16_t kFeatGreaterCleave = 391;
constexpr uint16_t kFeatCircleKick = 409;
constexpr uint16_t kFeatWhirlwind = 867;
constexpr uint16_t kFeatImprovedWhirlwind = 868;
constexpr uint16_t kFeatRapidReload = 411;
constexpr uint16_t kFeatMonkFlurryWeapon = 899;
constexpr uint16_t kFeatSmallWeaponFlurry = 866;
constexpr uint16_t kFeedbackModeRefused = 188;
// Index into the owner's m_sScripts of the script that EndCombatRound runs.
constexpr int32_t kEndRoundScript = 6;

// Both numbers go to Format on each call, so a text that names just the id leaves the value
// unused. Without the base object or its debug log the call does nothing.
void Log(const char* a_pFormat, uint32_t a_nId, int32_t a_nValue = 0)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format(a_pFormat, a_nId, a_nValue);
    g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
}

void LogText(const char* a_pText)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(CTavString(a_pText));
    }
}

// Crossbows (6 and 7) take one shot a round unless the creature reloads rapidly.
bool IsCrossbow(int32_t a_nBaseItem)
{
    return a_nBaseItem == 6 || a_nBaseItem == 7;
}

// An empty hand passes the invalid id, gets no base item and so counts as not ranged.
bool IsRangedItem(uint32_t a_oidItem)
{
    const CQDBaseItem* l_pBase = GetCombatBaseItem(a_oidItem);
    return l_pBase != nullptr && l_pBase->m_nWeaponRanged != 0;
}

// trunc(value / length * (length - amount)), computed without overflow. A cut longer than the
// round leaves nothing of it: times fall to 0 instead of turning negative.
int32_t Rescale(int32_t a_nValue, int32_t a_nLength, int32_t a_nAmount)
{
    // The first test also keeps the division below from a zero length. Example: a time of 3000 in
    // a round of 6000 cut by 1500 becomes 0.5 * 4500 = 2250.
    if (a_nLength <= 0 || a_nAmount >= a_nLength) {
        return 0;
    }
    const double l_fScaled = static_cast<double>(a_nValue) / a_nLength * (static_cast<double>(a_nLength) - a_nAmount);
    // Converting a double outside the int range is undefined, so both ends are caught before the
    // cast. A saved timer that is huge against a short round can get here.
    if (l_fScaled >= 2147483647.0) {
        return INT32_MAX;
    }
    if (l_fScaled <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(l_fScaled);
}

// a + b clamped to the 32-bit range: saved timers may hold anything.
int32_t AddClamped(int32_t a_nA, int32_t a_nB)
{
    // The sum is formed in 64 bits, where two 32-bit values cannot overflow, and is narrowed after
    // the clamp.
    const int64_t l_nSum = static_cast<int64_t>(a_nA) + a_nB;
    return static_cast<int32_t>(std::clamp<int64_t>(l_nSum, INT32_MIN, INT32_MAX));
}

}  // namespace qdscombatround_impl

using namespace qdscombatround_impl;

// ---- Item reader and debugging switch ----

int32_t GetCombatItemBaseItem(uint32_t a_oidItem)
{
    const CQDSItem* l_pItem = a_oidItem != QD_OBJECT_INVALID ? GetServerItem(a_oidItem) : nullptr;
    // The -1 for a missing item matches none of the base item numbers tested in this code, so an
    // empty hand fails tests such as IsCrossbow.
    return l_pItem != nullptr ? l_pItem->m_nBaseItem : -1;
}

// Returns 1 and fills the cost value when the item has the property. On 0 the caller's variable is
// left untouched, so it must hold a usable default beforehand.
int GetCombatItemProperty(uint32_t a_oidItem, uint16_t a_nType, uint16_t& r_nCostValue)
{
    CQDSItem* l_pItem = a_oidItem != QD_OBJECT_INVALID ? GetServerItem(a_oidItem) : nullptr;
    CQDItemProperty l_property;
    if (l_pItem == nullptr || l_pItem->GetItemProperty(l_property, a_nType, 0) == 0) {
        return 0;
    }
    r_nCostValue = l_property.m_nCostValue;
    return 1;
}

CQDBaseItem* GetCombatBaseItem(uint32_t a_oidItem)
{
    if (a_oidItem == QD_OBJECT_INVALID || g_pRules == nullptr || g_pRules->m_pBaseItemArray == nullptr) {
        return nullptr;
    }
    return g_pRules->m_pBaseItemArray->GetBaseItem(GetCombatItemBaseItem(a_oidItem));
}

bool GetCombatDebugging()
{
    const CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && l_pApp->GetDebugMode() != 0;
}

// ---- Attack records ----

CQDSAttackData::~CQDSAttackData()
{
    // The record owns the feedback messages in its list, which are plain pointers, so they are
    // deleted by hand here and in Reset.
    for (int32_t i = 0; i < m_lstFeedback.num; ++i) {
        delete m_lstFeedback[i];
    }
}

// Puts the record back to its unused state. An attack type of 0 is what marks it as free for
// AddSpecialAttack and MoveSpecialAttackIntoPlay.
void CQDSAttackData::Reset()
{
    m_nAttackGroup = 255;
    m_nAnimationLength = 0;
    m_oidReactObject = QD_OBJECT_INVALID;
    m_nReactionDelay = 0;
    m_nReactionAnimation = 0;
    m_nReactionAnimationLength = 0;
    m_nToHitRoll = 0;
    m_nThreatRoll = 0;
    m_nToHitMod = 0;
    m_nMissedBy = 0;
    // -1 means that the slot took no damage at all, as opposed to a hit that did 0. AddDamage and
    // GetTotalDamage both rely on the difference.
    std::fill(std::begin(m_aDamage), std::end(m_aDamage), static_cast<int16_t>(-1));
    m_nWeaponAttackType = kOnHand;
    m_nAttackMode = 0;
    m_nConcealment = 0;
    m_bRangedAttack = 0;
    m_bSneakAttack = 0;
    m_bDeathAttack = 0;
    m_bKillingBlow = 0;
    m_bCoupDeGrace = 0;
    m_bCriticalThreat = 0;
    m_bAttackDeflected = 0;
    m_nAttackResult = 0;
    m_nAttackType = 0;
    m_nSpecialAttackId = 255;
    std::fill(std::begin(m_vRangedTarget), std::end(m_vRangedTarget), 0.0f);
    m_oidAmmoItem = QD_OBJECT_INVALID;
    m_sAttackDebugText = CTavString();
    m_sDamageDebugText = CTavString();
    m_lstOnHitEffects.SetSize(0);
    m_lstOnHitSpellScripts.SetSize(0);
    m_lstOnHitSpellScriptsOther.SetSize(0);
    // The messages are deleted before the list is emptied, since SetSize works on the bare
    // pointers and their owner is this record.
    for (int32_t i = 0; i < m_lstFeedback.num; ++i) {
        delete m_lstFeedback[i];
    }
    m_lstFeedback.SetSize(0);
}

// Copies the plain values, and the debug texts on request. The on-hit lists and the feedback list
// are not copied; sharing the feedback pointers would have two records delete the same messages.
void CQDSAttackData::Copy(const CQDSAttackData& a_other, int a_bWithTexts)
{
    m_nAttackGroup = a_other.m_nAttackGroup;
    m_nAnimationLength = a_other.m_nAnimationLength;
    m_oidReactObject = a_other.m_oidReactObject;
    m_nReactionDelay = a_other.m_nReactionDelay;
    m_nReactionAnimation = a_other.m_nReactionAnimation;
    m_nReactionAnimationLength = a_other.m_nReactionAnimationLength;
    m_nToHitRoll = a_other.m_nToHitRoll;
    m_nThreatRoll = a_other.m_nThreatRoll;
    m_nToHitMod = a_other.m_nToHitMod;
    m_nMissedBy = a_other.m_nMissedBy;
    std::copy(std::begin(a_other.m_aDamage), std::end(a_other.m_aDamage), std::begin(m_aDamage));
    m_nWeaponAttackType = a_other.m_nWeaponAttackType;
    m_nAttackMode = a_other.m_nAttackMode;
    m_nConcealment = a_other.m_nConcealment;
    m_bRangedAttack = a_other.m_bRangedAttack;
    m_bSneakAttack = a_other.m_bSneakAttack;
    m_bDeathAttack = a_other.m_bDeathAttack;
    m_bKillingBlow = a_other.m_bKillingBlow;
    m_bCoupDeGrace = a_other.m_bCoupDeGrace;
    m_bCriticalThreat = a_other.m_bCriticalThreat;
    m_bAttackDeflected = a_other.m_bAttackDeflected;
    m_nAttackResult = a_other.m_nAttackResult;
    m_nAttackType = a_other.m_nAttackType;
    m_nSpecialAttackId = a_other.m_nSpecialAttackId;
    std::copy(std::begin(a_other.m_vRangedTarget), std::end(a_other.m_vRangedTarget), std::begin(m_vRangedTarget));
    m_oidAmmoItem = a_other.m_oidAmmoItem;
    if (a_bWithTexts != 0) {
        m_sAttackDebugText = a_other.m_sAttackDebugText;
        m_sDamageDebugText = a_other.m_sDamageDebugText;
    }
}

// Adds to one damage slot and keeps the result within int16_t. Slots outside the table are
// ignored.
void CQDSAttackData::AddDamage(int32_t a_nSlot, int32_t a_nAmount)
{
    if (a_nSlot < 0 || a_nSlot >= kDamageSlots) {
        return;
    }
    int16_t& r_nSlot = m_aDamage[a_nSlot];
    // A slot at -1 or 0 is overwritten, not added to, so that the -1 mark does not cost a point:
    // -1 with 5 gives 5, and a negative amount gives 0.
    if (r_nSlot <= 0) {
        r_nSlot = static_cast<int16_t>(std::clamp(a_nAmount, 0, 32767));
    } else {
        // Once a slot holds damage, a negative amount cannot take it below 1: 10 with -20 stays at
        // 1.
        r_nSlot = static_cast<int16_t>(std::clamp(r_nSlot + a_nAmount, 1, 32767));
    }
}

// Sums the slots that were hit, passing over those still at -1. With the flag set the first three
// slots are left out and the sum starts at slot 3.
int32_t CQDSAttackData::GetTotalDamage(int a_bWithoutPhysical) const
{
    int32_t l_nTotal = 0;
    for (int i = a_bWithoutPhysical != 0 ? 3 : 0; i < kDamageSlots; ++i) {
        if (m_aDamage[i] >= 0) {
            l_nTotal += m_aDamage[i];
        }
    }
    return l_nTotal;
}

// ---- Round: records and weapons ----

CQDSCombatRound::CQDSCombatRound(CQDSCreature* a_pOwner) : m_pOwner(a_pOwner) {}

CQDSCombatRound::~CQDSCombatRound() = default;

uint32_t CQDSCombatRound::OwnerId() const
{
    return m_pOwner != nullptr ? m_pOwner->m_idSelf : QD_OBJECT_INVALID;
}

// An index out of range gives the last record, so the result is never null, but a caller with a
// bad index then shares that record with the real last attack.
CQDSAttackData* CQDSCombatRound::GetAttack(int32_t a_nIndex)
{
    return &m_aAttacks[a_nIndex >= 0 && a_nIndex < kAttacks ? a_nIndex : kAttacks - 1];
}

void CQDSCombatRound::ResetAttacks()
{
    for (CQDSAttackData& r_attack : m_aAttacks) {
        r_attack.Reset();
    }
}

// Whatever lies in the left hand is returned without a check of its kind; CalculateOffHandAttacks
// makes that check. With the left hand empty, a double weapon in the right hand serves as its own
// off-hand weapon.
uint32_t CQDSCombatRound::GetOffHandWeapon() const
{
    if (m_pOwner == nullptr || m_pOwner->m_pEquippedItems == nullptr) {
        return QD_OBJECT_INVALID;
    }
    const uint32_t l_oidLeft = m_pOwner->m_pEquippedItems->GetItemIdInSlot(kSlotLeftHand);
    if (l_oidLeft != QD_OBJECT_INVALID) {
        return l_oidLeft;
    }
    const uint32_t l_oidRight = m_pOwner->m_pEquippedItems->GetItemIdInSlot(kSlotRightHand);
    const CQDBaseItem* l_pBase = GetCombatBaseItem(l_oidRight);
    return l_pBase != nullptr && l_pBase->m_nWeaponWield == kWieldDouble ? l_oidRight : QD_OBJECT_INVALID;
}

// Type 0 asks GetWeaponAttackType for the current attack's type. That call may roll dice for
// creature weapons, so two calls with 0 can name different weapons; pass the stored type when the
// answer must stay the same.
uint32_t CQDSCombatRound::GetCurrentAttackWeapon(uint8_t a_nWeaponAttackType)
{
    if (m_pOwner == nullptr || m_pOwner->m_pEquippedItems == nullptr) {
        return QD_OBJECT_INVALID;
    }
    if (a_nWeaponAttackType == 0) {
        a_nWeaponAttackType = GetWeaponAttackType();
    }
    const CQDSEquippedItems& l_equipped = *m_pOwner->m_pEquippedItems;
    switch (a_nWeaponAttackType) {
    case CQDSAttackData::kOnHand:
    case CQDSAttackData::kExtraOnHand: return l_equipped.GetItemIdInSlot(kSlotRightHand);
    case CQDSAttackData::kOffHand: return GetOffHandWeapon();
    case CQDSAttackData::kCreatureWeapon1:
    case CQDSAttackData::kCreatureWeapon2:
    case CQDSAttackData::kCreatureWeapon3:
        // The three creature weapon slots are neighbouring bits: 0x4000, 0x8000 and 0x10000. The
        // shift counts from the first type, so the three types must keep consecutive values.
        return l_equipped.GetItemIdInSlot(kSlotCreatureWeapon << (a_nWeaponAttackType - CQDSAttackData::kCreatureWeapon1));
    case CQDSAttackData::kUnarmed:
    case CQDSAttackData::kExtraUnarmed: return l_equipped.GetItemIdInSlot(kSlotGloves);
    default: return QD_OBJECT_INVALID;
    }
}

// Settles which kind of attack the current one is, in this order: creature weapons when both hands
// are empty, then the off hand, then extra attacks, then normal ones.
uint8_t CQDSCombatRound::GetWeaponAttackType()
{
    const uint32_t l_oidRight = EquippedItem(m_pOwner, kSlotRightHand);
    const uint32_t l_oidLeft = EquippedItem(m_pOwner, kSlotLeftHand);
    if (l_oidRight == QD_OBJECT_INVALID && l_oidLeft == QD_OBJECT_INVALID) {
        const bool l_bFirst = EquippedItem(m_pOwner, kSlotCreatureWeapon) != QD_OBJECT_INVALID;
        const bool l_bSecond = EquippedItem(m_pOwner, kSlotCreatureWeapon << 1) != QD_OBJECT_INVALID;
        const bool l_bBite = EquippedItem(m_pOwner, kSlotCreatureWeapon << 2) != QD_OBJECT_INVALID;
        if (l_bFirst || l_bSecond || l_bBite) {
            // One time in four the third weapon is chosen, or the first one present if there is no
            // third. Otherwise the first two share the rest evenly. With all three equipped the
            // odds are 3/8, 3/8 and 1/4.
            if (qdv::CrtRand() % 4 == 0) {
                return l_bBite ? CQDSAttackData::kCreatureWeapon3
                               : (l_bFirst ? CQDSAttackData::kCreatureWeapon1 : CQDSAttackData::kCreatureWeapon2);
            }
            if (l_bFirst && l_bSecond) {
                return qdv::CrtRand() % 2 == 0 ? CQDSAttackData::kCreatureWeapon2 : CQDSAttackData::kCreatureWeapon1;
            }
            return l_bFirst ? CQDSAttackData::kCreatureWeapon1
                            : (l_bSecond ? CQDSAttackData::kCreatureWeapon2 : CQDSAttackData::kCreatureWeapon3);
        }
    }
    // Off-hand attacks come last in the round, so they are tested before the extra ones; otherwise
    // their index, which is also past the on-hand count, would make them extra attacks.
    if (IsOffHandAttack() != 0) {
        return CQDSAttackData::kOffHand;
    }
    const bool l_bRight = l_oidRight != QD_OBJECT_INVALID;
    // Extra attacks follow the on-hand ones. With 3 on-hand and 1 additional attack, indexes 0 to
    // 2 are normal and index 3 is extra.
    if ((m_nAdditionalAttacks != 0 || m_nEffectAttacks != 0) && m_nOnHandAttacks < m_nCurrentAttack + 1) {
        return l_bRight ? CQDSAttackData::kExtraOnHand : CQDSAttackData::kExtraUnarmed;
    }
    return l_bRight ? CQDSAttackData::kOnHand : CQDSAttackData::kUnarmed;
}

// ---- Counts ----

int32_t CQDSCombatRound::GetTotalAttacks() const
{
    // The four counts are added in 64 bits so that odd saved values cannot overflow the sum.
    const int64_t l_nTotal = static_cast<int64_t>(m_nOnHandAttacks) + m_nOffHandAttacks + m_nAdditionalAttacks +
                             m_nEffectAttacks;
    // Wraps the sum into 0..255; the second step is needed because % keeps the sign of a negative
    // sum. 300 becomes 44, -1 becomes 255, and 256 becomes 0, which is then raised to 1. Callers
    // can therefore divide by the total.
    const int32_t l_nModulo = static_cast<int32_t>(((l_nTotal % 256) + 256) % 256);
    return l_nModulo < 1 ? 1 : l_nModulo;
}

// The off-hand attacks are the tail of the round. With 4 on-hand, 1 additional and 2 off-hand
// attacks, indexes 0 to 4 give 0 and indexes 5 and 6 give 1.
int CQDSCombatRound::IsOffHandAttack() const
{
    const int64_t l_nFirstOff = static_cast<int64_t>(m_nOnHandAttacks) + m_nAdditionalAttacks + m_nEffectAttacks;
    return m_nOffHandAttacks != 0 && m_nCurrentAttack + 1 > l_nFirstOff ? 1 : 0;
}

// Sets the off-hand count to 0, 1 or 2, where feat 20 makes the difference between 1 and 2. A
// right hand that is empty or holds a ranged weapon leaves it at 0.
void CQDSCombatRound::CalculateOffHandAttacks()
{
    m_nOffHandAttacks = 0;
    const uint32_t l_oidRight = EquippedItem(m_pOwner, kSlotRightHand);
    if (m_pOwner == nullptr || l_oidRight == QD_OBJECT_INVALID || IsRangedItem(l_oidRight)) {
        return;
    }
    const CQDBaseItem* l_pRight = GetCombatBaseItem(l_oidRight);
    // A weapon larger than its wielder settles the matter here: a double weapon brings its own
    // off-hand attacks, any other brings none, and the left hand is not looked at.
    if (l_pRight != nullptr && static_cast<int32_t>(l_pRight->m_nWeaponSize) > m_pOwner->m_nCreatureSize) {
        if (l_pRight->m_nWeaponWield == kWieldDouble) {
            m_nOffHandAttacks = m_pOwner->m_pStats != nullptr && m_pOwner->m_pStats->HasFeat(20) != 0 ? 2 : 1;
        }
        return;
    }
    const CQDBaseItem* l_pLeft = GetCombatBaseItem(EquippedItem(m_pOwner, kSlotLeftHand));
    // The left-hand item must have a weapon type and a wield value other than 7, or it gives no
    // attacks.
    if (l_pLeft == nullptr || l_pLeft->m_nWeaponType == 0 || l_pLeft->m_nWeaponWield == 7) {
        return;
    }
    m_nOffHandAttacks = m_pOwner->m_pStats != nullptr && m_pOwner->m_pStats->HasFeat(20) != 0 ? 2 : 1;
}

// Works out the attack counts from the equipment, combat mode, haste and slow. It may also drop
// the combat mode when the weapon does not suit it. Without an owner or statistics just the
// on-hand count is set, to 1.
void CQDSCombatRound::CalculateNumberOfAttacks()
{
    if (m_pOwner == nullptr || m_pOwner->m_pStats == nullptr) {
        m_nOnHandAttacks = 1;
        return;
    }
    CQDSCreature& r_owner = *m_pOwner;
    const CQDSCreatureStats& r_stats = *r_owner.m_pStats;
    const uint32_t l_oidRight = EquippedItem(m_pOwner, kSlotRightHand);
    const int32_t l_nRightBase = GetCombatItemBaseItem(l_oidRight);
    if (l_oidRight == QD_OBJECT_INVALID || !IsCrossbow(l_nRightBase)) {
        // Slow comes before the override, and the override before the count from the statistics,
        // so a slowed creature has one on-hand attack whatever the other two say.
        if (r_owner.m_bSlowed != 0) {
            m_nOnHandAttacks = 1;
        } else if (r_stats.m_nAttackCountOverride != 0) {
            m_nOnHandAttacks = r_stats.m_nAttackCountOverride;
        } else {
            m_nOnHandAttacks = r_stats.GetAttacksPerRound();
        }
    } else {
        const int32_t l_nPerRound = r_stats.GetAttacksPerRound();
        m_nOnHandAttacks = l_nPerRound > 1 && r_stats.HasFeat(kFeatRapidReload) != 0 ? l_nPerRound : 1;
    }
    CalculateOffHandAttacks();
    // This has to follow CalculateOffHandAttacks, which would otherwise write the off-hand count
    // anew and undo the 0.
    if (r_owner.m_nCombatMode == 10) {
        m_nOnHandAttacks = 1;
        m_nOffHandAttacks = 0;
    }
    if (r_owner.m_nCombatMode == 6) {
        if (l_oidRight == QD_OBJECT_INVALID || !IsRangedItem(l_oidRight) || IsCrossbow(l_nRightBase)) {
            r_owner.m_nCombatMode = 0;
        }
        m_nAdditionalAttacks = 1;
    } else if (r_owner.m_nCombatMode == 5) {
        const bool l_bRangedRight = l_oidRight != QD_OBJECT_INVALID && IsRangedItem(l_oidRight);
        // The weapon is unfit when none of three things holds: it is base item 40, the creature
        // has the first feat, or the weapon's size relation is below 0 and the creature has the
        // second feat.
        const bool l_bUnfit = l_nRightBase != 40 && r_stats.HasFeat(kFeatMonkFlurryWeapon) == 0 &&
                              (r_owner.GetWeaponSizeRelation(l_oidRight) >= 0 ||
                               r_stats.HasFeat(kFeatSmallWeaponFlurry) == 0);
        if (l_bRangedRight || l_bUnfit) {
            r_owner.m_nCombatMode = 0;
        }
        m_nAdditionalAttacks = 1;
    }
    // Haste comes after the mode branches because they assign the count. In mode 5 or 6 the
    // assigned 1 then becomes 2.
    if (r_owner.m_bHasted != 0) {
        ++m_nAdditionalAttacks;
    }
    m_nOffHandTaken = 0;
    m_nExtraTaken = 0;
}

// ---- Lifecycle ----

void CQDSCombatRound::StartCombatRound(uint32_t a_oidTarget)
{
    // The flag must be set before ScheduleAttacks below, since DecrementRoundLength refuses to
    // shorten a round that has not started.
    m_bRoundStarted = 1;
    m_bSpellCastRound = 0;
    m_nTimer = 0;
    SetStartLength(kRoundLength);
    m_bRoundPaused = 0;
    m_oidRoundPausedBy = QD_OBJECT_INVALID;
    m_nPauseTimer = 0;
    m_lstActions.clear();
    // A mode chosen during the last round takes effect here, before the attacks are counted and
    // scheduled, because both steps read the combat mode.
    if (m_pOwner != nullptr && m_pOwner->m_nPendingCombatMode != 0) {
        m_pOwner->m_nCombatMode = m_pOwner->m_nPendingCombatMode;
        m_pOwner->m_nPendingCombatMode = 0;
    }
    ResetAttacks();
    CalculateNumberOfAttacks();
    ScheduleAttacks(a_oidTarget);
    m_oidDodgeTarget = a_oidTarget;
    m_bDeflectArrow = 1;
    m_bWeaponSucks = 0;
    // Creatures not controlled by a player get one combat step at a random moment. It is drawn
    // from the length that ScheduleAttacks left over, so it must come after it, and the lower
    // bound of 1 keeps the modulo from dividing by zero.
    if (m_pOwner != nullptr && !m_pOwner->GetIsPlayerControlled()) {
        // A round squeezed to nothing by a loaded overlap still gets its step, at its start.
        AddCombatStepAction(qdv::CrtRand() % std::max(1, m_nRoundLength), a_oidTarget);
    }
    if (m_pOwner != nullptr) {
        // The creature notes its target and keeps facing it while the attack lasts.
        m_pOwner->m_oidAttackTarget = a_oidTarget;
        m_pOwner->SetLockOrientationTarget(a_oidTarget);
    }
}

void CQDSCombatRound::SetStartLength(int32_t a_nLength)
{
    // The overlap and the bleed timer come only from saved rounds; whatever they hold, a new
    // round keeps at least a millisecond.
    const int32_t l_nLength = std::max(1, a_nLength);
    // Either the overlap or the bleed shortens the new round, not both: a positive overlap is used
    // first and then the bleed timer is left as it is.
    if (m_nOverlapAmount == 0 && m_nBleedTimer == 0) {
        m_nRoundLength = l_nLength;
    } else if (m_nOverlapAmount > 0) {
        m_nRoundLength = std::max(1, l_nLength - m_nOverlapAmount);
    } else {
        // The bleed is paid off at up to 1000 ms a round. With a bleed of 1500, a round of 6000
        // starts at 5000 and 500 is kept for the next one. A negative bleed takes nothing.
        const int32_t l_nTaken = std::clamp(m_nBleedTimer, 0, 1000);
        m_nRoundLength = std::max(1, l_nLength - l_nTaken);
        m_nBleedTimer -= l_nTaken;
    }
}

// Starts a round that holds a spell action in place of attacks. The attack records and counts are
// not touched. The started flag is set first because AddSpellAction adds nothing without it.
void CQDSCombatRound::StartSpellCastRound(int32_t a_nLength)
{
    m_bRoundStarted = 1;
    m_bSpellCastRound = 1;
    m_nTimer = 0;
    SetStartLength(a_nLength);
    m_bRoundPaused = 0;
    m_oidRoundPausedBy = QD_OBJECT_INVALID;
    m_nPauseTimer = 0;
    m_lstActions.clear();
    AddSpellAction();
}

// Gives the animation time of one inserted attack from the current total. One attack: 1250 / 2.0 =
// 625. Four attacks: 3500 is capped to 3000, and 3000 / 3.5 = 857. The total is at least 1, so the
// divisor is at least 2.
int32_t CQDSCombatRound::SingleAttackTime() const
{
    const int32_t l_nTotal = GetTotalAttacks();
    const int32_t l_nTime = std::min(3000, l_nTotal * 750 + 500);
    const double l_fDivisor = (l_nTotal - 3) * 0.5 + 3.0;
    return static_cast<int32_t>(l_nTime / l_fDivisor);
}

// Tells whether a melee attacker should step before striking. A missing, dead or dying target, an
// owner without bit 0x2 of the ability mask, or a ranged weapon answers false, so no reposition is
// scheduled.
bool CQDSCombatRound::IsAtWrongDistance(uint32_t a_oidTarget) const
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pGame = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidTarget) : nullptr;
    CQDSObject* l_pTarget = l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
    if (l_pTarget == nullptr || m_pOwner == nullptr || l_pTarget->IsDead() || l_pTarget->IsDying() ||
        (m_pOwner->m_nAbilityMask & 0x2) == 0 || m_pOwner->HasRangedWeapon() != 0) {
        return false;
    }
    const float l_fDx = l_pTarget->m_vPosition[0] - m_pOwner->m_vPosition[0];
    const float l_fDy = l_pTarget->m_vPosition[1] - m_pOwner->m_vPosition[1];
    const float l_fDz = l_pTarget->m_vPosition[2] - m_pOwner->m_vPosition[2];
    const float l_fDistance = std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy + l_fDz * l_fDz);
    const float l_fDesired = m_pOwner->GetDesiredAttackRange(a_oidTarget);
    // A quarter unit either way is tolerated: with a desired range of 2.0, distances from 1.75 to
    // 2.25 count as right.
    return l_fDistance < l_fDesired - 0.25f || l_fDistance > l_fDesired + 0.25f;
}

// Spreads the round's attacks over up to three actions whose start times lie 2000 ms apart, then
// takes their animation time off the round. The counts must be current, so
// CalculateNumberOfAttacks runs before it.
void CQDSCombatRound::ScheduleAttacks(uint32_t a_oidTarget)
{
    const int32_t l_nTotal = GetTotalAttacks();
    m_nCurrentAttack = 0;
    // A parrying creature gets no attack actions; its attacks become parries to spend. The total
    // lies in 1..255, so it fits the byte.
    if (m_pOwner != nullptr && m_pOwner->m_nCombatMode == 1) {
        // The parrying creature counts as fighting for the combat state's 8000 ms.
        m_pOwner->SetCombatState(1);
        m_nParryIndex = 0;
        m_nParryActions = static_cast<uint8_t>(l_nTotal);
        return;
    }
    // Attack speed brings the first group forward. At speed 10 it starts at 1000 - 375 = 625, or
    // at 250 - 125 = 125 when hasted. A slowed creature starts at 1000 whatever its speed.
    const int32_t l_nSpeed = m_pOwner != nullptr ? m_pOwner->m_nAttackSpeed : 0;
    int32_t l_nStart = 0;
    if (m_pOwner != nullptr && m_pOwner->m_bHasted != 0) {
        l_nStart = 250 - static_cast<int32_t>(l_nSpeed * 12.5);
    } else if (m_pOwner != nullptr && m_pOwner->m_bSlowed != 0) {
        l_nStart = 1000;
    } else {
        l_nStart = 1000 - static_cast<int32_t>(l_nSpeed * 37.5);
    }
    // The attacks are shared as evenly as possible, with the remainder going to the earlier
    // groups: 4 gives 2, 1, 1 and 5 gives 2, 2, 1.
    int32_t l_aGroups[3] = {0, 0, 0};
    double l_fDivisor = 1.0;
    if (l_nTotal == 1) {
        l_aGroups[0] = 1;
    } else if (l_nTotal == 2) {
        l_aGroups[0] = l_aGroups[1] = 1;
        l_fDivisor = 2.0;
    } else {
        l_aGroups[0] = l_aGroups[1] = l_aGroups[2] = l_nTotal / 3;
        if (l_nTotal % 3 >= 1) {
            ++l_aGroups[0];
        }
        if (l_nTotal % 3 == 2) {
            ++l_aGroups[1];
        }
        // With 3 attacks the divisor is 3, and each attack beyond that adds a half. Five attacks
        // take 3000 / 4.0 = 750 each.
        l_fDivisor = (l_nTotal - 3) * 0.5 + 3.0;
    }
    const int32_t l_nAnimationTotal = std::min(3000, l_nTotal * 750 + 500);
    const auto l_nPerAttack = static_cast<int32_t>(l_nAnimationTotal / l_fDivisor);
    for (int i = 0; i < 3; ++i) {
        if (l_aGroups[i] == 0) {
            continue;
        }
        // The distance is checked for the first group alone, so at most one reposition is
        // scheduled here.
        if (i == 0 && IsAtWrongDistance(a_oidTarget)) {
            auto l_pStep = std::make_unique<CQDSCombatRoundAction>();
            l_pStep->m_nActionType = CQDSCombatRoundAction::kReposition;
            l_pStep->m_nAnimationTime = kStepAnimationTime;
            l_pStep->m_oidTarget = a_oidTarget;
            InsertAction(std::move(l_pStep));
        }
        auto l_pAttack = std::make_unique<CQDSCombatRoundAction>();
        l_pAttack->m_nActionType = CQDSCombatRoundAction::kAttack;
        l_pAttack->m_nActionTimer = l_nStart + i * 2000;
        l_pAttack->m_nAnimation = kAttackAnimation;
        l_pAttack->m_nAnimationTime = l_nPerAttack;
        l_pAttack->m_nNumAttacks = l_aGroups[i];
        l_pAttack->m_oidTarget = a_oidTarget;
        l_pAttack->m_bRetargettable = 1;
        InsertAction(std::move(l_pAttack));
    }
    if (l_nTotal == 1) {
        AddCombatStepAction(3000, a_oidTarget);
    }
    // This comes last so that the start times queued above shrink along with the round: an action
    // at 3000 in a round of 6000 that loses 3000 moves to 1500.
    DecrementRoundLength(l_nAnimationTotal, 0);
}

// Closes the round and returns its state to rest. Special attacks already placed in records are
// lost with ResetAttacks, while those still waiting in the queue stay for a later round.
void CQDSCombatRound::EndCombatRound()
{
    m_bRoundStarted = 0;
    m_bSpellCastRound = 0;
    m_nTimer = 0;
    m_nRoundLength = 0;
    m_bRoundPaused = 0;
    m_bInfinitePause = 0;
    m_oidRoundPausedBy = QD_OBJECT_INVALID;
    m_nPauseTimer = 0;
    // This is asked while the actions are still listed, as the list is cleared just below. The
    // timer is already 0 here, so the first action is due if its time is 0 or less.
    if (m_pOwner != nullptr && HasDueAction() != 0) {
        m_pOwner->RequeueRoundEquips();
    }
    ResetAttacks();
    m_lstActions.clear();
    m_oidDodgeTarget = QD_OBJECT_INVALID;
    if (m_pOwner != nullptr) {
        m_pOwner->m_oidAttemptedAttackTarget = QD_OBJECT_INVALID;
    }
    m_bEpicDodgeUsed = 0;
    LogText("All targets cleared OnEndOfCombat Round\n");
    // CalculateNumberOfAttacks does not clear this count by itself, so without the 0 here the
    // extra attacks of cleaves or ripostes would carry over into the next round.
    m_nAdditionalAttacks = 0;
    m_nNumAOOs = 1;
    m_nNumCleaves = 1;
    m_nNumCircleKicks = 1;
    // Creatures not controlled by a player lose their combat mode each round, and the script runs
    // after the mode is cleared. A dead creature runs no script.
    if (m_pOwner != nullptr && !m_pOwner->GetIsPlayerControlled()) {
        m_pOwner->m_nCombatMode = 0;
        const CTavString& r_sScript = m_pOwner->m_sScripts[kEndRoundScript];
        if (!m_pOwner->IsDead() && g_pVirtualMachine != nullptr && !r_sScript.IsEmpty()) {
            g_pVirtualMachine->RunScript(r_sScript, m_pOwner->m_idSelf, 1);
        }
    }
}

// ---- Clock ----

void CQDSCombatRound::IncrementTimer(int32_t a_nMilliseconds)
{
    m_nTimer = AddClamped(m_nTimer, a_nMilliseconds);
    // The round ends when the clock has passed its length; reaching it exactly is not enough.
    if (m_bRoundStarted == 0 || m_nTimer <= m_nRoundLength) {
        return;
    }
    // A round that is over time stays open while work is due, so that it is not thrown away with
    // the action list. An attack counts when it is at the front of the list, a spell action
    // anywhere in it.
    const bool l_bAttackDue = !m_lstActions.empty() && m_lstActions.front()->m_nActionType == CQDSCombatRoundAction::kAttack &&
                              m_lstActions.front()->m_nActionTimer <= m_nTimer;
    if (HasDueSpellAction() == 0 && !l_bAttackDue) {
        EndCombatRound();
    }
}

void CQDSCombatRound::DecrementPauseTimer(int32_t a_nMilliseconds)
{
    if (m_bInfinitePause == 0) {
        m_nPauseTimer = std::max(0, m_nPauseTimer - std::max(0, a_nMilliseconds));
    }
}

// Passes elapsed time either to the pause or to the round's clock. While paused the clock stands
// still, so the scheduled actions do not come due.
void CQDSCombatRound::UpdateRound(int32_t a_nMilliseconds)
{
    if (m_bRoundPaused == 0) {
        IncrementTimer(a_nMilliseconds);
        return;
    }
    // A tick equal to the pause left brings the pause to 0 but does not lift it; the next longer
    // tick does.
    if (m_nPauseTimer >= a_nMilliseconds) {
        DecrementPauseTimer(a_nMilliseconds);
        return;
    }
    if (m_bInfinitePause != 0) {
        return;
    }
    // Time beyond the end of the pause is not lost: with 100 ms of pause left, a tick of 250 lifts
    // it and moves the clock by 150.
    const int32_t l_nExcess = a_nMilliseconds - m_nPauseTimer;
    SetRoundPaused(0, QD_OBJECT_INVALID);
    m_nPauseTimer = 0;
    IncrementTimer(l_nExcess);
    if (m_pOwner != nullptr && !m_pOwner->IsDead() && !m_pOwner->IsDying()) {
        m_pOwner->SetAnimation(1);
    }
}

// Takes time out of a running round and squeezes the clock and the pending actions into what is
// left. Negative amounts count as 0. The remaining length does not fall below 0.
void CQDSCombatRound::DecrementRoundLength(int32_t a_nMilliseconds, int a_bBleed)
{
    if (m_bRoundStarted == 0) {
        Log("%x : Round Not Started... cannot decrement round\n", OwnerId());
        return;
    }
    const int32_t l_nAmount = std::max(0, a_nMilliseconds);
    int32_t l_nLength = m_nRoundLength;
    // A shortfall of up to 1000 ms less the overlap is forgiven and leaves a round of 1 ms. With
    // length 400, amount 1000 and no overlap, 600 is missing, so the length is taken as 1001.
    if (l_nLength < l_nAmount && static_cast<int64_t>(l_nAmount) - l_nLength <= 1000 - static_cast<int64_t>(m_nOverlapAmount)) {
        l_nLength = AddClamped(l_nAmount, 1);
    } else if (l_nLength < l_nAmount && a_bBleed != 0) {
        l_nLength = l_nAmount;
    }
    // The clock and the start times shrink by the same ratio, so the actions keep their order and
    // their place relative to the clock.
    for (auto& r_pAction : m_lstActions) {
        r_pAction->m_nActionTimer = Rescale(r_pAction->m_nActionTimer, l_nLength, l_nAmount);
    }
    m_nTimer = Rescale(m_nTimer, l_nLength, l_nAmount);
    // Reached when the cut is longer than the round and neither case above raised the length; it
    // makes the remainder 0 instead of negative.
    if (l_nLength - l_nAmount < 0) {
        l_nLength = l_nAmount;
    }
    m_nRoundLength = l_nLength - l_nAmount;
    Log("%x : Round decremented by: %d\n", OwnerId(), l_nAmount);
    Log("%x : Bleed: %d\n", OwnerId(), a_bBleed);
}

// Lifting the pause also ends an infinite one, but leaves the pause timer as it is, so UpdateRound
// zeroes that itself. The id given here is the one object that may still respond during the pause.
void CQDSCombatRound::SetRoundPaused(int a_bPaused, uint32_t a_oidBy)
{
    m_oidRoundPausedBy = a_oidBy;
    m_bRoundPaused = a_bPaused != 0 ? 1 : 0;
    if (a_bPaused == 0) {
        m_bInfinitePause = 0;
        Log("%x : Round No Longer Paused\n", OwnerId());
    } else {
        Log("%x : Round Paused\n", OwnerId());
    }
}

// Sets how long a pause lasts but does not start it; SetRoundPaused does that. Finite pauses add
// up: 500 on top of 300 left gives 800. A negative rest is taken as 0.
void CQDSCombatRound::SetPauseTimer(int32_t a_nMilliseconds, int a_bInfinite)
{
    Log("%x : Round Paused for %d\n", OwnerId(), a_nMilliseconds);
    Log("%x : Infinite Pause: %d\n", OwnerId(), a_bInfinite);
    if (a_bInfinite != 0) {
        m_bInfinitePause = 1;
        m_nPauseTimer = 0;
    } else {
        m_nPauseTimer = AddClamped(a_nMilliseconds, m_nPauseTimer > 0 ? m_nPauseTimer : 0);
    }
}

// Tells whether an action of this length still fits. A round paused by another object refuses it,
// and a round that has not started has no time limit.
int CQDSCombatRound::GetActionResponsePossible(uint32_t a_oidObject, int32_t a_nLength)
{
    if (m_bRoundPaused != 0 && m_oidRoundPausedBy != a_oidObject) {
        Log("%x : Action Response not possible... round paused.\n", OwnerId());
        Log("%x : Pause Timer: %d\n", OwnerId(), m_nPauseTimer);
        return 0;
    }
    // An action may run up to 1000 ms past the end. With length 3000, no overlap and the clock at
    // 2500, 1500 ms are left: an action of 1500 fits, one of 1501 does not.
    const int64_t l_nLeft = static_cast<int64_t>(m_nRoundLength) - m_nOverlapAmount - m_nTimer + 1000;
    if (m_bRoundStarted != 0 && l_nLeft < a_nLength) {
        Log("%x : Action Response not possible... no time.\n", OwnerId());
        return 0;
    }
    Log("%x : Action Response possible\n", OwnerId());
    return 1;
}

// The same test for an action that starts after a delay, without the log lines. Another object's
// pause blocks it just when the delay ends before the pause does, and the delay comes off the time
// left.
int CQDSCombatRound::CheckActionLengthAtTime(uint32_t a_oidObject, int32_t a_nLength, int32_t a_nDelay)
{
    if (m_bRoundPaused != 0 && m_oidRoundPausedBy != a_oidObject && a_nDelay < m_nPauseTimer) {
        return 0;
    }
    const int64_t l_nLeft = static_cast<int64_t>(m_nRoundLength) - m_nOverlapAmount - m_nTimer - a_nDelay + 1000;
    return m_bRoundStarted != 0 && l_nLeft < a_nLength ? 0 : 1;
}

// ---- Scheduled actions ----

void CQDSCombatRound::InsertAction(std::unique_ptr<CQDSCombatRoundAction> a_pAction)
{
    // The new action goes before the first one with a later time, which keeps the list in time
    // order. Among equal times the earlier request stays ahead.
    auto l_it = std::find_if(m_lstActions.begin(), m_lstActions.end(), [&](const auto& r_pAction) {
        return r_pAction->m_nActionTimer > a_pAction->m_nActionTimer;
    });
    m_lstActions.insert(l_it, std::move(a_pAction));
}

// Puts the action first whatever its time. HasDueAction looks at the front alone, so an action
// placed here holds back those behind it until it is due.
void CQDSCombatRound::InsertActionAtHead(std::unique_ptr<CQDSCombatRoundAction> a_pAction)
{
    m_lstActions.insert(m_lstActions.begin(), std::move(a_pAction));
}

// Hands ownership to the caller and closes the gap in the list. An index past the end gives null
// and changes nothing.
std::unique_ptr<CQDSCombatRoundAction> CQDSCombatRound::RemoveAction(size_t a_nIndex)
{
    if (a_nIndex >= m_lstActions.size()) {
        return nullptr;
    }
    std::unique_ptr<CQDSCombatRoundAction> l_pAction = std::move(m_lstActions[a_nIndex]);
    m_lstActions.erase(m_lstActions.begin() + static_cast<std::ptrdiff_t>(a_nIndex));
    return l_pAction;
}

int CQDSCombatRound::HasDueAction() const
{
    return !m_lstActions.empty() && m_lstActions.front()->m_nActionTimer <= m_nTimer ? 1 : 0;
}

// Searches the whole list, unlike HasDueAction, because a spell action may stand behind other
// actions.
int CQDSCombatRound::HasDueSpellAction() const
{
    for (const auto& r_pAction : m_lstActions) {
        if (r_pAction->m_nActionType == CQDSCombatRoundAction::kSpell && r_pAction->m_nActionTimer <= m_nTimer) {
            return 1;
        }
    }
    return 0;
}

// Gives the caller one due action per call, or null when the first one is not due yet. A caller
// that wants all due actions must ask until it gets null.
std::unique_ptr<CQDSCombatRoundAction> CQDSCombatRound::TakeDueAction()
{
    return HasDueAction() != 0 ? RemoveAction(0) : nullptr;
}

void CQDSCombatRound::AddReaction(int32_t a_nDelay, int32_t a_nLength)
{
    if (m_bRoundStarted == 0) {
        LogText("Reaction not added, combat round not started.\n");
        return;
    }
    auto l_pAction = std::make_unique<CQDSCombatRoundAction>();
    l_pAction->m_nActionType = CQDSCombatRoundAction::kReaction;
    // The delay counts from now, so the clock is added; action times are measured from the start
    // of the round.
    l_pAction->m_nActionTimer = AddClamped(m_nTimer, a_nDelay);
    l_pAction->m_nAnimationTime = a_nLength;
    InsertAction(std::move(l_pAction));
}

void CQDSCombatRound::AddSpellAction()
{
    if (m_bRoundStarted == 0) {
        LogText("Spell Action not added, spell cast round not started yet\n");
        return;
    }
    auto l_pAction = std::make_unique<CQDSCombatRoundAction>();
    l_pAction->m_nActionType = CQDSCombatRoundAction::kSpell;
    InsertAction(std::move(l_pAction));
}

// Drops spell actions whether due or not. IncrementTimer then no longer holds an overdue round
// open for them.
void CQDSCombatRound::RemoveSpellActions()
{
    std::erase_if(m_lstActions,
                  [](const auto& r_pAction) { return r_pAction->m_nActionType == CQDSCombatRoundAction::kSpell; });
}

void CQDSCombatRound::AddParryAction()
{
    if (m_bRoundStarted == 0) {
        LogText("Parry Action not added, round not started yet\n");
        return;
    }
    auto l_pAction = std::make_unique<CQDSCombatRoundAction>();
    l_pAction->m_nActionType = CQDSCombatRoundAction::kParry;
    InsertAction(std::move(l_pAction));
}

// Keeps one pending equip per slot and per item. A second request for the same slot or the same
// item takes over the waiting action instead of adding another, and costs the round no further
// time.
void CQDSCombatRound::AddEquipAction(uint32_t a_oidItem, uint32_t a_nSlot)
{
    if (m_bRoundStarted == 0 || GetServerItem(a_oidItem) == nullptr) {
        return;
    }
    for (auto& r_pAction : m_lstActions) {
        if (r_pAction->m_nActionType == CQDSCombatRoundAction::kEquip &&
            (r_pAction->m_nInventorySlot == a_nSlot || r_pAction->m_oidTarget == a_oidItem)) {
            if (m_pOwner != nullptr && m_pOwner->GetIsPlayerControlled()) {
                // The player learns that the earlier request was replaced.
                CServerTavApp* l_pApp = GetServerTavApp();
                CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(m_pOwner->m_idSelf) : nullptr;
                CQDSMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
                if (l_pPlayer != nullptr && l_pMessage != nullptr) {
                    l_pMessage->SendInventoryEquipResult(static_cast<uint32_t>(l_pPlayer->m_nPlayerId),
                                                         r_pAction->m_oidTarget, r_pAction->m_nInventorySlot, 0);
                }
            }
            // These are overwritten after the message above, which must still name the old item
            // and slot.
            r_pAction->m_oidTarget = a_oidItem;
            r_pAction->m_nInventorySlot = a_nSlot;
            return;
        }
    }
    // The round is shortened before the new action joins the list, so that the action's own time
    // is not scaled along with the others.
    DecrementRoundLength(kEquipAnimationTime, 1);
    auto l_pAction = std::make_unique<CQDSCombatRoundAction>();
    l_pAction->m_nActionType = CQDSCombatRoundAction::kEquip;
    l_pAction->m_nAnimationTime = kEquipAnimationTime;
    l_pAction->m_oidTarget = a_oidItem;
    l_pAction->m_nInventorySlot = a_nSlot;
    // In a spell round the equip waits behind what is already listed, so the spell keeps its
    // place. In an attack round it goes ahead of the attacks.
    if (m_bSpellCastRound != 0 || m_lstActions.empty()) {
        m_lstActions.push_back(std::move(l_pAction));
    } else {
        InsertActionAtHead(std::move(l_pAction));
    }
}

void CQDSCombatRound::AddUnequipAction(uint32_t a_oidItem, uint32_t a_oidRepository, uint8_t a_nX, uint8_t a_nY)
{
    if (m_bRoundStarted == 0) {
        return;
    }
    // An item the creature may not take off now (polymorphed, a locked ammunition slot) costs the
    // round nothing.
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    if (l_pItem != nullptr && m_pOwner != nullptr && m_pOwner->CanUnequipItem(l_pItem) == 0) {
        return;
    }
    // A repeated request for the same item is dropped, even if it names another place to put it,
    // and the round is not charged twice.
    for (const auto& r_pAction : m_lstActions) {
        if (r_pAction->m_nActionType == CQDSCombatRoundAction::kUnequip && r_pAction->m_oidTarget == a_oidItem) {
            return;
        }
    }
    DecrementRoundLength(kEquipAnimationTime, 1);
    auto l_pAction = std::make_unique<CQDSCombatRoundAction>();
    l_pAction->m_nActionType = CQDSCombatRoundAction::kUnequip;
    l_pAction->m_nAnimationTime = kEquipAnimationTime;
    l_pAction->m_oidTarget = a_oidItem;
    l_pAction->m_oidTargetRepository = a_oidRepository;
    l_pAction->m_nRepositoryX = a_nX;
    l_pAction->m_nRepositoryY = a_nY;
    InsertActionAtHead(std::move(l_pAction));
}

void CQDSCombatRound::AddCombatStepAction(int32_t a_nTimer, uint32_t a_oidTarget)
{
    auto l_pAction = std::make_unique<CQDSCombatRoundAction>();
    l_pAction->m_nActionType = CQDSCombatRoundAction::kCombatStep;
    l_pAction->m_nActionTimer = a_nTimer;
    l_pAction->m_nAnimationTime = kStepAnimationTime;
    l_pAction->m_oidTarget = a_oidTarget;
    // Here the action is inserted before the round is shortened, so its own time is scaled too:
    // 3000 in a round of 6000 becomes 2750.
    InsertAction(std::move(l_pAction));
    DecrementRoundLength(kStepAnimationTime, 0);
}

// Attacks queued as not retargetable, such as ripostes and whirlwinds, keep the target they were
// made for.
void CQDSCombatRound::RetargetAttacks(uint32_t a_oidTarget)
{
    for (auto& r_pAction : m_lstActions) {
        if (r_pAction->m_nActionType == CQDSCombatRoundAction::kAttack && r_pAction->m_bRetargettable == 1) {
            r_pAction->m_oidTarget = a_oidTarget;
        }
    }
}

// ---- Special attacks ----

uint16_t CQDSCombatRound::NextAttackId()
{
    const uint16_t l_nId = m_nAttackId;
    // After 65534 the counter returns to 0, so it does not step on to 65535. Ids repeat after a
    // wrap.
    m_nAttackId = m_nAttackId >= 65534 ? 0 : static_cast<uint16_t>(m_nAttackId + 1);
    return l_nId;
}

// Puts the code into the first free record from the current attack on, or into the queue if the
// round is not running or no record is free. A full queue drops the new code and uses up no id.
void CQDSCombatRound::AddSpecialAttack(uint16_t a_nCode)
{
    // Records are filled directly just when nothing is queued; otherwise the new code would
    // overtake those already waiting.
    if (m_bRoundStarted != 0 && m_lstSpecialAttacks.empty()) {
        for (int i = m_nCurrentAttack; i < kAttacks; ++i) {
            if (m_aAttacks[i].m_nAttackType == 0) {
                m_aAttacks[i].m_nAttackType = a_nCode;
                m_aAttacks[i].m_nSpecialAttackId = NextAttackId();
                return;
            }
        }
    }
    if (m_lstSpecialAttacks.size() < kMaxQueue) {
        m_lstSpecialAttacks.push_back(a_nCode);
        m_lstSpecialAttackIds.push_back(NextAttackId());
    }
}

// Moves one waiting code, the oldest, into the first free record from the current attack on. If no
// record is free, the queue stays as it is.
void CQDSCombatRound::MoveSpecialAttackIntoPlay()
{
    if (m_lstSpecialAttacks.empty()) {
        return;
    }
    for (int i = m_nCurrentAttack; i < kAttacks; ++i) {
        if (m_aAttacks[i].m_nAttackType == 0) {
            m_aAttacks[i].m_nAttackType = m_lstSpecialAttacks.front();
            // The ids stand in a list parallel to the codes. Should that list be shorter, a new id
            // is drawn so that the attack still has one.
            m_aAttacks[i].m_nSpecialAttackId =
                m_lstSpecialAttackIds.empty() ? NextAttackId() : m_lstSpecialAttackIds.front();
            m_lstSpecialAttacks.erase(m_lstSpecialAttacks.begin());
            if (!m_lstSpecialAttackIds.empty()) {
                m_lstSpecialAttackIds.erase(m_lstSpecialAttackIds.begin());
            }
            return;
        }
    }
}

// Positions count the records from the current attack to the last, then go on into the queue. With
// the current attack at kAttacks - 2, positions 0 and 1 are records and position 2 is the first
// queued code.
void CQDSCombatRound::RemoveSpecialAttack(int32_t a_nPosition)
{
    if (a_nPosition < 0) {
        return;
    }
    const int32_t l_nRecords = kAttacks - m_nCurrentAttack;
    if (a_nPosition < l_nRecords) {
        const int32_t l_nAt = m_nCurrentAttack + a_nPosition;
        // The later records move down by one to close the gap, and the last one then gets the type
        // and group of an unused record.
        for (int32_t i = l_nAt; i + 1 < kAttacks; ++i) {
            m_aAttacks[i].m_nAttackType = m_aAttacks[i + 1].m_nAttackType;
            m_aAttacks[i].m_nAttackGroup = m_aAttacks[i + 1].m_nAttackGroup;
        }
        m_aAttacks[kAttacks - 1].m_nAttackType = 0;
        m_aAttacks[kAttacks - 1].m_nAttackGroup = 255;
        return;
    }
    const auto l_nQueued = static_cast<size_t>(a_nPosition - l_nRecords);
    if (l_nQueued < m_lstSpecialAttacks.size()) {
        m_lstSpecialAttacks.erase(m_lstSpecialAttacks.begin() + static_cast<std::ptrdiff_t>(l_nQueued));
        // Each list is checked for its own length, as the id list may be shorter than the codes.
        if (l_nQueued < m_lstSpecialAttackIds.size()) {
            m_lstSpecialAttackIds.erase(m_lstSpecialAttackIds.begin() + static_cast<std::ptrdiff_t>(l_nQueued));
        }
    }
}

// Counts the used records from the current attack on plus the queue, and reports 10 at most even
// when more are waiting.
int32_t CQDSCombatRound::GetSpecialAttackCount()
{
    int32_t l_nCount = static_cast<int32_t>(m_lstSpecialAttacks.size());
    for (int i = m_nCurrentAttack; i < kAttacks; ++i) {
        if (m_aAttacks[i].m_nAttackType != 0) {
            ++l_nCount;
        }
    }
    return std::min(l_nCount, 10);
}

// Uses the same positions as RemoveSpecialAttack. A 0 can mean an unused record as well as a
// position past the end of the queue.
uint16_t CQDSCombatRound::GetSpecialAttack(int32_t a_nPosition)
{
    if (a_nPosition < 0) {
        return 0;
    }
    const int32_t l_nRecords = kAttacks - m_nCurrentAttack;
    if (a_nPosition < l_nRecords) {
        return m_aAttacks[m_nCurrentAttack + a_nPosition].m_nAttackType;
    }
    const auto l_nQueued = static_cast<size_t>(a_nPosition - l_nRecords);
    return l_nQueued < m_lstSpecialAttacks.size() ? m_lstSpecialAttacks[l_nQueued] : 0;
}

// A record untouched since Reset answers 255 and a position past the queue answers 0. Both can
// also be real ids, so use GetSpecialAttack to tell whether an attack is there.
uint16_t CQDSCombatRound::GetSpecialAttackId(int32_t a_nPosition)
{
    if (a_nPosition < 0) {
        return 0;
    }
    const int32_t l_nRecords = kAttacks - m_nCurrentAttack;
    if (a_nPosition < l_nRecords) {
        return m_aAttacks[m_nCurrentAttack + a_nPosition].m_nSpecialAttackId;
    }
    const auto l_nQueued = static_cast<size_t>(a_nPosition - l_nRecords);
    return l_nQueued < m_lstSpecialAttackIds.size() ? m_lstSpecialAttackIds[l_nQueued] : 0;
}

// Records before the current attack keep their type, since those attacks have already been made.
void CQDSCombatRound::ClearSpecialAttacks()
{
    for (int i = m_nCurrentAttack; i < kAttacks; ++i) {
        m_aAttacks[i].m_nAttackType = 0;
    }
    m_lstSpecialAttacks.clear();
    m_lstSpecialAttackIds.clear();
}

// Squeezes one extra attack into the round: it makes room in time, puts an attack action at the
// head, raises the attack total and places the code first in the queue. MoveSpecialAttackIntoPlay
// must then bring that code into a record.
void CQDSCombatRound::AddSingleAttack(uint32_t a_oidTarget, uint16_t a_nCode, int32_t a_nTime, int a_bRetargettable,
                                      int a_bBehindFirst)
{
    // Done first, so that the first action's time read below is already scaled and the new action
    // is not scaled itself.
    DecrementRoundLength(a_nTime, 1);
    auto l_pAction = std::make_unique<CQDSCombatRoundAction>();
    l_pAction->m_nActionType = CQDSCombatRoundAction::kAttack;
    l_pAction->m_nAnimation = kAttackAnimation;
    l_pAction->m_nAnimationTime = a_nTime;
    l_pAction->m_nNumAttacks = 1;
    l_pAction->m_oidTarget = a_oidTarget;
    l_pAction->m_bRetargettable = static_cast<uint8_t>(a_bRetargettable);
    if (a_bBehindFirst != 0 && !m_lstActions.empty()) {
        // One millisecond before the first action keeps the list in time order: with the first at
        // 800, the new attack stands at 799.
        l_pAction->m_nActionTimer = m_lstActions.front()->m_nActionTimer - 1;
    }
    InsertActionAtHead(std::move(l_pAction));
    // GetTotalAttacks includes this count, so later calls of SingleAttackTime give a value for the
    // larger total.
    ++m_nAdditionalAttacks;
    // The queue holds at most 50 codes; a full queue drops its last code for the new one.
    if (m_lstSpecialAttacks.size() >= kMaxQueue) {
        m_lstSpecialAttacks.pop_back();
        if (!m_lstSpecialAttackIds.empty()) {
            m_lstSpecialAttackIds.pop_back();
        }
    }
    // The code and its id go in at the front together, so the two lists stay in step and the new
    // attack comes before special attacks queued earlier.
    m_lstSpecialAttacks.insert(m_lstSpecialAttacks.begin(), a_nCode);
    m_lstSpecialAttackIds.insert(m_lstSpecialAttackIds.begin(), NextAttackId());
}

// A riposte stays bound to the creature it answers, so RetargetAttacks passes it over, and it is
// timed just ahead of the first pending action.
void CQDSCombatRound::AddRiposte(uint32_t a_oidTarget)
{
    AddSingleAttack(a_oidTarget, kRiposte, SingleAttackTime(), 0, 1);
}

void CQDSCombatRound::AddCleave(uint32_t a_oidTarget, int a_bGreater)
{
    AddSingleAttack(a_oidTarget, a_bGreater != 0 ? kFeatGreaterCleave : kFeatCleave, SingleAttackTime(), 1, 0);
}

void CQDSCombatRound::AddCircleKick(uint32_t a_oidTarget)
{
    AddSingleAttack(a_oidTarget, kFeatCircleKick, SingleAttackTime(), 1, 0);
}

// Takes a fixed 1000 ms instead of a share based on the attack total, and keeps its target.
// Nothing is added outside a running round.
void CQDSCombatRound::AddWhirlwindAttack(uint32_t a_oidTarget, int a_bImproved)
{
    if (m_bRoundStarted != 0) {
        AddSingleAttack(a_oidTarget, a_bImproved != 0 ? kFeatImprovedWhirlwind : kFeatWhirlwind, 1000, 0, 0);
    }
}

void CQDSCombatRound::AddAttackOfOpportunity(uint32_t a_oidTarget)
{
    if (m_bRoundStarted != 0) {
        AddSingleAttack(a_oidTarget, kAttackOfOpportunity, SingleAttackTime(), 1, 0);
    }
}

// ---- Equipment changes ----

void CQDSCombatRound::RecomputeAttacksAfterEquip()
{
    if (m_pOwner == nullptr) {
        return;
    }
    CQDSCreature& r_owner = *m_pOwner;
    const uint32_t l_oidRight = EquippedItem(m_pOwner, kSlotRightHand);
    const bool l_bPresent = l_oidRight != QD_OBJECT_INVALID;
    const bool l_bRanged = l_bPresent && IsRangedItem(l_oidRight);
    const int32_t l_nBase = GetCombatItemBaseItem(l_oidRight);
    const CQDSCreatureStats* l_pStats = r_owner.m_pStats;
    const auto l_hasFeat = [&](uint16_t a_nFeat) { return l_pStats != nullptr && l_pStats->HasFeat(a_nFeat) != 0; };
    // The combat mode is judged against the new weapon first, because the recount below reads the
    // mode.
    bool l_bRefuse = false;
    switch (r_owner.m_nCombatMode) {
    case 5:
        // With nothing in the right hand mode 5 is kept. A weapon must pass the same tests as in
        // CalculateNumberOfAttacks, and the creature needs a level in class 5 or class 40.
        if (l_bPresent) {
            const bool l_bMonk = l_pStats != nullptr && (l_pStats->GetClassLevelById(5) > 0 || l_pStats->GetClassLevelById(40) > 0);
            const bool l_bFits = l_bMonk && !l_bRanged &&
                                 (l_nBase == 40 || l_hasFeat(kFeatMonkFlurryWeapon) ||
                                  (r_owner.GetWeaponSizeRelation(l_oidRight) < 0 && l_hasFeat(kFeatSmallWeaponFlurry)));
            l_bRefuse = !l_bFits;
        }
        break;
    case 6: l_bRefuse = !l_bPresent || !l_bRanged || IsCrossbow(l_nBase); break;
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
    case 10:
    case 11: l_bRefuse = l_bRanged; break;
    default: break;
    }
    if (l_bRefuse) {
        r_owner.SendFeedbackMessage(kFeedbackModeRefused, nullptr, nullptr);
        r_owner.m_nCombatMode = 0;
    }
    // The old total must be read before the recount overwrites the counts it is made of.
    const int32_t l_nOldTotal = GetTotalAttacks();
    CalculateNumberOfAttacks();
    const int32_t l_nNewTotal = GetTotalAttacks();
    // A higher total leaves the scheduled actions as they are; just a loss of attacks changes
    // them.
    if (l_nNewTotal >= l_nOldTotal) {
        return;
    }
    // As many attacks as the new total allows have already been made, so all pending attack
    // actions go.
    if (m_nCurrentAttack >= l_nNewTotal) {
        std::erase_if(m_lstActions,
                      [](const auto& r_pAction) { return r_pAction->m_nActionType == CQDSCombatRoundAction::kAttack; });
        return;
    }
    // Fewer attacks left than scheduled: take attacks off one at a time, from the first group
    // that holds more than the group after it, else from the last group.
    for (int32_t l_nStep = 0; l_nStep < l_nOldTotal - l_nNewTotal; ++l_nStep) {
        // Gathered anew on each pass, because the pass before may have erased an action and left
        // its pointer dangling.
        std::vector<CQDSCombatRoundAction*> l_attacks;
        for (auto& r_pAction : m_lstActions) {
            if (r_pAction->m_nActionType == CQDSCombatRoundAction::kAttack) {
                l_attacks.push_back(r_pAction.get());
            }
        }
        if (l_attacks.empty()) {
            return;
        }
        CQDSCombatRoundAction* l_pFrom = nullptr;
        // Taking from the first group larger than its successor undoes the sharing of
        // ScheduleAttacks: 2, 2, 1 becomes 2, 1, 1, then 1, 1, 1, and after that the last group is
        // removed.
        for (size_t i = 0; i + 1 < l_attacks.size(); ++i) {
            if (l_attacks[i]->m_nNumAttacks > l_attacks[i + 1]->m_nNumAttacks) {
                l_pFrom = l_attacks[i];
                break;
            }
        }
        if (l_pFrom == nullptr) {
            l_pFrom = l_attacks.back();
        }
        if (--l_pFrom->m_nNumAttacks <= 0) {
            // An action without attacks is erased, which also frees it; l_pFrom must not be used
            // after this.
            std::erase_if(m_lstActions, [&](const auto& r_pAction) { return r_pAction.get() == l_pFrom; });
        }
    }
}
