/*
 * Drives the engine's vertex-array, element and debug-draw calls and checks what reaches GL: the
 * recorded call text, the captured pointers, the bytes written to vertex memory and, in the tests
 * with an offscreen context, the pixels. The fixture builds requests through the engine's pool,
 * selects extensions by a driver string and frees the requests after each test. Engine state such
 * as the capability cache, vertex memory, the host kind, the static-buffer switch and the log path
 * outlives a test, so whatever a test changes has to be put back. Tests on a real context detect
 * extensions anew after it exists, connect the GL backends, and disconnect them while the context
 * is still alive.
 */
#include "lumarin/vertexarrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "lumarin/engineswitches.h"
#include "lumarin/glcaps.h"
#include "lumarin/glbackends.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumhost.h"
#include "lumarin/rendermode.h"
#include "lumarin/texture.h"
#include "lumarin/part.h"
#include "lumarin/vertexmemory.h"
#include "lumarin/vertexprimitive.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"
#include "testsupport/refraster.h"
#include "testsupport/tempinstall.h"

namespace vertexarrays_test {

// Vertex memory over ordinary memory, as a driver with the array range would give it.
class FakeRangeGL final : public CVertexMemoryGL {
public:
    // Fills the memory with zeros, which lets a test prove that nothing was copied by finding a
    // zero in the first byte. A further call may move the storage, so addresses taken earlier are
    // then stale.
    void* AllocateMemory(int32_t a_nSize, float, float, float) override
    {
        m_memory.assign(static_cast<size_t>(a_nSize), 0);
        return m_memory.data();
    }
    // The vector keeps owning the bytes, so freeing has nothing to do here.
    void FreeMemory(void*) override {}
    void VertexArrayRange(int32_t, void*) override {}
    // Keeps the last state asked for, so a test can see that opening a block switched the array
    // range on.
    void SetArrayRangeState(bool a_bEnable) override { m_bRangeOn = a_bEnable; }
    // Names start at 1, so 0 is not handed out as a fence until the counter wraps.
    uint32_t GenFence() override { return ++m_nFences; }
    void DeleteFence(uint32_t) override {}
    // Counts settings rather than names. Vertex memory fences by 1024-byte block, so this tells
    // how many blocks a flush covered.
    void SetFence(uint32_t) override { ++m_nFencesSet; }
    // Returns at once: no hardware reads this memory, so there is nothing to wait for.
    void FinishFence(uint32_t) override {}
    void UnlockArrays() override {}

    std::vector<uint8_t> m_memory;
    uint32_t m_nFences = 0;
    int m_nFencesSet = 0;
    bool m_bRangeOn = false;
};

// Object buffers named from 41 on.
class ObjectBuffers final : public CObjectBufferGL {
public:
    // Ignores size and data and counts up, so the first buffer is 41, a number easy to spot as the
    // buffer argument in the recorded call text.
    uint32_t NewObjectBuffer(int32_t, const void*) override { return m_nNext++; }
    void UpdateObjectBuffer(uint32_t, int32_t, int32_t, const void*) override {}
    void FreeObjectBuffer(uint32_t) override {}

private:
    uint32_t m_nNext = 41;
};

// Records the blocks it is pointed at; its arrays are the test's own.
class PackedPrimitive final : public VertexPrimitive {
public:
    // The base gets no owner; the tests use the object just as a receiver of block addresses.
    PackedPrimitive() : VertexPrimitive(nullptr) {}
    void Refresh() override {}
    void SetSourceArrays() override {}
    // Notes the address and calls no GL, so an empty capture list after a reuse shows that the
    // engine set no pointer of its own.
    void SetPackedArrays(uint8_t* a_pBlock) override { m_blocks.push_back(a_pBlock); }
    std::vector<uint8_t*> m_blocks;
};

// The addresses and strides the engine handed to GL's pointer entries, by entry name.
struct PointerCall {
    // The entry's short name; attribute arrays carry their index, as in "attribute12".
    std::string m_sEntry;
    // Compared as an address and not read through, so it may point into a request or into the fake
    // vertex memory.
    const void* m_pPointer;
    // Bytes between vertices as GL received them, where 0 means tightly packed; element calls have
    // no stride and store 0.
    GLsizei m_nStride;
};
// Global because the driver table holds plain function pointers, which cannot carry an object. The
// list grows until a capture is constructed or a test clears it.
std::vector<PointerCall> g_pointers;

void CaptureVertex(GLint, GLenum, GLsizei a_nStride, const void* a_pPointer)
{
    g_pointers.push_back({"vertex", a_pPointer, a_nStride});
}
void CaptureColour(GLint, GLenum, GLsizei a_nStride, const void* a_pPointer)
{
    g_pointers.push_back({"colour", a_pPointer, a_nStride});
}
void CaptureNormal(GLenum, GLsizei a_nStride, const void* a_pPointer)
{
    g_pointers.push_back({"normal", a_pPointer, a_nStride});
}
void CaptureTexCoord(GLint, GLenum, GLsizei a_nStride, const void* a_pPointer)
{
    g_pointers.push_back({"texcoord", a_pPointer, a_nStride});
}
// The index goes into the name, so attributes 1 and 4 can be told apart in a failure message.
void CaptureAttribute(GLuint a_nIndex, GLint, GLenum, GLsizei a_nStride, const void* a_pPointer)
{
    g_pointers.push_back({"attribute" + std::to_string(a_nIndex), a_pPointer, a_nStride});
}
// With no element buffer bound, the pointer is the address of the first index drawn, so it shows
// how the start index was applied.
void CaptureElements(GLenum, GLsizei, GLenum, const void* a_pPointer)
{
    g_pointers.push_back({"elements", a_pPointer, 0});
}

// Puts the capturing entries into the driver's table, behind the recorder, for its lifetime.
class PointerCapture {
public:
    // The table is copied in the initialiser, before the body overwrites its entries. The recorder
    // still writes its text for the same calls, so a test can check the text and the addresses
    // side by side.
    PointerCapture() : m_saved(qdv::gl::DriverDispatch())
    {
        g_pointers.clear();
        qdv::gl::Dispatch& r_driver = qdv::gl::DriverDispatch();
        r_driver.glVertexPointer = &CaptureVertex;
        r_driver.glColorPointer = &CaptureColour;
        r_driver.glNormalPointer = &CaptureNormal;
        r_driver.glTexCoordPointer = &CaptureTexCoord;
        r_driver.glVertexAttribPointerNV = &CaptureAttribute;
        r_driver.glDrawElements = &CaptureElements;
    }
    // Puts back the six replaced entries one by one instead of the whole table, so a change made
    // to another entry in the meantime survives.
    ~PointerCapture()
    {
        qdv::gl::Dispatch& r_driver = qdv::gl::DriverDispatch();
        r_driver.glVertexPointer = m_saved.glVertexPointer;
        r_driver.glColorPointer = m_saved.glColorPointer;
        r_driver.glNormalPointer = m_saved.glNormalPointer;
        r_driver.glTexCoordPointer = m_saved.glTexCoordPointer;
        r_driver.glVertexAttribPointerNV = m_saved.glVertexAttribPointerNV;
        r_driver.glDrawElements = m_saved.glDrawElements;
    }
    // A copy would restore the saved entries a second time when it is destroyed, perhaps over a
    // later capture.
    PointerCapture(const PointerCapture&) = delete;
    PointerCapture& operator=(const PointerCapture&) = delete;

private:
    qdv::gl::Dispatch m_saved;
};

// With these names both the skin weight and the tangent attribute calls succeed. The list names no
// buffer object extension, so the arrays stay client pointers whose addresses can be compared.
const char* const kNVShaderPath =
    "GL_EXT_bgra GL_ARB_multitexture GL_NV_register_combiners GL_EXT_texture_cube_map GL_NV_vertex_program";

class VertexArraysTest : public ::testing::Test {
protected:
    // Sends the error log into the temporary install, where each test starts without entries, and
    // drops capability answers left by an earlier test.
    void SetUp() override
    {
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        ResetGLCapabilities();
    }
    // Requests are freed first, while the fake vertex memory is still attached, because one of
    // them may live inside it. After that the shared state returns to what the next test expects.
    void TearDown() override
    {
        for (const RequestHandle l_nHandle : m_handles) {
            RequestPoolFreeChecked(l_nHandle);
        }
        // The vertex memory object outlives the fixture but m_range does not, so the pointer to it
        // must be dropped here.
        VertexMemory().SetGL(nullptr, 0, 0);
        // Tests set these switches to 0, so both are put back to 1 whether or not the test did.
        VertexMemory().m_bUseVertexMemory = 1;
        VertexMemory().m_bUseCompiledVertexArrays = 1;
        SetLumHostKind(LumHostKind::kEditor);
        ResetGLCapabilities();
        SetLumErrorLogPath("LM_ERROR.LOG");
    }
    // Returns the whole log written so far. An empty string at the end of a test means that no
    // call was refused or complained on the way.
    std::string Log() const { return m_install.ReadFile("LM_ERROR.LOG"); }
    // The driver names these extensions from now on (cached answers start over).
    void Extensions(const char* a_pList)
    {
        // The order matters: old answers go first, the new string is in place before detection
        // reads it, and the recorder is cleared last so that detection's own queries do not show
        // up in the text a test compares.
        ResetGLCapabilities();
        m_recorder.SetString(GL_EXTENSIONS, a_pList);
        DetectGLExtensions();
        m_recorder.Clear();
    }
    // Vertex memory of the size, with a first partition of 60 % of its 1024-byte blocks.
    void UseVertexMemory(int32_t a_nSize)
    {
        // The partition is rounded to whole blocks: 10 * 1024 bytes give six blocks, 20 * 1024
        // give twelve. A failed ASSERT leaves just this helper, so the test itself runs on.
        VertexMemory().SetGL(&m_range, 1, 0);
        ASSERT_EQ(VertexMemory().SetVertexMemorySize(a_nSize), 1);
    }
    // Valid after UseVertexMemory has sized the memory; asked for anew each time because the
    // vector may have moved.
    uint8_t* MemoryStart() { return m_range.m_memory.data(); }
    // Copies the bytes into a new pool request and notes the handle, so TearDown frees it and the
    // tests must not.
    RequestHandle Request(const std::vector<uint8_t>& a_bytes)
    {
        RequestHandle l_nHandle = kNoRequest;
        RequestPoolAllocate(1, static_cast<int32_t>(a_bytes.size()), 0, 0, l_nHandle);
        std::memcpy(RequestPoolGetData(l_nHandle, 0), a_bytes.data(), a_bytes.size());
        m_handles.push_back(l_nHandle);
        return l_nHandle;
    }
    // Stores the values as raw 4-byte floats, so six values make a 24-byte request of two
    // positions.
    RequestHandle Floats(std::initializer_list<float> a_values)
    {
        std::vector<uint8_t> l_bytes(a_values.size() * 4);
        std::memcpy(l_bytes.data(), std::data(a_values), l_bytes.size());
        return Request(l_bytes);
    }
    // With an owner the record belongs to that part, and its block can be found again; with null
    // it is a flat record that carries no key. Either kind is freed by TearDown.
    RequestHandle Record(const Part* a_pOwner)
    {
        const RequestHandle l_nRecord = a_pOwner != nullptr ? NewPrimitiveRecord(a_pOwner) : NewFlatPrimitiveRecord();
        m_handles.push_back(l_nRecord);
        return l_nRecord;
    }
    // Returns a copy, so later writes to the request do not change what a test has already taken.
    std::vector<uint8_t> Bytes(RequestHandle a_nRequest)
    {
        const auto* l_pData = static_cast<const uint8_t*>(RequestPool().GetData(a_nRequest));
        return {l_pData, l_pData + RequestPool().GetSize(a_nRequest)};
    }

    qdv::test::TempInstall m_install;
    qdv::test::GLRecorder m_recorder;
    // Handed to the engine as a raw pointer; TearDown detaches it before the members are
    // destroyed.
    FakeRangeGL m_range;
    // The requests and records made through the helpers, in the order made, to be freed in
    // TearDown.
    std::vector<RequestHandle> m_handles;
};

// Byte i is the seed plus 7 * i, modulo 256: seed 1 gives 1, 8, 15. As 7 is odd, the sequence
// repeats only after 256 bytes, so a copy that starts a few bytes off is noticed.
std::vector<uint8_t> Pattern(size_t a_nBytes, uint8_t a_nSeed)
{
    std::vector<uint8_t> l_bytes(a_nBytes);
    for (size_t i = 0; i < a_nBytes; ++i) {
        l_bytes[i] = static_cast<uint8_t>(a_nSeed + i * 7);
    }
    return l_bytes;
}

// The four arrays of 100 vertices a primitive sets, in the order it sets them.
struct ArrayStep {
    // The name the capturing entry stores, matched against the last captured call.
    const char* m_pEntry;
    // Takes the stride, the request and the vertex count; all four engine calls share this
    // signature, which is what lets the test loop over them.
    int (*m_set)(int32_t, RequestHandle, int32_t);
    // Tightly packed size for 100 vertices.
    size_t m_nBytes;
};
// Per vertex that is 12 bytes of position, 4 of colour, 12 of normal and 8 of texture coordinate,
// 3600 bytes in all.
const ArrayStep kFourArrays[4] = {{"vertex", SetVertexPointer, 1200},
                                  {"colour", SetColorPointer, 400},
                                  {"normal", SetNormalPointer, 1200},
                                  {"texcoord", SetTexCoordPointer, 800}};

TEST_F(VertexArraysTest, ArraysCopiedIntoTheBlockAdvanceItByTheirSizesAndEachPointsAtItsCopy)
{
    UseVertexMemory(10 * 1024);
    const PartTriMesh l_owner(nullptr);
    const RequestHandle l_nRecord = Record(&l_owner);
    PointerCapture l_capture;
    // 900 floats are the 3600 bytes of the four arrays, and 9 is the floats per vertex: 3 + 1 + 3
    // + 2, the colour's four bytes counting as one. The result 0 tells the caller that the block
    // holds no data yet and must be filled.
    EXPECT_EQ(BeginVertexArrays(l_nRecord, 900, 1, nullptr, 9), 0);
    // Stops the test on failure, since the offsets below are measured from this start.
    ASSERT_EQ(GetVertexArrayBlock(), MemoryStart());
    EXPECT_TRUE(m_range.m_bRangeOn);

    size_t l_nOffset = 0;
    for (const ArrayStep& l_step : kFourArrays) {
        SCOPED_TRACE(l_step.m_pEntry);
        // The offset serves as the seed: 0, 1200, 1600 and 2800 become 0, 176, 64 and 240 as
        // bytes, so each array has its own content and a copy to the wrong place shows.
        const std::vector<uint8_t> l_source = Pattern(l_step.m_nBytes, static_cast<uint8_t>(l_nOffset));
        EXPECT_EQ(l_step.m_set(0, Request(l_source), 100), 1);
        // The block pointer moves on by exactly the bytes copied, with no padding; after the
        // second array it stands at 1600.
        EXPECT_EQ(GetVertexArrayBlock() - MemoryStart(), static_cast<ptrdiff_t>(l_nOffset + l_step.m_nBytes));
        ASSERT_FALSE(g_pointers.empty());
        EXPECT_EQ(g_pointers.back().m_sEntry, l_step.m_pEntry);
        EXPECT_EQ(g_pointers.back().m_pPointer, MemoryStart() + l_nOffset);
        EXPECT_EQ(std::vector<uint8_t>(MemoryStart() + l_nOffset, MemoryStart() + l_nOffset + l_step.m_nBytes),
                  l_source);
        l_nOffset += l_step.m_nBytes;
    }
    // One pointer call per array, so no array was set twice.
    EXPECT_EQ(g_pointers.size(), 4u);

    // 3600 bytes took four blocks of the first partition; the flush fences them.
    FlushVertexMemory(1);
    // 3600 / 1024 is a little over 3.5, and a partly used block needs its fence too.
    EXPECT_EQ(m_range.m_nFencesSet, 4);

    // A request that lives in vertex memory is drawn where it lives; the block stays as it is.
    RequestPool().SetVideoMemoryPlacement(1);
    const RequestHandle l_nResident = Request(Pattern(1200, 0));
    // Placement is switched on just around this request, so other requests of the test stay in
    // ordinary memory.
    RequestPool().MakeResident(l_nResident, 1200);
    RequestPool().SetVideoMemoryPlacement(0);
    // Without residency the next check would merely repeat the case of a copied array, so the test
    // stops here.
    ASSERT_TRUE(RequestPool().IsInVideoMemory(l_nResident));
    EXPECT_EQ(SetVertexPointer(0, l_nResident, 100), 1);
    EXPECT_EQ(g_pointers.back().m_pPointer, RequestPool().GetData(l_nResident));
    // Still at the end of the four arrays: drawing a resident request takes no room from the
    // block.
    EXPECT_EQ(GetVertexArrayBlock() - MemoryStart(), 3600);
    EXPECT_EQ(Log(), "");
}

TEST_F(VertexArraysTest, AnOwnersBlockStillInPlaceIsReusedWithoutCopyingUnlessItIsRefilledOrOutgrown)
{
    UseVertexMemory(20 * 1024);  // a first partition of 12 blocks
    const PartTriMesh l_owner(nullptr);
    const RequestHandle l_nRecord = Record(&l_owner);
    const RequestHandle l_nPositions = Request(Pattern(1200, 1));
    EXPECT_EQ(BeginVertexArrays(l_nRecord, 900, 1, nullptr, 9), 0);
    // Fills the block from the request while its bytes still have seed 1.
    SetVertexPointer(0, l_nPositions, 100);
    FlushVertexMemory(1);
    const std::vector<uint8_t> l_first(MemoryStart(), MemoryStart() + 1200);
    // Changes the request after its copy was made. From here on seed 1 in the block means the old
    // copy was kept, and seed 99 means it was filled again.
    std::memcpy(RequestPoolGetData(l_nPositions, 0), Pattern(1200, 99).data(), 1200);

    // Starts after the first fill, so that fill's pointer call is not in the list.
    PointerCapture l_capture;
    PackedPrimitive l_primitive;
    // The result 1 means the data is still in place: the caller skips setting its arrays, and the
    // primitive is given the block's address to point GL at.
    EXPECT_EQ(BeginVertexArrays(l_nRecord, 900, 1, &l_primitive, 9), 1);
    EXPECT_EQ(l_primitive.m_blocks, std::vector<uint8_t*>{MemoryStart()});
    EXPECT_EQ(IsVertexArrayBlockCached(), 1);
    EXPECT_TRUE(g_pointers.empty()) << "nothing copied, nothing pointed but by the primitive";
    // The old bytes remain although the request has changed, so reuse does not notice a rewritten
    // source; a caller with new data must ask for a refill.
    EXPECT_EQ(std::vector<uint8_t>(MemoryStart(), MemoryStart() + 1200), l_first);
    FlushVertexMemory(1);

    // Without a primitive the block is a mesh part's positions.
    EXPECT_EQ(BeginVertexArrays(l_nRecord, 900, 1, nullptr, 9), 1);
    ASSERT_EQ(g_pointers.size(), 1u);
    EXPECT_EQ(g_pointers[0].m_sEntry, "vertex");
    EXPECT_EQ(g_pointers[0].m_pPointer, MemoryStart());
    FlushVertexMemory(1);

    // Not to be reused: the same block is filled again.
    EXPECT_EQ(BeginVertexArrays(l_nRecord, 900, 0, &l_primitive, 9), 0);
    EXPECT_EQ(GetVertexArrayBlock(), MemoryStart());
    // The cached mark describes the latest block, so a refill takes it back to 0 even at the same
    // address.
    EXPECT_EQ(IsVertexArrayBlockCached(), 0);
    SetVertexPointer(0, l_nPositions, 100);
    EXPECT_EQ(std::vector<uint8_t>(MemoryStart(), MemoryStart() + 1200), Pattern(1200, 99));
    FlushVertexMemory(1);
    // The cache id is the block's index in the partition, and 0 is a valid one: the very first
    // block.
    EXPECT_EQ(GetPrimitiveRecordCacheId(l_nRecord), 0);

    // Grown past the owner's four blocks: a block of its own after them, never the old one.
    EXPECT_EQ(BeginVertexArrays(l_nRecord, 1300, 1, &l_primitive, 13), 0);
    EXPECT_EQ(GetVertexArrayBlock(), MemoryStart() + 4 * 1024);
    // 1300 floats are 5200 bytes, which need six blocks. The owner had four, so the new run starts
    // at block 4 and ends within the twelve of the partition.
    EXPECT_EQ(GetPrimitiveRecordCacheId(l_nRecord), 4);
    FlushVertexMemory(1);

    // A record without an owner carries no key, so its data is never found again.
    const RequestHandle l_nFlat = Record(nullptr);
    // The second pass is the real check: with a key it would find the data of the first and return
    // 1.
    for (int l_nPass = 0; l_nPass < 2; ++l_nPass) {
        EXPECT_EQ(BeginVertexArrays(l_nFlat, 900, 1, &l_primitive, 9), 0);
        FlushVertexMemory(1);
    }
    // Of all the reuses, just one had this primitive to call; the other passed null, and the
    // refills and misses do not call it.
    EXPECT_EQ(l_primitive.m_blocks.size(), 1u);
    EXPECT_EQ(Log(), "");
}

TEST_F(VertexArraysTest, WithoutABlockArraysPointAtTheRequestsAndAreLockedForCompiledArrays)
{
    struct Case {
        const char* m_pWhat;
        const char* m_pExtensions;
        int32_t m_bCompiledSwitch;
        // Floats per vertex, by which the float count is divided to get the number of vertices to
        // lock.
        int32_t m_nPerVertex;
        const char* m_pLock;  // null: no lock
    };
    // The lock covers 900 / 9 = 100 vertices from 0. It needs the extension, the switch and a
    // vertex size; with a size of 0 no count can be formed, so there is no lock.
    const Case l_cases[] = {
        {"compiled arrays", "GL_EXT_compiled_vertex_array", 1, 9, "glLockArraysEXT(0, 100)"},
        {"compiled arrays switched off", "GL_EXT_compiled_vertex_array", 0, 9, nullptr},
        {"no compiled arrays", "GL_ARB_multitexture", 1, 9, nullptr},
        {"no vertex size", "GL_EXT_compiled_vertex_array", 1, 0, nullptr},
    };
    const RequestHandle l_nRecord = Record(nullptr);
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pWhat);
        // Also clears the recorder, so the locks counted below belong to this case alone.
        Extensions(l_case.m_pExtensions);
        VertexMemory().m_bUseCompiledVertexArrays = l_case.m_bCompiledSwitch;
        EXPECT_EQ(BeginVertexArrays(l_nRecord, 900, 1, nullptr, l_case.m_nPerVertex), 0);
        EXPECT_EQ(GetVertexArrayBlock(), nullptr);
        const std::vector<qdv::test::GLCall> l_locks = m_recorder.CallsOf("glLockArraysEXT");
        EXPECT_EQ(l_locks.size(), l_case.m_pLock != nullptr ? 1u : 0u);
        // EXPECT does not stop the loop, so the element is read only when it exists.
        if (l_case.m_pLock != nullptr && !l_locks.empty()) {
            EXPECT_EQ(l_locks[0].m_sText, l_case.m_pLock);
        }
    }

    // Vertex memory the host does not use gives no block either.
    UseVertexMemory(10 * 1024);
    // The memory is set up and large enough; the host's switch alone decides that no block is
    // handed out.
    VertexMemory().m_bUseVertexMemory = 0;
    EXPECT_EQ(BeginVertexArrays(l_nRecord, 900, 1, nullptr, 9), 0);
    EXPECT_EQ(GetVertexArrayBlock(), nullptr);

    // Interleaved records: the stride goes to GL as it is, the array starts at the request.
    PointerCapture l_capture;
    // The last vertex needs its 12 bytes but no full stride, so 100 vertices at stride 16 take 99
    // * 16 + 12 = 1596 bytes, and this request just suffices.
    const RequestHandle l_nInterleaved = Request(Pattern(99 * 16 + 12, 3));
    EXPECT_EQ(SetVertexPointer(16, l_nInterleaved, 100), 1);
    ASSERT_EQ(g_pointers.size(), 1u);
    EXPECT_EQ(g_pointers[0].m_pPointer, RequestPool().GetData(l_nInterleaved));
    EXPECT_EQ(g_pointers[0].m_nStride, 16);
    EXPECT_EQ(m_range.m_memory[0], 0) << "nothing copied";

    // The client's object buffers are bound by their buffer name.
    ObjectBuffers l_buffers;
    // The host kind and the extension are both set before the object is allocated, so the pool
    // makes it a buffer object.
    SetLumHostKind(LumHostKind::kClient);
    Extensions("GL_ATI_vertex_array_object");
    RequestPool().SetObjectBuffers(&l_buffers);
    const RequestHandle l_nObject = RequestPool().AllocateObject(48);
    EXPECT_EQ(SetColorPointer(0, l_nObject, 4), 1);
    // Released by hand because it is not in m_handles, and before the pool lets go of l_buffers,
    // which is local to this test.
    RequestPool().Release(l_nObject);
    RequestPool().SetObjectBuffers(nullptr);
    // The fifth argument is buffer name 41 and the last the offset 0 within it: no client address
    // is passed at all.
    EXPECT_EQ(m_recorder.Text(), "glArrayObjectATI(32886, 4, 5121, 0, 41, 0)\n");
    EXPECT_EQ(Log(), "");
}

TEST_F(VertexArraysTest, AttributeArraysNeedTheirPathAndFillTheBlockAfterTheArrays)
{
    const int32_t n = 10;
    // Weights are four floats, 16 bytes a vertex, and slots four 16-bit values, 8 bytes. Each
    // tangent row is three floats, and every request has a seed of its own.
    const RequestHandle l_nWeights = Request(Pattern(16 * n, 1));
    const RequestHandle l_nSlots = Request(Pattern(8 * n, 2));
    const RequestHandle l_aRows[3] = {Request(Pattern(12 * n, 3)), Request(Pattern(12 * n, 4)),
                                      Request(Pattern(12 * n, 5))};
    // Nothing has been detected yet, so both calls return 0 and must leave GL untouched; a caller
    // learns from the 0 to take another path.
    EXPECT_EQ(SetSkinWeightAttribs(l_nWeights, l_nSlots, n), 0) << "no vertex programs";
    EXPECT_EQ(SetTangentSpaceAttribs(l_aRows[0], l_aRows[1], l_aRows[2], n), 0) << "no shader path";
    EXPECT_TRUE(m_recorder.Calls().empty());

    Extensions(kNVShaderPath);
    PointerCapture l_capture;
    EXPECT_EQ(SetSkinWeightAttribs(l_nWeights, l_nSlots, n), 1);
    EXPECT_EQ(SetTangentSpaceAttribs(l_aRows[0], l_aRows[1], l_aRows[2], n), 1);
    // Whether the skin's arrays may go into buffers is asked once; this driver has none.
    EXPECT_EQ(m_recorder.Text(), "glGetString(7939)\n"
                                 "glVertexAttribPointerNV(1, 4, 5126, 0, ptr)\n"
                                 "glVertexAttribPointerNV(4, 4, 5122, 0, ptr)\n"
                                 "glVertexAttribPointerNV(12, 3, 5126, 0, ptr)\n"
                                 "glVertexAttribPointerNV(13, 3, 5126, 0, ptr)\n"
                                 "glVertexAttribPointerNV(14, 3, 5126, 0, ptr)\n");
    ASSERT_EQ(g_pointers.size(), 5u);
    // In the order the pointer calls arrive: attributes 1 and 4 for the skin, then 12, 13 and 14
    // for the rows.
    const RequestHandle l_aSources[5] = {l_nWeights, l_nSlots, l_aRows[0], l_aRows[1], l_aRows[2]};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g_pointers[static_cast<size_t>(i)].m_pPointer, RequestPool().GetData(l_aSources[i])) << i;
    }

    // With a block: weights, bone slots, then the three tangent rows, one after another.
    UseVertexMemory(10 * 1024);
    const PartTriMesh l_owner(nullptr);
    // 15 floats a vertex are 4 for the weights, 2 for the 8 bytes of slots and 9 for the rows: 600
    // bytes for ten vertices.
    EXPECT_EQ(BeginVertexArrays(Record(&l_owner), 15 * n, 1, nullptr, 15), 0);
    // Cleared after the block is opened, so indices 0 to 4 below are this round's pointers.
    g_pointers.clear();
    m_recorder.Clear();
    EXPECT_EQ(SetSkinWeightAttribs(l_nWeights, l_nSlots, n), 1);
    EXPECT_EQ(SetTangentSpaceAttribs(l_aRows[0], l_aRows[1], l_aRows[2], n), 1);
    // For ten vertices these are bytes 0, 160, 240, 360 and 480, each the sum of the sizes before
    // it.
    const size_t l_aOffsets[5] = {0, 16 * n, 24 * n, 36 * n, 48 * n};
    ASSERT_EQ(g_pointers.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(g_pointers[static_cast<size_t>(i)].m_sEntry);
        const std::vector<uint8_t> l_source = Bytes(l_aSources[i]);
        EXPECT_EQ(g_pointers[static_cast<size_t>(i)].m_pPointer, MemoryStart() + l_aOffsets[i]);
        EXPECT_EQ(std::vector<uint8_t>(MemoryStart() + l_aOffsets[i], MemoryStart() + l_aOffsets[i] + l_source.size()),
                  l_source);
    }
    // 480 plus the last row's 120 bytes: the block is used up to its exact size of 600.
    EXPECT_EQ(GetVertexArrayBlock(), MemoryStart() + 60 * n);
    // Texture unit 0, and at(0) fails the test by throwing if no such call was recorded.
    EXPECT_EQ(m_recorder.CallsOf("glClientActiveTextureARB").at(0).m_sText, "glClientActiveTextureARB(33984)");
    EXPECT_EQ(m_range.m_nFencesSet, 0) << "fenced only after the draw";

    // The client's vertex-shader path takes the tangent rows as texture sets 1 to 3.
    VertexMemory().SetGL(nullptr, 0, 0);
    SetLumHostKind(LumHostKind::kClient);
    Extensions("GL_EXT_bgra GL_ARB_multitexture GL_EXT_texture_cube_map GL_ATI_fragment_shader GL_EXT_vertex_shader");
    EXPECT_EQ(SetTangentSpaceAttribs(l_aRows[0], l_aRows[1], l_aRows[2], n), 1);
    // 33985 to 33987 are texture units 1 to 3. The call for 33984 at the end returns to unit 0;
    // without it a later texture coordinate pointer would land on unit 3.
    EXPECT_EQ(m_recorder.Text(), "glClientActiveTextureARB(33985)\nglTexCoordPointer(3, 5126, 0, ptr)\n"
                                 "glClientActiveTextureARB(33986)\nglTexCoordPointer(3, 5126, 0, ptr)\n"
                                 "glClientActiveTextureARB(33987)\nglTexCoordPointer(3, 5126, 0, ptr)\n"
                                 "glClientActiveTextureARB(33984)\n");
    EXPECT_EQ(Log(), "");
}

TEST_F(VertexArraysTest, CountsPastTheRequestsOrTheBlockAreRefusedAndLogged)
{
    Extensions(kNVShaderPath);
    const RequestHandle l_nShort = Request(Pattern(1196, 0));  // 99 vertices and 8 bytes
    const RequestHandle l_nPositions = Request(Pattern(1200, 0));
    // Holds the slots of one vertex; two need 16 bytes.
    const RequestHandle l_nTiny = Request(Pattern(8, 0));
    const RequestHandle l_nRecord = Record(nullptr);
    struct Case {
        const char* m_pWhat;
        // Deferred so that the log length can be noted before the call runs.
        std::function<int()> m_call;
        int m_nResult;
        size_t m_nPointers;
        // A part of the expected message, which keeps the check independent of the text around it.
        const char* m_pLog;
    };
    // For the stride case the need is 99 * 16 + 12 = 1596 bytes against 1200 held. Negative counts
    // and sizes, an absent request and a handle that is no record are refused too, each with a
    // message that names the offending value.
    const Case l_cases[] = {
        {"vertices past the request", [&] { return SetVertexPointer(0, l_nShort, 100); }, 0, 0,
         "SetVertexPointer: 100 vertices need 1200 bytes"},
        {"a stride past the request", [&] { return SetNormalPointer(16, l_nPositions, 100); }, 0, 0,
         "SetNormalPointer: 100 vertices need 1596 bytes"},
        {"a negative count", [&] { return SetColorPointer(0, l_nPositions, -1); }, 0, 0, "-1 vertices"},
        {"no request", [&] { return SetTexCoordPointer(0, kNoRequest, 1); }, 0, 0, "holds 0"},
        {"bone slots past their request", [&] { return SetSkinWeightAttribs(l_nPositions, l_nTiny, 2); }, 0, 0,
         "SetSkinWeightAttribs: 2 vertices need 16 bytes"},
        {"a negative size", [&] { return BeginVertexArrays(l_nRecord, -4, 1, nullptr, 1); }, 0, 0, "-4 floats"},
        {"no record", [&] { return BeginVertexArrays(l_nPositions + 1000, 9, 1, nullptr, 9); }, 0, 0,
         "is no primitive record"},
        {"a primitive code past the table", [&] { return DrawRequestArrays(kPrimKindCount, 3, 0); }, 0, 0,
         "primitive kind 9"},
        {"a negative radius", [&] { return FillAttenuationBytes(l_nPositions, {}, -1.0f, l_nPositions, 1); }, 0, 0,
         "radius -1"},
    };
    PointerCapture l_capture;
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pWhat);
        // The log grows over the loop, so the length before the call marks where this case's
        // message begins.
        const size_t l_nLogBefore = Log().size();
        g_pointers.clear();
        EXPECT_EQ(l_case.m_call(), l_case.m_nResult);
        // A refusal must come before any pointer is handed to GL; otherwise GL would keep an
        // address whose bytes do not reach.
        EXPECT_EQ(g_pointers.size(), l_case.m_nPointers);
        const std::string l_sNew = Log().substr(l_nLogBefore);
        EXPECT_NE(l_sNew.find(l_case.m_pLog), std::string::npos) << l_sNew;
    }

    // An array the block has no room for is drawn from its request.
    UseVertexMemory(10 * 1024);
    const PartTriMesh l_owner(nullptr);
    // 300 floats are 1200 bytes, exactly the positions of 100 vertices, so nothing is left after
    // them.
    BeginVertexArrays(Record(&l_owner), 300, 1, nullptr, 3);
    EXPECT_EQ(SetVertexPointer(0, l_nPositions, 100), 1);
    g_pointers.clear();
    // Succeeds although the block is full: the request itself holds the 400 bytes, so GL is
    // pointed there.
    EXPECT_EQ(SetColorPointer(0, l_nPositions, 100), 1);
    ASSERT_EQ(g_pointers.size(), 1u);
    EXPECT_EQ(g_pointers[0].m_pPointer, RequestPool().GetData(l_nPositions));
    // Room is counted by the size asked for: 1200 bytes occupy two 1024-byte blocks, yet the
    // unused end of the second is not given to the colours.
    EXPECT_NE(Log().find("SetColorPointer: 400 bytes do not fit in the 0 left"), std::string::npos) << Log();
}

TEST_F(VertexArraysTest, ElementsStartAtTheFirstIndexAndArraysDrawByPrimitiveCode)
{
    // Twelve 16-bit indices. Their values play no part, as the test looks at the address and the
    // call text.
    const RequestHandle l_nIndices = Request(Pattern(24, 0));
    PointerCapture l_capture;
    EXPECT_EQ(DrawRequestElements(kPrimTriangles, 6, 6, l_nIndices), 1);
    ASSERT_EQ(g_pointers.size(), 1u);
    // Starting at index 6 means 6 * 2 = 12 bytes into the request.
    EXPECT_EQ(g_pointers[0].m_pPointer, static_cast<uint8_t*>(RequestPool().GetData(l_nIndices)) + 12);
    // The engine takes the count before the first vertex while GL takes the first before the
    // count, hence (6, 2, 5) in the text.
    EXPECT_EQ(DrawRequestArrays(kPrimTriangleFan, 5, 2), 1);
    EXPECT_EQ(m_recorder.Text(), "glDrawElements(4, 6, 5123, ptr)\nglDrawArrays(6, 2, 5)\n");
    // Twelve indices hold no index 6 + 7.
    EXPECT_EQ(DrawRequestElements(kPrimTriangles, 7, 6, l_nIndices), 0);
    // Still the one call from above, so the refused draw did not reach GL.
    EXPECT_EQ(g_pointers.size(), 1u);
}

TEST_F(VertexArraysTest, SkinLightTermsGoIntoTheOutputRequestOrTheBlock)
{
    Extensions(kNVShaderPath);
    // Two positions, the origin and (3, 0, 0), so that the terms differ from vertex to vertex.
    const RequestHandle l_nPositions = Floats({0, 0, 0, 3, 0, 0});
    const RequestHandle l_nOutput = Request(std::vector<uint8_t>(24));
    const Vector l_vLight{0, 4, 0};
    // Copies into floats because a byte buffer promises no float alignment. The temporary from
    // Bytes lives until the whole expression ends, so its pointer is still good inside.
    auto l_floats = [](const uint8_t* a_pData, size_t a_nCount) {
        std::vector<float> l_values(a_nCount);
        std::memcpy(l_values.data(), a_pData, a_nCount * 4);
        return l_values;
    };
    PointerCapture l_capture;
    EXPECT_EQ(SetLightVectorAttrib(l_nOutput, l_vLight, l_nPositions, 2), 1);
    // Light minus position, not normalised: (0, 4, 0) - (3, 0, 0) = (-3, 4, 0).
    EXPECT_EQ(l_floats(Bytes(l_nOutput).data(), 6), (std::vector<float>{0, 4, 0, -3, 4, 0}));
    EXPECT_EQ(m_recorder.Text(), "glVertexAttribPointerNV(15, 3, 5126, 0, ptr)\n");

    // At the first vertex the light lies along y and the eye along x: the half vector is halfway.
    EXPECT_EQ(SetHalfVectorAttrib(l_nOutput, l_vLight, {3, 0, 0}, l_nPositions, 1), 1);
    const std::vector<float> l_half = l_floats(Bytes(l_nOutput).data(), 3);
    // The unit vectors (0, 1, 0) and (1, 0, 0) add up to (1, 1, 0), which normalised gives the
    // root of one half on both axes.
    EXPECT_NEAR(l_half[0], std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(l_half[1], std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(l_half[2], 0.0f);

    // k = 9 / (2 r^2): at the light 0, at the radius 1 - 1 / 5.5.
    EXPECT_EQ(FillAttenuationBytes(l_nOutput, {0, 0, 0}, 3.0f, l_nPositions, 2), 1);
    EXPECT_EQ(Bytes(l_nOutput)[0], 0);
    // With radius 3, k is 0.5, so at distance 3 the term k * d * d is 4.5. Then 1 - 1 / (1 + 4.5)
    // = 0.818, and times 255 that is 208.6, rounded to 209.
    EXPECT_EQ(Bytes(l_nOutput)[1], 209);

    UseVertexMemory(10 * 1024);
    const PartTriMesh l_owner(nullptr);
    BeginVertexArrays(Record(&l_owner), 64, 1, nullptr, 8);
    g_pointers.clear();
    EXPECT_EQ(SetLightVectorAttrib(l_nOutput, {1, 1, 1}, l_nPositions, 2), 1);
    // With a block open the vectors go there and not into the output request: (1, 1, 1) - (3, 0,
    // 0) = (-2, 1, 1).
    EXPECT_EQ(l_floats(MemoryStart(), 6), (std::vector<float>{1, 1, 1, -2, 1, 1}));
    EXPECT_EQ(g_pointers.at(0).m_pPointer, MemoryStart());
    // Two vectors of 12 bytes, and the block pointer moves past them as it does for copied arrays.
    EXPECT_EQ(GetVertexArrayBlock(), MemoryStart() + 24);
}

TEST_F(VertexArraysTest, InitRenderStateAndTheUnitResetSetTheirFixedState)
{
    UseVertexMemory(10 * 1024);
    const PartTriMesh l_owner(nullptr);
    BeginVertexArrays(Record(&l_owner), 9, 1, nullptr, 3);
    // A block must be open here, or the null check after InitRenderState would prove nothing.
    ASSERT_NE(GetVertexArrayBlock(), nullptr);
    // Just the addresses of the two ints matter: they are compared with the pointers the state
    // keeps.
    int l_nContext = 0;
    int l_nWindow = 0;
    m_recorder.Clear();
    InitRenderState(reinterpret_cast<LumContext*>(&l_nContext), reinterpret_cast<LumWindow*>(&l_nWindow));
    // Alpha test on, depth function less-or-equal, 2D texturing on and lighting on.
    EXPECT_EQ(m_recorder.Text(), "glEnable(3008)\nglDepthFunc(515)\nglEnable(3553)\nglEnable(2896)\n");
    EXPECT_EQ(GetVertexArrayBlock(), nullptr);
    EXPECT_EQ(static_cast<void*>(GetLumContextState().m_pRenderStateContext), &l_nContext);
    EXPECT_EQ(static_cast<void*>(GetLumContextState().m_pRenderStateWindow), &l_nWindow);
    // The state would otherwise go on pointing at locals of this test after it returns.
    GetLumContextState().m_pRenderStateContext = nullptr;
    GetLumContextState().m_pRenderStateWindow = nullptr;

    Extensions(kNVShaderPath);
    // Unit 1 held a cube map that texture binding tracks as switched on.
    BindTextureName(6, true);
    RenderModeState& r_modes = GetRenderModeState();
    // Both flags say that unit 1 is occupied, which is what makes the first reset below clean it
    // up.
    r_modes.m_bUnit1InUse = 1;
    r_modes.m_bUnit1Texturing = 1;
    m_recorder.Clear();
    ResetBumpTextureUnits();
    // The register combiners go off first. Unit 1 then loses its tracked cube map and its 2D
    // texture, and unit 0 is made active again before the colour is set.
    EXPECT_EQ(m_recorder.Text(), "glDisable(34082)\nglActiveTextureARB(33985)\n"
                                 "glDisable(34067)\nglBindTexture(3553, 0)\nglDisable(3553)\n"
                                 "glBindTexture(34067, 0)\nglActiveTextureARB(33984)\nglColor4f(0, 0, 0, 1)\n");
    EXPECT_EQ(r_modes.m_bUnit1InUse, 0);
    EXPECT_EQ(r_modes.m_bUnit1Texturing, 0);
    m_recorder.Clear();
    ResetBumpTextureUnits();
    // With the flags now 0 the reset skips unit 1, while the combiners, the active unit and the
    // colour are set each time.
    EXPECT_EQ(m_recorder.Text(), "glDisable(34082)\nglActiveTextureARB(33984)\nglColor4f(0, 0, 0, 1)\n");
}

TEST_F(VertexArraysTest, DebugQuadsDrawTheirOutlinesInTheirColoursWithLightingAndDepthTestOff)
{
    const Vector l_aFirst[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const Vector l_aSecond[4] = {{2, 2, 2}, {3, 2, 2}, {3, 3, 2}, {2, 3, 2}};
    // The lowest byte is red and the highest alpha: 0x80402010 is drawn as (16, 32, 64, 128).
    const RequestHandle l_nFirst = AddDebugQuad(l_aFirst, 0x80402010u);
    const RequestHandle l_nSecond = AddDebugQuad(l_aSecond, 0xFF0000FFu);
    ASSERT_NE(l_nFirst, kNoRequest);
    // Five corners of 16 bytes, three floats and a colour each.
    ASSERT_EQ(GetRequestSize(l_nFirst), 80);
    // Every corner carries the colour, and the first comes again at the end.
    const std::vector<uint8_t> l_bytes = Bytes(l_nFirst);
    // The colour is at bytes 12 to 15 of each corner, so corner 2 has it at 44.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(std::vector<uint8_t>(l_bytes.begin() + i * 16 + 12, l_bytes.begin() + i * 16 + 16),
                  (std::vector<uint8_t>{0x10, 0x20, 0x40, 0x80}));
    }
    EXPECT_EQ(std::vector<uint8_t>(l_bytes.begin() + 64, l_bytes.end()),
              std::vector<uint8_t>(l_bytes.begin(), l_bytes.begin() + 16));

    m_recorder.Clear();
    DrawDebugQuads();
    // Primitive 2 is a line loop, which closes itself, so the repeated fifth corner is not sent.
    // Depth test and lighting come back on at the end; 2D texturing stays off.
    EXPECT_EQ(m_recorder.Text(), "glDisable(2896)\nglDisable(3553)\nglDisable(2929)\n"
                                 "glColor4ub(16, 32, 64, 128)\nglBegin(2)\nglVertex3f(0, 0, 0)\nglVertex3f(1, 0, 0)\n"
                                 "glVertex3f(1, 1, 0)\nglVertex3f(0, 1, 0)\nglEnd()\n"
                                 "glColor4ub(255, 0, 0, 255)\nglBegin(2)\nglVertex3f(2, 2, 2)\nglVertex3f(3, 2, 2)\n"
                                 "glVertex3f(3, 3, 2)\nglVertex3f(2, 3, 2)\nglEnd()\n"
                                 "glEnable(2929)\nglEnable(2896)\n");

    // Taken before the two removals, so the count shows that the pair of calls freed one request
    // and not two.
    const int32_t l_nLive = RequestPool().LiveRequests();
    RemoveDebugQuad(l_nFirst);
    RemoveDebugQuad(l_nFirst);  // no longer on the list: nothing
    EXPECT_EQ(RequestPool().LiveRequests(), l_nLive - 1);
    EXPECT_EQ(GetDebugQuads().Num(), 1);
    // Both quads must be gone by the end, because the list is shared and a later test would draw
    // what is left.
    RemoveDebugQuad(l_nSecond);
    EXPECT_TRUE(GetDebugQuads().IsEmpty());
    m_recorder.Clear();
    DrawDebugQuads();
    EXPECT_EQ(m_recorder.CallsOf("glBegin").size(), 0u);
}

TEST_F(VertexArraysTest, ViewMatrixTakesThePositionToTheOriginAndTurnsByTheOrientation)
{
    // Needs a real context: the matrix is composed by GL and read back, not taken from recorded
    // calls.
    qdv::test::OffscreenGL l_gl(4, 4);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    // A quarter turn about z: the world's x axis becomes the view's y axis.
    const float l_fHalf = std::sqrt(0.5f);
    SetViewMatrix({1, 2, 3}, {l_fHalf, 0, 0, l_fHalf});
    GLfloat m[16] = {};
    qdv::gl::GL().glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Applies the matrix by hand. GL stores it by columns, so m[12] to m[14] are the translation.
    auto l_transform = [&](float x, float y, float z) {
        return Vector{m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                      m[2] * x + m[6] * y + m[10] * z + m[14]};
    };
    // The position itself goes to the origin, one step along world x becomes view y, and one step
    // along world y becomes view -x, which also fixes the direction of the turn.
    const Vector l_aCases[3][2] = {{{1, 2, 3}, {0, 0, 0}}, {{2, 2, 3}, {0, 1, 0}}, {{1, 3, 3}, {-1, 0, 0}}};
    for (const auto& l_case : l_aCases) {
        const Vector l_vResult = l_transform(l_case[0].x, l_case[0].y, l_case[0].z);
        EXPECT_NEAR(l_vResult.x, l_case[1].x, 1e-5f);
        EXPECT_NEAR(l_vResult.y, l_case[1].y, 1e-5f);
        EXPECT_NEAR(l_vResult.z, l_case[1].z, 1e-5f);
    }
}

TEST_F(VertexArraysTest, ArraysBoundFromPoolRequestsDrawTheColouredQuadTheyHold)
{
    constexpr int kSize = 32;
    qdv::test::OffscreenGL l_gl(kSize, kSize);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    // Asks again now that a real context exists, as the answers reset in SetUp would otherwise not
    // reflect this driver.
    ResetGLCapabilities();
    DetectGLExtensions();
    ConnectGLBackends();
    qdv::gl::Dispatch& l_dispatch = qdv::gl::GL();
    l_dispatch.glViewport(0, 0, kSize, kSize);
    // Dithering would shift colour values and spoil the comparison with the reference.
    l_dispatch.glDisable(GL_DITHER);
    l_dispatch.glShadeModel(GL_SMOOTH);
    l_dispatch.glClearColor(0, 0, 0, 1);
    l_dispatch.glClear(GL_COLOR_BUFFER_BIT);

    // A quad from (-0.7, -0.6) to (0.5, 0.8), a colour at each corner; its indices follow six
    // of another quad, so drawing starts from index 6.
    const float l_aCorners[4][2] = {{-0.7f, -0.6f}, {0.5f, -0.6f}, {0.5f, 0.8f}, {-0.7f, 0.8f}};
    const uint8_t l_aColours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    // Four positions of 12 bytes, with z at 0.
    std::vector<uint8_t> l_positions(48);
    for (int i = 0; i < 4; ++i) {
        const float l_aPosition[3] = {l_aCorners[i][0], l_aCorners[i][1], 0.0f};
        std::memcpy(&l_positions[static_cast<size_t>(i) * 12], l_aPosition, 12);
    }
    // The 9s name no vertex of this four-corner quad, so starting at index 0 by mistake would not
    // give the expected picture.
    const uint16_t l_aIndices[12] = {9, 9, 9, 9, 9, 9, 0, 1, 2, 0, 2, 3};
    std::vector<uint8_t> l_indices(24);
    std::memcpy(l_indices.data(), l_aIndices, 24);
    const RequestHandle l_nPositions = Request(l_positions);
    const RequestHandle l_nColours = Request(std::vector<uint8_t>(&l_aColours[0][0], &l_aColours[0][0] + 16));
    const RequestHandle l_nIndices = Request(l_indices);

    // Four vertices of four floats, the colour's bytes counting as one. No vertex memory is set
    // up, so no block is opened and GL reads from the requests.
    EXPECT_EQ(BeginVertexArrays(Record(nullptr), 16, 1, nullptr, 4), 0);
    EXPECT_EQ(SetColorPointer(0, l_nColours, 4), 1);
    EXPECT_EQ(SetVertexPointer(0, l_nPositions, 4), 1);
    // The pointer calls do not enable their arrays, so the caller does it and turns them off again
    // after the draw.
    l_dispatch.glEnableClientState(GL_VERTEX_ARRAY);
    l_dispatch.glEnableClientState(GL_COLOR_ARRAY);
    EXPECT_EQ(DrawRequestElements(kPrimTriangles, 6, 6, l_nIndices), 1);
    FlushVertexMemory(0);
    l_dispatch.glDisableClientState(GL_VERTEX_ARRAY);
    l_dispatch.glDisableClientState(GL_COLOR_ARRAY);
    l_dispatch.glFinish();
    EXPECT_EQ(l_dispatch.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::vector<uint8_t> l_bytes(static_cast<size_t>(kSize * kSize * 4));
    l_dispatch.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    l_dispatch.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, l_bytes.data());
    // The pixels are already copied out, so the backends can go before the comparison, while the
    // context still exists.
    DisconnectGLBackends();

    // Draws the same quad without GL, so the expectation does not depend on the code under test.
    qdv::test::RefRasterizer l_reference(kSize, kSize);
    l_reference.Clear({0, 0, 0, 255});
    qdv::test::RefVertex l_aVertices[4];
    for (int i = 0; i < 4; ++i) {
        l_aVertices[i].m_aPosition[0] = l_aCorners[i][0];
        l_aVertices[i].m_aPosition[1] = l_aCorners[i][1];
        for (int c = 0; c < 4; ++c) {
            l_aVertices[i].m_aColour[c] = l_aColours[i][c] / 255.0f;
        }
    }
    // The same two triangles as indices 6 to 11: 0 1 2 and 0 2 3.
    ASSERT_TRUE(l_reference.DrawTriangle(l_aVertices[0], l_aVertices[1], l_aVertices[2]));
    ASSERT_TRUE(l_reference.DrawTriangle(l_aVertices[0], l_aVertices[2], l_aVertices[3]));
    const qdv::test::RgbaImage l_actual = qdv::test::RgbaImage::FromBytes(kSize, kSize, l_bytes.data(),
                                                                          l_bytes.size());
    // Allows 3 steps per channel for rounding in interpolation and forgives pixels on triangle
    // edges, where rasterisers may differ. The limit on the mask's size below keeps the forgiven
    // part small.
    const qdv::test::ImageCompareResult l_result = qdv::test::CompareImages(
        l_reference.Image(), l_actual, {.m_nTolerance = 3, .m_pForgiven = &l_reference.EdgeMask()});
    EXPECT_TRUE(l_result.m_bMatch) << l_result.m_sMessage;
    // The quad covers 19 x 22 pixels, most of them away from its edges.
    EXPECT_LT(l_reference.EdgeMask().Count(), 200);
}

// A white quad over the left or the right half of a 16 x 16 frame, drawn from static positions and
// indices; whether the left and the right half came out lit.
struct Halves {
    bool m_bLeft;
    bool m_bRight;
};

// Rewrites the positions in place and tells nobody, so a buffer made from them earlier keeps the
// old half until ForgetStaticArray is called.
void PutHalf(RequestHandle a_nPositions, bool a_bRight)
{
    // The right half runs in x from 0 to 1 and the left from -1 to 0, both over the full height.
    const float l_fFrom = a_bRight ? 0.0f : -1.0f;
    const float l_aQuad[12] = {l_fFrom, -1, 0, l_fFrom + 1, -1, 0, l_fFrom + 1, 1, 0, l_fFrom, 1, 0};
    std::memcpy(RequestPool().GetData(a_nPositions), l_aQuad, sizeof(l_aQuad));
}

// Sets the static positions, ends the static arrays, draws the indices, and checks after each step
// that no buffer is left bound. Two pixels of the middle row then tell which half was lit.
Halves DrawStaticQuad(RequestHandle a_nPositions, RequestHandle a_nIndices)
{
    constexpr int kSize = 16;
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glClear(GL_COLOR_BUFFER_BIT);
    l_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    l_gl.glEnableClientState(GL_VERTEX_ARRAY);
    EXPECT_EQ(SetStaticVertexPointer(a_nPositions, 4), 1);
    EndStaticArrays();
    // Starts at -1, so a query that writes nothing cannot pass for an unbound buffer.
    GLint l_nBound = -1;
    // Client pointers set after it must not land in its buffer.
    l_gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &l_nBound);
    EXPECT_EQ(l_nBound, 0);
    EXPECT_EQ(DrawStaticRequestElements(kPrimTriangles, 6, 0, a_nIndices), 1);
    l_gl.glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB, &l_nBound);
    EXPECT_EQ(l_nBound, 0);
    l_gl.glDisableClientState(GL_VERTEX_ARRAY);
    l_gl.glFinish();
    EXPECT_EQ(l_gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::vector<uint8_t> l_bytes(static_cast<size_t>(kSize * kSize * 4));
    l_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    l_gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, l_bytes.data());
    // Row 8 starts at byte 8 * 16 * 4 = 512. Pixel 3 lies well inside the left half and pixel 12
    // well inside the right, away from the border at 8.
    const size_t l_nRow = static_cast<size_t>(kSize / 2) * kSize * 4;
    return {l_bytes[l_nRow + 4 * 3] > 128, l_bytes[l_nRow + 4 * 12] > 128};
}

TEST_F(VertexArraysTest, StaticArraysDrawFromBuffersMadeOnceAndAForgottenRequestIsUploadedAnew)
{
    qdv::test::OffscreenGL l_context(16, 16);
    ASSERT_TRUE(l_context.IsReady()) << l_context.Error();
    ResetGLCapabilities();
    DetectGLExtensions();
    ConnectGLBackends();
    const char* l_pExtensions = reinterpret_cast<const char*>(qdv::gl::GL().glGetString(GL_EXTENSIONS));
    ASSERT_NE(l_pExtensions, nullptr);
    // Without buffer objects the arrays would be read from client memory, and the counts and stale
    // pictures expected below could not occur.
    ASSERT_NE(std::strstr(l_pExtensions, "GL_ARB_vertex_buffer_object"), nullptr);
    qdv::gl::GL().glViewport(0, 0, 16, 16);
    qdv::gl::GL().glClearColor(0, 0, 0, 1);
    // Holds zeros until PutHalf writes a quad into it.
    const RequestHandle l_nPositions = Request(std::vector<uint8_t>(48));
    const uint16_t l_aIndices[6] = {0, 1, 2, 0, 2, 3};
    const RequestHandle l_nIndices =
        Request(std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(l_aIndices),
                                     reinterpret_cast<const uint8_t*>(l_aIndices) + sizeof(l_aIndices)));
    PutHalf(l_nPositions, false);
    Halves l_drawn = DrawStaticQuad(l_nPositions, l_nIndices);
    EXPECT_TRUE(l_drawn.m_bLeft);
    EXPECT_FALSE(l_drawn.m_bRight);
    // One buffer for the positions and one for the indices.
    EXPECT_EQ(CountStaticArrayBuffers(), 2);

    // Rewritten in place, the bytes are not sent again: the buffer of the first draw is drawn.
    PutHalf(l_nPositions, true);
    l_drawn = DrawStaticQuad(l_nPositions, l_nIndices);
    EXPECT_TRUE(l_drawn.m_bLeft);
    EXPECT_FALSE(l_drawn.m_bRight);

    // Forgotten (as an owner does before it frees the request), the bytes are uploaded anew.
    ForgetStaticArray(l_nPositions);
    // Forgetting drops the buffer at once, not at the next draw; the indices keep theirs.
    EXPECT_EQ(CountStaticArrayBuffers(), 1);
    l_drawn = DrawStaticQuad(l_nPositions, l_nIndices);
    EXPECT_FALSE(l_drawn.m_bLeft);
    EXPECT_TRUE(l_drawn.m_bRight);

    // Switched off, they are client arrays read at every draw.
    SetStaticArrayBuffers(0);
    PutHalf(l_nPositions, false);
    l_drawn = DrawStaticQuad(l_nPositions, l_nIndices);
    // The switch is shared by all tests, so it goes back on straight after the draw and before the
    // checks.
    SetStaticArrayBuffers(1);
    EXPECT_TRUE(l_drawn.m_bLeft);
    EXPECT_FALSE(l_drawn.m_bRight);

    DisconnectGLBackends();
    // Disconnecting also gives up the static buffers. It has to happen while the context lives,
    // since buffer names mean nothing without it.
    EXPECT_EQ(CountStaticArrayBuffers(), 0);
}

// The colour at the middle of a 16 x 16 frame filled by a quad whose colour a vertex program takes
// from the skin weights (attribute 1), drawn with the weights and slots as a skin sets them.
uint8_t DrawWeightsAsColour(RequestHandle a_nPositions, RequestHandle a_nWeights, RequestHandle a_nSlots)
{
    constexpr int kSize = 16;
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glClear(GL_COLOR_BUFFER_BIT);
    l_gl.glEnableClientState(GL_VERTEX_ARRAY);
    // Enables attribute 1 for the weights and attribute 4 for the slots, the two that the skin
    // call sets.
    l_gl.glEnableClientState(GL_VERTEX_ATTRIB_ARRAY1_NV);
    l_gl.glEnableClientState(GL_VERTEX_ATTRIB_ARRAY4_NV);
    EXPECT_EQ(SetSkinWeightAttribs(a_nWeights, a_nSlots, 4), 1);
    SetVertexPointer(0, a_nPositions, 4);
    const uint16_t l_aIndices[6] = {0, 1, 2, 0, 2, 3};
    // The indices come from a local array, so this draw relies on no element buffer being bound;
    // GL would take the address as an offset into it.
    l_gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, l_aIndices);
    l_gl.glDisableClientState(GL_VERTEX_ATTRIB_ARRAY1_NV);
    l_gl.glDisableClientState(GL_VERTEX_ATTRIB_ARRAY4_NV);
    l_gl.glDisableClientState(GL_VERTEX_ARRAY);
    EndStaticArrays();
    l_gl.glFinish();
    EXPECT_EQ(l_gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::vector<uint8_t> l_bytes(static_cast<size_t>(kSize * kSize * 4));
    l_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    l_gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, l_bytes.data());
    // Red of pixel (8, 8), at byte (8 * 16 + 8) * 4 = 544, which is the first weight scaled to
    // 255.
    return l_bytes[(static_cast<size_t>(kSize / 2) * kSize + kSize / 2) * 4];
}

// Gives all four vertices the same weights, a_fFirst and the rest up to 1, so the frame has one
// colour: 1 gives red 255 and 0 gives red 0. Like PutHalf it writes in place and forgets nothing.
void PutWeights(RequestHandle a_nWeights, float a_fFirst)
{
    float l_aWeights[16] = {};
    for (int i = 0; i < 4; ++i) {
        l_aWeights[4 * i] = a_fFirst;
        l_aWeights[4 * i + 1] = 1.0f - a_fFirst;
    }
    std::memcpy(RequestPool().GetData(a_nWeights), l_aWeights, sizeof(l_aWeights));
}

TEST_F(VertexArraysTest, SkinWeightsAndSlotsDrawFromBuffersMadeOnceAndAForgottenRequestIsUploadedAnew)
{
    qdv::test::OffscreenGL l_context(16, 16);
    ASSERT_TRUE(l_context.IsReady()) << l_context.Error();
    ResetGLCapabilities();
    DetectGLExtensions();
    ConnectGLBackends();
    // The picture depends on the vertex program, so a driver without it ends the test here.
    ASSERT_TRUE(HasNVVertexProgram() != 0);
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glViewport(0, 0, 16, 16);
    l_gl.glClearColor(0, 0, 0, 1);
    // Positions pass through untransformed, so they are given directly in clip coordinates.
    const std::string l_sProgram = "!!VP1.0\nMOV o[HPOS], v[OPOS];\nMOV o[COL0], v[1];\nEND";
    GLuint l_nProgram = 0;
    l_gl.glGenProgramsNV(1, &l_nProgram);
    // The length is passed on its own and leaves out the terminating zero.
    l_gl.glLoadProgramNV(GL_VERTEX_PROGRAM_NV, l_nProgram, static_cast<GLsizei>(l_sProgram.size()),
                         reinterpret_cast<const GLubyte*>(l_sProgram.c_str()));
    l_gl.glBindProgramNV(GL_VERTEX_PROGRAM_NV, l_nProgram);
    l_gl.glEnable(GL_VERTEX_PROGRAM_NV);
    const RequestHandle l_nPositions =
        Floats({-1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f, 0.0f});
    // Four floats for each of four vertices; the 32 bytes of slots are four 16-bit values each and
    // stay zero, as the program does not read them.
    const RequestHandle l_nWeights = Request(std::vector<uint8_t>(64));
    const RequestHandle l_nSlots = Request(std::vector<uint8_t>(32));
    PutWeights(l_nWeights, 1.0f);
    // The later counts are relative to this one.
    const int32_t l_nBefore = CountStaticArrayBuffers();
    EXPECT_GT(DrawWeightsAsColour(l_nPositions, l_nWeights, l_nSlots), 250);
    // The positions add none: SetVertexPointer reads them from client memory.
    EXPECT_EQ(CountStaticArrayBuffers(), l_nBefore + 2) << "one buffer each for the weights and the slots";

    // Rewritten in place, the weights are not sent again: the buffer of the first draw is drawn.
    PutWeights(l_nWeights, 0.0f);
    EXPECT_GT(DrawWeightsAsColour(l_nPositions, l_nWeights, l_nSlots), 250);
    EXPECT_EQ(CountStaticArrayBuffers(), l_nBefore + 2);

    // Forgotten, they are uploaded anew.
    ForgetStaticArray(l_nWeights);
    // The first weight is now 0, and a red near 0 proves that the new bytes arrived.
    EXPECT_LT(DrawWeightsAsColour(l_nPositions, l_nWeights, l_nSlots), 5);
    // The same count as before: the new weight buffer takes the place of the forgotten one.
    EXPECT_EQ(CountStaticArrayBuffers(), l_nBefore + 2);

    // Switched off, they are client arrays read at every draw.
    SetStaticArrayBuffers(0);
    PutWeights(l_nWeights, 1.0f);
    // Kept in a variable so that the switch is back on before anything is checked.
    const uint8_t l_nClient = DrawWeightsAsColour(l_nPositions, l_nWeights, l_nSlots);
    SetStaticArrayBuffers(1);
    EXPECT_GT(l_nClient, 250);

    // The program is switched off, unbound and deleted while the context and the backends are
    // still there.
    l_gl.glDisable(GL_VERTEX_PROGRAM_NV);
    l_gl.glBindProgramNV(GL_VERTEX_PROGRAM_NV, 0);
    l_gl.glDeleteProgramsNV(1, &l_nProgram);
    DisconnectGLBackends();
    EXPECT_EQ(CountStaticArrayBuffers(), 0);
}

TEST_F(VertexArraysTest, InsideARunTheMeshBuffersStayBoundUntilClientIndicesOrTheRunsEnd)
{
    qdv::test::OffscreenGL l_context(16, 16);
    ASSERT_TRUE(l_context.IsReady()) << l_context.Error();
    ResetGLCapabilities();
    DetectGLExtensions();
    ConnectGLBackends();
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glViewport(0, 0, 16, 16);
    l_gl.glClearColor(0, 0, 0, 1);
    const RequestHandle l_nPositions = Request(std::vector<uint8_t>(48));
    const uint16_t l_aIndices[6] = {0, 1, 2, 0, 2, 3};
    const RequestHandle l_nIndices =
        Request(std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(l_aIndices),
                                     reinterpret_cast<const uint8_t*>(l_aIndices) + sizeof(l_aIndices)));
    PutHalf(l_nPositions, true);
    // Asks GL itself rather than the engine's bookkeeping, so a binding the engine has lost track
    // of shows as well.
    const auto Bound = [&](GLenum a_nBinding) {
        GLint l_nBound = -1;
        l_gl.glGetIntegerv(a_nBinding, &l_nBound);
        return l_nBound;
    };
    // The right half from buffers, then the same quad's indices from client memory over the left.
    l_gl.glClear(GL_COLOR_BUFFER_BIT);
    l_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    l_gl.glEnableClientState(GL_VERTEX_ARRAY);
    BeginStaticIndexRun();
    BeginStaticIndexRun();  // nested: only the outer end unbinds
    // ASSERT, because without this buffer the checks on what stays bound would have no subject.
    ASSERT_EQ(SetStaticVertexPointer(l_nPositions, 4), 1);
    // Inside a run this leaves the array buffer bound, which saves binding it again when the next
    // primitive uses the same one.
    EndPrimitiveStaticArrays();
    EXPECT_NE(Bound(GL_ARRAY_BUFFER_BINDING_ARB), 0) << "kept for the next primitive";
    EXPECT_EQ(DrawStaticRequestElements(kPrimTriangles, 6, 0, l_nIndices), 1);
    EXPECT_NE(Bound(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB), 0) << "kept for the next mesh";
    // Closes the inner of the two nested runs, so the binding must outlast it.
    EndStaticIndexRun();
    EXPECT_NE(Bound(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB), 0);
    const float l_aLeft[12] = {-1, -1, 0, 0, -1, 0, 0, 1, 0, -1, 1, 0};
    // A separate request for the left half, so the pixels tell the client pointer from the
    // buffered right half.
    const RequestHandle l_nClient = Request(std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(l_aLeft),
                                                                 reinterpret_cast<const uint8_t*>(l_aLeft) + 48));
    // Off just for this one call, which makes the static entry set a client pointer in the middle
    // of the run. The array buffer must be unbound for it, or GL would read the address as an
    // offset.
    SetStaticArrayBuffers(0);
    ASSERT_EQ(SetStaticVertexPointer(l_nClient, 4), 1);
    SetStaticArrayBuffers(1);
    EXPECT_EQ(Bound(GL_ARRAY_BUFFER_BINDING_ARB), 0) << "a client pointer unbinds first";
    // Draws the left half with indices from client memory, which needs the element buffer unbound
    // for the same reason.
    EXPECT_EQ(DrawRequestElements(kPrimTriangles, 6, 0, l_nIndices), 1);
    EXPECT_EQ(Bound(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB), 0) << "client indices unbind first";
    // Binds both buffers again, so the end of the run has something to undo.
    ASSERT_EQ(SetStaticVertexPointer(l_nPositions, 4), 1);
    EXPECT_EQ(DrawStaticRequestElements(kPrimTriangles, 6, 0, l_nIndices), 1);
    // The outer end: now both bindings must be gone, leaving later client pointers and indices
    // valid.
    EndStaticIndexRun();
    EXPECT_EQ(Bound(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB), 0);
    EXPECT_EQ(Bound(GL_ARRAY_BUFFER_BINDING_ARB), 0);
    l_gl.glDisableClientState(GL_VERTEX_ARRAY);
    l_gl.glFinish();
    EXPECT_EQ(l_gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::vector<uint8_t> l_bytes(16 * 16 * 4);
    l_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    l_gl.glReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, l_bytes.data());
    // Start of row 8, where pixel 3 tests the left half and pixel 12 the right.
    const size_t l_nRow = 8 * 16 * 4;
    EXPECT_GT(l_bytes[l_nRow + 4 * 3], 128) << "the client indices drew the left half";
    EXPECT_GT(l_bytes[l_nRow + 4 * 12], 128);
    DisconnectGLBackends();
}

TEST_F(VertexArraysTest, StaticIndexDrawsFlushEverySoManyIndices)
{
    // Six 16-bit indices, all of them used by each draw below.
    const RequestHandle l_nIndices = Request(Pattern(12, 0));
    struct Case {
        // Number of indices after which a flush is due; 0 switches flushing off.
        int32_t m_nEvery;
        int m_nDraws;
        size_t m_nFlushes;
    };
    // Six indices a draw.
    for (const Case& r_case : {Case{12, 5, 2}, Case{7, 3, 1}, Case{0, 5, 0}}) {
        // Every 12: five draws reach 12 after the second and fourth, so two flushes. Every 7: the
        // second draw makes 12 and flushes, and the count restarts from 0, not from the 5 over, so
        // the third draw's 6 do not flush again. Setting the interval also restarts the count, or
        // the 6 left by the first case would add a flush to the second.
        SetDrawFlushIndices(r_case.m_nEvery);
        m_recorder.Clear();
        for (int i = 0; i < r_case.m_nDraws; ++i) {
            EXPECT_EQ(DrawStaticRequestElements(kPrimTriangles, 6, 0, l_nIndices), 1);
        }
        EXPECT_EQ(m_recorder.CallsOf("glDrawElements").size(), static_cast<size_t>(r_case.m_nDraws));
        EXPECT_EQ(m_recorder.CallsOf("glFlush").size(), r_case.m_nFlushes) << "every " << r_case.m_nEvery;
    }
    // A refused draw counts nothing.
    SetDrawFlushIndices(6);
    m_recorder.Clear();
    // Twelve indices need 24 bytes and the request has 12. At an interval of 6 any counted draw
    // would flush.
    EXPECT_EQ(DrawStaticRequestElements(kPrimTriangles, 12, 0, l_nIndices), 0);
    EXPECT_TRUE(m_recorder.CallsOf("glFlush").empty());
    // The interval outlives the test, so it is left at a value far above the few indices drawn
    // here.
    SetDrawFlushIndices(36000);
}

// Two meshes of a tile pass, drawn one by one and as one merged run over a 2 x 2 texture with
// back faces culled: a strip whose odd triangles turn the other way and that repeats a vertex, a
// leftover triangle after it, and a list in a second index buffer; colours and texture
// coordinates per vertex. The merged picture must be the same bytes.
class MergedStaticDraw : public VertexArraysTest {
protected:
    static constexpr int kSize = 32;

    // Holds handles, not bytes: a copied mesh shares its requests with the original, so a test
    // that wants to alter a copy must replace a handle or a count.
    struct Mesh {
        RequestHandle m_nPositions, m_nNormals, m_nTexCoords, m_nColours;
        // Runs in parallel with m_lengths: entry i there is the number of indices used from buffer
        // i.
        std::vector<RequestHandle> m_indexBuffers;
        std::vector<int32_t> m_lengths;
        // Drawn as separate triangles whatever m_nKind says; a count of 0 means there is none.
        RequestHandle m_nLeftover = kNoRequest;
        int32_t m_nLeftoverCount = 0;
        int m_nKind = kPrimTriangles;
        int32_t m_nVertices = 0;
        // The source points into this mesh's vectors, so the mesh must stay alive and unchanged
        // until the merged draw has returned. The serial is the identity by which a run's meshes
        // are told apart.
        MergedMeshSource Source(int32_t a_nSerial) const
        {
            MergedMeshSource l_source;
            l_source.m_nIdentity = a_nSerial;
            l_source.m_nVertices = m_nVertices;
            l_source.m_nPositions = m_nPositions;
            l_source.m_nNormals = m_nNormals;
            l_source.m_nTexCoords = m_nTexCoords;
            l_source.m_nColours = m_nColours;
            l_source.m_nKind = m_nKind;
            l_source.m_pIndexBuffers = m_indexBuffers.data();
            l_source.m_pIndexLengths = m_lengths.data();
            l_source.m_nIndexBuffers = static_cast<int32_t>(m_indexBuffers.size());
            l_source.m_nLeftover = m_nLeftover;
            l_source.m_nLeftoverCount = m_nLeftoverCount;
            return l_source;
        }
    };

    // The base comes first because it resets the capabilities, which are then detected from the
    // real context. The state set here applies to both ways of drawing, so any difference in the
    // picture comes from the merging.
    void SetUp() override
    {
        VertexArraysTest::SetUp();
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        ResetGLCapabilities();
        DetectGLExtensions();
        ConnectGLBackends();
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        l_gl.glViewport(0, 0, kSize, kSize);
        l_gl.glDisable(GL_DITHER);
        // Makes the winding visible: a strip triangle turned the wrong way in the merge disappears
        // from the picture.
        l_gl.glEnable(GL_CULL_FACE);
        l_gl.glClearColor(0, 0, 0, 1);
        // Four different texels, so a texture coordinate taken from the wrong vertex changes the
        // colour.
        const uint8_t l_aTexels[16] = {255, 255, 255, 255, 60, 200, 255, 255, 255, 120, 30, 255, 90, 255, 90, 255};
        l_gl.glGenTextures(1, &m_nTexture);
        l_gl.glBindTexture(GL_TEXTURE_2D, m_nTexture);
        // The default minifying filter wants mipmaps, and without them this one-level texture
        // would be incomplete and not applied.
        l_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        l_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        l_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, l_aTexels);
        l_gl.glEnable(GL_TEXTURE_2D);
        // Multiplies texel and vertex colour, so an error in either array alters the result.
        l_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        l_gl.glEnableClientState(GL_VERTEX_ARRAY);
        l_gl.glEnableClientState(GL_NORMAL_ARRAY);

        // The strip: a row of five vertices over two, counter-clockwise on screen throughout.
        const float l_aStrip[8][2] = {{-0.9f, -0.9f}, {-0.9f, 0.0f}, {-0.4f, -0.9f}, {-0.4f, 0.0f},
                                      {0.1f, -0.9f},  {0.1f, 0.0f},  {0.6f, -0.9f},  {-0.5f, 0.9f}};
        m_strip = MakeMesh(l_aStrip, 8, 10);
        m_strip.m_nKind = kPrimTriangleStrip;
        // 0 1 2 3 4 5 6 then 5 again: triangle 5 is degenerate; triangle 4 (4 5 6) is even.
        m_strip.m_indexBuffers.push_back(Indices({0, 2, 1, 3, 2, 4, 3, 5}));
        m_strip.m_lengths.push_back(8);
        // Each buffer is a strip of its own, because a draw starts a new strip: this one gives 4 6
        // 5 and the degenerate 6 5 5, and nothing joins it to the buffer before.
        m_strip.m_indexBuffers.push_back(Indices({4, 6, 5, 5}));
        m_strip.m_lengths.push_back(4);
        // The triangle that no strip covers, reaching up to vertex 7.
        m_strip.m_nLeftover = Indices({1, 3, 7});
        m_strip.m_nLeftoverCount = 3;
        const float l_aList[6][2] = {{0.2f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.2f, 0.9f}, {0.5f, -0.5f}, {0.9f, -0.9f}};
        m_list = MakeMesh(l_aList, 6, 90);
        // The second triangle faces away and is culled in both drawings.
        m_list.m_indexBuffers.push_back(Indices({0, 1, 2, 0, 3, 2}));
        m_list.m_lengths.push_back(6);
        // 0 2 3 fills the half of the quad left open by the culled triangle, and 4 5 1 adds a
        // separate one below it.
        m_list.m_indexBuffers.push_back(Indices({0, 2, 3, 4, 5, 1}));
        m_list.m_lengths.push_back(6);
    }
    // The texture and the backends need the context, a member that lives until the fixture is
    // destroyed. The base frees the requests last.
    void TearDown() override
    {
        qdv::gl::GL().glDeleteTextures(1, &m_nTexture);
        DisconnectGLBackends();
        VertexArraysTest::TearDown();
    }
    // Builds four tightly packed requests with 12, 12, 8 and 4 bytes a vertex. Positions lie at z
    // = 0 and all normals face the viewer.
    Mesh MakeMesh(const float (*a_pCorners)[2], int32_t a_nVertices, uint8_t a_nShade)
    {
        Mesh l_mesh;
        l_mesh.m_nVertices = a_nVertices;
        std::vector<uint8_t> l_positions(static_cast<size_t>(a_nVertices) * 12);
        std::vector<uint8_t> l_normals(static_cast<size_t>(a_nVertices) * 12);
        std::vector<uint8_t> l_texCoords(static_cast<size_t>(a_nVertices) * 8);
        std::vector<uint8_t> l_colours(static_cast<size_t>(a_nVertices) * 4);
        for (int32_t i = 0; i < a_nVertices; ++i) {
            const float l_aPosition[3] = {a_pCorners[i][0], a_pCorners[i][1], 0.0f};
            const float l_aNormal[3] = {0.0f, 0.0f, 1.0f};
            // Shifted by 1 to run from 0 to 2: a corner at x = 0.6 gets 1.6, which the default
            // repeat wrapping takes back to 0.6.
            const float l_aTexCoord[2] = {a_pCorners[i][0] + 1.0f, a_pCorners[i][1] + 1.0f};
            std::memcpy(&l_positions[static_cast<size_t>(i) * 12], l_aPosition, 12);
            std::memcpy(&l_normals[static_cast<size_t>(i) * 12], l_aNormal, 12);
            std::memcpy(&l_texCoords[static_cast<size_t>(i) * 8], l_aTexCoord, 8);
            // Red rises by 20 and green falls by 25 from vertex to vertex. With at most eight
            // vertices here both stay within a byte: the strip's last has red 150 and green 75.
            const uint8_t l_aColour[4] = {static_cast<uint8_t>(a_nShade + 20 * i), static_cast<uint8_t>(250 - 25 * i),
                                          static_cast<uint8_t>(a_nShade), 255};
            std::memcpy(&l_colours[static_cast<size_t>(i) * 4], l_aColour, 4);
        }
        l_mesh.m_nPositions = Request(l_positions);
        l_mesh.m_nNormals = Request(l_normals);
        l_mesh.m_nTexCoords = Request(l_texCoords);
        l_mesh.m_nColours = Request(l_colours);
        return l_mesh;
    }
    // Packs 16-bit indices, so three of them make a 6-byte request.
    RequestHandle Indices(std::initializer_list<uint16_t> a_indices)
    {
        std::vector<uint8_t> l_bytes(a_indices.size() * 2);
        std::memcpy(l_bytes.data(), std::data(a_indices), l_bytes.size());
        return Request(l_bytes);
    }
    // Waits for the drawing to finish, checks that GL reports no error and returns the frame as
    // RGBA bytes, row by row from the bottom.
    std::vector<uint8_t> Picture()
    {
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        l_gl.glFinish();
        EXPECT_EQ(l_gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<uint8_t> l_bytes(static_cast<size_t>(kSize * kSize * 4));
        l_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        l_gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, l_bytes.data());
        return l_bytes;
    }
    // Each mesh as its primitive draws it: static arrays, then each index buffer.
    std::vector<uint8_t> DrawOneByOne()
    {
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        l_gl.glClear(GL_COLOR_BUFFER_BIT);
        // SetUp does not enable these two arrays. A test may draw the merged run before it ever
        // comes here, so the merged draw cannot count on finding them on.
        l_gl.glEnableClientState(GL_COLOR_ARRAY);
        l_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        for (const Mesh* l_pMesh : {&m_strip, &m_list}) {
            EXPECT_EQ(SetStaticColorPointer(l_pMesh->m_nColours, l_pMesh->m_nVertices), 1);
            EXPECT_EQ(SetStaticTexCoordPointer(l_pMesh->m_nTexCoords, l_pMesh->m_nVertices), 1);
            EXPECT_EQ(SetStaticNormalPointer(l_pMesh->m_nNormals, l_pMesh->m_nVertices), 1);
            EXPECT_EQ(SetStaticVertexPointer(l_pMesh->m_nPositions, l_pMesh->m_nVertices), 1);
            // Comes before the index draws: the pointers keep the buffers they were set with, so
            // unbinding does not disturb them.
            EndStaticArrays();
            for (size_t i = 0; i < l_pMesh->m_indexBuffers.size(); ++i) {
                EXPECT_EQ(DrawStaticRequestElements(l_pMesh->m_nKind, l_pMesh->m_lengths[i], 0,
                                                    l_pMesh->m_indexBuffers[i]),
                          1);
            }
            if (l_pMesh->m_nLeftoverCount > 0) {
                // The mesh kind may be a strip, but the leftover is a plain triangle list.
                EXPECT_EQ(DrawStaticRequestElements(kPrimTriangles, l_pMesh->m_nLeftoverCount, 0, l_pMesh->m_nLeftover),
                          1);
            }
        }
        return Picture();
    }
    // Clears the frame and offers the strip, always serial 1, with the given second mesh. The
    // result is 1 when the run was drawn and 0 when it was refused, in which case the frame stays
    // black.
    int DrawMerged(const Mesh& a_second, int32_t a_nSecondSerial = 2)
    {
        qdv::gl::GL().glClear(GL_COLOR_BUFFER_BIT);
        const MergedMeshSource l_aSources[2] = {m_strip.Source(1), a_second.Source(a_nSecondSerial)};
        return DrawMergedStaticMeshes(l_aSources, 2);
    }
    // Counts pixels with some red, green or blue. Alpha is left out because the cleared background
    // has it at full.
    static int Lit(const std::vector<uint8_t>& a_picture)
    {
        int l_nLit = 0;
        for (size_t i = 0; i < a_picture.size(); i += 4) {
            l_nLit += a_picture[i] + a_picture[i + 1] + a_picture[i + 2] > 0 ? 1 : 0;
        }
        return l_nLit;
    }

    // Exists from construction on, so SetUp can use it at once, and is destroyed after TearDown
    // has run.
    qdv::test::OffscreenGL m_context{kSize, kSize};
    GLuint m_nTexture = 0;
    Mesh m_strip;
    Mesh m_list;
};

TEST_F(MergedStaticDraw, OneMergedDrawGivesTheBytesOfTheMeshesDrawnOneByOne)
{
    const std::vector<uint8_t> l_oneByOne = DrawOneByOne();
    // Enough covered that a lost or turned triangle shows.
    EXPECT_GT(Lit(l_oneByOne), 250);
    // Builds are compared with this starting value, not with an absolute count.
    const int64_t l_nBuilds = CountMergedStaticBuilds();
    ASSERT_EQ(DrawMerged(m_list), 1);
    EXPECT_EQ(Picture(), l_oneByOne);
    // One build covers both meshes.
    EXPECT_EQ(CountMergedStaticBuilds(), l_nBuilds + 1);

    // The next frame draws the run it built: one bind each, one draw, nothing uploaded.
    m_recorder.Clear();
    ASSERT_EQ(DrawMerged(m_list), 1);
    // One by one the same picture takes five draws: two strips, the leftover and two lists.
    EXPECT_EQ(m_recorder.CallsOf("glDrawElements").size(), 1u);
    // No upload at all, so neither vertices nor indices were sent again for an unchanged run.
    EXPECT_TRUE(m_recorder.CallsOf("glBufferDataARB").empty());
    EXPECT_EQ(Picture(), l_oneByOne);
    EXPECT_EQ(CountMergedStaticBuilds(), l_nBuilds + 1);
}

TEST_F(MergedStaticDraw, ForgottenColoursAndAnotherMeshInTheRunAreCopiedAgain)
{
    ASSERT_EQ(DrawMerged(m_list), 1);
    const int64_t l_nBuilds = CountMergedStaticBuilds();
    // Baked again in place, as the static lighting does, and forgotten after.
    auto* l_pColours = static_cast<uint8_t*>(RequestPool().GetData(m_list.m_nColours));
    // Steps over whole colours and sets their first byte, so each vertex's red becomes 10 and the
    // rest stays.
    for (int32_t i = 0; i < m_list.m_nVertices * 4; i += 4) {
        l_pColours[i] = 10;
    }
    // Comes after the bytes are written. It is what tells the merged run that its copy is out of
    // date; without it the old colours would be drawn.
    ForgetStaticArray(m_list.m_nColours);
    ASSERT_EQ(DrawMerged(m_list), 1);
    const std::vector<uint8_t> l_merged = Picture();
    EXPECT_EQ(CountMergedStaticBuilds(), l_nBuilds + 1);
    // The separate draw reads the forgotten colours anew as well, so both pictures show the new
    // red.
    EXPECT_EQ(l_merged, DrawOneByOne());

    // The same first mesh with another second: the run is built again in its place.
    const float l_aOther[3][2] = {{0.2f, 0.2f}, {0.8f, 0.2f}, {0.5f, 0.8f}};
    Mesh l_other = MakeMesh(l_aOther, 3, 40);
    l_other.m_indexBuffers.push_back(Indices({0, 1, 2}));
    l_other.m_lengths.push_back(3);
    // Taken before the second mesh changes, to show that the rebuilt run replaces the old one
    // rather than joining it.
    const int32_t l_nRuns = CountMergedStaticRuns();
    ASSERT_EQ(DrawMerged(l_other, 3), 1);
    EXPECT_EQ(CountMergedStaticBuilds(), l_nBuilds + 2);
    EXPECT_EQ(CountMergedStaticRuns(), l_nRuns);
    // Guards against drawing the old run although the build count went up.
    EXPECT_NE(Picture(), l_merged);
}

TEST_F(MergedStaticDraw, RunsThatCannotBeMergedDrawNothingAndLeaveTheMeshesToTheCaller)
{
    struct Case {
        const char* m_pName;
        // Alters the copy of the list mesh it is given, so that one rule for merging is broken.
        std::function<void(Mesh&)> m_spoil;
    };
    // The list has vertices 0 to 5, so index 6 is one too many. 60 indices are claimed of a buffer
    // with 6, and 40 vertices would need 480 bytes of positions where there are 72.
    const Case l_aCases[] = {
        {"an index past the vertices", [this](Mesh& r_mesh) { r_mesh.m_indexBuffers[1] = Indices({0, 1, 6, 4, 5, 1}); }},
        {"a length past its index buffer", [](Mesh& r_mesh) { r_mesh.m_lengths[0] = 60; }},
        {"positions shorter than the count", [](Mesh& r_mesh) { r_mesh.m_nVertices = 40; }},
        {"no texture coordinates beside a mesh with them", [](Mesh& r_mesh) { r_mesh.m_nTexCoords = kNoRequest; }},
        {"a fan", [](Mesh& r_mesh) { r_mesh.m_nKind = kPrimTriangleFan; }},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        // A fresh copy for each case, so one case's damage does not reach the next.
        Mesh l_spoilt = m_list;
        r_case.m_spoil(l_spoilt);
        EXPECT_EQ(DrawMerged(l_spoilt, 7), 0);
        // Nothing is lit, not even by the valid strip: the run is checked as a whole before any
        // drawing, so the caller can draw all the meshes itself without doubling one.
        EXPECT_EQ(Lit(Picture()), 0);
    }
    // Static arrays switched off: the meshes draw from client arrays, not from a merged run.
    SetStaticArrayBuffers(0);
    EXPECT_EQ(DrawMerged(m_list), 0);
    // Back on for the tests that follow, since the switch is shared.
    SetStaticArrayBuffers(1);
}

}  // namespace vertexarrays_test
