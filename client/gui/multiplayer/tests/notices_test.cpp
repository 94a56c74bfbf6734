// The notices remember the player's choice: ticked means never again (0), unticked 1, whether
// the close button, the close mark or Escape closes them.
#include <gtest/gtest.h>

#include "clientmultiplayer/panelnotices.h"
#include "loginfixture.h"

namespace mplogin_test {
namespace {

class NoticeTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        Start();
    }
};

TEST_F(NoticeTest, EveryCloseWritesTheNoticesKeyFromTheBox)
{
    enum class Close { kButton, kMark, kEscape };
    struct Case {
        const char* name;
        bool buddy;
        bool ticked;
        Close close;
        const char* written;
    };
    const Case l_cases[] = {
        {"message of the day ticked, close button", false, true, Close::kButton, "0"},
        {"message of the day unticked, close mark", false, false, Close::kMark, "1"},
        {"buddy note ticked, Escape", true, true, Close::kEscape, "0"},
        {"buddy note unticked, close button", true, false, Close::kButton, "1"},
    };
    // The rows for one key write "0" first and "1" next, so a close that writes nothing fails the
    // second row instead of passing on the value left by the first.
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        // The casts give both branches the same pointer type, which the conditional needs. Nothing
        // here deletes the notice, as closing it does that.
        CPanelNotice* l_pNotice = l_case.buddy ? static_cast<CPanelNotice*>(new CPanelBuddyNotice())
                                               : static_cast<CPanelNotice*>(new CPanelMotdNotice());
        l_pNotice->OpenOnTop();
        // Both kinds of notice are found under this one panel name. Without this check, the search
        // for no panel after the close would also pass for a notice that never opened.
        ASSERT_NE(Panel<CPanelNotice>("PRE_MOTD_POPUP"), nullptr);
        l_pNotice->m_checkBox.SetChecked(l_case.ticked ? 1 : 0);
        switch (l_case.close) {
        case Close::kButton:
            l_pNotice->m_closeButton.m_click();
            break;
        case Close::kMark:
            l_pNotice->m_closeMark.m_click();
            break;
        case Close::kEscape:
            EXPECT_EQ(l_pNotice->OnEscape(), 1);
            break;
        }
        // The close has destroyed the notice, so from here on the checks use the panel lookup and
        // the case, not l_pNotice.
        EXPECT_EQ(Panel<CPanelNotice>("PRE_MOTD_POPUP"), nullptr) << "the notice deletes itself";
        EXPECT_EQ(PlayerValue(l_case.buddy ? "ShowAddBuddyMessage" : "ShowMessageOfTheDay"), l_case.written);
    }
}

TEST_F(NoticeTest, ANoticeIsWantedUnlessItsKeyHoldsANumberBelowOne)
{
    struct Case {
        const char* value;
        bool wanted;
    };
    // The missing key has to come first, because each later value stays in the ini file for the
    // rest of the loop.
    for (const Case& l_case :
         {Case{nullptr, true}, Case{"1", true}, Case{"0", false}, Case{"-3", false}, Case{"7", true}}) {
        SCOPED_TRACE(l_case.value != nullptr ? l_case.value : "missing");
        if (l_case.value != nullptr) {
            qdv::ini::WriteValue(m_install.Path("qdvplayer.ini"), "Profile", "ShowMessageOfTheDay", l_case.value);
        }
        EXPECT_EQ(CPanelNotice::IsWanted(CPanelMotdNotice::kKey), l_case.wanted);
    }
}

}  // namespace
}  // namespace mplogin_test
