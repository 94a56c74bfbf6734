// Build Module over the demo module as the installation ships it: a build with every master box
// on lists exactly what the demo is known to hold (written from the demo's sources: nothing is
// missing, and what nothing in the module places or names is unused), and the module
// saved after the build, with the scripts it compiled and the areas it wrote back, starts in the
// real dedicated server with every placed object and held item in place.
#include <gtest/gtest.h>

#include <QCheckBox>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "platform/path.h"
#include "qdtoolset/forgeresources.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/verifymodule.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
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
        // The game data and the override folder, as the editor's start-up adds them.
        m_pResMan->AddKeyTableFile(BuildKeySearchOrder(ReadExpansionSwitches({})));
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        // The demo's talk table holds the game's texts only: the editor's come from one of the
        // test's own, beside it.
        ASSERT_TRUE(s_pInstall->WriteFile(
            "buildtexts.tlk", qdv::test::BuildNumberedTalkTable(90000, {{67104, "%s %s.%s: %s.%s"},
                                                                         {67106, "%s %s #%d: %s.%s"},
                                                                         {62334, "error %s.%s"},
                                                                         {61828, "unused %s"},
                                                                         {61829, "unused %s"},
                                                                         {61830, "unused %s"},
                                                                         {61831, "unused %s"},
                                                                         {61832, "unused %s"},
                                                                         {61833, "unused %s"},
                                                                         {61834, "unused %s"},
                                                                         {61835, "unused %s"},
                                                                         {61836, "unused %s"},
                                                                         {61837, "unused %s"},
                                                                         {61838, "unused %s"}})));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:buildtexts"), 1);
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
    std::string l_sLines;
    {
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        ASSERT_NE(l_module.Info, nullptr);
        // The module as its author holds it: the scripts' sources beside their compiled forms.
        const std::string l_sWork = qdv::path::ToNative(l_module.WorkFolder.CStr());
        for (const auto& r_entry : fs::directory_iterator(QDV_DEMO_SCRIPTS)) {
            if (r_entry.path().extension() == ".nss") {
                fs::copy_file(r_entry.path(), fs::path(l_sWork) / r_entry.path().filename(),
                              fs::copy_options::overwrite_existing);
            }
        }
        m_pResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
        TdlgVerifyModule l_dialog(nullptr, false, l_module.Info.get());
        for (QCheckBox* l_pMaster : {l_dialog.xbUnused, l_dialog.xbMissing, l_dialog.xbCompile, l_dialog.xbSpellCheck}) {
            l_pMaster->setChecked(true);
        }
        l_dialog.Execute(true);
        for (int i = 0; i < l_dialog.ResultCount(); ++i) {
            const VerifyReport* l_pReport = l_dialog.ResultReport(i);
            ASSERT_NE(l_pReport, nullptr) << l_dialog.ResultText(i).toStdString();
            l_found.emplace(l_pReport->Kind, l_pReport->Name.CStr(), l_pReport->ResType);
            l_sLines += l_dialog.ResultText(i).toStdString() + "\n";
        }
        // Every script of the demo compiled into the work folder.
        EXPECT_TRUE(fs::exists(qdv::path::ToNative((l_module.WorkFolder + "\\demo_spawn.ncs").CStr())));
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
    }
    // From the demo's sources: every script, conversation and blueprint is named by a placed
    // object, a held item, an area or the module, but for five. The rat appears only in the rats'
    // encounter list (a blueprint used by another blueprint counts as unused), "default" is the
    // engine's script of events nobody gave one, which no file of the module names,
    // "qd_startconv" waits for the placeables the editor's "Add Popup Text" gives it, the
    // birdsong is a sound for module makers to place, and "qdsp_catsgrace" is the spell the
    // potion casts, named by the rules' spell table rather than by the module. Nothing is
    // missing, every script compiles, and the spell check is off without a dictionary.
    const std::set<TFinding> l_expected = {{0, "default", 2009}, {0, "demo_rat", 2027}, {0, "qd_startconv", 2009},
                                           {0, "demo_birds", 2035}, {0, "qdsp_catsgrace", 2009}};
    EXPECT_EQ(l_found, l_expected) << l_sLines;

    const std::string l_sCommand =
        std::string("\"") + QDV_HOSTSTART + "\" \"" + QDV_QDHOST + "\" \"" + s_pInstall->Root() + "\"";
    EXPECT_EQ(std::system(l_sCommand.c_str()), 0) << l_sCommand;
}

}  // namespace buildmoduledemo_test
