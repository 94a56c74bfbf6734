// CPanelStore: the store panel ("INGAME_STORE"): one grid of 10 x 10 cells a page and a tab control
// of six pages (the store's categories), with a page label. The client store owns it; its close
// handler takes it from the store and, while the store still counts as open, tells the server
// that the player closed it.
#pragma once

#include <cstdint>

#include "clientgui/guiitemgrid.h"
#include "clientgui/panel.h"
#include "tavbase/tavstring.h"

class CQDClientApp;

class CPanelStore : public CPanel {
public:
    static constexpr uint8_t kColumns = 10;
    static constexpr uint8_t kRows = 10;
    static constexpr uint8_t kPages = 6;

    // a_pApp: the client whose store owns the panel and whose server hears of its closing.
    explicit CPanelStore(CQDClientApp* a_pApp = nullptr);
    // A panel destroyed while open is not closed by the player: its handler does not run then.
    ~CPanelStore() override;

    // Selects a page 0 to 5 of the tab control and refreshes the panel; other values are ignored.
    void SetPage(uint8_t a_nPage);
    // The page count; the label reads "<caption> <page + 1>/<count>".
    void SetPageCount(uint8_t a_nCount);
    CGuiItemGrid& GetGrid() { return m_grid; }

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

    CGuiItemGrid m_grid;
};
