// The on-screen window over SDL2. SDL picks the window's visual from the GL attributes set before
// the window exists, so the SDL window is made when the pixel format is set; until then the
// window's visibility, style and frame are only recorded and applied on creation.
#include <SDL.h>

#include <string>

#include "platform/gldispatch.h"
#include "platform/window.h"
#include "windowinternal.h"

namespace qdv::window {
namespace window_sdl {

// Passes the name of the failed call and SDL's error text to detail::Fail and hands back its
// result. SDL_GetError returns the latest message, so this must run straight after the failing
// call, before another SDL call can replace the text.
bool FailSdl(const char* a_pCall)
{
    return detail::Fail(a_pCall, SDL_GetError());
}

// Holds SDL's video subsystem for as long as the holder lives (SDL counts the users).
class VideoUser {
public:
    // Failure does not throw; it is kept in m_bUp, and owners ask IsUp before they rely on SDL
    // video.
    VideoUser() : m_bUp(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~VideoUser()
    {
        // Only a successful init added to SDL's count. Quitting after a failed one would take away
        // the count of another holder and could shut video down under it.
        if (m_bUp) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    // A copy would quit the subsystem a second time for a single init.
    VideoUser(const VideoUser&) = delete;
    VideoUser& operator=(const VideoUser&) = delete;
    bool IsUp() const { return m_bUp; }

private:
    bool m_bUp;
};

// The modes of display 0. SDL switches modes per window: a switched mode is applied by the windows
// that go full screen in the popup style.
class SdlDisplayModes final : public DisplayModes {
public:
    // Indexes run from 0, and the first false ends the list, which is how Test walks it. On false
    // r_mode is left untouched.
    bool Enumerate(uint32_t a_nIndex, DisplayMode& r_mode) override
    {
        if (!m_video.IsUp()) {
            return false;
        }
        const int l_nCount = SDL_GetNumDisplayModes(0);
        // SDL reports an error as a negative count. That has to be caught before the cast, because
        // -1 as uint32_t would be 4294967295 and let every index through.
        if (l_nCount < 0 || a_nIndex >= static_cast<uint32_t>(l_nCount)) {
            return false;
        }
        SDL_DisplayMode l_mode;
        if (SDL_GetDisplayMode(0, static_cast<int>(a_nIndex), &l_mode) != 0) {
            return false;
        }
        r_mode.m_nWidth = static_cast<uint32_t>(l_mode.w);
        r_mode.m_nHeight = static_cast<uint32_t>(l_mode.h);
        // SDL counts only the used bits of a format: a mode with 8 bits each for red, green and
        // blue in a four-byte pixel gives 24. Such modes are reported as 32, so a request for 32
        // bits can match; a 16-bit 5-6-5 mode stays 16.
        r_mode.m_nBitsPerPixel = SDL_BITSPERPIXEL(l_mode.format) == 24 ? 32 : SDL_BITSPERPIXEL(l_mode.format);
        r_mode.m_nFrequency = static_cast<uint32_t>(l_mode.refresh_rate);
        return true;
    }
    long Test(const DisplayMode& a_mode) override
    {
        DisplayMode l_mode;
        for (uint32_t i = 0; Enumerate(i, l_mode); ++i) {
            // The whole mode goes through DisplayMode's operator==; no nearest mode is looked for.
            if (l_mode == a_mode) {
                return kDisplayChangeSuccessful;
            }
        }
        return kDisplayChangeBadMode;
    }
    // Nothing changes on screen here. The mode is only recorded, and a window takes it up when
    // ApplyStyle next runs for it, through SetStyle or SetPixelFormat. A mode that Test rejects
    // leaves an earlier recorded one in force.
    long Switch(const DisplayMode& a_mode) override
    {
        const long l_nCode = Test(a_mode);
        if (l_nCode == kDisplayChangeSuccessful) {
            m_switched = a_mode;
            m_bSwitched = true;
        }
        return l_nCode;
    }
    long RestoreDesktop() override
    {
        // Only the record is cleared. A window already in full screen leaves it when its style is
        // next applied.
        m_bSwitched = false;
        return kDisplayChangeSuccessful;
    }
    // r_mode is written only when a mode has been switched; on false the caller's value stays as
    // it was.
    bool GetSwitched(DisplayMode& r_mode) const override
    {
        if (m_bSwitched) {
            r_mode = m_switched;
        }
        return m_bSwitched;
    }
    // SDL sets ramps per window: the ramp goes to the window whose context is current, the
    // engine's render window.
    bool SetGammaRamp(const uint16_t* a_pRed, const uint16_t* a_pGreen, const uint16_t* a_pBlue) override
    {
        SDL_Window* l_pWindow = m_video.IsUp() ? SDL_GL_GetCurrentWindow() : nullptr;
        if (l_pWindow == nullptr) {
            return detail::Fail("SDL_SetWindowGammaRamp", "no current window");
        }
        if (SDL_SetWindowGammaRamp(l_pWindow, a_pRed, a_pGreen, a_pBlue) != 0) {
            return FailSdl("SDL_SetWindowGammaRamp");
        }
        return true;
    }

private:
    VideoUser m_video;
    DisplayMode m_switched;
    bool m_bSwitched = false;
};

// Has the shape gl::LoadDriverEntries takes as its lookup, so that loader needs to know nothing of
// SDL.
void* QueryProc(const char* a_pName)
{
    return SDL_GL_GetProcAddress(a_pName);
}

class SdlContext final : public detail::ContextImpl {
public:
    explicit SdlContext(SDL_GLContext a_context) : m_context(a_context) {}
    ~SdlContext() override { SDL_GL_DeleteContext(m_context); }
    // The context does not remember which window it was bound to, so the window comes from SDL's
    // own record of what is current.
    void MakeNotCurrent() override { SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr); }

    SDL_GLContext m_context;
};

class SdlWindow final : public GLWindow {
public:
    SdlWindow(const char* a_pTitle, int32_t a_nWidth, int32_t a_nHeight)
        : m_sTitle(a_pTitle != nullptr ? a_pTitle : ""), m_nWidth(a_nWidth), m_nHeight(a_nHeight)
    {
    }
    ~SdlWindow() override
    {
        if (m_pWindow != nullptr) {
            // Only an SDL context that is current on this very window is released; one bound to
            // another window stays current. The cast gives null both when no context is tracked
            // and when the tracked one is of another kind. The release comes before
            // SDL_DestroyWindow, so no context is left bound to a destroyed window.
            if (dynamic_cast<SdlContext*>(detail::CurrentContextImpl()) != nullptr &&
                SDL_GL_GetCurrentWindow() == m_pWindow) {
                detail::CurrentContextImpl()->MakeNotCurrent();
                detail::SetCurrentContext(nullptr);
            }
            SDL_DestroyWindow(m_pWindow);
        }
    }
    bool IsUp() const { return m_video.IsUp(); }

    void Hide() override
    {
        m_bVisible = false;
        if (m_pWindow != nullptr) {
            SDL_HideWindow(m_pWindow);
        }
    }
    void Show() override
    {
        m_bVisible = true;
        if (m_pWindow != nullptr) {
            SDL_ShowWindow(m_pWindow);
            SDL_RaiseWindow(m_pWindow);
        }
    }
    bool IsVisible() const override { return m_bVisible; }
    void SetStyle(WindowStyle a_eStyle, bool a_bTopmost) override
    {
        m_eStyle = a_eStyle;
        m_bTopmost = a_bTopmost;
        ApplyStyle();
    }
    WindowStyle GetStyle() const override { return m_eStyle; }
    bool IsTopmost() const override { return m_bTopmost; }
    void SetClientRect(int32_t a_nX, int32_t a_nY, int32_t a_nWidth, int32_t a_nHeight) override
    {
        m_nX = a_nX;
        m_nY = a_nY;
        m_nWidth = a_nWidth;
        m_nHeight = a_nHeight;
        if (m_pWindow != nullptr) {
            SDL_SetWindowPosition(m_pWindow, a_nX, a_nY);
            SDL_SetWindowSize(m_pWindow, a_nWidth, a_nHeight);
        }
    }
    // Gives the size last passed to the constructor or SetClientRect. SDL is not asked, and
    // PostSizeEvent does not alter it either.
    int32_t GetClientWidth() const override { return m_nWidth; }
    int32_t GetClientHeight() const override { return m_nHeight; }
    // Queues a size change as if SDL had reported it, so it reaches whoever reads the event queue.
    // The window itself is not resized, and before the window exists the call does nothing.
    void PostSizeEvent(uint32_t a_nWidth, uint32_t a_nHeight) override
    {
        if (m_pWindow == nullptr) {
            return;
        }
        SDL_Event l_event{};
        l_event.type = SDL_WINDOWEVENT;
        l_event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        l_event.window.windowID = SDL_GetWindowID(m_pWindow);
        l_event.window.data1 = static_cast<Sint32>(a_nWidth);
        l_event.window.data2 = static_cast<Sint32>(a_nHeight);
        SDL_PushEvent(&l_event);
    }
    bool HasSurface() const override { return m_video.IsUp(); }

    bool SetPixelFormat(const PixelFormat& a_request, PixelFormat& r_chosen) override
    {
        // The visual is fixed once the window exists, so a later call ignores its request, reports
        // the format already held and still succeeds.
        if (m_pWindow != nullptr) {
            r_chosen = m_format;
            return true;
        }
        SetAttributes(a_request);
        // A window shown before it had its pixel format is mapped as it is made: nothing shows it later.
        Uint32 l_nFlags = SDL_WINDOW_OPENGL | (m_bVisible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
        if (m_eStyle == WindowStyle::kPopup) {
            l_nFlags |= SDL_WINDOW_BORDERLESS;
        }
        // Sizes of zero or less are raised to 1 for the creation alone: a recorded 0 by 480 makes
        // a 1 by 480 window, while m_nWidth stays 0.
        m_pWindow = SDL_CreateWindow(m_sTitle.c_str(), m_nX, m_nY, m_nWidth > 0 ? m_nWidth : 1,
                                     m_nHeight > 0 ? m_nHeight : 1, l_nFlags);
        if (m_pWindow == nullptr) {
            return FailSdl("SDL_CreateWindow");
        }
        // The creation flags cover only the popup's missing border. Topmost, full screen and the
        // borderless child style need an existing window, so they are applied now.
        ApplyStyle();
        if (m_bVisible) {
            SDL_RaiseWindow(m_pWindow);
        }
        m_format = a_request;
        r_chosen = m_format;
        return true;
    }

    // Needs SetPixelFormat first. The result is a bare pointer from new that the window does not
    // keep, and on success neither it nor any previously tracked context is recorded as current;
    // MakeCurrent has to follow before drawing.
    GLContext* CreateContext() override
    {
        if (m_pWindow == nullptr) {
            detail::Fail("SDL_GL_CreateContext", "no pixel format set");
            return nullptr;
        }
        SDL_GLContext l_context = SDL_GL_CreateContext(m_pWindow);
        if (l_context == nullptr) {
            FailSdl("SDL_GL_CreateContext");
            return nullptr;
        }
        // SDL makes a new context current at once; the caller decides when it is.
        if (detail::CurrentContextImpl() != nullptr) {
            detail::CurrentContextImpl()->MakeNotCurrent();
            detail::SetCurrentContext(nullptr);
        } else {
            SDL_GL_MakeCurrent(m_pWindow, nullptr);
        }
        ReadBackFormat();
        return new SdlContext(l_context);
    }

    bool MakeCurrent(GLContext* a_pContext) override
    {
        if (a_pContext == nullptr) {
            // A null context releases whatever context is tracked, even one that is current on
            // another window, and succeeds when there is none.
            if (detail::CurrentContextImpl() != nullptr) {
                detail::CurrentContextImpl()->MakeNotCurrent();
                detail::SetCurrentContext(nullptr);
            }
            return true;
        }
        // Contexts reach this method through the common base type. Only an SdlContext carries the
        // SDL handle needed below, so any other kind is refused.
        auto* l_pContext = dynamic_cast<SdlContext*>(a_pContext);
        if (l_pContext == nullptr) {
            return detail::Fail("SDL_GL_MakeCurrent", "the context belongs to another window system");
        }
        if (m_pWindow == nullptr) {
            return detail::Fail("SDL_GL_MakeCurrent", "no pixel format set");
        }
        if (SDL_GL_MakeCurrent(m_pWindow, l_pContext->m_context) != 0) {
            return FailSdl("SDL_GL_MakeCurrent");
        }
        // Recorded only after SDL accepted the switch, so a failure leaves the tracked context as
        // it was.
        detail::SetCurrentContext(l_pContext);
        // Driver entry points can depend on the current context, so the lookup comes after the
        // switch and is repeated at each successful one.
        gl::LoadDriverEntries(&QueryProc);
        return true;
    }

    // SDL applies the interval to the current context, not to this window, so a context must be
    // made current first.
    bool SetSwapInterval(int a_nInterval) override
    {
        return SDL_GL_SetSwapInterval(a_nInterval) == 0 || FailSdl("SDL_GL_SetSwapInterval");
    }
    void SwapBuffers() override
    {
        if (m_pWindow != nullptr) {
            SDL_GL_SwapWindow(m_pWindow);
        }
    }
    // Desktop GL drivers under X11 and Wayland offer multisample visuals; whether a given count
    // is there shows only when the format is set.
    bool QueryMultisample() override { return m_video.IsUp(); }
    // SDL lists no formats: a hidden window made with the request's attributes shows whether the
    // driver has a visual for them (window creation fails when it has none).
    bool OffersPixelFormat(const PixelFormat& a_request) override
    {
        if (!m_video.IsUp()) {
            return false;
        }
        // SDL's GL attributes are shared by the whole process, so a probe overwrites them.
        // SetPixelFormat sets them all again before it creates its own window, so a probe made
        // earlier does not affect that window's visual.
        SetAttributes(a_request);
        SDL_Window* l_pProbe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (l_pProbe == nullptr) {
            return FailSdl("SDL_CreateWindow");
        }
        SDL_DestroyWindow(l_pProbe);
        return true;
    }

private:
    // SDL picks the visual of the next GL window from these.
    static void SetAttributes(const PixelFormat& a_request)
    {
        // Up to 16 colour bits ask for 5-6-5 without alpha, 24 for 8-8-8 without alpha, and 32 for
        // 8-8-8-8. SDL takes these sizes as minimums, so the driver may give more.
        const bool l_bHighColour = a_request.m_nColourBits > 16;
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, l_bHighColour ? 8 : 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, l_bHighColour ? 8 : 6);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, l_bHighColour ? 8 : 5);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a_request.m_nColourBits >= 32 ? 8 : 0);
        // No window system offers more than 24 depth bits with a stencil buffer beside them.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a_request.m_nDepthBits > 24 ? 24 : a_request.m_nDepthBits);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a_request.m_nStencilBits);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, a_request.m_bDoubleBuffer ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a_request.m_nSampleBuffers);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a_request.m_nSamples);
        // The compatibility profile keeps the older fixed-function calls available beside the
        // newer ones.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    }

    // Brings an existing window in line with the recorded style, topmost flag and switched mode.
    // Without a window it does nothing, which lets SetStyle be called at any time.
    void ApplyStyle()
    {
        if (m_pWindow == nullptr) {
            return;
        }
        SDL_SetWindowBordered(m_pWindow, m_eStyle == WindowStyle::kOverlapped ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowAlwaysOnTop(m_pWindow, m_bTopmost ? SDL_TRUE : SDL_FALSE);
        DisplayMode l_mode;
        // Both conditions are needed: a popup with no switched mode stays a borderless window at
        // its own size, and other styles never go full screen.
        if (m_eStyle == WindowStyle::kPopup && GetDisplayModes().GetSwitched(l_mode)) {
            SDL_DisplayMode l_sdlMode{};
            l_sdlMode.w = static_cast<int>(l_mode.m_nWidth);
            l_sdlMode.h = static_cast<int>(l_mode.m_nHeight);
            l_sdlMode.refresh_rate = static_cast<int>(l_mode.m_nFrequency);
            // The mode is set before full screen is entered, so that the window goes straight to
            // it. The pixel format is left at zero, so the recorded bit depth is not passed on.
            SDL_SetWindowDisplayMode(m_pWindow, &l_sdlMode);
            SDL_SetWindowFullscreen(m_pWindow, SDL_WINDOW_FULLSCREEN);
        } else {
            SDL_SetWindowFullscreen(m_pWindow, 0);
        }
    }
    void ReadBackFormat()
    {
        int l_aBits[4] = {};
        SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &l_aBits[0]);
        SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &l_aBits[1]);
        SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &l_aBits[2]);
        SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &l_aBits[3]);
        m_format.m_nColourBits = l_aBits[0] + l_aBits[1] + l_aBits[2] + l_aBits[3];
        SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &m_format.m_nDepthBits);
        SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &m_format.m_nStencilBits);
    }

    // Declared first and so destroyed last: video stays up while the destructor's body destroys
    // the SDL window.
    VideoUser m_video;
    std::string m_sTitle;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth;
    int32_t m_nHeight;
    bool m_bVisible = false;
    bool m_bTopmost = false;
    WindowStyle m_eStyle = WindowStyle::kChild;
    SDL_Window* m_pWindow = nullptr;
    PixelFormat m_format;
};

}  // namespace window_sdl

std::unique_ptr<GLWindow> CreateSdlWindow(const char* a_pTitle, int32_t a_nWidth, int32_t a_nHeight)
{
    auto l_pWindow = std::make_unique<window_sdl::SdlWindow>(a_pTitle, a_nWidth, a_nHeight);
    // Building the object only starts SDL video; no SDL window exists yet. If video did not start,
    // the failure is reported, the object is dropped and the caller gets null.
    if (!l_pWindow->IsUp()) {
        window_sdl::FailSdl("SDL_InitSubSystem");
        return nullptr;
    }
    return l_pWindow;
}

namespace detail {

DisplayModes& SdlDisplayModesInstance()
{
    // Built on the first call, which also starts SDL video. Its VideoUser lives until the program
    // ends, so from then on destroying the last window does not shut video down.
    static window_sdl::SdlDisplayModes s_modes;
    return s_modes;
}

}  // namespace detail
std::string WindowLibraryVersion()
{
    SDL_version l_version{};
    // Asks the SDL library loaded at run time, which can differ from the headers this was built
    // with. It works before SDL is initialised.
    SDL_GetVersion(&l_version);
    return std::to_string(l_version.major) + "." + std::to_string(l_version.minor) + "." +
           std::to_string(l_version.patch);
}

// SDL otherwise catches SIGINT and SIGTERM and turns them into quit events. It reads the hint
// while starting its event handling, which starting video brings with it, so this must be called
// before the first window or the display mode list is made.
void LeaveTerminationSignalsAlone()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

bool ShowErrorBox(const char* a_pTitle, const char* a_pText)
{
    // SDL shows a simple box before it is initialised, through the display's own toolkit.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, a_pTitle, a_pText, nullptr) != 0) {
        window_sdl::FailSdl("SDL_ShowSimpleMessageBox");
        return false;
    }
    return true;
}

}  // namespace qdv::window
