/*
 * Draws triangles in software into a colour image, a depth buffer and a mask of edge pixels, which
 * share one size and the index y * width + x. DrawTriangle projects and snaps its vertices, marks
 * the edges, then tests the pixel centres near the triangle with integer edge values; the same
 * values become the weights for depth, colour and texture coordinates. Clear resets all three
 * buffers, while the depth mode and the texture stay set from one triangle to the next.
 */
#include "testsupport/refraster.h"

#include <algorithm>
#include <cmath>

namespace qdv::test {

namespace refraster_detail {

constexpr int64_t kSubpixels = 256;
constexpr double kMaxDepth = 16777215.0;  // 24 bits
// Window positions beyond this many pixels outside the image are refused: the fixed-point edge
// products stay far inside 64 bits.
constexpr double kGuardBand = 1 << 20;

// A projected vertex. m_pSource points at the caller's vertex, so it is valid only during
// DrawTriangle.
struct WindowVertex {
    int64_t m_nX;  // 1/256 pixel
    int64_t m_nY;
    double m_fZ;
    double m_fInvW;
    const RefVertex* m_pSource;
};

// Twice the signed area of (a, b, p): positive when p lies left of a->b, y up.
int64_t EdgeValue(const WindowVertex& a_a, const WindowVertex& a_b, int64_t a_nX, int64_t a_nY)
{
    // For a = (0, 0), b = (256, 0) and p = (128, 128) this is 256 * 128 - 0 = 32768, so p lies on
    // the left. Vertices stay within 2^28 units and their differences within 2^29, which keeps
    // each product within about 2^58.
    return (a_b.m_nX - a_a.m_nX) * (a_nY - a_a.m_nY) - (a_b.m_nY - a_a.m_nY) * (a_nX - a_a.m_nX);
}

// In a counter-clockwise triangle, an edge going down is a left edge and a level edge going right
// is a bottom edge: centres on them are drawn.
bool OwnsCentres(const WindowVertex& a_a, const WindowVertex& a_b)
{
    const int64_t l_nDy = a_b.m_nY - a_a.m_nY;
    // Two triangles side by side walk their shared edge in opposite directions, so exactly one of
    // them owns it.
    return l_nDy < 0 || (l_nDy == 0 && a_b.m_nX > a_a.m_nX);
}

uint8_t ToUnorm8(double a_f)
{
    // Clamping first keeps the cast in range; lround takes halves away from zero, so 0.5 gives
    // 127.5 and then 128.
    return static_cast<uint8_t>(std::lround(std::clamp(a_f, 0.0, 1.0) * 255.0));
}

uint32_t ToDepth24(double a_f)
{
    return static_cast<uint32_t>(std::lround(std::clamp(a_f, 0.0, 1.0) * kMaxDepth));
}

}  // namespace refraster_detail

RefRasterizer::RefRasterizer(int a_nWidth, int a_nHeight) : m_image(a_nWidth, a_nHeight)
{
    // Sizes come from the image, not the arguments: for a size of zero or below the image is
    // empty, and the mask must agree.
    m_edges.m_nWidth = m_image.Width();
    m_edges.m_nHeight = m_image.Height();
    Clear({}, 1.0f);
}

void RefRasterizer::Clear(Rgba a_colour, float a_fDepth)
{
    m_image = RgbaImage(m_image.Width(), m_image.Height(), a_colour);
    const size_t l_nPixels = size_t(m_image.Width()) * size_t(m_image.Height());
    m_depth.assign(l_nPixels, refraster_detail::ToDepth24(a_fDepth));
    m_edges.m_bits.assign(l_nPixels, 0);
}

void RefRasterizer::SetDepthTest(bool a_bEnabled, RefDepthFunc a_func)
{
    m_bDepthTest = a_bEnabled;
    m_depthFunc = a_func;
}

uint32_t RefRasterizer::GetDepth(int a_nX, int a_nY) const
{
    return m_image.Contains(a_nX, a_nY) ? m_depth[size_t(a_nY) * size_t(m_image.Width()) + size_t(a_nX)] : 0;
}

bool RefRasterizer::DrawTriangle(const RefVertex& a_a, const RefVertex& a_b, const RefVertex& a_c)
{
    using namespace refraster_detail;
    const int l_nWidth = m_image.Width();
    const int l_nHeight = m_image.Height();
    WindowVertex l_v[3];
    const RefVertex* l_pIn[3] = {&a_a, &a_b, &a_c};
    double l_aWindowX[3];
    double l_aWindowY[3];
    for (int i = 0; i < 3; ++i) {
        const float* l_pPos = l_pIn[i]->m_aPosition;
        const double l_fW = l_pPos[3];
        // Written as a negation so that NaN is refused as well. The mask and buffers are untouched
        // until all three vertices have passed.
        if (!(l_fW > 0.0) || !std::isfinite(l_fW)) {
            return false;
        }
        const double l_fX = (double(l_pPos[0]) / l_fW + 1.0) * 0.5 * l_nWidth;
        const double l_fY = (double(l_pPos[1]) / l_fW + 1.0) * 0.5 * l_nHeight;
        const double l_fZ = (double(l_pPos[2]) / l_fW + 1.0) * 0.5;
        if (!std::isfinite(l_fX) || !std::isfinite(l_fY) || !std::isfinite(l_fZ) || std::fabs(l_fX) > kGuardBand ||
            std::fabs(l_fY) > kGuardBand) {
            return false;
        }
        l_v[i] = {std::llround(l_fX * kSubpixels), std::llround(l_fY * kSubpixels), l_fZ, 1.0 / l_fW, l_pIn[i]};
        // Taken back from the snapped values, so that MarkEdge sees the same edges as the coverage
        // test.
        l_aWindowX[i] = double(l_v[i].m_nX) / kSubpixels;
        l_aWindowY[i] = double(l_v[i].m_nY) / kSubpixels;
    }
    int64_t l_nArea = EdgeValue(l_v[0], l_v[1], l_v[2].m_nX, l_v[2].m_nY);
    if (l_nArea == 0) {
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        MarkEdge(l_aWindowX[i], l_aWindowY[i], l_aWindowX[(i + 1) % 3], l_aWindowY[(i + 1) % 3]);
    }
    if (l_nArea < 0) {
        // Both facings are drawn; turning the triangle counter-clockwise keeps one edge rule.
        std::swap(l_v[1], l_v[2]);
        l_nArea = -l_nArea;
    }

    // The pixel holding a fixed-point coordinate, rounding down below zero too.
    auto l_pixelOf = [](int64_t a_nSub) {
        // Plain division would round towards zero: -1 gives -(256 / 256) = -1 here, and -257 gives
        // -(512 / 256) = -2.
        return static_cast<int>(a_nSub >= 0 ? a_nSub / kSubpixels : -((-a_nSub + kSubpixels - 1) / kSubpixels));
    };
    // The box has a pixel to spare on each side and is cut to the image; the edge test decides
    // what is covered.
    const int l_nMinX = std::max(0, l_pixelOf(std::min({l_v[0].m_nX, l_v[1].m_nX, l_v[2].m_nX})) - 1);
    const int l_nMaxX = std::min(l_nWidth - 1, l_pixelOf(std::max({l_v[0].m_nX, l_v[1].m_nX, l_v[2].m_nX})) + 1);
    const int l_nMinY = std::max(0, l_pixelOf(std::min({l_v[0].m_nY, l_v[1].m_nY, l_v[2].m_nY})) - 1);
    const int l_nMaxY = std::min(l_nHeight - 1, l_pixelOf(std::max({l_v[0].m_nY, l_v[1].m_nY, l_v[2].m_nY})) + 1);
    // Entry i belongs to the edge opposite vertex i, in the same order as l_aEdge below.
    const bool l_aOwns[3] = {OwnsCentres(l_v[1], l_v[2]), OwnsCentres(l_v[2], l_v[0]), OwnsCentres(l_v[0], l_v[1])};

    for (int y = l_nMinY; y <= l_nMaxY; ++y) {
        for (int x = l_nMinX; x <= l_nMaxX; ++x) {
            const int64_t l_nCx = int64_t{x} * kSubpixels + kSubpixels / 2;
            const int64_t l_nCy = int64_t{y} * kSubpixels + kSubpixels / 2;
            // The weight of each vertex is the edge value of the opposite edge.
            const int64_t l_aEdge[3] = {EdgeValue(l_v[1], l_v[2], l_nCx, l_nCy),
                                        EdgeValue(l_v[2], l_v[0], l_nCx, l_nCy),
                                        EdgeValue(l_v[0], l_v[1], l_nCx, l_nCy)};
            bool l_bInside = true;
            for (int i = 0; i < 3 && l_bInside; ++i) {
                l_bInside = l_aEdge[i] > 0 || (l_aEdge[i] == 0 && l_aOwns[i]);
            }
            if (!l_bInside) {
                continue;
            }
            double l_aWeight[3];
            for (int i = 0; i < 3; ++i) {
                // The three edge values add up to l_nArea, so the weights add up to 1.
                l_aWeight[i] = double(l_aEdge[i]) / double(l_nArea);
            }
            const double l_fZ = l_aWeight[0] * l_v[0].m_fZ + l_aWeight[1] * l_v[1].m_fZ + l_aWeight[2] * l_v[2].m_fZ;
            // This must come before ToDepth24, which would clamp such a depth into range.
            if (l_fZ < 0.0 || l_fZ > 1.0) {
                continue;
            }
            const size_t l_nIndex = size_t(y) * size_t(l_nWidth) + size_t(x);
            const uint32_t l_nDepth = ToDepth24(l_fZ);
            // Depths are compared after rounding to 24 bits. With the test off the stored depth
            // stays as it was.
            if (m_bDepthTest) {
                const uint32_t l_nStored = m_depth[l_nIndex];
                const bool l_bPass = m_depthFunc == RefDepthFunc::Always ||
                                     (m_depthFunc == RefDepthFunc::Less && l_nDepth < l_nStored) ||
                                     (m_depthFunc == RefDepthFunc::LessEqual && l_nDepth <= l_nStored);
                if (!l_bPass) {
                    continue;
                }
                m_depth[l_nIndex] = l_nDepth;
            }

            // Perspective-correct weights: interpolate attribute / w and divide by interpolated 1 / w.
            double l_aPersp[3];
            double l_fSum = 0.0;
            for (int i = 0; i < 3; ++i) {
                // With weights 0.5 and 0.5 on vertices of w 1 and 3, the products are 0.5 and
                // 0.167, so the nearer vertex counts for 0.75.
                l_aPersp[i] = l_aWeight[i] * l_v[i].m_fInvW;
                l_fSum += l_aPersp[i];
            }
            auto l_attr = [&](auto a_get) {
                double l_f = 0.0;
                for (int i = 0; i < 3; ++i) {
                    l_f += l_aPersp[i] * double(a_get(*l_v[i].m_pSource));
                }
                return l_f / l_fSum;
            };
            double l_aColour[4];
            for (int c = 0; c < 4; ++c) {
                // Clamped before the texel scales it: a colour of 2 and a texel of one half give
                // one half, not 1.
                l_aColour[c] = std::clamp(l_attr([c](const RefVertex& a_v) { return a_v.m_aColour[c]; }), 0.0, 1.0);
            }
            if (m_pTexture != nullptr && !m_pTexture->IsEmpty()) {
                const double l_fS = l_attr([](const RefVertex& a_v) { return a_v.m_aTexCoord[0]; });
                const double l_fT = l_attr([](const RefVertex& a_v) { return a_v.m_aTexCoord[1]; });
                // On a texture 4 wide, s = -0.25 has the fraction 0.75 and picks texel 3, while s
                // = 1 wraps to texel 0.
                const int l_nTw = m_pTexture->Width();
                const int l_nTh = m_pTexture->Height();
                // Repeat keeps the fraction; a fraction that rounds up to 1 stays on the last texel.
                const int l_nU =
                    std::clamp(static_cast<int>(std::floor((l_fS - std::floor(l_fS)) * l_nTw)), 0, l_nTw - 1);
                const int l_nV =
                    std::clamp(static_cast<int>(std::floor((l_fT - std::floor(l_fT)) * l_nTh)), 0, l_nTh - 1);
                const Rgba l_texel = m_pTexture->Get(l_nU, l_nV);
                l_aColour[0] *= l_texel.m_nR / 255.0;
                l_aColour[1] *= l_texel.m_nG / 255.0;
                l_aColour[2] *= l_texel.m_nB / 255.0;
                l_aColour[3] *= l_texel.m_nA / 255.0;
            }
            const Rgba l_out = {ToUnorm8(l_aColour[0]), ToUnorm8(l_aColour[1]), ToUnorm8(l_aColour[2]),
                                ToUnorm8(l_aColour[3])};
            m_image.Set(x, y, l_out);
        }
    }
    return true;
}

void RefRasterizer::MarkEdge(double a_fX0, double a_fY0, double a_fX1, double a_fY1)
{
    // The margin lets an edge lying on a pixel border reach both neighbours: a vertical one at x =
    // 5 marks columns 4 and 5.
    const int l_nMinX = std::max(0, static_cast<int>(std::floor(std::min(a_fX0, a_fX1))) - 1);
    const int l_nMaxX = std::min(m_edges.m_nWidth - 1, static_cast<int>(std::floor(std::max(a_fX0, a_fX1))) + 1);
    const int l_nMinY = std::max(0, static_cast<int>(std::floor(std::min(a_fY0, a_fY1))) - 1);
    const int l_nMaxY = std::min(m_edges.m_nHeight - 1, static_cast<int>(std::floor(std::max(a_fY0, a_fY1))) + 1);
    const double l_fDx = a_fX1 - a_fX0;
    const double l_fDy = a_fY1 - a_fY0;
    for (int y = l_nMinY; y <= l_nMaxY; ++y) {
        for (int x = l_nMinX; x <= l_nMaxX; ++x) {
            // Clip the segment's parameter range to the pixel square [x, x+1] x [y, y+1].
            double l_fLow = 0.0;
            double l_fHigh = 1.0;
            auto l_clip = [&](double a_fStart, double a_fDelta, double a_fMin, double a_fMax) {
                // An edge that does not move along this axis lies between the two borders or
                // misses the pixel; dividing by its zero delta is avoided.
                if (a_fDelta == 0.0) {
                    return a_fStart >= a_fMin && a_fStart <= a_fMax;
                }
                double l_fT0 = (a_fMin - a_fStart) / a_fDelta;
                double l_fT1 = (a_fMax - a_fStart) / a_fDelta;
                if (l_fT0 > l_fT1) {
                    std::swap(l_fT0, l_fT1);
                }
                l_fLow = std::max(l_fLow, l_fT0);
                l_fHigh = std::min(l_fHigh, l_fT1);
                // For an edge from x = 0.5 to 2.5, pixel 1 keeps the parameters 0.25 to 0.75.
                // Equal ends count, so touching a corner is enough.
                return l_fLow <= l_fHigh;
            };
            if (l_clip(a_fX0, l_fDx, x, x + 1.0) && l_clip(a_fY0, l_fDy, y, y + 1.0)) {
                m_edges.m_bits[size_t(y) * size_t(m_edges.m_nWidth) + size_t(x)] = 1;
            }
        }
    }
}

}  // namespace qdv::test
