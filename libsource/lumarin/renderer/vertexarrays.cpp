/*
 * Points GL's vertex and index arrays at the storage of pool requests and draws from them.
 * BeginVertexArrays resets the block state and looks for room in vertex memory; the array setters
 * then copy into that block, use a GL buffer or point at client memory, and LockPrimitiveArrays
 * follows them before the draw. The bound buffer names are mirrored in state shared by setters,
 * index draws and merged runs, so binds and deletions have to keep the mirrors true. Several
 * static meshes can also be baked into one pair of buffers and drawn with one call.
 */
#include "lumarin/vertexarrays.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lumarin/glcaps.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/rendermode.h"
#include "lumarin/texture.h"
#include "lumarin/vertexmemory.h"
#include "lumarin/vertexprimitive.h"
#include "platform/gldispatch.h"

namespace vertexarrays_detail {

// The record keeps the owner's address in 8 bytes.
static_assert(sizeof(const Part*) <= 8);

// The primitive's block of vertex memory: where the next array goes and where the block ends.
struct BlockState {
    // Moves past each array as it is placed; null while the primitive has no block.
    uint8_t* m_pPosition = nullptr;
    uint8_t* m_pEnd = nullptr;
    // Set while the block still holds the primitive's data from an earlier draw, so that
    // CopyIntoBlock can skip the copying.
    int m_bCached = 0;
    // A primitive's lock waits until its arrays are set (vertices to lock, 0: none), and is
    // skipped when none of them was pointed at client memory.
    int32_t m_nLockVertices = 0;
    // Block memory counts as client memory here: PointArray and PointAttribute set the flag for
    // every pointer that is not an offset into a bound GL buffer.
    int m_bClientArrays = 0;
};

BlockState& Block()
{
    static BlockState s_block;
    return s_block;
}

// The list owns the requests of its quads from AddDebugQuad until RemoveDebugQuad frees them.
List<RequestHandle>& DebugQuads()
{
    static List<RequestHandle> s_quads;
    return s_quads;
}

// The four client arrays (ORDER: g_aArrays).
enum ClientArray { kVertexArray, kColourArray, kNormalArray, kTexCoordArray };

// What the setters need to know of one array: the name for log lines, the arguments for GL and the
// size of one packed record.
struct ArrayFormat {
    const char* m_pOperation;
    GLenum m_nArray;
    GLint m_nComponents;
    GLenum m_nType;
    int32_t m_nBytes;
};

// m_nBytes has to be components times type size, as 3 floats make 12, because the size checks and
// the packed copies rely on it.
const ArrayFormat g_aArrays[4] = {
    {"SetVertexPointer", GL_VERTEX_ARRAY, 3, GL_FLOAT, 12},
    {"SetColorPointer", GL_COLOR_ARRAY, 4, GL_UNSIGNED_BYTE, 4},
    {"SetNormalPointer", GL_NORMAL_ARRAY, 3, GL_FLOAT, 12},
    {"SetTexCoordPointer", GL_TEXTURE_COORD_ARRAY, 2, GL_FLOAT, 8},
};

// The GL buffer the static arrays left bound to GL_ARRAY_BUFFER (0: none). A primitive's static
// arrays are bound one after another without unbinding between them; every client pointer, and the
// end of a primitive's binding, puts 0 back first.
GLuint& BoundArrayBuffer()
{
    // Has to match GL's own binding: the binding code skips glBindBufferARB when this value
    // already equals the wanted buffer, so a bind that does not update it would make arrays read
    // from the wrong one.
    static GLuint s_nBuffer = 0;
    return s_nBuffer;
}

// The buffer static index draws left bound to GL_ELEMENT_ARRAY_BUFFER (0: none), and whether a run
// of them is open: inside a run (a scene's render) the binding stays from one mesh to the next and
// is put back to 0 only before indices are read from client memory and when the run ends; outside
// one every static index draw unbinds after itself, so code drawing from client indices of its own
// never finds a buffer there.
struct IndexBinding {
    GLuint m_nBuffer = 0;
    // Runs are counted, so they can nest; the bindings are dropped when the count is back at 0.
    int m_nRuns = 0;
};

IndexBinding& BoundIndices()
{
    static IndexBinding s_binding;
    return s_binding;
}

// With a buffer bound, GL takes an index pointer as an offset into it, which is why the binding
// has to go before client indices are drawn.
void UnbindIndexBuffer()
{
    IndexBinding& r_bound = BoundIndices();
    if (r_bound.m_nBuffer != 0) {
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        if (l_gl.glBindBufferARB != nullptr) {
            l_gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        }
        r_bound.m_nBuffer = 0;
    }
}

void UnbindArrayBuffer()
{
    GLuint& r_nBound = BoundArrayBuffer();
    if (r_nBound != 0) {
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        if (l_gl.glBindBufferARB != nullptr) {
            l_gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        }
        r_nBound = 0;
    }
}

// Points the array at client memory (or, a_bInBuffer, at the start of the bound buffer).
void PointArray(ClientArray a_eArray, GLsizei a_nStride, const void* a_pData, bool a_bInBuffer = false)
{
    // With a buffer bound GL would read a_pData as an offset into it, so a real address needs
    // binding 0 first. The flag tells LockPrimitiveArrays that there is something to lock.
    if (!a_bInBuffer) {
        UnbindArrayBuffer();
        Block().m_bClientArrays = 1;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    const ArrayFormat& l_format = g_aArrays[a_eArray];
    switch (a_eArray) {
    case kVertexArray:
        l_gl.glVertexPointer(l_format.m_nComponents, l_format.m_nType, a_nStride, a_pData);
        break;
    case kColourArray:
        l_gl.glColorPointer(l_format.m_nComponents, l_format.m_nType, a_nStride, a_pData);
        break;
    // glNormalPointer takes no component count, since GL normals have three components.
    case kNormalArray:
        l_gl.glNormalPointer(l_format.m_nType, a_nStride, a_pData);
        break;
    case kTexCoordArray:
        l_gl.glTexCoordPointer(l_format.m_nComponents, l_format.m_nType, a_nStride, a_pData);
        break;
    }
}

// Points the attribute at client memory (or, a_bInBuffer, at the start of the bound buffer).
void PointAttribute(GLuint a_nIndex, GLint a_nComponents, GLenum a_nType, const void* a_pData, bool a_bInBuffer = false)
{
    if (!a_bInBuffer) {
        UnbindArrayBuffer();
        Block().m_bClientArrays = 1;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // The stride is 0, so attribute data must be packed. Without the NV entry the attribute stays
    // as it was.
    if (l_gl.glVertexAttribPointerNV != nullptr) {
        l_gl.glVertexAttribPointerNV(a_nIndex, a_nComponents, a_nType, 0, a_pData);
    }
}

// Chooses the unit that the next glTexCoordPointer applies to. ActiveTexture below chooses the
// unit for binds and enables, which GL keeps as separate state.
void ClientActiveTexture(GLenum a_nUnit)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (HasMultitexture() && l_gl.glClientActiveTextureARB != nullptr) {
        l_gl.glClientActiveTextureARB(a_nUnit);
    }
}

void ActiveTexture(GLenum a_nUnit)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (HasMultitexture() && l_gl.glActiveTextureARB != nullptr) {
        l_gl.glActiveTextureARB(a_nUnit);
    }
}

// A request's bytes when it holds a_nVertices records of a_nBytes, a_nStride apart (0: packed);
// false after a log line when it is shorter or the counts are negative.
bool SourceData(RequestHandle a_nRequest, int32_t a_nStride, int32_t a_nVertices, int32_t a_nBytes,
                const char* a_pOperation, const uint8_t*& r_pData)
{
    if (a_nVertices < 0 || a_nStride < 0) {
        LumLogError("%s: %d vertices with stride %d refused", a_pOperation, a_nVertices, a_nStride);
        return false;
    }
    const int64_t l_nStep = a_nStride != 0 ? a_nStride : a_nBytes;
    // The last record needs its own bytes but no gap after it: 10 vertices of 12 bytes at stride
    // 16 need 9 * 16 + 12 = 156. The sum is made in 64 bits so that large counts cannot wrap and
    // pass the test.
    const int64_t l_nNeeded = a_nVertices == 0 ? 0 : (int64_t{a_nVertices} - 1) * l_nStep + a_nBytes;
    const int32_t l_nSize = RequestPool().GetSize(a_nRequest);
    if (l_nNeeded > l_nSize) {
        LumLogError("%s: %d vertices need %lld bytes of handle 0x%08X, which holds %d", a_pOperation, a_nVertices,
                    static_cast<long long>(l_nNeeded), a_nRequest, l_nSize);
        return false;
    }
    // Written on success alone; after a refusal the caller's pointer is as it was.
    r_pData = static_cast<const uint8_t*>(RequestPool().GetData(a_nRequest));
    return true;
}

// The block takes arrays while vertex memory draws them.
bool BlockInUse()
{
    // The position by itself is not enough: vertex memory may have been switched off or its range
    // lost since the block was taken, and the arrays then have to go elsewhere.
    CVertexMemory& l_memory = VertexMemory();
    return Block().m_pPosition != nullptr && l_memory.m_bUseVertexMemory && l_memory.IsVertexArrayRangeActive();
}

// Whether the rest of the block holds a_nBytes more; a line in the log when it does not.
bool BlockHasRoom(int64_t a_nBytes, const char* a_pOperation)
{
    // BlockInUse has to be asked first, as there are no ends to compare without a block. When the
    // room is short, the callers use the request's own storage or buffer instead.
    const BlockState& l_block = Block();
    if (a_nBytes <= l_block.m_pEnd - l_block.m_pPosition) {
        return true;
    }
    LumLogError("%s: %lld bytes do not fit in the %lld left of the primitive's block", a_pOperation,
                static_cast<long long>(a_nBytes), static_cast<long long>(l_block.m_pEnd - l_block.m_pPosition));
    return false;
}

// Copies a_nVertices records of a_nBytes (a_nStep apart in the source) packed into the block,
// unless it holds them from before, and moves past them. The caller checked the room.
uint8_t* CopyIntoBlock(const uint8_t* a_pSource, int64_t a_nStep, int32_t a_nVertices, int32_t a_nBytes)
{
    BlockState& r_block = Block();
    // A cached block still has its position moved, because the next array's address depends on it:
    // after 100 positions the normals start at byte 1200 either way. The arrays therefore have to
    // be set in the same order and with the same counts as when the block was filled.
    uint8_t* l_pCopy = r_block.m_pPosition;
    const int64_t l_nTotal = int64_t{a_nVertices} * a_nBytes;
    if (!r_block.m_bCached && l_nTotal > 0) {
        // A packed source goes over in one copy; otherwise the gaps between the records are left
        // out.
        if (a_nStep == a_nBytes) {
            std::memcpy(l_pCopy, a_pSource, static_cast<size_t>(l_nTotal));
        } else {
            for (int64_t i = 0; i < a_nVertices; ++i) {
                std::memcpy(l_pCopy + i * a_nBytes, a_pSource + i * a_nStep, static_cast<size_t>(a_nBytes));
            }
        }
    }
    r_block.m_pPosition += l_nTotal;
    return l_pCopy;
}

// Tries four places in turn: an ATI object buffer, storage already in video memory, the
// primitive's block, and last the request's client memory. Returns 0 without touching the pointer
// when the request is too short.
int SetArray(ClientArray a_eArray, int32_t a_nStride, RequestHandle a_nRequest, int32_t a_nVertices)
{
    const ArrayFormat& l_format = g_aArrays[a_eArray];
    const uint8_t* l_pData = nullptr;
    if (!SourceData(a_nRequest, a_nStride, a_nVertices, l_format.m_nBytes, l_format.m_pOperation, l_pData)) {
        return 0;
    }
    RequestPoolManager& r_pool = RequestPool();
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // An object request's handle carries kObjectRequestBit on top of the buffer's index, so the
    // bit is taken off for the lookup. The array is read from the start of that buffer.
    if (UseObjectBuffers() && r_pool.ObjectBuffersOn() && a_nRequest != kNoRequest &&
        (a_nRequest & kObjectRequestBit) != 0 && l_gl.glArrayObjectATI != nullptr) {
        l_gl.glArrayObjectATI(l_format.m_nArray, l_format.m_nComponents, l_format.m_nType, a_nStride,
                              r_pool.GetObjectBuffer(a_nRequest & ~kObjectRequestBit), 0);
        return 1;
    }
    // Such storage is used where it lies, with the source's own stride, and the vertex array range
    // is left as it is.
    if (r_pool.IsInVideoMemory(a_nRequest)) {
        PointArray(a_eArray, a_nStride, l_pData);
        return 1;
    }
    CVertexMemory& l_memory = VertexMemory();
    const int64_t l_nStep = a_nStride != 0 ? a_nStride : l_format.m_nBytes;
    if (BlockInUse() && BlockHasRoom(int64_t{a_nVertices} * l_format.m_nBytes, l_format.m_pOperation)) {
        // The copy is packed, so the stride becomes 0 whatever the source had.
        PointArray(a_eArray, 0, CopyIntoBlock(l_pData, l_nStep, a_nVertices, l_format.m_nBytes));
        l_memory.EnableVertexArrayRange();
        return 1;
    }
    PointArray(a_eArray, a_nStride, l_pData);
    // The vertex array range demands that enabled arrays lie inside it, so it has to be off for an
    // array in client memory.
    l_memory.DisableVertexArrayRange();
    return 1;
}

// A static array's GL buffer and the storage it was filled from.
struct StaticArray {
    GLuint m_nBuffer = 0;
    // Address and size at the last upload. BindStaticBuffer uploads again when either of them
    // differs.
    const void* m_pData = nullptr;
    int32_t m_nSize = 0;
};

struct StaticArrays {
    std::unordered_map<RequestHandle, StaticArray> m_arrays;
    int m_nAvailable = -1;  // -1 until the context is asked
    int m_bOn = 1;
};

StaticArrays& Statics()
{
    static StaticArrays s_statics;
    return s_statics;
}

bool HasBufferObjects()
{
    StaticArrays& r_statics = Statics();
    // The answer is kept until ResetStaticArrays sets it back to -1, because another context may
    // answer differently. The extension name and the four entries all have to be there.
    if (r_statics.m_nAvailable < 0) {
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        const char* l_pExtensions =
            l_gl.glGetString != nullptr ? reinterpret_cast<const char*>(l_gl.glGetString(GL_EXTENSIONS)) : nullptr;
        r_statics.m_nAvailable = l_pExtensions != nullptr &&
                                         std::strstr(l_pExtensions, "GL_ARB_vertex_buffer_object") != nullptr &&
                                         l_gl.glGenBuffersARB != nullptr && l_gl.glBindBufferARB != nullptr &&
                                         l_gl.glBufferDataARB != nullptr && l_gl.glDeleteBuffersARB != nullptr
                                     ? 1
                                     : 0;
    }
    return r_statics.m_nAvailable == 1;
}

// The buffer holding the request's a_nBytes (its whole storage uploaded), bound to a_nTarget; 0
// (nothing bound) when the request stays a client array. The caller checked the request's size.
GLuint BindStaticBuffer(GLenum a_nTarget, RequestHandle a_nRequest, const void* a_pData)
{
    StaticArrays& r_statics = Statics();
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // The entries are asked again each time: a test may have put a table of its own in front.
    if (r_statics.m_bOn == 0 || a_nRequest == kNoRequest || (a_nRequest & kObjectRequestBit) != 0 ||
        !HasBufferObjects() || l_gl.glGenBuffersARB == nullptr || l_gl.glBindBufferARB == nullptr ||
        l_gl.glBufferDataARB == nullptr) {
        return 0;
    }
    const int32_t l_nSize = RequestPool().GetSize(a_nRequest);
    // An empty request has nothing to upload and stays with the client path.
    if (l_nSize <= 0 || a_pData == nullptr) {
        return 0;
    }
    auto l_it = r_statics.m_arrays.find(a_nRequest);
    if (l_it == r_statics.m_arrays.end()) {
        StaticArray l_array;
        l_gl.glGenBuffersARB(1, &l_array.m_nBuffer);
        if (l_array.m_nBuffer == 0) {
            return 0;
        }
        // The new entry has a null address and size 0, so the comparison below is sure to upload
        // it.
        l_it = r_statics.m_arrays.emplace(a_nRequest, l_array).first;
    }
    StaticArray& r_array = l_it->second;
    // The mirror has to be the one of the target in use, or a later unbind of that target would
    // take it for unbound and skip the GL call.
    GLuint& r_nBound = a_nTarget == GL_ARRAY_BUFFER_ARB ? BoundArrayBuffer() : BoundIndices().m_nBuffer;
    if (r_nBound != r_array.m_nBuffer) {
        l_gl.glBindBufferARB(a_nTarget, r_array.m_nBuffer);
        r_nBound = r_array.m_nBuffer;
    }
    // New content written to the same address at the same size is not noticed here;
    // ForgetStaticArray has to be called for it. glBufferDataARB fills the bound buffer, so the
    // bind above must come first.
    if (r_array.m_pData != a_pData || r_array.m_nSize != l_nSize) {
        l_gl.glBufferDataARB(a_nTarget, l_nSize, a_pData, GL_STATIC_DRAW_ARB);
        r_array.m_pData = a_pData;
        r_array.m_nSize = l_nSize;
    }
    return r_array.m_nBuffer;
}

// A software rasterizer starts on the triangles of a frame only once they are flushed to it, and
// otherwise only at the frame's end: handing them on every so many indices lets its threads draw
// the first ones while the rest are sent.
struct FlushState {
    // Counted in indices, so 36000 are 12000 separate triangles. 0 turns the flushing off.
    int64_t m_nEvery = 36000;
    int64_t m_nPending = 0;
};

FlushState& Flushes()
{
    static FlushState s_flushes;
    return s_flushes;
}

void NoteDrawnIndices(int32_t a_nCount)
{
    FlushState& r_flushes = Flushes();
    if (r_flushes.m_nEvery <= 0) {
        return;
    }
    // The count restarts from 0 after a flush and carries no excess: two draws of 20000 indices
    // reach 40000, flush once, and the next draw starts a new count.
    r_flushes.m_nPending += a_nCount;
    if (r_flushes.m_nPending >= r_flushes.m_nEvery) {
        r_flushes.m_nPending = 0;
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        if (l_gl.glFlush != nullptr) {
            l_gl.glFlush();
        }
    }
}

// Copies bytes, so the source needs no float alignment. The stored form is x, y and z in 12 bytes.
void ReadVector(const uint8_t* a_pData, Vector& r_vValue)
{
    std::memcpy(&r_vValue.x, a_pData, 4);
    std::memcpy(&r_vValue.y, a_pData + 4, 4);
    std::memcpy(&r_vValue.z, a_pData + 8, 4);
}

void WriteVector(uint8_t* r_pData, const Vector& a_vValue)
{
    std::memcpy(r_pData, &a_vValue.x, 4);
    std::memcpy(r_pData + 4, &a_vValue.y, 4);
    std::memcpy(r_pData + 8, &a_vValue.z, 4);
}

// A merged run: the arrays and indices of meshes drawn as one, with the requests (and what they
// held: storage, size and how often they were forgotten) they were copied from.
struct MergedPiece {
    RequestHandle m_nRequest = kNoRequest;
    const void* m_pData = nullptr;
    int32_t m_nSize = 0;
    // Taken from the count that ForgetStaticArray raises. It catches storage rewritten in place,
    // where address and size stay the same.
    uint32_t m_nVersion = 0;

    bool operator==(const MergedPiece&) const = default;
};

// Where a mesh stood when its vertices were baked into the run. A mesh that has moved makes the
// run differ and be built again.
struct MergedPlacement {
    bool m_bPlaced = false;
    Vector m_vPosition{0.0f, 0.0f, 0.0f};
    Quaternion m_qOrientation{1.0f, 0.0f, 0.0f, 0.0f};

    bool operator==(const MergedPlacement& a_other) const
    {
        // The comparison is exact, so even the smallest move counts as a change.
        return m_bPlaced == a_other.m_bPlaced && m_vPosition == a_other.m_vPosition &&
               m_qOrientation.w == a_other.m_qOrientation.w && m_qOrientation.x == a_other.m_qOrientation.x &&
               m_qOrientation.y == a_other.m_qOrientation.y && m_qOrientation.z == a_other.m_qOrientation.z;
    }
};

MergedPlacement PlacementOf(const MergedMeshSource& a_mesh)
{
    // An unplaced mesh gives the default placement whatever its position fields hold, so stray
    // values there cannot cause a rebuild.
    return a_mesh.m_bPlaced ? MergedPlacement{true, a_mesh.m_vPosition, a_mesh.m_qOrientation} : MergedPlacement{};
}

struct MergedRun {
    // This list and the next two describe what the buffers were made from; FindMergedRun compares
    // them before it uses the run again.
    std::vector<int64_t> m_identities;
    std::vector<MergedPlacement> m_placements;
    std::vector<MergedPiece> m_pieces;
    GLuint m_nArrays = 0;
    GLuint m_nIndices = 0;
    int32_t m_nIndexCount = 0;
    GLenum m_nIndexType = GL_UNSIGNED_SHORT;
    // Vertices are interleaved: position at byte 0, normal at 12, then texture coordinates and
    // colours where the run has them. An offset of -1 marks an array the run lacks.
    int32_t m_nStride = 0;
    int32_t m_nTexCoordOffset = -1;
    int32_t m_nColourOffset = -1;
    uint64_t m_nLastUse = 0;
};

struct MergedRuns {
    // By the first mesh's identity and the run's length: a run that changed its later meshes is
    // built again in its place.
    std::unordered_map<uint64_t, MergedRun> m_runs;
    // How often ForgetStaticArray was called for a request. The counts are not cleared along with
    // the runs.
    std::unordered_map<RequestHandle, uint32_t> m_versions;
    // A clock that advances with each lookup that passes the checks; m_nLastUse holds its value at
    // a run's last use.
    uint64_t m_nUses = 0;
    int64_t m_nBuilds = 0;
    // Kept between frames, so a frame's check allocates nothing.
    std::vector<MergedPiece> m_pieces;
    std::vector<uint8_t> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<uint16_t> m_shortIndices;
};

// More runs than an area and its objects show at once are not kept: the longest unused goes
// first.
constexpr size_t kMergedRunLimit = 2048;

MergedRuns& Merged()
{
    static MergedRuns s_merged;
    return s_merged;
}

// The buffers are unbound before they are deleted: GL may hand a deleted name out again, and a
// mirror still holding it would make the next bind be skipped. a_bDeleteNames is false when the
// names are to be dropped without deleting them in GL.
void DeleteMergedRun(MergedRun& r_run, bool a_bDeleteNames)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (BoundArrayBuffer() == r_run.m_nArrays && r_run.m_nArrays != 0) {
        UnbindArrayBuffer();
    }
    if (BoundIndices().m_nBuffer == r_run.m_nIndices && r_run.m_nIndices != 0) {
        UnbindIndexBuffer();
    }
    if (a_bDeleteNames && l_gl.glDeleteBuffersARB != nullptr) {
        // glDeleteBuffersARB ignores the name 0, so a run that got no buffers can be passed as
        // well.
        const GLuint l_aNames[2] = {r_run.m_nArrays, r_run.m_nIndices};
        l_gl.glDeleteBuffersARB(2, l_aNames);
    }
    r_run.m_nArrays = 0;
    r_run.m_nIndices = 0;
}

void ClearMergedRuns(bool a_bDeleteNames)
{
    for (auto& r_entry : Merged().m_runs) {
        DeleteMergedRun(r_entry.second, a_bDeleteNames);
    }
    Merged().m_runs.clear();
}

// The piece of a request that must hold a_nBytes; false when it does not.
bool AddMergedPiece(std::vector<MergedPiece>& r_pieces, RequestHandle a_nRequest, int64_t a_nBytes)
{
    // Runs are copied from ordinary request storage, so one request kept in an object buffer or in
    // video memory makes the whole run unfit for merging.
    if (a_nRequest == kNoRequest || (a_nRequest & kObjectRequestBit) != 0 || RequestPool().IsInVideoMemory(a_nRequest)) {
        return false;
    }
    MergedPiece l_piece;
    l_piece.m_nRequest = a_nRequest;
    l_piece.m_nSize = RequestPool().GetSize(a_nRequest);
    l_piece.m_pData = RequestPool().GetData(a_nRequest);
    if (l_piece.m_pData == nullptr || l_piece.m_nSize < a_nBytes) {
        return false;
    }
    const auto& r_versions = Merged().m_versions;
    const auto l_it = r_versions.find(a_nRequest);
    l_piece.m_nVersion = l_it != r_versions.end() ? l_it->second : 0;
    r_pieces.push_back(l_piece);
    return true;
}

// Every request of the run in one list, checked against the counts.
bool GatherMergedPieces(const MergedMeshSource* a_pMeshes, int32_t a_nCount, std::vector<MergedPiece>& r_pieces)
{
    // The order is fixed for each mesh: positions, normals, texture coordinates, colours, index
    // buffers, leftover. FindMergedRun compares two such lists entry by entry. a_nCount must be at
    // least 1, as the first mesh is read without a check.
    r_pieces.clear();
    const bool l_bTexCoords = a_pMeshes[0].m_nTexCoords != kNoRequest;
    const bool l_bColours = a_pMeshes[0].m_nColours != kNoRequest;
    for (int32_t m = 0; m < a_nCount; ++m) {
        const MergedMeshSource& r_mesh = a_pMeshes[m];
        const int64_t n = r_mesh.m_nVertices;
        // One vertex layout serves the whole run, so each mesh must have the same optional arrays
        // as the first. Triangles and strips are the kinds AppendMergedTriangles can turn into one
        // triangle list.
        if (n <= 0 || (r_mesh.m_nKind != kPrimTriangles && r_mesh.m_nKind != kPrimTriangleStrip) ||
            (r_mesh.m_nTexCoords != kNoRequest) != l_bTexCoords || (r_mesh.m_nColours != kNoRequest) != l_bColours ||
            r_mesh.m_nIndexBuffers < 0 || (r_mesh.m_nIndexBuffers > 0 && (r_mesh.m_pIndexBuffers == nullptr ||
                                                                          r_mesh.m_pIndexLengths == nullptr))) {
            return false;
        }
        if (!AddMergedPiece(r_pieces, r_mesh.m_nPositions, n * 12) ||
            !AddMergedPiece(r_pieces, r_mesh.m_nNormals, n * 12) ||
            (l_bTexCoords && !AddMergedPiece(r_pieces, r_mesh.m_nTexCoords, n * 8)) ||
            (l_bColours && !AddMergedPiece(r_pieces, r_mesh.m_nColours, n * 4))) {
            return false;
        }
        for (int32_t i = 0; i < r_mesh.m_nIndexBuffers; ++i) {
            const int32_t l_nLength = r_mesh.m_pIndexLengths[i];
            // Indices have 16 bits, so a length of 300 needs 600 bytes. Empty buffers are passed
            // over here and in BuildMergedRun alike.
            if (l_nLength > 0 && !AddMergedPiece(r_pieces, r_mesh.m_pIndexBuffers[i], int64_t{l_nLength} * 2)) {
                return false;
            }
        }
        if (r_mesh.m_nKind == kPrimTriangleStrip && r_mesh.m_nLeftoverCount > 0 &&
            !AddMergedPiece(r_pieces, r_mesh.m_nLeftover, int64_t{r_mesh.m_nLeftoverCount} * 2)) {
            return false;
        }
    }
    return true;
}

// The triangles of a_nCount indices of a_nKind, each index checked and moved by a_nBase, in the
// order and with the winding GL gives them; degenerate ones draw nothing and are left out.
bool AppendMergedTriangles(std::vector<uint32_t>& r_out, const uint16_t* a_pIndices, int32_t a_nCount, int a_nKind,
                           uint32_t a_nBase, int32_t a_nVertices)
{
    // All indices are checked before the first is appended, so a refused buffer adds nothing. In a
    // mesh of 100 vertices 99 is the last index accepted.
    for (int32_t i = 0; i < a_nCount; ++i) {
        if (a_pIndices[i] >= a_nVertices) {
            return false;
        }
    }
    if (a_nKind == kPrimTriangles) {
        // One or two indices left at the end make no triangle and are dropped: 7 indices give 2
        // triangles.
        for (int32_t i = 0; i + 2 < a_nCount; i += 3) {
            r_out.push_back(a_nBase + a_pIndices[i]);
            r_out.push_back(a_nBase + a_pIndices[i + 1]);
            r_out.push_back(a_nBase + a_pIndices[i + 2]);
        }
        return true;
    }
    // The strip 0 1 2 3 becomes 0 1 2 and 2 1 3. Odd triangles of a strip run the other way round,
    // and swapping their first two corners keeps the front on the same side.
    for (int32_t i = 0; i + 2 < a_nCount; ++i) {
        uint32_t l_nA = a_pIndices[i];
        uint32_t l_nB = a_pIndices[i + 1];
        const uint32_t l_nC = a_pIndices[i + 2];
        // Skipping still advances i, so the triangles after a degenerate join keep their odd or
        // even place and with it their winding.
        if (l_nA == l_nB || l_nB == l_nC || l_nA == l_nC) {
            continue;
        }
        if ((i & 1) != 0) {
            std::swap(l_nA, l_nB);
        }
        r_out.push_back(a_nBase + l_nA);
        r_out.push_back(a_nBase + l_nB);
        r_out.push_back(a_nBase + l_nC);
    }
    return true;
}

// Copies the run's arrays and indices into its two buffers; false (the run left without them)
// when an index lies past its mesh's vertices or the buffers cannot be had.
bool BuildMergedRun(MergedRun& r_run, const MergedMeshSource* a_pMeshes, int32_t a_nCount)
{
    MergedRuns& r_merged = Merged();
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    const bool l_bTexCoords = a_pMeshes[0].m_nTexCoords != kNoRequest;
    const bool l_bColours = a_pMeshes[0].m_nColours != kNoRequest;
    // Position and normal take 24 bytes, texture coordinates 8 and a colour 4. With both extras
    // the stride is 36 and colours lie at 32; with colours alone it is 28 and they lie at 24.
    r_run.m_nStride = 24 + (l_bTexCoords ? 8 : 0) + (l_bColours ? 4 : 0);
    r_run.m_nTexCoordOffset = l_bTexCoords ? 24 : -1;
    r_run.m_nColourOffset = l_bColours ? 24 + (l_bTexCoords ? 8 : 0) : -1;
    int64_t l_nVertices = 0;
    for (int32_t m = 0; m < a_nCount; ++m) {
        l_nVertices += a_pMeshes[m].m_nVertices;
    }
    const int64_t l_nBytes = l_nVertices * r_run.m_nStride;
    // Tested before the scratch vector is sized, so that the byte count stays within 32 bits.
    if (l_nBytes > INT32_MAX) {
        return false;
    }
    std::vector<uint8_t>& r_vertices = r_merged.m_vertices;
    std::vector<uint32_t>& r_indices = r_merged.m_indices;
    r_vertices.resize(static_cast<size_t>(l_nBytes));
    // The scratch vectors are shared by all builds, so the last build's indices have to go. The
    // vertices need no clearing, as the loops below write every byte of the stride.
    r_indices.clear();
    uint32_t l_nBase = 0;
    for (int32_t m = 0; m < a_nCount; ++m) {
        const MergedMeshSource& r_mesh = a_pMeshes[m];
        const int32_t n = r_mesh.m_nVertices;
        const auto* l_pPositions = static_cast<const uint8_t*>(RequestPool().GetData(r_mesh.m_nPositions));
        const auto* l_pNormals = static_cast<const uint8_t*>(RequestPool().GetData(r_mesh.m_nNormals));
        const auto* l_pTexCoords =
            l_bTexCoords ? static_cast<const uint8_t*>(RequestPool().GetData(r_mesh.m_nTexCoords)) : nullptr;
        const auto* l_pColours =
            l_bColours ? static_cast<const uint8_t*>(RequestPool().GetData(r_mesh.m_nColours)) : nullptr;
        uint8_t* l_pOut = r_vertices.data() + size_t{l_nBase} * static_cast<size_t>(r_run.m_nStride);
        for (int32_t v = 0; v < n; ++v, l_pOut += r_run.m_nStride) {
            // The normal is rotated but not moved, since it is a direction.
            if (r_mesh.m_bPlaced) {
                // As the tile code bakes a placed mesh into world space.
                Vector l_vPosition;
                Vector l_vNormal;
                ReadVector(l_pPositions + size_t(v) * 12, l_vPosition);
                ReadVector(l_pNormals + size_t(v) * 12, l_vNormal);
                WriteVector(l_pOut, r_mesh.m_vPosition + RotateVectorByQuaternion(r_mesh.m_qOrientation, l_vPosition));
                WriteVector(l_pOut + 12, RotateVectorByQuaternion(r_mesh.m_qOrientation, l_vNormal));
            } else {
                std::memcpy(l_pOut, l_pPositions + size_t(v) * 12, 12);
                std::memcpy(l_pOut + 12, l_pNormals + size_t(v) * 12, 12);
            }
            if (l_pTexCoords != nullptr) {
                std::memcpy(l_pOut + r_run.m_nTexCoordOffset, l_pTexCoords + size_t(v) * 8, 8);
            }
            if (l_pColours != nullptr) {
                std::memcpy(l_pOut + r_run.m_nColourOffset, l_pColours + size_t(v) * 4, 4);
            }
        }
        for (int32_t i = 0; i < r_mesh.m_nIndexBuffers; ++i) {
            const int32_t l_nLength = r_mesh.m_pIndexLengths[i];
            // AppendMergedTriangles shifts the mesh's indices by l_nBase, the place of its first
            // vertex in the merged array. After a mesh of 100 vertices, index 5 of the next one
            // becomes 105.
            if (l_nLength > 0 &&
                !AppendMergedTriangles(r_indices,
                                       static_cast<const uint16_t*>(RequestPool().GetData(r_mesh.m_pIndexBuffers[i])),
                                       l_nLength, r_mesh.m_nKind, l_nBase, n)) {
                LumLogError("DrawMergedStaticMeshes: an index of mesh %lld lies past its %d vertices",
                            static_cast<long long>(r_mesh.m_nIdentity), n);
                return false;
            }
        }
        // The leftover indices of a strip mesh are separate triangles, hence kPrimTriangles in
        // place of the mesh's own kind.
        if (r_mesh.m_nKind == kPrimTriangleStrip && r_mesh.m_nLeftoverCount > 0 &&
            !AppendMergedTriangles(r_indices, static_cast<const uint16_t*>(RequestPool().GetData(r_mesh.m_nLeftover)),
                                   r_mesh.m_nLeftoverCount, kPrimTriangles, l_nBase, n)) {
            LumLogError("DrawMergedStaticMeshes: an index of mesh %lld lies past its %d vertices",
                        static_cast<long long>(r_mesh.m_nIdentity), n);
            return false;
        }
        l_nBase += static_cast<uint32_t>(n);
    }
    // At 4 bytes an index this keeps the size of the index buffer within 32 bits.
    if (r_indices.size() > static_cast<size_t>(INT32_MAX / 4)) {
        return false;
    }
    // A run that is rebuilt keeps its two names and has their content replaced.
    if (r_run.m_nArrays == 0 || r_run.m_nIndices == 0) {
        GLuint l_aNames[2] = {0, 0};
        l_gl.glGenBuffersARB(2, l_aNames);
        if (l_aNames[0] == 0 || l_aNames[1] == 0) {
            return false;
        }
        r_run.m_nArrays = l_aNames[0];
        r_run.m_nIndices = l_aNames[1];
    }
    // Both buffers stay bound and mirrored after a build, so DrawMergedStaticMeshes finds them in
    // place and skips its own binds.
    GLuint& r_nBoundArrays = BoundArrayBuffer();
    l_gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, r_run.m_nArrays);
    r_nBoundArrays = r_run.m_nArrays;
    l_gl.glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(l_nBytes), r_vertices.data(),
                         GL_STATIC_DRAW_ARB);
    GLuint& r_nBoundIndices = BoundIndices().m_nBuffer;
    l_gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, r_run.m_nIndices);
    r_nBoundIndices = r_run.m_nIndices;
    r_run.m_nIndexCount = static_cast<int32_t>(r_indices.size());
    // 65536 vertices have indices up to 65535, the most 16 bits can hold. One vertex more needs
    // the 32-bit type.
    if (l_nVertices <= 65536) {
        std::vector<uint16_t>& r_short = r_merged.m_shortIndices;
        r_short.assign(r_indices.begin(), r_indices.end());
        r_run.m_nIndexType = GL_UNSIGNED_SHORT;
        l_gl.glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(r_short.size() * 2),
                             r_short.data(), GL_STATIC_DRAW_ARB);
    } else {
        r_run.m_nIndexType = GL_UNSIGNED_INT;
        l_gl.glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(r_indices.size() * 4),
                             r_indices.data(), GL_STATIC_DRAW_ARB);
    }
    ++r_merged.m_nBuilds;
    return true;
}

// The run to draw a_pMeshes with, built when it is new or its sources changed; null when it
// cannot be had.
MergedRun* FindMergedRun(const MergedMeshSource* a_pMeshes, int32_t a_nCount)
{
    MergedRuns& r_merged = Merged();
    // Gathered on each call, even for a run that exists, because comparing the pieces is how a
    // change in the sources is noticed.
    if (!GatherMergedPieces(a_pMeshes, a_nCount, r_merged.m_pieces)) {
        return nullptr;
    }
    // Identity 3 with 5 meshes gives 3 * 1048576 ^ 5 = 3145733. Runs that clash on a key cost
    // rebuilds but do not draw each other's meshes, because the identities are compared below.
    const uint64_t l_nKey = (static_cast<uint64_t>(a_pMeshes[0].m_nIdentity) << 20) ^ static_cast<uint32_t>(a_nCount);
    auto l_it = r_merged.m_runs.find(l_nKey);
    if (l_it == r_merged.m_runs.end()) {
        // The run with the smallest m_nLastUse makes way. Its buffers are deleted before the entry
        // is erased, as their names would be lost with it.
        if (r_merged.m_runs.size() >= kMergedRunLimit) {
            auto l_oldest = r_merged.m_runs.begin();
            for (auto l_scan = r_merged.m_runs.begin(); l_scan != r_merged.m_runs.end(); ++l_scan) {
                if (l_scan->second.m_nLastUse < l_oldest->second.m_nLastUse) {
                    l_oldest = l_scan;
                }
            }
            DeleteMergedRun(l_oldest->second, true);
            r_merged.m_runs.erase(l_oldest);
        }
        l_it = r_merged.m_runs.emplace(l_nKey, MergedRun{}).first;
    }
    MergedRun& r_run = l_it->second;
    r_run.m_nLastUse = ++r_merged.m_nUses;
    // A run just made has no buffers and fails the first test. The sizes are compared first so
    // that the loop can index both lists by mesh.
    bool l_bSame = r_run.m_nArrays != 0 && r_run.m_identities.size() == static_cast<size_t>(a_nCount) &&
                   r_run.m_pieces == r_merged.m_pieces;
    for (int32_t m = 0; m < a_nCount && l_bSame; ++m) {
        l_bSame = r_run.m_identities[static_cast<size_t>(m)] == a_pMeshes[m].m_nIdentity &&
                  r_run.m_placements[static_cast<size_t>(m)] == PlacementOf(a_pMeshes[m]);
    }
    if (l_bSame) {
        return &r_run;
    }
    r_run.m_identities.clear();
    r_run.m_placements.clear();
    r_run.m_pieces.clear();
    // A run that cannot be built is erased, so the next call with these meshes starts from nothing
    // and tries again.
    if (!BuildMergedRun(r_run, a_pMeshes, a_nCount)) {
        DeleteMergedRun(r_run, true);
        r_merged.m_runs.erase(l_it);
        return nullptr;
    }
    // Recorded once the buffers are filled, so that the lists describe what the buffers hold. The
    // pieces are copied because m_pieces is overwritten by the next lookup.
    for (int32_t m = 0; m < a_nCount; ++m) {
        r_run.m_identities.push_back(a_pMeshes[m].m_nIdentity);
        r_run.m_placements.push_back(PlacementOf(a_pMeshes[m]));
    }
    r_run.m_pieces = r_merged.m_pieces;
    // Points into the map, so it holds only until the run is evicted, cleared or erased by a
    // failed rebuild.
    return &r_run;
}

// Uses a GL buffer where the request can have one and leaves the other cases to SetArray: a block
// in use, storage in video memory, or a context without buffer objects.
int SetStaticArray(ClientArray a_eArray, RequestHandle a_nRequest, int32_t a_nVertices)
{
    const ArrayFormat& l_format = g_aArrays[a_eArray];
    const uint8_t* l_pData = nullptr;
    if (BlockInUse() || RequestPool().IsInVideoMemory(a_nRequest) ||
        !SourceData(a_nRequest, 0, a_nVertices, l_format.m_nBytes, l_format.m_pOperation, l_pData) ||
        BindStaticBuffer(GL_ARRAY_BUFFER_ARB, a_nRequest, l_pData) == 0) {
        return SetArray(a_eArray, 0, a_nRequest, a_nVertices);
    }
    // Null means offset 0 in the buffer just bound. Passing true leaves m_bClientArrays alone,
    // which lets LockPrimitiveArrays skip a primitive drawn wholly from buffers.
    PointArray(a_eArray, 0, nullptr, true);
    // The GL buffer lies outside the vertex array range, so the range cannot stay enabled for this
    // array.
    VertexMemory().DisableVertexArrayRange();
    return 1;
}

// A primitive record as read from its request: the owner's address at byte 0 and the cache id at
// byte 8.
struct RecordFields {
    const Part* m_pOwner = nullptr;
    // Index of the first-partition block the primitive was last given; NewRecord writes -1.
    int32_t m_nCacheId = 0;
};

bool ReadRecord(RequestHandle a_nRecord, RecordFields& r_fields)
{
    // A handle too small to be a record leaves r_fields with the caller's defaults.
    if (RequestPool().GetSize(a_nRecord) < kPrimitiveRecordSize) {
        return false;
    }
    const auto* l_pData = static_cast<const uint8_t*>(RequestPool().GetData(a_nRecord));
    std::memcpy(&r_fields.m_pOwner, l_pData, sizeof(r_fields.m_pOwner));
    std::memcpy(&r_fields.m_nCacheId, l_pData + 8, sizeof(r_fields.m_nCacheId));
    return true;
}

void WriteRecord(RequestHandle a_nRecord, const RecordFields& a_fields)
{
    auto* l_pData = static_cast<uint8_t*>(RequestPoolGetData(a_nRecord, 0));
    if (l_pData == nullptr || RequestPool().GetSize(a_nRecord) < kPrimitiveRecordSize) {
        return;
    }
    // The address may take fewer than the 8 bytes set aside for it, so the clearing gives the
    // remaining bytes a known value.
    std::memset(l_pData, 0, kPrimitiveRecordSize);
    std::memcpy(l_pData, &a_fields.m_pOwner, sizeof(a_fields.m_pOwner));
    std::memcpy(l_pData + 8, &a_fields.m_nCacheId, sizeof(a_fields.m_nCacheId));
    RequestPool().Flush(a_nRecord);
}

RequestHandle NewRecord(const Part* a_pOwner)
{
    RequestHandle l_nRecord = kNoRequest;
    RequestPoolAllocate(1, kPrimitiveRecordSize, 0, 0, l_nRecord);
    if (l_nRecord != kNoRequest) {
        // For an id of -1 OwnedRunBytes counts no blocks, so a new record does not claim space it
        // was not given.
        WriteRecord(l_nRecord, RecordFields{a_pOwner, -1});
    }
    return l_nRecord;
}

// Bytes of the run of first-partition blocks from a_nIndex that still carry the owner's tag: a
// cached block is reused only when the whole primitive fits in what the owner had.
int64_t OwnedRunBytes(int32_t a_nIndex, int32_t a_nOwnerTag)
{
    const CMemoryPartition& l_first = VertexMemory().FirstPartition();
    // Counting stops at the first block with another tag. With blocks of 4096 bytes, three that
    // are still the owner's make 12288, too little for a primitive of 13000 bytes.
    int64_t l_nBlocks = 0;
    for (int32_t i = a_nIndex; i >= 0 && i < l_first.m_blocks.Num() && l_first.m_blocks[i]->m_nOwnerTag == a_nOwnerTag;
         ++i) {
        ++l_nBlocks;
    }
    return l_nBlocks * VertexMemory().GetBlockSize();
}

uint8_t* FirstPartitionEnd()
{
    const CMemoryPartition& l_first = VertexMemory().FirstPartition();
    if (l_first.m_blocks.IsEmpty()) {
        return nullptr;
    }
    // Taken from the last block in the list, which therefore has to be the one with the highest
    // address.
    return l_first.m_blocks[l_first.m_blocks.Num() - 1]->m_pData + VertexMemory().GetBlockSize();
}

// Where a skin's per-vertex light terms of a_nBytes a vertex go: the current block when it has
// one (advancing it), else the output request; null after a log line when neither holds them.
uint8_t* LightTermOutput(RequestHandle a_nOutput, int32_t a_nVertices, int32_t a_nBytes, const char* a_pOperation)
{
    // m_bCached is not consulted: the terms depend on the light, so they are written anew even
    // into a block whose other arrays are still good.
    const int64_t l_nTotal = int64_t{a_nVertices} * a_nBytes;
    if (BlockInUse() && BlockHasRoom(l_nTotal, a_pOperation)) {
        uint8_t* l_pOutput = Block().m_pPosition;
        Block().m_pPosition += l_nTotal;
        return l_pOutput;
    }
    const int32_t l_nSize = RequestPool().GetSize(a_nOutput);
    if (l_nTotal > l_nSize) {
        LumLogError("%s: %d vertices need %lld bytes of handle 0x%08X, which holds %d", a_pOperation, a_nVertices,
                    static_cast<long long>(l_nTotal), a_nOutput, l_nSize);
        return nullptr;
    }
    return static_cast<uint8_t*>(RequestPoolGetData(a_nOutput, 0));
}

// Runs a_term on every bind-pose position into a_nBytes a vertex of the output; false when the
// positions or the output fall short.
template <class TERM>
bool ForEachSkinVertex(RequestHandle a_nOutput, RequestHandle a_nPositions, int32_t a_nVertices, int32_t a_nBytes,
                       const char* a_pOperation, uint8_t*& r_pOutput, TERM a_term)
{
    const uint8_t* l_pPositions = nullptr;
    if (!SourceData(a_nPositions, 0, a_nVertices, 12, a_pOperation, l_pPositions)) {
        return false;
    }
    r_pOutput = LightTermOutput(a_nOutput, a_nVertices, a_nBytes, a_pOperation);
    // Zero vertices need no output, so null is accepted then and the loop does not run.
    if (r_pOutput == nullptr && a_nVertices > 0) {
        return false;
    }
    for (int32_t i = 0; i < a_nVertices; ++i) {
        Vector l_vVertex;
        ReadVector(l_pPositions + int64_t{i} * 12, l_vVertex);
        // a_term must write no more than a_nBytes at the address it gets, because the next
        // vertex's term follows directly.
        a_term(l_vVertex, r_pOutput + int64_t{i} * a_nBytes);
    }
    RequestPool().Flush(a_nOutput);
    return true;
}

void DrawDebugQuadOutline(RequestHandle a_nQuad)
{
    // 12 bytes of position, then 4 of colour. The first corner's colour serves the whole outline.
    constexpr int32_t kCornerBytes = 16;
    if (RequestPool().GetSize(a_nQuad) < 4 * kCornerBytes) {
        LumLogError("DrawDebugQuads: handle 0x%08X holds no four corners", a_nQuad);
        return;
    }
    const auto* l_pData = static_cast<const uint8_t*>(RequestPool().GetData(a_nQuad));
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glColor4ub(l_pData[12], l_pData[13], l_pData[14], l_pData[15]);
    l_gl.glBegin(GL_LINE_LOOP);
    // The line loop closes itself, so four corners are enough and the fifth one stored by
    // AddDebugQuad is not read.
    for (int32_t i = 0; i < 4; ++i) {
        Vector l_vCorner;
        ReadVector(l_pData + i * kCornerBytes, l_vCorner);
        l_gl.glVertex3f(l_vCorner.x, l_vCorner.y, l_vCorner.z);
    }
    l_gl.glEnd();
}

}  // namespace vertexarrays_detail

namespace vad = vertexarrays_detail;

// Returns kNoRequest when the pool gives no storage. BeginVertexArrays derives the key for cached
// blocks from the owner stored here.
RequestHandle NewPrimitiveRecord(const Part* a_pOwner)
{
    return vad::NewRecord(a_pOwner);
}

RequestHandle NewFlatPrimitiveRecord()
{
    return vad::NewRecord(nullptr);
}

// 0 is the answer for a handle that is no record, -1 for a record that has not been given a block
// yet.
int32_t GetPrimitiveRecordCacheId(RequestHandle a_nRecord)
{
    vad::RecordFields l_fields;
    return vad::ReadRecord(a_nRecord, l_fields) ? l_fields.m_nCacheId : 0;
}

// Returns 1 when the block still holds the primitive's arrays and a_bReuse allows their use: the
// pointers are then set. 0 leaves the arrays to the caller, whether behind it is a fresh block, no
// block or a refused count. a_nFloats covers all arrays together, so 600 floats ask for 2400
// bytes.
int BeginVertexArrays(RequestHandle a_nRecord, int32_t a_nFloats, int a_bReuse, VertexPrimitive* a_pPrimitive,
                      int32_t a_nPerVertex)
{
    vad::UnbindArrayBuffer();
    vad::BlockState& r_block = vad::Block();
    // Nothing of the primitive before may reach this one, such as a lock still waiting or a block
    // position.
    r_block = vad::BlockState{};
    CVertexMemory& l_memory = VertexMemory();
    const int64_t l_nBytes = int64_t{a_nFloats} * 4;
    if (a_nFloats < 0 || l_nBytes > INT32_MAX) {
        LumLogError("BeginVertexArrays: %d floats refused", a_nFloats);
        l_memory.DisableVertexArrayRange();
        return 0;
    }
    vad::RecordFields l_fields;
    // Without a record the defaults serve as owner and id, and there is nowhere to note the index
    // of a new block.
    const bool l_bRecord = vad::ReadRecord(a_nRecord, l_fields);
    if (!l_bRecord) {
        LumLogError("BeginVertexArrays: handle 0x%08X is no primitive record", a_nRecord);
    }
    const int32_t l_nKey = GetVertexCacheKey(l_fields.m_pOwner);

    if (l_memory.m_bUseVertexMemory && l_memory.IsVertexMemoryActive()) {
        // A current first block is not enough: when the primitive needs more bytes than before,
        // the blocks behind it may belong to another owner.
        if (l_memory.IsBlockCurrent(l_fields.m_nCacheId, l_nKey) &&
            vad::OwnedRunBytes(l_fields.m_nCacheId, l_nKey) >= l_nBytes) {
            r_block.m_bCached = 1;
            r_block.m_pPosition = static_cast<uint8_t*>(l_memory.MemoryPartitionGetData(l_fields.m_nCacheId));
        } else {
            r_block.m_pPosition =
                static_cast<uint8_t*>(l_memory.AllocateFromFirstPartition(static_cast<int32_t>(l_nBytes), l_nKey));
            if (r_block.m_pPosition != nullptr && l_bRecord) {
                // Stored in the record so that the next call can find the block again.
                l_fields.m_nCacheId = l_memory.LastAllocationIndex();
                vad::WriteRecord(a_nRecord, l_fields);
            }
        }
        if (r_block.m_pPosition != nullptr) {
            // The end is also held to that of the partition, so BlockHasRoom refuses an array that
            // would run past it.
            r_block.m_pEnd = std::min(r_block.m_pPosition + l_nBytes, vad::FirstPartitionEnd());
        }
    }

    if (r_block.m_pPosition == nullptr) {
        r_block = vad::BlockState{};
        l_memory.DisableVertexArrayRange();
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        // Compiled vertex arrays are used when no block was had. 800 floats at 8 a vertex give a
        // lock of 100 vertices.
        if (l_memory.m_bUseCompiledVertexArrays && HasCompiledVertexArray() && a_nPerVertex > 0 &&
            l_gl.glLockArraysEXT != nullptr) {
            if (a_pPrimitive != nullptr) {
                // The primitive's arrays are set next; LockPrimitiveArrays locks them once they are.
                r_block.m_nLockVertices = a_nFloats / a_nPerVertex;
            } else {
                // Without a primitive nothing is left waiting for LockPrimitiveArrays, so the lock
                // is made here.
                l_gl.glLockArraysEXT(0, a_nFloats / a_nPerVertex);
            }
        }
        return 0;
    }
    l_memory.EnableVertexArrayRange();
    // Reuse skips the setters altogether, so the pointers have to be set here: the primitive knows
    // its own layout, and without one the block is taken as bare positions.
    if (r_block.m_bCached && a_bReuse) {
        if (a_pPrimitive != nullptr) {
            a_pPrimitive->SetPackedArrays(r_block.m_pPosition);
        } else {
            qdv::gl::GL().glVertexPointer(3, GL_FLOAT, 0, r_block.m_pPosition);
        }
        return 1;
    }
    // The space may be the owner's from before, but its content is to be replaced; with the flag
    // cleared CopyIntoBlock writes again.
    r_block.m_bCached = 0;
    return 0;
}

// Has to come after the primitive's arrays are set, since the driver may read them from the moment
// of the lock. The waiting count is taken and zeroed, so a second call does nothing.
void LockPrimitiveArrays()
{
    vad::BlockState& r_block = vad::Block();
    const int32_t l_nVertices = r_block.m_nLockVertices;
    r_block.m_nLockVertices = 0;
    if (l_nVertices <= 0) {
        return;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // With every array in a GL buffer there is no client memory to prepare. m_bLockSkipped records
    // that no lock was made.
    if (r_block.m_bClientArrays == 0) {
        VertexMemory().m_bLockSkipped = 1;
    } else if (l_gl.glLockArraysEXT != nullptr) {
        VertexMemory().m_bLockSkipped = 0;
        l_gl.glLockArraysEXT(0, l_nVertices);
    }
}

// Once arrays have been placed, it is the address for the next one and not the start of the block.
uint8_t* GetVertexArrayBlock()
{
    return vad::Block().m_pPosition;
}

int IsVertexArrayBlockCached()
{
    return vad::Block().m_bCached;
}

// Returns 1 when the array is set and 0, after a log line, when the request is too short or a
// count is negative. A stride of 0 means packed records. The three setters that follow keep the
// same rules.
int SetVertexPointer(int32_t a_nStride, RequestHandle a_nRequest, int32_t a_nVertices)
{
    return vad::SetArray(vad::kVertexArray, a_nStride, a_nRequest, a_nVertices);
}

int SetColorPointer(int32_t a_nStride, RequestHandle a_nRequest, int32_t a_nVertices)
{
    return vad::SetArray(vad::kColourArray, a_nStride, a_nRequest, a_nVertices);
}

int SetNormalPointer(int32_t a_nStride, RequestHandle a_nRequest, int32_t a_nVertices)
{
    return vad::SetArray(vad::kNormalArray, a_nStride, a_nRequest, a_nVertices);
}

int SetTexCoordPointer(int32_t a_nStride, RequestHandle a_nRequest, int32_t a_nVertices)
{
    return vad::SetArray(vad::kTexCoordArray, a_nStride, a_nRequest, a_nVertices);
}

// Meant for data that stays the same between draws: it is uploaded once and then drawn from its
// buffer, so code that rewrites the request has to call ForgetStaticArray. The records must be
// packed.
int SetStaticVertexPointer(RequestHandle a_nRequest, int32_t a_nVertices)
{
    return vad::SetStaticArray(vad::kVertexArray, a_nRequest, a_nVertices);
}

int SetStaticNormalPointer(RequestHandle a_nRequest, int32_t a_nVertices)
{
    return vad::SetStaticArray(vad::kNormalArray, a_nRequest, a_nVertices);
}

int SetStaticTexCoordPointer(RequestHandle a_nRequest, int32_t a_nVertices)
{
    return vad::SetStaticArray(vad::kTexCoordArray, a_nRequest, a_nVertices);
}

int SetStaticColorPointer(RequestHandle a_nRequest, int32_t a_nVertices)
{
    return vad::SetStaticArray(vad::kColourArray, a_nRequest, a_nVertices);
}

void ForgetStaticArray(RequestHandle a_nRequest)
{
    // Raised even when the request has no buffer of its own, because a merged run may hold a copy
    // of its data and learns of the change by this count.
    ++vad::Merged().m_versions[a_nRequest];
    vad::StaticArrays& r_statics = vad::Statics();
    const auto l_it = r_statics.m_arrays.find(a_nRequest);
    if (l_it == r_statics.m_arrays.end()) {
        return;
    }
    // Unbound before the deletion so that the mirror does not keep the old name. If GL gave that
    // name to a new buffer, the bind would be skipped.
    if (vad::BoundArrayBuffer() == l_it->second.m_nBuffer) {
        vad::UnbindArrayBuffer();
    }
    if (vad::BoundIndices().m_nBuffer == l_it->second.m_nBuffer) {
        vad::UnbindIndexBuffer();
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (l_gl.glDeleteBuffersARB != nullptr) {
        l_gl.glDeleteBuffersARB(1, &l_it->second.m_nBuffer);
    }
    r_statics.m_arrays.erase(l_it);
}

// Drops every static buffer and merged run. With a_bDeleteNames 0 no GL call is made and the names
// are merely forgotten, which suits a context that has already gone.
void ResetStaticArrays(int a_bDeleteNames)
{
    vad::StaticArrays& r_statics = vad::Statics();
    if (a_bDeleteNames != 0) {
        vad::UnbindArrayBuffer();
        vad::UnbindIndexBuffer();
    }
    // Zeroed before the merged runs are cleared, so DeleteMergedRun finds none of their buffers
    // bound and has nothing to unbind.
    vad::BoundArrayBuffer() = 0;
    vad::BoundIndices().m_nBuffer = 0;
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (a_bDeleteNames != 0 && l_gl.glDeleteBuffersARB != nullptr) {
        for (const auto& r_entry : r_statics.m_arrays) {
            l_gl.glDeleteBuffersARB(1, &r_entry.second.m_nBuffer);
        }
    }
    r_statics.m_arrays.clear();
    // Makes HasBufferObjects ask the next context afresh.
    r_statics.m_nAvailable = -1;
    vad::ClearMergedRuns(a_bDeleteNames != 0);
}

// Unbinds even while a run is open, unlike EndPrimitiveStaticArrays, which then leaves the buffer
// for the next mesh.
void EndStaticArrays()
{
    vad::UnbindArrayBuffer();
}

void BeginStaticIndexRun()
{
    ++vad::BoundIndices().m_nRuns;
}

void EndStaticIndexRun()
{
    vad::IndexBinding& r_bound = vad::BoundIndices();
    // An extra call finds the count at 0 and leaves it there, so it cannot upset the next run.
    if (r_bound.m_nRuns > 0) {
        --r_bound.m_nRuns;
    }
    if (r_bound.m_nRuns == 0) {
        vad::UnbindIndexBuffer();
        // EndPrimitiveStaticArrays leaves the array buffer bound during a run, so the end of the
        // last run has to put it back too.
        vad::UnbindArrayBuffer();
    }
}

void EndPrimitiveStaticArrays()
{
    if (vad::BoundIndices().m_nRuns == 0) {
        vad::UnbindArrayBuffer();
    }
}

void EndStaticIndices()
{
    vad::UnbindIndexBuffer();
}

// Turning it off deletes nothing: buffers made earlier stay in the map and are used again once it
// is on.
void SetStaticArrayBuffers(int a_bOn)
{
    vad::Statics().m_bOn = a_bOn != 0 ? 1 : 0;
}

// Buffers of merged runs are not included; CountMergedStaticRuns tells of those.
int32_t CountStaticArrayBuffers()
{
    return static_cast<int32_t>(vad::Statics().m_arrays.size());
}

int SetSkinWeightAttribs(RequestHandle a_nWeights, RequestHandle a_nSlots, int32_t a_nVertices)
{
    // The skinning programs exist only with NV vertex programs.
    if ((GetGLCapabilityWord() & (1u << kGLCapNVVertexProgram)) == 0) {
        return 0;
    }
    const char* const l_pOperation = "SetSkinWeightAttribs";
    const uint8_t* l_pWeights = nullptr;
    const uint8_t* l_pSlots = nullptr;
    // Four float weights make 16 bytes and four short slots 8, so a vertex takes 24 in the block.
    if (!vad::SourceData(a_nWeights, 0, a_nVertices, 16, l_pOperation, l_pWeights) ||
        !vad::SourceData(a_nSlots, 0, a_nVertices, 8, l_pOperation, l_pSlots)) {
        return 0;
    }
    if (vad::BlockInUse()) {
        // Room is asked for both arrays at once, so either both go into the block or neither does.
        // In the second case the pointers still name the requests' own storage.
        if (vad::BlockHasRoom(int64_t{a_nVertices} * 24, l_pOperation)) {
            l_pWeights = vad::CopyIntoBlock(l_pWeights, 16, a_nVertices, 16);
            l_pSlots = vad::CopyIntoBlock(l_pSlots, 8, a_nVertices, 8);
        }
        vad::PointAttribute(1, 4, GL_FLOAT, l_pWeights);
        vad::PointAttribute(4, 4, GL_SHORT, l_pSlots);
    } else {
        // The weights and slots never change with the pose: like the node's other arrays they are
        // uploaded once and drawn from their buffers, so that the driver copies nothing per frame.
        const bool l_bBuffers = !RequestPool().IsInVideoMemory(a_nWeights) && !RequestPool().IsInVideoMemory(a_nSlots);
        // An attribute call takes hold of the buffer bound at that moment, so the weights are
        // bound and pointed before the slots are bound. An array that gets no buffer falls back to
        // its client address without affecting the other.
        const bool l_bWeightsInBuffer =
            l_bBuffers && vad::BindStaticBuffer(GL_ARRAY_BUFFER_ARB, a_nWeights, l_pWeights) != 0;
        vad::PointAttribute(1, 4, GL_FLOAT, l_bWeightsInBuffer ? nullptr : l_pWeights, l_bWeightsInBuffer);
        const bool l_bSlotsInBuffer = l_bBuffers && vad::BindStaticBuffer(GL_ARRAY_BUFFER_ARB, a_nSlots, l_pSlots) != 0;
        vad::PointAttribute(4, 4, GL_SHORT, l_bSlotsInBuffer ? nullptr : l_pSlots, l_bSlotsInBuffer);
        // An array in a GL buffer lies outside the vertex array range.
        if (l_bWeightsInBuffer || l_bSlotsInBuffer) {
            VertexMemory().DisableVertexArrayRange();
        }
    }
    RequestPool().Flush(a_nWeights);
    RequestPool().Flush(a_nSlots);
    return 1;
}

int SetTangentSpaceAttribs(RequestHandle a_nRow1, RequestHandle a_nRow2, RequestHandle a_nRow3, int32_t a_nVertices)
{
    if (!HasNVShaderPath()) {
        return 0;
    }
    const char* const l_pOperation = "SetTangentSpaceAttribs";
    const RequestHandle l_aRows[3] = {a_nRow1, a_nRow2, a_nRow3};
    const uint8_t* l_apData[3] = {};
    for (int i = 0; i < 3; ++i) {
        // All three rows are checked before the first pointer is set, so a refusal leaves the
        // attributes as they were.
        if (!vad::SourceData(l_aRows[i], 0, a_nVertices, 12, l_pOperation, l_apData[i])) {
            return 0;
        }
    }
    if (vad::BlockInUse() && vad::BlockHasRoom(int64_t{a_nVertices} * 36, l_pOperation)) {
        // The blocks are fenced after the part is drawn, not here: fencing before the draw would let
        // a later allocation overwrite them while the card still reads them.
        for (int i = 0; i < 3; ++i) {
            vad::PointAttribute(12 + i, 3, GL_FLOAT, vad::CopyIntoBlock(l_apData[i], 12, a_nVertices, 12));
        }
        vad::ClientActiveTexture(GL_TEXTURE0_ARB);
        return 1;
    }
    // Here the rows travel as texture coordinates of units 1 to 3, which is where a GLSL program
    // finds them as gl_MultiTexCoord1 to gl_MultiTexCoord3.
    if (UseVertexShaderPath()) {
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        for (int i = 0; i < 3; ++i) {
            vad::ClientActiveTexture(GL_TEXTURE1_ARB + i);
            // PointArray would pass two components for texture coordinates and the rows have
            // three, so its unbinding and its flag are repeated here by hand.
            vad::UnbindArrayBuffer();
            vad::Block().m_bClientArrays = 1;
            l_gl.glTexCoordPointer(3, GL_FLOAT, 0, l_apData[i]);
        }
        // Unit 0 is selected again so that the next texture coordinate pointer does not land on
        // unit 3.
        vad::ClientActiveTexture(GL_TEXTURE0_ARB);
        return 1;
    }
    for (int i = 0; i < 3; ++i) {
        vad::PointAttribute(12 + i, 3, GL_FLOAT, l_apData[i]);
    }
    return 1;
}

// Writes the vector from each vertex to the light, not normalised, and points attribute 15 at the
// result. a_vLight has to be in the same space as the positions. SetHalfVectorAttrib uses the same
// attribute, so the later of the two calls counts.
int SetLightVectorAttrib(RequestHandle a_nOutput, const Vector& a_vLight, RequestHandle a_nPositions,
                         int32_t a_nVertices)
{
    uint8_t* l_pOutput = nullptr;
    if (!vad::ForEachSkinVertex(a_nOutput, a_nPositions, a_nVertices, 12, "SetLightVectorAttrib", l_pOutput,
                                [&](const Vector& a_vVertex, uint8_t* r_pTerm) {
                                    vad::WriteVector(r_pTerm, a_vLight - a_vVertex);
                                })) {
        return 0;
    }
    vad::PointAttribute(15, 3, GL_FLOAT, l_pOutput);
    return 1;
}

int SetHalfVectorAttrib(RequestHandle a_nOutput, const Vector& a_vLight, const Vector& a_vEye,
                        RequestHandle a_nPositions, int32_t a_nVertices)
{
    uint8_t* l_pOutput = nullptr;
    if (!vad::ForEachSkinVertex(a_nOutput, a_nPositions, a_nVertices, 12, "SetHalfVectorAttrib", l_pOutput,
                                [&](const Vector& a_vVertex, uint8_t* r_pTerm) {
                                    // Both directions are normalised before they are added, so
                                    // that the nearer of light and eye does not weigh less.
                                    // Directions (1, 0, 0) and (0, 1, 0) give about (0.707, 0.707,
                                    // 0).
                                    const Vector l_vToLight = NormalizeVector(a_vLight - a_vVertex);
                                    const Vector l_vToEye = NormalizeVector(a_vEye - a_vVertex);
                                    vad::WriteVector(r_pTerm, NormalizeVector(l_vToLight + l_vToEye));
                                })) {
        return 0;
    }
    vad::PointAttribute(15, 3, GL_FLOAT, l_pOutput);
    return 1;
}

int FillAttenuationBytes(RequestHandle a_nOutput, const Vector& a_vLight, float a_fRadius, RequestHandle a_nPositions,
                         int32_t a_nVertices)
{
    // Written as a negated comparison so that a radius that is not a number is refused along with
    // zero and negative ones.
    if (!(a_fRadius > 0.0f)) {
        LumLogError("FillAttenuationBytes: radius %g refused", static_cast<double>(a_fRadius));
        return 0;
    }
    const float l_fK = 9.0f / (2.0f * a_fRadius * a_fRadius);
    uint8_t* l_pOutput = nullptr;
    // Fills one byte a vertex and sets no pointer. The byte is 0 at the light and nears 255 far
    // away: at a distance equal to the radius l_fK times the square is 4.5, so the value is 1 - 1
    // / 5.5 = 0.818 and the byte 209. With a block in use the bytes go there and not into
    // a_nOutput.
    return vad::ForEachSkinVertex(a_nOutput, a_nPositions, a_nVertices, 1, "FillAttenuationBytes", l_pOutput,
                                  [&](const Vector& a_vVertex, uint8_t* r_pTerm) {
                                      const Vector l_vOffset = a_vVertex - a_vLight;
                                      const float l_fValue =
                                          1.0f - 1.0f / (l_fK * DotProduct(l_vOffset, l_vOffset) + 1.0f);
                                      *r_pTerm = static_cast<uint8_t>(l_fValue * 255.0f + 0.5f);
                                  })
               ? 1
               : 0;
}

int DrawRequestElements(int a_nKind, int32_t a_nCount, int32_t a_nFirst, RequestHandle a_nIndices)
{
    return DrawIndexed(a_nKind, a_nCount, a_nFirst, a_nIndices);
}

int DrawStaticRequestElements(int a_nKind, int32_t a_nCount, int32_t a_nFirst, RequestHandle a_nIndices)
{
    constexpr int kPrimitiveGroup = 48;
    // Indices have 2 bytes, so 12 of them from index 6 on end at byte 36. The sum is made in 64
    // bits so that it cannot wrap.
    const int64_t l_nEnd = (int64_t{a_nFirst} + a_nCount) * 2;
    if (a_nKind < 0 || a_nKind >= kPrimKindCount || a_nFirst < 0 || a_nCount <= 0 ||
        l_nEnd > RequestPool().GetSize(a_nIndices)) {
        // Refused and logged there.
        return DrawIndexed(a_nKind, a_nCount, a_nFirst, a_nIndices);
    }
    // 0 means the request gets no buffer, and DrawIndexed draws from its storage instead.
    if (vad::BindStaticBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, a_nIndices, RequestPool().GetData(a_nIndices)) == 0) {
        if (DrawIndexed(a_nKind, a_nCount, a_nFirst, a_nIndices) == 0) {
            return 0;
        }
    } else {
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        // With an index buffer bound the last argument is a byte offset into it, twice the first
        // index.
        l_gl.glDrawElements(GetGLConstant(kPrimitiveGroup + a_nKind), a_nCount, GL_UNSIGNED_SHORT,
                            reinterpret_cast<const void*>(static_cast<intptr_t>(a_nFirst) * 2));
        if (vad::BoundIndices().m_nRuns == 0) {
            vad::UnbindIndexBuffer();
        }
    }
    // Reached on both paths, but only after a draw that went through, so refused draws do not
    // count towards a flush.
    vad::NoteDrawnIndices(a_nCount);
    return 1;
}

// 0 means nothing was drawn and the meshes still have to be drawn in another way. 1 means the run
// is done, even when it had no triangles left to draw.
int DrawMergedStaticMeshes(const MergedMeshSource* a_pMeshes, int32_t a_nCount)
{
    vad::StaticArrays& r_statics = vad::Statics();
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    CVertexMemory& l_memory = VertexMemory();
    // Merging also gives way to vertex memory while that is active, since the run's arrays would
    // lie outside its range.
    if (a_pMeshes == nullptr || a_nCount <= 0 || r_statics.m_bOn == 0 || !vad::HasBufferObjects() ||
        l_gl.glGenBuffersARB == nullptr || l_gl.glBindBufferARB == nullptr || l_gl.glBufferDataARB == nullptr ||
        (l_memory.m_bUseVertexMemory && l_memory.IsVertexMemoryActive())) {
        return 0;
    }
    vad::MergedRun* l_pRun = vad::FindMergedRun(a_pMeshes, a_nCount);
    if (l_pRun == nullptr) {
        return 0;
    }
    // As a primitive's binding leaves it: no block, every array from a buffer, nothing to lock.
    vad::Block() = vad::BlockState{};
    l_memory.DisableVertexArrayRange();
    GLuint& r_nBoundArrays = vad::BoundArrayBuffer();
    if (r_nBoundArrays != l_pRun->m_nArrays) {
        l_gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, l_pRun->m_nArrays);
        r_nBoundArrays = l_pRun->m_nArrays;
    }
    // With a buffer bound GL reads pointer arguments as byte offsets, so the offsets of the
    // interleaved layout are passed in pointer form.
    auto l_offset = [](int32_t a_nBytes) { return reinterpret_cast<const void*>(static_cast<intptr_t>(a_nBytes)); };
    const GLsizei l_nStride = l_pRun->m_nStride;
    // The colour and texture coordinate arrays are switched on or off to fit the run. The vertex
    // and normal arrays are only pointed, so they must already be enabled.
    if (l_pRun->m_nColourOffset >= 0) {
        l_gl.glEnableClientState(GL_COLOR_ARRAY);
        l_gl.glColorPointer(4, GL_UNSIGNED_BYTE, l_nStride, l_offset(l_pRun->m_nColourOffset));
    } else {
        l_gl.glDisableClientState(GL_COLOR_ARRAY);
    }
    if (l_pRun->m_nTexCoordOffset >= 0) {
        l_gl.glTexCoordPointer(2, GL_FLOAT, l_nStride, l_offset(l_pRun->m_nTexCoordOffset));
        l_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    } else {
        l_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    l_gl.glNormalPointer(GL_FLOAT, l_nStride, l_offset(12));
    l_gl.glVertexPointer(3, GL_FLOAT, l_nStride, l_offset(0));
    // A run of nothing but degenerate triangles has no indices, and the draw is left out.
    if (l_pRun->m_nIndexCount > 0) {
        GLuint& r_nBoundIndices = vad::BoundIndices().m_nBuffer;
        if (r_nBoundIndices != l_pRun->m_nIndices) {
            l_gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, l_pRun->m_nIndices);
            r_nBoundIndices = l_pRun->m_nIndices;
        }
        l_gl.glDrawElements(GL_TRIANGLES, l_pRun->m_nIndexCount, l_pRun->m_nIndexType, nullptr);
        vad::NoteDrawnIndices(l_pRun->m_nIndexCount);
    }
    // Outside a run the index binding goes at once, also after a build that has just bound a new
    // buffer.
    if (vad::BoundIndices().m_nRuns == 0) {
        vad::UnbindIndexBuffer();
    }
    EndPrimitiveStaticArrays();
    return 1;
}

int32_t CountMergedStaticRuns()
{
    return static_cast<int32_t>(vad::Merged().m_runs.size());
}

// Rebuilds count too, so a figure that climbs from frame to frame points to runs whose meshes,
// placements or requests keep changing.
int64_t CountMergedStaticBuilds()
{
    return vad::Merged().m_nBuilds;
}

void SetDrawFlushIndices(int32_t a_nIndices)
{
    // The pending count starts over along with the new interval; zero or a negative number turns
    // the flushing off.
    vad::Flushes() = vad::FlushState{};
    vad::Flushes().m_nEvery = a_nIndices > 0 ? a_nIndices : 0;
}

int DrawRequestArrays(int a_nKind, int32_t a_nCount, int32_t a_nFirst)
{
    constexpr int kPrimitiveGroup = 48;
    // A bad kind or start is logged, while an empty draw below is refused quietly; both return 0.
    if (a_nKind < 0 || a_nKind >= kPrimKindCount || a_nFirst < 0) {
        LumLogError("DrawRequestArrays: primitive kind %d from vertex %d refused", a_nKind, a_nFirst);
        return 0;
    }
    if (a_nCount <= 0) {
        return 0;
    }
    qdv::gl::GL().glDrawArrays(GetGLConstant(kPrimitiveGroup + a_nKind), a_nFirst, a_nCount);
    return 1;
}

int32_t GetRequestSize(RequestHandle a_nRequest)
{
    return RequestPool().GetSize(a_nRequest);
}

void MakeRequestResident(RequestHandle a_nRequest, int32_t a_nSize)
{
    RequestPool().MakeResident(a_nRequest, a_nSize);
}

void UnlockRequest(RequestHandle a_nRequest)
{
    RequestPool().Flush(a_nRequest);
}

void RebuildObjectBuffers()
{
    RequestPool().RecreateObjectBuffers();
}

void FreeObjectBuffers()
{
    RequestPool().DeleteObjectBuffers();
}

// GL applies the last matrix first, so a point is moved by minus the camera position and then
// rotated. With the camera at (10, 0, 0) the point (12, 0, 0) becomes (2, 0, 0) before the
// rotation. GL_MODELVIEW stays the current matrix mode.
void SetViewMatrix(const Vector& a_vPosition, const Quaternion& a_qOrientation)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    GLfloat l_aRotation[16];
    RotationTranslationMatrix({0.0f, 0.0f, 0.0f}, a_qOrientation, l_aRotation);
    l_gl.glMatrixMode(GL_MODELVIEW);
    l_gl.glLoadIdentity();
    l_gl.glMultMatrixf(l_aRotation);
    l_gl.glTranslatef(-a_vPosition.x, -a_vPosition.y, -a_vPosition.z);
}

void InitRenderState(LumContext* a_pContext, LumWindow* a_pWindow)
{
    LumContextState& r_state = GetLumContextState();
    r_state.m_pRenderStateContext = a_pContext;
    r_state.m_pRenderStateWindow = a_pWindow;
    // A block position from before this setup must not be taken for a place to copy arrays to.
    vad::Block() = vad::BlockState{};
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glEnable(GL_ALPHA_TEST);
    // With GL_LEQUAL a later pass over the same geometry still draws where the depths are equal.
    l_gl.glDepthFunc(GL_LEQUAL);
    l_gl.glEnable(GL_TEXTURE_2D);
    l_gl.glEnable(GL_LIGHTING);
}

void ResetBumpTextureUnits()
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (HasNVRegisterCombiners()) {
        l_gl.glDisable(GL_REGISTER_COMBINERS_NV);
    }
    RenderModeState& r_modes = GetRenderModeState();
    // Unit 1 is touched only when a render mode marked it as in use, and the marks are cleared so
    // that a second call leaves it alone.
    if (r_modes.m_bUnit1InUse) {
        vad::ActiveTexture(GL_TEXTURE1_ARB);
        if (r_modes.m_bUnit1Texturing) {
            // Through the tracked state, so the next bind knows the cube-map target is off.
            BindTextureName(0, false);
            l_gl.glDisable(GL_TEXTURE_2D);
            r_modes.m_bUnit1Texturing = 0;
        }
        if (HasCubeMap()) {
            l_gl.glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        }
        r_modes.m_bUnit1InUse = 0;
    }
    // Done on every path, so the caller finds unit 0 active whether or not unit 1 was cleaned up.
    vad::ActiveTexture(GL_TEXTURE0_ARB);
    l_gl.glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
}

void DrawDebugQuads()
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glDisable(GL_LIGHTING);
    l_gl.glDisable(GL_TEXTURE_2D);
    // Without the depth test the outlines show even behind other geometry.
    l_gl.glDisable(GL_DEPTH_TEST);
    const List<RequestHandle>& l_quads = vad::DebugQuads();
    for (int32_t i = 0; i < l_quads.Num(); ++i) {
        vad::DrawDebugQuadOutline(l_quads[i]);
    }
    l_gl.glEnable(GL_DEPTH_TEST);
    l_gl.glEnable(GL_LIGHTING);
}

RequestHandle AddDebugQuad(const Vector a_aCorners[4], uint32_t a_nColour)
{
    // Five corners of 16 bytes, one more than DrawDebugQuadOutline reads.
    constexpr int32_t kQuadBytes = 80;
    RequestHandle l_nQuad = kNoRequest;
    RequestPoolAllocate(0, kQuadBytes, 0, 0, l_nQuad);
    auto* l_pData = static_cast<uint8_t*>(RequestPoolGetData(l_nQuad, 0));
    if (l_pData == nullptr) {
        LumLogError("AddDebugQuad: no request for the quad");
        return kNoRequest;
    }
    // The lowest byte comes first and is red when drawn: 0xFF0000FF stores 255, 0, 0, 255, an
    // opaque red.
    const uint8_t l_aColour[4] = {static_cast<uint8_t>(a_nColour), static_cast<uint8_t>(a_nColour >> 8),
                                  static_cast<uint8_t>(a_nColour >> 16), static_cast<uint8_t>(a_nColour >> 24)};
    // The first corner once more closes the outline for whoever draws it as a strip.
    for (int32_t i = 0; i < 5; ++i) {
        uint8_t* l_pCorner = l_pData + i * 16;
        vad::WriteVector(l_pCorner, a_aCorners[i % 4]);
        std::memcpy(l_pCorner + 12, l_aColour, 4);
    }
    RequestPool().Flush(l_nQuad);
    // A quad that does not get into the list could not be found by RemoveDebugQuad, so its request
    // is freed here.
    if (vad::DebugQuads().Add(l_nQuad) < 0) {
        RequestPoolFreeChecked(l_nQuad);
        return kNoRequest;
    }
    return l_nQuad;
}

void RemoveDebugQuad(RequestHandle a_nQuad)
{
    List<RequestHandle>& r_quads = vad::DebugQuads();
    const int32_t l_nIndex = r_quads.IndexOf(a_nQuad);
    // A handle that is not in the list is left alone and its request is not freed, so removing a
    // quad twice has no further effect.
    if (l_nIndex < 0) {
        return;
    }
    r_quads.RemoveAt(l_nIndex);
    RequestPoolFreeChecked(a_nQuad);
}

// Refers to the live list, so adding or removing a quad while going through it changes what the
// loop sees.
const List<RequestHandle>& GetDebugQuads()
{
    return vad::DebugQuads();
}
