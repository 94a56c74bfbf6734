// The debugger's reading of a script's debug information and the lookups built on it: the source
// line of an instruction pointer, the function holding it, the call frames on the value stack,
// and how types and values are shown.
//
// Frame layout on the value stack (cells, growing upward):
//
//   SP ->  +------------------+  top of frame 0 (innermost)
//          | frame 0 variables|  frame size(f0, current pointer) / 4 cells
//          +------------------+  bottom of frame 0 = top of frame 1
//          | frame 1 variables|  frame size(f1, return entry depth - 1) / 4 cells
//          +------------------+  ...
//
// A variable lies in cell bottom + location / 4 of its frame.
#include <cstdio>

#include "platform/numtext.h"
#include "scriptvm/ncsformat.h"
#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/scriptdebugger.h"
#include "scriptvm/virtualmachine.h"
#include "tavbase/resref.h"

namespace {

// Structure sizes stop growing here; nested structures could otherwise overflow the sum.
constexpr int32_t kMaxStructureSize = 1 << 20;

bool IsNamedFunction(const CScriptDebugFunction& a_func, const char* a_pName)
{
    return a_func.m_sName == a_pName;
}

}  // namespace

// Returns 1 only when this call took the resource and its header passed. Once a load has
// succeeded, the loaded flag makes later calls return 0; ReleaseDebugInfo clears the held flag but
// leaves this one set.
int32_t CScriptDebugger::LoadDebugInfo(const CTavString& a_sScriptName)
{
    if (m_bDebugInfoLoaded) {
        return 0;
    }
    m_cDebugInfoHolder.SetResRef(CResRef(a_sScriptName));
    CResNDB* l_pRes = m_cDebugInfoHolder.m_pRes;
    // A failed Demand leaves nothing to release, so this path only empties the holder. The header
    // check below comes after a successful Demand and has to give it back first.
    if (l_pRes == nullptr || l_pRes->Demand() == nullptr) {
        m_cDebugInfoHolder.SetResRef(CResRef(""));
        return 0;
    }
    if (!CScriptDebugInfo::CheckHeader(l_pRes->GetNDBDataPtr(), l_pRes->GetNDBSize())) {
        l_pRes->Release();
        m_cDebugInfoHolder.SetResRef(CResRef(""));
        return 0;
    }
    m_bDebugInfoLoaded = 1;
    m_bDebugInfoHeld = 1;
    return 1;
}

// The held flag pairs one Release with the one successful Demand, so a second call releases
// nothing. The release must come before the holder is emptied, because the resource is reached
// through the holder.
void CScriptDebugger::ReleaseDebugInfo()
{
    if (m_bDebugInfoHeld && m_cDebugInfoHolder.m_pRes != nullptr) {
        m_cDebugInfoHolder.m_pRes->Release();
    }
    m_bDebugInfoHeld = 0;
    m_cDebugInfoHolder.SetResRef(CResRef(""));
}

// Works only between a successful LoadDebugInfo and ReleaseDebugInfo, since the text is read
// straight from the held resource.
int32_t CScriptDebugger::ParseDebugInfo()
{
    CResNDB* l_pRes = m_cDebugInfoHolder.m_pRes;
    if (!m_bDebugInfoHeld || l_pRes == nullptr) {
        return 0;
    }
    return ParseDebugText(l_pRes->GetNDBDataPtr(), l_pRes->GetNDBSize());
}

int32_t CScriptDebugger::ParseDebugText(const char* a_pText, int64_t a_nSize)
{
    // Emptied before the read, so a failed parse cannot leave sizes that belong to an earlier
    // structure table.
    m_lStructureSizes.SetSize(0);
    if (!m_cInfo.Read(a_pText, a_nSize)) {
        return 0;
    }
    // Shifts the table's addresses down by the header size, so that they count from the first code
    // byte, as instruction pointers do. It must run exactly once for each read; a second shift
    // would misplace every lookup.
    m_cInfo.MoveAddresses(-ncs::kHeaderSize);
    ComputeStructureSizes();
    return 1;
}

// Builds the sizes in table order, one entry for each structure, so a structure can only use sizes
// already computed. With structure 0 holding two ints (8 bytes), a structure 1 with a field of
// type t0 and a float gets 8 + 4 = 12.
void CScriptDebugger::ComputeStructureSizes()
{
    m_lStructureSizes.SetSize(0);
    for (int32_t i = 0; i < m_cInfo.m_lStructures.num; ++i) {
        const CScriptDebugStructure& l_struct = m_cInfo.m_lStructures.element[i];
        int32_t l_nSize = 0;
        for (int32_t j = 0; j < l_struct.m_lFields.num; ++j) {
            const int32_t l_nNested = StructureOf(l_struct.m_lFields.element[j].m_sType);
            int32_t l_nField = 4;
            // Only a structure earlier in the table lends its size. A field naming its own or a
            // later structure counts as 4 bytes, which keeps a self-containing type from
            // recursing.
            if (l_nNested >= 0 && l_nNested < i && l_nNested < m_lStructureSizes.num) {
                l_nField = m_lStructureSizes.element[l_nNested];
            } else if (l_nNested < 0) {
                l_nField = GetTypeSize(l_struct.m_lFields.element[j].m_sType);
            }
            // Both terms are at most the cap, so their sum stays within int32 before it is
            // compared.
            l_nSize = l_nSize + l_nField > kMaxStructureSize ? kMaxStructureSize : l_nSize + l_nField;
        }
        m_lStructureSizes.Add(l_nSize);
    }
}

// Turns a type code such as t2 into an index into the structure table. With three structures t2
// gives 2 and t3 gives -1; any code that does not begin with t gives -1 as well.
int32_t CScriptDebugger::StructureOf(const CTavString& a_sType) const
{
    if (a_sType[0] != 't') {
        return -1;
    }
    const int32_t l_nIndex = qdv::num::ParseLong32(a_sType.CStr() + 1);
    return (l_nIndex >= 0 && l_nIndex < m_cInfo.m_lStructures.num) ? l_nIndex : -1;
}

// Reads just the one digit after the e, so the result runs from 0 to 9, or is -1 for any other
// code.
int32_t CScriptDebugger::EngineKindOf(const CTavString& a_sType)
{
    if (a_sType[0] != 'e' || a_sType[1] < '0' || a_sType[1] > '9') {
        return -1;
    }
    return a_sType[1] - '0';
}

// Gives the index of the line entry covering the pointer, or -1. With starts 0, 10, 20, 30 and
// pointer 25 the search begins at entry 0 with step 2, moves to entry 2 and stops there, as 20 <=
// 25 < 30. An exact search for 25 then fails, while one for 20 gives entry 2.
int32_t CScriptDebugger::FindLine(int32_t a_nInstructPtr, int32_t a_bExact) const
{
    const int32_t l_nCount = m_cInfo.m_lLines.num;
    if (l_nCount <= 0) {
        return -1;
    }
    const CScriptDebugLine* l_pLines = m_cInfo.m_lLines.element;
    // Halving search over the entries in table order. The entries are meant to be sorted by start;
    // when a hostile file does not keep that order the walk still ends, at the latest when it
    // leaves either end of the table or has made more moves than there are entries.
    int32_t l_nPosition = 0;
    int32_t l_nStep = l_nCount / 2;
    int32_t l_nFound = -1;
    for (int64_t l_nMoves = 0; l_nMoves <= static_cast<int64_t>(l_nCount) + 64; ++l_nMoves) {
        // The pointer lies before the first start. A plain search settles for entry 0; an exact
        // one is turned down by the check at the end.
        if (l_nPosition < 0) {
            l_nFound = 0;
            break;
        }
        if (l_nPosition >= l_nCount) {
            l_nFound = l_nCount - 1;
            break;
        }
        // The last entry has no successor to bound it, so it covers every pointer from its start
        // on. Testing this first also keeps the reads of the next entry inside the table.
        const bool l_bLast = l_nPosition == l_nCount - 1;
        if (l_pLines[l_nPosition].m_nStart <= a_nInstructPtr &&
            (l_bLast || l_pLines[l_nPosition + 1].m_nStart > a_nInstructPtr)) {
            l_nFound = l_nPosition;
            break;
        }
        if (!l_bLast && l_pLines[l_nPosition + 1].m_nStart <= a_nInstructPtr) {
            l_nPosition += l_nStep;
        } else {
            l_nPosition -= l_nStep;
        }
        // The step stays at 1 or more so that the walk can still reach a neighbour. In a table of
        // one entry the first step is 0, and this line is what lets the next move leave the table.
        l_nStep = l_nStep / 2 < 1 ? 1 : l_nStep / 2;
    }
    // Still -1 only when the move limit ran out without a match.
    if (l_nFound < 0) {
        return -1;
    }
    if (a_bExact && l_pLines[l_nFound].m_nStart != a_nInstructPtr) {
        return -1;
    }
    return l_nFound;
}

// Compares file and line rather than entry indexes, because several entries may stand for the same
// source line. When either index is outside the table the indexes themselves are compared: -1 and
// -1 are the same, -1 and 3 are not.
int32_t CScriptDebugger::IsSameSourceLine(int32_t a_nLineA, int32_t a_nLineB) const
{
    const int32_t l_nCount = m_cInfo.m_lLines.num;
    if (a_nLineA < 0 || a_nLineB < 0 || a_nLineA >= l_nCount || a_nLineB >= l_nCount) {
        return a_nLineA == a_nLineB ? 1 : 0;
    }
    const CScriptDebugLine& l_a = m_cInfo.m_lLines.element[a_nLineA];
    const CScriptDebugLine& l_b = m_cInfo.m_lLines.element[a_nLineB];
    return l_a.m_nFile == l_b.m_nFile && l_a.m_nLine == l_b.m_nLine ? 1 : 0;
}

// The end address is exclusive, so of two adjoining functions only the second holds the address
// where they meet. If ranges overlap, the first in the table wins; -1 means that no function holds
// the pointer.
int32_t CScriptDebugger::FindFunction(int32_t a_nInstructPtr) const
{
    for (int32_t i = 0; i < m_cInfo.m_lFunctions.num; ++i) {
        const CScriptDebugFunction& l_func = m_cInfo.m_lFunctions.element[i];
        if (l_func.m_nStart <= a_nInstructPtr && a_nInstructPtr < l_func.m_nEnd) {
            return i;
        }
    }
    return -1;
}

int32_t CScriptDebugger::IsLive(const CScriptDebugVariable& a_var, int32_t a_nFunction, int32_t a_nInstructPtr) const
{
    // A variable without an end address belongs to the function its start lies in, wherever the
    // pointer stands in that function. It therefore counts towards the frame even before the
    // pointer has reached its start.
    if (a_var.m_nEnd == ndb::kNoAddress) {
        if (a_nFunction < 0 || a_nFunction >= m_cInfo.m_lFunctions.num) {
            return 0;
        }
        const CScriptDebugFunction& l_func = m_cInfo.m_lFunctions.element[a_nFunction];
        return l_func.m_nStart <= a_var.m_nStart && a_var.m_nStart < l_func.m_nEnd ? 1 : 0;
    }
    // Both ends are inclusive here, unlike a function's range: a variable from 10 to 20 is live at
    // 20 and not at 21. The function index plays no part in this case.
    return a_var.m_nStart <= a_nInstructPtr && a_nInstructPtr <= a_var.m_nEnd ? 1 : 0;
}

// Adds up the bytes of all live variables; two ints and a 12-byte structure make 20 bytes, or 5
// cells. An unknown function gives 0, so GetFrame treats its frame as empty.
int32_t CScriptDebugger::GetFrameSize(int32_t a_nFunction, int32_t a_nInstructPtr) const
{
    if (a_nFunction < 0 || a_nFunction >= m_cInfo.m_lFunctions.num) {
        return 0;
    }
    int64_t l_nSize = 0;
    for (int32_t i = 0; i < m_cInfo.m_lVariables.num; ++i) {
        const CScriptDebugVariable& l_var = m_cInfo.m_lVariables.element[i];
        if (IsLive(l_var, a_nFunction, a_nInstructPtr)) {
            l_nSize += GetTypeSize(l_var.m_sType);
        }
    }
    // This function's frame holds one cell more than its variables account for. Without it, its
    // bottom and the frames further out would come out one cell too high.
    if (IsNamedFunction(m_cInfo.m_lFunctions.element[a_nFunction], "#globals")) {
        l_nSize += 4;
    }
    return l_nSize > INT32_MAX ? INT32_MAX : static_cast<int32_t>(l_nSize);
}

// Lets a caller walk a frame upward by passing back the location it got last. Variables at 8, 0
// and 4 come out as 0, 4, 8 when the walk starts from -1. The comparison is strict, so of several
// live variables at one location only the first in the table is given.
int32_t CScriptDebugger::GetNextLiveVariable(int32_t a_nFunction, int32_t a_nInstructPtr, int32_t a_nLocation) const
{
    int32_t l_nBest = -1;
    for (int32_t i = 0; i < m_cInfo.m_lVariables.num; ++i) {
        const CScriptDebugVariable& l_var = m_cInfo.m_lVariables.element[i];
        if (l_var.m_nLocation <= a_nLocation || !IsLive(l_var, a_nFunction, a_nInstructPtr)) {
            continue;
        }
        if (l_nBest < 0 || l_var.m_nLocation < m_cInfo.m_lVariables.element[l_nBest].m_nLocation) {
            l_nBest = i;
        }
    }
    return l_nBest;
}

int32_t CScriptDebugger::GetParameterVariable(int32_t a_nFunction, int32_t a_nParameter) const
{
    if (a_nFunction < 0 || a_nFunction >= m_cInfo.m_lFunctions.num) {
        return -1;
    }
    const CScriptDebugFunction& l_func = m_cInfo.m_lFunctions.element[a_nFunction];
    const int32_t l_nParameters = l_func.m_lParameterTypes.num;
    if (a_nParameter < 0 || a_nParameter >= l_nParameters) {
        return -1;
    }
    // The variables starting with the function are its return value (when it has one) and then
    // its parameters from the last to the first.
    const int32_t l_nReturn = l_func.m_sReturnType == "v" ? 0 : 1;
    // For a function returning int with two parameters, parameter 0 is the third variable (1 + 2 -
    // 0) and parameter 1 the second. In a void function they are the second and the first.
    const int32_t l_nWanted = l_nReturn + l_nParameters - a_nParameter;
    int32_t l_nSeen = 0;
    for (int32_t i = 0; i < m_cInfo.m_lVariables.num; ++i) {
        // The count goes up only when the start address matches, because the right side of the &&
        // is not evaluated otherwise. The result depends on the variables keeping their table
        // order.
        if (m_cInfo.m_lVariables.element[i].m_nStart == l_func.m_nStart && ++l_nSeen == l_nWanted) {
            return i;
        }
    }
    return -1;
}

CTavString CScriptDebugger::GetTypeName(const CTavString& a_sType) const
{
    switch (a_sType[0]) {
    case 'v': return CTavString("void");
    case 'i': return CTavString("int");
    case 'f': return CTavString("float");
    case 's': return CTavString("string");
    case 'o': return CTavString("object");
    case 't': {
        const int32_t l_nStruct = StructureOf(a_sType);
        return l_nStruct >= 0 ? CTavString("struct ") + m_cInfo.m_lStructures.element[l_nStruct].m_sName : CTavString();
    }
    case 'e': {
        CTavString l_sName;
        const int32_t l_nKind = EngineKindOf(a_sType);
        // Names of engine types come from the command implementer, so without a machine or an
        // implementer the name stays empty.
        CScriptCommandInterface* l_pImplementer = m_pVM != nullptr ? m_pVM->GetCommandImplementer() : nullptr;
        if (l_nKind >= 0 && l_pImplementer != nullptr) {
            l_pImplementer->GetEngineStructureName(l_sName, l_nKind);
        }
        return l_sName;
    }
    default: return CTavString();
    }
}

// Gives bytes, not cells. Everything but void and a structure with a computed size is one cell of
// 4 bytes, including a structure code whose index is out of range.
int32_t CScriptDebugger::GetTypeSize(const CTavString& a_sType) const
{
    if (a_sType[0] == 'v') {
        return 0;
    }
    if (a_sType[0] == 't') {
        const int32_t l_nStruct = StructureOf(a_sType);
        return (l_nStruct >= 0 && l_nStruct < m_lStructureSizes.num) ? m_lStructureSizes.element[l_nStruct] : 4;
    }
    return 4;
}

// Shows the cell as the debug type says, after checking it against the type the stack holds. An
// empty text means that the cell is off the stack or its type does not fit; structures and engine
// types give {} without the stack being read.
CTavString CScriptDebugger::GetValueText(const CTavString& a_sType, int32_t a_nCell) const
{
    const char l_cCode = a_sType[0];
    if (l_cCode != 'i' && l_cCode != 'f' && l_cCode != 'o' && l_cCode != 's') {
        return CTavString("{}");
    }
    const CVirtualMachineStack& l_stack = m_pVM->m_cRunTimeStack;
    if (a_nCell < 0 || a_nCell >= l_stack.m_nStackPointer) {
        return CTavString();
    }
    const uint8_t l_nType = l_stack.GetType(a_nCell);
    CTavString l_sText;
    if (l_cCode == 's') {
        if (l_nType == CVirtualMachineStack::kTypeString) {
            l_sText.Format("%c%s%c", 0x22, l_stack.GetString(a_nCell).CStr(), 0x22);
        }
        return l_sText;
    }
    // Words of another cell type are shown as the code says; pointers are never shown.
    if (l_nType != CVirtualMachineStack::kTypeInt && l_nType != CVirtualMachineStack::kTypeFloat &&
        l_nType != CVirtualMachineStack::kTypeObject) {
        return l_sText;
    }
    if (l_cCode == 'i') {
        l_sText.Format("%d", l_stack.GetInteger(a_nCell));
    } else if (l_cCode == 'f') {
        // The decimal separator of %f follows the current locale, so the scope has to be alive
        // during the Format call.
        qdv::num::CLocaleScope l_locale;
        l_sText.Format("%f", static_cast<double>(l_stack.GetFloat(a_nCell)));
    } else {
        l_sText.Format("%08x", l_stack.GetWord(a_nCell));
    }
    return l_sText;
}

// Counts the running function plus each return entry above this level's -1. With entries -1, 40,
// -1, 70 the scan stops at the second -1 and gives 4 - 2 = 2 frames. An empty return stack still
// gives 1, for the running function.
int32_t CScriptDebugger::GetFrameCount() const
{
    // Return entries of outer nesting levels lie below the -1 that started this level's run.
    int32_t l_nBase = m_pVM->m_nReturnDepth - 1;
    while (l_nBase > 0 && m_pVM->m_anReturnStack[l_nBase] != -1) {
        --l_nBase;
    }
    const int32_t l_nFrames = m_pVM->m_nReturnDepth - (l_nBase < 0 ? 0 : l_nBase);
    return l_nFrames < 1 ? 1 : l_nFrames;
}

// Walks outward from the innermost frame, since each frame's top is known only from the bottom of
// the one inside it. With the stack pointer at 20 and frames of 12 and 16 bytes, the bottoms are
// 17 and 13. The results are written only on success. A pointer in no known function still
// succeeds, with function -1 and an empty frame.
int32_t CScriptDebugger::GetFrame(int32_t a_nFrame, int32_t& r_nInstructPtr, int32_t& r_nFunction,
                                  int32_t& r_nBottom) const
{
    if (a_nFrame < 0 || a_nFrame >= GetFrameCount()) {
        return 0;
    }
    int64_t l_nTop = m_pVM->m_cRunTimeStack.m_nStackPointer;
    for (int32_t k = 0; k <= a_nFrame; ++k) {
        const int32_t l_nPointer = k == 0 ? *m_pInstructPtr : m_pVM->m_anReturnStack[m_pVM->m_nReturnDepth - k];
        const int32_t l_nFunction = FindFunction(l_nPointer);
        const int64_t l_nBottom = l_nTop - GetFrameSize(l_nFunction, l_nPointer) / 4;
        if (k == a_nFrame) {
            r_nInstructPtr = l_nPointer;
            r_nFunction = l_nFunction;
            // Tops only sink from the stack pointer, so just the lower limit needs clamping. A
            // bottom may come out negative when the debug information claims more cells than the
            // stack has; GetValueText gives an empty text for such cells.
            r_nBottom = l_nBottom < INT32_MIN ? INT32_MIN : static_cast<int32_t>(l_nBottom);
            return 1;
        }
        l_nTop = l_nBottom;
    }
    return 0;
}
