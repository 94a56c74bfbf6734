// A list of the demo's creation screen scrolled by a player's input: the class list's own model,
// its entries' and the scroll bar's, made from the demo's model tables as the demo build makes
// them, driven through the GUI manager on the real engine. Thirteen entries of 46 pixels stand in a
// window of 306: the wheel, the scroll bar's arrows, its track and its thumb, and the list keys
// each reach the last entry, and a key keeps the selected entry in view.
#include "guitoolkit/guiscrolllist.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "qddemobuild/guicontent.h"
#include "testsupport/guienvironment.h"
#include "testsupport/guimodelwriter.h"

namespace guilistscrolling_test {

constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;
constexpr int32_t kEntries = 13;
// The list's lower left corner on the screen (pixels, y up).
constexpr int32_t kListX = 100;
constexpr int32_t kListY = 100;

// The line of the demo's model tables that makes the model.
std::string DemoModelLine(const std::string& a_sTable, const std::string& a_sModel)
{
    std::ifstream l_in(std::string(QDV_SOURCE_DIR) + "/data/demo/gui/" + a_sTable, std::ios::binary);
    for (std::string l_sLine; std::getline(l_in, l_sLine);) {
        if (l_sLine.rfind(a_sModel + " ", 0) == 0) {
            return l_sLine;
        }
    }
    return std::string();
}

class ListPanel : public CPanel {
public:
    void Refresh() override { m_list.Refresh(); }
    CGuiScrollList m_list;
};

class SelectionOwner {
public:
    int OnSelected(int32_t a_nIndex)
    {
        m_aSelections.push_back(a_nIndex);
        return 0;
    }
    std::vector<int32_t> m_aSelections;
};

class ListScrolling : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_env.IsReady()) << m_env.Error();
        WriteModel(qdv::test::FlatPanelModel("GUI_mouse", 4, 4, {255, 255, 0}));
        WriteModel(qdv::test::FlatPanelModel("GUI_SCREEN", kScreenWidth, kScreenHeight, {20, 20, 20}));
        qdv::test::GuiModel l_empty;
        l_empty.m_sName = "GUI_EMPTY";
        l_empty.m_nodes = {{"root", 0, 0, 0}};
        WriteModel(l_empty);
        qdv::test::GuiModel l_holder = qdv::test::FlatPanelModel("tst_holder", kScreenWidth, kScreenHeight, {10, 10, 10});
        l_holder.m_nodes = {{"list", kListX, kListY, 1}};
        WriteModel(l_holder);
        for (const auto& [l_pTable, l_pModel] : {std::pair{"hud/hud.models", "SCROLLBAR_SIMPLE"},
                                                std::pair{"hud/hud.models", "PB_SCRL_UP"},
                                                std::pair{"hud/hud.models", "PB_SCRL_DOWN"},
                                                std::pair{"chargen/chargen.models", "CTL_CG_CLASSLIST"},
                                                std::pair{"chargen/chargen.models", "CTL_CG_BTN_CLASS"}}) {
            WriteDemoModel(l_pTable, l_pModel);
        }
        m_pGui = std::make_unique<CGuiMan>();
        m_pGui->Initialize();
        m_pGui->OnScreenResize(kScreenWidth, kScreenHeight);
        // The list loads its carrier as it is made: after the models are written.
        m_pPanel = std::make_unique<ListPanel>();
        m_pPanel->LoadModel("tst_holder");
        m_pPanel->SetScreenPosition(0, 0);
        List().LoadModel("CTL_CG_CLASSLIST");
        List().AttachToNode(m_pPanel.get(), "list");
        for (int32_t i = 0; i < kEntries; ++i) {
            auto* l_pEntry = new CGuiCheckBox();
            l_pEntry->LoadModel("CTL_CG_BTN_CLASS");
            List().AddItem(l_pEntry, i);
        }
        List().m_tabs.SetSelectionCallback(&m_owner, &SelectionOwner::OnSelected);
        m_pPanel->Open();
        List().m_tabs.Select(0);
        Frame();
        ASSERT_EQ(List().m_nItemHeight, 46);
        ASSERT_EQ(List().m_nVisibleHeight, 306);
    }
    void TearDown() override
    {
        m_pPanel.reset();
        m_pGui.reset();
    }
    void WriteModel(const qdv::test::GuiModel& a_model)
    {
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), a_model)) << a_model.m_sName;
    }
    void WriteDemoModel(const std::string& a_sTable, const std::string& a_sModel)
    {
        qdv::demobuild::GuiModelLine l_line;
        std::string l_sError;
        ASSERT_TRUE(qdv::demobuild::ParseGuiModelLine(DemoModelLine(a_sTable, a_sModel), l_line, l_sError))
            << a_sModel << ": " << l_sError;
        std::string l_sName = a_sModel;
        for (char& r_c : l_sName) {
            r_c = static_cast<char>(std::tolower(static_cast<unsigned char>(r_c)));
        }
        ASSERT_TRUE(m_env.Install().WriteFile(l_sName + ".mdl", qdv::demobuild::GuiModelText(l_line)));
    }
    CGuiScrollList& List() { return m_pPanel->m_list; }
    // A frame as the client runs it: the GUI's objects, then the time of the pointer's capture.
    void Frame()
    {
        m_env.LoadTextures();
        m_pGui->Update(0.02f);
        m_pGui->UpdateTooltip(20000);
    }
    // Where a node of a model lies on the screen, in pixels (y up).
    static std::pair<int32_t, int32_t> ScreenOf(Gob* a_pModel, const char* a_pNode)
    {
        Vector l_vAt{0.0f, 0.0f, 0.0f};
        a_pModel->Update(0.0f);
        a_pModel->GetPartWorldTransform(a_pNode, &l_vAt, nullptr);
        return {static_cast<int32_t>(std::lround(l_vAt.x * 100.0f)), static_cast<int32_t>(std::lround(l_vAt.y * 100.0f))};
    }
    // Where the entry's face stands: the entries hang one below the other from "listitem", which
    // rides on the scrolled pane; a face stands 44 pixels high above its "root", the next entry
    // hangs 46 below. Its lower left corner.
    std::pair<int32_t, int32_t> EntryAt(int32_t a_nEntry)
    {
        Gob* l_pList = List().GetModel();
        CGuiObject::PoseNow(l_pList);
        const auto [l_nX, l_nY] = ScreenOf(l_pList, "listitem");
        return {l_nX, l_nY - 46 * a_nEntry};
    }
    // Whether the whole entry lies between the list's "bottom" and "top".
    bool Shows(int32_t a_nEntry)
    {
        const int32_t l_nBottom = EntryAt(a_nEntry).second;
        return l_nBottom >= ScreenOf(List().GetModel(), "bottom").second &&
               l_nBottom + 44 <= ScreenOf(List().GetModel(), "top").second;
    }
    void MoveTo(int32_t a_nX, int32_t a_nY)
    {
        Frame();
        m_pGui->OnMouseMove(a_nX, a_nY);
        Frame();
    }
    void Press(int32_t a_nX, int32_t a_nY)
    {
        MoveTo(a_nX, a_nY);
        m_pGui->OnLeftButtonDown(0);
        Frame();
    }
    void Release()
    {
        m_pGui->OnLeftButtonUp();
        Frame();
    }
    void Key(int32_t a_nKey)
    {
        m_pGui->OnKeyDown(a_nKey, 0);
        Frame();
    }
    // The scroll bar's own place for a point along its track (pixels below "min").
    std::pair<int32_t, int32_t> OnTrack(int32_t a_nBelow)
    {
        const auto [l_nX, l_nY] = ScreenOf(List().m_scrollBar.GetModel(), "min");
        return {l_nX, l_nY - a_nBelow};
    }
    int32_t Position() { return List().m_scrollBar.m_nPosition; }
    int32_t Last() { return List().m_scrollBar.m_nRange - 1; }

    qdv::test::GuiEnvironment m_env{kScreenWidth, kScreenHeight};
    std::unique_ptr<CGuiMan> m_pGui;
    std::unique_ptr<ListPanel> m_pPanel;
    SelectionOwner m_owner;
};

TEST_F(ListScrolling, TheWheelTurnsThreeEntriesANotchDownToTheLastEntry)
{
    EXPECT_TRUE(Shows(0));
    EXPECT_FALSE(Shows(kEntries - 1));
    MoveTo(kListX + 100, kListY + 150);
    EXPECT_EQ(m_pGui->OnMouseWheel(-1), 1);
    Frame();
    EXPECT_EQ(Position(), 3 * 46);
    EXPECT_FALSE(Shows(0));
    m_pGui->OnMouseWheel(-5);
    Frame();
    EXPECT_EQ(Position(), Last());
    EXPECT_TRUE(Shows(kEntries - 1));
    m_pGui->OnMouseWheel(10);
    Frame();
    EXPECT_EQ(Position(), 0);
    EXPECT_TRUE(Shows(0));
}

TEST_F(ListScrolling, TheScrollBarsArrowStepsAnEntryAndItsTrackAPage)
{
    // The arrows' faces: 12 pixels below the bar's "down", above its "up".
    const auto [l_nDownX, l_nDownY] = ScreenOf(List().m_scrollBar.GetModel(), "down");
    Press(l_nDownX, l_nDownY - 6);
    Release();
    EXPECT_EQ(Position(), 46);
    EXPECT_FALSE(Shows(0));
    EXPECT_TRUE(Shows(1));
    // The track below the thumb: a page at the first tick (the window is longer than what is
    // left below it), then the thumb has passed the pointer and the steps stop.
    const auto [l_nTrackX, l_nTrackY] = OnTrack(300);
    Press(l_nTrackX, l_nTrackY);
    EXPECT_EQ(Position(), Last());
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    Release();
    EXPECT_EQ(Position(), Last());
    EXPECT_TRUE(Shows(kEntries - 1));
    const auto [l_nUpX, l_nUpY] = ScreenOf(List().m_scrollBar.GetModel(), "up");
    Press(l_nUpX, l_nUpY + 6);
    Release();
    EXPECT_EQ(Position(), Last() - 46);
}

TEST_F(ListScrolling, TheThumbDraggedToTheTracksEndShowsTheLastEntry)
{
    const auto [l_nThumbX, l_nThumbY] = ScreenOf(List().m_scrollBar.GetModel(), "thumb");
    Press(l_nThumbX, l_nThumbY - 10);
    ASSERT_EQ(m_pGui->GetCapture(), &List().m_scrollBar) << "the thumb takes the pointer";
    const auto [l_nEndX, l_nEndY] = OnTrack(320);
    for (int32_t l_nY = l_nThumbY - 10; l_nY > l_nEndY; l_nY -= 40) {
        MoveTo(l_nEndX, l_nY);
    }
    MoveTo(l_nEndX, l_nEndY);
    Release();
    EXPECT_EQ(Position(), Last());
    EXPECT_TRUE(Shows(kEntries - 1));
    EXPECT_TRUE(m_owner.m_aSelections.empty()) << "scrolling selects nothing";
}

struct KeyCase {
    const char* name;
    std::vector<int32_t> keys;
    int32_t selected;
};

void PrintTo(const KeyCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class ListScrollingKeys : public ListScrolling, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ListScrollingKeys, MoveTheSelectionAsAClickWouldAndKeepItInView)
{
    const KeyCase& r_case = GetParam();
    // A click on an entry gives the list the keys.
    const auto [l_nX, l_nY] = EntryAt(0);
    Press(l_nX + 100, l_nY + 22);
    Release();
    ASSERT_EQ(m_pGui->GetFocus(), &List());
    m_owner.m_aSelections.clear();
    for (const int32_t l_nKey : r_case.keys) {
        Key(l_nKey);
    }
    EXPECT_EQ(List().GetSelection(), r_case.selected);
    ASSERT_FALSE(m_owner.m_aSelections.empty());
    EXPECT_EQ(m_owner.m_aSelections.back(), r_case.selected) << "the owner hears the key's choice";
    EXPECT_TRUE(Shows(r_case.selected));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ListScrollingKeys,
    ::testing::Values(KeyCase{"DownStepsOneEntry", {CGuiScrollList::kKeyDown}, 1},
                      KeyCase{"DownPastTheWindowScrolls",
                              std::vector<int32_t>(8, CGuiScrollList::kKeyDown), 8},
                      KeyCase{"EndGoesToTheLast", {CGuiScrollList::kKeyEnd}, kEntries - 1},
                      KeyCase{"DownAtTheEndStays", {CGuiScrollList::kKeyEnd, CGuiScrollList::kKeyDown}, kEntries - 1},
                      KeyCase{"HomeComesBackFromTheEnd", {CGuiScrollList::kKeyEnd, CGuiScrollList::kKeyHome}, 0},
                      KeyCase{"PageDownGoesAWindowOn", {CGuiScrollList::kKeyPageDown}, 6},
                      KeyCase{"PageUpFromTheEnd", {CGuiScrollList::kKeyEnd, CGuiScrollList::kKeyPageUp}, kEntries - 7},
                      KeyCase{"UpFromTheEnd", {CGuiScrollList::kKeyEnd, CGuiScrollList::kKeyUp}, kEntries - 2}),
    [](const ::testing::TestParamInfo<KeyCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(ListScrolling, AListUnderThePointerTakesTheKeysBeforeAnyClick)
{
    ASSERT_EQ(m_pGui->GetFocus(), nullptr);
    const auto [l_nX, l_nY] = EntryAt(2);
    MoveTo(l_nX + 100, l_nY + 22);
    Key(CGuiScrollList::kKeyEnd);
    EXPECT_EQ(List().GetSelection(), kEntries - 1);
    EXPECT_TRUE(Shows(kEntries - 1));
}

}  // namespace guilistscrolling_test
