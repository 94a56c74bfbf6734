/*
 * Tests the resource picker: which names it lists, what it returns, what it remembers and what it
 * may delete. The base fixture lays out a few waves, a filter table and an override folder, and
 * the derived one adds helpers that show the dialog, type and select, plus scripted answers to its
 * questions. Location, prefix filter and typed text together decide the list, and OK turns the
 * name box into the chosen resource. Recently chosen names and the runner for modal use live
 * outside the dialog object, so the tests that touch them put them back.
 */
#include "qdtoolset/dlgresopen.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include "testsupport/erfwriter.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/toolsetfixture.h"
#include "testsupport/wavewriter.h"
#include "dialoggrab.h"

namespace {

// Waves in the module's work folder and one in the override folder, which only "All Resources"
// reaches.
class ResOpenDialog : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        const std::string l_wave = qdv::test::BuildPcmWave(1, 11025, 16, {0, 1, 2, 3});
        // The names are picked for the filters: one has the plain prefix, two have expansion
        // prefixes, and one matches neither. They are written out of order, so the sorted list
        // can't come from the order of creation.
        for (const char* l_pName : {"plc_chest1", "x1_chest2", "x3_chest3", "door_open"}) {
            ASSERT_TRUE(WriteWorkFile(std::string(l_pName) + ".wav", l_wave));
        }
        // The row of this table becomes entry 1 of the prefix box; entry 0 leaves the list
        // unfiltered.
        ASSERT_TRUE(
            WriteWorkFile("rrf_wav.2da", "2DA V2.0\n\n   Filter    StringRef Label\n0  plc_chest ****      Chests\n"));
        ASSERT_TRUE(m_install.WriteFile("override/gong.wav", l_wave));
        // The override folder has to be registered with the resource manager, or "All Resources"
        // wouldn't find "gong".
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    }
};

TEST_F(ResOpenDialog, LocationsPrefixesAndTypedTextNarrowTheList)
{
    TdlgResOpen l_dialog(nullptr);
    l_dialog.AddResType(4);
    l_dialog.SelectResType(4);
    l_dialog.show();
    EXPECT_EQ(l_dialog.GetListedNames(), (QStringList{"door_open", "plc_chest1", "x1_chest2", "x3_chest3"}));
    l_dialog.rbAllResources->click();
    EXPECT_EQ(l_dialog.GetListedNames(), (QStringList{"door_open", "gong", "plc_chest1", "x1_chest2", "x3_chest3"}));
    // No hak paks here; the hidden "Global Resources Only" lists nothing at all.
    l_dialog.rbHakPakResourcesOnly->click();
    EXPECT_TRUE(l_dialog.GetListedNames().isEmpty());
    // click() works on a hidden button too, so this location can be tested though a user can't
    // reach it.
    l_dialog.rbGlobalResourcesOnly->click();
    EXPECT_TRUE(l_dialog.GetListedNames().isEmpty());

    // A prefix of the game's own names also finds the expansions' names of it.
    l_dialog.rbModuleResourcesOnly->click();
    l_dialog.cbResRefFilter->setCurrentIndex(1);
    // The filter "plc_chest" also accepts "x1_chest2", where "x1_" stands in place of "plc_".
    // "x3_chest3" is not taken for such a name and stays out.
    EXPECT_EQ(l_dialog.GetListedNames(), (QStringList{"plc_chest1", "x1_chest2"}));

    // Typed text narrows the list (and is kept a valid name); an exact name is selected.
    l_dialog.cbResRefFilter->setCurrentIndex(0);
    l_dialog.cbResRef->setEditText("Chest 2!");
    // The capital is lowered and the space and exclamation mark are dropped, so "Chest 2!" becomes
    // "chest2". The match may lie anywhere in a name, which is how "x1_chest2" is found.
    EXPECT_EQ(l_dialog.cbResRef->currentText(), "chest2");
    EXPECT_EQ(l_dialog.GetListedNames(), QStringList{"x1_chest2"});
    l_dialog.cbResRef->setEditText("x1_chest2");
    // Checked with ASSERT because the next line uses the pointer.
    ASSERT_NE(l_dialog.lvResources->currentItem(), nullptr);
    EXPECT_EQ(l_dialog.lvResources->currentItem()->text(), "x1_chest2");

    l_dialog.bOKClick();
    EXPECT_EQ(l_dialog.result(), QDialog::Accepted);
    QStringList l_chosen;
    l_dialog.GetSelectedResources(l_chosen);
    EXPECT_EQ(l_chosen, QStringList{"x1_chest2"});
}

TEST_F(ResOpenDialog, OkWithNothingChosenKeepsTheDialogOpen)
{
    TdlgResOpen l_dialog(nullptr);
    l_dialog.AddResType(4);
    l_dialog.AddResType(9999);  // a type the dialog does not know is left out of the box
    l_dialog.show();
    EXPECT_EQ(l_dialog.cbResType->count(), 1);
    EXPECT_EQ(l_dialog.GetSelectedResType(), 4);
    l_dialog.bOKClick();
    EXPECT_TRUE(l_dialog.isVisible());
    // A dialog that was never closed also reports Rejected, so the visibility check above is the
    // one that proves OK did not close it.
    EXPECT_EQ(l_dialog.result(), QDialog::Rejected);
    // The list starts with an old entry to show that the call empties it and doesn't just add
    // nothing.
    QStringList l_chosen{"stale"};
    l_dialog.GetSelectedResources(l_chosen);
    EXPECT_TRUE(l_chosen.isEmpty());
}

TEST_F(ResOpenDialog, ChosenNamesAreRememberedPerTypeAcrossRuns)
{
    const std::string l_sIni = m_install.Path("qdforge.ini");
    SavePickerState(std::string());  // what earlier dialogs of this program chose goes
    SetPickerStateFile(l_sIni);
    for (int l_n = 1; l_n <= 9; ++l_n) {
        // A new dialog is made for each name, so what is remembered can't be held by the dialog
        // itself.
        TdlgResOpen l_dialog(nullptr);
        l_dialog.AddResType(4);
        l_dialog.show();
        // None of these names exists as a resource, yet OK accepts a typed name and records it.
        l_dialog.cbResRef->setEditText(QStringLiteral("name%1").arg(l_n));
        l_dialog.bOKClick();
        ASSERT_EQ(l_dialog.result(), QDialog::Accepted) << l_n;
    }
    // Nine names were chosen and eight are kept, newest first, so "name1" has dropped out.
    const QStringList l_expected{"name9", "name8", "name7", "name6", "name5", "name4", "name3", "name2"};
    EXPECT_EQ(PickerHistory(4)->m_names, l_expected);
    // The end of the program writes them; the next first dialog reads them back and offers them.
    SavePickerState(l_sIni);
    const std::string l_sText = m_install.ReadFile("qdforge.ini");
    // Both sections are named by the type's extension, so type 4 appears as "wav", and the
    // numbered entries start at 00 with the newest.
    EXPECT_NE(l_sText.find("[MRUResTypes]\nType00=wav\n"), std::string::npos) << l_sText;
    EXPECT_NE(l_sText.find("[MRU_wav]\nRes00=name9\n"), std::string::npos) << l_sText;
    EXPECT_EQ(l_sText.find("name1\n"), std::string::npos) << l_sText;
    TdlgResOpen l_dialog(nullptr);
    l_dialog.AddResType(4);
    l_dialog.show();
    QStringList l_offered;
    for (int l_n = 0; l_n < l_dialog.cbResRef->count(); ++l_n) {
        l_offered << l_dialog.cbResRef->itemText(l_n);
    }
    EXPECT_EQ(l_offered, l_expected);
    // The earlier names are offered in the drop-down, but none is filled in for the user.
    EXPECT_TRUE(l_dialog.cbResRef->currentText().isEmpty());
    // The history and its file are shared by the whole program, so they are reset for the tests
    // that follow.
    SavePickerState(std::string());
    SetPickerStateFile(std::string());
}

// The dialog over the work folder's waves, shown.
class ResOpenShown : public ResOpenDialog {
protected:
    void Show(TdlgResOpen& r_dialog)
    {
        r_dialog.AddResType(4);
        r_dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&r_dialog));
    }
    // Types into the name box as the user does.
    static void Type(TdlgResOpen& r_dialog, const QString& a_sText)
    {
        r_dialog.cbResRef->setFocus();
        // The keys go in at the caret and the box isn't cleared first, so two calls add up: "door"
        // and then "_open" give "door_open".
        QTest::keyClicks(r_dialog.cbResRef, a_sText);
    }
    static void Select(TdlgResOpen& r_dialog, const QString& a_sName)
    {
        const QList<QListWidgetItem*> l_items = r_dialog.lvResources->findItems(a_sName, Qt::MatchExactly);
        // An ASSERT in a helper leaves only the helper; here it guards the access to the first
        // item below.
        ASSERT_EQ(l_items.size(), 1) << a_sName.toStdString();
        r_dialog.lvResources->setCurrentItem(l_items[0]);
    }
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(ResOpenShown, TypedTextNarrowsTheListInOpenModeOnlyAndSelectsAnExactName)
{
    {
        TdlgResOpen l_dialog(nullptr);
        Show(l_dialog);
        Type(l_dialog, "door");
        EXPECT_EQ(l_dialog.GetListedNames(), QStringList{"door_open"});
        EXPECT_EQ(l_dialog.lResourceCount->text(), "1");
        Type(l_dialog, "_open");
        ASSERT_NE(l_dialog.lvResources->currentItem(), nullptr);
        EXPECT_EQ(l_dialog.lvResources->currentItem()->text(), "door_open");
        SaveDialogGrab(l_dialog, "resopen_open");
    }
    TdlgResOpen l_save(nullptr);
    // Set before the dialog is shown. In save mode the typed text is a new name and not a search,
    // so the list keeps all four entries.
    l_save.SetSaveMode(true);
    Show(l_save);
    Type(l_save, "door");
    EXPECT_EQ(l_save.GetListedNames().size(), 4);
    EXPECT_EQ(l_save.lvResources->currentItem(), nullptr);
    // A name that is not listed selects nothing, and OK closes with it.
    Type(l_save, "x");
    EXPECT_TRUE(l_save.lvResources->selectedItems().isEmpty());
    QTest::mouseClick(l_save.bOK, Qt::LeftButton);
    EXPECT_EQ(l_save.result(), QDialog::Accepted);
    QStringList l_chosen;
    l_save.GetSelectedResources(l_chosen);
    // The result comes from the name box and not from the list: "door" and "x" were typed one
    // after the other, and "doorx" is returned though no such resource exists.
    EXPECT_EQ(l_chosen, QStringList{"doorx"});
}

TEST_F(ResOpenShown, ANamePresetToAMissingResourceStillShowsTheFullList)
{
    TdlgResOpen l_dialog(nullptr);
    // A name set by code before showing must not act as a typed search, or the list would open
    // empty, since nothing matches it.
    l_dialog.SetResRefText("nosuchwave");
    Show(l_dialog);
    EXPECT_EQ(l_dialog.GetListedNames().size(), 4);
    EXPECT_EQ(l_dialog.cbResRef->currentText(), "nosuchwave");
    EXPECT_TRUE(l_dialog.lvResources->selectedItems().isEmpty());
}

TEST_F(ResOpenShown, DeleteRemovesOnlyFilesOfTheWorkFolder)
{
    TdlgResOpen l_dialog(nullptr);
    Show(l_dialog);
    // A file of the work folder goes, and its name leaves the list.
    Select(l_dialog, "door_open");
    // The answer is queued first because the question is asked and answered within the delete
    // call.
    m_prompter.Answer(qdv::forms::Answer::kYes);
    // The key press checks that the list passes Delete on to the action; the later cases call the
    // action directly.
    QTest::keyClick(l_dialog.lvResources, Qt::Key_Delete);
    EXPECT_FALSE(WorkFileExists("door_open.wav"));
    EXPECT_EQ(l_dialog.GetListedNames(), (QStringList{"plc_chest1", "x1_chest2", "x3_chest3"}));
    EXPECT_EQ(l_dialog.lResourceCount->text(), "3");
    // No answers Yes: nothing happens.
    Select(l_dialog, "plc_chest1");
    m_prompter.Answer(qdv::forms::Answer::kNo);
    l_dialog.actDeleteResourceExecute();
    EXPECT_TRUE(WorkFileExists("plc_chest1.wav"));

    // A file gone meanwhile is reported and its name kept.
    std::filesystem::remove(m_install.Path(std::string(kWorkFolder) + "/x3_chest3.wav"));
    Select(l_dialog, "x3_chest3");
    // Clearing drops the prompts recorded so far, so the count below covers this delete alone: the
    // question first, then the report at index 1.
    m_prompter.Clear();
    m_prompter.Answer(qdv::forms::Answer::kYes);
    l_dialog.actDeleteResourceExecute();
    ASSERT_EQ(m_prompter.Prompts().size(), 2u);
    EXPECT_EQ(m_prompter.Prompts()[1].icon, qdv::forms::Icon::kInformation);
    EXPECT_TRUE(l_dialog.GetListedNames().contains("x3_chest3"));

    // One the file system refuses (a folder has taken its place) is reported with its path.
    const std::string l_sChest = m_install.Path(std::string(kWorkFolder) + "/x1_chest2.wav");
    std::filesystem::remove(l_sChest);
    // A folder with the file's name makes the path exist while it can't be deleted as a file,
    // which leads to the error icon and not the information one.
    std::filesystem::create_directory(l_sChest);
    Select(l_dialog, "x1_chest2");
    m_prompter.Clear();
    m_prompter.Answer(qdv::forms::Answer::kYes);
    l_dialog.actDeleteResourceExecute();
    ASSERT_EQ(m_prompter.Prompts().size(), 2u);
    EXPECT_EQ(m_prompter.Prompts()[1].icon, qdv::forms::Icon::kError);
    EXPECT_TRUE(m_prompter.Prompts()[1].sText.contains("x1_chest2.wav"));
    EXPECT_TRUE(std::filesystem::is_directory(l_sChest));
    EXPECT_TRUE(l_dialog.GetListedNames().contains("x1_chest2"));
}

TEST_F(ResOpenShown, ANameFromAHakPakNeverLeadsOutOfTheWorkFolder)
{
    // "../x" from a hak pak would name "modules/x.wav" beside the work folder.
    ASSERT_TRUE(m_install.WriteFile("modules/x.wav", "outside"));
    qdv::test::ErfWriter l_hak("HAK ", "V1.0");
    // The archive entry is written with the path inside its name, exactly as the dialog will then
    // list it.
    l_hak.Add("../x", 4, "hak wave");
    ASSERT_TRUE(m_install.WriteFile("hak/evil.hak", l_hak.Build()));
    ASSERT_EQ(m_pResMan->AddEncapsulatedResourceFile("HAK:evil"), 1);
    TdlgResOpen l_dialog(nullptr);
    Show(l_dialog);
    l_dialog.rbHakPakResourcesOnly->click();
    ASSERT_EQ(l_dialog.GetListedNames(), QStringList{"../x"});
    Select(l_dialog, "../x");
    m_prompter.Answer(qdv::forms::Answer::kYes);
    // Even after a Yes nothing is deleted. The name is not a file of the work folder, so the user
    // gets the same kind of information message as for a file that has gone.
    l_dialog.actDeleteResourceExecute();
    EXPECT_EQ(m_install.ReadFile("modules/x.wav"), "outside");
    EXPECT_EQ(l_dialog.GetListedNames(), QStringList{"../x"});
    ASSERT_EQ(m_prompter.Prompts().size(), 2u);
    EXPECT_EQ(m_prompter.Prompts()[1].icon, qdv::forms::Icon::kInformation);
}

TEST_F(ResOpenShown, TheComboBrowserTakesTheChosenNameIntoTheCombo)
{
    QComboBox l_combo;
    l_combo.setEditable(true);
    l_combo.setEditText("plc_chest1");
    // The runner replaces the modal run and must return the dialog's result, since the browser
    // changes the combo on the strength of it.
    SetResOpenRunner([](TdlgResOpen& r_dialog) {
        r_dialog.show();
        EXPECT_EQ(r_dialog.GetSelectedResType(), 4);
        // The caller asked for one type, so the type box is locked, and the combo's present text
        // is already selected in the list.
        EXPECT_FALSE(r_dialog.cbResType->isEnabled());
        EXPECT_EQ(r_dialog.lvResources->currentItem()->text(), "plc_chest1");
        r_dialog.cbResRef->setEditText("x1_chest2");
        QTest::mouseClick(r_dialog.bOK, Qt::LeftButton);
        return r_dialog.result();
    });
    QStringList l_filled;
    const QString l_sChosen = BrowseResourceForCombo(
        nullptr, &l_combo, 4, "(none)", [&l_filled](QWidget*, const QStringList& a_names) { l_filled = a_names; },
        nullptr);
    // The runner is global, so it is removed before the test ends; it would otherwise answer for
    // the pickers of later tests.
    SetResOpenRunner(nullptr);
    EXPECT_EQ(l_sChosen, "x1_chest2");
    EXPECT_EQ(l_combo.currentText(), "x1_chest2");
    // The callback receives the extra "(none)" entry first and then the names of every location:
    // "gong" from the override folder is there, though the work folder doesn't hold it.
    EXPECT_EQ(l_filled, (QStringList{"(none)", "door_open", "gong", "plc_chest1", "x1_chest2", "x3_chest3"}));
}

}  // namespace
