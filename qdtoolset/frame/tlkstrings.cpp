#include "qdtoolset/tlkstrings.h"

#include "platform/localize.h"
#include "qdtoolset/qtext.h"
#include "tavbase/tavlocstring.h"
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

CTavString GetLocalizedText(const CTavLocString& a_sText)
{
    CTavString l_sText;
    a_sText.GetString(GetTextLanguage(), l_sText);
    return l_sText;
}

void LocalizeControls(QWidget* a_pWindow, const qdv::forms::LocalizeRow* a_pTable, int a_nRows)
{
    qdv::forms::LocalizeControls(a_pWindow, a_pTable, a_nRows,
                                 [](int32_t a_nStrRef) { return TavToQString(GetTlkString(a_nStrRef)); });
}
