// CResSSF: sound sets (resource type 2060, "ssf"): for each situation of a creature's voice, by
// index, one sound resource and one talk-table text. The data is used in place.
//
//   0   "SSF "                 file type (not checked)
//   4   "V1.0"                 version (not checked)
//   8   entry count (4)
//   12  offset of the entry table (4)
//   16  further header bytes, not read
//   entry table: entry-count offsets (4 each) from the start of the file; 0 = no entry
//   entry (20 bytes): sound resource name (16, zero-padded), STRREF of the text (4; 0xFFFFFFFF none)
//   little-endian throughout
//
// Sound sets come with modules and hak packs: the parse step refuses a file whose header or entry
// table does not fit, and an entry whose 20 bytes would run past the end reads as no entry.
#pragma once

#include <cstdint>

#include "tavbase/res.h"
#include "tavbase/resref.h"
#include "tavbase/tlktable.h"

constexpr uint16_t TAV_RESTYPE_SSF = 2060;

class CResSSF : public CRes {
public:
    static constexpr uint32_t kHeaderSize = 16;
    static constexpr uint32_t kEntrySize = 20;

    CResSSF();
    ~CResSSF() override;

    // Clears parsed; 1.
    int OnResourceRelease() override;
    // 0 without data or when the header or the entry table runs past the data; otherwise sets
    // parsed and answers 1.
    int OnResourceParse() override;

    // The number of entries; 0 before parsing.
    uint32_t GetEntryCount() const;
    // Entry a_nIndex: 1 with its sound name (as stored, not lower-cased) and STRREF; 0 when the
    // index is not below the count, its offset is 0 or the entry does not fit in the data.
    int GetEntry(uint32_t a_nIndex, CResRef& r_cSound, uint32_t& r_nStrRef) const;
    // Entry a_nIndex as the creature's voice uses it: the text fetched from the talk table (gender
    // 0, no token parsing; left untouched for 0xFFFFFFFF or without a table) and the entry's sound
    // in place of the sound the talk-table entry names. 0 when there is no entry.
    int ReadEntry(uint32_t a_nIndex, CTlkTable* a_pTalkTable, CTlkFetchResult& r_result) const;

    int32_t m_bParsed;
};
