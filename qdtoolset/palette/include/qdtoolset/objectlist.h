// TfrmObjectList: the floating list of objects an area check found (creatures and other objects
// off walkable ground), grouped by kind, from which the user jumps to an object in the area view.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "tavbase/tavstring.h"

class QTreeWidget;
class QTreeWidgetItem;

struct TObjectListEntry {
    // The kind's caption ("Creatures", "Placeables" ...): the entry's category.
    CTavString KindName;
    CTavString Name;
    // The object's place in the area's instance list of its kind.
    int32_t Index = -1;
};

class TfrmObjectList : public QWidget {
public:
    // The area view owns the window; it is told which entry the user picked through OnSelect.
    TfrmObjectList(QWidget* a_pOwner, QWidget* a_pAreaView);

    // Rebuilds the tree: a category per kind, the entries under it, both sorted by caption.
    void Fill(const std::vector<TObjectListEntry>& a_creatures, const std::vector<TObjectListEntry>& a_others);
    // Nothing when no entry is selected.
    const TObjectListEntry* GetSelectedEntry() const;

    QWidget* AreaView = nullptr;
    QTreeWidget* tvObjects = nullptr;
    // Run when the user double-clicks an entry (the area view centres on the object).
    std::function<void(const TObjectListEntry&)> OnSelect;

private:
    void AddEntry(const TObjectListEntry& a_entry);

    std::vector<TObjectListEntry> m_entries;
};
