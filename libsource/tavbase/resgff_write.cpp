// CResGFF, second half: owned buffers, the set operations, index compaction and file output.
//
// Owned buffers keep the file's own byte layout (little-endian records), so reads work the same in
// both modes and output is the header followed by the six buffers:
//
//   56 | structs 12n | fields 12n | labels 16n | field data | field indices | list indices
//
// Record arrays grow by an increment that doubles on every growth; replaced buffers go to a cache
// of this thread, from which the next growth or the next file takes them again. A field-index or
// list block grows in place while it is the last block of its section; otherwise it is copied to
// the end and its old bytes are counted as abandoned, to be squeezed out before a file is written.
// No section may outgrow what a 32-bit offset can address.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/os.h"
#include "platform/path.h"
#include "platform/safewrite.h"
#include "resgff_internal.h"
#include "tavbase/resgff.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavreslog.h"

using resgff::kInitialIncrement;
using resgff::kRecordSize;
using resgff::LoadU32;
using resgff::MakeLabel;
using resgff::StoreU32;

namespace {

// Section counts and offsets are stored as 32-bit words, so this is the largest size a section can
// record. WriteTo applies the same limit to the whole file, because the offsets in the header
// count from the start of the file.
constexpr uint64_t kMaxSectionBytes = 0xFFFFFFFFull;
// Increments stop doubling here, so a long-lived writer never asks for absurd blocks.
constexpr uint64_t kMaxIncrement = 1ull << 26;

// Buffers given back are kept per thread for the next growth or the next file built there while
// files are being built: a growing section, or a file built while another is alive (a module's
// resources saved one after the other), then grows into memory that is already in place instead
// of faulting fresh pages in. Once the thread holds no section buffer at all, the cache is
// emptied, so that a thread that is done with files does not keep megabytes for the rest of its
// life. Small buffers come from the heap cheaply and are not kept; the cache keeps its largest
// buffers within a bound.
constexpr uint64_t kMinCachedBytes = 64 * 1024;
// Larger buffers go straight back to the heap. Two buffers of exactly this size fill the bound of
// the next line.
constexpr uint64_t kMaxCachedBufferBytes = 16ull << 20;
constexpr uint64_t kMaxCachedBytes = 32ull << 20;
constexpr size_t kMaxCachedBuffers = 12;

// An unsorted pool of buffers with a running byte total, plus a count of the buffers now held by
// files. The pool doesn't update that count in Take or Give; TakeBuffer and GiveBuffer do so,
// because buffers straight from the heap must be counted as well.
class BufferCache {
public:
    // Returns null and leaves r_nBytes alone when nothing fits. A request for 100,000 bytes
    // accepts an entry of 800,000 bytes (an eighth of it is 100,000) but not one of 1,000,000. As
    // nothing below 65,536 bytes is kept, a request under 8,192 bytes never finds a match.
    std::unique_ptr<uint8_t[]> Take(uint64_t a_nBytes, uint64_t& r_nBytes)
    {
        // The closest fit, and never one so large that a small section would hold it for nothing.
        size_t l_nBest = m_entries.size();
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const uint64_t l_nSize = m_entries[i].nBytes;
            if (l_nSize >= a_nBytes && l_nSize / 8 <= a_nBytes &&
                (l_nBest == m_entries.size() || l_nSize < m_entries[l_nBest].nBytes)) {
                l_nBest = i;
            }
        }
        if (l_nBest == m_entries.size()) {
            return nullptr;
        }
        std::unique_ptr<uint8_t[]> l_pBuffer = std::move(m_entries[l_nBest].pBuffer);
        // The size is copied out before erase destroys the entry that holds it.
        r_nBytes = m_entries[l_nBest].nBytes;
        m_nBytes -= r_nBytes;
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(l_nBest));
        return l_pBuffer;
    }

    // A buffer outside the size range is freed on return, since the parameter owns it. Otherwise
    // it is added first and the smallest entries are then dropped, which may hit the newcomer:
    // with two 16 MiB buffers kept, a 64 KiB one pushes the total past 32 MiB and goes again at
    // once.
    void Give(std::unique_ptr<uint8_t[]> a_pBuffer, uint64_t a_nBytes)
    {
        if (!a_pBuffer || a_nBytes < kMinCachedBytes || a_nBytes > kMaxCachedBufferBytes) {
            return;
        }
        m_entries.push_back({std::move(a_pBuffer), a_nBytes});
        m_nBytes += a_nBytes;
        // The loop cannot empty the vector, so min_element always finds an entry: a single buffer
        // of at most 16 MiB satisfies both bounds.
        while (m_entries.size() > kMaxCachedBuffers || m_nBytes > kMaxCachedBytes) {
            const auto l_smallest =
                std::min_element(m_entries.begin(), m_entries.end(),
                                 [](const Entry& a_a, const Entry& a_b) { return a_a.nBytes < a_b.nBytes; });
            m_nBytes -= l_smallest->nBytes;
            m_entries.erase(l_smallest);
        }
    }

    void Clear()
    {
        m_entries.clear();
        m_nBytes = 0;
    }

    uint64_t Bytes() const { return m_nBytes; }

    // Section buffers of this thread's files; at none the kept ones go.
    void CountTaken() { ++m_nTaken; }
    // The test for zero keeps the unsigned counter from wrapping when more buffers come back than
    // were counted.
    void CountGiven()
    {
        if (m_nTaken > 0 && --m_nTaken == 0) {
            Clear();
        }
    }

private:
    struct Entry {
        std::unique_ptr<uint8_t[]> pBuffer;
        uint64_t nBytes = 0;
    };
    std::vector<Entry> m_entries;
    // Equals the sum of nBytes over m_entries; Take, Give and Clear must keep the two in step.
    uint64_t m_nBytes = 0;
    uint64_t m_nTaken = 0;
};

// Set when this thread's cache is gone (thread or program ending): files destroyed after that
// free their buffers as usual.
thread_local bool t_bCacheGone = false;

// Returns the cache of the calling thread, built on the first call, or null once it has been
// destroyed. Files can outlive it, for example those with static or thread storage, so callers
// must handle null. The flag is a plain bool without a destructor, which is why it can still be
// read at that point.
BufferCache* ThreadCache()
{
    if (t_bCacheGone) {
        return nullptr;
    }
    struct Holder {
        BufferCache cache;
        // The body runs before the cache member is destroyed, so the flag is already set while the
        // kept buffers are being freed.
        ~Holder() { t_bCacheGone = true; }
    };
    thread_local Holder t_holder;
    return &t_holder.cache;
}

// Puts a grown or compacted buffer in place of a section's old one, which goes back to the cache.
void ReplaceOwned(std::unique_ptr<uint8_t[]>& r_pOwned, uint64_t& r_nCapacity, uint32_t a_nRecordSize,
                  std::unique_ptr<uint8_t[]> a_pBuffer, uint64_t a_nBytes)
{
    // The old size must be computed before r_nCapacity is overwritten. The caller already holds
    // the new buffer, so the count of taken buffers cannot reach zero here and a growing section
    // does not empty the cache. Rounding to whole records can only understate a size: 100,000
    // bytes hold 8,333 records of 12 bytes and come back as 99,996.
    resgff::GiveBuffer(std::move(r_pOwned), r_nCapacity * a_nRecordSize);
    r_pOwned = std::move(a_pBuffer);
    r_nCapacity = a_nBytes / a_nRecordSize;
}

// The data word of these two types is the only link to a child struct or a list block. Writing a
// plain value over it would cut off everything below that field, so PrepareWrite turns such a
// write down.
bool IsSimpleOverwriteRefused(uint32_t a_nType)
{
    return a_nType == CResGFF::FIELD_STRUCT || a_nType == CResGFF::FIELD_LIST;
}

}  // namespace

// Tries the cache first, then the heap. Each buffer handed out is counted, wherever it came from,
// and must return through GiveBuffer, or the count never falls to zero and the cache is not
// emptied.
std::unique_ptr<uint8_t[]> resgff::TakeBuffer(uint64_t a_nBytes, uint64_t& r_nBytes)
{
    BufferCache* l_pCache = ThreadCache();
    std::unique_ptr<uint8_t[]> l_pBuffer;
    if (l_pCache != nullptr) {
        l_pBuffer = l_pCache->Take(a_nBytes, r_nBytes);
    }
    if (!l_pBuffer) {
        // A request for zero bytes still allocates one, so that null can only mean a lack of
        // memory.
        r_nBytes = a_nBytes > 0 ? a_nBytes : 1;
        // The nothrow form reports a shortage as null, which the callers turn into a result of 0,
        // false or kInvalid instead of an exception.
        l_pBuffer.reset(new (std::nothrow) uint8_t[r_nBytes]);
    }
    if (l_pBuffer && l_pCache != nullptr) {
        l_pCache->CountTaken();
    }
    return l_pBuffer;
}

void resgff::GiveBuffer(std::unique_ptr<uint8_t[]> a_pBuffer, uint64_t a_nBytes)
{
    BufferCache* l_pCache = ThreadCache();
    // Null is not counted as given, just as TakeBuffer does not count a failed request. Without a
    // cache the parameter frees its buffer on return.
    if (l_pCache == nullptr || !a_pBuffer) {
        return;
    }
    // Keeping comes before counting: if this was the last buffer out, Clear then frees it together
    // with the others.
    l_pCache->Give(std::move(a_pBuffer), a_nBytes);
    l_pCache->CountGiven();
}

uint64_t resgff::CachedBufferBytes()
{
    // Buffers that files hold at the moment are not part of this figure.
    const BufferCache* l_pCache = ThreadCache();
    return l_pCache != nullptr ? l_pCache->Bytes() : 0;
}

void resgff::DropCachedBuffers()
{
    if (BufferCache* l_pCache = ThreadCache()) {
        // The count of taken buffers stays as it is, because files may still hold some that they
        // will give back later.
        l_pCache->Clear();
    }
}

// ---- Owned buffers ----

int CResGFF::MakeWritable()
{
    // Already in owned mode, so there is nothing to do. Callers can ask on each write without
    // cost.
    if (m_header && !m_bMapped) {
        return 1;
    }
    // The new state is built in locals and moved into the object only when all six buffers exist.
    // A shortage of memory therefore leaves the file as it was, still readable.
    Header l_header;
    uint64_t l_aCapacity[kSectionCount];
    if (m_header) {
        std::memcpy(l_header.m_aFileType, m_header->m_aFileType, 4);
        std::memcpy(l_header.m_aVersion, m_header->m_aVersion, 4);
        for (int k = 0; k < kSectionCount; ++k) {
            l_header.m_aCount[k] = m_header->m_aCount[k];
            // Room for growth is added to what is there: 20 structs with an increment of 110 get
            // space for 130.
            l_aCapacity[k] = m_header->m_aCount[k] + m_anIncrement[k];
        }
    } else {
        for (int k = 0; k < kSectionCount; ++k) {
            l_aCapacity[k] = kInitialIncrement[k];
        }
    }
    std::unique_ptr<uint8_t[]> l_aBuffers[kSectionCount];
    for (int k = 0; k < kSectionCount; ++k) {
        uint64_t l_nGot = 0;
        l_aBuffers[k] = resgff::TakeBuffer(l_aCapacity[k] * kRecordSize[k], l_nGot);
        if (!l_aBuffers[k]) {
            for (int j = 0; j < k; ++j) {
                // The capacities of the earlier sections were already replaced by what was really
                // obtained, so these sizes match the buffers.
                resgff::GiveBuffer(std::move(l_aBuffers[j]), l_aCapacity[j] * kRecordSize[j]);
            }
            return 0;
        }
        // A cached buffer can be larger than asked for; the surplus becomes usable capacity.
        l_aCapacity[k] = l_nGot / kRecordSize[k];
        const uint64_t l_nBytes = SectionSize(k);
        if (l_nBytes > 0) {
            // The source is still the old storage, so it must not be released before this loop has
            // finished.
            std::memcpy(l_aBuffers[k].get(), SectionBytes(k), l_nBytes);
        }
    }
    // Noted now because m_header is replaced below and would then be set in either case.
    const bool l_bCopied = m_header.has_value();
    if (m_bMapped) {
        ReleaseMapped();
    } else {
        FreeOwned();
    }
    // Type, version and counts are carried over, the section offsets are not. Owned sections each
    // have their own buffer, and WriteTo works the offsets out from the counts.
    m_header = l_header;
    for (int k = 0; k < kSectionCount; ++k) {
        m_apOwned[k] = std::move(l_aBuffers[k]);
        m_anCapacity[k] = l_aCapacity[k];
    }
    if (l_bCopied) {
        NeutralizeDanglingReferences();
        // New index blocks go to the end of their section and must start on a 4-byte boundary
        // to be readable; a foreign file may end its index sections anywhere. Blocks that ran
        // past the old end were made invalid above, so the zero padding cannot complete them.
        for (int k : {kFieldIndices, kListIndices}) {
            const uint64_t l_nCount = m_header->m_aCount[k];
            // Rounds up to a multiple of four: 10 becomes 12, while 12 stays 12. The added bytes,
            // three at most, lie in the room that the increment provided.
            const uint64_t l_nPadded = (l_nCount + 3) & ~3ull;
            std::memset(OwnedBytes(k) + l_nCount, 0, l_nPadded - l_nCount);
            m_header->m_aCount[k] = static_cast<uint32_t>(l_nPadded);
        }
    }
    return 1;
}

// A struct field pointing one past the last struct, a field index one past the last field or a
// list element one past the last struct reads as invalid today, but would name the next struct or
// field that an edit adds, which would then hang under two parents; a block that runs past the
// end of its section would likewise be completed by the next block added. Reads of such references fail
// before and after this, so nothing readable changes. Only what the structs' field lists reach is
// touched: the load made sure that no two reached lists share bytes, and field-index blocks lie on
// 4-byte boundaries, so rewriting an entry never changes what another struct or list reads.
void CResGFF::NeutralizeDanglingReferences()
{
    const uint32_t l_nStructs = m_header->m_aCount[kStructs];
    const uint32_t l_nFields = m_header->m_aCount[kFields];
    const uint32_t l_nLabels = m_header->m_aCount[kLabels];
    for (uint32_t f = 0; f < l_nFields; ++f) {
        uint8_t* l_pRecord = OwnedBytes(kFields) + 12ull * f;
        // A label index past the table would pick up the next label that AddLabel appends: with 5
        // labels, index 5 names nothing now but would name the sixth. This pass covers all field
        // records, whether a struct reaches them or not.
        if (LoadU32(l_pRecord + 4) >= l_nLabels) {
            StoreU32(l_pRecord + 4, kInvalid);
        }
    }
    // Checks the data word of one field. For a struct that is a struct index; for a list it is the
    // offset of a block made of an element count and that many struct indices. Other types are
    // left alone.
    auto l_neutralizeField = [&](uint32_t a_nField) {
        uint8_t* l_pRecord = OwnedBytes(kFields) + 12ull * a_nField;
        const uint32_t l_nType = LoadU32(l_pRecord);
        const uint32_t l_nData = LoadU32(l_pRecord + 8);
        uint32_t l_nElements = 0;
        if (l_nType == FIELD_STRUCT && l_nData >= l_nStructs) {
            StoreU32(l_pRecord + 8, kInvalid);
        } else if (l_nType == FIELD_LIST) {
            if (!ListBlockFits(l_nData, l_nElements)) {
                // The element count of a block that does not fit cannot be relied on, so the whole
                // reference is invalidated and no element is visited.
                StoreU32(l_pRecord + 8, kInvalid);
                return;
            }
            uint8_t* l_pElements = OwnedBytes(kListIndices) + l_nData + 4;
            for (uint32_t e = 0; e < l_nElements; ++e) {
                if (LoadU32(l_pElements + 4ull * e) >= l_nStructs) {
                    StoreU32(l_pElements + 4ull * e, kInvalid);
                }
            }
        }
    };
    // What the second word of a struct record means depends on the count in the third. With one
    // field it is the field's index, with two or more it is a byte offset into the field indices,
    // and with none it is not used.
    for (uint32_t s = 0; s < l_nStructs; ++s) {
        uint8_t* l_pRecord = OwnedBytes(kStructs) + 12ull * s;
        const uint32_t l_nReference = LoadU32(l_pRecord + 4);
        const uint32_t l_nCount = LoadU32(l_pRecord + 8);
        if (l_nCount == 1) {
            if (l_nReference >= l_nFields) {
                StoreU32(l_pRecord + 4, kInvalid);
            } else {
                l_neutralizeField(l_nReference);
            }
        } else if (l_nCount >= 2) {
            if (!FieldBlockFits(l_nReference, l_nCount)) {
                // Only the reference changes and the count stays, so the struct still claims its
                // fields but none of them can be found.
                StoreU32(l_pRecord + 4, kInvalid);
                continue;
            }
            uint8_t* l_pBlock = OwnedBytes(kFieldIndices) + l_nReference;
            for (uint32_t p = 0; p < l_nCount; ++p) {
                const uint32_t l_nField = LoadU32(l_pBlock + 4ull * p);
                if (l_nField >= l_nFields) {
                    StoreU32(l_pBlock + 4ull * p, kInvalid);
                } else {
                    l_neutralizeField(l_nField);
                }
            }
        }
    }
}

// Makes sure that one more record fits, without changing the count. On failure the section is
// untouched. After success the buffer may have moved, so pointers into it must be fetched again.
bool CResGFF::GrowRecords(int a_nSection)
{
    const uint64_t l_nCount = m_header->m_aCount[a_nSection];
    if (l_nCount < m_anCapacity[a_nSection]) {
        return true;
    }
    // For 12-byte records this gives 357,913,941, the most whose total size still fits in 32 bits.
    const uint64_t l_nMaxRecords = kMaxSectionBytes / kRecordSize[a_nSection];
    if (l_nCount >= l_nMaxRecords) {
        return false;
    }
    // With 110 structs in a full buffer and an increment of 110, the request is for 220 records.
    // The increment then becomes 220, so a request at 220 records asks for 440. The cost of
    // copying is thus spread over many additions.
    uint64_t l_nCapacity = l_nCount + m_anIncrement[a_nSection];
    if (l_nCapacity > l_nMaxRecords) {
        l_nCapacity = l_nMaxRecords;
    }
    uint64_t l_nBufferBytes = 0;
    std::unique_ptr<uint8_t[]> l_pBuffer = resgff::TakeBuffer(l_nCapacity * kRecordSize[a_nSection], l_nBufferBytes);
    if (!l_pBuffer) {
        return false;
    }
    if (l_nCount > 0) {
        std::memcpy(l_pBuffer.get(), m_apOwned[a_nSection].get(), l_nCount * kRecordSize[a_nSection]);
    }
    ReplaceOwned(m_apOwned[a_nSection], m_anCapacity[a_nSection], kRecordSize[a_nSection], std::move(l_pBuffer),
                 l_nBufferBytes);
    // The test comes before the doubling, so the final value can lie above the bound: a start of
    // 110 reaches 57,671,680, doubles once more to 115,343,360 and stays there.
    if (m_anIncrement[a_nSection] < kMaxIncrement) {
        m_anIncrement[a_nSection] *= 2;
    }
    return true;
}

// Returns the offset, within the section, of a block of a_nNewSize bytes that begins with the old
// content and continues with zeros. Offset kInvalid with size 0 asks for a new block. In a section
// of 40 bytes, a block of 8 at offset 32 grows to 12 in place and the section ends at 44; one at
// offset 16 is copied to 40 and the section ends at 52. The new size must not be below the old
// one, because a move copies all the old bytes.
uint32_t CResGFF::AllocBytes(int a_nSection, uint32_t a_nOldOffset, uint32_t a_nOldSize, uint64_t a_nNewSize)
{
    const uint64_t l_nSize = m_header->m_aCount[a_nSection];
    // Widened to 64 bits before the addition, so a large offset cannot wrap around and seem to
    // match the end.
    const bool l_bInPlace = a_nOldOffset != kInvalid && static_cast<uint64_t>(a_nOldOffset) + a_nOldSize == l_nSize;
    if (!l_bInPlace && a_nOldSize > 0 &&
        (a_nOldOffset == kInvalid || static_cast<uint64_t>(a_nOldOffset) + a_nOldSize > l_nSize)) {
        return kInvalid;  // the block to move does not lie inside the section
    }
    const uint64_t l_nStart = l_bInPlace ? a_nOldOffset : l_nSize;
    const uint64_t l_nNewSection = l_nStart + a_nNewSize;
    // A block starting at kInvalid would look like a failure to the caller, so that offset is
    // never handed out.
    if (l_nNewSection > kMaxSectionBytes || l_nStart == kInvalid) {
        return kInvalid;
    }
    // A section that would fill its buffer exactly grows too, and the new buffer has a whole
    // increment to spare. All checks that can fail are over before the count or any block is
    // changed.
    if (l_nNewSection >= m_anCapacity[a_nSection]) {
        uint64_t l_nBufferBytes = 0;
        std::unique_ptr<uint8_t[]> l_pBuffer =
            resgff::TakeBuffer(l_nNewSection + m_anIncrement[a_nSection], l_nBufferBytes);
        if (!l_pBuffer) {
            return kInvalid;
        }
        if (l_nSize > 0) {
            std::memcpy(l_pBuffer.get(), m_apOwned[a_nSection].get(), l_nSize);
        }
        ReplaceOwned(m_apOwned[a_nSection], m_anCapacity[a_nSection], 1, std::move(l_pBuffer), l_nBufferBytes);
        if (m_anIncrement[a_nSection] < kMaxIncrement) {
            m_anIncrement[a_nSection] *= 2;
        }
    }
    // Fetched after a possible growth. Offsets stay valid when the buffer moves, pointers do not,
    // so callers also ask for OwnedBytes again after each allocation.
    uint8_t* l_pBytes = m_apOwned[a_nSection].get();
    uint64_t l_nKept = l_bInPlace ? a_nOldSize : 0;
    if (!l_bInPlace && a_nOldSize > 0) {
        std::memcpy(l_pBytes + l_nStart, l_pBytes + a_nOldOffset, a_nOldSize);
        l_nKept = a_nOldSize;
        // Only the two index sections are counted, since CompactIndices works on these alone.
        if (a_nSection == kFieldIndices) {
            m_nAbandonedFieldIndices += a_nOldSize;
        } else if (a_nSection == kListIndices) {
            m_nAbandonedListIndices += a_nOldSize;
        }
    }
    if (a_nNewSize > l_nKept) {
        // The buffer is not cleared when taken and may hold bytes of an earlier file, which would
        // otherwise end up in this one.
        std::memset(l_pBytes + l_nStart + l_nKept, 0, a_nNewSize - l_nKept);
    }
    m_header->m_aCount[a_nSection] = static_cast<uint32_t>(l_nNewSection);
    return static_cast<uint32_t>(l_nStart);
}

// The result is relative to the field data section and can be stored as the data word of a field;
// kInvalid means that no room could be made.
uint32_t CResGFF::AllocFieldData(uint32_t a_nOldOffset, uint32_t a_nOldSize, uint64_t a_nNewSize)
{
    return AllocBytes(kFieldData, a_nOldOffset, a_nOldSize, a_nNewSize);
}

uint32_t CResGFF::AllocFieldIndices(uint32_t a_nOldOffset, uint32_t a_nOldSize, uint64_t a_nNewSize)
{
    return AllocBytes(kFieldIndices, a_nOldOffset, a_nOldSize, a_nNewSize);
}

uint32_t CResGFF::AllocListIndices(uint32_t a_nOldOffset, uint32_t a_nOldSize, uint64_t a_nNewSize)
{
    return AllocBytes(kListIndices, a_nOldOffset, a_nOldSize, a_nNewSize);
}

// Appends a struct without fields and returns its index. Nothing refers to it yet: AddStruct and
// AddListElement link it to a parent, and CreateGFFFile hands it out as the root. Works in owned
// mode only.
uint32_t CResGFF::NewStruct(uint32_t a_nStructId)
{
    if (!m_header || m_bMapped || !GrowRecords(kStructs)) {
        return kInvalid;
    }
    const uint32_t l_nStruct = m_header->m_aCount[kStructs];
    // Taken after GrowRecords, which may have put a new buffer in place.
    uint8_t* l_pRecord = OwnedBytes(kStructs) + 12ull * l_nStruct;
    StoreU32(l_pRecord, a_nStructId);
    StoreU32(l_pRecord + 4, kInvalid);
    StoreU32(l_pRecord + 8, 0);
    ++m_header->m_aCount[kStructs];
    return l_nStruct;
}

// Returns the index of an equal label or appends a new one, so fields of the same name share an
// entry. Only the 16 stored bytes are compared, which makes two names that differ from the 17th
// character on the same label. The search is linear and starts with the newest entry. The caller
// must have made sure of owned mode.
uint32_t CResGFF::AddLabel(const char* a_pLabel)
{
    uint8_t l_aLabel[kLabelLength];
    MakeLabel(a_pLabel, l_aLabel);
    const uint32_t l_nCount = m_header->m_aCount[kLabels];
    const uint8_t* l_pLabels = OwnedBytes(kLabels);
    for (uint32_t i = l_nCount; i > 0; --i) {
        if (std::memcmp(l_pLabels + 16ull * (i - 1), l_aLabel, kLabelLength) == 0) {
            return i - 1;
        }
    }
    if (!GrowRecords(kLabels)) {
        return kInvalid;
    }
    // The pointer used for the search may be stale after the growth, so the address is worked out
    // again.
    std::memcpy(OwnedBytes(kLabels) + 16ull * l_nCount, l_aLabel, kLabelLength);
    ++m_header->m_aCount[kLabels];
    return l_nCount;
}

// Appends a field and ties it to the struct. It does not look for an existing field of that name;
// PrepareWrite does that. Each step that can fail comes before the field and struct records are
// written, so a failure leaves the struct with its old fields, at worst with an unused label in
// the table. The caller has to set the data word afterwards.
uint32_t CResGFF::AddField(const CResGFFStructRef* a_pStruct, const char* a_pLabel, uint32_t a_nType)
{
    uint32_t l_nId = 0;
    uint32_t l_nReference = 0;
    uint32_t l_nCount = 0;
    // A count equal to kInvalid is refused because adding one to it would wrap around to zero.
    if (a_pStruct == nullptr || a_pLabel == nullptr || !m_header || m_bMapped ||
        !ReadStruct(a_pStruct->m_nIndex, l_nId, l_nReference, l_nCount) || l_nCount == kInvalid) {
        return kInvalid;
    }
    const uint32_t l_nLabel = AddLabel(a_pLabel);
    if (l_nLabel == kInvalid || !GrowRecords(kFields)) {
        return kInvalid;
    }
    const uint32_t l_nField = m_header->m_aCount[kFields];
    // The three cases follow the three forms of the reference. A first field 7 is stored directly
    // as reference 7. When field 9 joins, a block holding 7 and 9 is made and the reference
    // becomes its offset. Each further field lengthens that block by four bytes.
    if (l_nCount == 0) {
        l_nReference = l_nField;
    } else if (l_nCount == 1) {
        const uint32_t l_nBlock = AllocFieldIndices(kInvalid, 0, 8);
        if (l_nBlock == kInvalid) {
            return kInvalid;
        }
        // The reference still holds the index of the only field at this point; it must go into the
        // block before it is replaced by the block's offset.
        StoreU32(OwnedBytes(kFieldIndices) + l_nBlock, l_nReference);
        StoreU32(OwnedBytes(kFieldIndices) + l_nBlock + 4, l_nField);
        l_nReference = l_nBlock;
    } else {
        const uint64_t l_nOldSize = 4ull * l_nCount;
        // Checked before the size is narrowed to 32 bits: a count of 1,073,741,824 would give 4
        // GiB and be cut to zero.
        if (l_nOldSize > kMaxSectionBytes) {
            return kInvalid;
        }
        const uint32_t l_nBlock =
            AllocFieldIndices(l_nReference, static_cast<uint32_t>(l_nOldSize), l_nOldSize + 4);
        if (l_nBlock == kInvalid) {
            return kInvalid;
        }
        StoreU32(OwnedBytes(kFieldIndices) + l_nBlock + l_nOldSize, l_nField);
        l_nReference = l_nBlock;
    }
    uint8_t* l_pField = OwnedBytes(kFields) + 12ull * l_nField;
    StoreU32(l_pField, a_nType);
    StoreU32(l_pField + 4, l_nLabel);
    // Marks the field as having no data until SetFieldData is called.
    StoreU32(l_pField + 8, kInvalid);
    ++m_header->m_aCount[kFields];
    uint8_t* l_pStruct = OwnedBytes(kStructs) + 12ull * a_pStruct->m_nIndex;
    StoreU32(l_pStruct + 4, l_nReference);
    StoreU32(l_pStruct + 8, l_nCount + 1);
    return l_nField;
}

// Stores the third word of a field record: the value itself for small types, an offset into the
// field data for larger ones, a struct index or the offset of a list block. The index is not
// checked, so it must come from AddField or a successful lookup.
void CResGFF::SetFieldData(uint32_t a_nField, uint32_t a_nData)
{
    StoreU32(OwnedBytes(kFields) + 12ull * a_nField + 8, a_nData);
}

// ---- Set operations ----

bool CResGFF::PrepareWrite(const CResGFFStructRef* a_pStruct, const char* a_pLabel, bool a_bMayReplace,
                           uint32_t& r_nExisting)
{
    // On success, kInvalid here tells the caller to append a field; any other value is the field
    // to overwrite.
    r_nExisting = kInvalid;
    if (a_pStruct == nullptr || a_pLabel == nullptr) {
        return false;
    }
    // The first write to a mapped file copies it into owned buffers. An object that holds no file
    // at all is not given one here and fails at the next check.
    if (m_bMapped && !MakeWritable()) {
        return false;
    }
    uint32_t l_nId = 0;
    uint32_t l_nReference = 0;
    uint32_t l_nCount = 0;
    if (!m_header || !ReadStruct(a_pStruct->m_nIndex, l_nId, l_nReference, l_nCount)) {
        return false;
    }
    // With either flag off no lookup takes place, and a second field with the same label is
    // appended.
    if (a_bMayReplace && m_bReplaceExisting) {
        r_nExisting = FindField(a_pStruct, a_pLabel);
        if (r_nExisting != kInvalid && IsSimpleOverwriteRefused(ReadFieldRecord(r_nExisting).m_nType)) {
            return false;
        }
    }
    return true;
}

// For types whose value fits into the data word of the field record. No other section is needed,
// and replacing a value adds no bytes to the file.
int CResGFF::WriteSimple(const CResGFFStructRef* a_pStruct, const char* a_pLabel, uint32_t a_nType, uint32_t a_nValue)
{
    uint32_t l_nField = kInvalid;
    if (!PrepareWrite(a_pStruct, a_pLabel, true, l_nField)) {
        return 0;
    }
    if (l_nField == kInvalid) {
        l_nField = AddField(a_pStruct, a_pLabel, a_nType);
        if (l_nField == kInvalid) {
            return 0;
        }
    }
    SetFieldData(l_nField, a_nValue);
    return 1;
}

// For types whose value lives in the field data: head and body are stored back to back and the
// field gets their offset. The block is allocated before the field, so a shortage of room cannot
// leave a new field without data. Replacing a value also appends a fresh block; the old bytes stay
// in the section, which compaction does not touch.
int CResGFF::WriteBlock(const CResGFFStructRef* a_pStruct, const char* a_pLabel, uint32_t a_nType,
                        const uint8_t* a_pHead, uint32_t a_nHeadSize, const void* a_pBody, uint64_t a_nBodySize,
                        bool a_bMayReplace)
{
    uint32_t l_nField = kInvalid;
    if (!PrepareWrite(a_pStruct, a_pLabel, a_bMayReplace, l_nField)) {
        return 0;
    }
    const uint32_t l_nBlock = AllocFieldData(kInvalid, 0, a_nHeadSize + a_nBodySize);
    if (l_nBlock == kInvalid) {
        return 0;
    }
    uint8_t* l_pBlock = OwnedBytes(kFieldData) + l_nBlock;
    std::memcpy(l_pBlock, a_pHead, a_nHeadSize);
    // The body may be null when its size is 0, as WriteFieldDWORD64 passes it, and memcpy must not
    // be given a null pointer.
    if (a_nBodySize > 0) {
        std::memcpy(l_pBlock + a_nHeadSize, a_pBody, a_nBodySize);
    }
    if (l_nField == kInvalid) {
        l_nField = AddField(a_pStruct, a_pLabel, a_nType);
        if (l_nField == kInvalid) {
            return 0;
        }
    }
    SetFieldData(l_nField, l_nBlock);
    return 1;
}

int CResGFF::WriteFieldBYTE(const CResGFFStructRef* a_pStruct, uint8_t a_nValue, const char* a_pLabel)
{
    return WriteSimple(a_pStruct, a_pLabel, FIELD_BYTE, a_nValue);
}

int CResGFF::WriteFieldCHAR(const CResGFFStructRef* a_pStruct, int8_t a_nValue, const char* a_pLabel)
{
    // Widened through int32_t so that the sign fills the whole word: -1 is stored as 0xFFFFFFFF,
    // not as 0x000000FF.
    return WriteSimple(a_pStruct, a_pLabel, FIELD_CHAR, static_cast<uint32_t>(static_cast<int32_t>(a_nValue)));
}

int CResGFF::WriteFieldWORD(const CResGFFStructRef* a_pStruct, uint16_t a_nValue, const char* a_pLabel)
{
    return WriteSimple(a_pStruct, a_pLabel, FIELD_WORD, a_nValue);
}

int CResGFF::WriteFieldSHORT(const CResGFFStructRef* a_pStruct, int16_t a_nValue, const char* a_pLabel)
{
    // Sign-extended like CHAR: -2 becomes 0xFFFFFFFE.
    return WriteSimple(a_pStruct, a_pLabel, FIELD_SHORT, static_cast<uint32_t>(static_cast<int32_t>(a_nValue)));
}

int CResGFF::WriteFieldDWORD(const CResGFFStructRef* a_pStruct, uint32_t a_nValue, const char* a_pLabel)
{
    return WriteSimple(a_pStruct, a_pLabel, FIELD_DWORD, a_nValue);
}

int CResGFF::WriteFieldINT(const CResGFFStructRef* a_pStruct, int32_t a_nValue, const char* a_pLabel)
{
    return WriteSimple(a_pStruct, a_pLabel, FIELD_INT, static_cast<uint32_t>(a_nValue));
}

int CResGFF::WriteFieldFLOAT(const CResGFFStructRef* a_pStruct, float a_fValue, const char* a_pLabel)
{
    uint32_t l_nBits;
    // Copies the bit pattern instead of converting the number: 1.0 is stored as 0x3F800000.
    std::memcpy(&l_nBits, &a_fValue, sizeof(l_nBits));
    return WriteSimple(a_pStruct, a_pLabel, FIELD_FLOAT, l_nBits);
}

// Eight bytes do not fit into the data word, so the value goes to the field data, low half first.
// A field that already has this type is rewritten in place, and repeated writes do not lengthen
// the section. In the other cases WriteBlock runs PrepareWrite a second time, which finds the same
// field again.
int CResGFF::WriteFieldDWORD64(const CResGFFStructRef* a_pStruct, uint64_t a_nValue, const char* a_pLabel)
{
    uint8_t l_aValue[8];
    StoreU32(l_aValue, static_cast<uint32_t>(a_nValue));
    StoreU32(l_aValue + 4, static_cast<uint32_t>(a_nValue >> 32));
    uint32_t l_nField = kInvalid;
    if (!PrepareWrite(a_pStruct, a_pLabel, true, l_nField)) {
        return 0;
    }
    if (l_nField != kInvalid) {
        const CResGFFField l_field = ReadFieldRecord(l_nField);
        // The stored offset may point outside the section in a file that was loaded, so it is
        // checked before anything is copied to it.
        if (l_field.m_nType == FIELD_DWORD64 && GetFieldData(l_field.m_nData, 8) != nullptr) {
            std::memcpy(OwnedBytes(kFieldData) + l_field.m_nData, l_aValue, 8);
            return 1;
        }
    }
    return WriteBlock(a_pStruct, a_pLabel, FIELD_DWORD64, l_aValue, 8, nullptr, 0, true);
}

// Stored as one length byte and the characters, without a terminator. Capital letters A to Z are
// lowered regardless of locale: "Ab1" becomes 3, 'a', 'b', '1'. The local array relies on
// GetLength not exceeding kLength.
int CResGFF::WriteFieldCResRef(const CResGFFStructRef* a_pStruct, const CResRef& a_cValue, const char* a_pLabel)
{
    uint8_t l_aBlock[1 + CResRef::kLength];
    const int l_nLength = a_cValue.GetLength();
    l_aBlock[0] = static_cast<uint8_t>(l_nLength);
    for (int i = 0; i < l_nLength; ++i) {
        const char l_c = a_cValue.GetResRef()[i];
        l_aBlock[1 + i] = static_cast<uint8_t>(l_c >= 'A' && l_c <= 'Z' ? l_c - 'A' + 'a' : l_c);
    }
    return WriteBlock(a_pStruct, a_pLabel, FIELD_CRESREF, l_aBlock, 1 + l_nLength, nullptr, 0, true);
}

// Stored as a four-byte length and the characters without a terminator, so "Hello" takes nine
// bytes.
int CResGFF::WriteFieldCTavString(const CResGFFStructRef* a_pStruct, const CTavString& a_sValue, const char* a_pLabel)
{
    const uint32_t l_nLength = static_cast<uint32_t>(a_sValue.GetLength());
    uint8_t l_aHead[4];
    StoreU32(l_aHead, l_nLength);
    return WriteBlock(a_pStruct, a_pLabel, FIELD_CTAVSTRING, l_aHead, 4, a_sValue.CStr(), l_nLength, true);
}

// The block begins with three words: the size of all that follows the first word, the string
// reference and the number of texts. Each text adds a key, a length and its bytes. A single text
// "Hi" makes 12 + 8 + 2 = 22 bytes and a first word of 18.
int CResGFF::WriteFieldCTavLocString(const CResGFFStructRef* a_pStruct, const CTavLocString& a_sValue,
                                     const char* a_pLabel)
{
    // The texts are gathered first, so that total always describes the bytes that follow it.
    std::vector<uint8_t> l_block(12);
    bool l_bAllFetched = true;
    const int l_nTexts = a_sValue.GetStringCount();
    for (int i = 0; i < l_nTexts; ++i) {
        int l_nLanguage = 0;
        uint8_t l_nGender = 0;
        CTavString l_sText;
        // Key for a text that cannot be fetched. Such an entry is written with an empty text so
        // that the stored number of texts still matches the entries.
        uint32_t l_nKey = static_cast<uint32_t>(-2);
        if (a_sValue.GetStringByIndex(i, l_nLanguage, l_sText, l_nGender)) {
            // Language and gender share one word: language 3 with gender 1 gives 7, with gender 0
            // it gives 6.
            l_nKey = static_cast<uint32_t>(2 * static_cast<int64_t>(l_nLanguage) + l_nGender);
        } else {
            l_bAllFetched = false;
            l_sText = CTavString();
        }
        const uint32_t l_nLength = static_cast<uint32_t>(l_sText.GetLength());
        // Kept as a position, not a pointer, because resize may move the vector's storage.
        const size_t l_nAt = l_block.size();
        l_block.resize(l_nAt + 8 + l_nLength);
        StoreU32(l_block.data() + l_nAt, l_nKey);
        StoreU32(l_block.data() + l_nAt + 4, l_nLength);
        if (l_nLength > 0) {
            std::memcpy(l_block.data() + l_nAt + 8, l_sText.CStr(), l_nLength);
        }
    }
    if (l_block.size() - 4 > kMaxSectionBytes) {
        return 0;
    }
    StoreU32(l_block.data(), static_cast<uint32_t>(l_block.size() - 4));
    StoreU32(l_block.data() + 4, static_cast<uint32_t>(a_sValue.m_nStringRef));
    StoreU32(l_block.data() + 8, static_cast<uint32_t>(l_nTexts));
    const int l_nWritten = WriteBlock(a_pStruct, a_pLabel, FIELD_CTAVLOCSTRING, l_block.data(), 12,
                                      l_block.data() + 12, l_block.size() - 12, true);
    // If a text was missing the field has still been written, yet the caller gets 0.
    return l_bAllFetched ? l_nWritten : 0;
}

// Stored as a four-byte length and the raw bytes. It passes false for a_bMayReplace, so an
// existing field of that label is kept and another one is appended, whatever m_bReplaceExisting
// says. Null is accepted with length 0 and stores just the length.
int CResGFF::WriteFieldVOID(const CResGFFStructRef* a_pStruct, const void* a_pBytes, uint32_t a_nLength,
                            const char* a_pLabel)
{
    if (a_pBytes == nullptr && a_nLength > 0) {
        return 0;
    }
    uint8_t l_aHead[4];
    StoreU32(l_aHead, a_nLength);
    return WriteBlock(a_pStruct, a_pLabel, FIELD_VOID, l_aHead, 4, a_pBytes, a_nLength, false);
}

// ---- Files, structs and lists ----

int CResGFF::CreateGFFFile(CResGFFStructRef* r_pRoot, const CTavString& a_sFileType, const CTavString& a_sVersion)
{
    (void)a_sVersion;  // every file is written as V3.2
    // Exactly four characters go into the header. A shorter type is refused, since the copy below
    // would read past its text; a longer one is cut.
    if (r_pRoot == nullptr || a_sFileType.GetLength() < 4) {
        return 0;
    }
    if (m_bMapped) {
        // Released first so that MakeWritable starts with fresh buffers instead of copying the
        // mapped content.
        ReleaseMapped();
    }
    if (!MakeWritable()) {
        return 0;
    }
    std::memcpy(m_header->m_aFileType, a_sFileType.CStr(), 4);
    std::memcpy(m_header->m_aVersion, resgff::kVersion, 4);
    const uint32_t l_nRoot = NewStruct(kInvalid);
    if (l_nRoot == kInvalid) {
        return 0;
    }
    r_pRoot->m_nIndex = l_nRoot;
    return 1;
}

// Room for the struct record is made before the field is added, so a field pointing to a struct
// that could not be created never arises. An existing field of that label is not replaced. The
// result is stored last, which allows r_pStruct and a_pParent to be the same object.
int CResGFF::AddStruct(CResGFFStructRef* r_pStruct, const CResGFFStructRef* a_pParent, const char* a_pLabel,
                       uint32_t a_nStructId)
{
    uint32_t l_nUnused = kInvalid;
    if (r_pStruct == nullptr || !PrepareWrite(a_pParent, a_pLabel, false, l_nUnused) || !GrowRecords(kStructs)) {
        return 0;
    }
    const uint32_t l_nField = AddField(a_pParent, a_pLabel, FIELD_STRUCT);
    if (l_nField == kInvalid) {
        return 0;
    }
    const uint32_t l_nStruct = NewStruct(a_nStructId);  // cannot fail: room was made above
    SetFieldData(l_nField, l_nStruct);
    r_pStruct->m_nIndex = l_nStruct;
    return 1;
}

// An empty list is a block of four bytes with the element count 0. The block is made before the
// field, so the new field can be given a valid offset at once.
int CResGFF::AddList(CResGFFListRef* r_pList, const CResGFFStructRef* a_pStruct, const char* a_pLabel)
{
    uint32_t l_nUnused = kInvalid;
    if (r_pList == nullptr || !PrepareWrite(a_pStruct, a_pLabel, false, l_nUnused)) {
        return 0;
    }
    const uint32_t l_nBlock = AllocListIndices(kInvalid, 0, 4);
    if (l_nBlock == kInvalid) {
        return 0;
    }
    StoreU32(OwnedBytes(kListIndices) + l_nBlock, 0);
    const uint32_t l_nField = AddField(a_pStruct, a_pLabel, FIELD_LIST);
    if (l_nField == kInvalid) {
        return 0;
    }
    SetFieldData(l_nField, l_nBlock);
    // The reference names the list by struct and label, not by offset, because the block can move
    // whenever an element is added.
    r_pList->m_nStructIndex = a_pStruct->m_nIndex;
    uint8_t l_aLabel[kLabelLength];
    MakeLabel(a_pLabel, l_aLabel);
    std::memcpy(r_pList->m_aLabel, l_aLabel, kLabelLength);
    return 1;
}

// Appends a struct and lengthens the list block by one index. Both steps that can fail, room for
// the struct and room in the block, are done before the field, the list or the struct section's
// count is changed.
int CResGFF::AddListElement(CResGFFStructRef* r_pStruct, const CResGFFListRef* a_pList, uint32_t a_nStructId)
{
    if (r_pStruct == nullptr || a_pList == nullptr || (m_bMapped && !MakeWritable()) || !m_header) {
        return 0;
    }
    uint32_t l_nField = kInvalid;
    uint32_t l_nOffset = 0;
    uint32_t l_nCount = 0;
    // A count equal to kInvalid would wrap to zero when one is added.
    if (!FindListBlock(a_pList, &l_nField, l_nOffset, l_nCount) || l_nCount == kInvalid) {
        return 0;
    }
    // The element count takes one word and each element another: a list of 3 has 16 bytes and
    // grows to 20.
    const uint64_t l_nOldSize = 4 + 4ull * l_nCount;
    if (GetListData(l_nOffset, l_nOldSize) == nullptr || !GrowRecords(kStructs)) {
        return 0;
    }
    const uint32_t l_nBlock = AllocListIndices(l_nOffset, static_cast<uint32_t>(l_nOldSize), l_nOldSize + 4);
    if (l_nBlock == kInvalid) {
        return 0;
    }
    // The block may have moved to the end of its section, so the field has to be pointed at it
    // again.
    SetFieldData(l_nField, l_nBlock);
    const uint32_t l_nStruct = NewStruct(a_nStructId);  // cannot fail: room was made above
    StoreU32(OwnedBytes(kListIndices) + l_nBlock + l_nOldSize, l_nStruct);
    StoreU32(OwnedBytes(kListIndices) + l_nBlock, l_nCount + 1);
    r_pStruct->m_nIndex = l_nStruct;
    return 1;
}

// ---- Compaction ----

uint64_t CResGFF::GetTotalSize() const
{
    // Otherwise the result is the size WriteTo would produce now, abandoned index bytes included.
    // A file with nothing but its root struct has 56 + 12 = 68 bytes.
    if (!m_header) {
        return 0;
    }
    uint64_t l_nTotal = kHeaderSize;
    for (int k = 0; k < kSectionCount; ++k) {
        l_nTotal += SectionSize(k);
    }
    return l_nTotal;
}

// Compacts only when the abandoned bytes exceed both limits; being equal is not enough. The share
// is rounded down: 300 of 10,000 bytes are 3 percent and pass a limit of 2 but not of 3, and 50 of
// 10,000 count as 0 and do not pass even a limit of 0. Mapped files are skipped, since their
// sections cannot be rewritten.
int CResGFF::CompactIndices(uint8_t a_nMinPercent, uint32_t a_nMinBytes)
{
    const uint64_t l_nAbandoned = static_cast<uint64_t>(m_nAbandonedFieldIndices) + m_nAbandonedListIndices;
    if (l_nAbandoned == 0 || !m_header || m_bMapped || l_nAbandoned <= a_nMinBytes) {
        return 0;
    }
    if (l_nAbandoned * 100 / GetTotalSize() <= a_nMinPercent) {
        return 0;
    }
    if (m_nAbandonedFieldIndices > 0) {
        CompactFieldIndices();
    }
    if (m_nAbandonedListIndices > 0) {
        CompactListIndices();
    }
    return 1;
}

// Lays the blocks of the structs with two or more fields out again, in struct order.
bool CResGFF::CompactFieldIndices()
{
    // A first pass checks the blocks and adds up their sizes, a second copies them. Offsets of
    // good blocks change only once the new buffer exists, so a shortage of memory leaves them
    // usable.
    const uint64_t l_nOldSize = SectionSize(kFieldIndices);
    const uint32_t l_nStructs = m_header->m_aCount[kStructs];
    uint8_t* l_pStructs = OwnedBytes(kStructs);
    uint64_t l_nNeeded = 0;
    for (uint32_t s = 0; s < l_nStructs; ++s) {
        uint8_t* l_pRecord = l_pStructs + 12ull * s;
        const uint64_t l_nCount = LoadU32(l_pRecord + 8);
        // With fewer than two fields the reference is no offset into this section, so it must not
        // be touched.
        if (l_nCount < 2) {
            continue;
        }
        if (LoadU32(l_pRecord + 4) + 4 * l_nCount > l_nOldSize) {
            // A block outside the section cannot be kept; the struct loses its unreadable fields.
            StoreU32(l_pRecord + 4, kInvalid);
            StoreU32(l_pRecord + 8, 0);
            continue;
        }
        // A block named by two structs is counted and copied once for each, so the sum may exceed
        // the old size; hence the limit check below.
        l_nNeeded += 4 * l_nCount;
    }
    if (l_nNeeded > kMaxSectionBytes) {
        return false;
    }
    uint64_t l_nBufferBytes = 0;
    std::unique_ptr<uint8_t[]> l_pBuffer = resgff::TakeBuffer(l_nNeeded + m_anIncrement[kFieldIndices], l_nBufferBytes);
    if (!l_pBuffer) {
        return false;
    }
    const uint8_t* l_pOld = OwnedBytes(kFieldIndices);
    uint64_t l_nAt = 0;
    for (uint32_t s = 0; s < l_nStructs; ++s) {
        uint8_t* l_pRecord = l_pStructs + 12ull * s;
        const uint64_t l_nCount = LoadU32(l_pRecord + 8);
        if (l_nCount < 2) {
            continue;
        }
        std::memcpy(l_pBuffer.get() + l_nAt, l_pOld + LoadU32(l_pRecord + 4), 4 * l_nCount);
        // The old offset is read for the copy just before it is overwritten here. Blocks of two
        // and three fields land at 0 and 8, and the section ends at 20.
        StoreU32(l_pRecord + 4, static_cast<uint32_t>(l_nAt));
        l_nAt += 4 * l_nCount;
    }
    ReplaceOwned(m_apOwned[kFieldIndices], m_anCapacity[kFieldIndices], 1, std::move(l_pBuffer), l_nBufferBytes);
    m_header->m_aCount[kFieldIndices] = static_cast<uint32_t>(l_nNeeded);
    m_nAbandonedFieldIndices = 0;
    return true;
}

// Lays the list blocks out again, in the order of their List fields.
bool CResGFF::CompactListIndices()
{
    // Works in two passes like CompactFieldIndices, but starts from the field records, because the
    // field's data word holds the offset of a list block.
    const uint64_t l_nOldSize = SectionSize(kListIndices);
    const uint32_t l_nFields = m_header->m_aCount[kFields];
    uint8_t* l_pFields = OwnedBytes(kFields);
    const uint8_t* l_pOld = OwnedBytes(kListIndices);
    uint64_t l_nNeeded = 0;
    for (uint32_t f = 0; f < l_nFields; ++f) {
        uint8_t* l_pRecord = l_pFields + 12ull * f;
        if (LoadU32(l_pRecord) != FIELD_LIST) {
            continue;
        }
        const uint64_t l_nOffset = LoadU32(l_pRecord + 8);
        // The first half proves that the count word lies inside the section; only then does the
        // second half read it and test the whole block.
        if (l_nOffset + 4 > l_nOldSize || l_nOffset + 4 + 4ull * LoadU32(l_pOld + l_nOffset) > l_nOldSize) {
            StoreU32(l_pRecord + 8, kInvalid);
            continue;
        }
        l_nNeeded += 4 + 4ull * LoadU32(l_pOld + l_nOffset);
    }
    if (l_nNeeded > kMaxSectionBytes) {
        return false;
    }
    uint64_t l_nBufferBytes = 0;
    std::unique_ptr<uint8_t[]> l_pBuffer = resgff::TakeBuffer(l_nNeeded + m_anIncrement[kListIndices], l_nBufferBytes);
    if (!l_pBuffer) {
        return false;
    }
    uint64_t l_nAt = 0;
    for (uint32_t f = 0; f < l_nFields; ++f) {
        uint8_t* l_pRecord = l_pFields + 12ull * f;
        const uint32_t l_nOffset = LoadU32(l_pRecord + 8);
        // After the first pass, a list field either has an offset that was checked or holds
        // kInvalid, and the latter has no block to copy.
        if (LoadU32(l_pRecord) != FIELD_LIST || l_nOffset == kInvalid) {
            continue;
        }
        const uint64_t l_nBytes = 4 + 4ull * LoadU32(l_pOld + l_nOffset);
        std::memcpy(l_pBuffer.get() + l_nAt, l_pOld + l_nOffset, l_nBytes);
        StoreU32(l_pRecord + 8, static_cast<uint32_t>(l_nAt));
        l_nAt += l_nBytes;
    }
    ReplaceOwned(m_apOwned[kListIndices], m_anCapacity[kListIndices], 1, std::move(l_pBuffer), l_nBufferBytes);
    m_header->m_aCount[kListIndices] = static_cast<uint32_t>(l_nNeeded);
    m_nAbandonedListIndices = 0;
    return true;
}

// ---- Output ----

bool CResGFF::WriteTo(const std::function<bool(const void*, size_t)>& a_write)
{
    // Section offsets are 32-bit positions in the file, so the sum of all sections is limited too,
    // not only each one.
    if (!m_header || GetTotalSize() > kMaxSectionBytes) {
        return false;
    }
    uint8_t l_aHeader[kHeaderSize];
    std::memcpy(l_aHeader, m_header->m_aFileType, 4);
    std::memcpy(l_aHeader + 4, m_header->m_aVersion, 4);
    uint64_t l_nAt = kHeaderSize;
    for (int k = 0; k < kSectionCount; ++k) {
        // Offsets follow from the counts at each output. One struct, two fields and two labels put
        // the fields at 56 + 12 = 68, the labels at 92 and the field data at 124. In the header
        // each section has its offset and count side by side, the labels for instance at bytes 24
        // and 28.
        m_header->m_aOffset[k] = static_cast<uint32_t>(l_nAt);
        StoreU32(l_aHeader + 8 + 8 * k, m_header->m_aOffset[k]);
        StoreU32(l_aHeader + 12 + 8 * k, m_header->m_aCount[k]);
        l_nAt += SectionSize(k);
    }
    if (!a_write(l_aHeader, kHeaderSize)) {
        return false;
    }
    for (int k = 0; k < kSectionCount; ++k) {
        const uint64_t l_nBytes = SectionSize(k);
        // Empty sections are skipped, so the callback is never called with size 0. The first
        // refusal ends the output; what was passed on before is not taken back here.
        if (l_nBytes > 0 && !a_write(SectionBytes(k), static_cast<size_t>(l_nBytes))) {
            return false;
        }
    }
    return true;
}

// Writes at the current state of the open file and does not compact first. After a failure the
// file may already hold the header and some of the sections.
int CResGFF::WriteGFFToFile(CTavFile* a_pFile)
{
    if (a_pFile == nullptr || !a_pFile->IsOpen()) {
        return 0;
    }
    // The file layer counts in int; larger sections go in pieces, each of which must arrive whole.
    constexpr size_t kPiece = 1u << 30;
    return WriteTo([a_pFile](const void* a_pData, size_t a_nSize) {
               const uint8_t* l_pBytes = static_cast<const uint8_t*>(a_pData);
               while (a_nSize > 0) {
                   // A piece of 2^30 bytes fits in an int. A section of 2.5 GiB goes out as 1, 1
                   // and 0.5 GiB.
                   const int l_nPiece = static_cast<int>(a_nSize < kPiece ? a_nSize : kPiece);
                   if (a_pFile->Write(l_pBytes, 1, l_nPiece) != l_nPiece) {
                       return false;
                   }
                   l_pBytes += l_nPiece;
                   a_nSize -= static_cast<size_t>(l_nPiece);
               }
               return true;
           })
               ? 1
               : 0;
}

// Replaces the content of r_bytes, which is empty after a failure, so a partial file is never
// returned. Abandoned index bytes are included unless CompactIndices was called before.
int CResGFF::SaveToBuffer(std::vector<uint8_t>& r_bytes)
{
    r_bytes.clear();
    if (!m_header) {
        return 0;
    }
    const bool l_bWritten = WriteTo([&r_bytes](const void* a_pData, size_t a_nSize) {
        const uint8_t* l_pBytes = static_cast<const uint8_t*>(a_pData);
        r_bytes.insert(r_bytes.end(), l_pBytes, l_pBytes + a_nSize);
        return true;
    });
    if (!l_bWritten) {
        r_bytes.clear();
        return 0;
    }
    return 1;
}

int CResGFF::WriteSafely(const std::string& a_sNativePath, const char* a_pShownName)
{
    if (!m_header) {
        return 0;
    }
    // Both limits at 0 compact as soon as the abandoned bytes make up at least one percent of the
    // file. The result is ignored, because the file can be written either way.
    CompactIndices(0, 0);
    std::string l_sError;
    const bool l_bWritten = qdv::safewrite::WriteFile(
        a_sNativePath,
        [this](qdv::safewrite::Sink& a_sink) {
            return WriteTo([&a_sink](const void* a_pData, size_t a_nSize) { return a_sink.Write(a_pData, a_nSize); });
        },
        &l_sError);
    if (!l_bWritten) {
        // The shown name serves this message only; WriteGFFFile passes the path as it was before
        // conversion to the native form.
        TavResLog("GFF %s not written: %s", a_pShownName, l_sError.c_str());
        return 0;
    }
    return 1;
}

int CResGFF::WriteGFFToPath(const CTavString& a_sPath)
{
    if (a_sPath.IsEmpty()) {
        return 0;
    }
    return WriteSafely(a_sPath.CStr(), a_sPath.CStr());
}

// Turns a resource name and type into a path through the alias table, so that table has to exist
// already. An empty result, whether from the table or from the conversion, ends the call before
// anything is written, as does a path that names a folder.
int CResGFF::WriteGFFFile(const CTavString& a_sResName, uint16_t a_nResType)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return 0;
    }
    const CTavString l_sPath = g_pTavBase->m_pAliases->ResolveFileName(a_sResName, a_nResType);
    if (l_sPath.IsEmpty()) {
        TavResLog("GFF %s not written: no such folder alias, or the name leaves its folder", a_sResName.CStr());
        return 0;
    }
    const std::string l_sNative = qdv::path::ToNative(l_sPath.CStr());
    if (l_sNative.empty() || qdv::os::IsDirectory(l_sNative)) {
        return 0;
    }
    return WriteSafely(l_sNative, l_sPath.CStr());
}
