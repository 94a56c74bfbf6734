// The palette set put into the creator's tree; apart from the reading so that the reader stands
// without the GUI toolkit.
#include "clientgui/qddmpaletteset.h"

#include "gamerules/gametalktable.h"
#include "guitoolkit/guitreelist.h"

namespace qddmpaletteset_tree_cpp {

constexpr int32_t kStrRefCustom = 6593;
constexpr int32_t kStrRefStandard = 6594;
constexpr int32_t kStrRefWaypoint = 6588;
constexpr int32_t kStrRefPortal = 6590;

}  // namespace qddmpaletteset_tree_cpp

namespace qpaltree = qddmpaletteset_tree_cpp;

// The row's id is its index in m_aItems, so the size is taken before the push: the third row gets
// id 2. Heading rows push a null node to keep the numbering in step.
CGuiTreeNode* CQDDMPaletteSet::AddItem(CGuiTreeListBox& r_tree, CGuiTreeNode* a_pParent, const CTavString& a_sText,
                                       const CPaletteNode* a_pNode)
{
    const int32_t l_nId = static_cast<int32_t>(m_aItems.size());
    m_aItems.push_back(a_pNode);
    return r_tree.AddNode(a_pParent, a_sText, static_cast<uint32_t>(l_nId), l_nId, 0, CTavString());
}

// Null means no item, an id outside m_aItems, or a heading row. The pointers are borrowed from the
// roots and the two single nodes, so they hold until those are reset.
const CPaletteNode* CQDDMPaletteSet::NodeOfItem(const CGuiTreeNode* a_pItem) const
{
    if (a_pItem == nullptr || a_pItem->m_nId < 0 || static_cast<size_t>(a_pItem->m_nId) >= m_aItems.size()) {
        return nullptr;
    }
    return m_aItems[static_cast<size_t>(a_pItem->m_nId)];
}

// A hidden node drops its whole subtree. A branch whose m_nStrRef is -1 adds no row, and its
// children go directly under a_pParent.
void CQDDMPaletteSet::AddNode(const CPaletteNode& a_node, CGuiTreeListBox& r_tree, CGuiTreeNode* a_pParent)
{
    if (a_node.m_bHidden != 0) {
        return;
    }
    if (a_node.m_bLeaf != 0) {
        AddItem(r_tree, a_pParent, a_node.m_sName, &a_node);
        return;
    }
    CGuiTreeNode* l_pUnder = a_pParent;
    if (a_node.m_nStrRef != -1) {
        l_pUnder = AddItem(r_tree, a_pParent, GameTalkTableText(a_node.m_nStrRef), &a_node);
    }
    for (uint32_t i = 0; i < a_node.m_nChildren; ++i) {
        // Null entries stand for list elements that could not be fetched.
        if (a_node.m_pChildren != nullptr && a_node.m_pChildren[i] != nullptr) {
            AddNode(*a_node.m_pChildren[i], r_tree, l_pUnder);
        }
    }
}

void CQDDMPaletteSet::FillTree(CGuiTreeListBox& r_tree, CGuiTreeNode* a_pParent)
{
    // Ids start again at 0, so rows of an earlier fill no longer match m_aItems. The tree itself
    // is not emptied here.
    m_aItems.clear();
    const auto l_kind = [&](int32_t a_nStrRef, int a_nCustom, int a_nStandard) {
        CGuiTreeNode* l_pKind = AddItem(r_tree, a_pParent, GameTalkTableText(a_nStrRef), nullptr);
        CGuiTreeNode* l_pCustom = AddItem(r_tree, l_pKind, GameTalkTableText(qpaltree::kStrRefCustom), nullptr);
        AddNode(m_aRoots[a_nCustom], r_tree, l_pCustom);
        CGuiTreeNode* l_pStandard = AddItem(r_tree, l_pKind, GameTalkTableText(qpaltree::kStrRefStandard), nullptr);
        AddNode(m_aRoots[a_nStandard], r_tree, l_pStandard);
    };
    // The node is a member of the set, not a local, because m_aItems keeps its address after this
    // call. The reset lets FillTree run repeatedly.
    const auto l_single = [&](CPaletteNode& r_node, int32_t a_nStrRef, int32_t a_nType) {
        ResetPaletteNode(r_node);
        r_node.m_bLeaf = 1;
        r_node.m_sName = GameTalkTableText(a_nStrRef);
        r_node.m_nObjectKind = a_nType;
        AddItem(r_tree, a_pParent, r_node.m_sName, &r_node);
    };
    l_kind(6585, kCreaturesCustom, kCreaturesStandard);
    l_kind(6586, kItemsCustom, kItemsStandard);
    l_kind(6587, kEncountersCustom, kEncountersStandard);
    l_single(m_waypoint, qpaltree::kStrRefWaypoint, kTypeWaypoint);
    l_kind(6589, kTriggersCustom, kTriggersStandard);
    l_single(m_portal, qpaltree::kStrRefPortal, kTypePortal);
    l_kind(6591, kPlaceablesCustom, kPlaceablesStandard);
}
