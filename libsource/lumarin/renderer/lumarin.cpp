/*
 * Brings a window's OpenGL context up and down and keeps the display mode and gamma ramp in step
 * with it. One reference-counted CLumInternalGL is shared through AcquireInternalGL and
 * ReleaseInternalGL, while a separate static LumContextState outlives it and carries settings from
 * one context to the next. Creating a context runs in a fixed order: display mode, pixel format,
 * context made current, extension detection, then back ends and render mode. DestroyContext undoes
 * this, dropping GL resources before the context and the display mode after it.
 */
#include "lumarin/lumarin.h"

#include <cmath>

#include "lumarin/consolefunc.h"
#include "lumarin/debugfont.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumfont.h"
#include "lumarin/lumhost.h"
#include "lumarin/vendorshaders.h"
#include "lumarin/rendermode.h"
#include "lumarin/requestpool.h"
#include "lumarin/texture.h"
#include "lumarin/vertexarrays.h"
#include "lumarin/vertexprogram.h"
#include "platform/gldispatch.h"

using qdv::gl::GL;
using qdv::window::DisplayMode;
using qdv::window::GetDisplayModes;
using qdv::window::PixelFormat;
using qdv::window::WindowStyle;

namespace lumarin_context {

// Non-null exactly while g_nReferences is above zero: the first acquire creates the object and the
// release that takes the count from 1 to 0 deletes it.
CLumarin* g_pInstance = nullptr;
int32_t g_nReferences = 0;

LumContextState& State()
{
    // Built on the first call, so the state is ready even for a caller that runs during static
    // initialisation.
    static LumContextState s_state;
    return s_state;
}

// The mode is offered to the engine's multisample test, which asks the window that gets the
// context (the editor's build refuses every level).
bool AcceptMultisample(int a_nMode, LumWindow* a_pWindow)
{
    // Mode 0 means no multisampling and is turned down without asking the engine.
    if (a_nMode == 0) {
        return false;
    }
    LumContextState& r_state = State();
    LumWindow* l_pBefore = r_state.m_pContextWindow;
    // While a context is being created m_pContextWindow still holds the previous window or null,
    // so the new window is put there just for the test. The old value goes back afterwards,
    // because creation can still fail and the field is meant to change only once a context exists.
    r_state.m_pContextWindow = a_pWindow;
    const bool l_bAccepted = RequestMultisampleLevel(a_nMode) != 0;
    r_state.m_pContextWindow = l_pBefore;
    return l_bAccepted;
}

}  // namespace lumarin_context

CLumarin::~CLumarin() = default;

LumContextState& GetLumContextState()
{
    return lumarin_context::State();
}

CLumarin* AcquireInternalGL()
{
    if (lumarin_context::g_pInstance == nullptr) {
        lumarin_context::g_pInstance = new CLumInternalGL();
    }
    ++lumarin_context::g_nReferences;
    return lumarin_context::g_pInstance;
}

void ReleaseInternalGL()
{
    // With no instance the count is left alone, so a surplus release cannot drive it below zero
    // and upset the next acquire.
    if (lumarin_context::g_pInstance == nullptr) {
        return;
    }
    if (lumarin_context::g_nReferences-- == 1) {
        // The pointer is cleared after the delete, so GetInternalGL still returns the object while
        // its destructor runs.
        delete lumarin_context::g_pInstance;
        lumarin_context::g_pInstance = nullptr;
    }
}

CLumarin* GetInternalGL()
{
    return lumarin_context::g_pInstance;
}

// ---- CLumInternal ----

CLumInternal::CLumInternal()
{
    // The shared state outlives the renderer object, so a new one must not start with the colour
    // depth of the last.
    lumarin_context::State().m_nColourBits = 0;
}

CLumInternal::~CLumInternal() = default;

int CLumInternal::IsFullScreen()
{
    return m_bFullScreen;
}

int CLumInternal::IsReady()
{
    return m_bReady;
}

// Fills three identical channels, which keeps greys neutral. The high byte of an entry is the
// curve value and the low byte is the index itself. With gamma 2, index 128 gives 255 *
// (128/255)^2 = 64.25, cut to 64, so the entry is 64 * 256 + 128 = 16512; with gamma 1 it is 128 *
// 256 + 128 = 32896.
void BuildGammaRamp(float a_fGamma, uint16_t r_anRamp[3][256])
{
    const double l_dStep = 0.00392156862745098;
    for (int i = 0; i < 256; ++i) {
        double l_dValue = 255.0 * std::pow(i * l_dStep, static_cast<double>(a_fGamma));
        // Only the low eight bits of the truncated curve reach the table; a gamma of zero or below
        // gives infinities that no integer holds, and those entries keep the index alone.
        l_dValue = std::isfinite(l_dValue) && l_dValue > 0.0 ? std::fmod(l_dValue, 256.0) : 0.0;
        // The value is below 256 here, so the cast is defined and the shifted byte fits the 16-bit
        // entry.
        const uint32_t l_nHigh = static_cast<uint32_t>(l_dValue);
        const uint16_t l_nEntry = static_cast<uint16_t>((l_nHigh << 8) | static_cast<uint32_t>(i));
        r_anRamp[0][i] = l_nEntry;
        r_anRamp[1][i] = l_nEntry;
        r_anRamp[2][i] = l_nEntry;
    }
}

// A flag of 0 also stores the gamma as the setting ReapplyDisplayMode brings back; any other flag
// applies the ramp without remembering it. The value is stored before the ramp is tried, so it
// stays even when the display refuses and 0 is returned.
int CLumInternal::SetGamma(float a_fGamma, int a_nFlag)
{
    // The module editor leaves the screen's ramp to the desktop.
    if (GetLumHostKind() != LumHostKind::kClient) {
        return 1;
    }
    if (a_nFlag == 0) {
        m_fGamma = a_fGamma;
    }
    uint16_t l_anRamp[3][256];
    BuildGammaRamp(a_fGamma, l_anRamp);
    if (!GetDisplayModes().SetGammaRamp(l_anRamp[0], l_anRamp[1], l_anRamp[2])) {
        LumLogError("SetGamma: ramp for %g not applied (%s)", static_cast<double>(a_fGamma),
                    qdv::window::LastError().c_str());
        return 0;
    }
    return 1;
}

// Looks for a mode that exceeds none of the four limits. With a_bAdjust set, the limits are
// overwritten by the mode found; otherwise they stay as they were and the result is true only for
// an exact match. Asked for 1024x768x32 at 75 Hz with 70 Hz as the best on offer, it adjusts the
// frequency to 70 or returns false. The arguments are also untouched on failure.
bool CLumInternal::FindDisplayMode(uint32_t& r_nWidth, uint32_t& r_nHeight, uint32_t& r_nBits,
                                   uint32_t& r_nFrequency, int a_bAdjust)
{
    qdv::window::DisplayModes& r_modes = GetDisplayModes();
    DisplayMode l_best;
    bool l_bFound = false;
    DisplayMode l_mode;
    for (uint32_t i = 0; r_modes.Enumerate(i, l_mode); ++i) {
        const bool l_bWithin = l_mode.m_nWidth <= r_nWidth && l_mode.m_nHeight <= r_nHeight &&
                               l_mode.m_nBitsPerPixel <= r_nBits && l_mode.m_nFrequency <= r_nFrequency;
        // Among equal sizes the later mode wins, whatever its frequency.
        const bool l_bNoSmaller = l_mode.m_nWidth >= l_best.m_nWidth && l_mode.m_nHeight >= l_best.m_nHeight &&
                                  l_mode.m_nBitsPerPixel >= l_best.m_nBitsPerPixel;
        // A candidate must be no smaller in width, height and depth at once. With 1024x768 as the
        // best so far, 1280x720 at the same depth does not replace it, so the order of enumeration
        // matters.
        if (l_bWithin && l_bNoSmaller) {
            l_best = l_mode;
            l_bFound = true;
        }
    }
    // Only the final choice is tested; a refusal ends the search without trying the next best
    // mode.
    if (!l_bFound || r_modes.Test(l_best) != qdv::window::kDisplayChangeSuccessful) {
        return false;
    }
    if (!a_bAdjust) {
        return l_best.m_nWidth == r_nWidth && l_best.m_nHeight == r_nHeight && l_best.m_nBitsPerPixel == r_nBits &&
               l_best.m_nFrequency == r_nFrequency;
    }
    r_nWidth = l_best.m_nWidth;
    r_nHeight = l_best.m_nHeight;
    r_nBits = static_cast<uint8_t>(l_best.m_nBitsPerPixel);
    r_nFrequency = l_best.m_nFrequency;
    return true;
}

// Gives the desktop its own mode and a neutral ramp for a while. The flag of 1 preserves m_fGamma,
// and m_bDisplayChanged stays set, so ReapplyDisplayMode can return to both. The result is of two
// kinds: SetGamma's 1 or 0 when no mode was switched, otherwise the display layer's own code.
long CLumInternal::RestoreDesktopDisplay()
{
    const int l_nGamma = SetGamma(1.0f, 1);
    if (m_bDisplayChanged) {
        return GetDisplayModes().RestoreDesktop();
    }
    return l_nGamma;
}

long CLumInternal::ReapplyDisplayMode()
{
    const int l_nGamma = SetGamma(m_fGamma, 1);
    if (!m_bDisplayChanged) {
        return l_nGamma;
    }
    // Testing first means a mode that is no longer accepted leaves the display as it is, and the
    // caller gets the test's code.
    const long l_nTest = GetDisplayModes().Test(m_savedMode);
    if (l_nTest != qdv::window::kDisplayChangeSuccessful) {
        return l_nTest;
    }
    return GetDisplayModes().Switch(m_savedMode);
}

// Needs a mode equal to the request in all four values; nothing near it is taken. On kNoMatch and
// kTestFailed m_savedMode and m_bDisplayChanged keep their earlier values, so a switch already in
// force still counts as full screen for the callers.
CLumInternal::FullScreenSwitch CLumInternal::SwitchToFullScreen(uint32_t a_nWidth, uint32_t a_nHeight,
                                                                uint32_t a_nBits, uint32_t a_nFrequency)
{
    qdv::window::DisplayModes& r_modes = GetDisplayModes();
    const DisplayMode l_wanted{a_nWidth, a_nHeight, a_nBits, a_nFrequency};
    DisplayMode l_mode;
    for (uint32_t i = 0; r_modes.Enumerate(i, l_mode); ++i) {
        if (l_mode == l_wanted) {
            if (r_modes.Test(l_mode) != qdv::window::kDisplayChangeSuccessful) {
                return FullScreenSwitch::kTestFailed;
            }
            m_savedMode = l_mode;
            r_modes.Switch(l_mode);
            m_bDisplayChanged = 1;
            return FullScreenSwitch::kSwitched;
        }
    }
    return FullScreenSwitch::kNoMatch;
}

// ---- CLumInternalGL ----

CLumInternalGL::CLumInternalGL() = default;

CLumInternalGL::~CLumInternalGL()
{
    DeleteTraces(nullptr);
    ClearPostedStrings();
    ReleaseDebugFont();
    // The fonts' glyph textures belong to the context that goes: a text object that outlives it
    // finds its font gone from the list and lets go of it without touching it.
    DeleteAllFonts();
    // Comes last because the steps above may still need the context to free what they hold.
    DestroyContext(1);
}

LumContext* CLumInternalGL::GetContext()
{
    return m_pContext;
}

// Does not touch m_pContext, so GetContext keeps returning the context this object created,
// whatever is current.
int CLumInternalGL::MakeCurrent(LumWindow* a_pWindow, LumContext* a_pContext)
{
    if (a_pWindow == nullptr) {
        return 0;
    }
    return a_pWindow->MakeCurrent(a_pContext) ? 1 : 0;
}

// Returns a context that is already current, as the GL calls that follow in both callers require.
// On failure it returns null and deletes what it had created. On success the caller takes
// ownership by storing it in m_pContext, which DestroyContext later deletes. a_pCaller only labels
// the log lines.
LumContext* CLumInternalGL::MakeContext(LumWindow* a_pWindow, const char* a_pCaller)
{
    LumContext* l_pContext = a_pWindow->CreateContext();
    if (l_pContext == nullptr) {
        LumLogError("%s: no rendering context: %s", a_pCaller, qdv::window::LastError().c_str());
        return nullptr;
    }
    if (!a_pWindow->MakeCurrent(l_pContext)) {
        LumLogError("%s: the rendering context cannot be made current: %s", a_pCaller,
                    qdv::window::LastError().c_str());
        qdv::window::DeleteContext(l_pContext);
        return nullptr;
    }
    return l_pContext;
}

// Sets up a child window with a fixed 32/32/8 format request; a_nColourBits serves only to pick
// the display mode. Unlike CreateWindowContext, it fails when the full-screen mode does not exist,
// and it does not set m_bReady.
int CLumInternalGL::CreateContext(LumWindow* a_pWindow, uint32_t a_nWidth, uint32_t a_nHeight,
                                  uint32_t a_nColourBits, uint32_t a_nFrequency, int a_bFullScreen)
{
    if (a_pWindow == nullptr) {
        LumLogError("CreateContext: no window");
        return 0;
    }
    a_pWindow->Hide();
    if (a_bFullScreen) {
        const FullScreenSwitch l_eSwitch = SwitchToFullScreen(a_nWidth, a_nHeight, a_nColourBits, a_nFrequency);
        if (l_eSwitch == FullScreenSwitch::kTestFailed) {
            LumLogError("CreateContext: the display refuses %ux%ux%u at %u Hz", a_nWidth, a_nHeight, a_nColourBits,
                        a_nFrequency);
            return 0;
        }
        if (l_eSwitch == FullScreenSwitch::kNoMatch) {
            LumLogError("CreateContext: the display has no mode %ux%ux%u at %u Hz", a_nWidth, a_nHeight,
                        a_nColourBits, a_nFrequency);
            a_pWindow->Show();
            return 0;
        }
    }
    // Full screen follows the switch that is in force, not the a_bFullScreen argument.
    const bool l_bFullScreen = m_bDisplayChanged != 0;
    const WindowStyle l_eStyle = l_bFullScreen ? WindowStyle::kPopup : WindowStyle::kChild;
    m_bFullScreen = l_bFullScreen ? 1 : 0;
    if (!a_pWindow->HasSurface()) {
        LumLogError("CreateContext: the window has no surface: %s", qdv::window::LastError().c_str());
        return 0;
    }
    PixelFormat l_request;
    l_request.m_nColourBits = 32;
    l_request.m_nDepthBits = 32;
    l_request.m_nStencilBits = 8;
    PixelFormat l_chosen;
    if (!a_pWindow->SetPixelFormat(l_request, l_chosen)) {
        LumLogError("CreateContext: no pixel format: %s", qdv::window::LastError().c_str());
        return 0;
    }
    LumContext* l_pContext = MakeContext(a_pWindow, "CreateContext");
    if (l_pContext == nullptr) {
        return 0;
    }
    m_pContext = l_pContext;
    a_pWindow->SetStyle(l_eStyle, l_bFullScreen);
    a_pWindow->SetClientRect(0, 0, static_cast<int32_t>(a_nWidth), static_cast<int32_t>(a_nHeight));
    a_pWindow->PostSizeEvent(a_nWidth, a_nHeight);
    a_pWindow->Show();

    // Extensions can be queried only from a current context, and the shader, back-end and
    // render-mode steps below build on what is detected, so this has to come first.
    DetectGLExtensions();
    if (GetLumHostKind() == LumHostKind::kClient) {
        BuildVendorShaders();
    }
    ConnectGLBackends();
    SetRenderMode(kRenderModeReset);
    if (HasRegisterCombiners() || UseFragmentShaderPath()) {
        SetRenderMode(kRenderModeEnvironment);
    }
    // Whichever modes were set above, setup ends in fixed function.
    SetRenderMode(kRenderModeFixedFunction);
    return 1;
}

int CLumInternalGL::CreateWindowContext(LumWindow* a_pWindow, uint32_t a_nWidth, uint32_t a_nHeight,
                                        uint32_t a_nColourBits, uint32_t a_nFrequency, int a_bFullScreen,
                                        uint32_t a_nAttribColourBits, uint32_t a_nDepthBits)
{
    LumContextState& r_state = lumarin_context::State();
    if (a_pWindow == nullptr) {
        LumLogError("CreateWindowContext: no window");
        return 0;
    }
    // A re-creation: the object buffers belong to the old context and are made again in the new.
    const bool l_bRecreateBuffers = r_state.m_nProbePending == 0 && RequestPool().ObjectBuffersOn();
    if (l_bRecreateBuffers) {
        RequestPool().DeleteObjectBuffers();
    }
    // Drains the counter, so the pending probes run once and later calls skip the loop. The
    // re-creation test above has to be taken before this, since it reads the counter that ends up
    // at zero here.
    while (r_state.m_nProbePending > 0) {
        --r_state.m_nProbePending;
        if (a_pWindow->QueryMultisample()) {
            SetWGLMultisampleBit();
        }
    }

    a_pWindow->Hide();
    r_state.m_nHeadlightState = -1;
    if (a_bFullScreen) {
        // Only a refused mode ends the call. When no mode matches, creation goes on, as an
        // overlapped window unless an earlier switch is still in force.
        const FullScreenSwitch l_eSwitch = SwitchToFullScreen(a_nWidth, a_nHeight, a_nColourBits, a_nFrequency);
        if (l_eSwitch == FullScreenSwitch::kTestFailed) {
            LumLogError("CreateWindowContext: the display refuses %ux%ux%u at %u Hz", a_nWidth, a_nHeight,
                        a_nColourBits, a_nFrequency);
            return 0;
        }
    }
    const bool l_bFullScreen = m_bDisplayChanged != 0;
    m_bFullScreen = l_bFullScreen ? 1 : 0;
    if (l_bFullScreen) {
        a_pWindow->SetStyle(WindowStyle::kPopup, true);
    } else {
        a_pWindow->SetStyle(WindowStyle::kOverlapped, false);
        GetDisplayModes().RestoreDesktop();
    }
    a_pWindow->SetClientRect(0, 0, static_cast<int32_t>(a_nWidth), static_cast<int32_t>(a_nHeight));
    a_pWindow->PostSizeEvent(a_nWidth, a_nHeight);
    a_pWindow->Show();
    if (!a_pWindow->HasSurface()) {
        LumLogError("CreateWindowContext: the window has no surface: %s", qdv::window::LastError().c_str());
        return 0;
    }

    PixelFormat l_chosen;
    // The multisample format is tried first. If the mode is not accepted or the window has no such
    // format, the plain request below takes over, with its own colour depth argument and without
    // the depth cap.
    bool l_bFormatSet = false;
    const int l_nMultisample = GetLumMultisampleMode();
    if (lumarin_context::AcceptMultisample(l_nMultisample, a_pWindow)) {
        PixelFormat l_request;
        l_request.m_nColourBits = static_cast<int32_t>(a_nAttribColourBits);
        // Depth is capped for multisampling only: 32 becomes 24, while 16 stays 16.
        l_request.m_nDepthBits = static_cast<int32_t>(a_nDepthBits > 24 ? 24 : a_nDepthBits);
        l_request.m_nStencilBits = 8;
        l_request.m_nSampleBuffers = 1;
        // Modes 1 and 2 ask for two samples, 3 and above for four; within each pair the odd mode
        // hints fastest and the even one nicest. Mode 3 is therefore four samples with GL_FASTEST.
        l_request.m_nSamples = l_nMultisample <= 2 ? 2 : 4;
        if (HasMultisampleHint()) {
            GL().glHint(GL_MULTISAMPLE_FILTER_HINT_NV, l_nMultisample == 1 || l_nMultisample == 3 ? GL_FASTEST
                                                                                                  : GL_NICEST);
        }
        l_bFormatSet = a_pWindow->SetPixelFormat(l_request, l_chosen);
    }
    if (!l_bFormatSet) {
        PixelFormat l_request;
        l_request.m_nColourBits = static_cast<int32_t>(a_nColourBits);
        l_request.m_nDepthBits = static_cast<int32_t>(a_nDepthBits);
        l_request.m_nStencilBits = 8;
        if (!a_pWindow->SetPixelFormat(l_request, l_chosen)) {
            LumLogError("CreateWindowContext: no pixel format: %s", qdv::window::LastError().c_str());
            return 0;
        }
    }
    // Records what the window really got, which can differ from the request.
    r_state.m_nColourBits = static_cast<uint16_t>(l_chosen.m_nColourBits);
    r_state.m_nDepthBits = static_cast<uint16_t>(l_chosen.m_nDepthBits);

    LumContext* l_pContext = MakeContext(a_pWindow, "CreateWindowContext");
    if (l_pContext == nullptr) {
        return 0;
    }
    m_pContext = l_pContext;
    r_state.m_pContextWindow = a_pWindow;

    DetectGLExtensions();
    if (GetLumHostKind() == LumHostKind::kClient) {
        BuildVendorShaders();
    }
    if (HasSwapControl()) {
        // An interval of 0 lets buffer swaps go ahead without waiting for the vertical retrace.
        a_pWindow->SetSwapInterval(0);
    }
    if (HasNVVertexProgram() != 0) {
        TrackVertexProgramMatrices();
    }
    // The flag lives in the shared state, so this initialisation runs for the first context alone
    // and not again after a display-mode change or for a new renderer object.
    if (r_state.m_bFirstContext) {
        InitRenderState(l_pContext, a_pWindow);
        r_state.m_bFirstContext = 0;
    }

    ConnectGLBackends();
    SetRenderMode(kRenderModeReset);
    qdv::gl::Dispatch& l_gl = GL();
    if (l_bRecreateBuffers) {
        l_gl.glDisableClientState(GL_NORMAL_ARRAY);
        l_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        l_gl.glDisableClientState(GL_VERTEX_ARRAY);
        l_gl.glDisableClientState(GL_COLOR_ARRAY);
    }
    // The blend and client-array records survive the old context, but a new context starts from
    // GL's defaults. They are rewritten together with the GL calls here; otherwise they would
    // still describe the previous context.
    r_state.m_nBlendSource = 2;
    r_state.m_nBlendDestination = 3;
    l_gl.glBlendFunc(GL_ONE, GL_ZERO);
    for (bool& r_bEnabled : r_state.m_abClientArrays) {
        r_bEnabled = false;
    }
    l_gl.glDisableClientState(GL_NORMAL_ARRAY);
    l_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    l_gl.glDisableClientState(GL_VERTEX_ARRAY);
    l_gl.glDisableClientState(GL_COLOR_ARRAY);
    // Set last, so a failed creation does not turn IsReady true.
    m_bReady = 1;
    return 1;
}

// Without a context the size is not even remembered. A zero size is stored as given, but the
// viewport gets at least 1 in each direction: 0x600 is stored as 0x600 and drawn as 1x600.
void CLumInternalGL::Resize(uint32_t a_nWidth, uint32_t a_nHeight)
{
    if (m_pContext == nullptr) {
        return;
    }
    m_nViewportWidth = a_nWidth;
    m_nViewportHeight = a_nHeight;
    GL().glViewport(0, 0, static_cast<GLsizei>(a_nWidth != 0 ? a_nWidth : 1),
                    static_cast<GLsizei>(a_nHeight != 0 ? a_nHeight : 1));
}

// Can run with no context present, since the pointer is checked before deletion. A nonzero
// a_bReleaseShared marks the final teardown, as in the destructor; with 0 the empty texture and
// the gamma setting stay for the next context.
void CLumInternalGL::DestroyContext(int a_bReleaseShared)
{
    // The shared empty texture goes with the last context; a display-mode change keeps it.
    if (a_bReleaseShared) {
        ReleaseEmptyTexture();
    }
    // Fences, the array range and object buffers go with the context, as do the shader programs.
    DisconnectGLBackends();
    ReleaseVendorShaders();
    // The context is detached before it is deleted, and the releases above come earlier because
    // they need it current.
    qdv::window::ReleaseCurrentContext();
    if (m_pContext != nullptr) {
        qdv::window::DeleteContext(m_pContext);
        m_pContext = nullptr;
    }
    lumarin_context::State().m_pContextWindow = nullptr;
    if (m_bDisplayChanged) {
        GetDisplayModes().RestoreDesktop();
        // Clearing the flag matters to the next creation, which would otherwise take the old
        // switch for a full-screen mode still in force.
        m_bDisplayChanged = 0;
        m_bFullScreen = 0;
    }
    if (a_bReleaseShared) {
        // With flag 0 this resets the stored gamma as well as the ramp, so a later reapply stays
        // neutral.
        SetGamma(1.0f, 0);
    }
    // Let go only after the context is deleted and m_pContextWindow is null, so neither still
    // refers to the window when it goes.
    lumarin_context::State().m_pEngineWindow.reset();
    m_bReady = 0;
}
