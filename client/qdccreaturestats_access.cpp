// The accessors of the statistics that need no derived-value rules: class slots, feats, skills,
// known and memorized spells, allowances, portrait and names. Setters here never recompute other
// values. Out-of-range slots, levels and indexes answer the absent value and change nothing.
#include <algorithm>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clienthud/portraits.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "tavbase/tavresman.h"

namespace qdcstats_access {

constexpr uint16_t kTextureResourceType = 3;
constexpr uint16_t kFeatTwoWeaponFighting = 20;
constexpr uint8_t kUsesOfUnlimitedFeat = 100;

// Both indexes must pass before m_ClassInfo and the per-level lists behind it are touched, because
// those reads have no check of their own. The slot is tested against the fixed array size, not
// against m_nNumClasses, so a slot that no class uses yet still passes.
bool InRange(uint8_t a_nSlot, uint8_t a_nLevel)
{
    return a_nSlot < CQDCCreatureStats::kClassSlots && a_nLevel < CQDCCreatureStats::kSpellLevels;
}

// The id is signed because -1 stands for "no spell" in this class, so the sign is tested before
// the spell array is asked. Null comes back as well while the rules or their spell array are not
// loaded, which lets callers treat "no rules" and "no such spell" alike.
const CQDSpell* RulesSpell(int32_t a_nSpell)
{
    return g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr && a_nSpell >= 0
               ? g_pRules->m_pSpellArray->GetSpell(a_nSpell)
               : nullptr;
}

bool HasExpansionOf(int32_t a_nSpell)
{
    const uint8_t l_nExpansion = CQDRules::GetSpellExpansion(static_cast<uint32_t>(a_nSpell));
    // Zero means that the spell needs no expansion, so it is answered without the client
    // application. For other values a missing application counts as a missing expansion.
    if (l_nExpansion == 0) {
        return true;
    }
    const CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && l_pApp->HasExpansion(l_nExpansion, 1) != 0;
}

}  // namespace qdcstats_access

// The order matters: the rules lookup rejects negative ids before HasExpansionOf casts the id to
// unsigned.
bool CQDCCreatureStats::IsSpellAvailable(int32_t a_nSpell)
{
    return qdcstats_access::RulesSpell(a_nSpell) != nullptr && qdcstats_access::HasExpansionOf(a_nSpell);
}

uint8_t CQDCCreatureStats::SpellLevelForClass(int32_t a_nSpell, uint8_t a_nClass)
{
    // 255 is the "no level" answer. Callers compare the result with kSpellLevels or with 255
    // before using it as an index. The availability test also guarantees that the second
    // RulesSpell call below does not give null.
    if (!IsSpellAvailable(a_nSpell)) {
        return 255;
    }
    return qdcstats_access::RulesSpell(a_nSpell)->GetSpellLevel(a_nClass);
}

// ---- Classes and levels ----

uint8_t CQDCCreatureStats::GetClass(uint8_t a_nSlot) const
{
    return a_nSlot < kClassSlots ? m_ClassInfo[a_nSlot].m_nClass : QD_CLASS_NONE;
}

uint8_t CQDCCreatureStats::GetClassLevel(uint8_t a_nSlot) const
{
    return a_nSlot < kClassSlots ? m_ClassInfo[a_nSlot].m_nLevel : 0;
}

void CQDCCreatureStats::SetClassId(uint8_t a_nSlot, uint8_t a_nClass)
{
    if (a_nSlot < kClassSlots) {
        m_ClassInfo[a_nSlot].m_nClass = a_nClass;
    }
}

void CQDCCreatureStats::SetClassLevelValue(uint8_t a_nSlot, uint8_t a_nLevel)
{
    if (a_nSlot < kClassSlots) {
        m_ClassInfo[a_nSlot].m_nLevel = a_nLevel;
    }
}

uint32_t CQDCCreatureStats::GetTotalLevel() const
{
    uint32_t l_nLevel = 0;
    // Two limits hold here: m_nNumClasses keeps unused slots out of the sum, and kClassSlots keeps
    // the index inside the array if the count is larger. Slots with levels 5, 3 and 2 and a count
    // of 2 give 8.
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassSlots; ++i) {
        l_nLevel += m_ClassInfo[i].m_nLevel;
    }
    return l_nLevel;
}

int32_t CQDCCreatureStats::GetExperienceForLevel() const
{
    const uint32_t l_nLevel = GetTotalLevel();
    // The total level itself is the table index, so a creature of total level 4 reads entry 4.
    // Levels past the end of the table, or missing rules, give 0.
    return g_pRules != nullptr && l_nLevel < CQDRules::kExperienceLevels ? g_pRules->m_lstExperienceTable[l_nLevel]
                                                                         : 0;
}

uint8_t CQDCCreatureStats::GetSchool(uint8_t a_nSlot) const
{
    return a_nSlot < kClassSlots ? m_ClassInfo[a_nSlot].m_nSchool : 0;
}

void CQDCCreatureStats::SetSchool(uint8_t a_nSlot, uint8_t a_nSchool)
{
    if (a_nSlot < kClassSlots) {
        m_ClassInfo[a_nSlot].m_nSchool = a_nSchool;
    }
}

uint8_t CQDCCreatureStats::GetDomain1(uint8_t a_nSlot) const
{
    return a_nSlot < kClassSlots ? m_ClassInfo[a_nSlot].m_nDomain1 : 0;
}

void CQDCCreatureStats::SetDomain1(uint8_t a_nSlot, uint8_t a_nDomain)
{
    if (a_nSlot < kClassSlots) {
        m_ClassInfo[a_nSlot].m_nDomain1 = a_nDomain;
    }
}

uint8_t CQDCCreatureStats::GetDomain2(uint8_t a_nSlot) const
{
    return a_nSlot < kClassSlots ? m_ClassInfo[a_nSlot].m_nDomain2 : 0;
}

void CQDCCreatureStats::SetDomain2(uint8_t a_nSlot, uint8_t a_nDomain)
{
    if (a_nSlot < kClassSlots) {
        m_ClassInfo[a_nSlot].m_nDomain2 = a_nDomain;
    }
}

// ---- Feats ----

uint16_t CQDCCreatureStats::GetFeat(uint16_t a_nIndex) const
{
    return a_nIndex < m_aFeats.size() ? m_aFeats[a_nIndex] : kNoFeat;
}

uint16_t CQDCCreatureStats::GetBonusFeat(uint16_t a_nIndex) const
{
    return a_nIndex < m_aBonusFeats.size() ? m_aBonusFeats[a_nIndex] : kNoFeat;
}

// The owned feats are searched first; the bonus list counts if the caller asks for it. Both lists
// are unsorted, hence the linear search.
bool CQDCCreatureStats::HasFeat(uint16_t a_nFeat, bool a_bAlsoBonus) const
{
    const auto l_has = [a_nFeat](const std::vector<uint16_t>& a_list) {
        return std::find(a_list.begin(), a_list.end(), a_nFeat) != a_list.end();
    };
    return l_has(m_aFeats) || (a_bAlsoBonus && l_has(m_aBonusFeats));
}

bool CQDCCreatureStats::HasFeatOrPending(uint16_t a_nFeat, const std::vector<uint16_t>* a_pPending,
                                         bool a_bAlsoBonus) const
{
    // kNoFeat is what the indexed getters answer for a missing entry, so it must not match, even
    // if a pending list holds it as a filler. The pending list itself is optional and may be null.
    if (a_nFeat == kNoFeat) {
        return false;
    }
    return HasFeat(a_nFeat, a_bAlsoBonus) ||
           (a_pPending != nullptr && std::find(a_pPending->begin(), a_pPending->end(), a_nFeat) != a_pPending->end());
}

// An existing record is overwritten in place, which keeps one record per feat; GetFeatUses stops
// at the first match and relies on that. The feat need not be owned for a record to be made.
void CQDCCreatureStats::SetFeatUses(uint16_t a_nFeat, uint8_t a_nUses)
{
    for (CQDCFeatUses& r_entry : m_aFeatUses) {
        if (r_entry.m_nFeat == a_nFeat) {
            r_entry.m_nUses = a_nUses;
            return;
        }
    }
    m_aFeatUses.push_back({a_nFeat, a_nUses});
}

uint8_t CQDCCreatureStats::GetFeatUses(uint16_t a_nFeat) const
{
    // A record wins over ownership: a feat recorded with 0 uses answers 0, although it is owned.
    // Without a record an owned or bonus feat answers 100 and an unknown one 0.
    for (const CQDCFeatUses& r_entry : m_aFeatUses) {
        if (r_entry.m_nFeat == a_nFeat) {
            return r_entry.m_nUses;
        }
    }
    // A feat without a uses record is not limited.
    return HasFeat(a_nFeat, true) ? qdcstats_access::kUsesOfUnlimitedFeat : 0;
}

// The uses go together with both lists, since GetFeatUses trusts a leftover record without asking
// whether the feat is still owned.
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
    // The first match alone is erased, and a missing feat changes nothing. One erase is enough for
    // lists filled through AddFeatOnce, which refuses duplicates. Uses records are left alone.
    const auto l_it = std::find(r_list.begin(), r_list.end(), a_nFeat);
    if (l_it != r_list.end()) {
        r_list.erase(l_it);
    }
}

// ---- Skills ----

uint8_t CQDCCreatureStats::GetSkillTotal(uint16_t a_nSkill) const
{
    // The range test comes before the override, so a skill that does not exist answers 0 even
    // while m_bAllSkillsUsable is set. For existing skills the flag hides the stored total behind
    // 127 without changing it.
    if (a_nSkill >= m_anSkillTotals.size()) {
        return 0;
    }
    return m_bAllSkillsUsable != 0 ? 127 : m_anSkillTotals[a_nSkill];
}

void CQDCCreatureStats::SetSkillTotal(uint16_t a_nSkill, uint8_t a_nValue)
{
    if (a_nSkill < m_anSkillTotals.size()) {
        m_anSkillTotals[a_nSkill] = a_nValue;
    }
}

bool CQDCCreatureStats::IsSkillUsable(uint16_t a_nSkill) const
{
    if (a_nSkill >= GetNumSkills()) {
        return false;
    }
    // The override is tested after the skill count and before the mask, so the mask keeps its bits
    // and applies again as soon as the flag is cleared.
    if (m_bAllSkillsUsable != 0) {
        return true;
    }
    // The mask packs 32 skills into a word. Skill 37 is in word 37 / 32 = 1 at bit 37 % 32 = 5. A
    // mask with too few words reads as "not usable".
    const size_t l_nWord = a_nSkill / 32u;
    return l_nWord < m_anUsableSkillMask.size() && ((m_anUsableSkillMask[l_nWord] >> (a_nSkill % 32u)) & 1u) != 0;
}

void CQDCCreatureStats::SetSkillUsable(uint16_t a_nSkill, bool a_bUsable)
{
    const size_t l_nWord = a_nSkill / 32u;
    // Skill count and mask size are tested separately because they are sizes of different things:
    // a mask word has room for 32 skills, of which the last word may need fewer.
    if (a_nSkill >= GetNumSkills() || l_nWord >= m_anUsableSkillMask.size()) {
        return;
    }
    const uint32_t l_nBit = 1u << (a_nSkill % 32u);
    m_anUsableSkillMask[l_nWord] = a_bUsable ? m_anUsableSkillMask[l_nWord] | l_nBit
                                             : m_anUsableSkillMask[l_nWord] & ~l_nBit;
}

void CQDCCreatureStats::SetUsableSkillMaskLow(uint32_t a_nMask)
{
    // All words are cleared first, so skills from 32 upward become unusable; the low word alone
    // carries the caller's 32 bits. An empty mask stays empty, so SizeSkillArrays has to run
    // before this has an effect.
    ClearUsableSkillMask();
    if (!m_anUsableSkillMask.empty()) {
        m_anUsableSkillMask[0] = a_nMask;
    }
}

uint32_t CQDCCreatureStats::GetUsableSkillMaskLow() const
{
    return m_anUsableSkillMask.empty() ? 0 : m_anUsableSkillMask[0];
}

void CQDCCreatureStats::ClearUsableSkillMask()
{
    std::fill(m_anUsableSkillMask.begin(), m_anUsableSkillMask.end(), 0u);
}

// The arrays grow and never shrink, and new entries start at zero while existing ranks, totals and
// bits are kept. A smaller count is therefore harmless to stored values, but it does not cut the
// arrays either.
void CQDCCreatureStats::SizeSkillArrays(uint16_t a_nSkills)
{
    if (a_nSkills > m_anSkillTotals.size()) {
        m_anSkillTotals.resize(a_nSkills, 0);
    }
    if (a_nSkills > m_anSkillRanks.size()) {
        m_anSkillRanks.resize(a_nSkills, 0);
    }
    // Rounds up to whole words: 32 skills need (32 + 31) / 32 = 1 word, 33 skills need 64 / 32 =
    // 2. The widening keeps the sum from being limited to the 16 bits of the count.
    const size_t l_nWords = (static_cast<size_t>(a_nSkills) + 31u) / 32u;
    if (l_nWords > m_anUsableSkillMask.size()) {
        m_anUsableSkillMask.resize(l_nWords, 0u);
    }
}

void CQDCCreatureStats::ClearSkills()
{
    // Zeroes the values but keeps the array sizes, so setters that test an index against them go
    // on working. The usable mask is not part of this and has ClearUsableSkillMask.
    std::fill(m_anSkillRanks.begin(), m_anSkillRanks.end(), int8_t{0});
    std::fill(m_anSkillTotals.begin(), m_anSkillTotals.end(), uint8_t{0});
}

// ---- Known spells ----

int32_t CQDCCreatureStats::GetKnownSpell(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex) const
{
    // The list is reached only after InRange has passed; the short-circuit order keeps the index
    // test from reading outside the slot array.
    if (!qdcstats_access::InRange(a_nSlot, a_nLevel) ||
        a_nIndex >= m_ClassInfo[a_nSlot].m_aKnownSpells[a_nLevel].size()) {
        return -1;
    }
    return m_ClassInfo[a_nSlot].m_aKnownSpells[a_nLevel][a_nIndex];
}

uint16_t CQDCCreatureStats::GetNumKnownSpells(uint8_t a_nSlot, uint8_t a_nLevel) const
{
    if (!qdcstats_access::InRange(a_nSlot, a_nLevel)) {
        return 0;
    }
    return static_cast<uint16_t>(m_ClassInfo[a_nSlot].m_aKnownSpells[a_nLevel].size());
}

void CQDCCreatureStats::AddKnownSpell(uint8_t a_nSlot, int32_t a_nSpell)
{
    if (a_nSlot >= kClassSlots) {
        return;
    }
    // The spell's level for this slot's class selects the list, so the class id must be set before
    // spells are added. A spell that the class cannot cast, or whose expansion is absent, has
    // level 255 and is dropped at the next test. Duplicates are not filtered.
    const uint8_t l_nLevel = SpellLevelForClass(a_nSpell, m_ClassInfo[a_nSlot].m_nClass);
    if (l_nLevel < kSpellLevels) {
        m_ClassInfo[a_nSlot].m_aKnownSpells[l_nLevel].push_back(a_nSpell);
    }
}

void CQDCCreatureStats::RemoveKnownSpell(uint8_t a_nSlot, int32_t a_nSpell)
{
    if (a_nSlot >= kClassSlots) {
        return;
    }
    // The rules are asked directly instead of through SpellLevelForClass, so a known spell can be
    // removed even when its expansion is not present. The level follows the slot's current class:
    // after a class change the search may go to another list than the one the spell was added to.
    const CQDSpell* l_pSpell = qdcstats_access::RulesSpell(a_nSpell);
    const uint8_t l_nLevel = l_pSpell != nullptr ? l_pSpell->GetSpellLevel(m_ClassInfo[a_nSlot].m_nClass) : 255;
    if (l_nLevel >= kSpellLevels) {
        return;
    }
    std::vector<int32_t>& r_list = m_ClassInfo[a_nSlot].m_aKnownSpells[l_nLevel];
    const auto l_it = std::find(r_list.begin(), r_list.end(), a_nSpell);
    if (l_it != r_list.end()) {
        r_list.erase(l_it);
    }
}

void CQDCCreatureStats::ClearKnownSpellsOfSlot(uint8_t a_nSlot)
{
    if (a_nSlot < kClassSlots) {
        m_ClassInfo[a_nSlot].ClearKnownSpells();
    }
}

// Covers the slots in use, whereas ClearKnownSpells empties every slot, including those beyond
// m_nNumClasses.
void CQDCCreatureStats::ClearAllKnownSpells()
{
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassSlots; ++i) {
        m_ClassInfo[i].ClearKnownSpells();
    }
}

void CQDCCreatureStats::ClearKnownSpells()
{
    for (CQDCClassSlot& r_slot : m_ClassInfo) {
        r_slot.ClearKnownSpells();
    }
}

// ---- Memorized spells ----

uint8_t CQDCCreatureStats::GetNumMemorizedSpells(uint8_t a_nSlot, uint8_t a_nLevel) const
{
    if (!qdcstats_access::InRange(a_nSlot, a_nLevel)) {
        return 0;
    }
    // This is the number of places, filled or empty, not the number of spells prepared.
    return static_cast<uint8_t>(m_ClassInfo[a_nSlot].m_aMemorizedSpells[a_nLevel].size());
}

void CQDCCreatureStats::SetNumMemorizedSpells(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nCount)
{
    if (a_nSlot < kClassSlots) {
        m_ClassInfo[a_nSlot].SetNumberMemorizedSpellSlots(a_nLevel, a_nCount);
    }
}

// Null means either a place that does not exist or one that is empty; the getters below turn both
// into their absent value. The pointer leads into the slot's own list, so it must not be kept
// across a resize of that list or a clearing of the record.
const CQDCMemorizedSpell* CQDCCreatureStats::GetMemorizedSpellRecord(uint8_t a_nSlot, uint8_t a_nLevel,
                                                                    uint8_t a_nIndex) const
{
    if (!qdcstats_access::InRange(a_nSlot, a_nLevel) ||
        a_nIndex >= m_ClassInfo[a_nSlot].m_aMemorizedSpells[a_nLevel].size()) {
        return nullptr;
    }
    const std::optional<CQDCMemorizedSpell>& r_slot = m_ClassInfo[a_nSlot].m_aMemorizedSpells[a_nLevel][a_nIndex];
    return r_slot.has_value() ? &*r_slot : nullptr;
}

int32_t CQDCCreatureStats::GetMemorizedSpell(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex) const
{
    const CQDCMemorizedSpell* l_pRecord = GetMemorizedSpellRecord(a_nSlot, a_nLevel, a_nIndex);
    return l_pRecord != nullptr ? l_pRecord->m_nSpell : -1;
}

int32_t CQDCCreatureStats::GetMemorizedSpellReady(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex) const
{
    const CQDCMemorizedSpell* l_pRecord = GetMemorizedSpellRecord(a_nSlot, a_nLevel, a_nIndex);
    return l_pRecord != nullptr ? l_pRecord->m_bReady : 0;
}

uint8_t CQDCCreatureStats::GetMemorizedSpellMetaMagic(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex) const
{
    const CQDCMemorizedSpell* l_pRecord = GetMemorizedSpellRecord(a_nSlot, a_nLevel, a_nIndex);
    return l_pRecord != nullptr ? l_pRecord->m_nMetaMagic : 0;
}

int32_t CQDCCreatureStats::GetMemorizedSpellDomainLevel(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex) const
{
    // Slots beyond the class count answer 0 here, even if a record is present. The other record
    // getters accept any slot inside the array.
    if (a_nSlot >= m_nNumClasses) {
        return 0;
    }
    const CQDCMemorizedSpell* l_pRecord = GetMemorizedSpellRecord(a_nSlot, a_nLevel, a_nIndex);
    return l_pRecord != nullptr ? l_pRecord->m_nDomainLevel : 0;
}

void CQDCCreatureStats::SetMemorizedSpell(CQDCClassSlot& r_slot, uint8_t a_nLevel, uint8_t a_nIndex, int32_t a_nSpell,
                                          int32_t a_nDomainLevel, uint8_t a_nMetaMagic)
{
    // The index must name an existing place, as this never grows the list. SetNumMemorizedSpells
    // has to make the places first.
    if (a_nLevel >= kSpellLevels || a_nIndex >= r_slot.m_aMemorizedSpells[a_nLevel].size()) {
        return;
    }
    std::optional<CQDCMemorizedSpell>& r_record = r_slot.m_aMemorizedSpells[a_nLevel][a_nIndex];
    // An empty place gets a fresh record; a filled one is overwritten in place. The ready flag is
    // not written here, so an existing record keeps its old one. Changing it is the task of
    // SetMemorizedSpellReady.
    if (!r_record.has_value()) {
        r_record.emplace();
    }
    r_record->m_nSpell = a_nSpell;
    r_record->m_nMetaMagic = a_nMetaMagic;
    r_record->m_nDomainLevel = a_nDomainLevel;
}

int CQDCCreatureStats::SetMemorizedSpellChecked(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex, int32_t a_nSpell,
                                                int32_t a_nDomainLevel, uint8_t a_nMetaMagic)
{
    // The answer covers the slot and the spell: 1 means that both were accepted. Level and index
    // are tested inside SetMemorizedSpell, which ignores a bad one without reporting it.
    if (a_nSlot >= kClassSlots || !IsSpellAvailable(a_nSpell)) {
        return 0;
    }
    SetMemorizedSpell(m_ClassInfo[a_nSlot], a_nLevel, a_nIndex, a_nSpell, a_nDomainLevel, a_nMetaMagic);
    return 1;
}

void CQDCCreatureStats::SetMemorizedSpellReady(int32_t a_nSpell, uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex,
                                               int32_t a_bReady)
{
    // A spell without a master (-1) is its own.
    const CQDSpell* l_pSpell = qdcstats_access::RulesSpell(a_nSpell);
    // The spell id acts as a gate: it must exist in the rules, and so must its master if it names
    // one. It is not compared with the spell stored at the index. The list size is tested last
    // because it needs a valid slot and level.
    if (l_pSpell == nullptr ||
        (l_pSpell->m_nMasterSpell >= 0 && qdcstats_access::RulesSpell(l_pSpell->m_nMasterSpell) == nullptr) ||
        !qdcstats_access::InRange(a_nSlot, a_nLevel) ||
        a_nIndex >= m_ClassInfo[a_nSlot].m_aMemorizedSpells[a_nLevel].size()) {
        return;
    }
    std::optional<CQDCMemorizedSpell>& r_record = m_ClassInfo[a_nSlot].m_aMemorizedSpells[a_nLevel][a_nIndex];
    if (r_record.has_value()) {
        r_record->m_bReady = a_bReady;
    }
}

void CQDCCreatureStats::ClearMemorizedSpell(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex)
{
    if (qdcstats_access::InRange(a_nSlot, a_nLevel) &&
        a_nIndex < m_ClassInfo[a_nSlot].m_aMemorizedSpells[a_nLevel].size()) {
        // Empties the place but does not remove it, so the indexes of the other records and the
        // slot count stay the same.
        m_ClassInfo[a_nSlot].m_aMemorizedSpells[a_nLevel][a_nIndex].reset();
    }
}

// Limited to the slots in use; ClearMemorizedSpells goes through the whole array.
void CQDCCreatureStats::ClearAllMemorizedSpells()
{
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassSlots; ++i) {
        m_ClassInfo[i].ClearMemorizedSpells();
    }
}

void CQDCCreatureStats::ClearMemorizedSpells()
{
    for (CQDCClassSlot& r_slot : m_ClassInfo) {
        r_slot.ClearMemorizedSpells();
    }
}

bool CQDCCreatureStats::HasReadyMemorizedSpell(uint8_t a_nSlot, uint8_t a_nLevel) const
{
    if (!qdcstats_access::InRange(a_nSlot, a_nLevel)) {
        return false;
    }
    // For a slot in use, records with a domain level are passed over and an ordinary ready spell
    // is needed. For a slot beyond the class count any ready record will do.
    const bool l_bAnyKind = a_nSlot >= m_nNumClasses;
    for (const std::optional<CQDCMemorizedSpell>& r_record : m_ClassInfo[a_nSlot].m_aMemorizedSpells[a_nLevel]) {
        if (r_record.has_value() && r_record->m_bReady != 0 && (l_bAnyKind || r_record->m_nDomainLevel == 0)) {
            return true;
        }
    }
    return false;
}

uint8_t CQDCCreatureStats::GetSpellsLeft(uint8_t a_nSlot, uint8_t a_nLevel) const
{
    return qdcstats_access::InRange(a_nSlot, a_nLevel) ? m_ClassInfo[a_nSlot].m_anSpellsLeft[a_nLevel] : 0;
}

void CQDCCreatureStats::SetSpellsLeft(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nCount)
{
    if (qdcstats_access::InRange(a_nSlot, a_nLevel)) {
        m_ClassInfo[a_nSlot].m_anSpellsLeft[a_nLevel] = a_nCount;
    }
}

bool CQDCCreatureStats::IsDomainSpell(uint8_t a_nSlot, int32_t a_nSpell, uint8_t a_nLevel) const
{
    // Class 2 is the one whose domains count; other classes answer false whatever their domain
    // fields hold. The level test also protects the index into the domain's spell list below.
    if (a_nSlot >= kClassSlots || a_nLevel >= kSpellLevels || g_pRules == nullptr ||
        m_ClassInfo[a_nSlot].m_nClass != 2) {
        return false;
    }
    for (const uint8_t l_nDomain : {m_ClassInfo[a_nSlot].m_nDomain1, m_ClassInfo[a_nSlot].m_nDomain2}) {
        const CQDDomain* l_pDomain = g_pRules->GetDomain(l_nDomain);
        // A domain has one spell per level, so a comparison at the given level is enough. The same
        // spell asked for at another level does not match.
        if (l_pDomain != nullptr && l_pDomain->m_lstSpells[a_nLevel] == a_nSpell) {
            return true;
        }
    }
    return false;
}

uint8_t CQDCCreatureStats::GetSpellUsesAvailable(int32_t a_nSpell, uint8_t a_nSlot, int32_t a_nDomainLevel,
                                                 uint8_t a_nMetaMagic) const
{
    // Both limits are needed: the first refuses slots without a class, the second protects the
    // array if the count exceeds its size.
    if (a_nSlot >= m_nNumClasses || a_nSlot >= kClassSlots) {
        return 0;
    }
    const CQDSpell* l_pSpell = qdcstats_access::RulesSpell(a_nSpell);
    if (l_pSpell == nullptr) {
        return 0;
    }
    // From here on l_nCounted is the spell that records are matched against. It stays the asked
    // spell unless a different master replaces it.
    int32_t l_nCounted = a_nSpell;
    const int32_t l_nMaster = l_pSpell->m_nMasterSpell;
    if (l_nMaster >= 0 && l_nMaster != a_nSpell) {
        // A sub-spell of a radial entry draws on its master's slots.
        l_pSpell = qdcstats_access::RulesSpell(l_nMaster);
        if (l_pSpell == nullptr) {
            return 0;
        }
        l_nCounted = l_nMaster;
    }
    const CQDCClassSlot& r_slot = m_ClassInfo[a_nSlot];
    uint32_t l_nLevel = 0;
    // Domain level 0 means an ordinary spell, whose level comes from the class. Any other value
    // must be a valid level at which one of the slot's domains grants the spell, and that value is
    // then used as the level.
    if (a_nDomainLevel == 0) {
        l_nLevel = l_pSpell->GetSpellLevel(r_slot.m_nClass);
        // The "no level" answer must be caught before the metamagic adjustment is added, or the
        // sum would no longer be recognizable as 255.
        if (l_nLevel == 255) {
            return 0;
        }
    } else {
        if (a_nDomainLevel < 0 || a_nDomainLevel >= kSpellLevels ||
            !IsDomainSpell(a_nSlot, l_nCounted, static_cast<uint8_t>(a_nDomainLevel))) {
            return 0;
        }
        l_nLevel = static_cast<uint32_t>(a_nDomainLevel);
    }
    // Metamagic moves the spell to a higher place: a level 2 spell with an adjustment of 1 is
    // looked for at level 3. The sum can pass the last spell level, so both branches below test it
    // before indexing.
    l_nLevel += CQDRules::GetMetaMagicAdjustment(a_nMetaMagic);
    // Classes 1 and 9 draw on a counter per level instead of individual records, so the answer is
    // the same for each spell of that level.
    if (r_slot.m_nClass == 1 || r_slot.m_nClass == 9) {
        return l_nLevel < kSpellLevels ? r_slot.m_anSpellsLeft[l_nLevel] : 0;
    }
    if (l_nLevel >= kSpellLevels) {
        return 0;
    }
    uint32_t l_nUses = 0;
    for (const std::optional<CQDCMemorizedSpell>& r_record : r_slot.m_aMemorizedSpells[l_nLevel]) {
        // A record counts if it holds the spell, is ready and shares a metamagic bit with the
        // request. A request without metamagic accepts records of any kind at this level. Two
        // ready copies and one spent copy give 2.
        if (r_record.has_value() && r_record->m_nSpell == l_nCounted && r_record->m_bReady != 0 &&
            (a_nMetaMagic == 0 || (r_record->m_nMetaMagic & a_nMetaMagic) != 0)) {
            ++l_nUses;
        }
    }
    // Capped before narrowing, because a count of 256 would otherwise turn into 0.
    return static_cast<uint8_t>(std::min<uint32_t>(l_nUses, 255));
}

// ---- Other fields ----

void CQDCCreatureStats::SetCombatInformation(std::unique_ptr<CQDCombatInformation> a_pInformation)
{
    m_pCombatInformation.reset(std::move(a_pInformation));
    m_bCombatInformationReplaced = 1;
}

uint8_t CQDCCreatureStats::GetNumAttacks() const
{
    return m_pCombatInformation.get() != nullptr ? m_pCombatInformation->m_nNumAttacks : 0;
}

uint8_t CQDCCreatureStats::GetOffHandAttacks() const
{
    // A missing summary and an empty off hand both give no attacks. With a weapon there, the feat
    // raises the number from one to two, and a bonus feat serves as well as an owned one.
    if (m_pCombatInformation.get() == nullptr || m_pCombatInformation->m_bOffHandWeaponEquipped != 1) {
        return 0;
    }
    return HasFeat(qdcstats_access::kFeatTwoWeaponFighting, true) ? 2 : 1;
}

uint8_t CQDCCreatureStats::GetModeArmourClassBonus(const CQDCCreature* a_pCreature) const
{
    if (a_pCreature == nullptr) {
        return 0;
    }
    // The modes do not add up: if both are on, mode 8 is found first and the answer is 5, not 15.
    if (a_pCreature->m_abActionModes[8] != 0) {
        return 5;
    }
    return a_pCreature->m_abActionModes[9] != 0 ? 10 : 0;
}

void CQDCCreatureStats::SetPortraitId(uint16_t a_nPortraitId)
{
    // Ids below kPortraitByName also rebuild the portrait's resource name. From that value upward
    // the name already stored in m_cPortrait is kept, so it can be set independently of the id.
    if (a_nPortraitId < kPortraitByName) {
        PortraitResRefFromId(m_cPortrait, a_nPortraitId);
    }
    m_nPortraitId = a_nPortraitId;
}

bool CQDCCreatureStats::ValidatePortrait(CResRef& r_cPortrait, int32_t a_bFemale)
{
    // The medium size stands for the whole set: the other sizes are not looked up. The
    // size-specific name is a temporary, so a valid portrait leaves the caller's base name
    // unchanged.
    const CResRef l_cMedium = PortraitResRefForSize(r_cPortrait, kPortraitSizeMedium);
    if (g_pTavResMan != nullptr && l_cMedium.IsValid() &&
        g_pTavResMan->Exists(l_cMedium, qdcstats_access::kTextureResourceType, nullptr) != 0) {
        return true;
    }
    // The caller's name is replaced by a default for the sex, so after false the argument no
    // longer holds what was passed in. A missing resource manager ends here too.
    r_cPortrait = CResRef(a_bFemale != 0 ? "po_hu_f_99_" : "po_hu_m_99_");
    return false;
}

CTavString CQDCCreatureStats::GetFullName() const
{
    // Each empty part is handled first so that the space appears only between two names. If both
    // are empty, the empty last name is returned.
    if (m_sFirstName.IsEmpty()) {
        return m_sLastName;
    }
    if (m_sLastName.IsEmpty()) {
        return m_sFirstName;
    }
    return m_sFirstName + CTavString(" ") + m_sLastName;
}

CTavString CQDCCreatureStats::GetRaceText() const
{
    // The free sub-race text takes precedence over the race's own name. Without it the race must
    // be inside the table, and otherwise the text is empty.
    if (!m_sSubRace.IsEmpty()) {
        return m_sSubRace;
    }
    if (g_pRules == nullptr || m_nRace >= g_pRules->m_nNumRaces) {
        return CTavString();
    }
    return g_pRules->m_lstRaces[m_nRace].GetNameText();
}

// ---- Class allowances of the full form ----

void CQDCCreatureStatsFull::SetClassAllowances(uint8_t a_nCount, const int32_t* a_pValues)
{
    // The count fixes the size of the table, and the old contents are replaced in either case. A
    // non-null pointer must lead to at least a_nCount values; null gives that many zeros.
    if (a_pValues != nullptr) {
        m_anClassAllowances.assign(a_pValues, a_pValues + a_nCount);
    } else {
        m_anClassAllowances.assign(a_nCount, 0);
    }
}

void CQDCCreatureStatsFull::SetClassAllowance(uint8_t a_nClass, int32_t a_nValue)
{
    // The table is not extended here, so SetClassAllowances must have made room for the class
    // first. A class past the end is ignored, and the getter answers 0 for it.
    if (a_nClass < m_anClassAllowances.size()) {
        m_anClassAllowances[a_nClass] = a_nValue;
    }
}

int32_t CQDCCreatureStatsFull::GetClassAllowance(uint8_t a_nClass) const
{
    return a_nClass < m_anClassAllowances.size() ? m_anClassAllowances[a_nClass] : 0;
}
