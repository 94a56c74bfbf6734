#include "scriptvm/virtualmachinestack.h"

#include <algorithm>
#include <bit>
#include <new>

#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/virtualmachine.h"

namespace {

const CTavString& EmptyText()
{
    static const CTavString s_sEmpty;
    return s_sEmpty;
}

CScriptCommandInterface* ImplementerOf(const CVirtualMachine* a_pMachine)
{
    return a_pMachine != nullptr ? a_pMachine->GetCommandImplementer() : nullptr;
}

// Situation copies never take more than this many cells from either part of a stack.
constexpr int32_t kMaxCopyCells = 65536;

}  // namespace

CVirtualMachineStack::CVirtualMachineStack()
    : m_nStackPointer(0), m_nBasePointer(0), m_nTotalSize(0), m_pTypes(nullptr), m_pValues(nullptr),
      m_pVMachine(nullptr), m_nStringBytes(0)
{
}

CVirtualMachineStack::~CVirtualMachineStack()
{
    Clear();
}

bool CVirtualMachineStack::IsValidType(uint8_t a_nType)
{
    return a_nType == kTypeInt || a_nType == kTypeFloat || a_nType == kTypeString || a_nType == kTypeObject ||
           IsEngineStructureType(a_nType);
}

int CVirtualMachineStack::Grow()
{
    if (m_nStackPointer < m_nTotalSize) {
        return 1;
    }
    if (m_nTotalSize >= kMaxCells) {
        return 0;
    }
    const int32_t l_nNewSize = std::min(m_nTotalSize + kGrowth, kMaxCells);
    // Cells above the stack pointer are written by the push that takes them, never read before.
    uint8_t* l_pTypes = new (std::nothrow) uint8_t[l_nNewSize];
    CVirtualMachineValue* l_pValues = new (std::nothrow) CVirtualMachineValue[l_nNewSize];
    if (l_pTypes == nullptr || l_pValues == nullptr) {
        delete[] l_pTypes;
        delete[] l_pValues;
        return 0;
    }
    std::copy(m_pTypes, m_pTypes + m_nStackPointer, l_pTypes);
    std::copy(m_pValues, m_pValues + m_nStackPointer, l_pValues);
    delete[] m_pTypes;
    delete[] m_pValues;
    m_pTypes = l_pTypes;
    m_pValues = l_pValues;
    m_nTotalSize = l_nNewSize;
    return 1;
}

int CVirtualMachineStack::Push(uint8_t a_nType)
{
    if (!IsValidType(a_nType)) {
        return 0;
    }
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
        l_value.m_pString = nullptr;
    } else if (IsEngineStructureType(a_nType)) {
        l_value.m_pEngineStructure = nullptr;
    }
    ++m_nStackPointer;
    return 1;
}

int CVirtualMachineStack::PushInteger(int32_t a_nValue)
{
    if (!Push(kTypeInt)) {
        return 0;
    }
    m_pValues[m_nStackPointer - 1].m_nWord = static_cast<uint32_t>(a_nValue);
    return 1;
}

int CVirtualMachineStack::PushFloat(float a_fValue)
{
    if (!Push(kTypeFloat)) {
        return 0;
    }
    m_pValues[m_nStackPointer - 1].m_nWord = std::bit_cast<uint32_t>(a_fValue);
    return 1;
}

int CVirtualMachineStack::PushObject(uint32_t a_oidValue)
{
    if (!Push(kTypeObject)) {
        return 0;
    }
    m_pValues[m_nStackPointer - 1].m_nWord = a_oidValue;
    return 1;
}

int CVirtualMachineStack::PushString(const CTavString& a_sValue)
{
    CTavString* l_pString = NewString(a_sValue);
    if (l_pString == nullptr) {
        return 0;
    }
    if (!Push(kTypeString)) {
        m_nStringBytes -= l_pString->GetLength();
        delete l_pString;
        return 0;
    }
    m_pValues[m_nStackPointer - 1].m_pString = l_pString;
    return 1;
}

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

const CTavString& CVirtualMachineStack::GetString(int32_t a_nIndex) const
{
    const CTavString* l_pString = m_pValues[a_nIndex].m_pString;
    return l_pString != nullptr ? *l_pString : EmptyText();
}

CTavString* CVirtualMachineStack::NewString(const CTavString& a_sText)
{
    const int64_t l_nLength = a_sText.GetLength();
    if (m_nStringBytes + l_nLength > kMaxStringBytes) {
        return nullptr;
    }
    CTavString* l_pString = new (std::nothrow) CTavString(a_sText);
    if (l_pString == nullptr) {
        return nullptr;
    }
    m_nStringBytes += l_nLength;
    return l_pString;
}

void CVirtualMachineStack::DestroyCell(int32_t a_nIndex)
{
    const uint8_t l_nType = m_pTypes[a_nIndex];
    CVirtualMachineValue& l_value = m_pValues[a_nIndex];
    if (l_nType == kTypeString) {
        if (l_value.m_pString != nullptr) {
            m_nStringBytes -= l_value.m_pString->GetLength();
            delete l_value.m_pString;
        }
    } else if (IsEngineStructureType(l_nType)) {
        CScriptCommandInterface* l_pImplementer = ImplementerOf(m_pVMachine);
        if (l_value.m_pEngineStructure != nullptr && l_pImplementer != nullptr) {
            l_pImplementer->DeleteEngineStructure(l_nType - kTypeEngineStructure, l_value.m_pEngineStructure);
        }
    }
    // A destroyed cell keeps nothing that could be mistaken for a live value.
    m_pTypes[a_nIndex] = 0;
    l_value = CVirtualMachineValue();
}

int CVirtualMachineStack::SetStackPointer(int32_t a_nIndex)
{
    if (a_nIndex < 0) {
        return 0;
    }
    while (m_nStackPointer > a_nIndex) {
        DestroyCell(m_nStackPointer - 1);
        --m_nStackPointer;
    }
    return 1;
}

int CVirtualMachineStack::CopyValueInto(int32_t a_nTarget, uint8_t a_nType, const CVirtualMachineValue& a_value)
{
    m_pTypes[a_nTarget] = a_nType;
    CVirtualMachineValue& l_target = m_pValues[a_nTarget];
    l_target = CVirtualMachineValue();
    if (a_nType == kTypeString) {
        if (a_value.m_pString == nullptr) {
            return 1;
        }
        l_target.m_pString = NewString(*a_value.m_pString);
        return l_target.m_pString != nullptr ? 1 : 0;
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
    const bool l_bPushed = a_nTarget == m_nStackPointer;
    if (l_bPushed && !Push(l_nType)) {
        return 0;
    }
    // Copy first, so a failed copy leaves the target as it was.
    const CVirtualMachineValue l_source = m_pValues[a_nSource];
    const uint8_t l_nOldType = m_pTypes[a_nTarget];
    const CVirtualMachineValue l_old = m_pValues[a_nTarget];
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
    m_pTypes[a_nTarget] = l_nOldType;
    m_pValues[a_nTarget] = l_old;
    DestroyCell(a_nTarget);
    m_pTypes[a_nTarget] = l_nNewType;
    m_pValues[a_nTarget] = l_new;
    return 1;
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
            m_nStackPointer = i + 1;
            Clear();
            return 0;
        }
        m_nStackPointer = i + 1;
    }
    m_nBasePointer = l_nGlobals;
    return 1;
}
