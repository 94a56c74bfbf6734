// The character page drawn by the engine on the demo installation: each ability score has its own
// picture beside it, not the colour of the icon frame it hangs in.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "chargenfixture.h"
#include "clientchargen/sheetcharacter.h"
#include "guitoolkit/guiman.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/engineswitches.h"
#include "lumarin/texture.h"
#include "platform/gldispatch.h"
#include "testsupport/offscreengl.h"

namespace chargen_test {
namespace sheet_pictures {

// Used for the offscreen context, the viewport and the GUI's screen size alike, so one GUI pixel
// is one pixel read back.
constexpr int32_t kPicturesWidth = 640;
constexpr int32_t kPicturesHeight = 480;
// Where the page's top left corner goes, pixels from the bottom left of the screen.
constexpr int32_t kPageX = 100;
// Counted from the bottom, so with a height of 480 the page's top edge lies 20 pixels below the
// top of the screen.
constexpr int32_t kPageY = 460;

struct AbilityPictureCase {
    const char* name;
    // The node's place on the page: pixels right of and below its top left corner.
    int32_t x;
    // Counted downwards and therefore subtracted from kPageY: Strength at 76 is read at 460 - 76 =
    // 384 from the bottom.
    int32_t y;
    // Red, green and blue, in the order in which OffColour() unpacks a pixel.
    std::array<uint8_t, 3> colour;
};

void PrintTo(const AbilityPictureCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class SheetPicturesTest : public CharGenTest, public ::testing::WithParamInterface<AbilityPictureCase> {
protected:
    void SetUp() override
    {
        CharGenTest::SetUp();
        Start();
        // The context comes before everything below that calls GL.
        m_pContext = std::make_unique<qdv::test::OffscreenGL>(kPicturesWidth, kPicturesHeight);
        ASSERT_TRUE(m_pContext->IsReady()) << m_pContext->Error();
        // Capabilities and switches belong to the whole process, so they are reset before
        // detection fills them for this context, and again in TearDown().
        ResetGLCapabilities();
        ResetEngineSwitches();
        DetectGLExtensions();
        ConnectGLBackends();
        // Set once the backends are connected, so that a SetUp() stopped by the ASSERT above does
        // not make TearDown() disconnect what was never connected.
        m_bBackends = true;
        GetGuiMan()->OnScreenResize(kPicturesWidth, kPicturesHeight);
    }
    void TearDown() override
    {
        // The page goes first, while the backends are still connected, and the context last, so
        // that whatever is released in between still has a GL context.
        m_pPage.reset();
        if (m_bBackends) {
            DisconnectGLBackends();
            ResetGLCapabilities();
            ResetEngineSwitches();
        }
        CharGenTest::TearDown();
        m_pContext.reset();
    }
    void DrawFrame()
    {
        // Textures still waiting to be loaded are brought in before the frame, otherwise a picture
        // could be missing from the only frame drawn.
        LoadPendingTextures();
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kPicturesWidth, kPicturesHeight);
        // Dithering could shift single pixels away from the exact colour that is compared.
        r_gl.glDisable(GL_DITHER);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glEnable(GL_TEXTURE_2D);
        r_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        // Cleared to black, which is far from all six expected colours, so a picture that was not
        // drawn counts as off.
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        GetGuiMan()->Update(0.0f);
        // Waits until the drawing is complete, since the pixels are read straight afterwards.
        r_gl.glFinish();
    }
    // The pixels of the 7 x 7 square around the screen pixel (from the bottom left) that are not the
    // colour, within 3 a channel.
    int32_t OffColour(int32_t a_nX, int32_t a_nY, const std::array<uint8_t, 3>& a_colour, std::string& r_sSeen) const
    {
        int32_t l_nOff = 0;
        // Reads 49 pixels without a bounds check, so the centre must lie at least 3 pixels inside
        // the frame.
        for (int32_t y = a_nY - 3; y <= a_nY + 3; ++y) {
            for (int32_t x = a_nX - 3; x <= a_nX + 3; ++x) {
                // Pixel() counts rows from the top, hence the flip: row 384 from the bottom is 480
                // - 1 - 384 = 95.
                const uint32_t l_nPixel = m_pContext->Pixel(x, kPicturesHeight - 1 - y);
                // Red sits in the highest byte and the lowest is ignored: 0xC8281EFF unpacks to
                // 200, 40, 30.
                const int32_t l_an[3] = {static_cast<int32_t>(l_nPixel >> 24), static_cast<int32_t>((l_nPixel >> 16) & 0xFF),
                                         static_cast<int32_t>((l_nPixel >> 8) & 0xFF)};
                bool l_bOff = false;
                for (int i = 0; i < 3; ++i) {
                    // A difference of 3 still passes: for an expected 200, 203 is accepted and 204
                    // is not.
                    l_bOff = l_bOff || std::abs(l_an[i] - a_colour[static_cast<size_t>(i)]) > 3;
                }
                if (l_bOff) {
                    ++l_nOff;
                    // Holds the last pixel that was off, for the failure message; it stays as
                    // passed in when none is.
                    r_sSeen = std::to_string(l_an[0]) + " " + std::to_string(l_an[1]) + " " + std::to_string(l_an[2]);
                }
            }
        }
        return l_nOff;
    }

    std::unique_ptr<qdv::test::OffscreenGL> m_pContext;
    bool m_bBackends = false;
    std::unique_ptr<CPanelSheetCharacter> m_pPage;
};

TEST_P(SheetPicturesTest, TheAbilityShowsItsOwnPicture)
{
    const AbilityPictureCase& l_case = GetParam();
    m_pPage = std::make_unique<CPanelSheetCharacter>("PNL_CHRSHT_CHAR2");
    m_pPage->SetScreenPosition(kPageX, kPageY);
    m_pPage->Open();
    DrawFrame();
    std::string l_sSeen;
    EXPECT_EQ(OffColour(kPageX + l_case.x, kPageY - l_case.y, l_case.colour, l_sSeen), 0) << "seen " << l_sSeen;
    m_pPage->Close(0);
}

// The pictures share one column and are 24 pixels apart, from 76 to 196. Their colours differ by
// far more than the tolerance, so two swapped pictures fail as surely as a missing one.
INSTANTIATE_TEST_SUITE_P(
    Abilities, SheetPicturesTest,
    ::testing::Values(AbilityPictureCase{"Strength", 176, 76, {200, 40, 30}},
                      AbilityPictureCase{"Dexterity", 176, 100, {40, 170, 60}},
                      AbilityPictureCase{"Constitution", 176, 124, {210, 120, 30}},
                      AbilityPictureCase{"Intelligence", 176, 148, {40, 90, 210}},
                      AbilityPictureCase{"Wisdom", 176, 172, {140, 60, 190}},
                      AbilityPictureCase{"Charisma", 176, 196, {220, 190, 50}}),
    [](const ::testing::TestParamInfo<AbilityPictureCase>& a_info) { return std::string(a_info.param.name); });

}  // namespace sheet_pictures
}  // namespace chargen_test
