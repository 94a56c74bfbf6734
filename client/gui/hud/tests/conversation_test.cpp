/*
 * Drives the HUD's conversation panel and checks both its state and the 20/3 messages it sends.
 * ConversationTest builds a HUD on the recording fixture. Talk shows an entry and then its
 * replies, a test picks, closes or confirms something, and Choices decodes what went out. The
 * entry has to come before the replies, because a new entry clears the old ones. Two parameterized
 * suites cover the end selection and the portrait and name shown for different kinds of speaker.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientworld/qdcplaceable.h"
#include "hudflowsfixture.h"

namespace hud_test {
namespace {

using qdv::test::RecordedMessage;
using qdv::test::RecordedMessageReader;

// Passed for both object arguments of an entry, so these tests do not tell the two apart.
constexpr uint32_t kGuard = 0x222;
// The value the replies arrive with. Each choice carries it back, and a confirmation counts only
// when it names the same value.
constexpr uint32_t kState = 77;

class ConversationTest : public HudFlowsTest {
public:
    void SetUp() override
    {
        // The base goes first so that the recording message is in place before the HUD is built. A
        // fatal failure in SetUp makes the framework skip the test body.
        HudFlowsTest::SetUp();
        ASSERT_EQ(Hud().Build(), 1);
    }

    // An entry of the guard with three replies (ids 100, 101, 102).
    CPanelConversation* Talk(int32_t a_bSingleReply)
    {
        Hud().ShowConversationEntry(CTavString("Halt!"), kGuard, kGuard);
        // A reply's position sets its key and its highlight index, while its id is what goes over
        // the wire: "No" is key 2, index 1 and id 101.
        Hud().SetConversationReplies(3, {CTavString("Yes"), CTavString("No"), CTavString("Maybe")}, {100, 101, 102},
                                     kState, a_bSingleReply);
        return Hud().GetDialogPanel();
    }

    struct Choice {
        uint32_t m_oidObject;
        uint32_t m_nReply;
        uint8_t m_nEnd;
        uint32_t m_nState;
    };
    // Decodes the recorded 20/3 messages in the order they were sent. The reads below must keep
    // the order and widths of the wire fields, since the reader has only its position to go by.
    std::vector<Choice> Choices() const
    {
        std::vector<Choice> l_choices;
        for (const RecordedMessage& r_message : m_pMessage->Sent(20, 3)) {
            RecordedMessageReader l_reader(r_message);
            Choice l_choice{};
            l_choice.m_oidObject = l_reader.ReadObjectId();
            l_choice.m_nReply = l_reader.ReadDword(32);
            l_choice.m_nEnd = l_reader.ReadByte(8);
            l_choice.m_nState = l_reader.ReadDword(32);
            l_choices.push_back(l_choice);
        }
        return l_choices;
    }
};

TEST_F(ConversationTest, AnEntryWhileThePanelIsOpenReusesItWithTheSmallerRefresh)
{
    Hud().ShowConversationEntry(CTavString("Halt!"), kGuard, kGuard);
    CPanelConversation* l_pPanel = Hud().GetDialogPanel();
    ASSERT_NE(l_pPanel, nullptr);
    // The later refresh of 0x298 lacks the bits 0x402 of this value; those are what a newly made
    // panel adds.
    EXPECT_EQ(Hud().m_nRefreshFlags, 0x69Au) << "a new panel also closes the sheet and refreshes the inventory";
    EXPECT_TRUE(l_pPanel->IsOpen());
    EXPECT_EQ(Hud().DockIndexOf(l_pPanel), 0);
    // The mask keeps bits 4 to 7, so flags outside them cannot disturb the comparison.
    EXPECT_EQ(Hud().GetDockFlags(0) & 0xF0, CQDGuiInGame::kDockConversation);

    Hud().SetConversationReplies(1, {CTavString("Bye")}, {5}, kState, 0);
    // Cleared so that the bits checked below come from the second entry alone.
    Hud().m_nRefreshFlags = 0;
    Hud().ShowConversationEntry(CTavString("Again."), kGuard, kGuard);
    EXPECT_EQ(Hud().GetDialogPanel(), l_pPanel);
    EXPECT_EQ(Hud().m_nRefreshFlags, 0x298u);
    EXPECT_STREQ(l_pPanel->m_sLine.CStr(), "Again.");
    EXPECT_EQ(l_pPanel->GetReplyCount(), 0u) << "the new entry cleared the old replies";
    EXPECT_EQ(Hud().GetDockedCount(), 1);
}

// One outcome of kSelectEnd: the reply id and end byte that go out, and whether the panel
// survives.
struct EscapeCase {
    const char* m_pName;
    int32_t m_bSingleReply;
    uint32_t m_nReply;
    uint8_t m_nEnd;
    bool m_bPanelKept;
};

// Found by the test framework through the namespace of its argument, so it must stay in the same
// namespace as the struct. Failures then print the case's name instead of raw bytes.
void PrintTo(const EscapeCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ConversationEscape : public ConversationTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(ConversationEscape, EndsOrAnswersWithTheFirstReply)
{
    const EscapeCase& r_case = GetParam();
    CPanelConversation* l_pPanel = Talk(r_case.m_bSingleReply);
    ASSERT_NE(l_pPanel, nullptr);
    l_pPanel->Select(CPanelConversation::kSelectEnd);
    const std::vector<Choice> l_choices = Choices();
    ASSERT_EQ(l_choices.size(), 1u);
    EXPECT_EQ(l_choices[0].m_oidObject, kGuard);
    EXPECT_EQ(l_choices[0].m_nReply, r_case.m_nReply);
    EXPECT_EQ(l_choices[0].m_nEnd, r_case.m_nEnd);
    EXPECT_EQ(l_choices[0].m_nState, kState);
    // Without a kept panel l_pPanel may no longer be used, so the other branch asks only the HUD.
    EXPECT_EQ(Hud().GetDialogPanel() != nullptr, r_case.m_bPanelKept);
    if (r_case.m_bPanelKept) {
        EXPECT_EQ(l_pPanel->m_bWaiting, 1);
        EXPECT_EQ(l_pPanel->m_nHighlighted, 0);
    } else {
        EXPECT_EQ(Hud().GetDockedCount(), 0);
    }
}

// With the single-reply flag the end selection sends id 100 with end byte 0 and the panel waits.
// Without it the id is 0xFFFFFFFF, the end byte is 1 and the panel goes. The names become part of
// the test names and must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Hud, ConversationEscape,
                         ::testing::Values(EscapeCase{"SingleReplyAnswersTheFirst", 1, 100, 0, true},
                                           EscapeCase{"OtherwiseTheConversationEnds", 0, 0xFFFFFFFFu, 1, false}),
                         [](const ::testing::TestParamInfo<EscapeCase>& a_info) { return a_info.param.m_pName; });

TEST_F(ConversationTest, NumberKeysChooseOnlyRepliesThatExist)
{
    CPanelConversation* l_pPanel = Talk(0);
    ASSERT_NE(l_pPanel, nullptr);
    // Keys count from 1, so three replies accept 1 to 3. The list tries the first key past the
    // end, zero, a negative key and larger ones.
    for (int32_t l_nKey : {9, 4, 0, -1, 10}) {
        Hud().SelectConversationReply(l_nKey);
    }
    EXPECT_EQ(Sent(20, 3), 0u) << "no key past the three replies sends anything";

    Hud().SelectConversationReply(3);
    std::vector<Choice> l_choices = Choices();
    ASSERT_EQ(l_choices.size(), 1u);
    EXPECT_EQ(l_choices[0].m_nReply, 102u);
    EXPECT_EQ(l_choices[0].m_nEnd, 0);
    EXPECT_EQ(l_pPanel->m_bWaiting, 1);
    // The four components the first reply's colour entry holds once a choice has been made.
    const float l_afChosen[4] = {0.7f, 0.4f, 0.2f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(l_pPanel->m_afReplyColor[i], l_afChosen[i]);
    }
    // While the choice waits for the server a second key sends nothing.
    Hud().SelectConversationReply(1);
    EXPECT_EQ(Sent(20, 3), 1u);
}

TEST_F(ConversationTest, TheChoiceGoesOutAsTheDialogMessage)
{
    Talk(0);
    Hud().SelectConversationReply(2);
    const std::vector<RecordedMessage> l_sent = m_pMessage->Sent(20, 3);
    ASSERT_EQ(l_sent.size(), 1u);
    // 'p', major, minor, the length up to the bit fragment, object id, reply id, end byte, state
    // value (each little-endian), and the empty bit fragment.
    const std::vector<uint8_t> l_golden = {'p', 20, 3, 20, 0, 0, 0, 0x22, 0x02, 0, 0, 101, 0, 0, 0, 0, 77, 0, 0, 0, 0x60};
    // The length field counts 3 header bytes, 4 of length, 4 + 4 + 1 of ids and end byte and 4 of
    // state, which makes 20. The closing 0x60 stands outside it, for 21 bytes in all.
    EXPECT_EQ(l_sent[0].m_aBytes, l_golden);
}

TEST_F(ConversationTest, CloseDeletesThePanelWithoutAMessage)
{
    CPanelConversation* l_pPanel = Talk(0);
    ASSERT_NE(l_pPanel, nullptr);
    // Unlike kSelectEnd, this selection tells the server nothing. The pointer is not used after
    // it, as the panel is gone.
    l_pPanel->Select(CPanelConversation::kSelectClose);
    EXPECT_EQ(Hud().GetDialogPanel(), nullptr);
    EXPECT_EQ(SentAll(), 0u);
    EXPECT_FALSE(Hud().EndConversation()) << "nothing is left to end";
}

TEST_F(ConversationTest, AConfirmationOfAnotherStateIsIgnored)
{
    CPanelConversation* l_pPanel = Talk(0);
    // The reply id is valid and only the state differs, 78 against 77, so the state alone makes
    // the panel ignore it.
    Hud().ConfirmConversationReply(kState + 1, 101, CTavString("No"));
    EXPECT_EQ(l_pPanel->m_nMarkedReply, -1);
    EXPECT_EQ(l_pPanel->m_bWaiting, 0);

    // The mark holds the reply's id, 101, while the highlight holds its index, 1. The panel also
    // waits now, although no choice was made locally.
    Hud().ConfirmConversationReply(kState, 101, CTavString("No"));
    EXPECT_EQ(l_pPanel->m_nMarkedReply, 101);
    EXPECT_EQ(l_pPanel->m_nHighlighted, 1);
    EXPECT_FLOAT_EQ(l_pPanel->m_afReplyColor[1], 0.2f);
    EXPECT_EQ(l_pPanel->m_bWaiting, 1);
    // A reply id the panel does not list is highlighted past the last reply.
    Hud().ConfirmConversationReply(kState, 555, CTavString("Other"));
    EXPECT_EQ(l_pPanel->m_nHighlighted, 3);
}

TEST_F(ConversationTest, AFullDockOfOrdinaryPanelsNeverEvictsTheConversation)
{
    // 1024 pixels wide: two panels fit.
    Hud().ShowConversationEntry(CTavString("Halt!"), kGuard, kGuard);
    // The journal takes the second place, so the PvP panel below needs one of the two to leave.
    // The conversation is the older panel, yet the journal goes.
    Hud().OnJournalButton();
    ASSERT_EQ(Hud().GetDockedCount(), 2);
    Hud().OnPvpButton();
    ASSERT_NE(Hud().GetDialogPanel(), nullptr);
    EXPECT_TRUE(Hud().GetDialogPanel()->IsOpen());
    EXPECT_NE(Hud().DockIndexOf(Hud().GetDialogPanel()), 3);
    EXPECT_EQ(Hud().m_pJournalPanel, nullptr) << "the journal made room";
    EXPECT_EQ(Sent(20, 3), 0u);
}

TEST_F(ConversationTest, ADockThatClosesTheConversationEndsIt)
{
    CPanelConversation* l_pPanel = Talk(0);
    // Closing with 2, the result the dock uses, sends an end to the server, whereas kSelectClose
    // leaves without a message.
    l_pPanel->Close(2);
    const std::vector<Choice> l_choices = Choices();
    ASSERT_EQ(l_choices.size(), 1u);
    EXPECT_EQ(l_choices[0].m_nEnd, 1);
    EXPECT_EQ(Hud().GetDialogPanel(), nullptr);
    EXPECT_EQ(Hud().GetDockedCount(), 0);
}

// A kind of speaker and what the panel has to show for it.
struct SpeakerCase {
    const char* m_pName;
    // 0 nobody the client knows, 1 a creature with statistics and no name, 2 a placeable with a
    // portrait and a name, 3 a placeable without portrait or name.
    int32_t m_nSpeaker;
    const char* m_pPortrait;
    const char* m_pSpeakerName;
};

void PrintTo(const SpeakerCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ConversationSpeaker : public ConversationTest, public ::testing::WithParamInterface<SpeakerCase> {};

TEST_P(ConversationSpeaker, ShowsThePortraitAndTheName)
{
    const SpeakerCase& r_case = GetParam();
    // Entry 5189 is the name shown for a speaker without one of its own. It must be in place
    // before the entry is shown.
    UseTalkTable({{5189, "Someone"}});
    if (r_case.m_nSpeaker == 1) {
        auto* l_pCreature = new CQDCCreature(kGuard);
        // The reference is stored without its last letter; the panel appends "m", giving
        // "po_el_f_05_m".
        l_pCreature->GetStats()->m_cPortrait = CResRef("po_el_f_05_");
        In().m_pGameObjects->AddObjectAtPos(kGuard, l_pCreature);
    } else if (r_case.m_nSpeaker >= 2) {
        auto* l_pPlaceable = new CQDCPlaceable(kGuard);
        if (r_case.m_nSpeaker == 2) {
            l_pPlaceable->SetPortraitResRef(CResRef("po_plc_x0_"));
            l_pPlaceable->m_sName = CTavString("Lever");
        }
        In().m_pGameObjects->AddObjectAtPos(kGuard, l_pPlaceable);
    }
    // The speaker is looked up by id here, so the object has to be in the array already.
    Hud().ShowConversationEntry(CTavString("..."), kGuard, kGuard);
    CPanelConversation* l_pPanel = Hud().GetDialogPanel();
    ASSERT_NE(l_pPanel, nullptr);
    EXPECT_EQ(l_pPanel->m_cPortrait, CResRef(r_case.m_pPortrait));
    EXPECT_STREQ(l_pPanel->m_sSpeakerName.CStr(), r_case.m_pSpeakerName);
}

// Portrait and name fall back to "po_hu_m_99_m" and "Someone" for an unknown speaker and a bare
// placeable. A creature is not given the fallback name: its empty name stays empty.
INSTANTIATE_TEST_SUITE_P(
    Hud, ConversationSpeaker,
    ::testing::Values(SpeakerCase{"Unknown", 0, "po_hu_m_99_m", "Someone"},
                      SpeakerCase{"CreatureCountsAsNamed", 1, "po_el_f_05_m", ""},
                      SpeakerCase{"PlaceableWithPortrait", 2, "po_plc_x0_m", "Lever"},
                      SpeakerCase{"PlaceableWithout", 3, "po_hu_m_99_m", "Someone"}),
    [](const ::testing::TestParamInfo<SpeakerCase>& a_info) { return a_info.param.m_pName; });

}  // namespace
}  // namespace hud_test
