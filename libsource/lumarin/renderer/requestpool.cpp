/*
 * Hands out 32-bit handles for blocks of vertex data and keeps what lies behind them in two slot
 * tables that grow by doubling. A handle without the top bit names a system slot, whose block lies
 * on the heap or in vertex memory. One with the top bit names an object slot, which pairs a heap
 * shadow with a GL buffer. In both tables a size of zero marks a slot as not live. Object data is
 * written to the shadow through GetDataForAccess, which marks it dirty, and Flush then uploads it.
 * The free functions at the end forward to one shared pool.
 */
#include "lumarin/requestpool.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "lumarin/vertexmemory.h"
#include "tavbase/tavreslog.h"

namespace requestpool_detail {

// Slots are 31-bit numbers (the top bit marks object requests), so a pool stops doubling before
// its slot count leaves that range.
constexpr size_t kMaxSlots = size_t{1} << 30;

// The trailing parentheses zero the bytes, and nothrow turns a failed allocation into null, which
// the callers test. The block is released with delete[].
uint8_t* NewZeroedBlock(int32_t a_nSize) { return new (std::nothrow) uint8_t[static_cast<size_t>(a_nSize)](); }

// A new block of a_nNewSize bytes holding a_pOld's bytes as far as both sizes reach.
uint8_t* CopyToNewBlock(const uint8_t* a_pOld, int32_t a_nOldSize, int32_t a_nNewSize)
{
    // Growing 100 bytes to 160 copies 100 and leaves the last 60 zero; shrinking 160 to 100 copies
    // the first 100. The old block is not freed here, so a caller that gets null still has its
    // data.
    uint8_t* l_pBlock = NewZeroedBlock(a_nNewSize);
    if (l_pBlock != nullptr && a_pOld != nullptr) {
        std::memcpy(l_pBlock, a_pOld, static_cast<size_t>(std::min(a_nOldSize, a_nNewSize)));
    }
    return l_pBlock;
}

}  // namespace requestpool_detail

// Free slots are taken from the back of the list, so the first request gets slot kInitialSlots -
// 1. kInitialSlots must be above zero, because TakeSlot grows a table by doubling its size.
RequestPoolManager::RequestPoolManager(CVertexMemory& a_vertexMemory)
    : m_vertexMemory(a_vertexMemory), m_system(kInitialSlots), m_objects(kInitialSlots)
{
    for (uint32_t i = 0; i < kInitialSlots; ++i) {
        m_freeSystem.push_back(i);
        m_freeObjects.push_back(i);
    }
}

RequestPoolManager::~RequestPoolManager()
{
    for (SystemSlot& l_slot : m_system) {
        // Blocks in vertex memory belong to the partition and must not reach delete[]; a free
        // slot's null block passes through it harmlessly.
        if (!l_slot.m_bVideo) {
            delete[] l_slot.m_pBlock;
        }
    }
    for (ObjectSlot& l_slot : m_objects) {
        if (m_pObjectBuffers != nullptr && l_slot.m_nBuffer != 0) {
            m_pObjectBuffers->FreeObjectBuffer(l_slot.m_nBuffer);
        }
        delete[] l_slot.m_pShadow;
    }
}

// Growth may move the whole table, so callers take their slot reference after this call, not
// before. With 4 slots all in use it returns 4, puts 5, 6 and 7 on the free list and leaves 8
// slots. On false nothing has changed.
template <class SLOT>
bool RequestPoolManager::TakeSlot(std::vector<SLOT>& a_slots, std::vector<uint32_t>& a_free, uint32_t& r_nSlot)
{
    if (!a_free.empty()) {
        r_nSlot = a_free.back();
        a_free.pop_back();
        return true;
    }
    const size_t l_nCount = a_slots.size();
    if (l_nCount >= requestpool_detail::kMaxSlots) {
        return false;
    }
    // Slot n is handed out now; n + 1 .. 2n - 1 go to the free list in increasing order, so the
    // next requests get 2n - 1, 2n - 2 and so on.
    for (size_t i = l_nCount + 1; i < 2 * l_nCount; ++i) {
        a_free.push_back(static_cast<uint32_t>(i));
    }
    a_slots.resize(2 * l_nCount);
    r_nSlot = static_cast<uint32_t>(l_nCount);
    return true;
}

// The slot comes back as 64 bits so that -1 cannot be mistaken for a slot number. The operation
// name serves the log line alone.
int64_t RequestPoolManager::LiveSystem(RequestHandle a_nHandle, const char* a_pOperation) const
{
    if (a_nHandle < m_system.size() && m_system[a_nHandle].m_nSize != 0) {
        return a_nHandle;
    }
    TavResLog("Vertex data pool: %s refused handle 0x%08X, which names no live request", a_pOperation, a_nHandle);
    return -1;
}

int64_t RequestPoolManager::LiveObject(RequestHandle a_nHandle, const char* a_pOperation) const
{
    // The top bit is stripped without being tested, so callers check it first: 0x80000005 and 5
    // would both lead to object slot 5.
    const uint32_t l_nSlot = a_nHandle & ~kObjectRequestBit;
    if (l_nSlot < m_objects.size() && m_objects[l_nSlot].m_nSize != 0) {
        return l_nSlot;
    }
    TavResLog("Vertex data pool: %s refused handle 0x%08X, which names no live request", a_pOperation, a_nHandle);
    return -1;
}

RequestHandle RequestPoolManager::AllocateRequest(int a_bUseSystemMemory, int32_t a_nSize, int a_nKind,
                                                  RequestHandle& r_nHandle)
{
    // Just the exact value 1 forces system memory; 0 or 2 still gives an object request while
    // object buffers are on. A failed object request is not retried in system memory, and the kind
    // has no effect on it.
    r_nHandle = ObjectBuffersOn() && a_bUseSystemMemory != 1 ? AllocateObject(a_nSize) : Allocate(a_nSize, a_nKind);
    return r_nHandle;
}

RequestHandle RequestPoolManager::Allocate(int32_t a_nSize, int a_nKind)
{
    // A size of zero gets kNoRequest without a log line, while a negative one is logged.
    if (a_nSize <= 0) {
        if (a_nSize < 0) {
            TavResLog("Vertex data pool: a request of %d bytes refused", a_nSize);
        }
        return kNoRequest;
    }
    uint32_t l_nSlot = 0;
    if (!TakeSlot(m_system, m_freeSystem, l_nSlot)) {
        TavResLog("Vertex data pool: no more request slots");
        return kNoRequest;
    }
    SystemSlot& l_slot = m_system[l_nSlot];
    // Vertex memory is tried for vertex data alone, and just while placement, the vertex memory
    // switch and the array range are all on. A null from the partition falls through to the heap.
    if (a_nKind == kRequestKindVertexData && m_bVideoPlacement && m_vertexMemory.m_bUseVertexMemory &&
        m_vertexMemory.IsVertexArrayRangeActive()) {
        l_slot.m_pBlock = static_cast<uint8_t*>(m_vertexMemory.MemoryPartitionAllocate(a_nSize, 0));
        l_slot.m_bVideo = l_slot.m_pBlock != nullptr ? 1 : 0;
    }
    // This test relies on free slots holding a null block, which is why Release resets a slot
    // before listing it. If the heap fails too, the slot goes back with its size still zero.
    if (l_slot.m_pBlock == nullptr) {
        l_slot.m_pBlock = requestpool_detail::NewZeroedBlock(a_nSize);
        if (l_slot.m_pBlock == nullptr) {
            m_freeSystem.push_back(l_nSlot);
            TavResLog("Vertex data pool: no memory for a request of %d bytes", a_nSize);
            return kNoRequest;
        }
        // Drawing from ordinary memory is wrong while the array range is enabled for vertex memory
        // the host does not use.
        m_vertexMemory.DisableVertexArrayRange();
    }
    // Setting the size is what makes the slot live, so it comes last, once the block is certain.
    l_slot.m_nSize = a_nSize;
    return l_nSlot;
}

RequestHandle RequestPoolManager::AllocateObject(int32_t a_nSize)
{
    // The buffer check is repeated here because this method can be reached without
    // AllocateRequest. A size of zero stays out of the log.
    if (a_nSize <= 0 || !ObjectBuffersOn()) {
        if (a_nSize != 0) {
            TavResLog("Vertex data pool: an object request of %d bytes refused", a_nSize);
        }
        return kNoRequest;
    }
    uint32_t l_nSlot = 0;
    if (!TakeSlot(m_objects, m_freeObjects, l_nSlot)) {
        TavResLog("Vertex data pool: no more object slots");
        return kNoRequest;
    }
    ObjectSlot& l_slot = m_objects[l_nSlot];
    l_slot.m_pShadow = requestpool_detail::NewZeroedBlock(a_nSize);
    l_slot.m_nBuffer = l_slot.m_pShadow != nullptr ? m_pObjectBuffers->NewObjectBuffer(a_nSize, nullptr) : 0;
    // One test covers both failures, since a missing shadow also leaves the buffer at 0. The
    // shadow pointer must be cleared along with the delete, as the slot returns to the free list.
    if (l_slot.m_nBuffer == 0) {
        delete[] l_slot.m_pShadow;
        l_slot.m_pShadow = nullptr;
        m_freeObjects.push_back(l_nSlot);
        TavResLog("Vertex data pool: no memory or buffer for an object request of %d bytes", a_nSize);
        return kNoRequest;
    }
    l_slot.m_nSize = a_nSize;
    l_slot.m_bDirty = 0;
    return l_nSlot | kObjectRequestBit;
}

// Keeps the handle but replaces the memory, so pointers fetched earlier are void after a result of
// 1. The new block is made before the old one is freed, so running out of memory leaves the
// request as it was.
int RequestPoolManager::Resize(RequestHandle a_nHandle, int32_t a_nNewSize)
{
    if (a_nHandle == kNoRequest) {
        return 0;
    }
    if (a_nNewSize <= 0) {
        TavResLog("Vertex data pool: resize of handle 0x%08X to %d bytes refused", a_nHandle, a_nNewSize);
        return 0;
    }
    if ((a_nHandle & kObjectRequestBit) == 0) {
        const int64_t l_nSlot = LiveSystem(a_nHandle, "resize");
        if (l_nSlot < 0) {
            return 0;
        }
        SystemSlot& l_slot = m_system[static_cast<size_t>(l_nSlot)];
        uint8_t* l_pBlock = requestpool_detail::CopyToNewBlock(l_slot.m_pBlock, l_slot.m_nSize, a_nNewSize);
        if (l_pBlock == nullptr) {
            TavResLog("Vertex data pool: no memory to resize a request to %d bytes", a_nNewSize);
            return 0;
        }
        // A block in vertex memory belongs to its partition; the resized request lives in system
        // memory.
        if (!l_slot.m_bVideo) {
            delete[] l_slot.m_pBlock;
        }
        l_slot = SystemSlot{l_pBlock, a_nNewSize, 0};
        return 1;
    }
    const int64_t l_nSlot = LiveObject(a_nHandle, "resize");
    if (l_nSlot < 0) {
        return 0;
    }
    ObjectSlot& l_slot = m_objects[static_cast<size_t>(l_nSlot)];
    uint8_t* l_pShadow = requestpool_detail::CopyToNewBlock(l_slot.m_pShadow, l_slot.m_nSize, a_nNewSize);
    if (l_pShadow == nullptr) {
        TavResLog("Vertex data pool: no memory to resize an object request to %d bytes", a_nNewSize);
        return 0;
    }
    // The buffer is replaced rather than updated, because its size changes. The new one is filled
    // from the new shadow, so writes not yet flushed are included and the dirty mark can be
    // cleared. Should the buffer end up 0, the request lives on in its shadow and
    // RecreateObjectBuffers can give it one later.
    if (m_pObjectBuffers != nullptr && l_slot.m_nBuffer != 0) {
        m_pObjectBuffers->FreeObjectBuffer(l_slot.m_nBuffer);
    }
    delete[] l_slot.m_pShadow;
    l_slot.m_pShadow = l_pShadow;
    l_slot.m_nSize = a_nNewSize;
    l_slot.m_nBuffer = m_pObjectBuffers != nullptr ? m_pObjectBuffers->NewObjectBuffer(a_nNewSize, l_pShadow) : 0;
    l_slot.m_bDirty = 0;
    return 1;
}

// Moves a system request into vertex memory under the same handle. The old bytes are not copied
// and the size becomes a_nSize, so the caller has to write the data again through a newly fetched
// pointer.
void RequestPoolManager::MakeResident(RequestHandle a_nHandle, int32_t a_nSize)
{
    if (!m_bVideoPlacement || !m_vertexMemory.IsVertexArrayRangeActive() || a_nHandle == kNoRequest) {
        return;
    }
    // Object handles become -1 here without a log line, since their data goes to the GL buffer
    // instead.
    const int64_t l_nSlot = (a_nHandle & kObjectRequestBit) == 0 ? LiveSystem(a_nHandle, "make resident") : -1;
    if (l_nSlot < 0) {
        return;
    }
    // The vertex memory is taken first, so a request the partition cannot hold keeps its block.
    auto* l_pBlock = static_cast<uint8_t*>(m_vertexMemory.MemoryPartitionAllocate(a_nSize, 0));
    if (l_pBlock == nullptr) {
        TavResLog("Vertex data pool: no vertex memory of %d bytes for handle 0x%08X", a_nSize, a_nHandle);
        return;
    }
    SystemSlot& l_slot = m_system[static_cast<size_t>(l_nSlot)];
    if (!l_slot.m_bVideo) {
        delete[] l_slot.m_pBlock;
    }
    l_slot = SystemSlot{l_pBlock, a_nSize, 1};
}

int32_t RequestPoolManager::GetSize(RequestHandle a_nHandle) const
{
    // kNoRequest is answered before the top bit is looked at, so it yields 0 quietly, whereas a
    // dead handle is logged.
    if (a_nHandle == kNoRequest) {
        return 0;
    }
    if ((a_nHandle & kObjectRequestBit) == 0) {
        const int64_t l_nSlot = LiveSystem(a_nHandle, "size");
        return l_nSlot < 0 ? 0 : m_system[static_cast<size_t>(l_nSlot)].m_nSize;
    }
    const int64_t l_nSlot = LiveObject(a_nHandle, "size");
    return l_nSlot < 0 ? 0 : m_objects[static_cast<size_t>(l_nSlot)].m_nSize;
}

// The access matters for object requests alone, because system requests have no second copy to
// bring up to date.
void* RequestPoolManager::GetDataForAccess(RequestHandle a_nHandle, int a_nAccess)
{
    if (a_nHandle == kNoRequest || (a_nHandle & kObjectRequestBit) == 0) {
        return GetData(a_nHandle);
    }
    const int64_t l_nSlot = LiveObject(a_nHandle, "data");
    if (l_nSlot < 0) {
        return nullptr;
    }
    ObjectSlot& l_slot = m_objects[static_cast<size_t>(l_nSlot)];
    // Any access other than reading counts as writing. The mark is set when the pointer is handed
    // out, before the caller writes, so Flush belongs after the last write; bytes written later
    // need another call here.
    if (a_nAccess != kRequestAccessRead) {
        l_slot.m_bDirty = 1;
    }
    return l_slot.m_pShadow;
}

// Leaves the dirty mark alone, so changes made to an object's shadow through this pointer do not
// by themselves cause an upload.
void* RequestPoolManager::GetData(RequestHandle a_nHandle) const
{
    if (a_nHandle == kNoRequest) {
        return nullptr;
    }
    if ((a_nHandle & kObjectRequestBit) == 0) {
        const int64_t l_nSlot = LiveSystem(a_nHandle, "data");
        return l_nSlot < 0 ? nullptr : m_system[static_cast<size_t>(l_nSlot)].m_pBlock;
    }
    const int64_t l_nSlot = LiveObject(a_nHandle, "data");
    return l_nSlot < 0 ? nullptr : m_objects[static_cast<size_t>(l_nSlot)].m_pShadow;
}

void RequestPoolManager::Flush(RequestHandle a_nHandle)
{
    if (a_nHandle == kNoRequest || (a_nHandle & kObjectRequestBit) == 0) {
        return;
    }
    const int64_t l_nSlot = LiveObject(a_nHandle, "flush");
    if (l_nSlot < 0) {
        return;
    }
    ObjectSlot& l_slot = m_objects[static_cast<size_t>(l_nSlot)];
    // The whole shadow is sent, so changing one float of a 4096-byte request uploads all 4096
    // bytes. Without a buffer the mark stays set, and the data goes up when RecreateObjectBuffers
    // builds a new one.
    if (l_slot.m_bDirty && m_pObjectBuffers != nullptr && l_slot.m_nBuffer != 0) {
        l_slot.m_bDirty = 0;
        m_pObjectBuffers->UpdateObjectBuffer(l_slot.m_nBuffer, 0, l_slot.m_nSize, l_slot.m_pShadow);
    }
}

// Takes a slot number, not a handle: with the top bit still set the number lies past any table
// size and gives 0. Free slots and slots without a buffer give 0 as well.
uint32_t RequestPoolManager::GetObjectBuffer(uint32_t a_nSlot) const
{
    return a_nSlot < m_objects.size() ? m_objects[a_nSlot].m_nBuffer : 0;
}

int RequestPoolManager::Release(RequestHandle a_nHandle)
{
    if (a_nHandle == kNoRequest) {
        return 0;
    }
    if ((a_nHandle & kObjectRequestBit) == 0) {
        const int64_t l_nSlot = LiveSystem(a_nHandle, "release");
        if (l_nSlot < 0) {
            return 0;
        }
        SystemSlot& l_slot = m_system[static_cast<size_t>(l_nSlot)];
        if (!l_slot.m_bVideo) {
            delete[] l_slot.m_pBlock;
        }
        // The reset comes before the slot is listed as free, because Allocate expects a null block
        // and LiveSystem a zero size. The slot released last is reused first, so the caller must
        // drop its handle now.
        l_slot = SystemSlot{};
        m_freeSystem.push_back(static_cast<uint32_t>(l_nSlot));
        return 1;
    }
    const int64_t l_nSlot = LiveObject(a_nHandle, "release");
    if (l_nSlot < 0) {
        return 0;
    }
    ObjectSlot& l_slot = m_objects[static_cast<size_t>(l_nSlot)];
    if (m_pObjectBuffers != nullptr && l_slot.m_nBuffer != 0) {
        m_pObjectBuffers->FreeObjectBuffer(l_slot.m_nBuffer);
    }
    delete[] l_slot.m_pShadow;
    l_slot = ObjectSlot{};
    m_freeObjects.push_back(static_cast<uint32_t>(l_nSlot));
    return 1;
}

// Shadows and sizes stay, so the requests remain live and readable until RecreateObjectBuffers
// restores their buffers. It has to run while m_pObjectBuffers is still set, as the buffer numbers
// are forgotten either way.
void RequestPoolManager::DeleteObjectBuffers()
{
    for (ObjectSlot& l_slot : m_objects) {
        if (m_pObjectBuffers != nullptr && l_slot.m_nBuffer != 0) {
            m_pObjectBuffers->FreeObjectBuffer(l_slot.m_nBuffer);
        }
        l_slot.m_nBuffer = 0;
    }
}

void RequestPoolManager::RecreateObjectBuffers()
{
    if (m_pObjectBuffers == nullptr) {
        return;
    }
    for (ObjectSlot& l_slot : m_objects) {
        // Slots that still have a buffer are passed over, so a repeated call creates no
        // duplicates. The new buffer takes the full shadow, which settles any pending dirty mark.
        if (l_slot.m_nSize != 0 && l_slot.m_nBuffer == 0) {
            l_slot.m_nBuffer = m_pObjectBuffers->NewObjectBuffer(l_slot.m_nSize, l_slot.m_pShadow);
            l_slot.m_bDirty = 0;
        }
    }
}

// Gives requests in vertex memory a zeroed heap block of the same size under the same handle.
// Their contents are lost, so owners must fetch the pointer again and rewrite the data.
void RequestPoolManager::LeaveVertexMemory()
{
    for (SystemSlot& l_slot : m_system) {
        if (l_slot.m_bVideo) {
            // A slot without memory holds none: its block is gone with the vertex memory.
            uint8_t* l_pBlock = requestpool_detail::NewZeroedBlock(l_slot.m_nSize);
            l_slot = l_pBlock != nullptr ? SystemSlot{l_pBlock, l_slot.m_nSize, 0} : SystemSlot{};
        }
    }
}

int32_t RequestPoolManager::LiveRequests() const
{
    // Walks both tables in full, so the cost follows the number of slots and not of live requests.
    const auto l_nSystem =
        std::count_if(m_system.begin(), m_system.end(), [](const SystemSlot& a_slot) { return a_slot.m_nSize != 0; });
    const auto l_nObjects =
        std::count_if(m_objects.begin(), m_objects.end(), [](const ObjectSlot& a_slot) { return a_slot.m_nSize != 0; });
    return static_cast<int32_t>(l_nSystem + l_nObjects);
}

bool RequestPoolManager::IsDirty(RequestHandle a_nHandle) const
{
    // Checks the range itself instead of calling LiveObject, so asking about a dead handle logs
    // nothing. A released slot reads as not dirty because Release resets it.
    const uint32_t l_nSlot = a_nHandle & ~kObjectRequestBit;
    return a_nHandle != kNoRequest && (a_nHandle & kObjectRequestBit) != 0 && l_nSlot < m_objects.size() &&
           m_objects[l_nSlot].m_bDirty != 0;
}

bool RequestPoolManager::IsInVideoMemory(RequestHandle a_nHandle) const
{
    return (a_nHandle & kObjectRequestBit) == 0 && a_nHandle < m_system.size() && m_system[a_nHandle].m_bVideo != 0;
}

RequestPoolManager& RequestPool()
{
    // Built on the first call and destroyed at program exit, when the destructor frees what
    // requests still hold.
    static RequestPoolManager s_pool(VertexMemory());
    return s_pool;
}

// The fourth argument has no effect. The handle arrives both in r_nHandle and as the result.
RequestHandle RequestPoolAllocate(int a_bUseSystemMemory, int32_t a_nSize, int a_nKind, int /*a_nIgnored*/,
                                  RequestHandle& r_nHandle)
{
    return RequestPool().AllocateRequest(a_bUseSystemMemory, a_nSize, a_nKind, r_nHandle);
}

void* RequestPoolGetData(RequestHandle a_nHandle, int a_nAccess)
{
    return RequestPool().GetDataForAccess(a_nHandle, a_nAccess);
}

// The result of Release is dropped, so a dead handle shows up in the log alone.
void RequestPoolFreeChecked(RequestHandle a_nHandle)
{
    if (a_nHandle != kNoRequest) {
        RequestPool().Release(a_nHandle);
    }
}
