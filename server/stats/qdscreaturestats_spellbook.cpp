// The spell book: each class entry's known spells and prepared slots, the slots per day a class
// entry gets, learning, preparing, counting and spending casts, and readying a spell level.
#include <algorithm>

#include "gamerules/qdclass.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"

namespace qdscreaturestats_spellbook {

// Stands for "none" wherever a class, ability, spell level or slot is held in a byte. Spell tables
// use the same value for a spell the class does not have.
constexpr uint8_t kBookNone = 255;
// Single bits, each compared as a whole value in the loops below. kMetaFeats runs parallel to this
// list, so both must change together.
constexpr uint8_t kMetaFlags[] = {1, 2, 4, 8, 16, 32};
// The feat each metamagic flag needs, in the order of kMetaFlags.
constexpr uint16_t kMetaFeats[] = {11, 12, 25, 29, 33, 37};

// The int64_t parameter takes both unsigned ids and signed master ids without wrapping: -1 stays
// negative and 0xFFFFFFFF arrives as 4294967295, and both are turned away. Null also comes back
// while the rules are not loaded.
const CQDSpell* FindSpell(int64_t a_nSpell)
{
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr || a_nSpell < 0 || a_nSpell > INT32_MAX) {
        return nullptr;
    }
    return g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(a_nSpell));
}

const CQDClass* FindClass(uint8_t a_nClass)
{
    return g_pRules != nullptr && a_nClass < g_pRules->m_nNumClasses ? &g_pRules->m_lstClasses[a_nClass] : nullptr;
}

// These classes cast from a count per level (m_aSpellsPerDayLeft) and need the spell on their
// known list. The classes of IsPreparing cast from slots that each hold one spell. No class is in
// both sets, and together they are the classes CastingAbility names, so a new casting class has to
// be entered in both places.
bool IsSpontaneous(uint8_t a_nClass)
{
    return a_nClass == 1 || a_nClass == 9;
}

bool IsPreparing(uint8_t a_nClass)
{
    return a_nClass == 2 || a_nClass == 3 || a_nClass == 6 || a_nClass == 7 || a_nClass == 10;
}

// The ability a class casts with; 255 for a class that casts nothing from slots.
uint8_t CastingAbility(uint8_t a_nClass)
{
    switch (a_nClass) {
    case 1:
    case 9: return CQDSCreatureStats::kAbilityCHA;
    case 10: return CQDSCreatureStats::kAbilityINT;
    case 2:
    case 3:
    case 6:
    case 7: return CQDSCreatureStats::kAbilityWIS;
    default: return kBookNone;
    }
}

// The spell's level for the class, else its parent's, else its innate level.
uint8_t LevelWithFallbacks(const CQDSpell& a_spell, uint8_t a_nClass)
{
    uint8_t l_nLevel = a_spell.GetSpellLevel(a_nClass);
    if (l_nLevel == kBookNone && a_spell.m_nMasterSpell >= 0) {
        if (const CQDSpell* l_pParent = FindSpell(a_spell.m_nMasterSpell)) {
            l_nLevel = l_pParent->GetSpellLevel(a_nClass);
        }
    }
    // Also reached when the parent has no level for the class. Only the count of ready copies uses
    // these fallbacks; learning, preparing and casting take the class level alone and treat 255 as
    // a refusal.
    if (l_nLevel == kBookNone) {
        l_nLevel = a_spell.m_lstSpellLevel[CQDSpell::LEVEL_INNATE];
    }
    return l_nLevel;
}

// The amount may be negative: 2 casts left with a change of -3 give 0, not 255.
uint8_t AddSaturated(uint8_t a_nValue, int32_t a_nAmount)
{
    return static_cast<uint8_t>(std::clamp<int32_t>(a_nValue + a_nAmount, 0, 255));
}

}  // namespace qdscreaturestats_spellbook

using namespace qdscreaturestats_spellbook;

// ---- One class entry ----

int32_t CQDSCreatureClass::GetKnownSpell(uint8_t a_nLevel, int32_t a_nIndex) const
{
    // The result -1 marks the end of the list, so a caller can count a_nIndex up from 0 until it
    // appears.
    if (a_nLevel >= kSpellLevels || a_nIndex < 0 || static_cast<size_t>(a_nIndex) >= m_lstKnownSpells[a_nLevel].size()) {
        return -1;
    }
    return static_cast<int32_t>(m_lstKnownSpells[a_nLevel][static_cast<size_t>(a_nIndex)]);
}

uint16_t CQDSCreatureClass::GetNumKnownSpells(uint8_t a_nLevel) const
{
    return a_nLevel < kSpellLevels ? static_cast<uint16_t>(m_lstKnownSpells[a_nLevel].size()) : 0;
}

// Returns 0 when the level is out of range or the list is full. Duplicates are not looked for, and
// RemoveKnownSpell takes out the first match only, so a spell added twice has to be removed twice.
int CQDSCreatureClass::AddKnownSpell(uint8_t a_nLevel, uint32_t a_nSpell)
{
    if (a_nLevel >= kSpellLevels || m_lstKnownSpells[a_nLevel].size() >= kMaxKnownSpells) {
        return 0;
    }
    m_lstKnownSpells[a_nLevel].push_back(a_nSpell);
    return 1;
}

void CQDSCreatureClass::RemoveKnownSpell(uint8_t a_nLevel, uint32_t a_nSpell)
{
    if (a_nLevel >= kSpellLevels) {
        return;
    }
    std::vector<uint32_t>& r_list = m_lstKnownSpells[a_nLevel];
    auto l_it = std::find(r_list.begin(), r_list.end(), a_nSpell);
    if (l_it != r_list.end()) {
        // Later spells move down by one, so an index used with GetKnownSpell does not survive a
        // removal.
        r_list.erase(l_it);
    }
}

uint8_t CQDSCreatureClass::GetNumberMemorizedSpellSlots(uint8_t a_nLevel) const
{
    return a_nLevel < kSpellLevels ? static_cast<uint8_t>(m_lstMemorizedSpells[a_nLevel].size()) : 0;
}

void CQDSCreatureClass::SetNumberMemorizedSpellSlots(uint8_t a_nLevel, uint8_t a_nCount)
{
    if (a_nLevel < kSpellLevels) {
        // Shrinking destroys the spells prepared in the last slots; growing appends empty ones.
        // Going from 4 slots to 3 loses whatever slot 3 held.
        m_lstMemorizedSpells[a_nLevel].resize(a_nCount);
    }
}

// Null means either that the slot does not exist or that nothing is prepared in it. The slot keeps
// ownership, so the pointer dies when the slot is cleared or cut off by a smaller count.
CQDSMemorizedSpell* CQDSCreatureClass::GetMemorizedSpellSlot(uint8_t a_nLevel, uint8_t a_nSlot) const
{
    if (a_nLevel >= kSpellLevels || a_nSlot >= m_lstMemorizedSpells[a_nLevel].size()) {
        return nullptr;
    }
    return m_lstMemorizedSpells[a_nLevel][a_nSlot].get();
}

void CQDSCreatureClass::SetMemorizedSpellSlot(uint8_t a_nLevel, uint8_t a_nSlot, uint32_t a_nSpell, int a_bDomainSpell,
                                              uint8_t a_nMetaType)
{
    if (a_nLevel >= kSpellLevels || a_nSlot >= m_lstMemorizedSpells[a_nLevel].size()) {
        return;
    }
    std::unique_ptr<CQDSMemorizedSpell>& r_slot = m_lstMemorizedSpells[a_nLevel][a_nSlot];
    // An occupied slot reuses its object, so pointers to it stay valid but now describe the new
    // spell.
    if (r_slot == nullptr) {
        r_slot = std::make_unique<CQDSMemorizedSpell>();
    }
    r_slot->m_nSpellId = static_cast<int32_t>(a_nSpell);
    r_slot->m_bDomainSpell = a_bDomainSpell;
    r_slot->m_nMetaType = a_nMetaType;
    // A newly prepared spell cannot be cast until ReadySpellLevel marks it, even if the slot held
    // the same spell, ready, a moment before.
    r_slot->m_bReady = 0;
}

void CQDSCreatureClass::ClearMemorizedSpellSlot(uint8_t a_nLevel, uint8_t a_nSlot)
{
    if (a_nLevel < kSpellLevels && a_nSlot < m_lstMemorizedSpells[a_nLevel].size()) {
        // The slot itself remains, empty, so the number of slots and the positions of the others
        // do not change.
        m_lstMemorizedSpells[a_nLevel][a_nSlot].reset();
    }
}

int32_t CQDSCreatureClass::GetMemorizedSpellInSlot(uint8_t a_nLevel, uint8_t a_nSlot) const
{
    const CQDSMemorizedSpell* l_pSlot = GetMemorizedSpellSlot(a_nLevel, a_nSlot);
    return l_pSlot != nullptr ? l_pSlot->m_nSpellId : -1;
}

int CQDSCreatureClass::GetMemorizedSpellReadyState(uint8_t a_nLevel, uint8_t a_nSlot) const
{
    const CQDSMemorizedSpell* l_pSlot = GetMemorizedSpellSlot(a_nLevel, a_nSlot);
    return l_pSlot != nullptr ? l_pSlot->m_bReady : 0;
}

void CQDSCreatureClass::SetMemorizedSpellReadyState(uint8_t a_nLevel, uint8_t a_nSlot, int a_bReady)
{
    if (CQDSMemorizedSpell* l_pSlot = GetMemorizedSpellSlot(a_nLevel, a_nSlot)) {
        l_pSlot->m_bReady = a_bReady;
    }
}

uint8_t CQDSCreatureClass::GetMemorizedSpellInSlotMetaType(uint8_t a_nLevel, uint8_t a_nSlot) const
{
    const CQDSMemorizedSpell* l_pSlot = GetMemorizedSpellSlot(a_nLevel, a_nSlot);
    // An empty slot gives kAnyMetaMagic rather than 0, because 0 is the answer for a spell
    // prepared without metamagic.
    return l_pSlot != nullptr ? l_pSlot->m_nMetaType : kAnyMetaMagic;
}

int CQDSCreatureClass::GetMemorizedSpellInSlotDomain(uint8_t a_nLevel, uint8_t a_nSlot) const
{
    const CQDSMemorizedSpell* l_pSlot = GetMemorizedSpellSlot(a_nLevel, a_nSlot);
    return l_pSlot != nullptr ? l_pSlot->m_bDomainSpell : 0;
}

// Only class 2 has domain spells. a_nLevel is the level at which the domain grants the spell,
// which can differ from the spell's own level for the class.
int CQDSCreatureClass::IsDomainSpell(uint8_t a_nLevel, uint32_t a_nSpell) const
{
    if (m_nClass != 2 || a_nLevel >= kSpellLevels || g_pRules == nullptr) {
        return 0;
    }
    for (uint8_t l_nDomain : {m_nDomain1, m_nDomain2}) {
        const CQDDomain* l_pDomain = g_pRules->GetDomain(l_nDomain);
        // A negative table entry means no spell at this level. It is tested before the cast, since
        // -1 would otherwise equal the id 0xFFFFFFFF.
        if (l_pDomain != nullptr && l_pDomain->m_lstSpells[a_nLevel] >= 0 &&
            static_cast<uint32_t>(l_pDomain->m_lstSpells[a_nLevel]) == a_nSpell) {
            return 1;
        }
    }
    return 0;
}

// a_nMetaType is 0, one metamagic flag, or kAnyMetaMagic. Two passes add to the same count: for
// class 2 the levels where a domain grants the spell, then the spell's own level and the levels
// metamagic lifts it to. The outputs name the lowest level with a ready copy and its first
// matching slot there.
uint8_t CQDSCreatureClass::GetReadyMemorizedSpellCount(uint32_t a_nSpell, uint8_t* r_pLevel, uint8_t* r_pSlot,
                                                       uint8_t a_nMetaType) const
{
    uint8_t l_nBestLevel = kBookNone;
    uint8_t l_nBestSlot = kBookNone;
    int32_t l_nCount = 0;
    // Counts the ready copies at a level holding one of the ids with the metamagic (255 any).
    auto l_count = [&](uint32_t a_nLevel, uint32_t a_nFirst, uint32_t a_nSecond, uint8_t a_nMeta) {
        // Metamagic can lift a spell past the last level; such a level has no slots and adds
        // nothing.
        if (a_nLevel >= static_cast<uint32_t>(kSpellLevels)) {
            return;
        }
        const auto& l_slots = m_lstMemorizedSpells[a_nLevel];
        for (size_t s = 0; s < l_slots.size(); ++s) {
            const CQDSMemorizedSpell* l_pSlot = l_slots[s].get();
            if (l_pSlot == nullptr || l_pSlot->m_bReady == 0 ||
                (static_cast<uint32_t>(l_pSlot->m_nSpellId) != a_nFirst &&
                 static_cast<uint32_t>(l_pSlot->m_nSpellId) != a_nSecond) ||
                (a_nMeta != kAnyMetaMagic && l_pSlot->m_nMetaType != a_nMeta)) {
                continue;
            }
            ++l_nCount;
            // The strict comparison keeps the first slot found at the lowest level. With ready
            // copies at level 3 slot 0 and at level 2 slots 1 and 4, the result is level 2, slot 1
            // and a count of 3.
            if (a_nLevel < l_nBestLevel) {
                l_nBestLevel = static_cast<uint8_t>(a_nLevel);
                l_nBestSlot = static_cast<uint8_t>(s);
            }
        }
    };
    // Every way out goes through here, so the outputs are written even when nothing matched, as
    // 255 each. Either pointer may be null.
    auto l_finish = [&]() {
        if (r_pLevel != nullptr) {
            *r_pLevel = l_nBestLevel;
        }
        if (r_pSlot != nullptr) {
            *r_pSlot = l_nBestSlot;
        }
        return static_cast<uint8_t>(std::min(l_nCount, 255));
    };
    const CQDSpell* l_pSpell = FindSpell(a_nSpell);
    if (l_pSpell == nullptr) {
        return l_finish();
    }
    const uint8_t l_nLevel = LevelWithFallbacks(*l_pSpell, m_nClass);
    if (m_nClass == 2) {
        for (uint8_t i = 0; i < kSpellLevels; ++i) {
            // The spell's own level is left to the second pass; counting it here too would report
            // its copies twice.
            if (i == l_nLevel || IsDomainSpell(i, a_nSpell) == 0) {
                continue;
            }
            if (a_nMetaType == kAnyMetaMagic || a_nMetaType == 0) {
                l_count(i, a_nSpell, a_nSpell, kAnyMetaMagic);
            }
            if (a_nMetaType != 0) {
                for (uint8_t l_nFlag : kMetaFlags) {
                    if (a_nMetaType == kAnyMetaMagic || a_nMetaType == l_nFlag) {
                        l_count(i + CQDRules::GetMetaMagicAdjustment(l_nFlag), a_nSpell, a_nSpell, l_nFlag);
                    }
                }
            }
        }
    }
    if (l_nLevel == kBookNone) {
        return l_finish();
    }
    // A slot prepared with the master spell counts for its variant: for spell 45 with master 40, a
    // slot holding 40 matches. A spell without a master yields a huge unsigned number here that no
    // id accepted by FindSpell can equal. The metamagic levels below compare the spell's own id
    // alone.
    const auto l_nParent = static_cast<uint32_t>(l_pSpell->m_nMasterSpell);
    if (a_nMetaType == kAnyMetaMagic || a_nMetaType == 0) {
        l_count(l_nLevel, a_nSpell, l_nParent, kAnyMetaMagic);
        // Plain casts look no higher than the spell's own level.
        if (a_nMetaType == 0) {
            return l_finish();
        }
    }
    for (uint8_t l_nFlag : kMetaFlags) {
        if (a_nMetaType == kAnyMetaMagic || a_nMetaType == l_nFlag) {
            l_count(l_nLevel + CQDRules::GetMetaMagicAdjustment(l_nFlag), a_nSpell, a_nSpell, l_nFlag);
        }
    }
    return l_finish();
}

// Empties the slots at the spell's level for the class whatever their metamagic, and at each
// lifted level only those with the matching flag. Copies prepared at some other level through a
// domain are not searched for.
void CQDSCreatureClass::ClearMemorizedSpell(uint32_t a_nSpell)
{
    const CQDSpell* l_pSpell = FindSpell(a_nSpell);
    if (l_pSpell == nullptr) {
        return;
    }
    const uint8_t l_nLevel = l_pSpell->GetSpellLevel(m_nClass);
    if (l_nLevel >= kSpellLevels) {
        return;
    }
    auto l_clear = [&](uint32_t a_nLevel, int a_bAnyMeta, uint8_t a_nMeta) {
        if (a_nLevel >= static_cast<uint32_t>(kSpellLevels)) {
            return;
        }
        for (auto& r_slot : m_lstMemorizedSpells[a_nLevel]) {
            if (r_slot != nullptr && static_cast<uint32_t>(r_slot->m_nSpellId) == a_nSpell &&
                (a_bAnyMeta != 0 || r_slot->m_nMetaType == a_nMeta)) {
                r_slot.reset();
            }
        }
    };
    l_clear(l_nLevel, 1, 0);
    for (uint8_t l_nFlag : kMetaFlags) {
        l_clear(l_nLevel + CQDRules::GetMetaMagicAdjustment(l_nFlag), 0, l_nFlag);
    }
}

// ---- Slots per day ----

uint8_t CQDSCreatureStats::GetSpellSlotsPerDay(uint8_t a_nEntry, uint8_t a_nLevel) const
{
    // The entry is checked before it is used as an index. A bad one becomes class 255, for which
    // CastingAbility has no ability, so the method returns 0 just below.
    const uint8_t l_nClass = a_nEntry < m_nNumClasses && a_nEntry < kClassEntries ? m_aClasses[a_nEntry].m_nClass : kBookNone;
    const CQDClass* l_pClass = FindClass(l_nClass);
    const uint8_t l_nAbility = CastingAbility(l_nClass);
    if (l_pClass == nullptr || l_nAbility == kBookNone || a_nLevel >= CQDSCreatureClass::kSpellLevels) {
        return 0;
    }
    const int32_t l_nScore = GetAbilityStat(l_nAbility);
    const int32_t l_nModifier = m_aAbilityMods[l_nAbility];
    // Level 5 needs a score of 15. Below that the whole level is closed, whatever the class table
    // grants.
    if (l_nScore < a_nLevel + 10) {
        return 0;
    }
    int32_t l_nBonus = 0;
    if (a_nLevel >= 1) {
        if (l_nModifier >= a_nLevel) {
            // One bonus slot once the modifier reaches the spell level, and one more for each 4
            // points above it. A modifier of 5 gives (5 - 1) / 4 + 1 = 2 at level 1, 1 at level 5
            // and none at level 6. Level 0 gets no bonus.
            l_nBonus = (l_nModifier - a_nLevel) / 4 + 1;
        }
        // A class 10 entry with a school gets one more slot at each level from 1 up, even when the
        // modifier gives none.
        if (l_nClass == 10 && m_aClasses[a_nEntry].m_nSchool != 0) {
            ++l_nBonus;
        }
    }
    const bool l_bArcane = CQDRules::IsArcaneClass(l_nClass) != 0;
    int32_t l_nCasterLevel = m_aClasses[a_nEntry].m_nLevel;
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        const CQDClass* l_pOther = i != a_nEntry ? FindClass(m_aClasses[i].m_nClass) : nullptr;
        // Only classes that do not cast themselves can add to another class's caster level.
        if (l_pOther == nullptr || l_pOther->m_bIsSpellCasterClass != 0) {
            continue;
        }
        const int32_t l_nMod = l_bArcane ? l_pOther->m_nArcSpellLvlMod : l_pOther->m_nDivSpellLvlMod;
        // Zero means no contribution, and it must not reach the division below.
        if (l_nMod == 0) {
            continue;
        }
        if (m_nNumClasses == kClassEntries) {
            // The third entry takes the contribution when it casts the same kind at a higher level
            // (or the same level at a higher index).
            const auto j = static_cast<uint8_t>(3 - i - a_nEntry);
            const CQDClass* l_pThird = FindClass(m_aClasses[j].m_nClass);
            if (l_pThird != nullptr && l_pThird->m_bIsSpellCasterClass != 0 &&
                (CQDRules::IsArcaneClass(m_aClasses[j].m_nClass) != 0) == l_bArcane &&
                (m_aClasses[j].m_nLevel > m_aClasses[a_nEntry].m_nLevel ||
                 (m_aClasses[j].m_nLevel == m_aClasses[a_nEntry].m_nLevel && j > a_nEntry))) {
                continue;
            }
        }
        // Rounds up, so the first level already counts: level 5 with a divisor of 2 adds (5 + 2 -
        // 1) / 2 = 3 caster levels.
        l_nCasterLevel += (m_aClasses[i].m_nLevel + l_nMod - 1) / l_nMod;
    }
    // GetSpellGain takes the level as a byte, so a larger sum must not be narrowed into a wrong
    // row.
    if (l_nCasterLevel <= 0 || l_nCasterLevel > 255) {
        return 0;
    }
    const uint8_t l_nTable = l_pClass->GetSpellGain(static_cast<uint8_t>(l_nCasterLevel), a_nLevel);
    // 255 in the table means that the class has no access to this spell level yet, and bonus slots
    // do not open it. A table value of 0 does receive them: 0 with a bonus of 2 gives 2 slots.
    if (l_nTable == kBookNone) {
        return 0;
    }
    return AddSaturated(l_nTable, l_nBonus);
}

// Resizes the slot lists of preparing classes in place. Spells in slots that remain keep their
// ready state; those in slots beyond the new count are lost.
void CQDSCreatureStats::RecomputeSpellSlots()
{
    for (uint8_t e = 0; e < m_nNumClasses && e < kClassEntries; ++e) {
        CQDSCreatureClass& r_entry = m_aClasses[e];
        if (!IsPreparing(r_entry.m_nClass)) {
            continue;
        }
        for (uint8_t l_nLevel = 0; l_nLevel < CQDSCreatureClass::kSpellLevels; ++l_nLevel) {
            r_entry.SetNumberMemorizedSpellSlots(
                l_nLevel, AddSaturated(GetSpellSlotsPerDay(e, l_nLevel), r_entry.m_aBonusSpells[l_nLevel]));
        }
    }
}

void CQDSCreatureStats::RecomputeSpontaneousSlots()
{
    for (uint8_t e = 0; e < m_nNumClasses && e < kClassEntries; ++e) {
        CQDSCreatureClass& r_entry = m_aClasses[e];
        if (!IsSpontaneous(r_entry.m_nClass)) {
            continue;
        }
        for (uint8_t l_nLevel = 0; l_nLevel < CQDSCreatureClass::kSpellLevels; ++l_nLevel) {
            const uint8_t l_nOld = r_entry.m_aSpellsPerDay[l_nLevel];
            const uint8_t l_nNew = AddSaturated(GetSpellSlotsPerDay(e, l_nLevel), r_entry.m_aBonusSpells[l_nLevel]);
            r_entry.m_aSpellsPerDay[l_nLevel] = l_nNew;
            // A smaller allowance takes the same number from the casts left: from 6 down to 4, 5
            // left become 3 and 1 left becomes 0. A larger allowance leaves the casts left alone;
            // ReadySpellLevel fills them up.
            if (l_nNew < l_nOld) {
                r_entry.m_aSpellsPerDayLeft[l_nLevel] = AddSaturated(r_entry.m_aSpellsPerDayLeft[l_nLevel], l_nNew - l_nOld);
            }
        }
    }
}

// The ability is ignored: all casting entries are recomputed whichever ability changed.
void CQDSCreatureStats::RecomputeSpellSlots(uint8_t /*a_nAbility*/)
{
    RecomputeSpontaneousSlots();
    RecomputeSpellSlots();
}

// ---- Learning and preparing ----

void CQDSCreatureStats::AddKnownSpell(uint8_t a_nEntry, uint32_t a_nSpell)
{
    const CQDSpell* l_pSpell = FindSpell(a_nSpell);
    // An unknown spell, a bad entry or an expansion the creature does not have ends the call
    // without any report. LevelUp adds its spells on the class entry directly and so does not pass
    // these checks.
    if (a_nEntry >= m_nNumClasses || a_nEntry >= kClassEntries || l_pSpell == nullptr ||
        !HasExpansion(CQDRules::GetSpellExpansion(a_nSpell))) {
        return;
    }
    CQDSCreatureClass& r_entry = m_aClasses[a_nEntry];
    const uint8_t l_nLevel = l_pSpell->GetSpellLevel(r_entry.m_nClass);
    if (l_nLevel >= CQDSCreatureClass::kSpellLevels) {
        return;
    }
    // A player's class may learn only while GetSpellsToLearn still grants spells at this level.
    // Class 10 and creatures that are not players are exempt.
    if (m_bIsPC != 0 && r_entry.m_nClass != 10 && GetSpellsToLearn(a_nEntry, l_nLevel) == 0) {
        return;
    }
    r_entry.AddKnownSpell(l_nLevel, a_nSpell);
}

// Returns 1 when the spell is stored; on 0 the slot is unchanged. a_nDomainLevel 0 means an
// ordinary spell, otherwise the level at which a domain must grant it. a_nSlot counts within the
// level after metamagic, and a negative a_nSlotLevel accepts whichever level that turns out to be.
int CQDSCreatureStats::SetMemorizedSpell(uint8_t a_nEntry, uint8_t a_nSlot, uint32_t a_nSpell, uint8_t a_nDomainLevel,
                                         uint8_t a_nMetaType, int a_bAbilityCheck, int32_t a_nSlotLevel)
{
    const CQDSpell* l_pSpell = FindSpell(a_nSpell);
    if (a_nEntry >= m_nNumClasses || a_nEntry >= kClassEntries || l_pSpell == nullptr ||
        !HasExpansion(CQDRules::GetSpellExpansion(a_nSpell))) {
        return 0;
    }
    CQDSCreatureClass& r_entry = m_aClasses[a_nEntry];
    uint8_t l_nLevel = 0;
    if (a_nDomainLevel != 0) {
        if (r_entry.IsDomainSpell(a_nDomainLevel, a_nSpell) == 0) {
            return 0;
        }
        l_nLevel = a_nDomainLevel;
    } else {
        l_nLevel = l_pSpell->GetSpellLevel(r_entry.m_nClass);
        if (l_nLevel == kBookNone) {
            return 0;
        }
    }
    if (a_nMetaType != 0) {
        // All requested bits must be allowed by the spell, not just one of them.
        if ((l_pSpell->m_nAllowedMetamagic & a_nMetaType) != a_nMetaType) {
            return 0;
        }
        for (size_t i = 0; i < std::size(kMetaFlags); ++i) {
            if (kMetaFlags[i] == a_nMetaType && HasFeat(kMetaFeats[i]) == 0) {
                return 0;
            }
        }
    }
    const int32_t l_nAdjusted = l_nLevel + CQDRules::GetMetaMagicAdjustment(a_nMetaType);
    // A caller that names a slot level gets a refusal rather than a spell stored at another level.
    if (l_nAdjusted >= CQDSCreatureClass::kSpellLevels || (a_nSlotLevel >= 0 && l_nAdjusted != a_nSlotLevel)) {
        return 0;
    }
    const auto l_nSlotLevel = static_cast<uint8_t>(l_nAdjusted);
    // The ability is measured against the slot, not the spell: a level 3 spell lifted by 2 needs a
    // score of 15.
    if (a_bAbilityCheck != 0 && MeetsSpellAbility(a_nEntry, l_nSlotLevel) == 0) {
        return 0;
    }
    // Slots are not created here; RecomputeSpellSlots must have sized the list first.
    if (a_nSlot >= r_entry.GetNumberMemorizedSpellSlots(l_nSlotLevel)) {
        return 0;
    }
    r_entry.SetMemorizedSpellSlot(l_nSlotLevel, a_nSlot, a_nSpell, a_nDomainLevel != 0 ? 1 : 0, a_nMetaType);
    return 1;
}

int CQDSCreatureStats::MeetsSpellAbility(uint8_t a_nEntry, uint8_t a_nLevel) const
{
    if (a_nEntry >= kClassEntries) {
        return 0;
    }
    const uint8_t l_nClass = m_aClasses[a_nEntry].m_nClass;
    // These classes need no ability score. CastingAbility does not know them, so without this test
    // they would be refused below.
    if (l_nClass >= 11 && l_nClass <= 26) {
        return 1;
    }
    const uint8_t l_nAbility = CastingAbility(l_nClass);
    if (l_nAbility == kBookNone) {
        return 0;
    }
    // Built from the stored score plus the race's adjustment, while GetSpellSlotsPerDay asks
    // GetAbilityStat. A score of 13 with a race adjustment of 2 gives 15, enough for level 5 but
    // not for level 6.
    int32_t l_nScore = m_aAbilityScores[l_nAbility];
    if (g_pRules != nullptr && m_nRace < g_pRules->m_nNumRaces) {
        const CQDRace& l_race = g_pRules->m_lstRaces[m_nRace];
        switch (l_nAbility) {
        case kAbilityCHA: l_nScore += l_race.m_nCHAAdjust; break;
        case kAbilityINT: l_nScore += l_race.m_nINTAdjust; break;
        // CastingAbility returns only CHA, INT or WIS here, so the default case is WIS.
        default: l_nScore += l_race.m_nWISAdjust; break;
        }
    }
    return l_nScore >= 10 + a_nLevel ? 1 : 0;
}

// ---- Accessors by class entry ----

int32_t CQDSCreatureStats::GetKnownSpell(uint8_t a_nEntry, uint8_t a_nLevel, int32_t a_nIndex) const
{
    return a_nEntry < m_nNumClasses && a_nEntry < kClassEntries ? m_aClasses[a_nEntry].GetKnownSpell(a_nLevel, a_nIndex)
                                                                : -1;
}

int32_t CQDSCreatureStats::GetNumKnownSpells(uint8_t a_nEntry, uint8_t a_nLevel) const
{
    return a_nEntry < m_nNumClasses && a_nEntry < kClassEntries ? m_aClasses[a_nEntry].GetNumKnownSpells(a_nLevel) : 0;
}

// Returns 0 both when nothing is known and when the only known spells are of level 0.
uint8_t CQDSCreatureStats::GetHighestKnownSpellLevel() const
{
    uint8_t l_nHighest = 0;
    for (uint8_t e = 0; e < m_nNumClasses && e < kClassEntries; ++e) {
        for (uint8_t l_nLevel = 0; l_nLevel < CQDSCreatureClass::kSpellLevels; ++l_nLevel) {
            if (m_aClasses[e].GetNumKnownSpells(l_nLevel) != 0) {
                l_nHighest = std::max(l_nHighest, l_nLevel);
            }
        }
    }
    return l_nHighest;
}

uint8_t CQDSCreatureStats::GetNumMemorizedSlots(uint8_t a_nEntry, uint8_t a_nLevel) const
{
    return a_nEntry < m_nNumClasses && a_nEntry < kClassEntries
               ? m_aClasses[a_nEntry].GetNumberMemorizedSpellSlots(a_nLevel)
               : 0;
}

int32_t CQDSCreatureStats::GetNumMemorizedSpellSlots(uint8_t a_nEntry, uint8_t a_nLevel) const
{
    return GetNumMemorizedSlots(a_nEntry, a_nLevel);
}

// The result -1 covers a bad entry, level or slot as well as a slot with nothing prepared.
int32_t CQDSCreatureStats::GetMemorizedSpellId(uint8_t a_nEntry, uint8_t a_nLevel, uint8_t a_nSlot) const
{
    return a_nEntry < m_nNumClasses && a_nEntry < kClassEntries
               ? m_aClasses[a_nEntry].GetMemorizedSpellInSlot(a_nLevel, a_nSlot)
               : -1;
}

int CQDSCreatureStats::GetMemorizedSpellReady(uint8_t a_nEntry, uint8_t a_nLevel, uint8_t a_nSlot) const
{
    return a_nEntry < m_nNumClasses && a_nEntry < kClassEntries
               ? m_aClasses[a_nEntry].GetMemorizedSpellReadyState(a_nLevel, a_nSlot)
               : 0;
}

uint8_t CQDSCreatureStats::GetMemorizedSpellMetaMagic(uint8_t a_nEntry, uint8_t a_nLevel, uint8_t a_nSlot) const
{
    // Handled before the entry check, which would answer kAnyMetaMagic for an entry that is not a
    // class.
    if (a_nEntry == kSpellLikeEntry) {
        return 0;
    }
    return a_nEntry < m_nNumClasses && a_nEntry < kClassEntries
               ? m_aClasses[a_nEntry].GetMemorizedSpellInSlotMetaType(a_nLevel, a_nSlot)
               : CQDSCreatureClass::kAnyMetaMagic;
}

int CQDSCreatureStats::GetMemorizedSpellIsDomain(uint8_t a_nEntry, uint8_t a_nLevel, uint8_t a_nSlot) const
{
    return a_nEntry < m_nNumClasses && a_nEntry < kClassEntries
               ? m_aClasses[a_nEntry].GetMemorizedSpellInSlotDomain(a_nLevel, a_nSlot)
               : 0;
}

int CQDSCreatureStats::GetMemorizedSpellInSlot(uint8_t a_nEntry, uint8_t a_nLevel, int32_t a_nSlot, int32_t& r_nSpell,
                                               uint8_t& r_nMetaType, uint8_t& r_nDomain) const
{
    // Checked before narrowing, because slot 256 would otherwise become slot 0. The outputs are
    // written only when the method returns 1.
    if (a_nSlot < 0 || a_nSlot > 255) {
        return 0;
    }
    const auto l_nSlot = static_cast<uint8_t>(a_nSlot);
    const CQDSMemorizedSpell* l_pSlot = a_nEntry < m_nNumClasses && a_nEntry < kClassEntries
                                            ? m_aClasses[a_nEntry].GetMemorizedSpellSlot(a_nLevel, l_nSlot)
                                            : nullptr;
    if (l_pSlot == nullptr) {
        return 0;
    }
    r_nSpell = l_pSlot->m_nSpellId;
    r_nMetaType = l_pSlot->m_nMetaType;
    r_nDomain = static_cast<uint8_t>(l_pSlot->m_bDomainSpell);
    return 1;
}

uint8_t CQDSCreatureStats::GetSchool(uint8_t a_nEntry) const
{
    // Like the two domain getters below, this checks only the size of the array, so an entry not
    // in use answers with whatever it stores.
    return a_nEntry < kClassEntries ? m_aClasses[a_nEntry].m_nSchool : 0;
}

uint8_t CQDSCreatureStats::GetDomain1(uint8_t a_nEntry) const
{
    return a_nEntry < kClassEntries ? m_aClasses[a_nEntry].m_nDomain1 : 0;
}

uint8_t CQDSCreatureStats::GetDomain2(uint8_t a_nEntry) const
{
    return a_nEntry < kClassEntries ? m_aClasses[a_nEntry].m_nDomain2 : 0;
}

// The code here sets this count for spontaneous classes only. For classes that prepare,
// GetSpellUsesLeft looks at the ready slots instead.
uint8_t CQDSCreatureStats::GetSpellsRemaining(uint8_t a_nEntry, uint8_t a_nLevel) const
{
    if (a_nEntry >= m_nNumClasses || a_nEntry >= kClassEntries || a_nLevel >= CQDSCreatureClass::kSpellLevels) {
        return 0;
    }
    return m_aClasses[a_nEntry].m_aSpellsPerDayLeft[a_nLevel];
}

void CQDSCreatureStats::DecrementSpellsRemaining(uint8_t a_nEntry, uint8_t a_nLevel)
{
    if (a_nEntry < m_nNumClasses && a_nEntry < kClassEntries && a_nLevel < CQDSCreatureClass::kSpellLevels) {
        uint8_t& r_nLeft = m_aClasses[a_nEntry].m_aSpellsPerDayLeft[a_nLevel];
        // Callers check first; a count already at 0 stays there instead of wrapping.
        if (r_nLeft > 0) {
            --r_nLeft;
        }
    }
}

// ---- Casts available and spent ----

namespace qdscreaturestats_spellbook {

// The level a cast of the spell (already replaced by its master) comes from for the entry; 255
// when the entry cannot cast it that way.
uint8_t CastLevel(const CQDSCreatureClass& a_entry, const CQDSpell& a_spell, uint32_t a_nSpell, uint8_t a_nDomainLevel,
                  uint8_t a_nMetaType)
{
    uint8_t l_nLevel = 0;
    // Spontaneous classes ignore the domain level and take the spell's level for the class.
    if (!IsSpontaneous(a_entry.m_nClass) && a_nDomainLevel != 0) {
        if (a_entry.IsDomainSpell(a_nDomainLevel, a_nSpell) == 0) {
            return kBookNone;
        }
        l_nLevel = a_nDomainLevel;
    } else {
        l_nLevel = a_spell.GetSpellLevel(a_entry.m_nClass);
        if (l_nLevel == kBookNone) {
            return kBookNone;
        }
    }
    const int32_t l_nAdjusted = l_nLevel + CQDRules::GetMetaMagicAdjustment(a_nMetaType);
    // A cast lifted past the last level is refused, so any result other than 255 can index the
    // per-level arrays.
    return l_nAdjusted < CQDSCreatureClass::kSpellLevels ? static_cast<uint8_t>(l_nAdjusted) : kBookNone;
}

}  // namespace qdscreaturestats_spellbook

uint8_t CQDSCreatureStats::GetSpellUsesLeft(uint32_t a_nSpell, uint8_t a_nEntry, uint8_t a_nDomainLevel,
                                            uint8_t a_nMetaType) const
{
    // Unlimited casting answers 1 before the spell or the entry is looked at, so it says nothing
    // about whether they exist.
    if (m_pOwner != nullptr && m_pOwner->m_bUnlimitedSpells != 0) {
        return 1;
    }
    const CQDSpell* l_pSpell = FindSpell(a_nSpell);
    if (a_nEntry >= m_nNumClasses || a_nEntry >= kClassEntries || l_pSpell == nullptr) {
        return 0;
    }
    // Slots and known lists are searched under the master's id, so variants draw on the master's
    // casts. If the master cannot be found, the spell stands for itself.
    if (l_pSpell->m_nMasterSpell >= 0 && static_cast<uint32_t>(l_pSpell->m_nMasterSpell) != a_nSpell) {
        if (const CQDSpell* l_pMaster = FindSpell(l_pSpell->m_nMasterSpell)) {
            a_nSpell = static_cast<uint32_t>(l_pSpell->m_nMasterSpell);
            l_pSpell = l_pMaster;
        }
    }
    const CQDSCreatureClass& l_entry = m_aClasses[a_nEntry];
    const uint8_t l_nLevel = CastLevel(l_entry, *l_pSpell, a_nSpell, a_nDomainLevel, a_nMetaType);
    if (l_nLevel == kBookNone || MeetsSpellAbility(a_nEntry, l_nLevel) == 0) {
        return 0;
    }
    if (IsSpontaneous(l_entry.m_nClass)) {
        // The known list is searched at the spell's own level, but the casts come from the lifted
        // one: a level 2 spell raised by 1 must be in list 2 and uses the count of level 3.
        // CastLevel has already ruled out a base level of 255.
        const uint8_t l_nBase = l_pSpell->GetSpellLevel(l_entry.m_nClass);
        const auto& l_known = l_entry.m_lstKnownSpells[l_nBase];
        if (std::find(l_known.begin(), l_known.end(), a_nSpell) == l_known.end()) {
            return 0;
        }
        return l_entry.m_aSpellsPerDayLeft[l_nLevel];
    }
    int32_t l_nReady = 0;
    for (const auto& r_slot : l_entry.m_lstMemorizedSpells[l_nLevel]) {
        // Metamagic is not compared here, while UseSpell does compare it when it picks a slot.
        if (r_slot != nullptr && r_slot->m_bReady != 0 && static_cast<uint32_t>(r_slot->m_nSpellId) == a_nSpell) {
            ++l_nReady;
        }
    }
    return static_cast<uint8_t>(std::min(l_nReady, 255));
}

int32_t CQDSCreatureStats::GetSpellUsesLeft(uint8_t a_nEntry, int32_t a_nSpell, uint8_t a_nMetaType) const
{
    // A negative id must not be cast, as it would become a large unsigned one. This form always
    // asks without a domain level.
    return a_nSpell < 0 ? 0 : GetSpellUsesLeft(static_cast<uint32_t>(a_nSpell), a_nEntry, 0, a_nMetaType);
}

// Spends one cast and returns 1, or returns 0 with nothing spent. With unlimited casting it
// returns 1 and spends nothing.
int CQDSCreatureStats::UseSpell(uint32_t a_nSpell, uint8_t a_nEntry, uint8_t a_nDomainLevel, uint8_t a_nMetaType)
{
    if (m_pOwner != nullptr && m_pOwner->m_bUnlimitedSpells != 0) {
        return 1;
    }
    // Everything below relies on this check: a result above 0 proves that the entry is in range,
    // the spell exists and CastLevel gives a real level, so none of these is tested again.
    if (GetSpellUsesLeft(a_nSpell, a_nEntry, a_nDomainLevel, a_nMetaType) == 0) {
        return 0;
    }
    const CQDSpell* l_pSpell = FindSpell(a_nSpell);
    // The same replacement as in GetSpellUsesLeft, so that the cast is taken from the very level
    // and id that were counted.
    if (l_pSpell->m_nMasterSpell >= 0 && static_cast<uint32_t>(l_pSpell->m_nMasterSpell) != a_nSpell) {
        if (const CQDSpell* l_pMaster = FindSpell(l_pSpell->m_nMasterSpell)) {
            a_nSpell = static_cast<uint32_t>(l_pSpell->m_nMasterSpell);
            l_pSpell = l_pMaster;
        }
    }
    CQDSCreatureClass& r_entry = m_aClasses[a_nEntry];
    const uint8_t l_nLevel = CastLevel(r_entry, *l_pSpell, a_nSpell, a_nDomainLevel, a_nMetaType);
    if (IsSpontaneous(r_entry.m_nClass)) {
        DecrementSpellsRemaining(a_nEntry, l_nLevel);
        return 1;
    }
    for (auto& r_slot : r_entry.m_lstMemorizedSpells[l_nLevel]) {
        if (r_slot != nullptr && r_slot->m_bReady != 0 && static_cast<uint32_t>(r_slot->m_nSpellId) == a_nSpell &&
            r_slot->m_nMetaType == a_nMetaType) {
            // The spell stays prepared and only stops being ready, so ReadySpellLevel can bring it
            // back without preparing it again. One slot is spent per call.
            r_slot->m_bReady = 0;
            return 1;
        }
    }
    // Reached when the ready copies at this level carry other metamagic than asked for, so callers
    // have to look at the result.
    return 0;
}

// Restores one spell level for all class entries. Empty slots stay empty, and entries of classes
// that neither prepare nor cast spontaneously are passed over.
void CQDSCreatureStats::ReadySpellLevel(uint8_t a_nLevel)
{
    if (a_nLevel >= CQDSCreatureClass::kSpellLevels) {
        return;
    }
    for (uint8_t e = 0; e < m_nNumClasses && e < kClassEntries; ++e) {
        CQDSCreatureClass& r_entry = m_aClasses[e];
        if (IsPreparing(r_entry.m_nClass)) {
            for (auto& r_slot : r_entry.m_lstMemorizedSpells[a_nLevel]) {
                if (r_slot != nullptr) {
                    r_slot->m_bReady = 1;
                }
            }
        } else if (IsSpontaneous(r_entry.m_nClass)) {
            // Worked out afresh, so the count follows the current level, ability and bonus spells.
            // Both the allowance and the casts left are set, which keeps the next comparison in
            // RecomputeSpontaneousSlots correct.
            const uint8_t l_nCasts = AddSaturated(GetSpellSlotsPerDay(e, a_nLevel), r_entry.m_aBonusSpells[a_nLevel]);
            r_entry.m_aSpellsPerDayLeft[a_nLevel] = l_nCasts;
            r_entry.m_aSpellsPerDay[a_nLevel] = l_nCasts;
        }
    }
}

void CQDSCreatureStats::RefreshSpellLevel(uint8_t a_nLevel)
{
    ReadySpellLevel(a_nLevel);
}
