// Spell-like abilities, bonus spell slots and the talent queries with which the AI picks a spell,
// spell-like ability, item spell, feat or skill of a talent category.
#include <algorithm>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "platform/crtrand.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/twoda.h"

namespace qdscreaturestats_talents {

// Marks "no value" in a byte-sized result or field: an item talent has no class entry, an unlisted
// spell has no caster level, and an unowned feat has no class.
constexpr uint8_t kTalentNone = 255;
constexpr int32_t kBaseItemWand = 49;

// Callers must test the result, since null is returned while the rules or their spell array are
// not loaded, besides whatever GetSpell itself answers for the id.
const CQDSpell* TalentSpell(int32_t a_nSpell)
{
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr) {
        return nullptr;
    }
    return g_pRules->m_pSpellArray->GetSpell(a_nSpell);
}

// Maps the subtype of a cast-spell item property to a spell id through the SpellIndex column of
// the iprp_spells table. No rules, no table and an unreadable cell all give -1, so GetTalentItem
// can treat them alike.
int32_t CastSpellPropertySpell(uint16_t a_nSubType)
{
    if (g_pRules == nullptr || g_pRules->GetTwoDimArrays() == nullptr) {
        return -1;
    }
    C2DA* l_pTable = g_pRules->GetTwoDimArrays()->m_pIPRP_Spells.get();
    int32_t l_nSpell = -1;
    if (l_pTable == nullptr || l_pTable->GetINTEntry(a_nSubType, CTavString("SpellIndex"), l_nSpell) == 0) {
        return -1;
    }
    return l_nSpell;
}

// Collects the candidates of one query: every one without a maximum, else those of the highest
// ranking seen; one is drawn at the end.
class TalentPicker {
public:
    // Only the presence of a maximum matters here: -1 means none was given and turns ranking off.
    // The size of the limit is compared in CanUseTalentSpell, before a spell gets this far.
    explicit TalentPicker(int32_t a_nMaxCR) : m_bRanked(a_nMaxCR != -1) {}

    // With ranking on, every stored candidate has rank m_nBest. Offered ranks 3, 5, 5, 1 in turn,
    // the 3 is stored, the first 5 clears it, the second 5 joins and the 1 is dropped, leaving two
    // candidates. With ranking off all four stay.
    void Offer(const CQDSCreatureStats::Talent& a_talent, int32_t a_nRank)
    {
        if (m_bRanked) {
            if (a_nRank < m_nBest) {
                return;
            }
            if (a_nRank > m_nBest) {
                m_nBest = a_nRank;
                m_candidates.clear();
            }
        }
        m_candidates.push_back(a_talent);
    }

    // Returns 0 and leaves r_talent untouched when nothing was offered, which also keeps the
    // modulo below from dividing by zero.
    int Pick(CQDSCreatureStats::Talent& r_talent) const
    {
        if (m_candidates.empty()) {
            return 0;
        }
        const auto l_nCount = static_cast<int32_t>(m_candidates.size());
        // The mask keeps the random value within 0 to 32767, so the remainder is a valid index.
        // With three candidates a draw of 32767 gives index 1.
        r_talent = m_candidates[static_cast<size_t>((qdv::CrtRand() & 0x7fff) % l_nCount)];
        return 1;
    }

private:
    bool m_bRanked;
    // Starts low so that the first ranked offer replaces it; an offer ranked below -100 would be
    // dropped.
    int32_t m_nBest = -100;
    // Equal talents are not merged, so one that is offered several times is proportionally more
    // likely to be drawn.
    std::vector<CQDSCreatureStats::Talent> m_candidates;
};

// Fills the fields that spells, spell-like abilities and item spells have in common. Kind 0 covers
// all three; feats use 1 and skills 2, the same numbers that are passed to HasTalent.
CQDSCreatureStats::Talent SpellTalent(int32_t a_nSpell, uint8_t a_nEntry, uint8_t a_nMetaType)
{
    CQDSCreatureStats::Talent l_talent;
    l_talent.m_nKind = 0;
    l_talent.m_nId = a_nSpell;
    l_talent.m_nClassEntry = a_nEntry;
    l_talent.m_nMetaType = a_nMetaType;
    return l_talent;
}

}  // namespace qdscreaturestats_talents

using namespace qdscreaturestats_talents;

// ---- Spell-like abilities ----

int CQDSCreatureStats::AddSpecialAbility(uint32_t a_nSpell, uint32_t a_nFlags, uint32_t a_nCasterLevel)
{
    if (m_lstSpecialAbilities.num >= kMaxSpecialAbilities) {
        return 0;
    }
    CQDSSpecialAbility l_ability;
    l_ability.m_nSpellId = a_nSpell;
    l_ability.m_nFlags = a_nFlags;
    l_ability.m_nCasterLevel = a_nCasterLevel;
    m_lstSpecialAbilities.Add(l_ability);
    return 1;
}

// Changes one matching entry whose state differs from the wanted one, so repeated calls work
// through the uses one by one. With two ready entries of a spell, two calls with a_bReady 0 spend
// them both, and a third finds nothing, logs the failure and returns 0.
int CQDSCreatureStats::SpellLikeAbilityReady(uint32_t a_nSpell, int a_bReady, uint8_t a_nCasterLevel)
{
    // Any nonzero argument becomes exactly 1, because the readiness queries compare the flags with
    // 1 rather than testing for nonzero.
    const uint32_t l_nReady = a_bReady != 0 ? 1 : 0;
    for (int32_t i = 0; i < m_lstSpecialAbilities.num; ++i) {
        CQDSSpecialAbility& r_ability = m_lstSpecialAbilities[i];
        if (r_ability.m_nSpellId == a_nSpell && r_ability.m_nFlags != l_nReady &&
            r_ability.m_nCasterLevel == a_nCasterLevel) {
            // The whole flags field is overwritten, so any other value that AddSpecialAbility
            // stored there is lost.
            r_ability.m_nFlags = l_nReady;
            return 1;
        }
    }
    CTavString l_sLine;
    l_sLine.Format("SpellLikeAbilityReady: Could not find valid ability in list (Spell ID=%d).\n",
                   static_cast<int32_t>(a_nSpell));
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
    }
    return 0;
}

void CQDSCreatureStats::ReadyAllSpellLikeAbilities()
{
    for (int32_t i = 0; i < m_lstSpecialAbilities.num; ++i) {
        m_lstSpecialAbilities[i].m_nFlags = 1;
    }
}

// One ready entry is enough; spent entries of the same spell do not hide it.
int CQDSCreatureStats::HasSpellLikeAbilityReady(uint32_t a_nSpell) const
{
    for (int32_t i = 0; i < m_lstSpecialAbilities.num; ++i) {
        if (m_lstSpecialAbilities[i].m_nSpellId == a_nSpell && m_lstSpecialAbilities[i].m_nFlags == 1) {
            return 1;
        }
    }
    return 0;
}

int CQDSCreatureStats::HasReadySpecialAbility(int32_t a_nSpell) const
{
    // The sign is tested before the cast, since a negative id would otherwise turn into a large
    // unsigned spell number.
    return a_nSpell >= 0 ? HasSpellLikeAbilityReady(static_cast<uint32_t>(a_nSpell)) : 0;
}

// The first entry with the spell decides, ready or spent. If the same spell was added at several
// caster levels, the one added first is reported.
uint8_t CQDSCreatureStats::GetSpellLikeAbilityCasterLevel(uint32_t a_nSpell) const
{
    for (int32_t i = 0; i < m_lstSpecialAbilities.num; ++i) {
        if (m_lstSpecialAbilities[i].m_nSpellId == a_nSpell) {
            return static_cast<uint8_t>(m_lstSpecialAbilities[i].m_nCasterLevel);
        }
    }
    return kTalentNone;
}

// ---- Casting ability and slot adjustments ----

int8_t CQDSCreatureStats::GetCastingAbilityModifier(uint8_t a_nEntry) const
{
    // An entry outside the array becomes 255 instead of being read, and the class count test below
    // then turns it away with a modifier of 0.
    const uint8_t l_nClass = a_nEntry < kClassEntries ? m_aClasses[a_nEntry].m_nClass : kTalentNone;
    if (g_pRules == nullptr || l_nClass >= g_pRules->m_nNumClasses) {
        return 0;
    }
    switch (g_pRules->m_lstClasses[l_nClass].m_nPrimaryAbility) {
    case kAbilitySTR: return m_aAbilityMods[kAbilitySTR];
    // Dexterity goes through GetDEXMod, while the other abilities are read straight from the
    // stored modifiers.
    case kAbilityDEX: return GetDEXMod(0);
    case kAbilityCON: return m_aAbilityMods[kAbilityCON];
    case kAbilityINT: return m_aAbilityMods[kAbilityINT];
    case kAbilityWIS: return m_aAbilityMods[kAbilityWIS];
    case kAbilityCHA: return m_aAbilityMods[kAbilityCHA];
    default: return 0;
    }
}

// Moves the bonus count and the memorized slot count of one spell level together. With 1 bonus and
// 3 slots, an amount of 2 gives 3 bonus and 5 slots. An invalid entry or level changes nothing.
void CQDSCreatureStats::ModifyBonusSpellSlots(uint8_t a_nEntry, uint8_t a_nLevel, int32_t a_nAmount)
{
    if (a_nEntry >= m_nNumClasses || a_nEntry >= kClassEntries || a_nLevel >= CQDSCreatureClass::kSpellLevels) {
        return;
    }
    CQDSCreatureClass& r_entry = m_aClasses[a_nEntry];
    // A bonus that would go below 0 (the byte's 255) stays at 0; counts never pass a byte.
    r_entry.m_aBonusSpells[a_nLevel] =
        static_cast<uint8_t>(std::clamp<int32_t>(r_entry.m_aBonusSpells[a_nLevel] + a_nAmount, 0, 254));
    // The sum is formed in 32 bits and clamped before it is narrowed; in a byte, 250 + 10 would
    // wrap to 4 instead of stopping at 255.
    const int32_t l_nSlots = std::clamp<int32_t>(r_entry.GetNumberMemorizedSpellSlots(a_nLevel) + a_nAmount, 0, 255);
    r_entry.SetNumberMemorizedSpellSlots(a_nLevel, static_cast<uint8_t>(l_nSlots));
}

uint8_t CQDSCreatureStats::GetReadySpellCount(uint8_t a_nEntry, uint8_t a_nLevel) const
{
    if (a_nEntry >= m_nNumClasses || a_nEntry >= kClassEntries || a_nLevel >= CQDSCreatureClass::kSpellLevels) {
        return 0;
    }
    int32_t l_nReady = 0;
    for (const auto& r_slot : m_aClasses[a_nEntry].m_lstMemorizedSpells[a_nLevel]) {
        // Domain spells are left out of the count, as are empty and spent slots.
        if (r_slot != nullptr && r_slot->m_bReady != 0 && r_slot->m_bDomainSpell == 0) {
            ++l_nReady;
        }
    }
    // The count is capped before narrowing, since 256 ready slots would otherwise be returned as
    // 0.
    return static_cast<uint8_t>(std::min(l_nReady, 255));
}

uint8_t CQDSCreatureStats::FindReadySpell(uint8_t a_nEntry, uint32_t a_nSpell, uint8_t* r_pLevel, uint8_t* r_pSlot) const
{
    return FindReadySpellWithMetaMagic(a_nEntry, a_nSpell, r_pLevel, r_pSlot, CQDSCreatureClass::kAnyMetaMagic);
}

// The bound check protects the array access; the search itself, including what is written through
// the level and slot pointers, belongs to the class entry.
uint8_t CQDSCreatureStats::FindReadySpellWithMetaMagic(uint8_t a_nEntry, uint32_t a_nSpell, uint8_t* r_pLevel,
                                                       uint8_t* r_pSlot, uint8_t a_nMetaType) const
{
    if (a_nEntry >= kClassEntries) {
        return 0;
    }
    return m_aClasses[a_nEntry].GetReadyMemorizedSpellCount(a_nSpell, r_pLevel, r_pSlot, a_nMetaType);
}

// Finds the class through the level-up records: the earliest level at which the feat was taken
// names it. A feat that appears in none of the records examined gives 255.
uint8_t CQDSCreatureStats::GetClassForFeat(uint16_t a_nFeat) const
{
    // The smaller of level and record count bounds the loop, so a creature with fewer records than
    // levels is not read past the end of its list.
    const int32_t l_nLevels = std::min<int32_t>(GetLevel(0), m_lstLevelStats.num);
    for (int32_t i = 0; i < l_nLevels; ++i) {
        const CQDSLevelStats* l_pRecord = m_lstLevelStats[i];
        if (l_pRecord != nullptr && l_pRecord->m_lstFeats.Contains(a_nFeat) != 0) {
            return l_pRecord->m_nClass;
        }
    }
    return kTalentNone;
}

// ---- Talents ----

int32_t CQDSCreatureStats::GetAreaPvPSetting() const
{
    CQDSArea* l_pArea = m_pOwner != nullptr ? m_pOwner->GetArea() : nullptr;
    return l_pArea != nullptr ? l_pArea->GetPVPSetting() : -1;
}

int CQDSCreatureStats::CanUseItemAsTalent(CQDSItem* a_pItem) const
{
    // Only an item the creature may use (its limitations, polymorph, size) offers its spells.
    return a_pItem != nullptr && m_pOwner != nullptr && m_pOwner->CanUseItem(a_pItem, 0) != 0 ? 1 : 0;
}

// Shared filter for class spells, spell-like abilities and spells of equipped items. It tests the
// talent itself, then the category, then the challenge limit. Level and slot are read only when
// a_bMemorized is set, so other callers pass 0 for them. r_nMetaType is an output that the
// memorized query copies into its talent.
int CQDSCreatureStats::CanUseTalentSpell(int32_t a_nSpell, const CQDSpell* a_pSpell, int32_t a_nCategory,
                                         int32_t a_nMaxCR, uint8_t a_nLevel, uint8_t a_nSlot, uint8_t a_nEntry,
                                         int a_bMemorized, uint8_t& r_nMetaType, int32_t a_nAlternative) const
{
    if (a_pSpell == nullptr) {
        return 0;
    }
    r_nMetaType = a_bMemorized != 0 ? GetMemorizedSpellMetaMagic(a_nEntry, a_nLevel, a_nSlot) : 0;
    // kAnyMetaMagic is the wildcard that FindReadySpell searches with, not a metamagic a talent
    // can carry, so a lookup that yields it counts as plain casting.
    if (r_nMetaType == CQDSCreatureClass::kAnyMetaMagic) {
        r_nMetaType = 0;
    }
    // A sub-spell also passes when the spell it belongs to is accepted as a talent. Callers
    // without such a parent pass -1, which leaves only the first test.
    if (HasTalent(0, a_nSpell, r_nMetaType) == 0 &&
        (a_nAlternative < 0 || HasTalent(0, a_nAlternative, r_nMetaType) == 0)) {
        return 0;
    }
    const int32_t l_nPvP = GetAreaPvPSetting();
    // The category is compared only when the creature is in an area. Under setting 2, or for a
    // request other than 1 and 11, the spell's category must equal the request. Under other
    // settings a request for 1 takes spells of category 11, and a request for 11 takes those of
    // category 1.
    if (l_nPvP != -1) {
        const int32_t l_nSpellCategory = a_pSpell->m_nCategory;
        if (l_nPvP == 2 || (a_nCategory != 1 && a_nCategory != 11)) {
            if (l_nSpellCategory != a_nCategory) {
                return 0;
            }
        } else if ((a_nCategory == 1 && l_nSpellCategory != 11) || (a_nCategory == 11 && l_nSpellCategory != 1)) {
            return 0;
        }
    }
    if (a_nMaxCR != -1) {
        // Metamagic raises the level that is compared with the limit. Without it, a spell of
        // innate level 3 needs 2 * 3 - 1 = 5, so it passes a maximum of 5 and fails one of 4. With
        // an adjustment of 1 it needs 7.
        const int32_t l_nInnate = a_pSpell->m_lstSpellLevel[CQDSpell::LEVEL_INNATE] +
                                  CQDRules::GetMetaMagicAdjustment(r_nMetaType);
        if (2 * l_nInnate - 1 > a_nMaxCR) {
            return 0;
        }
    }
    return 1;
}

namespace qdscreaturestats_talents {

// Offers the spell, or its sub-spells with the spell as their alternative.
template <typename TTest>
void OfferSpellOrSubSpells(int32_t a_nSpell, TalentPicker& r_picker, TTest a_test)
{
    const CQDSpell* l_pSpell = TalentSpell(a_nSpell);
    if (l_pSpell == nullptr) {
        return;
    }
    // A spell with sub-spells is a mere container and is not offered itself. Only one layer is
    // opened, and a_test receives the container's id as the alternative, or -1 for a plain spell.
    if (l_pSpell->m_nSubRadialSpellCount == 0) {
        a_test(a_nSpell, l_pSpell, -1, r_picker);
        return;
    }
    for (uint8_t i = 0; i < l_pSpell->m_nSubRadialSpellCount; ++i) {
        const int32_t l_nSub = l_pSpell->GetSubSpell(i);
        // Sub-spell ids that lead to no spell are passed over without ending the loop.
        if (const CQDSpell* l_pSub = TalentSpell(l_nSub)) {
            a_test(l_nSub, l_pSub, a_nSpell, r_picker);
        }
    }
}

}  // namespace qdscreaturestats_talents

// Serves entries that cast from known spells: a known spell qualifies while its level has casts
// left for the day, and no slot is involved. The resulting talent therefore carries metamagic 0.
int CQDSCreatureStats::GetTalentSpellSpontaneous(uint8_t a_nEntry, int32_t a_nCategory, int32_t a_nMaxCR,
                                                 Talent& r_talent) const
{
    // The class count excludes entries the creature does not use, and the constant protects the
    // fixed array.
    if (a_nEntry >= m_nNumClasses || a_nEntry >= kClassEntries) {
        return 0;
    }
    TalentPicker l_picker(a_nMaxCR);
    const CQDSCreatureClass& l_entry = m_aClasses[a_nEntry];
    for (uint8_t l_nLevel = 0; l_nLevel < CQDSCreatureClass::kSpellLevels; ++l_nLevel) {
        // A level with no casts left contributes nothing, however many spells are known there.
        if (l_entry.m_aSpellsPerDayLeft[l_nLevel] == 0) {
            continue;
        }
        for (uint32_t l_nKnown : l_entry.m_lstKnownSpells[l_nLevel]) {
            OfferSpellOrSubSpells(static_cast<int32_t>(l_nKnown), l_picker,
                                  [&](int32_t a_nSpell, const CQDSpell* a_pSpell, int32_t a_nAlt, TalentPicker& r_p) {
                                      uint8_t l_nMeta = 0;
                                      if (CanUseTalentSpell(a_nSpell, a_pSpell, a_nCategory, a_nMaxCR, l_nLevel, 0,
                                                            a_nEntry, 0, l_nMeta, a_nAlt) != 0) {
                                          r_p.Offer(SpellTalent(a_nSpell, a_nEntry, 0),
                                                    a_pSpell->m_lstSpellLevel[CQDSpell::LEVEL_INNATE]);
                                      }
                                  });
        }
    }
    return l_picker.Pick(r_talent);
}

// Works on single memorized slots, so a spell held ready in two slots is offered twice and is
// twice as likely to be drawn as one held once.
int CQDSCreatureStats::GetTalentSpellMemorized(uint8_t a_nEntry, int32_t a_nCategory, int32_t a_nMaxCR,
                                               Talent& r_talent) const
{
    if (a_nEntry >= m_nNumClasses || a_nEntry >= kClassEntries) {
        return 0;
    }
    TalentPicker l_picker(a_nMaxCR);
    const CQDSCreatureClass& l_entry = m_aClasses[a_nEntry];
    for (uint8_t l_nLevel = 0; l_nLevel < CQDSCreatureClass::kSpellLevels; ++l_nLevel) {
        const auto& l_slots = l_entry.m_lstMemorizedSpells[l_nLevel];
        for (size_t s = 0; s < l_slots.size(); ++s) {
            const CQDSMemorizedSpell* l_pSlot = l_slots[s].get();
            if (l_pSlot == nullptr || l_pSlot->m_bReady == 0) {
                continue;
            }
            // The slot index has to reach CanUseTalentSpell, because the metamagic is looked up by
            // entry, level and slot.
            const auto l_nSlot = static_cast<uint8_t>(s);
            OfferSpellOrSubSpells(l_pSlot->m_nSpellId, l_picker,
                                  [&](int32_t a_nSpell, const CQDSpell* a_pSpell, int32_t a_nAlt, TalentPicker& r_p) {
                                      uint8_t l_nMeta = 0;
                                      if (CanUseTalentSpell(a_nSpell, a_pSpell, a_nCategory, a_nMaxCR, l_nLevel,
                                                            l_nSlot, a_nEntry, 1, l_nMeta, a_nAlt) != 0) {
                                          // The rank is the bare innate level without the
                                          // metamagic adjustment; that adjustment counts only in
                                          // the test against the maximum.
                                          r_p.Offer(SpellTalent(a_nSpell, a_nEntry, l_nMeta),
                                                    a_pSpell->m_lstSpellLevel[CQDSpell::LEVEL_INNATE]);
                                      }
                                  });
        }
    }
    return l_picker.Pick(r_talent);
}

// Classes are tried in entry order and the first one that yields a talent ends the search. If
// entry 0 finds a level 2 spell, a level 5 spell of entry 1 is not considered, since each entry
// uses its own picker.
int CQDSCreatureStats::GetTalentSpell(int32_t a_nCategory, int32_t a_nMaxCR, Talent& r_talent) const
{
    for (uint8_t e = 0; e < m_nNumClasses && e < kClassEntries; ++e) {
        const uint8_t l_nClass = m_aClasses[e].m_nClass;
        // Classes 1 and 9 take the path through known spells and daily casts; the others take the
        // one through memorized slots.
        const int l_bFound = l_nClass == 1 || l_nClass == 9 ? GetTalentSpellSpontaneous(e, a_nCategory, a_nMaxCR, r_talent)
                                                            : GetTalentSpellMemorized(e, a_nCategory, a_nMaxCR, r_talent);
        if (l_bFound != 0) {
            return 1;
        }
    }
    return 0;
}

int CQDSCreatureStats::GetTalentSpellLikeAbility(int32_t a_nCategory, int32_t a_nMaxCR, Talent& r_talent) const
{
    TalentPicker l_picker(a_nMaxCR);
    for (int32_t i = 0; i < m_lstSpecialAbilities.num; ++i) {
        const CQDSSpecialAbility& l_ability = m_lstSpecialAbilities[i];
        const auto l_nSpell = static_cast<int32_t>(l_ability.m_nSpellId);
        // Spent entries skip the lookup and fall out through the null test below. Each remaining
        // use is offered separately, so without a maximum three ready uses of one spell against
        // one of another are drawn three times out of four.
        const CQDSpell* l_pSpell = l_ability.m_nFlags == 1 ? TalentSpell(l_nSpell) : nullptr;
        uint8_t l_nMeta = 0;
        if (l_pSpell == nullptr || CanUseTalentSpell(l_nSpell, l_pSpell, a_nCategory, a_nMaxCR, 0, 0,
                                                     kSpellLikeEntry, 0, l_nMeta, -1) == 0) {
            continue;
        }
        Talent l_talent = SpellTalent(l_nSpell, kSpellLikeEntry, 0);
        // Taken from this very entry, since entries of the same spell may differ in caster level.
        l_talent.m_nCasterLevel = static_cast<uint8_t>(l_ability.m_nCasterLevel);
        l_picker.Offer(l_talent, l_pSpell->m_lstSpellLevel[CQDSpell::LEVEL_INNATE]);
    }
    return l_picker.Pick(r_talent);
}

// Equipped items and carried items feed the same picker, so they compete on rank and neither
// source has precedence. The two passes filter differently, and an item must be usable by the
// creature in both.
int CQDSCreatureStats::GetTalentItem(int32_t a_nCategory, int32_t a_nMaxCR, Talent& r_talent) const
{
    if (m_pOwner == nullptr) {
        return 0;
    }
    TalentPicker l_picker(a_nMaxCR);
    auto l_offer = [&](CQDSItem* a_pItem, int32_t a_nProperty, int32_t a_nSpell, const CQDSpell* a_pSpell) {
        Talent l_talent = SpellTalent(a_nSpell, kTalentNone, 0);
        l_talent.m_oidItem = a_pItem->m_idSelf;
        // This is a position in the item's active property list, so it names the right property
        // only as long as that list is unchanged.
        l_talent.m_nPropertyIndex = a_nProperty;
        l_picker.Offer(l_talent, a_pSpell->m_lstSpellLevel[CQDSpell::LEVEL_INNATE]);
    };
    if (m_pOwner->m_pEquippedItems != nullptr) {
        for (int i = 0; i < CQDSEquippedItems::kSlots; ++i) {
            CQDSItem* l_pItem = GetServerItem(m_pOwner->m_pEquippedItems->m_aSlots[i]);
            if (l_pItem == nullptr || CanUseItemAsTalent(l_pItem) == 0) {
                continue;
            }
            for (int32_t p = 0; p < l_pItem->m_lstActiveProperties.num; ++p) {
                const CQDItemProperty& l_property = l_pItem->m_lstActiveProperties[p];
                // An equipped item needs the property's own useable flag; its charges are not
                // looked at here.
                if (l_property.m_nPropertyName != CQDSItem::kPropertyCastSpell || l_property.m_bUseable == 0) {
                    continue;
                }
                const int32_t l_nSpell = CastSpellPropertySpell(l_property.m_nSubType);
                const CQDSpell* l_pSpell = TalentSpell(l_nSpell);
                uint8_t l_nMeta = 0;
                if (l_pSpell != nullptr &&
                    CanUseTalentSpell(l_nSpell, l_pSpell, a_nCategory, a_nMaxCR, 0, 0, kTalentNone, 0, l_nMeta, -1) != 0) {
                    l_offer(l_pItem, p, l_nSpell, l_pSpell);
                }
            }
        }
    }
    const CQDSItemRepository* l_pInventory = m_pOwner->m_pItemRepository.get();
    // The null test sits in the loop condition, so a creature without a repository skips this pass
    // and still gets a pick from its equipment.
    for (int32_t i = 0; l_pInventory != nullptr && i < l_pInventory->GetItemCount(); ++i) {
        CQDSItem* l_pItem = l_pInventory->GetItemAtPos(i);
        if (l_pItem == nullptr || CanUseItemAsTalent(l_pItem) == 0) {
            continue;
        }
        const CQDBaseItem* l_pBase = l_pItem->GetBaseItem();
        const bool l_bWand = l_pItem->m_nBaseItem == kBaseItemWand;
        // Items that fit an equipment slot are left to the first pass and offer nothing while
        // merely carried. Wands are skipped for requests 4 to 9, 13 and 14, because the matching
        // below serves them under other request numbers.
        if ((l_bWand && ((a_nCategory >= 4 && a_nCategory <= 9) || a_nCategory == 13 || a_nCategory == 14)) ||
            (l_pBase != nullptr && l_pBase->m_nEquipableSlots != 0)) {
            continue;
        }
        for (int32_t p = 0; p < l_pItem->m_lstActiveProperties.num; ++p) {
            const CQDItemProperty& l_property = l_pItem->m_lstActiveProperties[p];
            // A carried item also qualifies without the useable flag as long as it has at least
            // one charge left.
            if (l_property.m_nPropertyName != CQDSItem::kPropertyCastSpell ||
                (l_property.m_bUseable == 0 && l_pItem->m_nCharges < 1)) {
                continue;
            }
            const int32_t l_nSpell = CastSpellPropertySpell(l_property.m_nSubType);
            const CQDSpell* l_pSpell = TalentSpell(l_nSpell);
            if (l_pSpell == nullptr) {
                continue;
            }
            const int32_t l_nCat = l_pSpell->m_nCategory;
            bool l_bMatch = l_nCat == a_nCategory;
            // Wands answer a combined request for two spell categories. One holding a category 6
            // spell is skipped when 6 is asked for but offered for 18, which covers 6 and 7.
            // Another carried item with the same spell is offered for 6 and not for 18.
            if (!l_bMatch && l_bWand) {
                l_bMatch = (a_nCategory == 17 && (l_nCat == 4 || l_nCat == 5)) ||
                           (a_nCategory == 18 && (l_nCat == 6 || l_nCat == 7)) ||
                           (a_nCategory == 21 && (l_nCat == 8 || l_nCat == 9)) ||
                           (a_nCategory == 20 && (l_nCat == 13 || l_nCat == 14));
            }
            if (l_bMatch) {
                l_offer(l_pItem, p, l_nSpell, l_pSpell);
            }
        }
    }
    return l_picker.Pick(r_talent);
}

int CQDSCreatureStats::GetTalentFeat(int32_t a_nCategory, int32_t a_nMaxCR, Talent& r_talent) const
{
    TalentPicker l_picker(a_nMaxCR);
    for (int32_t i = 0; i < m_lstFeats.num; ++i) {
        const uint16_t l_nFeat = m_lstFeats[i];
        // Fetched per feat so that missing rules give a null feat, which is skipped, and the query
        // ends with 0.
        const CQDFeat* l_pFeat = g_pRules != nullptr ? g_pRules->GetFeat(l_nFeat) : nullptr;
        if (l_pFeat == nullptr || l_pFeat->m_nCategory != a_nCategory || HasTalent(1, l_nFeat, 0) == 0) {
            continue;
        }
        Talent l_talent;
        l_talent.m_nKind = 1;
        l_talent.m_nId = l_nFeat;
        // Feats have no innate level, so their own m_nMaxCR serves as the rank when a maximum is
        // given.
        l_picker.Offer(l_talent, l_pFeat->m_nMaxCR);
    }
    return l_picker.Pick(r_talent);
}

int CQDSCreatureStats::GetTalentSkill(int32_t a_nCategory, int32_t a_nMaxCR, Talent& r_talent) const
{
    if (g_pRules == nullptr) {
        return 0;
    }
    TalentPicker l_picker(a_nMaxCR);
    for (uint16_t l_nSkill = 0; l_nSkill < g_pRules->m_nNumSkills; ++l_nSkill) {
        const CQDSkill& l_skill = g_pRules->m_lstSkills[l_nSkill];
        // A skill without a positive rank still counts if it may be used untrained. At rank 0 one
        // with m_bUntrained set goes on to the category test, while one without it is dropped.
        if ((GetSkillRank(l_nSkill, nullptr, 0) <= 0 && l_skill.m_bUntrained == 0) || l_skill.m_nCategory != a_nCategory ||
            HasTalent(2, l_nSkill, 0) == 0) {
            continue;
        }
        Talent l_talent;
        l_talent.m_nKind = 2;
        l_talent.m_nId = l_nSkill;
        // As with feats, the rank comes from the rules entry, not from how well the creature has
        // trained the skill.
        l_picker.Offer(l_talent, l_skill.m_nMaxCR);
    }
    return l_picker.Pick(r_talent);
}
