// Creature voices: the client's table of every sound set (the rows of the "SoundSet" table, read
// once and again whenever a module brings its own tables) and the holder of one creature's
// sound-set file, whose numbered entries each name a sound and a talk-table text.
#pragma once

#include <cstdint>
#include <vector>

#include "tavbase/res.h"
#include "tavbase/resref.h"
#include "tavbase/resssf.h"
#include "tavbase/tavstring.h"

struct CQDCSoundSetEntry;

class CQDCSoundSetTable {
public:
    // Loads the table; a missing "SoundSet" or "SoundSetType" leaves it empty.
    CQDCSoundSetTable();

    // Drops every row and loads the tables again, so that a module's own tables take effect.
    void Reload();

    uint16_t GetRowCount() const { return static_cast<uint16_t>(m_aRows.size()); }
    // The row's sound-set file (lower case); an empty name for a row not below the count.
    CResRef GetResRef(uint16_t a_nRow) const;
    // The row's stored bytes; 0 for a row not below the count.
    uint8_t GetGender(uint16_t a_nRow) const;
    uint8_t GetType(uint16_t a_nRow) const;
    // The talk-table text of the row's string reference (gender 0); empty for a row not below the
    // count.
    CTavString GetName(uint16_t a_nRow) const;

private:
    struct Row {
        CResRef m_cResRef;
        uint8_t m_nGender = 0;
        uint32_t m_nStrRef = 0;
        uint8_t m_nType = 0;
    };
    void Load();

    std::vector<Row> m_aRows;
};

// One creature's sound-set file, shared through the resource manager under its name.
class CQDCSoundSet : public CResHelper<CResSSF, TAV_RESTYPE_SSF> {
public:
    explicit CQDCSoundSet(const CResRef& a_cResRef) { SetResRef(a_cResRef); }
    ~CQDCSoundSet() override = default;

    // Entry a_nIndex: 1 with its sound and, when it has one, its talk-table text (gender 0; the
    // text is left as passed otherwise); 0 when there is no such entry. The caller demands the
    // file's data around the call.
    int GetEntry(uint16_t a_nIndex, CQDCSoundSetEntry& r_entry) const;
};
