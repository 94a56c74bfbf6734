// Functions, the globals function, the entry stub, linking and the output file.
//
// Every compiled script starts with the entry stub "#loader":
//
//   [RSADD int]                 only for a conditional script: the slot of its result
//   JSR  #globals | entry       "#globals" when the script has global declarations
//   RETN
//
// "#globals" pushes and initialises the globals, then runs the entry function with BP right above
// them:
//
//   <declarations and initialisers>
//   SAVEBP  [RSADD int]  JSR entry  [CPDOWNSP -(globals)-12,4  MOVSP -4]  RESTOREBP  [MOVSP -globals]  RETN
//
// A function's frame, from the bottom: its result "#retval" (reserved by the caller), the
// parameters (the first one on top), then the locals. Its exit label pops the parameters.
//
// After generation only the functions that "#loader" reaches are kept: each is given its final
// address in the order they are reached (depth first), the relative operands of calls, returns,
// breaks, continues and cases are computed from the label table, and the placed functions are
// copied to their final places behind the 13-byte header.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "scriptcodegentypes.h"
#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptcompilererrors.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavresman.h"

using namespace scriptcodegen;

namespace {

constexpr uint16_t kResTypeNCS = 2010;
constexpr int32_t kListingHeaderSize = 20;  // "NCS V1.0" "T %08x\n" "\n"

}  // namespace

const char* CScriptCompiler::EntryFunctionName() const
{
    return m_bCompileConditionalFile ? "StartingConditional" : "main";
}

int32_t CScriptCompiler::IsEntryFunction(const CTavString& a_sName) const
{
    return a_sName == EntryFunctionName() ? 1 : 0;
}

// ---- Output buffer -------------------------------------------------------------------------

void CScriptCompiler::InitializeFinalCode()
{
    if (m_aOutputCode.empty()) {
        size_t l_nFirst = kOutputBufferFirst;
        while (l_nFirst < static_cast<size_t>(m_nMainSourceLength) && l_nFirst < (size_t{1} << 30)) {
            l_nFirst *= 2;
        }
        m_aOutputCode.resize(l_nFirst);
    }
    if (m_bGenerateDebuggerOutput && m_aVariableTraces.capacity() == 0) {
        // A script declares a variable for every 60 bytes or so and ends a line for every 27:
        // room for about twice that up front saves moving every trace as the lists grow (room
        // that is never written costs no memory).
        const size_t l_nSource = static_cast<size_t>(std::max(m_nMainSourceLength, 0));
        m_aVariableTraces.reserve(l_nSource / 32 + 16);
        m_acTraceTexts.reserve(l_nSource / 8 + 64);
        m_aLineTraces.reserve(l_nSource / 16 + 16);
    }
    if (m_aLabels.empty()) {
        // A script places a label for every 60 bytes or so: chains for about half that many from
        // the start, so that a large script's labels are not relinked as the table grows.
        size_t l_nBuckets = kLabelBuckets;
        while (l_nBuckets < static_cast<size_t>(std::max(m_nMainSourceLength, 0)) / 128 && l_nBuckets < (size_t{1} << 22)) {
            l_nBuckets *= 2;
        }
        if (l_nBuckets != m_anLabelBuckets.size()) {
            m_anLabelBuckets.assign(l_nBuckets, -1);
            m_anLabelTails.assign(l_nBuckets, -1);
        }
    }
    memcpy(m_aOutputCode.data(), ncs::kMagic, 8);
    m_nOutputCodeLength = m_bOutputListing ? kListingHeaderSize : ncs::kHeaderSize;
    m_nOutputCodeAddress = ncs::kHeaderSize;
}

void CScriptCompiler::FinalizeFinalCode()
{
    if (m_aOutputCode.size() < static_cast<size_t>(kListingHeaderSize)) {
        return;
    }
    if (m_bOutputListing) {
        char l_aText[16];
        snprintf(l_aText, sizeof l_aText, "T %08x\n", static_cast<uint32_t>(m_nOutputCodeLength));
        memcpy(m_aOutputCode.data() + 8, l_aText, 11);
        m_aOutputCode[19] = '\n';
        return;
    }
    ncs::WriteHeader(m_aOutputCode.data(), static_cast<uint32_t>(m_nOutputCodeLength));
}

void CScriptCompiler::ReleaseOutputBuffer()
{
    m_aOutputCode = CScriptCodeBuffer();
    m_nOutputCodeLength = 0;
    m_nOutputCodeAddress = ncs::kHeaderSize;
}

int32_t CScriptCompiler::WriteFinalCodeToFile(const CTavString& a_sScriptName)
{
    CTavString l_sFile;
    l_sFile.Format("%s:%s", m_sOutputAlias.CStr(), a_sScriptName.CStr());
    if (!CTavOverwriteFile::WriteWhole(l_sFile, kResTypeNCS, m_aOutputCode.data(), m_nOutputCodeLength)) {
        // A partial file must not pass for a script: leave it empty, which the machine refuses.
        CTavFile l_empty(l_sFile, kResTypeNCS, "wb");
        return SCRIPT_ERROR_WRITE_FAILED;
    }
    if (m_bAutomaticRefreshOutput) {
        if (g_pTavResMan != nullptr) {
            CTavString l_sFolder;
            l_sFolder.Format("%s:", m_sOutputAlias.CStr());
            g_pTavResMan->UpdateResourceDirectory(l_sFolder);
        }
        ReleaseOutputBuffer();
    }
    return 0;
}

// ---- Generation ------------------------------------------------------------------------------

int32_t CScriptCompiler::GenerateCode(const CTavString& a_sScriptName)
{
    CScriptParseTreeNode* l_pTree = nullptr;
    if (m_nSRStackTop >= 0) {
        l_pTree = m_pSRStack[m_nSRStackTop].m_pReturnTree;
        m_pSRStack[m_nSRStackTop].m_pReturnTree = nullptr;
        m_pSRStack[m_nSRStackTop].m_pNode = nullptr;
        --m_nSRStackTop;
    }
    const int32_t l_nStub = GenerateEntryStub();
    InsertGlobalVariablesInParseTree(l_pTree);
    if (l_nStub < 0) {
        OutputWalkTreeError(l_nStub, nullptr);
        return FinishGeneration(l_nStub, l_pTree);
    }

    int32_t l_nResult = WalkParseTree(l_pTree);
    if (l_nResult >= 0) {
        l_nResult = LinkFunctions(m_bOutputListing ? 0 : 1);
    }
    if (l_nResult >= 0) {
        l_nResult = ResolveLabels();
    }
    if (l_nResult >= 0) {
        RelocateDebugInfo();
        if (!m_bOutputListing) {
            CompactFinalCode();
        }
        // The byte code is written even when its debug information cannot be.
        WriteDebuggerOutputFile(a_sScriptName);
    }
    return FinishGeneration(l_nResult, l_pTree);
}

int32_t CScriptCompiler::GenerateEntryStub()
{
    const bool l_bConditional = m_bCompileConditionalFile != 0;
    const int32_t l_nEntry = FindIdentifier(EntryFunctionName());
    if (l_nEntry < 0 || m_pcIdentifierList[l_nEntry].m_nIdentifierType != SCRIPT_IDENTIFIER_FUNCTION) {
        return l_bConditional ? SCRIPT_ERROR_NO_CONDITIONAL : SCRIPT_ERROR_NO_MAIN;
    }
    const CScriptCompilerIdListEntry& l_entryFunction = m_pcIdentifierList[l_nEntry];
    if (l_bConditional && l_entryFunction.m_nReturnType != TOKEN_INT_IDENTIFIER) {
        return SCRIPT_ERROR_CONDITIONAL_NOT_INTEGER;
    }
    if (!l_bConditional && l_entryFunction.m_nReturnType != TOKEN_VOID_IDENTIFIER) {
        return SCRIPT_ERROR_MAIN_HAS_RESULT;
    }
    if (l_entryFunction.m_nParameters != 0) {
        return l_bConditional ? SCRIPT_ERROR_CONDITIONAL_HAS_PARAMETERS : SCRIPT_ERROR_MAIN_HAS_PARAMETERS;
    }

    int32_t l_nLoader = 0;
    const int32_t l_nNew = NewIdentifierEntry(l_nLoader);
    if (l_nNew < 0) {
        return l_nNew;
    }
    CScriptCompilerIdListEntry& l_loader = m_pcIdentifierList[l_nLoader];
    l_loader.m_sIdentifier = "#loader";
    l_loader.m_nIdentifierLength = 7;
    l_loader.m_nIdentifierHash = HashName(l_loader.m_sIdentifier);
    l_loader.m_nIdentifierType = SCRIPT_IDENTIFIER_FUNCTION;
    l_loader.m_nReturnType = TOKEN_VOID_IDENTIFIER;
    l_loader.m_bImplementationInPlace = 1;
    l_loader.m_nBinaryStartLocation = m_nOutputCodeAddress;

    if (l_bConditional) {
        // The result's slot lies below the globals; the model forgets it again, so the globals
        // still start at depth 0.
        EmitRsadd(ncs::TYPE_INT);
        if (m_nOccupiedVariables + 1 < kMaxVariables) {
            CScriptCompilerVarStackEntry& l_retval = m_pcVarStackList[++m_nOccupiedVariables];
            l_retval.m_sVarName = "#retval";
            m_acVarNameFirst[m_nOccupiedVariables] = '#';
            l_retval.m_nVarType = kTypeInt;
            l_retval.m_nVarLevel = 0;
            l_retval.m_nVarRunTimeLocation = 0;
            l_retval.m_sVarStructureName = CTavString();
            TraceVariableIn(m_nOccupiedVariables, 0);
        }
    }
    const bool l_bGlobals = m_pGlobalVariableParseTree != nullptr;
    CTavString l_sLabel;
    if (m_bOutputListing) {
        l_sLabel.Format("FE_%s", l_bGlobals ? "#globals" : EntryFunctionName());
    }
    const int32_t l_nJump = EmitJump(ncs::OP_JSR, 0, l_sLabel);
    if (!m_bOutputListing) {
        AddReference(l_nJump + 2, SCRIPT_LABEL_FUNCTION_ENTRY, 0, l_bGlobals ? 1 : 2);
    }
    EmitReturn("RETN\n");
    l_loader.m_nBinaryEndLocation = m_nOutputCodeAddress;
    return CommitIdentifierEntry(l_nLoader);
}

void CScriptCompiler::InsertGlobalVariablesInParseTree(CScriptParseTreeNode*& r_pTree)
{
    if (m_pGlobalVariableParseTree == nullptr) {
        return;
    }
    r_pTree = CreateNode(NODE_DECLARATION_ITEM, m_pGlobalVariableParseTree, r_pTree);
    m_pGlobalVariableParseTree = nullptr;
}

int32_t CScriptCompiler::PreVisitGlobals(CScriptParseTreeNode* a_pNode)
{
    ++m_nVarStackRecursionLevel;
    if (m_bGlobalsGenerated) {
        return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
    }
    m_bGlobalsGenerated = 1;
    m_bGlobalVariableDefinition = 1;
    int32_t l_nIndex = 0;
    const int32_t l_nNew = NewIdentifierEntry(l_nIndex);
    if (l_nNew < 0) {
        return OutputWalkTreeError(l_nNew, a_pNode);
    }
    CScriptCompilerIdListEntry& l_globals = m_pcIdentifierList[l_nIndex];
    l_globals.m_sIdentifier = "#globals";
    l_globals.m_nIdentifierLength = 8;
    l_globals.m_nIdentifierHash = HashName(l_globals.m_sIdentifier);
    l_globals.m_nIdentifierType = SCRIPT_IDENTIFIER_FUNCTION;
    l_globals.m_nReturnType = TOKEN_VOID_IDENTIFIER;
    l_globals.m_bImplementationInPlace = 1;
    l_globals.m_nBinaryStartLocation = m_nOutputCodeAddress;
    a_pNode->m_nIntegerData = l_nIndex;
    // Counted at once, so that the clean-up after a failed walk finds its name.
    const int32_t l_nCommitted = CommitIdentifierEntry(l_nIndex);
    if (l_nCommitted < 0) {
        return OutputWalkTreeError(l_nCommitted, a_pNode);
    }
    if (m_bOutputListing) {
        WriteListingText("FE_#globals:\n");
    } else {
        AddLabel(m_nOutputCodeLength, SCRIPT_LABEL_FUNCTION_ENTRY, l_nIndex, 0);
        AddLabel(m_nOutputCodeLength, SCRIPT_LABEL_FUNCTION_ENTRY, 0, 1);
    }
    return 0;
}

int32_t CScriptCompiler::PostVisitGlobals(CScriptParseTreeNode* a_pNode)
{
    m_bGlobalVariableDefinition = 0;
    const bool l_bConditional = m_bCompileConditionalFile != 0;
    EmitSimple(ncs::OP_SAVEBP, ncs::TYPE_NONE);
    if (l_bConditional) {
        EmitRsadd(ncs::TYPE_INT);
    }
    CTavString l_sLabel;
    if (m_bOutputListing) {
        l_sLabel.Format("FE_%s", EntryFunctionName());
    }
    const int32_t l_nJump = EmitJump(ncs::OP_JSR, 0, l_sLabel);
    if (!m_bOutputListing) {
        AddReference(l_nJump + 2, SCRIPT_LABEL_FUNCTION_ENTRY, 0, 2);
    }
    if (l_bConditional) {
        // Into the slot that the entry stub reserved below the globals and the saved BP.
        EmitCopy(ncs::OP_CPDOWNSP, -m_nGlobalVariableSize - 12, 4);
        EmitMovsp(-4);
    }
    EmitSimple(ncs::OP_RESTOREBP, ncs::TYPE_NONE);
    if (m_nGlobalVariableSize != 0) {
        EmitMovsp(-m_nGlobalVariableSize);
    }
    EmitReturn("RET\n");
    m_pcIdentifierList[a_pNode->m_nIntegerData].m_nBinaryEndLocation = m_nOutputCodeAddress;
    return 0;
}

// ---- Functions -----------------------------------------------------------------------------

int32_t CScriptCompiler::PreVisitFunction(CScriptParseTreeNode* a_pNode)
{
    if (a_pNode->m_pRight == nullptr) {
        return 1;  // a prototype has no code
    }
    const CScriptParseTreeNode* l_pDeclaration = a_pNode->m_pLeft;
    const CScriptParseTreeNode* l_pIdentifier = l_pDeclaration != nullptr ? l_pDeclaration->m_pLeft : nullptr;
    const int32_t l_nFunction = FindIdentifier(TextOf(l_pIdentifier));
    if (l_pIdentifier == nullptr || l_nFunction < 0) {
        return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
    }
    m_bFunctionImp = 1;
    ++m_nVarStackRecursionLevel;
    m_nFunctionImpIndex = l_nFunction;
    m_sFunctionImpName = TextOf(l_pIdentifier);
    m_nFunctionImpRetvalVariable = -1;
    CScriptCompilerIdListEntry& l_function = m_pcIdentifierList[l_nFunction];
    l_function.m_nBinaryStartLocation = m_nOutputCodeAddress;
    l_function.m_nBinaryEndLocation = -1;
    l_function.m_nBinaryDestinationStart = -1;
    l_function.m_nBinaryDestinationFinish = -1;
    if (m_bOutputListing) {
        WriteListingText("FE_%s:\n", m_sFunctionImpName.CStr());
    } else {
        AddLabel(m_nOutputCodeLength, SCRIPT_LABEL_FUNCTION_ENTRY, l_nFunction, 0);
        if (IsEntryFunction(m_sFunctionImpName)) {
            AddLabel(m_nOutputCodeLength, SCRIPT_LABEL_FUNCTION_ENTRY, 0, 2);
        }
    }
    return 0;
}

int32_t CScriptCompiler::PostVisitFunctionIdentifier(CScriptParseTreeNode* a_pNode)
{
    m_nVarStackVariableType = kTypeNone;
    m_sVarStackVariableTypeName = CTavString();
    const CScriptParseTreeNode* l_pType = a_pNode->m_pLeft;
    const int32_t l_nType = TypeOfTypeNode(l_pType);
    if (l_nType == 0) {
        return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
    }
    const CTavString l_sStructure = l_nType == kTypeStruct ? TextOf(l_pType) : CTavString();
    if (l_nType != kTypeVoid) {
        // The caller reserved the slots; only the model learns of them.
        const int32_t l_nVariable = DeclareVariable("#retval", l_nType, l_sStructure, 0);
        if (l_nVariable < 0) {
            return OutputWalkTreeError(l_nVariable, a_pNode);
        }
        m_nFunctionImpRetvalVariable = l_nVariable;
    }
    m_nFunctionImpReturnType = l_nType;
    m_sFunctionImpReturnStructureName = l_sStructure;
    return 0;
}

int32_t CScriptCompiler::PostVisitParameter(CScriptParseTreeNode* a_pNode)
{
    m_nVarStackVariableType = kTypeNone;
    m_sVarStackVariableTypeName = CTavString();
    const CScriptParseTreeNode* l_pType = a_pNode->m_pRight;
    const int32_t l_nType = TypeOfTypeNode(l_pType);
    if (l_nType == 0) {
        return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, a_pNode);
    }
    if (l_nType == kTypeVoid) {
        return 0;
    }
    // The caller pushed the argument: no RSADD.
    const int32_t l_nVariable =
        DeclareVariable(TextOf(a_pNode), l_nType, l_nType == kTypeStruct ? TextOf(l_pType) : CTavString(), 0);
    if (l_nVariable < 0) {
        return OutputWalkTreeError(l_nVariable, a_pNode);
    }
    return 0;
}

int32_t CScriptCompiler::PostVisitFunction(CScriptParseTreeNode* a_pNode)
{
    const int32_t l_nFunction = m_nFunctionImpIndex;
    CScriptParseTreeNode* l_pBody = a_pNode->m_pRight;
    const int32_t l_nFunctionLevel = m_nVarStackRecursionLevel;

    // The parameters: the variables of the function's own scope above "#retval".
    int32_t l_nParameterBytes = 0;
    while (m_nOccupiedVariables >= 0 && m_nOccupiedVariables > m_nFunctionImpRetvalVariable &&
           m_pcVarStackList[m_nOccupiedVariables].m_nVarLevel == l_nFunctionLevel) {
        const CScriptCompilerVarStackEntry& l_variable = m_pcVarStackList[m_nOccupiedVariables];
        l_nParameterBytes += TypeSize(l_variable.m_nVarType, l_variable.m_sVarStructureName);
        TraceVariableOut(m_nOccupiedVariables, l_variable.m_nVarRunTimeLocation);
        PopVariable();
    }
    const int32_t l_nBodyLine = l_pBody != nullptr ? l_pBody->m_nLine : a_pNode->m_nLine;
    const int32_t l_nBodyFile = l_pBody != nullptr ? l_pBody->m_nFileReference : a_pNode->m_nFileReference;
    TraceLineStart(l_nBodyFile, l_nBodyLine, m_nOutputCodeAddress);
    if (m_bOutputListing) {
        WriteListingText("FX_%s:\n", m_sFunctionImpName.CStr());
    } else {
        AddLabel(m_nOutputCodeLength, SCRIPT_LABEL_FUNCTION_EXIT, l_nFunction, 0);
    }
    if (l_nParameterBytes != 0) {
        EmitMovsp(-l_nParameterBytes);
    }
    if (m_nFunctionImpRetvalVariable >= 0) {
        TraceVariableOut(m_nFunctionImpRetvalVariable,
                         m_pcVarStackList[m_nFunctionImpRetvalVariable].m_nVarRunTimeLocation);
    }
    EmitReturn("RET\n");
    if (m_nFunctionImpReturnType != kTypeVoid && !AllPathsReturn(l_pBody)) {
        return OutputWalkTreeError(SCRIPT_ERROR_NOT_ALL_PATHS_RETURN, a_pNode);
    }
    if (m_nFunctionImpRetvalVariable >= 0 && m_nOccupiedVariables == m_nFunctionImpRetvalVariable) {
        PopVariable();
    }
    --m_nVarStackRecursionLevel;
    m_pcIdentifierList[l_nFunction].m_nBinaryEndLocation = m_nOutputCodeAddress;
    m_bFunctionImp = 0;
    m_nFunctionImpIndex = -1;
    m_nFunctionImpRetvalVariable = -1;
    TraceLineEnd(l_nBodyFile, l_nBodyLine, m_nOutputCodeAddress);
    return 0;
}

int32_t CScriptCompiler::PostVisitReturn(CScriptParseTreeNode* a_pNode)
{
    if (!m_bFunctionImp) {
        return OutputWalkTreeError(SCRIPT_ERROR_RETURN_TYPE, a_pNode);
    }
    const CScriptParseTreeNode* l_pValue = a_pNode->m_pRight;
    if (m_nFunctionImpReturnType == kTypeVoid) {
        if (l_pValue != nullptr) {
            return OutputWalkTreeError(SCRIPT_ERROR_RETURN_TYPE, a_pNode);
        }
    } else {
        if (l_pValue == nullptr || l_pValue->m_nResultType != m_nFunctionImpReturnType ||
            (m_nFunctionImpReturnType == kTypeStruct && NameOf(l_pValue) != m_sFunctionImpReturnStructureName)) {
            return OutputWalkTreeError(SCRIPT_ERROR_RETURN_TYPE, a_pNode);
        }
        // Into "#retval", which lies right above the globals.
        EmitCopy(ncs::OP_CPDOWNSP, m_nGlobalVariableSize - 4 * m_nStackCurrentDepth,
                 TypeSize(m_nFunctionImpReturnType, m_sFunctionImpReturnStructureName));
    }
    if (m_nStackCurrentDepth > m_nFunctionImpAbortStackPointer) {
        EmitMovsp(-4 * (m_nStackCurrentDepth - m_nFunctionImpAbortStackPointer));
    }
    CTavString l_sLabel;
    if (m_bOutputListing) {
        l_sLabel.Format("FX_%s", m_sFunctionImpName.CStr());
    }
    const int32_t l_nJump = EmitJump(ncs::OP_JMP, 0, l_sLabel);
    if (!m_bOutputListing) {
        AddReference(l_nJump + 2, SCRIPT_LABEL_FUNCTION_EXIT, m_nFunctionImpIndex, 0);
    }
    return 0;
}

// Iterative over the right-linked statement chains of long function bodies.
int32_t CScriptCompiler::AllPathsReturn(const CScriptParseTreeNode* a_pTree) const
{
    // A node returns on all paths when: a return; an if-choice whose both branches do; a block,
    // item, list, if or control item whose left or right subtree does.
    // The work list is a stack of its own; the first entries live here, so that a body of
    // ordinary depth needs no allocation.
    constexpr size_t kInline = 16;
    const CScriptParseTreeNode* l_aInline[kInline];
    size_t l_nInline = 0;
    std::vector<const CScriptParseTreeNode*> l_overflow;
    auto l_push = [&](const CScriptParseTreeNode* a_pNode) {
        if (l_nInline < kInline) {
            l_aInline[l_nInline++] = a_pNode;
        } else {
            l_overflow.push_back(a_pNode);
        }
    };
    if (a_pTree != nullptr) {
        l_push(a_pTree);
    }
    while (l_nInline != 0) {
        const CScriptParseTreeNode* l_pNode;
        if (!l_overflow.empty()) {
            l_pNode = l_overflow.back();
            l_overflow.pop_back();
        } else {
            l_pNode = l_aInline[--l_nInline];
        }
        switch (l_pNode->m_nKind) {
        case NODE_RETURN:
            return 1;
        case NODE_IF_CHOICE:
            if (l_pNode->m_pRight != nullptr && AllPathsReturn(l_pNode->m_pLeft) && AllPathsReturn(l_pNode->m_pRight)) {
                return 1;
            }
            break;
        case NODE_COMPOUND_STATEMENT:
        case NODE_STATEMENT_ITEM:
        case NODE_STATEMENT_LIST:
        case NODE_IF:
        case NODE_CONTROL_ITEM:
            if (l_pNode->m_pLeft != nullptr) {
                l_push(l_pNode->m_pLeft);
            }
            if (l_pNode->m_pRight != nullptr) {
                l_push(l_pNode->m_pRight);
            }
            break;
        default:
            break;
        }
    }
    return 0;
}

// ---- Labels and references -------------------------------------------------------------------

// All three parts of a label's key count: case labels share their values (0, 1, ...) across every
// switch, and the switch tells them apart.
uint32_t CScriptCompiler::LabelHash(int32_t a_nKind, int32_t a_nIdentifier, int32_t a_nSecondIdentifier)
{
    uint32_t l_nHash = static_cast<uint32_t>(a_nIdentifier) * 0x9E3779B1u;
    l_nHash ^= static_cast<uint32_t>(a_nSecondIdentifier) * 0x85EBCA77u;
    l_nHash ^= static_cast<uint32_t>(a_nKind) * 0xC2B2AE3Du;
    l_nHash ^= l_nHash >> 15;
    return l_nHash;
}

void CScriptCompiler::LinkLabel(int32_t a_nIndex)
{
    CScriptCompilerLabelEntry& l_label = m_aLabels[static_cast<size_t>(a_nIndex)];
    l_label.m_nNext = -1;
    const uint32_t l_nBucket = LabelBucket(l_label.m_nKind, l_label.m_nIdentifier, l_label.m_nSecondIdentifier);
    const int32_t l_nTail = m_anLabelTails[l_nBucket];
    if (l_nTail < 0) {
        m_anLabelBuckets[l_nBucket] = a_nIndex;
    } else {
        m_aLabels[static_cast<size_t>(l_nTail)].m_nNext = a_nIndex;
    }
    m_anLabelTails[l_nBucket] = a_nIndex;
}

int32_t CScriptCompiler::AddLabel(int32_t a_nPosition, int32_t a_nKind, int32_t a_nIdentifier, int32_t a_nSecondIdentifier)
{
    CScriptCompilerLabelEntry l_label;
    l_label.m_nKind = a_nKind;
    l_label.m_nIdentifier = a_nIdentifier;
    l_label.m_nSecondIdentifier = a_nSecondIdentifier;
    l_label.m_nPosition = a_nPosition;
    const int32_t l_nIndex = static_cast<int32_t>(m_aLabels.size());
    m_aLabels.push_back(l_label);
    if (m_aLabels.size() > 2 * m_anLabelBuckets.size()) {
        // More chains, relinked in the order the labels were placed: the first one placed of a key
        // is still found first.
        m_anLabelBuckets.assign(4 * m_anLabelBuckets.size(), -1);
        m_anLabelTails.assign(m_anLabelBuckets.size(), -1);
        for (int32_t i = 0; i <= l_nIndex; ++i) {
            LinkLabel(i);
        }
        return 0;
    }
    // New labels go to the end of their chain, so the first one placed is found first.
    LinkLabel(l_nIndex);
    return 0;
}

int32_t CScriptCompiler::AddReference(int32_t a_nPosition, int32_t a_nKind, int32_t a_nIdentifier,
                                      int32_t a_nSecondIdentifier)
{
    m_aReferences.push_back({a_nKind, a_nIdentifier, a_nSecondIdentifier, a_nPosition});
    return 0;
}

void CScriptCompiler::ClearLabelTables()
{
    m_aLabels = std::vector<CScriptCompilerLabelEntry>();
    m_aReferences = std::vector<CScriptCompilerReferenceEntry>();
    m_anLabelBuckets.assign(kLabelBuckets, -1);
    m_anLabelTails.assign(kLabelBuckets, -1);
}

CTavString CScriptCompiler::GetLabelFunctionName(int32_t a_nIdentifier, int32_t a_nSecondIdentifier) const
{
    if (a_nIdentifier != 0 && a_nSecondIdentifier == 0) {
        if (a_nIdentifier > 0 && a_nIdentifier < m_nOccupiedIdentifiers) {
            return m_pcIdentifierList[a_nIdentifier].m_sIdentifier;
        }
        return CTavString();
    }
    if (a_nIdentifier == 0 && a_nSecondIdentifier != 0 && a_nSecondIdentifier != 2) {
        return "#globals";
    }
    if (a_nIdentifier == 0 && a_nSecondIdentifier == 2) {
        return EntryFunctionName();
    }
    return CTavString();
}

// ---- Linking ---------------------------------------------------------------------------------

namespace {

// The compile's functions that have code, ordered by their generated start.
struct FunctionRange {
    int32_t m_nStart;
    int32_t m_nEnd;
    int32_t m_nIndex;
};

std::vector<FunctionRange> GeneratedFunctions(const CScriptCompiler& a_compiler)
{
    std::vector<FunctionRange> l_ranges;
    for (int32_t i = a_compiler.m_nPredefinedIdentifiers; i < a_compiler.m_nOccupiedIdentifiers; ++i) {
        const CScriptCompilerIdListEntry& l_entry = a_compiler.m_pcIdentifierList[i];
        if (l_entry.m_nIdentifierType == SCRIPT_IDENTIFIER_FUNCTION && l_entry.m_nBinaryStartLocation >= 0 &&
            l_entry.m_nBinaryEndLocation >= l_entry.m_nBinaryStartLocation) {
            l_ranges.push_back({l_entry.m_nBinaryStartLocation, l_entry.m_nBinaryEndLocation, i});
        }
    }
    std::sort(l_ranges.begin(), l_ranges.end(),
              [](const FunctionRange& a, const FunctionRange& b) { return a.m_nStart < b.m_nStart; });
    return l_ranges;
}

// The function whose generated range holds a position; -1 when none does. Positions are asked
// for in code order, so the range found last (r_nLast) is tried before the search.
int32_t FunctionAt(const std::vector<FunctionRange>& a_ranges, int32_t a_nPosition, size_t& r_nLast)
{
    // The search's answer is the last range starting at or before the position: the one found
    // last is it when the position lies in it and the next range starts after the position.
    if (r_nLast < a_ranges.size() && a_nPosition >= a_ranges[r_nLast].m_nStart &&
        a_nPosition < a_ranges[r_nLast].m_nEnd &&
        (r_nLast + 1 == a_ranges.size() || a_ranges[r_nLast + 1].m_nStart > a_nPosition)) {
        return a_ranges[r_nLast].m_nIndex;
    }
    auto l_it = std::upper_bound(a_ranges.begin(), a_ranges.end(), a_nPosition,
                                 [](int32_t a_nValue, const FunctionRange& r) { return a_nValue < r.m_nStart; });
    if (l_it == a_ranges.begin()) {
        return -1;
    }
    --l_it;
    if (a_nPosition >= l_it->m_nEnd) {
        return -1;
    }
    r_nLast = static_cast<size_t>(l_it - a_ranges.begin());
    return l_it->m_nIndex;
}

}  // namespace

int32_t CScriptCompiler::LinkFunctions(int32_t a_bDropUnreached)
{
    if (!a_bDropUnreached) {
        // The listing keeps every function where it was generated.
        m_nFinalBinarySize = m_nOutputCodeLength;
        for (int32_t i = m_nPredefinedIdentifiers; i < m_nOccupiedIdentifiers; ++i) {
            CScriptCompilerIdListEntry& l_entry = m_pcIdentifierList[i];
            if (l_entry.m_nBinaryStartLocation >= 0) {
                l_entry.m_nBinaryDestinationStart = l_entry.m_nBinaryStartLocation;
                l_entry.m_nBinaryDestinationFinish = l_entry.m_nBinaryEndLocation;
            }
        }
        return 0;
    }
    m_nFinalBinarySize = ncs::kHeaderSize;
    return PlaceFunction("#loader");
}

// Places a function and, depth first in the order of their calls, every function it calls. The
// walk keeps its own stack, so a long chain of calls cannot exhaust the machine stack.
int32_t CScriptCompiler::PlaceFunction(const CTavString& a_sName)
{
    struct Pending {
        int32_t m_nFunction;
        size_t m_nReference;  // the next reference of the function to look at
    };
    auto l_place = [this](const CTavString& a_sFunction, std::vector<Pending>& r_stack) -> int32_t {
        const int32_t l_nIndex = FindIdentifier(a_sFunction);
        if (l_nIndex < 0) {
            return OutputIdentifierError(a_sFunction, SCRIPT_ERROR_UNDEFINED_IDENTIFIER, 0);
        }
        CScriptCompilerIdListEntry& l_entry = m_pcIdentifierList[l_nIndex];
        if (l_entry.m_nBinaryDestinationStart >= 0) {
            return 0;
        }
        const int32_t l_nSize = l_entry.m_nBinaryStartLocation >= 0 && l_entry.m_nBinaryEndLocation >= l_entry.m_nBinaryStartLocation
                                    ? l_entry.m_nBinaryEndLocation - l_entry.m_nBinaryStartLocation
                                    : 0;
        l_entry.m_nBinaryDestinationStart = m_nFinalBinarySize;
        l_entry.m_nBinaryDestinationFinish = m_nFinalBinarySize + l_nSize;
        m_nFinalBinarySize += l_nSize;
        // References are recorded in code order: the function's own start at its first one.
        const auto l_first = std::lower_bound(
            m_aReferences.begin(), m_aReferences.end(), l_entry.m_nBinaryStartLocation,
            [](const CScriptCompilerReferenceEntry& r, int32_t a_nValue) { return r.m_nPosition < a_nValue; });
        r_stack.push_back({l_nIndex, static_cast<size_t>(l_first - m_aReferences.begin())});
        return 0;
    };

    std::vector<Pending> l_stack;
    int32_t l_nResult = l_place(a_sName, l_stack);
    while (l_nResult >= 0 && !l_stack.empty()) {
        Pending& l_pending = l_stack.back();
        const CScriptCompilerIdListEntry& l_entry = m_pcIdentifierList[l_pending.m_nFunction];
        bool l_bDescended = false;
        while (l_pending.m_nReference < m_aReferences.size()) {
            const CScriptCompilerReferenceEntry& l_reference = m_aReferences[l_pending.m_nReference++];
            if (l_entry.m_nBinaryStartLocation < 0 || l_reference.m_nPosition >= l_entry.m_nBinaryEndLocation) {
                l_pending.m_nReference = m_aReferences.size();
                break;
            }
            if (l_reference.m_nKind != SCRIPT_LABEL_FUNCTION_ENTRY) {
                continue;
            }
            const size_t l_nDepth = l_stack.size();
            l_nResult = l_place(GetLabelFunctionName(l_reference.m_nIdentifier, l_reference.m_nSecondIdentifier), l_stack);
            if (l_nResult < 0 || l_stack.size() != l_nDepth) {
                l_bDescended = true;
                break;
            }
        }
        if (!l_bDescended) {
            l_stack.pop_back();
        }
    }
    return l_nResult < 0 ? l_nResult : 0;
}

int32_t CScriptCompiler::ResolveLabels()
{
    const std::vector<FunctionRange> l_ranges = GeneratedFunctions(*this);
    size_t l_nLastRange = 0;
    for (const CScriptCompilerReferenceEntry& l_reference : m_aReferences) {
        const int32_t l_nHolder = FunctionAt(l_ranges, l_reference.m_nPosition, l_nLastRange);
        if (l_nHolder < 0) {
            return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, nullptr);
        }
        const CScriptCompilerIdListEntry& l_holder = m_pcIdentifierList[l_nHolder];
        if (l_holder.m_nBinaryDestinationStart < 0) {
            continue;  // left out of the file
        }
        const int32_t l_nFinalPosition =
            l_reference.m_nPosition + (l_holder.m_nBinaryDestinationStart - l_holder.m_nBinaryStartLocation);

        const bool l_bFunctionLabel = l_reference.m_nKind == SCRIPT_LABEL_FUNCTION_ENTRY ||
                                      l_reference.m_nKind == SCRIPT_LABEL_FUNCTION_EXIT;
        auto l_unresolved = [&]() {
            const CTavString l_sName = GetLabelFunctionName(l_reference.m_nIdentifier, l_reference.m_nSecondIdentifier);
            if (l_sName.IsEmpty()) {
                return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, nullptr);
            }
            return OutputIdentifierError(l_sName, SCRIPT_ERROR_UNDEFINED_IDENTIFIER, 0);
        };

        const CScriptCompilerLabelEntry* l_pLabel = nullptr;
        for (int32_t l_nLabel = m_anLabelBuckets[LabelBucket(l_reference.m_nKind, l_reference.m_nIdentifier,
                                                                      l_reference.m_nSecondIdentifier)];
             l_nLabel >= 0; l_nLabel = m_aLabels[static_cast<size_t>(l_nLabel)].m_nNext) {
            const CScriptCompilerLabelEntry& l_candidate = m_aLabels[static_cast<size_t>(l_nLabel)];
            if (l_candidate.m_nKind == l_reference.m_nKind && l_candidate.m_nIdentifier == l_reference.m_nIdentifier &&
                l_candidate.m_nSecondIdentifier == l_reference.m_nSecondIdentifier) {
                l_pLabel = &l_candidate;
                break;
            }
        }
        if (l_pLabel == nullptr) {
            return l_unresolved();
        }

        const CScriptCompilerIdListEntry* l_pTarget = &l_holder;
        if (l_bFunctionLabel) {
            int32_t l_nTarget = l_reference.m_nIdentifier;
            if (l_reference.m_nIdentifier == 0 || l_reference.m_nSecondIdentifier != 0) {
                const CTavString l_sName = GetLabelFunctionName(l_reference.m_nIdentifier, l_reference.m_nSecondIdentifier);
                l_nTarget = l_sName.IsEmpty() ? -1 : FindIdentifier(l_sName);
                if (l_nTarget < 0) {
                    return l_unresolved();
                }
            }
            if (l_nTarget < 0 || l_nTarget >= m_nOccupiedIdentifiers) {
                return l_unresolved();
            }
            l_pTarget = &m_pcIdentifierList[l_nTarget];
        }
        if (l_pTarget->m_nBinaryDestinationStart < 0 || l_pTarget->m_nBinaryStartLocation < 0) {
            return l_unresolved();
        }
        const int32_t l_nOffset = l_pTarget->m_nBinaryDestinationStart +
                                  (l_pLabel->m_nPosition - l_pTarget->m_nBinaryStartLocation) - (l_nFinalPosition - 2);
        if (l_reference.m_nPosition < 0 || l_reference.m_nPosition + 4 > m_nOutputCodeLength) {
            return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, nullptr);
        }
        ncs::WriteInt32(m_aOutputCode.data() + l_reference.m_nPosition, l_nOffset);
    }
    return 0;
}

void CScriptCompiler::CompactFinalCode()
{
    const size_t l_nFinal = static_cast<size_t>(m_nFinalBinarySize);
    if (m_aCompactScratch.size() < std::max<size_t>(l_nFinal, ncs::kHeaderSize)) {
        m_aCompactScratch.resize(std::max<size_t>(l_nFinal, ncs::kHeaderSize));
    }
    // The header and the functions are copied in; every byte of the image that no copy reaches
    // is cleared afterwards (the buffer does not clear what it grows by, and the last compile may
    // have left code there), so the gaps between the functions are zero.
    std::vector<std::pair<size_t, size_t>> l_copied;
    l_copied.reserve(static_cast<size_t>(std::max(m_nOccupiedIdentifiers - m_nPredefinedIdentifiers, 0)) + 1);
    memcpy(m_aCompactScratch.data(), m_aOutputCode.data(), ncs::kHeaderSize);
    l_copied.emplace_back(0, ncs::kHeaderSize);
    for (int32_t i = m_nPredefinedIdentifiers; i < m_nOccupiedIdentifiers; ++i) {
        const CScriptCompilerIdListEntry& l_entry = m_pcIdentifierList[i];
        if (l_entry.m_nBinaryDestinationStart < 0 || l_entry.m_nBinaryStartLocation < 0) {
            continue;
        }
        const int32_t l_nSize = l_entry.m_nBinaryDestinationFinish - l_entry.m_nBinaryDestinationStart;
        if (l_nSize <= 0 || l_entry.m_nBinaryStartLocation + l_nSize > m_nOutputCodeLength ||
            static_cast<size_t>(l_entry.m_nBinaryDestinationStart + l_nSize) > l_nFinal) {
            continue;
        }
        memcpy(m_aCompactScratch.data() + l_entry.m_nBinaryDestinationStart,
               m_aOutputCode.data() + l_entry.m_nBinaryStartLocation, static_cast<size_t>(l_nSize));
        const size_t l_nStart = static_cast<size_t>(l_entry.m_nBinaryDestinationStart);
        l_copied.emplace_back(l_nStart, l_nStart + static_cast<size_t>(l_nSize));
    }
    std::sort(l_copied.begin(), l_copied.end());
    size_t l_nCleared = 0;  // every byte below is copied or cleared
    for (const auto& [l_nStart, l_nEnd] : l_copied) {
        if (l_nStart > l_nCleared && l_nCleared < l_nFinal) {
            std::fill(m_aCompactScratch.begin() + static_cast<std::ptrdiff_t>(l_nCleared),
                      m_aCompactScratch.begin() + static_cast<std::ptrdiff_t>(std::min(l_nStart, l_nFinal)), 0);
        }
        l_nCleared = std::max(l_nCleared, l_nEnd);
    }
    if (l_nCleared < l_nFinal) {
        std::fill(m_aCompactScratch.begin() + static_cast<std::ptrdiff_t>(l_nCleared),
                  m_aCompactScratch.begin() + static_cast<std::ptrdiff_t>(l_nFinal), 0);
    }
    // The compacted code becomes the output; the old output buffer is the next compile's scratch.
    m_aOutputCode.swap(m_aCompactScratch);
    m_nOutputCodeLength = m_nFinalBinarySize;
}

int32_t CScriptCompiler::FinishGeneration(int32_t a_nResult, CScriptParseTreeNode* /*a_pTree: in the pool*/)
{
    DropCompileTrees();
    if (a_nResult < 0) {
        if (m_bAutomaticRefreshOutput) {
            ReleaseOutputBuffer();
        } else {
            m_nOutputCodeLength = 0;
        }
    }
    ClearUserSymbols();
    ClearLabelTables();
    ResetGenerator();
    return a_nResult;
}
