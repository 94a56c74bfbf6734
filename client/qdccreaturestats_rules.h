// The rules look-ups that the statistics' derived values, level-up checks and texts share. Every
// id that comes from a file or a message is checked against its table here, so a bad id reads as
// "no such entry" and never indexes past a table.
#pragma once

#include <cstdint>

#include "gamerules/qdclass.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"

class C2DA;

namespace qdccreaturestats_rules {

inline const CQDClass* Class(uint8_t a_nClass)
{
    if (g_pRules == nullptr || g_pRules->m_lstClasses == nullptr || a_nClass >= g_pRules->m_nNumClasses) {
        return nullptr;
    }
    return &g_pRules->m_lstClasses[a_nClass];
}

inline const CQDRace* Race(uint16_t a_nRace)
{
    if (g_pRules == nullptr || g_pRules->m_lstRaces == nullptr || a_nRace >= g_pRules->m_nNumRaces) {
        return nullptr;
    }
    return &g_pRules->m_lstRaces[a_nRace];
}

inline const CQDSkill* Skill(uint16_t a_nSkill)
{
    if (g_pRules == nullptr || g_pRules->m_lstSkills == nullptr || a_nSkill >= g_pRules->m_nNumSkills) {
        return nullptr;
    }
    return &g_pRules->m_lstSkills[a_nSkill];
}

inline const CQDSpell* Spell(int32_t a_nSpell)
{
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr) {
        return nullptr;
    }
    return g_pRules->m_pSpellArray->GetSpell(a_nSpell);
}

inline const CQDFeat* Feat(uint16_t a_nFeat)
{
    return g_pRules != nullptr ? g_pRules->GetFeat(a_nFeat) : nullptr;
}

// Whether an installed expansion is at least the one named; only the base game without a client.
int ExpansionPresent(uint8_t a_nExpansion);

// The rules' size category of a race (the appearance table's "SIZECATEGORY" at the race's
// appearance row); a race or cell the tables lack reads as medium (3), so that no creature turns
// small by a missing entry.
int32_t SizeCategoryOfRace(uint16_t a_nRace);

// The race's adjustment of an ability (0 strength .. 5 charisma); 0 for a race the table lacks.
int8_t RaceAdjustment(uint16_t a_nRace, int a_nAbility);

// Base score plus adjustment, kept within 0..255 rather than wrapping.
uint8_t EffectiveScore(uint8_t a_nBase, int8_t a_nAdjustment);

// Whether the class is one of the classes that prepare their spells (2, 3, 6, 7, 10).
bool IsPreparedCaster(uint8_t a_nClass);

// The ability (0 strength .. 5 charisma) that casts the class's spells; -1 for a class that has
// none.
int CastingAbility(uint8_t a_nClass);

}  // namespace qdccreaturestats_rules
