// The splash program: the built qdboot as a process, and its window's timer and close rule.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTest>

#include "processrun.h"
#include "qdvlauncher/loader.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace loader_test {

// The splash is tested in two ways: as the built program, timed from start to exit, and as a form
// inside the test process, where its timer, cursor and answer to close requests can be seen. Both
// read the display time from qdv.ini in the test's own folder, so SetDisplayTime must come before
// Run or before the form is built.
class qdboot : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PlaceProgram(QDBOOT_PROGRAM, m_install.Path("qdboot"))); }
    void SetDisplayTime(const std::string& a_sSeconds)
    {
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Config]\nQDBootDisplayTime=" + a_sSeconds + "\n"));
    }
    std::unique_ptr<ProgramRun> Run()
    {
        return std::make_unique<ProgramRun>(m_install.Path("qdboot"), m_install.Root(), std::vector<std::string>{},
                                            std::vector<std::string>{"QT_QPA_PLATFORM=offscreen"});
    }
    TempInstall m_install;
};

TEST_F(qdboot, SplashEndsWhenItsDisplayTimeIsUp)
{
    SetDisplayTime("1");
    std::unique_ptr<ProgramRun> l_pSplash = Run();
    // Wait comes first because it notes the end time that RunMilliseconds measures against.
    EXPECT_EQ(l_pSplash->Wait(20000), 0) << l_pSplash->Output();
    EXPECT_GE(l_pSplash->RunMilliseconds(), 1000);
    // The upper limit allows two seconds for starting and ending, yet is far below the 15 second
    // default, so a setting that was not read fails here.
    EXPECT_LE(l_pSplash->RunMilliseconds(), 3000);
}

TEST_F(qdboot, SplashesRunSideBySide)
{
    SetDisplayTime("1");
    std::unique_ptr<ProgramRun> l_pFirst = Run();
    std::unique_ptr<ProgramRun> l_pSecond = Run();
    // The second started while the first still showed: no single-instance rule stops either.
    EXPECT_TRUE(l_pFirst->IsRunning());
    EXPECT_EQ(l_pFirst->Wait(20000), 0) << l_pFirst->Output();
    EXPECT_EQ(l_pSecond->Wait(20000), 0) << l_pSecond->Output();
    // The second splash shows for its full time; it is not cut short when the first one ends.
    EXPECT_GE(l_pSecond->RunMilliseconds(), 1000);
}

TEST_F(qdboot, SplashTimerFallsBackToFifteenSecondsForTimesItCannotCount)
{
    struct Case {
        const char* text;
        int milliseconds;
    };
    // The timer counts milliseconds in an int, whose largest value is 2147483647. 2147483 seconds
    // make 2147483000 and fit; 2147484 would make 2147484000 and fall back to 15000. Spaces around
    // a number are accepted, letters after it are not.
    for (const Case& l_case : {Case{"abc", 15000}, Case{"0", 15000}, Case{"-4", 15000}, Case{"", 15000},
                               Case{"2147484", 15000}, Case{"2147483", 2147483000}, Case{" 5 ", 5000}, Case{"5x", 15000}}) {
        EXPECT_EQ(launcher::TfrmLoader::IntervalOf(l_case.text), l_case.milliseconds) << '"' << l_case.text << '"';
    }
    // Qt needs its application object before any widget is built; the static IntervalOf above does
    // not.
    EnsureQtApplication();
    SetDisplayTime("abc");
    launcher::TfrmLoader l_form(m_install.Root() + "/");
    EXPECT_EQ(l_form.GetInterval(), 15000);
    EXPECT_TRUE(l_form.IsTimerActive());
    // No settings file at all: the default too.
    launcher::TfrmLoader l_without(m_install.Path("nowhere/"));
    EXPECT_EQ(l_without.GetInterval(), 15000);
}

TEST_F(qdboot, SplashIgnoresACloseRequestAndShowsTheBusyCursorWhileShown)
{
    EnsureQtApplication();
    SetDisplayTime("1");
    {
        launcher::TfrmLoader l_form(m_install.Root() + "/");
        // Building the form leaves the cursor alone; only showing it sets the busy one.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        l_form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_form));
        // An assertion and not an expectation, because the next line follows the pointer.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // What the window manager's Alt+F4 asks: the window stays.
        EXPECT_FALSE(l_form.close());
        // close() has shown the result; sending the event directly shows that the form itself
        // refuses it.
        QCloseEvent l_close;
        QApplication::sendEvent(&l_form, &l_close);
        EXPECT_FALSE(l_close.isAccepted());
        EXPECT_TRUE(l_form.isVisible());
        // The timer closes it and the previous cursor comes back.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !l_form.isVisible(); }, 5000));
        // A null cursor means the override was taken back as often as it was set.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

}  // namespace loader_test
}  // namespace qdv::test
