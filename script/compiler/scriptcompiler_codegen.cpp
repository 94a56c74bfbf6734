// Code generation of expressions and statements: the walk over the finished tree, the stack
// model, the variables in scope, structures, operators and the block structure.
//
// The generator keeps a model of the run-time stack: one type byte per 4-byte slot, counted from
// the bottom of the script's stack, where the global variables take the first slots and every
// function is generated as if its frame began right above them. A variable at position P (bytes)
// is reached at SP + (P - 4 x depth); a global read or written from inside a function is reached
// at BP + (P - globals size), since BP points right above the globals.
#include <array>
#include <cstring>
#include <vector>

#include "scriptcodegentypes.h"
#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptcompilererrors.h"

using namespace scriptcodegen;

namespace {

// The type number alone says only that a value is a structure, so the name decides whether it is a
// vector. The name pointer may be null, for a node that carries no structure name, and such a
// value does not count as a vector.
bool IsVector(int32_t a_nType, const CTavString* a_psName)
{
    return a_nType == kTypeStruct && a_psName != nullptr && *a_psName == "vector";
}

// Kind 71 lies inside the range but is refused like a number outside it. VisitsOfKind gives each
// refused kind the PreUnknown visit, so a new kind must fall in this range before an entry in the
// switch there can take effect.
constexpr bool IsKnownNodeKind(int32_t a_nKind)
{
    return a_nKind >= NODE_COMPOUND_STATEMENT && a_nKind <= NODE_CONST && a_nKind != 71;
}

// A statement item whose statement declares: its slots are the variable, not a leftover.
bool IsDeclaration(const CScriptParseTreeNode* a_pStatement)
{
    // Null is an ordinary case here: DropStatementLeftovers hands over the left child of an item
    // without testing it.
    if (a_pStatement == nullptr) {
        return false;
    }
    if (a_pStatement->m_nKind == NODE_VARIABLE_DECLARATION) {
        return true;
    }
    // A declaration can also sit one level deeper, as the first statement of a list. Only that
    // first one is looked at, and both links are tested before they are followed.
    return a_pStatement->m_nKind == NODE_STATEMENT_LIST && a_pStatement->m_pLeft != nullptr &&
           a_pStatement->m_pLeft->m_pLeft != nullptr &&
           a_pStatement->m_pLeft->m_pLeft->m_nKind == NODE_VARIABLE_DECLARATION;
}

}  // namespace

// ---- Types, structures and variables -------------------------------------------------------



void CScriptCompiler::CopyStructureNodeType(CScriptParseTreeNode* a_pNode, const CScriptParseTreeNode* a_pFrom)
{
    // The name travels with the type because kTypeStruct by itself does not tell which structure
    // is meant, and later checks compare both.
    SetNodeType(a_pNode, a_pFrom->m_nResultType, NameOf(a_pFrom));
}

// Returns the size in bytes. Zero means the name is unknown or the structure is still being
// defined, as InVisitStructureDefinition enters it with size 0. Callers use that zero as their
// test for an undefined structure.
int32_t CScriptCompiler::GetStructureSize(const CTavString& a_sName) const
{
    for (int32_t i = 0; i < m_nMaxStructures; ++i) {
        if (m_pcStructList[i].m_sName == a_sName) {
            return m_pcStructList[i].m_nByteSize;
        }
    }
    return 0;
}

// Returns an index into the one field table that all structures share, not a position within the
// structure. On failure it returns an error code instead; the caller tells them apart by the sign
// and can report the code as it is.
int32_t CScriptCompiler::FindStructureField(const CTavString& a_sStructureName, const CTavString& a_sFieldName) const
{
    for (int32_t i = 0; i < m_nMaxStructures; ++i) {
        const CScriptCompilerStructureEntry& l_structure = m_pcStructList[i];
        // An entry of size 0 is a definition still in progress, so its fields cannot be reached
        // yet.
        if (l_structure.m_sName != a_sStructureName || l_structure.m_nByteSize == 0) {
            continue;
        }
        // The end index is inclusive. A definition that has just begun has its end one below its
        // start, which makes this loop run zero times.
        for (int32_t k = l_structure.m_nFieldStart; k <= l_structure.m_nFieldEnd; ++k) {
            if (m_pcStructFieldList[k].m_sVarName == a_sFieldName) {
                return k;
            }
        }
        return SCRIPT_ERROR_UNKNOWN_FIELD;
    }
    return SCRIPT_ERROR_UNDEFINED_STRUCTURE;
}

// Adds the slots of one value to the stack model. With a_bEmit set it also emits the instruction
// that reserves each slot at run time, as a new variable needs; with 0 only the model grows,
// because an instruction emitted before has already put the value there.
int32_t CScriptCompiler::AddToTypeStack(int32_t a_nType, const CTavString& a_sStructureName, int32_t a_bEmit)
{
    if (a_nType == kTypeStruct) {
        return AddStructureToTypeStack(a_sStructureName, a_bEmit);
    }
    const uint8_t l_nSlot = SlotTypeOf(a_nType);
    if (l_nSlot == 0) {
        return 0;  // void and action take no slot
    }
    if (a_bEmit) {
        EmitRsadd(l_nSlot);
    }
    PushSlots(l_nSlot, 1);
    return 0;
}

// Adds the fields one after the other in table order, through AddToTypeStack, which comes back
// here for a nested structure. A structure of an int and a three-float structure thus ends up as
// four slots: one int, then three floats. That order must match the field offsets set in
// PostVisitStructureDefinition.
int32_t CScriptCompiler::AddStructureToTypeStack(const CTavString& a_sStructureName, int32_t a_bEmit)
{
    for (int32_t i = 0; i < m_nMaxStructures; ++i) {
        const CScriptCompilerStructureEntry& l_structure = m_pcStructList[i];
        if (l_structure.m_sName != a_sStructureName || l_structure.m_nByteSize == 0) {
            continue;
        }
        // Fields of a structure only name structures defined before it, so this ends.
        for (int32_t k = l_structure.m_nFieldStart; k <= l_structure.m_nFieldEnd; ++k) {
            const CScriptCompilerStructureFieldEntry& l_field = m_pcStructFieldList[k];
            const int32_t l_nResult = AddToTypeStack(l_field.m_pchType, l_field.m_sStructureName, a_bEmit);
            if (l_nResult < 0) {
                return l_nResult;
            }
        }
        return 0;
    }
    return SCRIPT_ERROR_UNDEFINED_STRUCTURE;
}

// m_nOccupiedVariables is the index of the top entry, not a count, and is -1 when no variable
// exists. The search runs from the top down, so an inner variable hides an outer or global one of
// the same name.
int32_t CScriptCompiler::FindVariable(const CTavString& a_sName) const
{
    // Most names are a letter or two: the first one and the length settle most comparisons
    // without a call, and all of them for a name of one letter.
    const char* l_pName = a_sName.CStr();
    const char l_cFirst = l_pName[0];
    const int l_nLength = a_sName.GetLength();
    for (int32_t i = m_nOccupiedVariables; i >= 0; --i) {
        // m_acVarNameFirst mirrors the first character of each entry's name. Code that puts a
        // variable on the stack must fill both, as DeclareVariable does, or the name will not be
        // found here.
        if (m_acVarNameFirst[i] != l_cFirst) {
            continue;
        }
        const CTavString& l_sVariable = m_pcVarStackList[i].m_sVarName;
        if (l_sVariable.GetLength() == l_nLength &&
            (l_nLength <= 1 || memcmp(l_sVariable.CStr(), l_pName, static_cast<size_t>(l_nLength)) == 0)) {
            return i;
        }
    }
    return SCRIPT_ERROR_UNDEFINED_VARIABLE;
}

// A new variable of the current scope at the top of the stack model; its index, or an error code.
int32_t CScriptCompiler::DeclareVariable(const CTavString& a_sName, int32_t a_nType, const CTavString& a_sStructureName,
                                         int32_t a_bEmit)
{
    // Entries of one scope lie together at the top, so the loop can stop at the first entry of
    // another level. A repeated name is therefore an error only within the same scope; the same
    // name in an outer scope is allowed and gets hidden.
    for (int32_t i = m_nOccupiedVariables; i >= 0 && m_pcVarStackList[i].m_nVarLevel == m_nVarStackRecursionLevel; --i) {
        if (m_pcVarStackList[i].m_sVarName == a_sName) {
            return SCRIPT_ERROR_VARIABLE_ALREADY_USED;
        }
    }
    // The size is worked out before the entry is made, so an undefined structure is refused while
    // the variable stack and the global totals are still unchanged.
    const int32_t l_nSize = TypeSize(a_nType, a_sStructureName);
    if (a_nType == kTypeStruct && l_nSize == 0) {
        return SCRIPT_ERROR_UNDEFINED_STRUCTURE;
    }
    // The index of the new entry must stay below kMaxVariables, hence the test on the index plus
    // one.
    if (m_pcVarStackList == nullptr || m_nOccupiedVariables + 1 >= kMaxVariables) {
        return SCRIPT_ERROR_TABLE_FULL;
    }
    const int32_t l_nIndex = ++m_nOccupiedVariables;
    CScriptCompilerVarStackEntry& l_variable = m_pcVarStackList[l_nIndex];
    l_variable.m_sVarName = a_sName;
    m_acVarNameFirst[l_nIndex] = a_sName.CStr()[0];
    l_variable.m_nVarType = a_nType;
    l_variable.m_nVarLevel = m_nVarStackRecursionLevel;
    // The position has to be taken before AddToTypeStack raises the depth: it is the byte position
    // of the variable's first slot. At depth 5 a new variable gets position 20, and a three-slot
    // structure then fills bytes 20 to 31.
    l_variable.m_nVarRunTimeLocation = 4 * m_nStackCurrentDepth;
    if (a_nType == kTypeStruct) {
        // The structure name matters only for kTypeStruct, and entries are reused without being
        // cleared, so a name left from an earlier use is removed in the other branch.
        l_variable.m_sVarStructureName = a_sStructureName;
    } else if (!l_variable.m_sVarStructureName.IsEmpty()) {
        l_variable.m_sVarStructureName = CTavString();  // left by a structure variable before
    }
    // The size counted here is the border that VariableOffset uses to tell globals from locals, so
    // it must grow with each global and stay fixed once functions are generated.
    if (m_bGlobalVariableDefinition) {
        ++m_nGlobalVariables;
        m_nGlobalVariableSize += l_nSize;
    }
    const int32_t l_nResult = AddToTypeStack(a_nType, a_sStructureName, a_bEmit);
    // The entry is already on the variable stack at this point. The negative code is passed up,
    // and the walk ends with it.
    if (l_nResult < 0) {
        return l_nResult;
    }
    TraceVariableIn(l_nIndex, l_variable.m_nVarRunTimeLocation);
    return l_nIndex;
}

// Drops the top variable from the variable stack and its slots from the model.
void CScriptCompiler::PopVariable()
{
    // An index below zero means the stack is empty, and nothing is taken from the model.
    if (m_nOccupiedVariables < 0) {
        return;
    }
    // The entry is left as it is: nothing reads an entry above the top, and every push sets each
    // of its fields again.
    const CScriptCompilerVarStackEntry& l_variable = m_pcVarStackList[m_nOccupiedVariables];
    // The model counts slots of 4 bytes while TypeSize gives bytes, hence the division. Only the
    // model shrinks here; the caller emits the instruction that moves the run-time stack, as
    // PostVisitCompoundStatement does once for a whole block.
    PopSlots(TypeSize(l_variable.m_nVarType, l_variable.m_sVarStructureName) / 4);
    --m_nOccupiedVariables;
}

// The offset of a variable at a_nPosition and the copy instruction that reaches it: SP-relative,
// or BP-relative for a global from inside a function.
int32_t CScriptCompiler::VariableOffset(int32_t a_nPosition, uint8_t& r_nCopyOpcode, bool a_bDown) const
{
    // Positions below the size of the globals belong to globals. While the globals themselves are
    // being generated they are still addressed from SP, so this branch is for function code only.
    // With 8 bytes of globals, the one at position 4 is reached at BP - 4.
    if (a_nPosition < m_nGlobalVariableSize && !m_bGlobalVariableDefinition) {
        r_nCopyOpcode = a_bDown ? ncs::OP_CPDOWNBP : ncs::OP_CPTOPBP;
        return a_nPosition - m_nGlobalVariableSize;
    }
    r_nCopyOpcode = a_bDown ? ncs::OP_CPDOWNSP : ncs::OP_CPTOPSP;
    // The result depends on the depth at this moment, so it must be asked for right before the
    // instruction is emitted. At depth 7 a variable at position 20 gives 20 - 28 = -8; after one
    // more push the same variable is at -12.
    return a_nPosition - 4 * m_nStackCurrentDepth;
}

// A missing node or a file reference outside the table falls back to the file name of include slot
// 0, so the caller gets a usable reference in every case. The result refers to a stored string and
// is not a copy.
const CTavString& CScriptCompiler::NodeFileName(const CScriptParseTreeNode* a_pNode) const
{
    if (a_pNode != nullptr && a_pNode->m_nFileReference >= 0 && a_pNode->m_nFileReference < m_nNumCompileFileNames) {
        return m_psCompileFileNames[a_pNode->m_nFileReference];
    }
    return m_aIncludeSlots[0].m_sFileName;
}

// ---- The walk ------------------------------------------------------------------------------

// The visits of a node kind, called by the walk straight from one table: a kind's entry holds
// only the visits it acts on (a null one is skipped), so a node costs one look-up and no
// dispatch of its own.
struct CScriptCompiler::CWalkVisits {
    using CVisit = int32_t (*)(CScriptCompiler&, CScriptParseTreeNode*);

    // A negative answer from any of the three visits ends the walk with that error. A positive one
    // has a meaning for the pre-visit only; after an in-visit or a post-visit it counts as
    // success.
    struct CKindVisits {
        // Called on the way down, before the left subtree.
        CVisit m_pPre = nullptr;
        // Called after the left subtree and before the right one. It also runs when either of them
        // is missing.
        CVisit m_pIn = nullptr;
        // Called when both subtrees are done, so the children's result types and positions are
        // known by then.
        CVisit m_pPost = nullptr;
    };

    // -- Pre-visits: a positive answer means the node took care of its subtree.

    static int32_t PreUnknown(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.OutputWalkTreeError(SCRIPT_ERROR_UNKNOWN_NODE, a_pNode);
    }

    // This kind is known to the generator, but it must not turn up in the code being walked. It
    // gets its own error, distinct from the one for an unknown kind.
    static int32_t PreConst(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.OutputWalkTreeError(SCRIPT_ERROR_CONST_IN_CODE, a_pNode);
    }

    static int32_t PreGlobals(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PreVisitGlobals(a_pNode);
    }

    static int32_t PreFunction(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PreVisitFunction(a_pNode);
    }

    // Opens a scope: variables declared below carry the raised level, which is how
    // PostVisitCompoundStatement finds the ones to release. The depth is kept in the node so that
    // the same method can check that the block leaves the stack as it found it.
    static int32_t PreCompoundStatement(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        ++r_compiler.m_nVarStackRecursionLevel;
        a_pNode->m_nStackPointer = r_compiler.m_nStackCurrentDepth;
        return 0;
    }

    // The depth noted here is the one to which InStatementItem returns the stack. The trace call
    // marks the code address at which this source line begins, so it must come before any code of
    // the statement is emitted.
    static int32_t PreStatementItem(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        a_pNode->m_nStackPointer = r_compiler.m_nStackCurrentDepth;
        r_compiler.TraceLineStart(a_pNode->m_nFileReference, a_pNode->m_nLine, r_compiler.m_nOutputCodeAddress);
        return 0;
    }

    // A control item or an expression: the depth its value is measured from.
    static int32_t PreStackMark(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        a_pNode->m_nStackPointer = r_compiler.m_nStackCurrentDepth;
        return 0;
    }

    // m_nStructureDefinition moves from 0 (no definition) to 1 here, to 2 in
    // InVisitStructureDefinition once the name is entered, and back to 0 in
    // PostVisitStructureDefinition. Anything but 0 at this point is a definition inside a
    // definition, which is refused.
    static int32_t PreStructureDefinition(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        if (r_compiler.m_nStructureDefinition != 0) {
            return r_compiler.OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
        }
        r_compiler.m_nStructureDefinition = 1;
        return 0;
    }

    // A basic or engine structure type of a declaration.
    static int32_t PreBasicType(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        // A type other than kTypeNone in this member switches PostVisitVariable from using names
        // to declaring them. It stays in force for every name of the declaration until
        // PostVariableDeclaration resets it.
        r_compiler.m_nVarStackVariableType = TypeOfTypeNode(a_pNode);
        r_compiler.m_sVarStackVariableTypeName = CTavString();
        return 0;
    }

    static int32_t PreStructType(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        // In state 1 the structure type node is the name of the structure being defined, not the
        // type of a variable, so the declaration type is left alone. In state 0 or 2 it is the
        // type of a variable or of a field.
        if (r_compiler.m_nStructureDefinition != 1) {
            r_compiler.m_nVarStackVariableType = kTypeStruct;
            r_compiler.m_sVarStackVariableTypeName = TextOf(a_pNode);
        }
        return 0;
    }

    // The operand's copy is pushed after the change; the offset is known at the post-visit.
    static int32_t PreIncrement(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        // The instruction is emitted with opcode and offset as placeholders, and its place in the
        // code is kept in the node. PostVisitIncrement rewrites both when the operand is known, so
        // the change runs before the operand is copied and the copy holds the new value.
        a_pNode->m_nIntegerData = r_compiler.EmitIncrement(ncs::OP_INCISP, 0);
        return 0;
    }

    static int32_t PreDecrement(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        a_pNode->m_nIntegerData = r_compiler.EmitIncrement(ncs::OP_DECISP, 0);
        return 0;
    }

    static int32_t PreCall(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PreVisitCall(a_pNode);
    }

    static int32_t PreControlFlow(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PreVisitControlFlow(a_pNode);
    }

    // -- In-visits, between the subtrees.

    // Whatever the statement left on the stack is dropped, unless it declared a variable.
    static void DropStatementLeftovers(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        // The slots of a declared variable stay on the stack after its statement and are given
        // back at the end of the enclosing block.
        if (!IsDeclaration(a_pNode->m_pLeft)) {
            // The distance is negative when something was left over. With a mark of 5 and a depth
            // of 8 the result is (5 - 8) * 4 = -12, so three slots are dropped; a statement that
            // leaves nothing gives 0 and needs no instruction.
            a_pNode->m_nIntegerData = (a_pNode->m_nStackPointer - r_compiler.m_nStackCurrentDepth) * 4;
            if (r_compiler.m_nStackCurrentDepth > a_pNode->m_nStackPointer) {
                // The model is lowered by hand so that it agrees with the stack after the
                // instruction emitted below.
                r_compiler.m_nStackCurrentDepth = a_pNode->m_nStackPointer;
            }
            if (a_pNode->m_nIntegerData != 0) {
                r_compiler.EmitMovsp(a_pNode->m_nIntegerData);
            }
        }
    }

    static int32_t InStatementItem(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        // The leftovers are dropped first so that the instruction for it still lies between the
        // start and the end address traced for this line.
        DropStatementLeftovers(r_compiler, a_pNode);
        r_compiler.TraceLineEnd(a_pNode->m_nFileReference, a_pNode->m_nLine, r_compiler.m_nOutputCodeAddress);
        return 0;
    }

    static int32_t InControlItem(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        DropStatementLeftovers(r_compiler, a_pNode);
        return 0;
    }

    static int32_t InStructureDefinition(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.InVisitStructureDefinition(a_pNode);
    }

    static int32_t InAssignment(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        // The value is the left child and has been generated by now; the target is the right child
        // and is checked before it is visited. Only a variable or a structure field is accepted as
        // a target.
        if (a_pNode->m_pRight == nullptr ||
            (a_pNode->m_pRight->m_nKind != NODE_VARIABLE && a_pNode->m_pRight->m_nKind != NODE_STRUCTURE_PART)) {
            return r_compiler.OutputWalkTreeError(SCRIPT_ERROR_NOT_ASSIGNABLE, a_pNode);
        }
        // While this flag is set, PostVisitVariable and PostVisitStructurePart record the type and
        // position of the target but do not copy its value to the stack. PostVisitAssignment
        // clears it.
        r_compiler.m_bAssignmentToVariable = 1;
        return 0;
    }

    static int32_t InStructurePart(CScriptCompiler& r_compiler, CScriptParseTreeNode* /*a_pNode*/)
    {
        // The right child is a field name, which need not exist as a variable. The flag makes
        // PostVisitVariable leave it alone until PostVisitStructurePart clears it, and is set only
        // now so that the structure on the left was looked up normally.
        r_compiler.m_bInStructurePart = 1;
        return 0;
    }

    // A false left value is the result: a copy of it decides whether the right one runs.
    static int32_t InLogicalAnd(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        if (a_pNode->m_pLeft == nullptr) {
            return r_compiler.OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
        }
        // The top slot lies 4 bytes below SP, so this copies the left value itself. The jump uses
        // up the copy, and the original stays as the first operand of LOGAND or, if the jump is
        // taken, as the result.
        r_compiler.EmitCopy(ncs::OP_CPTOPSP, -4, 4);
        r_compiler.PushSlots(ncs::TYPE_INT, 1);
        if (r_compiler.TopSlotType() != ncs::TYPE_INT || a_pNode->m_pLeft->m_nResultType != kTypeInt) {
            return r_compiler.OutputWalkTreeError(SCRIPT_ERROR_CONDITION_NOT_INTEGER, a_pNode);
        }
        // The target is not known yet. The place of the jump is kept in the node, and
        // PostVisitBinaryOperator patches it to the address right after LOGAND.
        a_pNode->m_nIntegerData =
            r_compiler.EmitJump(ncs::OP_JZ, 0, r_compiler.ListingLabel("_ILA_%08x", r_compiler.m_nOutputCodeLength));
        // The jump removed the copy on both paths, so the model goes back to holding the left
        // value only.
        r_compiler.PopSlots(1);
        return 0;
    }

    // A true left value reaches LOGOR twice; a false one meets the right value there.
    static int32_t InLogicalOr(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        if (a_pNode->m_pLeft == nullptr) {
            return r_compiler.OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
        }
        // The code length is taken before anything is emitted, so that both labels of this
        // operator carry the same number in the listing.
        const int32_t l_nIdentifier = r_compiler.m_nOutputCodeLength;
        r_compiler.EmitCopy(ncs::OP_CPTOPSP, -4, 4);
        r_compiler.PushSlots(ncs::TYPE_INT, 1);
        if (r_compiler.TopSlotType() != ncs::TYPE_INT || a_pNode->m_pLeft->m_nResultType != kTypeInt) {
            return r_compiler.OutputWalkTreeError(SCRIPT_ERROR_CONDITION_NOT_INTEGER, a_pNode);
        }
        // The fixed distance leads to the point labelled _ILO1_ below, past the second copy and
        // the JMP. If another instruction is put between them, this number has to change with it.
        r_compiler.EmitJump(ncs::OP_JZ, 20, r_compiler.ListingLabel("_ILO1_%08x", l_nIdentifier));
        // After this the model follows the path on which the left value is false. The copy emitted
        // next is therefore not pushed on the model; the right value will take that same slot, so
        // both paths reach LOGOR with two ints.
        r_compiler.PopSlots(1);
        r_compiler.EmitCopy(ncs::OP_CPTOPSP, -4, 4);  // only on the path that skips the right value
        a_pNode->m_nIntegerData = r_compiler.EmitJump(ncs::OP_JMP, 0, r_compiler.ListingLabel("_ILO2_%08x", l_nIdentifier));
        // The label number is kept apart from the place of the jump, because the post-visit needs
        // the one for the listing and the other for the patch.
        a_pNode->m_nIntegerData2 = l_nIdentifier;
        if (r_compiler.m_bOutputListing) {
            r_compiler.WriteListingText("_ILO1_%08x:\n", static_cast<uint32_t>(l_nIdentifier));
        }
        return 0;
    }

    // Runs between the two subtrees of the function node, so the depth recorded already includes
    // whatever the left subtree put on the stack.
    static int32_t InFunction(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        a_pNode->m_nStackPointer = r_compiler.m_nStackCurrentDepth;
        r_compiler.m_nFunctionImpAbortStackPointer = r_compiler.m_nStackCurrentDepth;
        return 0;
    }

    static int32_t InControlFlow(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.InVisitControlFlow(a_pNode);
    }

    // -- Post-visits, after both subtrees.

    static int32_t PostCompoundStatement(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PostVisitCompoundStatement(a_pNode);
    }

    static int32_t PostExpression(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PostVisitExpression(a_pNode);
    }

    static int32_t PostVariableDeclaration(CScriptCompiler& r_compiler, CScriptParseTreeNode* /*a_pNode*/)
    {
        // Ends the effect of the type set by PreBasicType or PreStructType. Without it, the next
        // variable used in an expression would be taken as a new declaration.
        r_compiler.m_nVarStackVariableType = kTypeNone;
        r_compiler.m_sVarStackVariableTypeName = CTavString();
        return 0;
    }

    static int32_t PostVariable(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PostVisitVariable(a_pNode);
    }

    static int32_t PostAssignment(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PostVisitAssignment(a_pNode);
    }

    static int32_t PostStructurePart(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PostVisitStructurePart(a_pNode);
    }

    static int32_t PostStructureDefinition(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PostVisitStructureDefinition(a_pNode);
    }

    // The constants share one pattern: emit the push, add the same slots to the model, and set the
    // node's type. The three must agree, as PostVisitExpression compares the growth of the model
    // with the size of the node's type.
    static int32_t PostConstantInt(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        r_compiler.EmitConstInteger(a_pNode->m_nIntegerData);
        r_compiler.PushSlots(ncs::TYPE_INT, 1);
        r_compiler.SetNodeType(a_pNode, kTypeInt, CTavString());
        return 0;
    }

    static int32_t PostConstantFloat(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        r_compiler.EmitConstFloat(a_pNode->m_fFloatData);
        r_compiler.PushSlots(ncs::TYPE_FLOAT, 1);
        r_compiler.SetNodeType(a_pNode, kTypeFloat, CTavString());
        return 0;
    }

    static int32_t PostConstantString(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        r_compiler.EmitConstString(TextOf(a_pNode));
        r_compiler.PushSlots(ncs::TYPE_STRING, 1);
        r_compiler.SetNodeType(a_pNode, kTypeString, CTavString());
        return 0;
    }

    static int32_t PostConstantObject(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        r_compiler.EmitConstObject(a_pNode->m_nIntegerData);
        r_compiler.PushSlots(ncs::TYPE_OBJECT, 1);
        r_compiler.SetNodeType(a_pNode, kTypeObject, CTavString());
        return 0;
    }

    // A vector constant is three float pushes in array order. The model gets three float slots and
    // the node the structure type named "vector", so the value can be assigned to and combined
    // with any other vector.
    static int32_t PostConstantVector(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        for (float l_fComponent : a_pNode->m_fVectorData) {
            r_compiler.EmitConstFloat(l_fComponent);
        }
        r_compiler.PushSlots(ncs::TYPE_FLOAT, 3);
        r_compiler.SetNodeType(a_pNode, kTypeStruct, "vector");
        return 0;
    }

    static int32_t PostBinaryOperator(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PostVisitBinaryOperator(a_pNode);
    }

    static int32_t PostUnaryOperator(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PostVisitUnaryOperator(a_pNode);
    }

    static int32_t PostIncrement(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PostVisitIncrement(a_pNode);
    }

    static int32_t PostGlobals(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PostVisitGlobals(a_pNode);
    }

    static int32_t PostFunction(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PostVisitFunction(a_pNode);
    }

    static int32_t PostFunctionIdentifier(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PostVisitFunctionIdentifier(a_pNode);
    }

    static int32_t PostParameter(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PostVisitParameter(a_pNode);
    }

    static int32_t PostReturn(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PostVisitReturn(a_pNode);
    }

    static int32_t PostCall(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PostVisitCall(a_pNode);
    }

    // The argument node takes over the type of its right child and emits nothing; the value itself
    // was generated when that child was visited.
    static int32_t PostArgument(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        r_compiler.CopyNodeType(a_pNode, a_pNode->m_pRight);
        return 0;
    }

    static int32_t PostControlFlow(CScriptCompiler& r_compiler, CScriptParseTreeNode* a_pNode)
    {
        return r_compiler.PostVisitControlFlow(a_pNode);
    }

    // The visits of one kind. Every kind the generator does not know is refused at its pre-visit.
    static constexpr CKindVisits VisitsOfKind(int32_t a_nKind)
    {
        CKindVisits l_visits;
        if (!IsKnownNodeKind(a_nKind)) {
            l_visits.m_pPre = PreUnknown;
            return l_visits;
        }
        // The engine structure types are treated as a range of numbers, so the ten kinds must stay
        // consecutive. They are handled before the switch and need no case of their own there.
        if (a_nKind >= NODE_TYPE_ENGINE_STRUCTURE_0 && a_nKind <= NODE_TYPE_ENGINE_STRUCTURE_9) {
            l_visits.m_pPre = PreBasicType;
            return l_visits;
        }
        switch (a_nKind) {
        case NODE_CONST:
            l_visits.m_pPre = PreConst;
            break;
        case NODE_GLOBAL_VARIABLES:
            l_visits.m_pPre = PreGlobals;
            l_visits.m_pPost = PostGlobals;
            break;
        case NODE_FUNCTION:
            l_visits.m_pPre = PreFunction;
            l_visits.m_pIn = InFunction;
            l_visits.m_pPost = PostFunction;
            break;
        case NODE_COMPOUND_STATEMENT:
            l_visits.m_pPre = PreCompoundStatement;
            l_visits.m_pPost = PostCompoundStatement;
            break;
        case NODE_STATEMENT_ITEM:
            l_visits.m_pPre = PreStatementItem;
            l_visits.m_pIn = InStatementItem;
            break;
        case NODE_CONTROL_ITEM:
            l_visits.m_pPre = PreStackMark;
            l_visits.m_pIn = InControlItem;
            break;
        // Both kinds share the same two visits. PostVisitExpression looks at the kind again, as
        // only the integer expression must yield an int.
        case NODE_INTEGER_EXPRESSION:
        case NODE_VALUE_EXPRESSION:
            l_visits.m_pPre = PreStackMark;
            l_visits.m_pPost = PostExpression;
            break;
        case NODE_STRUCTURE_DEFINITION:
            l_visits.m_pPre = PreStructureDefinition;
            l_visits.m_pIn = InStructureDefinition;
            l_visits.m_pPost = PostStructureDefinition;
            break;
        case NODE_TYPE_INT:
        case NODE_TYPE_FLOAT:
        case NODE_TYPE_STRING:
        case NODE_TYPE_OBJECT:
            l_visits.m_pPre = PreBasicType;
            break;
        case NODE_TYPE_STRUCT:
            l_visits.m_pPre = PreStructType;
            break;
        case NODE_PRE_INCREMENT:
            l_visits.m_pPre = PreIncrement;
            l_visits.m_pPost = PostIncrement;
            break;
        // Only the opcode of the placeholder differs from the increment. The shared post-visit
        // works out from the node's kind which change it is and when it runs.
        case NODE_PRE_DECREMENT:
            l_visits.m_pPre = PreDecrement;
            l_visits.m_pPost = PostIncrement;
            break;
        case NODE_POST_INCREMENT:
        case NODE_POST_DECREMENT:
            l_visits.m_pPost = PostIncrement;
            break;
        case NODE_CALL:
            l_visits.m_pPre = PreCall;
            l_visits.m_pPost = PostCall;
            break;
        case NODE_ACTION_ARGUMENT:
        case NODE_IF_CONDITION:
            l_visits.m_pPre = PreControlFlow;
            l_visits.m_pPost = PostControlFlow;
            break;
        case NODE_IF_CHOICE:
        case NODE_CONDITIONAL_CHOICE:
        case NODE_WHILE:
        case NODE_DO_WHILE:
        case NODE_SWITCH:
            l_visits.m_pPre = PreControlFlow;
            l_visits.m_pIn = InControlFlow;
            l_visits.m_pPost = PostControlFlow;
            break;
        case NODE_CASE:
            l_visits.m_pPre = PreControlFlow;
            break;
        case NODE_IF:
        case NODE_CONDITIONAL:
        case NODE_CONDITIONAL_CONDITION:
        case NODE_LOOP_CONDITION:
        case NODE_DO_CONDITION:
        case NODE_SWITCH_CONDITION:
        case NODE_DEFAULT:
        case NODE_BREAK:
        case NODE_CONTINUE:
        case NODE_CONTINUE_POINT:
            l_visits.m_pPost = PostControlFlow;
            break;
        case NODE_VARIABLE_DECLARATION:
            l_visits.m_pPost = PostVariableDeclaration;
            break;
        case NODE_VARIABLE:
            l_visits.m_pPost = PostVariable;
            break;
        case NODE_ASSIGNMENT:
            l_visits.m_pIn = InAssignment;
            l_visits.m_pPost = PostAssignment;
            break;
        case NODE_STRUCTURE_PART:
            l_visits.m_pIn = InStructurePart;
            l_visits.m_pPost = PostStructurePart;
            break;
        case NODE_CONSTANT_INT:
            l_visits.m_pPost = PostConstantInt;
            break;
        case NODE_CONSTANT_FLOAT:
            l_visits.m_pPost = PostConstantFloat;
            break;
        case NODE_CONSTANT_STRING:
            l_visits.m_pPost = PostConstantString;
            break;
        case NODE_CONSTANT_OBJECT:
            l_visits.m_pPost = PostConstantObject;
            break;
        case NODE_CONSTANT_VECTOR:
            l_visits.m_pPost = PostConstantVector;
            break;
        // The in-visit emits the jump that can skip the right operand, and the post-visit shared
        // with the other binary operators resolves it. Both visits must be present together, or
        // the jump would keep its placeholder target.
        case NODE_LOGICAL_OR:
            l_visits.m_pIn = InLogicalOr;
            l_visits.m_pPost = PostBinaryOperator;
            break;
        case NODE_LOGICAL_AND:
            l_visits.m_pIn = InLogicalAnd;
            l_visits.m_pPost = PostBinaryOperator;
            break;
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
            l_visits.m_pPost = PostBinaryOperator;
            break;
        case NODE_NEGATE:
        case NODE_ONES_COMPLEMENT:
        case NODE_LOGICAL_NOT:
            l_visits.m_pPost = PostUnaryOperator;
            break;
        case NODE_FUNCTION_IDENTIFIER:
            l_visits.m_pPost = PostFunctionIdentifier;
            break;
        case NODE_PARAMETER:
            l_visits.m_pPost = PostParameter;
            break;
        case NODE_RETURN:
            l_visits.m_pPost = PostReturn;
            break;
        case NODE_ARGUMENT:
            l_visits.m_pPost = PostArgument;
            break;
        // A known kind with no case here gets three null visits: the walk passes through it to its
        // children and emits nothing for the node itself.
        default:
            break;
        }
        return l_visits;
    }
};

namespace {

using CKindVisits = CScriptCompiler::CWalkVisits::CKindVisits;

// Must stay larger than the highest known node kind. A kind numbered 128 or more would be treated
// as unknown even if VisitsOfKind had an entry for it.
constexpr int32_t kVisitKinds = 128;

// Built at compile time, with one entry for each kind below kVisitKinds and one extra at the end
// for all other numbers.
constexpr std::array<CKindVisits, kVisitKinds + 1> MakeVisitTable()
{
    std::array<CKindVisits, kVisitKinds + 1> l_table{};
    for (int32_t k = 0; k < kVisitKinds; ++k) {
        l_table[static_cast<size_t>(k)] = CScriptCompiler::CWalkVisits::VisitsOfKind(k);
    }
    l_table[kVisitKinds] = CScriptCompiler::CWalkVisits::VisitsOfKind(-1);  // every kind past the table: unknown
    return l_table;
}

constexpr std::array<CKindVisits, kVisitKinds + 1> kVisitTable = MakeVisitTable();

// Accepts any number, including a damaged or negative kind, and always returns a valid entry.
inline const CKindVisits& VisitsOf(int32_t a_nKind)
{
    // The conversion to unsigned turns a negative kind into a very large number, so the single
    // comparison below catches both ends of the range.
    const uint32_t l_nKind = static_cast<uint32_t>(a_nKind);
    return kVisitTable[l_nKind < static_cast<uint32_t>(kVisitKinds) ? l_nKind : static_cast<uint32_t>(kVisitKinds)];
}

}  // namespace

// Iterative, so that the long right-linked chains of statements and declarations of a big script
// cannot exhaust the machine stack.
int32_t CScriptCompiler::WalkParseTree(CScriptParseTreeNode* a_pNode)
{
    // A node on the stack has had its pre-visit and is in its left subtree, or (m_bRight) has had
    // its in-visit and is in its right one.
    struct Frame {
        CScriptParseTreeNode* m_pNode;
        // False while the left subtree is being walked. It is set once the in-visit has run, which
        // keeps that visit from running a second time when the walk returns to this node.
        bool m_bRight;
    };
    // The frames are kept on the heap and doubled when full, so the depth of the tree is limited
    // by memory and not by the machine stack.
    std::vector<Frame> l_frames(256);
    size_t l_nTop = 0;
    CScriptParseTreeNode* l_pDown = a_pNode;
    // Each round first goes down as far as it can, then looks once at the top frame, which either
    // sends the walk into a right subtree or finishes the node.
    for (;;) {
        // Down the left spine: each node is pre-visited on the way and waits for its left subtree.
        while (l_pDown != nullptr) {
            CScriptParseTreeNode* l_pNode = l_pDown;
            const CKindVisits& l_visits = VisitsOf(l_pNode->m_nKind);
            if (l_visits.m_pPre != nullptr) {
                const int32_t l_nResult = l_visits.m_pPre(*this, l_pNode);
                // An error leaves the walk at once. No further visit runs, so flags and levels set
                // by open nodes stay as they are.
                if (l_nResult < 0) {
                    return l_nResult;
                }
                // This also skips the in-visit and the post-visit of the node. A pre-visit that
                // answers with a positive number must do that work itself.
                if (l_nResult > 0) {
                    break;  // the node took care of its subtree: nothing more of it is visited
                }
            }
            if (l_pNode->m_pLeft == nullptr) {
                // Nothing on the left: the in-visit follows at once, and a node with nothing on
                // the right either is done without a frame of its own.
                if (l_visits.m_pIn != nullptr) {
                    const int32_t l_nResult = l_visits.m_pIn(*this, l_pNode);
                    if (l_nResult < 0) {
                        return l_nResult;
                    }
                }
                if (l_pNode->m_pRight == nullptr) {
                    // A leaf such as a constant or a variable name is finished here, between two
                    // frames, without touching the frame stack.
                    if (l_visits.m_pPost != nullptr) {
                        const int32_t l_nResult = l_visits.m_pPost(*this, l_pNode);
                        if (l_nResult < 0) {
                            return l_nResult;
                        }
                    }
                    break;
                }
                if (l_nTop == l_frames.size()) {
                    l_frames.resize(l_frames.size() * 2);
                }
                // The in-visit has already run, so the frame is marked as being on its right side
                // from the start.
                l_frames[l_nTop++] = {l_pNode, true};
                l_pDown = l_pNode->m_pRight;
                continue;
            }
            if (l_nTop == l_frames.size()) {
                l_frames.resize(l_frames.size() * 2);
            }
            l_frames[l_nTop++] = {l_pNode, false};
            l_pDown = l_pNode->m_pLeft;
        }
        // The loop above can also end by break with this pointer still on the finished node.
        // Clearing it keeps that node from being visited again.
        l_pDown = nullptr;
        // No frame is waiting, so the root is finished, or the tree was empty from the start.
        if (l_nTop == 0) {
            return 0;
        }
        // The reference points into the vector, which may move when it grows. It is used only up
        // to the next descent, and growth happens nowhere but there.
        Frame& l_frame = l_frames[l_nTop - 1];
        CScriptParseTreeNode* l_pNode = l_frame.m_pNode;
        const CKindVisits& l_visits = VisitsOf(l_pNode->m_nKind);
        if (!l_frame.m_bRight) {
            if (l_visits.m_pIn != nullptr) {
                const int32_t l_nResult = l_visits.m_pIn(*this, l_pNode);
                if (l_nResult < 0) {
                    return l_nResult;
                }
            }
            // Set before the walk goes down on the right. With no right child the code falls
            // through to the post-visit in the same round.
            l_frame.m_bRight = true;
            if (l_pNode->m_pRight != nullptr) {
                l_pDown = l_pNode->m_pRight;
                continue;
            }
        }
        if (l_visits.m_pPost != nullptr) {
            const int32_t l_nResult = l_visits.m_pPost(*this, l_pNode);
            if (l_nResult < 0) {
                return l_nResult;
            }
        }
        // The frame is removed only after the post-visit has succeeded; the next round then deals
        // with its parent.
        --l_nTop;
    }
}

// ---- Blocks and expressions ----------------------------------------------------------------

int32_t CScriptCompiler::PostVisitCompoundStatement(CScriptParseTreeNode* a_pNode)
{
    int32_t l_nBytes = 0;
    // The variables of this block are the entries at the top that carry the current level. The
    // level must be lowered after this loop and not before, or the comparison would find the
    // variables of the outer block.
    while (m_nOccupiedVariables >= 0 && m_pcVarStackList[m_nOccupiedVariables].m_nVarLevel == m_nVarStackRecursionLevel) {
        const CScriptCompilerVarStackEntry& l_variable = m_pcVarStackList[m_nOccupiedVariables];
        l_nBytes += TypeSize(l_variable.m_nVarType, l_variable.m_sVarStructureName);
        // The trace needs the entry's index and position, so it comes before the pop.
        TraceVariableOut(m_nOccupiedVariables, l_variable.m_nVarRunTimeLocation);
        PopVariable();
    }
    --m_nVarStackRecursionLevel;
    // One instruction releases all the variables together. An int and a vector give 4 + 12 = 16
    // bytes, hence a move by -16; a block without variables needs none.
    if (l_nBytes != 0) {
        EmitMovsp(-l_nBytes);
    }
    // With the variables gone, the depth must be the one noted by PreCompoundStatement. A
    // difference means that the model and the generated code have drifted apart, and every later
    // SP offset would be wrong.
    if (m_nStackCurrentDepth != a_pNode->m_nStackPointer) {
        return OutputWalkTreeError(SCRIPT_ERROR_STACK_NOT_BALANCED, a_pNode);
    }
    return 0;
}

int32_t CScriptCompiler::PostVisitExpression(CScriptParseTreeNode* a_pNode)
{
    const CScriptParseTreeNode* l_pExpression = a_pNode->m_pLeft;
    if (l_pExpression == nullptr) {
        return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
    }
    const int32_t l_nType = l_pExpression->m_nResultType;
    // The growth is counted in slots from the mark set by PreStackMark. A vector expression must
    // have added 3, an int expression 1, and an action none.
    const int32_t l_nGrowth = m_nStackCurrentDepth - a_pNode->m_nStackPointer;
    const int32_t l_nExpected = l_nType == kTypeAction ? 0 : TypeSize(l_nType, NameOf(l_pExpression)) / 4;
    // Tested before the comparison below, because a void expression has an expected size of 0 as
    // well and would otherwise pass as balanced.
    if (l_nGrowth == 0 && l_nType != kTypeAction) {
        return OutputWalkTreeError(SCRIPT_ERROR_NO_VALUE, a_pNode);
    }
    if (l_nGrowth != l_nExpected) {
        return OutputWalkTreeError(SCRIPT_ERROR_STACK_NOT_BALANCED, a_pNode);
    }
    // A condition needs an int value of its own, not merely an int below an action.
    if (a_pNode->m_nKind == NODE_INTEGER_EXPRESSION && (l_nType != kTypeInt || TopSlotType() != ncs::TYPE_INT)) {
        return OutputWalkTreeError(SCRIPT_ERROR_NOT_AN_INTEGER_EXPRESSION, a_pNode);
    }
    // The wrapper node takes the type of its expression, so that its parent can check it without
    // looking further down.
    CopyNodeType(a_pNode, l_pExpression);
    return 0;
}

// ---- Variables, assignment, structures -------------------------------------------------------

int32_t CScriptCompiler::PostVisitVariable(CScriptParseTreeNode* a_pNode)
{
    const CTavString& l_sName = TextOf(a_pNode);
    if (m_bInStructurePart) {
        return 0;  // a field name: the structure part reads it
    }
    if (m_nVarStackVariableType != kTypeNone && m_nStructureDefinition == 2) {
        // A field of the structure being defined.
        const int32_t l_nStart = m_nStructureDefinitionFieldStart;
        // Only the fields from the start of this definition onward are compared, so different
        // structures may use the same field names.
        for (int32_t k = l_nStart; k < m_nMaxStructureFields; ++k) {
            if (m_pcStructFieldList[k].m_sVarName == l_sName) {
                return OutputWalkTreeError(SCRIPT_ERROR_FIELD_REPEATED, a_pNode);
            }
        }
        // The offset is the sum of the sizes of the fields before this one. After an int and a
        // 12-byte structure the next field starts at 16.
        int32_t l_nOffset = 0;
        for (int32_t k = l_nStart; k < m_nMaxStructureFields; ++k) {
            l_nOffset += TypeSize(m_pcStructFieldList[k].m_pchType, m_pcStructFieldList[k].m_sStructureName);
        }
        // This also refuses a structure that has itself as a field, since its own entry keeps size
        // 0 until the definition ends.
        if (m_nVarStackVariableType == kTypeStruct && GetStructureSize(m_sVarStackVariableTypeName) == 0) {
            return OutputWalkTreeError(SCRIPT_ERROR_UNDEFINED_STRUCTURE, a_pNode);
        }
        if (m_pcStructFieldList == nullptr || m_nMaxStructureFields >= kMaxStructureFields) {
            return OutputWalkTreeError(SCRIPT_ERROR_TABLE_FULL, a_pNode);
        }
        CScriptCompilerStructureFieldEntry& l_field = m_pcStructFieldList[m_nMaxStructureFields++];
        l_field.m_pchType = m_nVarStackVariableType;
        l_field.m_sStructureName = m_nVarStackVariableType == kTypeStruct ? m_sVarStackVariableTypeName : CTavString();
        l_field.m_sVarName = l_sName;
        l_field.m_nLocation = l_nOffset;
        if (m_bOutputListing) {
            WriteListingText("Struct Var In! %s at %08x:Loc %05d\n", l_sName.CStr(),
                             static_cast<uint32_t>(m_nOutputCodeAddress), l_nOffset);
            WriteListingTypeLine("Struct Var Type: ", l_field.m_pchType, l_field.m_sStructureName);
        }
        return 0;
    }
    if (m_nVarStackVariableType != kTypeNone && m_nStructureDefinition == 0) {
        // The last argument makes DeclareVariable emit the code that reserves the slots, so the
        // declaration itself puts the variable on the run-time stack.
        const int32_t l_nResult =
            DeclareVariable(l_sName, m_nVarStackVariableType, m_sVarStackVariableTypeName, 1);
        if (l_nResult < 0) {
            return OutputWalkTreeError(l_nResult, a_pNode);
        }
        return 0;
    }

    const int32_t l_nVariable = FindVariable(l_sName);
    if (l_nVariable < 0) {
        return OutputWalkTreeError(SCRIPT_ERROR_UNDEFINED_VARIABLE, a_pNode);
    }
    const CScriptCompilerVarStackEntry& l_variable = m_pcVarStackList[l_nVariable];
    SetNodeType(a_pNode, l_variable.m_nVarType, l_variable.m_sVarStructureName);
    // The node keeps the absolute position, not an offset. Assignment, field access and increment
    // turn it into an offset later, when the depth may have changed.
    a_pNode->m_nIntegerData = l_variable.m_nVarRunTimeLocation;
    // For the target of an assignment the type and the position are enough; copying the old value
    // would leave extra slots above the new one.
    if (m_bAssignmentToVariable) {
        return 0;
    }
    uint8_t l_nOpcode = 0;
    const int32_t l_nOffset = VariableOffset(l_variable.m_nVarRunTimeLocation, l_nOpcode, false);
    EmitCopy(l_nOpcode, l_nOffset, TypeSize(l_variable.m_nVarType, l_variable.m_sVarStructureName));
    // The copy has already put the value on the stack, so only the model is brought up to date and
    // nothing is emitted for it.
    return AddToTypeStack(l_variable.m_nVarType, l_variable.m_sVarStructureName, 0);
}

int32_t CScriptCompiler::PostVisitAssignment(CScriptParseTreeNode* a_pNode)
{
    m_bAssignmentToVariable = 0;
    const CScriptParseTreeNode* l_pValue = a_pNode->m_pLeft;
    const CScriptParseTreeNode* l_pTarget = a_pNode->m_pRight;
    if (l_pValue == nullptr || l_pTarget == nullptr) {
        return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
    }
    // The types must match exactly, with no conversion between int and float, and two structures
    // must have the same name. Actions and values of result type 0 cannot be assigned.
    if (l_pValue->m_nResultType != l_pTarget->m_nResultType || NameOf(l_pValue) != NameOf(l_pTarget) ||
        l_pValue->m_nResultType == kTypeAction || l_pValue->m_nResultType == 0) {
        return OutputWalkTreeError(SCRIPT_ERROR_ASSIGNMENT_TYPES, a_pNode);
    }
    uint8_t l_nOpcode = 0;
    // Here the right child's m_nIntegerData holds its position, which for a field already includes
    // the offset within the structure.
    const int32_t l_nOffset = VariableOffset(l_pTarget->m_nIntegerData, l_nOpcode, true);
    EmitCopy(l_nOpcode, l_nOffset, TypeSize(l_pValue->m_nResultType, NameOf(l_pValue)));
    // The value is copied down and also stays on top of the stack, so the model does not change.
    // An assignment can thus serve as a value itself; as a plain statement, its value is dropped
    // by DropStatementLeftovers.
    CopyNodeType(a_pNode, l_pValue);
    return 0;
}

int32_t CScriptCompiler::PostVisitStructurePart(CScriptParseTreeNode* a_pNode)
{
    // Cleared before anything else, so that in a chain such as a.b.c the next name is looked up
    // normally unless its own node sets the flag again.
    m_bInStructurePart = 0;
    const CScriptParseTreeNode* l_pStructure = a_pNode->m_pLeft;
    const CScriptParseTreeNode* l_pField = a_pNode->m_pRight;
    if (l_pStructure == nullptr || l_pField == nullptr) {
        return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
    }
    if (l_pStructure->m_nResultType != kTypeStruct) {
        return OutputWalkTreeError(SCRIPT_ERROR_NOT_A_STRUCTURE, a_pNode);
    }
    const int32_t l_nField = FindStructureField(NameOf(l_pStructure), TextOf(l_pField));
    if (l_nField < 0) {
        return OutputWalkTreeError(l_nField, a_pNode);
    }
    const CScriptCompilerStructureFieldEntry& l_field = m_pcStructFieldList[l_nField];
    SetNodeType(a_pNode, l_field.m_pchType, l_field.m_sStructureName);
    // Positions add up along a chain. For a structure at position 20 with a field at offset 8, the
    // node gets 28, and a field inside that one adds its own offset to 28.
    a_pNode->m_nIntegerData = l_pStructure->m_nIntegerData + l_field.m_nLocation;
    if (m_bAssignmentToVariable) {
        return 0;
    }
    // The whole structure is on the stack: keep the field where the structure began.
    const int32_t l_nStructureSize = GetStructureSize(NameOf(l_pStructure));
    // Taking the field at offset 8 with size 4 out of a 12-byte structure removes three slots from
    // the model and adds one back. The old slots have to go before the new ones are added, as the
    // field ends up where the structure began.
    const int32_t l_nFieldSize = TypeSize(l_field.m_pchType, l_field.m_sStructureName);
    EmitDestruct(l_nStructureSize, l_field.m_nLocation, l_nFieldSize);
    PopSlots(l_nStructureSize / 4);
    return AddToTypeStack(l_field.m_pchType, l_field.m_sStructureName, 0);
}

int32_t CScriptCompiler::InVisitStructureDefinition(CScriptParseTreeNode* a_pNode)
{
    const CScriptParseTreeNode* l_pType = a_pNode->m_pLeft;
    // The left child must be the structure type that carries the name, and PreStructureDefinition
    // must have set state 1.
    if (m_nStructureDefinition != 1 || l_pType == nullptr || l_pType->m_nKind != NODE_TYPE_STRUCT) {
        return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
    }
    const CTavString& l_sName = TextOf(l_pType);
    // Unfinished entries count as well in this search, so a name can be entered only once.
    for (int32_t i = 0; i < m_nMaxStructures; ++i) {
        if (m_pcStructList[i].m_sName == l_sName) {
            return OutputWalkTreeError(SCRIPT_ERROR_STRUCTURE_REDEFINED, a_pNode);
        }
    }
    if (m_pcStructList == nullptr || m_nMaxStructures >= kMaxStructures) {
        return OutputWalkTreeError(SCRIPT_ERROR_TABLE_FULL, a_pNode);
    }
    // The entry stays at size 0 (unusable) until its fields are known.
    CScriptCompilerStructureEntry& l_structure = m_pcStructList[m_nMaxStructures++];
    l_structure.m_sName = l_sName;
    // The fields of a structure form one unbroken run in the shared table. The start is fixed
    // here, and the end sits one below it until there are fields.
    l_structure.m_nFieldStart = m_nMaxStructureFields;
    l_structure.m_nFieldEnd = m_nMaxStructureFields - 1;
    l_structure.m_nByteSize = 0;
    m_nStructureDefinitionFieldStart = m_nMaxStructureFields;
    if (m_bOutputListing) {
        WriteListingText("Start Struct t%s\n", l_sName.CStr());
    }
    // From now on PostVisitVariable adds each declared name as a field instead of reserving a
    // variable for it.
    m_nStructureDefinition = 2;
    return 0;
}

int32_t CScriptCompiler::PostVisitStructureDefinition(CScriptParseTreeNode* a_pNode)
{
    if (m_nStructureDefinition != 2 || m_nMaxStructures < 1) {
        return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
    }
    // The structure being defined is the last entry, because a definition cannot contain another
    // one.
    CScriptCompilerStructureEntry& l_structure = m_pcStructList[m_nMaxStructures - 1];
    l_structure.m_nFieldEnd = m_nMaxStructureFields - 1;
    int32_t l_nSize = 0;
    for (int32_t k = l_structure.m_nFieldStart; k <= l_structure.m_nFieldEnd; ++k) {
        CScriptCompilerStructureFieldEntry& l_field = m_pcStructFieldList[k];
        // The offsets are set again from the final list of fields, so offsets and total size come
        // from the same sum. An int, a float and a 12-byte structure get 0, 4 and 8, for a size of
        // 20.
        l_field.m_nLocation = l_nSize;
        l_nSize += TypeSize(l_field.m_pchType, l_field.m_sStructureName);
    }
    // Sizes and offsets travel in 16-bit instruction fields.
    if (l_nSize == 0 || l_nSize > 0xFFFF) {
        return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
    }
    // Setting the size is what makes the structure usable; until here the other look-ups treat it
    // as undefined.
    l_structure.m_nByteSize = l_nSize;
    if (m_bOutputListing) {
        WriteListingText("End Struct t%s\n", l_structure.m_sName.CStr());
    }
    m_nStructureDefinition = 0;
    return 0;
}

// Writes the type as a short code: t and the name for a structure, e and a digit for an engine
// structure, and a single letter for the others. A structure field named vector gives "Struct Var
// Type: tvector", an int field "Var Type: i".
void CScriptCompiler::WriteListingTypeLine(const char* a_pPrefix, int32_t a_nType, const CTavString& a_sStructureName)
{
    if (a_nType == kTypeStruct) {
        WriteListingText("%st%s\n", a_pPrefix, a_sStructureName.CStr());
    } else if (IsEngineStructureType(a_nType)) {
        WriteListingText("%se%c\n", a_pPrefix, static_cast<char>('0' + (a_nType - TOKEN_ENGINE_STRUCTURE_0)));
    } else {
        // Every type that is not a float, object or string gets the letter i.
        const char l_cLetter = a_nType == kTypeFloat ? 'f' : a_nType == kTypeObject ? 'o' : a_nType == kTypeString ? 's' : 'i';
        // A simple field's type line has no "Struct" in front.
        const bool l_bField = strncmp(a_pPrefix, "Struct ", 7) == 0;
        WriteListingText("%s%c\n", l_bField ? "Var Type: " : a_pPrefix, l_cLetter);
    }
}

// ---- Operators -------------------------------------------------------------------------------

namespace {

// The outcome of matching an operator with its operand types. The other members have a meaning
// only when m_nError is 0.
struct Operation {
    uint8_t m_nOpcode = 0;
    // The pair of operand types as the instruction encodes it, not the type of the result.
    uint8_t m_nType = 0;
    int32_t m_nResult = 0;     // type of the result
    bool m_bVector = false;    // the result is a vector
    int32_t m_nError = 0;
};

// Only decides and emits nothing. An error is handed back in the result, so that the caller can
// report it with the node. The name pointers matter for structures only and may be null.
Operation ChooseOperation(int32_t a_nKind, int32_t l, const CTavString* ln, int32_t r, const CTavString* rn)
{
    const bool II = l == kTypeInt && r == kTypeInt;
    const bool IF = l == kTypeInt && r == kTypeFloat;
    const bool FI = l == kTypeFloat && r == kTypeInt;
    const bool FF = l == kTypeFloat && r == kTypeFloat;
    const bool VV = IsVector(l, ln) && IsVector(r, rn);
    const bool VF = IsVector(l, ln) && r == kTypeFloat;
    const bool FV = l == kTypeFloat && IsVector(r, rn);
    Operation o;
    auto Pick = [&o](uint8_t a_nOpcode, uint8_t a_nType, int32_t a_nResult, bool a_bVector = false) {
        o.m_nOpcode = a_nOpcode;
        o.m_nType = a_nType;
        o.m_nResult = a_nResult;
        o.m_bVector = a_bVector;
    };
    switch (a_nKind) {
    case NODE_LOGICAL_OR:
    case NODE_LOGICAL_AND:
    case NODE_BITWISE_OR:
    case NODE_BITWISE_XOR:
    case NODE_BITWISE_AND: {
        // Indexed by the distance from NODE_LOGICAL_OR, so the five kinds must stay consecutive
        // and in this order. The same holds for the tables of comparison and arithmetic operators
        // below.
        static constexpr uint8_t kOpcodes[] = {ncs::OP_LOGOR, ncs::OP_LOGAND, ncs::OP_INCOR, ncs::OP_EXCOR, ncs::OP_BOOLAND};
        if (II) {
            Pick(kOpcodes[a_nKind - NODE_LOGICAL_OR], ncs::TYPE_INT_INT, kTypeInt);
        } else {
            o.m_nError = SCRIPT_ERROR_LOGICAL_TYPES;
        }
        return o;
    }
    case NODE_EQUAL:
    case NODE_NOT_EQUAL: {
        const uint8_t l_nOpcode = a_nKind == NODE_EQUAL ? ncs::OP_EQUAL : ncs::OP_NEQUAL;
        // Both sides must have the same type; comparing an int with a float is an error here,
        // although arithmetic accepts the pair. Vectors have no case of their own and are compared
        // as structures of the same name.
        if (II) {
            Pick(l_nOpcode, ncs::TYPE_INT_INT, kTypeInt);
        } else if (FF) {
            Pick(l_nOpcode, ncs::TYPE_FLOAT_FLOAT, kTypeInt);
        } else if (l == kTypeObject && r == kTypeObject) {
            Pick(l_nOpcode, ncs::TYPE_OBJECT_OBJECT, kTypeInt);
        } else if (l == kTypeString && r == kTypeString) {
            Pick(l_nOpcode, ncs::TYPE_STRING_STRING, kTypeInt);
        } else if (IsEngineStructureType(l) && l == r) {
            // The ten engine structure pairs have consecutive type codes, so the code is found by
            // adding the number of the structure to the first one.
            Pick(l_nOpcode, static_cast<uint8_t>(ncs::TYPE_ENGST0_ENGST0 + (l - TOKEN_ENGINE_STRUCTURE_0)), kTypeInt);
        } else if (l == kTypeStruct && r == kTypeStruct && ln != nullptr && rn != nullptr && *ln == *rn) {
            Pick(l_nOpcode, ncs::TYPE_STRUCT_STRUCT, kTypeInt);
        } else {
            o.m_nError = SCRIPT_ERROR_EQUALITY_TYPES;
        }
        return o;
    }
    case NODE_GREATER_EQUAL:
    case NODE_GREATER:
    case NODE_LESS:
    case NODE_LESS_EQUAL: {
        static constexpr uint8_t kOpcodes[] = {ncs::OP_GEQ, ncs::OP_GT, ncs::OP_LT, ncs::OP_LEQ};
        if (II || FF) {
            Pick(kOpcodes[a_nKind - NODE_GREATER_EQUAL], II ? ncs::TYPE_INT_INT : ncs::TYPE_FLOAT_FLOAT, kTypeInt);
        } else {
            o.m_nError = SCRIPT_ERROR_COMPARISON_TYPES;
        }
        return o;
    }
    case NODE_SHIFT_LEFT:
    case NODE_SHIFT_RIGHT:
    case NODE_UNSIGNED_SHIFT_RIGHT: {
        const uint8_t l_nOpcode = a_nKind == NODE_SHIFT_LEFT    ? ncs::OP_SHLEFT
                                  : a_nKind == NODE_SHIFT_RIGHT ? ncs::OP_SHRIGHT
                                                                : ncs::OP_USHRIGHT;
        if (II) {
            Pick(l_nOpcode, ncs::TYPE_INT_INT, kTypeInt);
        } else {
            o.m_nError = SCRIPT_ERROR_SHIFT_TYPES;
        }
        return o;
    }
    case NODE_ADD:
    case NODE_SUBTRACT:
    case NODE_MULTIPLY:
    case NODE_DIVIDE: {
        static constexpr uint8_t kOpcodes[] = {ncs::OP_ADD, ncs::OP_SUB, ncs::OP_MUL, ncs::OP_DIV};
        const uint8_t l_nOpcode = kOpcodes[a_nKind - NODE_ADD];
        if (II) {
            Pick(l_nOpcode, ncs::TYPE_INT_INT, kTypeInt);
        } else if (IF) {
            // An int combined with a float gives a float. The order of the operands has its own
            // type code, so the int is not converted by a separate instruction.
            Pick(l_nOpcode, ncs::TYPE_INT_FLOAT, kTypeFloat);
        } else if (FI) {
            Pick(l_nOpcode, ncs::TYPE_FLOAT_INT, kTypeFloat);
        } else if (FF) {
            Pick(l_nOpcode, ncs::TYPE_FLOAT_FLOAT, kTypeFloat);
        } else if (a_nKind == NODE_ADD && l == kTypeString && r == kTypeString) {
            Pick(l_nOpcode, ncs::TYPE_STRING_STRING, kTypeString);
        } else if ((a_nKind == NODE_ADD || a_nKind == NODE_SUBTRACT) && VV) {
            // Vectors can be added to and subtracted from each other, and multiplied or divided by
            // a float on the right. A float on the left can only be multiplied, since dividing a
            // float by a vector has no instruction here.
            Pick(l_nOpcode, ncs::TYPE_VECTOR_VECTOR, kTypeStruct, true);
        } else if ((a_nKind == NODE_MULTIPLY || a_nKind == NODE_DIVIDE) && VF) {
            Pick(l_nOpcode, ncs::TYPE_VECTOR_FLOAT, kTypeStruct, true);
        } else if (a_nKind == NODE_MULTIPLY && FV) {
            Pick(l_nOpcode, ncs::TYPE_FLOAT_VECTOR, kTypeStruct, true);
        } else {
            o.m_nError = SCRIPT_ERROR_ARITHMETIC_TYPES;
        }
        return o;
    }
    case NODE_MODULUS:
        if (II) {
            Pick(ncs::OP_MOD, ncs::TYPE_INT_INT, kTypeInt);
        } else {
            o.m_nError = SCRIPT_ERROR_ARITHMETIC_TYPES;
        }
        return o;
    default:
        o.m_nError = SCRIPT_ERROR_UNKNOWN_NODE;
        return o;
    }
}

}  // namespace

int32_t CScriptCompiler::PostVisitBinaryOperator(CScriptParseTreeNode* a_pNode)
{
    const CScriptParseTreeNode* l_pLeft = a_pNode->m_pLeft;
    const CScriptParseTreeNode* l_pRight = a_pNode->m_pRight;
    if (l_pLeft == nullptr || l_pRight == nullptr) {
        return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
    }
    // Both operands have been generated by now, left below right. The types come from their nodes,
    // not from the stack model.
    const Operation o = ChooseOperation(a_pNode->m_nKind, l_pLeft->m_nResultType, l_pLeft->m_psResultTypeName,
                                        l_pRight->m_nResultType, l_pRight->m_psResultTypeName);
    if (o.m_nError != 0) {
        return OutputWalkTreeError(o.m_nError, a_pNode);
    }
    if (a_pNode->m_nKind == NODE_LOGICAL_OR) {
        // Patched before LOGOR is emitted, so the jump that skips the right operand lands on LOGOR
        // itself, with the left value on the stack twice.
        PatchJump(a_pNode->m_nIntegerData, m_nOutputCodeAddress);
        if (m_bOutputListing) {
            WriteListingText("_ILO2_%08x:\n", static_cast<uint32_t>(a_pNode->m_nIntegerData2));
        }
    }
    if (o.m_nType == ncs::TYPE_STRUCT_STRUCT) {
        // Both structures have the same name, so the size of the left one holds for both.
        EmitCompareStructures(o.m_nOpcode, GetStructureSize(NameOf(l_pLeft)));
    } else {
        EmitSimple(o.m_nOpcode, o.m_nType);
    }
    // Patched after LOGAND is emitted, so the jump lands behind it, where the false left value is
    // already the result. Moving this above the emission would let LOGAND run with only one
    // operand.
    if (a_pNode->m_nKind == NODE_LOGICAL_AND) {
        PatchJump(a_pNode->m_nIntegerData, m_nOutputCodeAddress);
        if (m_bOutputListing) {
            WriteListingText("_ILA_%08x:\n", static_cast<uint32_t>(a_pNode->m_nIntegerData));
        }
    }
    // Both operands leave the model before the result enters it. A vector times a float removes 3
    // + 1 slots and adds 3, while two ints are replaced by one.
    PopSlots(TypeSize(l_pLeft->m_nResultType, NameOf(l_pLeft)) / 4 + TypeSize(l_pRight->m_nResultType, NameOf(l_pRight)) / 4);
    if (o.m_bVector) {
        PushSlots(ncs::TYPE_FLOAT, 3);
        SetNodeType(a_pNode, kTypeStruct, "vector");
    } else {
        PushSlots(SlotTypeOf(o.m_nResult), 1);
        SetNodeType(a_pNode, o.m_nResult, CTavString());
    }
    return 0;
}

// The operand is replaced in place by a result of the same type, so the stack model does not
// change. Vectors are not accepted, not even for negation.
int32_t CScriptCompiler::PostVisitUnaryOperator(CScriptParseTreeNode* a_pNode)
{
    const CScriptParseTreeNode* l_pOperand = a_pNode->m_pLeft;
    if (l_pOperand == nullptr) {
        return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
    }
    const int32_t l_nType = l_pOperand->m_nResultType;
    if (a_pNode->m_nKind == NODE_NEGATE && (l_nType == kTypeInt || l_nType == kTypeFloat)) {
        EmitSimple(ncs::OP_NEG, l_nType == kTypeInt ? ncs::TYPE_INT : ncs::TYPE_FLOAT);
    } else if (a_pNode->m_nKind == NODE_ONES_COMPLEMENT && l_nType == kTypeInt) {
        EmitSimple(ncs::OP_COMP, ncs::TYPE_INT);
    } else if (a_pNode->m_nKind == NODE_LOGICAL_NOT && l_nType == kTypeInt) {
        EmitSimple(ncs::OP_NOT, ncs::TYPE_INT);
    } else {
        return OutputWalkTreeError(SCRIPT_ERROR_ARITHMETIC_TYPES, a_pNode);
    }
    SetNodeType(a_pNode, l_nType, CTavString());
    return 0;
}

int32_t CScriptCompiler::PostVisitIncrement(CScriptParseTreeNode* a_pNode)
{
    const CScriptParseTreeNode* l_pOperand = a_pNode->m_pLeft;
    // The operand must name an int in a variable: a field of a call's result has no place to change.
    if (l_pOperand == nullptr ||
        (l_pOperand->m_nKind != NODE_VARIABLE && l_pOperand->m_nKind != NODE_STRUCTURE_PART) ||
        IsInvalidAssignmentTarget(l_pOperand) || l_pOperand->m_nResultType != kTypeInt) {
        return OutputWalkTreeError(SCRIPT_ERROR_INCREMENT_TYPE, l_pOperand != nullptr ? l_pOperand : a_pNode);
    }
    const int32_t l_nKind = a_pNode->m_nKind;
    const bool l_bIncrement = l_nKind == NODE_POST_INCREMENT || l_nKind == NODE_PRE_INCREMENT;
    const bool l_bPre = l_nKind == NODE_PRE_INCREMENT || l_nKind == NODE_PRE_DECREMENT;
    // The operand's visit left its position in the node, in bytes from the bottom of the stack,
    // and also put a copy of the value on top.
    const int32_t l_nPosition = l_pOperand->m_nIntegerData;
    uint8_t l_nCopy = 0;
    // Asked for as a copy only to learn the offset and the base. The opcode that comes back shows
    // whether the variable is reached from BP or from SP, and the opcode for the change is picked
    // to match.
    int32_t l_nOffset = VariableOffset(l_nPosition, l_nCopy, false);
    const bool l_bBase = l_nCopy == ncs::OP_CPTOPBP;
    uint8_t l_nOpcode = 0;
    if (l_bBase) {
        l_nOpcode = l_bIncrement ? ncs::OP_INCIBP : ncs::OP_DECIBP;
    } else {
        l_nOpcode = l_bIncrement ? ncs::OP_INCISP : ncs::OP_DECISP;
        if (l_bPre) {
            // For a variable at position 8 and a depth of 4 with the copy, the offset is 8 - 16 =
            // -8, but the change runs at depth 3 and needs -4. An offset from BP does not depend
            // on the depth and gets no correction.
            l_nOffset += 4;  // the copy was not on the stack yet when the change ran
        }
    }
    if (l_bPre) {
        // Fills in the placeholder emitted by PreIncrement or PreDecrement, whose place in the
        // code was kept in this node.
        RewriteIncrement(a_pNode->m_nIntegerData, l_nOpcode, l_nOffset);
    } else {
        // Emitted after the copy, so the value left on the stack is the one from before the
        // change.
        EmitIncrement(l_nOpcode, l_nOffset);
    }
    SetNodeType(a_pNode, kTypeInt, CTavString());
    return 0;
}
