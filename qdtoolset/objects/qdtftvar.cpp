#include "qdtoolset/qdtftvar.h"

#include "tavbase/resgff.h"

TQDScriptVariable* TQDScriptVariableTable::GetVariable(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < GetCount() ? m_variables[static_cast<size_t>(a_nIndex)].get() : nullptr;
}

void TQDScriptVariableTable::ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    Clear();
    CResGFFListRef l_list;
    if (a_pGFF == nullptr || !a_pGFF->GetList(&l_list, a_pStruct, "VarTable")) {
        return;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
            continue;
        }
        int32_t l_bOk = 0;
        const CTavString l_sName = a_pGFF->ReadFieldCTavString(&l_element, "Name", &l_bOk);
        const uint32_t l_nType = a_pGFF->ReadFieldDWORD(&l_element, "Type", &l_bOk, 0);
        switch (l_nType) {
        case 1:
            Add(std::make_unique<TQDScriptVariable>(l_sName, a_pGFF->ReadFieldINT(&l_element, "Value", &l_bOk, 0)));
            break;
        case 2:
            Add(std::make_unique<TQDScriptVariable>(l_sName,
                                                    a_pGFF->ReadFieldFLOAT(&l_element, "Value", &l_bOk, 0.0f)));
            break;
        case 3:
            Add(std::make_unique<TQDScriptVariable>(l_sName, a_pGFF->ReadFieldCTavString(&l_element, "Value", &l_bOk)));
            break;
        default:
            break;
        }
    }
}

void TQDScriptVariableTable::WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const
{
    if (m_variables.empty() || a_pGFF == nullptr) {
        return;
    }
    CResGFFListRef l_list;
    if (!a_pGFF->AddList(&l_list, a_pStruct, "VarTable")) {
        return;
    }
    for (const auto& l_pVariable : m_variables) {
        CResGFFStructRef l_element;
        if (!a_pGFF->AddListElement(&l_element, &l_list, 0)) {
            return;
        }
        a_pGFF->WriteFieldCTavString(&l_element, l_pVariable->Name, "Name");
        a_pGFF->WriteFieldDWORD(&l_element, static_cast<uint32_t>(l_pVariable->Type), "Type");
        if (l_pVariable->Type == 1) {
            a_pGFF->WriteFieldINT(&l_element, l_pVariable->IntValue, "Value");
        } else if (l_pVariable->Type == 2) {
            a_pGFF->WriteFieldFLOAT(&l_element, l_pVariable->FloatValue, "Value");
        } else {
            a_pGFF->WriteFieldCTavString(&l_element, l_pVariable->StringValue, "Value");
        }
    }
}
