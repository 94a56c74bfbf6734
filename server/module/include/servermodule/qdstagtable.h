// CQDSTagTable: every tagged object of the running game, sorted by tag, so that scripts and game
// code find the n-th object with a tag by binary search. Objects add themselves when they are
// created or loaded with a tag and remove themselves when they go or their tag changes; the table
// only holds ids and never owns an object.
//
// Entry: the tag's first 64 bytes (the key) and the object id. Entries are ordered by key in
// byte-wise (unsigned, case-sensitive) order, so "Door" sorts before "door". Equal keys, even with
// equal ids, may repeat; among them the entry added last stands first. Every operation cuts the
// given tag to its key, so two tags that share their first 64 bytes are one key.
//
// Storage is one block of entries (capacity 16 on the first add, doubled when full): an add or a
// remove moves the entries behind its position, a lookup is a binary search plus the walk over
// equal keys. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "tavbase/tavstring.h"

class CQDGameObjectArray;

class CQDSTagTable {
public:
    static constexpr int kKeyLength = 64;
    static constexpr int32_t kInitialCapacity = 16;
    static constexpr uint32_t kInvalidObjectId = 0x7f000000;

    struct Entry {
        char m_sTag[kKeyLength + 1];
        uint32_t m_oidObject;
    };

    CQDSTagTable() = default;
    CQDSTagTable(const CQDSTagTable&) = delete;
    CQDSTagTable& operator=(const CQDSTagTable&) = delete;

    // Always 1.
    int AddObjectToTagTable(const CTavString& a_sTag, uint32_t a_oidObject);
    // Removes one entry of that key and id: 1, or 0 (table unchanged) when the object is not
    // under that key, whatever other keys it is under.
    int RemoveObjectFromTagTable(const CTavString& a_sTag, uint32_t a_oidObject);
    // The id of the n-th entry (0 first) with that key, counting entries whose objects are gone;
    // the invalid id for an empty tag, a negative n or no such entry.
    uint32_t FindObjectByTag(const CTavString& a_sTag, int32_t a_nNth) const;
    // The id of the n-th entry with that key whose object exists in the array with that type; the
    // invalid id when none (or without an array).
    uint32_t FindObjectByTagAndType(const CTavString& a_sTag, uint8_t a_nObjectType, int32_t a_nNth,
                                    const CQDGameObjectArray* a_pObjects) const;
    // The first waypoint (type 12) of that tag.
    uint32_t FindWaypointByTag(const CTavString& a_sTag, const CQDGameObjectArray* a_pObjects) const;

    int32_t GetCount() const { return m_nCount; }
    int32_t GetCapacity() const { return m_nCapacity; }
    // Null for an index outside 0 .. count - 1.
    const Entry* GetEntry(int32_t a_nIndex) const;

private:
    // The key of a tag: its first 64 bytes, zero-terminated.
    static void MakeKey(const CTavString& a_sTag, char (&r_sKey)[kKeyLength + 1]);
    // The first index whose key is not below a_sKey; the count when every key is below it.
    int32_t LowerBound(const char* a_sKey) const;
    bool KeyAt(int32_t a_nIndex, const char* a_sKey) const;

    std::unique_ptr<Entry[]> m_pEntries;
    int32_t m_nCount = 0;
    int32_t m_nCapacity = 0;
};
