/*
 * Shows a modal grid of text rows, each with a tick in front, and tells the caller which rows were
 * ticked. The caller sets the column count, then the row count, then the cell texts, runs
 * ShowModal and asks IsSelected for each row. The ticks live in m_ticks, and the marks in grid
 * column 0 only mirror them, so changes to a tick go through SetSelected, which updates both. Text
 * columns are numbered from 0 for callers and sit one place further right in the grid.
 */
#include "qdtoolset/multiselect.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/prompter.h"
#include "qdtoolset/qtext.h"

namespace {

// The tick column shows its state as a check mark the user cannot edit directly: a click anywhere
// in the cell toggles it, as the grid of the window always did.
QTableWidgetItem* NewTickItem()
{
    auto* l_pItem = new QTableWidgetItem();
    // ItemIsUserCheckable is left out on purpose of the toggle logic: with it Qt could flip the
    // mark by itself, by mouse or space bar, and the mark could then differ from m_ticks.
    l_pItem->setFlags(Qt::ItemIsEnabled);
    l_pItem->setCheckState(Qt::Unchecked);
    return l_pItem;
}

}  // namespace

TdlgMultiSelect::TdlgMultiSelect(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName(QStringLiteral("dlgMultiSelect"));
    setModal(true);
    auto* l_pLayout = new QVBoxLayout(this);
    lInstructions = new QLabel(this);
    lInstructions->setObjectName(QStringLiteral("lInstructions"));
    lInstructions->setWordWrap(true);
    l_pLayout->addWidget(lInstructions);
    // The grid starts with the tick column and one text column.
    sgItems = new QTableWidget(0, 2, this);
    sgItems->setObjectName(QStringLiteral("sgItems"));
    sgItems->setSelectionMode(QAbstractItemView::NoSelection);
    sgItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgItems->verticalHeader()->setVisible(false);
    sgItems->horizontalHeader()->setStretchLastSection(true);
    sgItems->setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
    sgItems->setColumnWidth(0, 24);
    l_pLayout->addWidget(sgItems, 1);

    auto* l_pButtons = new QHBoxLayout();
    bSelectAll = new QPushButton(QStringLiteral("Select All"), this);
    bSelectAll->setObjectName(QStringLiteral("bSelectAll"));
    bSelectNone = new QPushButton(QStringLiteral("Select None"), this);
    bSelectNone->setObjectName(QStringLiteral("bSelectNone"));
    bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    l_pButtons->addWidget(bSelectAll);
    l_pButtons->addWidget(bSelectNone);
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOk);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons);

    QObject::connect(bSelectAll, &QPushButton::clicked, this, [this] { bSelectAllClick(); });
    QObject::connect(bSelectNone, &QPushButton::clicked, this, [this] { bSelectNoneClick(); });
    // The buttons end the dialog with its own result codes instead of accept() and reject(), as
    // ShowModal compares against kResultOk.
    QObject::connect(bOk, &QPushButton::clicked, this, [this] { done(kResultOk); });
    QObject::connect(bCancel, &QPushButton::clicked, this, [this] { done(kResultCancel); });
    QObject::connect(sgItems, &QTableWidget::cellClicked, this,
                     [this](int a_nRow, int a_nColumn) { sgItemsCellClicked(a_nRow, a_nColumn); });
    resize(420, 320);
}

void TdlgMultiSelect::SetCaption(const CTavString& a_sText)
{
    setWindowTitle(TavToQString(a_sText));
}

void TdlgMultiSelect::SetInstructions(const CTavString& a_sText)
{
    // The label wraps to the window's width and the grid, laid out below it, takes what is left.
    lInstructions->setText(TavToQString(a_sText));
    lInstructions->adjustSize();
}

// A count below 1 is ignored, so at least one text column stays beside the ticks. A count of 2
// gives three grid columns.
void TdlgMultiSelect::SetColumnCount(int32_t a_nCount)
{
    if (a_nCount < 1) {
        return;
    }
    m_nTextColumns = a_nCount;
    sgItems->setColumnCount(a_nCount + 1);
    for (int32_t l_nColumn = 1; l_nColumn <= a_nCount; ++l_nColumn) {
        // SetColumnTitle uses the header item without a null test, so each text column gets one
        // here. Columns that already have one keep their title.
        if (sgItems->horizontalHeaderItem(l_nColumn) == nullptr) {
            sgItems->setHorizontalHeaderItem(l_nColumn, new QTableWidgetItem(QString()));
        }
    }
}

void TdlgMultiSelect::SetColumnTitle(int32_t a_nColumn, const CTavString& a_sTitle)
{
    if (a_nColumn < 0 || a_nColumn >= m_nTextColumns) {
        return;
    }
    sgItems->horizontalHeaderItem(a_nColumn + 1)->setText(TavToQString(a_sTitle));
}

// The list must have exactly one text per row; a list of any other length, or an unknown column,
// changes nothing.
void TdlgMultiSelect::SetColumnItems(int32_t a_nColumn, const QStringList& a_items)
{
    if (a_nColumn < 0 || a_nColumn >= m_nTextColumns || a_items.size() != GetRowCount()) {
        return;
    }
    for (int32_t l_nRow = 0; l_nRow < GetRowCount(); ++l_nRow) {
        auto* l_pItem = new QTableWidgetItem(a_items[l_nRow]);
        // Enabled but neither selectable nor editable, so the text cells are for reading only.
        l_pItem->setFlags(Qt::ItemIsEnabled);
        // The table takes ownership of the item and deletes the one it replaces, so filling a
        // column again does not leak.
        sgItems->setItem(l_nRow, a_nColumn + 1, l_pItem);
    }
}

// Every call starts the ticks afresh, even when the count stays the same: m_ticks is reset to
// false and each row gets a new unticked item. Call SetSelected after this, not before. A negative
// count is taken as 0.
void TdlgMultiSelect::SetRowCount(int32_t a_nCount)
{
    if (a_nCount < 0) {
        a_nCount = 0;
    }
    sgItems->setRowCount(a_nCount);
    m_ticks.assign(static_cast<size_t>(a_nCount), false);
    for (int32_t l_nRow = 0; l_nRow < a_nCount; ++l_nRow) {
        sgItems->setItem(l_nRow, 0, NewTickItem());
    }
}

// A row out of range counts as not ticked, and the range test has to come first because m_ticks is
// indexed without a check.
bool TdlgMultiSelect::IsSelected(int32_t a_nRow) const
{
    return a_nRow >= 0 && a_nRow < GetRowCount() && m_ticks[static_cast<size_t>(a_nRow)];
}

void TdlgMultiSelect::SetSelected(int32_t a_nRow, bool a_bSelected)
{
    if (a_nRow < 0 || a_nRow >= GetRowCount()) {
        return;
    }
    m_ticks[static_cast<size_t>(a_nRow)] = a_bSelected;
    ShowTick(a_nRow);
}

// Any result other than kResultOk is reported as kResultCancel, which covers ways of closing the
// window that use neither button.
int TdlgMultiSelect::ShowModal()
{
    const int l_nResult = qdv::forms::CPrompter::Current().RunDialog(this);
    return l_nResult == kResultOk ? kResultOk : kResultCancel;
}

void TdlgMultiSelect::bSelectAllClick()
{
    for (int32_t l_nRow = 0; l_nRow < GetRowCount(); ++l_nRow) {
        SetSelected(l_nRow, true);
    }
}

void TdlgMultiSelect::bSelectNoneClick()
{
    for (int32_t l_nRow = 0; l_nRow < GetRowCount(); ++l_nRow) {
        SetSelected(l_nRow, false);
    }
}

void TdlgMultiSelect::sgItemsCellClicked(int a_nRow, int a_nColumn)
{
    // Only the tick column reacts; a click on a text cell leaves the row as it is. The new state
    // comes from m_ticks, not from the mark shown.
    if (a_nColumn == 0) {
        SetSelected(a_nRow, !IsSelected(a_nRow));
    }
}

// The row must already be checked against the row count, as SetSelected does, because m_ticks is
// indexed directly.
void TdlgMultiSelect::ShowTick(int32_t a_nRow)
{
    QTableWidgetItem* l_pItem = sgItems->item(a_nRow, 0);
    if (l_pItem != nullptr) {
        l_pItem->setCheckState(m_ticks[static_cast<size_t>(a_nRow)] ? Qt::Checked : Qt::Unchecked);
    }
}
