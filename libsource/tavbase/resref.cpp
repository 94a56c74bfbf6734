/*
 * Holds a short name in a fixed array of kLength bytes, zero-padded and without a guaranteed
 * terminator. Text and copies pass through SetLowered, which gives them one lower-case form, and
 * this lets two names be compared byte by byte. The constructor from raw bytes and AssignLowerCase
 * bypass that step.
 */
#include "tavbase/resref.h"

#include <cstring>

namespace {

char LowerAscii(char a_c)
{
    return (a_c >= 'A' && a_c <= 'Z') ? static_cast<char>(a_c - 'A' + 'a') : a_c;
}

}  // namespace

CResRef::CResRef()
{
    std::memset(m_resRef, 0, sizeof(m_resRef));
}

CResRef::CResRef(const CTavString& a_sText)
{
    SetLowered(a_sText.CStr(), a_sText.GetLength());
}

CResRef::CResRef(const char* a_pText)
{
    SetLowered(a_pText, kLength);
}

CResRef::CResRef(const CResRef& a_other)
{
    // Lower-case up to the first zero byte; whatever followed it is not part of the name.
    SetLowered(a_other.m_resRef, kLength);
}

// Keeps case and any bytes behind a zero as given; copying or assigning the result afterwards
// brings it into the common form.
CResRef::CResRef(const char* a_pBytes, int a_nCount)
{
    std::memset(m_resRef, 0, sizeof(m_resRef));
    if (a_pBytes != nullptr && a_nCount > 0) {
        std::memcpy(m_resRef, a_pBytes, static_cast<size_t>(a_nCount < kLength ? a_nCount : kLength));
    }
}

CResRef CResRef::operator=(const CResRef& a_other)
{
    // SetLowered builds the name aside before storing it, so self-assignment is safe.
    SetLowered(a_other.m_resRef, kLength);
    return *this;
}

CResRef CResRef::operator=(const CTavString& a_sText)
{
    SetLowered(a_sText.CStr(), a_sText.GetLength());
    return *this;
}

CResRef CResRef::operator=(const char* a_pText)
{
    SetLowered(a_pText, kLength);
    return *this;
}

// Unlike SetLowered this also carries over bytes behind the first zero, and those count in
// operator== between two names.
void CResRef::AssignLowerCase(const CResRef& a_other)
{
    for (int i = 0; i < kLength; ++i) {
        m_resRef[i] = LowerAscii(a_other.m_resRef[i]);
    }
}

CTavString CResRef::GetResRefStr() const
{
    char l_buffer[kLength + 1];
    CopyToString(l_buffer);
    return CTavString(l_buffer);
}

// r_pBuffer needs room for kLength + 1 bytes, since a full name has no zero of its own.
void CResRef::CopyToString(char* r_pBuffer) const
{
    std::memcpy(r_pBuffer, m_resRef, kLength);
    r_pBuffer[kLength] = 0;
}

int CResRef::GetLength() const
{
    int l_nLength = 0;
    while (l_nLength < kLength && m_resRef[l_nLength] != 0) {
        ++l_nLength;
    }
    return l_nLength;
}

// All callers share one buffer, so the text lasts until the next call on any CResRef.
const char* CResRef::GetTextStatic() const
{
    static char s_buffer[kLength + 1];
    CopyToString(s_buffer);
    return s_buffer;
}

bool CResRef::IsEqual(const CResRef& a_other) const
{
    return *this == a_other;
}

bool CResRef::IsNotEqual(const CResRef& a_other) const
{
    return !IsEqual(a_other);
}

// Goes through the text assignment, so the joined name is lowered and whatever exceeds kLength is
// cut off.
CResRef CResRef::Append(const CTavString& a_sText)
{
    *this = GetResRefStr() + a_sText;
    return *this;
}

bool CResRef::operator==(const CResRef& a_other) const
{
    return std::memcmp(m_resRef, a_other.m_resRef, kLength) == 0;
}

bool CResRef::operator!=(const CResRef& a_other) const
{
    return !(*this == a_other);
}

bool CResRef::operator==(const char* a_pText) const
{
    if (a_pText == nullptr) {
        return IsEmpty();
    }
    // The text is read no further than its zero because the loop ends there. Text longer than
    // kLength is compared by its first kLength characters.
    for (int i = 0; i < kLength; ++i) {
        const char l_cName = LowerAscii(m_resRef[i]);
        const char l_cText = LowerAscii(a_pText[i]);
        if (l_cName != l_cText) {
            return false;
        }
        if (l_cText == 0) {
            break;
        }
    }
    return true;
}

bool CResRef::operator!=(const char* a_pText) const
{
    return !(*this == a_pText);
}

void CResRef::SetLowered(const char* a_pText, int a_nMax)
{
    char l_name[kLength] = {};
    if (a_pText != nullptr) {
        const int l_nMax = a_nMax < kLength ? a_nMax : kLength;
        for (int i = 0; i < l_nMax && a_pText[i] != 0; ++i) {
            l_name[i] = LowerAscii(a_pText[i]);
        }
    }
    std::memcpy(m_resRef, l_name, sizeof(m_resRef));
}
