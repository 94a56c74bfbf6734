// CQDBaseItem and CQDBaseItemArray: every item of the game is an instance of a base item, a row of
// the table "baseitems"; the row number is the base item id. The array reads the whole table once
// into fixed records and answers lookups by id.
//
// Icon and model names of an item (icons carry the prefix "i", models none):
//   model type 2 (three parts)        "i%s_%c_%03d"  item class, part letter B/M/T, number
//   gender specific with a letter     "i%s_%c_%03d"  item class, gender letter, number
//   otherwise                         "i%s_%03d"     item class, number
#pragma once

#include <cstdint>
#include <memory>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDBaseItem {
public:
    static constexpr int kItemClassLength = 10;
    static constexpr int kRequiredFeatColumns = 5;

    CQDBaseItem();
    ~CQDBaseItem();
    CQDBaseItem(const CQDBaseItem&) = delete;
    CQDBaseItem& operator=(const CQDBaseItem&) = delete;

    // A part index past the three parts of a three-part item gives the empty name.
    void GetIconResRef(CResRef& r_cResRef, uint8_t a_nPart, int16_t a_nNumber, uint8_t a_nGender) const;
    void GetModelResRef(CResRef& r_cResRef, uint8_t a_nPart, int16_t a_nNumber, uint8_t a_nGender) const;
    // The feat id at an index of the required feats; 0xffff past the last.
    uint16_t GetRequiredFeat(uint8_t a_nIndex) const;
    void GetNameText(CTavString& r_sName) const;

    int32_t m_nName;
    uint32_t m_nEquipableSlots;
    uint8_t m_nWeaponWield;
    uint8_t m_nWeaponType;
    int32_t m_nMinRange;
    int32_t m_nMaxRange;
    uint8_t m_nInvSlotWidth;
    uint8_t m_nInvSlotHeight;
    // 2: an item built from three parts.
    uint8_t m_nModelType;
    uint8_t m_nStartingCharges;
    uint8_t m_nWeaponRanged;
    uint8_t m_nWeaponSize;
    uint8_t m_nNumDice;
    uint8_t m_nDieToRoll;
    uint8_t m_nCritThreat;
    uint8_t m_nCritMult;
    uint8_t m_nCategory;
    float m_nBaseCost;
    uint16_t m_nStackSize;
    float m_nCostMultiplier;
    int32_t m_nDescription;
    uint8_t m_nMinProperties;
    uint8_t m_nMaxProperties;
    uint8_t m_nPropColumn;
    uint8_t m_nStorePanel;
    uint8_t m_nStorePanelSort;
    uint8_t m_nAnimSlashL;
    uint8_t m_nAnimSlashR;
    uint8_t m_nAnimSlashS;
    uint8_t m_nILRStackSize;
    float m_fPreferredAttackDist;
    // The stem of model and icon names: at most 10 characters and a terminator.
    char m_ItemClass[kItemClassLength + 1];
    int32_t m_nPart1EnvMap;
    int32_t m_nPart2EnvMap;
    int32_t m_nPart3EnvMap;
    CResRef m_cDefaultIcon;
    CResRef m_cDefaultModel;
    int32_t m_bCanRotateIcon;
    int32_t m_bContainer;
    // 0-255: only the low 8 bits of the cell are kept.
    int32_t m_bGenderSpecific;
    uint8_t m_InventorySoundType;
    std::unique_ptr<uint16_t[]> m_pRequiredFeats;
    uint8_t m_nRequiredFeatCount;
    int32_t m_nStatsString;
    uint8_t m_nRotateOnGround;
    int32_t m_nWeight;
    uint8_t m_nBaseAC;
    uint8_t m_nACEnchantmentType;
    uint8_t m_nWeaponMaterialType;
    uint8_t m_nArmorCheckPenalty;
    uint8_t m_nAmmunitionType;
    uint8_t m_nQBBehaviourType;
    uint8_t m_nArcaneSpellFailure;

private:
    void GetResRef(CResRef& r_cResRef, const char* a_pPrefix, uint8_t a_nPart, int16_t a_nNumber,
                   uint8_t a_nGender) const;
};

class CQDBaseItemArray {
public:
    CQDBaseItemArray();
    ~CQDBaseItemArray();
    CQDBaseItemArray(const CQDBaseItemArray&) = delete;
    CQDBaseItemArray& operator=(const CQDBaseItemArray&) = delete;

    // Reads "baseitems"; a table that does not load gives no records.
    void Load();
    // The record of a base item id; null when the id is negative or not below the count.
    CQDBaseItem* GetBaseItem(int32_t a_nId) const;

    int32_t m_nNumBaseItems;
    std::unique_ptr<CQDBaseItem[]> m_pBaseItems;
};
