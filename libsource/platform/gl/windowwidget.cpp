// Widget windows: render targets in the one EGL context that every widget of the process shares.
// The context lives on a 1x1 pbuffer that nothing draws into; each window renders into its own
// framebuffer object and reads its frames back for the widget to paint.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cstring>

#include "platform/gldispatch.h"
#include "platform/window.h"
#include "windowinternal.h"

namespace qdv::window {
namespace window_egl {
// The surfaceless display and the helpers of the offscreen windows (windowegl.cpp).
EGLDisplay Display();
// Its result is returned straight on by the functions below, so a failed EGL call is reported and
// turned into their own failure in one step.
bool FailEgl(const char* a_pCall);
// Serves two callers: FramebufferCalls::Load below, and gl::LoadDriverEntries, which MakeCurrent
// hands its address.
void* QueryProc(const char* a_pName);
}  // namespace window_egl

namespace window_widget {

// The framebuffer calls, looked up once from the driver (the engine's table has no such entries).
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC m_pGenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC m_pDeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC m_pBindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC m_pFramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC m_pCheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC m_pGenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC m_pDeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC m_pBindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC m_pRenderbufferStorage = nullptr;

    // Stops at the first entry the driver lacks, leaving the later slots null, and returns false.
    // BindShared sets m_bCallsLoaded only after a true result, so a failed load is tried again
    // from the start at the next bind.
    bool Load()
    {
        auto l_load = [](auto& r_slot, const char* a_pName) {
            // r_slot is a reference, so its reference is stripped to get the slot's own function
            // pointer type for the cast; one lambda thus serves nine different signatures.
            r_slot = reinterpret_cast<std::remove_reference_t<decltype(r_slot)>>(window_egl::QueryProc(a_pName));
            return r_slot != nullptr;
        };
        return l_load(m_pGenFramebuffers, "glGenFramebuffers") &&
               l_load(m_pDeleteFramebuffers, "glDeleteFramebuffers") &&
               l_load(m_pBindFramebuffer, "glBindFramebuffer") &&
               l_load(m_pFramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
               l_load(m_pCheckFramebufferStatus, "glCheckFramebufferStatus") &&
               l_load(m_pGenRenderbuffers, "glGenRenderbuffers") &&
               l_load(m_pDeleteRenderbuffers, "glDeleteRenderbuffers") &&
               l_load(m_pBindRenderbuffer, "glBindRenderbuffer") &&
               l_load(m_pRenderbufferStorage, "glRenderbufferStorage");
    }
};

class WidgetWindowImpl;

// The shared context with its pbuffer, made for the first user and destroyed after the last.
struct SharedContext {
    // Describes the pbuffer and the context only. The colour, depth and stencil storage that
    // windows draw into is made in AllocateTarget.
    EGLConfig m_config = nullptr;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
    FramebufferCalls m_calls;
    bool m_bCallsLoaded = false;
    // Counts windows and contexts alike: one window with one context made from it is two users,
    // and the EGL objects outlive whichever of them goes first.
    int m_nUsers = 0;
    // The window whose target is bound in the context; null when none is.
    WidgetWindowImpl* m_pBound = nullptr;
};

SharedContext g_shared;

// Adds one user, which the caller must pair with one ReleaseShared. On each failure path the count
// stays 0 and the context stays EGL_NO_CONTEXT, so the next call starts over from the beginning.
bool AcquireShared()
{
    if (g_shared.m_context != EGL_NO_CONTEXT) {
        ++g_shared.m_nUsers;
        return true;
    }
    EGLDisplay l_display = window_egl::Display();
    if (l_display == EGL_NO_DISPLAY) {
        return false;
    }
    // No depth or stencil size is asked for, because drawing goes to framebuffer objects that
    // bring their own.
    const EGLint l_aConfig[] = {EGL_SURFACE_TYPE,
                                EGL_PBUFFER_BIT,
                                EGL_RENDERABLE_TYPE,
                                EGL_OPENGL_BIT,
                                EGL_RED_SIZE,
                                8,
                                EGL_GREEN_SIZE,
                                8,
                                EGL_BLUE_SIZE,
                                8,
                                EGL_ALPHA_SIZE,
                                8,
                                EGL_NONE};
    EGLint l_nCount = 0;
    // eglChooseConfig also succeeds when nothing matches, with a count of 0, so both its result
    // and the count are tested.
    if (!eglChooseConfig(l_display, l_aConfig, &g_shared.m_config, 1, &l_nCount) || l_nCount < 1) {
        return detail::Fail("eglChooseConfig", "no pbuffer format for the widget context");
    }
    const EGLint l_aSurface[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    g_shared.m_surface = eglCreatePbufferSurface(l_display, g_shared.m_config, l_aSurface);
    if (g_shared.m_surface == EGL_NO_SURFACE) {
        return window_egl::FailEgl("eglCreatePbufferSurface");
    }
    // eglCreateContext makes a context for the API bound at that moment, which is OpenGL ES unless
    // another was chosen. Desktop OpenGL must therefore be bound before the context is made.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        eglDestroySurface(l_display, g_shared.m_surface);
        g_shared.m_surface = EGL_NO_SURFACE;
        return window_egl::FailEgl("eglBindAPI");
    }
    // The compatibility profile keeps the old fixed-function calls, which a core profile removes.
    const EGLint l_aContext[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                 EGL_NONE};
    g_shared.m_context = eglCreateContext(l_display, g_shared.m_config, EGL_NO_CONTEXT, l_aContext);
    if (g_shared.m_context == EGL_NO_CONTEXT) {
        eglDestroySurface(l_display, g_shared.m_surface);
        g_shared.m_surface = EGL_NO_SURFACE;
        return window_egl::FailEgl("eglCreateContext");
    }
    g_shared.m_nUsers = 1;
    return true;
}

// Gives back one user. With two users the first call only lowers the count to 1; the second
// reaches 0 and destroys the context and the pbuffer.
void ReleaseShared()
{
    if (--g_shared.m_nUsers > 0) {
        return;
    }
    EGLDisplay l_display = window_egl::Display();
    // EGL puts off destroying a context that is still current, so it is released from this thread
    // first.
    if (eglGetCurrentContext() == g_shared.m_context) {
        eglMakeCurrent(l_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(l_display, g_shared.m_context);
    eglDestroySurface(l_display, g_shared.m_surface);
    // Resets the handles, the bound window and the loaded flag together. The next AcquireShared
    // then sees no context and builds a new one, and the driver's entries are looked up again for
    // it.
    g_shared = SharedContext();
}

// Makes the shared context current on its pbuffer and loads the driver's entries; false when
// EGL refuses.
bool BindShared()
{
    EGLDisplay l_display = window_egl::Display();
    // The switch is skipped when the context is already current, so repeated binds cost no
    // eglMakeCurrent. The caller must hold a user, or there is no context to bind.
    if (eglGetCurrentContext() != g_shared.m_context &&
        !eglMakeCurrent(l_display, g_shared.m_surface, g_shared.m_surface, g_shared.m_context)) {
        return window_egl::FailEgl("eglMakeCurrent");
    }
    // The lookup waits until here, rather than running in AcquireShared, so that it happens with
    // the context current. It runs once in the life of a context.
    if (!g_shared.m_bCallsLoaded) {
        if (!g_shared.m_calls.Load()) {
            return detail::Fail("glGenFramebuffers", "the driver has no framebuffer objects");
        }
        g_shared.m_bCallsLoaded = true;
    }
    return true;
}

// A handle on the shared context.
class WidgetContext final : public detail::ContextImpl {
public:
    WidgetContext() = default;
    ~WidgetContext() override { ReleaseShared(); }
    void MakeNotCurrent() override
    {
        eglMakeCurrent(window_egl::Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        // With no window bound, SwapBuffers and the reallocation in SetClientRect do nothing until
        // the next MakeCurrent.
        g_shared.m_pBound = nullptr;
    }
};

// A window is a size, a framebuffer object made at the first MakeCurrent, and the last frame read
// back. MakeCurrent brings the target to the client size and binds it, drawing fills it, and
// SwapBuffers copies it into m_frame and tells the callback. The constructor expects that its user
// of the shared context has already been acquired.
class WidgetWindowImpl final : public WidgetWindow {
public:
    WidgetWindowImpl(int32_t a_nWidth, int32_t a_nHeight) : m_nWidth(a_nWidth), m_nHeight(a_nHeight) {}
    ~WidgetWindowImpl() override
    {
        if (m_nFramebuffer != 0) {
            // The names belong to the shared context: delete them there, then give back whatever
            // was current before.
            const EGLContext l_previousContext = eglGetCurrentContext();
            const EGLSurface l_previousDraw = eglGetCurrentSurface(EGL_DRAW);
            const EGLSurface l_previousRead = eglGetCurrentSurface(EGL_READ);
            // Names are deleted only if the context could be made current; otherwise the calls
            // would act on whatever context is.
            if (BindShared()) {
                DeleteTarget();
            }
            // If the shared context was current before, it stays so. If another one was, or none,
            // that state is put back; with none, the saved values are the EGL_NO_ ones and the
            // call simply releases the context.
            if (l_previousContext != g_shared.m_context) {
                eglMakeCurrent(window_egl::Display(), l_previousDraw, l_previousRead, l_previousContext);
            }
        }
        // DeleteTarget clears this pointer itself, but it doesn't run when the bind failed, and
        // the pointer must not outlive the window.
        if (g_shared.m_pBound == this) {
            g_shared.m_pBound = nullptr;
        }
        // Comes last, because it may destroy the context that the steps above use and reset
        // g_shared.
        ReleaseShared();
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
    void SetClientRect(int32_t, int32_t, int32_t a_nWidth, int32_t a_nHeight) override
    {
        // Negative sizes are clamped to 0 here, while CreateWidgetWindow refuses them.
        m_nWidth = std::max(0, a_nWidth);
        m_nHeight = std::max(0, a_nHeight);
        // Storage is remade at once only when this window is the one being drawn to. Otherwise the
        // new size is just noted, and MakeCurrent sees that it differs from the target size. Both
        // tests are needed, since m_pBound can still name this window after other code has made a
        // different context current.
        if (g_shared.m_pBound == this && eglGetCurrentContext() == g_shared.m_context) {
            AllocateTarget();
        }
    }
    int32_t GetClientWidth() const override { return m_nWidth; }
    int32_t GetClientHeight() const override { return m_nHeight; }
    void PostSizeEvent(uint32_t, uint32_t) override {}
    bool HasSurface() const override { return true; }

    bool SetPixelFormat(const PixelFormat& a_request, PixelFormat& r_chosen) override
    {
        if (a_request.m_nSampleBuffers > 0 || a_request.m_nSamples > 0) {
            return detail::Fail("SetPixelFormat", "widget targets have no multisample formats");
        }
        // The answer is what AllocateTarget really provides, not what was asked: a request for 16
        // depth bits is told 24. Only the double-buffer flag is echoed; there is a single colour
        // buffer either way.
        r_chosen = PixelFormat();
        r_chosen.m_nColourBits = 32;
        r_chosen.m_nDepthBits = 24;
        r_chosen.m_nStencilBits = 8;
        r_chosen.m_bDoubleBuffer = a_request.m_bDoubleBuffer;
        m_bFormatSet = true;
        return true;
    }

    GLContext* CreateContext() override
    {
        if (!m_bFormatSet) {
            detail::Fail("CreateContext", "no pixel format set");
            return nullptr;
        }
        // This user belongs to the new context and comes on top of the window's own.
        if (!AcquireShared()) {
            return nullptr;
        }
        return new WidgetContext();
    }

    bool MakeCurrent(GLContext* a_pContext) override
    {
        // Null releases whichever context is current, through its own MakeNotCurrent, and succeeds
        // also when there is none.
        if (a_pContext == nullptr) {
            if (detail::CurrentContextImpl() != nullptr) {
                detail::CurrentContextImpl()->MakeNotCurrent();
                detail::SetCurrentContext(nullptr);
            }
            return true;
        }
        auto* l_pContext = dynamic_cast<WidgetContext*>(a_pContext);
        if (l_pContext == nullptr) {
            return detail::Fail("MakeCurrent", "the context belongs to another window system");
        }
        if (!BindShared()) {
            return false;
        }
        detail::SetCurrentContext(l_pContext);
        gl::LoadDriverEntries(&window_egl::QueryProc);
        // True at the first use and after a resize that happened while the window wasn't bound.
        // Target sizes are compared rather than client sizes, so a change from 0x0 to 1x1
        // allocates nothing.
        if (m_nFramebuffer == 0 || m_nTargetWidth != TargetWidth() || m_nTargetHeight != TargetHeight()) {
            if (!AllocateTarget()) {
                return false;
            }
        }
        // The framebuffer binding is state of the one shared context, so switching between two
        // windows comes down to this call and the m_pBound update.
        g_shared.m_calls.m_pBindFramebuffer(GL_FRAMEBUFFER, m_nFramebuffer);
        g_shared.m_pBound = this;
        return true;
    }

    bool SetSwapInterval(int) override { return true; }

    // Runs in the caller's thread and returns after the callback. The frame has four bytes per
    // pixel in the order R, G, B, A and no padding: 100x50 gives 20000 bytes.
    void SwapBuffers() override
    {
        // Unless this window's target is the one bound in the current context, the read would take
        // another window's pixels, so the previous frame is kept.
        if (g_shared.m_pBound != this || eglGetCurrentContext() != g_shared.m_context) {
            return;
        }
        auto& l_gl = qdv::gl::GL();
        l_gl.glFinish();
        // The target's size is used, not the client's, because that is the storage being read; the
        // two can differ until the next MakeCurrent.
        const size_t l_nRow = static_cast<size_t>(m_nTargetWidth) * 4;
        std::vector<uint8_t> l_bottomUp(l_nRow * static_cast<size_t>(m_nTargetHeight));
        l_gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
        GLint l_nPackAlignment = 4;
        l_gl.glGetIntegerv(GL_PACK_ALIGNMENT, &l_nPackAlignment);
        // Rows must be packed tightly to fit the buffer. At width 3 a row is 12 bytes, and an
        // alignment of 8 would pad it to 16 and write past the end. The caller's setting is
        // restored after the read.
        l_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        l_gl.glReadPixels(0, 0, m_nTargetWidth, m_nTargetHeight, GL_RGBA, GL_UNSIGNED_BYTE, l_bottomUp.data());
        l_gl.glPixelStorei(GL_PACK_ALIGNMENT, l_nPackAlignment);
        // GL's rows run from the bottom up; the widget's from the top down.
        m_frame.resize(l_bottomUp.size());
        // With a height of 3, row 0 is copied from row 2, row 1 from itself and row 2 from row 0.
        for (int32_t l_nY = 0; l_nY < m_nTargetHeight; ++l_nY) {
            std::memcpy(m_frame.data() + static_cast<size_t>(l_nY) * l_nRow,
                        l_bottomUp.data() + static_cast<size_t>(m_nTargetHeight - 1 - l_nY) * l_nRow, l_nRow);
        }
        m_nFrameWidth = m_nTargetWidth;
        m_nFrameHeight = m_nTargetHeight;
        // Called last, so that the callback finds the new pixels and the matching size through the
        // getters.
        if (m_frameCallback) {
            m_frameCallback();
        }
    }

    bool QueryMultisample() override { return false; }
    bool OffersPixelFormat(const PixelFormat& a_request) override
    {
        return a_request.m_nColourBits <= 32 && a_request.m_nDepthBits <= 24 && a_request.m_nStencilBits <= 8 &&
               a_request.m_nSampleBuffers == 0 && a_request.m_nSamples == 0;
    }

    // Refers to the window's own buffer, which the next SwapBuffers overwrites and may reallocate;
    // copy the bytes to keep them longer.
    const std::vector<uint8_t>& GetFrame() const override { return m_frame; }
    int32_t GetFrameWidth() const override { return m_nFrameWidth; }
    int32_t GetFrameHeight() const override { return m_nFrameHeight; }
    void SetFrameCallback(std::function<void()> a_callback) override { m_frameCallback = std::move(a_callback); }
    uint32_t GetFramebuffer() const override { return m_nFramebuffer; }

private:
    // A widget of no size still gets a target of one pixel, so that drawing never fails.
    int32_t TargetWidth() const { return std::max(1, m_nWidth); }
    int32_t TargetHeight() const { return std::max(1, m_nHeight); }

    // Makes the target of the client size; the shared context is current.
    bool AllocateTarget()
    {
        const FramebufferCalls& l_calls = g_shared.m_calls;
        // Names are generated once and kept; a resize only gives the same renderbuffers new
        // storage, whose contents are undefined until drawn.
        if (m_nFramebuffer == 0) {
            l_calls.m_pGenFramebuffers(1, &m_nFramebuffer);
            l_calls.m_pGenRenderbuffers(1, &m_nColour);
            l_calls.m_pGenRenderbuffers(1, &m_nDepthStencil);
        }
        m_nTargetWidth = TargetWidth();
        m_nTargetHeight = TargetHeight();
        l_calls.m_pBindRenderbuffer(GL_RENDERBUFFER, m_nColour);
        l_calls.m_pRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_nTargetWidth, m_nTargetHeight);
        l_calls.m_pBindRenderbuffer(GL_RENDERBUFFER, m_nDepthStencil);
        l_calls.m_pRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_nTargetWidth, m_nTargetHeight);
        l_calls.m_pBindRenderbuffer(GL_RENDERBUFFER, 0);
        l_calls.m_pBindFramebuffer(GL_FRAMEBUFFER, m_nFramebuffer);
        l_calls.m_pFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_nColour);
        l_calls.m_pFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                           m_nDepthStencil);
        const GLenum l_eStatus = l_calls.m_pCheckFramebufferStatus(GL_FRAMEBUFFER);
        // The completeness check needed this target bound. If another window is the bound one, its
        // framebuffer is put back, so that its drawing doesn't land here.
        if (g_shared.m_pBound != nullptr && g_shared.m_pBound != this) {
            l_calls.m_pBindFramebuffer(GL_FRAMEBUFFER, g_shared.m_pBound->m_nFramebuffer);
        }
        if (l_eStatus != GL_FRAMEBUFFER_COMPLETE) {
            return detail::Fail("glCheckFramebufferStatus",
                                "the widget target is incomplete (status " + std::to_string(l_eStatus) + ")");
        }
        return true;
    }

    // Needs the shared context current. The names are zeroed afterwards, since 0 is what marks a
    // window without a target.
    void DeleteTarget()
    {
        const FramebufferCalls& l_calls = g_shared.m_calls;
        if (g_shared.m_pBound == this) {
            l_calls.m_pBindFramebuffer(GL_FRAMEBUFFER, 0);
            g_shared.m_pBound = nullptr;
        }
        l_calls.m_pDeleteFramebuffers(1, &m_nFramebuffer);
        l_calls.m_pDeleteRenderbuffers(1, &m_nColour);
        l_calls.m_pDeleteRenderbuffers(1, &m_nDepthStencil);
        m_nFramebuffer = 0;
        m_nColour = 0;
        m_nDepthStencil = 0;
    }

    int32_t m_nWidth;
    int32_t m_nHeight;
    // The size the storage was last made with, kept apart from the client size so that MakeCurrent
    // can notice a resize.
    int32_t m_nTargetWidth = 0;
    int32_t m_nTargetHeight = 0;
    GLuint m_nFramebuffer = 0;
    GLuint m_nColour = 0;
    // One renderbuffer in a packed format, 24 bits of depth and 8 of stencil, attached for both
    // uses.
    GLuint m_nDepthStencil = 0;
    bool m_bFormatSet = false;
    bool m_bVisible = false;
    bool m_bTopmost = false;
    WindowStyle m_eStyle = WindowStyle::kChild;
    std::vector<uint8_t> m_frame;
    // The size of the pixels in m_frame: 0 until the first SwapBuffers, and unchanged by a resize
    // until the next one.
    int32_t m_nFrameWidth = 0;
    int32_t m_nFrameHeight = 0;
    std::function<void()> m_frameCallback;
};

}  // namespace window_widget

std::unique_ptr<WidgetWindow> CreateWidgetWindow(int32_t a_nWidth, int32_t a_nHeight)
{
    if (a_nWidth < 0 || a_nHeight < 0) {
        detail::Fail("CreateWidgetWindow", "negative size");
        return nullptr;
    }
    // The user taken here passes to the window, whose destructor gives it back.
    if (!window_widget::AcquireShared()) {
        return nullptr;
    }
    return std::make_unique<window_widget::WidgetWindowImpl>(a_nWidth, a_nHeight);
}

int GetWidgetContextUsers()
{
    return window_widget::g_shared.m_nUsers;
}

}  // namespace qdv::window
