// CTavLocString: localized text of game data (GFF field type 12): a talk-table string reference
// plus texts stored with the data, one per language and grammatical gender.
//
// Key of a stored text: 2 x language + gender, except language 0 whose key is always 0.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CTavLocStringInternal;

class CTavLocString {
public:
    CTavLocString();
    CTavLocString(const CTavLocString& a_sOther);
    CTavLocString& operator=(const CTavLocString& a_sOther);
    ~CTavLocString();

    // Replaces the text of that language and gender or appends a new entry; 1 on success.
    int AddString(int a_nLanguage, const CTavString& a_sText, uint8_t a_nGender = 0);
    void RemoveString(int a_nLanguage);
    void RemoveString(int a_nLanguage, uint8_t a_nGender);
    void ClearLocStrings();
    int GetStringCount() const;
    // The entry at a position in the order its key was first added; 0 past the end.
    int GetStringByIndex(int a_nIndex, int& r_nLanguage, CTavString& r_sText, uint8_t& r_nGender) const;
    int GetStringLength(int a_nIndex) const;
    // The text stored for exactly that language and gender; r_sText untouched when absent.
    int GetLanguageString(int a_nLanguage, CTavString& r_sText, uint8_t a_nGender = 0) const;
    // The text with the fallbacks: other gender, talk table, English, languages 1-4.
    int GetString(int a_nLanguage, CTavString& r_sText, uint8_t a_nGender = 0, int a_bFallback = 1) const;

    bool operator==(const CTavLocString& a_sOther) const;
    bool operator!=(const CTavLocString& a_sOther) const;

    // Talk-table string reference (STRREF); -1 (0xFFFFFFFF) when none. Readers of game data set it.
    int32_t m_nStringRef;

private:
    CTavLocStringInternal* m_pInternal;
};
