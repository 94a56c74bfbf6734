// The combat round in a creature's file: "CombatRoundData" and its lists. Saved rounds come from
// saved games and uploaded characters, so every list is capped and every timer is brought back
// into a range where the round still runs forward.
#include <algorithm>

#include "gamerules/qdgameobject.h"
#include "serverstats/qdscombatround.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdscombatround_file {

// These ids tag the elements written to each list. The loaders below go by list and field labels
// and never compare ids, so an id alone tells nothing on loading: damage and special attack
// elements both carry 56046.
constexpr uint32_t kAttackStruct = 43758;
constexpr uint32_t kDamageStruct = 56046;
constexpr uint32_t kSpecialAttackStruct = 56046;
constexpr uint32_t kSpecialAttackIdStruct = 55982;
constexpr uint32_t kActionStruct = 56042;
// Bounds two things in LoadCombatRound: how many saved actions are looked at, and how long
// m_lstActions may grow while they are appended.
constexpr uint32_t kMaxActions = 50;
// Saved attack types 1000-1003 stand for the round's own codes 65000-65003.
constexpr uint16_t kSavedCodeBase = 1000;
// SavedCode and LoadedCode move a code between the two bases by its offset 0 to 3. Both must use
// the same pair of bases and the same width, or a saved round comes back with other attack types.
constexpr uint16_t kCodeBase = 65000;
// No timer of a running round lies beyond a day; larger saved values are cut to it.
constexpr int32_t kMaxTimer = 86400000;

// Writes one line to the debug log, or nothing when the base or its log does not exist yet. The
// format must hold exactly one %u, which receives the count found in the file. The limits 13 and
// 50 are spelled out in the callers' texts, so a changed cap needs its text changed too.
void LogCut(const char* a_pFormat, uint32_t a_nValue)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format(a_pFormat, a_nValue);
    g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
}

// Maps 65000-65003 down to 1000-1003 and passes other types through: 65002 becomes 65002 - 65000 +
// 1000 = 1002, while 65004 stays 65004. The saved range is thereby reserved, because a type 1000
// written unchanged would be loaded as 65000.
uint16_t SavedCode(uint16_t a_nCode)
{
    return a_nCode >= kCodeBase && a_nCode <= kCodeBase + 3 ? static_cast<uint16_t>(a_nCode - kCodeBase + kSavedCodeBase)
                                                            : a_nCode;
}

// The inverse of SavedCode: 1002 becomes 1002 - 1000 + 65000 = 65002, which still fits 16 bits.
// Types outside 1000-1003 are kept as they are.
uint16_t LoadedCode(uint16_t a_nCode)
{
    return a_nCode >= kSavedCodeBase && a_nCode <= kSavedCodeBase + 3
               ? static_cast<uint16_t>(a_nCode - kSavedCodeBase + kCodeBase)
               : a_nCode;
}

// Reads a field of the type into the value when it is present; a missing field keeps the value.
template <typename T, typename Reader>
void Keep(T& r_value, Reader a_read)
{
    // Starts at 0 so that the field counts as missing unless the reader reports it. The read value
    // is dropped in that case, whatever it is, and r_value keeps what the round already held.
    int32_t l_bFound = 0;
    const auto l_value = a_read(&l_bFound);
    if (l_bFound != 0) {
        r_value = static_cast<T>(l_value);
    }
}

// Cuts symmetrically, so a negative timer survives: -500 stays -500, while 100000000 becomes
// 86400000. Action timers use it; the round's own timers are clamped from 0 upward instead.
int32_t ClampTimer(int32_t a_nValue)
{
    return std::clamp(a_nValue, -kMaxTimer, kMaxTimer);
}

// Writes one attack record into its list element. The labels and field types must match those in
// LoadAttack one for one, since the label is the sole link between a member and its saved value.
void SaveAttack(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const CQDSAttackData& a_attack)
{
    a_pGFF->WriteFieldBYTE(a_pStruct, a_attack.m_nAttackGroup, "AttackGroup");
    a_pGFF->WriteFieldWORD(a_pStruct, a_attack.m_nAnimationLength, "AnimationLength");
    a_pGFF->WriteFieldBYTE(a_pStruct, a_attack.m_nToHitRoll, "ToHitRoll");
    a_pGFF->WriteFieldBYTE(a_pStruct, a_attack.m_nThreatRoll, "ThreatRoll");
    a_pGFF->WriteFieldINT(a_pStruct, a_attack.m_nToHitMod, "ToHitMod");
    a_pGFF->WriteFieldBYTE(a_pStruct, a_attack.m_nMissedBy, "MissedBy");
    a_pGFF->WriteFieldBYTE(a_pStruct, a_attack.m_nAttackResult, "AttackResult");
    a_pGFF->WriteFieldDWORD(a_pStruct, a_attack.m_oidReactObject, "ReactObject");
    a_pGFF->WriteFieldWORD(a_pStruct, a_attack.m_nReactionDelay, "ReaxnDelay");
    a_pGFF->WriteFieldWORD(a_pStruct, a_attack.m_nReactionAnimation, "ReaxnAnimation");
    a_pGFF->WriteFieldWORD(a_pStruct, a_attack.m_nReactionAnimationLength, "ReaxnAnimLength");
    a_pGFF->WriteFieldBYTE(a_pStruct, a_attack.m_nConcealment, "Concealment");
    // Goes through SavedCode because LoadAttack sends the value through LoadedCode; the two calls
    // must stay paired.
    a_pGFF->WriteFieldWORD(a_pStruct, SavedCode(a_attack.m_nAttackType), "AttackType");
    a_pGFF->WriteFieldBYTE(a_pStruct, a_attack.m_nAttackMode, "AttackMode");
    a_pGFF->WriteFieldINT(a_pStruct, a_attack.m_bRangedAttack, "RangedAttack");
    a_pGFF->WriteFieldINT(a_pStruct, a_attack.m_bSneakAttack, "SneakAttack");
    a_pGFF->WriteFieldBYTE(a_pStruct, a_attack.m_nWeaponAttackType, "WeaponAttackType");
    a_pGFF->WriteFieldFLOAT(a_pStruct, a_attack.m_vRangedTarget[0], "RangedTargetX");
    a_pGFF->WriteFieldFLOAT(a_pStruct, a_attack.m_vRangedTarget[1], "RangedTargetY");
    a_pGFF->WriteFieldFLOAT(a_pStruct, a_attack.m_vRangedTarget[2], "RangedTargetZ");
    // One element is added per damage slot, zero amounts included. No slot number is stored: an
    // amount's place in the list is its slot when LoadAttack reads it back, so the order must not
    // change.
    CResGFFListRef l_damage;
    a_pGFF->AddList(&l_damage, a_pStruct, "DamageList");
    for (int16_t l_nAmount : a_attack.m_aDamage) {
        CResGFFStructRef l_element;
        if (a_pGFF->AddListElement(&l_element, &l_damage, kDamageStruct)) {
            a_pGFF->WriteFieldSHORT(&l_element, l_nAmount, "DamageValue");
        }
    }
    // The flags from here on are narrowed to a byte, so they have to hold small values such as 0
    // and 1; 256 would be written as 0.
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(a_attack.m_bKillingBlow), "KillingBlow");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(a_attack.m_bCoupDeGrace), "CoupDeGrace");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(a_attack.m_bCriticalThreat), "CriticalThreat");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(a_attack.m_bAttackDeflected), "AttackDeflected");
    a_pGFF->WriteFieldDWORD(a_pStruct, a_attack.m_oidAmmoItem, "AmmoItem");
    a_pGFF->WriteFieldCTavString(a_pStruct, a_attack.m_sAttackDebugText, "AttackDebugText");
    a_pGFF->WriteFieldCTavString(a_pStruct, a_attack.m_sDamageDebugText, "DamageDebugText");
}

// Fills one record from its list element. Unlike the Keep calls in LoadCombatRound, the found flag
// is not looked at here: each scalar member is overwritten with whatever the read returns, present
// or not. Only the damage amounts can keep their earlier values.
void LoadAttack(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, CQDSAttackData& r_attack)
{
    int32_t l_bFound = 0;
    r_attack.m_nAttackGroup = a_pGFF->ReadFieldBYTE(a_pStruct, "AttackGroup", &l_bFound);
    r_attack.m_nAnimationLength = a_pGFF->ReadFieldWORD(a_pStruct, "AnimationLength", &l_bFound);
    r_attack.m_nToHitRoll = a_pGFF->ReadFieldBYTE(a_pStruct, "ToHitRoll", &l_bFound);
    r_attack.m_nThreatRoll = a_pGFF->ReadFieldBYTE(a_pStruct, "ThreatRoll", &l_bFound);
    r_attack.m_nToHitMod = a_pGFF->ReadFieldINT(a_pStruct, "ToHitMod", &l_bFound);
    r_attack.m_nMissedBy = a_pGFF->ReadFieldBYTE(a_pStruct, "MissedBy", &l_bFound);
    r_attack.m_nAttackResult = a_pGFF->ReadFieldBYTE(a_pStruct, "AttackResult", &l_bFound);
    r_attack.m_oidReactObject = a_pGFF->ReadFieldDWORD(a_pStruct, "ReactObject", &l_bFound);
    r_attack.m_nReactionDelay = a_pGFF->ReadFieldWORD(a_pStruct, "ReaxnDelay", &l_bFound);
    r_attack.m_nReactionAnimation = a_pGFF->ReadFieldWORD(a_pStruct, "ReaxnAnimation", &l_bFound);
    r_attack.m_nReactionAnimationLength = a_pGFF->ReadFieldWORD(a_pStruct, "ReaxnAnimLength", &l_bFound);
    r_attack.m_nConcealment = a_pGFF->ReadFieldBYTE(a_pStruct, "Concealment", &l_bFound);
    r_attack.m_nAttackType = LoadedCode(a_pGFF->ReadFieldWORD(a_pStruct, "AttackType", &l_bFound));
    r_attack.m_nAttackMode = a_pGFF->ReadFieldBYTE(a_pStruct, "AttackMode", &l_bFound);
    r_attack.m_bRangedAttack = a_pGFF->ReadFieldINT(a_pStruct, "RangedAttack", &l_bFound);
    r_attack.m_bSneakAttack = a_pGFF->ReadFieldINT(a_pStruct, "SneakAttack", &l_bFound);
    r_attack.m_nWeaponAttackType = a_pGFF->ReadFieldBYTE(a_pStruct, "WeaponAttackType", &l_bFound);
    r_attack.m_vRangedTarget[0] = a_pGFF->ReadFieldFLOAT(a_pStruct, "RangedTargetX", &l_bFound);
    r_attack.m_vRangedTarget[1] = a_pGFF->ReadFieldFLOAT(a_pStruct, "RangedTargetY", &l_bFound);
    r_attack.m_vRangedTarget[2] = a_pGFF->ReadFieldFLOAT(a_pStruct, "RangedTargetZ", &l_bFound);
    CResGFFListRef l_damage;
    // A missing list leaves all amounts untouched, and a short one changes just the first slots:
    // with 3 entries, slots 3 to 12 keep what they held.
    if (a_pGFF->GetList(&l_damage, a_pStruct, "DamageList")) {
        uint32_t l_nCount = a_pGFF->GetListCount(&l_damage);
        // The count comes from the file, while m_aDamage has kDamageSlots places. Cutting it
        // before the loop is what keeps index i inside the array. The log line is written first so
        // that it shows the uncut count.
        if (l_nCount > static_cast<uint32_t>(CQDSAttackData::kDamageSlots)) {
            LogCut("CombatRoundData: DamageList of %u entries cut to 13\n", l_nCount);
            l_nCount = CQDSAttackData::kDamageSlots;
        }
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (a_pGFF->GetListElement(&l_element, &l_damage, i)) {
                // Uses the list index rather than a running one, so an element that cannot be
                // fetched leaves its own slot alone and does not shift the later amounts.
                r_attack.m_aDamage[i] = a_pGFF->ReadFieldSHORT(&l_element, "DamageValue", &l_bFound);
            }
        }
    }
    r_attack.m_bKillingBlow = a_pGFF->ReadFieldBYTE(a_pStruct, "KillingBlow", &l_bFound);
    r_attack.m_bCoupDeGrace = a_pGFF->ReadFieldBYTE(a_pStruct, "CoupDeGrace", &l_bFound);
    r_attack.m_bCriticalThreat = a_pGFF->ReadFieldBYTE(a_pStruct, "CriticalThreat", &l_bFound);
    r_attack.m_bAttackDeflected = a_pGFF->ReadFieldBYTE(a_pStruct, "AttackDeflected", &l_bFound);
    r_attack.m_oidAmmoItem = a_pGFF->ReadFieldDWORD(a_pStruct, "AmmoItem", &l_bFound);
    r_attack.m_sAttackDebugText = a_pGFF->ReadFieldCTavString(a_pStruct, "AttackDebugText", &l_bFound);
    r_attack.m_sDamageDebugText = a_pGFF->ReadFieldCTavString(a_pStruct, "DamageDebugText", &l_bFound);
}

// Writes a vector of 16-bit values as a list with one field per element. The list is added even
// for an empty vector, because LoadWordList treats an absent list as "keep the present values" and
// an empty one as "no values".
void SaveWordList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pList, const char* a_pField,
                  uint32_t a_nStructId, const std::vector<uint16_t>& a_values, bool a_bCodes)
{
    CResGFFListRef l_list;
    a_pGFF->AddList(&l_list, a_pStruct, a_pList);
    for (uint16_t l_nValue : a_values) {
        CResGFFStructRef l_element;
        if (a_pGFF->AddListElement(&l_element, &l_list, a_nStructId)) {
            // With a_bCodes set the values are attack types and need the 65000 to 1000
            // translation; without it they are written raw. The matching LoadWordList call must
            // pass the same flag.
            a_pGFF->WriteFieldWORD(&l_element, a_bCodes ? SavedCode(l_nValue) : l_nValue, a_pField);
        }
    }
}

// Replaces the values by the saved list when the list is there; at most 50 are read.
void LoadWordList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const char* a_pList, const char* a_pField,
                  std::vector<uint16_t>& r_values, bool a_bCodes)
{
    CResGFFListRef l_list;
    if (!a_pGFF->GetList(&l_list, a_pStruct, a_pList)) {
        return;
    }
    uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    // The cap is applied before anything is read or reserved, so a huge count in the file costs
    // one log line and at most kMaxQueue reads.
    if (l_nCount > CQDSCombatRound::kMaxQueue) {
        LogCut("CombatRoundData: special attack list of %u entries cut to 50\n", l_nCount);
        l_nCount = CQDSCombatRound::kMaxQueue;
    }
    // Cleared only once the list is known to exist; the saved values then replace the old ones
    // instead of following them.
    r_values.clear();
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        int32_t l_bFound = 0;
        if (a_pGFF->GetListElement(&l_element, &l_list, i)) {
            const uint16_t l_nValue = a_pGFF->ReadFieldWORD(&l_element, a_pField, &l_bFound);
            // Elements that cannot be fetched are skipped and leave no gap, so the vector can end
            // up shorter than the count. An element without the field still adds an entry, with
            // the value the read returned.
            r_values.push_back(a_bCodes ? LoadedCode(l_nValue) : l_nValue);
        }
    }
}

}  // namespace qdscombatround_file

using namespace qdscombatround_file;

// Writes the round's scalars, then its attacks, its two special attack lists and its scheduled
// actions. A round that has not started writes nothing at all, and LoadCombatRound gives up at
// once where "RoundStarted" reads 0. Timers and counts go out exactly as they stand; bringing them
// into range is left to the load.
void CQDSCombatRound::SaveCombatRound(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr || m_bRoundStarted == 0) {
        return;
    }
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bRoundStarted), "RoundStarted");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bSpellCastRound), "SpellCastRound");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bDeflectArrow), "DeflectArrow");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bWeaponSucks), "WeaponSucks");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bEpicDodgeUsed), "EpicDodgeUsed");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidDodgeTarget, "DodgeTarget");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidNewAttackTarget, "NewAttackTarget");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bRoundPaused), "RoundPaused");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidRoundPausedBy, "RoundPausedBy");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bInfinitePause), "InfinitePause");
    a_pGFF->WriteFieldINT(a_pStruct, m_nPauseTimer, "PauseTimer");
    a_pGFF->WriteFieldINT(a_pStruct, m_nTimer, "Timer");
    a_pGFF->WriteFieldINT(a_pStruct, m_nRoundLength, "RoundLength");
    a_pGFF->WriteFieldINT(a_pStruct, m_nOverlapAmount, "OverlapAmount");
    a_pGFF->WriteFieldINT(a_pStruct, m_nBleedTimer, "BleedTimer");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nCurrentAttack, "CurrentAttack");
    a_pGFF->WriteFieldWORD(a_pStruct, m_nAttackId, "AttackID");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nAttackGroup, "AttackGroup");
    a_pGFF->WriteFieldINT(a_pStruct, m_nParryIndex, "ParryIndex");
    a_pGFF->WriteFieldINT(a_pStruct, m_nNumAOOs, "NumAOOs");
    a_pGFF->WriteFieldINT(a_pStruct, m_nNumCleaves, "NumCleaves");
    a_pGFF->WriteFieldINT(a_pStruct, m_nNumCircleKicks, "NumCircleKicks");
    a_pGFF->WriteFieldINT(a_pStruct, m_nOnHandAttacks, "OnHandAttacks");
    a_pGFF->WriteFieldINT(a_pStruct, m_nOffHandAttacks, "OffHandAttacks");
    a_pGFF->WriteFieldINT(a_pStruct, m_nAdditionalAttacks, "AdditAttacks");
    a_pGFF->WriteFieldINT(a_pStruct, m_nEffectAttacks, "EffectAttacks");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nParryActions, "ParryActions");
    a_pGFF->WriteFieldINT(a_pStruct, m_nOffHandTaken, "OffHandTaken");
    a_pGFF->WriteFieldINT(a_pStruct, m_nExtraTaken, "ExtraTaken");
    CResGFFListRef l_list;
    a_pGFF->AddList(&l_list, a_pStruct, "AttackList");
    // The whole array is written, used records or not, so that entry i of the list is
    // m_aAttacks[i] again on loading.
    for (const CQDSAttackData& r_attack : m_aAttacks) {
        CResGFFStructRef l_element;
        if (a_pGFF->AddListElement(&l_element, &l_list, kAttackStruct)) {
            SaveAttack(a_pGFF, &l_element, r_attack);
        }
    }
    // The types are translated (true), the ids below are not (false). LoadCombatRound passes the
    // same two flags.
    SaveWordList(a_pGFF, a_pStruct, "SpecAttackList", "SpecialAttack", kSpecialAttackStruct, m_lstSpecialAttacks, true);
    SaveWordList(a_pGFF, a_pStruct, "SpecAttackIdList", "SpecialAttackId", kSpecialAttackIdStruct,
                 m_lstSpecialAttackIds, false);
    // Reuses l_list, which from here refers to the new list; the attack elements must all have
    // been added before this call.
    a_pGFF->AddList(&l_list, a_pStruct, "SchedActionList");
    for (const auto& r_pAction : m_lstActions) {
        CResGFFStructRef l_element;
        if (!a_pGFF->AddListElement(&l_element, &l_list, kActionStruct)) {
            // An action whose element could not be added is left out, and the remaining ones are
            // still written.
            continue;
        }
        a_pGFF->WriteFieldINT(&l_element, r_pAction->m_nActionTimer, "ActionTimer");
        a_pGFF->WriteFieldWORD(&l_element, r_pAction->m_nAnimation, "Animation");
        a_pGFF->WriteFieldINT(&l_element, r_pAction->m_nAnimationTime, "AnimationTime");
        a_pGFF->WriteFieldINT(&l_element, r_pAction->m_nNumAttacks, "NumAttacks");
        a_pGFF->WriteFieldBYTE(&l_element, r_pAction->m_nActionType, "ActionType");
        a_pGFF->WriteFieldDWORD(&l_element, r_pAction->m_oidTarget, "Target");
        a_pGFF->WriteFieldBYTE(&l_element, r_pAction->m_bRetargettable, "Retargettable");
        a_pGFF->WriteFieldDWORD(&l_element, r_pAction->m_nInventorySlot, "InventorySlot");
        a_pGFF->WriteFieldDWORD(&l_element, r_pAction->m_oidTargetRepository, "TargetRepository");
        a_pGFF->WriteFieldBYTE(&l_element, r_pAction->m_nRepositoryX, "RepositoryX");
        a_pGFF->WriteFieldBYTE(&l_element, r_pAction->m_nRepositoryY, "RepositoryY");
    }
}

// Returns 1 when a started round was loaded and 0 when there was none, in which case no member has
// been changed. The order matters: scalars are read first, then clamped, then the lists are read.
// Scalars without a field keep the values the round held before the call.
int CQDSCombatRound::LoadCombatRound(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    int32_t l_bFound = 0;
    // Any nonzero byte counts as started, and the member is then set to exactly 1 rather than to
    // the byte from the file.
    if (a_pGFF->ReadFieldBYTE(a_pStruct, "RoundStarted", &l_bFound) == 0) {
        return 0;
    }
    m_bRoundStarted = 1;
    // Each helper binds a label and returns a reader for Keep. The inner lambda copies its
    // captures because it outlives the outer call: a reference to a_pLabel, a parameter of that
    // call, would dangle by the time Keep runs the reader.
    const auto l_byte = [&](const char* a_pLabel) {
        return [=](int32_t* r_pFound) { return a_pGFF->ReadFieldBYTE(a_pStruct, a_pLabel, r_pFound); };
    };
    const auto l_int = [&](const char* a_pLabel) {
        return [=](int32_t* r_pFound) { return a_pGFF->ReadFieldINT(a_pStruct, a_pLabel, r_pFound); };
    };
    const auto l_dword = [&](const char* a_pLabel) {
        return [=](int32_t* r_pFound) { return a_pGFF->ReadFieldDWORD(a_pStruct, a_pLabel, r_pFound); };
    };
    Keep(m_bSpellCastRound, l_byte("SpellCastRound"));
    Keep(m_bDeflectArrow, l_byte("DeflectArrow"));
    Keep(m_bWeaponSucks, l_byte("WeaponSucks"));
    Keep(m_bEpicDodgeUsed, l_byte("EpicDodgeUsed"));
    Keep(m_oidDodgeTarget, l_dword("DodgeTarget"));
    Keep(m_oidNewAttackTarget, l_dword("NewAttackTarget"));
    Keep(m_bRoundPaused, l_byte("RoundPaused"));
    Keep(m_oidRoundPausedBy, l_dword("RoundPausedBy"));
    Keep(m_bInfinitePause, l_byte("InfinitePause"));
    Keep(m_nPauseTimer, l_int("PauseTimer"));
    Keep(m_nTimer, l_int("Timer"));
    Keep(m_nRoundLength, l_int("RoundLength"));
    Keep(m_nOverlapAmount, l_int("OverlapAmount"));
    Keep(m_nBleedTimer, l_int("BleedTimer"));
    Keep(m_nCurrentAttack, l_byte("CurrentAttack"));
    // The one WORD field of the round, so its reader is written in place. Reading with the type
    // the save used matters, as the field was written by WriteFieldWORD.
    Keep(m_nAttackId, [&](int32_t* r_pFound) { return a_pGFF->ReadFieldWORD(a_pStruct, "AttackID", r_pFound); });
    Keep(m_nAttackGroup, l_byte("AttackGroup"));
    Keep(m_nParryIndex, l_int("ParryIndex"));
    Keep(m_nNumAOOs, l_int("NumAOOs"));
    Keep(m_nNumCleaves, l_int("NumCleaves"));
    Keep(m_nNumCircleKicks, l_int("NumCircleKicks"));
    Keep(m_nOnHandAttacks, l_int("OnHandAttacks"));
    Keep(m_nOffHandAttacks, l_int("OffHandAttacks"));
    Keep(m_nAdditionalAttacks, l_int("AdditAttacks"));
    Keep(m_nEffectAttacks, l_int("EffectAttacks"));
    Keep(m_nParryActions, l_byte("ParryActions"));
    Keep(m_nOffHandTaken, l_int("OffHandTaken"));
    Keep(m_nExtraTaken, l_int("ExtraTaken"));
    // A saved round runs forward: its timers stay within a day, its overlap below a round and
    // its length at least 1, so every rescaling and every draw over the length stays defined.
    m_nPauseTimer = std::clamp(m_nPauseTimer, 0, kMaxTimer);
    // These clamps have to follow the Keep calls, since they also correct values that were kept. A
    // saved timer of -20 becomes 0 and one of 90000000 becomes 86400000.
    m_nTimer = std::clamp(m_nTimer, 0, kMaxTimer);
    m_nRoundLength = std::clamp(m_nRoundLength, 1, kMaxTimer);
    // The bound is the constant kRoundLength, not the m_nRoundLength just loaded, so a very short
    // saved length does not shrink the permitted overlap.
    m_nOverlapAmount = std::clamp(m_nOverlapAmount, 0, kRoundLength - 1);
    m_nBleedTimer = std::clamp(m_nBleedTimer, 0, kMaxTimer);
    // Attack counts are held between 0 and 255: a saved -3 becomes 0 and 1000 becomes 255. This
    // limits how far sums and loops built on them can go.
    m_nOnHandAttacks = std::clamp(m_nOnHandAttacks, 0, 255);
    m_nOffHandAttacks = std::clamp(m_nOffHandAttacks, 0, 255);
    m_nAdditionalAttacks = std::clamp(m_nAdditionalAttacks, 0, 255);
    m_nEffectAttacks = std::clamp(m_nEffectAttacks, 0, 255);

    CResGFFListRef l_list;
    if (a_pGFF->GetList(&l_list, a_pStruct, "AttackList")) {
        uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        // m_aAttacks has kAttacks records and the list length comes from the file, so the cut must
        // come before the loop that indexes the array with i. A shorter list leaves the remaining
        // records as they were.
        if (l_nCount > static_cast<uint32_t>(kAttacks)) {
            LogCut("CombatRoundData: AttackList of %u entries cut to 50\n", l_nCount);
            l_nCount = kAttacks;
        }
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (a_pGFF->GetListElement(&l_element, &l_list, i)) {
                LoadAttack(a_pGFF, &l_element, m_aAttacks[i]);
            }
        }
    }
    LoadWordList(a_pGFF, a_pStruct, "SpecAttackList", "SpecialAttack", m_lstSpecialAttacks, true);
    LoadWordList(a_pGFF, a_pStruct, "SpecAttackIdList", "SpecialAttackId", m_lstSpecialAttackIds, false);
    if (a_pGFF->GetList(&l_list, a_pStruct, "SchedActionList")) {
        uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        if (l_nCount > kMaxActions) {
            LogCut("CombatRoundData: SchedActionList of %u entries cut to 50\n", l_nCount);
            l_nCount = kMaxActions;
        }
        // Loaded actions are appended to m_lstActions, which is not cleared, so the second
        // condition counts the ones already there. With 10 scheduled actions and 50 saved ones, 40
        // are added and the loop ends at 50.
        for (uint32_t i = 0; i < l_nCount && m_lstActions.size() < kMaxActions; ++i) {
            CResGFFStructRef l_element;
            if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            auto l_pAction = std::make_unique<CQDSCombatRoundAction>();
            // An action timer may lie below zero and is therefore cut on both sides, while the
            // animation time that follows becomes a pause length and is not let below 0.
            l_pAction->m_nActionTimer = ClampTimer(a_pGFF->ReadFieldINT(&l_element, "ActionTimer", &l_bFound));
            l_pAction->m_nAnimation = a_pGFF->ReadFieldWORD(&l_element, "Animation", &l_bFound);
            l_pAction->m_nAnimationTime =
                std::clamp(a_pGFF->ReadFieldINT(&l_element, "AnimationTime", &l_bFound), 0, kMaxTimer);
            // AIActionAttackObject derives a pause from this count and ResolveAttack passes it on
            // as a number of attacks to loop over, hence the limits 0 and 255.
            l_pAction->m_nNumAttacks = std::clamp(a_pGFF->ReadFieldINT(&l_element, "NumAttacks", &l_bFound), 0, 255);
            // Taken as it comes: the switch in AIActionAttackObject has an empty default, so an
            // action of a type it does not know is taken from the list and has no effect.
            l_pAction->m_nActionType = a_pGFF->ReadFieldBYTE(&l_element, "ActionType", &l_bFound);
            // Object ids are stored without a lookup. Whether an object with this id exists is
            // found out when the action is carried out; ResolveAttack, for one, ends the round's
            // pause if there is none.
            l_pAction->m_oidTarget = a_pGFF->ReadFieldDWORD(&l_element, "Target", &l_bFound);
            l_pAction->m_bRetargettable = a_pGFF->ReadFieldBYTE(&l_element, "Retargettable", &l_bFound);
            l_pAction->m_nInventorySlot = a_pGFF->ReadFieldDWORD(&l_element, "InventorySlot", &l_bFound);
            l_pAction->m_oidTargetRepository = a_pGFF->ReadFieldDWORD(&l_element, "TargetRepository", &l_bFound);
            l_pAction->m_nRepositoryX = a_pGFF->ReadFieldBYTE(&l_element, "RepositoryX", &l_bFound);
            l_pAction->m_nRepositoryY = a_pGFF->ReadFieldBYTE(&l_element, "RepositoryY", &l_bFound);
            // The list takes over ownership here; l_pAction is null afterwards.
            m_lstActions.push_back(std::move(l_pAction));
        }
    }
    return 1;
}
