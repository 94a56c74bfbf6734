// A small reference rasterizer of our own, from which rendering tests make the images they expect
// of GL: filled triangles with a depth test, per-vertex colour and nearest texturing, drawn into
// an RGBA image with GL's conventions, so that what the driver draws can be compared pixel by
// pixel.
//
// Conventions, as GL with culling off, a viewport over the whole image and depth range [0, 1]:
// - Positions are clip coordinates; after the divide by w, x and y map to window coordinates with
//   y up and z to depth. Window positions are snapped to 1/256 of a pixel.
// - A pixel is covered when its centre (x + 0.5, y + 0.5) lies inside the triangle. A centre on an
//   edge counts only for a left edge or a bottom edge (the top-left rule of an image stored top row
//   first), so two triangles sharing an edge draw each pixel of it once.
// - Colour and texture coordinates are interpolated perspective-correctly, depth linearly in window
//   space; fragments with depth outside [0, 1] are dropped, as clipping would drop them. Depth is
//   kept with 24 bits. Colours are clamped to [0, 1] and stored as round(c * 255).
// - The texture is sampled nearest with repeat wrapping and modulates the colour.
//
// Triangles are not clipped otherwise: a vertex behind the eye (w <= 0) refuses the triangle.
#pragma once

#include <cstdint>
#include <vector>

#include "testsupport/imagecompare.h"

namespace qdv::test {

struct RefVertex {
    float m_aPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_aColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_aTexCoord[2] = {0.0f, 0.0f};
};

enum class RefDepthFunc { Less, LessEqual, Always };

class RefRasterizer {
public:
    // Cleared to transparent black and depth 1.
    RefRasterizer(int a_nWidth, int a_nHeight);

    // Colour and depth of every pixel; the edge mask is emptied too.
    void Clear(Rgba a_colour, float a_fDepth = 1.0f);
    // Off by default, as in GL; when on, a passing fragment writes its depth.
    void SetDepthTest(bool a_bEnabled, RefDepthFunc a_func = RefDepthFunc::Less);
    // Nearest, repeat, modulate; null draws colour alone. The image is not copied: it must live
    // while triangles are drawn.
    void SetTexture(const RgbaImage* a_pTexture) { m_pTexture = a_pTexture; }

    // Draws one triangle; false, drawing nothing, when a vertex has w <= 0 or a position that is
    // not finite or lies far outside the image. A triangle without area draws nothing and is true.
    bool DrawTriangle(const RefVertex& a_a, const RefVertex& a_b, const RefVertex& a_c);

    const RgbaImage& Image() const { return m_image; }
    // Depth of pixel (x, y) in 24-bit units; 0 outside.
    uint32_t GetDepth(int a_nX, int a_nY) const;
    // Pixels an edge of a triangle drawn since the last clear passes through (the pixel's square,
    // borders included): where another rasterizer may decide a centre differently.
    const PixelMask& EdgeMask() const { return m_edges; }

private:
    void MarkEdge(double a_fX0, double a_fY0, double a_fX1, double a_fY1);

    RgbaImage m_image;
    std::vector<uint32_t> m_depth;
    PixelMask m_edges;
    const RgbaImage* m_pTexture = nullptr;
    bool m_bDepthTest = false;
    RefDepthFunc m_depthFunc = RefDepthFunc::Less;
};

}  // namespace qdv::test
