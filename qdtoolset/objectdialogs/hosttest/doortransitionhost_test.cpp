// A door relinked with the door sheet, played: with the demo cellar open, the sheet on the placed
// cellar stairs door runs Setup Area Transition to the yard's gate waypoint (one way, as a waypoint
// target must be), OK on both dialogs, the area and the module are saved, and the real dedicated
// server runs the module: a scripted player goes down through the yard door and back up the cellar
// stairs and arrives at the gate, not where the stairs led before.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/path.h"
#include "qdtoolset/areatransitiondialog.h"
#include "qdtoolset/doordialog.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtwaypoint.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/crossdoor.h"
#include "testsupport/hostrun.h"
#include "testsupport/scriptedclient.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace doortransitionhost_test {

namespace fs = std::filesystem;

// Relinks a door in the editor's own objects and then has a separate server process play the
// result, so the saved demo.mod is what carries the change from one half to the other. The fixture
// copies the demo installation to a temporary folder and points the process-wide globals at its
// own members, which TearDown must undo before those members die. The test edits inside an inner
// scope, saves area and module, and then starts the server on the same folder. A scripted client
// logs in step by step, each step waiting for the server's reply to the one before, and crosses
// two doors.
class DoorTransitionEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        fs::copy(QDV_DEMO_INSTALL, m_install.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("doortransitionhost", 100000000);
        // The type on the 8 matters: 8 << 30 is 8,589,934,592, which a 32-bit int can't hold.
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
        // The editor's messages read "#<ref>" with their arguments, so that a case can tell them apart.
        ASSERT_TRUE(m_install.WriteFile("sheets.tlk", qdv::test::BuildNumberedTalkTable(90000, {{66911, "#66911 %s %s"}})));
        // HD0: is an alias, so LoadAliases has to run first. If this assertion fails, the test
        // body is skipped but TearDown still runs, with m_pPlayer still null.
        ASSERT_EQ(m_talk.OpenMainTable("HD0:sheets"), 1);
        g_pTlkTable = &m_talk;
    }
    void TearDown() override
    {
        // The client goes before the server it is connected to.
        m_pPlayer.reset();
        m_host.Stop();
        if (HasFailure()) {
            std::cerr << "qdhost console:\n" << m_host.Output() << "\n";
        }
        g_pTlkTable = nullptr;
        // Destroyed while g_pTavBase is still set and the log files are open, the reverse of the
        // order in SetUp.
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }

    // Declared first and so destroyed last: the members below work on files in this folder.
    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    CTlkTable m_talk;
    qdv::test::ScriptedPrompter m_prompter;
    qdv::test::ServerProcess m_host;
    // Has to stay above m_pPlayer. The client is given the address of these tables, and members
    // are destroyed from the last to the first.
    qdv::test::RulesTables m_rules;
    std::unique_ptr<qdv::test::ScriptedClient> m_pPlayer;
};

TEST_F(DoorTransitionEndToEnd, TheCellarStairsSetUpToTheGateBringAPlayerThere)
{
    {
        const std::string l_sArchive = m_install.Path("modules/demo.mod");
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        TGITFile l_cellar;
        l_cellar.Load(CResRef("demo_cellar"));
        // Points into l_cellar.Doors, which keeps ownership. The sheet edits this very door, so
        // saving l_cellar later writes the new link.
        TQDDoorInstance* l_pStairs = nullptr;
        for (const auto& l_pDoor : l_cellar.Doors) {
            if (l_pDoor->Tag == "demo_door_up") {
                l_pStairs = l_pDoor.get();
            }
        }
        ASSERT_NE(l_pStairs, nullptr);
        // The old target must differ from the gate, or the checks after the relink would prove
        // nothing.
        ASSERT_STREQ(l_pStairs->LinkedTo.CStr(), "demo_wp_yard");

        TdlgDoorEdit l_sheet(nullptr, 0, l_pStairs, l_pStairs->TemplateResRef, CTavString(), nullptr);
        // Queued before the button is clicked, because the click doesn't return until the dialog
        // has been answered. The lambda uses EXPECT since ASSERT contains a plain return, which
        // doesn't compile in a function returning int.
        m_prompter.AnswerDialog([&l_cellar](QDialog* a_pDialog) {
            auto* l_pLinks = dynamic_cast<TdlgAreaTransition*>(a_pDialog);
            EXPECT_NE(l_pLinks, nullptr);
            if (l_pLinks == nullptr) {
                // The cast gives both returns the type int; a lambda with a deduced return type
                // can't mix QDialog's enum with result().
                return static_cast<int>(QDialog::Rejected);
            }
            l_pLinks->SetCurrentArea(CResRef("demo_cellar"), &l_cellar, nullptr);
            const int l_nArea = l_pLinks->AreaNames().indexOf(QStringLiteral("demo_yard"));
            EXPECT_GE(l_nArea, 0);
            // The combo box items carry the index into AreaNames() as their data, and their
            // position may differ. If demo_yard were name 1 but shown first, findData(1) would
            // give position 0.
            l_pLinks->cbAreas->setCurrentIndex(l_pLinks->cbAreas->findData(l_nArea));
            // The handlers are called by name after each control is set, and before
            // TargetWaypoints() is searched.
            l_pLinks->cbAreasChange();
            l_pLinks->rbTargetWaypoint->setChecked(true);
            l_pLinks->rbTargetTypeClick();
            EXPECT_TRUE(l_pLinks->rbCurrentToTarget->isChecked()) << "a waypoint is linked one way";
            int l_nGate = -1;
            for (size_t l_n = 0; l_n < l_pLinks->TargetWaypoints().size(); ++l_n) {
                if (l_pLinks->TargetWaypoints()[l_n]->Tag == "demo_wp_gate") {
                    l_nGate = static_cast<int>(l_n);
                }
            }
            EXPECT_GE(l_nGate, 0);
            l_pLinks->SelectTargetIndex(l_nGate);
            l_pLinks->bOKClick();
            return l_pLinks->result();
        });
        // One Yes for the link and one for replacing the door's existing target. If just one
        // question came, one answer would still be pending and the check below would fail.
        m_prompter.Answer(qdv::forms::Answer::kYes);
        m_prompter.Answer(qdv::forms::Answer::kYes);
        l_sheet.bSetupAreaTransitionClick();
        EXPECT_EQ(m_prompter.PendingAnswers(), 0u) << "the link and the relink were both asked";
        bool l_bRelinkNamed = false;
        for (const auto& l_prompt : m_prompter.Prompts()) {
            // The numbered talk table turns the message into its reference followed by the door's
            // tag and its old target. Gathering with |= makes the order of the questions
            // irrelevant.
            l_bRelinkNamed |= l_prompt.sText.contains(QStringLiteral("#66911 demo_door_up demo_wp_yard"));
        }
        EXPECT_TRUE(l_bRelinkNamed) << "the relink question names the old target";
        EXPECT_EQ(l_sheet.eLinkedTo->text(), QStringLiteral("demo_wp_gate"));
        l_sheet.bOKClick();
        ASSERT_EQ(l_sheet.result(), QDialog::Accepted);
        EXPECT_STREQ(l_pStairs->LinkedTo.CStr(), "demo_wp_gate");
        EXPECT_EQ(l_pStairs->LinkedToFlags, 2);

        const std::string l_sFolder = qdv::path::ToNative(l_module.WorkFolder.CStr());
        // The area goes into the work folder before the module is saved from it; the other way
        // round, the archive would keep the old link.
        ASSERT_TRUE(l_cellar.Save(CTavString((l_sFolder + "/demo_cellar.are").c_str())));
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
    }

    uint16_t l_nPort = 0;
    std::string l_sError;
    // The port comes back through l_nPort. The password must match the one given to Connect, and
    // "demo" is modules/demo.mod without folder and extension.
    ASSERT_TRUE(m_host.StartServing(QDV_QDHOST, m_install.Root(),
                                    {"-playerpassword", "letmein", "-elc", "0", "-publicserver", "0", "-module", "demo"},
                                    20000, l_nPort, l_sError))
        << "qdhost did not run the module: " << l_sError << m_host.Output();
    ASSERT_TRUE(m_rules.Load(std::string(QDV_SOURCE_DIR) + "/data/rules"));
    m_pPlayer = std::make_unique<qdv::test::ScriptedClient>(&m_rules);
    qdv::test::ScriptedClient& r_player = *m_pPlayer;
    ASSERT_TRUE(r_player.Connect(l_nPort, "Ada", "letmein", qdv::test::kPlayerStepMs)) << r_player.Error();
    ASSERT_TRUE(r_player.UploadCharacter(qdv::test::CharacterFileBytes({"Ada", "Tester", 16, 20, 0})));
    // A refusal ends the wait too, so it is reported as such by the check below instead of as a
    // timeout.
    ASSERT_TRUE(r_player.WaitFor([&] { return r_player.ReceivedMessage(2, 5) || r_player.CharacterRefusal() != 0; },
                                 qdv::test::kPlayerStepMs))
        << "no answer to the character upload";
    ASSERT_EQ(r_player.CharacterRefusal(), 0u) << "the character was refused";
    ASSERT_TRUE(r_player.ReportModuleReady());
    ASSERT_TRUE(r_player.WaitFor([&] { return r_player.AreaMessages() > 0; }, qdv::test::kPlayerStepMs))
        << "no area to load";
    ASSERT_TRUE(r_player.ReportAreaLoaded());
    ASSERT_TRUE(r_player.WaitFor(
        [&] {
            // The object is null until the server has described the creature, and the area id is
            // invalid until one is known. Both are needed before the area name and the walk make
            // sense.
            const qdv::test::SeenObject* l_pOwn = r_player.Object(r_player.OwnCreature());
            return l_pOwn != nullptr && l_pOwn->present && r_player.Area() != qdv::test::ScriptedClient::kInvalidId;
        },
        qdv::test::kPlayerStepMs))
        << "the own creature never arrived; " << qdv::test::Unread(r_player);
    ASSERT_EQ(r_player.AreaName(), "demo_yard");

    // The area name and the last two numbers say where the player should come out. The macro is
    // needed because a fatal failure inside CrossDoor leaves just that function, and the test
    // would walk on from the wrong place.
    ASSERT_NO_FATAL_FAILURE(qdv::test::CrossDoor(r_player, 29.0f, 15.0f, 26.0f, "demo_cellar", 3.0f, 10.0f));
    // Up the stairs: the gate (28, 5), not the waypoint the stairs led to before (26, 15).
    ASSERT_NO_FATAL_FAILURE(qdv::test::CrossDoor(r_player, 1.0f, 10.0f, 3.0f, "demo_yard", 28.0f, 5.0f));
    const qdv::test::SeenObject* l_pOwn = r_player.Object(r_player.OwnCreature());
    ASSERT_NE(l_pOwn, nullptr);
    // From the gate (28, 5) to the old waypoint (26, 15) is the root of 4 + 100, about 10.2, well
    // over 5; a player brought to the old target would be near 0.
    EXPECT_GT(std::hypot(l_pOwn->position[0] - 26.0f, l_pOwn->position[1] - 15.0f), 5.0f);
    r_player.Disconnect();
}

}  // namespace doortransitionhost_test
