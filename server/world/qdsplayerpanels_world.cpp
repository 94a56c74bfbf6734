// What the players' panel records ask of stores, creatures and placeables: the character sheet's
// values read from the statistics, and the world table's panel entries.
#include <algorithm>
#include <utility>
#include <vector>

#include "gamerules/qdrules.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"
#include "serverstats/qdssheetvalues.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsplayerpanels_world.h"
#include "serverworld/qdsstore.h"
#include "serverworld/qdsworldobjects.h"

namespace qdsplayerpanels_world {


CQDSObject* AsObject(CQDGameObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerObject() : nullptr;
}

CQDSCreature* AsCreature(CQDGameObject* a_pObject)
{
    CQDSObject* l_pObject = AsObject(a_pObject);
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

}  // namespace qdsplayerpanels_world

// Returns false before r_values is touched when the object is no creature or has no statistics, so
// a reused snapshot then still holds its earlier contents. On success the lists and values below
// are overwritten in place.
bool ReadPlayerSheetValues(CQDGameObject* a_pCreature, CQDSPlayerSheetSnapshot& r_values)
{
    using namespace qdsplayerpanels_world;
    CQDSCreature* l_pCreature = AsCreature(a_pCreature);
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
        return false;
    }
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    // The statistics fill the sheet's values one way for every reader; the panel keeps its own
    // wider copy to compare against.
    using Sheet = CQDSSheetValues;
    Sheet l_sheet;
    // The copies below take their values from l_sheet, so a value added there needs its group in
    // this mask as well.
    r_stats.FillSheetValues(Sheet::kAbilities | Sheet::kFortitude | Sheet::kWill | Sheet::kReflex | Sheet::kExperience |
                                Sheet::kAttackBonus | Sheet::kCombatSummary | Sheet::kSkills | Sheet::kFeats |
                                Sheet::kArmourClass | Sheet::kHitPoints | Sheet::kBaseFortitude | Sheet::kBaseWill |
                                Sheet::kBaseReflex,
                            l_sheet);
    r_values.m_oidCreature = l_sheet.m_oidCreature;
    // l_sheet is local and its feat lists are not read again, so they are moved rather than
    // copied.
    r_values.m_lstFeats = std::move(l_sheet.m_lstFeats);
    r_values.m_lstBonusFeats = std::move(l_sheet.m_lstBonusFeats);
    // The icons come straight from the creature, not from the sheet. Without the clear, push_back
    // would append to a reused snapshot: three icons read twice would give six.
    r_values.m_lstEffectIcons.clear();
    for (int32_t i = 0; i < l_pCreature->m_lstEffectIcons.num; ++i) {
        const CQDSEffectIcon& r_icon = l_pCreature->m_lstEffectIcons[i];
        // The icon number is cut to its low 8 bits, so 300 would arrive as 44.
        r_values.m_lstEffectIcons.push_back({static_cast<uint8_t>(r_icon.m_nIcon), r_icon.m_bExpiring});
    }
    r_values.m_bEffectIconsSent = true;
    // This kAbilities is the snapshot's own entry count, not the Sheet::kAbilities flag in the
    // request above.
    for (int i = 0; i < CQDSPlayerSheetSnapshot::kAbilities; ++i) {
        r_values.m_aAbilities[i] = l_sheet.m_aAbilities[i];
        r_values.m_aBaseAbilities[i] = l_sheet.m_aBaseAbilities[i];
        r_values.m_aAbilityBonuses[i] = l_sheet.m_aAbilityEffectBonus[i];
    }
    r_values.m_nArmourDexReduction = l_sheet.m_nArmourDexterityDifference;
    r_values.m_nFortitude = l_sheet.m_nFortitude;
    r_values.m_nWill = l_sheet.m_nWill;
    r_values.m_nReflex = l_sheet.m_nReflex;
    // The class count is capped at what the snapshot's array holds, and classes beyond that are
    // dropped. Entries past m_nClassCount keep whatever they held before, so readers must stop at
    // the count.
    r_values.m_nClassCount = std::min<int32_t>(r_stats.m_nNumClasses, CQDSPlayerSheetSnapshot::kClassEntries);
    for (int32_t i = 0; i < r_values.m_nClassCount; ++i) {
        r_values.m_aClasses[i] = r_stats.m_aClasses[i].m_nClass;
    }
    r_values.m_nCurrentHitPoints = l_sheet.m_nCurrentHitPoints;
    r_values.m_nMaxHitPoints = l_sheet.m_nMaxHitPoints;
    r_values.m_nExperience = l_sheet.m_nExperience;
    r_values.m_nUnarmedProgression = l_sheet.m_bUnarmedAttackTable;
    r_values.m_nBaseAttackBonus = l_sheet.m_nBaseAttackBonus;
    r_values.m_nBaseFortitude = l_sheet.m_nBaseFortitude;
    r_values.m_nBaseWill = l_sheet.m_nBaseWill;
    r_values.m_nBaseReflex = l_sheet.m_nBaseReflex;
    r_values.m_nArmorClass = l_sheet.m_nArmourClass;
    r_values.m_combatInformation = l_sheet.m_combatInformation;
    r_values.m_bCombatInformationSent = true;
    // assign replaces the whole list, so its length follows the sheet's skill array and no old
    // ranks remain.
    r_values.m_lstSkillRanks.assign(l_sheet.m_aSkillRanks.begin(), l_sheet.m_aSkillRanks.end());
    return true;
}
