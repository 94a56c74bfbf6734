// The store set-up wizard on the demo module: the yard's watchman becomes the merchant of the demo
// store; after the module is saved the real qdhost runs it, and a scripted player talks to the
// watchman, picks the first reply and is shown the store.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "qdtoolset/blueprintselectframe.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/storesetupwizard.h"
#include "qdtoolset/viewerarea.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/hostrun.h"
#include "testsupport/scriptedclient.h"
#include "testsupport/scriptedprompter.h"

namespace storesetuponhost_test {

namespace fs = std::filesystem;

// Upper limit for one wait on the server; a wait ends sooner once its condition holds.
constexpr int kStepMs = 15000;

// Joins every .txt file lying directly in a folder whose name begins with "logs", at any depth.
// The error code overload makes a folder that cannot be opened yield no entries instead of
// throwing. Each call reads the files afresh, so it can be polled while the server is writing.
std::string HostLog(const std::string& a_sFolder)
{
    std::string l_sText;
    std::error_code l_error;
    for (const auto& r_entry : fs::recursive_directory_iterator(a_sFolder, l_error)) {
        if (r_entry.path().extension() == ".txt" &&
            r_entry.path().parent_path().filename().string().rfind("logs", 0) == 0) {
            std::ifstream l_in(r_entry.path());
            std::stringstream l_log;
            l_log << l_in.rdbuf();
            l_sText += l_log.str();
        }
    }
    return l_sText;
}

class StoreSetupOnHost : public qdv::test::AreaViewFixture {
protected:
    // The demo installation is copied once for the whole suite, so the module saved by the test is
    // in the copy.
    static void SetUpTestSuite() { CopyDemoInstallation(QDV_DEMO_INSTALL); }
    static void TearDownTestSuite() { RemoveDemoInstallation(); }
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(StoreSetupOnHost, TheWatchmanSellsTheDemoStoreOnTheHost)
{
    // The prompter's collected texts serve as the failure message below, so older ones are dropped
    // first.
    m_prompter.Clear();
    ASSERT_TRUE(OpenDemoModule()) << m_prompter.Texts().join(QStringLiteral(" ")).toStdString();
    TfrmViewerArea* l_pView = OpenArea("demo_yard");
    ASSERT_NE(l_pView, nullptr);
    ASSERT_NE(l_pView->GitFile, nullptr);
    TQDCreatureInstance* l_pGuard = nullptr;
    for (const auto& l_pCreature : l_pView->GitFile->Creatures) {
        if (l_pCreature->TemplateResRef.GetResRefStr() == CTavString("demo_guard")) {
            // Points into the area's own creature list and stays usable only while the area is
            // open.
            l_pGuard = l_pCreature.get();
        }
    }
    ASSERT_NE(l_pGuard, nullptr);
    // A merchant keeps to his place: the watchman's round would keep him from answering.
    l_pGuard->m_aScripts[0] = CResRef();
    // Taken before the wizard runs, to show afterwards that exactly one store was added.
    const size_t l_nStores = l_pView->GitFile->Stores.size();
    {
        // The inner block destroys the wizard before the module is saved and closed, since it
        // holds pointers to the view and the creature.
        ASSERT_TRUE(TdlgStoreSetupWizard::CanRun(l_pGuard));
        TdlgStoreSetupWizard l_wizard(l_pView, l_pGuard, l_pView->GitFile);
        l_wizard.xbUseAppraiseCheck->setChecked(false);
        l_wizard.eConversationResRef->setText(QStringLiteral("guard_store"));
        l_wizard.eOpenStoreScriptResRef->setText(QStringLiteral("guard_open"));
        l_wizard.NextStep();
        ASSERT_EQ(l_wizard.GetCurrentStep(), 1);
        // The demo store is picked from the palette's copy when it is there, else from a node of its own.
        TfraBlueprintSelect* l_pFrame = l_wizard.fraBlueprintSelectStore;
        QTreeWidgetItem* l_pNode = nullptr;
        for (QTreeWidget* l_pTree : {l_pFrame->tvCustom, l_pFrame->tvStandard}) {
            // The null test in the loop condition stops the search at the first match, and it also
            // ends the pass over the second tree at once. The custom tree is searched first.
            for (QTreeWidgetItemIterator l_it(l_pTree); *l_it != nullptr && l_pNode == nullptr; ++l_it) {
                if (GetPaletteNodeResRef(*l_it).GetResRefStr() == CTavString("demo_store")) {
                    l_pNode = *l_it;
                    // The page shown has to be the one with the chosen node, as the selection is
                    // read back from the frame below.
                    l_pFrame->pcPalettes->setCurrentWidget(l_pTree == l_pFrame->tvCustom ? l_pFrame->tsCustom
                                                                                          : l_pFrame->tsStandard);
                }
            }
        }
        if (l_pNode == nullptr) {
            // The new node goes into the standard tree, so the lines after the search can treat
            // both cases alike.
            l_pNode = NewEditorTreeNode(QStringLiteral("demo_store"));
            SetPaletteBlueprintData(l_pNode, 2051, CResRef("demo_store"));
            l_pFrame->tvStandard->addTopLevelItem(l_pNode);
            l_pFrame->pcPalettes->setCurrentWidget(l_pFrame->tsStandard);
        }
        l_pNode->treeWidget()->setCurrentItem(l_pNode);
        ASSERT_EQ(l_pFrame->GetSelectedResRef(), CTavString("demo_store"));
        l_wizard.NextStep();
        // The wizard goes from step 1 straight to step 3 here.
        ASSERT_EQ(l_wizard.GetCurrentStep(), 3);
        l_wizard.bFinishClick();
        ASSERT_TRUE(l_wizard.WasDone()) << m_prompter.Texts().join(QStringLiteral(" ")).toStdString();
    }
    ASSERT_EQ(l_pView->GitFile->Stores.size(), l_nStores + 1);
    // Only the compiled script shows that compilation worked; the server runs that file, not the
    // source.
    EXPECT_TRUE(fs::exists(InstallPath("modules/temp0/guard_open.ncs"))) << "the open-store script compiled";
    // What the area view does after the wizard: its area is changed.
    l_pView->SetModified(true);
    // Both the area and the module are marked as changed before saving, so the wizard's work
    // reaches the file the server loads.
    m_pFrame->SetModified(true);
    ASSERT_TRUE(m_pFrame->SaveModule()) << m_prompter.Texts().join(QStringLiteral(" ")).toStdString();
    // Closed before the server starts on the same installation.
    m_pFrame->CloseModule(true);

    qdv::test::ServerProcess l_host;
    // Port 0 means that no free port was found.
    const uint16_t l_nPort = qdv::test::FreeUdpPort();
    ASSERT_NE(l_nPort, 0);
    std::string l_sError;
    const std::string l_sRoot = InstallPath("");
    ASSERT_TRUE(l_host.Start(QDV_QDHOST, l_sRoot,
                             {"-port", std::to_string(l_nPort), "-playerpassword", "letmein", "-elc", "0",
                              "-publicserver", "0", "-module", "demo"},
                             l_sError))
        << "qdhost did not start: " << l_sError;
    const auto l_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The wait ends on the log line, on the server's exit or after 30 seconds. The check that
    // follows tells success from the other two and prints the server's output.
    while (HostLog(l_sRoot).find("demo: the module is loaded") == std::string::npos && l_host.Running() &&
           std::chrono::steady_clock::now() < l_end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(HostLog(l_sRoot).find("demo: the module is loaded"), std::string::npos) << l_host.Output();

    qdv::test::RulesTables l_rules;
    ASSERT_TRUE(l_rules.Load(std::string(QDV_SOURCE_DIR) + "/data/rules"));
    qdv::test::ScriptedClient l_player(&l_rules);
    ASSERT_TRUE(l_player.Connect(l_nPort, "Ada", "letmein", 10000)) << l_player.Error();
    ASSERT_TRUE(l_player.UploadCharacter(qdv::test::CharacterFileBytes({"Ada", "Tester", 16, 20, 0})));
    // A refusal ends the wait too, so a rejected character fails at once at the next check instead
    // of using up the full time.
    ASSERT_TRUE(
        l_player.WaitFor([&] { return l_player.ReceivedMessage(2, 5) || l_player.CharacterRefusal() != 0; }, kStepMs));
    ASSERT_EQ(l_player.CharacterRefusal(), 0u);
    ASSERT_TRUE(l_player.ReportModuleReady());
    ASSERT_TRUE(l_player.WaitFor([&] { return l_player.AreaMessages() > 0; }, kStepMs));
    // The client reports each loading stage in turn, module first and then area, and waits for the
    // area message in between.
    ASSERT_TRUE(l_player.ReportAreaLoaded());

    ASSERT_TRUE(l_player.WalkTo(14.0f, 5.0f, 0.0f));
    ASSERT_TRUE(l_player.WaitFor(
        [&] {
            // The player's own creature may not have been reported yet, so null just means to keep
            // waiting. Arrival means within 1.5 units of the target on the ground plane; height is
            // ignored.
            const qdv::test::SeenObject* l_pOwn = l_player.Object(l_player.OwnCreature());
            return l_pOwn != nullptr && std::hypot(l_pOwn->position[0] - 14.0f, l_pOwn->position[1] - 5.0f) < 1.5f;
        },
        kStepMs));
    // Zero stands for not seen yet; the wait below runs until a creature with the watchman's name
    // has been reported.
    uint32_t l_nGuard = 0;
    ASSERT_TRUE(l_player.WaitFor(
        [&] {
            for (const auto& r_entry : l_player.Objects()) {
                if (r_entry.second.type == 5 && r_entry.second.name == "Watchman") {
                    l_nGuard = r_entry.first;
                }
            }
            return l_nGuard != 0;
        },
        kStepMs));
    ASSERT_TRUE(l_player.Talk(l_nGuard));
    ASSERT_TRUE(
        l_player.WaitFor([&] { return l_player.Dialog().entries > 0 && !l_player.Dialog().replies.empty(); }, kStepMs))
        << "no greeting with replies arrived: " << HostLog(l_sRoot);
    // Two replies are expected, and the first one must be the one that opens the store.
    ASSERT_EQ(l_player.Dialog().replies.size(), 2u);
    ASSERT_TRUE(l_player.ChooseReply(l_player.Dialog().replies.front().second));
    // An expectation, not an assertion, so that the player still disconnects and the server is
    // still stopped when the store does not open.
    EXPECT_TRUE(l_player.WaitFor([&] { return l_player.StoreOpen(); }, kStepMs)) << "the store never opened";
    l_player.Disconnect();
    EXPECT_TRUE(l_host.Stop()) << "the server did not stop cleanly";
}

}  // namespace storesetuponhost_test
