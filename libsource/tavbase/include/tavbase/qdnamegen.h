// CQDNameGen: random first and last names for a race, and names for familiars and animal
// companions, built letter by letter from a letter table (CResLTR) and checked against the 2DA
// "NameFilter" (column "Name").
//
// Table names: dwarf, elf, gnome, halfling, halforc or human (race 0, 1, 2, 3, 5, 6; race 4 is elf
// or human at random) followed by m (male first name, kind 0), f (female, 1) or l (last name, 2);
// "familiar" for race -2 and "animal" for race -1, whatever the kind.
//
// Random numbers come from qdv::CrtRand (15 bits), as the tables' arithmetic expects. A table
// that cannot end a name, or whose every name is filtered out, gives the empty name after a
// bounded number of attempts instead of looping.
//
// Ownership: the generator keeps one demand of its current table from the first request until
// another race or kind is asked for, or until it is destroyed.
#pragma once

#include <cstdint>

#include "tavbase/res.h"
#include "tavbase/resltr.h"
#include "tavbase/tavstring.h"

class CQDNameGen : public CResHelper<CResLTR, TAV_RESTYPE_LTR> {
public:
    // Longest name: 63 letters and a terminator.
    static constexpr int kNameBufferSize = 64;
    // Fresh starts (step 1 of a name) that one GenerateName may make before it gives up.
    static constexpr int kMaxStarts = 2000;
    // Names that one GenerateName may have filtered out before it gives up.
    static constexpr int kMaxFilteredNames = 100;

    CQDNameGen();
    // Gives the table back.
    ~CQDNameGen() override;

    // A name for the race and kind; empty when either is unknown, the table cannot be loaded, or
    // the table gives no usable name.
    CTavString GetRandomName(int a_nRace, int a_nKind);
    // Points the holder at the table and demands it; 1 when it is there.
    int LoadTable(const CTavString& a_sTableName);
    // Gives the demand back when a table is loaded.
    void ReleaseTable();
    // One name from the loaded table, checked against the filter; empty without a table.
    CTavString GenerateName();

    int32_t m_bLoaded;
    int16_t m_nRace;
    uint8_t m_nKind;

private:
    // Builds one unfiltered name into r_pName (lower case); false when the starts ran out.
    bool BuildName(const CResLTR& a_table, char* r_pName, int& r_nStarts);
    static bool IsFiltered(const CTavString& a_sName);
};
