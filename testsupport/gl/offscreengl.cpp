/*
 * Sets up the GL context in fixed steps and keeps the window layer's error text from the first
 * step that fails. The context pointer is stored only once the context is current, so a non-null
 * pointer means that every step succeeded. Single pixels are taken from a full read back, which
 * turns GL's bottom-up rows over. Apart from that, a free function finds loaded drivers by file
 * name and marks them to stay.
 */
#include "testsupport/offscreengl.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gldispatch.h"

namespace qdv::test {

OffscreenGL::OffscreenGL(int32_t a_nWidth, int32_t a_nHeight) : m_nWidth(a_nWidth), m_nHeight(a_nHeight)
{
    m_pWindow = window::CreateOffscreenWindow(a_nWidth, a_nHeight);
    if (m_pWindow == nullptr) {
        m_sError = window::LastError();
        return;
    }
    window::PixelFormat l_request;
    l_request.m_nColourBits = 32;
    l_request.m_nDepthBits = 24;
    l_request.m_nStencilBits = 8;
    window::GLContext* l_pContext = nullptr;
    if (!m_pWindow->SetPixelFormat(l_request, m_format) || (l_pContext = m_pWindow->CreateContext()) == nullptr) {
        m_sError = window::LastError();
        return;
    }
    if (!m_pWindow->MakeCurrent(l_pContext)) {
        m_sError = window::LastError();
        // m_pContext is still null here, so the destructor would never reach this context. It has
        // to be deleted on this path.
        window::DeleteContext(l_pContext);
        return;
    }
    m_pContext = l_pContext;
}

OffscreenGL::~OffscreenGL()
{
    // The members are destroyed after this body, so the window still exists while its context is
    // deleted.
    window::DeleteContext(m_pContext);
}

std::vector<uint8_t> OffscreenGL::ReadPixels() const
{
    const size_t l_nRow = static_cast<size_t>(m_nWidth) * 4;
    std::vector<uint8_t> l_bottomUp(l_nRow * static_cast<size_t>(m_nHeight));
    gl::Dispatch& l_gl = gl::DriverDispatch();
    if (m_pContext == nullptr || l_gl.glReadPixels == nullptr || l_bottomUp.empty()) {
        // Without a context the buffer still has its full size and is all zero, so Pixel can index
        // it without a check of its own.
        return l_bottomUp;
    }
    // Rows must follow each other without padding. With an alignment of 8, a row of 3 pixels (12
    // bytes) would take 16 and run past the buffer.
    l_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    l_gl.glReadPixels(0, 0, m_nWidth, m_nHeight, GL_RGBA, GL_UNSIGNED_BYTE, l_bottomUp.data());
    std::vector<uint8_t> l_topDown(l_bottomUp.size());
    for (int32_t y = 0; y < m_nHeight; ++y) {
        // With a height of 3, row 0 of the result comes from GL's row 2.
        const size_t l_nFrom = static_cast<size_t>(m_nHeight - 1 - y) * l_nRow;
        std::copy(l_bottomUp.begin() + static_cast<std::ptrdiff_t>(l_nFrom),
                  l_bottomUp.begin() + static_cast<std::ptrdiff_t>(l_nFrom + l_nRow),
                  l_topDown.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * l_nRow));
    }
    return l_topDown;
}

uint32_t OffscreenGL::Pixel(int32_t a_nX, int32_t a_nY) const
{
    if (a_nX < 0 || a_nY < 0 || a_nX >= m_nWidth || a_nY >= m_nHeight) {
        return 0;
    }
    const std::vector<uint8_t> l_pixels = ReadPixels();
    // For a width of 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const size_t l_nAt = (static_cast<size_t>(a_nY) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(a_nX)) * 4;
    return static_cast<uint32_t>(l_pixels[l_nAt]) << 24 | static_cast<uint32_t>(l_pixels[l_nAt + 1]) << 16 |
           static_cast<uint32_t>(l_pixels[l_nAt + 2]) << 8 | l_pixels[l_nAt + 3];
}

int KeepGLDriversLoaded()
{
    std::vector<std::string> l_drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* a_pInfo, size_t, void* a_pDrivers) {
            const char* l_pName = a_pInfo->dlpi_name;
            if (l_pName != nullptr && std::strstr(l_pName, "_dri.so") != nullptr) {
                static_cast<std::vector<std::string>*>(a_pDrivers)->emplace_back(l_pName);
            }
            // Zero keeps the walk going; another value would end it at this object.
            return 0;
        },
        &l_drivers);
    int l_nPinned = 0;
    // RTLD_NOLOAD makes dlopen answer null for an object that is not loaded, so nothing new comes
    // in here and such a name is not counted.
    for (const std::string& r_sDriver : l_drivers) {
        // Only marks the loaded object: its handle stays open on purpose.
        if (dlopen(r_sDriver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr) {
            ++l_nPinned;
        }
    }
    return l_nPinned;
}

}  // namespace qdv::test
