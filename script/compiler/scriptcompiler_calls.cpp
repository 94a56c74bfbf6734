// Code generation of calls and control flow: calls of script functions and engine commands with
// their default arguments, deferred actions, if, the conditional expression, loops, break,
// continue and switch.
//
// Jumps whose target lies inside the construct are patched as soon as the target is known;
// calls, breaks, continues and cases go through the label and reference tables and are resolved
// after linking. Loop and switch identifiers are output positions, so an inner construct always
// has the larger one.
#include <algorithm>
#include <array>
#include <vector>

#include "scriptcodegentypes.h"
#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptcompilererrors.h"

using namespace scriptcodegen;

namespace {

// Types a call may pass as an argument. PostVisitCall refuses an argument node of another type
// before it asks TypeSize for its size, so an expression without a usable value stops there.
// kTypeAction is on the list because NODE_ACTION_ARGUMENT sets that type on deferred code.
bool IsArgumentType(int32_t a_nType)
{
    return a_nType == kTypeInt || a_nType == kTypeFloat || a_nType == kTypeString || a_nType == kTypeObject ||
           a_nType == kTypeStruct || a_nType == kTypeAction || IsEngineStructureType(a_nType);
}

}  // namespace

// ---- Calls -----------------------------------------------------------------------------------

int32_t CScriptCompiler::PushDefaultArgument(const CScriptCompilerIdListEntry& a_function, int32_t a_nParameter,
                                             CScriptParseTreeNode* a_pNode)
{
    // A parameter without a default cannot be filled in, so the call counts as having too few
    // arguments. The arrays read below are indexed by parameter, and a_nParameter must be smaller
    // than the function's m_nParameters.
    if (!a_function.m_pbOptionalParameters[a_nParameter]) {
        return OutputWalkTreeError(SCRIPT_ERROR_ARGUMENTS_MISMATCH, a_pNode);
    }
    // Each constant that is emitted is paired with a PushSlots of the same size. The emitted code
    // and the compile-time stack must move together, because PostVisitCall later pops exactly the
    // slots counted here.
    switch (a_function.m_pchParameters[a_nParameter]) {
    case kTypeInt:
        EmitConstInteger(a_function.m_pnOptionalParameterIntegerData[a_nParameter]);
        PushSlots(ncs::TYPE_INT, 1);
        return 0;
    case kTypeFloat:
        EmitConstFloat(a_function.m_pfOptionalParameterFloatData[a_nParameter]);
        PushSlots(ncs::TYPE_FLOAT, 1);
        return 0;
    case kTypeString:
        EmitConstString(a_function.m_psOptionalParameterStringData[a_nParameter]);
        PushSlots(ncs::TYPE_STRING, 1);
        return 0;
    case kTypeObject:
        EmitConstObject(static_cast<int32_t>(a_function.m_poidOptionalParameterObjectData[a_nParameter]));
        PushSlots(ncs::TYPE_OBJECT, 1);
        return 0;
    case kTypeStruct:
        // A vector is the one structure that can have a default. Its floats lie three to a
        // parameter in one flat array, so parameter 2 uses elements 6, 7 and 8. They go out in
        // that order, which leaves the third component on top.
        if (a_function.m_psStructureParameterNames[a_nParameter] == "vector") {
            for (int32_t k = 0; k < 3; ++k) {
                EmitConstFloat(a_function.m_pfOptionalParameterVectorData[a_nParameter * 3 + k]);
            }
            PushSlots(ncs::TYPE_FLOAT, 3);
            return 0;
        }
        return OutputWalkTreeError(SCRIPT_ERROR_DEFAULT_NOT_ALLOWED, a_pNode);
    default:
        return OutputWalkTreeError(SCRIPT_ERROR_DEFAULT_NOT_ALLOWED, a_pNode);
    }
}

// The stack at the call holds, from the bottom: the reserved result of a script function, the
// defaults of the missing parameters from the last one, then the given arguments from the last
// one, the first argument on top.
int32_t CScriptCompiler::PreVisitCall(CScriptParseTreeNode* a_pNode)
{
    // Runs before the arguments are visited, since the result and the defaults must lie below them
    // on the stack. The function's index is left in the name node, and whether it is a script
    // function in the call node, where PostVisitCall picks both up.
    CScriptParseTreeNode* l_pName = a_pNode->m_pRight;
    const int32_t l_nFunction = l_pName != nullptr ? FindIdentifier(TextOf(l_pName)) : SCRIPT_ERROR_SYNTAX;
    if (l_nFunction < 0 || m_pcIdentifierList[l_nFunction].m_nIdentifierType != SCRIPT_IDENTIFIER_FUNCTION) {
        return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
    }
    l_pName->m_nIntegerData = l_nFunction;
    const CScriptCompilerIdListEntry& l_function = m_pcIdentifierList[l_nFunction];
    // The identifier list starts with the predefined entries, so a function whose index is below
    // m_nPredefinedIdentifiers is an engine command and later entries are script functions.
    const bool l_bEngineCommand = l_nFunction < m_nPredefinedIdentifiers;
    a_pNode->m_nIntegerData = l_bEngineCommand ? 0 : 1;

    // Space for a script function's result is made before anything else is pushed. Once the
    // arguments and defaults are gone it is the top of the stack and serves as the value of the
    // call.
    if (!l_bEngineCommand) {
        const int32_t l_nType = TypeOfDeclaredCode(l_function.m_nReturnType);
        if (l_nType == 0) {
            return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
        }
        const int32_t l_nResult = AddToTypeStack(l_nType, l_function.m_sStructureReturnName, 1);
        if (l_nResult < 0) {
            return OutputWalkTreeError(l_nResult, a_pNode);
        }
    }

    // Argument nodes form a chain through m_pLeft, the first argument at its head. The count is
    // checked before the loop below, which relies on it to choose the parameters that need a
    // default.
    int32_t l_nGiven = 0;
    for (const CScriptParseTreeNode* l_pArgument = a_pNode->m_pLeft; l_pArgument != nullptr;
         l_pArgument = l_pArgument->m_pLeft) {
        ++l_nGiven;
    }
    if (l_nGiven > l_function.m_nParameters || l_nGiven < l_function.m_nNonOptionalParameters) {
        return OutputWalkTreeError(SCRIPT_ERROR_ARGUMENTS_MISMATCH, a_pNode);
    }
    a_pNode->m_nIntegerData2 = l_nGiven;
    // For a function with parameters a, b = 2 and c = 3 called with one argument, l_nGiven is 1: p
    // = 2 pushes 3, then p = 1 pushes 2. The visited argument then lands on top, giving a, b, c
    // from the top down.
    for (int32_t p = l_function.m_nParameters - 1; p >= l_nGiven; --p) {
        const int32_t l_nResult = PushDefaultArgument(l_function, p, a_pNode);
        if (l_nResult < 0) {
            return l_nResult;
        }
    }
    return 0;
}

// Runs when the arguments have been evaluated. It takes them and the defaults off the compile-time
// stack, checks the types against the declaration and emits the call itself.
int32_t CScriptCompiler::PostVisitCall(CScriptParseTreeNode* a_pNode)
{
    const int32_t l_nFunction = a_pNode->m_pRight->m_nIntegerData;
    const CScriptCompilerIdListEntry& l_function = m_pcIdentifierList[l_nFunction];

    int32_t l_nGiven = 0;
    for (const CScriptParseTreeNode* l_pArgument = a_pNode->m_pLeft; l_pArgument != nullptr;
         l_pArgument = l_pArgument->m_pLeft) {
        // The two arrays hold kMaxCallArguments entries, so the bound is tested before each write.
        // They are members shared by all calls. A call nested in an argument is finished before
        // this loop starts, so it cannot overwrite the entries of the outer one.
        if (l_nGiven >= kMaxCallArguments) {
            return OutputWalkTreeError(SCRIPT_ERROR_ARGUMENTS_MISMATCH, a_pNode);
        }
        const int32_t l_nType = l_pArgument->m_nResultType;
        if (!IsArgumentType(l_nType)) {
            return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
        }
        m_anCallArgumentTypes[l_nGiven] = l_nType;
        m_asCallArgumentStructureNames[l_nGiven] = NameOf(l_pArgument);
        // TypeSize gives bytes and the stack is counted in slots of four bytes. The chain starts
        // with the first argument, which is on top, so the arguments are popped in stack order.
        PopSlots(TypeSize(l_nType, NameOf(l_pArgument)) / 4);
        ++l_nGiven;
    }
    if (l_nGiven < l_function.m_nNonOptionalParameters || l_nGiven > l_function.m_nParameters) {
        return OutputWalkTreeError(SCRIPT_ERROR_ARGUMENTS_MISMATCH, a_pNode);
    }
    // Types must match exactly, without conversion: an int given for a float parameter is an
    // error. For structures the name has to agree as well, because all of them share kTypeStruct.
    for (int32_t p = 0; p < l_nGiven; ++p) {
        const int32_t l_nParameter = l_function.m_pchParameters[p];
        if (m_anCallArgumentTypes[p] != l_nParameter ||
            (l_nParameter == kTypeStruct && m_asCallArgumentStructureNames[p] != l_function.m_psStructureParameterNames[p])) {
            return OutputWalkTreeError(SCRIPT_ERROR_ARGUMENTS_MISMATCH, a_pNode);
        }
    }
    // The defaults lie under the given arguments, so they are popped after them. The lowest
    // parameter left out was pushed last and goes first. What remains for a script function is its
    // reserved result.
    for (int32_t p = l_nGiven; p < l_function.m_nParameters; ++p) {
        PopSlots(TypeSize(l_function.m_pchParameters[p], l_function.m_psStructureParameterNames[p]) / 4);
    }

    const int32_t l_nType = TypeOfDeclaredCode(l_function.m_nReturnType);
    SetNodeType(a_pNode, l_nType, l_function.m_sStructureReturnName);
    // The result is added to the compile-time stack only now, after the arguments are popped,
    // because it takes their place. EmitAction gets the full parameter count, not the number
    // given, since the defaults have been pushed too.
    if (a_pNode->m_nIntegerData == 0) {
        // An engine command pushes its result itself.
        const int32_t l_nResult = AddToTypeStack(l_nType, l_function.m_sStructureReturnName, 0);
        if (l_nResult < 0) {
            return OutputWalkTreeError(l_nResult, a_pNode);
        }
        EmitAction(l_function.m_nIdIdentifier, l_function.m_nParameters);
        return 0;
    }
    CTavString l_sLabel;
    if (m_bOutputListing) {
        l_sLabel.Format("FE_%s", l_function.m_sIdentifier.CStr());
    }
    // The distance is emitted as 0 because the entry of the function may not be known yet. The
    // reference names the operand, two bytes into the instruction, and the function whose entry
    // label fills it. A listing uses the label's name instead and needs no reference.
    const int32_t l_nJump = EmitJump(ncs::OP_JSR, 0, l_sLabel);
    if (!m_bOutputListing) {
        AddReference(l_nJump + 2, SCRIPT_LABEL_FUNCTION_ENTRY, l_nFunction, 0);
    }
    return 0;
}

// ---- Control flow ----------------------------------------------------------------------------

int32_t CScriptCompiler::CaseValue(const CScriptParseTreeNode* a_pCase, int32_t& r_nValue) const
{
    // Used both for the case label in PreVisitControlFlow and for the comparison in
    // GenerateSwitchJumpTable. Both must get the same number, as it is part of the key that joins
    // the jump to its label. r_nValue is left untouched on failure.
    const CScriptParseTreeNode* l_pValue = a_pCase->m_pLeft;
    if (l_pValue != nullptr && l_pValue->m_nKind == NODE_CONSTANT_INT) {
        r_nValue = l_pValue->m_nIntegerData;
        return 0;
    }
    // One minus sign directly before an integer constant is accepted. Other expressions, even
    // constant ones such as 1 + 1 or a double negation, are refused unless they have already been
    // reduced to one of these two forms.
    if (l_pValue != nullptr && l_pValue->m_nKind == NODE_NEGATE && l_pValue->m_pLeft != nullptr &&
        l_pValue->m_pLeft->m_nKind == NODE_CONSTANT_INT) {
        // The subtraction is done unsigned, so it wraps instead of overflowing. For 5 it gives
        // 4294967291, which becomes -5, and the smallest int stays itself.
        r_nValue = static_cast<int32_t>(0u - static_cast<uint32_t>(l_pValue->m_pLeft->m_nIntegerData));
        return 0;
    }
    return SCRIPT_ERROR_CASE_NOT_CONSTANT;
}

// A result of 0 lets the walk go on to the children, 1 skips them and a negative value is an
// error. Jump positions, start addresses and the saved state of outer constructs are kept in the
// node's integer fields until the In and Post visits, so those fields must not be reused in
// between.
int32_t CScriptCompiler::PreVisitControlFlow(CScriptParseTreeNode* a_pNode)
{
    switch (a_pNode->m_nKind) {
    // The current depth counts globals and locals together in slots. With 8 bytes of globals and a
    // depth of 5, the locals recorded are 20 - 8 = 12 bytes.
    case NODE_ACTION_ARGUMENT: {
        // The deferred code runs later from a saved situation: the globals and this frame's locals
        // are recorded, and the code is jumped over now.
        EmitStoreState(m_nGlobalVariableSize, 4 * m_nStackCurrentDepth - m_nGlobalVariableSize);
        a_pNode->m_nIntegerData = EmitJump(ncs::OP_JMP, 0, ListingLabel("_X%08x", m_nOutputCodeLength));
        a_pNode->m_nIntegerData2 = a_pNode->m_nIntegerData;
        return 0;
    }
    case NODE_IF_CONDITION:
        TraceLineStart(a_pNode->m_nFileReference, a_pNode->m_nLine, m_nOutputCodeAddress);
        return 0;
    case NODE_IF_CHOICE:
    case NODE_CONDITIONAL_CHOICE: {
        if (TopSlotType() != ncs::TYPE_INT) {
            return OutputWalkTreeError(SCRIPT_ERROR_CONDITION_NOT_INTEGER, a_pNode);
        }
        // The jump consumes the condition, so its slot goes before either branch is compiled. The
        // branches must start at the depth that holds without it.
        PopSlots(1);
        // The identifier is taken before the jump is emitted and kept in m_nIntegerData3, because
        // the later visits must print labels with the same number.
        const int32_t l_nIdentifier = m_nOutputCodeLength;
        const char* l_pLabel = a_pNode->m_nKind == NODE_IF_CHOICE ? "_I1_%08x" : "_CH1_%08x";
        a_pNode->m_nIntegerData = EmitJump(ncs::OP_JZ, 0, ListingLabel(l_pLabel, l_nIdentifier));
        a_pNode->m_nIntegerData3 = l_nIdentifier;
        return 0;
    }
    case NODE_WHILE:
    case NODE_DO_WHILE: {
        // The state of the enclosing loop is parked in this node and put back by
        // PostVisitControlFlow. That makes the members act as a stack, although there is only one
        // of each.
        a_pNode->m_nIntegerData2 = m_nLoopIdentifier;
        a_pNode->m_nIntegerData3 = m_nLoopStackDepth;
        // Unique even where a construct starts at the same place as the one around it.
        m_nLoopIdentifier = std::max(m_nOutputCodeLength, std::max(m_nLoopIdentifier, m_nSwitchIdentifier) + 1);
        // Recorded before the condition pushes anything. Break and continue drop the stack down to
        // this depth, so it must be the depth at which each pass begins.
        m_nLoopStackDepth = m_nStackCurrentDepth;
        a_pNode->m_nIntegerData = m_nOutputCodeAddress;
        if (m_bOutputListing) {
            WriteListingText(a_pNode->m_nKind == NODE_WHILE ? "_W1_%08x:\n" : "_DW1_%08x:\n",
                             static_cast<uint32_t>(m_nLoopIdentifier));
        }
        TraceLineStart(a_pNode->m_nFileReference, a_pNode->m_nLine, m_nOutputCodeAddress);
        return 0;
    }
    case NODE_SWITCH:
        ++m_nSwitchLevel;
        a_pNode->m_nIntegerData2 = m_nSwitchIdentifier;
        a_pNode->m_nIntegerData3 = m_nSwitchStackDepth;
        // A switch that opens the body of a do loop starts at the loop's own position, as nothing
        // is emitted in between. With both at 40 and the loop numbered 40, the switch gets 41.
        // NODE_BREAK depends on this difference to find the innermost construct.
        m_nSwitchIdentifier = std::max(m_nOutputCodeLength, std::max(m_nLoopIdentifier, m_nSwitchIdentifier) + 1);
        m_nSwitchStackDepth = m_nStackCurrentDepth;
        TraceLineStart(a_pNode->m_nFileReference, a_pNode->m_nLine, m_nOutputCodeAddress);
        return 0;
    case NODE_CASE: {
        int32_t l_nValue = 0;
        // An identifier of 0 means that no switch is open; new identifiers are at least 1 because
        // of the + 1 above.
        if (m_nSwitchIdentifier == 0) {
            return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
        }
        if (CaseValue(a_pNode, l_nValue) < 0) {
            return OutputWalkTreeError(SCRIPT_ERROR_CASE_NOT_CONSTANT, a_pNode);
        }
        if (m_bOutputListing) {
            WriteListingText("_SC_%08x_%08x:\n", static_cast<uint32_t>(l_nValue), static_cast<uint32_t>(m_nSwitchIdentifier));
        } else {
            AddLabel(m_nOutputCodeLength, SCRIPT_LABEL_CASE, l_nValue, m_nSwitchIdentifier);
        }
        // At a label the stack must hold just the switch value above the depth where the switch
        // began. A local variable declared earlier in the same scope would make it one slot more:
        // the jump from the table would pass over the code that creates it, so the label is
        // refused.
        if (m_nStackCurrentDepth != m_nSwitchStackDepth + 1) {
            return OutputWalkTreeError(SCRIPT_ERROR_CASE_DEPTH, a_pNode);
        }
        return 1;  // the value is no code
    }
    default:
        return 0;
    }
}

int32_t CScriptCompiler::InVisitControlFlow(CScriptParseTreeNode* a_pNode)
{
    switch (a_pNode->m_nKind) {
    case NODE_IF_CHOICE:
    case NODE_CONDITIONAL_CHOICE: {
        const bool l_bIf = a_pNode->m_nKind == NODE_IF_CHOICE;
        const int32_t l_nIdentifier = a_pNode->m_nIntegerData3;
        // The jump over the second branch must be emitted before the first one is patched, so that
        // a false condition lands behind it. With JZ at 20 and the first branch ending at 40, JMP
        // takes 40 to 45, JZ is sent to 46 and JMP later to the end.
        a_pNode->m_nIntegerData2 = EmitJump(ncs::OP_JMP, 0, ListingLabel(l_bIf ? "_I2_%08x" : "_CH2_%08x", l_nIdentifier));
        PatchJump(a_pNode->m_nIntegerData, m_nOutputCodeAddress);
        if (m_bOutputListing) {
            WriteListingText(l_bIf ? "_I1_%08x:\n" : "_CH1_%08x:\n", static_cast<uint32_t>(l_nIdentifier));
        }
        if (l_bIf) {
            // The NOP gives the traced line an instruction of its own at the start of the else
            // branch. Without an else nothing is added.
            if (a_pNode->m_pRight != nullptr) {
                TraceLineStart(a_pNode->m_nFileReference, a_pNode->m_nLine, m_nOutputCodeAddress);
                EmitSimple(ncs::OP_NOP, ncs::TYPE_NONE);
                TraceLineEnd(a_pNode->m_nFileReference, a_pNode->m_nLine, m_nOutputCodeAddress);
            }
        } else {
            // The second value takes the place of the first.
            const CScriptParseTreeNode* l_pFirst = a_pNode->m_pLeft;
            if (l_pFirst == nullptr) {
                return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
            }
            // Only one of the two values exists at run time, so the first is taken off the
            // compile-time stack before the second is compiled. Otherwise the depth after the
            // expression would be too large by one value. A vector takes 3 slots.
            PopSlots(l_pFirst->m_nResultType == kTypeStruct ? TypeSize(kTypeStruct, NameOf(l_pFirst)) / 4 : 1);
        }
        return 0;
    }
    case NODE_WHILE:
        if (TopSlotType() != ncs::TYPE_INT) {
            return OutputWalkTreeError(SCRIPT_ERROR_CONDITION_NOT_INTEGER, a_pNode);
        }
        PopSlots(1);
        // Emitted between condition and body. The position is kept in m_nIntegerData4 because the
        // other fields already hold the start address and the outer loop's state.
        a_pNode->m_nIntegerData4 = EmitJump(ncs::OP_JZ, 0, ListingLabel("_W2_%08x", m_nLoopIdentifier));
        TraceLineEnd(a_pNode->m_nFileReference, a_pNode->m_nLine, m_nOutputCodeAddress);
        return 0;
    // This visit falls between body and condition, so continue in a do loop goes to the test and
    // does not restart the body unchecked.
    case NODE_DO_WHILE:
        TraceLineStart(a_pNode->m_nFileReference, a_pNode->m_nLine, m_nOutputCodeAddress);
        if (m_bOutputListing) {
            WriteListingText("_CN_%08x:\n", static_cast<uint32_t>(m_nLoopIdentifier));
        } else {
            AddLabel(m_nOutputCodeLength, SCRIPT_LABEL_CONTINUE, m_nLoopIdentifier, 0);
        }
        return 0;
    case NODE_SWITCH: {
        // The comparisons go between the switch value and the body, before any label of the body
        // exists. The table is therefore built by searching the body's tree ahead of its own
        // visit.
        const int32_t l_nResult = GenerateSwitchJumpTable(a_pNode);
        if (l_nResult < 0) {
            return l_nResult;
        }
        TraceLineEnd(a_pNode->m_nFileReference, a_pNode->m_nLine, m_nOutputCodeAddress);
        return 0;
    }
    default:
        return 0;
    }
}

int32_t CScriptCompiler::PostVisitControlFlow(CScriptParseTreeNode* a_pNode)
{
    switch (a_pNode->m_nKind) {
    case NODE_ACTION_ARGUMENT:
        // The deferred code ends with its own return, and the jump around it is patched after
        // that. The normal flow thus skips the whole block, including the RETN.
        EmitReturn("RETN\n");
        PatchJump(a_pNode->m_nIntegerData, m_nOutputCodeAddress);
        if (m_bOutputListing) {
            WriteListingText("_X%08x:\n", static_cast<uint32_t>(a_pNode->m_nIntegerData2));
        }
        SetNodeType(a_pNode, kTypeAction, CTavString());
        return 0;
    case NODE_IF_CONDITION:
        TraceLineEnd(a_pNode->m_nFileReference, a_pNode->m_nLine, m_nOutputCodeAddress);
        CopyNodeType(a_pNode, a_pNode->m_pLeft);
        return 0;
    case NODE_IF_CHOICE:
        PatchJump(a_pNode->m_nIntegerData2, m_nOutputCodeAddress);
        if (m_bOutputListing) {
            WriteListingText("_I2_%08x:\n", static_cast<uint32_t>(a_pNode->m_nIntegerData3));
        }
        return 0;
    case NODE_CONDITIONAL_CHOICE: {
        PatchJump(a_pNode->m_nIntegerData2, m_nOutputCodeAddress);
        if (m_bOutputListing) {
            WriteListingText("_CH2_%08x:\n", static_cast<uint32_t>(a_pNode->m_nIntegerData3));
        }
        const CScriptParseTreeNode* l_pFirst = a_pNode->m_pLeft;
        const CScriptParseTreeNode* l_pSecond = a_pNode->m_pRight;
        // Both values must have the same type and structure name. Only the second is counted on
        // the compile-time stack, so a first value of another size would leave the real stack
        // different from the counted one.
        if (l_pFirst == nullptr || l_pSecond == nullptr || l_pFirst->m_nResultType != l_pSecond->m_nResultType ||
            NameOf(l_pFirst) != NameOf(l_pSecond)) {
            return OutputWalkTreeError(SCRIPT_ERROR_CONDITIONAL_TYPES, a_pNode);
        }
        CopyNodeType(a_pNode, l_pFirst);
        return 0;
    }
    case NODE_CONDITIONAL:
        CopyNodeType(a_pNode, a_pNode->m_pRight);
        return 0;
    case NODE_IF:
    case NODE_CONDITIONAL_CONDITION:
    case NODE_LOOP_CONDITION:
    case NODE_DO_CONDITION:
        CopyNodeType(a_pNode, a_pNode->m_pLeft);
        return 0;
    case NODE_WHILE:
    case NODE_DO_WHILE: {
        const bool l_bWhile = a_pNode->m_nKind == NODE_WHILE;
        if (!l_bWhile) {
            if (TopSlotType() != ncs::TYPE_INT) {
                return OutputWalkTreeError(SCRIPT_ERROR_CONDITION_NOT_INTEGER, a_pNode);
            }
            PopSlots(1);
            // The distance 12 is counted from the start of this JZ: 6 bytes for itself and 6 for
            // the JMP that follows. With the loop starting at 100 and JZ at 140, JMP stands at 146
            // with distance -46, and a false condition continues at 152.
            EmitJump(ncs::OP_JZ, 12, ListingLabel("_DW2_%08x", m_nLoopIdentifier));
        }
        const int32_t l_nStart = a_pNode->m_nIntegerData;
        EmitJump(ncs::OP_JMP, l_nStart - m_nOutputCodeAddress, ListingLabel(l_bWhile ? "_W1_%08x" : "_DW1_%08x", m_nLoopIdentifier));
        // The exit jump is patched after the backward JMP is emitted, so it lands behind the loop,
        // where the break label is also placed. Both paths arrive with the same stack depth, the
        // condition having been consumed.
        if (l_bWhile) {
            PatchJump(a_pNode->m_nIntegerData4, m_nOutputCodeAddress);
        }
        if (m_bOutputListing) {
            WriteListingText(l_bWhile ? "_W2_%08x:\n" : "_DW2_%08x:\n", static_cast<uint32_t>(m_nLoopIdentifier));
            WriteListingText("_BR_%08x:\n", static_cast<uint32_t>(m_nLoopIdentifier));
        } else {
            AddLabel(m_nOutputCodeLength, SCRIPT_LABEL_BREAK, m_nLoopIdentifier, 0);
        }
        if (!l_bWhile) {
            TraceLineEnd(a_pNode->m_nFileReference, a_pNode->m_nLine, m_nOutputCodeAddress);
        }
        // Restored last, because the labels and jumps above still need this loop's identifier.
        m_nLoopIdentifier = a_pNode->m_nIntegerData2;
        m_nLoopStackDepth = a_pNode->m_nIntegerData3;
        return 0;
    }
    case NODE_CONTINUE_POINT:
        if (m_bOutputListing) {
            WriteListingText("_CN_%08x:\n", static_cast<uint32_t>(m_nLoopIdentifier));
        } else {
            AddLabel(m_nOutputCodeLength, SCRIPT_LABEL_CONTINUE, m_nLoopIdentifier, 0);
        }
        return 0;
    case NODE_SWITCH_CONDITION: {
        // The switch value stays on the stack as a hidden variable of the current scope.
        if (TopSlotType() != ncs::TYPE_INT) {
            return OutputWalkTreeError(SCRIPT_ERROR_SWITCH_NOT_INTEGER, a_pNode);
        }
        // m_nOccupiedVariables is the index of the last entry in use and is negative when there is
        // none, so the next index is tested before it is taken.
        if (m_nOccupiedVariables + 1 >= kMaxVariables) {
            return OutputWalkTreeError(SCRIPT_ERROR_TABLE_FULL, a_pNode);
        }
        CScriptCompilerVarStackEntry& l_variable = m_pcVarStackList[++m_nOccupiedVariables];
        l_variable.m_sVarName = "#switcheval";
        m_acVarNameFirst[m_nOccupiedVariables] = '#';
        l_variable.m_nVarType = kTypeInt;
        l_variable.m_nVarLevel = m_nVarStackRecursionLevel;
        // The byte position of the top slot: at a depth of 6 the value lies at 4 * 6 - 4 = 20.
        l_variable.m_nVarRunTimeLocation = 4 * m_nStackCurrentDepth - 4;
        l_variable.m_sVarStructureName = CTavString();
        TraceVariableIn(m_nOccupiedVariables, l_variable.m_nVarRunTimeLocation);
        CopyNodeType(a_pNode, a_pNode->m_pLeft);
        return 0;
    }
    case NODE_SWITCH: {
        // The entry made by NODE_SWITCH_CONDITION is recognised by its name. The compile-time
        // depth is not changed here, so it still includes the value's slot.
        if (m_nOccupiedVariables >= 0 && m_pcVarStackList[m_nOccupiedVariables].m_sVarName == "#switcheval") {
            TraceVariableOut(m_nOccupiedVariables, m_pcVarStackList[m_nOccupiedVariables].m_nVarRunTimeLocation);
            m_pcVarStackList[m_nOccupiedVariables] = CScriptCompilerVarStackEntry();
            --m_nOccupiedVariables;  // the slot stays until the statement around the switch drops it
        }
        // Placed at the end of the body, where falling out of it, a break and a table without a
        // default or a match all meet. It must come before the outer switch's identifier is
        // restored below.
        if (m_bOutputListing) {
            WriteListingText("_BR_%08x:\n", static_cast<uint32_t>(m_nSwitchIdentifier));
        } else {
            AddLabel(m_nOutputCodeLength, SCRIPT_LABEL_BREAK, m_nSwitchIdentifier, 0);
        }
        --m_nSwitchLevel;
        m_nSwitchIdentifier = a_pNode->m_nIntegerData2;
        m_nSwitchStackDepth = a_pNode->m_nIntegerData3;
        return 0;
    }
    case NODE_DEFAULT:
        if (m_nSwitchIdentifier == 0) {
            return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
        }
        if (m_bOutputListing) {
            WriteListingText("_SC_DEFAULT_%08x:\n", static_cast<uint32_t>(m_nSwitchIdentifier));
        } else {
            AddLabel(m_nOutputCodeLength, SCRIPT_LABEL_DEFAULT, m_nSwitchIdentifier, 0);
        }
        // The same rule as for a case: only the switch value may lie above the depth at which the
        // switch began.
        if (m_nStackCurrentDepth != m_nSwitchStackDepth + 1) {
            return OutputWalkTreeError(SCRIPT_ERROR_DEFAULT_DEPTH, a_pNode);
        }
        return 0;
    case NODE_BREAK: {
        if (m_nLoopIdentifier == 0 && m_nSwitchIdentifier == 0) {
            return OutputWalkTreeError(SCRIPT_ERROR_BREAK_OUTSIDE_LOOP, a_pNode);
        }
        // Leaving a switch keeps its value, which the statement around the switch drops.
        const bool l_bSwitch = m_nSwitchIdentifier > m_nLoopIdentifier;
        const int32_t l_nTarget = l_bSwitch ? m_nSwitchIdentifier : m_nLoopIdentifier;
        // With a loop begun at depth 3, a switch inside it and one local in that switch, the depth
        // is 5. Break leaves the switch and keeps 4 slots, so it emits a MOVSP of -4. The counted
        // depth is not lowered, because the code after the break is still compiled with the local
        // in place.
        const int32_t l_nKeep = l_bSwitch ? m_nSwitchStackDepth + 1 : m_nLoopStackDepth;
        if (m_nStackCurrentDepth > l_nKeep) {
            EmitMovsp(-4 * (m_nStackCurrentDepth - l_nKeep));
        }
        const int32_t l_nJump = EmitJump(ncs::OP_JMP, 0, ListingLabel("_BR_%08x", l_nTarget));
        if (!m_bOutputListing) {
            AddReference(l_nJump + 2, SCRIPT_LABEL_BREAK, l_nTarget, 0);
        }
        return 0;
    }
    case NODE_CONTINUE: {
        // Without a loop the jump would have no target at all.
        if (m_nLoopIdentifier == 0) {
            return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
        }
        // Continue looks only at the loop, even from inside a switch, so the switch value is
        // dropped as well. In the example at NODE_BREAK it goes from depth 5 to 3 with a MOVSP of
        // -8.
        if (m_nStackCurrentDepth > m_nLoopStackDepth) {
            EmitMovsp(-4 * (m_nStackCurrentDepth - m_nLoopStackDepth));
        }
        const int32_t l_nJump = EmitJump(ncs::OP_JMP, 0, ListingLabel("_CN_%08x", m_nLoopIdentifier));
        if (!m_bOutputListing) {
            AddReference(l_nJump + 2, SCRIPT_LABEL_CONTINUE, m_nLoopIdentifier, 0);
        }
        return 0;
    }
    default:
        return 0;
    }
}

namespace {

// The kinds the grammar makes only of expressions (a call also as a statement, an assignment
// also as a declaration's initialiser, both with expressions below them).
constexpr bool IsExpressionKindSlow(int32_t a_nKind)
{
    // GenerateSwitchJumpTable does not enter the kinds listed here. A statement kind added by
    // mistake would hide the case labels below it from the jump table, while an expression kind
    // left out only makes the search longer.
    switch (a_nKind) {
    case NODE_VARIABLE:
    case NODE_CALL:
    case NODE_ASSIGNMENT:
    case NODE_ARGUMENT:
    case NODE_CONSTANT_INT:
    case NODE_CONSTANT_FLOAT:
    case NODE_CONSTANT_STRING:
    case NODE_CONSTANT_OBJECT:
    case NODE_CONSTANT_VECTOR:
    case NODE_INTEGER_EXPRESSION:
    case NODE_VALUE_EXPRESSION:
    case NODE_LOGICAL_OR:
    case NODE_LOGICAL_AND:
    case NODE_BITWISE_OR:
    case NODE_BITWISE_XOR:
    case NODE_BITWISE_AND:
    case NODE_EQUAL:
    case NODE_NOT_EQUAL:
    case NODE_GREATER_EQUAL:
    case NODE_GREATER:
    case NODE_LESS:
    case NODE_LESS_EQUAL:
    case NODE_SHIFT_LEFT:
    case NODE_SHIFT_RIGHT:
    case NODE_UNSIGNED_SHIFT_RIGHT:
    case NODE_ADD:
    case NODE_SUBTRACT:
    case NODE_MULTIPLY:
    case NODE_DIVIDE:
    case NODE_MODULUS:
    case NODE_NEGATE:
    case NODE_ONES_COMPLEMENT:
    case NODE_LOGICAL_NOT:
    case NODE_ACTION_ARGUMENT:
    case NODE_STRUCTURE_PART:
    case NODE_POST_INCREMENT:
    case NODE_POST_DECREMENT:
    case NODE_PRE_INCREMENT:
    case NODE_PRE_DECREMENT:
    case NODE_CONDITIONAL:
    case NODE_CONDITIONAL_CHOICE:
    case NODE_CONDITIONAL_CONDITION:
        return true;
    default:
        return false;
    }
}

// Packs the answers for kinds 0 to 127 into two words at compile time, one bit per kind. Kind 70,
// for instance, is bit 6 of the second word.
constexpr std::array<uint64_t, 2> MakeExpressionKinds()
{
    std::array<uint64_t, 2> l_masks{};
    for (int32_t k = 0; k < 128; ++k) {
        if (IsExpressionKindSlow(k)) {
            l_masks[static_cast<size_t>(k >> 6)] |= uint64_t{1} << (k & 63);
        }
    }
    return l_masks;
}

constexpr std::array<uint64_t, 2> kExpressionKinds = MakeExpressionKinds();

inline bool IsExpressionKind(int32_t a_nKind)
{
    // The cast turns a negative kind into a large number, so one comparison rejects both ends of
    // the range. Kinds from 128 up count as no expression and are searched.
    const uint32_t l_nKind = static_cast<uint32_t>(a_nKind);
    return l_nKind < 128 && ((kExpressionKinds[l_nKind >> 6] >> (l_nKind & 63)) & 1) != 0;
}

}  // namespace

// Works in two passes: it first collects the case values of the body and checks them, then emits
// one comparison per value and a final jump. It relies on the switch value being on top of the
// stack and on m_nSwitchIdentifier still being this switch's.
int32_t CScriptCompiler::GenerateSwitchJumpTable(CScriptParseTreeNode* a_pSwitch)
{
    m_aSwitchCaseValues.clear();
    m_aSwitchCaseValues.reserve(16);
    m_bSwitchLabelDefault = 0;

    // Depth first, left before right, without entering switches nested in this one, nor
    // expressions: labels are statements, and the grammar builds no statement inside an
    // expression.
    std::vector<CScriptParseTreeNode*>& l_work = m_apSwitchWork;
    l_work.clear();
    if (a_pSwitch->m_pRight != nullptr) {
        l_work.push_back(a_pSwitch->m_pRight);
    }
    while (!l_work.empty()) {
        CScriptParseTreeNode* l_pNode = l_work.back();
        l_work.pop_back();
        if (l_pNode->m_nKind == NODE_SWITCH || IsExpressionKind(l_pNode->m_nKind)) {
            continue;
        }
        if (l_pNode->m_nKind == NODE_DEFAULT) {
            if (m_bSwitchLabelDefault) {
                return OutputWalkTreeError(SCRIPT_ERROR_SECOND_DEFAULT_LABEL, l_pNode);
            }
            m_bSwitchLabelDefault = 1;
        } else if (l_pNode->m_nKind == NODE_CASE) {
            int32_t l_nValue = 0;
            if (CaseValue(l_pNode, l_nValue) < 0) {
                return OutputWalkTreeError(SCRIPT_ERROR_CASE_NOT_CONSTANT, l_pNode);
            }
            // A repeated value would give two labels with the same value and switch identifier,
            // and the reference could not tell them apart.
            for (int32_t l_nSeen : m_aSwitchCaseValues) {
                if (l_nSeen == l_nValue) {
                    return OutputWalkTreeError(SCRIPT_ERROR_CASE_REPEATED, l_pNode);
                }
            }
            m_aSwitchCaseValues.push_back(l_nValue);
            continue;  // a case's own subtree is its value
        }
        // The right child is pushed first so that the left one is taken off first. The comparisons
        // therefore follow the order of the labels in the tree.
        if (l_pNode->m_pRight != nullptr) {
            l_work.push_back(l_pNode->m_pRight);
        }
        if (l_pNode->m_pLeft != nullptr) {
            l_work.push_back(l_pNode->m_pLeft);
        }
    }

    // Each round copies the switch value, pushes the constant, replaces the two by the result of
    // the comparison and lets JNZ consume that. The stack is then as before, so no slots are
    // counted and -4 addresses the switch value every time.
    for (int32_t l_nValue : m_aSwitchCaseValues) {
        EmitCopy(ncs::OP_CPTOPSP, -4, 4);
        EmitConstInteger(l_nValue);
        EmitSimple(ncs::OP_EQUAL, ncs::TYPE_INT_INT);
        const int32_t l_nJump = EmitJump(ncs::OP_JNZ, 0, ListingLabel("_SC_%08x_%08x", l_nValue, m_nSwitchIdentifier));
        if (!m_bOutputListing) {
            // Value and switch identifier together must equal what PreVisitControlFlow passes to
            // AddLabel for the case. The identifier keeps equal values in different switches
            // apart.
            AddReference(l_nJump + 2, SCRIPT_LABEL_CASE, l_nValue, m_nSwitchIdentifier);
        }
    }
    // Reached when no comparison matched. Without a default the jump goes to the break label, and
    // a switch without any case consists of this jump alone before its body.
    const int32_t l_nKind = m_bSwitchLabelDefault ? SCRIPT_LABEL_DEFAULT : SCRIPT_LABEL_BREAK;
    const int32_t l_nJump = EmitJump(ncs::OP_JMP, 0,
                                     ListingLabel(m_bSwitchLabelDefault ? "_SC_DEFAULT_%08x" : "_BR_%08x", m_nSwitchIdentifier));
    if (!m_bOutputListing) {
        AddReference(l_nJump + 2, l_nKind, m_nSwitchIdentifier, 0);
    }
    return 0;
}
