/*
 * Runs the shop window: it shows a merchant's stock by category tab and page, quotes prices as the
 * cursor passes over items, and opens the purchase confirmation. Hovering the shop's own grid
 * leads through BuyHover to a buy price; while the panel is open, hovering an inventory panel
 * leads through SellHover to a sell offer. Tab and page changes by the player are shown first and
 * then sent to the server. Labels, arrows and the tab control are touched only once OnModelLoaded
 * has set m_bBound; until then the state waits in members.
 */
#include "clientgui/panelstore.h"

#include <memory>
#include <string>

#include "clientapp/qdclientapp.h"
#include "clientgui/panelexamine.h"
#include "clienthud/qdguiingame.h"
#include "guitoolkit/guiicon.h"
#include "tavbase/tlktable.h"
#include "clientprotocol/qdcmessage.h"
#include "clientgui/panelinventory.h"
#include "clientpanels/panelbuysellconfirm.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcstore.h"

#include <algorithm>

// Non-owning pointer to the open store panel. OnOpened sets it; OnClose and the destructor clear
// it only if it still names their own panel, so a late goodbye from an old panel cannot wipe the
// pointer of a newer one.
CPanelStore* CPanelStore::s_pOpenStore = nullptr;

namespace panelstore {

// The hover hooks take a plain function and an untyped owner. The owner has to be the CPanelStore
// that was registered with the hook, because the cast is unchecked.
void BuyHover(void* a_pOwner, uint32_t a_oidItem)
{
    static_cast<CPanelStore*>(a_pOwner)->ShowBuyPrice(a_oidItem);
}

void SellHover(void* a_pOwner, uint32_t a_oidItem)
{
    static_cast<CPanelStore*>(a_pOwner)->ShowSellPrice(a_oidItem);
}

// Plain lookup for texts without tokens; the result is empty while no talk table is loaded.
CTavString Talk(uint32_t a_nStrRef)
{
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(a_nStrRef) : CTavString();
}

// The text with its tokens (the custom name and price) filled in.
CTavString TokenText(uint32_t a_nStrRef)
{
    // The custom tokens live in the shared talk table, so callers put them there just before this
    // fetch. A fetch that answers 0 yields an empty text.
    CTlkFetchResult l_result;
    if (g_pTlkTable == nullptr || g_pTlkTable->Fetch(a_nStrRef, l_result, 1) == 0) {
        return CTavString();
    }
    return l_result.m_sText;
}

}  // namespace panelstore

void CPanelStore::OnModelLoaded()
{
    // Binding happens once: a second model load finds m_bBound set and leaves the controls and
    // tabs as they are.
    if (m_bBound != 0 || m_pModel == nullptr) {
        return;
    }
    // Set before the calls below, since SetPages and RefreshPageLabel skip the arrows and the
    // label while it is 0.
    m_bBound = 1;
    m_grid.BindByTag(this, "InvBox");
    m_itemInfo.BindByTag(this, "ItemInfo");
    m_pageLabelObject.BindByTag(this, "ScrollPageLabel");
    m_scrollUp.BindByTag(this, "ScrollUp");
    m_scrollUp.SetClickCallback(this, &CPanelStore::OnScrollUpClicked);
    m_scrollDown.BindByTag(this, "ScrollDown");
    m_scrollDown.SetClickCallback(this, &CPanelStore::OnScrollDownClicked);
    m_closeButton.BindByTag(this, "XButton");
    m_closeButton.SetClickCallback(this, &CPanelStore::OnCloseClicked);
    m_examineButton.BindByTag(this, "ExamineButton");
    m_examineButton.SetClickCallback(this, &CPanelStore::OnExamineClicked);
    // With one page there is nothing to scroll to, so both arrows are disabled.
    if (m_nStorePageCount == 1) {
        SetPages(0, 1);
    }
    for (int32_t i = 0; i < kTabs; ++i) {
        CTavString l_sModel;
        // The models are numbered from 1 and the tabs from 0: tab 0 loads CTL_INV_STO_TAB1. The
        // tooltip texts follow each other in the talk table in the same order.
        l_sModel.Format("CTL_INV_STO_TAB%d", static_cast<int>(i + 1));
        m_aTabs[i].LoadModel(l_sModel.CStr());
        m_aTabs[i].m_nTooltipStrRef = static_cast<int32_t>(kFirstTabStrRef) + i;
        if (i == 0) {
            m_tabs.Add(&m_aTabs[i]);
            m_tabs.HangFirstOnTabs(this);
        } else {
            m_tabs.AddChained(&m_aTabs[i]);
        }
    }
    m_tabs.SetSelectionCallback(this, &CPanelStore::OnTabSelected);
    m_tabs.Select(0);
    m_nTab = 0;
    RefreshPageLabel();
}

void CPanelStore::OnOpened()
{
    // From here the inventory panels hold a raw pointer to this panel for their hover callbacks;
    // OnClose takes it back. Without a store there is nothing to sell to, so the hooks are not
    // set.
    if (m_pApp != nullptr) {
        if (CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame()) {
            l_pGui->DockPanel(this, CQDGuiInGame::kDockPanel);
        }
        if (m_pApp->GetStore() != nullptr) {
            for (CPanelInventory* l_pPanel : {m_pApp->GetInventoryPanel(), m_pApp->GetOtherInventoryPanel()}) {
                if (l_pPanel != nullptr) {
                    l_pPanel->SetItemCallbacks(this, &panelstore::SellHover);
                }
            }
        }
    }
    s_pOpenStore = this;
}

void CPanelStore::OnClose(uint32_t a_nResult)
{
    // A panel dying with the in-game GUI leaves the GUI and the inventory panels alone.
    if (m_pApp != nullptr && a_nResult != kResultDestroyed && a_nResult != kResultShutdown) {
        if (CQDGuiInGame* l_pGui = m_pApp->GetGuiInGame()) {
            l_pGui->UndockPanel(this);
            l_pGui->Refresh(0x280);
        }
        for (CPanelInventory* l_pPanel : {m_pApp->GetInventoryPanel(), m_pApp->GetOtherInventoryPanel()}) {
            if (l_pPanel != nullptr) {
                l_pPanel->SetItemCallbacks(nullptr, nullptr);
            }
        }
    }
    // Done for every close result, the destroyed and shutdown ones included.
    if (s_pOpenStore == this) {
        s_pOpenStore = nullptr;
    }
}

// Runs for a choice in the tab control. A new category starts at its first page, and the server is
// then told which category is wanted. Answers 0 for a tab out of range and changes nothing.
int CPanelStore::OnTabSelected(int32_t a_nTab)
{
    if (a_nTab < 0 || a_nTab >= kTabs) {
        return 0;
    }
    m_nTab = a_nTab;
    ShowPage(0);
    if (CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendStoreMinor4(static_cast<uint8_t>(a_nTab));
    }
    return 1;
}

void CPanelStore::OnExamineClicked()
{
    m_picker.ClearTargetKinds();
    m_picker.AddTargetKind(6, 17);
    m_picker.m_nDefaultCursor = 19;
    const CGuiIcon l_icon{CResRef("IR_EXAMINE")};
    m_picker.SetAttachedIcon(&l_icon);
    // The handler is in place before Begin starts the picking; the picked object arrives in
    // OnExaminePicked.
    m_picker.m_onObject.Set(this, &CPanelStore::OnExaminePicked);
    m_picker.Begin();
}

void CPanelStore::OnExaminePicked(uint32_t a_oidObject)
{
    OpenItemExamine(a_oidObject);
}

// Pages count from 0 inside and from 1 on screen: page 0 of 3 reads as the tab's name followed by
// 1/3. The strings are kept even while unbound, and OnModelLoaded calls this again to show them.
void CPanelStore::RefreshPageLabel()
{
    const CTavString l_sTab = panelstore::Talk(kFirstTabStrRef + static_cast<uint32_t>(m_nTab));
    m_sPageCaption = l_sTab;
    m_sPageLabel.Format("%s %d/%d", l_sTab.CStr() != nullptr ? l_sTab.CStr() : "", static_cast<int>(m_nStorePage) + 1,
                        static_cast<int>(m_nStorePageCount));
    if (m_bBound != 0) {
        m_pageLabelObject.m_text.SetText(m_sPageLabel);
    }
}

void CPanelStore::ShowBuyPrice(uint32_t a_oidItem)
{
    const CQDCItem* l_pItem = a_oidItem != CPanelInventory::kNoObject ? GetClientItemById(a_oidItem) : nullptr;
    // Emptied first, so that moving off an item, which gives kNoObject or an unknown id, clears
    // the line.
    m_sItemInfo = CTavString();
    if (l_pItem != nullptr && g_pTlkTable != nullptr) {
        CTavString l_sPrice;
        l_sPrice.Format("%u", BuyPrice(m_pApp != nullptr ? m_pApp->GetStore() : nullptr, l_pItem->m_nCost));
        // Token 0 is the item's name and token 1 its price; both have to be set before TokenText
        // expands the sentence.
        g_pTlkTable->PutCustomToken(0, ShortName(l_pItem->GetDisplayName(1)));
        g_pTlkTable->PutCustomToken(1, l_sPrice);
        m_sItemInfo = panelstore::TokenText(kBuyStrRef);
    }
    if (m_bBound != 0) {
        m_itemInfo.m_text.SetText(m_sItemInfo);
    }
}

// Works like ShowBuyPrice, but needs a store, since the offer depends on its rules and its gold.
// The offer also picks the sentence: a sale, or one of the reasons for a refusal.
void CPanelStore::ShowSellPrice(uint32_t a_oidItem)
{
    const CQDCItem* l_pItem = a_oidItem != CPanelInventory::kNoObject ? GetClientItemById(a_oidItem) : nullptr;
    const CQDCStore* l_pStore = m_pApp != nullptr ? m_pApp->GetStore() : nullptr;
    m_sItemInfo = CTavString();
    if (l_pItem != nullptr && l_pStore != nullptr && g_pTlkTable != nullptr) {
        const CStoreSellOffer l_offer = SellOffer(*l_pStore, *l_pItem);
        CTavString l_sPrice;
        l_sPrice.Format("%u", l_offer.m_nPrice);
        g_pTlkTable->PutCustomToken(0, ShortName(l_pItem->GetDisplayName(1)));
        g_pTlkTable->PutCustomToken(1, l_sPrice);
        m_sItemInfo = panelstore::TokenText(static_cast<uint32_t>(l_offer.m_nStrRef));
        // Any sentence other than the normal sale is a refusal and is coloured to stand out.
        if (l_offer.m_nStrRef != kSellStrRef) {
            m_sItemInfo = Yellow(m_sItemInfo);
        }
    }
    if (m_bBound != 0) {
        m_itemInfo.m_text.SetText(m_sItemInfo);
    }
}

// The hover and click hooks keep this as their untyped owner, and OnClosed is registered as the
// done callback, which releases the panel after closing.
CPanelStore::CPanelStore(CQDClientApp* a_pApp) : m_pApp(a_pApp), m_grid(kColumns, kRows)
{
    SetLayoutName("INGAME_STORE");
    m_grid.m_pApp = a_pApp;
    m_grid.m_nTooltipAboveRows = 2;
    m_grid.SetHoverDelegate(this, &panelstore::BuyHover);
    SetDoneCallback(&CPanelStore::OnClosed, nullptr);
    m_grid.m_pClickOwner = this;
    m_grid.m_pOnClick = [](void* a_pOwner, uint32_t a_oidItem) {
        static_cast<CPanelStore*>(a_pOwner)->OpenBuyConfirmation(a_oidItem);
    };
}

// Names the creature for the confirmation panel. kNoObject means that no second panel decides it,
// which is also the answer when both inventory panels are open.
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
    // Cleared first, so that OnClosed can no longer be reached for a panel that is already being
    // destroyed.
    SetDoneCallback(nullptr, nullptr);
    if (s_pOpenStore == this) {
        s_pOpenStore = nullptr;
    }
}

// Static, because it ends the life of the panel it is called for. The app pointer is read from the
// panel up front, and the store is reached through it from then on.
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
    // The store owns its panel through a unique_ptr. Moving it into the local empties the store's
    // pointer now and puts off the deletion until this function returns, after the close message.
    // A panel the store does not own is not deleted here.
    if (l_pStore->m_pPanel.get() == l_pPanel) {
        l_pClosed = std::move(l_pStore->m_pPanel);
    }
    // The flag is dropped before sending, so one opening leads to one close message, and a store
    // already marked closed sends none.
    if (l_pStore->m_bOpen != 0) {
        l_pStore->m_bOpen = 0;
        if (CQDCMessage* l_pMessage = l_pApp->GetClientMessage()) {
            l_pMessage->SendStoreClose();
        }
    }
}

// Takes a category, not a page of rows: m_nPage follows the tab, while m_nStorePage is the row
// page that ShowPage sets. Values from kPages upwards are ignored.
void CPanelStore::SetPage(uint8_t a_nPage)
{
    if (a_nPage >= kPages) {
        return;
    }
    m_nPage = a_nPage;
    ++m_nRefreshes;
    // The server names the category it shows: the tab follows.
    SelectTab(a_nPage);
}

void CPanelStore::SetPageCount(uint8_t a_nCount)
{
    m_nPageCount = a_nCount;
    m_nStorePageCount = a_nCount;
    RefreshPageLabel();
}

// Applies a percentage and rounds down, with a floor of 1 for anything that has a value: 150 at
// 120 percent gives 180, and 1 at 50 percent gives 0, raised to 1. A worthless item stays at 0. A
// negative percentage counts as 0 and so also ends at 1.
uint32_t CPanelStore::PriceAt(uint32_t a_nValue, int32_t a_nPercentage)
{
    if (a_nValue == 0) {
        return 0;
    }
    const int64_t l_nPercentage = a_nPercentage < 0 ? 0 : a_nPercentage;
    // Multiplied in 64 bits, as 4000000000 at 200 percent would not fit in 32; that result of
    // 8000000000 is then capped at 0xFFFFFFFF.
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

// Works out what the store pays and whether it buys at all. The price is filled in even for a
// refusal. Refusals are tested in order: stolen goods, kind of item, gold; the first that applies
// picks the sentence.
CStoreSellOffer CPanelStore::SellOffer(const CQDCStore& a_store, const CQDCItem& a_item)
{
    CStoreSellOffer l_offer;
    const int32_t l_nPercentage = a_item.m_bStolen != 0 ? a_store.m_nBlackMarketMarkDown : a_store.m_nCustomerMarkDown;
    l_offer.m_nPrice = PriceAt(a_item.m_nCost, l_nPercentage);
    // -1 means no limit, and any other negative limit counts as 0. An item worth 1000 at 40
    // percent is priced 400; a limit of 300 brings it down to 300.
    if (a_store.m_nMaxBuyPrice != -1 && l_offer.m_nPrice > static_cast<uint32_t>(std::max(a_store.m_nMaxBuyPrice, 0))) {
        l_offer.m_nPrice = static_cast<uint32_t>(std::max(a_store.m_nMaxBuyPrice, 0));
    }
    if (a_item.m_bStolen != 0 && a_store.m_bBlackMarket == 0) {
        l_offer.m_nStrRef = kStolenRefusedStrRef;
    } else if (a_store.RefusesBaseItem(static_cast<int32_t>(a_item.m_nBaseItem)) != 0) {
        l_offer.m_nStrRef = kBaseItemRefusedStrRef;
    } else if (a_store.m_nStoreGold != -1 &&
               (a_store.m_nStoreGold < 0 || static_cast<uint32_t>(a_store.m_nStoreGold) < l_offer.m_nPrice)) {
        l_offer.m_nStrRef = kNoGoldStrRef;
    }
    return l_offer;
}

// Names of up to 33 bytes pass unchanged. Longer ones keep 30 bytes plus three dots, so the result
// is again at most 33 bytes.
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
    // The colour is given as three raw bytes inside the tag. None of them may be zero, because the
    // text is handed on through c_str() and would end there.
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
    if (m_bBound != 0) {
        m_tabs.Select(a_nTab);
    }
    RefreshPageLabel();
}

// Stores the count in one byte's range, switches both arrows and goes back to the first page.
void CPanelStore::SetPages(int32_t a_bEnabled, uint32_t a_nCount)
{
    m_nStorePageCount = a_nCount & 0xFFu;
    m_bPageButtonsEnabled = a_bEnabled != 0 ? 1 : 0;
    if (m_bBound != 0) {
        m_scrollUp.SetEnabled(m_bPageButtonsEnabled);
        m_scrollDown.SetEnabled(m_bPageButtonsEnabled);
    }
    ShowPage(0);
}

void CPanelStore::ShowPage(uint32_t a_nPage)
{
    m_nStorePage = a_nPage;
    // The server names the stock by absolute rows: the grid shows the rows of this page.
    m_grid.SetPage(a_nPage);
    RefreshPageLabel();
}

void CPanelStore::ScrollUp()
{
    const uint32_t l_nCount = m_nStorePageCount == 0 ? 1 : m_nStorePageCount;
    // Going up from the first page wraps to the last: page 0 of 3 becomes page 2. A page beyond
    // the end, possible after SetPageCount lowered the count, also lands on the last one.
    ShowPage(m_nStorePage == 0 || m_nStorePage >= l_nCount ? l_nCount - 1 : m_nStorePage - 1);
    if (CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr) {
        // Sent after ShowPage, because m_nStorePage then holds the new page.
        l_pMessage->SendStoreMinor5(static_cast<uint8_t>(m_nStorePage));
    }
}

void CPanelStore::ScrollDown()
{
    const uint32_t l_nCount = m_nStorePageCount == 0 ? 1 : m_nStorePageCount;
    // Going down from the last page wraps to the first: page 2 of 3 becomes page 0. A count of 0
    // is treated as 1, which keeps the page at 0.
    ShowPage(m_nStorePage + 1 >= l_nCount ? 0 : m_nStorePage + 1);
    if (CQDCMessage* l_pMessage = m_pApp != nullptr ? m_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendStoreMinor5(static_cast<uint8_t>(m_nStorePage));
    }
}
