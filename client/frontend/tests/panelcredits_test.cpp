// The credit pages of an expansion: as many pages as front pictures in a row, 7.2 s each; a click
// cuts a page short, Escape ends the credits after the fade that runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "clientfrontend/panelcredits.h"
#include "frontendfixture.h"
#include "testsupport/imagewriters.h"

namespace frontend_test {
namespace {

class CreditsTest : public FrontEndTest {
protected:
    void WritePage(const std::string& a_sName)
    {
        ASSERT_TRUE(m_install.WriteFile("override/" + a_sName + ".tga", qdv::test::TargaImage(1, 1, 4, {9, 9, 9, 255})));
    }
    // Opened on top as the closing sequence and the movies panel open it; it deletes itself.
    CPanelCredits* OpenCredits(int32_t a_nCampaign)
    {
        auto* l_pCredits = new CPanelCredits(a_nCampaign);
        l_pCredits->OpenOnTop();
        return l_pCredits;
    }
    CPanelCredits* Credits() { return static_cast<CPanelCredits*>(App().GetCreditsPanel()); }
    // Runs until the credits panel is gone; its clock time.
    double RunToTheEnd(double a_fMax = 30.0)
    {
        const double l_fStart = Driver().Seconds();
        Driver().RunUntil([&] { return Credits() == nullptr; }, a_fMax);
        return Driver().Seconds() - l_fStart;
    }
    // Runs until the page shown is that one and in that state.
    bool RunUntilPage(int32_t a_nPage, int32_t a_nState)
    {
        return Driver().RunUntil(
            [&] { return Credits() != nullptr && Credits()->m_nPage == a_nPage && Credits()->m_nState == a_nState; },
            20.0);
    }
};

TEST_F(CreditsTest, OneFrontPictureMakesOnePageAndTheEnd)
{
    WritePage("xp1Credits_f_0");
    WritePage("xp2Credits_f_1");
    StartClient();
    OpenCredits(1);
    ASSERT_EQ(Credits()->m_nCampaign, 1);
    int32_t l_nPages = 0;
    Driver().RunUntil(
        [&] {
            if (Credits() != nullptr && Credits()->m_pPage != nullptr && Credits()->m_nState >= CPanelCredits::kHold &&
                        Credits()->m_nState <= CPanelCredits::kPageDone) {
                l_nPages = std::max(l_nPages, Credits()->m_nPage + 1);
            }
            return Credits() == nullptr;
        },
        30.0);
    EXPECT_EQ(l_nPages, 1);
    EXPECT_EQ(Credits(), nullptr);
    EXPECT_EQ(Driver().FindPanel("credit_back"), nullptr);
}

TEST_F(CreditsTest, AClickDuringTheHoldSkipsTheRestOfThePage)
{
    WritePage("xp2Credits_f_0");
    WritePage("xp2Credits_f_1");
    StartClient();
    OpenCredits(2);
    ASSERT_TRUE(RunUntilPage(0, CPanelCredits::kFadeOut)) << "holding the first page";
    Driver().Run(1.0);
    ASSERT_NE(Credits()->m_pPage, nullptr);
    const double l_fClick = Driver().Seconds();
    Gui().OnLeftButtonDown(0);
    Gui().OnLeftButtonUp();
    ASSERT_TRUE(RunUntilPage(1, CPanelCredits::kFadeIn));
    EXPECT_LT(Driver().Seconds() - l_fClick, 0.5) << "neither the hold's rest nor the 1.6 s fade-out";
}

TEST_F(CreditsTest, EscapeEndsTheCreditsAfterTheFadeThatRuns)
{
    WritePage("xp1Credits_f_0");
    WritePage("xp1Credits_f_1");
    StartClient();
    OpenCredits(1);
    ASSERT_TRUE(RunUntilPage(0, CPanelCredits::kHold)) << "fading the first page in";
    Driver().Type(27);
    EXPECT_EQ(Credits()->m_pPage->IsEscaped(), 1);
    EXPECT_LT(RunToTheEnd(), 0.5);
}

}  // namespace
}  // namespace frontend_test
