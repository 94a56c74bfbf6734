// CResIniForm: the shared base of the text resources in ini form (tileset descriptions, the
// editor's area defaults, ini files read as resources). When the resource manager has read the
// text, the parse step turns it into a table of sections and key/value pairs.
//
//   text before the first section is ignored
//   [GENERAL]                 a section line: "[" after blanks, a "]" after it; the name is what
//   Type=SET                  lies between them, as written
//     Name  =  Stone          every other line of a section is key = value, both trimmed of
//                             spaces and tabs; a line without "=" makes the whole text invalid
//   [TILE0]                   (blank lines do not exist: runs of CR and LF end a line)
//
// A line holds at most 255 characters; anything after that on the line is cut off. Names and
// keys match exactly (case counts) and the first match wins.
#pragma once

#include <cstdint>
#include <memory>

#include "tavbase/res.h"
#include "tavbase/tavstring.h"

struct CResIniEntry {
    CTavString m_sKey;
    CTavString m_sValue;
};

struct CResIniSection {
    CTavString m_sName;
    std::unique_ptr<CResIniEntry[]> m_pEntries;
    int32_t m_nEntries = 0;
};

class CResIniForm : public CRes {
public:
    static constexpr int kMaxLineLength = 255;

    CResIniForm();
    ~CResIniForm() override;

    // Forgets the table; the manager frees the text after it.
    int OnResourceRelease() override;
    // Parses the text once; 0 without data or for a text that is not valid ini form.
    int OnResourceParse() override;

    int32_t IsParsed() const { return m_bParsed; }
    // The value of the first key of that name in the first section of that name; null when either
    // is missing.
    const CTavString* FindValue(const CTavString& a_sSection, const CTavString& a_sKey) const;
    // The first section of that name; null when there is none.
    const CResIniSection* FindSection(const CTavString& a_sSection) const;
    uint32_t GetSectionCount() const { return m_nSections; }

    int32_t m_bParsed;
    uint32_t m_nTextSize;
    std::unique_ptr<CResIniSection[]> m_pSections;
    uint32_t m_nSections;

protected:
    // A check of the parsed table that a resource class adds; the base accepts every table.
    virtual bool AcceptParsedText() const { return true; }

private:
    bool ParseText(const char* a_pText, uint32_t a_nSize);
};
