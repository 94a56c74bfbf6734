// A small byte-code assembler for tests: programs are written instruction by instruction in the
// "NCS V1.0" encoding, with labels for jumps and calls, and built as a whole file or as bare code.
//
//   NcsAssembler a;
//   NcsAssembler::Label end = a.NewLabel();
//   a.JSR(end).RETN().Bind(end).CONSTI(7).CPDOWNSP(-8, 4).MOVSP(-4).RETN();
//   std::string file = a.Build();
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scriptvm/ncsformat.h"

namespace qdv::test {

class NcsAssembler {
public:
    using Label = int;

    // Code position (an instruction pointer: 0 = first instruction after the header).
    int32_t Here() const { return static_cast<int32_t>(m_code.size()); }

    Label NewLabel();
    // The label points at the next instruction.
    NcsAssembler& Bind(Label a_label);

    NcsAssembler& CPDOWNSP(int32_t a_nOffset, uint16_t a_nSize);
    NcsAssembler& CPTOPSP(int32_t a_nOffset, uint16_t a_nSize);
    NcsAssembler& CPDOWNBP(int32_t a_nOffset, uint16_t a_nSize);
    NcsAssembler& CPTOPBP(int32_t a_nOffset, uint16_t a_nSize);
    NcsAssembler& RSADD(uint8_t a_nType);
    NcsAssembler& CONSTI(int32_t a_nValue);
    NcsAssembler& CONSTF(float a_fValue);
    NcsAssembler& CONSTS(std::string_view a_sText);
    NcsAssembler& CONSTO(int32_t a_nValue);
    NcsAssembler& ACTION(uint16_t a_nCommand, uint8_t a_nArguments);
    // Any two-byte instruction: an operation with its type byte (ADD II, NEG F, NOT I ...).
    NcsAssembler& Op(uint8_t a_nOpcode, uint8_t a_nType);
    // EQUAL or NEQUAL of two structures of a_nSize bytes each.
    NcsAssembler& CompareStructs(uint8_t a_nOpcode, uint16_t a_nSize);
    NcsAssembler& MOVSP(int32_t a_nBytes);
    NcsAssembler& JMP(Label a_target);
    NcsAssembler& JSR(Label a_target);
    NcsAssembler& JZ(Label a_target);
    NcsAssembler& JNZ(Label a_target);
    // A jump with a raw relative offset, for code that jumps where no label can.
    NcsAssembler& JumpRaw(uint8_t a_nOpcode, int32_t a_nOffset);
    NcsAssembler& RETN();
    NcsAssembler& DESTRUCT(uint16_t a_nTotal, uint16_t a_nOffset, uint16_t a_nKept);
    NcsAssembler& NOT();
    NcsAssembler& IncDec(uint8_t a_nOpcode, int32_t a_nOffset, uint8_t a_nType = ncs::TYPE_INT);
    NcsAssembler& SAVEBP();
    NcsAssembler& RESTOREBP();
    NcsAssembler& STORE_STATE(int32_t a_nGlobalsBytes, int32_t a_nLocalsBytes);
    NcsAssembler& STORE_STATE_WHOLE();
    NcsAssembler& NOP();
    // Bytes as they are (malformed instructions).
    NcsAssembler& Raw(std::string_view a_bytes);

    // The code without header, jumps patched.
    std::string Code() const;
    // The whole file: header with the size field, then the code.
    std::string Build() const;

private:
    NcsAssembler& Emit(uint8_t a_nOpcode, uint8_t a_nType);
    NcsAssembler& Int32(int32_t a_nValue);
    NcsAssembler& UInt16(uint16_t a_nValue);
    NcsAssembler& Jump(uint8_t a_nOpcode, Label a_target);

    struct Fixup {
        int32_t m_nInstruction;
        Label m_label;
    };

    std::string m_code;
    std::vector<int32_t> m_labels;
    std::vector<Fixup> m_fixups;
};

}  // namespace qdv::test
