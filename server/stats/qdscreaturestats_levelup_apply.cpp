// Applying and removing a level. A level record holds every field its level changed, so that
// LevelDown undoes exactly what LevelUp did: class level, hit points, the ability raised, skill
// ranks, feats (with the abilities feats raise), and the spells learned and given up.
#include <algorithm>

#include "gamerules/qdplayoptions.h"
#include "qdslevelupinternal.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"

using namespace qdslevelup;

namespace qdscreaturestats_levelup_apply {

// Feats that raise one ability by 1 each, ten per ability, by ability index.
constexpr uint16_t kAbilityFeatFirst[CQDSCreatureStats::kAbilities] = {814, 784, 774, 794, 804, 764};
// When this feat is in a level's own feat list, ApplyFeatAbilityIncreases applies the class 37
// gains of all levels reached so far. When it is held from an earlier level, just the gains of the
// level at hand are applied.
constexpr uint16_t kFeatDragonAbilities = 962;
constexpr uint8_t kAssociateAnimalCompanion = 2;
constexpr uint8_t kAssociateFamiliar = 3;
constexpr int32_t kCommandCompanionLevelUp = -9;
constexpr int32_t kCommandFamiliarLevelUp = -8;
// Body parts that feats 892 and 893 take away: left forearm, bicep and hand.
constexpr int kLostBodyParts[] = {11, 13, 17};
constexpr uint8_t kNoBodyPart = 255;
constexpr int32_t kDragonWings = 4;

// What class 37's level L adds to the abilities; a_bUpTo adds the gains of every level up to L.
void AddClass37Gains(int32_t a_nLevel, bool a_bUpTo, int32_t* r_pAmounts)
{
    // With a_nLevel 7, a_bUpTo gives STR +4 (levels 2 and 4) and CON +2 (level 7); without it the
    // result is CON +2 alone. Amounts are added to what r_pAmounts already holds.
    const auto l_at = [&](int32_t a_nGainLevel) { return a_bUpTo ? a_nLevel >= a_nGainLevel : a_nLevel == a_nGainLevel; };
    if (l_at(2)) {
        r_pAmounts[CQDSCreatureStats::kAbilitySTR] += 2;
    }
    if (l_at(4)) {
        r_pAmounts[CQDSCreatureStats::kAbilitySTR] += 2;
    }
    if (l_at(7)) {
        r_pAmounts[CQDSCreatureStats::kAbilityCON] += 2;
    }
    if (l_at(9)) {
        r_pAmounts[CQDSCreatureStats::kAbilityINT] += 2;
    }
    if (l_at(10)) {
        r_pAmounts[CQDSCreatureStats::kAbilitySTR] += 4;
        r_pAmounts[CQDSCreatureStats::kAbilityCHA] += 2;
    }
}

// Adds to r_pAmounts without clearing it, so the caller zeroes it first. Feat 786 lies in 784 to
// 793 and adds 1 at index 1. A feat listed twice counts twice.
void CountAbilityFeats(const CTavArrayList<uint16_t>& a_lstFeats, int32_t* r_pAmounts)
{
    for (int32_t i = 0; i < a_lstFeats.num; ++i) {
        for (int a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
            if (a_lstFeats[i] >= kAbilityFeatFirst[a] && a_lstFeats[i] < kAbilityFeatFirst[a] + 10) {
                ++r_pAmounts[a];
            }
        }
    }
}

// While the owner is polymorphed, STR, DEX and CON have a second, saved score. Callers make the
// same change to both, so this returns a pointer to write through, or null when there is no saved
// score to change.
uint8_t* PrePolymorphScore(CQDSCreature* a_pOwner, uint8_t a_nAbility)
{
    if (a_pOwner == nullptr || a_pOwner->m_bPolymorphed == 0) {
        return nullptr;
    }
    switch (a_nAbility) {
    case CQDSCreatureStats::kAbilitySTR: return &a_pOwner->m_nPrePolySTR;
    case CQDSCreatureStats::kAbilityDEX: return &a_pOwner->m_nPrePolyDEX;
    case CQDSCreatureStats::kAbilityCON: return &a_pOwner->m_nPrePolyCON;
    default: return nullptr;
    }
}

// Computes in int32_t and clamps before narrowing, so a score stops at the ends of its byte: 250 +
// 10 gives 255 and 3 - 5 gives 0.
uint8_t AddClamped(uint8_t a_nValue, int32_t a_nAmount)
{
    return static_cast<uint8_t>(std::clamp<int32_t>(a_nValue + a_nAmount, 0, 255));
}

}  // namespace qdscreaturestats_levelup_apply

using namespace qdscreaturestats_levelup_apply;

// Changes nothing on the creature. r_pAmounts must have room for kAbilities values and is
// overwritten, not added to; a_nClass37Level contributes the gains of that single level.
void CQDSCreatureStats::GetFeatAbilityBonuses(const CTavArrayList<uint16_t>& a_lstFeats, int32_t* r_pAmounts,
                                              int32_t a_nClass37Level)
{
    if (r_pAmounts == nullptr) {
        return;
    }
    std::fill(r_pAmounts, r_pAmounts + kAbilities, 0);
    CountAbilityFeats(a_lstFeats, r_pAmounts);
    AddClass37Gains(a_nClass37Level, false, r_pAmounts);
}

void CQDSCreatureStats::ApplyFeatAbilityIncreases(const CTavArrayList<uint16_t>& a_lstFeats, int a_bUndo,
                                                  int a_bRemoval)
{
    int32_t l_aAmounts[kAbilities] = {};
    CountAbilityFeats(a_lstFeats, l_aAmounts);
    if (a_lstFeats.Contains(kFeatDragonAbilities) != 0) {
        // LevelDown lowers the class level before it calls this, so the lost level is added back
        // here. Falling from level 2 to 1 with the feat in the record gives 1 + 1 = 2, and the STR
        // +2 of level 2 is taken away again.
        const int32_t l_nLevel = GetLevelInClass(kClassDragon) + (a_bUndo != 0 && a_bRemoval != 0 ? 1 : 0);
        AddClass37Gains(l_nLevel, true, l_aAmounts);
    } else if (HasFeat(kFeatDragonAbilities) != 0 && GetClass(m_nLevelUpClassEntry) == kClassDragon) {
        const int32_t l_nLevel = GetClassLevel(m_nLevelUpClassEntry, 0);
        AddClass37Gains(l_nLevel, false, l_aAmounts);
        // LevelDown takes the wings away itself when the class falls from 9 to 8, so a removal
        // must not set them here.
        if (l_nLevel == 9 && a_bRemoval == 0) {
            m_nWings = kDragonWings;
        }
    }
    for (uint8_t a = 0; a < kAbilities; ++a) {
        const int32_t l_nAmount = a_bUndo != 0 ? -l_aAmounts[a] : l_aAmounts[a];
        if (l_nAmount == 0) {
            continue;
        }
        const uint8_t l_nScore = AddClamped(m_aAbilityScores[a], l_nAmount);
        if (a == kAbilityDEX) {
            m_aAbilityScores[a] = l_nScore;
            RefreshAbilityModifier(a);
        } else {
            SetAbilityBase(a, l_nScore, 0);
        }
        // The saved score is clamped on its own, since it can differ from the current one.
        if (uint8_t* r_pSaved = PrePolymorphScore(m_pOwner, a)) {
            *r_pSaved = AddClamped(*r_pSaved, l_nAmount);
        }
    }
}

// With a_bKeep the record is stored in m_lstLevelStats, and LevelDown later deletes it, so it must
// come from new and the caller must not free it. Without a_bKeep the record is applied but not
// stored, and the domains and school stay as they are.
void CQDSCreatureStats::LevelUp(CQDSLevelStats* a_pRecord, uint8_t a_nDomain1, uint8_t a_nDomain2, uint8_t a_nSchool,
                                int a_bKeep)
{
    if (a_pRecord == nullptr) {
        return;
    }
    uint8_t l_nEntry = GetClassIndexById(a_pRecord->m_nClass);
    if (l_nEntry == CQDSCreatureClass::kNone) {
        if (m_nNumClasses >= kClassEntries) {
            return;  // no room for a fourth class: nothing is applied
        }
        l_nEntry = m_nNumClasses++;
        m_aClasses[l_nEntry] = CQDSCreatureClass();
        m_aClasses[l_nEntry].m_nClass = a_pRecord->m_nClass;
    }
    // Taken before anything that can move the maximum. The end of the method adds the difference
    // to the current hit points, so gains from the hit die, from abilities and from feats are all
    // covered by one step.
    const int32_t l_nMaxBefore = m_pOwner != nullptr ? m_pOwner->GetMaxHitPoints(1) : 0;
    if (a_bKeep != 0) {
        // Stored only after the class entry is certain: a refused class returns above, and the
        // record then still belongs to the caller.
        m_lstLevelStats.Add(a_pRecord);
    }
    CQDSCreatureClass& r_entry = m_aClasses[l_nEntry];
    if (r_entry.m_nLevel < 255) {
        ++r_entry.m_nLevel;
    }
    // ApplyFeatAbilityIncreases reads this entry further down, so it must be set before the feats
    // are handled.
    m_nLevelUpClassEntry = l_nEntry;
    if (a_bKeep != 0 && r_entry.m_nClass == kClassCleric) {
        r_entry.m_nDomain1 = a_nDomain1;
        r_entry.m_nDomain2 = a_nDomain2;
    }
    if (a_bKeep != 0 && r_entry.m_nClass == kClassWizard) {
        r_entry.m_nSchool = a_nSchool;
    }
    if (m_pOwner != nullptr) {
        m_pOwner->m_nBaseMaxHitPoints += a_pRecord->m_nHitDie;
    }
    // A value of kAbilities or more means that this level raised no ability.
    if (a_pRecord->m_nAbilityGain < kAbilities) {
        const uint8_t l_nAbility = a_pRecord->m_nAbilityGain;
        SetAbilityBase(l_nAbility, AddClamped(m_aAbilityScores[l_nAbility], 1), 0);
        if (uint8_t* r_pSaved = PrePolymorphScore(m_pOwner, l_nAbility)) {
            *r_pSaved = AddClamped(*r_pSaved, 1);
        }
    }
    for (uint16_t i = 0; i < m_nNumSkills; ++i) {
        const uint8_t l_nRanks = a_pRecord->GetSkillRank(i);
        if (l_nRanks > 0) {
            // The clamp keeps the sum inside int8_t: 125 ranks plus 4 become 127 instead of
            // wrapping to a negative number.
            SetBaseSkillRank(i, static_cast<int8_t>(std::clamp<int32_t>(GetBaseSkillRank(i) + l_nRanks, -127, 127)));
        }
    }
    m_nSkillPoints = a_pRecord->m_nSkillPoints;
    if (GetLevel(0) > 20) {
        a_pRecord->m_bEpic = 1;
    }
    for (int32_t i = 0; i < a_pRecord->m_lstFeats.num; ++i) {
        AddFeat(a_pRecord->m_lstFeats[i]);
    }
    ApplyFeatAbilityIncreases(a_pRecord->m_lstFeats, 0, 0);
    for (uint8_t l_nLevel = 0; l_nLevel < CQDSLevelStats::kSpellLevels; ++l_nLevel) {
        // Spells given up go first. That frees room in a known list that is at its limit, and a
        // spell found in both lists ends up known.
        for (int32_t i = 0; i < a_pRecord->m_lstKnownRemoveList[l_nLevel].num; ++i) {
            ForgetSpell(l_nEntry, l_nLevel, a_pRecord->m_lstKnownRemoveList[l_nLevel][i]);
        }
        for (int32_t i = 0; i < a_pRecord->m_lstKnownList[l_nLevel].num; ++i) {
            r_entry.AddKnownSpell(l_nLevel, a_pRecord->m_lstKnownList[l_nLevel][i]);
        }
    }
    // The character sheet's attack and damage figures follow the new level at once.
    UpdateCombatInformation();
    if (m_pOwner == nullptr) {
        return;
    }
    m_pOwner->UpdateEncumbranceState(1);
    CServerTavApp* l_pApp = GetServerTavApp();
    for (int32_t i = 0; l_pApp != nullptr && i < m_pOwner->m_lstAssociates.num; ++i) {
        CQDSCreature* l_pAssociate = l_pApp->GetCreatureById(m_pOwner->m_lstAssociates[i]);
        if (l_pAssociate != nullptr && l_pAssociate->m_nAssociateType == kAssociateAnimalCompanion) {
            l_pAssociate->ReceiveAssociateCommand(kCommandCompanionLevelUp);
        } else if (l_pAssociate != nullptr && l_pAssociate->m_nAssociateType == kAssociateFamiliar) {
            l_pAssociate->ReceiveAssociateCommand(kCommandFamiliarLevelUp);
        }
    }
    // The three parts change together, and only while none of them is 255 yet, so a creature that
    // already lacks one keeps its body as it is.
    if ((HasFeat(892) != 0 || HasFeat(893) != 0) &&
        std::none_of(std::begin(kLostBodyParts), std::end(kLostBodyParts),
                     [&](int a_nPart) { return m_aBodyParts[a_nPart] == kNoBodyPart; })) {
        for (int l_nPart : kLostBodyParts) {
            m_aBodyParts[l_nPart] = kNoBodyPart;
        }
    }
    UpdateMovementBonus();
    // A living creature gains as many hit points as its maximum grew: with a maximum going from 40
    // to 49, 25 current points become 34. A dead one keeps its count.
    if (!m_pOwner->IsDead()) {
        m_pOwner->m_nCurrentHitPoints += m_pOwner->GetMaxHitPoints(1) - l_nMaxBefore;
    }
}

void CQDSCreatureStats::ForgetSpell(uint8_t a_nEntry, uint8_t a_nLevel, uint32_t a_nSpell)
{
    if (a_nEntry >= kClassEntries || a_nLevel >= CQDSLevelStats::kSpellLevels) {
        return;
    }
    CQDSCreatureClass& r_entry = m_aClasses[a_nEntry];
    r_entry.RemoveKnownSpell(a_nLevel, a_nSpell);
    // Only the slots of the spell's own level lose it: prepared spells of other levels stay.
    for (uint8_t s = 0; s < r_entry.GetNumberMemorizedSpellSlots(a_nLevel); ++s) {
        if (r_entry.GetMemorizedSpellInSlot(a_nLevel, s) == static_cast<int32_t>(a_nSpell)) {
            // Clearing empties the slot but keeps it in the list, so the slot count the loop tests
            // does not change under it.
            r_entry.ClearMemorizedSpellSlot(a_nLevel, s);
        }
    }
    // Larger ids would turn negative in the cast to int32_t.
    if (m_pOwner != nullptr && a_nSpell <= 0x7fffffff) {
        m_pOwner->RemoveSpellFromQuickBar(static_cast<int32_t>(a_nSpell));
    }
}

void CQDSCreatureStats::UpdateMovementBonus()
{
    // The values do not add up; the first feat found in the order 488, 486, 485 decides. The bonus
    // is worked out from nothing each time, so the same call serves a gained and a lost level.
    const float l_fValue = HasFeat(488) != 0 ? 18.288f : HasFeat(486) != 0 ? 4.0f : HasFeat(485) != 0 ? 2.0f : 0.0f;
    m_bMovementBonus = l_fValue > 0.0f ? 1 : 0;
    m_fMovementBonus = l_fValue;
}

// The record must be one that m_lstLevelStats holds, compared by pointer; any other is ignored. It
// is deleted before the method returns, so the caller's pointer is then dead.
void CQDSCreatureStats::LevelDown(CQDSLevelStats* a_pRecord)
{
    int32_t l_nIndex = -1;
    for (int32_t i = 0; i < m_lstLevelStats.num; ++i) {
        if (m_lstLevelStats[i] == a_pRecord) {
            l_nIndex = i;
        }
    }
    if (l_nIndex < 0) {
        return;
    }
    const int32_t l_nMaxBefore = m_pOwner != nullptr ? m_pOwner->GetMaxHitPoints(1) : 0;
    // Read before the class level drops, because the skill point lookup below counts from the old
    // level.
    const int32_t l_nLevelBefore = GetLevel(0);
    const uint8_t l_nEntry = GetClassIndexById(a_pRecord->m_nClass);
    if (l_nEntry != CQDSCreatureClass::kNone && m_aClasses[l_nEntry].m_nLevel > 0) {
        --m_aClasses[l_nEntry].m_nLevel;
        if (m_aClasses[l_nEntry].m_nClass == kClassDragon && m_aClasses[l_nEntry].m_nLevel == 8) {
            m_nWings = 0;
        }
    }
    if (m_pOwner != nullptr) {
        m_pOwner->m_nBaseMaxHitPoints -= a_pRecord->m_nHitDie;
    }
    if (a_pRecord->m_nAbilityGain < kAbilities) {
        const uint8_t l_nAbility = a_pRecord->m_nAbilityGain;
        SetAbilityBase(l_nAbility, AddClamped(m_aAbilityScores[l_nAbility], -1), 0);
        if (uint8_t* r_pSaved = PrePolymorphScore(m_pOwner, l_nAbility)) {
            *r_pSaved = AddClamped(*r_pSaved, -1);
        }
    }
    for (uint16_t i = 0; i < m_nNumSkills; ++i) {
        const uint8_t l_nRanks = a_pRecord->GetSkillRank(i);
        if (l_nRanks > 0) {
            SetBaseSkillRank(i, static_cast<int8_t>(std::clamp<int32_t>(GetBaseSkillRank(i) - l_nRanks, -127, 127)));
        }
    }
    // Records lie in level order, so level N is at index N - 1 and the level before it at N - 2.
    // Leaving level 5 restores the points noted in index 3. Leaving level 1 has no earlier record,
    // and the points stay.
    if (l_nLevelBefore >= 2 && l_nLevelBefore - 2 < m_lstLevelStats.num) {
        m_nSkillPoints = m_lstLevelStats[l_nLevelBefore - 2]->m_nSkillPoints;
    }
    for (int32_t i = 0; i < a_pRecord->m_lstFeats.num; ++i) {
        RemoveFeat(a_pRecord->m_lstFeats[i]);
    }
    // The feats are already gone from the creature, but the amounts come from the record's own
    // list, which still names them.
    ApplyFeatAbilityIncreases(a_pRecord->m_lstFeats, 1, 1);
    if (l_nEntry != CQDSCreatureClass::kNone) {
        CQDSCreatureClass& r_entry = m_aClasses[l_nEntry];
        for (uint8_t l_nLevel = 0; l_nLevel < CQDSLevelStats::kSpellLevels; ++l_nLevel) {
            // The reverse of LevelUp: what was learned goes first, then what was given up comes
            // back, so a spell in both lists stays known.
            for (int32_t i = 0; i < a_pRecord->m_lstKnownList[l_nLevel].num; ++i) {
                ForgetSpell(l_nEntry, l_nLevel, a_pRecord->m_lstKnownList[l_nLevel][i]);
            }
            for (int32_t i = 0; i < a_pRecord->m_lstKnownRemoveList[l_nLevel].num; ++i) {
                r_entry.AddKnownSpell(l_nLevel, a_pRecord->m_lstKnownRemoveList[l_nLevel][i]);
            }
        }
    }
    // An emptied entry is dropped only when it is the last one, so the indexes of the other
    // classes stay valid, and the sole class is kept even at level 0. This comes after the spells
    // are undone, since that work still needs the entry.
    if (l_nEntry != CQDSCreatureClass::kNone && m_aClasses[l_nEntry].m_nLevel == 0 && l_nEntry + 1 == m_nNumClasses &&
        m_nNumClasses > 1) {
        m_aClasses[l_nEntry] = CQDSCreatureClass();
        m_aClasses[l_nEntry].m_nClass = CQDSCreatureClass::kNone;
        --m_nNumClasses;
        if (m_nLevelUpClassEntry > 0) {
            --m_nLevelUpClassEntry;
        }
    }
    // The index from the search still holds because the list was not touched in between. Removing
    // the pointer before the delete leaves no dangling entry.
    m_lstLevelStats.RemoveAt(l_nIndex);
    delete a_pRecord;
    UpdateCombatInformation();
    if (m_pOwner == nullptr) {
        return;
    }
    // Run after level, abilities, skills and feats have dropped, so the items are judged against
    // the weaker creature.
    UnequipItemsAfterLevelLoss();
    m_pOwner->UpdateEncumbranceState(1);
    UpdateMovementBonus();
    // The loss of a level leaves at least 1 hit point: 5 current points with a maximum going from
    // 42 to 30 would be -7 and become 1.
    m_pOwner->m_nCurrentHitPoints =
        std::max<int32_t>(1, m_pOwner->m_nCurrentHitPoints + m_pOwner->GetMaxHitPoints(1) - l_nMaxBefore);
}

void CQDSCreatureStats::UnequipItemsAfterLevelLoss()
{
    if (m_pOwner == nullptr || m_pOwner->m_pEquippedItems == nullptr) {
        return;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDPlayOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
    // Without the application or its options, the minimum level of items is not enforced here.
    const bool l_bLevelRestricted = l_pOptions != nullptr && l_pOptions->m_bItemLevelRestrictions != 0;
    for (int s = 0; s < CQDSEquippedItems::kSlots; ++s) {
        // Slots are named by a single bit, so index 4 is slot 16.
        const uint32_t l_nSlot = 1u << s;
        CQDSItem* l_pItem = m_pOwner->m_pEquippedItems->GetItemInSlot(l_nSlot);
        if (l_pItem == nullptr) {
            continue;
        }
        const bool l_bTooHigh = l_bLevelRestricted && l_pItem->GetMinEquipLevel() > GetLevel(0);
        // The level was judged just above; the equipment rules are asked as for a creature being
        // read, which leaves the level out.
        uint32_t l_nFinalSlot = l_nSlot;
        if (l_bTooHigh || m_pOwner->CanEquipItem(l_pItem, &l_nFinalSlot, 0, 1, 0, nullptr) == 0) {
            m_pOwner->AddUnequipActions(l_pItem->m_idSelf, QD_OBJECT_INVALID, -1, -1, 0, 0, QD_OBJECT_INVALID);
        }
    }
}
