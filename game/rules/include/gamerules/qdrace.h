// CQDRace: one row of the table "RacialTypes"; the row number is the race id. The ability
// adjustments are stored in the order strength, dexterity, intelligence, charisma, wisdom,
// constitution; code that takes them by position follows this order.
#pragma once

#include <cstdint>
#include <memory>

#include "tavbase/tavstring.h"

class CQDRace {
public:
    CQDRace();

    // Replaces the racial feat list with the "FeatIndex" column of the named table; a row whose
    // cell is empty lists feat 0. A table that does not load gives an empty list.
    void LoadFeatTable(const CTavString& a_sTable);
    // 1 when the feat is in the racial feat list.
    int IsRacialFeat(uint16_t a_nFeat) const;

    CTavString GetNameText() const;
    CTavString GetDescriptionText() const;
    CTavString GetBiographyText() const;
    CTavString GetConverNameText() const;
    CTavString GetConverNameLowerText() const;

    int32_t m_nNameStrref;
    int32_t m_nConverNameStrref;
    int32_t m_nConverNameLowerStrref;
    int32_t m_nNamePluralStrref;
    int32_t m_nDescriptionStrref;
    int32_t m_nBiographyStrref;
    int8_t m_nSTRAdjust;
    int8_t m_nDEXAdjust;
    int8_t m_nINTAdjust;
    int8_t m_nCHAAdjust;
    int8_t m_nWISAdjust;
    int8_t m_nCONAdjust;
    uint8_t m_nEndurance;
    // Class id; 255 for none.
    uint8_t m_nFavoredClass;
    int32_t m_bIsPlayerRace;
    uint16_t m_nNumberOfRacialFeats;
    std::unique_ptr<uint16_t[]> m_pRacialFeats;
    int32_t m_nAge;
    uint16_t m_nDefaultAppearance;
};
