// A plot made in the plot wizard on the demo module: its giver comes from the creature wizard and
// its one quest node gives 50 gold and a journal entry. After the save the giver is placed in the
// demo yard and the module saved; the real qdhost runs it, and a scripted player talks to the
// giver, accepts, is paid, gets the journal entry, and is then greeted as one whose part is done.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "qdtoolset/creaturewizard.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/plotmodel.h"
#include "qdtoolset/plotnodewizard.h"
#include "qdtoolset/plotwizard.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/resourceselection.h"
#include "qdtoolset/viewerarea.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/hostrun.h"
#include "testsupport/scriptedclient.h"
#include "testsupport/scriptedprompter.h"

namespace plotonhost_test {

namespace fs = std::filesystem;

// The limit for one wait on the client, not for the whole test.
constexpr int kStepMs = 15000;
// Used both to place the giver and to choose where the player walks, so the two cannot drift
// apart.
constexpr float kGiverX = 11.0f;
constexpr float kGiverY = 8.0f;
// These texts are typed into the wizard and later compared with what the client receives from the
// server.
const char* const kGreeting = "Will you find my ring?";
const char* const kAccept = "Gladly.";
const char* const kAction = "Take this for the road.";
const char* const kUndefined = "Leave me be, stranger.";

// Joins the text of every .txt file whose own folder has a name starting with "logs": "logs.0"
// counts, "oldlogs" does not. The files are read anew on each call, so a caller can poll it while
// the server writes.
std::string HostLog(const std::string& a_sFolder)
{
    std::string l_sText;
    // With the error code, a folder that cannot be opened gives an empty text instead of an
    // exception.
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

class PlotOnHost : public qdv::test::AreaViewFixture {
protected:
    // The copy is made once for the whole suite, not for each test.
    static void SetUpTestSuite() { CopyDemoInstallation(QDV_DEMO_INSTALL); }
    static void TearDownTestSuite() { RemoveDemoInstallation(); }

    // The creature wizard's blueprint: the demo's watchman under a name of its own, standing still.
    static int BuildGiver(QDialog* a_pDialog)
    {
        // Stands in for the user: the prompter hands over the dialog and the return value serves
        // as its result. Failures are added with ADD_FAILURE because the ASSERT macros return
        // without a value and do not compile in a function returning int.
        auto* l_pWizard = dynamic_cast<TdlgCreatureWizard*>(a_pDialog);
        if (l_pWizard == nullptr) {
            ADD_FAILURE() << "no creature wizard";
            return QDialog::Rejected;
        }
        TQDCreatureTemplate& r_blueprint = l_pWizard->Blueprint();
        if (r_blueprint.Load(CTavString("demo_guard"), 2027) == 0) {
            ADD_FAILURE() << "the watchman's blueprint did not load";
        }
        // This name decides the file the plot writes, elda.utc, and the name under which the
        // blueprint is loaded again later.
        r_blueprint.TemplateResRef = CResRef("elda");
        r_blueprint.Tag = CTavString("Elda");
        // Starting from an empty string drops the watchman's own name. The client later finds the
        // giver by the name "Elda".
        r_blueprint.FirstName = CTavLocString();
        r_blueprint.FirstName.AddString(0, CTavString("Elda"));
        r_blueprint.LastName = CTavLocString();
        r_blueprint.FactionID = 2;
        // The player walks to a fixed spot and talks there, which needs a giver that does not
        // wander off.
        r_blueprint.m_aScripts[0] = CResRef();
        return QDialog::Accepted;
    }

    // The node: a quest of the giver, paying 50 gold, with a journal entry.
    static int DescribeNode(QDialog* a_pDialog)
    {
        auto* l_pWizard = dynamic_cast<TdlgPlotNodeWizard*>(a_pDialog);
        if (l_pWizard == nullptr) {
            ADD_FAILURE() << "no plot node wizard";
            return QDialog::Rejected;
        }
        TdlgPlotNodeWizard& r_wizard = *l_pWizard;
        r_wizard.ePlotNodeName->setText(QStringLiteral("Ask for the ring"));
        EXPECT_NE(r_wizard.ChosenMember(), nullptr) << "the giver is preselected";
        r_wizard.NextStep();
        EXPECT_TRUE(r_wizard.rbPlotTypeConversation->isChecked());
        r_wizard.NextStep();
        // The step numbers are checked because the path through the wizard depends on the choices
        // made.
        EXPECT_EQ(r_wizard.GetCurrentStep(), 2);
        // The gold is set while exchanging, and stays with the quest.
        r_wizard.rbConvTypeExchangeItems->click();
        r_wizard.xbGiveItemToPlayer->click();
        r_wizard.eGoldToGiveToPlayer->setText(QStringLiteral("50"));
        r_wizard.rbConvTypeQuest->click();
        r_wizard.NextStep();
        // A quest goes from step 2 straight to step 5; steps 3 and 4 do not come up for it.
        EXPECT_EQ(r_wizard.GetCurrentStep(), 5);
        r_wizard.mGreeting->setPlainText(QString::fromLatin1(kGreeting));
        r_wizard.eAccept->setText(QString::fromLatin1(kAccept));
        r_wizard.mAction->setPlainText(QString::fromLatin1(kAction));
        r_wizard.eReject->setText(QStringLiteral("Not now."));
        r_wizard.NextStep();
        EXPECT_TRUE(r_wizard.rbPrerequisiteNone->isChecked());
        r_wizard.NextStep();
        EXPECT_EQ(r_wizard.GetCurrentStep(), 7);
        // The line for a player to whom no other greeting applies; the second talk at the end of
        // the test expects it.
        r_wizard.mUndefinedGreeting->setPlainText(QString::fromLatin1(kUndefined));
        r_wizard.NextStep();
        EXPECT_EQ(r_wizard.GetCurrentStep(), 8);
        r_wizard.xbJournal->click();
        r_wizard.mJournalEntry->setPlainText(QStringLiteral("Elda asked me to find her ring."));
        r_wizard.bFinishClick();
        // Returns what finishing left behind, so a finish that the wizard did not accept is not
        // reported as accepted.
        return r_wizard.result();
    }

    qdv::test::ScriptedPrompter m_prompter;
};

// Three stages joined by files on disk: the wizard and the editor write the module, qdhost loads
// it, and a scripted client plays it over the network. ASSERT is used where the next step cannot
// go on without the result, EXPECT where it can.
TEST_F(PlotOnHost, APlotSavedFromTheWizardPaysAndWritesTheJournalOnTheHost)
{
    m_prompter.Clear();
    ASSERT_TRUE(OpenDemoModule()) << m_prompter.Texts().join(QStringLiteral(" ")).toStdString();
    // Answers are queued only for the dialogs expected below, so popups and automatic spelling
    // checks are switched off.
    g_pQDTOptions->TextPopup = 0;
    g_pQDTOptions->AutoSpellCheckConv = 0;
    TfrmViewerArea* l_pView = OpenArea("demo_yard");
    ASSERT_NE(l_pView, nullptr);
    ASSERT_NE(l_pView->GitFile, nullptr);
    {
        // The wizard lives in a block of its own, so it is gone before the area is changed and the
        // module saved.
        TdlgPlotWizard l_wizard(m_pFrame.get(), true);
        ASSERT_FALSE(l_wizard.ConstructionFailed()) << m_prompter.Texts().join(QStringLiteral(" ")).toStdString();
        l_wizard.ePlotName->setText(QStringLiteral("Lost Ring"));
        l_wizard.bNextClick();
        // The answers are queued before the click, which does not return until its dialogs are
        // answered. They are used in order: the first accepts the dialog that opens first, the
        // second fills in the creature wizard.
        m_prompter.AnswerDialog([](QDialog*) { return int(QDialog::Accepted); });
        m_prompter.AnswerDialog(&PlotOnHost::BuildGiver);
        l_wizard.bCast_PlotGiverNew->click();
        ASSERT_NE(l_wizard.GetPlot()->GetPlotGiver(), nullptr) << m_prompter.Texts().join(' ').toStdString();
        // Goes by the page reached and not by a number of clicks, so the pages in between do not
        // matter here.
        while (l_wizard.CurrentPage() != TdlgPlotWizard::kPlot) {
            l_wizard.bNextClick();
        }
        m_prompter.AnswerDialog(&PlotOnHost::DescribeNode);
        l_wizard.bPlot_NodeNew->click();
        ASSERT_EQ(l_wizard.GetPlot()->GetNodeCount(), 1);
        // The amount was typed while the exchange type was selected and must survive the switch to
        // a quest.
        EXPECT_EQ(l_wizard.GetPlot()->GetNode(0)->GoldGive, 50);
        l_wizard.bNextClick();
        m_prompter.AnswerDialog([](QDialog* a_pDialog) {
            auto* l_pOpen = dynamic_cast<TdlgResOpen*>(a_pDialog);
            EXPECT_NE(l_pOpen, nullptr);
            if (l_pOpen == nullptr) {
                return int(QDialog::Rejected);
            }
            // The proposed name is derived from the plot's name: "Lost Ring" becomes "lostring",
            // in lower case and without the blank. Accepting it unchanged gives the lostring.ptm
            // looked for below.
            EXPECT_EQ(std::string(l_pOpen->GetResRefText().CStr()), "lostring");
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(l_wizard.SavePlot(kPlotResType)) << m_prompter.Texts().join(' ').toStdString();
        l_wizard.bClose->click();
        EXPECT_EQ(l_wizard.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(fs::exists(InstallPath("modules/temp0/lostring.ptm")));
    EXPECT_TRUE(fs::exists(InstallPath("modules/temp0/elda.utc"))) << "the giver was written with the plot";

    // The giver goes into the yard from the blueprint the plot wrote.
    TQDCreatureTemplate l_giver;
    ASSERT_NE(l_giver.Load(CTavString("elda"), 2027), 0);
    ASSERT_NE(l_pView->GitFile->NewCreatureInstance(&l_giver, 1.0f, 0.0f, 0.0f, 0.0f, kGiverX, kGiverY, 0.0f),
              nullptr);
    // The instance went straight into GitFile and not through the view's editing, so the area and
    // the module are marked as changed by hand before the save.
    l_pView->SetModified(true);
    m_pFrame->SetModified(true);
    ASSERT_TRUE(m_pFrame->SaveModule()) << m_prompter.Texts().join(QStringLiteral(" ")).toStdString();
    // The editor closes the module before the server opens it from the same installation.
    m_pFrame->CloseModule(true);

    qdv::test::ServerProcess l_host;
    // The port is picked at run time, so a server already running does not get in the way; 0 means
    // that none was found.
    const uint16_t l_nPort = qdv::test::FreeUdpPort();
    ASSERT_NE(l_nPort, 0);
    std::string l_sError;
    const std::string l_sRoot = InstallPath("");
    // The password must match the one the client connects with, and the module is the one just
    // saved.
    ASSERT_TRUE(l_host.Start(QDV_QDHOST, l_sRoot,
                             {"-port", std::to_string(l_nPort), "-playerpassword", "letmein", "-elc", "0",
                              "-publicserver", "0", "-module", "demo"},
                             l_sError))
        << "qdhost did not start: " << l_sError;
    // The loop ends on the log line, on the server's exit or after 30 seconds. The check after it
    // reads the log once more to tell success from the other two, and prints the server's output
    // if the line is missing.
    const auto l_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (HostLog(l_sRoot).find("demo: the module is loaded") == std::string::npos && l_host.Running() &&
           std::chrono::steady_clock::now() < l_end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(HostLog(l_sRoot).find("demo: the module is loaded"), std::string::npos) << l_host.Output();

    // The client gets a pointer to these tables, so they are declared first and outlive it.
    qdv::test::RulesTables l_rules;
    ASSERT_TRUE(l_rules.Load(std::string(QDV_SOURCE_DIR) + "/data/rules"));
    qdv::test::ScriptedClient l_player(&l_rules);
    ASSERT_TRUE(l_player.Connect(l_nPort, "Ada", "letmein", 10000)) << l_player.Error();
    ASSERT_TRUE(l_player.UploadCharacter(qdv::test::CharacterFileBytes({"Ada", "Tester", 16, 20, 0})));
    // A refusal ends the wait as well, so it fails at once with its code on the next check instead
    // of using up the whole limit.
    ASSERT_TRUE(
        l_player.WaitFor([&] { return l_player.ReceivedMessage(2, 5) || l_player.CharacterRefusal() != 0; }, kStepMs));
    ASSERT_EQ(l_player.CharacterRefusal(), 0u);
    // The order is the protocol's: the area is awaited after the module is reported ready, and the
    // gold after the area is reported loaded.
    ASSERT_TRUE(l_player.ReportModuleReady());
    ASSERT_TRUE(l_player.WaitFor([&] { return l_player.AreaMessages() > 0; }, kStepMs));
    ASSERT_TRUE(l_player.ReportAreaLoaded());
    ASSERT_TRUE(l_player.WaitFor([&] { return l_player.HasGold(); }, kStepMs)) << "the gold was never sent";

    // The target is one unit beside the giver, at x 10 and y 8, not on the spot where it stands.
    ASSERT_TRUE(l_player.WalkTo(kGiverX - 1.0f, kGiverY, 0.0f));
    ASSERT_TRUE(l_player.WaitFor(
        [&] {
            // The own creature can still be unknown, hence the null check. Arrival is a distance
            // below 1.5, since the walk need not end exactly on the target: at 9.2, 8.9 the
            // distance is about 1.2 and counts.
            const qdv::test::SeenObject* l_pOwn = l_player.Object(l_player.OwnCreature());
            return l_pOwn != nullptr &&
                   std::hypot(l_pOwn->position[0] - (kGiverX - 1.0f), l_pOwn->position[1] - kGiverY) < 1.5f;
        },
        kStepMs));
    // The object's number is known only from what the server sends, so the giver is looked up by
    // type and name; 0 means not seen yet.
    uint32_t l_nGiver = 0;
    ASSERT_TRUE(l_player.WaitFor(
        [&] {
            for (const auto& r_entry : l_player.Objects()) {
                if (r_entry.second.type == 5 && r_entry.second.name == "Elda") {
                    l_nGiver = r_entry.first;
                }
            }
            return l_nGiver != 0;
        },
        kStepMs));
    // Read before the talk, so the payment is measured as a difference: a player who starts with
    // 100 must end with 150.
    const int32_t l_nGold = l_player.Gold();
    ASSERT_TRUE(l_player.Talk(l_nGiver));
    // Waits for the entry and its replies together, so that the checks below do not run on a
    // greeting whose replies are still on their way.
    ASSERT_TRUE(
        l_player.WaitFor([&] { return l_player.Dialog().entries > 0 && !l_player.Dialog().replies.empty(); }, kStepMs))
        << "no greeting with replies arrived: " << HostLog(l_sRoot);
    EXPECT_EQ(l_player.Dialog().entryText, kGreeting);
    ASSERT_EQ(l_player.Dialog().replies.size(), 2u) << "accept and reject";
    // The reply is found by its text, because ChooseReply wants the number that came with it and
    // not its place in the list; -1 means that no reply matched.
    int32_t l_nAccept = -1;
    for (const auto& r_reply : l_player.Dialog().replies) {
        if (r_reply.first == kAccept) {
            l_nAccept = r_reply.second;
        }
    }
    ASSERT_NE(l_nAccept, -1);
    ASSERT_TRUE(l_player.ChooseReply(l_nAccept));
    // The payment and the journal entry reach the client as messages after the choice, so both are
    // waited for.
    EXPECT_TRUE(l_player.WaitFor([&] { return l_player.Gold() == l_nGold + 50; }, kStepMs))
        << "the gold is " << l_player.Gold() << ", not " << l_nGold + 50;
    EXPECT_TRUE(l_player.WaitFor(
        [&] {
            // A message of group 28 with any minor number from 0 to 15 is accepted as the
            // journal's; which of them is sent does not matter here.
            for (uint8_t l_nMinor = 0; l_nMinor < 16; ++l_nMinor) {
                if (l_player.ReceivedMessage(28, l_nMinor)) {
                    return true;
                }
            }
            return false;
        },
        kStepMs))
        << "no journal message arrived";
    // The action line closes the conversation; then the giver is talked to again.
    EXPECT_TRUE(l_player.WaitFor([&] { return l_player.Dialog().entryText == kAction; }, kStepMs))
        << "the action line never came: " << l_player.Dialog().entryText;
    // If the action line still offers a reply, taking the first one moves the conversation on.
    // Without replies it is expected to end by itself, and the wait below covers both cases.
    if (l_player.Dialog().active && !l_player.Dialog().replies.empty()) {
        l_player.ChooseReply(l_player.Dialog().replies.front().second);
    }
    EXPECT_TRUE(l_player.WaitFor([&] { return !l_player.Dialog().active; }, kStepMs))
        << "the conversation stayed open: " << l_player.Dialog().replies.size() << " replies, end "
        << l_player.Dialog().endFlag;
    // A greeting without replies is spoken over the giver's head: a conversation line, not a dialog.
    const int l_nEntries = l_player.Dialog().entries;
    // Both counts are taken before the second talk; without them an entry or a line from the first
    // conversation would end the wait at once.
    const size_t l_nChat = l_player.Chat().size();
    std::string l_sAnswer;
    ASSERT_TRUE(l_player.Talk(l_nGiver));
    // Either form of answer will do, a new dialog entry or a new chat line. The speaker is
    // compared so that another creature's line is not taken for the giver's.
    ASSERT_TRUE(l_player.WaitFor(
        [&] {
            if (l_player.Dialog().entries > l_nEntries) {
                l_sAnswer = l_player.Dialog().entryText;
                return true;
            }
            for (size_t i = l_nChat; i < l_player.Chat().size(); ++i) {
                if (l_player.Chat()[i].speaker == l_nGiver) {
                    l_sAnswer = l_player.Chat()[i].text;
                    return true;
                }
            }
            return false;
        },
        kStepMs))
        << "the giver did not answer again";
    // Not kGreeting again: with the quest done, its greeting must no longer be offered.
    EXPECT_EQ(l_sAnswer, kUndefined);
    // The client leaves before the server is told to stop, and the server's orderly end is part of
    // the test.
    l_player.Disconnect();
    EXPECT_TRUE(l_host.Stop()) << "the server did not stop cleanly";
}

}  // namespace plotonhost_test
