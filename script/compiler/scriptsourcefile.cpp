/*
 * Holds one script source at a time on loan from a loader. LoadScript demands it and passes out a
 * pointer to the loader's text; UnloadScript, the next LoadScript or the destructor releases it,
 * after which that pointer must not be used.
 */
#include "scriptcompiler/scriptsourcefile.h"

#include "scriptcompiler/scriptcompilererrors.h"

namespace {
constexpr int kResRefLength = 16;
}

CScriptSourceFile::CScriptSourceFile() : m_pLoader(nullptr), m_bDemanded(false) {}

CScriptSourceFile::~CScriptSourceFile()
{
    UnloadScript();
}

CTavString CScriptSourceFile::MakeResourceName(const CTavString& a_sName)
{
    char l_aName[kResRefLength + 1] = {};
    const char* l_pText = a_sName.CStr();
    // Names are lowercased and cut at 16 characters, so two names alike in their first 16 load the
    // same source.
    for (int i = 0; i < kResRefLength && l_pText[i] != '\0'; ++i) {
        char c = l_pText[i];
        l_aName[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return CTavString(l_aName);
}

int32_t CScriptSourceFile::LoadScript(CScriptSourceLoader* a_pLoader, const CTavString& a_sName,
                                      const char*& r_pText, uint32_t& r_nSize)
{
    // Must come first: it releases with the old loader and the old name, both overwritten below.
    UnloadScript();
    r_pText = nullptr;
    r_nSize = 0;
    m_pLoader = a_pLoader;
    m_sResName = MakeResourceName(a_sName);
    if (m_pLoader == nullptr || m_sResName.IsEmpty()) {
        return SCRIPT_ERROR_FILE_NOT_FOUND;
    }
    const char* l_pText = nullptr;
    uint32_t l_nSize = 0;
    if (!m_pLoader->DemandSource(m_sResName, l_pText, l_nSize)) {
        return SCRIPT_ERROR_FILE_NOT_FOUND;
    }
    // Set before the null check, because UnloadScript releases only what is marked as demanded.
    m_bDemanded = true;
    if (l_pText == nullptr) {
        // A source that answers no data counts as missing.
        UnloadScript();
        return SCRIPT_ERROR_FILE_NOT_FOUND;
    }
    r_pText = l_pText;
    r_nSize = l_nSize;
    return 0;
}

void CScriptSourceFile::UnloadScript()
{
    if (m_bDemanded && m_pLoader != nullptr) {
        m_pLoader->ReleaseSource(m_sResName);
    }
    m_bDemanded = false;
    m_sResName = CTavString();
}
