/*
 * Checks the NV vertex program texts the engine holds and how VertexProgram loads them into the
 * driver. The parameterised tests compare each listed text with a golden copy and check its
 * length, instruction count and room for lights. The VertexProgramTest cases bind programs on an
 * offscreen context while a recorder counts the driver calls. Their scene has one light, which
 * belongs to m_object, so the part passed to Bind decides whether that light reaches the code.
 * InvalidateVertexPrograms starts a new generation, and clearing the recorder beside it makes the
 * counts cover one pass.
 */
#include "lumarin/vertexprogram.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"
#include "testsupport/tempinstall.h"

namespace vertexprogram_test {

// The program texts as the engine must hold them, character for character.
const char kGoldenStandard[] =
    "!!VP1.0 # This is the standard vertex program.\nDP4   o[HPOS].x, c[0], v[OPOS];"
    "DP4   o[HPOS].y, c[1], v[OPOS];DP4   o[HPOS].z, c[2], v[OPOS];DP4   o[HPOS].w, c[3], v[OPOS];"
    "DP4   R10.x, c[8], v[OPOS];DP4   R10.y, c[9], v[OPOS];DP4   R10.z, c[10], v[OPOS];"
    "DP4   R10.w, c[11], v[OPOS];DP3   R11.x, c[8], v[NRML];DP3   R11.y, c[9], v[NRML];"
    "DP3   R11.z, c[10], v[NRML];MOV   R9, v[COL0];MOV   o[COL0], v[COL0];MOV   o[FOGC], v[FOGC];"
    "MOV   o[TEX0], v[TEX0];MOV   o[TEX1], v[TEX1];MOV   o[TEX2], v[TEX2];MOV   o[TEX3], v[TEX3];";

// TEX4 to TEX6 are turned by c[8] to c[10] into R1 to R3, and c[92], c[91] and c[90] are each
// dotted with those three to fill TEX1, TEX2 and TEX3. The w components take the same constants
// dotted with R4, the transformed position divided by its own w and negated. The colour is
// c[15].xxxw alone; v[COL0] is not read.
const char kGoldenBumpyShiny[] =
    "!!VP1.0 # This is the vertex program for doing the bumpy-shiny stuff.\nDP4   o[HPOS].x, c[0], v[OPOS];"
    "DP4   o[HPOS].y, c[1], v[OPOS];DP4   o[HPOS].z, c[2], v[OPOS];DP4   o[HPOS].w, c[3], v[OPOS];"
    "MOV   R0, v[TEX1];DP3   R1.x, c[8], v[TEX4]; DP3   R2.x, c[8], v[TEX5]; DP3   R3.x, c[8], v[TEX6];"
    " DP3   R1.y, c[9], v[TEX4]; DP3   R2.y, c[9], v[TEX5]; DP3   R3.y, c[9], v[TEX6];"
    " DP3   R1.z, c[10], v[TEX4]; DP3   R2.z, c[10], v[TEX5]; DP3   R3.z, c[10], v[TEX6];"
    " DP3   o[TEX1].x, c[92], R1; DP3   o[TEX1].y, c[92], R2; DP3   o[TEX1].z, c[92], R3;"
    " DP3   o[TEX2].x, c[91], R1; DP3   o[TEX2].y, c[91], R2; DP3   o[TEX2].z, c[91], R3;"
    " DP3   o[TEX3].x, c[90], R1; DP3   o[TEX3].y, c[90], R2; DP3   o[TEX3].z, c[90], R3;"
    " DP4   R4.x, v[OPOS], c[8] ;DP4   R4.y, v[OPOS], c[9] ;DP4   R4.z, v[OPOS], c[10] ;"
    "DP4   R4.w, v[OPOS], c[11] ;RCP   R4.w, R4.w           ;MUL   R4.xyz, R4, -R4.w    ;"
    "MOV   o[TEX0], v[TEX0];DP3   o[TEX1].w, R4, c[92];DP3   o[TEX2].w, R4, c[91];DP3   o[TEX3].w, R4, c[90];"
    "MOV   o[COL0], c[15].xxxw;";

// R1.w ends as the length of the transformed position, taken as RCP of RSQ because VP1.0 has no
// square root. The ratio (c[20].y - length) / (c[20].y - c[20].x) is clamped between c[22].y and
// c[22].x and then subtracted from c[22].x. With c[20] starting 10, 110 and c[22] starting 1, 0, a
// length of 60 gives 50 / 100 = 0.5, so the alpha of o[COL0] is 1 - 0.5 = 0.5.
const char kGoldenFogOutput[] =
    "!!VP1.0 # This is the fog output vertex program.\nDP4   o[HPOS].x, c[0], v[OPOS];"
    "DP4   o[HPOS].y, c[1], v[OPOS];DP4   o[HPOS].z, c[2], v[OPOS];DP4   o[HPOS].w, c[3], v[OPOS];"
    "DP4   R1.x, c[8], v[OPOS];DP4   R1.y, c[9], v[OPOS];DP4   R1.z, c[10], v[OPOS];"
    "DP4   R1.w, c[11], v[OPOS];DP3   R1.w, R1, R1;RSQ   R1.w, R1.w;RCP   R1.w, R1.w;"
    "ADD   R2.x, c[20].y, -c[20].x;ADD   R2.y, c[20].y, -R1.w;RCP   R2.z, R2.x;MUL   R2.w, R2.y, R2.z;"
    "MIN   R2.w, R2.w, c[22].x;MAX   R2.w, R2.w, c[22].y;ADD   R2.w, c[22].x, -R2.w;MOV   R3, c[21];"
    "MOV   R3.w, R2.w;MOV   o[COL0], R3;MOV   o[FOGC].x, c[22].y;";

// R0 holds four matrix offsets, v[COL1] scaled by c[16].z; an offset of 3 reads the rows c[21],
// c[22] and c[23]. Position and normal go through all four matrices and are summed by v[WGHT] into
// R9 and R10. At the end SLT and SGE act as a switch: when c[17].z is below c[17].w the value in
// COL1 is 1, otherwise it is the distance ratio in R2.w.
const char kGoldenSkinned1[] =
    "!!VP1.0 # This is the vertex program for skinned animations.\nMUL   R0, v[COL1], c[16].zzzz;"
    "ARL   A0.x, R0.x;DP4   R1.x, v[OPOS], c[A0.x + 18];DP4   R1.y, v[OPOS], c[A0.x + 19];"
    "DP4   R1.z, v[OPOS], c[A0.x + 20];DP3   R5.x, v[NRML], c[A0.x + 18];DP3   R5.y, v[NRML], c[A0.x + 19];"
    "DP3   R5.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.y;DP4   R2.x, v[OPOS], c[A0.x + 18];"
    "DP4   R2.y, v[OPOS], c[A0.x + 19];DP4   R2.z, v[OPOS], c[A0.x + 20];DP3   R6.x, v[NRML], c[A0.x + 18];"
    "DP3   R6.y, v[NRML], c[A0.x + 19];DP3   R6.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.z;"
    "DP4   R3.x, v[OPOS], c[A0.x + 18];DP4   R3.y, v[OPOS], c[A0.x + 19];DP4   R3.z, v[OPOS], c[A0.x + 20];"
    "DP3   R7.x, v[NRML], c[A0.x + 18];DP3   R7.y, v[NRML], c[A0.x + 19];DP3   R7.z, v[NRML], c[A0.x + 20];"
    "ARL   A0.x, R0.w;DP4   R4.x, v[OPOS], c[A0.x + 18];DP4   R4.y, v[OPOS], c[A0.x + 19];"
    "DP4   R4.z, v[OPOS], c[A0.x + 20];DP3   R8.x, v[NRML], c[A0.x + 18];DP3   R8.y, v[NRML], c[A0.x + 19];"
    "DP3   R8.z, v[NRML], c[A0.x + 20];MUL   R9, v[WGHT].x, R1;MAD   R9, R2, v[WGHT].y, R9;"
    "MAD   R9, R3, v[WGHT].z, R9;MAD   R9, R4, v[WGHT].w, R9;MOV   R9.w, c[16].w;MUL   R10, v[WGHT].x, R5;"
    "MAD   R10, R6, v[WGHT].y, R10;MAD   R10, R7, v[WGHT].z, R10;MAD   R10, R8, v[WGHT].w, R10;"
    "DP4   o[HPOS].x, c[0], R9;DP4   o[HPOS].y, c[1], R9;DP4   o[HPOS].z, c[2], R9;DP4   o[HPOS].w, c[3], R9;"
    "DP3   R11.x, c[8], R10;DP3   R11.y, c[9], R10;DP3   R11.z, c[10], R10;MOV   R11.w, c[16].w;"
    "DP3   R11.w, R11, R11;RSQ   R11.w, R11.w;MUL   R11, R11, R11.w;DP4   R10.x, c[8], R9;"
    "DP4   R10.y, c[9], R9;DP4   R10.z, c[10], R9;MOV   R10.w, c[16].w;MOV   R9, c[16].xxxw;"
    "MOV   o[TEX0], v[TEX0];DP3   R1.w, R10, R10;RSQ   R1.w, R1.w;RCP   R1.w, R1.w;"
    "ADD   R2.x, c[17].y, -c[17].x;ADD   R2.y, c[17].y, -R1.w;RCP   R2.z, R2.x;MUL   R2.w, R2.y, R2.z;"
    "SLT   R3.x, c[17].z, c[17].w;SGE   R3.y, c[17].z, c[17].w;MAD   R4.w, R2.w, R3.y,R3.x;"
    "MOV   o[COL1].xyzw, R4.wwww;";

// The skinning part matches the first skinned program; the tail differs. It writes the distance to
// FOGC and reflects the eye vector R10 about the normal R11, then divides by a scaled length to
// make sphere map coordinates in TEX1. The last MOV is followed by a tab, not spaces, and the
// comparison is exact, so the escape has to stay.
const char kGoldenSkinned2[] =
    "!!VP1.0 # This is the vertex program for skinned animations.\nMUL   R0, v[COL1], c[16].zzzz;"
    "ARL   A0.x, R0.x;DP4   R1.x, v[OPOS], c[A0.x + 18];DP4   R1.y, v[OPOS], c[A0.x + 19];"
    "DP4   R1.z, v[OPOS], c[A0.x + 20];DP3   R5.x, v[NRML], c[A0.x + 18];DP3   R5.y, v[NRML], c[A0.x + 19];"
    "DP3   R5.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.y;DP4   R2.x, v[OPOS], c[A0.x + 18];"
    "DP4   R2.y, v[OPOS], c[A0.x + 19];DP4   R2.z, v[OPOS], c[A0.x + 20];DP3   R6.x, v[NRML], c[A0.x + 18];"
    "DP3   R6.y, v[NRML], c[A0.x + 19];DP3   R6.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.z;"
    "DP4   R3.x, v[OPOS], c[A0.x + 18];DP4   R3.y, v[OPOS], c[A0.x + 19];DP4   R3.z, v[OPOS], c[A0.x + 20];"
    "DP3   R7.x, v[NRML], c[A0.x + 18];DP3   R7.y, v[NRML], c[A0.x + 19];DP3   R7.z, v[NRML], c[A0.x + 20];"
    "ARL   A0.x, R0.w;DP4   R4.x, v[OPOS], c[A0.x + 18];DP4   R4.y, v[OPOS], c[A0.x + 19];"
    "DP4   R4.z, v[OPOS], c[A0.x + 20];DP3   R8.x, v[NRML], c[A0.x + 18];DP3   R8.y, v[NRML], c[A0.x + 19];"
    "DP3   R8.z, v[NRML], c[A0.x + 20];MUL   R9, v[WGHT].x, R1;MAD   R9, R2, v[WGHT].y, R9;"
    "MAD   R9, R3, v[WGHT].z, R9;MAD   R9, R4, v[WGHT].w, R9;MOV   R9.w, c[16].w;MUL   R10, v[WGHT].x, R5;"
    "MAD   R10, R6, v[WGHT].y, R10;MAD   R10, R7, v[WGHT].z, R10;MAD   R10, R8, v[WGHT].w, R10;"
    "DP4   o[HPOS].x, c[0], R9;DP4   o[HPOS].y, c[1], R9;DP4   o[HPOS].z, c[2], R9;DP4   o[HPOS].w, c[3], R9;"
    "DP3   R11.x, c[8], R10;DP3   R11.y, c[9], R10;DP3   R11.z, c[10], R10;MOV   R11.w, c[16].w;"
    "DP3   R11.w, R11, R11;RSQ   R11.w, R11.w;MUL   R11, R11, R11.w;DP4   R10.x, c[8], R9;"
    "DP4   R10.y, c[9], R9;DP4   R10.z, c[10], R9;MOV   R10.w, c[16].w;MOV   R9, c[16].xxxw;"
    "MOV   o[TEX0], v[TEX0];DP3   R1.w, R10, R10;RSQ   R1.w, R1.w;RCP   R1.w, R1.w;MOV o[FOGC].xyzw, R1.wwww;"
    "DP3   R0.x, -R10, R11;MUL   R1, R0.x, R11;MUL   R2, R1, c[16].y;ADD   R3, R10, R2;MOV   R4, R3;"
    "ADD   R4.z, R4.z, c[16].w;DP3   R5.x, R4, R4;RSQ   R5.y, R5.x;RCP   R5.z, R5.y;"
    "MUL   R5.w, R5.z, c[16].y;RCP   R5.x, R5.w;MOV   R6.xyzw, c[16].xxxz;MAD   R6.x, R3.x, R5.x, c[17].w;"
    "MAD   R6.y, R3.y, R5.x, c[17].w;MOV\to[TEX1], R6;";

// This tail normalises the reflected vector and turns it by c[4] to c[6], the rows where
// TrackVertexProgramMatrices puts the inverse modelview. DP3 leaves the translation out, as suits
// a direction.
const char kGoldenSkinned3[] =
    "!!VP1.0 # This is the vertex program for skinned animations.\nMUL   R0, v[COL1], c[16].zzzz;"
    "ARL   A0.x, R0.x;DP4   R1.x, v[OPOS], c[A0.x + 18];DP4   R1.y, v[OPOS], c[A0.x + 19];"
    "DP4   R1.z, v[OPOS], c[A0.x + 20];DP3   R5.x, v[NRML], c[A0.x + 18];DP3   R5.y, v[NRML], c[A0.x + 19];"
    "DP3   R5.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.y;DP4   R2.x, v[OPOS], c[A0.x + 18];"
    "DP4   R2.y, v[OPOS], c[A0.x + 19];DP4   R2.z, v[OPOS], c[A0.x + 20];DP3   R6.x, v[NRML], c[A0.x + 18];"
    "DP3   R6.y, v[NRML], c[A0.x + 19];DP3   R6.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.z;"
    "DP4   R3.x, v[OPOS], c[A0.x + 18];DP4   R3.y, v[OPOS], c[A0.x + 19];DP4   R3.z, v[OPOS], c[A0.x + 20];"
    "DP3   R7.x, v[NRML], c[A0.x + 18];DP3   R7.y, v[NRML], c[A0.x + 19];DP3   R7.z, v[NRML], c[A0.x + 20];"
    "ARL   A0.x, R0.w;DP4   R4.x, v[OPOS], c[A0.x + 18];DP4   R4.y, v[OPOS], c[A0.x + 19];"
    "DP4   R4.z, v[OPOS], c[A0.x + 20];DP3   R8.x, v[NRML], c[A0.x + 18];DP3   R8.y, v[NRML], c[A0.x + 19];"
    "DP3   R8.z, v[NRML], c[A0.x + 20];MUL   R9, v[WGHT].x, R1;MAD   R9, R2, v[WGHT].y, R9;"
    "MAD   R9, R3, v[WGHT].z, R9;MAD   R9, R4, v[WGHT].w, R9;MOV   R9.w, c[16].w;MUL   R10, v[WGHT].x, R5;"
    "MAD   R10, R6, v[WGHT].y, R10;MAD   R10, R7, v[WGHT].z, R10;MAD   R10, R8, v[WGHT].w, R10;"
    "DP4   o[HPOS].x, c[0], R9;DP4   o[HPOS].y, c[1], R9;DP4   o[HPOS].z, c[2], R9;DP4   o[HPOS].w, c[3], R9;"
    "DP3   R11.x, c[8], R10;DP3   R11.y, c[9], R10;DP3   R11.z, c[10], R10;MOV   R11.w, c[16].w;"
    "DP3   R11.w, R11, R11;RSQ   R11.w, R11.w;MUL   R11, R11, R11.w;DP4   R10.x, c[8], R9;"
    "DP4   R10.y, c[9], R9;DP4   R10.z, c[10], R9;MOV   R10.w, c[16].w;MOV   R9, c[16].xxxw;"
    "MOV   o[TEX0], v[TEX0];DP3   R0.x, -R10, R11;MUL   R1, R0.x, R11;MUL   R2, R1, c[16].y;"
    "ADD   R3, R10, R2;DP3   R3.w, R3, R3;RSQ   R3.w, R3.w;MUL   R3, R3, R3.w;DP3   R4.x, c[4], R3;"
    "DP3   R4.y, c[5], R3;DP3   R4.z, c[6], R3;MOV   R4.w, c[16].w;MOV   o[TEX1], R4;";

// One engine program with its expected measures. The pointers refer to static text and own
// nothing.
struct ProgramCase {
    const char* m_pName;
    const char* m_pText;
    const char* m_pGolden;
    // Characters up to the terminating null, as strlen counts them.
    size_t m_nLength;
    int m_nInstructions;
    // Lights that still fit. The expected values agree with (128 - instructions - 11) / 12 in
    // integer division: 128 is the limit, 11 the fixed lighting code and 12 the cost of one light.
    int m_nLightSlots;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ProgramCase. Failures then show the name instead of raw bytes.
void PrintTo(const ProgramCase& a_case, std::ostream* r_pStream) { *r_pStream << a_case.m_pName; }

class ProgramTextTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTextTest, TextIsExactAndLeavesRoomForItsLights)
{
    const ProgramCase& l_case = GetParam();
    // Compares characters, not addresses, so the engine's text and the golden one may be separate
    // arrays.
    EXPECT_STREQ(l_case.m_pText, l_case.m_pGolden);
    // The literal length does not depend on the golden text, so an equal slip in both texts still
    // fails here if it changes the length.
    EXPECT_EQ(std::strlen(l_case.m_pText), l_case.m_nLength);
    EXPECT_EQ(CountVertexProgramInstructions(l_case.m_pText), l_case.m_nInstructions);
    // The slots are known from the constructor on; no Bind and no GL context is involved in this
    // test.
    EXPECT_EQ(VertexProgram(l_case.m_pText).GetLightSlots(), l_case.m_nLightSlots);
}

// For the light slots, Standard leaves 128 - 18 - 11 = 99 instructions, which is 8 lights of 12
// with 3 over. Skinned2 leaves 43, enough for 3. The generator's names become part of the test
// names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EnginePrograms, ProgramTextTest,
    ::testing::Values(ProgramCase{"Standard", StandardVertexProgram, kGoldenStandard, 519, 18, 8},
                      ProgramCase{"BumpyShiny", BumpyShinyVertexProgram, kGoldenBumpyShiny, 1006, 34, 6},
                      ProgramCase{"FogOutput", FogOutputVertexProgram, kGoldenFogOutput, 584, 22, 7},
                      ProgramCase{"Skinned1", SkinnedVertexProgram1, kGoldenSkinned1, 1874, 66, 4},
                      ProgramCase{"Skinned2", SkinnedVertexProgram2, kGoldenSkinned2, 2012, 74, 3},
                      ProgramCase{"Skinned3", SkinnedVertexProgram3, kGoldenSkinned3, 1846, 67, 4}),
    [](const ::testing::TestParamInfo<ProgramCase>& a_info) { return std::string(a_info.param.m_pName); });

// A program of n instructions that only moves the position.
std::string ProgramOf(int a_nInstructions)
{
    // The semicolon inside the comment is a trap for a counter that merely counts semicolons. The
    // newline ends the comment; without it the whole program would be comment text.
    std::string l_sText = "!!VP1.0 # filler; not an instruction\n";
    for (int i = 0; i < a_nInstructions; ++i) {
        l_sText += "MOV   o[HPOS], v[OPOS];";
    }
    // There is no END here, because Bind is expected to append it.
    return l_sText;
}

// Programs bound on a real context with the scene's lights: the recorder counts the driver calls.
class VertexProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without a usable context.
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        // Sends the error log into the temporary install, where the refusal test reads it back.
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        GetLumContextState().m_nHeadlightState = 0;
        SetCurrentScene(&m_scene);
        // One light of an object, chosen by the full selection only.
        m_pNode = NewMdlNodeOfKind(kMdlNodeLight, "lamp");
        m_pNode->AsLight()->m_nFadingLight = 0;
        m_pLight = std::make_unique<PartLight>(m_pNode->AsLight(), &m_object);
        m_pLight->m_colour = Vector{1.0f, 0.5f, 0.25f};
        m_pLight->m_fRadius = 5.0f;
        // The light has to be in the scene and the light manager before the selections are made.
        // After SelectAllLights it is in the full selection, while the dynamic one stays empty;
        // the tests tell the two apart by the 12 instructions of this light.
        m_scene.AddPartSubtree(m_pLight.get());
        m_scene.GetLightManager()->AddFrameLight(m_pLight.get());
        m_scene.GetLightManager()->UpdateForPoint(Vector{0.0f, 0.0f, 0.0f});
        m_scene.GetLightManager()->SelectAllLights();
        // Starts every test in a fresh generation, and the clear below drops the driver calls made
        // during setup.
        InvalidateVertexPrograms();
        m_recorder.Clear();
    }
    // Undoes the setup in dependency order: the part leaves the scene before it is destroyed, and
    // the node goes last because the part was built on it.
    void TearDown() override
    {
        SetCurrentScene(nullptr);
        GetLumContextState().m_nHeadlightState = -1;
        m_scene.RemovePartSubtree(m_pLight.get());
        m_pLight.reset();
        MdlNode::Delete(m_pNode);
    }

    // Calls of that name recorded since the last Clear.
    size_t Count(const char* a_pName) const { return m_recorder.CallsOf(a_pName).size(); }

    qdv::test::TempInstall m_install;
    // Declared before the recorder and the scene, so it is destroyed after them.
    qdv::test::OffscreenGL m_context{8, 8};
    qdv::test::GLRecorder m_recorder;
    Scene m_scene;
    Gob m_object;
    // Owned by the fixture through a raw pointer and deleted in TearDown.
    MdlNode* m_pNode = nullptr;
    std::unique_ptr<PartLight> m_pLight;
};

TEST_F(VertexProgramTest, AProgramWithLightsLoadsOncePerGenerationAndOneWithoutLightsOnce)
{
    Part l_objectPart(nullptr);
    // Having an object is what makes this part take the full selection; l_staticPart below has
    // none.
    l_objectPart.m_pObject = &m_object;
    VertexProgram l_lit(StandardVertexProgram);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l_lit.Bind(&l_objectPart, 1), 1);
    }
    EXPECT_EQ(Count("glGenProgramsNV"), 1u);
    EXPECT_EQ(Count("glLoadProgramNV"), 1u);
    // Binding is repeated on each call, while generating and loading happened only on the first.
    EXPECT_EQ(Count("glBindProgramNV"), 3u);
    EXPECT_NE(l_lit.GetProgramId(), 0u);
    // Asks the real driver, which would report an error here for a text it could not parse.
    EXPECT_EQ(qdv::gl::GL().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The object's light, in the full selection, is in the code: one light's 12 instructions.
    const std::string& l_sText = l_lit.GetAssembledText();
    // Lighting code is appended: the source must remain an unchanged prefix.
    EXPECT_EQ(l_sText.compare(0, std::strlen(StandardVertexProgram), StandardVertexProgram), 0);
    // 18 of the program, 11 fixed and 12 for the one light make 41.
    EXPECT_EQ(CountVertexProgramInstructions(l_sText), 18 + 11 + 12);
    EXPECT_NE(l_sText.find("MUL R1, R0.y, c[85];MAD R9.xyzw, R1, c[94], R9;MUL o[COL0], R9, c[15].xxxw;END"),
              std::string::npos);

    // The next pass loads it again, into the same program, once.
    InvalidateVertexPrograms();
    m_recorder.Clear();
    Part l_staticPart(nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(l_lit.Bind(&l_staticPart, 1), 1);
    }
    EXPECT_EQ(Count("glGenProgramsNV"), 0u);
    // The text shrinks from 41 to 29 instructions because the part changed, so one load is needed,
    // and no new program id is generated for it.
    EXPECT_EQ(Count("glLoadProgramNV"), 1u);
    EXPECT_EQ(Count("glBindProgramNV"), 2u);
    EXPECT_EQ(l_lit.GetGeneration(), GetVertexProgramGeneration());
    // Static geometry takes the dynamic selection, empty here.
    EXPECT_EQ(CountVertexProgramInstructions(l_lit.GetAssembledText()), 18 + 11);

    // A pass that assembles the text the program holds binds it without loading it again; one
    // whose lights differ loads it.
    InvalidateVertexPrograms();
    m_recorder.Clear();
    EXPECT_EQ(l_lit.Bind(&l_staticPart, 1), 1);
    EXPECT_EQ(Count("glLoadProgramNV"), 0u);
    EXPECT_EQ(Count("glBindProgramNV"), 1u);
    // The program takes the new generation even though nothing was loaded.
    EXPECT_EQ(l_lit.GetGeneration(), GetVertexProgramGeneration());
    InvalidateVertexPrograms();
    m_recorder.Clear();
    EXPECT_EQ(l_lit.Bind(&l_objectPart, 1), 1);
    EXPECT_EQ(Count("glLoadProgramNV"), 1u);
    EXPECT_EQ(CountVertexProgramInstructions(l_lit.GetAssembledText()), 18 + 11 + 12);

    // Without lights a loaded program stays loaded from pass to pass.
    VertexProgram l_plain(FogOutputVertexProgram);
    // With lighting off, a null part is accepted and only END is added.
    EXPECT_EQ(l_plain.Bind(nullptr, 0), 1);
    EXPECT_EQ(l_plain.GetAssembledText(), std::string(FogOutputVertexProgram) + "END");
    InvalidateVertexPrograms();
    m_recorder.Clear();
    EXPECT_EQ(l_plain.Bind(nullptr, 0), 1);
    EXPECT_EQ(Count("glLoadProgramNV"), 0u);
    EXPECT_EQ(Count("glBindProgramNV"), 1u);
}

// Despite the name, lighting code already stops at 106 instructions: 128 - 106 - 11 = 11, one
// short of a light. At 105 the remainder is exactly 12, one slot.
TEST_F(VertexProgramTest, ProgramsOf117InstructionsOrMoreGetNoLightingCode)
{
    struct Case {
        int m_nInstructions;
        int m_nLightSlots;
    };
    const Case l_aCases[] = {{105, 1}, {106, 0}, {116, 0}, {117, 0}, {128, 0}, {129, -1}};
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_nInstructions);
        const std::string l_sSource = ProgramOf(l_case.m_nInstructions);
        VertexProgram l_program(l_sSource.c_str());
        EXPECT_EQ(l_program.GetLightSlots(), l_case.m_nLightSlots);
        // Above the limit only the slot count is checked here; binding such a program is the next
        // test's subject.
        if (l_case.m_nInstructions > 128) {
            continue;
        }
        ASSERT_EQ(l_program.Bind(nullptr, 1), 1);
        const std::string l_sExpected = l_case.m_nLightSlots > 0 ? l_sSource : l_sSource + "END";
        if (l_case.m_nLightSlots > 0) {
            // A null part brings in no light, so a program with a free slot grows by the fixed 11
            // alone, from 105 to 116.
            EXPECT_EQ(CountVertexProgramInstructions(l_program.GetAssembledText()), l_case.m_nInstructions + 11);
        } else {
            EXPECT_EQ(l_program.GetAssembledText(), l_sExpected);
        }
    }
}

// 129 is the smallest count over the limit. Both ways of binding must return 0 and leave the
// driver without a load, a bind or a program id.
TEST_F(VertexProgramTest, AProgramOverTheInstructionLimitIsRefusedWithALogLine)
{
    const std::string l_sSource = ProgramOf(129);
    VertexProgram l_program(l_sSource.c_str());
    EXPECT_EQ(l_program.Bind(nullptr, 0), 0);
    EXPECT_EQ(l_program.Bind(nullptr, 1), 0);
    EXPECT_EQ(Count("glLoadProgramNV"), 0u);
    EXPECT_EQ(Count("glBindProgramNV"), 0u);
    EXPECT_EQ(l_program.GetProgramId(), 0u);
    const std::string l_sLog = m_install.ReadFile("LM_ERROR.LOG");
    EXPECT_NE(l_sLog.find("VertexProgram: 129 instructions, more than the 128 a program may have; not loaded"),
              std::string::npos)
        << l_sLog;
    // Once, not at every bind.
    EXPECT_EQ(l_sLog.find("VertexProgram", l_sLog.find("VertexProgram") + 1), std::string::npos);
}

// The destructor calls the driver only for a program that was loaded; l_never has no id to give
// back.
TEST_F(VertexProgramTest, DestroyingAProgramDeletesTheDriversProgram)
{
    {
        VertexProgram l_never(StandardVertexProgram);
    }
    EXPECT_EQ(Count("glDeleteProgramsNV"), 0u);
    GLuint l_nId = 0;
    {
        VertexProgram l_loaded(BumpyShinyVertexProgram);
        ASSERT_EQ(l_loaded.Bind(nullptr, 0), 1);
        // Copied out before the scope ends, so the driver can be asked about the id after the
        // program object is gone.
        l_nId = l_loaded.GetProgramId();
    }
    const std::vector<qdv::test::GLCall> l_deletes = m_recorder.CallsOf("glDeleteProgramsNV");
    ASSERT_EQ(l_deletes.size(), 1u);
    // The recorder keeps arguments as floating point numbers; the first one is the count of ids to
    // delete.
    EXPECT_EQ(l_deletes[0].m_args[0], 1.0);
    EXPECT_EQ(qdv::gl::GL().glIsProgramNV(l_nId), GL_FALSE);
}

// Each matrix fills four registers, which gives c[0] to c[3], c[4] to c[7] and c[8] to c[11], the
// ranges the golden texts read. Comparing the whole recording also fixes the order of the calls
// and the closing bind of program 0, and shows that nothing else was called.
TEST(VertexProgramMatrices, TrackingPutsTheThreeMatricesAtZeroFourAndEight)
{
    qdv::test::GLRecorder l_recorder;
    TrackVertexProgramMatrices();
    char l_aExpected[512];
    std::snprintf(l_aExpected, sizeof(l_aExpected),
                  "glTrackMatrixNV(%d, 0, %d, %d)\nglTrackMatrixNV(%d, 4, %d, %d)\nglTrackMatrixNV(%d, 8, %d, %d)\n"
                  "glBindProgramNV(%d, 0)\n",
                  GL_VERTEX_PROGRAM_NV, GL_MODELVIEW_PROJECTION_NV, GL_IDENTITY_NV, GL_VERTEX_PROGRAM_NV,
                  GL_MODELVIEW, GL_INVERSE_NV, GL_VERTEX_PROGRAM_NV, GL_MODELVIEW, GL_IDENTITY_NV,
                  GL_VERTEX_PROGRAM_NV);
    EXPECT_EQ(l_recorder.Text(), l_aExpected);
}

}  // namespace vertexprogram_test
