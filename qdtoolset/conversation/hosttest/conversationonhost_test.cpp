// The game plays what the conversation editor writes: the demo module opened in the main window,
// a third reply added to Old Tam's greeting in the editor window with an action script the action
// wizard writes, the conversation and the module saved, and the real qdhost started on the saved
// module; a scripted player talks to Old Tam and picks the new reply.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "qdtoolset/conversationeditor.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scriptwizard.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/hostrun.h"
#include "testsupport/scriptedclient.h"
#include "testsupport/scriptedprompter.h"

namespace conversationonhost_test {

namespace fs = std::filesystem;

// The longest wait for one step of the scripted player, in milliseconds. Connecting and loading
// the module have limits of their own, 10 and 30 seconds.
constexpr int kStepMs = 15000;
// Typed into the editor, then looked up by exact text among the replies the host sends, so it must
// differ from the greeting's existing replies.
constexpr const char* kNewReply = "Any work for me?";

// The server's logs under the installation.
std::string HostLog(const std::string& a_sFolder)
{
    std::string l_sText;
    std::error_code l_error;
    // With the error code a folder that cannot be opened gives an empty range instead of an
    // exception, and the caller gets an empty text.
    for (const auto& r_entry : fs::recursive_directory_iterator(a_sFolder, l_error)) {
        // rfind with start 0 can match only at the beginning: a file in "logs.0" is taken, one in
        // "oldlogs" is not. Only the folder directly above the file counts.
        if (r_entry.path().extension() == ".txt" &&
            r_entry.path().parent_path().filename().string().rfind("logs", 0) == 0) {
            std::ifstream l_in(r_entry.path());
            std::stringstream l_log;
            l_log << l_in.rdbuf();
            // Directory order is unspecified, so the joined text is fit for searching, not for
            // telling which line came first.
            l_sText += l_log.str();
        }
    }
    return l_sText;
}

// Language 0 is fixed here, whatever text language the editor is set to.
std::string English(const CTavLocString& a_sText)
{
    CTavString l_sText;
    a_sText.GetLanguageString(0, l_sText);
    return l_sText.CStr();
}

class ConversationOnHost : public qdv::test::AreaViewFixture {
protected:
    // One copy of the installation serves the whole suite, so whatever a test saves is still there
    // for a later one.
    static void SetUpTestSuite() { CopyDemoInstallation(QDV_DEMO_INSTALL); }
    static void TearDownTestSuite() { RemoveDemoInstallation(); }
    // In force before the window starts: its start-up reports that this machine has no sound.
    qdv::test::ScriptedPrompter m_prompter;

    // Old Tam's greeting gets a third reply whose action the action wizard writes; the
    // conversation is saved and the window closed with Done.
    void EditInWindow(TdlgConversationEditor& r_editor, std::vector<std::string>& r_oldReplies)
    {
        TfraConversationTree* l_pTree = r_editor.TreeOfSheet(1);
        TConversationNode* l_pGreeting = l_pTree != nullptr ? l_pTree->GetRootNode()->ChildNode(0) : nullptr;
        // Returning here leaves r_oldReplies empty, and the caller's size check then ends the test
        // before any host is started.
        if (l_pGreeting == nullptr) {
            ADD_FAILURE() << "demo_elder did not open with its greeting";
            return;
        }
        // Collected before the new reply exists and in tree order, because the caller later
        // compares the sequence as well as the texts.
        for (int i = 0; i < l_pGreeting->childCount(); ++i) {
            r_oldReplies.push_back(English(l_pGreeting->ChildNode(i)->GetLink()->Dialogue->Text));
        }
        EXPECT_EQ(r_oldReplies.size(), 2U)
            << l_pGreeting->text(0).toStdString() << " of " << l_pTree->GetRootNode()->childCount();
        // The open area's creatures are offered as speakers.
        EXPECT_GE(r_editor.cbSpeakers->findText(QStringLiteral("demo_elder")), 0);
        // The add action works on the selected node: with an entry selected, the new child is a
        // reply.
        l_pTree->SelectNode(l_pGreeting);
        r_editor.actConversationAdd->trigger();
        if (l_pGreeting->childCount() != 3) {
            ADD_FAILURE() << "no reply was added";
            return;
        }
        // Siblings run from the highest Position down to 0, so among three the new last one, child
        // 2, is the one at Position 0.
        TConversationNode* l_pReply = l_pGreeting->ChildNode(2);
        l_pTree->SelectNode(l_pReply);
        // Typing changes the editor's current node, so the selection must have arrived there
        // before the first key.
        EXPECT_EQ(r_editor.CurrentNode(), l_pReply->GetLink());
        r_editor.mText->selectAll();
        r_editor.mText->setFocus();
        QTest::keyClicks(r_editor.mText, QString::fromLatin1(kNewReply));
        // The text is expected in the node straight after typing, before anything is saved.
        EXPECT_EQ(English(l_pReply->GetLink()->Dialogue->Text), kNewReply);

        // The action wizard: a reward of 50 gold, under the name it proposes.
        m_prompter.AnswerDialog([](QDialog* a_pDialog) {
            auto* l_pWizard = dynamic_cast<TdlgScriptWizard*>(a_pDialog);
            if (l_pWizard == nullptr || l_pWizard->CurrentPage() != TdlgScriptWizard::tsActionOptionsPage) {
                // An ASSERT macro returns void and would not compile in a lambda returning int.
                // The failure is recorded and the dialog rejected instead.
                ADD_FAILURE() << "the action wizard did not open on its options";
                return static_cast<int>(QDialog::Rejected);
            }
            // Aims at the box itself, 5 pixels from the left at half height: for a height of 20
            // that is (5, 10). The default, the widget's centre, can miss the clickable part of a
            // wide check box.
            QTest::mouseClick(l_pWizard->xbActionOptions_Rewards, Qt::LeftButton, {},
                              QPoint(5, l_pWizard->xbActionOptions_Rewards->height() / 2));
            // With Rewards ticked, the pages run from options to reward to done; each check
            // catches a step that did not advance.
            l_pWizard->actNextStepExecute();
            EXPECT_EQ(l_pWizard->CurrentPage(), TdlgScriptWizard::tsActionRewardPage);
            l_pWizard->eActionRewards_Gold->setText(QStringLiteral("50"));
            l_pWizard->actNextStepExecute();
            EXPECT_EQ(l_pWizard->CurrentPage(), TdlgScriptWizard::tsDonePage);
            EXPECT_EQ(l_pWizard->GetScriptName(), CTavString("at_001"));
            const bool l_bFinished = l_pWizard->actFinishExecute();
            EXPECT_EQ(l_pWizard->LastCompileResult(), 0);
            return static_cast<int>(l_bFinished ? QDialog::Accepted : QDialog::Rejected);
        });
        // The wizard opens and closes within this click, so its answer had to be queued beforehand
        // and the results can be read right after it.
        QTest::mouseClick(r_editor.bActionWizard, Qt::LeftButton);
        EXPECT_EQ(r_editor.cbActionScript->currentText(), QStringLiteral("at_001"));
        EXPECT_EQ(std::string(l_pReply->GetLink()->Dialogue->Script.GetResRefStr().CStr()), "at_001");
        EXPECT_TRUE(fs::exists(InstallPath("modules/temp0/at_001.ncs")));

        r_editor.actSave->trigger();
        EXPECT_FALSE(l_pTree->IsModified()) << m_prompter.Texts().join(QStringLiteral(" ")).toStdString();
        QTest::mouseClick(r_editor.bOK, Qt::LeftButton);
        EXPECT_EQ(r_editor.TabCount(), 1);
        EXPECT_EQ(std::string(r_editor.GetResultName().CStr()), "demo_elder");
    }
};

TEST_F(ConversationOnHost, AReplyAddedInTheEditorIsOfferedByTheHostAndItsWizardScriptPays)
{
    m_prompter.Clear();
    ASSERT_TRUE(OpenDemoModule()) << m_prompter.Texts().join(QStringLiteral(" ")).toStdString();
    g_pQDTOptions->TextPopup = 0;
    g_pQDTOptions->AutoSpellCheckConv = 0;
    // The editor window's speaker check relies on this area being open.
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    std::vector<std::string> l_oldReplies;
    // The main window's conversation editing runs the window; the step edits it as an author.
    m_prompter.AnswerDialog([&](QDialog* a_pDialog) {
        auto* l_pEditor = dynamic_cast<TdlgConversationEditor*>(a_pDialog);
        if (l_pEditor == nullptr) {
            ADD_FAILURE() << "no conversation editor";
            return static_cast<int>(QDialog::Rejected);
        }
        EditInWindow(*l_pEditor, l_oldReplies);
        return l_pEditor->result();
    });
    // Runs the queued answer and returns once the window is closed; l_oldReplies is filled only
    // from here on.
    EXPECT_EQ(std::string(m_pFrame->EditConversation("demo_elder").CStr()), "demo_elder");
    ASSERT_EQ(l_oldReplies.size(), 2U);
    // Saving the conversation changes the open module but does not save the module, which
    // SaveModule must do before the host can load the new reply.
    ASSERT_TRUE(m_pFrame->IsModified());
    ASSERT_TRUE(m_pFrame->SaveModule()) << m_prompter.Texts().join(QStringLiteral(" ")).toStdString();
    m_pFrame->CloseModule(true);
    ASSERT_EQ(m_pFrame->Module, nullptr);

    // The window's fixture put a talk table of reference numbers into the installation, so the
    // host's console never prints its "Running" text: the module's own log line tells that play
    // began.
    qdv::test::ServerProcess l_host;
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
    // Stops at the log line, at the end of the process or after 30 seconds, so a host that dies
    // early costs no full wait. The assertion after the loop tells which it was.
    while (HostLog(l_sRoot).find("demo: the module is loaded") == std::string::npos && l_host.Running() &&
           std::chrono::steady_clock::now() < l_end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(HostLog(l_sRoot).find("demo: the module is loaded"), std::string::npos) << l_host.Output();

    // Declared before the player, which is given its address, and therefore destroyed after it.
    qdv::test::RulesTables l_rules;
    ASSERT_TRUE(l_rules.Load(std::string(QDV_SOURCE_DIR) + "/data/rules"));
    qdv::test::ScriptedClient l_player(&l_rules);
    ASSERT_TRUE(l_player.Connect(l_nPort, "Ada", "letmein", 10000)) << l_player.Error();
    ASSERT_TRUE(l_player.UploadCharacter(qdv::test::CharacterFileBytes({"Ada", "Tester", 16, 20, 0})));
    // A refusal ends the wait too, so it is reported at once by the next check and not as a
    // timeout.
    ASSERT_TRUE(
        l_player.WaitFor([&] { return l_player.ReceivedMessage(2, 5) || l_player.CharacterRefusal() != 0; }, kStepMs));
    ASSERT_EQ(l_player.CharacterRefusal(), 0u);
    ASSERT_TRUE(l_player.ReportModuleReady());
    ASSERT_TRUE(l_player.WaitFor([&] { return l_player.AreaMessages() > 0; }, kStepMs));
    ASSERT_TRUE(l_player.ReportAreaLoaded());
    // The amount must be known before the talk, since the reward is measured against it.
    ASSERT_TRUE(l_player.WaitFor([&] { return l_player.HasGold(); }, kStepMs)) << "the gold was never sent";

    // Near the elder, then the talk.
    ASSERT_TRUE(l_player.WalkTo(9.0f, 8.0f, 0.0f));
    ASSERT_TRUE(l_player.WaitFor(
        [&] {
            // Judged by the position the client has received: (8, 7) is about 1.41 from the goal
            // and passes, (8, 6.5) is about 1.80 and does not.
            const qdv::test::SeenObject* l_pOwn = l_player.Object(l_player.OwnCreature());
            return l_pOwn != nullptr && std::hypot(l_pOwn->position[0] - 9.0f, l_pOwn->position[1] - 8.0f) < 1.5f;
        },
        kStepMs));
    // 0 stands for not found yet; the objects are searched again on each poll until the elder has
    // appeared.
    uint32_t l_nElder = 0;
    ASSERT_TRUE(l_player.WaitFor(
        [&] {
            for (const auto& r_entry : l_player.Objects()) {
                if (r_entry.second.type == 5 && r_entry.second.name == "Old Tam") {
                    l_nElder = r_entry.first;
                }
            }
            return l_nElder != 0;
        },
        kStepMs));
    const int32_t l_nGold = l_player.Gold();
    ASSERT_TRUE(l_player.Talk(l_nElder));
    ASSERT_TRUE(
        l_player.WaitFor([&] { return l_player.Dialog().entries > 0 && !l_player.Dialog().replies.empty(); }, kStepMs))
        << "no greeting with replies arrived";
    std::vector<std::string> l_offered;
    int32_t l_nNewReply = -1;
    // The number to send back is taken from the reply with the matching text, not assumed from its
    // place; -1 means it was not offered.
    for (const auto& r_reply : l_player.Dialog().replies) {
        l_offered.push_back(r_reply.first);
        if (r_reply.first == kNewReply) {
            l_nNewReply = r_reply.second;
        }
    }
    // The order counts: the two old replies first, the new one last.
    std::vector<std::string> l_expected = l_oldReplies;
    l_expected.push_back(kNewReply);
    EXPECT_EQ(l_offered, l_expected);
    ASSERT_NE(l_nNewReply, -1);
    ASSERT_TRUE(l_player.ChooseReply(l_nNewReply));
    // Exactly 50 more is required: from 100 the wait ends at 150. A miss does not end the test, so
    // the disconnect and the host's stop still run.
    EXPECT_TRUE(l_player.WaitFor([&] { return l_player.Gold() == l_nGold + 50; }, kStepMs))
        << "the gold is " << l_player.Gold() << ", not " << l_nGold + 50;
    EXPECT_TRUE(l_player.WaitFor([&] { return l_player.Dialog().ended > 0; }, kStepMs))
        << "the conversation did not end after the new reply";
    l_player.Disconnect();
    EXPECT_TRUE(l_host.Stop()) << "the server did not stop cleanly";
}

}  // namespace conversationonhost_test
