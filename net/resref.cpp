#include "net/resref.h"

#include <cstring>

namespace {

char LowerAscii(char a_c)
{
    return (a_c >= 'A' && a_c <= 'Z') ? static_cast<char>(a_c - 'A' + 'a') : a_c;
}

}  // namespace

CResRef::CResRef()
{
    std::memset(m_aName, 0, sizeof(m_aName));
}

CResRef::CResRef(const char* a_pText) : CResRef()
{
    if (a_pText == nullptr) {
        return;
    }
    for (int i = 0; i < kLength && a_pText[i] != 0; ++i) {
        m_aName[i] = LowerAscii(a_pText[i]);
    }
}

CResRef::CResRef(const CTavString& a_sText) : CResRef(a_sText.CStr())
{
}

CResRef::CResRef(const char* a_pBytes, int a_nCount) : CResRef()
{
    if (a_pBytes == nullptr || a_nCount <= 0) {
        return;
    }
    std::memcpy(m_aName, a_pBytes, static_cast<size_t>(a_nCount < kLength ? a_nCount : kLength));
}

CTavString CResRef::GetResRefStr() const
{
    return CTavString(m_aName, GetLength());
}

int CResRef::GetLength() const
{
    int l_nLength = 0;
    while (l_nLength < kLength && m_aName[l_nLength] != 0) {
        ++l_nLength;
    }
    return l_nLength;
}

void CResRef::LowerCaseAll()
{
    for (char& l_c : m_aName) {
        l_c = LowerAscii(l_c);
    }
}

bool CResRef::operator==(const CResRef& a_other) const
{
    return std::memcmp(m_aName, a_other.m_aName, sizeof(m_aName)) == 0;
}

bool CResRef::operator==(const char* a_pText) const
{
    if (a_pText == nullptr) {
        a_pText = "";
    }
    for (int i = 0; i < kLength; ++i) {
        char l_cMine = LowerAscii(m_aName[i]);
        char l_cTheirs = LowerAscii(a_pText[i]);
        if (l_cMine != l_cTheirs) {
            return false;
        }
        if (l_cMine == 0) {
            return true;
        }
    }
    return true;
}
