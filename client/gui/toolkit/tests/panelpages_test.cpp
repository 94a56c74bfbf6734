// Page panels: tabs chained from the panel's "tabs" node switch between pages that a factory makes
// on demand and that hang on the panel's "pages" node.
#include "guitoolkit/panelpages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "guitoolkit/guicheckbox.h"
#include "guitoolkitfixture.h"

namespace panelpages_test {

using guitoolkit_test::RecordingPanel;

// The fixture owns the tabs and pages that the panel only points to. The factory and the change
// callback write down their indices in order, so a test can tell a page that was made from a page
// that was merely shown.
class PanelPagesTest : public guitoolkit_test::GuiToolkitTest {
protected:
    static constexpr int32_t kPages = 3;

    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        // The positions here fix the click points: the first tab covers x 10 to 50 and y 120 to
        // 140, and the "next" node puts each following tab 50 pixels further right.
        WriteQuad("tst_pages", 200, 150, {10, 10, 10}, {}, {{"tabs", 10, 120, 1}, {"pages", 10, 10, 1}});
        WriteQuad("tst_tab", 40, 20, {0, 200, 0}, {"checkedup", "uncheckedup", "checkeddown", "uncheckeddown"},
                  {{"next", 50, 0, 0}});
        m_panel.LoadModel("tst_pages");
        m_panel.SetPageChangedCallback(this, &PanelPagesTest::OnPageChanged);
        for (int32_t i = 0; i < kPages; ++i) {
            m_tabs.push_back(std::make_unique<CGuiCheckBox>());
            m_tabs.back()->LoadModel("tst_tab");
            m_pages.push_back(std::make_unique<RecordingPanel>());
            m_pages.back()->LoadModel("tst_small");
            // AddPage answers the number of pages so far, 1 to 3, while the factory and the
            // callbacks get indices that start at 0.
            EXPECT_EQ(m_panel.AddPage(this, &PanelPagesTest::MakePage, m_tabs.back().get()), i + 1);
        }
    }

    // The index is noted before the failure switch is looked at, so m_aMade lists refused requests
    // too. The index goes into m_pages unchecked, so a page added beyond kPages must not be
    // selected with this factory.
    static CGuiObject* MakePage(void* a_pData, int32_t a_nIndex)
    {
        auto* l_pTest = static_cast<PanelPagesTest*>(a_pData);
        l_pTest->m_aMade.push_back(a_nIndex);
        return l_pTest->m_bFactoryFails ? nullptr : l_pTest->m_pages[static_cast<size_t>(a_nIndex)].get();
    }
    void OnPageChanged(int32_t a_nIndex) { m_aChanged.push_back(a_nIndex); }
    // Aims at the middle of a tab: tab 2 starts at x = 110, so the pointer goes to 30 + 100 = 130.
    void ClickTab(int32_t a_nTab)
    {
        Frame();
        m_pGui->OnMouseMove(30 + 50 * a_nTab, 130);
        Frame();
        m_pGui->OnLeftButtonDown(0);
        Frame();
        m_pGui->OnLeftButtonUp();
    }
    // A page counts as shown only if the panel names it, it hangs on the panel and its model is in
    // the scene of the panel's layer. The layer is tested for null before its scene is read.
    bool Shows(int32_t a_nPage) const
    {
        const RecordingPanel& r_page = *m_pages[static_cast<size_t>(a_nPage)];
        return m_panel.GetShownPage() == &r_page && r_page.m_pParent == &m_panel && m_panel.GetLayer() != nullptr &&
               r_page.m_pModel->GetScene() == m_panel.GetLayer()->m_pScene;
    }

    // Members die in reverse order, so the panel goes before the tabs and pages it refers to. Keep
    // m_panel below both vectors.
    std::vector<std::unique_ptr<RecordingPanel>> m_pages;
    std::vector<std::unique_ptr<CGuiCheckBox>> m_tabs;
    CPanelPages m_panel;
    std::vector<int32_t> m_aMade;
    std::vector<int32_t> m_aChanged;
    bool m_bFactoryFails = false;
};

TEST_F(PanelPagesTest, TheFirstTabHangsOnTheTabsNodeAndTheRestChainOnIt)
{
    EXPECT_EQ(m_tabs[0]->m_pParent, &m_panel);
    EXPECT_EQ(m_tabs[1]->m_pParent, m_tabs[0].get());
    EXPECT_EQ(m_tabs[2]->m_pParent, m_tabs[1].get());

    CGuiCheckBox l_loose;
    l_loose.LoadModel("tst_tab");
    EXPECT_EQ(m_panel.AddPageUnchained(this, &PanelPagesTest::MakePage, &l_loose), kPages + 1);
    EXPECT_EQ(l_loose.m_pParent, nullptr) << "an unchained tab hangs nowhere";
    EXPECT_EQ(l_loose.m_pTabGroup, &m_panel.m_tabs);
}

TEST_F(PanelPagesTest, SelectingAPageMakesItOnceAndTakesTheOldOneOff)
{
    m_panel.Open();
    m_panel.SelectPage(1);
    EXPECT_TRUE(Shows(1));
    EXPECT_TRUE(m_tabs[1]->IsChecked());
    // Selecting the shown page again reaches neither the factory nor the callback, which is why
    // m_aChanged ends as 1, 2 and not 1, 1, 2.
    m_panel.SelectPage(1);
    EXPECT_EQ(m_aMade, std::vector<int32_t>{1}) << "the page shown is not made again";
    m_panel.SelectPage(2);
    EXPECT_TRUE(Shows(2));
    EXPECT_FALSE(m_tabs[1]->IsChecked());
    EXPECT_EQ(m_pages[1]->m_pParent, nullptr);
    EXPECT_EQ(m_pages[1]->m_pModel->GetScene(), nullptr);
    EXPECT_EQ(m_aMade, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(m_aChanged, (std::vector<int32_t>{1, 2}));
}

TEST_F(PanelPagesTest, ClickingATabShowsItsPageAndClickingItAgainRebuildsNothing)
{
    m_panel.Open();
    ClickTab(2);
    EXPECT_TRUE(Shows(2));
    // The repeated click still plays its sound, so three clicks give three sounds but only two
    // made pages.
    ClickTab(2);
    ClickTab(0);
    EXPECT_TRUE(Shows(0));
    EXPECT_EQ(m_aMade, (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(m_env.GuiSounds(), (std::vector<std::string>{"gui_select", "gui_select", "gui_select"}));
}

TEST_F(PanelPagesTest, APagePanelHearsThatThePanelOpened)
{
    // A page may be made while the panel is closed. It then hears of the opening from Open()
    // itself, whereas page 1 below is told as soon as it is selected.
    m_panel.SelectPage(0);
    EXPECT_TRUE(m_pages[0]->m_aNotices.empty()) << "the panel is closed";
    m_panel.Open();
    EXPECT_EQ(m_pages[0]->m_aNotices, std::vector<uint32_t>{CPanel::kNoticeOpenedShown});
    m_panel.SelectPage(1);
    EXPECT_EQ(m_pages[1]->m_aNotices, std::vector<uint32_t>{CPanel::kNoticeOpenedShown}) << "made while open";
}

TEST_F(PanelPagesTest, AFactoryWithoutAPageOrAnUnknownIndexShowsNothingButTheChangeIsTold)
{
    m_panel.Open();
    m_panel.SelectPage(0);
    m_bFactoryFails = true;
    // The refused request still takes page 0 off and is reported as a change to 1.
    m_panel.SelectPage(1);
    EXPECT_EQ(m_panel.GetShownPage(), nullptr);
    EXPECT_EQ(m_pages[0]->m_pModel->GetScene(), nullptr);
    // Indices outside the added pages stop earlier: neither 7 nor -1 appears in m_aMade or
    // m_aChanged.
    m_panel.SelectPage(7);
    m_panel.SelectPage(-1);
    EXPECT_EQ(m_aMade, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(m_aChanged, (std::vector<int32_t>{0, 1}));
}

TEST_F(PanelPagesTest, TabsAreBackInTheSceneWhenThePanelIsShownAgain)
{
    m_panel.Open();
    m_panel.Hide();
    m_panel.Unhide();
    for (const auto& r_tab : m_tabs) {
        EXPECT_EQ(r_tab->m_pModel->GetScene(), m_panel.GetLayer()->m_pScene);
    }
}

TEST_F(PanelPagesTest, ADyingPanelLetsGoOfItsShownPage)
{
    // The page is declared outside the block so that it outlives the panel and can be examined
    // after the panel's destructor has run.
    RecordingPanel l_page;
    l_page.LoadModel("tst_small");
    {
        CPanelPages l_panel;
        l_panel.LoadModel("tst_pages");
        CGuiCheckBox l_tab;
        l_tab.LoadModel("tst_tab");
        // The page itself travels as the factory's data pointer, so the lambda needs no capture
        // and can pass as a plain function pointer.
        l_panel.AddPage(&l_page, [](void* a_pData, int32_t) { return static_cast<CGuiObject*>(a_pData); }, &l_tab);
        l_panel.Open();
        l_panel.SelectPage(0);
        ASSERT_EQ(l_page.m_pParent, &l_panel);
    }
    EXPECT_EQ(l_page.m_pParent, nullptr);
    EXPECT_EQ(l_page.m_pModel->GetScene(), nullptr);
}

}  // namespace panelpages_test
