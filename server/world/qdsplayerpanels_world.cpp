// What the players' panel records ask of stores, creatures and placeables.
#include <algorithm>
#include <vector>

#include "gamerules/qdrules.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"
#include "serverworld/serverworldservices.h"

namespace qdsplayerpanels_world {

constexpr uint8_t kEffectBonusAbility = 4;
constexpr uint8_t kNoSkill = 255;

CQDSObject* AsObject(CQDGameObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerObject() : nullptr;
}

CQDSCreature* AsCreature(CQDGameObject* a_pObject)
{
    CQDSObject* l_pObject = AsObject(a_pObject);
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

CQDSStore* AsStore(CQDGameObject* a_pObject)
{
    CQDSObject* l_pObject = AsObject(a_pObject);
    return l_pObject != nullptr ? l_pObject->AsServerStore() : nullptr;
}

std::vector<uint16_t> Copy(const CTavArrayList<uint16_t>& a_list)
{
    std::vector<uint16_t> l_copy;
    for (int32_t i = 0; i < a_list.num; ++i) {
        l_copy.push_back(a_list[i]);
    }
    return l_copy;
}

}  // namespace qdsplayerpanels_world

uint8_t CServerWorldServices::GetFirstStockedStoreTab(CQDGameObject* a_pStore)
{
    CQDSStore* l_pStore = qdsplayerpanels_world::AsStore(a_pStore);
    if (l_pStore == nullptr) {
        return 0;
    }
    for (int i = 0; i < CQDSStore::kPages; ++i) {
        if (l_pStore->m_aPages[i] != nullptr && l_pStore->m_aPages[i]->GetItemCount() > 0) {
            return static_cast<uint8_t>(i);
        }
    }
    return 0;
}

void CServerWorldServices::AddStoreCustomer(CQDGameObject* a_pStore, CQDSPlayer* a_pPlayer, int8_t a_nMarkupAdjust,
                                            int8_t a_nMarkdownAdjust)
{
    if (CQDSStore* l_pStore = qdsplayerpanels_world::AsStore(a_pStore)) {
        l_pStore->AddCustomer(a_pPlayer, a_nMarkupAdjust, a_nMarkdownAdjust);
    }
}

void CServerWorldServices::RemoveStoreCustomer(CQDGameObject* a_pStore, CQDSPlayer* a_pPlayer)
{
    if (CQDSStore* l_pStore = qdsplayerpanels_world::AsStore(a_pStore)) {
        l_pStore->RemoveCustomer(a_pPlayer);
    }
}

void CServerWorldServices::SetInventoryViewed(CQDGameObject* a_pCreature, int a_bViewed)
{
    CQDSCreature* l_pCreature = qdsplayerpanels_world::AsCreature(a_pCreature);
    if (l_pCreature == nullptr) {
        return;
    }
    l_pCreature->m_bInventoryViewed = a_bViewed != 0 ? 1 : 0;
    if (a_bViewed != 0) {
        l_pCreature->UpdateEncumbranceState(1);
    }
}

bool CServerWorldServices::GetItemRepositoryShape(CQDGameObject* a_pObject, uint32_t& r_nWidth, uint32_t& r_nHeight,
                                                  uint32_t& r_nPageSize)
{
    CQDSObject* l_pObject = qdsplayerpanels_world::AsObject(a_pObject);
    CQDSItemRepository* l_pRepository = nullptr;
    if (l_pObject == nullptr) {
        return false;
    }
    if (CQDSCreature* l_pCreature = l_pObject->AsServerCreature()) {
        l_pRepository = l_pCreature->m_pItemRepository.get();
    } else if (CQDSPlaceable* l_pPlaceable = l_pObject->AsServerPlaceable()) {
        l_pRepository = l_pPlaceable->m_pItemRepository.get();
    }
    if (l_pRepository == nullptr) {
        return false;
    }
    r_nWidth = l_pRepository->m_nWidth;
    r_nHeight = l_pRepository->m_nHeight;
    r_nPageSize = l_pRepository->m_nPageSize;
    return true;
}

bool CServerWorldServices::ReadSheetValues(CQDGameObject* a_pCreature, CQDSPlayerSheetSnapshot& r_values)
{
    using namespace qdsplayerpanels_world;
    CQDSCreature* l_pCreature = AsCreature(a_pCreature);
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
        return false;
    }
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_values.m_oidCreature = l_pCreature->m_idSelf;
    r_values.m_lstFeats = Copy(r_stats.m_lstFeats);
    r_values.m_lstBonusFeats = Copy(r_stats.m_lstBonusFeats);
    r_values.m_lstEffectIcons.clear();
    for (int32_t i = 0; i < l_pCreature->m_lstEffectIcons.num; ++i) {
        const CQDSEffectIcon& r_icon = l_pCreature->m_lstEffectIcons[i];
        r_values.m_lstEffectIcons.push_back({static_cast<uint8_t>(r_icon.m_nIcon), r_icon.m_bExpiring});
    }
    r_values.m_bEffectIconsSent = true;
    for (uint8_t i = 0; i < CQDSPlayerSheetSnapshot::kAbilities; ++i) {
        r_values.m_aAbilities[i] = r_stats.GetAbilityStat(i);
        r_values.m_aBaseAbilities[i] = r_stats.m_aAbilityScores[i];
        r_values.m_aAbilityBonuses[i] =
            l_pCreature->GetTotalEffectBonus(kEffectBonusAbility, nullptr, 0, 0, 0, 0, kNoSkill, i, 0);
    }
    // A polymorphed creature's sheet shows the body it will return to.
    if (l_pCreature->m_bPolymorphed != 0) {
        r_values.m_aBaseAbilities[CQDSCreatureStats::kAbilitySTR] = l_pCreature->m_nPrePolySTR;
        r_values.m_aBaseAbilities[CQDSCreatureStats::kAbilityDEX] = l_pCreature->m_nPrePolyDEX;
        r_values.m_aBaseAbilities[CQDSCreatureStats::kAbilityCON] = l_pCreature->m_nPrePolyCON;
    }
    r_values.m_nArmourDexReduction = r_stats.GetDEXMod(1) - r_stats.GetDEXMod(0);
    r_values.m_nFortitude = r_stats.GetFortSavingThrow(0);
    r_values.m_nWill = r_stats.GetWillSavingThrow(0);
    r_values.m_nReflex = r_stats.GetReflexSavingThrow(0);
    r_values.m_nClassCount = std::min<int32_t>(r_stats.m_nNumClasses, CQDSPlayerSheetSnapshot::kClassEntries);
    for (int32_t i = 0; i < r_values.m_nClassCount; ++i) {
        r_values.m_aClasses[i] = r_stats.m_aClasses[i].m_nClass;
    }
    r_values.m_nCurrentHitPoints = l_pCreature->GetCurrentHitPoints(0);
    r_values.m_nMaxHitPoints = l_pCreature->GetMaxHitPoints(1);
    r_values.m_nExperience = r_stats.m_nExperience;
    r_values.m_nUnarmedProgression = r_stats.GetUseUnarmedAttackTable(0);
    r_values.m_nBaseAttackBonus = r_stats.GetBaseAttackBonus(0);
    r_values.m_nBaseFortitude = r_stats.GetBaseFortSavingThrow();
    r_values.m_nBaseWill = r_stats.GetBaseWillSavingThrow();
    r_values.m_nBaseReflex = r_stats.GetBaseReflexSavingThrow();
    r_values.m_nArmorClass = l_pCreature->GetArmorClass();
    if (r_stats.m_pCombatInformation != nullptr) {
        r_values.m_combatInformation = *r_stats.m_pCombatInformation;
    }
    r_values.m_bCombatInformationSent = true;
    r_values.m_lstSkillRanks.clear();
    const uint16_t l_nSkills = g_pRules != nullptr ? g_pRules->m_nNumSkills : 0;
    for (uint16_t i = 0; i < l_nSkills; ++i) {
        r_values.m_lstSkillRanks.push_back(r_stats.GetSkillRank(i, nullptr, 0));
    }
    return true;
}

bool CServerWorldServices::IsPlayerCharacter(CQDGameObject* a_pCreature)
{
    CQDSCreature* l_pCreature = qdsplayerpanels_world::AsCreature(a_pCreature);
    return l_pCreature != nullptr && l_pCreature->m_pStats != nullptr && l_pCreature->m_pStats->m_bIsPC != 0;
}
