// The six vertex programs of the engine, with the lighting code the light manager appends, loaded
// through the layer and drawn offscreen; each triangle's flat colour is checked against what the
// NV machine computes for its last vertex on the CPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/gldispatch.h"
#include "platform/nvprogram.h"
#include "testsupport/offscreengl.h"

namespace nvprogram_engine_test {

// Draws one triangle with a whole engine program and compares one pixel with a CPU run of the same
// text. The program constants lack their END, so the test can append the lighting code where
// EngineProgram asks for it. Registers, tracked matrices and vertex arrays are set through the
// layer; afterwards the registers are read back and handed to RunNVProgram with the attributes
// rebuilt from the same tables. The CPU positions tell where to sample, and the last vertex's CPU
// colours tell what must be there. A register or array changed for one program can therefore
// affect the others that read it.
const char* const kStandardVertexProgram =
    "!!VP1.0 # This is the standard vertex program.\nDP4   o[HPOS].x, c[0], v[OPOS];"
    "DP4   o[HPOS].y, c[1], v[OPOS];DP4   o[HPOS].z, c[2], v[OPOS];DP4   o[HPOS].w, c[3], v[OPOS];"
    "DP4   R10.x, c[8], v[OPOS];DP4   R10.y, c[9], v[OPOS];DP4   R10.z, c[10], v[OPOS];"
    "DP4   R10.w, c[11], v[OPOS];DP3   R11.x, c[8], v[NRML];DP3   R11.y, c[9], v[NRML];"
    "DP3   R11.z, c[10], v[NRML];MOV   R9, v[COL0];MOV   o[COL0], v[COL0];MOV   o[FOGC], v[FOGC];"
    "MOV   o[TEX0], v[TEX0];MOV   o[TEX1], v[TEX1];MOV   o[TEX2], v[TEX2];MOV   o[TEX3], v[TEX3];";

// R1, R2 and R3 are the three tangent vectors turned by the modelview, and c[92], c[91] and c[90]
// are projected onto them for TEX1 to TEX3. R4 becomes the negated eye position after division by
// w and fills their w components. The colour is just c[15].xxxw, white with the constants used
// here, so the pixel does not show the texture coordinates.
const char* const kBumpyShinyVertexProgram =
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
    "MOV   o[TEX0], v[TEX0];DP3   o[TEX1].w, R4, c[92];DP3   o[TEX2].w, R4, c[91];"
    "DP3   o[TEX3].w, R4, c[90];MOV   o[COL0], c[15].xxxw;";

// RSQ followed by RCP turns the squared eye distance into the distance. The alpha is 1 minus (far
// - distance) / (far - near), clamped first: with c[20] = (1, 6) and a distance of 2 that is 1 - 4
// / 5 = 0.2. The colour comes from c[21].
const char* const kFogOutputVertexProgram =
    "!!VP1.0 # This is the fog output vertex program.\nDP4   o[HPOS].x, c[0], v[OPOS];"
    "DP4   o[HPOS].y, c[1], v[OPOS];DP4   o[HPOS].z, c[2], v[OPOS];DP4   o[HPOS].w, c[3], v[OPOS];"
    "DP4   R1.x, c[8], v[OPOS];DP4   R1.y, c[9], v[OPOS];DP4   R1.z, c[10], v[OPOS];"
    "DP4   R1.w, c[11], v[OPOS];DP3   R1.w, R1, R1;RSQ   R1.w, R1.w;RCP   R1.w, R1.w;"
    "ADD   R2.x, c[20].y, -c[20].x;ADD   R2.y, c[20].y, -R1.w;RCP   R2.z, R2.x;MUL   R2.w, R2.y, R2.z;"
    "MIN   R2.w, R2.w, c[22].x;MAX   R2.w, R2.w, c[22].y;ADD   R2.w, c[22].x, -R2.w;MOV   R3, c[21];"
    "MOV   R3.w, R2.w;MOV   o[COL0], R3;MOV   o[FOGC].x, c[22].y;";

// Multiplies the bone slots by c[16].z = 3, as a bone takes three registers from c[18] on: slot 1
// gives offset 3 and reads c[21] to c[23]. Positions and normals are blended by the four weights.
// COL1 gets the distance ramp (c[17].y - distance) / (c[17].y - c[17].x) if c[17].z is at least
// c[17].w, and 1 otherwise, which the SLT and SGE pair selects without a branch.
const char* const kSkinnedVertexProgram1 =
    "!!VP1.0 # This is the vertex program for skinned animations.\nMUL   R0, v[COL1], c[16].zzzz;"
    "ARL   A0.x, R0.x;DP4   R1.x, v[OPOS], c[A0.x + 18];DP4   R1.y, v[OPOS], c[A0.x + 19];"
    "DP4   R1.z, v[OPOS], c[A0.x + 20];DP3   R5.x, v[NRML], c[A0.x + 18];"
    "DP3   R5.y, v[NRML], c[A0.x + 19];DP3   R5.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.y;"
    "DP4   R2.x, v[OPOS], c[A0.x + 18];DP4   R2.y, v[OPOS], c[A0.x + 19];"
    "DP4   R2.z, v[OPOS], c[A0.x + 20];DP3   R6.x, v[NRML], c[A0.x + 18];"
    "DP3   R6.y, v[NRML], c[A0.x + 19];DP3   R6.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.z;"
    "DP4   R3.x, v[OPOS], c[A0.x + 18];DP4   R3.y, v[OPOS], c[A0.x + 19];"
    "DP4   R3.z, v[OPOS], c[A0.x + 20];DP3   R7.x, v[NRML], c[A0.x + 18];"
    "DP3   R7.y, v[NRML], c[A0.x + 19];DP3   R7.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.w;"
    "DP4   R4.x, v[OPOS], c[A0.x + 18];DP4   R4.y, v[OPOS], c[A0.x + 19];"
    "DP4   R4.z, v[OPOS], c[A0.x + 20];DP3   R8.x, v[NRML], c[A0.x + 18];"
    "DP3   R8.y, v[NRML], c[A0.x + 19];DP3   R8.z, v[NRML], c[A0.x + 20];MUL   R9, v[WGHT].x, R1;"
    "MAD   R9, R2, v[WGHT].y, R9;MAD   R9, R3, v[WGHT].z, R9;MAD   R9, R4, v[WGHT].w, R9;"
    "MOV   R9.w, c[16].w;MUL   R10, v[WGHT].x, R5;MAD   R10, R6, v[WGHT].y, R10;"
    "MAD   R10, R7, v[WGHT].z, R10;MAD   R10, R8, v[WGHT].w, R10;DP4   o[HPOS].x, c[0], R9;"
    "DP4   o[HPOS].y, c[1], R9;DP4   o[HPOS].z, c[2], R9;DP4   o[HPOS].w, c[3], R9;"
    "DP3   R11.x, c[8], R10;DP3   R11.y, c[9], R10;DP3   R11.z, c[10], R10;MOV   R11.w, c[16].w;"
    "DP3   R11.w, R11, R11;RSQ   R11.w, R11.w;MUL   R11, R11, R11.w;DP4   R10.x, c[8], R9;"
    "DP4   R10.y, c[9], R9;DP4   R10.z, c[10], R9;MOV   R10.w, c[16].w;MOV   R9, c[16].xxxw;"
    "MOV   o[TEX0], v[TEX0];DP3   R1.w, R10, R10;RSQ   R1.w, R1.w;RCP   R1.w, R1.w;"
    "ADD   R2.x, c[17].y, -c[17].x;ADD   R2.y, c[17].y, -R1.w;RCP   R2.z, R2.x;MUL   R2.w, R2.y, R2.z;"
    "SLT   R3.x, c[17].z, c[17].w;SGE   R3.y, c[17].z, c[17].w;MAD   R4.w, R2.w, R3.y,R3.x;"
    "MOV   o[COL1].xyzw, R4.wwww;";

// Skins as the first one does, then reflects the eye position vector about the normal: R10 - 2 *
// (R10 . R11) * R11, with the 2 from c[16].y. Adding 1 to z, taking twice the length and
// offsetting by c[17].w = 0.5 turns the reflection into sphere map coordinates in TEX1. The
// distance goes to the fog coordinate. R9, R10 and R11 are left untouched for the lighting code.
const char* const kSkinnedVertexProgram2 =
    "!!VP1.0 # This is the vertex program for skinned animations.\nMUL   R0, v[COL1], c[16].zzzz;"
    "ARL   A0.x, R0.x;DP4   R1.x, v[OPOS], c[A0.x + 18];DP4   R1.y, v[OPOS], c[A0.x + 19];"
    "DP4   R1.z, v[OPOS], c[A0.x + 20];DP3   R5.x, v[NRML], c[A0.x + 18];"
    "DP3   R5.y, v[NRML], c[A0.x + 19];DP3   R5.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.y;"
    "DP4   R2.x, v[OPOS], c[A0.x + 18];DP4   R2.y, v[OPOS], c[A0.x + 19];"
    "DP4   R2.z, v[OPOS], c[A0.x + 20];DP3   R6.x, v[NRML], c[A0.x + 18];"
    "DP3   R6.y, v[NRML], c[A0.x + 19];DP3   R6.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.z;"
    "DP4   R3.x, v[OPOS], c[A0.x + 18];DP4   R3.y, v[OPOS], c[A0.x + 19];"
    "DP4   R3.z, v[OPOS], c[A0.x + 20];DP3   R7.x, v[NRML], c[A0.x + 18];"
    "DP3   R7.y, v[NRML], c[A0.x + 19];DP3   R7.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.w;"
    "DP4   R4.x, v[OPOS], c[A0.x + 18];DP4   R4.y, v[OPOS], c[A0.x + 19];"
    "DP4   R4.z, v[OPOS], c[A0.x + 20];DP3   R8.x, v[NRML], c[A0.x + 18];"
    "DP3   R8.y, v[NRML], c[A0.x + 19];DP3   R8.z, v[NRML], c[A0.x + 20];MUL   R9, v[WGHT].x, R1;"
    "MAD   R9, R2, v[WGHT].y, R9;MAD   R9, R3, v[WGHT].z, R9;MAD   R9, R4, v[WGHT].w, R9;"
    "MOV   R9.w, c[16].w;MUL   R10, v[WGHT].x, R5;MAD   R10, R6, v[WGHT].y, R10;"
    "MAD   R10, R7, v[WGHT].z, R10;MAD   R10, R8, v[WGHT].w, R10;DP4   o[HPOS].x, c[0], R9;"
    "DP4   o[HPOS].y, c[1], R9;DP4   o[HPOS].z, c[2], R9;DP4   o[HPOS].w, c[3], R9;"
    "DP3   R11.x, c[8], R10;DP3   R11.y, c[9], R10;DP3   R11.z, c[10], R10;MOV   R11.w, c[16].w;"
    "DP3   R11.w, R11, R11;RSQ   R11.w, R11.w;MUL   R11, R11, R11.w;DP4   R10.x, c[8], R9;"
    "DP4   R10.y, c[9], R9;DP4   R10.z, c[10], R9;MOV   R10.w, c[16].w;MOV   R9, c[16].xxxw;"
    "MOV   o[TEX0], v[TEX0];DP3   R1.w, R10, R10;RSQ   R1.w, R1.w;RCP   R1.w, R1.w;"
    "MOV o[FOGC].xyzw, R1.wwww;DP3   R0.x, -R10, R11;MUL   R1, R0.x, R11;MUL   R2, R1, c[16].y;"
    "ADD   R3, R10, R2;MOV   R4, R3;ADD   R4.z, R4.z, c[16].w;DP3   R5.x, R4, R4;RSQ   R5.y, R5.x;"
    "RCP   R5.z, R5.y;MUL   R5.w, R5.z, c[16].y;RCP   R5.x, R5.w;MOV   R6.xyzw, c[16].xxxz;"
    "MAD   R6.x, R3.x, R5.x, c[17].w;MAD   R6.y, R3.y, R5.x, c[17].w;MOV\to[TEX1], R6;";

// The reflection is normalised here and turned by c[4] to c[6], so the test must track the inverse
// modelview at 4. As with the second skinned program, the extra texture coordinate is computed but
// has no effect on the pixel, since no texture is enabled.
const char* const kSkinnedVertexProgram3 =
    "!!VP1.0 # This is the vertex program for skinned animations.\nMUL   R0, v[COL1], c[16].zzzz;"
    "ARL   A0.x, R0.x;DP4   R1.x, v[OPOS], c[A0.x + 18];DP4   R1.y, v[OPOS], c[A0.x + 19];"
    "DP4   R1.z, v[OPOS], c[A0.x + 20];DP3   R5.x, v[NRML], c[A0.x + 18];"
    "DP3   R5.y, v[NRML], c[A0.x + 19];DP3   R5.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.y;"
    "DP4   R2.x, v[OPOS], c[A0.x + 18];DP4   R2.y, v[OPOS], c[A0.x + 19];"
    "DP4   R2.z, v[OPOS], c[A0.x + 20];DP3   R6.x, v[NRML], c[A0.x + 18];"
    "DP3   R6.y, v[NRML], c[A0.x + 19];DP3   R6.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.z;"
    "DP4   R3.x, v[OPOS], c[A0.x + 18];DP4   R3.y, v[OPOS], c[A0.x + 19];"
    "DP4   R3.z, v[OPOS], c[A0.x + 20];DP3   R7.x, v[NRML], c[A0.x + 18];"
    "DP3   R7.y, v[NRML], c[A0.x + 19];DP3   R7.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.w;"
    "DP4   R4.x, v[OPOS], c[A0.x + 18];DP4   R4.y, v[OPOS], c[A0.x + 19];"
    "DP4   R4.z, v[OPOS], c[A0.x + 20];DP3   R8.x, v[NRML], c[A0.x + 18];"
    "DP3   R8.y, v[NRML], c[A0.x + 19];DP3   R8.z, v[NRML], c[A0.x + 20];MUL   R9, v[WGHT].x, R1;"
    "MAD   R9, R2, v[WGHT].y, R9;MAD   R9, R3, v[WGHT].z, R9;MAD   R9, R4, v[WGHT].w, R9;"
    "MOV   R9.w, c[16].w;MUL   R10, v[WGHT].x, R5;MAD   R10, R6, v[WGHT].y, R10;"
    "MAD   R10, R7, v[WGHT].z, R10;MAD   R10, R8, v[WGHT].w, R10;DP4   o[HPOS].x, c[0], R9;"
    "DP4   o[HPOS].y, c[1], R9;DP4   o[HPOS].z, c[2], R9;DP4   o[HPOS].w, c[3], R9;"
    "DP3   R11.x, c[8], R10;DP3   R11.y, c[9], R10;DP3   R11.z, c[10], R10;MOV   R11.w, c[16].w;"
    "DP3   R11.w, R11, R11;RSQ   R11.w, R11.w;MUL   R11, R11, R11.w;DP4   R10.x, c[8], R9;"
    "DP4   R10.y, c[9], R9;DP4   R10.z, c[10], R9;MOV   R10.w, c[16].w;MOV   R9, c[16].xxxw;"
    "MOV   o[TEX0], v[TEX0];DP3   R0.x, -R10, R11;MUL   R1, R0.x, R11;MUL   R2, R1, c[16].y;"
    "ADD   R3, R10, R2;DP3   R3.w, R3, R3;RSQ   R3.w, R3.w;MUL   R3, R3, R3.w;DP3   R4.x, c[4], R3;"
    "DP3   R4.y, c[5], R3;DP3   R4.z, c[6], R3;MOV   R4.w, c[16].w;MOV   o[TEX1], R4;";

// The lighting code for the headlight and one point light (J = 82), written as the light manager
// writes it.
const char* const kLighting =
    "ADD R9, R9, c[93];DP4 R0.x, R10, c[92];DP4 R0.y, R10, c[91];DP4 R0.z, R10, c[90];DP4 R0.w, R10, c[89];"
    "MOV R10, R0;DP3 R0.x, R11, c[92];DP3 R0.y, R11, c[91];DP3 R0.z, R11, c[90];MOV R11, R0;"
    "MOV R0, c[87];ADD R1, -R10, R0;DP3 R1.w, R1, R1;RSQ R1.w, R1.w;MUL R1, R1, R1.w;DP3 R0.x, R11, R1;"
    "LIT R0, R0;MUL R1, R0.x, c[86];MAD R9.xyzw, R1, c[95], R9;MUL R1, R0.y, c[85];MAD R9.xyzw, R1, c[94], R9;"
    "ADD R0, -R10, c[82];DP3 R0.w, R0, R0;RSQ R1.w, R0.w;MUL R2, R0, R1.w;DST R3, R0.w, R1.w;DP3 R3.w, R3, c[78];"
    "RCP R3.w, R3.w;DP3 R0.x, R11, R2;LIT R0, R0;MUL R0, R0, R3.w;MUL R1, R0.y, c[80];MAD R9.xyzw, R1, c[94], R9;"
    "MUL o[COL0], R9, c[15].xxxw;";

// One row of the test table: which text to run and what has to be set up around it.
struct EngineProgram {
    // Names the test, and the name FogOutput also selects the fog constants, so renaming that
    // entry would change what its program reads.
    const char* m_pName;
    // Must be given without END, which the test adds after the optional lighting code.
    const char* m_pSource;
    // The lighting code takes over the colour in R9, the eye position in R10 and the normal in
    // R11, so set this only for programs that leave those three filled. Its last instruction
    // writes o[COL0], replacing any colour the program wrote before.
    bool m_bLighting;
    // Turns on the weight and bone slot arrays, on the GPU side and in the CPU attributes alike.
    bool m_bSkinned;
};

// Found by gtest through the argument type; a failing case is then reported by name.
void PrintTo(const EngineProgram& a_program, std::ostream* r_pStream)
{
    *r_pStream << a_program.m_pName;
}

// Used for the surface, the viewport and the conversion to pixels, which must agree or the sample
// would miss the triangle.
constexpr int kSize = 32;

// Per vertex: position, normal, colour, texture sets 0-3, tangent rows (attributes 12-14),
// weights (attribute 1) and bone slots (attribute 4, shorts).
const GLfloat kPositions[3][3] = {{-1.2f, -1.0f, 0.1f}, {1.3f, -0.9f, -0.2f}, {0.0f, 1.3f, 0.3f}};
const GLfloat kNormals[3][3] = {{0.0f, 0.0f, 1.0f}, {0.3f, 0.1f, 0.95f}, {-0.2f, 0.4f, 0.89f}};
// The three colours differ, so taking the wrong vertex under flat shading would change the result
// of a program that uses them.
const GLfloat kColours[3][4] = {{0.1f, 0.2f, 0.3f, 1.0f}, {0.2f, 0.1f, 0.0f, 1.0f}, {0.15f, 0.05f, 0.1f, 0.8f}};
const GLfloat kTexCoords[3][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}};
// Indexed by vertex, then row, then component, so the three rows of a vertex lie together; the
// stride in SetArrays follows from that.
const GLfloat kTangents[3][3][3] = {
    {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    {{0.9f, 0.1f, 0.0f}, {-0.1f, 0.9f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    {{0.8f, 0.0f, 0.2f}, {0.0f, 1.0f, 0.0f}, {-0.2f, 0.0f, 0.8f}}};
// The weights of a vertex add up to 1, so blending keeps the scale. The last vertex, whose colour
// is checked, mixes both bones, 0.4 of slot 1 and 0.6 of slot 0.
const GLfloat kWeights[3][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.7f, 0.3f, 0.0f, 0.0f}, {0.4f, 0.6f, 0.0f, 0.0f}};
// -1 marks an unused entry. It still gets read: -1 * 3 + 18 = 15, so c[15] to c[17] act as its
// rows, and the weight of 0 removes the result.
const GLshort kBoneSlots[3][4] = {{0, -1, -1, -1}, {0, 1, -1, -1}, {1, 0, -1, -1}};

// Holds the surface and the set-up that the programs share. The tables above feed both SetArrays
// and VertexAttribs, which must stay in step: an array added to one needs its counterpart in the
// other.
class EngineProgramRun : public ::testing::TestWithParam<EngineProgram> {
protected:
    EngineProgramRun() : m_gl(kSize, kSize), m_d(qdv::gl::GL()) {}

    void SetConstant(GLuint a_nIndex, float a_fX, float a_fY, float a_fZ, float a_fW)
    {
        m_d.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, a_nIndex, a_fX, a_fY, a_fZ, a_fW);
    }

    // The constants the engine loads around these programs.
    void SetConstants(bool a_bFog)
    {
        SetConstant(15, 1.0f, 1.0f, 1.0f, 1.0f);
        // These are the small numbers the skinned programs use as literals: 0, 2 for the
        // reflection, 3 registers per bone and 1.
        SetConstant(16, 0.0f, 2.0f, 3.0f, 1.0f);
        // The distance ramp runs from 0.5 to 2.4. As z = 1 is not below w = 0.5, the first skinned
        // program uses the ramp and not the constant 1; w is also the sphere map offset.
        SetConstant(17, 0.5f, 2.4f, 1.0f, 0.5f);
        // Bone slot 0 moves along x, slot 1 turns by 20 degrees about z and moves along y.
        const float l_fCos = std::cos(0.349066f);
        const float l_fSin = std::sin(0.349066f);
        // A bone is three matrix rows with the translation in w. Slot 0 fills c[18] to c[20] and
        // slot 1 c[21] to c[23].
        SetConstant(18, 1.0f, 0.0f, 0.0f, 0.1f);
        SetConstant(19, 0.0f, 1.0f, 0.0f, 0.0f);
        SetConstant(20, 0.0f, 0.0f, 1.0f, 0.0f);
        SetConstant(21, l_fCos, -l_fSin, 0.0f, 0.0f);
        SetConstant(22, l_fSin, l_fCos, 0.0f, 0.1f);
        SetConstant(23, 0.0f, 0.0f, 1.0f, 0.0f);
        // Comes after the bone rows because it overwrites some of them; no skinned program runs
        // with the fog values.
        if (a_bFog) {
            // The fog program's range, colour and clamp, where bone slot 0 and 1 rows are otherwise.
            SetConstant(20, 1.0f, 6.0f, 0.0f, 1.0f);
            SetConstant(21, 0.3f, 0.6f, 0.9f, 1.0f);
            // x is the upper limit of the fog factor and y the lower one.
            SetConstant(22, 1.0f, 0.0f, 0.0f, 0.0f);
        }
        // Attenuation of the point light. DST yields 1, d and d squared, so these factors give 1 +
        // 0.4 * d * d; at distance 2 that is 2.6, and the light is scaled by 1 / 2.6.
        SetConstant(78, 1.0f, 0.0f, 0.4f, 1.0f);
        SetConstant(79, 0.0f, 0.0f, 0.0f, 1.0f);
        SetConstant(80, 0.5f, 0.3f, 0.1f, 1.0f);
        SetConstant(81, 0.0f, 0.0f, 0.0f, 1.0f);
        // Position of the point light, from which the lighting code subtracts the eye position.
        SetConstant(82, 0.5f, 1.0f, -1.0f, 0.0f);
        SetConstant(83, 1.0f, 1.0f, 1.0f, 1.0f);
        SetConstant(84, 0.0f, 0.0f, 0.0f, 1.0f);
        SetConstant(85, 0.4f, 0.4f, 0.4f, 1.0f);
        SetConstant(86, 0.1f, 0.1f, 0.1f, 1.0f);
        // The headlight sits at the origin of eye space, so its direction from a vertex is simply
        // the negated, normalised position.
        SetConstant(87, 0.0f, 0.0f, 0.0f, 0.0f);
        SetConstant(88, 0.0f, 0.0f, 0.0f, 0.0f);
        // c[92], c[91], c[90] and c[89] are the x, y, z and w rows, in descending order. Together
        // they form an identity, so the lighting code's transform leaves position and normal as
        // they are. The bump program reads the first three as direction vectors.
        SetConstant(89, 0.0f, 0.0f, 0.0f, 1.0f);
        SetConstant(90, 0.0f, 0.0f, 1.0f, 0.0f);
        SetConstant(91, 0.0f, 1.0f, 0.0f, 0.0f);
        SetConstant(92, 1.0f, 0.0f, 0.0f, 0.0f);
        // Added to the colour in R9 before any light is applied.
        SetConstant(93, 0.05f, 0.05f, 0.05f, 1.0f);
        // Multiplied into the diffuse part of both lights, while c[95] below scales the
        // headlight's ambient part.
        SetConstant(94, 0.6f, 0.5f, 0.4f, 0.9f);
        SetConstant(95, 0.3f, 0.3f, 0.3f, 1.0f);
    }

    void SetArrays(bool a_bSkinned)
    {
        m_d.glVertexPointer(3, GL_FLOAT, 0, kPositions);
        m_d.glEnableClientState(GL_VERTEX_ARRAY);
        m_d.glNormalPointer(GL_FLOAT, 0, kNormals);
        m_d.glEnableClientState(GL_NORMAL_ARRAY);
        m_d.glColorPointer(4, GL_FLOAT, 0, kColours);
        m_d.glEnableClientState(GL_COLOR_ARRAY);
        for (GLenum l_nUnit = 0; l_nUnit < 4; ++l_nUnit) {
            // Texture coordinate pointers and their enables act on the unit selected here; unit 0
            // is selected again after the loop.
            m_d.glClientActiveTextureARB(GL_TEXTURE0_ARB + l_nUnit);
            m_d.glTexCoordPointer(2, GL_FLOAT, 0, kTexCoords);
            m_d.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        m_d.glClientActiveTextureARB(GL_TEXTURE0_ARB);
        for (GLuint l_nRow = 0; l_nRow < 3; ++l_nRow) {
            // The stride of nine floats steps over all three rows of a vertex, and the start picks
            // the row: row 1 begins at float 3 and continues at float 12 for the next vertex.
            // Attributes 12 to 14 are what the bump program reads as TEX4 to TEX6.
            m_d.glVertexAttribPointerNV(12 + l_nRow, 3, GL_FLOAT, 9 * sizeof(GLfloat), kTangents[0][l_nRow]);
            m_d.glEnableClientState(GL_VERTEX_ATTRIB_ARRAY12_NV + l_nRow);
        }
        if (a_bSkinned) {
            m_d.glVertexAttribPointerNV(1, 4, GL_FLOAT, 0, kWeights);
            m_d.glEnableClientState(GL_VERTEX_ATTRIB_ARRAY1_NV);
            m_d.glVertexAttribPointerNV(4, 4, GL_SHORT, 0, kBoneSlots);
            m_d.glEnableClientState(GL_VERTEX_ATTRIB_ARRAY4_NV);
        }
    }

    // The attributes of vertex i as the program reads them.
    static void VertexAttribs(int a_nVertex, bool a_bSkinned, float r_aAttribs[16][4])
    {
        // GL fills components an array does not supply with 0, 0, 0, 1. Starting from these gives
        // positions w = 1 and turns the texture pair (0.5, 1) into (0.5, 1, 0, 1), just as in the
        // draw.
        for (int n = 0; n < 16; ++n) {
            r_aAttribs[n][0] = r_aAttribs[n][1] = r_aAttribs[n][2] = 0.0f;
            r_aAttribs[n][3] = 1.0f;
        }
        // The indices are the NV attribute numbers behind the names in the texts: 0 is OPOS, 2 is
        // NRML, 3 is COL0 and 8 to 11 are TEX0 to TEX3.
        std::copy_n(kPositions[a_nVertex], 3, r_aAttribs[0]);
        std::copy_n(kNormals[a_nVertex], 3, r_aAttribs[2]);
        std::copy_n(kColours[a_nVertex], 4, r_aAttribs[3]);
        for (int l_nUnit = 0; l_nUnit < 4; ++l_nUnit) {
            std::copy_n(kTexCoords[a_nVertex], 2, r_aAttribs[8 + l_nUnit]);
        }
        for (int l_nRow = 0; l_nRow < 3; ++l_nRow) {
            std::copy_n(kTangents[a_nVertex][l_nRow], 3, r_aAttribs[12 + l_nRow]);
        }
        if (a_bSkinned) {
            std::copy_n(kWeights[a_nVertex], 4, r_aAttribs[1]);
            for (int k = 0; k < 4; ++k) {
                // Shorts arrive in the program as plain numbers, not scaled to the range -1 to 1,
                // so the conversion to float is all that is needed.
                r_aAttribs[4][k] = kBoneSlots[a_nVertex][k];
            }
        }
    }

    // Must stay declared before m_d: members are initialised in this order, and the dispatch table
    // is fetched once the surface exists.
    qdv::test::OffscreenGL m_gl;
    qdv::gl::Dispatch& m_d;
};

// Draws with the layer first, then repeats the three vertices on the CPU and compares the colour
// at the triangle's centre.
TEST_P(EngineProgramRun, DrawsWhatTheNVMachineComputes)
{
    ASSERT_TRUE(m_gl.IsReady()) << m_gl.Error();
    ASSERT_TRUE(qdv::gl::IsNVProgramLayerActive());
    const EngineProgram& l_program = GetParam();
    const std::string l_sText = std::string(l_program.m_pSource) + (l_program.m_bLighting ? kLighting : "") + "END";

    m_d.glViewport(0, 0, kSize, kSize);
    m_d.glMatrixMode(GL_PROJECTION);
    // glFrustum multiplies onto the current matrix. No identity is loaded first, so this counts on
    // the matrices of a fresh context.
    m_d.glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10.0);
    m_d.glMatrixMode(GL_MODELVIEW);
    m_d.glTranslatef(0.1f, 0.0f, -2.0f);
    m_d.glRotatef(25.0f, 0.2f, 1.0f, 0.3f);
    // The engine's matrix tracking.
    m_d.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, 0, GL_MODELVIEW_PROJECTION_NV, GL_IDENTITY_NV);
    // The third skinned program needs the inverse at c[4] to c[6]; all the programs use the
    // combined matrix at 0 and the plain modelview at 8.
    m_d.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, 4, GL_MODELVIEW, GL_INVERSE_NV);
    m_d.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, 8, GL_MODELVIEW, GL_IDENTITY_NV);
    GLuint l_nId = 0;
    m_d.glGenProgramsNV(1, &l_nId);
    m_d.glLoadProgramNV(GL_VERTEX_PROGRAM_NV, l_nId, static_cast<GLsizei>(l_sText.size()),
                        reinterpret_cast<const GLubyte*>(l_sText.data()));
    ASSERT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << qdv::gl::NVProgramLayerLastError();
    m_d.glBindProgramNV(GL_VERTEX_PROGRAM_NV, l_nId);
    SetConstants(std::strcmp(l_program.m_pName, "FogOutput") == 0);
    SetArrays(l_program.m_bSkinned);
    // With flat shading the triangle has a single colour, so the exact sample position does not
    // matter as long as it lies inside.
    m_d.glShadeModel(GL_FLAT);
    // Even alpha is 0, so a sample that misses the triangle differs from a drawn colour.
    m_d.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_d.glClear(GL_COLOR_BUFFER_BIT);
    // The secondary colour shows through the colour sum, where the program writes one.
    const bool l_bSecondary = l_sText.find("o[COL1]") != std::string::npos;
    // Without this, GL drops the secondary colour when no lighting or texturing adds it, and the
    // first skinned program's ramp would not be seen.
    if (l_bSecondary) {
        m_d.glEnable(GL_COLOR_SUM_EXT);
    }
    m_d.glEnable(GL_VERTEX_PROGRAM_NV);
    m_d.glDrawArrays(GL_TRIANGLES, 0, 3);
    m_d.glDisable(GL_VERTEX_PROGRAM_NV);
    ASSERT_EQ(m_d.glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << qdv::gl::NVProgramLayerLastError();

    float l_aParams[96][4];
    // Reading all registers back, tracked ones included, gives the CPU run the same matrices the
    // layer holds, with no matrix mathematics repeated here.
    for (GLuint i = 0; i < 96; ++i) {
        m_d.glGetProgramParameterfvNV(GL_VERTEX_PROGRAM_NV, i, GL_PROGRAM_PARAMETER_NV, l_aParams[i]);
    }
    float l_aScreen[2] = {0.0f, 0.0f};
    // Declared outside the loop on purpose: after it, the array holds the outputs of vertex 2, the
    // one flat shading uses.
    float l_aOutputs[15][4] = {};
    for (int l_nVertex = 0; l_nVertex < 3; ++l_nVertex) {
        float l_aAttribs[16][4];
        VertexAttribs(l_nVertex, l_program.m_bSkinned, l_aAttribs);
        std::string l_sError;
        ASSERT_TRUE(qdv::gl::RunNVProgram(l_sText.data(), l_sText.size(), l_aAttribs, l_aParams, l_aOutputs,
                                          l_sError))
            << l_sError;
        // The division below needs a w that is not 0, and a negative one would place the vertex
        // behind the eye, where the averaged point means nothing.
        ASSERT_GT(l_aOutputs[0][3], 0.0f);
        // Adds a third of each vertex's pixel position, so the sum is the centroid, a point inside
        // the triangle. A normalised x of 0.5 is pixel 1.5 * 0.5 * 32 = 24 and adds 8.
        l_aScreen[0] += (l_aOutputs[0][0] / l_aOutputs[0][3] + 1.0f) * 0.5f * kSize / 3.0f;
        // y is flipped because normalised coordinates grow upwards while pixel rows count from the
        // top.
        l_aScreen[1] += (1.0f - l_aOutputs[0][1] / l_aOutputs[0][3]) * 0.5f * kSize / 3.0f;
    }
    // Flat shading takes the last vertex's colours.
    const uint32_t l_nPixel = m_gl.Pixel(static_cast<int32_t>(l_aScreen[0]), static_cast<int32_t>(l_aScreen[1]));
    for (int k = 0; k < 4; ++k) {
        // The colour sum adds red, green and blue only, so alpha stays that of the primary colour.
        const float l_fSecondary = l_bSecondary && k < 3 ? l_aOutputs[2][k] : 0.0f;
        // The clamp comes after the addition, because two parts that each fit can still add up to
        // more than 1.
        const float l_fValue = std::clamp(l_aOutputs[1][k] + l_fSecondary, 0.0f, 1.0f);
        const int l_nChannel = static_cast<int>((l_nPixel >> (24 - 8 * k)) & 0xFF);
        EXPECT_NEAR(l_nChannel, l_fValue * 255.0f, 2.0) << "channel " << k;
    }
}

// The bump and fog programs write o[COL0] from their own constants and run without the lighting
// code; the other four leave their final colour to it. The two flags come in the order lighting,
// skinned.
INSTANTIATE_TEST_SUITE_P(
    Engine, EngineProgramRun,
    ::testing::Values(EngineProgram{"Standard", kStandardVertexProgram, true, false},
                      EngineProgram{"BumpyShiny", kBumpyShinyVertexProgram, false, false},
                      EngineProgram{"FogOutput", kFogOutputVertexProgram, false, false},
                      EngineProgram{"Skinned1", kSkinnedVertexProgram1, true, true},
                      EngineProgram{"Skinned2", kSkinnedVertexProgram2, true, true},
                      EngineProgram{"Skinned3", kSkinnedVertexProgram3, true, true}),
    [](const ::testing::TestParamInfo<EngineProgram>& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace nvprogram_engine_test
