/*
 * Assembles NV vertex programs from fixed source text, then loads and binds them on demand. Bind
 * joins a program's source, optional lighting code from the current scene's light manager and the
 * closing END, and hands the text to the driver if it differs from what was loaded last. A shared
 * generation counter drives this: InvalidateVertexPrograms raises it, and a program whose own
 * generation lags reassembles its text at its next lit Bind.
 */
#include "lumarin/vertexprogram.h"

#include "lumarin/lightmanager.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"

namespace vertexprogram_cpp {

int32_t s_nGeneration = 0;

// Room the lighting code leaves for the program itself: with the eye-to-world part, the headlight
// (one light's place) and the output, n instructions of source and (117 - n) / 12 lights of 12
// instructions each stay within the limit of 128.
constexpr int kLightingBudget = 117;
// StandardVertexProgram has 18 instructions, so (117 - 18) / 12 gives it 8 lights;
// SkinnedVertexProgram2 has 74 and gets 3.
constexpr int kInstructionsPerLight = 12;

bool IsProgram(uint32_t a_nId)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    return a_nId != 0 && r_gl.glIsProgramNV != nullptr && r_gl.glIsProgramNV(a_nId) != GL_FALSE;
}

void BindProgram(uint32_t a_nId)
{
    if (qdv::gl::GL().glBindProgramNV != nullptr) {
        qdv::gl::GL().glBindProgramNV(GL_VERTEX_PROGRAM_NV, a_nId);
    }
}

}  // namespace vertexprogram_cpp

namespace vpc = vertexprogram_cpp;

// The sources carry no END, since Bind adds it after any lighting code. R10, R11 and R9 hand the
// eye-space position, normal and colour to that code; the direct write of COL0 supplies a colour
// when no lighting is appended.
const char StandardVertexProgram[] =
    "!!VP1.0 # This is the standard vertex program.\nDP4   o[HPOS].x, c[0], v[OPOS];"
    "DP4   o[HPOS].y, c[1], v[OPOS];DP4   o[HPOS].z, c[2], v[OPOS];DP4   o[HPOS].w, c[3], v[OPOS];"
    "DP4   R10.x, c[8], v[OPOS];DP4   R10.y, c[9], v[OPOS];DP4   R10.z, c[10], v[OPOS];"
    "DP4   R10.w, c[11], v[OPOS];DP3   R11.x, c[8], v[NRML];DP3   R11.y, c[9], v[NRML];"
    "DP3   R11.z, c[10], v[NRML];MOV   R9, v[COL0];MOV   o[COL0], v[COL0];MOV   o[FOGC], v[FOGC];"
    "MOV   o[TEX0], v[TEX0];MOV   o[TEX1], v[TEX1];MOV   o[TEX2], v[TEX2];MOV   o[TEX3], v[TEX3];";

// Turns the vectors in TEX4 to TEX6 by c[8] to c[10] and dots them with c[92], c[91] and c[90] to
// fill three texture coordinate sets. R4 becomes the negated eye position, and its dot product
// with the same constant goes into the w of each set.
const char BumpyShinyVertexProgram[] =
    "!!VP1.0 # This is the vertex program for doing the bumpy-shiny stuff.\nDP4   o[HPOS].x, c[0], v[OPOS];"
    "DP4   o[HPOS].y, c[1], v[OPOS];DP4   o[HPOS].z, c[2], v[OPOS];DP4   o[HPOS].w, c[3], v[OPOS];"
    "MOV   R0, v[TEX1];DP3   R1.x, c[8], v[TEX4]; DP3   R2.x, c[8], v[TEX5]; DP3   R3.x, c[8], v[TEX6];"
    " DP3   R1.y, c[9], v[TEX4]; DP3   R2.y, c[9], v[TEX5]; DP3   R3.y, c[9], v[TEX6];"
    " DP3   R1.z, c[10], v[TEX4]; DP3   R2.z, c[10], v[TEX5]; DP3   R3.z, c[10], v[TEX6];"
    " DP3   o[TEX1].x, c[92], R1; DP3   o[TEX1].y, c[92], R2; DP3   o[TEX1].z, c[92], R3;"
    " DP3   o[TEX2].x, c[91], R1; DP3   o[TEX2].y, c[91], R2; DP3   o[TEX2].z, c[91], R3;"
    " DP3   o[TEX3].x, c[90], R1; DP3   o[TEX3].y, c[90], R2; DP3   o[TEX3].z, c[90], R3;"
    " DP4   R4.x, v[OPOS], c[8] ;DP4   R4.y, v[OPOS], c[9] ;DP4   R4.z, v[OPOS], c[10] ;"
    "DP4   R4.w, v[OPOS], c[11] ;RCP   R4.w, R4.w           ;MUL   R4.xyz, R4, -R4.w    ;MOV   o[TEX0], v[TEX0];"
    "DP3   o[TEX1].w, R4, c[92];DP3   o[TEX2].w, R4, c[91];DP3   o[TEX3].w, R4, c[90];MOV   o[COL0], c[15].xxxw;";

// The alpha of COL0 is the fog amount and its colour is c[21]. With c[20] = (10, 50), c[22] = (1,
// 0) and an eye distance of 20, (50 - 20) / (50 - 10) gives 0.75 and so an alpha of 0.25.
const char FogOutputVertexProgram[] =
    "!!VP1.0 # This is the fog output vertex program.\nDP4   o[HPOS].x, c[0], v[OPOS];"
    "DP4   o[HPOS].y, c[1], v[OPOS];DP4   o[HPOS].z, c[2], v[OPOS];DP4   o[HPOS].w, c[3], v[OPOS];"
    "DP4   R1.x, c[8], v[OPOS];DP4   R1.y, c[9], v[OPOS];DP4   R1.z, c[10], v[OPOS];DP4   R1.w, c[11], v[OPOS];"
    "DP3   R1.w, R1, R1;RSQ   R1.w, R1.w;RCP   R1.w, R1.w;ADD   R2.x, c[20].y, -c[20].x;"
    "ADD   R2.y, c[20].y, -R1.w;RCP   R2.z, R2.x;MUL   R2.w, R2.y, R2.z;MIN   R2.w, R2.w, c[22].x;"
    "MAX   R2.w, R2.w, c[22].y;ADD   R2.w, c[22].x, -R2.w;MOV   R3, c[21];MOV   R3.w, R2.w;MOV   o[COL0], R3;"
    "MOV   o[FOGC].x, c[22].y;";

// The skinned programs start alike: four bones' positions and normals blended by the vertex weights,
// the clip-space position, the eye-space position, normalised normal and base colour that the lighting
// code reads, and the first texture coordinates. Each then adds outputs of its own.
#define SKINNED_VERTEX_PROGRAM_START \
    "!!VP1.0 # This is the vertex program for skinned animations.\nMUL   R0, v[COL1], c[16].zzzz;" \
    "ARL   A0.x, R0.x;DP4   R1.x, v[OPOS], c[A0.x + 18];DP4   R1.y, v[OPOS], c[A0.x + 19];" \
    "DP4   R1.z, v[OPOS], c[A0.x + 20];DP3   R5.x, v[NRML], c[A0.x + 18];DP3   R5.y, v[NRML], c[A0.x + 19];" \
    "DP3   R5.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.y;DP4   R2.x, v[OPOS], c[A0.x + 18];" \
    "DP4   R2.y, v[OPOS], c[A0.x + 19];DP4   R2.z, v[OPOS], c[A0.x + 20];DP3   R6.x, v[NRML], c[A0.x + 18];" \
    "DP3   R6.y, v[NRML], c[A0.x + 19];DP3   R6.z, v[NRML], c[A0.x + 20];ARL   A0.x, R0.z;" \
    "DP4   R3.x, v[OPOS], c[A0.x + 18];DP4   R3.y, v[OPOS], c[A0.x + 19];DP4   R3.z, v[OPOS], c[A0.x + 20];" \
    "DP3   R7.x, v[NRML], c[A0.x + 18];DP3   R7.y, v[NRML], c[A0.x + 19];DP3   R7.z, v[NRML], c[A0.x + 20];" \
    "ARL   A0.x, R0.w;DP4   R4.x, v[OPOS], c[A0.x + 18];DP4   R4.y, v[OPOS], c[A0.x + 19];" \
    "DP4   R4.z, v[OPOS], c[A0.x + 20];DP3   R8.x, v[NRML], c[A0.x + 18];DP3   R8.y, v[NRML], c[A0.x + 19];" \
    "DP3   R8.z, v[NRML], c[A0.x + 20];MUL   R9, v[WGHT].x, R1;MAD   R9, R2, v[WGHT].y, R9;" \
    "MAD   R9, R3, v[WGHT].z, R9;MAD   R9, R4, v[WGHT].w, R9;MOV   R9.w, c[16].w;MUL   R10, v[WGHT].x, R5;" \
    "MAD   R10, R6, v[WGHT].y, R10;MAD   R10, R7, v[WGHT].z, R10;MAD   R10, R8, v[WGHT].w, R10;" \
    "DP4   o[HPOS].x, c[0], R9;DP4   o[HPOS].y, c[1], R9;DP4   o[HPOS].z, c[2], R9;DP4   o[HPOS].w, c[3], R9;" \
    "DP3   R11.x, c[8], R10;DP3   R11.y, c[9], R10;DP3   R11.z, c[10], R10;MOV   R11.w, c[16].w;" \
    "DP3   R11.w, R11, R11;RSQ   R11.w, R11.w;MUL   R11, R11, R11.w;DP4   R10.x, c[8], R9;DP4   R10.y, c[9], R9;" \
    "DP4   R10.z, c[10], R9;MOV   R10.w, c[16].w;MOV   R9, c[16].xxxw;MOV   o[TEX0], v[TEX0];"

// A bone takes three registers, the first at c[18], so COL1 times c[16].z must give the offset of
// a bone's first row. SLT and SGE stand in for a branch, which this program type lacks: COL1 gets
// the fog ratio if c[17].z >= c[17].w, otherwise 1.
const char SkinnedVertexProgram1[] =
    SKINNED_VERTEX_PROGRAM_START
    "DP3   R1.w, R10, R10;RSQ   R1.w, R1.w;RCP   R1.w, R1.w;ADD   R2.x, c[17].y, -c[17].x;"
    "ADD   R2.y, c[17].y, -R1.w;RCP   R2.z, R2.x;MUL   R2.w, R2.y, R2.z;SLT   R3.x, c[17].z, c[17].w;"
    "SGE   R3.y, c[17].z, c[17].w;MAD   R4.w, R2.w, R3.y,R3.x;MOV   o[COL1].xyzw, R4.wwww;";

const char SkinnedVertexProgram2[] =
    SKINNED_VERTEX_PROGRAM_START
    "DP3   R1.w, R10, R10;RSQ   R1.w, R1.w;RCP   R1.w, R1.w;MOV o[FOGC].xyzw, R1.wwww;DP3   R0.x, -R10, R11;"
    "MUL   R1, R0.x, R11;MUL   R2, R1, c[16].y;ADD   R3, R10, R2;MOV   R4, R3;ADD   R4.z, R4.z, c[16].w;"
    "DP3   R5.x, R4, R4;RSQ   R5.y, R5.x;RCP   R5.z, R5.y;MUL   R5.w, R5.z, c[16].y;RCP   R5.x, R5.w;"
    "MOV   R6.xyzw, c[16].xxxz;MAD   R6.x, R3.x, R5.x, c[17].w;MAD   R6.y, R3.y, R5.x, c[17].w;MOV\to[TEX1], R6;";

// Mirrors as SkinnedVertexProgram2 does, but normalises the vector and turns it by the rows c[4]
// to c[6] to give TEX1 a direction.
const char SkinnedVertexProgram3[] =
    SKINNED_VERTEX_PROGRAM_START
    "DP3   R0.x, -R10, R11;MUL   R1, R0.x, R11;MUL   R2, R1, c[16].y;ADD   R3, R10, R2;DP3   R3.w, R3, R3;"
    "RSQ   R3.w, R3.w;MUL   R3, R3, R3.w;DP3   R4.x, c[4], R3;DP3   R4.y, c[5], R3;DP3   R4.z, c[6], R3;"
    "MOV   R4.w, c[16].w;MOV   o[TEX1], R4;";

#undef SKINNED_VERTEX_PROGRAM_START

// Counts semicolons outside comments, which run from # to the end of the line. The header comment
// of a source must therefore end in a newline, or the whole program would count as 0. END has no
// semicolon and adds nothing.
int CountVertexProgramInstructions(const std::string& a_sText)
{
    int l_nCount = 0;
    bool l_bComment = false;
    for (const char l_c : a_sText) {
        if (l_bComment) {
            l_bComment = l_c != '\n';
        } else if (l_c == '#') {
            l_bComment = true;
        } else if (l_c == ';') {
            ++l_nCount;
        }
    }
    return l_nCount;
}

// The slot count reads m_sSource, so the class must declare m_sSource before m_nLightSlots. A null
// source counts as empty and gives 117 / 12 = 9 slots; one of more than 105 instructions gives 0
// or less, and Bind then adds no lighting.
VertexProgram::VertexProgram(const char* a_pSource)
    : m_sSource(a_pSource != nullptr ? a_pSource : ""),
      m_nLightSlots((vpc::kLightingBudget - CountVertexProgramInstructions(m_sSource)) / vpc::kInstructionsPerLight)
{
}

VertexProgram::~VertexProgram()
{
    if (vpc::IsProgram(m_nProgramId) && qdv::gl::GL().glDeleteProgramsNV != nullptr) {
        const GLuint l_nId = m_nProgramId;
        qdv::gl::GL().glDeleteProgramsNV(1, &l_nId);
    }
}

// Returns 0, with the binding unchanged, when the assembled text is too long, otherwise 1. Within
// one generation the part and the lighting flag matter to the call that assembles; later calls
// reuse its result.
int VertexProgram::Bind(const Part* a_pPart, int a_bWithLighting)
{
    // A program of this generation that was never loaded (a new one, before the first
    // invalidation) is built all the same.
    if (m_nGeneration == vpc::s_nGeneration && (m_nProgramId != 0 || m_bRefused)) {
        // A refusal holds for the whole generation, so a program that is too long is not
        // reassembled at each call.
        if (m_bRefused) {
            return 0;
        }
        vpc::BindProgram(m_nProgramId);
        return 1;
    }
    // An unlit request accepts a program from an older generation. m_nGeneration stays behind, so
    // the next lit Bind still reassembles.
    if (a_bWithLighting == 0 && !m_bRefused && vpc::IsProgram(m_nProgramId)) {
        vpc::BindProgram(m_nProgramId);
        return 1;
    }

    m_nGeneration = vpc::s_nGeneration;
    m_sAssembled = m_sSource;
    Scene* l_pScene = GetCurrentScene();
    if (a_bWithLighting != 0 && m_nLightSlots > 0 && l_pScene != nullptr) {
        // Parts of no object are the scene's static geometry, lit by the dynamic selection.
        const bool l_bStatic = a_pPart == nullptr || a_pPart->GetObject() == nullptr;
        l_pScene->GetLightManager()->BuildLightingProgram(m_sAssembled, m_nLightSlots, l_bStatic ? 1 : 0);
    }
    m_sAssembled += "END";

    const int l_nInstructions = CountVertexProgramInstructions(m_sAssembled);
    if (l_nInstructions > kVPMaxInstructions) {
        // Logs on the change to refused, so a program that stays too long over many generations
        // gives one line. The program loaded earlier keeps its name and text, and is bound again
        // once the assembled text matches it.
        if (!m_bRefused) {
            LumLogError("VertexProgram: %d instructions, more than the %d a program may have; not loaded",
                        l_nInstructions, kVPMaxInstructions);
        }
        m_bRefused = true;
        return 0;
    }
    m_bRefused = false;
    // A new generation most often assembles the text it had: the driver keeps the program it
    // compiled from it, so only the bind is due. Loading it again would compile it anew each pass.
    if (m_nProgramId != 0 && m_sAssembled == m_sLoaded && vpc::IsProgram(m_nProgramId)) {
        vpc::BindProgram(m_nProgramId);
        return 1;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    if (m_nProgramId == 0 && r_gl.glGenProgramsNV != nullptr) {
        GLuint l_nId = 0;
        r_gl.glGenProgramsNV(1, &l_nId);
        m_nProgramId = l_nId;
    }
    if (r_gl.glLoadProgramNV != nullptr) {
        r_gl.glLoadProgramNV(GL_VERTEX_PROGRAM_NV, m_nProgramId, static_cast<GLsizei>(m_sAssembled.size()),
                             reinterpret_cast<const GLubyte*>(m_sAssembled.c_str()));
        m_sLoaded = m_sAssembled;
    }
    // Loading does not bind in this extension, so the bind is a step of its own.
    vpc::BindProgram(m_nProgramId);
    return 1;
}

// Rebuilds nothing itself, so several calls before the next Bind cost a program one reassembly.
void InvalidateVertexPrograms() { ++vpc::s_nGeneration; }

int32_t GetVertexProgramGeneration() { return vpc::s_nGeneration; }

void TrackVertexProgramMatrices()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    if (r_gl.glTrackMatrixNV != nullptr) {
        // Each call ties four consecutive constant registers to a GL matrix, and the driver
        // refreshes them as that matrix changes, so the sources can read them without an upload
        // per draw.
        r_gl.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, kVPRegModelViewProjection, GL_MODELVIEW_PROJECTION_NV,
                             GL_IDENTITY_NV);
        r_gl.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, kVPRegInverseModelView, GL_MODELVIEW, GL_INVERSE_NV);
        r_gl.glTrackMatrixNV(GL_VERTEX_PROGRAM_NV, kVPRegModelView, GL_MODELVIEW, GL_IDENTITY_NV);
    }
    vpc::BindProgram(0);
}
