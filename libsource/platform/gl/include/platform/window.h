// Windows that OpenGL draws into, their contexts, and the display modes of the primary display.
//
// A window on screen is an SDL window; a headless one is an EGL pbuffer on Mesa's surfaceless
// platform, which needs no display at all. Both take the same calls in the order a Windows program
// made them: hide, style, frame, pixel format, context, make current, show. A context is not tied
// to the window that made it (as a WGL context is not): it can be made current on any window of
// the same kind, and it lives until DeleteContext.
//
// Display modes come from one process-wide source, SDL's list of the primary display unless a test
// or a headless program installed a listed one. Switching codes follow the Windows display API:
// 0 success, negative failure.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qdv::window {

struct DisplayMode {
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    uint32_t m_nBitsPerPixel = 0;
    uint32_t m_nFrequency = 0;

    bool operator==(const DisplayMode&) const = default;
};

constexpr long kDisplayChangeSuccessful = 0;
constexpr long kDisplayChangeFailed = -1;
constexpr long kDisplayChangeBadMode = -2;

// The modes of the primary display. Virtual because tests and headless programs list their own
// modes in place of the real display's.
class DisplayModes {
public:
    virtual ~DisplayModes() = default;
    // The mode at an index of the display's own order; false past the last.
    virtual bool Enumerate(uint32_t a_nIndex, DisplayMode& r_mode) = 0;
    // Whether switching to the mode would work, without switching.
    virtual long Test(const DisplayMode& a_mode) = 0;
    // Makes the mode the full-screen mode of the display.
    virtual long Switch(const DisplayMode& a_mode) = 0;
    // Back to the desktop's own mode.
    virtual long RestoreDesktop() = 0;
    // The mode switched to; false while the desktop mode holds.
    virtual bool GetSwitched(DisplayMode& r_mode) const = 0;
    // Hands the display the three 256-entry tables (red, green, blue) of a gamma ramp; false when
    // there is no window on screen to take it or the driver refuses it.
    virtual bool SetGammaRamp(const uint16_t* a_pRed, const uint16_t* a_pGreen, const uint16_t* a_pBlue) = 0;
};

// A fixed list of modes: the test passes for a listed mode only.
class ListedDisplayModes final : public DisplayModes {
public:
    explicit ListedDisplayModes(std::vector<DisplayMode> a_modes);
    bool Enumerate(uint32_t a_nIndex, DisplayMode& r_mode) override;
    long Test(const DisplayMode& a_mode) override;
    long Switch(const DisplayMode& a_mode) override;
    long RestoreDesktop() override;
    bool GetSwitched(DisplayMode& r_mode) const override;
    // Keeps the ramp while ramps are accepted (they are until SetGammaAccepted(false)).
    bool SetGammaRamp(const uint16_t* a_pRed, const uint16_t* a_pGreen, const uint16_t* a_pBlue) override;
    void SetGammaAccepted(bool a_bAccepted) { m_bGammaAccepted = a_bAccepted; }
    // The last accepted ramp, red, green and blue tables in a row; empty before the first.
    const std::vector<uint16_t>& GetGammaRamp() const { return m_aGammaRamp; }

private:
    std::vector<DisplayMode> m_modes;
    DisplayMode m_switched;
    bool m_bSwitched = false;
    bool m_bGammaAccepted = true;
    std::vector<uint16_t> m_aGammaRamp;
};

// For a program whose event loop is not SDL's (a Qt tool): when SDL starts it leaves SIGINT and
// SIGTERM as they are, so they end the program. Otherwise SDL turns them into a quit event that
// such a program never reads, and only SIGKILL ends it. Call before anything starts SDL.
void LeaveTerminationSignalsAlone();

// The version of the window, display-mode and input library the game runs on, as the library
// loaded at run time reports it: "major.minor.patch".
std::string WindowLibraryVersion();

// The process's display-mode source: SDL's primary display unless another was installed.
DisplayModes& GetDisplayModes();
// Installs a source (not owned); null puts SDL's back.
void SetDisplayModes(DisplayModes* a_pModes);

enum class WindowStyle {
    kChild,       // inside the host's own window
    kOverlapped,  // a framed top-level window
    kPopup,       // borderless, covering the display in full screen
};

// What a pixel format asks for or holds. Colour bits count red, green, blue and alpha.
struct PixelFormat {
    int32_t m_nColourBits = 32;
    int32_t m_nDepthBits = 24;
    int32_t m_nStencilBits = 8;
    int32_t m_nSampleBuffers = 0;
    int32_t m_nSamples = 0;
    bool m_bDoubleBuffer = true;
};

class GLWindow;

// A rendering context. Only the layer makes and deletes them.
class GLContext {
public:
    virtual ~GLContext() = default;

protected:
    GLContext() = default;
};

// A window GL draws into. Virtual because an SDL window on screen and an EGL pbuffer without a
// display stand behind the same calls.
class GLWindow {
public:
    virtual ~GLWindow() = default;

    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetStyle(WindowStyle a_eStyle, bool a_bTopmost) = 0;
    virtual WindowStyle GetStyle() const = 0;
    virtual bool IsTopmost() const = 0;
    // Places the window so that its client area is the rectangle.
    virtual void SetClientRect(int32_t a_nX, int32_t a_nY, int32_t a_nWidth, int32_t a_nHeight) = 0;
    virtual int32_t GetClientWidth() const = 0;
    virtual int32_t GetClientHeight() const = 0;
    // Tells the window's owner that its client area now has this size (the size message).
    virtual void PostSizeEvent(uint32_t a_nWidth, uint32_t a_nHeight) = 0;
    // Whether the window has a drawing surface (a Windows device context) at all.
    virtual bool HasSurface() const = 0;
    // Chooses the closest format the window system offers and sets it; false (LastError says why)
    // when none fits or one with other attributes was set before. r_chosen is what was set.
    virtual bool SetPixelFormat(const PixelFormat& a_request, PixelFormat& r_chosen) = 0;
    // A new context for windows of this kind after the pixel format is set; null (LastError says
    // why) on failure. The caller deletes it with DeleteContext.
    virtual GLContext* CreateContext() = 0;
    // Makes the context current on this window and loads the GL entries from its driver; null
    // makes none current.
    virtual bool MakeCurrent(GLContext* a_pContext) = 0;
    virtual bool SetSwapInterval(int a_nInterval) = 0;
    virtual void SwapBuffers() = 0;
    // Whether the window system behind this window offers multisample pixel formats.
    virtual bool QueryMultisample() = 0;
    // Whether the window system has a format with at least the request's colour, depth, stencil
    // and sample counts, asked without setting one on the window.
    virtual bool OffersPixelFormat(const PixelFormat& a_request) = 0;
};

// Deletes a context made by any window, first making no context current when it is current.
void DeleteContext(GLContext* a_pContext);
// Leaves no context current, whichever window system holds the current one.
void ReleaseCurrentContext();
// The context current on this thread; null when none.
GLContext* GetCurrentContext();

// A hidden SDL window with a GL surface; null (LastError says why) without a video driver.
std::unique_ptr<GLWindow> CreateSdlWindow(const char* a_pTitle, int32_t a_nWidth, int32_t a_nHeight);
// A headless window: an EGL pbuffer of that size on Mesa's surfaceless platform; null (LastError
// says why) without EGL.
std::unique_ptr<GLWindow> CreateOffscreenWindow(int32_t a_nWidth, int32_t a_nHeight);

// A window for a widget of the host's own toolkit. It draws into a render target of its own (a
// framebuffer object of the client size: RGBA 8, depth 24, stencil 8) inside the one context that
// every widget window of the process shares, so display lists and textures made for one view serve
// them all. CreateContext hands out a handle on that shared context (each deleted on its own; the
// context lives while any handle or widget window does); MakeCurrent binds the context and this
// window's target. SwapBuffers reads the frame back, top row first, for the widget to paint, and
// then calls the frame callback. A new client size reallocates the target at the next MakeCurrent
// (at once when the target is bound). The context is EGL's surfaceless one, with or without a
// display.
class WidgetWindow : public GLWindow {
public:
    // The last frame read back: RGBA bytes, rows from top to bottom; empty before the first.
    virtual const std::vector<uint8_t>& GetFrame() const = 0;
    virtual int32_t GetFrameWidth() const = 0;
    virtual int32_t GetFrameHeight() const = 0;
    virtual void SetFrameCallback(std::function<void()> a_callback) = 0;
    // The GL name of the window's framebuffer object; 0 before the first MakeCurrent.
    virtual uint32_t GetFramebuffer() const = 0;
};

// A widget window of the client size; null (LastError says why) without EGL.
std::unique_ptr<WidgetWindow> CreateWidgetWindow(int32_t a_nWidth, int32_t a_nHeight);
// How many widget windows and context handles keep the shared widget context alive.
int GetWidgetContextUsers();

// A modal error box on the display with one OK button; false when there is no display to show it on.
bool ShowErrorBox(const char* a_pTitle, const char* a_pText);

// The layer's last failure, as "call: reason".
const std::string& LastError();
void SetLastError(const std::string& a_sText);

}  // namespace qdv::window
