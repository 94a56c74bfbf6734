// The creature's hit points and armour: its maximum hit points (player characters from their level
// history, others from their base value), damage taken through temporary hit points first, its
// armour class, and the armour-related statistics that follow equipping armour or a shield. The
// effect sweeps that effect handlers and script commands use sit here too.
#include <algorithm>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscreatureinternal.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "tavbase/twoda.h"

namespace qdscreature_hitpoints {

constexpr uint16_t kFeatToughness = 40;
// Feats 754 to 763 are read as a ladder of ten rungs: EpicToughness turns the number of the
// highest rung held into hit points, from 20 for the first to 200 for the last. The range has to
// stay contiguous for that.
constexpr uint16_t kFeatEpicToughnessFirst = 754;
constexpr uint16_t kFeatEpicToughnessLast = 763;
constexpr uint16_t kFeatClassToughness = 891;
constexpr uint8_t kClassToughness = 34;
constexpr uint16_t kEffectTemporaryHitPoints = 15;
constexpr uint16_t kEffectState = 8;
constexpr uint16_t kEffectType84 = 84;
constexpr int32_t kDifficultyKeepsPlayersAlive = 5;
constexpr uint32_t kHpSlotChest = 0x2;
constexpr uint32_t kHpSlotLeftHand = 0x20;
constexpr int32_t kBaseItemArmour = 16;
constexpr uint8_t kClassArmourWarning77 = 5;
constexpr uint8_t kClassArmourWarning200 = 7;
constexpr uint16_t kFeedbackArmourTotals = 71;
constexpr uint16_t kFeedbackClassArmour77 = 77;
constexpr uint16_t kFeedbackClassArmour200 = 200;

// The same three base items are listed again as IsShield in qdscreature_itemactions. CanEquipItem
// sends those to the left hand and UpdateArmorStats keeps shield values for these, so the two
// lists have to agree.
bool IsShieldBaseItem(int32_t a_nBaseItem)
{
    return a_nBaseItem == 14 || a_nBaseItem == 56 || a_nBaseItem == 57;
}

int32_t EpicToughness(const CQDSCreatureStats& a_stats)
{
    // Counting down lets the highest feat held decide while lower ones add nothing: feat 756 gives
    // 20 * (756 - 754 + 1) = 60, whether or not 754 and 755 are held too.
    for (uint16_t l_nFeat = kFeatEpicToughnessLast; l_nFeat >= kFeatEpicToughnessFirst; --l_nFeat) {
        if (a_stats.HasFeat(l_nFeat) != 0) {
            return 20 * (l_nFeat - kFeatEpicToughnessFirst + 1);
        }
    }
    return 0;
}

// The Armor table's entry for an armour class; 0 when the table or the row is missing.
int32_t ArmorTableValue(int32_t a_nArmorClass, const char* a_pColumn)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->m_pArmor.get() : nullptr;
    int32_t l_nValue = 0;
    // The armour class is itself the row number, so class 8 reads row 8. A negative class or one
    // past the last row keeps the 0 set above.
    if (l_pTable != nullptr && a_nArmorClass >= 0 && a_nArmorClass < l_pTable->m_nNumRows) {
        l_pTable->GetINTEntry(a_nArmorClass, CTavString(a_pColumn), l_nValue);
    }
    return l_nValue;
}

// The effects of a type, collected first: removing one changes the list.
std::vector<CGameEffect*> EffectsWhere(CQDSCreature& r_creature, bool (*a_pTest)(const CGameEffect*))
{
    // The pointers still belong to the creature's effect list. Callers walk the result once and do
    // not touch an entry again after passing it to RemoveEffect.
    std::vector<CGameEffect*> l_found;
    for (int32_t i = 0; i < r_creature.m_lstEffects.num; ++i) {
        if (a_pTest(r_creature.m_lstEffects[i])) {
            l_found.push_back(r_creature.m_lstEffects[i]);
        }
    }
    return l_found;
}

}  // namespace qdscreature_hitpoints

// Sums in 32 bits and narrows at the return. A possessed familiar takes the base-value path even
// when its statistics are marked as a player character's. With a_bFlag 0, Toughness is left out on
// both paths, and so is the first step of a player character's class bonus, while epic toughness
// still counts.
int16_t CQDSCreature::GetMaxHitPoints(int a_bFlag)
{
    using namespace qdscreature_hitpoints;
    if (m_pStats == nullptr) {
        return CQDSObject::GetMaxHitPoints(a_bFlag);
    }
    const CQDSCreatureStats& r_stats = *m_pStats;
    const int32_t l_nEpic = EpicToughness(r_stats);
    const int32_t l_nCon = r_stats.GetAbilityMod(CQDSCreatureStats::kAbilityCON);
    const int32_t l_nClassLevel = r_stats.GetLevelInClass(kClassToughness);
    const bool l_bClassFeat = r_stats.HasFeat(kFeatClassToughness) != 0;
    const int32_t l_nToughness = r_stats.HasFeat(kFeatToughness) != 0 && a_bFlag != 0 ? 1 : 0;
    if (r_stats.m_bIsPC != 0 && !GetIsPossessedFamiliar()) {
        int32_t l_nSum = 0;
        for (int32_t i = 0; i < r_stats.m_lstLevelStats.num; ++i) {
            // The floor of 1 holds for each level by itself and comes before Toughness: a hit die
            // of 4 with a Constitution modifier of -5 gives max(-1, 1) = 1, or 2 with Toughness. A
            // floor on the total would let good levels pay for bad ones.
            l_nSum += std::max(r_stats.m_lstLevelStats[i]->m_nHitDie + l_nCon, 1) + l_nToughness;
        }
        // Class level 5 gives 3 * 5 - 12 = 3, level 7 gives 9, and from level 10 on this part
        // stays at 18.
        if (l_nClassLevel >= 5 && a_bFlag != 0 && l_bClassFeat) {
            l_nSum += 3 * std::min(l_nClassLevel, 10) - 12;
        }
        // The integer division makes steps of five levels: level 14 adds 0, level 15 adds 5, level
        // 20 adds 10. This part does not ask a_bFlag, so level 15 is worth 18 + 5 = 23 with the
        // flag and 5 without it.
        if (l_bClassFeat && l_nClassLevel > 10) {
            l_nSum += 5 * ((l_nClassLevel - 10) / 5);
        }
        return static_cast<int16_t>(l_nEpic + l_nSum);
    }
    // As the rules give it for creatures that are no player character: the class bonus counts at
    // least ten levels here, where a player character's counts at most ten.
    int32_t l_nClassBonus = 0;
    if (l_bClassFeat) {
        // Level 3 therefore gives 30, and level 15 gives 45 here plus 5 from the step below, 50
        // together.
        l_nClassBonus = 3 * std::max(l_nClassLevel, 10);
        if (l_nClassLevel > 10) {
            l_nClassBonus += 5 * ((l_nClassLevel - 10) / 5);
        }
    }
    const int32_t l_nLevel = r_stats.GetLevel(0);
    const int32_t l_nBase = m_nBaseMaxHitPoints;
    // Here the floor of one point per level is applied to the total: base 10, level 4 and a
    // modifier of -2 give 2, which is below 4, so 4 is used instead. Epic toughness, class bonus
    // and Toughness come on top of it.
    if (l_nBase + l_nLevel * l_nCon < l_nLevel) {
        return static_cast<int16_t>(l_nEpic + l_nClassBonus + l_nLevel * l_nToughness + l_nLevel);
    }
    return static_cast<int16_t>(l_nEpic + l_nClassBonus + l_nBase + l_nLevel * (l_nCon + l_nToughness));
}

// Returns the hit points from before the blow, not the remaining ones; those are left in
// m_nCurrentHitPoints. A negative amount passes the temporary points by and raises the current
// ones, with no upper limit applied here.
int16_t CQDSCreature::ApplyDamage(int32_t a_nDamage)
{
    using namespace qdscreature_hitpoints;
    int32_t l_nDamage = a_nDamage;
    if (m_nTemporaryHitPoints > 0 && l_nDamage > 0) {
        const std::vector<CGameEffect*> l_temporary = EffectsWhere(
            *this, [](const CGameEffect* a_pEffect) { return a_pEffect->m_nType == kEffectTemporaryHitPoints; });
        for (CGameEffect* l_pEffect : l_temporary) {
            if (l_nDamage <= 0) {
                break;
            }
            const int32_t l_nAmount = l_pEffect->GetInteger(0);
            // Damage 12 against effects of 5 and 10: the first is used up and removed, leaving 7;
            // the second is larger than 7, so it drops to 3 and no damage is left. An effect that
            // exactly equals the damage is removed as well.
            if (l_nAmount > l_nDamage) {
                l_pEffect->SetInteger(0, l_nAmount - l_nDamage);
                l_nDamage = 0;
            } else {
                l_nDamage -= l_nAmount;
                RemoveEffect(l_pEffect);
            }
        }
        // The total is counted again from the effects still on the list, so the stored number
        // matches what they hold after the removals.
        int32_t l_nLeft = 0;
        for (int32_t i = 0; i < m_lstEffects.num; ++i) {
            if (m_lstEffects[i]->m_nType == kEffectTemporaryHitPoints) {
                l_nLeft += m_lstEffects[i]->GetInteger(0);
            }
        }
        m_nTemporaryHitPoints = l_nLeft;
    }
    CServerTavApp* l_pApp = qdscreature_internal::App();
    const bool l_bEasy = l_pApp != nullptr && l_pApp->GetDifficultyValue(kDifficultyKeepsPlayersAlive) == 1 &&
                         GetIsPlayerControlled();
    const int32_t l_nBefore = GetCurrentHitPoints(1);
    // A protected creature is left at 1: with 8 hit points and 20 damage, the damage becomes 7. If
    // it already stands at 1 or below, the damage becomes 0 and the value does not move.
    if ((l_bEasy || m_bImmortal != 0) && l_nBefore - l_nDamage <= 0) {
        l_nDamage = std::max(l_nBefore - 1, 0);
    }
    m_nCurrentHitPoints = l_nBefore - l_nDamage;
    return static_cast<int16_t>(l_nBefore);
}

int16_t CQDSCreature::GetArmorClass()
{
    if (m_pStats == nullptr) {
        return 10;
    }
    const CQDSCreatureStats& r_stats = *m_pStats;
    const int8_t* l_pTotals = r_stats.m_aEffectACTotals;
    // Each term is kept as the signed byte the statistics keep it in.
    auto l_term = [](int32_t a_nValue) { return static_cast<int32_t>(static_cast<int8_t>(a_nValue)); };
    int32_t l_nTotal = 10 + r_stats.GetDEXMod(1);
    // The effect totals are read in pairs, the even index adding and the odd one after it
    // subtracting. With both of a pair at zero, a shield of 2, armour of 5 and a Dexterity
    // modifier of 3 make 10 + 3 + 2 + 5 = 20.
    l_nTotal += l_term(r_stats.m_nShieldAC + l_pTotals[4] - l_pTotals[5]);
    l_nTotal += l_term(r_stats.m_nArmorAC + l_pTotals[0] - l_pTotals[1]);
    l_nTotal += l_term(l_pTotals[2] - l_pTotals[3]);
    // The limit of 20 works upward only; a negative difference in this pair counts in full.
    l_nTotal += std::min(l_term(l_pTotals[8] - l_pTotals[9]), 20);
    l_nTotal += l_term(l_pTotals[6] - l_pTotals[7] + r_stats.GetNaturalAC(0));
    l_nTotal += r_stats.GetSkillArmorClassBonus();
    return static_cast<int16_t>(l_nTotal);
}

// Has to run after the slot table has changed, because it tells equipping from removal by looking
// in the slot: the item found there means it was put on, an empty slot means it was taken off.
// TakeOffSlot, PutIntoSlot and EquipItem keep that order.
void CQDSCreature::UpdateArmorStats(CQDSItem* a_pItem, int a_bUpdate, int a_bSilent)
{
    using namespace qdscreature_hitpoints;
    if (a_bUpdate != 1 || m_pStats == nullptr || m_pEquippedItems == nullptr || a_pItem == nullptr) {
        return;
    }
    CQDSCreatureStats& r_stats = *m_pStats;
    bool l_bReport = false;
    CQDSItem* l_pChest = m_pEquippedItems->GetItemInSlot(kHpSlotChest);
    if (l_pChest != nullptr && l_pChest == a_pItem) {
        const int32_t l_nArmorClass = a_pItem->ComputeArmorClass();
        for (uint8_t i = 0; i < r_stats.GetNumClasses() && a_bSilent == 0; ++i) {
            const uint8_t l_nClass = r_stats.GetClass(i);
            if (l_nClass == kClassArmourWarning77 && l_nArmorClass > 0) {
                SendFeedbackMessage(kFeedbackClassArmour77, nullptr, nullptr);
            }
            if (l_nClass == kClassArmourWarning200 && l_nArmorClass >= 4) {
                SendFeedbackMessage(kFeedbackClassArmour200, nullptr, nullptr);
            }
        }
        r_stats.m_nArcaneSpellFailureArmor = static_cast<int8_t>(ArmorTableValue(l_nArmorClass, "ARCANEFAILURE%"));
        r_stats.m_nArmorCheckPenalty =
            static_cast<int8_t>(r_stats.m_nArmorCheckPenalty + ArmorTableValue(l_nArmorClass, "ACCHECK"));
        r_stats.m_nArmorAC = static_cast<int8_t>(l_nArmorClass);
        l_bReport = true;
    } else if (l_pChest == nullptr && a_pItem->m_nBaseItem == kBaseItemArmour) {
        r_stats.m_nArcaneSpellFailureArmor = 0;
        r_stats.m_nArmorCheckPenalty = 0;
        r_stats.m_nArmorAC = 0;
        l_bReport = true;
    }
    CQDSItem* l_pLeft = m_pEquippedItems->GetItemInSlot(kHpSlotLeftHand);
    const bool l_bShieldHeld = l_pLeft != nullptr && IsShieldBaseItem(l_pLeft->m_nBaseItem);
    if (l_bShieldHeld && l_pLeft == a_pItem) {
        CQDBaseItem* l_pBase = a_pItem->GetBaseItem();
        r_stats.m_nArcaneSpellFailureShield = static_cast<int8_t>(l_pBase != nullptr ? l_pBase->m_nArcaneSpellFailure : 0);
        r_stats.m_nShieldCheckPenalty = static_cast<int8_t>(l_pBase != nullptr ? l_pBase->m_nArmorCheckPenalty : 0);
        r_stats.m_nShieldAC = static_cast<int8_t>(a_pItem->m_nArmorValue);
        l_bReport = true;
    } else if (!l_bShieldHeld && IsShieldBaseItem(a_pItem->m_nBaseItem)) {
        r_stats.m_nArcaneSpellFailureShield = 0;
        r_stats.m_nShieldCheckPenalty = 0;
        r_stats.m_nShieldAC = 0;
        l_bReport = true;
    }
    if (l_bReport && a_bSilent == 0) {
        // Three sources are added before the limit: 50 from armour, 45 from a shield and 10 from
        // effects make 105, reported as 100. The stored parts stay unclamped.
        const int32_t l_nFailure = std::clamp<int32_t>(r_stats.m_nArcaneSpellFailureEffects +
                                                           r_stats.m_nArcaneSpellFailureArmor +
                                                           r_stats.m_nArcaneSpellFailureShield,
                                                       0, 100);
        auto* l_pRecord = new CQDFeedbackMessage;
        l_pRecord->m_lstIntegers.Add(l_nFailure);
        l_pRecord->m_lstIntegers.Add(r_stats.m_nArmorCheckPenalty + r_stats.m_nShieldCheckPenalty);
        SendFeedbackMessage(kFeedbackArmourTotals, l_pRecord, nullptr);
    }
}

int CQDSCreature::RemoveStateEffectsByFaction(int32_t a_nFactionId, int32_t a_nAmount)
{
    using namespace qdscreature_hitpoints;
    std::vector<CGameEffect*> l_found;
    for (int32_t i = 0; i < m_lstEffects.num; ++i) {
        CGameEffect* l_pEffect = m_lstEffects[i];
        const int32_t l_nState = l_pEffect->GetInteger(0);
        // Passes only state effects with duration type 1 whose state is 1 or 7. An effect whose
        // creator can no longer be found stays, since there is no faction to compare.
        if (l_pEffect->m_nType != kEffectState || l_pEffect->GetDurationType() != 1 || (l_nState != 1 && l_nState != 7)) {
            continue;
        }
        CQDSCreature* l_pCreator = qdscreature_internal::CreatureById(l_pEffect->m_oidCreator);
        if (l_pCreator != nullptr && l_pCreator->GetFactionId() == a_nFactionId) {
            l_found.push_back(l_pEffect);
        }
    }
    for (CGameEffect* l_pEffect : l_found) {
        // The reputation change reads the creator's id from the effect, so it has to come before
        // RemoveEffect. One change is made per effect, which means two effects of the same creator
        // count twice.
        if (a_nAmount != 0) {
            if (CQDSCreature* l_pCreator = qdscreature_internal::CreatureById(l_pEffect->m_oidCreator)) {
                l_pCreator->AddPersonalReputation(m_idSelf, a_nAmount, 1, 180.0f);
            }
        }
        RemoveEffect(l_pEffect);
    }
    return l_found.empty() ? 0 : 1;
}

void CQDSCreature::ClearStateNineEffects()
{
    using namespace qdscreature_hitpoints;
    const std::vector<CGameEffect*> l_states = EffectsWhere(*this, [](const CGameEffect* a_pEffect) {
        return a_pEffect->m_nType == kEffectState && a_pEffect->GetInteger(0) == 9;
    });
    // The held ones are kept aside: a removed effect is freed, so the second pass must not look
    // at the whole list again.
    std::vector<CGameEffect*> l_held;
    for (CGameEffect* l_pEffect : l_states) {
        if (l_pEffect->GetInteger(1) == 1) {
            l_held.push_back(l_pEffect);
        } else {
            RemoveEffect(l_pEffect);
        }
    }
    // An effect whose second integer was 1 survives this call with that integer set to 0, so a
    // later call removes it unless the integer is set again.
    for (CGameEffect* l_pEffect : l_held) {
        l_pEffect->SetInteger(1, 0);
    }
}

void CQDSCreature::RemoveTemporaryEffects()
{
    using namespace qdscreature_hitpoints;
    const std::vector<CGameEffect*> l_found = EffectsWhere(*this, [](const CGameEffect* a_pEffect) {
        const uint16_t l_nDuration = a_pEffect->GetDurationType();
        // Bits 3 and 4 of the subtype give the kind: 0x08 is kind 1 and 0x18 is kind 3, which go;
        // 0x10 is kind 2, which stays. The kind matters for duration type 2 alone; type 1 goes
        // whatever its kind.
        const uint16_t l_nKind = static_cast<uint16_t>((a_pEffect->m_nSubType >> 3) & 0x3);
        return a_pEffect->m_nType <= kEffectType84 && (l_nDuration == 1 || (l_nDuration == 2 && (l_nKind == 1 || l_nKind == 3)));
    });
    for (CGameEffect* l_pEffect : l_found) {
        RemoveEffect(l_pEffect);
    }
}

// Goes by type alone, so effects of this type are removed here whatever their duration, including
// those RemoveTemporaryEffects leaves.
void CQDSCreature::RemoveEffectsOfType84()
{
    using namespace qdscreature_hitpoints;
    const std::vector<CGameEffect*> l_found =
        EffectsWhere(*this, [](const CGameEffect* a_pEffect) { return a_pEffect->m_nType == kEffectType84; });
    for (CGameEffect* l_pEffect : l_found) {
        RemoveEffect(l_pEffect);
    }
}
