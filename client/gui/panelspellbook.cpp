#include "clientgui/panelspellbook.h"

#include <algorithm>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdclass.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"

namespace panelspellbook_cpp {

// Classes that cast from the spells they know, and the two that gain spells at class level 4.
bool CastsKnownSpells(int32_t a_nClassId)
{
    return a_nClassId == 1 || a_nClassId == 9 || a_nClassId == 10;
}

bool PassesMetaMagic(int32_t a_nSpell, uint8_t a_nMetaMagic)
{
    if (a_nMetaMagic == 0) {
        return true;
    }
    const CQDSpell* l_pSpell =
        g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpell) : nullptr;
    return l_pSpell != nullptr && (l_pSpell->m_nAllowedMetamagic & a_nMetaMagic) != 0;
}

int32_t DomainSpell(uint8_t a_nDomain, int32_t a_nLevel)
{
    const CQDDomain* l_pDomain = g_pRules != nullptr ? g_pRules->GetDomain(a_nDomain) : nullptr;
    if (l_pDomain == nullptr || a_nLevel < 0 || a_nLevel >= CQDDomain::kSpellLevels) {
        return -1;
    }
    return l_pDomain->m_lstSpells[a_nLevel];
}

}  // namespace panelspellbook_cpp

namespace psb = panelspellbook_cpp;

CPanelSpellBook::CPanelSpellBook()
{
    SetLayoutName("PNL_SPELLBOOK");
    for (int32_t i = 0; i < kLevels; ++i) {
        m_aLevelTabs[i].m_nTooltipStrRef = static_cast<int32_t>(CPanelSpellMemorize::kFirstLevelStrRef) + i;
        m_levelGroup.Add(&m_aLevelTabs[i]);
        m_aLevelTabs[i].SetEnabled(0);
    }
    m_levelGroup.Select(0);
    m_levelGroup.SetSelectionCallback(this, &CPanelSpellBook::OnLevelTabSelected);
    for (int32_t i = 0; i < kRows; ++i) {
        CGuiTreeRow& r_row = m_aRows[i];
        r_row.m_nMetaMagic = kMetaMagicRows[i].m_nMetaMagic;
        r_row.m_nFeat = kMetaMagicRows[i].m_nFeat;
        r_row.m_nLevelAdjustment = kMetaMagicRows[i].m_nAdjustment;
    }
    m_aRows[0].SetChecked(1);
}

CQDCCreatureStatsFull* CPanelSpellBook::Stats() const
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    return l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
}

CPanelSpellMemorize* CPanelSpellBook::GetMemorizePanel() const
{
    return dynamic_cast<CPanelSpellMemorize*>(m_getMemorize());
}

int32_t CPanelSpellBook::GetNextSpell(int32_t a_nLevel, int32_t& r_nIterator, int32_t& r_bDomain,
                                      uint8_t a_nMetaMagic) const
{
    r_bDomain = 0;
    const CQDCCreatureStatsFull* l_pStats = Stats();
    if (l_pStats == nullptr || a_nLevel < 0 || a_nLevel >= kLevels || r_nIterator < 0) {
        return -1;
    }
    if (psb::CastsKnownSpells(m_nClassId)) {
        if (m_nClassIndex >= CQDCCreatureStats::kClassSlots) {
            return -1;
        }
        const std::vector<int32_t>& r_known = l_pStats->m_ClassInfo[m_nClassIndex].m_aKnownSpells[a_nLevel];
        while (static_cast<size_t>(r_nIterator) < r_known.size()) {
            const int32_t l_nSpell = r_known[static_cast<size_t>(r_nIterator++)];
            if (psb::PassesMetaMagic(l_nSpell, a_nMetaMagic)) {
                return l_nSpell;
            }
        }
        return -1;
    }
    if ((m_nClassId == 6 || m_nClassId == 7) && l_pStats->GetClassLevel(m_nClassIndex) < 4) {
        return -1;
    }
    const int32_t l_nSpells = g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->m_nNumSpells : 0;
    while (r_nIterator < l_nSpells) {
        const int32_t l_nSpell = r_nIterator++;
        if (CQDCCreatureStats::SpellLevelForClass(l_nSpell, static_cast<uint8_t>(m_nClassId)) == a_nLevel &&
            psb::PassesMetaMagic(l_nSpell, a_nMetaMagic)) {
            return l_nSpell;
        }
    }
    if (m_nClassId != 2 || m_nClassIndex >= CQDCCreatureStats::kClassSlots) {
        return -1;
    }
    const CQDCClassSlot& r_class = l_pStats->m_ClassInfo[m_nClassIndex];
    const int32_t l_nFirst = psb::DomainSpell(r_class.m_nDomain1, a_nLevel);
    const int32_t l_nSecond = psb::DomainSpell(r_class.m_nDomain2, a_nLevel);
    while (r_nIterator < l_nSpells + 2) {
        const bool l_bFirst = r_nIterator == l_nSpells;
        ++r_nIterator;
        const int32_t l_nSpell = l_bFirst ? l_nFirst : l_nSecond;
        if (l_nSpell < 0 || (!l_bFirst && l_nSpell == l_nFirst) || !psb::PassesMetaMagic(l_nSpell, a_nMetaMagic)) {
            continue;
        }
        r_bDomain = 1;
        return l_nSpell;
    }
    return -1;
}

bool CPanelSpellBook::CanCastAtLevel(int32_t a_nLevel) const
{
    const CQDCCreatureStatsFull* l_pStats = Stats();
    if (l_pStats == nullptr || m_nClassId < 0) {
        return false;
    }
    const CQDClass* l_pClass = g_pRules != nullptr && g_pRules->m_lstClasses != nullptr && m_nClassId < g_pRules->m_nNumClasses
                                   ? &g_pRules->m_lstClasses[m_nClassId]
                                   : nullptr;
    if (l_pClass == nullptr || l_pClass->m_nPrimaryAbility >= CQDCCreatureStats::kAbilities) {
        return true;
    }
    return l_pStats->m_anAbilities[l_pClass->m_nPrimaryAbility] >= 10 + a_nLevel;
}

bool CPanelSpellBook::HasSpells(int32_t a_nRow, int32_t a_nLevel) const
{
    if (a_nRow < 0 || a_nRow >= kRows || !CanCastAtLevel(a_nLevel)) {
        return false;
    }
    const MetaMagicRow& r_row = kMetaMagicRows[a_nRow];
    const CQDCCreatureStatsFull* l_pStats = Stats();
    if (r_row.m_nMetaMagic != 0 && (l_pStats == nullptr || !l_pStats->HasFeat(static_cast<uint16_t>(r_row.m_nFeat), true))) {
        return false;
    }
    const int32_t l_nBase = a_nLevel - r_row.m_nAdjustment;
    if (l_nBase < 0) {
        return false;
    }
    int32_t l_nIterator = 0;
    int32_t l_bDomain = 0;
    return GetNextSpell(l_nBase, l_nIterator, l_bDomain, r_row.m_nMetaMagic) >= 0;
}

int32_t CPanelSpellBook::GetLevelCount() const
{
    const CQDCCreatureStatsFull* l_pStats = Stats();
    if (l_pStats == nullptr) {
        return 0;
    }
    for (int32_t l_nLevel = kLevels - 1; l_nLevel >= 0; --l_nLevel) {
        if (!CanCastAtLevel(l_nLevel)) {
            continue;
        }
        if (m_bPreparesSpells != 0) {
            if (l_pStats->GetNumMemorizedSpells(m_nClassIndex, static_cast<uint8_t>(l_nLevel)) > 0) {
                return l_nLevel + 1;
            }
            continue;
        }
        for (int32_t l_nRow = 0; l_nRow < kRows; ++l_nRow) {
            if (HasSpells(l_nRow, l_nLevel)) {
                return l_nLevel + 1;
            }
        }
    }
    return 0;
}

void CPanelSpellBook::SetLevelCount(int32_t a_nCount)
{
    const int32_t l_nCount = std::clamp(a_nCount, 0, kLevels);
    if (l_nCount > 0 && m_nSelectedLevel >= l_nCount) {
        OnLevelSelected(l_nCount - 1);
    }
    for (int32_t i = 0; i < kLevels; ++i) {
        m_aLevelTabs[i].SetEnabled(i < l_nCount ? 1 : 0);
    }
    m_nEnabledLevels = l_nCount;
}

void CPanelSpellBook::SelectClass(uint8_t a_nClassIndex)
{
    m_nClassId = -1;
    m_nClassIndex = a_nClassIndex;
    const CQDCCreatureStatsFull* l_pStats = Stats();
    if (l_pStats != nullptr) {
        m_nClassId = l_pStats->GetClass(a_nClassIndex);
        m_bPreparesSpells = m_nClassId != 1 && m_nClassId != 9 ? 1 : 0;
        if (m_bPreparesSpells != 0) {
            m_openMemorize();
        } else {
            m_destroyMemorize();
            m_bArrowShown = 0;
        }
        if (CPanelSpellMemorize* l_pMemorize = GetMemorizePanel()) {
            l_pMemorize->SetClass(a_nClassIndex);
        }
    }
    m_nExpandedLevel = -1;
    OnLevelSelected(m_nSelectedLevel);
}

int CPanelSpellBook::OnLevelTabSelected(int32_t a_nLevel)
{
    if (a_nLevel >= 0) {
        OnLevelSelected(a_nLevel);
    }
    return 1;
}

void CPanelSpellBook::OnLevelSelected(int32_t a_nLevel)
{
    if (a_nLevel < 0 || a_nLevel >= kLevels) {
        return;
    }
    m_nSelectedLevel = a_nLevel;
    m_levelGroup.Select(a_nLevel);
    if ((m_nFlags & kHoldRebuild) == 0) {
        RequestRebuild();
    }
    CPanelSpellMemorize* l_pMemorize = m_bPreparesSpells != 0 ? GetMemorizePanel() : nullptr;
    if (l_pMemorize == nullptr) {
        return;
    }
    if (m_nExpandedLevel >= 0 && m_nExpandedLevel != a_nLevel && l_pMemorize->GetRow(m_nExpandedLevel).IsChecked() != 0) {
        l_pMemorize->ToggleLevel(&l_pMemorize->GetRow(m_nExpandedLevel));
    }
    m_nExpandedLevel = -1;
    if (l_pMemorize->GetRow(a_nLevel).IsChecked() == 0) {
        l_pMemorize->ToggleLevel(&l_pMemorize->GetRow(a_nLevel));
        m_nExpandedLevel = a_nLevel;
    }
}

void CPanelSpellBook::OnLevelDown()
{
    if (m_nSelectedLevel > 0) {
        OnLevelSelected(m_nSelectedLevel - 1);
    }
}

void CPanelSpellBook::OnLevelUp()
{
    if (m_nSelectedLevel + 1 < m_nEnabledLevels) {
        OnLevelSelected(m_nSelectedLevel + 1);
    }
}

void CPanelSpellBook::SelectSpell(int32_t a_nSpell, int32_t a_bDomain, uint8_t a_nMetaMagic)
{
    m_nSelectedSpell = a_nSpell;
    m_bSelectedDomain = a_bDomain;
    m_nSelectedMetaMagic = a_nMetaMagic;
    CPanelSpellMemorize* l_pMemorize = m_bPreparesSpells != 0 ? GetMemorizePanel() : nullptr;
    if (a_nSpell < 0) {
        m_bArrowShown = 0;
        if (l_pMemorize != nullptr) {
            l_pMemorize->HighlightLevel(-1, 1);
        }
        return;
    }
    m_bArrowShown = m_bPreparesSpells;
    if (l_pMemorize != nullptr) {
        l_pMemorize->HighlightLevel(m_nSelectedLevel, 1);
    }
}

void CPanelSpellBook::OnArrowClicked()
{
    CPanelSpellMemorize* l_pMemorize = m_bPreparesSpells != 0 ? GetMemorizePanel() : nullptr;
    if (l_pMemorize != nullptr && m_nSelectedSpell >= 0) {
        l_pMemorize->AddToFirstFreeSlot(m_nSelectedLevel, m_nSelectedSpell, 0, m_bSelectedDomain, m_nSelectedMetaMagic);
    }
}

void CPanelSpellBook::Rebuild()
{
    m_nFlags |= kHoldRebuild;
    if (Stats() != nullptr) {
        SetLevelCount(GetLevelCount());
    }
    for (int32_t i = 0; i < kRows; ++i) {
        m_aRows[i].m_bInChain = HasSpells(i, m_nSelectedLevel) ? 1 : 0;
    }
    m_nFlags &= ~kHoldRebuild;
}

void CPanelSpellBook::OnOpened()
{
    const CQDCCreatureStatsFull* l_pStats = Stats();
    if (l_pStats == nullptr) {
        return;
    }
    for (uint8_t i = 0; i < l_pStats->m_nNumClasses && i < CQDCCreatureStats::kClassSlots; ++i) {
        const uint8_t l_nClassId = l_pStats->GetClass(i);
        if (g_pRules != nullptr && g_pRules->m_lstClasses != nullptr && l_nClassId < g_pRules->m_nNumClasses &&
            g_pRules->m_lstClasses[l_nClassId].m_bIsSpellCasterClass != 0) {
            SelectClass(i);
            return;
        }
    }
}

int32_t CPanelSpellBook::Update(float /*a_fSeconds*/)
{
    if ((m_nFlags & kRebuild) != 0) {
        m_nFlags &= ~kRebuild;
        Rebuild();
    }
    m_nFlags &= ~kChainChanged;
    m_bUpdating = 0;
    return kUpdateStop;
}
