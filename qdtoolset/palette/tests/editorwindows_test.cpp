/*
 * Drives the toolset's small editor windows without a user: the tests set widgets, click buttons
 * and read the outcome from the widgets, the getters or the lists handed to a window. Windows run
 * through Execute block in their own event loop, so their clicks are queued or put on a timer
 * beforehand. Modules and haks are written into the fixture's installation first, and the prompts
 * a window raises are answered and counted by the scripted prompter.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "grabforlooking.h"
#include "qdtoolset/findinstance.h"
#include "qdtoolset/hakpak.h"
#include "qdtoolset/addpopuptext.h"
#include "qdtoolset/help.h"
#include "qdtoolset/importexport.h"
#include "qdtoolset/moduleselect.h"
#include "qdtoolset/objectlist.h"
#include "qdtoolset/preview.h"
#include "qdtoolset/systemusage.h"
#include "qdtoolset/warning.h"
#include "qdtoolset/welcome.h"
#include "tavbase/resgff.h"
#include "tavbase/tlktable.h"
#include "testsupport/erfwriter.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

constexpr uint16_t kTypeUtc = 2027;
constexpr uint16_t kTypeUti = 2025;
constexpr uint16_t kTypeDlg = 2029;

// The prompter is a member, so it exists before the test body starts and outlives the windows,
// which are locals of that body.
class EditorWindowsTest : public qdv::test::ToolsetFixture {
protected:
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(EditorWindowsTest, WarningGrowsByItsMessageAndFocusesNoOrOk)
{
    TdlgWarning l_short(nullptr);
    l_short.lWarning->setText(QStringLiteral("One line."));
    l_short.bNo->hide();
    l_short.bYes->hide();
    // Taken before the first show, and used as the base for the long warning too; that works
    // because both windows start at the same height.
    const int l_nBase = l_short.height();
    l_short.show();
    // focusWidget() stays null until a window of the application is active, and the activation
    // arrives as an event.
    QApplication::processEvents();
    EXPECT_EQ(l_short.height() - l_nBase, l_short.lWarning->height() - TdlgWarning::kLabelDesignHeight);
    EXPECT_EQ(QApplication::focusWidget(), l_short.bOk);
    l_short.hide();

    TdlgWarning l_long(nullptr);
    l_long.lWarning->setText(
        QStringLiteral("This resource is also held by a hak pak of the module; the hak's copy "
                       "wins while the module runs, whatever is edited here. Edit it anyway?"));
    // With bOk hidden and two buttons left, the focus has to land on bNo and not on bYes.
    l_long.bOk->hide();
    l_long.show();
    QApplication::processEvents();
    EXPECT_GT(l_long.lWarning->height(), 2 * TdlgWarning::kLabelDesignHeight);
    EXPECT_EQ(l_long.height() - l_nBase, l_long.lWarning->height() - TdlgWarning::kLabelDesignHeight);
    EXPECT_EQ(QApplication::focusWidget(), l_long.bNo);
    // Shown again, it does not grow twice.
    const int l_nGrown = l_long.height();
    l_long.hide();
    l_long.show();
    EXPECT_EQ(l_long.height(), l_nGrown);
    l_long.bNo->click();
    EXPECT_EQ(l_long.result(), TdlgWarning::kResultNo);
}

TEST_F(EditorWindowsTest, WarningTakesItsButtonCaptionsFromTheTalkTable)
{
    // Every text shows the reference it came from.
    ASSERT_TRUE(m_install.WriteFile("talk.tlk", qdv::test::BuildNumberedTalkTable(67300)));
    CTlkTable l_talk;
    ASSERT_EQ(l_talk.OpenMainTable("HD0:talk"), 1);
    // The window reads its captions while it is constructed, so the table is installed just around
    // the constructor and the texts are still there afterwards. Clearing the pointer at once also
    // keeps the global from pointing at the local l_talk when the test ends.
    g_pTlkTable = &l_talk;
    TdlgWarning l_warning(nullptr);
    g_pTlkTable = nullptr;
    l_warning.lWarning->setText(QStringLiteral("The file exists."));
    GrabForLooking(l_warning, "warning_captions");
    EXPECT_EQ(l_warning.bOk->text(), QStringLiteral("#5197"));
    EXPECT_EQ(l_warning.bOk->toolTip(), QStringLiteral("#7205"));
    EXPECT_EQ(l_warning.bOk->statusTip(), QStringLiteral("#7206"));
    EXPECT_EQ(l_warning.bYes->text(), QStringLiteral("#7824"));
    EXPECT_EQ(l_warning.bNo->text(), QStringLiteral("#7825"));
    EXPECT_EQ(l_warning.xbNoDisplay->text(), QStringLiteral("#67274"));
    // The window's caption is the caller's to set.
    EXPECT_EQ(l_warning.windowTitle(), QStringLiteral("dlgWarning"));
}

TEST_F(EditorWindowsTest, ImportExportRemovesUntickedReplaceCandidatesWithTheirFlags)
{
    // The two lists run in parallel, entry i with flag i. Flag 1 offers an entry for replacement,
    // so lvReplace gets guard, talk and shield in that order, while sword with flag 0 is not
    // offered.
    TQDResourceList l_found = {{"guard", kTypeUtc}, {"sword", kTypeUti}, {"talk", kTypeDlg}, {"shield", kTypeUti}};
    std::vector<int32_t> l_flags = {1, 0, 1, 1};
    // The second argument selects export (true) or import (false). Both lists are passed by
    // pointer and edited in place when OK is clicked.
    TdlgImportExport l_window(nullptr, true, {QStringLiteral("lost.nss")}, &l_found, &l_flags);
    ASSERT_EQ(l_window.lvReplace->count(), 3);
    EXPECT_EQ(l_window.lvReplace->item(1)->text(), QStringLiteral("talk.dlg"));
    EXPECT_EQ(l_window.lbMissing->count(), 1);
    EXPECT_FALSE(l_window.meComments->isReadOnly());
    // Nothing is replaced unless ticked: keep "talk" only.
    l_window.lvReplace->item(1)->setCheckState(Qt::Checked);
    l_window.SetComments("for the guild");
    l_window.xbResetFactions->setChecked(true);
    l_window.bOk->click();
    // guard and shield were offered and left unticked, so they go together with their flags. sword
    // was no candidate and stays with its 0, talk was ticked and stays with its 1, which leaves
    // {0, 1}.
    EXPECT_EQ(l_found, (TQDResourceList{{"sword", kTypeUti}, {"talk", kTypeDlg}}));
    EXPECT_EQ(l_flags, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(std::string(l_window.GetComments().CStr()), "for the guild");
    EXPECT_TRUE(l_window.GetResetFactions());

    // Import: comments read-only, no faction box; Cancel changes nothing.
    TQDResourceList l_imported = {{"guard", kTypeUtc}};
    std::vector<int32_t> l_importFlags = {1};
    TdlgImportExport l_import(nullptr, false, {}, &l_imported, &l_importFlags);
    EXPECT_TRUE(l_import.meComments->isReadOnly());
    // isHidden() and not isVisible(): the window is never shown, so isVisible() would be false for
    // every widget in it and prove nothing.
    EXPECT_TRUE(l_import.xbResetFactions->isHidden());
    EXPECT_FALSE(l_import.GetResetFactions());
    l_import.bCancel->click();
    EXPECT_EQ(l_imported.size(), 1u);
    EXPECT_EQ(l_importFlags, (std::vector<int32_t>{1}));
}

TEST_F(EditorWindowsTest, ImportExportChooserListsTheModuleResources)
{
    ASSERT_TRUE(WriteWorkFile("guard.utc", "GFF"));
    ASSERT_TRUE(WriteWorkFile("Talk.dlg", "GFF"));
    ASSERT_TRUE(WriteWorkFile("notes.unknownext", "x"));
    TQDResourceList l_chosen = {{"talk", kTypeDlg}};
    TdlgImportExport l_chooser(nullptr, &l_chosen);
    // Three files give two rows, as notes.unknownext is left out. Row 1 comes up ticked because
    // l_chosen names it, although the file was written as Talk.dlg and the list says talk.
    ASSERT_EQ(l_chooser.lvResources->count(), 2);
    EXPECT_EQ(l_chooser.lvResources->item(0)->text(), QStringLiteral("guard.utc"));
    EXPECT_EQ(l_chooser.lvResources->item(1)->checkState(), Qt::Checked);
    l_chooser.lvResources->item(0)->setCheckState(Qt::Checked);
    l_chooser.lvResources->item(1)->setCheckState(Qt::Unchecked);
    l_chooser.bOk->click();
    // OK rebuilds the list from the ticks: talk is dropped and not merely joined by guard.
    EXPECT_EQ(l_chosen, (TQDResourceList{{"guard", kTypeUtc}}));
}

TEST_F(EditorWindowsTest, HakPakNamesEveryHakOfAResourceInLoadOrder)
{
    qdv::test::ErfWriter l_first("HAK ", "V1.0");
    l_first.Add("x", kTypeUtc, "1");
    // Differs from the entry before only in case, so it must neither add a row nor name the hak a
    // second time.
    l_first.Add("X", kTypeUtc, "same name, other case");
    // Sixteen characters fill the name field of a V1.0 key completely and leave no room for a
    // terminating zero, so the name has to be read by length.
    l_first.Add("abcdefghijklmnop", kTypeUti, "16 characters");
    qdv::test::ErfWriter l_second("HAK ", "V1.0");
    l_second.Add("x", kTypeUtc, "2");
    ASSERT_TRUE(m_install.WriteFile("hak/first.hak", l_first.Build()));
    ASSERT_TRUE(m_install.WriteFile("hak/second.hak", l_second.Build()));
    // A key list running past the end of the file lists nothing.
    std::string l_cut = l_second.Build();
    // An ERF V1.0 header takes 160 bytes, so 170 leaves it whole and breaks off in what follows.
    l_cut.resize(170);
    ASSERT_TRUE(m_install.WriteFile("hak/cut.hak", l_cut));

    TdlgHakPak l_window(nullptr);
    l_window.SetModuleHakList({QStringLiteral("first")});
    l_window.SetHakList(
        {QStringLiteral("first"), QStringLiteral("cut"), QStringLiteral("second"), QStringLiteral("../outside")});
    // One row for x, which both haks hold, and one for abcdefghijklmnop. cut and ../outside
    // contribute no resources, yet keep their places in the hak list, as the order read back below
    // shows.
    EXPECT_EQ(l_window.sgResources->rowCount(), 2);
    EXPECT_EQ(std::string(l_window.HakNames("X", kTypeUtc).CStr()), "first, second");
    EXPECT_EQ(std::string(l_window.HakNames("abcdefghijklmnop", kTypeUti).CStr()), "first");
    EXPECT_TRUE(l_window.HakNames("x", kTypeUti).IsEmpty());
    // first was named to SetModuleHakList and is plain; second was not and is bold.
    EXPECT_FALSE(l_window.lbHaks->item(0)->font().bold());
    EXPECT_TRUE(l_window.lbHaks->item(2)->font().bold());

    // Moving "second" to the top changes which hak wins; OK hands the new order back.
    l_window.lbHaks->setCurrentRow(2);
    l_window.bUpClick();
    l_window.bUpClick();
    l_window.bUpClick();
    EXPECT_EQ(std::string(l_window.HakNames("x", kTypeUtc).CStr()), "second, first");
    QStringList l_haks;
    l_window.GetHakList(l_haks);
    EXPECT_EQ(l_haks, (QStringList{"second", "first", "cut", "../outside"}));
    l_window.bOk->click();
    EXPECT_EQ(l_window.result(), TdlgHakPak::kResultOk);
}

TEST_F(EditorWindowsTest, HelpWindowIsRecreatedOnItsTopic)
{
    // With no help window open there is nothing to recreate, and the call must not make one.
    RecreateHelpWindow();
    EXPECT_EQ(frmHelp, nullptr);
    QWidget l_owner;
    // The constructor enters the new window in the global frmHelp, and deleting it sets the global
    // back to null, which the last check of this test relies on.
    auto* l_pHelp = new TfrmHelp(&l_owner);
    ASSERT_EQ(frmHelp, l_pHelp);
    l_pHelp->ShowTopic(7567);
    EXPECT_TRUE(l_pHelp->reText->toPlainText().contains(QStringLiteral("7567")));
    l_pHelp->show();
    RecreateHelpWindow();
    // From here on the window is reached through frmHelp and no longer through l_pHelp, since
    // recreating it may have replaced the object. Topic, parent and visibility have to carry over.
    ASSERT_NE(frmHelp, nullptr);
    EXPECT_EQ(frmHelp->GetTopic(), 7567);
    EXPECT_EQ(frmHelp->parentWidget(), &l_owner);
    EXPECT_TRUE(frmHelp->isVisible());
    // A window that was hidden must not pop up because it is recreated.
    frmHelp->hide();
    RecreateHelpWindow();
    EXPECT_FALSE(frmHelp->isVisible());
    // Deleting a child takes it out of its parent's list, so l_owner does not delete it again at
    // the end of the test.
    delete frmHelp;
    EXPECT_EQ(frmHelp, nullptr);
}

TEST_F(EditorWindowsTest, ModuleChooserNamesModulesInTheModulesFolder)
{
    ASSERT_TRUE(m_install.WriteFile("modules/keep.mod", "MOD "));
    const std::string l_sFolder = m_install.Path("modules");
    // A bare name gets the folder and the ending. In " keep.mod " the blanks are trimmed and no
    // second ending is added, an absolute path is left as it is, and blanks alone give an empty
    // path.
    EXPECT_EQ(std::string(TdlgModuleSelect::ModulePathOfName(QStringLiteral("keep")).CStr()), l_sFolder + "/keep.mod");
    EXPECT_EQ(std::string(TdlgModuleSelect::ModulePathOfName(QStringLiteral(" keep.mod ")).CStr()),
              l_sFolder + "/keep.mod");
    EXPECT_EQ(std::string(TdlgModuleSelect::ModulePathOfName(QStringLiteral("/tmp/x.mod")).CStr()), "/tmp/x.mod");
    EXPECT_TRUE(TdlgModuleSelect::ModulePathOfName(QStringLiteral("  ")).IsEmpty());

    // Open mode refuses a module that does not exist and stays open.
    TdlgModuleSelect l_chooser(nullptr);
    l_chooser.SetFileName("missing");
    // Queued, because Execute returns only when the window closes. The calls run in order: the
    // click is refused with one prompt and leaves the window open, then reject closes it and
    // Execute answers false. Without the second call the loop would go on waiting.
    QMetaObject::invokeMethod(l_chooser.bOk, "click", Qt::QueuedConnection);
    QMetaObject::invokeMethod(&l_chooser, "reject", Qt::QueuedConnection);
    EXPECT_FALSE(l_chooser.Execute());
    EXPECT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(l_chooser.lbModules->count(), 1);
    l_chooser.SetFileName("keep");
    QMetaObject::invokeMethod(l_chooser.bOk, "click", Qt::QueuedConnection);
    EXPECT_TRUE(l_chooser.Execute());
    EXPECT_EQ(std::string(l_chooser.GetFileName().CStr()), l_sFolder + "/keep.mod");

    // Save mode keeps the name proposed while the list merely gets the focus (which makes its
    // first row current); a module the user selects gives its name.
    TdlgModuleSelect l_saver(nullptr);
    l_saver.SetSaveMode(true);
    l_saver.SetFileName("millpond");
    QTimer::singleShot(0, &l_saver, [&l_saver] {
        l_saver.lbModules->setFocus(Qt::TabFocusReason);
        // NoUpdate makes row 0 current without selecting it. A window that followed the current
        // row instead of the selection would put keep.mod in the field here and lose millpond.
        l_saver.lbModules->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        l_saver.bOk->click();
    });
    EXPECT_TRUE(l_saver.Execute());
    EXPECT_EQ(std::string(l_saver.GetFileName().CStr()), l_sFolder + "/millpond.mod");
    // Without NoUpdate the row is selected as well, and this time the field has to take its name.
    l_saver.lbModules->setCurrentRow(0);
    EXPECT_EQ(l_saver.eFileName->text(), QStringLiteral("keep.mod"));
}

TEST_F(EditorWindowsTest, ModuleChooserKeepsANameGivenBeforeItShows)
{
    // A name given before the window shows stays when the list comes up with another module
    // first; picking one in the list still takes it.
    ASSERT_TRUE(m_install.WriteFile("modules/alpha.mod", "MOD "));
    ASSERT_TRUE(m_install.WriteFile("modules/keep.mod", "MOD "));
    const std::string l_sFolder = m_install.Path("modules");
    TdlgModuleSelect l_prefilled(nullptr);
    l_prefilled.SetSaveMode(true);
    l_prefilled.SetFileName("my new module");
    QString l_sShown;
    int l_nListed = 0;
    QTimer::singleShot(0, &l_prefilled, [&] {
        // Read once the window is active and its list has taken the focus, as a user sees it.
        QElapsedTimer l_waited;
        l_waited.start();
        // Gives up after 5000 ms, so that a platform that never activates the window cannot hang
        // the test.
        while (QApplication::focusWidget() == nullptr && l_waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // Read before the click on OK, so that this is the text the window shows and not one
        // changed by accepting it.
        l_sShown = l_prefilled.eFileName->text();
        l_nListed = l_prefilled.lbModules->count();
        l_prefilled.bOk->click();
    });
    EXPECT_TRUE(l_prefilled.Execute());
    EXPECT_EQ(l_nListed, 2);
    EXPECT_EQ(l_sShown.toStdString(), "my new module");
    EXPECT_EQ(std::string(l_prefilled.GetFileName().CStr()), l_sFolder + "/my new module.mod");
    QTimer::singleShot(0, &l_prefilled, [&] {
        const QList<QListWidgetItem*> l_found = l_prefilled.lbModules->findItems(QStringLiteral("alpha"), Qt::MatchStartsWith);
        // If alpha is not listed, the name stays as it was and the path check below fails, instead
        // of a null item being used.
        if (!l_found.isEmpty()) {
            l_prefilled.lbModules->setCurrentItem(l_found.front());
        }
        l_prefilled.bOk->click();
    });
    EXPECT_TRUE(l_prefilled.Execute());
    EXPECT_EQ(std::string(l_prefilled.GetFileName().CStr()), l_sFolder + "/alpha.mod");
}

TEST_F(EditorWindowsTest, AreaStatisticsCountTheInstanceLists)
{
    CResGFF l_git;
    CResGFFStructRef l_top;
    ASSERT_NE(l_git.CreateGFFFile(&l_top, "GIT ", "V3.2"), 0);
    // Two of the nine lists are created. The others are absent from the file altogether and have
    // to count as 0, which the check of row 0, the doors, covers.
    for (const auto& [l_pList, l_nCount] : {std::pair{"Creature List", 3}, std::pair{"WaypointList", 2}}) {
        CResGFFListRef l_list;
        ASSERT_NE(l_git.AddList(&l_list, &l_top, l_pList), 0);
        for (int i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            ASSERT_NE(l_git.AddListElement(&l_element, &l_list, 4), 0);
        }
    }
    TdlgSystemUsage l_window(nullptr);
    l_window.SetArea(&l_git, "Cellar");
    EXPECT_EQ(l_window.lArea->text(), QStringLiteral("Cellar"));
    EXPECT_EQ(l_window.GetCount(2), 3);  // creatures
    EXPECT_EQ(l_window.GetCount(6), 2);  // waypoints
    EXPECT_EQ(l_window.GetCount(0), 0);
    EXPECT_EQ(l_window.GetTotal(), 5);
    // The same window without a file has to wipe the numbers of the area shown before.
    l_window.SetArea(nullptr, "");
    EXPECT_EQ(l_window.GetTotal(), 0);
}

TEST_F(EditorWindowsTest, ObjectListGroupsByKindSorted)
{
    QWidget l_view;
    TfrmObjectList l_list(nullptr, &l_view);
    // Both lists end up in one tree, sorted by kind and then by name: Creatures, Doors and
    // Placeables are rows 0 to 2. Crate is given before Barrel but becomes child 1 behind it.
    l_list.Fill({{"Creatures", "Wolf", 1}, {"Creatures", "Bear", 0}},
                {{"Placeables", "Crate", 4}, {"Doors", "Gate", 0}, {"Placeables", "Barrel", 2}});
    ASSERT_EQ(l_list.tvObjects->topLevelItemCount(), 3);
    EXPECT_EQ(l_list.tvObjects->topLevelItem(0)->text(0), QStringLiteral("Creatures"));
    EXPECT_EQ(l_list.tvObjects->topLevelItem(0)->child(0)->text(0), QStringLiteral("Bear"));
    QTreeWidgetItem* l_pPlaceables = l_list.tvObjects->topLevelItem(2);
    EXPECT_EQ(l_pPlaceables->child(0)->text(0), QStringLiteral("Barrel"));
    l_list.tvObjects->setCurrentItem(l_pPlaceables->child(1));
    ASSERT_NE(l_list.GetSelectedEntry(), nullptr);
    // 4 is the number handed in with Crate, not its place in the tree, which is 1.
    EXPECT_EQ(l_list.GetSelectedEntry()->Index, 4);
    // The heading of a kind is an item of the tree but no entry, so selecting it has to give null.
    l_list.tvObjects->setCurrentItem(l_pPlaceables);
    EXPECT_EQ(l_list.GetSelectedEntry(), nullptr);
    // Filled again, the old entries are gone.
    l_list.Fill({}, {{"Doors", "Gate", 0}});
    EXPECT_EQ(l_list.tvObjects->topLevelItemCount(), 1);
}

}  // namespace

namespace {

TEST_F(EditorWindowsTest, SmallWindowsHandBackWhatWasEntered)
{
    TdlgWelcome l_welcome(nullptr);
    EXPECT_EQ(l_welcome.GetChoice(), TdlgWelcome::kCreateNew);
    EXPECT_TRUE(l_welcome.GetModuleFile().IsEmpty());
    // The answer is laid down before the click, because the click itself raises the file prompt.
    // Picking a file also switches the choice from creating a module to opening one.
    m_prompter.AnswerFiles({QStringLiteral("/srv/modules/keep.mod")});
    l_welcome.bBrowse->click();
    EXPECT_EQ(l_welcome.GetChoice(), TdlgWelcome::kOpenExisting);
    EXPECT_EQ(std::string(l_welcome.GetModuleFile().CStr()), "/srv/modules/keep.mod");
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].request.filters, QStringList{QStringLiteral("Module Files (*.mod)")});
    l_welcome.SetShowAtStartup(false);
    EXPECT_FALSE(l_welcome.xbShowAtStartup->isChecked());

    TdlgAddPopupText l_popup(nullptr);
    // OK is enabled only while the name is usable: the empty name and the one with a blank keep it
    // disabled. GetFileName hands the accepted name back in lower case.
    EXPECT_FALSE(l_popup.bOk->isEnabled());
    l_popup.eFileName->setText(QStringLiteral("bad name"));
    EXPECT_FALSE(l_popup.bOk->isEnabled());
    l_popup.eFileName->setText(QStringLiteral("Sign_Talk"));
    EXPECT_TRUE(l_popup.bOk->isEnabled());
    EXPECT_EQ(std::string(l_popup.GetFileName().CStr()), "sign_talk");

    TdlgFindInstance l_find(nullptr);
    int l_nDone = 0;
    // Done has to hide the window and also tell its owner, exactly once per click.
    l_find.OnDone = [&] { ++l_nDone; };
    l_find.show();
    l_find.bDone->click();
    EXPECT_FALSE(l_find.isVisible());
    EXPECT_EQ(l_nDone, 1);

    TfrmPreview l_preview(nullptr);
    l_preview.ShowDetails("Crate", "CRATE01", "plc_crate", "holds the key");
    // The flag true marks the model as a placeable; Clear has to reset it together with the model
    // and the texts, or the next reader would take an empty preview for a placeable.
    l_preview.ShowModel(CResRef("plc_crate"), true);
    EXPECT_TRUE(l_preview.IsPlaceableModel());
    l_preview.Clear();
    EXPECT_TRUE(l_preview.lName->text().isEmpty());
    EXPECT_TRUE(l_preview.lTag->text().isEmpty());
    EXPECT_TRUE(l_preview.lResRef->text().isEmpty());
    EXPECT_TRUE(l_preview.meComments->toPlainText().isEmpty());
    EXPECT_EQ(l_preview.GetModel(), CResRef());
    EXPECT_FALSE(l_preview.IsPlaceableModel());
}

}  // namespace
