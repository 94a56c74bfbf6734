// A display for the options dialog and the OpenGL test: a fixed list of modes that records every
// switch and every return to the desktop mode, and test windows that are EGL pbuffers (one that
// also records the pixel format it was asked for, one that cannot make a context).
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"
#include "qdsetup/gltest.h"

namespace qdsetup_test {

class RecordingDisplayModes : public qdv::window::DisplayModes {
public:
    explicit RecordingDisplayModes(std::vector<qdv::window::DisplayMode> a_modes = {}) : m_modes(std::move(a_modes)) {}
    void SetModes(std::vector<qdv::window::DisplayMode> a_modes) { m_modes = std::move(a_modes); }

    bool Enumerate(uint32_t a_nIndex, qdv::window::DisplayMode& r_mode) override
    {
        if (a_nIndex >= m_modes.size()) {
            return false;
        }
        r_mode = m_modes[a_nIndex];
        return true;
    }
    long Test(const qdv::window::DisplayMode&) override { return qdv::window::kDisplayChangeSuccessful; }
    long Switch(const qdv::window::DisplayMode& a_mode) override
    {
        m_log.push_back("switch " + std::to_string(a_mode.m_nWidth) + "x" + std::to_string(a_mode.m_nHeight) + "x" +
                        std::to_string(a_mode.m_nBitsPerPixel) + "@" + std::to_string(a_mode.m_nFrequency));
        m_bSwitched = true;
        return qdv::window::kDisplayChangeSuccessful;
    }
    long RestoreDesktop() override
    {
        m_log.emplace_back("restore");
        m_bSwitched = false;
        return qdv::window::kDisplayChangeSuccessful;
    }
    bool GetSwitched(qdv::window::DisplayMode&) const override { return m_bSwitched; }
    bool SetGammaRamp(const uint16_t*, const uint16_t*, const uint16_t*) override { return false; }

    // "switch WxHxBITS@RATE" and "restore", in order.
    const std::vector<std::string>& Log() const { return m_log; }

private:
    std::vector<qdv::window::DisplayMode> m_modes;
    std::vector<std::string> m_log;
    bool m_bSwitched = false;
};

// Where a test window fails: nowhere, at making its context, or at making the context current.
enum class WindowFailure { kNone, kContext, kMakeCurrent };

// A pbuffer that notes the pixel format asked of it and, when told to, fails one step.
class NotingWindow : public qdv::window::GLWindow {
public:
    NotingWindow(std::unique_ptr<qdv::window::GLWindow> a_pInner, qdv::window::PixelFormat* a_pRequest,
                 WindowFailure a_eFailure)
        : m_pInner(std::move(a_pInner)), m_pRequest(a_pRequest), m_eFailure(a_eFailure)
    {
    }
    void Hide() override { m_pInner->Hide(); }
    void Show() override { m_pInner->Show(); }
    bool IsVisible() const override { return m_pInner->IsVisible(); }
    void SetStyle(qdv::window::WindowStyle a_eStyle, bool a_bTopmost) override
    {
        m_pInner->SetStyle(a_eStyle, a_bTopmost);
    }
    qdv::window::WindowStyle GetStyle() const override { return m_pInner->GetStyle(); }
    bool IsTopmost() const override { return m_pInner->IsTopmost(); }
    void SetClientRect(int32_t a_nX, int32_t a_nY, int32_t a_nWidth, int32_t a_nHeight) override
    {
        m_pInner->SetClientRect(a_nX, a_nY, a_nWidth, a_nHeight);
    }
    int32_t GetClientWidth() const override { return m_pInner->GetClientWidth(); }
    int32_t GetClientHeight() const override { return m_pInner->GetClientHeight(); }
    void PostSizeEvent(uint32_t a_nWidth, uint32_t a_nHeight) override { m_pInner->PostSizeEvent(a_nWidth, a_nHeight); }
    bool HasSurface() const override { return m_pInner->HasSurface(); }
    bool SetPixelFormat(const qdv::window::PixelFormat& a_request, qdv::window::PixelFormat& r_chosen) override
    {
        if (m_pRequest != nullptr) {
            *m_pRequest = a_request;
        }
        return m_pInner->SetPixelFormat(a_request, r_chosen);
    }
    qdv::window::GLContext* CreateContext() override
    {
        if (m_eFailure == WindowFailure::kContext) {
            return nullptr;
        }
        return m_pInner->CreateContext();
    }
    bool MakeCurrent(qdv::window::GLContext* a_pContext) override
    {
        if (m_eFailure == WindowFailure::kMakeCurrent && a_pContext != nullptr) {
            return false;
        }
        return m_pInner->MakeCurrent(a_pContext);
    }
    bool SetSwapInterval(int a_nInterval) override { return m_pInner->SetSwapInterval(a_nInterval); }
    void SwapBuffers() override { m_pInner->SwapBuffers(); }
    bool QueryMultisample() override { return m_pInner->QueryMultisample(); }
    bool OffersPixelFormat(const qdv::window::PixelFormat& a_request) override
    {
        return m_pInner->OffersPixelFormat(a_request);
    }

private:
    std::unique_ptr<qdv::window::GLWindow> m_pInner;
    qdv::window::PixelFormat* m_pRequest;
    WindowFailure m_eFailure;
};

// Test windows on EGL pbuffers; r_request (when given) receives the format the test asks for.
inline qdv::setup::GLTestSurfaceFactory PbufferSurfaces(qdv::window::PixelFormat* a_pRequest = nullptr,
                                                        WindowFailure a_eFailure = WindowFailure::kNone)
{
    return [a_pRequest, a_eFailure](int32_t a_nWidth, int32_t a_nHeight) {
        qdv::setup::GLTestSurface l_surface;
        std::unique_ptr<qdv::window::GLWindow> l_pInner = qdv::window::CreateOffscreenWindow(a_nWidth, a_nHeight);
        if (l_pInner != nullptr) {
            l_surface.pWindow = std::make_unique<NotingWindow>(std::move(l_pInner), a_pRequest, a_eFailure);
        }
        return l_surface;
    };
}

}  // namespace qdsetup_test
