// Feeds arbitrary bytes to the code-page conversions for every language both ways, as player
// names and chat lines from the network reach the server's window and console: no crash, no read
// past the text, what comes out as UTF-8 is well-formed, and a byte limit is kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace {

bool IsWellFormedUtf8(std::string_view a_sText)
{
    size_t l_nPos = 0;
    while (l_nPos < a_sText.size()) {
        const auto l_nLead = static_cast<uint8_t>(a_sText[l_nPos]);
        size_t l_nLength = 0;
        if (l_nLead < 0x80) {
            l_nLength = 1;
        } else if (l_nLead >= 0xC2 && l_nLead <= 0xDF) {
            l_nLength = 2;
        } else if (l_nLead >= 0xE0 && l_nLead <= 0xEF) {
            l_nLength = 3;
        } else if (l_nLead >= 0xF0 && l_nLead <= 0xF4) {
            l_nLength = 4;
        } else {
            return false;
        }
        if (a_sText.size() - l_nPos < l_nLength) {
            return false;
        }
        for (size_t i = 1; i < l_nLength; ++i) {
            const auto l_nByte = static_cast<uint8_t>(a_sText[l_nPos + i]);
            if (l_nByte < 0x80 || l_nByte > 0xBF) {
                return false;
            }
        }
        l_nPos += l_nLength;
    }
    return true;
}

constexpr int32_t kLanguages[] = {0, 1, 2, 3, 4, 5, 128, 129, 130, 131, -1};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize == 0) {
        return 0;
    }
    // The first byte chooses a byte limit; the rest is the text.
    const size_t l_nMaxBytes = a_pData[0];
    const std::string_view l_sBytes(reinterpret_cast<const char*>(a_pData + 1), a_nSize - 1);
    for (int32_t l_nLanguage : kLanguages) {
        const std::string l_sText = qdv::codepage::ToUtf8(l_sBytes, l_nLanguage);
        if (!IsWellFormedUtf8(l_sText)) {
            std::abort();
        }
        // What the window gives back of a name it showed, and of bytes typed as anything.
        const std::string l_sBack = qdv::codepage::FromUtf8(l_sText, l_nLanguage);
        if (!IsWellFormedUtf8(qdv::codepage::ToUtf8(l_sBack, l_nLanguage))) {
            std::abort();
        }
        if (qdv::codepage::FromUtf8(l_sBytes, l_nLanguage, l_nMaxBytes).size() > l_nMaxBytes) {
            std::abort();
        }
        if (!IsWellFormedUtf8(qdv::codepage::ToCharset(l_sBytes, l_nLanguage, "UTF-8"))) {
            std::abort();
        }
        qdv::codepage::ToCharset(l_sBytes, l_nLanguage, "ANSI_X3.4-1968");
        qdv::codepage::FromCharset(l_sBytes, "UTF-8", l_nLanguage);
        qdv::codepage::FromCharset(l_sBytes, qdv::codepage::CodePageName(l_nLanguage), l_nLanguage);
    }
    return 0;
}
