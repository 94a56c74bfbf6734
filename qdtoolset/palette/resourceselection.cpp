/*
 * Lets the user pick a blueprint from copies of the main palette's trees, or pick a resource type
 * from radio buttons. In the selection dialog, m_kinds holds a button, a standard tree and a
 * custom tree for each kind. SetResourceType chooses the kind and the tab chooses between standard
 * and custom; GetActiveTree joins the two, and the selection getters and the OK button depend on
 * it. The type selector starts without choices: its caller adds types, may check one, and reads
 * the answer after the run.
 */
#include "qdtoolset/resourceselection.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tavbase.h"

namespace {

// One row of the page table: the resource type and the fixed English caption of its button.
struct TSelectionKind {
    int32_t m_nResType;
    const char* m_pCaption;
};
// The page buttons in the order of the top panel.
constexpr TSelectionKind kSelectionKinds[TdlgResourceSelection::kKindCount] = {
    {2027, "Creatures"}, {2042, "Doors"},  {2040, "Encounters"}, {2025, "Items"},     {2044, "Placeables"},
    {2035, "Sounds"},    {2051, "Stores"}, {2032, "Triggers"},   {2058, "Waypoints"},
};

// A copy of the main palette's tree (nodes with their data), or an empty tree without one.
void CopyTree(const QTreeWidget* a_pFrom, QTreeWidget* r_pTo)
{
    // Emptied before the null test, so a missing source leaves an empty tree and not old nodes.
    r_pTo->clear();
    if (a_pFrom == nullptr) {
        return;
    }
    for (int l_n = 0; l_n < a_pFrom->topLevelItemCount(); ++l_n) {
        // clone() copies a node with its whole subtree. The dialog thus owns its nodes, and later
        // changes in the main palette do not reach them.
        r_pTo->addTopLevelItem(a_pFrom->topLevelItem(l_n)->clone());
    }
    r_pTo->sortItems(0, Qt::AscendingOrder);
}

QTreeWidget* NewSelectionTree(QWidget* a_pParent)
{
    auto* l_pTree = new QTreeWidget(a_pParent);
    l_pTree->setHeaderHidden(true);
    l_pTree->setSortingEnabled(true);
    return l_pTree;
}

}  // namespace

TdlgResourceSelection::TdlgResourceSelection(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName("dlgResourceSelection");
    setWindowTitle("Select Resource");
    auto* l_pLayout = new QVBoxLayout(this);
    pTop = new QWidget(this);
    auto* l_pTopLayout = new QHBoxLayout(pTop);
    l_pTopLayout->setContentsMargins(0, 0, 0, 0);
    l_pLayout->addWidget(pTop);
    pcPalette = new QTabWidget(this);
    tsStandard = new QWidget(pcPalette);
    tsCustom = new QWidget(pcPalette);
    pcPalette->addTab(tsStandard, "Standard");
    pcPalette->addTab(tsCustom, "Custom");
    // Both tabs get their own stack with one tree per kind, so changing the kind switches the two
    // tabs together.
    auto* l_pStandardStack = new QStackedWidget(tsStandard);
    auto* l_pCustomStack = new QStackedWidget(tsCustom);
    (new QVBoxLayout(tsStandard))->addWidget(l_pStandardStack);
    (new QVBoxLayout(tsCustom))->addWidget(l_pCustomStack);
    l_pLayout->addWidget(pcPalette, 1);

    // Must keep the order of kSelectionKinds, as one index serves both: entry 3 is Items in the
    // table and tbItems here. A mismatch would bind a field to another kind's button.
    QToolButton** l_apButtons[kKindCount] = {&tbCreatures, &tbDoors,  &tbEncounters, &tbItems,    &tbPlaceables,
                                             &tbSounds,    &tbStores, &tbTriggers,   &tbWaypoints};
    // Without the main frame or its palettes the dialog still opens, with empty trees.
    const TfraMainPalette* l_pPalette = frmFrame != nullptr ? frmFrame->fraPalettes : nullptr;
    for (int l_n = 0; l_n < kKindCount; ++l_n) {
        TKind& r_kind = m_kinds[static_cast<size_t>(l_n)];
        r_kind.m_nResType = kSelectionKinds[l_n].m_nResType;
        r_kind.m_pButton = new QToolButton(pTop);
        r_kind.m_pButton->setText(kSelectionKinds[l_n].m_pCaption);
        r_kind.m_pButton->setCheckable(true);
        // Buttons under the same parent exclude each other, so checking one unchecks the one
        // before.
        r_kind.m_pButton->setAutoExclusive(true);
        l_pTopLayout->addWidget(r_kind.m_pButton);
        *l_apButtons[l_n] = r_kind.m_pButton;
        r_kind.m_pStandard = NewSelectionTree(l_pStandardStack);
        r_kind.m_pCustom = NewSelectionTree(l_pCustomStack);
        l_pStandardStack->addWidget(r_kind.m_pStandard);
        l_pCustomStack->addWidget(r_kind.m_pCustom);
        if (l_pPalette != nullptr) {
            CopyTree(l_pPalette->GetStandardTree(r_kind.m_nResType), r_kind.m_pStandard);
            CopyTree(l_pPalette->GetCustomTree(r_kind.m_nResType), r_kind.m_pCustom);
        }
        // Copied into a local so that the lambda keeps the number itself and not a reference to
        // the loop's variable.
        const int32_t l_nResType = r_kind.m_nResType;
        QObject::connect(r_kind.m_pButton, &QToolButton::clicked, this,
                         [this, l_nResType] { SetResourceType(l_nResType, false); });
        for (QTreeWidget* l_pTree : {r_kind.m_pStandard, r_kind.m_pCustom}) {
            QObject::connect(l_pTree, &QTreeWidget::currentItemChanged, this, [this] { UpdateOk(); });
            QObject::connect(l_pTree, &QTreeWidget::itemDoubleClicked, this, [this] {
                // A double click also lands on nodes that carry no resource type; those must not
                // close the dialog.
                if (GetSelectedResType() >= 0) {
                    accept();
                }
            });
        }
    }
    l_pTopLayout->addStretch();
    QObject::connect(pcPalette, &QTabWidget::currentChanged, this, [this] { UpdateOk(); });

    auto* l_pButtons = new QHBoxLayout();
    // The caption comes from the string table, with English text as the fallback if the lookup
    // gives nothing.
    bOK = new QPushButton(TavToQString(GetTlkString(70)).isEmpty() ? "OK" : TavToQString(GetTlkString(70)), this);
    bCancel =
        new QPushButton(TavToQString(GetTlkString(67)).isEmpty() ? "Cancel" : TavToQString(GetTlkString(67)), this);
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons);
    QObject::connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last, when the trees, stacks and bOK exist: it shows the first kind and sets the state
    // of the OK button.
    SetResourceType(kSelectionKinds[0].m_nResType, false);
}

// Finds the page of a type, such as the Items entry for 2025. Types without a page give null,
// which the callers test for.
const TdlgResourceSelection::TKind* TdlgResourceSelection::KindOfType(int32_t a_nResType) const
{
    for (const TKind& l_kind : m_kinds) {
        if (l_kind.m_nResType == a_nResType) {
            return &l_kind;
        }
    }
    return nullptr;
}

// Affects the buttons only; the page on view stays. A caller narrowing the choice then enables the
// wanted types and picks one with SetResourceType.
void TdlgResourceSelection::DisableAllResTypes()
{
    for (const TKind& l_kind : m_kinds) {
        l_kind.m_pButton->setEnabled(false);
        l_kind.m_pButton->hide();
    }
}

void TdlgResourceSelection::EnableResType(int32_t a_nResType, bool a_bEnabled)
{
    if (const TKind* l_pKind = KindOfType(a_nResType)) {
        l_pKind->m_pButton->setEnabled(a_bEnabled);
        l_pKind->m_pButton->setVisible(a_bEnabled);
    }
}

// Shows the page of a type in both tabs. An unknown type returns false and changes nothing. The
// type's button need not be enabled or visible, so a caller can fix the dialog to a kind the user
// cannot switch to.
bool TdlgResourceSelection::SetResourceType(int32_t a_nResType, bool a_bHideTopPanel)
{
    const TKind* l_pKind = KindOfType(a_nResType);
    if (l_pKind == nullptr) {
        return false;
    }
    m_nShownResType = a_nResType;
    // setChecked does not emit clicked, so this does not call back into SetResourceType.
    l_pKind->m_pButton->setChecked(true);
    // The cast relies on the constructor having added the tree to a QStackedWidget, which makes
    // the stack its parent.
    static_cast<QStackedWidget*>(l_pKind->m_pStandard->parentWidget())->setCurrentWidget(l_pKind->m_pStandard);
    static_cast<QStackedWidget*>(l_pKind->m_pCustom->parentWidget())->setCurrentWidget(l_pKind->m_pCustom);
    // Works one way: a later call with false does not bring the panel back.
    if (a_bHideTopPanel) {
        pTop->hide();
    }
    UpdateOk();
    return true;
}

QTreeWidget* TdlgResourceSelection::GetActiveTree() const
{
    const TKind* l_pKind = KindOfType(m_nShownResType);
    if (l_pKind == nullptr) {
        return nullptr;
    }
    return pcPalette->currentWidget() == tsCustom ? l_pKind->m_pCustom : l_pKind->m_pStandard;
}

QTreeWidget* TdlgResourceSelection::GetStandardTree(int32_t a_nResType) const
{
    const TKind* l_pKind = KindOfType(a_nResType);
    return l_pKind != nullptr ? l_pKind->m_pStandard : nullptr;
}

QTreeWidget* TdlgResourceSelection::GetCustomTree(int32_t a_nResType) const
{
    const TKind* l_pKind = KindOfType(a_nResType);
    return l_pKind != nullptr ? l_pKind->m_pCustom : nullptr;
}

bool TdlgResourceSelection::GetSelectedResRef(CTavString& r_sResRef) const
{
    // Emptied first, so a false return never leaves an earlier resref in the caller's string.
    r_sResRef = CTavString();
    const QTreeWidget* l_pTree = GetActiveTree();
    const QTreeWidgetItem* l_pNode = l_pTree != nullptr ? l_pTree->currentItem() : nullptr;
    if (!IsPaletteBlueprint(l_pNode)) {
        return false;
    }
    r_sResRef = GetPaletteNodeResRef(l_pNode).GetResRefStr();
    return true;
}

// Gives -1 if there is no active tree. UpdateOk and the double click take 0 or more as a valid
// choice.
int32_t TdlgResourceSelection::GetSelectedResType() const
{
    const QTreeWidget* l_pTree = GetActiveTree();
    return l_pTree != nullptr ? GetPaletteNodeResType(l_pTree->currentItem()) : -1;
}

void TdlgResourceSelection::UpdateOk()
{
    // The trees and tabs are connected before bOK is created, so an early call has to do nothing.
    if (bOK != nullptr) {
        bOK->setEnabled(GetSelectedResType() >= 0);
    }
}

TdlgResTypeSelector::TdlgResTypeSelector(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName("dlgResTypeSelector");
    setWindowTitle("Resource Type");
    auto* l_pLayout = new QVBoxLayout(this);
    m_pButtons = new QWidget(this);
    // The layout installs itself on m_pButtons, where AddResType finds it again through layout().
    new QVBoxLayout(m_pButtons);
    l_pLayout->addWidget(m_pButtons);
    auto* l_pRow = new QHBoxLayout();
    bOK = new QPushButton("OK", this);
    bCancel = new QPushButton("Cancel", this);
    l_pRow->addStretch();
    l_pRow->addWidget(bOK);
    l_pRow->addWidget(bCancel);
    l_pLayout->addLayout(l_pRow);
    QObject::connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Adds a button for a type, once. The caption is the type's name from the string table, else its
// file extension, else the bare number, so type 2027 with neither would read "2027".
void TdlgResTypeSelector::AddResType(int32_t a_nResType)
{
    if (GetButton(a_nResType) != nullptr) {
        return;
    }
    QString l_sCaption;
    const auto& l_types = GetResOpenTypes();
    const auto l_it = std::find_if(l_types.begin(), l_types.end(),
                                   [a_nResType](const TResOpenType& a_type) { return a_type.m_nType == a_nResType; });
    if (l_it != l_types.end()) {
        l_sCaption = TavToQString(GetTlkString(l_it->m_nStrRef));
    }
    if (l_sCaption.isEmpty() && g_pTavBase != nullptr) {
        l_sCaption = TavToQString(g_pTavBase->GetResourceExtension(static_cast<uint16_t>(a_nResType)));
    }
    if (l_sCaption.isEmpty()) {
        l_sCaption = QString::number(a_nResType);
    }
    // Radio buttons with a common parent exclude each other, so at most one in m_types is checked.
    auto* l_pButton = new QRadioButton(l_sCaption, m_pButtons);
    m_pButtons->layout()->addWidget(l_pButton);
    m_types.emplace_back(a_nResType, l_pButton);
}

// Has an effect only for a type already added; otherwise the present choice stays.
void TdlgResTypeSelector::CheckResType(int32_t a_nResType)
{
    if (QRadioButton* l_pButton = GetButton(a_nResType)) {
        l_pButton->setChecked(true);
    }
}

// No button is checked until CheckResType or the user does it, and OK does not depend on it, so -1
// can come back even after the dialog was accepted.
int32_t TdlgResTypeSelector::GetCheckedResType() const
{
    for (const auto& [l_nType, l_pButton] : m_types) {
        if (l_pButton->isChecked()) {
            return l_nType;
        }
    }
    return -1;
}

QRadioButton* TdlgResTypeSelector::GetButton(int32_t a_nResType) const
{
    for (const auto& [l_nType, l_pButton] : m_types) {
        if (l_nType == a_nResType) {
            return l_pButton;
        }
    }
    return nullptr;
}
