#include "qdtoolset/tlkstrings.h"

#include "tavbase/tlktable.h"

void GetTlkString(CTavString& r_sText, int32_t a_nStrRef)
{
    r_sText = CTavString();
    if (a_nStrRef < 0 || g_pTlkTable == nullptr) {
        return;
    }
    r_sText = g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef));
}

CTavString GetTlkString(int32_t a_nStrRef)
{
    CTavString l_sText;
    GetTlkString(l_sText, a_nStrRef);
    return l_sText;
}
