// The compiled-script format "NCS V1.0": written by the script compiler, run by the virtual machine.
// Everything here is shared by both sides, so an opcode or type byte is defined exactly once.
//
// File layout, every multi-byte number big-endian, signed numbers two's complement:
//
//   offset  size  field
//        0     8  "NCS V1.0" (no terminator)
//        8     1  program kind 'B' (0x42)
//        9     4  total file size, header included (unsigned)
//       13   ...  instructions back to back, no padding
//
// An instruction is  [opcode:1][type:1][operands...]. Code addresses count bytes from the start of
// the file (the first instruction is at 13); the machine's instruction pointers count from the first
// instruction (file offset 13 is instruction pointer 0). Jump and call offsets are relative to the
// address of the jump itself.
//
// Operand shapes (after the two first bytes):
//   CPDOWNSP CPTOPSP CPDOWNBP CPTOPBP    int32 offset, uint16 size              8 bytes
//   CONST int / float / object            int32 (float: IEEE single bits)        6 bytes
//   CONST string                          uint16 length, that many bytes         4 + length
//   ACTION                                uint16 command, uint8 argument count   5 bytes
//   EQUAL NEQUAL with type TT             uint16 size of one structure           4 bytes
//   MOVSP JMP JSR JZ JNZ                  int32                                  6 bytes
//   DECISP INCISP DECIBP INCIBP           int32 offset                           6 bytes
//   DESTRUCT                              uint16 total, uint16 offset, uint16 kept  8 bytes
//   STORE_STATE                           int32 globals bytes, int32 locals bytes   10 bytes
//   every other opcode                    none                                   2 bytes
//
// Stack slots are 4 bytes in offsets and sizes; the machine shifts them right by 2 into cells.
#pragma once

#include <cstdint>

namespace ncs {

constexpr int32_t kHeaderSize = 13;
constexpr char kMagic[9] = "NCS V1.0";
constexpr uint8_t kProgramKind = 'B';

// ORDER OPCODE: the values are the file format; the compiler's emitters, the machine's dispatch in
// virtualmachine_execute.cpp and the name table in ncsformat.cpp follow this list.
enum Opcode : uint8_t {
    OP_CPDOWNSP = 0x01,           // copy the top size bytes down to SP+offset
    OP_RSADD = 0x02,              // push one empty slot of the type
    OP_CPTOPSP = 0x03,            // push a copy of the size bytes at SP+offset
    OP_CONST = 0x04,              // push a constant of the type
    OP_ACTION = 0x05,             // call a built-in command; arguments on the stack, first on top
    OP_LOGAND = 0x06,             // L && R
    OP_LOGOR = 0x07,              // L || R
    OP_INCOR = 0x08,              // L | R
    OP_EXCOR = 0x09,              // L ^ R
    OP_BOOLAND = 0x0A,            // L & R
    OP_EQUAL = 0x0B,              // L == R
    OP_NEQUAL = 0x0C,             // L != R
    OP_GEQ = 0x0D,                // L >= R
    OP_GT = 0x0E,                 // L > R
    OP_LT = 0x0F,                 // L < R
    OP_LEQ = 0x10,                // L <= R
    OP_SHLEFT = 0x11,             // L << R
    OP_SHRIGHT = 0x12,            // L >> R, negative L shifted as its magnitude
    OP_USHRIGHT = 0x13,           // L >> R, arithmetic
    OP_ADD = 0x14,                // L + R (strings: concatenation)
    OP_SUB = 0x15,                // L - R
    OP_MUL = 0x16,                // L * R
    OP_DIV = 0x17,                // L / R
    OP_MOD = 0x18,                // L % R
    OP_NEG = 0x19,                // -top
    OP_COMP = 0x1A,               // ~top
    OP_MOVSP = 0x1B,              // SP += count (pops)
    OP_STORE_STATE_WHOLE = 0x1C,  // record the whole stack for a deferred action (never compiled)
    OP_JMP = 0x1D,                // jump
    OP_JSR = 0x1E,                // call
    OP_JZ = 0x1F,                 // pop an int, jump when 0
    OP_RETN = 0x20,               // return
    OP_DESTRUCT = 0x21,           // keep one part of a structure on the top, drop the rest
    OP_NOT = 0x22,                // !top
    OP_DECISP = 0x23,             // --int at SP+offset
    OP_INCISP = 0x24,             // ++int at SP+offset
    OP_JNZ = 0x25,                // pop an int, jump when not 0
    OP_CPDOWNBP = 0x26,           // copy the top size bytes down to BP+offset
    OP_CPTOPBP = 0x27,            // push a copy of the size bytes at BP+offset
    OP_DECIBP = 0x28,             // --int at BP+offset
    OP_INCIBP = 0x29,             // ++int at BP+offset
    OP_SAVEBP = 0x2A,             // push BP; BP = that slot
    OP_RESTOREBP = 0x2B,          // BP = popped slot
    OP_STORE_STATE = 0x2C,        // record globals and locals for a deferred action
    OP_NOP = 0x2D,                // nothing
};
constexpr uint8_t kLastOpcode = OP_NOP;

// Type bytes. ORDER TYPE: the cell types 3..6 and 0x10+n are also the machine's stack cell types.
enum Type : uint8_t {
    TYPE_NONE = 0x00,             // jumps, calls, MOVSP, ACTION, base pointer, NOP
    TYPE_COPY = 0x01,             // copy and destruct instructions
    TYPE_INT = 0x03,
    TYPE_FLOAT = 0x04,
    TYPE_STRING = 0x05,
    TYPE_OBJECT = 0x06,
    TYPE_ENGST0 = 0x10,           // engine structure n is 0x10 + n (n = 0..9); also STORE_STATE's type
    TYPE_ENGST9 = 0x19,
    TYPE_INT_INT = 0x20,          // II
    TYPE_FLOAT_FLOAT = 0x21,      // FF
    TYPE_OBJECT_OBJECT = 0x22,    // OO
    TYPE_STRING_STRING = 0x23,    // SS
    TYPE_STRUCT_STRUCT = 0x24,    // TT, followed by a uint16 size
    TYPE_INT_FLOAT = 0x25,        // IF: int on the left
    TYPE_FLOAT_INT = 0x26,        // FI: float on the left
    TYPE_ENGST0_ENGST0 = 0x30,    // two engine structures of kind n is 0x30 + n
    TYPE_ENGST9_ENGST9 = 0x39,
    TYPE_VECTOR_VECTOR = 0x3A,    // VV
    TYPE_VECTOR_FLOAT = 0x3B,     // VF: vector on the left
    TYPE_FLOAT_VECTOR = 0x3C,     // FV: float on the left
};
constexpr int32_t kEngineStructureKinds = 10;

// Instruction sizes of the fixed shapes; the CONST string size is 4 + its length.
constexpr int32_t kSizeNoOperand = 2;
constexpr int32_t kSizeCopy = 8;
constexpr int32_t kSizeConst = 6;
constexpr int32_t kSizeConstStringHead = 4;
constexpr int32_t kSizeAction = 5;
constexpr int32_t kSizeCompareStructs = 4;
constexpr int32_t kSizeInt32Operand = 6;
constexpr int32_t kSizeDestruct = 8;
constexpr int32_t kSizeStoreState = 10;

// Size of an instruction whose size does not depend on its operands; -1 for a CONST string (its
// size is 4 + the length field) and for an opcode outside the table.
int32_t GetFixedInstructionSize(uint8_t a_nOpcode, uint8_t a_nType);
// The instruction name as the listing spells it before its type suffix ("CPDOWNSP", "JMP");
// "???" outside the table.
const char* GetOpcodeName(uint8_t a_nOpcode);

// Big-endian access to raw bytes. The readers take a pointer that the caller has checked.
inline uint16_t ReadUInt16(const uint8_t* a_p)
{
    return static_cast<uint16_t>((a_p[0] << 8) | a_p[1]);
}
inline int32_t ReadInt32(const uint8_t* a_p)
{
    return static_cast<int32_t>((static_cast<uint32_t>(a_p[0]) << 24) | (static_cast<uint32_t>(a_p[1]) << 16) |
                                (static_cast<uint32_t>(a_p[2]) << 8) | static_cast<uint32_t>(a_p[3]));
}
inline void WriteUInt16(uint8_t* r_p, uint16_t a_nValue)
{
    r_p[0] = static_cast<uint8_t>(a_nValue >> 8);
    r_p[1] = static_cast<uint8_t>(a_nValue);
}
inline void WriteInt32(uint8_t* r_p, int32_t a_nValue)
{
    const uint32_t l_nBits = static_cast<uint32_t>(a_nValue);
    r_p[0] = static_cast<uint8_t>(l_nBits >> 24);
    r_p[1] = static_cast<uint8_t>(l_nBits >> 16);
    r_p[2] = static_cast<uint8_t>(l_nBits >> 8);
    r_p[3] = static_cast<uint8_t>(l_nBits);
}

// Bounded operand reads inside a code buffer of a_nSize bytes: false, and the output untouched,
// when any byte of the operand at a_nPos lies outside [0, a_nSize).
bool ReadCodeUInt16(const uint8_t* a_pCode, int32_t a_nSize, int64_t a_nPos, uint16_t& r_nValue);
bool ReadCodeInt32(const uint8_t* a_pCode, int32_t a_nSize, int64_t a_nPos, int32_t& r_nValue);

// Writes the 13-byte header for a file of a_nTotalSize bytes (header included).
void WriteHeader(uint8_t* r_pHeader, uint32_t a_nTotalSize);
// The machine's acceptance test of a header: at least 13 bytes, "NCS V" then a digit, '.', a digit
// forming version 1.0 (a byte other than '1'..'9' counts as digit 0), and kind 'B'. The size field
// is not compared with the real size.
bool CheckHeader(const uint8_t* a_pData, uint32_t a_nSize);

}  // namespace ncs
