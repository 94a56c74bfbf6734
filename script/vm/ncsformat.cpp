#include "scriptvm/ncsformat.h"

namespace ncs {

namespace {

// ORDER OPCODE: indexed by opcode value.
constexpr const char* kOpcodeNames[kLastOpcode + 1] = {
    "???",        "CPDOWNSP", "RSADD",   "CPTOPSP",  "CONST",  "ACTION",  "LOGAND",  "LOGOR",
    "INCOR",      "EXCOR",    "BOOLAND", "EQUAL",    "NEQUAL", "GEQ",     "GT",      "LT",
    "LEQ",        "SHLEFT",   "SHRIGHT", "USHRIGHT", "ADD",    "SUB",     "MUL",     "DIV",
    "MOD",        "NEG",      "COMP",    "MOVSP",    "STORE_STATE_WHOLE", "JMP", "JSR",  "JZ",
    "RETN",       "DESTRUCT", "NOT",     "DECISP",   "INCISP", "JNZ",     "CPDOWNBP", "CPTOPBP",
    "DECIBP",     "INCIBP",   "SAVEBP",  "RESTOREBP", "STORE_STATE", "NOP",
};

// A version digit of the header: only '1' to '9' count, anything else is 0.
int VersionDigit(uint8_t a_nByte)
{
    return (a_nByte >= '1' && a_nByte <= '9') ? a_nByte - '0' : 0;
}

}  // namespace

// Yields -1 where opcode and type do not settle the size: a string constant, whose length varies,
// or an unknown opcode. Test for -1 before adding the result to a position.
int32_t GetFixedInstructionSize(uint8_t a_nOpcode, uint8_t a_nType)
{
    switch (a_nOpcode) {
    case OP_CPDOWNSP:
    case OP_CPTOPSP:
    case OP_CPDOWNBP:
    case OP_CPTOPBP:
    case OP_DESTRUCT:
        return kSizeCopy;
    case OP_CONST:
        return a_nType == TYPE_STRING ? -1 : kSizeConst;
    case OP_ACTION:
        return kSizeAction;
    case OP_EQUAL:
    case OP_NEQUAL:
        // Only the struct comparison has a size of its own, so the type byte must be read first.
        return a_nType == TYPE_STRUCT_STRUCT ? kSizeCompareStructs : kSizeNoOperand;
    case OP_MOVSP:
    case OP_JMP:
    case OP_JSR:
    case OP_JZ:
    case OP_JNZ:
    case OP_DECISP:
    case OP_INCISP:
    case OP_DECIBP:
    case OP_INCIBP:
        return kSizeInt32Operand;
    case OP_STORE_STATE:
        return kSizeStoreState;
    default:
        return (a_nOpcode >= OP_RSADD && a_nOpcode <= kLastOpcode) ? kSizeNoOperand : -1;
    }
}

const char* GetOpcodeName(uint8_t a_nOpcode)
{
    return a_nOpcode <= kLastOpcode ? kOpcodeNames[a_nOpcode] : kOpcodeNames[0];
}

bool ReadCodeUInt16(const uint8_t* a_pCode, int32_t a_nSize, int64_t a_nPos, uint16_t& r_nValue)
{
    // The sum is 64-bit, so a position near INT32_MAX does not wrap. With a size of 10, position 8
    // passes and 9 fails.
    if (a_pCode == nullptr || a_nPos < 0 || a_nPos + 2 > a_nSize) {
        return false;
    }
    r_nValue = ReadUInt16(a_pCode + a_nPos);
    return true;
}

bool ReadCodeInt32(const uint8_t* a_pCode, int32_t a_nSize, int64_t a_nPos, int32_t& r_nValue)
{
    if (a_pCode == nullptr || a_nPos < 0 || a_nPos + 4 > a_nSize) {
        return false;
    }
    r_nValue = ReadInt32(a_pCode + a_nPos);
    return true;
}

void WriteHeader(uint8_t* r_pHeader, uint32_t a_nTotalSize)
{
    for (int i = 0; i < 8; ++i) {
        r_pHeader[i] = static_cast<uint8_t>(kMagic[i]);
    }
    r_pHeader[8] = kProgramKind;
    WriteInt32(r_pHeader + 9, static_cast<int32_t>(a_nTotalSize));
}

bool CheckHeader(const uint8_t* a_pData, uint32_t a_nSize)
{
    if (a_pData == nullptr || a_nSize < static_cast<uint32_t>(kHeaderSize)) {
        return false;
    }
    for (int i = 0; i < 5; ++i) {
        if (a_pData[i] != static_cast<uint8_t>(kMagic[i])) {
            return false;
        }
    }
    if (a_pData[6] != '.') {
        return false;
    }
    // '1' and '0' give 10 * 1 + 0 = 10; '1' and '1' give 11 and are refused.
    if (10 * VersionDigit(a_pData[5]) + VersionDigit(a_pData[7]) != 10) {
        return false;
    }
    return a_pData[8] == kProgramKind;
}

}  // namespace ncs
