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

void CPanelPages::TakeOffShownPage()
{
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
        if (IsOpen() && l_pPage->AsPanel() != nullptr) {
            l_pPage->OnParentEvent(kNoticeOpenedShown);
        }
    }
    m_pageChanged(a_nIndex);
    return 0;
}

void CPanelPages::OnOpened()
{
    if (m_pShownPage != nullptr && m_pShownPage->AsPanel() != nullptr) {
        m_pShownPage->OnParentEvent(kNoticeOpenedShown);
    }
}

void CPanelPages::OnParentEvent(uint32_t a_nNotice)
{
    if ((a_nNotice & kNoticeShownAgain) != 0) {
        m_tabs.RechainModels(m_bChainToPanel);
    }
}

void CPanelPages::SetChainToPanel(int a_bChain)
{
    m_bChainToPanel = a_bChain;
    RegisterWithRoot();
}
