// The in-game panels that show items, the character sheet and the party bar as the client reaches
// them, and the store object.
#include <memory>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"

// Makes the panel on the first request and leaves it with the in-game GUI, which owns it, so later
// calls get the same one. Null means there is no in-game GUI; callers borrow the pointer and must
// not delete it.
CPanelInventory* CQDClientApp::GetInventoryPanel() const
{
    CQDGuiInGame* l_pGui = GetGuiInGame();
    if (l_pGui == nullptr) {
        return nullptr;
    }
    if (l_pGui->m_pInventoryPanel == nullptr) {
        // The panel takes a non-const application, hence the cast in this const getter. The 1 sets
        // it apart from GetOtherInventoryPanel's panel, which gets 0.
        l_pGui->m_pInventoryPanel = std::make_unique<CPanelInventory>(const_cast<CQDClientApp*>(this), 1);
    }
    return l_pGui->m_pInventoryPanel.get();
}

CPanelInventory* CQDClientApp::GetOtherInventoryPanel() const
{
    CQDGuiInGame* l_pGui = GetGuiInGame();
    if (l_pGui == nullptr) {
        return nullptr;
    }
    if (l_pGui->m_pOtherInventoryPanel == nullptr) {
        l_pGui->m_pOtherInventoryPanel = std::make_unique<CPanelInventory>(const_cast<CQDClientApp*>(this), 0);
    }
    return l_pGui->m_pOtherInventoryPanel.get();
}

// Only looks: null means either no in-game GUI or no panel made yet by CreateBarterPanel.
CPanelBarter* CQDClientApp::GetBarterPanel() const
{
    CQDGuiInGame* l_pGui = GetGuiInGame();
    return l_pGui != nullptr ? l_pGui->m_pBarterPanel.get() : nullptr;
}

// A panel that already exists comes back as it is, so a repeated call does not replace it.
CPanelBarter* CQDClientApp::CreateBarterPanel()
{
    CQDGuiInGame* l_pGui = GetGuiInGame();
    if (l_pGui == nullptr) {
        return nullptr;
    }
    if (l_pGui->m_pBarterPanel == nullptr) {
        l_pGui->m_pBarterPanel = std::make_unique<CPanelBarter>();
    }
    return l_pGui->m_pBarterPanel.get();
}

CPanelCharacterSheet* CQDClientApp::GetCharacterSheet() const
{
    CQDGuiInGame* l_pGui = GetGuiInGame();
    return l_pGui != nullptr ? l_pGui->m_pCharacterSheet.get() : nullptr;
}

CPanelPartyBar* CQDClientApp::GetPartyBar() const
{
    CQDGuiInGame* l_pGui = GetGuiInGame();
    return l_pGui != nullptr ? l_pGui->m_pPartyBar.get() : nullptr;
}

CPanelQuickBar* CQDClientApp::GetQuickBar() const
{
    CQDGuiInGame* l_pGui = GetGuiInGame();
    return l_pGui != nullptr ? l_pGui->m_pQuickBar : nullptr;
}

// Kept outside the in-game GUI, so it can be asked for without one.
CQDCStore* CQDClientApp::GetStore() const
{
    return m_pInternal->m_pStore;
}

