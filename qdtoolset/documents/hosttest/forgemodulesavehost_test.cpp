// The whole road from the editor's window to the dedicated server: the demo module opened in the
// real main window, changed, saved from the File tool bar, and the saved archive started by the
// real qdhost.
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "qdtoolset/frame.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/scriptedprompter.h"

namespace forgemodulesavehost_test {

namespace fs = std::filesystem;

class ForgeModuleSaveHost : public qdv::test::AreaViewFixture {
protected:
    static void SetUpTestSuite() { CopyDemoInstallation(QDV_DEMO_INSTALL); }
    static void TearDownTestSuite() { RemoveDemoInstallation(); }
    // In force before the window starts: its start-up reports that this machine has no sound.
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(ForgeModuleSaveHost, TheDemoChangedAndSavedInTheWindowStartsInQdhost)
{
    m_prompter.Clear();
    ASSERT_TRUE(OpenDemoModule()) << m_prompter.Texts().join(QStringLiteral(" ")).toStdString();
    EXPECT_TRUE(m_pFrame->ModuleFileLocked());
    m_pFrame->Module->Info->ModuleName.RemoveString(0);
    m_pFrame->Module->Info->ModuleName.AddString(0, CTavString("Renamed in the window"));
    m_pFrame->SetModified(true);
    g_pQDTOptions->CreateBackupModules = 1;
    QToolButton* l_pSave = nullptr;
    for (QToolButton* l_pButton : m_pFrame->findChildren<QToolButton*>()) {
        if (l_pButton->defaultAction() == m_pFrame->Action("actSave") && l_pButton->isVisible()) {
            l_pSave = l_pButton;
        }
    }
    ASSERT_NE(l_pSave, nullptr);
    QTest::mouseClick(l_pSave, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_pFrame->IsModified(); }))
        << m_prompter.Texts().join(QStringLiteral(" ")).toStdString();
    EXPECT_TRUE(fs::exists(InstallPath("modules/demo.BackupMod")));
    m_pFrame->CloseModule(true);
    ASSERT_EQ(m_pFrame->Module, nullptr);

    // What the window wrote is what the game reads.
    {
        TModule l_check;
        ASSERT_EQ(l_check.Open(CTavString(InstallPath("modules/demo.mod").c_str())), 0);
        CTavString l_sName;
        l_check.Info->ModuleName.GetString(0, l_sName);
        EXPECT_STREQ(l_sName.CStr(), "Renamed in the window");
    }
    fs::remove(InstallPath("modules/demo.BackupMod"));
    const std::string l_sCommand =
        std::string("\"") + QDV_HOSTSTART + "\" \"" + QDV_QDHOST + "\" \"" + InstallPath("") + "\"";
    EXPECT_EQ(std::system(l_sCommand.c_str()), 0) << l_sCommand;
}

}  // namespace forgemodulesavehost_test
