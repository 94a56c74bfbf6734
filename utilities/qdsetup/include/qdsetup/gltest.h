// The OpenGL test of a display mode and the bitmap font it writes with.
//
// TfrmGLTest switches the display to the chosen mode for the length of the test, opens a
// borderless window over the whole screen with an OpenGL context of the mode's depth, draws a
// smooth triangle and two lines of text until Escape or three seconds have passed, and gives the
// desktop mode back on every way out. Nothing is measured: the user sees whether it draws.
//
// GLFont draws texts from a 256 x 256 glyph sheet through one display list per glyph. The sheet
// built into the program holds the printable characters from the blank twice: glyphs 0 to 94 in
// a light style, glyphs 128 to 222 in a bold one.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

namespace qdv::setup {

// Where the display modes come from and where a switch goes: SDL's primary display in the
// program, a fixed or recording list in tests.
using DisplayModeSource = qdv::window::DisplayModes;

// The window the test draws into. On a screen it is an SDL window that goes full screen in the
// switched mode and hears the keyboard itself; headless it is an EGL pbuffer.
struct GLTestSurface {
    std::unique_ptr<qdv::window::GLWindow> pWindow;
    // Whether the window's own key and close events are read (the pump of the window layer).
    bool bReadsEvents = false;
};
using GLTestSurfaceFactory = std::function<GLTestSurface(int32_t a_nWidth, int32_t a_nHeight)>;
// An SDL window unless Qt runs without a screen (or SDL has no video), else a pbuffer.
GLTestSurface MakeDefaultGLTestSurface(int32_t a_nWidth, int32_t a_nHeight);

// The program's glyph sheet, 256 x 256.
QImage LoadFontSheet();

class GLFont {
public:
    GLFont() = default;
    ~GLFont();
    GLFont(const GLFont&) = delete;
    GLFont& operator=(const GLFont&) = delete;

    void SetTexture(uint32_t a_nTexture, int32_t a_nColumns, int32_t a_nRows);
    void SetCharSize(int32_t a_nWidth, int32_t a_nHeight, int32_t a_nAdvance);
    void SetScreenSize(int32_t a_nWidth, int32_t a_nHeight);
    void SetCharOffset(int32_t a_nOffset);

    // One display list per cell of the sheet; needs a current context.
    void BuildFont();
    // The text with its glyphs' bottom edge y pixels from the top of the screen, from x.
    void Print(int32_t a_nX, int32_t a_nY, const std::string& a_sText);
    // Deletes the lists while a context is current; without one they went with their context.
    void KillFont();

    uint32_t Texture() const { return m_nTexture; }
    uint32_t ListBase() const { return m_nListBase; }
    int32_t CharOffset() const { return m_nCharOffset; }
    int32_t ScreenWidth() const { return m_nScreenWidth; }
    int32_t ScreenHeight() const { return m_nScreenHeight; }

private:
    uint32_t m_nTexture = 0;
    uint32_t m_nListBase = 0;
    int32_t m_nListCount = 0;
    int32_t m_nCharWidth = 16;
    int32_t m_nCharHeight = 16;
    int32_t m_nAdvance = 10;
    int32_t m_nCharOffset = 0;
    int32_t m_nColumns = 16;
    int32_t m_nRows = 16;
    int32_t m_nScreenWidth = 640;
    int32_t m_nScreenHeight = 480;
};

class TfrmGLTest : public QDialog {
public:
    // An empty factory takes MakeDefaultGLTestSurface.
    TfrmGLTest(QWidget* a_pOwner, DisplayModeSource& r_modes, GLTestSurfaceFactory a_factory = {});
    ~TfrmGLTest() override;

    int32_t TestWidth = 800;
    int32_t TestHeight = 600;
    int32_t TestBitsPerPixel = 32;
    // 0: the display's default rate.
    int32_t TestRefreshRate = 0;

    // Switches the mode, shows the window modally until Escape or the timer, and puts the
    // desktop mode back.
    void RunTest();

    void FormCreate();
    void FormResize();
    void IdleRender();
    void LoadTexture(uint32_t a_nTexture, const QImage& a_sheet);
    void FormDestroy();
    void Timer1Timer();

    const std::string& ModeText() const { return m_sModeText; }
    GLFont& Font() { return m_font; }
    QTimer* Timer1() { return &m_timer1; }
    // The pixel format asked of the window (colour and depth bits follow the test's depth).
    const qdv::window::PixelFormat& RequestedFormat() const { return m_request; }
    // Whether a context was made and made current.
    bool HasContext() const { return m_bReady; }
    int FramesDrawn() const { return m_nFrames; }
    // Called after each frame is drawn and before it is shown, the context current.
    void SetFrameHook(std::function<void()> a_hook) { m_frameHook = std::move(a_hook); }
    // The frame just drawn as RGBA bytes, rows from the top; from the frame hook only.
    std::vector<uint8_t> ReadFrame() const;

protected:
    void keyPressEvent(QKeyEvent* a_pEvent) override;
    void showEvent(QShowEvent* a_pEvent) override;
    void resizeEvent(QResizeEvent* a_pEvent) override;

private:
    void DrawFrame();
    void Fail(const char* a_pText);

    DisplayModeSource& m_modes;
    GLTestSurfaceFactory m_factory;
    GLTestSurface m_surface;
    qdv::window::GLContext* m_pContext = nullptr;
    qdv::window::PixelFormat m_request;
    bool m_bReady = false;
    bool m_bSwitched = false;
    GLFont m_font;
    std::string m_sModeText;
    QTimer m_timer1;
    // Stands for the application's idle handler: a zero timer while the test runs.
    QTimer m_idle;
    int m_nFrames = 0;
    std::function<void()> m_frameHook;
};

}  // namespace qdv::setup
