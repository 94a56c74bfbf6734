// CGuiItemGrid: a grid of item cells of a fixed number of columns and rows that shows one page of
// rows at a time. Rows as the server counts them run over all pages (page-extended): the page is
// the row divided by the row count, the row within the page the remainder. A cell of a page the
// grid does not show is neither filled, read nor cleared.
#pragma once

#include <cstdint>
#include <vector>

#include "tavbase/tavstring.h"

class CGuiItemGrid {
public:
    static constexpr uint32_t kNoItem = 0x7f000000;

    CGuiItemGrid(uint8_t a_nColumns, uint8_t a_nRows);

    // New dimensions; every cell is emptied.
    void SetSize(uint8_t a_nColumns, uint8_t a_nRows);
    uint8_t GetColumns() const { return m_nColumns; }
    uint8_t GetRows() const { return m_nRows; }
    // The page shown; its cells start empty.
    void SetPage(uint32_t a_nPage);
    uint32_t GetPage() const { return m_nPage; }

    // 1 when the cell is on the page shown and took the item.
    int AddItemAt(uint32_t a_oidItem, uint8_t a_nColumn, uint32_t a_nRow, int32_t a_bFlag);
    // The item of the cell; kNoItem for an empty cell or one off the page shown.
    uint32_t GetItemAt(uint8_t a_nColumn, uint32_t a_nRow) const;
    void RemoveItemAt(uint8_t a_nColumn, uint32_t a_nRow);
    // Clears the first cell that holds the item; 1 when one did.
    int RemoveItem(uint32_t a_oidItem);
    // The count shown in the item's cell: the number from 2 up, nothing below.
    void SetStackText(uint32_t a_oidItem, uint8_t a_nColumn, uint32_t a_nRow, uint32_t a_nStackSize);
    CTavString GetStackText(uint8_t a_nColumn, uint32_t a_nRow) const;
    // The items the page shows.
    uint32_t GetItemCount() const;

private:
    struct Cell {
        uint32_t m_oidItem = kNoItem;
        CTavString m_sStackText;
    };
    // The cell of the page shown, or -1.
    int32_t CellIndex(uint8_t a_nColumn, uint32_t a_nRow) const;

    uint8_t m_nColumns;
    uint8_t m_nRows;
    uint32_t m_nPage = 0;
    std::vector<Cell> m_aCells;
};
