#include "testsupport/refraster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace qdv::test {
namespace {

constexpr Rgba kBlack{0, 0, 0, 0};

// A vertex at window position (x, y) of a w x h image, at window depth z, scaled by w in clip space
// (the same window position, a different weight in perspective-correct interpolation).
RefVertex At(int a_nWidth, int a_nHeight, double a_fX, double a_fY, double a_fZ = 0.5, float a_fW = 1.0f)
{
    RefVertex l_v;
    l_v.m_aPosition[0] = float((2.0 * a_fX / a_nWidth - 1.0) * a_fW);
    l_v.m_aPosition[1] = float((2.0 * a_fY / a_nHeight - 1.0) * a_fW);
    l_v.m_aPosition[2] = float((2.0 * a_fZ - 1.0) * a_fW);
    l_v.m_aPosition[3] = a_fW;
    return l_v;
}

RefVertex Coloured(RefVertex a_v, float a_fR, float a_fG, float a_fB, float a_fA = 1.0f)
{
    a_v.m_aColour[0] = a_fR;
    a_v.m_aColour[1] = a_fG;
    a_v.m_aColour[2] = a_fB;
    a_v.m_aColour[3] = a_fA;
    return a_v;
}

RefVertex Textured(RefVertex a_v, float a_fS, float a_fT)
{
    a_v.m_aTexCoord[0] = a_fS;
    a_v.m_aTexCoord[1] = a_fT;
    return a_v;
}

// Pixels a triangle alone covers (1) in a 16 x 16 image.
std::vector<int> Coverage(double a_fX0, double a_fY0, double a_fX1, double a_fY1, double a_fX2, double a_fY2)
{
    RefRasterizer l_raster(16, 16);
    EXPECT_TRUE(l_raster.DrawTriangle(At(16, 16, a_fX0, a_fY0), At(16, 16, a_fX1, a_fY1), At(16, 16, a_fX2, a_fY2)));
    std::vector<int> l_covered(16 * 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            l_covered[y * 16 + x] = l_raster.Image().Get(x, y) == kBlack ? 0 : 1;
        }
    }
    return l_covered;
}

TEST(RefRasterizerTest, CentresOnEdgesCountForLeftAndBottomEdgesOnly)
{
    // A square whose borders run through pixel centres 1.5 .. 5.5, split on its diagonal (which
    // runs through centres too): as GL draws it, columns and rows 1-4, each pixel once. The split
    // is tried in both windings.
    const std::vector<int> l_lower = Coverage(1.5, 1.5, 5.5, 1.5, 5.5, 5.5);
    const std::vector<int> l_upper = Coverage(1.5, 1.5, 1.5, 5.5, 5.5, 5.5);  // clockwise
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int l_nWant = x >= 1 && x <= 4 && y >= 1 && y <= 4 ? 1 : 0;
            EXPECT_EQ(l_lower[y * 16 + x] + l_upper[y * 16 + x], l_nWant) << x << "," << y;
        }
    }
    // The diagonal is the lower triangle's left edge (it goes down in its counter-clockwise order):
    // the centres on it are the lower triangle's.
    EXPECT_EQ(l_lower[2 * 16 + 2], 1);
    EXPECT_EQ(l_upper[2 * 16 + 2], 0);

    // A fan of six around the centre of pixel (8, 8), every spoke and the hub on pixel centres.
    const double l_aRim[6][2] = {{13.5, 8.5}, {11.5, 13.5}, {5.5, 12.5}, {2.5, 8.5}, {6.5, 2.5}, {12.5, 4.5}};
    std::vector<int> l_sum(16 * 16);
    for (int i = 0; i < 6; ++i) {
        const std::vector<int> l_one =
            Coverage(8.5, 8.5, l_aRim[i][0], l_aRim[i][1], l_aRim[(i + 1) % 6][0], l_aRim[(i + 1) % 6][1]);
        for (size_t p = 0; p < l_sum.size(); ++p) {
            l_sum[p] += l_one[p];
        }
    }
    for (size_t p = 0; p < l_sum.size(); ++p) {
        EXPECT_LE(l_sum[p], 1) << "pixel " << p % 16 << "," << p / 16 << " drawn twice";
    }
    EXPECT_EQ(l_sum[8 * 16 + 8], 1) << "the hub's pixel is drawn by exactly one triangle";
    EXPECT_EQ(l_sum[8 * 16 + 12], 1);
}

TEST(RefRasterizerTest, DepthTestKeepsTheNearerTriangleInEitherOrder)
{
    struct Case {
        const char* m_pWhat;
        bool m_bTest;
        RefDepthFunc m_func;
        double m_fFirstZ, m_fSecondZ;
        bool m_bSecondShows;
    };
    const Case l_cases[] = {
        {"nearer drawn second", true, RefDepthFunc::Less, 0.6, 0.3, true},
        {"farther drawn second", true, RefDepthFunc::Less, 0.3, 0.6, false},
        {"equal depth, less", true, RefDepthFunc::Less, 0.4, 0.4, false},
        {"equal depth, less or equal", true, RefDepthFunc::LessEqual, 0.4, 0.4, true},
        {"always", true, RefDepthFunc::Always, 0.3, 0.6, true},
        {"test off: last wins", false, RefDepthFunc::Less, 0.3, 0.6, true},
    };
    for (const Case& l_case : l_cases) {
        RefRasterizer l_raster(8, 8);
        l_raster.SetDepthTest(l_case.m_bTest, l_case.m_func);
        const auto l_draw = [&](double a_fZ, float a_fRed) {
            l_raster.DrawTriangle(Coloured(At(8, 8, 0, 0, a_fZ), a_fRed, 0, 0),
                                  Coloured(At(8, 8, 8, 0, a_fZ), a_fRed, 0, 0),
                                  Coloured(At(8, 8, 0, 8, a_fZ), a_fRed, 0, 0));
        };
        l_draw(l_case.m_fFirstZ, 1.0f);
        l_draw(l_case.m_fSecondZ, 0.0f);
        EXPECT_EQ(l_raster.Image().Get(1, 1).m_nR, l_case.m_bSecondShows ? 0 : 255) << l_case.m_pWhat;
    }

    // Depth is interpolated in window space and kept with 24 bits; a fragment past the far plane
    // is dropped as clipping would drop it.
    RefRasterizer l_raster(8, 8);
    l_raster.SetDepthTest(true);
    l_raster.DrawTriangle(At(8, 8, 0, 0, 0.0), At(8, 8, 8, 0, 1.0), At(8, 8, 0, 8, 0.0, 2.0f));
    EXPECT_EQ(l_raster.GetDepth(3, 0), uint32_t(std::lround(3.5 / 8 * 16777215.0)));
    RefRasterizer l_clipped(8, 8);
    l_clipped.DrawTriangle(At(8, 8, 0, 0, 1.5), At(8, 8, 8, 0, 1.5), At(8, 8, 0, 8, 0.5));
    EXPECT_EQ(l_clipped.Image().Get(1, 1), kBlack) << "depth 1.3125";
    EXPECT_NE(l_clipped.Image().Get(1, 5), kBlack) << "depth 0.8125";
}

TEST(RefRasterizerTest, ColourIsInterpolatedPerspectiveCorrectly)
{
    struct Case {
        const char* m_pWhat;
        float m_fRedW;
        Rgba m_want;
    };
    // At the centre of (1, 1) the screen weights are 5/8 red, 3/16 green, 3/16 blue. With the red
    // vertex at w = 2 they become 5/16, 3/16, 3/16 over their sum of 11/16.
    const Case l_cases[] = {
        {"affine", 1.0f, {159, 48, 48, 255}},
        {"red vertex twice as far", 2.0f, {116, 70, 70, 255}},
    };
    for (const Case& l_case : l_cases) {
        RefRasterizer l_raster(8, 8);
        ASSERT_TRUE(l_raster.DrawTriangle(Coloured(At(8, 8, 0, 0, 0.5, l_case.m_fRedW), 1, 0, 0),
                                          Coloured(At(8, 8, 8, 0), 0, 1, 0), Coloured(At(8, 8, 0, 8), 0, 0, 1)));
        EXPECT_EQ(l_raster.Image().Get(1, 1), l_case.m_want) << l_case.m_pWhat;
    }

    // Colours out of range are clamped.
    RefRasterizer l_raster(4, 4);
    l_raster.DrawTriangle(Coloured(At(4, 4, 0, 0), 2, -1, 0.5f), Coloured(At(4, 4, 4, 0), 2, -1, 0.5f),
                          Coloured(At(4, 4, 0, 4), 2, -1, 0.5f));
    EXPECT_EQ(l_raster.Image().Get(0, 0), (Rgba{255, 0, 128, 255}));
}

TEST(RefRasterizerTest, TexturesAreSampledNearestWithRepeatAndModulateTheColour)
{
    // Texel rows bottom first: red, green / blue, white.
    RgbaImage l_texture(2, 2);
    l_texture.Set(0, 0, {255, 0, 0, 255});
    l_texture.Set(1, 0, {0, 255, 0, 255});
    l_texture.Set(0, 1, {0, 0, 255, 255});
    l_texture.Set(1, 1, {255, 255, 255, 255});
    struct Case {
        const char* m_pWhat;
        float m_fRepeat;
        float m_fGrey;
        // Texel (column, row) seen at pixel (x, 0) and (x, 3) for x = 0..3.
        int m_aBottom[4];
        int m_aTop[4];
        uint8_t m_nWhite;
    };
    const Case l_cases[] = {
        {"once: two pixels per texel", 1.0f, 1.0f, {0, 0, 1, 1}, {2, 2, 3, 3}, 255},
        {"twice: a texel per pixel", 2.0f, 1.0f, {0, 1, 0, 1}, {2, 3, 2, 3}, 255},
        {"half-grey colour", 1.0f, 0.5f, {0, 0, 1, 1}, {2, 2, 3, 3}, 128},
    };
    for (const Case& l_case : l_cases) {
        RefRasterizer l_raster(4, 4);
        l_raster.SetTexture(&l_texture);
        const float l_fS = l_case.m_fRepeat;
        const float l_fG = l_case.m_fGrey;
        const RefVertex l_a = Textured(Coloured(At(4, 4, 0, 0), l_fG, l_fG, l_fG), 0, 0);
        const RefVertex l_b = Textured(Coloured(At(4, 4, 4, 0), l_fG, l_fG, l_fG), l_fS, 0);
        const RefVertex l_c = Textured(Coloured(At(4, 4, 4, 4), l_fG, l_fG, l_fG), l_fS, l_fS);
        const RefVertex l_d = Textured(Coloured(At(4, 4, 0, 4), l_fG, l_fG, l_fG), 0, l_fS);
        ASSERT_TRUE(l_raster.DrawTriangle(l_a, l_b, l_c));
        ASSERT_TRUE(l_raster.DrawTriangle(l_a, l_c, l_d));
        for (int x = 0; x < 4; ++x) {
            const auto l_texel = [&](int a_nIndex) {
                const Rgba l_t = l_texture.Get(a_nIndex % 2, a_nIndex / 2);
                const auto l_scale = [&](uint8_t a_n) { return uint8_t(a_n == 255 ? l_case.m_nWhite : a_n); };
                return Rgba{l_scale(l_t.m_nR), l_scale(l_t.m_nG), l_scale(l_t.m_nB), 255};
            };
            EXPECT_EQ(l_raster.Image().Get(x, 0), l_texel(l_case.m_aBottom[x])) << l_case.m_pWhat << " x " << x;
            EXPECT_EQ(l_raster.Image().Get(x, 3), l_texel(l_case.m_aTop[x])) << l_case.m_pWhat << " x " << x;
        }
    }
}

TEST(RefRasterizerTest, EdgeMaskHoldsThePixelsEdgesCross)
{
    RefRasterizer l_raster(8, 8);
    ASSERT_TRUE(l_raster.DrawTriangle(At(8, 8, 0.5, 0.5), At(8, 8, 7.5, 0.5), At(8, 8, 0.5, 7.5)));
    const PixelMask& l_mask = l_raster.EdgeMask();
    EXPECT_TRUE(l_mask.IsSet(3, 0)) << "bottom edge";
    EXPECT_TRUE(l_mask.IsSet(0, 4)) << "left edge";
    EXPECT_TRUE(l_mask.IsSet(4, 3)) << "diagonal through (4.5, 3.5)";
    EXPECT_FALSE(l_mask.IsSet(2, 2)) << "inside";
    EXPECT_FALSE(l_mask.IsSet(6, 6)) << "outside";

    // The mask forgives exactly where another rasterizer's edge decisions may differ.
    RgbaImage l_shifted = l_raster.Image();
    l_shifted.Set(4, 3, kBlack);
    l_shifted.Set(3, 0, kBlack);
    EXPECT_TRUE(CompareImages(l_raster.Image(), l_shifted, {.m_pForgiven = &l_mask}).m_bMatch);
    l_shifted.Set(2, 2, kBlack);
    EXPECT_FALSE(CompareImages(l_raster.Image(), l_shifted, {.m_pForgiven = &l_mask}).m_bMatch);

    l_raster.Clear(kBlack);
    EXPECT_EQ(l_raster.EdgeMask().Count(), 0);
}

TEST(RefRasterizerTest, TrianglesItCannotDrawAreRefusedAndDrawNothing)
{
    const float l_fNaN = std::numeric_limits<float>::quiet_NaN();
    RefVertex l_behind = At(8, 8, 4, 4);
    l_behind.m_aPosition[3] = 0.0f;
    RefVertex l_nan = At(8, 8, 4, 4);
    l_nan.m_aPosition[0] = l_nan.m_aPosition[0] * l_fNaN;
    RefVertex l_far = At(8, 8, 4, 4);
    l_far.m_aPosition[0] = 1e9f;
    for (const RefVertex& l_bad : {l_behind, l_nan, l_far}) {
        RefRasterizer l_raster(8, 8);
        EXPECT_FALSE(l_raster.DrawTriangle(At(8, 8, 0, 0), At(8, 8, 8, 0), l_bad));
        EXPECT_EQ(l_raster.EdgeMask().Count(), 0);
        EXPECT_EQ(l_raster.Image().Bytes(), RgbaImage(8, 8).Bytes());
    }
    // No area: nothing to draw, and nothing wrong.
    RefRasterizer l_raster(8, 8);
    EXPECT_TRUE(l_raster.DrawTriangle(At(8, 8, 0, 0), At(8, 8, 4, 4), At(8, 8, 8, 8)));
    EXPECT_EQ(l_raster.Image().Bytes(), RgbaImage(8, 8).Bytes());
}

}  // namespace
}  // namespace qdv::test
