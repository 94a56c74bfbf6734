// Directory aliases and the resolution of aliased file names.
//
//   "OVERRIDE:\x" , type 2017  ->  alias OVERRIDE  ->  ".\override\" + "x" + "." + "2da"
//    ^alias  ^ one backslash after the colon is skipped
//
// The alias must be named exactly (ignoring ASCII case): "LOG:x" does not fall through to LOGS,
// which would write files into a folder the caller never asked for. The file part may name a
// subfolder ("data\2da.bif") but never a place outside the alias folder.
#include "tavbase/tavalias.h"

#include <string_view>

#include "platform/path.h"
#include "tavbase/tavbase.h"

namespace {

char AliasCharUpper(char a_c)
{
    return (a_c >= 'a' && a_c <= 'z') ? static_cast<char>(a_c - 'a' + 'A') : a_c;
}

// True when a_sName is exactly the a_nLength characters at a_pText, ignoring ASCII case.
bool NameEqualsNoCase(const CTavString& a_sName, const char* a_pText, int a_nLength)
{
    if (a_sName.GetLength() != a_nLength) {
        return false;
    }
    const char* l_pName = a_sName.CStr();
    for (int i = 0; i < a_nLength; ++i) {
        if (AliasCharUpper(l_pName[i]) != AliasCharUpper(a_pText[i])) {
            return false;
        }
    }
    return true;
}

// The extension table of the root, or an identical one when no root exists yet.
const CTavString& ExtensionOf(uint16_t a_nType)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pInternal != nullptr) {
        return g_pTavBase->m_pInternal->GetResourceExtension(a_nType);
    }
    static const CTavBaseInternal s_table;
    return s_table.GetResourceExtension(a_nType);
}

}  // namespace

CTavAliasListInternal::CTavAliasListInternal() : m_pHead(nullptr) {}

CTavAliasListInternal::~CTavAliasListInternal()
{
    while (m_pHead != nullptr) {
        CTavAlias* l_pNext = m_pHead->m_pNext;
        delete m_pHead;
        m_pHead = l_pNext;
    }
}

CTavAliasList::CTavAliasList() : m_pInternal(new CTavAliasListInternal()) {}

CTavAliasList::~CTavAliasList()
{
    delete m_pInternal;
}

void CTavAliasList::Add(const CTavString& a_sName, const CTavString& a_sDirectory)
{
    if (a_sDirectory.IsEmpty()) {
        return;
    }
    CTavAlias* l_pAlias = new CTavAlias();
    l_pAlias->m_sName = a_sName.UpperCase();
    l_pAlias->m_sDirectory = a_sDirectory;
    if (a_sDirectory[a_sDirectory.GetLength() - 1] != '\\') {
        l_pAlias->m_sDirectory = a_sDirectory + CTavString("\\");
    }
    l_pAlias->m_pNext = nullptr;
    l_pAlias->m_pPrev = nullptr;

    // Behind every alias of the same name, so that the earlier one keeps answering lookups.
    CTavAlias* l_pPrev = nullptr;
    CTavAlias* l_pAt = m_pInternal->m_pHead;
    while (l_pAt != nullptr && !(l_pAt->m_sName > l_pAlias->m_sName)) {
        l_pPrev = l_pAt;
        l_pAt = l_pAt->m_pNext;
    }
    l_pAlias->m_pPrev = l_pPrev;
    l_pAlias->m_pNext = l_pAt;
    if (l_pAt != nullptr) {
        l_pAt->m_pPrev = l_pAlias;
    }
    if (l_pPrev != nullptr) {
        l_pPrev->m_pNext = l_pAlias;
    } else {
        m_pInternal->m_pHead = l_pAlias;
    }
}

void CTavAliasList::Remove(const CTavString& a_sName)
{
    if (a_sName.IsEmpty()) {
        return;
    }
    CTavString l_sName = a_sName.UpperCase();
    for (CTavAlias* l_pAt = m_pInternal->m_pHead; l_pAt != nullptr; l_pAt = l_pAt->m_pNext) {
        if (l_pAt->m_sName != l_sName) {
            continue;
        }
        if (l_pAt->m_pPrev != nullptr) {
            l_pAt->m_pPrev->m_pNext = l_pAt->m_pNext;
        } else {
            m_pInternal->m_pHead = l_pAt->m_pNext;
        }
        if (l_pAt->m_pNext != nullptr) {
            l_pAt->m_pNext->m_pPrev = l_pAt->m_pPrev;
        }
        delete l_pAt;
        return;
    }
}

const CTavString& CTavAliasList::GetAliasPath(const CTavString& a_sName, int a_nLength) const
{
    int l_nLength = a_sName.GetLength();
    if (l_nLength == 0) {
        return m_pInternal->m_sEmptyPath;
    }
    if (a_nLength > 0 && a_nLength < l_nLength) {
        l_nLength = a_nLength;
    }
    for (const CTavAlias* l_pAt = m_pInternal->m_pHead; l_pAt != nullptr; l_pAt = l_pAt->m_pNext) {
        if (NameEqualsNoCase(l_pAt->m_sName, a_sName.CStr(), l_nLength)) {
            return l_pAt->m_sDirectory;
        }
    }
    return m_pInternal->m_sEmptyPath;
}

CTavString CTavAliasList::ResolveFileName(const CTavString& a_sName, uint16_t a_nType) const
{
    int l_nColon = a_sName.Find(':');
    if (l_nColon <= 0) {
        return CTavString();
    }
    const CTavString& l_sDirectory = GetAliasPath(a_sName, l_nColon);
    if (l_sDirectory.IsEmpty()) {
        return CTavString();
    }

    int l_nFileStart = l_nColon + 1;
    if (a_sName[l_nFileStart] == '\\') {
        ++l_nFileStart;
    }
    CTavString l_sFile;
    if (l_nFileStart < a_sName.GetLength()) {
        l_sFile = a_sName.SubString(l_nFileStart);
    }
    if (!l_sFile.IsEmpty() && qdv::path::LeavesFolder(std::string_view(l_sFile.CStr(), l_sFile.GetLength()))) {
        return CTavString();
    }

    const CTavString& l_sExtension = ExtensionOf(a_nType);
    if (l_sExtension.IsEmpty()) {
        return l_sDirectory + l_sFile;
    }
    return l_sDirectory + l_sFile + CTavString(".") + l_sExtension;
}
