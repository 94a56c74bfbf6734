// Edit boxes draw what is typed into them: a one-line box on a panel, its frame a model whose text
// box is lower than its font's line or as high, typed into through the GUI manager after a click,
// and its pixels read back from the offscreen screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "clientapp/clientprogram.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guifont.h"
#include "guitoolkitfixture.h"
#include "tavinput/tavinput.h"

namespace guieditboxdraws_test {

using guitoolkit_test::GuiToolkitTest;

// The frame's lower left corner on the screen and its size; the text box starts 4 pixels in.
constexpr int32_t kFrameX = 20;
constexpr int32_t kFrameY = 60;
constexpr int32_t kFrameWidth = 120;
constexpr int32_t kFrameHeight = 22;
constexpr std::array<uint8_t, 3> kFrameColour{20, 40, 20};

struct BoxCase {
    const char* name;
    // The text box's height between its corner nodes; the dialog font's lines are 16 pixels.
    int32_t boxHeight;
};

void PrintTo(const BoxCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class EditBoxDrawsText : public GuiToolkitTest, public ::testing::WithParamInterface<BoxCase> {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        GetClientProgram().m_pInput = std::make_unique<CTavInput>();
        WriteDialogFont();
        const int32_t l_nTop = 4 + GetParam().boxHeight;
        WriteQuad("tst_edit", kFrameWidth, kFrameHeight, kFrameColour, {"up", "down", "disabled", "active"},
                  {{"text0", 4.0f, static_cast<float>(l_nTop), 1.0f}, {"text1", kFrameWidth - 4.0f, 4.0f, 1.0f}});
        WriteQuad("tst_holder", guitoolkit_test::kScreenWidth, guitoolkit_test::kScreenHeight, {10, 10, 10}, {},
                  {{"edit", static_cast<float>(kFrameX), static_cast<float>(kFrameY), 1.0f}});
    }
    void TearDown() override
    {
        m_pBox.reset();
        m_pPanel.reset();
        GetClientProgram().m_pInput.reset();
        GuiToolkitTest::TearDown();
    }
    // Pixels of the frame's area far from its own colour: the text's and the caret's (the test
    // font's glyphs are coloured blocks).
    int32_t DrawnPixels()
    {
        m_env.ClearFrame(0, 0, 0);
        Frame();
        const qdv::test::RgbaImage l_image = m_env.ReadImage();
        int32_t l_nDrawn = 0;
        for (int32_t y = kFrameY; y < kFrameY + kFrameHeight; ++y) {
            for (int32_t x = kFrameX; x < kFrameX + kFrameWidth; ++x) {
                const qdv::test::Rgba l_seen = l_image.Get(x, y);
                l_nDrawn += std::abs(l_seen.m_nR - kFrameColour[0]) + std::abs(l_seen.m_nG - kFrameColour[1]) +
                                std::abs(l_seen.m_nB - kFrameColour[2]) >
                            120;
            }
        }
        return l_nDrawn;
    }

    std::unique_ptr<guitoolkit_test::RecordingPanel> m_pPanel;
    std::unique_ptr<CGuiEditBox> m_pBox;
};

TEST_P(EditBoxDrawsText, WhatIsTypedShowsInItsFrame)
{
    m_pPanel = std::make_unique<guitoolkit_test::RecordingPanel>();
    m_pPanel->LoadModel("tst_holder");
    m_pPanel->SetScreenPosition(0, 0);
    m_pBox = std::make_unique<CGuiEditBox>(1);
    // As the creation's fields: the font and colour come before the frame's model.
    m_pBox->m_text.SetFont(GuiDialogFont());
    m_pBox->m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_pBox->LoadModel("tst_edit");
    ASSERT_EQ(m_pBox->AttachToNode(m_pPanel.get(), "edit"), 1);
    m_pPanel->Open();
    Frame();
    EXPECT_EQ(DrawnPixels(), 0) << "an empty box without the caret";

    m_pGui->OnMouseMove(kFrameX + kFrameWidth / 2, kFrameY + kFrameHeight / 2);
    Frame();
    m_pGui->OnLeftButtonDown(0);
    m_pGui->OnLeftButtonUp();
    ASSERT_EQ(m_pGui->GetFocus(), m_pBox.get());
    for (const char l_c : std::string("abc")) {
        m_pGui->OnChar(l_c);
    }
    EXPECT_STREQ(m_pBox->GetText().CStr(), "abc");
    // Three letters of the dialog font, each a block 10 pixels wide and 16 high, and the caret.
    EXPECT_GE(DrawnPixels(), 3 * 10 * 10);
}

INSTANTIATE_TEST_SUITE_P(Boxes, EditBoxDrawsText,
                         ::testing::Values(BoxCase{"LowerThanItsFontsLine", 14}, BoxCase{"AsHighAsItsFontsLine", 16}),
                         [](const ::testing::TestParamInfo<BoxCase>& a_info) { return std::string(a_info.param.name); });

}  // namespace guieditboxdraws_test
