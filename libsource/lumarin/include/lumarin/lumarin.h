// The engine's window and OpenGL context: one process-wide object that turns a host window into a
// GL target. Every host view acquires it when it is made and releases it when it goes; the last
// release destroys it. It chooses the pixel format, creates and deletes contexts, sizes the
// viewport and switches the display into and out of a full-screen mode. Main thread only.
//
// Windows and contexts come from the platform's window layer: an SDL window on screen, or an
// offscreen one without a display. A context belongs to whoever asked for it (the editor's views
// keep theirs from GetContext and delete them); the object remembers only the last one it made.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/window.h"

using LumWindow = qdv::window::GLWindow;
using LumContext = qdv::window::GLContext;

// The engine as its hosts see it. Abstract so that host code depends on this interface alone;
// CLumInternalGL is the one implementation.
class CLumarin {
public:
    virtual ~CLumarin();
    virtual int IsFullScreen() = 0;
    // The game client's full path: multisample formats, swap interval, the first context's render
    // state. 1 on success; 0 with no context left behind, the layer's error logged.
    virtual int CreateWindowContext(LumWindow* a_pWindow, uint32_t a_nWidth, uint32_t a_nHeight,
                                    uint32_t a_nColourBits, uint32_t a_nFrequency, int a_bFullScreen,
                                    uint32_t a_nAttribColourBits, uint32_t a_nDepthBits) = 0;
    // Whether the display has a mode no larger than the request; with adjust the best one is
    // written back, without it only an exact match counts.
    virtual bool FindDisplayMode(uint32_t& r_nWidth, uint32_t& r_nHeight, uint32_t& r_nBits, uint32_t& r_nFrequency,
                                 int a_bAdjust) = 0;
    // The editor's path: 32 colour, 32 depth and 8 stencil bits. 1 on success; 0 with no context
    // left behind, the layer's error logged.
    virtual int CreateContext(LumWindow* a_pWindow, uint32_t a_nWidth, uint32_t a_nHeight, uint32_t a_nColourBits,
                              uint32_t a_nFrequency, int a_bFullScreen) = 0;
    virtual LumContext* GetContext() = 0;
    // The holder of the context made last (GetContext) no longer uses it: the engine deletes it
    // when it makes its next context or goes, whichever comes first. Nothing for another context.
    virtual void AbandonContext(LumContext* a_pContext) = 0;
    virtual int MakeCurrent(LumWindow* a_pWindow, LumContext* a_pContext) = 0;
    virtual void Resize(uint32_t a_nWidth, uint32_t a_nHeight) = 0;
    virtual long RestoreDesktopDisplay() = 0;
    virtual long ReapplyDisplayMode() = 0;
    virtual void DestroyContext(int a_bReleaseShared) = 0;
    virtual int SetGamma(float a_fGamma, int a_nFlag) = 0;
    virtual int IsReady() = 0;
};

// The platform-independent state and the display-mode logic.
class CLumInternal : public CLumarin {
public:
    CLumInternal();
    ~CLumInternal() override;

    int IsFullScreen() override;
    bool FindDisplayMode(uint32_t& r_nWidth, uint32_t& r_nHeight, uint32_t& r_nBits, uint32_t& r_nFrequency,
                         int a_bAdjust) override;
    long RestoreDesktopDisplay() override;
    long ReapplyDisplayMode() override;
    int SetGamma(float a_fGamma, int a_nFlag) override;
    int IsReady() override;

    const qdv::window::DisplayMode& GetSavedDisplayMode() const { return m_savedMode; }
    uint32_t GetViewportWidth() const { return m_nViewportWidth; }
    uint32_t GetViewportHeight() const { return m_nViewportHeight; }
    int IsDisplayChanged() const { return m_bDisplayChanged; }
    float GetStoredGamma() const { return m_fGamma; }

protected:
    enum class FullScreenSwitch { kNoMatch, kTestFailed, kSwitched };
    // Switches to the listed mode that matches exactly and remembers it.
    FullScreenSwitch SwitchToFullScreen(uint32_t a_nWidth, uint32_t a_nHeight, uint32_t a_nBits,
                                        uint32_t a_nFrequency);

    qdv::window::DisplayMode m_savedMode;
    uint32_t m_nViewportWidth = 0;
    uint32_t m_nViewportHeight = 0;
    int32_t m_bDisplayChanged = 0;
    int32_t m_bFullScreen = 0;
    int32_t m_bReady = 0;
    float m_fGamma = 1.0f;
};

class CLumInternalGL final : public CLumInternal {
public:
    CLumInternalGL();
    ~CLumInternalGL() override;

    int CreateWindowContext(LumWindow* a_pWindow, uint32_t a_nWidth, uint32_t a_nHeight, uint32_t a_nColourBits,
                            uint32_t a_nFrequency, int a_bFullScreen, uint32_t a_nAttribColourBits,
                            uint32_t a_nDepthBits) override;
    int CreateContext(LumWindow* a_pWindow, uint32_t a_nWidth, uint32_t a_nHeight, uint32_t a_nColourBits,
                      uint32_t a_nFrequency, int a_bFullScreen) override;
    LumContext* GetContext() override;
    void AbandonContext(LumContext* a_pContext) override;
    int MakeCurrent(LumWindow* a_pWindow, LumContext* a_pContext) override;
    void Resize(uint32_t a_nWidth, uint32_t a_nHeight) override;
    void DestroyContext(int a_bReleaseShared) override;

private:
    // Makes a context for the window with the format set and makes it current; null (error
    // logged) on failure, with nothing left behind.
    LumContext* MakeContext(LumWindow* a_pWindow, const char* a_pCaller);
    // The new context becomes the engine's; the one before goes when its holder abandoned it.
    void TakeNewContext(LumContext* a_pContext);

    LumContext* m_pContext = nullptr;
    bool m_bContextAbandoned = false;
};

// The game client's gamma ramp: three identical tables (red, green, blue) of 256 entries whose high
// byte follows the curve 255 * (i / 255)^gamma and whose low byte is the entry's own index.
void BuildGammaRamp(float a_fGamma, uint16_t r_anRamp[3][256]);

// The one instance, made on the first call; every call counts one more user.
CLumarin* AcquireInternalGL();
// One user fewer; the last one destroys the instance. Nothing without an instance.
void ReleaseInternalGL();
// The instance while there is one; null otherwise.
CLumarin* GetInternalGL();

// Process-wide state of the context creation.
struct LumContextState {
    // Pending window-system probes; the first window context runs the probe.
    int32_t m_nProbePending = 1;
    // 1 until the first window context applies the default render state.
    int32_t m_bFirstContext = 1;
    // Colour and depth bits of the last window context's pixel format.
    uint16_t m_nColourBits = 0;
    uint16_t m_nDepthBits = 0;
    // The headlight's last switch state; -1 when unknown (a new context knows nothing).
    int32_t m_nHeadlightState = -1;
    // The context and window the default render state was applied to.
    LumContext* m_pRenderStateContext = nullptr;
    LumWindow* m_pRenderStateWindow = nullptr;
    // Blend-table indices of the current source and destination factors; -1 when unknown.
    int32_t m_nBlendSource = -1;
    int32_t m_nBlendDestination = -1;
    // Client arrays enabled, in the order normal, texture coordinate, vertex, colour.
    bool m_abClientArrays[4] = {};
    // The window the last window context draws into; null once the context is destroyed.
    LumWindow* m_pContextWindow = nullptr;
    // A window the host registered for the engine; destroyed by DestroyContext.
    std::unique_ptr<LumWindow> m_pEngineWindow;
};
LumContextState& GetLumContextState();
