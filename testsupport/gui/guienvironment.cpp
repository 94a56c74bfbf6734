/*
 * Points process-wide engine hooks (error log, clock, clipboard) at objects this environment owns,
 * then prepares the engine's GL side on the offscreen context. The destructor lets loaded
 * resources go first, while that context still exists, and puts the hooks back before the members
 * behind them are destroyed. Because the hooks are global, two environments must not be alive at
 * the same time. A frame is cleared, drawn and read back through the one context.
 */
#include "testsupport/guienvironment.h"

#include "clientgui/guisound.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/engineswitches.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumfont.h"
#include "lumarin/maxtree.h"
#include "lumarin/texture.h"
#include "platform/gldispatch.h"
#include "platform/os.h"

namespace qdv::test {

GuiEnvironment::GuiEnvironment(int32_t a_nWidth, int32_t a_nHeight)
    : m_nWidth(a_nWidth), m_nHeight(a_nHeight), m_context(a_nWidth, a_nHeight)
{
    SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
    qdv::os::SetClock(&m_clock);
    window::SetClipboard(&m_clipboard);
    ClearGuiSoundRequests();
    m_nLiveObjects = Gob::CountLive();
    // Without a context the hooks above stay set and only the GL part is skipped. The destructor
    // tests the same condition before it undoes that part.
    if (!m_context.IsReady()) {
        return;
    }
    ResetGLCapabilities();
    ResetEngineSwitches();
    DetectGLExtensions();
    ConnectGLBackends();
    qdv::gl::GL().glViewport(0, 0, a_nWidth, a_nHeight);
}

void ReleaseLoadedGuiResources()
{
    DeleteAllFonts();
    // Entry 0 is taken each time, so the loop relies on Delete removing the model from the
    // registry.
    while (GetModelRegistry().Num() > 0) {
        MaxTree::Delete(GetModelRegistry()[0]);
    }
    ReleaseEmptyTexture();
}

GuiEnvironment::~GuiEnvironment()
{
    // This comes before the backends are disconnected, and before m_context ends the context as a
    // member.
    ReleaseLoadedGuiResources();
    if (m_context.IsReady()) {
        DisconnectGLBackends();
        ResetGLCapabilities();
        ResetEngineSwitches();
    }
    ClearGuiSoundRequests();
    // The clipboard and the clock are members and die after this body, so the global pointers to
    // them must be cleared here or they would dangle.
    window::SetClipboard(nullptr);
    qdv::os::SetClock(nullptr);
    SetLumErrorLogPath("LM_ERROR.LOG");
}

std::vector<std::string> GuiEnvironment::GuiSounds() const
{
    std::vector<std::string> l_names;
    for (const CGuiSoundRequest& r_request : GetGuiSoundRequests()) {
        // The name is copied into a string of its own, so the list stays valid after
        // ClearGuiSounds.
        l_names.emplace_back(r_request.m_cName.GetResRefStr().CStr());
    }
    return l_names;
}

void GuiEnvironment::ClearGuiSounds()
{
    ClearGuiSoundRequests();
}

void GuiEnvironment::LoadTextures()
{
    LoadPendingTextures();
}

void GuiEnvironment::ClearFrame(uint8_t a_nRed, uint8_t a_nGreen, uint8_t a_nBlue)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glViewport(0, 0, m_nWidth, m_nHeight);
    // Dithering could alter the stored colours, and tests compare pixels.
    r_gl.glDisable(GL_DITHER);
    // The state the client's frame leaves for the GUI: depth-tested, textured, modulated.
    r_gl.glEnable(GL_DEPTH_TEST);
    r_gl.glEnable(GL_TEXTURE_2D);
    r_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // GL takes colours from 0 to 1, so a byte of 51 becomes 0.2.
    r_gl.glClearColor(a_nRed / 255.0f, a_nGreen / 255.0f, a_nBlue / 255.0f, 1.0f);
    r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

RgbaImage GuiEnvironment::ReadImage()
{
    qdv::gl::GL().glFinish();
    const std::vector<uint8_t> l_top = m_context.ReadPixels();
    // Read back top row first; the image keeps row 0 at the bottom.
    std::vector<uint8_t> l_bottom(l_top.size());
    const size_t l_nRow = static_cast<size_t>(m_nWidth) * 4;
    for (int32_t y = 0; y < m_nHeight; ++y) {
        const size_t l_nFrom = static_cast<size_t>(y) * l_nRow;
        // With a height of 3, top row 0 goes to row 2. The image comes out all zero when there is
        // no context, as ReadPixels then answers zeros.
        const size_t l_nTo = static_cast<size_t>(m_nHeight - 1 - y) * l_nRow;
        if (l_nFrom + l_nRow <= l_top.size() && l_nTo + l_nRow <= l_bottom.size()) {
            std::copy(l_top.begin() + static_cast<ptrdiff_t>(l_nFrom),
                      l_top.begin() + static_cast<ptrdiff_t>(l_nFrom + l_nRow),
                      l_bottom.begin() + static_cast<ptrdiff_t>(l_nTo));
        }
    }
    return RgbaImage::FromBytes(m_nWidth, m_nHeight, l_bottom.data(), l_bottom.size());
}

}  // namespace qdv::test
