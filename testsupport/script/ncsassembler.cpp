/*
 * Builds a program by appending encoded instructions to one byte string, and works out label jump
 * distances only when the program is read out. An emitter writes an opcode byte and a type byte,
 * then any operands, and returns the assembler so that calls chain. A jump to a label leaves a
 * zero operand and a fixup; Code() fills these in on a copy, and Build() puts the header in front
 * of the result. A jump may come before its label is bound, but the label must be bound by the
 * time Code() or Build() runs.
 */
#include "testsupport/ncsassembler.h"

#include <bit>
#include <stdexcept>

namespace qdv::test {

NcsAssembler::Label NcsAssembler::NewLabel()
{
    // A label is an index into m_labels. -1 marks it unbound, which Code() can tell apart because
    // real positions start at 0.
    m_labels.push_back(-1);
    return static_cast<Label>(m_labels.size() - 1);
}

NcsAssembler& NcsAssembler::Bind(Label a_label)
{
    // at() throws std::out_of_range for an index that NewLabel() did not hand out. Binding a label
    // again moves it for jumps already emitted too, since they are resolved later.
    m_labels.at(a_label) = Here();
    return *this;
}

NcsAssembler& NcsAssembler::Emit(uint8_t a_nOpcode, uint8_t a_nType)
{
    m_code.push_back(static_cast<char>(a_nOpcode));
    m_code.push_back(static_cast<char>(a_nType));
    return *this;
}

NcsAssembler& NcsAssembler::Int32(int32_t a_nValue)
{
    uint8_t l_bytes[4];
    ncs::WriteInt32(l_bytes, a_nValue);
    m_code.append(reinterpret_cast<const char*>(l_bytes), 4);
    return *this;
}

NcsAssembler& NcsAssembler::UInt16(uint16_t a_nValue)
{
    uint8_t l_bytes[2];
    ncs::WriteUInt16(l_bytes, a_nValue);
    m_code.append(reinterpret_cast<const char*>(l_bytes), 2);
    return *this;
}

NcsAssembler& NcsAssembler::CPDOWNSP(int32_t a_nOffset, uint16_t a_nSize)
{
    return Emit(ncs::OP_CPDOWNSP, ncs::TYPE_COPY).Int32(a_nOffset).UInt16(a_nSize);
}

NcsAssembler& NcsAssembler::CPTOPSP(int32_t a_nOffset, uint16_t a_nSize)
{
    return Emit(ncs::OP_CPTOPSP, ncs::TYPE_COPY).Int32(a_nOffset).UInt16(a_nSize);
}

NcsAssembler& NcsAssembler::CPDOWNBP(int32_t a_nOffset, uint16_t a_nSize)
{
    return Emit(ncs::OP_CPDOWNBP, ncs::TYPE_COPY).Int32(a_nOffset).UInt16(a_nSize);
}

NcsAssembler& NcsAssembler::CPTOPBP(int32_t a_nOffset, uint16_t a_nSize)
{
    return Emit(ncs::OP_CPTOPBP, ncs::TYPE_COPY).Int32(a_nOffset).UInt16(a_nSize);
}

NcsAssembler& NcsAssembler::RSADD(uint8_t a_nType)
{
    return Emit(ncs::OP_RSADD, a_nType);
}

NcsAssembler& NcsAssembler::CONSTI(int32_t a_nValue)
{
    return Emit(ncs::OP_CONST, ncs::TYPE_INT).Int32(a_nValue);
}

NcsAssembler& NcsAssembler::CONSTF(float a_fValue)
{
    // The bit pattern is stored, not the converted number: 1.0f goes out as 0x3F800000, where a
    // numeric cast would write 1.
    return Emit(ncs::OP_CONST, ncs::TYPE_FLOAT).Int32(std::bit_cast<int32_t>(a_fValue));
}

NcsAssembler& NcsAssembler::CONSTS(std::string_view a_sText)
{
    // The length field has 16 bits, so 65535 bytes still fit. Checking before Emit() leaves m_code
    // unchanged when this throws.
    if (a_sText.size() > 0xFFFF) {
        throw std::length_error("string constant longer than 65535 bytes");
    }
    Emit(ncs::OP_CONST, ncs::TYPE_STRING).UInt16(static_cast<uint16_t>(a_sText.size()));
    // The text follows its length with no terminator, and zero bytes inside it are kept.
    m_code.append(a_sText);
    return *this;
}

NcsAssembler& NcsAssembler::CONSTO(int32_t a_nValue)
{
    return Emit(ncs::OP_CONST, ncs::TYPE_OBJECT).Int32(a_nValue);
}

NcsAssembler& NcsAssembler::ACTION(uint16_t a_nCommand, uint8_t a_nArguments)
{
    Emit(ncs::OP_ACTION, ncs::TYPE_NONE).UInt16(a_nCommand);
    m_code.push_back(static_cast<char>(a_nArguments));
    return *this;
}

NcsAssembler& NcsAssembler::Op(uint8_t a_nOpcode, uint8_t a_nType)
{
    return Emit(a_nOpcode, a_nType);
}

NcsAssembler& NcsAssembler::CompareStructs(uint8_t a_nOpcode, uint16_t a_nSize)
{
    return Emit(a_nOpcode, ncs::TYPE_STRUCT_STRUCT).UInt16(a_nSize);
}

NcsAssembler& NcsAssembler::MOVSP(int32_t a_nBytes)
{
    return Emit(ncs::OP_MOVSP, ncs::TYPE_NONE).Int32(a_nBytes);
}

NcsAssembler& NcsAssembler::Jump(uint8_t a_nOpcode, Label a_target)
{
    // Here() must be read before Emit(), while it still gives the position of the jump's opcode,
    // from which the distance is counted.
    m_fixups.push_back({Here(), a_target});
    // The placeholder already has the operand's full four bytes, so patching never shifts later
    // code or labels.
    return Emit(a_nOpcode, ncs::TYPE_NONE).Int32(0);
}

NcsAssembler& NcsAssembler::JMP(Label a_target)
{
    return Jump(ncs::OP_JMP, a_target);
}

NcsAssembler& NcsAssembler::JSR(Label a_target)
{
    return Jump(ncs::OP_JSR, a_target);
}

NcsAssembler& NcsAssembler::JZ(Label a_target)
{
    return Jump(ncs::OP_JZ, a_target);
}

NcsAssembler& NcsAssembler::JNZ(Label a_target)
{
    return Jump(ncs::OP_JNZ, a_target);
}

NcsAssembler& NcsAssembler::JumpRaw(uint8_t a_nOpcode, int32_t a_nOffset)
{
    // No fixup is recorded, so Code() leaves this offset as given.
    return Emit(a_nOpcode, ncs::TYPE_NONE).Int32(a_nOffset);
}

NcsAssembler& NcsAssembler::RETN()
{
    return Emit(ncs::OP_RETN, ncs::TYPE_NONE);
}

NcsAssembler& NcsAssembler::DESTRUCT(uint16_t a_nTotal, uint16_t a_nOffset, uint16_t a_nKept)
{
    return Emit(ncs::OP_DESTRUCT, ncs::TYPE_COPY).UInt16(a_nTotal).UInt16(a_nOffset).UInt16(a_nKept);
}

NcsAssembler& NcsAssembler::NOT()
{
    return Emit(ncs::OP_NOT, ncs::TYPE_INT);
}

NcsAssembler& NcsAssembler::IncDec(uint8_t a_nOpcode, int32_t a_nOffset, uint8_t a_nType)
{
    return Emit(a_nOpcode, a_nType).Int32(a_nOffset);
}

NcsAssembler& NcsAssembler::SAVEBP()
{
    return Emit(ncs::OP_SAVEBP, ncs::TYPE_NONE);
}

NcsAssembler& NcsAssembler::RESTOREBP()
{
    return Emit(ncs::OP_RESTOREBP, ncs::TYPE_NONE);
}

NcsAssembler& NcsAssembler::STORE_STATE(int32_t a_nGlobalsBytes, int32_t a_nLocalsBytes)
{
    return Emit(ncs::OP_STORE_STATE, ncs::TYPE_ENGST0).Int32(a_nGlobalsBytes).Int32(a_nLocalsBytes);
}

NcsAssembler& NcsAssembler::STORE_STATE_WHOLE()
{
    return Emit(ncs::OP_STORE_STATE_WHOLE, ncs::TYPE_ENGST0);
}

NcsAssembler& NcsAssembler::NOP()
{
    return Emit(ncs::OP_NOP, ncs::TYPE_NONE);
}

NcsAssembler& NcsAssembler::Raw(std::string_view a_bytes)
{
    // These bytes count towards Here(), so labels bound afterwards include them.
    m_code.append(a_bytes);
    return *this;
}

std::string NcsAssembler::Code() const
{
    // Patching a copy leaves the assembler as it was, so more code can be added and Code() called
    // again.
    std::string l_code = m_code;
    for (const Fixup& l_fixup : m_fixups) {
        const int32_t l_nTarget = m_labels.at(l_fixup.m_label);
        if (l_nTarget < 0) {
            throw std::logic_error("jump to a label that was never bound");
        }
        uint8_t l_bytes[4];
        // Distances run from the jump's own opcode, and backward jumps are negative. With JSR at 0
        // (six bytes) and RETN at 6 (two bytes), a label bound next is at 8, so 8 - 0 = 8 goes
        // into bytes 2 to 5, after the opcode and type.
        ncs::WriteInt32(l_bytes, l_nTarget - l_fixup.m_nInstruction);
        l_code.replace(static_cast<size_t>(l_fixup.m_nInstruction) + 2, 4, reinterpret_cast<const char*>(l_bytes), 4);
    }
    return l_code;
}

std::string NcsAssembler::Build() const
{
    const std::string l_code = Code();
    uint8_t l_header[ncs::kHeaderSize];
    // The size field covers the whole file, header included.
    ncs::WriteHeader(l_header, static_cast<uint32_t>(ncs::kHeaderSize + l_code.size()));
    // The explicit length keeps zero bytes in the header from ending the string early.
    return std::string(reinterpret_cast<const char*>(l_header), ncs::kHeaderSize) + l_code;
}

}  // namespace qdv::test
