#include "client/qdccreaturestats.h"

#include <algorithm>

#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"

CQDCCreatureClassInfo::CQDCCreatureClassInfo()
    : m_nSchool(0), m_nDomain1(QD_CLASS_NONE), m_nDomain2(QD_CLASS_NONE), m_nClass(0), m_nLevel(0), m_nDrainedLevels(0)
{
}

CQDCCreatureStats::CQDCCreatureStats() : m_nNumClasses(1)
{
    m_ClassInfo[0].m_nClass = 4;
    m_ClassInfo[0].m_nLevel = 1;
    for (uint8_t i = 1; i < kClassSlots; ++i) {
        m_ClassInfo[i].m_nClass = QD_CLASS_NONE;
        m_ClassInfo[i].m_nLevel = 0;
    }
}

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
        const uint8_t l_nClass = i < kClassSlots ? m_ClassInfo[i].m_nClass : QD_CLASS_NONE;
        if (l_nClass == a_nClassId) {
            return i;
        }
    }
    return QD_CLASS_NONE;
}

CTavString CQDCCreatureStats::GetFullName() const
{
    if (m_sFirstName.IsEmpty()) {
        return m_sLastName;
    }
    if (m_sLastName.IsEmpty()) {
        return m_sFirstName;
    }
    return m_sFirstName + CTavString(" ") + m_sLastName;
}

uint32_t CQDCCreatureStats::GetTotalLevel() const
{
    uint32_t l_nLevel = 0;
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassSlots; ++i) {
        l_nLevel += m_ClassInfo[i].m_nLevel;
    }
    return l_nLevel;
}

int CQDCCreatureStats::ReadGff(CResGFF* a_pGff, CResGFFStructRef* a_pTop)
{
    if (a_pGff == nullptr || a_pTop == nullptr) {
        return 0;
    }
    int32_t l_bOk = 0;
    const auto l_text = [&](const char* a_pLabel) {
        CTavString l_sText;
        a_pGff->ReadFieldCTavLocString(a_pTop, a_pLabel, &l_bOk).GetString(0, l_sText);
        return l_sText;
    };
    m_sFirstName = l_text("FirstName");
    m_sLastName = l_text("LastName");
    m_nGender = a_pGff->ReadFieldBYTE(a_pTop, "Gender", &l_bOk, 0);
    m_nRace = a_pGff->ReadFieldBYTE(a_pTop, "Race", &l_bOk, 0);
    m_nBaseHitPoints = a_pGff->ReadFieldSHORT(a_pTop, "HitPoints", &l_bOk, 0);
    m_nCurrentHitPoints = a_pGff->ReadFieldSHORT(a_pTop, "CurrentHitPoints", &l_bOk, 0);
    m_nMaxHitPoints = a_pGff->ReadFieldSHORT(a_pTop, "MaxHitPoints", &l_bOk, 0);
    CResGFFListRef l_classes;
    if (a_pGff->GetList(&l_classes, a_pTop, "ClassList")) {
        // A file may list more classes than a creature has slots; the rest has no place here.
        const uint32_t l_nCount = std::min<uint32_t>(a_pGff->GetListCount(&l_classes), kClassSlots);
        m_nNumClasses = static_cast<uint8_t>(l_nCount);
        for (uint8_t i = 0; i < kClassSlots; ++i) {
            m_ClassInfo[i] = CQDCCreatureClassInfo();
            m_ClassInfo[i].m_nClass = QD_CLASS_NONE;
            CResGFFStructRef l_class;
            if (i < l_nCount && a_pGff->GetListElement(&l_class, &l_classes, i)) {
                m_ClassInfo[i].m_nClass = static_cast<uint8_t>(a_pGff->ReadFieldINT(&l_class, "Class", &l_bOk, 0));
                m_ClassInfo[i].m_nLevel =
                    static_cast<uint8_t>(a_pGff->ReadFieldSHORT(&l_class, "ClassLevel", &l_bOk, 0));
            }
        }
    }
    return 1;
}

// ---- Feats, spells and casts of the creature information update ----

namespace qdccreaturestats {

// The spell's level for the class of the slot, or -1 when the rules cannot tell it (no such spell,
// a class that casts none of this table, a level past 9).
int SpellLevelForSlot(const CQDCCreatureStats& a_stats, uint8_t a_nSlot, uint32_t a_nSpell)
{
    if (a_nSlot >= CQDCCreatureStats::kClassSlots || g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr ||
        a_nSpell > 0x7fffffffu) {
        return -1;
    }
    const CQDSpell* l_pSpell = g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(a_nSpell));
    if (l_pSpell == nullptr) {
        return -1;
    }
    const uint8_t l_nLevel = l_pSpell->GetSpellLevel(a_stats.m_ClassInfo[a_nSlot].m_nClass);
    return l_nLevel < CQDCCreatureStats::kSpellLevels ? l_nLevel : -1;
}

bool IsRulesSpell(uint32_t a_nSpell)
{
    return g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr && a_nSpell <= 0x7fffffffu &&
           g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(a_nSpell)) != nullptr;
}

bool InRange(uint8_t a_nSlot, uint8_t a_nLevel)
{
    return a_nSlot < CQDCCreatureStats::kClassSlots && a_nLevel < CQDCCreatureStats::kSpellLevels;
}

}  // namespace qdccreaturestats

void CQDCCreatureStats::ClearFeats()
{
    m_aFeats.clear();
    m_aBonusFeats.clear();
    m_aFeatUses.clear();
}

void CQDCCreatureStats::AddFeatOnce(std::vector<uint16_t>& r_list, uint16_t a_nFeat)
{
    if (std::find(r_list.begin(), r_list.end(), a_nFeat) == r_list.end()) {
        r_list.push_back(a_nFeat);
    }
}

void CQDCCreatureStats::RemoveFeat(std::vector<uint16_t>& r_list, uint16_t a_nFeat)
{
    const auto l_it = std::find(r_list.begin(), r_list.end(), a_nFeat);
    if (l_it != r_list.end()) {
        r_list.erase(l_it);
    }
}

void CQDCCreatureStats::SetFeatUses(uint16_t a_nFeat, uint8_t a_nUses)
{
    for (CFeatUses& r_entry : m_aFeatUses) {
        if (r_entry.m_nFeat == a_nFeat) {
            r_entry.m_nUses = a_nUses;
            return;
        }
    }
    m_aFeatUses.push_back({a_nFeat, a_nUses});
}

uint8_t CQDCCreatureStats::GetFeatUses(uint16_t a_nFeat) const
{
    for (const CFeatUses& r_entry : m_aFeatUses) {
        if (r_entry.m_nFeat == a_nFeat) {
            return r_entry.m_nUses;
        }
    }
    return 0;
}

void CQDCCreatureStats::AddKnownSpell(uint8_t a_nSlot, uint32_t a_nSpell)
{
    const int l_nLevel = qdccreaturestats::SpellLevelForSlot(*this, a_nSlot, a_nSpell);
    if (l_nLevel >= 0) {
        m_aKnownSpells[a_nSlot][l_nLevel].push_back(a_nSpell);
    }
}

void CQDCCreatureStats::RemoveKnownSpell(uint8_t a_nSlot, uint32_t a_nSpell)
{
    const int l_nLevel = qdccreaturestats::SpellLevelForSlot(*this, a_nSlot, a_nSpell);
    if (l_nLevel < 0) {
        return;
    }
    std::vector<uint32_t>& r_list = m_aKnownSpells[a_nSlot][l_nLevel];
    const auto l_it = std::find(r_list.begin(), r_list.end(), a_nSpell);
    if (l_it != r_list.end()) {
        r_list.erase(l_it);
    }
}

void CQDCCreatureStats::ClearKnownSpells()
{
    for (auto& r_levels : m_aKnownSpells) {
        for (std::vector<uint32_t>& r_list : r_levels) {
            r_list.clear();
        }
    }
}

void CQDCCreatureStats::ClearMemorizedSpells()
{
    for (auto& r_levels : m_aMemorizedSpells) {
        for (MemorizedSlots& r_slots : r_levels) {
            for (std::optional<CMemorizedSpell>& r_slot : r_slots) {
                r_slot.reset();
            }
        }
    }
}

void CQDCCreatureStats::SetNumMemorizedSpells(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nCount)
{
    if (qdccreaturestats::InRange(a_nSlot, a_nLevel)) {
        m_aMemorizedSpells[a_nSlot][a_nLevel].resize(a_nCount);
    }
}

uint8_t CQDCCreatureStats::GetNumMemorizedSpells(uint8_t a_nSlot, uint8_t a_nLevel) const
{
    return qdccreaturestats::InRange(a_nSlot, a_nLevel)
               ? static_cast<uint8_t>(m_aMemorizedSpells[a_nSlot][a_nLevel].size())
               : 0;
}

void CQDCCreatureStats::SetMemorizedSpell(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex, uint32_t a_nSpell,
                                          int32_t a_bDomain, uint8_t a_nMetaMagic)
{
    if (!qdccreaturestats::InRange(a_nSlot, a_nLevel) || !qdccreaturestats::IsRulesSpell(a_nSpell) ||
        a_nIndex >= m_aMemorizedSpells[a_nSlot][a_nLevel].size()) {
        return;
    }
    std::optional<CMemorizedSpell>& r_slot = m_aMemorizedSpells[a_nSlot][a_nLevel][a_nIndex];
    if (!r_slot.has_value()) {
        r_slot.emplace();
    }
    r_slot->m_nSpell = a_nSpell;
    r_slot->m_bDomain = a_bDomain;
    r_slot->m_nMetaMagic = a_nMetaMagic;
}

void CQDCCreatureStats::SetMemorizedSpellReady(uint32_t a_nSpell, uint8_t a_nSlot, uint8_t a_nLevel,
                                               uint8_t a_nIndex, int32_t a_bReady)
{
    if (!qdccreaturestats::InRange(a_nSlot, a_nLevel) || !qdccreaturestats::IsRulesSpell(a_nSpell) ||
        a_nIndex >= m_aMemorizedSpells[a_nSlot][a_nLevel].size()) {
        return;
    }
    std::optional<CMemorizedSpell>& r_slot = m_aMemorizedSpells[a_nSlot][a_nLevel][a_nIndex];
    if (r_slot.has_value()) {
        r_slot->m_bReady = a_bReady;
    }
}

void CQDCCreatureStats::ClearMemorizedSpell(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex)
{
    if (qdccreaturestats::InRange(a_nSlot, a_nLevel) && a_nIndex < m_aMemorizedSpells[a_nSlot][a_nLevel].size()) {
        m_aMemorizedSpells[a_nSlot][a_nLevel][a_nIndex].reset();
    }
}

const CQDCCreatureStats::CMemorizedSpell* CQDCCreatureStats::GetMemorizedSpell(uint8_t a_nSlot, uint8_t a_nLevel,
                                                                             uint8_t a_nIndex) const
{
    if (!qdccreaturestats::InRange(a_nSlot, a_nLevel) || a_nIndex >= m_aMemorizedSpells[a_nSlot][a_nLevel].size()) {
        return nullptr;
    }
    const std::optional<CMemorizedSpell>& r_slot = m_aMemorizedSpells[a_nSlot][a_nLevel][a_nIndex];
    return r_slot.has_value() ? &*r_slot : nullptr;
}

void CQDCCreatureStats::SetSpontaneousCastsLeft(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nValue)
{
    if (qdccreaturestats::InRange(a_nSlot, a_nLevel)) {
        m_anSpontaneousCastsLeft[a_nSlot][a_nLevel] = a_nValue;
    }
}

uint8_t CQDCCreatureStats::GetSpontaneousCastsLeft(uint8_t a_nSlot, uint8_t a_nLevel) const
{
    return qdccreaturestats::InRange(a_nSlot, a_nLevel) ? m_anSpontaneousCastsLeft[a_nSlot][a_nLevel] : 0;
}
