#include "testsupport/casename.h"

namespace qdv::test {

std::string CaseName(std::string_view a_sText, size_t a_nIndex)
{
    constexpr size_t kMaxWords = 40;
    std::string l_sName;
    bool l_bWordStart = true;
    for (char c : a_sText) {
        if (l_sName.size() >= kMaxWords) {
            break;
        }
        const bool l_bUpper = c >= 'A' && c <= 'Z';
        const bool l_bLower = c >= 'a' && c <= 'z';
        const bool l_bDigit = c >= '0' && c <= '9';
        if (!l_bUpper && !l_bLower && !l_bDigit) {
            l_bWordStart = true;
            continue;
        }
        l_sName += (l_bWordStart && l_bLower) ? static_cast<char>(c - 'a' + 'A') : c;
        l_bWordStart = false;
    }
    if (l_sName.empty()) {
        l_sName = "Case";
    }
    return l_sName + "_" + std::to_string(a_nIndex);
}

}  // namespace qdv::test
