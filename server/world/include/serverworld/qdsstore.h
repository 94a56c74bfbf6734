// CQDSStore: a merchant (object type 14). It holds goods on five pages, buys and sells them for
// gold by its own price rules, may refuse kinds of goods and keep a limited purse (StoreGold -1 is
// unlimited), and remembers the players that have its panel open (its customers). An item's page
// is its base item's StorePanel (above 4 counts as 4); a page's list runs from the highest good to
// the lowest, by StorePanelSort and then by the identified value of one unit.
//
// File form ("UTM " blueprints and the area's "StoreList"): "Tag", "LocName", "BlackMarket",
// "BM_MarkDown", "MarkDown", "MarkUp", "StoreGold", "IdentifyPrice", "MaxBuyPrice", "WillNotBuy",
// "WillOnlyBuy" (read only while the first is empty), "OnOpenStore", "OnStoreClosed", "ResRef"
// (read only), "StoreList" (five pages of "ItemList" with "ObjectId" and "Infinite"), then the
// position and orientation. Item cells are not stored.
//
// Ownership: the store owns its pages and with them every good.
#pragma once

#include <cstdint>
#include <memory>

#include "serverobject/qdsobject.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CQDSItem;
class CQDSItemRepository;
class CQDSCreature;
class CQDSPlayer;
class CResGFF;
struct CResGFFStructRef;

struct CQDSStoreCustomer {
    uint32_t m_oidCustomer = QD_OBJECT_INVALID;
    int8_t m_nMarkUp = 0;
    int8_t m_nMarkDown = 0;
};

class CQDSStore : public CQDSObject {
public:
    static constexpr int kPages = 5;
    static constexpr uint32_t kRestrictedStructId = 97869;

    explicit CQDSStore(uint32_t a_nId = QD_OBJECT_INVALID);
    ~CQDSStore() override;

    CQDSStore* AsServerStore() override { return this; }
    void AIUpdate() override {}
    // Script events 22 (opened) and 23 (closed) run the store's scripts; 1 runs a saved script
    // situation; 11 destroys the store. The data is taken over.
    void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                      uint32_t a_nTimeOfDay) override;

    // A store of an area's instance list (or a saved game's): registered under the element's id
    // (a fresh one for the invalid id), read, turned to the facing (may be null) and given its
    // object state; null when the id is taken or the element does not read.
    static CQDSStore* LoadAreaInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                       const float* a_pFacing);
    int LoadFromTemplate(const CTavString& a_sResRef, const CTavString& a_sTag);
    int LoadStore(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const CTavString& a_sTag);
    int SaveStore(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    void AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bRunScripts);
    void RemoveFromArea();

    int AcquireItem(CQDSItem* a_pItem);
    int SellItem(CQDSItem* a_pItem, CQDSCreature* a_pBuyer, uint8_t a_nX, uint8_t a_nY);
    void RemoveItem(CQDSItem* a_pItem);
    int AddItemToInventory(int32_t a_nPage, CQDSItem* a_pItem, uint8_t a_nX, uint8_t a_nY);
    int RemoveItemFromInventory(CQDSItem* a_pItem, int32_t a_nPage);
    int32_t CalculateItemBuyPrice(CQDSItem* a_pItem, uint32_t a_oidCustomer);
    int32_t CalculateItemSellPrice(CQDSItem* a_pItem, uint32_t a_oidCustomer);
    int GetIsRestrictedBuyItem(int32_t a_nBaseItem);
    void AddCustomer(CQDSPlayer* a_pPlayer, int8_t a_nMarkUp, int8_t a_nMarkDown);
    void RemoveCustomer(CQDSPlayer* a_pPlayer);
    int IsCustomer(uint32_t a_oidCreature) const;
    int32_t GetCustomerMarkUp(uint32_t a_oidCustomer);
    int32_t GetCustomerMarkDown(uint32_t a_oidCustomer, int a_bStolen);
    int GetItemInInventory(uint32_t a_oidItem);
    int HasItemWithTag(const CTavString& a_sTag);
    void SetScript(int32_t a_nIndex, const CTavString& a_sResRef);
    void SetLocName(const CTavLocString& a_sName) { m_sLocName = a_sName; }
    // The page of an item: its base item's StorePanel, at most 4.
    static int32_t GetItemPage(CQDSItem* a_pItem);

    // The player's creature buys the item for the receiver (the creature or a container item it
    // holds); 1 when the purchase went through. The player must be a customer.
    int PurchaseItem(CQDSCreature* a_pCreature, CQDSItem* a_pItem, uint32_t a_oidReceiver, uint8_t a_nX,
                     uint8_t a_nY);
    // The player's creature sells the item it holds to the store; 1 when the sale went through.
    int SellItemToStore(CQDSCreature* a_pCreature, CQDSItem* a_pItem);

    CTavString m_sScripts[2];
    std::unique_ptr<CQDSItemRepository> m_aPages[kPages];
    CTavArrayList<CQDSStoreCustomer> m_lstCustomers;
    CTavLocString m_sLocName;
    uint32_t m_oidLastOpener = QD_OBJECT_INVALID;
    uint32_t m_oidLastCloser = QD_OBJECT_INVALID;
    int32_t m_bBlackMarket = 0;
    int32_t m_nBlackMarketMarkDown = 0;
    int32_t m_nMarkDown = 0;
    int32_t m_nMarkUp = 0;
    int32_t m_nStoreGold = -1;
    int32_t m_nIdentifyPrice = 100;
    int32_t m_nMaxBuyPrice = -1;
    CTavArrayList<int32_t> m_lstWillNotBuy;
    CTavArrayList<int32_t> m_lstWillOnlyBuy;

private:
    // -1, 0, 1: how the first item sorts against the second (1: above).
    static int SortOrder(CQDSItem* a_pFirst, CQDSItem* a_pSecond);
    const CQDSStoreCustomer* FindCustomer(uint32_t a_oidCustomer) const;
    // The answer to a purchase or sale (7.3): result, item and the store's gold now.
    void SendTransactionReply(CQDSPlayer* a_pPlayer, int a_nResult, uint32_t a_oidItem);
};
