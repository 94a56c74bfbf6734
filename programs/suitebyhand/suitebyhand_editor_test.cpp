// The fifth step: the launcher's Toolset starts the module editor, which on its first start offers
// to open an existing module; the maker picks the installed demo from the editor's module list.
// Then the archive editor opens the module's archive and lists every resource in it.
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <set>

#include "pakwright/frame.h"
#include "qdtoolset/appwindows.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/moduleselect.h"
#include "qdtoolset/welcome.h"
#include "suitebyhand_fixture.h"
#include "suitebyhand_launcher.h"
#include "tavbase/erffile.h"
#include "testsupport/scriptedprompter.h"

namespace qdv::test::suitebyhand {
namespace {

// The module editor as its program runs it on the installation.
void OpenTheDemoInTheEditor()
{
    ScriptedPrompter l_prompter;
    auto l_pFrame = std::make_unique<TfrmFrame>();
    bool l_bWelcomed = false;
    // Stands in for the dialog's own modal run: the clicks go straight to the shown dialog, and
    // the result they leave is what the frame gets back.
    l_pFrame->WelcomeRunner = [&l_bWelcomed](TdlgWelcome& r_welcome) {
        l_bWelcomed = true;
        r_welcome.show();
        QTest::mouseClick(r_welcome.rbOpenExisting, Qt::LeftButton);
        QTest::mouseClick(r_welcome.bOk, Qt::LeftButton);
        return r_welcome.result();
    };
    // The chooser runs as the editor runs it; once it shows, the maker clicks the demo and OK.
    QStringList l_offered;
    l_pFrame->ModuleSelectRunner = [&l_offered](TdlgModuleSelect& r_chooser) {
        // Has to be armed before Execute, which does not return until the chooser closes; the
        // timer fires from inside the chooser's own event loop.
        WhenModal<TdlgModuleSelect> l_pick([&l_offered](TdlgModuleSelect& r_shown) {
            for (int i = 0; i < r_shown.lbModules->count(); ++i) {
                l_offered << r_shown.lbModules->item(i)->text();
            }
            const QList<QListWidgetItem*> l_demo =
                r_shown.lbModules->findItems(QStringLiteral("demo.mod"), Qt::MatchExactly);
            if (!l_demo.isEmpty()) {
                // The item's rectangle is in viewport coordinates, so the click goes to the
                // viewport rather than to the list widget.
                const QRect l_at = r_shown.lbModules->visualItemRect(l_demo.front());
                QTest::mouseClick(r_shown.lbModules->viewport(), Qt::LeftButton, {}, l_at.center());
                QTest::mouseClick(r_shown.bOk, Qt::LeftButton);
            } else {
                // Without the demo in the list the chooser must still be closed, or Execute would
                // never return; the wait for Module below then reports what was offered.
                QTest::mouseClick(r_shown.bCancel, Qt::LeftButton);
            }
        });
        return r_chooser.Execute();
    };
    TFrameStartup l_startup;
    l_startup.sProgramFolder = CTavString(Game().c_str());
    ASSERT_TRUE(l_pFrame->StartUp(l_startup)) << l_prompter.Texts().join(QStringLiteral(" | ")).toStdString();
    CreateApplicationWindows(l_pFrame.get());
    l_pFrame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(l_pFrame.get()));
    // An EXPECT, so that a module that never opens still gets the windows freed and the frame shut
    // down below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return l_pFrame->Module != nullptr; }, 30000))
        << "offered: " << l_offered.join(QStringLiteral(", ")).toStdString() << "; boxes "
        << l_prompter.Texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(l_bWelcomed);
    EXPECT_TRUE(Contains(l_pFrame->ModulePath.CStr(), "demo.mod")) << l_pFrame->ModulePath.CStr();
    FreeApplicationWindows();
    l_pFrame->SetModified(false);
    l_pFrame->ShutDown();
}

void EditStep()
{
    // starts.txt lies beside the installation, so restoring a snapshot leaves it alone; a line
    // from an earlier step would break the exact comparison below.
    ClearStarts();
    // Reaching the step before deletes and recreates the game folder, so a working directory held
    // from earlier may no longer exist.
    fs::current_path(Game());
    {
        // Only the start is recorded, since the editor itself is driven in this process
        // afterwards. The end of the block puts the real program back under its name.
        StartWitness l_editorProgram("qdforge", StartWitness::Kind::kRecordOnly);
        ScriptedPrompter l_prompter;
        LauncherWindow l_launcher;
        ASSERT_NO_FATAL_FAILURE(l_launcher.Open());
        l_launcher.Click(LauncherWindow::kToolset);
        ASSERT_TRUE(QTest::qWaitFor([&] { return l_launcher.Form().IsTerminateRequested(); }, 10000))
            << l_prompter.Texts().join(QStringLiteral(" | ")).toStdString();
        // The script writes its line from its own process, hence the wait for one line. Started
        // without arguments it writes "qdforge " and Starts trims the blank; any argument would
        // fail the comparison.
        EXPECT_EQ(Starts(1), std::vector<std::string>{"qdforge"});
    }
    ASSERT_NO_FATAL_FAILURE(OpenTheDemoInTheEditor());
    fs::current_path(Game());

    // The archive editor: Open (Ctrl+O) and the module's file in the file dialog.
    ScriptedPrompter l_prompter;
    qdv::pakwright::TFrameSetup l_setup;
    l_setup.sIniPath = Suite("pakwright.ini");
    l_setup.arguments = QStringList{QString::fromStdString(Game("pakwright"))};
    qdv::pakwright::TfrmFrame l_archiveEditor(l_setup);
    l_archiveEditor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_archiveEditor));
    // The answer is queued first because the key click handles Ctrl+O before it returns.
    l_prompter.AnswerFiles({QString::fromStdString(Game("modules/demo.mod"))});
    QTest::keyClick(&l_archiveEditor, Qt::Key_O, Qt::ControlModifier);
    TERFFile l_module;
    ASSERT_TRUE(l_module.ReadFromFile(Game("modules/demo.mod"))) << l_module.GetReadError();
    // A multiset, because resources of different types may share a name: a plain set would hide a
    // missing second entry.
    std::multiset<std::string> l_names;
    for (int i = 0; i < l_module.GetCount(); ++i) {
        l_names.insert(l_module.GetKey(i)->GetName());
    }
    std::multiset<std::string> l_listed;
    QTreeWidget* l_pList = l_archiveEditor.ResourceList();
    for (int i = 0; i < l_pList->topLevelItemCount(); ++i) {
        l_listed.insert(l_pList->topLevelItem(i)->text(0).toStdString());
    }
    // Keeps two empty lists from passing as equal.
    EXPECT_GT(l_names.size(), 10u);
    EXPECT_EQ(l_listed, l_names) << l_prompter.Texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(l_names.count("module") == 1 && l_names.count("demo_yard") >= 1);
}

// "played" is looked up only when the step runs, so the order in which the source files register
// their steps does not matter.
const StepRegistration s_edit("edited", "played", EditStep);

TEST(SuiteByHand, TheLauncherStartsTheEditorOnTheDemoAndTheArchiveEditorListsTheModule)
{
    RunStep("edited");
}

}  // namespace
}  // namespace qdv::test::suitebyhand
