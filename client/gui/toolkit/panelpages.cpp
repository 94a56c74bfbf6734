#include "guitoolkit/panelpages.h"

#include "guitoolkit/guicheckbox.h"
#include "lumarin/gob.h"

CPanelPages::CPanelPages()
{
    m_pages.Allocate(16);
    m_tabs.SetSelectionCallback(this, &CPanelPages::ShowPage);
}

CPanelPages::~CPanelPages()
{
    TakeOffShownPage();
}

void CPanelPages::TellShownPage(uint32_t a_nNotice)
{
    CPanel* l_pPage = m_pShownPage != nullptr ? m_pShownPage->AsPanel() : nullptr;
    if (l_pPage == nullptr) {
        return;
    }
    // A page is built before it hangs here, so what signed up for its notices (the layers of its
    // lists and texts) signed up with the page, which is never opened itself: it hears this
    // panel's opening and closing through the page. A page that signed up with itself hears it so.
    if (l_pPage->m_notices.Contains(l_pPage) == 0) {
        l_pPage->OnParentEvent(a_nNotice);
    }
    l_pPage->SendNotice(a_nNotice);
}

void CPanelPages::TakeOffShownPage()
{
    if (IsOpen()) {
        TellShownPage(kNoticeClosed);
    }
    CGuiObject* l_pPage = m_pShownPage;
    m_pShownPage = nullptr;
    if (l_pPage == nullptr) {
        return;
    }
    if (Gob* l_pModel = l_pPage->GetModel()) {
        l_pModel->SetAttachBehavior(nullptr);
        l_pModel->SetScene(nullptr);
    }
    l_pPage->m_pParent = nullptr;
}

int32_t CPanelPages::AddPage(void* a_pData, PageFactory a_pFactory, CGuiCheckBox* a_pTab)
{
    const int32_t l_nTabs = m_tabs.AddChained(a_pTab);
    if (l_nTabs == 1 && a_pTab != nullptr) {
        a_pTab->AttachToNode(this, "tabs");
    }
    return m_pages.Add(PageEntry{a_pData, a_pFactory});
}

int32_t CPanelPages::AddPageUnchained(void* a_pData, PageFactory a_pFactory, CGuiCheckBox* a_pTab)
{
    m_tabs.Add(a_pTab);
    return m_pages.Add(PageEntry{a_pData, a_pFactory});
}

void CPanelPages::SelectPage(int32_t a_nIndex)
{
    m_tabs.Select(a_nIndex);
    ShowPage(a_nIndex);
}

int CPanelPages::ShowPage(int32_t a_nIndex)
{
    if (a_nIndex == m_tabs.m_nPrevious) {
        return 0;
    }
    TakeOffShownPage();
    if (a_nIndex < 0 || a_nIndex >= m_pages.num) {
        return 0;
    }
    const PageEntry& r_entry = m_pages[a_nIndex];
    CGuiObject* l_pPage = r_entry.m_pFactory != nullptr ? r_entry.m_pFactory(r_entry.m_pData, a_nIndex) : nullptr;
    if (l_pPage != nullptr) {
        l_pPage->AttachToNode(this, "pages");
        l_pPage->m_pParent = this;
        m_pShownPage = l_pPage;
        if (IsOpen()) {
            TellShownPage(kNoticeOpenedShown);
        }
    }
    m_pageChanged(a_nIndex);
    return 0;
}

void CPanelPages::OnOpened()
{
    TellShownPage(kNoticeOpenedShown);
}

void CPanelPages::OnClose(uint32_t /*a_nResult*/)
{
    // The page stays with its owner and may be shown again: it is closed, not destroyed.
    TellShownPage(kNoticeClosed);
}
