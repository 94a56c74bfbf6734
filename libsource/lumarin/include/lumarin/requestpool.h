// The vertex data pool: vertex positions, normals, texture coordinates, colours and index lists of
// meshes, particles and text are held as requests of one process-wide pool, named by a 32-bit
// handle instead of a raw pointer, so every GL buffer can be made again when the context is
// replaced without touching the objects that own the data.
//
//   handle 0xFFFFFFFF (-1)     no request: every operation ignores it or answers null or 0
//   handle 0 .. 0x7FFFFFFF     system request: a block of system memory (or of vertex memory)
//   handle with the top bit    object request: a GL object buffer with a system-memory shadow copy;
//                              the low 31 bits are the object slot
//
// Both kinds of slot start at 100, handed out from the end of a free list (99 first); a full pool
// doubles and hands out slot n, then 2n - 1, 2n - 2 and so on. A handle that names no live request
// (never handed out, or already released) is refused with a line in the debug log.
// Main thread only, like the rest of the engine.
#pragma once

#include <cstdint>
#include <vector>

class CVertexMemory;

using RequestHandle = uint32_t;
constexpr RequestHandle kNoRequest = 0xFFFFFFFFu;
constexpr RequestHandle kObjectRequestBit = 0x80000000u;
// Request kind of vertex data that the game client may place in vertex memory.
constexpr int kRequestKindVertexData = 128;
// Access given to RequestPoolGetData by a reader: the object request stays clean.
constexpr int kRequestAccessRead = 8;

// The object-buffer entry points the pool uses. A virtual interface because the real one (the
// object-buffer extension through the GL layer) exists only on drivers Mesa does not emulate; tests
// use a fake that records uploads.
class CObjectBufferGL {
public:
    virtual ~CObjectBufferGL() = default;
    // A new dynamic buffer of the size, filled from a_pData when given; 0 when none was made.
    virtual uint32_t NewObjectBuffer(int32_t a_nSize, const void* a_pData) = 0;
    // Writes a_nSize bytes at a_nOffset, discarding the old contents.
    virtual void UpdateObjectBuffer(uint32_t a_nBuffer, int32_t a_nOffset, int32_t a_nSize, const void* a_pData) = 0;
    virtual void FreeObjectBuffer(uint32_t a_nBuffer) = 0;
};

class RequestPoolManager {
public:
    static constexpr uint32_t kInitialSlots = 100;

    // a_vertexMemory holds the requests placed in vertex memory; it outlives the pool.
    explicit RequestPoolManager(CVertexMemory& a_vertexMemory);
    ~RequestPoolManager();
    RequestPoolManager(const RequestPoolManager&) = delete;
    RequestPoolManager& operator=(const RequestPoolManager&) = delete;

    // The object-buffer entry points (not owned); non-null switches object requests on. Live
    // object requests keep their buffers; switch off only with none live.
    void SetObjectBuffers(CObjectBufferGL* a_pObjectBuffers) { m_pObjectBuffers = a_pObjectBuffers; }
    bool ObjectBuffersOn() const { return m_pObjectBuffers != nullptr; }
    // The game client's placement of vertex data (kind 128) and resident requests in vertex
    // memory; off (the editor's way) until the host switches it on.
    void SetVideoMemoryPlacement(int a_bOn) { m_bVideoPlacement = a_bOn; }

    // An object request when object buffers are on and a_bUseSystemMemory is not 1, else a system
    // request; stores the handle in r_nHandle and answers it.
    RequestHandle AllocateRequest(int a_bUseSystemMemory, int32_t a_nSize, int a_nKind, RequestHandle& r_nHandle);
    // A system request of a_nSize bytes (zero-filled); -1 for size 0, a negative size or no memory.
    RequestHandle Allocate(int32_t a_nSize, int a_nKind);
    // An object request; -1 for size 0, object buffers off, or no memory or buffer.
    RequestHandle AllocateObject(int32_t a_nSize);
    // Gives the request a_nNewSize bytes holding the old contents as far as both sizes reach (the
    // rest zero); an object request gets a new GL buffer from them. 0 when refused.
    int Resize(RequestHandle a_nHandle, int32_t a_nNewSize);
    // Moves a system request into vertex memory (contents not kept); does nothing unless placement
    // is on and the array range is active.
    void MakeResident(RequestHandle a_nHandle, int32_t a_nSize);
    int32_t GetSize(RequestHandle a_nHandle) const;
    // The request's data for writing: an object request's shadow copy is marked for upload unless
    // a_nAccess is 8.
    void* GetDataForAccess(RequestHandle a_nHandle, int a_nAccess);
    // The same address, marking nothing.
    void* GetData(RequestHandle a_nHandle) const;
    // Uploads the whole shadow copy of a marked object request and clears the mark.
    void Flush(RequestHandle a_nHandle);
    uint32_t GetObjectBuffer(uint32_t a_nSlot) const;
    // Frees the request and hands its slot out next; 0 when the handle names no live request.
    int Release(RequestHandle a_nHandle);
    // Before a context is replaced: deletes every object buffer, keeping the shadow copies.
    void DeleteObjectBuffers();
    // After the new context exists: makes every live object request's buffer again from its copy.
    void RecreateObjectBuffers();
    // Before the vertex memory goes: requests living there get zeroed system blocks of their size.
    void LeaveVertexMemory();

    // Live system and object requests.
    int32_t LiveRequests() const;
    bool IsDirty(RequestHandle a_nHandle) const;
    bool IsInVideoMemory(RequestHandle a_nHandle) const;

private:
    struct SystemSlot {
        uint8_t* m_pBlock = nullptr;
        int32_t m_nSize = 0;
        uint8_t m_bVideo = 0;
    };
    struct ObjectSlot {
        uint32_t m_nBuffer = 0;
        uint8_t* m_pShadow = nullptr;
        int32_t m_nSize = 0;
        uint8_t m_bDirty = 0;
    };

    // Takes the last free slot, doubling the slots when none is free; false when they cannot grow.
    template <class SLOT>
    static bool TakeSlot(std::vector<SLOT>& a_slots, std::vector<uint32_t>& a_free, uint32_t& r_nSlot);
    // The slot of a live request of that kind, or -1 after a log line naming the operation.
    int64_t LiveSystem(RequestHandle a_nHandle, const char* a_pOperation) const;
    int64_t LiveObject(RequestHandle a_nHandle, const char* a_pOperation) const;

    CVertexMemory& m_vertexMemory;
    CObjectBufferGL* m_pObjectBuffers = nullptr;
    int m_bVideoPlacement = 0;
    std::vector<SystemSlot> m_system;
    std::vector<uint32_t> m_freeSystem;
    std::vector<ObjectSlot> m_objects;
    std::vector<uint32_t> m_freeObjects;
};

// The process-wide pool (over the process-wide vertex memory) and the engine's entry points.
RequestPoolManager& RequestPool();
RequestHandle RequestPoolAllocate(int a_bUseSystemMemory, int32_t a_nSize, int a_nKind, int a_nIgnored,
                                  RequestHandle& r_nHandle);
void* RequestPoolGetData(RequestHandle a_nHandle, int a_nAccess);
void RequestPoolFreeChecked(RequestHandle a_nHandle);
