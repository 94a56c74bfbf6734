// The demo HUD's default layout, worked out from its model table and font as the HUD places them:
// the quick bar along the bottom of the screen, each button's key caption in the box between its
// "text0" and "text1" nodes (aligned 0.7857 down that box, as the bar sets it), and the chat
// windows hanging from their top edge just above the bar (the quick bar's 36 pixels, prompt
// closed), with the scroll bar and its buttons on the window's "scrollmin" node. Nothing of the
// chat may reach into the quick bar, and every caption must stay inside the bar, at every size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "qddemobuild/guicontent.h"

namespace qdv::demobuild {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& a_path)
{
    std::ifstream l_in(a_path, std::ios::binary);
    std::ostringstream l_text;
    l_text << l_in.rdbuf();
    return l_text.str();
}

// Pixels, y up from the screen's bottom edge.
struct Box {
    float left, bottom, right, top;
    bool Overlaps(const Box& a_other) const
    {
        return left < a_other.right && a_other.left < right && bottom < a_other.top && a_other.bottom < top;
    }
    bool Inside(const Box& a_other) const
    {
        return left >= a_other.left && right <= a_other.right && bottom >= a_other.bottom && top <= a_other.top;
    }
};

std::ostream& operator<<(std::ostream& r_out, const Box& a_box)
{
    return r_out << "(" << a_box.left << ", " << a_box.bottom << ") to (" << a_box.right << ", " << a_box.top << ")";
}

class DemoHud {
public:
    DemoHud()
    {
        const fs::path l_gui = fs::path(QDV_SOURCE_DIR) / "data" / "demo" / "gui";
        std::istringstream l_lines(ReadAll(l_gui / "hud" / "hud.models"));
        for (std::string l_sLine; std::getline(l_lines, l_sLine);) {
            GuiModelLine l_model;
            std::string l_sError;
            if (!l_sLine.empty() && l_sLine[0] != '#' && ParseGuiModelLine(l_sLine, l_model, l_sError)) {
                m_models[l_model.name] = l_model;
            }
        }
        std::string l_sError;
        m_bFont = ParseFont(ReadAll(l_gui / "fonts" / "demo.font"), "demo.font", m_font, l_sError);
    }
    const GuiModelLine* Model(const std::string& a_sName) const
    {
        const auto l_it = m_models.find(a_sName);
        return l_it != m_models.end() ? &l_it->second : nullptr;
    }
    static const GuiModelNode* Node(const GuiModelLine& a_model, const std::string& a_sName)
    {
        for (const GuiModelNode& r_node : a_model.nodes) {
            if (r_node.name == a_sName) {
                return &r_node;
            }
        }
        return nullptr;
    }
    // The model's quad with its origin at (x, y).
    static Box Quad(const GuiModelLine& a_model, float a_fX, float a_fY)
    {
        const float l_fLeft = a_fX + a_model.left;
        const float l_fBottom = a_fY + a_model.bottom;
        return {l_fLeft, l_fBottom, l_fLeft + static_cast<float>(a_model.width),
                l_fBottom + static_cast<float>(a_model.height)};
    }
    // A line of the font: the glyph cell and the two texels of spacing above and below it.
    float LineHeight() const { return static_cast<float>((m_font.cellHeight + 4) * m_font.scale); }

    bool m_bFont = false;
    GuiFont m_font;
    std::map<std::string, GuiModelLine> m_models;
};

struct ScreenCase {
    const char* name;
    int width;
    int height;
};

void PrintTo(const ScreenCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.name;
}

class DemoHudLayout : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(DemoHudLayout, TheChatWindowsStandAboveTheQuickBarWhoseKeyCaptionsStayInsideIt)
{
    const ScreenCase& r_screen = GetParam();
    const DemoHud l_hud;
    ASSERT_TRUE(l_hud.m_bFont);
    const GuiModelLine* l_pBar = l_hud.Model("PNL_QUICK_BAR");
    ASSERT_NE(l_pBar, nullptr);
    // The bar is centred along the bottom edge.
    const float l_fBarX = static_cast<float>(r_screen.width - l_pBar->width) / 2.0f;
    const Box l_bar = DemoHud::Quad(*l_pBar, l_fBarX, 0.0f);
    ASSERT_LE(l_bar.top, 36.0f) << "the chat windows stand 36 pixels up, above the bar";

    const char* const l_apButtons[12] = {"QB_BUT67", "QB_BUT66", "QB_BUT67", "QB_BUT67", "QB_BUT67", "QB_BUT66",
                                         "QB_BUT66", "QB_BUT67", "QB_BUT67", "QB_BUT67", "QB_BUT66", "QB_BUT67END"};
    std::vector<Box> l_captions;
    for (int i = 0; i < 12; ++i) {
        char l_aSlot[8];
        std::snprintf(l_aSlot, sizeof(l_aSlot), "Slot%02d", i + 1);
        const GuiModelNode* l_pSlot = DemoHud::Node(*l_pBar, l_aSlot);
        const GuiModelLine* l_pButton = l_hud.Model(l_apButtons[i]);
        ASSERT_NE(l_pSlot, nullptr) << l_aSlot;
        ASSERT_NE(l_pButton, nullptr) << l_apButtons[i];
        // A "text" node would take the caption (hung on it, not in the box).
        EXPECT_EQ(DemoHud::Node(*l_pButton, "text"), nullptr) << l_apButtons[i];
        const GuiModelNode* l_pText0 = DemoHud::Node(*l_pButton, "text0");
        const GuiModelNode* l_pText1 = DemoHud::Node(*l_pButton, "text1");
        ASSERT_NE(l_pText0, nullptr);
        ASSERT_NE(l_pText1, nullptr);
        const float l_fX = l_fBarX + l_pSlot->x;
        const float l_fY = l_pSlot->y;
        const float l_fBoxHeight = std::abs(l_pText0->y - l_pText1->y);
        const float l_fTop = l_fY + l_pText0->y - (l_fBoxHeight - l_hud.LineHeight()) * 0.7857143f;
        const Box l_caption{l_fX + l_pText0->x, l_fTop - l_hud.LineHeight(), l_fX + l_pText1->x, l_fTop};
        EXPECT_TRUE(l_caption.Inside(l_bar)) << l_aSlot << " caption " << l_caption << ", bar " << l_bar;
        l_captions.push_back(l_caption);
    }

    // The main window in its combined form and the two halves, each with its scroll bar.
    const float l_fChatTop = 36.0f + 100.0f;
    std::vector<std::pair<std::string, Box>> l_chat;
    for (const auto& [r_sName, r_fX] : {std::pair<std::string, float>{"EDIT_CHAT_MAIN", 0.0f},
                                        {"EDIT_CHAT_LEFT", 0.0f},
                                        {"EDIT_CHAT_RIGHT", 360.0f}}) {
        const GuiModelLine* l_pWindow = l_hud.Model(r_sName);
        ASSERT_NE(l_pWindow, nullptr) << r_sName;
        l_chat.emplace_back(r_sName, DemoHud::Quad(*l_pWindow, r_fX, l_fChatTop));
        const GuiModelNode* l_pScrollMin = DemoHud::Node(*l_pWindow, "scrollmin");
        const GuiModelLine* l_pScroll = l_hud.Model("SCROLLBAR_SIMPLE");
        ASSERT_NE(l_pScrollMin, nullptr);
        ASSERT_NE(l_pScroll, nullptr);
        const float l_fScrollX = r_fX + l_pScrollMin->x;
        const float l_fScrollY = l_fChatTop + l_pScrollMin->y;
        l_chat.emplace_back(r_sName + " scroll bar", DemoHud::Quad(*l_pScroll, l_fScrollX, l_fScrollY));
        for (const auto& [r_sButton, r_sNode] :
             {std::pair<const char*, const char*>{"PB_SCRL_UP", "up"}, {"PB_SCRL_DOWN", "down"}}) {
            const GuiModelLine* l_pButton = l_hud.Model(r_sButton);
            const GuiModelNode* l_pNode = DemoHud::Node(*l_pScroll, r_sNode);
            ASSERT_NE(l_pButton, nullptr);
            ASSERT_NE(l_pNode, nullptr);
            l_chat.emplace_back(r_sName + " " + r_sButton,
                                DemoHud::Quad(*l_pButton, l_fScrollX + l_pNode->x, l_fScrollY + l_pNode->y));
        }
    }
    for (const auto& [r_sName, r_box] : l_chat) {
        EXPECT_FALSE(r_box.Overlaps(l_bar)) << r_sName << " " << r_box << " covers the quick bar " << l_bar;
        for (const Box& r_caption : l_captions) {
            EXPECT_FALSE(r_box.Overlaps(r_caption)) << r_sName << " " << r_box << " covers a key caption";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DemoHudLayout,
                         ::testing::Values(ScreenCase{"At800x600", 800, 600}, ScreenCase{"At1024x768", 1024, 768}),
                         [](const ::testing::TestParamInfo<ScreenCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

}  // namespace
}  // namespace qdv::demobuild
