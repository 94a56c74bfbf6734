#include "qdtoolset/qdtutil.h"

#include <cstring>
#include <strings.h>

namespace qdtutil_cpp {

bool IsResRefCharacter(char a_c)
{
    return (a_c >= 'A' && a_c <= 'Z') || (a_c >= 'a' && a_c <= 'z') || (a_c >= '0' && a_c <= '9') || a_c == '_';
}

}  // namespace qdtutil_cpp

CResRef MakeValidResRef(const CTavString& a_sText, char a_cReplacement, const CTavString& a_sDefault)
{
    char l_aOutput[CResRef::kLength + 1] = {};
    int l_nOut = 0;
    bool l_bBad = false;
    const char* l_pText = a_sText.CStr();
    const int l_nLength = a_sText.GetLength();
    if (a_cReplacement == 0) {
        for (int i = 0; i < l_nLength && l_nOut < CResRef::kLength; ++i) {
            if (qdtutil_cpp::IsResRefCharacter(l_pText[i])) {
                l_aOutput[l_nOut++] = l_pText[i];
            } else if (l_pText[i] != ' ') {
                l_bBad = true;
            }
        }
    } else {
        for (int i = 0; i < l_nLength && i < CResRef::kLength; ++i) {
            const bool l_bValid = qdtutil_cpp::IsResRefCharacter(l_pText[i]);
            l_aOutput[l_nOut++] = l_bValid ? l_pText[i] : a_cReplacement;
            l_bBad = l_bBad || (!l_bValid && l_pText[i] != ' ');
        }
    }
    if (l_nOut == 0 || (l_bBad && a_sDefault.GetLength() > 0)) {
        return CResRef(a_sDefault);
    }
    return CResRef(CTavString(l_aOutput, l_nOut));
}

bool IsValidResRef(const CTavString& a_sText)
{
    const CTavString l_sMade = MakeValidResRef(a_sText, 0, CTavString()).GetResRefStr();
    return l_sMade.GetLength() == a_sText.GetLength() &&
           strncasecmp(l_sMade.CStr(), a_sText.CStr(), l_sMade.GetLength()) == 0;
}
