// The GUI toolkit's tests run on the real engine: an offscreen Mesa context of a small screen, GUI
// models written as text into a temporary installation, and one GUI manager made for each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "guitoolkit/guifont.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panel.h"
#include "lumarin/gob.h"
#include "lumarin/lumfont.h"
#include "testsupport/fontwriter.h"
#include "testsupport/guienvironment.h"
#include "testsupport/guimodelwriter.h"

namespace guitoolkit_test {

constexpr int32_t kScreenWidth = 200;
constexpr int32_t kScreenHeight = 150;

// A panel that writes down what it hears: notices, its close, the clicks outside and escapes.
class RecordingPanel : public CPanelTop {
public:
    void OnParentEvent(uint32_t a_nNotice) override { m_aNotices.push_back(a_nNotice); }
    int OnClickOutside() override
    {
        ++m_nClicksOutside;
        return m_nClickOutsideAnswer;
    }
    int OnEscape() override
    {
        ++m_nEscapes;
        if (m_bEscapeCloses) {
            CloseOnTop(0);
            return 1;
        }
        return 0;
    }
    void OnLeaveTop() override { ++m_nLeftTop; }
    void OnLeftButtonDown() override { ++m_nLeftDowns; }
    int OnMouseWheel(int32_t a_nDelta) override
    {
        m_aWheel.push_back(a_nDelta);
        return 1;
    }
    void Reposition() override { ++m_nRepositions; }

    std::vector<uint32_t> m_aNotices;
    std::vector<int32_t> m_aWheel;
    int32_t m_nClicksOutside = 0;
    int32_t m_nClickOutsideAnswer = 1;
    int32_t m_nEscapes = 0;
    bool m_bEscapeCloses = false;
    int32_t m_nLeftTop = 0;
    int32_t m_nLeftDowns = 0;
    int32_t m_nRepositions = 0;
};

class GuiToolkitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_env.IsReady()) << m_env.Error();
        // The pointer lies in the Overlay layer in front of everything; the shade is the modal
        // popups' backdrop.
        // Its "root" node carries what is dragged.
        WriteQuad("GUI_mouse", 4, 4, {255, 255, 0}, {}, {{"root", 0.0f, 0.0f, 0.0f}});
        WriteQuad("GUI_SCREEN", kScreenWidth, kScreenHeight, {20, 20, 20});
        WriteQuad("GUI_empty", 1, 1, {0, 0, 0});
        WriteQuad("tst_wide", 120, 80, {200, 0, 0}, {"active", "disabled", "up", "down"});
        WriteQuad("tst_small", 40, 30, {0, 0, 200}, {"active", "disabled"});
        m_pGui = std::make_unique<CGuiMan>();
        m_pGui->Initialize();
        m_pGui->OnScreenResize(kScreenWidth, kScreenHeight);
    }
    void TearDown() override
    {
        m_pGui.reset();
        DeleteAllFonts();
    }
    // The dialog font the text bubbles use: letters 0.1 units wide with 0.01 spacing, the blank
    // 0.04; lines 0.16 units (16 pixels) high.
    void WriteDialogFont()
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

    void WriteQuad(const std::string& a_sName, float a_fWidth, float a_fHeight, std::array<uint8_t, 3> a_colour,
                   std::vector<std::string> a_states = {}, std::vector<qdv::test::GuiNode> a_nodes = {})
    {
        qdv::test::GuiModel l_model = qdv::test::FlatPanelModel(a_sName, a_fWidth, a_fHeight, a_colour, a_states);
        l_model.m_nodes = std::move(a_nodes);
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), l_model)) << a_sName;
    }
    // One frame of the GUI: its objects update, its layers are drawn (which also lets picking know
    // the screen's size).
    void Frame(float a_fSeconds = 0.0f)
    {
        m_env.LoadTextures();
        m_pGui->Update(a_fSeconds);
    }
    // A panel with the model at the screen pixel, opened.
    void OpenAt(CPanel& r_panel, const char* a_pModel, int32_t a_nX, int32_t a_nY)
    {
        r_panel.LoadModel(a_pModel);
        r_panel.SetScreenPosition(a_nX, a_nY);
        r_panel.Open();
    }

    qdv::test::GuiEnvironment m_env{kScreenWidth, kScreenHeight};
    std::unique_ptr<CGuiMan> m_pGui;
};

}  // namespace guitoolkit_test
