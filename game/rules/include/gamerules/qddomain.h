// CQDDomain: one row of the table "Domains" (a cleric domain); the row number is the domain id.
// Rows whose "Name" cell is empty are unused: their valid flag is 0.
#pragma once

#include <cstdint>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDDomain {
public:
    static constexpr int kSpellLevels = 10;

    CQDDomain();

    CTavString GetNameText() const;

    int32_t m_nNameStrref;
    int32_t m_nDescriptionStrref;
    CResRef m_cIcon;
    // Spell id granted at each spell level 0-9; -1 for none.
    int32_t m_lstSpells[kSpellLevels];
    uint16_t m_nGrantedFeat;
    int32_t m_bValid;
    int32_t m_nCastableFeat;
};
