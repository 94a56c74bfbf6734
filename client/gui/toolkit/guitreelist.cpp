/*
 * Shows a tree of nodes as the lines of a text list. Three records must agree: the text lines,
 * m_shownRows, which names the node of each line, and m_nShownRows, which counts a node's own row
 * plus the rows shown below it. Rows therefore enter through InsertNodeRow and leave through
 * RemoveShownRow, which update all three. The root has no line; its row is -1, so its first child
 * lands on row 0. Clicks and hover arrive as rows, are turned into nodes and passed to owner
 * callbacks, which may change the tree or delete the list.
 */
#include "guitoolkit/guitreelist.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "clientapp/clientprogram.h"
#include "guitoolkit/guiman.h"
#include "lumarin/lumstring.h"
#include "tavbase/tlktable.h"
#include "tavinput/tavinput.h"

namespace guitreelist_cpp {

// The Shift entry of the input layer's key states.
constexpr int32_t kShiftState = 2;

bool IsShiftKeyDown()
{
    CTavInput* l_pInput = GetClientProgram().m_pInput.get();
    // Without an input object Shift counts as released, so a press is handled as a plain one.
    return l_pInput != nullptr && l_pInput->GetKeyState()[kShiftState] != 0;
}

CTavString FetchText(uint32_t a_nStrRef)
{
    CTlkFetchResult l_result;
    // A missing table or a failed fetch gives a default-constructed string instead of an error.
    if (g_pTlkTable != nullptr && g_pTlkTable->Fetch(a_nStrRef, l_result) != 0) {
        return l_result.m_sText;
    }
    return CTavString();
}

// Byte-wise comparison ignoring ASCII case: negative, 0 or positive.
int CompareNoCase(const CTavString& a_sLeft, const CTavString& a_sRight)
{
    // The bytes are read as unsigned, so values from 128 up sort after ASCII. "Bow" against "bowl"
    // matches for three letters and then compares the terminator with 'l': 0 - 108 is negative, so
    // the shorter name comes first.
    const auto* l_pLeft = reinterpret_cast<const unsigned char*>(a_sLeft.CStr());
    const auto* l_pRight = reinterpret_cast<const unsigned char*>(a_sRight.CStr());
    for (;; ++l_pLeft, ++l_pRight) {
        int l_nLeft = *l_pLeft;
        int l_nRight = *l_pRight;
        if (l_nLeft >= 'A' && l_nLeft <= 'Z') {
            l_nLeft += 'a' - 'A';
        }
        if (l_nRight >= 'A' && l_nRight <= 'Z') {
            l_nRight += 'a' - 'A';
        }
        if (l_nLeft != l_nRight || l_nLeft == 0) {
            return l_nLeft - l_nRight;
        }
    }
}

}  // namespace guitreelist_cpp

namespace gtlc = guitreelist_cpp;

// ---------------------------------------------------------------------------------------------
// CGuiTreeNode

CGuiTreeNode::~CGuiTreeNode()
{
    // A node owns its children, so deleting one frees its whole subtree. The array of its own
    // parent is not touched here; RemoveChild takes the pointer out of it.
    for (int32_t i = 0; i < m_children.num; ++i) {
        delete m_children[i];
    }
}

// Counts all leading spaces, including those the given name began with: a node indented by two
// whose given name starts with one space reports 3.
int32_t CGuiTreeNode::GetIndent() const
{
    const char* l_pName = m_sName.CStr();
    int32_t l_nIndent = 0;
    while (l_pName[l_nIndent] == ' ') {
        ++l_nIndent;
    }
    return l_nIndent;
}

// A node counts as within itself, which lets ForgetNodesWithin cover the removed node as well as
// its descendants.
bool CGuiTreeNode::IsWithin(const CGuiTreeNode* a_pAncestor) const
{
    for (const CGuiTreeNode* l_pNode = this; l_pNode != nullptr; l_pNode = l_pNode->m_pParent) {
        if (l_pNode == a_pAncestor) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Construction

CGuiTreeListBox::CGuiTreeListBox()
{
    // The root starts expanded so that AddNode gives top-level nodes their rows at once. Its count
    // starts at 1 as if it had a row, which keeps it at the number of shown rows plus one.
    m_root.m_bExpanded = 1;
    m_root.m_nShownRows = 1;
    m_rowSelected.Set(this, &CGuiTreeListBox::OnRowSelected);
    m_rowDeselected.Set(this, &CGuiTreeListBox::OnRowDeselected);
    StringGob* l_pString = m_text.GetString();
    l_pString->SetColorEntry(kColourHovered, 1.0f, 1.0f, 1.0f, 1.0f);
    l_pString->SetColorEntry(kColourMarked, 0.5f, 0.6f, 0.8f, 1.0f);
}

CGuiTreeListBox::~CGuiTreeListBox()
{
    // The rows name nodes of the root's subtree, which dies with the root after this body.
    m_shownRows.SetSize(0);
    m_pCurrent = nullptr;
    m_pHovered = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Rows and lookups

CGuiTreeNode* CGuiTreeListBox::NodeAt(int32_t a_nRow) const
{
    return a_nRow >= 0 && a_nRow < m_shownRows.num ? m_shownRows.element[a_nRow] : nullptr;
}

// Null and the root both give kRowRoot, so callers that treat null differently must test for it
// first.
int32_t CGuiTreeListBox::RowOfNode(const CGuiTreeNode* a_pNode)
{
    if (a_pNode == nullptr || a_pNode == &m_root) {
        return kRowRoot;
    }
    const int32_t l_nCount = m_shownRows.num;
    if (l_nCount == 0) {
        return kRowNotShown;
    }
    // The search starts where the last one succeeded and wraps round: with hint 7 and 10 rows it
    // tries 7, 8, 9, then 0 to 6. A stale hint costs time but cannot give a wrong row, since each
    // candidate is compared.
    const int32_t l_nStart = m_nSearchHint >= 0 && m_nSearchHint < l_nCount ? m_nSearchHint : 0;
    for (int32_t i = 0; i < l_nCount; ++i) {
        const int32_t l_nRow = (l_nStart + i) % l_nCount;
        if (m_shownRows.element[l_nRow] == a_pNode) {
            m_nSearchHint = l_nRow;
            return l_nRow;
        }
    }
    return kRowNotShown;
}

int32_t CGuiTreeListBox::CheckedRow(CGuiTreeNode* a_pNode, int32_t a_nRow)
{
    if (a_pNode == &m_root) {
        return kRowRoot;
    }
    // The caller's row may be out of date, so it is used just when it still holds the node. The
    // null test matters because NodeAt also gives null for a row out of range, which would
    // otherwise match a null node.
    if (NodeAt(a_nRow) == a_pNode && a_pNode != nullptr) {
        return a_nRow;
    }
    return RowOfNode(a_pNode);
}

CTavString CGuiTreeListBox::BuildRowText(const CGuiTreeNode* a_pNode) const
{
    if (a_pNode == nullptr) {
        return CTavString();
    }
    if (!a_pNode->HasMarker()) {
        return a_pNode->m_sName + a_pNode->m_sSuffix;
    }
    const int32_t l_nIndent = a_pNode->GetIndent();
    const CTavString l_sMarker =
        gtlc::FetchText(a_pNode->m_bExpanded != 0 ? kStrRefExpanded : kStrRefCollapsed);
    // The marker goes between the indentation and the name, so it stands at column GetIndent(),
    // where OnRowSelected looks for it. With "+" as marker, "  Axe" would become "  +Axe".
    return a_pNode->m_sName.Left(l_nIndent) + l_sMarker + a_pNode->m_sName.SubString(l_nIndent) +
           a_pNode->m_sSuffix;
}

uint16_t CGuiTreeListBox::RestingColour(const CGuiTreeNode* a_pNode)
{
    return a_pNode != nullptr && a_pNode->m_bMarked != 0 ? kColourMarked : 0;
}

void CGuiTreeListBox::InsertNodeRow(CGuiTreeNode* a_pNode, int32_t a_nRow)
{
    StringGob* l_pString = m_text.GetString();
    const int32_t l_nLines = l_pString->GetLineCount();
    // The rows and the lines stay one to one: a row the text refuses is not counted either.
    if (a_pNode == nullptr || a_pNode == &m_root || a_nRow < 0 || a_nRow > m_shownRows.num || a_nRow > l_nLines) {
        return;
    }
    InsertLine(BuildRowText(a_pNode), a_nRow);
    if (l_pString->GetLineCount() != l_nLines + 1) {
        return;
    }
    m_shownRows.Insert(a_pNode, a_nRow);
    if (a_pNode->m_bMarked != 0) {
        l_pString->SetLineColor(a_nRow, kColourMarked);
    }
    // The count includes the node's own row, so row plus count is the first row after its block;
    // AddNode relies on this. The node must come in without rows below it.
    a_pNode->m_nShownRows = 1;
    for (CGuiTreeNode* l_pAncestor = a_pNode->m_pParent; l_pAncestor != nullptr;
         l_pAncestor = l_pAncestor->m_pParent) {
        ++l_pAncestor->m_nShownRows;
    }
    StartUpdates();
}

void CGuiTreeListBox::RemoveShownRow(int32_t a_nRow)
{
    CGuiTreeNode* l_pNode = NodeAt(a_nRow);
    if (l_pNode == nullptr) {
        return;
    }
    // Each ancestor loses just the one row, so rows of the node's descendants have to be removed
    // by separate calls, as RemoveRowsBelow does.
    for (CGuiTreeNode* l_pAncestor = l_pNode->m_pParent; l_pAncestor != nullptr;
         l_pAncestor = l_pAncestor->m_pParent) {
        --l_pAncestor->m_nShownRows;
    }
    // A hidden node's count is not kept exact. When a parent's row goes before its child's, the
    // child's removal takes the parent from -1 to -2; InsertNodeRow starts again at 1.
    l_pNode->m_nShownRows = -1;
    // A node without a row is collapsed, so that a child added to it later needs no rows.
    l_pNode->m_bExpanded = 0;
    if (l_pNode == m_pHovered) {
        m_pHovered = nullptr;
    }
    CGuiListBox::RemoveRow(a_nRow);
    m_shownRows.RemoveAt(a_nRow);
}

void CGuiTreeListBox::RemoveRowsBelow(CGuiTreeNode* a_pNode, int32_t a_nRow)
{
    // Rows stand in tree order, so the deeper rows that directly follow a node are its shown
    // descendants. With depths 1, 2, 3, 2, 1 and the node on row 0, three rows go and the last one
    // stops the loop. The index stays at a_nRow + 1 because later rows move up. For the root at
    // row -1 this clears the whole list.
    const int32_t l_nDepth = a_pNode->m_nDepth;
    while (a_nRow + 1 < m_shownRows.num && m_shownRows.element[a_nRow + 1]->m_nDepth > l_nDepth) {
        RemoveShownRow(a_nRow + 1);
    }
}

void CGuiTreeListBox::ForgetNodesWithin(const CGuiTreeNode* a_pNode)
{
    // Must run before the nodes are deleted, because IsWithin follows their parent pointers.
    if (m_pCurrent != nullptr && m_pCurrent->IsWithin(a_pNode)) {
        m_pCurrent = nullptr;
    }
    if (m_pHovered != nullptr && m_pHovered->IsWithin(a_pNode)) {
        m_pHovered = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Building the tree

CGuiTreeNode* CGuiTreeListBox::AddChild(CGuiTreeNode* a_pParent, const CTavString& a_sName, uint32_t a_nValue,
                                        int32_t a_nId, const CTavString& a_sSuffix, int32_t& r_nIndex)
{
    // Null stands for the root here, as it does in the methods that remove or look up children.
    CGuiTreeNode* l_pParent = a_pParent != nullptr ? a_pParent : &m_root;
    auto* l_pNode = new CGuiTreeNode;
    CTavString l_sName;
    // The indentation is stored in the name itself, two spaces for each level of the parent: a
    // parent at depth 2 gives four spaces and a child depth of 3.
    for (int32_t i = 0; i < l_pParent->m_nDepth; ++i) {
        l_sName = l_sName + CTavString("  ");
    }
    l_pNode->m_sName = l_sName + a_sName;
    l_pNode->m_sSuffix = a_sSuffix;
    l_pNode->m_nValue = a_nValue;
    l_pNode->m_nId = a_nId;
    l_pNode->m_nDepth = l_pParent->m_nDepth + 1;
    l_pNode->m_pParent = l_pParent;

    CTavArrayList<CGuiTreeNode*>& r_children = l_pParent->m_children;
    int32_t l_nIndex = r_children.num;
    if (l_pParent->m_bSorted != 0) {
        // Siblings carry the same indentation, so the full names compare as the given ones.
        int32_t l_nLow = 0;
        int32_t l_nHigh = r_children.num - 1;
        // The bisection expects the siblings to be in order already. Adding "club" to "axe",
        // "Bow", "dagger" tests "Bow" (low becomes 2), then "dagger" (high becomes 1), and ends
        // with index 2.
        while (l_nLow <= l_nHigh) {
            const int32_t l_nMiddle = (l_nLow + l_nHigh) / 2;
            const CGuiTreeNode* l_pChild = r_children.element[l_nMiddle];
            int l_nOrder = gtlc::CompareNoCase(l_pChild->m_sName, l_pNode->m_sName);
            if (l_nOrder == 0) {
                // Equal names are ordered by value, so a sibling with value 9 compares above a new
                // node with value 4.
                l_nOrder = l_pChild->m_nValue > a_nValue ? 1 : (l_pChild->m_nValue < a_nValue ? -1 : 0);
            }
            if (l_nOrder > 0) {
                l_nHigh = l_nMiddle - 1;
            } else if (l_nOrder < 0) {
                l_nLow = l_nMiddle + 1;
            } else {
                break;
            }
        }
        l_nIndex = l_nLow;
    }
    // The array's count shows whether the insertion took place. If it did not, nothing else owns
    // the new node, so it is deleted here and the caller gets null and index -1.
    const int32_t l_nBefore = r_children.num;
    r_children.Insert(l_pNode, l_nIndex);
    if (r_children.num != l_nBefore + 1) {
        delete l_pNode;
        r_nIndex = -1;
        return nullptr;
    }
    r_nIndex = l_nIndex;
    return l_pNode;
}

CGuiTreeNode* CGuiTreeListBox::AddNode(CGuiTreeNode* a_pParent, const CTavString& a_sName, uint32_t a_nValue,
                                       int32_t a_nId, int32_t a_bExpandable, const CTavString& a_sSuffix)
{
    CGuiTreeNode* l_pParent = a_pParent != nullptr ? a_pParent : &m_root;
    int32_t l_nIndex = -1;
    CGuiTreeNode* l_pNode = AddChild(l_pParent, a_sName, a_nValue, a_nId, a_sSuffix, l_nIndex);
    if (l_pNode == nullptr) {
        return nullptr;
    }
    if (a_bExpandable != 0) {
        l_pNode->m_bExpandable = 1;
    }
    const int32_t l_nParentRow = RowOfNode(l_pParent);
    if (l_nParentRow >= 0) {
        // The parent has children now: its row shows the marker.
        SetNodeRowText(l_pParent, BuildRowText(l_pParent));
    }
    // The node now exists in the tree and is returned even though it gets no row; Expand creates
    // the row when the parent is opened.
    if (l_pParent->m_bExpanded == 0 || l_nParentRow == kRowNotShown) {
        return l_pNode;
    }
    int32_t l_nRow = l_nParentRow + 1;
    if (l_nIndex > 0) {
        CGuiTreeNode* l_pPrevious = l_pParent->m_children.element[l_nIndex - 1];
        const int32_t l_nPreviousRow = RowOfNode(l_pPrevious);
        if (l_nPreviousRow < 0) {
            return l_pNode;
        }
        // Skips the previous sibling together with everything shown below it: a sibling on row 4
        // with a count of 3 fills rows 4 to 6, so the new node goes to row 7.
        l_nRow = l_nPreviousRow + l_pPrevious->m_nShownRows;
    }
    InsertNodeRow(l_pNode, l_nRow);
    return l_pNode;
}

int CGuiTreeListBox::RemoveChild(CGuiTreeNode* a_pParent, int32_t a_nIndex)
{
    CGuiTreeNode* l_pParent = a_pParent != nullptr ? a_pParent : &m_root;
    if (a_nIndex < 0 || a_nIndex >= l_pParent->m_children.num) {
        return 0;
    }
    CGuiTreeNode* l_pChild = l_pParent->m_children.element[a_nIndex];
    const int32_t l_nRow = RowOfNode(l_pChild);
    if (l_nRow >= 0) {
        // An expanded child takes its descendants' rows with it: no row may outlive its node.
        RemoveRowsBelow(l_pChild, l_nRow);
        RemoveShownRow(l_nRow);
    }
    // The order matters: the rows and the current and hovered pointers are dropped while the child
    // is alive and linked to its parent. Deleting it earlier would leave them pointing at freed
    // nodes.
    ForgetNodesWithin(l_pChild);
    l_pParent->m_children.RemoveAt(a_nIndex);
    delete l_pChild;
    return 1;
}

void CGuiTreeListBox::DeleteChildren(CGuiTreeNode* a_pNode)
{
    CGuiTreeNode* l_pNode = a_pNode != nullptr ? a_pNode : &m_root;
    // Going from the last child down keeps the remaining indices valid while RemoveChild shortens
    // the array.
    for (int32_t i = l_pNode->m_children.num - 1; i >= 0; --i) {
        RemoveChild(l_pNode, i);
    }
}

// Looks at direct children, not at deeper descendants, and returns the first match in sibling
// order.
CGuiTreeNode* CGuiTreeListBox::FindChildByValue(CGuiTreeNode* a_pNode, uint32_t a_nValue) const
{
    const CGuiTreeNode* l_pNode = a_pNode != nullptr ? a_pNode : &m_root;
    for (int32_t i = 0; i < l_pNode->m_children.num; ++i) {
        if (l_pNode->m_children.element[i]->m_nValue == a_nValue) {
            return l_pNode->m_children.element[i];
        }
    }
    return nullptr;
}

CGuiTreeNode* CGuiTreeListBox::FindChildById(CGuiTreeNode* a_pNode, int32_t a_nId) const
{
    const CGuiTreeNode* l_pNode = a_pNode != nullptr ? a_pNode : &m_root;
    for (int32_t i = 0; i < l_pNode->m_children.num; ++i) {
        if (l_pNode->m_children.element[i]->m_nId == a_nId) {
            return l_pNode->m_children.element[i];
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Expanding and collapsing

void CGuiTreeListBox::Expand(CGuiTreeNode* a_pNode, int32_t a_nRow)
{
    if (a_pNode == nullptr || a_pNode->m_bExpanded != 0) {
        return;
    }
    const int32_t l_nRow = CheckedRow(a_pNode, a_nRow);
    if (l_nRow == kRowNotShown) {
        return;
    }
    // The flag is set before the row text is rebuilt, since BuildRowText picks the marker from it.
    // Collapse clears it first for the same reason.
    a_pNode->m_bExpanded = 1;
    if (l_nRow >= 0) {
        SetNodeRowText(a_pNode, BuildRowText(a_pNode));
    }
    for (int32_t i = 0; i < a_pNode->m_children.num; ++i) {
        CGuiTreeNode* l_pChild = a_pNode->m_children.element[i];
        // The children had no rows, so none of them is expanded.
        l_pChild->m_bExpanded = 0;
        // Each child takes exactly one row at this point, so child i follows directly: for a node
        // on row 4 they go to rows 5, 6, 7. For the root, row -1 gives 0, 1, 2.
        InsertNodeRow(l_pChild, l_nRow + 1 + i);
    }
    ScrollToShowChildren(a_pNode, l_nRow, 0);
}

void CGuiTreeListBox::ExpandNode(CGuiTreeNode* a_pNode)
{
    CGuiTreeNode* l_pNode = a_pNode != nullptr ? a_pNode : &m_root;
    const int32_t l_nRow = RowOfNode(l_pNode);
    if (l_nRow != kRowNotShown) {
        Expand(l_pNode, l_nRow);
    }
}

void CGuiTreeListBox::Collapse(CGuiTreeNode* a_pNode, int32_t a_nRow)
{
    if (a_pNode == nullptr || a_pNode->m_bExpanded == 0) {
        return;
    }
    const int32_t l_nRow = CheckedRow(a_pNode, a_nRow);
    a_pNode->m_bExpanded = 0;
    if (l_nRow >= 0 && a_pNode->HasMarker()) {
        SetNodeRowText(a_pNode, BuildRowText(a_pNode));
    }
    // This covers direct children even when the node has no row. Deeper nodes that do have rows
    // are reset by RemoveShownRow.
    for (int32_t i = 0; i < a_pNode->m_children.num; ++i) {
        a_pNode->m_children.element[i]->m_bExpanded = 0;
    }
    if (l_nRow != kRowNotShown) {
        // The removal goes by depth and not by the expanded flags, so clearing those flags above
        // does not hide any row from it.
        RemoveRowsBelow(a_pNode, l_nRow);
    }
    StartUpdates();
}

void CGuiTreeListBox::ScrollToShowChildren(CGuiTreeNode* a_pNode, int32_t a_nRow, int32_t a_bForce)
{
    if (a_pNode == nullptr || m_nRowHeight <= 0) {
        return;
    }
    const int32_t l_nRow = a_nRow == -1 ? RowOfNode(a_pNode) : a_nRow;
    if (l_nRow == kRowNotShown) {
        return;
    }
    StringGob* l_pString = m_text.GetString();
    const int32_t l_nFirst = m_text.GetView().m_nFirstLine;
    const float l_fVisibleRows = l_pString->GetBoxHeight() * 100.0f / static_cast<float>(m_nRowHeight);
    // Aims to bring the last child into view with a row to spare. With 10 visible rows, a node on
    // row 12 and 5 children, the target is 5 + 12 - 10 + 2 = 9, which shows rows 9 to 18 while the
    // last child is on 17. The limits below keep the view from moving up and keep the node itself
    // visible: 30 children would give 34, which is cut to 12.
    int32_t l_nTarget = a_pNode->m_children.num + l_nRow - static_cast<int32_t>(std::lround(l_fVisibleRows)) + 2;
    l_nTarget = std::max(l_nTarget, l_nFirst);
    l_nTarget = std::min(l_nTarget, l_nRow);
    // The root's row -1 lies above the first row: the text cannot scroll there.
    l_nTarget = std::max(l_nTarget, 0);
    // Every row has the row height, so the row's pixel offset is its line: scrolling by line
    // also holds before the text has measured rows that were just added.
    if (l_nTarget != l_nFirst || a_bForce != 0) {
        m_text.ScrollToLine(l_nTarget);
    }
}

// ---------------------------------------------------------------------------------------------
// Clicks and hover

void CGuiTreeListBox::OnLeftButtonDown()
{
    if (gtlc::IsShiftKeyDown()) {
        m_bMultiSelect = 1;
    } else if (m_bMultiSelect != 0) {
        StringGob* l_pString = m_text.GetString();
        // Old marks are cleared before the base handles the press; done afterwards, this loop
        // would also clear the row just pressed.
        for (int32_t l_nRow = 0; l_nRow < l_pString->GetLineCount(); ++l_nRow) {
            if ((l_pString->GetLineTag(l_nRow) & kRowSelected) != 0) {
                MarkRow(l_nRow, false);
            }
        }
        m_bMultiSelect = 0;
    }
    CGuiListBox::OnLeftButtonDown();
}

int CGuiTreeListBox::OnKeyDown(int32_t a_nKey, int32_t a_bPressed)
{
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    // Tells OnRowSelected that the selection comes from a key, so that moving over a row does not
    // expand or collapse it. A callback during the base call may delete the list, hence the life
    // check before the flag is reset.
    m_bKeyMoving = true;
    const int l_nAnswer = CGuiListBox::OnKeyDown(a_nKey, a_bPressed);
    if (l_alive.Get() != nullptr) {
        m_bKeyMoving = false;
    }
    return l_nAnswer;
}

void CGuiTreeListBox::OnRowSelected(int32_t a_nRow)
{
    CGuiTreeNode* l_pNode = NodeAt(a_nRow);
    if (l_pNode == nullptr) {
        return;
    }
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    // The owner is asked first, and a non-zero answer refuses the node as the new current one.
    const int l_nRefused = m_nodeClicked(l_pNode);
    // The callback may have closed the list or changed its rows.
    if (l_alive.Get() == nullptr || NodeAt(a_nRow) != l_pNode) {
        return;
    }
    CGuiMan* l_pGui = GetGuiMan();
    const bool l_bDoubleClick = l_pGui != nullptr && l_pGui->m_bDoubleClick != 0;
    const int32_t l_nColumn = m_text.GetString()->GetCursorColumn();
    // Only a row that shows a marker has one to press: a short leaf's name is not taken for it.
    const bool l_bOnMarker = l_pNode->HasMarker() && std::abs(l_nColumn - l_pNode->GetIndent()) <= 1;
    if (!m_bKeyMoving && (l_bDoubleClick || l_bOnMarker)) {
        if (l_pNode->m_bExpanded != 0) {
            Collapse(l_pNode, a_nRow);
            // Called after the rows are gone and as the last use of the list, since just the
            // return follows.
            m_nodeCollapsed(l_pNode);
        } else {
            m_nodeExpanding(l_pNode);
            // The owner may fill the node now, or take it away.
            if (l_alive.Get() == nullptr) {
                return;
            }
            // A row without a marker has nothing to show below it: it is opened but never expanded,
            // so the next double click opens it again instead of collapsing it.
            const int32_t l_nRow = RowOfNode(l_pNode);
            if (l_nRow >= 0 && l_pNode->HasMarker()) {
                Expand(l_pNode, l_nRow);
            }
        }
        return;
    }
    if (l_pNode == m_pCurrent) {
        return;
    }
    if (l_nRefused != 0) {
        // A refused row loses its mark, and m_pCurrent keeps the node it had.
        MarkRow(a_nRow, false);
        return;
    }
    m_pCurrent = l_pNode;
}

void CGuiTreeListBox::OnRowDeselected(int32_t a_nRow)
{
    if (CGuiTreeNode* l_pNode = NodeAt(a_nRow)) {
        m_nodeDeselected(l_pNode);
    }
}

int CGuiTreeListBox::OnMouseEnter()
{
    CGuiMan* l_pGui = GetGuiMan();
    StringGob* l_pString = m_text.GetString();
    if (l_pGui == nullptr) {
        return 0;
    }
    const Vector l_vPointer = l_pGui->ScreenToGui(l_pGui->m_nMouseX, l_pGui->m_nMouseY, 0.0f);
    CGuiTreeNode* l_pNode = nullptr;
    int32_t l_nRow = -1;
    if (l_pString->PlaceCursorAt(l_vPointer.x, l_vPointer.y, l_vPointer.z) != 0) {
        l_nRow = l_pString->GetCursorLine();
        l_pNode = NodeAt(l_nRow);
    }
    if (l_pNode == nullptr) {
        OnMouseExit();
        return 0;
    }
    l_pString->SetLineColor(l_nRow, kColourHovered);
    // Staying on the same node repeats the colour but not the callbacks.
    if (l_pNode == m_pHovered) {
        return 0;
    }
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    if (CGuiTreeNode* l_pOld = m_pHovered) {
        // The old row is looked up afresh, because rows may have been added or removed since the
        // pointer entered it.
        const int32_t l_nOldRow = RowOfNode(l_pOld);
        if (l_nOldRow >= 0) {
            l_pString->SetLineColor(l_nOldRow, RestingColour(l_pOld));
        }
        // Cleared before the callback, so that code called from there does not report the same
        // node as left a second time.
        m_pHovered = nullptr;
        m_hoverLeft(l_pOld);
        if (l_alive.Get() == nullptr) {
            return 0;
        }
    }
    // The old node's callback may have taken the new one away.
    if (RowOfNode(l_pNode) < 0) {
        return 0;
    }
    m_pHovered = l_pNode;
    m_hoverEntered(l_pNode);
    return 0;
}

int CGuiTreeListBox::OnMouseExit()
{
    CGuiTreeNode* l_pOld = m_pHovered;
    if (l_pOld == nullptr) {
        return 0;
    }
    const int32_t l_nRow = RowOfNode(l_pOld);
    if (l_nRow >= 0) {
        m_text.GetString()->SetLineColor(l_nRow, RestingColour(l_pOld));
    }
    m_pHovered = nullptr;
    // Nothing of the list is used after this call, so the callback may delete it; OnMouseEnter
    // also returns directly after coming here.
    m_hoverLeft(l_pOld);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Entry operations of the panels

CGuiTreeNode* CGuiTreeListBox::GetNextSelectedNode(int32_t& r_nCursor) const
{
    StringGob* l_pString = m_text.GetString();
    // The caller starts with cursor 0 and passes it back unchanged. With rows 2 and 5 selected,
    // the calls give row 2 (cursor 3), row 5 (cursor 6), then null. The cursor is a row index, so
    // rows must not be added or removed between calls.
    if (m_bMultiSelect != 0) {
        for (int32_t l_nRow = std::max(r_nCursor, 0); l_nRow < m_shownRows.num; ++l_nRow) {
            if ((l_pString->GetLineTag(l_nRow) & kRowSelected) != 0) {
                r_nCursor = l_nRow + 1;
                return m_shownRows.element[l_nRow];
            }
        }
        r_nCursor = m_shownRows.num;
        return nullptr;
    }
    // In single selection the cursor is just a flag: 0 means not yet asked, and the 1 set here
    // ends the walk on the next call.
    if (r_nCursor == 0) {
        r_nCursor = 1;
        CGuiTreeNode* l_pNode = NodeAt(m_nSelectedRow);
        if (l_pNode != nullptr && (l_pString->GetLineTag(m_nSelectedRow) & kRowSelected) != 0) {
            return l_pNode;
        }
    }
    return nullptr;
}

void CGuiTreeListBox::SetNodeRowText(CGuiTreeNode* a_pNode, const CTavString& a_sText)
{
    if (a_pNode == nullptr || a_pNode == &m_root) {
        return;
    }
    const int32_t l_nRow = RowOfNode(a_pNode);
    if (l_nRow < 0) {
        return;
    }
    const bool l_bWasSelected = GetSelectedRow() == l_nRow;
    // Replaces the line through the base, not RemoveShownRow, so the node keeps its row entry,
    // counts and expanded state. The selection is read before this because it belongs to the line
    // being removed. The given text is not stored in the node: the next rebuild by AddNode, Expand
    // or Collapse replaces it.
    CGuiListBox::RemoveRow(l_nRow);
    InsertLine(a_sText, l_nRow);
    if (a_pNode->m_bMarked != 0) {
        m_text.GetString()->SetLineColor(l_nRow, kColourMarked);
    }
    if (l_bWasSelected) {
        SelectRow(l_nRow);
    }
}

void CGuiTreeListBox::SelectNode(CGuiTreeNode* a_pNode)
{
    StringGob* l_pString = m_text.GetString();
    if (a_pNode == nullptr) {
        m_pCurrent = nullptr;
        if (m_bMultiSelect == 0) {
            SelectRow(-1);
            return;
        }
        for (int32_t l_nRow = 0; l_nRow < l_pString->GetLineCount(); ++l_nRow) {
            if ((l_pString->GetLineTag(l_nRow) & kRowSelected) != 0) {
                MarkRow(l_nRow, false);
            }
        }
        m_nSelectedRow = -1;
        m_bMultiSelect = 0;
        return;
    }
    // A node without a row changes nothing, not even m_pCurrent; its ancestors have to be expanded
    // first.
    const int32_t l_nRow = RowOfNode(a_pNode);
    if (l_nRow < 0) {
        return;
    }
    m_pCurrent = a_pNode;
    // From here GetNextSelectedNode walks all marked rows, and the next press without Shift clears
    // them.
    m_bMultiSelect = 1;
    if ((l_pString->GetLineTag(l_nRow) & kRowSelected) == 0) {
        MarkRow(l_nRow, true);
        m_nSelectedRow = l_nRow;
    }
    SelectRow(l_nRow);
    const int32_t l_nFirst = m_text.GetView().m_nFirstLine;
    // ScrollToShowChildren does not move the view up for a row at or below its top, so a row above
    // the view is handled here.
    if (l_nRow < l_nFirst) {
        m_text.ScrollToLine(l_nRow);
    } else {
        ScrollToShowChildren(a_pNode, l_nRow, 0);
    }
}

void CGuiTreeListBox::HighlightNode(CGuiTreeNode* a_pNode, int32_t a_bOn)
{
    if (a_pNode == nullptr || a_pNode == &m_root) {
        return;
    }
    const int32_t l_nRow = RowOfNode(a_pNode);
    if (l_nRow >= 0) {
        // Changes just the colour; m_pHovered and the mark stay, so switching off brings back the
        // marked or plain colour.
        m_text.GetString()->SetLineColor(l_nRow, a_bOn != 0 ? kColourHovered : RestingColour(a_pNode));
    }
}

void CGuiTreeListBox::SetNodeMarked(CGuiTreeNode* a_pNode, int32_t a_bMarked)
{
    if (a_pNode == nullptr) {
        return;
    }
    // The mark is kept on the node, so a node without a row gets its colour when InsertNodeRow
    // shows it.
    a_pNode->m_bMarked = a_bMarked != 0 ? 1 : 0;
    if (a_pNode == &m_root) {
        return;
    }
    const int32_t l_nRow = RowOfNode(a_pNode);
    if (l_nRow >= 0) {
        m_text.GetString()->SetLineColor(l_nRow, RestingColour(a_pNode));
    }
}

int32_t CGuiTreeListBox::GetSelectedRow() const
{
    if (m_nSelectedRow < 0 || m_nSelectedRow >= m_text.GetString()->GetLineCount()) {
        return -1;
    }
    // The stored index alone is not enough, because the line there may no longer carry the
    // selected tag.
    return (m_text.GetString()->GetLineTag(m_nSelectedRow) & kRowSelected) != 0 ? m_nSelectedRow : -1;
}
