// Feeds arbitrary aliased names to the alias resolver: no crash, and no resolved path may leave
// its alias folder.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/path.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavstring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static CTavAliasList* s_pAliases = [] {
        CTavAliasList* l_pList = new CTavAliasList();
        l_pList->Add("OVERRIDE", ".\\override");
        l_pList->Add("LOGS", ".\\logs");
        return l_pList;
    }();
    std::string l_sName(reinterpret_cast<const char*>(a_pData), a_nSize);
    uint16_t l_nType = a_nSize > 0 ? a_pData[0] : 0xFFFF;
    CTavString l_sPath = s_pAliases->ResolveFileName(CTavString(l_sName.c_str()), l_nType);
    std::string l_sResolved = l_sPath.CStr();
    if (!l_sResolved.empty()) {
        std::string l_sRest = l_sResolved.substr(l_sResolved.find('\\') + 1);
        if (qdv::path::LeavesFolder(l_sRest.substr(l_sRest.find('\\') + 1))) {
            std::abort();
        }
    }
    return 0;
}
