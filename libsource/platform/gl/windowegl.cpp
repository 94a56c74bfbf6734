// The headless window: an EGL pbuffer on Mesa's surfaceless platform. It needs no display server,
// so tests and tools without a screen get the same GL as the game's windows (on the software
// rasterizer). The pbuffer keeps the size it was made with; the client rectangle is only recorded.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gldispatch.h"
#include "platform/window.h"
#include "windowinternal.h"

namespace qdv::window {
namespace window_egl {

// Turns an EGL error code into text for the last-error string. A code without a case keeps its
// decimal value: 0x300E becomes "EGL error 12302".
std::string ErrorName(EGLint a_nError)
{
    switch (a_nError) {
        case EGL_SUCCESS: return "EGL_SUCCESS";
        case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
        case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
        case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
        case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
        case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
        case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
        case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
        case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
        case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
        case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
        default: return "EGL error " + std::to_string(a_nError);
    }
}

// Must follow the failing EGL call directly: eglGetError reports the latest call of this thread
// and resets the code as it is read. The result is false, so callers can return it as their own.
bool FailEgl(const char* a_pCall)
{
    return detail::Fail(a_pCall, ErrorName(eglGetError()));
}

// Gives eglGetProcAddress the plain void* signature that gl::LoadDriverEntries is handed in
// MakeCurrent.
void* QueryProc(const char* a_pName)
{
    return reinterpret_cast<void*>(eglGetProcAddress(a_pName));
}

// The one surfaceless display of the process, initialised on first use and kept: contexts of
// several windows live on it, and Mesa tears down its state at exit.
EGLDisplay Display()
{
    // The lambda runs once, on the first call. Its outcome is kept either way: after a failure
    // each later call returns EGL_NO_DISPLAY without another try, and the callers test for that
    // value.
    static EGLDisplay s_display = [] {
        auto l_pGetPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // The entry belongs to an EGL extension and may be absent. That is no EGL error, so the
        // reason is written out here instead of being read from eglGetError.
        if (l_pGetPlatformDisplay == nullptr) {
            detail::Fail("eglGetPlatformDisplayEXT", "not offered by the EGL library");
            return EGL_NO_DISPLAY;
        }
        EGLDisplay l_display = l_pGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint l_nMajor = 0;
        EGLint l_nMinor = 0;
        // The order matters: eglInitialize is reached only with a real display. Both failures are
        // reported under its name.
        if (l_display == EGL_NO_DISPLAY || !eglInitialize(l_display, &l_nMajor, &l_nMinor)) {
            FailEgl("eglInitialize");
            return EGL_NO_DISPLAY;
        }
        return l_display;
    }();
    return s_display;
}

EGLint ConfigAttrib(EGLDisplay a_display, EGLConfig a_config, EGLint a_nName)
{
    // Stays 0 if the query fails, so a failed attribute reads as "none" in the reported format.
    EGLint l_nValue = 0;
    eglGetConfigAttrib(a_display, a_config, a_nName, &l_nValue);
    return l_nValue;
}

// Owns one EGLContext. It is destroyed on the shared display and not through a window, so a
// context may outlive the window that created it. DeleteContext makes it not current before the
// destructor runs; EGL would otherwise put off the destruction until the context is released.
class EglContext final : public detail::ContextImpl {
public:
    explicit EglContext(EGLContext a_context) : m_context(a_context) {}
    ~EglContext() override { eglDestroyContext(Display(), m_context); }
    void MakeNotCurrent() override { eglMakeCurrent(Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

    EGLContext m_context;
};

// A window without a screen. The calls build on each other: SetPixelFormat creates the pbuffer,
// CreateContext needs the config chosen there, MakeCurrent binds both, and only then does
// SwapBuffers have a frame to finish. Visibility, style and client size are plain records that the
// getters hand back.
class OffscreenWindow final : public GLWindow {
public:
    // No EGL work happens here: the size is stored until SetPixelFormat knows which config the
    // pbuffer needs.
    OffscreenWindow(int32_t a_nWidth, int32_t a_nHeight) : m_nPbufferWidth(a_nWidth), m_nPbufferHeight(a_nHeight)
    {
        m_nClientWidth = a_nWidth;
        m_nClientHeight = a_nHeight;
    }
    ~OffscreenWindow() override
    {
        // The cast gives null when nothing is current or the current context is of another window
        // system. Such a context, and one bound to another window's surface, is left as it is.
        auto* l_pCurrent = dynamic_cast<EglContext*>(detail::CurrentContextImpl());
        if (l_pCurrent != nullptr && eglGetCurrentSurface(EGL_DRAW) == m_surface) {
            // EGL keeps a current surface alive after eglDestroySurface, so the context is unbound
            // first. The shared record is cleared with it, to agree with EGL. The context object
            // itself is not deleted.
            l_pCurrent->MakeNotCurrent();
            detail::SetCurrentContext(nullptr);
        }
        if (m_surface != EGL_NO_SURFACE) {
            eglDestroySurface(Display(), m_surface);
        }
    }

    void Hide() override { m_bVisible = false; }
    void Show() override { m_bVisible = true; }
    bool IsVisible() const override { return m_bVisible; }
    void SetStyle(WindowStyle a_eStyle, bool a_bTopmost) override
    {
        m_eStyle = a_eStyle;
        m_bTopmost = a_bTopmost;
    }
    WindowStyle GetStyle() const override { return m_eStyle; }
    bool IsTopmost() const override { return m_bTopmost; }
    // The position is dropped, since there is no desktop to place the window on.
    void SetClientRect(int32_t, int32_t, int32_t a_nWidth, int32_t a_nHeight) override
    {
        m_nClientWidth = a_nWidth;
        m_nClientHeight = a_nHeight;
    }
    int32_t GetClientWidth() const override { return m_nClientWidth; }
    int32_t GetClientHeight() const override { return m_nClientHeight; }
    // Nothing is queued: callers learn the size from the client getters.
    void PostSizeEvent(uint32_t, uint32_t) override {}
    // Tells whether a surface can be had, by asking for the display. It is therefore true before
    // SetPixelFormat has created the pbuffer.
    bool HasSurface() const override { return Display() != EGL_NO_DISPLAY; }

    // Picks the config nearest to the request and creates the pbuffer with it. r_chosen is written
    // only on success and holds what the config really has, which may be more or less than was
    // asked for. On failure the reason is in LastError.
    bool SetPixelFormat(const PixelFormat& a_request, PixelFormat& r_chosen) override
    {
        EGLDisplay l_display = Display();
        if (l_display == EGL_NO_DISPLAY) {
            return false;
        }
        EGLConfig l_config = nullptr;
        if (!ChooseConfig(l_display, a_request, l_config)) {
            return false;
        }
        // An existing surface means that a format is set. The comparison is between configs, not
        // requests, so a different request that leads to the same config also succeeds and gets
        // the stored format.
        if (m_surface != EGL_NO_SURFACE) {
            // As on Windows, a window's format is set once; asking again for the same is fine.
            if (l_config != m_config) {
                return detail::Fail("SetPixelFormat", "the window already has another pixel format");
            }
            r_chosen = m_format;
            return true;
        }
        // A window may be created with a size of 0, but drawing needs at least one pixel: 0 by 480
        // gives a pbuffer of 1 by 480.
        const EGLint l_aSurfaceAttribs[] = {EGL_WIDTH, std::max(1, m_nPbufferWidth), EGL_HEIGHT,
                                            std::max(1, m_nPbufferHeight), EGL_NONE};
        m_surface = eglCreatePbufferSurface(l_display, l_config, l_aSurfaceAttribs);
        if (m_surface == EGL_NO_SURFACE) {
            return FailEgl("eglCreatePbufferSurface");
        }
        // Recorded only once the surface exists, so a failed attempt leaves the window without a
        // format and SetPixelFormat may be tried again.
        m_config = l_config;
        // Alpha counts as colour here: 8 + 8 + 8 + 8 gives 32, while a config without alpha gives
        // 24.
        m_format.m_nColourBits = ConfigAttrib(l_display, l_config, EGL_RED_SIZE) +
                                 ConfigAttrib(l_display, l_config, EGL_GREEN_SIZE) +
                                 ConfigAttrib(l_display, l_config, EGL_BLUE_SIZE) +
                                 ConfigAttrib(l_display, l_config, EGL_ALPHA_SIZE);
        m_format.m_nDepthBits = ConfigAttrib(l_display, l_config, EGL_DEPTH_SIZE);
        m_format.m_nStencilBits = ConfigAttrib(l_display, l_config, EGL_STENCIL_SIZE);
        m_format.m_nSampleBuffers = ConfigAttrib(l_display, l_config, EGL_SAMPLE_BUFFERS);
        m_format.m_nSamples = ConfigAttrib(l_display, l_config, EGL_SAMPLES);
        // Echoes the request; the config is not asked about it.
        m_format.m_bDoubleBuffer = a_request.m_bDoubleBuffer;
        r_chosen = m_format;
        return true;
    }

    // The caller owns the result and gives it up through DeleteContext. The new context shares no
    // objects with others and is not made current here.
    GLContext* CreateContext() override
    {
        if (m_surface == EGL_NO_SURFACE) {
            detail::Fail("eglCreateContext", "no pixel format set");
            return nullptr;
        }
        // EGL starts each thread with OpenGL ES as its API. Without this call eglCreateContext
        // would not make a desktop GL context.
        if (!eglBindAPI(EGL_OPENGL_API)) {
            FailEgl("eglBindAPI");
            return nullptr;
        }
        // The engine draws with the fixed-function pipeline and immediate mode.
        const EGLint l_aAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                     EGL_NONE};
        EGLContext l_context = eglCreateContext(Display(), m_config, EGL_NO_CONTEXT, l_aAttribs);
        if (l_context == EGL_NO_CONTEXT) {
            FailEgl("eglCreateContext");
            return nullptr;
        }
        return new EglContext(l_context);
    }

    bool MakeCurrent(GLContext* a_pContext) override
    {
        // Null releases whatever context is recorded, even one bound to another window, and
        // succeeds when there is none.
        if (a_pContext == nullptr) {
            if (detail::CurrentContextImpl() != nullptr) {
                detail::CurrentContextImpl()->MakeNotCurrent();
                detail::SetCurrentContext(nullptr);
            }
            return true;
        }
        // Only a context made by this backend carries an EGLContext, so one from another window
        // system is refused before EGL sees it.
        auto* l_pContext = dynamic_cast<EglContext*>(a_pContext);
        if (l_pContext == nullptr) {
            return detail::Fail("eglMakeCurrent", "the context belongs to another window system");
        }
        if (m_surface == EGL_NO_SURFACE) {
            return detail::Fail("eglMakeCurrent", "no pixel format set");
        }
        if (!eglMakeCurrent(Display(), m_surface, m_surface, l_pContext->m_context)) {
            return FailEgl("eglMakeCurrent");
        }
        // The record changes only after EGL has accepted the context. If the bind fails, EGL and
        // the record both keep the previous one.
        detail::SetCurrentContext(l_pContext);
        // Comes last because the driver's entries are looked up for a current context; SwapBuffers
        // relies on glFinish from this table.
        gl::LoadDriverEntries(&QueryProc);
        return true;
    }

    bool SetSwapInterval(int a_nInterval) override
    {
        // EGL applies the interval to the surface of the current context, so MakeCurrent has to
        // come first. FailEgl runs only when the call fails, and makes the result false.
        return eglSwapInterval(Display(), a_nInterval) == EGL_TRUE || FailEgl("eglSwapInterval");
    }
    void SwapBuffers() override
    {
        if (m_surface != EGL_NO_SURFACE) {
            eglSwapBuffers(Display(), m_surface);
            // ---- finished frames ----
            // A pbuffer has no front buffer, so its swap waits for nothing: the software
            // rasterizer would fall ever further behind the frames handed to it, and destroying
            // the context would wait for all of them (about a minute after a few tens of thousands
            // of menu frames). The frame is finished here, as a screen's swap finishes it.
            if (qdv::gl::GL().glFinish != nullptr && eglGetCurrentSurface(EGL_DRAW) == m_surface) {
                // glFinish works on the current context, whichever window that draws into. The
                // surface check keeps a swap of this window from stalling another one, and the
                // pointer is null until the entries are loaded.
                qdv::gl::GL().glFinish();
            }
            // ---- end finished frames ----
        }
    }
    bool QueryMultisample() override
    {
        const EGLint l_aAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_SAMPLE_BUFFERS, 1, EGL_NONE};
        // With a null array and size 0 EGL only counts the matching configs, so nothing is chosen
        // or set. Finding none gives false without an error text.
        EGLint l_nCount = 0;
        return Display() != EGL_NO_DISPLAY && eglChooseConfig(Display(), l_aAttribs, nullptr, 0, &l_nCount) &&
               l_nCount > 0;
    }

    // Answers whether a config meets the request in full. Unlike SetPixelFormat it does not lower
    // the depth: where 24 bits is the deepest, a request for 32 is false here although
    // SetPixelFormat would settle for 24.
    bool OffersPixelFormat(const PixelFormat& a_request) override
    {
        EGLDisplay l_display = Display();
        if (l_display == EGL_NO_DISPLAY) {
            return false;
        }
        // 16 bits or fewer ask for at least 5, 6 and 5 bits of red, green and blue; more ask for 8
        // each, and from 32 up also for 8 bits of alpha.
        const bool l_bHighColour = a_request.m_nColourBits > 16;
        const EGLint l_aAttribs[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     l_bHighColour ? 8 : 5,
                                     EGL_GREEN_SIZE,
                                     l_bHighColour ? 8 : 6,
                                     EGL_BLUE_SIZE,
                                     l_bHighColour ? 8 : 5,
                                     EGL_ALPHA_SIZE,
                                     a_request.m_nColourBits >= 32 ? 8 : 0,
                                     EGL_DEPTH_SIZE,
                                     a_request.m_nDepthBits,
                                     EGL_STENCIL_SIZE,
                                     a_request.m_nStencilBits,
                                     EGL_SAMPLE_BUFFERS,
                                     a_request.m_nSampleBuffers,
                                     EGL_SAMPLES,
                                     a_request.m_nSamples,
                                     EGL_NONE};
        EGLConfig l_config = nullptr;
        EGLint l_nCount = 0;
        if (!eglChooseConfig(l_display, l_aAttribs, &l_config, 1, &l_nCount)) {
            return FailEgl("eglChooseConfig");
        }
        return l_nCount > 0;
    }

private:
    // The closest format: EGL treats sizes as minimums, so a depth beyond the driver's deepest
    // buffer is lowered step by step, as the Windows chooser would settle on the deepest there is.
    static bool ChooseConfig(EGLDisplay a_display, const PixelFormat& a_request, EGLConfig& r_config)
    {
        const bool l_bHighColour = a_request.m_nColourBits > 16;
        // A request for 32 tries 32, 24, 16 and 0. A request for 16 tries 16, skips 24, then tries
        // 16 again and 0, so a depth above the request is never asked for.
        std::vector<EGLint> l_depths = {a_request.m_nDepthBits, 24, 16, 0};
        for (EGLint l_nDepth : l_depths) {
            if (l_nDepth > a_request.m_nDepthBits) {
                continue;
            }
            const EGLint l_aAttribs[] = {EGL_SURFACE_TYPE,
                                         EGL_PBUFFER_BIT,
                                         EGL_RENDERABLE_TYPE,
                                         EGL_OPENGL_BIT,
                                         EGL_RED_SIZE,
                                         l_bHighColour ? 8 : 5,
                                         EGL_GREEN_SIZE,
                                         l_bHighColour ? 8 : 6,
                                         EGL_BLUE_SIZE,
                                         l_bHighColour ? 8 : 5,
                                         EGL_ALPHA_SIZE,
                                         a_request.m_nColourBits >= 32 ? 8 : 0,
                                         EGL_DEPTH_SIZE,
                                         l_nDepth,
                                         EGL_STENCIL_SIZE,
                                         a_request.m_nStencilBits,
                                         EGL_SAMPLE_BUFFERS,
                                         a_request.m_nSampleBuffers,
                                         EGL_SAMPLES,
                                         a_request.m_nSamples,
                                         EGL_NONE};
            EGLint l_nCount = 0;
            // Only the first config in EGL's own sort order is taken. An EGL error ends the search
            // at once; only an empty result goes on to the next depth.
            if (!eglChooseConfig(a_display, l_aAttribs, &r_config, 1, &l_nCount)) {
                return FailEgl("eglChooseConfig");
            }
            if (l_nCount > 0) {
                return true;
            }
        }
        // Depth 0 has been tried by now, so the depth is not what ruled every config out, and the
        // message leaves it unnamed.
        return detail::Fail("eglChooseConfig", "no pixel format with " + std::to_string(a_request.m_nColourBits) +
                                                   " colour, " + std::to_string(a_request.m_nStencilBits) +
                                                   " stencil bits and " + std::to_string(a_request.m_nSamples) +
                                                   " samples");
    }

    // The size the pbuffer is created with; SetClientRect does not change it.
    int32_t m_nPbufferWidth;
    int32_t m_nPbufferHeight;
    int32_t m_nClientWidth = 0;
    int32_t m_nClientHeight = 0;
    bool m_bVisible = false;
    bool m_bTopmost = false;
    WindowStyle m_eStyle = WindowStyle::kChild;
    // Valid only while m_surface is set; CreateContext needs the same config the surface was made
    // with.
    EGLConfig m_config = nullptr;
    // Also the mark that a pixel format has been set: every step that needs one compares this with
    // EGL_NO_SURFACE.
    EGLSurface m_surface = EGL_NO_SURFACE;
    PixelFormat m_format;
};

}  // namespace window_egl

// Returns null with the reason in LastError for a negative size, and null when there is no
// surfaceless display. A size of 0 is accepted. The pbuffer comes later, with SetPixelFormat.
std::unique_ptr<GLWindow> CreateOffscreenWindow(int32_t a_nWidth, int32_t a_nHeight)
{
    if (a_nWidth < 0 || a_nHeight < 0) {
        detail::Fail("CreateOffscreenWindow", "negative size");
        return nullptr;
    }
    if (window_egl::Display() == EGL_NO_DISPLAY) {
        return nullptr;
    }
    return std::make_unique<window_egl::OffscreenWindow>(a_nWidth, a_nHeight);
}

}  // namespace qdv::window
