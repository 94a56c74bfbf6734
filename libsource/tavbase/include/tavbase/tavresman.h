// CTavResMan: the one resource manager of a program. It finds the resource of a name and type in an
// ordered set of key tables, attaches the shared CRes objects to their key entries, and owns their
// data: reading, parsing, caching under a memory budget and reading in the background.
//
// Search order (GetKeyEntry), first hit wins:
//   1. archive tables (hak packs, the module, saved games, bundles), newest first
//   2. directory tables (override folder, the programs' own folders), newest first
//   3. KEY tables, newest first; inside one KEY list the KEY file named first wins
// A disabled table (being loaded, rebuilt or destroyed) is skipped.
//
// Table number: kind bits | sequence number (low 28 bits). Kind bits 0 (KEY; its number is
// always 0), 0x20000000 (directory), 0x40000000 (archive). Compared unsigned, a higher number ranks
// higher. A list holds at most 63 tables; the 64th of a kind is refused.
//
// Resource id (copied from the key entry into the CRes):
//   bits 31-30  table kind: 00 KEY, 01 archive, 10 directory
//   bits 29-20  KEY: BIF index          archive/directory: low ten bits of the sequence number
//   bits 19-14  low six bits of the table's sequence number
//   bits 13-0   KEY: index in the BIF   archive: index in the resource list   directory: 0
//   0xFFFFFFFF  not attached
//
// Ownership: holders own CRes objects through GetResObject/SetResObject/ReleaseResObject (the owner
// count); users bracket every use of the data with Demand and Release. An object without owners
// and demands waits on the cache list and is deleted when cached memory is freed. The manager owns
// its tables and every data block. Everything runs on the main thread; the file-read thread only
// fills the data block of the one background read in flight.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tavbase/resref.h"
#include "tavbase/tavlist.h"
#include "tavbase/tavstring.h"

class CRes;
class CTavFile;
class CTavKeyTable;
class CTavPackedFile;
class CTavStringList;
struct CKeyTableEntry;

class CTavResMan {
public:
    static constexpr int64_t kMinimumBudget = 16777216;
    static constexpr int32_t kMaxTablesPerKind = 63;

    // Reads the machine's total physical memory for the budget.
    CTavResMan();
    // The same with a given total, for programs and tests that decide it themselves.
    explicit CTavResMan(int64_t a_nTotalPhysicalMemory);
    // Frees every cached object, then removes the tables that are still added.
    ~CTavResMan();
    CTavResMan(const CTavResMan&) = delete;
    CTavResMan& operator=(const CTavResMan&) = delete;

    // ---- Tables and lookup ----
    int AddKeyTableFile(const CTavString& a_sNameList);
    int AddResourceDirectory(const CTavString& a_sAliasName);
    int AddEncapsulatedResourceFile(const CTavString& a_sName);
    // Adds a table of the kind for the name, or rebuilds the table of exactly that name; 1 on success.
    int AddKeyTable(const CTavString& a_sName, int a_nKind);
    int RemoveKeyTableFile(const CTavString& a_sName);
    int RemoveEncapsulatedResourceFile(const CTavString& a_sName);
    int RemoveResourceDirectory(const CTavString& a_sName);
    int RemoveKeyTable(const CTavString& a_sName, int a_nKind);
    int UpdateEncapsulatedResourceFile(const CTavString& a_sName);
    int UpdateResourceDirectory(const CTavString& a_sName);
    int UpdateKeyTable(const CTavString& a_sName, int a_nKind);

    // 1 with the table and entry of the first hit in search order; 0 with both null.
    int GetKeyEntry(const CResRef& a_cResRef, uint16_t a_nType, CTavKeyTable** r_ppTable, CKeyTableEntry** r_ppEntry);
    // Whether the search finds the resource; r_pKind (optional) gets the kind (1, 2, 3) of its table.
    int Exists(const CResRef& a_cResRef, uint16_t a_nType, int* r_pKind);
    // The object attached to the resource, with one more owner counted; null when none.
    CRes* GetResObject(const CResRef& a_cResRef, uint16_t a_nType);
    // Attaches a new object to the resource with one owner, when the resource is found and has no
    // object yet; otherwise the object stays unattached (id 0xFFFFFFFF) and its demands fail.
    void SetResObject(const CResRef& a_cResRef, uint16_t a_nType, CRes* a_pRes);
    // Attaches a new object, with one owner, to the copy of the attached object's resource that the
    // search finds after the table holding the object's own copy (the installation's copy behind a
    // module's); 0, the new object left unattached, when no later table holds one or that copy has
    // an object already.
    int AttachCopyBehind(CRes* a_pFront, CRes* a_pRes);
    // One owner less; the new count. The last owner of an undemanded object puts it on the cache list.
    int ReleaseResObject(CRes* a_pRes);
    CTavKeyTable* GetKeyTableOfRes(CRes* a_pRes);
    // New sorted lists of names (the caller owns them); null when there are none.
    CTavStringList* GetResourceNamesOfType(uint16_t a_nType, int a_bEncapsulatedOnly);
    CTavStringList* GetResourceNamesOfTypeInTable(uint16_t a_nType, CRes* a_pRes);
    // An unused name derived from the given one (chair007 -> chair008); 1 when one was found.
    int GetNewResRef(const CResRef& a_cResRef, uint16_t a_nType, CResRef& r_cNewResRef);
    static void ResRefFromFileName(CResRef& r_cResRef, const CTavString& a_sFileName);
    static uint16_t TypeFromFileName(const CTavString& a_sFileName);
    void DumpAll();

    // ---- Data: demand, release, cache, requests ----
    // The data with one more demand counted; null when the object is not attached or the data
    // cannot be read or parsed (nothing is counted then).
    void* Demand(CRes* a_pRes);
    // The demand count before the release when others remain, 0 for the last one, -1 when none.
    int Release(CRes* a_pRes);
    int Request(CRes* a_pRes);
    int CancelRequest(CRes* a_pRes);
    void Dump(CRes* a_pRes);
    int FreeResourceData(CRes* a_pRes);
    void FreeData(CRes* a_pRes);
    int AllocateResourceData(CRes* a_pRes);
    int FreeCachedResources();
    void RemoveFromCacheList(CRes* a_pRes);
    int ReadFromKeyTable(CRes* a_pRes, int a_bBackground);
    int ReadFromEncapsulated(CRes* a_pRes, int a_bBackground);
    int ReadFromDirectory(CRes* a_pRes, int a_bBackground);
    int CompleteAsyncRead();
    int ReadRaw(CRes* a_pRes, uint32_t a_nSize, void* r_pBuffer);
    // Called by a CRes that is being destroyed: takes it off the request list and, when its
    // background read is in flight, waits for the file-read thread before the block goes away.
    void ForgetRequest(CRes* a_pRes);

    // ---- Per-frame service and budget of the game programs ----
    // Starts or completes at most one background read; 0 when nothing is requested.
    int Update();
    // Changes the memory budget; 0 for more than the machine has or for a reduction below what is
    // in use.
    int SetTotalAvailableMemory(int64_t a_nBytes);

    // The number of filled entries of the table that holds the object's resource; with a_bAll
    // clear, entries of module content types are left out. -1 when no table holds it.
    int32_t GetKeyTableEntryCount(CRes* a_pRes, int a_bAll);
    // 1 for the types a module carries as its own content (scripts, areas, blueprints, dialogs,
    // palettes, journals, debug information), else 0.
    static int IsModuleContentType(uint16_t a_nType);

    // ---- Disk and folder services of the game programs (saved games, the server vault) ----
    // Names are aliased ("SAVES:000001 - Quick"); a name that would leave its alias folder is
    // refused. Deletions never follow a symbolic link (a link is removed as the entry it is) and
    // answer 0 at the first step that fails, keeping what was done before it.
    //
    // The free bytes of the folder's file system available to this user; 0 when unknown.
    int GetFreeDiskSpace(const CTavString& a_sFolder, uint64_t& r_nBytes);
    // Creates that one folder; 1 when it was created.
    int CreateDirectory(const CTavString& a_sName);
    // Deletes the file of the name and type; 0 when it is missing or a folder.
    int DeleteFile(const CTavString& a_sName, uint16_t a_nType);
    // Deletes the folder's resource files (files whose extension is a known resource type; others
    // stay), then removes its subfolders with everything in them or only cleans them, then
    // removes the folder itself, as the flags say.
    int DeleteDirectoryContents(const CTavString& a_sFolder, int a_bDeleteFiles, int a_bRemoveFolder,
                                int a_bCleanSubfolders, int a_bRemoveSubfolders);
    // Deletes the folder's resource files and handles its subfolders; the folder itself stays.
    int EmptyDirectory(const CTavString& a_sFolder, int a_bRemoveSubfolders, int a_bCleanSubfolders);
    // Optionally deletes the folder's resource files and subfolders, then removes the folder.
    int RemoveDirectory(const CTavString& a_sFolder, int a_bDeleteFiles, int a_bRemoveSubfolders);

    int64_t GetTotalPhysicalMemory() const { return m_nTotalPhysicalMemory; }
    int64_t GetMemoryBudget() const { return m_nMemoryBudget; }
    int64_t GetAvailableMemory() const { return m_nAvailableMemory; }
    int32_t GetCacheCount() const { return m_lCache.Count(); }
    int32_t GetRequestCount() const { return m_lRequests.Count(); }
    CRes* GetCurrentRequest() const { return m_pCurrentRequest; }
    CTavLinkedList<CTavKeyTable>* GetTableList(int a_nKind);

private:
    void Init(int64_t a_nTotalPhysicalMemory);
    // DeleteDirectoryContents on a folder already split into its alias root and the path below it.
    int DeleteContentsBelow(const std::string& a_sRoot, const std::string& a_sRelative, int a_bDeleteFiles,
                            int a_bRemoveFolder, int a_bCleanSubfolders, int a_bRemoveSubfolders, int a_nDepth);
    int ReadPacked(CRes* a_pRes, int a_bBackground, int a_nKind);
    // The data block of an object back into the budget, without touching its flags.
    void FreeBlock(CRes* a_pRes);
    void RemoveFromRequestList(CRes* a_pRes);
    // Releases the reader of the read in flight and forgets it.
    void ReleaseCurrentReader();
    // Blocks until the file-read thread is done with the read in flight.
    void WaitForCurrentRead();
    void ClearCurrentRequest();
    int ReadByKind(CRes* a_pRes, int a_bBackground);

    // The first table of a list whose sequence number equals bits 19-14 of the id, or that holds
    // the object's key entry.
    CTavKeyTable* FindTableOfRes(CRes* a_pRes, int a_nKind);

    int64_t m_nTotalPhysicalMemory;
    int64_t m_nMemoryBudget;
    int64_t m_nAvailableMemory;
    CTavLinkedList<CTavKeyTable> m_lKeyTables;
    CTavLinkedList<CTavKeyTable> m_lDirectoryTables;
    CTavLinkedList<CTavKeyTable> m_lEncapsulatedTables;
    CTavLinkedList<CRes> m_lCache;
    CTavLinkedList<CRes> m_lRequests;
    CRes* m_pCurrentRequest;
    // The file the file-read thread reads for the current request: the packed file's background
    // reader, or the directory file below.
    CTavFile* m_pCurrentFile;
    // The read in flight: the packed file is shared so that a rebuilt table cannot free it, and the
    // id, entry and size are kept so that completion can tell whether the bytes are still wanted.
    std::shared_ptr<CTavPackedFile> m_pCurrentPackedFile;
    std::unique_ptr<CTavFile> m_pCurrentDirectoryFile;
    bool m_bReadInFlight;
    uint32_t m_nCurrentReadID;
    const CKeyTableEntry* m_pCurrentReadEntry;
    uint32_t m_nCurrentReadSize;
};

// The program's resource manager, published by the program after it creates it; CRes and the
// resource classes reach the manager through it. Null before and after.
extern CTavResMan* g_pTavResMan;
