// CPanelStore: the store panel ("INGAME_STORE"): one grid of 10 x 10 cells a page and five tabs
// (the store's categories), with a page label. The client store owns it; its close
// handler takes it from the store and, while the store still counts as open, tells the server
// that the player closed it.
#pragma once

#include <cstdint>

#include "clientcontrol/guitargetpicker.h"
#include "clientgui/guiitemgrid.h"
#include "clientgui/panel.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guitabgroup.h"
#include "tavbase/tavstring.h"

class CQDClientApp;
class CPanelBuySellConfirm;
class CQDCItem;
class CQDCStore;

// What the store would pay for an item, or why it refuses it.
struct CStoreSellOffer {
    uint32_t m_nPrice = 0;
    // 61619 the offer; 84546 stolen goods refused, 84545 the base item refused, 84382 the store has
    // too little gold (these three shown yellow).
    int32_t m_nStrRef = 61619;
};

class CPanelStore : public CPanel {
public:
    static constexpr uint8_t kColumns = 10;
    static constexpr uint8_t kRows = 10;
    static constexpr uint8_t kPages = 6;

    // a_pApp: the client whose store owns the panel and whose server hears of its closing.
    explicit CPanelStore(CQDClientApp* a_pApp = nullptr);
    // A panel destroyed while open is not closed by the player: its handler does not run then.
    ~CPanelStore() override;

    // The category the server shows: its tab is selected (tabs 0 to 4; other values are ignored).
    void SetPage(uint8_t a_nPage);
    // The page count; the label reads "<caption> <page + 1>/<count>".
    void SetPageCount(uint8_t a_nCount);
    CGuiItemGrid& GetGrid() { return m_grid; }

    // ---- Prices ----
    static constexpr int32_t kBuyStrRef = 61620;
    static constexpr int32_t kSellStrRef = 61619;
    static constexpr int32_t kStolenRefusedStrRef = 84546;
    static constexpr int32_t kBaseItemRefusedStrRef = 84545;
    static constexpr int32_t kNoGoldStrRef = 84382;
    // value x percentage / 100, truncated; an item with a value costs at least 1.
    static uint32_t PriceAt(uint32_t a_nValue, int32_t a_nPercentage);
    // The store's price for the item; without a store the percentage is 1.
    static uint32_t BuyPrice(const CQDCStore* a_pStore, uint32_t a_nValue);
    static CStoreSellOffer SellOffer(const CQDCStore& a_store, const CQDCItem& a_item);
    // Names past 33 characters show their first 30 and "...".
    static CTavString ShortName(const CTavString& a_sName);
    // The text wrapped in the yellow colour run.
    static CTavString Yellow(const CTavString& a_sText);

    // ---- The layout and the panel's slots ----
    static constexpr int32_t kTabs = 5;
    static constexpr uint32_t kFirstTabStrRef = 63580;
    // The open store panel (null while none is open).
    static CPanelStore* GetOpenStore() { return s_pOpenStore; }
    void OnModelLoaded() override;
    void OnOpened() override;
    void OnClose(uint32_t a_nResult) override;
    int32_t IsBound() const { return m_bBound; }
    int OnTabSelected(int32_t a_nTab);
    void OnScrollUpClicked() { ScrollUp(); }
    void OnScrollDownClicked() { ScrollDown(); }
    void OnCloseClicked() { Close(0); }
    void OnExamineClicked();
    void OnExaminePicked(uint32_t a_oidObject);
    // "%s %d/%d": the tab's name, page + 1 and the page count.
    void RefreshPageLabel();
    // The hover texts: a stock item's price, and what the store pays for an inventory item.
    void ShowBuyPrice(uint32_t a_oidItem);
    void ShowSellPrice(uint32_t a_oidItem);
    CTavString m_sItemInfo;

    CGuiLabel m_itemInfo{4};
    CGuiTabGroup m_tabs;
    CGuiCheckBox m_aTabs[kTabs];
    CGuiLabel m_pageLabelObject{1};
    CGuiDragPageButton m_scrollUp;
    CGuiDragPageButton m_scrollDown;
    CGuiButton m_closeButton;
    CGuiButton m_examineButton;
    CGuiTargetPicker m_picker;

    // A click on a stock item: the buy confirmation on top for any place and the buying creature.
    CPanelBuySellConfirm* OpenBuyConfirmation(uint32_t a_oidItem);
    uint32_t BuyingCreature() const;

    // ---- Tabs and pages of the stock ----
    // Tabs 0 .. 4; other values are ignored.
    void SelectTab(int32_t a_nTab);
    // Page count (low 8 bits) and page 0.
    void SetPages(int32_t a_bEnabled, uint32_t a_nCount);
    // "ScrollUp": page - 1, before 0 the last page; "ScrollDown": page + 1, after the last 0; the
    // server is asked for the page.
    void ScrollUp();
    void ScrollDown();
    // The page of the current tab that the label names and the grid shows.
    void ShowPage(uint32_t a_nPage);
    int32_t m_nTab = 0;
    uint32_t m_nStorePage = 0;
    uint32_t m_nStorePageCount = 1;
    int32_t m_bPageButtonsEnabled = 1;

    CQDClientApp* m_pApp;
    uint8_t m_nPage = 0;
    uint8_t m_nPageCount = 0;
    // The caption before the page numbers.
    CTavString m_sPageCaption;
    CTavString m_sPageLabel;
    int32_t m_nRefreshes = 0;

private:
    // The close handler: the store's panel pointer is cleared (which lets the panel go) and, when
    // the store's open flag is still set, the flag is cleared and Store 6 goes to the server.
    static void OnClosed(CPanel* a_pPanel, uint32_t a_nResult, void* a_pContext);

    static CPanelStore* s_pOpenStore;
    CGuiStoreGrid m_grid;
    int32_t m_bBound = 0;
};
