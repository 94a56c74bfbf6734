// What a GUI test runs on: a temporary installation that the engine loads its models and textures
// from, the engine on an offscreen Mesa context of the screen's size, a still clock the test moves
// itself, a clipboard of the test's own in place of the desktop's, and the GUI's sounds as a list.
// Everything the engine made for the test (objects, models, textures, fonts) is gone when the
// environment is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "testsupport/imagecompare.h"
#include "testsupport/offscreengl.h"
#include "testsupport/stillclock.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

// The clipboard a test fills; unavailable answers as a clipboard that cannot be opened.
class FakeClipboard : public window::Clipboard {
public:
    bool GetText(std::string& r_sUtf8) override
    {
        ++m_nReads;
        r_sUtf8 = m_bAvailable ? m_sText : std::string();
        return m_bAvailable && !m_sText.empty();
    }

    std::string m_sText;
    bool m_bAvailable = true;
    int32_t m_nReads = 0;
};

// Every font and model the engine loaded, and its shared empty texture, let go: a test that loads
// GUI content without an environment calls it as it ends, so that the next test finds nothing of
// another installation cached.
void ReleaseLoadedGuiResources();

class GuiEnvironment {
public:
    GuiEnvironment(int32_t a_nWidth, int32_t a_nHeight);
    ~GuiEnvironment();
    GuiEnvironment(const GuiEnvironment&) = delete;
    GuiEnvironment& operator=(const GuiEnvironment&) = delete;

    // False when the GL context could not be made; Error() says why.
    bool IsReady() const { return m_context.IsReady(); }
    const std::string& Error() const { return m_context.Error(); }

    const TempInstall& Install() const { return m_install; }
    StillClock& Clock() { return m_clock; }
    FakeClipboard& Clipboard() { return m_clipboard; }
    OffscreenGL& Context() { return m_context; }

    // The names of the GUI sounds played since the environment was made (or last cleared).
    std::vector<std::string> GuiSounds() const;
    void ClearGuiSounds();

    // Loads the textures that objects asked for since the last call.
    void LoadTextures();
    // Clears colour, depth and stencil to the colour, over the whole surface, and sets the state a
    // client frame draws the GUI with (depth test, 2D textures modulated).
    void ClearFrame(uint8_t a_nRed, uint8_t a_nGreen, uint8_t a_nBlue);
    // What was drawn, row 0 at the bottom.
    RgbaImage ReadImage();

    int32_t Width() const { return m_nWidth; }
    int32_t Height() const { return m_nHeight; }

private:
    int32_t m_nWidth;
    int32_t m_nHeight;
    TempInstall m_install;
    OffscreenGL m_context;
    StillClock m_clock;
    FakeClipboard m_clipboard;
    int32_t m_nLiveObjects = 0;
};

}  // namespace qdv::test
