// NV vertex programs (GL_NV_vertex_program) served over ARB vertex programs.
//
// The engine was written against the NV extension; Mesa offers only GL_ARB_vertex_program. When a
// context's entries are loaded (LoadDriverEntries) and its driver lacks the NV extension but has
// the ARB one, the layer puts its own NV entries into the driver's table (glGenProgramsNV,
// glLoadProgramNV, glBindProgramNV, glTrackMatrixNV, glProgramParameter4fNV, glVertexAttrib*NV,
// ...) and answers "GL_NV_vertex_program" in the extension string. Each NV program text is parsed
// when it is loaded and written out as an ARB program text, again whenever the state the text
// depends on changes: the matrices tracked into c[] (ARB matrix state bindings) and which NV
// attribute arrays are on (an NV attribute array takes the place of the conventional array it
// shares its number with: 2 normal, 3 colour, 4 secondary colour, 5 fog, 8-15 texture sets).
// Vertex state programs ("!!VSP1.0", glExecuteProgramNV) run on the CPU.
//
// Errors behave as the NV extension's: a text that does not parse, or has more than 128
// instructions, is refused with GL_INVALID_OPERATION (glGetError through the table) and its byte
// position in GL_PROGRAM_ERROR_POSITION_NV (glGetIntegerv); NVProgramLayerLastError says why.
//
// Switch: with QDV_GL_NO_NV_PROGRAM_LAYER=1 in the environment when the entries are loaded, the
// layer stays out and the table holds what the driver answers.
//
// Tracking GL_TEXTURE tracks the texture matrix of the unit active at the glTrackMatrixNV call.
// Not served: general program matrices (GL_MATRIXi_NV), evaluator maps of attributes, and reads
// of c[] through A0.x outside 0-95 (the driver's ARB rules apply there). A parameter written with
// glProgramParameter4fNV into a tracked block is not seen by programs while the block is tracked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gldispatch.h"

namespace qdv::gl {

// Whether the table's NV program entries are the layer's (set by the last LoadDriverEntries).
bool IsNVProgramLayerActive();
// The layer's last failure: "glLoadProgramNV: position 12: unknown instruction (at 'MUX')".
const std::string& NVProgramLayerLastError();

// The matrix tracked into one 4-register block of c[]: GL_NONE (program parameters),
// GL_MODELVIEW, GL_PROJECTION, GL_MODELVIEW_PROJECTION_NV or GL_TEXTURE0_ARB + unit, with
// GL_IDENTITY_NV, GL_TRANSPOSE_NV, GL_INVERSE_NV or GL_INVERSE_TRANSPOSE_NV.
struct NVTrackedMatrix {
    GLenum m_nMatrix = GL_NONE;
    GLenum m_nTransform = GL_IDENTITY_NV;
};

struct NVProgramTranslation {
    NVTrackedMatrix m_aTracks[24];
    // Bit n: NV attribute array n is on.
    uint32_t m_nAttribArrays = 0;
};

// Translates a vertex program text ("!!VP1.0") into the ARB program text the layer loads for that
// state. A block that tracks what an earlier block tracks stays a block of program parameters,
// which the layer fills from the matrix at each draw (the driver would keep one copy of the
// matrix). False with the byte position and the reason of the first fault.
bool TranslateNVProgram(const char* a_pText, size_t a_nLength, const NVProgramTranslation& a_state,
                        std::string& r_sARB, int32_t& r_nErrorPosition, std::string& r_sError);

// What the NV machine computes for one vertex, run on the CPU as the layer runs state programs:
// attributes v[0..15], c[] in r_aParams (a state program, "!!VSP1.0", writes into it), results in
// r_aOutputs in the order HPOS, COL0, COL1, BFC0, BFC1, FOGC, PSIZ, TEX0..TEX7. False with the
// reason when the text does not parse.
bool RunNVProgram(const char* a_pText, size_t a_nLength, const float a_aAttribs[16][4], float r_aParams[96][4],
                  float r_aOutputs[15][4], std::string& r_sError);

}  // namespace qdv::gl
