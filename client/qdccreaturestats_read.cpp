// Reading a character's statistics from its character file. The file may come from a server or a
// vault the player does not control: every id that indexes a rules table is checked first, and every
// list read is bound to the three class slots and the spell levels 0..9.
#include <algorithm>
#include <cstdio>

#include "client/qdccreaturestats.h"
#include "qdccreaturestats_rules.h"
#include "clienthud/portraits.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "lumarin/lumerrorlog.h"
#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavresman.h"

namespace qdccreaturestats_read {

// Fills a creature record from a GFF structure; most fields pass their current value as the
// default, so a missing label leaves them as they were. The order in ReadGff matters: the race
// comes before the ability scores it adjusts, and the class list before skills and spells, which
// look up the classes in m_ClassInfo. ReadSpellLists walks ClassList a second time and relies on
// positions matching the slots filled in the first pass. The combat summary comes last because it
// is computed from the finished record. Feats and known spells are added to those already held
// rather than replacing them.
constexpr uint16_t kPortraitTextureType = 3;

// Passes no current value as a default, so the names and the description are replaced even when
// the label is missing.
CTavString LanguageZeroText(CResGFF* a_pGff, CResGFFStructRef* a_pStruct, const char* a_pLabel)
{
    int32_t l_bFound = 0;
    CTavString l_sText;
    a_pGff->ReadFieldCTavLocString(a_pStruct, a_pLabel, &l_bFound).GetLanguageString(0, l_sText, 0);
    return l_sText;
}

// Without loaded rules there is no table to compare with, and the id is accepted.
bool IsRulesClass(uint8_t a_nClass)
{
    return g_pRules == nullptr || a_nClass < g_pRules->m_nNumClasses;
}

}  // namespace qdccreaturestats_read

// A null file or structure leaves the record untouched.
void CQDCCreatureStats::ReadGff(CResGFF* a_pGff, CResGFFStructRef* a_pTop)
{
    using namespace qdccreaturestats_read;
    if (a_pGff == nullptr || a_pTop == nullptr) {
        return;
    }
    int32_t l_bFound = 0;
    m_sFirstName = LanguageZeroText(a_pGff, a_pTop, "FirstName");
    m_sLastName = LanguageZeroText(a_pGff, a_pTop, "LastName");
    m_sDescription = LanguageZeroText(a_pGff, a_pTop, "Description");

    m_nAge = a_pGff->ReadFieldINT(a_pTop, "Age", &l_bFound, m_nAge);
    m_sDeity = a_pGff->ReadFieldCTavString(a_pTop, "Deity", &l_bFound, m_sDeity);
    m_nGender = a_pGff->ReadFieldBYTE(a_pTop, "Gender", &l_bFound, m_nGender);
    const uint8_t l_nRace = a_pGff->ReadFieldBYTE(a_pTop, "Race", &l_bFound, static_cast<uint8_t>(m_nRace));
    if (g_pRules != nullptr && l_nRace >= g_pRules->m_nNumRaces) {
        // An unknown race would index past the race table; the record keeps the race it had.
        LumLogError("CQDCCreatureStats::ReadGff: race %u is not in the race table (%u races), kept %u", l_nRace,
                    g_pRules->m_nNumRaces, m_nRace);
    } else {
        m_nRace = l_nRace;
    }
    m_sSubRace = a_pGff->ReadFieldCTavString(a_pTop, "Subrace", &l_bFound, m_sSubRace);
    m_nStartingPackage = a_pGff->ReadFieldBYTE(a_pTop, "StartingPackage", &l_bFound, m_nStartingPackage);
    m_nArmorClass = a_pGff->ReadFieldSHORT(a_pTop, "ArmorClass", &l_bFound, m_nArmorClass);
    // This is an index into m_ClassInfo, not a class id, hence the comparison with kClassSlots.
    m_nLevelUpClass = a_pGff->ReadFieldBYTE(a_pTop, "MClassLevUpIn", &l_bFound, m_nLevelUpClass);
    if (m_nLevelUpClass >= kClassSlots) {
        LumLogError("CQDCCreatureStats::ReadGff: level-up class slot %u beyond the three slots, taken as 0",
                    m_nLevelUpClass);
        m_nLevelUpClass = 0;
    }

    ReadClassList(a_pGff, a_pTop);

    static constexpr const char* s_apAbilityLabels[kAbilities] = {"Str", "Dex", "Int", "Wis", "Con", "Cha"};
    // Ties the labels to the ability constants, so that the order of the labels in the file need
    // not match the order of the array. Both tables must be changed together.
    static constexpr int s_anAbilityOfLabel[kAbilities] = {kStrength,     kDexterity, kIntelligence,
                                                           kWisdom,       kConstitution, kCharisma};
    for (int i = 0; i < kAbilities; ++i) {
        uint8_t& r_nBase = m_anBaseAbilities[s_anAbilityOfLabel[i]];
        r_nBase = a_pGff->ReadFieldBYTE(a_pTop, s_apAbilityLabels[i], &l_bFound, r_nBase);
    }
    // Needs the base scores and the race read above; the adjusted scores are derived anew and not
    // taken from the file.
    for (int i = 0; i < kAbilities; ++i) {
        // Clamped: a low base with a negative adjustment must not wrap to a score near 255.
        m_anAbilities[i] = qdccreaturestats_rules::EffectiveScore(m_anBaseAbilities[i],
                                                                  qdccreaturestats_rules::RaceAdjustment(m_nRace, i));
    }

    m_nBaseHitPoints = a_pGff->ReadFieldSHORT(a_pTop, "HitPoints", &l_bFound, m_nBaseHitPoints);
    m_nMaxHitPoints = a_pGff->ReadFieldSHORT(a_pTop, "MaxHitPoints", &l_bFound, m_nMaxHitPoints);
    // The default is the maximum just read, so a file without this field yields a creature at full
    // hit points.
    m_nPregameCurrentHitPoints = a_pGff->ReadFieldSHORT(a_pTop, "PregameCurrent", &l_bFound, m_nMaxHitPoints);
    m_nExperience = a_pGff->ReadFieldDWORD(a_pTop, "Experience", &l_bFound, m_nExperience);

    ReadPortrait(a_pGff, a_pTop);

    // Both alignment axes are held to at most 100; a stored 180 becomes 100.
    m_nGoodEvil = std::min<uint8_t>(a_pGff->ReadFieldBYTE(a_pTop, "GoodEvil", &l_bFound, m_nGoodEvil), 100);
    m_nLawfulChaotic =
        std::min<uint8_t>(a_pGff->ReadFieldBYTE(a_pTop, "LawfulChaotic", &l_bFound, m_nLawfulChaotic), 100);
    m_nReflexSave = a_pGff->ReadFieldCHAR(a_pTop, "RefSaveThrow", &l_bFound, m_nReflexSave);
    m_nWillSave = a_pGff->ReadFieldCHAR(a_pTop, "WillSaveThrow", &l_bFound, m_nWillSave);
    m_nFortitudeSave = a_pGff->ReadFieldCHAR(a_pTop, "FortSaveThrow", &l_bFound, m_nFortitudeSave);

    ReadSkills(a_pGff, a_pTop);
    // Comes after the ranks and the ability scores, both of which have been read by now.
    UpdateSkillTotals();

    CResGFFListRef l_feats;
    if (a_pGff->GetList(&l_feats, a_pTop, "FeatList") != 0) {
        const uint32_t l_nCount = a_pGff->GetListCount(&l_feats);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_feat;
            if (a_pGff->GetListElement(&l_feat, &l_feats, i) == 0) {
                continue;
            }
            const uint16_t l_nFeat = a_pGff->ReadFieldWORD(&l_feat, "Feat", &l_bFound, kNoFeat);
            // An entry without the field is dropped, so the kNoFeat default does not end up among
            // the feats.
            if (l_bFound != 0) {
                AddFeatOnce(m_aFeats, l_nFeat);
            }
        }
    }

    ReadSpellLists(a_pGff, a_pTop);

    // The computed entries first; what the file's own summary holds then reads over them.
    UpdateCombatSummary();
    // The summary object may be absent, in which case the file's own summary is skipped.
    if (m_pCombatInformation.get() != nullptr) {
        m_pCombatInformation->LoadData(a_pGff, a_pTop);
    }
}

// Fills the class slots and sets m_nNumClasses. A missing or empty list leaves the classes as they
// were.
void CQDCCreatureStats::ReadClassList(CResGFF* a_pGff, CResGFFStructRef* a_pTop)
{
    using namespace qdccreaturestats_read;
    CResGFFListRef l_classes;
    if (a_pGff->GetList(&l_classes, a_pTop, "ClassList") == 0) {
        return;
    }
    const uint8_t l_nListed = static_cast<uint8_t>(a_pGff->GetListCount(&l_classes));
    if (l_nListed == 0) {
        return;
    }
    // A file may list more classes than a creature has slots; the rest has no place here.
    m_nNumClasses = std::min(l_nListed, kClassSlots);
    int32_t l_bFound = 0;
    for (uint8_t i = 0; i < m_nNumClasses; ++i) {
        CResGFFStructRef l_class;
        if (a_pGff->GetListElement(&l_class, &l_classes, i) == 0) {
            continue;
        }
        CQDCClassSlot& r_slot = m_ClassInfo[i];
        const int32_t l_nClass = a_pGff->ReadFieldINT(&l_class, "Class", &l_bFound, -1);
        // A missing class or -1 keeps the class the slot already had; the entry's level and school
        // or domains are then still read for it.
        if (l_bFound != 0 && l_nClass != -1) {
            const uint8_t l_nId = static_cast<uint8_t>(l_nClass);
            if (l_nId != QD_CLASS_NONE && !IsRulesClass(l_nId)) {
                LumLogError("CQDCCreatureStats::ReadGff: class %u of slot %u is not in the class table, slot left "
                            "empty",
                            l_nId, i);
                r_slot.m_nClass = QD_CLASS_NONE;
                r_slot.m_nLevel = 0;
            } else {
                r_slot.m_nClass = l_nId;
            }
        }
        // An empty slot gets no level, school or domains.
        if (r_slot.m_nClass == QD_CLASS_NONE) {
            continue;
        }
        const int16_t l_nLevel = a_pGff->ReadFieldSHORT(&l_class, "ClassLevel", &l_bFound, r_slot.m_nLevel);
        // A level of 0 is ignored and the slot keeps its previous one.
        if ((l_nLevel & 0xff) != 0) {
            r_slot.m_nLevel = static_cast<uint8_t>(l_nLevel);
        }
        // The school is read for class 10 and the domains for class 2; for other classes these
        // members keep their values.
        if (r_slot.m_nClass == 10) {
            r_slot.m_nSchool = a_pGff->ReadFieldBYTE(&l_class, "School", &l_bFound, r_slot.m_nSchool);
        } else if (r_slot.m_nClass == 2) {
            r_slot.m_nDomain1 = a_pGff->ReadFieldBYTE(&l_class, "Domain1", &l_bFound, r_slot.m_nDomain1);
            r_slot.m_nDomain2 = a_pGff->ReadFieldBYTE(&l_class, "Domain2", &l_bFound, r_slot.m_nDomain2);
        }
    }
    // Trims empty slots from the end so that loops over m_nNumClasses do not meet them. The last
    // slot is tested first: with slots 1 and 2 both empty, the count goes from 3 to 2 and then to
    // 1. Slot 0 is not tested, so the count stays at least 1.
    if (m_nNumClasses == 3 && m_ClassInfo[2].m_nClass == QD_CLASS_NONE) {
        m_nNumClasses = 2;
    }
    if (m_nNumClasses >= 2 && m_ClassInfo[1].m_nClass == QD_CLASS_NONE) {
        m_nNumClasses = 1;
    }
}

// Ids below kPortraitByName are resolved to a name through the portrait lookup; from that value
// on, the file's own Portrait name is used if its image exists.
void CQDCCreatureStats::ReadPortrait(CResGFF* a_pGff, CResGFFStructRef* a_pTop)
{
    using namespace qdccreaturestats_read;
    int32_t l_bFound = 0;
    const uint16_t l_nPortraitId = a_pGff->ReadFieldWORD(a_pTop, "PortraitId", &l_bFound, kNoPortraitId);
    if (l_nPortraitId < kPortraitByName) {
        PortraitResRefFromId(m_cPortrait, l_nPortraitId);
    }
    m_nPortraitId = l_nPortraitId;
    if (l_nPortraitId < kPortraitByName) {
        return;
    }
    const CResRef l_cPortrait = a_pGff->ReadFieldCResRef(a_pTop, "Portrait", &l_bFound, m_cPortrait);
    // The kept name is the one without a size, so the medium variant is built just to test whether
    // the texture is present.
    const CResRef l_cMedium = PortraitResRefForSize(l_cPortrait, kPortraitSizeMedium);
    const bool l_bExists = g_pTavResMan != nullptr && l_cMedium.IsValid() &&
                           g_pTavResMan->Exists(l_cMedium, kPortraitTextureType, nullptr) != 0;
    if (l_bExists) {
        m_cPortrait = l_cPortrait;
    } else {
        // Reached for an unknown name, and also when there is no resource manager to ask; gender 1
        // picks the first image, other values the second.
        m_cPortrait = CResRef(m_nGender == 1 ? "po_hu_f_99_" : "po_hu_m_99_");
    }
}

// An entry's position in the list is its skill id, since the entries are read for nothing but a
// rank. The usable mask is rebuilt from the ranks and classes afterwards, so ReadClassList must
// have run.
void CQDCCreatureStats::ReadSkills(CResGFF* a_pGff, CResGFFStructRef* a_pTop)
{
    int32_t l_bFound = 0;
    const uint16_t l_nSkills = GetNumSkills();
    // Sized before the loop below, which writes ranks by index.
    SizeSkillArrays(l_nSkills);
    CResGFFListRef l_skills;
    if (a_pGff->GetList(&l_skills, a_pTop, "SkillList") != 0) {
        const uint16_t l_nCount = static_cast<uint16_t>(a_pGff->GetListCount(&l_skills));
        for (uint16_t n = 0; n < l_nCount; ++n) {
            CResGFFStructRef l_skill;
            if (a_pGff->GetListElement(&l_skill, &l_skills, n) == 0) {
                continue;
            }
            // An entry without a rank keeps the present one; entries past the last skill are read
            // but not stored.
            const uint8_t l_nCurrent = n < l_nSkills ? static_cast<uint8_t>(m_anSkillRanks[n]) : 0;
            const uint8_t l_nRank = a_pGff->ReadFieldBYTE(&l_skill, "Rank", &l_bFound, l_nCurrent);
            if (n < l_nSkills) {
                m_anSkillRanks[n] = static_cast<int8_t>(l_nRank);
            }
        }
    }

    // A class slot in use whose class the table lacks reads as class 0 from here on.
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassSlots; ++i) {
        if (g_pRules != nullptr && m_ClassInfo[i].m_nClass >= g_pRules->m_nNumClasses) {
            m_ClassInfo[i].m_nClass = 0;
        }
    }
    ClearUsableSkillMask();
    // The arrays were sized by the rules of construction time; only skills both know are looked up.
    const uint16_t l_nRulesSkills =
        g_pRules != nullptr ? std::min<uint16_t>(l_nSkills, g_pRules->m_nNumSkills) : 0;
    for (uint16_t n = 0; n < l_nRulesSkills; ++n) {
        const CQDSkill& r_skill = g_pRules->m_lstSkills[n];
        bool l_bUsable = false;
        // An untrained skill is usable when a class in use may use it, whatever its rank; the
        // others need at least one rank. MeetsSkillRequirement applies the same distinction to
        // feats.
        if (r_skill.m_bUntrained != 0) {
            for (uint8_t i = 0; i < m_nNumClasses && i < kClassSlots && !l_bUsable; ++i) {
                const uint8_t l_nClass = m_ClassInfo[i].m_nClass;
                l_bUsable = l_nClass < g_pRules->m_nNumClasses &&
                            g_pRules->m_lstClasses[l_nClass].CanUseSkill(n, g_pRules) != 0;
            }
        } else {
            l_bUsable = m_anSkillRanks[n] >= 1;
        }
        SetSkillUsable(n, l_bUsable);
    }
}

// Known spells are appended, so a slot should hold none when this runs or they will appear twice.
// The class ids must be final, because they decide the level of a known spell.
void CQDCCreatureStats::ReadSpellLists(CResGFF* a_pGff, CResGFFStructRef* a_pTop)
{
    CResGFFListRef l_classes;
    if (a_pGff->GetList(&l_classes, a_pTop, "ClassList") == 0) {
        return;
    }
    int32_t l_bFound = 0;
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassSlots; ++i) {
        CResGFFStructRef l_class;
        if (a_pGff->GetListElement(&l_class, &l_classes, i) == 0) {
            continue;
        }
        CQDCClassSlot& r_slot = m_ClassInfo[i];
        for (uint8_t j = 0; j < kSpellLevels; ++j) {
            // The longest label is MemorizedList9, 14 characters and the terminator, which fits
            // the buffer.
            char l_aLabel[24];
            std::snprintf(l_aLabel, sizeof(l_aLabel), "%s%d", "KnownList", j);
            CResGFFListRef l_list;
            if (a_pGff->GetList(&l_list, &l_class, l_aLabel) != 0) {
                const uint32_t l_nCount = a_pGff->GetListCount(&l_list);
                for (uint32_t k = 0; k < l_nCount; ++k) {
                    CResGFFStructRef l_entry;
                    if (a_pGff->GetListElement(&l_entry, &l_list, k) == 0) {
                        continue;
                    }
                    const uint16_t l_nSpell = a_pGff->ReadFieldWORD(&l_entry, "Spell", &l_bFound, 0xffff);
                    // The spell's own level for the class decides the list, not the label's.
                    const uint8_t l_nLevel = SpellLevelForClass(l_nSpell, r_slot.m_nClass);
                    if (l_nLevel < kSpellLevels) {
                        r_slot.m_aKnownSpells[l_nLevel].push_back(l_nSpell);
                    }
                }
            }
            std::snprintf(l_aLabel, sizeof(l_aLabel), "%s%d", "MemorizedList", j);
            if (a_pGff->GetList(&l_list, &l_class, l_aLabel) == 0) {
                continue;
            }
            const uint8_t l_nSlots = static_cast<uint8_t>(a_pGff->GetListCount(&l_list));
            // The slots must exist before SetMemorizedSpell fills them by index.
            r_slot.SetNumberMemorizedSpellSlots(j, l_nSlots);
            for (uint8_t k = 0; k < l_nSlots; ++k) {
                CResGFFStructRef l_entry;
                if (a_pGff->GetListElement(&l_entry, &l_list, k) == 0) {
                    // Skipping an entry leaves its slot as it is and does not shift the following
                    // ones, since k is both list position and slot number.
                    continue;
                }
                const uint16_t l_nSpell = a_pGff->ReadFieldWORD(&l_entry, "Spell", &l_bFound, 0xffff);
                const uint8_t l_nDomain = a_pGff->ReadFieldBYTE(&l_entry, "DomainSpell", &l_bFound, 0);
                const uint8_t l_nMetaMagic = a_pGff->ReadFieldBYTE(&l_entry, "SpellMetaMagic", &l_bFound, 0);
                if (IsSpellAvailable(l_nSpell)) {
                    // Memorized spells stay at the level of their label, unlike known ones. A
                    // domain spell passes that level once more as its domain value: with j = 3 it
                    // passes 3, and an ordinary spell passes 0.
                    SetMemorizedSpell(r_slot, j, k, l_nSpell, l_nDomain == 1 ? j : 0, l_nMetaMagic);
                }
            }
        }
    }
}
