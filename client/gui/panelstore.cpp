#include "clientgui/panelstore.h"

void CPanelStore::SetPage(uint8_t a_nPage)
{
    if (a_nPage >= kPages) {
        return;
    }
    m_nPage = a_nPage;
    ++m_nRefreshes;
}

void CPanelStore::SetPageCount(uint8_t a_nCount)
{
    m_nPageCount = a_nCount;
    m_sPageLabel.Format("%s %d/%d", m_sPageCaption.CStr() != nullptr ? m_sPageCaption.CStr() : "",
                        static_cast<int>(m_nPage) + 1, static_cast<int>(a_nCount));
}
