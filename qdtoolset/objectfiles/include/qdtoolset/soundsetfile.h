// TSoundSetFile: a creature's voice set (ssf), read only. The header names the entry count and
// the offset of a table of entry offsets; each entry is a 16-byte sound resref (zero-filled, no
// terminator at 16 characters) and a 32-bit string reference, all little-endian.
//
// The bytes come from a module or a hak: every count and offset is checked against them. An entry
// whose offset leaves no room for its 20 bytes is skipped (its slot stays empty); a table that
// does not fit in the data fails the load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TSoundSetFile {
public:
    struct Entry {
        uint8_t ResRef[16] = {};
        uint32_t StrRef = 0xFFFFFFFFu;
    };

    TSoundSetFile() { Clear(); }

    // False when the header or the entry table does not fit in the bytes; nothing is then held.
    bool Load(const uint8_t* a_pData, size_t a_nSize);
    // The entry's resref, zero-filled into the 16 bytes; false outside 0 to count-1 and for a
    // slot whose entry was skipped.
    bool GetSoundResRef(int32_t a_nIndex, uint8_t (&r_resRef)[16]) const;
    void Clear();

    char FileType[4] = {};
    char Version[4] = {};
    uint32_t EntryCount = 0;
    uint32_t TableOffset = 0xFFFFFFFFu;
    // One slot per table entry; null for a skipped entry.
    std::vector<std::unique_ptr<Entry>> Entries;
};
