/*
 * Shows a grid of colour cells filled from a 2DA table and lets the user pick one by click or
 * double click. Cells are numbered row by row across eight columns, the first four on the left
 * panel and the last four on the right, which the narrow palette hides. SelectPalette fills the
 * cells through PaintCell, which keeps each cell's colour number beside its painted background.
 * Mouse presses reach the cells through the event filter, and CellClick records the index and
 * colour that the two getters return. Colours are plain numbers with red in the low byte, and two
 * helpers convert them to and from QColor.
 */
#include "qdtoolset/colorselection.h"

#include <QEvent>
#include <QFrame>
#include <QPushButton>

#include <iterator>
#include <vector>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/twoda.h"

namespace colorselection_cpp {

// Rows by Tag (caption, short hint, long hint).
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1}, {-1, -1, -1}, {7888, -1, -1}, {5197, 7205, 7206}, {67, 7207, 7208},
};

// What a cell shows until a table colours it.
constexpr uint32_t kDesignColor = 0xC0C0C0;
// One half holds four columns: the last starts at 8 + 3 * 43 = 137 and is 30 wide, ending at 167,
// inside the 175.
constexpr int kHalfWidth = 175;
constexpr int kStripHeight = 39;

// Turns a 0.0 to 1.0 table value into a byte: 0.5 gives 127.5, cut to 127. The mask keeps the low
// eight bits, so a value above 1.0 wraps instead of stopping at 255.
uint32_t Component(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    float l_fValue = 0.0f;
    a_table.GetFLOATEntry(a_nRow, CTavString(a_pColumn), l_fValue);
    // Truncated toward zero, as the palette always showed them.
    return static_cast<uint32_t>(static_cast<int32_t>(l_fValue * 255.0f)) & 0xFFu;
}

}  // namespace colorselection_cpp

// Red is in the low byte, so 0x0000FF is pure red and 0xFF0000 pure blue. Bits above the low 24
// are ignored.
QColor WindowsColorToQColor(uint32_t a_nColor)
{
    return QColor(static_cast<int>(a_nColor & 0xFF), static_cast<int>((a_nColor >> 8) & 0xFF),
                  static_cast<int>((a_nColor >> 16) & 0xFF));
}

// Inverse of WindowsColorToQColor; the alpha of the QColor is dropped.
uint32_t QColorToWindowsColor(const QColor& a_colour)
{
    return static_cast<uint32_t>(a_colour.red()) | (static_cast<uint32_t>(a_colour.green()) << 8) |
           (static_cast<uint32_t>(a_colour.blue()) << 16);
}

// Builds both halves with cells in the design colour. A caller gets real colours by calling
// SelectPalette afterwards.
TdlgColorSelection::TdlgColorSelection(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    using namespace colorselection_cpp;
    setObjectName(QStringLiteral("dlgColorSelection"));
    setWindowTitle(QStringLiteral("Select A Color"));
    qdv::forms::SetTag(this, 2);
    resize(kHalfWidth * 2, 174);
    MainPanel = new QWidget(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setGeometry(0, 0, kHalfWidth, 174 - kStripHeight);
    pExtra = new QWidget(this);
    pExtra->setObjectName(QStringLiteral("pExtra"));
    pExtra->setGeometry(kHalfWidth, 0, kHalfWidth, 174 - kStripHeight);
    SelectLeftShape = new QFrame(MainPanel);
    SelectRightShape = new QFrame(pExtra);
    for (QFrame* l_pShape : {SelectLeftShape, SelectRightShape}) {
        l_pShape->setFrameShape(QFrame::Box);
        l_pShape->setLineWidth(1);
        l_pShape->resize(38, 29);
        // The marker frame lies over the chosen cell. Without this attribute it would take the
        // mouse itself, and the second press of a double click would not reach the cell.
        l_pShape->setAttribute(Qt::WA_TransparentForMouseEvents);
        qdv::forms::SetTag(l_pShape, -1);
        l_pShape->hide();
    }
    SelectLeftShape->setObjectName(QStringLiteral("SelectLeftShape"));
    SelectRightShape->setObjectName(QStringLiteral("SelectRightShape"));
    // Cell 13, for example, is row 1, column 5: it goes on the right half at x = 8 + 1 * 43 = 51
    // and y = 8 + 32 = 40.
    for (int l_nCell = 0; l_nCell < kCells; ++l_nCell) {
        const int l_nRow = l_nCell / 8;
        const int l_nColumn = l_nCell % 8;
        QWidget* l_pHalf = l_nColumn < 4 ? MainPanel : pExtra;
        auto* l_pPanel = new QFrame(l_pHalf);
        l_pPanel->setObjectName(QStringLiteral("Panel%1").arg(l_nCell));
        l_pPanel->setFrameShape(QFrame::Panel);
        l_pPanel->setGeometry(8 + (l_nColumn % 4) * 43, 8 + l_nRow * 32, 30, 25);
        l_pPanel->setAutoFillBackground(true);
        l_pPanel->installEventFilter(this);
        qdv::forms::SetTag(l_pPanel, -1);
        m_apCells[static_cast<size_t>(l_nCell)] = l_pPanel;
        PaintCell(l_nCell, kDesignColor);
    }
    // The cells were created after the markers and would cover them, so the markers are brought
    // back to the top.
    SelectLeftShape->raise();
    SelectRightShape->raise();
    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    qdv::forms::SetTag(bOK, 3);
    bOK->setDefault(true);
    bOK->setGeometry(kHalfWidth - 160, 174 - kStripHeight + 7, 75, 25);
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    qdv::forms::SetTag(bCancel, 4);
    bCancel->setGeometry(kHalfWidth - 80, 174 - kStripHeight + 7, 75, 25);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));
}

// Sets the stored colour and the visible background together. CellClick returns the stored number,
// so a cell recoloured by other means would report its old colour.
void TdlgColorSelection::PaintCell(int a_nCell, uint32_t a_nColor)
{
    m_aColors[static_cast<size_t>(a_nCell)] = a_nColor;
    QFrame* l_pPanel = m_apCells[static_cast<size_t>(a_nCell)];
    QPalette l_palette = l_pPanel->palette();
    l_palette.setColor(QPalette::Window, WindowsColorToQColor(a_nColor));
    l_pPanel->setPalette(l_palette);
}

// Chooses the table and the layout. The two light palettes set the width and the narrow flag; the
// tile palette keeps whatever layout is current. An unknown kind changes nothing.
void TdlgColorSelection::SelectPalette(int a_nKind)
{
    using namespace colorselection_cpp;
    const char* l_pTable = "lightcolor";
    if (a_nKind == kWideLightColors) {
        m_bNarrow = false;
        resize(kHalfWidth * 2 + 1, height());
        pExtra->show();
    } else if (a_nKind == kNarrowLightColors) {
        m_bNarrow = true;
        resize(kHalfWidth, height());
        pExtra->hide();
    } else if (a_nKind == kTileColors) {
        l_pTable = "tilecolor";
    } else {
        return;
    }
    C2DA l_table{CResRef(l_pTable)};
    // The layout may already have changed here; the cells then keep their earlier colours.
    if (!l_table.Load2DArray()) {
        return;
    }
    // The cells to fill, in order. The narrow palette leaves out columns 4 to 7, so the list runs
    // 0, 1, 2, 3, 8, 9 and so on.
    std::vector<int> l_cells;
    for (int l_nCell = 0; l_nCell < kCells; ++l_nCell) {
        if (!m_bNarrow || l_nCell % 8 < 4) {
            l_cells.push_back(l_nCell);
        }
    }
    size_t l_nNext = 0;
    for (int32_t l_nRow = 0; l_nRow < l_table.m_nNumRows && l_nNext < l_cells.size(); ++l_nRow) {
        // The narrow palette takes every second table row: rows 0, 2, 4 and 6 fill cells 0 to 3,
        // and row 8 goes to cell 8.
        if (m_bNarrow && (l_nRow % 2) != 0) {
            continue;
        }
        const uint32_t l_nRed = Component(l_table, l_nRow, "TOOLSETRED");
        const uint32_t l_nGreen = Component(l_table, l_nRow, "TOOLSETGREEN");
        const uint32_t l_nBlue = Component(l_table, l_nRow, "TOOLSETBLUE");
        const int l_nCell = l_cells[l_nNext++];
        PaintCell(l_nCell, l_nRed + l_nGreen * 256 + l_nBlue * 65536);
        // The Hint property keeps the closing bar, while the tooltip below drops it: "255, 128,
        // 0|" shows as "255, 128, 0".
        const QString l_sHint = QStringLiteral("%1, %2, %3|").arg(l_nRed).arg(l_nGreen).arg(l_nBlue);
        QFrame* l_pPanel = m_apCells[static_cast<size_t>(l_nCell)];
        l_pPanel->setProperty("Hint", l_sHint);
        l_pPanel->setToolTip(l_sHint.left(l_sHint.size() - 1));
        l_pPanel->setStatusTip(QString());
    }
}

// Finds the cell by pointer; -1 tells the callers that the sender is no cell.
int TdlgColorSelection::CellOf(QObject* a_pSender) const
{
    for (int l_nCell = 0; l_nCell < kCells; ++l_nCell) {
        if (m_apCells[static_cast<size_t>(l_nCell)] == a_pSender) {
            return l_nCell;
        }
    }
    return -1;
}

// Selects a cell from code exactly as a click would. An index out of range leaves the selection
// alone.
void TdlgColorSelection::SelectCell(int a_nCell)
{
    if (a_nCell >= 0 && a_nCell < kCells) {
        CellClick(m_apCells[static_cast<size_t>(a_nCell)]);
    }
}

// Records the cell and its colour and moves the marker. Each half has its own marker, so the other
// half's must be hidden or two cells would look chosen.
void TdlgColorSelection::CellClick(QObject* a_pSender)
{
    const int l_nCell = CellOf(a_pSender);
    if (l_nCell < 0) {
        return;
    }
    m_nSelectedIndex = l_nCell;
    const QFrame* l_pPanel = m_apCells[static_cast<size_t>(l_nCell)];
    const bool l_bLeft = l_nCell % 8 < 4;
    QFrame* l_pShown = l_bLeft ? SelectLeftShape : SelectRightShape;
    QFrame* l_pHidden = l_bLeft ? SelectRightShape : SelectLeftShape;
    // The marker is 38 by 29 and a cell 30 by 25, so shifting by 4 and 2 centres it. Both share a
    // parent, which makes the coordinates comparable.
    l_pShown->move(l_pPanel->x() - 4, l_pPanel->y() - 2);
    l_pShown->show();
    l_pHidden->hide();
    m_nSelectedColor = m_aColors[static_cast<size_t>(l_nCell)];
}

// Selects first, so that the getters are up to date when the dialog closes as accepted.
void TdlgColorSelection::CellDoubleClick(QObject* a_pSender)
{
    if (CellOf(a_pSender) < 0) {
        return;
    }
    CellClick(a_pSender);
    accept();
}

// Returns false and leaves the output untouched while no cell is selected. The colour is the one
// the cell had when clicked.
bool TdlgColorSelection::GetSelectedColor(uint32_t* r_pColor) const
{
    if (r_pColor == nullptr || m_nSelectedIndex < 0) {
        return false;
    }
    *r_pColor = m_nSelectedColor;
    return true;
}

bool TdlgColorSelection::GetSelectedIndex(int32_t* r_pIndex) const
{
    if (r_pIndex == nullptr || m_nSelectedIndex < 0) {
        return false;
    }
    *r_pIndex = m_nSelectedIndex;
    return true;
}

int TdlgColorSelection::ShowModal()
{
    return qdv::forms::CPrompter::Current().RunDialog(this);
}

// Installed on each cell. Qt delivers a double click as a press, a release and then the double
// click event, so the first press selects and the second one accepts. Handled events stop here.
bool TdlgColorSelection::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pEvent->type() == QEvent::MouseButtonPress) {
        CellClick(a_pWatched);
        return true;
    }
    if (a_pEvent->type() == QEvent::MouseButtonDblClick) {
        CellDoubleClick(a_pWatched);
        return true;
    }
    return QDialog::eventFilter(a_pWatched, a_pEvent);
}
