// The character sheet values a player's client was last given, by group. The statistics fill the
// groups asked for (the creature's effect-icon list through the message writers' own copy, so
// that the sheet and the update keep it alike); the message writers compare a fresh snapshot with
// the last one and send what changed.
#pragma once

#include <cstdint>
#include <vector>

#include "gamerules/qdcombatinformation.h"
#include "tavbase/tavarraylist.h"

class CQDSCreature;

struct CQDSSheetListEntry {
    uint8_t m_nId = 0;
    uint32_t m_nValue = 0;
};

struct CQDSSheetValues {
    // Group bits of CQDSCreatureStats::FillSheetValues.
    static constexpr uint32_t kAbilities = 0x1;
    static constexpr uint32_t kFortitude = 0x2;
    static constexpr uint32_t kWill = 0x4;
    static constexpr uint32_t kReflex = 0x8;
    static constexpr uint32_t kExperience = 0x10;
    static constexpr uint32_t kAttackBonus = 0x20;
    static constexpr uint32_t kCombatSummary = 0x40;
    static constexpr uint32_t kSkills = 0x80;
    static constexpr uint32_t kList = 0x100;
    static constexpr uint32_t kFeats = 0x200;
    static constexpr uint32_t kArmourClass = 0x400;
    static constexpr uint32_t kHitPoints = 0x800;
    static constexpr uint32_t kNegativeLevels = 0x1000;
    static constexpr uint32_t kBaseFortitude = 0x2000;
    static constexpr uint32_t kBaseWill = 0x4000;
    static constexpr uint32_t kBaseReflex = 0x8000;

    // 0x1: effective abilities, base abilities (pre-polymorph strength, dexterity and constitution
    // while polymorphed), the effect bonus of each ability, and the armour-capped less the
    // uncapped dexterity modifier.
    uint8_t m_aAbilities[6] = {};
    uint8_t m_aBaseAbilities[6] = {};
    int32_t m_aAbilityEffectBonus[6] = {};
    int32_t m_nArmourDexterityDifference = 0;
    int32_t m_nFortitude = 0;
    int32_t m_nWill = 0;
    int32_t m_nReflex = 0;
    int32_t m_nBaseFortitude = 0;
    int32_t m_nBaseWill = 0;
    int32_t m_nBaseReflex = 0;
    uint32_t m_nExperience = 0;
    int32_t m_nBaseAttackBonus = 0;
    int32_t m_bUnarmedAttackTable = 0;
    CQDCombatInformation m_combatInformation;
    int32_t m_nArmourClass = 0;
    int32_t m_nCurrentHitPoints = 0;
    int32_t m_nMaxHitPoints = 0;
    std::vector<int8_t> m_aSkillRanks;
    CTavArrayList<CQDSSheetListEntry> m_lstEntries;
    uint32_t m_oidCreature = 0x7f000000;
    std::vector<uint16_t> m_lstFeats;
    std::vector<uint16_t> m_lstBonusFeats;
    std::vector<uint8_t> m_aNegativeLevels;
};
