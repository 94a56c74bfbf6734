// CQDCStore: the client's half of the store the player trades with: the trading terms the server
// gave when it opened the store, the open flag and the store panel (made on first opening). The
// client application holds the one store directly: it is in neither the object array nor the AI
// list, and it has no model.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientworld/qdcobject.h"

class CQDClientApp;
class CPanelStore;

class CQDCStore : public CQDCObject {
public:
    static constexpr uint8_t kObjectType = 14;
    // The store is nobody the server names.
    static constexpr uint32_t kNoObject = 0x7f000000;
    // The in-game GUI's parts that the panel's opening refreshes.
    static constexpr uint32_t kRefreshStore = 2048;

    CQDCStore();
    ~CQDCStore() override;

    CQDCStore* AsClientStore() override { return this; }
    void AIUpdate() override {}
    int LoadModel(const CResRef& /*a_cModel*/, uint8_t /*a_nPart*/) override { return 1; }
    void UnloadModelPart(uint8_t /*a_nPart*/) override {}
    void DestroyModel() override {}

    // Makes the panel on first use, refreshes the in-game GUI, opens the panel on its first page,
    // lets it go when it closes and opens the player's inventory panel unless it is open already.
    void OpenPanel(CQDClientApp* a_pApp);
    CPanelStore* GetPanel() const { return m_pPanel.get(); }
    // 1 when the store does not buy items of the base item type: a type it will not buy, or one
    // missing from a list of the only types it buys.
    int32_t RefusesBaseItem(int32_t a_nBaseItem) const;
    // Empties both base item lists.
    void ClearBaseItemLists();

    // The store panel; its close handler takes it from here.
    std::unique_ptr<CPanelStore> m_pPanel;
    int32_t m_bOpen = 0;
    // Percent of an item's value the store pays for the player's items, and charges for its own.
    uint8_t m_nCustomerMarkDown = 0;
    int16_t m_nCustomerMarkUp = 0;
    uint8_t m_nBlackMarketMarkDown = 0;
    int32_t m_bBlackMarket = 0;
    // -1: no identification offered.
    int32_t m_nIdentifyPrice = 100;
    // -1: no limit.
    int32_t m_nMaxBuyPrice = -1;
    int32_t m_nStoreGold = -1;
    // Base item ids the store refuses, and those it alone accepts.
    std::vector<int32_t> m_aWillNotBuy;
    std::vector<int32_t> m_aWillOnlyBuy;
};
