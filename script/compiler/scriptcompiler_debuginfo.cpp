// Debug information of a compile: line and variable traces taken while generating, moved to the
// final code addresses after linking, and written beside the byte code.
//
// A line trace covers the code of one statement (from its line start to its line end); a source
// line that holds nested statements counts its nesting, so only the outermost end records it. A
// variable trace records where a variable lives (its slot position relative to the end of the
// globals) and the code over which it is in scope. Line traces are taken only with the debugger
// output option; variable traces are always taken, since the listing shows them too.
#include "scriptcodegentypes.h"
#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptcompilererrors.h"
#include "scriptvm/ndbformat.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavresman.h"

using namespace scriptcodegen;

void CScriptCompiler::TraceLineStart(int32_t a_nFileReference, int32_t a_nLine, int32_t a_nAddress)
{
    if (!m_bGenerateDebuggerOutput) {
        return;
    }
    if (m_bOutputListing) {
        WriteListingText("Line %05d Starts Here\n", a_nLine);
    }
    if (a_nLine == m_nOpenLine && a_nFileReference == m_nOpenLineFile) {
        ++m_nOpenLineNesting;
        return;
    }
    m_nOpenLine = a_nLine;
    m_nOpenLineFile = a_nFileReference;
    m_nOpenLineNesting = 1;
    m_nOpenLineStart = a_nAddress;
}

void CScriptCompiler::TraceLineEnd(int32_t a_nFileReference, int32_t a_nLine, int32_t a_nAddress)
{
    if (!m_bGenerateDebuggerOutput) {
        return;
    }
    if (m_bOutputListing) {
        WriteListingText("Line %05d Ends Here\n", a_nLine);
    }
    if (a_nLine != m_nOpenLine || a_nFileReference != m_nOpenLineFile) {
        m_nOpenLine = -1;
        m_nOpenLineFile = -1;
        m_nOpenLineNesting = 0;
        return;
    }
    if (m_nOpenLineNesting >= 2) {
        --m_nOpenLineNesting;
        return;
    }
    // Recorded against the file's number in the debug file table; the line stays open.
    const CTavString l_sFile = a_nFileReference >= 0 && a_nFileReference < m_nNumCompileFileNames
                                   ? m_psCompileFileNames[a_nFileReference]
                                   : m_aIncludeSlots[0].m_sFileName;
    int32_t l_nFile = -1;
    for (size_t i = 0; i < m_asDebugFileNames.size(); ++i) {
        if (m_asDebugFileNames[i] == l_sFile) {
            l_nFile = static_cast<int32_t>(i);
            break;
        }
    }
    if (l_nFile < 0) {
        if (static_cast<int32_t>(m_asDebugFileNames.size()) >= kMaxDebugFileNames) {
            return;
        }
        l_nFile = static_cast<int32_t>(m_asDebugFileNames.size());
        m_asDebugFileNames.push_back(l_sFile);
    }
    CScriptCompilerLineTrace l_trace;
    l_trace.m_nFile = l_nFile;
    l_trace.m_nLine = a_nLine;
    l_trace.m_nStart = m_nOpenLineStart;
    l_trace.m_nEnd = a_nAddress;
    m_aLineTraces.push_back(l_trace);
}

void CScriptCompiler::TraceVariableIn(int32_t a_nVariable, int32_t a_nPosition)
{
    if (a_nVariable < 0 || a_nVariable > m_nOccupiedVariables) {
        return;
    }
    const CScriptCompilerVarStackEntry& l_variable = m_pcVarStackList[a_nVariable];
    const int32_t l_nLocation = a_nPosition - (m_bGlobalVariableDefinition ? 0 : m_nGlobalVariableSize);
    if (m_bOutputListing) {
        WriteListingText("Var In! %s at %08x:Loc %05d\n", l_variable.m_sVarName.CStr(),
                         static_cast<uint32_t>(m_nOutputCodeAddress), l_nLocation);
        WriteListingTypeLine("Var Type: ", l_variable.m_nVarType, l_variable.m_sVarStructureName);
    }
    if (!m_bGenerateDebuggerOutput) {
        return;
    }
    CScriptCompilerVariableTrace l_trace;
    l_trace.m_nType = l_variable.m_nVarType;
    l_trace.m_sName = l_variable.m_sVarName;
    if (l_variable.m_nVarType == kTypeStruct) {
        l_trace.m_sStructureName = l_variable.m_sVarStructureName;
    }
    l_trace.m_nLocation = l_nLocation;
    l_trace.m_nStart = m_nOutputCodeAddress;
    m_aVariableTraces.push_back(l_trace);
}

void CScriptCompiler::TraceVariableOut(int32_t a_nVariable, int32_t a_nPosition)
{
    if (a_nVariable < 0 || a_nVariable > m_nOccupiedVariables) {
        return;
    }
    const CScriptCompilerVarStackEntry& l_variable = m_pcVarStackList[a_nVariable];
    const int32_t l_nLocation = a_nPosition - (m_bGlobalVariableDefinition ? 0 : m_nGlobalVariableSize);
    if (m_bOutputListing) {
        WriteListingText("Var Out %s at %08x:Loc %05d\n", l_variable.m_sVarName.CStr(),
                         static_cast<uint32_t>(m_nOutputCodeAddress), l_nLocation);
    }
    if (!m_bGenerateDebuggerOutput) {
        return;
    }
    const bool l_bStructure = l_variable.m_nVarType == kTypeStruct;
    for (size_t i = m_aVariableTraces.size(); i-- > 0;) {
        CScriptCompilerVariableTrace& l_trace = m_aVariableTraces[i];
        if (l_trace.m_nEnd == -1 && l_trace.m_nType == l_variable.m_nVarType && l_trace.m_sName == l_variable.m_sVarName &&
            l_trace.m_nLocation == l_nLocation && (!l_bStructure || l_trace.m_sStructureName == l_variable.m_sVarStructureName)) {
            l_trace.m_nEnd = m_nOutputCodeAddress;
            return;
        }
    }
    CScriptCompilerVariableTrace l_trace;
    l_trace.m_nType = l_variable.m_nVarType;
    l_trace.m_sName = l_variable.m_sVarName;
    if (l_bStructure) {
        l_trace.m_sStructureName = l_variable.m_sVarStructureName;
    }
    l_trace.m_nLocation = l_nLocation;
    l_trace.m_nEnd = m_nOutputCodeAddress;
    m_aVariableTraces.push_back(l_trace);
}

// In final address order: the function placed at each address in turn, until no function starts
// there. Traces of functions left out are never relocated and never written.
void CScriptCompiler::RelocateDebugInfo()
{
    m_anLineOrder.clear();
    m_anVariableOrder.clear();
    int32_t l_nAddress = ncs::kHeaderSize;
    while (l_nAddress < m_nFinalBinarySize) {
        const CScriptCompilerIdListEntry* l_pFunction = nullptr;
        for (int32_t i = m_nPredefinedIdentifiers; i < m_nOccupiedIdentifiers; ++i) {
            const CScriptCompilerIdListEntry& l_entry = m_pcIdentifierList[i];
            if (l_entry.m_nIdentifierType == SCRIPT_IDENTIFIER_FUNCTION && l_entry.m_nBinaryDestinationStart == l_nAddress &&
                l_entry.m_nBinaryDestinationFinish > l_nAddress && l_entry.m_nBinaryStartLocation >= 0) {
                l_pFunction = &l_entry;
                break;
            }
        }
        if (l_pFunction == nullptr) {
            break;
        }
        RelocateFunctionDebugInfo(*l_pFunction);
        l_nAddress = l_pFunction->m_nBinaryDestinationFinish;
    }
}

void CScriptCompiler::RelocateFunctionDebugInfo(const CScriptCompilerIdListEntry& a_function)
{
    const int32_t l_nStart = a_function.m_nBinaryStartLocation;
    const int32_t l_nEnd = a_function.m_nBinaryEndLocation;
    const int32_t l_nDelta = a_function.m_nBinaryDestinationStart - l_nStart;
    for (size_t i = 0; i < m_aLineTraces.size(); ++i) {
        CScriptCompilerLineTrace& l_trace = m_aLineTraces[i];
        if (l_trace.m_bRelocated || l_trace.m_nStart < l_nStart || l_trace.m_nStart >= l_nEnd) {
            continue;
        }
        l_trace.m_nStart += l_nDelta;
        l_trace.m_nEnd += l_nDelta;
        l_trace.m_bRelocated = 1;
        m_anLineOrder.push_back(static_cast<int32_t>(i));
    }
    for (size_t i = 0; i < m_aVariableTraces.size(); ++i) {
        CScriptCompilerVariableTrace& l_trace = m_aVariableTraces[i];
        const int32_t l_nKey = l_trace.m_nStart != -1 ? l_trace.m_nStart : l_trace.m_nEnd;
        if (l_trace.m_bRelocated || l_nKey < l_nStart || l_nKey >= l_nEnd) {
            continue;
        }
        if (l_trace.m_nStart != -1) {
            l_trace.m_nStart += l_nDelta;
        }
        if (l_trace.m_nEnd != -1) {
            l_trace.m_nEnd += l_nDelta;
        }
        l_trace.m_bRelocated = 1;
        m_anVariableOrder.push_back(static_cast<int32_t>(i));
    }
}

CTavString CScriptCompiler::GetDebugTypeCode(int32_t a_nType, const CTavString& a_sStructureName) const
{
    CTavString l_sText;
    switch (a_nType) {
    case kTypeInt:
    case TOKEN_INT_IDENTIFIER:
        return "i";
    case kTypeFloat:
    case TOKEN_FLOAT_IDENTIFIER:
        return "f";
    case kTypeString:
    case TOKEN_STRING_IDENTIFIER:
        return "s";
    case kTypeObject:
    case TOKEN_OBJECT_IDENTIFIER:
        return "o";
    case kTypeVoid:
    case TOKEN_VOID_IDENTIFIER:
        return "v";
    case kTypeStruct:
    case TOKEN_STRUCT_IDENTIFIER:
        for (int32_t i = 0; i < m_nMaxStructures; ++i) {
            if (m_pcStructList[i].m_sName == a_sStructureName) {
                l_sText.Format("t%04d", i);
                return l_sText;
            }
        }
        return "?";
    default:
        if (IsEngineStructureType(a_nType)) {
            l_sText.Format("e%01d", a_nType - TOKEN_ENGINE_STRUCTURE_0);
            return l_sText;
        }
        if (a_nType >= TOKEN_ENGINE_STRUCTURE_IDENTIFIER_0 && a_nType <= TOKEN_ENGINE_STRUCTURE_IDENTIFIER_9) {
            l_sText.Format("e%01d", a_nType - TOKEN_ENGINE_STRUCTURE_IDENTIFIER_0);
            return l_sText;
        }
        return "?";
    }
}

int32_t CScriptCompiler::WriteDebuggerOutputFile(const CTavString& a_sScriptName)
{
    constexpr uint16_t kResTypeNDB = 2064;
    if (!m_bGenerateDebuggerOutput) {
        return 0;
    }
    CScriptDebugInfo l_info;
    for (const CTavString& l_sName : m_asDebugFileNames) {
        CScriptDebugFile l_file;
        l_file.m_sName = l_sName;
        l_file.m_bCompiledScript = l_sName == a_sScriptName ? 1 : 0;
        l_info.m_lFiles.Add(l_file);
    }
    for (int32_t i = 0; i < m_nMaxStructures; ++i) {
        const CScriptCompilerStructureEntry& l_entry = m_pcStructList[i];
        CScriptDebugStructure l_structure;
        l_structure.m_sName = l_entry.m_sName;
        for (int32_t k = l_entry.m_nFieldStart; k <= l_entry.m_nFieldEnd && k < m_nMaxStructureFields; ++k) {
            const CScriptCompilerStructureFieldEntry& l_entryField = m_pcStructFieldList[k];
            CScriptDebugField l_field;
            l_field.m_sType = GetDebugTypeCode(l_entryField.m_pchType, l_entryField.m_sStructureName);
            l_field.m_sName = l_entryField.m_sVarName;
            l_structure.m_lFields.Add(l_field);
        }
        l_info.m_lStructures.Add(l_structure);
    }
    // Every identifier of the compile: its functions, "#loader", "#globals" and its constants.
    for (int32_t i = m_nPredefinedIdentifiers; i < m_nOccupiedIdentifiers; ++i) {
        const CScriptCompilerIdListEntry& l_entry = m_pcIdentifierList[i];
        CScriptDebugFunction l_function;
        l_function.m_nStart = l_entry.m_nBinaryDestinationStart;
        l_function.m_nEnd = l_entry.m_nBinaryDestinationStart >= 0 ? l_entry.m_nBinaryDestinationFinish : ndb::kNoAddress;
        l_function.m_sReturnType = GetDebugTypeCode(l_entry.m_nReturnType, l_entry.m_sStructureReturnName);
        l_function.m_sName = l_entry.m_sIdentifier;
        for (int32_t p = 0; p < l_entry.m_nParameters; ++p) {
            l_function.m_lParameterTypes.Add(
                GetDebugTypeCode(l_entry.m_pchParameters[p], l_entry.m_psStructureParameterNames[p]));
        }
        l_info.m_lFunctions.Add(l_function);
    }
    for (int32_t l_nIndex : m_anVariableOrder) {
        const CScriptCompilerVariableTrace& l_trace = m_aVariableTraces[static_cast<size_t>(l_nIndex)];
        CScriptDebugVariable l_variable;
        l_variable.m_nStart = l_trace.m_nStart;
        l_variable.m_nEnd = l_trace.m_nEnd;
        l_variable.m_nLocation = l_trace.m_nLocation;
        l_variable.m_sType = GetDebugTypeCode(l_trace.m_nType, l_trace.m_sStructureName);
        l_variable.m_sName = l_trace.m_sName;
        l_info.m_lVariables.Add(l_variable);
    }
    for (int32_t l_nIndex : m_anLineOrder) {
        const CScriptCompilerLineTrace& l_trace = m_aLineTraces[static_cast<size_t>(l_nIndex)];
        CScriptDebugLine l_line;
        l_line.m_nFile = l_trace.m_nFile;
        l_line.m_nLine = l_trace.m_nLine;
        l_line.m_nStart = l_trace.m_nStart;
        l_line.m_nEnd = l_trace.m_nEnd;
        l_info.m_lLines.Add(l_line);
    }

    const CTavString l_sText = l_info.WriteText();
    if (l_sText.IsEmpty()) {
        return SCRIPT_ERROR_WRITE_FAILED;
    }
    CTavString l_sFile;
    l_sFile.Format("%s:%s", m_sOutputAlias.CStr(), a_sScriptName.CStr());
    {
        CTavFile l_file(l_sFile, kResTypeNDB, "w");
        if (!l_file.IsOpen()) {
            return SCRIPT_ERROR_WRITE_FAILED;
        }
        if (l_file.Write(l_sText.CStr(), 1, l_sText.GetLength()) != l_sText.GetLength() || !l_file.Flush()) {
            return SCRIPT_ERROR_WRITE_FAILED;
        }
    }
    if (m_bAutomaticRefreshOutput && g_pTavResMan != nullptr) {
        CTavString l_sFolder;
        l_sFolder.Format("%s:", m_sOutputAlias.CStr());
        g_pTavResMan->UpdateResourceDirectory(l_sFolder);
    }
    return 0;
}
