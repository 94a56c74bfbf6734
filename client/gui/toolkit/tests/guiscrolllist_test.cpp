// Scroll lists on the real engine: a panel holds a list of 40-pixel check-box items whose visible
// area is 200 pixels high (196 visible), drawn in the list's own layer on a 240 x 260 offscreen
// screen, scrolled through the scroll bar and clicked through the GUI manager.
#include "guitoolkit/guiscrolllist.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "guitoolkit/guiman.h"
#include "guitoolkit/panelpages.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "testsupport/guienvironment.h"
#include "testsupport/guimodelwriter.h"
#include "testsupport/imagecompare.h"

namespace guiscrolllist_test {

using qdv::test::Rgba;

constexpr int32_t kScreenWidth = 240;
constexpr int32_t kScreenHeight = 260;
constexpr int32_t kItems = 10;
constexpr int32_t kItemHeight = 40;
// Where the list's model lies on the screen, and its visible area's edges.
constexpr int32_t kListX = 20;
constexpr int32_t kListY = 30;
constexpr int32_t kListWidth = 100;
// Screen rows count upward from the bottom here, so the upper edge is 30 + 200 = 230 and item 0
// lies just below it, on rows 190 to 229 when nothing is scrolled.
constexpr int32_t kListTop = kListY + 200;
constexpr std::array<uint8_t, 3> kHolderColour{10, 10, 10};
constexpr std::array<uint8_t, 3> kListColour{30, 30, 30};

// Gives each item a colour of its own, so that a pixel tells which item was drawn there. Red,
// green and blue stay within a byte for items 0 to 9: item 9 yields 227, 40 and 200. Neighbours
// differ by 23 in red, 20 in green and 160 in blue, far more than the tolerance of 3 used when
// pixels are compared.
std::array<uint8_t, 3> ItemColour(int32_t a_nItem)
{
    return {static_cast<uint8_t>(20 + 23 * a_nItem), static_cast<uint8_t>(220 - 20 * a_nItem),
            static_cast<uint8_t>(a_nItem % 2 == 0 ? 40 : 200)};
}

// An item that counts its deaths.
class CountedItem : public CGuiCheckBox {
public:
    // The counter is borrowed and must outlive the item, because the destructor writes to it.
    explicit CountedItem(int32_t* a_pDeaths) : m_pDeaths(a_pDeaths) {}
    ~CountedItem() override { ++*m_pDeaths; }

    int32_t* m_pDeaths;
};

// A panel that refreshes its list when it opens, as the panels that hold lists do.
class ListPanel : public CPanel {
public:
    void Refresh() override { m_list.Refresh(); }

    // Held by value, so destroying the panel destroys the list and, with it, the items the list
    // owns.
    CGuiScrollList m_list;
};

class ScrollListTest : public ::testing::Test {
protected:
    // A fatal failure in here, or in one of the helpers it calls, keeps the test body from
    // running. An ASSERT inside a helper leaves just that helper, so the remaining models are
    // still written. TearDown runs either way and copes with pointers that were not set yet.
    void SetUp() override
    {
        ASSERT_TRUE(m_env.IsReady()) << m_env.Error();
        WriteModel(qdv::test::FlatPanelModel("GUI_mouse", 4, 4, {255, 255, 0}));
        WriteModel(qdv::test::FlatPanelModel("GUI_SCREEN", kScreenWidth, kScreenHeight, {20, 20, 20}));
        // The carrier: no quad, only the node the first item hangs on.
        qdv::test::GuiModel l_empty;
        l_empty.m_sName = "GUI_EMPTY";
        l_empty.m_nodes = {{"root", 0, 0, 0}};
        WriteModel(l_empty);
        WriteModel(qdv::test::ScrollBarModel("SCROLLBAR_SIMPLE", 200, 10, 20));
        WriteModel(qdv::test::ButtonModel("PB_SCRL_UP", 10, 10, {90, 90, 90}));
        WriteModel(qdv::test::ButtonModel("PB_SCRL_DOWN", 10, 10, {90, 90, 90}));
        qdv::test::GuiModel l_holder =
            qdv::test::FlatPanelModel("tst_holder", kScreenWidth, kScreenHeight, kHolderColour);
        // The list hangs on this node, which fixes its lower left corner at (20, 30) on the
        // screen.
        l_holder.m_nodes = {{"list", kListX, kListY, 1}};
        WriteModel(l_holder);
        WriteListModel();
        for (int32_t i = 0; i < kItems; ++i) {
            // Hanging below its "root", 40 pixels down to "next".
            qdv::test::GuiModel l_item = qdv::test::FlatPanelModel(
                "tst_item" + std::to_string(i), kListWidth, kItemHeight, ItemColour(i),
                {"checkedup", "uncheckedup", "checkeddown", "uncheckeddown", "hilite", "checkedhilite"});
            // Moves the quad from above the root to below it, so that an item spans -40 to 0. As
            // the next item hangs on "next" at -40, a chain grows downward: item 2 has its root 80
            // pixels below that of item 0.
            l_item.m_quads[0].m_fY = -kItemHeight;
            l_item.m_nodes = {{"root", 0, 0, 0}, {"next", 0, -kItemHeight, 0}};
            WriteModel(l_item);
        }
        m_pGui = std::make_unique<CGuiMan>();
        m_pGui->Initialize();
        m_pGui->OnScreenResize(kScreenWidth, kScreenHeight);
    }
    void TearDown() override
    {
        // The panel goes before the manager, whose layer list may still hold the list's layer.
        // Doing it here also matters for m_nDeaths: that member is declared after m_pPanel and
        // would end its life first if the panel were left to the fixture's destructor, while the
        // dying items still count into it.
        m_pPanel.reset();
        m_pGui.reset();
    }
    void WriteModel(const qdv::test::GuiModel& a_model)
    {
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), a_model)) << a_model.m_sName;
    }
    // The list: a background of the visible area, "bottom" and "top" at its corners, the scroll
    // bar's nodes beside it, and "listitem" at the top of the pane, 1 unit nearer the camera.
    void WriteListModel()
    {
        qdv::test::GuiModel l_list = qdv::test::FlatPanelModel("tst_list", kListWidth, 200, kListColour);
        // Node coordinates are hundredths of a unit, one per pixel, so a z of 100 is 1 unit. The
        // scroll bar's minimum sits at the top edge and its maximum at the bottom.
        l_list.m_nodes = {{"bottom", 0, 0, 0},       {"top", kListWidth, 200, 0}, {"scrollmin", 110, 200, 0},
                          {"scrollmax", 110, 0, 0}, {"scrollpane", 0, 0, 0},    {"listitem", 0, 200, 100}};
        std::string l_sText = qdv::test::GuiModelText(l_list);
        // The items ride on the pane: "listitem" hangs below "scrollpane".
        const std::string l_sFrom = "node dummy listitem\n parent tst_list";
        const size_t l_nAt = l_sText.find(l_sFrom);
        // Stops if the generated text no longer has this exact wording; the replacement below
        // needs a valid position.
        ASSERT_NE(l_nAt, std::string::npos);
        l_sText.replace(l_nAt, l_sFrom.size(), "node dummy listitem\n parent scrollpane");
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), l_list));
        // This write has to follow WriteGuiModel, so that the text with the changed parent is what
        // remains in the model file.
        ASSERT_TRUE(m_env.Install().WriteFile("tst_list.mdl", l_sText));
    }
    // The panel with its list of counted items, opened; one frame measures the items.
    void OpenList(int32_t a_nItems = kItems, int32_t a_nWindow = -1)
    {
        // The order follows the hierarchy: the panel's model has to be loaded before the list can
        // hang on its "list" node, and the window size is set before items arrive. A window of -1
        // means no window, so the items all stay in the layer.
        m_pPanel = std::make_unique<ListPanel>();
        m_pPanel->LoadModel("tst_holder");
        m_pPanel->SetScreenPosition(0, 0);
        CGuiScrollList& r_list = List();
        r_list.LoadModel("tst_list");
        r_list.m_nWindowSize = a_nWindow;
        r_list.AttachToNode(m_pPanel.get(), "list");
        for (int32_t i = 0; i < a_nItems; ++i) {
            // AddItem returns the new item count, hence i + 1. The values start at 100 so that
            // they can't be mistaken for indices.
            EXPECT_EQ(r_list.AddItem(MakeItem(i), 100 + i), i + 1);
        }
        // Opening calls Refresh, but the item height is still 0 until a frame has run. Tests that
        // rely on the scroll range or the step therefore need the frame below.
        m_pPanel->Open();
        Frame();
    }
    // Returns a raw pointer that the caller passes to AddItem or InsertItem; from then on the list
    // owns the item. Models exist for 0 to 9, and the same model may serve several items.
    CountedItem* MakeItem(int32_t a_nModel)
    {
        auto* l_pItem = new CountedItem(&m_nDeaths);
        l_pItem->LoadModel(("tst_item" + std::to_string(a_nModel)).c_str());
        return l_pItem;
    }
    // Valid only after OpenList, which creates the panel, and until m_pPanel is reset.
    CGuiScrollList& List() { return m_pPanel->m_list; }
    void Frame()
    {
        m_env.LoadTextures();
        m_pGui->Update(0.0f);
    }
    // The items in the list's layer, by index.
    std::vector<int32_t> Shown()
    {
        // Membership is read from the scene pointer: an item in the window has the layer's scene,
        // whereas a dislodged one has none. An item that is scrolled out of sight but not
        // dislodged still counts as shown.
        std::vector<int32_t> l_shown;
        for (int32_t i = 0; i < List().GetItemCount(); ++i) {
            if (List().GetItem(i)->GetModel()->GetScene() == List().m_viewport.GetLayer()->m_pScene) {
                l_shown.push_back(i);
            }
        }
        return l_shown;
    }
    // Both ends are included, so Range(3, 7) has five entries; a last index below the first gives
    // an empty vector.
    static std::vector<int32_t> Range(int32_t a_nFirst, int32_t a_nLast)
    {
        std::vector<int32_t> l_range;
        for (int32_t i = a_nFirst; i <= a_nLast; ++i) {
            l_range.push_back(i);
        }
        return l_range;
    }
    bool Listed()
    {
        GuiLayer* l_pLayer = List().m_viewport.GetLayer();
        // The manager's list and the layer's own flag are two records of the same fact, so both
        // have to agree.
        return m_pGui->m_layers.Contains(l_pLayer) == 1 && l_pLayer->m_bListed != 0;
    }
    void ClickAt(int32_t a_nX, int32_t a_nY)
    {
        // A frame runs before the move, before the press and before the release, so each event
        // meets an updated GUI. None follows the release: what a caller checks next is what the
        // release itself left behind.
        Frame();
        m_pGui->OnMouseMove(a_nX, a_nY);
        Frame();
        m_pGui->OnLeftButtonDown(0);
        Frame();
        m_pGui->OnLeftButtonUp();
    }

    // Declared first, so the environment is built before the manager and the panel and destroyed
    // after them.
    qdv::test::GuiEnvironment m_env{kScreenWidth, kScreenHeight};
    std::unique_ptr<CGuiMan> m_pGui;
    std::unique_ptr<ListPanel> m_pPanel;
    int32_t m_nDeaths = 0;
};

// Records the reported indices in order, which lets a test check both how often the callback ran
// and with what.
class SelectionOwner {
public:
    int OnSelected(int32_t a_nIndex)
    {
        m_aSelections.push_back(a_nIndex);
        return 0;
    }
    std::vector<int32_t> m_aSelections;
};

// Ten items take 400 pixels, and 400 - 196 leaves a range of 204. Valid positions run from 0 to
// 203, so a request for 500 is clamped to 203.
TEST_F(ScrollListTest, TenItemsOfFortyPixelsInOneHundredNinetySixScrollOverTwoHundredFour)
{
    OpenList();
    EXPECT_EQ(List().m_nVisibleHeight, 196);
    EXPECT_EQ(List().m_nItemHeight, kItemHeight) << "measured from the first item";
    EXPECT_EQ(List().m_scrollBar.m_nRange, 204);
    EXPECT_EQ(List().m_scrollBar.SetPosition(500, 0), 203);
    EXPECT_EQ(List().m_nFlags & CGuiObject::kFlagUpdating, 0u) << "off the update list until the next change";
    EXPECT_EQ(List().GetValue(3), 103);
    // Index 10 is one past the last item and yields 0 instead of failing.
    EXPECT_EQ(List().GetValue(10), 0);
    EXPECT_EQ(Shown(), Range(0, 9)) << "without a window every item stays";
}

// The first item of the window is 130 / 40 = 3, rounded down, and five items from there end at 7.
TEST_F(ScrollListTest, AWindowOfFiveAtOffsetOneHundredThirtyShowsItemsThreeToSeven)
{
    OpenList(kItems, 5);
    List().m_scrollBar.SetPosition(130, 1);
    EXPECT_EQ(List().GetItem(3)->m_pParent, &List().m_carrier) << "item 3 hangs on the carrier's root";
    EXPECT_EQ(Shown(), Range(3, 7));
    EXPECT_EQ(List().GetItem(8)->GetModel()->GetScene(), nullptr) << "item 8 is dislodged";
    // The three skipped items take 120 pixels, or 1.2 units. Since item 3 now hangs on the
    // carrier, the carrier moves down by that much to keep the item where it would be if items 0
    // to 2 were still above it.
    EXPECT_NEAR(List().m_vScroll.y, -1.2f, 1e-5f);
    // Scrolling back has to bring items 0 to 2 into the layer again and drop 5 to 7.
    List().m_scrollBar.SetPosition(0, 1);
    EXPECT_EQ(Shown(), Range(0, 4));
}

TEST_F(ScrollListTest, ScrollingBeforeTheItemsAreMeasuredShowsTheWindowFromTheFirstItem)
{
    // With no items the frame in OpenList has nothing to measure, and the items added next get no
    // frame of their own.
    OpenList(0, 3);
    EXPECT_EQ(List().m_scrollBar.m_nRange, 1) << "nothing to scroll";
    List().AddItem(MakeItem(0), 0);
    List().AddItem(MakeItem(1), 1);
    List().AddItem(MakeItem(2), 2);
    List().AddItem(MakeItem(3), 3);
    // The precondition of the case: with a measured height of 40, an offset of 90 would start the
    // window at item 2. At height 0 there is nothing to divide by, and the window has to stay at
    // item 0.
    ASSERT_EQ(List().m_nItemHeight, 0);
    List().OnScrolled(90);
    EXPECT_EQ(Shown(), Range(0, 2));
    EXPECT_FLOAT_EQ(List().m_vScroll.y, 0.0f);
}

TEST_F(ScrollListTest, AClickSelectsAnItemAndPlaysOnlyTheSelectSound)
{
    OpenList();
    SelectionOwner l_owner;
    List().m_tabs.SetSelectionCallback(&l_owner, &SelectionOwner::OnSelected);
    // Drops sounds made while opening, so the final check sees just those of the two clicks.
    m_env.ClearGuiSounds();
    // Row 170 lies in item 1, which covers 150 to 189, and row 210 lies in item 0. Clicking item 0
    // second also shows that the earlier selection is unchecked.
    ClickAt(70, kListTop - 60);
    EXPECT_EQ(List().GetSelection(), 1);
    ClickAt(70, kListTop - 20);
    EXPECT_EQ(List().GetSelection(), 0);
    EXPECT_EQ(List().GetItem(0)->IsChecked(), 1);
    EXPECT_EQ(List().GetItem(1)->IsChecked(), 0);
    EXPECT_EQ(l_owner.m_aSelections, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(m_env.GuiSounds(), (std::vector<std::string>{"gui_select", "gui_select"}));
}

// Items form a chain in which each hangs on its predecessor, so a new first item must take over
// the carrier and the old first must move onto the new one. Values, tab indices and the selection
// shift with the items: the selected item goes from index 1 to 2.
TEST_F(ScrollListTest, InsertingAtTheTopRehangsTheOldFirstItemOnTheNewOne)
{
    OpenList(3);
    List().m_tabs.Select(1);
    CGuiCheckBox* l_pOldFirst = List().GetItem(0);
    CountedItem* l_pNew = MakeItem(5);
    EXPECT_EQ(List().InsertItem(l_pNew, 0, 42), 4);
    EXPECT_EQ(l_pNew->m_pParent, &List().m_carrier);
    EXPECT_EQ(l_pOldFirst->m_pParent, l_pNew);
    EXPECT_EQ(List().GetItem(1), l_pOldFirst);
    EXPECT_EQ(List().GetValue(0), 42);
    EXPECT_EQ(List().GetValue(1), 100);
    for (int32_t i = 0; i < List().GetItemCount(); ++i) {
        EXPECT_EQ(List().GetItem(i)->m_nTabIndex, i);
    }
    EXPECT_EQ(List().GetSelection(), 2) << "the selection stays on its item";
    // Silent items leave the select sound as the one heard on a click.
    EXPECT_NE(l_pNew->m_nFlags & CGuiObject::kFlagSilent, 0u);
    // Inserting puts the list back on the update list, and the next frame works out the range
    // again. Here 160 pixels fit in 196, which gives the smallest range, 1.
    EXPECT_NE(List().m_nFlags & CGuiObject::kFlagUpdating, 0u);
    Frame();
    EXPECT_EQ(List().m_scrollBar.m_nRange, 1) << "4 x 40 fit in 196";

    List().InsertItem(MakeItem(6), 99, 7);
    EXPECT_EQ(List().GetValue(4), 7) << "an index past the end appends";
    EXPECT_EQ(List().GetItem(4)->m_pParent, List().GetItem(3));
}

struct ChangeCase {
    const char* m_pName;
    // Remove (true) or insert (false) at the index, under a window of 5 at offset 130.
    bool m_bRemove;
    int32_t m_nIndex;
    // Indices after the change, not the items that were there before. Must not be empty, as the
    // test takes its front.
    std::vector<int32_t> m_aShown;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const ChangeCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ScrollListWindowChange : public ScrollListTest, public ::testing::WithParamInterface<ChangeCase> {};

// The window is defined by the offset, so it stays at indices 3 to 7 whatever is removed or
// inserted, while the items at those indices may change. Removing item 1, for example, moves the
// former item 4 to index 3, which must then leave its predecessor and hang on the carrier.
TEST_P(ScrollListWindowChange, KeepsTheWindowOfTheOffset)
{
    const ChangeCase& r_case = GetParam();
    OpenList(kItems, 5);
    List().m_scrollBar.SetPosition(130, 1);
    const int32_t l_nDeaths = m_nDeaths;
    if (r_case.m_bRemove) {
        List().RemoveItem(r_case.m_nIndex);
        EXPECT_EQ(m_nDeaths, l_nDeaths + 1);
    } else {
        List().InsertItem(MakeItem(0), r_case.m_nIndex, 0);
    }
    EXPECT_EQ(Shown(), r_case.m_aShown);
    EXPECT_EQ(List().GetItem(r_case.m_aShown.front())->m_pParent, &List().m_carrier);
    // Checks the whole chain: the window's first item hangs on the carrier, the others on the item
    // before them, including those outside the window. Item 0 has no predecessor, so the loop
    // starts at 1.
    for (int32_t i = 1; i < List().GetItemCount(); ++i) {
        // The cast gives both branches of the conditional a common pointer type.
        EXPECT_EQ(List().GetItem(i)->m_pParent, i == r_case.m_aShown.front() ? static_cast<CGuiObject*>(&List().m_carrier)
                                                                            : List().GetItem(i - 1));
    }
}

// Covers a change before the window, inside it and at index 0, where the head of the chain itself
// is replaced.
INSTANTIATE_TEST_SUITE_P(Changes, ScrollListWindowChange,
                         ::testing::Values(ChangeCase{"RemoveBeforeTheWindow", true, 1, {3, 4, 5, 6, 7}},
                                           ChangeCase{"RemoveInTheWindow", true, 5, {3, 4, 5, 6, 7}},
                                           ChangeCase{"RemoveTheFirst", true, 0, {3, 4, 5, 6, 7}},
                                           ChangeCase{"InsertInTheWindow", false, 4, {3, 4, 5, 6, 7}},
                                           ChangeCase{"InsertAtTheTop", false, 0, {3, 4, 5, 6, 7}}),
                         [](const ::testing::TestParamInfo<ChangeCase>& a_info) {
                             // GoogleTest requires these names to be unique and made of letters,
                             // digits or underscores.
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(ScrollListTest, RemovingTheSelectedItemLeavesNoSelectionAndDetachingKeepsTheItem)
{
    OpenList(4);
    SelectionOwner l_owner;
    List().m_tabs.SetSelectionCallback(&l_owner, &SelectionOwner::OnSelected);
    List().m_tabs.Select(2);
    List().RemoveItem(2);
    EXPECT_EQ(List().GetSelection(), -1);
    // Neither the Select call from code nor the loss of the selection reaches the callback.
    EXPECT_TRUE(l_owner.m_aSelections.empty());
    // Values move up with their items: after item 2 is gone, index 2 holds what was item 3, with
    // value 103.
    EXPECT_EQ(List().GetValue(2), 103);
    EXPECT_EQ(m_nDeaths, 1);

    // DetachItem hands ownership back to the caller, so the death count stays at 1 and the
    // unique_ptr has to delete the item. The next item becomes the first and moves to the carrier.
    std::unique_ptr<CGuiCheckBox> l_pKept(List().DetachItem(0));
    ASSERT_NE(l_pKept, nullptr);
    EXPECT_EQ(m_nDeaths, 1);
    EXPECT_EQ(l_pKept->m_pTabGroup, nullptr);
    EXPECT_EQ(l_pKept->GetModel()->GetScene(), nullptr);
    EXPECT_EQ(List().GetItem(0)->m_pParent, &List().m_carrier);
    // Two items are left by now. An index past the end detaches nothing and returns null, and
    // removing -1 changes nothing.
    EXPECT_EQ(List().DetachItem(5), nullptr);
    List().RemoveItem(-1);
    EXPECT_EQ(List().GetItemCount(), 2);
}

TEST_F(ScrollListTest, RemoveAllItemsDeletesEveryItemOnceAndTheListWithItsItems)
{
    OpenList();
    List().RemoveAllItems();
    // The exact count matters: a second deletion through the item chain or the tab group would
    // push it above ten.
    EXPECT_EQ(m_nDeaths, kItems);
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(List().m_tabs.GetCount(), 0);
    EXPECT_EQ(List().m_values.num, 0);
    Frame();
    EXPECT_EQ(List().m_scrollBar.m_nRange, 1);

    List().AddItem(MakeItem(0), 0);
    List().AddItem(MakeItem(1), 1);
    // The list's destructor has to delete the items it still holds, which brings the count to 12.
    m_pPanel.reset();
    EXPECT_EQ(m_nDeaths, kItems + 2);
}

// No frame runs between these steps, so Open and Close themselves must list the layer, take it off
// and put the carrier with its items back into the layer's scene.
TEST_F(ScrollListTest, TheListsLayerIsListedWhileItsPanelIsOpen)
{
    OpenList(2);
    EXPECT_TRUE(Listed());
    m_pPanel->Close(0);
    EXPECT_FALSE(Listed());
    m_pPanel->Open();
    EXPECT_TRUE(Listed());
    EXPECT_EQ(Shown(), Range(0, 1)) << "the items came back with the carrier";
    EXPECT_EQ(List().m_carrier.GetModel()->GetScene(), List().m_viewport.GetLayer()->m_pScene);

    List().AddItem(MakeItem(2), 2);
    m_pPanel->Close(0);
    m_pPanel->Open();
    EXPECT_EQ(Shown(), Range(0, 2)) << "an item added while the panel is open comes back too";
}

// A step of the scroll bar is an item once the items are measured: a notch turns three items.
TEST_F(ScrollListTest, TheWheelScrollsThreeItemsANotchAndIsHandled)
{
    OpenList();
    EXPECT_EQ(List().m_scrollBar.m_nStep, kItemHeight);
    // One notch is 3 x 40 = 120 pixels. Starting at 150 leaves room for it, ending at 30, so no
    // clamping hides a wrong step and the opposite notch returns to exactly 150.
    List().m_scrollBar.SetPosition(150, 1);
    EXPECT_EQ(List().OnMouseWheel(1), 1);
    EXPECT_EQ(List().m_scrollBar.m_nPosition, 150 - 3 * kItemHeight);
    EXPECT_EQ(List().OnMouseWheel(-1), 1);
    EXPECT_EQ(List().m_scrollBar.m_nPosition, 150);
}

// The 0.5 units are 50 pixels: the visible height drops from 196 to 146, and the range grows to
// 254 once a frame has run.
TEST_F(ScrollListTest, SetHeightsMovesTheBottomAndMeasuresTheVisibleHeightAgain)
{
    OpenList();
    List().SetHeights(0.5f, 0.5f);
    EXPECT_EQ(List().m_nVisibleHeight, 146);
    EXPECT_NE(List().m_nFlags & CGuiObject::kFlagUpdating, 0u);
    Frame();
    EXPECT_EQ(List().m_scrollBar.m_nRange, 400 - 146);
}

TEST_F(ScrollListTest, APendingPositionReachesTheScrollBarAtTheNextUpdate)
{
    OpenList(kItems, 5);
    List().m_nPendingScroll = 130;
    // The list left the update list after the first frame, so without this call the pending
    // position would not be picked up. Taking it over resets the field to -1, which stands for
    // nothing pending.
    List().StartUpdates();
    Frame();
    EXPECT_EQ(List().m_scrollBar.m_nPosition, 130);
    EXPECT_EQ(List().m_nPendingScroll, -1);
    EXPECT_EQ(Shown(), Range(3, 7));
}

// A page that binds its list while it hangs nowhere, as the key mapping's pages do: the list's
// layer signs up with the page, which is never opened itself, only shown in a page panel.
class ListPage : public CPanel {
public:
    CGuiScrollList m_list;
};

TEST_F(ScrollListTest, AListBuiltOnAPageBeforeItHangsIsDrawnClippedWhileThePageShowsAndLeavesWithIt)
{
    qdv::test::GuiModel l_book = qdv::test::FlatPanelModel("tst_book", kScreenWidth, kScreenHeight, kHolderColour);
    l_book.m_nodes = {{"pages", 0, 0, 1}};
    WriteModel(l_book);
    qdv::test::GuiModel l_pageModel;
    l_pageModel.m_sName = "tst_page";
    l_pageModel.m_nodes = {{"list", kListX, kListY, 1}};
    WriteModel(l_pageModel);

    // Pages and tabs are declared before the panel and so outlive it; the panel gets pointers to
    // both. The array also keeps the pages at fixed addresses.
    std::array<ListPage, 2> l_pages;
    for (ListPage& r_page : l_pages) {
        r_page.LoadModel("tst_page");
        r_page.m_list.LoadModel("tst_list");
        r_page.m_list.AttachToNode(&r_page, "list");
        for (int32_t i = 0; i < kItems; ++i) {
            r_page.m_list.AddItem(MakeItem(i), i);
        }
    }
    std::array<CGuiCheckBox, 2> l_tabs;
    CPanelPages l_panel;
    l_panel.LoadModel("tst_book");
    l_panel.SetScreenPosition(0, 0);
    for (CGuiCheckBox& r_tab : l_tabs) {
        l_panel.AddPageUnchained(l_pages.data(),
                                 [](void* a_pData, int32_t a_nIndex) -> CGuiObject* {
                                     // The data pointer was made from a ListPage pointer and must
                                     // be cast back to that type before indexing, or the step
                                     // between pages would be wrong.
                                     return &static_cast<ListPage*>(a_pData)[a_nIndex];
                                 },
                                 &r_tab);
    }
    auto l_listed = [&](const ListPage& a_page) {
        GuiLayer* l_pLayer = a_page.m_list.m_viewport.GetLayer();
        return m_pGui->m_layers.Contains(l_pLayer) != 0 && l_pLayer->m_bListed != 0;
    };
    // The rows below the visible area lie where only the panel's sheet may show.
    auto l_belowTheList = [&]() {
        // The frame is cleared to black, so reading the sheet's 10, 10, 10 proves that the sheet
        // was drawn. The probe at (70, 15) would hit item 5, which covers rows -10 to 29, if the
        // list were not clipped.
        m_env.ClearFrame(0, 0, 0);
        Frame();
        const Rgba l_seen = m_env.ReadImage().Get(kListX + kListWidth / 2, kListY / 2);
        return std::array<int, 3>{l_seen.m_nR, l_seen.m_nG, l_seen.m_nB};
    };
    const std::array<int, 3> l_sheet{kHolderColour[0], kHolderColour[1], kHolderColour[2]};

    l_panel.SelectPage(0);
    l_panel.Open();
    Frame();
    EXPECT_TRUE(l_listed(l_pages[0])) << "the shown page's list is drawn in its own layer";
    // The last item lies far below the visible area, yet without a window it belongs to the layer;
    // keeping it off the screen is up to the clipping.
    EXPECT_EQ(l_pages[0].m_list.GetItem(kItems - 1)->GetModel()->GetScene(),
              l_pages[0].m_list.m_viewport.GetLayer()->m_pScene);
    EXPECT_EQ(l_belowTheList(), l_sheet) << "no row shows below the list's visible area";

    // No frame is needed before the checks: switching pages changes the listing at once.
    l_panel.SelectPage(1);
    EXPECT_FALSE(l_listed(l_pages[0])) << "a page taken off takes its list along";
    EXPECT_TRUE(l_listed(l_pages[1])) << "a page shown while the panel is open";
    EXPECT_EQ(l_belowTheList(), l_sheet);

    l_panel.Close(0);
    EXPECT_FALSE(l_listed(l_pages[1])) << "the panel's close takes the shown page's list off";
    // Opening again must list the layer of the selected page and leave the other one off.
    l_panel.Open();
    EXPECT_TRUE(l_listed(l_pages[1]));
    EXPECT_FALSE(l_listed(l_pages[0]));
    l_panel.Close(0);
}

// ---- The picture ----

struct PictureCase {
    const char* m_pName;
    int32_t m_nOffset;
    // Below 1 means no window.
    int32_t m_nWindow;
};
void PrintTo(const PictureCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ScrollListPicture : public ScrollListTest, public ::testing::WithParamInterface<PictureCase> {};

// Each row of the visible area shows the item whose quad covers it at the offset, if that item is
// in the window, and the list's background otherwise; nothing of the items shows outside the area.
TEST_P(ScrollListPicture, ShowsExactlyTheRowsOfItsWindowClippedToTheVisibleArea)
{
    const PictureCase& r_case = GetParam();
    OpenList(kItems, r_case.m_nWindow);
    // Goes straight to the list, not through the scroll bar, whose last position is 203; that
    // makes the offset of 204 possible.
    List().OnScrolled(r_case.m_nOffset);
    // Works out the window independently of the list: offset 204 gives 204 / 40 = 5 as the first
    // item and 9 as the last.
    const int32_t l_nFirst = r_case.m_nWindow < 1 ? 0 : r_case.m_nOffset / kItemHeight;
    const int32_t l_nLast = r_case.m_nWindow < 1 ? kItems - 1 : l_nFirst + r_case.m_nWindow - 1;
    m_env.ClearFrame(0, 0, 0);
    Frame();
    const qdv::test::RgbaImage l_image = m_env.ReadImage();

    auto l_expected = [&](int32_t a_nY) -> std::array<uint8_t, 3> {
        if (a_nY < kListY || a_nY >= kListTop) {
            return kHolderColour;
        }
        // Item i covers the rows top - 40 (i + 1) + s .. top - 40 i + s.
        for (int32_t i = l_nFirst; i <= l_nLast; ++i) {
            // At offset 130 item 3 spans rows 200 to 239 and is cut at 230, while item 7 ends at
            // row 40. Rows 30 to 39 then belong to item 8, which is outside the window of five, so
            // the list's background is expected there.
            const int32_t l_nBottom = kListTop - kItemHeight * (i + 1) + r_case.m_nOffset;
            if (a_nY >= l_nBottom && a_nY < l_nBottom + kItemHeight) {
                return ItemColour(i);
            }
        }
        return kListColour;
    };
    // Leaves out four rows around each item edge and each end of the visible area, where a slight
    // shift in rasterizing would change the colour. Ten items have eleven edges, hence the
    // inclusive bound.
    auto l_nearEdge = [&](int32_t a_nY) {
        for (int32_t i = 0; i <= kItems; ++i) {
            const int32_t l_nEdge = kListTop - kItemHeight * i + r_case.m_nOffset;
            if (a_nY >= l_nEdge - 2 && a_nY <= l_nEdge + 1) {
                return true;
            }
        }
        return a_nY >= kListY - 2 && a_nY <= kListY + 1;
    };
    int32_t l_nProbed = 0;
    for (int32_t y = kListY - 20; y < kListTop + 20; ++y) {
        if (l_nearEdge(y) || (y >= kListTop - 2 && y <= kListTop + 1)) {
            continue;
        }
        const std::array<uint8_t, 3> l_want = l_expected(y);
        const Rgba l_seen = l_image.Get(kListX + kListWidth / 2, y);
        ++l_nProbed;
        EXPECT_NEAR(l_seen.m_nR, l_want[0], 3) << "row " << y;
        EXPECT_NEAR(l_seen.m_nG, l_want[1], 3) << "row " << y;
        EXPECT_NEAR(l_seen.m_nB, l_want[2], 3) << "row " << y;
    }
    // Guards against the skipping swallowing the test: of 240 rows, 208 to 216 are compared,
    // depending on the offset.
    EXPECT_GT(l_nProbed, 150);
    // Beside the visible area the items never show.
    const Rgba l_beside = l_image.Get(kListX + kListWidth + 40, kListTop - 20);
    // Green alone settles it: the sheet has 10, the list's background 30 and the items at least
    // 40.
    EXPECT_NEAR(l_beside.m_nG, kHolderColour[1], 3);
}

// The two cases at offset 130 differ in the lowest rows, which show the list's background with a
// window of five and item 8 without one.
INSTANTIATE_TEST_SUITE_P(Offsets, ScrollListPicture,
                         ::testing::Values(PictureCase{"TopWindowed", 0, 5}, PictureCase{"MiddleWindowed", 130, 5},
                                           PictureCase{"EndWindowed", 204, 5}, PictureCase{"MiddleWhole", 130, -1}),
                         [](const ::testing::TestParamInfo<PictureCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

}  // namespace guiscrolllist_test
