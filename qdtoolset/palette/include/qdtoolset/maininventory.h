// TfraMainInventory: the main window's module contents pane, one tree (tvMain) of three branches:
//
//   Areas            one node per area of the module (data: the area's resource name)
//     <area>         one node per object kind, each holding the area's instances of that kind,
//       Creatures    sorted by caption; an instance node carries its kind code, its index in the
//         <inst>     area's list of that kind, and its tag
//   Conversations    the module's conversations (".dlg")
//   Scripts          the module's script sources (".nss")
//
// The area view tells the tree of every instance it adds, removes or renames, so that the indices
// kept here stay the indices of the area's kind lists.
#pragma once

#include <QWidget>

#include <cstdint>
#include <vector>

#include "tavbase/tavstring.h"

class CTavLocString;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class TModule;

// What an instance node of the tree carries.
struct TAreaInstanceData {
    int32_t KindCode = 0;
    int32_t Index = 0;
    CTavString Tag;
};

class TfraMainInventory : public QWidget {
public:
    // Object kind codes of the instances (the area's instance lists).
    static constexpr int32_t kKindCreature = 1;
    static constexpr int32_t kKindItem = 2;
    static constexpr int32_t kKindEncounter = 4;
    static constexpr int32_t kKindTrigger = 5;
    static constexpr int32_t kKindWaypoint = 6;
    static constexpr int32_t kKindDoor = 8;
    static constexpr int32_t kKindPlaceable = 9;
    static constexpr int32_t kKindStore = 12;
    static constexpr int32_t kKindSound = 15;

    // The top-level branches, in order.
    static constexpr int kBranchAreas = 0;
    static constexpr int kBranchConversations = 1;
    static constexpr int kBranchScripts = 2;

    explicit TfraMainInventory(QWidget* a_pParent = nullptr);
    ~TfraMainInventory() override;

    void LocalizeFrame();

    // Fills the tree from the module's work folder (areas, conversations, scripts); null empties it.
    void SetModule(TModule* a_pModule);
    // Removes every node.
    void Clear();

    // Adds the node of an area (its kind nodes under it) and returns it; the areas stay sorted.
    QTreeWidgetItem* AddAreaNode(const CTavString& a_sResRef, const CTavString& a_sName);
    // The texts of the area nodes, set by the main window.
    void RenameAreaNode(const CTavString& a_sResRef, const CTavString& a_sName);
    // The area's caption read again from its file, its instance nodes emptied (the area view adds
    // them again when it opens the area).
    void RefreshAreaNode(const CTavString& a_sResRef);
    // The area open in the area view: its node is shown bold and instance removals go there.
    void MarkOpenArea(const CTavString& a_sResRef);
    std::vector<CTavString> GetAreaNames() const;
    QTreeWidgetItem* FindAreaNode(const CTavString& a_sResRef) const;
    // The resource name of an area node; empty for any other node.
    static CTavString AreaResRefOf(const QTreeWidgetItem* a_pNode);

    // Adds an instance under its area's kind node (nothing when that node is missing) and sorts
    // that kind's instances by caption. An index that differs from the kind's count is traced,
    // not refused: the tree follows the area's lists, not the other way round.
    void InstanceNodeAdd(const CTavString& a_sAreaResRef, int32_t a_nKind, const CTavString& a_sTag,
                         const CTavString& a_sName, int32_t a_nIndex);
    void InstanceNodeAddLocalized(const CTavString& a_sAreaResRef, int32_t a_nKind, const CTavString& a_sTag,
                                  const CTavLocString& a_sName, int32_t a_nIndex);
    // Under the open area: removes the instance of that index and lowers every index above it.
    void InstanceNodeRemove(int32_t a_nKind, int32_t a_nIndex);
    // The instance of that index gets the label; its kind is sorted again.
    void UpdateInstanceNode(const CTavString& a_sAreaResRef, int32_t a_nKind, const CTavString& a_sLabel,
                            int32_t a_nIndex);
    void RenameInstanceNode(const CTavString& a_sAreaResRef, int32_t a_nKind, const CTavString& a_sText,
                            int32_t a_nIndex);
    // Selects the open area's instance of that kind and index; an index below 0, or a kind
    // without a node, clears the selection.
    void SelectInstanceNode(int32_t a_nKind, int32_t a_nIndex);
    void ClearSelection();
    QTreeWidgetItem* FindInstanceNode(const CTavString& a_sAreaResRef, int32_t a_nKind, int32_t a_nIndex) const;
    // The instance data of a node; null for a node that is no instance.
    static bool GetInstanceData(const QTreeWidgetItem* a_pNode, TAreaInstanceData& r_data);

    // Conversations and scripts by resource name: added sorted (once) and expanded, removed.
    void AddConversation(const CTavString& a_sResRef);
    void AddScript(const CTavString& a_sResRef);
    void RemoveConversation(const CTavString& a_sResRef);
    void RemoveScript(const CTavString& a_sResRef);
    // Re-read the module's ".dlg" and ".nss" files into their branches.
    void RefreshConversations();
    void RefreshScripts();

    QTreeWidgetItem* GetBranch(int a_nBranch) const;
    // The node of an object kind under an area's node; null when either is missing.
    QTreeWidgetItem* GetKindNode(const CTavString& a_sAreaResRef, int32_t a_nKind) const;

    QTreeWidget* tvMain = nullptr;
    QAction* actRefreshConversations = nullptr;

private:
    QTreeWidgetItem* FindKindNode(QTreeWidgetItem* a_pArea, int32_t a_nKind) const;
    void AddResourceEntry(int a_nBranch, const CTavString& a_sResRef);
    void RemoveResourceEntry(int a_nBranch, const CTavString& a_sResRef);
    void RefreshResourceBranch(int a_nBranch, uint16_t a_nType);
    void MakeBranches();

    CTavString m_sOpenArea;
    TModule* m_pModule = nullptr;
};

// Adds a script to the scripts branch of the main window's module contents tree (sorted,
// expanded); nothing while there is no main window or contents pane.
void UpdateModuleResourceTree(const CTavString& a_sResRef);
