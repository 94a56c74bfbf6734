// The front end on the demo installation, as qddemobuild lays it out with our own front-end
// content: with the movies off, 7.2 s of frames bring the main menu up with its six buttons, and
// Exit, pressed where it stands on the screen, ends the client with 0, also when the press comes
// in the same frame as the move onto it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientfrontend/panelmainmenu.h"
#include "frontendfixture.h"
#include "testsupport/hostrun.h"

namespace frontend_test {
namespace {

class FrontEndDemoTest : public FrontEndTest {
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ASSERT_TRUE(qdv::test::RunTool({QDV_QDDEMOBUILD_PATH, m_install.Root(),
                                        std::string(QDV_SOURCE_DIR) + "/data/demo",
                                        std::string(QDV_SOURCE_DIR) + "/data/rules"}))
            << "qddemobuild made no demo installation";
    }
};

TEST_F(FrontEndDemoTest, TheMainMenuComesUpAfterTheLegalScreenAndExitEndsTheClient)
{
    StartClient("Disable Movies=1\n");
    Driver().StartShell();
    Driver().Run(7.2);
    EXPECT_EQ(Driver().TopPanelTags(), std::vector<std::string>{"pre_main"});
    CPanel* l_pMenu = Driver().FindPanel("PRE_MAIN");
    ASSERT_NE(l_pMenu, nullptr);
    for (const char* l_pTag : CPanelMainMenu::kButtonTags) {
        CGuiObject* l_pButton = qdv::test::FrontEndDriver::FindControl(l_pMenu, l_pTag);
        ASSERT_NE(l_pButton, nullptr) << l_pTag;
        EXPECT_STRCASEEQ(l_pButton->GetModel()->GetModelName(), "CTL_PRE_BTN") << l_pTag;
    }
    // The legal screen's last frames hold the mouse: the press waits until it is gone.
    ASSERT_TRUE(Driver().RunUntil([&] { return App().GetLogoSequence() == nullptr; }, 1.0));
    ASSERT_TRUE(Driver().Press("PRE_MAIN", "ExitButton"));
    Driver().Run(1.0);
    EXPECT_TRUE(Driver().HasEnded());
    EXPECT_EQ(Driver().ExitCode(), 0);
}

TEST_F(FrontEndDemoTest, APressRightAfterAMoveInTheSameFrameHitsWhatIsUnderTheNewPlace)
{
    StartClient("Disable Movies=1\n");
    Driver().StartShell();
    Driver().Run(7.2);
    ASSERT_TRUE(Driver().RunUntil([&] { return App().GetLogoSequence() == nullptr; }, 1.0));
    CPanel* l_pMenu = Driver().FindPanel("PRE_MAIN");
    ASSERT_NE(l_pMenu, nullptr);
    int32_t l_nExitX = 0;
    int32_t l_nExitY = 0;
    int32_t l_nMoviesX = 0;
    int32_t l_nMoviesY = 0;
    ASSERT_TRUE(qdv::test::FrontEndDriver::ControlPoint(qdv::test::FrontEndDriver::FindControl(l_pMenu, "ExitButton"),
                                                        l_nExitX, l_nExitY));
    ASSERT_TRUE(qdv::test::FrontEndDriver::ControlPoint(
        qdv::test::FrontEndDriver::FindControl(l_pMenu, "MoviesButton"), l_nMoviesX, l_nMoviesY));
    // The pointer rests on Movies (its pick is kept for the frame), then a move and a press on
    // Exit arrive together, as a mouse message and its button do.
    Gui().OnMouseMove(l_nMoviesX, l_nMoviesY);
    Gui().OnMouseMove(l_nExitX, l_nExitY);
    Gui().OnLeftButtonDown(0);
    Gui().OnLeftButtonUp();
    Driver().Run(1.0);
    EXPECT_TRUE(Driver().HasEnded()) << "Exit, not Movies, took the click";
}

}  // namespace
}  // namespace frontend_test

