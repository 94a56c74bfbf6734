// Feeds arbitrary talk-table text to the editor's text helpers: as a format with a fixed set of
// typed arguments (no conversion may read past them or write anything), through the plain-text
// conversion (at most three bytes out per byte in) and the word search (a position inside the text).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/tlkformat.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tavstring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    const std::string l_sText(reinterpret_cast<const char*>(a_pData), a_nSize);
    const std::vector<qdv::forms::TlkArg> l_args = {7, "text", 2.5, -3, std::string(40, 'x'), 0xFFFFFFFFu};
    const std::string l_sFormatted = qdv::forms::FormatTalkText(l_sText, l_args);
    // Every byte out comes from the text or from one conversion of bounded width.
    if (l_sFormatted.size() > l_sText.size() * (qdv::forms::kTlkFormatMaxWidth + 400) + 1) {
        std::abort();
    }
    const CTavString l_sTav(l_sText.c_str(), static_cast<int>(l_sText.size()));
    if (ToPlainText(l_sTav).GetLength() > 3 * l_sTav.GetLength()) {
        std::abort();
    }
    if (StripCarriageReturns(l_sTav).GetLength() > l_sTav.GetLength()) {
        std::abort();
    }
    const size_t l_nSplit = a_nSize > 0 ? a_pData[0] % (a_nSize + 1) : 0;
    const CTavString l_sPattern(l_sText.c_str() + l_nSplit, static_cast<int>(l_sText.size() - l_nSplit));
    for (const bool l_bCase : {false, true}) {
        for (const bool l_bWord : {false, true}) {
            const int l_nAt = FindTextPosition(l_sTav, l_sPattern, l_bCase, l_bWord);
            if (l_nAt < 0 || l_nAt > l_sTav.GetLength()) {
                std::abort();
            }
        }
    }
    return 0;
}
