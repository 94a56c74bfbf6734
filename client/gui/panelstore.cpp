#include "clientgui/panelstore.h"

#include <memory>

#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcstore.h"

CPanelStore::CPanelStore(CQDClientApp* a_pApp) : m_pApp(a_pApp), m_grid(kColumns, kRows)
{
    SetDoneCallback(&CPanelStore::OnClosed, nullptr);
}

CPanelStore::~CPanelStore()
{
    SetDoneCallback(nullptr, nullptr);
}

void CPanelStore::OnClosed(CPanel* a_pPanel, uint32_t /*a_nResult*/, void* /*a_pContext*/)
{
    CPanelStore* l_pPanel = static_cast<CPanelStore*>(a_pPanel);
    CQDClientApp* l_pApp = l_pPanel->m_pApp;
    CQDCStore* l_pStore = l_pApp != nullptr ? l_pApp->GetStore() : nullptr;
    if (l_pStore == nullptr) {
        return;
    }
    // The panel goes with its closing; nothing of it is touched after this handler.
    std::unique_ptr<CPanelStore> l_pClosed;
    if (l_pStore->m_pPanel.get() == l_pPanel) {
        l_pClosed = std::move(l_pStore->m_pPanel);
    }
    if (l_pStore->m_bOpen != 0) {
        l_pStore->m_bOpen = 0;
        if (CQDCMessage* l_pMessage = l_pApp->GetClientMessage()) {
            l_pMessage->SendStoreClose();
        }
    }
}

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
