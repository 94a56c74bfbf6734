// NV vertex program texts and the ARB texts the layer writes for them, and the texts it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/nvprogram.h"

namespace nvprogramtranslate_test {

using qdv::gl::NVProgramTranslation;

// The engine's tracking: modelview-projection at 0, inverse modelview at 4, modelview at 8.
NVProgramTranslation EngineTracking()
{
    // Each entry of m_aTracks stands for four consecutive parameters, so entry n covers c[4n] to
    // c[4n+3]. Entries 0 to 2 therefore fill c[0] to c[11], and the expected text goes on with
    // program.env[12..95] for the entries left at their defaults.
    NVProgramTranslation l_state;
    l_state.m_aTracks[0] = {GL_MODELVIEW_PROJECTION_NV, GL_IDENTITY_NV};
    // Entry 1 is c[4] to c[7], so a text that reads c[4] gets the first row of
    // state.matrix.modelview.inverse.
    l_state.m_aTracks[1] = {GL_MODELVIEW, GL_INVERSE_NV};
    l_state.m_aTracks[2] = {GL_MODELVIEW, GL_IDENTITY_NV};
    return l_state;
}

// One accepted text with the state it is translated under and the exact output. A case whose state
// is {} keeps the defaults: no block is tracked, so the parameter array is program.env[0..95], and
// no attribute array is on.
struct TranslationCase {
    // Also becomes the last part of the test's name, so it must be unique within the suite and
    // hold only letters, digits and underscores, as GoogleTest requires.
    const char* m_pName;
    // Must end in a null character, because the test measures it with strlen.
    const char* m_pText;
    NVProgramTranslation m_state;
    // Declarations appear here only when the program needs them, in the order c, zero, A0,
    // temporaries. A text that never reads c[] has no PARAM c line, and zero is declared only
    // where a register has to be given a start value. Reading a single parameter still declares
    // all 96.
    const char* m_pARB;
};

// GoogleTest finds this overload through the namespace of the argument's type, so it has to stay
// in the same namespace as TranslationCase. Without it a failing case would be printed as raw
// bytes.
void PrintTo(const TranslationCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

// Carries no state of its own; it only ties the parameter type to the suite name that the TEST_P
// and the instantiation below share.
class Translation : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(Translation, WritesTheARBText)
{
    const TranslationCase& l_case = GetParam();
    std::string l_sARB;
    // Starts at 0 so that the -1 expected after a success has to come from the translator and
    // can't be left over from here.
    int32_t l_nPosition = 0;
    std::string l_sError;
    // An ASSERT rather than an EXPECT: after a refusal there is no output worth comparing, and the
    // reason and byte offset streamed here tell more than a text mismatch would.
    ASSERT_TRUE(qdv::gl::TranslateNVProgram(l_case.m_pText, std::strlen(l_case.m_pText), l_case.m_state, l_sARB,
                                            l_nPosition, l_sError))
        << l_sError << " at " << l_nPosition;
    EXPECT_EQ(l_nPosition, -1);
    // The comparison is byte for byte, so a change in spacing, declaration order or line ends in
    // the translator's output fails every case it touches.
    EXPECT_EQ(l_sARB, l_case.m_pARB);
}

// Bit n of the mask means that the array of attribute n is on. With bits 0, 3, 6 and 12 set,
// v[COL0] is attribute 3 and becomes vertex.attrib[3], while v[NRML], whose bit 2 is clear, stays
// vertex.normal. v[OPOS] is written as vertex.position even with bit 0 set.
NVProgramTranslation Arrays(uint32_t a_nArrays)
{
    NVProgramTranslation l_state;
    l_state.m_nAttribArrays = a_nArrays;
    return l_state;
}

// Leaves gaps between the tracked blocks: entries 2 and 3 are c[8] to c[15] and entry 23 is the
// last block, c[92] to c[95]. The array must then be pieced together as env[0..7], two matrices,
// env[16..91] and one matrix, which still adds up to 96.
NVProgramTranslation OtherTracking()
{
    NVProgramTranslation l_state;
    l_state.m_aTracks[2] = {GL_PROJECTION, GL_TRANSPOSE_NV};
    // The texture unit is the distance from GL_TEXTURE0_ARB, so this entry is expected as
    // state.matrix.texture[1].invtrans.
    l_state.m_aTracks[3] = {GL_TEXTURE0_ARB + 1, GL_INVERSE_TRANSPOSE_NV};
    l_state.m_aTracks[23] = {GL_MODELVIEW, GL_IDENTITY_NV};
    return l_state;
}

// Tracks one matrix with one transform in two blocks, c[0] to c[3] and c[20] to c[23]. Only the
// first becomes matrix state; the second stays inside program.env[4..95].
NVProgramTranslation RepeatedTracking()
{
    NVProgramTranslation l_state;
    l_state.m_aTracks[0] = {GL_MODELVIEW_PROJECTION_NV, GL_IDENTITY_NV};
    l_state.m_aTracks[5] = {GL_MODELVIEW_PROJECTION_NV, GL_IDENTITY_NV};
    return l_state;
}

// Several cases pin down which start values are cleared: only components that are read before
// being written and that can reach a result. In SwizzlesNegationAndWriteMasks, MAD writes R1.xzw,
// then MUL into R2.y reads R1.y and R1.z, and R2.y feeds the position, so only R1.y is cleared. In
// TheResultComponentsChooseTheStartComponentsCleared, R2.w is never read, so DST needs R0.yz and
// R1.y but not R1.w; the w that EXP writes does not depend on its source, so R6 is not cleared at
// all.
INSTANTIATE_TEST_SUITE_P(
    NVProgram, Translation,
    ::testing::Values(
        TranslationCase{"PositionAndColourPassThrough", "!!VP1.0 MOV o[HPOS], v[OPOS]; MOV o[COL0], v[COL0]; END", {},
                        "!!ARBvp1.0\n"
                        "MOV result.position, vertex.position;\n"
                        "MOV result.color, vertex.color;\n"
                        "END\n"},
        TranslationCase{"TrackedMatricesAreStateRowsInTheParameterArray",
                        "!!VP1.0\nDP4 o[HPOS].x, c[0], v[OPOS];DP4 o[HPOS].w, c[3], v[0];DP3 R1.x, c[4], v[2];"
                        "MOV o[COL0], c[95];END",
                        EngineTracking(),
                        "!!ARBvp1.0\n"
                        "PARAM c[96] = { state.matrix.mvp, state.matrix.modelview.inverse, state.matrix.modelview, "
                        "program.env[12..95] };\n"
                        "TEMP R1;\n"
                        "DP4 result.position.x, c[0], vertex.position;\n"
                        "DP4 result.position.w, c[3], vertex.position;\n"
                        "DP3 R1.x, c[4], vertex.normal;\n"
                        "MOV result.color, c[95];\n"
                        "END\n"},
        TranslationCase{"TransposesTextureMatricesAndTheLastBlock", "!!VP1.0 MOV o[HPOS], c[8]; END", OtherTracking(),
                        "!!ARBvp1.0\n"
                        "PARAM c[96] = { program.env[0..7], state.matrix.projection.transpose, "
                        "state.matrix.texture[1].invtrans, program.env[16..91], state.matrix.modelview };\n"
                        "MOV result.position, c[8];\n"
                        "END\n"},
        TranslationCase{"AMatrixTrackedAgainStaysParameters", "!!VP1.0 MOV o[HPOS], c[A0.x]; END", RepeatedTracking(),
                        "!!ARBvp1.0\n"
                        "PARAM c[96] = { state.matrix.mvp, program.env[4..95] };\n"
                        "PARAM zero = { 0, 0, 0, 0 };\n"
                        "ADDRESS A0;\n"
                        "ARL A0.x, zero.x;\n"
                        "MOV result.position, c[A0.x];\n"
                        "END\n"},
        TranslationCase{"SwizzlesNegationAndWriteMasks",
                        "!!VP1.0 MOV R0, v[OPOS]; MAD R1.xzw, -R0.yzwx, c[3].w, R0.xxxx; MUL R2.y, -R1.xyzw, R1.zzzw;"
                        "MOV o[HPOS].xyw, R2.yyyy; MOV o[HPOS].z, -c[1].x; END",
                        {},
                        "!!ARBvp1.0\n"
                        "PARAM c[96] = { program.env[0..95] };\n"
                        "PARAM zero = { 0, 0, 0, 0 };\n"
                        "TEMP R0, R1, R2;\n"
                        "MOV R1.y, zero;\n"
                        "MOV R0, vertex.position;\n"
                        "MAD R1.xzw, -R0.yzwx, c[3].w, R0.x;\n"
                        "MUL R2.y, -R1, R1.zzzw;\n"
                        "MOV result.position.xyw, R2.y;\n"
                        "MOV result.position.z, -c[1].x;\n"
                        "END\n"},
        TranslationCase{"RelativeAddressingAndAnUnwrittenAddressRegister",
                        "!!VP1.0 MOV o[COL0], c[A0.x]; ARL A0.x, v[WGHT].y; DP4 o[HPOS].x, c[A0.x + 18], v[OPOS];"
                        "MOV o[HPOS].yzw, c[A0.x - 64]; MOV o[COL1], c[A0.x + 63]; END",
                        {},
                        "!!ARBvp1.0\n"
                        "PARAM c[96] = { program.env[0..95] };\n"
                        "PARAM zero = { 0, 0, 0, 0 };\n"
                        "ADDRESS A0;\n"
                        "ARL A0.x, zero.x;\n"
                        "MOV result.color, c[A0.x];\n"
                        "ARL A0.x, vertex.attrib[1].y;\n"
                        "DP4 result.position.x, c[A0.x + 18], vertex.position;\n"
                        "MOV result.position.yzw, c[A0.x - 64];\n"
                        "MOV result.color.secondary, c[A0.x + 63];\n"
                        "END\n"},
        TranslationCase{"EveryInstruction",
                        "!!VP1.0 MOV R0, v[0]; LIT R1, R0; RCP R2.x, R0.w; RSQ R2.y, -R0.z; EXP R3, R0.x; LOG R4, R0.y;"
                        "MUL R5, R0, R1; ADD R5, R5, -R2; DP3 R6.x, R5, R4; DP4 R6.y, R5, R3; DST R7, R6.x, R6.y;"
                        "MIN R8, R7, R5; MAX R8, R8, R0; SLT R9, R8, R7; SGE R10, R9, R8; MAD R11, R10, R9, R8;"
                        "ARL A0.x, R11.w; MOV o[HPOS], c[A0.x]; END",
                        {},
                        "!!ARBvp1.0\n"
                        "PARAM c[96] = { program.env[0..95] };\n"
                        "PARAM zero = { 0, 0, 0, 0 };\n"
                        "ADDRESS A0;\n"
                        "TEMP R0, R1, R2, R3, R4, R5, R6, R7, R8, R9, R10, R11;\n"
                        "MOV R2.zw, zero;\n"
                        "MOV R0, vertex.position;\n"
                        "LIT R1, R0;\n"
                        "RCP R2.x, R0.w;\n"
                        "RSQ R2.y, -R0.z;\n"
                        "EXP R3, R0.x;\n"
                        "LOG R4, R0.y;\n"
                        "MUL R5, R0, R1;\n"
                        "ADD R5, R5, -R2;\n"
                        "DP3 R6.x, R5, R4;\n"
                        "DP4 R6.y, R5, R3;\n"
                        "DST R7, R6.x, R6.y;\n"
                        "MIN R8, R7, R5;\n"
                        "MAX R8, R8, R0;\n"
                        "SLT R9, R8, R7;\n"
                        "SGE R10, R9, R8;\n"
                        "MAD R11, R10, R9, R8;\n"
                        "ARL A0.x, R11.w;\n"
                        "MOV result.position, c[A0.x];\n"
                        "END\n"},
        TranslationCase{"StartValuesThatReachNoResultAreNotCleared",
                        "!!VP1.0 MOV R0, c[A0.x]; DP4 R1.x, c[18], v[OPOS]; MUL R9, v[WGHT].x, R1;"
                        "MOV R9.w, c[16].w; ARL A0.x, v[WGHT].y; DP4 o[HPOS], c[A0.x], R9; END",
                        {},
                        "!!ARBvp1.0\n"
                        "PARAM c[96] = { program.env[0..95] };\n"
                        "PARAM zero = { 0, 0, 0, 0 };\n"
                        "ADDRESS A0;\n"
                        "TEMP R0, R1, R9;\n"
                        "MOV R1.yz, zero;\n"
                        "MOV R0, c[A0.x];\n"
                        "DP4 R1.x, c[18], vertex.position;\n"
                        "MUL R9, vertex.attrib[1].x, R1;\n"
                        "MOV R9.w, c[16].w;\n"
                        "ARL A0.x, vertex.attrib[1].y;\n"
                        "DP4 result.position, c[A0.x], R9;\n"
                        "END\n"},
        TranslationCase{"TheResultComponentsChooseTheStartComponentsCleared",
                        "!!VP1.0 DST R2, R0, R1; LIT R3, R4; EXP R5.w, R6.x; ADD o[HPOS], R2.xyzz, R3.y;"
                        "MOV o[COL0], R5; END",
                        {},
                        "!!ARBvp1.0\n"
                        "PARAM zero = { 0, 0, 0, 0 };\n"
                        "TEMP R0, R1, R2, R3, R4, R5, R6;\n"
                        "MOV R0.yz, zero;\n"
                        "MOV R1.y, zero;\n"
                        "MOV R4.x, zero;\n"
                        "MOV R5.xyz, zero;\n"
                        "DST R2, R0, R1;\n"
                        "LIT R3, R4;\n"
                        "EXP R5.w, R6.x;\n"
                        "ADD result.position, R2.xyzz, R3.y;\n"
                        "MOV result.color, R5;\n"
                        "END\n"},
        TranslationCase{"EveryResultRegister",
                        "!!VP1.0 MOV o[HPOS], v[0]; MOV o[COL0], v[0]; MOV o[COL1], v[0]; MOV o[BFC0], v[0];"
                        "MOV o[BFC1], v[0]; MOV o[FOGC].xyzw, v[0]; MOV o[PSIZ].x, v[0]; MOV o[TEX0], v[0];"
                        "MOV o[TEX7], v[0]; END",
                        {},
                        "!!ARBvp1.0\n"
                        "MOV result.position, vertex.position;\n"
                        "MOV result.color, vertex.position;\n"
                        "MOV result.color.secondary, vertex.position;\n"
                        "MOV result.color.back, vertex.position;\n"
                        "MOV result.color.back.secondary, vertex.position;\n"
                        "MOV result.fogcoord, vertex.position;\n"
                        "MOV result.pointsize.x, vertex.position;\n"
                        "MOV result.texcoord[0], vertex.position;\n"
                        "MOV result.texcoord[7], vertex.position;\n"
                        "END\n"},
        TranslationCase{"AttributesShareTheConventionalOnesWhileTheirArraysAreOff",
                        "!!VP1.0 MOV o[HPOS], v[OPOS]; MOV R0, v[WGHT]; MOV R0, v[NRML]; MOV R0, v[COL0];"
                        "MOV R0, v[COL1]; MOV R0, v[FOGC]; MOV R0, v[6]; MOV R0, v[7]; MOV R0, v[TEX0];"
                        "MOV R0, v[15]; END",
                        {},
                        "!!ARBvp1.0\n"
                        "TEMP R0;\n"
                        "MOV result.position, vertex.position;\n"
                        "MOV R0, vertex.attrib[1];\n"
                        "MOV R0, vertex.normal;\n"
                        "MOV R0, vertex.color;\n"
                        "MOV R0, vertex.color.secondary;\n"
                        "MOV R0, vertex.fogcoord;\n"
                        "MOV R0, vertex.attrib[6];\n"
                        "MOV R0, vertex.attrib[7];\n"
                        "MOV R0, vertex.texcoord[0];\n"
                        "MOV R0, vertex.texcoord[7];\n"
                        "END\n"},
        TranslationCase{"AttributeArraysThatAreOnAreRead",
                        "!!VP1.0 MOV o[HPOS], v[OPOS]; MOV R0, v[NRML]; MOV R0, v[COL0]; MOV R0, v[TEX4];"
                        "MOV R0, v[TEX5]; END",
                        Arrays((1u << 0) | (1u << 3) | (1u << 12) | (1u << 6)),
                        "!!ARBvp1.0\n"
                        "TEMP R0;\n"
                        "MOV result.position, vertex.position;\n"
                        "MOV R0, vertex.normal;\n"
                        "MOV R0, vertex.attrib[3];\n"
                        "MOV R0, vertex.attrib[12];\n"
                        "MOV R0, vertex.texcoord[5];\n"
                        "END\n"},
        TranslationCase{"CommentsTabsLineFeedsAndTextAfterEnd",
                        "!!VP1.0 # a comment; MOV R0, R1;\n\tMOV\to[ HPOS ] ,v[ 0 ]\n;# more\r\nEND garbage; MOV",
                        {},
                        "!!ARBvp1.0\n"
                        "MOV result.position, vertex.position;\n"
                        "END\n"}),
    [](const ::testing::TestParamInfo<TranslationCase>& a_info) { return std::string(a_info.param.m_pName); });

// One text that must be refused, with the place and the reason the translator has to report. The
// text is a std::string because many cases join it from kPosition or Instructions().
struct RefusalCase {
    // Used as the test's name too, under the same limits as in TranslationCase.
    const char* m_pName;
    std::string m_sText;
    // Where the fault is: the byte offset of this text's first occurrence; "" for offset 0, "$" for
    // the end of the text.
    const char* m_pAt;
    // Only a part of the message, searched for as a substring, so wording around it can change
    // without breaking the case.
    const char* m_pReason;
};

// Keeps the failure output to the case name, found by argument type like the overload above.
void PrintTo(const RefusalCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

// A suite separate from Translation, since its cases carry an expected fault in place of an
// expected output.
class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, GivesThePositionAndTheReason)
{
    const RefusalCase& l_case = GetParam();
    // Filled beforehand so that the final check proves a refusal empties the output, even when the
    // fault is found in the header.
    std::string l_sARB = "stale";
    // Starts at the value that means success, so a refusal that forgets to set the position can't
    // match an expected offset, which is 0 or more.
    int32_t l_nPosition = -1;
    std::string l_sError;
    // The length is passed apart from the data, and the default state is enough because these
    // faults lie in the text itself.
    EXPECT_FALSE(qdv::gl::TranslateNVProgram(l_case.m_sText.data(), l_case.m_sText.size(), {}, l_sARB, l_nPosition,
                                             l_sError));
    // Stays 0 for an empty m_pAt, which is what the header cases expect.
    size_t l_nExpected = 0;
    if (std::strcmp(l_case.m_pAt, "$") == 0) {
        // The end is one past the last byte. For MissingEnd the header and its space take 8 bytes
        // and kPosition 18, so the expected offset is 26.
        l_nExpected = l_case.m_sText.size();
    } else if (l_case.m_pAt[0] != '\0') {
        // Finds the first match only, so m_pAt must not occur earlier in the text. ReadingAResult
        // uses "o[HPOS]; END" for this reason: a bare "o[HPOS]" would already match inside
        // kPosition.
        l_nExpected = l_case.m_sText.find(l_case.m_pAt);
        // Stops on a marker that isn't in the text. Otherwise npos would be cast to -1, the very
        // value l_nPosition starts with, and a position that was never set would pass.
        ASSERT_NE(l_nExpected, std::string::npos);
    }
    EXPECT_EQ(l_nPosition, static_cast<int32_t>(l_nExpected)) << l_sError;
    EXPECT_NE(l_sError.find(l_case.m_pReason), std::string::npos) << l_sError;
    EXPECT_TRUE(l_sARB.empty());
}

// n instructions that write the position.
std::string Instructions(int a_nCount)
{
    // The trailing space belongs to the header, so the first instruction starts at byte 8.
    std::string l_sText = "!!VP1.0 ";
    for (int i = 0; i < a_nCount; ++i) {
        // Only the last instruction writes the position, which makes "MOV o[HPOS]" occur exactly
        // once. With a count of 129 there are 128 ADDs of 17 bytes each, so that marker is found
        // at 8 + 128 * 17 = 2184, the first instruction over the limit.
        l_sText += i == a_nCount - 1 ? "MOV o[HPOS], R0;" : "ADD R0, R0, v[0];";
    }
    // END is not counted as an instruction, and nothing follows it, so cutting one byte off the
    // text damages END itself.
    return l_sText + "END";
}

// Put ahead of a faulty instruction so that the program does write o[HPOS] and the fault under
// test is the only one. It also shifts offsets: after the header, the next instruction starts at
// byte 26.
const std::string kPosition = "MOV o[HPOS], v[0];";

// Limits are tested one step outside: c[96], v[16], R12, and offsets +64 and -65, where the suite
// above accepts +63 and -64. The 14-digit parameter number doesn't fit in 32 bits and must still
// be reported as out of range rather than wrap to a valid one. In TwoAttributes the repeated v[1]
// is allowed and the fault is placed at v[2], since the rule counts different registers. Faults of
// something absent are placed at what was found instead, such as END where a semicolon should be.
INSTANTIATE_TEST_SUITE_P(
    NVProgram, Refusal,
    ::testing::Values(
        RefusalCase{"NoHeader", "MOV o[HPOS], v[0]; END", "", "does not start with !!VP1.0"},
        RefusalCase{"OtherVersion", "!!VP1.1 " + kPosition + "END", "", "does not start with !!VP1.0"},
        RefusalCase{"StateProgramHeader", "!!VSP1.0 MOV c[0], v[0]; END", "", "does not start with !!VP1.0"},
        RefusalCase{"Empty", "", "", "does not start"},
        RefusalCase{"UnknownInstruction", "!!VP1.0 " + kPosition + "MUX R0, R1; END", "MUX", "unknown instruction"},
        RefusalCase{"LowerCaseInstruction", "!!VP1.0 mov o[HPOS], v[0]; END", "mov", "unknown instruction"},
        RefusalCase{"MissingEnd", "!!VP1.0 " + kPosition, "$", "missing END"},
        RefusalCase{"MissingSemicolon", "!!VP1.0 MOV o[HPOS], v[0] END", "END", "expected ';'"},
        RefusalCase{"MissingComma", "!!VP1.0 MOV o[HPOS] v[0]; END", "v[", "expected ','"},
        RefusalCase{"TemporaryPastR11", "!!VP1.0 " + kPosition + "MOV R12, v[0]; END", "R12", "expected a temporary"},
        RefusalCase{"ParameterPast95", "!!VP1.0 " + kPosition + "MOV R0, c[96]; END", "96", "out of range"},
        RefusalCase{"LongParameterNumber", "!!VP1.0 " + kPosition + "MOV R0, c[99999999999999]; END", "999",
                    "out of range"},
        RefusalCase{"AttributePast15", "!!VP1.0 " + kPosition + "MOV R0, v[16]; END", "16", "out of range"},
        RefusalCase{"UnknownAttributeName", "!!VP1.0 " + kPosition + "MOV R0, v[TEX8]; END", "TEX8",
                    "unknown vertex attribute"},
        RefusalCase{"UnknownResult", "!!VP1.0 " + kPosition + "MOV o[TEX8], v[0]; END", "TEX8",
                    "unknown result register"},
        RefusalCase{"ReadingAResult", "!!VP1.0 " + kPosition + "MOV R0, o[HPOS]; END", "o[HPOS]; END",
                    "expected a source register"},
        RefusalCase{"WritingAnAttribute", "!!VP1.0 " + kPosition + "MOV v[1], R0; END", "v[1]",
                    "expected a temporary or a result register"},
        RefusalCase{"WritingAParameter", "!!VP1.0 " + kPosition + "MOV c[1], R0; END", "c[1]",
                    "expected a temporary or a result register"},
        RefusalCase{"MaskOutOfOrder", "!!VP1.0 " + kPosition + "MOV R0.yx, v[0]; END", "yx", "bad write mask"},
        RefusalCase{"MaskRepeated", "!!VP1.0 " + kPosition + "MOV R0.xx, v[0]; END", "xx", "bad write mask"},
        RefusalCase{"TwoComponentSwizzle", "!!VP1.0 " + kPosition + "MOV R0, v[0].xy; END", "xy", "bad swizzle"},
        RefusalCase{"ScalarWithoutComponent", "!!VP1.0 " + kPosition + "RCP R0, R1; END", "; END",
                    "needs one source component"},
        RefusalCase{"ScalarWithFourComponents", "!!VP1.0 " + kPosition + "RSQ R0, R1.xxxx; END", "xxxx",
                    "expected one component"},
        RefusalCase{"TwoParameters", "!!VP1.0 " + kPosition + "ADD R0, c[1], -c[2]; END", "-c[2]",
                    "at most one program parameter"},
        RefusalCase{"AbsoluteAndRelativeParameter",
                    "!!VP1.0 " + kPosition + "ARL A0.x, v[0].x;ADD R0, c[A0.x], c[0];END", "c[0]",
                    "at most one program parameter"},
        RefusalCase{"TwoAttributes", "!!VP1.0 " + kPosition + "MAD R0, v[1], v[1], v[2]; END", "v[2]",
                    "at most one vertex attribute"},
        RefusalCase{"ArlToATemporary", "!!VP1.0 " + kPosition + "ARL R0.x, v[0].x; END", "R0.x", "ARL writes A0.x"},
        RefusalCase{"AddressRegisterAsDestination", "!!VP1.0 " + kPosition + "MOV A0.x, v[0]; END", "A0",
                    "expected a temporary"},
        RefusalCase{"AddressY", "!!VP1.0 " + kPosition + "MOV R0, c[A0.y]; END", "y]", "has only x"},
        RefusalCase{"PositiveOffsetPast63", "!!VP1.0 " + kPosition + "MOV R0, c[A0.x + 64]; END", "64", "out of range"},
        RefusalCase{"NegativeOffsetPast64", "!!VP1.0 " + kPosition + "MOV R0, c[A0.x - 65]; END", "65",
                    "out of range"},
        RefusalCase{"NoPositionWritten", "!!VP1.0 MOV o[COL0], v[0]; END", "END", "does not write o[HPOS]"},
        RefusalCase{"MoreThan128Instructions", Instructions(129), "MOV o[HPOS]", "more than 128 instructions"},
        RefusalCase{"StrayCharacter", "!!VP1.0 " + kPosition + "MOV R0, v[0]@; END", "@", "expected ';'"}),
    [](const ::testing::TestParamInfo<RefusalCase>& a_info) { return std::string(a_info.param.m_pName); });

// Pairs with the MoreThan128Instructions refusal, so the limit is held from both sides.
TEST(NVProgramLength, TakesExactly128InstructionsAndOnlyTheGivenBytes)
{
    // The three outputs are shared by both calls, so the error checked at the end is the one from
    // the second.
    std::string l_sARB;
    int32_t l_nPosition = 0;
    std::string l_sError;
    // 127 ADDs and the MOV that writes the position, the longest program accepted.
    const std::string l_sText = Instructions(128);
    EXPECT_TRUE(qdv::gl::TranslateNVProgram(l_sText.data(), l_sText.size(), {}, l_sARB, l_nPosition, l_sError))
        << l_sError;
    // A text is its given length: END cut off by the length is missing.
    EXPECT_FALSE(qdv::gl::TranslateNVProgram(l_sText.data(), l_sText.size() - 1, {}, l_sARB, l_nPosition, l_sError));
    // One byte less leaves "EN", which is read as an instruction name, hence this reason and not
    // "missing END". The D is still in memory just past the given length, so a translator that
    // read on to the null character would accept the text and fail here.
    EXPECT_NE(l_sError.find("unknown instruction"), std::string::npos) << l_sError;
}

}  // namespace nvprogramtranslate_test
