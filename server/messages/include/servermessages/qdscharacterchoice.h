// CQDSCharacterChoice: one character a joining player may pick, as the character list message
// carries it: names, where it comes from (its kind and resource name), its portrait and classes.
#pragma once

#include <cstdint>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"

struct CQDSCharacterChoiceClass {
    uint8_t m_nClass = 0;
    uint8_t m_nLevel = 0;
};

struct CQDSCharacterChoice {
    // A character of the saved game the server runs; its resource name is its entry's index.
    static constexpr uint8_t kKindSavedGame = 14;

    CTavLocString m_sFirstName;
    CTavLocString m_sLastName;
    uint8_t m_nKind = 0;
    CResRef m_cResRef;
    CResRef m_cPortrait;
    uint16_t m_nPortraitId = 0xFFFF;
    std::vector<CQDSCharacterChoiceClass> m_aClasses;
};
