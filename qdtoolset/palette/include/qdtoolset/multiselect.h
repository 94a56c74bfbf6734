// TdlgMultiSelect: the modal multiple-selection window. An instruction label, a grid whose first
// column is a tick box per row and whose other columns hold texts, and the buttons OK, Cancel,
// Select All and Select None. The caller sets the columns and rows, shows it, and reads the ticks.
#pragma once

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "tavbase/tavstring.h"

class QLabel;
class QPushButton;
class QTableWidget;

class TdlgMultiSelect : public QDialog {
public:
    // Modal results as the callers compare them.
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    explicit TdlgMultiSelect(QWidget* a_pOwner);

    void SetCaption(const CTavString& a_sText);
    // The instruction text; the grid is laid out below it.
    void SetInstructions(const CTavString& a_sText);
    // The number of text columns; the grid has one more, the tick column, in front.
    void SetColumnCount(int32_t a_nCount);
    void SetColumnTitle(int32_t a_nColumn, const CTavString& a_sTitle);
    // Fills text column a_nColumn from the list; nothing happens unless it holds one text per row.
    void SetColumnItems(int32_t a_nColumn, const QStringList& a_items);
    // Sets the number of rows and clears every tick.
    void SetRowCount(int32_t a_nCount);
    int32_t GetRowCount() const { return static_cast<int32_t>(m_ticks.size()); }
    // Whether the row is ticked; false for a negative row or one past the last.
    bool IsSelected(int32_t a_nRow) const;
    void SetSelected(int32_t a_nRow, bool a_bSelected);
    // 1 for OK, 2 for Cancel or closing.
    int ShowModal();

    QLabel* lInstructions = nullptr;
    QTableWidget* sgItems = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;
    QPushButton* bSelectAll = nullptr;
    QPushButton* bSelectNone = nullptr;

    void bSelectAllClick();
    void bSelectNoneClick();
    // A click on a cell: the tick cell of a row toggles its tick.
    void sgItemsCellClicked(int a_nRow, int a_nColumn);

private:
    void ShowTick(int32_t a_nRow);

    std::vector<bool> m_ticks;
    int32_t m_nTextColumns = 1;
};
