// A chat window with its real models on the offscreen engine: the log and bar of each form, the
// log laid out down to the bottom bar for the window's top, and the lines kept when the form
// changes.
#include <gtest/gtest.h>

#include <string>

#include "clientpanels/panelchat.h"
#include "clientpanels/panelconversation.h"
#include "lumarin/gob.h"
#include "lumarin/lumfont.h"
#include "lumarin/lumstring.h"
#include "partyfixture.h"
#include "testsupport/fontwriter.h"

namespace party_test {
namespace {

// Fixture that writes each model the chat window loads, so that layout can be read from real
// nodes. Model files are measured in pixels and the scene in units of 100 pixels: 134 pixels are
// 1.34 units.
class ChatWindowModelsTest : public PartyTest {
public:
    void SetUp() override
    {
        PartyTest::SetUp();
        WriteQuad("PNL_CHAT", 360, 100, {200, 110, 20}, {}, {{"root", 0, 0, 0}, {"EditBox", 0, 0, 1}, {"DragBar", 0, 100, 1}});
        for (const char* l_pLog : {"EDIT_CHAT_MAIN", "EDIT_CHAT_LEFT"}) {
            qdv::test::GuiModel l_log = qdv::test::ScrollEditModel(l_pLog, 300, 90, {200, 110, 20});
            // Added to the plain scroll edit model because a chat log also carries nodes for its
            // lower and upper edge, here 100 pixels apart.
            l_log.m_nodes.push_back({"bottom", 0, 0, 0});
            l_log.m_nodes.push_back({"top", 0, 100, 0});
            WriteModel(l_log);
        }
        for (const char* l_pBar : {"BUT_CHAT_BAR720", "BUT_CHAT_BAR360", "PB_SCRL_UP", "PB_SCRL_DOWN"}) {
            WriteModel(qdv::test::ButtonModel(l_pBar, 40, 8, {130, 70, 10}));
        }
        WriteModel(qdv::test::ScrollBarModel("SCROLLBAR_SIMPLE", 100, 10, 20));
    }
    // A missing model gives an empty name, so a search in it fails the check instead of crashing
    // the test.
    static std::string Name(Gob* a_pModel) { return a_pModel != nullptr ? a_pModel->GetName() : ""; }
    static float NodeY(Gob* a_pModel, const char* a_pNode)
    {
        Vector l_vPosition{0.0f, 0.0f, 0.0f};
        Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
        if (a_pModel == nullptr || a_pModel->GetPartTransform(a_pNode, &l_vPosition, &l_orientation) == 0) {
            // Far from any position a layout gives, so a missing model or node cannot pass a
            // comparison by chance, as a zero might.
            return -1000.0f;
        }
        return l_vPosition.y;
    }
};

TEST_F(ChatWindowModelsTest, EachFormLoadsItsLogAndBarAndTheLogReachesDownToTheBottomBar)
{
    CPanelChat l_window("EDIT_CHAT_MAIN", "BUT_CHAT_BAR720", 0, 134);
    // Set before the model is loaded, because loading already lays the log out against this
    // height.
    l_window.SetTextAreaTop(0.56f);
    // The window's model as its layout gives it.
    l_window.LoadModel("PNL_CHAT");
    ASSERT_NE(l_window.m_edit.GetModel(), nullptr);
    EXPECT_NE(Name(l_window.m_edit.GetModel()).find("EDIT_CHAT_MAIN"), std::string::npos);
    EXPECT_NE(Name(l_window.m_dragBar.GetModel()).find("BUT_CHAT_BAR720"), std::string::npos);
    EXPECT_NE(l_window.m_edit.m_scrollBar.GetModel(), nullptr) << "the log's scroll bar";
    // Top 1.34 over a bar ending at 0.56: the text reaches down to 0.14 above the bar.
    EXPECT_NEAR(NodeY(l_window.m_edit.GetModel(), "text1"), 0.56f - 1.34f + 0.14f, 1e-4f);
    EXPECT_NEAR(NodeY(l_window.m_edit.GetModel(), "scrollmax"), 0.56f - 1.34f + 0.22f, 1e-4f);

    // Added before the split, which replaces the log's model; the line must survive in the text
    // that the new model shows.
    l_window.AddLine(CTavString("before the split"), 0, CPanelChat::kTypeTalk, 0, CResRef());
    l_window.Split("EDIT_CHAT_LEFT", "BUT_CHAT_BAR360");
    EXPECT_NE(Name(l_window.m_edit.GetModel()).find("EDIT_CHAT_LEFT"), std::string::npos);
    EXPECT_NE(Name(l_window.m_dragBar.GetModel()).find("BUT_CHAT_BAR360"), std::string::npos);
    EXPECT_STREQ(l_window.m_edit.m_text.GetString()->GetLineText(0), "before the split") << "the lines stay";
    EXPECT_NEAR(NodeY(l_window.m_edit.GetModel(), "text1"), 0.56f - 1.34f + 0.14f, 1e-4f)
        << "the new log is laid out for the same top";

    // A taller window: its log reaches further down from its top.
    l_window.ClampTop(3.0f);
    // With the top at 3.0 the same sum gives -2.30, so the log grows downwards while its lower end
    // stays put on the screen.
    EXPECT_NEAR(NodeY(l_window.m_edit.GetModel(), "text1"), 0.56f - 3.0f + 0.14f, 1e-4f);
}

TEST_F(ChatWindowModelsTest, DraggingTheBarMovesTheTopWithinItsLimitsAndKeepsTheWindowsX)
{
    CPanelChat l_window("EDIT_CHAT_MAIN", "BUT_CHAT_BAR720", 0, 134);
    l_window.SetTextAreaTop(0.56f);
    l_window.LoadModel("PNL_CHAT");
    ASSERT_NE(l_window.GetModel(), nullptr);
    // In pixels, so the upper limit is 3.0 units.
    l_window.SetMaximumTop(300);
    // The starting height for the drag, away from both limits so that it can go either way.
    l_window.ClampTop(2.0f);
    const float l_fX = l_window.GetModel()->GetPosition().x;
    struct {
        int32_t y;
        float top;
    } const l_steps[] = {{350, 2.5f}, {600, 3.0f}, {0, 0.67f}, {320, 2.2f}};
    // Each top is 2.0 plus the mouse's distance from y 300 in units of 100 pixels: 350 gives 2.5,
    // 600 would give 5.0 and stops at 3.0, 0 would give -1.0 and stops at 0.67. The last step,
    // 320, gives 2.2, so the distance counts from the press and not from the limit reached before.
    m_pGui->SetMousePosition(100, 300);
    l_window.m_dragBar.OnLeftButtonDown();
    for (const auto& r_step : l_steps) {
        SCOPED_TRACE(r_step.y);
        m_pGui->SetMousePosition(130, r_step.y);
        // The mouse has also moved 30 pixels to the right since the press, which the window's x
        // must ignore.
        l_window.m_dragBar.OnCapturedMouseMove(130, r_step.y);
        EXPECT_NEAR(l_window.GetTop(), r_step.top, 1e-3f);
        EXPECT_NEAR(l_window.GetModel()->GetPosition().y, r_step.top, 1e-3f);
        EXPECT_FLOAT_EQ(l_window.GetModel()->GetPosition().x, l_fX);
        EXPECT_NEAR(NodeY(l_window.m_edit.GetModel(), "text1"), 0.56f - r_step.top + 0.14f, 1e-3f)
            << "the log follows the top";
    }
    // A drag's release is no click: the window keeps the top it was dragged to and remembers it.
    l_window.m_dragBar.OnLeftButtonUp();
    EXPECT_NEAR(l_window.GetTop(), 2.2f, 1e-3f);
    EXPECT_EQ(l_window.IsCollapsed(), 0);
    // The remembered height has to match the dragged one, or a later return to it would undo the
    // drag.
    EXPECT_NEAR(l_window.GetRememberedHeight(), l_window.GetHeight(), 1e-4f);
}

}  // namespace
}  // namespace party_test

namespace party_test {
namespace {

// Fixture for the conversation panel: the panel's model with its viewports, the two text models,
// the scroll bar parts and a generated font whose line height is known, so a test can tell from
// the number of lines whether a text fits.
class ConversationModelsTest : public PartyTest {
public:
    void SetUp() override
    {
        PartyTest::SetUp();
        // The entry's viewport runs from y 220 down to 20, which is 200 pixels or the two units a
        // longer entry has to scroll in.
        WriteQuad("PNL_DIALOG", 360, 254, {30, 50, 90}, {"size"},
                  {{"root", 0, 0, 0},
                   {"name0", 80, 244, 1},
                   {"name1", 350, 228, 1},
                   {"entrytext", 10, 220, 1},
                   {"repliestext", 10, 108, 1},
                   {"entryviewport0", 10, 220, 0},
                   {"entryviewport1", 350, 20, 0},
                   {"repliesviewport0", 10, 108, 0},
                   {"repliesviewport1", 350, 4, 0},
                   {"indextextbottom", 0, -100, 0}});
        qdv::test::GuiModel l_entry = qdv::test::ScrollEditModel("CTL_DIALOG_ENTRY", 300, 100, {30, 50, 90});
        WriteModel(l_entry);
        qdv::test::GuiModel l_replies = qdv::test::ScrollEditModel("CTL_DIALOG_REPLY", 300, 100, {30, 50, 90});
        // Only the reply list gets these two nodes. They lie 26 pixels apart in x and 100 in y.
        l_replies.m_nodes.push_back({"indextext0", 0, 100, 1});
        l_replies.m_nodes.push_back({"indextext1", 26, 0, 1});
        WriteModel(l_replies);
        for (const char* l_pButton : {"PB_SCRL_UP", "PB_SCRL_DOWN"}) {
            WriteModel(qdv::test::ButtonModel(l_pButton, 10, 10, {130, 70, 10}));
        }
        WriteModel(qdv::test::ScrollBarModel("SCROLLBAR_SIMPLE", 100, 10, 20));
        // The entry's font: lines 16 pixels high.
        qdv::test::GeneratedFont l_font;
        l_font.m_nWidth = 128;
        l_font.m_nHeight = 16;
        // The same scale as the models: 16 pixels are 0.16 units, and the 128 pixel texture is
        // 1.28 units wide.
        l_font.m_fFontHeight = 0.16f;
        l_font.m_fBaselineHeight = 0.12f;
        l_font.m_fTextureWidth = 1.28f;
        const char* l_pLetters = "abcdefghijklmnopqrstuvwxyz";
        for (int i = 0; i < 10; ++i) {
            // Ten glyphs from 'i' to 'r', each 10 pixels wide and side by side, so they fill the
            // texture up to x 100, where the space begins.
            l_font.m_glyphs.push_back({static_cast<uint8_t>(l_pLetters[i + 8]), 10 * i, 0, 10, 16});
        }
        l_font.m_glyphs.push_back({' ', 100, 0, 4, 16});
        // The line break has no width but the full height of a line.
        l_font.m_glyphs.push_back({'\n', 0, 0, 0, 16});
        // A failure here is fatal, and GoogleTest then skips the test's body, which would measure
        // nothing useful without the font.
        ASSERT_TRUE(qdv::test::WriteGeneratedFont(m_env.Install(), "fnt_console", l_font));
    }
    // Loaded fonts outlive a single test, so they are dropped here and the generated one is not
    // carried into the next.
    void TearDown() override { DeleteAllFonts(); }
};

TEST_F(ConversationModelsTest, AnEntryTallerThanTwoUnitsScrollsInsideItsViewport)
{
    CPanelConversation l_panel;
    l_panel.LoadModel("PNL_DIALOG");
    ASSERT_NE(l_panel.m_entryText.GetModel(), nullptr);
    l_panel.SetEntryText(CTavString("A short greeting."));
    l_panel.SetReplies(1, {CTavString("Farewell.")}, {1}, 0);
    EXPECT_FALSE(l_panel.m_layout.m_bEntryScrolls);
    // Which scene the text belongs to tells how it is drawn: in the viewport's own scene it is cut
    // off at the viewport's edges, elsewhere it is not.
    Scene* l_pEntryLayer = l_panel.m_entryViewport.GetLayer()->m_pScene;
    EXPECT_NE(l_panel.m_entryText.m_text.GetString()->GetScene(), l_pEntryLayer) << "a short entry needs no viewport";

    std::string l_sLong;
    // 40 lines of 16 pixels are 640 pixels or 6.4 units, more than three times the height of the
    // viewport.
    for (int i = 0; i < 40; ++i) {
        l_sLong += "line\n";
    }
    l_panel.SetEntryText(CTavString(l_sLong.c_str()));
    // Lays the panel out for the new text before the scroll decision is read.
    l_panel.Layout();
    ASSERT_TRUE(l_panel.m_layout.m_bEntryScrolls);
    // The text has moved into the same scene that was noted while the entry was short.
    EXPECT_EQ(l_panel.m_entryText.m_text.GetString()->GetScene(), l_pEntryLayer);
    EXPECT_NE(l_panel.m_entryText.m_scrollBar.GetModel(), nullptr);
}

}  // namespace
}  // namespace party_test
