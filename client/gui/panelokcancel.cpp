#include "clientgui/panelokcancel.h"

#include "tavbase/tlktable.h"

namespace panelokcancel {

CTavString TalkText(uint32_t a_nStrRef)
{
    CTlkFetchResult l_result;
    if (g_pTlkTable == nullptr || g_pTlkTable->Fetch(a_nStrRef, l_result) == 0) {
        return CTavString();
    }
    return l_result.m_sText;
}

}  // namespace panelokcancel

void CPanelOkCancel::ShowStrRef(uint32_t a_nTitle, uint32_t a_nOk, uint32_t a_nCancel)
{
    ShowText(panelokcancel::TalkText(a_nTitle), a_nOk, a_nCancel);
}

void CPanelOkCancel::ShowText(const CTavString& a_sTitle, uint32_t a_nOk, uint32_t a_nCancel)
{
    m_sTitle = a_sTitle;
    m_sOk = panelokcancel::TalkText(a_nOk);
    m_sCancel = panelokcancel::TalkText(a_nCancel);
    Open();
}

CPanelEditPopup::CPanelEditPopup(uint32_t a_nPrompt, int32_t a_nFirst, int32_t a_nSecond)
    : m_sPrompt(panelokcancel::TalkText(a_nPrompt)), m_anValues{a_nFirst, a_nSecond}
{
}

void CPanelEditPopup::PressOk()
{
    if (m_pEntered != nullptr) {
        m_pEntered(m_sEditText, m_pEnteredContext);
    }
    Close(kResultOk);
}
