// The game reads what the plot engine writes: the fixture quest generated into a work folder, and
// its conversations and blueprints loaded by the server's own readers over a server world whose
// override folder holds the generated files.
#include <gtest/gtest.h>

#include <dirent.h>

#include <map>
#include <string>

#include "../tests/plotfixture.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsdialog.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/resgff.h"
#include "testsupport/fuzzserverworld.h"

namespace plotserver_test {

// The quest generated and written as the plot wizard saves it; the work folder's files by name.
class Generator : public plot_test::PlotFixture {
public:
    // The test base class leaves TestBody pure virtual, so this empty body lets Generator be
    // created as a plain object outside the TEST macros.
    void TestBody() override {}

    // Drives the fixture by hand and copies the work folder's files into memory, so the caller
    // needs neither the folder nor the toolset afterwards. If SetUp fails fatally the map stays
    // empty, and the count checks in the test then stop it.
    std::map<std::string, std::string> Generate()
    {
        SetUp();
        std::map<std::string, std::string> l_files;
        // A failed ASSERT in SetUp returns from SetUp alone, so the result has to be asked for
        // here before a plot is built on a half-made installation.
        if (!HasFatalFailure()) {
            TPlotSummary l_plot;
            plot_test::BuildQuest(l_plot);
            l_plot.SetAcquireScript(CTavString());
            // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a
            // function that returns a map, and it would skip TearDown.
            EXPECT_TRUE(l_plot.Prepare());
            l_plot.Write(true);
            const std::string l_sFolder = m_install.Path(kWorkFolder);
            if (DIR* l_pDir = ::opendir(l_sFolder.c_str())) {
                while (const dirent* l_pEntry = ::readdir(l_pDir)) {
                    const std::string l_sName = l_pEntry->d_name;
                    if (l_sName != "." && l_sName != "..") {
                        l_files[l_sName] = ReadWorkFile(l_sName);
                    }
                }
                ::closedir(l_pDir);
            }
        }
        TearDown();
        return l_files;
    }
};

TEST(PlotOutputServer, TheServerLoadsTheGeneratedConversationsAndBlueprints)
{
    // The temporary Generator is destroyed at the end of this statement, so the toolset fixture is
    // gone before the server world below is made.
    const std::map<std::string, std::string> l_files = Generator().Generate();
    ASSERT_EQ(l_files.count("p007c000elder.dlg"), 1u);
    ASSERT_EQ(l_files.count("p007c001bandit.dlg"), 1u);
    qdv::test::FuzzServerWorld l_world([&l_files](qdv::test::TempInstall& r_install) {
        for (const auto& [r_sName, r_sBytes] : l_files) {
            r_install.WriteFile("override/" + r_sName, r_sBytes);
        }
    });
    {
        CQDSDialog l_elder;
        ASSERT_EQ(l_elder.LoadDialogResource(CResRef("p007c000elder"), 1), 1);
        // Two greeting nodes plus the plotless and the undefined greeting make four starts, in
        // that order, so index 0 is node 1 and index 2 the plotless line.
        ASSERT_EQ(l_elder.m_lstStarting.size(), 4u);
        EXPECT_EQ(std::string(l_elder.m_lstStarting[0].m_cActive.GetResRefStr().CStr()), "p007q001_show");
        EXPECT_EQ(std::string(l_elder.m_lstStarting[2].m_cActive.GetResRefStr().CStr()), "p007c000plotless");
        CQDSDialog l_bandit;
        ASSERT_EQ(l_bandit.LoadDialogResource(CResRef("p007c001bandit"), 1), 1);
        EXPECT_EQ(l_bandit.m_lstStarting.size(), 4u);
    }
    for (const char* l_pCreature : {"elder001", "bandit001"}) {
        SCOPED_TRACE(l_pCreature);
        auto* l_pLoaded = new CQDSCreature(QD_OBJECT_INVALID, 1);
        l_pLoaded->m_pStats->m_nRace = 7;
        ASSERT_EQ(l_pLoaded->LoadFromTemplate(CResRef(l_pCreature), CTavString()), 1);
        EXPECT_EQ(l_pLoaded->GetDialogResRef(), CResRef(l_pCreature[0] == 'e' ? "p007c000elder" : "p007c001bandit"));
    }
    CQDSPlaceable l_lever;
    ASSERT_EQ(l_lever.LoadFromTemplate(CTavString("lever001"), CTavString()), 1);
    // The name is built from the plot number and the cast index: plot 7 and cast member 3 give
    // p007c003, and the door, member 2, gives p007c002.
    EXPECT_EQ(std::string(l_lever.m_sScripts[CQDSPlaceable::SCRIPT_USED].CStr()), "p007c003onused");
    EXPECT_EQ(l_lever.m_bUseable, 1);
    CResGFF l_gff(2042, "UTD ", CResRef("cellardoor001"));
    ASSERT_TRUE(l_gff.m_bLoaded);
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_gff.GetTopLevelStruct(&l_top));
    CQDSDoor l_door;
    ASSERT_EQ(l_door.LoadDoor(&l_gff, &l_top), 1);
    EXPECT_EQ(std::string(l_door.m_sScripts[CQDSDoor::SCRIPT_OPEN].CStr()), "p007c002onopen");
    l_world.DropObjects();
}

}  // namespace plotserver_test
