// Feeds arbitrary names and descriptions (character files are player-made) to the colour-token
// stripper: no crash, no read past the text, and no token opening left behind.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "serverapp/servertavapp.h"
#include "tavbase/tavstring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    // The text stops at its first zero byte, as a character file's string does.
    std::string l_sText(reinterpret_cast<const char*>(a_pData), a_nSize);
    l_sText = l_sText.c_str();
    CTavString l_sValue(l_sText.c_str());
    const bool l_bChanged = CServerTavAppInternal::StripColourTokens(l_sValue);
    const std::string l_sResult = l_sValue.CStr();
    if (l_sResult.find("<c") != std::string::npos || l_sResult.find("</c") != std::string::npos ||
        l_sResult.size() > l_sText.size() || (!l_bChanged && l_sResult != l_sText)) {
        std::abort();
    }
    return 0;
}
