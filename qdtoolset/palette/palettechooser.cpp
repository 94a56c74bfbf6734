/*
 * Shows a custom palette as a tree in a modal dialog and lets the user pick one category.
 * LoadPalette fills the tree through m_loader, which also fills m_categories, the ID-sorted list
 * that serves later lookups by ID. SelectionChanged decides whether OK is enabled, and OkClicked
 * stores the ID in SelectedCategory before it accepts. Until a palette is loaded, lookups by ID
 * find nothing.
 */
#include "qdtoolset/palettechooser.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "qdtoolset/palettenode.h"
#include "qdtoolset/qtext.h"

namespace palettechooser_cpp {

// The texts of "no category" and of an ID the palette lacks. Which talk-table entries hold them is
// not settled, so the dialog's own texts stand.
constexpr const char* kTextNoCategory = "(None)";
constexpr const char* kTextUnknownCategory = "(Unknown Category)";

}  // namespace palettechooser_cpp

namespace pch = palettechooser_cpp;

TdlgPaletteChooser::TdlgPaletteChooser(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName(QStringLiteral("dlgPaletteChooser"));
    setWindowTitle(QStringLiteral("Select Palette Category"));
    setModal(true);
    QVBoxLayout* l_pLayout = new QVBoxLayout(this);
    tvPalette = new QTreeWidget(this);
    tvPalette->setObjectName(QStringLiteral("tvPalette"));
    tvPalette->setHeaderHidden(true);
    tvPalette->setSelectionMode(QAbstractItemView::SingleSelection);
    l_pLayout->addWidget(tvPalette);
    QDialogButtonBox* l_pButtons = new QDialogButtonBox(this);
    bOK = l_pButtons->addButton(QDialogButtonBox::Ok);
    bOK->setObjectName(QStringLiteral("bOK"));
    bCancel = l_pButtons->addButton(QDialogButtonBox::Cancel);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    l_pLayout->addWidget(l_pButtons);
    // The loader keeps both pointers and refuses to load without a tree, so this comes after
    // tvPalette is made and before any LoadPalette.
    m_loader.Init(tvPalette, &m_categories);
    // Both signals are needed: Ctrl+click can deselect the current item while it stays current,
    // which changes the selection alone.
    connect(tvPalette, &QTreeWidget::currentItemChanged, this, [this]() { SelectionChanged(); });
    connect(tvPalette, &QTreeWidget::itemSelectionChanged, this, [this]() { SelectionChanged(); });
    connect(bOK, &QPushButton::clicked, this, [this]() { OkClicked(); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    bOK->setEnabled(false);
    resize(300, 400);
}

TdlgPaletteChooser::~TdlgPaletteChooser() = default;

bool TdlgPaletteChooser::LoadPalette(int a_nPalette)
{
    // Cleared before the number is checked, so a refused palette leaves an empty tree instead of
    // the previous one.
    m_loader.Clear();
    if (!TQDPaletteLoader::IsCustomPalette(a_nPalette)) {
        return false;
    }
    // With false the blueprints are left out, and the tree holds just branches and categories.
    const bool l_bLoaded = m_loader.LoadPalette(a_nPalette, false);
    m_loader.PruneAndSort();
    tvPalette->expandAll();
    ClearSelection();
    return l_bLoaded;
}

void TdlgPaletteChooser::ClearSelection()
{
    tvPalette->clearSelection();
    // clearSelection() leaves the current item in place, so it is reset separately.
    tvPalette->setCurrentItem(nullptr);
    bOK->setEnabled(false);
}

CTavString TdlgPaletteChooser::GetCategoryName(uint8_t a_nId) const
{
    // Tested before the lookup, which would find no node for this value and answer with the
    // unknown text.
    if (a_nId == kPaletteNoCategory) {
        return CTavString(pch::kTextNoCategory);
    }
    QTreeWidgetItem* l_pNode = m_loader.FindCategoryNode(a_nId);
    if (l_pNode == nullptr) {
        return CTavString(pch::kTextUnknownCategory);
    }
    return QStringToTav(l_pNode->text(0));
}

void TdlgPaletteChooser::SelectCategory(uint8_t a_nId)
{
    QTreeWidgetItem* l_pNode = m_loader.FindCategoryNode(a_nId);
    if (l_pNode == nullptr) {
        ClearSelection();
        return;
    }
    tvPalette->setCurrentItem(l_pNode);
    tvPalette->scrollToItem(l_pNode);
}

void TdlgPaletteChooser::SelectionChanged()
{
    QTreeWidgetItem* l_pNode = tvPalette->currentItem();
    // A branch yields kPaletteNoCategory, so OK stays disabled on it.
    bOK->setEnabled(l_pNode != nullptr && l_pNode->isSelected() &&
                    m_loader.GetCategoryId(l_pNode) != kPaletteNoCategory);
}

void TdlgPaletteChooser::OkClicked()
{
    const uint8_t l_nId = m_loader.GetCategoryId(tvPalette->currentItem());
    // Without a category the dialog stays open and SelectedCategory keeps its value.
    if (l_nId == kPaletteNoCategory) {
        return;
    }
    SelectedCategory = l_nId;
    accept();
}
