// The game reads the placed waypoints the waypoint sheet wrote: two of the demo yard's waypoints,
// one with a map note, edited together through the real dialog, the area and the module saved by
// the editor, and the module loaded by the game's own module loader on a copy of the demo
// installation.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "platform/os.h"
#include "platform/path.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/waypointdialog.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdswaypoint.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/inprocessgame.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace waypointdialoghost_test {

namespace fs = std::filesystem;

// Fixture that runs the editor and the game in one process on a private copy of the demo
// installation. g_pTavBase and g_pTavResMan point into the fixture's own members, so SetUp sets
// them before a test body runs and TearDown clears them before the members die.
class WaypointDialogHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        // Working on a copy lets the test overwrite the module archive without changing the demo
        // installation.
        fs::copy(QDV_DEMO_INSTALL, m_install.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(m_install.Path("currentgame"));
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("waypointdialoghost", 100000000);
        StartResources();
    }
    void TearDown() override
    {
        // The server stops first, while the resource manager and the base still exist; the log
        // files close before the base's global is cleared.
        StopServer();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }
    void StartResources()
    {
        // 8 << 30 is 8,589,934,592, which does not fit in 32 bits, hence the int64_t operand.
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
    }
    // The game's module loader, found through the app manager, on a resource manager of its own.
    int32_t LoadInGame(const char* a_pName)
    {
        // Resetting first destroys the editor's manager before the next one is built;
        // StartResources alone would construct the new one while the old still lived. Nothing may
        // use g_pTavResMan between these two calls.
        m_pResMan.reset();
        StartResources();
        return m_game.LoadModule(m_install, a_pName);
    }
    void StopServer() { m_game.Stop(); }
    // The tags of the waypoints the game placed in the area, and how many of them have a map note.
    std::vector<std::string> PlacedWaypointTags(const char* a_pArea, int& r_nMapNotes)
    {
        std::vector<std::string> l_tags;
        // Cleared before the early return below, so the caller's count is defined even when the
        // area is not found.
        r_nMapNotes = 0;
        g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
        g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        const int32_t l_nAreas = m_game.Module()->m_aAreaIds.num;
        for (int32_t i = 0; i < l_nAreas; ++i) {
            // A failing area is reported and the loop goes on to the rest.
            EXPECT_EQ(m_game.Module()->LoadNextArea(i, l_nAreas), 0) << "area " << i;
        }
        CQDSArea* l_pArea = m_game.Module()->GetAreaByResRef(CResRef(a_pArea));
        EXPECT_NE(l_pArea, nullptr);
        // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a
        // value, so null is handled here.
        if (l_pArea == nullptr) {
            return l_tags;
        }
        CServerTavApp* l_pApp = GetServerTavApp();
        for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
            CQDGameObject* l_pObject = l_pApp->GetGameObject(l_pArea->m_aGameObjects[i]);
            CQDSObject* l_pServer = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
            // dynamic_cast of null gives null, so unresolved ids and objects of other kinds are
            // both dropped by the one test below.
            auto* l_pWaypoint = dynamic_cast<CQDSWaypoint*>(l_pServer);
            if (l_pWaypoint != nullptr) {
                l_tags.emplace_back(l_pWaypoint->m_sTag.CStr());
                r_nMapNotes += l_pWaypoint->m_bHasMapNote != 0 ? 1 : 0;
            }
        }
        return l_tags;
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    qdv::test::InProcessGame m_game;
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(WaypointDialogHost, TwoPlacedWaypointsTakeTheTypedTagAndKeepTheirMapNotes)
{
    {
        // The enclosing block destroys the dialog, the area file and the editor's module before
        // the game loads the archive.
        const std::string l_sArchive = m_install.Path("modules/demo.mod");
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        TGITFile l_yard;
        l_yard.Load(CResRef("demo_yard"));
        // Fatal, because the next lines index elements 0 and 1.
        ASSERT_GE(l_yard.Waypoints.size(), 2u);
        TQDWaypointInstance* l_pGate = l_yard.Waypoints[0].get();
        TQDWaypointInstance* l_pWell = l_yard.Waypoints[1].get();
        l_pWell->HasMapNote = 1;
        l_pWell->MapNote.AddString(0, CTavString("The well"));

        TdlgWaypointEdit l_dialog(nullptr, 0, l_pGate);
        l_dialog.AddInstance(l_pWell);
        l_dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_dialog));
        // Only the well has the flag, so the pair disagrees and the box must show the mixed state.
        EXPECT_EQ(l_dialog.cbHasMapNote->checkState(), Qt::PartiallyChecked);
        EXPECT_FALSE(l_dialog.eMapNote->isEnabled());
        QTest::keyClicks(l_dialog.eTag, QStringLiteral("yard_point"));
        QTest::mouseClick(l_dialog.bOK, Qt::LeftButton);
        ASSERT_EQ(l_dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(m_prompter.Prompts().empty());

        // The area goes into the work folder before the module is saved over demo.mod, the archive
        // the game then loads.
        const std::string l_sFolder = qdv::path::ToNative(l_module.WorkFolder.CStr());
        ASSERT_TRUE(l_yard.Save(CTavString((l_sFolder + "/demo_yard.are").c_str())));
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
    }
    ASSERT_EQ(LoadInGame("demo"), 0);
    int l_nMapNotes = 0;
    const std::vector<std::string> l_tags = PlacedWaypointTags("demo_yard", l_nMapNotes);
    EXPECT_EQ(std::count(l_tags.begin(), l_tags.end(), std::string("yard_point")), 2);
    // Writing one flag to both waypoints would give 0 or 2 here. The count covers the whole yard,
    // so a note on any other waypoint would change it too.
    EXPECT_EQ(l_nMapNotes, 1) << "the gate has none, the well keeps its own";
}

}  // namespace waypointdialoghost_test
