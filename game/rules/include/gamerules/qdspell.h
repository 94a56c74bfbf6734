// CQDSpell and CQDSpellArray: every spell, special ability and spell-like feat is one row of the
// table "SPELLS"; the row number is the spell id. The array reads the whole table once into fixed
// records and answers lookups by spell id.
#pragma once

#include <cstdint>
#include <memory>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDSpell {
public:
    // Bytes of the spell level by class: "Bard", "Cleric", "Druid", "Paladin", "Ranger",
    // "Wiz_Sorc" (twice: sorcerer and wizard), "Innate".
    enum : int {
        LEVEL_BARD,
        LEVEL_CLERIC,
        LEVEL_DRUID,
        LEVEL_PALADIN,
        LEVEL_RANGER,
        LEVEL_SORCERER,
        LEVEL_WIZARD,
        LEVEL_INNATE,
        LEVEL_COUNT
    };
    static constexpr int kSubRadialColumns = 5;

    CQDSpell();
    ~CQDSpell();
    CQDSpell(const CQDSpell&) = delete;
    CQDSpell& operator=(const CQDSpell&) = delete;

    // The level of the spell for a class id; 255 for the classes that cast no spells of this table
    // (0, 4, 5, 8); the innate level for every class id above 10.
    uint8_t GetSpellLevel(uint8_t a_nClassId) const;
    int HasVerbalComponent() const;
    int HasSomaticComponent() const;
    CTavString GetComponentsText() const { return m_sComponents; }
    // The sub-radial spell id at an index; -1 past the last.
    int32_t GetSubSpell(uint8_t a_nIndex) const;
    CTavString GetNameText() const;

    void SetLabel(const CTavString& a_sValue) { m_sLabel = a_sValue; }
    void SetIcon(const CResRef& a_cValue) { m_cIcon = a_cValue; }
    void SetRange(const CTavString& a_sValue) { m_sRange = a_sValue; }
    void SetComponents(const CTavString& a_sValue) { m_sComponents = a_sValue; }
    void SetImpactScript(const CTavString& a_sValue) { m_sImpactScript = a_sValue; }
    void SetConjHeadVisual(const CResRef& a_cValue) { m_cConjHeadVisual = a_cValue; }
    void SetConjHandVisual(const CResRef& a_cValue) { m_cConjHandVisual = a_cValue; }
    void SetConjGrndVisual(const CResRef& a_cValue) { m_cConjGrndVisual = a_cValue; }
    void SetConjSoundMale(const CResRef& a_cValue) { m_cConjSoundMale = a_cValue; }
    void SetConjSoundFemale(const CResRef& a_cValue) { m_cConjSoundFemale = a_cValue; }
    void SetConjSoundVFX(const CResRef& a_cValue) { m_cConjSoundVFX = a_cValue; }
    void SetCastHeadVisual(const CResRef& a_cValue) { m_cCastHeadVisual = a_cValue; }
    void SetCastHandVisual(const CResRef& a_cValue) { m_cCastHandVisual = a_cValue; }
    void SetCastGrndVisual(const CResRef& a_cValue) { m_cCastGrndVisual = a_cValue; }
    void SetCastSound(const CResRef& a_cValue) { m_cCastSound = a_cValue; }
    void SetProjectileModel(const CResRef& a_cValue) { m_cProjectileModel = a_cValue; }
    void SetProjectileSound(const CResRef& a_cValue) { m_cProjectileSound = a_cValue; }

    CTavString m_sLabel;
    int32_t m_nName;
    int32_t m_nDescription;
    CResRef m_cIcon;
    // 1 abjuration (A), 2 conjuration (C), 3 divination (D), 4 enchantment (E), 5 evocation (V),
    // 6 illusion (I), 7 necromancy (N), 8 transmutation (T); 0 for none.
    uint8_t m_nSchool;
    CTavString m_sRange;
    CTavString m_sComponents;
    uint16_t m_nTargetType;
    CTavString m_sImpactScript;
    uint8_t m_lstSpellLevel[LEVEL_COUNT];
    int32_t m_nConjureTime;
    // 1 hand, 2 head, 0 none.
    uint16_t m_nConjAnimation;
    CResRef m_cConjHeadVisual;
    CResRef m_cConjHandVisual;
    CResRef m_cConjGrndVisual;
    CResRef m_cConjSoundMale;
    CResRef m_cConjSoundFemale;
    CResRef m_cConjSoundVFX;
    // 1 out, 2 self, 3 up, 4 area, 6 point or touch, 7 attack, 8 creature, 0 none.
    uint16_t m_nCastAnimation;
    int32_t m_nCastTime;
    CResRef m_cCastHeadVisual;
    CResRef m_cCastHandVisual;
    CResRef m_cCastGrndVisual;
    CResRef m_cCastSound;
    int32_t m_nProjectile;
    CResRef m_cProjectileModel;
    int32_t m_nProjectileType;
    // 1 hand, 2 head, 3-12 monster points 0-9, 0 none.
    uint8_t m_nProjectileSpawnPoint;
    CResRef m_cProjectileSound;
    // 1 target, 2 path, 0 none.
    uint8_t m_nProjectileOrientation;
    int32_t m_nCategory;
    int32_t m_nInnateCasterLevel;
    std::unique_ptr<int32_t[]> m_pSubRadialSpell;
    uint8_t m_nSubRadialSpellCount;
    int32_t m_bUseConcentration;
    int32_t m_nMasterSpell;
    int32_t m_nCounterSpell1;
    int32_t m_nCounterSpell2;
    uint8_t m_nUserType;
    int32_t m_bSpontaneouslyCast;
    uint8_t m_nAllowedMetamagic;
    int32_t m_nAltMessage;
    int32_t m_bHostile;
    int32_t m_nFeatId;
    int32_t m_bHasProjectile;
};

class CQDSpellArray {
public:
    CQDSpellArray();
    ~CQDSpellArray();
    CQDSpellArray(const CQDSpellArray&) = delete;
    CQDSpellArray& operator=(const CQDSpellArray&) = delete;

    // Reads "SPELLS", one record per row; a table that does not load gives no records.
    void Load();
    // The record of a spell id; null when the id is negative or not below the spell count.
    CQDSpell* GetSpell(int32_t a_nSpellId) const;

    int32_t m_nNumSpells;
    std::unique_ptr<CQDSpell[]> m_pSpells;
};
