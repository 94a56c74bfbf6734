/*
 * Checks the byte-code format helpers against bytes written out by hand. Assembler output is
 * compared with the expected encodings, while the size table, the header check and the bounded
 * operand reads are called directly with inputs they must accept or refuse. The tests share only
 * the Bytes helper, so their order does not matter.
 */
#include "scriptvm/ncsformat.h"

#include <string>

#include <gtest/gtest.h>

#include "testsupport/ncsassembler.h"

namespace {

using qdv::test::NcsAssembler;

// Appends one value at a time, so zero bytes stay in the string, where text taken from a C string
// would end at the first one.
std::string Bytes(std::initializer_list<int> a_bytes)
{
    std::string l_text;
    for (int l_nByte : a_bytes) {
        l_text.push_back(static_cast<char>(l_nByte));
    }
    return l_text;
}

// The 23 (0x17) bytes are 9 of signature, 4 of size, 6 of JSR and 2 for each RETN. The JSR offset
// counts from the start of the JSR itself, so 6 + 2 = 8 lands on the second RETN.
TEST(NcsFormat, AnEmptyMainIsTwentyThreeBytesWithTheSizeInTheHeader)
{
    NcsAssembler l_asm;
    NcsAssembler::Label l_main = l_asm.NewLabel();
    l_asm.JSR(l_main).RETN().Bind(l_main).RETN();
    EXPECT_EQ(l_asm.Build(), std::string("NCS V1.0B") + Bytes({0, 0, 0, 0x17, 0x1E, 0, 0, 0, 0, 8, 0x20, 0, 0x20, 0}));
}

TEST(NcsFormat, InstructionsEncodeBigEndian)
{
    struct Case {
        const char* name;
        std::string code;
        std::string bytes;
    };
    // The label must exist before the jump that names it, hence a named assembler; bound right
    // behind the jump, it gives offset 6, the jump's own length.
    NcsAssembler l_next;
    NcsAssembler::Label l_label = l_next.NewLabel();
    l_next.JMP(l_label).Bind(l_label);
    const Case l_aCases[] = {
        {"empty string", NcsAssembler().CONSTS("").Code(), Bytes({0x04, 0x05, 0, 0})},
        {"float 1.0", NcsAssembler().CONSTF(1.0f).Code(), Bytes({0x04, 0x04, 0x3F, 0x80, 0, 0})},
        {"pop two slots", NcsAssembler().MOVSP(-8).Code(), Bytes({0x1B, 0, 0xFF, 0xFF, 0xFF, 0xF8})},
        {"jump to next", l_next.Code(), Bytes({0x1D, 0, 0, 0, 0, 6})},
        {"compare 12-byte structures", NcsAssembler().CompareStructs(ncs::OP_EQUAL, 12).Code(), Bytes({0x0B, 0x24, 0, 0x0C})},
        {"action", NcsAssembler().ACTION(0x0102, 3).Code(), Bytes({0x05, 0, 1, 2, 3})},
        {"destruct", NcsAssembler().DESTRUCT(12, 4, 4).Code(), Bytes({0x21, 1, 0, 12, 0, 4, 0, 4})},
        {"store state", NcsAssembler().STORE_STATE(8, 4).Code(), Bytes({0x2C, 0x10, 0, 0, 0, 8, 0, 0, 0, 4})},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(l_case.code, l_case.bytes) << l_case.name;
    }
}

// The size depends on the type byte too: EQUAL takes 2 bytes for integers but 4 for structures,
// which add a two-byte size. A string constant gives -1 because its length varies with its text.
TEST(NcsFormat, FixedSizesFollowTheOperandShapes)
{
    EXPECT_EQ(ncs::GetFixedInstructionSize(ncs::OP_CPDOWNSP, ncs::TYPE_COPY), 8);
    EXPECT_EQ(ncs::GetFixedInstructionSize(ncs::OP_CONST, ncs::TYPE_INT), 6);
    EXPECT_EQ(ncs::GetFixedInstructionSize(ncs::OP_CONST, ncs::TYPE_STRING), -1);
    EXPECT_EQ(ncs::GetFixedInstructionSize(ncs::OP_ACTION, 0), 5);
    EXPECT_EQ(ncs::GetFixedInstructionSize(ncs::OP_EQUAL, ncs::TYPE_INT_INT), 2);
    EXPECT_EQ(ncs::GetFixedInstructionSize(ncs::OP_EQUAL, ncs::TYPE_STRUCT_STRUCT), 4);
    EXPECT_EQ(ncs::GetFixedInstructionSize(ncs::OP_STORE_STATE, ncs::TYPE_ENGST0), 10);
    EXPECT_EQ(ncs::GetFixedInstructionSize(ncs::OP_STORE_STATE_WHOLE, ncs::TYPE_ENGST0), 2);
    EXPECT_EQ(ncs::GetFixedInstructionSize(ncs::OP_NOP, 0), 2);
    EXPECT_EQ(ncs::GetFixedInstructionSize(0x00, 0), -1);
    EXPECT_EQ(ncs::GetFixedInstructionSize(0x2E, 0), -1);
    EXPECT_STREQ(ncs::GetOpcodeName(ncs::OP_RESTOREBP), "RESTOREBP");
    EXPECT_STREQ(ncs::GetOpcodeName(0xFF), "???");
}

TEST(NcsFormat, TheHeaderCheckAcceptsOnlyVersionOneOfKindB)
{
    struct Case {
        std::string header;
        bool accepted;
    };
    const std::string l_sSize = Bytes({0, 0, 0, 13});
    const Case l_aCases[] = {
        {"NCS V1.0B" + l_sSize, true},
        {"NCS V1.0B" + Bytes({0xFF, 0xFF, 0xFF, 0xFF}), true},  // the size field is not compared
        {"NCS V1.1B" + l_sSize, false},
        {"NCS V2.0B" + l_sSize, false},
        {"NCS V1.0C" + l_sSize, false},
        {"NCS V1.xB" + l_sSize, true},   // a letter counts as digit 0: still 1.0
        {"NCS Vx.1B" + l_sSize, false},  // 0.1
        {"NCS V1,0B" + l_sSize, false},
        {"ncs V1.0B" + l_sSize, false},
        {"NCS V1.0B" + Bytes({0, 0, 0}), false},  // 12 bytes
    };
    for (const Case& l_case : l_aCases) {
        // The length comes from the string object, so the zero bytes of the size field are
        // counted.
        EXPECT_EQ(ncs::CheckHeader(reinterpret_cast<const uint8_t*>(l_case.header.data()),
                                   static_cast<uint32_t>(l_case.header.size())),
                  l_case.accepted)
            << l_case.header;
    }
}

// A read fits when offset plus width is at most 6: four bytes at offset 2 just fit, at offset 3
// they would need index 6.
TEST(NcsFormat, BoundedReadsRefuseOperandsPastEitherEnd)
{
    const uint8_t l_code[6] = {0x1D, 0, 0x12, 0x34, 0x56, 0x78};
    int32_t l_nValue = -1;
    EXPECT_TRUE(ncs::ReadCodeInt32(l_code, 6, 2, l_nValue));
    EXPECT_EQ(l_nValue, 0x12345678);
    // Set back to -1 so that the check after both refused reads shows that a failure leaves the
    // output untouched.
    l_nValue = -1;
    EXPECT_FALSE(ncs::ReadCodeInt32(l_code, 6, 3, l_nValue));
    EXPECT_FALSE(ncs::ReadCodeInt32(l_code, 6, -1, l_nValue));
    EXPECT_EQ(l_nValue, -1);
    uint16_t l_nShort = 0;
    EXPECT_TRUE(ncs::ReadCodeUInt16(l_code, 6, 4, l_nShort));
    EXPECT_EQ(l_nShort, 0x5678);
    EXPECT_FALSE(ncs::ReadCodeUInt16(l_code, 6, 5, l_nShort));
}

}  // namespace
