// CTavResMan, first half: the table lists, the search, the attachment of resource objects, name
// listings and new names. The second half (tavresman_load.cpp) owns the data.
#include "tavbase/tavresman.h"

#include <cstdio>

#include "platform/memory.h"
#include "tavbase/res.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavkeytable.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavstringlist.h"

CTavResMan* g_pTavResMan = nullptr;

namespace {

// The kind sits above the 28-bit sequence in a table number: a directory table with sequence 5
// gets 0x20000005, while a key table has no kind bits.
constexpr uint32_t KindBits(int a_nKind)
{
    return a_nKind == CTavKeyTable::KIND_DIRECTORY      ? 0x20000000u
           : a_nKind == CTavKeyTable::KIND_ENCAPSULATED ? 0x40000000u
                                                        : 0u;
}

}  // namespace

CTavResMan::CTavResMan()
{
    const uint64_t l_nTotal = qdv::os::TotalPhysicalMemory();
    // Memory above INT64_MAX is capped, because the budget arithmetic is signed and a plain cast
    // could turn the total negative.
    Init(l_nTotal > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(l_nTotal));
}

CTavResMan::CTavResMan(int64_t a_nTotalPhysicalMemory)
{
    Init(a_nTotalPhysicalMemory);
}

// The budget is an eighth of physical memory but at least kMinimumBudget: 16 GiB gives 2 GiB if
// the minimum is lower. The whole budget starts as available, with no request, open file or read
// in progress.
void CTavResMan::Init(int64_t a_nTotalPhysicalMemory)
{
    m_nTotalPhysicalMemory = a_nTotalPhysicalMemory;
    m_nMemoryBudget = a_nTotalPhysicalMemory / 8 > kMinimumBudget ? a_nTotalPhysicalMemory / 8 : kMinimumBudget;
    m_nAvailableMemory = m_nMemoryBudget;
    m_pCurrentRequest = nullptr;
    m_pCurrentFile = nullptr;
    m_bReadInFlight = false;
    m_nCurrentReadID = TAV_RESID_INVALID;
    m_pCurrentReadEntry = nullptr;
    m_nCurrentReadSize = 0;
}

// Tears down in a fixed order: the read in flight, the request list, the cache, then the tables.
// Objects are unlinked from their table entries as the cache is emptied, so the table pass does
// not meet objects already deleted. An attached object that still has references outlives the
// manager, with no key entry.
CTavResMan::~CTavResMan()
{
    // The file-read thread must be done with the current block before anything is freed.
    WaitForCurrentRead();
    ReleaseCurrentReader();
    if (m_pCurrentRequest != nullptr) {
        m_pCurrentRequest->m_nStatus &= ~CRes::FLAG_READING;
    }
    m_pCurrentRequest = nullptr;
    while (m_lRequests.Count() > 0) {
        CRes* l_pRes = m_lRequests.RemoveHead();
        if (l_pRes != nullptr) {
            l_pRes->m_nRequests = 0;
        }
    }
    while (m_lCache.Count() > 0) {
        CRes* l_pRes = m_lCache.RemoveHead();
        if (l_pRes == nullptr) {
            continue;
        }
        l_pRes->m_pCachePos = nullptr;
        l_pRes->m_nStatus &= ~(CRes::FLAG_CACHED | CRes::FLAG_LOADED);
        if (l_pRes->m_pResource != nullptr) {
            l_pRes->OnResourceRelease();
            FreeBlock(l_pRes);
        }
        // The entry is cleared just when it points back at this object, so an entry that holds a
        // different object keeps it.
        if (l_pRes->m_pKeyEntry != nullptr && l_pRes->m_pKeyEntry->m_pRes == l_pRes) {
            l_pRes->m_pKeyEntry->m_pRes = nullptr;
        }
        l_pRes->m_pKeyEntry = nullptr;
        // An object some holder still owns stays: that holder deletes it when it lets go.
        if (l_pRes->m_nRefs == 0) {
            delete l_pRes;
        }
    }
    // Tables the program did not remove: detach their objects (owners keep theirs; the ones
    // nobody owns any more are deleted, demanded or not: no manager is left to release them to)
    // and delete the tables.
    for (int l_nKind = CTavKeyTable::KIND_KEY; l_nKind <= CTavKeyTable::KIND_ENCAPSULATED; ++l_nKind) {
        CTavLinkedList<CTavKeyTable>* l_pList = GetTableList(l_nKind);
        while (l_pList->Count() > 0) {
            CTavKeyTable* l_pTable = l_pList->RemoveHead();
            if (l_pTable == nullptr) {
                continue;
            }
            for (uint32_t i = 0; i < l_pTable->m_nTableSize && l_pTable->m_pEntries; ++i) {
                CRes* l_pRes = l_pTable->m_pEntries[i].m_pRes;
                if (l_pRes == nullptr) {
                    continue;
                }
                l_pTable->m_pEntries[i].m_pRes = nullptr;
                l_pRes->m_pKeyEntry = nullptr;
                if (l_pRes->m_nRefs == 0) {
                    l_pRes->m_nDemands = 0;
                    FreeBlock(l_pRes);
                    delete l_pRes;
                }
            }
            delete l_pTable;
        }
    }
}

CTavLinkedList<CTavKeyTable>* CTavResMan::GetTableList(int a_nKind)
{
    switch (a_nKind) {
    case CTavKeyTable::KIND_KEY:
        return &m_lKeyTables;
    case CTavKeyTable::KIND_DIRECTORY:
        return &m_lDirectoryTables;
    case CTavKeyTable::KIND_ENCAPSULATED:
        return &m_lEncapsulatedTables;
    default:
        return nullptr;
    }
}

int CTavResMan::AddKeyTableFile(const CTavString& a_sNameList)
{
    return AddKeyTable(a_sNameList, CTavKeyTable::KIND_KEY);
}

int CTavResMan::AddResourceDirectory(const CTavString& a_sAliasName)
{
    return AddKeyTable(a_sAliasName, CTavKeyTable::KIND_DIRECTORY);
}

int CTavResMan::AddEncapsulatedResourceFile(const CTavString& a_sName)
{
    return AddKeyTable(a_sName, CTavKeyTable::KIND_ENCAPSULATED);
}

// New tables go to the head of their list, so the newest is searched first and hides the same
// resources in older tables of its kind. Adding a name that is already listed rebuilds that table
// where it stands, so its rank in the search does not change.
int CTavResMan::AddKeyTable(const CTavString& a_sName, int a_nKind)
{
    CTavLinkedList<CTavKeyTable>* l_pList = GetTableList(a_nKind);
    if (l_pList == nullptr) {
        return 0;
    }
    const uint32_t l_nKindBits = KindBits(a_nKind);
    uint32_t l_nHighest = 0;
    for (TavListPos l_pos = l_pList->GetHeadPos(); l_pos != nullptr; l_pList->GetNext(l_pos)) {
        CTavKeyTable* l_pTable = l_pList->GetAtPos(l_pos);
        if (l_pTable->m_sName == a_sName) {
            l_pTable->RebuildTable();
            return 1;
        }
        if (l_pTable->m_nNumber > l_nHighest) {
            l_nHighest = l_pTable->m_nNumber;
        }
    }

    // The mask strips the kind bits: a highest number of 0x20000003 gives sequence 4. An empty
    // list gives 1.
    uint32_t l_nSequence = (l_nHighest & 0x0FFFFFFF) + 1;
    if ((l_nHighest & 0x0FFFFFFF) >= static_cast<uint32_t>(kMaxTablesPerKind)) {
        // Numbers ran out: number the tables 1, 2, ... again from the oldest, reloading the ones
        // whose number changes.
        uint32_t l_nCount = 0;
        // Tables are added at the head, so the tail is the oldest. Sequences 2, 5 and 9 from the
        // tail become 1, 2 and 3, and the new table gets 4.
        TavListPos l_pos = l_pList->GetTailPos();
        while (l_pos != nullptr) {
            const TavListPos l_current = l_pos;
            CTavKeyTable* l_pTable = l_pList->GetAtPos(l_current);
            // The position moves on before the table is handled, because the node at l_current may
            // be removed below.
            l_pList->GetPrevious(l_pos);
            ++l_nCount;
            if (l_pTable->GetSequenceNumber() > l_nCount) {
                // Reloaded under its new number as a rebuild does, so that the objects attached
                // to it stay attached (their ids follow); destroying and loading again would
                // strand the ones no other table holds.
                l_pTable->m_nNumber = l_nKindBits | l_nCount;
                l_pTable->RebuildTable();
                // No entries after the rebuild means there is nothing left to serve, so the table
                // is dropped and its number goes to the next one.
                if (!l_pTable->m_pEntries) {
                    l_pTable->DestroyTable();
                    l_pList->Remove(l_current);
                    delete l_pTable;
                    --l_nCount;
                    continue;
                }
            }
            if (l_nCount >= static_cast<uint32_t>(kMaxTablesPerKind)) {
                TavResLog("%s", "Too many hak packs. Reduce the number of hak packs you are using.");
                return 0;
            }
        }
        l_nSequence = l_nCount + 1;
    }

    CTavKeyTable* l_pTable = new CTavKeyTable(this);
    // The table is in the list before it loads and is taken out again if loading fails, so a
    // failed add leaves no half-loaded table for later searches.
    TavListPos l_pos = l_pList->AddHead(l_pTable);
    const int l_nResult = l_pTable->LoadTable(a_nKind, a_sName, l_nKindBits | l_nSequence, 1);
    if (!l_nResult) {
        l_pTable->DestroyTable();
        l_pList->Remove(l_pos);
        delete l_pTable;
    }
    return l_nResult;
}

int CTavResMan::RemoveKeyTableFile(const CTavString& a_sName)
{
    return RemoveKeyTable(a_sName, CTavKeyTable::KIND_KEY);
}

int CTavResMan::RemoveEncapsulatedResourceFile(const CTavString& a_sName)
{
    return RemoveKeyTable(a_sName, CTavKeyTable::KIND_ENCAPSULATED);
}

int CTavResMan::RemoveResourceDirectory(const CTavString& a_sName)
{
    return RemoveKeyTable(a_sName, CTavKeyTable::KIND_DIRECTORY);
}

// Removes the first table that has the name. DestroyTable runs while the table is still listed,
// and the method returns at once because l_pos is no longer valid after Remove.
int CTavResMan::RemoveKeyTable(const CTavString& a_sName, int a_nKind)
{
    CTavLinkedList<CTavKeyTable>* l_pList = GetTableList(a_nKind);
    if (l_pList == nullptr) {
        return 0;
    }
    for (TavListPos l_pos = l_pList->GetHeadPos(); l_pos != nullptr; l_pList->GetNext(l_pos)) {
        CTavKeyTable* l_pTable = l_pList->GetAtPos(l_pos);
        if (l_pTable->m_sName == a_sName) {
            l_pTable->DestroyTable();
            l_pList->Remove(l_pos);
            delete l_pTable;
            return 1;
        }
    }
    return 0;
}

int CTavResMan::UpdateEncapsulatedResourceFile(const CTavString& a_sName)
{
    return UpdateKeyTable(a_sName, CTavKeyTable::KIND_ENCAPSULATED);
}

int CTavResMan::UpdateResourceDirectory(const CTavString& a_sName)
{
    return UpdateKeyTable(a_sName, CTavKeyTable::KIND_DIRECTORY);
}

int CTavResMan::UpdateKeyTable(const CTavString& a_sName, int a_nKind)
{
    CTavLinkedList<CTavKeyTable>* l_pList = GetTableList(a_nKind);
    if (l_pList == nullptr) {
        return 0;
    }
    for (TavListPos l_pos = l_pList->GetHeadPos(); l_pos != nullptr; l_pList->GetNext(l_pos)) {
        CTavKeyTable* l_pTable = l_pList->GetAtPos(l_pos);
        if (l_pTable->m_sName.CompareNoCase(a_sName)) {
            l_pTable->RebuildTable();
            return 1;
        }
    }
    return 0;
}

// Searches encapsulated files first, then directories, then key tables, and within a kind from
// newest to oldest; the first hit wins. So a resource in a directory is found before one of the
// same name and type in a key table. Either output pointer may be null; on a miss the ones given
// are set to null.
int CTavResMan::GetKeyEntry(const CResRef& a_cResRef, uint16_t a_nType, CTavKeyTable** r_ppTable,
                            CKeyTableEntry** r_ppEntry)
{
    static constexpr int kSearchOrder[] = {CTavKeyTable::KIND_ENCAPSULATED, CTavKeyTable::KIND_DIRECTORY,
                                           CTavKeyTable::KIND_KEY};
    for (int l_nKind : kSearchOrder) {
        CTavLinkedList<CTavKeyTable>* l_pList = GetTableList(l_nKind);
        for (TavListPos l_pos = l_pList->GetHeadPos(); l_pos != nullptr; l_pList->GetNext(l_pos)) {
            CTavKeyTable* l_pTable = l_pList->GetAtPos(l_pos);
            if (l_pTable->m_bDisabled) {
                continue;
            }
            CKeyTableEntry* l_pEntry = l_pTable->FindEntry(a_cResRef, a_nType);
            if (l_pEntry != nullptr) {
                if (r_ppTable != nullptr) {
                    *r_ppTable = l_pTable;
                }
                if (r_ppEntry != nullptr) {
                    *r_ppEntry = l_pEntry;
                }
                return 1;
            }
        }
    }
    if (r_ppTable != nullptr) {
        *r_ppTable = nullptr;
    }
    if (r_ppEntry != nullptr) {
        *r_ppEntry = nullptr;
    }
    return 0;
}

int CTavResMan::Exists(const CResRef& a_cResRef, uint16_t a_nType, int* r_pKind)
{
    CTavKeyTable* l_pTable = nullptr;
    if (!GetKeyEntry(a_cResRef, a_nType, &l_pTable, nullptr)) {
        return 0;
    }
    if (r_pKind != nullptr) {
        *r_pKind = l_pTable->m_nKind;
    }
    return 1;
}

// A returned object carries one more reference, which the caller gives back with ReleaseResObject.
// Null means either that no enabled table holds the resource or that no object is attached to it
// yet.
CRes* CTavResMan::GetResObject(const CResRef& a_cResRef, uint16_t a_nType)
{
    CKeyTableEntry* l_pEntry = nullptr;
    if (!GetKeyEntry(a_cResRef, a_nType, nullptr, &l_pEntry) || l_pEntry->m_pRes == nullptr) {
        return nullptr;
    }
    ++l_pEntry->m_pRes->m_nRefs;
    return l_pEntry->m_pRes;
}

// Links entry and object both ways and copies the id, which GetKeyTableOfRes needs later. Nothing
// happens when the entry already has an object; there is no result, so m_pKeyEntry of a fresh
// object shows whether the link was made.
void CTavResMan::SetResObject(const CResRef& a_cResRef, uint16_t a_nType, CRes* a_pRes)
{
    CKeyTableEntry* l_pEntry = nullptr;
    if (a_pRes == nullptr || !GetKeyEntry(a_cResRef, a_nType, nullptr, &l_pEntry) || l_pEntry->m_pRes != nullptr) {
        return;
    }
    l_pEntry->m_pRes = a_pRes;
    a_pRes->m_pKeyEntry = l_pEntry;
    a_pRes->m_nRefs = 1;
    a_pRes->m_nID = l_pEntry->m_nID;
}

// Attaches a_pRes to the next copy of the same resource that the search order reaches after the
// table of a_pFront. With the front copy in an encapsulated file, the next could be in an older
// encapsulated file, a directory or a key table.
int CTavResMan::AttachCopyBehind(CRes* a_pFront, CRes* a_pRes)
{
    CTavKeyTable* l_pFrontTable = a_pFront != nullptr && a_pFront->m_pKeyEntry != nullptr ? GetKeyTableOfRes(a_pFront) : nullptr;
    if (a_pRes == nullptr || l_pFrontTable == nullptr) {
        return 0;
    }
    const CResRef l_cResRef = a_pFront->m_pKeyEntry->m_cResRef;
    const uint16_t l_nType = a_pFront->m_pKeyEntry->m_nType;
    static constexpr int kSearchOrder[] = {CTavKeyTable::KIND_ENCAPSULATED, CTavKeyTable::KIND_DIRECTORY,
                                           CTavKeyTable::KIND_KEY};
    // Stays true across kinds once the front table is met, so tables before it are passed over and
    // the lists of later kinds are searched in full.
    bool l_bPassed = false;
    for (int l_nKind : kSearchOrder) {
        CTavLinkedList<CTavKeyTable>* l_pList = GetTableList(l_nKind);
        for (TavListPos l_pos = l_pList->GetHeadPos(); l_pos != nullptr; l_pList->GetNext(l_pos)) {
            CTavKeyTable* l_pTable = l_pList->GetAtPos(l_pos);
            if (l_pTable == l_pFrontTable) {
                l_bPassed = true;
                continue;
            }
            CKeyTableEntry* l_pEntry = l_bPassed && !l_pTable->m_bDisabled ? l_pTable->FindEntry(l_cResRef, l_nType) : nullptr;
            if (l_pEntry == nullptr) {
                continue;
            }
            if (l_pEntry->m_pRes != nullptr) {
                return 0;
            }
            l_pEntry->m_pRes = a_pRes;
            a_pRes->m_pKeyEntry = l_pEntry;
            a_pRes->m_nRefs = 1;
            a_pRes->m_nID = l_pEntry->m_nID;
            return 1;
        }
    }
    return 0;
}

// Drops one reference and returns how many are left. An object with no references, no demands and
// no place in the cache goes to the head of the cache list; it stays attached to its entry, so
// GetResObject can hand it out again.
int CTavResMan::ReleaseResObject(CRes* a_pRes)
{
    if (a_pRes == nullptr) {
        return 0;
    }
    if (a_pRes->m_nRefs > 1) {
        return static_cast<int>(--a_pRes->m_nRefs);
    }
    a_pRes->m_nRefs = 0;
    if (a_pRes->m_nDemands > 0 || (a_pRes->m_nStatus & CRes::FLAG_CACHED)) {
        return 0;
    }
    a_pRes->m_pCachePos = m_lCache.AddHead(a_pRes);
    a_pRes->m_nStatus |= CRes::FLAG_CACHED;
    return 0;
}

// Uses the key entry when there is one, and otherwise the sequence number from the id. Returns
// null if no table of this kind owns the object.
CTavKeyTable* CTavResMan::FindTableOfRes(CRes* a_pRes, int a_nKind)
{
    CTavLinkedList<CTavKeyTable>* l_pList = GetTableList(a_nKind);
    if (l_pList == nullptr) {
        return nullptr;
    }
    if (a_pRes->m_pKeyEntry != nullptr) {
        // The entry names its table exactly, even where sequence numbers repeat (KEY tables are
        // all number 0).
        for (TavListPos l_pos = l_pList->GetHeadPos(); l_pos != nullptr; l_pList->GetNext(l_pos)) {
            if (l_pList->GetAtPos(l_pos)->ContainsEntry(a_pRes->m_pKeyEntry)) {
                return l_pList->GetAtPos(l_pos);
            }
        }
        return nullptr;
    }
    // Bits 14 to 19 hold the sequence number: id 0x80014003 gives 5, with 3 in the 14 bits below.
    const uint32_t l_nSequence = (a_pRes->m_nID >> 14) & 0x3F;
    for (TavListPos l_pos = l_pList->GetHeadPos(); l_pos != nullptr; l_pList->GetNext(l_pos)) {
        if (l_pList->GetAtPos(l_pos)->GetSequenceNumber() == l_nSequence) {
            return l_pList->GetAtPos(l_pos);
        }
    }
    return nullptr;
}

// The top two bits of the id choose the list to search: 0x80014003 shifted by 30 gives 2, a
// directory. The value 3 belongs to no kind, and the invalid id is refused before its bits are
// looked at.
CTavKeyTable* CTavResMan::GetKeyTableOfRes(CRes* a_pRes)
{
    if (a_pRes == nullptr || a_pRes->m_nID == TAV_RESID_INVALID) {
        return nullptr;
    }
    switch (a_pRes->m_nID >> 30) {
    case 0:
        return FindTableOfRes(a_pRes, CTavKeyTable::KIND_KEY);
    case 1:
        return FindTableOfRes(a_pRes, CTavKeyTable::KIND_ENCAPSULATED);
    case 2:
        return FindTableOfRes(a_pRes, CTavKeyTable::KIND_DIRECTORY);
    default:
        return nullptr;
    }
}

// Counts the filled entries of the table that owns a_pRes; a_bAll of 0 leaves out the types listed
// in IsModuleContentType. A result of -1 means no table was found, as opposed to 0 for a table
// with nothing to count.
int32_t CTavResMan::GetKeyTableEntryCount(CRes* a_pRes, int a_bAll)
{
    CTavKeyTable* l_pTable = GetKeyTableOfRes(a_pRes);
    if (l_pTable == nullptr) {
        return -1;
    }
    int32_t l_nCount = 0;
    for (uint32_t i = 0; i < l_pTable->m_nTableSize && l_pTable->m_pEntries; ++i) {
        const CKeyTableEntry& l_entry = l_pTable->m_pEntries[i];
        if (!l_entry.IsEmpty() && (a_bAll || !IsModuleContentType(l_entry.m_nType))) {
            ++l_nCount;
        }
    }
    return l_nCount;
}

int CTavResMan::IsModuleContentType(uint16_t a_nType)
{
    switch (a_nType) {
    case 2009:  // nss
    case 2010:  // ncs
    case 2012:  // are
    case 2025:  // uti
    case 2027:  // utc
    case 2029:  // dlg
    case 2030:  // itp
    case 2032:  // utt
    case 2035:  // uts
    case 2040:  // ute
    case 2042:  // utd
    case 2044:  // utp
    case 2046:  // gic
    case 2051:  // utm
    case 2056:  // jrl
    case 2058:  // utw
    case 2064:  // ndb
        return 1;
    default:
        return 0;
    }
}

// Merges the names from the enabled tables into one sorted list without duplicates, so a name
// present in two tables appears once. The caller owns the list. Null, not an empty list, is
// returned when no table gave one.
CTavStringList* CTavResMan::GetResourceNamesOfType(uint16_t a_nType, int a_bEncapsulatedOnly)
{
    CTavStringList* l_pResult = nullptr;
    static constexpr int kOrder[] = {CTavKeyTable::KIND_ENCAPSULATED, CTavKeyTable::KIND_DIRECTORY,
                                     CTavKeyTable::KIND_KEY};
    for (int l_nKind : kOrder) {
        // Stopping here works because the encapsulated kind comes first in kOrder; with another
        // order this would have to skip instead.
        if (a_bEncapsulatedOnly && l_nKind != CTavKeyTable::KIND_ENCAPSULATED) {
            break;
        }
        CTavLinkedList<CTavKeyTable>* l_pList = GetTableList(l_nKind);
        for (TavListPos l_pos = l_pList->GetHeadPos(); l_pos != nullptr; l_pList->GetNext(l_pos)) {
            CTavKeyTable* l_pTable = l_pList->GetAtPos(l_pos);
            if (l_pTable->m_bDisabled) {
                continue;
            }
            CTavStringList* l_pNames = l_pTable->GetResourceNamesOfType(a_nType);
            if (l_pNames == nullptr) {
                continue;
            }
            if (l_pResult == nullptr) {
                l_pResult = l_pNames;
                continue;
            }
            CTavStringList* l_pMerged =
                l_pResult->Merge(l_pNames, CTavStringList::ORDER_SORTED, CTavStringList::DUPLICATES_DROP);
            delete l_pResult;
            delete l_pNames;
            l_pResult = l_pMerged;
        }
    }
    return l_pResult;
}

CTavStringList* CTavResMan::GetResourceNamesOfTypeInTable(uint16_t a_nType, CRes* a_pRes)
{
    CTavKeyTable* l_pTable = GetKeyTableOfRes(a_pRes);
    if (l_pTable == nullptr || l_pTable->m_bDisabled) {
        return nullptr;
    }
    return l_pTable->GetResourceNamesOfType(a_nType);
}

// Strips up to eight trailing digits and counts on from them until a free name turns up: foo007
// gives foo008 if that is not taken, and foo gives foo001. r_cNewResRef starts as the lower-case
// input and still holds that when the result is 0.
int CTavResMan::GetNewResRef(const CResRef& a_cResRef, uint16_t a_nType, CResRef& r_cNewResRef)
{
    r_cNewResRef.AssignLowerCase(a_cResRef);
    const CTavString l_sText = r_cNewResRef.GetResRefStr();
    const int l_nLength = l_sText.GetLength();
    int l_nDigits = 0;
    while (l_nDigits < 8 && l_nDigits < l_nLength) {
        const char l_c = l_sText[l_nLength - 1 - l_nDigits];
        if (l_c < '0' || l_c > '9') {
            break;
        }
        ++l_nDigits;
    }
    CTavString l_sPrefix = l_sText.Left(l_nLength - l_nDigits);
    int64_t l_nStart = 0;
    // Cutting the prefix to 13 characters makes room for three digits. The old number belonged to
    // the longer name, so counting restarts: abcdefghijklmn05 leads to abcdefghijklm001.
    if (l_sPrefix.GetLength() > 13) {
        l_sPrefix = l_sPrefix.Left(13);
    } else {
        for (int i = l_nLength - l_nDigits; i < l_nLength; ++i) {
            l_nStart = l_nStart * 10 + (l_sText[i] - '0');
        }
    }
    for (int64_t l_nNumber = l_nStart + 1; l_nNumber <= 1000; ++l_nNumber) {
        char l_candidate[32];
        std::snprintf(l_candidate, sizeof(l_candidate), "%s%03d", l_sPrefix.CStr(), static_cast<int>(l_nNumber));
        const CResRef l_cCandidate(l_candidate);
        if (!Exists(l_cCandidate, a_nType, nullptr)) {
            r_cNewResRef = l_cCandidate;
            return 1;
        }
    }
    return 0;
}

// Cuts at the last dot: map.old.are gives map.old. A name with no dot, or whose last dot is its
// first character, gives a default CResRef.
void CTavResMan::ResRefFromFileName(CResRef& r_cResRef, const CTavString& a_sFileName)
{
    int l_nDot = -1;
    for (int i = a_sFileName.GetLength() - 1; i >= 0; --i) {
        if (a_sFileName[i] == '.') {
            l_nDot = i;
            break;
        }
    }
    if (l_nDot <= 0) {
        r_cResRef = CResRef();
        return;
    }
    r_cResRef = CResRef(a_sFileName.Left(l_nDot));
}

// Looks up to three characters after the last dot: map.old.are is looked up as are. Unlike in
// ResRefFromFileName, a leading dot is accepted, so .are still reaches the lookup. 0xFFFF is
// returned when there is no dot or no base object.
uint16_t CTavResMan::TypeFromFileName(const CTavString& a_sFileName)
{
    int l_nDot = -1;
    for (int i = a_sFileName.GetLength() - 1; i >= 0; --i) {
        if (a_sFileName[i] == '.') {
            l_nDot = i;
            break;
        }
    }
    if (l_nDot < 0 || g_pTavBase == nullptr) {
        return 0xFFFF;
    }
    return g_pTavBase->GetResTypeFromExtension(a_sFileName.SubString(l_nDot + 1, 3));
}

// Walks the tables, not the cache, so attached objects are found whether cached or in use; objects
// without a table entry are not reached.
void CTavResMan::DumpAll()
{
    for (int l_nKind = CTavKeyTable::KIND_KEY; l_nKind <= CTavKeyTable::KIND_ENCAPSULATED; ++l_nKind) {
        CTavLinkedList<CTavKeyTable>* l_pList = GetTableList(l_nKind);
        for (TavListPos l_pos = l_pList->GetHeadPos(); l_pos != nullptr; l_pList->GetNext(l_pos)) {
            CTavKeyTable* l_pTable = l_pList->GetAtPos(l_pos);
            for (uint32_t i = 0; i < l_pTable->m_nTableSize && l_pTable->m_pEntries; ++i) {
                if (l_pTable->m_pEntries[i].m_pRes != nullptr) {
                    Dump(l_pTable->m_pEntries[i].m_pRes);
                }
            }
        }
    }
}
