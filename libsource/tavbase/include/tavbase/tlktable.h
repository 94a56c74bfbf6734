// CTlkTable: the program's talk table, published through g_pTlkTable. Its double-byte flag
// switches CTavString into double-byte mode.
//
// This is the part of the talk table that the base types need (the process-wide table, gender,
// fetch); the files, tokens and custom tables come with the talk-table reader.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

constexpr uint32_t TLK_STRREF_NONE = 0xFFFFFFFF;

struct CTlkFetchResult {
    CTavString m_sText;
    char m_sSound[16] = {};
    float m_fSoundLength = 0.0f;
};

class CTlkTable {
public:
    // Clears the double-byte flag and becomes the program's talk table.
    CTlkTable();
    virtual ~CTlkTable();
    CTlkTable(const CTlkTable&) = delete;
    CTlkTable& operator=(const CTlkTable&) = delete;

    // 1 when the entry was found (or the reference is 0xFFFFFFFF); 0 otherwise. Without an open
    // table every other reference answers 0.
    int Fetch(uint32_t a_nStrRef, CTlkFetchResult& r_result, int a_bParseTokens = 1);

    // 0 or 1: which file of a pair a fetch reads.
    uint8_t m_nGender;
};

// The program's talk table; null when none exists.
extern CTlkTable* g_pTlkTable;
