// TdlgColorSelection: the palette from which a light or tile colour is picked by its row of a
// colour table. 32 cells in 4 rows of 8 (cell 8r + c in row r, column c); columns 0-3 are the left
// half, 4-7 the right half. The wide layout fills all cells with the table's rows in order; the
// narrow one hides the right half and fills the 16 left-half cells with the even rows.
//
// Colours are Windows colour values: red + green * 256 + blue * 65536.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QFrame;
class QPushButton;

class TdlgColorSelection : public QDialog {
public:
    static constexpr int kCells = 32;
    // SelectPalette's kinds.
    static constexpr int kWideLightColors = 0;
    static constexpr int kNarrowLightColors = 1;
    static constexpr int kTileColors = 2;

    explicit TdlgColorSelection(QWidget* a_pOwner);

    void SelectPalette(int a_nKind);
    // Selects the cell as a click on it does; a number outside 0-31 selects nothing.
    void SelectCell(int a_nCell);
    // False (the out value untouched) without an out value or before a cell was chosen.
    bool GetSelectedColor(uint32_t* r_pColor) const;
    bool GetSelectedIndex(int32_t* r_pIndex) const;
    // The dialog run modally through the prompter in force; QDialog::Accepted after OK.
    int ShowModal();

    // A click and a double click on a control: only the cell panels count.
    void CellClick(QObject* a_pSender);
    void CellDoubleClick(QObject* a_pSender);

    QFrame* Cell(int a_nCell) const { return m_apCells[static_cast<size_t>(a_nCell)]; }
    uint32_t CellColor(int a_nCell) const { return m_aColors[static_cast<size_t>(a_nCell)]; }
    bool IsNarrow() const { return m_bNarrow; }

    QWidget* MainPanel = nullptr;
    QWidget* pExtra = nullptr;
    QFrame* SelectLeftShape = nullptr;
    QFrame* SelectRightShape = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    void PaintCell(int a_nCell, uint32_t a_nColor);
    int CellOf(QObject* a_pSender) const;

    std::array<QFrame*, kCells> m_apCells{};
    std::array<uint32_t, kCells> m_aColors{};
    int32_t m_nSelectedIndex = -1;
    uint32_t m_nSelectedColor = 0;
    bool m_bNarrow = false;
};

// A Windows colour value as a Qt colour, and back.
QColor WindowsColorToQColor(uint32_t a_nColor);
uint32_t QColorToWindowsColor(const QColor& a_colour);
