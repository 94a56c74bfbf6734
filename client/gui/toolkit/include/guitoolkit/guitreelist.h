// CGuiTreeListBox: a tree of named nodes shown as the rows of a list box (the game master's
// creator and chooser palettes). Every shown node is one row, indented by its depth, with the
// expand/collapse marker (talk-table texts 6800 collapsed, 6801 expanded) when it has children or
// may get them when opened (expandable). A node is shown exactly while all its ancestors are
// expanded; the root is never shown and starts expanded.
//
// The tree keeps one node pointer per list row (m_shownRows), in row order, and every node knows
// how many rows it and its shown descendants take. Row lookups start at the row found last and
// wrap around, so filling a palette node by node finds each row in a step or two.
//
// The row table never names a node that is gone: removing a child (or all children) first takes
// out the rows of its whole shown subtree, and the current and hovered nodes are forgotten when
// they leave. A node is expanded only while it is shown (collapsing a node collapses every shown
// descendant), so a new child is only ever placed among rows that exist.
//
// Callbacks hear (node) and answer an int; unset ones answer 0. They may change the tree.
//
// Ownership: every node owns its children; the root is embedded in the tree list box and its
// subtree dies with it. Callback targets are not owned.
#pragma once

#include <cstdint>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guilistbox.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CGuiTreeNode {
public:
    CGuiTreeNode() = default;
    // Deletes the whole subtree.
    ~CGuiTreeNode();
    CGuiTreeNode(const CGuiTreeNode&) = delete;
    CGuiTreeNode& operator=(const CGuiTreeNode&) = delete;

    bool HasChildren() const { return m_children.num > 0; }
    // Whether the row carries a marker: the node has children or is expandable.
    bool HasMarker() const { return HasChildren() || m_bExpandable != 0; }
    // The number of leading blanks of the name (two per level below the first).
    int32_t GetIndent() const;
    // Whether the node is a_pAncestor or lies below it.
    bool IsWithin(const CGuiTreeNode* a_pAncestor) const;

    // The display name with its indentation.
    CTavString m_sName;
    CTavString m_sSuffix;
    uint32_t m_nValue = 0;
    int32_t m_nId = 0;
    uint8_t m_bExpandable = 0;
    uint8_t m_bExpanded = 0;
    CGuiTreeNode* m_pParent = nullptr;
    // Rows the node and its shown descendants take; 1 for a shown collapsed node, negative when
    // not shown.
    int32_t m_nShownRows = 0;
    // Keep the children ordered by name (without case), then by value.
    uint8_t m_bSorted = 0;
    // The row is drawn in colour entry 3.
    uint8_t m_bMarked = 0;
    int32_t m_nDepth = 0;
    CTavArrayList<CGuiTreeNode*> m_children;
};

class CGuiTreeListBox : public CGuiListBox {
public:
    static constexpr uint32_t kStrRefCollapsed = 6800;
    static constexpr uint32_t kStrRefExpanded = 6801;
    // Colour entries of the rows: hovered (and selected), marked.
    static constexpr uint16_t kColourHovered = 1;
    static constexpr uint16_t kColourMarked = 3;
    // RowOfNode's answers besides a row.
    static constexpr int32_t kRowRoot = -1;
    static constexpr int32_t kRowNotShown = -2;

    using NodeCallback = CGuiCallback<int(CGuiTreeNode*)>;

    // The list's row callbacks go to the tree; colour entry 1 white, 3 pale blue; the root
    // expanded with one shown row.
    CGuiTreeListBox();
    ~CGuiTreeListBox() override;

    // Shift makes the list multi-select; a plain press ends a multi-selection (every selected row
    // loses its look). Then the list box's own press.
    void OnLeftButtonDown() override;
    // The list's keys move the selection from row to row; a row reached by a key opens nothing.
    int OnKeyDown(int32_t a_nKey, int32_t a_bPressed) override;
    // The row under the pointer is lit; a new hovered node is announced (the old one left first).
    // No row under the pointer: as OnMouseExit. Answers 0.
    int OnMouseEnter() override;
    // The hovered node's row gets its own colour back and the hover-left callback runs. 0.
    int OnMouseExit() override;

    // A new child of the parent (null: the root) placed as AddChild says, its row shown when the
    // parent is expanded and shown, the parent's row rewritten with its marker. Expandable nodes
    // show the collapsed marker at once.
    CGuiTreeNode* AddNode(CGuiTreeNode* a_pParent, const CTavString& a_sName, uint32_t a_nValue, int32_t a_nId,
                          int32_t a_bExpandable, const CTavString& a_sSuffix);
    // The node alone, without rows: in a sorted parent at the place of a binary search over the
    // names (without case) and then the values; appended otherwise. r_nIndex gets its index.
    CGuiTreeNode* AddChild(CGuiTreeNode* a_pParent, const CTavString& a_sName, uint32_t a_nValue, int32_t a_nId,
                           const CTavString& a_sSuffix, int32_t& r_nIndex);
    // The node's row as a new line at the row; the node and its ancestors count it. Nothing for a
    // row outside 0 .. row count.
    void InsertNodeRow(CGuiTreeNode* a_pNode, int32_t a_nRow);
    // 1 when the child existed: the rows of its shown subtree go first, then the child with its
    // subtree. 0 for an index outside the parent's children.
    int RemoveChild(CGuiTreeNode* a_pParent, int32_t a_nIndex);
    // Every child goes as RemoveChild takes it.
    void DeleteChildren(CGuiTreeNode* a_pNode);
    CGuiTreeNode* FindChildByValue(CGuiTreeNode* a_pNode, uint32_t a_nValue) const;
    CGuiTreeNode* FindChildById(CGuiTreeNode* a_pNode, int32_t a_nId) const;
    // The node's row; kRowRoot for the root (and null), kRowNotShown for a node without a row.
    int32_t RowOfNode(const CGuiTreeNode* a_pNode);

    // Shows the children's rows below the node (the root: from row 0) and scrolls them into view.
    // Nothing for an expanded node or one that is not shown.
    void Expand(CGuiTreeNode* a_pNode, int32_t a_nRow);
    void ExpandNode(CGuiTreeNode* a_pNode);
    // Takes the rows of every shown descendant away; the node (and each of them) is collapsed.
    void Collapse(CGuiTreeNode* a_pNode, int32_t a_nRow);
    // Scrolls so that as many children of the node as fit are visible below it, the node itself
    // staying visible; a_nRow -1 looks the row up.
    void ScrollToShowChildren(CGuiTreeNode* a_pNode, int32_t a_nRow, int32_t a_bForce);

    // Selected nodes one after another from r_nCursor (start at 0); null after the last.
    CGuiTreeNode* GetNextSelectedNode(int32_t& r_nCursor) const;
    // Replaces the node's row by the text (a marked node keeps its colour, a selected row its
    // selection). Nothing for null, the root or a node without a row.
    void SetNodeRowText(CGuiTreeNode* a_pNode, const CTavString& a_sText);
    // Adds the node to the selection (multi-select from then on) and scrolls it into view; null
    // clears the selection.
    void SelectNode(CGuiTreeNode* a_pNode);
    void HighlightNode(CGuiTreeNode* a_pNode, int32_t a_bOn);
    void SetNodeMarked(CGuiTreeNode* a_pNode, int32_t a_bMarked);
    // The selected row when it carries the selected bit, else -1.
    int32_t GetSelectedRow() const;
    // Indentation, marker (when the node has one), the rest of the name, the suffix.
    CTavString BuildRowText(const CGuiTreeNode* a_pNode) const;

    // The list box's row callbacks.
    void OnRowSelected(int32_t a_nRow);
    void OnRowDeselected(int32_t a_nRow);

    NodeCallback m_nodeExpanding;
    NodeCallback m_nodeCollapsed;
    NodeCallback m_hoverEntered;
    NodeCallback m_hoverLeft;
    // A nonzero answer refuses the selection.
    NodeCallback m_nodeClicked;
    NodeCallback m_nodeDeselected;
    CGuiTreeNode m_root;
    CTavArrayList<CGuiTreeNode*> m_shownRows;
    int32_t m_nSearchHint = 0;
    CGuiTreeNode* m_pCurrent = nullptr;
    CGuiTreeNode* m_pHovered = nullptr;
    // While a key moves the selection: the caret the last press left is not a press on a marker.
    bool m_bKeyMoving = false;

private:
    // The node behind a row; null outside the rows.
    CGuiTreeNode* NodeAt(int32_t a_nRow) const;
    // The row of a node that a caller passed with its row: the row when it names the node, else
    // the looked-up one.
    int32_t CheckedRow(CGuiTreeNode* a_pNode, int32_t a_nRow);
    // Takes out the row and the rows of every shown descendant after it (collapsing each), as
    // the ancestors count them; the hovered and current nodes among them are forgotten.
    void RemoveRowsBelow(CGuiTreeNode* a_pNode, int32_t a_nRow);
    void RemoveShownRow(int32_t a_nRow);
    // The colour a row has when it is not lit: 3 for a marked node, 0 otherwise.
    static uint16_t RestingColour(const CGuiTreeNode* a_pNode);
    void ForgetNodesWithin(const CGuiTreeNode* a_pNode);
};
