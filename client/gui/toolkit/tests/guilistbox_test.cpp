// List boxes on the real engine: a generated list frame whose box holds three rows of 21 pixels,
// hung on an open panel; presses go through the GUI manager at the rows' screen places.
#include "guitoolkit/guilistbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "guitoolkitfixture.h"
#include "lumarin/lumstring.h"

namespace guilistbox_test {

using guitoolkit_test::GuiToolkitTest;
using guitoolkit_test::kScreenHeight;
using guitoolkit_test::kScreenWidth;
using guitoolkit_test::RecordingPanel;

// Screen place of the holder model's "slot" node, where the lists hang. PressRow and kRowsTop
// derive from the same two constants, so moving the slot moves the presses with it.
constexpr int32_t kBoxX = 20;
constexpr int32_t kBoxY = 30;
// The text box's top edge on the screen: the frame's margin of 5 plus three rows.
constexpr int32_t kRowsTop = kBoxY + 5 + 63;

// Collects the rows of the two callbacks in the order they arrive. The callbacks go to separate
// vectors, so a test can't read from them which of a deselection and a selection came first.
struct RowListener {
    void OnSelected(int32_t a_nRow) { m_aSelected.push_back(a_nRow); }
    void OnDeselected(int32_t a_nRow) { m_aDeselected.push_back(a_nRow); }

    std::vector<int32_t> m_aSelected;
    std::vector<int32_t> m_aDeselected;
};

// Lists are locals of the test bodies, so they are destroyed before the fixture's panel and
// listener, to which they hold connections.
class GuiListBoxTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        WriteDialogFont();
        // The holder fills the screen and carries one node, "slot", at the box position. Build
        // attaches by that name, so the two strings must stay equal.
        WriteQuad("tst_holder", kScreenWidth, kScreenHeight, {10, 10, 10}, {},
                  {{"slot", static_cast<float>(kBoxX), static_cast<float>(kBoxY), 1.0f}});
        WriteQuad("tst_marker", 6, 6, {200, 200, 0});
        // The box is 100 pixels wide and 63 high, which is three rows of 21. kRowsTop and the
        // scroll positions in the key cases count on that height. If the write fails, the
        // assertion leaves SetUp before the panel is opened.
        ASSERT_TRUE(
            qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ListBoxModel("tst_listbox", 100, 63, {0, 0, 120})));
        m_panel.LoadModel("tst_holder");
        m_panel.SetScreenPosition(0, 0);
        m_panel.Open();
    }
    // The list on the open panel with the dialog font and the rows, listened to.
    void Build(CGuiListBox& r_list, const std::vector<const char*>& a_rows)
    {
        r_list.LoadModel("tst_listbox");
        r_list.AttachToNode(&m_panel, "slot");
        r_list.m_text.SetFont(GuiDialogFont());
        for (const char* l_pRow : a_rows) {
            r_list.AddLineText(l_pRow);
        }
        // The callbacks are set after the rows are added. Lists built in the same test share one
        // listener, so its vectors don't tell which list called.
        r_list.m_rowSelected.Set(&m_listener, &RowListener::OnSelected);
        r_list.m_rowDeselected.Set(&m_listener, &RowListener::OnDeselected);
    }
    // A left press in the middle of the n-th visible row.
    void PressRow(int32_t a_nVisibleRow)
    {
        Frame();
        // Rows go down from the top edge at 98 while the screen's y grows upward. Row 0 is pressed
        // at y 88, row 1 at 67 and row 2 at 46, each 10 pixels under the row's top edge. The
        // argument counts places in the window, so it equals the list's row only while the list is
        // not scrolled.
        m_pGui->OnMouseMove(kBoxX + 30, kRowsTop - 21 * a_nVisibleRow - 10);
        Frame();
        m_pGui->OnLeftButtonDown(0);
        m_pGui->OnLeftButtonUp();
    }
    // Reads the mark from the row's tag, not from m_nSelectedRow. The two can differ, as after
    // MarkRow or in multi-select mode, so tests check them separately. The mask keeps other bits
    // of the tag out of the answer.
    static bool IsMarked(const CGuiListBox& a_list, int32_t a_nRow)
    {
        return (a_list.m_text.GetString()->GetLineTag(a_nRow) & CGuiListBox::kRowSelected) != 0;
    }
    // Copies the stored values, whose number can be smaller or larger than the number of rows, so
    // that a test can compare the length and the contents in one step.
    static std::vector<int32_t> Values(const CGuiListBox& a_list)
    {
        return std::vector<int32_t>(a_list.m_rowValues.element, a_list.m_rowValues.element + a_list.m_rowValues.num);
    }
    // A row outside the list and a row with no text both come back as "", so a test that must tell
    // them apart has to check the line count too. The null check is needed because a std::string
    // can't be built from a null pointer.
    static std::string Text(const CGuiListBox& a_list, int32_t a_nRow)
    {
        const CTavString l_sText = a_list.GetLine(a_nRow);
        return l_sText.CStr() != nullptr ? l_sText.CStr() : "";
    }

    // Opened in SetUp and shared by the lists that a test builds, which all hang on the same slot.
    RecordingPanel m_panel;
    RowListener m_listener;
};

TEST_F(GuiListBoxTest, ANewListShowsWhiteRowsWithYellowHighlightsAndBreaksNoRow)
{
    CGuiListBox l_list;
    // Entry 1 is the highlight: full red and green without blue give yellow. Later tests expect
    // GetLineColor to return this index for a selected row and 0 for a plain one.
    const LumTextColor& r_highlight = l_list.m_text.GetString()->GetColorEntry(1);
    EXPECT_FLOAT_EQ(r_highlight.r, 1.0f);
    EXPECT_FLOAT_EQ(r_highlight.g, 1.0f);
    EXPECT_FLOAT_EQ(r_highlight.b, 0.0f);
    EXPECT_FLOAT_EQ(l_list.m_text.GetString()->GetColorEntry(2).b, 1.0f);
    EXPECT_EQ(l_list.m_nSelectedRow, -1);
    Build(l_list, {"abcdefghij abcdefghij abcdefghij abcdefghij", "b"});
    EXPECT_EQ(l_list.m_text.GetString()->GetLineCount(), 2) << "a row wider than the box stays one row";
    // The list answers 0 to a typed character, and the text of its last row stays as it was.
    EXPECT_EQ(l_list.OnChar('x'), 0);
    EXPECT_EQ(Text(l_list, 1), "b");
}

TEST_F(GuiListBoxTest, AddedRowsTakeTheRowHeightAndNoValue)
{
    CGuiListBox l_list;
    Build(l_list, {"a", "b"});
    // The add calls return the index of the new row, so after rows 0 and 1 the next is 2. The
    // talk-table row is added even when its text is empty, and takes index 3.
    EXPECT_EQ(l_list.AddLine(CTavString("c")), 2);
    EXPECT_EQ(l_list.AddLineByStrRef(12), 3) << "without a talk table the row is empty";
    StringGob* l_pText = l_list.m_text.GetString();
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(l_pText->GetLineHeight(i), 21.0f) << i;
    }
    // Adding rows does not grow the value array; entries appear only through SetRowValue.
    EXPECT_EQ(l_list.m_rowValues.num, 0);
    EXPECT_NE(l_list.m_nFlags & CGuiObject::kFlagUpdating, 0u);
    EXPECT_EQ(Text(l_list, 2), "c");
    // Row 3 exists and is empty, while 4 and -1 lie outside the list; GetLine has to cope with
    // both kinds.
    EXPECT_EQ(Text(l_list, 3), "");
    EXPECT_EQ(Text(l_list, 4), "");
    EXPECT_EQ(Text(l_list, -1), "");
    Frame();
    EXPECT_EQ(l_list.m_text.GetView().m_nFirstLine, 0) << "adding rows alone does not scroll";
}

// The m_before values go to rows 0, 1 and so on, then the value 9 goes to m_nRow. m_after is the
// whole array expected at the end, so it also shows entries that were filled in or left alone.
struct RowValueCase {
    const char* m_pName;
    int32_t m_nRows;
    std::vector<int32_t> m_before;
    int32_t m_nRow;
    std::vector<int32_t> m_after;
};

// GoogleTest finds this overload through the type's namespace and prints the case name in failure
// messages in place of the raw bytes. The other case types below do the same.
void PrintTo(const RowValueCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class GuiListBoxRowValues : public GuiListBoxTest, public ::testing::WithParamInterface<RowValueCase> {};

TEST_P(GuiListBoxRowValues, AreStoredByRow)
{
    CGuiListBox l_list;
    Build(l_list, {});
    for (int32_t i = 0; i < GetParam().m_nRows; ++i) {
        l_list.AddLineText("row");
    }
    for (size_t i = 0; i < GetParam().m_before.size(); ++i) {
        l_list.SetRowValue(static_cast<int32_t>(i), GetParam().m_before[i]);
    }
    // The value 9 occurs in no m_before list, so wherever it turns up it came from this call.
    l_list.SetRowValue(GetParam().m_nRow, 9);
    EXPECT_EQ(Values(l_list), GetParam().m_after);
}

// The array's length follows the highest row written, not the line count: with two lines, writing
// row 5 after {1, 2} fills entries 2 to 4 with zero and gives six entries. Row -1 with three lines
// means row 2, hence {0, 0, 9}; with no lines there is no last row and nothing is stored. Row
// 1048576 is refused without growing the array.
INSTANTIATE_TEST_SUITE_P(
    Values, GuiListBoxRowValues,
    ::testing::Values(RowValueCase{"TheCountAppends", 2, {1}, 1, {1, 9}},
                      RowValueCase{"AnEntryIsOverwritten", 2, {1, 2}, 0, {9, 2}},
                      RowValueCase{"PastTheEndTheSkippedRowsHoldZero", 2, {1, 2}, 5, {1, 2, 0, 0, 0, 9}},
                      RowValueCase{"ANegativeRowIsTheLastLine", 3, {}, -1, {0, 0, 9}},
                      RowValueCase{"ANegativeRowWithoutLinesStoresNothing", 0, {}, -1, {}},
                      RowValueCase{"PastTheMostLinesStoresNothing", 1, {1}, 1048576, {1}}),
    [](const ::testing::TestParamInfo<RowValueCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(GuiListBoxTest, ClickingRowsSelectsOneAtATimeAndTheSelectedRowHearsBothCallbacks)
{
    CGuiListBox l_list;
    Build(l_list, {"a", "b", "c"});
    // Nothing is selected yet, so this press makes only the selected callback.
    PressRow(1);
    EXPECT_EQ(l_list.m_nSelectedRow, 1);
    EXPECT_TRUE(IsMarked(l_list, 1));
    EXPECT_EQ(l_list.m_text.GetString()->GetLineColor(1), 1);
    EXPECT_EQ(m_pGui->GetFocus(), &l_list);
    PressRow(2);
    EXPECT_FALSE(IsMarked(l_list, 1));
    EXPECT_EQ(l_list.m_text.GetString()->GetLineColor(1), 0);
    EXPECT_TRUE(IsMarked(l_list, 2));
    // Pressing the selected row again deselects and reselects it, so row 2 is reported once more
    // in each vector and ends up marked. The totals are {1, 2, 2} selected and {1, 2} deselected.
    PressRow(2);
    EXPECT_EQ(m_listener.m_aSelected, (std::vector<int32_t>{1, 2, 2}));
    EXPECT_EQ(m_listener.m_aDeselected, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(IsMarked(l_list, 2));
}

TEST_F(GuiListBoxTest, InMultiSelectModeClicksToggleRows)
{
    CGuiListBox l_list;
    Build(l_list, {"a", "b", "c"});
    l_list.m_bMultiSelect = 1;
    PressRow(0);
    PressRow(2);
    EXPECT_TRUE(IsMarked(l_list, 0));
    EXPECT_TRUE(IsMarked(l_list, 2));
    EXPECT_EQ(l_list.m_nSelectedRow, 2);
    // The second press on row 0 takes its mark away but still makes it m_nSelectedRow. In this
    // mode the index names the row pressed last, which need not be a marked one; the marks tell
    // what is selected.
    PressRow(0);
    EXPECT_FALSE(IsMarked(l_list, 0));
    EXPECT_EQ(l_list.m_nSelectedRow, 0);
    EXPECT_EQ(m_listener.m_aSelected, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(m_listener.m_aDeselected, std::vector<int32_t>{0});
}

TEST_F(GuiListBoxTest, APressOnNoRowOrOnAReadOnlyListSelectsNothing)
{
    CGuiListBox l_list;
    Build(l_list, {"a", "b"});
    // With two rows the third place of the window is empty, so the press at y 46 lands inside the
    // box but on no row. It must not give the list the focus either.
    PressRow(2);
    EXPECT_EQ(l_list.m_nSelectedRow, -1) << "below the last row";
    EXPECT_EQ(m_pGui->GetFocus(), nullptr);
    l_list.SetReadOnly(true);
    PressRow(0);
    EXPECT_EQ(l_list.m_nSelectedRow, -1);
    EXPECT_TRUE(m_listener.m_aSelected.empty());
}

struct RemoveCase {
    const char* m_pName;
    int32_t m_nSelected;
    int32_t m_nRemoved;
    int32_t m_nSelectedAfter;
    int32_t m_nRowsAfter;
};

void PrintTo(const RemoveCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class GuiListBoxRemove : public GuiListBoxTest, public ::testing::WithParamInterface<RemoveCase> {};

// Every row gets a value first, so the value count must fall together with the line count. Both
// are compared with the same m_nRowsAfter.
TEST_P(GuiListBoxRemove, KeepsTheSelectionOnItsRowAndCallsNothing)
{
    CGuiListBox l_list;
    Build(l_list, {"a", "b", "c"});
    for (int32_t i = 0; i < 3; ++i) {
        l_list.SetRowValue(i, 10 * (i + 1));
    }
    // SelectRow makes no callbacks, so an entry in the listener's vectors could come only from the
    // removal.
    l_list.SelectRow(GetParam().m_nSelected);
    l_list.RemoveRow(GetParam().m_nRemoved);
    EXPECT_EQ(l_list.m_nSelectedRow, GetParam().m_nSelectedAfter);
    EXPECT_EQ(l_list.m_text.GetString()->GetLineCount(), GetParam().m_nRowsAfter);
    EXPECT_EQ(l_list.m_rowValues.num, GetParam().m_nRowsAfter);
    EXPECT_TRUE(m_listener.m_aSelected.empty());
    EXPECT_TRUE(m_listener.m_aDeselected.empty());
    if (GetParam().m_nSelectedAfter >= 0) {
        EXPECT_TRUE(IsMarked(l_list, GetParam().m_nSelectedAfter));
    }
}

// Removing the selected row leaves -1. Removing row 0 while row 2 is selected moves the index to
// 1, as the same text now stands one row higher; removing a row below changes nothing. Rows 3 and
// -1 lie outside the three rows and are ignored.
INSTANTIATE_TEST_SUITE_P(Remove, GuiListBoxRemove,
                         ::testing::Values(RemoveCase{"TheSelectedRow", 1, 1, -1, 2},
                                           RemoveCase{"ARowAbove", 2, 0, 1, 2}, RemoveCase{"ARowBelow", 0, 2, 0, 2},
                                           RemoveCase{"PastTheEnd", 1, 3, 1, 3}, RemoveCase{"Negative", 1, -1, 1, 3}),
                         [](const ::testing::TestParamInfo<RemoveCase>& a_info) {
                             // GoogleTest builds the test name from this string, so the names must
                             // be unique within a suite and hold only letters, digits and
                             // underscores.
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(GuiListBoxTest, RemovingARowTakesItsValueAndOnlyThat)
{
    CGuiListBox l_list;
    Build(l_list, {"a", "b", "c"});
    l_list.SetRowValue(0, 10);
    l_list.SetRowValue(1, 20);
    // Only rows 0 and 1 have values, so removing row 2 must leave the array alone. Removing row 0
    // then takes the 10 and moves the 20 to entry 0, where its row "b" now is.
    l_list.RemoveRow(2);
    EXPECT_EQ(Values(l_list), (std::vector<int32_t>{10, 20})) << "the row had no value";
    l_list.RemoveRow(0);
    EXPECT_EQ(Values(l_list), std::vector<int32_t>{20});
    EXPECT_EQ(Text(l_list, 0), "b");
}

TEST_F(GuiListBoxTest, LinkedBoxesLoseRowsAndScrollTogetherEvenInARing)
{
    CGuiListBox l_names;
    CGuiListBox l_pings;
    Build(l_names, {"a", "b", "c", "d", "e"});
    Build(l_pings, {"1", "2", "3", "4", "5"});
    // The boxes point at each other, so a change passed along the link comes back to where it
    // began. It has to stop there: a second round would remove more than one row, which the count
    // of 4 rules out, or never end.
    l_names.SetLinkedBox(&l_pings);
    l_pings.SetLinkedBox(&l_names);
    l_names.RemoveRow(0);
    EXPECT_EQ(Text(l_names, 0), "b");
    EXPECT_EQ(Text(l_pings, 0), "2");
    EXPECT_EQ(l_pings.m_text.GetString()->GetLineCount(), 4);

    // The scroll starts from the second box this time, to show that the link works from either
    // side.
    l_pings.m_text.ScrollToLine(1);
    EXPECT_EQ(l_names.m_text.GetView().m_nFirstLine, 1);
    EXPECT_EQ(l_pings.m_text.GetView().m_nFirstLine, 1);
    // Pixel scrolling measures the heights of the last full layout, which a pixel-scrolling box
    // makes before it moves its bar.
    l_names.m_text.GetString()->Relayout();
    l_pings.m_text.GetString()->Relayout();
    l_names.m_text.ScrollToPixel(50.0f);
    EXPECT_EQ(l_pings.m_text.GetView().m_nFirstLine, 2) << "pixel 50 lies in the third row";
    EXPECT_EQ(l_names.m_text.GetView().m_nFirstLine, 2);

    l_names.Clear();
    EXPECT_EQ(l_names.m_text.GetString()->GetLineCount(), 0);
    EXPECT_EQ(l_pings.m_text.GetString()->GetLineCount(), 0);
}

TEST_F(GuiListBoxTest, ALinkedBoxThatDiesFirstIsForgotten)
{
    CGuiListBox l_list;
    Build(l_list, {"a", "b"});
    {
        CGuiListBox l_column;
        Build(l_column, {"1", "2"});
        l_list.SetLinkedBox(&l_column);
        EXPECT_EQ(l_list.GetLinkedBox(), &l_column);
    }
    // The inner scope destroyed the linked box. Its death has to clear the link, because the
    // removal and the scroll below would otherwise follow a pointer to a dead object.
    EXPECT_EQ(l_list.GetLinkedBox(), nullptr);
    l_list.RemoveRow(0);
    l_list.m_text.ScrollToLine(1);
    EXPECT_EQ(Text(l_list, 0), "b");
}

TEST_F(GuiListBoxTest, InsertingARowMovesTheLaterRowsWithTheirLooksTheSelectionAndTheValues)
{
    CGuiListBox l_list;
    Build(l_list, {"a", "b", "c"});
    for (int32_t i = 0; i < 3; ++i) {
        l_list.SetRowValue(i, 10 * (i + 1));
    }
    l_list.SelectRow(1);
    l_list.MarkRow(2, true);
    // The rows become a, x, b, c. The selection on "b" moves from 1 to 2 and the mark on "c" from
    // 2 to 3, while the new row starts unmarked. The values 10, 20, 30 become 10, 0, 20, 30, so
    // each stays with its text.
    l_list.InsertLine(CTavString("x"), 1);
    EXPECT_EQ(Text(l_list, 1), "x");
    EXPECT_EQ(l_list.m_nSelectedRow, 2);
    EXPECT_FALSE(IsMarked(l_list, 1));
    EXPECT_TRUE(IsMarked(l_list, 2));
    EXPECT_TRUE(IsMarked(l_list, 3));
    EXPECT_EQ(l_list.m_text.GetString()->GetLineColor(2), 1);
    EXPECT_EQ(Values(l_list), (std::vector<int32_t>{10, 0, 20, 30}));
    EXPECT_FLOAT_EQ(l_list.m_text.GetString()->GetLineHeight(1), 21.0f);

    l_list.InsertLine(CTavString("end"), 4);
    EXPECT_EQ(Text(l_list, 4), "end") << "the row count appends";
    EXPECT_EQ(l_list.m_rowValues.num, 4) << "no value for a row past the values";
    // The list has five rows here, so 5 would be the last index accepted; 6 and -1 insert nothing.
    l_list.InsertLine(CTavString("y"), 6);
    l_list.InsertLine(CTavString("y"), -1);
    EXPECT_EQ(l_list.m_text.GetString()->GetLineCount(), 5);
}

TEST_F(GuiListBoxTest, SetLineReplacesTheTextKeepingTheRowsLookAndHeight)
{
    CGuiListBox l_list;
    Build(l_list, {"a", "b"});
    l_list.SelectRow(1);
    l_list.SetLine(1, "changed");
    EXPECT_EQ(Text(l_list, 1), "changed");
    EXPECT_TRUE(IsMarked(l_list, 1));
    EXPECT_EQ(l_list.m_text.GetString()->GetLineColor(1), 1);
    EXPECT_FLOAT_EQ(l_list.m_text.GetString()->GetLineHeight(1), 21.0f);
    // Row 2 equals the row count. InsertLine appends there, but SetLine only replaces rows that
    // exist and ignores it.
    l_list.SetLine(2, "past");
    l_list.SetLine(-1, "before");
    EXPECT_EQ(l_list.m_text.GetString()->GetLineCount(), 2);
}

TEST_F(GuiListBoxTest, SelectRowMovesTheLookWithoutCallbacksAndARowOutsideClearsTheSelection)
{
    CGuiListBox l_list;
    Build(l_list, {"a", "b", "c"});
    l_list.SelectRow(0);
    l_list.SelectRow(2);
    EXPECT_FALSE(IsMarked(l_list, 0));
    EXPECT_TRUE(IsMarked(l_list, 2));
    // Row 3 is one past the last row. An index outside the list is the way to clear the selection,
    // and it takes the mark off the old row as well.
    l_list.SelectRow(3);
    EXPECT_EQ(l_list.m_nSelectedRow, -1);
    EXPECT_FALSE(IsMarked(l_list, 2));

    l_list.m_bMultiSelect = 1;
    l_list.SelectRow(0);
    l_list.SelectRow(1);
    EXPECT_TRUE(IsMarked(l_list, 0)) << "multi-select keeps the other rows";
    EXPECT_EQ(l_list.m_nSelectedRow, 1);
    EXPECT_TRUE(m_listener.m_aSelected.empty());
    EXPECT_TRUE(m_listener.m_aDeselected.empty());
}

TEST_F(GuiListBoxTest, MarkRowChangesTheLookOnly)
{
    CGuiListBox l_list;
    Build(l_list, {"a", "b"});
    l_list.SelectRow(0);
    l_list.MarkRow(1, true);
    EXPECT_TRUE(IsMarked(l_list, 1));
    EXPECT_EQ(l_list.m_nSelectedRow, 0);
    // Unmarking the selected row leaves m_nSelectedRow at 0, so the index alone doesn't prove that
    // a row looks selected.
    l_list.MarkRow(0, false);
    EXPECT_FALSE(IsMarked(l_list, 0));
    EXPECT_EQ(l_list.m_nSelectedRow, 0);
    l_list.MarkRow(5, true);
    EXPECT_EQ(l_list.m_text.GetString()->GetLineCount(), 2);
    EXPECT_TRUE(m_listener.m_aSelected.empty());
}

TEST_F(GuiListBoxTest, TheSelectionMarkerShowsOnSelectedRowsInsteadOfTheHighlight)
{
    CGuiListBox l_list;
    Build(l_list, {"a", "b"});
    Frame();
    l_list.SetSelectionMarker("tst_marker");
    Gob* l_pMarker = l_list.GetSelectionMarker();
    ASSERT_NE(l_pMarker, nullptr);
    EXPECT_EQ(l_pMarker->GetScene(), l_list.GetModel()->GetScene());
    l_list.SelectRow(1);
    StringGob* l_pText = l_list.m_text.GetString();
    // With a marker set, a selected row carries the marker object and keeps colour 0 instead of
    // the highlight's 1. Selecting another row takes the object off this one.
    EXPECT_EQ(l_pText->GetLineObject(1), l_pMarker);
    EXPECT_EQ(l_pText->GetLineColor(1), 0);
    l_list.SelectRow(0);
    EXPECT_EQ(l_pText->GetLineObject(1), nullptr);
    // Row 0 holds the marker at this moment, so deleting it must also clear the row's pointer.
    l_list.SetSelectionMarker(nullptr);
    EXPECT_EQ(l_list.GetSelectionMarker(), nullptr);
    EXPECT_EQ(l_pText->GetLineObject(0), nullptr) << "the row forgets the deleted marker";
}

// m_nFirstLine is the scroll position before the key. m_nAnswer is what OnKeyDown returns, which
// is 1 for a movement key even if the selection can't move.
struct KeyCase {
    const char* m_pName;
    int32_t m_nSelected;
    int32_t m_nFirstLine;
    int32_t m_nCommand;
    int32_t m_bPressed;
    int m_nAnswer;
    int32_t m_nSelectedAfter;
    int32_t m_nFirstLineAfter;
};

void PrintTo(const KeyCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class GuiListBoxKeys : public GuiListBoxTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(GuiListBoxKeys, MoveTheSelectionByARowIntoView)
{
    CGuiListBox l_list;
    Build(l_list, {"a", "b", "c", "d", "e"});
    l_list.m_text.ScrollToLine(GetParam().m_nFirstLine);
    l_list.SelectRow(GetParam().m_nSelected);
    EXPECT_EQ(l_list.OnKeyDown(GetParam().m_nCommand, GetParam().m_bPressed), GetParam().m_nAnswer);
    EXPECT_EQ(l_list.m_nSelectedRow, GetParam().m_nSelectedAfter);
    EXPECT_EQ(l_list.m_text.GetView().m_nFirstLine, GetParam().m_nFirstLineAfter);
    // A moved selection is reported exactly once for the new row, and for the old row only if
    // there was one. When the selection stays, no selected callback may come.
    if (GetParam().m_nSelectedAfter != GetParam().m_nSelected) {
        EXPECT_EQ(m_listener.m_aSelected, std::vector<int32_t>{GetParam().m_nSelectedAfter});
        EXPECT_TRUE(IsMarked(l_list, GetParam().m_nSelectedAfter));
        if (GetParam().m_nSelected >= 0) {
            EXPECT_EQ(m_listener.m_aDeselected, std::vector<int32_t>{GetParam().m_nSelected});
            EXPECT_FALSE(IsMarked(l_list, GetParam().m_nSelected));
        }
    } else {
        EXPECT_TRUE(m_listener.m_aSelected.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GuiListBoxKeys,
    ::testing::Values(KeyCase{"DownFromNoSelection", -1, 0, 44, 1, 1, 0, 0},
                      KeyCase{"UpFromNoSelection", -1, 0, 43, 1, 1, -1, 0}, KeyCase{"NextRow", 0, 0, 46, 1, 1, 1, 0},
                      KeyCase{"PreviousRow", 2, 0, 45, 1, 1, 1, 0}, KeyCase{"UpAtTheTop", 0, 0, 43, 1, 1, 0, 0},
                      KeyCase{"DownAtTheEnd", 4, 2, 44, 1, 1, 4, 2},
                      KeyCase{"BelowTheWindowScrollsToTheBottom", 2, 0, 44, 1, 1, 3, 1},
                      KeyCase{"AboveTheWindowScrollsToTheTop", 2, 2, 43, 1, 1, 1, 1},
                      KeyCase{"ARelease", 0, 0, 44, 0, 0, 0, 0}, KeyCase{"AnotherCommand", 0, 0, 47, 1, 0, 0, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(GuiListBoxTest, KeysInMultiSelectModeMoveOnlyTheSelectedIndexAndReadOnlyListsTakeNone)
{
    CGuiListBox l_list;
    Build(l_list, {"a", "b", "c"});
    l_list.m_bMultiSelect = 1;
    l_list.SelectRow(0);
    // The key moves the index to row 1 but leaves the marks alone and calls nothing, so row 0
    // stays marked and row 1 does not.
    EXPECT_EQ(l_list.OnKeyDown(44, 1), 1);
    EXPECT_EQ(l_list.m_nSelectedRow, 1);
    EXPECT_TRUE(IsMarked(l_list, 0));
    EXPECT_FALSE(IsMarked(l_list, 1));
    EXPECT_TRUE(m_listener.m_aSelected.empty());

    l_list.SetReadOnly(true);
    EXPECT_EQ(l_list.OnKeyDown(44, 1), 0);
    EXPECT_EQ(l_list.m_nSelectedRow, 1);
}

TEST_F(GuiListBoxTest, ACallbackThatDeletesTheListEndsThePress)
{
    auto l_pList = std::make_unique<CGuiListBox>();
    Build(*l_pList, {"a", "b"});
    struct Closer {
        // Destroys the list while its own press handling is still running, so that code may not
        // touch the list after the callback returns.
        void OnDeselected(int32_t /*a_nRow*/) { m_pList->reset(); }
        std::unique_ptr<CGuiListBox>* m_pList;
    } l_closer{&l_pList};
    // Row 0 is selected without callbacks, so that the press on row 1 has a row to deselect and
    // reaches the closer.
    l_pList->SelectRow(0);
    l_pList->m_rowDeselected.Set(&l_closer, &Closer::OnDeselected);
    PressRow(1);
    // The null pointer shows that the callback ran. The selected callback still points at
    // m_listener, so its empty vector shows that the deselection comes first and that nothing is
    // reported after the list is gone.
    EXPECT_EQ(l_pList, nullptr);
    EXPECT_TRUE(m_listener.m_aSelected.empty());
}

}  // namespace guilistbox_test
