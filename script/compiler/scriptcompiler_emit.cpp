// The emitters of the code generator and its model of the run-time stack.
//
// Every instruction is written in one of two forms: its bytes (see ncsformat.h for the layout), or,
// with the listing option, one text line
//
//   "  %08x   " <instruction text>          e.g. "  0000000d   JSR FE_main\n"
//
// whose address column is the address the instruction has in the binary form. In both forms the
// code address advances by the binary size, so the listing shows the unlinked binary addresses.
// Labels and comments of the listing are lines without the address column.
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptcompilererrors.h"
#include "scriptvm/ncsformat.h"

namespace {

// The listing's suffix of a type byte: "II", "FF", ... ("P%dP%d" for two engine structures).
void TypeSuffix(uint8_t a_nType, char* r_pText, size_t a_nSize)
{
    // The single-type cases are just int and float. A single string, object or engine structure
    // falls through to the empty suffix, which is why EmitRsaddListing spells its own names.
    switch (a_nType) {
    case ncs::TYPE_INT: snprintf(r_pText, a_nSize, "I"); return;
    case ncs::TYPE_FLOAT: snprintf(r_pText, a_nSize, "F"); return;
    case ncs::TYPE_INT_INT: snprintf(r_pText, a_nSize, "II"); return;
    case ncs::TYPE_FLOAT_FLOAT: snprintf(r_pText, a_nSize, "FF"); return;
    case ncs::TYPE_OBJECT_OBJECT: snprintf(r_pText, a_nSize, "OO"); return;
    case ncs::TYPE_STRING_STRING: snprintf(r_pText, a_nSize, "SS"); return;
    case ncs::TYPE_INT_FLOAT: snprintf(r_pText, a_nSize, "IF"); return;
    case ncs::TYPE_FLOAT_INT: snprintf(r_pText, a_nSize, "FI"); return;
    case ncs::TYPE_VECTOR_VECTOR: snprintf(r_pText, a_nSize, "VV"); return;
    case ncs::TYPE_VECTOR_FLOAT: snprintf(r_pText, a_nSize, "VF"); return;
    case ncs::TYPE_FLOAT_VECTOR: snprintf(r_pText, a_nSize, "FV"); return;
    default:
        if (a_nType >= ncs::TYPE_ENGST0_ENGST0 && a_nType <= ncs::TYPE_ENGST9_ENGST9) {
            // The pair codes must run without a gap from the first to the last, since the kind is
            // found by subtraction: the code three above TYPE_ENGST0_ENGST0 prints "P3P3". One
            // digit is enough for kinds 0 to 9.
            const int l_nKind = a_nType - ncs::TYPE_ENGST0_ENGST0;
            snprintf(r_pText, a_nSize, "P%1dP%1d", l_nKind, l_nKind);
            return;
        }
        // Leaves a valid empty string, so the caller can still print the buffer after the opcode
        // name.
        r_pText[0] = '\0';
        return;
    }
}

uint32_t Bits(int32_t a_nValue)
{
    // The %x conversions take an unsigned argument. A negative offset keeps its two's complement
    // bits, so -8 is listed as fffffff8.
    return static_cast<uint32_t>(a_nValue);
}

}  // namespace

void CScriptCompiler::ResetGenerator()
{
    // Puts the generator's state back to its starting values. The output buffer, its length and
    // the code address are not touched here, and the stack type array keeps its old entries: with
    // the depth at 0 they are overwritten as new slots are pushed.
    m_nStackCurrentDepth = 0;
    m_nGlobalVariableSize = 0;
    m_nGlobalVariables = 0;
    m_bGlobalVariableDefinition = 0;
    m_bGlobalsGenerated = 0;
    m_nVarStackRecursionLevel = 0;
    m_nVarStackVariableType = 2;
    m_sVarStackVariableTypeName = CTavString();
    m_nStructureDefinition = 0;
    m_nStructureDefinitionFieldStart = 0;
    m_bAssignmentToVariable = 0;
    m_bInStructurePart = 0;
    m_bFunctionImp = 0;
    m_nFunctionImpIndex = -1;
    m_sFunctionImpName = CTavString();
    m_nFunctionImpReturnType = 0;
    m_sFunctionImpReturnStructureName = CTavString();
    m_nFunctionImpAbortStackPointer = 0;
    m_nFunctionImpRetvalVariable = -1;
    m_nLoopIdentifier = 0;
    m_nLoopStackDepth = 0;
    m_nSwitchIdentifier = 0;
    m_nSwitchStackDepth = 0;
    m_nSwitchLevel = 0;
    m_aSwitchCaseValues.clear();
    m_bSwitchLabelDefault = 0;
    // m_nOccupiedVariables is the index of the highest entry in use, not a count. With 2, the
    // entries 2, 1 and 0 are replaced by fresh ones; with -1 nothing is in use and the loop does
    // not run.
    for (int32_t i = m_nOccupiedVariables; i >= 0; --i) {
        m_pcVarStackList[i] = CScriptCompilerVarStackEntry();
    }
    // Must come after the loop above, which needs the old value as its starting index.
    m_nOccupiedVariables = -1;

    m_asDebugFileNames.clear();
    m_nLastTraceFileReference = -1;
    m_nLastTraceFile = -1;
    m_nOpenLine = -1;
    m_nOpenLineFile = -1;
    m_nOpenLineNesting = 0;
    m_nOpenLineStart = -1;
    m_aLineTraces.clear();
    m_anLineOrder.clear();
    m_aVariableTraces.clear();
    m_acTraceTexts.clear();
    m_anVariableOrder.clear();
}

// ---- Output buffer -------------------------------------------------------------------------

void CScriptCompiler::GrowOutput(int32_t a_nBytes)
{
    // The size of m_aOutputCode is the room available, while m_nOutputCodeLength is the part
    // already written. Both are widened to size_t before the addition, so the sum is not limited
    // to the int32_t range.
    const size_t l_nNeeded = static_cast<size_t>(m_nOutputCodeLength) + static_cast<size_t>(a_nBytes);
    // An empty buffer starts from kOutputBufferFirst, because doubling zero would never reach the
    // needed size.
    size_t l_nCapacity = std::max(m_aOutputCode.size(), static_cast<size_t>(kOutputBufferFirst));
    while (l_nCapacity < l_nNeeded) {
        // Doubling keeps the number of copies low. With a size of 1000, a length of 900 and 1500
        // more bytes, 2400 are needed, so the size goes to 2000 and then 4000.
        l_nCapacity *= 2;
    }
    // Growing may move the storage, so a pointer into the buffer taken earlier must not be used
    // afterwards. Positions stay valid, which is why the emitters return positions.
    m_aOutputCode.resize(l_nCapacity);
}

void CScriptCompiler::WriteListingLine(const char* a_pText)
{
    // The text is written as it stands, without its terminating zero. A line break has to be part
    // of the text, and EmitListingInstruction uses this for a piece that has none.
    WriteOutputBytes(a_pText, static_cast<int32_t>(strlen(a_pText)));
}

void CScriptCompiler::WriteListingText(const char* a_pFormat, ...)
{
    va_list l_args;
    va_start(l_args, a_pFormat);
    va_list l_copy;
    va_copy(l_copy, l_args);
    // The first pass only measures the text. It works on a copy, because vsnprintf uses up the
    // argument list and the second pass needs it unread.
    const int l_nLength = vsnprintf(nullptr, 0, a_pFormat, l_copy);
    va_end(l_copy);
    if (l_nLength > 0) {
        // One extra byte for the terminating zero that vsnprintf writes; only l_nLength bytes go
        // to the output. An empty text or a formatting error writes nothing.
        std::vector<char> l_aText(static_cast<size_t>(l_nLength) + 1);
        vsnprintf(l_aText.data(), l_aText.size(), a_pFormat, l_args);
        WriteOutputBytes(l_aText.data(), l_nLength);
    }
    va_end(l_args);
}

// ---- Instructions --------------------------------------------------------------------------

int32_t CScriptCompiler::EmitListingInstruction(int32_t a_nCount, const CTavString& a_sListing)
{
    // The position is taken before the address column is written, so in a listing it is the offset
    // of the line's first character. RewriteIncrement depends on this.
    const int32_t l_nPosition = m_nOutputCodeLength;
    char l_aAddress[32];
    // The column is 2 + 8 + 3 = 13 characters wide. RewriteIncrement has the same width in
    // kAddressColumn, so the two must be changed together.
    snprintf(l_aAddress, sizeof l_aAddress, "  %08x   ", Bits(m_nOutputCodeAddress));
    WriteListingLine(l_aAddress);
    WriteOutputBytes(a_sListing.CStr(), a_sListing.GetLength());
    // Advances by the binary size, not the text length, and only after the address was printed: a
    // line shows where its instruction begins. A two-byte instruction at 0000000d puts the next
    // one at 0000000f.
    m_nOutputCodeAddress += a_nCount;
    return l_nPosition;
}

int32_t CScriptCompiler::EmitSimple(uint8_t a_nOpcode, uint8_t a_nType)
{
    if (m_bOutputListing) {
        return EmitSimpleListing(a_nOpcode, a_nType);
    }
    uint8_t* p = nullptr;
    // TakeBinary hands back the position and sets p to the bytes to fill. Fill them before
    // anything else is emitted, since growing the buffer can move them.
    const int32_t l_nPosition = TakeBinary(2, p);
    p[0] = a_nOpcode;
    p[1] = a_nType;
    return l_nPosition;
}

__attribute__((noinline)) int32_t CScriptCompiler::EmitSimpleListing(uint8_t a_nOpcode, uint8_t a_nType)
{
    CTavString l_sText;
    // Starts empty, so an instruction without a printed type is just its name and a line break.
    char l_aSuffix[16] = "";
    // The two signed shifts and the base-pointer instructions print no type.
    if (a_nOpcode != ncs::OP_SHLEFT && a_nOpcode != ncs::OP_SHRIGHT && a_nType != ncs::TYPE_NONE) {
        TypeSuffix(a_nType, l_aSuffix, sizeof l_aSuffix);
    }
    l_sText.Format("%s%s\n", ncs::GetOpcodeName(a_nOpcode), l_aSuffix);
    return EmitListingInstruction(2, l_sText);
}

int32_t CScriptCompiler::EmitCopy(uint8_t a_nOpcode, int32_t a_nOffset, int32_t a_nSize)
{
    if (m_bOutputListing) {
        return EmitCopyListing(a_nOpcode, a_nOffset, a_nSize);
    }
    uint8_t* p = nullptr;
    const int32_t l_nPosition = TakeBinary(ncs::kSizeCopy, p);
    p[0] = a_nOpcode;
    p[1] = ncs::TYPE_COPY;
    // The operands follow the opcode and type bytes: a signed 32-bit offset at byte 2, then the
    // 16-bit size at byte 6.
    ncs::WriteInt32(p + 2, a_nOffset);
    ncs::WriteUInt16(p + 6, static_cast<uint16_t>(a_nSize));
    return l_nPosition;
}

__attribute__((noinline)) int32_t CScriptCompiler::EmitCopyListing(uint8_t a_nOpcode, int32_t a_nOffset, int32_t a_nSize)
{
    CTavString l_sText;
    // The mask matches the 16-bit size field of the binary form, so both forms show the same
    // value. Offset -4 with size 4 is listed as "fffffffc,0004".
    l_sText.Format("%s %08x,%04x\n", ncs::GetOpcodeName(a_nOpcode), Bits(a_nOffset), Bits(a_nSize) & 0xFFFF);
    return EmitListingInstruction(ncs::kSizeCopy, l_sText);
}

int32_t CScriptCompiler::EmitRsadd(uint8_t a_nSlotType)
{
    if (m_bOutputListing) {
        return EmitRsaddListing(a_nSlotType);
    }
    uint8_t* p = nullptr;
    const int32_t l_nPosition = TakeBinary(2, p);
    p[0] = ncs::OP_RSADD;
    p[1] = a_nSlotType;
    return l_nPosition;
}

__attribute__((noinline)) int32_t CScriptCompiler::EmitRsaddListing(uint8_t a_nSlotType)
{
    CTavString l_sText;
    // The four basic types have fixed names; every other slot type is taken as an engine structure
    // and numbered from TYPE_ENGST0, so TYPE_ENGST0 + 2 prints "RSADDP2". Callers must therefore
    // pass one of these types.
    switch (a_nSlotType) {
    case ncs::TYPE_INT: l_sText = "RSADDI\n"; break;
    case ncs::TYPE_FLOAT: l_sText = "RSADDF\n"; break;
    case ncs::TYPE_STRING: l_sText = "RSADDS\n"; break;
    case ncs::TYPE_OBJECT: l_sText = "RSADDO\n"; break;
    default: l_sText.Format("RSADDP%1d\n", a_nSlotType - ncs::TYPE_ENGST0); break;
    }
    return EmitListingInstruction(2, l_sText);
}

int32_t CScriptCompiler::EmitConstInteger(int32_t a_nValue)
{
    if (m_bOutputListing) {
        return EmitConstIntegerListing(a_nValue);
    }
    uint8_t* p = nullptr;
    const int32_t l_nPosition = TakeBinary(ncs::kSizeConst, p);
    p[0] = ncs::OP_CONST;
    p[1] = ncs::TYPE_INT;
    ncs::WriteInt32(p + 2, a_nValue);
    return l_nPosition;
}

__attribute__((noinline)) int32_t CScriptCompiler::EmitConstIntegerListing(int32_t a_nValue)
{
    CTavString l_sText;
    // Listed as the raw 32 bits in hexadecimal: 10 becomes 0000000a and -1 becomes ffffffff.
    l_sText.Format("CONSTI %08x\n", Bits(a_nValue));
    return EmitListingInstruction(ncs::kSizeConst, l_sText);
}

int32_t CScriptCompiler::EmitConstFloat(float a_fValue)
{
    uint8_t l_aBytes[ncs::kSizeConst] = {ncs::OP_CONST, ncs::TYPE_FLOAT};
    uint32_t l_nBits = 0;
    // Copies the bit pattern instead of converting the value, so that WriteInt32 can store it in
    // the same byte order as an integer. 1.0f becomes 3f800000.
    memcpy(&l_nBits, &a_fValue, sizeof l_nBits);
    ncs::WriteInt32(l_aBytes + 2, static_cast<int32_t>(l_nBits));
    if (m_bOutputListing) {
        CTavString l_sText;
        // "%19.9f" without the process locale: fixed notation, nine decimals, right-aligned in 19.
        char l_aNumber[64];
        // to_chars writes no terminating zero, so one byte is held back for it. The longest finite
        // float takes 50 characters here: a sign, 39 digits, the point and nine decimals.
        const auto l_result = std::to_chars(l_aNumber, l_aNumber + sizeof l_aNumber - 1, static_cast<double>(a_fValue),
                                            std::chars_format::fixed, 9);
        *l_result.ptr = '\0';
        // The width is applied here, as to_chars does not pad: 1.5f gives the 11 characters
        // "1.500000000" with eight spaces before them.
        l_sText.Format("CONSTF %19s\n", l_aNumber);
        return EmitListingInstruction(ncs::kSizeConst, l_sText);
    }
    return EmitBinary(l_aBytes, ncs::kSizeConst);
}

int32_t CScriptCompiler::EmitConstString(const CTavString& a_sValue)
{
    const int32_t l_nLength = a_sValue.GetLength();
    // The one instruction here whose size depends on its operand. The bytes are built for a
    // listing too, because their count is what the code address advances by.
    std::vector<uint8_t> l_aBytes(static_cast<size_t>(ncs::kSizeConstStringHead + l_nLength));
    l_aBytes[0] = ncs::OP_CONST;
    l_aBytes[1] = ncs::TYPE_STRING;
    // The length goes before the characters and no terminating zero is stored: "abc" is written as
    // length 3 and three bytes.
    ncs::WriteUInt16(l_aBytes.data() + 2, static_cast<uint16_t>(l_nLength));
    memcpy(l_aBytes.data() + ncs::kSizeConstStringHead, a_sValue.CStr(), static_cast<size_t>(l_nLength));
    if (m_bOutputListing) {
        CTavString l_sText;
        l_sText.Format("CONSTS %04x %s\n", Bits(l_nLength), a_sValue.CStr());
        return EmitListingInstruction(static_cast<int32_t>(l_aBytes.size()), l_sText);
    }
    return EmitBinary(l_aBytes.data(), static_cast<int32_t>(l_aBytes.size()));
}

int32_t CScriptCompiler::EmitConstObject(int32_t a_nValue)
{
    uint8_t l_aBytes[ncs::kSizeConst] = {ncs::OP_CONST, ncs::TYPE_OBJECT};
    ncs::WriteInt32(l_aBytes + 2, a_nValue);
    if (m_bOutputListing) {
        CTavString l_sText;
        l_sText.Format("CONSTO %08x\n", Bits(a_nValue));
        return EmitListingInstruction(ncs::kSizeConst, l_sText);
    }
    return EmitBinary(l_aBytes, ncs::kSizeConst);
}

int32_t CScriptCompiler::EmitAction(int32_t a_nCommand, int32_t a_nArguments)
{
    uint8_t l_aBytes[ncs::kSizeAction] = {ncs::OP_ACTION, ncs::TYPE_NONE};
    // The command takes 16 bits and the argument count one byte. Command 300 with two arguments is
    // listed as "ACTION 012c 02", with the masks cutting both to the widths stored.
    ncs::WriteUInt16(l_aBytes + 2, static_cast<uint16_t>(a_nCommand));
    l_aBytes[4] = static_cast<uint8_t>(a_nArguments);
    if (m_bOutputListing) {
        CTavString l_sText;
        l_sText.Format("ACTION %04x %02x\n", Bits(a_nCommand) & 0xFFFF, Bits(a_nArguments) & 0xFF);
        return EmitListingInstruction(ncs::kSizeAction, l_sText);
    }
    return EmitBinary(l_aBytes, ncs::kSizeAction);
}

int32_t CScriptCompiler::EmitCompareStructures(uint8_t a_nOpcode, int32_t a_nSize)
{
    // Unlike the comparisons of simple types, this one carries the structure's size as an operand,
    // so it needs more than EmitSimple's two bytes.
    uint8_t l_aBytes[ncs::kSizeCompareStructs] = {a_nOpcode, ncs::TYPE_STRUCT_STRUCT};
    ncs::WriteUInt16(l_aBytes + 2, static_cast<uint16_t>(a_nSize));
    if (m_bOutputListing) {
        CTavString l_sText;
        // "TT" is written out here because TypeSuffix has no case for TYPE_STRUCT_STRUCT.
        l_sText.Format("%sTT %04x\n", ncs::GetOpcodeName(a_nOpcode), Bits(a_nSize) & 0xFFFF);
        return EmitListingInstruction(ncs::kSizeCompareStructs, l_sText);
    }
    return EmitBinary(l_aBytes, ncs::kSizeCompareStructs);
}

int32_t CScriptCompiler::EmitMovsp(int32_t a_nBytes)
{
    if (m_bOutputListing) {
        return EmitMovspListing(a_nBytes);
    }
    uint8_t* p = nullptr;
    const int32_t l_nPosition = TakeBinary(ncs::kSizeInt32Operand, p);
    p[0] = ncs::OP_MOVSP;
    p[1] = ncs::TYPE_NONE;
    // The byte count is signed: -8 is stored as it is and listed as fffffff8.
    ncs::WriteInt32(p + 2, a_nBytes);
    return l_nPosition;
}

__attribute__((noinline)) int32_t CScriptCompiler::EmitMovspListing(int32_t a_nBytes)
{
    CTavString l_sText;
    l_sText.Format("MOVSP %08x\n", Bits(a_nBytes));
    return EmitListingInstruction(ncs::kSizeInt32Operand, l_sText);
}

// Only a listing shows a jump's label: the byte code never pays for its text.
CTavString CScriptCompiler::ListingLabel(const char* a_pFormat, int32_t a_nFirst, int32_t a_nSecond) const
{
    CTavString l_sText;
    if (m_bOutputListing) {
        // Both numbers are passed whatever the format uses, and as unsigned values, so a format
        // may name one, two or none of them, with unsigned conversions. In the binary form the
        // result stays empty.
        l_sText.Format(a_pFormat, static_cast<uint32_t>(a_nFirst), static_cast<uint32_t>(a_nSecond));
    }
    return l_sText;
}

int32_t CScriptCompiler::EmitJump(uint8_t a_nOpcode, int32_t a_nOffset, const CTavString& a_sLabel)
{
    // Each form uses one of the last two arguments: the listing takes the label and ignores the
    // offset, the byte code does the reverse.
    if (m_bOutputListing) {
        return EmitJumpListing(a_nOpcode, a_sLabel);
    }
    uint8_t* p = nullptr;
    const int32_t l_nPosition = TakeBinary(ncs::kSizeInt32Operand, p);
    p[0] = a_nOpcode;
    p[1] = ncs::TYPE_NONE;
    // For a jump whose target is not yet known, the offset written here can be replaced later by
    // giving the returned position to PatchJump.
    ncs::WriteInt32(p + 2, a_nOffset);
    return l_nPosition;
}

__attribute__((noinline)) int32_t CScriptCompiler::EmitJumpListing(uint8_t a_nOpcode, const CTavString& a_sLabel)
{
    CTavString l_sText;
    l_sText.Format("%s %s\n", ncs::GetOpcodeName(a_nOpcode), a_sLabel.CStr());
    return EmitListingInstruction(ncs::kSizeInt32Operand, l_sText);
}

// In the binary form a position is the instruction's address; the listing names labels instead.
void CScriptCompiler::PatchJump(int32_t a_nJumpPosition, int32_t a_nTargetAddress)
{
    // A negative position, or one whose instruction would reach past the written code, changes
    // nothing. The caller gets no sign of it.
    if (m_bOutputListing || a_nJumpPosition < 0 || a_nJumpPosition + ncs::kSizeInt32Operand > m_nOutputCodeLength) {
        return;
    }
    // The offset counts from the jump's own first byte, not from the instruction after it. A jump
    // at 100 to address 160 stores 60 in bytes 102 to 105; a target before the jump gives a
    // negative offset.
    ncs::WriteInt32(m_aOutputCode.data() + a_nJumpPosition + 2, a_nTargetAddress - a_nJumpPosition);
}

namespace {

// "INCISP %08x\n" and its relatives: always 16 characters, so a line can be rewritten in place.
void IncrementText(char* r_pText, size_t a_nSize, uint8_t a_nOpcode, int32_t a_nOffset)
{
    // Only the two INC opcodes are recognised and anything else prints as "DECI", so callers must
    // keep to the four increment and decrement opcodes.
    const bool l_bIncrement = a_nOpcode == ncs::OP_INCISP || a_nOpcode == ncs::OP_INCIBP;
    const bool l_bBase = a_nOpcode == ncs::OP_INCIBP || a_nOpcode == ncs::OP_DECIBP;
    // The fixed length comes from 4 + 3 + 8 + 1 characters: "BP " and "SP " are equally long, and
    // a 32-bit value fills exactly eight hexadecimal digits.
    snprintf(r_pText, a_nSize, "%s%s%08x\n", l_bIncrement ? "INCI" : "DECI", l_bBase ? "BP " : "SP ", Bits(a_nOffset));
}

}  // namespace

int32_t CScriptCompiler::EmitIncrement(uint8_t a_nOpcode, int32_t a_nOffset)
{
    // All four opcodes share the type byte TYPE_INT, so RewriteIncrement can exchange the opcode
    // and leave the type as it is.
    uint8_t l_aBytes[ncs::kSizeInt32Operand] = {a_nOpcode, ncs::TYPE_INT};
    ncs::WriteInt32(l_aBytes + 2, a_nOffset);
    if (m_bOutputListing) {
        CTavString l_sText;
        char l_aText[32];
        IncrementText(l_aText, sizeof l_aText, a_nOpcode, a_nOffset);
        l_sText = l_aText;
        return EmitListingInstruction(ncs::kSizeInt32Operand, l_sText);
    }
    return EmitBinary(l_aBytes, ncs::kSizeInt32Operand);
}

void CScriptCompiler::RewriteIncrement(int32_t a_nPosition, uint8_t a_nOpcode, int32_t a_nOffset)
{
    // Replaces an instruction already written by EmitIncrement, at the position that call
    // returned. Neither the length nor the code address changes, so everything emitted since stays
    // where it is.
    if (m_bOutputListing) {
        constexpr int32_t kAddressColumn = 13;
        char l_aText[32];
        IncrementText(l_aText, sizeof l_aText, a_nOpcode, a_nOffset);
        const int32_t l_nLength = static_cast<int32_t>(strlen(l_aText));
        if (a_nPosition >= 0 && a_nPosition + kAddressColumn + l_nLength <= m_nOutputCodeLength) {
            // Starts after the address column, which remains right because the instruction keeps
            // its address.
            memcpy(m_aOutputCode.data() + a_nPosition + kAddressColumn, l_aText, static_cast<size_t>(l_nLength));
        }
        return;
    }
    if (a_nPosition >= 0 && a_nPosition + ncs::kSizeInt32Operand <= m_nOutputCodeLength) {
        m_aOutputCode[static_cast<size_t>(a_nPosition)] = a_nOpcode;
        ncs::WriteInt32(m_aOutputCode.data() + a_nPosition + 2, a_nOffset);
    }
}

int32_t CScriptCompiler::EmitDestruct(int32_t a_nTotal, int32_t a_nOffset, int32_t a_nKept)
{
    uint8_t l_aBytes[ncs::kSizeDestruct] = {ncs::OP_DESTRUCT, ncs::TYPE_COPY};
    // Three 16-bit operands follow the two head bytes. Arguments 12, 4 and 4 are listed as
    // "DESTRUCT 000c,0004,0004".
    ncs::WriteUInt16(l_aBytes + 2, static_cast<uint16_t>(a_nTotal));
    ncs::WriteUInt16(l_aBytes + 4, static_cast<uint16_t>(a_nOffset));
    ncs::WriteUInt16(l_aBytes + 6, static_cast<uint16_t>(a_nKept));
    if (m_bOutputListing) {
        CTavString l_sText;
        l_sText.Format("DESTRUCT %04x,%04x,%04x\n", Bits(a_nTotal) & 0xFFFF, Bits(a_nOffset) & 0xFFFF,
                       Bits(a_nKept) & 0xFFFF);
        return EmitListingInstruction(ncs::kSizeDestruct, l_sText);
    }
    return EmitBinary(l_aBytes, ncs::kSizeDestruct);
}

int32_t CScriptCompiler::EmitStoreState(int32_t a_nGlobals, int32_t a_nLocals)
{
    uint8_t l_aBytes[ncs::kSizeStoreState] = {ncs::OP_STORE_STATE, ncs::TYPE_ENGST0};
    ncs::WriteInt32(l_aBytes + 2, a_nGlobals);
    ncs::WriteInt32(l_aBytes + 6, a_nLocals);
    if (m_bOutputListing) {
        CTavString l_sText;
        // The first column is a constant, shown as 00000010. Only the two sizes come from the
        // arguments, and in the bytes they stand at 2 and 6.
        l_sText.Format("STORE_STATE %08x %08x %08x\n", 16u, Bits(a_nGlobals), Bits(a_nLocals));
        return EmitListingInstruction(ncs::kSizeStoreState, l_sText);
    }
    return EmitBinary(l_aBytes, ncs::kSizeStoreState);
}

int32_t CScriptCompiler::EmitReturn(const char* a_pListing)
{
    const uint8_t l_aBytes[2] = {ncs::OP_RETN, ncs::TYPE_NONE};
    // The listing text comes from the caller, so different returns can be told apart in a listing
    // while their bytes are the same. The text is copied only when a listing is made.
    return EmitInstruction(l_aBytes, 2, m_bOutputListing ? CTavString(a_pListing) : CTavString());
}

// ---- Stack model ---------------------------------------------------------------------------

void CScriptCompiler::PushSlotsGrowing(uint8_t a_nSlotType, int32_t a_nCount)
{
    for (int32_t i = 0; i < a_nCount; ++i) {
        // The check is made for each slot, so any count fits. With 1024 entries, a depth of 1023
        // and three slots to push, the first fills entry 1023, the second makes the array grow to
        // 2048, and the depth ends at 1026.
        if (static_cast<size_t>(m_nStackCurrentDepth) >= m_aStackTypes.size()) {
            m_aStackTypes.resize(m_aStackTypes.size() + 1024);
        }
        // The depth is also the index of the next free entry, so it is used first and then raised.
        m_aStackTypes[static_cast<size_t>(m_nStackCurrentDepth++)] = a_nSlotType;
    }
}
