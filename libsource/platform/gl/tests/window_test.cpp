/*
 * Checks how offscreen and SDL windows choose formats and create contexts, how the GL test helpers
 * behave, and how a fixed list of display modes is switched. Driver calls go through the table
 * that GL() returns, and a GLRecorder puts its own table there for as long as it lives, logging
 * each call before the test compares the log. Format failures are told apart by the text of
 * LastError, so that text is read right after the call that failed.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gldispatch.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"

namespace {

using qdv::window::DisplayMode;
using qdv::window::PixelFormat;

// Follows one window through the required order: a format, then a context, then MakeCurrent, and
// only then calls into the driver.
TEST(OffscreenWindow, ClosestFormatContextAndDriverEntries)
{
    auto l_pWindow = qdv::window::CreateOffscreenWindow(8, 4);
    ASSERT_NE(l_pWindow, nullptr) << qdv::window::LastError();
    EXPECT_FALSE(l_pWindow->IsVisible());
    PixelFormat l_request;
    l_request.m_nColourBits = 32;
    l_request.m_nDepthBits = 32;  // deeper than the driver's buffers: the closest is taken
    l_request.m_nStencilBits = 8;
    PixelFormat l_chosen;
    ASSERT_TRUE(l_pWindow->SetPixelFormat(l_request, l_chosen)) << qdv::window::LastError();
    EXPECT_EQ(l_chosen.m_nColourBits, 32);
    // At least 24 and not exactly 24, since a driver may have deeper buffers to offer.
    EXPECT_GE(l_chosen.m_nDepthBits, 24);
    EXPECT_EQ(l_chosen.m_nStencilBits, 8);

    // A window keeps its first format.
    PixelFormat l_other = l_request;
    // Differs from the first request in colour, depth and stencil, so it cannot pass as the format
    // already set.
    l_other.m_nColourBits = 16;
    l_other.m_nStencilBits = 0;
    l_other.m_nDepthBits = 16;
    PixelFormat l_ignored;
    EXPECT_FALSE(l_pWindow->SetPixelFormat(l_other, l_ignored));

    qdv::window::GLContext* l_pContext = l_pWindow->CreateContext();
    ASSERT_NE(l_pContext, nullptr) << qdv::window::LastError();
    // Creating a context does not make it current; MakeCurrent has to be called for that.
    EXPECT_EQ(qdv::window::GetCurrentContext(), nullptr);
    ASSERT_TRUE(l_pWindow->MakeCurrent(l_pContext)) << qdv::window::LastError();
    EXPECT_EQ(qdv::window::GetCurrentContext(), l_pContext);
    ASSERT_NE(qdv::gl::GL().glGetString, nullptr);
    const char* l_pVersion = reinterpret_cast<const char*>(qdv::gl::GL().glGetString(GL_VERSION));
    ASSERT_NE(l_pVersion, nullptr);
    // Immediate-mode calls such as glBegin do not exist in a core profile, so the context has to
    // be a compatibility one.
    EXPECT_NE(std::strstr(l_pVersion, "Compatibility"), nullptr) << l_pVersion;
    GLint l_nStencil = 0;
    // Asks the driver itself, which shows that the real buffer has the stencil bits that
    // SetPixelFormat reported.
    qdv::gl::GL().glGetIntegerv(GL_STENCIL_BITS, &l_nStencil);
    EXPECT_EQ(l_nStencil, 8);

    qdv::window::DeleteContext(l_pContext);
    EXPECT_EQ(qdv::window::GetCurrentContext(), nullptr);
}

TEST(OffscreenWindow, ImpossibleFormatFailsWithTheReason)
{
    auto l_pWindow = qdv::window::CreateOffscreenWindow(4, 4);
    ASSERT_NE(l_pWindow, nullptr);
    PixelFormat l_request;
    l_request.m_nSampleBuffers = 1;
    // 64 samples stand for a request that no configuration of the driver meets. Unlike depth, the
    // sample count is not lowered to the closest one.
    l_request.m_nSamples = 64;
    PixelFormat l_chosen;
    EXPECT_FALSE(l_pWindow->SetPixelFormat(l_request, l_chosen));
    EXPECT_NE(qdv::window::LastError().find("eglChooseConfig"), std::string::npos) << qdv::window::LastError();
    // The failed request set no format, so this call fails for a reason of its own and replaces
    // the text that LastError held.
    EXPECT_EQ(l_pWindow->CreateContext(), nullptr);
    EXPECT_NE(qdv::window::LastError().find("no pixel format"), std::string::npos) << qdv::window::LastError();
}

TEST(OffscreenWindow, OffersFormatsWithoutSettingOne)
{
    auto l_pWindow = qdv::window::CreateOffscreenWindow(4, 4);
    ASSERT_NE(l_pWindow, nullptr);
    PixelFormat l_plain;
    EXPECT_TRUE(l_pWindow->OffersPixelFormat(l_plain));
    PixelFormat l_tooMany = l_plain;
    l_tooMany.m_nSampleBuffers = 1;
    l_tooMany.m_nSamples = 64;
    EXPECT_FALSE(l_pWindow->OffersPixelFormat(l_tooMany));
    // Only asked: the window takes whatever format is set afterwards.
    PixelFormat l_chosen;
    EXPECT_TRUE(l_pWindow->SetPixelFormat(l_plain, l_chosen));
    // Zero samples show that the earlier question about 64 left nothing behind in the window.
    EXPECT_EQ(l_chosen.m_nSamples, 0);
}

TEST(SdlWindow, OffersFormatsThroughAProbeWindow)
{
    // SDL's offscreen driver makes its GL windows on EGL, so a format it lacks fails their creation.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    {
        // Each probe window loads and unloads the driver with its display: load it once for good.
        qdv::test::OffscreenGL l_driver(1, 1);
        // Has to run while the helper above still has the driver loaded; the block then ends the
        // helper before SDL creates a window.
        qdv::test::KeepGLDriversLoaded();
    }
    auto l_pWindow = qdv::window::CreateSdlWindow("probe", 4, 4);
    // A window object can exist without a surface, and neither case gives SDL anything to probe
    // with, so both skip.
    if (l_pWindow == nullptr || !l_pWindow->HasSurface()) {
        GTEST_SKIP() << "no SDL video: " << qdv::window::LastError();
    }
    PixelFormat l_plain;
    EXPECT_TRUE(l_pWindow->OffersPixelFormat(l_plain)) << qdv::window::LastError();
    PixelFormat l_tooMany = l_plain;
    l_tooMany.m_nSampleBuffers = 1;
    l_tooMany.m_nSamples = 64;
    EXPECT_FALSE(l_pWindow->OffersPixelFormat(l_tooMany));
    // The error names the creation of the probe window, which is where SDL meets a format it
    // cannot provide.
    EXPECT_NE(qdv::window::LastError().find("SDL_CreateWindow"), std::string::npos) << qdv::window::LastError();
    PixelFormat l_chosen;
    EXPECT_TRUE(l_pWindow->SetPixelFormat(l_plain, l_chosen)) << "the probe left the window's own format free";
}

TEST(OffscreenGL, ClearsAndReadsBackTopRowFirst)
{
    // The helper makes its own window and a current context. If that fails, IsReady is false and
    // Error tells why.
    qdv::test::OffscreenGL l_gl(4, 2);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    qdv::gl::Dispatch& l_d = qdv::gl::GL();
    l_d.glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    l_d.glClear(GL_COLOR_BUFFER_BIT);
    // glClear obeys the scissor box, so the second clear paints one row red and leaves the other
    // blue.
    l_d.glEnable(GL_SCISSOR_TEST);
    l_d.glScissor(0, 1, 4, 1);  // the upper row in GL's bottom-up rows
    l_d.glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    l_d.glClear(GL_COLOR_BUFFER_BIT);
    l_d.glDisable(GL_SCISSOR_TEST);
    // The helper counts rows from the top: its row 0 is GL's row 1, the red one, and its row 1 is
    // GL's row 0.
    EXPECT_EQ(l_gl.Pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(l_gl.Pixel(3, 1), 0x0000FFFFu);
    // Column 4 is outside a target 4 wide and reads as 0. Both clears have alpha 1, so no pixel
    // drawn here could give that value.
    EXPECT_EQ(l_gl.Pixel(4, 0), 0u);
}

TEST(GLRecorder, LogsForwardsAndAnswersFakes)
{
    qdv::test::OffscreenGL l_gl(2, 2);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    {
        // The recorder lives in a block of its own because its end is tested too: afterwards GL()
        // must return the driver's table again.
        qdv::test::GLRecorder l_recorder;
        l_recorder.SetString(GL_EXTENSIONS, "GL_FAKE_one");
        // A faked value of 3 differs from the 8 bits used for the stencil elsewhere in these
        // tests, so it is easy to tell from a driver's answer.
        l_recorder.SetInteger(GL_STENCIL_BITS, 3);
        // Fetched after the recorder is built, since a reference taken earlier would name the
        // table that was in place before it.
        qdv::gl::Dispatch& l_d = qdv::gl::GL();
        l_d.glViewport(0, 0, 1, 2);
        l_d.glClearColor(0.5f, 0.0f, 0.0f, 1.0f);
        EXPECT_STREQ(reinterpret_cast<const char*>(l_d.glGetString(GL_EXTENSIONS)), "GL_FAKE_one");
        EXPECT_NE(l_d.glGetString(GL_VERSION), nullptr);  // not faked: the driver answers
        GLint l_nValue = 0;
        l_d.glGetIntegerv(GL_STENCIL_BITS, &l_nValue);
        EXPECT_EQ(l_nValue, 3);
        GLint l_aViewport[4] = {};
        l_d.glGetIntegerv(GL_VIEWPORT, l_aViewport);
        EXPECT_EQ(l_aViewport[3], 2);  // forwarded to the driver
        ASSERT_EQ(l_recorder.CallsOf("glViewport").size(), 1u);
        EXPECT_EQ(l_recorder.CallsOf("glViewport")[0].m_args, (std::vector<double>{0, 0, 1, 2}));
        // Arguments are written in their shortest form, 0 and not 0.0, and the text checks in the
        // next test rely on this too.
        EXPECT_EQ(l_recorder.Calls()[1].m_sText, "glClearColor(0.5, 0, 0, 1)");
        // Two setters, two glGetString calls and two glGetIntegerv calls: queries answered by a
        // fake are logged as well.
        EXPECT_EQ(l_recorder.Calls().size(), 6u);
    }
    EXPECT_EQ(&qdv::gl::GL(), &qdv::gl::DriverDispatch());
}

// Geometry from client arrays reads as the immediate-mode calls that draw it, so tests read a
// routine's vertices the same way however it draws them. No driver is needed.
TEST(GLRecorder, ExpandsClientArrayDrawsIntoTheirVertices)
{
    // One interleaved vertex of 8 + 4 + 12 = 24 bytes. sizeof(Record) is the stride of the three
    // arrays, so each pointer below only names where its field starts in the first record.
    struct Record {
        float m_fU, m_fV;
        uint8_t m_aColour[4];
        float m_aPosition[3];
    };
    const Record l_aRecords[3] = {{0.5f, 0.25f, {1, 2, 3, 4}, {1, 2, 3}},
                                  {1.0f, 0.0f, {5, 6, 7, 8}, {4, 5, 6}},
                                  {0.0f, 1.0f, {9, 9, 9, 255}, {-1, 0, 0.5f}}};
    // Out of order and with a gap, so that reading the records in sequence would give a different
    // log.
    const GLushort l_aIndices[2] = {2, 0};
    qdv::test::GLRecorder l_recorder;
    qdv::gl::Dispatch& l_d = qdv::gl::GL();
    l_d.glEnableClientState(GL_VERTEX_ARRAY);
    l_d.glEnableClientState(GL_COLOR_ARRAY);
    l_d.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    l_d.glTexCoordPointer(2, GL_FLOAT, sizeof(Record), &l_aRecords[0].m_fU);
    l_d.glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Record), l_aRecords[0].m_aColour);
    l_d.glVertexPointer(3, GL_FLOAT, sizeof(Record), l_aRecords[0].m_aPosition);
    // Drops the setup calls from the log but keeps the array state, which the draw below still
    // needs.
    l_recorder.Clear();
    // Starts at record 1 and takes two, so record 0 must not show up in the log.
    l_d.glDrawArrays(GL_TRIANGLES, 1, 2);
    // Colour and texture coordinate come before the position, because glVertex is the call that
    // completes a vertex with the current attributes. The mode is logged as a number, 4 for
    // GL_TRIANGLES.
    EXPECT_EQ(l_recorder.Text(),
              "glDrawArrays(4, 1, 2)\nglBegin(4)\n"
              "glColor4ub(5, 6, 7, 8)\nglTexCoord2f(1, 0)\nglVertex3f(4, 5, 6)\n"
              "glColor4ub(9, 9, 9, 255)\nglTexCoord2f(0, 1)\nglVertex3f(-1, 0, 0.5)\nglEnd()\n");
    // The flag tells the call the code really made from those the recorder wrote out for it.
    EXPECT_FALSE(l_recorder.Calls()[0].m_bExpanded);
    EXPECT_TRUE(l_recorder.Calls()[1].m_bExpanded);

    // Indices pick the records; a switched-off array is not read; a pushed state comes back.
    l_d.glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    l_d.glDisableClientState(GL_COLOR_ARRAY);
    l_d.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    l_recorder.Clear();
    l_d.glDrawElements(GL_LINES, 2, GL_UNSIGNED_SHORT, l_aIndices);
    // Index 2 comes first and index 0 second. The index pointer is logged as "ptr", so the text
    // does not change with the address.
    EXPECT_EQ(l_recorder.Text(), "glDrawElements(1, 2, 5123, ptr)\nglBegin(1)\nglVertex3f(-1, 0, 0.5)\n"
                                 "glVertex3f(1, 2, 3)\nglEnd()\n");
    l_d.glPopClientAttrib();
    l_recorder.Clear();
    l_d.glDrawArrays(GL_POINTS, 0, 1);
    // The pop switched the colour array back on, so the single point has its one colour again.
    EXPECT_EQ(l_recorder.CallsOf("glColor4ub").size(), 1u);

    // Arrays in a GL buffer hold offsets, not data the recorder could read: the draw stands alone.
    l_d.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 7);
    l_d.glVertexPointer(3, GL_FLOAT, 0, nullptr);
    // Unbound again before the draw: what counts is the buffer that was bound when glVertexPointer
    // was called, as in GL itself.
    l_d.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    l_recorder.Clear();
    l_d.glDrawArrays(GL_TRIANGLES, 0, 3);
    EXPECT_EQ(l_recorder.Text(), "glDrawArrays(4, 0, 3)\n");
}

TEST(ListedDisplayModes, TestsSwitchesAndRestoresListedModesOnly)
{
    // The list is all the object knows: a mode has to match an entry in size, depth and rate to be
    // accepted.
    qdv::window::ListedDisplayModes l_modes({{640, 480, 32, 60}, {1024, 768, 32, 60}});
    DisplayMode l_mode;
    ASSERT_TRUE(l_modes.Enumerate(1, l_mode));
    EXPECT_EQ(l_mode, (DisplayMode{1024, 768, 32, 60}));
    // Indices start at 0, so 2 is one past the end of the two modes, and false ends an
    // enumeration.
    EXPECT_FALSE(l_modes.Enumerate(2, l_mode));
    // Only the refresh rate differs from a listed mode, and that is enough for a refusal.
    EXPECT_EQ(l_modes.Test({1024, 768, 32, 75}), qdv::window::kDisplayChangeBadMode);
    EXPECT_EQ(l_modes.Switch({1024, 768, 32, 75}), qdv::window::kDisplayChangeBadMode);
    // A refused switch leaves no mode switched. GetSwitched returns true only between a successful
    // Switch and RestoreDesktop.
    EXPECT_FALSE(l_modes.GetSwitched(l_mode));
    EXPECT_EQ(l_modes.Switch({640, 480, 32, 60}), qdv::window::kDisplayChangeSuccessful);
    ASSERT_TRUE(l_modes.GetSwitched(l_mode));
    EXPECT_EQ(l_mode, (DisplayMode{640, 480, 32, 60}));
    EXPECT_EQ(l_modes.RestoreDesktop(), qdv::window::kDisplayChangeSuccessful);
    EXPECT_FALSE(l_modes.GetSwitched(l_mode));
}

}  // namespace
