#include "qdtoolset/qdtftmod.h"

#include <sys/stat.h>

#include <string>

#include "platform/path.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"

TModule::TModule() = default;

TModule::~TModule()
{
    UnregisterWorkFolder();
}

bool TModule::SetWorkFolder(const CTavString& a_sWorkFolder)
{
    UnregisterWorkFolder();
    WorkFolder = a_sWorkFolder;
    while (WorkFolder.GetLength() > 1 && WorkFolder.CStr()[WorkFolder.GetLength() - 1] == '\\') {
        WorkFolder = CTavString(WorkFolder.CStr(), WorkFolder.GetLength() - 1);
    }
    struct stat l_info {};
    const std::string l_sNative = qdv::path::ToNative(WorkFolder.CStr());
    if (WorkFolder.GetLength() == 0 || ::stat(l_sNative.c_str(), &l_info) != 0 || !S_ISDIR(l_info.st_mode) ||
        g_pTavBase == nullptr || g_pTavResMan == nullptr) {
        WorkFolder = CTavString();
        return false;
    }
    RegisterWorkFolder();
    return true;
}

void TModule::RegisterWorkFolder()
{
    if (WorkFolder.GetLength() == 0 || g_pTavBase == nullptr || g_pTavResMan == nullptr) {
        return;
    }
    // An alias added again would stand behind the old one: re-point it by removing it first.
    g_pTavBase->m_pAliases->Remove(kWorkFolderAlias);
    g_pTavBase->m_pAliases->Add(kWorkFolderAlias, WorkFolder);
    if (!m_bRegistered) {
        g_pTavResMan->AddResourceDirectory(kWorkFolderDirectory);
        m_bRegistered = true;
    }
    g_pTavResMan->UpdateResourceDirectory(kWorkFolderDirectory);
}

void TModule::UnregisterWorkFolder()
{
    if (!m_bRegistered) {
        return;
    }
    m_bRegistered = false;
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->RemoveResourceDirectory(kWorkFolderDirectory);
    }
    if (g_pTavBase != nullptr) {
        g_pTavBase->m_pAliases->Remove(kWorkFolderAlias);
    }
}

CTavString GetWorkFolderPath()
{
    if (g_pTavBase == nullptr) {
        return CTavString();
    }
    return g_pTavBase->m_pAliases->GetAliasPath(kWorkFolderAlias);
}

std::string GetWorkFolderFile(const CTavString& a_sFileName)
{
    const CTavString l_sFolder = GetWorkFolderPath();
    if (l_sFolder.GetLength() == 0 || !qdv::path::IsPlainFileName(a_sFileName.CStr())) {
        return std::string();
    }
    return qdv::path::ToNative(std::string(l_sFolder.CStr()) + a_sFileName.CStr());
}
