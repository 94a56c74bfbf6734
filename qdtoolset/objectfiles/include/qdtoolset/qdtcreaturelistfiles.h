// TCreatureListFiles: the creature rules a creature dialog or wizard works with for one task. It
// loads the class, package, skill, feat, spell and creature template tables, borrows the gender,
// race and appearance tables of the cache, builds the name lists the dialogs show and the label
// lists by which rule files name feats, skills and spells, and answers the rule questions: may the
// creature take a level of a class, may it take a feat, how must its alignment move for a class,
// which spell level does it cast at most.
//
// Every failed check explains itself: a line break and a talk-table text per reason are appended
// to the message text (GetMessages).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qdtoolset/qdtcreature.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class C2DA;
class CResHelperINI;
class ItemPropertiesArray;
class TQDItem;
struct QDItemPropertyDef;
class TQDItemTemplate;

// A closed interval of integers; empty when the maximum lies below the minimum.
struct TIntRange {
    TIntRange() = default;
    TIntRange(int32_t a_nMinimum, int32_t a_nMaximum) : m_nMinimum(a_nMinimum), m_nMaximum(a_nMaximum) {}

    void Set(int32_t a_nMinimum, int32_t a_nMaximum)
    {
        m_nMinimum = a_nMinimum;
        m_nMaximum = a_nMaximum;
    }
    bool IsEmpty() const { return m_nMaximum < m_nMinimum; }
    int32_t Clamp(int32_t a_nValue) const
    {
        return a_nValue > m_nMaximum ? m_nMaximum : a_nValue < m_nMinimum ? m_nMinimum : a_nValue;
    }
    // How far the value lies above (positive) or below (negative) the range; 0 inside.
    int32_t Distance(int32_t a_nValue) const
    {
        return a_nValue > m_nMaximum ? a_nValue - m_nMaximum : a_nValue < m_nMinimum ? a_nValue - m_nMinimum : 0;
    }
    TIntRange Intersect(const TIntRange& a_other) const
    {
        return TIntRange(m_nMinimum > a_other.m_nMinimum ? m_nMinimum : a_other.m_nMinimum,
                         m_nMaximum < a_other.m_nMaximum ? m_nMaximum : a_other.m_nMaximum);
    }

    int32_t m_nMinimum = 1;
    int32_t m_nMaximum = -1;
};

// Texts in the order added, duplicates allowed, each with an object (the table row, or -1).
// Lookups ignore case.
class TQDRowNames {
public:
    void Clear() { m_entries.clear(); }
    void Add(const CTavString& a_sText, int32_t a_nObject = -1) { m_entries.push_back({a_sText, a_nObject}); }
    int32_t Count() const { return static_cast<int32_t>(m_entries.size()); }
    // Empty text and -1 outside the list.
    CTavString Text(int32_t a_nIndex) const;
    int32_t Object(int32_t a_nIndex) const;
    int32_t IndexOf(const CTavString& a_sText) const;

private:
    struct Entry {
        CTavString m_sText;
        int32_t m_nObject;
    };
    std::vector<Entry> m_entries;
};

class TCreatureListFiles {
public:
    // Flags of CheckClassRequirements.
    static constexpr int32_t kMissingFeat = 0x01;
    static constexpr int32_t kMissingSkill = 0x02;
    static constexpr int32_t kLevelLimit = 0x04;
    static constexpr int32_t kWrongRace = 0x08;
    static constexpr int32_t kAttackBonus = 0x10;
    static constexpr int32_t kAlignment = 0x20;

    // Over the blueprint when one is given, else over the placed creature, else over no creature.
    TCreatureListFiles(TQDCreatureTemplate* a_pTemplate, TQDCreatureInstance* a_pInstance);
    ~TCreatureListFiles();
    TCreatureListFiles(const TCreatureListFiles&) = delete;
    TCreatureListFiles& operator=(const TCreatureListFiles&) = delete;

    CTavString GetMessages() const { return m_sMessages; }
    // 0 when the creature may take a level of the class row at its current level in that class.
    int32_t CheckClassRequirements(int32_t a_nClass, int32_t a_nCurrentLevel);
    // r_nReplaced: the position in the creature's feat list of an owned feat the candidate
    // succeeds, or -1.
    bool CanTakeFeat(int32_t a_nFeat, int32_t& r_nReplaced);
    // With apply the fitted values are written back on success; without, success also needs both
    // values to fit unchanged.
    bool FitAlignmentToClass(int32_t a_nClass, int32_t& r_nGoodEvil, bool a_bApply, int32_t& r_nLawChaos);
    static bool FitAlignmentAxis(const TIntRange& a_allowed, const TIntRange& a_forbidden, int32_t& r_nValue);
    // -1 when the creature casts no spells; kept until the next feat step resets it.
    int32_t GetMaxCastableSpellLevel();
    int32_t GetSpellAbilityModifier(int32_t a_nClass) const;
    static int32_t GetBonusSpellCount(int32_t a_nSpellLevel, int32_t a_nModifier);
    // "NEWHD" of the template file of the template row; 0 outside the list or without the value.
    int32_t GetTemplateNewHitDie(int32_t a_nTemplate) const;
    // The item blueprint (.uti before .bti) when the resource exists, loaded or not; else none.
    std::unique_ptr<TQDItemTemplate> GetItemTemplateFromResRef(const CResRef& a_cResRef) const;
    // The item data in the equipment slot: a placed creature's own item instance, or for a
    // blueprint the item blueprint loaded into r_pLoaded (the caller's). None for an empty slot.
    TQDItem* GetEquippedItemData(int32_t a_nSlot, std::unique_ptr<TQDItemTemplate>& r_pLoaded) const;
    static int32_t GetCreatureWeaponIndex(int32_t a_nSlot);
    void LoadRaceModifiers(int32_t a_nRace);

    // Level advancement by the class's package. AddClassLevels answers 0, the requirement flags or
    // kLevelLimit; the hit points grow by the levels added. The per-level steps run in this order.
    int32_t AddClassLevels(const CTavString& a_sClassName, int32_t a_nLevels, float& r_fHitPoints, int32_t a_nSlot);
    int32_t AddClassLevel(TQDClass& r_class, int32_t a_nPackage, bool a_bFirstLevel);
    void ApplyLevelAbilities(int32_t a_nClass, int32_t a_nTotalLevel, bool a_bFirstLevel, int32_t a_nPackage);
    void AddLevelSkills(int32_t a_nClass, int32_t a_nClassLevel, bool a_bFirstLevel, int32_t a_nPackage,
                        int32_t a_nTotalLevel);
    void AddLevelFeats(int32_t a_nClass, int32_t a_nClassLevel, int32_t a_nPackage, int32_t a_nTotalLevel);
    void AddLevelSpells(TQDClass& r_class, int32_t a_nPackage);
    void AddPackageEquipment(int32_t a_nPackage, int32_t a_nClassLevel);
    // The spell table column that gives a spell's level for the class row.
    static const char* GetCasterColumn(int32_t a_nClass);

    // Race and creature template files.
    void ApplyRace(const CTavString& a_sRaceName);
    // False for an empty name or a template the creature already carries.
    bool ApplyTemplate(const CTavString& a_sTemplateName);
    void ApplyFileAbilities(const CResHelperINI& a_file, const CTavString& a_sSection);
    void ApplyFileSaves(const CResHelperINI& a_file, const CTavString& a_sSection);
    void ApplyFileSkills(const CResHelperINI& a_file, const CTavString& a_sSection);
    void ApplyFileFeats(const CResHelperINI& a_file, const CTavString& a_sSection);
    void ApplyFileSpecialAbilities(const CResHelperINI& a_file, const CTavString& a_sSection);
    static uint8_t ReadFileSpecialAbilityFlags(const CResHelperINI& a_file, const CTavString& a_sSection,
                                               const char* a_pKind, int32_t a_nEntry, int32_t a_nDefault);
    static uint8_t ReadFileMetaMagic(const CResHelperINI& a_file, const CTavString& a_sSection, int32_t a_nEntry);
    static uint8_t ReadFileSpellFlags(const CResHelperINI& a_file, const CTavString& a_sSection, int32_t a_nEntry);
    void ApplyFileEquipment(const CResHelperINI& a_file, const CTavString& a_sSection);
    void ApplyFileEquipmentSlot(const CResHelperINI& a_file, const CTavString& a_sSection, const char* a_pKey,
                                int32_t a_nSlot);
    void ApplyFileCreatureWeapons(const CResHelperINI& a_file, const CTavString& a_sSection);
    void AddTypedCreatureWeapon(const CTavString& a_sResRef);
    bool AddCreatureWeapon(const CTavString& a_sResRef);
    bool MergeIntoMatchingWeapon(TQDItem& r_weapon, const TQDItem& a_source, int32_t a_nIndex);
    static bool IsSameWeaponType(const TQDItem& a_a, const TQDItem& a_b);
    bool MergeItemProperties(TQDItem* r_pTarget, const TQDItem* a_pSource);
    float ComparePropertyCost(const QDItemPropertyDef& a_a, const QDItemPropertyDef& a_b);
    void SaveChangedCreatureWeapons();
    // The new resref, or the old one when nothing could be written.
    CTavString SaveAsNewItemBlueprint(TQDItemTemplate& r_blueprint, const CTavString& a_sOldResRef);
    void AddItemBlueprintToPalette(const CTavString& a_sResRef);
    void AddRacialFeats(int32_t a_nRace);

    // The dialogs' lists, in declaration order.
    TQDRowNames m_slAppearanceNames;
    TQDRowNames m_slClassNames;
    TQDRowNames m_slClassLabels;
    TQDRowNames m_slFeatLabels;
    TQDRowNames m_slTemplateFeatLabels;
    TQDRowNames m_slGenderNames;
    TQDRowNames m_slGenderCodes;
    TQDRowNames m_slRaceNames;
    TQDRowNames m_slRaceLabels;
    TQDRowNames m_slSkillLabels;
    TQDRowNames m_slSpellLabels;
    TQDRowNames m_slTemplateDisplayNames;
    TQDRowNames m_slTemplateNames;

    // Borrowed from the cache.
    const C2DA* m_pGenderTable = nullptr;
    const C2DA* m_pRaceTable = nullptr;
    const C2DA* m_pAppearanceTable = nullptr;
    std::unique_ptr<C2DA> m_pClassTable;
    std::unique_ptr<C2DA> m_pPackageTable;
    std::unique_ptr<C2DA> m_pSkillTable;
    std::unique_ptr<C2DA> m_pFeatTable;
    std::unique_ptr<C2DA> m_pSpellTable;
    std::unique_ptr<C2DA> m_pTemplateTable;

    TQDCreature* m_pCreature = nullptr;
    TQDCreatureTemplate* m_pTemplate = nullptr;
    TQDCreatureInstance* m_pInstance = nullptr;
    TQDClassModifiers m_raceModifiers;
    bool m_bRaceModifiersLoaded = false;
    TQDItem* m_apCreatureWeapons[3] = {};
    TQDItem* m_pCreatureHide = nullptr;
    bool m_abWeaponChanged[4] = {};
    std::unique_ptr<ItemPropertiesArray> m_pItemProperties;
    bool m_bAskForResRef = true;
    int32_t m_nMaxSpellLevel = -2;
    CTavString m_sMessages;
    // Blueprints loaded for a blueprint creature's weapons (slots 14-16) and hide (17).
    std::unique_ptr<TQDItemTemplate> m_apLoadedWeapons[4];

private:
    // Puts the item (or for a blueprint creature its name) into creature weapon or hide slot 14-17.
    void PlaceCreatureItem(int32_t a_nSlot, const CTavString& a_sResRef, std::unique_ptr<TQDItemTemplate> a_pLoaded);
    void AddMessage(const CTavString& a_sText);
    void BuildLists();
};
