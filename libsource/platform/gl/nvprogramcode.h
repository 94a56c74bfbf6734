// The parsed form of an NV vertex program text ("!!VP1.0" vertex programs, "!!VSP1.0" vertex
// state programs) inside the gl layer: parsed once when the program is loaded, then written out as
// ARB program texts (one for each state the text depends on) or run on the CPU (state programs).
//
// Registers of the NV machine:
//   v[0..15]   vertex attributes, read only (names OPOS WGHT NRML COL0 COL1 FOGC TEX0..TEX7)
//   c[0..95]   program parameters, read only in vertex programs; absolute or c[A0.x + k]
//   R0..R11    temporaries, (0,0,0,0) at the start of every run
//   A0.x       address register, (0,0,0,0) at the start of every run; written only by ARL
//   o[...]     results, write only (HPOS COL0 COL1 BFC0 BFC1 FOGC PSIZ TEX0..TEX7)
// A state program writes c[] in place of o[] and reads only v[0].
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qdv::gl::nvprog {

constexpr int kAttribCount = 16;
constexpr int kParamCount = 96;
constexpr int kTempCount = 12;
constexpr int kMaxInstructions = 128;

// ORDER: g_aOpNames in nvprogramtranslate.cpp.
enum class Op : uint8_t {
    kMOV, kLIT,              // vector: one swizzled source
    kRCP, kRSQ, kEXP, kLOG,  // scalar: one source component
    kMUL, kADD, kDP3, kDP4, kDST, kMIN, kMAX, kSLT, kSGE,
    kMAD,
    kARL,  // A0.x = floor(source)
};

// ORDER: the output names in nvprogramtranslate.cpp.
enum Output : uint8_t {
    kOutHPOS,
    kOutCOL0,
    kOutCOL1,
    kOutBFC0,
    kOutBFC1,
    kOutFOGC,
    kOutPSIZ,
    kOutTEX0,  // kOutTEX0 + n for texture set n, up to 7
    kOutputCount = kOutTEX0 + 8
};

enum class SrcFile : uint8_t { kTemp, kAttrib, kParam, kParamRelative };
enum class DstFile : uint8_t { kTemp, kOutput, kAddress, kParam };

struct Src {
    SrcFile m_eFile = SrcFile::kTemp;
    // Register number; for a relative parameter the offset added to A0.x.
    int32_t m_nIndex = 0;
    bool m_bNegate = false;
    // Component read into x, y, z, w: 0..3.
    uint8_t m_aSwizzle[4] = {0, 1, 2, 3};
};

struct Dst {
    DstFile m_eFile = DstFile::kTemp;
    int32_t m_nIndex = 0;
    // Bit 0 x, bit 1 y, bit 2 z, bit 3 w.
    uint8_t m_nMask = 0xF;
};

struct Instruction {
    Op m_eOp = Op::kMOV;
    Dst m_dst;
    Src m_aSrc[3];
    int m_nSrcCount = 0;
    // Byte offset of the instruction in the text.
    int32_t m_nPosition = 0;
};

struct Code {
    bool m_bStateProgram = false;
    std::vector<Instruction> m_instructions;
    // Bit n: v[n] is read.
    uint32_t m_nAttribsRead = 0;
    // Bit n: Rn is used at all.
    uint32_t m_nTempsUsed = 0;
    // Bit 4n + k: component k of Rn is read before the program wrote it (it must read 0).
    uint64_t m_nTempsReadUnwritten = 0;
    bool m_bReadsParams = false;
    bool m_bUsesAddress = false;
    // A0.x is read before the first ARL (it must read 0).
    bool m_bAddressReadUnwritten = false;
};

struct ParseError {
    // Byte offset in the text where the error was found.
    int32_t m_nPosition = -1;
    std::string m_sMessage;
};

// Parses a program text of a_nLength bytes (no terminator needed). a_bStateProgram chooses
// "!!VSP1.0" texts over "!!VP1.0" texts. False with the position and reason of the first fault.
bool Parse(const char* a_pText, size_t a_nLength, bool a_bStateProgram, Code& r_code, ParseError& r_error);

// How a 4-register block of c[] is filled: from the program parameters, or from a GL matrix.
struct TrackedBlock {
    // The ARB state name of the matrix ("state.matrix.mvp", "state.matrix.texture[1]"); empty
    // when the block holds program parameters.
    std::string m_sMatrix;
    // "", ".transpose", ".inverse" or ".invtrans".
    std::string m_sTransform;
};

struct EmitSettings {
    TrackedBlock m_aBlocks[kParamCount / 4];
    // Bit n: generic attribute array n is on, so v[n] reads that array instead of the
    // conventional attribute it shares its number with (normal, colours, fog, texture sets).
    uint32_t m_nGenericArrays = 0;
};

// The attributes that share their number with a conventional one.
constexpr uint32_t kAliasedAttribs = (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | 0xFF00u;

// The ARB vertex program text of a parsed vertex program.
std::string EmitARB(const Code& a_code, const EmitSettings& a_settings);

// Runs a program on the CPU for one vertex, as the NV machine does: c[] in r_aParams (a state
// program writes into it), results in r_aOutputs by Output (those the program does not write are
// left as they were).
void Execute(const Code& a_code, const float a_aAttribs[kAttribCount][4], float r_aParams[kParamCount][4],
             float r_aOutputs[kOutputCount][4]);

}  // namespace qdv::gl::nvprog
