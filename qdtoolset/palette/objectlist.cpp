/*
 * Shows objects in a tree grouped by kind and reports the one that is double-clicked through
 * OnSelect. Fill copies the entries into m_entries and builds the tree from them, and each leaf
 * stores the index of its entry. GetSelectedEntry follows that index back, so the order of the
 * rows on screen need not match the vector.
 */
#include "qdtoolset/objectlist.h"

#include <QTreeWidget>
#include <QVBoxLayout>

#include "qdtoolset/qtext.h"

namespace {

// Entries keep their place in m_entries in the item's data; categories hold -1.
constexpr int kEntryRole = Qt::UserRole + 1;

}  // namespace

TfrmObjectList::TfrmObjectList(QWidget* a_pOwner, QWidget* a_pAreaView)
    : QWidget(a_pOwner, Qt::Tool), AreaView(a_pAreaView)
{
    setObjectName(QStringLiteral("frmObjectList"));
    setWindowTitle(QStringLiteral("Objects"));
    auto* l_pLayout = new QVBoxLayout(this);
    tvObjects = new QTreeWidget(this);
    tvObjects->setObjectName(QStringLiteral("tvObjects"));
    tvObjects->setHeaderHidden(true);
    l_pLayout->addWidget(tvObjects);
    QObject::connect(tvObjects, &QTreeWidget::itemDoubleClicked, this, [this] {
        // Double-clicking a category gives no entry, so OnSelect is not called and the tree merely
        // does its own folding.
        const TObjectListEntry* l_pEntry = GetSelectedEntry();
        if (l_pEntry != nullptr && OnSelect) {
            OnSelect(*l_pEntry);
        }
    });
    resize(260, 320);
}

void TfrmObjectList::Fill(const std::vector<TObjectListEntry>& a_creatures,
                          const std::vector<TObjectListEntry>& a_others)
{
    tvObjects->clear();
    // This ends the life of every entry handed out before, so a pointer from GetSelectedEntry is
    // good only until the next Fill.
    m_entries.clear();
    m_entries.reserve(a_creatures.size() + a_others.size());
    for (const std::vector<TObjectListEntry>* l_pList : {&a_creatures, &a_others}) {
        for (const TObjectListEntry& l_entry : *l_pList) {
            AddEntry(l_entry);
        }
    }
    // Sorting comes after the indices are stored and moves only the tree items. If "Wolf" was
    // added as entry 0 and "Bat" as entry 1, Bat is shown first but still leads to entry 1.
    tvObjects->sortItems(0, Qt::AscendingOrder);
    tvObjects->expandAll();
}

// The category is found by its displayed text, so entries of one kind share a node even when they
// come from both lists. The first entry of a kind creates the node.
void TfrmObjectList::AddEntry(const TObjectListEntry& a_entry)
{
    const QString l_sKind = TavToQString(a_entry.KindName);
    QTreeWidgetItem* l_pCategory = nullptr;
    for (int i = 0; i < tvObjects->topLevelItemCount() && l_pCategory == nullptr; ++i) {
        if (tvObjects->topLevelItem(i)->text(0) == l_sKind) {
            l_pCategory = tvObjects->topLevelItem(i);
        }
    }
    if (l_pCategory == nullptr) {
        l_pCategory = new QTreeWidgetItem(tvObjects, QStringList{l_sKind});
        // The -1 must be stored explicitly: an unset role reads as 0 through toInt(), and the
        // category would pass for the first entry.
        l_pCategory->setData(0, kEntryRole, -1);
    }
    auto* l_pItem = new QTreeWidgetItem(l_pCategory, QStringList{TavToQString(a_entry.Name)});
    // The size before push_back is the index the new entry is about to get, so these two steps
    // must stay in this order.
    l_pItem->setData(0, kEntryRole, static_cast<int>(m_entries.size()));
    m_entries.push_back(a_entry);
}

// Works from the tree's current item, and returns null when there is none or when it is a
// category.
const TObjectListEntry* TfrmObjectList::GetSelectedEntry() const
{
    const QTreeWidgetItem* l_pItem = tvObjects->currentItem();
    if (l_pItem == nullptr) {
        return nullptr;
    }
    const int l_nEntry = l_pItem->data(0, kEntryRole).toInt();
    return l_nEntry >= 0 && static_cast<size_t>(l_nEntry) < m_entries.size() ? &m_entries[static_cast<size_t>(l_nEntry)]
                                                                             : nullptr;
}
