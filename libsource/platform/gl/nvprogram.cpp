// The NV vertex program entries of the table, served over the driver's ARB vertex programs.
//
// An NV program keeps its parsed code and one ARB program per state it was written out for
// (variants keyed by the NV attribute arrays the program reads that are on); changing a tracked
// matrix writes every program out again. The ARB program of the bound NV program is chosen at
// each draw in vertex program mode, when the arrays are known. NV program names are the layer's
// own; ARB names come from the driver. Everything is kept per context, as the driver keeps its
// programs.
#include "platform/nvprogram.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <vector>

#include "nvprogramcode.h"
#include "nvprogramlayer.h"

namespace qdv::gl {
namespace nvprogram_cpp {

namespace np = nvprog;

// One ARB translation of an NV program. The key holds only the aliased attribute arrays the text
// was written for, not the tracked matrices, which are also written into the text. Every change of
// a tracked matrix must therefore throw the variants away, since the key alone would still match
// the outdated text.
struct Variant {
    uint32_t m_nKey = 0;
    GLuint m_nARB = 0;
};

// An NV program object. It can exist without code: BindProgramNV makes such an entry for a name it
// has not met, and m_bLoaded stays false until LoadProgramNV succeeds. m_bStateProgram tells
// programs run by ExecuteProgramNV on the processor from those that are translated for draws, and
// it means something only once the program is loaded.
struct Program {
    bool m_bStateProgram = false;
    bool m_bLoaded = false;
    np::Code m_code;
    std::vector<Variant> m_variants;
};

// All the layer remembers for one rendering context. InstallNVProgramLayer creates it when it
// first serves the context, and ForgetNVProgramContext drops it. Its destructor calls no GL, so it
// can go without the context being current.
struct ContextState {
    std::map<GLuint, Program> m_programs;
    // Names handed out by glGenProgramsNV or used by a program object.
    std::set<GLuint> m_names;
    // The next name to try; GenProgramsNV steps over 0 and over names already in m_names, so it is
    // only a starting point.
    GLuint m_nNextName = 1;
    // The NV name last bound, 0 for none. The ARB program really bound in the driver can lag
    // behind it until the next draw in vertex program mode.
    GLuint m_nBound = 0;
    // The key of the variant bound for m_nBound; kStale when it must be chosen again.
    uint32_t m_nBoundKey = 0;
    // One entry per block of four registers: entry i covers c[4i] to c[4i+3], so address 8 is
    // entry 2.
    NVTrackedMatrix m_aTracks[np::kParamCount / 4];
    // Some block tracks what an earlier one tracks.
    bool m_bRepeatedTracks = false;
    // Bit i is set while NV attribute array i is enabled. Only sixteen bits are used, so a key
    // made from them can never equal kStale.
    uint32_t m_nArraysOn = 0;
    // The layer's own GL error, held until GetError hands it out; the driver's errors stay in the
    // driver.
    GLenum m_nPendingError = GL_NO_ERROR;
    // What GL_PROGRAM_ERROR_POSITION_NV answers: -1 after a successful load, otherwise the place
    // in the text where parsing stopped, or 0 when the driver refused the translation.
    GLint m_nErrorPosition = -1;
    // The extension text GetString answers, owned here because callers keep the returned pointer.
    // While it is empty the driver's own text is answered.
    std::string m_sExtensions;
};

constexpr uint32_t kStale = 0xFFFFFFFFu;

// The driver's entries the layer calls: the table's before the layer's went in, and the ARB
// entries, which the table does not hold.
struct Driver {
    decltype(&::glGetString) glGetString = nullptr;
    decltype(&::glGetError) glGetError = nullptr;
    decltype(&::glGetIntegerv) glGetIntegerv = nullptr;
    decltype(&::glGetFloatv) glGetFloatv = nullptr;
    decltype(&::glIsEnabled) glIsEnabled = nullptr;
    decltype(&::glEnableClientState) glEnableClientState = nullptr;
    decltype(&::glDisableClientState) glDisableClientState = nullptr;
    decltype(&::glDrawArrays) glDrawArrays = nullptr;
    decltype(&::glDrawElements) glDrawElements = nullptr;
    decltype(&::glBegin) glBegin = nullptr;
    decltype(&::glNormal3fv) glNormal3fv = nullptr;
    decltype(&::glColor4fv) glColor4fv = nullptr;
    PFNGLSECONDARYCOLOR3FVEXTPROC glSecondaryColor3fvEXT = nullptr;
    PFNGLFOGCOORDFEXTPROC glFogCoordfEXT = nullptr;
    PFNGLMULTITEXCOORD4FVARBPROC glMultiTexCoord4fvARB = nullptr;
    PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
    PFNGLGENPROGRAMSARBPROC glGenProgramsARB = nullptr;
    PFNGLDELETEPROGRAMSARBPROC glDeleteProgramsARB = nullptr;
    PFNGLBINDPROGRAMARBPROC glBindProgramARB = nullptr;
    PFNGLPROGRAMSTRINGARBPROC glProgramStringARB = nullptr;
    PFNGLPROGRAMENVPARAMETER4FARBPROC glProgramEnvParameter4fARB = nullptr;
    PFNGLPROGRAMENVPARAMETER4FVARBPROC glProgramEnvParameter4fvARB = nullptr;
    PFNGLGETPROGRAMENVPARAMETERFVARBPROC glGetProgramEnvParameterfvARB = nullptr;
    PFNGLVERTEXATTRIBPOINTERARBPROC glVertexAttribPointerARB = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYARBPROC glEnableVertexAttribArrayARB = nullptr;
    PFNGLDISABLEVERTEXATTRIBARRAYARBPROC glDisableVertexAttribArrayARB = nullptr;
    PFNGLVERTEXATTRIB4FVARBPROC glVertexAttrib4fvARB = nullptr;
};

// One set of driver entries for the whole process, refreshed at each install, whereas programs and
// tracked matrices are kept per context.
Driver g_driver;
bool g_bActive = false;
std::string g_sLastError;
// Owns the state of every context served so far. The address of the context is the key, so an
// entry must be dropped when its context is deleted, or a later context at the same address would
// inherit its programs.
std::map<const window::GLContext*, std::unique_ptr<ContextState>> g_contexts;
// The state of the context the layer was last installed for; it points into g_contexts and does
// not own. InstallNVProgramLayer sets it, and ForgetNVProgramContext clears it before the state is
// freed.
ContextState* g_pState = nullptr;

ContextState& State()
{
    // Calls without a context (after it was deleted) land in a state that nothing reads.
    static ContextState s_orphan;
    return g_pState != nullptr ? *g_pState : s_orphan;
}

// Keeps the first error until GetError collects it, as GL does: an invalid enum followed by an
// invalid value reports the invalid enum.
void SetError(GLenum a_nError)
{
    ContextState& l_state = State();
    if (l_state.m_nPendingError == GL_NO_ERROR) {
        l_state.m_nPendingError = a_nError;
    }
}

// Records a rejected call. The GL error is dropped when an earlier one is still pending, but the
// text is always replaced, so the last error text can belong to a later call than the pending GL
// error. It returns nothing, which lets void entries leave with "return Refuse(...)".
void Refuse(GLenum a_nError, const char* a_pCall, const std::string& a_sReason)
{
    SetError(a_nError);
    g_sLastError = std::string(a_pCall) + ": " + a_sReason;
}

// Looks for a whole word in a list separated by spaces. A plain substring search would find
// GL_NV_vertex_program inside GL_NV_vertex_program2; here the lengths, 20 and 21, must agree
// before the characters are compared. A null or empty list holds no name.
bool HasName(const char* a_pList, const char* a_pName)
{
    const size_t l_nLength = std::strlen(a_pName);
    for (const char* l_p = a_pList; l_p != nullptr && *l_p != '\0';) {
        while (*l_p == ' ') {
            ++l_p;
        }
        const char* l_pEnd = l_p;
        while (*l_pEnd != '\0' && *l_pEnd != ' ') {
            ++l_pEnd;
        }
        if (static_cast<size_t>(l_pEnd - l_p) == l_nLength && std::strncmp(l_p, a_pName, l_nLength) == 0) {
            return true;
        }
        l_p = l_pEnd;
    }
    return false;
}

// Turns a matrix and a transform into the ARB state names EmitARB writes; GL_TEXTURE2_ARB with
// GL_INVERSE_NV gives "state.matrix.texture[2]" and ".inverse". It also serves as the validity
// check for both: false means the pair cannot be tracked, and r_block may then be half filled. The
// transform is checked first, so a bad one is refused even with GL_NONE.
bool TrackToBlock(const NVTrackedMatrix& a_track, np::TrackedBlock& r_block)
{
    r_block = np::TrackedBlock{};
    switch (a_track.m_nTransform) {
        case GL_IDENTITY_NV: break;
        case GL_TRANSPOSE_NV: r_block.m_sTransform = ".transpose"; break;
        case GL_INVERSE_NV: r_block.m_sTransform = ".inverse"; break;
        case GL_INVERSE_TRANSPOSE_NV: r_block.m_sTransform = ".invtrans"; break;
        default: return false;
    }
    switch (a_track.m_nMatrix) {
        // Without a matrix the transform means nothing. Clearing it makes the block equal to a
        // default one, whatever transform the caller gave.
        case GL_NONE: r_block.m_sTransform.clear(); return true;
        case GL_MODELVIEW: r_block.m_sMatrix = "state.matrix.modelview"; break;
        case GL_PROJECTION: r_block.m_sMatrix = "state.matrix.projection"; break;
        case GL_MODELVIEW_PROJECTION_NV: r_block.m_sMatrix = "state.matrix.mvp"; break;
        default:
            // The texture unit names are consecutive values, so one range check covers all eight
            // units and the difference from the first is the unit's number.
            if (a_track.m_nMatrix < GL_TEXTURE0_ARB || a_track.m_nMatrix > GL_TEXTURE7_ARB) {
                return false;
            }
            r_block.m_sMatrix = "state.matrix.texture[" + std::to_string(a_track.m_nMatrix - GL_TEXTURE0_ARB) + "]";
            break;
    }
    return true;
}

bool SameTrack(const NVTrackedMatrix& a_a, const NVTrackedMatrix& a_b)
{
    return a_a.m_nMatrix == a_b.m_nMatrix && a_a.m_nTransform == a_b.m_nTransform;
}

// Whether a block tracks what an earlier block tracks. The driver keeps one copy of a matrix state
// per program, so such a block would not hold its place in c[]: it is filled by the layer from
// the matrix at each draw instead.
bool IsRepeatedTrack(const NVTrackedMatrix* a_pTracks, int a_nBlock)
{
    // Untracked blocks all hold GL_NONE and would otherwise count as repeats of one another.
    if (a_pTracks[a_nBlock].m_nMatrix == GL_NONE) {
        return false;
    }
    // Only earlier blocks are compared, so the first block tracking a matrix is left to the
    // driver. If blocks 0 and 2 both track the untransformed modelview matrix, block 0 is not a
    // repeat and block 2 is.
    for (int i = 0; i < a_nBlock; ++i) {
        if (SameTrack(a_pTracks[i], a_pTracks[a_nBlock])) {
            return true;
        }
    }
    return false;
}

// Gathers what the translation depends on besides the code: the tracked matrix of each block and
// the arrays that are on. A repeated block is left at its default, the same as an untracked one,
// so the program reads the registers that SyncBound fills. The result of TrackToBlock can be
// ignored because both callers' tracks were checked with it beforehand.
np::EmitSettings Settings(const NVTrackedMatrix* a_pTracks, uint32_t a_nArrays)
{
    np::EmitSettings l_settings;
    for (int i = 0; i < np::kParamCount / 4; ++i) {
        if (!IsRepeatedTrack(a_pTracks, i)) {
            TrackToBlock(a_pTracks[i], l_settings.m_aBlocks[i]);
        }
    }
    l_settings.m_nGenericArrays = a_nArrays;
    return l_settings;
}

// The variant a program needs with the arrays enabled now. Arrays the program does not read, or
// that lie outside kAliasedAttribs, are masked out, so switching them neither writes a new
// translation nor changes the binding. With arrays 0 and 3 on and a program reading only attribute
// 3, nothing but bit 3 can be in the key.
uint32_t KeyOf(const Program& a_program)
{
    return State().m_nArraysOn & a_program.m_code.m_nAttribsRead & np::kAliasedAttribs;
}

// Gives the ARB programs back to the driver but keeps the parsed code, from which LoadVariant can
// write them again. If one of them may be bound, the caller must follow with RebindBound, since
// m_nBoundKey would still describe the deleted program.
void DeleteVariants(Program& r_program)
{
    for (const Variant& l_variant : r_program.m_variants) {
        g_driver.glDeleteProgramsARB(1, &l_variant.m_nARB);
    }
    r_program.m_variants.clear();
}

// The ARB program of a program for a key, written out and loaded on first use; 0 (with the
// driver's reason in the last error) when the driver refuses it. Leaves that program bound.
GLuint LoadVariant(Program& r_program, uint32_t a_nKey)
{
    // A handful of keys per program is searched in a row; a hit costs one bind and no translation.
    for (const Variant& l_variant : r_program.m_variants) {
        if (l_variant.m_nKey == a_nKey) {
            g_driver.glBindProgramARB(GL_VERTEX_PROGRAM_ARB, l_variant.m_nARB);
            return l_variant.m_nARB;
        }
    }
    const std::string l_sText = np::EmitARB(r_program.m_code, Settings(State().m_aTracks, a_nKey));
    GLuint l_nARB = 0;
    g_driver.glGenProgramsARB(1, &l_nARB);
    g_driver.glBindProgramARB(GL_VERTEX_PROGRAM_ARB, l_nARB);
    g_driver.glProgramStringARB(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                                static_cast<GLsizei>(l_sText.size()), l_sText.c_str());
    GLint l_nPosition = -1;
    // The driver reports a refused text through this position, and -1 means that it was accepted.
    // The position counts in the translated ARB text, not in the NV text the caller gave, and the
    // message says so.
    g_driver.glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &l_nPosition);
    if (l_nPosition != -1) {
        const GLubyte* l_pReason = g_driver.glGetString(GL_PROGRAM_ERROR_STRING_ARB);
        g_sLastError = "glProgramStringARB: position " + std::to_string(l_nPosition) + " of the translation: " +
                       (l_pReason != nullptr ? reinterpret_cast<const char*>(l_pReason) : "refused");
        // A refused program is unbound and deleted and never enters the list, so each entry in
        // m_variants is one the driver accepted. The 0 returned cannot be mistaken for a program,
        // because the driver does not hand out that name.
        g_driver.glBindProgramARB(GL_VERTEX_PROGRAM_ARB, 0);
        g_driver.glDeleteProgramsARB(1, &l_nARB);
        return 0;
    }
    r_program.m_variants.push_back({a_nKey, l_nARB});
    return l_nARB;
}

void TrackedRows(const NVTrackedMatrix& a_track, float r_aRows[4][4]);

// Binds the ARB program that serves the bound NV program in the current state.
void SyncBound()
{
    ContextState& l_state = State();
    // Matrix calls go straight to the driver, so the layer cannot tell when a tracked matrix
    // changes. The repeated blocks are therefore read and uploaded again at each call; the flag
    // spares this work when there are none.
    if (l_state.m_bRepeatedTracks) {
        for (int l_nBlock = 0; l_nBlock < np::kParamCount / 4; ++l_nBlock) {
            if (IsRepeatedTrack(l_state.m_aTracks, l_nBlock)) {
                float l_aRows[4][4];
                TrackedRows(l_state.m_aTracks[l_nBlock], l_aRows);
                for (GLuint i = 0; i < 4; ++i) {
                    g_driver.glProgramEnvParameter4fvARB(GL_VERTEX_PROGRAM_ARB, 4 * l_nBlock + i, l_aRows[i]);
                }
            }
        }
    }
    auto l_it = l_state.m_programs.find(l_state.m_nBound);
    // Name 0, or a name bound before its text was loaded, has nothing to run. ARB program 0 is
    // bound once and the key set to 0, so later draws skip the bind. Whoever changes the bound
    // program must go through RebindBound, as key 0 is also a valid key of a loaded program.
    if (l_it == l_state.m_programs.end() || !l_it->second.m_bLoaded) {
        if (l_state.m_nBoundKey != 0) {
            g_driver.glBindProgramARB(GL_VERTEX_PROGRAM_ARB, 0);
            l_state.m_nBoundKey = 0;
        }
        return;
    }
    const uint32_t l_nKey = KeyOf(l_it->second);
    // Outside vertex program mode the draw does not run the program: binding another ARB program
    // for it would only make the driver validate its vertex state again, at every fixed-function
    // draw between two program draws. The driver is asked, as a pushed and popped enable bit
    // changes the mode without the layer seeing it.
    if (l_nKey != l_state.m_nBoundKey && g_driver.glIsEnabled(GL_VERTEX_PROGRAM_ARB) != GL_FALSE) {
        // The key is stored even when the driver refuses the variant. Draws with the same arrays
        // then run with ARB program 0 bound, instead of translating and sending the same text
        // again at every draw.
        if (LoadVariant(l_it->second, l_nKey) == 0) {
            g_driver.glBindProgramARB(GL_VERTEX_PROGRAM_ARB, 0);
        }
        l_state.m_nBoundKey = l_nKey;
    }
}

// Forces the ARB program to be chosen again after the bound name, its code or its translations
// changed, where comparing keys would see no difference. Outside vertex program mode a loaded
// program's key stays stale, and the choice is made at the first draw in that mode.
void RebindBound()
{
    State().m_nBoundKey = kStale;
    SyncBound();
}

// c[] as the NV machine holds it: program parameters, tracked blocks from the GL matrices.
void ReadMatrix(GLenum a_nMatrix, double r_a[16])
{
    // Starts as zeros, which is what a texture matrix reads as when the driver has no
    // glActiveTextureARB to select its unit.
    float l_a[16] = {};
    // GL has no query for this product, so it is built as projection times modelview from two
    // reads. Matrices are column-major: element (r, c) lies at c * 4 + r. The element at row 0,
    // column 3 is thus r_a[12], the sum of projection[k * 4] * modelview[12 + k] for k from 0 to
    // 3.
    if (a_nMatrix == GL_MODELVIEW_PROJECTION_NV) {
        double l_aProjection[16];
        double l_aModelview[16];
        ReadMatrix(GL_PROJECTION, l_aProjection);
        ReadMatrix(GL_MODELVIEW, l_aModelview);
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                double l_f = 0.0;
                for (int k = 0; k < 4; ++k) {
                    l_f += l_aProjection[k * 4 + r] * l_aModelview[c * 4 + k];
                }
                r_a[c * 4 + r] = l_f;
            }
        }
        return;
    }
    if (a_nMatrix == GL_MODELVIEW) {
        g_driver.glGetFloatv(GL_MODELVIEW_MATRIX, l_a);
    } else if (a_nMatrix == GL_PROJECTION) {
        g_driver.glGetFloatv(GL_PROJECTION_MATRIX, l_a);
    } else if (g_driver.glActiveTextureARB != nullptr) {
        // A texture matrix can be read only for the active unit. The unit is switched for the read
        // and put back, so the program's later texture calls still reach the unit it selected.
        GLint l_nActive = GL_TEXTURE0_ARB;
        g_driver.glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &l_nActive);
        g_driver.glActiveTextureARB(a_nMatrix);
        g_driver.glGetFloatv(GL_TEXTURE_MATRIX, l_a);
        g_driver.glActiveTextureARB(static_cast<GLenum>(l_nActive));
    }
    for (int i = 0; i < 16; ++i) {
        r_a[i] = l_a[i];
    }
}

// Inverse of a column-major 4x4 matrix by cofactors; zero when it has none.
void Invert(const double a_m[16], double r_inv[16])
{
    // The cofactors are collected apart from the result, so r_inv may be the same array as a_m.
    double l_inv[16];
    const double* m = a_m;
    l_inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
               m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    l_inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
               m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    l_inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
               m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    l_inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
                m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    l_inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
               m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    l_inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
               m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    l_inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
               m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    l_inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
                m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    l_inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
               m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    l_inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
               m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    l_inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
                m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    l_inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
                m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    l_inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
               m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    l_inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
               m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    l_inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
                m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    l_inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
                m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // The determinant comes from the first column and its cofactors, already computed above. For a
    // diagonal of 2, 2, 2, 1 it is 8; l_inv[0] is 2 * 2 * 1 = 4, and 4 / 8 gives the expected 0.5.
    const double l_fDet = m[0] * l_inv[0] + m[1] * l_inv[4] + m[2] * l_inv[8] + m[3] * l_inv[12];
    for (int i = 0; i < 16; ++i) {
        // The exact comparison with zero only avoids a division by zero; a nearly singular matrix
        // still gives very large values.
        r_inv[i] = l_fDet != 0.0 ? l_inv[i] / l_fDet : 0.0;
    }
}

// The four rows of a tracked block as the NV machine loads them into c[].
void TrackedRows(const NVTrackedMatrix& a_track, float r_aRows[4][4])
{
    // The work is done in double and narrowed to float at the end, which keeps rounding small
    // through the product and the inverse.
    double l_m[16];
    ReadMatrix(a_track.m_nMatrix, l_m);
    if (a_track.m_nTransform == GL_INVERSE_NV || a_track.m_nTransform == GL_INVERSE_TRANSPOSE_NV) {
        double l_inverse[16];
        Invert(l_m, l_inverse);
        std::memcpy(l_m, l_inverse, sizeof(l_m));
    }
    const bool l_bTranspose =
        a_track.m_nTransform == GL_TRANSPOSE_NV || a_track.m_nTransform == GL_INVERSE_TRANSPOSE_NV;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // An untransformed block holds the rows of the matrix, so a DP4 of a vertex with each
            // register multiplies it by the matrix. Storage is by columns: row 0 is elements 0, 4,
            // 8 and 12, with the x translation in w. The transposed forms take elements 0 to 3
            // instead.
            r_aRows[r][c] = static_cast<float>(l_bTranspose ? l_m[r * 4 + c] : l_m[c * 4 + r]);
        }
    }
}

// Collects the whole register file for a state program. Tracked blocks are worked out from the
// matrices, because the driver's environment parameters do not follow them; the others are read
// back from the driver one register at a time.
void ReadParams(float r_aParams[np::kParamCount][4])
{
    ContextState& l_state = State();
    for (int l_nBlock = 0; l_nBlock < np::kParamCount / 4; ++l_nBlock) {
        if (l_state.m_aTracks[l_nBlock].m_nMatrix != GL_NONE) {
            TrackedRows(l_state.m_aTracks[l_nBlock], &r_aParams[4 * l_nBlock]);
            continue;
        }
        for (int i = 4 * l_nBlock; i < 4 * l_nBlock + 4; ++i) {
            g_driver.glGetProgramEnvParameterfvARB(GL_VERTEX_PROGRAM_ARB, static_cast<GLuint>(i), r_aParams[i]);
        }
    }
}

// The sixteen array names are consecutive values, so callers subtract the first to get the
// attribute number, and that number is also the bit in m_nArraysOn: array 3 is bit value 8.
bool IsAttribArrayCap(GLenum a_nCap)
{
    return a_nCap >= GL_VERTEX_ATTRIB_ARRAY0_NV && a_nCap <= GL_VERTEX_ATTRIB_ARRAY15_NV;
}

// The layer's entries.

void APIENTRY GenProgramsNV(GLsizei a_nCount, GLuint* r_pNames)
{
    if (a_nCount < 0) {
        return Refuse(GL_INVALID_VALUE, "glGenProgramsNV", "negative count");
    }
    ContextState& l_state = State();
    for (GLsizei i = 0; i < a_nCount; ++i) {
        // Names an application chose for itself, by loading or binding them, are in m_names too
        // and are skipped. If the application loaded program 1 without asking for a name, the
        // first name handed out is 2. Zero is skipped because it means no program.
        while (l_state.m_nNextName == 0 || l_state.m_names.count(l_state.m_nNextName) != 0) {
            ++l_state.m_nNextName;
        }
        r_pNames[i] = l_state.m_nNextName;
        // The name is reserved at once, so the next round or call cannot hand it out again, though
        // no program object exists for it until it is bound or loaded.
        l_state.m_names.insert(l_state.m_nNextName++);
    }
}

// Unknown names and 0 pass without an error. Deleting the bound program falls back to binding 0,
// and RebindBound then takes the driver off the deleted ARB program. A freed name is not reused
// soon, because m_nNextName does not step back.
void APIENTRY DeleteProgramsNV(GLsizei a_nCount, const GLuint* a_pNames)
{
    if (a_nCount < 0) {
        return Refuse(GL_INVALID_VALUE, "glDeleteProgramsNV", "negative count");
    }
    ContextState& l_state = State();
    for (GLsizei i = 0; i < a_nCount; ++i) {
        auto l_it = l_state.m_programs.find(a_pNames[i]);
        if (l_it != l_state.m_programs.end()) {
            DeleteVariants(l_it->second);
            l_state.m_programs.erase(l_it);
        }
        l_state.m_names.erase(a_pNames[i]);
        if (a_pNames[i] != 0 && a_pNames[i] == l_state.m_nBound) {
            l_state.m_nBound = 0;
            RebindBound();
        }
    }
}

// Parses the text, has the driver accept a translation for the arrays enabled now, and only then
// replaces what the name held. Everything is built in a local Program, so a failed load leaves the
// earlier program under that name working. State programs skip the driver, since ExecuteProgramNV
// interprets them on the processor.
void APIENTRY LoadProgramNV(GLenum a_nTarget, GLuint a_nName, GLsizei a_nLength, const GLubyte* a_pText)
{
    if (a_nTarget != GL_VERTEX_PROGRAM_NV && a_nTarget != GL_VERTEX_STATE_PROGRAM_NV) {
        return Refuse(GL_INVALID_ENUM, "glLoadProgramNV", "not a vertex program target");
    }
    if (a_nLength < 0 || (a_pText == nullptr && a_nLength > 0)) {
        return Refuse(GL_INVALID_VALUE, "glLoadProgramNV", "no text");
    }
    ContextState& l_state = State();
    const bool l_bStateProgram = a_nTarget == GL_VERTEX_STATE_PROGRAM_NV;
    auto l_it = l_state.m_programs.find(a_nName);
    // A loaded program may be replaced only by one of the same target. A name that was merely
    // generated or bound has no target yet and accepts either.
    if (a_nName == 0 || (l_it != l_state.m_programs.end() && l_it->second.m_bLoaded &&
                         l_it->second.m_bStateProgram != l_bStateProgram)) {
        return Refuse(GL_INVALID_OPERATION, "glLoadProgramNV",
                      a_nName == 0 ? "program 0 cannot be loaded" : "the program has the other target");
    }
    Program l_program;
    l_program.m_bStateProgram = l_bStateProgram;
    np::ParseError l_error;
    if (!np::Parse(reinterpret_cast<const char*>(a_pText), static_cast<size_t>(a_nLength), l_bStateProgram,
                   l_program.m_code, l_error)) {
        l_state.m_nErrorPosition = l_error.m_nPosition;
        return Refuse(GL_INVALID_OPERATION, "glLoadProgramNV",
                      "position " + std::to_string(l_error.m_nPosition) + ": " + l_error.m_sMessage);
    }
    l_program.m_bLoaded = true;
    if (!l_bStateProgram) {
        // The driver must take the text now, as the NV extension would refuse it here.
        const GLuint l_nARB = LoadVariant(l_program, KeyOf(l_program));
        // LoadVariant left this program bound in the driver, though it may not be the current NV
        // program. Marking the key stale makes SyncBound or RebindBound bind the right one again.
        l_state.m_nBoundKey = kStale;
        if (l_nARB == 0) {
            // The driver's position counts in the translation and would mislead the caller, so the
            // start of the text is reported. SetError is used in place of Refuse because
            // LoadVariant has already stored the driver's reason, which Refuse would overwrite.
            l_state.m_nErrorPosition = 0;
            SetError(GL_INVALID_OPERATION);
            SyncBound();
            return;
        }
    }
    l_state.m_nErrorPosition = -1;
    if (l_it != l_state.m_programs.end()) {
        // The ARB programs of the replaced code must be deleted before the assignment drops the
        // list with their names, or they would stay in the driver with nothing left to free them.
        DeleteVariants(l_it->second);
        l_it->second = std::move(l_program);
    } else {
        l_state.m_programs.emplace(a_nName, std::move(l_program));
    }
    l_state.m_names.insert(a_nName);
    RebindBound();
}

// Binding only records the name and lets RebindBound bring the driver in line. An unknown name
// becomes an empty program object, so it can be bound first and loaded later; until then draws
// have ARB program 0 bound. Binding the name already bound does nothing.
void APIENTRY BindProgramNV(GLenum a_nTarget, GLuint a_nName)
{
    if (a_nTarget != GL_VERTEX_PROGRAM_NV) {
        return Refuse(GL_INVALID_ENUM, "glBindProgramNV", "not the vertex program target");
    }
    ContextState& l_state = State();
    if (a_nName != 0) {
        auto l_it = l_state.m_programs.find(a_nName);
        if (l_it != l_state.m_programs.end() && l_it->second.m_bLoaded && l_it->second.m_bStateProgram) {
            return Refuse(GL_INVALID_OPERATION, "glBindProgramNV", "a state program cannot be bound");
        }
        if (l_it == l_state.m_programs.end()) {
            l_state.m_programs.emplace(a_nName, Program{});
            l_state.m_names.insert(a_nName);
        }
    }
    if (a_nName != l_state.m_nBound) {
        l_state.m_nBound = a_nName;
        RebindBound();
    }
}

// A name from GenProgramsNV is not a program until it has been bound or loaded, so m_programs is
// asked and not m_names.
GLboolean APIENTRY IsProgramNV(GLuint a_nName)
{
    return a_nName != 0 && State().m_programs.count(a_nName) != 0 ? GL_TRUE : GL_FALSE;
}

// Makes four registers follow a GL matrix, or ends that. The matrix names are written into the ARB
// text, so a real change discards every program's translations in this context; they are written
// again as they are needed. All arguments are checked before anything is changed.
void APIENTRY TrackMatrixNV(GLenum a_nTarget, GLuint a_nAddress, GLenum a_nMatrix, GLenum a_nTransform)
{
    if (a_nTarget != GL_VERTEX_PROGRAM_NV) {
        return Refuse(GL_INVALID_ENUM, "glTrackMatrixNV", "not the vertex program target");
    }
    if (a_nAddress % 4 != 0 || a_nAddress >= static_cast<GLuint>(np::kParamCount)) {
        return Refuse(GL_INVALID_VALUE, "glTrackMatrixNV", "address " + std::to_string(a_nAddress));
    }
    NVTrackedMatrix l_track{a_nMatrix, a_nTransform};
    if (a_nMatrix == GL_TEXTURE) {
        // The texture matrix of the unit active now.
        GLint l_nActive = GL_TEXTURE0_ARB;
        g_driver.glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &l_nActive);
        // The unit is fixed now: changing the active texture unit later does not change which
        // matrix the block follows.
        l_track.m_nMatrix = static_cast<GLenum>(l_nActive);
    }
    np::TrackedBlock l_block;
    if (!TrackToBlock(l_track, l_block)) {
        return Refuse(GL_INVALID_ENUM, "glTrackMatrixNV", "matrix or transform not served");
    }
    ContextState& l_state = State();
    NVTrackedMatrix& r_track = l_state.m_aTracks[a_nAddress / 4];
    // Repeating the present setting is common and would otherwise cost a new translation of every
    // program. Two untracked settings count as equal whatever their transforms.
    if (r_track.m_nMatrix == l_track.m_nMatrix &&
        (l_track.m_nMatrix == GL_NONE || r_track.m_nTransform == l_track.m_nTransform)) {
        return;
    }
    if (l_track.m_nMatrix == GL_NONE) {
        // Untracked registers keep the values last tracked into them.
        float l_aRows[4][4];
        // The rows are read through the old track, so this must come before r_track is
        // overwritten. The driver's environment parameters never followed the matrix, and without
        // this copy the registers would show whatever was last stored there.
        TrackedRows(r_track, l_aRows);
        for (GLuint i = 0; i < 4; ++i) {
            g_driver.glProgramEnvParameter4fvARB(GL_VERTEX_PROGRAM_ARB, a_nAddress + i, l_aRows[i]);
        }
    }
    r_track = l_track;
    // Checked over all blocks, because changing one can make a later block a repeat or stop it
    // from being one.
    l_state.m_bRepeatedTracks = false;
    for (int i = 0; i < np::kParamCount / 4; ++i) {
        l_state.m_bRepeatedTracks |= IsRepeatedTrack(l_state.m_aTracks, i);
    }
    for (auto& r_entry : l_state.m_programs) {
        DeleteVariants(r_entry.second);
    }
    RebindBound();
}

// Stores into the driver's environment parameter of the same number. In a tracked block the value
// stays hidden: GetProgramParameterfvNV answers from the matrix, and ending the tracking writes
// the matrix rows over it.
void APIENTRY ProgramParameter4fNV(GLenum a_nTarget, GLuint a_nIndex, GLfloat a_fX, GLfloat a_fY, GLfloat a_fZ,
                                   GLfloat a_fW)
{
    if (a_nTarget != GL_VERTEX_PROGRAM_NV) {
        return Refuse(GL_INVALID_ENUM, "glProgramParameter4fNV", "not the vertex program target");
    }
    if (a_nIndex >= static_cast<GLuint>(np::kParamCount)) {
        return Refuse(GL_INVALID_VALUE, "glProgramParameter4fNV", "parameter " + std::to_string(a_nIndex));
    }
    g_driver.glProgramEnvParameter4fARB(GL_VERTEX_PROGRAM_ARB, a_nIndex, a_fX, a_fY, a_fZ, a_fW);
}

void APIENTRY GetProgramParameterfvNV(GLenum a_nTarget, GLuint a_nIndex, GLenum a_nName, GLfloat* r_pValues)
{
    if (a_nTarget != GL_VERTEX_PROGRAM_NV || a_nName != GL_PROGRAM_PARAMETER_NV) {
        return Refuse(GL_INVALID_ENUM, "glGetProgramParameterfvNV", "not the vertex program parameters");
    }
    if (a_nIndex >= static_cast<GLuint>(np::kParamCount)) {
        return Refuse(GL_INVALID_VALUE, "glGetProgramParameterfvNV", "parameter " + std::to_string(a_nIndex));
    }
    // Registers 4i to 4i+3 share one track. For c[9] that is block 2, and the answer for a tracked
    // block is its row 1, worked out from the matrix as it is now.
    const NVTrackedMatrix& l_track = State().m_aTracks[a_nIndex / 4];
    if (l_track.m_nMatrix == GL_NONE) {
        g_driver.glGetProgramEnvParameterfvARB(GL_VERTEX_PROGRAM_ARB, a_nIndex, r_pValues);
        return;
    }
    float l_aRows[4][4];
    TrackedRows(l_track, l_aRows);
    std::memcpy(r_pValues, l_aRows[a_nIndex % 4], sizeof(l_aRows[0]));
}

// Runs a state program on the processor against a copy of the register file and sends the results
// back as environment parameters. Such a program has no vertex: its one input is a_pParams, four
// floats in v[0], and the other attributes read as zeros. Its outputs are discarded, so only
// changed registers have an effect.
void APIENTRY ExecuteProgramNV(GLenum a_nTarget, GLuint a_nName, const GLfloat* a_pParams)
{
    if (a_nTarget != GL_VERTEX_STATE_PROGRAM_NV) {
        return Refuse(GL_INVALID_ENUM, "glExecuteProgramNV", "not the vertex state program target");
    }
    auto l_it = State().m_programs.find(a_nName);
    if (l_it == State().m_programs.end() || !l_it->second.m_bLoaded || !l_it->second.m_bStateProgram) {
        return Refuse(GL_INVALID_OPERATION, "glExecuteProgramNV", "not a loaded state program");
    }
    float l_aParams[np::kParamCount][4];
    ReadParams(l_aParams);
    float l_aBefore[np::kParamCount][4];
    std::memcpy(l_aBefore, l_aParams, sizeof(l_aParams));
    float l_aAttribs[np::kAttribCount][4] = {};
    std::memcpy(l_aAttribs[0], a_pParams, sizeof(l_aAttribs[0]));
    float l_aOutputs[np::kOutputCount][4] = {};
    np::Execute(l_it->second.m_code, l_aAttribs, l_aParams, l_aOutputs);
    for (int i = 0; i < np::kParamCount; ++i) {
        // Only registers whose bytes changed are uploaded, which saves driver calls and leaves
        // untouched registers, tracked ones among them, as they were.
        if (std::memcmp(l_aBefore[i], l_aParams[i], sizeof(l_aParams[i])) != 0) {
            g_driver.glProgramEnvParameter4fvARB(GL_VERTEX_PROGRAM_ARB, static_cast<GLuint>(i), l_aParams[i]);
        }
    }
}

// Checks the arguments by the NV rules, which are narrower than the ARB entry's, and passes the
// array on under the same number. With normalizing on, a byte of 255 arrives as 1.0, while a short
// of 255 arrives as 255.0.
void APIENTRY VertexAttribPointerNV(GLuint a_nIndex, GLint a_nSize, GLenum a_nType, GLsizei a_nStride,
                                    const void* a_pPointer)
{
    if (a_nIndex >= static_cast<GLuint>(np::kAttribCount) || a_nSize < 1 || a_nSize > 4 || a_nStride < 0) {
        return Refuse(GL_INVALID_VALUE, "glVertexAttribPointerNV", "bad index, size or stride");
    }
    if (a_nType != GL_SHORT && a_nType != GL_FLOAT && a_nType != GL_DOUBLE && a_nType != GL_UNSIGNED_BYTE) {
        return Refuse(GL_INVALID_ENUM, "glVertexAttribPointerNV", "bad type");
    }
    if (a_nType == GL_UNSIGNED_BYTE && a_nSize != 4) {
        return Refuse(GL_INVALID_OPERATION, "glVertexAttribPointerNV", "unsigned bytes come in fours");
    }
    // Unsigned bytes are colours, mapped to 0..1; shorts are read as they are.
    g_driver.glVertexAttribPointerARB(a_nIndex, a_nSize, a_nType, a_nType == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE,
                                      a_nStride, a_pPointer);
}

// The current value of an attribute is the conventional one it shares its number with.
void SetAttrib(GLuint a_nIndex, const GLfloat* a_pValues, int a_nCount)
{
    if (a_nIndex >= static_cast<GLuint>(np::kAttribCount)) {
        return Refuse(GL_INVALID_VALUE, "glVertexAttribNV", "index " + std::to_string(a_nIndex));
    }
    // Components not given take 0, 0, 0, 1, so two values 0.5 and 0.25 become (0.5, 0.25, 0, 1).
    GLfloat l_a[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < a_nCount; ++i) {
        l_a[i] = a_pValues[i];
    }
    // The translation may read an attribute from its conventional input when its array is off, so
    // the value goes to the matching conventional call: 2 normal, 3 colour, 4 secondary colour, 5
    // fog coordinate, 8 to 15 texture coordinates 0 to 7. Numbers 0, 1, 6 and 7 go to the ARB
    // attribute. A value whose optional entry the driver lacks is dropped without an error.
    switch (a_nIndex) {
        case 2: g_driver.glNormal3fv(l_a); break;
        case 3: g_driver.glColor4fv(l_a); break;
        case 4:
            if (g_driver.glSecondaryColor3fvEXT != nullptr) {
                g_driver.glSecondaryColor3fvEXT(l_a);
            }
            break;
        case 5:
            if (g_driver.glFogCoordfEXT != nullptr) {
                g_driver.glFogCoordfEXT(l_a[0]);
            }
            break;
        default:
            if (a_nIndex >= 8 && g_driver.glMultiTexCoord4fvARB != nullptr) {
                g_driver.glMultiTexCoord4fvARB(GL_TEXTURE0_ARB + (a_nIndex - 8), l_a);
            } else if (a_nIndex < 8) {
                g_driver.glVertexAttrib4fvARB(a_nIndex, l_a);
            }
            break;
    }
}

// The four entries differ only in how many floats they read from the caller; SetAttrib fills in
// the rest.
void APIENTRY VertexAttrib1fvNV(GLuint a_nIndex, const GLfloat* a_pValues)
{
    SetAttrib(a_nIndex, a_pValues, 1);
}
void APIENTRY VertexAttrib2fvNV(GLuint a_nIndex, const GLfloat* a_pValues)
{
    SetAttrib(a_nIndex, a_pValues, 2);
}
void APIENTRY VertexAttrib3fvNV(GLuint a_nIndex, const GLfloat* a_pValues)
{
    SetAttrib(a_nIndex, a_pValues, 3);
}
void APIENTRY VertexAttrib4fvNV(GLuint a_nIndex, const GLfloat* a_pValues)
{
    SetAttrib(a_nIndex, a_pValues, 4);
}

// Core entries the layer stands in front of.

const GLubyte* APIENTRY GetString(GLenum a_nName)
{
    if (a_nName == GL_EXTENSIONS && !State().m_sExtensions.empty()) {
        return reinterpret_cast<const GLubyte*>(State().m_sExtensions.c_str());
    }
    return g_driver.glGetString(a_nName);
}

// Hands out the layer's error first and leaves the driver's for the next call, so a caller that
// loops until GL_NO_ERROR receives both.
GLenum APIENTRY GetError()
{
    ContextState& l_state = State();
    if (l_state.m_nPendingError != GL_NO_ERROR) {
        const GLenum l_nError = l_state.m_nPendingError;
        l_state.m_nPendingError = GL_NO_ERROR;
        return l_nError;
    }
    return g_driver.glGetError();
}

// Answers the two queries about NV programs from the layer, which alone knows the NV names and
// positions in the NV text; the driver knows only the ARB programs.
void APIENTRY GetIntegerv(GLenum a_nName, GLint* r_pValues)
{
    if (a_nName == GL_PROGRAM_ERROR_POSITION_NV) {
        *r_pValues = State().m_nErrorPosition;
    } else if (a_nName == GL_VERTEX_PROGRAM_BINDING_NV) {
        *r_pValues = static_cast<GLint>(State().m_nBound);
    } else {
        g_driver.glGetIntegerv(a_nName, r_pValues);
    }
}

// The NV array switches live in m_nArraysOn. Vertex program mode needs no special case, because
// its NV and ARB names have the same value and the driver answers for both.
GLboolean APIENTRY IsEnabled(GLenum a_nCap)
{
    if (IsAttribArrayCap(a_nCap)) {
        return (State().m_nArraysOn & (1u << (a_nCap - GL_VERTEX_ATTRIB_ARRAY0_NV))) != 0 ? GL_TRUE : GL_FALSE;
    }
    return g_driver.glIsEnabled(a_nCap);
}

// Notes the array for KeyOf and enables the ARB array of the same number. No variant is chosen
// here: several arrays are usually switched in a row, and the next draw settles the key once.
void APIENTRY EnableClientState(GLenum a_nCap)
{
    if (!IsAttribArrayCap(a_nCap)) {
        return g_driver.glEnableClientState(a_nCap);
    }
    const GLuint l_nIndex = a_nCap - GL_VERTEX_ATTRIB_ARRAY0_NV;
    State().m_nArraysOn |= 1u << l_nIndex;
    g_driver.glEnableVertexAttribArrayARB(l_nIndex);
}

// The counterpart of EnableClientState. The bit must be cleared together with the driver's array,
// or the next draw would choose a translation that reads an array that is off.
void APIENTRY DisableClientState(GLenum a_nCap)
{
    if (!IsAttribArrayCap(a_nCap)) {
        return g_driver.glDisableClientState(a_nCap);
    }
    const GLuint l_nIndex = a_nCap - GL_VERTEX_ATTRIB_ARRAY0_NV;
    State().m_nArraysOn &= ~(1u << l_nIndex);
    g_driver.glDisableVertexAttribArrayARB(l_nIndex);
}

// Draw entries call SyncBound first, since only now are the arrays, the mode and the matrices of
// the draw settled.
void APIENTRY DrawArrays(GLenum a_nMode, GLint a_nFirst, GLsizei a_nCount)
{
    SyncBound();
    g_driver.glDrawArrays(a_nMode, a_nFirst, a_nCount);
}

void APIENTRY DrawElements(GLenum a_nMode, GLsizei a_nCount, GLenum a_nType, const void* a_pIndices)
{
    SyncBound();
    g_driver.glDrawElements(a_nMode, a_nCount, a_nType, a_pIndices);
}

// The program must be chosen before glBegin, because GL does not allow programs to be bound
// between glBegin and glEnd.
void APIENTRY Begin(GLenum a_nMode)
{
    SyncBound();
    g_driver.glBegin(a_nMode);
}

template <class F>
void Keep(F& r_saved, F a_loaded, F a_own)
{
    // A table loaded from a query that answers the layer's own entries keeps the driver's.
    if (a_loaded != a_own) {
        r_saved = a_loaded;
    }
}

// A query that answers only the table's names (a test's stand-in driver in front of the real one)
// leaves the ARB entries loaded before.
template <class F>
bool LoadARB(F& r_slot, ProcAddressQuery a_pQuery, const char* a_pName)
{
    // The answer counts as success when the slot holds an entry afterwards, from this query or an
    // earlier one. A query that returns null therefore never clears an entry.
    const F l_pEntry = reinterpret_cast<F>(a_pQuery(a_pName));
    if (l_pEntry != nullptr) {
        r_slot = l_pEntry;
    }
    return r_slot != nullptr;
}

// Puts the driver's entries back where the table holds the layer's.
template <class F>
void Restore(F& r_slot, F a_own, std::type_identity_t<F> a_driver)
{
    // Only the layer's own functions are taken out, so entries the driver supplied, such as its
    // native NV ones, stay. The driver argument takes no part in type deduction, which is what
    // allows a plain nullptr for the NV entries.
    if (r_slot == a_own) {
        r_slot = a_driver;
    }
}

}  // namespace nvprogram_cpp

namespace npc = nvprogram_cpp;

bool IsNVProgramLayerActive()
{
    return npc::g_bActive;
}

const std::string& NVProgramLayerLastError()
{
    return npc::g_sLastError;
}

// Translates a text without touching the bound context or its programs: tracks and arrays come
// from a_state. On failure r_sARB is empty and r_sError gives the reason. The position is -1
// unless the text itself is at fault, so a bad track can be told from a parse error.
bool TranslateNVProgram(const char* a_pText, size_t a_nLength, const NVProgramTranslation& a_state,
                        std::string& r_sARB, int32_t& r_nErrorPosition, std::string& r_sError)
{
    nvprog::Code l_code;
    nvprog::ParseError l_error;
    r_sARB.clear();
    if (!nvprog::Parse(a_pText, a_nLength, false, l_code, l_error)) {
        r_nErrorPosition = l_error.m_nPosition;
        r_sError = l_error.m_sMessage;
        return false;
    }
    for (const NVTrackedMatrix& l_track : a_state.m_aTracks) {
        nvprog::TrackedBlock l_block;
        if (!npc::TrackToBlock(l_track, l_block)) {
            r_nErrorPosition = -1;
            r_sError = "matrix or transform not served";
            return false;
        }
    }
    r_nErrorPosition = -1;
    r_sError.clear();
    r_sARB = nvprog::EmitARB(l_code, npc::Settings(a_state.m_aTracks, a_state.m_nAttribArrays));
    return true;
}

// Interprets a program on the processor with the caller's attributes and registers. Registers are
// updated in place when a state program writes them. When the text does not parse, the arrays are
// left as they were and r_sError gives the position and the reason.
bool RunNVProgram(const char* a_pText, size_t a_nLength, const float a_aAttribs[16][4], float r_aParams[96][4],
                  float r_aOutputs[15][4], std::string& r_sError)
{
    nvprog::Code l_code;
    nvprog::ParseError l_error;
    // The text need not end in a zero, so the length is checked before the four characters that
    // mark a state program are compared.
    const bool l_bStateProgram = a_nLength >= 4 && std::strncmp(a_pText, "!!VS", 4) == 0;
    if (!nvprog::Parse(a_pText, a_nLength, l_bStateProgram, l_code, l_error)) {
        r_sError = "position " + std::to_string(l_error.m_nPosition) + ": " + l_error.m_sMessage;
        return false;
    }
    r_sError.clear();
    nvprog::Execute(l_code, a_aAttribs, r_aParams, r_aOutputs);
    return true;
}

namespace detail {

// Puts the layer into a freshly loaded table, or takes it out when it is not wanted. The driver's
// entries are saved first, because both outcomes need them. The layer serves only a driver that
// has ARB vertex programs and lacks the NV ones. It may run repeatedly: a context seen before gets
// its earlier programs and tracks back.
void InstallNVProgramLayer(Dispatch& r_table, ProcAddressQuery a_pQuery)
{
    npc::Driver& r_driver = npc::g_driver;
    npc::Keep(r_driver.glGetString, r_table.glGetString, &npc::GetString);
    npc::Keep(r_driver.glGetError, r_table.glGetError, &npc::GetError);
    npc::Keep(r_driver.glGetIntegerv, r_table.glGetIntegerv, &npc::GetIntegerv);
    npc::Keep(r_driver.glIsEnabled, r_table.glIsEnabled, &npc::IsEnabled);
    npc::Keep(r_driver.glEnableClientState, r_table.glEnableClientState, &npc::EnableClientState);
    npc::Keep(r_driver.glDisableClientState, r_table.glDisableClientState, &npc::DisableClientState);
    npc::Keep(r_driver.glDrawArrays, r_table.glDrawArrays, &npc::DrawArrays);
    npc::Keep(r_driver.glDrawElements, r_table.glDrawElements, &npc::DrawElements);
    npc::Keep(r_driver.glBegin, r_table.glBegin, &npc::Begin);
    // These entries are never replaced by the layer, so the table always holds the driver's and
    // they are copied without the check Keep makes.
    r_driver.glGetFloatv = r_table.glGetFloatv;
    r_driver.glNormal3fv = r_table.glNormal3fv;
    r_driver.glColor4fv = r_table.glColor4fv;
    r_driver.glSecondaryColor3fvEXT = r_table.glSecondaryColor3fvEXT;
    r_driver.glFogCoordfEXT = r_table.glFogCoordfEXT;
    r_driver.glMultiTexCoord4fvARB = r_table.glMultiTexCoord4fvARB;
    r_driver.glActiveTextureARB = r_table.glActiveTextureARB;

    npc::g_bActive = false;
    const char* l_pSwitch = std::getenv("QDV_GL_NO_NV_PROGRAM_LAYER");
    // Only the exact value "1" switches the layer off; unset, empty or other values leave it on.
    const bool l_bSwitchedOff = l_pSwitch != nullptr && std::strcmp(l_pSwitch, "1") == 0;
    const GLubyte* l_pExtensions = r_driver.glGetString != nullptr ? r_driver.glGetString(GL_EXTENSIONS) : nullptr;
    const char* l_pList = l_pExtensions != nullptr ? reinterpret_cast<const char*>(l_pExtensions) : nullptr;
    bool l_bServe = !l_bSwitchedOff && a_pQuery != nullptr && l_pList != nullptr &&
                    !npc::HasName(l_pList, "GL_NV_vertex_program") && npc::HasName(l_pList, "GL_ARB_vertex_program");
    if (l_bServe) {
        // Everything the layer calls without a null check must be present, and the chain stops at
        // the first entry missing. The secondary colour, fog, multitexture and active texture
        // entries are not demanded, because their absence is checked where they are used.
        l_bServe = npc::LoadARB(r_driver.glGenProgramsARB, a_pQuery, "glGenProgramsARB") &&
                   npc::LoadARB(r_driver.glDeleteProgramsARB, a_pQuery, "glDeleteProgramsARB") &&
                   npc::LoadARB(r_driver.glBindProgramARB, a_pQuery, "glBindProgramARB") &&
                   npc::LoadARB(r_driver.glProgramStringARB, a_pQuery, "glProgramStringARB") &&
                   npc::LoadARB(r_driver.glProgramEnvParameter4fARB, a_pQuery, "glProgramEnvParameter4fARB") &&
                   npc::LoadARB(r_driver.glProgramEnvParameter4fvARB, a_pQuery, "glProgramEnvParameter4fvARB") &&
                   npc::LoadARB(r_driver.glGetProgramEnvParameterfvARB, a_pQuery, "glGetProgramEnvParameterfvARB") &&
                   npc::LoadARB(r_driver.glVertexAttribPointerARB, a_pQuery, "glVertexAttribPointerARB") &&
                   npc::LoadARB(r_driver.glEnableVertexAttribArrayARB, a_pQuery, "glEnableVertexAttribArrayARB") &&
                   npc::LoadARB(r_driver.glDisableVertexAttribArrayARB, a_pQuery, "glDisableVertexAttribArrayARB") &&
                   npc::LoadARB(r_driver.glVertexAttrib4fvARB, a_pQuery, "glVertexAttrib4fvARB") &&
                   r_driver.glGetIntegerv != nullptr && r_driver.glGetFloatv != nullptr &&
                   r_driver.glGetError != nullptr && r_driver.glIsEnabled != nullptr &&
                   r_driver.glEnableClientState != nullptr && r_driver.glDisableClientState != nullptr &&
                   r_driver.glDrawArrays != nullptr && r_driver.glDrawElements != nullptr &&
                   r_driver.glBegin != nullptr && r_driver.glNormal3fv != nullptr && r_driver.glColor4fv != nullptr;
    }
    if (!l_bServe) {
        // The table may still hold the layer's functions from an earlier install, for instance for
        // a context on another driver. They are replaced by the driver's entries, and the NV ones
        // by null, so callers can see that they are not available.
        npc::Restore(r_table.glGetString, &npc::GetString, r_driver.glGetString);
        npc::Restore(r_table.glGetError, &npc::GetError, r_driver.glGetError);
        npc::Restore(r_table.glGetIntegerv, &npc::GetIntegerv, r_driver.glGetIntegerv);
        npc::Restore(r_table.glIsEnabled, &npc::IsEnabled, r_driver.glIsEnabled);
        npc::Restore(r_table.glEnableClientState, &npc::EnableClientState, r_driver.glEnableClientState);
        npc::Restore(r_table.glDisableClientState, &npc::DisableClientState, r_driver.glDisableClientState);
        npc::Restore(r_table.glDrawArrays, &npc::DrawArrays, r_driver.glDrawArrays);
        npc::Restore(r_table.glDrawElements, &npc::DrawElements, r_driver.glDrawElements);
        npc::Restore(r_table.glBegin, &npc::Begin, r_driver.glBegin);
        npc::Restore(r_table.glGenProgramsNV, &npc::GenProgramsNV, nullptr);
        npc::Restore(r_table.glDeleteProgramsNV, &npc::DeleteProgramsNV, nullptr);
        npc::Restore(r_table.glLoadProgramNV, &npc::LoadProgramNV, nullptr);
        npc::Restore(r_table.glBindProgramNV, &npc::BindProgramNV, nullptr);
        npc::Restore(r_table.glTrackMatrixNV, &npc::TrackMatrixNV, nullptr);
        npc::Restore(r_table.glProgramParameter4fNV, &npc::ProgramParameter4fNV, nullptr);
        npc::Restore(r_table.glExecuteProgramNV, &npc::ExecuteProgramNV, nullptr);
        npc::Restore(r_table.glGetProgramParameterfvNV, &npc::GetProgramParameterfvNV, nullptr);
        npc::Restore(r_table.glVertexAttribPointerNV, &npc::VertexAttribPointerNV, nullptr);
        npc::Restore(r_table.glIsProgramNV, &npc::IsProgramNV, nullptr);
        npc::Restore(r_table.glVertexAttrib1fvNV, &npc::VertexAttrib1fvNV, nullptr);
        npc::Restore(r_table.glVertexAttrib2fvNV, &npc::VertexAttrib2fvNV, nullptr);
        npc::Restore(r_table.glVertexAttrib3fvNV, &npc::VertexAttrib3fvNV, nullptr);
        npc::Restore(r_table.glVertexAttrib4fvNV, &npc::VertexAttrib4fvNV, nullptr);
        return;
    }

    // Looking up the context creates an empty slot the first time, and the state is filled in
    // below. A state that already exists is reused, so loading the table again keeps its programs.
    std::unique_ptr<npc::ContextState>& r_pState = npc::g_contexts[window::GetCurrentContext()];
    if (r_pState == nullptr) {
        r_pState = std::make_unique<npc::ContextState>();
    }
    npc::g_pState = r_pState.get();
    // Kept when unchanged: callers may still hold the text answered before this load.
    const std::string l_sExtensions = std::string(l_pList) + " GL_NV_vertex_program";
    // Assigning may move the characters and leave earlier GetString answers pointing at freed
    // memory, so an equal text is not assigned.
    if (r_pState->m_sExtensions != l_sExtensions) {
        r_pState->m_sExtensions = l_sExtensions;
    }

    r_table.glGetString = &npc::GetString;
    r_table.glGetError = &npc::GetError;
    r_table.glGetIntegerv = &npc::GetIntegerv;
    r_table.glIsEnabled = &npc::IsEnabled;
    r_table.glEnableClientState = &npc::EnableClientState;
    r_table.glDisableClientState = &npc::DisableClientState;
    r_table.glDrawArrays = &npc::DrawArrays;
    r_table.glDrawElements = &npc::DrawElements;
    r_table.glBegin = &npc::Begin;
    r_table.glGenProgramsNV = &npc::GenProgramsNV;
    r_table.glDeleteProgramsNV = &npc::DeleteProgramsNV;
    r_table.glLoadProgramNV = &npc::LoadProgramNV;
    r_table.glBindProgramNV = &npc::BindProgramNV;
    r_table.glTrackMatrixNV = &npc::TrackMatrixNV;
    r_table.glProgramParameter4fNV = &npc::ProgramParameter4fNV;
    r_table.glExecuteProgramNV = &npc::ExecuteProgramNV;
    r_table.glGetProgramParameterfvNV = &npc::GetProgramParameterfvNV;
    r_table.glVertexAttribPointerNV = &npc::VertexAttribPointerNV;
    r_table.glIsProgramNV = &npc::IsProgramNV;
    r_table.glVertexAttrib1fvNV = &npc::VertexAttrib1fvNV;
    r_table.glVertexAttrib2fvNV = &npc::VertexAttrib2fvNV;
    r_table.glVertexAttrib3fvNV = &npc::VertexAttrib3fvNV;
    r_table.glVertexAttrib4fvNV = &npc::VertexAttrib4fvNV;
    npc::g_bActive = true;
}

// Drops the layer's records for a context that is going away; unknown contexts are ignored. No
// driver entry is called, so the context need not be current, and its ARB programs are not deleted
// here.
void ForgetNVProgramContext(const window::GLContext* a_pContext)
{
    auto l_it = npc::g_contexts.find(a_pContext);
    if (l_it == npc::g_contexts.end()) {
        return;
    }
    // Cleared before the erase, which frees the state. Later calls then land in the orphan state
    // and not in freed memory.
    if (npc::g_pState == l_it->second.get()) {
        npc::g_pState = nullptr;
    }
    npc::g_contexts.erase(l_it);
}

}  // namespace detail
}  // namespace qdv::gl
