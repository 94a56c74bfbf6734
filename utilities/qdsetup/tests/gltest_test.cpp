// The OpenGL test window drawing into an 800 x 600 EGL pbuffer on Mesa's software renderer: the
// colours of the triangle's corners where the 45-degree projection puts them, the two text lines,
// the mode line's text, and the display mode given back after Escape, the timer and a context that
// could not be made. The bitmap font's glyph lists are read from the GL calls they record.
#include <QImage>
#include <QTest>

#include <cmath>

#include "displayfixture.h"
#include "platform/gldispatch.h"
#include "qdsetup/gltest.h"
#include "setupfixture.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"

namespace {

using qdsetup_test::RecordingDisplayModes;
using qdsetup_test::WhenModal;
using qdv::setup::GLFont;
using qdv::setup::TfrmGLTest;

// The fourth byte of each frame pixel is not kept, so the checks below look at colour alone.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

Rgb PixelAt(const std::vector<uint8_t>& a_frame, int a_nWidth, int a_nX, int a_nY)
{
    // Rows count from the top, four bytes to a pixel: in an 800 wide frame (10, 590) begins at
    // byte (590 * 800 + 10) * 4 = 1888040. Nothing is range-checked, so callers keep x and y
    // inside the frame.
    const size_t l_nAt = (static_cast<size_t>(a_nY) * static_cast<size_t>(a_nWidth) + static_cast<size_t>(a_nX)) * 4;
    return Rgb{a_frame[l_nAt], a_frame[l_nAt + 1], a_frame[l_nAt + 2]};
}

// Where the frame's projection puts a point of the triangle's plane (z = -3), y from the top.
void Project(double a_fX, double a_fY, int& r_nX, int& r_nY)
{
    // Half of the 45-degree view angle gives a focal factor of about 2.414. At depth 3 the corner
    // (0, 1) then lands on pixel (400, 58), (-1, -1) on (158, 541) and (1, -1) on (641, 541).
    const double l_fFocal = 1.0 / std::tan(22.5 * M_PI / 180.0);
    const double l_fAspect = 800.0 / 600.0;
    const double l_fNdcX = l_fFocal / l_fAspect * a_fX / 3.0;
    const double l_fNdcY = l_fFocal * a_fY / 3.0;
    r_nX = static_cast<int>((l_fNdcX + 1.0) / 2.0 * 800.0);
    // The sign of y turns over here, because projected y grows upwards while frame rows grow
    // downwards.
    r_nY = static_cast<int>((1.0 - l_fNdcY) / 2.0 * 600.0);
}

// Shared base of the plain cases and the parameterised failure cases, which both need an opened
// main window as parent and a log of mode changes.
class GLTestWindowTest : public qdsetup_test::SetupWindowTest {
protected:
    void SetUp() override
    {
        SetupWindowTest::SetUp();
        // Has to come before Open: the first-run prompt comes up while the form opens, and with
        // false it stays away, so the prompter's texts hold only what the test window reports.
        m_pInstall->WriteGameSettings(false);
        Open({});
    }
    // Logs each switch as width x height x bits @ refresh rate, and each return as "restore", so
    // one comparison checks both the values and their order.
    RecordingDisplayModes m_modes;
};

class GLTestWindow : public GLTestWindowTest {};

TEST_F(GLTestWindow, DrawsTheTriangleAndTwoLines)
{
    TfrmGLTest l_test(m_pForm.get(), m_modes, qdsetup_test::PbufferSurfaces());
    std::vector<uint8_t> l_frame;
    // Runs as frames are drawn inside RunTest. The pixels are copied out before Escape ends the
    // run, so they can be checked after the window has closed.
    l_test.SetFrameHook([&l_test, &l_frame] {
        // The first frame still draws with the font's texture on; the second is the steady one.
        if (l_test.FramesDrawn() == 2) {
            l_frame = l_test.ReadFrame();
            QTest::keyClick(&l_test, Qt::Key_Escape);
        }
    });
    l_test.RunTest();
    // An empty vector means the hook never reached frame two. Stopping here keeps PixelAt from
    // indexing past the end.
    ASSERT_EQ(l_frame.size(), 800U * 600U * 4U) << qdv::window::LastError();
    EXPECT_EQ(l_test.ModeText(), "800x600 32 bit colour");
    EXPECT_EQ(m_modes.Log(), (std::vector<std::string>{"switch 800x600x32@0", "restore"}));
    const char* l_pFolder = std::getenv("QDV_SCREENSHOT_DIR");
    if (l_pFolder != nullptr) {
        // QImage only wraps the vector's memory, which is enough because the picture is written
        // before l_frame changes or goes away.
        QImage(l_frame.data(), 800, 600, QImage::Format_RGBX8888)
            .save(QString::fromLocal8Bit(l_pFolder) + QStringLiteral("/gltest.png"));
    }
    int l_nX = 0;
    int l_nY = 0;
    // Six pixels inside each corner.
    Project(0.0, 1.0, l_nX, l_nY);
    // Row 64, in a triangle about 483 rows high: the other two corners' colours make up little
    // more than one part in a hundred there, hence the tight limits.
    const Rgb l_top = PixelAt(l_frame, 800, l_nX, l_nY + 6);
    EXPECT_GT(l_top.r, 200);
    EXPECT_LT(l_top.g + l_top.b, 60);
    Project(-1.0, -1.0, l_nX, l_nY);
    // Pixel (164, 538). The left edge moves in by half a pixel per row, so three rows up it is
    // under two pixels from the corner and six to the right is well inside.
    const Rgb l_left = PixelAt(l_frame, 800, l_nX + 6, l_nY - 3);
    EXPECT_GT(l_left.g, 200);
    EXPECT_LT(l_left.r + l_left.b, 60);
    Project(1.0, -1.0, l_nX, l_nY);
    const Rgb l_right = PixelAt(l_frame, 800, l_nX - 6, l_nY - 3);
    EXPECT_GT(l_right.b, 200);
    EXPECT_LT(l_right.r + l_right.g, 60);
    // Outside the triangle, below and beside the text.
    for (const auto& [l_nBackX, l_nBackY] : {std::pair{10, 590}, std::pair{790, 10}, std::pair{100, 300}}) {
        // The background must be exactly black. At row 300 the triangle's left edge is near column
        // 279, so column 100 is clear of it, and both text lines end far above.
        const Rgb l_back = PixelAt(l_frame, 800, l_nBackX, l_nBackY);
        EXPECT_EQ(l_back.r + l_back.g + l_back.b, 0) << l_nBackX << "," << l_nBackY;
    }
    // Each line's glyphs stand on its row: blue pixels in the 16 rows above it, none in the 4 below.
    const auto l_bluePixels = [&l_frame](int a_nFirstRow, int a_nLastRow) {
        int l_nCount = 0;
        for (int l_nRow = a_nFirstRow; l_nRow <= a_nLastRow; ++l_nRow) {
            for (int l_nColumn = 0; l_nColumn < 400; ++l_nColumn) {
                const Rgb l_pixel = PixelAt(l_frame, 800, l_nColumn, l_nRow);
                // The whole && chain is the condition of the ?: operator. Asking for more blue
                // than green, rather than for pure blue, also counts the dimmer pixels of a glyph.
                l_nCount += l_pixel.b > 120 && l_pixel.r < 40 && l_pixel.g < l_pixel.b ? 1 : 0;
            }
        }
        return l_nCount;
    };
    // The lines stand on rows 31 and 51. The triangle's top is at row 58, below all rows counted
    // here, so its colours cannot add to the counts.
    EXPECT_GT(l_bluePixels(15, 30), 100);
    EXPECT_GT(l_bluePixels(35, 50), 100);
    EXPECT_EQ(l_bluePixels(0, 12), 0);
    EXPECT_EQ(l_bluePixels(53, 56), 0);
}

TEST_F(GLTestWindow, TimerClosesAfterThreeSecondsAndGivesTheModeBack)
{
    TfrmGLTest l_test(m_pForm.get(), m_modes, qdsetup_test::PbufferSurfaces());
    // Size and rate are set before RunTest, which makes the mode switch; they come back in the log
    // as 1024x768x32@75, with the bits left at their default.
    l_test.TestWidth = 1024;
    l_test.TestHeight = 768;
    l_test.TestRefreshRate = 75;
    bool l_bTimerRan = false;
    l_test.SetFrameHook([&l_test, &l_bTimerRan] {
        if (!l_bTimerRan) {
            // Raised first, so that a further frame drawn before the window closes does not fire
            // the timeout again.
            l_bTimerRan = true;
            EXPECT_TRUE(l_test.Timer1()->isActive());
            EXPECT_EQ(l_test.Timer1()->interval(), 3000);
            EXPECT_TRUE(l_test.isVisible());
            // What the timer does when its three seconds are up.
            QMetaObject::invokeMethod(l_test.Timer1(), "timeout");
        }
    });
    l_test.RunTest();
    EXPECT_TRUE(l_bTimerRan);
    EXPECT_FALSE(l_test.isVisible());
    EXPECT_EQ(m_modes.Log(), (std::vector<std::string>{"switch 1024x768x32@75", "restore"}));
}

TEST_F(GLTestWindow, SixteenBitTestAsksForSixteenColourAndDepthBits)
{
    // Declared ahead of the window, so it outlives the surfaces that write the requested format
    // through this pointer.
    qdv::window::PixelFormat l_request;
    TfrmGLTest l_test(m_pForm.get(), m_modes, qdsetup_test::PbufferSurfaces(&l_request));
    l_test.TestBitsPerPixel = 16;
    // Arranged before RunTest, which does not return until the window is closed.
    WhenModal<TfrmGLTest>([](TfrmGLTest& r_test) { QTest::keyClick(&r_test, Qt::Key_Escape); });
    l_test.RunTest();
    EXPECT_EQ(l_request.m_nColourBits, 16);
    EXPECT_EQ(l_request.m_nDepthBits, 16);
    EXPECT_TRUE(l_request.m_bDoubleBuffer);
    EXPECT_EQ(l_test.ModeText(), "800x600 16 bit colour");
    EXPECT_EQ(m_modes.Log(), (std::vector<std::string>{"switch 800x600x16@0", "restore"}));
}

// The step of the context setup that is made to fail, with the one message the user must then see.
struct FailureCase {
    const char* pName;
    qdsetup_test::WindowFailure eFailure;
    const char* pMessage;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in FailureCase's namespace;
// failures then show the case's name.
void PrintTo(const FailureCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.pName;
}

// WithParamInterface adds GetParam to a fixture that already has a base of its own.
class GLTestWindowFailure : public GLTestWindowTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(GLTestWindowFailure, IsReportedAndTheModeGivenBack)
{
    TfrmGLTest l_test(m_pForm.get(), m_modes, qdsetup_test::PbufferSurfaces(nullptr, GetParam().eFailure));
    WhenModal<TfrmGLTest>([](TfrmGLTest& r_test) {
        // The window still opens, and would close at its timer.
        EXPECT_FALSE(r_test.HasContext());
        EXPECT_TRUE(r_test.Timer1()->isActive());
        QTest::keyClick(&r_test, Qt::Key_Escape);
    });
    l_test.RunTest();
    // Without a current context no frame may be counted, yet the mode must still be switched and
    // restored exactly once.
    EXPECT_EQ(l_test.FramesDrawn(), 0);
    EXPECT_EQ(m_prompter.Texts(), QStringList{QString::fromLatin1(GetParam().pMessage)});
    EXPECT_EQ(m_modes.Log(), (std::vector<std::string>{"switch 800x600x32@0", "restore"}));
}

// The last argument turns pName into part of the test's name, so each pName must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GLTestWindowFailure,
    testing::Values(FailureCase{"NoContext", qdsetup_test::WindowFailure::kContext, ":-)~ hrc == NULL"},
                    FailureCase{"NotCurrent", qdsetup_test::WindowFailure::kMakeCurrent, "Could not MakeCurrent"}),
    [](const testing::TestParamInfo<FailureCase>& a_info) { return std::string(a_info.param.pName); });

// ---- GLFont ---------------------------------------------------------------------------------

struct Corners {
    // Texture coordinates of a cell: s from left to right, t from its lower edge t0 to its upper
    // edge t1.
    float s0, s1, t0, t1;
};

TEST(GLFontLists, BuildFontGivesEachGlyphItsCell)
{
    // BuildFont issues GL calls, so a current context must exist first. Being declared before the
    // font, it is also destroyed after it.
    qdv::test::OffscreenGL l_gl(64, 64);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    qdv::test::GLRecorder l_recorder;
    GLFont l_font;
    l_font.SetTexture(7, 16, 16);
    // Cells are 16 units square but the pen advances by 10, which is why the step below is (10, 0,
    // 0) while the far vertex is (15, 15).
    l_font.SetCharSize(16, 16, 10);
    l_font.BuildFont();
    ASSERT_NE(l_font.ListBase(), 0U);
    const std::vector<qdv::test::GLCall> l_lists = l_recorder.CallsOf("glNewList");
    const std::vector<qdv::test::GLCall> l_coords = l_recorder.CallsOf("glTexCoord2f");
    const std::vector<qdv::test::GLCall> l_vertices = l_recorder.CallsOf("glVertex2f");
    const std::vector<qdv::test::GLCall> l_steps = l_recorder.CallsOf("glTranslatef");
    // One list and one step per glyph and four corners each, so glyph n's corners start at record
    // 4n; these sizes must hold before the indexing below.
    ASSERT_EQ(l_lists.size(), 256U);
    ASSERT_EQ(l_coords.size(), 256U * 4U);
    ASSERT_EQ(l_vertices.size(), 256U * 4U);
    ASSERT_EQ(l_steps.size(), 256U);
    EXPECT_EQ(l_lists[17].m_args[0], l_font.ListBase() + 17);
    EXPECT_EQ(l_steps[0].m_args, (std::vector<double>{10, 0, 0}));
    EXPECT_EQ(l_vertices[2].m_args, (std::vector<double>{15, 15}));
    // A cell is 1/16 = 0.0625 wide and row 0 is at the top of the texture. Glyph 17 is column 1,
    // row 1: s runs from 0.0625 to 0.125, t from 1 - 2/16 = 0.875 to 0.9375.
    const struct {
        int nGlyph;
        Corners corners;
    } l_cases[] = {{0, {0.0F, 0.0625F, 0.9375F, 1.0F}},
                   {17, {0.0625F, 0.125F, 0.875F, 0.9375F}},
                   {255, {0.9375F, 1.0F, 0.0F, 0.0625F}}};
    for (const auto& r_case : l_cases) {
        const size_t l_nFirst = static_cast<size_t>(r_case.nGlyph) * 4;
        const Corners& r_c = r_case.corners;
        // (0, 0) at (s0, t0), then (s1, t0), (s1, t1), (0, top) at (s0, t1).
        const std::vector<std::vector<double>> l_expected = {
            {r_c.s0, r_c.t0}, {r_c.s1, r_c.t0}, {r_c.s1, r_c.t1}, {r_c.s0, r_c.t1}};
        for (size_t l_n = 0; l_n < 4; ++l_n) {
            ASSERT_EQ(l_coords[l_nFirst + l_n].m_args.size(), 2U);
            EXPECT_NEAR(l_coords[l_nFirst + l_n].m_args[0], l_expected[l_n][0], 1e-6)
                << r_case.nGlyph << " corner " << l_n;
            EXPECT_NEAR(l_coords[l_nFirst + l_n].m_args[1], l_expected[l_n][1], 1e-6)
                << r_case.nGlyph << " corner " << l_n;
        }
    }
    // Print runs one list per byte from the base less the offset, in its own projection.
    l_recorder.Clear();
    l_font.SetScreenSize(800, 600);
    // With -96 the byte 'A' (65) calls list base + 96 + 65 = base + 161, the cell 'A' - 32 + 128
    // of the sheet's second style.
    l_font.SetCharOffset(-96);
    l_font.Print(30, 50, "AB");
    const std::vector<qdv::test::GLCall> l_base = l_recorder.CallsOf("glListBase");
    ASSERT_EQ(l_base.size(), 1U);
    EXPECT_EQ(l_base[0].m_args[0], l_font.ListBase() + 96);
    EXPECT_EQ(l_recorder.CallsOf("glOrtho")[0].m_args, (std::vector<double>{0, 800, 0, 600, -1, 1}));
    // The projection has its origin at the bottom, so a y of 50 from the top becomes 600 - 50 =
    // 550. Index 0 is Print's own call because the recorder was cleared.
    EXPECT_EQ(l_recorder.CallsOf("glTranslatef")[0].m_args, (std::vector<double>{30, 550, 0}));
    EXPECT_EQ(l_recorder.CallsOf("glCallLists")[0].m_args[0], 2);
    // Done while the context still exists, since the lists are deleted through it; a base of 0
    // afterwards means that no lists are held.
    l_font.KillFont();
    EXPECT_EQ(l_recorder.CallsOf("glDeleteLists").size(), 1U);
    EXPECT_EQ(l_font.ListBase(), 0U);
}

TEST(GLFontSheet, HoldsBothStylesOfThePrintableCharacters)
{
    const QImage l_sheet = qdv::setup::LoadFontSheet();
    ASSERT_EQ(l_sheet.size(), QSize(256, 256));
    // Counts the bright pixels of one cell, 16 cells to a row: glyph 33 is column 1, row 2, so its
    // pixels start at (16, 32).
    const auto l_lit = [&l_sheet](int a_nGlyph) {
        int l_nCount = 0;
        for (int l_nY = 0; l_nY < 16; ++l_nY) {
            for (int l_nX = 0; l_nX < 16; ++l_nX) {
                l_nCount +=
                    qGray(l_sheet.pixel((a_nGlyph % 16) * 16 + l_nX, (a_nGlyph / 16) * 16 + l_nY)) > 128 ? 1 : 0;
            }
        }
        return l_nCount;
    };
    // The blank, "A" in both styles (the bold one heavier), and the cells past the characters.
    EXPECT_EQ(l_lit(0), 0);
    EXPECT_GT(l_lit('A' - 32), 10);
    EXPECT_GT(l_lit('A' - 32 + 128), l_lit('A' - 32));
    // The last printable character, '~' (126), has cell 94, so cell 95 must be blank; the second
    // style likewise ends at 94 + 128 = 222.
    EXPECT_EQ(l_lit(95), 0);
    EXPECT_EQ(l_lit(255), 0);
}

}  // namespace
