// The chat windows of a built HUD: which lines each log takes, how messages are marked and
// dropped, the two layouts of the pair and the limits of a window's top edge.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "chatfixture.h"
#include "clientgui/panelpartybar.h"
#include "clientpanels/panelchat.h"
#include "guitoolkit/paneltextbubble.h"
#include "lumarin/lumstring.h"

namespace chat_test {
namespace {

// The fixture works on a HUD that SetUp has already built and reaches both chat windows through
// it. Say sends a line through the HUD, which keeps the history that Split and Combine rebuild the
// windows from, while a test that calls AddLine on a window addresses that window directly.
class ChatWindowTest : public ChatPanelsTest {
public:
    // A fatal failure in SetUp keeps gtest from running the test body, so Main and Second are not
    // used on a HUD whose build failed.
    void SetUp() override { ASSERT_EQ(Hud().Build(), 1); }
    CPanelChat& Main() { return *Hud().m_pMainChat; }
    CPanelChat& Second() { return *Hud().m_pRightChat; }
    static StringGob* Log(CPanelChat& r_window) { return r_window.m_edit.m_text.GetString(); }
    // The zeros and the empty CResRef give a message without a portrait, so each one takes a
    // single log line and message counts can be compared with line counts.
    void Say(const char* a_pText, uint32_t a_nType) { Hud().AddChatMessage(CTavString(a_pText), a_nType, 0, 0, CResRef()); }
};

// The mask is tested before anything is written: the message count, the log and the window's own
// line list all stay as they were.
TEST_F(ChatWindowTest, ALineOutsideTheMaskChangesNothing)
{
    Main().ClearTypeBits(CPanelChat::kTypeShout);
    const int32_t l_nLines = Log(Main())->GetLineCount();
    Main().AddLine(CTavString("not shown"), 0, CPanelChat::kTypeShout, 0, CResRef());
    EXPECT_EQ(Main().GetMessageCount(), 0u);
    EXPECT_EQ(Log(Main())->GetLineCount(), l_nLines);
    EXPECT_TRUE(Main().m_lines.GetLines().empty());
}

TEST_F(ChatWindowTest, MessagesMarkTheirLastLineAndAPortraitMessageTakesTwoLines)
{
    Main().AddLine(CTavString("plain"), 0, CPanelChat::kTypeTalk, 0, CResRef());
    Main().AddLine(CTavString("with portrait"), 1, CPanelChat::kTypeTell, 0x80000005, CResRef("po_bob"));
    StringGob* l_pLog = Log(Main());
    ASSERT_EQ(l_pLog->GetLineCount(), 3);
    EXPECT_EQ(Main().GetMessageCount(), 2u);
    EXPECT_EQ(l_pLog->GetLineTag(0), CPanelChat::kLastLineOfMessage);
    EXPECT_EQ(l_pLog->GetLineTag(1), 0) << "the portrait message's first line is not its last";
    EXPECT_EQ(l_pLog->GetLineTag(2), CPanelChat::kLastLineOfMessage);
    EXPECT_FLOAT_EQ(l_pLog->GetLineHeight(0) - l_pLog->GetLineHeight(1), 1.0f);
    EXPECT_FLOAT_EQ(l_pLog->GetLineHeight(2) - l_pLog->GetLineHeight(1), 3.0f);
    // Every log line takes the log's spacing value; a message's last line its own on top, and both
    // stay when the log is laid out again.
    ASSERT_GE(l_pLog->AddLine("unspaced"), 0);
    EXPECT_NEAR(l_pLog->GetLineHeight(1) - l_pLog->GetLineHeight(3), CPanelChat::kLogLineSpacing, 1e-4f);
    l_pLog->Relayout();
    EXPECT_NEAR(l_pLog->GetLineHeight(1) - l_pLog->GetLineHeight(3), CPanelChat::kLogLineSpacing, 1e-4f);
    EXPECT_NEAR(l_pLog->GetLineHeight(2) - l_pLog->GetLineHeight(3), CPanelChat::kLogLineSpacing + 3.0f, 1e-4f);
    l_pLog->DeleteLine(3);
    ASSERT_EQ(Main().m_aPortraits.size(), 1u);
    EXPECT_EQ(Main().m_aPortraits[0]->m_nSenderId, 0x80000005u);
    // The portrait remembers the log line it starts at, here the one right after "plain".
    EXPECT_EQ(Main().m_aPortraits[0]->m_nFirstLine, 1);
}

TEST_F(ChatWindowTest, RemovingOldMessagesTakesTheirLinesAndStopsAtAnEmptyLog)
{
    Main().AddLine(CTavString("first"), 1, CPanelChat::kTypeTell, 0x80000005, CResRef("po_bob"));
    Main().AddLine(CTavString("second"), 0, CPanelChat::kTypeTalk, 0, CResRef());
    // The argument counts messages and not lines: "first" carries a portrait, so removing this one
    // message takes two log lines.
    Main().RemoveOldestMessages(1);
    ASSERT_EQ(Log(Main())->GetLineCount(), 1);
    EXPECT_STREQ(Log(Main())->GetLineText(0), "second");
    EXPECT_EQ(Main().GetMessageCount(), 1u);
    EXPECT_TRUE(Main().m_aPortraits.empty()) << "the portrait went with its lines";
    // Five are asked for and one is left. The removal ends with the log empty and does not fail
    // for the missing four.
    Main().RemoveOldestMessages(5);
    EXPECT_EQ(Log(Main())->GetLineCount(), 0);
    EXPECT_EQ(Main().GetMessageCount(), 0u);
    Main().RemoveOldestMessages(1);
    EXPECT_EQ(Main().GetMessageCount(), 0u) << "the count never goes below 0";
}

// 264 talk lines and one server line make 265 messages and 257 remain, so exactly one batch of
// eight was dropped: 264 - 8 + 1. The window loses the same eight as the history, which keeps the
// two counts equal.
TEST_F(ChatWindowTest, AFullHistoryDropsEightFromEveryWindowAsFull)
{
    for (int i = 0; i < 264; ++i) {
        Say("talk", CPanelChat::kTypeTalk);
    }
    Say("server", CPanelChat::kTypeServer);
    EXPECT_EQ(Hud().GetChatCount(), 257u);
    EXPECT_EQ(Main().GetMessageCount(), 257u);
    EXPECT_EQ(Log(Main())->GetLineCount(), 257);
}

// The four messages have four different types, so the counts show which mask let which message in.
// Split, the main window holds one and the right window two; the console line is in neither.
TEST_F(ChatWindowTest, SplittingRebuildsBothWindowsWithTheSplitMasksAndConsoleOutputOnlyCombined)
{
    Say("talk", CPanelChat::kTypeTalk);
    Say("server", CPanelChat::kTypeServer);
    Say("console", CPanelChat::kTypeConsole);
    Say("combat", CPanelChat::kTypeCombat);
    ASSERT_EQ(Main().GetMessageCount(), 4u);

    // Taking the talk bit away first makes the reset visible: if Split kept the old mask, the
    // comparison with kMaskSplitMain would fail.
    Main().ClearTypeBits(CPanelChat::kTypeTalk);
    // Split is called on the right window and changes the main one too; the layout belongs to the
    // pair, whichever window is asked.
    Second().Split();
    EXPECT_EQ(Main().IsCombined(), 0);
    EXPECT_EQ(Main().GetTypeMask(), CPanelChat::kMaskSplitMain);
    EXPECT_EQ(Second().GetTypeMask(), CPanelChat::kMaskSplitRight);
    EXPECT_EQ(Main().GetMessageCount(), 1u) << "talk only";
    EXPECT_EQ(Second().GetMessageCount(), 2u) << "server and combat";
    EXPECT_TRUE(Second().IsOpen());

    // Split again: nothing changes.
    Main().ClearTypeBits(CPanelChat::kTypeTalk);
    // With the talk bit cleared again, a second Split that did its work anew would bring the bit
    // back. The message count stays 1 as well, since clearing a bit does not take out lines
    // already shown.
    Main().Split();
    EXPECT_EQ(Main().GetTypeMask(), CPanelChat::kMaskSplitMain & ~CPanelChat::kTypeTalk);
    EXPECT_EQ(Main().GetMessageCount(), 1u);

    // Combining fills the main window from the history, so the console line that neither split
    // window showed returns.
    Second().Combine();
    EXPECT_EQ(Main().IsCombined(), 1);
    EXPECT_EQ(Main().GetTypeMask(), CPanelChat::kMaskAll);
    EXPECT_EQ(Main().GetMessageCount(), 4u) << "console output again";
    EXPECT_FALSE(Second().IsOpen());
    Main().ClearTypeBits(CPanelChat::kTypeTalk);
    Main().Combine();
    EXPECT_EQ(Main().GetTypeMask(), CPanelChat::kMaskAll & ~CPanelChat::kTypeTalk) << "combining twice does nothing";
}

TEST_F(ChatWindowTest, TheTopStaysBetweenTheMinimumAndTheMaximum)
{
    CPanelChat& r_window = Main();
    // With the text area's top at 1.0 the lowest top the window takes is 1.11.
    r_window.SetTextAreaTop(1.0f);
    r_window.ClampTop(3.0f);
    // Pressing the bar stores the present height, measured from the text area's top: 3.0 - 1.0 =
    // 2.0.
    r_window.OnBarPress();
    EXPECT_EQ(r_window.IsCollapsed(), 0);
    EXPECT_FLOAT_EQ(r_window.GetRememberedHeight(), 2.0f);

    // A lower maximum holds the window down; a higher one gives it its height back.
    r_window.SetMaximumTop(200);
    // SetMaximumTop takes hundredths of the unit GetTop returns, so 200 means 2.0. The wanted
    // height survives the lower limit, which is why raising the limit brings 3.0 back.
    EXPECT_FLOAT_EQ(r_window.GetTop(), 2.0f);
    r_window.SetMaximumTop(100000);
    EXPECT_FLOAT_EQ(r_window.GetTop(), 3.0f);

    // A maximum below the minimum leaves the minimum top.
    r_window.SetMaximumTop(50);
    // The limit of 0.5 lies under the minimum of 1.11. The minimum wins, also for a drag to 6.0.
    EXPECT_FLOAT_EQ(r_window.GetTop(), 1.11f);
    EXPECT_FLOAT_EQ(r_window.OnBarDrag(6.0f), 1.11f);

    // Collapsed, then restored to its height clamped to the maximum.
    r_window.SetMaximumTop(100000);
    // A top of 4.0 is remembered by the press as a height of 3.0. The click collapses the window,
    // and the later click would restore 4.0 but stops at the new maximum of 3.0.
    r_window.ClampTop(4.0f);
    r_window.OnBarPress();
    r_window.OnBarClick();
    EXPECT_EQ(r_window.IsCollapsed(), 1);
    EXPECT_FLOAT_EQ(r_window.GetTop(), 1.11f);
    r_window.SetMaximumTop(300);
    EXPECT_FLOAT_EQ(r_window.GetTop(), 1.11f) << "a collapsed window stays down";
    r_window.OnBarClick();
    EXPECT_EQ(r_window.IsCollapsed(), 0);
    EXPECT_FLOAT_EQ(r_window.GetTop(), 3.0f);
    // OnBarDrag returns the top after clamping: 0.5 is raised to 1.11, while 2.5 lies between 1.11
    // and 3.0 and passes unchanged.
    EXPECT_FLOAT_EQ(r_window.OnBarDrag(0.5f), 1.11f);
    EXPECT_FLOAT_EQ(r_window.OnBarDrag(2.5f), 2.5f);
}

}  // namespace
}  // namespace chat_test

namespace chat_test {
namespace {

constexpr uint32_t kSender = 0x80000021u;

// One sender is set up in three places: the creature holds the hit points, the player list holds
// the names, and a chat line with a portrait supplies the button under test.
class ChatPortraitTest : public ChatWindowTest {
public:
    void SetUp() override
    {
        // The base SetUp builds the HUD, which has to exist before Main() can take a line.
        ChatWindowTest::SetUp();
        auto* l_pSender = new CQDCCreature(kSender);
        In().m_pGameObjects->AddObjectAtPos(kSender, l_pSender);
        ASSERT_NE(l_pSender->GetStats(), nullptr);
        l_pSender->GetStats()->m_nCurrentHitPoints = 7;
        l_pSender->GetStats()->m_nMaxHitPoints = 12;
        ListPlayer(5, kSender, "Sir \"Quote\" Player", "Bob");
        // The sender id has its top bit set, so it is cast to the signed parameter type; the
        // portrait's id keeps the same bits.
        Main().AddLine(CTavString("hello"), 1, CPanelChat::kTypeTalk, static_cast<int32_t>(kSender), CResRef("po_bob"));
        ASSERT_EQ(Main().m_aPortraits.size(), 1u);
    }
    CGuiChatPortraitButton& Button() { return *Main().m_aPortraits[0]; }
};

TEST_F(ChatPortraitTest, AClickStartsATellToTheSendersPlayerWithoutItsQuotes)
{
    Button().OnPortraitClicked();
    // Quotes delimit the name in a tell line, so a quote inside the name would end it too early;
    // they are taken out. The trailing blank lets the message be typed straight on.
    EXPECT_STREQ(Hud().m_pChatPrompt->GetText().CStr(), "/tp \"Sir Quote Player\" ");
}

TEST_F(ChatPortraitTest, TheTooltipNeedsAPartyBarEntryOfTheSender)
{
    Button().ShowTooltip();
    m_pGui->ShowTooltipNow();
    const CPanelTextBubble* l_pTip = m_pGui->GetTooltip();
    // The tooltip panel may not exist yet or may exist closed; both count as nothing shown.
    const bool l_bShownBefore = l_pTip != nullptr && l_pTip->IsOpen();
    EXPECT_FALSE(l_bShownBefore) << "no party bar entry, no tooltip";
    Hud().GetPartyBar()->AddPartyMember(kSender);
    Hud().GetPartyBar()->SetNames(kSender, CTavString("Bob"), CTavString());
    Button().ShowTooltip();
    m_pGui->ShowTooltipNow();
    l_pTip = m_pGui->GetTooltip();
    ASSERT_NE(l_pTip, nullptr);
    ASSERT_NE(l_pTip->GetTextObject(), nullptr);
    std::string l_sText;
    // Lines are joined without a separator, so the break expected after "7/12" has to come from
    // the line's own text.
    for (int32_t i = 0; i < l_pTip->GetTextObject()->GetLineCount(); ++i) {
        l_sText += l_pTip->GetTextObject()->GetLineText(i);
    }
    // rfind with position 0 tests only the beginning of the text, which leaves the area's name
    // after the break open.
    EXPECT_EQ(l_sText.rfind("Bob 7/12\n", 0), 0u) << "name, hit points and the area's name: " << l_sText;
}

}  // namespace
}  // namespace chat_test
