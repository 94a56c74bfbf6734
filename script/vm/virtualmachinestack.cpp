/*
 * Implements the typed cell stack that scripts run on, as two parallel arrays of type tags and
 * values with the stack pointer counting the live cells. Push opens a cell with an empty value,
 * and the typed pushes then fill it in. Text cells share reference-counted blocks whose lengths
 * are charged to a byte budget, while an engine structure belongs to one cell and is copied and
 * destroyed through the machine's implementer. The machine pointer therefore has to be set before
 * engine structures are used. Copying a stack, as situations do, packs the chosen globals and
 * locals together into a new one.
 */
#include "scriptvm/virtualmachinestack.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/virtualmachine.h"

namespace {

CScriptCommandInterface* ImplementerOf(const CVirtualMachine* a_pMachine)
{
    return a_pMachine != nullptr ? a_pMachine->GetCommandImplementer() : nullptr;
}

// Situation copies never take more than this many cells from either part of a stack.
constexpr int32_t kMaxCopyCells = 65536;

}  // namespace

// Allocates nothing; the first push or Reserve creates the arrays. The owner sets the machine
// pointer afterwards.
CVirtualMachineStack::CVirtualMachineStack()
    : m_nStackPointer(0), m_nBasePointer(0), m_nTotalSize(0), m_pTypes(nullptr), m_pValues(nullptr),
      m_pVMachine(nullptr), m_nStringBytes(0)
{
}

// Engine structures still on the stack are destroyed through the machine, so it has to outlive
// them.
CVirtualMachineStack::~CVirtualMachineStack()
{
    Clear();
}

bool CVirtualMachineStack::IsValidType(uint8_t a_nType)
{
    return a_nType == kTypeInt || a_nType == kTypeFloat || a_nType == kTypeString || a_nType == kTypeObject ||
           IsEngineStructureType(a_nType);
}

// Makes sure that there is room for one more cell. On failure the old arrays and their contents
// stay in use.
int CVirtualMachineStack::Grow()
{
    if (m_nStackPointer < m_nTotalSize) {
        return 1;
    }
    if (m_nTotalSize >= kMaxCells) {
        return 0;
    }
    // The last step may be shorter than kGrowth, so the size ends exactly at kMaxCells.
    const int32_t l_nNewSize = std::min(m_nTotalSize + kGrowth, kMaxCells);
    // Cells above the stack pointer are written by the push that takes them, never read before.
    uint8_t* l_pTypes = new (std::nothrow) uint8_t[l_nNewSize];
    CVirtualMachineValue* l_pValues = new (std::nothrow) CVirtualMachineValue[l_nNewSize];
    // The arrays must stay the same length, so if one allocation fails the other is given up too.
    if (l_pTypes == nullptr || l_pValues == nullptr) {
        delete[] l_pTypes;
        delete[] l_pValues;
        return 0;
    }
    std::copy(m_pTypes, m_pTypes + m_nStackPointer, l_pTypes);
    // Values move as plain bits. Ownership goes along with the pointers, so no hold is taken and
    // the budget does not change.
    std::copy(m_pValues, m_pValues + m_nStackPointer, l_pValues);
    delete[] m_pTypes;
    delete[] m_pValues;
    m_pTypes = l_pTypes;
    m_pValues = l_pValues;
    m_nTotalSize = l_nNewSize;
    return 1;
}

int CVirtualMachineStack::Reserve(int32_t a_nCells)
{
    const int32_t l_nCells = std::min(a_nCells, kMaxCells);
    while (m_nTotalSize < l_nCells) {
        const int32_t l_nStackPointer = m_nStackPointer;
        // Grow works at the stack pointer; pretend the stack is full for it.
        m_nStackPointer = m_nTotalSize;
        const int l_bGrown = Grow();
        m_nStackPointer = l_nStackPointer;
        if (!l_bGrown) {
            return 0;
        }
    }
    return 1;
}

// Leaves a complete cell: zero, the invalid object, or a null pointer for the owning types. A
// caller that fails before filling it in can therefore still release it normally.
int CVirtualMachineStack::Push(uint8_t a_nType)
{
    if (!IsValidType(a_nType)) {
        return 0;
    }
    // Without a machine there would be no implementer to destroy the structure later.
    if (IsEngineStructureType(a_nType) && m_pVMachine == nullptr) {
        return 0;
    }
    if (!Grow()) {
        return 0;
    }
    m_pTypes[m_nStackPointer] = a_nType;
    CVirtualMachineValue& l_value = m_pValues[m_nStackPointer];
    l_value = CVirtualMachineValue();
    if (a_nType == kTypeObject) {
        l_value.m_nWord = kInvalidObject;
    } else if (a_nType == kTypeString) {
        l_value.m_pText = nullptr;
    } else if (IsEngineStructureType(a_nType)) {
        l_value.m_pEngineStructure = nullptr;
    }
    ++m_nStackPointer;
    return 1;
}

// Stores the bit pattern, not a converted number: 1.0f becomes the word 0x3F800000, and GetFloat
// reverses it.
int CVirtualMachineStack::PushFloat(float a_fValue)
{
    return PushWord(kTypeFloat, std::bit_cast<uint32_t>(a_fValue));
}

int CVirtualMachineStack::PushString(const CTavString& a_sValue)
{
    return PushNewText(a_sValue.CStr(), a_sValue.GetLength());
}

int CVirtualMachineStack::PushBytes(const char* a_pText, int32_t a_nLength)
{
    // A script's texts hold no zero byte: one within the bytes ends the text.
    return PushNewText(a_pText, a_pText == nullptr || a_nLength <= 0
                                    ? 0
                                    : static_cast<int32_t>(strnlen(a_pText, static_cast<size_t>(a_nLength))));
}

// The text is charged and allocated before the cell is pushed, so a failed push has to undo both.
// The flag is needed because a null text is also the valid form of an empty one.
int CVirtualMachineStack::PushNewText(const char* a_pText, int32_t a_nLength)
{
    bool l_bOk = false;
    CScriptText* l_pText = NewText(a_pText, a_nLength, l_bOk);
    if (!l_bOk) {
        return 0;
    }
    if (!Push(kTypeString)) {
        m_nStringBytes -= CScriptText::LengthOf(l_pText);
        CScriptText::Drop(l_pText);
        return 0;
    }
    m_pValues[m_nStackPointer - 1].m_pText = l_pText;
    return 1;
}

// Puts an existing text on the stack without copying its bytes, though its full length is charged
// again for this cell.
int CVirtualMachineStack::PushText(CScriptText* a_pText)
{
    if (!CountText(CScriptText::LengthOf(a_pText))) {
        return 0;
    }
    if (!Push(kTypeString)) {
        m_nStringBytes -= CScriptText::LengthOf(a_pText);
        return 0;
    }
    // The hold is taken only once the cell exists, so the failing paths leave the holder count
    // alone.
    CScriptText::Hold(a_pText);
    m_pValues[m_nStackPointer - 1].m_pText = a_pText;
    return 1;
}

// The cell takes over the object only on success; after a 0 it still belongs to the caller.
int CVirtualMachineStack::PushEngineStructure(int32_t a_nKind, void* a_pObject)
{
    if (a_nKind < 0 || a_nKind >= kEngineStructureKinds) {
        return 0;
    }
    if (!Push(static_cast<uint8_t>(kTypeEngineStructure + a_nKind))) {
        return 0;
    }
    m_pValues[m_nStackPointer - 1].m_pEngineStructure = a_pObject;
    return 1;
}

float CVirtualMachineStack::GetFloat(int32_t a_nIndex) const
{
    return std::bit_cast<float>(m_pValues[a_nIndex].m_nWord);
}

// Neither index nor type is checked here, so callers test the type first. A null text reads as an
// empty string.
CTavString CVirtualMachineStack::GetString(int32_t a_nIndex) const
{
    const CScriptText* l_pText = m_pValues[a_nIndex].m_pText;
    return l_pText != nullptr ? CTavString(l_pText->Text(), l_pText->m_nLength) : CTavString();
}

// Header, characters and a closing zero share one block, and the new text starts with one holder.
// A capacity below the length is raised: length 5 with capacity 3 gives capacity 5 and room for 6
// bytes after the header.
CScriptText* CScriptText::New(const char* a_pText, int32_t a_nLength, int32_t a_nCapacity)
{
    const int32_t l_nCapacity = std::max(a_nLength, a_nCapacity);
    auto* l_pText = static_cast<CScriptText*>(std::malloc(sizeof(CScriptText) + static_cast<size_t>(l_nCapacity) + 1));
    if (l_pText == nullptr) {
        return nullptr;
    }
    l_pText->m_nHolders = 1;
    l_pText->m_nLength = a_nLength;
    l_pText->m_nCapacity = l_nCapacity;
    if (a_nLength > 0) {
        std::memcpy(l_pText->Text(), a_pText, static_cast<size_t>(a_nLength));
    }
    l_pText->Text()[a_nLength] = '\0';
    return l_pText;
}

CScriptText* CVirtualMachineStack::NewText(const CTavString& a_sText, bool& r_bOk)
{
    return NewText(a_sText.CStr(), a_sText.GetLength(), r_bOk);
}

// Returns null both for an empty text and on failure; r_bOk tells them apart. A null pointer or
// negative length counts as empty and costs no budget.
CScriptText* CVirtualMachineStack::NewText(const char* a_pText, int32_t a_nLength, bool& r_bOk)
{
    const int32_t l_nLength = a_pText == nullptr || a_nLength < 0 ? 0 : a_nLength;
    r_bOk = false;
    if (l_nLength == 0) {
        r_bOk = true;
        return nullptr;
    }
    // Charged before allocating, so a text over the budget never takes memory; a failed allocation
    // gives the charge back.
    if (!CountText(l_nLength)) {
        return nullptr;
    }
    CScriptText* l_pText = CScriptText::New(a_pText, l_nLength, l_nLength);
    if (l_pText == nullptr) {
        m_nStringBytes -= l_nLength;
        return nullptr;
    }
    r_bOk = true;
    return l_pText;
}

void CVirtualMachineStack::DestroyOwned(int32_t a_nIndex)
{
    const uint8_t l_nType = m_pTypes[a_nIndex];
    CVirtualMachineValue& l_value = m_pValues[a_nIndex];
    if (l_nType == kTypeString) {
        if (l_value.m_pText != nullptr) {
            // The length must be read before Drop, which may free the text.
            m_nStringBytes -= l_value.m_pText->m_nLength;
            CScriptText::Drop(l_value.m_pText);
        }
    } else if (IsEngineStructureType(l_nType)) {
        CScriptCommandInterface* l_pImplementer = ImplementerOf(m_pVMachine);
        if (l_value.m_pEngineStructure != nullptr && l_pImplementer != nullptr) {
            l_pImplementer->DestroyEngineStructure(l_nType - kTypeEngineStructure, l_value.m_pEngineStructure);
        }
    }
    l_value.m_pText = nullptr;
}

// Overwrites the target without releasing what it held, so the caller has to deal with the old
// value. On failure the target keeps the new type with an empty value.
int CVirtualMachineStack::CopyValueInto(int32_t a_nTarget, uint8_t a_nType, const CVirtualMachineValue& a_value)
{
    m_pTypes[a_nTarget] = a_nType;
    CVirtualMachineValue& l_target = m_pValues[a_nTarget];
    l_target = CVirtualMachineValue();
    if (a_nType == kTypeString) {
        // Texts are shared, not copied: what a copy needs is its share of the budget.
        if (!CountText(CScriptText::LengthOf(a_value.m_pText))) {
            return 0;
        }
        CScriptText::Hold(a_value.m_pText);
        l_target.m_pText = a_value.m_pText;
        return 1;
    }
    if (IsEngineStructureType(a_nType)) {
        CScriptCommandInterface* l_pImplementer = ImplementerOf(m_pVMachine);
        if (l_pImplementer == nullptr) {
            return 0;
        }
        l_target.m_pEngineStructure =
            l_pImplementer->CopyEngineStructure(a_nType - kTypeEngineStructure, a_value.m_pEngineStructure);
        return l_target.m_pEngineStructure != nullptr ? 1 : 0;
    }
    l_target.m_nWord = a_value.m_nWord;
    return 1;
}

// Copies one cell over another, or pushes the copy when the target index equals the stack pointer.
int CVirtualMachineStack::AssignCell(int32_t a_nSource, int32_t a_nTarget)
{
    if (a_nSource < 0 || a_nSource >= m_nStackPointer || a_nTarget < 0 || a_nTarget > m_nStackPointer ||
        m_pVMachine == nullptr) {
        return 0;
    }
    if (a_nSource == a_nTarget) {
        return 1;
    }
    const uint8_t l_nType = m_pTypes[a_nSource];
    // With no ownership on either side, the tag and the word are all there is to copy.
    if (a_nTarget < m_nStackPointer && !IsOwningType(l_nType) && !IsOwningType(m_pTypes[a_nTarget])) {
        m_pTypes[a_nTarget] = l_nType;
        m_pValues[a_nTarget].m_nWord = m_pValues[a_nSource].m_nWord;
        return 1;
    }
    // The push comes before the source value is read, because growing replaces the arrays. It
    // leaves an empty cell that the rest treats as the old value.
    const bool l_bPushed = a_nTarget == m_nStackPointer;
    if (l_bPushed && !Push(l_nType)) {
        return 0;
    }
    // Copy first, so a failed copy leaves the target as it was.
    const CVirtualMachineValue l_source = m_pValues[a_nSource];
    const uint8_t l_nOldType = m_pTypes[a_nTarget];
    const CVirtualMachineValue l_old = m_pValues[a_nTarget];
    // Old and new text are both charged for a moment: replacing 100 bytes with 80 needs room for
    // 180 in the budget.
    if (!CopyValueInto(a_nTarget, l_nType, l_source)) {
        m_pTypes[a_nTarget] = l_nOldType;
        m_pValues[a_nTarget] = l_old;
        if (l_bPushed) {
            SetStackPointer(a_nTarget);
        }
        return 0;
    }
    const uint8_t l_nNewType = m_pTypes[a_nTarget];
    const CVirtualMachineValue l_new = m_pValues[a_nTarget];
    // DestroyOwned works on a cell index, so the old value goes back into its cell to be released
    // and the new one follows.
    m_pTypes[a_nTarget] = l_nOldType;
    m_pValues[a_nTarget] = l_old;
    if (IsOwningType(l_nOldType)) {
        DestroyOwned(a_nTarget);
    }
    m_pTypes[a_nTarget] = l_nNewType;
    m_pValues[a_nTarget] = l_new;
    return 1;
}

// Releases the cells but keeps the arrays for reuse, unlike Clear, which frees them too.
void CVirtualMachineStack::Empty()
{
    SetStackPointer(0);
    m_nBasePointer = 0;
    m_nStringBytes = 0;
}

void CVirtualMachineStack::Clear()
{
    SetStackPointer(0);
    delete[] m_pTypes;
    delete[] m_pValues;
    m_pTypes = nullptr;
    m_pValues = nullptr;
    m_nStackPointer = 0;
    m_nBasePointer = 0;
    m_nTotalSize = 0;
    m_nStringBytes = 0;
}

// Copies the topmost globals below the source's base pointer and the topmost locals below its
// stack pointer. The sizes are in bytes, four to a cell. With stack pointer 10, base pointer 4, 12
// bytes of locals and 8 of globals, cells 2-3 and 7-9 become cells 0-4 here, and the new base
// pointer is 2.
int CVirtualMachineStack::CopyFrom(const CVirtualMachineStack& a_source, int32_t a_nLocalsBytes,
                                   int32_t a_nGlobalsBytes)
{
    Clear();
    if (&a_source == this) {
        return 0;
    }
    const int32_t l_nSourceSP = a_source.m_nStackPointer;
    const int32_t l_nSourceBP = a_source.m_nBasePointer;
    int32_t l_nLocals = a_nLocalsBytes >> 2;
    int32_t l_nGlobals = a_nGlobalsBytes >> 2;
    // No sizes means the whole stack: with stack pointer 10 and base pointer 4, that is 4 globals
    // and 6 locals.
    if (l_nLocals == 0 && l_nGlobals == 0) {
        l_nGlobals = l_nSourceBP;
        l_nLocals = l_nSourceSP - l_nSourceBP;
    }
    // The globals lie below the base pointer and the locals below the stack pointer; a base
    // pointer above the stack pointer (stored or moved by hostile code) must not reach dead cells.
    l_nGlobals = std::clamp(l_nGlobals, 0, kMaxCopyCells);
    l_nGlobals = std::min(l_nGlobals, std::clamp(l_nSourceBP, 0, l_nSourceSP));
    l_nLocals = std::clamp(l_nLocals, 0, kMaxCopyCells);
    l_nLocals = std::min(l_nLocals, l_nSourceSP);
    if (l_nGlobals + l_nLocals == 0) {
        return 1;
    }
    // The 16 spare cells let a resumed script push a little before the arrays have to grow.
    const int32_t l_nSize = l_nGlobals + l_nLocals + 16;
    m_pTypes = new (std::nothrow) uint8_t[l_nSize]();
    m_pValues = new (std::nothrow) CVirtualMachineValue[l_nSize]();
    if (m_pTypes == nullptr || m_pValues == nullptr) {
        Clear();
        return 0;
    }
    m_nTotalSize = l_nSize;
    const int32_t l_nGlobalsFrom = std::clamp(l_nSourceBP, 0, l_nSourceSP) - l_nGlobals;
    const int32_t l_nLocalsFrom = l_nSourceSP - l_nLocals;
    for (int32_t i = 0; i < l_nGlobals + l_nLocals; ++i) {
        const int32_t l_nFrom = i < l_nGlobals ? l_nGlobalsFrom + i : l_nLocalsFrom + (i - l_nGlobals);
        // Engine structures without an implementer come over as null objects of their kind.
        if (!CopyValueInto(i, a_source.m_pTypes[l_nFrom], a_source.m_pValues[l_nFrom]) &&
            !IsEngineStructureType(a_source.m_pTypes[l_nFrom])) {
            // The failed cell holds a valid type and an empty value, so it can be counted in and
            // Clear releases it with the cells before it.
            m_nStackPointer = i + 1;
            Clear();
            return 0;
        }
        // Raised cell by cell, so that a later failure releases exactly what has been copied.
        m_nStackPointer = i + 1;
    }
    m_nBasePointer = l_nGlobals;
    return 1;
}
