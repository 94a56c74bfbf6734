/*
 * Keeps a hash table from resource name and type to an entry, and moves resource objects between
 * tables as tables come, go or are reloaded. LoadTable picks the loader for a kind of source, and
 * entries go in through AddEntry. An entry and its object point at each other, and MoveObject
 * keeps both links in step. When several tables hold the same name, TakeOver pulls the object from
 * a lower-numbered table, and Rehome hands it on when its entry disappears. The disabled flag is
 * raised while a table is being changed.
 */
#include "tavbase/tavkeytable.h"

#include <array>
#include <functional>

#include "tavbase/res.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavpackedfile.h"
#include "tavbase/tavresfile.h"
#include "tavbase/tavresman.h"
#include "tavbase/tavstringlist.h"

namespace {

// The standard reflected CRC-32 table (polynomial 0xEDB88320).
constexpr std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> l_table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t l_nValue = i;
        for (int l_nBit = 0; l_nBit < 8; ++l_nBit) {
            // Eight steps, one per bit. Index 128 shifts down to 1 in seven steps, and the eighth
            // turns that into 0xEDB88320, the value of its slot.
            l_nValue = (l_nValue & 1) ? (l_nValue >> 1) ^ 0xEDB88320u : (l_nValue >> 1);
        }
        l_table[i] = l_nValue;
    }
    return l_table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

constexpr uint32_t kSequenceBitsMask = 0x000FC000;  // bits 19-14 of a resource id

uint8_t LowerAscii(uint8_t a_c)
{
    return (a_c >= 'A' && a_c <= 'Z') ? static_cast<uint8_t>(a_c - 'A' + 'a') : a_c;
}

}  // namespace

CTavKeyTable::CTavKeyTable(CTavResMan* a_pResMan)
    : m_bDisabled(0), m_nTableSize(0), m_nKind(KIND_NONE), m_nNumber(0), m_pResMan(a_pResMan)
{
}

CTavKeyTable::~CTavKeyTable()
{
    // Each packed file unloads its table when its last holder (this table, or a background read
    // still in flight) lets go.
    m_packedFiles.clear();
}

// Case is folded, so "A" and "a" share a slot. The type is added to each character: "a" (97) with
// type 2011 gives 2108, whose low byte 60 picks the first table value. Only that low byte counts,
// so types 256 apart start at the same slot and are told apart by the comparison in FindEntry.
uint32_t CTavKeyTable::Hash(const CResRef& a_cResRef, uint16_t a_nType) const
{
    const uint8_t* l_pName = reinterpret_cast<const uint8_t*>(a_cResRef.GetResRef());
    uint32_t l_nHash = 0;
    for (int i = 0; i < CResRef::kLength && l_pName[i] != 0; ++i) {
        const uint32_t l_c = LowerAscii(l_pName[i]);
        l_nHash = (l_nHash >> 8) ^ kCrcTable[((l_c + a_nType) ^ l_nHash) & 0xFF];
    }
    return m_nTableSize != 0 ? l_nHash % m_nTableSize : 0;
}

bool CTavKeyTable::AllocateEntries(uint32_t a_nCount)
{
    // The old entries go first and the size drops to 0 with them, so a failed allocation leaves an
    // empty table and not a size without entries.
    m_pEntries.reset();
    m_nTableSize = 0;
    if (a_nCount == 0) {
        return false;
    }
    CKeyTableEntry* l_pEntries = new (std::nothrow) CKeyTableEntry[a_nCount];
    if (l_pEntries == nullptr) {
        return false;
    }
    m_pEntries.reset(l_pEntries);
    m_nTableSize = a_nCount;
    return true;
}

// Probes slot by slot from the hash, wrapping at the end: with 8 slots and a start at 6 the order
// is 6, 7, 0, 1. An empty slot ends the search, which holds because single entries are not removed
// from a table here. Coming back to the start means the table is full and lacks the name.
CKeyTableEntry* CTavKeyTable::FindEntry(const CResRef& a_cResRef, uint16_t a_nType) const
{
    if (a_cResRef.IsEmpty() || m_nTableSize == 0 || !m_pEntries) {
        return nullptr;
    }
    const uint32_t l_nStart = Hash(a_cResRef, a_nType);
    uint32_t l_nSlot = l_nStart;
    do {
        CKeyTableEntry& l_entry = m_pEntries[l_nSlot];
        if (l_entry.IsEmpty()) {
            return nullptr;
        }
        if (l_entry.m_nType == a_nType && l_entry.m_cResRef == a_cResRef) {
            return &l_entry;
        }
        l_nSlot = (l_nSlot + 1 == m_nTableSize) ? 0 : l_nSlot + 1;
    } while (l_nSlot != l_nStart);
    return nullptr;
}

// Looks at every slot without using the hash and returns the slot number, or -1 when there is no
// match.
int32_t CTavKeyTable::FindEntryByScan(const CResRef& a_cResRef, uint16_t a_nType) const
{
    for (uint32_t i = 0; i < m_nTableSize && m_pEntries; ++i) {
        if (m_pEntries[i].m_nType == a_nType && !m_pEntries[i].IsEmpty() && m_pEntries[i].m_cResRef == a_cResRef) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

CKeyTableEntry* CTavKeyTable::AddEntry(const CResRef& a_cResRef, uint16_t a_nType, uint32_t a_nID, int a_bTakeOver)
{
    if (a_cResRef.IsEmpty() || m_nTableSize == 0 || !m_pEntries) {
        return nullptr;
    }
    // Names are stored lower case, and nothing after the first zero byte is part of a name.
    CResRef l_cName;
    l_cName.AssignLowerCase(CResRef(a_cResRef));

    const uint32_t l_nStart = Hash(l_cName, a_nType);
    uint32_t l_nSlot = l_nStart;
    CKeyTableEntry* l_pEntry = nullptr;
    do {
        CKeyTableEntry& l_entry = m_pEntries[l_nSlot];
        if (l_entry.IsEmpty()) {
            l_pEntry = &l_entry;
            break;
        }
        if (l_entry.m_nType == a_nType && l_entry.m_cResRef == l_cName) {
            return nullptr;  // the first entry of a name and type in one table wins
        }
        l_nSlot = (l_nSlot + 1 == m_nTableSize) ? 0 : l_nSlot + 1;
    } while (l_nSlot != l_nStart);
    if (l_pEntry == nullptr) {
        return nullptr;  // full; the sizing rules keep this from happening
    }

    // Bits 14 to 19 of the given id are replaced by the low six bits of the sequence number. With
    // number 5, id 0x00100003 becomes 0x00114003.
    l_pEntry->m_nID = (a_nID & ~kSequenceBitsMask) | ((GetSequenceNumber() & 0x3F) << 14);
    l_pEntry->m_cResRef = l_cName;
    l_pEntry->m_nType = a_nType;
    l_pEntry->m_nReserved = 0;
    l_pEntry->m_pRes = nullptr;

    if (a_bTakeOver && m_pResMan != nullptr) {
        // LoadTable already runs with the flag raised, so the earlier value is put back instead of
        // a plain 0.
        const int32_t l_bWasDisabled = m_bDisabled;
        m_bDisabled = 1;
        TakeOver(*l_pEntry);
        m_bDisabled = l_bWasDisabled;
    }
    return l_pEntry;
}

// Fails without changing anything when the target entry already holds another object. On success
// the object takes the target's id, so its next read goes by the new entry.
bool CTavKeyTable::MoveObject(CRes* a_pRes, CKeyTableEntry* a_pFrom, CKeyTableEntry* a_pTo)
{
    if (a_pTo->m_pRes != nullptr && a_pTo->m_pRes != a_pRes) {
        return false;
    }
    if (a_pFrom != nullptr && a_pFrom->m_pRes == a_pRes) {
        a_pFrom->m_pRes = nullptr;
    }
    a_pTo->m_pRes = a_pRes;
    a_pRes->m_pKeyEntry = a_pTo;
    a_pRes->m_nID = a_pTo->m_nID;
    return true;
}

// Data that is still demanded must stay where its users point, so it is only flagged; otherwise it
// is dumped at once.
void CTavKeyTable::RetireData(CRes* a_pRes)
{
    if (a_pRes->m_nDemands > 0) {
        a_pRes->m_nStatus |= CRes::FLAG_CACHED;
    } else {
        m_pResMan->Dump(a_pRes);
    }
}

void CTavKeyTable::TakeOver(CKeyTableEntry& a_entry)
{
    CTavKeyTable* l_pOther = nullptr;
    CKeyTableEntry* l_pOtherEntry = nullptr;
    if (!m_pResMan->GetKeyEntry(a_entry.m_cResRef, a_entry.m_nType, &l_pOther, &l_pOtherEntry)) {
        return;
    }
    CRes* l_pRes = l_pOtherEntry->m_pRes;
    // Objects move only upward: table 5 takes one from table 3, but not from table 5 or 7.
    if (l_pOther == this || l_pRes == nullptr || l_pOther->m_nNumber >= m_nNumber) {
        return;
    }
    RetireData(l_pRes);
    // Both callers pass an entry without an object, so this move cannot be refused.
    MoveObject(l_pRes, l_pOtherEntry, &a_entry);
}

// Finds a new place for the object of an entry about to vanish. Another table's entry of the same
// name and type is preferred; failing that, the object is detached and its fate depends on who
// still uses it.
void CTavKeyTable::Rehome(CKeyTableEntry& a_entry)
{
    CRes* l_pRes = a_entry.m_pRes;
    if (l_pRes == nullptr) {
        return;
    }
    CTavKeyTable* l_pOther = nullptr;
    CKeyTableEntry* l_pOtherEntry = nullptr;
    if (m_pResMan->GetKeyEntry(a_entry.m_cResRef, a_entry.m_nType, &l_pOther, &l_pOtherEntry) && l_pOther != this &&
        MoveObject(l_pRes, &a_entry, l_pOtherEntry)) {
        RetireData(l_pRes);
        return;
    }
    // Both links are cut before anything is freed, as the entry's memory goes away soon after.
    a_entry.m_pRes = nullptr;
    l_pRes->m_pKeyEntry = nullptr;
    if (l_pRes->m_nDemands > 0) {
        // Its users keep the data they demanded; it can never be read again.
        l_pRes->m_nStatus |= CRes::FLAG_ORPHANED;
        return;
    }
    m_pResMan->FreeResourceData(l_pRes);
    l_pRes->m_nID = TAV_RESID_INVALID;
    if (l_pRes->m_nRefs == 0) {
        // Nobody owns it and no entry leads to it any more: nothing else would ever delete it.
        delete l_pRes;
    }
}

// Every object must leave before the entries are freed, since each object holds a pointer to its
// entry. The disabled flag stays raised afterwards until a load clears it.
void CTavKeyTable::DestroyTable()
{
    m_bDisabled = 1;
    for (uint32_t i = 0; i < m_nTableSize && m_pEntries; ++i) {
        if (m_pEntries[i].m_pRes != nullptr) {
            Rehome(m_pEntries[i]);
        }
    }
    m_pEntries.reset();
    m_nTableSize = 0;
}

void CTavKeyTable::RebuildTable()
{
    // Without entries there are no objects to carry over, so a plain load with the remembered
    // kind, name and number is enough.
    if (!m_pEntries) {
        if (m_nKind != KIND_NONE && !m_sName.IsEmpty()) {
            LoadTable(m_nKind, m_sName, m_nNumber, 1);
        }
        return;
    }
    // Moving the entries aside keeps LoadTable from calling DestroyTable, which would send the
    // objects to other tables. It also keeps the old entries alive while objects still point to
    // them.
    std::unique_ptr<CKeyTableEntry[]> l_pOld = std::move(m_pEntries);
    const uint32_t l_nOldSize = m_nTableSize;
    m_nTableSize = 0;
    // Loaded without taking over, because an object pulled in from another table would occupy the
    // new entry and MoveObject would then refuse this table's own object.
    LoadTable(m_nKind, m_sName, m_nNumber, 0);
    // LoadTable has just cleared the flag, and the table is still changing.
    m_bDisabled = 1;

    for (uint32_t i = 0; i < l_nOldSize; ++i) {
        CKeyTableEntry& l_old = l_pOld[i];
        if (l_old.m_pRes == nullptr) {
            continue;
        }
        // A name and type occurs once per table, so the hash finds the same slot a scan would.
        // The object stays attached, but its bytes may have changed on disk (that is why the
        // table is rebuilt): the next demand reads them again.
        CKeyTableEntry* l_pNew = FindEntry(l_old.m_cResRef, l_old.m_nType);
        if (l_pNew != nullptr) {
            CRes* l_pRes = l_old.m_pRes;
            if (MoveObject(l_pRes, &l_old, l_pNew)) {
                RetireData(l_pRes);
                continue;
            }
        }
        // Reached when the name is gone from the reloaded source or its new entry could not accept
        // the object.
        Rehome(l_old);
    }
    l_pOld.reset();

    // Now that the table's own objects are back, entries still without one may take over from
    // lower-numbered tables.
    for (uint32_t i = 0; i < m_nTableSize; ++i) {
        if (!m_pEntries[i].IsEmpty() && m_pEntries[i].m_pRes == nullptr) {
            TakeOver(m_pEntries[i]);
        }
    }
    m_bDisabled = 0;
}

// The caller receives a new list to delete, or null when no entry has this type.
CTavStringList* CTavKeyTable::GetResourceNamesOfType(uint16_t a_nType) const
{
    if (a_nType == 0xFFFF || m_nTableSize == 0 || !m_pEntries) {
        return nullptr;
    }
    CTavStringList* l_pList = new CTavStringList(CTavStringList::ORDER_SORTED, CTavStringList::DUPLICATES_DROP, 16);
    for (uint32_t i = 0; i < m_nTableSize; ++i) {
        const CKeyTableEntry& l_entry = m_pEntries[i];
        if (l_entry.IsEmpty() || l_entry.m_nType != a_nType) {
            continue;
        }
        CTavString* l_pName = new CTavString(l_entry.m_cResRef.GetResRefStr());
        // A name the list does not accept remains owned here and has to be deleted.
        if (!l_pList->Add(l_pName)) {
            delete l_pName;
        }
    }
    if (l_pList->GetCount() == 0) {
        delete l_pList;
        return nullptr;
    }
    return l_pList;
}

int CTavKeyTable::BIFExists(const CTavString& a_sName)
{
    CTavFile l_file(a_sName, CTavResFile::kBifType, "rb");
    return l_file.IsOpen() ? 1 : 0;
}

bool CTavKeyTable::ContainsEntry(const CKeyTableEntry* a_pEntry) const
{
    if (a_pEntry == nullptr || !m_pEntries || m_nTableSize == 0) {
        return false;
    }
    // The pointer may come from another table's array, where the built-in comparison gives no
    // dependable order; std::less does. The end is exclusive, so one past the last slot is not
    // contained.
    std::less_equal<const CKeyTableEntry*> l_lessEqual;
    std::less<const CKeyTableEntry*> l_less;
    return l_lessEqual(m_pEntries.get(), a_pEntry) && l_less(a_pEntry, m_pEntries.get() + m_nTableSize);
}

std::shared_ptr<CTavPackedFile> CTavKeyTable::GetPackedFile(uint32_t a_nIndex) const
{
    if (a_nIndex >= m_packedFiles.size()) {
        return nullptr;
    }
    // The returned copy shares ownership, so the packed file outlives a clear of the list while a
    // reader holds it.
    return m_packedFiles[a_nIndex];
}

uint32_t CTavKeyTable::GetEntryCount() const
{
    uint32_t l_nCount = 0;
    for (uint32_t i = 0; i < m_nTableSize && m_pEntries; ++i) {
        if (!m_pEntries[i].IsEmpty()) {
            ++l_nCount;
        }
    }
    return l_nCount;
}

int CTavKeyTable::LoadTable(int a_nKind, const CTavString& a_sName, uint32_t a_nNumber, int a_bTakeOver)
{
    // Refused before anything is touched, so an empty name leaves the current table as it was.
    if (a_sName.IsEmpty()) {
        return 0;
    }
    if (m_pEntries) {
        // Loading over live entries would strand their objects; hand them on first.
        DestroyTable();
    }
    m_sName = a_sName;
    m_packedFiles.clear();
    m_bDisabled = 1;
    int l_nResult = 0;
    switch (a_nKind) {
    case KIND_KEY:
        m_nKind = a_nKind;
        // The number passed in is ignored for this kind; at 0, tables with higher numbers can take
        // objects over from it.
        m_nNumber = 0;
        l_nResult = LoadKeyFiles(a_bTakeOver);
        break;
    case KIND_DIRECTORY:
        m_nKind = a_nKind;
        m_nNumber = a_nNumber;
        l_nResult = LoadDirectory(a_bTakeOver);
        break;
    case KIND_ENCAPSULATED:
        m_nKind = a_nKind;
        m_nNumber = a_nNumber;
        l_nResult = LoadEncapsulatedFile(a_bTakeOver);
        break;
    default:
        break;
    }
    m_bDisabled = 0;
    return l_nResult;
}
