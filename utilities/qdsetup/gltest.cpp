/*
 * Runs a short full-screen OpenGL test in a chosen display mode, drawing a coloured triangle and
 * two lines of text from a font sheet. RunTest switches the mode, has FormCreate build the window,
 * context, texture and font, then enters the dialog's event loop, where a zero-interval timer
 * draws the frames. Escape, closing the window or a three-second timer ends the loop. FormDestroy
 * then frees everything and restores the desktop mode. m_bReady guards the drawing, and each step
 * makes the context current for itself and releases it afterwards.
 */
#include "qdsetup/gltest.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "platform/gldispatch.h"
#include "platform/prompter.h"
#include "platform/tlkformat.h"
#include "platform/windowpump.h"
#include "qdsetup/setuptests.h"
#include "qdvlauncher/system.h"
#include "tavbase/tlktable.h"

namespace qdv::setup {

// The PNG bytes of resources/font.png.
extern const unsigned char kFontSheetPng[];
extern const std::size_t kFontSheetPngSize;

namespace gltest_cpp {

constexpr int32_t kFirstLine = 10374;
constexpr int32_t kBitsText = 10375;
// Side of the square sheet in pixels. It is also the divisor that turns pixel positions into
// texture coordinates.
constexpr int32_t kSheetSize = 256;
constexpr int kTestSeconds = 3;
constexpr int32_t kVirtualKeyEscape = 0x1B;

// Gives an empty text while no talk table is loaded, so the mode line then ends after the size, as
// in "800x600 ".
std::string GLTestText(int32_t a_nStrRef, const std::vector<qdv::forms::TlkArg>& a_args)
{
    if (g_pTlkTable == nullptr) {
        return {};
    }
    const CTavString l_sText = g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef));
    return qdv::forms::FormatTalkText(l_sText.CStr(), a_args);
}

}  // namespace gltest_cpp

using namespace gltest_cpp;

// Uses an SDL window unless Qt runs on its offscreen platform, and falls back to an offscreen
// window when SDL gives none. bReadsEvents is true only for the SDL window, which tells IdleRender
// to poll for events.
GLTestSurface MakeDefaultGLTestSurface(int32_t a_nWidth, int32_t a_nHeight)
{
    GLTestSurface l_surface;
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        l_surface.pWindow = qdv::window::CreateSdlWindow("frmGLTest", a_nWidth, a_nHeight);
        l_surface.bReadsEvents = l_surface.pWindow != nullptr;
    }
    if (l_surface.pWindow == nullptr) {
        l_surface.pWindow = qdv::window::CreateOffscreenWindow(a_nWidth, a_nHeight);
    }
    return l_surface;
}

QImage LoadFontSheet()
{
    QImage l_sheet;
    // The result needs no test of its own: an image that fails to decode has size 0 by 0 and is
    // caught by the size check.
    l_sheet.loadFromData(kFontSheetPng, static_cast<int>(kFontSheetPngSize), "PNG");
    if (l_sheet.size() != QSize(kSheetSize, kSheetSize)) {
        // A sheet of the wrong size would put the glyphs out of their cells: a blank one instead.
        l_sheet = QImage(kSheetSize, kSheetSize, QImage::Format_RGB32);
        l_sheet.fill(Qt::black);
    }
    return l_sheet.convertToFormat(QImage::Format_RGB32);
}

// ---- GLFont -------------------------------------------------------------------------------------

GLFont::~GLFont()
{
    KillFont();
}

// Only stores the values. The texture is not deleted by the font; FormDestroy asks for it back
// through Texture() and deletes it.
void GLFont::SetTexture(uint32_t a_nTexture, int32_t a_nColumns, int32_t a_nRows)
{
    m_nTexture = a_nTexture;
    m_nColumns = a_nColumns;
    m_nRows = a_nRows;
}

void GLFont::SetCharSize(int32_t a_nWidth, int32_t a_nHeight, int32_t a_nAdvance)
{
    m_nCharWidth = a_nWidth;
    m_nCharHeight = a_nHeight;
    m_nAdvance = a_nAdvance;
}

void GLFont::SetScreenSize(int32_t a_nWidth, int32_t a_nHeight)
{
    m_nScreenWidth = a_nWidth;
    m_nScreenHeight = a_nHeight;
}

// The offset is the byte value that selects glyph 0, and it may be negative. With 32, 'A' (65)
// selects glyph 33; with -96, a blank (32) selects glyph 128.
void GLFont::SetCharOffset(int32_t a_nOffset)
{
    m_nCharOffset = a_nOffset;
}

// Compiles one display list per glyph under consecutive numbers, so that Print can turn bytes
// straight into lists. It needs a current context, and the texture, grid and character size must
// be set first.
void GLFont::BuildFont()
{
    KillFont();
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // Keeps the divisors below above zero and the product at 65536 or less.
    if (m_nColumns <= 0 || m_nRows <= 0 || m_nColumns > kSheetSize || m_nRows > kSheetSize) {
        return;
    }
    const int32_t l_nCount = m_nColumns * m_nRows;
    // GL returns 0 when it cannot reserve the lists; the font then stays empty and Print draws
    // nothing.
    m_nListBase = l_gl.glGenLists(l_nCount);
    if (m_nListBase == 0) {
        return;
    }
    m_nListCount = l_nCount;
    l_gl.glBindTexture(GL_TEXTURE_2D, m_nTexture);
    const float l_fCellS = static_cast<float>(m_nCharWidth) / kSheetSize;
    const float l_fCellT = static_cast<float>(m_nCharHeight) / kSheetSize;
    const auto l_fRight = static_cast<float>(m_nCharWidth - 1);
    const auto l_fTop = static_cast<float>(m_nCharHeight - 1);
    for (int32_t l_n = 0; l_n < l_nCount; ++l_n) {
        // For glyph 33 in a grid of 16 columns with 16-pixel cells, the column is 1 and the row 2.
        // That gives s from 0.0625 to 0.125 and t from 0.8125 to 0.875.
        const float l_fS0 = static_cast<float>((l_n % m_nColumns) * m_nCharWidth) / kSheetSize;
        const float l_fS1 = l_fS0 + l_fCellS;
        // Rows count from the top of the sheet, which lies at t = 1.
        const float l_fT1 = 1.0F - static_cast<float>((l_n / m_nColumns) * m_nCharHeight) / kSheetSize;
        const float l_fT0 = l_fT1 - l_fCellT;
        l_gl.glNewList(m_nListBase + static_cast<uint32_t>(l_n), GL_COMPILE);
        l_gl.glBegin(GL_QUADS);
        l_gl.glTexCoord2f(l_fS0, l_fT0);
        l_gl.glVertex2f(0.0F, 0.0F);
        l_gl.glTexCoord2f(l_fS1, l_fT0);
        l_gl.glVertex2f(l_fRight, 0.0F);
        l_gl.glTexCoord2f(l_fS1, l_fT1);
        l_gl.glVertex2f(l_fRight, l_fTop);
        l_gl.glTexCoord2f(l_fS0, l_fT1);
        l_gl.glVertex2f(0.0F, l_fTop);
        l_gl.glEnd();
        // The move is part of the list, so each glyph shifts the matrix for the next one and a
        // string comes out as a row. Print has to save and restore the matrix because of this.
        l_gl.glTranslatef(static_cast<float>(m_nAdvance), 0.0F, 0.0F);
        l_gl.glEndList();
    }
}

// a_nX and a_nY are pixels from the top left corner, and a_nY marks the bottom edge of the glyphs.
// On a screen 600 high, 30 becomes 570 in GL's upward coordinates.
void GLFont::Print(int32_t a_nX, int32_t a_nY, const std::string& a_sText)
{
    if (m_nListBase == 0) {
        return;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glBindTexture(GL_TEXTURE_2D, m_nTexture);
    // Text is drawn over whatever the depth buffer holds. The test is switched on again at the
    // end, whatever its state was before the call.
    l_gl.glDisable(GL_DEPTH_TEST);
    l_gl.glMatrixMode(GL_PROJECTION);
    l_gl.glPushMatrix();
    l_gl.glLoadIdentity();
    // One unit is one pixel, provided the screen size matches the viewport.
    l_gl.glOrtho(0.0, m_nScreenWidth, 0.0, m_nScreenHeight, -1.0, 1.0);
    l_gl.glMatrixMode(GL_MODELVIEW);
    l_gl.glPushMatrix();
    l_gl.glLoadIdentity();
    l_gl.glTranslatef(static_cast<float>(a_nX), static_cast<float>(m_nScreenHeight - a_nY), 0.0F);
    // A byte whose list lies outside the font calls a list that does not exist: GL skips it.
    l_gl.glListBase(m_nListBase - static_cast<uint32_t>(m_nCharOffset));
    // GL adds the list base to each byte. With lists from 1000 and an offset of 32, the base is
    // 968 and 'A' (65) calls list 1033, which is glyph 33.
    l_gl.glCallLists(static_cast<GLsizei>(a_sText.size()), GL_UNSIGNED_BYTE, a_sText.data());
    // Each matrix stack is popped in its own mode. The modelview mode comes last because DrawFrame
    // goes on working with that matrix.
    l_gl.glMatrixMode(GL_PROJECTION);
    l_gl.glPopMatrix();
    l_gl.glMatrixMode(GL_MODELVIEW);
    l_gl.glPopMatrix();
    l_gl.glEnable(GL_DEPTH_TEST);
}

// Lists can be deleted only while a context is current; without one the numbers are just
// forgotten. Clearing them makes a second call do nothing.
void GLFont::KillFont()
{
    if (m_nListBase != 0 && qdv::window::GetCurrentContext() != nullptr && qdv::gl::GL().glDeleteLists != nullptr) {
        qdv::gl::GL().glDeleteLists(m_nListBase, m_nListCount);
    }
    m_nListBase = 0;
    m_nListCount = 0;
}

// ---- TfrmGLTest ---------------------------------------------------------------------------------

TfrmGLTest::TfrmGLTest(QWidget* a_pOwner, DisplayModeSource& r_modes, GLTestSurfaceFactory a_factory)
    : QDialog(a_pOwner), m_modes(r_modes), m_factory(std::move(a_factory))
{
    // The processor's floating-point exceptions are masked on Linux from the start, as the
    // drivers expect: nothing to mask here.
    setObjectName(QStringLiteral("frmGLTest"));
    setWindowTitle(QStringLiteral("frmGLTest"));
    resize(147, 60);
    m_timer1.setInterval(kTestSeconds * 1000);
    m_timer1.setSingleShot(false);
    connect(&m_timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // An interval of 0 fires whenever the event loop has handled its pending events, so frames
    // follow one another while Qt input still gets through.
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, [this] { IdleRender(); });
    if (!m_factory) {
        m_factory = MakeDefaultGLTestSurface;
    }
}

TfrmGLTest::~TfrmGLTest()
{
    m_idle.stop();
    FormDestroy();
}

// Blocks until the test is over. By then the window, the context and the switched mode are gone
// again.
void TfrmGLTest::RunTest()
{
    m_sModeText =
        std::to_string(TestWidth) + "x" + std::to_string(TestHeight) + " " + GLTestText(kBitsText, {TestBitsPerPixel});
    // Ticks arrive only from a running event loop, and IdleRender draws nothing until FormCreate
    // has set m_bReady.
    m_idle.start();
    // A rate of 0 leaves the display its own rate for the size. The switch is not checked: a
    // mode that cannot be set shows the test in the current mode.
    qdv::window::DisplayMode l_mode;
    l_mode.m_nWidth = static_cast<uint32_t>(TestWidth);
    l_mode.m_nHeight = static_cast<uint32_t>(TestHeight);
    l_mode.m_nBitsPerPixel = static_cast<uint32_t>(TestBitsPerPixel);
    l_mode.m_nFrequency = TestRefreshRate != 0 ? static_cast<uint32_t>(TestRefreshRate) : 0;
    m_modes.Switch(l_mode);
    // Set whatever Switch reports, so that FormDestroy always asks for the desktop mode back.
    m_bSwitched = true;
    // Whatever ends the run, the desktop mode comes back.
    struct Restore {
        TfrmGLTest& r_form;
        ~Restore()
        {
            r_form.m_idle.stop();
            r_form.FormDestroy();
        }
    } l_restore{*this};
    FormCreate();
    // Showing the dialog starts the three-second timer through showEvent. The call returns once
    // done() has been called.
    exec();
}

void TfrmGLTest::Fail(const char* a_pText)
{
    qdv::forms::CPrompter::Current().Show(this, QString::fromLatin1(a_pText), qdv::launcher::ApplicationTitle(),
                                          qdv::forms::Icon::kError, qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
}

void TfrmGLTest::FormCreate()
{
    // No taskbar to hide: the full-screen window covers the desktop's panels itself.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setGeometry(0, 0, TestWidth, TestHeight);
    m_surface = m_factory(TestWidth, TestHeight);
    qdv::window::GLWindow* l_pWindow = m_surface.pWindow.get();
    m_request = qdv::window::PixelFormat{};
    m_request.m_nColourBits = TestBitsPerPixel;
    m_request.m_nDepthBits = TestBitsPerPixel;
    m_request.m_nStencilBits = 0;
    m_request.m_nSampleBuffers = 0;
    m_request.m_nSamples = 0;
    m_request.m_bDoubleBuffer = true;
    if (l_pWindow != nullptr) {
        l_pWindow->Hide();
        l_pWindow->SetStyle(qdv::window::WindowStyle::kPopup, true);
        l_pWindow->SetClientRect(0, 0, TestWidth, TestHeight);
        qdv::window::PixelFormat l_chosen;
        // The format must be set before the context is created, because a context is made for the
        // pixel format of its window.
        l_pWindow->SetPixelFormat(m_request, l_chosen);
        m_pContext = l_pWindow->CreateContext();
    }
    // A missing window ends here too, since m_pContext then stays null. Below this point l_pWindow
    // is not null.
    if (m_pContext == nullptr) {
        Fail(":-)~ hrc == NULL");
        return;
    }
    if (!l_pWindow->MakeCurrent(m_pContext)) {
        Fail("Could not MakeCurrent");
        return;
    }
    // Must be set before FormResize, which returns at once while it is false and would leave the
    // viewport and projection unset.
    m_bReady = true;
    l_pWindow->Show();
    FormResize();
    // FormResize releases the context when it is done, so it has to be made current again for the
    // calls below.
    l_pWindow->MakeCurrent(m_pContext);
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glClearColor(0.0F, 0.0F, 0.0F, 0.5F);
    l_gl.glClear(GL_COLOR_BUFFER_BIT);
    l_gl.glClearDepth(1.0);
    l_gl.glEnable(GL_DEPTH_TEST);
    l_gl.glDepthFunc(GL_LEQUAL);
    l_gl.glShadeModel(GL_SMOOTH);
    l_gl.glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    l_gl.glEnable(GL_BLEND);
    // Adds the drawn colour to what is already there. The black background of a glyph cell adds
    // nothing, so only the strokes show and overlapping cells do not erase each other.
    l_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    l_gl.glEnable(GL_TEXTURE_2D);
    GLuint l_nTexture = 0;
    l_gl.glGenTextures(1, &l_nTexture);
    LoadTexture(l_nTexture, LoadFontSheet());
    // 16 cells of 16 pixels fill the 256-pixel sheet in both directions. The advance of 10 sets
    // the glyphs closer together than their cells are wide.
    m_font.SetTexture(l_nTexture, 16, 16);
    m_font.SetCharSize(16, 16, 10);
    // Takes the size the window really has, which may differ from the one requested.
    m_font.SetScreenSize(l_pWindow->GetClientWidth(), l_pWindow->GetClientHeight());
    m_font.BuildFont();
    qdv::window::ReleaseCurrentContext();
}

// Needs a current context. It leaves texture 0 bound, so users of the new texture must bind it
// themselves, as the font does.
void TfrmGLTest::LoadTexture(uint32_t a_nTexture, const QImage& a_sheet)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glBindTexture(GL_TEXTURE_2D, a_nTexture);
    const QImage l_image = a_sheet.convertToFormat(QImage::Format_RGB32);
    const int l_nWidth = l_image.width();
    const int l_nHeight = l_image.height();
    // GL's rows go from the bottom up.
    std::vector<uint8_t> l_aPixels(static_cast<size_t>(l_nWidth) * static_cast<size_t>(l_nHeight) * 4);
    size_t l_nAt = 0;
    // Starting with the last row puts the top of the sheet at t = 1, as BuildFont expects. In a
    // sheet of 256 by 256, the top row begins at byte 261120.
    for (int l_nRow = l_nHeight - 1; l_nRow >= 0; --l_nRow) {
        const auto* l_pLine = reinterpret_cast<const QRgb*>(l_image.constScanLine(l_nRow));
        for (int l_nColumn = 0; l_nColumn < l_nWidth; ++l_nColumn) {
            l_aPixels[l_nAt++] = static_cast<uint8_t>(qRed(l_pLine[l_nColumn]));
            l_aPixels[l_nAt++] = static_cast<uint8_t>(qGreen(l_pLine[l_nColumn]));
            l_aPixels[l_nAt++] = static_cast<uint8_t>(qBlue(l_pLine[l_nColumn]));
            l_aPixels[l_nAt++] = 255;
        }
    }
    // Builds all the mipmap levels. GL's default minifying filter uses them, and with only the
    // first level the texture would be incomplete and not applied.
    l_gl.gluBuild2DMipmaps(GL_TEXTURE_2D, 3, l_nWidth, l_nHeight, GL_RGBA, GL_UNSIGNED_BYTE, l_aPixels.data());
    l_gl.glEnable(GL_TEXTURE_2D);
    l_gl.glBindTexture(GL_TEXTURE_2D, 0);
}

// Qt can report a size before the context exists, and such calls return at once. FormCreate
// therefore calls this itself when the context is ready.
void TfrmGLTest::FormResize()
{
    if (!m_bReady) {
        return;
    }
    qdv::window::GLWindow& r_window = *m_surface.pWindow;
    r_window.MakeCurrent(m_pContext);
    const int32_t l_nWidth = r_window.GetClientWidth();
    // A height of 0 becomes 1, because the aspect ratio below divides by it.
    const int32_t l_nHeight = r_window.GetClientHeight() > 0 ? r_window.GetClientHeight() : 1;
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glViewport(0, 0, l_nWidth, l_nHeight);
    l_gl.glMatrixMode(GL_PROJECTION);
    l_gl.glLoadIdentity();
    // A perspective of 45 degrees from near 0.1 to far 100.
    constexpr double kNear = 0.1;
    constexpr double kFar = 100.0;
    // Half the view angle gives the half height at the near plane: 0.1 * tan(22.5 degrees) is
    // about 0.0414. At 800 by 600 the half width is then about 0.0552.
    const double l_fTop = kNear * std::tan(45.0 / 2.0 * M_PI / 180.0);
    const double l_fRight = l_fTop * static_cast<double>(l_nWidth) / static_cast<double>(l_nHeight);
    l_gl.glFrustum(-l_fRight, l_fRight, -l_fTop, l_fTop, kNear, kFar);
    l_gl.glMatrixMode(GL_MODELVIEW);
    l_gl.glLoadIdentity();
    qdv::window::ReleaseCurrentContext();
}

void TfrmGLTest::resizeEvent(QResizeEvent* a_pEvent)
{
    QDialog::resizeEvent(a_pEvent);
    FormResize();
}

void TfrmGLTest::DrawFrame()
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    l_gl.glLoadIdentity();
    // At distance 3 the view reaches about 1.24 up and down, so the triangle between -1 and 1
    // fits.
    l_gl.glTranslatef(0.0F, 0.0F, -3.0F);
    l_gl.glBegin(GL_TRIANGLES);
    l_gl.glColor3f(1.0F, 0.0F, 0.0F);
    l_gl.glVertex3f(0.0F, 1.0F, 0.0F);
    l_gl.glColor3f(0.0F, 1.0F, 0.0F);
    l_gl.glVertex3f(-1.0F, -1.0F, 0.0F);
    l_gl.glColor3f(0.0F, 0.0F, 1.0F);
    l_gl.glVertex3f(1.0F, -1.0F, 0.0F);
    l_gl.glEnd();
    l_gl.glPushMatrix();
    l_gl.glEnable(GL_TEXTURE_2D);
    l_gl.glLoadIdentity();
    l_gl.glColor3f(0.0F, 0.3F, 1.0F);
    // Glyphs 0 to 94 are the printable characters from the blank.
    m_font.SetCharOffset(32);
    m_font.Print(20, 30, TalkText(kFirstLine));
    l_gl.glColor3f(0.0F, 0.3F, 1.0F);
    // The same characters in the sheet's second style, glyphs 128 on.
    m_font.SetCharOffset(-96);
    m_font.Print(30, 50, m_sModeText);
    // Switched off so that the next frame's triangle shows its plain vertex colours.
    l_gl.glDisable(GL_TEXTURE_2D);
    l_gl.glPopMatrix();
}

// Handles the waiting window events first, then draws one frame. When an event ends the test it
// returns without drawing.
void TfrmGLTest::IdleRender()
{
    if (m_surface.bReadsEvents) {
        qdv::window::Event l_event;
        while (qdv::window::PollEvent(l_event)) {
            if ((l_event.m_eKind == qdv::window::EventKind::kKeyDown && l_event.m_nVirtualKey == kVirtualKeyEscape) ||
                l_event.m_eKind == qdv::window::EventKind::kClose) {
                done(QDialog::Rejected);
                return;
            }
        }
    }
    if (!m_bReady) {
        return;
    }
    m_surface.pWindow->MakeCurrent(m_pContext);
    DrawFrame();
    ++m_nFrames;
    // The hook runs after drawing and before the swap, while the context is current and the frame
    // is still in the back buffer. ReadFrame depends on exactly this moment.
    if (m_frameHook) {
        m_frameHook();
    }
    m_surface.pWindow->SwapBuffers();
    qdv::window::ReleaseCurrentContext();
}

// Returns the frame as RGBA bytes, top row first. The result is empty when the test is not ready,
// its context is not current or the window has no area.
std::vector<uint8_t> TfrmGLTest::ReadFrame() const
{
    std::vector<uint8_t> l_aTopDown;
    if (!m_bReady || qdv::window::GetCurrentContext() != m_pContext) {
        return l_aTopDown;
    }
    const int32_t l_nWidth = m_surface.pWindow->GetClientWidth();
    const int32_t l_nHeight = m_surface.pWindow->GetClientHeight();
    if (l_nWidth <= 0 || l_nHeight <= 0) {
        return l_aTopDown;
    }
    const size_t l_nRow = static_cast<size_t>(l_nWidth) * 4;
    std::vector<uint8_t> l_aBottomUp(l_nRow * static_cast<size_t>(l_nHeight));
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glFinish();
    l_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    l_gl.glReadPixels(0, 0, l_nWidth, l_nHeight, GL_RGBA, GL_UNSIGNED_BYTE, l_aBottomUp.data());
    l_aTopDown.resize(l_aBottomUp.size());
    // GL delivers the bottom row first: at a height of 600, output row 0 is copied from row 599.
    for (int32_t l_nY = 0; l_nY < l_nHeight; ++l_nY) {
        const auto l_from =
            l_aBottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(l_nHeight - 1 - l_nY) * l_nRow);
        std::copy(l_from, l_from + static_cast<std::ptrdiff_t>(l_nRow),
                  l_aTopDown.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(l_nY) * l_nRow));
    }
    return l_aTopDown;
}

void TfrmGLTest::showEvent(QShowEvent* a_pEvent)
{
    QDialog::showEvent(a_pEvent);
    // Started here and not in the constructor, so the three seconds count from the moment the
    // dialog is shown.
    m_timer1.start();
}

void TfrmGLTest::keyPressEvent(QKeyEvent* a_pEvent)
{
    if (a_pEvent->key() == Qt::Key_Escape) {
        done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(a_pEvent);
}

void TfrmGLTest::Timer1Timer()
{
    m_timer1.stop();
    done(QDialog::Rejected);
}

// The order matters: lists and texture need the current context, the context goes before its
// window, and the display mode comes last. It runs again from the destructor, where the cleared
// members leave nothing to do.
void TfrmGLTest::FormDestroy()
{
    m_timer1.stop();
    if (m_bReady) {
        m_surface.pWindow->MakeCurrent(m_pContext);
        m_font.KillFont();
        const GLuint l_nTexture = m_font.Texture();
        if (l_nTexture != 0) {
            qdv::gl::GL().glDeleteTextures(1, &l_nTexture);
        }
        m_font.SetTexture(0, 16, 16);
    }
    // Tested apart from m_bReady, because a context that was created but could not be made current
    // must be deleted as well.
    if (m_pContext != nullptr) {
        qdv::window::ReleaseCurrentContext();
        qdv::window::DeleteContext(m_pContext);
        m_pContext = nullptr;
    }
    m_bReady = false;
    m_surface.pWindow.reset();
    // Every switch, whether a window or context came of it or not, ends in the desktop mode.
    if (m_bSwitched) {
        m_bSwitched = false;
        m_modes.RestoreDesktop();
    }
}

}  // namespace qdv::setup
