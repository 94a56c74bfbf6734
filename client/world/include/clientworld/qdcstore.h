// CQDCStore: the client's half of the store the player trades with: the trading terms the server
// gave when it opened the store, the open flag and the store panel (made on first opening).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CQDClientApp;
class CPanelStore;

class CQDCStore {
public:
    CQDCStore();
    ~CQDCStore();
    CQDCStore(const CQDCStore&) = delete;
    CQDCStore& operator=(const CQDCStore&) = delete;

    // Makes the panel on first use, refreshes the in-game GUI, opens the panel, refreshes its
    // contents, lets it go when it closes and opens the player's inventory panel unless it is
    // open already.
    void OpenPanel(CQDClientApp* a_pApp);
    CPanelStore* GetPanel() const { return m_pPanel.get(); }
    // Empties both base item lists.
    void ClearItemLists();

    // The store panel; its close handler takes it from here.
    std::unique_ptr<CPanelStore> m_pPanel;
    int32_t m_bOpen = 0;
    uint8_t m_nCustomerMarkDown = 0;
    int16_t m_nCustomerMarkUp = 0;
    uint8_t m_nBlackMarketMarkDown = 0;
    int32_t m_bBlackMarket = 0;
    int32_t m_nIdentifyPrice = 0;
    int32_t m_nMaxBuyPrice = 0;
    int32_t m_nStoreGold = 0;
    // Base item ids the store refuses, and those it alone accepts.
    std::vector<int32_t> m_aWillNotBuy;
    std::vector<int32_t> m_aWillOnlyBuy;
};
