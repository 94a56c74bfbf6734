// The GUI drawn by the engine on offscreen Mesa: two overlapping panels, a tooltip and the pointer
// match the picture painted from their generated quads, the later over the earlier.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "guitoolkit/paneltextbubble.h"
#include "guitoolkitfixture.h"
#include "testsupport/imagecompare.h"

namespace guiman_offscreen_test {

using guitoolkit_test::GuiToolkitTest;
using guitoolkit_test::RecordingPanel;
using qdv::test::PixelMask;
using qdv::test::Rgba;
using qdv::test::RgbaImage;

struct PaintedQuad {
    int32_t m_nX;
    int32_t m_nY;
    int32_t m_nWidth;
    int32_t m_nHeight;
    std::array<uint8_t, 3> m_colour;
};

// The picture the quads make, painted in drawing order, and the pixels along their edges that two
// correct rasterizers may give either side.
void Paint(const std::vector<PaintedQuad>& a_quads, RgbaImage& r_image, PixelMask& r_edges)
{
    r_edges.m_nWidth = r_image.Width();
    r_edges.m_nHeight = r_image.Height();
    r_edges.m_bits.assign(static_cast<size_t>(r_image.Width() * r_image.Height()), 0);
    auto l_forgive = [&](int32_t a_nX, int32_t a_nY) {
        for (int32_t y = a_nY - 1; y <= a_nY; ++y) {
            for (int32_t x = a_nX - 1; x <= a_nX; ++x) {
                if (r_image.Contains(x, y)) {
                    r_edges.m_bits[static_cast<size_t>(y * r_image.Width() + x)] = 1;
                }
            }
        }
    };
    for (const PaintedQuad& r_quad : a_quads) {
        for (int32_t y = r_quad.m_nY; y < r_quad.m_nY + r_quad.m_nHeight; ++y) {
            for (int32_t x = r_quad.m_nX; x < r_quad.m_nX + r_quad.m_nWidth; ++x) {
                r_image.Set(x, y, Rgba{r_quad.m_colour[0], r_quad.m_colour[1], r_quad.m_colour[2], 255});
            }
        }
        for (int32_t x = r_quad.m_nX; x <= r_quad.m_nX + r_quad.m_nWidth; ++x) {
            l_forgive(x, r_quad.m_nY);
            l_forgive(x, r_quad.m_nY + r_quad.m_nHeight);
        }
        for (int32_t y = r_quad.m_nY; y <= r_quad.m_nY + r_quad.m_nHeight; ++y) {
            l_forgive(r_quad.m_nX, y);
            l_forgive(r_quad.m_nX + r_quad.m_nWidth, y);
        }
    }
}

class GuiOffscreenTest : public GuiToolkitTest {};

TEST_F(GuiOffscreenTest, PanelsTooltipAndPointerShowTheirQuadsTheLaterOverTheEarlier)
{
    WriteDialogFont();
    WriteQuad("PNL_BUBBLE1_100", 100, 20, {90, 90, 90});
    RecordingPanel l_back;
    RecordingPanel l_front;
    OpenAt(l_back, "tst_wide", 10, 10);
    OpenAt(l_front, "tst_small", 100, 60);
    // The pointer at (40, 120): the tooltip's top edge is 40 pixels below it, 12 to its right.
    m_pGui->OnMouseMove(40, 120);
    m_pGui->ShowTooltip(CTavString(""), 0);
    ASSERT_NE(m_pGui->GetTooltip(), nullptr);
    ASSERT_EQ(m_pGui->GetTooltip()->m_nPlate, 0);
    m_env.LoadTextures();
    m_env.ClearFrame(0, 0, 0);
    Frame();

    RgbaImage l_expected(m_env.Width(), m_env.Height(), Rgba{0, 0, 0, 255});
    PixelMask l_edges;
    Paint({{10, 10, 120, 80, {200, 0, 0}},
           {100, 60, 40, 30, {0, 0, 200}},
           {52, 80, 100, 20, {90, 90, 90}},
           {40, 120, 4, 4, {255, 255, 0}}},
          l_expected, l_edges);
    qdv::test::ImageCompareOptions l_options;
    l_options.m_nTolerance = 3;
    l_options.m_pForgiven = &l_edges;
    const qdv::test::ImageCompareResult l_result = qdv::test::CompareImages(l_expected, m_env.ReadImage(), l_options);
    EXPECT_TRUE(l_result.m_bMatch) << l_result.m_sMessage;
}

}  // namespace guiman_offscreen_test
