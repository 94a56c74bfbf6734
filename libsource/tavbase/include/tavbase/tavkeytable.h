// CTavKeyTable: one searchable source of resources for the resource manager, a hash table from
// (resource name, type) to a key entry that carries the resource id and the attached CRes.
//
// Kinds of table and what fills them:
//   1  KEY table        a ';'-separated list of KEY files and the BIF files they name (LoadKeyFiles)
//   2  directory table  the files of one aliased folder (LoadDirectory)
//   3  archive table    one ERF-family archive (LoadEncapsulatedFile)
//
// Hashing: h = 0; for each name byte up to 16 or the first zero, c lower-cased,
//   h = (h >> 8) ^ CRC32[((c + type) ^ h) & 0xFF]     (reflected CRC-32 table, polynomial 0xEDB88320)
// slot = h % size, then linear probing with wrap-around. Within one table the first entry added for
// a name and type wins; tables are sized so that a free slot always remains.
//
// Take-over: while a table loads with take-over on, a new entry whose resource is attached to a
// lower-ranked table (lower table number) takes the CRes over; the data of that object is freed, or
// marked to be freed at its last release while demanded, so the next demand reads the new copy.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CRes;
class CTavResMan;
class CTavPackedFile;
class CTavStringList;

constexpr uint32_t TAV_RESID_INVALID = 0xFFFFFFFF;

struct CKeyTableEntry {
    CResRef m_cResRef;             // lower case; all zero in an empty slot
    CRes* m_pRes = nullptr;        // the attached resource object
    uint32_t m_nID = TAV_RESID_INVALID;
    uint16_t m_nReserved = 0;
    uint16_t m_nType = 0xFFFF;

    bool IsEmpty() const { return m_cResRef.IsEmpty(); }
};

class CTavKeyTable {
public:
    enum { KIND_NONE = 0, KIND_KEY = 1, KIND_DIRECTORY = 2, KIND_ENCAPSULATED = 3 };

    explicit CTavKeyTable(CTavResMan* a_pResMan);
    // Unloads and releases the packed files and frees the entries; the manager runs DestroyTable first.
    ~CTavKeyTable();
    CTavKeyTable(const CTavKeyTable&) = delete;
    CTavKeyTable& operator=(const CTavKeyTable&) = delete;

    // Stores the name and fills the table from its source; 0 for an empty name, an unknown kind or
    // a source that cannot be read. A KEY table's number is always 0.
    int LoadTable(int a_nKind, const CTavString& a_sName, uint32_t a_nNumber, int a_bTakeOver);

    uint32_t Hash(const CResRef& a_cResRef, uint16_t a_nType) const;
    // The new entry, or null when the name is empty or the table already holds (name, type).
    CKeyTableEntry* AddEntry(const CResRef& a_cResRef, uint16_t a_nType, uint32_t a_nID, int a_bTakeOver);
    CKeyTableEntry* FindEntry(const CResRef& a_cResRef, uint16_t a_nType) const;
    // Index of the first slot holding (name, type) by walking all slots; -1 when none does.
    int32_t FindEntryByScan(const CResRef& a_cResRef, uint16_t a_nType) const;
    // Replaces the entries with n empty slots; false when they cannot be allocated.
    bool AllocateEntries(uint32_t a_nCount);

    // Hands every attached object to the next table that holds its name and type, or orphans
    // (demanded) or detaches it, then frees the entries.
    void DestroyTable();
    // Loads the table again from its source, keeping every attached object attached.
    void RebuildTable();

    // A new sorted list (the caller owns it) of the names of all entries of the type; null when none.
    CTavStringList* GetResourceNamesOfType(uint16_t a_nType) const;
    // Whether the name opens as a BIF file.
    static int BIFExists(const CTavString& a_sName);

    // Whether the entry lies in this table's slots (an entry pointer names its table).
    bool ContainsEntry(const CKeyTableEntry* a_pEntry) const;
    uint32_t GetSequenceNumber() const { return m_nNumber & 0x0FFFFFFF; }
    int32_t GetPackedFileCount() const { return static_cast<int32_t>(m_packedFiles.size()); }
    // The packed file of an index, shared with the caller; null outside the list.
    std::shared_ptr<CTavPackedFile> GetPackedFile(uint32_t a_nIndex) const;
    uint32_t GetEntryCount() const;

    int32_t m_bDisabled;
    uint32_t m_nTableSize;
    std::unique_ptr<CKeyTableEntry[]> m_pEntries;
    int32_t m_nKind;
    CTavString m_sName;
    uint32_t m_nNumber;
    // The BIF readers (index = BIF index of the resource id) or the one archive reader.
    std::vector<std::shared_ptr<CTavPackedFile>> m_packedFiles;

private:
    int LoadKeyFiles(int a_bTakeOver);
    int LoadDirectory(int a_bTakeOver);
    int LoadEncapsulatedFile(int a_bTakeOver);

    // The object of a resource that a higher-ranked entry now holds: its old data must go.
    void RetireData(CRes* a_pRes);
    // Moves an object to another entry; false (nothing moved) when that entry holds another object.
    static bool MoveObject(CRes* a_pRes, CKeyTableEntry* a_pFrom, CKeyTableEntry* a_pTo);
    // Hands an object of one of this table's (old) entries to the best other table, or orphans or
    // detaches it when no other table holds it.
    void Rehome(CKeyTableEntry& a_entry);
    // Takes over the object of (name, type) from a lower-ranked table into the entry.
    void TakeOver(CKeyTableEntry& a_entry);

    CTavResMan* m_pResMan;
};
