#include "clientgui/guiitemgrid.h"

CGuiItemGrid::CGuiItemGrid(uint8_t a_nColumns, uint8_t a_nRows) : m_nColumns(a_nColumns), m_nRows(a_nRows)
{
    SetSize(a_nColumns, a_nRows);
}

void CGuiItemGrid::SetSize(uint8_t a_nColumns, uint8_t a_nRows)
{
    m_nColumns = a_nColumns;
    m_nRows = a_nRows;
    m_aCells.assign(static_cast<size_t>(a_nColumns) * a_nRows, Cell());
}

void CGuiItemGrid::SetPage(uint32_t a_nPage)
{
    if (a_nPage != m_nPage) {
        m_nPage = a_nPage;
        m_aCells.assign(m_aCells.size(), Cell());
    }
}

int32_t CGuiItemGrid::CellIndex(uint8_t a_nColumn, uint32_t a_nRow) const
{
    if (m_nRows == 0 || a_nColumn >= m_nColumns || a_nRow / m_nRows != m_nPage) {
        return -1;
    }
    return static_cast<int32_t>((a_nRow % m_nRows) * m_nColumns + a_nColumn);
}

int CGuiItemGrid::AddItemAt(uint32_t a_oidItem, uint8_t a_nColumn, uint32_t a_nRow, int32_t /*a_bFlag*/)
{
    const int32_t l_nCell = CellIndex(a_nColumn, a_nRow);
    if (l_nCell < 0) {
        return 0;
    }
    m_aCells[static_cast<size_t>(l_nCell)] = Cell{a_oidItem, CTavString()};
    return 1;
}

uint32_t CGuiItemGrid::GetItemAt(uint8_t a_nColumn, uint32_t a_nRow) const
{
    const int32_t l_nCell = CellIndex(a_nColumn, a_nRow);
    return l_nCell < 0 ? kNoItem : m_aCells[static_cast<size_t>(l_nCell)].m_oidItem;
}

void CGuiItemGrid::RemoveItemAt(uint8_t a_nColumn, uint32_t a_nRow)
{
    const int32_t l_nCell = CellIndex(a_nColumn, a_nRow);
    if (l_nCell >= 0) {
        m_aCells[static_cast<size_t>(l_nCell)] = Cell();
    }
}

int CGuiItemGrid::RemoveItem(uint32_t a_oidItem)
{
    for (Cell& r_cell : m_aCells) {
        if (r_cell.m_oidItem == a_oidItem) {
            r_cell = Cell();
            return 1;
        }
    }
    return 0;
}

void CGuiItemGrid::SetStackText(uint32_t a_oidItem, uint8_t a_nColumn, uint32_t a_nRow, uint32_t a_nStackSize)
{
    const int32_t l_nCell = CellIndex(a_nColumn, a_nRow);
    if (l_nCell < 0 || m_aCells[static_cast<size_t>(l_nCell)].m_oidItem != a_oidItem) {
        return;
    }
    CTavString l_sText;
    if (a_nStackSize >= 2) {
        l_sText.Format("%u", a_nStackSize);
    }
    m_aCells[static_cast<size_t>(l_nCell)].m_sStackText = l_sText;
}

CTavString CGuiItemGrid::GetStackText(uint8_t a_nColumn, uint32_t a_nRow) const
{
    const int32_t l_nCell = CellIndex(a_nColumn, a_nRow);
    return l_nCell < 0 ? CTavString() : m_aCells[static_cast<size_t>(l_nCell)].m_sStackText;
}

uint32_t CGuiItemGrid::GetItemCount() const
{
    uint32_t l_nCount = 0;
    for (const Cell& r_cell : m_aCells) {
        l_nCount += r_cell.m_oidItem != kNoItem ? 1u : 0u;
    }
    return l_nCount;
}
