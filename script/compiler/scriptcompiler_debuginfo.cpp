// Debug information of a compile: line and variable traces taken while generating, moved to the
// final code addresses after linking, and written beside the byte code.
//
// A line trace covers the code of one statement (from its line start to its line end); a source
// line that holds nested statements counts its nesting, so only the outermost end records it. A
// variable trace records where a variable lives (its slot position relative to the end of the
// globals) and the code over which it is in scope. Line traces are taken only with the debugger
// output option; variable traces are always taken, since the listing shows them too.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scriptcodegentypes.h"
#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptcompilererrors.h"
#include "scriptvm/ndbformat.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavresman.h"

using namespace scriptcodegen;

// Adds a closed trace that runs from m_nOpenLineStart to a_nAddress, both addresses as generated,
// before placement. The file number stored is an index into m_asDebugFileNames, which grows as
// files first turn up here. It is a different numbering from a_nFileReference, which indexes
// m_psCompileFileNames.
void CScriptCompiler::RecordLineTrace(int32_t a_nFileReference, int32_t a_nLine, int32_t a_nAddress)
{
    // Recorded against the file's number in the debug file table; the line stays open. Lines
    // come file after file, so the number found last is tried first.
    const bool l_bNamedFile = a_nFileReference >= 0 && a_nFileReference < m_nNumCompileFileNames;
    // A reference outside the compile's file names falls back to the name in the first include
    // slot, so the line still gets a file.
    const CTavString& l_sFile = l_bNamedFile ? m_psCompileFileNames[a_nFileReference] : m_aIncludeSlots[0].m_sFileName;
    int32_t l_nFile = -1;
    // Both tests are needed: after a line of an unnamed file the remembered reference is -1, and
    // an unnamed reference can be -1 as well. A hit makes the loop below end before its first
    // step.
    if (l_bNamedFile && a_nFileReference == m_nLastTraceFileReference) {
        l_nFile = m_nLastTraceFile;
    }
    for (size_t i = 0; l_nFile < 0 && i < m_asDebugFileNames.size(); ++i) {
        // The comparison is by name, so two references with the same name share one entry of the
        // debug file table.
        if (m_asDebugFileNames[i] == l_sFile) {
            l_nFile = static_cast<int32_t>(i);
        }
    }
    if (l_nFile < 0) {
        // With the table full, a line of a file not yet in it is dropped whole, and the remembered
        // file stays as it was. Lines of files already listed are still recorded.
        if (static_cast<int32_t>(m_asDebugFileNames.size()) >= kMaxDebugFileNames) {
            return;
        }
        l_nFile = static_cast<int32_t>(m_asDebugFileNames.size());
        m_asDebugFileNames.push_back(l_sFile);
    }
    m_nLastTraceFileReference = l_bNamedFile ? a_nFileReference : -1;
    m_nLastTraceFile = l_nFile;
    CScriptCompilerLineTrace l_trace;
    l_trace.m_nFile = l_nFile;
    l_trace.m_nLine = a_nLine;
    l_trace.m_nStart = m_nOpenLineStart;
    l_trace.m_nEnd = a_nAddress;
    m_aLineTraces.push_back(l_trace);
}

// Opens the trace of a variable coming into scope. Its end is left unset here; TraceVariableOut
// later finds the trace by type, name and location and fills the end in, so both must compute the
// location the same way.
void CScriptCompiler::TraceVariableIn(int32_t a_nVariable, int32_t a_nPosition)
{
    if (a_nVariable < 0 || a_nVariable > m_nOccupiedVariables) {
        return;
    }
    const CScriptCompilerVarStackEntry& l_variable = m_pcVarStackList[a_nVariable];
    // Inside a function the position is counted from the end of the globals: with a global size of
    // 12, position 20 becomes location 8. While the globals themselves are being defined the
    // position is kept as it is.
    const int32_t l_nLocation = a_nPosition - (m_bGlobalVariableDefinition ? 0 : m_nGlobalVariableSize);
    if (m_bOutputListing) {
        WriteListingText("Var In! %s at %08x:Loc %05d\n", l_variable.m_sVarName.CStr(),
                         static_cast<uint32_t>(m_nOutputCodeAddress), l_nLocation);
        WriteListingTypeLine("Var Type: ", l_variable.m_nVarType, l_variable.m_sVarStructureName);
    }
    // The listing lines above come before this test, so they appear whether or not debugger output
    // is wanted.
    if (!m_bGenerateDebuggerOutput) {
        return;
    }
    CScriptCompilerVariableTrace& l_trace = m_aVariableTraces.emplace_back();
    l_trace.m_nType = l_variable.m_nVarType;
    // KeepTraceText grows a different vector from the one l_trace points into, so the reference
    // stays valid across these calls. Another emplace_back on m_aVariableTraces could make it
    // dangle.
    l_trace.m_nName = KeepTraceText(l_variable.m_sVarName);
    l_trace.m_nNameLength = static_cast<uint32_t>(l_variable.m_sVarName.GetLength());
    // Structure names are stored for kTypeStruct alone, so the code that reads or compares them
    // must look at the type first.
    if (l_variable.m_nVarType == kTypeStruct) {
        l_trace.m_nStructureName = KeepTraceText(l_variable.m_sVarStructureName);
        l_trace.m_nStructureNameLength = static_cast<uint32_t>(l_variable.m_sVarStructureName.GetLength());
    }
    l_trace.m_nLocation = l_nLocation;
    l_trace.m_nStart = m_nOutputCodeAddress;
}

// Appends the text and a closing zero to one shared character array and returns the offset where
// it starts. Traces hold offsets rather than pointers because growing the array can move it. With
// 10 characters stored, a text of length 2 takes places 10 to 12, returns 10, and the next text
// starts at 13. An empty text still takes one place, for its zero.
uint32_t CScriptCompiler::KeepTraceText(const CTavString& a_sText)
{
    const size_t l_nOffset = m_acTraceTexts.size();
    const size_t l_nLength = static_cast<size_t>(a_sText.GetLength());
    m_acTraceTexts.resize(l_nOffset + l_nLength + 1);  // the zero after the text comes with it
    if (l_nLength != 0) {
        memcpy(m_acTraceTexts.data() + l_nOffset, a_sText.CStr(), l_nLength);
    }
    return static_cast<uint32_t>(l_nOffset);
}

// Closes the trace that TraceVariableIn opened for this variable, at the current output address.
// If no open trace matches, it records one that has an end but no start, which relocation then
// assigns to a function by its end address.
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
    // Searching from the back finds the most recent open trace first, so when a name is used again
    // at the same location the newest one is closed. Traces already closed have an end other than
    // -1 and are passed over.
    for (size_t i = m_aVariableTraces.size(); i-- > 0;) {
        CScriptCompilerVariableTrace& l_trace = m_aVariableTraces[i];
        if (l_trace.m_nEnd == -1 && l_trace.m_nType == l_variable.m_nVarType &&
            IsTraceText(l_trace.m_nName, l_trace.m_nNameLength, l_variable.m_sVarName) && l_trace.m_nLocation == l_nLocation &&
            (!l_bStructure ||
             IsTraceText(l_trace.m_nStructureName, l_trace.m_nStructureNameLength, l_variable.m_sVarStructureName))) {
            l_trace.m_nEnd = m_nOutputCodeAddress;
            return;
        }
    }
    // No matching open trace: the new one leaves m_nStart unset, and the relocation code tests for
    // -1 before it shifts either address.
    CScriptCompilerVariableTrace& l_trace = m_aVariableTraces.emplace_back();
    l_trace.m_nType = l_variable.m_nVarType;
    l_trace.m_nName = KeepTraceText(l_variable.m_sVarName);
    l_trace.m_nNameLength = static_cast<uint32_t>(l_variable.m_sVarName.GetLength());
    if (l_bStructure) {
        l_trace.m_nStructureName = KeepTraceText(l_variable.m_sVarStructureName);
        l_trace.m_nStructureNameLength = static_cast<uint32_t>(l_variable.m_sVarStructureName.GetLength());
    }
    l_trace.m_nLocation = l_nLocation;
    l_trace.m_nEnd = m_nOutputCodeAddress;
}

// In final address order: the function placed at each address in turn, until no function starts
// there. Traces of functions left out are never relocated and never written.
void CScriptCompiler::RelocateDebugInfo()
{
    // These two lists hold trace indexes in the order in which the records are written, and their
    // sizes are the counts given in the file header. They are cleared here but the traces'
    // m_bRelocated marks are not, so a second run over the same traces would leave both lists
    // empty.
    m_anLineOrder.clear();
    m_anVariableOrder.clear();
    // The first function of the list that is placed at each address.
    std::unordered_map<int32_t, int32_t> l_placedAt;
    for (int32_t i = m_nPredefinedIdentifiers; i < m_nOccupiedIdentifiers; ++i) {
        const CScriptCompilerIdListEntry& l_entry = m_pcIdentifierList[i];
        // The finish must lie beyond the start, or the walk below would stay at the same address
        // for ever. A negative start location marks an entry without generated code to move.
        if (l_entry.m_nIdentifierType == SCRIPT_IDENTIFIER_FUNCTION && l_entry.m_nBinaryStartLocation >= 0 &&
            l_entry.m_nBinaryDestinationFinish > l_entry.m_nBinaryDestinationStart) {
            // emplace does not replace an existing key, which is what keeps the first function of
            // the list when several share an address.
            l_placedAt.emplace(l_entry.m_nBinaryDestinationStart, i);
        }
    }
    std::vector<const CScriptCompilerIdListEntry*> l_functions;
    int32_t l_nAddress = ncs::kHeaderSize;
    // Each function's finish is the next address looked up. If one function fills the first 40
    // bytes after the header and the next 50, the lookups are at header size, header size + 40 and
    // header size + 90. A gap ends the walk, and functions placed after it get no debug records.
    while (l_nAddress < m_nFinalBinarySize) {
        const auto l_it = l_placedAt.find(l_nAddress);
        if (l_it == l_placedAt.end()) {
            break;
        }
        const CScriptCompilerIdListEntry* l_pFunction = &m_pcIdentifierList[l_it->second];
        l_functions.push_back(l_pFunction);
        l_nAddress = l_pFunction->m_nBinaryDestinationFinish;
    }
    // The grouped way is tried first. The slower loop below scans all traces once per function and
    // gives each trace to the first function, in final order, whose range holds it, so it also
    // copes with overlapping ranges.
    if (RelocateDisjointFunctionDebugInfo(l_functions)) {
        return;
    }
    for (const CScriptCompilerIdListEntry* l_pFunction : l_functions) {
        RelocateFunctionDebugInfo(*l_pFunction);
    }
}

// Functions are generated one after the other, so their code ranges before placement never
// overlap and each trace belongs to at most one of them: one pass over the traces sorts them into
// the functions, which then take them in final address order. The result is that of relocating
// function by function; false, with nothing changed, when two ranges do overlap.
bool CScriptCompiler::RelocateDisjointFunctionDebugInfo(const std::vector<const CScriptCompilerIdListEntry*>& a_functions)
{
    struct Range {
        int32_t m_nStart;
        int32_t m_nEnd;
        // Index into a_functions, hence the place in final address order; it survives the sort by
        // generated address.
        size_t m_nFunction;
    };
    std::vector<Range> l_ranges;
    l_ranges.reserve(a_functions.size());
    for (size_t j = 0; j < a_functions.size(); ++j) {
        const CScriptCompilerIdListEntry& l_function = *a_functions[j];
        // An empty range can own no address, and leaving it out keeps the neighbour test and the
        // search below simple.
        if (l_function.m_nBinaryStartLocation < l_function.m_nBinaryEndLocation) {
            l_ranges.push_back({l_function.m_nBinaryStartLocation, l_function.m_nBinaryEndLocation, j});
        }
    }
    std::sort(l_ranges.begin(), l_ranges.end(), [](const Range& a, const Range& b) { return a.m_nStart < b.m_nStart; });
    for (size_t k = 1; k < l_ranges.size(); ++k) {
        // Comparing neighbours is enough once the ranges are sorted by start. Ends are exclusive,
        // so [10,20) and [20,35) may touch, while [10,20) and [19,35) count as overlapping.
        if (l_ranges[k].m_nStart < l_ranges[k - 1].m_nEnd) {
            return false;
        }
    }
    // The function whose range holds the address, or a_functions.size(). Traces come mostly in
    // code order, so the range found last is tried before the search.
    size_t l_nLastRange = 0;
    auto l_owner = [&](int32_t a_nAddress) {
        if (l_nLastRange < l_ranges.size() && a_nAddress >= l_ranges[l_nLastRange].m_nStart &&
            a_nAddress < l_ranges[l_nLastRange].m_nEnd) {
            return l_ranges[l_nLastRange].m_nFunction;
        }
        // Finds the first range that starts after the address; the one before it is the only
        // candidate. With [10,20) and [30,40), address 35 steps back to the second range and
        // belongs to it, 25 steps back to the first but lies past its end, and 5 has no range
        // before it.
        auto l_it = std::upper_bound(l_ranges.begin(), l_ranges.end(), a_nAddress,
                                     [](int32_t a, const Range& r) { return a < r.m_nStart; });
        if (l_it == l_ranges.begin()) {
            return a_functions.size();
        }
        --l_it;
        if (a_nAddress >= l_it->m_nEnd) {
            return a_functions.size();
        }
        l_nLastRange = static_cast<size_t>(l_it - l_ranges.begin());
        return l_it->m_nFunction;
    };

    // Each trace's function, then the traces grouped by function in their own order (a counting
    // sort: one array for all functions instead of a list each). r_starts[j] is where function j's
    // traces begin in r_order; the traces of no function come last.
    const size_t l_nFunctions = a_functions.size();
    auto l_group = [l_nFunctions](const std::vector<uint32_t>& a_owners, std::vector<uint32_t>& r_starts,
                                  std::vector<int32_t>& r_order) {
        // There are l_nFunctions + 1 groups, counting the one for traces of no function, and one
        // more entry closes the last group. This lets r_starts[j + 1] serve as the end of any
        // group j.
        r_starts.assign(l_nFunctions + 2, 0);
        for (const uint32_t j : a_owners) {
            // Counting one place further on turns the counts into starts when summed. For two
            // functions and owners 1, 0, 1, 2 the counts are 0, 1, 2, 1 and the starts 0, 1, 3, 4.
            ++r_starts[j + 1];
        }
        for (size_t j = 1; j < r_starts.size(); ++j) {
            r_starts[j] += r_starts[j - 1];
        }
        // A working copy of the starts moves forward as places are filled, while r_starts keeps
        // the group bounds for the caller. Owners 1, 0, 1, 2 give the order 1, 0, 2, 3: within a
        // group the trace indexes still rise.
        std::vector<uint32_t> l_next(r_starts.begin(), r_starts.end() - 1);
        r_order.resize(a_owners.size());
        for (size_t i = 0; i < a_owners.size(); ++i) {
            r_order[l_next[a_owners[i]]++] = static_cast<int32_t>(i);
        }
    };
    // Traces are recorded in code order, so each function's traces usually lie side by side: one
    // run [r_first[j], r_end[j]) a function then stands for the grouping, without an owner and an
    // order entry per trace. Takes trace i of function j; false when j's traces lie apart.
    auto l_extendRun = [l_nFunctions](size_t j, size_t i, std::vector<uint32_t>& r_first, std::vector<uint32_t>& r_end) {
        // A trace of no function is passed over without complaint, but it takes up an index, so
        // one lying between two traces of the same function still breaks that function's run.
        if (j >= l_nFunctions) {
            return true;
        }
        // An end of 0 means that the function has no trace yet, since a run that holds trace i
        // ends at i + 1 or later. Such a function keeps the empty run [0, 0).
        if (r_end[j] == 0) {
            r_first[j] = static_cast<uint32_t>(i);
            r_end[j] = static_cast<uint32_t>(i + 1);
            return true;
        }
        // Traces 3 and 4 give the run [3, 5). If the function's next trace is 6, the end 5 does
        // not match and the caller has to group instead.
        if (r_end[j] == i) {
            ++r_end[j];
            return true;
        }
        return false;
    };

    std::vector<uint32_t> l_lineFirst(l_nFunctions, 0);
    std::vector<uint32_t> l_lineEnd(l_nFunctions, 0);
    bool l_bLineRuns = true;
    for (size_t i = 0; l_bLineRuns && i < m_aLineTraces.size(); ++i) {
        const CScriptCompilerLineTrace& l_trace = m_aLineTraces[i];
        // Traces already relocated are given to no function, so they are not shifted twice. The
        // loop stops at the first broken run, and the partly filled run arrays are then not used.
        l_bLineRuns = l_extendRun(l_trace.m_bRelocated ? l_nFunctions : l_owner(l_trace.m_nStart), i, l_lineFirst, l_lineEnd);
    }
    std::vector<uint32_t> l_lineStarts;
    std::vector<int32_t> l_lines;
    std::vector<uint32_t> l_owners;
    // The owners are worked out afresh from the first trace on. That is possible because no
    // address has been changed up to this point.
    if (!l_bLineRuns) {
        l_owners.resize(m_aLineTraces.size());
        for (size_t i = 0; i < m_aLineTraces.size(); ++i) {
            const CScriptCompilerLineTrace& l_trace = m_aLineTraces[i];
            l_owners[i] = static_cast<uint32_t>(l_trace.m_bRelocated ? l_nFunctions : l_owner(l_trace.m_nStart));
        }
        l_group(l_owners, l_lineStarts, l_lines);
    }
    std::vector<uint32_t> l_variableFirst(l_nFunctions, 0);
    std::vector<uint32_t> l_variableEnd(l_nFunctions, 0);
    bool l_bVariableRuns = true;
    for (size_t i = 0; l_bVariableRuns && i < m_aVariableTraces.size(); ++i) {
        const CScriptCompilerVariableTrace& l_trace = m_aVariableTraces[i];
        // A trace without a start is placed by its end. With neither, the key is -1, which no
        // range holds, because RelocateDebugInfo takes functions with start locations of 0 or
        // more.
        const int32_t l_nKey = l_trace.m_nStart != -1 ? l_trace.m_nStart : l_trace.m_nEnd;
        l_bVariableRuns = l_extendRun(l_trace.m_bRelocated ? l_nFunctions : l_owner(l_nKey), i, l_variableFirst, l_variableEnd);
    }
    std::vector<uint32_t> l_variableStarts;
    std::vector<int32_t> l_variables;
    if (!l_bVariableRuns) {
        // The owner array is used again for the variables; the line traces no longer need it once
        // they are grouped, and each entry is overwritten here.
        l_owners.resize(m_aVariableTraces.size());
        for (size_t i = 0; i < m_aVariableTraces.size(); ++i) {
            const CScriptCompilerVariableTrace& l_trace = m_aVariableTraces[i];
            const int32_t l_nKey = l_trace.m_nStart != -1 ? l_trace.m_nStart : l_trace.m_nEnd;
            l_owners[i] = static_cast<uint32_t>(l_trace.m_bRelocated ? l_nFunctions : l_owner(l_nKey));
        }
        l_group(l_owners, l_variableStarts, l_variables);
    }
    m_anLineOrder.reserve(m_anLineOrder.size() + m_aLineTraces.size());
    m_anVariableOrder.reserve(m_anVariableOrder.size() + m_aVariableTraces.size());

    // All owners are settled before the first address moves. A moved address can fall into the old
    // range of another function, so looking up owners during this loop could assign traces
    // wrongly.
    for (size_t j = 0; j < l_nFunctions; ++j) {
        // The shift can be negative: a function generated at 500 and placed at 120 has a delta of
        // -380, and its trace from 510 to 530 becomes 130 to 150.
        const int32_t l_nDelta = a_functions[j]->m_nBinaryDestinationStart - a_functions[j]->m_nBinaryStartLocation;
        auto l_moveLine = [&](uint32_t i) {
            CScriptCompilerLineTrace& l_trace = m_aLineTraces[i];
            l_trace.m_nStart += l_nDelta;
            l_trace.m_nEnd += l_nDelta;
            l_trace.m_bRelocated = 1;
            m_anLineOrder.push_back(static_cast<int32_t>(i));
        };
        auto l_moveVariable = [&](uint32_t i) {
            CScriptCompilerVariableTrace& l_trace = m_aVariableTraces[i];
            // -1 means unset and must stay so; shifting it would turn it into a number that looks
            // like an address.
            if (l_trace.m_nStart != -1) {
                l_trace.m_nStart += l_nDelta;
            }
            if (l_trace.m_nEnd != -1) {
                l_trace.m_nEnd += l_nDelta;
            }
            l_trace.m_bRelocated = 1;
            m_anVariableOrder.push_back(static_cast<int32_t>(i));
        };
        if (l_bLineRuns) {
            for (uint32_t i = l_lineFirst[j]; i < l_lineEnd[j]; ++i) {
                l_moveLine(i);
            }
        } else {
            for (uint32_t k = l_lineStarts[j]; k < l_lineStarts[j + 1]; ++k) {
                l_moveLine(static_cast<uint32_t>(l_lines[k]));
            }
        }
        if (l_bVariableRuns) {
            for (uint32_t i = l_variableFirst[j]; i < l_variableEnd[j]; ++i) {
                l_moveVariable(i);
            }
        } else {
            for (uint32_t k = l_variableStarts[j]; k < l_variableStarts[j + 1]; ++k) {
                l_moveVariable(static_cast<uint32_t>(l_variables[k]));
            }
        }
    }
    return true;
}

// Moves the traces of one function by testing every trace against its range as generated. The
// m_bRelocated test matters here: without it, a trace moved for an earlier function could land in
// this function's old range and be shifted again.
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
        // Must choose the same address as the grouped way does, or the two ways would give
        // different results.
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

// Returns either a fixed text or r_aText, so the result has to be used before the same buffer is
// filled again. Both the variable types and the type keyword tokens are accepted, because fields,
// parameters and return types are looked up here as well as traces. The structure name comes as
// pointer and length so that it can be read straight from the trace texts.
const char* CScriptCompiler::DebugTypeText(int32_t a_nType, const char* a_pStructureName, int32_t a_nStructureNameLength,
                                           char (&r_aText)[16]) const
{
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
            const CTavString& l_sName = m_pcStructList[i].m_sName;
            // Lengths are compared first, so memcmp runs only on names of equal length and is left
            // out for an empty name. The first entry that matches gives the number.
            if (l_sName.GetLength() == a_nStructureNameLength &&
                (a_nStructureNameLength == 0 || memcmp(l_sName.CStr(), a_pStructureName, static_cast<size_t>(a_nStructureNameLength)) == 0)) {
                // The number is the index in the structure list, and WriteDebuggerOutputFile
                // writes the structures in that same order. A variable of the structure at index 3
                // is thus given as t0003 and refers to the fourth structure record.
                snprintf(r_aText, sizeof r_aText, "t%04d", i);
                return r_aText;
            }
        }
        return "?";
    default:
        if (IsEngineStructureType(a_nType)) {
            // The digit is the distance from the first engine structure type, so the third one
            // gives e2. The identifier tokens below yield the same codes from their own base.
            snprintf(r_aText, sizeof r_aText, "e%01d", a_nType - TOKEN_ENGINE_STRUCTURE_0);
            return r_aText;
        }
        if (a_nType >= TOKEN_ENGINE_STRUCTURE_IDENTIFIER_0 && a_nType <= TOKEN_ENGINE_STRUCTURE_IDENTIFIER_9) {
            snprintf(r_aText, sizeof r_aText, "e%01d", a_nType - TOKEN_ENGINE_STRUCTURE_IDENTIFIER_0);
            return r_aText;
        }
        return "?";
    }
}

// The same code for callers that hold the name as a string and have no buffer to lend.
CTavString CScriptCompiler::GetDebugTypeCode(int32_t a_nType, const CTavString& a_sStructureName) const
{
    char l_aText[16];
    return DebugTypeText(a_nType, a_sStructureName.CStr(), a_sStructureName.GetLength(), l_aText);
}

namespace {

// Output callback of the debug text writer; a_pFile must be the open file handed to the writer.
// With an item size of 1, the count returned by Write is in bytes, and a short write is reported
// as a failure.
bool WriteDebugTextToFile(void* a_pFile, const char* a_pText, size_t a_nLength)
{
    const int l_nBytes = static_cast<int>(a_nLength);
    return static_cast<CTavFile*>(a_pFile)->Write(a_pText, 1, l_nBytes) == l_nBytes;
}

}  // namespace

// Needs RelocateDebugInfo to have run, since it takes the variable and line records from the order
// lists filled there. Returns 0 without touching a file when debugger output is off, and
// SCRIPT_ERROR_WRITE_FAILED when the file can't be opened, written or closed.
int32_t CScriptCompiler::WriteDebuggerOutputFile(const CTavString& a_sScriptName)
{
    constexpr uint16_t kResTypeNDB = 2064;
    if (!m_bGenerateDebuggerOutput) {
        return 0;
    }
    CTavString l_sFile;
    l_sFile.Format("%s:%s", m_sOutputAlias.CStr(), a_sScriptName.CStr());
    {
        // The inner block ends the file object's life before the resource directory is refreshed
        // further down.
        CTavOverwriteFile l_file(l_sFile, kResTypeNDB);
        if (!l_file.IsOpen()) {
            return SCRIPT_ERROR_WRITE_FAILED;
        }
        // Written record by record straight from the compile's tables: the text never stands in
        // memory whole, only a buffer's worth of it at a time.
        CScriptDebugTextWriter l_writer(WriteDebugTextToFile, &l_file);
        // One buffer serves all records, as each type text is handed to the writer before the next
        // one is made.
        char l_aType[16];
        const int32_t l_nFunctions = std::max(m_nOccupiedIdentifiers - m_nPredefinedIdentifiers, 0);
        // The counts come ahead of the records, so each must match what the loops below write. For
        // traces that is the size of the order lists, not of the trace tables, which may also hold
        // traces of functions left out.
        l_writer.Header(static_cast<int32_t>(m_asDebugFileNames.size()), m_nMaxStructures, l_nFunctions,
                        static_cast<int32_t>(m_anVariableOrder.size()), static_cast<int32_t>(m_anLineOrder.size()));
        for (size_t i = 0; i < m_asDebugFileNames.size(); ++i) {
            const CTavString& l_sName = m_asDebugFileNames[i];
            // The flag marks the file whose name equals that of the script being compiled.
            l_writer.File(static_cast<int32_t>(i), l_sName == a_sScriptName, l_sName.CStr());
        }
        for (int32_t i = 0; i < m_nMaxStructures; ++i) {
            const CScriptCompilerStructureEntry& l_entry = m_pcStructList[i];
            int32_t l_nFields = 0;
            // m_nFieldEnd is inclusive: a start of 4 and an end of 6 make three fields, and an end
            // below the start makes none. The loop that writes the fields must keep the same
            // bounds, or the count would not fit the records.
            for (int32_t k = l_entry.m_nFieldStart; k <= l_entry.m_nFieldEnd && k < m_nMaxStructureFields; ++k) {
                ++l_nFields;
            }
            l_writer.Structure(l_nFields, l_entry.m_sName.CStr());
            for (int32_t k = l_entry.m_nFieldStart; k <= l_entry.m_nFieldEnd && k < m_nMaxStructureFields; ++k) {
                const CScriptCompilerStructureFieldEntry& l_entryField = m_pcStructFieldList[k];
                l_writer.Field(DebugTypeText(l_entryField.m_pchType, l_entryField.m_sStructureName.CStr(),
                                             l_entryField.m_sStructureName.GetLength(), l_aType),
                               l_entryField.m_sVarName.CStr());
            }
        }
        // Every identifier of the compile: its functions, "#loader", "#globals" and its constants.
        for (int32_t i = m_nPredefinedIdentifiers; i < m_nOccupiedIdentifiers; ++i) {
            const CScriptCompilerIdListEntry& l_entry = m_pcIdentifierList[i];
            // A negative parameter count is written as 0, so the count in the record agrees with
            // the parameter lines that follow.
            const int32_t l_nParameters = std::max(l_entry.m_nParameters, 0);
            l_writer.Function(l_entry.m_nBinaryDestinationStart,
                              l_entry.m_nBinaryDestinationStart >= 0 ? l_entry.m_nBinaryDestinationFinish : ndb::kNoAddress,
                              l_nParameters, DebugTypeText(l_entry.m_nReturnType, l_entry.m_sStructureReturnName.CStr(),
                                            l_entry.m_sStructureReturnName.GetLength(), l_aType),
                              l_entry.m_sIdentifier.CStr());
            for (int32_t p = 0; p < l_nParameters; ++p) {
                l_writer.Parameter(DebugTypeText(l_entry.m_pchParameters[p], l_entry.m_psStructureParameterNames[p].CStr(),
                                                 l_entry.m_psStructureParameterNames[p].GetLength(), l_aType));
            }
        }
        for (const int32_t l_nTrace : m_anVariableOrder) {
            const CScriptCompilerVariableTrace& l_trace = m_aVariableTraces[static_cast<size_t>(l_nTrace)];
            l_writer.Variable(l_trace.m_nStart, l_trace.m_nEnd, l_trace.m_nLocation,
                              DebugTypeText(l_trace.m_nType, m_acTraceTexts.data() + l_trace.m_nStructureName,
                                            static_cast<int32_t>(l_trace.m_nStructureNameLength), l_aType),
                              m_acTraceTexts.data() + l_trace.m_nName);
        }
        for (const int32_t l_nTrace : m_anLineOrder) {
            const CScriptCompilerLineTrace& l_trace = m_aLineTraces[static_cast<size_t>(l_nTrace)];
            l_writer.Line(l_trace.m_nFile, l_trace.m_nLine, l_trace.m_nStart, l_trace.m_nEnd);
        }
        // Finish comes before Close, as the writer may still hold buffered text. Close is called
        // here, not left to the end of the block, so that its failure can be returned.
        if (!l_writer.Finish() || !l_file.Close()) {
            return SCRIPT_ERROR_WRITE_FAILED;
        }
    }
    // Reached only after the file has been written and closed without an error, so the refresh of
    // the output folder can find it.
    if (m_bAutomaticRefreshOutput && g_pTavResMan != nullptr) {
        CTavString l_sFolder;
        l_sFolder.Format("%s:", m_sOutputAlias.CStr());
        g_pTavResMan->UpdateResourceDirectory(l_sFolder);
    }
    return 0;
}
