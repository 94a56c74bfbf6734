/*
 * Lets a blueprint be picked from copies of the main palette's standard and custom trees, shown on
 * two tabs, and reports the selection through m_callback. SetResType chooses the blueprint type
 * and fills both copies. A node in a copy is matched to its counterpart in the palette by its
 * position in a depth-first walk, so the two trees must have the same shape. New and Edit Copy
 * work through the main frame and then copy the custom tree again, because the copies do not
 * follow the palette by themselves.
 */
#include "qdtoolset/blueprintselectframe.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/localize.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/tlkstrings.h"

namespace blueprintselectframe_cpp {

struct TypeRow {
    uint16_t m_nType;
    const char* m_pAction;
};
// A type missing from this table gets no trees in SetResType and makes actNewExecute return early.
constexpr TypeRow kTypes[] = {{2025, "actWizardItem"},      {2027, "actWizardCreature"}, {2032, "actWizardTrigger"},
                              {2035, "actWizardSound"},     {2040, "actWizardEncounter"}, {2042, "actWizardDoor"},
                              {2044, "actWizardPlaceable"}, {2051, "actWizardStore"},     {2058, "actWizardWaypoint"}};

// Adds to r_nIndex the nodes visited before a_pWanted, parents ahead of children. With roots A
// (children B and C) and D, looking for C counts A and B and stops at 2; r_bFound then ends the
// callers' loops too.
void CountNodes(const QTreeWidgetItem* a_pNode, const QTreeWidgetItem* a_pWanted, int& r_nIndex, bool& r_bFound)
{
    if (r_bFound) {
        return;
    }
    if (a_pNode == a_pWanted) {
        r_bFound = true;
        return;
    }
    ++r_nIndex;
    for (int i = 0; i < a_pNode->childCount() && !r_bFound; ++i) {
        CountNodes(a_pNode->child(i), a_pWanted, r_nIndex, r_bFound);
    }
}

// The inverse of CountNodes: r_nLeft drops by one per node passed, and the node that meets it at 0
// is the answer. In the same tree, 2 falls to 1 at A and to 0 at B, so C is returned. The counter
// is a reference so that it carries on into the next subtree.
QTreeWidgetItem* FindNode(QTreeWidgetItem* a_pNode, int& r_nLeft)
{
    if (r_nLeft == 0) {
        return a_pNode;
    }
    --r_nLeft;
    for (int i = 0; i < a_pNode->childCount(); ++i) {
        if (QTreeWidgetItem* l_pFound = FindNode(a_pNode->child(i), r_nLeft)) {
            return l_pFound;
        }
    }
    return nullptr;
}

// Indexed by tag. Row 0 is empty because the tags here start at 1; the buttons and the menu items
// share rows 4 and 5.
const qdv::forms::LocalizeRow kRows[] = {{-1, -1, -1}, {5835, 7221, 7221}, {6593, 7222, 7222}, {7863, -1, -1},
                                         {67380, -1, -1}, {7840, -1, -1}};

}  // namespace blueprintselectframe_cpp

using namespace blueprintselectframe_cpp;

// Returns -1 for a null argument or a node outside the tree. NodeAtAbsoluteIndex answers a
// negative index with null, so the two can be chained without a check between them.
int AbsoluteNodeIndex(const QTreeWidget* a_pTree, const QTreeWidgetItem* a_pNode)
{
    if (a_pTree == nullptr || a_pNode == nullptr) {
        return -1;
    }
    int l_nIndex = 0;
    bool l_bFound = false;
    for (int i = 0; i < a_pTree->topLevelItemCount() && !l_bFound; ++i) {
        CountNodes(a_pTree->topLevelItem(i), a_pNode, l_nIndex, l_bFound);
    }
    return l_bFound ? l_nIndex : -1;
}

QTreeWidgetItem* NodeAtAbsoluteIndex(const QTreeWidget* a_pTree, int a_nIndex)
{
    if (a_pTree == nullptr || a_nIndex < 0) {
        return nullptr;
    }
    int l_nLeft = a_nIndex;
    for (int i = 0; i < a_pTree->topLevelItemCount(); ++i) {
        if (QTreeWidgetItem* l_pFound = FindNode(a_pTree->topLevelItem(i), l_nLeft)) {
            return l_pFound;
        }
    }
    return nullptr;
}

const char* TfraBlueprintSelect::WizardActionName(uint16_t a_nResType)
{
    for (const TypeRow& l_row : kTypes) {
        if (l_row.m_nType == a_nResType) {
            return l_row.m_pAction;
        }
    }
    return nullptr;
}

TfraBlueprintSelect::TfraBlueprintSelect(QWidget* a_pOwner) : QWidget(a_pOwner), m_pFrame(frmFrame)
{
    setObjectName("fraBlueprintSelect");
    auto* l_pLayout = new QVBoxLayout(this);
    l_pLayout->setContentsMargins(0, 0, 0, 0);
    pcPalettes = new QTabWidget(this);
    pcPalettes->setObjectName("pcPalettes");
    l_pLayout->addWidget(pcPalettes, 1);
    const auto l_tree = [this](QWidget*& r_pSheet, QTreeWidget*& r_pTree, const char* a_pSheet, const char* a_pTree,
                               const char* a_pCaption, int a_nTag) {
        r_pSheet = new QWidget(pcPalettes);
        r_pSheet->setObjectName(a_pSheet);
        qdv::forms::SetTag(r_pSheet, a_nTag);
        auto* l_pSheetLayout = new QVBoxLayout(r_pSheet);
        l_pSheetLayout->setContentsMargins(0, 0, 0, 0);
        r_pTree = new QTreeWidget(r_pSheet);
        r_pTree->setObjectName(a_pTree);
        r_pTree->setHeaderHidden(true);
        r_pTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l_pSheetLayout->addWidget(r_pTree);
        pcPalettes->addTab(r_pSheet, QString::fromLatin1(a_pCaption));
        QObject::connect(r_pTree, &QTreeWidget::currentItemChanged, this, [this] { SelectionChanged(false); });
        QObject::connect(r_pTree, &QTreeWidget::itemDoubleClicked, this, [this] { SelectionChanged(true); });
        // Key presses arrive at the tree and mouse presses at its viewport, so the filter goes on
        // both.
        r_pTree->installEventFilter(this);
        r_pTree->viewport()->installEventFilter(this);
    };
    l_tree(tsStandard, tvStandard, "tsStandard", "tvStandard", "Standard", 1);
    l_tree(tsCustom, tvCustom, "tsCustom", "tvCustom", "Custom", 2);
    // Connected only after both tabs exist: adding the first tab emits currentChanged, and
    // SelectionChanged would then use miSelect and actEditCopy before they are created.
    QObject::connect(pcPalettes, &QTabWidget::currentChanged, this, [this] { SelectionChanged(false); });
    auto* l_pButtons = new QHBoxLayout();
    bNew = new QPushButton(QStringLiteral("New"), this);
    bNew->setObjectName("bNew");
    qdv::forms::SetTag(bNew, 4);
    bEditCopy = new QPushButton(QStringLiteral("Edit Copy"), this);
    bEditCopy->setObjectName("bEditCopy");
    qdv::forms::SetTag(bEditCopy, 5);
    l_pButtons->addWidget(bNew);
    l_pButtons->addWidget(bEditCopy);
    l_pButtons->addStretch(1);
    l_pLayout->addLayout(l_pButtons);
    actNew = new QAction(QStringLiteral("New"), this);
    actNew->setObjectName("actNew");
    actEditCopy = new QAction(QStringLiteral("Edit Copy"), this);
    actEditCopy->setObjectName("actEditCopy");
    actEditCopy->setEnabled(false);
    pmBlueprints = new QMenu(this);
    pmBlueprints->setObjectName("pmBlueprints");
    miSelect = pmBlueprints->addAction(QStringLiteral("Select"));
    miSelect->setObjectName("miSelect");
    pmBlueprints->setDefaultAction(miSelect);
    miNew = pmBlueprints->addAction(QStringLiteral("New"));
    miNew->setObjectName("miNew");
    miEditCopy = pmBlueprints->addAction(QStringLiteral("Edit Copy"));
    miEditCopy->setObjectName("miEditCopy");
    QObject::connect(miSelect, &QAction::triggered, this, [this] { SelectionChanged(true); });
    QObject::connect(miNew, &QAction::triggered, actNew, &QAction::trigger);
    QObject::connect(miEditCopy, &QAction::triggered, actEditCopy, &QAction::trigger);
    QObject::connect(bNew, &QPushButton::clicked, actNew, &QAction::trigger);
    QObject::connect(bEditCopy, &QPushButton::clicked, actEditCopy, &QAction::trigger);
    QObject::connect(actEditCopy, &QAction::changed, this, [this] { bEditCopy->setEnabled(actEditCopy->isEnabled()); });
    // The action was disabled before the connection above was made, so its changed signal did not
    // reach the button, which needs its own first setting.
    bEditCopy->setEnabled(false);
    QObject::connect(actNew, &QAction::triggered, this, [this] { actNewExecute(); });
    QObject::connect(actEditCopy, &QAction::triggered, this, [this] { actEditCopyExecute(); });
    LocalizeControls(this, kRows, static_cast<int>(std::size(kRows)));
    qdv::forms::SetTag(miSelect, 3);
    qdv::forms::SetTag(miNew, 4);
    qdv::forms::SetTag(miEditCopy, 5);
    for (QAction* l_pItem : {miSelect, miNew, miEditCopy}) {
        LocalizeMenuItem(l_pItem, kRows, static_cast<int>(std::size(kRows)));
    }
    SelectionChanged(false);
}

QTreeWidget* TfraBlueprintSelect::PaletteTree(bool a_bCustom) const
{
    return a_bCustom ? m_pPaletteCustom : m_pPaletteStandard;
}

// Replaces the target's content with deep clones, which the target then owns; a null source leaves
// it empty. The target's signals are blocked meanwhile, so SelectionChanged is not run from here
// and the callers run it themselves afterwards.
void TfraBlueprintSelect::CopyTree(QTreeWidget* a_pSource, QTreeWidget* a_pTarget)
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

void TfraBlueprintSelect::SetResType(uint16_t a_nResType)
{
    m_nResType = a_nResType;
    // Cleared first, so that a type without a wizard empties both tabs instead of keeping the
    // previous type's trees.
    m_pPaletteStandard = nullptr;
    m_pPaletteCustom = nullptr;
    if (WizardActionName(a_nResType) != nullptr && m_pFrame != nullptr && m_pFrame->fraPalettes != nullptr) {
        m_pPaletteStandard = m_pFrame->fraPalettes->GetStandardTree(a_nResType);
        m_pPaletteCustom = m_pFrame->fraPalettes->GetCustomTree(a_nResType);
    }
    CopyTree(m_pPaletteStandard, tvStandard);
    CopyTree(m_pPaletteCustom, tvCustom);
    SelectionChanged(false);
}

QTreeWidget* TfraBlueprintSelect::ActiveTree() const
{
    return pcPalettes->currentWidget() == tsCustom ? tvCustom : tvStandard;
}

// Recomputes the selected name, the menu and the Edit Copy state from the visible tab.
// a_bActivated is true for a double-click, Enter or the Select item, and false for a mere change
// of selection. A node that is no blueprint gives an empty name, which is reported as well, and
// the callback runs even if the name is the same as before.
void TfraBlueprintSelect::SelectionChanged(bool a_bActivated)
{
    // 1.
    const QTreeWidgetItem* l_pNode = ActiveTree()->currentItem();
    m_sSelectedResRef = IsPaletteBlueprint(l_pNode) ? GetPaletteNodeResRef(l_pNode).GetResRefStr() : CTavString();
    // 2.
    const bool l_bBlueprint = !m_sSelectedResRef.IsEmpty();
    miSelect->setVisible(l_bBlueprint);
    miEditCopy->setVisible(l_bBlueprint);
    actEditCopy->setEnabled(l_bBlueprint);
    // 3.
    if (m_callback) {
        m_callback(parentWidget(), a_bActivated, m_sSelectedResRef);
    }
}

bool TfraBlueprintSelect::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    for (QTreeWidget* l_pTree : {tvStandard, tvCustom}) {
        if (a_pWatched == l_pTree && a_pEvent->type() == QEvent::KeyPress) {
            const int l_nKey = static_cast<QKeyEvent*>(a_pEvent)->key();
            if (l_nKey == Qt::Key_Return || l_nKey == Qt::Key_Enter) {
                SelectionChanged(true);
                return true;
            }
        }
        if (a_pWatched == l_pTree->viewport() && a_pEvent->type() == QEvent::MouseButtonPress) {
            auto* l_pMouse = static_cast<QMouseEvent*>(a_pEvent);
            QTreeWidgetItem* l_pNode = l_pTree->itemAt(l_pMouse->position().toPoint());
            // The node under the cursor becomes current before the menu opens, so SelectionChanged
            // has already shown or hidden the menu items to suit it.
            l_pTree->setCurrentItem(l_pNode);
            if (l_pNode == nullptr) {
                l_pTree->clearSelection();
                // Needed when nothing was current before, since setting null again emits no
                // currentItemChanged.
                SelectionChanged(false);
            }
            if (l_pMouse->button() == Qt::RightButton) {
                const QPoint l_point = l_pTree->viewport()->mapToGlobal(l_pMouse->position().toPoint());
                if (PopupRunner) {
                    PopupRunner(l_point);
                } else {
                    pmBlueprints->popup(l_point);
                }
                return true;
            }
        }
    }
    return QWidget::eventFilter(a_pWatched, a_pEvent);
}

// a_pPaletteTree is the palette's tree, whose current item marks what to select here. Its index
// fits tvCustom only once the copy has been renewed, and -1 leaves no current item. The closing
// call covers the case where setCurrentItem changed nothing and so emitted no signal.
void TfraBlueprintSelect::RecopyCustomAndSelect(QTreeWidget* a_pPaletteTree)
{
    const int l_nIndex = AbsoluteNodeIndex(a_pPaletteTree, a_pPaletteTree != nullptr ? a_pPaletteTree->currentItem() : nullptr);
    CopyTree(m_pPaletteCustom, tvCustom);
    tvCustom->setCurrentItem(NodeAtAbsoluteIndex(tvCustom, l_nIndex));
    SelectionChanged(false);
}

void TfraBlueprintSelect::actNewExecute()
{
    const char* l_pAction = WizardActionName(m_nResType);
    if (l_pAction == nullptr || m_pFrame == nullptr || m_pFrame->Action(l_pAction) == nullptr) {
        return;
    }
    m_pFrame->Action(l_pAction)->trigger();
    TfraMainPalette* l_pPalette = m_pFrame->fraPalettes;
    // The palette's tab is read after the action has been triggered; only if it shows its custom
    // sheet does this widget switch too and pick up the palette's current node.
    if (l_pPalette != nullptr && l_pPalette->pcMain != nullptr && l_pPalette->pcMain->currentWidget() == l_pPalette->tsCustom) {
        pcPalettes->setCurrentWidget(tsCustom);
        RecopyCustomAndSelect(m_pPaletteCustom);
    }
}

void TfraBlueprintSelect::actEditCopyExecute()
{
    QTreeWidget* l_pTree = ActiveTree();
    QTreeWidgetItem* l_pNode = l_pTree->currentItem();
    if (!IsPaletteBlueprint(l_pNode) || m_pFrame == nullptr) {
        return;
    }
    const bool l_bStandard = l_pTree == tvStandard;
    QTreeWidget* l_pPaletteTree = PaletteTree(!l_bStandard);
    // EditBlueprint is given the palette's own node, so the position in the copy is translated:
    // index 5 in tvStandard becomes node 5 of the palette's standard tree. Without a counterpart
    // the command ends.
    QTreeWidgetItem* l_pPaletteNode = NodeAtAbsoluteIndex(l_pPaletteTree, AbsoluteNodeIndex(l_pTree, l_pNode));
    if (l_pPaletteNode == nullptr) {
        return;
    }
    l_pPaletteTree->setCurrentItem(l_pPaletteNode);
    const int l_nResult = m_pFrame->EditBlueprint(l_pPaletteNode, true, false);
    // A result of 1 for a standard node moves to the custom tab; a custom node is edited with that
    // tab already showing. With other results the custom tree is still copied again.
    if (l_bStandard && l_nResult == 1) {
        pcPalettes->setCurrentWidget(tsCustom);
    }
    RecopyCustomAndSelect(m_pPaletteCustom);
}
