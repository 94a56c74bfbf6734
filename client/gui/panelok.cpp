#include "clientgui/panelok.h"

#include "tavbase/tlktable.h"

CPanelOk::CPanelOk(uint32_t a_nStrRef) : m_nStrRef(a_nStrRef)
{
    CTlkFetchResult l_result;
    if (g_pTlkTable != nullptr && g_pTlkTable->Fetch(a_nStrRef, l_result) != 0) {
        m_sText = l_result.m_sText;
    }
}
