// CQDSkill: one row of the table "Skills"; the row number is the skill id. Every row is used.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CQDSkill {
public:
    CQDSkill();

    CTavString GetNameText() const;
    CTavString GetDescriptionText() const;

    int32_t m_nNameStrref;
    int32_t m_nDescriptionStrref;
    int32_t m_nCategory;
    int32_t m_nMaxCR;
    CTavString m_sIconName;
    // 0 strength, 1 dexterity, 2 constitution, 3 intelligence, 4 wisdom, 5 charisma.
    int32_t m_nKeyAbility;
    int32_t m_bHostileSkill;
    int32_t m_bUntrained;
    int32_t m_bArmorCheckPenalty;
    int32_t m_bAllClassesCanUse;
};
