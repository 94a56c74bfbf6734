/*
 * Holds a creature's class slots, spell lists and skill arrays on the client, together with the
 * starting values and equipment for character generation. The skill arrays are sized once, from
 * the rules present at construction, so the rules have to be loaded first. Requests for a slot or
 * spell level out of range are ignored or answered with a neutral value.
 */
#include "client/qdccreaturestats.h"

#include <algorithm>

#include "gamerules/qdrules.h"

namespace qdccreaturestats {

uint16_t RulesSkillCount()
{
    return g_pRules != nullptr ? g_pRules->m_nNumSkills : 0;
}

}  // namespace qdccreaturestats

CQDCClassSlot::CQDCClassSlot()
    : m_nSchool(0), m_nDomain1(QD_CLASS_NONE), m_nDomain2(QD_CLASS_NONE), m_nClass(0), m_nLevel(0), m_nDrainedLevels(0)
{
}

void CQDCClassSlot::ClearKnownSpells()
{
    for (std::vector<int32_t>& r_list : m_aKnownSpells) {
        r_list.clear();
    }
}

void CQDCClassSlot::ClearMemorizedSpells()
{
    for (MemorizedSlots& r_slots : m_aMemorizedSpells) {
        for (std::optional<CQDCMemorizedSpell>& r_slot : r_slots) {
            // Empties the slot but keeps it, so the number of slots per level survives.
            r_slot.reset();
        }
    }
}

void CQDCClassSlot::SetNumberMemorizedSpellSlots(uint8_t a_nLevel, uint8_t a_nCount)
{
    if (a_nLevel < kSpellLevels) {
        // Growing adds empty slots; shrinking drops spells from the end.
        m_aMemorizedSpells[a_nLevel].resize(a_nCount);
    }
}

CQDCCreatureStats::CQDCCreatureStats()
    : m_nNumClasses(1), m_pCombatInformation(std::make_unique<CQDCombatInformation>())
{
    m_ClassInfo[0].m_nClass = 4;
    m_ClassInfo[0].m_nLevel = 1;
    for (uint8_t i = 1; i < kClassSlots; ++i) {
        m_ClassInfo[i].m_nClass = QD_CLASS_NONE;
        m_ClassInfo[i].m_nLevel = 0;
    }
    const uint16_t l_nSkills = qdccreaturestats::RulesSkillCount();
    m_anSkillTotals.assign(l_nSkills, 0);
    m_anSkillRanks.assign(l_nSkills, 0);
    // One bit per skill, rounded up to 32-bit words and never fewer than one: 0 or 32 skills take
    // 1 word, 33 take 2.
    m_anUsableSkillMask.assign(std::max<size_t>(1, (l_nSkills + 31u) / 32u), 0);
}

CQDCCreatureStats::~CQDCCreatureStats() = default;

void CQDCCreatureStats::SetClassDrainedLevels(uint8_t a_nSlot, uint8_t a_nCount)
{
    // The count never exceeds the slots; the second test keeps a bad count from reaching past them.
    if (a_nSlot < m_nNumClasses && a_nSlot < kClassSlots) {
        m_ClassInfo[a_nSlot].m_nDrainedLevels = a_nCount;
    }
}

uint8_t CQDCCreatureStats::GetClassDrainedLevels(uint8_t a_nSlot) const
{
    if (a_nSlot < m_nNumClasses && a_nSlot < kClassSlots) {
        return m_ClassInfo[a_nSlot].m_nDrainedLevels;
    }
    return 0;
}

uint8_t CQDCCreatureStats::GetClassIndexById(uint8_t a_nClassId) const
{
    for (uint8_t i = 0; i < m_nNumClasses; ++i) {
        // A count beyond the array reads as no class instead of running past it.
        const uint8_t l_nClass = i < kClassSlots ? m_ClassInfo[i].m_nClass : QD_CLASS_NONE;
        if (l_nClass == a_nClassId) {
            return i;
        }
    }
    return QD_CLASS_NONE;
}

CQDCCreatureStatsFull::CQDCCreatureStatsFull()
{
    m_nAbilityPointsLeft = 30;
    m_nSkillPoints = 0;
    // In this order: each setter derives what depends on its ability, and constitution's hit points
    // and fortitude come last.
    SetSTRBase(8);
    SetDEXBase(8);
    SetINTBase(8);
    SetWISBase(8);
    SetCHABase(8);
    SetCONBase(8);
}

CQDCCreatureStatsFull::~CQDCCreatureStatsFull() = default;

// ---- character generation: starting equipment, package choices ----

bool CQDCCreatureStatsFull::AddStartingEquipment(const CResRef& a_cItem)
{
    // A full list refuses the item and stays unchanged, so callers should look at the result.
    if (m_acInventoryResources.size() >= kMaxStartingEquipment) {
        return false;
    }
    if (m_acInventoryResources.capacity() == 0) {
        m_acInventoryResources.reserve(16);
    }
    m_acInventoryResources.push_back(a_cItem);
    return true;
}

// ---- end character generation ----
