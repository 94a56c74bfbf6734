// The icon list over real GUI models: a box three rows tall, each row's icon read back as where it
// hangs (on the list's "icon", on another row's icon, out of view, or nowhere).
#include "clientchargen/guiiconlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "guitoolkit/guifont.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panel.h"
#include "lumarin/gob.h"
#include "lumarin/lumfont.h"
#include "lumarin/lumstring.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "testsupport/fontwriter.h"
#include "testsupport/guienvironment.h"
#include "testsupport/guimodelwriter.h"

namespace iconlist_test {
namespace {

constexpr int32_t kScreenWidth = 200;
constexpr int32_t kScreenHeight = 150;

class IconListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_env.IsReady()) << m_env.Error();
        WriteQuad("GUI_mouse", 4, 4, {255, 255, 0}, {{"root", 0.0f, 0.0f, 0.0f}});
        WriteQuad("GUI_SCREEN", kScreenWidth, kScreenHeight, {20, 20, 20});
        WriteQuad("GUI_empty", 1, 1, {0, 0, 0});
        WriteQuad("tst_holder", kScreenWidth, kScreenHeight, {10, 10, 10}, {{"slot", 20.0f, 20.0f, 1.0f}});
        WriteQuad("tst_row", 20, 20, {0, 200, 0}, {{"root", 0, 0, 0}, {"NextLink", 0, -21, 0}});
        qdv::test::GuiModel l_box = qdv::test::ListBoxModel("tst_iconbox", 100, 63, {0, 0, 120});
        l_box.m_nodes.push_back({"icon", -20.0f, 63.0f, 0.0f});
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), l_box));
        WriteFont();
        m_pGui = std::make_unique<CGuiMan>();
        m_pGui->Initialize();
        m_pGui->OnScreenResize(kScreenWidth, kScreenHeight);
        m_panel.LoadModel("tst_holder");
        m_panel.SetScreenPosition(0, 0);
        m_panel.Open();
        m_pList = std::make_unique<CGuiIconList>();
        m_pList->LoadModel("tst_iconbox");
        m_pList->AttachToNode(&m_panel, "slot");
        m_pList->m_text.SetFont(GuiDialogFont());
        m_pList->SetRowModel("tst_row");
    }
    void TearDown() override
    {
        m_pList.reset();
        m_pGui.reset();
        DeleteAllFonts();
    }
    void WriteQuad(const std::string& a_sName, float a_fWidth, float a_fHeight, std::array<uint8_t, 3> a_colour,
                   std::vector<qdv::test::GuiNode> a_nodes = {})
    {
        qdv::test::GuiModel l_model = qdv::test::FlatPanelModel(a_sName, a_fWidth, a_fHeight, a_colour);
        l_model.m_nodes = std::move(a_nodes);
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), l_model)) << a_sName;
    }
    void WriteFont()
    {
        qdv::test::GeneratedFont l_font;
        l_font.m_nWidth = 128;
        l_font.m_nHeight = 16;
        l_font.m_fFontHeight = 0.16f;
        l_font.m_fBaselineHeight = 0.12f;
        l_font.m_fTextureWidth = 1.28f;
        l_font.m_fSpacingR = 0.01f;
        const char* l_pLetters = "abcdefghij";
        for (int i = 0; l_pLetters[i] != '\0'; ++i) {
            l_font.m_glyphs.push_back({static_cast<uint8_t>(l_pLetters[i]), 10 * i, 0, 10, 16});
        }
        l_font.m_glyphs.push_back({' ', 100, 0, 4, 16});
        l_font.m_glyphs.push_back({'\n', 0, 0, 0, 16});
        ASSERT_TRUE(qdv::test::WriteGeneratedFont(m_env.Install(), GuiDialogFont(), l_font));
    }
    void Frame()
    {
        m_env.LoadTextures();
        m_pGui->Update(0.0f);
        m_pList->UpdateWindow();
    }
    void AddRows(int32_t a_nCount)
    {
        static const char* const kTexts[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
        for (int32_t i = 0; i < a_nCount; ++i) {
            m_pList->AddRow(i, "ic_row", kTexts[i % 8]);
        }
    }
    // "A" on the anchor, "<k>" on row k's icon, "x" out of view, "-" hung nowhere.
    std::string Place(int32_t a_nRow) const
    {
        const CGuiObject* l_pIcon = m_pList->GetIcon(a_nRow);
        auto* l_pBehavior = l_pIcon->m_pModel != nullptr
                                ? dynamic_cast<CGuiAttachBehavior*>(
                                      l_pIcon->m_pModel->GetAttachBehavior(CGuiAttachBehavior::kTypeGuiAttach))
                                : nullptr;
        if (l_pBehavior == nullptr) {
            return "-";
        }
        if (l_pBehavior->IsDislodged()) {
            return "x";
        }
        if (l_pIcon->m_pParent == m_pList.get()) {
            return "A";
        }
        for (int32_t i = 0; i < m_pList->GetRowCount(); ++i) {
            if (m_pList->GetIcon(i) == l_pIcon->m_pParent) {
                return std::to_string(i);
            }
        }
        return "?";
    }
    // The height of the list model's node "scrollpane".
    float PaneY() const
    {
        Vector l_vAt{0.0f, 0.0f, 0.0f};
        Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        m_pList->m_pModel->GetPartTransform("scrollpane", &l_vAt, &l_rotation);
        return l_vAt.y;
    }
    // The places of every row, "x" and "-" both counting as not shown.
    std::vector<std::string> Places() const
    {
        std::vector<std::string> l_places;
        for (int32_t i = 0; i < m_pList->GetRowCount(); ++i) {
            const std::string l_sPlace = Place(i);
            l_places.push_back(l_sPlace == "-" ? "x" : l_sPlace);
        }
        return l_places;
    }

    qdv::test::GuiEnvironment m_env{kScreenWidth, kScreenHeight};
    std::unique_ptr<CGuiMan> m_pGui;
    CPanel m_panel;
    std::unique_ptr<CGuiIconList> m_pList;
};

using Rows = std::vector<std::string>;

TEST_F(IconListTest, AddedRowsHangTheFirstIconOnTheAnchorAndTheRestOnTheirPredecessors)
{
    AddRows(3);
    EXPECT_EQ(Places(), (Rows{"A", "0", "1"}));
    EXPECT_EQ(m_pList->GetLine(2), "c");
    EXPECT_EQ(m_pList->m_rowValues.num, 3);
    EXPECT_EQ(m_pList->m_rowValues.element[2], 2);
}

TEST_F(IconListTest, ScrollingOneRowTakesDownTheIconThatLeftAndHangsTheOneThatCame)
{
    AddRows(6);
    Frame();
    ASSERT_EQ(m_pList->m_text.GetView().m_nVisibleLines, 3) << "the box shows three rows";
    EXPECT_EQ(Places(), (Rows{"A", "0", "1", "x", "x", "x"}));
    m_pList->OnScroll(1);
    Frame();
    EXPECT_EQ(Places(), (Rows{"x", "A", "1", "2", "x", "x"}));
    m_pList->OnScroll(3);
    Frame();
    EXPECT_EQ(Places(), (Rows{"x", "x", "x", "A", "3", "4"}));
    m_pList->OnScroll(0);
    Frame();
    EXPECT_EQ(Places(), (Rows{"A", "0", "1", "x", "x", "x"}));
}

// The scroll bar (in line or pixel mode) and the owners scroll through the text part: each of its
// two scrolls moves the pane and the icons along at once, before any frame.
TEST_F(IconListTest, ScrollsOfTheTextPartMoveThePaneAndTheIcons)
{
    AddRows(6);
    Frame();
    const float l_fRow = static_cast<float>(m_pList->m_nRowHeight) * 0.01f;
    m_pList->m_text.ScrollToLine(2);
    EXPECT_NEAR(PaneY(), 2.0f * l_fRow, 1e-4f);
    EXPECT_EQ(m_pList->m_text.GetView().m_nFirstLine, 2);
    EXPECT_EQ(Place(2), "A");
    EXPECT_EQ(Place(0), "x");
    // In pixel mode the box lays its text out for the bar.
    m_pList->SetPixelScrolling();
    m_pList->UpdateScrollBar();
    m_pList->m_text.ScrollToPixel(30.0f);
    EXPECT_NEAR(PaneY(), 0.30f, 1e-4f);
    EXPECT_EQ(m_pList->m_text.GetView().m_nFirstLine, 1);
    EXPECT_EQ(Place(1), "A");
    EXPECT_EQ(Place(2), "1");
}

TEST_F(IconListTest, RemovingRowsKeepsTheVisibleIconsHung)
{
    AddRows(5);
    Frame();
    m_pList->OnScroll(1);
    Frame();
    ASSERT_EQ(Places(), (Rows{"x", "A", "1", "2", "x"}));
    // The top visible row goes: the rows below it move up into view.
    m_pList->RemoveRow(1);
    Frame();
    EXPECT_EQ(m_pList->GetRowCount(), 4);
    EXPECT_EQ(m_pList->GetLine(1), "c");
    const int32_t l_nTop = m_pList->m_text.GetView().m_nFirstLine;
    const Rows l_places = Places();
    for (int32_t i = 0; i < 4; ++i) {
        const bool l_bInView = i >= l_nTop && i < l_nTop + 3;
        if (!l_bInView) {
            EXPECT_EQ(l_places[i], "x") << i;
        } else if (i == l_nTop) {
            EXPECT_EQ(l_places[i], "A") << i;
        } else {
            EXPECT_EQ(l_places[i], std::to_string(i - 1)) << i;
        }
    }
    // The first row goes while it is out of view; the follower never hangs on the dead icon.
    m_pList->RemoveRow(0);
    Frame();
    EXPECT_EQ(m_pList->GetRowCount(), 3);
    EXPECT_EQ(Places(), (Rows{"A", "0", "1"}));
}

TEST_F(IconListTest, RemoveAllRowsEmptiesTheListAndDoesNothingOnAnEmptyOne)
{
    m_pList->RemoveAllRows();
    EXPECT_EQ(m_pList->GetRowCount(), 0);
    AddRows(4);
    Frame();
    m_pList->RemoveAllRows();
    EXPECT_EQ(m_pList->GetRowCount(), 0);
    EXPECT_EQ(m_pList->m_rowValues.num, 0);
    EXPECT_EQ(m_pList->m_text.GetString()->GetLineCount(), 0);
    m_pList->RemoveAllRows();
    AddRows(1);
    EXPECT_EQ(Places(), (Rows{"A"}));
}

// The sheet fills its list and then moves the list's lower edge to its bar: the list opens on its
// first rows, although a box that showed its end (an empty one does) keeps following it as a log.
TEST_F(IconListTest, MovingTheLowerEdgeOfARefilledListKeepsItsFirstRowsInView)
{
    Frame();
    ASSERT_TRUE(m_pList->IsShowingEnd());
    Vector l_vText1{0.0f, 0.0f, 0.0f};
    Vector l_vScrollMax{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_NE(m_pList->m_pModel->GetPartTransform("text1", &l_vText1, &l_rotation), 0);
    ASSERT_NE(m_pList->m_pModel->GetPartTransform("scrollmax", &l_vScrollMax, &l_rotation), 0);
    AddRows(6);
    m_pList->ResizeKeepingTop(l_vText1.y, l_vScrollMax.y);
    Frame();
    EXPECT_EQ(m_pList->m_text.GetView().m_nFirstLine, 0);
    EXPECT_EQ(Place(0), "A");

    // The same refill moved as a plain scroll box follows the end: what the list must not do.
    m_pList->RemoveAllRows();
    Frame();
    AddRows(6);
    m_pList->Resize(l_vText1.y, l_vScrollMax.y);
    EXPECT_GT(m_pList->m_text.GetView().m_nFirstLine, 0);
}

TEST_F(IconListTest, RowIconsUseTheRowModelInForceWhenTheyAreAdded)
{
    WriteQuad("tst_row_empty", 20, 20, {0, 0, 0}, {{"NextLink", 0, -21, 0}});
    m_pList->SetRowModel("tst_row_empty");
    AddRows(1);
    m_pList->SetRowModel(nullptr);
    EXPECT_EQ(m_pList->GetRowModel(), CGuiIconList::kDefaultRowModel);
    ASSERT_NE(m_pList->GetIcon(0)->m_pModel, nullptr);
    EXPECT_NE(m_pList->GetIcon(0)->m_pModel->FindPart("NextLink"), nullptr);
}

}  // namespace
}  // namespace iconlist_test
