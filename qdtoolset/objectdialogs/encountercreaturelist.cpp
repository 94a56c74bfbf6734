#include "qdtoolset/encountercreaturelist.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <iterator>
#include <memory>

#include "platform/localize.h"
#include "qdtoolset/blueprintselectframe.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"

namespace encountercreaturelist_cpp {

constexpr int32_t kCreatureResType = 2027;
constexpr int kColumns = 5;
constexpr int kSingleSpawnColumn = 4;
constexpr int32_t kHeaders[kColumns] = {7242, 7241, 7123, 7128, 67132};

// Rows by Tag (caption, short hint, long hint).
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},   {7218, -1, -1}, {7221, -1, -1}, {7222, -1, -1},  {5581, -1, 7830}, {7240, -1, 7831},
    {7211, -1, -1}, {7240, -1, -1}, {7828, -1, 7830}, {7840, -1, -1}, {7829, -1, 7832},
};

template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

QString RatingText(float a_fRating)
{
    char l_sText[32];
    std::snprintf(l_sText, sizeof(l_sText), a_fRating >= 1.0f ? "%.0f" : "%.3f", static_cast<double>(a_fRating));
    return QString::fromLatin1(l_sText);
}

}  // namespace encountercreaturelist_cpp

TfraEncounterCreatureList::TfraEncounterCreatureList(QWidget* a_pOwner) : QWidget(a_pOwner)
{
    using namespace encountercreaturelist_cpp;
    setObjectName(QStringLiteral("fraEncounterCreatureList"));
    auto* l_pLayout = new QHBoxLayout(this);
    l_pLayout->setContentsMargins(0, 0, 0, 0);
    auto* l_pSplitter = Tagged(new QSplitter(Qt::Horizontal, this), 0, "spCreatureList");
    l_pLayout->addWidget(l_pSplitter);

    auto* l_pLeft = new QWidget(l_pSplitter);
    auto* l_pLeftLayout = new QVBoxLayout(l_pLeft);
    l_pLeftLayout->setContentsMargins(0, 0, 0, 0);
    l_pLeftLayout->addWidget(Tagged(new QLabel(QStringLiteral("Available Creatures"), l_pLeft), 1, "lAvailableCreatures"));
    pcCreaturePalettes = Tagged(new QTabWidget(l_pLeft), 0, "pcCreaturePalettes");
    tsStandardPalette = Tagged(new QWidget(), 2, "tsStandardPalette");
    tsCustomPalette = Tagged(new QWidget(), 3, "tsCustomPalette");
    pcCreaturePalettes->addTab(tsStandardPalette, QStringLiteral("Standard"));
    pcCreaturePalettes->addTab(tsCustomPalette, QStringLiteral("Custom"));
    const auto l_tree = [this](QWidget* a_pPage, const char* a_pName) {
        auto* l_pPageLayout = new QVBoxLayout(a_pPage);
        l_pPageLayout->setContentsMargins(0, 0, 0, 0);
        auto* l_pTree = Tagged(new QTreeWidget(a_pPage), 0, a_pName);
        l_pTree->setHeaderHidden(true);
        l_pTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l_pTree->viewport()->installEventFilter(this);
        l_pPageLayout->addWidget(l_pTree);
        return l_pTree;
    };
    tvStandardCreatures = l_tree(tsStandardPalette, "tvStandardCreatures");
    tvCustomCreatures = l_tree(tsCustomPalette, "tvCustomCreatures");
    l_pLeftLayout->addWidget(pcCreaturePalettes, 1);

    auto* l_pMiddle = new QWidget(l_pSplitter);
    auto* l_pMiddleLayout = new QVBoxLayout(l_pMiddle);
    bAddCreature = Tagged(new QPushButton(QStringLiteral("->"), l_pMiddle), 4, "bAddCreature");
    bRemoveCreature = Tagged(new QPushButton(QStringLiteral("<-"), l_pMiddle), 5, "bRemoveCreature");
    l_pMiddleLayout->addStretch(1);
    l_pMiddleLayout->addWidget(bAddCreature);
    l_pMiddleLayout->addWidget(bRemoveCreature);
    l_pMiddleLayout->addStretch(1);

    auto* l_pRight = new QWidget(l_pSplitter);
    auto* l_pRightLayout = new QVBoxLayout(l_pRight);
    l_pRightLayout->setContentsMargins(0, 0, 0, 0);
    l_pRightLayout->addWidget(Tagged(new QLabel(QStringLiteral("Creature List"), l_pRight), 6, "lCreatureList"));
    sgCreatureList = Tagged(new QTableWidget(l_pRight), 0, "sgCreatureList");
    sgCreatureList->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgCreatureList->setSelectionMode(QAbstractItemView::SingleSelection);
    sgCreatureList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgCreatureList->verticalHeader()->hide();
    sgCreatureList->verticalHeader()->setDefaultSectionSize(15);
    sgCreatureList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sgCreatureList->installEventFilter(this);
    l_pRightLayout->addWidget(sgCreatureList, 1);
    l_pSplitter->setStretchFactor(0, 1);
    l_pSplitter->setStretchFactor(2, 2);

    actAddCreature = Tagged(new QAction(QStringLiteral("&Add Creature"), this), 7, "actAddCreature");
    actEditCreature = Tagged(new QAction(QStringLiteral("&Edit Creature"), this), 8, "actEditCreature");
    actEditCopy = Tagged(new QAction(QStringLiteral("Edit &Copy"), this), 9, "actEditCopy");
    pmAvailableCreatures = Tagged(new QMenu(this), 0, "pmAvailableCreatures");
    pmAvailableCreatures->addAction(actAddCreature);
    pmAvailableCreatures->addAction(actEditCreature);
    pmAvailableCreatures->addAction(actEditCopy);

    connect(bAddCreature, &QPushButton::clicked, this, [this] { bAddCreatureClick(); });
    connect(bRemoveCreature, &QPushButton::clicked, this, [this] { bRemoveCreatureClick(); });
    connect(actAddCreature, &QAction::triggered, this, [this] { bAddCreatureClick(); });
    connect(actEditCreature, &QAction::triggered, this, [this] { EditCreature(false); });
    connect(actEditCopy, &QAction::triggered, this, [this] { EditCreature(true); });
    for (QTreeWidget* l_pTree : {tvStandardCreatures, tvCustomCreatures}) {
        connect(l_pTree, &QTreeWidget::itemDoubleClicked, this, [this] { bAddCreatureClick(); });
    }
    connect(sgCreatureList, &QTableWidget::cellClicked, this,
            [this](int a_nRow, int a_nColumn) { sgCreatureListSelectCell(a_nRow, a_nColumn); });
    connect(sgCreatureList, &QTableWidget::cellDoubleClicked, this, [this] { bRemoveCreatureClick(); });
    connect(pcCreaturePalettes, &QTabWidget::currentChanged, this, [this] { pcCreaturePalettesChange(); });
    SetupGrid();
    pcCreaturePalettesChange();
}

TfraEncounterCreatureList::~TfraEncounterCreatureList() = default;

void TfraEncounterCreatureList::LocalizeFrame()
{
    using namespace encountercreaturelist_cpp;
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));
    SetupGrid();
    ShowCreatures(m_pList);
}

void TfraEncounterCreatureList::SetupGrid()
{
    using namespace encountercreaturelist_cpp;
    sgCreatureList->setColumnCount(kColumns);
    if (sgCreatureList->rowCount() < 1) {
        sgCreatureList->setRowCount(1);
    }
    QStringList l_headers;
    for (int32_t l_nStrRef : kHeaders) {
        l_headers << TavToQString(GetTlkString(l_nStrRef));
    }
    sgCreatureList->setHorizontalHeaderLabels(l_headers);
}

void TfraEncounterCreatureList::SetCreatureList(TQDEncounterCreatureList* a_pList)
{
    m_pList = a_pList;
    ShowCreatures(m_pList);
}

void TfraEncounterCreatureList::CopyTree(const QTreeWidget* a_pSource, QTreeWidget* a_pTarget)
{
    const QSignalBlocker l_block(a_pTarget);
    a_pTarget->clear();
    if (a_pSource == nullptr) {
        return;
    }
    for (int i = 0; i < a_pSource->topLevelItemCount(); ++i) {
        QTreeWidgetItem* l_pCopy = a_pSource->topLevelItem(i)->clone();
        a_pTarget->addTopLevelItem(l_pCopy);
        l_pCopy->setExpanded(true);
    }
}

QTreeWidget* TfraEncounterCreatureList::MainTree(bool a_bCustom) const
{
    if (m_pFrame == nullptr || m_pFrame->fraPalettes == nullptr) {
        return nullptr;
    }
    return a_bCustom ? m_pFrame->fraPalettes->GetCustomTree(encountercreaturelist_cpp::kCreatureResType)
                     : m_pFrame->fraPalettes->GetStandardTree(encountercreaturelist_cpp::kCreatureResType);
}

void TfraEncounterCreatureList::SetMainWindow(TfrmFrame* a_pFrame)
{
    m_pFrame = a_pFrame;
    CopyTree(MainTree(false), tvStandardCreatures);
    CopyTree(MainTree(true), tvCustomCreatures);
}

void TfraEncounterCreatureList::SetOnChange(OnChange a_handler, void* a_pData)
{
    m_onChange = std::move(a_handler);
    m_pChangeData = a_pData;
}

void TfraEncounterCreatureList::ShowCreatures(TQDEncounterCreatureList* a_pList)
{
    using namespace encountercreaturelist_cpp;
    // 1.
    if (m_onChange) {
        m_onChange(m_pChangeData, m_pList != nullptr ? static_cast<int32_t>(m_pList->size()) : 0, this);
    }
    // 2.
    const int l_nCurrent = sgCreatureList->currentRow();
    sgCreatureList->clearContents();
    sgCreatureList->setRowCount(1);
    SetupGrid();
    // 3.
    if (a_pList != nullptr && !a_pList->empty()) {
        sgCreatureList->setRowCount(static_cast<int>(a_pList->size()));
        for (size_t k = 0; k < a_pList->size(); ++k) {
            const TQDEncounterCreature& r_entry = *(*a_pList)[k];
            const int l_nRow = static_cast<int>(k);
            const QString l_texts[kColumns - 1] = {RatingText(r_entry.CR), TavToQString(r_entry.m_sName),
                                                   TavToQString(r_entry.m_sTag),
                                                   TavToQString(r_entry.ResRef.GetResRefStr())};
            for (int c = 0; c < kColumns - 1; ++c) {
                sgCreatureList->setItem(l_nRow, c, new QTableWidgetItem(l_texts[c]));
            }
            // Drawn as a check box; only a click on the cell changes it.
            auto* l_pFlag = new QTableWidgetItem();
            l_pFlag->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            l_pFlag->setData(Qt::CheckStateRole, r_entry.SingleSpawn != 0 ? Qt::Checked : Qt::Unchecked);
            sgCreatureList->setItem(l_nRow, kSingleSpawnColumn, l_pFlag);
        }
    }
    // 4.
    if (l_nCurrent >= 0 && l_nCurrent < sgCreatureList->rowCount()) {
        sgCreatureList->setCurrentCell(l_nCurrent, 0);
    }
}

void TfraEncounterCreatureList::sgCreatureListSelectCell(int a_nRow, int a_nColumn)
{
    using namespace encountercreaturelist_cpp;
    if (a_nColumn != kSingleSpawnColumn || m_pList == nullptr || a_nRow < 0 ||
        a_nRow >= static_cast<int>(m_pList->size())) {
        return;
    }
    TQDEncounterCreature& r_entry = *(*m_pList)[static_cast<size_t>(a_nRow)];
    r_entry.SingleSpawn = r_entry.SingleSpawn != 0 ? 0 : 1;
    if (QTableWidgetItem* l_pFlag = sgCreatureList->item(a_nRow, kSingleSpawnColumn)) {
        l_pFlag->setData(Qt::CheckStateRole, r_entry.SingleSpawn != 0 ? Qt::Checked : Qt::Unchecked);
    }
}

QTreeWidget* TfraEncounterCreatureList::ActiveTree() const
{
    return pcCreaturePalettes->currentWidget() == tsCustomPalette ? tvCustomCreatures : tvStandardCreatures;
}

void TfraEncounterCreatureList::bAddCreatureClick()
{
    const QTreeWidgetItem* l_pNode = ActiveTree()->currentItem();
    if (m_pList == nullptr || !IsPaletteBlueprint(l_pNode)) {
        return;
    }
    auto l_pEntry = std::make_unique<TQDEncounterCreature>(GetPaletteNodeResRef(l_pNode), true);
    InsertEncounterCreature(l_pEntry, *m_pList);
    ShowCreatures(m_pList);
}

void TfraEncounterCreatureList::bRemoveCreatureClick()
{
    // The grid's empty row of an empty list stands for no entry.
    const int l_nRow = sgCreatureList->currentRow();
    if (m_pList == nullptr || m_pList->empty() || l_nRow < 0 || l_nRow >= static_cast<int>(m_pList->size())) {
        return;
    }
    m_pList->erase(m_pList->begin() + l_nRow);
    ShowCreatures(m_pList);
}

void TfraEncounterCreatureList::EditCreature(bool a_bCopyCommand)
{
    // 1.
    const bool l_bCustom = pcCreaturePalettes->currentWidget() == tsCustomPalette;
    QTreeWidget* l_pTree = ActiveTree();
    const QTreeWidgetItem* l_pNode = l_pTree->currentItem();
    if (!IsPaletteBlueprint(l_pNode)) {
        return;
    }
    const bool l_bCopy = !l_bCustom || a_bCopyCommand;
    // 2.
    size_t l_nPosition = 0;
    bool l_bFound = false;
    {
        const TQDEncounterCreature l_probe(GetPaletteNodeResRef(l_pNode), true);
        l_bFound = m_pList != nullptr && l_probe.FindInsertPosition(*m_pList, l_nPosition);
    }
    // 3.
    QTreeWidget* l_pMainTree = MainTree(l_bCustom);
    QTreeWidgetItem* l_pMainNode = NodeAtAbsoluteIndex(l_pMainTree, AbsoluteNodeIndex(l_pTree, l_pNode));
    if (l_pMainNode == nullptr) {
        return;
    }
    l_pMainTree->setCurrentItem(l_pMainNode);
    const int l_nResult = m_pFrame->EditBlueprint(l_pMainNode, l_bCopy, false);
    if (!l_bCustom && l_nResult == 1) {
        pcCreaturePalettes->setCurrentWidget(tsCustomPalette);
    }
    // 4.
    QTreeWidget* l_pMainCustom = MainTree(true);
    const int l_nIndex =
        AbsoluteNodeIndex(l_pMainCustom, l_pMainCustom != nullptr ? l_pMainCustom->currentItem() : nullptr);
    CopyTree(l_pMainCustom, tvCustomCreatures);
    tvCustomCreatures->setCurrentItem(NodeAtAbsoluteIndex(tvCustomCreatures, l_nIndex));
    // 5.
    const QTreeWidgetItem* l_pEdited = tvCustomCreatures->currentItem();
    if (l_pEdited != nullptr && IsPaletteBlueprint(l_pEdited) && l_bFound && !l_bCopy &&
        l_nPosition < m_pList->size()) {
        m_pList->erase(m_pList->begin() + static_cast<std::ptrdiff_t>(l_nPosition));
        auto l_pEntry = std::make_unique<TQDEncounterCreature>(GetPaletteNodeResRef(l_pEdited), true);
        InsertEncounterCreature(l_pEntry, *m_pList);
        ShowCreatures(m_pList);
    }
}

void TfraEncounterCreatureList::pcCreaturePalettesChange()
{
    const bool l_bCustom = pcCreaturePalettes->currentWidget() == tsCustomPalette;
    actEditCreature->setVisible(l_bCustom);
    actEditCopy->setVisible(!l_bCustom);
}

bool TfraEncounterCreatureList::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pWatched == sgCreatureList && a_pEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(a_pEvent)->key() == Qt::Key_Delete) {
        bRemoveCreatureClick();
        return true;
    }
    for (QTreeWidget* l_pTree : {tvStandardCreatures, tvCustomCreatures}) {
        if (a_pWatched != l_pTree->viewport() || a_pEvent->type() != QEvent::MouseButtonPress) {
            continue;
        }
        auto* l_pMouse = static_cast<QMouseEvent*>(a_pEvent);
        actEditCreature->setVisible(pcCreaturePalettes->currentWidget() == tsCustomPalette);
        QTreeWidgetItem* l_pNode = l_pTree->itemAt(l_pMouse->position().toPoint());
        if (l_pNode != nullptr) {
            l_pTree->setCurrentItem(l_pNode);
        }
        if (l_pMouse->button() == Qt::RightButton && IsPaletteBlueprint(l_pNode)) {
            const QPoint l_point = l_pTree->viewport()->mapToGlobal(l_pMouse->position().toPoint());
            if (PopupRunner) {
                PopupRunner(l_point);
            } else {
                pmAvailableCreatures->popup(l_point);
            }
            return true;
        }
    }
    return QWidget::eventFilter(a_pWatched, a_pEvent);
}
