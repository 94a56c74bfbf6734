// Viewports listed with their panels and drawn clipped on the offscreen screen, and item chains
// whose window decides which of their objects are in the scene.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "guitoolkit/guiitemchain.h"
#include "guitoolkit/guiviewport.h"
#include "guitoolkitfixture.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "testsupport/guirecorder.h"
#include "testsupport/imagecompare.h"

namespace guiviewport_test {

using guitoolkit_test::GuiToolkitTest;
using guitoolkit_test::RecordingPanel;
using qdv::test::RecordingGuiObject;
using qdv::test::Rgba;

// Shared by the viewport tests. The gui objects and the layer counter they use come from the base
// fixture.
class ViewportTest : public GuiToolkitTest {
protected:
    // Checks both the gui's render list and the layer's own flag. Either one missing reads as not
    // listed, so a true result means the two agree.
    bool Listed(const CGuiViewport& a_viewport) const
    {
        return m_pGui->m_layers.Contains(a_viewport.GetLayer()) != 0 && a_viewport.GetLayer()->m_bListed != 0;
    }
};

TEST_F(ViewportTest, AViewportOwnsANamedLayerOfItsOwn)
{
    // Taken before the viewport exists, so the growth by one and the return to this number can
    // both be put down to the viewport.
    const int32_t l_nBefore = CountGuiLayers();
    {
        // The inner block ends the viewport's life before the final checks, which look at what its
        // destructor leaves behind.
        CGuiViewport l_viewport("guiViewport");
        ASSERT_NE(l_viewport.GetLayer(), nullptr);
        EXPECT_EQ(CountGuiLayers(), l_nBefore + 1);
        EXPECT_STREQ(l_viewport.GetLayer()->m_pScene->GetName(), "sceneGUI_guiViewport");
        EXPECT_EQ(l_viewport.GetCamera(), l_viewport.GetLayer()->m_pCamera);
        EXPECT_FALSE(Listed(l_viewport));
        l_viewport.Show();
        l_viewport.Show();
        EXPECT_EQ(m_pGui->m_layers.num, 1) << "listed once";
    }
    EXPECT_EQ(CountGuiLayers(), l_nBefore);
    EXPECT_EQ(m_pGui->m_layers.num, 0) << "a dying viewport takes its layer off the render list";
}

TEST_F(ViewportTest, TheLayerIsListedWhileThePanelIsOpen)
{
    RecordingPanel l_panel;
    l_panel.LoadModel("tst_wide");
    CGuiViewport l_viewport;
    // Attaching to a closed panel records the parent but lists nothing. From here on the panel's
    // opening and closing drive the layer.
    l_viewport.AttachToPanel(&l_panel);
    EXPECT_EQ(l_viewport.m_pParent, &l_panel);
    EXPECT_FALSE(Listed(l_viewport)) << "the panel is closed";
    l_panel.Open();
    EXPECT_TRUE(Listed(l_viewport));
    l_panel.Close(0);
    EXPECT_FALSE(Listed(l_viewport));
    l_panel.Open();
    EXPECT_TRUE(Listed(l_viewport));
    // Hiding and showing again must not add a second entry. The two entries counted next are the
    // panel's own layer and the viewport's.
    l_panel.Hide();
    l_panel.Unhide();
    EXPECT_EQ(m_pGui->m_layers.num, 2) << "shown again, listed once beside the panel's own layer";
}

TEST_F(ViewportTest, AViewportAttachedToAnOpenPanelIsListedAtOnceButNotToAHiddenOne)
{
    RecordingPanel l_panel;
    OpenAt(l_panel, "tst_wide", 0, 0);
    CGuiViewport l_shown;
    l_shown.AttachToPanel(&l_panel);
    EXPECT_TRUE(Listed(l_shown));
    l_panel.Hide();
    // The panel is still open here, only hidden, so being open is not enough for a new viewport to
    // be listed.
    CGuiViewport l_hidden;
    l_hidden.AttachToPanel(&l_panel);
    EXPECT_FALSE(Listed(l_hidden));
}

TEST_F(ViewportTest, AnyObjectsModelGoesIntoTheLayerItIsGiven)
{
    CGuiViewport l_viewport;
    RecordingGuiObject l_object;
    l_object.PutModelInLayer(l_viewport.GetLayer());
    EXPECT_EQ(l_object.m_pModel, nullptr) << "nothing without a model";
    l_object.LoadModel("tst_small");
    l_object.PutModelInLayer(l_viewport.GetLayer());
    EXPECT_EQ(l_object.m_pModel->m_pScene, l_viewport.GetLayer()->m_pScene);
    // Adding a null model has no result to compare. The step passes if the call simply returns.
    l_viewport.AddModel(nullptr);
    // A null layer takes the model out of its scene instead of leaving it where it was.
    l_object.PutModelInLayer(nullptr);
    EXPECT_EQ(l_object.m_pModel->m_pScene, nullptr);
}

TEST_F(ViewportTest, TheViewportRectSetsTheCamerasViewport)
{
    CGuiViewport l_viewport;
    // A height of 0 is raised to 1, while the 40 given below is kept as it is.
    l_viewport.SetViewportRect(10, 20, 30, 0);
    EXPECT_EQ(l_viewport.GetCamera()->GetViewportHeight(), 1) << "at least a pixel";
    l_viewport.SetViewportRect(10, 20, 30, 40);
    EXPECT_EQ(l_viewport.GetCamera()->GetViewportHeight(), 40);
}

// Drawn: a frame panel at (40, 40) whose nodes a (10, 10) and b (50, 30) clip the viewport, and a
// green sheet larger than the screen in the viewport's scene. The sheet shows only inside the clip.
TEST_F(ViewportTest, TheSubSceneIsDrawnOnlyBetweenTheClipNodes)
{
    // With the frame at (40, 40), node a lands on pixel (50, 50) and node b on (90, 70). The frame
    // itself reaches to (100, 80), which leaves a 10 pixel border around the clip.
    WriteQuad("tst_frame", 60, 40, {60, 60, 60}, {}, {{"a", 10, 10, 0}, {"b", 50, 30, 0}});
    WriteQuad("tst_sheet", 300, 300, {0, 220, 0});
    RecordingPanel l_panel;
    l_panel.LoadModel("tst_frame");
    l_panel.SetScreenPosition(40, 40);
    CGuiViewport l_viewport("clip");
    // This call is the test's only link between viewport and panel. Neither AttachToPanel nor Show
    // is called, yet the sheet must appear once the panel is open.
    l_viewport.SetClip(&l_panel, "a", "b", 1);
    l_panel.Open();
    RecordingGuiObject l_sheet;
    l_sheet.LoadModel("tst_sheet");
    l_viewport.AddModel(l_sheet.m_pModel);
    // In front of the frame's depth, from far below and left of the clip.
    l_sheet.m_pModel->SetPosition(-1.0f, -1.0f, 5.0f);
    m_env.LoadTextures();
    // Clears to black, so a probe that nothing draws over reads 0, 0, 0.
    m_env.ClearFrame(0, 0, 0);
    Frame();
    const qdv::test::RgbaImage l_image = m_env.ReadImage();
    struct Probe {
        int32_t m_nX;
        int32_t m_nY;
        Rgba m_colour;
    };
    const Rgba l_green{0, 220, 0, 255};
    const Rgba l_frame{60, 60, 60, 255};
    const Rgba l_clear{0, 0, 0, 255};
    // The first three probes lie inside the clip, two of them 2 pixels from its corners. The next
    // four lie in the frame's border, for example x 46 left of 50 and x 94 right of 90. The last
    // two lie off the frame, where an unclipped sheet would show green.
    for (const Probe& r_probe : {Probe{52, 52, l_green}, Probe{88, 68, l_green}, Probe{70, 60, l_green},
                                 Probe{46, 60, l_frame}, Probe{94, 60, l_frame}, Probe{70, 45, l_frame},
                                 Probe{70, 75, l_frame}, Probe{20, 20, l_clear}, Probe{150, 120, l_clear}}) {
        const Rgba l_seen = l_image.Get(r_probe.m_nX, r_probe.m_nY);
        // Each colour channel may differ by 3. Alpha is not compared, and the message names the
        // pixel that failed.
        EXPECT_NEAR(l_seen.m_nR, r_probe.m_colour.m_nR, 3) << r_probe.m_nX << "," << r_probe.m_nY;
        EXPECT_NEAR(l_seen.m_nG, r_probe.m_colour.m_nG, 3) << r_probe.m_nX << "," << r_probe.m_nY;
        EXPECT_NEAR(l_seen.m_nB, r_probe.m_colour.m_nB, 3) << r_probe.m_nX << "," << r_probe.m_nY;
    }
}

// ---- Item chains ----

class ItemChainTest : public GuiToolkitTest {
protected:
    static constexpr int32_t kItems = 10;

    void SetUp() override
    {
        // An override replaces the base version, so the base setup is called by hand, ahead of the
        // quads and models that build on it.
        GuiToolkitTest::SetUp();
        WriteQuad("tst_carrier", 1, 1, {0, 0, 0}, {}, {{"root", 0, 0, 0}});
        // Node next lies 40 away from root, the item's own height, so items hung on each other sit
        // edge to edge.
        WriteQuad("tst_item", 40, 40, {0, 0, 200}, {}, {{"root", 0, 0, 0}, {"next", 0, -40, 0}});
        m_carrier.LoadModel("tst_carrier");
        m_viewport.AddModel(m_carrier.m_pModel);
        // The chain gets the same node names the loop below uses: the first object hangs on the
        // carrier's root, each later one on its predecessor's next.
        m_chain.SetCarrier(&m_carrier, "root", "next");
        for (int32_t i = 0; i < kItems; ++i) {
            m_items.push_back(std::make_unique<RecordingGuiObject>());
            m_items.back()->LoadModel("tst_item");
            if (i == 0) {
                m_items[0]->AttachToNode(&m_carrier, "root");
            } else {
                m_items[i]->AttachToNode(m_items[i - 1].get(), "next");
            }
            // Index i equals the current count, so this appends. Until a test edits the chain,
            // chain index and m_items index are the same.
            m_chain.InsertAt(m_items.back().get(), i);
        }
    }
    // The chain's objects that are in the viewport's scene, by their index in the chain.
    std::vector<int32_t> Shown() const
    {
        std::vector<int32_t> l_shown;
        for (int32_t i = 0; i < m_chain.GetCount(); ++i) {
            // Compares scene pointers, so an object counts as shown only in this viewport's scene.
            // Each object in the chain needs a loaded model, since m_pModel is read without a
            // check.
            if (m_chain.GetAt(i)->m_pModel->m_pScene == m_viewport.GetLayer()->m_pScene) {
                l_shown.push_back(i);
            }
        }
        return l_shown;
    }
    // Both ends are included: Range(3, 7) gives five indices. A last index below the first gives
    // an empty list.
    static std::vector<int32_t> Range(int32_t a_nFirst, int32_t a_nLast)
    {
        std::vector<int32_t> l_range;
        for (int32_t i = a_nFirst; i <= a_nLast; ++i) {
            l_range.push_back(i);
        }
        return l_range;
    }

    CGuiViewport m_viewport;
    RecordingGuiObject m_carrier;
    // Owns the items, while the chain is handed plain pointers. An item removed from the chain
    // therefore stays alive and can still be examined.
    std::vector<std::unique_ptr<RecordingGuiObject>> m_items;
    // Declared last and so destroyed first, while the items and the carrier it was given still
    // exist.
    CGuiItemChain m_chain;
};

// One run of window settings and the inclusive range of indices expected to be in the scene
// afterwards.
struct WindowCase {
    const char* m_pName;
    std::vector<std::pair<int32_t, int32_t>> m_windows;  // applied in turn: start, end
    int32_t m_nFirst;
    int32_t m_nLast;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const WindowCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class ItemChainWindowTest : public ItemChainTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ItemChainWindowTest, OnlyTheWindowsObjectsAreInTheScene)
{
    const WindowCase& r_case = GetParam();
    for (const auto& r_window : r_case.m_windows) {
        m_chain.SetWindowStart(r_window.first);
        m_chain.SetWindowEnd(r_window.second);
    }
    EXPECT_EQ(Shown(), Range(r_case.m_nFirst, r_case.m_nLast));
    EXPECT_EQ(m_chain.GetAt(r_case.m_nFirst)->m_pParent, &m_carrier) << "the start hangs on the carrier";
    // Without a window the start reads -1. Otherwise it reads back as the index in force, so a
    // start of 12 in a chain of ten reads 9.
    EXPECT_EQ(m_chain.GetWindowStart(), r_case.m_windows.empty() ? -1 : r_case.m_nFirst);
}

// The cases with two windows check that objects leaving the window go out of the scene and those
// entering come back. LiftedAgain ends with an explicit window over the whole chain, whose start
// reads 0 and not -1.
INSTANTIATE_TEST_SUITE_P(
    Windows, ItemChainWindowTest,
    ::testing::Values(WindowCase{"NoWindowShowsAll", {}, 0, 9}, WindowCase{"ThreeToSeven", {{3, 7}}, 3, 7},
                      WindowCase{"FromTheHead", {{0, 4}}, 0, 4},
                      WindowCase{"PastTheEndStandsForTheLast", {{12, 20}}, 9, 9},
                      WindowCase{"MovedUp", {{3, 7}, {1, 5}}, 1, 5}, WindowCase{"MovedDown", {{1, 5}, {4, 8}}, 4, 8},
                      WindowCase{"LiftedAgain", {{3, 7}, {0, 9}}, 0, 9}),
    [](const auto& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ItemChainTest, AMovedStartHangsBackOnItsPredecessor)
{
    m_chain.SetWindowStart(3);
    // Item 3 was hung on the carrier while it was the start. Moving the start must undo that, or
    // items 1 and 3 would both hang at the carrier.
    m_chain.SetWindowStart(1);
    EXPECT_EQ(m_items[3]->m_pParent, m_items[2].get());
    EXPECT_EQ(m_items[1]->m_pParent, &m_carrier);
}

TEST_F(ItemChainTest, AnEndBelowMinusOneShowsNothingAfterTheStart)
{
    // No start is set here. An end below zero empties the scene, unlike a chain left without a
    // window, which shows everything.
    m_chain.SetWindowEnd(-5);
    EXPECT_EQ(m_chain.GetWindowEnd(), -1);
    EXPECT_EQ(Shown(), std::vector<int32_t>{});
}

TEST_F(ItemChainTest, RemovingAnObjectRehangsItsSuccessorAndKeepsTheWindow)
{
    m_chain.SetWindowStart(3);
    m_chain.SetWindowEnd(7);
    RecordingGuiObject* l_pRemoved = m_items[5].get();
    m_chain.RemoveAt(5);
    EXPECT_EQ(m_chain.GetCount(), kItems - 1);
    EXPECT_EQ(l_pRemoved->m_pModel->m_pScene, nullptr) << "dislodged";
    // Item 6 hung on the removed item 5 and has to move to item 4, or the rest of the chain would
    // follow an object that is no longer in it.
    EXPECT_EQ(m_items[6]->m_pParent, m_items[4].get());
    EXPECT_EQ(m_chain.GetAt(5), m_items[6].get());
    // The window keeps its indices, not its objects. Index 7 is now old item 8, which comes into
    // the scene to fill the gap.
    EXPECT_EQ(Shown(), Range(3, 7)) << "the old items 3, 4, 6, 7 and 8";
}

TEST_F(ItemChainTest, RemovingTheFirstHangsTheSecondOnTheCarrier)
{
    m_chain.RemoveAt(0);
    EXPECT_EQ(m_items[1]->m_pParent, &m_carrier);
    EXPECT_EQ(m_items[0]->m_pModel->m_pScene, nullptr);
    EXPECT_EQ(Shown(), Range(0, 8));
    m_chain.RemoveAt(42);
    EXPECT_EQ(m_chain.GetCount(), kItems - 1) << "an index outside changes nothing";
}

TEST_F(ItemChainTest, RemovingTheLastOfAWindowedChainLeavesItEmpty)
{
    // A separate chain on the fixture's carrier. Its only object is declared later and so dies
    // first, by which time the chain is empty.
    CGuiItemChain l_chain;
    l_chain.SetCarrier(&m_carrier, "root", "next");
    RecordingGuiObject l_only;
    l_only.LoadModel("tst_item");
    l_only.AttachToNode(&m_carrier, "root");
    l_chain.InsertAt(&l_only, 0);
    l_chain.SetWindowStart(0);
    l_chain.SetWindowEnd(0);
    l_chain.RemoveAt(0);
    EXPECT_EQ(l_chain.GetCount(), 0);
    EXPECT_EQ(l_chain.GetWindowStart(), -1);
    // An empty chain has no last object to fall back on, so setting a window must cope with that.
    // Returning is the whole check.
    l_chain.SetWindowStart(3);
    l_chain.SetWindowEnd(3);
}

TEST_F(ItemChainTest, InsertingFilesTheObjectAndMovesTheLaterOnesUp)
{
    RecordingGuiObject l_new;
    l_new.LoadModel("tst_item");
    m_chain.InsertAt(&l_new, 2);
    EXPECT_EQ(m_chain.GetCount(), kItems + 1);
    EXPECT_EQ(m_chain.GetAt(2), &l_new);
    EXPECT_EQ(m_chain.GetAt(3), m_items[2].get());
    // The same object is filed a second time. With eleven entries present, index 99 becomes 11,
    // which is kItems + 1.
    m_chain.InsertAt(&l_new, 99);
    EXPECT_EQ(m_chain.GetAt(kItems + 1), &l_new) << "past the end appends";
    // The local object dies before the fixture's chain, so both entries are taken out. The higher
    // index goes first, because removing index 2 would shift the other entry down to 10.
    m_chain.RemoveAt(kItems + 1);
    m_chain.RemoveAt(2);
}

}  // namespace guiviewport_test
