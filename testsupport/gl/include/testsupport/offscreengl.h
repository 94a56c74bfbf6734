// A headless GL context for tests: an offscreen window of the given size with a pixel format of
// 32 colour, 24 depth and 8 stencil bits, a compatibility context made current on it, and a read
// back of what was drawn. On this project's machines that is Mesa's software rasterizer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

namespace qdv::test {

class OffscreenGL {
public:
    OffscreenGL(int32_t a_nWidth, int32_t a_nHeight);
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    // False when any step failed; Error() then says which and why.
    bool IsReady() const { return m_pContext != nullptr; }
    const std::string& Error() const { return m_sError; }
    window::GLWindow& Window() { return *m_pWindow; }
    window::GLContext* Context() { return m_pContext; }
    const window::PixelFormat& Format() const { return m_format; }

    // The colour buffer as RGBA bytes, rows from top to bottom.
    std::vector<uint8_t> ReadPixels() const;
    // One pixel as 0xRRGGBBAA, x from the left, y from the top.
    uint32_t Pixel(int32_t a_nX, int32_t a_nY) const;

private:
    int32_t m_nWidth;
    int32_t m_nHeight;
    std::unique_ptr<window::GLWindow> m_pWindow;
    window::GLContext* m_pContext = nullptr;
    window::PixelFormat m_format;
    std::string m_sError;
};

// Keeps every GL driver the process has loaded (Mesa's *_dri.so) loaded until it ends. A driver
// unloaded when its last display goes leaves its own blocks behind, which the leak checker can then
// neither trace to the driver's globals nor name; a test that makes and ends displays (SDL's
// windows) pins the driver first. Answers how many drivers were pinned.
int KeepGLDriversLoaded();

}  // namespace qdv::test
