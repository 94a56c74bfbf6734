/*
 * Draws through GL's fixed-function calls into widget windows and checks the pixels each window
 * hands back as its frame. A window takes a pixel format first, then creates a context;
 * MakeCurrent binds that context to the window's own target, and SwapBuffers reads the target back
 * into the frame. Dispatch table and current context are shared by the whole process, so a test
 * that creates a context deletes it before it ends. Where no widget window can be made, the tests
 * skip and print the library's last error.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/gldispatch.h"
#include "platform/window.h"

namespace {

using qdv::gl::GL;
using qdv::window::PixelFormat;
using qdv::window::WidgetWindow;

// Passes a null window straight through so that the caller can skip the test. Otherwise the window
// already has the default format, without which CreateContext returns null.
std::unique_ptr<WidgetWindow> MakeWindow(int32_t a_nWidth, int32_t a_nHeight)
{
    auto l_pWindow = qdv::window::CreateWidgetWindow(a_nWidth, a_nHeight);
    if (l_pWindow != nullptr) {
        PixelFormat l_chosen;
        l_pWindow->SetPixelFormat(PixelFormat(), l_chosen);
    }
    return l_pWindow;
}

// Needs a frame that has been read back and covers the coordinates, as nothing is checked here.
// Row 0 is the top row.
uint32_t FramePixel(const WidgetWindow& a_window, int32_t a_nX, int32_t a_nY)
{
    // Four bytes a pixel, with no padding between rows: in a frame 16 wide, pixel (3, 1) starts at
    // byte (1 * 16 + 3) * 4 = 76.
    const uint8_t* l_p = a_window.GetFrame().data() + (static_cast<size_t>(a_nY) * a_window.GetFrameWidth() + a_nX) * 4;
    // Shifting the bytes gives red, green, blue, alpha from the highest byte down on hosts of
    // either byte order, so green reads 0x00FF00FF.
    return (uint32_t{l_p[0]} << 24) | (uint32_t{l_p[1]} << 16) | (uint32_t{l_p[2]} << 8) | l_p[3];
}

// Clears the bound target to a colour and paints its top half green in window coordinates.
void DrawClearAndTopHalf(float a_fRed, float a_fBlue, int32_t a_nWidth, int32_t a_nHeight)
{
    // The viewport belongs to the context, not to the window, so it must be set again whenever a
    // target of another size is drawn to.
    GL().glViewport(0, 0, a_nWidth, a_nHeight);
    GL().glClearColor(a_fRed, 0.0f, a_fBlue, 1.0f);
    GL().glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // With both matrices at identity the vertices are clip coordinates from -1 to 1, so the quad's
    // y range of 0 to 1 is the upper half at any size.
    GL().glMatrixMode(GL_PROJECTION);
    GL().glLoadIdentity();
    GL().glMatrixMode(GL_MODELVIEW);
    GL().glLoadIdentity();
    GL().glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    GL().glBegin(GL_QUADS);
    GL().glVertex2f(-1.0f, 0.0f);
    GL().glVertex2f(1.0f, 0.0f);
    GL().glVertex2f(1.0f, 1.0f);
    GL().glVertex2f(-1.0f, 1.0f);
    GL().glEnd();
}

TEST(EngineInWidgetWindow, TwoWindowsDrawIntoTheirOwnTargetsInOneContext)
{
    auto l_pFirst = MakeWindow(16, 8);
    if (l_pFirst == nullptr) {
        GTEST_SKIP() << "no EGL: " << qdv::window::LastError();
    }
    auto l_pSecond = MakeWindow(6, 4);
    // The first window has shown that EGL works, so a missing second one is a failure and not a
    // reason to skip.
    ASSERT_NE(l_pSecond, nullptr);
    qdv::window::GLContext* l_pContext = l_pFirst->CreateContext();
    ASSERT_NE(l_pContext, nullptr) << qdv::window::LastError();
    // Counted once the context exists and compared after its deletion, so users from elsewhere in
    // the program do not disturb the check.
    const int l_nUsers = qdv::window::GetWidgetContextUsers();

    ASSERT_TRUE(l_pFirst->MakeCurrent(l_pContext)) << qdv::window::LastError();
    DrawClearAndTopHalf(1.0f, 0.0f, 16, 8);
    // The second window takes the same context; the first one's target keeps its picture.
    ASSERT_TRUE(l_pSecond->MakeCurrent(l_pContext)) << qdv::window::LastError();
    EXPECT_NE(l_pSecond->GetFramebuffer(), l_pFirst->GetFramebuffer());
    DrawClearAndTopHalf(0.0f, 1.0f, 6, 4);
    l_pSecond->SwapBuffers();
    l_pFirst->SwapBuffers();  // not bound: reads nothing
    EXPECT_TRUE(l_pFirst->GetFrame().empty());
    // Nothing is drawn between this call and the swap: the pixels checked below are those from
    // before the second window took the context.
    ASSERT_TRUE(l_pFirst->MakeCurrent(l_pContext));
    int l_nFrames = 0;
    l_pFirst->SetFrameCallback([&l_nFrames] { ++l_nFrames; });
    l_pFirst->SwapBuffers();
    EXPECT_EQ(l_nFrames, 1);

    ASSERT_EQ(l_pFirst->GetFrameWidth(), 16);
    ASSERT_EQ(l_pFirst->GetFrameHeight(), 8);
    ASSERT_EQ(l_pFirst->GetFrame().size(), 16u * 8u * 4u);
    // Rows come top first: the green half is at the top of the frame.
    EXPECT_EQ(FramePixel(*l_pFirst, 3, 1), 0x00FF00FFu);
    // Row 6 of 8 lies below the middle, where the red clear colour shows.
    EXPECT_EQ(FramePixel(*l_pFirst, 3, 6), 0xFF0000FFu);
    ASSERT_EQ(l_pSecond->GetFrameWidth(), 6);
    EXPECT_EQ(FramePixel(*l_pSecond, 2, 0), 0x00FF00FFu);
    EXPECT_EQ(FramePixel(*l_pSecond, 2, 3), 0x0000FFFFu);

    // The context is still current here; deleting it also leaves the process with no current
    // context.
    qdv::window::DeleteContext(l_pContext);
    EXPECT_EQ(qdv::window::GetWidgetContextUsers(), l_nUsers - 1);
    EXPECT_EQ(qdv::window::GetCurrentContext(), nullptr);
}

TEST(EngineInWidgetWindow, ResizedWindowReadsBackFramesOfTheNewSize)
{
    auto l_pWindow = MakeWindow(8, 8);
    if (l_pWindow == nullptr) {
        GTEST_SKIP() << "no EGL: " << qdv::window::LastError();
    }
    qdv::window::GLContext* l_pContext = l_pWindow->CreateContext();
    ASSERT_NE(l_pContext, nullptr);
    ASSERT_TRUE(l_pWindow->MakeCurrent(l_pContext));
    DrawClearAndTopHalf(1.0f, 0.0f, 8, 8);
    l_pWindow->SwapBuffers();
    EXPECT_EQ(l_pWindow->GetFrameWidth(), 8);

    // While bound the target is reallocated at once.
    l_pWindow->SetClientRect(0, 0, 20, 10);
    DrawClearAndTopHalf(0.0f, 1.0f, 20, 10);
    l_pWindow->SwapBuffers();
    EXPECT_EQ(l_pWindow->GetFrameWidth(), 20);
    EXPECT_EQ(l_pWindow->GetFrameHeight(), 10);
    // The bottom right pixel: byte (9 * 20 + 19) * 4 = 796, the last four of 800, so the whole new
    // size must have been read back.
    EXPECT_EQ(FramePixel(*l_pWindow, 19, 9), 0x0000FFFFu);

    // While another holds the context, at the next MakeCurrent; a size of 0 still draws one pixel.
    qdv::window::ReleaseCurrentContext();
    l_pWindow->SetClientRect(0, 0, 0, 0);
    ASSERT_TRUE(l_pWindow->MakeCurrent(l_pContext));
    DrawClearAndTopHalf(1.0f, 0.0f, 1, 1);
    l_pWindow->SwapBuffers();
    EXPECT_EQ(l_pWindow->GetFrameWidth(), 1);
    EXPECT_EQ(l_pWindow->GetFrameHeight(), 1);
    qdv::window::DeleteContext(l_pContext);
}

TEST(EngineInWidgetWindow, RefusesMultisampleAndContextsOfOtherWindows)
{
    // Created without MakeWindow, because the first check needs a window that has no format yet.
    auto l_pWindow = qdv::window::CreateWidgetWindow(4, 4);
    if (l_pWindow == nullptr) {
        GTEST_SKIP() << "no EGL: " << qdv::window::LastError();
    }
    EXPECT_EQ(l_pWindow->CreateContext(), nullptr);  // no format yet
    PixelFormat l_request;
    l_request.m_nSampleBuffers = 1;
    l_request.m_nSamples = 4;
    PixelFormat l_chosen;
    // A refused request leaves the window without a format, so the next SetPixelFormat can still
    // succeed.
    EXPECT_FALSE(l_pWindow->SetPixelFormat(l_request, l_chosen));
    l_request = PixelFormat();
    l_request.m_nDepthBits = 32;
    ASSERT_TRUE(l_pWindow->SetPixelFormat(l_request, l_chosen));
    // Depth is matched to the closest the target has: 32 bits asked for, 24 given.
    EXPECT_EQ(l_chosen.m_nDepthBits, 24);
    EXPECT_EQ(l_chosen.m_nStencilBits, 8);

    auto l_pOffscreen = qdv::window::CreateOffscreenWindow(4, 4);
    ASSERT_NE(l_pOffscreen, nullptr);
    ASSERT_TRUE(l_pOffscreen->SetPixelFormat(PixelFormat(), l_chosen));
    qdv::window::GLContext* l_pOther = l_pOffscreen->CreateContext();
    ASSERT_NE(l_pOther, nullptr);
    // The offscreen context is valid in itself; it is refused because a window of another kind
    // created it.
    EXPECT_FALSE(l_pWindow->MakeCurrent(l_pOther));
    qdv::window::DeleteContext(l_pOther);
}

}  // namespace
