// A spent spell given back: the damage effect's concentration check returns the spell a caster
// lost when the damage broke the cast.
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"

namespace qdscreature_spellrestore {

constexpr uint8_t kSpecialAbilityEntry = 254;
constexpr uint32_t kAbilityReady = 1;

const CQDSpell* RestoredSpell(int32_t a_nSpell)
{
    return g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpell)
                                                                    : nullptr;
}

}  // namespace qdscreature_spellrestore

void CQDSCreature::RestoreSpell(int32_t a_nSpell, uint8_t a_nClassEntry)
{
    using namespace qdscreature_spellrestore;
    if (m_pStats == nullptr || a_nSpell < 0) {
        return;
    }
    if (a_nClassEntry == kSpecialAbilityEntry) {
        for (int32_t i = 0; i < m_pStats->m_lstSpecialAbilities.num; ++i) {
            CQDSSpecialAbility& r_ability = m_pStats->m_lstSpecialAbilities[i];
            if (r_ability.m_nSpellId == static_cast<uint32_t>(a_nSpell) && (r_ability.m_nFlags & kAbilityReady) == 0) {
                r_ability.m_nFlags |= kAbilityReady;
                return;
            }
        }
        return;
    }
    const CQDSpell* l_pSpell = RestoredSpell(a_nSpell);
    if (a_nClassEntry >= m_pStats->GetNumClasses() || l_pSpell == nullptr) {
        return;
    }
    // A cast spends its master spell's slot, as the spell book counts it.
    int32_t l_nSpell = a_nSpell;
    if (l_pSpell->m_nMasterSpell >= 0 && l_pSpell->m_nMasterSpell != a_nSpell) {
        if (const CQDSpell* l_pMaster = RestoredSpell(l_pSpell->m_nMasterSpell)) {
            l_nSpell = l_pSpell->m_nMasterSpell;
            l_pSpell = l_pMaster;
        }
    }
    CQDSCreatureClass* l_pEntry = m_pStats->GetClassInfo(a_nClassEntry);
    if (l_pEntry == nullptr) {
        return;
    }
    for (uint8_t l_nLevel = 0; l_nLevel < CQDSCreatureClass::kSpellLevels; ++l_nLevel) {
        for (uint8_t l_nSlot = 0; l_nSlot < l_pEntry->GetNumberMemorizedSpellSlots(l_nLevel); ++l_nSlot) {
            if (l_pEntry->GetMemorizedSpellInSlot(l_nLevel, l_nSlot) == l_nSpell &&
                l_pEntry->GetMemorizedSpellReadyState(l_nLevel, l_nSlot) == 0) {
                l_pEntry->SetMemorizedSpellReadyState(l_nLevel, l_nSlot, 1);
                return;
            }
        }
    }
    // A caster without prepared slots gets back a cast of the spell's level, never more than a day's.
    const uint8_t l_nLevel = l_pSpell->GetSpellLevel(l_pEntry->m_nClass);
    if (l_nLevel < CQDSCreatureClass::kSpellLevels &&
        l_pEntry->m_aSpellsPerDayLeft[l_nLevel] < l_pEntry->m_aSpellsPerDay[l_nLevel]) {
        ++l_pEntry->m_aSpellsPerDayLeft[l_nLevel];
    }
}
