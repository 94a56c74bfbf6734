// The launcher's window on a fixture installation: its captions and installation record, and its
// buttons under the mouse through QTest.
#include <QTest>

#include "launcherfixture.h"
#include "platform/registry.h"

namespace qdv::test {
namespace launcher_test {

constexpr const char* kKey = "SOFTWARE\\Ambervale\\QDV\\Quarrydeep";

using QdvLauncher = LauncherTest;

TEST_F(QdvLauncher, ShowsItsCaptionsAndRecordsTheInstallation)
{
    launcher::TfrmQDVLauncher& l_form = Start();
    const char* l_aTexts[] = {"Play", "Toolset", "DM Client", "Readme", "Options", "Update", "Exit"};
    for (int i = 0; i < launcher::TfrmQDVLauncher::kButtonCount; ++i) {
        EXPECT_EQ(l_form.GetLabel(i)->text().toStdString(), l_aTexts[i]) << i;
    }
    EXPECT_EQ(l_form.findChild<QLabel*>("lXP1Caption")->text(), "Expansion");
    EXPECT_EQ(l_form.findChild<QLabel*>("lVersion")->text(), "v1.00");
    EXPECT_EQ(launcher::ApplicationTitle(), "Quarrydeep Vigil Launcher");
    // Without the first expansion the partner logo is hidden.
    EXPECT_TRUE(l_form.findChild<QLabel*>("m_pimgKestrune")->isHidden());

    std::string l_sValue;
    ASSERT_TRUE(qdv::registry::ReadValue(kKey, "Location", l_sValue));
    EXPECT_EQ(l_sValue, m_pInstall->Root());
    ASSERT_TRUE(qdv::registry::ReadValue(kKey, "GUID", l_sValue));
    EXPECT_EQ(l_sValue.size(), 38u);
    EXPECT_EQ(l_sValue.front(), '{');
    EXPECT_EQ(l_sValue.back(), '}');
    ASSERT_TRUE(qdv::registry::ReadValue(kKey, "Version", l_sValue));
    EXPECT_EQ(l_sValue, "1.00");
    int32_t l_nLanguage = -1;
    ASSERT_TRUE(qdv::registry::ReadNumber(kKey, "Language", l_nLanguage));
    EXPECT_EQ(l_nLanguage, 0);

    // The version was missing: the first version's warning was asked.
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, "This is the first version.");
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, "Version");
    EXPECT_EQ(m_prompter.Prompts()[0].icon, forms::Icon::kWarning);
    EXPECT_FALSE(l_form.IsTerminateRequested());
}

TEST_F(QdvLauncher, ThePicturesComeFromTheArchivesAndBytesThatAreNoBitmapStayEmpty)
{
    ASSERT_TRUE(m_pInstall->Install().WriteFile("override/qdlbut2h.bmp", "BM but no bitmap"));
    launcher::TfrmQDVLauncher& l_form = Start({"-log"});
    const QImage l_background = l_form.findChild<QLabel*>("m_pimgBackground")->pixmap().toImage();
    ASSERT_FALSE(l_background.isNull());
    EXPECT_EQ(l_background.pixel(300, 300) & 0xFFFFFF, 0x0A3C0Au);
    const std::vector<std::string>& l_lines = l_form.GetSystem()->GetDebug().GetLines();
    ASSERT_EQ(l_lines.size(), 2u);
    EXPECT_NE(l_lines[1].find("The picture qdlbut2h is no bitmap"), std::string::npos) << l_lines[1];
    // Its button shows no hover picture, and the launcher goes on.
    l_form.ButtonMouseOver(l_form.GetImage(1), Qt::NoButton, 5, 5);
    EXPECT_TRUE(l_form.IsHovering(1));
    EXPECT_TRUE(l_form.GetImage(1)->pixmap().isNull());
}

TEST_F(QdvLauncher, AVersionInTheRegistryIsShownWithoutTheWarning)
{
    ASSERT_TRUE(qdv::registry::WriteValue(kKey, "Version", "1.69"));
    launcher::TfrmQDVLauncher& l_form = Start();
    EXPECT_EQ(l_form.findChild<QLabel*>("lVersion")->text(), "v1.69");
    EXPECT_TRUE(m_prompter.Prompts().empty());
}

// The mouse through QTest: moves without a button reach the control under the cursor, moves with
// the button held go to the control that took the press.
class QdvLauncherMouse : public LauncherTest {
protected:
    void SetUp() override
    {
        LauncherTest::SetUp();
        ASSERT_TRUE(qdv::registry::WriteValue(kKey, "Version", "1.69"));
        m_pLauncher = &Start();
        m_pLauncher->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pLauncher));
    }
    QImage Picture(int a_nButton) const { return m_pLauncher->GetImage(a_nButton)->pixmap().toImage(); }
    QRgb Colour(int a_nButton) const
    {
        const QImage l_picture = Picture(a_nButton);
        return l_picture.isNull() ? 0 : l_picture.pixel(5, 5) & 0xFFFFFF;
    }
    // A move without a button over a point of a control.
    void Hover(QWidget* a_pWidget, QPoint a_at) { QTest::mouseMove(a_pWidget, a_at); }

    launcher::TfrmQDVLauncher* m_pLauncher = nullptr;
};

constexpr QRgb kHover1 = 0x2828C8;
constexpr QRgb kPressed1 = 0xC82828;
constexpr QRgb kHover2 = 0x28A0C8;

TEST_F(QdvLauncherMouse, FromOneButtonStraightOntoAnother)
{
    QWidget* l_pMain = m_pLauncher->GetImage(0);
    QWidget* l_pToolset = m_pLauncher->GetImage(1);
    Hover(l_pMain, {5, 5});
    EXPECT_EQ(m_pLauncher->GetCurrentButton(), 0);
    EXPECT_EQ(Colour(0), kHover1);
    // The first move over the second button shows its picture; the next takes the first's away.
    Hover(l_pToolset, {5, 5});
    EXPECT_EQ(m_pLauncher->GetCurrentButton(), 1);
    EXPECT_EQ(Colour(1), kHover2);
    EXPECT_EQ(Colour(0), kHover1);
    Hover(l_pToolset, {6, 6});
    EXPECT_TRUE(Picture(0).isNull());
    EXPECT_FALSE(m_pLauncher->IsHovering(0));
    EXPECT_TRUE(m_pLauncher->IsHovering(1));
    // Over the background the hover picture goes.
    Hover(m_pLauncher->findChild<QLabel*>("m_pimgBackground"), {500, 100});
    EXPECT_TRUE(Picture(1).isNull());
    EXPECT_FALSE(m_pLauncher->IsHovering(1));
}

TEST_F(QdvLauncherMouse, PressDragOutAndBackInAndReleaseOnTheEdgeRunsTheAction)
{
    QWidget* l_pImage = m_pLauncher->GetImage(6);  // Exit
    QLabel* l_pLabel = m_pLauncher->GetLabel(6);
    const int l_nTop = l_pLabel->y();
    Hover(l_pImage, {5, 5});
    ASSERT_EQ(m_pLauncher->GetCurrentButton(), 6);
    const int l_nSounds = m_pLauncher->GetSound().GetRequestCount();
    QTest::mousePress(l_pImage, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(m_pLauncher->IsPressed());
    EXPECT_EQ(l_pLabel->y(), l_nTop + 1);
    EXPECT_EQ(m_pLauncher->GetSound().GetRequestCount(), l_nSounds + 1);
    EXPECT_EQ(m_pLauncher->GetSound().GetLastRequest(), "music/mus_autorun2.wav");
    for (int i = 0; i < 2; ++i) {
        QTest::mouseMove(l_pImage, {200, 5});
        EXPECT_FALSE(m_pLauncher->IsPressed());
        EXPECT_EQ(l_pLabel->y(), l_nTop);
        QTest::mouseMove(l_pImage, {100, 20});
        EXPECT_TRUE(m_pLauncher->IsPressed());
        EXPECT_EQ(l_pLabel->y(), l_nTop + 1);
        EXPECT_EQ(m_pLauncher->GetSound().GetRequestCount(), l_nSounds + 2 + i);
    }
    // The right and bottom edges count as inside; the action waits for the pause.
    QTest::mouseRelease(l_pImage, Qt::LeftButton, {}, {174, 44});
    EXPECT_EQ(l_pLabel->y(), l_nTop);
    EXPECT_TRUE(m_pLauncher->IsPausing());
    EXPECT_FALSE(m_pLauncher->IsTerminateRequested());
    // Clicks during the pause are not taken.
    QTest::mousePress(m_pLauncher->GetImage(0), Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(m_pLauncher->GetCurrentButton(), 6);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_pLauncher->IsTerminateRequested(); }, 5000));
}

TEST_F(QdvLauncherMouse, AReleaseOutsideRunsNothingAndLeavesNoCurrentButton)
{
    QWidget* l_pImage = m_pLauncher->GetImage(6);
    Hover(l_pImage, {5, 5});
    QTest::mousePress(l_pImage, Qt::LeftButton, {}, {5, 5});
    QTest::mouseMove(l_pImage, {175, 5});
    QTest::mouseRelease(l_pImage, Qt::LeftButton, {}, {175, 5});
    EXPECT_EQ(m_pLauncher->GetCurrentButton(), -1);
    EXPECT_FALSE(m_pLauncher->IsPausing());
    EXPECT_FALSE(m_pLauncher->IsHovering(6));
    EXPECT_FALSE(m_pLauncher->IsTerminateRequested());
}

TEST_F(QdvLauncherMouse, APressOnTheLabelShowsThePressedPicture)
{
    QLabel* l_pLabel = m_pLauncher->GetLabel(0);
    Hover(l_pLabel, {5, 5});
    ASSERT_EQ(m_pLauncher->GetCurrentButton(), 0);
    QTest::mousePress(l_pLabel, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(Colour(0), kPressed1);
    // Label coordinates are taken into the image's: 31 below the label's top is past the image.
    QTest::mouseMove(l_pLabel, {5, 31});
    EXPECT_FALSE(m_pLauncher->IsPressed());
    QTest::mouseMove(l_pLabel, {5, 30});
    EXPECT_TRUE(m_pLauncher->IsPressed());
}

using LauncherLockWindow = QdvLauncherMouse;

TEST_F(LauncherLockWindow, EscapeClosesTheLauncherAndFreesTheLock)
{
    EXPECT_FALSE(LockIsFree());
    QTest::keyClick(m_pLauncher, Qt::Key_Escape);
    EXPECT_FALSE(m_pLauncher->isVisible());
    EXPECT_TRUE(m_pLauncher->IsTerminateRequested());
    EXPECT_TRUE(LockIsFree());
    EXPECT_TRUE(m_pInstall->Starts(0).empty());
}

}  // namespace launcher_test
}  // namespace qdv::test
