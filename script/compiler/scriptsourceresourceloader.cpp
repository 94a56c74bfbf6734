/*
 * Lends script sources out of the resource manager and counts the loans by name. Each successful
 * DemandSource needs one ReleaseSource with the same name. The first demand creates an entry, and
 * the last release removes it. Loans still open are released by the destructor.
 */
#include "scriptcompiler/scriptsourceresourceloader.h"

CScriptSourceResourceLoader::~CScriptSourceResourceLoader()
{
    for (auto& l_entry : m_held) {
        Held& l_held = *l_entry.second;
        for (; l_held.m_nDemands > 0; --l_held.m_nDemands) {
            if (l_held.m_cHolder.m_pRes != nullptr) {
                l_held.m_cHolder.m_pRes->Release();
            }
        }
    }
}

bool CScriptSourceResourceLoader::DemandSource(const CTavString& a_sResName, const char*& r_pText, uint32_t& r_nSize)
{
    if (g_pTavResMan == nullptr || a_sResName.IsEmpty()) {
        return false;
    }
    const std::string l_sKey = a_sResName.CStr();
    // Indexing adds an empty entry for an unknown name, so the failure paths below have to remove
    // it again.
    std::unique_ptr<Held>& l_pHeld = m_held[l_sKey];
    if (l_pHeld == nullptr) {
        l_pHeld = std::make_unique<Held>();
        l_pHeld->m_cHolder.SetResRef(CResRef(a_sResName));
    }
    CResNSS* l_pRes = l_pHeld->m_cHolder.m_pRes;
    if (l_pRes == nullptr || l_pRes->Demand() == nullptr) {
        // An entry with open demands stays, since earlier borrowers still use its text; only one
        // without demands is dropped.
        if (l_pHeld->m_nDemands == 0) {
            m_held.erase(l_sKey);
        }
        return false;
    }
    if (l_pRes->GetNSSDataPtr() == nullptr) {
        // The demand succeeded but gave no text, so it is undone here; it was never counted and
        // ReleaseSource would not undo it.
        l_pRes->Release();
        if (l_pHeld->m_nDemands == 0) {
            m_held.erase(l_sKey);
        }
        return false;
    }
    ++l_pHeld->m_nDemands;
    r_pText = l_pRes->GetNSSDataPtr();
    r_nSize = l_pRes->GetNSSSize();
    return true;
}

void CScriptSourceResourceLoader::ReleaseSource(const CTavString& a_sResName)
{
    const auto l_it = m_held.find(a_sResName.CStr());
    if (l_it == m_held.end()) {
        return;
    }
    Held& l_held = *l_it->second;
    if (l_held.m_nDemands > 0 && l_held.m_cHolder.m_pRes != nullptr) {
        l_held.m_cHolder.m_pRes->Release();
        --l_held.m_nDemands;
    }
    // Once nothing is demanded the holder gives its ownership back to the resource manager.
    if (l_held.m_nDemands <= 0) {
        m_held.erase(l_it);
    }
}
