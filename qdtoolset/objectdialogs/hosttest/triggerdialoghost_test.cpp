// An area transition made with the trigger sheet, as the game loads it: a new transition trigger
// of the demo yard is linked by Setup Area Transition to the cellar's waypoint, its OnClick gets a
// transition script through Edit, the area and the module are saved by the editor, and the game's
// own module loader (in this process, on a copy of the demo installation) finds where it leads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "gamerules/qdgameobjectarray.h"
#include "platform/path.h"
#include "qdtoolset/areatransitiondialog.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/triggerdialog.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "serverworld/qdstrigger.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/inprocessgame.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace triggerdialoghost_test {

namespace fs = std::filesystem;

// Closes the script editor as soon as it is shown (its own modal loop is running then).
void CloseScriptEditorWhenShown(bool& r_bSeen)
{
    // The timer has no parent and outlives this call, so both ways of finishing below delete it.
    // r_bSeen is captured by reference and must still exist when the timer fires.
    auto* l_pTimer = new QTimer();
    l_pTimer->setInterval(5);
    // Shared so that the count survives this function, and reached through a pointer because a
    // lambda that isn't mutable can't change its own copies.
    auto l_pTries = std::make_shared<int>(0);
    QObject::connect(l_pTimer, &QTimer::timeout, [l_pTimer, l_pTries, &r_bSeen] {
        // With no modal window, or one of another kind, the cast gives null and the next tick
        // tries again.
        auto* l_pEditor = dynamic_cast<TdlgScriptEditor*>(QApplication::activeModalWidget());
        if (l_pEditor == nullptr) {
            // Gives up on try 2001, which at 5 ms a tick is about ten seconds.
            if (++*l_pTries > 2000) {
                ADD_FAILURE() << "no script editor was shown";
                l_pTimer->deleteLater();
            }
            return;
        }
        // Stopped before the click, so that no further tick can come while the editor closes.
        // deleteLater is used because this code runs inside the timer's own signal.
        l_pTimer->stop();
        l_pTimer->deleteLater();
        r_bSeen = true;
        l_pEditor->bClose->click();
    });
    l_pTimer->start();
}

// Editor and game share one process here, and with it the globals g_pTavBase and g_pTavResMan. The
// game must therefore be stopped before the resource manager is destroyed, and the manager is
// replaced between the two halves of the test.
class TriggerTransition : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        fs::copy(QDV_DEMO_INSTALL, m_install.Root(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(m_install.Path("currentgame"));
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("triggerdialoghost", 100000000);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
    }
    void TearDown() override
    {
        // The test sets this id itself and may leave early through an ASSERT, so it is cleared
        // again here before the game stops. The app is null if the test failed before the game was
        // loaded.
        if (CServerTavApp* l_pApp = GetServerTavApp(); l_pApp != nullptr) {
            l_pApp->GetInternal()->m_nModuleId = QD_OBJECT_INVALID;
        }
        m_game.Stop();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    qdv::test::InProcessGame m_game;
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(TriggerTransition, ATransitionTriggerLinkedToTheCellarWaypointLeadsThereInTheGame)
{
    // Declared outside the editor's scope because the generated name is compared with the loaded
    // trigger at the very end.
    std::string l_sScript;
    {
        const std::string l_sArchive = m_install.Path("modules/demo.mod");
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        TGITFile l_yard;
        // The module ships its scripts compiled: the template and the engine's declarations come as
        // sources, as the game's own installation has them.
        const std::string l_sFolder = qdv::path::ToNative(l_module.WorkFolder.CStr());
        fs::copy_file(fs::path(QDV_DEMO_SCRIPTS) / "qd_g0_transition.nss", l_sFolder + "/qd_g0_transition.nss");
        fs::copy_file(fs::path(QDV_SOURCE_DIR) / "data/rules/qdscript.nss", l_sFolder + "/qdscript.nss");
        // The two sources were copied in behind the resource manager's back; it has to read the
        // folder again before scripts can be found there.
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
        l_yard.Load(CResRef("demo_yard"));
        // l_yard.Triggers takes ownership below. The raw pointer remains usable while l_yard
        // lives, and the sheet edits the object through it.
        auto* l_pTrigger = new TQDTriggerInstance();
        l_pTrigger->Tag = CTavString("yard_stairs_down");
        // Makes the trigger an area transition: the sheet must then show its Area Transition tab,
        // and the game must answer IsAreaTransition.
        l_pTrigger->Type = 1;
        // A destination typed earlier without a kind: after the set-up the text looks the same.
        l_pTrigger->LinkedTo = CTavString("demo_wp_cellar");
        l_pTrigger->m_vPosition = Vector{12.0f, 12.0f, 0.0f};
        // The corners run in order round a 2 by 2 square, without repeating the first.
        l_pTrigger->m_lPoints = {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {0.0f, 2.0f, 0.0f}};
        l_yard.Triggers.emplace_back(l_pTrigger);

        TdlgTriggerEdit l_sheet(nullptr, 0, l_pTrigger, CResRef(), CTavString("Yard"), nullptr);
        l_sheet.SetFolder(l_module.WorkFolder);
        // Called by hand, as the sheet is never shown on screen. The folder is set before it; the
        // compiled script is later expected there.
        l_sheet.FormShow();
        ASSERT_TRUE(l_sheet.pcMain->isTabVisible(l_sheet.pcMain->indexOf(l_sheet.tsAreaTransition)));
        // Must be queued before the set-up is clicked, as that call waits for the dialog. The yard
        // is the current area and the cellar the target.
        m_prompter.AnswerDialog([&l_yard](QDialog* a_pDialog) {
            auto* l_pLinks = dynamic_cast<TdlgAreaTransition*>(a_pDialog);
            EXPECT_NE(l_pLinks, nullptr);
            if (l_pLinks == nullptr) {
                return static_cast<int>(QDialog::Rejected);
            }
            l_pLinks->SetCurrentArea(CResRef("demo_yard"), &l_yard, nullptr);
            const int l_nArea = l_pLinks->AreaNames().indexOf(QStringLiteral("demo_cellar"));
            EXPECT_GE(l_nArea, 0);
            l_pLinks->cbAreas->setCurrentIndex(l_pLinks->cbAreas->findData(l_nArea));
            l_pLinks->cbAreasChange();
            l_pLinks->rbTargetWaypoint->setChecked(true);
            l_pLinks->rbTargetTypeClick();
            // Stays -1 if the tag isn't found, which the check after the loop reports.
            // SelectTargetIndex takes a position in TargetWaypoints().
            int l_nWaypoint = -1;
            for (size_t l_n = 0; l_n < l_pLinks->TargetWaypoints().size(); ++l_n) {
                if (l_pLinks->TargetWaypoints()[l_n]->Tag == "demo_wp_cellar") {
                    l_nWaypoint = static_cast<int>(l_n);
                }
            }
            EXPECT_GE(l_nWaypoint, 0);
            l_pLinks->SelectTargetIndex(l_nWaypoint);
            l_pLinks->bOKClick();
            return l_pLinks->result();
        });
        // Answers for the questions of the set-up, queued ahead because the click below blocks
        // until they are given.
        m_prompter.Answer(qdv::forms::Answer::kYes);
        m_prompter.Answer(qdv::forms::Answer::kYes);
        l_sheet.bSetupAreaTransitionClick();
        EXPECT_EQ(l_sheet.eLinkedTo->text(), QStringLiteral("demo_wp_cellar"));
        // The text was the same before the set-up, so this button is what shows that the link was
        // really made.
        EXPECT_TRUE(l_sheet.rbLinkedToWaypoint->isChecked());

        // Edit of the empty OnClick writes the transition script and names it.
        bool l_bEditorSeen = false;
        // Started before the click, which doesn't return while the editor is open; the timer fires
        // from the editor's own event loop.
        CloseScriptEditorWhenShown(l_bEditorSeen);
        l_sheet.bEditOnClickClick();
        EXPECT_TRUE(l_bEditorSeen);
        l_sScript = l_sheet.cbScripts[TdlgTriggerEdit::kOnClick]->currentText().toStdString();
        // "at_" takes 3 of the twelve characters, leaving 9 for the tag: yard_stairs_down becomes
        // yard_stai. With "_001" the name has 16 characters.
        EXPECT_EQ(l_sScript, "at_yard_stai_001") << "\"at_\" and the tag, twelve in all, then the counter";
        l_sheet.bOkClick();
        ASSERT_EQ(l_sheet.result(), QDialog::Accepted) << m_prompter.Texts().join(' ').toStdString();
        // Read after OK from the trigger itself, the object that l_yard.Save writes.
        EXPECT_STREQ(l_pTrigger->LinkedTo.CStr(), "demo_wp_cellar");
        EXPECT_EQ(l_pTrigger->LinkedToFlags, 2);
        EXPECT_STREQ(l_pTrigger->OnClick.GetResRefStr().CStr(), l_sScript.c_str());

        EXPECT_TRUE(fs::exists(l_sFolder + "/" + l_sScript + ".ncs")) << "compiled into the work folder";
        // Area first, then module, since the archive is made from the work folder.
        ASSERT_TRUE(l_yard.Save(CTavString((l_sFolder + "/demo_yard.are").c_str())));
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
    }

    // Reset on a line of its own so that the old manager is gone before the new one is built; a
    // plain assignment would build the new one first. The game then starts without anything the
    // editor's manager held.
    m_pResMan.reset();
    m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
    g_pTavResMan = m_pResMan.get();
    ASSERT_EQ(m_game.LoadModule(m_install, "demo"), 0);
    g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
    g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    CQDSModule* l_pModule = m_game.Module();
    // Objects enter the tag table, and the trigger finds its destination, through the server's
    // current module.
    CServerTavApp* l_pApp = GetServerTavApp();
    l_pApp->GetInternal()->m_nModuleId = l_pModule->m_idSelf;
    const int32_t l_nAreas = l_pModule->m_aAreaIds.num;
    // Every area is loaded before the trigger is examined, because its destination lies in a
    // different area from its own.
    for (int32_t i = 0; i < l_nAreas; ++i) {
        ASSERT_EQ(l_pModule->LoadNextArea(i, l_nAreas), 0) << "area " << i;
    }
    CQDSArea* l_pYard = l_pModule->GetAreaByResRef(CResRef("demo_yard"));
    CQDSArea* l_pCellar = l_pModule->GetAreaByResRef(CResRef("demo_cellar"));
    ASSERT_NE(l_pYard, nullptr);
    ASSERT_NE(l_pCellar, nullptr);
    CQDSTrigger* l_pLoaded = nullptr;
    for (int32_t i = 0; i < l_pYard->m_aGameObjects.num; ++i) {
        CQDGameObject* l_pObject = l_pApp->GetGameObject(l_pYard->m_aGameObjects[i]);
        // The list holds ids of objects of many kinds. An id without an object, or an object that
        // isn't a trigger, ends up as null here and is passed over.
        auto* l_pTrigger = dynamic_cast<CQDSTrigger*>(l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr);
        if (l_pTrigger != nullptr && l_pTrigger->m_sTag == "yard_stairs_down") {
            l_pLoaded = l_pTrigger;
        }
    }
    ASSERT_NE(l_pLoaded, nullptr);
    EXPECT_TRUE(l_pLoaded->IsAreaTransition());
    // Has to come before the module id is cleared below, as the destination is looked up through
    // it.
    EXPECT_EQ(l_pLoaded->GetTransitionTargetAreaId(), l_pCellar->m_idSelf);
    l_pApp->GetInternal()->m_nModuleId = QD_OBJECT_INVALID;
    // The name written by Edit has now passed through the sheet, the area file, the archive and
    // the game's loader.
    EXPECT_STREQ(l_pLoaded->GetScript(CQDSTrigger::SCRIPT_CLICK)->CStr(), l_sScript.c_str());
}

}  // namespace triggerdialoghost_test
