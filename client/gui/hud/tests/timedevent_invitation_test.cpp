/*
 * Checks two short-lived HUD panels: the progress bar of a timed event and the popup for a party
 * invitation. Each fixture builds the HUD first, and the tests then show a panel, advance it or
 * call its button handlers directly. Messages to the server are recorded rather than judged from
 * the panel, so a test can count them and read their contents. Panels delete themselves or are
 * replaced, which the tests observe through safe pointers taken beforehand.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "hudflowsfixture.h"
#include "lumarin/safepointer.h"

namespace hud_test {
namespace {

using qdv::test::RecordedMessageReader;

// Stored as the controller in the creature's association and read back from the answer's message,
// which shows where the reply gets its addressee.
constexpr uint32_t kInviter = 0x333;

class TimedEventTest : public HudFlowsTest {
public:
    void SetUp() override
    {
        // The base fixture is set up first, since Build needs what it prepares.
        HudFlowsTest::SetUp();
        ASSERT_EQ(Hud().Build(), 1);
    }
};

TEST_F(TimedEventTest, AZeroDurationIsFullAfterTheFirstSecond)
{
    // A duration of 0 counts as one second: half a second gives 50 percent and a whole one gives
    // 100.
    Hud().ShowTimedEvent(0, 66918);
    CPanelTimedEvent* l_pPanel = Hud().m_pTimedEvent.get();
    ASSERT_NE(l_pPanel, nullptr);
    EXPECT_TRUE(l_pPanel->IsOpen());
    EXPECT_EQ(l_pPanel->GetLayer(), Hud().m_pInGameLayer);
    EXPECT_EQ(l_pPanel->Update(0.5f), 0);
    EXPECT_FLOAT_EQ(l_pPanel->m_progressBar.m_fPercentage, 50.0f);
    // Landing exactly on the duration still answers 0. Stopping takes a further update beyond it,
    // and the percentage then stays at 100.
    EXPECT_EQ(l_pPanel->Update(0.5f), 0);
    EXPECT_FLOAT_EQ(l_pPanel->m_progressBar.m_fPercentage, 100.0f);
    EXPECT_EQ(l_pPanel->Update(0.1f), CGuiObject::kUpdateStop) << "past the duration the bar leaves the list";
    EXPECT_FLOAT_EQ(l_pPanel->m_progressBar.m_fPercentage, 100.0f);
}

TEST_F(TimedEventTest, TheBarFillsFromTheFramesSeconds)
{
    Hud().ShowTimedEvent(4000, 66918);
    CPanelTimedEvent* l_pPanel = Hud().m_pTimedEvent.get();
    ASSERT_NE(l_pPanel, nullptr);
    // The duration is given in milliseconds and kept in seconds: 4000 becomes 4.0, so one second
    // fills 1 / 4, or 25 percent.
    EXPECT_FLOAT_EQ(l_pPanel->m_fTotal, 4.0f);
    l_pPanel->Update(1.0f);
    EXPECT_FLOAT_EQ(l_pPanel->m_progressBar.m_fPercentage, 25.0f);
}

TEST_F(TimedEventTest, ASecondEventReplacesTheFirstAndRemovingLeavesNone)
{
    Hud().ShowTimedEvent(1000, 66918);
    // A safe pointer becomes null when its object is deleted. A plain address would not do, since
    // the second panel could be placed at the same one.
    SafePointer<CGuiObjectLife> l_first(&Hud().m_pTimedEvent->m_life);
    Hud().ShowTimedEvent(3000, 66919);
    EXPECT_EQ(l_first.Get(), nullptr) << "the first panel was deleted";
    ASSERT_NE(Hud().m_pTimedEvent, nullptr);
    EXPECT_EQ(Hud().m_pTimedEvent->m_nCaptionStrRef, 66919);
    Hud().RemoveTimedEvent();
    EXPECT_EQ(Hud().m_pTimedEvent, nullptr);
}

TEST_F(TimedEventTest, TheCancelButtonAsksTheServerToStop)
{
    Hud().ShowTimedEvent(1000, 66918);
    Hud().m_pTimedEvent->m_cancelButton.m_click();
    // The second count, over all messages, shows that nothing else was sent along with the
    // request.
    EXPECT_EQ(Sent(6, 34), 1u);
    EXPECT_EQ(SentAll(), 1u);
}

class InvitationTest : public HudFlowsTest {
public:
    void SetUp() override
    {
        HudFlowsTest::SetUp();
        ASSERT_EQ(Hud().Build(), 1);
        // The answers take the inviter's id from this record, not from the name passed to
        // ShowPartyInvitation.
        m_pCreature->m_pAssociation = std::make_unique<CQDCAssociation>();
        m_pCreature->m_pAssociation->m_bHasController = 1;
        m_pCreature->m_pAssociation->m_oidController = kInviter;
    }
    // Gives the popup its own type for reaching its buttons. The cast of a null pointer stays
    // null, so the result can be tested for a missing popup.
    CPanelPartyInvitation* Popup() { return static_cast<CPanelPartyInvitation*>(Hud().m_pPartyInvitation); }
};

TEST_F(InvitationTest, ThePopupAsksWithTheInvitersName)
{
    // The inviter's name takes the place of <CUSTOM0> in the message, which gives "Bob invites
    // you."
    UseTalkTable({{66776, "<CUSTOM0> invites you."}, {66774, "Join"}, {66842, "Decline"}});
    EXPECT_EQ(Hud().ShowPartyInvitation(CTavString("Bob")), 1);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_TRUE(Popup()->IsOpen());
    const std::string l_sMessage = Popup()->m_label.m_text.GetAllText().CStr();
    EXPECT_NE(l_sMessage.find("Bob invites you."), std::string::npos) << l_sMessage;
    EXPECT_EQ(SoundsNamed("GUI_PROMPT"), 1);
    EXPECT_EQ(SentAll(), 0u);
}

TEST_F(InvitationTest, SwitchedOffInTheSettingsNothingShowsAndNothingIsSent)
{
    ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Game Options]\nDisablePartyInvitePopup=1\n"));
    // SetUp has already built the HUD, so the changed file has to be loaded explicitly.
    Hud().LoadHudOptions();
    EXPECT_EQ(Hud().ShowPartyInvitation(CTavString("Bob")), 0);
    EXPECT_EQ(Hud().m_pPartyInvitation, nullptr);
    EXPECT_EQ(SoundsNamed("GUI_PROMPT"), 0);
    EXPECT_EQ(SentAll(), 0u);
}

TEST_F(InvitationTest, TickingTheBoxWritesTheSettingAtOnce)
{
    ASSERT_EQ(Hud().ShowPartyInvitation(CTavString("Bob")), 1);
    // The handler saves the setting without waiting for an answer, and unticking saves 0 again.
    // Neither closes the popup or answers the invitation.
    Popup()->m_disableCheck.m_toggled(1);
    EXPECT_NE(PlayerIni().find("DisablePartyInvitePopup=1"), std::string::npos) << PlayerIni();
    EXPECT_EQ(Hud().m_bDisablePartyInvitePopup, 1);
    EXPECT_NE(Popup(), nullptr) << "the question is still up";
    EXPECT_EQ(SentAll(), 0u);
    Popup()->m_disableCheck.m_toggled(0);
    EXPECT_NE(PlayerIni().find("DisablePartyInvitePopup=0"), std::string::npos) << PlayerIni();
}

struct AnswerCase {
    const char* m_pName;
    // 1 OK, 2 Cancel, 3 the reject button, 0 closed by the client.
    int32_t m_nButton;
    // The minor number of the expected message; a negative value means that nothing may be sent.
    int32_t m_nMinor;
};

void PrintTo(const AnswerCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class InvitationAnswer : public InvitationTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(InvitationAnswer, SendsThePartyCommandOfTheAnswer)
{
    const AnswerCase& r_case = GetParam();
    ASSERT_EQ(Hud().ShowPartyInvitation(CTavString("Bob")), 1);
    // Taken before the answer, because the click deletes the popup and Popup() can no longer reach
    // it.
    SafePointer<CGuiObjectLife> l_alive(&Popup()->m_life);
    switch (r_case.m_nButton) {
    case 1:
        Popup()->m_okButton.m_click();
        break;
    case 2:
        Popup()->m_cancelButton.m_click();
        break;
    case 3:
        Popup()->m_rejectButton.m_click();
        break;
    default:
        // The client closes the popup without a choice by the player, so no answer goes out.
        Hud().ClosePartyInvitation();
        break;
    }
    EXPECT_EQ(l_alive.Get(), nullptr) << "the popup deleted itself";
    EXPECT_EQ(Hud().m_pPartyInvitation, nullptr);
    if (r_case.m_nMinor < 0) {
        EXPECT_EQ(SentAll(), 0u);
        return;
    }
    // Must hold before the first recorded message is read below.
    ASSERT_EQ(SentAll(), 1u);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_nMajor, 14);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_nMinor, r_case.m_nMinor);
    RecordedMessageReader l_reader(m_pMessage->m_aSent[0]);
    // The message carries the id from the association, so the server learns whose invitation was
    // answered.
    EXPECT_EQ(l_reader.ReadObjectId(), kInviter);
}

INSTANTIATE_TEST_SUITE_P(Hud, InvitationAnswer,
                         ::testing::Values(AnswerCase{"Accept", 1, 11}, AnswerCase{"Decline", 2, 10},
                                           AnswerCase{"Reject", 3, 12}, AnswerCase{"WithdrawnSendsNothing", 0, -1}),
                         [](const ::testing::TestParamInfo<AnswerCase>& a_info) { return a_info.param.m_pName; });

TEST_F(InvitationTest, WithoutAPartyRecordAnAnswerSendsNothing)
{
    // Without the record there is no inviter to address. The popup still opens, and OK still
    // closes it, but no message leaves.
    m_pCreature->m_pAssociation.reset();
    ASSERT_EQ(Hud().ShowPartyInvitation(CTavString("Bob")), 1);
    Popup()->m_okButton.m_click();
    EXPECT_EQ(Hud().m_pPartyInvitation, nullptr);
    EXPECT_EQ(SentAll(), 0u);
}

}  // namespace
}  // namespace hud_test
