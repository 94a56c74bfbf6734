// The spell popup's epic spells (feats listed in the class feat tables) and the creature's special
// abilities.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clientcontrol/guimetamagicicon.h"
#include "clientcontrol/guiquickbarslot.h"
#include "clientcontrol/spellradialpopup.h"
#include "clientcontrol/usetarget.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "guitoolkit/guiicon.h"
#include "spellradialpopup_internal.h"

namespace spellradialpopup_abilities_cpp {

using namespace spellradialpopup_internal;

// Fills radial menus with feats and special abilities, and turns a chosen entry into a quickbar
// assignment, a target picker or a request on the player creature. Epic feats are gathered into
// m_aEpicFeats, and each page removes what it places, so a following page draws on the remainder.
// Special abilities keep no such list; their next page receives a start index through the entry's
// value. Entry values are packed 32-bit numbers that the use handlers take apart again, so packing
// and unpacking have to change together. Assignment mode lifts the limits on uses and target,
// since nothing is used at that moment.
constexpr int32_t kOnMenuEpicSpell = 2;
constexpr int32_t kStrRefMoreEpicSpells = 8776;
constexpr int32_t kStrRefMoreAbilities = 427;
// Doubles as a marker: a feat with exactly this count gets no number on its icon in AddFeatEntry.
constexpr int32_t kUnlimitedUses = 100;
// A class that lists epic spells from this class level on without being a caster class.
constexpr uint8_t kEpicSpellClass = 34;
constexpr uint8_t kEpicSpellClassLevel = 14;

bool Contains(const std::vector<uint16_t>& a_list, uint16_t a_nFeat)
{
    return std::find(a_list.begin(), a_list.end(), a_nFeat) != a_list.end();
}

// The next feat of a feat's chain; 0 when the chain ends there.
uint16_t Successor(uint16_t a_nFeat)
{
    const CQDFeat* l_pFeat = Feat(a_nFeat);
    // The range check makes the cast below lossless: 1 to 65534 pass, while zero, negative values
    // and 0xffff or more count as no successor.
    if (l_pFeat == nullptr || l_pFeat->m_nSuccessor < 1 || l_pFeat->m_nSuccessor >= 0xffff) {
        return 0;
    }
    return static_cast<uint16_t>(l_pFeat->m_nSuccessor);
}

// Follows the successors from a feat while each exists (and, with statistics, while the creature
// has it); a chain that comes back to a feat it passed stops there.
uint16_t LastOfChain(uint16_t a_nFeat, const CQDCCreatureStats* a_pStats)
{
    // The starting feat counts as passed, so a chain 10, 11, 12 that leads back to 10 ends at 12
    // instead of looping forever.
    std::vector<uint16_t> l_aVisited{a_nFeat};
    uint16_t l_nFeat = a_nFeat;
    for (;;) {
        const uint16_t l_nNext = Successor(l_nFeat);
        if (l_nNext == 0 || Feat(l_nNext) == nullptr || Contains(l_aVisited, l_nNext)) {
            return l_nFeat;
        }
        // The walk stops at the first successor the creature lacks, even if it has a later one.
        // With 10 and 11 but not 12, the result is 11.
        if (a_pStats != nullptr && !a_pStats->HasFeat(l_nNext, true)) {
            return l_nFeat;
        }
        l_aVisited.push_back(l_nNext);
        l_nFeat = l_nNext;
    }
}

// The epic spell feats of one class's feat table.
void CollectEpicFeats(const CQDClass& a_class, const CQDCCreatureStats* a_pStats, std::vector<uint16_t>& r_list)
{
    for (uint16_t i = 0; i < a_class.m_nNumClassFeats; ++i) {
        const CQDClassFeat* l_pRow = a_class.GetFeatTableEntry(i);
        // Rows can be null, and other menu kinds share the table, so both are passed over before
        // the feat is looked at.
        if (l_pRow == nullptr || l_pRow->m_bOnMenu != kOnMenuEpicSpell) {
            continue;
        }
        // Without statistics this test is dropped, and LastOfChain then runs to the end of the
        // chain as well.
        if (a_pStats != nullptr && !a_pStats->HasFeat(l_pRow->m_nFeat, true)) {
            continue;
        }
        if (Feat(l_pRow->m_nFeat) == nullptr) {
            continue;
        }
        const uint16_t l_nLast = LastOfChain(l_pRow->m_nFeat, a_pStats);
        // Several rows can lead to one feat: with a chain from 10 to 11 and both owned, rows 10
        // and 11 both yield 11. The list is shared by the calls for all classes, so a feat found
        // through two classes is also entered once.
        if (!Contains(r_list, l_nLast)) {
            r_list.push_back(l_nLast);
        }
    }
}

}  // namespace spellradialpopup_abilities_cpp

// ---- Epic spells ----

CPanelRadialMenu* CQDSpellRadialPopup::BuildEpicSpellMenu(int32_t /*a_nValue*/)
{
    using namespace spellradialpopup_abilities_cpp;
    CPanelRadialMenu* l_pMenu = NewMenu();
    // Clearing comes before the player check, so feats left from an earlier menu cannot show up
    // when there is no player.
    m_aEpicFeats.clear();
    CQDCCreature* l_pPlayer = Player();
    if (l_pPlayer == nullptr) {
        return l_pMenu;
    }
    if (IsGameMaster()) {
        // A game master gets the feats of every player caster class that has a feat table,
        // whatever the creature itself owns; the null statistics switch off the ownership tests.
        for (uint32_t l_nClass = 0; g_pRules != nullptr && l_nClass < g_pRules->m_nNumClasses; ++l_nClass) {
            const CQDClass* l_pClass = ClassRow(l_nClass);
            if (l_pClass != nullptr && l_pClass->m_bIsPlayerClass != 0 && l_pClass->m_bIsSpellCasterClass != 0 &&
                l_pClass->m_nNumClassFeats > 0) {
                CollectEpicFeats(*l_pClass, nullptr, m_aEpicFeats);
            }
        }
    } else if (const CQDCCreatureStats* l_pStats = l_pPlayer->GetStats()) {
        for (uint8_t l_nSlot = 0; l_nSlot < CQDCCreatureStats::kClassSlots; ++l_nSlot) {
            const uint8_t l_nClass = l_pStats->GetClass(l_nSlot);
            // The empty-slot marker is sorted out before the lookup, so it is never used as a
            // class row.
            const CQDClass* l_pClass = l_nClass != QD_CLASS_NONE ? ClassRow(l_nClass) : nullptr;
            if (l_pClass == nullptr) {
                continue;
            }
            // The level comparison is strict: class 34 is left out at level 14 and first
            // contributes at 15.
            if (l_pClass->m_bIsSpellCasterClass == 1 ||
                (l_nClass == kEpicSpellClass && l_pStats->GetClassLevel(l_nSlot) > kEpicSpellClassLevel)) {
                CollectEpicFeats(*l_pClass, l_pStats, m_aEpicFeats);
            }
        }
    }
    PlaceEpicFeats(l_pMenu);
    return l_pMenu;
}

// Gathers nothing itself: it continues with what earlier pages left in m_aEpicFeats, so
// BuildEpicSpellMenu must have run first. The value is not needed because the shrinking list keeps
// the position.
CPanelRadialMenu* CQDSpellRadialPopup::BuildEpicSpellMorePage(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    PlaceEpicFeats(l_pMenu);
    return l_pMenu;
}

void CQDSpellRadialPopup::PlaceEpicFeats(CPanelRadialMenu* a_pMenu)
{
    using namespace spellradialpopup_abilities_cpp;
    // A list that exactly fills the page gets no further entry; one feat more is enough to add it.
    const bool l_bMore = m_aEpicFeats.size() > static_cast<size_t>(kPageEntries);
    const size_t l_nPlaced = l_bMore ? static_cast<size_t>(kPageEntries) : m_aEpicFeats.size();
    for (size_t i = 0; i < l_nPlaced; ++i) {
        AddFeatEntry(m_aEpicFeats[i], a_pMenu, static_cast<int32_t>(i), Select(this, &CQDSpellRadialPopup::OnUseFeat));
    }
    // Placed feats leave the front of the list, so the next page starts at index 0 again. If a
    // page held 8 and 11 feats were waiting, 3 would remain for it.
    m_aEpicFeats.erase(m_aEpicFeats.begin(), m_aEpicFeats.begin() + static_cast<std::ptrdiff_t>(l_nPlaced));
    if (l_bMore) {
        a_pMenu->SetSubmenuEntryStrRef(kEntryMore, "IR_EPICSPELL", kStrRefMoreEpicSpells,
                                       Builder(this, &CQDSpellRadialPopup::BuildEpicSpellMorePage), 0);
    }
}

void CQDSpellRadialPopup::AddFeatEntry(uint16_t a_nFeat, CPanelRadialMenu* a_pMenu, int32_t a_nEntry,
                                       const SelectCallback& a_select)
{
    using namespace spellradialpopup_abilities_cpp;
    const CQDFeat* l_pFeat = Feat(a_nFeat);
    CQDCCreature* l_pPlayer = Player();
    if (l_pFeat == nullptr || a_pMenu == nullptr) {
        return;
    }
    int32_t l_nUses = kUnlimitedUses;
    if (!IsGameMaster()) {
        const CQDCCreatureStats* l_pStats = l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
        // Missing statistics count as zero uses, which disables the entry outside assignment mode.
        l_nUses = l_pStats != nullptr ? l_pStats->GetFeatUses(a_nFeat) : 0;
    }
    const CQDSpell* l_pSpell = Spell(l_pFeat->m_nSpellId);
    // A feat whose spell has sub-spells opens a submenu instead of being usable itself. a_select
    // is not used on this path, and uses and target are checked for each sub-spell when the
    // submenu is built.
    if (l_pSpell != nullptr && l_pSpell->m_nSubRadialSpellCount > 0) {
        a_pMenu->SetSubmenuEntryStrRef(a_nEntry, IconName(l_pFeat->m_cIcon).c_str(), l_pFeat->m_nNameStrref,
                                       Builder(this, &CQDSpellRadialPopup::BuildFeatSubSpellMenu), a_nFeat);
        return;
    }
    auto* l_pIcon = new CGuiIcon(l_pFeat->m_cIcon);
    if (l_nUses != kUnlimitedUses) {
        l_pIcon->SetText(Number(l_nUses));
    }
    a_pMenu->SetIconEntryStrRef(a_nEntry, l_pIcon, l_pFeat->m_nNameStrref, a_select, a_nFeat);
    CQDClientApp* l_pApp = App();
    const bool l_bOnSelf = l_pApp != nullptr && m_oidTarget == l_pApp->GetPlayerCreatureId();
    // A feat with m_bTargetSelf set needs the popup to be open on the player's own creature: with
    // 3 uses left it is still disabled on another target.
    const bool l_bEnabled = IsAssignmentMode() || (l_nUses > 0 && (l_pFeat->m_bTargetSelf == 0 || l_bOnSelf));
    if (!l_bEnabled) {
        a_pMenu->DisableEntry(a_nEntry);
    }
}

CPanelRadialMenu* CQDSpellRadialPopup::BuildFeatSubSpellMenu(int32_t a_nValue)
{
    using namespace spellradialpopup_abilities_cpp;
    CPanelRadialMenu* l_pMenu = NewMenu();
    const uint16_t l_nFeat = static_cast<uint16_t>(static_cast<uint32_t>(a_nValue) & 0xffff);
    CQDCCreature* l_pPlayer = Player();
    const CQDCCreatureStats* l_pStats = l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
    const CQDFeat* l_pFeat = Feat(l_nFeat);
    const CQDSpell* l_pSpell = l_pFeat != nullptr ? Spell(l_pFeat->m_nSpellId) : nullptr;
    if (l_pStats == nullptr || l_pSpell == nullptr) {
        return l_pMenu;
    }
    const int32_t l_nUses = l_pStats->GetFeatUses(l_nFeat);
    CQDClientApp* l_pApp = App();
    const bool l_bOnSelf = l_pApp != nullptr && m_oidTarget == l_pApp->GetPlayerCreatureId();
    // The index is also the entry position, so a sub-spell that cannot be found leaves a gap and
    // the others keep their places. The second bound stops a long list from running past the
    // menu's entries.
    for (uint8_t i = 0; i < l_pSpell->m_nSubRadialSpellCount && i < kEntries; ++i) {
        const CQDSpell* l_pSub = Spell(l_pSpell->GetSubSpell(i));
        if (l_pSub == nullptr) {
            continue;
        }
        auto* l_pIcon = new CGuiIcon(l_pSub->m_cIcon);
        l_pIcon->SetText(Number(l_nUses));
        // The sub-spell's feat sub id rides in the high half of the feat's value.
        const uint32_t l_nValue = (static_cast<uint32_t>(l_pSub->m_nFeatId) & 0xffff0000u) | l_nFeat;
        l_pMenu->SetIconEntryStrRef(i, l_pIcon, l_pSub->m_nName, Select(this, &CQDSpellRadialPopup::OnUseFeat),
                                    static_cast<int32_t>(l_nValue));
        if (!IsAssignmentMode() && (l_nUses == 0 || (l_pFeat->m_bTargetSelf != 0 && !l_bOnSelf))) {
            l_pMenu->DisableEntry(i);
        }
    }
    return l_pMenu;
}

// Accepts plain feats and sub-spell choices alike. For 0x00020384 the feat looked up is 0x0384,
// while the slot, picker or request receives the whole value, so the sub id is kept.
void CQDSpellRadialPopup::OnUseFeat(int32_t a_nValue)
{
    using namespace spellradialpopup_abilities_cpp;
    const uint32_t l_nValue = static_cast<uint32_t>(a_nValue);
    // Assignment is settled first because it needs neither a player creature nor a resolvable feat
    // here.
    if (IsAssignmentMode()) {
        AssignFeatToSlot(m_pSlot, l_nValue);
        return;
    }
    CQDCCreature* l_pPlayer = Player();
    const CQDFeat* l_pFeat = Feat(l_nValue & 0xffff);
    if (l_pPlayer == nullptr || l_pFeat == nullptr) {
        return;
    }
    if (m_oidTarget == l_pPlayer->m_idSelf && l_pFeat->m_bTargetSelf == 0) {
        // A feat aimed at others, chosen on the own creature: the player picks the target.
        (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_FEAT, a_nValue, "");
        return;
    }
    l_pPlayer->RequestInput6(l_nValue, m_oidTarget, &m_vTarget);
}

// ---- Special abilities ----

int32_t CQDSpellRadialPopup::CountSpecialAbilityUses(const CQDCCreature* a_pCreature, int32_t a_nSpell,
                                                     uint8_t a_nCasterLevel)
{
    return a_pCreature != nullptr ? a_pCreature->CountReadyUses(a_nSpell, a_nCasterLevel) : 0;
}

void CQDSpellRadialPopup::FillSpecialAbilityPage(CPanelRadialMenu* a_pMenu, int32_t a_nStart)
{
    using namespace spellradialpopup_abilities_cpp;
    // A null menu means the entries go directly onto this popup, as its first level.
    CPanelRadialMenu* l_pMenu = a_pMenu != nullptr ? a_pMenu : this;
    const CQDCCreature* l_pPlayer = Player();
    // The negative check has to precede the cast to size_t, which would turn -1 into a huge index.
    if (l_pPlayer == nullptr || l_pPlayer->m_pSpecialAbilities == nullptr || l_pPlayer->m_pSpecialAbilities->empty() ||
        a_nStart < 0) {
        return;
    }
    const std::vector<CQDCCreature::CSpecialAbility>& r_list = *l_pPlayer->m_pSpecialAbilities;
    std::vector<uint32_t> l_aPlaced;
    l_aPlaced.reserve(16);
    int32_t l_nPlaces = 0;
    size_t l_nIndex = static_cast<size_t>(a_nStart);
    for (; l_nIndex < r_list.size() && l_nPlaces < kPageEntries; ++l_nIndex) {
        const CQDCCreature::CSpecialAbility& r_ability = r_list[l_nIndex];
        // Rows are compared by spell alone, so of two rows on this page with the same spell at
        // caster levels 5 and 9, the earlier one supplies the level used.
        if (std::find(l_aPlaced.begin(), l_aPlaced.end(), r_ability.m_nSpell) != l_aPlaced.end()) {
            continue;
        }
        l_aPlaced.push_back(r_ability.m_nSpell);
        // The running place is translated to a menu position through kAbilityOrder; the loop
        // condition keeps the index below kPageEntries.
        const int32_t l_nEntry = kAbilityOrder[l_nPlaces++];
        const int32_t l_nSpell = static_cast<int32_t>(r_ability.m_nSpell);
        const CQDSpell* l_pSpell = Spell(l_nSpell);
        if (l_pSpell == nullptr) {
            continue;
        }
        const int32_t l_nCount = CountSpecialAbilityUses(l_pPlayer, l_nSpell, r_ability.m_nCasterLevel);
        auto* l_pIcon = new CGuiMetaMagicIcon(l_pSpell->m_cIcon, 0);
        l_pIcon->SetText(Number(l_nCount));
        // The whole eight bits of the caster level, so that levels above 15 arrive whole.
        const uint32_t l_nValue = (static_cast<uint32_t>(r_ability.m_nCasterLevel) << kCasterLevelShift) |
                                  (static_cast<uint32_t>(l_nSpell) & 0xffff);
        l_pMenu->SetIconEntryStrRef(l_nEntry, l_pIcon, l_pSpell->m_nName,
                                    Select(this, &CQDSpellRadialPopup::OnUseSpecialAbility),
                                    static_cast<int32_t>(l_nValue));
        if (!IsAssignmentMode() && (l_nCount == 0 || !CanTarget(l_nSpell))) {
            l_pMenu->DisableEntry(l_nEntry);
        }
    }
    // The loop index stands at the first row not yet read. Stopping at 8 in a list of 12 hands 8
    // to the next page, which resumes there.
    if (l_nIndex < r_list.size()) {
        l_pMenu->SetSubmenuEntryStrRef(kEntryMore, "IR_MORE_SP_AB", kStrRefMoreAbilities,
                                       Builder(this, &CQDSpellRadialPopup::BuildSpecialAbilityMenu),
                                       static_cast<int32_t>(l_nIndex));
    }
}

// The value is the list index that the previous page stored in its entry for more abilities.
CPanelRadialMenu* CQDSpellRadialPopup::BuildSpecialAbilityMenu(int32_t a_nValue)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    FillSpecialAbilityPage(l_pMenu, a_nValue);
    return l_pMenu;
}

void CQDSpellRadialPopup::OnUseSpecialAbility(int32_t a_nValue)
{
    using namespace spellradialpopup_abilities_cpp;
    const uint32_t l_nValue = static_cast<uint32_t>(a_nValue);
    if (IsAssignmentMode()) {
        AssignSpecialAbilityToSlot(m_pSlot, l_nValue);
        return;
    }
    if (CQDCCreature* l_pPlayer = Player()) {
        // Undoes the packing of FillSpecialAbilityPage: the spell comes from the low sixteen bits
        // and the caster level from the eight bits at kCasterLevelShift. That shift must be at
        // least 16, or the two would overlap.
        l_pPlayer->RequestInput35(l_nValue & 0xffff, static_cast<uint8_t>((l_nValue >> kCasterLevelShift) & 0xff),
                                  m_oidTarget, &m_vTarget);
    }
}
