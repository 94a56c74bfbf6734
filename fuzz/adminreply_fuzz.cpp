// The server's admin replies ('S' and text) are outside input: CQDClientAdmin::HandleReply must
// read only within the message, whatever the text holds, and leave a status record that stays
// whole (its texts within what arrived).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "clientapp/clientadmin.h"
#include "lumarin/consolefunc.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The replies are printed as they arrive; the fuzzer's own output is on stderr.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    CQDServerSettings l_settings;
    CQDClientAdmin l_admin(&l_settings);
    // The first byte is the message's, so that both letters and every other one are tried; the
    // copy on the heap lets the sanitizer see any read past the message.
    const std::string l_sMessage(reinterpret_cast<const char*>(a_pData), a_nSize);
    auto* l_pCopy = new uint8_t[a_nSize > 0 ? a_nSize : 1];
    for (size_t i = 0; i < a_nSize; ++i) {
        l_pCopy[i] = a_pData[i];
    }
    const int l_nHandled = l_admin.HandleReply(l_pCopy, static_cast<uint32_t>(a_nSize));
    if (l_nHandled != 0 && (a_nSize == 0 || a_pData[0] != 'S')) {
        std::abort();
    }
    for (const std::string* l_pText : {&l_settings.m_sModuleName, &l_settings.m_sModuleList, &l_settings.m_sPlayerList,
                                       &l_settings.m_sBannedList, &l_settings.m_sPortalList,
                                       &l_settings.m_sSavegameList, &l_settings.m_sVaultList}) {
        if (l_pText->size() > a_nSize) {
            std::abort();
        }
    }
    // The same bytes as a reply text after the letter.
    std::string l_sReply = "S" + l_sMessage;
    l_admin.HandleReply(reinterpret_cast<const uint8_t*>(l_sReply.data()), static_cast<uint32_t>(l_sReply.size()));
    delete[] l_pCopy;
    ClearPostedStrings();
    return 0;
}
