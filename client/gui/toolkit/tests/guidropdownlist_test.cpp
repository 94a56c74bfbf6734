// Drop-down lists on the real engine: the open button on a panel, the list of three 21-pixel rows
// popping up at the button's place; presses, hovers and keys go through the GUI manager.
#include "guitoolkit/guidropdownlist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "guitoolkitfixture.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"

namespace guidropdownlist_test {

using guitoolkit_test::GuiToolkitTest;
using guitoolkit_test::kScreenHeight;
using guitoolkit_test::kScreenWidth;
using guitoolkit_test::RecordingPanel;

// The open button's place on the panel, and another button far from the list.
constexpr int32_t kButtonX = 20;
constexpr int32_t kButtonY = 20;
constexpr int32_t kOtherX = 160;
constexpr int32_t kOtherY = 120;
// The popped-up list's rows start 5 pixels in from its frame's corner at the button.
constexpr int32_t kRowsTop = kButtonY + 5 + 63;
constexpr int32_t kRowX = kButtonX + 30;

struct Listener {
    void OnSelected(int32_t a_nRow) { m_aSelected.push_back(a_nRow); }
    void OnOtherPressed() { ++m_nOtherPresses; }

    std::vector<int32_t> m_aSelected;
    int32_t m_nOtherPresses = 0;
};

class GuiDropDownListTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        WriteDialogFont();
        WriteQuad("tst_holder", kScreenWidth, kScreenHeight, {10, 10, 10}, {},
                  {{"slot", static_cast<float>(kButtonX), static_cast<float>(kButtonY), 1.0f},
                   {"other", static_cast<float>(kOtherX), static_cast<float>(kOtherY), 1.0f}});
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ButtonModel("tst_button", 30, 10, {0, 200, 0})));
        ASSERT_TRUE(
            qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ListBoxModel("tst_list", 100, 63, {0, 0, 120})));
        m_panel.LoadModel("tst_holder");
        m_panel.SetScreenPosition(0, 0);
        m_panel.Open();
        m_other.LoadModel("tst_button");
        m_other.AttachToNode(&m_panel, "other");
        m_other.SetPressCallback(&m_listener, &Listener::OnOtherPressed);
        m_pList = std::make_unique<CGuiDropDownList>();
        m_pList->LoadModel("tst_list");
        m_pList->m_text.SetFont(GuiDialogFont());
        for (const char* l_pRow : {"abc", "bcd", "cde"}) {
            m_pList->AddLineText(l_pRow);
        }
        m_pList->m_rowSelected.Set(&m_listener, &Listener::OnSelected);
        m_pList->m_openButton.LoadModel("tst_button");
        m_pList->m_openButton.AttachToNode(&m_panel, "slot");
    }
    void TearDown() override
    {
        m_pList.reset();
        GuiToolkitTest::TearDown();
    }

    // The pointer moves there; the client's hover step tells the GUI what lies under it.
    void PointAt(int32_t a_nX, int32_t a_nY)
    {
        Frame();
        m_pGui->OnMouseMove(a_nX, a_nY);
        m_pGui->SetMouseOver(m_pGui->PickObject(a_nX, a_nY, 0));
        Frame();
    }
    int Press(int32_t a_nX, int32_t a_nY)
    {
        Frame();
        m_pGui->OnMouseMove(a_nX, a_nY);
        Frame();
        const int l_nAnswer = m_pGui->OnLeftButtonDown(0);
        m_pGui->OnLeftButtonUp();
        return l_nAnswer;
    }
    void Open()
    {
        Press(kButtonX + 5, kButtonY + 5);
        ASSERT_TRUE(m_pList->IsListOpen());
    }
    static int32_t RowY(int32_t a_nRow) { return kRowsTop - 21 * a_nRow - 10; }
    uint16_t Colour(int32_t a_nRow) const { return m_pList->m_text.GetString()->GetLineColor(a_nRow); }

    RecordingPanel m_panel;
    CGuiButton m_other;
    Listener m_listener;
    std::unique_ptr<CGuiDropDownList> m_pList;
};

TEST_F(GuiDropDownListTest, TheButtonPopsTheListUpOnTopAtItsPlace)
{
    EXPECT_FALSE(m_pList->IsListOpen());
    EXPECT_EQ(m_pList->m_nHoverRow, -1);
    Open();
    EXPECT_EQ(m_pGui->GetTopPanel(), &m_pList->m_popup);
    EXPECT_EQ(m_pList->m_pParent, &m_pList->m_popup);
    EXPECT_EQ(m_pList->m_popup.m_nFlags & CGuiObject::kFlagModalTop, 0u) << "the list is no modal popup";
    const Vector l_vButton = m_pList->m_openButton.GetModel()->GetPosition();
    const Vector l_vPopup = m_pList->m_popup.GetModel()->GetPosition();
    EXPECT_FLOAT_EQ(l_vPopup.x, l_vButton.x);
    EXPECT_FLOAT_EQ(l_vPopup.y, l_vButton.y);
    // A press on a row is the list box's own.
    Press(kRowX, RowY(1));
    EXPECT_EQ(m_listener.m_aSelected, std::vector<int32_t>{1});
    EXPECT_EQ(m_pList->m_nSelectedRow, 1);
}

TEST_F(GuiDropDownListTest, TheHighlightFollowsThePointerRowByRowAndLeavesWithIt)
{
    Open();
    PointAt(kRowX, RowY(0));
    EXPECT_EQ(m_pList->m_nHoverRow, 0);
    EXPECT_EQ(Colour(0), CGuiDropDownList::kHoverColour);
    PointAt(kRowX, RowY(1));
    EXPECT_EQ(m_pList->m_nHoverRow, 1);
    EXPECT_EQ(Colour(0), CGuiDropDownList::kRestColour);
    EXPECT_EQ(Colour(1), CGuiDropDownList::kHoverColour);
    PointAt(kRowX, RowY(2));
    EXPECT_EQ(Colour(1), CGuiDropDownList::kRestColour);
    EXPECT_EQ(Colour(2), CGuiDropDownList::kHoverColour);
    PointAt(kOtherX + 5, kOtherY + 5);
    EXPECT_EQ(m_pList->m_nHoverRow, -1);
    EXPECT_EQ(Colour(2), CGuiDropDownList::kRestColour);
}

TEST_F(GuiDropDownListTest, APressOutsideClosesTheListAndStillReachesWhatWasPressed)
{
    Open();
    EXPECT_EQ(Press(kOtherX + 5, kOtherY + 5), 1);
    EXPECT_FALSE(m_pList->IsListOpen());
    EXPECT_EQ(m_pGui->GetTopPanel(), nullptr);
    EXPECT_EQ(m_listener.m_nOtherPresses, 1);
    // The rows stay for the next opening.
    Open();
    EXPECT_EQ(m_pList->m_text.GetString()->GetLineCount(), 3);
}

TEST_F(GuiDropDownListTest, EscapeClosesTheListAndIsHandled)
{
    Open();
    EXPECT_EQ(m_pGui->TopPanelEscape(), 1);
    EXPECT_FALSE(m_pList->IsListOpen());
    EXPECT_EQ(m_pGui->GetTopPanel(), nullptr);
}

TEST_F(GuiDropDownListTest, AModalPopupOnTopClosesTheList)
{
    Open();
    RecordingPanel l_modal;
    l_modal.m_pOwner = &m_panel;
    l_modal.LoadModel("tst_small");
    l_modal.OpenOnTop();
    EXPECT_FALSE(m_pList->IsListOpen());
    EXPECT_EQ(m_pGui->GetTopPanel(), &l_modal);
    EXPECT_EQ(m_pGui->m_topPanels.num, 1);
    l_modal.CloseOnTop(0);
}

TEST_F(GuiDropDownListTest, AListDestroyedWhileOpenLeavesNothingOnTheGuisStacks)
{
    Open();
    PointAt(kRowX, RowY(0));
    m_pList.reset();
    EXPECT_EQ(m_pGui->GetTopPanel(), nullptr);
    PointAt(kRowX, RowY(0));
    EXPECT_EQ(m_pGui->PickObject(kRowX, RowY(0), 0), &m_panel) << "nothing is left where the list was";
}

}  // namespace guidropdownlist_test
