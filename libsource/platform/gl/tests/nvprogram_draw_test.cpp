// The NV program layer on the driver: programs drawn offscreen against fixed-function drawing and
// computed colours.
#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gldispatch.h"
#include "platform/nvprogram.h"
#include "testsupport/offscreengl.h"

namespace nvprogram_draw_test {

// Drives the NV_vertex_program entry points of the dispatch table on an offscreen surface and
// judges them by pixels, error codes and registers read back. The fixture loads and binds program
// texts, and its masks compare a program's picture with the fixed-function one. One group of tests
// swaps the driver's bind entry for a counting one to see when programs are really bound. The
// parameterised tests at the end run the same text through RunNVProgram on the CPU and compare
// colours. Most checks read glGetError, which clears what it returns, so an error left behind by
// one step shows up in a later one.
constexpr int kSize = 32;

// gtest builds a new fixture for each test, so the offscreen surface is built anew and a test has
// to set up its own matrices, arrays and parameters.
class NVProgramDraw : public ::testing::Test {
protected:
    NVProgramDraw() : m_gl(kSize, kSize), m_d(qdv::gl::GL()) {}

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test draws without a
        // ready surface or with the layer off.
        ASSERT_TRUE(m_gl.IsReady()) << m_gl.Error();
        ASSERT_TRUE(qdv::gl::IsNVProgramLayerActive());
        m_d.glViewport(0, 0, kSize, kSize);
    }

    // Loads a text into a new program and binds it; 0 when the layer refused it.
    GLuint Load(const std::string& a_sText)
    {
        GLuint l_nId = 0;
        m_d.glGenProgramsNV(1, &l_nId);
        // The length goes along explicitly, so the text needs no terminating zero.
        m_d.glLoadProgramNV(GL_VERTEX_PROGRAM_NV, l_nId, static_cast<GLsizei>(a_sText.size()),
                            reinterpret_cast<const GLubyte*>(a_sText.data()));
        // This reads whatever error is pending, so one left by an earlier call would count as a
        // refusal of this text.
        if (m_d.glGetError() != GL_NO_ERROR) {
            ADD_FAILURE() << qdv::gl::NVProgramLayerLastError();
            return 0;
        }
        m_d.glBindProgramNV(GL_VERTEX_PROGRAM_NV, l_nId);
        return l_nId;
    }

    void Clear()
    {
        // Alpha is 1, so an untouched pixel reads 0x000000FF and not 0; no test may expect that
        // value as its drawn colour.
        m_d.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        m_d.glClear(GL_COLOR_BUFFER_BIT);
    }

    // The pixels of a colour, top row first, as a mask.
    std::vector<bool> Coverage(uint32_t a_nColour) const
    {
        const std::vector<uint8_t> l_pixels = m_gl.ReadPixels();
        std::vector<bool> l_mask(kSize * kSize);
        for (int i = 0; i < kSize * kSize; ++i) {
            // Packs the bytes as 0xRRGGBBAA: 255, 0, 0, 255 becomes 0xFF0000FF. The comparison is
            // exact, so Coverage suits flat colours and not blended or interpolated ones.
            const uint32_t l_nPixel = (uint32_t{l_pixels[4 * i]} << 24) | (uint32_t{l_pixels[4 * i + 1]} << 16) |
                                      (uint32_t{l_pixels[4 * i + 2]} << 8) | l_pixels[4 * i + 3];
            l_mask[i] = l_nPixel == a_nColour;
        }
        return l_mask;
    }

    // Counts the pixels in which two masks disagree. The loop runs over the first mask's size, so
    // the second must be at least as long; masks from Coverage have kSize * kSize entries.
    static int CountDifferent(const std::vector<bool>& a_a, const std::vector<bool>& a_b)
    {
        int l_nCount = 0;
        for (size_t i = 0; i < a_a.size(); ++i) {
            l_nCount += a_a[i] != a_b[i] ? 1 : 0;
        }
        return l_nCount;
    }

    // A set pixel is one that differs from an all-false mask of the same size.
    static int CountSet(const std::vector<bool>& a_mask)
    {
        return CountDifferent(a_mask, std::vector<bool>(a_mask.size(), false));
    }

    // A perspective camera looking at a turned triangle: a matrix pair a program must follow.
    void SetCamera()
    {
        // Both matrices start from identity, so a second call gives the same camera. The matrix
        // mode is left at GL_MODELVIEW, and a later glLoadIdentity in a test relies on that.
        m_d.glMatrixMode(GL_PROJECTION);
        m_d.glLoadIdentity();
        m_d.glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10.0);
        m_d.glMatrixMode(GL_MODELVIEW);
        m_d.glLoadIdentity();
        m_d.glTranslatef(0.2f, -0.1f, -2.2f);
        m_d.glRotatef(35.0f, 0.3f, 0.2f, 1.0f);
    }

    // Sends positions alone. Fixed-function drawing takes the current colour, while a program
    // picks its own, so the same triangle serves both sides of a comparison.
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

// Each DP4 multiplies one matrix row with the position, so c[0] to c[3] must hold the rows of the
// combined modelview and projection matrix. The colour is whatever c[40] holds; the text itself
// has no red in it.
const char* const kTransformRed =
    "!!VP1.0\n"
    "DP4 o[HPOS].x, c[0], v[OPOS];DP4 o[HPOS].y, c[1], v[OPOS];DP4 o[HPOS].z, c[2], v[OPOS];"
    "DP4 o[HPOS].w, c[3], v[OPOS];MOV o[COL0], c[40];END";

// Draws the triangle by fixed function first and keeps its mask, then draws it again through
// kTransformRed with the matrix tracked into c[0] to c[3]. The second half reads tracked registers
// back directly.
TEST_F(NVProgramDraw, TrackedModelviewProjectionDrawsWhereFixedFunctionDraws)
{
    SetCamera();
    Clear();
    m_d.glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    DrawTriangle();
    const std::vector<bool> l_fixed = Coverage(0xFF0000FFu);
    // Without this floor, two empty pictures would agree and the comparison would prove nothing.
    ASSERT_GT(CountSet(l_fixed), 100);

    // Loaded before the matrix is tracked: tracking writes the program out again.
    ASSERT_NE(Load(kTransformRed), 0u);
    m_d.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, 0, GL_MODELVIEW_PROJECTION_NV, GL_IDENTITY_NV);
    // Fills the register kTransformRed copies to the colour, so both pictures are drawn in the
    // same red and one mask colour fits both.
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
    // Tracking at 8 fills c[8] to c[11] with the four rows, so c[9] is row 1.
    m_d.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, 8, GL_MODELVIEW, GL_IDENTITY_NV);
    m_d.glGetFloatv(GL_MODELVIEW_MATRIX, l_aModelview);
    m_d.glGetProgramParameterfvNV(GL_VERTEX_PROGRAM_NV, 9, GL_PROGRAM_PARAMETER_NV, l_aRow);
    for (int c = 0; c < 4; ++c) {
        // GL hands matrices out column by column, so row 1 sits at indices 1, 5, 9 and 13, which
        // is 4 * c + 1 for c from 0 to 3.
        EXPECT_FLOAT_EQ(l_aRow[c], l_aModelview[4 * c + 1]);
    }
    m_d.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, 8, GL_NONE, GL_IDENTITY_NV);
    // Changes the modelview after tracking has ended. Row 1 ends in the camera's y translation,
    // -0.1; a register still following the matrix would now read 0 there.
    m_d.glLoadIdentity();
    m_d.glGetProgramParameterfvNV(GL_VERTEX_PROGRAM_NV, 9, GL_PROGRAM_PARAMETER_NV, l_aRow);
    EXPECT_FLOAT_EQ(l_aRow[3], l_aModelview[13]);
}

// Tracks one matrix at c[0] and again at c[16], then draws with a program that reads the second
// block through the address register. Such reads depend on the registers lying next to each other,
// so the second block can't simply be folded into the first.
TEST_F(NVProgramDraw, AMatrixTrackedTwiceFillsBothBlocksForRelativeReads)
{
    SetCamera();
    Clear();
    m_d.glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    DrawTriangle();
    const std::vector<bool> l_fixed = Coverage(0xFF0000FFu);
    // c[16..19] through A0.x, then c[20] after them: the second copy must hold its place.
    ASSERT_NE(Load("!!VP1.0 ARL A0.x, c[40].x; DP4 o[HPOS].x, c[A0.x + 16], v[OPOS];"
                   "DP4 o[HPOS].y, c[A0.x + 17], v[OPOS];DP4 o[HPOS].z, c[A0.x + 18], v[OPOS];"
                   "DP4 o[HPOS].w, c[A0.x + 19], v[OPOS];MOV o[COL0], c[A0.x + 20];END"),
              0u);
    m_d.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, 0, GL_MODELVIEW_PROJECTION_NV, GL_IDENTITY_NV);
    m_d.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, 16, GL_MODELVIEW_PROJECTION_NV, GL_IDENTITY_NV);
    // c[40].x is 0, so ARL sets A0.x to 0 and c[A0.x + 16] is c[16]. The index is still known only
    // when the program runs.
    m_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, 40, 0.0f, 0.0f, 0.0f, 0.0f);
    // The colour lies directly behind the second block, at c[20]. If that block shifted or shrank,
    // the relative read would miss it and the triangle would not come out red.
    m_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, 20, 1.0f, 0.0f, 0.0f, 1.0f);
    m_d.glEnable(GL_VERTEX_PROGRAM_NV);
    Clear();
    DrawTriangle();
    m_d.glDisable(GL_VERTEX_PROGRAM_NV);
    EXPECT_LE(CountDifferent(Coverage(0xFF0000FFu), l_fixed), 6);
}

// Follows a parameter from glProgramParameter4fNV to the read-back and to a drawn colour, then
// probes the upper end of the register range.
TEST_F(NVProgramDraw, ConstantsComeFromProgramParameters)
{
    // The swizzle .wwwx of c[40] = (1, 1, 0, 0) gives (0, 0, 0, 1), and the minus sign applies
    // after it, so one instruction exercises both swizzling and negation of a constant.
    ASSERT_NE(Load("!!VP1.0 MOV o[HPOS], v[OPOS]; ADD o[COL0], c[40], -c[40].wwwx; END"), 0u);
    m_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, 40, 1.0f, 1.0f, 0.0f, 0.0f);
    GLfloat l_aValue[4] = {};
    m_d.glGetProgramParameterfvNV(GL_VERTEX_PROGRAM_NV, 40, GL_PROGRAM_PARAMETER_NV, l_aValue);
    EXPECT_EQ(l_aValue[1], 1.0f);
    m_d.glEnable(GL_VERTEX_PROGRAM_NV);
    Clear();
    // The program passes positions through unchanged, so these are clip coordinates. The long edge
    // runs along x + y = 2 and touches the corner (1, 1), so this one triangle covers the whole
    // viewport.
    m_d.glBegin(GL_TRIANGLES);
    m_d.glVertex2f(-1.0f, -1.0f);
    m_d.glVertex2f(3.0f, -1.0f);
    m_d.glVertex2f(-1.0f, 3.0f);
    m_d.glEnd();
    EXPECT_EQ(m_gl.Pixel(16, 16), 0xFFFF0000u);  // (1, 1, 0, 0) - (0, 0, 0, 1): alpha clamps to 0
    // The registers run from 0 to 95, so 96 is the first index refused.
    m_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, 95, 0.0f, 0.0f, 0.0f, 0.0f);
    m_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, 96, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
    EXPECT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Attribute 3 and the conventional colour are the same program input, v[COL0]. The test switches
// the two arrays on and off in turn and reads from the drawn colour which source fed the program:
// red for the colour array, green for attribute array 3, blue for the current colour.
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
    // Sets the pointer without enabling the array. The first step still expects red, so a pointer
    // alone must not take over the input.
    m_d.glVertexAttribPointerNV(3, 4, GL_UNSIGNED_BYTE, 0, l_aGreen);
    m_d.glEnable(GL_VERTEX_PROGRAM_NV);
    // One combination of the two arrays and the pixel it must give.
    struct Step {
        bool m_bAttribArray;
        bool m_bColourArray;
        uint32_t m_nExpected;
    };
    // The last step repeats the first: once attribute array 3 is off, the colour array must feed
    // the input again.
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
        // The array is switched through the client state calls, but its state must also be
        // answered by glIsEnabled.
        EXPECT_EQ(m_d.glIsEnabled(GL_VERTEX_ATTRIB_ARRAY3_NV), l_step.m_bAttribArray ? GL_TRUE : GL_FALSE);
        Clear();
        m_d.glDrawArrays(GL_TRIANGLES, 0, 3);
        EXPECT_EQ(m_gl.Pixel(16, 16), l_step.m_nExpected);
    }
    // The current value of attribute 3 is the current colour.
    m_d.glDisableClientState(GL_COLOR_ARRAY);
    const GLfloat l_aWhite[] = {1.0f, 1.0f, 1.0f};
    // Three components are given and the fourth is filled with 1, which the alpha read back below
    // confirms. With both arrays off by now, the draw must come out white from this value.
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

// The driver's entries as EGL answers them, but for glBindProgramARB, which is counted.
PFNGLBINDPROGRAMARBPROC g_pDriverBindProgram = nullptr;
// Counts the binds that reach the driver, not the glBindProgramNV calls a test makes. The test
// sets it back to 0 before the part it measures.
int g_nProgramBinds = 0;

// Stands in for the driver's glBindProgramARB and passes the call on, so drawing still works while
// it is counted. CountingQuery stores the driver's pointer before it hands this function out, so
// the pointer is set whenever this runs.
void APIENTRY CountedBindProgram(GLenum a_nTarget, GLuint a_nProgram)
{
    ++g_nProgramBinds;
    g_pDriverBindProgram(a_nTarget, a_nProgram);
}

// Answers a name with EGL's entry, except that glBindProgramARB is exchanged for the counting
// wrapper. If EGL has no such entry, null is returned as it is, so a lacking entry is not hidden
// behind a wrapper with nothing to call.
void* CountingQuery(const char* a_pName)
{
    void* l_pEntry = reinterpret_cast<void*>(eglGetProcAddress(a_pName));
    if (std::strcmp(a_pName, "glBindProgramARB") == 0 && l_pEntry != nullptr) {
        g_pDriverBindProgram = reinterpret_cast<PFNGLBINDPROGRAMARBPROC>(l_pEntry);
        return reinterpret_cast<void*>(&CountedBindProgram);
    }
    return l_pEntry;
}

// The same lookup without the exchange, used to put the driver's own entry back after the counting
// test.
void* PlainQuery(const char* a_pName)
{
    return reinterpret_cast<void*>(eglGetProcAddress(a_pName));
}

// Checks at which calls the driver gets a program bound. The colours prove that the right program
// ran, and the counter proves that no bind was spent on draws that need none.
TEST_F(NVProgramDraw, FixedFunctionDrawsLeaveTheProgramAloneAndProgramDrawsFindTheirs)
{
    ASSERT_GT(qdv::gl::LoadDriverEntries(&CountingQuery), 0);
    // The destructor runs even when an ASSERT leaves the test early, so the counting entry does
    // not stay in the table for later tests.
    struct Restore {
        ~Restore() { qdv::gl::LoadDriverEntries(&PlainQuery); }
    } l_restore;
    ASSERT_TRUE(qdv::gl::IsNVProgramLayerActive());
    ASSERT_NE(g_pDriverBindProgram, nullptr);
    // Attribute array 3 on or off asks for two ARB programs: it or the colour array feeds v[COL0].
    ASSERT_NE(Load("!!VP1.0 MOV o[HPOS], v[OPOS]; MOV o[COL0], v[COL0]; END"), 0u);
    const GLfloat l_aPositions[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
    const GLubyte l_aRed[] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    const GLubyte l_aGreen[] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    m_d.glVertexPointer(2, GL_FLOAT, 0, l_aPositions);
    m_d.glEnableClientState(GL_VERTEX_ARRAY);
    m_d.glColorPointer(4, GL_UNSIGNED_BYTE, 0, l_aRed);
    m_d.glEnableClientState(GL_COLOR_ARRAY);
    m_d.glVertexAttribPointerNV(3, 4, GL_UNSIGNED_BYTE, 0, l_aGreen);
    // Clears before drawing, so the centre pixel can't be left over from the previous draw.
    auto l_draw = [&] {
        Clear();
        m_d.glDrawArrays(GL_TRIANGLES, 0, 3);
        return m_gl.Pixel(16, 16);
    };
    m_d.glEnable(GL_VERTEX_PROGRAM_NV);
    // Attribute array 3 has its pointer but is off, so the colour array feeds the program.
    EXPECT_EQ(l_draw(), 0xFF0000FFu);
    m_d.glDisable(GL_VERTEX_PROGRAM_NV);

    // Fixed-function draws between program draws, with the arrays the program's choice hangs on
    // changing under them, bind no program.
    g_nProgramBinds = 0;
    // The array goes on, off and on again, so it is on when the loop ends. The program bound
    // before the loop is then the wrong one for the next program draw.
    for (int i = 0; i < 3; ++i) {
        (i % 2 == 0 ? m_d.glEnableClientState : m_d.glDisableClientState)(GL_VERTEX_ATTRIB_ARRAY3_NV);
        EXPECT_EQ(l_draw(), 0xFF0000FFu) << i;
    }
    EXPECT_EQ(g_nProgramBinds, 0);
    // The next program draw binds the one for the arrays on then.
    m_d.glEnable(GL_VERTEX_PROGRAM_NV);
    // Green proves the switch to the program that reads attribute array 3; the second draw below
    // changes nothing and must not bind again.
    EXPECT_EQ(l_draw(), 0x00FF00FFu);
    EXPECT_EQ(g_nProgramBinds, 1);
    EXPECT_EQ(l_draw(), 0x00FF00FFu);
    EXPECT_EQ(g_nProgramBinds, 1);

    // Program mode given back by a popped enable bit, not by glEnable, is seen at the draw.
    m_d.glPushAttrib(GL_ENABLE_BIT);
    // Program mode belongs to the pushed enable bits, but attribute array 3 is client state, which
    // glPopAttrib does not bring back. After the pop, programs are on and the array is off, so the
    // other program is needed again.
    m_d.glDisable(GL_VERTEX_PROGRAM_NV);
    m_d.glDisableClientState(GL_VERTEX_ATTRIB_ARRAY3_NV);
    EXPECT_EQ(l_draw(), 0xFF0000FFu);
    m_d.glPopAttrib();
    EXPECT_EQ(l_draw(), 0xFF0000FFu);
    // The fixed-function draw and the program draw are both red here, so the colour can't tell
    // them apart; the second bind shows that the popped mode was noticed.
    EXPECT_EQ(g_nProgramBinds, 2);
    m_d.glDisable(GL_VERTEX_PROGRAM_NV);
    m_d.glDisableClientState(GL_COLOR_ARRAY);
    m_d.glDisableClientState(GL_VERTEX_ARRAY);
    EXPECT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Each of two triangles carries its own register offset in attribute 1, and its colour tells which
// register the address picked. One offset is positive and the other negative, so the sum with the
// base must work in both directions.
TEST_F(NVProgramDraw, RelativeAddressingReadsTheRegisterTheAttributeNames)
{
    // Attribute 1 holds a register offset per vertex (shorts, not normalised); A0.x starts at 0.
    ASSERT_NE(Load("!!VP1.0 MOV o[HPOS], v[OPOS]; MOV o[COL1], c[A0.x + 2]; ARL A0.x, v[1].y;"
                   "MOV o[COL0], c[A0.x + 10]; END"),
              0u);
    const GLfloat l_aPositions[] = {-1.0f, -1.0f, 0.0f, -1.0f, -1.0f, 1.0f, 0.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f};
    // The program reads the second short of each pair. The first three vertices carry 3, which
    // picks c[3 + 10] = c[13], green; the last three carry -7, which picks c[-7 + 10] = c[3],
    // magenta.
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
    // Pixel rows count from the top, so row 28 of 32 lies near the lower edge. The two probe
    // points lie well inside their triangles, away from the edges.
    EXPECT_EQ(m_gl.Pixel(4, 28), 0x00FF00FFu);   // lower left: c[3 + 10]
    EXPECT_EQ(m_gl.Pixel(28, 4), 0xFF00FFFFu);   // upper right: c[-7 + 10]
    EXPECT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Tries to replace a working program with three faulty texts under the same name. Each must set
// one error, report the character position of the fault and leave the earlier program usable; a
// good text then clears the position.
TEST_F(NVProgramDraw, RefusedTextsSetTheErrorAndKeepTheLoadedProgram)
{
    const GLuint l_nId = Load("!!VP1.0 MOV o[HPOS], v[OPOS]; MOV o[COL0], c[40]; END");
    ASSERT_NE(l_nId, 0u);
    m_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, 40, 0.0f, 1.0f, 0.0f, 1.0f);
    std::string l_sLong = "!!VP1.0 ";
    // A program may have 128 instructions, so the 129th is the first one too many.
    for (int i = 0; i < 129; ++i) {
        l_sLong += "MOV o[HPOS], v[OPOS];";
    }
    l_sLong += "END";
    struct Refused {
        std::string m_sText;
        GLint m_nPosition;
    };
    // The positions are character offsets. The header with its space takes 8 characters and the
    // MOV 21, so FOO after one more space starts at 30. A text lacking END is faulted at its end,
    // 29. In the long text the 129th MOV starts at 8 + 128 * 21 = 2696.
    const Refused l_aRefused[] = {{"!!VP1.0 MOV o[HPOS], v[OPOS]; FOO R0; END", 30},
                                  {"!!VP1.0 MOV o[HPOS], v[OPOS];", 29},
                                  {l_sLong, 8 + 128 * 21}};
    for (const Refused& l_refused : l_aRefused) {
        m_d.glLoadProgramNV(GL_VERTEX_PROGRAM_NV, l_nId, static_cast<GLsizei>(l_refused.m_sText.size()),
                            reinterpret_cast<const GLubyte*>(l_refused.m_sText.data()));
        EXPECT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
        EXPECT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        GLint l_nPosition = 0;
        m_d.glGetIntegerv(GL_PROGRAM_ERROR_POSITION_NV, &l_nPosition);
        EXPECT_EQ(l_nPosition, l_refused.m_nPosition) << qdv::gl::NVProgramLayerLastError();
        // rfind with start 0 can match only at the beginning, so this checks that the message
        // starts with the call's name and a position.
        EXPECT_EQ(qdv::gl::NVProgramLayerLastError().rfind("glLoadProgramNV: position ", 0), 0u);
    }
    // The program loaded before still draws.
    m_d.glEnable(GL_VERTEX_PROGRAM_NV);
    Clear();
    m_d.glBegin(GL_TRIANGLES);
    m_d.glVertex2f(-1.0f, -1.0f);
    m_d.glVertex2f(3.0f, -1.0f);
    m_d.glVertex2f(-1.0f, 3.0f);
    m_d.glEnd();
    m_d.glDisable(GL_VERTEX_PROGRAM_NV);
    EXPECT_EQ(m_gl.Pixel(16, 16), 0x00FF00FFu);
    const std::string l_sGood = "!!VP1.0 MOV o[HPOS], v[OPOS]; END";
    // Loads over the same name with a text that is accepted; the error position then goes back to
    // -1, which stands for no fault.
    m_d.glLoadProgramNV(GL_VERTEX_PROGRAM_NV, l_nId, static_cast<GLsizei>(l_sGood.size()),
                        reinterpret_cast<const GLubyte*>(l_sGood.data()));
    GLint l_nPosition = 0;
    m_d.glGetIntegerv(GL_PROGRAM_ERROR_POSITION_NV, &l_nPosition);
    EXPECT_EQ(l_nPosition, -1);
    EXPECT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Runs a table of calls that break one rule each and expects the matching error code, read once
// and then gone.
TEST_F(NVProgramDraw, CallsOutsideTheExtensionsRulesAreRefused)
{
    const GLubyte l_aText[] = "!!VP1.0 MOV o[HPOS], v[OPOS]; END";
    // sizeof counts the terminating zero, which is not part of the program text.
    const GLsizei l_nLength = static_cast<GLsizei>(sizeof(l_aText) - 1);
    GLfloat l_aValue[4] = {};
    // Holds the label shown when a check fails, the call itself and the error it must raise. The
    // lambdas capture local variables by reference, which is fine since they run before the test
    // returns.
    struct Call {
        const char* m_pName;
        std::function<void()> m_call;
        GLenum m_nError;
    };
    // Address 6 fails because a tracked block must start at a multiple of 4. 96 is a multiple of 4
    // but lies past the last block, which starts at 92. Unsigned bytes are accepted in fours, so
    // three of them are refused although a count of three is valid for floats.
    const Call l_aCalls[] = {
        {"load with another target", [&] { m_d.glLoadProgramNV(GL_TEXTURE_2D, 1, l_nLength, l_aText); },
         GL_INVALID_ENUM},
        {"load program 0", [&] { m_d.glLoadProgramNV(GL_VERTEX_PROGRAM_NV, 0, l_nLength, l_aText); },
         GL_INVALID_OPERATION},
        {"negative length", [&] { m_d.glLoadProgramNV(GL_VERTEX_PROGRAM_NV, 1, -1, l_aText); }, GL_INVALID_VALUE},
        {"bind a state program target", [&] { m_d.glBindProgramNV(GL_VERTEX_STATE_PROGRAM_NV, 1); }, GL_INVALID_ENUM},
        {"track an unaligned address",
         [&] { m_d.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, 6, GL_MODELVIEW, GL_IDENTITY_NV); }, GL_INVALID_VALUE},
        {"track past the registers",
         [&] { m_d.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, 96, GL_MODELVIEW, GL_IDENTITY_NV); }, GL_INVALID_VALUE},
        {"track a general matrix",
         [&] { m_d.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, 0, GL_MATRIX0_NV, GL_IDENTITY_NV); }, GL_INVALID_ENUM},
        {"track with a bad transform",
         [&] { m_d.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, 0, GL_MODELVIEW, GL_MODELVIEW); }, GL_INVALID_ENUM},
        {"read parameter 96",
         [&] { m_d.glGetProgramParameterfvNV(GL_VERTEX_PROGRAM_NV, 96, GL_PROGRAM_PARAMETER_NV, l_aValue); },
         GL_INVALID_VALUE},
        {"attribute 16", [&] { m_d.glVertexAttribPointerNV(16, 4, GL_FLOAT, 0, l_aValue); }, GL_INVALID_VALUE},
        {"five components", [&] { m_d.glVertexAttribPointerNV(1, 5, GL_FLOAT, 0, l_aValue); }, GL_INVALID_VALUE},
        {"integer attributes", [&] { m_d.glVertexAttribPointerNV(1, 4, GL_INT, 0, l_aValue); }, GL_INVALID_ENUM},
        {"three bytes", [&] { m_d.glVertexAttribPointerNV(1, 3, GL_UNSIGNED_BYTE, 0, l_aValue); },
         GL_INVALID_OPERATION},
        {"current attribute 16", [&] { m_d.glVertexAttrib4fvNV(16, l_aValue); }, GL_INVALID_VALUE},
        {"execute a vertex program", [&] { m_d.glExecuteProgramNV(GL_VERTEX_STATE_PROGRAM_NV, 12345, l_aValue); },
         GL_INVALID_OPERATION},
    };
    for (const Call& l_call : l_aCalls) {
        SCOPED_TRACE(l_call.m_pName);
        l_call.m_call();
        EXPECT_EQ(m_d.glGetError(), l_call.m_nError);
        EXPECT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Follows a program name from generation to deletion, then loads a state program under the second
// name and checks the registers it writes.
TEST_F(NVProgramDraw, NamesBindingsAndStatePrograms)
{
    GLuint l_aNames[2] = {};
    m_d.glGenProgramsNV(2, l_aNames);
    EXPECT_NE(l_aNames[0], l_aNames[1]);
    EXPECT_EQ(m_d.glIsProgramNV(l_aNames[0]), GL_FALSE);  // a name is not yet a program
    // Binding turns the generated name into a program, even with no text loaded.
    m_d.glBindProgramNV(GL_VERTEX_PROGRAM_NV, l_aNames[0]);
    EXPECT_EQ(m_d.glIsProgramNV(l_aNames[0]), GL_TRUE);
    GLint l_nBound = 0;
    m_d.glGetIntegerv(GL_VERTEX_PROGRAM_BINDING_NV, &l_nBound);
    EXPECT_EQ(l_nBound, static_cast<GLint>(l_aNames[0]));
    // The program is bound when it is deleted, so the binding must fall back to 0.
    m_d.glDeleteProgramsNV(1, &l_aNames[0]);
    m_d.glGetIntegerv(GL_VERTEX_PROGRAM_BINDING_NV, &l_nBound);
    EXPECT_EQ(l_nBound, 0);
    EXPECT_EQ(m_d.glIsProgramNV(l_aNames[0]), GL_FALSE);

    // A state program writes parameters, reading tracked registers and its one attribute.
    const std::string l_sState = "!!VSP1.0 MUL c[30], v[0], c[31]; DP4 c[32].y, c[0], v[0]; MOV c[33], R1; END";
    m_d.glLoadProgramNV(GL_VERTEX_STATE_PROGRAM_NV, l_aNames[1], static_cast<GLsizei>(l_sState.size()),
                        reinterpret_cast<const GLubyte*>(l_sState.data()));
    ASSERT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << qdv::gl::NVProgramLayerLastError();
    // A state program can be executed but not bound as a vertex program, so this bind must fail.
    m_d.glBindProgramNV(GL_VERTEX_PROGRAM_NV, l_aNames[1]);
    EXPECT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
    m_d.glMatrixMode(GL_MODELVIEW);
    m_d.glLoadIdentity();
    // Row 0 of the tracked modelview becomes (1, 0, 0, 5). Its DP4 with the input (2, 0.5, 1, 1)
    // is 2 + 5 = 7, the value expected in c[32].y.
    m_d.glTranslatef(5.0f, 0.0f, 0.0f);
    m_d.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, 0, GL_MODELVIEW, GL_IDENTITY_NV);
    m_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, 31, 1.0f, 2.0f, 3.0f, 4.0f);
    // The nines show what was written: in c[32] they must survive outside the y component, and in
    // c[33] all four must give way to the zeros of the temporary R1, which the program never sets.
    m_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, 32, 9.0f, 9.0f, 9.0f, 9.0f);
    m_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, 33, 9.0f, 9.0f, 9.0f, 9.0f);
    const GLfloat l_aInput[4] = {2.0f, 0.5f, 1.0f, 1.0f};
    // v[0] receives l_aInput, so c[30] becomes (2, 0.5, 1, 1) times (1, 2, 3, 4), which is (2, 1,
    // 3, 4).
    m_d.glExecuteProgramNV(GL_VERTEX_STATE_PROGRAM_NV, l_aNames[1], l_aInput);
    GLfloat l_aValue[4] = {};
    m_d.glGetProgramParameterfvNV(GL_VERTEX_PROGRAM_NV, 30, GL_PROGRAM_PARAMETER_NV, l_aValue);
    EXPECT_EQ(std::vector<GLfloat>(l_aValue, l_aValue + 4), (std::vector<GLfloat>{2.0f, 1.0f, 3.0f, 4.0f}));
    m_d.glGetProgramParameterfvNV(GL_VERTEX_PROGRAM_NV, 32, GL_PROGRAM_PARAMETER_NV, l_aValue);
    EXPECT_EQ(std::vector<GLfloat>(l_aValue, l_aValue + 4), (std::vector<GLfloat>{9.0f, 7.0f, 9.0f, 9.0f}));
    m_d.glGetProgramParameterfvNV(GL_VERTEX_PROGRAM_NV, 33, GL_PROGRAM_PARAMETER_NV, l_aValue);
    EXPECT_EQ(std::vector<GLfloat>(l_aValue, l_aValue + 4), (std::vector<GLfloat>{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(NVProgramLayerSwitch, TheEnvironmentSettingKeepsTheLayerOut)
{
    qdv::test::OffscreenGL l_gl(4, 4);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    auto l_hasName = [] {
        const std::string l_sList = reinterpret_cast<const char*>(qdv::gl::GL().glGetString(GL_EXTENSIONS));
        // Spaces on both sides make this a match on the whole name; a longer name that begins the
        // same way would not count.
        return (" " + l_sList + " ").find(" GL_NV_vertex_program ") != std::string::npos;
    };
    EXPECT_TRUE(qdv::gl::IsNVProgramLayerActive());
    EXPECT_TRUE(l_hasName());
    setenv("QDV_GL_NO_NV_PROGRAM_LAYER", "1", 1);
    // The switch is seen when the entries are loaded, so after each change to the variable they
    // have to be loaded again.
    qdv::gl::ReloadDriverEntries();
    EXPECT_FALSE(qdv::gl::IsNVProgramLayerActive());
    EXPECT_FALSE(l_hasName());
    // The variable belongs to the process, so it must be removed and the entries reloaded, or
    // later tests would run without the layer.
    unsetenv("QDV_GL_NO_NV_PROGRAM_LAYER");
    qdv::gl::ReloadDriverEntries();
    EXPECT_TRUE(qdv::gl::IsNVProgramLayerActive());
    EXPECT_TRUE(l_hasName());
}

// One instruction (or two) between constants and the colour, drawn and run on the CPU.
struct InstructionCase {
    // Also becomes the end of the test's name, so it must be unique and made of characters gtest
    // accepts there.
    const char* m_pName;
    // Must leave its result in R0 and end with a semicolon, as the test puts a MOV from R0
    // directly behind it. It may read c[40] to c[43], which the test fills.
    const char* m_pCode;
};

// gtest finds this by the parameter's type and prints the case by its name instead of by its
// bytes.
void PrintTo(const InstructionCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class NVInstruction : public ::testing::TestWithParam<InstructionCase> {};

// Puts the case's code between a position MOV and a colour MOV, draws the text over the whole
// surface and runs the same text on the CPU. The expected colours are thus computed and not
// written down.
TEST_P(NVInstruction, ColoursAsTheNVMachineComputes)
{
    qdv::test::OffscreenGL l_gl(4, 4);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    qdv::gl::Dispatch& l_d = qdv::gl::GL();
    const std::string l_sText =
        std::string("!!VP1.0 MOV o[HPOS], v[OPOS];") + GetParam().m_pCode + "MOV o[COL0], R0; END";
    // The CPU run gets its own copy of the registers, so a value must go both here and to
    // glProgramParameter4fNV; the rest stay 0.
    float l_aParams[96][4] = {};
    const float l_aConstants[4][4] = {
        {-1.5f, 12.0f, 0.4f, -0.25f}, {0.2f, 0.5f, 0.2f, 0.8f}, {0.5f, 0.6f, 0.0f, 2.0f}, {0.3f, 0.7f, 0.9f, 0.1f}};
    for (int i = 0; i < 4; ++i) {
        l_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, 40 + i, l_aConstants[i][0], l_aConstants[i][1],
                                   l_aConstants[i][2], l_aConstants[i][3]);
        std::memcpy(l_aParams[40 + i], l_aConstants[i], sizeof(l_aConstants[i]));
    }
    GLuint l_nId = 0;
    l_d.glGenProgramsNV(1, &l_nId);
    l_d.glLoadProgramNV(GL_VERTEX_PROGRAM_NV, l_nId, static_cast<GLsizei>(l_sText.size()),
                        reinterpret_cast<const GLubyte*>(l_sText.data()));
    ASSERT_EQ(l_d.glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << qdv::gl::NVProgramLayerLastError();
    l_d.glBindProgramNV(GL_VERTEX_PROGRAM_NV, l_nId);
    l_d.glEnable(GL_VERTEX_PROGRAM_NV);
    l_d.glBegin(GL_TRIANGLES);
    l_d.glVertex2f(-1.0f, -1.0f);
    l_d.glVertex2f(3.0f, -1.0f);
    l_d.glVertex2f(-1.0f, 3.0f);
    l_d.glEnd();
    l_d.glDisable(GL_VERTEX_PROGRAM_NV);

    // Only attribute 0 is filled. None of the cases reads an attribute, so the colour is the same
    // at any position and one CPU run stands for all pixels.
    float l_aAttribs[16][4] = {{1.0f, 1.0f, 0.0f, 1.0f}};
    float l_aOutputs[15][4] = {};
    std::string l_sError;
    ASSERT_TRUE(qdv::gl::RunNVProgram(l_sText.data(), l_sText.size(), l_aAttribs, l_aParams, l_aOutputs, l_sError));
    const uint32_t l_nPixel = l_gl.Pixel(1, 1);
    for (int k = 0; k < 4; ++k) {
        // Output 1 is the primary colour. It is clamped to 0 to 1 as GL does before writing, since
        // several cases give negative values or values above 1.
        const float l_fValue = std::min(std::max(l_aOutputs[1][k], 0.0f), 1.0f);
        // Takes red from the top byte for k = 0 down to alpha from the lowest for k = 3, and
        // allows 2 of 255 steps for rounding and the driver's own approximations.
        EXPECT_NEAR(static_cast<int>((l_nPixel >> (24 - 8 * k)) & 0xFF), l_fValue * 255.0f, 2.0) << "channel " << k;
    }
}

// The operands are chosen so that the components differ. LOG of -12 uses the magnitude: exponent
// 3, mantissa 1.5, log about 3.585 and 1, which c[41] scales into 0.6, 0.75, 0.717 and 0.8.
// MinMaxSltSge gives 0.2, 0.4, 1 and 0. In MadSwizzleMask y becomes 0.2 * -0.3 + 0.7 = 0.64, while
// x and z keep 0.3 and 0.9.
INSTANTIATE_TEST_SUITE_P(
    NVProgram, NVInstruction,
    ::testing::Values(InstructionCase{"Exp", "EXP R0, c[40].x;"},
                      InstructionCase{"Log", "LOG R1, -c[40].y; MUL R0, R1, c[41];"},
                      InstructionCase{"Lit", "LIT R0, c[42];"},
                      InstructionCase{"LitFacingAway", "LIT R0, -c[42].xyzw;"},
                      InstructionCase{"Dst", "MOV R1, c[41]; DST R0, c[43].zzzz, R1;"},
                      InstructionCase{"RcpRsq", "RCP R0.xy, c[42].w; RSQ R0.zw, -c[40].w;"},
                      InstructionCase{"MinMaxSltSge", "MIN R0.x, c[41].y, c[41].x; MAX R0.y, -c[40].w, c[40].z;"
                                                      "SLT R0.z, c[43].x, c[43].y; SGE R0.w, c[43].x, c[43].y;"},
                      InstructionCase{"MadSwizzleMask", "MOV R0, c[43]; MAD R0.yw, c[41].wzyx, -R0.xxzz, R0;"},
                      InstructionCase{"Dp3Dp4", "DP3 R0.xz, c[43], c[43].zyxw; DP4 R0.yw, c[41], c[41].yxwz;"},
                      InstructionCase{"ZeroTemporaries", "ADD R0, R3, c[41];"}),
    [](const ::testing::TestParamInfo<InstructionCase>& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace nvprogram_draw_test
