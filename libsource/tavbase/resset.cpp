/*
 * Checks that INI text is a SET of version V1.0 and copies single values into plain character
 * buffers.
 */
#include "tavbase/resset.h"

#include <cstring>

CResSET::CResSET() = default;

CResSET::~CResSET() = default;

bool CResSET::AcceptParsedText() const
{
    const CTavString* l_pType = FindValue("GENERAL", "Type");
    const CTavString* l_pVersion = FindValue("GENERAL", "Version");
    return l_pType != nullptr && *l_pType == "SET" && l_pVersion != nullptr && *l_pVersion == "V1.0";
}

// r_pBuffer must hold kValueBufferSize bytes. A longer value is cut to leave room for the zero,
// and a missing one gives the same empty text as an empty value.
void CResSET::GetValue(const CTavString& a_sSection, const CTavString& a_sKey, char* r_pBuffer) const
{
    if (r_pBuffer == nullptr) {
        return;
    }
    r_pBuffer[0] = 0;
    const CTavString* l_pValue = FindValue(a_sSection, a_sKey);
    if (l_pValue == nullptr) {
        return;
    }
    size_t l_nLength = static_cast<size_t>(l_pValue->GetLength());
    if (l_nLength > kValueBufferSize - 1) {
        l_nLength = kValueBufferSize - 1;
    }
    std::memcpy(r_pBuffer, l_pValue->CStr(), l_nLength);
    r_pBuffer[l_nLength] = 0;
}
