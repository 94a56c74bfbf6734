// The journal in the HUD: opening and closing the journal panel tells the server (Journal 28/10
// and 28/11), and a journal notice makes the party bar's journal button ask for attention.
#include <gtest/gtest.h>

#include "clientgui/qdcjournal.h"
#include "hudfixture.h"
#include "testsupport/recordingmessage.h"

namespace hud_test {
namespace {

class JournalHudTest : public HudTest {
public:
    JournalHudTest() : m_message(&App())
    {
        In().m_pClientMessage = &m_message;
        In().m_pJournal = &m_journal;
    }
    ~JournalHudTest() override
    {
        m_pHud->Teardown();
        In().m_pJournal = nullptr;
        In().m_pClientMessage = nullptr;
    }

    qdv::test::RecordingClientMessage m_message;
    CQDCJournal m_journal;
};

TEST_F(JournalHudTest, TheJournalPanelTellsTheServerWhenItOpensAndCloses)
{
    ASSERT_EQ(Hud().Build(), 1);
    Hud().OnJournalButton();
    ASSERT_NE(Hud().m_pJournalPanel, nullptr);
    EXPECT_EQ(m_message.Count(28, 10), 1u);
    EXPECT_EQ(m_message.Count(28, 11), 0u);
    Hud().OnJournalButton();
    EXPECT_EQ(m_message.Count(28, 11), 1u);
    EXPECT_EQ(m_message.Count(28, 10), 1u);
}

TEST_F(JournalHudTest, ANoticeEncouragesThePartyBarsJournalButton)
{
    ASSERT_EQ(Hud().Build(), 1);
    ASSERT_NE(Hud().m_pPartyBar, nullptr);
    EXPECT_EQ(Hud().m_pPartyBar->m_aButtons[CPanelPartyBar::kButtonJournal].m_bEncouraged, 0);
    m_journal.NotifyUpdate(1, 0, "A new quest");
    EXPECT_EQ(Hud().m_pPartyBar->m_aButtons[CPanelPartyBar::kButtonJournal].m_bEncouraged, 1);
    EXPECT_NE(PlayerIni().find("JournalPage=0"), std::string::npos);
}

}  // namespace
}  // namespace hud_test
