/*
 * Checks how CGuiChatWindow bounds its lines: it fills up to kLineLimit without loss, and the next
 * line first drops the oldest kDroppedLines.
 */
#include "clientgui/chatwindow.h"

#include <gtest/gtest.h>

#include <string>

namespace chatwindow_test {

TEST(CGuiChatWindow, AFullWindowDropsItsEightOldestLines)
{
    CGuiChatWindow l_window;
    for (size_t i = 0; i < CGuiChatWindow::kLineLimit; ++i) {
        l_window.AddLine({CTavString(static_cast<int>(i)), 1, 0, 0, CResRef()});
    }
    ASSERT_EQ(l_window.GetLines().size(), CGuiChatWindow::kLineLimit);
    EXPECT_EQ(std::string(l_window.GetLines().front().m_sText.CStr()), "0");

    l_window.AddLine({CTavString("new"), 4, 7, 1, CResRef("po_mira")});
    ASSERT_EQ(l_window.GetLines().size(), CGuiChatWindow::kLineLimit - CGuiChatWindow::kDroppedLines + 1);
    EXPECT_EQ(std::string(l_window.GetLines().front().m_sText.CStr()), "8");
    const CGuiChatLine& r_last = l_window.GetLines().back();
    EXPECT_EQ(std::string(r_last.m_sText.CStr()), "new");
    EXPECT_EQ(r_last.m_nType, 4u);
    EXPECT_EQ(r_last.m_nPlayerId, 7);
    EXPECT_EQ(r_last.m_bPortrait, 1);
}

}  // namespace chatwindow_test
