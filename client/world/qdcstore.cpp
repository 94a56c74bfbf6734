#include "clientworld/qdcstore.h"

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientgui/panelinventory.h"
#include "clientgui/panelstore.h"

#include <algorithm>

CQDCStore::CQDCStore() : CQDCObject(kObjectType, kNoObject) {}

CQDCStore::~CQDCStore()
{
    m_pPanel.reset();
    ClearBaseItemLists();
}

void CQDCStore::OpenPanel(CQDClientApp* a_pApp)
{
    if (m_pPanel == nullptr) {
        m_pPanel = std::make_unique<CPanelStore>(a_pApp);
    }
    CQDGuiInGame* l_pGui = a_pApp != nullptr ? a_pApp->GetGuiInGame() : nullptr;
    if (l_pGui != nullptr) {
        l_pGui->Refresh(kRefreshStore);
        l_pGui->Refresh(kRefreshStore);
    }
    m_pPanel->Open();
    // The layout starts with the page buttons off; an open store pages through its stock.
    m_pPanel->SetPages(1, 1);
    // ---- item panels: the store opens the inventory as the player's key does ----
    // The server hears that the inventory opened, so that it sends the contents to sell from.
    CPanelInventory* l_pInventory = a_pApp != nullptr ? a_pApp->GetInventoryPanel() : nullptr;
    if (l_pInventory != nullptr && !l_pInventory->IsOpen()) {
        l_pInventory->Toggle();
    }
    // ---- end item panels ----
}

int32_t CQDCStore::RefusesBaseItem(int32_t a_nBaseItem) const
{
    const auto l_contains = [a_nBaseItem](const std::vector<int32_t>& r_list) {
        return std::find(r_list.begin(), r_list.end(), a_nBaseItem) != r_list.end();
    };
    if (l_contains(m_aWillNotBuy)) {
        return 1;
    }
    if (m_aWillOnlyBuy.empty()) {
        return 0;
    }
    return l_contains(m_aWillOnlyBuy) ? 0 : 1;
}

void CQDCStore::ClearBaseItemLists()
{
    // The storage goes as well: a store's lists are small and opened rarely.
    std::vector<int32_t>().swap(m_aWillNotBuy);
    std::vector<int32_t>().swap(m_aWillOnlyBuy);
}
