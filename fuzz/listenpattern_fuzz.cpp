// Fuzz target for listen patterns: scripts and module files give the pattern, players' chat the
// text. The first byte chooses the case flag; the bytes up to the first zero byte are the pattern,
// the rest is the text.
//
// Promises checked for every input:
//   1. compiling answers 0, 1 or one of the error codes -1000 to -1004; after an error nothing is
//      compiled and a match answers 0; compiling the same text again answers 1 (or the same error);
//   2. a match answers 0 or 1 and ends (the work cap; libFuzzer's -timeout catches a hang);
//   3. on a match the first captured piece is the text and the other pieces, joined, give the
//      text again; a failed match leaves the pieces of the match before;
//   4. matching the same text twice answers the same.
//
//   mkdir -p /tmp/corpus-listenpattern
//   build-fuzz/fuzz/listenpattern_fuzz -max_total_time=300 -timeout=5 /tmp/corpus-listenpattern
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "serverobject/qdslistenpattern.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 1 || a_nSize > 8192) {
        return 0;
    }
    const std::string l_sBytes(reinterpret_cast<const char*>(a_pData + 1), a_nSize - 1);
    const size_t l_nSplit = l_sBytes.find('\0');
    const std::string l_sPattern = l_sBytes.substr(0, l_nSplit);
    std::string l_sText = l_nSplit == std::string::npos ? std::string() : l_sBytes.substr(l_nSplit + 1);
    // The server's texts end at their first zero byte.
    l_sText = l_sText.substr(0, l_sText.find('\0'));

    CQDSListenPattern l_pattern;
    l_pattern.m_bCaseSensitive = a_pData[0] & 1;
    const int32_t l_nCompiled = l_pattern.SetPattern(CTavString(l_sPattern.c_str()));
    Check(l_nCompiled == 0 || (l_nCompiled <= -1000 && l_nCompiled >= -1004));
    Check((l_nCompiled == 0) == l_pattern.IsCompiled());
    const int32_t l_nAgain = l_pattern.SetPattern(CTavString(l_sPattern.c_str()));
    Check(l_nCompiled == 0 ? l_nAgain == 1 : l_nAgain == l_nCompiled);

    const CTavString l_sLine(l_sText.c_str());
    const int32_t l_nMatched = l_pattern.Match(l_sLine, 1);
    Check(l_nMatched == 0 || l_nMatched == 1);
    Check(l_nCompiled == 0 || l_nMatched == 0);
    if (l_nMatched == 1) {
        Check(l_pattern.m_lstCaptured.num >= 1);
        Check(l_pattern.m_lstCaptured[0] == l_sLine);
        std::string l_sJoined;
        for (int32_t i = 1; i < l_pattern.m_lstCaptured.num; ++i) {
            l_sJoined += l_pattern.m_lstCaptured[i].CStr();
        }
        Check(l_sJoined == l_sText);
    }
    const int32_t l_nPieces = l_pattern.m_lstCaptured.num;
    Check(l_pattern.Match(l_sLine, 0) == l_nMatched);
    Check(l_pattern.Match(CTavString(l_sPattern.c_str()), 0) <= 1);
    Check(l_pattern.m_lstCaptured.num == l_nPieces);
    return 0;
}
