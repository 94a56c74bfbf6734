// The second step: the launcher, started in the new installation, records it and, since the game
// was never configured there, hands Play to the configuration program, which scans the machine
// (its OpenGL probe runs headless over the system's driver), writes its settings and returns to
// the launcher when the player closes it.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "platform/instance.h"
#include "platform/registry.h"
#include "qdsetup/hardwareoptions.h"
#include "qdsetup/mainwindow.h"
#include "qdsetup/qdvoptions.h"
#include "qdvlauncher/launcher.h"
#include "sound/openaldevice.h"
#include "suitebyhand_fixture.h"
#include "suitebyhand_launcher.h"
#include "testsupport/scriptedprompter.h"

namespace qdv::test::suitebyhand {
namespace {

void SetupStep()
{
    ClearStarts();
    fs::current_path(Game());
    // The launcher's starts and the configuration program's return are noted: both windows are
    // the ones this step drives.
    StartWitness l_setupProgram("qdsetup", StartWitness::Kind::kRecordOnly);
    StartWitness l_launcherProgram("qdv", StartWitness::Kind::kRecordOnly);
    {
        ScriptedPrompter l_prompter;
        LauncherWindow l_launcher;
        ASSERT_NO_FATAL_FAILURE(l_launcher.Open());
        l_launcher.Click(LauncherWindow::kPlay);
        ASSERT_TRUE(QTest::qWaitFor([&] { return l_launcher.Form().IsTerminateRequested(); }, 10000))
            << l_prompter.Texts().join(QStringLiteral(" | ")).toStdString();
        // The one box on the way: the launcher tells that this is the game's first version.
        EXPECT_EQ(l_prompter.Texts(),
                  QStringList{QStringLiteral("This is the first release of the game. Update brings the newest version.")});
        // Its caption is the launcher's own word in the installed table (another program's text
        // under the same number once named it "Buddies").
        ASSERT_FALSE(l_prompter.Prompts().empty());
        EXPECT_EQ(l_prompter.Prompts().front().sCaption.toStdString(), "Warning");
    }
    ASSERT_EQ(Starts(1), std::vector<std::string>{"qdsetup -qdv qdclient"});
    std::string l_sValue;
    EXPECT_TRUE(qdv::registry::ReadValue(kInstallKey, "Location", l_sValue));
    EXPECT_EQ(l_sValue, Game());
    EXPECT_TRUE(qdv::registry::ReadValue(kInstallKey, "Version", l_sValue));
    EXPECT_EQ(l_sValue, "1.00");
    EXPECT_TRUE(qdv::registry::ReadValue(kInstallKey, "GUID", l_sValue));
    EXPECT_FALSE(l_sValue.empty());
    ClearStarts();

    // The configuration program with the command line the launcher gave it.
    {
        ScriptedPrompter l_prompter;
        l_prompter.Answer(qdv::forms::Answer::kOk);  // "Scan your hardware now?"
        // The scan's findings on this machine come up at its end; the player reads and confirms.
        QString l_sWarnings;
        QString l_sOkCaption;
        WhenModal<qdv::setup::TfrmWarning2> l_warnings([&l_sWarnings, &l_sOkCaption](qdv::setup::TfrmWarning2& r_dialog) {
            l_sWarnings = r_dialog.Warnings()->toPlainText();
            l_sOkCaption = r_dialog.findChild<QPushButton*>(QStringLiteral("bOk"))->text();
            QTest::mouseClick(r_dialog.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
        });
        qdv::instance::FileLock l_lock;
        ASSERT_TRUE(l_lock.Open(qdv::instance::NamedLockPath("quarrydeep"), 0));
        ASSERT_TRUE(l_lock.IsLocked());
        qdv::setup::SetupStart l_start;
        l_start.sProgramPath = Game("qdsetup");
        l_start.arguments = QStringList{QString::fromStdString(Game("qdsetup")), QStringLiteral("-qdv"),
                                        QStringLiteral("qdclient")};
        l_start.pLock = &l_lock;
        qdv::setup::TfrmMain l_form(std::move(l_start));
        ASSERT_FALSE(l_form.IsTerminateRequested()) << l_prompter.Texts().join(QStringLiteral(" | ")).toStdString();
        l_form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_form));
        EXPECT_EQ(l_prompter.Texts().value(0).toStdString(), "Scan your hardware now?");
        // The player closes the window: the launcher comes back.
        l_form.close();
        EXPECT_TRUE(l_form.IsTerminateRequested());
        EXPECT_FALSE(l_sWarnings.isEmpty() && l_warnings.Ran());
        // The findings' OK button reads its own word (its number once held the editor's "Edit").
        if (l_warnings.Ran()) {
            EXPECT_EQ(l_sOkCaption.toStdString(), "OK");
        }
    }
    EXPECT_EQ(Starts(1), std::vector<std::string>{"qdv"});

    qdv::launcher::CHardwareOptions l_hardware;
    l_hardware.FileName = Game("qdsetup.ini");
    l_hardware.Load();
    EXPECT_FALSE(l_hardware.Scanning);
    EXPECT_GT(l_hardware.LastRun, 0.0);
    // The probe found the system's OpenGL and read its version through a headless context.
    EXPECT_TRUE(l_hardware.OpenGLInstalled);
    EXPECT_FALSE(l_hardware.OpenGLVersion.empty());
    qdv::launcher::CQDVOptions l_settings;
    l_settings.FileName = Game("qdv.ini");
    l_settings.Load();
    EXPECT_FALSE(l_settings.FirstRun);
    // Its record of the installation names the version as the launcher's does.
    std::string l_sVersion;
    EXPECT_TRUE(qdv::registry::ReadValue(kInstallKey, "Version", l_sVersion));
    EXPECT_EQ(l_sVersion, "1.00");
}

const StepRegistration s_setup("configured", "installed", SetupStep);

TEST(SuiteByHand, TheLauncherRecordsTheInstallationAndTheConfigurationScansAndWritesItsSettings)
{
    RunStep("configured");
}

}  // namespace
}  // namespace qdv::test::suitebyhand
