/*
 * Finds object ids by tag in one array sorted by key, so a lookup is a binary search followed by a
 * short walk. Entries with equal keys lie side by side, the last added first, which gives the "nth
 * object with this tag" its order. Every change shifts entries to keep the array sorted and
 * without gaps. The table holds ids only; a search by type resolves them through the object array
 * it is given.
 */
#include "servermodule/qdstagtable.h"

#include <algorithm>
#include <cstring>

#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"

// Tags are cut to kKeyLength characters, so two tags that differ only after that share a key. If
// the limit were 4, "gate01" and "gate02" would both become "gate". Null text gives an empty key.
void CQDSTagTable::MakeKey(const CTavString& a_sTag, char (&r_sKey)[kKeyLength + 1])
{
    const char* l_pText = a_sTag.CStr();
    size_t l_nLength = 0;
    if (l_pText != nullptr) {
        while (l_nLength < static_cast<size_t>(kKeyLength) && l_pText[l_nLength] != '\0') {
            ++l_nLength;
        }
        std::memcpy(r_sKey, l_pText, l_nLength);
    }
    r_sKey[l_nLength] = '\0';
}

// Gives the first index whose tag is not less than the key, or m_nCount if there is none. For the
// tags a, c, c, f and the key c, the middle goes 2, 1, 0 and the result is 1, the first c.
int32_t CQDSTagTable::LowerBound(const char* a_sKey) const
{
    // strcmp compares as unsigned bytes, which is the table's order.
    int32_t l_nLow = 0;
    int32_t l_nHigh = m_nCount;
    while (l_nLow < l_nHigh) {
        const int32_t l_nMiddle = l_nLow + (l_nHigh - l_nLow) / 2;
        if (std::strcmp(m_pEntries[l_nMiddle].m_sTag, a_sKey) < 0) {
            l_nLow = l_nMiddle + 1;
        } else {
            l_nHigh = l_nMiddle;
        }
    }
    return l_nLow;
}

// The range check lets callers pass LowerBound's result unchecked, even m_nCount, and ends their
// walks at the end of the array.
bool CQDSTagTable::KeyAt(int32_t a_nIndex, const char* a_sKey) const
{
    return a_nIndex >= 0 && a_nIndex < m_nCount && std::strcmp(m_pEntries[a_nIndex].m_sTag, a_sKey) == 0;
}

// The pointer goes into the array itself, so adding or removing an entry can invalidate it or put
// another entry there.
const CQDSTagTable::Entry* CQDSTagTable::GetEntry(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < m_nCount ? &m_pEntries[a_nIndex] : nullptr;
}

int CQDSTagTable::AddObjectToTagTable(const CTavString& a_sTag, uint32_t a_oidObject)
{
    Entry l_entry;
    MakeKey(a_sTag, l_entry.m_sTag);
    l_entry.m_oidObject = a_oidObject;
    // The lower bound puts the new entry in front of its equal keys: the last added stands first.
    const int32_t l_nIndex = LowerBound(l_entry.m_sTag);
    // A full array is copied in two parts that leave a gap for the new entry. With 4 entries,
    // capacity 4 and index 1, entry 0 stays, entries 1 to 3 go to 2 to 4, and the capacity becomes
    // 8.
    if (m_nCount == m_nCapacity) {
        const int32_t l_nCapacity = m_nCapacity == 0 ? kInitialCapacity : m_nCapacity * 2;
        std::unique_ptr<Entry[]> l_pEntries(new Entry[l_nCapacity]);
        std::copy(m_pEntries.get(), m_pEntries.get() + l_nIndex, l_pEntries.get());
        std::copy(m_pEntries.get() + l_nIndex, m_pEntries.get() + m_nCount, l_pEntries.get() + l_nIndex + 1);
        m_pEntries = std::move(l_pEntries);
        m_nCapacity = l_nCapacity;
    } else {
        // Copied from the back because source and target overlap; going forward would overwrite
        // entries not yet moved.
        std::copy_backward(m_pEntries.get() + l_nIndex, m_pEntries.get() + m_nCount,
                           m_pEntries.get() + m_nCount + 1);
    }
    m_pEntries[l_nIndex] = l_entry;
    ++m_nCount;
    return 1;
}

// Needs the tag the object was added under, since only entries with that key are searched. One
// entry is removed per call; 0 means none matched.
int CQDSTagTable::RemoveObjectFromTagTable(const CTavString& a_sTag, uint32_t a_oidObject)
{
    char l_sKey[kKeyLength + 1];
    MakeKey(a_sTag, l_sKey);
    for (int32_t l_nIndex = LowerBound(l_sKey); KeyAt(l_nIndex, l_sKey); ++l_nIndex) {
        if (m_pEntries[l_nIndex].m_oidObject == a_oidObject) {
            std::copy(m_pEntries.get() + l_nIndex + 1, m_pEntries.get() + m_nCount, m_pEntries.get() + l_nIndex);
            --m_nCount;
            return 1;
        }
    }
    return 0;
}

uint32_t CQDSTagTable::FindObjectByTag(const CTavString& a_sTag, int32_t a_nNth) const
{
    if (a_sTag.IsEmpty() || a_nNth < 0) {
        return kInvalidObjectId;
    }
    char l_sKey[kKeyLength + 1];
    MakeKey(a_sTag, l_sKey);
    const int32_t l_nFirst = LowerBound(l_sKey);
    // Comparing with the entries left avoids a sum that could overflow for a huge a_nNth.
    if (a_nNth >= m_nCount - l_nFirst) {
        return kInvalidObjectId;
    }
    const int32_t l_nIndex = l_nFirst + a_nNth;
    // Equal keys are contiguous, so checking this one index is enough. With a, c, c, f and the key
    // c, a_nNth 1 hits index 2, while 2 lands on f and finds nothing.
    return KeyAt(l_nIndex, l_sKey) ? m_pEntries[l_nIndex].m_oidObject : kInvalidObjectId;
}

uint32_t CQDSTagTable::FindObjectByTagAndType(const CTavString& a_sTag, uint8_t a_nObjectType, int32_t a_nNth,
                                              const CQDGameObjectArray* a_pObjects) const
{
    if (a_pObjects == nullptr || a_nNth < 0) {
        return kInvalidObjectId;
    }
    char l_sKey[kKeyLength + 1];
    MakeKey(a_sTag, l_sKey);
    for (int32_t l_nIndex = LowerBound(l_sKey); KeyAt(l_nIndex, l_sKey); ++l_nIndex) {
        CQDGameObject* l_pObject = nullptr;
        // Ids that no longer resolve and objects of another type are passed over without being
        // counted. If the second of three matches has the wrong type, a_nNth 1 gives the third.
        if (a_pObjects->GetGameObject(m_pEntries[l_nIndex].m_oidObject, l_pObject) != 0 || l_pObject == nullptr ||
            l_pObject->m_nObjectType != a_nObjectType) {
            continue;
        }
        if (a_nNth == 0) {
            return m_pEntries[l_nIndex].m_oidObject;
        }
        --a_nNth;
    }
    return kInvalidObjectId;
}

uint32_t CQDSTagTable::FindWaypointByTag(const CTavString& a_sTag, const CQDGameObjectArray* a_pObjects) const
{
    return FindObjectByTagAndType(a_sTag, QD_OBJECT_TYPE_WAYPOINT, 0, a_pObjects);
}
