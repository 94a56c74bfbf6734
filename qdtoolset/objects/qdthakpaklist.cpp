#include "qdtoolset/qdthakpaklist.h"

#include <string>
#include <utility>

#include "platform/path.h"
#include "qdtoolset/hakpak.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"

void TQDHakPakList::SetHakNames(const std::vector<CTavString>& a_names)
{
    m_names = a_names;
    m_bStale = true;
}

bool TQDHakPakList::ContainsResource(const CResRef& a_cResRef, uint16_t a_nResType)
{
    if (m_bStale) {
        Rebuild();
    }
    return FindNameTypeEntry(m_entries, ResRefToString(a_cResRef), a_nResType, nullptr) >= 0;
}

void TQDHakPakList::Rebuild()
{
    m_entries.clear();
    m_bStale = false;
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return;
    }
    const std::string l_sFolder = g_pTavBase->m_pAliases->GetAliasPath("HAK").CStr();
    for (const CTavString& l_sName : m_names) {
        // A hak name comes from the module: it must stay a plain name inside the hak folder.
        if (l_sFolder.empty() || !qdv::path::IsPlainFileName(l_sName.CStr())) {
            continue;
        }
        std::vector<std::pair<std::string, uint16_t>> l_keys;
        ReadHakKeys(qdv::path::ToNative(l_sFolder + l_sName.CStr() + ".hak"), l_keys);
        for (const auto& l_key : l_keys) {
            InsertNameTypeEntry(m_entries, CTavString(l_key.first.c_str()), l_key.second);
        }
    }
}

TQDHakPakList& GetHakPakList()
{
    static TQDHakPakList s_list;
    return s_list;
}
