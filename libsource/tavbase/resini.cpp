/*
 * Answers lookups by section and key, falling back to the caller's default when FindValue has no
 * match. CResHelperINI wraps one such resource for its own lifetime: the constructor demands it,
 * the getters forward to it, and the destructor gives the demand back. m_bDemanded ties these
 * steps together.
 */
#include "tavbase/resini.h"

CResINI::CResINI() = default;

CResINI::~CResINI() = default;

CTavString CResINI::GetStringValue(const CTavString& a_sSection, const CTavString& a_sKey,
                                   const CTavString& a_sDefault) const
{
    const CTavString* l_pValue = FindValue(a_sSection, a_sKey);
    return l_pValue != nullptr ? *l_pValue : a_sDefault;
}

int32_t CResINI::GetIntValue(const CTavString& a_sSection, const CTavString& a_sKey, int32_t a_nDefault) const
{
    const CTavString* l_pValue = FindValue(a_sSection, a_sKey);
    // An empty value counts as missing here, while GetStringValue returns the empty string itself.
    if (l_pValue == nullptr || l_pValue->IsEmpty()) {
        return a_nDefault;
    }
    return l_pValue->AsINT();
}

CResHelperINI::CResHelperINI(const CResRef& a_cResRef) : m_bDemanded(0)
{
    SetResRef(a_cResRef);
    if (m_pRes == nullptr) {
        return;
    }
    if (m_pRes->GetDemands() == 0) {
        m_pRes->Dump();
    }
    if (m_pRes->Demand() != nullptr) {
        m_bDemanded = 1;
    }
}

CResHelperINI::~CResHelperINI()
{
    // The flag is set only when Demand succeeded, so one Release answers one Demand. The count is
    // read after it, so Dump is skipped while others hold the resource.
    if (m_bDemanded && m_pRes != nullptr) {
        m_pRes->Release();
        if (m_pRes->GetDemands() == 0) {
            m_pRes->Dump();
        }
        m_bDemanded = 0;
    }
}

CTavString CResHelperINI::GetStringValue(const CTavString& a_sSection, const CTavString& a_sKey,
                                         const CTavString& a_sDefault) const
{
    return m_bDemanded ? m_pRes->GetStringValue(a_sSection, a_sKey, a_sDefault) : a_sDefault;
}

int32_t CResHelperINI::GetIntValue(const CTavString& a_sSection, const CTavString& a_sKey, int32_t a_nDefault) const
{
    return m_bDemanded ? m_pRes->GetIntValue(a_sSection, a_sKey, a_nDefault) : a_nDefault;
}
