// The NV program layer on the driver: programs drawn offscreen against fixed-function drawing and
// computed colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gldispatch.h"
#include "platform/nvprogram.h"
#include "testsupport/offscreengl.h"

namespace nvprogram_draw_test {

constexpr int kSize = 32;

class NVProgramDraw : public ::testing::Test {
protected:
    NVProgramDraw() : m_gl(kSize, kSize), m_d(qdv::gl::GL()) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsReady()) << m_gl.Error();
        ASSERT_TRUE(qdv::gl::IsNVProgramLayerActive());
        m_d.glViewport(0, 0, kSize, kSize);
    }

    // Loads a text into a new program and binds it; 0 when the layer refused it.
    GLuint Load(const std::string& a_sText)
    {
        GLuint l_nId = 0;
        m_d.glGenProgramsNV(1, &l_nId);
        m_d.glLoadProgramNV(GL_VERTEX_PROGRAM_NV, l_nId, static_cast<GLsizei>(a_sText.size()),
                            reinterpret_cast<const GLubyte*>(a_sText.data()));
        if (m_d.glGetError() != GL_NO_ERROR) {
            ADD_FAILURE() << qdv::gl::NVProgramLayerLastError();
            return 0;
        }
        m_d.glBindProgramNV(GL_VERTEX_PROGRAM_NV, l_nId);
        return l_nId;
    }

    void Clear()
    {
        m_d.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        m_d.glClear(GL_COLOR_BUFFER_BIT);
    }

    // The pixels of a colour, top row first, as a mask.
    std::vector<bool> Coverage(uint32_t a_nColour) const
    {
        const std::vector<uint8_t> l_pixels = m_gl.ReadPixels();
        std::vector<bool> l_mask(kSize * kSize);
        for (int i = 0; i < kSize * kSize; ++i) {
            const uint32_t l_nPixel = (uint32_t{l_pixels[4 * i]} << 24) | (uint32_t{l_pixels[4 * i + 1]} << 16) |
                                      (uint32_t{l_pixels[4 * i + 2]} << 8) | l_pixels[4 * i + 3];
            l_mask[i] = l_nPixel == a_nColour;
        }
        return l_mask;
    }

    static int CountDifferent(const std::vector<bool>& a_a, const std::vector<bool>& a_b)
    {
        int l_nCount = 0;
        for (size_t i = 0; i < a_a.size(); ++i) {
            l_nCount += a_a[i] != a_b[i] ? 1 : 0;
        }
        return l_nCount;
    }

    static int CountSet(const std::vector<bool>& a_mask)
    {
        return CountDifferent(a_mask, std::vector<bool>(a_mask.size(), false));
    }

    // A perspective camera looking at a turned triangle: a matrix pair a program must follow.
    void SetCamera()
    {
        m_d.glMatrixMode(GL_PROJECTION);
        m_d.glLoadIdentity();
        m_d.glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10.0);
        m_d.glMatrixMode(GL_MODELVIEW);
        m_d.glLoadIdentity();
        m_d.glTranslatef(0.2f, -0.1f, -2.2f);
        m_d.glRotatef(35.0f, 0.3f, 0.2f, 1.0f);
    }

    void DrawTriangle()
    {
        m_d.glBegin(GL_TRIANGLES);
        m_d.glVertex3f(-1.5f, -1.0f, 0.2f);
        m_d.glVertex3f(1.2f, -1.3f, -0.4f);
        m_d.glVertex3f(0.1f, 1.4f, 0.0f);
        m_d.glEnd();
    }

    qdv::test::OffscreenGL m_gl;
    qdv::gl::Dispatch& m_d;
};

const char* const kTransformRed =
    "!!VP1.0\n"
    "DP4 o[HPOS].x, c[0], v[OPOS];DP4 o[HPOS].y, c[1], v[OPOS];DP4 o[HPOS].z, c[2], v[OPOS];"
    "DP4 o[HPOS].w, c[3], v[OPOS];MOV o[COL0], c[40];END";

TEST_F(NVProgramDraw, TrackedModelviewProjectionDrawsWhereFixedFunctionDraws)
{
    SetCamera();
    Clear();
    m_d.glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    DrawTriangle();
    const std::vector<bool> l_fixed = Coverage(0xFF0000FFu);
    ASSERT_GT(CountSet(l_fixed), 100);

    // Loaded before the matrix is tracked: tracking writes the program out again.
    ASSERT_NE(Load(kTransformRed), 0u);
    m_d.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, 0, GL_MODELVIEW_PROJECTION_NV, GL_IDENTITY_NV);
    m_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, 40, 1.0f, 0.0f, 0.0f, 1.0f);
    m_d.glEnable(GL_VERTEX_PROGRAM_NV);
    Clear();
    DrawTriangle();
    m_d.glDisable(GL_VERTEX_PROGRAM_NV);
    EXPECT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Edge pixels may fall either way between the two transforms.
    EXPECT_LE(CountDifferent(Coverage(0xFF0000FFu), l_fixed), 6);

    // The tracked registers read as the matrix rows; untracked they keep the last rows.
    GLfloat l_aModelview[16];
    GLfloat l_aRow[4];
    m_d.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, 8, GL_MODELVIEW, GL_IDENTITY_NV);
    m_d.glGetFloatv(GL_MODELVIEW_MATRIX, l_aModelview);
    m_d.glGetProgramParameterfvNV(GL_VERTEX_PROGRAM_NV, 9, GL_PROGRAM_PARAMETER_NV, l_aRow);
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(l_aRow[c], l_aModelview[4 * c + 1]);
    }
    m_d.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, 8, GL_NONE, GL_IDENTITY_NV);
    m_d.glLoadIdentity();
    m_d.glGetProgramParameterfvNV(GL_VERTEX_PROGRAM_NV, 9, GL_PROGRAM_PARAMETER_NV, l_aRow);
    EXPECT_FLOAT_EQ(l_aRow[3], l_aModelview[13]);
}

TEST_F(NVProgramDraw, ConstantsComeFromProgramParameters)
{
    ASSERT_NE(Load("!!VP1.0 MOV o[HPOS], v[OPOS]; ADD o[COL0], c[40], -c[40].wwwx; END"), 0u);
    m_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, 40, 1.0f, 1.0f, 0.0f, 0.0f);
    GLfloat l_aValue[4] = {};
    m_d.glGetProgramParameterfvNV(GL_VERTEX_PROGRAM_NV, 40, GL_PROGRAM_PARAMETER_NV, l_aValue);
    EXPECT_EQ(l_aValue[1], 1.0f);
    m_d.glEnable(GL_VERTEX_PROGRAM_NV);
    Clear();
    m_d.glBegin(GL_TRIANGLES);
    m_d.glVertex2f(-1.0f, -1.0f);
    m_d.glVertex2f(3.0f, -1.0f);
    m_d.glVertex2f(-1.0f, 3.0f);
    m_d.glEnd();
    EXPECT_EQ(m_gl.Pixel(16, 16), 0xFFFF0000u);  // (1, 1, 0, 0) - (0, 0, 0, 1): alpha clamps to 0
    m_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, 95, 0.0f, 0.0f, 0.0f, 0.0f);
    m_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, 96, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
    EXPECT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(NVProgramDraw, AttributeArraysTakeThePlaceOfConventionalArraysWhileOn)
{
    ASSERT_NE(Load("!!VP1.0 MOV o[HPOS], v[OPOS]; MOV o[COL0], v[COL0]; MOV o[TEX0], v[TEX0]; END"), 0u);
    const GLfloat l_aPositions[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
    const GLubyte l_aRed[] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    const GLubyte l_aGreen[] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    m_d.glVertexPointer(2, GL_FLOAT, 0, l_aPositions);
    m_d.glEnableClientState(GL_VERTEX_ARRAY);
    m_d.glColorPointer(4, GL_UNSIGNED_BYTE, 0, l_aRed);
    m_d.glEnableClientState(GL_COLOR_ARRAY);
    m_d.glVertexAttribPointerNV(3, 4, GL_UNSIGNED_BYTE, 0, l_aGreen);
    m_d.glEnable(GL_VERTEX_PROGRAM_NV);
    struct Step {
        bool m_bAttribArray;
        bool m_bColourArray;
        uint32_t m_nExpected;
    };
    const Step l_aSteps[] = {
        {false, true, 0xFF0000FFu},   // the colour array
        {true, true, 0x00FF00FFu},    // attribute array 3 in its place
        {true, false, 0x00FF00FFu},
        {false, false, 0x0000FFFFu},  // the current colour
        {false, true, 0xFF0000FFu},
    };
    m_d.glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
    for (const Step& l_step : l_aSteps) {
        SCOPED_TRACE(testing::Message() << l_step.m_bAttribArray << l_step.m_bColourArray);
        (l_step.m_bAttribArray ? m_d.glEnableClientState : m_d.glDisableClientState)(GL_VERTEX_ATTRIB_ARRAY3_NV);
        (l_step.m_bColourArray ? m_d.glEnableClientState : m_d.glDisableClientState)(GL_COLOR_ARRAY);
        EXPECT_EQ(m_d.glIsEnabled(GL_VERTEX_ATTRIB_ARRAY3_NV), l_step.m_bAttribArray ? GL_TRUE : GL_FALSE);
        Clear();
        m_d.glDrawArrays(GL_TRIANGLES, 0, 3);
        EXPECT_EQ(m_gl.Pixel(16, 16), l_step.m_nExpected);
    }
    // The current value of attribute 3 is the current colour.
    m_d.glDisableClientState(GL_COLOR_ARRAY);
    const GLfloat l_aWhite[] = {1.0f, 1.0f, 1.0f};
    m_d.glVertexAttrib3fvNV(3, l_aWhite);
    GLfloat l_aColour[4] = {};
    m_d.glGetFloatv(GL_CURRENT_COLOR, l_aColour);
    EXPECT_EQ(l_aColour[3], 1.0f);
    Clear();
    m_d.glDrawArrays(GL_TRIANGLES, 0, 3);
    EXPECT_EQ(m_gl.Pixel(16, 16), 0xFFFFFFFFu);
    m_d.glDisable(GL_VERTEX_PROGRAM_NV);
    m_d.glDisableClientState(GL_VERTEX_ARRAY);
    EXPECT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(NVProgramDraw, RelativeAddressingReadsTheRegisterTheAttributeNames)
{
    // Attribute 1 holds a register offset per vertex (shorts, not normalised); A0.x starts at 0.
    ASSERT_NE(Load("!!VP1.0 MOV o[HPOS], v[OPOS]; MOV o[COL1], c[A0.x + 2]; ARL A0.x, v[1].y;"
                   "MOV o[COL0], c[A0.x + 10]; END"),
              0u);
    const GLfloat l_aPositions[] = {-1.0f, -1.0f, 0.0f, -1.0f, -1.0f, 1.0f, 0.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f};
    const GLshort l_aOffsets[] = {0, 3, 0, 3, 0, 3, 0, -7, 0, -7, 0, -7};
    m_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, 13, 0.0f, 1.0f, 0.0f, 1.0f);
    m_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, 3, 1.0f, 0.0f, 1.0f, 1.0f);
    m_d.glVertexPointer(2, GL_FLOAT, 0, l_aPositions);
    m_d.glEnableClientState(GL_VERTEX_ARRAY);
    m_d.glVertexAttribPointerNV(1, 2, GL_SHORT, 0, l_aOffsets);
    m_d.glEnableClientState(GL_VERTEX_ATTRIB_ARRAY1_NV);
    m_d.glEnable(GL_VERTEX_PROGRAM_NV);
    Clear();
    m_d.glDrawArrays(GL_TRIANGLES, 0, 6);
    m_d.glDisable(GL_VERTEX_PROGRAM_NV);
    m_d.glDisableClientState(GL_VERTEX_ATTRIB_ARRAY1_NV);
    m_d.glDisableClientState(GL_VERTEX_ARRAY);
    EXPECT_EQ(m_gl.Pixel(4, 28), 0x00FF00FFu);   // lower left: c[3 + 10]
    EXPECT_EQ(m_gl.Pixel(28, 4), 0xFF00FFFFu);   // upper right: c[-7 + 10]
    EXPECT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace nvprogram_draw_test
