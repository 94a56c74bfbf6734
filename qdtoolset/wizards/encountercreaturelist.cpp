/*
 * Edits the creature list of an encounter: two palette trees on the left offer blueprints, and the
 * buttons move them into or out of the list on the right. The list itself belongs to the caller;
 * SetCreatureList hands it over, and Add and Remove change it in place, redraw it and then call
 * m_changed if that is set. SetMainWindow fills the trees, so there is nothing to add until it has
 * run.
 */
#include "qdtoolset/encountercreaturelist.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "qdtoolset/palettenode.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"

TfraEncounterCreatureList::TfraEncounterCreatureList(QWidget* a_pParent) : QWidget(a_pParent)
{
    setObjectName("fraEncounterCreatureList");
    auto* l_pLayout = new QHBoxLayout(this);
    l_pLayout->setContentsMargins(0, 0, 0, 0);
    auto* l_pTrees = new QVBoxLayout();
    const auto l_tree = [this, l_pTrees](const char* a_pName) {
        auto* l_pTree = new QTreeWidget(this);
        l_pTree->setObjectName(a_pName);
        l_pTree->setHeaderHidden(true);
        l_pTrees->addWidget(l_pTree);
        return l_pTree;
    };
    tvStandard = l_tree("tvStandard");
    tvCustom = l_tree("tvCustom");
    l_pLayout->addLayout(l_pTrees, 1);
    auto* l_pButtons = new QVBoxLayout();
    bAdd = new QPushButton(QStringLiteral("Add >"), this);
    bAdd->setObjectName("bAdd");
    bRemove = new QPushButton(QStringLiteral("< Remove"), this);
    bRemove->setObjectName("bRemove");
    l_pButtons->addStretch(1);
    l_pButtons->addWidget(bAdd);
    l_pButtons->addWidget(bRemove);
    l_pButtons->addStretch(1);
    l_pLayout->addLayout(l_pButtons);
    lbCreatures = new QListWidget(this);
    lbCreatures->setObjectName("lbCreatures");
    l_pLayout->addWidget(lbCreatures, 1);
    QObject::connect(bAdd, &QPushButton::clicked, this, [this] { bAddClick(); });
    QObject::connect(bRemove, &QPushButton::clicked, this, [this] { bRemoveClick(); });
    // The palettes work on the trees, so these must exist first.
    m_standard.Init(tvStandard, &m_standardCategories);
    m_custom.Init(tvCustom, &m_customCategories);
}

TfraEncounterCreatureList::~TfraEncounterCreatureList()
{
    // The destructor body runs before QWidget deletes its children, so the trees still exist while
    // the palettes are cleared.
    m_standard.Clear();
    m_custom.Clear();
}

// Only the pointer is kept: the list must outlive its use here. Null empties the display and makes
// both buttons do nothing.
void TfraEncounterCreatureList::SetCreatureList(TQDEncounterCreatureList* a_pList)
{
    m_pList = a_pList;
    ShowList();
}

void TfraEncounterCreatureList::SetMainWindow(TfrmFrame* /*a_pFrame*/)
{
    // The main window's creature trees are read from the same palettes it loads.
    m_standard.Clear();
    // Clearing first lets this run again without doubling the entries.
    m_custom.Clear();
    m_standard.LoadPalette(TQDPaletteLoader::kFirstStandardPalette + 1, true);
    m_custom.LoadPalette(TQDPaletteLoader::kFirstCustomPalette + 1, true);
    m_standard.PruneAndSort();
    m_custom.PruneAndSort();
}

void TfraEncounterCreatureList::bAddClick()
{
    if (m_pList == nullptr) {
        return;
    }
    // Both trees can have a current item at once. A blueprint in the custom tree wins; the
    // standard tree is used only when the custom one has no blueprint selected, as on a category.
    QTreeWidgetItem* l_pNode = tvCustom->currentItem();
    if (l_pNode == nullptr || !IsPaletteBlueprint(l_pNode)) {
        l_pNode = tvStandard->currentItem();
    }
    if (l_pNode == nullptr || !IsPaletteBlueprint(l_pNode)) {
        return;
    }
    auto l_pEntry = std::make_unique<TQDEncounterCreature>(GetPaletteNodeResRef(l_pNode), false);
    // A refused entry is dropped with its local pointer, and neither the display nor m_changed is
    // touched.
    if (InsertEncounterCreature(l_pEntry, *m_pList)) {
        ShowList();
        if (m_changed) {
            m_changed();
        }
    }
}

void TfraEncounterCreatureList::bRemoveClick()
{
    // The row serves as list index because ShowList adds one item per entry in the same order.
    // With nothing selected it is -1.
    const int l_nRow = lbCreatures->currentRow();
    if (m_pList == nullptr || l_nRow < 0 || l_nRow >= static_cast<int>(m_pList->size())) {
        return;
    }
    m_pList->erase(m_pList->begin() + l_nRow);
    ShowList();
    if (m_changed) {
        m_changed();
    }
}

void TfraEncounterCreatureList::ShowList()
{
    lbCreatures->clear();
    if (m_pList == nullptr) {
        return;
    }
    for (const auto& l_pEntry : *m_pList) {
        // An entry without a name is shown by its resource name, so no row is blank.
        const CTavString l_sName = l_pEntry->m_sName.IsEmpty() ? l_pEntry->ResRef.GetResRefStr() : l_pEntry->m_sName;
        lbCreatures->addItem(TavToQString(l_sName));
    }
}
