// Build Module over the demo module as the installation ships it: a build with every master box
// on lists exactly what the demo is known to hold (written from the demo's sources: nothing is
// missing, and the blueprints nothing in the module places or names are unused), and the module
// saved after the build, with the scripts it compiled, starts in the real dedicated server.
#include <gtest/gtest.h>

#include <QCheckBox>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "platform/path.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/verifymodule.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace buildmoduledemo_test {

namespace fs = std::filesystem;

using TFinding = std::tuple<int, std::string, int32_t>;  // kind, name, resource type

class BuildModuleDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pInstall = new qdv::test::TempInstall();
        fs::copy(QDV_DEMO_INSTALL, s_pInstall->Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    static void TearDownTestSuite()
    {
        delete s_pInstall;
        s_pInstall = nullptr;
    }
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("buildmoduledemo", 100000000);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
        g_pQDTOptions = &m_options;
        m_pTalk = std::make_unique<CTlkTable>();
        m_pTalk->OpenMainTable("HD0:dialog");
    }
    void TearDown() override
    {
        m_pTalk.reset();
        g_pQDTOptions = nullptr;
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }

    static qdv::test::TempInstall* s_pInstall;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    TQDTOptions m_options;
    std::unique_ptr<CTlkTable> m_pTalk;
};

qdv::test::TempInstall* BuildModuleDemo::s_pInstall = nullptr;

TEST_F(BuildModuleDemo, EveryCheckListsTheDemosFindingsAndTheSavedModuleHosts)
{
    const std::string l_sArchive = s_pInstall->Path("modules/demo.mod");
    std::set<TFinding> l_found;
    {
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        ASSERT_NE(l_module.Info, nullptr);
        TdlgVerifyModule l_dialog(nullptr, false, l_module.Info.get());
        for (QCheckBox* l_pMaster : {l_dialog.xbUnused, l_dialog.xbMissing, l_dialog.xbCompile, l_dialog.xbSpellCheck}) {
            l_pMaster->setChecked(true);
        }
        l_dialog.Execute(true);
        for (int i = 0; i < l_dialog.ResultCount(); ++i) {
            const VerifyReport* l_pReport = l_dialog.ResultReport(i);
            ASSERT_NE(l_pReport, nullptr) << l_dialog.ResultText(i).toStdString();
            l_found.emplace(l_pReport->Kind, l_pReport->Name.CStr(), l_pReport->ResType);
        }
        // Every script of the demo compiled into the work folder.
        EXPECT_TRUE(fs::exists(qdv::path::ToNative((l_module.WorkFolder + "\\demo_spawn.ncs").CStr())));
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
    }
    // The demo's blueprints that no placed object, module script or area names.
    const std::set<TFinding> l_expected = {
        {0, "demo_charm", 2025}, {0, "demo_door_up", 2042}, {0, "demo_ring", 2025}, {0, "demo_rats", 2040},
        {0, "demo_wp_cellar", 2058}, {0, "demo_wp_gate", 2058}, {0, "demo_wp_well", 2058}, {0, "demo_wp_yard", 2058},
    };
    EXPECT_EQ(l_found, l_expected);

    const std::string l_sCommand =
        std::string("\"") + QDV_HOSTSTART + "\" \"" + QDV_QDHOST + "\" \"" + s_pInstall->Root() + "\"";
    EXPECT_EQ(std::system(l_sCommand.c_str()), 0) << l_sCommand;
}

}  // namespace buildmoduledemo_test
