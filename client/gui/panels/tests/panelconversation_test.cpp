// The conversation panel: numbered replies in the keyed list, the replies that cannot be chosen,
// the end reply of a step without replies, the confirmed choice and the layout's limits.
#include "clientpanels/panelconversation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chatfixture.h"
#include "lumarin/lumstring.h"
#include "tavbase/tlktable.h"
#include "testsupport/tlkwriter.h"

namespace chat_test {
namespace {

// The listener takes the place of the panel's owner and appends every reported index. The tests
// can thus check the values, how often a choice was reported, and with an empty vector that none
// was.
struct ChoiceListener {
    void OnReply(int32_t a_nIndex) { m_aChoices.push_back(a_nIndex); }
    std::vector<int32_t> m_aChoices;
};

// The panel is a plain member and is driven without building the HUD. The talk table has to be in
// place before SetReplies, because the end reply and the text for an empty reply are read from it.
class ConversationPanelTest : public ChatPanelsTest {
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_install.WriteFile(
            "dialog.tlk", qdv::test::BuildNumberedTalkTable(2000, {{1741, "(empty)"}, {1742, "[End dialog]"}})));
        m_pBase->LoadAliases("qdv.ini");
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = &m_talk;
        m_panel.SetReplyHook(&m_listener, &ChoiceListener::OnReply);
    }
    // The global pointer refers to a member of this fixture, which is destroyed after TearDown, so
    // it is cleared here.
    void TearDown() override { g_pTlkTable = nullptr; }
    StringGob* List() { return m_panel.m_replyList.m_text.GetString(); }
    // The numbers are a text of their own beside the list. Line i of one belongs to line i of the
    // other, so both must have the same number of lines.
    StringGob* Numbers() { return m_panel.m_replyList.m_prefix.m_text.GetString(); }
    std::vector<std::string> NumberLines()
    {
        std::vector<std::string> l_aLines;
        for (int32_t i = 0; i < Numbers()->GetLineCount(); ++i) {
            l_aLines.emplace_back(Numbers()->GetLineText(i));
        }
        return l_aLines;
    }
    // A click on a line of the list reports that line's key.
    void ClickLine(int32_t a_nLine) { m_panel.m_replyList.m_clicked(m_panel.m_replyList.GetKey(a_nLine)); }

    CTlkTable m_talk;
    CPanelConversation m_panel;
    ChoiceListener m_listener;
};

TEST_F(ConversationPanelTest, AStepWithoutRepliesShowsTheEndReplyWhichReportsClose)
{
    // The end mode comes from the reply count of 0. Its single line carries kSelectClose as key,
    // which tells the owner that no reply was chosen.
    m_panel.SetReplies(0, {}, {}, 0);
    EXPECT_EQ(m_panel.IsEndMode(), 1);
    ASSERT_EQ(List()->GetLineCount(), 1);
    EXPECT_STREQ(List()->GetLineText(0), "[End dialog]");
    EXPECT_EQ(NumberLines(), (std::vector<std::string>{"1."}));
    ClickLine(0);
    EXPECT_EQ(m_listener.m_aChoices, (std::vector<int32_t>{CPanelConversation::kSelectClose}));
}

TEST_F(ConversationPanelTest, AnEmptyReplyShowsTheEmptyText)
{
    // The second text is empty but still counts as a reply, so the panel stays out of the end
    // mode.
    m_panel.SetReplies(2, {CTavString("Yes"), CTavString()}, {1, 2}, 0);
    ASSERT_EQ(List()->GetLineCount(), 2);
    EXPECT_STREQ(List()->GetLineText(1), "(empty)");
    EXPECT_EQ(m_panel.IsEndMode(), 0);
}

TEST_F(ConversationPanelTest, AReplyOverThreeLinesIsNumberedOnceAndChosenFromAnyOfThem)
{
    m_panel.SetReplies(3, {CTavString("Yes"), CTavString("No"), CTavString("one\ntwo\nthree")}, {10, 11, 12}, 0);
    ASSERT_EQ(List()->GetLineCount(), 5);
    EXPECT_EQ(NumberLines(), (std::vector<std::string>{"1.", "2.", "3.", "", ""}));
    for (int32_t l_nLine : {2, 3, 4}) {
        ClickLine(l_nLine);
    }
    EXPECT_EQ(m_listener.m_aChoices, (std::vector<int32_t>{2, 2, 2}));
}

TEST_F(ConversationPanelTest, SecondGroupRepliesAreGreyAndCannotBeChosenWhileTheOthersKeepTheirColour)
{
    // The last argument counts the replies of the second group, taken from the end: with 2,
    // "one\ntwo" and "Later" are grey and only "Yes" keeps colour 0.
    m_panel.SetReplies(3, {CTavString("Yes"), CTavString("one\ntwo"), CTavString("Later")}, {10, 11, 12}, 2);
    std::vector<uint16_t> l_aColours;
    for (int32_t i = 0; i < List()->GetLineCount(); ++i) {
        l_aColours.push_back(List()->GetLineColor(i));
    }
    EXPECT_EQ(l_aColours, (std::vector<uint16_t>{0, 2, 2, 2}));
    for (int32_t l_nLine : {1, 2, 3}) {
        ClickLine(l_nLine);
    }
    // ChooseReply is the way in for the number keys and refuses grey replies like a click does.
    // The accepted choice of 0 afterwards shows that the panel was not locked as a whole.
    m_panel.ChooseReply(2);
    EXPECT_TRUE(m_listener.m_aChoices.empty()) << "neither click nor key chooses them";
    m_panel.ChooseReply(0);
    EXPECT_EQ(m_listener.m_aChoices, (std::vector<int32_t>{0}));
}

TEST_F(ConversationPanelTest, ALockedPanelIgnoresClicksUntilItIsCleared)
{
    m_panel.SetReplies(2, {CTavString("Yes"), CTavString("No")}, {10, 11}, 0);
    // The id 11 is looked up among the replies and found at index 1, whose text is replaced by the
    // confirmed one.
    m_panel.ShowChosenReply(11, CTavString("No!"));
    m_panel.m_replyList.BlankAllExcept(1);
    // This flag is the lock itself: while it is set, neither a click nor ChooseReply reports
    // anything. Clear has to lift it, or the next step of the conversation could not be answered.
    m_panel.m_bWaiting = 1;
    EXPECT_STREQ(List()->GetLineText(1), "No!");
    EXPECT_STREQ(List()->GetLineText(0), "");
    ClickLine(1);
    m_panel.ChooseReply(1);
    EXPECT_TRUE(m_listener.m_aChoices.empty());
    m_panel.Clear();
    m_panel.SetReplies(1, {CTavString("Bye")}, {20}, 0);
    ClickLine(0);
    EXPECT_EQ(m_listener.m_aChoices, (std::vector<int32_t>{0}));
}

TEST_F(ConversationPanelTest, AChosenReplyThePanelDoesNotListIsAppendedWithTheNextNumber)
{
    m_panel.SetReplies(2, {CTavString("Yes"), CTavString("No")}, {10, 11}, 0);
    // The id 99 matches no reply, so the text is added as line "3." for display only and cannot be
    // counted as a reply.
    m_panel.ShowChosenReply(99, CTavString("Other"));
    EXPECT_EQ(NumberLines(), (std::vector<std::string>{"1.", "2.", "3."}));
    EXPECT_EQ(m_panel.GetReplyCount(), 2u) << "the replies stay as they were";
}

// The first three floats are the inputs: the heights of entry and replies and the room on offer.
// The rest is what the layout has to return.
struct LayoutCase {
    const char* m_pName;
    float m_fEntry;
    float m_fReplies;
    float m_fRoom;
    float m_fRepliesTop;
    float m_fPanel;
    bool m_bEntryScrolls;
    bool m_bRepliesScroll;
};

void PrintTo(const LayoutCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ConversationLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ConversationLayout, ClampsEntryRepliesAndPanel)
{
    const LayoutCase& r_case = GetParam();
    // ComputeLayout is static and works on numbers alone, so these cases need no panel, HUD or
    // talk table.
    const CPanelConversation::LayoutResult l_result =
        CPanelConversation::ComputeLayout(r_case.m_fEntry, r_case.m_fReplies, r_case.m_fRoom);
    EXPECT_FLOAT_EQ(l_result.m_fRepliesTop, r_case.m_fRepliesTop);
    EXPECT_FLOAT_EQ(l_result.m_fPanel, r_case.m_fPanel);
    EXPECT_FLOAT_EQ(l_result.m_fHeight, r_case.m_fPanel + 0.04f);
    EXPECT_EQ(l_result.m_bEntryScrolls, r_case.m_bEntryScrolls);
    EXPECT_EQ(l_result.m_bRepliesScroll, r_case.m_bRepliesScroll);
}

// The replies start 0.4 below the entry, which counts for at most 2.0: an entry of 3.5 gives 2.4,
// one of 1.0 gives 1.4. The panel is that plus the replies plus 0.05, so 1.4 + 2.0 + 0.05 = 3.45.
// The sum 6.45 in the two long cases is cut to 4.0, or to 6.0 when there is that much room. The
// short texts would need only 1.47 and get the minimum of 2.54.
INSTANTIATE_TEST_SUITE_P(
    Panel, ConversationLayout,
    ::testing::Values(LayoutCase{"ShortTextsTakeTheMinimums", 0.2f, 0.3f, -1.0f, 1.12f, 2.54f, false, false},
                      LayoutCase{"ATallEntryScrollsAtTwoUnits", 3.5f, 0.5f, -1.0f, 2.4f, 2.95f, true, false},
                      LayoutCase{"ManyRepliesStopAtTheDefaultLimit", 1.0f, 5.0f, 2.0f, 1.4f, 4.0f, false, true},
                      LayoutCase{"MoreRoomRaisesTheLimit", 1.0f, 5.0f, 6.0f, 1.4f, 6.0f, false, true},
                      LayoutCase{"RepliesThatFitDoNotScroll", 1.0f, 2.0f, 6.0f, 1.4f, 3.45f, false, false}));

}  // namespace
}  // namespace chat_test
