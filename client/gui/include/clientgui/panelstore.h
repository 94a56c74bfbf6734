// CPanelStore: the store panel ("INGAME_STORE"): one grid of 10 x 10 cells a page and a tab control
// of six pages (the store's categories), with a page label.
#pragma once

#include <cstdint>

#include "clientgui/guiitemgrid.h"
#include "clientgui/panel.h"
#include "tavbase/tavstring.h"

class CPanelStore : public CPanel {
public:
    static constexpr uint8_t kColumns = 10;
    static constexpr uint8_t kRows = 10;
    static constexpr uint8_t kPages = 6;

    CPanelStore() : m_grid(kColumns, kRows) {}

    // Selects a page 0 to 5 of the tab control and refreshes the panel; other values are ignored.
    void SetPage(uint8_t a_nPage);
    // The page count; the label reads "<caption> <page + 1>/<count>".
    void SetPageCount(uint8_t a_nCount);
    CGuiItemGrid& GetGrid() { return m_grid; }

    uint8_t m_nPage = 0;
    uint8_t m_nPageCount = 0;
    // The caption before the page numbers.
    CTavString m_sPageCaption;
    CTavString m_sPageLabel;
    int32_t m_nRefreshes = 0;

private:
    CGuiItemGrid m_grid;
};
