#include "clientgui/panelstore.h"

#include <memory>
#include <string>

#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "clientgui/panelinventory.h"
#include "clientpanels/panelbuysellconfirm.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcstore.h"

#include <algorithm>

CPanelStore::CPanelStore(CQDClientApp* a_pApp) : m_pApp(a_pApp), m_grid(kColumns, kRows)
{
    SetDoneCallback(&CPanelStore::OnClosed, nullptr);
    m_grid.m_pClickOwner = this;
    m_grid.m_pOnClick = [](void* a_pOwner, uint32_t a_oidItem) {
        static_cast<CPanelStore*>(a_pOwner)->OpenBuyConfirmation(a_oidItem);
    };
}

uint32_t CPanelStore::BuyingCreature() const
{
    // The second panel's creature buys while only the second inventory panel is open.
    CPanelInventory* l_pOwn = m_pApp != nullptr ? m_pApp->GetInventoryPanel() : nullptr;
    CPanelInventory* l_pOther = m_pApp != nullptr ? m_pApp->GetOtherInventoryPanel() : nullptr;
    if (l_pOther != nullptr && l_pOther->IsOpen() && (l_pOwn == nullptr || !l_pOwn->IsOpen())) {
        return l_pOther->GetCreature();
    }
    return CPanelInventory::kNoObject;
}

CPanelBuySellConfirm* CPanelStore::OpenBuyConfirmation(uint32_t a_oidItem)
{
    auto* l_pConfirm = new CPanelBuySellConfirm(a_oidItem, -1, -1, BuyingCreature());
    l_pConfirm->OpenOnTop();
    return l_pConfirm;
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

uint32_t CPanelStore::PriceAt(uint32_t a_nValue, int32_t a_nPercentage)
{
    if (a_nValue == 0) {
        return 0;
    }
    const int64_t l_nPercentage = a_nPercentage < 0 ? 0 : a_nPercentage;
    const uint64_t l_nPrice = static_cast<uint64_t>(a_nValue) * static_cast<uint64_t>(l_nPercentage) / 100u;
    if (l_nPrice < 2) {
        return 1;
    }
    return l_nPrice > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(l_nPrice);
}

uint32_t CPanelStore::BuyPrice(const CQDCStore* a_pStore, uint32_t a_nValue)
{
    return PriceAt(a_nValue, a_pStore != nullptr ? a_pStore->m_nCustomerMarkUp : 1);
}

CStoreSellOffer CPanelStore::SellOffer(const CQDCStore& a_store, const CQDCItem& a_item)
{
    CStoreSellOffer l_offer;
    const int32_t l_nPercentage = a_item.m_bStolen != 0 ? a_store.m_nBlackMarketMarkDown : a_store.m_nCustomerMarkDown;
    l_offer.m_nPrice = PriceAt(a_item.m_nCost, l_nPercentage);
    if (a_store.m_nMaxBuyPrice != -1 && l_offer.m_nPrice > static_cast<uint32_t>(std::max(a_store.m_nMaxBuyPrice, 0))) {
        l_offer.m_nPrice = static_cast<uint32_t>(std::max(a_store.m_nMaxBuyPrice, 0));
    }
    const int32_t l_nBase = static_cast<int32_t>(a_item.m_nBaseItem);
    const bool l_bNotBought = std::find(a_store.m_aWillNotBuy.begin(), a_store.m_aWillNotBuy.end(), l_nBase) !=
                              a_store.m_aWillNotBuy.end();
    const bool l_bNotOnly = !a_store.m_aWillOnlyBuy.empty() &&
                            std::find(a_store.m_aWillOnlyBuy.begin(), a_store.m_aWillOnlyBuy.end(), l_nBase) ==
                                a_store.m_aWillOnlyBuy.end();
    if (a_item.m_bStolen != 0 && a_store.m_bBlackMarket == 0) {
        l_offer.m_nStrRef = kStolenRefusedStrRef;
    } else if (l_bNotBought || l_bNotOnly) {
        l_offer.m_nStrRef = kBaseItemRefusedStrRef;
    } else if (a_store.m_nStoreGold != -1 &&
               (a_store.m_nStoreGold < 0 || static_cast<uint32_t>(a_store.m_nStoreGold) < l_offer.m_nPrice)) {
        l_offer.m_nStrRef = kNoGoldStrRef;
    }
    return l_offer;
}

CTavString CPanelStore::ShortName(const CTavString& a_sName)
{
    const char* l_pName = a_sName.CStr() != nullptr ? a_sName.CStr() : "";
    const std::string l_sName(l_pName);
    if (l_sName.size() <= 33) {
        return a_sName;
    }
    return CTavString((l_sName.substr(0, 30) + "...").c_str());
}

CTavString CPanelStore::Yellow(const CTavString& a_sText)
{
    std::string l_sText("<c\xFF\xFF\x01>");
    l_sText += a_sText.CStr() != nullptr ? a_sText.CStr() : "";
    l_sText += "</c>";
    return CTavString(l_sText.c_str());
}

void CPanelStore::SelectTab(int32_t a_nTab)
{
    if (a_nTab < 0 || a_nTab > 4) {
        return;
    }
    m_nTab = a_nTab;
}

void CPanelStore::SetPages(int32_t a_bEnabled, uint32_t a_nCount)
{
    m_nStorePageCount = a_nCount & 0xFFu;
    m_nStorePage = 0;
    m_bPageButtonsEnabled = a_bEnabled != 0 ? 1 : 0;
}

void CPanelStore::ScrollUp()
{
    const uint32_t l_nCount = m_nStorePageCount == 0 ? 1 : m_nStorePageCount;
    m_nStorePage = m_nStorePage == 0 || m_nStorePage >= l_nCount ? l_nCount - 1 : m_nStorePage - 1;
    if (CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendStoreMinor5(static_cast<uint8_t>(m_nStorePage));
    }
}

void CPanelStore::ScrollDown()
{
    const uint32_t l_nCount = m_nStorePageCount == 0 ? 1 : m_nStorePageCount;
    m_nStorePage = m_nStorePage + 1 >= l_nCount ? 0 : m_nStorePage + 1;
    if (CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendStoreMinor5(static_cast<uint8_t>(m_nStorePage));
    }
}
