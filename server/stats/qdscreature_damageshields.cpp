// Damage shields: whoever damages a shielded creature takes damage back, one damage effect and one
// hit visual per shield.
#include <vector>

#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "tavbase/twoda.h"

namespace qdsdamageshields_impl {

// This number also bounds the walk over the effect list in ResolveDamageShields, so it does more
// than pick out the shields.
constexpr uint16_t kEffectDamageShield = 61;
constexpr uint16_t kEffectDamage = 38;
constexpr uint16_t kEffectVisual = 30;
// Must stay above 15, because integers 14 and 15 are filled besides the 13 damage kinds.
constexpr int32_t kDamageIntegers = 20;
constexpr int32_t kDamageKinds = 13;

// A copy of the first three integers of a shield effect. Copying the values keeps the damage loop
// independent of effects that may be removed or moved meanwhile.
struct Shield {
    int32_t m_nAmount;
    int32_t m_nCostRow;
    int32_t m_nFlag;
};

// A missing table reads as 0, so a shield then deals its fixed amount without a random part.
int32_t ShieldTableInt(const C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn)
{
    int32_t l_nValue = 0;
    if (a_pTable != nullptr) {
        a_pTable->GetINTEntry(a_nRow, CTavString(a_pColumn), l_nValue);
    }
    return l_nValue;
}

}  // namespace qdsdamageshields_impl

// Called on the shielded creature with the one who damaged it. It gathers the shields first, then
// applies a damage effect and a visual to the damager for each.
void CQDSCreature::ResolveDamageShields(CQDSCreature* a_pDamager)
{
    using namespace qdsdamageshields_impl;
    if (a_pDamager == nullptr) {
        return;
    }
    // The shields are read first: when the damager is this creature, what it applies joins the very
    // list being walked.
    std::vector<Shield> l_shields;
    // Stopping at the first higher type relies on the effect list being sorted by type; a shield
    // placed behind a higher type would be missed.
    for (int32_t i = 0; i < m_lstEffects.num && m_lstEffects[i]->m_nType <= kEffectDamageShield; ++i) {
        const CGameEffect* l_pEffect = m_lstEffects[i];
        if (l_pEffect->m_nType == kEffectDamageShield) {
            l_shields.push_back({l_pEffect->GetInteger(0), l_pEffect->GetInteger(1), l_pEffect->GetInteger(2)});
        }
    }
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    const C2DA* l_pCosts = l_pTables != nullptr ? l_pTables->m_pIPRP_DAMAGECOST.get() : nullptr;
    const C2DA* l_pVisuals = l_pTables != nullptr ? l_pTables->m_pDamageHitVisual.get() : nullptr;
    for (const Shield& a_shield : l_shields) {
        const int32_t l_nDice = ShieldTableInt(l_pCosts, a_shield.m_nCostRow, "NumDice");
        const int32_t l_nDie = ShieldTableInt(l_pCosts, a_shield.m_nCostRow, "Die");
        // Without dice the "Die" column is a flat bonus: 0 and 4 give 4, while 2 and 6 roll
        // between 2 and 12.
        const int32_t l_nRandom = l_nDice != 0 ? CQDRules::RollDice(static_cast<uint8_t>(l_nDice), static_cast<uint8_t>(l_nDie))
                                               : l_nDie;
        // The flag is a bit, while the integers of the effect and the visual table's rows go by
        // index.
        const int32_t l_nKind = CQDRules::GetFlagIndex(static_cast<uint32_t>(a_shield.m_nFlag));
        auto* l_pDamage = new CGameEffect(1);
        l_pDamage->m_nType = kEffectDamage;
        l_pDamage->SetDurationType(CGameEffect::DURATION_INSTANT);
        l_pDamage->SetNumIntegers(kDamageIntegers);
        for (int32_t k = 0; k < kDamageKinds; ++k) {
            // One kind receives the whole sum and the others -1. An amount of 5 with a roll of 3
            // puts 8 in the shield's kind.
            l_pDamage->SetInteger(k, k == l_nKind ? a_shield.m_nAmount + l_nRandom : -1);
        }
        l_pDamage->SetInteger(14, 1000);
        l_pDamage->SetInteger(15, a_shield.m_nFlag);
        // The shielded creature is the creator, so the damage is credited to it and not to the
        // damager.
        l_pDamage->SetCreator(m_idSelf);
        a_pDamager->ApplyEffect(l_pDamage, 0, 0);

        auto* l_pVisual = new CGameEffect(1);
        l_pVisual->m_nType = kEffectVisual;
        l_pVisual->SetDurationType(CGameEffect::DURATION_INSTANT);
        l_pVisual->SetNumIntegers(CGameEffect::kDefaultIntegers);
        // The row is the damage kind, so the visual matches the damage just applied.
        l_pVisual->SetInteger(0, ShieldTableInt(l_pVisuals, l_nKind, "VisualEffectID"));
        l_pVisual->SetCreator(m_idSelf);
        a_pDamager->ApplyEffect(l_pVisual, 0, 0);
    }
}
