/*
 * Two modal dialogs for random item generators. The first edits a generator blueprint or a copy of
 * one: SetResRef picks the source, FormShow loads it into the controls, and OK sends the controls
 * through StoreControls into a fresh template that Save writes to the work folder. Its item list
 * lives in m_items and the table is redrawn from it, so drops and removals change the vector
 * first. The second dialog assigns generators to a container in the same way: edits touch
 * m_assigned, and the container's own list changes on OK.
 */
#include "qdtoolset/itemgeneratordialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "gamerules/qdbaseitem.h"
#include "lumarin/lumarin.h"
#include "platform/prompter.h"
#include "qdtoolset/blueprintselectframe.h"
#include "qdtoolset/dlgconfirm.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/itemdialog.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/pictures.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtitemgenerator.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace itemgeneratordialog_cpp {

// Used both to fetch the item palettes and to mark the nodes that New adds, so the two kinds of
// node carry the same type.
constexpr uint16_t kItemResType = 2025;
// Width in pixels of the icon column; the name column begins where it ends.
constexpr int kNameColumnLeft = 84;

}  // namespace itemgeneratordialog_cpp

// ---- TdlgItemGeneratorEdit ----

TdlgItemGeneratorEdit::TdlgItemGeneratorEdit(QWidget* a_pOwner, bool a_bCopy)
    : QDialog(a_pOwner), m_bCopy(a_bCopy), m_pNameEditor(std::make_unique<TQDTLocEdit>())
{
    // The controls must exist before anything below runs, since the name editor, the treasure list
    // and the first ShowItems all use them.
    BuildControls();
    m_pNameEditor->AttachEdit(eName);
    m_pNameEditor->AttachButton(bName);
    pcProperties->setCurrentWidget(tsBasic);
    FillTreasureValues();
    // The resref can be typed only for a copy. An edited blueprint keeps its name, and the edit is
    // painted in the window colour to show that it is locked.
    eResRef->setReadOnly(!m_bCopy);
    if (!m_bCopy) {
        QPalette l_palette = eResRef->palette();
        l_palette.setColor(QPalette::Base, l_palette.color(QPalette::Inactive, QPalette::Window));
        eResRef->setPalette(l_palette);
    }
    dgContents->setColumnWidth(0, itemgeneratordialog_cpp::kNameColumnLeft);
    // The name column takes what the icon column leaves, less 5 pixels, but at least 40: a table
    // 300 wide gives 300 - 84 - 5 = 211, one 100 wide gives 11 and so 40.
    dgContents->setColumnWidth(1, std::max(dgContents->width() - itemgeneratordialog_cpp::kNameColumnLeft - 5, 40));
    // With no items loaded yet this leaves the table with its single blank row.
    ShowItems();
}

TdlgItemGeneratorEdit::~TdlgItemGeneratorEdit() = default;

void TdlgItemGeneratorEdit::BuildControls()
{
    setObjectName(QStringLiteral("dlgItemGeneratorEdit"));
    setWindowTitle(QStringLiteral("Item Generator Editor"));
    setModal(true);
    auto* l_pLayout = new QHBoxLayout(this);
    auto* l_pLeft = new QVBoxLayout();
    pcProperties = new QTabWidget(this);
    pcProperties->setObjectName(QStringLiteral("pcProperties"));
    tsBasic = new QWidget();
    tsAdvanced = new QWidget();
    tsComments = new QWidget();
    tsBasic->setObjectName(QStringLiteral("tsBasic"));
    tsAdvanced->setObjectName(QStringLiteral("tsAdvanced"));
    tsComments->setObjectName(QStringLiteral("tsComments"));
    pcProperties->addTab(tsBasic, QStringLiteral("Basic"));
    pcProperties->addTab(tsAdvanced, QStringLiteral("Advanced"));
    pcProperties->addTab(tsComments, QStringLiteral("Comments"));
    l_pLeft->addWidget(pcProperties, 1);

    auto* l_pBasic = new QGridLayout(tsBasic);
    eName = new QLineEdit(tsBasic);
    eName->setObjectName(QStringLiteral("eName"));
    bName = new QPushButton(QStringLiteral("..."), tsBasic);
    bName->setObjectName(QStringLiteral("bName"));
    eTag = new QLineEdit(tsBasic);
    eTag->setObjectName(QStringLiteral("eTag"));
    eTag->setMaxLength(32);
    dgContents = new QTableWidget(tsBasic);
    dgContents->setObjectName(QStringLiteral("dgContents"));
    dgContents->setColumnCount(2);
    dgContents->horizontalHeader()->hide();
    dgContents->verticalHeader()->hide();
    dgContents->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgContents->setSelectionMode(QAbstractItemView::SingleSelection);
    dgContents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgContents->setAcceptDrops(true);
    dgContents->viewport()->setAcceptDrops(true);
    // Qt delivers an item view's mouse and drag events to its viewport, so the filter has to sit
    // there and not on the table itself. The same holds for the tree below.
    dgContents->viewport()->installEventFilter(this);
    l_pBasic->addWidget(new QLabel(QStringLiteral("Name"), tsBasic), 0, 0);
    l_pBasic->addWidget(eName, 0, 1);
    l_pBasic->addWidget(bName, 0, 2);
    l_pBasic->addWidget(new QLabel(QStringLiteral("Tag"), tsBasic), 1, 0);
    l_pBasic->addWidget(eTag, 1, 1, 1, 2);
    l_pBasic->addWidget(dgContents, 2, 0, 1, 3);

    auto* l_pAdvanced = new QGridLayout(tsAdvanced);
    eResRef = new QLineEdit(tsAdvanced);
    eResRef->setObjectName(QStringLiteral("eResRef"));
    eResRef->setMaxLength(16);
    cbScaleByLevel = new QCheckBox(QStringLiteral("Scale by Level"), tsAdvanced);
    cbScaleByLevel->setObjectName(QStringLiteral("cbScaleByLevel"));
    cbTreasureValue = new QComboBox(tsAdvanced);
    cbTreasureValue->setObjectName(QStringLiteral("cbTreasureValue"));
    l_pAdvanced->addWidget(new QLabel(QStringLiteral("Template ResRef"), tsAdvanced), 0, 0);
    l_pAdvanced->addWidget(eResRef, 0, 1);
    l_pAdvanced->addWidget(cbScaleByLevel, 1, 0, 1, 2);
    l_pAdvanced->addWidget(new QLabel(QStringLiteral("Treasure Value"), tsAdvanced), 2, 0);
    l_pAdvanced->addWidget(cbTreasureValue, 2, 1);

    auto* l_pComments = new QVBoxLayout(tsComments);
    mComments = new QPlainTextEdit(tsComments);
    mComments->setObjectName(QStringLiteral("mComments"));
    l_pComments->addWidget(mComments);

    auto* l_pButtons = new QHBoxLayout();
    bOk = new QPushButton(QStringLiteral("Ok"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOk);
    l_pButtons->addWidget(Button2);
    l_pLeft->addLayout(l_pButtons);
    l_pLayout->addLayout(l_pLeft, 2);

    auto* l_pRight = new QVBoxLayout();
    tvItems = new QTreeWidget(this);
    tvItems->setObjectName(QStringLiteral("tvItems"));
    tvItems->setHeaderHidden(true);
    tvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvItems->setDragEnabled(true);
    tvItems->viewport()->installEventFilter(this);
    mbNew = new QPushButton(QStringLiteral("New"), this);
    mbNew->setObjectName(QStringLiteral("mbNew"));
    imTrash = new QLabel(QStringLiteral("Trash"), this);
    imTrash->setObjectName(QStringLiteral("imTrash"));
    imTrash->setAcceptDrops(true);
    // A plain label has no drop handling of its own; accepting drops makes Qt send the events and
    // the filter acts on them.
    imTrash->installEventFilter(this);
    l_pRight->addWidget(tvItems, 1);
    l_pRight->addWidget(mbNew);
    l_pRight->addWidget(imTrash);
    l_pLayout->addLayout(l_pRight, 1);

    pmPalette = new QMenu(this);
    pmPalette->setObjectName(QStringLiteral("pmPalette"));
    miEdit = pmPalette->addAction(QStringLiteral("&Edit"));
    miEdit->setObjectName(QStringLiteral("miEdit"));
    for (const char* l_pCaption : {"Edit &Copy", "&Delete", "E&xport", "&Import"}) {
        pmPalette->addAction(QString::fromLatin1(l_pCaption));
    }

    connect(bOk, &QPushButton::clicked, this, [this] { bOkClick(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(miEdit, &QAction::triggered, this, [this] { miEditClick(); });
    connect(mbNew, &QPushButton::clicked, this, [this] { mbNewClick(); });
}

// Fills the treasure combo so that an item's index equals its table row, which is what
// ShowGenerator and StoreControls rely on. The list must therefore stay unsorted and without gaps.
// When the table cannot be loaded the list stays empty, and the generator's value is carried
// through unchanged.
void TdlgItemGeneratorEdit::FillTreasureValues()
{
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(CTavString("TreasureScale"));
    cbTreasureValue->clear();
    const int32_t l_nRows = l_pTable != nullptr ? l_pTable->m_nNumRows : 0;
    for (int32_t r = 0; r < l_nRows; ++r) {
        // A row without a STRREF still gets an item, looked up with -1. Skipping it would shift
        // the later rows against their indexes.
        int32_t l_nStrRef = -1;
        l_pTable->GetINTEntry(r, CTavString("STRREF"), l_nStrRef);
        cbTreasureValue->addItem(TavToQString(GetTlkString(l_nStrRef)));
    }
}

// FormShow reads the generator named by m_cResRef, so SetResRef with loading on must have
// succeeded before this call. Calling it again reloads the blueprint and drops edits that were not
// saved.
int TdlgItemGeneratorEdit::ShowModal()
{
    FormShow();
    return qdv::forms::CPrompter::Current().RunDialog(this);
}

// Has two jobs. With a_bLoad it names the blueprint to open, and for a copy also asks for an
// unused name. Without it, Save tests a typed name: a name already taken is refused and m_cResRef
// stays as it was, a free one becomes the current resref.
bool TdlgItemGeneratorEdit::SetResRef(const CResRef& a_cResRef, bool a_bLoad)
{
    using namespace itemgeneratordialog_cpp;
    const auto l_exists = [](const CResRef& a_cName, uint16_t a_nType) {
        // Without a resource manager no name counts as existing, so the source type becomes -1 and
        // a typed name passes as free.
        return g_pTavResMan != nullptr && g_pTavResMan->Exists(a_cName, a_nType, nullptr) != 0;
    };
    if (a_bLoad) {
        // For a copy this stays the source's resref, because FormShow loads from it; the new name
        // is kept apart in m_sResRefText.
        m_cResRef = a_cResRef;
        if (!m_bCopy) {
            m_sResRefText = a_cResRef.GetResRefStr();
        } else {
            CResRef l_cNew;
            if (g_pTavResMan == nullptr || g_pTavResMan->GetNewResRef(a_cResRef, kResType, l_cNew) == 0) {
                return false;
            }
            m_sResRefText = l_cNew.GetResRefStr();
        }
        // The current type wins when both types exist under the name, and -1 records that neither
        // was found.
        SourceResType = l_exists(a_cResRef, kResType) ? kResType : l_exists(a_cResRef, kOldResType) ? kOldResType : -1;
        return true;
    }
    // A copy must also avoid names used by the older type, not just the current one.
    if (l_exists(a_cResRef, kResType) || (m_bCopy && l_exists(a_cResRef, kOldResType))) {
        m_sResRefText = m_cResRef.GetResRefStr();
        return false;
    }
    m_cResRef = a_cResRef;
    return true;
}

void TdlgItemGeneratorEdit::FormShow()
{
    // The tree offers the module's item blueprints and the standard ones by the palettes'
    // categories, so that existing items can be dragged into the list; New adds to it.
    if (tvItems->topLevelItemCount() == 0 && frmFrame != nullptr && frmFrame->fraPalettes != nullptr) {
        // The nodes are cloned because a tree item can belong to one tree only, and the clone
        // brings its children along. A palette that is not there is skipped. The check for an
        // empty tree above keeps a second showing from adding everything twice.
        for (const QTreeWidget* l_pPalette : {frmFrame->fraPalettes->GetCustomTree(itemgeneratordialog_cpp::kItemResType),
                                              frmFrame->fraPalettes->GetStandardTree(itemgeneratordialog_cpp::kItemResType)}) {
            for (int i = 0; l_pPalette != nullptr && i < l_pPalette->topLevelItemCount(); ++i) {
                tvItems->addTopLevelItem(l_pPalette->topLevelItem(i)->clone());
            }
        }
    }
    m_pLoaded = std::make_unique<TQDItemGeneratorTemplate>();
    m_pLoaded->Load(m_cResRef.GetResRefStr(), kNoResType);
    ShowGenerator(*m_pLoaded);
}

// Copies a generator into the controls and m_items. It is the counterpart of StoreControls, so a
// field added to one is needed in the other.
void TdlgItemGeneratorEdit::ShowGenerator(const TQDItemGenerator& a_generator)
{
    cbScaleByLevel->setChecked(a_generator.Scale != 0);
    // Remembered for the case where the combo has no such row. With 5 rows and a stored value of 7
    // nothing is selected, and StoreControls writes 7 back instead of losing it.
    m_nStoredValue = a_generator.Value;
    cbTreasureValue->setCurrentIndex(a_generator.Value < cbTreasureValue->count() ? a_generator.Value : -1);
    // The copy shows the source's name until the user types another.
    const CResRef l_cTemplate = a_generator.TemplateResRef;
    if (!m_bCopy) {
        // From here on the name stored inside the blueprint decides which file Save writes, even
        // if SetResRef was given a different one.
        m_cResRef = l_cTemplate;
    }
    eResRef->setText(TavToQString(l_cTemplate.GetResRefStr()));
    m_items.clear();
    for (const auto& l_pEntry : a_generator.ResRefList) {
        // Null and invalid entries are dropped here, and as StoreControls writes m_items, they are
        // gone from the blueprint after the next save.
        if (l_pEntry != nullptr && l_pEntry->IsValid()) {
            m_items.push_back(*l_pEntry);
        }
    }
    ShowItems();
    m_pNameEditor->SetLocString(a_generator.LocalizedName);
    // A copy does not inherit the source's tag: it starts with the source's resref as its tag, as
    // does a generator whose tag is empty.
    eTag->setText(TavToQString(m_bCopy || a_generator.Tag.IsEmpty() ? l_cTemplate.GetResRefStr() : a_generator.Tag));
    mComments->setPlainText(TavToQString(a_generator.Comment));
}

// Writes the controls into a generator without changing the dialog. Save sets m_cResRef to the
// final name first, because the template resref is taken from there.
void TdlgItemGeneratorEdit::StoreControls(TQDItemGenerator& r_generator) const
{
    r_generator.TemplateResRef = m_cResRef;
    r_generator.Scale = cbScaleByLevel->isChecked() ? 1 : 0;
    // No row chosen keeps the value the generator had: there is no row -1 to store.
    const int l_nValue = cbTreasureValue->currentIndex();
    r_generator.Value = l_nValue >= 0 ? static_cast<uint8_t>(l_nValue) : m_nStoredValue;
    // The list is emptied before it is refilled, otherwise the items would be added to those
    // already held. The generator owns its entries, so each one is a new copy of the dialog's.
    r_generator.ClearResRefList();
    for (const CResRef& l_cItem : m_items) {
        r_generator.ResRefList.push_back(std::make_unique<CResRef>(l_cItem));
    }
    r_generator.Tag = QStringToTav(eTag->text());
    r_generator.LocalizedName = m_pNameEditor->LocString();
    r_generator.Comment = QStringToTav(mComments->toPlainText());
}

// Settles the name, fills a new template from the controls, writes it and confirms that the file
// is there. False keeps the dialog open with the controls as they are, so the user can correct the
// name or try again.
bool TdlgItemGeneratorEdit::Save()
{
    // 2.
    CTavString l_sResRef = m_bCopy ? m_sResRefText : m_cResRef.GetResRefStr();
    m_pSaved = std::make_unique<TQDItemGeneratorTemplate>();
    // 3.
    if (m_bCopy) {
        // Cut to 16 characters and lowered before the checks, so the name that is tested is
        // exactly the name that is written and shown again in the edit.
        CTavString l_sTyped = QStringToTav(eResRef->text().left(16).toLower());
        // A resref from a hak or a module can carry any characters: only a resource name is joined
        // under the work folder.
        if (l_sTyped.IsEmpty() || !IsValidResRef(l_sTyped) || !SetResRef(CResRef(l_sTyped.CStr()), false)) {
            m_sResRefText = m_cResRef.GetResRefStr();
            return false;
        }
        eResRef->setText(TavToQString(l_sTyped));
        m_sResRefText = l_sTyped;
        l_sResRef = l_sTyped;
    }
    // 1. and 4.
    m_cResRef = CResRef(l_sResRef.CStr());
    StoreControls(*m_pSaved);
    // The file is written as the current type, also when the source was found under the older one.
    m_pSaved->SetResType(kResType);
    const std::string l_sPath = GetWorkFolderFile(l_sResRef + ".UTG");
    // An empty path means there is no file to write to; the test comes first so that Save is not
    // called with it.
    const bool l_bWritten = !l_sPath.empty() && m_pSaved->Save(CTavString(l_sPath.c_str())) != 0;
    if (g_pTavResMan != nullptr) {
        // The manager's view of the work folder is refreshed after the write, so that later
        // lookups by resref can find the new file. This runs before the result is judged, so a
        // failed write refreshes it as well.
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    }
    // A reported success is not enough: the file must also be found on disk.
    if (!l_bWritten || !QFileInfo::exists(QString::fromStdString(l_sPath))) {
        ReportBlueprintSaveFailure(this, m_cResRef, kResType, true);
        return false;
    }
    return true;
}

void TdlgItemGeneratorEdit::bOkClick()
{
    if (Save()) {
        accept();
    }
}

// Redraws the whole table from m_items, where row i shows entry i. Each blueprint is loaded again,
// so a change made in the item sheet appears here. Call it after every change to the vector,
// because removal uses the table row as the index.
void TdlgItemGeneratorEdit::ShowItems()
{
    dgContents->clearContents();
    // One row more than there are items: 3 items give rows 0 to 2 and a blank row 3.
    dgContents->setRowCount(static_cast<int>(m_items.size()) + 1);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const int l_nRow = static_cast<int>(i);
        TQDItemTemplate l_item;
        auto* l_pName = new QTableWidgetItem();
        auto* l_pIcon = new QTableWidgetItem();
        if (l_item.Load(m_items[i].GetResRefStr(), kNoResType) == 1) {
            // An item without a display name is listed by its resref, so no row looks empty.
            l_pName->setText(TavToQString(l_item.m_sDisplayName.IsEmpty() ? m_items[i].GetResRefStr()
                                                                          : l_item.m_sDisplayName));
            const CQDBaseItem* l_pBase = FindToolsetBaseItem(l_item.BaseItem);
            if (l_pBase != nullptr) {
                // The row grows with the item's height in inventory slots, 32 pixels each plus 10
                // of margin: 1 slot gives 42 and 3 slots give 106.
                dgContents->setRowHeight(l_nRow, l_pBase->m_nInvSlotHeight * 32 + 10);
            }
            QImage l_icon;
            ComposeItemIcon(l_item, l_icon, 'm');
            if (!l_icon.isNull()) {
                l_pIcon->setData(Qt::DecorationRole, QPixmap::fromImage(l_icon));
            }
        } else {
            // A blueprint that is gone shows its name, so the entry can still be removed.
            l_pName->setText(TavToQString(m_items[i].GetResRefStr()));
        }
        dgContents->setItem(l_nRow, 0, l_pIcon);
        dgContents->setItem(l_nRow, 1, l_pName);
    }
}

// Accepts drags from this dialog's own tree, and only while its current node is a blueprint and
// not a category. The blueprint is taken from that current node, not from the drag's data.
bool TdlgItemGeneratorEdit::dgContentsDragOver(QObject* a_pSource) const
{
    return a_pSource == tvItems && IsPaletteBlueprint(tvItems->currentItem());
}

void TdlgItemGeneratorEdit::dgContentsDragDrop(QObject* a_pSource)
{
    // Checked again at the drop, so that a category node or a foreign source never reaches the
    // resref lookup below.
    if (!dgContentsDragOver(a_pSource)) {
        return;
    }
    // The same item may be added more than once; duplicates are kept as separate entries.
    m_items.push_back(GetPaletteNodeResRef(tvItems->currentItem()));
    ShowItems();
    dgContents->setCurrentCell(dgContents->rowCount() - 1, 0);
}

// Removes the table's current row from the list. Drops from the tree are ignored, so a palette
// item dragged here does not delete anything.
void TdlgItemGeneratorEdit::imTrashDragDrop(QObject* a_pSource)
{
    if (a_pSource == tvItems) {
        return;
    }
    const int l_nRow = dgContents->currentRow();
    // The blank last row is selectable but has no entry: with 3 items row 3 is refused. A current
    // row of -1, meaning none, is refused as well.
    if (l_nRow < 0 || l_nRow >= static_cast<int>(m_items.size())) {
        return;
    }
    m_items.erase(m_items.begin() + l_nRow);
    ShowItems();
}

// Routes drag, drop and mouse events of the table, the trash label and the tree to the handlers.
// Returning true stops the widget's own handling, which the drops need because the table would
// otherwise treat them as its own item data.
bool TdlgItemGeneratorEdit::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pWatched == dgContents->viewport()) {
        if (a_pEvent->type() == QEvent::DragEnter || a_pEvent->type() == QEvent::DragMove) {
            // The enter event derives from the move event in Qt, so one cast serves both.
            auto* l_pDrag = static_cast<QDragMoveEvent*>(a_pEvent);
            if (dgContentsDragOver(l_pDrag->source())) {
                l_pDrag->acceptProposedAction();
            } else {
                l_pDrag->ignore();
            }
            return true;
        }
        if (a_pEvent->type() == QEvent::Drop) {
            auto* l_pDrop = static_cast<QDropEvent*>(a_pEvent);
            dgContentsDragDrop(l_pDrop->source());
            l_pDrop->acceptProposedAction();
            return true;
        }
        if (a_pEvent->type() == QEvent::MouseButtonPress) {
            auto* l_pMouse = static_cast<QMouseEvent*>(a_pEvent);
            const QModelIndex l_index = dgContents->indexAt(l_pMouse->position().toPoint());
            if (l_index.isValid()) {
                // Makes the pressed row current at once, as the trash drop works on the current
                // row. The event is not consumed, so the table still handles the press itself.
                dgContents->setCurrentCell(l_index.row(), l_index.column());
            }
        }
    }
    if (a_pWatched == imTrash) {
        if (a_pEvent->type() == QEvent::DragEnter || a_pEvent->type() == QEvent::DragMove) {
            auto* l_pDrag = static_cast<QDragMoveEvent*>(a_pEvent);
            if (l_pDrag->source() != tvItems) {
                l_pDrag->acceptProposedAction();
            }
            return true;
        }
        if (a_pEvent->type() == QEvent::Drop) {
            auto* l_pDrop = static_cast<QDropEvent*>(a_pEvent);
            imTrashDragDrop(l_pDrop->source());
            l_pDrop->acceptProposedAction();
            return true;
        }
    }
    if (a_pWatched == tvItems->viewport() && a_pEvent->type() == QEvent::MouseButtonPress) {
        auto* l_pMouse = static_cast<QMouseEvent*>(a_pEvent);
        if (l_pMouse->button() == Qt::RightButton) {
            QTreeWidgetItem* l_pNode = tvItems->itemAt(l_pMouse->position().toPoint());
            tvItems->clearSelection();
            // The menu's Edit works on the current node, so the node under the mouse is made
            // current before the menu opens. On empty ground the current node is cleared and no
            // menu appears.
            tvItems->setCurrentItem(l_pNode);
            if (l_pNode != nullptr) {
                pmPalette->popup(tvItems->viewport()->mapToGlobal(l_pMouse->position().toPoint()));
            }
            return true;
        }
    }
    return QDialog::eventFilter(a_pWatched, a_pEvent);
}

// Opens the item sheet for the tree's current blueprint. Categories are ignored, as is an item
// whose resref equals the generator's own.
void TdlgItemGeneratorEdit::miEditClick()
{
    QTreeWidgetItem* l_pNode = tvItems->currentItem();
    if (!IsPaletteBlueprint(l_pNode)) {
        return;
    }
    const CResRef l_cItem = GetPaletteNodeResRef(l_pNode);
    if (l_cItem == m_cResRef) {
        return;
    }
    // The node's position is noted before the sheet runs and looked up again afterwards, so the
    // selection does not depend on the old node pointer.
    const int l_nIndex = AbsoluteNodeIndex(tvItems, l_pNode);
    TfrmViewerArea* l_pView = MainFrame != nullptr ? MainFrame->AreaView : nullptr;
    LumContext* l_pContext =
        l_pView != nullptr && l_pView->GLContext != nullptr ? l_pView->GLContext->GetContext() : nullptr;
    {
        TdlgItemEdit l_sheet(this, false, l_pContext, nullptr);
        l_sheet.SetInstanceMode(false);
        int32_t l_nType = GetPaletteNodeResType(l_pNode);
        l_sheet.ResourceTypeOut = &l_nType;
        l_sheet.ResourceType = l_nType;
        // If the sheet cannot take the resref it is never shown, but the idle handler is still
        // restored below.
        if (l_sheet.SetResRef(l_cItem, true)) {
            l_sheet.SetFolder(MainFrame != nullptr && MainFrame->Module != nullptr ? MainFrame->Module->WorkFolder
                                                                                     : CTavString());
            if (l_sheet.ShowModal() == 1) {
                // The edited item may be in the list, and its name, icon or height may have
                // changed.
                ShowItems();
                tvItems->setCurrentItem(NodeAtAbsoluteIndex(tvItems, l_nIndex));
            }
        }
    }
    if (l_pView != nullptr) {
        l_pView->RestoreIdleHandler();
    }
}

// Asks for a base item, then opens the item sheet on a new blueprint of that kind. The finished
// item is added to the tree, not to the generator's list; the user still has to drag it there.
void TdlgItemGeneratorEdit::mbNewClick()
{
    using namespace itemgeneratordialog_cpp;
    TdlgChooser l_chooser(this);
    l_chooser.FillFromTwoDA(QStringLiteral("baseitems"), QStringLiteral("name"));
    // Both a cancelled chooser and an OK without a chosen row end here, so InitNewBlueprint never
    // gets a negative row.
    if (qdv::forms::CPrompter::Current().RunDialog(&l_chooser) != QDialog::Accepted || l_chooser.ChosenRow() < 0) {
        return;
    }
    TfrmViewerArea* l_pView = MainFrame != nullptr ? MainFrame->AreaView : nullptr;
    LumContext* l_pContext =
        l_pView != nullptr && l_pView->GLContext != nullptr ? l_pView->GLContext->GetContext() : nullptr;
    TdlgItemEdit l_sheet(this, true, l_pContext, nullptr);
    l_sheet.SetInstanceMode(false);
    l_sheet.SetFolder(MainFrame != nullptr && MainFrame->Module != nullptr ? MainFrame->Module->WorkFolder
                                                                             : CTavString());
    l_sheet.InitNewBlueprint(l_chooser.ChosenRow());
    if (l_sheet.ShowModal() == 1) {
        auto* l_pNode = new QTreeWidgetItem(QStringList{TavToQString(l_sheet.BlueprintResRef.GetResRefStr())});
        // Without this data the node would not count as a blueprint, and could be neither dragged
        // into the list nor edited.
        SetPaletteBlueprintData(l_pNode, kItemResType, l_sheet.BlueprintResRef);
        tvItems->addTopLevelItem(l_pNode);
        tvItems->setCurrentItem(l_pNode);
    }
    if (l_pView != nullptr) {
        l_pView->RestoreIdleHandler();
    }
}

// ---- TdlgGeneratorChooser ----

TdlgGeneratorChooser::TdlgGeneratorChooser(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    BuildControls();
    SetUpGrid();
    ShowAssigned();
}

TdlgGeneratorChooser::TdlgGeneratorChooser(QWidget* a_pOwner, TQDContainer* a_pContainer)
    : QDialog(a_pOwner), m_pContainer(a_pContainer)
{
    BuildControls();
    // The entries have to be read before ShowAssigned draws them.
    LoadAssigned();
    SetUpGrid();
    ShowAssigned();
}

TdlgGeneratorChooser::~TdlgGeneratorChooser() = default;

void TdlgGeneratorChooser::BuildControls()
{
    setObjectName(QStringLiteral("dlgGeneratorChooser"));
    setWindowTitle(QStringLiteral("Random Item Generator Chooser"));
    setModal(true);
    auto* l_pLayout = new QVBoxLayout(this);
    auto* l_pLists = new QHBoxLayout();
    tvGeneratorPalette = new QTreeWidget(this);
    tvGeneratorPalette->setObjectName(QStringLiteral("tvGeneratorPalette"));
    tvGeneratorPalette->setHeaderHidden(true);
    auto* l_pMiddle = new QVBoxLayout();
    bAssign = new QPushButton(QStringLiteral("->"), this);
    bAssign->setObjectName(QStringLiteral("bAssign"));
    bRemove = new QPushButton(QStringLiteral("<-"), this);
    bRemove->setObjectName(QStringLiteral("bRemove"));
    bRemoveAll = new QPushButton(QStringLiteral("<<"), this);
    bRemoveAll->setObjectName(QStringLiteral("bRemoveAll"));
    l_pMiddle->addStretch();
    l_pMiddle->addWidget(bAssign);
    l_pMiddle->addWidget(bRemove);
    l_pMiddle->addWidget(bRemoveAll);
    l_pMiddle->addStretch();
    sgAssigned = new QTableWidget(this);
    sgAssigned->setObjectName(QStringLiteral("sgAssigned"));
    sgAssigned->horizontalHeader()->hide();
    sgAssigned->verticalHeader()->hide();
    sgAssigned->horizontalHeader()->setStretchLastSection(true);
    sgAssigned->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgAssigned->setSelectionMode(QAbstractItemView::SingleSelection);
    sgAssigned->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l_pLists->addWidget(tvGeneratorPalette, 1);
    l_pLists->addLayout(l_pMiddle);
    l_pLists->addWidget(sgAssigned, 1);
    l_pLayout->addLayout(l_pLists, 1);
    auto* l_pButtons = new QHBoxLayout();
    bOk = new QPushButton(QStringLiteral("Ok"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOk);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons);
    connect(bAssign, &QPushButton::clicked, this, [this] { bAssignClick(); });
    connect(bRemove, &QPushButton::clicked, this, [this] { bRemoveClick(); });
    connect(bRemoveAll, &QPushButton::clicked, this, [this] { bRemoveAllClick(); });
    connect(bOk, &QPushButton::clicked, this, [this] { bOkClick(); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Copies the container's list, so that Cancel leaves the container untouched. Null entries are
// skipped, and a container without a list counts as empty.
void TdlgGeneratorChooser::LoadAssigned()
{
    m_assigned.clear();
    if (m_pContainer == nullptr || m_pContainer->m_lRandomItems == nullptr) {
        return;
    }
    for (const auto& l_pEntry : *m_pContainer->m_lRandomItems) {
        if (l_pEntry != nullptr) {
            m_assigned.push_back(*l_pEntry);
        }
    }
}

void TdlgGeneratorChooser::SetUpGrid()
{
    sgAssigned->setColumnCount(1);
    // Keeps room for the heading and a blank row even when nothing is assigned.
    if (sgAssigned->rowCount() < 2) {
        sgAssigned->setRowCount(2);
    }
    auto* l_pHeader = new QTableWidgetItem(QStringLiteral("Template Name"));
    // The heading is an ordinary cell in row 0. Leaving out the selectable flag stops the user
    // from picking it like an entry.
    l_pHeader->setFlags(Qt::ItemIsEnabled);
    sgAssigned->setItem(0, 0, l_pHeader);
}

// Redraws the grid with entry i in row i + 1. Three entries give 5 rows: the heading, rows 1 to 3
// and a blank row 4.
void TdlgGeneratorChooser::ShowAssigned()
{
    sgAssigned->clearContents();
    sgAssigned->setRowCount(static_cast<int>(m_assigned.size()) + 2);
    // Clearing the contents also deleted the heading, so it is put back before the entries are
    // filled in.
    SetUpGrid();
    for (size_t i = 0; i < m_assigned.size(); ++i) {
        sgAssigned->setItem(static_cast<int>(i) + 1, 0,
                            new QTableWidgetItem(TavToQString(m_assigned[i].GetResRefStr())));
    }
}

void TdlgGeneratorChooser::ClearAssigned()
{
    m_assigned.clear();
}

void TdlgGeneratorChooser::bAssignClick()
{
    const QTreeWidgetItem* l_pNode = tvGeneratorPalette->currentItem();
    if (!IsPaletteBlueprint(l_pNode)) {
        return;
    }
    m_assigned.push_back(GetPaletteNodeResRef(l_pNode));
    sgAssigned->setRowCount(sgAssigned->rowCount() + 1);
    // After the push the new size is the row of the new entry. Going from 3 to 4 entries fills row
    // 4, until now the blank one, and the row just added becomes the new blank.
    sgAssigned->setItem(static_cast<int>(m_assigned.size()), 0,
                        new QTableWidgetItem(TavToQString(m_assigned.back().GetResRefStr())));
}

void TdlgGeneratorChooser::bRemoveClick()
{
    // The header row and the empty last row hold no entry.
    const int l_nRow = sgAssigned->currentRow();
    if (l_nRow < 1 || l_nRow > static_cast<int>(m_assigned.size())) {
        return;
    }
    // The heading shifts rows by one against the vector: row 2 removes entry 1. The redraw then
    // closes the gap.
    m_assigned.erase(m_assigned.begin() + (l_nRow - 1));
    ShowAssigned();
}

void TdlgGeneratorChooser::bRemoveAllClick()
{
    ClearAssigned();
    ShowAssigned();
}

// Replaces the container's list with the dialog's, giving the container its own copy of each
// entry. The list is used again right after ClearRandomList, so that call has to empty it and
// leave it in place.
void TdlgGeneratorChooser::bOkClick()
{
    if (m_pContainer != nullptr && m_pContainer->m_lRandomItems != nullptr) {
        m_pContainer->ClearRandomList();
        for (const CResRef& l_cResRef : m_assigned) {
            m_pContainer->m_lRandomItems->push_back(std::make_unique<CResRef>(l_cResRef));
        }
    }
    accept();
}
