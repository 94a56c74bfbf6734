// The game runs what the plot engine generates: the fixture quest generated into the demo
// module's work folder compiles there, the module saved by the editor carries its conversations
// and compiled scripts into the game's module loader, and the real dedicated server loads the
// module and begins play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "../tests/plotfixture.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "platform/os.h"
#include "qdtoolset/qdtftmod.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsdialog.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsfaction.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/inprocessgame.h"
#include "testsupport/tempinstall.h"

namespace plothost_test {

namespace fs = std::filesystem;

// Holds a private copy of the demo installation, the base, a resource manager and an in-process
// game. The base and the manager are reached through globals that do not own them, so TearDown
// clears the globals before the members go.
class PlotOutputHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A full copy, because the test overwrites modules/demo.mod.
        fs::copy(QDV_DEMO_INSTALL, m_install.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(m_install.Path("currentgame"));
        qdv::test::EnsureToolsetApplication();
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("plothost", 100000000);
        // 8 GiB; the 64-bit operand is needed because 8 << 30 does not fit in a 32-bit int.
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
    }
    void TearDown() override
    {
        // The game goes first, while the resource manager it was loaded with still exists; the log
        // is closed while the base is still published.
        StopServer();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }
    // The game's module loader on modules/demo.mod, on a resource manager of its own.
    int32_t LoadInGame()
    {
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        // Repointed at once, since the assignment above destroyed the manager the global pointed
        // to.
        g_pTavResMan = m_pResMan.get();
        return m_game.LoadModule(m_install, "demo");
    }
    // TearDown calls this again after a test that has already stopped the game.
    void StopServer() { m_game.Stop(); }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    qdv::test::InProcessGame m_game;
};

TEST_F(PlotOutputHost, TheDemoModuleWithAGeneratedQuestLoadsInTheGameAndTheHost)
{
    const std::string l_sArchive = m_install.Path("modules/demo.mod");
    {
        // The block ends the editor's hold on the module before the game opens the same archive.
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        m_pResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        TPlotSummary l_plot;
        plot_test::BuildQuest(l_plot);
        l_plot.SetAcquireScript(CTavString());
        ASSERT_TRUE(l_plot.Prepare());
        l_plot.Write(true);
        // Checked before the save, so a script that did not compile shows up here and not as a
        // loading failure.
        for (const TPlotCompileEntry& r_entry : l_plot.CompileList) {
            EXPECT_NE(m_pResMan->Exists(CResRef(r_entry.Name), 2010, nullptr), 0) << r_entry.Name.CStr();
        }
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
    }
    ASSERT_EQ(LoadInGame(), 0);
    // The game's own dialog class reads the generated conversation, out of the module just loaded.
    CQDSDialog l_elder;
    EXPECT_EQ(l_elder.LoadDialogResource(CResRef("p007c000elder"), 1), 1);
    for (const char* l_pScript : {"p007q001_action", "p007q002_show", "p007c001ondeath", "onacquireitem"}) {
        EXPECT_NE(m_pResMan->Exists(CResRef(l_pScript), 2010, nullptr), 0) << l_pScript;
    }
    // The in-process game lets go of the installation before a separate server process runs on the
    // same folder.
    StopServer();

    // Each path is quoted so that blanks in it do not split the argument. The first program gets
    // the server and the installation as arguments, and its exit status decides.
    const std::string l_sCommand =
        std::string("\"") + QDV_HOSTSTART + "\" \"" + QDV_QDHOST + "\" \"" + m_install.Root() + "\"";
    EXPECT_EQ(std::system(l_sCommand.c_str()), 0) << l_sCommand;
}

}  // namespace plothost_test
