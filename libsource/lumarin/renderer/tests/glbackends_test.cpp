/*
 * Runs the vertex-memory and object-buffer backends against fake NV and ATI driver entries, and
 * checks the GL calls they make, in which order and with which arguments. A FakeDriver puts the
 * fakes into the driver's dispatch table, a GLRecorder logs what passes through, and the tests
 * then detect extensions, connect the backends and use the request pool on top. Capabilities, host
 * kind, counters and connected backends are process-wide, so the fixture resets them around each
 * test. One test uses a plain offscreen context instead, where no NV or ATI call may appear.
 */
#include "lumarin/glbackends.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/glcaps.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumhost.h"
#include "platform/gldispatch.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"

namespace glbackends_test {

constexpr int32_t kMegabyte = 1048576;
constexpr const char* kNVExtensions =
    "GL_NV_vertex_array_range GL_NV_vertex_array_range2 GL_NV_fence GL_EXT_compiled_vertex_array";

// Driver entries of the NV range and fence and ATI object-buffer extensions, which no driver of
// these machines has: memory from a vector, fences and buffers numbered from 1, the rest recorded
// by the GL recorder in front of them.
std::vector<uint8_t> s_memory;
// Both counters restart at 0 in SetUp, so tests can name exact fences and buffers. Freeing does
// not lower them: a buffer made again after buffer 1 was freed is number 2.
GLuint s_nLastFence = 0;
GLuint s_nLastBuffer = 0;

// One vector backs the whole allocation, so a second allocation invalidates the pointer of the
// first. Freeing leaves the vector alone, and the memory stays readable until the next allocation.
void* FakeAllocateMemory(GLsizei a_nSize, GLfloat, GLfloat, GLfloat)
{
    s_memory.assign(static_cast<size_t>(a_nSize), 0);
    return s_memory.data();
}
void FakeFreeMemory(void*) {}
void FakeVertexArrayRange(GLsizei, const void*) {}
void FakeGenFences(GLsizei a_nCount, GLuint* r_pFences)
{
    for (GLsizei i = 0; i < a_nCount; ++i) {
        r_pFences[i] = ++s_nLastFence;
    }
}
void FakeDeleteFences(GLsizei, const GLuint*) {}
void FakeSetFence(GLuint, GLenum) {}
void FakeFinishFence(GLuint) {}
void FakeUnlockArrays() {}
GLuint FakeNewObjectBuffer(GLsizei, const void*, GLenum) { return ++s_nLastBuffer; }
void FakeUpdateObjectBuffer(GLuint, GLuint, GLsizei, const void*, GLenum) {}
void FakeFreeObjectBuffer(GLuint) {}

std::map<std::string, void*> s_driverEntries;
std::map<std::string, void*> s_fakeEntries;
// Fake drivers alive; the fakes answer while there is one.
int s_nDepth = 0;

// The fakes are searched first, so they win over a driver entry of the same name. A name in
// neither map gives null, as for an entry the driver lacks.
void* QueryFakeDriver(const char* a_pName)
{
    for (const auto* l_pMap : {&s_fakeEntries, &s_driverEntries}) {
        auto l_it = l_pMap->find(a_pName);
        if (l_it != l_pMap->end()) {
            return l_it->second;
        }
    }
    return nullptr;
}

// Puts the fake entries into the driver's table beside the driver's own, so that the reloads of
// detection keep them; puts the driver's table back when it goes.
class FakeDriver {
public:
    // The copies of the table and the map are taken in the initializer list, before the body
    // overwrites the map. The destructor needs both to put back what was there.
    FakeDriver() : m_saved(qdv::gl::DriverDispatch()), m_savedEntries(s_driverEntries)
    {
        ++s_nDepth;
// Expanded once for each entry of QDV_GL_ENTRIES, keyed by the entry's name, which is the string
// QueryFakeDriver is asked for. Without these the reload below would find the fakes and lose the
// driver's own functions.
#define FAKE_DRIVER_SAVE_C(name) s_driverEntries[#name] = reinterpret_cast<void*>(m_saved.name);
#define FAKE_DRIVER_SAVE_E(name, type) s_driverEntries[#name] = reinterpret_cast<void*>(m_saved.name);
        QDV_GL_ENTRIES(FAKE_DRIVER_SAVE_C, FAKE_DRIVER_SAVE_E)
#undef FAKE_DRIVER_SAVE_C
#undef FAKE_DRIVER_SAVE_E
        s_fakeEntries = {
            {"glXAllocateMemoryNV", reinterpret_cast<void*>(&FakeAllocateMemory)},
            {"glXFreeMemoryNV", reinterpret_cast<void*>(&FakeFreeMemory)},
            {"glVertexArrayRangeNV", reinterpret_cast<void*>(&FakeVertexArrayRange)},
            {"glGenFencesNV", reinterpret_cast<void*>(&FakeGenFences)},
            {"glDeleteFencesNV", reinterpret_cast<void*>(&FakeDeleteFences)},
            {"glSetFenceNV", reinterpret_cast<void*>(&FakeSetFence)},
            {"glFinishFenceNV", reinterpret_cast<void*>(&FakeFinishFence)},
            {"glUnlockArraysEXT", reinterpret_cast<void*>(&FakeUnlockArrays)},
            {"glNewObjectBufferATI", reinterpret_cast<void*>(&FakeNewObjectBuffer)},
            {"glUpdateObjectBufferATI", reinterpret_cast<void*>(&FakeUpdateObjectBuffer)},
            {"glFreeObjectBufferATI", reinterpret_cast<void*>(&FakeFreeObjectBuffer)},
        };
        qdv::gl::LoadDriverEntries(&QueryFakeDriver);
    }
    // Instances can overlap, as with two windows alive at once. The shared fake map is emptied
    // only when the count falls to 0, so the end of one does not take the fakes from the other.
    ~FakeDriver()
    {
        // Later reloads through the fake query answer what the driver answered before.
        s_driverEntries = m_savedEntries;
        if (--s_nDepth == 0) {
            s_fakeEntries.clear();
        }
        qdv::gl::DriverDispatch() = m_saved;
    }
    FakeDriver(const FakeDriver&) = delete;
    FakeDriver& operator=(const FakeDriver&) = delete;

private:
    qdv::gl::Dispatch m_saved;
    std::map<std::string, void*> m_savedEntries;
};

class GLBackendsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGLCapabilities();
        SetLumHostKind(LumHostKind::kEditor);
        s_nLastFence = 0;
        s_nLastBuffer = 0;
    }
    // Also covers a test that stopped at a failed ASSERT before its own disconnect: the next test
    // starts with no backend connected and no capability bits set.
    void TearDown() override
    {
        DisconnectGLBackends();
        ResetGLCapabilities();
        SetLumHostKind(LumHostKind::kEditor);
    }
    // The order matters: the string must be in place before detection reads it, and detection must
    // have set the capability bits before the backends are connected.
    static void DetectAndConnect(qdv::test::GLRecorder& r_recorder, const char* a_pExtensions)
    {
        r_recorder.SetString(GL_EXTENSIONS, a_pExtensions);
        DetectGLExtensions();
        ConnectGLBackends();
    }
    // A missing call gives an empty list, so the comparison in the test fails with a readable
    // message instead of indexing past the end.
    static std::vector<double> Args(const qdv::test::GLRecorder& a_recorder, const char* a_pName, size_t a_nIndex = 0)
    {
        const std::vector<qdv::test::GLCall> l_calls = a_recorder.CallsOf(a_pName);
        return a_nIndex < l_calls.size() ? l_calls[a_nIndex].m_args : std::vector<double>{};
    }
};

TEST_F(GLBackendsTest, VertexMemoryRunsOnTheRangeAndFenceEntries)
{
    SetLumHostKind(LumHostKind::kClient);
    FakeDriver l_driver;
    qdv::test::GLRecorder l_recorder;
    DetectAndConnect(l_recorder, kNVExtensions);
    ASSERT_EQ(SetVertexMemorySize(kMegabyte), 1);
    // The arguments are size, read frequency, write frequency and priority. The recorder shows a
    // pointer as 1 when it is set and 0 when it is null, which is the 1 after the size in the next
    // check.
    EXPECT_EQ(Args(l_recorder, "glXAllocateMemoryNV"), (std::vector<double>{kMegabyte, 0, 0, 1}));
    EXPECT_EQ(Args(l_recorder, "glVertexArrayRangeNV"), (std::vector<double>{kMegabyte, 1}));
    EXPECT_EQ(l_recorder.CallsOf("glGenFencesNV").size(), 1024u);

    // The second partition's first block carries fence 615, after the first partition's 614.
    l_recorder.Clear();
    ASSERT_NE(MemoryPartitionAllocate(1000, 7), nullptr);
    FlushVertexMemory(1);
    EXPECT_EQ(Args(l_recorder, "glSetFenceNV"), (std::vector<double>{615, GL_ALL_COMPLETED_NV}));
    // One megabyte over 1024 fences is 1024 bytes a fence, and fences 615 to 1024 give the second
    // partition 410 of them. The request therefore needs the whole partition, does not fit behind
    // the 1000 bytes already taken, and must wait for fence 615 before it reuses the start.
    ASSERT_NE(MemoryPartitionAllocate(410 * 1024, 7), nullptr);  // wraps onto the fenced block
    EXPECT_EQ(Args(l_recorder, "glFinishFenceNV"), std::vector<double>{615});
    VertexMemory().EnableVertexArrayRange();
    EXPECT_EQ(Args(l_recorder, "glEnableClientState"), std::vector<double>{GL_VERTEX_ARRAY_RANGE_WITHOUT_FLUSH_NV});
    FlushVertexMemory(0);
    EXPECT_EQ(l_recorder.CallsOf("glUnlockArraysEXT").size(), 1u);

    // The client places vertex data there; the request leaves with the memory and stays usable.
    RequestHandle l_nHandle = kNoRequest;
    RequestPoolAllocate(1, 2048, kRequestKindVertexData, 0, l_nHandle);
    EXPECT_TRUE(RequestPool().IsInVideoMemory(l_nHandle));

    // Connecting the same entries again keeps the memory; disconnecting frees it with its fences.
    l_recorder.Clear();
    ConnectGLBackends();
    EXPECT_EQ(VertexMemory().IsVertexMemoryActive(), 1);
    EXPECT_TRUE(l_recorder.Calls().empty()) << l_recorder.Text();
    DisconnectGLBackends();
    EXPECT_EQ(l_recorder.CallsOf("glDeleteFencesNV").size(), 1024u);
    EXPECT_EQ(l_recorder.CallsOf("glXFreeMemoryNV").size(), 1u);
    EXPECT_EQ(VertexMemory().IsVertexMemoryActive(), 0);
    EXPECT_FALSE(RequestPool().IsInVideoMemory(l_nHandle));
    const auto* l_pData = static_cast<const uint8_t*>(RequestPoolGetData(l_nHandle, kRequestAccessRead));
    ASSERT_NE(l_pData, nullptr);
    // Byte 2047 is the last of the 2048 requested, so this shows that the full size is still
    // backed after the video memory has gone.
    EXPECT_EQ(l_pData[2047], 0);
    RequestPoolFreeChecked(l_nHandle);
}

TEST_F(GLBackendsTest, ClientObjectBuffersAreMadeUpdatedAndRemadeThroughTheATIEntries)
{
    SetLumHostKind(LumHostKind::kClient);
    FakeDriver l_driver;
    qdv::test::GLRecorder l_recorder;
    DetectAndConnect(l_recorder, "GL_ATI_vertex_array_object");
    RequestHandle l_nHandle = kNoRequest;
    RequestPoolAllocate(0, 64, 0, 0, l_nHandle);
    ASSERT_NE(l_nHandle & kObjectRequestBit, 0u);
    // The data argument is null (0) here, as the buffer is made before anything was written to the
    // request. When it is made again below, the argument is 1, because the system copy supplies
    // the contents.
    EXPECT_EQ(Args(l_recorder, "glNewObjectBufferATI"), (std::vector<double>{64, 0, GL_DYNAMIC_ATI}));
    std::memset(RequestPoolGetData(l_nHandle, 0), 1, 64);
    // Writing through the returned pointer changes the copy in system memory; the flush sends it
    // to the driver. The update names buffer 1, offset 0, 64 bytes and a set data pointer.
    RequestPool().Flush(l_nHandle);
    EXPECT_EQ(Args(l_recorder, "glUpdateObjectBufferATI"), (std::vector<double>{1, 0, 64, 1, GL_DISCARD_ATI}));

    // The buffer goes with the context and comes back from the copy in the next.
    l_recorder.Clear();
    DisconnectGLBackends();
    EXPECT_EQ(Args(l_recorder, "glFreeObjectBufferATI"), std::vector<double>{1});
    ConnectGLBackends();
    EXPECT_EQ(Args(l_recorder, "glNewObjectBufferATI"), (std::vector<double>{64, 1, GL_DYNAMIC_ATI}));
    // The handle stays the same while the buffer behind it changes from 1 to 2. The pool's own
    // methods take the handle without the object bit, hence the mask.
    EXPECT_EQ(RequestPool().GetObjectBuffer(l_nHandle & ~kObjectRequestBit), 2u);
    RequestPoolFreeChecked(l_nHandle);
    // Index 1, because the record still holds the free of buffer 1 from the disconnect above.
    EXPECT_EQ(Args(l_recorder, "glFreeObjectBufferATI", 1), std::vector<double>{2});

    // The editor on the same driver keeps its requests in system memory.
    DisconnectGLBackends();
    // The kind changes while nothing is connected, and no new detection runs. The ATI bit is still
    // set, so the host kind alone turns object buffers off.
    SetLumHostKind(LumHostKind::kEditor);
    ConnectGLBackends();
    l_recorder.Clear();
    RequestPoolAllocate(0, 64, 0, 0, l_nHandle);
    EXPECT_EQ(l_nHandle & kObjectRequestBit, 0u);
    EXPECT_TRUE(l_recorder.Calls().empty()) << l_recorder.Text();
    RequestPoolFreeChecked(l_nHandle);
}

TEST_F(GLBackendsTest, OnTheSoftwareRasterizerNothingIsMade)
{
    qdv::test::OffscreenGL l_gl(8, 8);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    SetLumHostKind(LumHostKind::kClient);
    // No extension string is scripted here, so detection reads the rasterizer's own. The calls
    // that follow must cope with having no vertex memory: size 0, a null block and a flush with
    // nothing to fence.
    qdv::test::GLRecorder l_recorder;
    DetectGLExtensions();
    ConnectGLBackends();
    EXPECT_EQ(SetVertexMemorySize(kMegabyte), 0);
    EXPECT_EQ(MemoryPartitionAllocate(1000, 7), nullptr);
    RequestHandle l_nHandle = kNoRequest;
    RequestPoolAllocate(0, 64, kRequestKindVertexData, 0, l_nHandle);
    EXPECT_EQ(l_nHandle & kObjectRequestBit, 0u);
    EXPECT_FALSE(RequestPool().IsInVideoMemory(l_nHandle));
    RequestPoolFreeChecked(l_nHandle);
    FlushVertexMemory(1);
    DisconnectGLBackends();
    for (const qdv::test::GLCall& l_call : l_recorder.Calls()) {
        const std::string& l_sName = l_call.m_sName;
        EXPECT_FALSE(l_sName.ends_with("NV") || l_sName.ends_with("ATI")) << l_call.m_sText;
    }
}

// An offscreen window whose context, once current, sees the fake entries again (making a context
// current loads the driver's entries afresh).
class FakeDriverWindow final : public qdv::window::GLWindow {
public:
    FakeDriverWindow() : m_pInner(qdv::window::CreateOffscreenWindow(8, 8)) {}
    void Hide() override { m_pInner->Hide(); }
    void Show() override { m_pInner->Show(); }
    bool IsVisible() const override { return m_pInner->IsVisible(); }
    void SetStyle(qdv::window::WindowStyle a_eStyle, bool a_bTopmost) override
    {
        m_pInner->SetStyle(a_eStyle, a_bTopmost);
    }
    qdv::window::WindowStyle GetStyle() const override { return m_pInner->GetStyle(); }
    bool IsTopmost() const override { return m_pInner->IsTopmost(); }
    void SetClientRect(int32_t a_nX, int32_t a_nY, int32_t a_nW, int32_t a_nH) override
    {
        m_pInner->SetClientRect(a_nX, a_nY, a_nW, a_nH);
    }
    int32_t GetClientWidth() const override { return m_pInner->GetClientWidth(); }
    int32_t GetClientHeight() const override { return m_pInner->GetClientHeight(); }
    void PostSizeEvent(uint32_t a_nW, uint32_t a_nH) override { m_pInner->PostSizeEvent(a_nW, a_nH); }
    bool HasSurface() const override { return m_pInner->HasSurface(); }
    bool SetPixelFormat(const qdv::window::PixelFormat& a_request, qdv::window::PixelFormat& r_chosen) override
    {
        return m_pInner->SetPixelFormat(a_request, r_chosen);
    }
    qdv::window::GLContext* CreateContext() override { return m_pInner->CreateContext(); }
    bool MakeCurrent(qdv::window::GLContext* a_pContext) override
    {
        const bool l_bDone = m_pInner->MakeCurrent(a_pContext);
        // A null context only releases the current one and loads no entries, so the fakes from the
        // last successful call stay in place.
        if (l_bDone && a_pContext != nullptr) {
            // Has to come after the inner call: making the context current reloads the table and
            // would overwrite fakes put in earlier.
            m_pDriver = std::make_unique<FakeDriver>();
        }
        return l_bDone;
    }
    bool SetSwapInterval(int a_nInterval) override { return m_pInner->SetSwapInterval(a_nInterval); }
    void SwapBuffers() override { m_pInner->SwapBuffers(); }
    bool QueryMultisample() override { return m_pInner->QueryMultisample(); }
    bool OffersPixelFormat(const qdv::window::PixelFormat& a_request) override
    {
        return m_pInner->OffersPixelFormat(a_request);
    }

private:
    std::unique_ptr<qdv::window::GLWindow> m_pInner;
    // Declared after m_pInner and so destroyed before it: the driver's table is put back while the
    // window still exists.
    std::unique_ptr<FakeDriver> m_pDriver;
};

TEST_F(GLBackendsTest, WindowContextsConnectRemakeAndReleaseTheBackends)
{
    SetLumHostKind(LumHostKind::kClient);
    qdv::window::ListedDisplayModes l_modes{{{1024, 768, 32, 60}}};
    qdv::window::SetDisplayModes(&l_modes);
    qdv::test::GLRecorder l_recorder;
    // Set before any context exists, because creating the window context runs detection and
    // connects the backends without the helper above.
    l_recorder.SetString(GL_EXTENSIONS, "GL_NV_vertex_array_range GL_NV_vertex_array_range2 GL_NV_fence "
                                        "GL_ATI_vertex_array_object");
    // Both windows stay alive to the end of the test and are destroyed in reverse order, so the
    // later fake driver puts its saved table back before the earlier one does.
    FakeDriverWindow l_first;
    FakeDriverWindow l_second;
    CLumarin* l_pLum = AcquireInternalGL();
    ASSERT_EQ(l_pLum->CreateWindowContext(&l_first, 8, 8, 32, 60, 0, 32, 24), 1);
    // Kept because the re-creation does not delete the old context; the test deletes it itself
    // once the second one is in use.
    LumContext* l_pFirstContext = l_pLum->GetContext();
    ASSERT_EQ(SetVertexMemorySize(kMegabyte), 1);
    RequestHandle l_nHandle = kNoRequest;
    RequestPoolAllocate(0, 64, 0, 0, l_nHandle);
    ASSERT_NE(l_nHandle & kObjectRequestBit, 0u);

    // A re-creation frees the object buffer before the new context and makes it again after.
    l_recorder.Clear();
    ASSERT_EQ(l_pLum->CreateWindowContext(&l_second, 8, 8, 32, 60, 0, 32, 24), 1);
    const std::vector<qdv::test::GLCall>& l_calls = l_recorder.Calls();
    ASSERT_FALSE(l_calls.empty());
    // Being the very first call matters: buffer 1 belongs to the old context, so its name must be
    // freed while that context is still current.
    EXPECT_EQ(l_calls.front().m_sText, "glFreeObjectBufferATI(1)");
    EXPECT_EQ(Args(l_recorder, "glNewObjectBufferATI"), (std::vector<double>{64, 1, GL_DYNAMIC_ATI}));
    EXPECT_EQ(l_recorder.CallsOf("glDisableClientState").size(), 8u);
    EXPECT_EQ(VertexMemory().IsVertexMemoryActive(), 1);
    qdv::window::DeleteContext(l_pFirstContext);

    // Destroying the context takes fences, memory and buffers with it.
    l_recorder.Clear();
    l_pLum->DestroyContext(1);
    EXPECT_EQ(l_recorder.CallsOf("glDeleteFencesNV").size(), 1024u);
    EXPECT_EQ(l_recorder.CallsOf("glXFreeMemoryNV").size(), 1u);
    EXPECT_EQ(Args(l_recorder, "glFreeObjectBufferATI"), std::vector<double>{2});
    EXPECT_EQ(VertexMemory().IsVertexMemoryActive(), 0);
    EXPECT_FALSE(RequestPool().ObjectBuffersOn());
    // The request outlives the context and its buffer, and the handle must still be freed here or
    // it would stay in the pool.
    RequestPoolFreeChecked(l_nHandle);
    ReleaseInternalGL();
    // The mode list is a local of this test, so the pointer to it must be withdrawn before the
    // function returns.
    qdv::window::SetDisplayModes(nullptr);
}

}  // namespace glbackends_test
