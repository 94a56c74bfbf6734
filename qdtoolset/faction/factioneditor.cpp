/*
 * Edits the factions and what they think of one another, then carries changed faction ids into the
 * areas and blueprints of the work folder. Both pages share one FactionSystem: Basic draws the
 * selected faction's values as bars that can be dragged, Advanced shows them as a grid of numbers.
 * Widget signals write to that table at once, and m_bFilling holds them back while code fills a
 * control. Removing a faction shifts the ids above it, so RecordRemoval notes it before the table
 * changes, and RemapFactionId later turns an id from opening into the current one. OK saves the
 * factions first, then the objects.
 */
#include "qdtoolset/factioneditor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/gldispatch.h"
#include "platform/localize.h"
#include "platform/path.h"
#include "platform/prompter.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/factionselectionform.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/help.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"

namespace factioneditor_cpp {

// Numbers of localised strings. Some are shown as they stand, others go through FormatTlkString
// and take arguments, whose order has to suit the text of the string.
constexpr int32_t kStrRefWarningCaption = 63838;
constexpr int32_t kStrRefRowZero = 63837;
constexpr int32_t kStrRefTooMany = 63839;
constexpr int32_t kStrRefTooManyCaption = 63840;
constexpr int32_t kStrRefRemoveQuestion = 63836;
constexpr int32_t kStrRefRemoveCaption = 63391;
constexpr int32_t kStrRefNoPage = 67145;
constexpr int32_t kStrRefRenameCaption = 52985;
constexpr int32_t kStrRefRenamePrompt = 52986;
// The three feeling strings take the same two arguments: first the faction that holds the opinion,
// then the faction it is about.
constexpr int32_t kStrRefFeelsLow = 52964;
constexpr int32_t kStrRefFeelsMiddle = 52965;
constexpr int32_t kStrRefFeelsHigh = 52966;
constexpr int32_t kStrRefAreasTitle = 67107;
// Takes a name, a position and a total, in that order; areas and blueprints share it.
constexpr int32_t kStrRefTaskLine = 83837;
constexpr int32_t kStrRefNotWritten = 8129;
constexpr int32_t kStrRefNotWrittenCaption = 8130;
// Ids 0 to 4 can be neither renamed nor removed. The constructor also uses the number for the rows
// it selects on the Advanced page.
constexpr int kDefaultFactions = 5;
// Length of the x axis in graph units, which BarWidth shares out among the factions. DrawBands and
// DrawAxes write the same 90 as a literal, so a change here has to be made there too.
constexpr double kGraphWidth = 90.0;
// Side of the pick box in screen pixels; PickBar converts it to graph units.
constexpr double kPickBox = 5.0;

// Rows by Tag.
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},  {7114, -1, -1}, {7119, -1, -1}, {7120, -1, -1},     {7121, -1, -1},   {7133, -1, -1},
    {7095, -1, -1}, {7130, -1, -1}, {5197, 7205, 7206}, {67, 7207, 7208}, {7131, -1, -1}, {7132, -1, -1},
    {52985, -1, -1},
};
// A tag is the index of the control's row in kCaptions, so the order here and the order of that
// table have to change together. Counting starts at 1 because row 0 is blank; kTagOk, for
// instance, is 8 and takes the row that begins with 5197.
enum Tag { kTagForm = 1, kTagBasic, kTagAdvanced, kTagFactions, kTagInverse, kTagProperties, kTagGlobal, kTagOk,
           kTagCancel, kTagAdd, kTagRemove, kTagRename };

// One round over the blueprints of a single kind: which files to list, the progress title, the
// type the file itself must declare and the name of its faction field. The type has four
// characters, so the trailing space counts in the comparison.
struct TBlueprintPass {
    const char* pMask;
    int32_t nTitle;
    const char* pFileType;
    const char* pField;
};
// In this order, each with its progress title.
constexpr TBlueprintPass kBlueprintPasses[] = {
    {"*.UTC", 6585, "UTC ", "FactionID"},
    {"*.UTE", 7367, "UTE ", "Faction"},
    {"*.UTD", 7366, "UTD ", "Faction"},
    {"*.UTP", 7369, "UTP ", "Faction"},
    {"*.UTT", 7371, "UTT ", "Faction"},
};

// Returns the control it was given, with its own type, so that creating, tagging and naming fit in
// one expression. Tag -1 is used for controls that take no caption from kCaptions.
template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

// May come back empty; the captions set by hand test for that and then keep their English text.
QString Text(int32_t a_nStrRef)
{
    return TavToQString(GetTlkString(a_nStrRef));
}

// Fills each grid cell with the colour of its value.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the whole cell itself instead of calling the base class, so the usual selection
    // highlight is not drawn. The current cell is told apart by the lighter or darker shade
    // CellColour gives it, which is why the grid must be the delegate's parent.
    void paint(QPainter* a_pPainter, const QStyleOptionViewItem& a_option, const QModelIndex& a_index) const override
    {
        const auto* l_pGrid = qobject_cast<const QTableWidget*>(parent());
        const bool l_bCurrent = l_pGrid != nullptr && l_pGrid->currentIndex() == a_index;
        const QString l_sText = a_index.data(Qt::DisplayRole).toString();
        a_pPainter->fillRect(a_option.rect, TdlgFactionEditor::CellColour(l_sText, l_bCurrent));
        a_pPainter->setPen(Qt::black);
        a_pPainter->drawText(a_option.rect.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, l_sText);
    }
};

// Returns false when the file can't be opened, leaving r_bytes as it was, or when reading breaks
// off. An empty file counts as success with no bytes, so the caller has to test for that
// separately.
bool ReadWholeFile(const std::string& a_sPath, std::vector<uint8_t>& r_bytes)
{
    std::ifstream l_file(a_sPath, std::ios::binary);
    if (!l_file) {
        return false;
    }
    r_bytes.assign(std::istreambuf_iterator<char>(l_file), std::istreambuf_iterator<char>());
    return !l_file.bad();
}

}  // namespace factioneditor_cpp

using namespace factioneditor_cpp;

// The order matters: the controls must exist before they get captions, and the table must be
// loaded before the lists are filled from it.
TdlgFactionEditor::TdlgFactionEditor(QWidget* a_pOwner) : QDialog(a_pOwner), m_pTable(std::make_unique<FactionSystem>())
{
    BuildControls();
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));
    // A tab's caption belongs to the tab control and not to the page widget, so the page tags
    // don't reach it and it is set here by index.
    for (const auto& [l_nPage, l_nStrRef] : {std::pair{0, 7119}, std::pair{1, 7120}}) {
        if (!Text(l_nStrRef).isEmpty()) {
            pcMain->setTabText(l_nPage, Text(l_nStrRef));
        }
    }
    LoadFactions();
    FillFactionLists();
    pcMain->setCurrentWidget(tsBasic);
    // By now the signals are connected and m_bFilling is off, so each selection also rebuilds the
    // grid, which is therefore ready before the Advanced page is first opened.
    for (int i = 0; i < kDefaultFactions && i < lbAdvanced->count(); ++i) {
        lbAdvanced->item(i)->setSelected(true);
    }
}

TdlgFactionEditor::~TdlgFactionEditor() = default;

// Creates the widgets first and connects them last, so adding pages and setting first states here
// runs none of the handlers.
void TdlgFactionEditor::BuildControls()
{
    Tagged(this, kTagForm, "dlgFactionEditor");
    setWindowTitle(QStringLiteral("Faction Editor"));
    auto* l_pLayout = new QVBoxLayout(this);
    pcMain = Tagged(new QTabWidget(this), -1, "pcMain");
    tsBasic = Tagged(new QWidget(), kTagBasic, "tsBasic");
    tsAdvanced = Tagged(new QWidget(), kTagAdvanced, "tsAdvanced");
    pcMain->addTab(tsBasic, QStringLiteral("Basic"));
    pcMain->addTab(tsAdvanced, QStringLiteral("Advanced"));

    actAddFaction = new QAction(QStringLiteral("Add Faction"), this);
    actRemoveFaction = new QAction(QStringLiteral("Remove Faction"), this);
    actChangeFactionName = new QAction(QStringLiteral("Change Name"), this);
    // The English text stays when the string comes back empty. The Add and Remove buttons below
    // copy their captions from the actions, so this has to happen before they are created.
    actAddFaction->setText(Text(7131).isEmpty() ? actAddFaction->text() : Text(7131));
    actRemoveFaction->setText(Text(7132).isEmpty() ? actRemoveFaction->text() : Text(7132));
    actChangeFactionName->setText(Text(52985).isEmpty() ? actChangeFactionName->text() : Text(52985));
    pmMain = new QMenu(this);
    pmMain->addAction(actAddFaction);
    pmMain->addAction(actRemoveFaction);
    pmMain->addAction(actChangeFactionName);

    // Basic: the list of factions to draw, the graph and the selection's global flag.
    auto* l_pBasic = new QGridLayout(tsBasic);
    lFactionsBasic = Tagged(new QLabel(QStringLiteral("Factions"), tsBasic), kTagFactions, "lFactionsBasic");
    lbBasic = Tagged(new QListWidget(tsBasic), -1, "lbBasic");
    xbShowInverse = Tagged(new QCheckBox(QStringLiteral("Full Detail"), tsBasic), kTagInverse, "xbShowInverse");
    bBasicAdd = Tagged(new QPushButton(actAddFaction->text(), tsBasic), kTagAdd, "bBasicAdd");
    bBasicRemove = Tagged(new QPushButton(actRemoveFaction->text(), tsBasic), kTagRemove, "bBasicRemove");
    auto* l_pBasicProperties = new QWidget(tsBasic);
    xbBasicGlobal = Tagged(new QCheckBox(QStringLiteral("Global Effect"), l_pBasicProperties), kTagGlobal,
                           "xbBasicGlobal");
    // Stays disabled until lbBasicClick has a selected row, since without one there is no faction
    // to apply the flag to.
    xbBasicGlobal->setEnabled(false);
    (new QVBoxLayout(l_pBasicProperties))->addWidget(xbBasicGlobal);
    OpenGLPanel1 = new TOpenGLPanel(tsBasic, 360, 240);
    OpenGLPanel1->setObjectName(QStringLiteral("OpenGLPanel1"));
    OpenGLPanel1->setMinimumSize(360, 240);
    l_pBasic->addWidget(lFactionsBasic, 0, 0);
    l_pBasic->addWidget(lbBasic, 1, 0, 3, 1);
    l_pBasic->addWidget(OpenGLPanel1, 0, 1, 4, 1);
    l_pBasic->addWidget(xbShowInverse, 4, 1);
    l_pBasic->addWidget(bBasicAdd, 4, 0);
    l_pBasic->addWidget(bBasicRemove, 5, 0);
    l_pBasic->addWidget(l_pBasicProperties, 5, 1);

    // Advanced: the factions of the grid, the grid and their global flag.
    auto* l_pAdvanced = new QGridLayout(tsAdvanced);
    lFactionsAdv = Tagged(new QLabel(QStringLiteral("Factions"), tsAdvanced), kTagFactions, "lFactionsAdv");
    lbAdvanced = Tagged(new QListWidget(tsAdvanced), -1, "lbAdvanced");
    lbAdvanced->setSelectionMode(QAbstractItemView::ExtendedSelection);
    sgAdvanced = Tagged(new QTableWidget(tsAdvanced), -1, "sgAdvanced");
    // The grid is passed as parent both for ownership and because the delegate asks its parent
    // which cell is current.
    sgAdvanced->setItemDelegate(new CellDelegate(sgAdvanced));
    bAdvAdd = Tagged(new QPushButton(actAddFaction->text(), tsAdvanced), kTagAdd, "bAdvAdd");
    bAdvRemove = Tagged(new QPushButton(actRemoveFaction->text(), tsAdvanced), kTagRemove, "bAdvRemove");
    xbAdvGlobal = Tagged(new QCheckBox(QStringLiteral("Global Effect"), tsAdvanced), kTagGlobal, "xbAdvGlobal");
    l_pAdvanced->addWidget(lFactionsAdv, 0, 0);
    l_pAdvanced->addWidget(lbAdvanced, 1, 0);
    l_pAdvanced->addWidget(sgAdvanced, 0, 1, 2, 1);
    l_pAdvanced->addWidget(bAdvAdd, 2, 0);
    l_pAdvanced->addWidget(bAdvRemove, 3, 0);
    l_pAdvanced->addWidget(xbAdvGlobal, 2, 1);

    bOk = Tagged(new QPushButton(QStringLiteral("OK"), this), kTagOk, "bOk");
    bOk->setDefault(true);
    bCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), kTagCancel, "bCancel");
    MainStatusBar = new QStatusBar(this);
    MainStatusBar->setObjectName(QStringLiteral("MainStatusBar"));
    MainStatusBar->setSizeGripEnabled(false);
    auto* l_pButtons = new QHBoxLayout();
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOk);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addWidget(pcMain, 1);
    l_pLayout->addLayout(l_pButtons);
    l_pLayout->addWidget(MainStatusBar);

    // The four controls share one menu. Its state is brought up to date just before it opens,
    // because what may be renamed depends on the page and selection at that moment.
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{lbBasic, lbAdvanced, sgAdvanced, OpenGLPanel1}) {
        l_pControl->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(l_pControl, &QWidget::customContextMenuRequested, this, [this, l_pControl](const QPoint& a_point) {
            pmMainPopup();
            pmMain->popup(l_pControl->mapToGlobal(a_point));
        });
    }
    // Mouse presses in a list arrive at its viewport, not at the list widget, so a filter on
    // lbBasic itself would not see them.
    lbBasic->viewport()->installEventFilter(this);

    connect(actAddFaction, &QAction::triggered, this, [this] { actAddFactionExecute(); });
    connect(actRemoveFaction, &QAction::triggered, this, [this] { actRemoveFactionExecute(); });
    connect(actChangeFactionName, &QAction::triggered, this, [this] { actChangeFactionNameExecute(); });
    // The buttons trigger the actions instead of calling the handlers, so button and menu item run
    // the same code and a disabled action blocks both.
    for (QPushButton* l_pAdd : {bBasicAdd, bAdvAdd}) {
        connect(l_pAdd, &QPushButton::clicked, actAddFaction, &QAction::trigger);
    }
    for (QPushButton* l_pRemove : {bBasicRemove, bAdvRemove}) {
        connect(l_pRemove, &QPushButton::clicked, actRemoveFaction, &QAction::trigger);
    }
    // The dialog closes only when SaveButtonClick returns true; if the faction file can't be
    // written it stays open with the edits still in the table.
    connect(bOk, &QPushButton::clicked, this, [this] {
        if (SaveButtonClick()) {
            m_nResult = 1;
            accept();
        }
    });
    connect(bCancel, &QPushButton::clicked, this, [this] {
        m_nResult = 2;
        reject();
    });
    connect(xbShowInverse, &QCheckBox::clicked, this, [this] { RepaintGraph(); });
    // Edits made on one page reach the other through the table, so the page that comes to the
    // front is refreshed from it: the grid is rebuilt, or the graph redrawn.
    connect(pcMain, &QTabWidget::currentChanged, this, [this] {
        if (pcMain->currentWidget() == tsAdvanced) {
            actRefreshAdvChartExecute();
        } else {
            UpdateStatusBar();
            RepaintGraph();
        }
    });
    // Row -1 means that the list has lost its current row, for example while it is cleared, and is
    // no choice by the user.
    connect(lbBasic, &QListWidget::currentRowChanged, this, [this](int a_nRow) {
        if (!m_bFilling && a_nRow >= 0) {
            lbBasicClick(a_nRow);
        }
    });
    // Sent for a change of the check mark, but also for other changes to an item, such as its
    // text, data or flags. FillFactionLists makes all of these, hence the flag.
    connect(lbBasic, &QListWidget::itemChanged, this, [this](QListWidgetItem* a_pItem) {
        if (!m_bFilling) {
            lbBasicClickCheck(lbBasic->row(a_pItem));
        }
    });
    // Uses clicked and not toggled: lbBasicClick sets this box from the table with setChecked,
    // which sends no clicked, so showing a value never writes it back.
    connect(xbBasicGlobal, &QCheckBox::clicked, this, [this](bool a_bChecked) {
        const int32_t l_nFaction = GetBasicFaction();
        if (l_nFaction >= 0) {
            m_pTable->SetGlobal(l_nFaction, a_bChecked);
        }
    });
    connect(lbAdvanced, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_bFilling) {
            actRefreshAdvChartExecute();
        }
    });
    connect(xbAdvGlobal, &QCheckBox::clicked, this, [this] { xbAdvGlobalClick(); });
    // Fires for cells set by code as well as for typed ones. Without the test, filling the grid
    // would send each value through the edit handler and back into the table.
    connect(sgAdvanced, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* a_pItem) {
        if (!m_bFilling) {
            sgAdvancedSetEditText(a_pItem->row(), a_pItem->column(), a_pItem->text());
        }
    });
    // The cell just reported is handed to StatusText through two members for the length of this
    // one call. Setting them back to -1 makes later calls ask the grid for its current cell again.
    connect(sgAdvanced, &QTableWidget::currentCellChanged, this, [this](int a_nRow, int a_nColumn, int, int) {
        if (m_bFilling) {
            return;
        }
        m_nSelectingRow = a_nRow;
        m_nSelectingColumn = a_nColumn;
        UpdateStatusBar();
        m_nSelectingRow = -1;
        m_nSelectingColumn = -1;
    });

    OpenGLPanel1->OnInit = [](TOpenGLPanel&) { qdv::gl::GL().glClearColor(0.0f, 0.0f, 0.0f, 1.0f); };
    OpenGLPanel1->OnResize = [this](TOpenGLPanel& r_panel) { SetUpProjection(r_panel.width(), r_panel.height()); };
    OpenGLPanel1->OnPaint = [this](TOpenGLPanel& r_panel) { OpenGLPanel1Paint(r_panel); };
    // A drag runs from press to release: the press picks a bar, moves change its value and the
    // release drops it. Only the press looks for a bar, so the mouse may leave the bar while
    // dragging.
    OpenGLPanel1->OnMouseDown = [this](TOpenGLPanel&, Qt::MouseButton a_button, Qt::KeyboardModifiers, int a_nX,
                                       int a_nY) { OpenGLPanel1MouseDown(a_button, a_nX, a_nY); };
    OpenGLPanel1->OnMouseMove = [this](TOpenGLPanel&, Qt::MouseButtons a_buttons, Qt::KeyboardModifiers, int a_nX,
                                       int a_nY) { OpenGLPanel1MouseMove(a_buttons, a_nX, a_nY); };
    OpenGLPanel1->OnMouseUp = [this](TOpenGLPanel&, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        OpenGLPanel1MouseUp();
    };
}

// Runs before the list handles the press, so m_bCheckClick is already set when the row change
// arrives in lbBasicClick. The event is passed on in any case; the filter only takes note of it.
bool TdlgFactionEditor::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    // A press on a row's check box is no choice of the graph's faction.
    if (a_pWatched == lbBasic->viewport() && a_pEvent->type() == QEvent::MouseButtonPress) {
        const auto* l_pMouse = static_cast<QMouseEvent*>(a_pEvent);
        const QListWidgetItem* l_pItem = lbBasic->itemAt(l_pMouse->position().toPoint());
        if (l_pItem != nullptr) {
            const QRect l_row = lbBasic->visualItemRect(l_pItem);
            // The check box zone is the style's indicator width plus 4 pixels, measured from the
            // left edge of the row. With a 13 pixel indicator, a press less than 17 pixels in
            // counts as a press on the box.
            const int l_nBox = lbBasic->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
            m_bCheckClick = l_pMouse->position().x() < l_row.left() + l_nBox;
        }
    }
    return QDialog::eventFilter(a_pWatched, a_pEvent);
}

// Returns 1 after a successful OK and 2 otherwise. Starting with 2 covers a dialog closed by other
// means than its two buttons.
int TdlgFactionEditor::ShowModal()
{
    RecreateHelpWindow();
    m_nResult = 2;
    qdv::forms::CPrompter::Current().RunDialog(this);
    return m_nResult;
}

// Besides loading the table, sets up the map from ids at opening to current ids, which begins as
// the identity. Ids the table lacks get -1: from 0, 1 and 3 comes {0, 1, -1, 3}. The files on disk
// still use the numbering at opening, so this map is what OK needs to translate them.
void TdlgFactionEditor::LoadFactions()
{
    m_pTable->Load();
    std::vector<int32_t> l_ids;
    m_pTable->GetFactions(&l_ids);
    m_currentOfOpening.clear();
    for (int32_t l_nId : l_ids) {
        if (l_nId >= static_cast<int32_t>(m_currentOfOpening.size())) {
            m_currentOfOpening.resize(static_cast<size_t>(l_nId) + 1, -1);
        }
        m_currentOfOpening[static_cast<size_t>(l_nId)] = l_nId;
    }
}

// Rebuilds both lists from the table and restores selection and check marks by faction id, not by
// row. Signals are held back throughout, so neither the grid nor the graph is refreshed from here.
void TdlgFactionEditor::FillFactionLists()
{
    std::vector<int32_t> l_advanced;
    // Has to be read before the lists are cleared, since clearing deletes the items.
    for (const QListWidgetItem* l_pItem : lbAdvanced->selectedItems()) {
        l_advanced.push_back(l_pItem->data(Qt::UserRole).toInt());
    }
    const int32_t l_nBasic = GetBasicFaction();
    m_bFilling = true;
    lbAdvanced->clear();
    lbBasic->clear();
    std::vector<int32_t> l_ids;
    m_pTable->GetFactions(&l_ids);
    for (int32_t l_nId : l_ids) {
        const QString l_sName = TavToQString(m_pTable->GetFactionName(l_nId));
        // Creating an item with the list as parent appends it and gives the list ownership, so no
        // separate insert is needed.
        auto* l_pAdvanced = new QListWidgetItem(l_sName, lbAdvanced);
        l_pAdvanced->setData(Qt::UserRole, l_nId);
        auto* l_pBasic = new QListWidgetItem(l_sName, lbBasic);
        l_pBasic->setData(Qt::UserRole, l_nId);
        l_pBasic->setFlags(l_pBasic->flags() | Qt::ItemIsUserCheckable);
        bool l_bChecked = false;
        if (std::find(m_hidden.begin(), m_hidden.end(), l_nId) == m_hidden.end()) {
            // count() already includes the row just added, hence <= here and < in
            // lbBasicClickCheck, which asks before another faction is shown. When nothing is
            // hidden at first, the first kMaxShown rows get checked and each later one goes into
            // m_hidden, which keeps the difference at the limit.
            if (lbBasic->count() - static_cast<int>(m_hidden.size()) <= kMaxShown) {
                l_bChecked = true;
            } else {
                m_hidden.push_back(l_nId);
            }
        }
        l_pBasic->setCheckState(l_bChecked ? Qt::Checked : Qt::Unchecked);
    }
    // Both lists were filled in the same loop, so a row number means the same faction in each and
    // one index serves both.
    for (int i = 0; i < lbAdvanced->count(); ++i) {
        const int32_t l_nId = lbAdvanced->item(i)->data(Qt::UserRole).toInt();
        if (std::find(l_advanced.begin(), l_advanced.end(), l_nId) != l_advanced.end()) {
            lbAdvanced->item(i)->setSelected(true);
        }
        if (l_nId == l_nBasic) {
            lbBasic->setCurrentRow(i);
        }
    }
    m_bFilling = false;
}

// Returns the id stored with the current row, or -1 when no row is current; the callers test for
// that before they use it with the table.
int32_t TdlgFactionEditor::GetBasicFaction() const
{
    const QListWidgetItem* l_pItem = lbBasic->currentItem();
    return l_pItem != nullptr ? l_pItem->data(Qt::UserRole).toInt() : -1;
}

// Moves the selection without running lbBasicClick again through the row signal. It ends by
// clearing m_bFilling, so it must not be called in the middle of a fill. A negative row leaves the
// list with nothing selected.
void TdlgFactionEditor::SelectBasicRow(int a_nRow)
{
    m_bFilling = true;
    lbBasic->setCurrentRow(a_nRow);
    if (a_nRow < 0) {
        lbBasic->setCurrentItem(nullptr);
        lbBasic->clearSelection();
    }
    m_bFilling = false;
}

// Decides which faction the graph shows after a row change, and then brings the picked bar, status
// line, buttons and graph into line. The list has already moved to the new row by then, so
// refusing a choice means moving it back to m_nLastBasicRow.
void TdlgFactionEditor::lbBasicClick(int a_nRow)
{
    if (m_bCheckClick) {
        // Checking a row keeps the graph's faction.
        m_bCheckClick = false;
        // Limited to the last row because the list may have become shorter since the row was
        // remembered.
        SelectBasicRow(std::min(m_nLastBasicRow, lbBasic->count() - 1));
    } else if (a_nRow > 0) {
        SelectBasicRow(a_nRow);
        m_nLastBasicRow = a_nRow;
        xbBasicGlobal->setChecked(m_pTable->GetGlobal(GetBasicFaction()));
    } else {
        // Faction 0 holds no reputations of its own: it has no graph.
        qdv::forms::CPrompter::Current().Warning(this, Text(kStrRefRowZero), Text(kStrRefWarningCaption));
        SelectBasicRow(std::min(m_nLastBasicRow, lbBasic->count() - 1));
    }
    // A bar picked under the former selection would stand for a different pair of factions now, so
    // the pick is dropped before the status line is built.
    m_nPickedFaction = -1;
    UpdateStatusBar();
    bBasicRemove->setEnabled(lbBasic->currentRow() >= kDefaultFactions);
    RepaintGraph();
    xbBasicGlobal->setEnabled(lbBasic->currentRow() >= 0);
}

// Keeps m_hidden in step with the check marks and enforces the limit of kMaxShown drawn factions.
// A click on another row's box moves the current row first, so lbBasicClick has already used up
// m_bCheckClick; on the current row the flag is still set and is cleared from here.
void TdlgFactionEditor::lbBasicClickCheck(int a_nRow)
{
    QListWidgetItem* l_pItem = lbBasic->item(a_nRow);
    if (l_pItem == nullptr) {
        return;
    }
    const int32_t l_nId = l_pItem->data(Qt::UserRole).toInt();
    const auto l_it = std::find(m_hidden.begin(), m_hidden.end(), l_nId);
    if (l_pItem->checkState() == Qt::Checked) {
        // The faction being checked is still in m_hidden at this point, so the difference is the
        // number shown before the change. With kMaxShown - 1 shown it is admitted, with kMaxShown
        // it is refused.
        if (lbBasic->count() - static_cast<int>(m_hidden.size()) < kMaxShown) {
            if (l_it != m_hidden.end()) {
                m_hidden.erase(l_it);
            }
        } else {
            qdv::forms::CPrompter::Current().Warning(this, Text(kStrRefTooMany), Text(kStrRefTooManyCaption));
            // Taking the mark away again would send itemChanged and come back into this method, so
            // the signal is held off.
            m_bFilling = true;
            l_pItem->setCheckState(Qt::Unchecked);
            m_bFilling = false;
            // Set by hand so that lbBasicClick treats this as a click on a box and keeps the
            // graph's faction, wherever the press landed.
            m_bCheckClick = true;
            lbBasicClick(a_nRow);
            return;
        }
    } else if (l_it == m_hidden.end()) {
        m_hidden.push_back(l_nId);
    }
    if (m_bCheckClick) {
        lbBasicClick(a_nRow);
    } else {
        RepaintGraph();
    }
}

// Returns the table's factions in the table's order, less the hidden ones. The bar width and the
// bar positions both start from this list, which keeps them in agreement.
std::vector<int32_t> TdlgFactionEditor::ShownFactions() const
{
    std::vector<int32_t> l_ids;
    m_pTable->GetFactions(&l_ids);
    l_ids.erase(std::remove_if(l_ids.begin(), l_ids.end(),
                               [this](int32_t a_nId) {
                                   return std::find(m_hidden.begin(), m_hidden.end(), a_nId) != m_hidden.end();
                               }),
                l_ids.end());
    return l_ids;
}

// Each faction gets an equal whole-number share of the axis less a gap of 5. Three factions give
// 90 / 3 - 5 = 25. With the inverse bars on, two bars and a gap of 1 share that space, so each is
// (25 - 1) / 2 = 12 wide. Zero factions is caught first, as it would be a division by zero.
int32_t TdlgFactionEditor::BarWidth() const
{
    const auto l_nShown = static_cast<int32_t>(ShownFactions().size());
    if (l_nShown == 0) {
        return 0;
    }
    int32_t l_nWidth = static_cast<int32_t>(kGraphWidth) / l_nShown - 5;
    if (xbShowInverse->isChecked()) {
        l_nWidth = (l_nWidth - 1) / 2;
    }
    return l_nWidth;
}

// The one source of bar positions for both drawing and picking, so a click always meets the bar
// seen there. For three factions without inverse bars the bars span 0 to 25, 30 to 55 and 60 to
// 85. When picking, each bar counts as 100 high, so that one with a low value, even 0, can be
// grabbed anywhere in its column.
std::vector<TdlgFactionEditor::Bar> TdlgFactionEditor::BarLayout(bool a_bPicking)
{
    std::vector<Bar> l_bars;
    const int32_t l_nSelected = GetBasicFaction();
    const std::vector<int32_t> l_shown = ShownFactions();
    // With nothing shown there is no width to divide.
    if (l_nSelected < 0 || l_shown.empty()) {
        return l_bars;
    }
    const double l_dWidth = BarWidth();
    double x = 0.0;
    for (int32_t l_nFaction : l_shown) {
        Bar l_main;
        l_main.nFaction = l_nFaction;
        l_main.x0 = x;
        l_main.x1 = x + l_dWidth;
        // The first argument is the faction regarded, the second the one that holds the opinion: a
        // main bar shows how the selected faction feels about this one. The inverse bar below
        // swaps the two.
        l_main.nValue = a_bPicking ? 100 : m_pTable->GetReputation(l_nFaction, l_nSelected, true);
        l_bars.push_back(l_main);
        // Faction 0 holds no opinions, so it gets no inverse bar and the next faction moves up by
        // that bar's width and gap.
        if (xbShowInverse->isChecked() && l_nFaction != 0) {
            x += l_dWidth + 1.0;
            Bar l_inverse;
            l_inverse.nFaction = l_nFaction;
            l_inverse.kind = BarKind::kInverse;
            l_inverse.x0 = x;
            l_inverse.x1 = x + l_dWidth;
            l_inverse.nValue = a_bPicking ? 100 : m_pTable->GetReputation(l_nSelected, l_nFaction, true);
            l_bars.push_back(l_inverse);
        }
        x += l_dWidth + 5.0;
    }
    return l_bars;
}

// Maps the fixed graph rectangle onto the whole panel whatever its size. UnprojectMouse and
// PickBar work back from the same four bounds, so they have to stay in step with this call.
void TdlgFactionEditor::SetUpProjection(int a_nWidth, int a_nHeight) const
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glViewport(0, 0, a_nWidth, a_nHeight);
    l_gl.glMatrixMode(GL_PROJECTION);
    l_gl.glLoadIdentity();
    l_gl.glOrtho(kLeft, kRight, kBottom, kTop, -1.0, 1.0);
    l_gl.glMatrixMode(GL_MODELVIEW);
    l_gl.glLoadIdentity();
}

// Only asks for a repaint; the drawing happens later in OpenGLPanel1Paint, so several calls in a
// row cost little.
void TdlgFactionEditor::RepaintGraph()
{
    OpenGLPanel1->update();
}

void TdlgFactionEditor::OpenGLPanel1Paint(TOpenGLPanel& r_panel)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // The context is shared with every other panel: the projection is set again for each frame.
    SetUpProjection(r_panel.width(), r_panel.height());
    l_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    l_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Light, texture and depth test may still be on from another panel. Without the depth test,
    // what is drawn later covers what came before.
    l_gl.glDisable(GL_LIGHTING);
    l_gl.glDisable(GL_TEXTURE_2D);
    l_gl.glDisable(GL_DEPTH_TEST);
    l_gl.glPushMatrix();
    // From back to front: the bands lie under the axes, and the bars cover both.
    DrawBands();
    DrawAxes(r_panel);
    DrawBars(r_panel);
    l_gl.glPopMatrix();
    r_panel.SwapBuffers();
}

// Marks the lowest and the highest ten points of the scale, 0 to 10 in dark red and 90 to 100 in
// dark blue, across the full width of the axis.
void TdlgFactionEditor::DrawBands()
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    const auto l_quad = [&l_gl](float a_fX0, float a_fY0, float a_fX1, float a_fY1) {
        l_gl.glBegin(GL_QUADS);
        l_gl.glVertex2f(a_fX0, a_fY0);
        l_gl.glVertex2f(a_fX1, a_fY0);
        l_gl.glVertex2f(a_fX1, a_fY1);
        l_gl.glVertex2f(a_fX0, a_fY1);
        l_gl.glEnd();
    };
    l_gl.glColor3f(0.4f, 0.0f, 0.0f);
    l_quad(0.0f, 0.0f, 90.0f, 10.0f);
    l_gl.glColor3f(0.0f, 0.0f, 0.4f);
    l_quad(0.0f, 90.0f, 90.0f, 100.0f);
}

void TdlgFactionEditor::DrawAxes(TOpenGLPanel& r_panel)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glColor3f(1.0f, 1.0f, 1.0f);
    l_gl.glBegin(GL_LINE_STRIP);
    l_gl.glVertex2f(0.0f, 100.0f);
    l_gl.glVertex2f(0.0f, 0.0f);
    l_gl.glVertex2f(90.0f, 0.0f);
    l_gl.glEnd();
    static const char* const kTicks[] = {"0", "25", "50", "75", "100"};
    // The tick value is also its height in graph units, since the scale runs from 0 to 100: i = 3
    // gives the line and the label at 75.
    for (int i = 0; i < 5; ++i) {
        const auto y = static_cast<float>(i * 25);
        l_gl.glBegin(GL_LINES);
        l_gl.glVertex2f(0.0f, y);
        l_gl.glVertex2f(-2.0f, y);
        l_gl.glEnd();
        l_gl.glRasterPos2f(-6.0f, y);
        r_panel.Draw2DText(kTicks[i]);
    }
    // While a bar is held, a repaint also renews the status line, so the text follows the values
    // in the table.
    if (m_nPickedFaction >= 0) {
        UpdateStatusBar();
    }
}

void TdlgFactionEditor::DrawBars(TOpenGLPanel& r_panel)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    for (const Bar& r_bar : BarLayout(false)) {
        const auto x0 = static_cast<float>(r_bar.x0);
        const auto x1 = static_cast<float>(r_bar.x1);
        const auto v = static_cast<float>(r_bar.nValue);
        if (r_bar.kind == BarKind::kMain) {
            // Fades from red at 0 to blue at 100: a value of 25 gives 0.75 red and 0.25 blue.
            // Inverse bars stay green at any value, which tells the two kinds apart.
            l_gl.glColor3f(1.0f - v / 100.0f, 0.0f, v / 100.0f);
        } else {
            l_gl.glColor3f(0.0f, 1.0f, 0.0f);
        }
        l_gl.glBegin(GL_QUADS);
        l_gl.glVertex2f(x0, 0.0f);
        l_gl.glVertex2f(x1, 0.0f);
        l_gl.glVertex2f(x1, v);
        l_gl.glVertex2f(x0, v);
        l_gl.glEnd();
        l_gl.glColor3f(1.0f, 1.0f, 1.0f);
        // The number stands at the top of its bar and so moves with the value; the name goes under
        // the axis, once for each faction, with the main bar.
        l_gl.glRasterPos2f(x0, v);
        r_panel.Draw2DText(std::to_string(r_bar.nValue).c_str());
        if (r_bar.kind == BarKind::kMain) {
            l_gl.glRasterPos2f(x0, -5.0f);
            r_panel.Draw2DText(m_pTable->GetFactionName(r_bar.nFaction).CStr());
        }
    }
}

// Turns a panel pixel into graph units. Mouse y counts from the top and graph y from the bottom,
// so in a panel 240 high the lowest row, y = 239, gives 0 from the bottom and thus kBottom. The
// size is taken as at least 1 to avoid a division by zero.
void TdlgFactionEditor::UnprojectMouse(int a_nX, int a_nY, double& r_dX, double& r_dY) const
{
    const double l_dWidth = std::max(1, OpenGLPanel1->width());
    const double l_dHeight = std::max(1, OpenGLPanel1->height());
    // The window point (y from the top) at the pixel's bottom row, as the drawing maps it.
    const double l_dFromBottom = l_dHeight - a_nY - 1.0;
    r_dX = kLeft + (a_nX / l_dWidth) * (kRight - kLeft);
    r_dY = kBottom + (l_dFromBottom / l_dHeight) * (kTop - kBottom);
}

// Leaves the faction and kind of the bar under the mouse in m_nPickedFaction and m_pickedKind, or
// -1 when there is none. The following moves and the status line work from these two members.
void TdlgFactionEditor::PickBar(int a_nX, int a_nY)
{
    m_nPickedFaction = -1;
    const double l_dWidth = std::max(1, OpenGLPanel1->width());
    const double l_dHeight = std::max(1, OpenGLPanel1->height());
    // The pick box in graph units, centred on the point (y from the bottom).
    const double l_dUnitsX = (kRight - kLeft) / l_dWidth;
    const double l_dUnitsY = (kTop - kBottom) / l_dHeight;
    const double l_dCentreX = kLeft + a_nX * l_dUnitsX;
    const double l_dCentreY = kBottom + (l_dHeight - a_nY) * l_dUnitsY;
    // Half of 5 pixels, so a click up to 2.5 pixels beside a bar still takes it, whatever the size
    // of the panel.
    const double l_dHalfX = kPickBox / 2.0 * l_dUnitsX;
    const double l_dHalfY = kPickBox / 2.0 * l_dUnitsY;
    for (const Bar& r_bar : BarLayout(true)) {
        if (l_dCentreX + l_dHalfX >= r_bar.x0 && l_dCentreX - l_dHalfX <= r_bar.x1 && l_dCentreY + l_dHalfY >= 0.0 &&
            l_dCentreY - l_dHalfY <= r_bar.nValue) {
            m_nPickedFaction = r_bar.nFaction;
            m_pickedKind = r_bar.kind;
            // The box can touch two neighbouring bars at once; the first in drawing order wins,
            // which puts a main bar before its own inverse bar.
            break;
        }
    }
    UnprojectMouse(a_nX, a_nY, m_dMouseX, m_dMouseY);
}

void TdlgFactionEditor::OpenGLPanel1MouseDown(Qt::MouseButton a_button, int a_nX, int a_nY)
{
    if (a_button != Qt::LeftButton) {
        return;
    }
    PickBar(a_nX, a_nY);
    UpdateStatusBar();
}

// Sets the value of the picked bar to the height of the mouse, not to its old value plus the
// distance moved, so a bar jumps to the mouse on the first move. A press without a move changes
// nothing.
void TdlgFactionEditor::OpenGLPanel1MouseMove(Qt::MouseButtons a_buttons, int a_nX, int a_nY)
{
    const int32_t l_nSelected = GetBasicFaction();
    if (!(a_buttons & Qt::LeftButton) || m_nPickedFaction < 0 || l_nSelected < 0) {
        return;
    }
    double x = 0.0;
    double y = 0.0;
    UnprojectMouse(a_nX, a_nY, x, y);
    // Limited to the range 0 to 100 and then cut to a whole number: 57.9 becomes 57 and -3 becomes
    // 0. The mouse can leave the graph during a drag, so the limits are needed.
    const auto l_nValue = static_cast<int32_t>(std::clamp(y, 0.0, 100.0));
    if (m_pickedKind == BarKind::kMain) {
        // The argument order has to match the reads in BarLayout: for a main bar the picked
        // faction is the one regarded, for an inverse bar the selected one is.
        m_pTable->SetReputation(m_nPickedFaction, l_nSelected, l_nValue);
    } else {
        m_pTable->SetReputation(l_nSelected, m_nPickedFaction, l_nValue);
    }
    m_dMouseX = x;
    m_dMouseY = y;
    UpdateStatusBar();
    RepaintGraph();
}

void TdlgFactionEditor::OpenGLPanel1MouseUp()
{
    m_nPickedFaction = -1;
}

// Rebuilds the grid from the list selection and the table. Columns are the factions regarded and
// rows the factions that hold the opinion, so the row of a faction reads as its view of the
// others. The ids are stored in the headers, from which the edit handler and the status line take
// them.
void TdlgFactionEditor::actRefreshAdvChartExecute()
{
    m_selected.clear();
    for (int i = 0; i < lbAdvanced->count(); ++i) {
        if (lbAdvanced->item(i)->isSelected()) {
            const int32_t l_nId = lbAdvanced->item(i)->data(Qt::UserRole).toInt();
            // The global flag is kept as it is now, so that xbAdvGlobalClick can give each faction
            // its own value back later.
            m_selected.emplace_back(l_nId, m_pTable->GetGlobal(l_nId));
        }
    }
    // Stays on while the cells are set, as each of them would otherwise arrive in the edit handler
    // as if it had been typed.
    m_bFilling = true;
    sgAdvanced->clear();
    std::vector<int32_t> l_columns;
    std::vector<int32_t> l_rows;
    for (const auto& r_selected : m_selected) {
        l_columns.push_back(r_selected.first);
        // Faction 0 regards nobody: it has a column only.
        if (r_selected.first != 0) {
            l_rows.push_back(r_selected.first);
        }
    }
    sgAdvanced->setColumnCount(static_cast<int>(l_columns.size()));
    // With faction 0 selected there is one row fewer than columns. Factions 0, 1 and 2 give three
    // columns and two rows, so row and column numbers are not interchangeable.
    sgAdvanced->setRowCount(static_cast<int>(l_rows.size()));
    for (size_t c = 0; c < l_columns.size(); ++c) {
        auto* l_pHeader = new QTableWidgetItem(TavToQString(m_pTable->GetFactionName(l_columns[c])));
        l_pHeader->setData(Qt::UserRole, l_columns[c]);
        sgAdvanced->setHorizontalHeaderItem(static_cast<int>(c), l_pHeader);
    }
    for (size_t r = 0; r < l_rows.size(); ++r) {
        auto* l_pHeader = new QTableWidgetItem(TavToQString(m_pTable->GetFactionName(l_rows[r])));
        l_pHeader->setData(Qt::UserRole, l_rows[r]);
        sgAdvanced->setVerticalHeaderItem(static_cast<int>(r), l_pHeader);
        for (size_t c = 0; c < l_columns.size(); ++c) {
            sgAdvanced->setItem(static_cast<int>(r), static_cast<int>(c),
                                new QTableWidgetItem(QString::number(m_pTable->GetReputation(l_columns[c], l_rows[r],
                                                                                             true))));
        }
    }
    m_bFilling = false;
    bAdvRemove->setEnabled(lbAdvanced->currentRow() >= kDefaultFactions);
    UpdateAdvancedGlobal();
}

// Takes a typed value into the table if it is a whole number from 0 to 100, with spaces around it
// allowed. Other text, such as 101 or abc, is replaced by the value the table still holds. An
// empty text changes nothing.
void TdlgFactionEditor::sgAdvancedSetEditText(int a_nRow, int a_nColumn, const QString& a_sText)
{
    const QTableWidgetItem* l_pColumn = sgAdvanced->horizontalHeaderItem(a_nColumn);
    const QTableWidgetItem* l_pRow = sgAdvanced->verticalHeaderItem(a_nRow);
    QTableWidgetItem* l_pCell = sgAdvanced->item(a_nRow, a_nColumn);
    if (l_pColumn == nullptr || l_pRow == nullptr || l_pCell == nullptr || a_sText.isEmpty()) {
        return;
    }
    const int32_t l_nColumn = l_pColumn->data(Qt::UserRole).toInt();
    const int32_t l_nRow = l_pRow->data(Qt::UserRole).toInt();
    bool l_bNumber = false;
    const int l_nValue = a_sText.trimmed().toInt(&l_bNumber);
    if (l_bNumber && l_nValue >= 0 && l_nValue <= 100) {
        m_pTable->SetReputation(l_nColumn, l_nRow, l_nValue);
        UpdateStatusBar();
        RepaintGraph();
        return;
    }
    // Putting the old value back is itself an item change and would call this method again.
    m_bFilling = true;
    l_pCell->setText(QString::number(m_pTable->GetReputation(l_nColumn, l_nRow, true)));
    m_bFilling = false;
}

// Up to 9 is red, 10 to 90 grey and from 91 blue, with a second shade of each for the current
// cell. Text that is no number gets the plain grey, current or not.
QColor TdlgFactionEditor::CellColour(const QString& a_sText, bool a_bCurrent)
{
    bool l_bNumber = false;
    const int l_nValue = a_sText.trimmed().toInt(&l_bNumber);
    if (!l_bNumber) {
        return QColor(192, 192, 192);
    }
    if (l_nValue <= 9) {
        return a_bCurrent ? QColor(255, 136, 136) : QColor(255, 0, 0);
    }
    if (l_nValue <= 90) {
        return a_bCurrent ? QColor(128, 128, 128) : QColor(192, 192, 192);
    }
    return a_bCurrent ? QColor(136, 136, 255) : QColor(0, 0, 255);
}

// Shows the flags of all selected factions in one box: checked or unchecked if they agree, partly
// checked if they differ, disabled if none is selected. The third state is switched on only when
// they differ; otherwise a click could reach a state that stands for nothing.
void TdlgFactionEditor::UpdateAdvancedGlobal()
{
    m_bSettingGlobal = true;
    xbAdvGlobal->setTristate(false);
    if (m_selected.empty()) {
        xbAdvGlobal->setEnabled(false);
        xbAdvGlobal->setCheckState(Qt::Unchecked);
    } else {
        xbAdvGlobal->setEnabled(true);
        const bool l_bFirst = m_selected.front().second;
        const bool l_bSame = std::all_of(m_selected.begin(), m_selected.end(),
                                         [l_bFirst](const auto& a_selected) { return a_selected.second == l_bFirst; });
        if (l_bSame) {
            xbAdvGlobal->setCheckState(l_bFirst ? Qt::Checked : Qt::Unchecked);
        } else {
            xbAdvGlobal->setTristate(true);
            xbAdvGlobal->setCheckState(Qt::PartiallyChecked);
        }
    }
    m_bSettingGlobal = false;
}

// Partly checked means that each faction gets back the flag it had when the grid was last built. A
// user who clicks through checked and unchecked can thus return to the mixed flags, because
// m_selected is not changed here.
void TdlgFactionEditor::xbAdvGlobalClick()
{
    if (m_bSettingGlobal) {
        return;
    }
    const Qt::CheckState l_state = xbAdvGlobal->checkState();
    for (const auto& [l_nId, l_bGlobal] : m_selected) {
        m_pTable->SetGlobal(l_nId, l_state == Qt::PartiallyChecked ? l_bGlobal : l_state == Qt::Checked);
    }
}

// Finds the pair of factions in question, from the grid cell or from the picked bar, and puts
// their relation into words. Returns an empty text when either half of the pair is missing, which
// clears the status line.
QString TdlgFactionEditor::StatusText() const
{
    int32_t l_nHolder = -1;
    int32_t l_nConcern = -1;
    if (pcMain->currentWidget() == tsAdvanced) {
        if (lbAdvanced->selectedItems().isEmpty()) {
            return QString();
        }
        // While a cell change is being reported the new cell comes from these members; at other
        // times they are -1 and the grid is asked.
        const int l_nRow = m_nSelectingRow >= 0 ? m_nSelectingRow : sgAdvanced->currentRow();
        const int l_nColumn = m_nSelectingColumn >= 0 ? m_nSelectingColumn : sgAdvanced->currentColumn();
        const QTableWidgetItem* l_pRow = l_nRow >= 0 ? sgAdvanced->verticalHeaderItem(l_nRow) : nullptr;
        const QTableWidgetItem* l_pColumn = l_nColumn >= 0 ? sgAdvanced->horizontalHeaderItem(l_nColumn) : nullptr;
        if (l_pRow == nullptr || l_pColumn == nullptr) {
            return QString();
        }
        l_nHolder = l_pRow->data(Qt::UserRole).toInt();
        l_nConcern = l_pColumn->data(Qt::UserRole).toInt();
    } else {
        const int32_t l_nSelected = GetBasicFaction();
        if (m_nPickedFaction < 0 || l_nSelected < 0) {
            return QString();
        }
        // Holder and subject trade places with the kind of bar, in keeping with the argument order
        // in BarLayout.
        l_nHolder = m_pickedKind == BarKind::kMain ? l_nSelected : m_nPickedFaction;
        l_nConcern = m_pickedKind == BarKind::kMain ? m_nPickedFaction : l_nSelected;
    }
    const int32_t l_nValue = m_pTable->GetReputation(l_nConcern, l_nHolder, true);
    // Values up to 10 take the low text, 11 to 89 the middle one and 90 and above the high one.
    const int32_t l_nFormat = l_nValue <= 10 ? kStrRefFeelsLow : (l_nValue >= 90 ? kStrRefFeelsHigh : kStrRefFeelsMiddle);
    return TavToQString(
        FormatTlkString(l_nFormat, m_pTable->GetFactionName(l_nHolder), m_pTable->GetFactionName(l_nConcern)));
}

void TdlgFactionEditor::UpdateStatusBar()
{
    MainStatusBar->showMessage(StatusText());
}

// Returns -2 when neither page is in front and -1 when its list has no usable selection. Both lie
// below kDefaultFactions, so one comparison with that bound rejects them together with the
// factions that can't be changed.
int32_t TdlgFactionEditor::ActivePageFaction() const
{
    const QListWidget* l_pList =
        pcMain->currentWidget() == tsBasic ? lbBasic : (pcMain->currentWidget() == tsAdvanced ? lbAdvanced : nullptr);
    if (l_pList == nullptr) {
        return -2;
    }
    const QListWidgetItem* l_pItem = l_pList->currentItem();
    // In a list with multiple selection the current row can be deselected, so being current is not
    // enough.
    return l_pItem != nullptr && l_pItem->isSelected() ? l_pItem->data(Qt::UserRole).toInt() : -1;
}

void TdlgFactionEditor::pmMainPopup()
{
    actChangeFactionName->setEnabled(ActivePageFaction() >= kDefaultFactions);
}

// Does nothing if the picker is cancelled or names no parent. The new faction gets no entry in
// m_currentOfOpening, because the files were written before it existed and can't refer to it by an
// id from opening.
void TdlgFactionEditor::actAddFactionExecute()
{
    TdlgFactionSelect l_picker(this);
    l_picker.SetUp(m_pTable.get(), 1);
    if (qdv::forms::CPrompter::Current().RunDialog(&l_picker) != QDialog::Accepted || l_picker.GetParentId() < 0) {
        return;
    }
    const int32_t l_nId = m_pTable->AddFaction(m_pTable->GetFreeId(), l_picker.GetFactionName(), l_picker.GetParentId());
    m_pTable->SetGlobal(l_nId, l_picker.GetGlobal());
    FillFactionLists();
}

// Notes a removal in terms of the ids at opening and then shifts the current ids, as the table is
// about to do. Must run before RemoveFaction, while the table still knows the faction and its
// parent. A faction added in this session has no opening id: it leaves no record, but the ids
// above it still move down.
void TdlgFactionEditor::RecordRemoval(int32_t a_nCurrentId)
{
    const auto l_it = std::find(m_currentOfOpening.begin(), m_currentOfOpening.end(), a_nCurrentId);
    if (l_it != m_currentOfOpening.end()) {
        // The index in the map is the id at opening. After 5 has been removed, the faction opened
        // as 6 is now 5, so removing current id 5 again records 6.
        const int32_t l_nOpening = static_cast<int32_t>(l_it - m_currentOfOpening.begin());
        // The parent in the numbering the files use, for the fallback on OK.
        const int32_t l_nParent = m_pTable->GetParentFaction(a_nCurrentId);
        const auto l_parent = std::find(m_currentOfOpening.begin(), m_currentOfOpening.end(), l_nParent);
        const int32_t l_nParentOpening =
            l_nParent >= 0 && l_parent != m_currentOfOpening.end()
                ? static_cast<int32_t>(l_parent - m_currentOfOpening.begin())
                : -1;
        // Keeps the records sorted by opening id and free of duplicates.
        const auto l_at = std::lower_bound(m_removals.begin(), m_removals.end(), l_nOpening,
                                           [](const Removal& a_removal, int32_t a_nId) { return a_removal.nId < a_nId; });
        if (l_at == m_removals.end() || l_at->nId != l_nOpening) {
            m_removals.insert(l_at, Removal{l_nOpening, l_nParentOpening});
        }
        *l_it = -1;
    }
    // Closes the gap: with 5 removed, 6 becomes 5 and 7 becomes 6, while lower ids and the -1 of
    // removed factions stay as they are.
    for (int32_t& r_nCurrent : m_currentOfOpening) {
        if (r_nCurrent > a_nCurrentId) {
            --r_nCurrent;
        }
    }
    // m_hidden holds current ids and has to move with them: {3, 7} becomes {3, 6} when 5 goes. The
    // caller has already taken out the removed id itself.
    for (int32_t& r_nHidden : m_hidden) {
        if (r_nHidden >= a_nCurrentId) {
            --r_nHidden;
        }
    }
}

// Turns a faction id found in a file into the id after all removals. With 0 to 7 at opening and 5
// removed, 6 gives 5. Id 5 itself gives the current id of its recorded parent, or of the next
// ancestor if that one is gone too. Without a surviving ancestor the result is kFallbackFaction.
int32_t TdlgFactionEditor::RemapFactionId(int32_t a_nOpeningId) const
{
    // No object is written with -1, which names no faction.
    if (a_nOpeningId < 0) {
        return kFallbackFaction;
    }
    if (a_nOpeningId >= static_cast<int32_t>(m_currentOfOpening.size())) {
        // An id the table never had goes down with the removed ids below it.
        const auto l_nBelow = std::count_if(m_removals.begin(), m_removals.end(),
                                            [a_nOpeningId](const Removal& a_r) { return a_r.nId < a_nOpeningId; });
        // With 0 to 7 at opening and 5 removed, an unknown 9 becomes 8, in line with the known ids
        // above the gap.
        return a_nOpeningId - static_cast<int32_t>(l_nBelow);
    }
    int32_t l_nId = a_nOpeningId;
    // A removed faction's objects go to its first surviving ancestor; the chain is at most as long
    // as the records.
    for (size_t l_nStep = 0; l_nStep <= m_removals.size(); ++l_nStep) {
        const int32_t l_nCurrent = m_currentOfOpening[static_cast<size_t>(l_nId)];
        if (l_nCurrent >= 0) {
            return l_nCurrent;
        }
        const auto l_record = std::find_if(m_removals.begin(), m_removals.end(),
                                           [l_nId](const Removal& a_r) { return a_r.nId == l_nId; });
        // A gap in the opening numbering is -1 in the map but has no record, so it ends here as
        // well and gets the fallback.
        if (l_record == m_removals.end() || l_record->nParent < 0 ||
            l_record->nParent >= static_cast<int32_t>(m_currentOfOpening.size())) {
            break;
        }
        l_nId = l_record->nParent;
    }
    return kFallbackFaction;
}

// Asks first, then updates everything that holds a faction id: the hidden list, the map, the table
// and finally both pages.
void TdlgFactionEditor::actRemoveFactionExecute()
{
    const int32_t l_nId = ActivePageFaction();
    if (l_nId == -2) {
        qdv::forms::CPrompter::Current().Error(this, Text(kStrRefNoPage), Text(kStrRefWarningCaption));
        return;
    }
    if (l_nId < kDefaultFactions) {
        return;
    }
    // The name must be fetched while the faction is still in the table.
    const QString l_sQuestion = TavToQString(FormatTlkString(kStrRefRemoveQuestion, m_pTable->GetFactionName(l_nId)));
    if (!qdv::forms::CPrompter::Current().YesNo(this, l_sQuestion, Text(kStrRefRemoveCaption))) {
        return;
    }
    // Comes before RecordRemoval, which lowers ids equal to or above the removed one; an entry
    // left in would then hide the faction below it.
    m_hidden.erase(std::remove(m_hidden.begin(), m_hidden.end(), l_nId), m_hidden.end());
    RecordRemoval(l_nId);
    m_pTable->RemoveFaction(l_nId);
    FillFactionLists();
    // Called directly because FillFactionLists restores the selection with its signals held back,
    // and the grid still has the old ids in its headers.
    actRefreshAdvChartExecute();
    lbBasicClick(lbBasic->currentRow() >= 0 ? lbBasic->currentRow() : std::max(m_nLastBasicRow, 0));
}

// Changes only the name; the id stays, so nothing has to be recorded for the files. The lists are
// refilled because they hold copies of the names.
void TdlgFactionEditor::actChangeFactionNameExecute()
{
    const int32_t l_nId = ActivePageFaction();
    if (l_nId < kDefaultFactions) {
        return;
    }
    QString l_sName = TavToQString(m_pTable->GetFactionName(l_nId));
    const QString l_sPrompt = TavToQString(FormatTlkString(kStrRefRenamePrompt, m_pTable->GetFactionName(l_nId)));
    if (qdv::forms::CPrompter::Current().AskText(this, Text(kStrRefRenameCaption), l_sPrompt, l_sName)) {
        m_pTable->SetFactionName(l_nId, QStringToTav(l_sName));
        FillFactionLists();
    }
}

// Marks the module as modified only after a successful save. The frame may not exist, so it is
// tested first.
bool TdlgFactionEditor::SaveFactions()
{
    if (!m_pTable->Save()) {
        return false;
    }
    if (frmFrame != nullptr) {
        frmFrame->SetModified(true);
    }
    return true;
}

// Rewrites the faction of each creature, encounter, door, placeable and trigger of one area in
// memory. The result says whether there was such an object at all, not whether an id changed.
bool TdlgFactionEditor::RemapArea(TGITFile& r_file) const
{
    bool l_bAny = false;
    for (const auto& r_creature : r_file.Creatures) {
        // Creatures store the id in 16 bits and the other objects in 32, so they can't share the
        // lambda below, which takes a reference to a 32-bit field.
        r_creature->FactionID = static_cast<uint16_t>(RemapFactionId(r_creature->FactionID));
        l_bAny = true;
    }
    const auto l_remap = [this, &l_bAny](uint32_t& r_nFaction) {
        // The cast makes 0xFFFFFFFF into -1, which RemapFactionId answers with the fallback
        // faction.
        r_nFaction = static_cast<uint32_t>(RemapFactionId(static_cast<int32_t>(r_nFaction)));
        l_bAny = true;
    };
    for (const auto& r_encounter : r_file.Encounters) {
        l_remap(r_encounter->Faction);
    }
    for (const auto& r_door : r_file.Doors) {
        l_remap(r_door->Faction);
    }
    for (const auto& r_placeable : r_file.Placeables) {
        l_remap(r_placeable->Faction);
    }
    for (const auto& r_trigger : r_file.Triggers) {
        l_remap(r_trigger->Faction);
    }
    return l_bAny;
}

// Static because it is passed as a plain callback; the editor comes back through a_pUserData,
// which SaveButtonClick fills with this. The result of RemapArea is handed on to ProcessGitFiles.
bool TdlgFactionEditor::RemapAreaFactions(void* a_pUserData, TGITFile* a_pFile, QStringList*, bool*)
{
    auto* l_pEditor = static_cast<TdlgFactionEditor*>(a_pUserData);
    if (l_pEditor->m_pProgress != nullptr) {
        ++l_pEditor->m_nAreaPosition;
        l_pEditor->m_pProgress->SetTaskText(FormatTlkString(kStrRefTaskLine, a_pFile->GetAreaResRef().GetResRefStr(),
                                                            l_pEditor->m_nAreaPosition, l_pEditor->m_nAreaCount));
        l_pEditor->m_pProgress->StepTask();
    }
    return l_pEditor->RemapArea(*a_pFile);
}

// Renumbers the blueprint files of the work folder kind by kind and returns the names of those it
// could not read or write. One bad file does not stop the rest. Without a work folder there is
// nothing to do and the list is empty.
QStringList TdlgFactionEditor::RemapBlueprintFactions()
{
    QStringList l_failed;
    const QString l_sFolder = QString::fromStdString(qdv::path::ToNative(GetWorkFolderPath().CStr()));
    if (GetWorkFolderPath().IsEmpty()) {
        return l_failed;
    }
    for (const TBlueprintPass& r_pass : kBlueprintPasses) {
        QStringList l_files;
        FindFilesInFolder(l_sFolder, QString::fromLatin1(r_pass.pMask), l_files, 0, 63);
        if (m_pProgress != nullptr) {
            m_pProgress->SetTitle(GetTlkString(r_pass.nTitle));
            m_pProgress->SetTaskRange(0, static_cast<int32_t>(l_files.size()));
            m_pProgress->SetTaskPosition(0);
        }
        int32_t l_nPosition = 0;
        for (const QString& r_sPath : l_files) {
            const QString l_sName = QFileInfo(r_sPath).fileName();
            if (m_pProgress != nullptr) {
                m_pProgress->SetTaskText(FormatTlkString(kStrRefTaskLine, QStringToTav(l_sName), ++l_nPosition,
                                                         static_cast<int32_t>(l_files.size())));
            }
            // The listed file itself, never a resource of the same name found first elsewhere.
            std::vector<uint8_t> l_bytes;
            CResGFF l_gff;
            CResGFFStructRef l_top;
            CTavString l_sType;
            CTavString l_sVersion;
            // Set only by a successful write, so a failure at any earlier step, or a file of
            // another type than its extension says, puts the name on the list.
            bool l_bDone = false;
            if (ReadWholeFile(r_sPath.toStdString(), l_bytes) && !l_bytes.empty() &&
                l_gff.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())) &&
                l_gff.GetTopLevelStruct(&l_top)) {
                l_gff.GetFileTypeAndVersion(&l_sType, &l_sVersion);
                if (l_sType == r_pass.pFileType) {
                    // The field is overwritten where it stands; every other field stays as read.
                    l_gff.m_bReplaceExisting = 1;
                    int32_t l_bFound = 0;
                    // The field's width is taken from the file and kept when writing, as it can be
                    // 16 or 32 bits. A missing field or one of another type is left alone, and the
                    // file is still written.
                    const uint32_t l_nType = l_gff.GetFieldType(&l_top, r_pass.pField, 0);
                    if (l_nType == CResGFF::FIELD_DWORD) {
                        const auto l_nOld = static_cast<int32_t>(l_gff.ReadFieldDWORD(&l_top, r_pass.pField, &l_bFound, 1));
                        l_gff.WriteFieldDWORD(&l_top, static_cast<uint32_t>(RemapFactionId(l_nOld)), r_pass.pField);
                    } else if (l_nType == CResGFF::FIELD_WORD) {
                        const int32_t l_nOld = l_gff.ReadFieldWORD(&l_top, r_pass.pField, &l_bFound, 1);
                        l_gff.WriteFieldWORD(&l_top, static_cast<uint16_t>(RemapFactionId(l_nOld)), r_pass.pField);
                    }
                    // A blueprint without the field reads as faction 1, which no removal moves.
                    l_bDone = l_gff.WriteGFFToPath(QStringToTav(r_sPath)) != 0;
                }
            }
            if (!l_bDone) {
                l_failed.append(l_sName);
            }
            if (m_pProgress != nullptr) {
                m_pProgress->StepTask();
            }
        }
    }
    // Done once after all passes, so the resource manager is told about the folder when the last
    // file has been written.
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    }
    return l_failed;
}

// Saves the factions, then renumbers areas and blueprints. Returns false only when the faction
// file fails, before an object has been touched. Files that fail later are listed in one message
// and the result is still true: a second OK would renumber the objects already done once more.
bool TdlgFactionEditor::SaveButtonClick()
{
    // The faction file first: without it the renumbered objects would name factions that the
    // module's file does not have.
    if (!SaveFactions()) {
        qdv::forms::CPrompter::Current().Error(this, TavToQString(FormatTlkString(kStrRefNotWritten, CTavString("Repute.fac"))),
                                               Text(kStrRefNotWrittenCaption));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TdlgProgress l_progress(this, true);
    // Lets the area callback and the blueprint passes report progress. It points to a local object
    // and is set back to null before that object goes.
    m_pProgress = &l_progress;
    QStringList l_areas;
    const CTavString l_sFolder = GetWorkFolderPath();
    // This list is needed only for its length, as the total in the progress text; ProcessGitFiles
    // is given no list.
    if (!l_sFolder.IsEmpty()) {
        FindFilesInFolder(QString::fromStdString(qdv::path::ToNative(l_sFolder.CStr())), QStringLiteral("*.git"), l_areas,
                          0, 63);
    }
    m_nAreaCount = static_cast<int32_t>(l_areas.size());
    m_nAreaPosition = 0;
    l_progress.SetTitle(GetTlkString(kStrRefAreasTitle));
    l_progress.TotalSteps = 2;
    l_progress.CurrentStep = 1;
    l_progress.SetTaskRange(0, m_nAreaCount);
    l_progress.show();
    QStringList l_failed = TGITFile::ProcessGitFiles(0, nullptr, true, &TdlgFactionEditor::RemapAreaFactions, this);
    l_progress.CurrentStep = 2;
    l_failed.append(RemapBlueprintFactions());
    m_pProgress = nullptr;
    l_progress.hide();
    // Before the message, so that the user doesn't have to answer it under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!l_failed.isEmpty()) {
        qdv::forms::CPrompter::Current().Error(
            this, TavToQString(FormatTlkString(kStrRefNotWritten, QStringToTav(l_failed.join(QStringLiteral(", "))))),
            Text(kStrRefNotWrittenCaption));
    }
    return true;
}
