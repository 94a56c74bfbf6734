// The creature's effect bonus totals: how its attack, damage, saving throw, ability and skill
// effects (and the properties of magic ammunition) add up against an opponent. Effects of one
// spell or one item do not stack with each other; effects that name a weapon attack type count
// only their strongest; every direction has its ceiling. The scratch tables live on the stack of
// one call: nothing outside it reads them.
#include <algorithm>
#include <array>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscreatureinternal.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "tavbase/twoda.h"

namespace qdscreature_effectbonus {

// Each bonus type and its penalty have neighbouring numbers, so a scan from the first to the last
// covers exactly one pair.
constexpr uint16_t kAttackBonus = 10;
constexpr uint16_t kAttackPenalty = 11;
constexpr uint16_t kDamageBonus = 13;
constexpr uint16_t kDamagePenalty = 14;
constexpr uint16_t kSaveBonus = 26;
constexpr uint16_t kSavePenalty = 27;
constexpr uint16_t kAbilityBonus = 36;
constexpr uint16_t kAbilityPenalty = 37;
constexpr uint16_t kSkillBonus = 55;
constexpr uint16_t kSkillPenalty = 56;
constexpr int32_t kAnyRace = 28;
constexpr int32_t kGroups = 50;
constexpr int32_t kDamageTypes = 13;
// Bits 0 to 2, matching damage type indices 0 to 2. The clean-up after the ammunition scan makes
// the same split by index, so the two must change together.
constexpr uint32_t kPhysicalFlags = 0x7;
constexpr uint16_t kFeatDivineSave = 904;
constexpr uint8_t kClassDivineSave = 32;
constexpr uint32_t kBonusSlotRightHand = 0x10;
constexpr uint16_t kPropDamageBonus = 16;
constexpr uint16_t kPropDamageVsAlignmentGroup = 17;
constexpr uint16_t kPropDamageVsRace = 18;
constexpr uint16_t kPropDamageVsAlignment = 19;
constexpr uint16_t kPropDamagePenalty = 21;

// What the filters compare against.
struct Opponent {
    // With -1 in every field, an unknown opponent meets only filters that accept anyone, so
    // bonuses against a certain race or alignment do not count.
    int32_t m_nRace = -1;
    int32_t m_nLawChaos = -1;
    int32_t m_nGoodEvil = -1;
    // Law-chaos lawful 0, neutral 3, chaotic 6, plus good 0, neutral 1, evil 2; -1 unknown.
    int32_t m_nAlignment = -1;
};

// 70 and above gives 2, 31 to 69 gives 1, and 30 or less gives 3.
int32_t LawChaosGroup(uint16_t a_nValue)
{
    return a_nValue >= 70 ? 2 : (a_nValue > 30 ? 1 : 3);
}

// Uses the same thresholds with results 4, 1 and 5. The middle value 1 is shared with the
// law-chaos axis, while the outer values differ, so one number can name a side of either axis.
int32_t GoodEvilGroup(uint16_t a_nValue)
{
    return a_nValue >= 70 ? 4 : (a_nValue > 30 ? 1 : 5);
}

Opponent OpponentOf(CQDSObject* a_pVersus)
{
    Opponent l_opponent;
    CQDSCreature* l_pCreature = a_pVersus != nullptr ? a_pVersus->AsServerCreature() : nullptr;
    if (l_pCreature == nullptr && a_pVersus != nullptr) {
        // An area of effect has no race or alignment of its own, so the creature that created it
        // is judged instead. If that creature is gone, the opponent stays unknown.
        if (CQDSAreaOfEffectObject* l_pAoe = a_pVersus->AsServerAreaOfEffectObject()) {
            l_pCreature = qdscreature_internal::CreatureById(l_pAoe->m_oidCreator);
        }
    }
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
        return l_opponent;
    }
    const CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    l_opponent.m_nRace = r_stats.m_nRace;
    l_opponent.m_nLawChaos = LawChaosGroup(r_stats.m_nLawChaos);
    l_opponent.m_nGoodEvil = GoodEvilGroup(r_stats.m_nGoodEvil);
    // Law and good values of 80 and 20 give groups 2 and 5, so the index is 0 + 2 = 2. Values of
    // 50 and 50 give 3 + 1 = 4.
    const int32_t l_nLaw = l_opponent.m_nLawChaos == 2 ? 0 : (l_opponent.m_nLawChaos == 1 ? 3 : 6);
    const int32_t l_nGood = l_opponent.m_nGoodEvil == 4 ? 0 : (l_opponent.m_nGoodEvil == 1 ? 1 : 2);
    l_opponent.m_nAlignment = l_nLaw + l_nGood;
    return l_opponent;
}

bool RaceMatches(int32_t a_nFilter, const Opponent& a_opponent)
{
    return a_nFilter == kAnyRace || a_nFilter == a_opponent.m_nRace;
}

// A filter of 0 accepts any value on its axis, and both axes have to agree. Law-chaos 3 with
// good-evil 0 accepts every opponent with a law value of 30 or less.
bool AlignmentMatches(int32_t a_nLawChaos, int32_t a_nGoodEvil, const Opponent& a_opponent)
{
    return (a_nLawChaos == 0 || a_nLawChaos == a_opponent.m_nLawChaos) &&
           (a_nGoodEvil == 0 || a_nGoodEvil == a_opponent.m_nGoodEvil);
}

// The extra matches work in one direction only: attack type 6 also accepts filters 1 and 3, and
// type 8 accepts 7, but a filter of 6 does not match an attack of type 1.
bool AttackTypeMatches(int32_t a_nFilter, int32_t a_nAttackType)
{
    return a_nFilter == 0 || a_nFilter == a_nAttackType || (a_nAttackType == 6 && (a_nFilter == 1 || a_nFilter == 3)) ||
           (a_nAttackType == 8 && a_nFilter == 7);
}

// Stacking groups of one direction: per group the amount (or damage row), the spell id, the item
// id and, for damage, the type flags.
class Groups {
public:
    Groups()
    {
        m_amounts.fill(-1);
        m_spells.fill(-1);
        m_items.fill(QD_OBJECT_INVALID);
        m_flags.fill(0);
    }

    // Groups an amount: by item for the item-grouped kinds, else by spell id.
    void Add(int32_t a_nAmount, int32_t a_nSpell, uint32_t a_oidItem)
    {
        for (int32_t i = 0; i < m_nUsed; ++i) {
            // An amount with an item joins only the group of that item, whatever its spell.
            // Without an item it joins the itemless group of its spell. With neither it matches
            // nothing and opens its own group, so such amounts add up.
            const bool l_bSame = a_oidItem != QD_OBJECT_INVALID ? m_items[i] == a_oidItem
                                                                : (a_nSpell != -1 && m_items[i] == QD_OBJECT_INVALID &&
                                                                   m_spells[i] == a_nSpell);
            if (l_bSame) {
                // The stronger amount stands for the group: 2 and 4 from spell 7 count as 4, while
                // 2 and 4 without spell or item count as 6.
                m_amounts[i] = std::max(m_amounts[i], a_nAmount);
                return;
            }
        }
        Open(a_nAmount, a_nSpell, a_oidItem, 0);
    }

    // Damage rows grouped by spell id and type flags; the row of the higher rank replaces.
    template <typename RankOf>
    void AddDamage(int32_t a_nRow, int32_t a_nSpell, uint32_t a_nFlags, RankOf a_rankOf)
    {
        if (a_nSpell != -1) {
            for (int32_t i = 0; i < m_nUsed; ++i) {
                if (m_spells[i] == a_nSpell && m_flags[i] == a_nFlags) {
                    // The rank is compared because the entries are table rows, and a higher row
                    // number does not by itself mean more damage.
                    if (a_rankOf(a_nRow) > a_rankOf(m_amounts[i])) {
                        m_amounts[i] = a_nRow;
                    }
                    // A weaker row of the same spell and flags also ends here, and is dropped
                    // instead of opening a second group.
                    return;
                }
            }
        }
        Open(a_nRow, a_nSpell, QD_OBJECT_INVALID, a_nFlags);
    }

    // Meaningful only for groups filled by Add. After AddDamage the entries are table rows, which
    // have to be turned into amounts one by one.
    int32_t Sum() const
    {
        int32_t l_nSum = 0;
        for (int32_t i = 0; i < m_nUsed; ++i) {
            l_nSum += m_amounts[i];
        }
        return l_nSum;
    }

    int32_t Count() const { return m_nUsed; }
    int32_t Amount(int32_t a_nIndex) const { return m_amounts[a_nIndex]; }
    uint32_t Flags(int32_t a_nIndex) const { return m_flags[a_nIndex]; }

private:
    // An effect that finds no free group is ignored.
    void Open(int32_t a_nAmount, int32_t a_nSpell, uint32_t a_oidItem, uint32_t a_nFlags)
    {
        if (m_nUsed >= kGroups) {
            return;
        }
        m_amounts[m_nUsed] = a_nAmount;
        // An item group stores no spell id, in line with Add, which finds it by the item alone.
        m_spells[m_nUsed] = a_oidItem != QD_OBJECT_INVALID ? -1 : a_nSpell;
        m_items[m_nUsed] = a_oidItem;
        m_flags[m_nUsed] = a_nFlags;
        ++m_nUsed;
    }

    std::array<int32_t, kGroups> m_amounts;
    std::array<int32_t, kGroups> m_spells;
    std::array<uint32_t, kGroups> m_items;
    std::array<uint32_t, kGroups> m_flags;
    // The number of entries in use, never above kGroups. The loops stop at it, so the fill values
    // behind it do not reach a total.
    int32_t m_nUsed = 0;
};

// The item that created the effect, for the kinds that group by item.
uint32_t CreatorItem(const CGameEffect* a_pEffect)
{
    // When the creator is not an item, for example a caster, this gives the invalid id, and Add
    // then groups by spell.
    return GetServerItem(a_pEffect->m_oidCreator) != nullptr ? a_pEffect->m_oidCreator : QD_OBJECT_INVALID;
}

C2DA* DamageCostTable()
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString("IPRP_DAMAGECOST"), 0) : nullptr;
}

// A row of the damage cost table: its rank and dice; invalid outside the table.
struct DamageRow {
    // A row that stays invalid keeps rank -1 and yields an amount of 0, so a bad row or a missing
    // table adds no damage.
    bool m_bValid = false;
    int32_t m_nRank = -1;
    int32_t m_nDice = 0;
    int32_t m_nDie = 0;
};

DamageRow ReadDamageRow(C2DA* a_pTable, int32_t a_nRow)
{
    DamageRow l_row;
    // Row numbers come from effects and item properties, so they are checked against the table
    // before any column is read.
    if (a_pTable == nullptr || a_nRow < 0 || a_nRow >= a_pTable->m_nNumRows) {
        return l_row;
    }
    l_row.m_bValid = true;
    a_pTable->GetINTEntry(a_nRow, CTavString("Rank"), l_row.m_nRank);
    a_pTable->GetINTEntry(a_nRow, CTavString("NumDice"), l_row.m_nDice);
    a_pTable->GetINTEntry(a_nRow, CTavString("Die"), l_row.m_nDie);
    return l_row;
}

// The damage type index of a flag set: the position of its highest bit.
int32_t DamageTypeIndex(uint32_t a_nFlags)
{
    return CQDRules::GetFlagIndex(a_nFlags);
}

// Per damage type, the row of the highest rank (-1 none).
struct RankedRows {
    RankedRows() { m_rows.fill(-1); }
    template <typename RankOf>
    void Offer(int32_t a_nIndex, int32_t a_nRow, RankOf a_rankOf)
    {
        if (a_nIndex < 0 || a_nIndex >= kDamageTypes) {
            return;
        }
        // An empty slot takes the first row whatever its rank. On equal ranks the earlier row
        // stays.
        if (m_rows[a_nIndex] == -1 || a_rankOf(a_nRow) > a_rankOf(m_rows[a_nIndex])) {
            m_rows[a_nIndex] = a_nRow;
        }
    }
    std::array<int32_t, kDamageTypes> m_rows;
};

uint8_t DiceByte(int32_t a_nValue)
{
    // Clamped because a bare cast would wrap: 300 would become 44 dice, where it now becomes 255.
    return static_cast<uint8_t>(std::clamp<int32_t>(a_nValue, 0, 255));
}

// The amount a damage row gives: maximised or rolled, a critical hit multiplying it.
int32_t RowAmount(const DamageRow& a_row, int a_nDamageMode, int32_t a_nMultiplier)
{
    if (!a_row.m_bValid) {
        return 0;
    }
    if (a_nDamageMode == 1) {
        // A NumDice of 0 marks a flat amount, held in Die. Two dice of 6 with a multiplier of 2
        // give 24 here, and a flat 5 with a multiplier of 3 gives 15.
        const int32_t l_nMax = a_row.m_nDice == 0 ? a_row.m_nDie : a_row.m_nDice * a_row.m_nDie;
        return l_nMax * a_nMultiplier;
    }
    int32_t l_nSum = 0;
    // A critical hit rolls the dice anew each time instead of multiplying one roll: 2d6 with a
    // multiplier of 2 is two separate rolls of 2d6.
    for (int32_t i = 0; i < a_nMultiplier; ++i) {
        l_nSum += a_row.m_nDice == 0 ? a_row.m_nDie : CQDRules::RollDice(DiceByte(a_row.m_nDice), DiceByte(a_row.m_nDie));
    }
    return l_nSum;
}

// Where a family's scan starts: its first effect, whichever of its types comes first (a type
// without effects points past the end).
int32_t FamilyStart(const CQDSCreature& a_creature, uint16_t a_nFirst, uint16_t a_nLast)
{
    // Starting from the list's length means that a family without effects gives a start past the
    // end, and the caller's loop does not run.
    int32_t l_nStart = a_creature.m_lstEffects.num;
    for (uint16_t l_nType = a_nFirst; l_nType <= a_nLast; ++l_nType) {
        l_nStart = std::min(l_nStart, a_creature.GetFirstEffectIndex(l_nType));
    }
    return l_nStart;
}

}  // namespace qdscreature_effectbonus

// Kinds 1 and 6 are attack, 2 damage, 3 saving throws, 4 an ability and 5 a skill; others give 0.
// Each sums bonuses and penalties apart, caps both and returns the difference. Kind 2 with damage
// class 1 is more than a query: it can also write to the current attack's damage list, so asking
// twice for one attack enters the damage twice.
int32_t CQDSCreature::GetTotalEffectBonus(uint8_t a_nKind, CQDSObject* a_pVersus, int a_nDamageClass, int a_nDamageMode,
                                          uint8_t a_nSaveType, uint8_t a_nSaveVersus, uint8_t a_nSkill,
                                          uint8_t a_nAbility, int a_bOffHand)
{
    using namespace qdscreature_effectbonus;
    if (a_nKind < 1 || a_nKind > 6) {
        return 0;
    }
    CQDSAttackData* l_pAttack = m_pCombatRound != nullptr ? m_pCombatRound->GetCurrentAttack() : nullptr;
    int32_t l_nAttackType = l_pAttack != nullptr ? l_pAttack->m_nWeaponAttackType : 0;
    // Without a current attack, or with one that has no type yet, the hand decides: 2 for the off
    // hand, 1 otherwise.
    if (l_nAttackType == 0) {
        l_nAttackType = a_bOffHand != 0 ? 2 : 1;
    }
    const Opponent l_opponent = OpponentOf(a_pVersus);
    // Depends on m_lstEffects being ordered by type, since it stops at the first type beyond the
    // family. The visitor must not add or remove effects, because the walk goes by index.
    auto l_scan = [this](uint16_t a_nFirst, uint16_t a_nLast, auto a_visit) {
        for (int32_t i = FamilyStart(*this, a_nFirst, a_nLast); i < m_lstEffects.num; ++i) {
            CGameEffect* l_pEffect = m_lstEffects[i];
            if (l_pEffect->m_nType > a_nLast) {
                break;
            }
            if (l_pEffect->m_nType >= a_nFirst) {
                a_visit(l_pEffect);
            }
        }
    };
    Groups l_bonus;
    Groups l_penalty;

    if (a_nKind == 1 || a_nKind == 6) {
        // Effects that name an attack type bypass the groups and compete for one value per
        // direction. Typed bonuses of 3 and 5 beside an untyped 2 give 5 + 2 = 7.
        int32_t l_nBestTyped = 0;
        int32_t l_nWorstTyped = 0;
        l_scan(kAttackBonus, kAttackPenalty, [&](CGameEffect* a_pEffect) {
            const int32_t l_nFilter = a_pEffect->GetInteger(1);
            if (!RaceMatches(a_pEffect->GetInteger(2), l_opponent) ||
                !AlignmentMatches(a_pEffect->GetInteger(3), a_pEffect->GetInteger(4), l_opponent) ||
                !AttackTypeMatches(l_nFilter, l_nAttackType)) {
                return;
            }
            const int32_t l_nAmount = a_pEffect->GetInteger(0);
            const bool l_bBonus = a_pEffect->m_nType == kAttackBonus;
            if (l_nFilter != 0) {
                if (l_bBonus) {
                    // Kind 6 leaves out the bonuses tied to an attack type but still counts the
                    // penalties tied to one.
                    l_nBestTyped = a_nKind == 6 ? l_nBestTyped : std::max(l_nBestTyped, l_nAmount);
                } else {
                    l_nWorstTyped = std::max(l_nWorstTyped, l_nAmount);
                }
                return;
            }
            (l_bBonus ? l_bonus : l_penalty).Add(l_nAmount, a_pEffect->m_nSpellId, QD_OBJECT_INVALID);
        });
        // Each direction is capped before the subtraction, so a bonus of 25 against a penalty of 6
        // gives 14 and not 19.
        return std::min(l_bonus.Sum() + l_nBestTyped, 20) - std::min(l_penalty.Sum() + l_nWorstTyped, 20);
    }
    if (a_nKind == 3) {
        l_scan(kSaveBonus, kSavePenalty, [&](CGameEffect* a_pEffect) {
            // For both the save and what it is made against, 0 in the effect means all of them.
            const int32_t l_nSave = a_pEffect->GetInteger(1);
            const int32_t l_nVersus = a_pEffect->GetInteger(2);
            if ((l_nSave != 0 && l_nSave != a_nSaveType) || (l_nVersus != 0 && l_nVersus != a_nSaveVersus) ||
                !RaceMatches(a_pEffect->GetInteger(3), l_opponent) ||
                !AlignmentMatches(a_pEffect->GetInteger(4), a_pEffect->GetInteger(5), l_opponent)) {
                return;
            }
            (a_pEffect->m_nType == kSaveBonus ? l_bonus : l_penalty)
                .Add(a_pEffect->GetInteger(0), a_pEffect->m_nSpellId, CreatorItem(a_pEffect));
        });
        int32_t l_nBonus = std::min(l_bonus.Sum(), 20);
        if (m_pStats != nullptr && m_pStats->HasFeat(kFeatDivineSave) != 0) {
            const int32_t l_nLevel = m_pStats->GetLevelInClass(kClassDivineSave);
            if (l_nLevel > 1) {
                // Half the class level, rounded down, is added after the cap and so can lift the
                // bonus above 20: effects worth 25 count as 20, and level 6 makes it 23. Level 1
                // adds nothing.
                l_nBonus += l_nLevel / 2;
            }
        }
        return l_nBonus - std::min(l_penalty.Sum(), 20);
    }
    if (a_nKind == 4) {
        l_scan(kAbilityBonus, kAbilityPenalty, [&](CGameEffect* a_pEffect) {
            if (a_pEffect->GetInteger(0) != a_nAbility) {
                return;
            }
            (a_pEffect->m_nType == kAbilityBonus ? l_bonus : l_penalty)
                .Add(a_pEffect->GetInteger(1), a_pEffect->m_nSpellId, CreatorItem(a_pEffect));
        });
        // The two ceilings differ: a bonus stops at 12, while penalties may reach 30. Ability
        // effects have no race or alignment filter, so the opponent plays no part.
        return std::min(l_bonus.Sum(), 12) - std::min(l_penalty.Sum(), 30);
    }
    if (a_nKind == 5) {
        l_scan(kSkillBonus, kSkillPenalty, [&](CGameEffect* a_pEffect) {
            const int32_t l_nSkill = a_pEffect->GetInteger(0);
            // 255 in the effect stands for every skill.
            if ((l_nSkill != 255 && l_nSkill != a_nSkill) || !RaceMatches(a_pEffect->GetInteger(2), l_opponent) ||
                !AlignmentMatches(a_pEffect->GetInteger(3), a_pEffect->GetInteger(4), l_opponent)) {
                return;
            }
            (a_pEffect->m_nType == kSkillBonus ? l_bonus : l_penalty)
                .Add(a_pEffect->GetInteger(1), a_pEffect->m_nSpellId, CreatorItem(a_pEffect));
        });
        return std::min(l_bonus.Sum(), 50) - std::min(l_penalty.Sum(), 50);
    }

    // Damage.
    if (a_nDamageClass != 0 && a_nDamageClass != 1) {
        return 0;
    }
    // From here on, effects and properties carry rows of this table instead of amounts. Rows
    // compete by rank and become amounts only at the end, so a row that loses is never rolled.
    C2DA* l_pTable = DamageCostTable();
    auto l_rankOf = [l_pTable](int32_t a_nRow) { return ReadDamageRow(l_pTable, a_nRow).m_nRank; };
    RankedRows l_typedBonus;
    RankedRows l_typedPenalty;
    l_scan(kDamageBonus, kDamagePenalty, [&](CGameEffect* a_pEffect) {
        const uint32_t l_nFlags = static_cast<uint32_t>(a_pEffect->GetInteger(1));
        // One of the three low bits is enough to make an effect physical, so a mixed flag set
        // counts for class 0 and not for class 1 as well.
        const bool l_bPhysical = (l_nFlags & kPhysicalFlags) != 0;
        if (l_bPhysical != (a_nDamageClass == 0) || !RaceMatches(a_pEffect->GetInteger(2), l_opponent) ||
            !AlignmentMatches(a_pEffect->GetInteger(3), a_pEffect->GetInteger(4), l_opponent) ||
            !AttackTypeMatches(a_pEffect->GetInteger(5), l_nAttackType)) {
            return;
        }
        const bool l_bBonus = a_pEffect->m_nType == kDamageBonus;
        const int32_t l_nRow = a_pEffect->GetInteger(0);
        // An effect tied to an attack type competes with the others of its damage type, whatever
        // their spells. The rest are grouped by spell and flags.
        if (a_pEffect->GetInteger(5) != 0) {
            (l_bBonus ? l_typedBonus : l_typedPenalty).Offer(DamageTypeIndex(l_nFlags), l_nRow, l_rankOf);
            return;
        }
        (l_bBonus ? l_bonus : l_penalty).AddDamage(l_nRow, a_pEffect->m_nSpellId, l_nFlags, l_rankOf);
    });

    // Magic ammunition of a ranged attack.
    if (l_pAttack != nullptr && l_pAttack->m_bRangedAttack != 0 && m_pEquippedItems != nullptr) {
        CQDSItem* l_pLauncher = m_pEquippedItems->GetItemInSlot(kBonusSlotRightHand);
        CQDBaseItem* l_pLauncherBase = l_pLauncher != nullptr ? l_pLauncher->GetBaseItem() : nullptr;
        CQDBaseItemArray* l_pBaseItems = g_pRules != nullptr ? g_pRules->m_pBaseItemArray.get() : nullptr;
        // The launcher's base item gives the index of its ammunition's base item. It is -1 without
        // a launcher, and the range is tested before the array is read.
        const int32_t l_nAmmoBase = l_pLauncherBase != nullptr ? l_pLauncherBase->m_nWeaponRanged : -1;
        CQDBaseItem* l_pAmmoBase = l_pBaseItems != nullptr && l_nAmmoBase >= 0 && l_nAmmoBase < l_pBaseItems->m_nNumBaseItems
                                       ? &l_pBaseItems->m_pBaseItems[l_nAmmoBase]
                                       : nullptr;
        CQDSItem* l_pAmmo = nullptr;
        if (l_pAmmoBase != nullptr) {
            // Tries the slots 0x800, 0x1000 and 0x2000 in turn and stops at the first that suits
            // this ammunition and holds an item.
            for (uint32_t l_nSlot = 0x800; l_nSlot <= 0x2000 && l_pAmmo == nullptr; l_nSlot <<= 1) {
                if ((l_pAmmoBase->m_nEquipableSlots & l_nSlot) != 0) {
                    l_pAmmo = m_pEquippedItems->GetItemInSlot(l_nSlot);
                }
            }
        }
        // The group numbers of the two axes are told apart by value, except for 1, which matches
        // an opponent in the middle of either axis.
        auto l_alignmentGroupMatches = [&l_opponent](int32_t a_nSubType) {
            return a_nSubType == l_opponent.m_nLawChaos || a_nSubType == l_opponent.m_nGoodEvil;
        };
        // Property damage types 0 to 2 are already indices, while the later ones lie two higher: 5
        // becomes index 3.
        auto l_propertyIndex = [](int32_t a_nValue) { return a_nValue < 3 ? a_nValue : a_nValue - 2; };
        for (int32_t i = 0; l_pAmmo != nullptr && i < l_pAmmo->GetPassivePropertyCount(); ++i) {
            const CQDItemProperty* l_pProperty = l_pAmmo->GetPassiveProperty(i);
            int32_t l_nIndex = -1;
            // A plain damage bonus has its damage type in the subtype. The conditional ones use
            // the subtype for the race or alignment they need, and the damage type moves to
            // m_nParam1Value.
            switch (l_pProperty->m_nPropertyName) {
            case kPropDamageBonus: l_nIndex = l_propertyIndex(l_pProperty->m_nSubType); break;
            case kPropDamageVsAlignmentGroup:
                l_nIndex = l_alignmentGroupMatches(l_pProperty->m_nSubType) ? l_propertyIndex(l_pProperty->m_nParam1Value)
                                                                            : -1;
                break;
            case kPropDamageVsRace:
                l_nIndex = l_pProperty->m_nSubType == l_opponent.m_nRace ? l_propertyIndex(l_pProperty->m_nParam1Value)
                                                                          : -1;
                break;
            case kPropDamageVsAlignment:
                l_nIndex = l_pProperty->m_nSubType == l_opponent.m_nAlignment
                               ? l_propertyIndex(l_pProperty->m_nParam1Value)
                               : -1;
                break;
            case kPropDamagePenalty: {
                // This property's damage type is taken from the launcher. l_pLauncher cannot be
                // null here, because ammunition is only found by way of it.
                const int32_t l_nOwn = DamageTypeIndex(l_pLauncher->GetDamageFlags());
                if (l_nOwn >= 0 && l_nOwn < kDamageTypes &&
                    (l_typedPenalty.m_rows[l_nOwn] == -1 ||
                     l_rankOf(l_pProperty->m_nCostValue) > l_rankOf(l_typedPenalty.m_rows[l_nOwn]))) {
                    l_typedPenalty.m_rows[l_nOwn] = l_pProperty->m_nCostValue;
                }
                break;
            }
            default: break;
            }
            if (l_nIndex >= 0) {
                // Ammunition enters the same contest as effects tied to an attack type, so for one
                // damage type only the higher rank counts and the two do not add up.
                l_typedBonus.Offer(l_nIndex, l_pProperty->m_nCostValue, l_rankOf);
            }
        }
        // Only the damage types of the class asked for.
        for (int32_t l_nIndex = 0; l_nIndex < kDamageTypes; ++l_nIndex) {
            // The ammunition properties were entered without regard to the class. Class 0 keeps
            // indices 0 to 2 and class 1 keeps 3 to 12, so neither call counts the other's damage.
            if ((a_nDamageClass == 0) != (l_nIndex < 3)) {
                l_typedBonus.m_rows[l_nIndex] = -1;
                l_typedPenalty.m_rows[l_nIndex] = -1;
            }
        }
    }

    int32_t l_nMultiplier = 1;
    if (l_pAttack != nullptr && (l_pAttack->m_nAttackResult == 3 || l_pAttack->m_nAttackResult == 10) &&
        m_pStats != nullptr) {
        // Held at 1 or more, because with a multiplier of 0 every row would give no damage at all.
        l_nMultiplier = std::max<int32_t>(m_pStats->GetCriticalMultiplier(a_bOffHand), 1);
    }
    // The amounts land in the damage list of the current attack, which the combat round keeps.
    auto l_addToAttack = [l_pAttack](int32_t a_nIndex, int32_t a_nAmount) {
        if (l_pAttack != nullptr && a_nIndex >= 0 && a_nIndex < CQDSAttackData::kDamageSlots) {
            l_pAttack->AddDamage(a_nIndex, a_nAmount);
        }
    };
    int32_t l_nBonus = 0;
    int32_t l_nPenalty = 0;
    auto l_bonusAmount = [&](int32_t a_nRow, int32_t a_nIndex) {
        int32_t l_nAmount = RowAmount(ReadDamageRow(l_pTable, a_nRow), a_nDamageMode, l_nMultiplier);
        if (a_nDamageClass == 1 && a_nIndex >= 0 && a_nIndex < kDamageTypes) {
            // Turns the index back into a single flag; index 12 gives 0x1000, which still fits in
            // 16 bits.
            const uint16_t l_nFlags = static_cast<uint16_t>(1u << a_nIndex);
            if (a_pVersus != nullptr) {
                // Immunity and resistance are applied to each amount with its own damage type,
                // before amounts of different types are added together.
                l_nAmount = a_pVersus->DoDamageImmunity(this, l_nAmount, l_nFlags, 0, 1);
                l_nAmount = a_pVersus->DoDamageResistance(this, l_nAmount, l_nFlags, 0, 1, 0);
            }
            // Maximised damage is only worked out and returned; just mode 0 enters the bonus in
            // the attack.
            if (a_nDamageMode == 0) {
                l_addToAttack(a_nIndex, l_nAmount);
            }
        }
        // Counted in the total even when it also went into the attack's list, so a caller must not
        // add the two together.
        l_nBonus += l_nAmount;
    };
    auto l_penaltyAmount = [&](int32_t a_nRow, int32_t a_nIndex, bool a_bGrouped) {
        const int32_t l_nAmount = RowAmount(ReadDamageRow(l_pTable, a_nRow), a_nDamageMode, l_nMultiplier);
        if (a_nDamageClass == 1 && a_nIndex >= 0 && a_nIndex < kDamageTypes) {
            // Penalty rows give positive amounts. The list therefore gets the negated value, while
            // l_nPenalty collects them as they are and is subtracted in the result.
            l_addToAttack(a_nIndex, -l_nAmount);
        }
        if (!(a_nDamageClass == 1 && a_bGrouped)) {
            l_nPenalty += l_nAmount;
        }
    };
    for (int32_t l_nIndex = 0; l_nIndex < kDamageTypes; ++l_nIndex) {
        if (l_typedBonus.m_rows[l_nIndex] != -1) {
            l_bonusAmount(l_typedBonus.m_rows[l_nIndex], l_nIndex);
        }
        if (l_typedPenalty.m_rows[l_nIndex] != -1) {
            l_penaltyAmount(l_typedPenalty.m_rows[l_nIndex], l_nIndex, false);
        }
    }
    for (int32_t i = 0; i < l_bonus.Count(); ++i) {
        l_bonusAmount(l_bonus.Amount(i), DamageTypeIndex(l_bonus.Flags(i)));
    }
    for (int32_t i = 0; i < l_penalty.Count(); ++i) {
        l_penaltyAmount(l_penalty.Amount(i), DamageTypeIndex(l_penalty.Flags(i)), true);
    }
    // The ceilings of 100 apply to the returned total only: a bonus of 130 and a penalty of 10
    // return 90. Amounts already entered in the attack's list keep their full size.
    return std::min(l_nBonus, 100) - std::min(l_nPenalty, 100);
}

// Fills the list with the attack effects (1) or damage effects (2) that remain after merging
// duplicates. The pointers still belong to the creature, so they hold only until its effects
// change and must not be deleted.
void CQDSCreature::GetBonusEffectList(CTavArrayList<CGameEffect*>& r_lstEffects, int32_t a_nWhich)
{
    using namespace qdscreature_effectbonus;
    // Emptied first, so a value other than 1 or 2 returns an empty list instead of old entries.
    r_lstEffects.SetSize(0);
    if (a_nWhich != 1 && a_nWhich != 2) {
        return;
    }
    const uint16_t l_nFirst = a_nWhich == 1 ? kAttackBonus : kDamageBonus;
    const uint16_t l_nLast = a_nWhich == 1 ? kAttackPenalty : kDamagePenalty;
    // Integers 1 up to this one are the filters that must be equal for two effects to merge.
    // Damage has one more, the attack type in integer 5.
    const int32_t l_nLastParam = a_nWhich == 1 ? 4 : 5;
    C2DA* l_pTable = DamageCostTable();
    auto l_strength = [&](const CGameEffect* a_pEffect) {
        // An attack effect holds its amount in integer 0, but a damage effect holds a table row
        // there, so only its rank can be compared.
        return a_nWhich == 1 ? a_pEffect->GetInteger(0) : ReadDamageRow(l_pTable, a_pEffect->GetInteger(0)).m_nRank;
    };
    for (int32_t i = FamilyStart(*this, l_nFirst, l_nLast); i < m_lstEffects.num; ++i) {
        CGameEffect* l_pEffect = m_lstEffects[i];
        if (l_pEffect->m_nType > l_nLast) {
            break;
        }
        if (l_pEffect->m_nType < l_nFirst) {
            continue;
        }
        bool l_bMerged = false;
        for (int32_t k = 0; k < r_lstEffects.num && !l_bMerged; ++k) {
            CGameEffect* l_pKept = r_lstEffects[k];
            // An effect without a spell id merges with any other of the same type and filters.
            // This differs from the totals above, where effects without a spell add up.
            bool l_bSame = l_pKept->m_nType == l_pEffect->m_nType &&
                           (l_pKept->m_nSpellId == l_pEffect->m_nSpellId || l_pKept->m_nSpellId == -1 ||
                            l_pEffect->m_nSpellId == -1);
            for (int32_t p = 1; p <= l_nLastParam && l_bSame; ++p) {
                l_bSame = l_pKept->GetInteger(p) == l_pEffect->GetInteger(p);
            }
            if (l_bSame) {
                if (l_strength(l_pEffect) > l_strength(l_pKept)) {
                    // The stronger effect takes the place of the weaker one in the list. Bonuses
                    // of 2 and 4 from the same spell with equal filters leave only the 4.
                    r_lstEffects[k] = l_pEffect;
                }
                // Set for a weaker duplicate too, so that it is dropped and not added below.
                l_bMerged = true;
            }
        }
        if (!l_bMerged) {
            r_lstEffects.Add(l_pEffect);
        }
    }
}
