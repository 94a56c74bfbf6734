// The GFF form of a stack, as saved games store the stacks of script situations:
//
//   "BasePointer"  INT        "StackPointer"  INT        "TotalSize"  INT
//   "Stack"        List (only when TotalSize > 0), element i (struct id i) for cell i:
//       "Type"  CHAR   the cell type
//       "Value" INT (3) | FLOAT (4) | CTavString (5) | DWORD (6)
//       engine structures instead: a Struct "GameDefinedStrct" (struct id = kind) written and read
//       by the command implementer
//
// Saved games are exchanged between players, so a stored stack is checked before it is taken:
// pointers inside [0, kMaxCells] with the base pointer not above the stack pointer, a list element
// for every cell, and only the cell types a stack can hold.
#include <algorithm>
#include <bit>
#include <new>

#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/virtualmachine.h"
#include "scriptvm/virtualmachinestack.h"
#include "tavbase/resgff.h"

namespace {

const char kFieldBasePointer[] = "BasePointer";
const char kFieldStackPointer[] = "StackPointer";
const char kFieldTotalSize[] = "TotalSize";
const char kFieldStack[] = "Stack";
const char kFieldType[] = "Type";
const char kFieldValue[] = "Value";

}  // namespace

int CVirtualMachineStack::SaveToGFF(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    a_pGFF->WriteFieldINT(a_pStruct, m_nBasePointer, kFieldBasePointer);
    a_pGFF->WriteFieldINT(a_pStruct, m_nStackPointer, kFieldStackPointer);
    a_pGFF->WriteFieldINT(a_pStruct, m_nTotalSize, kFieldTotalSize);
    if (m_nTotalSize <= 0) {
        return 1;
    }
    CResGFFListRef l_list;
    if (!a_pGFF->AddList(&l_list, a_pStruct, kFieldStack)) {
        return 0;
    }
    CScriptCommandInterface* l_pImplementer = m_pVMachine != nullptr ? m_pVMachine->GetCommandImplementer() : nullptr;
    for (int32_t i = 0; i < m_nStackPointer; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->AddListElement(&l_element, &l_list, static_cast<uint32_t>(i))) {
            return 0;
        }
        const uint8_t l_nType = m_pTypes[i];
        a_pGFF->WriteFieldCHAR(&l_element, static_cast<int8_t>(l_nType), kFieldType);
        switch (l_nType) {
        case kTypeInt:
            a_pGFF->WriteFieldINT(&l_element, GetInteger(i), kFieldValue);
            break;
        case kTypeFloat:
            a_pGFF->WriteFieldFLOAT(&l_element, GetFloat(i), kFieldValue);
            break;
        case kTypeString:
            a_pGFF->WriteFieldCTavString(&l_element, GetString(i), kFieldValue);
            break;
        case kTypeObject:
            a_pGFF->WriteFieldDWORD(&l_element, GetWord(i), kFieldValue);
            break;
        default: {
            if (!IsEngineStructureType(l_nType) || l_pImplementer == nullptr) {
                break;
            }
            const int32_t l_nKind = l_nType - kTypeEngineStructure;
            void* l_pObject = GetEngineStructure(i);
            if (l_pObject != nullptr) {
                l_pImplementer->SaveEngineStructure(l_nKind, l_pObject, a_pGFF, &l_element);
            } else {
                // An empty cell is stored as its kind's default object, which is what it reads as.
                void* l_pDefault = l_pImplementer->CopyEngineStructure(l_nKind, nullptr);
                if (l_pDefault != nullptr) {
                    l_pImplementer->SaveEngineStructure(l_nKind, l_pDefault, a_pGFF, &l_element);
                    l_pImplementer->DestroyEngineStructure(l_nKind, l_pDefault);
                }
            }
            break;
        }
        }
    }
    return 1;
}

int CVirtualMachineStack::LoadFromGFF(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    Clear();
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    int32_t l_bFound = 0;
    const int32_t l_nBasePointer = a_pGFF->ReadFieldINT(a_pStruct, kFieldBasePointer, &l_bFound, 0);
    const int32_t l_nStackPointer = a_pGFF->ReadFieldINT(a_pStruct, kFieldStackPointer, &l_bFound, 0);
    const int32_t l_nTotalSize = a_pGFF->ReadFieldINT(a_pStruct, kFieldTotalSize, &l_bFound, 0);
    if (l_nStackPointer < 0 || l_nStackPointer > kMaxCells || l_nBasePointer < 0 || l_nBasePointer > l_nStackPointer) {
        return 0;
    }
    if (l_nTotalSize <= 0) {
        // Nothing was stored; only an empty stack may say so.
        return l_nStackPointer == 0 ? 1 : 0;
    }
    CResGFFListRef l_list;
    if (l_nStackPointer > 0 &&
        (!a_pGFF->GetList(&l_list, a_pStruct, kFieldStack) ||
         a_pGFF->GetListCount(&l_list) < static_cast<uint32_t>(l_nStackPointer))) {
        return 0;
    }
    // A stored total beyond what the cells need is kept only within the stack's limit.
    const int32_t l_nCapacity = std::max(l_nStackPointer, std::min(l_nTotalSize, kMaxCells));
    if (l_nCapacity > 0) {
        m_pTypes = new (std::nothrow) uint8_t[l_nCapacity];
        m_pValues = new (std::nothrow) CVirtualMachineValue[l_nCapacity];
        if (m_pTypes == nullptr || m_pValues == nullptr) {
            Clear();
            return 0;
        }
        m_nTotalSize = l_nCapacity;
    }
    CScriptCommandInterface* l_pImplementer = m_pVMachine != nullptr ? m_pVMachine->GetCommandImplementer() : nullptr;
    for (int32_t i = 0; i < l_nStackPointer; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, static_cast<uint32_t>(i))) {
            Clear();
            return 0;
        }
        const uint8_t l_nType = static_cast<uint8_t>(a_pGFF->ReadFieldCHAR(&l_element, kFieldType, &l_bFound, 0));
        if (!IsValidType(l_nType) || (IsEngineStructureType(l_nType) && l_pImplementer == nullptr)) {
            Clear();
            return 0;
        }
        m_pTypes[i] = l_nType;
        m_pValues[i] = CVirtualMachineValue();
        m_nStackPointer = i + 1;
        switch (l_nType) {
        case kTypeInt:
            SetInteger(i, a_pGFF->ReadFieldINT(&l_element, kFieldValue, &l_bFound, 0));
            break;
        case kTypeFloat:
            m_pValues[i].m_nWord = std::bit_cast<uint32_t>(a_pGFF->ReadFieldFLOAT(&l_element, kFieldValue, &l_bFound, 0.0f));
            break;
        case kTypeString: {
            bool l_bOk = false;
            m_pValues[i].m_pText = NewText(a_pGFF->ReadFieldCTavString(&l_element, kFieldValue, &l_bFound), l_bOk);
            if (!l_bOk) {
                Clear();
                return 0;
            }
            break;
        }
        case kTypeObject:
            m_pValues[i].m_nWord = a_pGFF->ReadFieldDWORD(&l_element, kFieldValue, &l_bFound, 0);
            break;
        default: {
            // An engine structure that cannot be read stays an empty cell of its kind.
            void* l_pObject = nullptr;
            if (!l_pImplementer->LoadEngineStructure(l_nType - kTypeEngineStructure, &l_pObject, a_pGFF, &l_element)) {
                l_pObject = nullptr;
            }
            m_pValues[i].m_pEngineStructure = l_pObject;
            break;
        }
        }
    }
    m_nBasePointer = l_nBasePointer;
    return 1;
}
