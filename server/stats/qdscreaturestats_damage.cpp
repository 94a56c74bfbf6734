// Armour class against an attacker, critical threat and multiplier, unarmed and creature weapon
// dice, the damage modifier, the damage roll and the summary damage bonuses.
#include <algorithm>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscombatinternal.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/twoda.h"

namespace qdscreaturestats_damage {

using namespace qdscombat;

// Computes the defending and damaging side of an attack: armour class against a given attacker,
// critical range and multiplier, weapon and unarmed dice, and the final damage. The damage roll
// combines dice, sneak and death attack dice, the modifier against the target and effect bonuses,
// then passes the result through the target's immunity, resistance and reduction. Much of this
// depends on the current attack kept in the combat round, which also collects the debug text. The
// last two methods give the simpler damage bonuses for the combat summary, with no target
// involved.
constexpr uint16_t kEffectACIncrease = 48;
constexpr uint16_t kEffectACDecrease = 49;
// Stands for "no race condition" in an effect; 0 plays that part for the two alignment conditions.
constexpr int32_t kAnyRaceType = 28;
// An effect with exactly this flag value has no damage type condition.
constexpr int32_t kAnyDamage = 0x1007;
constexpr uint16_t kPropertyThreatDoubled = 43;
constexpr uint16_t kPropertyMightyLimit = 45;
// Makes GetDamageRoll drop the weapon's dice, but not the modifiers added later.
constexpr uint16_t kPropertyNoDamage = 47;
constexpr uint16_t kPropertyMassiveCritical = 74;
constexpr uint16_t kPropertyMonsterDamage = 77;

// Armour-class kinds of the effects and their slots in the totals (bonus, penalty pairs).
enum ACKind : int32_t { kACDodge = 0, kACNatural = 1, kACArmor = 2, kACShield = 3, kACDeflection = 4 };
int32_t TotalsSlot(int32_t a_nKind)
{
    // Gives the index of the bonus; the penalty sits one above it, so natural armour uses 6 and 7.
    // Unknown kinds land on the dodge pair 8 and 9, which is why callers check the range of a kind
    // first.
    switch (a_nKind) {
    case kACArmor: return 0;
    case kACDeflection: return 2;
    case kACShield: return 4;
    case kACNatural: return 6;
    default: return 8;
    }
}

// A weapon counts only with a base item row the rules know.
uint32_t KnownWeapon(uint32_t a_oidItem)
{
    return GetCombatBaseItem(a_oidItem) != nullptr ? a_oidItem : QD_OBJECT_INVALID;
}

bool HasProperty(uint32_t a_oidItem, uint16_t a_nType, uint16_t* r_pCost = nullptr)
{
    // Returns before touching r_pCost, so callers must start their cost at 0. For a valid item the
    // cost is written in either case, as 0 when the property is not there.
    if (a_oidItem == QD_OBJECT_INVALID) {
        return false;
    }
    uint16_t l_nCost = 0;
    const bool l_bHas = GetCombatItemProperty(a_oidItem, a_nType, l_nCost) != 0;
    if (r_pCost != nullptr) {
        *r_pCost = l_bHas ? l_nCost : 0;
    }
    return l_bHas;
}

// Columns "NumDice" and "Die" of a row of an item property cost table; false for a row outside it.
bool CostTableDice(const char* a_pTable, uint16_t a_nRow, int32_t& r_nDice, int32_t& r_nDie)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString(a_pTable), 0) : nullptr;
    // On failure the outputs are left as the caller set them; they are cleared only once the row
    // is known to exist.
    if (l_pTable == nullptr || a_nRow >= l_pTable->m_nNumRows) {
        return false;
    }
    r_nDice = 0;
    r_nDie = 0;
    l_pTable->GetINTEntry(a_nRow, CTavString("NumDice"), r_nDice);
    l_pTable->GetINTEntry(a_nRow, CTavString("Die"), r_nDie);
    return true;
}

uint8_t DiceByte(int32_t a_nValue)
{
    // Dice counts and sides are passed on as bytes. Clamping turns 300 into 255 and a negative
    // value into 0 where a cast would wrap.
    return static_cast<uint8_t>(std::clamp<int32_t>(a_nValue, 0, 255));
}

// The first feat held of a run from a_nHigh down to a_nLow gives a_nTop down; 0 when none.
template <typename Stats>
int32_t FeatRun(const Stats& a_stats, uint16_t a_nHigh, uint16_t a_nLow, int32_t a_nTop)
{
    // Counts down, so the strongest feat wins and lower ones are ignored. With the run 843 to 837
    // and a top of 10, holding 840 gives 10 - 3 = 7. The lower bound must be at least 1, since the
    // unsigned counter cannot drop below 0 to end the loop.
    for (uint16_t l_nFeat = a_nHigh; l_nFeat >= a_nLow; --l_nFeat) {
        if (a_stats.HasFeat(l_nFeat) != 0) {
            return a_nTop - (a_nHigh - l_nFeat);
        }
    }
    return 0;
}

// Takes the first match in list order, so callers have to list the highest value first.
template <typename Stats>
int32_t FirstFeatOf(const Stats& a_stats, std::initializer_list<std::pair<uint16_t, int32_t>> a_feats)
{
    for (const auto& [l_nFeat, l_nValue] : a_feats) {
        if (a_stats.HasFeat(l_nFeat) != 0) {
            return l_nValue;
        }
    }
    return 0;
}

template <typename Stats>
int32_t SneakAttackDice(const Stats& a_stats)
{
    int32_t l_nFirst = FeatRun(a_stats, 843, 837, 10);
    if (l_nFirst == 0) {
        l_nFirst = FirstFeatOf(a_stats, {{836, 3}, {835, 2}, {834, 1}});
    }
    int32_t l_nSecond = FeatRun(a_stats, 1041, 1032, 20);
    if (l_nSecond == 0) {
        l_nSecond = FeatRun(a_stats, 353, 347, 10);
    }
    if (l_nSecond == 0) {
        l_nSecond = FirstFeatOf(a_stats, {{346, 3}, {345, 2}, {221, 1}});
    }
    int32_t l_nThird = FeatRun(a_stats, 1018, 1007, 15);
    if (l_nThird == 0) {
        l_nThird = FirstFeatOf(a_stats, {{462, 3}, {461, 2}, {460, 1}});
    }
    return l_nFirst + l_nSecond + l_nThird;
}

template <typename Stats>
int32_t DeathAttackDice(const Stats& a_stats)
{
    // A single line this time: the run ends at 9 dice for feat 1019, and the list below goes on
    // from 8 for 1006 down to 1.
    int32_t l_nDice = FeatRun(a_stats, 1030, 1019, 20);
    if (l_nDice == 0) {
        l_nDice = FirstFeatOf(a_stats, {{1006, 8}, {1005, 7}, {1004, 6}, {459, 5}, {458, 4}, {457, 3}, {456, 2},
                                        {455, 1}});
    }
    return l_nDice;
}

// The difficulty adjustment's flags and percentage for an attack of a_pAttacker on the target.
struct Difficulty {
    // The defaults describe an attack without adjustment: both flags clear and 100 percent.
    int32_t m_bPlayerAttacker = 0;
    int32_t m_bPlayerTarget = 0;
    int32_t m_nPercent = 100;
};

Difficulty DifficultyFor(const CQDSCreatureStats& a_stats, CQDSObject* a_pTarget)
{
    Difficulty l_result;
    CQDSCreature* l_pTarget = a_pTarget != nullptr ? a_pTarget->AsServerCreature() : nullptr;
    const CServerTavApp* l_pApp = GetServerTavApp();
    // A target that is missing or not a creature keeps the defaults.
    if (l_pTarget == nullptr) {
        return l_result;
    }
    const bool l_bPlayerTarget = l_pTarget->GetIsPlayerControlled();
    // The percentage is looked up when just one side is a player, with setting 3 for a player
    // attacking and 4 for a player being hit. Player against player and creature against creature
    // stay at 100.
    if (a_stats.m_bIsPC != 0 && !l_bPlayerTarget) {
        l_result.m_bPlayerAttacker = 1;
        l_result.m_nPercent = l_pApp != nullptr ? l_pApp->GetDifficultyValue(3) : 100;
    } else if (a_stats.m_bIsPC == 0 && l_bPlayerTarget) {
        l_result.m_bPlayerTarget = 1;
        l_result.m_nPercent = l_pApp != nullptr ? l_pApp->GetDifficultyValue(4) : 100;
    }
    return l_result;
}

int32_t Adjust(const Difficulty& a_difficulty, int32_t a_nRoll, int32_t a_nMaximum)
{
    return CQDRules::AdjustRollByPercent(a_nRoll, a_nMaximum, a_difficulty.m_bPlayerAttacker,
                                         a_difficulty.m_bPlayerTarget, a_difficulty.m_nPercent);
}

// The strength part of the damage of a ranged attack with the weapon.
int32_t RangedStrength(int32_t a_nStrength, uint32_t a_oidWeapon, const CQDBaseItem* a_pBase)
{
    const int32_t l_nBaseItem = GetCombatItemBaseItem(a_oidWeapon);
    // Without a known weapon, or with a thrown weapon other than base item 59, strength counts in
    // full, penalties included.
    if (a_pBase == nullptr || (a_pBase->m_nWeaponWield == kWieldThrown && l_nBaseItem != 59)) {
        return a_nStrength;
    }
    uint16_t l_nLimit = 0;
    // The property caps strength without raising it: 4 with a limit of 2 gives 2, while -1 stays
    // -1.
    if (HasProperty(a_oidWeapon, kPropertyMightyLimit, &l_nLimit)) {
        return std::min<int32_t>(a_nStrength, l_nLimit);
    }
    // Without the property a strength bonus adds nothing. A penalty still counts, except for base
    // items 6, 7 and 59.
    return a_nStrength < 0 && l_nBaseItem != 6 && l_nBaseItem != 7 && l_nBaseItem != 59 ? a_nStrength : 0;
}

}  // namespace qdscreaturestats_damage

using namespace qdscreaturestats_damage;

// ---- Armour class ----

int32_t CQDSCreatureStats::GetArmorClassVersus(CQDSCreature* a_pAttacker, int a_bTouch)
{
    // The attack belongs to the attacker, not to this creature, so the defence breakdown is
    // written into the attacker's debug text.
    CQDSAttackData* l_pAttack = CurrentAttack(a_pAttacker);
    const bool l_bDebug = a_pAttacker != nullptr && l_pAttack != nullptr && GetCombatDebugging();
    CTavString* l_pText = l_pAttack != nullptr ? &l_pAttack->m_sAttackDebugText : nullptr;
    const bool l_bTouch = a_bTouch != 0;

    const int32_t l_nSize = SizeModifier(m_pOwner != nullptr ? m_pOwner->m_nCreatureSize : 3);
    AppendDebug(l_pText, l_bDebug, " Versus AC %d", 10);
    AppendDebug(l_pText, l_bDebug, " + %d (Size Modifier)", l_nSize);
    const int32_t l_nNatural = GetNaturalAC(a_bTouch);
    const int32_t l_nArmor = l_bTouch ? 0 : m_nArmorAC;
    const int32_t l_nShield = l_bTouch ? 0 : m_nShieldAC;
    // Effects are not part of this sum; their natural, armour, shield and deflection shares are
    // added at the end.
    int32_t l_nTotal = 10 + l_nSize + l_nNatural + l_nArmor + l_nShield;
    AppendDebug(l_pText, l_bDebug, " + %d (Natural AC)", l_nNatural);
    AppendDebug(l_pText, l_bDebug, " + %d (Armor AC)", l_nArmor);
    AppendDebug(l_pText, l_bDebug, " + %d (Shield AC)", l_nShield);

    // Dodge and dexterity count only against an attacker the defender is aware of.
    int32_t l_nDodge = 0;
    int32_t l_nDex = 0;
    bool l_bAware = false;
    // A missing attacker or owner is treated like a surprised defender, which also keeps the code
    // in the aware branch from using a null pointer.
    bool l_bCaughtUnaware = a_pAttacker == nullptr || m_pOwner == nullptr;
    if (!l_bCaughtUnaware) {
        // Feat 408 cancels the disadvantage of an unseen attacker, but not that of being
        // flat-footed.
        l_bCaughtUnaware = (a_pAttacker->GetIsInvisibleTo(m_pOwner) != 0 && HasFeat(408) == 0) ||
                           m_pOwner->GetFlatFooted() != 0;
    }
    if (!l_bCaughtUnaware) {
        const CQDSPerceptionEntry* l_pEntry = m_pOwner->GetPerceptionEntry(a_pAttacker->m_idSelf);
        const bool l_bRanged = l_pAttack != nullptr && l_pAttack->m_bRangedAttack != 0;
        // Not being surprised is not enough: the attacker must also have a perception entry and be
        // seen. Feat 408 replaces sight except against a ranged attack.
        l_bAware = l_pEntry != nullptr &&
                   ((l_pEntry->m_nFlags & CQDSPerceptionEntry::kSeen) != 0 || (HasFeat(408) != 0 && !l_bRanged));
    }
    if (l_bAware) {
        // The cap of 20 covers the stored dodge effects alone. Totals of 25 and 2 give 20, and the
        // 4 for an attack of opportunity or dodge effects aimed at this attacker come on top.
        l_nDodge = std::min<int32_t>(m_aEffectACTotals[8] - m_aEffectACTotals[9], 20);
        l_nDex = GetDEXMod(1);
        if (l_pAttack != nullptr && l_pAttack->m_nAttackType == CQDSCombatRound::kAttackOfOpportunity &&
            HasFeat(26) != 0) {
            l_nDodge += 4;
        }
        int32_t l_nFeatDodge = 0;
        CQDSCombatRound* l_pRound = m_pOwner->m_pCombatRound.get();
        if (HasFeat(10) != 0 && l_pRound != nullptr) {
            // Asking for the armour class changes state here: the first attacker met becomes the
            // dodge target of the round. Others get no feat dodge while that id stays set.
            if (l_pRound->m_oidDodgeTarget == QD_OBJECT_INVALID) {
                l_pRound->m_oidDodgeTarget = a_pAttacker->m_idSelf;
            }
            if (l_pRound->m_oidDodgeTarget == a_pAttacker->m_idSelf) {
                const bool l_bUnarmoured = m_pOwner->GetCanUseUnarmouredBonus() != 0;
                // The stronger feats replace the basic bonus of 1 and do not add to it; they need
                // the unarmoured condition as well.
                l_nFeatDodge = l_bUnarmoured && HasFeat(1031) != 0 ? 3 : (l_bUnarmoured && HasFeat(489) != 0 ? 2 : 1);
            }
        }
        l_nTotal += l_nFeatDodge;
        AppendDebug(l_pText, l_bDebug, " + %d (Feat Dodge)", l_nFeatDodge);
        if (GetSkillRank(21, nullptr, 1) > 0) {
            const int32_t l_nRank = GetSkillRank(21, a_pAttacker, 1);
            // Integer division gives one point per five full ranks, so 14 ranks give 2. The rank
            // is asked for again against the attacker and may differ from the first one, hence the
            // second test.
            const int32_t l_nTumble = l_nRank > 0 ? l_nRank / 5 : 0;
            l_nTotal += l_nTumble;
            AppendDebug(l_pText, l_bDebug, " + %d (Tumble Bonus)", l_nTumble);
        }
    } else if (l_bCaughtUnaware && m_pOwner != nullptr && m_pOwner->GetFlatFooted() != 0 && GetDEXMod(1) < 0) {
        // Being flat-footed takes away a dexterity bonus but not a penalty.
        l_nDex = GetDEXMod(1);
    }
    // With feat 195 or 949 a positive dexterity modifier counts even when the awareness checks
    // above left it at 0. It is assigned, not added, so an aware defender does not get it twice.
    if ((HasFeat(195) != 0 || HasFeat(949) != 0) && GetDEXMod(1) > 0) {
        l_nDex = GetDEXMod(1);
    }
    l_nTotal += l_nDodge + l_nDex;
    AppendDebug(l_pText, l_bDebug, " + %d (Dex Mod)", l_nDex);
    AppendDebug(l_pText, l_bDebug, " + %d (Dodge Mod)", l_nDodge);

    if (a_pAttacker != nullptr && a_pAttacker->m_pStats != nullptr && a_pAttacker->m_pStats->m_nRace == 18 &&
        HasFeat(233) != 0) {
        l_nTotal += 4;
        AppendDebug(l_pText, l_bDebug, " + %d (Defensive Training Bonus (vs Race))", 4);
    }
    const uint8_t l_nMode = m_pOwner != nullptr ? m_pOwner->m_nCombatMode : 0;
    if (l_nMode == 7) {
        l_nTotal += 5;
        AppendDebug(l_pText, l_bDebug, " + %d (Expertise Modifier)", 5);
    } else if (l_nMode == 8) {
        l_nTotal += 10;
        AppendDebug(l_pText, l_bDebug, " + %d (Improved Expertise Modifier)", 10);
    }

    // Effects: the best bonus and worst penalty of each kind, conditional ones against this attacker.
    int32_t l_aBest[10];
    // Works on a copy, because the loop below raises entries for this one attacker and the stored
    // totals must stay valid for others.
    for (int i = 0; i < 10; ++i) {
        l_aBest[i] = m_aEffectACTotals[i];
    }
    if (l_bTouch) {
        // A touch attack drops both the bonus and the penalty of these three kinds; deflection
        // stays.
        for (int32_t l_nKind : {kACNatural, kACArmor, kACShield}) {
            l_aBest[TotalsSlot(l_nKind)] = 0;
            l_aBest[TotalsSlot(l_nKind) + 1] = 0;
        }
    }
    int32_t l_nVersusDodge = 0;
    if (a_pAttacker != nullptr && m_pOwner != nullptr) {
        // Without attacker stats the race and bands are -1, so an effect tied to a race or band
        // numbered from 0 up does not match.
        const int32_t l_nRace = a_pAttacker->m_pStats != nullptr ? a_pAttacker->m_pStats->m_nRace : -1;
        const int32_t l_nLawChaos = a_pAttacker->m_pStats != nullptr ? LawChaosBand(a_pAttacker->m_pStats->m_nLawChaos) : -1;
        const int32_t l_nGoodEvil = a_pAttacker->m_pStats != nullptr ? GoodEvilBand(a_pAttacker->m_pStats->m_nGoodEvil) : -1;
        const int32_t l_nWeaponFlags = a_pAttacker->GetWeaponDamageFlags();
        const CTavArrayList<CGameEffect*>& l_effects = m_pOwner->m_lstEffects;
        for (int32_t i = m_pOwner->GetFirstEffectIndex(kEffectACIncrease); i >= 0 && i < l_effects.num; ++i) {
            const CGameEffect* l_pEffect = l_effects[i];
            // Stops at the first effect of another type, so the loop relies on the armour class
            // increases and decreases standing next to each other in the list.
            if (l_pEffect->m_nType != kEffectACIncrease && l_pEffect->m_nType != kEffectACDecrease) {
                break;
            }
            const int32_t l_nKind = l_pEffect->GetInteger(0);
            const int32_t l_nAmount = l_pEffect->GetInteger(1);
            const int32_t l_nEffectRace = l_pEffect->GetInteger(2);
            const int32_t l_nEffectLawChaos = l_pEffect->GetInteger(3);
            const int32_t l_nEffectGoodEvil = l_pEffect->GetInteger(4);
            const int32_t l_nFlags = l_pEffect->GetInteger(5);
            // Effects without any condition are taken to be in the stored totals already. Counting
            // them here would add unconditional dodge a second time.
            if (l_nEffectRace == kAnyRaceType && l_nEffectLawChaos == 0 && l_nEffectGoodEvil == 0 && l_nFlags == kAnyDamage) {
                continue;
            }
            // All four conditions have to hold together; an effect against one race and one
            // alignment band does nothing against an attacker who matches just the race.
            const bool l_bApplies = (l_nEffectRace == kAnyRaceType || l_nEffectRace == l_nRace) &&
                                    (l_nEffectLawChaos == 0 || l_nEffectLawChaos == l_nLawChaos) &&
                                    (l_nEffectGoodEvil == 0 || l_nEffectGoodEvil == l_nGoodEvil) &&
                                    (l_nFlags == kAnyDamage || (l_nFlags & l_nWeaponFlags) != 0);
            // The range check must come before TotalsSlot, which would send an unknown kind to the
            // dodge pair.
            if (!l_bApplies || l_nKind < kACDodge || l_nKind > kACDeflection) {
                continue;
            }
            const bool l_bIncrease = l_pEffect->m_nType == kEffectACIncrease;
            // Dodge amounts from conditional effects add up, while for the other kinds just the
            // largest counts.
            if (l_nKind == kACDodge) {
                l_nVersusDodge += l_bIncrease ? l_nAmount : -l_nAmount;
                continue;
            }
            if (l_bTouch && l_nKind != kACDeflection) {
                continue;
            }
            int32_t& r_nSlot = l_aBest[TotalsSlot(l_nKind) + (l_bIncrease ? 0 : 1)];
            // A conditional bonus competes with the stored one: 3 stored and 5 here give 5, not 8.
            // Penalties are kept as positive amounts in their own slot, so the larger number is
            // the worse one.
            r_nSlot = std::max(r_nSlot, l_nAmount);
        }
    }
    const auto l_net = [&](int32_t a_nKind) { return l_aBest[TotalsSlot(a_nKind)] - l_aBest[TotalsSlot(a_nKind) + 1]; };
    AppendDebug(l_pText, l_bDebug, " + %d (Effect AC Dodge Bonus)", l_nVersusDodge);
    AppendDebug(l_pText, l_bDebug, " + %d (Effect AC Natural Bonus)", l_net(kACNatural));
    AppendDebug(l_pText, l_bDebug, " + %d (Effect AC Armor Bonus)", l_net(kACArmor));
    AppendDebug(l_pText, l_bDebug, " + %d (Effect AC Shield Bonus)", l_net(kACShield));
    AppendDebug(l_pText, l_bDebug, " + %d (Effect AC Deflection Bonus)", l_net(kACDeflection));
    // Deflection and dodge apply to touch attacks too; the other three kinds follow under the test
    // below.
    l_nTotal += l_net(kACDeflection) + l_nVersusDodge;
    if (!l_bTouch) {
        l_nTotal += l_net(kACNatural) + l_net(kACArmor) + l_net(kACShield);
    }
    return l_nTotal;
}

// ---- Critical hits ----

namespace qdscreaturestats_damage {

// The weapon of the critical rules: the off-hand weapon for the off-hand flag, else the right hand.
uint32_t CriticalWeapon(CQDSCreature* a_pOwner, int a_bOffHand)
{
    // An item without a base item row becomes QD_OBJECT_INVALID here. The callers test for that
    // value and can then use the base item without a null check.
    return KnownWeapon(a_bOffHand != 0 ? OffHandWeapon(a_pOwner) : EquippedItem(a_pOwner, kSlotRightHand));
}

// Whether the current attack's weapon is a weapon of choice.
bool CurrentWeaponOfChoice(const CQDSCreatureStats& a_stats, CQDSCreature* a_pOwner)
{
    // Looks at the weapon of the attack in progress, not at the hand the caller asks about, and
    // answers false between attacks.
    const CQDSAttackData* l_pAttack = CurrentAttack(a_pOwner);
    if (l_pAttack == nullptr) {
        return false;
    }
    const int32_t l_nBaseItem =
        GetCombatItemBaseItem(a_pOwner->m_pCombatRound->GetCurrentAttackWeapon(l_pAttack->m_nWeaponAttackType));
    return l_nBaseItem >= 0 && a_stats.GetWeaponOfChoice(static_cast<uint32_t>(l_nBaseItem)) != 0;
}

}  // namespace qdscreaturestats_damage

// Returns the lowest roll that threatens a critical hit. The extras are taken from the plain width
// and added, not multiplied in turn: a width of 2 with the doubling property and the improved
// critical feat gives 2 + 2 + 2 = 6, so 21 - 6 = 15.
uint8_t CQDSCreatureStats::GetCriticalThreatRoll(int a_bOffHand)
{
    const uint32_t l_oidWeapon = CriticalWeapon(m_pOwner, a_bOffHand);
    int32_t l_nWidth = 1;
    int32_t l_nBonus = 0;
    if (l_oidWeapon == QD_OBJECT_INVALID) {
        // Unarmed attacks start from a width of 1, and the doubling property is looked up on the
        // gloves instead.
        l_nBonus = HasProperty(EquippedItem(m_pOwner, kSlotGloves), kPropertyThreatDoubled) ? 1 : 0;
    } else {
        l_nWidth = GetCombatBaseItem(l_oidWeapon)->m_nCritThreat;
        l_nBonus = HasProperty(l_oidWeapon, kPropertyThreatDoubled) ? l_nWidth : 0;
        // These 2 points depend on the current attack, so the result can differ between a call
        // during an attack and one made for the summary.
        if (HasFeat(885) != 0 && CurrentWeaponOfChoice(*this, m_pOwner)) {
            l_nBonus += 2;
        }
    }
    if (GetWeaponImprovedCritical(l_oidWeapon) != 0) {
        l_nBonus += l_nWidth;
    }
    return static_cast<uint8_t>(21 - static_cast<uint8_t>(l_nBonus) - l_nWidth);
}

uint8_t CQDSCreatureStats::GetCriticalMultiplier(int a_bOffHand)
{
    const uint32_t l_oidWeapon = CriticalWeapon(m_pOwner, a_bOffHand);
    if (l_oidWeapon == QD_OBJECT_INVALID) {
        return 2;
    }
    int32_t l_nMultiplier = GetCombatBaseItem(l_oidWeapon)->m_nCritMult;
    // Tests the weapon of the requested hand directly, so unlike the threat range this needs no
    // attack in progress.
    if (HasFeat(883) != 0 && GetWeaponOfChoice(static_cast<uint32_t>(GetCombatItemBaseItem(l_oidWeapon))) != 0) {
        ++l_nMultiplier;
    }
    return DiceByte(l_nMultiplier);
}

// ---- Unarmed and creature weapon dice ----

uint8_t CQDSCreatureStats::GetUnarmedDamageDice()
{
    const int32_t l_nSize = m_pOwner != nullptr ? m_pOwner->m_nCreatureSize : 3;
    if (m_pOwner == nullptr || m_pOwner->GetCanUseUnarmouredBonus() == 0) {
        return 1;
    }
    const int32_t l_nPrestige = GetClassLevelById(40);
    const int32_t l_nAll = GetClassLevelById(5) + l_nPrestige;
    if (l_nSize <= 2) {
        return l_nAll >= 16 ? 2 : 1;
    }
    return l_nPrestige >= 5 ? 2 : 1;
}

uint8_t CQDSCreatureStats::GetUnarmedDamageDie()
{
    const int32_t l_nSize = m_pOwner != nullptr ? m_pOwner->m_nCreatureSize : 3;
    if (m_pOwner == nullptr || m_pOwner->GetCanUseUnarmouredBonus() == 0) {
        return l_nSize >= 3 ? 3 : 2;
    }
    const int32_t l_nB = GetClassLevelById(40);
    const int32_t l_nC = GetClassLevelById(5) + l_nB;
    // Combined levels move up one step at 4, 8, 12 and 16, giving an index from 0 to 4 into the
    // tables below.
    const int32_t l_nStep = l_nC < 4 ? 0 : (l_nC < 8 ? 1 : (l_nC < 12 ? 2 : (l_nC < 16 ? 3 : 4)));
    int32_t l_nE = 0;
    int32_t l_nF = 0;
    if (l_nSize <= 2) {
        // The last entry falls back from 10 to 6 because GetUnarmedDamageDice gives two dice from
        // that step on.
        static constexpr int32_t kSmallE[] = {4, 6, 8, 10, 6};
        l_nE = kSmallE[l_nStep];
        if (l_nB == 0) {
            l_nF = 0;
        } else if (l_nB == 1) {
            l_nF = 4;
        } else if (l_nB == 2) {
            l_nF = 6;
        } else if (l_nC >= 16) {
            l_nF = 0;
        } else {
            l_nF = l_nB <= 4 ? 8 : 10;
        }
    } else {
        static constexpr int32_t kMediumE[] = {6, 8, 10, 12, 20};
        l_nE = kMediumE[l_nStep];
        static constexpr int32_t kMediumF[] = {0, 6, 8, 10, 10};
        // The test for 5 or more levels also keeps the index inside the five-entry table.
        l_nF = l_nB >= 5 ? 6 : kMediumF[l_nB];
    }
    // Normally the larger of the two values wins. The exception is 5 or more levels of class 40
    // below 16 combined: at size 3 with 5 of 10 levels the values are 10 and 6, and 6 is taken
    // because it goes with two dice.
    return DiceByte(l_nF > l_nE || (l_nB >= 5 && l_nC < 16) ? l_nF : l_nE);
}

namespace qdscreaturestats_damage {

// Clears both outputs first, so callers that ignore the result see 0 dice when the slot, the
// property or the table row is missing.
bool CreatureWeaponDice(CQDSCreature* a_pOwner, uint8_t a_nSlot, int32_t& r_nDice, int32_t& r_nDie)
{
    r_nDice = 0;
    r_nDie = 0;
    if (a_nSlot > 2) {
        return false;
    }
    uint16_t l_nCost = 0;
    // The three creature weapon slots are neighbouring bits, so shifting the first by 0 to 2
    // selects one; the check above limits the shift.
    const uint32_t l_oidItem = EquippedItem(a_pOwner, kSlotCreatureWeapon << a_nSlot);
    if (!HasProperty(l_oidItem, kPropertyMonsterDamage, &l_nCost) || l_nCost == 0) {
        return false;
    }
    return CostTableDice("IPRP_MONSTCOST", l_nCost, r_nDice, r_nDie);
}

}  // namespace qdscreaturestats_damage

uint8_t CQDSCreatureStats::GetCreatureDamageDice(uint8_t a_nSlot)
{
    int32_t l_nDice = 0;
    int32_t l_nDie = 0;
    // The result can be ignored, since a failure leaves the dice at 0; GetCreatureDamageDie relies
    // on the same.
    CreatureWeaponDice(m_pOwner, a_nSlot, l_nDice, l_nDie);
    return DiceByte(l_nDice);
}

uint8_t CQDSCreatureStats::GetCreatureDamageDie(uint8_t a_nSlot)
{
    int32_t l_nDice = 0;
    int32_t l_nDie = 0;
    CreatureWeaponDice(m_pOwner, a_nSlot, l_nDice, l_nDie);
    return DiceByte(l_nDie);
}

int32_t CQDSCreatureStats::GetUnarmedDamageRoll(CQDSObject* a_pTarget)
{
    const uint8_t l_nDice = GetUnarmedDamageDice();
    const uint8_t l_nDie = GetUnarmedDamageDie();
    // The adjustment needs the highest possible roll as well as the actual one: 2 dice of 6 sides
    // pass 12.
    return Adjust(DifficultyFor(*this, a_pTarget), CQDRules::RollDice(l_nDice, l_nDie), l_nDice * l_nDie);
}

// ---- Damage modifier ----

int32_t CQDSCreatureStats::GetSpecialAttackDamage(CQDSCreature* a_pTarget)
{
    const CQDSAttackData* l_pAttack = CurrentAttack(m_pOwner);
    const uint16_t l_nType = l_pAttack != nullptr ? l_pAttack->m_nAttackType : 0;
    const auto l_multiplier = [this]() {
        // Feats 833 down to 824 give a factor from 11 to 2, and without any of them the factor is
        // 1 so that the level damage still counts.
        const int32_t l_nFeatLevel = FeatRun(*this, 833, 824, 11);
        return l_nFeatLevel != 0 ? l_nFeatLevel : 1;
    };
    switch (l_nType) {
    // Attack type 39 costs 4 damage unless the creature has class 5.
    case 39: return GetClassIndexById(5) != CQDSCreatureClass::kNone ? 0 : -4;
    case 301:
        if (a_pTarget != nullptr && a_pTarget->m_pStats != nullptr && a_pTarget->m_pStats->m_nGoodEvil <= 30) {
            // Works against a good and evil value of 30 or less, with the levels of both classes
            // added before multiplying: levels 5 and 3 with feat 825 give 3 * 8 = 24.
            return l_multiplier() * (GetClassLevelById(32) + GetClassLevelById(6));
        }
        return 0;
    case 472:
        if (a_pTarget != nullptr && a_pTarget->m_pStats != nullptr && a_pTarget->m_pStats->m_nGoodEvil >= 70) {
            const uint8_t l_nEntry = GetClassIndexById(31);
            // The entry is compared with kNone before it is used as an index, so a creature
            // without class 31 gets 0.
            return l_multiplier() * (l_nEntry != CQDSCreatureClass::kNone ? m_aClasses[l_nEntry].m_nLevel : 0);
        }
        return 0;
    default: return 0;
    }
}

// Returns the sum for a plain hit even on a critical one; GetDamageRoll multiplies it. The
// multiplier in here affects the debug text alone. Since some parts roll dice and write text,
// calling it a second time can give another value and repeats the breakdown.
int32_t CQDSCreatureStats::GetDamageModifierVersus(CQDSCreature* a_pTarget, int a_bOffHand)
{
    CQDSAttackData* l_pAttack = CurrentAttack(m_pOwner);
    const bool l_bDebug = l_pAttack != nullptr && GetCombatDebugging();
    CTavString* l_pText = l_pAttack != nullptr ? &l_pAttack->m_sDamageDebugText : nullptr;
    // Read from the attack's stored result, whereas GetDamageRoll goes by its a_bCritical
    // argument, so that result has to be set beforehand for the text to match.
    const bool l_bCritical = l_pAttack != nullptr && l_pAttack->m_nAttackResult == CQDSAttackData::kResultCritical;
    const int32_t l_nMultiplier = l_bCritical ? GetCriticalMultiplier(a_bOffHand) : 1;
    const bool l_bRanged = l_pAttack != nullptr && l_pAttack->m_bRangedAttack != 0;
    int32_t l_nTotal = 0;
    // The critical form of a text shows the component multiplied, with the multiplier after it.
    const auto l_add = [&](int32_t a_nValue, const char* a_pFormat, const char* a_pCriticalFormat) {
        l_nTotal += a_nValue;
        if (l_bCritical) {
            AppendDebug2(l_pText, l_bDebug, a_pCriticalFormat, a_nValue * l_nMultiplier, l_nMultiplier);
        } else {
            AppendDebug(l_pText, l_bDebug, a_pFormat, a_nValue);
        }
    };

    uint32_t l_oidWeapon = QD_OBJECT_INVALID;
    if (a_bOffHand != 0) {
        l_oidWeapon = OffHandWeapon(m_pOwner);
    } else if (l_pAttack != nullptr) {
        // Relies on CurrentAttack giving an attack only when the owner has a combat round.
        l_oidWeapon = m_pOwner->m_pCombatRound->GetCurrentAttackWeapon(l_pAttack->m_nWeaponAttackType);
    }
    l_oidWeapon = KnownWeapon(l_oidWeapon);
    const CQDBaseItem* l_pBase = GetCombatBaseItem(l_oidWeapon);
    const int32_t l_nBaseItem = GetCombatItemBaseItem(l_oidWeapon);
    const int32_t l_nStrength = GetAbilityMod(kAbilitySTR);
    const int32_t l_nSize = m_pOwner != nullptr ? m_pOwner->m_nCreatureSize : 3;
    // The two-handed grip is the right hand's, whatever the attack is made with.
    const CQDBaseItem* l_pRightBase = GetCombatBaseItem(KnownWeapon(EquippedItem(m_pOwner, kSlotRightHand)));

    if (a_bOffHand != 0) {
        // A strength bonus is halved downwards, 5 to 2, but a penalty counts in full.
        l_add(l_nStrength >= 1 ? l_nStrength / 2 : l_nStrength, " + %d (Offhand Strength Bonus)",
              " + %d (Offhand Strength Bonus) (Critical x%d)");
    } else if (l_pRightBase != nullptr && static_cast<int32_t>(l_pRightBase->m_nWeaponSize) - l_nSize == 1 &&
               !l_bRanged && l_pRightBase->m_nWeaponWield != kWieldDouble) {
        // A melee weapon one size larger than its wielder adds half the strength bonus again: 5 *
        // 3 / 2 = 7. Penalties are not increased, and double weapons are left out by the
        // condition.
        l_add(l_nStrength >= 1 ? l_nStrength * 3 / 2 : l_nStrength, " + %d (Two Handed Strength Bonus)",
              " + %d (Two Handed Strength Bonus) (Critical x%d)");
    } else {
        l_add(l_bRanged ? RangedStrength(l_nStrength, l_oidWeapon, l_pBase) : l_nStrength, " + %d (Strength Bonus)",
              " + %d (Strength Bonus) (Critical x%d)");
    }
    if (l_bRanged && HasFeat(27) != 0 && a_pTarget != nullptr && m_pOwner != nullptr) {
        const float l_fX = m_pOwner->m_vPosition[0] - a_pTarget->m_vPosition[0];
        const float l_fY = m_pOwner->m_vPosition[1] - a_pTarget->m_vPosition[1];
        const float l_fZ = m_pOwner->m_vPosition[2] - a_pTarget->m_vPosition[2];
        // Compares squared distances, so 25 means within 5 units and no square root is needed.
        l_add(l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ <= 25.0f ? 1 : 0, " + %d (Point Blank Shot Damage Bonus)",
              " + %d (Point Blank Shot Damage Bonus) (Critical x%d)");
    }
    if (l_bRanged && (l_nBaseItem == 8 || l_nBaseItem == 11)) {
        l_add(ArrowEnchantment(*this), " + %d (Enchant Arrow Damage Bonus)",
              " + %d (Enchant Arrow Damage Bonus) (Critical x%d)");
    }
    if (a_pTarget != nullptr) {
        const int32_t l_nFavored = GetFavoredEnemyBonus(a_pTarget);
        l_add(l_nFavored, " + %d (Favored Enemy Bonus Damage)", " + %d (Favored Enemy Bonus Damage) (Critical x%d)");
        if (l_nFavored >= 1 && HasFeat(855) != 0) {
            // Rolled once and then multiplied as part of the sum on a critical hit: a roll of 7 at
            // x2 adds 14.
            l_add(CQDRules::RollDice(2, 6), " + %d (Bane Of Enemies Bonus Damage)",
                  " + %d (Bane Of Enemies Bonus Damage) (Critical x%d)");
        }
    }
    const uint8_t l_nMode = m_pOwner != nullptr ? m_pOwner->m_nCombatMode : 0;
    // Modes 2 and 3 exclude each other, since a creature has one combat mode at a time.
    l_add(l_nMode == 3 ? 10 : (l_nMode == 2 ? 5 : 0), " + %d (Power/Improved Power Attack Damage Bonus)",
          " + %d (Power/Improved Power Attack Damage Bonus) (Critical x%d)");
    if (l_nMode == 10) {
        l_add(CQDRules::RollDice(1, 4), " + %d (Dirty Fighting Damage Bonus)",
              " + %d (Dirty Fighting Damage Bonus) (Critical x%d)");
    }
    l_add(GetWeaponSpecialization(l_oidWeapon) != 0 ? 2 : 0, " + %d (Weapon Specialization Bonus)",
          " + %d (Weapon Specialization Bonus) (Critical x%d)");
    // Adds to the 2 of the ordinary specialization, so a weapon with both gives 6.
    l_add(GetEpicWeaponSpecialization(l_oidWeapon) != 0 ? 4 : 0, " + %d (Epic Weapon Specialization Bonus)",
          " + %d (Epic Weapon Specialization Bonus) (Critical x%d)");
    l_add(GetSpecialAttackDamage(a_pTarget), " + %d (Special Attack Damage Bonus)",
          " + %d (Special Attack Damage Bonus) (Critical x%d)");
    return l_nTotal;
}

// ---- Damage roll ----

uint16_t CQDSCreatureStats::GetDamageRoll(CQDSObject* a_pTarget, int a_bOffHand, int a_bCritical, int a_bSneakAttack,
                                          int a_bDeathAttack, int a_bEstimate)
{
    const int32_t l_nMultiplier = GetCriticalMultiplier(a_bOffHand);
    const bool l_bCritical = a_bCritical != 0;
    CQDSAttackData* l_pAttack = CurrentAttack(m_pOwner);
    const bool l_bDebug = l_pAttack != nullptr && GetCombatDebugging();
    CTavString* l_pText = l_pAttack != nullptr ? &l_pAttack->m_sDamageDebugText : nullptr;
    const uint8_t l_nWeaponType = l_pAttack != nullptr ? l_pAttack->m_nWeaponAttackType : CQDSAttackData::kOnHand;

    uint32_t l_oidWeapon = QD_OBJECT_INVALID;
    if (a_bOffHand != 0) {
        l_oidWeapon = OffHandWeapon(m_pOwner);
    } else if (l_pAttack != nullptr) {
        l_oidWeapon = m_pOwner->m_pCombatRound->GetCurrentAttackWeapon(l_nWeaponType);
    }
    l_oidWeapon = KnownWeapon(l_oidWeapon);
    const CQDBaseItem* l_pBase = GetCombatBaseItem(l_oidWeapon);
    const int32_t l_nBaseItem = GetCombatItemBaseItem(l_oidWeapon);
    CQDSCreature* l_pTarget = a_pTarget != nullptr ? a_pTarget->AsServerCreature() : nullptr;
    const Difficulty l_difficulty = DifficultyFor(*this, a_pTarget);

    int32_t l_nSum = 0;
    // Base items 36 and 78 are handled like an empty hand and use the unarmed dice further down.
    if (l_pBase != nullptr && l_nBaseItem != 36 && l_nBaseItem != 78) {
        const bool l_bCriticalDamageFeat = GetWeaponCriticalDamageFeat(l_oidWeapon) != 0;
        int32_t l_nDice = l_pBase->m_nNumDice;
        int32_t l_nDie = l_pBase->m_nDieToRoll;
        if (l_nWeaponType >= CQDSAttackData::kCreatureWeapon1 && l_nWeaponType <= CQDSAttackData::kCreatureWeapon3) {
            // If the creature weapon has no usable damage property, the dice become 0; the base
            // item's dice are not kept as a fallback.
            CreatureWeaponDice(m_pOwner, static_cast<uint8_t>(l_nWeaponType - CQDSAttackData::kCreatureWeapon1), l_nDice,
                               l_nDie);
        } else if (a_bEstimate != 0 &&
                   (l_nWeaponType == CQDSAttackData::kUnarmed || l_nWeaponType == CQDSAttackData::kExtraUnarmed)) {
            l_nDice = GetUnarmedDamageDice();
            l_nDie = GetUnarmedDamageDie();
        }
        // The maximum is formed from the clamped values so that it matches the dice actually
        // rolled.
        const uint8_t l_nDiceByte = DiceByte(l_nDice);
        const uint8_t l_nDieByte = DiceByte(l_nDie);
        const int32_t l_nMaximum = l_nDiceByte * l_nDieByte;
        if (a_bEstimate != 0) {
            l_nSum = l_nMaximum;
            if (l_bCritical) {
                for (int32_t i = 1; i < l_nMultiplier; ++i) {
                    l_nSum += CQDRules::RollDice(l_nDiceByte, l_nDieByte);
                }
                if (l_bCriticalDamageFeat) {
                    l_nSum += CQDRules::RollDice(1, 6);
                }
            }
        } else {
            // A critical hit rolls the weapon again for each step of the multiplier instead of
            // multiplying one roll. Each roll is adjusted against the maximum of a single roll,
            // and the extra d6 of the feat is added after the adjustment.
            const int32_t l_nRolls = l_bCritical ? l_nMultiplier : 1;
            for (int32_t i = 0; i < l_nRolls; ++i) {
                l_nSum += Adjust(l_difficulty, CQDRules::RollDice(l_nDiceByte, l_nDieByte), l_nMaximum);
                if (l_bCritical && l_bCriticalDamageFeat) {
                    l_nSum += CQDRules::RollDice(1, 6);
                }
            }
        }
        // Has to follow the rolls, since it discards them together with the feat dice. Strength,
        // effects and the other additions still count.
        if (HasProperty(l_oidWeapon, kPropertyNoDamage)) {
            l_nSum = 0;
        }
    } else if (l_bCritical) {
        const bool l_bCriticalDamageFeat = GetWeaponCriticalDamageFeat(QD_OBJECT_INVALID) != 0;
        for (int32_t i = 0; i < l_nMultiplier; ++i) {
            // Each repetition rolls afresh and has its difficulty adjustment inside
            // GetUnarmedDamageRoll.
            l_nSum += GetUnarmedDamageRoll(a_pTarget) + (l_bCriticalDamageFeat ? CQDRules::RollDice(1, 6) : 0);
        }
    } else if (a_bEstimate != 0) {
        l_nSum = GetUnarmedDamageDice() * GetUnarmedDamageDie();
    } else {
        l_nSum = GetUnarmedDamageRoll(a_pTarget);
    }
    // Written before further damage is added, so the figure covers the dice alone and the later
    // parts can follow it in order.
    if (l_bDebug) {
        CTavString l_sRoll;
        if (l_bCritical) {
            l_sRoll.Format("Damage Roll: %d (Critical x%d)", l_nSum, l_nMultiplier);
        } else {
            l_sRoll.Format("Damage Roll: %d", l_nSum);
        }
        *l_pText = *l_pText + l_sRoll;
    }

    if (a_bSneakAttack != 0) {
        // Added outside the critical multiplication, so these dice count once on a critical hit as
        // well; the same holds for the death attack dice.
        const int32_t l_nRoll = CQDRules::RollDice(DiceByte(SneakAttackDice(*this)), 6);
        l_nSum += l_nRoll;
        AppendDebug(l_pText, l_bDebug, " + %d (Sneak Attack Damage)", l_nRoll);
    }
    if (a_bDeathAttack != 0) {
        const int32_t l_nRoll = CQDRules::RollDice(DiceByte(DeathAttackDice(*this)), 6);
        l_nSum += l_nRoll;
        AppendDebug(l_pText, l_bDebug, " + %d (Death Attack Damage)", l_nRoll);
    }

    // l_pTarget is null for a target that is no creature, and the parts of the modifier that need
    // one are then left out.
    const int32_t l_nModifier = GetDamageModifierVersus(l_pTarget, a_bOffHand);
    if (l_bCritical) {
        // The whole modifier is multiplied, so 4 at x3 adds 12.
        l_nSum += l_nMultiplier * l_nModifier;
        uint16_t l_nCost = 0;
        int32_t l_nDice = 0;
        int32_t l_nDie = 0;
        // The massive critical property is added once, whatever the multiplier. A cost of 0 or a
        // row outside the table adds nothing.
        if (HasProperty(l_oidWeapon, kPropertyMassiveCritical, &l_nCost) && l_nCost != 0 &&
            CostTableDice("IPRP_DAMAGECOST", l_nCost, l_nDice, l_nDie)) {
            if (l_nDice != 0) {
                const int32_t l_nRoll = CQDRules::RollDice(DiceByte(l_nDice), DiceByte(l_nDie));
                l_nSum += l_nRoll;
                if (l_bDebug) {
                    CTavString l_sPart;
                    l_sPart.Format(" + %d (%dd%d Massive Critical) ", l_nRoll, l_nDice, l_nDie);
                    *l_pText = *l_pText + l_sPart;
                }
            } else {
                // A row without dice holds a flat amount in its "Die" column.
                l_nSum += l_nDie;
                AppendDebug(l_pText, l_bDebug, " + %d (Massive Critical) ", l_nDie);
            }
        }
    } else {
        l_nSum += l_nModifier;
    }

    // Kept apart from the running sum, because it also serves as the lower limit below.
    const int32_t l_nEffect =
        m_pOwner != nullptr
            ? m_pOwner->GetTotalEffectBonus(kEffectBonusDamage, a_pTarget, 0, a_bEstimate, 0, 0, 255, 255, a_bOffHand)
            : 0;
    if (l_bCritical) {
        AppendDebug2(l_pText, l_bDebug, " + %d (Effect Damage Bonus) (Critical x%d)", l_nEffect, l_nMultiplier);
    } else {
        AppendDebug(l_pText, l_bDebug, " + %d (Effect Damage Bonus)", l_nEffect);
    }
    int32_t l_nTotal = static_cast<int16_t>(l_nSum + l_nEffect);
    // Penalties from the other parts cannot eat into the effect bonus: a sum of -2 with an effect
    // of 5 gives 3, which is raised to 5.
    if (l_nTotal < l_nEffect) {
        l_nTotal = l_nEffect;
    }
    // A hit does at least 1 damage before the target's defences are applied; those can still bring
    // it down to 0.
    if (l_nTotal < 1) {
        l_nTotal = 1;
    }
    if (a_pTarget == nullptr || m_pOwner == nullptr) {
        return static_cast<uint16_t>(std::min<int32_t>(l_nTotal, 0xffff));
    }
    const uint16_t l_nFlags = m_pOwner->GetWeaponDamageFlags();
    const uint8_t l_nPower = m_pOwner->GetDamagePower(a_pTarget, a_bOffHand);
    // The order matters, as each step works on what the one before left: immunity first, then
    // resistance, then reduction, which is given the damage power instead of the damage flags.
    int32_t l_nLeft = a_pTarget->DoDamageImmunity(m_pOwner, l_nTotal, l_nFlags, a_bEstimate, 1);
    l_nLeft = a_pTarget->DoDamageResistance(m_pOwner, l_nLeft, l_nFlags, a_bEstimate, 1, 1);
    l_nLeft = a_pTarget->DoDamageReduction(m_pOwner, l_nLeft, l_nPower, a_bEstimate, 1);
    // Clamped before narrowing, so a negative rest becomes 0 and not a large unsigned number.
    return static_cast<uint16_t>(std::clamp<int32_t>(l_nLeft, 0, 0xffff));
}

// ---- Summary damage bonuses ----

int32_t CQDSCreatureStats::GetMeleeDamageBonus(int a_bOffHand, uint8_t a_nSlot)
{
    uint32_t l_oidWeapon = QD_OBJECT_INVALID;
    // The off-hand flag takes precedence over the slot. Slot 255 means the right hand and 0 to 2
    // the creature weapons; any other slot leaves no weapon, so plain strength is the starting
    // point.
    if (a_bOffHand != 0) {
        l_oidWeapon = OffHandWeapon(m_pOwner);
    } else if (a_nSlot == 255) {
        l_oidWeapon = EquippedItem(m_pOwner, kSlotRightHand);
    } else if (a_nSlot <= 2) {
        l_oidWeapon = EquippedItem(m_pOwner, kSlotCreatureWeapon << a_nSlot);
    }
    l_oidWeapon = KnownWeapon(l_oidWeapon);
    const CQDBaseItem* l_pBase = GetCombatBaseItem(l_oidWeapon);
    // A ranged weapon gives 0 here; UpdateCombatInformation calls GetRangedDamageBonus for one in
    // the right hand.
    if (l_pBase != nullptr && l_pBase->m_nWeaponRanged != 0) {
        return 0;
    }
    const int32_t l_nStrength = GetAbilityMod(kAbilitySTR);
    const int32_t l_nSize = m_pOwner != nullptr ? m_pOwner->m_nCreatureSize : 3;
    int32_t l_nTotal = l_nStrength;
    if (a_bOffHand != 0) {
        // Uses the same strength rules as GetDamageModifierVersus, so changes to halving or
        // two-handed use belong in both places.
        l_nTotal = l_nStrength > 0 ? l_nStrength / 2 : l_nStrength;
    } else if (a_nSlot == 255 && l_pBase != nullptr && static_cast<int32_t>(l_pBase->m_nWeaponSize) - l_nSize == 1 &&
               l_pBase->m_nWeaponWield != kWieldDouble) {
        // With strength 4 on a two-handed weapon this is 6, and both specializations bring the
        // result to 12.
        l_nTotal = l_nStrength > 0 ? l_nStrength * 3 / 2 : l_nStrength;
    }
    return l_nTotal + (GetWeaponSpecialization(l_oidWeapon) != 0 ? 2 : 0) +
           (GetEpicWeaponSpecialization(l_oidWeapon) != 0 ? 4 : 0);
}

int32_t CQDSCreatureStats::GetRangedDamageBonus()
{
    const uint32_t l_oidWeapon = KnownWeapon(EquippedItem(m_pOwner, kSlotRightHand));
    const CQDBaseItem* l_pBase = GetCombatBaseItem(l_oidWeapon);
    // Without a ranged weapon in the right hand the bonus is 0, not the strength modifier.
    if (l_pBase == nullptr || l_pBase->m_nWeaponRanged == 0) {
        return 0;
    }
    const int32_t l_nBaseItem = GetCombatItemBaseItem(l_oidWeapon);
    // Shares RangedStrength with the damage modifier, so the strength limit shown in the summary
    // matches the one used in a roll.
    int32_t l_nTotal = RangedStrength(GetAbilityMod(kAbilitySTR), l_oidWeapon, l_pBase);
    if (l_nBaseItem == 8 || l_nBaseItem == 11) {
        l_nTotal += ArrowEnchantment(*this);
    }
    return l_nTotal + (GetWeaponSpecialization(l_oidWeapon) != 0 ? 2 : 0) +
           (GetEpicWeaponSpecialization(l_oidWeapon) != 0 ? 4 : 0);
}
