// CTavResMan, second half: the life of a resource's data.
//
//   state                    flags           enters by                  leaves by
//   not loaded               -               construction, freeing      Demand (read), Request (queued)
//   queued                   requests > 0    Request                    background start, Demand, last cancel
//   reading in background    0x10, current   background start (Update)  CompleteAsyncRead (Update or Demand)
//   loaded and demanded      0x4, demands    Demand                     last Release
//   marked                   0x4 + 0x100     Dump while demanded,       last Release: data freed
//                            demands > 0     take-over by a higher table
//   cached                   0x4 + 0x100     last Release               Demand (no read), freeing under
//                            no demands                                 memory pressure, Dump, DumpAll
//
// Data blocks are charged to the available memory when allocated and credited back when freed. The
// budget is a target: cached data is freed first (at least 1 MiB per pass, most recently released
// first) and the allocation is then made even beyond it.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tavbase/res.h"
#include "tavbase/tavbytereader.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavkeytable.h"
#include "tavbase/tavpackedfile.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"

namespace {

// Least amount one pass of FreeCachedResources tries to free, so a run of small allocations does
// not start a pass for each of them.
constexpr int64_t kFreeAtLeast = 1048576;
// Extra bytes in front of the data (header) or behind it (tail) for resources that ask for them.
// They are added to the malloc size but not charged to the memory budget.
constexpr uint32_t kHeaderRoom = 6;
constexpr uint32_t kTailRoom = 10;
// Ceiling of 65535 for the demand and request counts: Demand refuses to go past it, while Request
// accepts the call and leaves the count where it is.
constexpr uint16_t kMaxCount16 = 0xFFFF;

// The top two bits of an ID name the kind of table that holds the resource: 0x40000005 >> 30 is 1,
// an encapsulated archive, and 0x80000003 >> 30 is 2, a directory. The value 3 matches no table,
// and ReadByKind then fails.
int KindOfID(uint32_t a_nID)
{
    switch (a_nID >> 30) {
    case 0:
        return CTavKeyTable::KIND_KEY;
    case 1:
        return CTavKeyTable::KIND_ENCAPSULATED;
    case 2:
        return CTavKeyTable::KIND_DIRECTORY;
    default:
        return CTavKeyTable::KIND_NONE;
    }
}

// "ALIAS:\name" for a directory table named "ALIAS:" (or "ALIAS:folder" -> "ALIAS:folder\name").
CTavString DirectoryFileName(const CTavKeyTable& a_table, const CKeyTableEntry& a_entry)
{
    return a_table.m_sName + CTavString("\\") + a_entry.m_cResRef.GetResRefStr();
}

}  // namespace

// ---- Demand and release ----

void* CTavResMan::Demand(CRes* a_pRes)
{
    // A non-null result adds one demand that the caller must give back with Release; a null result
    // leaves the count as it was.
    if (a_pRes == nullptr || a_pRes->m_nID == TAV_RESID_INVALID) {
        return nullptr;
    }
    if (a_pRes->m_nDemands == kMaxCount16) {
        TavResLog("Resource %s: too many demands at once", a_pRes->m_pKeyEntry != nullptr
                                                                ? a_pRes->m_pKeyEntry->m_cResRef.GetResRefStr().CStr()
                                                                : "(detached)");
        return nullptr;
    }
    // Data in memory is handed out without a read. The cached flag has two meanings: with no
    // demands the object is on the cache list and must leave it here, but with demands outstanding
    // it marks data to be freed at the last Release, so it stays set.
    if ((a_pRes->m_nStatus & CRes::FLAG_LOADED) && a_pRes->m_pResource != nullptr) {
        if (a_pRes->m_nDemands == 0 && (a_pRes->m_nStatus & CRes::FLAG_CACHED)) {
            RemoveFromCacheList(a_pRes);
            a_pRes->m_nStatus &= ~CRes::FLAG_CACHED;
        }
    } else if (a_pRes->m_nStatus & CRes::FLAG_READING) {
        if (!(m_bReadInFlight && m_pCurrentRequest == a_pRes)) {
            // Asked again while its own read runs (from its parse step): the data is not there yet.
            return nullptr;
        }
        // Blocks until the file thread is done and then completes the read here, instead of
        // waiting for the next Update.
        WaitForCurrentRead();
        // CompleteAsyncRead has cleared the reading flag and the in-flight state, so the second
        // call to Demand takes the synchronous branch below and cannot come back to this one for
        // the same read.
        if (!CompleteAsyncRead() || !(a_pRes->m_nStatus & CRes::FLAG_LOADED) || a_pRes->m_pResource == nullptr) {
            // The background bytes were not usable; read them here instead.
            return (a_pRes->m_nStatus & CRes::FLAG_READING) ? nullptr : Demand(a_pRes);
        }
    } else {
        // The flag covers the whole synchronous read including its parse step, so a nested Demand
        // for the same object returns null instead of starting a second read. It is cleared before
        // the result is tested, so a failed read can be tried again.
        a_pRes->m_nStatus |= CRes::FLAG_READING;
        const int l_nRead = ReadByKind(a_pRes, 0);
        a_pRes->m_nStatus &= ~CRes::FLAG_READING;
        if (!l_nRead || !(a_pRes->m_nStatus & CRes::FLAG_LOADED)) {
            return nullptr;
        }
        // The data is here, so a queued background request for it has nothing left to do.
        RemoveFromRequestList(a_pRes);
    }
    ++a_pRes->m_nDemands;
    return a_pRes->m_pResource;
}

// Returns -1 when there is no demand to give back, 0 for the last one, and otherwise the count
// before the decrement: with 3 demands it returns 3 and leaves 2.
int CTavResMan::Release(CRes* a_pRes)
{
    if (a_pRes == nullptr || a_pRes->m_nDemands == 0) {
        return -1;
    }
    if (a_pRes->m_nDemands > 1) {
        return a_pRes->m_nDemands--;
    }
    // The count must reach 0 before Dump is called, because Dump merely marks an object that is
    // still demanded.
    a_pRes->m_nDemands = 0;
    if (a_pRes->m_nStatus & CRes::FLAG_CACHED) {
        Dump(a_pRes);
        a_pRes->m_nStatus &= ~CRes::FLAG_CACHED;
    } else {
        // The list node is remembered in the object so that a later Demand can unlink it without
        // searching the list.
        a_pRes->m_pCachePos = m_lCache.AddHead(a_pRes);
        a_pRes->m_nStatus |= CRes::FLAG_CACHED;
    }
    return 0;
}

void CTavResMan::Dump(CRes* a_pRes)
{
    if (a_pRes == nullptr) {
        return;
    }
    // Someone still holds the data pointer, so the block must stay. The flag makes the last
    // Release free the data instead of caching it.
    if (a_pRes->m_nDemands > 0) {
        a_pRes->m_nStatus |= CRes::FLAG_CACHED;
        return;
    }
    if ((a_pRes->m_nStatus & (CRes::FLAG_LOADED | CRes::FLAG_READING)) && a_pRes->m_pResource != nullptr) {
        FreeResourceData(a_pRes);
    }
}

// ---- Memory ----

void CTavResMan::FreeBlock(CRes* a_pRes)
{
    if (a_pRes->m_pResource == nullptr) {
        return;
    }
    // With header room the data pointer lies 6 bytes inside the block, and free needs the address
    // malloc returned. The header flag must therefore not change while a block is held. Tail room
    // needs no correction.
    std::free(static_cast<char*>(a_pRes->m_pResource) - (a_pRes->m_bAllocHeaderData ? kHeaderRoom : 0));
    // The credit is the current size, so the size must still be the one charged at allocation.
    // That is why the readers free the old block before they store a new size.
    m_nAvailableMemory += a_pRes->m_nSize;
    a_pRes->m_pResource = nullptr;
    a_pRes->m_nSize = 0;
}

void CTavResMan::FreeData(CRes* a_pRes)
{
    if (a_pRes == nullptr) {
        return;
    }
    FreeBlock(a_pRes);
    // FreeBlock returns early when there is no block; this also clears a size that was set for an
    // allocation that failed.
    a_pRes->m_nSize = 0;
}

// Returns 1 when the block was really freed, and 0 when there was none or a read still uses it.
int CTavResMan::FreeResourceData(CRes* a_pRes)
{
    if (a_pRes == nullptr || a_pRes->m_pResource == nullptr) {
        return 0;
    }
    // Comes before the flags are cleared, because the fallback search in RemoveFromCacheList looks
    // at the cached flag.
    RemoveFromCacheList(a_pRes);
    // The object is told while the block still exists, so its release step can still look at the
    // data.
    a_pRes->OnResourceRelease();
    if (a_pRes->m_nStatus & CRes::FLAG_READING) {
        return 0;  // the file-read thread still writes into the block
    }
    FreeData(a_pRes);
    a_pRes->m_nStatus &= ~(CRes::FLAG_LOADED | CRes::FLAG_READING | CRes::FLAG_CACHED);
    return 1;
}

// The caller sets the size first and has freed any earlier block; the pointer is simply
// overwritten here.
int CTavResMan::AllocateResourceData(CRes* a_pRes)
{
    if (a_pRes == nullptr) {
        return 0;
    }
    const int64_t l_nSize = a_pRes->m_nSize;
    // Ends when the size fits or a pass frees nothing. With 1,000,000 bytes available, nothing
    // cached and 3,000,000 wanted, the charge below takes the available memory to -2,000,000, and
    // later frees bring it back up.
    while (l_nSize > m_nAvailableMemory && FreeCachedResources()) {
    }
    m_nAvailableMemory -= l_nSize;
    size_t l_nBlock = static_cast<size_t>(l_nSize);
    size_t l_nOffset = 0;
    // Header room takes precedence: an object with both flags set gets the 6 bytes in front and no
    // tail room.
    if (a_pRes->m_bAllocHeaderData) {
        l_nBlock += kHeaderRoom;
        l_nOffset = kHeaderRoom;
    } else if (a_pRes->m_bAllocTailData) {
        l_nBlock += kTailRoom;
    }
    // A resource of 0 bytes still gets a block, so that its data pointer says "loaded".
    char* l_pBlock = static_cast<char*>(std::malloc(l_nBlock > 0 ? l_nBlock : 1));
    if (l_pBlock == nullptr) {
        // Takes the charge back. The resource pointer stays null, so a later FreeBlock does not
        // credit the same size again.
        m_nAvailableMemory += l_nSize;
        return 0;
    }
    a_pRes->m_pResource = l_pBlock + l_nOffset;
    return 1;
}

// Returns 1 if at least one byte was freed. A pass that met nothing but blocks of 0 bytes returns
// 0, which ends the loop in AllocateResourceData.
int CTavResMan::FreeCachedResources()
{
    int64_t l_nFreed = 0;
    TavListPos l_pos = m_lCache.GetHeadPos();
    // The limit is tested between objects, so a pass may overshoot: after 700,000 freed bytes it
    // goes on, and after another 600,000 it stops at 1,300,000.
    while (l_pos != nullptr && l_nFreed < kFreeAtLeast) {
        const TavListPos l_current = l_pos;
        // Steps to the next node before the current one may be removed; a removed node could not
        // be used to go on.
        m_lCache.GetNext(l_pos);
        CRes* l_pRes = m_lCache.GetAtPos(l_current);
        if (l_pRes == nullptr) {
            m_lCache.Remove(l_current);
            continue;
        }
        if (l_pRes->m_nStatus & CRes::FLAG_READING) {
            continue;
        }
        m_lCache.Remove(l_current);
        l_pRes->m_pCachePos = nullptr;
        l_pRes->m_nStatus &= ~CRes::FLAG_CACHED;
        // An object in use merely leaves the list and keeps its data.
        if (l_pRes->m_nDemands > 0) {
            continue;
        }
        if (l_pRes->m_pResource != nullptr) {
            l_pRes->OnResourceRelease();
            // Counted before FreeBlock, which sets the size to 0.
            l_nFreed += l_pRes->m_nSize;
            FreeBlock(l_pRes);
        }
        l_pRes->m_nStatus &= ~(CRes::FLAG_LOADED | CRes::FLAG_READING);
        // An object nobody refers to lives just as long as its cached data. Its node is already
        // off the list, so no pointer to it stays there.
        if (l_pRes->m_nRefs == 0) {
            delete l_pRes;
        }
    }
    return l_nFreed > 0 ? 1 : 0;
}

void CTavResMan::RemoveFromCacheList(CRes* a_pRes)
{
    if (a_pRes == nullptr) {
        return;
    }
    TavListPos l_pos = a_pRes->m_pCachePos;
    // Every object put on the list remembers its node; the search is only for one that somehow
    // did not, and is skipped for objects that cannot be on the list (not flagged, or demanded).
    if (l_pos == nullptr && (a_pRes->m_nStatus & CRes::FLAG_CACHED) && a_pRes->m_nDemands == 0) {
        for (TavListPos l_scan = m_lCache.GetHeadPos(); l_scan != nullptr; m_lCache.GetNext(l_scan)) {
            if (m_lCache.GetAtPos(l_scan) == a_pRes) {
                l_pos = l_scan;
                break;
            }
        }
    }
    if (l_pos != nullptr) {
        m_lCache.Remove(l_pos);
    }
    // The cached flag is left as it is; clearing it is up to the caller.
    a_pRes->m_pCachePos = nullptr;
}

// Budget and available memory move by the same amount, so the memory in use, which is their
// difference, stays the same.
int CTavResMan::SetTotalAvailableMemory(int64_t a_nBytes)
{
    if (a_nBytes > m_nTotalPhysicalMemory) {
        return 0;
    }
    if (a_nBytes < m_nMemoryBudget) {
        const int64_t l_nReduction = m_nMemoryBudget - a_nBytes;
        // Cached data is not freed to make a reduction fit. With a budget of 100 and 30 available,
        // going down to 80 leaves 10 available, but going down to 60 needs 40 and is refused with
        // nothing changed.
        if (m_nAvailableMemory < l_nReduction) {
            return 0;
        }
        m_nMemoryBudget -= l_nReduction;
        m_nAvailableMemory -= l_nReduction;
        return 1;
    }
    const int64_t l_nIncrease = a_nBytes - m_nMemoryBudget;
    m_nMemoryBudget += l_nIncrease;
    m_nAvailableMemory += l_nIncrease;
    return 1;
}

// ---- Reading ----

int CTavResMan::ReadByKind(CRes* a_pRes, int a_bBackground)
{
    // A result of 1 means different things: after a synchronous read the data is loaded and
    // parsed, while in the background the read has merely been started and CompleteAsyncRead must
    // finish it.
    switch (KindOfID(a_pRes->m_nID)) {
    case CTavKeyTable::KIND_KEY:
        return ReadFromKeyTable(a_pRes, a_bBackground);
    case CTavKeyTable::KIND_ENCAPSULATED:
        return ReadFromEncapsulated(a_pRes, a_bBackground);
    case CTavKeyTable::KIND_DIRECTORY:
        return ReadFromDirectory(a_pRes, a_bBackground);
    default:
        return 0;
    }
}

int CTavResMan::ReadFromKeyTable(CRes* a_pRes, int a_bBackground)
{
    return ReadPacked(a_pRes, a_bBackground, CTavKeyTable::KIND_KEY);
}

int CTavResMan::ReadFromEncapsulated(CRes* a_pRes, int a_bBackground)
{
    return ReadPacked(a_pRes, a_bBackground, CTavKeyTable::KIND_ENCAPSULATED);
}

// Runs the parse step on freshly read data; the object is loaded only when it accepts the data,
// otherwise the data goes straight back to the budget.
static int ParseReadData(CTavResMan& a_resMan, CRes* a_pRes)
{
    // The loaded flag is set after the parse step accepts the data, so code that tests the flag
    // does not take unparsed bytes for a finished resource.
    const int l_nParsed = a_pRes->OnResourceParse();
    if (l_nParsed) {
        a_pRes->m_nStatus |= CRes::FLAG_LOADED;
        return l_nParsed;
    }
    TavResLog("Resource %s (type %u): its data was refused by its parse step",
              a_pRes->m_pKeyEntry != nullptr ? a_pRes->m_pKeyEntry->m_cResRef.GetResRefStr().CStr() : "(detached)",
              a_pRes->m_pKeyEntry != nullptr ? a_pRes->m_pKeyEntry->m_nType : 0xFFFFu);
    a_pRes->OnResourceRelease();
    a_resMan.FreeData(a_pRes);
    return 0;
}

int CTavResMan::ReadPacked(CRes* a_pRes, int a_bBackground, int a_nKind)
{
    // A loaded resource is refused because reading it again would free the block that its users
    // may still point into.
    if (a_pRes == nullptr || (a_pRes->m_nStatus & CRes::FLAG_LOADED) || a_pRes->m_pKeyEntry == nullptr) {
        return 0;
    }
    CTavKeyTable* l_pTable = GetKeyTableOfRes(a_pRes);
    if (l_pTable == nullptr || l_pTable->m_nKind != a_nKind) {
        return 0;
    }
    const uint32_t l_nID = a_pRes->m_nID;
    // Bits 20 to 29 pick the packed file of a key table and the low 14 bits the resource in it:
    // 0x00300007 is resource 7 of file 3. An encapsulated table has its single archive at index 0.
    const uint32_t l_nFile = a_nKind == CTavKeyTable::KIND_KEY ? ((l_nID >> 20) & 0x3FF) : 0;
    std::shared_ptr<CTavPackedFile> l_pPacked = l_pTable->GetPackedFile(l_nFile);
    if (!l_pPacked) {
        return 0;
    }
    const CKeyTableEntry& l_entry = *a_pRes->m_pKeyEntry;
    if (!l_pPacked->IsResourceReadable(l_nID & 0x3FFF)) {
        TavResLog("Resource %s (type %u): no readable record in %s", l_entry.m_cResRef.GetResRefStr().CStr(),
                  l_entry.m_nType, l_pPacked->m_sName.CStr());
        return 0;
    }
    const int l_bOpen = a_bBackground ? l_pPacked->OpenAsync() : l_pPacked->OpenSync();
    // Every exit after the open attempt must give it back, a failed open included. A background
    // read that was started keeps it until ReleaseCurrentReader.
    auto l_release = [&]() { a_bBackground ? l_pPacked->ReleaseAsync() : l_pPacked->ReleaseSync(); };
    if (!l_bOpen) {
        l_release();
        TavResLog("Resource %s (type %u): %s cannot be opened", l_entry.m_cResRef.GetResRefStr().CStr(),
                  l_entry.m_nType, l_pPacked->m_sName.CStr());
        return 0;
    }
    // Must come before the new size is stored, or the old block would be credited with the wrong
    // amount.
    FreeBlock(a_pRes);
    a_pRes->m_nSize = l_pPacked->GetResourceSize(l_nID & 0x3FFF);
    if (!AllocateResourceData(a_pRes)) {
        l_release();
        return 0;
    }
    const uint32_t l_nSize = a_pRes->m_nSize;
    if (a_bBackground) {
        // The shared pointer keeps the archive object alive while the read runs. ID, entry and
        // size are noted so that CompleteAsyncRead can tell whether the bytes still belong to this
        // resource, and they are set before the start so that a failed start can be undone by
        // ReleaseCurrentReader.
        m_pCurrentPackedFile = l_pPacked;
        m_pCurrentFile = l_pPacked->GetAsyncFile();
        m_nCurrentReadID = l_nID;
        m_pCurrentReadEntry = a_pRes->m_pKeyEntry;
        m_nCurrentReadSize = l_nSize;
        if (!l_pPacked->ReadResourceAsync(l_nID, a_pRes->m_pResource, l_nSize)) {
            ReleaseCurrentReader();
            FreeData(a_pRes);
            return 0;
        }
        m_bReadInFlight = true;
        return 1;
    }
    const uint32_t l_nRead = l_pPacked->ReadResource(l_nID, a_pRes->m_pResource, l_nSize);
    l_release();
    // A partial resource is not passed to the parse step; its block goes back to the budget.
    if (l_nRead < l_nSize) {
        TavResLog("Resource %s (type %u): %u of %u bytes read from %s", l_entry.m_cResRef.GetResRefStr().CStr(),
                  l_entry.m_nType, l_nRead, l_nSize, l_pPacked->m_sName.CStr());
        FreeData(a_pRes);
        return 0;
    }
    return ParseReadData(*this, a_pRes);
}

int CTavResMan::ReadFromDirectory(CRes* a_pRes, int a_bBackground)
{
    if (a_pRes == nullptr || (a_pRes->m_nStatus & CRes::FLAG_LOADED) || a_pRes->m_pKeyEntry == nullptr) {
        return 0;
    }
    CTavKeyTable* l_pTable = GetKeyTableOfRes(a_pRes);
    if (l_pTable == nullptr || l_pTable->m_nKind != CTavKeyTable::KIND_DIRECTORY) {
        return 0;
    }
    const CKeyTableEntry& l_entry = *a_pRes->m_pKeyEntry;
    const CTavString l_sName = DirectoryFileName(*l_pTable, l_entry);
    auto l_pFile = std::make_unique<CTavFile>(l_sName, l_entry.m_nType, "rb");
    if (!l_pFile->IsOpen()) {
        TavResLog("Resource %s (type %u): %s cannot be opened", l_entry.m_cResRef.GetResRefStr().CStr(),
                  l_entry.m_nType, l_sName.CStr());
        return 0;
    }
    const int64_t l_nSize = l_pFile->GetSize();
    // An empty file counts as a failure here. The upper limit is the largest int, because
    // ReadAsync below takes the count as an int.
    if (l_nSize <= 0 || l_nSize > 0x7FFFFFFF) {
        return 0;
    }
    FreeBlock(a_pRes);
    a_pRes->m_nSize = static_cast<uint32_t>(l_nSize);
    if (!AllocateResourceData(a_pRes)) {
        return 0;
    }
    if (a_bBackground) {
        // The file must stay open after this function returns, so the manager takes ownership;
        // m_pCurrentFile just points to it.
        m_pCurrentDirectoryFile = std::move(l_pFile);
        m_pCurrentFile = m_pCurrentDirectoryFile.get();
        m_nCurrentReadID = a_pRes->m_nID;
        m_pCurrentReadEntry = a_pRes->m_pKeyEntry;
        m_nCurrentReadSize = a_pRes->m_nSize;
        m_pCurrentFile->ReadAsync(a_pRes->m_pResource, 1, static_cast<int>(l_nSize));
        m_bReadInFlight = true;
        return 1;
    }
    const uint64_t l_nRead = TavReadFully(*l_pFile, a_pRes->m_pResource, static_cast<uint64_t>(l_nSize));
    // Closes the file before the parse step runs.
    l_pFile.reset();
    if (l_nRead != static_cast<uint64_t>(l_nSize)) {
        TavResLog("Resource %s (type %u): %llu of %lld bytes read from %s", l_entry.m_cResRef.GetResRefStr().CStr(),
                  l_entry.m_nType, static_cast<unsigned long long>(l_nRead), static_cast<long long>(l_nSize),
                  l_sName.CStr());
        FreeData(a_pRes);
        return 0;
    }
    return ParseReadData(*this, a_pRes);
}

// Copies bytes into the caller's buffer, which must hold a_nSize bytes. The object's own block,
// flags and counts are not touched, nothing is charged to the budget and no parse step runs.
int CTavResMan::ReadRaw(CRes* a_pRes, uint32_t a_nSize, void* r_pBuffer)
{
    if (a_pRes == nullptr || r_pBuffer == nullptr || a_pRes->m_pKeyEntry == nullptr) {
        return 0;
    }
    CTavKeyTable* l_pTable = GetKeyTableOfRes(a_pRes);
    if (l_pTable == nullptr) {
        return 0;
    }
    const CKeyTableEntry& l_entry = *a_pRes->m_pKeyEntry;
    const uint32_t l_nID = a_pRes->m_nID;
    if (l_pTable->m_nKind == CTavKeyTable::KIND_DIRECTORY) {
        CTavFile l_file(DirectoryFileName(*l_pTable, l_entry), l_entry.m_nType, "rb");
        if (!l_file.IsOpen()) {
            return 0;
        }
        TavReadFully(l_file, r_pBuffer, a_nSize);
        return 1;
    }
    const uint32_t l_nFile = l_pTable->m_nKind == CTavKeyTable::KIND_KEY ? ((l_nID >> 20) & 0x3FF) : 0;
    std::shared_ptr<CTavPackedFile> l_pPacked = l_pTable->GetPackedFile(l_nFile);
    if (!l_pPacked || !l_pPacked->IsResourceReadable(l_nID & 0x3FFF)) {
        return 0;
    }
    if (!l_pPacked->OpenSync()) {
        l_pPacked->ReleaseSync();
        return 0;
    }
    uint32_t l_nWant = a_nSize;
    // For a key table the wanted size is cut to the resource's own: asking for 500 bytes of a
    // 200-byte resource reads 200 and succeeds. In an encapsulated archive the same call still
    // wants 500 and fails if fewer arrive.
    if (l_pTable->m_nKind == CTavKeyTable::KIND_KEY) {
        const uint32_t l_nResourceSize = l_pPacked->GetResourceSize(l_nID & 0x3FFF);
        l_nWant = a_nSize < l_nResourceSize ? a_nSize : l_nResourceSize;
    }
    const uint32_t l_nRead = l_pPacked->ReadResource(l_nID, r_pBuffer, l_nWant);
    l_pPacked->ReleaseSync();
    // An archive answers 1 only when exactly the asked size arrived; a shorter resource fails.
    return l_nRead == l_nWant ? 1 : 0;
}

// ---- Requests and background reads ----

int CTavResMan::Request(CRes* a_pRes)
{
    if (a_pRes == nullptr || (a_pRes->m_nStatus & CRes::FLAG_LOADED)) {
        return 0;
    }
    // A resource has one node on the list however often it is requested; the count says how many
    // cancels it takes to remove it.
    if (a_pRes->m_nRequests == 0) {
        m_lRequests.AddTail(a_pRes);
    }
    if (a_pRes->m_nRequests < kMaxCount16) {
        ++a_pRes->m_nRequests;
    }
    return 1;
}

// Returns the requests still outstanding; 0 also stands for a call that had nothing to cancel.
int CTavResMan::CancelRequest(CRes* a_pRes)
{
    if (a_pRes == nullptr || (a_pRes->m_nStatus & CRes::FLAG_LOADED) || a_pRes->m_nRequests == 0) {
        return 0;
    }
    --a_pRes->m_nRequests;
    if (a_pRes->m_nRequests == 0) {
        if (m_pCurrentRequest == a_pRes) {
            if (m_bReadInFlight) {
                // The thread writes into the block and reads the file until it is done; only then
                // can either go. The bytes are no longer wanted.
                WaitForCurrentRead();
                // The order matters: the reader is closed after the wait, and the block is freed
                // once neither the thread nor the reading flag lays claim to it.
                ReleaseCurrentReader();
                a_pRes->m_nStatus &= ~CRes::FLAG_READING;
                FreeData(a_pRes);
            }
            // Lets the next Update pick a new head of the queue.
            m_pCurrentRequest = nullptr;
        }
        RemoveFromRequestList(a_pRes);
    }
    return a_pRes->m_nRequests;
}

void CTavResMan::RemoveFromRequestList(CRes* a_pRes)
{
    for (TavListPos l_pos = m_lRequests.GetHeadPos(); l_pos != nullptr; m_lRequests.GetNext(l_pos)) {
        if (m_lRequests.GetAtPos(l_pos) == a_pRes) {
            // The loop must end here, since the node it stands on is gone.
            m_lRequests.Remove(l_pos);
            break;
        }
    }
    // Off the list means no request outstanding; a stale count would keep a later request from
    // being queued again.
    a_pRes->m_nRequests = 0;
}

// Call it when the thread is done with the file, or when the read failed to start. It leaves
// m_pCurrentRequest alone, so the caller decides whether the request is dropped or started again.
void CTavResMan::ReleaseCurrentReader()
{
    if (m_pCurrentPackedFile) {
        m_pCurrentPackedFile->ReleaseAsync();
        m_pCurrentPackedFile.reset();
    }
    m_pCurrentDirectoryFile.reset();
    m_pCurrentFile = nullptr;
    m_bReadInFlight = false;
    m_pCurrentReadEntry = nullptr;
}

// Blocks the calling thread, looking every 5 ms, and returns at once when no read is in flight. It
// does not process the bytes; the caller completes or discards them.
void CTavResMan::WaitForCurrentRead()
{
    while (m_bReadInFlight && m_pCurrentFile != nullptr && !m_pCurrentFile->IsAsyncReadDone()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Takes the object out of the queue whatever its request count, where CancelRequest gives back a
// single request. The data block is not freed here.
void CTavResMan::ForgetRequest(CRes* a_pRes)
{
    if (a_pRes == nullptr) {
        return;
    }
    if (m_pCurrentRequest == a_pRes) {
        if (m_bReadInFlight) {
            WaitForCurrentRead();
            ReleaseCurrentReader();
        }
        m_pCurrentRequest = nullptr;
    }
    a_pRes->m_nStatus &= ~CRes::FLAG_READING;
    RemoveFromRequestList(a_pRes);
}

// Call it once the thread is done: Update tests for that and Demand waits for it. Returns the
// parse step's result, or 0 when the bytes could not be used.
int CTavResMan::CompleteAsyncRead()
{
    CRes* l_pRes = m_pCurrentRequest;
    if (l_pRes == nullptr || !m_bReadInFlight) {
        return 0;
    }
    // These values are copied first because ReleaseCurrentReader drops the file and clears the
    // entry.
    const int64_t l_nArrived = m_pCurrentFile != nullptr ? m_pCurrentFile->GetAsyncBytesRead() : -1;
    const uint32_t l_nID = m_nCurrentReadID;
    const CKeyTableEntry* l_pEntry = m_pCurrentReadEntry;
    const uint32_t l_nExpected = m_nCurrentReadSize;
    ReleaseCurrentReader();
    l_pRes->m_nStatus &= ~CRes::FLAG_READING;

    if (l_pRes->m_nID != l_nID || l_pRes->m_pKeyEntry != l_pEntry) {
        // A higher-ranked table took the resource over (or its table went away) while the bytes
        // were on their way: they are the old copy. Read it again from where it is now.
        FreeData(l_pRes);
        m_pCurrentRequest = nullptr;
        // A resource that still has a table stays queued, so a later Update starts the read anew;
        // a detached one has nowhere to be read from and leaves the queue.
        if (l_pRes->m_nID == TAV_RESID_INVALID || l_pRes->m_pKeyEntry == nullptr) {
            RemoveFromRequestList(l_pRes);
        }
        return 0;
    }
    if (l_pRes->m_pResource == nullptr) {
        return 0;
    }
    // A short or failed read ends the request instead of repeating it in the background; a Demand
    // that was waiting then reads synchronously.
    if (l_nArrived != static_cast<int64_t>(l_nExpected)) {
        TavResLog("Resource %s (type %u): %lld of %u bytes arrived in the background",
                  l_pRes->m_pKeyEntry->m_cResRef.GetResRefStr().CStr(), l_pRes->m_pKeyEntry->m_nType,
                  static_cast<long long>(l_nArrived), l_nExpected);
        FreeData(l_pRes);
        RemoveFromRequestList(l_pRes);
        m_pCurrentRequest = nullptr;
        return 0;
    }
    // With the count at 0, a CancelRequest made from the parse step returns at once.
    l_pRes->m_nRequests = 0;
    const int l_nParsed = ParseReadData(*this, l_pRes);
    RemoveFromRequestList(l_pRes);
    m_pCurrentRequest = nullptr;
    return l_nParsed;
}

// Does one step per call for a single resource: start its read, look whether it is done, or drop
// it. The next request is therefore started by a later call than the one that completes this read.
// Returns 0 when the queue is empty.
int CTavResMan::Update()
{
    if (m_lRequests.Count() == 0) {
        if (!m_bReadInFlight) {
            m_pCurrentRequest = nullptr;
        }
        return 0;
    }
    if (m_pCurrentRequest == nullptr) {
        // Request adds at the tail, so the head is the oldest request.
        m_pCurrentRequest = m_lRequests.GetAtPos(m_lRequests.GetHeadPos());
    }
    CRes* l_pRes = m_pCurrentRequest;
    if (l_pRes == nullptr) {
        return 0;
    }
    if (l_pRes->m_nID != TAV_RESID_INVALID && !(l_pRes->m_nStatus & CRes::FLAG_LOADED)) {
        if (l_pRes->m_nStatus & CRes::FLAG_READING) {
            if (m_bReadInFlight && m_pCurrentFile != nullptr && m_pCurrentFile->IsAsyncReadDone()) {
                CompleteAsyncRead();
            }
        } else if (ReadByKind(l_pRes, 1)) {
            // Set after a successful start, so that the next call checks on the read instead of
            // starting it again.
            l_pRes->m_nStatus |= CRes::FLAG_READING;
        } else {
            // A read that cannot start now will not start next frame either; keeping it at the
            // head would stall every request behind it. A demand still reads it synchronously.
            RemoveFromRequestList(l_pRes);
            m_pCurrentRequest = nullptr;
        }
        return 1;
    }
    // Reached when the resource was loaded in the meantime or no longer has a valid ID; either way
    // there is nothing to read.
    RemoveFromRequestList(l_pRes);
    m_pCurrentRequest = nullptr;
    return 1;
}
