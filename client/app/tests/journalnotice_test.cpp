// The journal's notices and the load screen: a notice that asks to wait stays queued while a load
// screen covers the game and shows once the screen ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientfixture.h"
#include "clientgui/qdcjournal.h"

namespace qdv::test {
namespace {

std::vector<std::string> Texts(const std::vector<CQDCJournal::CNotice>& a_notices)
{
    std::vector<std::string> l_texts;
    for (const CQDCJournal::CNotice& r_notice : a_notices) {
        l_texts.emplace_back(r_notice.m_sText.CStr());
    }
    return l_texts;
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
    App().ForwardToJournal(1, 0, "before");
    ASSERT_NE(App().ShowLoadScreen(1, CTavString(), 0), nullptr);
    App().ForwardToJournal(1, 1, "waits");
    App().ForwardToJournal(0, 0, "now");
    EXPECT_EQ(Texts(r_journal.m_aNotices), (std::vector<std::string>{"before", "now"}));
    EXPECT_EQ(Texts(r_journal.m_aQueuedNotices), std::vector<std::string>{"waits"});
    App().OnLoadScreenEnd(0);
    EXPECT_EQ(Texts(r_journal.m_aNotices), (std::vector<std::string>{"before", "now", "waits"}));
    EXPECT_EQ(r_journal.m_aNotices.back().m_bSecond, 1);
    EXPECT_TRUE(r_journal.m_aQueuedNotices.empty());
}

}  // namespace
}  // namespace qdv::test
