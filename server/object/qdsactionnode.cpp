/*
 * Stores the parameters of an action node in fixed slots, where the type recorded for a slot
 * decides how its value is read and freed. SetParameter fills a slot and raises the count; the
 * getters give a value out only when the index is below the count and the type matches. Strings
 * are copied in, while a script pointer is taken over as it is. The destructor frees what the
 * slots still hold, so a script that has to outlive the node must be fetched with TakeScript.
 */
#include "serverobject/qdsactionnode.h"

#include <bit>
#include <cstring>

#include "scriptvm/scriptsituation.h"
#include "scriptvm/virtualmachine.h"
#include "tavbase/tavstring.h"

CQDSActionNode::CQDSActionNode(uint32_t a_nActionId)
    : m_nActionId(a_nActionId), m_lstParamTypes{}, m_nGroupId(0), m_nParamCount(0), m_bClearable(1)
{
    // Skipped slots stay empty: SetParameter(2, ...) on a new node makes the count 3, and
    // releasing slots 0 and 1 then meets null pointers.
    for (ParamValue& r_value : m_lstParamValues) {
        r_value.m_pString = nullptr;
        r_value.m_nBits = 0;
    }
}

CQDSActionNode::~CQDSActionNode()
{
    for (int i = 0; i < m_nParamCount && i < kMaxParams; ++i) {
        ReleaseParameter(i);
    }
}

// Frees by the recorded type, so it must run while m_lstParamTypes still holds the type the value
// was stored with; SetParameter therefore calls it before writing the new type.
void CQDSActionNode::ReleaseParameter(int a_nIndex)
{
    ParamValue& r_value = m_lstParamValues[a_nIndex];
    if (m_lstParamTypes[a_nIndex] == PARAM_STRING) {
        delete r_value.m_pString;
    } else if (m_lstParamTypes[a_nIndex] == PARAM_SCRIPT && r_value.m_pScript != nullptr) {
        // The machine frees what it made; without one the situation is still ours to free.
        if (g_pVirtualMachine != nullptr) {
            g_pVirtualMachine->DeleteScriptSituation(r_value.m_pScript);
        } else {
            delete r_value.m_pScript;
        }
    }
    r_value.m_pString = nullptr;
    r_value.m_nBits = 0;
}

void CQDSActionNode::SetParameter(int a_nIndex, int32_t a_nType, void* a_pValue)
{
    if (a_nIndex < 0 || a_nIndex >= kMaxParams) {
        return;
    }
    // A slot that is set again must not leak what it held.
    if (a_nIndex < m_nParamCount) {
        ReleaseParameter(a_nIndex);
    }
    m_lstParamTypes[a_nIndex] = a_nType;
    if (a_nIndex + 1 > m_nParamCount) {
        m_nParamCount = static_cast<uint16_t>(a_nIndex + 1);
    }
    ParamValue& r_value = m_lstParamValues[a_nIndex];
    switch (a_nType) {
    case PARAM_INTEGER:
    case PARAM_FLOAT:
    case PARAM_OBJECT: {
        // The value is copied as raw 32 bits, which lets integers, floats and object ids share one
        // field; a null a_pValue stores 0.
        uint32_t l_nBits = 0;
        if (a_pValue != nullptr) {
            std::memcpy(&l_nBits, a_pValue, sizeof(l_nBits));
        }
        r_value.m_nBits = l_nBits;
        break;
    }
    case PARAM_STRING:
        r_value.m_pString = new CTavString(a_pValue != nullptr ? *static_cast<const CTavString*>(a_pValue) : CTavString());
        break;
    case PARAM_SCRIPT:
        r_value.m_pScript = static_cast<CScriptSituation*>(a_pValue);
        break;
    default:
        break;
    }
}

int32_t CQDSActionNode::GetInteger(int a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= m_nParamCount || m_lstParamTypes[a_nIndex] != PARAM_INTEGER) {
        return 0;
    }
    return static_cast<int32_t>(m_lstParamValues[a_nIndex].m_nBits);
}

float CQDSActionNode::GetFloat(int a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= m_nParamCount || m_lstParamTypes[a_nIndex] != PARAM_FLOAT) {
        return 0.0f;
    }
    // Undoes the bit copy made by SetParameter; a numeric cast would turn the bits of 1.0f,
    // 0x3f800000, into 1065353216.
    return std::bit_cast<float>(m_lstParamValues[a_nIndex].m_nBits);
}

uint32_t CQDSActionNode::GetObjectId(int a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= m_nParamCount || m_lstParamTypes[a_nIndex] != PARAM_OBJECT) {
        return 0;
    }
    return m_lstParamValues[a_nIndex].m_nBits;
}

const CTavString* CQDSActionNode::GetString(int a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= m_nParamCount || m_lstParamTypes[a_nIndex] != PARAM_STRING) {
        return nullptr;
    }
    return m_lstParamValues[a_nIndex].m_pString;
}

CScriptSituation* CQDSActionNode::GetScript(int a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= m_nParamCount || m_lstParamTypes[a_nIndex] != PARAM_SCRIPT) {
        return nullptr;
    }
    return m_lstParamValues[a_nIndex].m_pScript;
}

// Hands ownership to the caller: the slot keeps its type but holds null, so the destructor frees
// nothing there and a second call returns null.
CScriptSituation* CQDSActionNode::TakeScript(int a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex >= m_nParamCount || m_lstParamTypes[a_nIndex] != PARAM_SCRIPT) {
        return nullptr;
    }
    CScriptSituation* l_pScript = m_lstParamValues[a_nIndex].m_pScript;
    m_lstParamValues[a_nIndex].m_pScript = nullptr;
    return l_pScript;
}
