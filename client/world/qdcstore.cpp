#include "clientworld/qdcstore.h"

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientgui/panelinventory.h"
#include "clientgui/panelstore.h"

namespace qdcstore {

// The in-game GUI's refresh that the store panel's opening asks for.
constexpr uint32_t kRefreshStore = 2048;

}  // namespace qdcstore

CQDCStore::CQDCStore() = default;

CQDCStore::~CQDCStore() = default;

void CQDCStore::OpenPanel(CQDClientApp* a_pApp)
{
    if (m_pPanel == nullptr) {
        m_pPanel = std::make_unique<CPanelStore>(a_pApp);
    }
    CQDGuiInGame* l_pGui = a_pApp != nullptr ? a_pApp->GetGuiInGame() : nullptr;
    if (l_pGui != nullptr) {
        l_pGui->m_nRefreshFlags |= qdcstore::kRefreshStore;
    }
    m_pPanel->Open();
    ++m_pPanel->m_nRefreshes;
    CPanelInventory* l_pInventory = a_pApp != nullptr ? a_pApp->GetInventoryPanel() : nullptr;
    if (l_pInventory != nullptr && !l_pInventory->IsOpen()) {
        l_pInventory->Show(1, 0, CPanelInventory::kNoObject);
    }
}

void CQDCStore::ClearItemLists()
{
    m_aWillNotBuy.clear();
    m_aWillOnlyBuy.clear();
}
