// CQDCTlkTable: the client's talk table. The base table finds the tokens of a text ("<FirstName>",
// "<DayNight>" ...) and their definition rows; this class turns each definition into text from the
// game state: the subject creature's names, race, class, level, alignment and deity, the module's
// date and time of day, colour codes, and fixed or gender-dependent talk-table texts.
//
// A definition row holds, in the order the base table keeps its values: the kind (0..24), the
// fallback reference, then the four parameter references p0..p3 (the "StringTokens" columns 1, 2
// and 3-6).
//
// Callers set the resolution context before they fetch a text: the gender (the base table's), the
// subject object (may be null; not owned), the colour flags and the server object id of kind 23.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"
#include "tavbase/tlktable.h"

class CQDGameObject;

class CQDCTlkTable : public CTlkTable {
public:
    static constexpr int32_t kMaxKind = 24;
    // Texts fetched while resolving a token resolve their own tokens up to this depth; deeper ones
    // keep them, so a text that names itself cannot recurse without end.
    static constexpr int32_t kMaxNesting = 4;

    // The fields of a definition row by their meaning.
    struct CDefinition {
        int32_t m_nKind = 0;
        uint32_t m_anParams[4] = {TLK_STRREF_NONE, TLK_STRREF_NONE, TLK_STRREF_NONE, TLK_STRREF_NONE};
        uint32_t m_nFallback = TLK_STRREF_NONE;
    };
    static CDefinition DefinitionOf(const CTlkTableToken& a_token);

    void HandleToken(const CTlkTableToken& a_token, CTavString& r_sReplacement) override;
    // Writes the token's text; kinds above 24 (and below 0) write nothing.
    void ResolveToken(const CDefinition& a_definition, CTavString& r_sText);

    // ---- Resolution context ----
    // The gender of gendered texts: the subject creature's statistics' gender; 0, the masculine
    // form, without a subject, for one that is no client creature or one without statistics.
    uint8_t GetSubjectGender() const;
    CQDGameObject* m_pTokenSubject = nullptr;
    int32_t m_bColorOpen = 0;
    int32_t m_bNoColor = 0;
    int32_t m_bSuppressColor = 0;
    uint32_t m_oidServerObject = 0x7f000000;

private:
    CTavString FetchNested(uint32_t a_nStrRef);
    void ResolveSubjectKind(const CDefinition& a_definition, CTavString& r_sText);
    int32_t m_nNesting = 0;
};
