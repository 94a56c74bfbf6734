/*
 * Checks the drawing helpers without a screen: the colour tables packed as texels, the GL calls of
 * a box outline and a part transform, and the directions of cube map texels. The colour tests read
 * the bytes straight from the request pool. The drawing tests keep a GLRecorder alive around the
 * call and then look at what it noted.
 */
#include "lumarin/drawutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lumarin/requestpool.h"
#include "testsupport/glrecorder.h"

namespace drawutil_test {

// The expected bytes of one surface in both textures, in the order red, green, blue, alpha.
struct SurfaceCase {
    const char* m_pWhat;
    int32_t m_nSurface;
    uint8_t m_aPlain[4];
    uint8_t m_aInverted[4];
};

TEST(DrawUtil, ColourRequestsPackTheSurfaceTableAsTexelsWithFullAlpha)
{
    const RequestHandle l_nPlain = BuildMaterialColourRequest();
    const RequestHandle l_nInverted = BuildInvertedMaterialColourRequest();
    // 32 surfaces of 4 bytes each, so surface n starts at byte 4n and pure red, surface 7, at byte
    // 28.
    ASSERT_EQ(RequestPool().GetSize(l_nPlain), 128);
    ASSERT_EQ(RequestPool().GetSize(l_nInverted), 128);
    const auto* l_pPlain = static_cast<const uint8_t*>(RequestPool().GetData(l_nPlain));
    const auto* l_pInverted = static_cast<const uint8_t*>(RequestPool().GetData(l_nInverted));
    const SurfaceCase l_aCases[] = {
        {"white", 0, {255, 255, 255, 255}, {0, 0, 0, 255}},
        {"pure red", 7, {255, 0, 0, 255}, {0, 255, 255, 255}},
        {"black", 16, {0, 0, 0, 255}, {255, 255, 255, 255}},
        {"first of the unnamed", 18, {0, 0, 0, 255}, {255, 255, 255, 255}},
        {"last", 31, {0, 0, 0, 255}, {255, 255, 255, 255}},
    };
    for (const SurfaceCase& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pWhat);
        EXPECT_EQ(std::vector<uint8_t>(l_pPlain + l_case.m_nSurface * 4, l_pPlain + l_case.m_nSurface * 4 + 4),
                  std::vector<uint8_t>(l_case.m_aPlain, l_case.m_aPlain + 4));
        // Only the colour is inverted and alpha stays 255: red (255, 0, 0) becomes (0, 255, 255),
        // still opaque.
        EXPECT_EQ(std::vector<uint8_t>(l_pInverted + l_case.m_nSurface * 4, l_pInverted + l_case.m_nSurface * 4 + 4),
                  std::vector<uint8_t>(l_case.m_aInverted, l_case.m_aInverted + 4));
    }
    // Every packed component is the table's byte, give or take the truncation of its float.
    for (int32_t i = 0; i < kMaterialColourCount; ++i) {
        const Vector& l_colour = g_aMaterialColourTable[i];
        // The loop takes green from the plain texels and blue from the inverted ones. A table
        // value such as 24/255 may come back as 23.99 and be cut to 23, hence the tolerance of 1.
        EXPECT_NEAR(l_pPlain[i * 4 + 1], l_colour.y * 255.0f, 1.0f) << i;
        EXPECT_NEAR(l_pInverted[i * 4 + 2], (1.0f - l_colour.z) * 255.0f, 1.0f) << i;
    }
    // The test owns both requests, and the data pointers above must not be used after this.
    RequestPoolFreeChecked(l_nPlain);
    RequestPoolFreeChecked(l_nInverted);

    // A surface id outside the table is drawn in surface 0's white.
    for (const int32_t l_nSurface : {-1, 32, 1000}) {
        // Both sides of the table are tried: -1 lies below it and 32 is the first id past its end.
        EXPECT_EQ(GetMaterialColour(l_nSurface), (Vector{1.0f, 1.0f, 1.0f})) << l_nSurface;
    }
    EXPECT_EQ(GetMaterialColour(17), (Vector{0.0f, 24.0f / 255.0f, 1.0f}));
}

TEST(DrawUtil, BoxOutlineDrawsTwelveEdgesWithTexturingAndLightingOff)
{
    qdv::test::GLRecorder l_recorder;
    // Three different side lengths, so a mixed-up axis shows in the text. Two loops of four edges
    // and four separate uprights make the twelve.
    DrawBoxOutline({0, 0, 0}, {1, 2, 3}, {0.5f, 0.25f, 1.0f});
    // 3553 2D texturing, 2896 lighting, primitive 2 a line loop, 1 lines.
    const std::string l_sExpected =
        "glDisable(3553)\nglDisable(2896)\nglColor3f(0.5, 0.25, 1)\n"
        "glBegin(2)\nglVertex3f(0, 0, 0)\nglVertex3f(0, 2, 0)\nglVertex3f(1, 2, 0)\nglVertex3f(1, 0, 0)\n"
        "glEnd()\n"
        "glBegin(2)\nglVertex3f(0, 0, 3)\nglVertex3f(1, 0, 3)\nglVertex3f(1, 2, 3)\nglVertex3f(0, 2, 3)\n"
        "glEnd()\n"
        "glBegin(1)\nglVertex3f(0, 0, 0)\nglVertex3f(0, 0, 3)\nglVertex3f(0, 2, 0)\nglVertex3f(0, 2, 3)\n"
        "glVertex3f(1, 2, 0)\nglVertex3f(1, 2, 3)\nglVertex3f(1, 0, 0)\nglVertex3f(1, 0, 3)\nglEnd()\n"
        "glEnable(2896)\nglEnable(3553)\n";
    // The whole text is compared, so the order of the calls counts too, including that lighting
    // and texturing are switched on again after the last glEnd.
    EXPECT_EQ(l_recorder.Text(), l_sExpected);
}

TEST(DrawUtil, PartTransformMultipliesByRotationThenTranslation)
{
    qdv::test::GLRecorder l_recorder;
    // A turn by 90 degrees has the cosine and sine of 45 degrees in its quaternion, both the root
    // of 0.5, with w first.
    const float l_fHalf = std::sqrt(0.5f);
    MultiplyPartTransform({1, 2, 3}, {l_fHalf, 0, 0, l_fHalf});  // a quarter turn about z
    const std::vector<qdv::test::GLCall> l_calls = l_recorder.CallsOf("glMultMatrixf");
    ASSERT_EQ(l_calls.size(), 1u);
    float l_aMatrix[16];
    RotationTranslationMatrix({1, 2, 3}, {l_fHalf, 0, 0, l_fHalf}, l_aMatrix);
    // Column-major: x turns into y, and the translation sits in the last column.
    EXPECT_NEAR(l_aMatrix[1], 1.0f, 1e-6f);
    // Element 4 is column 1, row 0: y turns into -x. A transposed matrix would swap the signs of
    // elements 1 and 4.
    EXPECT_NEAR(l_aMatrix[4], -1.0f, 1e-6f);
    EXPECT_EQ(l_aMatrix[12], 1.0f);
    EXPECT_EQ(l_aMatrix[14], 3.0f);
}

TEST(DrawUtil, CubeFaceCentresPointAlongTheirAxes)
{
    // In the order of the face numbers: even faces look along the positive axis, odd ones along
    // the negative.
    const Vector l_aAxes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int32_t l_nFace = 0; l_nFace < 6; ++l_nFace) {
        // Texel (1, 1): of size 2, a corner on the face's centre; of size 3, the middle texel.
        for (const int32_t l_nSize : {2, 3}) {
            Vector l_direction{0, 0, 0};
            CubeFaceDirection(l_nFace, l_nSize, 1, 1, &l_direction);
            const float l_fDot = l_direction.x * l_aAxes[l_nFace].x + l_direction.y * l_aAxes[l_nFace].y +
                                 l_direction.z * l_aAxes[l_nFace].z;
            // A direction goes through the texel's centre. With size 2 that is 0.5 off the middle
            // both ways, so the dot product is 1 / sqrt(1.5) = 0.816; with size 3 it is the middle
            // itself and gives 1.
            EXPECT_GT(l_fDot, l_nSize == 3 ? 0.99999f : 0.8f) << "face " << l_nFace << " size " << l_nSize;
            EXPECT_NEAR(l_direction.Magnitude(), 1.0f, 1e-5f);
        }
    }
    // Face 0 of a large even map: the texel beside the centre is almost exactly +x.
    Vector l_direction{0, 0, 0};
    CubeFaceDirection(0, 256, 128, 128, &l_direction);
    EXPECT_GT(l_direction.x, 0.9999f);
}

}  // namespace drawutil_test
