/*
 * Tests the HUD's chat: the bounded line history and the command that sizes it, the chat log, the
 * places and height limits of the chat windows, and the prompt. ChatTest builds the HUD before
 * each test, so a test about building has to tear it down first. AddLines gives each line its own
 * number as text, so the texts at both ends of the history tell which lines were dropped. The
 * layout tests open and close the quick bar, prompt and compass and check the sum of the bands
 * they take.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "clientgui/panelpartybar.h"
#include "hudfixture.h"

namespace hud_test {
namespace {

std::string Text(const CQDChatLine* a_pLine)
{
    return a_pLine != nullptr && a_pLine->m_sText.CStr() != nullptr ? a_pLine->m_sText.CStr() : "";
}

class ChatTest : public HudTest {
public:
    void SetUp() override { ASSERT_EQ(Hud().Build(), 1); }
    void AddLines(int a_nFirst, int a_nCount)
    {
        for (int i = a_nFirst; i < a_nFirst + a_nCount; ++i) {
            Hud().AddChatMessage(CTavString(i), 1, 0, 0, CResRef());
        }
    }
    std::string Log()
    {
        // The log is read back from disk, so buffered lines have to be written out first.
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/hudLog1.txt");
    }
};

TEST_F(ChatTest, AFullHistoryDropsItsEightOldestLines)
{
    AddLines(0, 264);
    ASSERT_EQ(Hud().GetChatCount(), 264u);
    AddLines(264, 1);
    ASSERT_EQ(Hud().GetChatCount(), 257u);
    EXPECT_EQ(Text(Hud().GetChatLines()[0]), "8");
    EXPECT_EQ(Text(Hud().GetChatLines()[256]), "264");
    EXPECT_EQ(Hud().m_pMainChat->GetLineCount(), 257u) << "a window as full as the history drops as many";
    EXPECT_EQ(Hud().m_pRightChat->GetLineCount(), 0u) << "talk is outside the second window's mask";
    EXPECT_EQ(std::string(Hud().GetChatWindow().GetLines().back().m_sText.CStr()), "264");
}

TEST_F(ChatTest, LinesKeepTheirAttachmentAndLinesBeforeTheWindowsShowOnceTheyAreBuilt)
{
    Hud().AddChatMessage(CTavString("with picture"), 4, 7, 1, CResRef("po_mira"));
    const CQDChatLine* l_pLine = Hud().GetChatLines()[0];
    ASSERT_NE(l_pLine->m_pAttachment, nullptr);
    EXPECT_EQ(std::string(l_pLine->m_pAttachment->m_cResRef.GetResRefStr().CStr()), "po_mira");
    EXPECT_EQ(l_pLine->m_pAttachment->m_nValue, 7);
    EXPECT_EQ(l_pLine->m_nKind, 4u);
    // Zeros and an empty resref give a line without an attachment object, so code that reads
    // m_pAttachment has to expect null.
    Hud().AddChatMessage(CTavString("plain"), 1, 0, 0, CResRef());
    EXPECT_EQ(Hud().GetChatLines()[1]->m_pAttachment, nullptr);

    Hud().Teardown();
    Hud().AddChatMessage(CTavString("welcome"), 1, 0, 0, CResRef());
    // The count is still that of the two earlier lines; the new one is held apart. Build then
    // starts a fresh history, and the held line is the only one in it.
    EXPECT_EQ(Hud().GetChatCount(), 2u) << "without the main window the line waits";
    // An enter script's greeting that came while the area loaded shows with the new windows.
    ASSERT_EQ(Hud().Build(), 1);
    ASSERT_EQ(Hud().GetChatCount(), 1u);
    EXPECT_STREQ(Hud().GetChatLines()[0]->m_sText.CStr(), "welcome");
    ASSERT_FALSE(Hud().GetChatWindow().GetLines().empty());
    EXPECT_STREQ(Hud().GetChatWindow().GetLines().back().m_sText.CStr(), "welcome");
}

struct BufferCase {
    const char* m_pName;
    const char* m_pArgument;
    const char* m_pReply;
    uint32_t m_nCapacity;
};

// GoogleTest finds this overload by argument type and prints the case's name in a failure instead
// of the bytes of the struct.
void PrintTo(const BufferCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// ChatTest already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ChatBufferCommand : public ChatTest, public ::testing::WithParamInterface<BufferCase> {};

TEST_P(ChatBufferCommand, AnswersAndSizesTheHistory)
{
    const BufferCase& r_case = GetParam();
    EXPECT_STREQ(CQDGuiInGame::SetChatBufferSizeCommand(&Hud(), r_case.m_pArgument), r_case.m_pReply);
    // After a failure the capacity has to be the 264 it was before the command.
    EXPECT_EQ(Hud().GetChatCapacity(), r_case.m_nCapacity);
}

constexpr const char* kSuccess = "Success -- note: additional overflow lines added.";

// A command that succeeds sets the number plus 8 spare lines: 100 gives 108, and " 40" gives 48
// because a leading blank is accepted. 2147483000 still fits in 32 bits and is held to 65536 + 8,
// while 99999999999 does not fit and fails like text without a number.
INSTANTIATE_TEST_SUITE_P(Hud, ChatBufferCommand,
                         ::testing::Values(BufferCase{"Zero", "0", "Failure", 264},
                                           BufferCase{"Negative", "-5", "Failure", 264},
                                           BufferCase{"NoNumber", "abc", "Failure", 264},
                                           BufferCase{"Empty", "", "Failure", 264},
                                           BufferCase{"Hundred", "100", kSuccess, 108},
                                           BufferCase{"LeadingBlank", " 40", kSuccess, 48},
                                           BufferCase{"Huge", "99999999999", "Failure", 264},
                                           BufferCase{"CappedAtTheLimit", "2147483000", kSuccess, 65536 + 8}),
                         [](const ::testing::TestParamInfo<BufferCase>& a_info) { return a_info.param.m_pName; });

TEST_F(ChatTest, TheCommandFailsWithoutAHud)
{
    // The number is a valid one, so the failure can only come from the null HUD.
    EXPECT_STREQ(CQDGuiInGame::SetChatBufferSizeCommand(nullptr, "100"), "Failure");
}

TEST_F(ChatTest, AShrinkingHistoryKeepsItsNewestLinesAndTrimsTheWindows)
{
    AddLines(0, 50);
    Hud().SetChatBufferSize(264);
    EXPECT_EQ(Hud().GetChatCount(), 50u) << "the same size changes nothing";
    Hud().SetChatBufferSize(20);
    ASSERT_EQ(Hud().GetChatCount(), 20u);
    EXPECT_EQ(Hud().GetChatCapacity(), 20u);
    EXPECT_EQ(Text(Hud().GetChatLines()[0]), "30");
    EXPECT_EQ(Text(Hud().GetChatLines()[19]), "49");
    EXPECT_EQ(Hud().m_pMainChat->GetLineCount(), 20u);
    EXPECT_EQ(std::string(Hud().GetChatWindow().GetLines().front().m_sText.CStr()), "30");
    // A size of 0 is ignored, not taken as an empty history.
    Hud().SetChatBufferSize(0);
    EXPECT_EQ(Hud().GetChatCapacity(), 20u);
    // The 20 lines fill the history, so this one frees 8 before it is added: 20 - 8 + 1 = 13.
    AddLines(50, 1);
    EXPECT_EQ(Hud().GetChatCount(), 13u) << "a full small history frees its spare lines as well";
}

TEST_F(ChatTest, TheChatWindowLogFollowsTheOption)
{
    m_pBase->m_pDebug->OpenLogFiles("hud", 100000000);
    Hud().AddChatMessage(CTavString("quiet"), 1, 0, 0, CResRef());
    EXPECT_EQ(Log().find("CHAT WINDOW TEXT"), std::string::npos);

    m_options.m_bEntireChatWindowLogging = 1;
    // The colour token and its end tag have to vanish from the log, and the line break inside the
    // text has to become a blank.
    Hud().AddChatMessage(CTavString("<c\xff\x01\x01>red</c> and\nnext"), 1, 0, 0, CResRef());
    const std::string l_sLog = Log();
    const size_t l_nAt = l_sLog.find("[CHAT WINDOW TEXT] [");
    ASSERT_NE(l_nAt, std::string::npos) << l_sLog;
    const std::string l_sLine = l_sLog.substr(l_nAt);
    EXPECT_NE(l_sLine.find("] red and next\n"), std::string::npos) << l_sLine;
    // The first line break is also the last character, so the entry was not split and nothing
    // follows it in the log.
    EXPECT_EQ(l_sLine.find('\n'), l_sLine.size() - 1) << "the text is one line";
    m_pBase->m_pDebug->CloseLogFiles();
}

TEST_F(ChatTest, ThePartyBarKeepsClearOfTheBandsTheQuickBarPromptAndCompassTake)
{
    ASSERT_NE(Hud().GetPartyBar(), nullptr);
    ASSERT_NE(Hud().m_pCompass, nullptr);
    Hud().m_pQuickBar->Open();
    Hud().OpenChatPrompt();
    // The mask 0x103 adds up the bands of the quick bar (0.36), the prompt (0.2) and the compass
    // (0.75), 1.31 in all.
    EXPECT_FLOAT_EQ(Hud().GetBottomOffset(0x103), 0.36f + 0.2f + 0.75f);
    CPanelPartyBar& r_bar = *Hud().GetPartyBar();
    const int32_t l_nScreenHeight = m_pGui->m_nScreenHeight;
    r_bar.Reposition();
    // The bands count 100 pixels to the unit: 1.31 takes 131 pixels off the list. Without the
    // quick bar 0.95 is left, which takes 95.
    EXPECT_EQ(r_bar.m_nListHeight, l_nScreenHeight - 131 - 185);

    Hud().m_pQuickBar->Close(0);
    EXPECT_FLOAT_EQ(Hud().GetBottomOffset(0x103), 0.2f + 0.75f) << "a closed quick bar takes no band";
    r_bar.Reposition();
    EXPECT_EQ(r_bar.m_nListHeight, l_nScreenHeight - 95 - 185);
}

TEST_F(ChatTest, TheLogLineBlanksControlCharacters)
{
    // Each control character becomes a blank of its own, so "\r\n" leaves two. The line break at
    // the end is added by the function and closes the entry.
    const CTavString l_sLine = CQDGuiInGame::ChatLogLine(CTavString("Tue Nov 14 22:13:20"), CTavString("a\r\nb\tc"));
    EXPECT_STREQ(l_sLine.CStr(), "[CHAT WINDOW TEXT] [Tue Nov 14 22:13:20] a  b c\n");
}

TEST_F(ChatTest, TheWindowsStandAboveTheQuickBarAndThePrompt)
{
    const float l_fMainHeight = Hud().m_pMainChat->GetHeight();
    Hud().m_pQuickBar->Close(0);
    Hud().OpenChatPrompt();
    // The quick bar is closed here, so the height is only the prompt's 0.2 plus the window's own.
    // The value is kept for the check after the refresh below.
    const Vector l_vMain = Hud().GetChatAnchor(0x13);
    EXPECT_FLOAT_EQ(l_vMain.x, 0.0f);
    EXPECT_FLOAT_EQ(l_vMain.y, 0.2f + l_fMainHeight);
    EXPECT_FLOAT_EQ(l_vMain.z, -1.0f);
    Hud().m_pQuickBar->Open();
    const Vector l_vRight = Hud().GetChatAnchor(0x2B);
    EXPECT_FLOAT_EQ(l_vRight.x, 3.6f);
    EXPECT_FLOAT_EQ(l_vRight.y, 0.36f + 0.2f + Hud().m_pRightChat->GetHeight());
    EXPECT_FLOAT_EQ(Hud().GetChatAnchor(0x100).y, 0.75f) << "the compass is open";

    Hud().Refresh(0x8);
    // The quick bar has opened since l_vMain was taken, so the refreshed window stands 0.36
    // higher.
    EXPECT_FLOAT_EQ(Hud().m_pMainChat->GetY(), l_vMain.y + 0.36f);
    Hud().OnJournalButton();
    EXPECT_EQ(Hud().GetChatAnchorFor(Hud().m_pJournalPanel.get()).x, 0.0f) << "a combined chat: the main column";
}

TEST_F(ChatTest, AGameMastersTaskBarLimitsTheChatHeight)
{
    SetScreen(1024, 768);
    Hud().m_pDMTaskBar = std::make_unique<CPanelDMTaskBar>();
    Hud().UpdateMaxChatHeight(Hud().m_pMainChat.get());
    // With the task bar 733 of the 768 pixels are left. Once it is gone the limit is a number far
    // above any screen height, so in effect there is none.
    EXPECT_EQ(Hud().m_pMainChat->GetMaxHeight(), 733);
    Hud().m_pDMTaskBar.reset();
    Hud().UpdateMaxChatHeight(Hud().m_pMainChat.get());
    EXPECT_EQ(Hud().m_pMainChat->GetMaxHeight(), 100000000);
}

TEST_F(ChatTest, TheWindowsStandOnTheBottomBarAndFollowItKeepingTheirHeight)
{
    CPanelChat& r_main = *Hud().m_pMainChat;
    float l_afBar[4] = {};
    ASSERT_TRUE(Hud().GetElementRect(CQDGuiInGame::kElementBottomBar, l_afBar));
    EXPECT_FALSE(Hud().GetElementRect(7, l_afBar)) << "the HUD places no element 7";
    // Fetched again so that the checks below don't depend on what the failed call left in the
    // array.
    ASSERT_TRUE(Hud().GetElementRect(CQDGuiInGame::kElementBottomBar, l_afBar));
    EXPECT_FLOAT_EQ(l_afBar[1], Hud().GetChatAnchor(0x3).y);
    EXPECT_FLOAT_EQ(r_main.GetTextAreaTop(), l_afBar[1]);
    EXPECT_FLOAT_EQ(r_main.GetRememberedHeight(), r_main.GetHeight());
    const float l_fHeight = r_main.GetHeight();

    // The quick bar goes: the bar drops and the window with it, as tall as before.
    Hud().m_pQuickBar->Close(0);
    // Closing the bar does not count as the move: the window is checked only after this refresh
    // has placed it again.
    Hud().Refresh(0x298);
    EXPECT_FLOAT_EQ(r_main.GetTextAreaTop(), Hud().GetChatAnchor(0x3).y);
    EXPECT_FLOAT_EQ(r_main.GetHeight(), l_fHeight);
    Hud().Refresh(0x298);
    EXPECT_FLOAT_EQ(r_main.GetHeight(), l_fHeight) << "a second refresh moves nothing";
}

TEST_F(ChatTest, ALimitFromAboveHoldsATallWindowDownAndItsEndGivesTheHeightBack)
{
    SetScreen(1024, 768);
    CPanelChat& r_main = *Hud().m_pMainChat;
    Hud().Refresh(0x80);
    r_main.ClampTop(7.5f);
    r_main.OnBarPress();
    ASSERT_FLOAT_EQ(r_main.GetTop(), 7.5f);

    Hud().m_pDMTaskBar = std::make_unique<CPanelDMTaskBar>();
    Hud().Refresh(0x80);
    // The limit of 733 pixels from the test above, at 100 pixels to the unit.
    EXPECT_FLOAT_EQ(r_main.GetTop(), 7.33f) << "under the task bar";
    Hud().m_pDMTaskBar.reset();
    Hud().Refresh(0x80);
    EXPECT_FLOAT_EQ(r_main.GetTop(), 7.5f) << "the window that was held down stands as tall again";

    // A limit below the bottom bar leaves the window at its lowest.
    r_main.SetMaximumTop(10);
    EXPECT_FLOAT_EQ(r_main.GetTop(), r_main.GetMinimumTop());
}

TEST_F(ChatTest, TheTeleportCommandQuotesTheNameWithoutItsQuotes)
{
    // Quotes inside the name would end the quoted argument early, so they have to be dropped. The
    // blanks and the dash may stay, since the outer quotes hold them together.
    m_pCreature->m_pStats->m_sFirstName = CTavString("Mira \"x\" -all");
    Hud().InsertTeleportCommand(kPlayer);
    EXPECT_STREQ(Hud().m_pChatPrompt->GetText().CStr(), "/tp \"Mira x -all\" ");
    EXPECT_TRUE(Hud().m_pChatPrompt->IsOpen());

    // The prompt still holds the first command; without emptying it the last check could not show
    // that an unknown id inserts nothing.
    Hud().m_pChatPrompt->m_editLine.SetText(CTavString());
    Hud().InsertTeleportCommand(0x999);
    EXPECT_TRUE(Hud().m_pChatPrompt->GetText().IsEmpty()) << "no object, no command";
}

TEST_F(ChatTest, AMultiplayerChatStartsSplitAndBothWindowsOpen)
{
    Hud().Teardown();
    // SetUp has already built a HUD with the flag as it was, so the flag has to change between
    // Teardown and the second Build.
    g_pAppManager->m_bMultiplayer = true;
    ASSERT_EQ(Hud().Build(), 1);
    EXPECT_EQ(Hud().m_pMainChat->IsCombined(), 0);
    EXPECT_STREQ(Hud().m_pMainChat->m_sEditTag.CStr(), "EDIT_CHAT_LEFT");
    EXPECT_TRUE(Hud().m_pRightChat->IsOpen());
    Hud().OpenChatWindows();
    EXPECT_TRUE(Hud().m_pMainChat->IsOpen());
    g_pAppManager->m_bMultiplayer = false;
}

}  // namespace
}  // namespace hud_test
