// Tree list boxes on the real engine: a generated list frame of five 21-pixel rows on an open
// panel, a talk table whose markers are "i" (collapsed) and "j" (expanded), presses and hovers
// through the GUI manager at the rows' screen places.
#include "guitoolkit/guitreelist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "clientapp/clientprogram.h"
#include "guilayoutfixture.h"
#include "lumarin/lumstring.h"
#include "tavinput/tavinput.h"

namespace guitreelist_test {

using guitoolkit_test::kScreenHeight;
using guitoolkit_test::kScreenWidth;
using guitoolkit_test::RecordingPanel;

// The frame's corner in screen pixels. The holder panel fills the screen from 0, 0, so the slot's
// coordinates need no conversion.
constexpr int32_t kBoxX = 20;
constexpr int32_t kBoxY = 20;
constexpr int32_t kVisibleRows = 5;
// The text box: 5 pixels in from the frame's corner, five rows high.
constexpr int32_t kTextLeft = kBoxX + 5;
// The upper edge of row 0, with y growing upward: 20 + 5 + 105 = 130. Row n begins 21 * n pixels
// below it, and the tests aim 10 pixels further down, near the row's middle: row 0 at 120, row 4
// at 36.
constexpr int32_t kRowsTop = kBoxY + 5 + 21 * kVisibleRows;
// Where a press lands on a row: on its marker (column 0 of a top-level row) or well past it.
constexpr int32_t kOnMarker = kTextLeft + 2;
constexpr int32_t kPastMarker = kTextLeft + 60;

// Writes down every callback with the node's name, in order.
struct TreeListener {
    int OnExpanding(CGuiTreeNode* a_pNode)
    {
        m_aEvents.push_back("expanding " + Name(a_pNode));
        // The count is taken before m_fill adds children. A test can then show that no child row
        // existed when the owner was asked for them.
        m_nRowsAtExpanding = m_pTree->m_shownRows.num;
        if (m_fill) {
            m_fill(a_pNode);
        }
        return 0;
    }
    int OnCollapsed(CGuiTreeNode* a_pNode) { return Note("collapsed", a_pNode); }
    int OnHoverEntered(CGuiTreeNode* a_pNode) { return Note("entered", a_pNode); }
    int OnHoverLeft(CGuiTreeNode* a_pNode) { return Note("left", a_pNode); }
    // The answer decides what the tree does next: 0 lets the click select the row, 1 refuses it.
    // The event is noted in both cases.
    int OnClicked(CGuiTreeNode* a_pNode)
    {
        Note("clicked", a_pNode);
        return m_nClickAnswer;
    }
    int OnDeselected(CGuiTreeNode* a_pNode) { return Note("deselected", a_pNode); }

    int Note(const char* a_pWhat, CGuiTreeNode* a_pNode)
    {
        m_aEvents.push_back(std::string(a_pWhat) + " " + Name(a_pNode));
        return 0;
    }
    // A nested node's name is stored with its indentation, such as "  b" at depth 2. The blanks
    // are dropped so that expected events need not know the depth.
    static std::string Name(const CGuiTreeNode* a_pNode)
    {
        const char* l_pName = a_pNode->m_sName.CStr();
        while (*l_pName == ' ') {
            ++l_pName;
        }
        return l_pName;
    }
    // The tree keeps the listener's address in its callbacks, so the two live side by side in the
    // fixture. m_pTree is set first because OnExpanding reads the row count through it.
    void Listen(CGuiTreeListBox& r_tree)
    {
        m_pTree = &r_tree;
        r_tree.m_nodeExpanding.Set(this, &TreeListener::OnExpanding);
        r_tree.m_nodeCollapsed.Set(this, &TreeListener::OnCollapsed);
        r_tree.m_hoverEntered.Set(this, &TreeListener::OnHoverEntered);
        r_tree.m_hoverLeft.Set(this, &TreeListener::OnHoverLeft);
        r_tree.m_nodeClicked.Set(this, &TreeListener::OnClicked);
        r_tree.m_nodeDeselected.Set(this, &TreeListener::OnDeselected);
    }

    CGuiTreeListBox* m_pTree = nullptr;
    std::vector<std::string> m_aEvents;
    // Stays -1 until the first expanding event, which tells "not called" from "called with no
    // rows".
    int32_t m_nRowsAtExpanding = -1;
    int m_nClickAnswer = 0;
    // Stands in for an owner that supplies children on demand. Left empty, an expanding node gets
    // none and remains a leaf.
    std::function<void(CGuiTreeNode*)> m_fill;
};

// Builds one tree on an open panel with the listener already attached. Tests change the tree from
// code or through the GUI manager, then compare three views of it: the row texts, the nodes' own
// counters and the recorded events.
class GuiTreeListTest : public guilayout_test::GuiLayoutTest {
protected:
    void SetUp() override
    {
        GuiLayoutTest::SetUp();
        // Row clicks look at the shift key through the client program's input object, so one has
        // to exist before the first press. TearDown removes it again before the base cleans up.
        GetClientProgram().m_pInput = std::make_unique<CTavInput>();
        // With these markers a row's text shows its state: "ia" is the collapsed node a, "ja" the
        // same node expanded, and a plain "a" has nothing to expand.
        ASSERT_TRUE(m_env.Install().WriteFile(
            "dialog.tlk", qdv::test::BuildNumberedTalkTable(6802, {{6800, "i"}, {6801, "j"}})));
        m_pTalkTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalkTable->OpenMainTable("HD0:dialog"), 1);
        // The global is a plain pointer to the table the fixture owns. It is set before the first
        // node is added, since a row's marker comes from this table.
        g_pTlkTable = m_pTalkTable.get();
        WriteQuad("tst_holder", kScreenWidth, kScreenHeight, {10, 10, 10}, {},
                  {{"slot", static_cast<float>(kBoxX), static_cast<float>(kBoxY), 1.0f}});
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(),
                                             qdv::test::ListBoxModel("tst_tree", 100, 21 * kVisibleRows, {0, 0, 120})));
        m_panel.LoadModel("tst_holder");
        m_panel.SetScreenPosition(0, 0);
        m_panel.Open();
        m_tree.LoadModel("tst_tree");
        m_tree.AttachToNode(&m_panel, "slot");
        m_tree.m_text.SetFont(GuiDialogFont());
        m_listener.Listen(m_tree);
    }
    void TearDown() override
    {
        GetClientProgram().m_pInput.reset();
        GuiLayoutTest::TearDown();
    }

    // A null parent means the root. The value serves as the id as well, so tests that must tell
    // the two lookups apart call AddNode directly.
    CGuiTreeNode* Add(CGuiTreeNode* a_pParent, const char* a_pName, uint32_t a_nValue = 0, int32_t a_bExpandable = 0)
    {
        return m_tree.AddNode(a_pParent, CTavString(a_pName), a_nValue, static_cast<int32_t>(a_nValue), a_bExpandable,
                              CTavString());
    }
    // Every row's text, top to bottom.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> l_rows;
        StringGob* l_pString = m_tree.m_text.GetString();
        for (int32_t i = 0; i < l_pString->GetLineCount(); ++i) {
            l_rows.emplace_back(l_pString->GetLineText(i));
        }
        return l_rows;
    }
    // The rows and the row table agree, and every row's node is shown under expanded ancestors.
    void ExpectRowsConsistent()
    {
        // The sizes are asserted first, since the loop indexes the row table. A child's row left
        // behind under a collapsed parent is caught by the walk upward, which includes the root.
        ASSERT_EQ(m_tree.m_shownRows.num, m_tree.m_text.GetString()->GetLineCount());
        for (int32_t i = 0; i < m_tree.m_shownRows.num; ++i) {
            const CGuiTreeNode* l_pNode = m_tree.m_shownRows[i];
            EXPECT_GE(l_pNode->m_nShownRows, 1) << i;
            for (const CGuiTreeNode* l_pUp = l_pNode->m_pParent; l_pUp != nullptr; l_pUp = l_pUp->m_pParent) {
                EXPECT_EQ(l_pUp->m_bExpanded, 1) << i;
            }
        }
    }
    // A line's tag can hold other bits besides the selection, so it is masked rather than
    // compared.
    bool IsSelected(int32_t a_nRow) const
    {
        return (m_tree.m_text.GetString()->GetLineTag(a_nRow) & CGuiListBox::kRowSelected) != 0;
    }
    uint16_t Colour(int32_t a_nRow) const { return m_tree.m_text.GetString()->GetLineColor(a_nRow); }
    // The pointer moves onto the row; the client's hover step tells the GUI what lies under it.
    void PointAt(int32_t a_nX, int32_t a_nVisibleRow)
    {
        Frame();
        const int32_t l_nY = kRowsTop - 21 * a_nVisibleRow - 10;
        m_pGui->OnMouseMove(a_nX, l_nY);
        // OnMouseMove alone does not tell the tree what is hovered; the picked object has to be
        // handed over. The frame after it gives the tree the chance to change its colours and call
        // its owner.
        m_pGui->SetMouseOver(m_pGui->PickObject(a_nX, l_nY, 0));
        Frame();
    }
    // A press at the row; the pointer gets there without the hover step, which the tests of
    // clicks leave out.
    void Press(int32_t a_nX, int32_t a_nVisibleRow, int32_t a_bDoubleClick = 0)
    {
        Frame();
        // For row 3 this gives y = 130 - 63 - 10 = 57. Press and release happen at the same place
        // with no frame between them.
        m_pGui->OnMouseMove(a_nX, kRowsTop - 21 * a_nVisibleRow - 10);
        Frame();
        m_pGui->OnLeftButtonDown(a_bDoubleClick);
        m_pGui->OnLeftButtonUp();
    }
    // The key stays down for later presses until it is cleared. It cannot leak into another test,
    // because SetUp makes a new input object.
    void SetShift(bool a_bDown) { GetClientProgram().m_pInput->GetKeyState()[2] = a_bDown ? 1 : 0; }

    RecordingPanel m_panel;
    CGuiTreeListBox m_tree;
    TreeListener m_listener;
};

// The root counts itself in m_nShownRows although it has no line of its own. An empty tree
// therefore starts at 1, and the root's count stays one above the number of rows.
TEST_F(GuiTreeListTest, ANewTreeHasAnExpandedRootWithoutRowsAndItsOwnColours)
{
    EXPECT_EQ(m_tree.m_root.m_bExpanded, 1);
    EXPECT_EQ(m_tree.m_root.m_nShownRows, 1);
    EXPECT_EQ(m_tree.m_root.m_nDepth, 0);
    EXPECT_EQ(m_tree.RowOfNode(&m_tree.m_root), CGuiTreeListBox::kRowRoot);
    EXPECT_EQ(m_tree.GetSelectedRow(), -1);
    const LumTextColor& r_lit = m_tree.m_text.GetString()->GetColorEntry(1);
    EXPECT_FLOAT_EQ(r_lit.b, 1.0f) << "selected and hovered rows are white";
    const LumTextColor& r_marked = m_tree.m_text.GetString()->GetColorEntry(3);
    EXPECT_FLOAT_EQ(r_marked.r, 0.5f);
    EXPECT_FLOAT_EQ(r_marked.g, 0.6f);
    EXPECT_FLOAT_EQ(r_marked.b, 0.8f);
}

struct OrderCase {
    const char* m_pName;
    bool m_bSorted;
    std::vector<std::pair<const char*, uint32_t>> m_added;
    std::vector<std::string> m_rows;
    // The children's values in their final order. Rows with equal names read the same, so the
    // values are what shows which node came first.
    std::vector<uint32_t> m_values;
};

// The test framework finds this by the type's namespace and uses it to print a parameter by name
// instead of as raw bytes.
void PrintTo(const OrderCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class GuiTreeListOrder : public GuiTreeListTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(GuiTreeListOrder, ChildrenStandInTheirParentsOrder)
{
    // The flag is set before the first child is added, so the whole list is built under one rule.
    m_tree.m_root.m_bSorted = GetParam().m_bSorted ? 1 : 0;
    for (const auto& r_added : GetParam().m_added) {
        Add(nullptr, r_added.first, r_added.second);
    }
    EXPECT_EQ(Rows(), GetParam().m_rows);
    std::vector<uint32_t> l_values;
    for (int32_t i = 0; i < m_tree.m_root.m_children.num; ++i) {
        l_values.push_back(m_tree.m_root.m_children[i]->m_nValue);
    }
    EXPECT_EQ(l_values, GetParam().m_values);
    ExpectRowsConsistent();
}

// The upper-case B between a and c is the case that needs a comparison without case: by character
// code B would come first. 0x80000000 would be negative as a signed number and would sort before
// 1. The case names become part of the test names, so they must be unique and use letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Order, GuiTreeListOrder,
    ::testing::Values(OrderCase{"SortedByNameWithoutCase", true, {{"beta", 1}, {"Alpha", 2}}, {"Alpha", "beta"}, {2, 1}},
                      OrderCase{"EqualNamesByValue", true, {{"x", 2}, {"x", 1}}, {"x", "x"}, {1, 2}},
                      OrderCase{"ValuesCompareUnsigned", true, {{"x", 0x80000000u}, {"x", 1}}, {"x", "x"}, {1, 0x80000000u}},
                      OrderCase{"ANameBetweenOthers", true, {{"c", 1}, {"a", 2}, {"B", 3}}, {"a", "B", "c"}, {2, 3, 1}},
                      OrderCase{"UnsortedAppends", false, {{"beta", 1}, {"Alpha", 2}}, {"beta", "Alpha"}, {1, 2}}),
    [](const ::testing::TestParamInfo<OrderCase>& a_info) { return std::string(a_info.param.m_pName); });

// A new node's row goes below its previous sibling's whole shown subtree, not merely below the
// sibling. Counting works the same way: a node's m_nShownRows is itself plus its shown
// descendants, so a with b and e counts 3, and the root 1 + 3 + 1 = 5 for four rows.
TEST_F(GuiTreeListTest, NodesAreIndentedAndPlacedAfterTheShownRowsOfTheirPreviousSibling)
{
    CGuiTreeNode* l_pA = Add(nullptr, "a");
    CGuiTreeNode* l_pA1 = Add(l_pA, "b");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ia"})) << "a collapsed parent gets the marker, its child no row";
    EXPECT_EQ(l_pA1->m_sName, "  b");
    EXPECT_EQ(l_pA1->m_nDepth, 2);
    EXPECT_EQ(m_tree.RowOfNode(l_pA1), CGuiTreeListBox::kRowNotShown);
    m_tree.ExpandNode(l_pA);
    // Its parent b is shown but collapsed, so c gets no row and changes b's own row instead: b now
    // carries the collapsed marker.
    Add(l_pA1, "c");
    Add(nullptr, "d");
    Add(l_pA, "e");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ja", "  ib", "  e", "d"}));
    EXPECT_EQ(l_pA->m_nShownRows, 3);
    EXPECT_EQ(m_tree.m_root.m_nShownRows, 5);
    ExpectRowsConsistent();

    // A row can also carry a suffix, and a node that is expandable shows the collapsed marker.
    m_tree.AddNode(nullptr, CTavString("f"), 7, 8, 1, CTavString(" (3)"));
    EXPECT_EQ(Rows().back(), "if (3)");
    EXPECT_EQ(m_tree.FindChildByValue(nullptr, 7)->m_nId, 8);
    EXPECT_EQ(m_tree.FindChildById(nullptr, 8)->m_nValue, 7u);
    EXPECT_EQ(m_tree.FindChildById(l_pA, 8), nullptr);
}

TEST_F(GuiTreeListTest, AClickOnTheMarkerAsksForTheChildrenBeforeShowingThemAndScrollsThemIntoView)
{
    for (const char* l_pName : {"a", "b", "c"}) {
        Add(nullptr, l_pName);
    }
    // The node is marked expandable without having children, so it shows "i" and can ask its owner
    // for them when it is opened.
    CGuiTreeNode* l_pNode = Add(nullptr, "d", 0, 1);
    Add(nullptr, "e");
    EXPECT_EQ(Rows()[3], "id");
    // The children are added from inside the callback, while the node is still being expanded.
    // They must end up with one row apiece, not be shown once on adding and again when the
    // expansion finishes.
    m_listener.m_fill = [this](CGuiTreeNode* a_pNode) {
        for (const char* l_pName : {"f", "g", "h", "a"}) {
            Add(a_pNode, l_pName);
        }
    };
    Press(kOnMarker, 3);
    EXPECT_EQ(m_listener.m_nRowsAtExpanding, 5) << "no child row before the callback";
    EXPECT_EQ(m_listener.m_aEvents, (std::vector<std::string>{"clicked d", "expanding d"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "c", "jd", "  f", "  g", "  h", "  a", "e"}));
    EXPECT_EQ(l_pNode->m_nShownRows, 5);
    EXPECT_EQ(m_tree.m_pCurrent, nullptr) << "a toggle makes no node current";
    ExpectRowsConsistent();
    // Four children below row 3 in five rows: the list scrolls until the node is the top row.
    Frame();
    // The node and its four children fill the window exactly: rows 3 to 7. Scrolling further would
    // push the node itself out at the top.
    EXPECT_EQ(m_tree.m_text.GetView().m_nFirstLine, 3);
}

TEST_F(GuiTreeListTest, ADoubleClickCollapsesAnExpandedNodeWithAllItsShownDescendants)
{
    CGuiTreeNode* l_pA = Add(nullptr, "a");
    CGuiTreeNode* l_pB = Add(l_pA, "b");
    Add(l_pB, "c");
    Add(nullptr, "d");
    // Expanding from code calls nobody: the full event list checked below holds no "expanding"
    // entry.
    m_tree.ExpandNode(l_pA);
    m_tree.ExpandNode(l_pB);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"ja", "  jb", "    c", "d"}));

    Press(kPastMarker, 0);
    EXPECT_EQ(m_tree.m_pCurrent, l_pA) << "a plain click past the marker selects";
    Press(kPastMarker, 0, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ia", "d"}));
    // The second press first deselects a, then reports the click, then collapses. After that a
    // counts 1 again, and the root 1 + 1 + 1 = 3.
    EXPECT_EQ(m_listener.m_aEvents,
              (std::vector<std::string>{"clicked a", "deselected a", "clicked a", "collapsed a"}));
    EXPECT_EQ(l_pA->m_bExpanded, 0);
    EXPECT_EQ(l_pA->m_nShownRows, 1);
    EXPECT_EQ(m_tree.m_root.m_nShownRows, 3);
    EXPECT_EQ(m_tree.RowOfNode(l_pB), CGuiTreeListBox::kRowNotShown);
    ExpectRowsConsistent();

    // Opened again, the grandchild stays hidden under its collapsed parent, which takes new
    // children without rows.
    m_tree.ExpandNode(l_pA);
    // Collapsing a also collapsed b, so reopening a brings back one level, with b showing the
    // closed marker.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ja", "  ib", "d"}));
    Add(l_pB, "e");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ja", "  ib", "d"}));
    ExpectRowsConsistent();
}

// A leaf has nothing to expand: every double click on it opens it again (the game master's
// creator places a blueprint on each).
TEST_F(GuiTreeListTest, EveryDoubleClickOnALeafOpensIt)
{
    CGuiTreeNode* l_pLeaf = Add(nullptr, "a");
    Add(nullptr, "b");
    // A double click arrives as a plain press followed by one with the double flag. The second
    // round shows that opening a leaf leaves no state behind: it stays unexpanded and asks its
    // owner again.
    for (int32_t i = 0; i < 2; ++i) {
        Press(kPastMarker, 0);
        Press(kPastMarker, 0, 1);
    }
    EXPECT_EQ(l_pLeaf->m_bExpanded, 0);
    EXPECT_EQ(std::count(m_listener.m_aEvents.begin(), m_listener.m_aEvents.end(), std::string("expanding a")), 2);
    EXPECT_EQ(std::count(m_listener.m_aEvents.begin(), m_listener.m_aEvents.end(), std::string("collapsed a")), 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b"}));
    ExpectRowsConsistent();
}

TEST_F(GuiTreeListTest, ShiftClicksSelectSeveralRowsAndAPlainClickLeavesOnlyItsOwn)
{
    for (const char* l_pName : {"abc", "bcd", "cde"}) {
        Add(nullptr, l_pName);
    }
    SetShift(true);
    Press(kPastMarker, 0);
    Press(kPastMarker, 2);
    EXPECT_EQ(m_tree.m_bMultiSelect, 1);
    EXPECT_TRUE(IsSelected(0));
    EXPECT_TRUE(IsSelected(2));
    // The caller holds the place in the walk. It starts at 0, moves past each selected row found,
    // and has to be set back to 0 for a new walk, as is done after the plain click.
    int32_t l_nCursor = 0;
    EXPECT_EQ(m_tree.GetNextSelectedNode(l_nCursor), m_tree.m_shownRows[0]);
    EXPECT_EQ(m_tree.GetNextSelectedNode(l_nCursor), m_tree.m_shownRows[2]);
    EXPECT_EQ(m_tree.GetNextSelectedNode(l_nCursor), nullptr);

    SetShift(false);
    Press(kPastMarker, 1);
    EXPECT_EQ(m_tree.m_bMultiSelect, 0);
    EXPECT_FALSE(IsSelected(0));
    EXPECT_TRUE(IsSelected(1));
    EXPECT_FALSE(IsSelected(2));
    EXPECT_EQ(m_tree.GetSelectedRow(), 1);
    EXPECT_EQ(m_tree.m_pCurrent, m_tree.m_shownRows[1]);
    l_nCursor = 0;
    EXPECT_EQ(m_tree.GetNextSelectedNode(l_nCursor), m_tree.m_shownRows[1]);
    EXPECT_EQ(m_tree.GetNextSelectedNode(l_nCursor), nullptr);
}

TEST_F(GuiTreeListTest, AClickTheOwnerRefusesLeavesTheRowUnselected)
{
    Add(nullptr, "a");
    Add(nullptr, "b");
    // A press on the first letter of a leaf selects it: only marked rows have a marker to press.
    Press(kOnMarker, 0);
    m_listener.m_nClickAnswer = 1;
    Press(kPastMarker, 1);
    EXPECT_FALSE(IsSelected(1));
    // The old selection is given up before the owner is asked, as the events show: "deselected a"
    // comes before "clicked b". A refusal therefore leaves no row selected, while m_pCurrent still
    // points to a.
    EXPECT_EQ(m_tree.GetSelectedRow(), -1);
    EXPECT_EQ(m_tree.m_pCurrent, m_tree.m_shownRows[0]) << "the refused node does not become current";
    EXPECT_EQ(m_listener.m_aEvents, (std::vector<std::string>{"clicked a", "deselected a", "clicked b"}));
}

// Unlike a plain click, SelectNode keeps rows already selected, with no shift key needed, and
// makes the newest one current. Seven rows in a window of five also make it scroll, which shows
// after the next frame.
TEST_F(GuiTreeListTest, SelectNodeAddsToTheSelectionAndNullClearsIt)
{
    std::vector<CGuiTreeNode*> l_nodes;
    for (const char* l_pName : {"a", "b", "c", "d", "e", "f", "g"}) {
        l_nodes.push_back(Add(nullptr, l_pName));
    }
    m_tree.SelectNode(l_nodes[1]);
    m_tree.SelectNode(l_nodes[6]);
    EXPECT_TRUE(IsSelected(1));
    EXPECT_TRUE(IsSelected(6));
    EXPECT_EQ(m_tree.m_pCurrent, l_nodes[6]);
    EXPECT_EQ(m_tree.GetSelectedRow(), 6);
    Frame();
    EXPECT_EQ(m_tree.m_text.GetView().m_nFirstLine, 3) << "the last row selected is scrolled into view";
    m_tree.SelectNode(l_nodes[0]);
    Frame();
    EXPECT_EQ(m_tree.m_text.GetView().m_nFirstLine, 0) << "a row above the window comes to the top";

    // Null is the way to clear: it drops the selected rows, the multiple selection flag and the
    // current node together.
    m_tree.SelectNode(nullptr);
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_FALSE(IsSelected(i)) << i;
    }
    EXPECT_EQ(m_tree.m_nSelectedRow, -1);
    EXPECT_EQ(m_tree.m_bMultiSelect, 0);
    EXPECT_EQ(m_tree.m_pCurrent, nullptr);
    EXPECT_TRUE(m_listener.m_aEvents.empty()) << "selecting from code calls nobody";
}

TEST_F(GuiTreeListTest, HoverLightsTheRowAndAnnouncesEachNodeOnce)
{
    Add(nullptr, "a");
    CGuiTreeNode* l_pB = Add(nullptr, "b");
    m_tree.SetNodeMarked(l_pB, 1);
    EXPECT_EQ(Colour(1), CGuiTreeListBox::kColourMarked);
    PointAt(kPastMarker, 0);
    // A second move within the same row must stay silent. The event list at the end would
    // otherwise hold "entered a" twice.
    PointAt(kPastMarker + 5, 0);
    EXPECT_EQ(Colour(0), CGuiTreeListBox::kColourHovered);
    PointAt(kPastMarker, 1);
    EXPECT_EQ(Colour(0), 0);
    EXPECT_EQ(Colour(1), CGuiTreeListBox::kColourHovered);
    EXPECT_EQ(m_tree.m_pHovered, l_pB);
    // Row 3 lies inside the box but below the two existing rows, so the hover ends there without a
    // node. Row 1 returns to the marked colour, not to 0: hovering covers a mark without removing
    // it.
    PointAt(kPastMarker, 3);
    EXPECT_EQ(m_tree.m_pHovered, nullptr) << "below the last row";
    EXPECT_EQ(Colour(1), CGuiTreeListBox::kColourMarked);
    EXPECT_EQ(m_listener.m_aEvents, (std::vector<std::string>{"entered a", "left a", "entered b", "left b"}));

    m_tree.HighlightNode(l_pB, 1);
    EXPECT_EQ(Colour(1), CGuiTreeListBox::kColourHovered);
    m_tree.HighlightNode(l_pB, 0);
    EXPECT_EQ(Colour(1), CGuiTreeListBox::kColourMarked);
    m_tree.SetNodeMarked(l_pB, 0);
    EXPECT_EQ(Colour(1), 0);
}

TEST_F(GuiTreeListTest, RewritingARowKeepsItsSelectionAndMark)
{
    CGuiTreeNode* l_pA = Add(nullptr, "a");
    Add(nullptr, "b");
    m_tree.SetNodeMarked(l_pA, 1);
    m_tree.SelectRow(0);
    m_tree.SetNodeRowText(l_pA, CTavString("abc"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"abc", "b"}));
    EXPECT_EQ(m_tree.GetSelectedRow(), 0);
    // Neither the root nor null has a row to write, so both calls must leave the text as it is.
    m_tree.SetNodeRowText(&m_tree.m_root, CTavString("x"));
    m_tree.SetNodeRowText(nullptr, CTavString("x"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"abc", "b"}));
}

TEST_F(GuiTreeListTest, RemovingAnExpandedChildTakesTheRowsOfItsWholeShownSubtree)
{
    CGuiTreeNode* l_pA = Add(nullptr, "a");
    CGuiTreeNode* l_pB = Add(l_pA, "b");
    CGuiTreeNode* l_pC = Add(l_pB, "c");
    Add(l_pC, "d");
    Add(nullptr, "e");
    m_tree.ExpandNode(l_pA);
    m_tree.ExpandNode(l_pB);
    m_tree.ExpandNode(l_pC);
    ASSERT_EQ(Rows().size(), 5u);
    // The pointer rests on the deepest row, which is the current node too.
    PointAt(kPastMarker, 3);
    // The hover and the press make d both hovered and current. It lies two levels below the child
    // about to be removed, so both pointers would refer to a deleted node unless removal looks
    // through the whole subtree.
    Press(kPastMarker, 3);
    ASSERT_NE(m_tree.m_pHovered, nullptr);
    ASSERT_EQ(m_tree.m_pCurrent, m_tree.m_pHovered);

    EXPECT_EQ(m_tree.RemoveChild(l_pA, 1), 0) << "no such child";
    EXPECT_EQ(m_tree.RemoveChild(l_pA, -1), 0);
    EXPECT_EQ(m_tree.RemoveChild(l_pA, 0), 1);
    // The node a keeps its open marker after losing its last child. It is still expanded, so f and
    // g added below get rows at once.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ja", "e"}));
    EXPECT_EQ(l_pA->m_nShownRows, 1);
    EXPECT_EQ(m_tree.m_root.m_nShownRows, 3);
    EXPECT_EQ(m_tree.m_pHovered, nullptr);
    EXPECT_EQ(m_tree.m_pCurrent, nullptr);
    ExpectRowsConsistent();
    // The rows left still work.
    PointAt(kPastMarker, 1);
    Press(kPastMarker, 1);
    EXPECT_EQ(m_tree.m_pCurrent, m_tree.m_shownRows[1]);

    Add(l_pA, "f");
    Add(l_pA, "g");
    m_tree.DeleteChildren(l_pA);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ja", "e"}));
    // Null stands for the root here as well: the whole tree is emptied, the current node with it,
    // and the root's count returns to 1 for itself.
    m_tree.DeleteChildren(nullptr);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(m_tree.m_root.m_nShownRows, 1);
    EXPECT_EQ(m_tree.m_pCurrent, nullptr);
    ExpectRowsConsistent();
}

TEST_F(GuiTreeListTest, CollapsingTheRootTakesEveryRowAndExpandingItBringsTheTopLevelBack)
{
    CGuiTreeNode* l_pA = Add(nullptr, "a");
    Add(l_pA, "b");
    Add(nullptr, "c");
    m_tree.ExpandNode(l_pA);
    m_tree.Collapse(&m_tree.m_root, -1);
    EXPECT_TRUE(Rows().empty());
    Add(nullptr, "d");
    EXPECT_TRUE(Rows().empty()) << "a collapsed root shows no new child";
    // Null expands the root. The node a was open before and comes back as "ia", so collapsing the
    // root closed its descendants too, while d, added in the meantime, now gets its row.
    m_tree.ExpandNode(nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"ia", "c", "d"}));
    ExpectRowsConsistent();
}

}  // namespace guitreelist_test
