// The journal's notices and the load screen: a notice that asks to wait stays queued while a load
// screen covers the game and plays, in arrival order, once the screen ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientfixture.h"
#include "clientgui/guisound.h"
#include "clientgui/qdcjournal.h"

namespace qdv::test {
namespace {

std::vector<std::string> Sounds()
{
    std::vector<std::string> l_sounds;
    for (const CGuiSoundRequest& r_request : GetGuiSoundRequests()) {
        l_sounds.emplace_back(r_request.m_cName.GetTextStatic());
    }
    return l_sounds;
}

class JournalNoticeTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(WriteIni("qdv.ini", "[Display Options]\nFullScreen=0\n"));
        ASSERT_TRUE(StartClient());
    }
};

TEST_F(JournalNoticeTest, ANoticeThatAsksToWaitStaysBehindTheLoadScreen)
{
    ASSERT_NE(App().GetJournal(), nullptr);
    CQDCJournal& r_journal = *App().GetJournal();
    ClearGuiSoundRequests();
    App().ForwardToJournal(1, 0, "before");
    ASSERT_NE(App().ShowLoadScreen(1, CTavString(), 0), nullptr);
    App().ForwardToJournal(1, 1, "waits");
    App().ForwardToJournal(1, 0, "waits too");
    App().ForwardToJournal(0, 0, "now");
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"gui_journaladd", "gui_journaladd"}));
    ASSERT_EQ(r_journal.m_aPendingNotices.size(), 2u);
    EXPECT_STREQ(r_journal.m_aPendingNotices[0].m_sText.CStr(), "waits");
    // Nothing plays while the screen still shows.
    r_journal.FlushNotices();
    EXPECT_EQ(r_journal.m_aPendingNotices.size(), 2u);
    App().OnLoadScreenEnd(0);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"gui_journaladd", "gui_journaladd", "gui_quest_done", "gui_journaladd"}));
    EXPECT_TRUE(r_journal.m_aPendingNotices.empty());
    // Every shown notice is a journal feedback line, and the panel opens on the last one's page.
    EXPECT_EQ(std::count(Internal().m_aFeedbackShown.begin(), Internal().m_aFeedbackShown.end(), 184), 4);
    EXPECT_NE(m_install.ReadFile("qdvplayer.ini").find("JournalPage=0"), std::string::npos);
}

}  // namespace
}  // namespace qdv::test
